import QtQuick
import QtQuick.Controls
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "Navegador"
    width: 400
    height: 300
    // A TestCase is invisible by default; the items under test must be shown to take input.
    visible: true
    when: windowShown

    property var ultimo

    Component {
        id: navegadorComponent
        Navegador {
            width: 400
            height: 300
            initialItem: Page { objectName: "inicio" }
        }
    }
    Component {
        id: paginaComponent
        Page {
            property string nombre
            objectName: nombre
        }
    }

    function test_openAndCloseWithAResult() {
        const nav = createTemporaryObject(navegadorComponent, testCase)
        ultimo = "nada"
        const pagina = nav.abrir(paginaComponent, {nombre: "detalle"}, r => testCase.ultimo = r)
        compare(nav.depth, 2)
        compare(nav.currentItem, pagina)
        compare(pagina.objectName, "detalle")
        compare(pagina.StackView.view, nav)
        verify(nav.cerrar("guardado"))
        compare(nav.depth, 1)
        tryCompare(testCase, "ultimo", "guardado")
        compare(nav.currentItem.objectName, "inicio")
    }

    function test_theFirstPageStays() {
        const nav = createTemporaryObject(navegadorComponent, testCase)
        verify(!nav.cerrar())
        compare(nav.depth, 1)
    }

    function test_backToTheStartReportsEveryClosedPage() {
        const nav = createTemporaryObject(navegadorComponent, testCase)
        const cerradas = []
        nav.abrir(paginaComponent, {nombre: "a"}, () => cerradas.push("a"))
        nav.abrir(paginaComponent, {nombre: "b"})
        nav.abrir(paginaComponent, {nombre: "c"}, () => cerradas.push("c"))
        compare(nav.depth, 4)
        nav.volverAlInicio()
        compare(nav.depth, 1)
        tryVerify(() => cerradas.length === 2)
        compare(cerradas.sort(), ["a", "c"])
        // Each callback runs once only.
        nav.abrir(paginaComponent, {nombre: "d"})
        nav.cerrar()
        // Not an order: a second call that must not come has nothing after it to wait for.
        wait(50)
        compare(cerradas.length, 2)
    }

    // The back button pops the stack itself; the opener still hears of it, without a result.
    function test_aPlainPopStillReports() {
        const nav = createTemporaryObject(navegadorComponent, testCase)
        ultimo = "nada"
        nav.abrir(paginaComponent, {nombre: "x"}, r => testCase.ultimo = r)
        nav.pop()
        tryCompare(testCase, "ultimo", undefined)
        compare(nav.resultadoPendiente, null)
    }
}
