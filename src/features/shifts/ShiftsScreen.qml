pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Turnos" (everybody's, for those who read all shifts) or "Mis turnos" (one's own): the shifts of the
// coming seven days, where each person marks entry and exit on their own shifts; with "shifts.manage"
// anyone's, plus "+" for new shifts and a long press to cancel one.
PaginaBase {
    id: pantalla
    objectName: "shiftsScreen"

    property ShiftsProvider shiftsProvider: ShiftsProvider
    property AuthProvider auth: AuthProvider
    property TenantSettingsProvider ajustes: TenantSettingsProvider
    property string branchId: BranchProvider.selectedBranchId
    property url pantallaDelFormulario: Qt.resolvedUrl("CreateShiftScreen.qml")

    readonly property alias estado: estado
    readonly property alias hoja: hojaDeGestion

    title: estado.titulo

    ShiftsState {
        id: estado
        shifts: pantalla.shiftsProvider
        auth: pantalla.auth
        ajustes: pantalla.ajustes
        branchId: pantalla.branchId
    }

    carga: estado.carga
    avisosDe: estado
    // A failed load shows as a strip above the rows the list kept.
    cara: "franja"

    function nuevoTurno() {
        if (Navegacion.ocupado(pantalla))
            return null
        return pantalla.abrir(pantalla.pantallaDelFormulario, {}, () => {
            if (pantalla && estado)
                estado.cargar()
        })
    }
    function gestionar(fila) {
        if (!estado.puedeGestionar || !fila.cancelable)
            return
        hojaDeGestion.shiftId = fila.id
        hojaDeGestion.mostrar(valor => {
            if (valor === "cancelar" && pantalla && estado)
                estado.cancelar(hojaDeGestion.shiftId)
        })
    }

    ListaConCarga {
        id: marco
        anchors.fill: parent
        vacia: lista.count === 0
        textoVacio: "Sin turnos programados"

        ListView {
            id: lista
            objectName: "listaDeTurnos"
            anchors.fill: parent
            visible: marco.contenido
            clip: true
            model: estado.filas
            bottomMargin: 88
            ScrollBar.vertical: ScrollBar {}

            delegate: ItemDelegate {
                id: fila
                required property filaDeTurno modelData
                readonly property filaDeTurno datos: modelData
                objectName: "turno:" + datos.id
                width: ListView.view ? ListView.view.width : 0
                Accessible.name: datos.titulo
                onPressAndHold: pantalla.gestionar(fila.datos)

                contentItem: RowLayout {
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "titulo"
                            Layout.fillWidth: true
                            text: fila.datos.titulo
                            elide: Text.ElideRight
                            font: AppTheme.titleMedium
                            color: AppTheme.text
                        }
                        Label {
                            objectName: "subtitulo"
                            Layout.fillWidth: true
                            text: fila.datos.subtitulo
                            wrapMode: Text.Wrap
                            font: AppTheme.bodyMedium
                            color: AppTheme.text
                            opacity: 0.8
                        }
                    }
                    Label {
                        objectName: "chipDeEstado"
                        visible: fila.datos.chip.length > 0
                        text: fila.datos.chip
                        leftPadding: 10
                        rightPadding: 10
                        topPadding: 5
                        bottomPadding: 5
                        font: AppTheme.labelMedium
                        color: AppTheme.text
                        background: Rectangle {
                            radius: 14
                            color: AppTheme.chipBackground
                            border.color: AppTheme.outline
                        }
                    }
                    BotonAcento {
                        objectName: "botonEntrada"
                        visible: fila.datos.accion === "entrada"
                        texto: "Marcar entrada"
                        ocupado: fila.datos.enCurso
                        onClicked: estado.marcarEntrada(fila.datos.id)
                    }
                    BotonContorneado {
                        objectName: "botonSalida"
                        visible: fila.datos.accion === "salida"
                        text: "Marcar salida"
                        enabled: !fila.datos.enCurso
                        onClicked: estado.marcarSalida(fila.datos.id)
                    }
                }
            }
        }
    }

    RoundButton {
        objectName: "botonNuevoTurno"
        visible: estado.puedeGestionar
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        Material.background: AppTheme.accent
        Material.foreground: AppTheme.onPrimary
        Accessible.name: "Nuevo turno"
        onClicked: pantalla.nuevoTurno()
        contentItem: Icono {
            nombre: "add"
            color: AppTheme.onPrimary
        }
    }

    HojaInferior {
        id: hojaDeGestion
        objectName: "hojaDeGestion"
        property string shiftId
        anchoMaximo: 560
        height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight

        ItemDelegate {
            objectName: "cancelarTurno"
            width: parent ? parent.width : 0
            text: "Cancelar turno"
            Accessible.name: text
            onClicked: hojaDeGestion.cerrarCon("cancelar")
            contentItem: RowLayout {
                spacing: 16
                Icono {
                    nombre: "cancel"
                    color: AppTheme.icon
                }
                Label {
                    Layout.fillWidth: true
                    text: "Cancelar turno"
                    font: AppTheme.bodyLarge
                    color: AppTheme.text
                }
            }
        }
    }
}
