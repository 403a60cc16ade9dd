pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Nueva promoción" or "Editar promoción": the name, the kind and its value, what it applies to (a
// target that an edit cannot change), the weekdays, a live preview of the saving on one dish, and
// optional dates. Saving closes the form; a refusal keeps everything as it was and says why.
PaginaBase {
    id: pantalla
    objectName: "createPromotionScreen"

    property PromotionsProvider promotionsProvider: PromotionsProvider
    property MenuProvider menuProvider: MenuProvider
    // To edit: that promotion.
    property var promocion

    readonly property alias estado: estado

    title: estado.titulo

    CreatePromotionState {
        id: estado
        objectName: "estado"
        promotions: pantalla.promotionsProvider
        menu: pantalla.menuProvider
        onGuardada: pantalla.cerrar(true)
    }

    // The catalogue is read after the first frame, so the dishes and categories offered are current.
    carga: estado.carga
    cara: "ninguna"
    avisosDe: estado

    Component.onCompleted: {
        if (pantalla.promocion)
            estado.promocion = pantalla.promocion
        cajaNombre.text = estado.nombre
        cajaValor.text = estado.valorTexto
        cajaLlevar.text = estado.llevarTexto
        cajaPagar.text = estado.pagarTexto
    }

    function elegirFecha(delInicio) {
        selectorDeFecha.delInicio = delInicio
        selectorDeFecha.titulo = delInicio ? "Desde" : "Hasta"
        selectorDeFecha.primerDia = estado.primerDia()
        selectorDeFecha.ultimoDia = estado.ultimoDia()
        selectorDeFecha.fecha = estado.diaParaElCalendario(delInicio)
        selectorDeFecha.open()
    }

    component Titulo: Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        font: AppTheme.titleSmall
        color: AppTheme.text
    }
    component Nota: Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font: AppTheme.bodySmall
        color: AppTheme.text
        opacity: 0.75
    }
    // A field with its label above and, optionally, a unit at its end.
    component CampoConRotulo: ColumnLayout {
        id: caja
        property string rotulo
        property string sufijo
        property alias text: entrada.text
        property alias placeholderText: entrada.placeholderText
        property alias inputMethodHints: entrada.inputMethodHints
        spacing: 4
        Label {
            text: caja.rotulo
            font: AppTheme.labelMedium
            color: AppTheme.text
        }
        CampoDeTexto {
            id: entrada
            objectName: caja.objectName.replace(/^caja/, "campo")
            Layout.fillWidth: true
            rightPadding: caja.sufijo.length > 0 ? unidad.implicitWidth + 20 : padding
            // A field with a hint is named by it, as every field here; one without, by its label.
            Accessible.name: placeholderText.length > 0 ? placeholderText : caja.rotulo
            Label {
                id: unidad
                objectName: "sufijo"
                visible: caja.sufijo.length > 0
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: parent.alturaDeEtiqueta / 2
                text: caja.sufijo
                font: AppTheme.bodyLarge
                color: AppTheme.text
                opacity: 0.7
            }
        }
    }

    Flickable {
        id: desplazable
        objectName: "desplazable"
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 48
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: Math.max(24, (desplazable.width - width) / 2)
            y: 24
            width: Math.min(desplazable.width - 48, 640)
            spacing: 12

            CampoConRotulo {
                id: cajaNombre
                objectName: "cajaNombre"
                Layout.fillWidth: true
                rotulo: "Nombre"
                placeholderText: "Ej. 20% en bebidas los martes"
                onTextChanged: estado.nombre = text
            }
            BotonSegmentado {
                objectName: "selectorDeTipo"
                Layout.fillWidth: true
                opciones: ["Porcentaje", "Monto fijo", "2x1"]
                seleccion: estado.indiceDeTipo
                onElegido: indice => estado.elegirTipo(indice)
            }

            // The three number fields live on whichever kind shows: each keeps what was typed in it.
            RowLayout {
                objectName: "filaLlevaPaga"
                Layout.fillWidth: true
                visible: estado.tipo === "BUY_X_PAY_Y"
                spacing: 12
                CampoConRotulo {
                    id: cajaLlevar
                    objectName: "cajaLlevar"
                    Layout.fillWidth: true
                    rotulo: "Se lleva"
                    inputMethodHints: Qt.ImhDigitsOnly
                    onTextChanged: estado.llevarTexto = text
                }
                Label {
                    Layout.alignment: Qt.AlignBottom
                    Layout.bottomMargin: 12
                    text: "x"
                    font: AppTheme.titleMedium
                    color: AppTheme.text
                }
                CampoConRotulo {
                    id: cajaPagar
                    objectName: "cajaPagar"
                    Layout.fillWidth: true
                    rotulo: "Paga"
                    inputMethodHints: Qt.ImhDigitsOnly
                    onTextChanged: estado.pagarTexto = text
                }
            }
            CampoConRotulo {
                id: cajaValor
                objectName: "cajaValor"
                Layout.fillWidth: true
                visible: estado.tipo !== "BUY_X_PAY_Y"
                rotulo: estado.etiquetaDelValor
                sufijo: estado.sufijoDelValor
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                onTextChanged: estado.valorTexto = text
            }

            Titulo {
                text: "¿A qué aplica?"
            }
            ColumnLayout {
                objectName: "eleccionDelObjetivo"
                Layout.fillWidth: true
                visible: !estado.editando
                spacing: 8
                BotonSegmentado {
                    objectName: "selectorDeObjetivo"
                    Layout.fillWidth: true
                    opciones: ["Platos elegidos", "Una categoría"]
                    seleccion: estado.paraCategoria ? 1 : 0
                    onElegido: indice => estado.paraCategoria = indice === 1
                }
                Desplegable {
                    objectName: "selectorDeCategoria"
                    Layout.fillWidth: true
                    visible: estado.paraCategoria
                    model: estado.opcionesDeCategoria
                    textRole: "nombre"
                    valueRole: "id"
                    currentIndex: estado.indiceDeCategoria
                    displayText: currentIndex < 0 ? "Categoría" : currentText
                    font: AppTheme.bodyLarge
                    Accessible.name: "Categoría"
                    onActivated: indice => estado.categoriaId = estado.opcionesDeCategoria[indice].id
                }
                Nota {
                    objectName: "textoDeElegidos"
                    visible: !estado.paraCategoria
                    text: estado.textoDeElegidos
                }
                Flow {
                    objectName: "platos"
                    Layout.fillWidth: true
                    visible: !estado.paraCategoria
                    spacing: 8
                    Repeater {
                        model: estado.opcionesDeProducto
                        delegate: ChipSeleccionable {
                            id: chipDePlato
                            required property opcionDeChip modelData
                            objectName: "plato:" + modelData.clave
                            text: modelData.texto
                            checked: modelData.elegido
                            // The state decides: a tap only asks, and the chip shows the choice again.
                            onClicked: {
                                estado.alternarProducto(modelData.clave)
                                checked = Qt.binding(() => chipDePlato.modelData.elegido)
                            }
                        }
                    }
                }
            }
            Rectangle {
                objectName: "objetivoFijo"
                Layout.fillWidth: true
                visible: estado.editando
                implicitHeight: filaFija.implicitHeight + 24
                radius: 12
                color: AppTheme.chipBackground
                border.color: AppTheme.outline
                border.width: AppTheme.grosorDivisor
                RowLayout {
                    id: filaFija
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 12
                    Icono {
                        nombre: "lock"
                        tamano: 22
                        color: AppTheme.icon
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "nombreDelObjetivo"
                            Layout.fillWidth: true
                            text: estado.objetivoFijo
                            wrapMode: Text.Wrap
                            font: AppTheme.bodyLarge
                            color: AppTheme.text
                        }
                        Nota {
                            text: "Para que aplique a otros platos, crea otra promoción"
                        }
                    }
                }
            }

            Titulo {
                text: "¿Qué días?"
            }
            Nota {
                objectName: "textoDeDias"
                text: estado.textoDeDias
            }
            Flow {
                objectName: "dias"
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: estado.opcionesDeDia
                    delegate: ChipSeleccionable {
                        id: chipDeDia
                        required property opcionDeChip modelData
                        objectName: "dia:" + modelData.clave
                        text: modelData.texto
                        checked: modelData.elegido
                        // As the dishes' chips: the state decides.
                        onClicked: {
                            estado.alternarDia(Number(modelData.clave))
                            checked = Qt.binding(() => chipDeDia.modelData.elegido)
                        }
                    }
                }
            }

            Rectangle {
                id: cajaPrevia
                readonly property vistaPreviaDePromocion previa: estado.vistaPrevia
                objectName: "vistaPrevia"
                Layout.fillWidth: true
                Layout.topMargin: 4
                visible: cajaPrevia.previa.linea.length > 0
                implicitHeight: filaPrevia.implicitHeight + 24
                radius: 12
                color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.10)
                border.color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.35)
                RowLayout {
                    id: filaPrevia
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 12
                    Icono {
                        objectName: "iconoDeVistaPrevia"
                        nombre: cajaPrevia.previa.icono.length > 0 ? cajaPrevia.previa.icono : "local_offer"
                        tamano: 24
                        color: AppTheme.accent
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "lineaDeVistaPrevia"
                            Layout.fillWidth: true
                            text: cajaPrevia.previa.linea
                            wrapMode: Text.Wrap
                            font: AppTheme.titleSmall
                            color: AppTheme.text
                        }
                        Label {
                            objectName: "ahorroDeVistaPrevia"
                            Layout.fillWidth: true
                            text: cajaPrevia.previa.ahorro
                            wrapMode: Text.Wrap
                            font: AppTheme.bodyMedium
                            color: AppTheme.text
                            opacity: 0.8
                        }
                    }
                }
            }

            Titulo {
                text: "Vigencia (opcional)"
            }
            Nota {
                text: "Sin fechas, la promoción aplica hasta que la apagues."
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                BotonContorneado {
                    objectName: "botonDesde"
                    Layout.fillWidth: true
                    icono: "event"
                    text: estado.textoDesde
                    onClicked: pantalla.elegirFecha(true)
                }
                BotonDeIcono {
                    objectName: "botonQuitarDesde"
                    visible: !isNaN(estado.inicio.getTime())
                    icono: "close"
                    ayuda: "Quitar fecha de inicio"
                    onClicked: estado.quitarInicio()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                BotonContorneado {
                    objectName: "botonHasta"
                    Layout.fillWidth: true
                    icono: "event"
                    text: estado.textoHasta
                    onClicked: pantalla.elegirFecha(false)
                }
                BotonDeIcono {
                    objectName: "botonQuitarHasta"
                    visible: !isNaN(estado.fin.getTime())
                    icono: "close"
                    ayuda: "Quitar fecha de fin"
                    onClicked: estado.quitarFin()
                }
            }

            AvisoDeResultadoIncierto {
                Layout.fillWidth: true
                Layout.topMargin: 8
                resultado: estado.incierto
            }
            BotonAcento {
                objectName: "botonGuardar"
                Layout.fillWidth: true
                Layout.topMargin: 8
                texto: "Crear promoción"
                ocupado: estado.ocupado || estado.incierto.comprobando
                enabled: !estado.ocupado && !estado.incierto.bloqueaEnvio
                onClicked: estado.guardar()
            }
        }
    }

    SelectorDeFecha {
        id: selectorDeFecha
        objectName: "selectorDeFecha"
        property bool delInicio: true
        onFechaElegida: fecha => {
            if (!pantalla || !estado)
                return
            if (selectorDeFecha.delInicio)
                estado.elegirInicio(fecha)
            else
                estado.elegirFin(fecha)
        }
    }
}
