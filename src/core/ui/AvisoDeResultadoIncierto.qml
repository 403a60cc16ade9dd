import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// What a form knows of a write whose reply was lost: the outcome is unknown while it checks (a
// spinner and "Comprobando si quedó guardado…" say so), "not
// saved" once the check found nothing, and "Comprobar de nuevo" while the check itself cannot run.
// Invisible when there is nothing to say.
ColumnLayout {
    id: raiz
    // The form's ResultadoIncierto.
    property ResultadoIncierto resultado
    readonly property bool hayAlgo: resultado !== null && resultado.mensaje.length > 0

    objectName: "avisoDeResultadoIncierto"
    visible: hayAlgo
    spacing: 4

    // While it waits for the server or reloads, the person reads that it is checking.
    RowLayout {
        objectName: "progresoDeResultadoIncierto"
        Layout.fillWidth: true
        visible: raiz.resultado !== null && raiz.resultado.comprobando
        spacing: 8
        BusyIndicator {
            objectName: "indicadorDeResultadoIncierto"
            running: parent.visible
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            Material.accent: AppTheme.accent
        }
        Label {
            objectName: "textoDeProgresoIncierto"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: raiz.resultado ? raiz.resultado.progreso : ""
            font: AppTheme.bodyMedium
            color: AppTheme.text
            Accessible.name: text
        }
    }
    Label {
        objectName: "textoDeResultadoIncierto"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: raiz.resultado ? raiz.resultado.mensaje : ""
        font: AppTheme.bodyMedium
        color: raiz.resultado && raiz.resultado.bloqueaEnvio ? Estados.aviso : AppTheme.error
        Accessible.name: text
    }
    BotonDeTexto {
        objectName: "botonComprobarDeNuevo"
        visible: raiz.resultado !== null && raiz.resultado.desconocido
        text: "Comprobar de nuevo"
        onClicked: raiz.resultado.comprobarDeNuevo()
    }
}
