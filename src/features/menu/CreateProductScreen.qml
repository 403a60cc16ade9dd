pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The product form: "Nuevo producto" without a product, "Editar producto" with one. Creating can mark
// the product as a combo (the combo editor follows) and define modifier groups, sent one by one once
// the product exists. The dish photo takes effect at once when editing, and after creation otherwise.
PaginaBase {
    id: pantalla
    objectName: "createProductScreen"

    property var product: null

    title: estado.titulo

    CreateProductState {
        id: estado
        objectName: "estado"
        menu: MenuProvider
        producto: pantalla.product
        onAviso: texto => SnackBar.mostrar(texto, 4)
        onTerminado: pantalla.cerrar()
        onAbrirCombo: combo => {
            const vista = Navegacion.de(pantalla)
            if (vista && typeof vista.replace === "function")
                vista.replace(pantalla, paginaDelCombo, {product: combo})
            else
                pantalla.cerrar()
        }
    }

    Component {
        id: paginaDelCombo
        ComboItemsScreen {}
    }

    component Ayuda: Label {
        Layout.fillWidth: true
        font: AppTheme.bodySmall
        color: AppTheme.text
        opacity: 0.7
        wrapMode: Text.Wrap
    }

    Flickable {
        objectName: "desplazable"
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: 24
            y: 24
            width: Math.min(parent.width - 48, 640)
            spacing: 12

            CampoDeTexto {
                objectName: "campoNombre"
                Layout.fillWidth: true
                placeholderText: "Nombre"
                text: estado.nombre
                onTextEdited: estado.nombre = text
            }
            CampoDeTexto {
                objectName: "campoPrecio"
                Layout.fillWidth: true
                placeholderText: "Precio"
                text: estado.precio
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                onTextEdited: estado.precio = text
            }
            TextArea {
                objectName: "campoDescripcion"
                Layout.fillWidth: true
                placeholderText: "Carne de res, queso doble, tocineta y papas rústicas"
                text: estado.descripcion
                wrapMode: TextEdit.Wrap
                font: AppTheme.bodyLarge
                inputMethodHints: Qt.ImhPreferUppercase
                Accessible.name: "Descripción (opcional)"
                Layout.maximumHeight: font.pixelSize * 2 * 1.5 + topPadding + bottomPadding
                onTextChanged: {
                    if (text.length > 200) {
                        text = text.slice(0, 200)
                        cursorPosition = text.length
                    }
                    if (text !== estado.descripcion)
                        estado.descripcion = text
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Ayuda {
                    text: "Descripción (opcional) · Es lo que el comensal lee debajo del nombre en el menú digital"
                }
                Label {
                    objectName: "contadorDeDescripcion"
                    text: estado.descripcion.length + "/200"
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                }
            }

            CheckBox {
                objectName: "casillaCombo"
                visible: !estado.editando
                text: "Es un combo"
                checked: estado.esCombo
                onToggled: estado.esCombo = checked
                Accessible.name: text
            }
            Ayuda {
                visible: !estado.editando
                text: "Varios platos a un precio fijo. Después eliges cuáles incluye."
            }

            ColumnLayout {
                visible: !estado.esCombo
                Layout.fillWidth: true
                Label {
                    text: "Estación"
                    font: AppTheme.titleSmall
                    color: AppTheme.text
                }
                BotonSegmentado {
                    objectName: "selectorDeEstacion"
                    Layout.fillWidth: true
                    opciones: ["Cocina", "Bar"]
                    seleccion: estado.estacion === "BAR" ? 1 : 0
                    onElegido: indice => estado.estacion = indice === 1 ? "BAR" : "KITCHEN"
                }
            }

            SelectorDeFoto {
                objectName: "fotoDelPlato"
                Layout.fillWidth: true
                titulo: "Foto del plato, para el menú digital"
                urlActual: estado.urlDeFoto
                operaciones: estado.operacionesDeFoto
                circular: false
                proporcion: 1
                comoPortada: false
            }

            CheckBox {
                objectName: "casillaMenuDigital"
                text: "Mostrar en el menú digital"
                checked: estado.visibleEnMenuPublico
                onToggled: estado.visibleEnMenuPublico = checked
                Accessible.name: text
            }
            Ayuda {
                text: "Si lo apagas, sigue vendiéndose acá adentro pero no aparece en la carta que ven los comensales con el código QR."
            }

            RowLayout {
                Layout.fillWidth: true
                Desplegable {
                    id: selectorDeCategoria
                    objectName: "selectorDeCategoria"
                    Layout.fillWidth: true
                    model: MenuProvider.categories
                    textRole: "name"
                    valueRole: "id"
                    displayText: currentIndex < 0 ? "Categoría" : currentText
                    font: AppTheme.bodyLarge
                    Accessible.name: "Categoría"
                    Component.onCompleted: currentIndex = indexOfValue(estado.categoriaId)
                    onActivated: estado.categoriaId = currentValue
                    Connections {
                        target: estado
                        function onCamposChanged() {
                            selectorDeCategoria.currentIndex = selectorDeCategoria.indexOfValue(estado.categoriaId)
                        }
                    }
                    Connections {
                        target: MenuProvider
                        function onChanged() {
                            selectorDeCategoria.currentIndex = selectorDeCategoria.indexOfValue(estado.categoriaId)
                        }
                    }
                }
                BotonDeIcono {
                    objectName: "botonNuevaCategoria"
                    icono: "add"
                    ayuda: "Nueva categoría"
                    onClicked: dialogoDeCategoria.abrirDeNuevo()
                }
            }

            ColumnLayout {
                visible: !estado.editando
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: AppTheme.divider
                }
                Label {
                    text: "Grupos de modificadores (opcional)"
                    font: AppTheme.titleMedium
                    color: AppTheme.text
                }
                Repeater {
                    model: estado.grupos
                    delegate: Rectangle {
                        id: tarjeta
                        required property var modelData
                        required property int index
                        objectName: "grupo" + index
                        Layout.fillWidth: true
                        implicitHeight: columnaDelGrupo.implicitHeight + 24
                        radius: AppTheme.radioTarjeta
                        color: AppTheme.surface
                        border.width: 1
                        border.color: AppTheme.divider
                        ColumnLayout {
                            id: columnaDelGrupo
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 12
                            spacing: 8
                            RowLayout {
                                Layout.fillWidth: true
                                CampoDeTexto {
                                    objectName: "campoNombreDelGrupo"
                                    Layout.fillWidth: true
                                    placeholderText: "Nombre del grupo (ej. Punto de la carne)"
                                    text: tarjeta.modelData.nombre
                                    onTextEdited: estado.ponerDelGrupo(tarjeta.index, "nombre", text)
                                }
                                BotonDeIcono {
                                    objectName: "botonQuitarGrupo"
                                    icono: "delete"
                                    ayuda: "Quitar grupo"
                                    onClicked: estado.quitarGrupo(tarjeta.index)
                                }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 0
                                    Label {
                                        text: "Mínimo"
                                        font: AppTheme.bodySmall
                                        color: AppTheme.text
                                        opacity: 0.7
                                    }
                                    CampoDeTexto {
                                        objectName: "campoMinimo"
                                        Layout.fillWidth: true
                                        placeholderText: "Mínimo"
                                        // Labelled above already.
                                        conEtiqueta: false
                                        text: tarjeta.modelData.minimo
                                        inputMethodHints: Qt.ImhDigitsOnly
                                        onTextEdited: estado.ponerDelGrupo(tarjeta.index, "minimo", text)
                                    }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 0
                                    Label {
                                        text: "Máximo"
                                        font: AppTheme.bodySmall
                                        color: AppTheme.text
                                        opacity: 0.7
                                    }
                                    CampoDeTexto {
                                        objectName: "campoMaximo"
                                        Layout.fillWidth: true
                                        placeholderText: "Máximo"
                                        // Labelled above already.
                                        conEtiqueta: false
                                        text: tarjeta.modelData.maximo
                                        inputMethodHints: Qt.ImhDigitsOnly
                                        onTextEdited: estado.ponerDelGrupo(tarjeta.index, "maximo", text)
                                    }
                                }
                            }
                            Repeater {
                                model: tarjeta.modelData.opciones
                                delegate: RowLayout {
                                    id: filaDeOpcion
                                    required property var modelData
                                    required property int index
                                    objectName: "opcion" + index
                                    Layout.fillWidth: true
                                    CampoDeTexto {
                                        objectName: "campoOpcion"
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 2
                                        placeholderText: "Opción"
                                        text: filaDeOpcion.modelData.nombre
                                        onTextEdited: estado.ponerDeOpcion(tarjeta.index, filaDeOpcion.index, "nombre", text)
                                    }
                                    CampoDeTexto {
                                        objectName: "campoMasPrecio"
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 1
                                        placeholderText: "+Precio"
                                        text: filaDeOpcion.modelData.precio
                                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                                        onTextEdited: estado.ponerDeOpcion(tarjeta.index, filaDeOpcion.index, "precio", text)
                                    }
                                }
                            }
                            BotonDeTexto {
                                objectName: "botonAgregarOpcion"
                                text: "Agregar opción"
                                onClicked: estado.agregarOpcion(tarjeta.index)
                            }
                        }
                    }
                }
                BotonContorneado {
                    objectName: "botonAgregarGrupo"
                    text: "Agregar grupo de modificadores"
                    icono: "add"
                    onClicked: estado.agregarGrupo()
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
                texto: "Guardar"
                ocupado: estado.ocupado || estado.incierto.comprobando
                enabled: !estado.ocupado && !estado.incierto.bloqueaEnvio
                onClicked: estado.guardar()
            }
        }
    }

    Dialog {
        id: dialogoDeCategoria
        objectName: "dialogoDeCategoria"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 400, 400)
        modal: true
        focus: true
        title: "Nueva categoría"
        Material.background: AppTheme.surface

        function abrirDeNuevo() {
            campoCategoria.text = ""
            open()
        }
        header: Label {
            text: dialogoDeCategoria.title
            font: AppTheme.dialogTitle
            color: AppTheme.text
            padding: 24
            bottomPadding: 0
        }
        CampoDeTexto {
            id: campoCategoria
            objectName: "campoNombreDeCategoria"
            anchors.left: parent.left
            anchors.right: parent.right
            placeholderText: "Nombre"
        }
        footer: PieDeDialogo {
            textoAceptar: "Crear"
            onAceptar: {
                const nombre = campoCategoria.text.trim()
                dialogoDeCategoria.close()
                estado.crearCategoria(nombre)
            }
            onCancelar: dialogoDeCategoria.close()
        }
    }
}
