pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The home once a branch is chosen. From 900 logical pixels wide: a side bar with the user's sections
// beside the chosen section's screen under a thin strip with the sync badge. Narrower: the narrow
// home's tiles, each section opening as a page of its own.
//
// The panel's navigation, and the screen of the section it shows, stay alive while the window is
// narrow: widening it again comes back to the same section with its screen as it was left. A section's
// screen is loaded from its file when it is first shown, never before.
Item {
    id: panel
    objectName: "panelScreen"

    // The session whose sections are shown: the application's, unless whoever builds the screen
    // passes another.
    property AuthProvider auth: AuthProvider
    // The keys of the sections the restaurant switched off (the tenant settings' seccionesOcultas).
    property var ocultas: []

    // "Cómo funciona" was pressed, in the side bar or in the narrow home.
    signal ayudaPedida()

    readonly property real anchoMinimo: 900
    readonly property real anchoDeLaBarra: 244
    readonly property bool angosta: width < anchoMinimo
    // Neither form is built before the panel has its size: a window that opens narrow must not build
    // the wide panel's section screen, nor one that opens wide the narrow home.
    readonly property bool medido: width > 0
    // The shown section's screen inside the panel, or null before the panel was first shown wide.
    readonly property Item pantallaMostrada: contenido.item as Item

    // The side bar's texts and icons on its dark background.
    readonly property color claro: AppTheme.appBarForeground
    readonly property real atenuado: 0.72

    // Builds the shown section's screen afresh when the shown title changed since the last build; the
    // same title keeps the screen and its state. Nothing is built while the panel is not on show.
    function cargarContenido() {
        if (!panel.medido || panel.angosta)
            return
        const titulo = navegacion.tituloMostrado
        if (contenido.tituloCargado === titulo)
            return
        contenido.tituloCargado = titulo
        contenido.source = ""
        if (titulo === "")
            return
        const seccion = navegacion.seccionMostrada
        if (seccion.disponible)
            contenido.setSource(seccion.pantalla, {})
        else
            contenido.setSource(Qt.resolvedUrl("SeccionNoDisponible.qml"), {titulo: titulo})
    }

    // The narrow home while narrow, built with the session it shows (so it never reaches for the
    // application's own), and dropped when the window is wide again.
    function mostrarLaForma() {
        const angostaYMedida = panel.medido && panel.angosta
        if (angostaYMedida && !inicioAngosto.item)
            inicioAngosto.setSource(Qt.resolvedUrl("HomeScreen.qml"), {auth: panel.auth, secciones: usuario.secciones})
        else if (!angostaYMedida && inicioAngosto.item)
            inicioAngosto.source = ""
        cargarContenido()
    }

    onAngostaChanged: mostrarLaForma()
    onMedidoChanged: mostrarLaForma()
    Component.onCompleted: mostrarLaForma()

    SeccionesDelUsuario {
        id: usuario
        auth: panel.auth
        ocultas: panel.ocultas
    }

    Connections {
        target: navegacion
        function onMostradaCambio() {
            panel.cargarContenido()
        }
    }

    Item {
        id: ancho
        objectName: "panelAncho"
        anchors.fill: parent
        visible: panel.medido && !panel.angosta

        Rectangle {
            id: barraLateral
            objectName: "barraLateral"
            width: panel.anchoDeLaBarra
            height: parent.height
            color: AppTheme.appBarBackground

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                LogoFogonaro {
                    objectName: "logo"
                    Layout.alignment: Qt.AlignLeft
                    Layout.leftMargin: 22
                    Layout.topMargin: 24
                    Layout.bottomMargin: 10
                    ancho: 150
                    sobreFondoOscuro: true
                }

                ListView {
                    id: lista
                    objectName: "listaDeSecciones"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: usuario.barra
                    ScrollBar.vertical: ScrollBar {}

                    // More sections below than the bar shows: the last rows fade into the bar.
                    Rectangle {
                        objectName: "desvanecido"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 28
                        visible: !lista.atYEnd
                        gradient: Gradient {
                            GradientStop {
                                position: 0
                                color: Qt.rgba(AppTheme.appBarBackground.r, AppTheme.appBarBackground.g,
                                               AppTheme.appBarBackground.b, 0)
                            }
                            GradientStop {
                                position: 1
                                color: AppTheme.appBarBackground
                            }
                        }
                    }

                    // Each group's heading sits above its first row (the pinned group's too).
                    delegate: Column {
                        id: fila
                        required property var seccion
                        required property string encabezado
                        required property int index
                        readonly property bool abreSuGrupo: {
                            const anterior = index > 0 ? lista.model.get(index - 1) : undefined
                            return !anterior || anterior.encabezado !== encabezado
                        }
                        width: ListView.view ? ListView.view.width : 0

                        Label {
                            objectName: "encabezado:" + fila.encabezado
                            visible: fila.abreSuGrupo
                            width: parent.width
                            leftPadding: 22
                            rightPadding: 22
                            topPadding: fila.index > 0 ? 18 : 8
                            bottomPadding: 6
                            text: fila.encabezado
                            elide: Text.ElideRight
                            font.family: AppTheme.familiaTexto
                            font.pixelSize: AppTheme.labelSmall.pixelSize
                            font.weight: Font.Bold
                            font.letterSpacing: 0.8
                            color: panel.claro
                            opacity: 0.5
                        }

                        AbstractButton {
                            id: entrada
                            readonly property bool elegida: fila.seccion.titulo === navegacion.tituloMostrado

                            objectName: "entrada:" + fila.encabezado + "/" + fila.seccion.clave
                            width: parent.width
                            height: 40
                            leftInset: 10
                            rightInset: 10
                            leftPadding: 22
                            rightPadding: 22
                            hoverEnabled: true
                            text: fila.seccion.titulo
                            Accessible.name: text
                            onClicked: navegacion.abrir(fila.seccion.titulo)

                            background: Rectangle {
                                objectName: "fondo"
                                radius: AppTheme.radioBoton
                                // The accent at 12 % behind the shown section.
                                color: entrada.elegida
                                       ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0x1F / 255)
                                       : Qt.rgba(panel.claro.r, panel.claro.g, panel.claro.b,
                                                 entrada.hovered || entrada.visualFocus ? 0.06 : 0)
                            }
                            contentItem: RowLayout {
                                spacing: 12
                                Icono {
                                    objectName: "icono"
                                    nombre: fila.seccion.icono
                                    tamano: 20
                                    color: entrada.elegida ? AppTheme.accent : panel.claro
                                    opacity: entrada.elegida ? 1 : panel.atenuado
                                }
                                Label {
                                    objectName: "titulo"
                                    Layout.fillWidth: true
                                    text: entrada.text
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.family: AppTheme.familiaTexto
                                    font.pixelSize: AppTheme.bodyMedium.pixelSize
                                    font.weight: entrada.elegida ? Font.Bold : Font.Medium
                                    color: panel.claro
                                    opacity: entrada.elegida ? 1 : panel.atenuado
                                }
                            }
                        }
                    }
                }

                AbstractButton {
                    id: ayuda
                    objectName: "botonAyuda"
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    Layout.bottomMargin: 6
                    implicitHeight: 40
                    leftInset: 10
                    rightInset: 10
                    leftPadding: 22
                    rightPadding: 22
                    hoverEnabled: true
                    text: "Cómo funciona"
                    Accessible.name: text
                    onClicked: panel.ayudaPedida()

                    background: Rectangle {
                        radius: AppTheme.radioBoton
                        color: Qt.rgba(panel.claro.r, panel.claro.g, panel.claro.b,
                                       ayuda.hovered || ayuda.visualFocus ? 0.06 : 0)
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        Icono {
                            nombre: "help_outline"
                            tamano: 20
                            color: panel.claro
                            opacity: panel.atenuado
                        }
                        Label {
                            Layout.fillWidth: true
                            text: ayuda.text
                            elide: Text.ElideRight
                            font.family: AppTheme.familiaTexto
                            font.pixelSize: AppTheme.bodyMedium.pixelSize
                            font.weight: Font.Medium
                            color: panel.claro
                            opacity: panel.atenuado
                        }
                        // The page opens in the browser, outside the application.
                        Icono {
                            objectName: "marcaExterna"
                            nombre: "open_in_new"
                            tamano: 14
                            color: panel.claro
                            opacity: 0.5
                        }
                    }
                }

                Rectangle {
                    objectName: "divisor"
                    Layout.fillWidth: true
                    Layout.preferredHeight: AppTheme.grosorDivisor
                    color: panel.claro
                    opacity: 0.12
                }

                RowLayout {
                    objectName: "pie"
                    Layout.fillWidth: true
                    Layout.leftMargin: 22
                    Layout.rightMargin: 8
                    Layout.topMargin: 10
                    Layout.bottomMargin: 10
                    spacing: 4

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "nombreDelNegocio"
                            Layout.fillWidth: true
                            text: panel.auth ? panel.auth.businessName : ""
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.family: AppTheme.familiaTexto
                            font.pixelSize: AppTheme.bodyMedium.pixelSize
                            font.weight: Font.Bold
                            color: panel.claro
                        }
                        Label {
                            objectName: "correo"
                            Layout.fillWidth: true
                            text: panel.auth ? panel.auth.email : ""
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: AppTheme.bodySmall
                            color: panel.claro
                            opacity: panel.atenuado
                        }
                    }
                    BotonDeIcono {
                        objectName: "botonCerrarSesion"
                        icono: "logout"
                        ayuda: "Cerrar sesión"
                        color: panel.claro
                        onClicked: panel.auth.logoutDesdeQml()
                    }
                }
            }
        }

        ColumnLayout {
            x: panel.anchoDeLaBarra
            width: parent.width - panel.anchoDeLaBarra
            height: parent.height
            spacing: 0

            Rectangle {
                id: franja
                objectName: "franjaSuperior"
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                color: AppTheme.surface
                Material.foreground: AppTheme.text

                SyncStatusBadge {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    height: 40
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: AppTheme.grosorDivisor
                    color: AppTheme.divider
                }
            }

            // Around the content area only: a section screen shown here finds it above itself and
            // opens other sections by switching the panel.
            NavegacionDelPanel {
                id: navegacion
                objectName: "navegacionDelPanel"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                secciones: usuario.secciones
                rol: usuario.rol

                Loader {
                    id: contenido
                    objectName: "contenido"
                    // The title whose screen is loaded; undefined until the first build.
                    property var tituloCargado
                    anchors.fill: parent
                }
            }
        }
    }

    // By its file rather than an inline component: a component of this file cannot be handed to a
    // Loader here, and the narrow home is built only when the window is narrow.
    Loader {
        id: inicioAngosto
        objectName: "inicioAngosto"
        // Typed as a plain item: naming HomeScreen here would read its file with the panel's, also
        // in a window that never turns narrow.
        readonly property Item inicio: item as Item
        anchors.fill: parent
    }
    Binding {
        target: inicioAngosto.inicio
        when: inicioAngosto.inicio !== null
        property: "auth"
        value: panel.auth
    }
    Binding {
        target: inicioAngosto.inicio
        when: inicioAngosto.inicio !== null
        property: "secciones"
        value: usuario.secciones
    }
    Connections {
        target: inicioAngosto.inicio
        function onAyudaPedida() {
            panel.ayudaPedida()
        }
    }
}
