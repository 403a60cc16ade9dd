import QtQuick
import QtQuick.Controls
import Fogonaro

// While the session's data is on its way: a session left saved by the last run being restored, then
// the branch list. Only the theme's background and, once the wait has lasted a moment, a progress
// indicator in its centre: a short wait (the usual one at start-up) passes without a spinner that
// flashes on and off, and draws nothing new frame after frame while the next screen is being built.
Page {
    objectName: "cargandoSucursales"
    background: Rectangle {
        color: AppTheme.background
    }

    VistaDeCarga {
        id: vista
        anchors.fill: parent
        ocupada: false
    }
    Timer {
        interval: 500
        running: true
        onTriggered: vista.ocupada = true
    }
}
