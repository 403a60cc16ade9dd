pragma Singleton
import QtQml

// Where any screen shows a short notice: `SnackBar.mostrar("Guardado", 4)`. The window's SnackBarHost
// registers itself here; without one the notice goes to the console only.
QtObject {
    property var host: null

    function mostrar(texto, segundos, textoDeAccion, alAccionar) {
        if (host) {
            host.mostrar(texto, segundos, textoDeAccion, alAccionar)
        } else {
            console.warn("Aviso sin anfitrión:", texto)
        }
    }
    function cerrar() {
        if (host)
            host.cerrar()
    }
}
