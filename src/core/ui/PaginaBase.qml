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
