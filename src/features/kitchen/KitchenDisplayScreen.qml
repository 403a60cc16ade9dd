pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Cocina": the cooks' board of the working day, the warning of orders of earlier days that were
// never closed, the read-only view of a past day, and a kitchen ticket for every new order and every
// batch of added lines while the screen is open. Inside the home panel it has no back arrow.
PaginaBase {
    id: pantalla
    objectName: "kitchenDisplayScreen"
    title: "Cocina"
    conVolver: !enElPanel

    property bool enElPanel: false
    readonly property alias estado: estado

    function mirarDondeEsta() {
        pantalla.enElPanel = Secciones.navegacionDe(pantalla) !== null
    }
    onParentChanged: mirarDondeEsta()

    // "Mis turnos": the panel's own section inside it, the section's screen as a page elsewhere.
    // Every viewer sees "Turnos", so an empty viewer finds its screen in the catalogue.
    function abrirTurnos() {
        return Secciones.abrirSeccionDesde(pantalla, "Turnos", Secciones.quienMira("", []))
    }

    function elegirDia() {
        selectorDeDia.primerDia = estado.primerDiaConsultableParaQml()
        selectorDeDia.ultimoDia = estado.ultimoDiaConsultableParaQml()
        selectorDeDia.fecha = estado.diaSugeridoParaQml()
        selectorDeDia.open()
    }

    acciones: [
        BotonDeIcono {
            objectName: "botonDiasAnteriores"
            icono: "history"
            ayuda: "Ver días anteriores"
            color: AppTheme.appBarForeground
            onClicked: pantalla.elegirDia()
        },
        BotonActualizar {
            onClicked: estado.cargarDia()
        },
        BotonDeIcono {
            objectName: "botonMisTurnos"
            icono: "schedule"
            ayuda: "Mis turnos"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrirTurnos()
        },
        // Inside the panel its strip already shows the outbox.
        SyncStatusBadge {
            visible: !pantalla.enElPanel
        }
    ]

    KitchenDisplayState {
        id: estado
        objectName: "estado"
        orders: OrdersProvider
        branches: BranchProvider
        ajustes: TenantSettingsProvider
        conectividad: ConnectivityProvider
        socket: SocketClient
        preferencias: PreferenciasDelEquipo
        onAviso: mensaje => SnackBar.mostrar(mensaje, 4)
        // The notice may outlive the screen: its action then finds no display and does nothing.
        onComandaSinImprimir: (mensaje, clave) => {
            const conEstado = estado
            SnackBar.mostrar(mensaje, 10, "Reimprimir", () => {
                if (conEstado)
                    conEstado.reimprimir(clave)
            })
        }
        onDiaConsultado: pagina => pantalla.abrir(Qt.resolvedUrl("CocinaDeUnDiaScreen.qml"), {pagina: pagina})
    }

    Component.onCompleted: mirarDondeEsta()

    // The day is loaded after the first frame.
    onAbierta: estado.cargarDia()

    // A failed load keeps the board as it was; only a load in progress takes its place.
    VistaDeCarga {
        id: vistaDeCarga
        anchors.fill: parent
        ocupada: OrdersProvider.loading
    }

    ColumnLayout {
        anchors.fill: parent
        visible: vistaDeCarga.contenido
        spacing: 0

        AbstractButton {
            id: avisoDeAnteriores
            objectName: "avisoDeAnteriores"
            Layout.fillWidth: true
            visible: estado.textoDeAnteriores.length > 0
            text: estado.textoDeAnteriores
            Accessible.name: text
            padding: 12
            leftPadding: 16
            onClicked: dialogoDeAnteriores.open()
            background: Rectangle {
                color: Qt.rgba(Estados.aviso.r, Estados.aviso.g, Estados.aviso.b, 0.22)
            }
            contentItem: RowLayout {
                spacing: 12
                Icono {
                    nombre: "warning"
                    color: Estados.aviso
                }
                Label {
                    Layout.fillWidth: true
                    text: avisoDeAnteriores.text
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    wrapMode: Text.Wrap
                }
            }
        }

        PanelDeCocina {
            objectName: "panelDeCocina"
            Layout.fillWidth: true
            Layout.fillHeight: true
            orders: OrdersProvider
            enLinea: estado.enLinea
            onAvanzar: (orderId, lineId, status) => estado.avanzar(orderId, lineId, status)
        }
    }

    Dialog {
        id: dialogoDeAnteriores
        objectName: "dialogoDeAnteriores"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 32 : 420, 420)
        modal: true
        focus: true
        Material.background: AppTheme.surface

        header: Label {
            text: "Pedidos sin cerrar de días anteriores"
            font: AppTheme.dialogTitle
            color: AppTheme.text
            wrapMode: Text.Wrap
            padding: 24
            bottomPadding: 0
        }

        ListView {
            objectName: "listaDeAnteriores"
            anchors.fill: parent
            implicitHeight: Math.min(contentHeight, 360)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: estado.filasDeAnteriores
            delegate: ColumnLayout {
                id: filaAnterior
                required property filaDeAnterior modelData
                width: ListView.view ? ListView.view.width : 0
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: filaAnterior.modelData.numero + " · " + filaAnterior.modelData.lugar
                    font: AppTheme.titleMedium
                    color: AppTheme.text
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    text: filaAnterior.modelData.detalle
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    opacity: 0.7
                    wrapMode: Text.Wrap
                }
            }
        }

        footer: Item {
            implicitHeight: entendido.implicitHeight + 16
            BotonDeTexto {
                id: entendido
                objectName: "botonEntendido"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: "Entendido"
                Material.foreground: AppTheme.accent
                onClicked: dialogoDeAnteriores.close()
            }
        }
    }

    SelectorDeFecha {
        id: selectorDeDia
        objectName: "selectorDeDia"
        titulo: "Cocina de un día anterior"
        onFechaElegida: fecha => estado.verDiaDesdeQml(fecha)
    }
}
