pragma Singleton
import QtQuick
// Not QtQuick.Controls: every importer of the module loads its singletons, and the controls would
// bring the style (and its fonts) into programs that show no window.
import QtQuick.Templates as T

// The one way any item reaches the stack of pages it is shown in: a page, something inside a page
// (a button in its bar, a screen nested in another page) or the stack itself. The application's stack
// is a Navegador (known by its abrir and cerrar), which tells whoever opened a page when it closes; a
// plain StackView gets the same calls as push and pop, without that report.
QtObject {
    // The nearest stack of pages that holds `item` (or is it), or null.
    function de(item: Item): var {
        for (let p = item; p; p = p.parent) {
            const vista = p as T.StackView
            if (vista)
                return vista
        }
        return null
    }

    // The nearest page (a PaginaBase, known by its load's face) that holds `item` (or is it), or null:
    // where a list frame or a strip inside a page finds the load the page was handed.
    function paginaDe(item): var {
        for (let p = item; p; p = p.parent) {
            // Asked without reading them: a frame that sets the page's marcoDeCarga must not have
            // its own lookup depend on it.
            if (("cara" in p) && ("marcoDeCarga" in p))
                return p
        }
        return null
    }

    function esNavegador(vista): bool {
        return !!vista && typeof vista.abrir === "function" && typeof vista.cerrar === "function"
    }

    // Whether that stack is still sliding a page in or out.
    function ocupado(item: Item): bool {
        const vista = de(item)
        return !!vista && vista.busy
    }

    // Opens `pagina` (a Component, a URL or an Item) with its initial properties over the stack that
    // holds `desde`; `alCerrar(resultado)` runs once, when that page leaves. The page, or null.
    function abrir(desde: Item, pagina, propiedades, alCerrar) {
        const vista = de(desde)
        if (!vista)
            return null
        return esNavegador(vista) ? vista.abrir(pagina, propiedades, alCerrar) : vista.push(pagina, propiedades || {})
    }

    // Closes the top page of the stack that holds `desde`, handing `resultado` to whoever opened it;
    // the first page stays. Whether a page closed.
    function cerrar(desde: Item, resultado): bool {
        const vista = de(desde)
        if (!vista)
            return false
        if (esNavegador(vista))
            return vista.cerrar(resultado)
        if (vista.depth <= 1)
            return false
        vista.pop()
        return true
    }
}
