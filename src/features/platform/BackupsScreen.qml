import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Copias de seguridad": the server's backup status with its alert, a copy made now, every stored
// copy to download to this computer, and how a restore is run on the server (never from here).
PaginaBase {
    id: pantalla
    objectName: "backupsScreen"
    title: "Copias de seguridad"
    carga: estado.carga
    avisosDe: estado
    // The failure takes the body's place, in the error colour with a filled "Reintentar"; a load shows
    // as the small ring beside the button.
    cara: "enfatica"
    cubre: "soloElFallo"

    // The tests hand the state's saving to a folder of their own.
    readonly property alias estadoDeLaPagina: estado

    acciones: [
        BotonActualizar {
            enabled: !estado.ocupado
            onClicked: estado.cargar()
        }
    ]

    BackupsState {
        id: estado
        objectName: "estado"
        api: ApiClient
    }
    // Opened over the console: when the session ends (signed out elsewhere, or expired) the page goes
    // with it instead of staying over the sign-in.
    Connections {
        target: AuthProvider
        function onSesionCerrada() {
            pantalla.cerrar()
        }
    }

    Flickable {
        id: desplazable
        objectName: "cuerpo"
        anchors.fill: parent
        visible: pantalla.conContenido
        contentHeight: columna.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: Math.max(16, (desplazable.width - width) / 2)
            y: 24
            width: Math.min(desplazable.width - 32, 760)
            spacing: 12

            // The alert: a warning icon and the server's reason, on the alert colour at 10 %.
            Rectangle {
                objectName: "alerta"
                Layout.fillWidth: true
                visible: estado.alerta
                implicitHeight: filaDeAlerta.implicitHeight + 24
                radius: AppTheme.radioTarjeta
                readonly property color tono: AppTheme.estados.alerta
                color: Qt.rgba(tono.r, tono.g, tono.b, 0.10)
                border.width: 1
                border.color: Qt.rgba(tono.r, tono.g, tono.b, 0.50)
                RowLayout {
                    id: filaDeAlerta
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 12
                    Icono {
                        Layout.alignment: Qt.AlignTop
                        nombre: "warning"
                        color: AppTheme.estados.alerta
                    }
                    Label {
                        objectName: "motivoDeAlerta"
                        Layout.fillWidth: true
                        text: estado.motivoDeAlerta
                        font: AppTheme.bodyMedium
                        color: AppTheme.text
                        wrapMode: Text.Wrap
                    }
                }
            }

            // The summary: three label and value lines and the daily note.
            Rectangle {
                objectName: "resumen"
                Layout.fillWidth: true
                visible: estado.hayEstado
                implicitHeight: resumen.implicitHeight + 32
                radius: AppTheme.radioTarjeta
                color: AppTheme.surface
                border.width: 1
                border.color: AppTheme.divider
                ColumnLayout {
                    id: resumen
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 8
                    Repeater {
                        model: [
                            {etiqueta: "Última copia", valor: estado.ultimaCopia, nombre: "ultimaCopia"},
                            {etiqueta: "Copias guardadas", valor: estado.copiasGuardadas, nombre: "copiasGuardadas"},
                            {etiqueta: "Carpeta", valor: estado.carpeta, nombre: "carpeta"}
                        ]
                        delegate: RowLayout {
                            id: linea
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 12
                            Label {
                                Layout.preferredWidth: 150
                                Layout.alignment: Qt.AlignTop
                                text: linea.modelData.etiqueta
                                font: AppTheme.labelLarge
                                color: AppTheme.text
                                opacity: 0.75
                            }
                            Label {
                                objectName: linea.modelData.nombre
                                Layout.fillWidth: true
                                text: linea.modelData.valor
                                font: AppTheme.bodyMedium
                                color: AppTheme.text
                                wrapMode: Text.WrapAnywhere
                            }
                        }
                    }
                    Label {
                        objectName: "notaDiaria"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        text: "Se hace una copia automática todos los días a las 3 de la mañana."
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                        opacity: 0.75
                        wrapMode: Text.Wrap
                    }
                }
            }

            RowLayout {
                spacing: 12
                Button {
                    id: crear
                    objectName: "botonCrearCopia"
                    readonly property string texto: estado.creando ? "Creando…" : "Crear copia ahora"
                    enabled: !estado.creando
                    text: texto
                    font: AppTheme.labelLarge
                    Material.background: AppTheme.accent
                    Material.foreground: AppTheme.onPrimary
                    Accessible.name: texto
                    onClicked: estado.crear()
                    contentItem: RowLayout {
                        spacing: 8
                        Item {
                            implicitWidth: 20
                            implicitHeight: 20
                            Icono {
                                anchors.fill: parent
                                visible: !estado.creando
                                nombre: "save"
                                tamano: 20
                                color: AppTheme.onPrimary
                            }
                            BusyIndicator {
                                objectName: "progresoDeLaCopia"
                                anchors.centerIn: parent
                                width: 24
                                height: 24
                                visible: estado.creando
                                running: visible
                                Material.accent: AppTheme.onPrimary
                            }
                        }
                        Label {
                            text: crear.texto
                            font: crear.font
                            color: AppTheme.onPrimary
                            opacity: crear.enabled ? 1 : 0.7
                        }
                    }
                }
                BusyIndicator {
                    objectName: "progresoDeLaCarga"
                    implicitWidth: 28
                    implicitHeight: 28
                    visible: estado.ocupado
                    running: visible
                    Material.accent: AppTheme.accent
                }
            }

            Label {
                Layout.topMargin: 12
                text: "Copias guardadas"
                font: AppTheme.titleMedium
                color: AppTheme.text
            }
            Label {
                objectName: "sinCopias"
                visible: estado.sinCopias
                text: "Todavía no hay ninguna copia."
                font: AppTheme.bodyMedium
                color: AppTheme.text
                opacity: 0.75
            }
            Repeater {
                objectName: "copias"
                model: estado.copias
                // Each row asks for its download; the page's state runs it.
                onItemAdded: (indice, fila) => fila.descargar.connect(estado.descargar)
                delegate: RowLayout {
                    id: copia
                    signal descargar(string nombre)
                    required property copiaDeSeguridad modelData
                    required property int index
                    objectName: "filaDeCopia" + index
                    Layout.fillWidth: true
                    spacing: 12
                    Icono {
                        nombre: "archive"
                        color: AppTheme.icon
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "nombre"
                            Layout.fillWidth: true
                            text: copia.modelData.nombre
                            font: AppTheme.bodyLarge
                            color: AppTheme.text
                            wrapMode: Text.WrapAnywhere
                        }
                        Label {
                            objectName: "detalle"
                            Layout.fillWidth: true
                            text: copia.modelData.detalle
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.75
                        }
                    }
                    BotonDeIcono {
                        objectName: "botonDescargar"
                        icono: "download"
                        ayuda: "Descargar"
                        onClicked: copia.descargar(copia.modelData.nombre)
                    }
                }
            }

            // How a restore is done: on the server, on purpose.
            Rectangle {
                objectName: "comoRestaurar"
                Layout.fillWidth: true
                Layout.topMargin: 12
                implicitHeight: restaurar.implicitHeight + 32
                radius: AppTheme.radioTarjeta
                color: AppTheme.surface
                border.width: 1
                border.color: AppTheme.divider
                ColumnLayout {
                    id: restaurar
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 10
                    RowLayout {
                        spacing: 8
                        Icono {
                            nombre: "restore"
                            color: AppTheme.icon
                        }
                        Label {
                            text: "Cómo restaurar"
                            font: AppTheme.titleMedium
                            color: AppTheme.text
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Restaurar reemplaza los datos de TODOS los restaurantes, así que no se hace desde acá: se corre en el servidor, a propósito."
                        font: AppTheme.bodyMedium
                        color: AppTheme.text
                        wrapMode: Text.Wrap
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: bloqueDePasos.implicitHeight + 24
                        radius: AppTheme.radioCampo
                        color: AppTheme.inputFill
                        TextEdit {
                            id: bloqueDePasos
                            objectName: "pasosParaRestaurar"
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 12
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            // Rich text only for what TextEdit cannot say otherwise: the line height
                            // of 1.5 and the indents kept as typed. What is selected and copied is
                            // the plain text.
                            textFormat: TextEdit.RichText
                            // A fixed-width face every system of ours has.
                            font.family: Qt.platform.os === "windows" ? "Consolas" : "DejaVu Sans Mono"
                            font.pixelSize: 12 * AppTheme.escala
                            color: AppTheme.text
                            selectionColor: AppTheme.accent
                            Accessible.name: "Cómo restaurar"
                            readonly property string pasos: "1. Ensayar sin riesgo, en una base aparte:\n"
                                + "   node scripts/restaurar copias/ARCHIVO.backup --base=prueba_restauracion\n"
                                + "\n"
                                + "2. Restaurar de verdad:\n"
                                + "   node scripts/restaurar copias/ARCHIVO.backup --confirmar\n"
                                + "\n"
                                + "3. Devolverle los permisos a la aplicación:\n"
                                + "   node scripts/preparar-rol-app"
                            text: "<div style=\"white-space: pre-wrap; line-height: 150%;\">"
                                + bloqueDePasos.pasos.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</div>"
                        }
                    }
                }
            }
        }
    }
}
