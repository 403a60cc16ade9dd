import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Insumos": the ingredient catalogue of the restaurant, grouped by category, each ingredient with
// its stock in the selected branch and, once opened, its lots with what each one cost. From here an
// ingredient is edited or retired, a category deleted and a new ingredient added.
PaginaBase {
    id: pantalla
    objectName: "ingredientsScreen"

    property InventoryProvider inventoryProvider: InventoryProvider
    property string branchId: BranchProvider.selectedBranchId
    // Opened by file name: the stock view and the new-ingredient form.
    property var paginaDeStock: Qt.resolvedUrl("StockScreen.qml")
    property var paginaNueva: Qt.resolvedUrl("CreateIngredientScreen.qml")

    readonly property alias estado: estado
    // The groups as ColumnasOLista takes them.
    property var grupos: []

    title: "Insumos"
    conVolver: !enElPanel

    IngredientsState {
        id: estado
        inventory: pantalla.inventoryProvider
        branchId: pantalla.branchId
        busqueda: campoBuscar.text
    }
    // The load's face sits with the list, under the search; a failed reload keeps the rows in sight.
    carga: estado.carga
    cubre: "falloSinFilas"
    avisosDe: estado

    function abrirPagina(pagina, alVolver) {
        if (Navegacion.ocupado(pantalla))
            return null
        const abierta = pantalla.abrir(pagina, {}, () => {
            if (alVolver && estado)
                alVolver()
        })
        if (!abierta)
            SnackBar.mostrar(Secciones.textoNoDisponible, 4)
        return abierta
    }

    acciones: [
        BotonDeIcono {
            objectName: "botonVerStock"
            icono: "inventory_2"
            ayuda: "Ver stock"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrirPagina(pantalla.paginaDeStock, null)
        },
        BotonActualizar {
            onClicked: estado.cargar()
        },
        BotonDeIcono {
            objectName: "botonAnadirInsumo"
            icono: "add"
            ayuda: "Añadir insumo"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrirPagina(pantalla.paginaNueva, () => estado.recargarInsumos())
        }
    ]

    Instantiator {
        id: instanciador
        model: estado.grupos
        onObjectAdded: pantalla.juntarGrupos()
        onObjectRemoved: pantalla.juntarGrupos()

        delegate: GrupoDeFilas {
            id: grupo
            required property grupoDeInsumos modelData
            readonly property Component accionEliminar: Component {
                BotonDeIcono {
                    objectName: "botonEliminarCategoria"
                    icono: "delete_outline"
                    ayuda: "Eliminar categoría"
                    tamano: 20
                    implicitWidth: 32
                    implicitHeight: 32
                    onClicked: pantalla.pedirEliminarCategoria(grupo.modelData) // qmllint disable unqualified
                }
            }
            titulo: modelData.titulo
            filas: modelData.filas
            textoVacio: "Sin insumos"
            accion: modelData.categoryId.length > 0 ? accionEliminar : null
        }
    }
    function juntarGrupos() {
        const juntos = []
        for (let i = 0; i < instanciador.count; ++i) {
            const g = instanciador.objectAt(i)
            if (g)
                juntos.push(g)
        }
        pantalla.grupos = juntos
    }

    function pedirEliminarCategoria(grupo) {
        dialogoEliminarCategoria.categoria = {id: grupo.categoryId, titulo: grupo.titulo}
        dialogoEliminarCategoria.open()
    }
    function pedirEditar(id) {
        dialogoEditar.datos = estado.paraEditar(id)
        const datos = dialogoEditar.datos
        if (!datos.hallado)
            return
        dialogoEditar.ingredientId = id
        dialogoEditar.unidad = datos.unit
        campoNombre.text = datos.name
        campoCosto.text = datos.costo
        selectorDeCategoria.currentIndex = pantalla.indiceDeCategoria(datos.categoryId)
        dialogoEditar.open()
    }
    // 0 is "Sin categoría"; each category follows in its order.
    function indiceDeCategoria(id) {
        const lista = pantalla.inventoryProvider.categories
        for (let i = 0; i < lista.length; ++i)
            if (lista[i].id === id)
                return i + 1
        return 0
    }
    function pedirEliminar(id, nombre) {
        dialogoEliminar.ingredientId = id
        dialogoEliminar.nombre = nombre
        dialogoEliminar.open()
    }

    ColumnLayout {
        objectName: "cuerpo"
        anchors.fill: parent
        spacing: 0

        CampoDeTexto {
            id: campoBuscar
            objectName: "campoBuscar"
            Layout.fillWidth: true
            Layout.margins: 12
            visible: !estado.carga.ocupado
            icono: "search"
            placeholderText: "Buscar insumo"
        }

        ListaConCarga {
            id: vistaDeInsumos
            objectName: "vistaDeInsumos"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The groups another screen left are not this load's: its failure shows until it came once.
            vacia: estado.grupos.count === 0 || !estado.carga.cargado
            textoVacio: "Sin categorías ni insumos todavía"

            ColumnasOLista {
                id: columnas
                objectName: "grupos"
                anchors.fill: parent
                anchors.margins: columnas.angosta ? 0 : 12
                visible: vistaDeInsumos.contenido && estado.grupos.count > 0
                anchoDeColumna: 300
                grupos: pantalla.grupos
                delegado: filaDeInsumo
            }
        }
    }

    Component {
        id: filaDeInsumo

        // An expanding tile: the name and the stock; opened, the lots and the actions.
        Column {
            id: fila
            required property filaDeInsumo modelData
            property bool compacta: false
            property bool abierto: false
            readonly property string ingredientId: fila.modelData.id
            readonly property string unidad: fila.modelData.unit
            readonly property panelDeLotes panel: pantalla.estado.panelDeLotes(fila.ingredientId, pantalla.estado.revision) // qmllint disable unqualified

            objectName: "insumo_" + fila.ingredientId
            width: parent ? parent.width : 0

            ItemDelegate {
                id: cabecera
                objectName: "cabecera"
                width: parent.width
                leftPadding: 16
                rightPadding: 8
                Accessible.role: Accessible.Button
                Accessible.name: fila.modelData.name
                onClicked: {
                    fila.abierto = !fila.abierto
                    if (fila.abierto)
                        pantalla.estado.abrirLotes(fila.ingredientId) // qmllint disable unqualified
                }
                contentItem: RowLayout {
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "nombre"
                            Layout.fillWidth: true
                            text: fila.modelData.name
                            elide: Text.ElideRight
                            font: AppTheme.bodyLarge
                            color: AppTheme.text
                        }
                        Label {
                            objectName: "subtitulo"
                            Layout.fillWidth: true
                            visible: fila.modelData.subtitulo.length > 0
                            text: fila.modelData.subtitulo
                            font.family: AppTheme.bodyMedium.family
                            font.pixelSize: AppTheme.bodyMedium.pixelSize
                            font.weight: 600
                            color: fila.modelData.bajo ? Estados.alerta : Estados.ok
                        }
                    }
                    Icono {
                        nombre: fila.abierto ? "expand_less" : "expand_more"
                        tamano: 24
                        color: AppTheme.icon
                    }
                }
            }

            // The lots panel.
            ColumnLayout {
                objectName: "lotes"
                visible: fila.abierto
                x: 16
                width: parent.width - 32
                spacing: 0

                BusyIndicator {
                    objectName: "cargandoLotes"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    visible: fila.panel.cargando
                    running: visible && fila.abierto
                    implicitWidth: 18
                    implicitHeight: 18
                    padding: 0
                    Material.accent: AppTheme.accent
                }
                Label {
                    objectName: "sinEntradas"
                    Layout.fillWidth: true
                    visible: !fila.panel.cargando && !fila.panel.conLotes
                    text: "Todavía no hay entradas registradas de este insumo."
                    wrapMode: Text.Wrap
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.65
                }
                Label {
                    objectName: "entradas"
                    visible: !fila.panel.cargando && fila.panel.conLotes
                    Layout.bottomMargin: 6
                    text: "ENTRADAS"
                    font.family: AppTheme.labelSmall.family
                    font.pixelSize: AppTheme.labelSmall.pixelSize
                    font.weight: 600
                    font.letterSpacing: 1.2
                    color: AppTheme.text
                    opacity: 0.65
                }
                Repeater {
                    model: fila.panel.cargando ? [] : fila.panel.lotes
                    delegate: FilaDeLote {
                        Layout.fillWidth: true
                    }
                }
                Rectangle {
                    visible: !fila.panel.cargando && fila.panel.conLotes
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    Layout.bottomMargin: 10
                    implicitHeight: AppTheme.grosorDivisor
                    color: AppTheme.divider
                }
                Label {
                    objectName: "nota"
                    Layout.fillWidth: true
                    visible: !fila.panel.cargando && fila.panel.conLotes
                    text: fila.panel.nota
                    wrapMode: Text.Wrap
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.65
                }
                Row {
                    Layout.bottomMargin: 12
                    spacing: 4
                    BotonConIcono {
                        objectName: "botonEditar"
                        text: "Editar"
                        icono: "edit"
                        onClicked: pantalla.pedirEditar(fila.ingredientId) // qmllint disable unqualified
                    }
                    BotonConIcono {
                        objectName: "botonEliminar"
                        text: "Eliminar"
                        icono: "delete_outline"
                        onClicked: pantalla.pedirEliminar(fila.ingredientId, fila.modelData.name) // qmllint disable unqualified
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: AppTheme.grosorDivisor
                color: AppTheme.divider
            }
        }
    }

    // A text button with an 18-unit icon before its label.
    component BotonConIcono: BotonDeTexto {
        id: boton
        property string icono
        leftPadding: 8
        rightPadding: 12
        contentItem: Row {
            spacing: 6
            Icono {
                anchors.verticalCenter: parent.verticalCenter
                nombre: boton.icono
                tamano: 18
                color: AppTheme.accent
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: boton.text
                font: AppTheme.labelLarge
                color: AppTheme.accent
            }
        }
    }

    // One category in the edit form's selector.
    component OpcionDeCategoria: ItemDelegate {
        id: opcion
        required property var modelData
        required property int index
        width: ListView.view ? ListView.view.width : 0
        text: modelData.name
        contentItem: Label {
            text: opcion.text
            elide: Text.ElideRight
            font: AppTheme.bodyMedium
            color: AppTheme.text
        }
    }

    // One lot: a shortage line, or the date it came in, what is left of it and what it cost.
    component FilaDeLote: Item {
        id: lote
        required property loteDelPanel modelData
        required property int index
        objectName: "lote_" + index
        implicitHeight: (modelData.faltante ? faltante.implicitHeight : partes.implicitHeight) + 10

        RowLayout {
            id: faltante
            visible: lote.modelData.faltante
            y: 5
            width: parent.width
            spacing: 6
            Icono {
                Layout.alignment: Qt.AlignTop
                nombre: "error"
                tamano: 16
                color: Estados.alerta
            }
            Label {
                objectName: "texto"
                Layout.fillWidth: true
                text: lote.modelData.faltante ? lote.modelData.texto : ""
                wrapMode: Text.Wrap
                font: AppTheme.bodySmall
                color: Estados.alerta
            }
        }

        RowLayout {
            id: partes
            visible: !lote.modelData.faltante
            y: 5
            width: parent.width
            spacing: 8
            Label {
                objectName: "fecha"
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 58
                text: lote.modelData.fecha
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.65
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "texto"
                    Layout.fillWidth: true
                    text: lote.modelData.faltante ? "" : lote.modelData.texto
                    wrapMode: Text.Wrap
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    opacity: lote.modelData.agotado ? 0.65 : 1
                }
                Label {
                    objectName: "vence"
                    Layout.fillWidth: true
                    visible: lote.modelData.vence.length > 0
                    text: lote.modelData.vence
                    font: AppTheme.bodySmall
                    color: lote.modelData.vencido ? Estados.alerta : Estados.aviso
                }
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 2
                Label {
                    objectName: "costo"
                    Layout.alignment: Qt.AlignRight
                    text: lote.modelData.costo
                    font.family: AppTheme.bodyMedium.family
                    font.pixelSize: AppTheme.bodyMedium.pixelSize
                    font.weight: 600
                    color: AppTheme.text
                    opacity: lote.modelData.agotado ? 0.65 : 1
                }
                Label {
                    objectName: "total"
                    Layout.alignment: Qt.AlignRight
                    text: lote.modelData.total
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.65
                }
            }
        }
    }

    Dialog {
        id: dialogoEditar
        objectName: "dialogoEditar"
        property string ingredientId
        property string unidad
        // What the state gave to fill the form in.
        property datosDeInsumo datos

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 420, 420)
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Material.background: AppTheme.surface

        header: Label {
            text: "Editar insumo"
            font: AppTheme.dialogTitle
            color: AppTheme.text
            padding: 24
            bottomPadding: 0
        }

        // The form is the dialog's own child, not its deferred content item, so its fields keep their ids.
        ColumnLayout {
            anchors.fill: parent
            spacing: 14
            CampoDeTexto {
                id: campoNombre
                objectName: "campoNombre"
                Layout.fillWidth: true
                placeholderText: "Nombre"
            }
            Desplegable {
                id: selectorDeCategoria
                objectName: "selectorDeCategoria"
                Layout.fillWidth: true
                readonly property var categorias: pantalla.inventoryProvider.categories
                readonly property var primera: [{id: "", name: "Sin categoría"}]
                model: primera.concat(categorias.map(c => ({id: c.id, name: c.name})))
                textRole: "name"
                valueRole: "id"
                Accessible.name: "Categoría"
                delegate: OpcionDeCategoria {}
            }
            CampoDeTexto {
                id: campoCosto
                objectName: "campoCosto"
                Layout.fillWidth: true
                placeholderText: "Costo por " + dialogoEditar.unidad
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Accessible.description: apoyo.text
            }
            Label {
                id: apoyo
                Layout.fillWidth: true
                Layout.topMargin: -10
                text: "Se usa de acá en adelante; lo ya registrado no cambia"
                wrapMode: Text.Wrap
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.65
            }
            Label {
                objectName: "notaDeUnidad"
                Layout.fillWidth: true
                text: "Unidad: " + dialogoEditar.unidad + ". No se cambia acá, porque no convertiría las cantidades que ya están cargadas en recetas y stock."
                wrapMode: Text.Wrap
                font: AppTheme.bodySmall
                color: AppTheme.text
            }
        }

        footer: PieDeDialogo {
            textoAceptar: "Guardar"
            textoCancelar: "Cancelar"
            onAceptar: dialogoEditar.accept()
            onCancelar: dialogoEditar.reject()
        }

        onOpened: campoNombre.forceActiveFocus()
        onAccepted: {
            if (pantalla && estado)
                estado.editar(ingredientId, selectorDeCategoria.currentValue ?? "", campoNombre.text, campoCosto.text)
        }
    }

    Dialog {
        id: dialogoEliminar
        objectName: "dialogoEliminar"
        property string ingredientId
        property string nombre

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 420, 420)
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Material.background: AppTheme.surface

        header: Label {
            objectName: "titulo"
            text: "Eliminar " + dialogoEliminar.nombre
            font: AppTheme.dialogTitle
            color: AppTheme.text
            wrapMode: Text.Wrap
            padding: 24
            bottomPadding: 0
        }
        contentItem: ColumnLayout {
            spacing: 12
            Label {
                Layout.fillWidth: true
                text: "Deja de aparecer en la lista y en los selectores de receta. Los movimientos de inventario que ya generó se conservan."
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.text
            }
            Label {
                Layout.fillWidth: true
                text: "Si algún plato lo lleva en su receta, va a seguir descontándose con cada venta. Quitalo de esas recetas primero."
                wrapMode: Text.Wrap
                font: AppTheme.bodySmall
                color: Estados.aviso
            }
        }
        footer: PieDeDialogo {
            textoAceptar: "Eliminar"
            textoCancelar: "Volver"
            colorAceptar: Estados.alerta
            onAceptar: dialogoEliminar.accept()
            onCancelar: dialogoEliminar.reject()
        }
        onAccepted: {
            if (pantalla && estado)
                estado.eliminar(ingredientId)
        }
    }

    DialogoDeConfirmacion {
        id: dialogoEliminarCategoria
        objectName: "dialogoEliminarCategoria"
        // {id, titulo}
        property var categoria: null
        titulo: "Eliminar categoría"
        texto: categoria ? "¿Eliminar \"" + categoria.titulo + "\"? Los insumos de esta categoría quedarán sin categoría." : ""
        textoConfirmar: "Eliminar"
        destructiva: true
        onConfirmado: {
            if (categoria && estado)
                estado.eliminarCategoria(categoria.id)
            categoria = null
        }
        onCancelado: categoria = null
    }
}
