pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// The period's total on a card with a coloured bar, and what it is.
AccentCard {
    id: esta

    // The row it draws, handed in as it is made.
    property FilaDeReporte contexto
    readonly property var fila: contexto ? contexto.fila : ({})
    objectName: "tarjetaDeTotal"
    color: AppTheme.actual.colorDeTono(esta.fila.tono)
    espacio: 16
    ColumnLayout {
        spacing: 2
        Label {
            objectName: "monto"
            Layout.fillWidth: true
            text: esta.fila.monto || ""
            font: AppTheme.headlineSmall
            color: AppTheme.text
            elide: Text.ElideRight
        }
        Label {
            objectName: "detalle"
            Layout.fillWidth: true
            text: esta.fila.detalle || ""
            font: AppTheme.bodyMedium
            color: AppTheme.text
            wrapMode: Text.Wrap
        }
    }
}
