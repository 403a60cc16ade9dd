import QtQuick
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "BotonesYChips"
    width: 600
    height: 300
    // A TestCase is invisible by default; the items under test must be shown to take input.
    visible: true
    when: windowShown

    Component {
        id: segmentadoComponent
        BotonSegmentado {
            width: 300
            opciones: ["Sistema", "Claro", "Oscuro"]
            seleccion: 0
        }
    }
    Component {
        id: seleccionableComponent
        ChipSeleccionable { text: "Sin gluten" }
    }
    Component {
        id: entradaComponent
        ChipDeEntrada { text: "ana@correo.co" }
    }
    Component {
        id: pieComponent
        PieDeDialogo { width: 300 }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function test_segmentedChoosesOne() {
        const b = createTemporaryObject(segmentadoComponent, testCase)
        const spy = createTemporaryObject(spyComponent, testCase, {target: b, signalName: "elegido"})
        const oscuro = findChild(b, "segmento2")
        compare(oscuro.width, 100)
        mouseClick(oscuro)
        compare(b.seleccion, 2)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 2)
        verify(findChild(b, "segmento2").checked)
        verify(!findChild(b, "segmento0").checked)
        b.elegir(7)
        compare(b.seleccion, 2)
        compare(spy.count, 1)
    }

    function test_selectableChipToggles() {
        const chip = createTemporaryObject(seleccionableComponent, testCase)
        verify(!chip.checked)
        mouseClick(chip)
        verify(chip.checked)
        verify(findChild(chip, "marca").visible)
        compare(chip.background.radius, AppTheme.radioChip)
        mouseClick(chip)
        verify(!chip.checked)
    }

    function test_inputChipCrossRemovesOnly() {
        const chip = createTemporaryObject(entradaComponent, testCase)
        const quitado = createTemporaryObject(spyComponent, testCase, {target: chip, signalName: "quitado"})
        const tocado = createTemporaryObject(spyComponent, testCase, {target: chip, signalName: "clicked"})
        mouseClick(findChild(chip, "quitar"))
        compare(quitado.count, 1)
        compare(tocado.count, 0)
        mouseClick(chip, 8, chip.height / 2)
        compare(tocado.count, 1)
        compare(quitado.count, 1)
    }

    function test_dialogFootButtons() {
        const pie = createTemporaryObject(pieComponent, testCase, {aceptarHabilitado: false})
        const aceptar = createTemporaryObject(spyComponent, testCase, {target: pie, signalName: "aceptar"})
        const cancelar = createTemporaryObject(spyComponent, testCase, {target: pie, signalName: "cancelar"})
        mouseClick(findChild(pie, "aceptar"))
        compare(aceptar.count, 0)
        mouseClick(findChild(pie, "cancelar"))
        compare(cancelar.count, 1)
        pie.aceptarHabilitado = true
        mouseClick(findChild(pie, "aceptar"))
        compare(aceptar.count, 1)
    }
}
