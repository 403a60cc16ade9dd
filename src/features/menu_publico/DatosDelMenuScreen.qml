import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The contact data the public menu shows under the restaurant's name: the welcome line, the address,
// the phone and the social links, saved together. The server shapes the links and numbers.
PaginaBase {
    id: pantalla
    objectName: "datosDelMenuScreen"
    title: "Datos de contacto"

    readonly property alias estado: estado

    DatosDelMenuState {
        id: estado
        objectName: "estado"
        menu: MenuPublicoProvider
        onGuardado: pantalla.cerrar()
    }

    function guardar() {
        estado.guardar(direccion.text, telefono.text, bienvenida.text, whatsapp.text, instagram.text,
                       facebook.text)
    }

    // A labelled one-line field with its help line under it (and a counter when it has a limit).
    component Campo: ColumnLayout {
        id: campo
        property string etiqueta
        property string ayuda
        property string ejemplo
        property int maximo: 0
        property alias text: entrada.text
        property alias entrada: entrada
        property alias inputMethodHints: entrada.inputMethodHints
        // The page's saving state, given in: an inline component sees no name of the page.
        required property bool ocupado
        Layout.fillWidth: true
        spacing: 4
        Label {
            Layout.fillWidth: true
            text: campo.etiqueta
            font: AppTheme.labelLarge
            color: AppTheme.text
        }
        CampoDeTexto {
            id: entrada
            objectName: "campo"
            Layout.fillWidth: true
            maximumLength: campo.maximo > 0 ? campo.maximo : 32767
            enabled: !campo.ocupado
            Accessible.name: campo.etiqueta
            // The example, shown while the field is empty; the field is named by its label above.
            Label {
                objectName: "ejemplo"
                x: entrada.leftPadding
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: parent.alturaDeEtiqueta / 2
                visible: entrada.length === 0 && !entrada.preeditText
                text: campo.ejemplo
                font: entrada.font
                color: AppTheme.text
                opacity: 0.45
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: campo.ayuda.length > 0 || campo.maximo > 0
            Label {
                Layout.fillWidth: true
                text: campo.ayuda
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.7
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "contador"
                visible: campo.maximo > 0
                text: entrada.length + "/" + campo.maximo
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.7
            }
        }
    }

    Flickable {
        id: lista
        objectName: "lista"
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: 20
            y: 20
            width: Math.min(lista.width - 40, 720)
            spacing: 16

            Label {
                Layout.fillWidth: true
                text: "Van arriba de la carta, debajo del nombre."
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.8
                wrapMode: Text.Wrap
            }
            Campo {
                ocupado: estado.ocupado
                id: bienvenida
                objectName: "campoBienvenida"
                etiqueta: "Frase de bienvenida (opcional)"
                ayuda: "Un renglón, no un párrafo: si es largo deja de leerse"
                ejemplo: "Cocina de leña desde 1998"
                maximo: estado.maximoDeBienvenida
                inputMethodHints: Qt.ImhNone
                Component.onCompleted: text = estado.bienvenida
            }
            Campo {
                ocupado: estado.ocupado
                id: direccion
                objectName: "campoDireccion"
                etiqueta: "Dirección"
                ayuda: "Con esto aparece el botón \"Cómo llegar\", que abre el mapa"
                Component.onCompleted: text = estado.direccion
            }
            Campo {
                ocupado: estado.ocupado
                id: telefono
                objectName: "campoTelefono"
                etiqueta: "Teléfono"
                ayuda: "El comensal lo toca y te llama"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                Component.onCompleted: text = estado.telefono
            }
            Label {
                Layout.fillWidth: true
                text: "La dirección y el teléfono son los mismos que salen impresos en el recibo. Si los cambias acá, cambian también allá."
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.8
                wrapMode: Text.Wrap
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: AppTheme.grosorDivisor
                color: AppTheme.divider
            }
            Label {
                text: "Redes"
                font: AppTheme.titleSmall
                color: AppTheme.text
            }
            Campo {
                ocupado: estado.ocupado
                id: whatsapp
                objectName: "campoWhatsapp"
                etiqueta: "WhatsApp (opcional)"
                ayuda: "Con indicativo de país. Pone el botón \"Pedir por WhatsApp\""
                ejemplo: "573001234567"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                Component.onCompleted: text = estado.whatsapp
            }
            Campo {
                ocupado: estado.ocupado
                id: instagram
                objectName: "campoInstagram"
                etiqueta: "Instagram (opcional)"
                ayuda: "Solo el usuario, o pega el enlace: se acomoda solo"
                ejemplo: "@mirestaurante"
                inputMethodHints: Qt.ImhNoAutoUppercase
                Component.onCompleted: text = estado.instagram
            }
            Campo {
                ocupado: estado.ocupado
                id: facebook
                objectName: "campoFacebook"
                etiqueta: "Facebook (opcional)"
                ejemplo: "mirestaurante"
                inputMethodHints: Qt.ImhNoAutoUppercase
                Component.onCompleted: text = estado.facebook
            }
            Label {
                objectName: "textoDeError"
                Layout.fillWidth: true
                visible: estado.error.length > 0
                text: estado.error
                font: AppTheme.bodyMedium
                color: AppTheme.error
                wrapMode: Text.Wrap
            }
            BotonAcento {
                objectName: "botonGuardar"
                Layout.fillWidth: true
                texto: estado.ocupado ? "Guardando…" : "Guardar"
                enabled: estado.puedeGuardar
                onClicked: pantalla.guardar()
            }
        }
    }
}
