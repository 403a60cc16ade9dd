import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// Whether a restaurant's digital menu is published: a compact chip with a QR icon, in the ok colour
// when it is and in the dark ink otherwise, filled with its colour at 12 % and bordered at 45 %.
// The ink would vanish on the dark theme's background, so there the unpublished chip takes the text
// colour.
Rectangle {
    id: chip
    property bool publicado: false
    readonly property color tono: publicado ? AppTheme.estados.ok : (AppTheme.oscuro ? AppTheme.text : AppTheme.ink)
    readonly property string texto: publicado ? "Menú publicado" : "Menú sin publicar"

    implicitWidth: contenido.implicitWidth + 20
    implicitHeight: contenido.implicitHeight + 8
    radius: AppTheme.radioChip
    color: Qt.rgba(tono.r, tono.g, tono.b, 0.12)
    border.width: 1
    border.color: Qt.rgba(tono.r, tono.g, tono.b, 0.45)

    RowLayout {
        id: contenido
        anchors.centerIn: parent
        spacing: 6
        Icono {
            nombre: "qr_code"
            tamano: 16
            color: chip.tono
        }
        Label {
            objectName: "textoDelMenu"
            text: chip.texto
            font: AppTheme.labelMedium
            color: chip.tono
        }
    }
}
