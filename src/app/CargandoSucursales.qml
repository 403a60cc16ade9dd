import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

// While the branch list of this session is on its way.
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
