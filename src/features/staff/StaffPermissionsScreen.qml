pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Permisos": the catalogue's permissions as switches, group by group, marking what differs from the
// person's role, saved as the whole difference against the role. The catalogue comes with the staff
// list's load; the page asks for nothing itself.
PaginaBase {
    id: pantalla
    objectName: "staffPermissionsScreen"

    required property var usuario
    property StaffProvider staffProvider: StaffProvider
    property AuthProvider auth: AuthProvider

    readonly property alias estado: estado

    title: "Permisos"
    ocupada: estado.guardando

    StaffPermissionsState {
        id: estado
        staff: pantalla.staffProvider
        auth: pantalla.auth
        usuario: pantalla.usuario
        onCerrar: pantalla.cerrar()
    }

    // "añadido" or "quitado" beside a permission that differs from the role.
    component Insignia: Rectangle {
        property alias texto: textoInsignia.text
        radius: 6
        color: Qt.rgba(Estados.aviso.r, Estados.aviso.g, Estados.aviso.b, 0.18)
        implicitWidth: textoInsignia.implicitWidth + 10
        implicitHeight: textoInsignia.implicitHeight + 2
        Label {
            id: textoInsignia
            objectName: "textoInsignia"
            anchors.centerIn: parent
            font.family: AppTheme.familiaTexto
            font.pixelSize: AppTheme.fuente(11)
            color: AppTheme.text
        }
    }

    acciones: [
        BotonDeTexto {
            objectName: "botonDejarComoElRol"
            text: "Dejar como el rol"
            Accessible.name: text
            Material.foreground: AppTheme.appBarForeground
            enabled: !estado.guardando && !estado.comoElRol && estado.catalogoListo && estado.puedeGestionar
            onClicked: estado.dejarComoElRol()
        }
    ]

    BusyIndicator {
        objectName: "esperandoCatalogo"
        anchors.centerIn: parent
        visible: !estado.catalogoListo
        running: visible
    }

    Flickable {
        anchors.fill: parent
        visible: estado.catalogoListo
        contentHeight: contenido.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: contenido
            x: 16
            y: 16
            width: Math.min(parent.width - 32, 720)
            spacing: 6

            Label {
                objectName: "nombre"
                Layout.fillWidth: true
                text: pantalla.usuario ? pantalla.usuario.fullName : ""
                font: AppTheme.titleMedium
                color: AppTheme.text
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "lineaDeRol"
                Layout.fillWidth: true
                text: estado.lineaDeRol
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.75
                wrapMode: Text.Wrap
            }

            Rectangle {
                objectName: "tarjetaDeCambios"
                Layout.fillWidth: true
                Layout.topMargin: 8
                implicitHeight: filaDeCambios.implicitHeight + 24
                radius: AppTheme.radioBoton
                color: AppTheme.surface
                border.color: AppTheme.outline
                border.width: 1
                RowLayout {
                    id: filaDeCambios
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    Icono {
                        objectName: "iconoDeCambios"
                        nombre: estado.cambiadas === 0 ? "check_circle" : "tune"
                        tamano: 22
                        color: estado.cambiadas === 0 ? Estados.ok : Estados.aviso
                    }
                    Label {
                        objectName: "textoDeCambios"
                        Layout.fillWidth: true
                        text: estado.textoDeCambios
                        font: AppTheme.bodyMedium
                        color: AppTheme.text
                        wrapMode: Text.Wrap
                    }
                }
            }

            Repeater {
                model: estado.grupos
                delegate: ColumnLayout {
                    id: grupo
                    required property var modelData
                    objectName: "grupo:" + grupo.modelData.titulo
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    spacing: 0
                    Label {
                        objectName: "tituloDelGrupo"
                        text: grupo.modelData.titulo
                        font: AppTheme.titleSmall
                        color: AppTheme.text
                        bottomPadding: 4
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: AppTheme.grosorDivisor
                        color: AppTheme.divider
                    }
                    Repeater {
                        model: grupo.modelData.filas
                        delegate: SwitchDelegate {
                            id: fila
                            required property var modelData
                            objectName: "permiso:" + fila.modelData.key
                            Layout.fillWidth: true
                            checked: fila.modelData.activo
                            enabled: !estado.guardando && estado.puedeGestionar
                            text: fila.modelData.label
                            Accessible.name: fila.modelData.label
                            onToggled: estado.poner(fila.modelData.key, checked)
                            contentItem: ColumnLayout {
                                spacing: 2
                                RowLayout {
                                    Layout.fillWidth: true
                                    Layout.rightMargin: fila.indicator.width + fila.spacing
                                    spacing: 6
                                    Label {
                                        objectName: "titulo"
                                        Layout.fillWidth: implicitWidth > width
                                        Layout.maximumWidth: implicitWidth
                                        text: fila.modelData.label
                                        font: AppTheme.bodyLarge
                                        color: AppTheme.text
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                    Insignia {
                                        objectName: "insignia"
                                        visible: fila.modelData.insignia.length > 0
                                        texto: fila.modelData.insignia
                                    }
                                    Item {
                                        Layout.fillWidth: true
                                    }
                                }
                                Label {
                                    objectName: "descripcion"
                                    Layout.fillWidth: true
                                    Layout.rightMargin: fila.indicator.width + fila.spacing
                                    text: fila.modelData.description
                                    font: AppTheme.bodySmall
                                    color: AppTheme.text
                                    opacity: 0.7
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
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

            BotonAcento {
                objectName: "botonGuardarPermisos"
                Layout.fillWidth: true
                Layout.topMargin: 12
                texto: estado.guardando ? "Guardando..." : "Guardar permisos"
                enabled: !estado.guardando && estado.hayCambios && estado.puedeGestionar
                onClicked: estado.guardar()
            }
            Label {
                objectName: "notaDeAplicacion"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Los cambios aplican de inmediato, sin que la persona tenga que volver a entrar."
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.7
                wrapMode: Text.Wrap
            }
        }
    }
}
