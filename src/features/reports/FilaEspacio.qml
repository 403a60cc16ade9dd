pragma ComponentBehavior: Bound
import QtQuick
import Fogonaro

// Blank space between a tab's parts.
Item {
    id: esta

    // The row it draws, handed in as it is made.
    property FilaDeReporte contexto
    readonly property var fila: contexto ? contexto.fila : ({})
    implicitHeight: esta.fila.alto || 0
}
