pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The weekly opening hours the public menu shows: for each day whether it opens and in which shifts
// (up to four), and a free note. Nothing is saved until "Guardar horario"; leaving drops the edits.
PaginaBase {
    id: pantalla
    objectName: "horarioDelMenuScreen"
    title: "Horario de atención"

    readonly property alias estado: estado
    readonly property alias selectorDeHora: selectorDeHora

    avisosDe: estado

    HorarioDelMenuState {
        id: estado
        objectName: "estado"
        menu: MenuPublicoProvider
        onGuardado: pantalla.cerrar()
    }
    Component.onCompleted: campoDeNota.text = estado.nota

    // Which time the picker is choosing: the day, the shift and whether it is the opening one.
    property var eleccion: null
    function elegirHora(dia, indice, abre, texto) {
        const donde = estado.aHoraDelDia(texto)
        pantalla.eleccion = {dia: dia, indice: indice, abre: abre}
        selectorDeHora.titulo = abre ? "Abre a las" : "Cierra a las"
        selectorDeHora.hora = donde.hora
        selectorDeHora.minuto = donde.minuto
        selectorDeHora.open()
    }

    // A time button: outlined, the time in words.
    component Hora: BotonContorneado {
        implicitWidth: Math.max(88, implicitContentWidth + leftPadding + rightPadding)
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
            spacing: 10

            Label {
                Layout.fillWidth: true
                Layout.bottomMargin: 6
                text: "Marca los días que abres y a qué horas. Tu menú va a mostrar si estás abierto en este momento."
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.8
                wrapMode: Text.Wrap
            }

            Repeater {
                model: estado.dias
                delegate: Rectangle {
                    id: tarjeta
                    required property diaDelHorario modelData
                    readonly property diaDelHorario dia: tarjeta.modelData
                    objectName: "dia" + tarjeta.modelData.dia
                    Layout.fillWidth: true
                    implicitHeight: contenido.implicitHeight + 6 + (tarjeta.dia.abierto ? 12 : 6)
                    radius: AppTheme.radioTarjeta
                    color: AppTheme.surface
                    border.color: AppTheme.outline
                    border.width: AppTheme.grosorDivisor

                    ColumnLayout {
                        id: contenido
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.leftMargin: 14
                        anchors.rightMargin: 8
                        anchors.topMargin: 6
                        spacing: 4

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Label {
                                objectName: "nombreDelDia"
                                Layout.fillWidth: true
                                text: tarjeta.dia.nombre
                                font: AppTheme.titleSmall
                                color: AppTheme.text
                            }
                            BotonDeIcono {
                                objectName: "botonCopiarATodos"
                                visible: tarjeta.dia.abierto
                                enabled: !estado.ocupado
                                icono: "content_copy"
                                ayuda: "Aplicar este horario a toda la semana"
                                onClicked: estado.copiarATodos(tarjeta.dia.dia)
                            }
                            Switch {
                                objectName: "interruptor"
                                checked: tarjeta.dia.abierto
                                enabled: !estado.ocupado
                                Accessible.name: tarjeta.dia.nombre
                                Material.accent: AppTheme.accent
                                onToggled: estado.ponerAbierto(tarjeta.dia.dia, checked)
                            }
                        }
                        Label {
                            objectName: "textoCerrado"
                            visible: !tarjeta.dia.abierto
                            text: "Cerrado"
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.7
                        }
                        Repeater {
                            model: tarjeta.dia.turnos
                            delegate: RowLayout {
                                id: turno
                                required property turnoDelHorario modelData
                                required property int index
                                objectName: "turno" + index
                                Layout.fillWidth: true
                                spacing: 10
                                Hora {
                                    objectName: "botonAbre"
                                    text: turno.modelData.abreEnPalabras
                                    enabled: !estado.ocupado
                                    Accessible.name: "Abre " + text
                                    onClicked: pantalla.elegirHora(tarjeta.dia.dia, turno.index, true, turno.modelData.abre)
                                }
                                Label {
                                    text: "a"
                                    font: AppTheme.bodyMedium
                                    color: AppTheme.text
                                }
                                Hora {
                                    objectName: "botonCierra"
                                    text: turno.modelData.cierraEnPalabras
                                    enabled: !estado.ocupado
                                    Accessible.name: "Cierra " + text
                                    onClicked: pantalla.elegirHora(tarjeta.dia.dia, turno.index, false, turno.modelData.cierra)
                                }
                                Item {
                                    Layout.fillWidth: true
                                }
                                BotonDeIcono {
                                    objectName: "botonQuitarTurno"
                                    visible: tarjeta.dia.puedeQuitar
                                    enabled: !estado.ocupado
                                    icono: "close"
                                    ayuda: "Quitar este turno"
                                    onClicked: estado.quitarTurno(tarjeta.dia.dia, turno.index)
                                }
                            }
                        }
                        BotonDeTexto {
                            objectName: "botonOtroTurno"
                            visible: tarjeta.dia.puedeAgregar
                            enabled: !estado.ocupado
                            text: "Otro turno"
                            icon.source: ""
                            leftPadding: 8
                            rightPadding: 8
                            topInset: 0
                            bottomInset: 0
                            implicitHeight: 36
                            contentItem: Row {
                                spacing: 4
                                Icono {
                                    anchors.verticalCenter: parent.verticalCenter
                                    nombre: "add"
                                    tamano: 18
                                    color: AppTheme.accent
                                }
                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "Otro turno"
                                    font: AppTheme.labelLarge
                                    color: AppTheme.accent
                                }
                            }
                            onClicked: estado.otroTurno(tarjeta.dia.dia)
                        }
                    }
                }
            }

            Label {
                Layout.fillWidth: true
                Layout.topMargin: 10
                text: "Nota (opcional)"
                font: AppTheme.labelLarge
                color: AppTheme.text
            }
            TextArea {
                id: campoDeNota
                objectName: "campoDeNota"
                Layout.fillWidth: true
                font: AppTheme.bodyLarge
                wrapMode: TextEdit.Wrap
                enabled: !estado.ocupado
                Accessible.name: "Nota (opcional)"
                // The example, shown while the note is empty; the field is named by its label above.
                Label {
                    objectName: "ejemploDeNota"
                    x: campoDeNota.leftPadding
                    y: campoDeNota.topPadding
                    width: campoDeNota.width - campoDeNota.leftPadding - campoDeNota.rightPadding
                    visible: campoDeNota.length === 0
                    text: "Cerrado los festivos · La cocina cierra media hora antes"
                    font: campoDeNota.font
                    color: AppTheme.text
                    opacity: 0.45
                    wrapMode: Text.Wrap
                }
                // At most 120 characters: what is typed past them is dropped.
                onTextChanged: {
                    if (length > 120) {
                        const cursor = cursorPosition
                        text = text.substring(0, 120)
                        cursorPosition = Math.min(cursor, 120)
                    }
                    estado.nota = text
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: "Se muestra debajo del horario, para lo que no entra en la grilla"
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "contadorDeNota"
                    text: campoDeNota.length + "/120"
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                }
            }
            Label {
                objectName: "avisoTodosCerrados"
                Layout.fillWidth: true
                visible: estado.todosCerrados
                text: "Con todos los días cerrados, el menú simplemente no habla del horario."
                font: AppTheme.bodySmall
                color: Estados.aviso
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "textoDeError"
                Layout.fillWidth: true
                visible: estado.error.length > 0
                text: estado.error
                font: AppTheme.bodyMedium
                color: AppTheme.error
                wrapMode: Text.Wrap
            }
            BotonAcento {
                objectName: "botonGuardar"
                Layout.fillWidth: true
                Layout.topMargin: 6
                texto: estado.ocupado ? "Guardando…" : "Guardar horario"
                enabled: estado.puedeGuardar
                onClicked: estado.guardar()
            }
        }
    }

    SelectorDeHora {
        id: selectorDeHora
        objectName: "selectorDeHora"
        onHoraElegida: (hora, minuto) => {
            const e = pantalla.eleccion
            if (e)
                estado.ponerHora(e.dia, e.indice, e.abre, hora, minuto)
        }
    }
}
