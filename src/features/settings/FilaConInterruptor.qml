import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// A settings row: a title over its explanation, with the switch at the end. Flipping it only tells
// the page (`toggled`); the page decides what `checked` shows.
RowLayout {
    id: fila
    property string titulo
    property string subtitulo
    property alias checked: interruptor.checked
    signal toggled()

    Layout.fillWidth: true
    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label {
            Layout.fillWidth: true
            text: fila.titulo
            font: AppTheme.bodyLarge
            color: AppTheme.text
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            visible: fila.subtitulo.length > 0
            text: fila.subtitulo
            font: AppTheme.bodySmall
            color: AppTheme.text
            opacity: 0.7
            wrapMode: Text.Wrap
        }
    }
    Switch {
        id: interruptor
        objectName: fila.objectName.length > 0 ? fila.objectName + "Control" : ""
        Layout.alignment: Qt.AlignVCenter
        Accessible.name: fila.titulo
        onToggled: fila.toggled()
    }
}
