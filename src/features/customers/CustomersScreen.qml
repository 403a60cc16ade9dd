pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Clientes": the searchable list of the restaurant's customers. A row opens the customer's page;
// the add button opens the new-customer form, and the list searches again when it closes. A search
// that fails says why and offers "Reintentar" instead of reading as an empty list.
PaginaBase {
    id: pantalla
    objectName: "customersScreen"
    title: "Clientes"

    // The first search (the whole list) starts after the first frame; its face sits with the list,
    // under the field, whose bar tells a search.
    carga: estado.carga
    cubre: "soloElFallo"

    CustomersState {
        id: estado
        objectName: "estado"
        customers: CustomersProvider
    }

    Component {
        id: paginaDelCliente
        CustomerDetailScreen {}
    }
    Component {
        id: paginaNuevo
        CreateCustomerScreen {}
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CampoDeTexto {
            id: campoBuscar
            objectName: "campoBuscar"
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 4
            icono: "search"
            placeholderText: "Buscar por nombre o teléfono"
            onAccepted: estado.buscar(text)
        }
        ProgressBar {
            objectName: "progresoDeBusqueda"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: CustomersProvider.loading
            indeterminate: true
            Material.accent: AppTheme.accent
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: CustomersProvider.loading ? 0 : 4
        }

        // A failed search is not "Sin clientes": it says why, with "Reintentar".
        ListaConCarga {
            id: vistaDeLista
            Layout.fillWidth: true
            Layout.fillHeight: true
            vacia: lista.count === 0 && !CustomersProvider.loading
            textoVacio: "Sin clientes"

            ListView {
                id: lista
                objectName: "listaDeClientes"
                anchors.fill: parent
                visible: !vistaDeLista.fallida
                clip: true
                model: CustomersProvider.customers
                delegate: ItemDelegate {
                    id: fila
                    required property var modelData
                    required property int index
                    objectName: "cliente" + index
                    width: ListView.view.width
                    Accessible.name: fila.modelData.name
                    onClicked: pantalla.abrir(paginaDelCliente, {customerId: fila.modelData.id}, null)
                    contentItem: RowLayout {
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "nombre"
                                Layout.fillWidth: true
                                text: fila.modelData.name
                                font: AppTheme.titleMedium
                                color: AppTheme.text
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "telefono"
                                Layout.fillWidth: true
                                text: fila.modelData.phone
                                font: AppTheme.bodyMedium
                                color: AppTheme.text
                                opacity: 0.7
                                elide: Text.ElideRight
                            }
                        }
                        Label {
                            objectName: "puntos"
                            text: fila.modelData.loyaltyPoints + " pts"
                            font: AppTheme.labelLarge
                            color: AppTheme.text
                        }
                    }
                }
            }
        }
    }

    RoundButton {
        objectName: "botonNuevoCliente"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        width: 56
        height: 56
        Material.background: AppTheme.accent
        Accessible.name: "Nuevo cliente"
        ToolTip.visible: hovered
        ToolTip.text: "Nuevo cliente"
        contentItem: Icono {
            nombre: "add"
            color: AppTheme.onPrimary
            tamano: 26
        }
        onClicked: pantalla.abrir(paginaNuevo, {}, () => {
            if (estado)
                estado.buscar(campoBuscar.text.trim())
        })
    }
}
