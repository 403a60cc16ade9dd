pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Receta": what one unit of a dish takes from the stock every time it sells, line by line, and what
// that costs against the dish's price. Lines are added, changed and taken out here; the recipe is read
// again from the server after each change. The menu opens it from a dish's "Receta".
PaginaBase {
    id: pantalla
    objectName: "productRecipeScreen"

    required property var product
    property InventoryProvider inventoryProvider: InventoryProvider

    readonly property alias estado: estado

    title: "Receta"

    ProductRecipeState {
        id: estado
        objectName: "estado"
        inventory: pantalla.inventoryProvider
        product: pantalla.product
    }
    carga: estado.carga
    avisosDe: estado

    // Without `existente` it adds a line; with one, it changes that line's quantity.
    function abrirFormulario(existente) {
        const candidatos = estado.candidatosParaQml(existente ? existente.ingredientId : "")
        if (candidatos.length === 0) {
            SnackBar.mostrar("Ya usaste todos los insumos que tienes creados.", 4)
            return null
        }
        const hoja = formulario.createObject(pantalla, {
            candidatos: candidatos,
            categorias: existente ? [] : estado.categoriasParaQml(candidatos),
            existente: existente || null,
            nombreDelPlato: pantalla.product.name
        })
        hoja.mostrar(resultado => {
            hoja.destroy()
            if (resultado && pantalla && estado)
                estado.guardar(resultado.ingredientId, resultado.cantidad)
        })
        return hoja
    }
    function quitar(linea) {
        dialogoQuitar.ingredientId = linea.ingredientId
        dialogoQuitar.texto = linea.name + " deja de descontarse cuando se venda " + pantalla.product.name + "."
        dialogoQuitar.open()
    }

    acciones: [
        BotonActualizar {
            enabled: !estado.carga.ocupado
            onClicked: estado.load()
        }
    ]

    Flickable {
        id: desplazable
        objectName: "contenido"
        anchors.fill: parent
        visible: pantalla.conContenido
        contentWidth: width
        contentHeight: columna.implicitHeight + 96
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: 16
            y: 16
            width: Math.min(desplazable.width - 32, 720)
            spacing: 12

            Label {
                objectName: "nombreDelPlato"
                Layout.fillWidth: true
                text: pantalla.product.name
                wrapMode: Text.Wrap
                font: AppTheme.headlineSmall
                color: AppTheme.text
            }
            Label {
                objectName: "resumen"
                Layout.fillWidth: true
                text: estado.resumen
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.text
                opacity: 0.75
            }

            Vacio {
                visible: estado.vacia
                Layout.fillWidth: true
            }

            Rectangle {
                objectName: "lineas"
                visible: !estado.vacia
                Layout.fillWidth: true
                implicitHeight: filas.implicitHeight
                radius: 12
                color: AppTheme.surface
                border.color: AppTheme.divider
                Column {
                    id: filas
                    width: parent.width
                    Repeater {
                        model: estado.lineas
                        delegate: FilaDeInsumo {
                            width: filas.width
                        }
                    }
                }
            }

            CostoDelPlato {
                visible: !estado.vacia
                Layout.fillWidth: true
            }
        }
    }

    // The wide floating button, over the content's lower right corner.
    RoundButton {
        id: botonAgregar
        objectName: "botonAgregarInsumo"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: 56
        leftPadding: 20
        rightPadding: 24
        Material.background: AppTheme.accent
        Material.foreground: AppTheme.onPrimary
        Accessible.name: "Agregar insumo"
        onClicked: pantalla.abrirFormulario(null)
        contentItem: Row {
            spacing: 8
            Icono {
                anchors.verticalCenter: parent.verticalCenter
                nombre: "add"
                color: AppTheme.onPrimary
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "Agregar insumo"
                font: AppTheme.labelLarge
                color: AppTheme.onPrimary
            }
        }
    }

    DialogoDeConfirmacion {
        id: dialogoQuitar
        objectName: "dialogoQuitar"
        property string ingredientId
        titulo: "Quitar insumo"
        textoConfirmar: "Quitar"
        textoCancelar: "Volver"
        destructiva: true
        onConfirmado: {
            if (pantalla && estado)
                estado.quitar(ingredientId)
        }
    }

    Component {
        id: formulario
        FormularioDeInsumo {}
    }

    // A dish without a recipe, and how to start one.
    component Vacio: Rectangle {
        objectName: "vacio"
        implicitHeight: contenidoVacio.implicitHeight + 48
        radius: 12
        color: AppTheme.surface
        border.color: AppTheme.divider
        ColumnLayout {
            id: contenidoVacio
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 8
            Icono {
                Layout.alignment: Qt.AlignHCenter
                nombre: "receipt_long"
                tamano: 40
                color: AppTheme.icon
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Un plato sin receta no descuenta inventario"
                wrapMode: Text.Wrap
                font: AppTheme.titleMedium
                color: AppTheme.text
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Carga lo que gasta una sola unidad del plato: 0,15 kg de carne, 1 pan. De ahí en adelante cada venta lo descuenta sola."
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.text
                opacity: 0.75
            }
            BotonAcento {
                objectName: "botonAgregarElPrimero"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                texto: "Agregar el primero"
                onClicked: pantalla.abrirFormulario(null)
            }
        }
    }

    // One line: a tap changes its quantity, the bin takes it out.
    component FilaDeInsumo: ItemDelegate {
        id: fila
        required property lineaDeReceta modelData
        required property int index
        objectName: "fila_" + modelData.ingredientId
        implicitHeight: Math.max(56, implicitContentHeight + 16)
        Accessible.name: modelData.name
        onClicked: pantalla.abrirFormulario(fila.modelData)
        contentItem: RowLayout {
            spacing: 12
            Icono {
                nombre: "inventory_2"
                color: AppTheme.icon
            }
            Label {
                objectName: "nombre"
                Layout.fillWidth: true
                text: fila.modelData.name
                elide: Text.ElideRight
                font: AppTheme.bodyLarge
                color: AppTheme.text
            }
            ColumnLayout {
                spacing: 2
                Label {
                    objectName: "cantidad"
                    Layout.alignment: Qt.AlignRight
                    text: fila.modelData.cantidad + " <b>" + fila.modelData.unit + "</b>"
                    textFormat: Text.StyledText
                    font: AppTheme.bodyLarge
                    color: AppTheme.text
                }
                Label {
                    objectName: "porPlato"
                    Layout.alignment: Qt.AlignRight
                    text: fila.modelData.porPlato
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                }
            }
            BotonDeIcono {
                objectName: "botonQuitar"
                icono: "delete"
                ayuda: "Quitar"
                onClicked: pantalla.quitar(fila.modelData)
            }
        }
    }

    // What a unit costs to make, and against the price what is left or lost.
    component CostoDelPlato: Rectangle {
        objectName: "costoDelPlato"
        implicitHeight: contenidoDelCosto.implicitHeight + 32
        radius: 12
        color: AppTheme.surface
        border.color: AppTheme.divider
        ColumnLayout {
            id: contenidoDelCosto
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: "Cuesta hacerlo"
                    font: AppTheme.bodyLarge
                    color: AppTheme.text
                }
                Label {
                    objectName: "costo"
                    text: estado.textoDelCosto
                    font.pixelSize: AppTheme.titleLarge.pixelSize
                    font.family: AppTheme.titleLarge.family
                    font.bold: true
                    color: AppTheme.text
                }
            }
            Rectangle {
                visible: estado.conPrecio
                Layout.fillWidth: true
                implicitHeight: 1
                color: AppTheme.divider
            }
            RowLayout {
                visible: estado.conPrecio
                Layout.fillWidth: true
                Label {
                    objectName: "precio"
                    Layout.fillWidth: true
                    text: estado.textoDelPrecio
                    font: AppTheme.bodyLarge
                    color: AppTheme.text
                }
                Label {
                    objectName: "diferencia"
                    text: estado.textoDeDiferencia
                    font.pixelSize: AppTheme.bodyLarge.pixelSize
                    font.family: AppTheme.bodyLarge.family
                    font.bold: true
                    color: estado.pierde ? Estados.alerta : Estados.ok
                }
            }
            Label {
                objectName: "participacion"
                visible: estado.conPrecio
                Layout.fillWidth: true
                text: estado.textoDeParticipacion
                wrapMode: Text.Wrap
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.75
            }
            RowLayout {
                visible: estado.notaSinCosto.length > 0
                Layout.fillWidth: true
                spacing: 8
                Icono {
                    Layout.alignment: Qt.AlignTop
                    nombre: "info_outline"
                    tamano: 18
                    color: Estados.aviso
                }
                Label {
                    objectName: "notaSinCosto"
                    Layout.fillWidth: true
                    text: estado.notaSinCosto
                    wrapMode: Text.Wrap
                    font: AppTheme.bodySmall
                    color: Estados.aviso
                }
            }
        }
    }

    // The line form: which ingredient (only when adding) and how much of it one unit of the dish takes.
    component FormularioDeInsumo: HojaInferior {
        id: hoja
        objectName: "formularioDeInsumo"
        property var candidatos: []
        property var categorias: []
        property var existente: null
        property string nombreDelPlato
        // "" is "Sin categoría" once one was chosen.
        property string categoriaId
        property bool conCategoria: false
        property string ingredientId: existente ? existente.ingredientId : ""
        readonly property bool agregando: existente === null
        readonly property var delaCategoria: conCategoria
            ? candidatos.filter(c => c.categoryId === categoriaId) : candidatos
        readonly property var elegido: {
            for (const c of candidatos)
                if (c.id === ingredientId)
                    return c
            return null
        }

        titulo: agregando ? "Agregar insumo" : "Cambiar cantidad"
        anchoMaximo: 560

        function confirmar() {
            const cantidad = estado.leerCantidad(campoCantidad.text)
            if (hoja.ingredientId.length === 0 || cantidad === null || cantidad === undefined) {
                SnackBar.mostrar("Elige el insumo y escribe una cantidad mayor que cero.", 4)
                return
            }
            hoja.cerrarCon({cantidad: cantidad, ingredientId: hoja.ingredientId})
        }

        onOpened: {
            if (!agregando)
                campoCantidad.forceActiveFocus()
        }

        ColumnLayout {
            width: parent ? parent.width : 0
            spacing: 12

            Label {
                objectName: "subtitulo"
                Layout.fillWidth: true
                leftPadding: 8
                text: hoja.agregando ? "Lo que gasta una unidad de " + hoja.nombreDelPlato
                                     : hoja.existente.name
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.text
                opacity: 0.75
            }

            Desplegable {
                id: selectorDeCategoria
                objectName: "selectorDeCategoria"
                visible: hoja.agregando
                Layout.fillWidth: true
                model: hoja.categorias
                textRole: "name"
                currentIndex: -1
                displayText: currentIndex < 0 ? "Categoría" : currentText
                delegate: EntradaDeLista {
                    rol: "name"
                }
                font: AppTheme.bodyLarge
                Accessible.name: "Categoría"
                onActivated: index => {
                    hoja.categoriaId = hoja.categorias[index].id
                    hoja.conCategoria = true
                    hoja.ingredientId = ""
                    selectorDeInsumo.currentIndex = -1
                }
            }
            Desplegable {
                id: selectorDeInsumo
                objectName: "selectorDeInsumo"
                visible: hoja.agregando
                Layout.fillWidth: true
                model: hoja.delaCategoria
                textRole: "etiqueta"
                currentIndex: -1
                displayText: currentIndex < 0 ? "Insumo" : currentText
                font: AppTheme.bodyLarge
                Accessible.name: "Insumo"
                onActivated: index => hoja.ingredientId = hoja.delaCategoria[index].id
                delegate: EntradaDeLista {
                    rol: "etiqueta"
                }
            }
            Label {
                objectName: "eligeLaCategoria"
                visible: hoja.agregando && !hoja.conCategoria
                leftPadding: 8
                text: "Elige primero la categoría"
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.7
            }

            CampoDeTexto {
                id: campoCantidad
                objectName: "campoCantidad"
                Layout.fillWidth: true
                placeholderText: "Cantidad por plato"
                Accessible.description: nota.text
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                rightPadding: unidad.implicitWidth + 16
                text: hoja.existente ? estado.cantidad(hoja.existente.quantityPerUnit) : ""
                onAccepted: hoja.confirmar()
                Label {
                    id: unidad
                    objectName: "unidad"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.baseline: parent.baseline
                    text: hoja.existente ? hoja.existente.unit : (hoja.elegido ? hoja.elegido.unit : "")
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    opacity: 0.7
                }
            }
            Label {
                id: nota
                leftPadding: 8
                text: "Lo que se gasta en UNA unidad del plato"
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.7
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                BotonDeTexto {
                    objectName: "botonCancelar"
                    text: "Cancelar"
                    onClicked: hoja.close()
                }
                BotonAcento {
                    objectName: "botonConfirmar"
                    texto: hoja.agregando ? "Agregar" : "Guardar"
                    onClicked: hoja.confirmar()
                }
            }
        }
    }

    // One entry of the form's lists, its text read from `rol` of the entry.
    component EntradaDeLista: ItemDelegate {
        id: entrada
        required property var modelData
        required property int index
        property string rol
        width: ListView.view ? ListView.view.width : 0
        text: entrada.modelData[entrada.rol]
        Accessible.name: text
        contentItem: Label {
            text: entrada.text
            elide: Text.ElideRight
            font: AppTheme.bodyLarge
            color: AppTheme.text
        }
    }
}
