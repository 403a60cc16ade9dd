import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Fogonaro

// The frame of every page: a top bar with the back arrow ("Volver"), the page's title and its own
// buttons at the end (`acciones`), over the theme's background. The arrow and cerrar() close the page
// through the navigator; `ocupada` runs a thin bar along the bar's lower edge. A page the root screen
// shows in place (nothing under it to go back to) sets `conVolver` to false; a section screen shown
// as the home panel's content hides the arrow by itself (`enElPanel`).
//
// A screen that loads from the server hands its load to `carga`: the page starts it after the first
// frame and shows it as its `cara` says: in its middle ("centrada", or "enfatica" where the failure
// takes the whole body's place), as a strip over the rows its list kept ("franja"), or not at all
// ("ninguna", a form whose load only fills its choices). A ListaConCarga on the page shows that face in
// the list's place instead of the page's middle. `avisosDe` names the object whose aviso(mensaje)
// signals the window's snack bar shows.
Page {
    id: pagina

    // The page's buttons at the end of the bar, usually BotonDeIcono with the bar's foreground.
    property alias acciones: zonaDeAcciones.data
    property bool ocupada: false
    // The busy bar's thickness; 0 keeps the style's.
    property real grosorDelProgreso: 0
    property bool conVolver: true
    // A full-screen dialog page closes with a cross instead of going back.
    property string iconoDeVolver: "arrow_back"
    property string ayudaDeVolver: "Volver"
    // The page is the home panel's content: the panel's navigation holds it before any stack of pages
    // does, so nothing is under it to go back to. A page pushed over the panel, or on a stack inside a
    // section screen, keeps its arrow. Kept by the page itself as it is placed.
    property bool enElPanel: false

    property EstadoDeCarga carga: null
    property bool cargarAlAbrir: true
    property string cara: "centrada"
    // See VistaDeCarga: when the face covers what the page shows (a list that keeps its rows).
    property string cubre: "siempre"
    property bool vacia: false
    property string textoVacio: ""
    // The list frame on the page that shows its load; set by the frame itself.
    property ListaConCarga marcoDeCarga: null
    // Neither busy nor failed: what the screen binds its own content's visibility to.
    readonly property bool conContenido: {
        if (pagina.marcoDeCarga)
            return pagina.marcoDeCarga.contenido
        const vista = vistaDeCarga.item as VistaDeCarga
        return !vista || vista.contenido
    }
    property QtObject avisosDe: null

    // A page leaving the stack takes no more presses and shows no press or hover effect: the button
    // that closed it stays "hovered" (the pointer never left it) and its Material ripple would stay lit
    // as the page slides away over the one coming back. Turning hover off does not clear that state;
    // disabling does, for every control of the page.
    enabled: StackView.status !== StackView.Deactivating

    // Built only for a page that shows its load in its middle (for a strip, the spinner and the empty
    // text; the page places the FranjaDeFallo), and not where it would show nothing at all: a page
    // without one holds no hidden spinner, failure or "Reintentar" that a lookup of its own items
    // would find first.
    Loader {
        id: vistaDeCarga
        z: 1
        anchors.fill: parent
        active: pagina.carga !== null && pagina.marcoDeCarga === null && pagina.cara !== "ninguna"
                && !(pagina.cara === "franja" && pagina.cubre === "soloElFallo" && pagina.textoVacio === "")
        sourceComponent: VistaDeCarga {}
        onLoaded: {
            const vista = item as VistaDeCarga
            vista.carga = Qt.binding(() => pagina.carga)
            vista.forma = Qt.binding(() => pagina.cara)
            vista.cubre = Qt.binding(() => pagina.cubre)
            vista.vacia = Qt.binding(() => pagina.vacia)
            vista.textoVacio = Qt.binding(() => pagina.textoVacio)
        }
    }
    // The load starts after the first frame, so the page shows at once.
    Timer {
        interval: 0
        running: pagina.cargarAlAbrir && pagina.carga !== null
        onTriggered: pagina.carga.cargar()
    }
    // A screen whose opening load is its own (several holders, or a holder's load that needs the
    // branch) starts it on this signal instead: once, after the first frame, as `carga` would.
    signal abierta()
    Timer {
        interval: 0
        running: true
        onTriggered: pagina.abierta()
    }
    Connections {
        target: pagina.avisosDe
        ignoreUnknownSignals: true
        function onAviso(mensaje, segundos) {
            SnackBar.mostrar(mensaje, segundos)
        }
    }

    function buscarElPanel() {
        for (let p = pagina.parent; p; p = p.parent) {
            if (p as T.StackView)
                return false
            if (p as NavegacionDelPanel)
                return true
        }
        return false
    }
    onParentChanged: enElPanel = buscarElPanel()
    Component.onCompleted: enElPanel = buscarElPanel()

    // Closes the page on top (this one, once it is shown), handing `resultado` to whoever opened it.
    function cerrar(resultado) {
        return Navegacion.cerrar(pagina, resultado)
    }
    // Opens another page over this one; see Navegacion.abrir.
    function abrir(destino, propiedades, alCerrar) {
        return Navegacion.abrir(pagina, destino, propiedades, alCerrar)
    }

    background: Rectangle {
        color: AppTheme.background
    }

    header: ToolBar {
        // The theme's app bars lie flat: no shadow, and so no offscreen layer under every page's bar.
        Material.elevation: 0
        Material.background: AppTheme.appBarBackground
        Material.foreground: AppTheme.appBarForeground
        RowLayout {
            anchors.fill: parent
            spacing: 4
            BotonDeIcono {
                objectName: "botonVolver"
                visible: pagina.conVolver && !pagina.enElPanel
                icono: pagina.iconoDeVolver
                ayuda: pagina.ayudaDeVolver
                color: AppTheme.appBarForeground
                onClicked: pagina.cerrar()
            }
            Label {
                objectName: "tituloDeLaBarra"
                Layout.fillWidth: true
                Layout.leftMargin: pagina.conVolver && !pagina.enElPanel ? 0 : 16
                text: pagina.title
                font: AppTheme.appBarTitle
                color: AppTheme.appBarForeground
                elide: Text.ElideRight
            }
            RowLayout {
                id: zonaDeAcciones
                visible: children.length > 0
                spacing: 4
            }
        }
        ProgressBar {
            objectName: "progreso"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: pagina.ocupada
            height: pagina.grosorDelProgreso > 0 ? pagina.grosorDelProgreso : implicitHeight
            indeterminate: true
            Material.accent: AppTheme.accent
        }
    }
}
