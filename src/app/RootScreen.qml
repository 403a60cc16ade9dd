import QtQuick
import QtQuick.Controls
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
        // Each page is read from its file when its route comes: the start-up loads no more than the
        // page it shows.
        source: {
            switch (RootState.ruta) {
            case RootState.Consola:
                return "../features/platform/PlatformScreen.qml"
            case RootState.Cargando:
                return "CargandoSucursales.qml"
            case RootState.FalloDeCarga:
                return "FalloDeCargaDeSucursales.qml"
            case RootState.PrimeraSucursal:
                return "../features/branch/CreateFirstBranchScreen.qml"
            case RootState.ElegirSucursal:
                return "../features/branch/BranchPickerScreen.qml"
            case RootState.Panel:
                return "PanelConAviso.qml"
            default:
                return "../features/auth/LoginScreen.qml"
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
}
