import QtQuick
import QtQuick.Controls

// The application's navigator: a stack of pages. Screens reach it through Navegacion, which finds
// it from any item; `abrir(...)` opens a page and `cerrar(resultado)` closes the top page and hands
// the result to whoever opened it. A page closed any other way (a plain pop, volverAlInicio)
// still reports, without a result.
StackView {
    id: navegador
    // The result given to cerrar() for the page being closed, until that page reports.
    property var resultadoPendiente: null

    // Pushes `pagina` (a Component, a URL or an Item) with its initial properties. `alCerrar(resultado)`
    // runs once, when that page leaves the stack. The page, or null when it could not be built.
    function abrir(pagina, propiedades, alCerrar) {
        const antes = currentItem
        const profundidad = depth
        const item = push(pagina, propiedades || {})
        // A page that cannot be built still takes a level of the stack, with no page on it, and push
        // answers the page already on top: that level goes again, and the closing of the page under it
        // is not reported as this one's.
        if (!item || item === antes) {
            if (depth > profundidad)
                pop(StackView.Immediate)
            return null
        }
        if (alCerrar) {
            item.StackView.removed.connect(() => {
                // The navigator itself going away (the window closing) is no closing to report.
                if (!navegador)
                    return
                const pendiente = navegador.resultadoPendiente
                const resultado = pendiente && pendiente.pagina === item ? pendiente.valor : undefined
                if (pendiente && pendiente.pagina === item)
                    navegador.resultadoPendiente = null
                alCerrar(resultado)
            })
        }
        return item
    }

    // Closes the top page; the first page stays.
    function cerrar(resultado) {
        if (depth <= 1)
            return false
        resultadoPendiente = {pagina: currentItem, valor: resultado}
        pop()
        return true
    }

    function volverAlInicio() {
        pop(null)
    }
}
