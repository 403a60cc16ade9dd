import QtQuick
import QtQuick.Controls
import Fogonaro

// Its children side by side (or one wide table) in a box that scrolls sideways, with a scroll bar that
// is always shown. A plain mouse wheel moves it sideways too, at once, within its bounds, wherever no
// scroller inside takes the wheel first.
Item {
    id: raiz
    default property alias contenido: fila.data
    property alias spacing: fila.spacing
    readonly property alias desplazamiento: vista.contentX
    readonly property real desplazamientoMaximo: Math.max(0, vista.contentWidth - vista.width)
    // The height the children get: everything but the room kept for the scroll bar.
    readonly property real altoUtil: vista.height

    implicitWidth: fila.implicitWidth
    implicitHeight: fila.implicitHeight + barra.height

    // Moves by `delta` pixels, kept within [0, desplazamientoMaximo]; returns whether it moved.
    function desplazar(delta) {
        const destino = Math.min(Math.max(vista.contentX + delta, 0), desplazamientoMaximo)
        if (destino === vista.contentX)
            return false
        vista.contentX = destino
        return true
    }

    // Under the view: it only hears wheel turns that nothing inside took.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel => {
            const porPixeles = wheel.pixelDelta.x !== 0 || wheel.pixelDelta.y !== 0
            const dy = porPixeles ? -wheel.pixelDelta.y : -wheel.angleDelta.y
            const dx = porPixeles ? -wheel.pixelDelta.x : -wheel.angleDelta.x
            wheel.accepted = raiz.desplazar(dy + dx)
        }
    }

    Flickable {
        id: vista
        objectName: "vista"
        anchors.fill: parent
        anchors.bottomMargin: barra.height
        clip: true
        contentWidth: fila.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        // The wheel is ours (see above); the bar drags it.
        interactive: false

        ScrollBar.horizontal: ScrollBar {
            id: barra
            objectName: "barra"
            parent: raiz
            x: 0
            y: raiz.height - height
            width: raiz.width
            policy: ScrollBar.AlwaysOn
        }

        Row {
            id: fila
            height: vista.height
        }
    }
}
