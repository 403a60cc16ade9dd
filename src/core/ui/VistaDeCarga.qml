import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// What a screen shows of its load in the middle of its area while there is nothing else to show: a
// spinner while it runs, the failure with "Reintentar" (which runs the load again) and, once loaded,
// the screen's text for an empty list. The screen's own content binds its visibility to `contenido`.
// A page shows it through its `cara`, a list through ListaConCarga; a screen places one itself only
// where its load is no EstadoDeCarga (a holder's busy flag bound to `ocupada`).
Item {
    id: vista

    property EstadoDeCarga carga: null
    // The loaded list has no rows: `textoVacio` shows in the middle.
    property bool vacia: false
    property string textoVacio: ""

    // How a failed load shows: "centrada", its message in the text colour with an outlined
    // "Reintentar"; "enfatica", in the error colour with the filled accent "Reintentar", where the
    // failure takes the place of the whole body; "franja", not here: a FranjaDeFallo above tells it
    // and what was shown stays under it.
    property string forma: "centrada"
    // When the face covers what the screen shows: "siempre", while a load runs and after it failed;
    // "sinFilas", only while there is nothing to show (`vacia`), so a list keeps its rows through a
    // reload and after a failed one; "falloSinFilas", while a load runs, and after a failed one only
    // while there is nothing to show; "soloElFallo", never with a spinner, where the screen shows a
    // load its own way (a bar).
    property string cubre: "siempre"

    readonly property bool conFallo: forma !== "franja"
    readonly property bool enfatica: forma === "enfatica"
    // Bound by a screen whose load is a holder's busy flag rather than an EstadoDeCarga.
    property bool ocupada: carga !== null && carga.ocupado && cubre !== "soloElFallo"
                           && (vacia || cubre !== "sinFilas")
    readonly property bool fallida: conFallo && carga !== null && !carga.ocupado && carga.fallida
                                    && (vacia || (cubre !== "sinFilas" && cubre !== "falloSinFilas"))
    // What the screen shows of its own: neither busy nor failed.
    readonly property bool contenido: !ocupada && !fallida
    // A face not on show (a page that places its own) answers to no name, so the one in sight is found.
    readonly property bool nombrada: vista.visible

    implicitWidth: ocupada ? indicador.implicitWidth : 0
    implicitHeight: ocupada ? indicador.implicitHeight : 0

    BusyIndicator {
        id: indicador
        objectName: vista.nombrada ? "progresoDeCarga" : ""
        anchors.centerIn: parent
        visible: vista.ocupada
        running: visible
        Material.accent: AppTheme.accent
    }

    ColumnLayout {
        objectName: vista.nombrada && vista.conFallo ? "falloDeCarga" : ""
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: vista.fallida
        spacing: 12
        Label {
            objectName: vista.nombrada && vista.conFallo ? "textoDelFallo" : ""
            Layout.fillWidth: true
            text: vista.carga ? vista.carga.error : ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: AppTheme.bodyLarge
            color: vista.enfatica ? AppTheme.error : AppTheme.text
        }
        // One of the two, as the face asks; the other is not drawn and answers to no name.
        BotonContorneado {
            objectName: vista.nombrada && vista.conFallo && !vista.enfatica ? "botonReintentar" : ""
            Layout.alignment: Qt.AlignHCenter
            visible: !vista.enfatica
            text: "Reintentar"
            icono: "refresh"
            onClicked: vista.carga.cargar()
        }
        BotonAcento {
            objectName: vista.nombrada && vista.conFallo && vista.enfatica ? "botonReintentar" : ""
            Layout.alignment: Qt.AlignHCenter
            visible: vista.enfatica
            texto: "Reintentar"
            onClicked: vista.carga.cargar()
        }
    }

    // Named only with a text of its own: a screen that draws its own empty face keeps the name.
    Label {
        objectName: vista.nombrada && vista.textoVacio.length > 0 ? "textoVacio" : ""
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: vista.vacia && vista.textoVacio.length > 0 && vista.contenido
        text: vista.textoVacio
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font: AppTheme.bodyLarge
        color: AppTheme.text
        opacity: 0.7
    }
}
