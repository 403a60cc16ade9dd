import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

// Picks a time of day on a 24-hour clock. "Aceptar" reports it through horaElegida.
Dialog {
    id: dialogo
    property string titulo: "Seleccionar hora"
    property int hora: 12
    property int minuto: 0
    readonly property string texto: dos(horas.currentIndex) + ":" + dos(minutos.currentIndex)

    signal horaElegida(int hora, int minuto)

    function dos(n) {
        return n < 10 ? "0" + n : "" + n
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    Material.background: AppTheme.surface

    onAboutToShow: {
        horas.currentIndex = Math.min(Math.max(hora, 0), 23)
        minutos.currentIndex = Math.min(Math.max(minuto, 0), 59)
    }
    onAccepted: {
        hora = horas.currentIndex
        minuto = minutos.currentIndex
        horaElegida(hora, minuto)
    }

    header: Label {
        text: dialogo.titulo
        font: AppTheme.labelMedium
        color: AppTheme.text
        padding: 24
        bottomPadding: 0
    }

    Row {
        spacing: 8
        Tumbler {
            id: horas
            objectName: "horas"
            Accessible.name: "Hora"
            model: 24
            visibleItemCount: 5
            delegate: marca
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: ":"
            font: AppTheme.headlineMedium
            color: AppTheme.text
        }
        Tumbler {
            id: minutos
            objectName: "minutos"
            Accessible.name: "Minutos"
            model: 60
            visibleItemCount: 5
            delegate: marca
        }
    }

    Component {
        id: marca
        Label {
            required property int index
            text: index < 10 ? "0" + index : String(index)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: AppTheme.letra(24, 500)
            color: AppTheme.text
            opacity: 1.0 - Math.abs(Tumbler.displacement) / 3
        }
    }

    footer: PieDeDialogo {
        onAceptar: dialogo.accept()
        onCancelar: dialogo.reject()
    }
}
