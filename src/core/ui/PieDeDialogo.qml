import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

// The two buttons at the foot of our dialogs, at the end of the line: "Cancelar" then the confirming one.
Item {
    id: pie
    property string textoAceptar: "Aceptar"
    property string textoCancelar: "Cancelar"
    property bool aceptarHabilitado: true
    property color colorAceptar: AppTheme.accent

    signal aceptar()
    signal cancelar()

    implicitWidth: botones.implicitWidth + 16
    implicitHeight: botones.implicitHeight + 16

    Row {
        id: botones
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        BotonDeTexto {
            objectName: "cancelar"
            text: pie.textoCancelar
            onClicked: pie.cancelar()
        }
        BotonDeTexto {
            objectName: "aceptar"
            text: pie.textoAceptar
            enabled: pie.aceptarHabilitado
            Material.foreground: pie.colorAceptar
            onClicked: pie.aceptar()
        }
    }
}
