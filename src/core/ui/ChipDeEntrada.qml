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

    // Drawn before the label when set: a colour dot, an icon.
    property Component delante: null

    contentItem: Row {
        spacing: 6
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            active: chip.delante !== null
            visible: active
            sourceComponent: chip.delante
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
