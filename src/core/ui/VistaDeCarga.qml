import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// What a screen shows of its load in the middle of its area while there is nothing else to show: a
// spinner while it runs, the failure with "Reintentar" (which runs the load again) and, once loaded,
// the screen's text for an empty list. The screen's own content binds its visibility to `contenido`.
Item {
    id: vista

    property EstadoDeCarga carga: null
    // The loaded list has no rows: `textoVacio` shows in the middle.
    property bool vacia: false
    property string textoVacio: ""
    // The spinner only until the first load succeeded: reloads keep what is shown and run quietly.
    property bool soloLaPrimeraVez: false
    // How a failed load shows: "sereno", its message in the text colour with an outlined
    // "Reintentar"; "enfatico", in the error colour with the filled accent "Reintentar", where the
    // failure takes the place of the whole body; "ninguno" where a FranjaDeFallo above tells it and
    // what was shown stays under it.
    property string fallo: "sereno"
    readonly property bool conFallo: fallo !== "ninguno"
    readonly property bool enfatico: fallo === "enfatico"
    // A failed reload keeps what was shown: the failure only until a load succeeded.
    property bool falloSoloLaPrimeraVez: false
    // False where the screen shows a load its own way (a bar above its list): no spinner, and what is
    // shown stays in sight meanwhile.
    property bool conIndicador: true
    // The spinner, or the failure, only while there is no row to show: a list that keeps its rows
    // through a reload, or after a failed one, shows them instead.
    property bool ocupadaSoloVacia: false
    property bool falloSoloVacia: false

    readonly property bool ocupada: carga !== null && carga.ocupado && conIndicador
                                    && (vacia || !ocupadaSoloVacia) && !(soloLaPrimeraVez && carga.cargado)
    readonly property bool fallida: conFallo && carga !== null && !carga.ocupado && carga.fallida
                                    && (vacia || !falloSoloVacia) && !(falloSoloLaPrimeraVez && carga.cargado)
    // What the screen shows of its own: neither busy nor failed.
    readonly property bool contenido: carga === null || (!ocupada && !fallida)
    // A face not on show (a page that places its own) answers to no name, so the one in sight is found.
    readonly property bool nombrada: vista.visible

    BusyIndicator {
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
            color: vista.enfatico ? AppTheme.error : AppTheme.text
        }
        // One of the two, as the face asks; the other is not drawn and answers to no name.
        BotonContorneado {
            objectName: vista.nombrada && vista.conFallo && !vista.enfatico ? "botonReintentar" : ""
            Layout.alignment: Qt.AlignHCenter
            visible: !vista.enfatico
            text: "Reintentar"
            icono: "refresh"
            onClicked: vista.carga.cargar()
        }
        BotonAcento {
            objectName: vista.nombrada && vista.conFallo && vista.enfatico ? "botonReintentar" : ""
            Layout.alignment: Qt.AlignHCenter
            visible: vista.enfatico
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
