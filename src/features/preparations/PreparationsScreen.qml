pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Preparaciones": what the kitchen makes in batches from ingredients and keeps for the dishes, with
// what a batch takes and costs and how much of it the branch has. Managers create preparations, give
// them their recipe and take them off the list; the kitchen produces batches, which the server turns
// into spent components and stock of the preparation.
PaginaBase {
    id: pantalla
    objectName: "preparationsScreen"

    property InventoryProvider inventoryProvider: InventoryProvider
    property AuthProvider auth: AuthProvider
    property string branchId: BranchProvider.selectedBranchId
    readonly property var permisos: auth.permissions
    readonly property bool puedeAdministrar: permisos.indexOf("inventory.manage") >= 0
    readonly property bool puedeProducir: permisos.indexOf("inventory.produce") >= 0
    readonly property alias estado: estado

    title: "Preparaciones"
    conVolver: !enElPanel
    ocupada: estado.carga.ocupado

    acciones: [
        BotonActualizar {
            enabled: !estado.carga.ocupado
            onClicked: estado.cargar()
        },
        BotonDeIcono {
            objectName: "botonNueva"
            visible: pantalla.puedeAdministrar
            icono: "add"
            ayuda: "Nueva preparación"
            color: AppTheme.appBarForeground
            onClicked: pantalla.crearPreparacion()
        }
    ]

    PreparationsState {
        id: estado
        inventory: pantalla.inventoryProvider
        branchId: pantalla.branchId
    }
    carga: estado.carga
    // A failed load says why in place of the list, in the error colour with a filled "Reintentar"; a
    // load runs under the bar above it.
    cara: "enfatica"
    cubre: "soloElFallo"
    avisosDe: estado

    function crearPreparacion() {
        campoNombre.text = ""
        campoUnidad.text = ""
        campoRinde.text = ""
        dialogoNueva.open()
    }
    function editarReceta(tarjeta) {
        dialogoReceta.tarjeta = tarjeta
        dialogoReceta.candidatos = estado.candidatos(tarjeta.id)
        dialogoReceta.lista = estado.componentesDe(tarjeta.id)
        campoRindeReceta.text = tarjeta.rinde === null || tarjeta.rinde === undefined ? "" : tarjeta.rindePlano
        dialogoReceta.open()
    }
    function elegirComponente() {
        if (estado.cuantosDisponibles(dialogoReceta.candidatos, dialogoReceta.lista) === 0)
            return
        dialogoComponente.disponibles = estado.disponibles(dialogoReceta.candidatos, dialogoReceta.lista)
        listaDeInsumos.currentIndex = 0
        campoCantidad.text = ""
        dialogoComponente.open()
    }
    function producir(tarjeta) {
        if (pantalla.branchId.length === 0)
            return
        if (!tarjeta.tieneComponentes) {
            estado.producir(tarjeta.id, "1")
            return
        }
        dialogoProducir.tarjeta = tarjeta
        campoTandas.text = "1"
        dialogoProducir.open()
    }
    function eliminar(tarjeta) {
        dialogoEliminar.tarjeta = tarjeta
        dialogoEliminar.open()
    }

    // The note stays above the list, not in its header: a header Component of a Bound file is
    // never made ready under this Qt, and the note would never show.
    ColumnLayout {
        anchors.fill: parent
        visible: pantalla.conContenido
        spacing: 0

        ProgressBar {
            objectName: "progreso"
            Layout.fillWidth: true
            visible: estado.carga.ocupado
            indeterminate: true
            Material.accent: AppTheme.accent
        }
        Label {
            objectName: "nota"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            text: "Lo que la cocina prepara con insumos y guarda para los platos: salsas, fondos, masas. Al hacer una tanda se gastan los insumos y el resultado entra al inventario."
            wrapMode: Text.Wrap
            font: AppTheme.bodySmall
            color: AppTheme.text
            opacity: 0.8
        }
        AvisoDeResultadoIncierto {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            resultado: estado.incierto
        }
        Label {
            objectName: "vacia"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 20
            horizontalAlignment: Text.AlignHCenter
            visible: !estado.carga.ocupado && estado.tarjetas.length === 0
            text: "Todavía no hay preparaciones."
            font: AppTheme.bodyLarge
            color: AppTheme.text
            opacity: 0.7
        }

        ListView {
            id: lista
            objectName: "listaDePreparaciones"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 12
            bottomMargin: 16
            model: estado.tarjetas
            ScrollBar.vertical: ScrollBar {}

            delegate: TarjetaDePreparacion {
                required property fichaDePreparacion modelData
                x: 16
                width: lista.width - 32
                tarjeta: modelData
                puedeAdministrar: pantalla.puedeAdministrar
                puedeProducir: pantalla.puedeProducir
                onEditar: pantalla.editarReceta(modelData)
                onProducir: pantalla.producir(modelData)
                onEliminar: pantalla.eliminar(modelData)
            }
        }
    }

    Dialog {
        id: dialogoNueva
        objectName: "dialogoNueva"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 420, 420)
        modal: true
        focus: true
        title: "Nueva preparación"
        Material.background: AppTheme.surface
        onOpened: campoNombre.forceActiveFocus()

        ColumnLayout {
            anchors.fill: parent
            spacing: 8
            CampoDeTexto {
                id: campoNombre
                objectName: "campoNombre"
                Layout.fillWidth: true
                placeholderText: "Nombre"
                ToolTip.text: "Salsa criolla"
                ToolTip.visible: activeFocus && text.length === 0
            }
            CampoDeTexto {
                id: campoUnidad
                objectName: "campoUnidad"
                Layout.fillWidth: true
                placeholderText: "Unidad"
                ToolTip.text: "l, kg, porción"
                ToolTip.visible: activeFocus && text.length === 0
            }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: ["kg", "g", "lb", "l", "ml", "und", "porción", "docena", "paquete"]
                    delegate: ChipSeleccionable {
                        required property string modelData
                        objectName: "unidad_" + modelData
                        checkable: false
                        text: modelData
                        onClicked: campoUnidad.text = modelData
                    }
                }
            }
            CampoDeTexto {
                id: campoRinde
                objectName: "campoRinde"
                Layout.fillWidth: true
                placeholderText: "Cuánto rinde una tanda"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                ToolTip.text: "3"
                ToolTip.visible: activeFocus && text.length === 0
            }
            Label {
                Layout.fillWidth: true
                text: "En la unidad de arriba. Se puede cambiar después."
                wrapMode: Text.Wrap
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.7
            }
        }
        footer: PieDeDialogo {
            textoAceptar: "Crear"
            onCancelar: dialogoNueva.reject()
            onAceptar: dialogoNueva.accept()
        }
        onAccepted: estado.crearPreparacion(campoNombre.text, campoUnidad.text, campoRinde.text)
    }

    Dialog {
        id: dialogoReceta
        objectName: "dialogoReceta"
        property var tarjeta: ({})
        property var candidatos: []
        property var lista: []
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 24 : 420, 420)
        height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
        modal: true
        focus: true
        title: "Qué lleva " + (tarjeta.name ?? "")
        Material.background: AppTheme.surface

        function candidato(id) {
            for (const c of candidatos)
                if (c.id === id)
                    return c
            return null
        }

        Flickable {
            anchors.fill: parent
            implicitHeight: columnaReceta.implicitHeight
            contentHeight: columnaReceta.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: columnaReceta
                width: parent.width
                spacing: 4
                CampoDeTexto {
                    id: campoRindeReceta
                    objectName: "campoRindeReceta"
                    Layout.fillWidth: true
                    placeholderText: "Rinde por tanda (" + (dialogoReceta.tarjeta.unit ?? "") + ")"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: AppTheme.grosorDivisor
                    color: AppTheme.divider
                }
                Label {
                    objectName: "sinComponentes"
                    visible: dialogoReceta.lista.length === 0
                    text: "Sin componentes todavía."
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    opacity: 0.7
                }
                Repeater {
                    model: dialogoReceta.lista
                    delegate: RowLayout {
                        id: renglonDeComponente
                        required property componenteDeReceta modelData
                        required property int index
                        readonly property var candidato: dialogoReceta.candidato(modelData.componentId)
                        objectName: "componente_" + index
                        Layout.fillWidth: true
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                objectName: "nombre"
                                Layout.fillWidth: true
                                text: renglonDeComponente.candidato ? renglonDeComponente.candidato.name
                                                                    : "(insumo desconocido)"
                                elide: Text.ElideRight
                                font: AppTheme.bodyMedium
                                color: AppTheme.text
                            }
                            Label {
                                objectName: "cantidad"
                                text: estado.plano(renglonDeComponente.modelData.quantity) + " "
                                      + (renglonDeComponente.candidato ? renglonDeComponente.candidato.unit : "")
                                      + " por tanda"
                                font: AppTheme.bodySmall
                                color: AppTheme.text
                                opacity: 0.75
                            }
                        }
                        BotonDeIcono {
                            objectName: "quitar"
                            icono: "delete_outline"
                            ayuda: "Quitar"
                            onClicked: {
                                const copia = dialogoReceta.lista.slice()
                                copia.splice(renglonDeComponente.index, 1)
                                dialogoReceta.lista = copia
                            }
                        }
                    }
                }
                BotonDeTexto {
                    objectName: "agregarInsumo"
                    text: "Agregar insumo"
                    onClicked: pantalla.elegirComponente()
                }
            }
        }
        footer: PieDeDialogo {
            textoAceptar: "Guardar"
            onCancelar: dialogoReceta.reject()
            onAceptar: dialogoReceta.accept()
        }
        onAccepted: estado.editarReceta(String(tarjeta.id), lista, campoRindeReceta.text)
    }

    Dialog {
        id: dialogoComponente
        objectName: "dialogoComponente"
        property var disponibles: []
        readonly property var elegido: listaDeInsumos.currentIndex >= 0 ? disponibles[listaDeInsumos.currentIndex]
                                                                         : null
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 380, 380)
        modal: true
        focus: true
        title: "Agregar insumo a la tanda"
        Material.background: AppTheme.surface

        ColumnLayout {
            anchors.fill: parent
            spacing: 8
            Desplegable {
                id: listaDeInsumos
                objectName: "listaDeInsumos"
                Layout.fillWidth: true
                model: dialogoComponente.disponibles
                textRole: "etiqueta"
                Accessible.name: "Insumo"
                delegate: ItemDelegate {
                    id: opcion
                    required property candidatoDeReceta modelData
                    required property int index
                    width: ListView.view ? ListView.view.width : implicitWidth
                    text: modelData.etiqueta
                    highlighted: listaDeInsumos.highlightedIndex === index
                    contentItem: Label {
                        text: opcion.text
                        elide: Text.ElideRight
                        color: AppTheme.text
                    }
                }
            }
            CampoDeTexto {
                id: campoCantidad
                objectName: "campoCantidad"
                Layout.fillWidth: true
                placeholderText: "Cantidad por tanda"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                rightPadding: sufijo.implicitWidth + 12
                Label {
                    id: sufijo
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.baseline: parent.baseline
                    text: dialogoComponente.elegido ? dialogoComponente.elegido.unit : ""
                    color: AppTheme.text
                    opacity: 0.7
                }
            }
        }
        footer: PieDeDialogo {
            textoAceptar: "Agregar"
            onCancelar: dialogoComponente.reject()
            onAceptar: dialogoComponente.accept()
        }
        onAccepted: {
            const cantidad = estado.numero(campoCantidad.text)
            if (!elegido || cantidad === null || cantidad === undefined || !(cantidad > 0))
                return
            const copia = dialogoReceta.lista.slice()
            copia.push(estado.componente(elegido.id, cantidad))
            dialogoReceta.lista = copia
        }
    }

    Dialog {
        id: dialogoProducir
        objectName: "dialogoProducir"
        property var tarjeta: ({})
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 380, 380)
        modal: true
        focus: true
        title: "Producir " + (tarjeta.name ?? "")
        Material.background: AppTheme.surface
        onOpened: {
            campoTandas.forceActiveFocus()
            campoTandas.selectAll()
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 8
            Label {
                objectName: "lineaDeTanda"
                Layout.fillWidth: true
                text: "Cada tanda rinde " + (dialogoProducir.tarjeta.rindePlano ?? "?") + " "
                      + (dialogoProducir.tarjeta.unit ?? "") + " y gasta "
                      + (dialogoProducir.tarjeta.numeroDeComponentes ?? 0) + " insumo(s)."
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.text
            }
            CampoDeTexto {
                id: campoTandas
                objectName: "campoTandas"
                Layout.fillWidth: true
                placeholderText: "Cuántas tandas"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }
        }
        footer: PieDeDialogo {
            textoAceptar: "Producir"
            onCancelar: dialogoProducir.reject()
            onAceptar: dialogoProducir.accept()
        }
        onAccepted: estado.producir(tarjeta.id, campoTandas.text)
    }

    Dialog {
        id: dialogoEliminar
        objectName: "dialogoEliminar"
        property var tarjeta: ({})
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 420, 420)
        modal: true
        focus: true
        title: "Eliminar " + (tarjeta.name ?? "")
        Material.background: AppTheme.surface

        ColumnLayout {
            anchors.fill: parent
            spacing: 8
            Label {
                Layout.fillWidth: true
                text: "Deja de aparecer acá y en las recetas. Lo que ya se produjo y los movimientos de inventario que generó se conservan."
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.text
            }
            Label {
                Layout.fillWidth: true
                text: "Si algún plato la usa en su receta, va a seguir descontándose con cada venta y no vas a poder producir más. Quitala de esas recetas primero."
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: Estados.aviso
            }
        }
        footer: PieDeDialogo {
            textoCancelar: "Volver"
            textoAceptar: "Eliminar"
            colorAceptar: AppTheme.error
            onCancelar: dialogoEliminar.reject()
            onAceptar: dialogoEliminar.accept()
        }
        onAccepted: estado.eliminar(tarjeta.id)
    }
}
