pragma ComponentBehavior: Bound
import QtQuick

// The raised look of the style's surfaces under the software renderer, which runs no shaders: the
// surface is shown through a texture of its own over a soft edge of translucent rounded rectangles,
// a little below it and wider the higher it is raised. The style sets the four properties below, as
// it does on its own effect, and reads nothing back.
Item {
    id: efecto

    // The layer of the surface (what the style hands its effect) and how high it is raised.
    property var source
    property int elevation: 0
    // A bar as wide (or as tall) as its window: the edge shows only below (or beside) it.
    property bool fullWidth: false
    property bool fullHeight: false

    readonly property var superficie: source ? source.sourceItem : null
    readonly property real radio: superficie && superficie.radius !== undefined ? superficie.radius : 0
    // Past 8 a surface does not look any higher: dialogs (24) and menus (8) get the same edge.
    readonly property real altura: Math.min(Math.max(elevation, 0), 8)

    Repeater {
        model: efecto.altura > 0 ? 3 : 0

        Rectangle {
            required property int index
            readonly property real abierto: (index + 1) * (0.5 + efecto.altura / 8)

            x: efecto.fullWidth ? 0 : -abierto
            y: efecto.fullHeight ? 0 : -abierto + efecto.altura / 2
            width: efecto.width + (efecto.fullWidth ? 0 : 2 * abierto)
            height: efecto.height + (efecto.fullHeight ? 0 : 2 * abierto)
            radius: efecto.radio + abierto
            color: Qt.rgba(0, 0, 0, 0.09 - 0.025 * index)
        }
    }

    ShaderEffectSource {
        anchors.fill: parent
        sourceItem: efecto.superficie
    }
}
