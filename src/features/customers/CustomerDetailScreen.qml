import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// One customer: contact data and points, the account (what they owe or have in favour, with its
// latest movements) and what they bought. With "customers.loyalty" the account can be written to and
// the points adjusted. A load that fails says why, with "Reintentar".
PaginaBase {
    id: pantalla
    objectName: "customerDetailScreen"

    required property string customerId

    title: estado.titulo
    ocupada: estado.ocupado
    carga: estado.carga
    avisosDe: estado

    CustomerDetailState {
        id: estado
        objectName: "estado"
        customers: CustomersProvider
        auth: AuthProvider
        ajustes: TenantSettingsProvider
        customerId: pantalla.customerId
    }

    component Tarjeta: Rectangle {
        default property alias contenido: columnaDeTarjeta.data
        Layout.fillWidth: true
        implicitHeight: columnaDeTarjeta.implicitHeight + 32
        radius: AppTheme.radioTarjeta
        color: AppTheme.surface
        border.width: 1
        border.color: AppTheme.divider
        ColumnLayout {
            id: columnaDeTarjeta
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            spacing: 6
        }
    }

    Flickable {
        objectName: "paginaDelCliente"
        anchors.fill: parent
        visible: pantalla.conContenido && estado.hayCliente
        contentHeight: columna.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: 16
            y: 16
            width: Math.min(parent.width - 32, 720)
            spacing: 16

            Tarjeta {
                objectName: "tarjetaDelCliente"
                Label {
                    objectName: "nombreDelCliente"
                    Layout.fillWidth: true
                    text: estado.cliente.name
                    font: AppTheme.titleLarge
                    color: AppTheme.text
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "telefonoDelCliente"
                    text: estado.cliente.phone
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                }
                Label {
                    objectName: "correoDelCliente"
                    visible: estado.cliente.hasEmail
                    text: estado.cliente.email
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                }
                Label {
                    objectName: "notasDelCliente"
                    Layout.fillWidth: true
                    visible: estado.cliente.notes.length > 0
                    text: estado.cliente.notes
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    opacity: 0.75
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    visible: estado.conPuntos
                    Layout.fillWidth: true
                    Label {
                        objectName: "puntosDelCliente"
                        Layout.fillWidth: true
                        text: estado.textoDePuntos
                        font: AppTheme.titleMedium
                        color: AppTheme.text
                    }
                    BotonDeTexto {
                        objectName: "botonAjustarPuntos"
                        visible: estado.conLealtad
                        enabled: !estado.ocupado
                        text: "Ajustar puntos"
                        onClicked: dialogoDePuntos.abrirDeNuevo()
                    }
                }
            }

            Tarjeta {
                objectName: "tarjetaDeCuenta"
                Label {
                    text: "Cuenta"
                    font: AppTheme.titleSmall
                    color: AppTheme.text
                    opacity: 0.8
                }
                Label {
                    objectName: "saldoDelCliente"
                    Layout.fillWidth: true
                    text: estado.textoDelSaldo
                    font: AppTheme.titleLarge
                    color: AppTheme.actual.colorDeTono(estado.tonoDelSaldo)
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    objectName: "falloDeCuenta"
                    Layout.fillWidth: true
                    visible: estado.errorDeCuenta.length > 0
                    Label {
                        objectName: "textoDelFalloDeCuenta"
                        Layout.fillWidth: true
                        text: estado.errorDeCuenta
                        font: AppTheme.bodySmall
                        color: AppTheme.error
                        wrapMode: Text.Wrap
                    }
                    BotonDeTexto {
                        objectName: "botonReintentarCuenta"
                        text: "Reintentar"
                        onClicked: estado.cargarCuenta()
                    }
                }
                BotonContorneado {
                    objectName: "botonAnotar"
                    visible: estado.conLealtad
                    enabled: !estado.ocupado
                    text: "Anotar en la cuenta"
                    icono: "edit_note"
                    onClicked: dialogoDeCuenta.abrirDeNuevo()
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    visible: estado.movimientos.length > 0
                    implicitHeight: 1
                    color: AppTheme.divider
                }
                Repeater {
                    model: estado.movimientos
                    delegate: RowLayout {
                        id: movimiento
                        required property filaDeMovimientoDeSaldo modelData
                        required property int index
                        objectName: "movimiento" + index
                        Layout.fillWidth: true
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                objectName: "descripcion"
                                Layout.fillWidth: true
                                text: movimiento.modelData.descripcion
                                font: AppTheme.bodyMedium
                                color: AppTheme.text
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "detalle"
                                text: movimiento.modelData.detalle
                                font: AppTheme.bodySmall
                                color: AppTheme.text
                                opacity: 0.7
                            }
                        }
                        Label {
                            objectName: "monto"
                            text: movimiento.modelData.monto
                            font.family: AppTheme.bodyMedium.family
                            font.pixelSize: AppTheme.bodyMedium.pixelSize
                            font.weight: 600
                            color: movimiento.modelData.positivo ? AppTheme.estados.ok : AppTheme.estados.alerta
                        }
                    }
                }
            }

            Label {
                text: "Historial de compras"
                font: AppTheme.titleMedium
                color: AppTheme.text
            }
            Label {
                objectName: "sinCompras"
                visible: estado.compras.length === 0
                text: "Sin compras registradas"
                font: AppTheme.bodyMedium
                color: AppTheme.text
                opacity: 0.7
            }
            Repeater {
                model: estado.compras
                delegate: ColumnLayout {
                    id: compra
                    required property filaDeCompra modelData
                    required property int index
                    objectName: "compra" + index
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        objectName: "titulo"
                        text: compra.modelData.titulo
                        font: AppTheme.bodyLarge
                        color: AppTheme.text
                    }
                    Label {
                        objectName: "cierre"
                        visible: compra.modelData.cierre.length > 0
                        text: compra.modelData.cierre
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                        opacity: 0.7
                    }
                }
            }
        }
    }

    Dialog {
        id: dialogoDeCuenta
        objectName: "dialogoDeCuenta"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 440, 440)
        modal: true
        focus: true
        title: "Anotar en la cuenta"
        Material.background: AppTheme.surface

        function abrirDeNuevo() {
            selectorDeTipo.seleccion = 1
            campoMonto.text = ""
            campoDeQueEs.text = ""
            open()
        }

        header: Label {
            text: dialogoDeCuenta.title
            font: AppTheme.dialogTitle
            color: AppTheme.text
            padding: 24
            bottomPadding: 0
        }
        ColumnLayout {
            anchors.fill: parent
            spacing: 12
            BotonSegmentado {
                id: selectorDeTipo
                objectName: "selectorDeTipo"
                Layout.fillWidth: true
                opciones: ["Queda debiendo", "Le queda a favor"]
                seleccion: 1
            }
            CampoDeTexto {
                id: campoMonto
                objectName: "campoMonto"
                Layout.fillWidth: true
                placeholderText: "Monto"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }
            CampoDeTexto {
                id: campoDeQueEs
                objectName: "campoDeQueEs"
                Layout.fillWidth: true
                placeholderText: "De qué es"
            }
            Label {
                Layout.fillWidth: true
                text: "Se lee en el historial cuando alguien pregunte"
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.7
                wrapMode: Text.Wrap
            }
        }
        footer: PieDeDialogo {
            objectName: "pieDeCuenta"
            textoAceptar: "Anotar"
            onAceptar: {
                const debe = selectorDeTipo.seleccion === 0
                const monto = campoMonto.text
                const deQueEs = campoDeQueEs.text
                dialogoDeCuenta.close()
                estado.anotar(debe, monto, deQueEs)
            }
            onCancelar: dialogoDeCuenta.close()
        }
    }

    Dialog {
        id: dialogoDePuntos
        objectName: "dialogoDePuntos"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 440, 440)
        modal: true
        focus: true
        title: "Ajustar puntos"
        Material.background: AppTheme.surface

        function abrirDeNuevo() {
            campoPuntos.text = ""
            campoMotivo.text = ""
            open()
        }

        header: Label {
            text: dialogoDePuntos.title
            font: AppTheme.dialogTitle
            color: AppTheme.text
            padding: 24
            bottomPadding: 0
        }
        ColumnLayout {
            anchors.fill: parent
            spacing: 12
            CampoDeTexto {
                id: campoPuntos
                objectName: "campoPuntos"
                Layout.fillWidth: true
                placeholderText: "Puntos (positivo o negativo)"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }
            CampoDeTexto {
                id: campoMotivo
                objectName: "campoMotivo"
                Layout.fillWidth: true
                placeholderText: "Motivo"
            }
        }
        footer: PieDeDialogo {
            objectName: "pieDePuntos"
            textoAceptar: "Aplicar"
            onAceptar: {
                const puntos = campoPuntos.text
                const motivo = campoMotivo.text
                dialogoDePuntos.close()
                estado.ajustarPuntos(puntos, motivo)
            }
            onCancelar: dialogoDePuntos.close()
        }
    }
}
