import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Nuevo cliente": name and phone are needed, e-mail and notes optional. Saved, the page closes and
// hands the new customer to whoever opened it; a refusal says why and keeps what was typed.
PaginaBase {
    id: pantalla
    objectName: "createCustomerScreen"
    title: "Nuevo cliente"
    avisosDe: estado

    CreateCustomerState {
        id: estado
        objectName: "estado"
        customers: CustomersProvider
        onCreado: cliente => pantalla.cerrar(cliente)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: columna
            x: 24
            y: 24
            width: Math.min(parent.width - 48, 560)
            spacing: 12

            CampoDeTexto {
                id: campoNombre
                objectName: "campoNombre"
                Layout.fillWidth: true
                placeholderText: "Nombre"
            }
            CampoDeTexto {
                id: campoTelefono
                objectName: "campoTelefono"
                Layout.fillWidth: true
                placeholderText: "Teléfono"
                inputMethodHints: Qt.ImhDialableCharactersOnly
            }
            CampoDeTexto {
                id: campoCorreo
                objectName: "campoCorreo"
                Layout.fillWidth: true
                placeholderText: "Correo (opcional)"
                inputMethodHints: Qt.ImhEmailCharactersOnly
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
                objectName: "botonGuardarCliente"
                Layout.fillWidth: true
                Layout.topMargin: 8
                texto: "Guardar cliente"
                ocupado: estado.ocupado || estado.incierto.comprobando
                enabled: !estado.ocupado && !estado.incierto.bloqueaEnvio
                onClicked: estado.guardar(campoNombre.text, campoTelefono.text, campoCorreo.text, campoNotas.text)
            }
        }
    }
}
