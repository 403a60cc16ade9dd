import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The sign-in page: what everyone sees while nobody is signed in. Signing up and resetting a
// password open as pages over it, by their files: the start-up does not load what it does not show.
Page {
    id: pantalla
    objectName: "loginScreen"

    // The session to sign in to: the application's, unless whoever builds the screen passes another.
    property AuthProvider auth: AuthProvider

    LoginState {
        id: estado
        auth: pantalla.auth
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

                    CampoDeTexto {
                        id: campoCorreo
                        objectName: "campoCorreo"
                        Layout.fillWidth: true
                        placeholderText: "Correo"
                        icono: "mail"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        onTextChanged: estado.correo = text
                        onAccepted: campoContrasena.forceActiveFocus()
                    }

                    CampoDeTexto {
                        id: campoContrasena
                        objectName: "campoContrasena"
                        Layout.fillWidth: true
                        placeholderText: "Contraseña"
                        icono: "lock"
                        echoMode: TextInput.Password
                        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                        onTextChanged: estado.contrasena = text
                        // The state ignores it while a sign-in runs.
                        onAccepted: estado.entrar()
                    }

                    BotonDeTexto {
                        objectName: "botonOlvide"
                        Layout.alignment: Qt.AlignRight
                        Layout.topMargin: -10
                        text: "Olvidé mi contraseña"
                        font: AppTheme.labelMedium
                        onClicked: Navegacion.abrir(pantalla, Qt.resolvedUrl("ForgotPasswordScreen.qml"), {})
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

                    BotonAcento {
                        id: botonEntrar
                        objectName: "botonEntrar"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 48
                        texto: "Entrar"
                        ocupado: estado.ocupado
                        onClicked: estado.entrar()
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

                    BotonContorneado {
                        objectName: "botonCrear"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 48
                        text: "Crear mi restaurante"
                        icono: "add_business"
                        onClicked: Navegacion.abrir(pantalla, Qt.resolvedUrl("RegisterTenantScreen.qml"), {auth: pantalla.auth})
                    }
                }
            }
        }
    }
}
