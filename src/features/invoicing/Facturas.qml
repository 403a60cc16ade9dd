pragma Singleton
import QtQuick

// The way any screen opens the invoice choice for an order.
QtObject {
    // Opens the choice over the window that holds `desde`; `alCerrar()` runs once, when it closes, and
    // the sheet (with its fields) is destroyed then. The sheet, or null when it could not be made.
    function showInvoiceTypeSheet(desde: Item, orderId: string, alCerrar) {
        const componente = Qt.createComponent(Qt.resolvedUrl("InvoiceTypeSheet.qml"))
        if (componente.status !== Component.Ready) {
            console.warn("No se pudo abrir la hoja de factura:", componente.errorString())
            return null
        }
        const hoja = componente.createObject(desde, {orderId: orderId})
        if (!hoja)
            return null
        hoja.closed.connect(() => {
            if (alCerrar)
                alCerrar()
            hoja.destroy()
        })
        hoja.open()
        return hoja
    }
}
