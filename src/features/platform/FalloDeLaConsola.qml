import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// What the operator's pages show in place of their body when a load failed: the reason in the
// theme's error colour and "Reintentar", centred.
ColumnLayout {
    id: fallo
    property string texto
    signal reintentar

    spacing: 16

    Label {
        objectName: "textoDelFallo"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: fallo.texto
        font: AppTheme.bodyLarge
        color: AppTheme.error
    }
    BotonAcento {
        objectName: "botonReintentar"
        Layout.alignment: Qt.AlignHCenter
        texto: "Reintentar"
        onClicked: fallo.reintentar()
    }
}
