pragma ComponentBehavior: Bound
import QtQuick
import Fogonaro

// The expense ledger, as tall as the list around it.
ExpenseLedgerTable {
    id: esta

    // The row it draws, handed in as it is made.
    property FilaDeReporte contexto
    readonly property var fila: contexto ? contexto.fila : ({})
    implicitHeight: Math.max(280, esta.contexto.altoDeVista - 24)
    modelo: esta.contexto.estado ? esta.contexto.estado.libroDeGastos : null
}
