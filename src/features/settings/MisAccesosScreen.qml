pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Mis accesos": up to six sections the person wants first in their own panel. Each box saves at once.
PaginaBase {
    id: pantalla
    objectName: "misAccesosScreen"
    title: "Mis accesos"
    ocupada: estado.ocupado
    grosorDelProgreso: 2

    MisAccesosState {
        id: estado
        objectName: "estado"
        auth: AuthProvider
        settings: TenantSettingsProvider
    }

    Flickable {
        id: desplazable
        objectName: "listaDeAccesos"
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 8 + 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: columna
            y: 8
            width: desplazable.width

            Label {
                width: parent.width
                leftPadding: 20
                topPadding: 12
                rightPadding: 20
                bottomPadding: 6
                text: "Lo que marques acá aparece arriba del todo en tu panel, antes de los grupos. Es tuyo: no le cambia el panel a nadie más, y te sigue a cualquier equipo donde entres."
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.65
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "contador"
                width: parent.width
                leftPadding: 20
                rightPadding: 20
                text: estado.contador
                font.family: AppTheme.familiaTexto
                font.pixelSize: AppTheme.bodySmall.pixelSize
                font.weight: Font.DemiBold
                color: AppTheme.text
                opacity: 0.65
            }
            Label {
                objectName: "textoDelError"
                width: parent.width
                visible: estado.hayError
                leftPadding: 20
                topPadding: 8
                rightPadding: 20
                text: estado.error
                font: AppTheme.bodySmall
                color: AppTheme.error
                wrapMode: Text.Wrap
            }

            Repeater {
                model: estado.grupos
                delegate: Column {
                    id: grupo
                    required property var modelData
                    width: columna.width

                    Label {
                        objectName: "grupo:" + grupo.modelData.encabezado
                        width: parent.width
                        leftPadding: 20
                        topPadding: 14
                        rightPadding: 20
                        bottomPadding: 4
                        text: grupo.modelData.encabezado
                        font.family: AppTheme.familiaTexto
                        font.pixelSize: AppTheme.labelSmall.pixelSize
                        font.weight: Font.DemiBold
                        font.letterSpacing: 1.2
                        color: AppTheme.text
                        opacity: 0.65
                    }

                    Repeater {
                        model: grupo.modelData.secciones
                        delegate: CheckDelegate {
                            id: fila
                            required property var modelData
                            objectName: "casilla:" + modelData.clave
                            width: grupo.width
                            leftPadding: 20
                            rightPadding: 12
                            text: modelData.titulo
                            Accessible.name: modelData.titulo
                            enabled: !estado.ocupado
                            checked: estado.fijadas.indexOf(modelData.clave) >= 0
                            onToggled: {
                                estado.cambiar(fila.modelData.clave, checked)
                                // What shows is the state's list, also when it refused the pin.
                                checked = Qt.binding(() => estado.fijadas.indexOf(fila.modelData.clave) >= 0)
                            }

                            contentItem: RowLayout {
                                spacing: 16
                                Icono {
                                    nombre: fila.modelData.icono
                                    tamano: 24
                                    color: AppTheme.icon
                                }
                                Label {
                                    Layout.fillWidth: true
                                    Layout.rightMargin: fila.indicator ? fila.indicator.width + 8 : 0
                                    text: fila.text
                                    font: AppTheme.bodyLarge
                                    color: AppTheme.text
                                    elide: Text.ElideRight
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
