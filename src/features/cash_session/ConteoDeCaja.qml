pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// How much cash is in the drawer: typed as one total, or counted bill by bill with the tenant's
// denominations. Every change the user makes is reported through montoCambiado; the owner reads the
// same value from `estado.monto`.
ColumnLayout {
    id: conteo
    objectName: "conteoDeCaja"
    spacing: 12

    readonly property alias estado: estado
    property var denominations: TenantSettingsProvider.denominations

    signal montoCambiado(var monto)

    ConteoDeCajaState {
        id: estado
        objectName: "estadoDelConteo"
        denominations: conteo.denominations
        onMontoCambiado: monto => conteo.montoCambiado(monto)
    }

    BotonSegmentado {
        objectName: "modoDeConteo"
        Layout.fillWidth: true
        opciones: ["Escribir el total", "Contar billetes"]
        iconos: ["edit", "calculate"]
        conMarca: false
        seleccion: estado.modo === ModoDeConteo.Contar ? 1 : 0
        onElegido: indice => estado.cambiarModo(indice === 1 ? ModoDeConteo.Contar : ModoDeConteo.Escribir)
    }

    // Typed total: kept while the other mode is shown, so it comes back as it was.
    ColumnLayout {
        Layout.fillWidth: true
        visible: estado.modo === ModoDeConteo.Escribir
        spacing: 4
            Label {
                text: "Cuánto dinero hay en la caja"
                font: AppTheme.labelLarge
                color: AppTheme.text
            }
            CampoDeTexto {
                id: campoDelTotal
                objectName: "campoDelTotal"
                Layout.fillWidth: true
                placeholderText: "Cuánto dinero hay en la caja"
                // Labelled above already.
                conEtiqueta: false
                leftPadding: prefijo.implicitWidth + 20
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Component.onCompleted: text = estado.textoDelTotal
                onTextEdited: estado.escribir(text)
                Label {
                    id: prefijo
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: parent.alturaDeEtiqueta / 2
                    text: Money.simbolo
                    font: AppTheme.bodyLarge
                    color: AppTheme.text
                }
            }
            Label {
                objectName: "ayudaDelTotal"
                text: "Puedes escribirlo con puntos: 150.000"
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.7
            }
    }

    // Counted by denominations. The rows are built anew each time the mode is shown, their fields
    // filled from the counts the state kept.
    ColumnLayout {
        Layout.fillWidth: true
        visible: estado.modo === ModoDeConteo.Contar
        spacing: 6
            BusyIndicator {
                objectName: "esperandoDenominaciones"
                Layout.alignment: Qt.AlignHCenter
                visible: estado.denominations.length === 0
                running: visible
                Material.accent: AppTheme.accent
            }
            Label {
                Layout.fillWidth: true
                visible: estado.denominations.length > 0
                text: "Escribe cuántos hay de cada uno. Deja en blanco los que no tengas."
                font: AppTheme.bodySmall
                color: AppTheme.text
                wrapMode: Text.Wrap
            }
            Repeater {
                model: estado.modo === ModoDeConteo.Contar ? estado.denominations : []
                delegate: RowLayout {
                    id: fila
                    required property int index
                    required property real modelData
                    objectName: "denominacion" + index
                    Layout.fillWidth: true
                    spacing: 8
                    Label {
                        Layout.preferredWidth: 110
                        text: Money.format(fila.modelData)
                        font: AppTheme.bodyLarge
                        color: AppTheme.text
                    }
                    Label {
                        text: "×"
                        font: AppTheme.bodyLarge
                        color: AppTheme.text
                    }
                    CampoDeTexto {
                        objectName: "cuenta" + fila.index
                        Layout.preferredWidth: 72
                        horizontalAlignment: TextInput.AlignHCenter
                        placeholderText: "0"
                        Accessible.name: "Cuántos de " + Money.format(fila.modelData)
                        inputMethodHints: Qt.ImhDigitsOnly
                        validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                        Component.onCompleted: text = estado.textoDeConteo(fila.modelData)
                        onTextEdited: estado.contar(text, fila.modelData)
                    }
                    Label {
                        objectName: "linea" + fila.index
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignRight
                        text: estado.lineas[fila.index] || ""
                        font: AppTheme.bodyLarge
                        color: AppTheme.text
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 6
                implicitHeight: AppTheme.grosorDivisor
                color: AppTheme.divider
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: "Total contado"
                    font: AppTheme.titleMedium
                    color: AppTheme.text
                }
                Label {
                    objectName: "totalContado"
                    text: estado.totalContado
                    font: AppTheme.headlineSmall
                    color: AppTheme.accent
                }
            }
        }
}
