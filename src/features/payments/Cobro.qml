pragma Singleton
import QtQuick

// Opens the charge sheet: `Cobro.showPaymentSheet(this, orderId, total, yaPagado)`. The promise
// resolves once the sheet (and the invoice choice it may lead to) has closed. The invoice choice opens
// only when the sheet closed with true and the screen that opened it is still shown.
QtObject {
    readonly property Component hojaDeCobro: Component {
        PaymentSheet {}
    }

    function showPaymentSheet(abridor, orderId, total, yaPagado) {
        return new Promise(function (resolver) {
            const hoja = hojaDeCobro.createObject(abridor, {
                orderId: orderId,
                total: total,
                yaPagado: yaPagado === undefined ? 0 : yaPagado
            })
            hoja.closed.connect(function () {
                const ofrecer = hoja.valor
                hoja.destroy()
                if (ofrecer && abridor && abridor.visible) {
                    Promise.resolve(showInvoiceTypeSheet(abridor, orderId)).then(resolver, resolver)
                } else {
                    resolver()
                }
            })
            hoja.open()
        })
    }
}
