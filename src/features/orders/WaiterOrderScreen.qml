pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// One order taken and followed: the table's open order (or a takeout, delivery or platform one), its
// lines with their kitchen state and the action each allows, the total with its savings, "Cobrar" and
// "Recibo"; below, the catalogue whose dishes go to a cart sent to the kitchen in one go.
PaginaBase {
    id: pantalla
    objectName: "waiterOrderScreen"

    // The parameters; a customer field left undefined is not sent.
    property var tableId
    property string tableName
    property string channel: "DINE_IN"
    property var customerName
    property var customerPhone
    property var deliveryAddress
    property var platformName
    property var order

    // The holders it reads: the application's, unless whoever builds the screen passes others.
    property OrdersProvider ordersProvider: OrdersProvider
    property PromotionsProvider promotionsProvider: PromotionsProvider
    property ConnectivityProvider connectivityProvider: ConnectivityProvider
    property AuthProvider auth: AuthProvider
    property string branchId: BranchProvider.selectedBranchId
    // Opens the charge sheet; it resolves once the sheet (and the invoice choice after it) closed. The
    // order's new state arrives through the orders provider, so nothing is done then. Tests may put
    // another in its place.
    property var abrirHojaDeCobro: (orderId, pendiente, yaPagado) => Cobro.showPaymentSheet(pantalla, orderId,
                                                                                            pendiente, yaPagado)
    property url pantallaDeRecibo: Qt.resolvedUrl("ReceiptViewScreen.qml")

    readonly property alias estado: estado
    readonly property color acento: "#FB4C13"

    title: estado.titulo

    WaiterOrderState {
        id: estado
        objectName: "estado"
        orders: pantalla.ordersProvider
        promotions: pantalla.promotionsProvider
        connectivity: pantalla.connectivityProvider
        auth: pantalla.auth
        branchId: pantalla.branchId
        tableId: pantalla.tableId
        tableName: pantalla.tableName
        channel: pantalla.channel
        customerName: pantalla.customerName
        customerPhone: pantalla.customerPhone
        deliveryAddress: pantalla.deliveryAddress
        platformName: pantalla.platformName
        order: pantalla.order
    }

    // After the first frame: the menu and the promotions, not awaited; a failed menu load is the
    // catalogue's to show.
    carga: carta.estado.carga
    avisosDe: estado

    function cobrar() {
        const datos = estado.datosDelCobro()
        if (!datos)
            return null
        return pantalla.abrirHojaDeCobro(datos.orderId, datos.pendiente, datos.yaPagado)
    }
    function verRecibo() {
        const pedido = estado.pedido
        if (!pedido || Navegacion.ocupado(pantalla))
            return null
        return pantalla.abrir(pantalla.pantallaDeRecibo, {orderId: pedido.id})
    }

    ProductPicker {
        id: selector
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // 1. The order, when there is one.
        ColumnLayout {
            objectName: "zonaDelPedido"
            visible: estado.hayPedido
            Layout.fillWidth: true
            Layout.preferredHeight: (pantalla.height - 48) * 2 / 5
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            spacing: 6

            Label {
                objectName: "numeroDePedido"
                text: estado.numeroDePedido
                font: AppTheme.titleMedium
                color: AppTheme.text
            }
            RowLayout {
                visible: estado.lineaDeContacto.length > 0
                spacing: 6
                Icono {
                    nombre: "place"
                    tamano: 18
                    color: AppTheme.icon
                }
                Label {
                    objectName: "lineaDeContacto"
                    Layout.fillWidth: true
                    text: estado.lineaDeContacto
                    elide: Text.ElideRight
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                }
            }
            ListView {
                id: lineas
                objectName: "lineasDelPedido"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: estado.lineas
                ScrollBar.vertical: ScrollBar {}

                delegate: Item {
                    id: fila
                    required property var modelData
                    required property int index
                    objectName: "linea" + index
                    width: lineas.width
                    implicitHeight: contenidoDeFila.implicitHeight + 12

                    RowLayout {
                        id: contenidoDeFila
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "tituloDeLinea"
                                Layout.fillWidth: true
                                text: fila.modelData.titulo
                                elide: Text.ElideRight
                                font: AppTheme.bodyLarge
                                color: AppTheme.text
                            }
                            Label {
                                objectName: "subtituloDeLinea"
                                Layout.fillWidth: true
                                visible: text.length > 0
                                textFormat: Text.StyledText
                                text: {
                                    const base = fila.modelData.subtitulo
                                    const promo = fila.modelData.promocion
                                    const escapar = t => t.replace(/&/g, "&amp;").replace(/</g, "&lt;")
                                    let texto = escapar(base)
                                    if (promo.length > 0)
                                        texto += (base.length > 0 ? " · " : "") + "<font color=\"" + pantalla.acento
                                                + "\"><b>" + escapar(promo) + "</b></font>"
                                    return texto
                                }
                                wrapMode: Text.Wrap
                                font: AppTheme.bodySmall
                                color: AppTheme.text
                                opacity: 0.8
                            }
                        }
                        BotonDeTexto {
                            objectName: "botonEntregar"
                            visible: fila.modelData.accion === "entregar"
                            text: "Entregar"
                            enabled: estado.enLinea
                            onClicked: estado.entregar(fila.modelData.id)
                        }
                        Label {
                            objectName: "pendiente"
                            visible: fila.modelData.accion === "quitar"
                            text: "Pendiente"
                            font: AppTheme.labelSmall
                            color: AppTheme.text
                        }
                        BotonDeIcono {
                            objectName: "botonQuitar"
                            visible: fila.modelData.accion === "quitar"
                            icono: "close"
                            enabled: estado.enLinea
                            ayuda: estado.enLinea ? "Quitar del pedido" : "Hace falta conexión"
                            // A disabled button shows no tooltip of its own; this one says why.
                            ToolTip.visible: (hovered || sobreElBoton.hovered) && ayuda.length > 0
                            HoverHandler {
                                id: sobreElBoton
                                enabled: true
                            }
                            onClicked: {
                                dialogoQuitar.lineId = fila.modelData.id
                                dialogoQuitar.titulo = estado.preguntaDeQuitar(fila.modelData.id)
                                dialogoQuitar.open()
                            }
                        }
                        Label {
                            objectName: "chipDeEstado"
                            visible: fila.modelData.accion === "estado"
                            text: fila.modelData.estadoEnPalabras
                            leftPadding: 10
                            rightPadding: 10
                            topPadding: 4
                            bottomPadding: 4
                            font: AppTheme.labelMedium
                            color: AppTheme.text
                            background: Rectangle {
                                radius: 8
                                color: AppTheme.chipBackground
                            }
                        }
                    }
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Label {
                    objectName: "total"
                    textFormat: Text.StyledText
                    text: estado.textoTotal + (estado.textoAhorro.length > 0
                                               ? "<font color=\"" + pantalla.acento + "\"><b>" + estado.textoAhorro + "</b></font>"
                                               : "")
                    font: AppTheme.titleMedium
                    color: AppTheme.text
                    height: botonCobrar.implicitHeight
                    verticalAlignment: Text.AlignVCenter
                }
                BotonAcento {
                    id: botonCobrar
                    objectName: "botonCobrar"
                    visible: estado.puedeCobrar
                    texto: "Cobrar"
                    onClicked: pantalla.cobrar()
                }
                BotonContorneado {
                    objectName: "botonRecibo"
                    text: "Recibo"
                    onClicked: pantalla.verRecibo()
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: 1
                color: AppTheme.divider
            }
        }

        // 2. The heading.
        Label {
            objectName: "encabezado"
            Layout.leftMargin: 16
            Layout.topMargin: 12
            text: estado.encabezado
            font: AppTheme.titleMedium
            color: AppTheme.text
        }

        // 3. The catalogue.
        CartaParaPedir {
            id: carta
            Layout.fillWidth: true
            Layout.fillHeight: true
            onProduct: producto => {
                selector.showProductPicker(producto, linea => {
                    if (linea)
                        estado.agregarDesdeQml(linea, producto.categoryId)
                })
            }
        }

        // 4. The cart bar.
        Rectangle {
            objectName: "barraDelCarrito"
            visible: estado.lineasEnCarrito > 0
            Layout.fillWidth: true
            implicitHeight: filaDelCarrito.implicitHeight + 16
            color: AppTheme.surface

            Rectangle {
                anchors.top: parent.top
                width: parent.width
                height: 1
                color: AppTheme.divider
            }
            RowLayout {
                id: filaDelCarrito
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12
                Label {
                    objectName: "textoDelCarrito"
                    Layout.fillWidth: true
                    text: estado.textoDelCarrito
                    elide: Text.ElideRight
                    font: AppTheme.titleSmall
                    color: AppTheme.text
                }
                BotonAcento {
                    objectName: "botonEnviar"
                    texto: estado.textoDeEnviar
                    ocupado: estado.ocupado
                    onClicked: estado.enviarDesdeQml()
                }
            }
        }
    }

    DialogoDeConfirmacion {
        id: dialogoQuitar
        objectName: "dialogoQuitar"
        property string lineId
        texto: estado.textoDeQuitar
        textoConfirmar: "Quitar"
        destructiva: true
        onConfirmado: estado.quitarDesdeQml(lineId)
    }
}
