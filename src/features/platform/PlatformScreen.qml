import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Restaurantes": the platform operator's whole application. Every restaurant of the service with its
// figures, searched by name or NIT; the server's backups; signing out.
PaginaBase {
    id: pantalla
    objectName: "platformScreen"
    conVolver: false
    title: "Restaurantes"
    carga: estado.carga
    // The failure takes the body's place, in the error colour with a filled "Reintentar"; a load shows
    // as the line above the list.
    cara: "enfatica"
    cubre: "soloElFallo"

    property bool saliendo: false

    acciones: [
        BotonActualizar {
            enabled: !estado.ocupado
            onClicked: estado.cargar()
        },
        BotonDeIcono {
            objectName: "botonCopias"
            icono: "shield"
            ayuda: "Copias de seguridad"
            color: AppTheme.appBarForeground
            onClicked: pantalla.abrir(Qt.resolvedUrl("BackupsScreen.qml"))
        },
        BotonDeIcono {
            objectName: "botonCerrarSesion"
            icono: "logout"
            ayuda: "Cerrar sesión"
            color: AppTheme.appBarForeground
            enabled: !pantalla.saliendo
            onClicked: {
                pantalla.saliendo = true
                AuthProvider.logoutDesdeQml().then(resultado => {
                    // Signed out: the root screen moves to the sign-in and this page goes.
                    if (resultado.ok)
                        return
                    pantalla.saliendo = false
                    SnackBar.mostrar(resultado.error)
                })
            }
        }
    ]

    PlatformState {
        id: estado
        objectName: "estado"
        api: ApiClient
    }

    ColumnLayout {
        objectName: "cuerpo"
        anchors.fill: parent
        anchors.topMargin: 16
        visible: pantalla.conContenido
        spacing: 8

        CampoDeTexto {
            id: busqueda
            objectName: "campoDeBusqueda"
            Layout.fillWidth: true
            Layout.maximumWidth: 760
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            icono: "search"
            placeholderText: "Buscar por nombre o NIT"
            onTextChanged: estado.busqueda = text
        }
        ProgressBar {
            objectName: "progresoDeLaCarga"
            Layout.fillWidth: true
            visible: estado.ocupado
            indeterminate: true
            Material.accent: AppTheme.accent
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "sinCoincidencias"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 420)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: estado.sinCoincidencias
                text: "Ningún restaurante coincide."
                font: AppTheme.bodyLarge
                color: AppTheme.text
                opacity: 0.75
            }
            ListView {
                id: lista
                objectName: "listaDeRestaurantes"
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: estado.filas
                ScrollBar.vertical: ScrollBar {}
                delegate: FilaDeRestaurante {
                    id: fila
                    required property restauranteDeLaConsola modelData
                    required property int index
                    objectName: "restaurante" + index
                    readonly property real anchoDeLaLista: ListView.view ? ListView.view.width : 0
                    x: Math.max(16, (fila.anchoDeLaLista - fila.width) / 2)
                    width: Math.min(fila.anchoDeLaLista - 32, 760)
                    titulo: fila.modelData.titulo
                    subtitulo: fila.modelData.subtitulo
                    menuPublicado: fila.modelData.menuPublicado
                }
            }
        }
    }
}
