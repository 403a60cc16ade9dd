import QtQuick
import QtQuick.Controls
import Fogonaro

// The wordmark, `ancho` wide, for a light or a dark background, optionally with the slogan under it.
Column {
    id: logo
    property real ancho: 150
    property bool sobreFondoOscuro: false
    property bool conSlogan: false
    readonly property string slogan: "Todo en su punto"

    width: ancho
    spacing: conSlogan ? 0.045 * ancho : 0

    Image {
        objectName: "marca"
        width: logo.ancho
        height: logo.ancho * 180 / 1028
        source: logo.sobreFondoOscuro ? "qrc:/fogonaro/marca/extenso-oscuro-sin-slogan.svg"
                                      : "qrc:/fogonaro/marca/extenso-claro-sin-slogan.svg"
        sourceSize.width: logo.ancho * 2
        fillMode: Image.PreserveAspectFit
        smooth: true
        // Drawn from its SVG off the interface thread: the screen it heads does not wait for it.
        asynchronous: true
    }

    Label {
        objectName: "slogan"
        visible: logo.conSlogan
        width: logo.ancho
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: logo.slogan
        color: AppTheme.accent
        font.family: AppTheme.familiaTexto
        font.weight: Font.DemiBold
        font.pixelSize: AppTheme.fuente(0.055 * logo.ancho)
        font.letterSpacing: 0.026 * logo.ancho
    }
}
