import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// A settings field: its label above, the field, and an optional supporting note below. The page fills
// it once (`texto`) and hears every edit through `editado`; the field itself is `campo`.
ColumnLayout {
    id: raiz
    property string etiqueta
    property string nota
    property alias texto: campo.text
    property alias pista: campo.placeholderText
    property alias inputMethodHints: campo.inputMethodHints
    property alias campo: campo
    signal editado(string valor)

    Layout.fillWidth: true
    spacing: 4

    Label {
        text: raiz.etiqueta
        font: AppTheme.labelMedium
        color: AppTheme.text
        opacity: 0.8
    }
    CampoDeTexto {
        id: campo
        objectName: raiz.objectName.replace(/^campo/, "texto")
        Layout.fillWidth: true
        Accessible.name: raiz.etiqueta
        onTextEdited: raiz.editado(text)
    }
    Label {
        Layout.fillWidth: true
        visible: raiz.nota.length > 0
        text: raiz.nota
        font: AppTheme.bodySmall
        color: AppTheme.text
        opacity: 0.7
        wrapMode: Text.Wrap
    }
}
