import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// What a person sees after start-up: one page for each route RootState decides (the sign-in, the
// platform console, the wait for the branches, their failure, the first branch, the picker, the
// panel). A page is rebuilt only when the route changes.
Page {
    id: root
    objectName: "rootScreen"
    background: Rectangle { color: AppTheme.background }

    Loader {
        objectName: "paginaDeLaRuta"
        anchors.fill: parent
        sourceComponent: {
            switch (RootState.ruta) {
            case RootState.Consola:
                return consola
            case RootState.Cargando:
                return cargando
            case RootState.FalloDeCarga:
                return falloDeCarga
            case RootState.PrimeraSucursal:
                return primeraSucursal
            case RootState.ElegirSucursal:
                return elegirSucursal
            case RootState.Panel:
                return panel
            default:
                return ingreso
            }
        }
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

    // The platform operator's place; the console itself comes with the administration screens.
    Component {
        id: consola
        PaginaBase {
            objectName: "consolaDePlataforma"
            conVolver: false
            title: "Consola de la plataforma"

            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(420, parent.width - 32)
                spacing: 12

                Label {
                    objectName: "noDisponible"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: Secciones.textoNoDisponible
                    font: AppTheme.bodyLarge
                    color: AppTheme.text
                }
                BotonCerrarSesion {
                    objectName: "botonCerrarSesion"
                    Layout.alignment: Qt.AlignHCenter
                }
            }
        }
    }

    Component {
        id: cargando
        PaginaBase {
            objectName: "cargandoSucursales"
            conVolver: false
            title: "Fogonaro"

            BusyIndicator {
                objectName: "indicadorDeCarga"
                anchors.centerIn: parent
                running: true
                Material.accent: AppTheme.accent
            }
        }
    }

    // No list in hand: never the first-branch form, where a time-out would lead to a second branch.
    Component {
        id: falloDeCarga
        PaginaBase {
            objectName: "falloDeCargaDeSucursales"
            conVolver: false
            title: "Fogonaro"

            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(420, parent.width - 32)
                spacing: 12

                Icono {
                    Layout.alignment: Qt.AlignHCenter
                    nombre: "cloud_off"
                    tamano: 48
                    color: AppTheme.icon
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "No se pudieron cargar las sucursales."
                    font: AppTheme.titleMedium
                    color: AppTheme.text
                }
                Label {
                    objectName: "mensajeDelFallo"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: BranchProvider.loadError
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    opacity: 0.75
                }
                BotonAcento {
                    objectName: "botonReintentar"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    Layout.preferredWidth: 200
                    Layout.preferredHeight: 48
                    texto: "Reintentar"
                    onClicked: RootState.reintentar()
                }
                BotonCerrarSesion {
                    objectName: "botonCerrarSesion"
                    Layout.alignment: Qt.AlignHCenter
                }
            }
        }
    }

    Component {
        id: primeraSucursal
        CreateFirstBranchScreen {}
    }

    Component {
        id: elegirSucursal
        BranchPickerScreen {}
    }

    // Made once per sign-in: the notice keeps the panel under it as it is.
    Component {
        id: panel
        ConAvisoDeVersion {
            PanelScreen {
                ocultas: TenantSettingsProvider.seccionesOcultas
                onAyudaPedida: {
                    const fallo = Ayuda.abrir()
                    if (fallo.length > 0)
                        SnackBar.mostrar(fallo, Ayuda.duracionDelAviso / 1000)
                }
            }
        }
    }
}
