pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// One stock movement: a bar in its colour, what and when, the signed quantity and its value.
RowLayout {
    id: esta

    // The row it draws, handed in as it is made.
    property FilaDeReporte contexto
    readonly property var fila: contexto ? contexto.fila : ({})
    objectName: "movimiento"
    spacing: 12
    Rectangle {
        objectName: "barraDeMovimiento"
        Layout.preferredWidth: 4
        Layout.preferredHeight: 34
        radius: 2
        color: AppTheme.actual.colorDeTono(esta.fila.tono)
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        spacing: 0
        Label {
            objectName: "titulo"
            Layout.fillWidth: true
            text: esta.fila.titulo || ""
            font: AppTheme.bodyMedium
            color: AppTheme.text
            elide: Text.ElideRight
        }
        Label {
            objectName: "subtitulo"
            Layout.fillWidth: true
            text: esta.fila.subtitulo || ""
            font: AppTheme.bodySmall
            color: AppTheme.text
            opacity: 0.7
            elide: Text.ElideRight
        }
    }
    ColumnLayout {
        spacing: 0
        Label {
            objectName: "cantidad"
            Layout.alignment: Qt.AlignRight
            text: esta.fila.cantidad || ""
            font: AppTheme.letra(14, Font.DemiBold, false)
            color: AppTheme.actual.colorDeTono(esta.fila.tono)
        }
        Label {
            objectName: "valor"
            Layout.alignment: Qt.AlignRight
            text: esta.fila.valor || ""
            font: AppTheme.bodySmall
            color: AppTheme.text
        }
    }
}
