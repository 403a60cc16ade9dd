import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Domicilios / Para llevar": the takeout, delivery and platform orders until they are both charged and
// handed over, in two sections (still to charge; charged but not handed over). A row opens the order
// (to add dishes or charge it) or a charged one's receipt; "+" starts a new order with the customer's
// data. The list is the orders holder's; the screen only reloads it.
PaginaBase {
    id: pantalla
    objectName: "takeoutDeliveryScreen"

    // The holder it reads: the application's, unless whoever builds the screen passes another.
    property OrdersProvider ordersProvider: OrdersProvider
    property string branchId: BranchProvider.selectedBranchId
    // Where an open order and a charged one's receipt open; tests may point them elsewhere.
    property url pantallaDelPedido: Qt.resolvedUrl("WaiterOrderScreen.qml")
    property url pantallaDelRecibo: Qt.resolvedUrl("ReceiptViewScreen.qml")
    // Inside the wide panel nothing is under the screen to go back to.
    property bool enElPanel: false

    readonly property alias estado: estado
    readonly property alias dialogo: dialogoNuevo

    title: "Domicilios / Para llevar"
    conVolver: !enElPanel

    TakeoutDeliveryState {
        id: estado
        orders: pantalla.ordersProvider
        branchId: pantalla.branchId
    }

    // The reload starts after the first frame; while orders are listed a reload runs under them and a
    // failed one leaves them in place.
    carga: estado.carga
    avisosDe: estado
    vacia: estado.vacia
    textoVacio: "Sin pedidos pendientes"
    cubre: "sinFilas"
    Component.onCompleted: pantalla.enElPanel = Secciones.navegacionDe(pantalla) !== null

    // A page opened from here reloads the list when it closes.
    function abrirYRecargar(destino, propiedades) {
        if (Navegacion.ocupado(pantalla))
            return null
        return pantalla.abrir(destino, propiedades, () => {
            // The list may have gone while the page was open.
            if (pantalla && estado)
                estado.recargar()
        })
    }

    function abrirFila(fila) {
        if (fila.cobrado)
            return abrirYRecargar(pantalla.pantallaDelRecibo, {orderId: fila.id})
        return abrirYRecargar(pantalla.pantallaDelPedido, {order: fila.order})
    }

    function continuarNuevo(valores) {
        const r = estado.continuar(valores.channel, valores.plataforma, valores.otraPlataforma, valores.nombre,
                                   valores.telefono, valores.direccion)
        if (!r.ok) {
            SnackBar.mostrar(r.mensaje)
            return null
        }
        return abrirYRecargar(pantalla.pantallaDelPedido, r.parametros)
    }

    acciones: [
        BotonActualizar {
            onClicked: estado.recargar()
        }
    ]

    ListView {
        id: lista
        objectName: "listaDeDomicilios"
        anchors.fill: parent
        visible: pantalla.conContenido && !estado.vacia
        clip: true
        model: estado.filas
        ScrollBar.vertical: ScrollBar {}
        // Room below the last row, so the floating button never covers its "Entregado".
        bottomMargin: 88

        // Pulled down past its top and let go: the list reloads.
        property bool tirada: false
        onDraggingChanged: {
            if (!dragging && tirada) {
                tirada = false
                estado.recargar()
            }
        }
        onContentYChanged: {
            if (dragging && contentY - originY < -72)
                tirada = true
        }

        section.property: "seccion"
        section.criteria: ViewSection.FullString
        section.delegate: Label {
            id: encabezado
            required property string section
            objectName: "encabezado:" + section
            width: ListView.view ? ListView.view.width : 0
            leftPadding: 16
            topPadding: 16
            bottomPadding: 4
            // Re-read whenever the rows change.
            text: lista.count >= 0 ? estado.encabezadoDe(section) : "" // qmllint disable unqualified
            font: AppTheme.titleSmall
            color: AppTheme.text
            opacity: 0.8
        }

        delegate: ItemDelegate {
            id: fila
            required property var modelData
            required property int index
            readonly property var datos: modelData

            objectName: "pedido:" + datos.id
            width: ListView.view ? ListView.view.width : 0
            Accessible.name: datos.titulo
            onClicked: pantalla.abrirFila(datos) // qmllint disable unqualified

            contentItem: RowLayout {
                spacing: 12

                Icono {
                    objectName: "iconoDePlataforma"
                    visible: fila.datos.esPlataforma
                    Layout.alignment: Qt.AlignTop
                    nombre: "storefront"
                    color: AppTheme.icon
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    Label {
                        objectName: "titulo"
                        Layout.fillWidth: true
                        text: fila.datos.titulo
                        elide: Text.ElideRight
                        font: AppTheme.titleMedium
                        color: AppTheme.text
                    }
                    Label {
                        objectName: "lineaDelPedido"
                        Layout.fillWidth: true
                        text: fila.datos.lineaDelPedido
                        elide: Text.ElideRight
                        font: AppTheme.bodyMedium
                        color: AppTheme.text
                        opacity: 0.8
                    }
                    Row {
                        spacing: 8
                        PildoraDeEstado {
                            objectName: "pildoraDeCobro"
                            texto: fila.datos.textoDeCobro
                            bien: fila.datos.cobrado
                        }
                        PildoraDeEstado {
                            objectName: "pildoraDeEntrega"
                            texto: fila.datos.textoDeEntrega
                            bien: fila.datos.entregado
                        }
                    }
                    RowLayout {
                        objectName: "lineaDeDireccion"
                        Layout.fillWidth: true
                        visible: fila.datos.lineaDeDireccion.length > 0
                        spacing: 4
                        Icono {
                            nombre: "place"
                            tamano: 16
                            color: AppTheme.icon
                        }
                        Label {
                            objectName: "textoDeDireccion"
                            Layout.fillWidth: true
                            text: fila.datos.lineaDeDireccion
                            elide: Text.ElideRight
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.8
                        }
                    }
                }

                BotonDeTexto {
                    objectName: "botonEntregado"
                    visible: fila.datos.conBotonEntregado
                    enabled: !fila.datos.entregando
                    text: "Entregado"
                    icon.source: ""
                    onClicked: estado.marcarEntregado(fila.datos.id) // qmllint disable unqualified
                    contentItem: Row {
                        spacing: 6
                        Icono {
                            anchors.verticalCenter: parent.verticalCenter
                            nombre: "check"
                            tamano: 18
                            color: AppTheme.accent
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Entregado"
                            font: AppTheme.labelLarge
                            color: AppTheme.accent
                        }
                    }
                }
            }
        }
    }

    RoundButton {
        objectName: "botonNuevoPedido"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        Material.background: AppTheme.accent
        Material.foreground: AppTheme.onPrimary
        Accessible.name: "Nuevo pedido"
        onClicked: dialogoNuevo.abrirDeNuevo()
        contentItem: Icono {
            nombre: "add"
            color: AppTheme.onPrimary
        }
    }

    NuevoPedidoDialog {
        id: dialogoNuevo
        objectName: "dialogoNuevoPedido"
        plataformas: estado.plataformasDelDialogo
        onContinuado: valores => pantalla.continuarNuevo(valores)
    }
}
