import QtQuick
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "SnackBarHost"
    width: 600
    height: 400
    // A TestCase is invisible by default; the items under test must be shown to take input.
    visible: true
    when: windowShown

    Component {
        id: hostComponent
        SnackBarHost {}
    }

    function test_closesItselfAfterItsSeconds() {
        const host = createTemporaryObject(hostComponent, testCase)
        const alMostrar = Date.now()
        host.mostrar("Gasto guardado", 0.4)
        tryCompare(host, "abierto", true, 20000)
        compare(host.texto, "Gasto guardado")
        const aviso = findChild(host, "aviso")
        compare(findChild(aviso.contentItem, "texto").text, "Gasto guardado")
        compare(findChild(host, "reloj").interval, 400)
        tryCompare(host, "abierto", false, 20000)
        // Still shown before its time: it closes no sooner than its seconds after it was asked to
        // show, however slow the machine (a lower bound only).
        verify(Date.now() - alMostrar >= 390, "closed before its time")
    }

    function test_aNewNoticeReplacesTheOneShown() {
        const host = createTemporaryObject(hostComponent, testCase)
        host.mostrar("Primero", 0.3)
        host.mostrar("Segundo", 5)
        compare(host.texto, "Segundo")
        compare(findChild(host, "reloj").interval, 5000)
        // The first notice's time is the point: past it, the second still shows. Not an order.
        wait(600)
        verify(host.abierto, "the second notice keeps its own time")
        host.cerrar()
        tryCompare(host, "abierto", false)
    }

    function test_secondsThatAreNotANumberUseTheDefault() {
        const host = createTemporaryObject(hostComponent, testCase)
        host.mostrar("Sin tiempo", "mucho")
        compare(findChild(host, "reloj").interval, 4000)
        host.mostrar("Negativo", -3)
        compare(findChild(host, "reloj").interval, 4000)
        host.cerrar()
    }

    function test_screensReachTheHostThroughTheSingleton() {
        const host = createTemporaryObject(hostComponent, testCase)
        compare(SnackBar.host, host)
        SnackBar.mostrar("Desde una pantalla", 3)
        tryCompare(host, "abierto", true)
        compare(host.texto, "Desde una pantalla")
        SnackBar.cerrar()
        tryCompare(host, "abierto", false)
    }

    function test_theActionRunsAndCloses() {
        const host = createTemporaryObject(hostComponent, testCase)
        let veces = 0
        host.mostrar("Sin conexión", 10, "Reintentar", () => ++veces)
        tryCompare(host, "abierto", true)
        const accion = buscarBoton(findChild(host, "aviso").contentItem)
        verify(accion && accion.visible)
        compare(accion.text, "Reintentar")
        mouseClick(accion)
        compare(veces, 1)
        tryCompare(host, "abierto", false)
    }

    function buscarBoton(item) {
        if (item.text === "Reintentar" && item.clicked !== undefined)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const hallado = buscarBoton(item.children[i])
            if (hallado)
                return hallado
        }
        return null
    }
}
