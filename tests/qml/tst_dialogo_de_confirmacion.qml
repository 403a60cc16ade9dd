import QtQuick
import QtQuick.Controls
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "DialogoDeConfirmacion"
    width: 600
    height: 500
    // A TestCase is invisible by default; the items under test must be shown to take input.
    visible: true
    when: windowShown

    Component {
        id: dialogoComponent
        DialogoDeConfirmacion {
            titulo: "¿Anular \"Arriendo\"?"
            texto: "Sale de los gastos y de los reportes."
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function abrir(props) {
        const dialogo = createTemporaryObject(dialogoComponent, testCase, props || {})
        const si = createTemporaryObject(spyComponent, testCase, {target: dialogo, signalName: "confirmado"})
        const no = createTemporaryObject(spyComponent, testCase, {target: dialogo, signalName: "cancelado"})
        dialogo.open()
        tryCompare(dialogo, "opened", true)
        return {dialogo: dialogo, si: si, no: no}
    }

    function test_defaultsAreSpanish() {
        const d = abrir()
        compare(findChild(d.dialogo.footer, "aceptar").text, "Aceptar")
        compare(findChild(d.dialogo.footer, "cancelar").text, "Cancelar")
        d.dialogo.close()
    }

    function test_confirmAnswersYesOnce() {
        const d = abrir({textoConfirmar: "Anular"})
        const boton = findChild(d.dialogo.footer, "aceptar")
        compare(boton.text, "Anular")
        mouseClick(boton)
        tryCompare(d.dialogo, "visible", false)
        compare(d.si.count, 1)
        compare(d.no.count, 0)
    }

    function test_everyOtherWayOutAnswersNo_data() {
        return [{tag: "Cancelar"}, {tag: "Escape"}, {tag: "click outside"}]
    }
    function test_everyOtherWayOutAnswersNo(data) {
        const d = abrir()
        if (data.tag === "Cancelar")
            mouseClick(findChild(d.dialogo.footer, "cancelar"))
        else if (data.tag === "Escape")
            keyClick(Qt.Key_Escape)
        else
            mouseClick(testCase, 5, 5)
        tryCompare(d.dialogo, "visible", false)
        compare(d.si.count, 0)
        compare(d.no.count, 1)
    }

    function test_destructiveConfirmIsInTheAlertColour() {
        const d = abrir({destructiva: true})
        compare(d.dialogo.footer.colorAceptar, Estados.alerta)
        d.dialogo.close()
        const n = abrir({destructiva: false})
        compare(n.dialogo.footer.colorAceptar, AppTheme.accent)
        n.dialogo.close()
    }

    function test_titleAndTextUseTheDialogStyles() {
        const d = abrir()
        compare(d.dialogo.header.text, "¿Anular \"Arriendo\"?")
        compare(d.dialogo.header.font.family, AppTheme.familiaTitulos)
        compare(d.dialogo.header.font.pixelSize, AppTheme.fuente(18))
        compare(d.dialogo.contentItem.text, "Sale de los gastos y de los reportes.")
        d.dialogo.close()
    }
}
