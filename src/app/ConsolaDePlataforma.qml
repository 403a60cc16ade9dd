import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// The platform operator's place; the console itself comes with the administration screens.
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
