pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Promociones": every promotion of the restaurant with its discount, target, days, dates and whether
// it applies right now. With "menu.manage" each can be switched off and on, edited or deleted, and a
// new one created; the list reloads whenever the form closes. A failed load says why and offers
// "Reintentar" instead of reading as an empty list.
PaginaBase {
    id: pantalla
    objectName: "promotionsScreen"

    property PromotionsProvider promotionsProvider: PromotionsProvider
    property AuthProvider auth: AuthProvider
    property url pantallaDelFormulario: Qt.resolvedUrl("CreatePromotionScreen.qml")

    readonly property alias estado: estado

    title: "Promociones"

    PromotionsState {
        id: estado
        promotions: pantalla.promotionsProvider
        auth: pantalla.auth
    }

    carga: estado.carga
    avisosDe: estado
    // A failed load shows as a strip above the rows the list kept.
    cara: "franja"

    function abrirFormulario(propiedades) {
        if (Navegacion.ocupado(pantalla))
            return null
        return pantalla.abrir(pantalla.pantallaDelFormulario, propiedades, () => {
            if (pantalla && estado)
                estado.cargar()
        })
    }
    // Each status's tone.
    readonly property var tonoDeEstado: ({
        "apagada": "apagado",
        "vencida": "alerta",
        "programada": "aviso",
        "aplicando": "ok"
    })
    // One "Más" menu for every card, opened under the card's button.
    function menuPara(promocion, boton) {
        menuDeTarjeta.promocion = promocion
        menuDeTarjeta.parent = boton
        menuDeTarjeta.y = boton.height
        menuDeTarjeta.open()
    }
    function pedirBorrar(promocion: promotion) {
        dialogoBorrar.promotionId = promocion.id
        dialogoBorrar.titulo = estado.tituloDeBorrar(promocion.name)
        dialogoBorrar.open()
    }

    acciones: [
        BotonActualizar {
            onClicked: estado.cargar()
        },
        BotonDeIcono {
            objectName: "botonNuevaPromocion"
            visible: estado.puedeGestionar
            icono: "add"
            ayuda: "Nueva promoción"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrirFormulario({})
        }
    ]

    ListaConCarga {
        id: marco
        anchors.fill: parent

        // The empty list's own face: the offer icon above who may do what about it.
        ColumnLayout {
            objectName: "vacia"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            visible: marco.contenido && lista.count === 0 && !estado.carga.fallida
            spacing: 12
            Icono {
                Layout.alignment: Qt.AlignHCenter
                nombre: "local_offer"
                tamano: 64
                color: AppTheme.icon
                opacity: 0.5
            }
            Label {
                objectName: "textoVacio"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: estado.textoVacio
                wrapMode: Text.Wrap
                font: AppTheme.bodyLarge
                color: AppTheme.text
                opacity: 0.7
            }
        }

        ListView {
            id: lista
            objectName: "listaDePromociones"
            anchors.fill: parent
            visible: marco.contenido
            clip: true
            model: estado.filas
            topMargin: 12
            bottomMargin: 24
            spacing: 8
            ScrollBar.vertical: ScrollBar {}

            delegate: Pane {
                id: tarjeta
                required property filaDePromocion modelData
                readonly property filaDePromocion datos: modelData
                readonly property promotion promocion: datos.promocion
                readonly property color tono: AppTheme.actual.colorDeTono(pantalla.tonoDeEstado[datos.clave] ?? "ok")
                // A narrow card keeps its room for the texts: the status word goes under them.
                readonly property bool angosta: width < 560

                objectName: "promocion:" + promocion.id
                x: 16
                width: ListView.view ? ListView.view.width - 32 : 0
                padding: 12
                background: Rectangle {
                    radius: 12
                    color: AppTheme.surface
                    border.color: AppTheme.outline
                    border.width: AppTheme.grosorDivisor
                }

                contentItem: RowLayout {
                    spacing: 12
                    Rectangle {
                        objectName: "insignia"
                        Layout.preferredWidth: 64
                        Layout.preferredHeight: 64
                        Layout.alignment: Qt.AlignTop
                        radius: 12
                        color: Qt.rgba(tarjeta.tono.r, tarjeta.tono.g, tarjeta.tono.b, 0.12)
                        Label {
                            objectName: "textoDeInsignia"
                            anchors.fill: parent
                            anchors.margins: 2
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: tarjeta.datos.insignia
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 9
                            font: AppTheme.titleMedium
                            color: tarjeta.tono
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "nombre"
                            Layout.fillWidth: true
                            text: tarjeta.datos.nombre
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font: AppTheme.titleMedium
                            color: AppTheme.text
                        }
                        Repeater {
                            model: [tarjeta.datos.objetivo, tarjeta.datos.dias, tarjeta.datos.vigencia]
                            delegate: Label {
                                required property int index
                                required property string modelData
                                objectName: ["objetivo", "dias", "vigencia"][index]
                                Layout.fillWidth: true
                                text: modelData
                                wrapMode: Text.Wrap
                                font: AppTheme.bodySmall
                                color: AppTheme.text
                                opacity: 0.8
                            }
                        }
                        Label {
                            objectName: "estadoAngosto"
                            visible: tarjeta.angosta
                            text: tarjeta.datos.estado
                            font: AppTheme.labelLarge
                            color: tarjeta.tono
                        }
                    }
                    Label {
                        objectName: "estado"
                        visible: !tarjeta.angosta
                        Layout.alignment: Qt.AlignVCenter
                        text: tarjeta.datos.estado
                        font: AppTheme.labelLarge
                        color: tarjeta.tono
                    }
                    Switch {
                        objectName: "interruptor"
                        visible: estado.puedeGestionar
                        Layout.alignment: Qt.AlignVCenter
                        checked: tarjeta.promocion.active
                        Accessible.name: "Activa: " + tarjeta.promocion.name
                        Material.accent: AppTheme.accent
                        onToggled: {
                            const quiere = checked
                            // The switch shows the server's value: a reply moves it.
                            checked = Qt.binding(() => tarjeta.promocion.active)
                            estado.cambiarActivo(tarjeta.promocion.id, quiere)
                        }
                    }
                    BotonDeIcono {
                        objectName: "botonMas"
                        visible: estado.puedeGestionar
                        Layout.alignment: Qt.AlignVCenter
                        icono: "more_vert"
                        ayuda: "Más"
                        onClicked: pantalla.menuPara(tarjeta.promocion, this)
                    }
                }
            }
        }
    }

    Menu {
        id: menuDeTarjeta
        objectName: "menuDeTarjeta"
        property promotion promocion
        MenuItem {
            objectName: "menuEditar"
            text: "Editar"
            Accessible.name: text
            contentItem: Row {
                spacing: 12
                Icono {
                    anchors.verticalCenter: parent.verticalCenter
                    nombre: "edit"
                    tamano: 20
                    color: AppTheme.icon
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Editar"
                    font: AppTheme.bodyLarge
                    color: AppTheme.text
                }
            }
            onTriggered: pantalla.abrirFormulario({promocion: menuDeTarjeta.promocion})
        }
        MenuItem {
            objectName: "menuBorrar"
            text: "Borrar"
            Accessible.name: text
            contentItem: Row {
                spacing: 12
                Icono {
                    anchors.verticalCenter: parent.verticalCenter
                    nombre: "delete"
                    tamano: 20
                    color: Estados.alerta
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Borrar"
                    font: AppTheme.bodyLarge
                    color: AppTheme.text
                }
            }
            onTriggered: pantalla.pedirBorrar(menuDeTarjeta.promocion)
        }
    }

    DialogoDeConfirmacion {
        id: dialogoBorrar
        objectName: "dialogoBorrar"
        property string promotionId
        texto: estado.textoDeBorrar()
        textoConfirmar: "Borrar"
        textoCancelar: "Cancelar"
        destructiva: true
        onConfirmado: {
            if (pantalla && estado)
                estado.borrar(dialogoBorrar.promotionId)
        }
    }
}
