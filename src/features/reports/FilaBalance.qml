pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// The balance: sales, expenses as a negative amount, and the net profit.
AccentCard {
    id: esta

    // The row it draws, handed in as it is made.
    property FilaDeReporte contexto
    readonly property var fila: contexto ? contexto.fila : ({})
    objectName: "tarjetaDeBalance"
    color: AppTheme.actual.colorDeTono(esta.fila.tono)
    espacio: 16
    ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            Label { Layout.fillWidth: true; text: "Ventas"; font: AppTheme.bodyLarge; color: AppTheme.text }
            Label { objectName: "ventas"; text: esta.fila.ventas || ""; font: AppTheme.bodyLarge; color: AppTheme.text }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            Label { Layout.fillWidth: true; text: "Gastos"; font: AppTheme.bodyLarge; color: AppTheme.text }
            Label { objectName: "gastos"; text: esta.fila.gastos || ""; font: AppTheme.bodyLarge; color: AppTheme.text }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppTheme.divider
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            Label { Layout.fillWidth: true; text: "Utilidad neta"; font: AppTheme.titleLarge; color: AppTheme.text }
            Label { objectName: "utilidad"; text: esta.fila.utilidad || ""; font: AppTheme.titleLarge; color: AppTheme.text }
        }
    }
}
