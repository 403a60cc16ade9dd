import QtQuick
import QtQuick.Controls
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "PaginaBase"
    width: 500
    height: 400
    // A TestCase is invisible by default; the items under test must be shown to take input.
    visible: true
    when: windowShown

    property var cerrada

    Component {
        id: navegadorComponent
        Navegador {
            width: 500
            height: 400
            initialItem: Page {
                objectName: "inicio"
                // A screen nested in the first page, as the root screen holds the sign-in.
                Item {
                    objectName: "anidado"
                }
            }
        }
    }
    Component {
        id: pilaSimpleComponent
        StackView {
            width: 500
            height: 400
            initialItem: Page { objectName: "inicio" }
        }
    }
    Component {
        id: paginaComponent
        PaginaBase {
            title: "Detalle"
            acciones: BotonDeIcono {
                objectName: "accion"
                icono: "sync"
                ayuda: "Reintentar ahora"
            }
            Label {
                text: "cuerpo"
            }
        }
    }
    Component {
        id: sinAccionesComponent
        PaginaBase { title: "Sin acciones" }
    }

    function abrirEn(vista, componente) {
        const pagina = Navegacion.abrir(vista.currentItem, componente, {}, r => testCase.cerrada = r)
        tryCompare(vista, "busy", false)
        return pagina
    }

    function test_theBarShowsTitleBackArrowAndActions() {
        const nav = createTemporaryObject(navegadorComponent, testCase)
        const pagina = abrirEn(nav, paginaComponent)
        compare(nav.depth, 2)
        compare(findChild(pagina.header, "tituloDeLaBarra").text, "Detalle")
        compare(pagina.background.color, AppTheme.background)
        const volver = findChild(pagina.header, "botonVolver")
        compare(volver.Accessible.name, "Volver")
        compare(volver.ToolTip.text, "Volver")
        compare(volver.contentItem.nombre, "arrow_back")
        // The page's own button sits in the bar, after the title.
        const accion = findChild(pagina.header, "accion")
        verify(accion.visible)
        verify(accion.mapToItem(pagina.header, 0, 0).x > findChild(pagina.header, "tituloDeLaBarra").x)
        const progreso = findChild(pagina.header, "progreso")
        verify(!progreso.visible)
        pagina.ocupada = true
        verify(progreso.visible)
    }

    // A page shown in place by the root screen has nothing to go back to: no arrow, and the title
    // starts at the bar's margin instead of under a missing button.
    function test_aPageWithoutTheBackArrow() {
        const nav = createTemporaryObject(navegadorComponent, testCase)
        const pagina = abrirEn(nav, sinAccionesComponent)
        const volver = findChild(pagina.header, "botonVolver")
        const titulo = findChild(pagina.header, "tituloDeLaBarra")
        verify(volver.visible)
        const conFlecha = titulo.mapToItem(pagina.header, 0, 0).x
        verify(conFlecha >= volver.width)
        pagina.conVolver = false
        verify(!volver.visible)
        tryVerify(() => titulo.mapToItem(pagina.header, 0, 0).x === 16)
        compare(titulo.text, "Sin acciones")
    }

    function test_theBackArrowClosesThroughTheNavigator() {
        const nav = createTemporaryObject(navegadorComponent, testCase)
        cerrada = "abierta"
        const pagina = abrirEn(nav, paginaComponent)
        mouseClick(findChild(pagina.header, "botonVolver"))
        compare(nav.depth, 1)
        // Whoever opened it hears of the closing, without a result.
        tryCompare(testCase, "cerrada", undefined)
    }

    function test_closingWithAResult() {
        const nav = createTemporaryObject(navegadorComponent, testCase)
        cerrada = "abierta"
        const pagina = abrirEn(nav, sinAccionesComponent)
        verify(!findChild(pagina.header, "accion"))
        verify(pagina.cerrar("guardado"))
        tryCompare(testCase, "cerrada", "guardado")
        // The first page stays.
        verify(!Navegacion.cerrar(nav.currentItem))
        compare(nav.depth, 1)
    }

    function test_anItemNestedInAPageFindsTheStack() {
        const nav = createTemporaryObject(navegadorComponent, testCase)
        const anidado = findChild(nav.currentItem, "anidado")
        compare(Navegacion.de(anidado), nav)
        compare(Navegacion.de(nav), nav)
        compare(Navegacion.de(testCase), null)
        compare(Navegacion.abrir(testCase, paginaComponent, {}), null)
        verify(!Navegacion.cerrar(testCase))
        const pagina = Navegacion.abrir(anidado, paginaComponent, {title: "Desde adentro"})
        verify(Navegacion.ocupado(anidado))
        tryCompare(nav, "busy", false)
        verify(!Navegacion.ocupado(anidado))
        compare(nav.currentItem, pagina)
        compare(pagina.title, "Desde adentro")
        compare(Navegacion.de(findChild(pagina.header, "botonVolver")), nav)
    }

    function test_aPlainStackPushesAndPops() {
        const pila = createTemporaryObject(pilaSimpleComponent, testCase)
        const pagina = abrirEn(pila, paginaComponent)
        compare(pila.depth, 2)
        compare(pila.currentItem, pagina)
        mouseClick(findChild(pagina.header, "botonVolver"))
        compare(pila.depth, 1)
        verify(!Navegacion.cerrar(pila.currentItem))
        compare(pila.depth, 1)
    }

    // The home panel around its content area, as PanelScreen lays it out: the section's page is
    // loaded into it, and the whole stands on the window's stack of pages.
    Component {
        id: panelComponent
        Navegador {
            width: 500
            height: 400
            initialItem: Page {
                objectName: "inicio"
                NavegacionDelPanel {
                    objectName: "navegacionDelPanel"
                    anchors.fill: parent
                    Loader {
                        objectName: "contenido"
                        anchors.fill: parent
                    }
                    // A section screen with a stack of its own, holding its first page.
                    StackView {
                        objectName: "pilaPropia"
                        anchors.fill: parent
                        visible: false
                        initialItem: Page { objectName: "primeraPropia" }
                    }
                }
            }
        }
    }

    // A section screen shown as the panel's content has nothing under it to go back to: no arrow,
    // and the title at the bar's margin. Opened over the panel, or on a stack inside the section
    // screen, a page goes back there and keeps its arrow.
    function test_theBackArrowInsideThePanel_data() {
        return [
            {tag: "the panel's content", lugar: "contenido", flecha: false},
            {tag: "a page over the panel", lugar: "sobreElPanel", flecha: true},
            {tag: "a stack inside the section screen", lugar: "pilaPropia", flecha: true},
            {tag: "no panel at all", lugar: "sinPanel", flecha: true},
        ]
    }
    function test_theBackArrowInsideThePanel(data) {
        const nav = createTemporaryObject(data.lugar === "sinPanel" ? navegadorComponent : panelComponent, testCase)
        let pagina
        if (data.lugar === "contenido") {
            const contenido = findChild(nav, "contenido")
            contenido.sourceComponent = sinAccionesComponent
            pagina = contenido.item
        } else if (data.lugar === "pilaPropia") {
            const pila = findChild(nav, "pilaPropia")
            pila.visible = true
            pagina = abrirEn(pila, sinAccionesComponent)
            compare(pila.depth, 2)
        } else {
            pagina = abrirEn(nav, sinAccionesComponent)
            compare(nav.depth, 2)
        }
        verify(pagina)
        compare(pagina.enElPanel, !data.flecha)
        const volver = findChild(pagina.header, "botonVolver")
        const titulo = findChild(pagina.header, "tituloDeLaBarra")
        compare(volver.visible, data.flecha)
        if (data.flecha)
            tryVerify(() => titulo.mapToItem(pagina.header, 0, 0).x >= volver.width)
        else
            tryVerify(() => titulo.mapToItem(pagina.header, 0, 0).x === 16)
        compare(titulo.text, "Sin acciones")
    }

    // The same page moved out of the panel's content onto a stack gets its arrow back.
    function test_thePageFollowsWhereItIsPlaced() {
        const nav = createTemporaryObject(panelComponent, testCase)
        const contenido = findChild(nav, "contenido")
        contenido.sourceComponent = sinAccionesComponent
        const pagina = contenido.item
        verify(pagina.enElPanel)
        pagina.parent = nav.currentItem
        verify(!pagina.enElPanel)
        verify(findChild(pagina.header, "botonVolver").visible)
    }
}
