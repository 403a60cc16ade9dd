pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Aspecto": this computer's theme and text size. Each choice applies to the whole application at once
// and is kept on this computer only; the sample card below follows both.
PaginaBase {
    id: pantalla
    objectName: "aspectoScreen"
    title: "Aspecto"

    AspectoState {
        id: estado
        objectName: "estado"
        apariencia: AparienciaProvider
    }

    // One status line of the sample: a dot, its label and its value in its colour.
    component Renglon: RowLayout {
        id: renglon
        required property string etiqueta
        required property string valor
        required property color tono
        Layout.fillWidth: true
        Layout.topMargin: 3
        Layout.bottomMargin: 3
        spacing: 9
        Rectangle {
            Layout.preferredWidth: 9
            Layout.preferredHeight: 9
            radius: 4.5
            color: renglon.tono
        }
        Label {
            objectName: "etiqueta"
            Layout.fillWidth: true
            text: renglon.etiqueta
            font: AppTheme.bodyMedium
            color: AppTheme.text
            elide: Text.ElideRight
        }
        Label {
            objectName: "valor"
            text: renglon.valor
            font.family: AppTheme.bodyMedium.family
            font.pixelSize: AppTheme.bodyMedium.pixelSize
            font.weight: 600
            color: renglon.tono
        }
    }

    component Divisor: Item {
        Layout.fillWidth: true
        implicitHeight: 22
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: AppTheme.grosorDivisor
            color: AppTheme.divider
        }
    }

    Flickable {
        id: desplazable
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: 20
            y: 20
            width: desplazable.width - 40
            spacing: 0

            Label {
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                text: "Esto se guarda en este equipo, no en el restaurante. La tablet de la cocina y el computador de la oficina pueden verse distinto."
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.65
                wrapMode: Text.Wrap
            }

            Label {
                Layout.bottomMargin: 10
                text: "Tema"
                font: AppTheme.titleSmall
                color: AppTheme.text
            }
            BotonSegmentado {
                objectName: "selectorDeTema"
                Layout.fillWidth: true
                opciones: estado.temas
                iconos: ["brightness_auto", "light_mode", "dark_mode"]
                conMarca: false
                seleccion: estado.tema
                Accessible.name: "Tema"
                // A tap sets the choice by hand; it follows the holder again from then on.
                onElegido: indice => {
                    estado.elegirTema(indice)
                    seleccion = Qt.binding(() => estado.tema)
                }
            }
            Label {
                objectName: "notaDelTema"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: estado.notaDelTema
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.65
                wrapMode: Text.Wrap
            }

            Label {
                Layout.topMargin: 28
                Layout.bottomMargin: 10
                text: "Tamaño de la letra"
                font: AppTheme.titleSmall
                color: AppTheme.text
            }
            BotonSegmentado {
                objectName: "selectorDeTamano"
                Layout.fillWidth: true
                opciones: estado.tamanos
                seleccion: estado.tamano
                Accessible.name: "Tamaño de la letra"
                onElegido: indice => {
                    estado.elegirTamano(indice)
                    seleccion = Qt.binding(() => estado.tamano)
                }
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: "Una pantalla de cocina se mira desde lejos y con las manos ocupadas. Si algo queda cortado con la letra grande, avísanos: se arregla la pantalla, no se achica la letra."
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.65
                wrapMode: Text.Wrap
            }

            Pane {
                objectName: "muestra"
                Layout.fillWidth: true
                Layout.topMargin: 28
                padding: 18
                Material.elevation: 1
                Material.background: AppTheme.surface
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 0
                    Label {
                        text: "Así se ve"
                        font: AppTheme.titleMedium
                        color: AppTheme.text
                    }
                    Label {
                        Layout.topMargin: 4
                        text: "Cierre del día · Mesa 4"
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                        opacity: 0.65
                    }
                    Divisor {}
                    Renglon {
                        objectName: "renglonCaja"
                        etiqueta: "Caja contada"
                        valor: "Cuadra"
                        tono: Estados.ok
                    }
                    Renglon {
                        objectName: "renglonQuedaPoco"
                        etiqueta: "Queda poco"
                        valor: "Carne · 0,4 kg"
                        tono: Estados.aviso
                    }
                    Renglon {
                        objectName: "renglonSinExistencias"
                        etiqueta: "Sin existencias"
                        valor: "Papa · 0 kg"
                        tono: Estados.alerta
                    }
                    Divisor {}
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: "Utilidad del día"
                            font: AppTheme.bodyMedium
                            color: AppTheme.text
                        }
                        Label {
                            objectName: "utilidad"
                            text: "$1.074.000"
                            font.family: AppTheme.headlineSmall.family
                            font.pixelSize: AppTheme.headlineSmall.pixelSize
                            font.weight: Font.Bold
                            color: Estados.ok
                        }
                    }
                }
            }
        }
    }
}
