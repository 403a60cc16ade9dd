import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The public digital menu: its link with the QR code, the address (slug), copying and opening the
// link, publishing, and the three pages of contact data, opening hours and appearance. It loads the
// configuration each time it opens and redraws whenever the holder changes.
PaginaBase {
    id: pantalla
    objectName: "menuPublicoScreen"
    title: "Menú digital"

    readonly property alias estado: estado
    readonly property alias dialogoDeDireccion: dialogoDeDireccion

    carga: estado.carga
    avisosDe: estado
    // Only a first load with no address yet makes the page a spinner; a failure shows in its card, and
    // a reload keeps the page in sight.
    cara: "franja"
    cubre: "sinFilas"
    vacia: !estado.haySlug
    // The last load failed and none has succeeded: a failed reload keeps what was loaded, silently.
    readonly property bool falloSinCargar: estado.carga !== null && estado.carga.fallida && !estado.carga.ocupado
                                           && !estado.carga.cargado

    MenuPublicoState {
        id: estado
        objectName: "estado"
        menu: MenuPublicoProvider
        navegador: NavegadorWeb
        portapapeles: Portapapeles
    }

    function abrirPagina(archivo) {
        if (!estado.puedeCambiar)
            return null
        return pantalla.abrir(Qt.resolvedUrl(archivo), {})
    }
    function editarDireccion() {
        if (!estado.puedeCambiar)
            return
        campoDeDireccion.text = estado.slugParaEditar
        dialogoDeDireccion.open()
    }

    // A card of the page: the surface colour with a thin border.
    component Tarjeta: Rectangle {
        Layout.fillWidth: true
        radius: AppTheme.radioTarjeta
        color: AppTheme.surface
        border.color: AppTheme.outline
        border.width: AppTheme.grosorDivisor
    }

    // One row that leads to a page: icon, title, summary and chevron.
    component Entrada: ItemDelegate {
        id: entrada
        property string icono
        property string titulo
        property string resumen
        Layout.fillWidth: true
        padding: 16
        Accessible.name: titulo
        background: Rectangle {
            radius: AppTheme.radioTarjeta
            color: entrada.down ? Qt.rgba(AppTheme.text.r, AppTheme.text.g, AppTheme.text.b, 0.08) : AppTheme.surface
            border.color: AppTheme.outline
            border.width: AppTheme.grosorDivisor
        }
        contentItem: RowLayout {
            spacing: 16
            opacity: entrada.enabled ? 1 : 0.5
            Icono {
                nombre: entrada.icono
                color: AppTheme.icon
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "titulo"
                    Layout.fillWidth: true
                    text: entrada.titulo
                    font: AppTheme.titleMedium
                    color: AppTheme.text
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "resumen"
                    Layout.fillWidth: true
                    text: entrada.resumen
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    opacity: 0.7
                    wrapMode: Text.Wrap
                }
            }
            Icono {
                nombre: "chevron_right"
                color: AppTheme.icon
            }
        }
    }


    Flickable {
        id: lista
        objectName: "lista"
        anchors.fill: parent
        visible: pantalla.conContenido
        contentHeight: columna.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: 20
            y: 20
            width: Math.min(lista.width - 40, 720)
            spacing: 16

            Label {
                objectName: "textoDeEntrada"
                Layout.fillWidth: true
                text: "Tus comensales escanean un código y ven tu carta en el celular, sin instalar nada. Es la misma carta que usas para vender: si cambias un precio aquí adentro, el menú ya lo dice."
                font: AppTheme.bodyLarge
                color: AppTheme.text
                wrapMode: Text.Wrap
            }

            // Nothing loaded yet: the page holds only the start values, which must not be saved.
            Tarjeta {
                objectName: "tarjetaDeFallo"
                visible: pantalla.falloSinCargar
                implicitHeight: franjaDeFallo.implicitHeight + 24
                FranjaDeFallo {
                    id: franjaDeFallo
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 8
                }
            }

            Tarjeta {
                objectName: "tarjetaDeDireccion"
                implicitHeight: columnaDeDireccion.implicitHeight + 16
                ColumnLayout {
                    id: columnaDeDireccion
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 8
                    spacing: 8
                    ItemDelegate {
                        id: filaDeDireccion
                        objectName: "filaDeDireccion"
                        Layout.fillWidth: true
                        enabled: estado.puedeCambiar
                        Accessible.name: "Dirección del menú"
                        onClicked: pantalla.editarDireccion()
                        contentItem: RowLayout {
                            spacing: 16
                            opacity: filaDeDireccion.enabled ? 1 : 0.5
                            Icono {
                                nombre: "link"
                                color: AppTheme.icon
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    Layout.fillWidth: true
                                    text: "Dirección del menú"
                                    font: AppTheme.titleMedium
                                    color: AppTheme.text
                                }
                                Label {
                                    objectName: "subtituloDeDireccion"
                                    Layout.fillWidth: true
                                    text: estado.subtituloDeDireccion
                                    font: AppTheme.bodyMedium
                                    color: AppTheme.text
                                    opacity: 0.7
                                    wrapMode: Text.WrapAnywhere
                                }
                            }
                            Icono {
                                nombre: "edit"
                                color: AppTheme.icon
                            }
                        }
                    }
                    RowLayout {
                        objectName: "botonesDelEnlace"
                        visible: estado.hayEnlace
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8
                        Layout.bottomMargin: 8
                        spacing: 10
                        BotonContorneado {
                            objectName: "botonCopiar"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "Copiar"
                            icono: "content_copy"
                            onClicked: estado.copiar()
                        }
                        BotonContorneado {
                            objectName: "botonAbrir"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "Abrir"
                            icono: "open_in_new"
                            onClicked: estado.abrir()
                        }
                    }
                }
            }

            Tarjeta {
                objectName: "tarjetaDelQr"
                visible: estado.hayEnlace
                implicitHeight: columnaDelQr.implicitHeight + 40
                ColumnLayout {
                    id: columnaDelQr
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 20
                    spacing: 12
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Código QR"
                        font: AppTheme.titleSmall
                        color: AppTheme.text
                    }
                    // The white plate, so the code reads on the dark theme too.
                    Rectangle {
                        objectName: "placaDelQr"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: codigo.width + 28
                        implicitHeight: codigo.height + 28
                        color: "white"
                        radius: 8
                        CodigoQr {
                            id: codigo
                            objectName: "codigoQr"
                            anchors.centerIn: parent
                            width: 210
                            height: 210
                            margen: 10
                            texto: estado.enlace
                            Accessible.role: Accessible.Graphic
                            Accessible.name: "Código QR de " + estado.enlace
                        }
                    }
                    Label {
                        objectName: "textoDelQr"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: estado.publicado ? "Imprímelo y ponlo en las mesas."
                                               : "El menú está sin publicar: quien lo escanee ahora no verá nada."
                        font: AppTheme.bodySmall
                        color: estado.publicado ? AppTheme.text : Estados.aviso
                        wrapMode: Text.Wrap
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "Para imprimirlo, abre el enlace en el navegador y usa la impresión de tu computador, o tómale una captura a este código."
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                        opacity: 0.7
                        wrapMode: Text.Wrap
                    }
                }
            }

            Tarjeta {
                objectName: "tarjetaDePublicacion"
                implicitHeight: filaDePublicacion.implicitHeight + 24
                RowLayout {
                    id: filaDePublicacion
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 8
                    spacing: 16
                    Icono {
                        objectName: "iconoDePublicacion"
                        nombre: estado.publicado ? "visibility" : "visibility_off"
                        color: estado.publicado ? Estados.ok : AppTheme.text
                        opacity: estado.publicado ? 1 : 0.5
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: "Menú publicado"
                            font: AppTheme.titleMedium
                            color: AppTheme.text
                        }
                        Label {
                            objectName: "subtituloDePublicacion"
                            Layout.fillWidth: true
                            text: estado.subtituloDePublicado
                            font: AppTheme.bodyMedium
                            color: AppTheme.text
                            opacity: 0.7
                            wrapMode: Text.Wrap
                        }
                    }
                    Switch {
                        id: interruptor
                        objectName: "interruptorDePublicacion"
                        checked: estado.publicado
                        enabled: estado.puedePublicar
                        Accessible.name: "Menú publicado"
                        Material.accent: AppTheme.accent
                        onToggled: {
                            const quiere = checked
                            // The switch shows what the holder keeps; a save changes it.
                            checked = Qt.binding(() => estado.publicado)
                            estado.ponerPublicado(quiere)
                        }
                    }
                }
            }

            Entrada {
                objectName: "entradaComoSeVe"
                icono: "palette"
                titulo: "Cómo se ve"
                resumen: estado.comoSeVe
                enabled: estado.puedeCambiar
                onClicked: pantalla.abrirPagina("AparienciaDelMenuScreen.qml")
            }
            Entrada {
                objectName: "entradaContacto"
                icono: "storefront"
                titulo: "Datos de contacto"
                resumen: estado.contacto
                enabled: estado.puedeCambiar
                onClicked: pantalla.abrirPagina("DatosDelMenuScreen.qml")
            }
            Entrada {
                objectName: "entradaHorario"
                icono: "schedule"
                titulo: "Horario de atención"
                resumen: estado.horario
                enabled: estado.puedeCambiar
                onClicked: pantalla.abrirPagina("HorarioDelMenuScreen.qml")
            }

            Label {
                Layout.fillWidth: true
                text: "Los platos, sus fotos y sus descripciones se editan desde Menú. Ahí mismo está la casilla \"Mostrar en el menú digital\", para esconder lo que no quieres que aparezca en la carta."
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.7
                wrapMode: Text.Wrap
            }
        }
    }

    Dialog {
        id: dialogoDeDireccion
        objectName: "dialogoDeDireccion"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 32 : 480, 480)
        modal: true
        focus: true
        title: "Dirección del menú"
        Material.background: AppTheme.surface
        onOpened: campoDeDireccion.forceActiveFocus()
        onAccepted: estado.guardarDireccion(campoDeDireccion.text)

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    objectName: "prefijoDeDireccion"
                    text: estado.prefijoDeDireccion
                    font: AppTheme.bodyLarge
                    color: AppTheme.text
                    opacity: 0.7
                }
                CampoDeTexto {
                    id: campoDeDireccion
                    objectName: "campoDeDireccion"
                    Layout.fillWidth: true
                    placeholderText: "Dirección"
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhUrlCharactersOnly
                    onAccepted: dialogoDeDireccion.accept()
                }
            }
            RowLayout {
                objectName: "avisoDeCambio"
                visible: estado.haySlug
                Layout.fillWidth: true
                spacing: 8
                Icono {
                    Layout.alignment: Qt.AlignTop
                    nombre: "warning_amber"
                    tamano: 20
                    color: Estados.alerta
                }
                Label {
                    Layout.fillWidth: true
                    text: "Si ya imprimiste los códigos QR, cambiar la dirección los deja sin funcionar. Habría que volver a imprimirlos."
                    font: AppTheme.bodySmall
                    color: Estados.alerta
                    wrapMode: Text.Wrap
                }
            }
            Label {
                objectName: "ayudaDeDireccion"
                visible: !estado.haySlug
                Layout.fillWidth: true
                text: "Se puede escribir con espacios y tildes: se acomoda sola. Elígela con calma, porque después queda impresa en los códigos."
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.7
                wrapMode: Text.Wrap
            }
        }

        footer: PieDeDialogo {
            textoAceptar: "Guardar"
            textoCancelar: "Cancelar"
            onAceptar: dialogoDeDireccion.accept()
            onCancelar: dialogoDeDireccion.reject()
        }
    }
}
