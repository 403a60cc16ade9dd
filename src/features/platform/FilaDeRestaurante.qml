import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// One restaurant of the console, with nothing to press: its name, its figures joined by " · " and
// whether its digital menu is published. On a narrow window the menu's label goes under the figures.
Item {
    id: fila
    property string titulo
    property string subtitulo
    property bool menuPublicado: false

    readonly property bool angosta: width < 520
    implicitHeight: rejilla.implicitHeight + 24

    GridLayout {
        id: rejilla
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        columns: fila.angosta ? 1 : 2
        columnSpacing: 16
        rowSpacing: 8

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "titulo"
                Layout.fillWidth: true
                text: fila.titulo
                font: AppTheme.titleMedium
                color: AppTheme.text
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "subtitulo"
                Layout.fillWidth: true
                text: fila.subtitulo
                font: AppTheme.bodyMedium
                color: AppTheme.text
                opacity: 0.75
                wrapMode: Text.Wrap
            }
        }
        EtiquetaDelMenu {
            objectName: "etiquetaDelMenu"
            Layout.alignment: fila.angosta ? Qt.AlignLeft : (Qt.AlignRight | Qt.AlignVCenter)
            publicado: fila.menuPublicado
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
