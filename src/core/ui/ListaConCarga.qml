import QtQuick
import QtQuick.Layouts
import Fogonaro

// A list from the server with its load: a failed load says why, with "Reintentar", above whatever rows
// it kept; a spinner and the empty text in the middle. The screen's list (and an empty face of its own,
// where it draws one) go inside, their visibility bound to `contenido`.
ColumnLayout {
    id: marco

    property EstadoDeCarga carga: null
    // The loaded list has no rows: `textoVacio` shows in the middle (not after a failed load, which the
    // strip above tells instead).
    property bool vacia: false
    property string textoVacio: ""
    // Neither busy nor failed.
    readonly property bool contenido: vista.contenido
    // The strip's room to the list's sides.
    property real margenIzquierdo: 12
    property real margenDerecho: 12
    property real margenVertical: 12
    default property alias dentro: zona.data

    spacing: 0

    FranjaDeFallo {
        Layout.fillWidth: true
        Layout.leftMargin: marco.margenIzquierdo
        Layout.rightMargin: marco.margenDerecho
        Layout.topMargin: marco.margenVertical
        Layout.bottomMargin: marco.margenVertical
        carga: marco.carga
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        // Before the load's face, so a lookup by name meets the screen's own items first.
        Item {
            id: zona
            anchors.fill: parent
        }

        VistaDeCarga {
            id: vista
            anchors.fill: parent
            carga: marco.carga
            fallo: "ninguno"
            vacia: marco.vacia && !(marco.carga !== null && marco.carga.fallida)
            textoVacio: marco.textoVacio
        }
    }
}
