pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// A closed drawer session: its branch, what was expected and counted, and the difference.
Rectangle {
    id: esta

    // The row it draws, handed in as it is made.
    property FilaDeReporte contexto
    readonly property var fila: contexto ? contexto.fila : ({})
    objectName: "sesion"
    implicitHeight: filaDeSesion.implicitHeight + 24 + 2 * AppTheme.tarjetaMargen
    color: "transparent"
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: AppTheme.tarjetaMargen
        anchors.bottomMargin: AppTheme.tarjetaMargen
        radius: AppTheme.radioTarjeta
        color: AppTheme.surface
        border.color: AppTheme.outline
        border.width: AppTheme.grosorDivisor
        RowLayout {
            id: filaDeSesion
            anchors.fill: parent
            anchors.margins: 12
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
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
                    text: esta.fila.subtitulo || ""
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                    elide: Text.ElideRight
                }
            }
            Label {
                objectName: "diferencia"
                text: esta.fila.monto || ""
                font: AppTheme.letra(16, Font.Bold, false)
                color: AppTheme.actual.colorDeTono(esta.fila.tono)
            }
        }
    }
}
