pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Registrar pago" against one payable. Made for each opening, so each opening has its own request id,
// the same for every attempt from it. Answers `respondido(true, fallo)` once the payment is stored
// (`fallo`: why the list could not be reloaded after it), `respondido(false, "")` otherwise.
Dialog {
    id: dialogo
    objectName: "dialogoDePago"

    property ExpensesProvider gastos: ExpensesProvider
    property var cuenta
    property string branchId
    readonly property alias estado: estado
    readonly property var formasDePago: [
        {id: "TRANSFER", nombre: "Transferencia"}, {id: "CASH", nombre: "Efectivo"},
        {id: "CARD", nombre: "Tarjeta"}, {id: "OTHER", nombre: "Otro"}]
    property bool respondio: false

    signal respondido(bool guardado, string falloDeRecarga)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 380, 380 + leftPadding + rightPadding)
    modal: true
    focus: true
    closePolicy: estado.ocupado ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: "Registrar pago"
    Material.background: AppTheme.surface

    function responder(guardado, fallo) {
        if (respondio)
            return
        respondio = true
        respondido(guardado, fallo)
        close()
    }
    onClosed: responder(false, "")

    DialogoDePagoState {
        id: estado
        expenses: dialogo.gastos
        branchId: dialogo.branchId
        cuenta: dialogo.cuenta
        onGuardado: fallo => dialogo.responder(true, fallo)
    }
    Component.onCompleted: campoMonto.text = estado.montoInicial
    onOpened: campoMonto.forceActiveFocus()

    header: Label {
        text: dialogo.title
        font: AppTheme.dialogTitle
        color: AppTheme.text
        padding: 24
        bottomPadding: 0
    }
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Label {
            objectName: "encabezado"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: estado.encabezado
            font: AppTheme.bodySmall
            color: AppTheme.text
        }
        Label {
            objectName: "seDeben"
            Layout.fillWidth: true
            text: estado.seDeben
            font: AppTheme.titleSmall
            color: AppTheme.text
        }
        CampoDeTexto {
            id: campoMonto
            objectName: "campoMonto"
            Layout.fillWidth: true
            Layout.topMargin: 12
            placeholderText: "Cuánto se pagó"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onTextEdited: estado.error = ""
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: "Si es solo una parte, el resto sigue debiéndose."
            font: AppTheme.bodySmall
            color: AppTheme.text
            opacity: 0.7
        }
        Desplegable {
            objectName: "selectorDeFormaDePago"
            Layout.fillWidth: true
            Layout.topMargin: 12
            model: dialogo.formasDePago
            textRole: "nombre"
            valueRole: "id"
            currentIndex: {
                for (let i = 0; i < dialogo.formasDePago.length; ++i)
                    if (dialogo.formasDePago[i].id === estado.metodo)
                        return i
                return 0
            }
            Accessible.name: "Forma de pago"
            onActivated: indice => estado.metodo = dialogo.formasDePago[indice].id
        }
        Switch {
            objectName: "interruptorCaja"
            visible: estado.metodo === "CASH"
            Layout.fillWidth: true
            text: "Salió de la caja abierta"
            checked: estado.deLaCaja
            Accessible.name: text
            onToggled: estado.deLaCaja = checked
        }
        Label {
            visible: estado.metodo === "CASH"
            Layout.fillWidth: true
            leftPadding: 8
            text: "El arqueo de esta noche lo descuenta"
            font: AppTheme.bodySmall
            color: AppTheme.text
            opacity: 0.7
        }
        Label {
            objectName: "textoDeError"
            visible: estado.error.length > 0
            Layout.fillWidth: true
            Layout.topMargin: 8
            wrapMode: Text.Wrap
            text: estado.error
            font: AppTheme.bodyMedium
            color: AppTheme.error
        }
    }
    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        BotonDeTexto {
            objectName: "cancelar"
            text: "Cancelar"
            enabled: !estado.ocupado
            onClicked: dialogo.responder(false, "")
        }
        BotonAcento {
            objectName: "botonRegistrar"
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            texto: "Registrar pago"
            ocupado: estado.ocupado
            enabled: !estado.ocupado
            onClicked: estado.guardar(campoMonto.text)
        }
    }
}
