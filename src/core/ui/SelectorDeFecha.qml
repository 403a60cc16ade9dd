import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// Picks one day between `primerDia` and `ultimoDia` (either may be left open). "Aceptar" reports the
// day through fechaElegida; "Cancelar", Esc or a click outside leave everything as it was.
Dialog {
    id: dialogo
    property string titulo: "Seleccionar fecha"
    property date fecha: new Date()
    property var primerDia: null
    property var ultimoDia: null

    signal fechaElegida(date fecha)

    // Takes `dia` when it lies within the bounds; returns whether it did.
    function elegir(dia) {
        if (!Calendario.dentro(dia, primerDia, ultimoDia))
            return false
        fecha = Calendario.soloDia(dia)
        return true
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 12
    Material.background: AppTheme.surface

    // A starting day outside the bounds would let "Aceptar" report a forbidden day: bring it inside.
    onAboutToShow: {
        fecha = Calendario.acotar(fecha, primerDia, ultimoDia)
        calendario.mes = fecha
    }
    onAccepted: fechaElegida(fecha)

    header: Column {
        padding: 24
        bottomPadding: 8
        spacing: 4
        Label {
            text: dialogo.titulo
            font: AppTheme.labelMedium
            color: AppTheme.text
        }
        Label {
            objectName: "elegida"
            text: Calendario.mayuscula(Calendario.textoConDia(dialogo.fecha))
            font: AppTheme.headlineSmall
            color: AppTheme.text
        }
    }

    CalendarioMensual {
        id: calendario
        primerDia: dialogo.primerDia
        ultimoDia: dialogo.ultimoDia
        desde: dialogo.fecha
        hasta: dialogo.fecha
        onDiaElegido: dia => dialogo.elegir(dia)
    }

    footer: PieDeDialogo {
        onAceptar: dialogo.accept()
        onCancelar: dialogo.reject()
    }
}
