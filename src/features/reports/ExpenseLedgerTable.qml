pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fogonaro

// The expense ledger: fifteen columns that move sideways with their headings under an always-visible
// bar, and rows (the bold totals row last) that scroll inside the table, which lays out only those in
// view.
DesplazamientoHorizontal {
    id: raiz
    objectName: "libroDeGastos"

    // The table's model: rows, fifteen columns, and the roles texto, numerica and negrita.
    property var modelo: null
    readonly property var anchos: [96, 110, 96, 150, 150, 100, 120, 240, 110, 110, 110, 150, 96, 150, 110]
    readonly property real anchoTotal: anchos.reduce((a, b) => a + b, 0)
    readonly property real altoDeFila: 36

    Column {
        width: raiz.anchoTotal
        height: raiz.altoUtil

        Row {
            id: encabezados
            objectName: "encabezados"
            Repeater {
                model: raiz.anchos.length
                delegate: Label {
                    required property int index
                    width: raiz.anchos[index]
                    height: raiz.altoDeFila
                    leftPadding: 8
                    rightPadding: 8
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: raiz.modelo && raiz.modelo.numerica(index) ? Text.AlignRight : Text.AlignLeft
                    text: raiz.modelo ? raiz.modelo.encabezado(index) : ""
                    font: AppTheme.labelLarge
                    color: AppTheme.text
                    elide: Text.ElideRight
                }
            }
        }
        Rectangle {
            width: raiz.anchoTotal
            height: 1
            color: AppTheme.divider
        }
        TableView {
            id: tabla
            objectName: "tabla"
            width: raiz.anchoTotal
            height: Math.max(0, parent.height - encabezados.height - 1)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: raiz.modelo
            columnWidthProvider: columna => raiz.anchos[columna]
            rowHeightProvider: () => raiz.altoDeFila
            ScrollBar.vertical: ScrollBar {}
            delegate: Rectangle {
                id: celda
                required property string texto
                required property bool numerica
                required property bool negrita
                required property int row
                required property int column
                color: celda.negrita ? AppTheme.chipBackground : celda.row % 2 ? AppTheme.background : AppTheme.surface
                implicitHeight: raiz.altoDeFila
                Label {
                    objectName: "celda:" + celda.row + ":" + celda.column
                    anchors.fill: parent
                    leftPadding: 8
                    rightPadding: 8
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: celda.numerica ? Text.AlignRight : Text.AlignLeft
                    text: celda.texto
                    font: celda.negrita ? AppTheme.letra(14, Font.Bold, false) : AppTheme.bodyMedium
                    color: AppTheme.text
                    elide: Text.ElideRight
                }
            }
        }
    }
}
