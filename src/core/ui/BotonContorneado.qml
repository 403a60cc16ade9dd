import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// An outlined button: a thin border around its label in the text colour, with an optional icon
// before the label, both centred.
Button {
    id: boton
    property string icono

    flat: true
    font: AppTheme.labelLarge
    Accessible.name: text

    background: Rectangle {
        radius: AppTheme.radioBoton
        color: "transparent"
        border.width: 1
        border.color: AppTheme.outline
    }
    contentItem: RowLayout {
        spacing: 8
        Item {
            Layout.fillWidth: true
        }
        Icono {
            objectName: "icono"
            visible: boton.icono.length > 0
            nombre: boton.icono
            tamano: 20
            color: AppTheme.text
        }
        Label {
            text: boton.text
            font: boton.font
            color: AppTheme.text
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
