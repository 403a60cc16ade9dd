import QtQuick
import Fogonaro

// A card of the theme with a bar of `color` along its whole left edge; the content sits beside the bar,
// `espacio` in from every side. The card keeps the theme's margin above and below.
Item {
    id: tarjeta
    property color color: AppTheme.accent
    property real espacio: 16
    // The one child: it is laid over the space beside the bar and the card is as high as it needs.
    default property Item contenido
    readonly property int anchoDeBarra: 5

    implicitWidth: anchoDeBarra + 2 * espacio + (contenido ? contenido.implicitWidth : 0)
    implicitHeight: cara.implicitHeight + 2 * AppTheme.tarjetaMargen

    onContenidoChanged: {
        if (!contenido)
            return
        contenido.parent = hueco
        contenido.x = 0
        contenido.y = 0
        contenido.width = Qt.binding(() => hueco.width)
        contenido.height = Qt.binding(() => hueco.height)
    }

    Rectangle {
        id: cara
        objectName: "cara"
        anchors.fill: parent
        anchors.topMargin: AppTheme.tarjetaMargen
        anchors.bottomMargin: AppTheme.tarjetaMargen
        implicitHeight: (tarjeta.contenido ? tarjeta.contenido.implicitHeight : 0) + 2 * tarjeta.espacio
        radius: AppTheme.radioTarjeta
        color: AppTheme.surface

        // The bar follows the card's rounded corners: a rounded strip cut to the bar's width.
        Item {
            id: barra
            objectName: "barra"
            width: tarjeta.anchoDeBarra
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            clip: true
            Rectangle {
                width: parent.width + 2 * cara.radius
                height: parent.height
                radius: cara.radius
                color: tarjeta.color
            }
        }

        Item {
            id: hueco
            objectName: "hueco"
            anchors.fill: parent
            anchors.leftMargin: tarjeta.anchoDeBarra + tarjeta.espacio
            anchors.rightMargin: tarjeta.espacio
            anchors.topMargin: tarjeta.espacio
            anchors.bottomMargin: tarjeta.espacio
            clip: true
        }

        // The border goes over the bar so the outline stays whole.
        Rectangle {
            anchors.fill: parent
            radius: cara.radius
            color: "transparent"
            border.color: AppTheme.outline
            border.width: AppTheme.grosorDivisor
        }
    }
}
