import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "ColumnasOLista"
    width: 800
    height: 500
    // A TestCase is invisible by default; the items under test must be shown to take input.
    visible: true
    when: windowShown

    Component {
        id: filaComponent
        Label {
            property bool compacta: false
            required property var modelData
            objectName: "fila"
            width: parent ? parent.width : 0
            text: modelData
        }
    }
    Component {
        id: botonComponent
        Button { objectName: "agregar"; text: "+" }
    }

    Component {
        id: vistaComponent
        ColumnasOLista {
            width: 700
            height: 400
            anchoDeColumna: 260
        }
    }
    Component {
        id: grupoComponent
        GrupoDeFilas {}
    }
    Component {
        id: ventanaComponent
        Window {
            property alias vista: vista
            height: 400
            visible: true
            ColumnasOLista {
                id: vista
                anchors.fill: parent
            }
        }
    }

    function grupo(titulo, filas, extra) {
        return createTemporaryObject(grupoComponent, testCase,
                                     Object.assign({titulo: titulo, filas: filas, delegado: filaComponent,
                                                    textoVacio: "Sin productos"}, extra || {}))
    }
    function visibles(raiz, nombre) {
        return buscar(raiz, nombre).filter(i => i.visible)
    }
    function buscar(item, nombre) {
        let resultado = item.objectName === nombre ? [item] : []
        for (let i = 0; i < item.children.length; ++i)
            resultado = resultado.concat(buscar(item.children[i], nombre))
        return resultado
    }

    function test_narrowWithEveryGroupEmpty() {
        const vista = createTemporaryObject(vistaComponent, testCase,
                                            {angosta: true, grupos: [grupo("Bebidas", []), grupo("Postres", [])]})
        const sinNada = findChild(vista, "sinNada")
        verify(sinNada.visible)
        compare(sinNada.text, "Nada que mostrar todavía")
        verify(!findChild(vista, "lista").visible)
        verify(!findChild(vista, "columnas").visible)
    }

    function test_wideWithEveryGroupEmpty() {
        const vista = createTemporaryObject(vistaComponent, testCase,
                                            {angosta: false, grupos: [grupo("Bebidas", []), grupo("Postres", [])]})
        verify(!findChild(vista, "sinNada").visible)
        const columnas = visibles(vista, "columna")
        compare(columnas.length, 2)
        for (const columna of columnas) {
            compare(columna.width, 260)
            const vacio = findChild(columna, "vacio")
            verify(vacio.visible)
            compare(vacio.text, "Sin productos")
        }
    }

    function test_narrowSkipsEmptyGroupsAndCountsRows() {
        const vista = createTemporaryObject(vistaComponent, testCase, {
            angosta: true,
            grupos: [grupo("Bebidas", ["Agua", "Jugo", "Café"]), grupo("Entradas", []),
                     grupo("Postres", ["Flan"], {accion: botonComponent})]
        })
        waitForRendering(vista)
        const encabezados = visibles(vista, "encabezado")
        compare(encabezados.length, 2)
        compare(findChild(encabezados[0], "titulo").text, "BEBIDAS")
        compare(findChild(encabezados[0], "cantidad").text, "3")
        compare(findChild(encabezados[1], "titulo").text, "POSTRES")
        compare(findChild(encabezados[1], "cantidad").text, "1")
        verify(findChild(encabezados[1], "agregar"))
        verify(!findChild(encabezados[0], "agregar"))
        const filas = visibles(vista, "fila")
        compare(filas.map(f => f.text), ["Agua", "Jugo", "Café", "Flan"])
        // Each header comes before its rows; rows in the narrow list are compact.
        verify(filas[0].mapToItem(vista, 0, 0).y > encabezados[0].mapToItem(vista, 0, 0).y)
        verify(filas[3].mapToItem(vista, 0, 0).y > encabezados[1].mapToItem(vista, 0, 0).y)
        verify(filas.every(f => f.compacta))
        compare(findChild(encabezados[0], "insignia").color, Qt.color("#E4E1DA"))
    }

    function test_wideShowsEveryGroupWithItsRows() {
        const vista = createTemporaryObject(vistaComponent, testCase, {
            angosta: false,
            grupos: [grupo("Bebidas", ["Agua", "Jugo"]), grupo("Entradas", []), grupo("Postres", ["Flan"])]
        })
        waitForRendering(vista)
        const columnas = visibles(vista, "columna")
        compare(columnas.map(c => findChild(c, "titulo").text), ["Bebidas", "Entradas", "Postres"])
        compare(visibles(columnas[0], "fila").map(f => f.text), ["Agua", "Jugo"])
        verify(findChild(columnas[1], "vacio").visible)
        verify(visibles(vista, "fila").every(f => !f.compacta))
        compare(columnas[0].border.color, AppTheme.divider)
        compare(findChild(columnas[0], "titulo").font.pixelSize, AppTheme.titleMedium.pixelSize)
    }

    function test_plainObjectsWorkAsGroups() {
        const vista = createTemporaryObject(vistaComponent, testCase, {
            angosta: true, delegado: filaComponent,
            grupos: [{titulo: "Sopas", filas: ["Ajiaco"]}, {titulo: "Carnes", filas: []}]
        })
        waitForRendering(vista)
        compare(visibles(vista, "encabezado").length, 1)
        compare(visibles(vista, "fila").map(f => f.text), ["Ajiaco"])
    }

    function test_longTitleIsCutOnOneLine() {
        const vista = createTemporaryObject(vistaComponent, testCase, {
            angosta: false,
            grupos: [grupo("Platos fuertes de la casa con acompañamientos de temporada", ["Bandeja"])]
        })
        const titulo = findChild(visibles(vista, "columna")[0], "titulo")
        verify(titulo.truncated)
        compare(titulo.lineCount, 1)
        verify(titulo.width < 260)
    }

    // The header's ink is unreadable on the dark page, so the dark theme uses its text colour.
    function test_headerInkInBothThemes() {
        const antes = AparienciaProvider.themeMode
        const vista = createTemporaryObject(vistaComponent, testCase, {angosta: true, grupos: [grupo("Bebidas", ["Agua"])]})
        const titulo = () => findChild(visibles(vista, "encabezado")[0], "titulo")
        AparienciaProvider.ponerTema("claro")
        tryCompare(AppTheme, "background", AppTheme.light.background, 1000)
        compare(titulo().color, Qt.color("#2B2724"))
        AparienciaProvider.ponerTema("oscuro")
        tryCompare(AppTheme, "background", AppTheme.dark.background, 1000)
        compare(titulo().color, AppTheme.dark.text)
        AparienciaProvider.ponerTema(antes)
    }

    function test_switchesAcross720_data() {
        return [{tag: "719 is narrow", ancho: 719, angosta: true}, {tag: "720 is wide", ancho: 720, angosta: false}]
    }
    function test_switchesAcross720(data) {
        const ventana = createTemporaryObject(ventanaComponent, testCase, {width: data.ancho})
        ventana.vista.grupos = [grupo("Bebidas", [])]
        tryCompare(ventana.vista, "angosta", data.angosta)
        compare(findChild(ventana.vista, "sinNada").visible, data.angosta)
        ventana.width = data.angosta ? 900 : 500
        tryCompare(ventana.vista, "angosta", !data.angosta)
        ventana.close()
    }

    // The wheel turns the columns sideways, except over a column's rows that can still scroll: those
    // scroll by themselves.
    function test_wheelOnTheWideView() {
        const muchas = []
        for (let i = 0; i < 40; ++i)
            muchas.push("Fila " + i)
        const vista = createTemporaryObject(vistaComponent, testCase, {
            angosta: false,
            grupos: [grupo("Bebidas", muchas), grupo("Entradas", []), grupo("Postres", ["Flan"]), grupo("Sopas", [])]
        })
        waitForRendering(vista)
        const columnas = findChild(vista, "columnas")
        verify(columnas.desplazamientoMaximo > 0)
        const primera = visibles(vista, "columna")[0]
        const titulo = findChild(primera, "titulo")
        const filas = findChild(primera, "filas")
        mouseWheel(filas, 20, 40, 0, -120)
        tryVerify(() => filas.contentY > 0)
        compare(columnas.desplazamiento, 0)
        mouseWheel(titulo, 10, 5, 0, -120)
        compare(columnas.desplazamiento, 120)
        mouseWheel(columnas, 300, 10, 0, -2400)
        compare(columnas.desplazamiento, columnas.desplazamientoMaximo)
    }
}
