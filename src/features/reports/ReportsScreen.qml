pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Reportes": the management reports of a period and a branch filter on six tabs (the dashboard,
// sales, expenses, the balance, cash and inventory), four of them with their spreadsheet. The period,
// the filter and the results are the holder's and outlast the page; each visit loads them again.
PaginaBase {
    id: pantalla
    objectName: "reportsScreen"

    property ReportsProvider reportes: ReportsProvider
    property BranchProvider sucursales: BranchProvider
    readonly property alias estado: estado
    // The name of the tab the bar shows; each view below shows under its own name.
    readonly property string pestanaElegida: estado.pestanas[barra.currentIndex] ?? ""
    // Below this width the inventory tab puts its two columns in one list.
    readonly property real anchoDeDosColumnas: 900

    title: "Reportes"
    // Loaded after the first frame, also when an earlier visit left results behind. The tabs keep
    // what they show through a reload or a failed one: the bar under the title runs meanwhile and a
    // failure is told above them.
    carga: estado.carga
    cara: "franja"
    cubre: "soloElFallo"
    ocupada: estado.ocupado
    avisosDe: estado

    ReportsScreenState {
        id: estado
        reports: pantalla.reportes
        branches: pantalla.sucursales
    }

    SelectorDeRango {
        id: selectorDeRango
        objectName: "selectorDeRango"
        onRangoElegido: (desde, hasta) => estado.elegirRango(desde, hasta)
    }
    SelectorDeFecha {
        id: selectorDeDia
        objectName: "selectorDeDia"
        titulo: "Elegir un día"
        onFechaElegida: fecha => estado.elegirDia(fecha)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: barra
            objectName: "pestanas"
            Layout.fillWidth: true
            Material.background: AppTheme.appBarBackground
            Material.foreground: AppTheme.appBarForeground
            Material.accent: AppTheme.tabIndicator
            Repeater {
                model: estado.pestanas
                delegate: TabButton {
                    required property string modelData
                    objectName: "pestana:" + modelData
                    text: modelData
                    width: implicitWidth
                    Accessible.name: modelData
                }
            }
        }

        RowLayout {
            objectName: "barraDelPeriodo"
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 0
            BotonContorneado {
                objectName: "botonPeriodo"
                Layout.fillWidth: true
                icono: "date_range"
                text: estado.periodo
                onClicked: {
                    selectorDeRango.primerDia = estado.primerDia()
                    selectorDeRango.ultimoDia = estado.ahora()
                    selectorDeRango.desde = estado.desde()
                    selectorDeRango.hasta = estado.hasta()
                    selectorDeRango.open()
                }
            }
            BotonContorneado {
                objectName: "botonUnDia"
                Layout.leftMargin: 8
                icono: "today"
                text: "Un día"
                onClicked: {
                    selectorDeDia.primerDia = estado.primerDia()
                    selectorDeDia.ultimoDia = estado.ahora()
                    selectorDeDia.fecha = estado.hasta()
                    selectorDeDia.open()
                }
            }
            BotonContorneado {
                objectName: "botonHoy"
                Layout.leftMargin: 8
                text: "Hoy"
                onClicked: estado.hoy()
            }
            Label {
                visible: estado.conSucursales
                Layout.leftMargin: 12
                text: "Sucursal"
                font: AppTheme.labelMedium
                color: AppTheme.text
            }
            Desplegable {
                id: campoDeSucursal
                objectName: "campoSucursal"
                visible: estado.conSucursales
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Accessible.name: "Sucursal"
                model: estado.sucursales
                currentIndex: estado.sucursalElegida
                onActivated: indice => estado.elegirSucursal(indice)
            }
        }

        FranjaDeFallo {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            prefijo: "No se pudieron cargar los reportes: "
        }

        Item {
            id: vistas
            objectName: "vistas"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Pestana {
                nombre: "Dashboard"
                elegida: pantalla.pestanaElegida
                DashboardTab {
                    objectName: "dashboardTab"
                    anchors.fill: parent
                    provider: pantalla.reportes
                }
            }
            Pestana {
                objectName: "salesTab"
                nombre: "Ventas"
                elegida: pantalla.pestanaElegida
                listo: estado.hayVentas
                ListaDeReporte {
                    objectName: "listaDeVentas"
                    anchors.fill: parent
                    estado: pantalla.estado
                    model: estado.ventas
                }
            }
            Pestana {
                objectName: "expensesTab"
                nombre: "Gastos"
                elegida: pantalla.pestanaElegida
                listo: estado.hayGastos
                ListaDeReporte {
                    objectName: "listaDeGastos"
                    anchors.fill: parent
                    estado: pantalla.estado
                    model: estado.gastos
                }
            }
            Pestana {
                objectName: "profitAndLossTab"
                nombre: "Balance"
                elegida: pantalla.pestanaElegida
                listo: estado.hayBalance
                ListaDeReporte {
                    objectName: "listaDeBalance"
                    anchors.fill: parent
                    estado: pantalla.estado
                    model: estado.balance
                }
            }
            Pestana {
                nombre: "Caja"
                elegida: pantalla.pestanaElegida
                ListaDeReporte {
                    objectName: "cashTab"
                    anchors.fill: parent
                    estado: pantalla.estado
                    model: estado.caja
                }
            }
            Pestana {
                id: inventario
                objectName: "inventoryTab"
                nombre: "Inventario"
                elegida: pantalla.pestanaElegida
                listo: estado.hayInventario
                textoSinDatos: estado.ocupado ? "" : "No se pudo cargar el inventario"
                readonly property bool enDosColumnas: width >= pantalla.anchoDeDosColumnas

                ListaDeReporte {
                    objectName: "listaDeInventario"
                    anchors.fill: parent
                    visible: !inventario.enDosColumnas
                    estado: pantalla.estado
                    pestana: inventario
                    model: inventario.enDosColumnas ? null : estado.inventario
                }
                ColumnLayout {
                    objectName: "dosColumnas"
                    anchors.fill: parent
                    visible: inventario.enDosColumnas
                    spacing: 0
                    ExportButton {
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        Layout.topMargin: 12
                        cual: "inventario"
                        estado: pantalla.estado
                        pestana: inventario
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        spacing: 0
                        ListaDeReporte {
                            objectName: "columnaDeValuacion"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 2
                            estado: pantalla.estado
                            pestana: inventario
                            model: inventario.enDosColumnas ? estado.valuacion : null
                        }
                        Rectangle {
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                            color: AppTheme.divider
                        }
                        ListaDeReporte {
                            objectName: "columnaDeMovimientos"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 3
                            estado: pantalla.estado
                            pestana: inventario
                            model: inventario.enDosColumnas ? estado.movimientos : null
                        }
                    }
                }
            }
        }
    }

    // The view of the tab named `nombre`, shown while it is the one chosen (`elegida`). Until its
    // report is there (`listo`) it shows a centred progress indicator, or a text, instead of its one
    // child filling it.
    component Pestana: Item {
        id: espera
        required property string nombre
        property string elegida
        property bool listo: true
        property string textoSinDatos
        anchors.fill: parent
        visible: nombre === elegida
        default property alias contenido: cuerpo.data

        Item {
            id: cuerpo
            anchors.fill: parent
            visible: espera.listo
        }
        VistaDeCarga {
            anchors.fill: parent
            ocupada: !espera.listo && espera.textoSinDatos.length === 0
        }
        Label {
            objectName: "sinDatos"
            anchors.centerIn: parent
            visible: !espera.listo && espera.textoSinDatos.length > 0
            text: espera.textoSinDatos
            font: AppTheme.bodyLarge
            color: AppTheme.text
        }
    }
}
