pragma ComponentBehavior: Bound
import QtQuick
import Fogonaro

// The tab's export button.
ExportButton {
    id: esta

    // The row it draws, handed in as it is made.
    property FilaDeReporte contexto
    readonly property var fila: contexto ? contexto.fila : ({})
    cual: esta.fila.cual || ""
    estado: esta.contexto.estado
    pestana: esta.contexto.pestana
}
