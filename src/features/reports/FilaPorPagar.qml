pragma ComponentBehavior: Bound
import QtQuick
import Fogonaro

// The payables card of the balance tab.
PorPagar {
    id: esta

    // The row it draws, handed in as it is made.
    property FilaDeReporte contexto
    readonly property var fila: contexto ? contexto.fila : ({})
    resumen: esta.fila.porPagar || ({})
    tono: AppTheme.actual.colorDeTono(esta.fila.porPagar ? esta.fila.porPagar.tono : "")
}
