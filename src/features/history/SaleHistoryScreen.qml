import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Historial de ventas": the closed sales of the selected branch for a range of days or one sale
// number, fetched page by page as the list nears its end; a tap reopens the sale's receipt. It starts
// from today every time it is shown, over the list the shared holder kept from before.
PaginaBase {
    id: pantalla
    objectName: "saleHistoryScreen"
    title: "Historial de ventas"

    property SaleHistoryProvider historial: SaleHistoryProvider
    property BranchProvider branches: BranchProvider
    property url pantallaDelRecibo: Qt.resolvedUrl("../orders/ReceiptViewScreen.qml")
    readonly property alias estado: estado

    acciones: [
        BotonActualizar {
            onClicked: estado.buscar()
        }
    ]

    SaleHistoryState {
        id: estado
        objectName: "estado"
        historial: pantalla.historial
        branches: pantalla.branches
    }
    onAbierta: estado.buscar()

    // Near the end, or a list shorter than the window: the next page, so no sale is out of reach.
    function quizasMas() {
        if (!lista.visible || pantalla.historial.cargando || !pantalla.historial.hayMas)
            return
        if (lista.contentY + lista.height >= lista.contentHeight - 240)
            estado.mas()
    }
    // Once the list has taken its new size.
    Timer {
        id: revisar
        interval: 0
        onTriggered: pantalla.quizasMas()
    }
    Connections {
        target: pantalla.historial
        function onChanged() { revisar.restart() }
    }

    function elegirRango() {
        selectorDeRango.primerDia = estado.primerDiaElegible()
        selectorDeRango.ultimoDia = estado.ultimoDiaElegible()
        selectorDeRango.desde = estado.desde
        selectorDeRango.hasta = estado.hasta
        selectorDeRango.open()
    }

    SelectorDeRango {
        id: selectorDeRango
        objectName: "selectorDeRango"
        onRangoElegido: (desde, hasta) => {
            campoDeNumero.text = ""
            estado.elegirRangoDesdeQml(desde, hasta)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        CampoDeTexto {
            id: campoDeNumero
            objectName: "campoDeNumero"
            Layout.fillWidth: true
            icono: "receipt"
            placeholderText: "Buscar por número de venta"
            Accessible.name: "Buscar por número de venta"
            inputMethodHints: Qt.ImhDigitsOnly
            validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
            rightPadding: quitar.visible ? quitar.width + 8 : padding
            onAccepted: estado.buscarPorNumero(text)
            ToolTip.visible: activeFocus && text.length === 0
            ToolTip.text: "El número que sale impreso en el recibo"
            BotonDeIcono {
                id: quitar
                objectName: "botonQuitarBusqueda"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: parent.alturaDeEtiqueta / 2
                visible: estado.buscandoPorNumero
                icono: "close"
                ayuda: "Quitar la búsqueda"
                onClicked: {
                    campoDeNumero.text = ""
                    estado.buscarPorNumero("")
                }
            }
        }
        Label {
            Layout.fillWidth: true
            text: "El número que sale impreso en el recibo"
            font: AppTheme.bodySmall
            color: AppTheme.text
            opacity: 0.7
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            BotonContorneado {
                objectName: "botonRango"
                Layout.fillWidth: true
                icono: "date_range"
                text: estado.textoDelRango
                enabled: !estado.buscandoPorNumero
                onClicked: pantalla.elegirRango()
            }
            BotonContorneado {
                objectName: "botonHoy"
                text: "Hoy"
                enabled: !estado.buscandoPorNumero
                onClicked: {
                    campoDeNumero.text = ""
                    estado.hoy()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The first page of a search takes the list's place while it loads; the next pages load
            // under the list.
            VistaDeCarga {
                id: vistaDeCarga
                anchors.fill: parent
                ocupada: pantalla.historial.cargando && pantalla.historial.ventas.count === 0
            }
            Label {
                objectName: "errorDelHistorial"
                anchors.centerIn: parent
                width: Math.min(parent.width - 24, 420)
                visible: vistaDeCarga.contenido && pantalla.historial.hayError
                text: pantalla.historial.error
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: AppTheme.bodyLarge
                color: AppTheme.error
            }
            Label {
                objectName: "historialVacio"
                anchors.centerIn: parent
                width: Math.min(parent.width - 24, 420)
                visible: !pantalla.historial.cargando && !pantalla.historial.hayError
                         && pantalla.historial.ventas.count === 0
                text: estado.textoVacio
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: AppTheme.bodyLarge
                color: AppTheme.text
            }

            ListView {
                id: lista
                objectName: "listaDeVentas"
                anchors.fill: parent
                visible: !pantalla.historial.hayError && pantalla.historial.ventas.count > 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                model: pantalla.historial.ventas
                onContentYChanged: pantalla.quizasMas()
                onContentHeightChanged: revisar.restart()
                onHeightChanged: revisar.restart()

                // qmllint disable unqualified
                delegate: ItemDelegate {
                    id: fila
                    required property var modelData
                    required property int index
                    objectName: "venta" + index
                    width: ListView.view.width
                    Accessible.name: "Venta #" + fila.modelData.orderNumber
                    onClicked: pantalla.abrir(pantalla.pantallaDelRecibo, {orderId: fila.modelData.id})

                    contentItem: RowLayout {
                        spacing: 12
                        Rectangle {
                            implicitWidth: 48
                            implicitHeight: 48
                            radius: 24
                            color: AppTheme.chipBackground
                            Label {
                                anchors.centerIn: parent
                                text: "#" + fila.modelData.orderNumber
                                font.family: AppTheme.labelMedium.family
                                font.pixelSize: AppTheme.labelMedium.pixelSize
                                font.weight: Font.Bold
                                color: AppTheme.text
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "primeraLinea"
                                Layout.fillWidth: true
                                text: fila.modelData.primeraLinea
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: AppTheme.bodyLarge
                                color: AppTheme.text
                            }
                            Label {
                                objectName: "segundaLinea"
                                Layout.fillWidth: true
                                text: fila.modelData.segundaLinea
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font: AppTheme.bodySmall
                                color: AppTheme.text
                                opacity: 0.75
                            }
                        }
                        Label {
                            objectName: "totalDeLaVenta"
                            text: fila.modelData.totalEscrito
                            font.family: AppTheme.bodyLarge.family
                            font.pixelSize: AppTheme.bodyLarge.pixelSize
                            font.weight: Font.DemiBold
                            color: AppTheme.text
                        }
                    }
                }

                footer: Item {
                    width: lista.width
                    height: 48
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: pantalla.historial.cargando
                        running: visible
                        height: 32
                        Material.accent: AppTheme.accent
                    }
                    Label {
                        objectName: "cierreDeLaLista"
                        anchors.centerIn: parent
                        visible: !pantalla.historial.cargando
                        text: estado.textoDelCierre
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                        opacity: 0.6
                    }
                }
            }
        }
    }
}
