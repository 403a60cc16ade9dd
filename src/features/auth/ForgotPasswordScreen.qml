import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// Resets a forgotten password in two steps: a code sent by e-mail, then the code with the new
// password. Nobody is signed in by it; on success the page closes with a notice.
PaginaBase {
    id: pantalla
    objectName: "forgotPasswordScreen"
    title: "Recuperar contraseña"

    ForgotPasswordState {
        id: estado
        api: ApiClient
        onClaveCambiada: mensaje => {
            pantalla.cerrar()
            SnackBar.mostrar(mensaje)
        }
    }

    Flickable {
        id: desplazable
        anchors.fill: parent
        contentWidth: width
        contentHeight: columna.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            width: Math.min(420, desplazable.width - 32)
            anchors.horizontalCenter: parent.horizontalCenter
            y: 24
            spacing: 12

            Label {
                objectName: "titulo"
                Layout.fillWidth: true
                text: estado.titulo
                wrapMode: Text.WordWrap
                font: AppTheme.titleLarge
                color: AppTheme.text
            }

            CampoDeTexto {
                objectName: "campoCorreo"
                Layout.fillWidth: true
                placeholderText: "Correo"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                enabled: !estado.codigoEnviado
                onTextChanged: estado.correo = text
                background: Rectangle {
                    implicitHeight: 48
                    radius: AppTheme.radioCampo
                    color: "transparent"
                    border.width: parent.activeFocus ? AppTheme.bordeEnfocado : 1
                    border.color: parent.activeFocus ? AppTheme.accent : AppTheme.outline
                    opacity: parent.enabled ? 1 : 0.5
                }
                leftPadding: 12
                rightPadding: 12
            }

            ColumnLayout {
                visible: estado.codigoEnviado
                Layout.fillWidth: true
                spacing: 2
                CampoDeTexto {
                    objectName: "campoCodigo"
                    Layout.fillWidth: true
                    placeholderText: "Código del correo"
                    onTextChanged: estado.codigo = text
                }
                Label {
                    Layout.leftMargin: 4
                    text: "Vence en una hora y sirve una sola vez"
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                }
            }
            ColumnLayout {
                visible: estado.codigoEnviado
                Layout.fillWidth: true
                spacing: 2
                CampoDeTexto {
                    objectName: "campoClaveNueva"
                    Layout.fillWidth: true
                    placeholderText: "Contraseña nueva"
                    echoMode: TextInput.Password
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    onTextChanged: estado.nuevaClave = text
                }
                Label {
                    Layout.leftMargin: 4
                    text: "Al menos 8 caracteres"
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                }
            }

            Label {
                objectName: "textoInfo"
                Layout.fillWidth: true
                visible: estado.mostrarInfo
                text: estado.info
                wrapMode: Text.WordWrap
                font: AppTheme.bodySmall
                color: AppTheme.text
            }
            Label {
                objectName: "textoDeError"
                Layout.fillWidth: true
                visible: estado.hayError
                text: estado.error
                wrapMode: Text.WordWrap
                font: AppTheme.bodyMedium
                color: AppTheme.error
            }

            BotonAcento {
                objectName: "botonPrincipal"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                Layout.topMargin: 8
                texto: estado.textoDelBoton
                ocupado: estado.ocupado
                onClicked: estado.accionPrincipal()
            }

            BotonDeTexto {
                objectName: "botonOtroCodigo"
                Layout.alignment: Qt.AlignHCenter
                visible: estado.codigoEnviado
                enabled: !estado.ocupado
                text: "No me llegó, enviar otro"
                onClicked: estado.pedirCodigo()
            }
        }
    }
}
