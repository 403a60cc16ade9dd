pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

// "Categorías de gasto": the tenant's expense categories and the creation of a new one.
PaginaBase {
    id: pantalla
    objectName: "expenseCategoriesScreen"

    property ExpensesProvider gastos: ExpensesProvider
    readonly property alias estado: estado

    title: "Categorías de gasto"
    carga: pantalla.gastos.cargaDeCategorias
    avisosDe: estado

    CatalogosDeGastosState {
        id: estado
        expenses: pantalla.gastos
    }

    ListView {
        objectName: "listaDeCategorias"
        anchors.fill: parent
        visible: pantalla.conContenido
        clip: true
        bottomMargin: 88
        model: pantalla.gastos.categories
        delegate: ItemDelegate {
            required property expenseCategoryModel modelData
            readonly property expenseCategoryModel datos: modelData
            objectName: "categoria:" + datos.id
            width: ListView.view ? ListView.view.width : 0
            text: datos.name
            font: AppTheme.bodyLarge
        }
    }

    RoundButton {
        objectName: "botonNuevaCategoria"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        Material.background: AppTheme.accent
        Material.foreground: AppTheme.onPrimary
        Accessible.name: "Nueva categoría de gasto"
        onClicked: {
            campoNombre.text = ""
            dialogo.open()
        }
        contentItem: Icono {
            nombre: "add"
            color: AppTheme.onPrimary
        }
    }

    Dialog {
        id: dialogo
        objectName: "dialogoNuevaCategoria"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 400, 400)
        modal: true
        focus: true
        title: "Nueva categoría de gasto"
        Material.background: AppTheme.surface
        onOpened: campoNombre.forceActiveFocus()
        header: Label {
            text: dialogo.title
            font: AppTheme.dialogTitle
            color: AppTheme.text
            padding: 24
            bottomPadding: 0
        }
        CampoDeTexto {
            id: campoNombre
            objectName: "campoNombre"
            width: parent.width
            placeholderText: "Nombre"
        }
        footer: PieDeDialogo {
            textoAceptar: "Crear"
            onAceptar: {
                const nombre = campoNombre.text.trim()
                dialogo.close()
                if (nombre.length > 0)
                    estado.crearCategoria(nombre)
            }
            onCancelar: dialogo.close()
        }
    }
}
