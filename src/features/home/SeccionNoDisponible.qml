import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// What a section shows while its screen is not built yet: its title and one line saying so. Pushed
// from the narrow home it is a page of its own (back arrow and title in the bar); inside the wide
// panel (the page's `enElPanel`) it is plain content with the title at its head.
PaginaBase {
    id: pantalla
    objectName: "seccionNoDisponible"

    property string titulo

    title: titulo

    // Inside the panel nothing is under it to go back to.
    Binding {
        target: pantalla.header
        property: "visible"
        value: !pantalla.enElPanel
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 8

        Label {
            objectName: "tituloDeLaSeccion"
            Layout.fillWidth: true
            visible: pantalla.enElPanel
            text: pantalla.titulo
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: AppTheme.headlineSmall
            color: AppTheme.text
        }
        Label {
            objectName: "textoNoDisponible"
            Layout.fillWidth: true
            text: Secciones.textoNoDisponible
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: AppTheme.bodyLarge
            color: AppTheme.text
            opacity: 0.7
        }
    }
}
