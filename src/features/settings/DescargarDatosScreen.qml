pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Descargar mis datos": everything the restaurant recorded, packed by the server as one zip file,
// saved into Downloads and opened. Leaving the page does not stop the download.
PaginaBase {
    id: pantalla
    objectName: "descargarDatosScreen"
    title: "Descargar mis datos"

    DescargarDatosState {
        id: estado
        objectName: "estado"
        api: ApiClient
        settings: TenantSettingsProvider
    }

    // One line of the explanation.
    component Punto: RowLayout {
        id: punto
        required property string icono
        required property color tono
        required property string texto
        Layout.fillWidth: true
        Layout.bottomMargin: 14
        spacing: 11
        Icono {
            objectName: "icono"
            Layout.alignment: Qt.AlignTop
            nombre: punto.icono
            tamano: 19
            color: punto.tono
        }
        Label {
            objectName: "texto"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: punto.texto
            font: AppTheme.bodySmall
            color: AppTheme.text
            opacity: 0.75
            wrapMode: Text.Wrap
        }
    }

    Flickable {
        id: desplazable
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: 20
            y: 20
            width: desplazable.width - 40
            spacing: 0

            Label {
                objectName: "introduccion"
                Layout.fillWidth: true
                Layout.bottomMargin: 20
                text: "Un archivo con todo lo que cargaste: platos, pedidos, pagos, inventario, gastos, clientes, reservas y turnos. Más las fotos de los platos, el logo y la portada del menú digital."
                font: AppTheme.bodyMedium
                color: AppTheme.text
                wrapMode: Text.Wrap
            }

            Punto {
                objectName: "puntoFotos"
                icono: "photo_library"
                tono: Estados.aviso
                texto: "Las fotos son lo único que la copia de seguridad automática del servidor no cubre hoy. Si te importan, guarda este archivo."
            }
            Punto {
                objectName: "puntoSinClaves"
                icono: "lock"
                tono: Estados.ok
                texto: "El archivo no lleva contraseñas ni credenciales guardadas (tampoco las de la facturación electrónica), así que lo puedes enviar por correo."
            }
            Punto {
                objectName: "puntoArchivos"
                icono: "table_view"
                tono: Qt.rgba(AppTheme.text.r, AppTheme.text.g, AppTheme.text.b, 0.65)
                texto: "Adentro hay un archivo por cada cosa. Se abren con cualquier editor de texto, y tu contador los puede leer sin entrar al sistema."
            }
            Punto {
                objectName: "puntoSoloLectura"
                icono: "upload_file"
                tono: Qt.rgba(AppTheme.text.r, AppTheme.text.g, AppTheme.text.b, 0.65)
                texto: "Por ahora es solo para leer y guardar: todavía no se puede volver a subir al sistema."
            }

            Button {
                id: boton
                objectName: "botonDescargar"
                readonly property string etiqueta: estado.ocupado ? "Preparando el archivo…" : "Descargar mis datos"
                Layout.fillWidth: true
                Layout.topMargin: 26
                Layout.preferredHeight: 50
                // The whole 50 is the button, not the style's margins around it.
                topInset: 0
                bottomInset: 0
                enabled: !estado.ocupado
                Material.background: AppTheme.accent
                Material.foreground: AppTheme.onPrimary
                Accessible.name: "Descargar mis datos"
                onClicked: estado.descargar()
                contentItem: Item {
                    implicitWidth: children[0].implicitWidth
                    implicitHeight: children[0].implicitHeight
                    RowLayout {
                        anchors.centerIn: parent
                        spacing: 8
                        BusyIndicator {
                            objectName: "progresoDescargar"
                            visible: estado.ocupado
                            running: visible
                            Layout.preferredWidth: 18
                            Layout.preferredHeight: 18
                            padding: 0
                            // Shown only on the disabled button, whose grey the page's text reads on.
                            Material.accent: AppTheme.text
                        }
                        Icono {
                            visible: !estado.ocupado
                            nombre: "download"
                            tamano: 20
                            color: AppTheme.onPrimary
                        }
                        Label {
                            objectName: "etiquetaDescargar"
                            text: boton.etiqueta
                            font: AppTheme.labelLarge
                            color: boton.enabled ? AppTheme.onPrimary : AppTheme.text
                            opacity: boton.enabled ? 1 : 0.75
                        }
                    }
                }
            }

            Label {
                objectName: "notaDeEspera"
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: estado.ocupado
                text: "Si el restaurante lleva mucho tiempo cargando ventas, esto puede tardar un momento. No cierres la pantalla."
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.65
                wrapMode: Text.Wrap
            }

            RowLayout {
                objectName: "filaListo"
                Layout.fillWidth: true
                Layout.topMargin: 16
                visible: estado.hayRuta
                spacing: 9
                Icono {
                    Layout.alignment: Qt.AlignTop
                    nombre: "check_circle"
                    tamano: 19
                    color: Estados.ok
                }
                Label {
                    objectName: "textoListo"
                    Layout.fillWidth: true
                    text: "Listo. Quedó en " + estado.ruta
                    font.family: AppTheme.bodyMedium.family
                    font.pixelSize: AppTheme.bodyMedium.pixelSize
                    font.weight: 600
                    color: Estados.ok
                    wrapMode: Text.WrapAnywhere
                }
            }

            Label {
                objectName: "textoDeError"
                Layout.fillWidth: true
                Layout.topMargin: 16
                visible: estado.hayError
                text: estado.error
                font: AppTheme.bodyMedium
                color: Estados.alerta
                wrapMode: Text.Wrap
            }
        }
    }
}
