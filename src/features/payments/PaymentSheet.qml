import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The charge sheet over one order: the payment rows, the linked customer, the registration and the
// receipt. It may take the whole height of the window; its content scrolls. `valor` is what it closed
// with: true only after "Continuar" on an order closed online with money collected.
HojaInferior {
    id: hoja
    required property string orderId
    required property real total
    property real yaPagado: 0
    property bool valor: false
    readonly property alias estado: estado

    objectName: "hojaDeCobro"
    titulo: estado.titulo
    anchoMaximo: 720
    height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight

    PaymentSheetState {
        id: estado
        orders: OrdersProvider
        customers: CustomersProvider
        settings: TenantSettingsProvider
        auth: AuthProvider
        impresora: ImpresoraDeRecibos
        orderId: hoja.orderId
        total: hoja.total
        yaPagado: hoja.yaPagado
        onAviso: texto => SnackBar.mostrar(texto)
        onAbrirDialogoDeClientes: dialogoDeClientes.open()
        onCerrar: ofrecerFactura => {
            hoja.valor = ofrecerFactura
            hoja.close()
        }
    }

    onClosed: estado.cerrada()

    ScrollView {
        id: desplazamiento
        width: parent.width
        // The title, the handle and the paddings take about 80 units of the window's height.
        height: Math.min(columna.implicitHeight, (hoja.parent ? hoja.parent.height : 800) - 80)
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: columna
            width: desplazamiento.availableWidth
            spacing: 12

            Label {
                objectName: "yaPagado"
                visible: text.length > 0
                Layout.fillWidth: true
                text: estado.lineaYaPagado
                font: AppTheme.bodyMedium
                color: AppTheme.text
                wrapMode: Text.WordWrap
            }

            Repeater {
                model: estado.aceptados
                delegate: RowLayout {
                    id: aceptado
                    required property string modelData
                    objectName: "aceptado"
                    spacing: 8
                    Icono {
                        nombre: "check_circle"
                        tamano: 20
                        color: AppTheme.secondary
                    }
                    Label {
                        text: aceptado.modelData
                        font: AppTheme.bodyLarge
                        color: AppTheme.text
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "cliente"
                    Layout.fillWidth: true
                    text: estado.textoDelCliente
                    font: AppTheme.bodyLarge
                    color: AppTheme.text
                    elide: Text.ElideRight
                }
                BotonDeTexto {
                    objectName: "botonVincular"
                    text: "Vincular"
                    enabled: !estado.hecho
                    onClicked: estado.vincular()
                }
            }

            Repeater {
                objectName: "filas"
                model: estado.filas
                delegate: FilaDelCobro {
                    required property FilaDePago modelData
                    objectName: "fila"
                    Layout.fillWidth: true
                    fila: modelData
                }
            }

            BotonContorneado {
                objectName: "botonAgregar"
                visible: !estado.hecho
                enabled: !estado.ocupado
                text: "Agregar otra forma de pago"
                icono: "add"
                onClicked: estado.agregarFila()
            }

            Label {
                objectName: "error"
                visible: text.length > 0
                Layout.fillWidth: true
                text: estado.error
                font: AppTheme.bodyMedium
                color: AppTheme.error
                wrapMode: Text.WordWrap
            }

            Label {
                objectName: "mensajeFinal"
                visible: estado.hecho
                Layout.fillWidth: true
                text: estado.mensajeFinal
                font: AppTheme.titleMedium
                color: AppTheme.text
                wrapMode: Text.WordWrap
            }

            BotonContorneado {
                objectName: "botonImprimir"
                visible: estado.hecho && estado.hayRecibo
                text: "Imprimir recibo"
                icono: "print"
                onClicked: estado.imprimirRecibo()
            }

            BotonAcento {
                objectName: "botonPrincipal"
                Layout.fillWidth: true
                texto: estado.textoDelBoton
                ocupado: estado.ocupado
                onClicked: estado.principal()
            }
        }
    }

    Dialog {
        id: dialogoDeClientes
        objectName: "dialogoDeClientes"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 32 : 420, 420)
        modal: true
        title: "Vincular cliente"

        onOpened: busqueda.text = ""

        ColumnLayout {
            anchors.fill: parent
            spacing: 8
            CampoDeTexto {
                id: busqueda
                objectName: "busquedaDeClientes"
                Layout.fillWidth: true
                placeholderText: "Buscar por nombre o teléfono"
                icono: "search"
                onAccepted: estado.buscarClientes(text)
            }
            ListView {
                id: lista
                objectName: "listaDeClientes"
                signal elegido(string customerId)
                Layout.fillWidth: true
                Layout.preferredHeight: 200
                clip: true
                model: estado.clientes
                onElegido: customerId => {
                    dialogoDeClientes.close()
                    estado.elegirCliente(customerId)
                }
                delegate: ItemDelegate {
                    id: filaDeCliente
                    required property var modelData
                    objectName: "cliente_" + modelData.id
                    width: ListView.view.width
                    Accessible.name: modelData.nombre
                    contentItem: Column {
                        Label {
                            text: filaDeCliente.modelData.nombre
                            font: AppTheme.bodyLarge
                            color: AppTheme.text
                        }
                        Label {
                            objectName: "detalleDeCliente"
                            text: filaDeCliente.modelData.detalle
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.75
                        }
                    }
                    onClicked: ListView.view.elegido(modelData.id)
                }
            }
        }

        footer: RowLayout {
            Item {
                Layout.fillWidth: true
            }
            BotonDeTexto {
                objectName: "botonCancelarCliente"
                Layout.margins: 8
                text: "Cancelar"
                onClicked: dialogoDeClientes.close()
            }
        }
    }
}
