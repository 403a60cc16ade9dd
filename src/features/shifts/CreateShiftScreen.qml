pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Nuevo turno": one shift for an employee of the branch, or, with weekdays marked, one on each of
// those days at the same hour up to a chosen day. The form closes once stored; a series says how many
// were booked and which days were skipped.
PaginaBase {
    id: pantalla
    objectName: "createShiftScreen"

    property ShiftsProvider shiftsProvider: ShiftsProvider
    property string branchId: BranchProvider.selectedBranchId

    readonly property alias estado: estado

    title: "Nuevo turno"

    CreateShiftState {
        id: estado
        shifts: pantalla.shiftsProvider
        branchId: pantalla.branchId
        onGuardado: mensaje => {
            pantalla.cerrar(true)
            if (mensaje.length > 0)
                SnackBar.mostrar(mensaje, 6)
        }
    }

    // The employees are read after the first frame; their failure leaves the choices as they were.
    carga: estado.carga
    cara: "ninguna"
    avisosDe: estado

    // "inicio" or "fin": a day, then an hour.
    function elegirFechaHora(cual) {
        const valor = cual === "inicio" ? estado.inicio : estado.fin
        selectorDeFecha.cual = cual
        selectorDeFecha.primerDia = estado.primerDia()
        selectorDeFecha.ultimoDia = estado.ultimoDia()
        selectorDeFecha.fecha = valor
        selectorDeFecha.open()
    }
    function elegirHora(cual, dia) {
        const valor = cual === "inicio" ? estado.inicio : estado.fin
        selectorDeHora.cual = cual
        selectorDeHora.dia = dia
        selectorDeHora.hora = valor.getHours()
        selectorDeHora.minuto = valor.getMinutes()
        selectorDeHora.open()
    }
    function elegirHasta() {
        selectorDeHasta.primerDia = estado.primerDiaDeHasta()
        selectorDeHasta.ultimoDia = estado.ultimoDiaDeHasta()
        selectorDeHasta.fecha = estado.diaInicialDeHasta()
        selectorDeHasta.open()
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

            Label {
                text: "Empleado"
                font: AppTheme.labelMedium
                color: AppTheme.text
            }
            Desplegable {
                id: selectorDeEmpleado
                objectName: "selectorDeEmpleado"
                Layout.fillWidth: true
                model: estado.empleados
                textRole: "texto"
                valueRole: "id"
                currentIndex: estado.indiceDeEmpleado
                displayText: currentIndex < 0 ? "Elige a quién" : currentText
                font: AppTheme.bodyLarge
                Accessible.name: "Empleado"
                onActivated: indice => estado.userId = estado.empleados[indice].id
            }
            BotonContorneado {
                objectName: "botonInicio"
                Layout.fillWidth: true
                text: estado.textoInicio
                onClicked: pantalla.elegirFechaHora("inicio")
            }
            BotonContorneado {
                objectName: "botonFin"
                Layout.fillWidth: true
                text: estado.textoFin
                onClicked: pantalla.elegirFechaHora("fin")
            }
            Label {
                text: "Repetir"
                font: AppTheme.titleMedium
                color: AppTheme.text
            }
            Label {
                Layout.fillWidth: true
                text: "Marca los días y se crea un turno en cada uno, a esta misma hora."
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.text
                opacity: 0.8
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: Calendario.diasCortos
                    // Monday is 1.
                    delegate: ChipSeleccionable {
                        required property string modelData
                        required property int index
                        objectName: "dia:" + modelData
                        text: modelData
                        checked: estado.diaElegido(index + 1, estado.dias)
                        onClicked: estado.alternarDia(index + 1)
                    }
                }
            }
            BotonContorneado {
                objectName: "botonHasta"
                Layout.fillWidth: true
                visible: estado.hayDias
                icono: "repeat"
                text: estado.textoHasta
                onClicked: pantalla.elegirHasta()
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
                texto: estado.textoDelBoton
                ocupado: estado.ocupado || estado.incierto.comprobando
                enabled: !estado.ocupado && !estado.incierto.bloqueaEnvio
                onClicked: estado.guardar(campoNotas.text)
            }
        }
    }

    SelectorDeFecha {
        id: selectorDeFecha
        objectName: "selectorDeFecha"
        property string cual
        onFechaElegida: fecha => {
            if (pantalla && estado)
                pantalla.elegirHora(selectorDeFecha.cual, fecha)
        }
    }
    SelectorDeHora {
        id: selectorDeHora
        objectName: "selectorDeHora"
        property string cual
        property date dia
        onHoraElegida: (hora, minuto) => {
            if (selectorDeHora.cual === "inicio")
                estado.elegirInicio(selectorDeHora.dia, hora, minuto)
            else
                estado.elegirFin(selectorDeHora.dia, hora, minuto)
        }
    }
    SelectorDeFecha {
        id: selectorDeHasta
        objectName: "selectorDeHasta"
        titulo: "Repetir hasta"
        onFechaElegida: fecha => estado.elegirHasta(fecha)
    }
}
