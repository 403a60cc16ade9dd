import QtQuick
import QtQuick.Controls
import Fogonaro

// Where a dish's recipe will be: for now its name in the bar and one line saying the section is not
// ready. The menu screen opens it from "Receta" through its `paginaDeReceta`.
PaginaBase {
    id: pantalla
    objectName: "recetaNoDisponible"

    required property var product

    title: product ? product.name : ""

    Label {
        objectName: "textoNoDisponible"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        text: Secciones.textoNoDisponible
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font: AppTheme.bodyLarge
        color: AppTheme.text
        opacity: 0.7
    }
}
