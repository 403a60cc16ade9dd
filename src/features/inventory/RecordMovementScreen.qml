pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Registrar movimiento": one entry, count correction or waste of one ingredient in the branch. An
// entry may be booked as a purchase (a paid expense or a payable, filed by the server). The page
// closes once the movement is recorded, after the price notice when the purchase moved the cost.
PaginaBase {
    id: pantalla
    objectName: "recordMovementScreen"

    property InventoryProvider inventario: InventoryProvider
    property ExpensesProvider gastos: ExpensesProvider
    property SuppliersProvider proveedores: SuppliersProvider
    property AuthProvider sesion: AuthProvider
    property string branchId: BranchProvider.selectedBranchId

    readonly property alias estado: estado
    readonly property var formasDePago: [
        {id: "CASH", nombre: "Efectivo"}, {id: "CARD", nombre: "Tarjeta"},
        {id: "TRANSFER", nombre: "Transferencia"}, {id: "OTHER", nombre: "Otra"}]

    title: "Registrar movimiento"

    RecordMovementState {
        id: estado
        inventory: pantalla.inventario
        expenses: pantalla.gastos
        suppliers: pantalla.proveedores
        auth: pantalla.sesion
        branchId: pantalla.branchId
        onMontoCambio: {
            if (campoMonto.text !== estado.monto)
                campoMonto.text = estado.monto
        }
        onRegistrado: aviso => {
            if (aviso.titulo.length === 0)
                pantalla.cerrar()
            else
                dialogoDeAviso.mostrar(aviso)
        }
    }

    // The choices, read after the first frame; the form shows whatever they are meanwhile.
    carga: estado.carga
    cara: "ninguna"

    function indiceDe(lista, id, clave) {
        for (let i = 0; i < lista.length; ++i)
            if (lista[i][clave || "id"] === id)
                return i
        return -1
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
                objectName: "selectorDeCategoria"
                Layout.fillWidth: true
                model: estado.categorias
                textRole: "nombre"
                valueRole: "id"
                currentIndex: pantalla.indiceDe(estado.categorias, estado.categoria)
                displayText: currentIndex < 0 ? "Categoría" : currentText
                Accessible.name: "Categoría"
                onActivated: indice => estado.categoria = estado.categorias[indice].id
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Desplegable {
                    objectName: "selectorDeInsumo"
                    Layout.fillWidth: true
                    enabled: estado.categoria.length > 0
                    model: estado.insumos
                    textRole: "nombre"
                    valueRole: "id"
                    currentIndex: pantalla.indiceDe(estado.insumos, estado.ingredientId)
                    displayText: currentIndex < 0 ? "Insumo" : currentText
                    Accessible.name: "Insumo"
                    onActivated: indice => estado.ingredientId = estado.insumos[indice].id
                }
                Label {
                    objectName: "notaDeInsumo"
                    visible: estado.categoria.length === 0
                    text: "Elige primero una categoría"
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                }
            }
            Desplegable {
                objectName: "selectorDeTipo"
                Layout.fillWidth: true
                model: estado.tipos
                textRole: "nombre"
                valueRole: "codigo"
                currentIndex: pantalla.indiceDe(estado.tipos, estado.tipo, "codigo")
                displayText: currentIndex < 0 ? "Tipo de movimiento" : currentText
                Accessible.name: "Tipo de movimiento"
                onActivated: indice => estado.tipo = estado.tipos[indice].codigo
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                RowLayout {
                    Layout.fillWidth: true
                    CampoDeTexto {
                        id: campoCantidad
                        objectName: "campoCantidad"
                        Layout.fillWidth: true
                        placeholderText: "Cantidad"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        onTextChanged: estado.cantidad = text
                    }
                    Label {
                        visible: estado.unidad.length > 0
                        text: estado.unidad
                        font: AppTheme.bodyLarge
                        color: AppTheme.text
                        opacity: 0.7
                    }
                }
                Label {
                    objectName: "notaDeCantidad"
                    text: estado.notaDeCantidad
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                }
            }
            CampoDeTexto {
                objectName: "campoMotivo"
                Layout.fillWidth: true
                placeholderText: "Motivo (opcional)"
                onTextChanged: estado.motivo = text
            }
            ItemDelegate {
                objectName: "filaVencimiento"
                visible: estado.verVencimiento
                Layout.fillWidth: true
                Accessible.name: estado.tituloDeVencimiento
                onClicked: pantalla.elegirVencimiento()
                contentItem: RowLayout {
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "tituloDeVencimiento"
                            text: estado.tituloDeVencimiento
                            font: AppTheme.bodyLarge
                            color: AppTheme.text
                        }
                        Label {
                            Layout.fillWidth: true
                            text: estado.subtituloDeVencimiento
                            wrapMode: Text.Wrap
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.7
                        }
                    }
                    BotonDeTexto {
                        objectName: "botonPonerVencimiento"
                        visible: !estado.conVencimiento
                        text: "Ponerle fecha"
                        onClicked: pantalla.elegirVencimiento()
                    }
                    BotonDeIcono {
                        objectName: "botonQuitarVencimiento"
                        visible: estado.conVencimiento
                        icono: "close"
                        ayuda: "Quitar la fecha"
                        onClicked: estado.quitarVencimiento()
                    }
                }
            }
            MenuSeparator {
                visible: estado.verCompra
                Layout.fillWidth: true
            }
            CasillaConApoyo {
                objectName: "casillaCompra"
                visible: estado.verCompra
                text: "Esta entrada fue una compra"
                apoyo: "Registra también el gasto, para que la plata cuente en la utilidad"
                checked: estado.esCompra
                onClicked: estado.esCompra = !estado.esCompra
            }

            // The purchase fields.
            ColumnLayout {
                objectName: "camposDeCompra"
                visible: estado.verCompra && estado.esCompra
                Layout.fillWidth: true
                spacing: 12

                Label {
                    text: "Categoría del gasto"
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                }
                CampoDeTexto {
                    objectName: "campoCategoriaDelGasto"
                    Layout.fillWidth: true
                    readOnly: true
                    placeholderText: "Categoría del gasto"
                    // Labelled above already.
                    conEtiqueta: false
                    text: estado.nombreDeLaCategoriaDeInsumos
                    icono: "lock"
                }
                Desplegable {
                    id: selectorDeProveedor
                    objectName: "selectorDeProveedor"
                    Layout.fillWidth: true
                    model: estado.proveedores
                    textRole: "nombre"
                    valueRole: "id"
                    currentIndex: Math.max(0, pantalla.indiceDe(estado.proveedores, estado.supplierId))
                    Accessible.name: "Proveedor (opcional)"
                    onActivated: indice => estado.supplierId = estado.proveedores[indice].id
                    contentItem: Label {
                        leftPadding: 12
                        rightPadding: selectorDeProveedor.indicator.width + 8
                        verticalAlignment: Text.AlignVCenter
                        text: selectorDeProveedor.displayText
                        elide: Text.ElideRight
                        font: AppTheme.bodyLarge
                        color: AppTheme.text
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    CampoDeTexto {
                        id: campoMonto
                        objectName: "campoMonto"
                        Layout.fillWidth: true
                        placeholderText: "Cuánto pagaste en total"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        // The state follows every change; only a person's edits count as typed by hand.
                        onTextChanged: estado.monto = text
                        onTextEdited: estado.escribirMonto(text)
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Se propone con el costo cargado; escribe el de la factura"
                        wrapMode: Text.Wrap
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                        opacity: 0.7
                    }
                }
                Rectangle {
                    objectName: "lineaDePrecioPorUnidad"
                    visible: estado.precioPorUnidad.length > 0
                    Layout.fillWidth: true
                    implicitHeight: lineaDePrecio.implicitHeight + 16
                    radius: 8
                    color: Qt.alpha(AppTheme.accent, 0.08)
                    RowLayout {
                        id: lineaDePrecio
                        anchors.fill: parent
                        anchors.margins: 8
                        spacing: 0
                        Label {
                            text: "Te sale a "
                            font: AppTheme.bodyMedium
                            color: AppTheme.text
                        }
                        Label {
                            objectName: "precioPorUnidad"
                            text: estado.precioPorUnidad
                            font.pixelSize: AppTheme.titleMedium.pixelSize
                            font.family: AppTheme.titleMedium.family
                            font.bold: true
                            color: AppTheme.accent
                        }
                        Label {
                            Layout.fillWidth: true
                            text: " por " + estado.unidad
                            elide: Text.ElideRight
                            font: AppTheme.bodyMedium
                            color: AppTheme.text
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    CampoDeTexto {
                        objectName: "campoRecibo"
                        Layout.fillWidth: true
                        placeholderText: "N° recibo"
                        onTextChanged: estado.recibo = text
                    }
                    CampoDeTexto {
                        objectName: "campoFactura"
                        Layout.fillWidth: true
                        placeholderText: "N° factura"
                        onTextChanged: estado.factura = text
                    }
                }
                BotonSegmentado {
                    objectName: "eleccionDePago"
                    Layout.fillWidth: true
                    opciones: ["Ya se pagó", "Queda debiendo"]
                    iconos: ["check", "schedule"]
                    conMarca: false
                    seleccion: estado.aCredito ? 1 : 0
                    Accessible.name: "¿Ya se pagó?"
                    onElegido: indice => estado.aCredito = indice === 1
                }
                ItemDelegate {
                    objectName: "filaPlazo"
                    visible: estado.aCredito
                    Layout.fillWidth: true
                    Accessible.name: estado.tituloDePlazo
                    onClicked: pantalla.elegirPlazo()
                    contentItem: RowLayout {
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "tituloDePlazo"
                                text: estado.tituloDePlazo
                                font: AppTheme.bodyLarge
                                color: AppTheme.text
                            }
                            Label {
                                Layout.fillWidth: true
                                text: "Queda en Cuentas por pagar hasta que se pague, aunque sea por partes"
                                wrapMode: Text.Wrap
                                font: AppTheme.bodySmall
                                color: AppTheme.text
                                opacity: 0.7
                            }
                        }
                        BotonDeTexto {
                            visible: !estado.conPlazo
                            text: "Ponerle fecha"
                            onClicked: pantalla.elegirPlazo()
                        }
                        BotonDeIcono {
                            objectName: "botonQuitarPlazo"
                            visible: estado.conPlazo
                            icono: "close"
                            ayuda: "Quitar la fecha"
                            onClicked: estado.quitarPlazoDePago()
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
                    Accessible.name: "Forma de pago"
                    onActivated: indice => estado.paymentMethod = pantalla.formasDePago[indice].id
                }
                CasillaConApoyo {
                    objectName: "casillaCaja"
                    visible: !estado.aCredito
                    text: "El dinero salió de la caja"
                    apoyo: "Márcalo si pagaste del cajón: si no, ese dinero aparece como faltante en el arqueo"
                    checked: estado.paidFromCash
                    onClicked: estado.paidFromCash = !estado.paidFromCash
                }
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
            AvisoDeResultadoIncierto {
                Layout.fillWidth: true
                resultado: estado.incierto
            }
            BotonAcento {
                objectName: "botonRegistrar"
                Layout.fillWidth: true
                texto: "Registrar"
                ocupado: estado.ocupado || estado.incierto.comprobando
                enabled: !estado.ocupado && !estado.incierto.bloqueaEnvio
                onClicked: estado.guardar()
            }
        }
    }

    function elegirVencimiento() {
        selectorDeVencimiento.primerDia = estado.primerDiaDeVencimiento()
        selectorDeVencimiento.ultimoDia = estado.ultimoDiaDeVencimiento()
        selectorDeVencimiento.fecha = estado.vencimientoInicial()
        selectorDeVencimiento.open()
    }
    function elegirPlazo() {
        selectorDePlazo.primerDia = estado.primerDiaDePlazo()
        selectorDePlazo.ultimoDia = estado.ultimoDiaDePlazo()
        selectorDePlazo.fecha = estado.plazoInicial()
        selectorDePlazo.open()
    }

    SelectorDeFecha {
        id: selectorDeVencimiento
        objectName: "selectorDeVencimiento"
        titulo: "Cuándo se vence esta tanda"
        onFechaElegida: fecha => estado.elegirVencimiento(fecha)
    }
    SelectorDeFecha {
        id: selectorDePlazo
        objectName: "selectorDePlazo"
        titulo: "Hasta cuándo hay plazo para pagarla"
        onFechaElegida: fecha => estado.elegirPlazoDePago(fecha)
    }

    // The price notice: the page closes when it does.
    Dialog {
        id: dialogoDeAviso
        objectName: "dialogoDeAviso"
        property avisoDeMovimiento aviso
        readonly property color tono: aviso.subio ? Estados.alerta : Estados.ok

        function mostrar(datos) {
            aviso = datos
            open()
        }

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 440, 440)
        modal: true
        closePolicy: Popup.CloseOnEscape
        Material.background: AppTheme.surface
        onClosed: pantalla.cerrar()

        header: RowLayout {
            spacing: 12
            Item { implicitWidth: 12 }
            Icono {
                Layout.topMargin: 24
                nombre: dialogoDeAviso.aviso.subio ? "trending_up" : "trending_down"
                color: dialogoDeAviso.tono
            }
            Label {
                objectName: "tituloDelAviso"
                Layout.fillWidth: true
                Layout.topMargin: 24
                text: dialogoDeAviso.aviso.titulo
                font: AppTheme.dialogTitle
                color: AppTheme.text
            }
        }
        contentItem: ColumnLayout {
            spacing: 8
            Label {
                objectName: "lineaDelAviso"
                Layout.fillWidth: true
                text: dialogoDeAviso.aviso.linea
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.text
            }
            Label {
                objectName: "encabezadoDePlatos"
                visible: text.length > 0
                Layout.topMargin: 8
                text: dialogoDeAviso.aviso.encabezado
                font: AppTheme.titleSmall
                color: AppTheme.text
            }
            Repeater {
                model: dialogoDeAviso.aviso.platos
                delegate: FilaDePlato {}
            }
        }
        footer: Item {
            implicitHeight: botonEntendido.implicitHeight + 16
            BotonAcento {
                id: botonEntendido
                objectName: "botonEntendido"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                texto: "Entendido"
                onClicked: dialogoDeAviso.close()
            }
        }
    }

    // One dish of the price notice and how its cost moves.
    component FilaDePlato: RowLayout {
        id: filaDePlato
        required property platoDelAviso modelData
        required property int index
        objectName: "plato_" + index
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            text: filaDePlato.modelData.name
            elide: Text.ElideRight
            font: AppTheme.bodyMedium
            color: AppTheme.text
        }
        Label {
            objectName: "cambio"
            text: filaDePlato.modelData.cambio
            font.pixelSize: AppTheme.bodyMedium.pixelSize
            font.family: AppTheme.bodyMedium.family
            font.bold: true
            color: dialogoDeAviso.tono
        }
    }

    // A check row with a line of help under its label; the tick shows the state's choice.
    component CasillaConApoyo: FilaDeEleccion {
        id: casilla
        property string apoyo
        Layout.fillWidth: true
        Accessible.description: apoyo
        Material.accent: AppTheme.accent
        contentItem: Column {
            leftPadding: casilla.indicator.width + casilla.spacing
            spacing: 2
            Label {
                width: parent.width - parent.leftPadding
                text: casilla.text
                wrapMode: Text.Wrap
                font: AppTheme.bodyLarge
                color: AppTheme.text
                // The row's name already says it.
                Accessible.ignored: true
            }
            Label {
                width: parent.width - parent.leftPadding
                text: casilla.apoyo
                wrapMode: Text.Wrap
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.7
                Accessible.ignored: true
            }
        }
    }
}
