pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Fogonaro

// How the public menu looks: the cover and the logo, the background, the accent colour, the typeface
// and whether dish photos show. Every change is saved at once; each control always shows what the
// server stored, so a refused change moves it back.
PaginaBase {
    id: pantalla
    objectName: "aparienciaDelMenuScreen"
    title: "Cómo se ve tu menú"
    ocupada: estado.ocupado
    grosorDelProgreso: 2

    readonly property alias estado: estado
    avisosDe: estado

    AparienciaDelMenuState {
        id: estado
        objectName: "estado"
        menu: MenuPublicoProvider
    }

    // Given the page column's spacing: an inline component sees no name of the page.
    component Seccion: Label {
        id: seccion
        required property real espacioDeLaColumna
        Layout.fillWidth: true
        Layout.topMargin: 14
        Layout.bottomMargin: 10 - seccion.espacioDeLaColumna
        font: AppTheme.titleSmall
        color: AppTheme.text
    }
    component Nota: Label {
        Layout.fillWidth: true
        font: AppTheme.bodySmall
        color: AppTheme.text
        opacity: 0.75
        wrapMode: Text.Wrap
    }

    // One accent colour: a 44 px circle, a white check when it is the stored one. A screen reader
    // hears a radio choice with its name and whether it is the chosen one. It shows the stored colour
    // only: a tap asks for a change, which the save's reply makes (or a refusal leaves as it was).
    component Muestra: T.RadioButton {
        id: muestra
        property color tono
        property string nombre
        property bool elegida: false
        implicitWidth: 44
        implicitHeight: 44
        // Each follows the stored colour, never another swatch's tap.
        autoExclusive: false
        checked: elegida
        hoverEnabled: true
        Accessible.name: nombre
        Accessible.checkable: true
        Accessible.checked: muestra.checked
        onClicked: muestra.checked = Qt.binding(() => muestra.elegida)
        background: Rectangle {
            radius: width / 2
            color: muestra.tono
            opacity: muestra.enabled ? 1 : 0.6
            // The circular highlight of a touch.
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "white"
                opacity: muestra.down ? 0.25 : muestra.hovered ? 0.12 : 0
            }
        }
        contentItem: Item {
            Icono {
                objectName: "marca"
                anchors.centerIn: parent
                visible: muestra.elegida
                nombre: "check"
                tamano: 22
                color: "white"
            }
        }
    }

    Flickable {
        id: lista
        objectName: "lista"
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: 20
            y: 20
            width: Math.min(lista.width - 40, 720)
            spacing: 8

            Nota {
                text: "Lo que cambies acá se ve al instante en tu menú. Puedes abrirlo en el celular y probar hasta que quede como quieras."
            }

            Seccion {
                espacioDeLaColumna: columna.spacing
                text: "Imágenes"
            }
            SelectorDeFoto {
                id: portada
                objectName: "fotoDePortada"
                Layout.fillWidth: true
                urlActual: estado.portada
                operaciones: estado.operacionesDePortada
                titulo: "Portada — la foto grande de arriba"
                circular: false
                proporcion: 2.5
                comoPortada: true
            }
            Nota {
                objectName: "notaDePortada"
                text: "Una foto del salón o de un plato bien servido. Al elegirla vas a poder acomodarla para decidir qué parte se ve."
            }
            SelectorDeFoto {
                id: logo
                objectName: "fotoDeLogo"
                Layout.fillWidth: true
                Layout.topMargin: 8
                urlActual: estado.logo
                operaciones: estado.operacionesDeLogo
                titulo: "Logo del restaurante"
                circular: true
                proporcion: 1
                comoPortada: false
            }
            Nota {
                objectName: "notaDeLogo"
                text: "Es el mismo logo que va en el recibo impreso."
            }

            Seccion {
                espacioDeLaColumna: columna.spacing
                text: "Fondo"
            }
            BotonSegmentado {
                id: fondo
                objectName: "selectorDeFondo"
                Layout.fillWidth: true
                Layout.maximumWidth: 480
                opciones: ["Automático", "Blanco", "Negro"]
                iconos: ["brightness_auto", "light_mode", "dark_mode"]
                seleccion: estado.indiceDeTema
                enabled: estado.puedeCambiar
                opacity: enabled ? 1 : 0.6
                onElegido: indice => {
                    // The control shows what the server keeps; the save's reply moves it.
                    fondo.seleccion = Qt.binding(() => estado.indiceDeTema)
                    estado.ponerTema(["auto", "claro", "oscuro"][indice])
                }
            }
            Nota {
                objectName: "notaDelFondo"
                text: estado.textoDelTema
            }

            Seccion {
                espacioDeLaColumna: columna.spacing
                text: "Color"
            }
            Nota {
                text: "Se usa en las etiquetas de promoción y en el botón de pedir. Solo en eso: una carta con todo de color deja de leerse como una carta."
            }
            Flow {
                objectName: "muestras"
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 12
                Repeater {
                    model: estado.muestras
                    delegate: Muestra {
                        id: laMuestra
                        required property muestraDeColor modelData
                        required property int index
                        objectName: "muestra" + laMuestra.index
                        tono: laMuestra.modelData.color
                        nombre: laMuestra.modelData.nombre
                        elegida: laMuestra.index === estado.muestraElegida
                        enabled: estado.puedeCambiar
                        onClicked: estado.ponerColor(laMuestra.modelData.valor)
                    }
                }
            }

            Seccion {
                espacioDeLaColumna: columna.spacing
                text: "Tipografía"
            }
            ButtonGroup {
                id: grupoDeLetras
            }
            Repeater {
                model: estado.letras
                delegate: RadioDelegate {
                    id: letra
                    required property letraDelMenu modelData
                    objectName: "letra:" + letra.modelData.valor
                    Layout.fillWidth: true
                    ButtonGroup.group: grupoDeLetras
                    // Drawn by contentItem; the text also puts the indicator at the row's end.
                    text: letra.modelData.etiqueta
                    checked: letra.modelData.valor === estado.tipografia
                    enabled: estado.puedeCambiar
                    Accessible.name: letra.modelData.etiqueta
                    Material.accent: AppTheme.accent
                    onClicked: {
                        const valor = letra.modelData.valor
                        letra.checked = Qt.binding(() => letra.modelData.valor === estado.tipografia)
                        if (valor !== estado.tipografia)
                            estado.ponerTipografia(valor)
                    }
                    contentItem: ColumnLayout {
                        spacing: 2
                        Label {
                            objectName: "etiqueta"
                            Layout.fillWidth: true
                            text: letra.modelData.etiqueta
                            // Its own family first, then the fallbacks the system may have.
                            font.family: letra.modelData.familiaEnUso
                            font.pixelSize: AppTheme.fuente(17)
                            color: AppTheme.text
                        }
                        Label {
                            Layout.fillWidth: true
                            Layout.rightMargin: letra.indicator ? letra.indicator.width + 8 : 0
                            text: letra.modelData.descripcion
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.75
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            // The row's text and its switch: a screen reader hears the switch as a switch, with its
            // state (a switch delegate is heard as a plain list row); a tap on the text flips it too.
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.leftMargin: 16
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    opacity: fotos.enabled ? 1 : 0.6
                    TapHandler {
                        enabled: fotos.enabled
                        onTapped: {
                            fotos.toggle()
                            fotos.toggled()
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Mostrar las fotos de los platos"
                        font: AppTheme.titleMedium
                        color: AppTheme.text
                        wrapMode: Text.Wrap
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Si solo tienes fotos de algunos platos, apagarlo deja una carta pareja, de solo texto. Las fotos siguen guardadas."
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                        opacity: 0.75
                        wrapMode: Text.Wrap
                    }
                }
                Switch {
                    id: fotos
                    objectName: "interruptorDeFotos"
                    checked: estado.mostrarFotos
                    enabled: estado.puedeCambiar
                    Accessible.name: "Mostrar las fotos de los platos"
                    Material.accent: AppTheme.accent
                    onToggled: {
                        const quiere = checked
                        fotos.checked = Qt.binding(() => estado.mostrarFotos)
                        estado.ponerMostrarFotos(quiere)
                    }
                }
            }
        }
    }
}
