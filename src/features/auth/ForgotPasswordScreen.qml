import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// Resets a forgotten password in two steps: a code sent by e-mail, then the code with the new
// password. Nobody is signed in by it; on success the page closes with a notice.
Page {
    id: pantalla
    objectName: "forgotPasswordScreen"
    title: "Recuperar contraseña"

    // Button labels as written: the style would otherwise set them in capitals.
    readonly property font letraDeBoton: Qt.font({
        family: AppTheme.labelLarge.family,
        pixelSize: AppTheme.labelLarge.pixelSize,
        weight: AppTheme.labelLarge.weight,
        capitalization: Font.MixedCase
    })

    function cerrar() {
        const vista = pantalla.StackView.view
        if (!vista)
            return
        // The application's navigator reports the closing to whoever opened the page.
        const navegador = vista as Navegador
        if (navegador)
            navegador.cerrar(undefined)
        else
            vista.pop()
    }

    ForgotPasswordState {
        id: estado
        api: ApiClient
        onClaveCambiada: mensaje => {
            pantalla.cerrar()
            SnackBar.mostrar(mensaje, estado.duracionDelAviso / 1000)
        }
    }

    background: Rectangle {
        color: AppTheme.background
    }

    header: ToolBar {
        Material.background: AppTheme.appBarBackground
        Material.foreground: AppTheme.appBarForeground
        RowLayout {
            anchors.fill: parent
            spacing: 4
            ToolButton {
                objectName: "botonVolver"
                onClicked: pantalla.cerrar()
                contentItem: Icono {
                    nombre: "arrow_back"
                    color: AppTheme.appBarForeground
                }
            }
            Label {
                Layout.fillWidth: true
                text: pantalla.title
                font: AppTheme.appBarTitle
                color: AppTheme.appBarForeground
                elide: Text.ElideRight
            }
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

            TextField {
                objectName: "campoCorreo"
                Layout.fillWidth: true
                placeholderText: "Correo"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                font: AppTheme.bodyLarge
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
                TextField {
                    objectName: "campoCodigo"
                    Layout.fillWidth: true
                    placeholderText: "Código del correo"
                    font: AppTheme.bodyLarge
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
                TextField {
                    objectName: "campoClaveNueva"
                    Layout.fillWidth: true
                    placeholderText: "Contraseña nueva"
                    echoMode: TextInput.Password
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    font: AppTheme.bodyLarge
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

            Button {
                objectName: "botonPrincipal"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                Layout.topMargin: 8
                enabled: !estado.ocupado
                text: estado.ocupado ? "" : estado.textoDelBoton
                font: pantalla.letraDeBoton
                Material.background: AppTheme.accent
                Material.foreground: AppTheme.onPrimary
                onClicked: estado.accionPrincipal()
                BusyIndicator {
                    objectName: "progreso"
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: estado.ocupado
                    running: visible
                    Material.accent: AppTheme.accent
                }
            }

            Button {
                objectName: "botonOtroCodigo"
                Layout.alignment: Qt.AlignHCenter
                visible: estado.codigoEnviado
                enabled: !estado.ocupado
                flat: true
                text: "No me llegó, enviar otro"
                font: pantalla.letraDeBoton
                Material.foreground: AppTheme.accent
                onClicked: estado.pedirCodigo()
            }
        }
    }
}
