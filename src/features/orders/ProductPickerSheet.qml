import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The product picker's sheet: how many, which options and a note for one dish, with what the line
// will cost under the promotions in force. "Agregar" closes it with the CartLineDraft
// (cerradaCon(linea)); Esc, a click outside or the back action close it with null. It may take the
// whole height of the window and stays clear of an on-screen keyboard.
HojaInferior {
    id: hoja
    objectName: "productPickerSheet"

    // The catalogue's Product.
    required property var producto
    property alias estado: selector

    anchoMaximo: 560
    alturaMaxima: parent ? parent.height : 0

    ProductPickerState {
        id: selector
        objectName: "estado"
        promociones: PromotionsProvider
        product: hoja.producto
        notas: campoNotas.text
    }

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 12

        // The dish and its offer label.
        NombreConOferta {
            objectName: "titulo"
            Layout.fillWidth: true
            nombre: selector.titulo
            etiqueta: selector.etiquetaDeOferta
            fuente: AppTheme.titleLarge
        }

        // The unit price, struck against the list price when a promotion lowers it, and the offer.
        Flow {
            Layout.fillWidth: true
            spacing: 0
            Label {
                objectName: "precioDeLista"
                visible: selector.conPrecioRebajado
                text: selector.textoPrecioDeLista + " "
                font.family: AppTheme.familiaTexto
                font.pixelSize: AppTheme.fuente(16)
                font.strikeout: true
                color: AppTheme.text
                opacity: 0.6
            }
            Label {
                objectName: "precio"
                text: selector.textoPrecio
                font: selector.conPrecioRebajado ? AppTheme.letra(16, 600) : AppTheme.bodyLarge
                color: selector.conPrecioRebajado ? AppTheme.accent : AppTheme.text
            }
            Label {
                objectName: "nombreDeOferta"
                visible: selector.conOferta
                text: selector.textoDeOferta
                font: AppTheme.bodyLarge
                color: AppTheme.text
                opacity: 0.8
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            BotonDeIcono {
                objectName: "botonRestar"
                icono: "remove_circle_outline"
                ayuda: "Uno menos"
                enabled: selector.puedeRestar
                onClicked: selector.restar()
            }
            Label {
                objectName: "cantidad"
                text: selector.cantidad
                font: AppTheme.headlineSmall
                color: AppTheme.text
                horizontalAlignment: Text.AlignHCenter
                Layout.minimumWidth: 40
            }
            BotonDeIcono {
                objectName: "botonSumar"
                icono: "add_circle_outline"
                ayuda: "Uno más"
                onClicked: selector.sumar()
            }
        }

        // What the offer gives at this quantity, then the line's total and saving.
        Label {
            objectName: "llevanYPagan"
            Layout.fillWidth: true
            visible: text.length > 0
            text: selector.textoLlevanYPagan
            font: AppTheme.letra(14, 600)
            color: AppTheme.accent
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "faltan"
            Layout.fillWidth: true
            visible: text.length > 0
            text: selector.textoFaltan
            font: AppTheme.bodySmall
            color: AppTheme.text
            wrapMode: Text.Wrap
        }
        Flow {
            Layout.fillWidth: true
            Label {
                objectName: "total"
                text: selector.textoTotal
                font: AppTheme.letra(16, 700)
                color: AppTheme.text
            }
            Label {
                objectName: "ahorro"
                visible: text.length > 0
                text: selector.textoAhorro
                font: AppTheme.bodyLarge
                color: AppTheme.accent
            }
        }

        // Each group of options: a divider, its header, then one check row per option.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Repeater {
                model: selector.opciones
                delegate: ColumnLayout {
                    id: opcion
                    required property var modelData
                    required property int index
                    readonly property var vista: selector // qmllint disable unqualified
                    Layout.fillWidth: true
                    spacing: 0

                    Rectangle {
                        visible: opcion.modelData.esGrupo
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        Layout.bottomMargin: 8
                        implicitHeight: AppTheme.grosorDivisor
                        color: AppTheme.divider
                    }
                    Label {
                        objectName: "grupo" + opcion.modelData.grupo
                        visible: opcion.modelData.esGrupo
                        Layout.fillWidth: true
                        text: opcion.modelData.texto
                        font: AppTheme.titleSmall
                        color: AppTheme.text
                        wrapMode: Text.Wrap
                    }
                    FilaDeEleccion {
                        objectName: "opcion" + opcion.modelData.grupo + "_" + opcion.modelData.opcion
                        visible: !opcion.modelData.esGrupo
                        Layout.fillWidth: true
                        topPadding: 2
                        bottomPadding: 2
                        text: opcion.modelData.texto
                        font: AppTheme.bodyMedium
                        // The tick shows the state's choice; a tap asks the state, which may refuse it.
                        checked: opcion.modelData.elegida
                        Material.accent: AppTheme.accent
                        onClicked: opcion.vista.tocar(opcion.modelData.grupo, opcion.modelData.opcion)
                    }
                }
            }
        }

        CampoDeTexto {
            id: campoNotas
            objectName: "campoNotas"
            Layout.fillWidth: true
            placeholderText: "Notas (ej. sin cebolla)"
        }

        BotonAcento {
            objectName: "botonAgregar"
            Layout.fillWidth: true
            texto: "Agregar"
            onClicked: hoja.cerrarCon(selector.agregar())
        }
    }
}
