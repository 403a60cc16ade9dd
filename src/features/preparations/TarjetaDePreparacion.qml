pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// One preparation: what a batch yields, what it takes with its cost, what the branch has made and
// is left, and the actions the user may take on it.
Rectangle {
    id: raiz
    property fichaDePreparacion tarjeta
    property bool puedeAdministrar: false
    property bool puedeProducir: false

    signal editar()
    signal producir()
    signal eliminar()

    objectName: "tarjeta_" + raiz.tarjeta.id
    implicitHeight: columna.implicitHeight + 32
    radius: AppTheme.radioTarjeta
    color: AppTheme.surface
    border.color: AppTheme.outline
    border.width: AppTheme.grosorDivisor

    readonly property bool sinStock: !(raiz.tarjeta.stock > 0)

    ColumnLayout {
        id: columna
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 6

        Label {
            objectName: "nombre"
            Layout.fillWidth: true
            text: raiz.tarjeta.name
            elide: Text.ElideRight
            font: AppTheme.titleMedium
            color: AppTheme.text
        }
        Label {
            objectName: "rinde"
            Layout.fillWidth: true
            text: raiz.tarjeta.rindeTexto
            wrapMode: Text.Wrap
            font: AppTheme.bodyMedium
            color: AppTheme.text
            opacity: 0.8
        }
        Label {
            objectName: "sinReceta"
            visible: !raiz.tarjeta.tieneComponentes
            text: "Todavía no tiene receta."
            font: AppTheme.bodyMedium
            color: Estados.aviso
        }
        Label {
            visible: raiz.tarjeta.tieneComponentes
            topPadding: 4
            text: "LLEVA POR TANDA"
            font: AppTheme.labelSmall
            color: AppTheme.text
            opacity: 0.7
        }
        Flow {
            objectName: "componentes"
            visible: raiz.tarjeta.tieneComponentes
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: raiz.tarjeta.componentes
                delegate: Rectangle {
                    id: chip
                    required property componenteDeLaTarjeta modelData
                    required property int index
                    objectName: "chip_" + index
                    readonly property string texto: modelData.texto
                    implicitWidth: Math.min(etiqueta.implicitWidth + 20, columna.width)
                    implicitHeight: 28
                    radius: AppTheme.radioChip
                    color: AppTheme.chipBackground
                    Label {
                        id: etiqueta
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, chip.width - 20)
                        text: chip.modelData.texto
                        elide: Text.ElideRight
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                    }
                }
            }
        }
        CostoDeLaTanda {
            objectName: "costoDeLaTanda"
            visible: raiz.tarjeta.tieneComponentes
            Layout.fillWidth: true
            tarjeta: raiz.tarjeta
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 4
            implicitHeight: AppTheme.grosorDivisor
            color: AppTheme.divider
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Icono {
                objectName: "iconoDeStock"
                nombre: "inventory"
                tamano: 20
                color: raiz.sinStock ? Estados.alerta : Estados.ok
            }
            Label {
                Layout.fillWidth: true
                text: "Hecho y disponible"
                font: AppTheme.bodyMedium
                color: AppTheme.text
            }
            Label {
                objectName: "stock"
                text: raiz.tarjeta.stockTexto
                font.pixelSize: AppTheme.bodyMedium.pixelSize
                font.family: AppTheme.bodyMedium.family
                font.weight: Font.Bold
                color: raiz.sinStock ? Estados.alerta : Estados.ok
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Item {
                Layout.fillWidth: true
            }
            BotonDeIcono {
                objectName: "botonEliminar"
                visible: raiz.puedeAdministrar
                icono: "delete_outline"
                ayuda: "Eliminar preparación"
                onClicked: raiz.eliminar()
            }
            BotonDeTexto {
                objectName: "botonReceta"
                visible: raiz.puedeAdministrar
                text: "Receta"
                onClicked: raiz.editar()
            }
            BotonAcento {
                objectName: "botonProducir"
                visible: raiz.puedeProducir
                enabled: raiz.tarjeta.tieneComponentes
                texto: "Producir"
                onClicked: raiz.producir()
            }
        }
    }
}
