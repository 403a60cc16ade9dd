import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

// A page's main action: filled in the accent colour, its label as written. While `ocupado` it is
// disabled and shows a small spinner instead of the label; a screen reader keeps saying the label.
// The spinner is named after the button: "progresoEntrar" for "botonEntrar".
Button {
    id: boton
    property string texto
    property bool ocupado: false

    enabled: !ocupado
    text: ocupado ? "" : texto
    font: AppTheme.labelLarge
    Material.background: AppTheme.accent
    Material.foreground: AppTheme.onPrimary
    Accessible.name: texto
    // Filled and flat, as the theme's filled buttons are: without the raised style's shadow, whose
    // layer costs an offscreen pass and a shader of its own the first time each screen is drawn.
    background.layer.enabled: false

    BusyIndicator {
        objectName: "progreso" + boton.objectName.replace(/^boton/, "")
        anchors.centerIn: parent
        width: 24
        height: 24
        visible: boton.ocupado
        running: visible
        Material.accent: AppTheme.accent
    }
}
