pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// The orders that left the kitchen without income: courtesies and unpaid ones.
Rectangle {
    id: esta
    objectName: "sinCobro"

    // The row it draws, handed in as it is made.
    property FilaDeReporte contexto
    readonly property var fila: contexto ? contexto.fila : ({})
    readonly property var cortesia: esta.fila.sinCobro ? esta.fila.sinCobro.cortesia : null
    readonly property var noPagado: esta.fila.sinCobro ? esta.fila.sinCobro.noPagado : null
    implicitHeight: columnaSinCobro.implicitHeight + 24
    radius: AppTheme.radioTarjeta
    color: AppTheme.surface
    border.color: AppTheme.outline
    border.width: AppTheme.grosorDivisor
    ColumnLayout {
        id: columnaSinCobro
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 2
        Label {
            Layout.fillWidth: true
            text: "Salió de la cocina sin cobrarse"
            font: AppTheme.titleSmall
            color: AppTheme.text
        }
        Label {
            Layout.fillWidth: true
            text: "No está en las ventas: no entró plata."
            font: AppTheme.bodySmall
            color: AppTheme.text
            wrapMode: Text.Wrap
        }
        RowLayout {
            objectName: "cortesias"
            visible: !!esta.cortesia && esta.cortesia.hay
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12
            Icono { nombre: "card_giftcard"; tamano: 20; color: AppTheme.icon }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label { Layout.fillWidth: true; text: "Cortesías"; font: AppTheme.bodyLarge; color: AppTheme.text }
                Label {
                    objectName: "subtitulo"
                    text: esta.cortesia ? esta.cortesia.subtitulo : ""
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                }
            }
            Label {
                objectName: "monto"
                text: esta.cortesia ? esta.cortesia.monto : ""
                font: AppTheme.bodyLarge
                color: AppTheme.text
            }
        }
        RowLayout {
            objectName: "noPagaron"
            visible: !!esta.noPagado && esta.noPagado.hay
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12
            Icono { nombre: "money_off"; tamano: 20; color: Estados.alerta }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label { Layout.fillWidth: true; text: "No pagaron"; font: AppTheme.bodyLarge; color: AppTheme.text }
                Label {
                    objectName: "subtitulo"
                    text: esta.noPagado ? esta.noPagado.subtitulo : ""
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                }
            }
            Label {
                objectName: "monto"
                text: esta.noPagado ? esta.noPagado.monto : ""
                font: AppTheme.bodyLarge
                color: Estados.alerta
            }
        }
    }
}
