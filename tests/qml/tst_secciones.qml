import QtQuick
import QtQuick.Controls
import QtTest
import Fogonaro

// The home catalogue as QML reads it, and abrirSeccion from the places a section screen can be:
// inside the panel's content (also inside a dialog of it), beside it, and on a page over it.
TestCase {
    id: testCase
    name: "Secciones"
    when: windowShown
    width: 640
    height: 480

    function titulos(lista) {
        return lista.map(s => s.titulo)
    }

    function test_reglasDesdeQml() {
        compare(Secciones.grupos, ["Operación", "Catálogo", "Inventario", "Administración"])
        compare(Secciones.encabezadoDeGrupo("Catálogo"), "CATÁLOGO")
        compare(Secciones.encabezadoDeFijadas, "TUS ACCESOS")
        compare(Secciones.textoNoDisponible, "Esta sección todavía no está disponible.")

        const admin = Secciones.quienMira("ADMIN", [])
        verify(!admin.can("menu.manage"))
        compare(titulos(Secciones.seccionesPara(admin)),
                ["Menú digital", "Stock", "Turnos", "Empleados", "Auditoría", "Configuración"])
        compare(titulos(Secciones.seccionesPara(admin, ["auditoria", "empleados"])),
                ["Menú digital", "Stock", "Turnos", "Empleados", "Configuración"])

        const cocinero = Secciones.quienMira("KITCHEN", ["kitchen.display"])
        verify(cocinero.can("kitchen.display"))
        const cocina = Secciones.seccionesPara(cocinero)[0]
        compare(cocina.clave, "cocina")
        compare(cocina.titulo, "Cocina")
        compare(cocina.grupo, "Operación")
        compare(cocina.icono, "soup_kitchen")
        compare(cocina.ocultable, false)
        compare(cocina.nombreDePantalla, "KitchenDisplayScreen")
    }

    function test_seccionInicial_data() {
        return [
            {tag: "WAITER", rol: "WAITER", titulo: "Mesas"},
            {tag: "KITCHEN", rol: "KITCHEN", titulo: "Cocina"},
            {tag: "CASHIER", rol: "CASHIER", titulo: "Caja"},
            {tag: "MANAGER", rol: "MANAGER", titulo: ""},
            {tag: "null", rol: null, titulo: ""},
            {tag: "undefined", rol: undefined, titulo: ""},
        ]
    }
    function test_seccionInicial(data) {
        compare(Secciones.seccionInicialParaRol(data.rol), data.titulo)
    }

    Component {
        id: barraDelUsuario
        Item {
            property alias secciones: usuario.secciones
            property alias filas: filas
            SeccionesDelUsuario {
                id: usuario
                auth: AuthProvider
            }
            Repeater {
                id: filas
                model: usuario.barra
                Item {
                    readonly property string texto: encabezado + ": " + seccion.titulo
                }
            }
        }
    }

    // Nobody is signed in in this run: the sections of a viewer without role or permissions.
    function test_seccionesDelUsuario() {
        const barra = createTemporaryObject(barraDelUsuario, testCase)
        verify(barra)
        compare(titulos(barra.secciones), ["Stock", "Turnos", "Configuración"])
        const filas = []
        for (let i = 0; i < barra.filas.count; ++i)
            filas.push(barra.filas.itemAt(i).texto)
        compare(filas, ["INVENTARIO: Stock", "ADMINISTRACIÓN: Turnos", "ADMINISTRACIÓN: Configuración"])
    }

    // A stack of pages whose first page holds the panel: the side bar beside the panel's navigation,
    // and inside it the content area with the shown section's screen (which has a dialog).
    Component {
        id: arbol
        Item {
            id: raiz
            anchors.fill: parent
            property alias panel: panel
            property alias pila: pila
            property alias barraLateral: barraLateral
            property Item pantalla
            property Popup dialogo
            property Item enElDialogo
            property Item pagina

            StackView {
                id: pila
                anchors.fill: parent
                initialItem: Item {
                    Item {
                        id: barraLateral
                        width: 100
                        height: parent.height
                    }
                    NavegacionDelPanel {
                        id: panel
                        x: 100
                        width: parent.width - 100
                        height: parent.height
                        rol: "CASHIER"
                        secciones: Secciones.seccionesPara(
                                       Secciones.quienMira("CASHIER", ["cash.manage", "reports.view"]), [])
                        Loader {
                            anchors.fill: parent
                            sourceComponent: Item {
                                id: pantalla
                                Popup {
                                    id: dialogo
                                    Item {
                                        id: enElDialogo
                                        width: 10
                                        height: 10
                                    }
                                }
                                Component.onCompleted: {
                                    raiz.pantalla = pantalla
                                    raiz.dialogo = dialogo
                                    raiz.enElDialogo = enElDialogo
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: paginaEncima
        Item {
            property alias dentro: dentro
            Item {
                id: dentro
            }
        }
    }

    function arbolListo() {
        const r = createTemporaryObject(arbol, testCase)
        verify(r)
        verify(r.pantalla)
        r.dialogo.open()
        tryVerify(() => r.dialogo.opened)
        // The dialog's item now hangs from the window's overlay, not from the screen.
        verify(r.enElDialogo.parent !== r.pantalla)
        return r
    }

    function test_abrirSeccion_data() {
        return [
            {tag: "desde la pantalla del panel", desde: "pantalla", enElPanel: true},
            {tag: "desde un diálogo de esa pantalla", desde: "enElDialogo", enElPanel: true},
            {tag: "desde el propio panel", desde: "panel", enElPanel: true},
            {tag: "desde fuera del área de contenido", desde: "barraLateral", enElPanel: false},
            {tag: "desde una página sobre el panel", desde: "pagina", enElPanel: false},
            {tag: "sin lugar", desde: "", enElPanel: false},
        ]
    }
    function test_abrirSeccion(data) {
        const r = arbolListo()
        if (data.desde === "pagina") {
            r.pagina = r.pila.push(paginaEncima).dentro
            tryVerify(() => !r.pila.busy)
        }
        compare(r.panel.tituloMostrado, "Caja")
        compare(r.panel.tituloElegido, null)
        const lugar = data.desde === "" ? null : r[data.desde]
        let paginas = 0
        const dentro = Secciones.abrirSeccion(lugar, "Reportes", () => { paginas += 1 })
        compare(dentro, data.enElPanel)
        compare(paginas, data.enElPanel ? 0 : 1)
        compare(r.panel.tituloMostrado, data.enElPanel ? "Reportes" : "Caja")
        compare(r.panel.tituloElegido, data.enElPanel ? "Reportes" : null)
        compare(Secciones.navegacionDe(lugar), data.enElPanel ? r.panel : null)
    }

    // Inside the panel a title the user does not see falls back to the first section.
    function test_tituloDesconocidoEnElPanel() {
        const r = arbolListo()
        verify(Secciones.abrirSeccion(r.pantalla, "Reportes", () => fail("no es una página")))
        compare(r.panel.tituloMostrado, "Reportes")
        verify(Secciones.abrirSeccion(r.enElDialogo, "Reservas", () => fail("no es una página")))
        compare(r.panel.tituloMostrado, "Caja")
        compare(r.panel.seccionMostrada.clave, "caja")
        compare(r.panel.tituloElegido, "Reservas")
    }

    // A section screen's way to another section: inside the panel the panel switches and no page
    // opens; beside it the section opens as a page on the stack, as the given viewer sees the
    // catalogue (here one who does not see "Cocina", so its plain page, told the title).
    function test_abrirSeccionDesde_data() {
        return [
            {tag: "desde la pantalla del panel", desde: "pantalla", enElPanel: true},
            {tag: "desde un diálogo de esa pantalla", desde: "enElDialogo", enElPanel: true},
            {tag: "desde fuera del área de contenido", desde: "barraLateral", enElPanel: false},
        ]
    }
    function test_abrirSeccionDesde(data) {
        const r = arbolListo()
        const dentro = Secciones.abrirSeccionDesde(r[data.desde], "Cocina", Secciones.quienMira("", []))
        compare(dentro, data.enElPanel)
        if (data.enElPanel) {
            compare(r.pila.depth, 1)
            // The cashier's panel has no "Cocina": it shows its first section.
            compare(r.panel.tituloElegido, "Cocina")
            compare(r.panel.tituloMostrado, "Caja")
            return
        }
        compare(r.pila.depth, 2)
        compare(r.pila.currentItem.objectName, "seccionNoDisponible")
        compare(r.pila.currentItem.titulo, "Cocina")
        compare(r.panel.tituloElegido, null)
    }

    // While the stack still slides a page in, a second tap opens nothing more.
    function test_abrirSeccionDesdeConLaPilaOcupada() {
        const r = arbolListo()
        verify(!Secciones.abrirSeccionDesde(r.barraLateral, "Cocina", Secciones.quienMira("", [])))
        verify(r.pila.busy)
        verify(!Secciones.abrirSeccionDesde(r.barraLateral, "Turnos", Secciones.quienMira("", [])))
        tryVerify(() => !r.pila.busy)
        compare(r.pila.depth, 2)
        compare(r.pila.currentItem.titulo, "Cocina")
    }

    // Without a page of QML there is nowhere to open it: reported, and nothing else happens.
    function test_abrirSeccionDesdeSinPagina() {
        ignoreWarning(/abrirSeccionDesde sin una página de QML/)
        compare(Secciones.abrirSeccionDesde(null, "Turnos", Secciones.quienMira("", [])), false)
    }

    // A page opener that fails is reported on the console; the caller goes on.
    function test_abrirComoPaginaQueFalla() {
        const r = arbolListo()
        ignoreWarning(/No se pudo abrir Turnos como página/)
        const dentro = Secciones.abrirSeccion(r.barraLateral, "Turnos", () => { throw new Error("sin navegador") })
        compare(dentro, false)
        ignoreWarning(/abrirSeccion sin una forma de abrir/)
        compare(Secciones.abrirSeccion(r.barraLateral, "Turnos", undefined), false)
        compare(r.panel.tituloMostrado, "Caja")
    }
}
