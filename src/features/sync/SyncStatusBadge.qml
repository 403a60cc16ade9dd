import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

// The outbox at a glance for a top bar: a cloud with a check mark when nothing waits, a crossed-out
// cloud with the number of waiting changes otherwise. Pressing it opens the sync issues page over
// the current one. The icon takes the foreground of the bar it sits in.
BotonDeIcono {
    id: insignia
    objectName: "syncStatusBadge"

    readonly property alias cuenta: estado.cuenta

    function abrirPantalla() {
        // A second press while the page is still sliding in opens nothing more.
        if (Navegacion.ocupado(insignia))
            return null
        // By address, so the page does not depend on this badge: the bar that holds it may be
        // rebuilt while the page is open.
        return Navegacion.abrir(insignia, Qt.resolvedUrl("SyncIssuesScreen.qml"), {})
    }

    SyncStatusBadgeState {
        id: estado
        database: AppDatabase
    }

    ayuda: estado.textoDeAyuda
    onClicked: abrirPantalla()

    contentItem: Item {
        implicitWidth: 24
        implicitHeight: 24

        Icono {
            objectName: "icono"
            anchors.centerIn: parent
            nombre: estado.icono
            color: insignia.Material.foreground
        }

        Label {
            objectName: "cuenta"
            visible: estado.mostrarCuenta
            x: parent.width - width / 2 - 2
            y: -4
            height: 16
            width: Math.max(height, implicitWidth)
            leftPadding: 4
            rightPadding: 4
            text: estado.cuenta
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: AppTheme.labelSmall
            color: AppTheme.onPrimary
            background: Rectangle {
                radius: height / 2
                color: AppTheme.accent
            }
        }
    }
}
