import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// A failed load above a list that stays as it was: why, and "Reintentar", which runs the load again.
// It tells the load its page was handed unless given another.
RowLayout {
    id: franja

    property EstadoDeCarga carga: {
        const pagina = Navegacion.paginaDe(franja.parent)
        return pagina ? pagina.carga : null
    }
    // Said before the failure, where the load's own text does not name what failed.
    property string prefijo: ""

    objectName: "falloDeCarga"
    visible: carga !== null && carga.fallida && !carga.ocupado
    spacing: 8
    Label {
        objectName: "errorDeCarga"
        Layout.fillWidth: true
        text: franja.carga ? franja.prefijo + franja.carga.error : ""
        wrapMode: Text.Wrap
        font: AppTheme.bodyMedium
        color: Estados.alerta
    }
    BotonDeTexto {
        objectName: "botonReintentar"
        text: "Reintentar"
        onClicked: franja.carga.cargar()
    }
}
