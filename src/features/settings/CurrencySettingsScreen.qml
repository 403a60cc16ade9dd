pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Moneda": the currency every amount is shown in. Choosing another asks first; stored amounts keep
// their number and take the new symbol and decimals.
PaginaBase {
    id: pantalla
    objectName: "currencySettingsScreen"
    title: "Moneda"

    CurrencySettingsState {
        id: estado
        objectName: "estado"
        settings: TenantSettingsProvider
    }

    DialogoDeConfirmacion {
        id: confirmacion
        objectName: "dialogoDeMoneda"
        property string codigo
        titulo: "Cambiar a " + codigo
        texto: "Los montos ya registrados no se convierten: se seguirán mostrando con el mismo número, ahora con el símbolo de la moneda nueva. Esto cambia la moneda con la que operas de aquí en adelante."
        textoCancelar: "Cancelar"
        textoConfirmar: "Cambiar"
        onConfirmado: estado.cambiarA(codigo)
    }

    Flickable {
        id: desplazable
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: Math.max(16, (desplazable.width - width) / 2)
            y: 16
            width: Math.min(desplazable.width - 32, 640)
            spacing: 0

            Pane {
                objectName: "tarjetaActual"
                Layout.fillWidth: true
                padding: 16
                Material.elevation: 1
                Material.background: AppTheme.surface
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 4
                    Label {
                        text: "Moneda actual"
                        font: AppTheme.labelLarge
                        color: AppTheme.text
                    }
                    Label {
                        objectName: "monedaActual"
                        Layout.fillWidth: true
                        text: estado.actual
                        font: AppTheme.titleMedium
                        color: AppTheme.text
                        wrapMode: Text.Wrap
                    }
                }
            }

            Label {
                objectName: "textoDeError"
                Layout.fillWidth: true
                Layout.topMargin: 12
                visible: estado.hayError
                text: estado.error
                color: AppTheme.error
                font: AppTheme.bodyMedium
                wrapMode: Text.Wrap
            }

            Label {
                Layout.topMargin: 16
                Layout.bottomMargin: 8
                text: "Cambiar a"
                font: AppTheme.titleMedium
                color: AppTheme.text
            }

            Repeater {
                objectName: "monedas"
                model: TenantSettingsProvider.supportedCurrencies
                // A radio choice, heard as one with the currency in use marked. The mark follows the
                // settings, not the press: a press only asks, so a "Cancelar" leaves the current
                // currency marked. The rows are no group of their own for the same reason.
                delegate: RadioDelegate {
                    id: fila
                    required property var modelData
                    readonly property string codigo: fila.modelData.code
                    objectName: "moneda" + codigo
                    Layout.fillWidth: true
                    text: codigo + "  " + fila.modelData.symbol
                    font: AppTheme.bodyLarge
                    autoExclusive: false
                    checked: codigo === TenantSettingsProvider.currencyCode
                    enabled: !estado.ocupado
                    Accessible.name: text
                    Accessible.checked: checked
                    onClicked: {
                        // The press toggled the mark; it goes back to the currency in use.
                        fila.checked = Qt.binding(() => fila.codigo === TenantSettingsProvider.currencyCode)
                        if (estado.pideConfirmacion(codigo)) {
                            confirmacion.codigo = codigo
                            confirmacion.open()
                        }
                    }
                }
            }

            ProgressBar {
                objectName: "progresoDeMoneda"
                Layout.fillWidth: true
                Layout.margins: 16
                visible: estado.ocupado
                indeterminate: true
                Material.accent: AppTheme.accent
            }
        }
    }
}
