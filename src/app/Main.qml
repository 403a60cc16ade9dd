import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

// The shell: one window whose colours, type and text size follow this computer's appearance.
ApplicationWindow {
    id: window
    width: 1180
    height: 760
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: "Fogonaro"

    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.appBarBackground
    Material.background: AppTheme.background
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium

    // The low-stock cards show above every page and dialog.
    CapaDeAvisos {
        anchors.fill: parent

        Navegador {
            id: navegador
            objectName: "navegador"
            initialItem: RootScreen {}
        }
    }

    SnackBarHost {
        objectName: "snackBarHost"
    }
}
