pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Proveedores": the tenant's suppliers with their phone and e-mail, and the creation of a new one.
PaginaBase {
    id: pantalla
    objectName: "suppliersScreen"

    property SuppliersProvider proveedores: SuppliersProvider
    readonly property alias estado: estado

    title: "Proveedores"
    carga: pantalla.proveedores.carga
    avisosDe: estado

    CatalogosDeGastosState {
        id: estado
        suppliers: pantalla.proveedores
    }

    ListView {
        objectName: "listaDeProveedores"
        anchors.fill: parent
        visible: pantalla.conContenido
        clip: true
        bottomMargin: 88
        model: pantalla.proveedores.suppliers
        delegate: ItemDelegate {
            id: fila
            required property supplierModel modelData
            readonly property supplierModel datos: modelData
            objectName: "proveedor:" + datos.id
            width: ListView.view ? ListView.view.width : 0
            Accessible.name: datos.name
            contentItem: ColumnLayout {
                spacing: 2
                Label {
                    objectName: "nombre"
                    text: fila.datos.name
                    font: AppTheme.bodyLarge
                    color: AppTheme.text
                }
                Label {
                    objectName: "contacto"
                    text: estado.contactoDe(fila.datos.phone, fila.datos.email)
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    opacity: 0.7
                }
            }
        }
    }

    Pane {
        visible: avisoDeProveedorNuevo.hayAlgo
        anchors.left: parent.left
        anchors.right: botonNuevoProveedor.left
        anchors.bottom: parent.bottom
        anchors.margins: 16
        Material.background: AppTheme.surface
        Material.elevation: 2
        AvisoDeResultadoIncierto {
            id: avisoDeProveedorNuevo
            width: parent.width
            resultado: estado.proveedorIncierto
        }
    }

    RoundButton {
        id: botonNuevoProveedor
        objectName: "botonNuevoProveedor"
        enabled: !estado.proveedorIncierto.bloqueaEnvio
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        Material.background: AppTheme.accent
        Material.foreground: AppTheme.onPrimary
        Accessible.name: "Nuevo proveedor"
        onClicked: {
            campoNombre.text = ""
            campoTelefono.text = ""
            campoCorreo.text = ""
            dialogo.open()
        }
        contentItem: Icono {
            nombre: "add"
            color: AppTheme.onPrimary
        }
    }

    Dialog {
        id: dialogo
        objectName: "dialogoNuevoProveedor"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 400, 400)
        modal: true
        focus: true
        title: "Nuevo proveedor"
        Material.background: AppTheme.surface
        onOpened: campoNombre.forceActiveFocus()
        header: Label {
            text: dialogo.title
            font: AppTheme.dialogTitle
            color: AppTheme.text
            padding: 24
            bottomPadding: 0
        }
        ColumnLayout {
            anchors.fill: parent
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
                placeholderText: "Teléfono (opcional)"
                inputMethodHints: Qt.ImhDialableCharactersOnly
            }
            CampoDeTexto {
                id: campoCorreo
                objectName: "campoCorreo"
                Layout.fillWidth: true
                placeholderText: "Correo (opcional)"
                inputMethodHints: Qt.ImhEmailCharactersOnly
            }
        }
        footer: PieDeDialogo {
            textoAceptar: "Crear"
            onAceptar: {
                const nombre = campoNombre.text
                const telefono = campoTelefono.text
                const correo = campoCorreo.text
                dialogo.close()
                estado.crearProveedor(nombre, telefono, correo)
            }
            onCancelar: dialogo.close()
        }
    }
}
