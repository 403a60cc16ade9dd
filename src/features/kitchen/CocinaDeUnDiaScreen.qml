pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// The lines of a closed working day, to read only: each line with its order number, where it went
// and the state it was left in.
PaginaBase {
    id: pantalla
    objectName: "cocinaDeUnDiaScreen"

    // As the kitchen display made it.
    property paginaDeUnDia pagina

    title: pagina.titulo

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Label {
            objectName: "soloConsulta"
            Layout.fillWidth: true
            padding: 12
            leftPadding: 16
            text: "Solo consulta — un día cerrado no se modifica"
            font: AppTheme.bodyMedium
            color: AppTheme.text
            wrapMode: Text.Wrap
            background: Rectangle {
                color: Qt.rgba(Estados.aviso.r, Estados.aviso.g, Estados.aviso.b, 0.22)
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "textoVacio"
                anchors.centerIn: parent
                visible: pantalla.pagina.vacia
                text: pantalla.pagina.textoVacio
                font: AppTheme.bodyLarge
                color: AppTheme.text
                opacity: 0.7
            }

            ListView {
                objectName: "lista"
                anchors.fill: parent
                visible: !pantalla.pagina.vacia
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: pantalla.pagina.filas
                ScrollBar.vertical: ScrollBar {}
                delegate: Item {
                    id: fila
                    required property filaDeUnDia modelData
                    required property int index
                    objectName: "fila" + index
                    width: ListView.view ? ListView.view.width : 0
                    implicitHeight: Math.max(56, contenido.implicitHeight + 16)

                    RowLayout {
                        id: contenido
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        spacing: 16
                        Label {
                            objectName: "numero"
                            text: fila.modelData.numero
                            font: AppTheme.titleMedium
                            color: AppTheme.text
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "titulo"
                                Layout.fillWidth: true
                                text: fila.modelData.titulo
                                font: AppTheme.bodyLarge
                                color: AppTheme.text
                                wrapMode: Text.Wrap
                            }
                            Label {
                                objectName: "detalle"
                                Layout.fillWidth: true
                                text: fila.modelData.detalle
                                font: AppTheme.bodyMedium
                                color: AppTheme.text
                                opacity: 0.7
                                wrapMode: Text.Wrap
                            }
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
    }
}
