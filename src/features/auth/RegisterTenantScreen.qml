import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// Signs up a new restaurant with its first administrator, who is signed in at once; the page then
// closes and the root screen behind it shows what comes next.
PaginaBase {
    id: pantalla
    objectName: "registerTenantScreen"
    title: "Registrar restaurante"

    property AuthProvider auth: AuthProvider

    RegisterTenantState {
        id: estado
        auth: pantalla.auth
        onRegistrado: pantalla.cerrar()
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
            width: Math.min(400, desplazable.width - 32)
            anchors.horizontalCenter: parent.horizontalCenter
            y: 24
            spacing: 12

            LogoFogonaro {
                objectName: "logo"
                Layout.alignment: Qt.AlignHCenter
                ancho: 190
                // The light-background wordmark is unreadable on the dark theme's page.
                sobreFondoOscuro: AppTheme.oscuro
                conSlogan: false
            }

            Label {
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: "Cuéntanos de tu restaurante"
                wrapMode: Text.WordWrap
                font: AppTheme.headlineSmall
                color: AppTheme.text
            }
            Label {
                Layout.fillWidth: true
                text: "Crea la cuenta de administrador para empezar."
                wrapMode: Text.WordWrap
                font: AppTheme.bodyMedium
                color: AppTheme.text
                opacity: 0.75
            }

            CampoDeTexto {
                objectName: "campoNombreRestaurante"
                Layout.fillWidth: true
                placeholderText: "Nombre del restaurante"
                onTextChanged: estado.nombreRestaurante = text
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                CampoDeTexto {
                    objectName: "campoNit"
                    Layout.fillWidth: true
                    placeholderText: "NIT o cédula del negocio"
                    onTextChanged: estado.nit = text
                }
                Label {
                    Layout.leftMargin: 4
                    text: "Si no tienes NIT, usa tu cédula"
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                }
            }
            CampoDeTexto {
                objectName: "campoNombreAdministrador"
                Layout.fillWidth: true
                placeholderText: "Nombre del administrador"
                onTextChanged: estado.nombreAdministrador = text
            }
            CampoDeTexto {
                objectName: "campoCorreoAdministrador"
                Layout.fillWidth: true
                placeholderText: "Correo del administrador"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                onTextChanged: estado.correoAdministrador = text
            }
            CampoDeTexto {
                objectName: "campoContrasena"
                Layout.fillWidth: true
                placeholderText: "Contraseña"
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                onTextChanged: estado.contrasena = text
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
                objectName: "botonCrearRestaurante"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                Layout.topMargin: 8
                texto: "Crear restaurante"
                ocupado: estado.ocupado
                onClicked: estado.crear()
            }
        }
    }
}
