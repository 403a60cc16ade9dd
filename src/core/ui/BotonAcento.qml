import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

// A page's main action: filled in the accent colour, its label as written. While `ocupado` it is
// disabled but stays readable: a spinner beside the label on a dimmed accent, so the person sees
// what is running rather than a blank bar. The spinner is named after the button: "progresoEntrar"
// for "botonEntrar".
Button {
    id: boton
    property string texto
    property bool ocupado: false

    enabled: !ocupado
    text: texto
    font: AppTheme.labelLarge
    Material.background: AppTheme.accent
    Material.foreground: AppTheme.onPrimary
    Accessible.name: texto
    // Filled and flat, as the theme's filled buttons are: without the raised style's shadow, whose
    // layer costs an offscreen pass and a shader of its own the first time each screen is drawn.
    background.layer.enabled: false

    // No ids under the deferred contentItem: the row is reached as the item's only child.
    contentItem: Item {
        // From the label's own width, not the row's: the row is as wide as the label is allowed to be,
        // which comes from the button's width, so a button sized by its content would elide its label.
        implicitWidth: children[0].children[1].implicitWidth + (boton.ocupado ? children[0].spacing + 22 : 0)
        implicitHeight: children[0].implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 8
            BusyIndicator {
                objectName: "progreso" + boton.objectName.replace(/^boton/, "")
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                visible: boton.ocupado
                running: visible
                Material.accent: AppTheme.onPrimary
            }
            Label {
                objectName: "rotulo" + boton.objectName.replace(/^boton/, "")
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, boton.availableWidth - (boton.ocupado ? 30 : 0))
                text: boton.texto
                font: boton.font
                elide: Text.ElideRight
                color: boton.enabled || boton.ocupado ? AppTheme.onPrimary : boton.Material.hintTextColor
            }
        }
    }

    // Busy, it keeps its colour, a little dimmed, instead of the grey of a disabled button.
    Binding {
        target: boton.background
        property: "color"
        value: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.72)
        when: boton.ocupado
        restoreMode: Binding.RestoreBindingOrValue
    }
}
