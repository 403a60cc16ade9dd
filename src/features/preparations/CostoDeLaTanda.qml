import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// What a batch costs and what each unit of its yield comes to, from the components' current costs.
// Shown only; the server keeps the preparation's own cost.
ColumnLayout {
    id: caja
    property fichaDePreparacion tarjeta
    readonly property int sinCosto: tarjeta.sinCosto
    spacing: 2

    RowLayout {
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            text: "Sale hacer una tanda"
            font: AppTheme.bodyMedium
            color: AppTheme.text
        }
        Label {
            objectName: "costo"
            text: Money.format(caja.tarjeta.costo)
            font.pixelSize: AppTheme.bodyMedium.pixelSize
            font.family: AppTheme.bodyMedium.family
            font.weight: Font.Bold
            color: AppTheme.text
        }
    }
    RowLayout {
        Layout.fillWidth: true
        visible: caja.tarjeta.costoPorUnidad !== null && caja.tarjeta.costoPorUnidad !== undefined
        Label {
            Layout.fillWidth: true
            text: "Cada " + caja.tarjeta.unit + " queda en"
            font: AppTheme.bodySmall
            color: AppTheme.text
            opacity: 0.8
        }
        Label {
            objectName: "costoPorUnidad"
            text: parent.visible ? Money.format(caja.tarjeta.costoPorUnidad) : ""
            font: AppTheme.bodySmall
            color: AppTheme.text
        }
    }
    Label {
        objectName: "faltaRendimiento"
        Layout.fillWidth: true
        visible: caja.tarjeta.costoPorUnidad === null || caja.tarjeta.costoPorUnidad === undefined
        text: "Falta el rendimiento para saber cuánto queda cada " + caja.tarjeta.unit + "."
        wrapMode: Text.Wrap
        font: AppTheme.bodySmall
        color: Estados.aviso
    }
    Label {
        objectName: "sinCosto"
        Layout.fillWidth: true
        visible: caja.sinCosto > 0
        text: caja.sinCosto === 1
              ? "Un componente no tiene costo cargado: la cuenta queda por debajo de lo real."
              : caja.sinCosto + " componentes no tienen costo cargado: la cuenta queda por debajo de lo real."
        wrapMode: Text.Wrap
        font: AppTheme.bodySmall
        color: Estados.aviso
    }
}
