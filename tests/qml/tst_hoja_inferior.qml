import QtQuick
import QtQuick.Controls
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "HojaInferior"
    width: 900
    height: 600
    // A TestCase is invisible by default; the items under test must be shown to take input.
    visible: true
    when: windowShown

    Component {
        id: hojaComponent
        HojaInferior {
            titulo: "Cobrar"
            Rectangle {
                objectName: "contenido"
                width: 200
                height: 120
            }
        }
    }

    function test_risesFromTheBottomEdge() {
        const hoja = createTemporaryObject(hojaComponent, testCase)
        hoja.open()
        tryCompare(hoja, "opened", true)
        compare(hoja.width, 640)
        compare(hoja.x, (hoja.parent.width - 640) / 2)
        compare(hoja.y + hoja.height, hoja.parent.height)
        const titulo = findChild(hoja.contentItem, "titulo")
        verify(titulo.visible)
        compare(titulo.text, "Cobrar")
        const contenido = findChild(hoja.contentItem, "contenido")
        verify(contenido)
        verify(hoja.height >= contenido.height + titulo.height)
    }

    function test_escapeCloses() {
        const hoja = createTemporaryObject(hojaComponent, testCase)
        hoja.open()
        tryCompare(hoja, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(hoja, "visible", false)
    }

    Component {
        id: altaComponent
        HojaInferior {
            alturaMaxima: parent ? parent.height : 0
            Rectangle {
                objectName: "alto"
                width: 200
                height: 2000
            }
        }
    }

    // Each opening answers once: the value given to cerrarCon, or null for any other way out.
    function test_mostrarAnswersOnce_data() {
        return [
            {tag: "cerrarCon", cerrar: hoja => hoja.cerrarCon({cantidad: 2}), esperado: 2},
            {tag: "Esc", cerrar: hoja => keyClick(Qt.Key_Escape), esperado: null},
            {tag: "a click outside", cerrar: hoja => mouseClick(testCase, 5, 5), esperado: null},
            {tag: "close()", cerrar: hoja => hoja.close(), esperado: null}
        ]
    }
    function test_mostrarAnswersOnce(data) {
        const hoja = createTemporaryObject(hojaComponent, testCase)
        const respuestas = []
        hoja.mostrar(valor => respuestas.push(valor ? valor.cantidad : null))
        tryCompare(hoja, "opened", true)
        data.cerrar(hoja)
        tryCompare(hoja, "visible", false)
        compare(respuestas, [data.esperado])
        // A later cerrarCon on the closed sheet answers nothing more.
        hoja.cerrarCon({cantidad: 9})
        // Not an order: an answer that must not come has nothing after it to wait for.
        wait(50)
        compare(respuestas, [data.esperado])

        // Opened again, it answers again, and a dismissal does not repeat the last value.
        hoja.mostrar(valor => respuestas.push(valor ? valor.cantidad : null))
        tryCompare(hoja, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(hoja, "visible", false)
        compare(respuestas, [data.esperado, null])
    }

    function test_tallContentScrollsWithinTheWindow() {
        const hoja = createTemporaryObject(altaComponent, testCase)
        hoja.open()
        tryCompare(hoja, "opened", true)
        compare(hoja.height, hoja.parent.height)
        compare(hoja.y, 0)
        const desplazable = findChild(hoja.contentItem, "desplazable")
        verify(desplazable.interactive)
        verify(desplazable.contentHeight >= 2000)
        verify(desplazable.height < 2000)
        hoja.close()
    }

    function test_narrowWindowTakesTheWholeWidth() {
        const hoja = createTemporaryObject(hojaComponent, testCase, {anchoMaximo: 2000})
        hoja.open()
        tryCompare(hoja, "opened", true)
        compare(hoja.width, hoja.parent.width)
        hoja.close()
    }
}
