import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The invoice choice for a charged order: a simple receipt or an electronic invoice with its buyer,
// then "Emitir"; once the server has answered (or failed) only the outcome and "Cerrar" remain. Up to
// the whole height of the window, scrolling when the buyer's form does not fit. Opened through
// Facturas.showInvoiceTypeSheet, which destroys it when it closes.
HojaInferior {
    id: hoja
    objectName: "invoiceTypeSheet"

    required property string orderId
    readonly property alias estado: estado

    titulo: "¿Recibo simple o factura DIAN?"
    anchoMaximo: 560
    height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight
    // The dark style's own dim lightens the page behind; a dark veil reads the same in both themes.
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    InvoiceTypeSheetState {
        id: estado
        invoices: InvoiceProvider
        orderId: hoja.orderId
        onAviso: mensaje => SnackBar.mostrar(mensaje)
    }

    component BotonDeTipo: Button {
        id: botonDeTipo
        property bool elegido: false
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        flat: true
        font: AppTheme.labelLarge
        Accessible.name: text
        Accessible.checked: elegido
        background: Rectangle {
            radius: AppTheme.radioBoton
            color: botonDeTipo.elegido ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.18) : "transparent"
            border.width: 1
            border.color: botonDeTipo.elegido ? AppTheme.accent : AppTheme.outline
            opacity: botonDeTipo.enabled ? 1 : 0.5
        }
    }

    Flickable {
        id: desplazable
        objectName: "desplazable"
        width: parent.width
        height: Math.min(contenido.implicitHeight, hoja.parent ? hoja.parent.height - 96 : contenido.implicitHeight)
        contentHeight: contenido.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: contenido
            width: desplazable.width
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: !estado.hayResultado
                spacing: 12
                BotonDeTipo {
                    objectName: "botonReciboSimple"
                    text: "Recibo simple"
                    elegido: !estado.esDian
                    enabled: !estado.ocupado
                    onClicked: estado.tipo = "RECEIPT"
                }
                BotonDeTipo {
                    objectName: "botonFacturaDian"
                    text: "Factura DIAN"
                    elegido: estado.esDian
                    enabled: !estado.ocupado
                    onClicked: estado.tipo = "DIAN"
                }
            }

            DianCustomerForm {
                objectName: "formularioDian"
                Layout.fillWidth: true
                visible: estado.esDian && !estado.hayResultado
                value: estado.comprador
                onCambiado: valor => estado.comprador = valor
            }

            BotonAcento {
                objectName: "botonEmitir"
                Layout.fillWidth: true
                visible: !estado.hayResultado
                texto: "Emitir"
                ocupado: estado.ocupado
                onClicked: estado.emitir()
            }

            Label {
                objectName: "resultado"
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: estado.hayResultado
                text: estado.resultado
                wrapMode: Text.Wrap
                font: AppTheme.bodyLarge
                color: AppTheme.text
            }
            BotonAcento {
                objectName: "botonCerrar"
                Layout.fillWidth: true
                visible: estado.hayResultado
                texto: "Cerrar"
                onClicked: hoja.close()
            }
        }
    }
}
