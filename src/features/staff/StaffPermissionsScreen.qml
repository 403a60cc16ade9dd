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
    ocupada: estado.ocupado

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
            enabled: !estado.ocupado && !estado.comoElRol && estado.catalogoListo && estado.puedeGestionar
            onClicked: estado.dejarComoElRol()
        }
    ]

    // Busy until the catalogue of permissions is read.
    VistaDeCarga {
        id: vistaDeCarga
        anchors.fill: parent
        ocupada: !estado.catalogoListo
    }

    Flickable {
        anchors.fill: parent
        visible: vistaDeCarga.contenido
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

            // One switch per permission; the first of each group heads it with the group's title.
            Repeater {
                model: estado.filas
                delegate: ColumnLayout {
                    id: entrada
                    required property filaDePermiso modelData
                    readonly property filaDePermiso datos: modelData
                    Layout.fillWidth: true
                    spacing: 0
                    ColumnLayout {
                        objectName: "grupo:" + entrada.datos.grupo
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        visible: entrada.datos.primeraDelGrupo
                        spacing: 0
                        Label {
                            objectName: "tituloDelGrupo"
                            text: entrada.datos.grupo
                            font: AppTheme.titleSmall
                            color: AppTheme.text
                            bottomPadding: 4
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: AppTheme.grosorDivisor
                            color: AppTheme.divider
                        }
                    }
                    SwitchDelegate {
                        id: fila
                        objectName: "permiso:" + entrada.datos.key
                        Layout.fillWidth: true
                        checked: entrada.datos.activo
                        enabled: !estado.ocupado && estado.puedeGestionar
                        text: entrada.datos.label
                        Accessible.name: entrada.datos.label
                        onToggled: {
                            estado.poner(entrada.datos.key, fila.checked)
                            // The row stays (only its value changes): the switch follows the state
                            // again, also through "Dejar como el rol".
                            fila.checked = Qt.binding(() => entrada.datos.activo)
                        }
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
                                    text: entrada.datos.label
                                    font: AppTheme.bodyLarge
                                    color: AppTheme.text
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                Insignia {
                                    objectName: "insignia"
                                    visible: entrada.datos.insignia.length > 0
                                    texto: entrada.datos.insignia
                                }
                                Item {
                                    Layout.fillWidth: true
                                }
                            }
                            Label {
                                objectName: "descripcion"
                                Layout.fillWidth: true
                                Layout.rightMargin: fila.indicator.width + fila.spacing
                                text: entrada.datos.description
                                font: AppTheme.bodySmall
                                color: AppTheme.text
                                opacity: 0.7
                                wrapMode: Text.Wrap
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
                texto: estado.ocupado ? "Guardando..." : "Guardar permisos"
                enabled: !estado.ocupado && estado.hayCambios && estado.puedeGestionar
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
