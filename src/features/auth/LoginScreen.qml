import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The sign-in page: what everyone sees while nobody is signed in. Signing up and resetting a
// password open as pages over it.
Page {
    id: pantalla
    objectName: "loginScreen"

    // The session to sign in to: the application's, unless whoever builds the screen passes another.
    property AuthProvider auth: AuthProvider

    // Button labels as written: the style would otherwise set them in capitals.
    readonly property font letraDeBoton: Qt.font({
        family: AppTheme.labelLarge.family,
        pixelSize: AppTheme.labelLarge.pixelSize,
        weight: AppTheme.labelLarge.weight,
        capitalization: Font.MixedCase
    })
    readonly property font letraDeBotonPequeno: Qt.font({
        family: AppTheme.labelMedium.family,
        pixelSize: AppTheme.labelMedium.pixelSize,
        weight: AppTheme.labelMedium.weight,
        capitalization: Font.MixedCase
    })

    // The stack of pages: this page's own, or the one that holds the screen this page is shown in.
    function navegador() {
        if (pantalla.StackView.view)
            return pantalla.StackView.view
        for (let p = pantalla.parent; p; p = p.parent) {
            if (typeof p.push === "function" && p.depth !== undefined)
                return p
        }
        return null
    }
    function abrir(componente, propiedades) {
        const vista = navegador()
        if (!vista)
            return null
        return typeof vista.abrir === "function" ? vista.abrir(componente, propiedades)
                                                 : vista.push(componente, propiedades)
    }

    LoginState {
        id: estado
        auth: pantalla.auth
    }

    Component {
        id: registro
        RegisterTenantScreen {}
    }
    Component {
        id: recuperar
        ForgotPasswordScreen {}
    }

    background: Rectangle {
        color: AppTheme.ink
        clip: true

        // Two large soft circles behind the card.
        Rectangle {
            width: 520
            height: width
            radius: width / 2
            x: parent.width - width * 0.62
            y: -width * 0.38
            color: AppTheme.accent
            opacity: 0.10
        }
        Rectangle {
            width: 440
            height: width
            radius: width / 2
            x: -width * 0.45
            y: parent.height - width * 0.55
            color: AppTheme.accent
            opacity: 0.07
        }
    }

    Flickable {
        id: desplazable
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, columna.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            width: Math.min(390, desplazable.width - 32)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(24, (desplazable.height - implicitHeight) / 2)
            spacing: 24

            LogoFogonaro {
                objectName: "logo"
                Layout.alignment: Qt.AlignHCenter
                ancho: 250
                sobreFondoOscuro: true
                conSlogan: true
            }

            Pane {
                id: tarjeta
                objectName: "tarjeta"
                Layout.fillWidth: true
                padding: 24
                background: Rectangle {
                    color: AppTheme.surface
                    radius: AppTheme.radioTarjeta
                }

                ColumnLayout {
                    width: tarjeta.availableWidth
                    spacing: 14

                    Label {
                        Layout.fillWidth: true
                        text: "Iniciar sesión"
                        font: AppTheme.headlineSmall
                        color: AppTheme.text
                    }
                    Label {
                        Layout.fillWidth: true
                        Layout.topMargin: -8
                        text: "Entra con la cuenta de tu restaurante."
                        wrapMode: Text.WordWrap
                        font: AppTheme.bodyMedium
                        color: AppTheme.text
                        opacity: 0.75
                    }

                    TextField {
                        id: campoCorreo
                        objectName: "campoCorreo"
                        Layout.fillWidth: true
                        placeholderText: "Correo"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        font: AppTheme.bodyLarge
                        leftPadding: 44
                        onTextChanged: estado.correo = text
                        onAccepted: campoContrasena.forceActiveFocus()
                        Icono {
                            nombre: "mail"
                            tamano: 20
                            color: AppTheme.icon
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }

                    TextField {
                        id: campoContrasena
                        objectName: "campoContrasena"
                        Layout.fillWidth: true
                        placeholderText: "Contraseña"
                        echoMode: TextInput.Password
                        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                        font: AppTheme.bodyLarge
                        leftPadding: 44
                        onTextChanged: estado.contrasena = text
                        // The state ignores it while a sign-in runs.
                        onAccepted: estado.entrar()
                        Icono {
                            nombre: "lock"
                            tamano: 20
                            color: AppTheme.icon
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }

                    Button {
                        objectName: "botonOlvide"
                        Layout.alignment: Qt.AlignRight
                        Layout.topMargin: -10
                        flat: true
                        text: "Olvidé mi contraseña"
                        font: pantalla.letraDeBotonPequeno
                        Material.foreground: AppTheme.accent
                        onClicked: pantalla.abrir(recuperar, {})
                    }

                    Rectangle {
                        objectName: "cajaDeError"
                        visible: estado.hayError
                        Layout.fillWidth: true
                        implicitHeight: filaDeError.implicitHeight + 20
                        radius: AppTheme.radioBoton
                        color: Qt.rgba(AppTheme.error.r, AppTheme.error.g, AppTheme.error.b, 0.10)
                        clip: true

                        Rectangle {
                            width: 4
                            height: parent.height
                            color: AppTheme.error
                        }
                        RowLayout {
                            id: filaDeError
                            anchors.fill: parent
                            anchors.leftMargin: 14
                            anchors.rightMargin: 10
                            spacing: 8
                            Icono {
                                nombre: "error"
                                tamano: 20
                                color: AppTheme.error
                            }
                            Label {
                                objectName: "textoDeError"
                                Layout.fillWidth: true
                                text: estado.error
                                wrapMode: Text.WordWrap
                                font: AppTheme.bodyMedium
                                color: AppTheme.error
                            }
                        }
                    }

                    Button {
                        id: botonEntrar
                        objectName: "botonEntrar"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 48
                        enabled: !estado.ocupado
                        text: estado.ocupado ? "" : "Entrar"
                        font: pantalla.letraDeBoton
                        Material.background: AppTheme.accent
                        Material.foreground: AppTheme.onPrimary
                        onClicked: estado.entrar()
                        BusyIndicator {
                            objectName: "progresoEntrar"
                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            visible: estado.ocupado
                            running: visible
                            Material.accent: AppTheme.accent
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: AppTheme.grosorDivisor
                            color: AppTheme.divider
                        }
                        Label {
                            text: "¿Primera vez?"
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.7
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: AppTheme.grosorDivisor
                            color: AppTheme.divider
                        }
                    }

                    Button {
                        objectName: "botonCrear"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 48
                        flat: true
                        text: "Crear mi restaurante"
                        font: pantalla.letraDeBoton
                        onClicked: pantalla.abrir(registro, {auth: pantalla.auth})
                        background: Rectangle {
                            radius: AppTheme.radioBoton
                            color: "transparent"
                            border.width: 1
                            border.color: AppTheme.outline
                        }
                        contentItem: RowLayout {
                            spacing: 8
                            Item {
                                Layout.fillWidth: true
                            }
                            Icono {
                                nombre: "add_business"
                                tamano: 20
                                color: AppTheme.text
                            }
                            Label {
                                text: "Crear mi restaurante"
                                font: pantalla.letraDeBoton
                                color: AppTheme.text
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }
        }
    }
}
