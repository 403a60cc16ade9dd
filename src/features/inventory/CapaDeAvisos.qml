import QtQuick
import QtQuick.Controls

// Its one child (the navigator that holds every page) filling it, and the low-stock cards 16 from its
// lower right corner. The cards sit in a layer of their own above the window's dialogs and menus, so
// they show over any page or dialog and their close buttons and tooltips work while one is open.
// They are made after the window's first frame: the first page needs none of it.
Item {
    id: capa
    objectName: "capaDeAvisos"

    // The child to show under the cards.
    default property Item contenido
    // The cards' component once made (null before the first frame).
    readonly property Item avisos: cargador.item as Item

    function colocar() {
        if (!contenido)
            return
        contenido.parent = capa
        contenido.anchors.fill = capa
    }
    onContenidoChanged: colocar()
    Component.onCompleted: colocar()

    Connections {
        target: capa.Window.window
        enabled: !cargador.active
        function onFrameSwapped() {
            cargador.active = true
        }
    }

    Popup {
        id: capaPropia
        objectName: "capaDeLosAvisos"
        // Above every dialog, sheet and menu of the window.
        z: 1000
        modal: false
        dim: false
        focus: false
        closePolicy: Popup.NoAutoClose
        padding: 0
        enter: null
        exit: null
        background: null
        // The cards' component has no size while it shows none.
        visible: cargador.implicitHeight > 0
        x: capa.width - width - 16
        y: capa.height - height - 16

        Loader {
            id: cargador
            objectName: "cargadorDeAvisos"
            active: false
            source: "AvisosDeStock.qml"
        }
    }
}
