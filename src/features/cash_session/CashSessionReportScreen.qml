pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Informe de caja": who opened and closed the drawer and when, the float, the money in by payment
// method, the cash expenses, the closing count against the expected cash, and the stock movements
// of the session, as the server reports them; "Exportar a Excel" downloads the server's spreadsheet.
PaginaBase {
    id: pantalla
    objectName: "cashSessionReportScreen"
    title: "Informe de caja"

    required property string sessionId
    property CashSessionProvider cajas: CashSessionProvider
    readonly property alias estado: estado

    carga: estado.carga
    avisosDe: estado

    acciones: [
        BotonDeIcono {
            objectName: "botonExportar"
            visible: estado.tieneInforme
            icono: "download"
            ayuda: "Exportar a Excel"
            color: AppTheme.appBarForeground
            onClicked: estado.exportar()
        }
    ]

    CashSessionReportState {
        id: estado
        objectName: "estado"
        cajas: pantalla.cajas
        api: ApiClient
        sessionId: pantalla.sessionId
    }

    component TituloDeSeccion: RowLayout {
        property string texto
        property string icono
        Layout.topMargin: 16
        Layout.bottomMargin: 6
        spacing: 6
        Icono {
            nombre: parent.icono
            tamano: 18
            color: AppTheme.accent
        }
        Label {
            text: parent.texto
            font: AppTheme.titleMedium
            color: AppTheme.text
        }
    }
    // Anchored rather than laid out: in a card the amount must stay on its own row's line.
    component FilaDeMonto: Item {
        id: filaDeMonto
        property string etiqueta
        property string monto
        property font letra: AppTheme.bodyLarge
        property color colorDelMonto: AppTheme.text
        Layout.fillWidth: true
        implicitHeight: Math.max(izquierda.implicitHeight, derecha.implicitHeight)
        Label {
            id: izquierda
            anchors.left: parent.left
            anchors.right: derecha.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: filaDeMonto.etiqueta
            font: filaDeMonto.letra
            color: AppTheme.text
            wrapMode: Text.Wrap
        }
        Label {
            id: derecha
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: filaDeMonto.monto
            font: filaDeMonto.letra
            color: filaDeMonto.colorDelMonto
        }
    }
    component Linea: Rectangle {
        Layout.fillWidth: true
        implicitHeight: AppTheme.grosorDivisor
        color: AppTheme.divider
    }
    component TablaDeDesglose: ColumnLayout {
        property var filas: []
        Layout.fillWidth: true
        spacing: 4
        Label {
            visible: parent.filas.length === 0
            text: "Sin desglose por denominación"
            font: AppTheme.bodyMedium
            color: AppTheme.text
            opacity: 0.7
        }
        Repeater {
            model: parent.filas
            delegate: RowLayout {
                id: filaDeDesglose
                required property filaDeDesglose modelData
                Layout.fillWidth: true
                Label {
                    Layout.preferredWidth: 110
                    text: filaDeDesglose.modelData.denominacion
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                }
                Label {
                    Layout.fillWidth: true
                    text: filaDeDesglose.modelData.cuenta
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                }
                Label {
                    text: filaDeDesglose.modelData.monto
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                }
            }
        }
    }
    component Tarjeta: Pane {
        Layout.fillWidth: true
        padding: 16
        Material.elevation: 1
        Material.background: AppTheme.surface
    }
    component TextoVacio: Label {
        Layout.fillWidth: true
        font: AppTheme.bodyMedium
        color: AppTheme.text
        opacity: 0.7
        wrapMode: Text.Wrap
    }

    ListView {
        id: lista
        objectName: "informe"
        anchors.fill: parent
        visible: estado.tieneInforme
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: estado.tieneInforme ? 1 : 0
        delegate: ColumnLayout {
            x: 12
            width: lista.width - 24
            spacing: 0

            Item { implicitHeight: 12 }
            Tarjeta {
                objectName: "encabezado"
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 4
                    Label {
                        objectName: "sucursal"
                        text: estado.sucursal
                        font: AppTheme.titleLarge
                        color: AppTheme.text
                    }
                    Label {
                        objectName: "lineaDeApertura"
                        Layout.fillWidth: true
                        text: estado.lineaDeApertura
                        font: AppTheme.bodyMedium
                        color: AppTheme.text
                        wrapMode: Text.Wrap
                    }
                    Label {
                        objectName: "lineaDeCierre"
                        Layout.fillWidth: true
                        text: estado.lineaDeCierre
                        font: AppTheme.bodyMedium
                        color: AppTheme.text
                        wrapMode: Text.Wrap
                    }
                }
            }

            TituloDeSeccion { texto: "Apertura"; icono: "play_arrow" }
            Tarjeta {
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 8
                    FilaDeMonto {
                        objectName: "montoDeApertura"
                        etiqueta: "Monto de apertura"
                        monto: estado.montoDeApertura
                        letra: AppTheme.titleSmall
                    }
                    Linea {}
                    TablaDeDesglose { filas: estado.desgloseDeApertura }
                }
            }

            TituloDeSeccion { texto: "Entradas de dinero"; icono: "south_west" }
            AccentCard {
                objectName: "tarjetaDeEntradas"
                Layout.fillWidth: true
                color: AppTheme.estados.ok
                ColumnLayout {
                    spacing: 8
                    TextoVacio {
                        visible: estado.entradas.length === 0
                        text: "Sin ventas en este turno"
                    }
                    Repeater {
                        model: estado.entradas
                        delegate: FilaDeMonto {
                            required property filaDelInforme modelData
                            etiqueta: modelData.etiqueta
                            monto: modelData.monto
                        }
                    }
                    Linea {}
                    FilaDeMonto {
                        objectName: "totalVentas"
                        etiqueta: "Total ventas"
                        monto: estado.totalVentas
                        letra: AppTheme.titleSmall
                    }
                    Repeater {
                        model: estado.sinCobro
                        delegate: FilaDeMonto {
                            required property filaDelInforme modelData
                            etiqueta: modelData.etiqueta
                            monto: modelData.monto
                            letra: AppTheme.bodySmall
                        }
                    }
                }
            }

            TituloDeSeccion { texto: "Salidas de dinero (gastos de caja)"; icono: "north_east" }
            AccentCard {
                objectName: "tarjetaDeSalidas"
                Layout.fillWidth: true
                color: AppTheme.estados.alerta
                ColumnLayout {
                    spacing: 8
                    TextoVacio {
                        visible: estado.gastos.length === 0
                        text: "Sin gastos pagados desde esta caja"
                    }
                    Repeater {
                        model: estado.gastos
                        delegate: Item {
                            id: gasto
                            required property gastoDelInforme modelData
                            Layout.fillWidth: true
                            implicitHeight: Math.max(textosDelGasto.implicitHeight, montoDelGasto.implicitHeight)
                            ColumnLayout {
                                id: textosDelGasto
                                anchors.left: parent.left
                                anchors.right: montoDelGasto.left
                                anchors.rightMargin: 12
                                spacing: 2
                                Label {
                                    Layout.fillWidth: true
                                    text: gasto.modelData.descripcion
                                    font: AppTheme.bodyLarge
                                    color: AppTheme.text
                                    wrapMode: Text.Wrap
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: gasto.modelData.detalle
                                    font: AppTheme.bodySmall
                                    color: AppTheme.text
                                    opacity: 0.75
                                    wrapMode: Text.Wrap
                                }
                            }
                            Label {
                                id: montoDelGasto
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: gasto.modelData.monto
                                font: AppTheme.bodyLarge
                                color: AppTheme.text
                            }
                        }
                    }
                    Linea {}
                    FilaDeMonto {
                        objectName: "totalGastos"
                        etiqueta: "Total gastos"
                        monto: estado.totalGastos
                        letra: AppTheme.titleSmall
                    }
                }
            }

            TituloDeSeccion { texto: "Cierre"; icono: "point_of_sale" }
            AccentCard {
                objectName: "tarjetaDeCierre"
                Layout.fillWidth: true
                color: estado.descuadre ? AppTheme.estados.alerta : AppTheme.estados.ok
                ColumnLayout {
                    spacing: 8
                    FilaDeMonto { etiqueta: "Esperado en caja"; monto: estado.esperado }
                    FilaDeMonto { objectName: "contado"; etiqueta: "Contado"; monto: estado.contado }
                    Linea {}
                    FilaDeMonto {
                        objectName: "diferencia"
                        etiqueta: "Diferencia"
                        monto: estado.diferencia
                        letra: AppTheme.titleMedium
                        colorDelMonto: estado.descuadre ? AppTheme.estados.alerta : AppTheme.estados.ok
                    }
                    Linea { visible: estado.desgloseDeCierre.length > 0 }
                    TablaDeDesglose {
                        visible: estado.desgloseDeCierre.length > 0
                        filas: estado.desgloseDeCierre
                    }
                }
            }

            TituloDeSeccion { texto: "Movimientos de insumos del turno"; icono: "inventory_2" }
            TextoVacio {
                visible: estado.movimientos.length === 0
                text: "Sin movimientos de inventario en este turno"
            }
            Repeater {
                model: estado.movimientos
                delegate: Tarjeta {
                    id: movimiento
                    required property movimientoDelInforme modelData
                    padding: 12
                    ColumnLayout {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: movimiento.modelData.primera
                            font: AppTheme.bodyLarge
                            color: AppTheme.text
                            wrapMode: Text.Wrap
                        }
                        Label {
                            Layout.fillWidth: true
                            text: movimiento.modelData.segunda
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.75
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
            Item { implicitHeight: 24 }
        }
    }
}
