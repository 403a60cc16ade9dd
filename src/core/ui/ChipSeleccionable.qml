import QtQuick
import QtQuick.Controls
import Fogonaro

// A filter chip: a label that a tap turns on and off (`checked`), with a check mark while on.
AbstractButton {
    id: chip
    checkable: true
    hoverEnabled: true
    Accessible.name: text
    // Heard as what it looks like: a check box with its state while it chooses, a button while a tap
    // only acts (a unit that fills a field).
    Accessible.role: checkable ? Accessible.CheckBox : Accessible.Button
    Accessible.checkable: checkable
    Accessible.checked: checked
    implicitHeight: 32
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: checked ? 8 : 12
    rightPadding: 12

    background: Rectangle {
        radius: AppTheme.radioChip
        color: chip.checked ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.16)
                            : AppTheme.chipBackground
        border.color: chip.checked ? "transparent" : (chip.visualFocus ? AppTheme.accent : AppTheme.outline)
        border.width: AppTheme.grosorDivisor
    }

    contentItem: Row {
        spacing: 6
        Icono {
            objectName: "marca"
            visible: chip.checked
            anchors.verticalCenter: parent.verticalCenter
            nombre: "check"
            tamano: 18
            color: AppTheme.text
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            font: AppTheme.labelLarge
            color: AppTheme.text
        }
    }
}
