import QtQuick
import QtQuick.Controls
import Fogonaro

// A home-style tile: an icon in a light circle over a label of up to two lines; the whole face is
// the button (connect to `clicked`). Smaller on a narrow window.
AbstractButton {
    id: tile
    property string icono
    property bool angosta: AppTheme.esPantallaAngosta(Window.width)

    readonly property real radioDelCirculo: angosta ? 17 : 20
    readonly property real tamanoDelIcono: angosta ? 18 : 22

    width: angosta ? 104 : 132
    padding: 12
    topPadding: 14
    bottomPadding: 14
    hoverEnabled: true
    Accessible.name: text

    background: Rectangle {
        radius: AppTheme.radioTarjeta
        color: tile.down ? Qt.darker(AppTheme.surface, 1.06)
                         : (tile.hovered ? Qt.darker(AppTheme.surface, 1.03) : AppTheme.surface)
        border.color: tile.visualFocus ? AppTheme.accent : AppTheme.outline
        border.width: tile.visualFocus ? AppTheme.bordeEnfocado : AppTheme.grosorDivisor
    }

    contentItem: Column {
        spacing: 8

        Rectangle {
            objectName: "circulo"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 2 * tile.radioDelCirculo
            height: width
            radius: tile.radioDelCirculo
            // The same light circle and orange icon in both themes.
            color: "#F7F7F5"

            Icono {
                objectName: "icono"
                anchors.centerIn: parent
                nombre: tile.icono
                tamano: tile.tamanoDelIcono
                color: AppTheme.accent
            }
        }

        Label {
            objectName: "etiqueta"
            width: parent.width
            text: tile.text
            font: tile.angosta ? AppTheme.labelMedium : AppTheme.labelLarge
            color: AppTheme.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
