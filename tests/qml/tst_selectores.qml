import QtQuick
import QtQuick.Controls
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "Selectores"
    width: 800
    height: 700
    // A TestCase is invisible by default; the items under test must be shown to take input.
    visible: true
    when: windowShown

    Component {
        id: fechaComponent
        SelectorDeFecha {
            fecha: new Date(2024, 4, 12)
            primerDia: new Date(2024, 4, 5)
            ultimoDia: new Date(2024, 5, 20)
        }
    }
    Component {
        id: rangoComponent
        SelectorDeRango {
            primerDia: new Date(2024, 4, 1)
            ultimoDia: new Date(2024, 4, 31)
        }
    }
    Component {
        id: horaComponent
        SelectorDeHora {}
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function abrir(componente, props) {
        const d = createTemporaryObject(componente, testCase, props || {})
        d.open()
        tryCompare(d, "opened", true)
        return d
    }
    function celda(dialogo, anio, mes, dia) {
        const dos = n => (n < 10 ? "0" : "") + n
        return findChild(dialogo.contentItem, "dia-" + anio + "-" + dos(mes) + "-" + dos(dia))
    }

    function test_dateOutsideTheBoundsIsRefused() {
        const d = abrir(fechaComponent)
        verify(!d.elegir(new Date(2024, 4, 4)))
        verify(!d.elegir(new Date(2024, 5, 21)))
        compare(d.fecha.getDate(), 12)
        verify(d.elegir(new Date(2024, 4, 5, 18, 30)))
        compare(d.fecha.getDate(), 5)
        compare(d.fecha.getHours(), 0)
        verify(!celda(d, 2024, 5, 4).enabled)
        verify(celda(d, 2024, 5, 5).enabled)
        d.close()
    }

    function test_headerAndArrowsInSpanish() {
        const d = abrir(fechaComponent)
        compare(findChild(d.contentItem, "mes").text, "Mayo de 2024")
        compare(findChild(d.header, "elegida").text, "Dom, 12 may")
        // May holds the first day: no going back; June holds the last: no going on.
        verify(!findChild(d.contentItem, "anterior").enabled)
        mouseClick(findChild(d.contentItem, "siguiente"))
        compare(findChild(d.contentItem, "mes").text, "Junio de 2024")
        verify(!findChild(d.contentItem, "siguiente").enabled)
        verify(!celda(d, 2024, 6, 21).enabled)
        verify(celda(d, 2024, 6, 20).enabled)
        d.close()
    }

    function test_tapAndAcceptReportTheDay() {
        const d = abrir(fechaComponent)
        const spy = createTemporaryObject(spyComponent, testCase, {target: d, signalName: "fechaElegida"})
        mouseClick(celda(d, 2024, 5, 20))
        compare(d.fecha.getDate(), 20)
        mouseClick(celda(d, 2024, 5, 3))  // outside: nothing happens
        compare(d.fecha.getDate(), 20)
        mouseClick(findChild(d.footer, "aceptar"))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0].getDate(), 20)
        compare(spy.signalArguments[0][0].getMonth(), 4)
    }

    function test_aStartingDayOutsideTheBoundsIsBroughtIn() {
        const d = abrir(fechaComponent, {fecha: new Date(2023, 0, 1)})
        compare(d.fecha.getFullYear(), 2024)
        compare(d.fecha.getMonth(), 4)
        compare(d.fecha.getDate(), 5)
        d.close()
    }

    function test_rangeByTwoTaps() {
        const d = abrir(rangoComponent)
        const spy = createTemporaryObject(spyComponent, testCase, {target: d, signalName: "rangoElegido"})
        const aceptar = findChild(d.footer, "aceptar")
        verify(!aceptar.enabled)
        verify(d.elegir(new Date(2024, 4, 10)))
        verify(!aceptar.enabled)
        // A day before the start begins again from it.
        verify(d.elegir(new Date(2024, 4, 8)))
        compare(d.desde.getDate(), 8)
        compare(d.hasta, null)
        verify(d.elegir(new Date(2024, 4, 15)))
        verify(aceptar.enabled)
        compare(findChild(d.header, "elegido").text, "8 may – 15 may")
        verify(!d.elegir(new Date(2024, 5, 1)))
        compare(d.hasta.getDate(), 15)
        mouseClick(aceptar)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0].getDate(), 8)
        compare(spy.signalArguments[0][1].getDate(), 15)
    }

    function test_oneDayRange() {
        const d = abrir(rangoComponent)
        d.elegir(new Date(2024, 4, 9))
        d.elegir(new Date(2024, 4, 9))
        verify(d.completo)
        compare(d.desde.getTime(), d.hasta.getTime())
        d.close()
    }

    function test_timeOnA24HourClock() {
        const d = abrir(horaComponent, {hora: 7, minuto: 5})
        compare(d.texto, "07:05")
        const spy = createTemporaryObject(spyComponent, testCase, {target: d, signalName: "horaElegida"})
        findChild(d.contentItem, "horas").currentIndex = 21
        compare(d.texto, "21:05")
        mouseClick(findChild(d.footer, "aceptar"))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 21)
        compare(spy.signalArguments[0][1], 5)
        compare(d.hora, 21)
    }

    function test_everyPartOfThePickersHasAName() {
        const d = abrir(fechaComponent)
        compare(findChild(d.contentItem, "anterior").Accessible.name, "Mes anterior")
        compare(findChild(d.contentItem, "siguiente").Accessible.name, "Mes siguiente")
        compare(celda(d, 2024, 5, 12).Accessible.name, "domingo, 12 de mayo de 2024")
        compare(celda(d, 2024, 5, 12).text, "12")
        d.close()
        const h = abrir(horaComponent)
        compare(findChild(h.contentItem, "horas").Accessible.name, "Hora")
        compare(findChild(h.contentItem, "minutos").Accessible.name, "Minutos")
        h.close()
    }
}
