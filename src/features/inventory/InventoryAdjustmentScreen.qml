pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Ajuste de inventario": a physical count of the selected branch. Whatever is typed beside an
// ingredient is what is on the shelf; the mark shows at once how far it is from the recorded stock,
// and "Guardar ajuste" sets, after a confirmation, the stock of every ingredient whose count differs.
// Blank rows stay as they are. The counts survive searches and reloads until they are stored.
PaginaBase {
    id: pantalla
    objectName: "inventoryAdjustmentScreen"

    property InventoryProvider inventoryProvider: InventoryProvider
    property string branchId: BranchProvider.selectedBranchId

    readonly property alias estado: estado

    title: "Ajuste de inventario"
    conVolver: !enElPanel

    InventoryAdjustmentState {
        id: estado
        inventory: pantalla.inventoryProvider
        branchId: pantalla.branchId
        onVaciado: campoMotivo.text = ""
    }
    // The load's face sits with the list, under the search.
    carga: estado.carga
    cubre: "sinFilas"
    avisosDe: estado

    function confirmar() {
        if (estado.prepararAjuste() === 0)
            return
        confirmacion.lineas = estado.lineasDeConfirmacion
        confirmacion.open()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 4
            text: "Anota lo que contaste. Los insumos que dejes en blanco quedan como están."
            wrapMode: Text.Wrap
            font: AppTheme.bodySmall
            color: AppTheme.text
        }

        CampoDeTexto {
            id: campoMotivo
            objectName: "campoMotivo"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            placeholderText: "Motivo (opcional)"
            Accessible.description: pista.text
            onTextChanged: estado.motivo = text
        }
        // What a reason looks like, while the field waits for one.
        Label {
            id: pista
            objectName: "pistaDelMotivo"
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 16
            visible: campoMotivo.activeFocus && campoMotivo.text.length === 0
            text: "Conteo de fin de mes, corrección tras rotura…"
            font: AppTheme.bodySmall
            color: AppTheme.text
            opacity: 0.7
        }

        CampoDeTexto {
            id: campoBuscar
            objectName: "campoBuscar"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 4
            icono: "search"
            placeholderText: "Buscar insumo"
            onTextChanged: estado.busqueda = text
        }

        // Busy and failed until the stock came once (the rows another screen left are no count of
        // it), then only while no row is on show: a reload, or a failed one, keeps the counts in sight.
        ListaConCarga {
            id: vistaDelConteo
            objectName: "vistaDelConteo"
            Layout.fillWidth: true
            Layout.fillHeight: true
            vacia: lista.count === 0 || !estado.carga.cargado
            textoVacio: "Sin insumos para contar"

            ListView {
                id: lista
                objectName: "listaDelConteo"
                anchors.fill: parent
                visible: !vistaDelConteo.ocupada
                clip: true
                model: estado.filas
                // Fields keep what is typed in the state, so a row scrolled away and back shows it.
                reuseItems: false
                ScrollBar.vertical: ScrollBar {}

                // Each group's title heads its rows.
                section.property: "grupo"
                section.delegate: Label {
                    required property string section
                    objectName: "grupo_" + section
                    width: lista.width
                    text: section
                    font: AppTheme.titleSmall
                    color: AppTheme.text
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 16
                    bottomPadding: 4
                }

                delegate: Item {
                    id: celda
                    required property filaDelConteo modelData
                    width: ListView.view.width
                    height: renglon.implicitHeight

                    Item {
                        id: renglon
                        readonly property string ingredientId: celda.modelData.ingredientId
                        readonly property marcaDelConteo marca: estado.marcaDe(renglon.ingredientId,
                                                                               estado.revision, estado.filas.count)
                        objectName: "fila_" + ingredientId
                        width: parent.width
                        implicitHeight: linea.implicitHeight + 12

                        RowLayout {
                            id: linea
                            anchors.fill: parent
                            anchors.leftMargin: 16
                            anchors.rightMargin: 16
                            anchors.topMargin: 6
                            anchors.bottomMargin: 6
                            spacing: 0

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    Layout.fillWidth: true
                                    text: celda.modelData.name
                                    elide: Text.ElideRight
                                    font: AppTheme.bodyLarge
                                    color: AppTheme.text
                                }
                                Label {
                                    objectName: "registrado"
                                    Layout.fillWidth: true
                                    text: celda.modelData.registrado
                                    elide: Text.ElideRight
                                    font: AppTheme.bodySmall
                                    color: AppTheme.text
                                    opacity: 0.75
                                }
                            }
                            Item {
                                implicitWidth: 12
                            }
                            TextField {
                                id: campo
                                objectName: "contado"
                                Layout.preferredWidth: 108
                                placeholderText: "Contado"
                                Accessible.name: placeholderText
                                Accessible.description: celda.modelData.name
                                font: AppTheme.bodyMedium
                                horizontalAlignment: TextInput.AlignRight
                                rightPadding: unidad.implicitWidth + 12
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                Component.onCompleted: text = estado.textoDe(renglon.ingredientId)
                                onTextChanged: estado.fijarContado(renglon.ingredientId, text)
                                Connections {
                                    target: estado
                                    function onVaciado() { campo.text = "" }
                                }
                                Label {
                                    id: unidad
                                    anchors.right: parent.right
                                    anchors.rightMargin: 6
                                    // On the line of the typed number.
                                    anchors.baseline: parent.baseline
                                    text: celda.modelData.unit
                                    font: AppTheme.bodySmall
                                    color: AppTheme.text
                                    opacity: 0.7
                                }
                            }
                            Label {
                                objectName: "marca"
                                Layout.preferredWidth: 78
                                horizontalAlignment: Text.AlignRight
                                text: renglon.marca.texto
                                font.pixelSize: AppTheme.bodySmall.pixelSize
                                font.family: AppTheme.bodySmall.family
                                font.weight: 600
                                color: renglon.marca.negativa ? Estados.alerta : Estados.ok
                            }
                        }
                    }
                }
            }
        }

        // The summary and the save, kept clear of the window's lower edge.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: barra.implicitHeight + 32
            color: AppTheme.surface

            RowLayout {
                id: barra
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12

                Label {
                    objectName: "resumen"
                    Layout.fillWidth: true
                    text: estado.resumen
                    wrapMode: Text.Wrap
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                }
                Button {
                    id: botonGuardar
                    objectName: "botonGuardar"
                    enabled: estado.puedeGuardar
                    Material.background: AppTheme.accent
                    Material.foreground: AppTheme.onPrimary
                    Accessible.name: "Guardar ajuste"
                    onClicked: pantalla.confirmar()
                    contentItem: Row {
                        spacing: 8
                        Item {
                            width: 18
                            height: 18
                            anchors.verticalCenter: parent.verticalCenter
                            Icono {
                                objectName: "iconoGuardar"
                                anchors.centerIn: parent
                                visible: !estado.ocupado
                                nombre: "checklist"
                                tamano: 18
                                color: botonGuardar.enabled ? AppTheme.onPrimary : AppTheme.text
                            }
                            BusyIndicator {
                                objectName: "progresoGuardar"
                                anchors.centerIn: parent
                                width: 16
                                height: 16
                                padding: 0
                                visible: estado.ocupado
                                running: visible
                                Material.accent: AppTheme.onPrimary
                            }
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Guardar ajuste"
                            font: AppTheme.labelLarge
                            color: botonGuardar.enabled ? AppTheme.onPrimary : AppTheme.text
                            opacity: botonGuardar.enabled ? 1 : 0.5
                        }
                    }
                }
            }
        }
    }

    // Everything that is about to change, searched or not, with what it will be.
    Dialog {
        id: confirmacion
        objectName: "confirmacion"
        // The state's model of LineaDeAjuste values, set when the dialog opens.
        property var lineas: null
        property bool respondida: false

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 440, 440)
        height: Math.min(implicitHeight, parent ? parent.height - 96 : implicitHeight)
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Material.background: AppTheme.surface

        header: Label {
            text: "Confirmar el ajuste"
            font: AppTheme.dialogTitle
            color: AppTheme.text
            padding: 24
            bottomPadding: 0
        }

        // No ids under a dialog's deferred content item: the column is reached as the content's child.
        contentItem: Flickable {
            implicitHeight: contentHeight
            contentHeight: contentItem.childrenRect.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                width: parent.width
                spacing: 0
                Label {
                    width: parent.width
                    text: "El stock de estos insumos va a quedar así:"
                    wrapMode: Text.Wrap
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                }
                Item {
                    width: 1
                    height: 12
                }
                Repeater {
                    model: confirmacion.lineas
                    delegate: LineaDeConfirmacion {}
                }
            }
        }

        footer: Item {
            implicitHeight: botonesDeConfirmacion.implicitHeight + 16
            Row {
                id: botonesDeConfirmacion
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                BotonDeTexto {
                    objectName: "cancelar"
                    text: "Volver"
                    onClicked: confirmacion.reject()
                }
                BotonAcento {
                    objectName: "aceptar"
                    texto: "Ajustar"
                    onClicked: confirmacion.accept()
                }
            }
        }

        onAboutToShow: respondida = false
        onAccepted: {
            respondida = true
            if (pantalla && estado)
                estado.guardar()
        }
    }

    // One line of the confirmation: an ingredient and how its stock changes.
    component LineaDeConfirmacion: Item {
        id: lineaDeConfirmacion
        required property lineaDeAjuste modelData
        required property int index
        objectName: "linea_" + index
        width: parent ? parent.width : 0
        height: filaDeLinea.implicitHeight + 6
        RowLayout {
            id: filaDeLinea
            width: parent.width
            spacing: 8
            Label {
                Layout.fillWidth: true
                text: lineaDeConfirmacion.modelData.name
                elide: Text.ElideRight
                font: AppTheme.bodyMedium
                color: AppTheme.text
            }
            Label {
                objectName: "cambio"
                text: lineaDeConfirmacion.modelData.texto
                font.pixelSize: AppTheme.bodySmall.pixelSize
                font.family: AppTheme.bodySmall.family
                font.weight: 600
                color: lineaDeConfirmacion.modelData.sube ? Estados.ok : Estados.alerta
            }
        }
    }
}
