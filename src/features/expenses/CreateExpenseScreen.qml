pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Nuevo gasto": one expense, paid now (from a drawer or not) or owed on credit with an optional due
// date. Saving closes the page once the expense is recorded; a refusal keeps everything typed.
PaginaBase {
    id: pantalla
    objectName: "createExpenseScreen"

    property ExpensesProvider gastos: ExpensesProvider
    property SuppliersProvider proveedores: SuppliersProvider
    property CashSessionProvider cajas: CashSessionProvider
    property string branchId: BranchProvider.selectedBranchId

    readonly property alias estado: estado
    readonly property var formasDePago: [
        {id: "CASH", nombre: "Efectivo"}, {id: "CARD", nombre: "Tarjeta"},
        {id: "TRANSFER", nombre: "Transferencia"}, {id: "OTHER", nombre: "Otro"}]

    title: "Nuevo gasto"

    CreateExpenseState {
        id: estado
        expenses: pantalla.gastos
        suppliers: pantalla.proveedores
        cash: pantalla.cajas
        branchId: pantalla.branchId
        onGuardado: pantalla.cerrar(true)
    }

    // The pickers' catalogues, after the first frame; a failure leaves them as they were.
    onAbierta: estado.cargar()

    function indiceDe(lista, id) {
        for (let i = 0; i < lista.length; ++i)
            if (lista[i].id === id)
                return i
        return -1
    }
    function recalcular() {
        const total = estado.totalRecalculado(campoSubtotal.text, campoImpuestos.text)
        if (total.length > 0)
            campoTotal.text = total
    }
    function guardar() {
        estado.guardar(campoDescripcion.text, campoTotal.text, campoRecibo.text, campoFactura.text,
                       campoSubtotal.text, campoImpuestos.text)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: 16
            y: 16
            width: Math.min(parent.width - 32, 600)
            spacing: 12

            Desplegable {
                id: selectorDeCategoria
                objectName: "selectorDeCategoria"
                Layout.fillWidth: true
                model: estado.categorias
                textRole: "nombre"
                valueRole: "id"
                currentIndex: pantalla.indiceDe(estado.categorias, estado.categoryId)
                displayText: currentIndex < 0 ? "Categoría" : currentText
                Accessible.name: "Categoría"
                onActivated: indice => estado.categoryId = estado.categorias[indice].id
            }
            Desplegable {
                objectName: "selectorDeProveedor"
                Layout.fillWidth: true
                readonly property string rotulo: estado.aCredito ? "Proveedor" : "Proveedor (opcional)"
                model: estado.proveedores
                textRole: "nombre"
                valueRole: "id"
                currentIndex: pantalla.indiceDe(estado.proveedores, estado.supplierId)
                displayText: currentIndex < 0 ? rotulo : currentText
                Accessible.name: rotulo
                onActivated: indice => estado.supplierId = estado.proveedores[indice].id
            }
            CampoDeTexto {
                id: campoDescripcion
                objectName: "campoDescripcion"
                Layout.fillWidth: true
                placeholderText: "Descripción"
            }
            ItemDelegate {
                objectName: "filaFecha"
                Layout.fillWidth: true
                Accessible.name: "Fecha del gasto"
                onClicked: {
                    selectorDelGasto.primerDia = estado.primerDiaDelGasto()
                    selectorDelGasto.ultimoDia = estado.ultimoDiaDelGasto()
                    selectorDelGasto.fecha = estado.expenseDate
                    selectorDelGasto.open()
                }
                contentItem: RowLayout {
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { text: "Fecha del gasto"; font: AppTheme.bodyLarge; color: AppTheme.text }
                        Label {
                            objectName: "textoFecha"
                            text: estado.textoFecha
                            font: AppTheme.bodyMedium
                            color: AppTheme.text
                        }
                    }
                    Icono { nombre: "calendar_today"; color: AppTheme.icon }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                CampoDeTexto {
                    id: campoRecibo
                    objectName: "campoRecibo"
                    Layout.fillWidth: true
                    placeholderText: "N° Recibo (opcional)"
                }
                CampoDeTexto {
                    id: campoFactura
                    objectName: "campoFactura"
                    Layout.fillWidth: true
                    placeholderText: "N° Factura (opcional)"
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                CampoDeTexto {
                    id: campoSubtotal
                    objectName: "campoSubtotal"
                    Layout.fillWidth: true
                    placeholderText: "Subtotal (opcional)"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextChanged: pantalla.recalcular()
                }
                CampoDeTexto {
                    id: campoImpuestos
                    objectName: "campoImpuestos"
                    Layout.fillWidth: true
                    placeholderText: "Impuestos (opcional)"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextChanged: pantalla.recalcular()
                }
            }
            CampoDeTexto {
                id: campoTotal
                objectName: "campoTotal"
                Layout.fillWidth: true
                placeholderText: "Total"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }
            Label {
                text: "¿Ya se pagó?"
                font: AppTheme.titleSmall
                color: AppTheme.text
            }
            BotonSegmentado {
                objectName: "eleccionDePago"
                Layout.fillWidth: true
                opciones: ["Sí, ya se pagó", "No, queda debiendo"]
                iconos: ["check", "schedule"]
                conMarca: false
                seleccion: estado.aCredito ? 1 : 0
                Accessible.name: "¿Ya se pagó?"
                onElegido: indice => estado.aCredito = indice === 1
            }
            Label {
                visible: estado.aCredito
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: "Cuenta en los gastos desde hoy y queda en Cuentas por pagar hasta que se pague. Ahí se registran los pagos, aunque sean por partes."
                font: AppTheme.bodySmall
                color: AppTheme.text
            }
            ItemDelegate {
                objectName: "filaVence"
                visible: estado.aCredito
                Layout.fillWidth: true
                Accessible.name: "Vence el (opcional)"
                onClicked: {
                    selectorDeVencimiento.primerDia = estado.primerDiaDeVencimiento()
                    selectorDeVencimiento.ultimoDia = estado.ultimoDiaDeVencimiento()
                    selectorDeVencimiento.fecha = estado.vencimientoInicial()
                    selectorDeVencimiento.open()
                }
                contentItem: RowLayout {
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { text: "Vence el (opcional)"; font: AppTheme.bodyLarge; color: AppTheme.text }
                        Label {
                            objectName: "textoVence"
                            text: estado.textoVence
                            font: AppTheme.bodyMedium
                            color: AppTheme.text
                        }
                    }
                    Icono {
                        visible: isNaN(estado.venceEl.getTime())
                        nombre: "event"
                        color: AppTheme.icon
                    }
                    BotonDeIcono {
                        objectName: "botonQuitarFecha"
                        visible: !isNaN(estado.venceEl.getTime())
                        icono: "close"
                        ayuda: "Quitar la fecha"
                        onClicked: estado.quitarVencimiento()
                    }
                }
            }
            Desplegable {
                objectName: "selectorDeFormaDePago"
                visible: !estado.aCredito
                Layout.fillWidth: true
                model: pantalla.formasDePago
                textRole: "nombre"
                valueRole: "id"
                currentIndex: pantalla.indiceDe(pantalla.formasDePago, estado.paymentMethod)
                displayText: currentIndex < 0 ? "Forma de pago (opcional)" : currentText
                Accessible.name: "Forma de pago (opcional)"
                onActivated: indice => estado.paymentMethod = pantalla.formasDePago[indice].id
            }
            Switch {
                objectName: "interruptorCaja"
                visible: !estado.aCredito
                text: "Salió de caja"
                checked: estado.paidFromCash
                Accessible.name: text
                onToggled: estado.paidFromCash = checked
            }
            Desplegable {
                objectName: "selectorDeCaja"
                visible: !estado.aCredito && estado.paidFromCash
                Layout.fillWidth: true
                model: estado.sesiones
                textRole: "nombre"
                valueRole: "id"
                currentIndex: pantalla.indiceDe(estado.sesiones, estado.cashSessionId)
                displayText: currentIndex < 0 ? "Caja" : currentText
                Accessible.name: "Caja"
                onActivated: indice => estado.cashSessionId = estado.sesiones[indice].id
            }
            Label {
                objectName: "textoDeError"
                visible: estado.error.length > 0
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: estado.error
                font: AppTheme.bodyMedium
                color: AppTheme.error
            }
            BotonAcento {
                objectName: "botonGuardar"
                Layout.fillWidth: true
                texto: "Guardar"
                ocupado: estado.ocupado
                enabled: !estado.ocupado
                onClicked: pantalla.guardar()
            }
        }
    }

    SelectorDeFecha {
        id: selectorDelGasto
        objectName: "selectorDelGasto"
        onFechaElegida: fecha => estado.elegirFecha(fecha)
    }
    SelectorDeFecha {
        id: selectorDeVencimiento
        objectName: "selectorDeVencimiento"
        titulo: "Hasta cuándo hay plazo para pagarlo"
        onFechaElegida: fecha => estado.elegirVencimiento(fecha)
    }
}
