import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The receipt of one order as the server keeps it, read once when the page opens, with its reprint
// and a request for its invoice (simple receipt or DIAN) in the bar. A receipt that could not be read
// says why and offers "Reintentar".
PaginaBase {
    id: pantalla
    objectName: "receiptViewScreen"

    required property string orderId

    title: "Recibo"
    ocupada: estado.ocupado
    carga: estado.carga
    avisosDe: estado

    acciones: [
        BotonDeIcono {
            objectName: "botonEmitirFactura"
            icono: "receipt"
            ayuda: "Emitir factura"
            color: AppTheme.appBarForeground
            enabled: estado.tieneRecibo
            onClicked: Facturas.showInvoiceTypeSheet(pantalla, pantalla.orderId, null)
        },
        BotonDeIcono {
            objectName: "botonReimprimir"
            icono: "print"
            ayuda: "Reimprimir"
            color: AppTheme.appBarForeground
            enabled: estado.tieneRecibo && !estado.ocupado
            onClicked: estado.reimprimir()
        }
    ]

    ReceiptViewState {
        id: estado
        objectName: "estado"
        orders: OrdersProvider
        impresora: ImpresoraDeRecibos
        orderId: pantalla.orderId
    }

    Flickable {
        id: desplazable
        objectName: "recibo"
        anchors.fill: parent
        visible: pantalla.conContenido && estado.tieneRecibo
        contentHeight: columna.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: Math.max(16, (desplazable.width - width) / 2)
            y: 24
            width: Math.min(desplazable.width - 32, 640)
            spacing: 4

            Label {
                objectName: "negocio"
                Layout.fillWidth: true
                visible: estado.negocio.length > 0
                text: estado.negocio
                font: AppTheme.titleLarge
                color: AppTheme.text
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "detallesDelNegocio"
                Layout.fillWidth: true
                visible: estado.negocio.length > 0 && estado.detallesDelNegocio.length > 0
                text: estado.detallesDelNegocio
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.75
                wrapMode: Text.Wrap
            }
            Item {
                objectName: "separacionDelEncabezado"
                visible: estado.negocio.length > 0
                implicitHeight: 16
            }
            Label {
                objectName: "pedido"
                Layout.fillWidth: true
                text: estado.pedido
                font: AppTheme.headlineSmall
                color: AppTheme.text
            }
            Label {
                objectName: "mesaYMesero"
                Layout.fillWidth: true
                text: estado.mesaYMesero
                font: AppTheme.bodyMedium
                color: AppTheme.text
                wrapMode: Text.Wrap
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 4
                implicitHeight: AppTheme.grosorDivisor
                color: AppTheme.divider
            }

            Repeater {
                objectName: "lineas"
                model: estado.lineas
                delegate: RowLayout {
                    id: linea
                    required property var modelData
                    required property int index
                    objectName: "linea" + index
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    Layout.bottomMargin: 6
                    spacing: 16
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "titulo"
                            Layout.fillWidth: true
                            text: linea.modelData.titulo
                            font: AppTheme.bodyLarge
                            color: AppTheme.text
                            wrapMode: Text.Wrap
                        }
                        Label {
                            objectName: "notas"
                            Layout.fillWidth: true
                            visible: text.length > 0
                            text: linea.modelData.notas
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.7
                            wrapMode: Text.Wrap
                        }
                    }
                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        spacing: 2
                        Label {
                            objectName: "total"
                            Layout.alignment: Qt.AlignRight
                            text: linea.modelData.total
                            font: AppTheme.bodyLarge
                            color: AppTheme.text
                        }
                        Label {
                            objectName: "unitario"
                            Layout.alignment: Qt.AlignRight
                            text: linea.modelData.unitario
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.7
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                implicitHeight: AppTheme.grosorDivisor
                color: AppTheme.divider
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                Label {
                    Layout.fillWidth: true
                    text: "Total"
                    font: AppTheme.titleMedium
                    color: AppTheme.text
                }
                Label {
                    objectName: "total"
                    text: estado.total
                    font: AppTheme.titleMedium
                    color: AppTheme.text
                }
            }

            Repeater {
                objectName: "pagos"
                model: estado.pagos
                delegate: RowLayout {
                    id: pago
                    required property var modelData
                    required property int index
                    objectName: "pago" + index
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    spacing: 16
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "titulo"
                            Layout.fillWidth: true
                            text: pago.modelData.titulo
                            font: AppTheme.bodyLarge
                            color: AppTheme.text
                        }
                        Label {
                            objectName: "detalle"
                            Layout.fillWidth: true
                            visible: text.length > 0
                            text: pago.modelData.detalle
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.7
                            wrapMode: Text.Wrap
                        }
                    }
                    Label {
                        objectName: "monto"
                        Layout.alignment: Qt.AlignTop
                        text: pago.modelData.monto
                        font: AppTheme.bodyLarge
                        color: AppTheme.text
                    }
                }
            }

            RowLayout {
                objectName: "filaDelVuelto"
                Layout.fillWidth: true
                Layout.topMargin: 4
                visible: estado.hayVuelto
                Label {
                    Layout.fillWidth: true
                    text: "Vuelto"
                    font: AppTheme.bodyLarge
                    color: AppTheme.text
                }
                Label {
                    objectName: "vuelto"
                    text: estado.vuelto
                    font: AppTheme.bodyLarge
                    color: AppTheme.text
                }
            }
        }
    }
}
