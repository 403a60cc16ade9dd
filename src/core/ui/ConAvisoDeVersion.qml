import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// Its one child (the home panel) with a strip above it while a newer version of the program is
// published and the strip was not dismissed. The child is made once and only moved down by the
// strip: showing or dismissing the notice never rebuilds it, so what was typed or chosen in it stays.
Item {
    id: aviso
    objectName: "conAvisoDeVersion"

    // The child to show, filling what the strip leaves.
    default property Item contenido
    readonly property alias estado: estado

    ConAvisoDeVersionState {
        id: estado
        navegador: NavegadorWeb
    }

    function colocar() {
        if (!contenido)
            return
        contenido.parent = lugar
        contenido.anchors.fill = lugar
    }
    onContenidoChanged: colocar()
    Component.onCompleted: colocar()

    Rectangle {
        id: franja
        objectName: "franjaDeVersion"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: estado.mostrarAviso
        height: visible ? fila.implicitHeight + 16 : 0
        color: AppTheme.accent

        RowLayout {
            id: fila
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 12

            Icono {
                nombre: "system_update"
                tamano: 22
                color: AppTheme.onPrimary
            }
            Label {
                objectName: "textoDeVersion"
                Layout.fillWidth: true
                text: estado.texto
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.onPrimary
            }
            Button {
                objectName: "descargar"
                text: "Descargar"
                Accessible.name: text
                topInset: 0
                bottomInset: 0
                implicitHeight: 34
                font: AppTheme.labelLarge
                Material.background: AppTheme.onPrimary
                Material.foreground: AppTheme.accent
                Material.elevation: 0
                onClicked: estado.descargar()
            }
            ToolButton {
                objectName: "ahoraNo"
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: "Ahora no"
                Accessible.name: "Ahora no"
                onClicked: estado.descartar()
                contentItem: Icono {
                    nombre: "close"
                    color: AppTheme.onPrimary
                }
            }
        }
    }

    Item {
        id: lugar
        objectName: "lugarDelContenido"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: franja.bottom
        anchors.bottom: parent.bottom
    }
}
