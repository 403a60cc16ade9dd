pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fogonaro

// What a section says when it has nothing to show.
Label {
    id: esta

    // The row it draws, handed in as it is made.
    property FilaDeReporte contexto
    readonly property var fila: contexto ? contexto.fila : ({})
    objectName: "vacio"
    topPadding: 8
    bottomPadding: 8
    text: esta.fila.texto || ""
    font: AppTheme.bodyMedium
    color: AppTheme.text
    opacity: 0.7
    wrapMode: Text.Wrap
}
