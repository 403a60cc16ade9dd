import QtQuick
import QtQuick.Controls
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "DesplazamientoHorizontal"
    width: 400
    height: 300
    // A TestCase is invisible by default; the items under test must be shown to take input.
    visible: true
    when: windowShown

    Component {
        id: anchoComponent
        DesplazamientoHorizontal {
            width: 300
            height: 120
            Repeater {
                model: 5
                Rectangle { width: 100; height: 50; color: "#E4E1DA" }
            }
        }
    }
    Component {
        id: angostoComponent
        DesplazamientoHorizontal {
            width: 300
            height: 120
            Rectangle { width: 100; height: 50 }
        }
    }

    function test_wheelDownScrollsRightWithinBounds() {
        const d = createTemporaryObject(anchoComponent, testCase)
        compare(d.desplazamientoMaximo, 200)
        mouseWheel(d, 50, 30, 0, -120)
        compare(d.desplazamiento, 120)
        // At the right end it stays.
        mouseWheel(d, 50, 30, 0, -120)
        compare(d.desplazamiento, 200)
        mouseWheel(d, 50, 30, 0, -120)
        compare(d.desplazamiento, 200)
        // Up goes back, and not past the start.
        mouseWheel(d, 50, 30, 0, 120)
        compare(d.desplazamiento, 80)
        mouseWheel(d, 50, 30, 0, 360)
        compare(d.desplazamiento, 0)
    }

    function test_nothingToScrollDoesNothing() {
        const d = createTemporaryObject(angostoComponent, testCase)
        compare(d.desplazamientoMaximo, 0)
        mouseWheel(d, 50, 30, 0, -120)
        compare(d.desplazamiento, 0)
        verify(!d.desplazar(50))
    }

    function test_theBarIsAlwaysShownBelowTheChildren() {
        const d = createTemporaryObject(anchoComponent, testCase)
        const barra = findChild(d, "barra")
        compare(barra.policy, ScrollBar.AlwaysOn)
        verify(barra.visible && barra.height > 0)
        compare(barra.y + barra.height, d.height)
        compare(d.altoUtil, d.height - barra.height)
        fuzzyCompare(barra.size, 300 / 500, 0.001)
        d.desplazar(100)
        fuzzyCompare(barra.position, 100 / 500, 0.001)
    }

    // The offset belongs to the component and survives changes of its children.
    function test_keepsItsOffset() {
        const d = createTemporaryObject(anchoComponent, testCase)
        d.desplazar(150)
        d.width = 280
        compare(d.desplazamiento, 150)
    }
}
