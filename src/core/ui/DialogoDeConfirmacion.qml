import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

// A yes-or-no question. Dismissing it (Esc, a click outside) counts as no. With `destructiva` the
// confirming button is drawn in the alert colour. Each opening answers exactly once.
Dialog {
    id: dialogo
    property string titulo
    property string texto
    property string textoConfirmar: "Aceptar"
    property string textoCancelar: "Cancelar"
    property bool destructiva: false

    signal confirmado()
    signal cancelado()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: titulo
    Material.background: AppTheme.surface

    header: Label {
        objectName: "titulo"
        visible: dialogo.titulo.length > 0
        text: dialogo.titulo
        font: AppTheme.dialogTitle
        color: AppTheme.text
        wrapMode: Text.Wrap
        padding: 24
        bottomPadding: 0
    }

    contentItem: Label {
        objectName: "texto"
        text: dialogo.texto
        font: AppTheme.bodyMedium
        color: AppTheme.text
        wrapMode: Text.Wrap
    }

    footer: PieDeDialogo {
        textoAceptar: dialogo.textoConfirmar
        textoCancelar: dialogo.textoCancelar
        colorAceptar: dialogo.destructiva ? Estados.alerta : AppTheme.accent
        onAceptar: dialogo.accept()
        onCancelar: dialogo.reject()
    }

    // Whatever closes it without the confirming button (Esc, a click outside, "Cancelar") is a no.
    property bool respondida: false
    onAboutToShow: respondida = false
    onAccepted: {
        respondida = true
        confirmado()
    }
    onClosed: {
        if (!respondida) {
            respondida = true
            cancelado()
        }
    }
}
