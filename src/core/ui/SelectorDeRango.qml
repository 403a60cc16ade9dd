import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// Picks a range of days between `primerDia` and `ultimoDia`: the first tap sets the start, the second
// the end (a day before the start begins again from it). "Aceptar" needs both and reports them through
// rangoElegido; a one-day range has the same start and end.
Dialog {
    id: dialogo
    property string titulo: "Seleccionar período"
    property var desde: null
    property var hasta: null
    property var primerDia: null
    property var ultimoDia: null
    readonly property bool completo: !!desde && !!hasta

    signal rangoElegido(date desde, date hasta)

    // Takes `dia` as the next end of the range when it lies within the bounds; returns whether it did.
    function elegir(dia) {
        if (!Calendario.dentro(dia, primerDia, ultimoDia))
            return false
        const elegido = Calendario.soloDia(dia)
        if (!desde || hasta || Calendario.comparar(elegido, desde) < 0) {
            desde = elegido
            hasta = null
        } else {
            hasta = elegido
        }
        return true
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 12
    Material.background: AppTheme.surface

    // A range given from outside the bounds is not offered back: start again.
    onAboutToShow: {
        if (desde && !Calendario.dentro(desde, primerDia, ultimoDia)
                || hasta && !Calendario.dentro(hasta, primerDia, ultimoDia)) {
            desde = null
            hasta = null
        }
        calendario.mes = desde ? desde : Calendario.acotar(new Date(), primerDia, ultimoDia)
    }
    onAccepted: if (completo) rangoElegido(desde, hasta)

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
            objectName: "elegido"
            text: (dialogo.desde ? Calendario.textoCorto(dialogo.desde) : "Desde") + " – "
                  + (dialogo.hasta ? Calendario.textoCorto(dialogo.hasta) : "Hasta")
            font: AppTheme.headlineSmall
            color: AppTheme.text
        }
    }

    CalendarioMensual {
        id: calendario
        primerDia: dialogo.primerDia
        ultimoDia: dialogo.ultimoDia
        desde: dialogo.desde
        hasta: dialogo.hasta
        onDiaElegido: dia => dialogo.elegir(dia)
    }

    footer: PieDeDialogo {
        aceptarHabilitado: dialogo.completo
        onAceptar: dialogo.accept()
        onCancelar: dialogo.reject()
    }
}
