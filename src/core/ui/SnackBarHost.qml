import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

// The window's one snack bar: a floating notice at the bottom that closes itself after its seconds.
// A new notice replaces the one on screen. Put one in the window; screens call SnackBar.mostrar.
Item {
    id: host
    readonly property bool abierto: aviso.visible
    readonly property real segundosPorDefecto: 4
    property string texto
    property string textoDeAccion
    property var alAccionar: null

    anchors.fill: parent

    function mostrar(texto, segundos, textoDeAccion, alAccionar) {
        host.texto = texto
        host.textoDeAccion = textoDeAccion || ""
        host.alAccionar = alAccionar || null
        const s = Number(segundos)
        reloj.interval = Math.round(1000 * (isFinite(s) && s > 0 ? s : segundosPorDefecto))
        reloj.restart()
        aviso.open()
    }
    function cerrar() {
        reloj.stop()
        aviso.close()
    }

    Component.onCompleted: SnackBar.host = host
    Component.onDestruction: if (SnackBar.host === host) SnackBar.host = null

    Timer {
        id: reloj
        objectName: "reloj"
        onTriggered: aviso.close()
    }

    Popup {
        id: aviso
        objectName: "aviso"
        parent: Overlay.overlay
        modal: false
        focus: false
        closePolicy: Popup.NoAutoClose
        width: Math.min(parent ? parent.width - 32 : 560, Math.max(344, fila.implicitWidth + leftPadding + rightPadding), 640)
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height - 16 : 0
        padding: 0
        leftPadding: 16
        rightPadding: host.textoDeAccion.length > 0 ? 8 : 16
        topPadding: 6
        bottomPadding: 6

        background: Rectangle {
            radius: 4
            color: AppTheme.snackBarBackground
            border.color: AppTheme.oscuro ? AppTheme.outline : "transparent"
        }

        Row {
            id: fila
            spacing: 8
            Label {
                objectName: "texto"
                anchors.verticalCenter: parent.verticalCenter
                width: aviso.availableWidth - (boton.visible ? boton.width + fila.spacing : 0)
                text: host.texto
                topPadding: 8
                bottomPadding: 8
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.snackBarText
            }
            BotonDeTexto {
                id: boton
                anchors.verticalCenter: parent.verticalCenter
                visible: text.length > 0
                text: host.textoDeAccion
                onClicked: {
                    const accion = host.alAccionar
                    host.cerrar()
                    if (accion)
                        accion()
                }
            }
        }

        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 }
        }
    }
}
