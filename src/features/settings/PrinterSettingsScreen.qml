pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Impresoras": this computer's kitchen and receipt printers, each on the network or installed in the
// system, saved on this computer and tried with a test print of what was saved.
PaginaBase {
    id: pantalla
    objectName: "printerSettingsScreen"
    title: "Impresoras"

    PrinterSettingsState {
        id: estadoDeLaPantalla
        objectName: "ajustes"
        preferencias: PreferenciasDelEquipo
    }

    // One printer: a spinner until its setting and the installed printers are read, then its form.
    component PrinterConfigCard: Pane {
        id: tarjeta
        required property PrinterSettingsState ajustes
        required property int impresora
        Layout.fillWidth: true
        padding: 16
        Material.elevation: 1
        Material.background: AppTheme.surface

        PrinterConfigCardState {
            id: estado
            objectName: "estado"
            ajustes: tarjeta.ajustes
            impresora: tarjeta.impresora
            onAviso: mensaje => SnackBar.mostrar(mensaje)
        }

        VistaDeCarga {
            id: vistaDeCarga
            anchors.fill: parent
            ocupada: !estado.cargada
        }

        ColumnLayout {
            id: formulario
            anchors.left: parent.left
            anchors.right: parent.right
            visible: vistaDeCarga.contenido
            spacing: 0

            Label {
                objectName: "titulo"
                Layout.fillWidth: true
                text: estado.titulo
                font: AppTheme.titleMedium
                color: AppTheme.text
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 12
                text: estado.descripcion
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.65
                wrapMode: Text.Wrap
            }

            Label {
                text: "Tipo de conexión"
                font: AppTheme.labelMedium
                color: AppTheme.text
                opacity: 0.8
            }
            Desplegable {
                objectName: "tipoDeConexion"
                Layout.fillWidth: true
                model: estado.transportes
                currentIndex: estado.transporte
                font: AppTheme.bodyLarge
                Accessible.name: "Tipo de conexión"
                onActivated: indice => estado.transporte = indice
            }

            // The fields keep their name in sight once they hold a value.
            Label {
                Layout.topMargin: 12
                visible: estado.transporte === 0
                text: "IP de la impresora"
                font: AppTheme.labelMedium
                color: AppTheme.text
                opacity: 0.8
            }
            CampoDeTexto {
                objectName: "campoHost"
                Layout.fillWidth: true
                visible: estado.transporte === 0
                placeholderText: "IP de la impresora"
                // Labelled above already.
                conEtiqueta: false
                text: estado.host
                onTextEdited: estado.host = text
            }
            Label {
                Layout.topMargin: 12
                visible: estado.transporte === 0
                text: "Puerto (9100 por defecto)"
                font: AppTheme.labelMedium
                color: AppTheme.text
                opacity: 0.8
            }
            CampoDeTexto {
                objectName: "campoPuerto"
                Layout.fillWidth: true
                visible: estado.transporte === 0
                placeholderText: "Puerto (9100 por defecto)"
                // Labelled above already.
                conEtiqueta: false
                inputMethodHints: Qt.ImhDigitsOnly
                text: estado.puerto
                onTextEdited: estado.puerto = text
            }

            Label {
                Layout.topMargin: 12
                visible: estado.transporte === 1
                text: "Impresora instalada en Windows"
                font: AppTheme.labelMedium
                color: AppTheme.text
                opacity: 0.8
            }
            Desplegable {
                objectName: "impresoraInstalada"
                Layout.fillWidth: true
                visible: estado.transporte === 1
                model: estado.instaladas
                currentIndex: estado.indiceDeInstalada
                displayText: currentIndex < 0 ? "" : currentText
                font: AppTheme.bodyLarge
                Accessible.name: "Impresora instalada en Windows"
                onActivated: indice => estado.elegirInstalada(indice)
            }

            Label {
                Layout.topMargin: 12
                text: "Ancho de papel"
                font: AppTheme.labelMedium
                color: AppTheme.text
                opacity: 0.8
            }
            Desplegable {
                objectName: "anchoDePapel"
                Layout.fillWidth: true
                model: ["58mm", "80mm"]
                currentIndex: estado.papel === 58 ? 0 : 1
                font: AppTheme.bodyLarge
                Accessible.name: "Ancho de papel"
                onActivated: indice => estado.papel = indice === 0 ? 58 : 80
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 12
                BotonAcento {
                    objectName: "botonGuardar"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    texto: "Guardar"
                    onClicked: estado.guardar()
                }
                BotonContorneado {
                    objectName: "botonProbar"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: "Probar"
                    onClicked: estado.probar()
                }
            }
        }

        // Room for the spinner before the form is shown.
        contentHeight: estado.cargada ? formulario.implicitHeight : 88
    }

    Flickable {
        id: desplazable
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: 16
            y: 16
            width: desplazable.width - 32
            spacing: 24

            PrinterConfigCard {
                objectName: "tarjetaCocina"
                ajustes: estadoDeLaPantalla
                impresora: PrinterSettingsState.Cocina
            }
            PrinterConfigCard {
                objectName: "tarjetaRecibos"
                ajustes: estadoDeLaPantalla
                impresora: PrinterSettingsState.Recibos
            }
        }
    }
}
