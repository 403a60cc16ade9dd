import QtQuick
import QtQuick.Controls
import Fogonaro

// An icon button. Its help text is both the tooltip shown on hover and the name a screen reader says.
// Give `color` the bar's foreground when it sits in a top bar.
ToolButton {
    id: boton
    property string icono
    property string ayuda
    property color color: AppTheme.icon
    // The glyph's size; a compact button beside a title takes a smaller one.
    property real tamano: 24

    hoverEnabled: true
    ToolTip.visible: hovered && ayuda.length > 0
    ToolTip.delay: 500
    ToolTip.text: ayuda
    Accessible.name: ayuda

    contentItem: Icono {
        nombre: boton.icono
        tamano: boton.tamano
        color: boton.color
        opacity: boton.enabled ? 1 : 0.38
    }
}
