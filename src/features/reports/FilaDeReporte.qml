import QtQuick
import Fogonaro

// One row of a report tab, drawn by its kind ("tipo"): the export button, a space, a section title, a
// plain row, the period's total, the balance, the orders without income, the payables, a drawer
// session, a day heading, a movement, an empty text or the expense ledger, each a file of its own
// that reads the row through `contexto`. The state makes every text; these only lay them out.
Item {
    id: raiz

    property renglonDeReporte fila
    property ReportsScreenState estado
    // The tab the row is in: an export speaks only while it is still shown.
    property Item pestana
    // The height of the list around the row: the expense ledger fills it and scrolls inside.
    property real altoDeVista: 400

    readonly property string tipo: fila.tipo
    readonly property color acento: "#FB4C13"

    // A list's reused row changes kind: the kind's file is loaded again, handed this row.
    readonly property var archivos: ({
        "fila": "FilaSimple.qml",
        "titulo": "FilaTitulo.qml",
        "espacio": "FilaEspacio.qml",
        "exportar": "FilaExportar.qml",
        "total": "FilaTotal.qml",
        "vacio": "FilaVacia.qml",
        "sesion": "FilaSesion.qml",
        "dia": "FilaDia.qml",
        "movimiento": "FilaMovimiento.qml",
        "sinCobro": "FilaSinCobro.qml",
        "porPagar": "FilaPorPagar.qml",
        "balance": "FilaBalance.qml",
        "libro": "FilaLibro.qml"
    })
    readonly property string archivo: archivos[tipo] || ""

    implicitHeight: cargador.height

    property string cargado
    function cargar() {
        if (cargado === archivo)
            return
        cargado = archivo
        if (archivo.length > 0)
            cargador.setSource(Qt.resolvedUrl(archivo), {contexto: raiz})
        else
            cargador.source = ""
    }
    onArchivoChanged: cargar()
    Component.onCompleted: cargar()

    Loader {
        id: cargador
        width: raiz.width
    }
}
