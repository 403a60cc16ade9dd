pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Configuración": every setting the signed-in person may change, by whose setting it is. Rebuilt
// each time the session notifies, so a role that changed shows its own entries at once. Each row
// opens its screen as a page over this one.
PaginaBase {
    id: pantalla
    objectName: "configuracionScreen"
    title: "Configuración"

    // The session whose settings are listed: the application's, unless whoever builds it passes another.
    property AuthProvider auth: AuthProvider

    function abrirAjuste(ajuste) {
        if (ajuste.disponible)
            return pantalla.abrir(ajuste.pantalla, {})
        return pantalla.abrir(Qt.resolvedUrl("../home/SeccionNoDisponible.qml"), {titulo: ajuste.titulo})
    }

    ConfiguracionState {
        id: estado
        objectName: "estado"
        auth: pantalla.auth
    }

    Flickable {
        id: desplazable
        objectName: "listaDeAjustes"
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 12 + 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: columna
            y: 12
            width: desplazable.width

            Repeater {
                model: estado.grupos
                delegate: Column {
                    id: grupo
                    required property var modelData
                    width: columna.width

                    Label {
                        objectName: "grupo:" + grupo.modelData.titulo
                        width: parent.width
                        leftPadding: 20
                        topPadding: 18
                        rightPadding: 20
                        bottomPadding: 8
                        text: grupo.modelData.encabezado
                        font.family: AppTheme.familiaTexto
                        font.pixelSize: AppTheme.labelSmall.pixelSize
                        font.weight: Font.DemiBold
                        font.letterSpacing: 1.2
                        color: AppTheme.text
                        opacity: 0.65
                        elide: Text.ElideRight
                    }

                    Repeater {
                        model: grupo.modelData.ajustes
                        delegate: ItemDelegate {
                            id: fila
                            required property var modelData
                            objectName: "ajuste:" + modelData.titulo
                            width: grupo.width
                            leftPadding: 20
                            rightPadding: 16
                            topPadding: 10
                            bottomPadding: 10
                            text: modelData.titulo
                            Accessible.name: modelData.titulo
                            Accessible.description: modelData.subtitulo
                            onClicked: pantalla.abrirAjuste(fila.modelData)

                            contentItem: RowLayout {
                                spacing: 16
                                Icono {
                                    objectName: "icono"
                                    nombre: fila.modelData.icono
                                    tamano: 24
                                    color: AppTheme.icon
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
                                        elide: Text.ElideRight
                                    }
                                    Label {
                                        objectName: "subtitulo"
                                        Layout.fillWidth: true
                                        text: fila.modelData.subtitulo
                                        font: AppTheme.bodySmall
                                        color: AppTheme.text
                                        opacity: 0.65
                                        wrapMode: Text.Wrap
                                    }
                                }
                                Icono {
                                    nombre: "chevron_right"
                                    tamano: 22
                                    color: AppTheme.icon
                                }
                            }
                        }
                    }
                }
            }

            Item {
                width: 1
                height: 24
            }
        }
    }
}
