import QtQuick
import QtQuick.Window
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "NavTile"
    width: 800
    height: 600
    // A TestCase is invisible by default; the items under test must be shown to take input.
    visible: true
    when: windowShown

    Component {
        id: tileComponent
        NavTile {
            icono: "point_of_sale"
            text: "Caja"
        }
    }
    Component {
        id: ventanaComponent
        Window {
            property alias tile: tile
            height: 300
            visible: true
            NavTile {
                id: tile
                icono: "restaurant"
                text: "Mesas"
            }
        }
    }

    function test_measures_data() {
        return [
            {tag: "wide", angosta: false, ancho: 132, radio: 20, icono: 22, letra: AppTheme.labelLarge},
            {tag: "narrow", angosta: true, ancho: 104, radio: 17, icono: 18, letra: AppTheme.labelMedium},
        ]
    }
    function test_measures(data) {
        const tile = createTemporaryObject(tileComponent, testCase, {angosta: data.angosta})
        compare(tile.width, data.ancho)
        compare(findChild(tile, "circulo").width, 2 * data.radio)
        compare(findChild(tile, "circulo").color, Qt.color("#F7F7F5"))
        compare(findChild(tile, "icono").tamano, data.icono)
        compare(findChild(tile, "icono").color, AppTheme.accent)
        const etiqueta = findChild(tile, "etiqueta")
        compare(etiqueta.font.pixelSize, data.letra.pixelSize)
        compare(etiqueta.font.weight, data.letra.weight)
    }

    // The window's width decides: 720 is wide, 719 narrow.
    function test_windowWidth_data() {
        return [{tag: "719", ancho: 719, tile: 104}, {tag: "720", ancho: 720, tile: 132}]
    }
    function test_windowWidth(data) {
        const ventana = createTemporaryObject(ventanaComponent, testCase, {width: data.ancho})
        tryCompare(ventana.tile, "width", data.tile)
        ventana.width = data.ancho === 720 ? 719 : 720
        tryCompare(ventana.tile, "width", data.ancho === 720 ? 104 : 132)
        ventana.close()
    }

    function test_tapRunsTheAction() {
        const tile = createTemporaryObject(tileComponent, testCase)
        const spy = createTemporaryObject(spyComponent, testCase, {target: tile, signalName: "clicked"})
        mouseClick(tile, 10, tile.height - 6)
        compare(spy.count, 1)
    }

    function test_longLabelIsCutAfterTwoLines() {
        const tile = createTemporaryObject(tileComponent, testCase,
                                           {text: "Cuentas por pagar a proveedores del restaurante principal"})
        const etiqueta = findChild(tile, "etiqueta")
        verify(etiqueta.truncated)
        compare(etiqueta.lineCount, 2)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
