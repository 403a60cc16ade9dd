pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Stock": what each ingredient of the selected branch has, by category, with its minimum alert and
// the lots about to expire or already expired. The way in to recording a movement and to the count.
PaginaBase {
    id: pantalla
    objectName: "stockScreen"

    property InventoryProvider inventoryProvider: InventoryProvider
    property AuthProvider auth: AuthProvider
    property string branchId: BranchProvider.selectedBranchId
    // The pages the bar opens; the movement page is opened by its file name, so this screen builds
    // without it and says so when it is not there.
    property url paginaDeMovimiento: Qt.resolvedUrl("RecordMovementScreen.qml")
    property url paginaDeAjuste: Qt.resolvedUrl("InventoryAdjustmentScreen.qml")

    readonly property bool puedeAjustar: puede("inventory.adjust")
    readonly property bool puedeRegistrar: puede("inventory.manage") || puede("inventory.waste")
    readonly property bool puedeEditarAlerta: puede("inventory.manage")

    readonly property alias estado: estado
    // The sections as ColumnasOLista takes them (GrupoDeFilas objects, in display order).
    property var grupos: []

    title: "Stock"
    // The first page of its stack has nothing under it to go back to; opened over another page it has.
    conVolver: !enElPanel && StackView.index > 0

    acciones: [
        BotonDeIcono {
            objectName: "botonAjuste"
            visible: pantalla.puedeAjustar
            icono: "checklist"
            ayuda: "Ajuste de inventario"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrirYCargar(pantalla.paginaDeAjuste)
        },
        BotonDeIcono {
            objectName: "botonMovimiento"
            visible: pantalla.puedeRegistrar
            icono: "add_box"
            ayuda: "Registrar movimiento"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrirYCargar(pantalla.paginaDeMovimiento)
        }
    ]

    StockState {
        id: estado
        objectName: "estado"
        inventory: pantalla.inventoryProvider
        branchId: pantalla.branchId
        puedeEditarAlerta: pantalla.puedeEditarAlerta
    }
    // The load's face sits with the list, under the banner, the search and the switch; a failed reload
    // keeps the rows in sight.
    carga: estado.carga
    cubre: "falloSinFilas"
    avisosDe: estado

    // One GrupoDeFilas per group of the state; the list handed to ColumnasOLista is made again when
    // a group comes or goes (its rows change inside its own model).
    Instantiator {
        id: instanciador
        model: estado.grupos
        onObjectAdded: pantalla.juntarGrupos()
        onObjectRemoved: pantalla.juntarGrupos()
        delegate: GrupoDeFilas {
            required property string titulo
            required property string textoVacio
            required property var filas
            delegado: filaDeStock
        }
    }
    function juntarGrupos() {
        const lista = []
        for (let i = 0; i < instanciador.count; ++i)
            lista.push(instanciador.objectAt(i))
        pantalla.grupos = lista
    }

    // The page opened from the bar; the stock is loaded again when it closes.
    function abrirYCargar(pagina) {
        if (Navegacion.ocupado(pantalla))
            return null
        const abierta = pantalla.abrir(pagina, {}, () => {
            if (pantalla && estado)
                estado.cargar()
        })
        if (!abierta)
            SnackBar.mostrar(Secciones.textoNoDisponible, 4)
        return abierta
    }

    // Reads `permissions`, so a binding that calls it follows a change of the session.
    function puede(permiso) {
        return !!pantalla.auth && pantalla.auth.signedIn && pantalla.auth.permissions.length > 0
               && pantalla.auth.can(permiso)
    }

    function editarAlerta(fila) {
        if (!pantalla.puedeEditarAlerta)
            return
        dialogoDeAlerta.ingredientId = fila.ingredientId
        dialogoDeAlerta.title = "Alerta mínima — " + fila.name
        dialogoDeAlerta.unidad = fila.unit
        campoDeAlerta.text = estado.textoDeAlerta(fila.ingredientId)
        dialogoDeAlerta.open()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The lots about to expire; nothing at all when there are none.
        Rectangle {
            id: banner
            objectName: "bannerDeVencimientos"
            readonly property bannerDeVencimientos datos: estado.banner
            readonly property color tono: datos.vencido ? Estados.alerta : Estados.aviso
            visible: datos.visible
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            implicitHeight: contenidoDelBanner.implicitHeight + 20
            radius: 8
            color: Qt.rgba(tono.r, tono.g, tono.b, 0.10)

            ColumnLayout {
                id: contenidoDelBanner
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.topMargin: 10
                anchors.bottomMargin: 10
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Icono {
                        objectName: "iconoDelBanner"
                        nombre: banner.datos.vencido ? "error" : "schedule"
                        tamano: 18
                        color: banner.tono
                    }
                    Label {
                        objectName: "tituloDelBanner"
                        Layout.fillWidth: true
                        text: banner.datos.titulo
                        font.family: AppTheme.titleSmall.family
                        font.pixelSize: AppTheme.titleSmall.pixelSize
                        font.weight: 600
                        color: banner.tono
                        wrapMode: Text.Wrap
                    }
                }
                Item {
                    implicitHeight: 6
                }
                Repeater {
                    model: estado.lotesDelBanner
                    delegate: RowLayout {
                        id: lote
                        required property var modelData
                        required property int index
                        objectName: "lote_" + index
                        Layout.fillWidth: true
                        Layout.topMargin: 2
                        Layout.bottomMargin: 2
                        spacing: 8
                        Label {
                            objectName: "textoDelLote"
                            Layout.fillWidth: true
                            text: lote.modelData.texto
                            font: AppTheme.bodyMedium
                            color: AppTheme.text
                            elide: Text.ElideRight
                        }
                        Label {
                            objectName: "cuandoVence"
                            text: lote.modelData.cuando
                            font.family: AppTheme.bodySmall.family
                            font.pixelSize: AppTheme.bodySmall.pixelSize
                            font.weight: 600
                            color: lote.modelData.vencido ? Estados.alerta : Estados.aviso
                        }
                    }
                }
                Label {
                    objectName: "restoDelBanner"
                    visible: text.length > 0
                    Layout.topMargin: 4
                    text: banner.datos.resto
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.65
                }
            }
        }

        CampoDeTexto {
            objectName: "campoBuscar"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            icono: "search"
            placeholderText: "Buscar insumo"
            onTextChanged: estado.busqueda = text
        }

        Switch {
            objectName: "interruptorStockBajo"
            Layout.leftMargin: 8
            Layout.rightMargin: 16
            text: "Solo stock bajo"
            checked: estado.lowStockOnly
            Accessible.name: text
            onToggled: estado.fijarSoloStockBajo(checked)
        }

        // The list shown is older than a change that was stored: say so over it.
        Label {
            objectName: "errorDeRecarga"
            visible: text.length > 0 && !vistaDelStock.fallida
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 4
            text: estado.errorDeRecarga
            wrapMode: Text.Wrap
            font: AppTheme.bodySmall
            color: Estados.alerta
        }

        ListaConCarga {
            id: vistaDelStock
            objectName: "vistaDelStock"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Nothing to show until the stock came once: the categories alone are no rows of it.
            vacia: estado.grupos.count === 0 || !estado.carga.cargado
            textoVacio: "Sin insumos todavía"

            ColumnasOLista {
                id: columnas
                objectName: "grupos"
                anchors.fill: parent
                anchors.margins: columnas.angosta ? 0 : 12
                visible: vistaDelStock.contenido && estado.grupos.count > 0
                anchoDeColumna: 300
                grupos: pantalla.grupos
            }
        }
    }

    Component {
        id: filaDeStock
        ItemDelegate {
            id: fila
            required property var modelData
            objectName: "fila_" + modelData.ingredientId
            width: parent ? parent.width : 0
            // Only a manager's tap edits the alert; for anyone else the row is just read.
            hoverEnabled: pantalla.puedeEditarAlerta
            Accessible.name: modelData.name
            onClicked: pantalla.editarAlerta(fila.modelData)

            contentItem: RowLayout {
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "nombre"
                        Layout.fillWidth: true
                        text: fila.modelData.name
                        elide: Text.ElideRight
                        font: AppTheme.bodyLarge
                        color: AppTheme.text
                    }
                    Label {
                        objectName: "subtitulo"
                        Layout.fillWidth: true
                        text: fila.modelData.subtitulo
                        elide: Text.ElideRight
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                        opacity: 0.75
                    }
                }
                Label {
                    objectName: "cantidad"
                    text: fila.modelData.cantidad
                    font.family: AppTheme.bodyMedium.family
                    font.pixelSize: AppTheme.bodyMedium.pixelSize
                    font.weight: fila.modelData.bajo ? 700 : AppTheme.bodyMedium.weight
                    color: fila.modelData.bajo ? Estados.alerta : AppTheme.text
                }
            }
        }
    }

    Dialog {
        id: dialogoDeAlerta
        objectName: "dialogoDeAlerta"
        property string ingredientId
        property string unidad

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 400, 400)
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Material.background: AppTheme.surface

        header: Label {
            objectName: "tituloDeAlerta"
            text: dialogoDeAlerta.title
            font: AppTheme.dialogTitle
            color: AppTheme.text
            padding: 24
            bottomPadding: 0
            elide: Text.ElideRight
        }
        CampoDeTexto {
            id: campoDeAlerta
            objectName: "campoDeAlerta"
            width: parent ? parent.width : 0
            placeholderText: "Cantidad mínima (" + dialogoDeAlerta.unidad + ")"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onAccepted: pieDeAlerta.aceptar()
        }
        footer: PieDeDialogo {
            id: pieDeAlerta
            objectName: "pieDeAlerta"
            textoAceptar: "Guardar"
            onAceptar: {
                const id = dialogoDeAlerta.ingredientId
                const texto = campoDeAlerta.text.trim()
                dialogoDeAlerta.close()
                estado.guardarAlerta(id, texto)
            }
            onCancelar: dialogoDeAlerta.close()
        }
        onOpened: campoDeAlerta.forceActiveFocus()
    }
}
