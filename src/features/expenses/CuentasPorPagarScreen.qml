pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Cuentas por pagar": what the branch owes on credit purchases, grouped by supplier with the largest
// debt first, each purchase with its payments. A payment is registered against one purchase, or voided;
// a new credit purchase goes through the new expense form.
PaginaBase {
    id: pantalla
    objectName: "cuentasPorPagarScreen"

    property ExpensesProvider gastos: ExpensesProvider
    property AuthProvider auth: AuthProvider
    property string branchId: BranchProvider.selectedBranchId
    property url pantallaDelFormulario: Qt.resolvedUrl("CreateExpenseScreen.qml")

    readonly property alias estado: estado
    readonly property color acento: "#FB4C13"
    readonly property resumenDeCuentas resumen: estado.resumen

    title: "Cuentas por pagar"
    carga: estado.carga
    avisosDe: estado
    ocupada: pantalla.gastos.cargandoCuentas
    // The summary and the list stay in sight through every load; the page's own error text says
    // why one failed.
    cara: "ninguna"

    acciones: [
        BotonActualizar {
            onClicked: estado.cargar()
        },
        BotonDeIcono {
            objectName: "botonNuevaCompra"
            icono: "add"
            ayuda: "Registrar una compra a crédito"
            color: AppTheme.appBarForeground
            onClicked: pantalla.nuevoGasto()
        }
    ]

    CuentasPorPagarState {
        id: estado
        expenses: pantalla.gastos
        branchId: pantalla.branchId
        puedeAnular: pantalla.auth ? pantalla.auth.signedIn && pantalla.auth.can("expenses.void") : false
    }

    function nuevoGasto() {
        if (Navegacion.ocupado(pantalla))
            return null
        return pantalla.abrir(pantalla.pantallaDelFormulario, {}, () => {
            if (pantalla && estado)
                estado.cargar()
        })
    }
    function registrarPago(cuenta) {
        const dialogo = dialogoDePago.createObject(pantalla, {cuenta: cuenta, branchId: pantalla.branchId})
        dialogo.respondido.connect((guardado, fallo) => {
            if (guardado) {
                SnackBar.mostrar("Pago registrado", 4)
                if (fallo.length > 0 && estado)
                    estado.mostrarFallo(fallo)
            }
        })
        dialogo.closed.connect(() => dialogo.destroy())
        dialogo.open()
        return dialogo
    }
    function anularAbono(cuentaId, abono) {
        confirmacion.cuentaId = cuentaId
        confirmacion.abonoId = abono.id
        confirmacion.titulo = "¿Anular el pago de " + abono.monto + "?"
        confirmacion.open()
    }

    Component {
        id: dialogoDePago
        DialogoDePago {}
    }
    DialogoDeConfirmacion {
        id: confirmacion
        objectName: "confirmarAnulacion"
        property string cuentaId
        property string abonoId
        texto: "La cuenta vuelve a quedar debiendo ese monto. El pago anulado queda registrado."
        textoConfirmar: "Anular"
        destructiva: true
        onConfirmado: {
            if (pantalla && estado)
                estado.anularAbono(cuentaId, abonoId)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: lista
            objectName: "listaDeCuentas"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: contenido.implicitHeight + 12 + 24
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: contenido
                x: 12
                y: 12
                width: lista.width - 24
                spacing: 0
                AccentCard {
                    objectName: "resumen"
                    Layout.fillWidth: true
                    color: AppTheme.actual.colorDeTono(pantalla.resumen.tono)
                    ColumnLayout {
                        spacing: 4
                        Label {
                            objectName: "tituloDelResumen"
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: pantalla.resumen.titulo
                            font: AppTheme.headlineSmall
                            color: AppTheme.text
                        }
                        Label {
                            objectName: "detalleDelResumen"
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: pantalla.resumen.detalle
                            font: AppTheme.bodyMedium
                            color: AppTheme.text
                        }
                        Label {
                            objectName: "vencidoDelResumen"
                            visible: text.length > 0
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: pantalla.resumen.vencido
                            font.family: AppTheme.bodyMedium.family
                            font.pixelSize: AppTheme.bodyMedium.pixelSize
                            font.weight: Font.DemiBold
                            color: Estados.alerta
                        }
                    }
                }
                ChipSeleccionable {
                    objectName: "chipVerPagadas"
                    Layout.topMargin: 8
                    text: "Ver también las ya pagadas"
                    checked: pantalla.gastos.verPagadas
                    onToggled: estado.cargar(checked)
                }
                Label {
                    objectName: "textoDeError"
                    visible: estado.error.length > 0
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    wrapMode: Text.Wrap
                    text: estado.error
                    font: AppTheme.bodyMedium
                    color: AppTheme.error
                }
                Repeater {
                    model: estado.grupos
                    delegate: ColumnLayout {
                        id: grupo
                        required property grupoDeCuentas modelData
                        readonly property grupoDeCuentas datos: modelData
                        Layout.fillWidth: true
                        spacing: 0
                        objectName: "grupo:" + datos.nombre
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 16
                            Layout.bottomMargin: 4
                            spacing: 6
                            Icono { nombre: "local_shipping"; color: pantalla.acento; tamano: 18 }
                            Label {
                                objectName: "nombreDelGrupo"
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                text: grupo.datos.nombre
                                font: AppTheme.titleMedium
                                color: AppTheme.text
                            }
                            Label {
                                objectName: "totalDelGrupo"
                                text: grupo.datos.total
                                font: AppTheme.titleMedium
                                color: AppTheme.text
                            }
                        }
                        Repeater {
                            model: grupo.datos.cuentas
                            delegate: Cuenta {
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }
        }
    }

    // One payable: what it is, its due status, what is left (or what it cost, once paid) and its payments.
    component Cuenta: AccentCard {
        id: tarjeta
        required property tarjetaDeCuenta modelData
        readonly property tarjetaDeCuenta datos: modelData
        objectName: "cuenta:" + datos.id
        color: AppTheme.actual.colorDeTono(datos.tono)
        espacio: 10
        ColumnLayout {
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "descripcion"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: tarjeta.datos.description
                        font: AppTheme.titleSmall
                        color: AppTheme.text
                    }
                    Label {
                        objectName: "detalle"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: tarjeta.datos.detalle
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                    }
                    Label {
                        objectName: "estado"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: tarjeta.datos.estado
                        font.family: AppTheme.bodySmall.family
                        font.pixelSize: AppTheme.bodySmall.pixelSize
                        font.weight: Font.DemiBold
                        color: AppTheme.actual.colorDeTono(tarjeta.datos.tono)
                    }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop | Qt.AlignRight
                    spacing: 0
                    Label {
                        objectName: "monto"
                        Layout.alignment: Qt.AlignRight
                        text: tarjeta.datos.monto
                        font: AppTheme.titleMedium
                        color: AppTheme.text
                    }
                    Label {
                        objectName: "deMonto"
                        Layout.alignment: Qt.AlignRight
                        visible: text.length > 0
                        text: tarjeta.datos.deMonto
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                    }
                }
            }
            Repeater {
                model: tarjeta.datos.abonos
                delegate: RowLayout {
                    id: linea
                    required property lineaDeAbono modelData
                    readonly property lineaDeAbono datos: modelData
                    objectName: "abono:" + datos.id
                    Layout.fillWidth: true
                    spacing: 6
                    Icono {
                        nombre: linea.datos.anulado ? "block" : "check_circle_outline"
                        color: AppTheme.icon
                        tamano: 15
                    }
                    Label {
                        objectName: "textoDelAbono"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: linea.datos.texto
                        font.family: AppTheme.bodySmall.family
                        font.pixelSize: AppTheme.bodySmall.pixelSize
                        font.strikeout: linea.datos.anulado
                        color: AppTheme.text
                    }
                    BotonDeTexto {
                        objectName: "botonAnular"
                        // Kept to the line's height, so the payments read as one list.
                        topInset: 0
                        bottomInset: 0
                        topPadding: 2
                        bottomPadding: 2
                        visible: linea.datos.anulable
                        text: "Anular"
                        onClicked: pantalla.anularAbono(tarjeta.datos.id, linea.datos)
                    }
                }
            }
            BotonDeTexto {
                objectName: "botonRegistrarPago"
                visible: tarjeta.datos.pendiente
                Layout.alignment: Qt.AlignRight
                text: "Registrar pago"
                contentItem: Row {
                    spacing: 6
                    Icono {
                        anchors.verticalCenter: parent.verticalCenter
                        nombre: "payments"
                        tamano: 18
                        color: AppTheme.accent
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Registrar pago"
                        font: AppTheme.labelLarge
                        color: AppTheme.accent
                    }
                }
                onClicked: pantalla.registrarPago(tarjeta.datos.cuenta)
            }
        }
    }
}
