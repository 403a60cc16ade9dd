pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Nuevo insumo": name, category, unit and cost of a new ingredient; closes once it is stored.
PaginaBase {
    id: pantalla
    objectName: "createIngredientScreen"

    property InventoryProvider inventoryProvider: InventoryProvider
    readonly property alias estado: estado
    readonly property var unidades: ["kg", "g", "lb", "l", "ml", "und", "porción", "docena", "paquete"]

    title: "Nuevo insumo"

    CreateIngredientState {
        id: estado
        inventory: pantalla.inventoryProvider
        nombre: campoNombre.text
        unidad: campoUnidad.text
        costo: campoCosto.text
        onGuardado: pantalla.cerrar(true)
    }
    // The categories, read after the first frame; the form shows whatever they are meanwhile.
    carga: estado.carga
    cara: "ninguna"
    avisosDe: estado

    function indiceDe(id) {
        const lista = pantalla.inventoryProvider.categories
        for (let i = 0; i < lista.length; ++i)
            if (lista[i].id === id)
                return i
        return -1
    }

    Flickable {
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 0

            CampoDeTexto {
                id: campoNombre
                objectName: "campoNombre"
                Layout.fillWidth: true
                placeholderText: "Nombre"
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 12
                spacing: 4
                Desplegable {
                    id: selectorDeCategoria
                    objectName: "selectorDeCategoria"
                    Layout.fillWidth: true
                    model: pantalla.inventoryProvider.categories
                    textRole: "name"
                    valueRole: "id"
                    currentIndex: pantalla.indiceDe(estado.categoryId)
                    displayText: currentIndex < 0 ? "Categoría" : currentText
                    Accessible.name: "Categoría"
                    onActivated: indice => estado.categoryId = pantalla.inventoryProvider.categories[indice].id
                }
                BotonDeIcono {
                    objectName: "botonNuevaCategoria"
                    icono: "add"
                    ayuda: "Nueva categoría"
                    onClicked: {
                        campoCategoria.text = ""
                        dialogoCategoria.open()
                    }
                }
            }
            CampoDeTexto {
                id: campoUnidad
                objectName: "campoUnidad"
                Layout.fillWidth: true
                Layout.topMargin: 12
                placeholderText: "Unidad de medida (ej. kg, und)"
            }
            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 8
                Repeater {
                    model: pantalla.unidades
                    delegate: ChipSeleccionable {
                        required property string modelData
                        objectName: "chip_" + modelData
                        text: modelData
                        checkable: false
                        onClicked: campoUnidad.text = modelData
                    }
                }
            }
            CampoDeTexto {
                id: campoCosto
                objectName: "campoCosto"
                Layout.fillWidth: true
                Layout.topMargin: 12
                placeholderText: "Costo por unidad"
                text: "0"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }
            AvisoDeResultadoIncierto {
                Layout.fillWidth: true
                Layout.topMargin: 12
                resultado: estado.incierto
            }
            BotonAcento {
                objectName: "botonGuardar"
                Layout.fillWidth: true
                Layout.topMargin: 20
                texto: "Guardar"
                ocupado: estado.ocupado || estado.incierto.comprobando
                enabled: !estado.ocupado && !estado.incierto.bloqueaEnvio
                onClicked: estado.guardar()
            }
        }
    }

    Dialog {
        id: dialogoCategoria
        objectName: "dialogoCategoria"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 400, 400)
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Material.background: AppTheme.surface

        header: Label {
            text: "Nueva categoría"
            font: AppTheme.dialogTitle
            color: AppTheme.text
            padding: 24
            bottomPadding: 0
        }
        // The dialog's own child, not its deferred content item, so the field keeps its id.
        CampoDeTexto {
            id: campoCategoria
            objectName: "campoCategoria"
            anchors.fill: parent
            placeholderText: "Nombre"
        }
        footer: PieDeDialogo {
            textoAceptar: "Crear"
            textoCancelar: "Cancelar"
            onAceptar: dialogoCategoria.accept()
            onCancelar: dialogoCategoria.reject()
        }
        onOpened: campoCategoria.forceActiveFocus()
        onAccepted: {
            if (pantalla && estado)
                estado.crearCategoria(campoCategoria.text)
        }
    }
}
