import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Clientes": whether the credit balance is offered when charging and whether customers earn points.
// Read from the server each time the page opens; nothing is sent until "Guardar", which stays off
// until the restaurant's values have been read.
PaginaBase {
    id: pantalla
    objectName: "clientesSettingsScreen"
    title: "Clientes"

    carga: estado.carga
    avisosDe: estado

    ClientesSettingsState {
        id: estado
        objectName: "estado"
        api: ApiClient
        settings: TenantSettingsProvider
    }

    Flickable {
        id: desplazable
        objectName: "formulario"
        anchors.fill: parent
        visible: pantalla.conContenido && estado.carga.cargado
        contentHeight: columna.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: Math.max(20, (desplazable.width - width) / 2)
            y: 20
            width: Math.min(desplazable.width - 40, 640)
            spacing: 0

            Label {
                Layout.fillWidth: true
                text: "La cuenta de cada cliente —lo que debe o lo que se le debe— está siempre disponible en su ficha. Acá se deciden las dos cosas que no todos usan."
                font: AppTheme.bodyMedium
                color: AppTheme.text
                wrapMode: Text.Wrap
            }
            FilaConInterruptor {
                objectName: "interruptorSaldo"
                Layout.topMargin: 20
                titulo: "Cobrar con el saldo a favor"
                subtitulo: "Al cobrar aparece \"Saldo a favor\" como forma de pago, si el cliente tiene. Nunca deja su cuenta en negativo."
                checked: estado.saldo
                onToggled: estado.saldo = checked
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.bottomMargin: 16
                implicitHeight: AppTheme.grosorDivisor
                color: AppTheme.divider
            }
            FilaConInterruptor {
                objectName: "interruptorPuntos"
                titulo: "Puntos por compra"
                subtitulo: "Cada cliente acumula puntos según lo que gasta. Por ahora los puntos solo se acumulan y se consultan: todavía no se canjean por descuentos."
                checked: estado.puntos
                onToggled: estado.puntos = checked
            }
            CampoConNota {
                objectName: "campoMonto"
                Layout.leftMargin: 16
                Layout.topMargin: 8
                visible: estado.puntos
                etiqueta: "Un punto por cada"
                nota: "En pesos. Con 1.000, una cuenta de $25.000 da 25 puntos."
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                texto: estado.monto
                onEditado: valor => estado.monto = valor
            }
            BotonAcento {
                objectName: "botonGuardar"
                Layout.fillWidth: true
                Layout.topMargin: 28
                texto: "Guardar"
                ocupado: estado.ocupado
                enabled: estado.carga.cargado && !estado.ocupado
                onClicked: estado.guardar()
            }
        }
    }
}
