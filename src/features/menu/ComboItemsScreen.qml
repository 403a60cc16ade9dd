pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// What a combo includes and what it costs: the dishes with their quantities, the price bought one by
// one, the combo's price with a suggestion 10 % below, and the saving. "Guardar combo" saves and
// closes; a refusal stays on the page in the error colour.
PaginaBase {
    id: pantalla
    objectName: "comboItemsScreen"

    required property var product

    title: product.name

    acciones: [
        BotonDeIcono {
            objectName: "botonAgregarPlatos"
            icono: "add"
            ayuda: "Agregar platos"
            color: AppTheme.appBarForeground
            enabled: !estado.ocupado
            onClicked: {
                if (estado.puedeAgregar())
                    dialogo.abrirDeNuevo()
            }
        }
    ]

    ComboItemsState {
        id: estado
        objectName: "estado"
        menu: MenuProvider
        product: pantalla.product
        onGuardado: pantalla.cerrar()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: 16
            y: 16
            width: Math.min(parent.width - 32, 720)
            spacing: 12

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: filaAviso.implicitHeight + 24
                radius: AppTheme.radioTarjeta
                color: AppTheme.surface
                border.width: 1
                border.color: AppTheme.divider
                RowLayout {
                    id: filaAviso
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 12
                    Icono {
                        nombre: "inventory_2"
                        color: AppTheme.estados.aviso
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Al vender el combo se descuenta el inventario de la receta de cada plato incluido. El combo no lleva receta propia."
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                        wrapMode: Text.Wrap
                    }
                }
            }

            Label {
                objectName: "sinPlatos"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 24
                visible: !estado.hayItems
                text: "Todavía no incluye ningún plato"
                font: AppTheme.bodyLarge
                color: AppTheme.text
                opacity: 0.7
            }

            Repeater {
                model: estado.items
                delegate: RowLayout {
                    id: componente
                    required property var modelData
                    required property int index
                    objectName: "componente" + index
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        objectName: "nombre"
                        Layout.fillWidth: true
                        text: componente.modelData.name
                        font: AppTheme.bodyLarge
                        color: AppTheme.text
                        elide: Text.ElideRight
                    }
                    BotonDeIcono {
                        objectName: "botonMenos"
                        icono: "remove"
                        ayuda: "Menos"
                        enabled: !estado.ocupado
                        onClicked: estado.cambiarCantidad(componente.index, -1)
                    }
                    Label {
                        objectName: "cantidad"
                        text: componente.modelData.quantity
                        font: AppTheme.titleMedium
                        color: AppTheme.text
                        horizontalAlignment: Text.AlignHCenter
                        Layout.minimumWidth: 28
                    }
                    BotonDeIcono {
                        objectName: "botonMas"
                        icono: "add"
                        ayuda: "Más"
                        enabled: !estado.ocupado
                        onClicked: estado.cambiarCantidad(componente.index, 1)
                    }
                    BotonDeIcono {
                        objectName: "botonQuitar"
                        icono: "delete"
                        ayuda: "Quitar"
                        enabled: !estado.ocupado
                        onClicked: estado.quitar(componente.index)
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: estado.hayItems
                spacing: 8
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: AppTheme.divider
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        text: "Por separado costarían"
                        font: AppTheme.bodyLarge
                        color: AppTheme.text
                    }
                    Label {
                        objectName: "porSeparado"
                        text: estado.textoPorSeparado
                        font: AppTheme.titleMedium
                        color: AppTheme.text
                    }
                }
                CampoDeTexto {
                    id: campoPrecio
                    objectName: "campoPrecioDelCombo"
                    Layout.fillWidth: true
                    placeholderText: "Precio del combo"
                    text: estado.precio
                    enabled: !estado.ocupado
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: estado.precio = text
                }
                Label {
                    Layout.fillWidth: true
                    text: "Es lo que paga el cliente por llevarlo todo junto"
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                    wrapMode: Text.Wrap
                }
                BotonDeTexto {
                    objectName: "botonUsarSugerencia"
                    visible: estado.conSugerencia
                    enabled: !estado.ocupado
                    text: estado.textoDeSugerencia
                    onClicked: estado.usarSugerencia()
                }
                Label {
                    objectName: "ahorro"
                    Layout.fillWidth: true
                    text: estado.textoDeAhorro
                    font: AppTheme.bodySmall
                    color: estado.sinAhorro ? AppTheme.estados.aviso : AppTheme.estados.ok
                    wrapMode: Text.Wrap
                }
            }

            Label {
                objectName: "errorDelCombo"
                Layout.fillWidth: true
                visible: estado.error.length > 0
                text: estado.error
                font: AppTheme.bodyMedium
                color: AppTheme.error
                wrapMode: Text.Wrap
            }

            BotonAcento {
                objectName: "botonGuardarCombo"
                Layout.fillWidth: true
                Layout.topMargin: 8
                texto: estado.ocupado ? "Guardando..." : "Guardar combo"
                enabled: !estado.ocupado
                onClicked: estado.guardar()
            }
        }
    }

    Dialog {
        id: dialogo
        objectName: "dialogoDePlatos"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 460, 460)
        height: Math.min(parent ? parent.height - 48 : 440, 440)
        modal: true
        focus: true
        title: "¿Qué platos van en el combo?"
        Material.background: AppTheme.surface

        property var secciones: []
        property var elegidos: []

        function abrirDeNuevo() {
            secciones = estado.porCategoria()
            elegidos = []
            open()
        }
        function alternar(id, marcado) {
            const lista = elegidos.filter(e => e !== id)
            if (marcado)
                lista.push(id)
            elegidos = lista
        }

        header: Label {
            text: dialogo.title
            font: AppTheme.dialogTitle
            color: AppTheme.text
            padding: 24
            bottomPadding: 0
            wrapMode: Text.Wrap
        }
        ListView {
            anchors.fill: parent
            clip: true
            model: dialogo.secciones
            ScrollBar.vertical: ScrollBar {}
            delegate: ColumnLayout {
                id: seccion
                required property var modelData
                required property int index
                property bool abierta: dialogo.secciones.length === 1
                readonly property int elegidosAqui: seccion.modelData.platos.filter(p => dialogo.elegidos.indexOf(p.id) >= 0).length
                objectName: "seccion" + index
                width: ListView.view.width
                spacing: 0
                ItemDelegate {
                    objectName: "cabecera"
                    Layout.fillWidth: true
                    Accessible.name: seccion.modelData.nombre
                    onClicked: seccion.abierta = !seccion.abierta
                    contentItem: RowLayout {
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                text: seccion.modelData.nombre
                                font: AppTheme.titleSmall
                                color: AppTheme.text
                            }
                            Label {
                                objectName: "resumen"
                                text: seccion.modelData.platos.length + " platos"
                                      + (seccion.elegidosAqui > 0 ? " · " + seccion.elegidosAqui + " elegido(s)" : "")
                                font: AppTheme.bodySmall
                                color: AppTheme.text
                                opacity: 0.7
                            }
                        }
                        Icono {
                            nombre: seccion.abierta ? "expand_less" : "expand_more"
                            color: AppTheme.icon
                        }
                    }
                }
                Repeater {
                    model: seccion.abierta ? seccion.modelData.platos : []
                    delegate: CheckDelegate {
                        id: plato
                        required property var modelData
                        objectName: "plato:" + plato.modelData.id
                        Layout.fillWidth: true
                        Accessible.name: plato.modelData.name
                        checked: dialogo.elegidos.indexOf(plato.modelData.id) >= 0
                        onToggled: dialogo.alternar(plato.modelData.id, plato.checked)
                        contentItem: ColumnLayout {
                            spacing: 0
                            Label {
                                text: plato.modelData.name
                                font: AppTheme.bodyLarge
                                color: AppTheme.text
                            }
                            Label {
                                text: plato.modelData.precio
                                font: AppTheme.bodySmall
                                color: AppTheme.text
                                opacity: 0.7
                            }
                        }
                    }
                }
            }
        }
        footer: PieDeDialogo {
            objectName: "pieDePlatos"
            textoAceptar: dialogo.elegidos.length > 0 ? "Agregar " + dialogo.elegidos.length : "Agregar"
            aceptarHabilitado: dialogo.elegidos.length > 0
            onAceptar: {
                const ids = dialogo.elegidos
                dialogo.close()
                estado.agregar(ids)
            }
            onCancelar: dialogo.close()
        }
    }
}
