import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    id: window
    width: 1180
    height: 760
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: "Fogonaro"

    Material.theme: Material.System

    StackView {
        id: navegador
        objectName: "navegador"
        anchors.fill: parent
        initialItem: RootScreen {}
    }
}
