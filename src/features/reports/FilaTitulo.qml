pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// A section title: its icon in the brand colour, then the text.
RowLayout {
    id: esta

    // The row it draws, handed in as it is made.
    property FilaDeReporte contexto
    readonly property var fila: contexto ? contexto.fila : ({})
    objectName: "tituloDeSeccion"
    spacing: 6
    Icono {
        nombre: esta.fila.icono || ""
        tamano: 18
        color: esta.contexto.acento
    }
    Label {
        objectName: "textoDeSeccion"
        Layout.fillWidth: true
        Layout.bottomMargin: 4
        text: esta.fila.texto || ""
        font: AppTheme.titleMedium
        color: AppTheme.text
        elide: Text.ElideRight
    }
}
