pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The account form: a new account, or an existing one given as `existente`. It closes itself once
// the server stored the account.
PaginaBase {
    id: pantalla
    objectName: "createStaffScreen"

    property var existente: null
    property StaffProvider staffProvider: StaffProvider
    property AuthProvider auth: AuthProvider
    property BranchProvider branchProvider: BranchProvider

    readonly property alias estado: estado

    title: estado.esEdicion ? "Editar empleado" : "Nuevo empleado"

    CreateStaffState {
        id: estado
        staff: pantalla.staffProvider
        auth: pantalla.auth
        sucursales: pantalla.branchProvider
        onCerrar: pantalla.cerrar()
    }
    Component.onCompleted: {
        if (pantalla.existente)
            estado.existente = pantalla.existente
        campoNombre.text = estado.fullName
        campoCorreo.text = estado.email
    }
    // The typed texts go when the page goes.
    Component.onDestruction: {
        campoNombre.text = ""
        campoCorreo.text = ""
        campoClave.text = ""
    }

    component Nota: Label {
        Layout.fillWidth: true
        font: AppTheme.bodySmall
        color: AppTheme.text
        opacity: 0.7
        wrapMode: Text.Wrap
    }
    component ErrorDeCampo: Label {
        Layout.fillWidth: true
        visible: text.length > 0
        font: AppTheme.bodySmall
        color: AppTheme.error
        wrapMode: Text.Wrap
    }

    Flickable {
        anchors.fill: parent
        contentHeight: formulario.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: formulario
            x: 16
            y: 16
            width: Math.min(parent.width - 32, 560)
            spacing: 6

            CampoDeTexto {
                id: campoNombre
                objectName: "campoNombre"
                Layout.fillWidth: true
                placeholderText: "Nombre completo"
                // Names are written with capitals where a keyboard offers them.
                inputMethodHints: Qt.ImhPreferUppercase
                onTextChanged: estado.fullName = text
            }
            ErrorDeCampo {
                objectName: "errorNombre"
                text: estado.errorNombre
            }

            CampoDeTexto {
                id: campoCorreo
                objectName: "campoCorreo"
                Layout.fillWidth: true
                Layout.topMargin: 8
                placeholderText: "Correo"
                inputMethodHints: Qt.ImhEmailCharactersOnly
                enabled: !estado.esEdicion
                onTextChanged: estado.email = text
            }
            Nota {
                objectName: "notaCorreo"
                text: estado.esEdicion ? "El correo no se puede cambiar" : "Con este correo va a iniciar sesión"
            }
            ErrorDeCampo {
                objectName: "errorCorreo"
                text: estado.errorCorreo
            }

            CampoDeTexto {
                id: campoClave
                objectName: "campoClave"
                Layout.fillWidth: true
                Layout.topMargin: 8
                placeholderText: estado.esEdicion ? "Nueva contraseña (opcional)" : "Contraseña"
                echoMode: TextInput.Password
                onTextChanged: estado.password = text
            }
            Nota {
                objectName: "notaClave"
                text: estado.esEdicion ? "Déjalo vacío para no cambiarla" : "Mínimo 8 caracteres. El empleado la usa para entrar"
            }
            ErrorDeCampo {
                objectName: "errorClave"
                text: estado.errorClave
            }

            Label {
                Layout.topMargin: 12
                text: "Rol"
                font: AppTheme.titleSmall
                color: AppTheme.text
            }
            ButtonGroup {
                id: grupoDeRoles
            }
            Repeater {
                model: estado.roles
                delegate: RadioDelegate {
                    id: opcion
                    required property staffRole modelData
                    objectName: "rol:" + opcion.modelData.value
                    Layout.fillWidth: true
                    ButtonGroup.group: grupoDeRoles
                    checked: estado.role === opcion.modelData.value
                    enabled: !estado.ocupado
                    text: opcion.modelData.label
                    Accessible.name: opcion.modelData.label
                    onClicked: estado.role = opcion.modelData.value
                    contentItem: Column {
                        leftPadding: opcion.indicator.width + opcion.spacing
                        spacing: 2
                        Label {
                            text: opcion.modelData.label
                            font: AppTheme.bodyLarge
                            color: AppTheme.text
                        }
                        Label {
                            width: opcion.availableWidth - opcion.indicator.width - opcion.spacing
                            text: opcion.modelData.description
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.7
                            wrapMode: Text.Wrap
                        }
                    }
                    indicator.x: opcion.leftPadding
                }
            }

            ColumnLayout {
                objectName: "seccionSucursales"
                Layout.fillWidth: true
                Layout.topMargin: 12
                visible: estado.conSucursales
                spacing: 4
                Label {
                    text: "Sucursales"
                    font: AppTheme.titleSmall
                    color: AppTheme.text
                }
                Nota {
                    text: "Si no marcas ninguna, queda con acceso a todas. Administrador, gerente y contador las ven todas sin importar esto."
                }
                Repeater {
                    model: pantalla.branchProvider ? pantalla.branchProvider.branches : []
                    delegate: CheckDelegate {
                        id: caja
                        required property var modelData
                        objectName: "sucursal:" + caja.modelData.id
                        Layout.fillWidth: true
                        text: caja.modelData.name
                        Accessible.name: text
                        checked: estado.branchIds.indexOf(caja.modelData.id) >= 0
                        enabled: !estado.ocupado
                        onClicked: estado.marcarSucursal(caja.modelData.id, checked)
                    }
                }
            }

            Label {
                objectName: "textoDeError"
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: estado.error.length > 0
                text: estado.error
                color: AppTheme.error
                font: AppTheme.bodyMedium
                wrapMode: Text.Wrap
            }

            AvisoDeResultadoIncierto {
                Layout.fillWidth: true
                Layout.topMargin: 8
                resultado: estado.incierto
            }

            BotonAcento {
                objectName: "botonGuardar"
                Layout.fillWidth: true
                Layout.topMargin: 12
                texto: estado.textoDelBoton
                ocupado: estado.incierto.comprobando
                enabled: !estado.ocupado && !estado.incierto.bloqueaEnvio
                onClicked: estado.guardar()
            }
        }
    }
}
