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
    // False where the screen shows a load's progress its own way (a thin bar under a search field).
    property bool conIndicador: true

    readonly property bool ocupada: carga !== null && carga.ocupado
    readonly property bool fallida: carga !== null && !carga.ocupado && carga.fallida
    // What the screen shows of its own: neither busy nor failed.
    readonly property bool contenido: carga === null || (!ocupada && !fallida)

    BusyIndicator {
        objectName: "progresoDeCarga"
        anchors.centerIn: parent
        visible: vista.conIndicador && vista.ocupada && !(vista.soloLaPrimeraVez && vista.carga.cargado)
        running: visible
        Material.accent: AppTheme.accent
    }

    ColumnLayout {
        objectName: "falloDeCarga"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: vista.fallida
        spacing: 12
        Label {
            objectName: "textoDelFallo"
            Layout.fillWidth: true
            text: vista.carga ? vista.carga.error : ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: AppTheme.bodyLarge
            color: AppTheme.text
        }
        BotonContorneado {
            objectName: "botonReintentar"
            Layout.alignment: Qt.AlignHCenter
            text: "Reintentar"
            icono: "refresh"
            onClicked: vista.carga.cargar()
        }
    }

    Label {
        objectName: "textoVacio"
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
