pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Secciones": the restaurant switches off what it does not use. Each switch saves at once; the ones
// that cannot be switched off are listed as chips below.
PaginaBase {
    id: pantalla
    objectName: "seccionesScreen"
    title: "Secciones"
    ocupada: estado.ocupado || !estado.listo && !estado.hayError
    grosorDelProgreso: 2

    SeccionesState {
        id: estado
        objectName: "estado"
        auth: AuthProvider
        settings: TenantSettingsProvider
    }

    Flickable {
        id: desplazable
        objectName: "listaDeSecciones"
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
                bottomPadding: 4
                text: "Apaga lo que este restaurante no usa. Deja de aparecer en el panel para todo el personal, y se puede volver a encender cuando quieras: no se borra nada de lo que ya haya cargado."
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.65
                wrapMode: Text.Wrap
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
            Item {
                width: 1
                height: 8
            }

            Repeater {
                // Not before the restaurant's hidden keys are known: every switch would read "on".
                model: estado.listo ? estado.ocultables : []
                delegate: Item {
                    id: fila
                    required property var modelData
                    objectName: "fila:" + modelData.clave
                    width: columna.width
                    implicitHeight: contenidoDeLaFila.implicitHeight + 12

                    RowLayout {
                        id: contenidoDeLaFila
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 20
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 16
                        Icono {
                            nombre: fila.modelData.icono
                            tamano: 24
                            color: AppTheme.icon
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: fila.modelData.titulo
                                font: AppTheme.bodyLarge
                                color: AppTheme.text
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.fillWidth: true
                                text: fila.modelData.grupo
                                font: AppTheme.bodySmall
                                color: AppTheme.text
                                opacity: 0.65
                                elide: Text.ElideRight
                            }
                        }
                        Switch {
                            objectName: "interruptor:" + fila.modelData.clave
                            Accessible.name: fila.modelData.titulo
                            enabled: estado.listo && !estado.ocupado
                            checked: estado.ocultas.indexOf(fila.modelData.clave) < 0
                            onToggled: {
                                estado.cambiar(fila.modelData.clave, checked)
                                // What shows is the state's copy, also when it refused the change.
                                checked = Qt.binding(() => estado.ocultas.indexOf(fila.modelData.clave) < 0)
                            }
                        }
                    }
                }
            }

            Rectangle {
                x: 0
                width: parent.width
                height: 32
                color: "transparent"
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: AppTheme.grosorDivisor
                    color: AppTheme.divider
                }
            }
            Label {
                objectName: "encabezadoSiempreEncendidas"
                width: parent.width
                leftPadding: 20
                rightPadding: 20
                text: "SIEMPRE ENCENDIDAS"
                font.family: AppTheme.familiaTexto
                font.pixelSize: AppTheme.labelSmall.pixelSize
                font.weight: Font.DemiBold
                font.letterSpacing: 1.2
                color: AppTheme.text
                opacity: 0.65
            }
            Label {
                width: parent.width
                leftPadding: 20
                topPadding: 4
                rightPadding: 20
                bottomPadding: 12
                text: "Un restaurante sin mesas, cocina, caja o menú no es un restaurante. Estas no se pueden apagar."
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.65
                wrapMode: Text.Wrap
            }
            Flow {
                x: 20
                width: parent.width - 40
                spacing: 8
                Repeater {
                    model: estado.siempreEncendidas
                    delegate: Rectangle {
                        id: chip
                        required property var modelData
                        objectName: "chip:" + modelData.clave
                        implicitWidth: filaDelChip.implicitWidth + 24
                        implicitHeight: 32
                        width: implicitWidth
                        height: implicitHeight
                        radius: AppTheme.radioChip
                        color: AppTheme.chipBackground
                        border.color: AppTheme.outline
                        border.width: AppTheme.grosorDivisor
                        RowLayout {
                            id: filaDelChip
                            anchors.centerIn: parent
                            spacing: 6
                            Icono {
                                nombre: chip.modelData.icono
                                tamano: 17
                                color: AppTheme.icon
                            }
                            Label {
                                text: chip.modelData.titulo
                                font: AppTheme.labelLarge
                                color: AppTheme.text
                            }
                        }
                    }
                }
            }
            Item {
                width: 1
                height: 28
            }
        }
    }
}
