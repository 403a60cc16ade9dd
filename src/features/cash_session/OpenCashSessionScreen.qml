import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Abrir caja": the float in the drawer, typed or counted, and the button that opens the session of
// the selected branch. On success the page closes and the cashier home shows the open drawer.
PaginaBase {
    id: pantalla
    objectName: "openCashSessionScreen"
    title: "Abrir caja"

    property CashSessionProvider cajas: CashSessionProvider
    property BranchProvider branches: BranchProvider
    readonly property alias estado: estado

    OpenCashSessionState {
        id: estado
        objectName: "estado"
        cajas: pantalla.cajas
        branches: pantalla.branches
        conteo: conteo.estado
        onAbierta: pantalla.cerrar()
    }

    Flickable {
        id: desplazable
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: Math.max(24, (desplazable.width - width) / 2)
            y: 24
            width: Math.min(desplazable.width - 48, 460)
            spacing: 16

            ConteoDeCaja {
                id: conteo
                Layout.fillWidth: true
            }
            Label {
                objectName: "errorDeApertura"
                Layout.fillWidth: true
                visible: estado.error.length > 0
                text: estado.error
                color: AppTheme.error
                font: AppTheme.bodyMedium
                wrapMode: Text.Wrap
            }
            AvisoDeResultadoIncierto {
                Layout.fillWidth: true
                resultado: estado.incierto
            }
            BotonAcento {
                objectName: "botonAbrirCaja"
                Layout.fillWidth: true
                texto: "Abrir caja"
                ocupado: estado.ocupado || estado.incierto.comprobando
                enabled: !estado.ocupado && !estado.incierto.bloqueaEnvio
                onClicked: estado.abrir()
            }
        }
    }
}
