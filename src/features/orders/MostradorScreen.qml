import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Mostrador": a sale without table, name or phone, charged at once. The dishes picked above go to the
// cart below; "Cobrar" makes the "COUNTER" order of that cart and opens the charge sheet for it.
PaginaBase {
    id: pantalla
    objectName: "mostradorScreen"

    // The holders it reads: the application's, unless whoever builds the screen passes others.
    property OrdersProvider ordersProvider: OrdersProvider
    property PromotionsProvider promotionsProvider: PromotionsProvider
    property string branchId: BranchProvider.selectedBranchId
    // Opens the charge sheet and resolves once it (and the invoice choice after it) closed; tests may
    // put another in its place.
    property var abrirHojaDeCobro: (orderId, monto) => Cobro.showPaymentSheet(pantalla, orderId, monto, 0)
    // Inside the wide panel nothing is under the screen to go back to.
    property bool enElPanel: false

    readonly property alias estado: estado
    readonly property alias carta: carta

    title: "Mostrador"
    conVolver: !enElPanel

    MostradorState {
        id: estado
        orders: pantalla.ordersProvider
        promociones: pantalla.promotionsProvider
        branchId: pantalla.branchId
        onAbrirCobro: (orderId, monto) => {
            const cerrada = pantalla.abrirHojaDeCobro(orderId, monto)
            // The state may be gone by the time the sheet closes.
            const fin = () => {
                if (estado)
                    estado.cobroCerrado()
            }
            if (cerrada && typeof cerrada.then === "function")
                cerrada.then(fin, fin)
            else
                fin()
        }
    }

    // After the first frame: the menu and the promotions; a failed menu load shows in the catalogue.
    carga: carta.estado.carga
    Component.onCompleted: pantalla.enElPanel = Secciones.navegacionDe(pantalla) !== null

    ProductPicker {
        id: selector
    }

    acciones: [
        BotonDeTexto {
            objectName: "botonVaciar"
            visible: !estado.vacio
            enabled: !estado.ocupado
            text: "Vaciar"
            Material.foreground: AppTheme.appBarForeground
            onClicked: estado.vaciar()
        }
    ]

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CartaParaPedir {
            id: carta
            Layout.fillWidth: true
            Layout.preferredHeight: parent.height * 3 / 5
            onProduct: producto => {
                selector.showProductPicker(producto, linea => {
                    if (linea && estado)
                        estado.agregar(linea, producto.categoryId)
                })
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: AppTheme.grosorDivisor
            color: AppTheme.divider
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "carritoVacio"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 520)
                visible: estado.vacio
                text: estado.textoVacio
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.text
                opacity: 0.65
            }

            ListView {
                id: lista
                objectName: "carrito"
                anchors.fill: parent
                visible: !estado.vacio
                clip: true
                model: estado.carrito
                ScrollBar.vertical: ScrollBar {}

                delegate: ItemDelegate {
                    id: fila
                    required property var modelData
                    readonly property var datos: modelData
                    objectName: "linea:" + datos.id
                    width: ListView.view ? ListView.view.width : 0
                    height: implicitContentHeight + 12
                    hoverEnabled: false
                    Accessible.name: datos.titulo

                    contentItem: RowLayout {
                        spacing: 8
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                objectName: "titulo"
                                Layout.fillWidth: true
                                text: fila.datos.titulo
                                elide: Text.ElideRight
                                font: AppTheme.bodyLarge
                                color: AppTheme.text
                            }
                            Label {
                                objectName: "subtitulo"
                                Layout.fillWidth: true
                                visible: fila.datos.subtitulo.length > 0
                                text: fila.datos.subtitulo
                                elide: Text.ElideRight
                                font: AppTheme.bodySmall
                                color: AppTheme.text
                                opacity: 0.65
                            }
                        }
                        Label {
                            objectName: "importe"
                            text: fila.datos.textoImporte
                            font.family: AppTheme.bodyLarge.family
                            font.pixelSize: AppTheme.bodyLarge.pixelSize
                            font.weight: 600
                            color: AppTheme.text
                        }
                        BotonDeIcono {
                            objectName: "botonQuitar"
                            icono: "close"
                            ayuda: "Quitar"
                            implicitWidth: 36
                            implicitHeight: 36
                            enabled: !estado.ocupado // qmllint disable unqualified
                            onClicked: estado.quitar(fila.datos.id) // qmllint disable unqualified
                        }
                    }
                }
            }
        }

        Label {
            objectName: "errorDelCobro"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: estado.error.length > 0
            text: estado.error
            wrapMode: Text.Wrap
            font: AppTheme.bodySmall
            color: Estados.alerta
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 16

            Row {
                Layout.fillWidth: true
                Label {
                    objectName: "total"
                    text: estado.textoTotal
                    font: AppTheme.titleMedium
                    color: AppTheme.text
                }
                Label {
                    objectName: "ahorro"
                    visible: text.length > 0
                    text: estado.textoAhorro
                    font.family: AppTheme.titleMedium.family
                    font.pixelSize: AppTheme.titleMedium.pixelSize
                    font.weight: 600
                    color: "#FB4C13"
                }
            }

            Button {
                id: botonCobrar
                objectName: "botonCobrar"
                Layout.preferredHeight: 50
                Layout.minimumWidth: 160
                enabled: !estado.vacio && !estado.ocupado
                text: estado.ocupado ? "Cobrando…" : "Cobrar"
                font: AppTheme.labelLarge
                Material.background: AppTheme.accent
                Material.foreground: AppTheme.onPrimary
                Accessible.name: text
                onClicked: estado.cobrar()
                contentItem: Row {
                    spacing: 8
                    BusyIndicator {
                        objectName: "progresoCobrar"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: estado.ocupado
                        running: visible
                        width: 20
                        height: 20
                        Material.accent: AppTheme.onPrimary
                    }
                    Icono {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !estado.ocupado
                        nombre: "point_of_sale"
                        tamano: 20
                        color: botonCobrar.enabled ? AppTheme.onPrimary : AppTheme.text
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: botonCobrar.text
                        font: botonCobrar.font
                        color: botonCobrar.enabled ? AppTheme.onPrimary : AppTheme.text
                    }
                }
            }
        }
    }
}
