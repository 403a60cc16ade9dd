import QtQuick
import QtQuick.Layouts
import Fogonaro

// "Exportar a Excel", at the right: downloads one of the reports as the server's spreadsheet. It stays
// enabled while a download runs, so a second press starts a second one.
RowLayout {
    id: fila

    // "ventas", "gastos", "balance", "caja" or "inventario".
    property string cual
    property ReportsScreenState estado
    // The tab it sits in: the outcome is said only while that tab is still shown.
    property Item pestana

    Item { Layout.fillWidth: true }
    BotonContorneado {
        objectName: "botonExportar"
        icono: "download"
        text: "Exportar a Excel"
        onClicked: fila.estado.exportar(fila.cual, fila.pestana)
    }
}
