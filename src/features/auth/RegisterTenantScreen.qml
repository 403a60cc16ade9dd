import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// Signs up a new restaurant with its first administrator, who is signed in at once; the page then
// closes and the root screen behind it shows what comes next.
Page {
    id: pantalla
    objectName: "registerTenantScreen"
    title: "Registrar restaurante"

    property AuthProvider auth: AuthProvider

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

    RegisterTenantState {
        id: estado
        auth: pantalla.auth
        onRegistrado: pantalla.cerrar()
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

            TextField {
                objectName: "campoNombreRestaurante"
                Layout.fillWidth: true
                placeholderText: "Nombre del restaurante"
                font: AppTheme.bodyLarge
                onTextChanged: estado.nombreRestaurante = text
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TextField {
                    objectName: "campoNit"
                    Layout.fillWidth: true
                    placeholderText: "NIT o cédula del negocio"
                    font: AppTheme.bodyLarge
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
            TextField {
                objectName: "campoNombreAdministrador"
                Layout.fillWidth: true
                placeholderText: "Nombre del administrador"
                font: AppTheme.bodyLarge
                onTextChanged: estado.nombreAdministrador = text
            }
            TextField {
                objectName: "campoCorreoAdministrador"
                Layout.fillWidth: true
                placeholderText: "Correo del administrador"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                font: AppTheme.bodyLarge
                onTextChanged: estado.correoAdministrador = text
            }
            TextField {
                objectName: "campoContrasena"
                Layout.fillWidth: true
                placeholderText: "Contraseña"
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                font: AppTheme.bodyLarge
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

            Button {
                objectName: "botonCrearRestaurante"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                Layout.topMargin: 8
                enabled: !estado.ocupado
                text: estado.ocupado ? "" : "Crear restaurante"
                font: pantalla.letraDeBoton
                Material.background: AppTheme.accent
                Material.foreground: AppTheme.onPrimary
                onClicked: estado.crear()
                BusyIndicator {
                    objectName: "progresoCrear"
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: estado.ocupado
                    running: visible
                    Material.accent: AppTheme.accent
                }
            }
        }
    }
}
