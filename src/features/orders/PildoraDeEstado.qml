import QtQuick
import QtQuick.Controls
import Fogonaro

// A yes-or-no state in a pill ("Cobrado" / "Sin cobrar"): the text in the ok colour when `bien`, in
// the warning colour when not, on a fully rounded background of the same colour at 12 %.
Rectangle {
    id: pildora
    property string texto
    property bool bien: false
    readonly property color tono: bien ? Estados.ok : Estados.aviso

    implicitWidth: etiqueta.implicitWidth + 16
    implicitHeight: etiqueta.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(tono.r, tono.g, tono.b, 0.12)

    Label {
        id: etiqueta
        objectName: "texto"
        anchors.centerIn: parent
        text: pildora.texto
        font: AppTheme.labelMedium
        color: pildora.tono
    }
}
