pragma Singleton
import QtQuick
import Fogonaro

// Opens the charge sheet: `Cobro.showPaymentSheet(this, orderId, total, yaPagado)`. The promise
// resolves once the sheet, and the invoice choice it may lead to, have closed. The invoice choice
// opens only when the sheet closed with true and the screen that opened it is still shown.
QtObject {
    // The receipt printed after a charge may fail once its sheet has closed: the notice belongs to the
    // window, and "Reimprimir" sends the same receipt again.
    readonly property Connections recibosSinImprimir: Connections {
        target: ImpresoraDeRecibos
        function onReciboSinImprimir(texto, recibo) {
            SnackBar.mostrar(texto, 10, "Reimprimir", () => ImpresoraDeRecibos.reimprimir(recibo))
        }
    }

    function showPaymentSheet(abridor: Item, orderId: string, total: real, yaPagado) {
        return new Promise(resolver => {
            // Made by URL: a singleton naming a type of its own module would depend on itself.
            const componente = Qt.createComponent(Qt.resolvedUrl("PaymentSheet.qml"))
            if (componente.status !== Component.Ready) {
                console.warn("No se pudo abrir la hoja de cobro:", componente.errorString())
                resolver()
                return
            }
            const hoja = componente.createObject(abridor, {
                orderId: orderId,
                total: total,
                yaPagado: yaPagado === undefined ? 0 : yaPagado
            })
            if (!hoja) {
                console.warn("No se pudo abrir la hoja de cobro")
                resolver()
                return
            }
            hoja.closed.connect(() => {
                // Dismissed by a click outside or Esc, the sheet closes with false.
                const ofrecer = hoja.valor === true
                hoja.destroy()
                if (ofrecer && abridor && abridor.visible) {
                    if (!Facturas.showInvoiceTypeSheet(abridor, orderId, resolver))
                        resolver()
                } else {
                    resolver()
                }
            })
            hoja.open()
        })
    }
}
