pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The low-stock cards, newest on top, each with 8 units of space above it; an empty box of no size
// while there are none.
Item {
    id: avisos
    objectName: "avisosDeStock"

    readonly property alias estado: estado
    readonly property bool hayAvisos: estado.avisos.count > 0

    implicitWidth: hayAvisos ? columna.implicitWidth : 0
    implicitHeight: hayAvisos ? columna.implicitHeight : 0

    AvisosDeStockState {
        id: estado
        objectName: "estadoDeAvisos"
        socket: SocketClient
        auth: AuthProvider
    }

    Column {
        id: columna
        visible: avisos.hayAvisos
        anchors.right: parent.right
        topPadding: 8
        spacing: 8

        Repeater {
            model: estado.avisos
            delegate: TarjetaDeAviso {
                required property avisoDeStock modelData
                x: columna.width - width
                aviso: modelData
                onCerrar: estado.cerrar(modelData.ingredientId)
            }
        }
    }

    // One card: the warning, the ingredient and what is left of it, and its close button.
    component TarjetaDeAviso: Pane {
        id: tarjeta
        property avisoDeStock aviso
        signal cerrar

        objectName: "tarjetaDeAviso:" + aviso.ingredientId
        width: Math.min(330, implicitWidth)
        leftPadding: 14
        topPadding: 12
        rightPadding: 6
        bottomPadding: 12
        Material.elevation: 6
        Material.background: AppTheme.ink
        Material.foreground: AppTheme.onAccent

        RowLayout {
            width: tarjeta.availableWidth
            spacing: 0

            Icono {
                objectName: "iconoDeAviso"
                Layout.alignment: Qt.AlignTop
                nombre: "warning"
                tamano: 22
                color: Estados.aviso
            }
            Item {
                implicitWidth: 10
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 0

                Label {
                    Layout.fillWidth: true
                    text: "Se está agotando"
                    font: AppTheme.bodySmall
                    color: AppTheme.onAccent
                    opacity: 0.75
                }
                Item {
                    implicitHeight: 2
                }
                Label {
                    objectName: "nombreDelInsumo"
                    Layout.fillWidth: true
                    text: tarjeta.aviso.ingredientName
                    font: AppTheme.letra(14, 600, true)
                    color: AppTheme.onAccent
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "quedan"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: tarjeta.aviso.quedan
                    font: AppTheme.bodySmall
                    color: Estados.aviso
                }
            }
            BotonDeIcono {
                id: cerrar
                objectName: "cerrarAviso"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 32
                implicitHeight: 32
                padding: 0
                icono: "close"
                tamano: 17
                ayuda: "Cerrar"
                color: Qt.rgba(AppTheme.onAccent.r, AppTheme.onAccent.g, AppTheme.onAccent.b, 0.7)
                onClicked: tarjeta.cerrar()
                // The window's shared tooltip would open under the cards' layer: this one opens
                // above it.
                ToolTip.visible: false

                ToolTip {
                    objectName: "ayudaDeCerrar"
                    z: 1001
                    visible: cerrar.hovered
                    delay: 500
                    text: cerrar.ayuda
                }
            }
        }
    }
}
