import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// The branch list could not be loaded and none is in hand: its message and "Reintentar". Never the
// first-branch form, where a time-out would lead to a second branch.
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
            text: BranchProvider.carga.error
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
