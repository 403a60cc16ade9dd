import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// What the root screen shows while the restaurant has no branch: the first-branch form for an
// administrator or a manager, a notice and "Cerrar sesión" for anyone else. Once the branch is
// created the reloaded list selects it and the root screen moves on to the panel.
PaginaBase {
    id: pantalla
    objectName: "createFirstBranchScreen"
    conVolver: false
    title: estado.puedeCrear ? "Crea tu primera sucursal" : "Fogonaro"

    // The application's, unless whoever builds the screen passes others.
    property BranchProvider branches: BranchProvider
    property AuthProvider auth: AuthProvider
    readonly property alias estado: estado

    CreateFirstBranchState {
        id: estado
        branches: pantalla.branches
        auth: pantalla.auth
    }

    Flickable {
        id: desplazable
        objectName: "formulario"
        anchors.fill: parent
        visible: estado.puedeCrear
        contentWidth: width
        contentHeight: Math.max(height, formulario.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: formulario
            width: Math.min(420, desplazable.width - 32)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(24, (desplazable.height - implicitHeight) / 2)
            spacing: 16

            Label {
                objectName: "bienvenida"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "¡Bienvenido a Fogonaro!"
                font: AppTheme.headlineSmall
                color: AppTheme.text
            }
            Label {
                objectName: "indicacion"
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Antes de continuar, crea la primera sucursal de tu restaurante."
                font: AppTheme.bodyLarge
                color: AppTheme.text
                opacity: 0.8
            }

            CampoDeTexto {
                id: campoNombre
                objectName: "campoNombre"
                Layout.fillWidth: true
                placeholderText: "Nombre *"
                icono: "storefront"
                enabled: !estado.ocupado
                onTextChanged: estado.nombre = text
                onAccepted: campoDireccion.forceActiveFocus()
            }
            CampoDeTexto {
                id: campoDireccion
                objectName: "campoDireccion"
                Layout.fillWidth: true
                placeholderText: "Dirección (opcional)"
                icono: "place"
                enabled: !estado.ocupado
                onTextChanged: estado.direccion = text
                onAccepted: campoCiudad.forceActiveFocus()
            }
            CampoDeTexto {
                id: campoCiudad
                objectName: "campoCiudad"
                Layout.fillWidth: true
                placeholderText: "Ciudad (opcional)"
                icono: "location_city"
                enabled: !estado.ocupado
                onTextChanged: estado.ciudad = text
                // The state ignores it while a save runs.
                onAccepted: estado.crear()
            }

            Label {
                objectName: "textoDeError"
                Layout.fillWidth: true
                visible: estado.hayError
                text: estado.error
                wrapMode: Text.Wrap
                font: AppTheme.bodyMedium
                color: AppTheme.error
            }

            AvisoDeResultadoIncierto {
                Layout.fillWidth: true
                resultado: estado.incierto
            }

            BotonAcento {
                objectName: "botonCrearSucursal"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                texto: "Crear sucursal"
                ocupado: estado.ocupado || estado.incierto.comprobando
                enabled: !estado.ocupado && !estado.incierto.bloqueaEnvio
                onClicked: estado.crear()
            }
        }
    }

    ColumnLayout {
        objectName: "avisoSinSucursales"
        visible: !estado.puedeCrear
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 32)
        spacing: 12

        Icono {
            Layout.alignment: Qt.AlignHCenter
            nombre: "storefront"
            tamano: 48
            color: AppTheme.icon
        }
        Label {
            objectName: "sinSucursales"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Tu restaurante todavía no tiene sucursales creadas."
            font: AppTheme.titleMedium
            color: AppTheme.text
        }
        Label {
            objectName: "pideAUnAdministrador"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Pide a un administrador que cree la primera sucursal."
            font: AppTheme.bodyMedium
            color: AppTheme.text
            opacity: 0.75
        }
        BotonCerrarSesion {
            objectName: "botonCerrarSesion"
            Layout.alignment: Qt.AlignHCenter
            auth: pantalla.auth
        }
    }
}
