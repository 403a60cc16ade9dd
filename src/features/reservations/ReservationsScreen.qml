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
        onAviso: mensaje => SnackBar.mostrar(mensaje, 4)
    }

    Timer {
        id: primeraCarga
        interval: 0
        onTriggered: estado.cargar()
    }
    Component.onCompleted: primeraCarga.start()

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
    function pedirEliminar(fila) {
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
        BotonDeIcono {
            objectName: "botonActualizar"
            icono: "refresh"
            ayuda: "Actualizar"
            color: AppTheme.appBarForeground
            onClicked: estado.cargar()
        }
    ]

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // A failed load keeps the list below it and says why.
        RowLayout {
            objectName: "falloDeCarga"
            Layout.fillWidth: true
            Layout.margins: 12
            visible: estado.errorDeCarga.length > 0 && !estado.cargando
            spacing: 8
            Label {
                objectName: "errorDeCarga"
                Layout.fillWidth: true
                text: estado.errorDeCarga
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: Estados.alerta
            }
            BotonDeTexto {
                objectName: "botonReintentar"
                text: "Reintentar"
                onClicked: estado.cargar()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "cargando"
                anchors.centerIn: parent
                visible: estado.cargando
                running: visible
                Material.accent: AppTheme.accent
            }
            Label {
                objectName: "vacia"
                anchors.centerIn: parent
                visible: !estado.cargando && lista.count === 0
                text: estado.textoVacio
                font: AppTheme.bodyLarge
                color: AppTheme.text
                opacity: 0.7
            }

            ListView {
                id: lista
                objectName: "listaDeReservas"
                anchors.fill: parent
                visible: !estado.cargando
                clip: true
                model: estado.filas
                bottomMargin: 88
                ScrollBar.vertical: ScrollBar {}

                delegate: Item {
                    id: celda
                    required property var modelData
                    readonly property var datos: modelData
                    readonly property bool esDia: modelData.tipo === "dia"
                    readonly property color tono: AppTheme.actual.colorDeTono(
                        esDia ? "texto" : pantalla.tonoDeEstado[modelData.status] ?? "texto")
                    width: ListView.view ? ListView.view.width : 0
                    implicitHeight: esDia ? banda.implicitHeight : renglon.implicitHeight

                    // A day's band: its label in capitals and how many reservations it holds.
                    Rectangle {
                        id: banda
                        objectName: celda.esDia ? "dia:" + celda.datos.rotulo : ""
                        visible: celda.esDia
                        width: parent.width
                        implicitHeight: 40
                        // Today's band in the brand accent at 12 %; the others neutral.
                        color: celda.datos.esHoy ? Qt.rgba(0.984, 0.298, 0.075, 0.12) : AppTheme.chipBackground
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 16
                            anchors.rightMargin: 16
                            Label {
                                objectName: "rotuloDelDia"
                                Layout.fillWidth: true
                                text: celda.esDia ? celda.datos.rotulo : ""
                                font: AppTheme.titleSmall
                                color: celda.datos.esHoy ? AppTheme.accent : AppTheme.text
                            }
                            Label {
                                objectName: "conteo"
                                text: celda.esDia ? celda.datos.conteo : ""
                                font: AppTheme.bodySmall
                                color: AppTheme.text
                                opacity: 0.8
                            }
                        }
                    }

                    ItemDelegate {
                        id: renglon
                        objectName: celda.esDia ? "" : "reserva:" + celda.datos.id
                        visible: !celda.esDia
                        width: parent.width
                        Accessible.name: celda.esDia ? "" : celda.datos.titulo
                        contentItem: RowLayout {
                            spacing: 8
                            Label {
                                objectName: "hora"
                                Layout.preferredWidth: 76
                                Layout.alignment: Qt.AlignTop
                                text: celda.esDia ? "" : celda.datos.hora
                                font: AppTheme.titleSmall
                                color: AppTheme.text
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    objectName: "titulo"
                                    Layout.fillWidth: true
                                    text: celda.esDia ? "" : celda.datos.titulo
                                    elide: Text.ElideRight
                                    font: AppTheme.titleMedium
                                    color: AppTheme.text
                                }
                                Label {
                                    objectName: "subtitulo"
                                    Layout.fillWidth: true
                                    text: celda.esDia ? "" : celda.datos.subtitulo
                                    wrapMode: Text.Wrap
                                    font: AppTheme.bodyMedium
                                    color: AppTheme.text
                                    opacity: 0.8
                                }
                            }
                            Label {
                                objectName: "chipDeEstado"
                                visible: !celda.esDia && !celda.datos.confirmada
                                text: celda.esDia ? "" : celda.datos.rotuloEstado
                                leftPadding: 10
                                rightPadding: 10
                                topPadding: 5
                                bottomPadding: 5
                                font: AppTheme.labelMedium
                                color: celda.tono
                                // The status colour at 15 % behind and at 50 % around.
                                background: Rectangle {
                                    radius: 14
                                    color: Qt.rgba(celda.tono.r, celda.tono.g, celda.tono.b, celda.tono.a * 0.15)
                                    border.color: Qt.rgba(celda.tono.r, celda.tono.g, celda.tono.b, celda.tono.a * 0.5)
                                }
                            }
                            BotonDeIcono {
                                objectName: "botonEditar"
                                visible: !celda.esDia && celda.datos.confirmada
                                icono: "edit"
                                ayuda: "Editar"
                                onClicked: pantalla.editar(celda.datos.reserva)
                            }
                            BotonDeIcono {
                                objectName: "botonEliminar"
                                visible: !celda.esDia && estado.puedeEliminar
                                icono: "delete_outline"
                                ayuda: "Eliminar"
                                onClicked: pantalla.pedirEliminar(celda.datos)
                            }
                            BotonDeIcono {
                                objectName: "botonCambiarEstado"
                                visible: !celda.esDia && celda.datos.confirmada
                                icono: "more_vert"
                                ayuda: "Cambiar estado"
                                onClicked: pantalla.menuDeEstadoPara(celda.datos.id, this)
                            }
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
