pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Reservas": the branch's reservations from today to 30 days ahead (and the past 30 days on demand),
// under a band per local day. A confirmed reservation is edited or moved on to seated, cancelled or
// no-show; with "reservations.delete" any of them can be taken off the agenda. The list is the shared
// reservations holder's, which the floor plan fills too.
PaginaBase {
    id: pantalla
    objectName: "reservationsScreen"

    property ReservationsProvider reservationsProvider: ReservationsProvider
    property AuthProvider auth: AuthProvider
    property string branchId: BranchProvider.selectedBranchId
    property url pantallaDelFormulario: Qt.resolvedUrl("CreateReservationScreen.qml")

    readonly property alias estado: estado

    title: "Reservas"

    ReservationsState {
        id: estado
        reservations: pantalla.reservationsProvider
        auth: pantalla.auth
        branchId: pantalla.branchId
    }

    carga: estado.carga
    avisosDe: estado
    // A failed load shows as a strip above the rows the list kept.
    cara: "franja"

    function abrirFormulario(propiedades) {
        if (Navegacion.ocupado(pantalla))
            return null
        return pantalla.abrir(pantalla.pantallaDelFormulario, propiedades, () => {
            if (pantalla && estado)
                estado.cargar()
        })
    }
    function editar(reserva) {
        return abrirFormulario({reserva: reserva, desde: estado.desde(), hasta: estado.hasta()})
    }
    // Each status's tone; any other status has the text colour.
    readonly property var tonoDeEstado: ({
        "CONFIRMED": "ok",
        "SEATED": "texto",
        "CANCELLED": "tenue",
        "NO_SHOW": "alerta"
    })
    // One status menu for every row, opened under the row's button.
    function menuDeEstadoPara(reservationId, boton) {
        menuDeEstado.reservationId = reservationId
        menuDeEstado.parent = boton
        menuDeEstado.y = boton.height
        menuDeEstado.open()
    }
    function pedirEliminar(fila: filaDeReserva) {
        dialogoEliminar.reservationId = fila.id
        dialogoEliminar.texto = estado.textoDeEliminar(fila.customerName)
        dialogoEliminar.open()
    }

    acciones: [
        BotonDeIcono {
            objectName: "botonPasadas"
            icono: estado.mostrarPasadas ? "history_toggle_off" : "history"
            ayuda: estado.mostrarPasadas ? "Ver solo las próximas" : "Ver también las pasadas"
            color: AppTheme.appBarForeground
            onClicked: estado.alternarPasadas()
        },
        BotonActualizar {
            onClicked: estado.cargar()
        }
    ]

    ListaConCarga {
        id: marco
        anchors.fill: parent
        vacia: lista.count === 0
        textoVacio: estado.textoVacio

        ListView {
            id: lista
            objectName: "listaDeReservas"
            anchors.fill: parent
            visible: marco.contenido
            clip: true
            model: estado.filas
            bottomMargin: 88
            ScrollBar.vertical: ScrollBar {}

            delegate: Column {
                id: celda
                required property filaDeReserva modelData
                readonly property filaDeReserva datos: modelData
                width: ListView.view ? ListView.view.width : 0

                // The first row of a day carries its band: the label in capitals and how many
                // reservations the day holds.
                Rectangle {
                    objectName: "dia:" + celda.datos.rotuloDelDia
                    visible: celda.datos.primeraDelDia
                    width: parent.width
                    height: 40
                    // Today's band in the brand accent at 12 %; the others neutral.
                    color: celda.datos.esHoy ? Qt.rgba(0.984, 0.298, 0.075, 0.12) : AppTheme.chipBackground
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        Label {
                            objectName: "rotuloDelDia"
                            Layout.fillWidth: true
                            text: celda.datos.rotuloDelDia
                            font: AppTheme.titleSmall
                            color: celda.datos.esHoy ? AppTheme.accent : AppTheme.text
                        }
                        Label {
                            objectName: "conteo"
                            text: celda.datos.conteoDelDia
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.8
                        }
                    }
                }

                ItemDelegate {
                    id: renglon
                    readonly property filaDeReserva datos: celda.datos
                    readonly property color tono: AppTheme.actual.colorDeTono(
                        pantalla.tonoDeEstado[datos.status] ?? "texto")
                    objectName: "reserva:" + datos.id
                    width: parent.width
                    Accessible.name: datos.titulo
                    contentItem: RowLayout {
                        spacing: 8
                        Label {
                            objectName: "hora"
                            Layout.preferredWidth: 76
                            Layout.alignment: Qt.AlignTop
                            text: renglon.datos.hora
                            font: AppTheme.titleSmall
                            color: AppTheme.text
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "titulo"
                                Layout.fillWidth: true
                                text: renglon.datos.titulo
                                elide: Text.ElideRight
                                font: AppTheme.titleMedium
                                color: AppTheme.text
                            }
                            Label {
                                objectName: "subtitulo"
                                Layout.fillWidth: true
                                text: renglon.datos.subtitulo
                                wrapMode: Text.Wrap
                                font: AppTheme.bodyMedium
                                color: AppTheme.text
                                opacity: 0.8
                            }
                        }
                        Label {
                            objectName: "chipDeEstado"
                            visible: !renglon.datos.confirmada
                            text: renglon.datos.rotuloEstado
                            leftPadding: 10
                            rightPadding: 10
                            topPadding: 5
                            bottomPadding: 5
                            font: AppTheme.labelMedium
                            color: renglon.tono
                            // The status colour at 15 % behind and at 50 % around.
                            background: Rectangle {
                                radius: 14
                                color: Qt.rgba(renglon.tono.r, renglon.tono.g, renglon.tono.b, renglon.tono.a * 0.15)
                                border.color: Qt.rgba(renglon.tono.r, renglon.tono.g, renglon.tono.b, renglon.tono.a * 0.5)
                            }
                        }
                        BotonDeIcono {
                            objectName: "botonEditar"
                            visible: renglon.datos.confirmada
                            icono: "edit"
                            ayuda: "Editar"
                            onClicked: pantalla.editar(renglon.datos.reserva)
                        }
                        BotonDeIcono {
                            objectName: "botonEliminar"
                            visible: estado.puedeEliminar
                            icono: "delete_outline"
                            ayuda: "Eliminar"
                            onClicked: pantalla.pedirEliminar(renglon.datos)
                        }
                        BotonDeIcono {
                            objectName: "botonCambiarEstado"
                            visible: renglon.datos.confirmada
                            icono: "more_vert"
                            ayuda: "Cambiar estado"
                            onClicked: pantalla.menuDeEstadoPara(renglon.datos.id, this)
                        }
                    }
                }
            }
        }
    }

    RoundButton {
        objectName: "botonNuevaReserva"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        Material.background: AppTheme.accent
        Material.foreground: AppTheme.onPrimary
        Accessible.name: "Nueva reserva"
        onClicked: pantalla.abrirFormulario({})
        contentItem: Icono {
            nombre: "add"
            color: AppTheme.onPrimary
        }
    }

    Menu {
        id: menuDeEstado
        objectName: "menuDeEstado"
        property string reservationId
        MenuItem {
            objectName: "marcarSentado"
            text: "Marcar sentado"
            onTriggered: estado.cambiarEstado(menuDeEstado.reservationId, "SEATED")
        }
        MenuItem {
            objectName: "marcarCancelada"
            text: "Cancelar"
            onTriggered: estado.cambiarEstado(menuDeEstado.reservationId, "CANCELLED")
        }
        MenuItem {
            objectName: "marcarNoVino"
            text: "No se presentó"
            onTriggered: estado.cambiarEstado(menuDeEstado.reservationId, "NO_SHOW")
        }
    }

    DialogoDeConfirmacion {
        id: dialogoEliminar
        objectName: "dialogoEliminar"
        property string reservationId
        titulo: "Eliminar reserva"
        textoConfirmar: "Eliminar"
        textoCancelar: "Volver"
        destructiva: true
        onConfirmado: {
            if (pantalla && estado)
                estado.eliminar(dialogoEliminar.reservationId)
        }
    }
}
