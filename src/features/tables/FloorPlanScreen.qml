pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The floor plan ("Mesas"): one card per table of the selected branch, in the natural order of their
// names, red while occupied and green while free, with the table's next confirmed reservation of
// today. A tap opens the table's order; with "tables.manage" a long press deletes a free table and
// "+" adds one. Everything it shows comes from the shared tables, orders and reservations holders.
PaginaBase {
    id: pantalla
    objectName: "floorPlanScreen"

    // The holders it reads: the application's, unless whoever builds the screen passes others.
    property TablesProvider tablesProvider: TablesProvider
    property OrdersProvider ordersProvider: OrdersProvider
    property ReservationsProvider reservationsProvider: ReservationsProvider
    property AuthProvider auth: AuthProvider
    property string branchId: BranchProvider.selectedBranchId
    // Where a table's order opens; tests may point it elsewhere.
    property url pantallaDelPedido: Qt.resolvedUrl("../orders/WaiterOrderScreen.qml")
    // Inside the wide panel nothing is under the screen to go back to.
    property bool enElPanel: false

    readonly property alias estado: estado

    title: "Mesas"
    conVolver: !enElPanel
    avisosDe: estado

    FloorPlanState {
        id: estado
        tables: pantalla.tablesProvider
        orders: pantalla.ordersProvider
        reservations: pantalla.reservationsProvider
        auth: pantalla.auth
        branchId: pantalla.branchId
    }

    // The tables' loads, whoever starts them; a failure shows only while no table is listed, and its
    // "Reintentar" reads the tables alone again. The three loads start after the first frame.
    carga: pantalla.tablesProvider.carga
    vacia: pantalla.tablesProvider.tables.count === 0
    cubre: "falloSinFilas"
    cargarAlAbrir: false
    onAbierta: estado.cargar()
    Component.onCompleted: pantalla.enElPanel = Secciones.navegacionDe(pantalla) !== null

    // Another section: the panel's own inside it, its screen as a page elsewhere.
    function abrirSeccion(titulo) {
        Secciones.abrirSeccionDesde(pantalla, titulo, Secciones.quienMira(pantalla.auth.role, pantalla.auth.permissions))
    }

    function abrirMesa(mesa) {
        if (Navegacion.ocupado(pantalla))
            return null
        return pantalla.abrir(pantalla.pantallaDelPedido,
                              {tableId: mesa.id, tableName: mesa.name, channel: "DINE_IN"},
                              () => {
                                  // The plan may have gone while the order was open.
                                  if (pantalla && estado)
                                      estado.cargar()
                              })
    }

    function pulsacionLarga(mesa) {
        if (!estado.puedeGestionarMesas)
            return
        if (!estado.sePuedeEliminar(mesa.id)) {
            SnackBar.mostrar(estado.textoMesaOcupada)
            return
        }
        dialogoEliminar.mesa = mesa
        dialogoEliminar.open()
    }

    acciones: [
        BotonDeIcono {
            objectName: "botonReservas"
            visible: estado.puedeVerReservas
            icono: "event"
            ayuda: "Reservas"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrirSeccion("Reservas")
        },
        BotonDeIcono {
            objectName: "botonMisTurnos"
            icono: "schedule"
            ayuda: "Mis turnos"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrirSeccion("Turnos")
        },
        // Inside the panel its strip already shows the badge.
        SyncStatusBadge {
            visible: !pantalla.enElPanel
            Material.foreground: AppTheme.appBarForeground
        }
    ]

    GridView {
        id: rejilla
        objectName: "rejillaDeMesas"
        // 16 around the grid and 12 between cells: each cell carries 12 on its right and below.
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.topMargin: 16
        anchors.rightMargin: 4
        anchors.bottomMargin: 4
        visible: pantalla.conContenido
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cellWidth: width / 4
        cellHeight: cellWidth
        model: pantalla.tablesProvider.tables
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: celda
            required property var modelData
            readonly property string idDeMesa: modelData.id
            readonly property string name: modelData.name
            readonly property bool ocupada: modelData.ocupada

            width: rejilla.cellWidth
            height: rejilla.cellHeight

            Rectangle {
                id: tarjeta
                objectName: "mesa:" + celda.name
                readonly property string chip: estado.chips[celda.idDeMesa] || ""
                readonly property string textoDeEstado: celda.ocupada ? "Ocupada" : "Libre"
                width: celda.width - 12
                height: celda.height - 12
                radius: 12
                color: celda.ocupada ? Estados.alerta : Estados.ok

                Accessible.role: Accessible.Button
                Accessible.name: "Mesa " + celda.name + ", " + textoDeEstado + (chip.length > 0 ? ", reserva " + chip : "")
                Accessible.onPressAction: pantalla.abrirMesa(celda.modelData)

                MouseArea {
                    objectName: "toque"
                    anchors.fill: parent
                    onClicked: pantalla.abrirMesa(celda.modelData)
                    onPressAndHold: pantalla.pulsacionLarga(celda.modelData)
                }

                ColumnLayout {
                    anchors.centerIn: parent
                    width: parent.width - 16
                    spacing: 4

                    Label {
                        objectName: "nombre"
                        Layout.fillWidth: true
                        text: celda.name
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        font.family: AppTheme.titleLarge.family
                        font.pixelSize: AppTheme.titleLarge.pixelSize
                        font.weight: Font.Bold
                        color: "white"
                    }
                    Label {
                        objectName: "estado"
                        Layout.fillWidth: true
                        text: tarjeta.textoDeEstado
                        horizontalAlignment: Text.AlignHCenter
                        font: AppTheme.bodyMedium
                        color: "white"
                    }
                    Rectangle {
                        objectName: "chipDeReserva"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: parent.width
                        visible: tarjeta.chip.length > 0
                        implicitWidth: textoDelChip.implicitWidth + 16
                        implicitHeight: textoDelChip.implicitHeight + 6
                        radius: height / 2
                        color: "white"

                        Label {
                            id: textoDelChip
                            objectName: "textoDelChip"
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width - 16)
                            text: tarjeta.chip
                            elide: Text.ElideRight
                            font: AppTheme.labelMedium
                            color: "#2B2724"
                        }
                    }
                }
            }
        }
    }

    Pane {
        visible: avisoDeMesaNueva.hayAlgo
        anchors.left: parent.left
        anchors.right: botonNuevaMesa.left
        anchors.bottom: parent.bottom
        anchors.margins: 16
        Material.background: AppTheme.surface
        Material.elevation: 2
        AvisoDeResultadoIncierto {
            id: avisoDeMesaNueva
            width: parent.width
            resultado: estado.incierto
        }
    }

    RoundButton {
        id: botonNuevaMesa
        objectName: "botonNuevaMesa"
        visible: estado.puedeGestionarMesas
        enabled: !estado.incierto.bloqueaEnvio
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        Material.background: AppTheme.accent
        Material.foreground: AppTheme.onPrimary
        Accessible.name: "Nueva mesa"
        onClicked: {
            campoNombre.text = ""
            dialogoNueva.open()
        }
        contentItem: Icono {
            nombre: "add"
            color: AppTheme.onPrimary
        }
    }

    Dialog {
        id: dialogoNueva
        objectName: "dialogoNuevaMesa"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 400, 400)
        modal: true
        focus: true
        title: "Nueva mesa"
        Material.background: AppTheme.surface
        onOpened: campoNombre.forceActiveFocus()

        header: Label {
            text: dialogoNueva.title
            font: AppTheme.dialogTitle
            color: AppTheme.text
            padding: 24
            bottomPadding: 0
        }
        CampoDeTexto {
            id: campoNombre
            objectName: "campoNombre"
            width: parent.width
            placeholderText: "Nombre"
            onAccepted: dialogoNueva.crear()
        }
        footer: PieDeDialogo {
            textoAceptar: "Crear"
            onAceptar: dialogoNueva.crear()
            onCancelar: dialogoNueva.close()
        }
        function crear() {
            const nombre = campoNombre.text.trim()
            dialogoNueva.close()
            if (nombre.length > 0)
                estado.crear(nombre)
        }
    }

    DialogoDeConfirmacion {
        id: dialogoEliminar
        objectName: "dialogoEliminarMesa"
        property var mesa: null
        titulo: "Eliminar mesa"
        texto: mesa ? estado.preguntaDeEliminar(mesa.name) : ""
        textoConfirmar: "Eliminar"
        onConfirmado: {
            if (mesa)
                estado.eliminar(mesa.id)
        }
    }
}
