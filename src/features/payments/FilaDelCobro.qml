import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// One payment row of the charge sheet: its method, its amount (or the rest for the first of several),
// the cash received with the change, or the reason of a bill closed without money. Everything it
// shows comes from its FilaDePago; edits go back to it.
ColumnLayout {
    id: vista
    required property FilaDePago fila

    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            spacing: 2
            Label {
                text: vista.fila.etiquetaDelMetodo
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.75
            }
            Desplegable {
                id: metodo
                objectName: "metodo"
                Layout.fillWidth: true
                model: vista.fila.metodos
                textRole: "etiqueta"
                valueRole: "codigo"
                currentIndex: vista.fila.indiceDelMetodo
                enabled: vista.fila.habilitada
                font: AppTheme.bodyLarge
                Accessible.name: vista.fila.etiquetaDelMetodo
                onActivated: vista.fila.elegirMetodo(currentValue)
                contentItem: Label {
                    leftPadding: 12
                    rightPadding: metodo.indicator ? metodo.indicator.width : 0
                    text: metodo.displayText
                    font: metodo.font
                    color: AppTheme.text
                    verticalAlignment: Text.AlignVCenter
                    // "Saldo a favor ($1.234.567)" may not fit beside an amount.
                    elide: Text.ElideRight
                }
            }
        }

        ColumnLayout {
            visible: vista.fila.conResto
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            spacing: 2
            Label {
                text: "El resto"
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.75
            }
            TextField {
                objectName: "resto"
                Layout.fillWidth: true
                readOnly: true
                enabled: vista.fila.habilitada
                text: vista.fila.textoDelResto
                font: AppTheme.bodyLarge
                Accessible.name: "El resto"
            }
        }

        ColumnLayout {
            visible: vista.fila.conMonto
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            spacing: 2
            Label {
                text: "Monto"
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.75
            }
            CampoDeTexto {
                id: monto
                objectName: "monto"
                Layout.fillWidth: true
                enabled: vista.fila.habilitada
                text: vista.fila.montoTexto
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Accessible.name: "Monto"
                onTextEdited: vista.fila.montoTexto = text
            }
        }

        BotonDeIcono {
            objectName: "quitar"
            visible: vista.fila.quitable
            enabled: vista.fila.habilitada
            Layout.alignment: Qt.AlignBottom
            icono: "close"
            ayuda: "Quitar esta forma de pago"
            onClicked: vista.fila.quitar()
        }
    }

    ColumnLayout {
        visible: vista.fila.conRecibido
        Layout.fillWidth: true
        spacing: 2
        Label {
            text: vista.fila.etiquetaDelRecibido
            font: AppTheme.bodySmall
            color: AppTheme.text
            opacity: 0.75
        }
        CampoDeTexto {
            objectName: "recibido"
            Layout.fillWidth: true
            enabled: vista.fila.habilitada
            text: vista.fila.recibidoTexto
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Accessible.name: vista.fila.etiquetaDelRecibido
            onTextEdited: vista.fila.recibidoTexto = text
        }
        Label {
            objectName: "vuelto"
            visible: text.length > 0
            text: vista.fila.lineaDeVuelto
            font: AppTheme.titleSmall
            color: AppTheme.secondary
        }
    }

    ColumnLayout {
        visible: vista.fila.conMotivo
        Layout.fillWidth: true
        spacing: 2
        Label {
            text: "Motivo (opcional)"
            font: AppTheme.bodySmall
            color: AppTheme.text
            opacity: 0.75
        }
        CampoDeTexto {
            objectName: "motivo"
            Layout.fillWidth: true
            enabled: vista.fila.habilitada
            text: vista.fila.notaTexto
            placeholderText: vista.fila.pistaDelMotivo
            maximumLength: vista.fila.largoDelMotivo
            Accessible.name: "Motivo (opcional)"
            onTextEdited: vista.fila.notaTexto = text
        }
        Label {
            Layout.fillWidth: true
            text: "No cuenta como venta. Queda registrado en los reportes."
            font: AppTheme.bodySmall
            color: AppTheme.text
            opacity: 0.75
            wrapMode: Text.WordWrap
        }
    }

    // A row just added takes the focus in its amount field once it is drawn.
    Component.onCompleted: {
        if (vista.fila.focoPendiente) {
            monto.forceActiveFocus()
            vista.fila.focoAtendido()
        }
    }
}
