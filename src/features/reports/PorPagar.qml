pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// What is owed to suppliers today, as the balance tab shows it: the total (or "Nada"), the accounts
// and what is overdue, the reminder that it is already counted in the expenses, the first suppliers,
// and the way to the payables page. `resumen` holds the texts the state made.
AccentCard {
    id: tarjeta
    objectName: "porPagar"

    property var resumen: ({})
    property color tono: Estados.ok
    readonly property var proveedores: resumen.proveedores || []

    color: tono
    espacio: 16

    ColumnLayout {
        spacing: 0
        Label {
            Layout.fillWidth: true
            text: "Lo que se debe a proveedores, hoy"
            font: AppTheme.titleSmall
            color: AppTheme.text
        }
        Label {
            objectName: "total"
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: tarjeta.resumen.total || ""
            font: AppTheme.headlineSmall
            color: AppTheme.text
        }
        Label {
            objectName: "cuentas"
            Layout.fillWidth: true
            visible: text.length > 0
            text: tarjeta.resumen.cuentas || ""
            font: AppTheme.bodySmall
            color: tarjeta.resumen.cuentasEnAlerta ? Estados.alerta : AppTheme.text
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: "Ya está en los gastos: no cambia la utilidad, pero esa plata todavía tiene que salir."
            font: AppTheme.bodySmall
            color: AppTheme.text
            wrapMode: Text.Wrap
        }
        Repeater {
            model: tarjeta.proveedores
            delegate: RowLayout {
                id: proveedor
                required property var modelData
                objectName: "proveedor"
                Layout.fillWidth: true
                Layout.topMargin: 6
                spacing: 0
                Label {
                    objectName: "nombre"
                    Layout.fillWidth: true
                    text: proveedor.modelData.nombre
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "vencido"
                    visible: text.length > 0
                    Layout.rightMargin: 8
                    text: proveedor.modelData.vencido
                    font: AppTheme.bodySmall
                    color: Estados.alerta
                }
                Label {
                    objectName: "saldo"
                    text: proveedor.modelData.saldo
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            BotonDeTexto {
                objectName: "verCuentasPorPagar"
                text: "Ver cuentas por pagar"
                // Coming back shows the reports as they were: nothing is reloaded.
                onClicked: Navegacion.abrir(tarjeta, Qt.resolvedUrl("../expenses/CuentasPorPagarScreen.qml"), {}, null)
            }
        }
    }
}
