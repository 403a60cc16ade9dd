import QtQuick
import QtQuick.Controls
import Fogonaro

// An input chip: one entered value (a tag, an e-mail address) with a cross that removes it.
// The cross reports through quitado; a tap on the label is the usual clicked.
AbstractButton {
    id: chip
    signal quitado()

    hoverEnabled: true
    Accessible.name: text
    implicitHeight: 32
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: 12
    rightPadding: quitar.width + 8

    background: Rectangle {
        radius: AppTheme.radioChip
        color: chip.hovered ? Qt.darker(AppTheme.chipBackground, 1.04) : AppTheme.chipBackground
        border.color: chip.visualFocus ? AppTheme.accent : AppTheme.outline
        border.width: AppTheme.grosorDivisor
    }

    // Drawn before the label when set: a colour dot, or an icon by name. Plain values rather than a
    // Component: a screen under `pragma ComponentBehavior: Bound` cannot hand its components to a Loader.
    property color colorDelante: "transparent"
    property string iconoDelante: ""

    contentItem: Row {
        spacing: 6
        Rectangle {
            objectName: "puntoDelante"
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.colorDelante.a > 0
            width: 16
            height: 16
            radius: 8
            color: chip.colorDelante
        }
        Icono {
            objectName: "iconoDelante"
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.iconoDelante.length > 0
            nombre: chip.iconoDelante
            tamano: 16
            color: AppTheme.icon
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            verticalAlignment: Text.AlignVCenter
            font: AppTheme.labelLarge
            color: AppTheme.text
        }
    }

    AbstractButton {
        id: quitar
        objectName: "quitar"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        hoverEnabled: true
        Accessible.name: "Quitar " + chip.text
        onClicked: chip.quitado()

        contentItem: Icono {
            nombre: "close"
            tamano: 18
            color: AppTheme.icon
        }
        background: Rectangle {
            radius: 12
            color: quitar.hovered ? Qt.rgba(AppTheme.text.r, AppTheme.text.g, AppTheme.text.b, 0.08) : "transparent"
        }
    }
}
