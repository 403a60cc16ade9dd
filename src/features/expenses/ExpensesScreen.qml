pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Gastos": the branch's expenses under a category and date filter, by day with counts and sums, with
// the void for those allowed, and the ways to the payables, the suppliers, the categories and a new
// expense.
PaginaBase {
    id: pantalla
    objectName: "expensesScreen"

    property ExpensesProvider gastos: ExpensesProvider
    property AuthProvider auth: AuthProvider
    property string branchId: BranchProvider.selectedBranchId
    readonly property alias estado: estado
    readonly property color acento: "#FB4C13"

    title: "Gastos"
    carga: estado.carga
    avisosDe: estado
    ocupada: estado.carga ? estado.carga.ocupado : false
    // The load's face sits under the filter bar, with the list.
    cara: "franja"
    cubre: "soloElFallo"

    acciones: [
        BotonDeIcono {
            objectName: "botonCuentasPorPagar"
            icono: "request_quote"
            ayuda: "Cuentas por pagar"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrirYRecargar(Qt.resolvedUrl("CuentasPorPagarScreen.qml"))
        },
        BotonDeIcono {
            objectName: "botonProveedores"
            icono: "local_shipping"
            ayuda: "Proveedores"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrir(Qt.resolvedUrl("SuppliersScreen.qml"), {}, null)
        },
        BotonDeIcono {
            objectName: "botonCategorias"
            icono: "category"
            ayuda: "Categorías"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrir(Qt.resolvedUrl("ExpenseCategoriesScreen.qml"), {}, null)
        },
        BotonActualizar {
            onClicked: {
                estado.cargar()
                estado.cargarCategorias()
            }
        },
        BotonDeIcono {
            objectName: "botonAnadir"
            icono: "add"
            ayuda: "Añadir gasto"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrirYRecargar(Qt.resolvedUrl("CreateExpenseScreen.qml"))
        }
    ]

    ExpensesState {
        id: estado
        expenses: pantalla.gastos
        branchId: pantalla.branchId
        puedeAnular: pantalla.auth ? pantalla.auth.signedIn && pantalla.auth.can("expenses.void") : false
    }

    function abrirYRecargar(destino) {
        if (Navegacion.ocupado(pantalla))
            return null
        return pantalla.abrir(destino, {}, () => {
            if (pantalla && estado)
                estado.cargar()
        })
    }
    function anular(fila) {
        confirmacion.gastoId = fila.id
        confirmacion.titulo = "¿Anular \"" + fila.description + "\"?"
        confirmacion.texto = "Sale de los gastos y de los reportes (" + fila.monto + "). Queda registrado como anulado."
        confirmacion.open()
    }

    DialogoDeConfirmacion {
        id: confirmacion
        objectName: "confirmarAnulacion"
        property string gastoId
        textoConfirmar: "Anular"
        destructiva: true
        onConfirmado: {
            if (pantalla && estado)
                estado.anular(gastoId)
        }
    }

    Dialog {
        id: dialogoDeCategoria
        objectName: "dialogoDeCategoria"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 360, 360)
        modal: true
        title: "Filtrar por categoría"
        Material.background: AppTheme.surface
        header: Label {
            text: dialogoDeCategoria.title
            font: AppTheme.dialogTitle
            color: AppTheme.text
            padding: 24
            bottomPadding: 8
        }
        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            ItemDelegate {
                objectName: "todasLasCategorias"
                Layout.fillWidth: true
                text: "Todas las categorías"
                Accessible.name: text
                onClicked: {
                    dialogoDeCategoria.close()
                    estado.filtrarCategoria("")
                }
            }
            Repeater {
                model: estado.categorias
                delegate: ItemDelegate {
                    id: opcion
                    required property var modelData
                    objectName: "categoria:" + modelData.id
                    Layout.fillWidth: true
                    Accessible.name: modelData.nombre
                    contentItem: Row {
                        spacing: 10
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 12
                            height: 12
                            radius: 6
                            color: opcion.modelData.color
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: opcion.modelData.nombre
                            font: AppTheme.bodyLarge
                            color: AppTheme.text
                        }
                    }
                    onClicked: {
                        dialogoDeCategoria.close()
                        estado.filtrarCategoria(opcion.modelData.id)
                    }
                }
            }
        }
    }
    SelectorDeFecha {
        id: selectorDeDia
        objectName: "selectorDeDia"
        titulo: "Elegir un día"
        onFechaElegida: fecha => estado.filtrarDias(fecha, fecha)
    }
    SelectorDeRango {
        id: selectorDeRango
        objectName: "selectorDeRango"
        onRangoElegido: (desde, hasta) => estado.filtrarDias(desde, hasta)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flow {
            objectName: "barraDeFiltros"
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8
            ChipDeEntrada {
                objectName: "chipDeCategoria"
                visible: estado.chipDeCategoria.length > 0
                text: estado.chipDeCategoria
                colorDelante: estado.colorDelChip
                onQuitado: estado.filtrarCategoria("")
            }
            BotonContorneado {
                objectName: "botonCategoria"
                visible: estado.chipDeCategoria.length === 0
                icono: "filter_list"
                text: "Categoría"
                onClicked: dialogoDeCategoria.open()
            }
            ChipDeEntrada {
                objectName: "chipDeFechas"
                visible: estado.chipDeFechas.length > 0
                text: estado.chipDeFechas
                iconoDelante: "date_range"
                onQuitado: estado.quitarFechas()
            }
            BotonContorneado {
                objectName: "botonRango"
                visible: estado.chipDeFechas.length === 0
                icono: "date_range"
                text: "Rango de fechas"
                onClicked: {
                    selectorDeRango.primerDia = estado.primerDia()
                    selectorDeRango.ultimoDia = estado.ahora()
                    const desde = estado.desdeGuardado()
                    const hasta = estado.hastaGuardado()
                    selectorDeRango.desde = isNaN(desde.getTime()) || isNaN(hasta.getTime()) ? null : desde
                    selectorDeRango.hasta = isNaN(desde.getTime()) || isNaN(hasta.getTime()) ? null : hasta
                    selectorDeRango.open()
                }
            }
            BotonContorneado {
                objectName: "botonUnDia"
                visible: estado.chipDeFechas.length === 0
                icono: "today"
                text: "Un día"
                onClicked: {
                    selectorDeDia.primerDia = estado.primerDia()
                    selectorDeDia.ultimoDia = estado.ahora()
                    const hasta = estado.hastaGuardado()
                    selectorDeDia.fecha = isNaN(hasta.getTime()) ? estado.ahora() : hasta
                    selectorDeDia.open()
                }
            }
            BotonContorneado {
                objectName: "botonHoy"
                visible: estado.chipDeFechas.length === 0
                text: "Hoy"
                onClicked: estado.filtrarHoy()
            }
        }

        // A failed load says why, with "Reintentar", above whatever list it kept; the thin bar at the
        // top tells a load, the middle only the empty list's text.
        ListaConCarga {
            Layout.fillWidth: true
            Layout.fillHeight: true
            margenIzquierdo: 16
            margenDerecho: 16
            margenVertical: 0
            vacia: !estado.hayGastos
            textoVacio: estado.textoVacio

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    visible: estado.hayGastos
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 8
                    Label {
                        objectName: "conteo"
                        Layout.fillWidth: true
                        text: estado.conteo
                        font: AppTheme.bodyMedium
                        color: AppTheme.text
                    }
                    Label {
                        objectName: "total"
                        text: estado.total
                        font: AppTheme.titleMedium
                        color: AppTheme.text
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true


                    ListView {
                        id: lista
                        objectName: "listaDeGastos"
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        visible: estado.hayGastos
                        clip: true
                        bottomMargin: 16
                        model: estado.dias
                        ScrollBar.vertical: ScrollBar {}

                        delegate: ColumnLayout {
                            id: dia
                            required property diaDeGastos modelData
                            readonly property diaDeGastos datos: modelData
                            objectName: "dia:" + datos.clave
                            width: ListView.view ? ListView.view.width : 0
                            spacing: 0
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.topMargin: 16
                                Layout.bottomMargin: 4
                                spacing: 6
                                Icono { nombre: "event_note"; color: pantalla.acento; tamano: 18 }
                                Label {
                                    objectName: "etiquetaDelDia"
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    text: dia.datos.etiqueta
                                    font: AppTheme.titleMedium
                                    color: AppTheme.text
                                }
                                Label {
                                    objectName: "resumenDelDia"
                                    text: dia.datos.resumen
                                    font: AppTheme.labelLarge
                                    color: AppTheme.text
                                }
                            }
                            Repeater {
                                model: dia.datos.gastos
                                delegate: AccentCard {
                                    id: fila
                                    required property filaDeGasto modelData
                                    readonly property filaDeGasto datos: modelData
                                    objectName: "gasto:" + datos.id
                                    Layout.fillWidth: true
                                    color: datos.color
                                    espacio: 12
                                    RowLayout {
                                        spacing: 8
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: 2
                                            Label {
                                                objectName: "descripcion"
                                                Layout.fillWidth: true
                                                wrapMode: Text.Wrap
                                                text: fila.datos.description
                                                font: AppTheme.titleSmall
                                                color: AppTheme.text
                                            }
                                            Label {
                                                objectName: "detalle"
                                                Layout.fillWidth: true
                                                wrapMode: Text.Wrap
                                                text: fila.datos.detalle
                                                font: AppTheme.bodySmall
                                                color: AppTheme.text
                                            }
                                        }
                                        Label {
                                            objectName: "monto"
                                            text: fila.datos.monto
                                            font: AppTheme.titleMedium
                                            color: AppTheme.text
                                        }
                                        BotonDeIcono {
                                            objectName: "botonAnular"
                                            visible: estado.puedeAnular
                                            icono: "delete"
                                            ayuda: "Anular"
                                            onClicked: pantalla.anular(fila.datos)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
