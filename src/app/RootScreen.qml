import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// Decides what a person sees after start-up: the sign-in while nobody is signed in, then the
// restaurant (the branch and the home panel join here as they are built).
Page {
    id: root
    objectName: "rootScreen"
    background: Rectangle { color: AppTheme.background }

    Loader {
        anchors.fill: parent
        sourceComponent: AuthProvider.signedIn ? sesionIniciada : ingreso
    }

    // Why the person was signed out (the session expired while changes were being sent).
    Connections {
        target: AuthProvider
        function onAvisoDeSesion(aviso) {
            SnackBar.mostrar(aviso, 10)
        }
    }

    Component {
        id: ingreso
        LoginScreen {}
    }

    Component {
        id: sesionIniciada
        Item {
            objectName: "sesionIniciada"

            // Queued changes stay in sight until the home panel, which carries the badge, is built.
            SyncStatusBadge {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 12
            }
            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                spacing: 16

                LogoFogonaro {
                    Layout.alignment: Qt.AlignHCenter
                    ancho: 190
                    sobreFondoOscuro: AppTheme.oscuro
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Sesión iniciada como " + AuthProvider.email
                    font: AppTheme.titleMedium
                    color: AppTheme.text
                }
                Label {
                    objectName: "siguientePaso"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: AuthProvider.businessName.length > 0
                          ? AuthProvider.businessName + ": la elección de sucursal y el panel llegan en la próxima versión."
                          : "La elección de sucursal y el panel llegan en la próxima versión."
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    opacity: 0.75
                }
                Button {
                    objectName: "cerrarSesion"
                    Layout.alignment: Qt.AlignHCenter
                    text: "Cerrar sesión"
                    Accessible.name: text
                    font: AppTheme.labelLarge
                    onClicked: AuthProvider.logoutDesdeQml()
                }
            }
        }
    }
}
