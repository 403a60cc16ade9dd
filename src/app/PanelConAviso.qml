import QtQuick
import Fogonaro

// The home panel of the chosen branch under the new-version notice. Made once per sign-in: the
// notice keeps the panel under it as it is.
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
