import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

// A modal sheet that rises from the bottom of the window, at most `anchoMaximo` wide and `alturaMaxima`
// high, with an optional title; its children go inside and scroll when they do not fit. Esc or a click
// outside closes it. It stays clear of an on-screen keyboard.
//
// With a result: `hoja.mostrar(resultado => ...)` opens it, `hoja.cerrarCon(valor)` closes it with a
// value, and whatever else closes it (Esc, a click outside, the back action, close()) gives null.
// The callback runs exactly once per opening.
Popup {
    id: hoja
    property string titulo
    property real anchoMaximo: 640
    property real alturaMaxima: parent ? parent.height * 0.9 : 0
    default property alias contenido: cuerpo.data
    // What the on-screen keyboard covers of the window's bottom (0 without one). The linter of this Qt
    // knows Qt.inputMethod only as a QObject.
    readonly property real teclado: Qt.inputMethod.keyboardRectangle.height // qmllint disable

    // Closed with cerrarCon(valor) or otherwise (valor null).
    signal cerradaCon(var valor)

    property var alCerrar: null
    property var resultado: null
    property bool conResultado: false

    function mostrar(alCerrarHoja) {
        alCerrar = alCerrarHoja || null
        resultado = null
        conResultado = false
        open()
    }
    function cerrarCon(valor) {
        if (!visible)
            return
        resultado = valor
        conResultado = true
        close()
    }

    onClosed: {
        const valor = conResultado ? resultado : null
        const avisar = alCerrar
        alCerrar = null
        resultado = null
        conResultado = false
        cerradaCon(valor)
        if (avisar)
            avisar(valor)
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, anchoMaximo) : anchoMaximo
    height: Math.max(0, Math.min(implicitHeight, alturaMaxima - teclado))
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - teclado - height : 0
    padding: 0
    topPadding: 8
    bottomPadding: 16

    background: Rectangle {
        color: AppTheme.surface
        radius: 16
        // Square lower corners: the sheet sits on the window's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    // The one child of the content, so the sheet takes its implicit size.
    Item {
        width: hoja.availableWidth
        height: hoja.availableHeight
        implicitWidth: hoja.anchoMaximo
        implicitHeight: cabecera.height + 8 + cuerpo.implicitHeight

        Column {
            id: cabecera
            width: parent.width
            spacing: 8

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 32
                height: 4
                radius: 2
                color: AppTheme.outline
            }
            Label {
                objectName: "titulo"
                visible: hoja.titulo.length > 0
                x: 24
                width: parent.width - 48
                text: hoja.titulo
                font: AppTheme.titleLarge
                color: AppTheme.text
                elide: Text.ElideRight
            }
        }

        Flickable {
            id: desplazable
            objectName: "desplazable"
            anchors.top: cabecera.bottom
            anchors.topMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            contentWidth: width
            contentHeight: cuerpo.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            ScrollBar.vertical: ScrollBar {}

            Item {
                id: cuerpo
                objectName: "cuerpo"
                x: 16
                width: desplazable.width - 32
                implicitHeight: childrenRect.height
                height: implicitHeight
            }
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 }
    }
}
