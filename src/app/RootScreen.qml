import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Decides what a person sees after start-up; until the session exists it shows the sign-in entry.
Page {
    id: root
    objectName: "rootScreen"

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Fogonaro"
            font.pixelSize: 40
            font.bold: true
            color: "#FB4C13"
        }
        Label {
            objectName: "placeholderIngreso"
            Layout.alignment: Qt.AlignHCenter
            text: "Iniciar sesión"
            font.pixelSize: 20
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "El ingreso con correo y contraseña llega en la próxima versión."
            opacity: 0.7
        }
    }
}
