import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Fogonaro

// One choice among a few texts shown side by side in a pill; the chosen one is filled and checked.
// A tap chooses (seleccion) and reports it through elegido. With `iconos` (one Material icon name per
// segment) each segment shows its own icon and, when `conMarca` is false, the chosen one no check.
Rectangle {
    id: boton
    property var opciones: []
    property var iconos: []
    property bool conMarca: true
    property int seleccion: -1

    signal elegido(int indice)

    function elegir(indice) {
        if (indice < 0 || indice >= (opciones || []).length)
            return
        seleccion = indice
        elegido(indice)
    }

    // What each segment draws, apart from the choice, which moves without rebuilding them.
    readonly property var segmentos: {
        const lista = opciones || []
        const ancho = lista.length > 0 ? width / lista.length : 0
        const iconos = boton.iconos || []
        return lista.map((texto, i) => ({texto: String(texto), ancho: ancho, primero: i === 0,
                                         icono: i < iconos.length ? String(iconos[i]) : ""}))
    }

    implicitWidth: Math.max(fila.implicitWidth, 96 * (opciones || []).length)
    implicitHeight: 40
    radius: height / 2
    color: "transparent"
    border.color: AppTheme.outline
    border.width: AppTheme.grosorDivisor
    clip: true

    Row {
        id: fila
        anchors.fill: parent
        Repeater {
            model: boton.segmentos
            // A radio button of the templates, which draws nothing of its own: a screen reader hears
            // one choice among a few and which one is made. The segments of one pill exclude each other
            // as the choice does, so a tap never leaves the drawn and the heard state apart.
            delegate: T.RadioButton {
                id: segmento
                required property int index
                required property var modelData
                readonly property var vista: boton // qmllint disable unqualified

                objectName: "segmento" + index
                width: modelData.ancho
                height: parent ? parent.height : 40
                text: modelData.texto
                checked: index === vista.seleccion
                hoverEnabled: true
                Accessible.name: text
                onClicked: vista.elegir(index)

                background: Rectangle {
                    color: segmento.checked ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.16)
                         : segmento.hovered ? Qt.rgba(AppTheme.text.r, AppTheme.text.g, AppTheme.text.b, 0.06)
                         : "transparent"
                    // The line between segments.
                    Rectangle {
                        visible: !segmento.modelData.primero
                        width: AppTheme.grosorDivisor
                        height: parent.height
                        color: AppTheme.outline
                    }
                }
                contentItem: Item {
                    implicitWidth: children[0].implicitWidth + 24
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        Icono {
                            objectName: "icono"
                            visible: segmento.modelData.icono.length > 0 || (segmento.checked && segmento.vista.conMarca)
                            anchors.verticalCenter: parent.verticalCenter
                            nombre: segmento.checked && segmento.vista.conMarca ? "check" : segmento.modelData.icono
                            tamano: 18
                            color: AppTheme.text
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: segmento.text
                            font: AppTheme.labelLarge
                            color: AppTheme.text
                        }
                    }
                }
            }
        }
    }
}
