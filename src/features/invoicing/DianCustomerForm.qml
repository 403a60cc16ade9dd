import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// The buyer of an electronic invoice. It starts from `value`, owns its fields from then on, and reports
// every change (a document type chosen, a key typed, "Consumidor Final") through `cambiado` with the
// whole value as it stands, untrimmed.
ColumnLayout {
    id: formulario
    objectName: "dianCustomerForm"

    property dianCustomerFormValue value
    signal cambiado(dianCustomerFormValue value)

    spacing: 8

    readonly property var tipos: [
        {codigo: "CC", texto: "Cédula de ciudadanía"},
        {codigo: "NIT", texto: "NIT"},
        {codigo: "CE", texto: "Cédula de extranjería"},
        {codigo: "PA", texto: "Pasaporte"}
    ]

    function actual() {
        return formulario.value.conCampos(tipo.currentValue, numero.text, nombre.text, correo.text)
    }
    function informar() {
        formulario.cambiado(actual())
    }
    function usarConsumidorFinal() {
        const v = actual().consumidorFinal()
        tipo.currentIndex = Math.max(0, tipo.indexOfValue(v.docType))
        numero.text = v.docNumber
        nombre.text = v.name
        formulario.cambiado(v)
    }

    Component.onCompleted: {
        tipo.currentIndex = Math.max(0, tipo.indexOfValue(formulario.value.docType))
        numero.text = formulario.value.docNumber
        nombre.text = formulario.value.name
        correo.text = formulario.value.email
    }

    BotonDeTexto {
        objectName: "botonConsumidorFinal"
        Layout.fillWidth: true
        text: "Usar \"Consumidor Final\" (sin datos del cliente)"
        onClicked: formulario.usarConsumidorFinal()
    }
    Label {
        text: "Tipo de documento"
        font: AppTheme.labelMedium
        color: AppTheme.text
        opacity: 0.8
    }
    Desplegable {
        id: tipo
        objectName: "tipoDeDocumento"
        Layout.fillWidth: true
        model: formulario.tipos
        textRole: "texto"
        valueRole: "codigo"
        font: AppTheme.bodyLarge
        Accessible.name: "Tipo de documento"
        onActivated: formulario.informar()
    }
    CampoDeTexto {
        id: numero
        objectName: "numeroDeDocumento"
        Layout.fillWidth: true
        placeholderText: "Número de documento"
        onTextEdited: formulario.informar()
    }
    CampoDeTexto {
        id: nombre
        objectName: "nombreDelComprador"
        Layout.fillWidth: true
        placeholderText: "Nombre / razón social"
        onTextEdited: formulario.informar()
    }
    CampoDeTexto {
        id: correo
        objectName: "correoDelComprador"
        Layout.fillWidth: true
        placeholderText: "Correo (opcional)"
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        onTextEdited: formulario.informar()
    }
}
