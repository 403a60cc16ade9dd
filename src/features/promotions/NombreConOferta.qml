import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// A product's name, at most two lines cut with an ellipsis; with an offer label ("2x1"), the name takes
// the room the label leaves and the label follows it.
RowLayout {
    id: fila
    property string nombre
    // "" for a product without an offer.
    property string etiqueta: ""
    property font fuente: AppTheme.bodyMedium
    property color color: AppTheme.text

    spacing: 0
    Accessible.role: Accessible.StaticText
    Accessible.name: etiqueta === "" ? nombre : nombre + ", oferta " + etiqueta

    Label {
        id: texto
        objectName: "nombre"
        Layout.fillWidth: true
        // Rounded up: a width a fraction short of the text's own makes its last word wrap.
        Layout.maximumWidth: Math.ceil(implicitWidth)
        text: fila.nombre
        font: fila.fuente
        color: fila.color
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    EtiquetaDeOferta {
        objectName: "etiqueta"
        visible: fila.etiqueta !== ""
        texto: fila.etiqueta
        Layout.alignment: Qt.AlignVCenter
    }
}
