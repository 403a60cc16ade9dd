pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Nueva reserva" or "Editar reserva": the customer, the party, the day and hour, an optional table
// and notes. Saving closes the form; a refusal keeps everything typed and says why.
PaginaBase {
    id: pantalla
    objectName: "createReservationScreen"

    property ReservationsProvider reservationsProvider: ReservationsProvider
    property TablesProvider tablesProvider: TablesProvider
    property string branchId: BranchProvider.selectedBranchId
    // To edit: the reservation and the agenda's window (for the reload after the edit).
    property var reserva
    property date desde
    property date hasta

    readonly property alias estado: estado

    title: estado.titulo

    CreateReservationState {
        id: estado
        reservations: pantalla.reservationsProvider
        tables: pantalla.tablesProvider
        branchId: pantalla.branchId
        onGuardada: pantalla.cerrar(true)
    }

    // The tables are read after the first frame; their failure leaves the choices as they were.
    carga: estado.carga
    cara: "ninguna"
    avisosDe: estado

    Component.onCompleted: {
        if (pantalla.reserva) {
            estado.reserva = pantalla.reserva
            estado.desde = pantalla.desde
            estado.hasta = pantalla.hasta
        }
        campoNombre.text = estado.nombreInicial
        campoTelefono.text = estado.telefonoInicial
        campoPersonas.text = estado.personasIniciales
        campoNotas.text = estado.notasIniciales
    }

    function elegirFecha() {
        selectorDeFecha.primerDia = estado.primerDia()
        selectorDeFecha.ultimoDia = estado.ultimoDia()
        selectorDeFecha.fecha = estado.reservedFor
        selectorDeFecha.open()
    }
    function elegirHora(dia) {
        selectorDeHora.dia = dia
        selectorDeHora.hora = estado.reservedFor.getHours()
        selectorDeHora.minuto = estado.reservedFor.getMinutes()
        selectorDeHora.open()
    }
    function guardar() {
        estado.guardar(campoNombre.text, campoTelefono.text, campoPersonas.text, campoNotas.text)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 48
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: 24
            y: 24
            width: Math.min(parent.width - 48, 560)
            spacing: 16

            CampoDeTexto {
                id: campoNombre
                objectName: "campoNombre"
                Layout.fillWidth: true
                placeholderText: "Nombre del cliente"
            }
            CampoDeTexto {
                id: campoTelefono
                objectName: "campoTelefono"
                Layout.fillWidth: true
                placeholderText: "Teléfono"
                inputMethodHints: Qt.ImhDialableCharactersOnly
            }
            CampoDeTexto {
                id: campoPersonas
                objectName: "campoPersonas"
                Layout.fillWidth: true
                placeholderText: "Número de personas"
                inputMethodHints: Qt.ImhDigitsOnly
            }
            BotonContorneado {
                objectName: "botonFechaHora"
                Layout.fillWidth: true
                icono: "event"
                text: estado.textoFechaHora
                onClicked: pantalla.elegirFecha()
            }
            Label {
                text: "Mesa (opcional)"
                font: AppTheme.labelMedium
                color: AppTheme.text
            }
            Desplegable {
                id: selectorDeMesa
                objectName: "selectorDeMesa"
                Layout.fillWidth: true
                model: estado.opcionesDeMesa
                textRole: "nombre"
                valueRole: "id"
                currentIndex: estado.indiceDeMesa
                font: AppTheme.bodyLarge
                Accessible.name: "Mesa (opcional)"
                onActivated: indice => estado.tableId = estado.opcionesDeMesa[indice].id
            }
            CampoDeTexto {
                id: campoNotas
                objectName: "campoNotas"
                Layout.fillWidth: true
                placeholderText: "Notas (opcional)"
            }
            AvisoDeResultadoIncierto {
                Layout.fillWidth: true
                resultado: estado.incierto
            }
            BotonAcento {
                objectName: "botonGuardar"
                Layout.fillWidth: true
                texto: "Guardar reserva"
                ocupado: estado.ocupado || estado.incierto.comprobando
                enabled: !estado.ocupado && !estado.incierto.bloqueaEnvio
                onClicked: pantalla.guardar()
            }
        }
    }

    SelectorDeFecha {
        id: selectorDeFecha
        objectName: "selectorDeFecha"
        onFechaElegida: fecha => {
            if (pantalla && estado)
                pantalla.elegirHora(fecha)
        }
    }
    SelectorDeHora {
        id: selectorDeHora
        objectName: "selectorDeHora"
        property date dia
        onHoraElegida: (hora, minuto) => estado.elegirFechaHora(selectorDeHora.dia, hora, minuto)
    }
}
