import QtQuick
import QtQuick.Controls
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
        id: acentoComponent
        BotonAcento {
            objectName: "botonGuardar"
            texto: "Guardar"
        }
    }
    Component {
        id: iconoComponent
        BotonDeIcono {
            icono: "delete"
            ayuda: "Descartar"
        }
    }
    Component {
        id: textoComponent
        BotonDeTexto { text: "Olvidé mi contraseña" }
    }
    Component {
        id: contorneadoComponent
        BotonContorneado {
            width: 300
            text: "Crear mi restaurante"
            icono: "add_business"
        }
    }
    Component {
        id: campoComponent
        CampoDeTexto {
            width: 300
            placeholderText: "Correo"
        }
    }
    Component {
        id: tileComponent
        NavTile {
            icono: "point_of_sale"
            text: "Caja"
        }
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

    // Busy, the button is disabled but stays readable: its label beside a spinner, on its own
    // colour dimmed rather than the grey of a disabled button.
    function test_busyButtonKeepsItsLabelBesideASpinner() {
        const b = createTemporaryObject(acentoComponent, testCase)
        const clics = createTemporaryObject(spyComponent, testCase, {target: b, signalName: "clicked"})
        const progreso = findChild(b, "progresoGuardar")
        const rotulo = findChild(b, "rotuloGuardar")
        verify(progreso)
        verify(rotulo)
        compare(b.text, "Guardar")
        compare(rotulo.text, "Guardar")
        verify(b.enabled)
        verify(!progreso.visible)
        compare(b.font.capitalization, Font.MixedCase)
        compare(b.font.family, AppTheme.labelLarge.family)
        compare(rotulo.font.family, AppTheme.labelLarge.family)
        const libre = b.background.color
        mouseClick(b)
        compare(clics.count, 1)

        b.ocupado = true
        verify(!b.enabled)
        verify(progreso.visible)
        verify(progreso.running)
        verify(rotulo.visible)
        compare(rotulo.text, "Guardar")
        compare(rotulo.color, AppTheme.onPrimary)
        // Its own hue, a little dimmed.
        fuzzyCompare(b.background.color.r, libre.r, 0.01)
        fuzzyCompare(b.background.color.g, libre.g, 0.01)
        fuzzyCompare(b.background.color.b, libre.b, 0.01)
        verify(b.background.color.a < 1)
        // A screen reader still says what the button does.
        compare(b.Accessible.name, "Guardar")
        mouseClick(b)
        compare(clics.count, 1)

        b.ocupado = false
        compare(b.text, "Guardar")
        verify(!progreso.running)
        compare(b.background.color, libre)
    }

    function test_iconButtonIsNamedByItsHelpText() {
        const b = createTemporaryObject(iconoComponent, testCase)
        compare(b.Accessible.name, "Descartar")
        compare(b.ToolTip.text, "Descartar")
        compare(b.contentItem.nombre, "delete")
        compare(b.contentItem.color, AppTheme.icon)
        compare(b.contentItem.opacity, 1)
        b.enabled = false
        compare(b.contentItem.opacity, 0.38)
        b.ayuda = "Quitar"
        compare(b.Accessible.name, "Quitar")
    }

    function test_textButtonsKeepTheirLabelsAsWritten_data() {
        return [
            {tag: "text button", componente: textoComponent, texto: "Olvidé mi contraseña"},
            {tag: "outlined button", componente: contorneadoComponent, texto: "Crear mi restaurante"}
        ]
    }
    function test_textButtonsKeepTheirLabelsAsWritten(data) {
        const b = createTemporaryObject(data.componente, testCase)
        compare(b.Accessible.name, data.texto)
        compare(b.font.capitalization, Font.MixedCase)
        compare(b.font.pixelSize, AppTheme.labelLarge.pixelSize)
    }

    function test_outlinedButtonShowsItsIcon() {
        const b = createTemporaryObject(contorneadoComponent, testCase)
        compare(b.background.border.color, AppTheme.outline)
        const icono = findChild(b, "icono")
        compare(icono.nombre, "add_business")
        verify(icono.visible)
        b.icono = ""
        verify(!icono.visible)
    }

    function test_fieldIsNamedByItsPlaceholder() {
        const campo = createTemporaryObject(campoComponent, testCase)
        compare(campo.Accessible.name, "Correo")
        compare(campo.font.pixelSize, AppTheme.bodyLarge.pixelSize)
        const sinIcono = campo.leftPadding
        campo.icono = "mail"
        compare(campo.leftPadding, 44)
        compare(findChild(campo, "icono").nombre, "mail")
        verify(findChild(campo, "icono").visible)
        campo.icono = ""
        compare(campo.leftPadding, sinIcono)
        campo.placeholderText = "Contraseña"
        compare(campo.Accessible.name, "Contraseña")
    }

    // Filled, the field still says what it asks for: its placeholder stays on show as a label above the
    // text, in room kept for it from the start (the field does not grow as it fills), and the field
    // keeps the placeholder as its name. A field that asks for nothing, or is labelled above
    // by its screen, keeps no room.
    function test_aFilledFieldKeepsItsLabel() {
        const campo = createTemporaryObject(campoComponent, testCase)
        const etiqueta = findChild(campo, "etiqueta")
        verify(etiqueta)
        verify(!etiqueta.visible)
        const alto = campo.height
        campo.text = "ana@correo.co"
        verify(etiqueta.visible)
        compare(etiqueta.text, "Correo")
        verify(etiqueta.width > 0 && etiqueta.opacity > 0)
        verify(etiqueta.y >= 0 && etiqueta.y + etiqueta.height <= campo.topPadding)
        compare(campo.height, alto)
        compare(campo.Accessible.name, "Correo")
        // Typing into it, as a person does.
        campo.text = ""
        verify(!etiqueta.visible)
        campo.forceActiveFocus()
        keyClick("4")
        compare(campo.text, "4")
        verify(etiqueta.visible)
        compare(campo.height, alto)
        // A screen that labels the field above it asks for no second label, nor its room.
        campo.conEtiqueta = false
        verify(!etiqueta.visible)
        verify(campo.height < alto)
        compare(campo.Accessible.name, "Correo")
        campo.conEtiqueta = true
        campo.placeholderText = ""
        verify(!etiqueta.visible)
        verify(campo.height < alto)
    }

    function test_chipsSegmentsAndTilesAreNamedByTheirText() {
        compare(createTemporaryObject(seleccionableComponent, testCase).Accessible.name, "Sin gluten")
        const entrada = createTemporaryObject(entradaComponent, testCase)
        compare(entrada.Accessible.name, "ana@correo.co")
        compare(findChild(entrada, "quitar").Accessible.name, "Quitar ana@correo.co")
        const segmentado = createTemporaryObject(segmentadoComponent, testCase)
        compare(findChild(segmentado, "segmento1").Accessible.name, "Claro")
        compare(createTemporaryObject(tileComponent, testCase).Accessible.name, "Caja")
        const pie = createTemporaryObject(pieComponent, testCase)
        compare(findChild(pie, "aceptar").Accessible.name, "Aceptar")
        compare(findChild(pie, "cancelar").Accessible.name, "Cancelar")
    }
}
