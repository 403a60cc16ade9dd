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

    function test_narrowWindowTakesTheWholeWidth() {
        const hoja = createTemporaryObject(hojaComponent, testCase, {anchoMaximo: 2000})
        hoja.open()
        tryCompare(hoja, "opened", true)
        compare(hoja.width, hoja.parent.width)
        hoja.close()
    }
}
