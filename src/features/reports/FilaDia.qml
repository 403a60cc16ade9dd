pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// A day of stock movements: its label, the sum of what came in and of what went out.
ColumnLayout {
    id: esta

    // The row it draws, handed in as it is made.
    property FilaDeReporte contexto
    readonly property var fila: contexto ? contexto.fila : ({})
    objectName: "dia"
    spacing: 0
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.bottomMargin: 4
        spacing: 0
        Label {
            objectName: "etiqueta"
            Layout.fillWidth: true
            text: esta.fila.etiqueta || ""
            font: AppTheme.titleSmall
            color: AppTheme.text
            elide: Text.ElideRight
        }
        Label {
            objectName: "entradas"
            text: esta.fila.entradas || ""
            font: AppTheme.letra(14, Font.DemiBold, false)
            color: Estados.ok
        }
        Item { Layout.preferredWidth: 12 }
        Label {
            objectName: "salidas"
            text: esta.fila.salidas || ""
            font: AppTheme.letra(14, Font.DemiBold, false)
            color: Estados.alerta
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: AppTheme.divider
    }
}
