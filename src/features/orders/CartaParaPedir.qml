import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The menu as the order screens show it: "Buscar plato" on top, the dishes below in their sections
// (the promotions first), each with its price after the promotions and its offer label. A tapped dish
// is handed out through `onProduct: producto => ...`, where the embedding screen opens the picker.
// It loads nothing by itself: the embedding screen calls cargar() after its first frame.
Item {
    id: carta
    objectName: "cartaParaPedir"

    // The tapped Product.
    signal product(var producto)

    property alias estado: estadoDeLaCarta
    function cargar() {
        estadoDeLaCarta.cargar()
    }

    implicitWidth: 360
    implicitHeight: 480

    CartaParaPedirState {
        id: estadoDeLaCarta
        objectName: "estado"
        menu: MenuProvider
        promociones: PromotionsProvider
        busqueda: campoBuscar.text
    }

    CampoDeTexto {
        id: campoBuscar
        objectName: "campoBuscar"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 12
        placeholderText: "Buscar plato"
        icono: "search"
    }

    // The menu's own load; its failure shows only while there is no dish to show.
    ListaConCarga {
        id: area
        objectName: "areaDePlatos"
        anchors.top: campoBuscar.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        carga: estadoDeLaCarta.carga
        cubre: "falloSinFilas"
        vacia: !estadoDeLaCarta.hayPlatos

        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 420)
            spacing: 12
            visible: estadoDeLaCarta.textoCentral.length > 0 && estadoDeLaCarta.vista !== CartaParaPedirState.Fallo

            Label {
                objectName: "textoCentral"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: estadoDeLaCarta.textoCentral
                font: AppTheme.bodyLarge
                color: AppTheme.text
                opacity: 0.7
            }
        }

        ListView {
            objectName: "coincidencias"
            anchors.fill: parent
            visible: estadoDeLaCarta.vista === CartaParaPedirState.Coincidencias
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: estadoDeLaCarta.coincidencias
            delegate: filaDePlato
            ScrollBar.vertical: ScrollBar {}
        }

        ColumnasOLista {
            id: columnas
            objectName: "grupos"
            anchors.fill: parent
            anchors.leftMargin: columnas.angosta ? 0 : 12
            anchors.rightMargin: columnas.angosta ? 0 : 12
            anchors.bottomMargin: columnas.angosta ? 0 : 12
            visible: estadoDeLaCarta.vista === CartaParaPedirState.Grupos
            anchoDeColumna: 260
            // GrupoParaPedir objects read like GrupoDeFilas: titulo, filas, textoVacio ("Sin platos").
            grupos: estadoDeLaCarta.grupos
            delegado: filaDePlato
        }
    }

    Component {
        id: filaDePlato

        ItemDelegate {
            id: fila
            required property var modelData
            property bool compacta: false
            readonly property var vista: carta // qmllint disable unqualified
            readonly property real anchoDelIcono: 24

            objectName: "plato_" + fila.modelData.id
            width: parent ? parent.width : 0
            padding: 0
            leftPadding: 12
            rightPadding: 8
            topPadding: 8
            bottomPadding: 8
            Accessible.name: fila.modelData.nombreAccesible
            onClicked: fila.vista.product(fila.modelData.product)

            contentItem: RowLayout {
                spacing: 8

                ColumnLayout {
                    // All the room the icon leaves, so that the name wraps only when it must and the
                    // icons line up at the end.
                    Layout.fillWidth: true
                    Layout.preferredWidth: fila.availableWidth - fila.anchoDelIcono - 8
                    Layout.maximumWidth: Layout.preferredWidth
                    spacing: 2

                    NombreConOferta {
                        objectName: "nombre"
                        Layout.fillWidth: true
                        nombre: fila.modelData.nombre
                        etiqueta: fila.modelData.etiquetaDeOferta
                        fuente: AppTheme.titleSmall
                    }
                    RowLayout {
                        spacing: 0
                        Label {
                            objectName: "precioDeLista"
                            visible: fila.modelData.conPromocion
                            text: fila.modelData.textoPrecioDeLista
                            font.family: AppTheme.familiaTexto
                            font.pixelSize: AppTheme.fuente(13)
                            font.strikeout: true
                            color: AppTheme.text
                            opacity: 0.6
                        }
                        Label {
                            visible: fila.modelData.conPromocion
                            text: " "
                            font: AppTheme.bodySmall
                        }
                        Label {
                            objectName: "precio"
                            text: fila.modelData.textoPrecio
                            font: fila.modelData.conPromocion ? AppTheme.letra(13, 600) : AppTheme.bodySmall
                            color: fila.modelData.conPromocion ? AppTheme.accent : AppTheme.text
                        }
                    }
                }
                Icono {
                    objectName: "iconoAgregar"
                    tamano: fila.anchoDelIcono
                    nombre: "add_circle_outline"
                    color: AppTheme.accent
                    Layout.alignment: Qt.AlignVCenter
                }
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: AppTheme.grosorDivisor
                color: AppTheme.divider
            }
        }
    }
}
