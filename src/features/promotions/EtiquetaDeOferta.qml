import QtQuick
import QtQuick.Controls
import Fogonaro

// The label of a take-X-pay-Y offer ("2x1") beside a product's name: a small pill of bold text in the
// accent colour, the same in both themes, set a little apart from what precedes it.
Item {
    id: etiqueta
    property string texto

    readonly property int separacion: 6

    implicitWidth: separacion + pildora.width
    implicitHeight: pildora.height
    Accessible.role: Accessible.StaticText
    Accessible.name: "Oferta " + texto

    Rectangle {
        id: pildora
        objectName: "pildora"
        x: etiqueta.separacion
        anchors.verticalCenter: parent.verticalCenter
        width: rotulo.implicitWidth + 12
        height: rotulo.implicitHeight + 4
        radius: height / 2
        color: AppTheme.accent

        Label {
            id: rotulo
            objectName: "rotulo"
            anchors.centerIn: parent
            text: etiqueta.texto
            font: AppTheme.letra(11, 700)
            color: AppTheme.onAccent
        }
    }
}
