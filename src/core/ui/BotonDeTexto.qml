import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

// A text button: flat, its label as written in the accent colour (give Material.foreground another
// colour where the action calls for it).
Button {
    flat: true
    font: AppTheme.labelLarge
    Material.foreground: AppTheme.accent
    Accessible.name: text
}
