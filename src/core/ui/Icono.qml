import QtQuick

// One Material icon by its ligature name ("cloud_done", "delete", ...), sized in logical pixels.
Text {
    id: icono
    property string nombre
    property real tamano: 24

    text: nombre
    font.family: "Material Icons"
    font.pixelSize: tamano
    width: tamano
    height: tamano
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
}
