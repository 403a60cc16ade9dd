import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Menú": the whole catalogue as it sells, one column per section (the promotions first), each dish
// with its price, its promotional price and offer label, its station or combo contents and its
// option groups. Here dishes are added, edited, photographed and deleted, categories deleted, and a
// combo's contents or a dish's recipe opened. The section "Menú" of the home opens it.
PaginaBase {
    id: pantalla
    objectName: "menuScreen"

    // The holders it reads: the application's, unless whoever builds the screen passes others.
    property MenuProvider menuProvider: MenuProvider
    property PromotionsProvider promotionsProvider: PromotionsProvider

    // The pages it opens, each in one place so a later screen takes its place here alone.
    property var paginaDePromociones: Qt.resolvedUrl("../promotions/PromotionsScreen.qml")
    property var paginaDeProducto: Qt.resolvedUrl("CreateProductScreen.qml")
    property var paginaDelCombo: Qt.resolvedUrl("ComboItemsScreen.qml")
    property var paginaDeReceta: Qt.resolvedUrl("../inventory/ProductRecipeScreen.qml")

    readonly property alias estado: estado
    // The sections as ColumnasOLista takes them (GrupoDeFilas objects, in display order).
    property var grupos: []

    title: "Menú"

    MenuScreenState {
        id: estado
        objectName: "estado"
        menu: pantalla.menuProvider
        promociones: pantalla.promotionsProvider
    }

    // The load is busy in place of the whole list, whatever the lists hold; a failure shows in the
    // middle only while there is no section (a list already shown stays and the snack bar says why).
    carga: estado.carga
    avisosDe: estado
    vacia: estado.sinSecciones
    textoVacio: estado.textoVacio
    cubre: "falloSinFilas"
    // The opening loads the promotions too; a retry of the load, the menu alone.
    cargarAlAbrir: false
    onAbierta: estado.cargar()

    // Opens a page over this one; `alVolver` runs when it closes, if this screen is still there.
    function abrirPagina(pagina, propiedades, alVolver) {
        if (Navegacion.ocupado(pantalla))
            return null
        const abierta = pantalla.abrir(pagina, propiedades, () => {
            if (alVolver && estado)
                alVolver()
        })
        if (!abierta)
            SnackBar.mostrar(Secciones.textoNoDisponible, 4)
        return abierta
    }
    function abrirPromociones() {
        return abrirPagina(pantalla.paginaDePromociones, {}, () => estado.recargarPromociones())
    }
    function abrirProducto(producto) {
        return abrirPagina(pantalla.paginaDeProducto, producto ? {product: producto} : {},
                           () => estado.recargarMenu())
    }
    function abrirContenido(producto) {
        return abrirPagina(producto.isCombo ? pantalla.paginaDelCombo : pantalla.paginaDeReceta,
                           {product: producto}, null)
    }
    function abrirFoto(producto) {
        dialogoDeFoto.abrirPara(producto)
    }
    function pedirEliminarProducto(producto) {
        dialogoEliminarPlato.producto = producto
        dialogoEliminarPlato.open()
    }
    // The section's title and id are kept, not the section: a rebuild may replace it meanwhile.
    function pedirEliminarCategoria(seccion) {
        if (!seccion.eliminable)
            return
        dialogoEliminarCategoria.categoria = {id: seccion.categoryId, titulo: seccion.titulo}
        dialogoEliminarCategoria.open()
    }

    acciones: [
        BotonDeIcono {
            objectName: "botonPromociones"
            icono: "local_offer"
            ayuda: "Promociones"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrirPromociones()
        },
        BotonActualizar {
            onClicked: estado.recargarMenu()
        },
        BotonDeIcono {
            objectName: "botonAnadirProducto"
            icono: "add"
            ayuda: "Añadir producto"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrirProducto(null)
        }
    ]

    // One GrupoDeFilas per section; the list handed to ColumnasOLista is made again when they change.
    Instantiator {
        id: instanciador
        model: estado.secciones
        onObjectAdded: pantalla.juntarGrupos()
        onObjectRemoved: pantalla.juntarGrupos()

        delegate: GrupoDeFilas {
            id: grupo
            required property var modelData
            readonly property Component accionEliminar: Component {
                BotonDeIcono {
                    objectName: "botonEliminarCategoria"
                    icono: "delete_outline"
                    ayuda: "Eliminar categoría"
                    tamano: 18
                    implicitWidth: 32
                    implicitHeight: 32
                    onClicked: pantalla.pedirEliminarCategoria(grupo.modelData) // qmllint disable unqualified
                }
            }
            titulo: modelData.titulo
            filas: modelData.filas
            textoVacio: modelData.textoVacio
            accion: modelData.eliminable ? accionEliminar : null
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

    Item {
        objectName: "cuerpo"
        anchors.fill: parent

        ColumnasOLista {
            id: columnas
            objectName: "secciones"
            anchors.fill: parent
            anchors.margins: columnas.angosta ? 0 : 12
            visible: pantalla.conContenido && !estado.sinSecciones
            anchoDeColumna: 300
            grupos: pantalla.grupos
            delegado: filaDeProducto
        }
    }

    Component {
        id: filaDeProducto

        Control {
            id: fila
            required property var modelData
            property bool compacta: false
            readonly property var producto: fila.modelData.product
            readonly property var vista: pantalla // qmllint disable unqualified

            objectName: "producto_" + fila.modelData.id
            width: parent ? parent.width : 0
            leftPadding: 12
            rightPadding: 4
            topPadding: 8
            bottomPadding: 8
            Accessible.role: Accessible.ListItem
            Accessible.name: fila.modelData.nombreAccesible

            contentItem: RowLayout {
                spacing: 4

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    NombreConOferta {
                        objectName: "nombre"
                        Layout.fillWidth: true
                        nombre: fila.modelData.nombre
                        etiqueta: fila.modelData.etiquetaDeOferta
                        fuente: AppTheme.titleSmall
                    }
                    Label {
                        objectName: "subtitulo"
                        Layout.fillWidth: true
                        textFormat: Text.StyledText
                        text: fila.modelData.subtituloConFormato
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                BotonDeIcono {
                    objectName: "botonAcciones"
                    Layout.alignment: Qt.AlignVCenter
                    icono: "more_vert"
                    ayuda: "Acciones"
                    onClicked: menuDeAcciones.popup()
                }
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: AppTheme.grosorDivisor
                color: AppTheme.divider
            }

            Menu {
                id: menuDeAcciones
                objectName: "menuDeAcciones"

                EntradaDeMenu {
                    objectName: "accionContenido"
                    icono: fila.producto.isCombo ? "list_alt" : "menu_book"
                    text: fila.modelData.accionDeContenido
                    onTriggered: fila.vista.abrirContenido(fila.producto)
                }
                EntradaDeMenu {
                    objectName: "accionFoto"
                    icono: "add_a_photo"
                    text: fila.modelData.accionDeFoto
                    onTriggered: fila.vista.abrirFoto(fila.producto)
                }
                EntradaDeMenu {
                    objectName: "accionEditar"
                    icono: "edit"
                    text: "Editar"
                    onTriggered: fila.vista.abrirProducto(fila.producto)
                }
                EntradaDeMenu {
                    objectName: "accionEliminar"
                    icono: "delete_outline"
                    text: "Eliminar"
                    onTriggered: fila.vista.pedirEliminarProducto(fila.producto)
                }
            }
        }
    }

    // An entry of the actions menu: its icon, then its label.
    component EntradaDeMenu: MenuItem {
        id: entrada
        property string icono
        Accessible.name: text
        contentItem: RowLayout {
            spacing: 12
            Icono {
                nombre: entrada.icono
                tamano: 20
                color: AppTheme.icon
            }
            Label {
                Layout.fillWidth: true
                text: entrada.text
                font: AppTheme.bodyMedium
                color: AppTheme.text
            }
        }
    }

    Dialog {
        id: dialogoDeFoto
        objectName: "dialogoDeFoto"
        // The product whose photo is shown; null once the dialog is done with.
        property var producto: null
        // Hidden while the crop view is open: the field inside it, and its upload, carry on.
        property bool enAjuste: false

        // A new field for each opening: it reads the stored address when it is shown.
        function abrirPara(p) {
            enAjuste = false
            producto = null
            producto = p
            open()
        }
        onClosed: {
            if (!enAjuste)
                producto = null
        }

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 380 + leftPadding + rightPadding
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Material.background: AppTheme.surface

        header: Label {
            objectName: "titulo"
            width: dialogoDeFoto.width
            text: dialogoDeFoto.producto ? dialogoDeFoto.producto.name : ""
            font: AppTheme.dialogTitle
            color: AppTheme.text
            wrapMode: Text.Wrap
            padding: 24
            bottomPadding: 0
        }

        contentItem: Loader {
            active: dialogoDeFoto.producto !== null
            // qmllint disable unqualified
            sourceComponent: SelectorDeFoto {
                objectName: "fotoDelPlato"
                width: 380
                implicitWidth: 380
                urlActual: dialogoDeFoto.producto.imageUrl
                titulo: "Se ve en el menú digital, junto al plato"
                proporcion: 1
                circular: false
                comoPortada: false
                // Through the page: inside the field, `estado` is the field's own.
                operaciones: pantalla.estado.operacionesDeFoto(dialogoDeFoto.producto.id)
                onAjusteAbierto: {
                    dialogoDeFoto.enAjuste = true
                    dialogoDeFoto.close()
                }
                onAjusteTerminado: {
                    dialogoDeFoto.enAjuste = false
                    dialogoDeFoto.open()
                }
            }
            // qmllint enable unqualified
        }

        footer: Item {
            implicitHeight: botonListo.implicitHeight + 16
            BotonDeTexto {
                id: botonListo
                objectName: "botonListo"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: "Listo"
                Accessible.name: text
                onClicked: dialogoDeFoto.close()
            }
        }
    }

    DialogoDeConfirmacion {
        id: dialogoEliminarPlato
        objectName: "dialogoEliminarPlato"
        property var producto: null
        titulo: "Eliminar plato"
        texto: producto ? estado.textoEliminarPlato(producto.name) : ""
        textoConfirmar: "Eliminar"
        destructiva: true
        onConfirmado: {
            if (producto)
                estado.eliminarProducto(producto.id)
            producto = null
        }
        onCancelado: producto = null
    }

    DialogoDeConfirmacion {
        id: dialogoEliminarCategoria
        objectName: "dialogoEliminarCategoria"
        // {id, titulo}
        property var categoria: null
        titulo: "Eliminar categoría"
        texto: categoria ? estado.textoEliminarCategoria(categoria.titulo) : ""
        textoConfirmar: "Eliminar"
        destructiva: true
        onConfirmado: {
            if (categoria)
                estado.eliminarCategoria(categoria.id)
            categoria = null
        }
        onCancelado: categoria = null
    }
}
