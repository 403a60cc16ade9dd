pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Ver lo que ve": read-only, what a person meets after signing in, drawn from the home catalogue
// with the restaurant's hidden sections. Nothing here reacts to a tap.
PaginaBase {
    id: pantalla
    objectName: "vistaPreviaScreen"

    required property var usuario
    property TenantSettingsProvider ajustes: TenantSettingsProvider
    property StaffProvider staffProvider: StaffProvider

    readonly property alias estado: estado
    readonly property color atenuado: Qt.rgba(AppTheme.text.r, AppTheme.text.g, AppTheme.text.b, 0.65)

    title: estado.titulo

    VistaPreviaState {
        id: estado
        usuario: pantalla.usuario
        ocultas: pantalla.ajustes ? pantalla.ajustes.seccionesOcultas : []
        staff: pantalla.staffProvider
    }

    component Rotulo: Label {
        Layout.fillWidth: true
        Layout.topMargin: 18
        font.family: AppTheme.familiaTexto
        font.pixelSize: AppTheme.labelSmall.pixelSize
        font.weight: Font.DemiBold
        font.letterSpacing: 1.2
        color: pantalla.atenuado
    }

    Flickable {
        anchors.fill: parent
        contentHeight: contenido.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: contenido
            x: 16
            y: 16
            width: Math.min(parent.width - 32, 760)
            spacing: 6

            Rectangle {
                objectName: "aviso"
                Layout.fillWidth: true
                implicitHeight: filaDelAviso.implicitHeight + 24
                color: Qt.rgba(Estados.aviso.r, Estados.aviso.g, Estados.aviso.b, 0.12)
                radius: 4
                Rectangle {
                    width: 4
                    height: parent.height
                    color: Estados.aviso
                }
                RowLayout {
                    id: filaDelAviso
                    anchors.fill: parent
                    anchors.margins: 12
                    anchors.leftMargin: 16
                    spacing: 10
                    Icono {
                        nombre: "visibility"
                        tamano: 20
                        color: Estados.aviso
                    }
                    Label {
                        objectName: "textoDelAviso"
                        Layout.fillWidth: true
                        text: "Vista previa. Nada de acá se puede tocar y no estás entrando con su cuenta: es solo lo que le aparece a esta persona."
                        font: AppTheme.bodyMedium
                        color: AppTheme.text
                        wrapMode: Text.Wrap
                    }
                }
            }

            Label {
                objectName: "nombre"
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: pantalla.usuario ? pantalla.usuario.fullName : ""
                font: AppTheme.titleLarge
                color: AppTheme.text
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "lineaDeRol"
                Layout.fillWidth: true
                text: estado.lineaDeRol
                font: AppTheme.bodySmall
                color: pantalla.atenuado
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "lineaInactivo"
                Layout.fillWidth: true
                visible: pantalla.usuario ? !pantalla.usuario.active : false
                text: "Está desactivado: hoy no puede entrar. Esto es lo que vería si lo activas."
                font.family: AppTheme.familiaTexto
                font.pixelSize: AppTheme.bodyMedium.pixelSize
                font.weight: Font.DemiBold
                color: Estados.alerta
                wrapMode: Text.Wrap
            }

            Rotulo {
                text: "AL ENTRAR CAE EN"
            }
            Label {
                objectName: "alEntrar"
                Layout.fillWidth: true
                text: estado.alEntrar
                font: AppTheme.bodyLarge
                color: AppTheme.text
                wrapMode: Text.Wrap
            }

            Rotulo {
                objectName: "tituloDeSecciones"
                text: estado.tituloDeSecciones
            }
            Label {
                objectName: "ninguna"
                Layout.fillWidth: true
                visible: estado.cuantas === 0
                text: "Ninguna. Con estos permisos no puede hacer nada dentro del software."
                font: AppTheme.bodyMedium
                color: Estados.alerta
                wrapMode: Text.Wrap
            }
            Repeater {
                model: estado.grupos
                delegate: ColumnLayout {
                    id: grupo
                    required property grupoDeSecciones modelData
                    readonly property var secciones: grupo.modelData.secciones
                    objectName: "grupo:" + grupo.modelData.titulo
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    spacing: 6
                    Label {
                        text: grupo.modelData.titulo
                        font: AppTheme.titleSmall
                        color: pantalla.atenuado
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: grupo.secciones
                            delegate: Rectangle {
                                id: chip
                                required property seccion modelData
                                objectName: "seccion:" + chip.modelData.clave
                                radius: AppTheme.radioChip
                                color: AppTheme.surface
                                border.color: AppTheme.outline
                                border.width: 1
                                implicitWidth: filaDelChip.implicitWidth + 20
                                implicitHeight: filaDelChip.implicitHeight + 12
                                Accessible.role: Accessible.StaticText
                                Accessible.name: chip.modelData.titulo
                                RowLayout {
                                    id: filaDelChip
                                    anchors.centerIn: parent
                                    spacing: 6
                                    Icono {
                                        nombre: chip.modelData.icono
                                        tamano: 18
                                        color: AppTheme.text
                                    }
                                    Label {
                                        objectName: "titulo"
                                        text: chip.modelData.titulo
                                        font: AppTheme.labelLarge
                                        color: AppTheme.text
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Rotulo {
                text: "LO QUE NO VE"
            }
            Label {
                objectName: "loQueNoVe"
                Layout.fillWidth: true
                text: estado.loQueNoVe
                font: AppTheme.bodyMedium
                color: AppTheme.text
                wrapMode: Text.Wrap
            }
        }
    }
}
