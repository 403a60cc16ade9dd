import QtQuick
import Fogonaro

// Where an order screen opens the product picker: put one in the screen and call
// `picker.showProductPicker(producto, linea => ...)`. The callback runs once, with the CartLineDraft
// when "Agregar" is pressed and with null when the sheet is dismissed; the sheet (returned, or null
// when it could not be made) goes away once it has closed.
Item {
    id: selector
    visible: false

    function showProductPicker(producto, alCerrar) {
        const hoja = componente.createObject(selector, {producto: producto})
        if (!hoja) {
            if (alCerrar)
                alCerrar(null)
            return null
        }
        hoja.mostrar(linea => {
            hoja.destroy()
            if (alCerrar)
                alCerrar(linea)
        })
        return hoja
    }

    Component {
        id: componente
        ProductPickerSheet {}
    }
}
