import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// Every change waiting in the outbox, as it was read when the page opened, after a retry and after
// a discard. Refused changes can be retried or discarded here; pending ones say what they wait for.
PaginaBase {
    id: pantalla
    objectName: "syncIssuesScreen"
    title: "Sincronización"
    ocupada: estado.ocupado

    // Always enabled: pressed while the queue is being sent, it waits for that sending.
    acciones: BotonDeIcono {
        objectName: "botonReintentar"
        icono: "sync"
        ayuda: "Reintentar ahora"
        color: AppTheme.appBarForeground
        onClicked: estado.reintentar()
    }

    SyncIssuesState {
        id: estado
        objectName: "estado"
        database: AppDatabase
        sync: SyncEngine
    }
    // A failed read keeps the list and shows in the snack bar.
    avisosDe: estado
    Component.onCompleted: estado.cargar()

    Label {
        objectName: "textoVacio"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        visible: estado.vacia
        text: "No hay operaciones pendientes."
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font: AppTheme.bodyLarge
        color: AppTheme.text
        opacity: 0.7
    }

    ListView {
        id: lista
        objectName: "lista"
        anchors.fill: parent
        visible: !estado.vacia
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: estado.entradas
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: fila
            required property syncIssueRow modelData
            required property int index

            objectName: "fila" + index
            width: ListView.view ? ListView.view.width : 0
            implicitHeight: Math.max(64, contenido.implicitHeight + 20)

            RowLayout {
                id: contenido
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 8
                spacing: 16

                Icono {
                    objectName: "iconoDeEstado"
                    nombre: fila.modelData.icono
                    color: fila.modelData.fallida ? Estados.alerta : AppTheme.icon
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "tipo"
                        Layout.fillWidth: true
                        text: fila.modelData.kind
                        font: AppTheme.titleMedium
                        color: AppTheme.text
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "subtitulo"
                        Layout.fillWidth: true
                        text: fila.modelData.subtitulo
                        font: AppTheme.bodyMedium
                        color: AppTheme.text
                        opacity: 0.7
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }
                }
                BotonDeIcono {
                    objectName: "botonReintentarEntrada"
                    visible: fila.modelData.fallida
                    icono: "replay"
                    ayuda: "Reintentar"
                    onClicked: fila.modelData.reintentar()
                }
                BotonDeIcono {
                    objectName: "botonDescartar"
                    visible: fila.modelData.fallida
                    icono: "delete"
                    ayuda: "Descartar"
                    onClicked: fila.modelData.descartar()
                }
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: AppTheme.grosorDivisor
                color: AppTheme.divider
            }
        }
    }
}
