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
    TextMetrics {
        id: medida
        font: boton.font
        text: boton.text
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
        // Short of room (a narrow window), the label is cut with an ellipsis instead of running over
        // its neighbours.
        Label {
            // Up to the whole label's width, measured apart: the label's own implicit width follows
            // what it shows once cut.
            Layout.fillWidth: true
            Layout.maximumWidth: Math.ceil(medida.advanceWidth)
            text: boton.text
            font: boton.font
            color: AppTheme.text
            elide: Text.ElideRight
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
