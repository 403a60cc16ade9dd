import QtQuick
import Fogonaro

// The top bar's "Actualizar": reads the screen's data from the server again (what it runs is the
// screen's, in onClicked).
BotonDeIcono {
    objectName: "botonActualizar"
    icono: "refresh"
    ayuda: "Actualizar"
    color: AppTheme.appBarForeground
}
