import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

// A modal sheet that rises from the bottom of the window, at most `anchoMaximo` wide, with an optional
// title; its children go inside. Esc or a click outside closes it.
Popup {
    id: hoja
    property string titulo
    property real anchoMaximo: 640
    default property alias contenido: cuerpo.data

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, anchoMaximo) : anchoMaximo
    height: parent ? Math.min(implicitHeight, parent.height * 0.9) : implicitHeight
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 0
    topPadding: 8
    bottomPadding: 16

    background: Rectangle {
        color: AppTheme.surface
        radius: 16
        // Square lower corners: the sheet sits on the window's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    Column {
        width: hoja.availableWidth
        spacing: 8

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 32
            height: 4
            radius: 2
            color: AppTheme.outline
        }
        Label {
            objectName: "titulo"
            visible: hoja.titulo.length > 0
            x: 24
            width: parent.width - 48
            text: hoja.titulo
            font: AppTheme.titleLarge
            color: AppTheme.text
            elide: Text.ElideRight
        }
        Item {
            id: cuerpo
            objectName: "cuerpo"
            x: 16
            width: parent.width - 32
            implicitHeight: childrenRect.height
            height: implicitHeight
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 }
    }
}
