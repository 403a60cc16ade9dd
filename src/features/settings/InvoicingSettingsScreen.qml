import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Facturación DIAN (Factus)": the provider's credentials, the DIAN numbering range and the switches.
// The secret is typed here and kept only in its field, drawn as dots, with nothing that reveals it;
// once the server has taken it the field is emptied, and an empty field keeps the stored one.
PaginaBase {
    id: pantalla
    objectName: "invoicingSettingsScreen"
    title: "Facturación DIAN (Factus)"

    carga: estado.carga
    avisosDe: estado
    cargarAlAbrir: false

    InvoicingSettingsState {
        id: estado
        objectName: "estado"
        facturas: InvoiceProvider
        onSecretoGuardado: secreto.texto = ""
        // The load does not wait for the first frame.
        Component.onCompleted: cargar()
    }
    // A closed page leaves nothing typed behind in memory it still holds.
    Component.onDestruction: secreto.texto = ""

    Flickable {
        id: desplazable
        objectName: "formulario"
        anchors.fill: parent
        visible: pantalla.conContenido && estado.carga.cargado
        contentHeight: columna.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: Math.max(16, (desplazable.width - width) / 2)
            y: 16
            width: Math.min(desplazable.width - 32, 640)
            spacing: 12

            Pane {
                objectName: "tarjetaDeCredenciales"
                Layout.fillWidth: true
                Layout.bottomMargin: 4
                padding: 12
                Material.elevation: 1
                Material.background: AppTheme.surface
                Label {
                    objectName: "textoDeLaTarjeta"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    text: estado.textoDeLaTarjeta
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    wrapMode: Text.Wrap
                }
            }

            CampoConNota {
                objectName: "campoClientId"
                etiqueta: "Client ID de Factus"
                inputMethodHints: Qt.ImhNoAutoUppercase
                texto: estado.clientId
                onEditado: valor => estado.clientId = valor
            }
            CampoConNota {
                id: secreto
                objectName: "campoSecreto"
                etiqueta: "Client Secret de Factus"
                pista: estado.pistaDelSecreto
                // Hidden, and kept away from prediction, capitalisation and smart punctuation.
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                                  | Qt.ImhHiddenText
                campo.echoMode: TextInput.Password
                campo.passwordCharacter: "•"
                campo.passwordMaskDelay: 0
            }
            CampoConNota {
                objectName: "campoRango"
                etiqueta: "ID de rango de numeración DIAN"
                texto: estado.rango
                onEditado: valor => estado.rango = valor
            }
            FilaConInterruptor {
                objectName: "interruptorSandbox"
                titulo: "Modo sandbox (pruebas)"
                subtitulo: "Desactivar solo cuando el rango de numeración esté habilitado en producción"
                checked: estado.sandbox
                onToggled: estado.sandbox = checked
            }
            FilaConInterruptor {
                objectName: "interruptorActiva"
                titulo: "Facturación DIAN activa"
                subtitulo: "Mientras esté apagado, solo se podrá emitir recibo simple"
                checked: estado.activa
                onToggled: estado.activa = checked
            }
            BotonAcento {
                objectName: "botonGuardar"
                Layout.fillWidth: true
                Layout.topMargin: 4
                texto: "Guardar"
                ocupado: estado.ocupado
                enabled: estado.carga.cargado && !estado.ocupado
                onClicked: estado.guardar(secreto.texto)
            }
        }
    }
}
