import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Nuevo pedido": the channel and the customer's data of a takeout, delivery or platform order. It
// checks nothing itself: "Continuar" closes it and hands what was typed to `continuado`, and every
// opening starts afresh.
Dialog {
    id: dialogo

    // The platforms offered, the last one ("Otra") asking for the name.
    property var plataformas: []
    readonly property var canales: ["TAKEOUT", "DELIVERY", "PLATFORM"]
    readonly property string channel: canales[selectorDeCanal.seleccion] || "TAKEOUT"
    readonly property bool esPlataforma: channel === "PLATFORM"
    readonly property bool esOtra: esPlataforma && selectorDePlataforma.currentText === "Otra"

    signal continuado(var valores)

    function abrirDeNuevo() {
        selectorDeCanal.seleccion = 0
        selectorDePlataforma.currentIndex = 0
        campoOtra.text = ""
        campoNombre.text = ""
        campoTelefono.text = ""
        campoDireccion.text = ""
        open()
    }
    function continuar() {
        const valores = {
            channel: dialogo.channel,
            plataforma: selectorDePlataforma.currentText,
            otraPlataforma: campoOtra.text,
            nombre: campoNombre.text,
            telefono: campoTelefono.text,
            direccion: campoDireccion.text
        }
        close()
        continuado(valores)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 480, 480)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: "Nuevo pedido"
    Material.background: AppTheme.surface

    header: Label {
        objectName: "titulo"
        text: dialogo.title
        font: AppTheme.dialogTitle
        color: AppTheme.text
        padding: 24
        bottomPadding: 0
    }

    Flickable {
        anchors.fill: parent
        implicitHeight: Math.min(columna.implicitHeight, dialogo.parent ? dialogo.parent.height - 220 : 600)
        contentHeight: columna.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            width: parent.width
            spacing: 12

            BotonSegmentado {
                id: selectorDeCanal
                objectName: "selectorDeCanal"
                Layout.fillWidth: true
                opciones: ["Para llevar", "Domicilio", "Plataforma"]
                seleccion: 0
            }

            Desplegable {
                id: selectorDePlataforma
                objectName: "selectorDePlataforma"
                Layout.fillWidth: true
                visible: dialogo.esPlataforma
                model: dialogo.plataformas
                font: AppTheme.bodyLarge
                Accessible.name: "Plataforma"
            }
            CampoDeTexto {
                id: campoOtra
                objectName: "campoOtraPlataforma"
                Layout.fillWidth: true
                visible: dialogo.esOtra
                placeholderText: "¿Cuál plataforma?"
            }
            Label {
                objectName: "notaDePlataforma"
                Layout.fillWidth: true
                visible: dialogo.esPlataforma
                text: "El nombre y el teléfono son opcionales: al cliente ya lo identifica la plataforma."
                wrapMode: Text.Wrap
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.7
            }
            CampoDeTexto {
                id: campoNombre
                objectName: "campoNombre"
                Layout.fillWidth: true
                placeholderText: dialogo.esPlataforma ? "Nombre del cliente (opcional)" : "Nombre del cliente"
            }
            CampoDeTexto {
                id: campoTelefono
                objectName: "campoTelefono"
                Layout.fillWidth: true
                placeholderText: dialogo.esPlataforma ? "Teléfono (opcional)" : "Teléfono"
                inputMethodHints: Qt.ImhDialableCharactersOnly
            }
            CampoDeTexto {
                id: campoDireccion
                objectName: "campoDireccion"
                Layout.fillWidth: true
                visible: dialogo.channel === "DELIVERY"
                placeholderText: "Dirección de entrega"
            }
        }
    }

    footer: PieDeDialogo {
        textoAceptar: "Continuar"
        onAceptar: dialogo.continuar()
        onCancelar: dialogo.close()
    }
}
