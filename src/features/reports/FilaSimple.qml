pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// A plain row: title, an optional subtitle, the amount at the end.
RowLayout {
    id: esta

    // The row it draws, handed in as it is made.
    property FilaDeReporte contexto
    readonly property var fila: contexto ? contexto.fila : ({})
    objectName: "fila"
    spacing: 12
    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 6
        Layout.bottomMargin: 6
        spacing: 0
        Label {
            objectName: "titulo"
            Layout.fillWidth: true
            text: esta.fila.titulo || ""
            font: AppTheme.bodyLarge
            color: AppTheme.text
            elide: Text.ElideRight
        }
        Label {
            objectName: "subtitulo"
            Layout.fillWidth: true
            visible: text.length > 0
            text: esta.fila.subtitulo || ""
            font: AppTheme.bodySmall
            color: AppTheme.text
            opacity: 0.7
            elide: Text.ElideRight
        }
    }
    Label {
        objectName: "monto"
        text: esta.fila.monto || ""
        font: AppTheme.bodyLarge
        color: AppTheme.text
    }
}
