import QtQuick
import QtQuick.Layouts
import Fogonaro

// A list from the server with its load, in the face its page chose: a failed load says why, with
// "Reintentar", in a strip above whatever rows it kept ("franja"), or in the middle in place of the
// list ("centrada", "enfatica"); a spinner and the empty text in the middle. The screen's list (and an
// empty face of its own, where it draws one) go inside, their visibility bound to `contenido`. It
// shows the load its page was handed; a piece with a load of its own (not the page's) hands it here.
ColumnLayout {
    id: marco

    // Found once, as the frame is made: a lookup bound to every ancestor's parent would run again
    // whenever a layout above it moves.
    property var pagina: null
    Component.onCompleted: marco.pagina = Navegacion.paginaDe(marco.parent)
    property EstadoDeCarga carga: pagina ? pagina.carga : null
    property string cara: pagina ? pagina.cara : "centrada"
    property string cubre: pagina ? pagina.cubre : "siempre"
    // The loaded list has no rows: `textoVacio` shows in the middle (not after a failed load that the
    // strip above tells instead).
    property bool vacia: false
    property string textoVacio: ""
    readonly property bool conFranja: cara === "franja"
    // Neither busy nor failed.
    readonly property bool contenido: vista.contenido
    readonly property bool ocupada: vista.ocupada
    readonly property bool fallida: vista.fallida
    // The strip's room to the list's sides.
    property real margenIzquierdo: 12
    property real margenDerecho: 12
    property real margenVertical: 12
    // False where the session may no longer load it: the strip's "Reintentar" does nothing, and the
    // rows kept stay in reach.
    property bool reintentable: true
    default property alias dentro: zona.data

    spacing: 0

    // The page's own face stays out: this one shows its load.
    Binding {
        target: marco.pagina
        property: "marcoDeCarga"
        value: marco
        when: marco.pagina !== null && marco.carga !== null && marco.carga === marco.pagina.carga
        restoreMode: Binding.RestoreBindingOrValue
    }

    // Made only for the strip's face: one kept out of sight would answer to the names of the failure.
    Loader {
        id: franja
        Layout.fillWidth: true
        Layout.leftMargin: marco.margenIzquierdo
        Layout.rightMargin: marco.margenDerecho
        Layout.topMargin: marco.margenVertical
        Layout.bottomMargin: marco.margenVertical
        active: marco.conFranja
        enabled: marco.reintentable
        visible: active && marco.carga !== null && marco.carga.fallida && !marco.carga.ocupado
        sourceComponent: FranjaDeFallo {}
        onLoaded: (franja.item as FranjaDeFallo).carga = Qt.binding(() => marco.carga)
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
            // Over the list, which would otherwise take the presses meant for "Reintentar".
            z: 1
            carga: marco.carga
            forma: marco.cara
            cubre: marco.cubre
            vacia: marco.vacia && !(marco.conFranja && marco.carga !== null && marco.carga.fallida)
            textoVacio: marco.textoVacio
        }
    }
}
