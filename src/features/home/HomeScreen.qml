pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The home on a narrow window: the business, who is signed in, and one tile per section. A tile opens
// its section as a page over the home; going back returns to the tiles. No section is selected here
// and nothing is pinned.
Page {
    id: pantalla
    objectName: "homeScreen"

    // The session whose sections are shown: the application's, unless whoever builds the screen
    // passes another.
    property AuthProvider auth: AuthProvider
    // The sections to offer (Seccion values in catalogue order).
    property var secciones: []

    signal ayudaPedida()

    readonly property real anchoMaximo: 620
    readonly property real separacion: 10
    readonly property real anchoDeTile: AppTheme.esPantallaAngosta(Window.width) ? 104 : 132
    // The tiles in centred rows, as many to a row as fit the body's width.
    readonly property var filas: {
        const porFila = Math.max(1, Math.floor((cuerpo.width + separacion) / (anchoDeTile + separacion)))
        const lista = pantalla.secciones || []
        const out = []
        for (let i = 0; i < lista.length; i += porFila)
            out.push(lista.slice(i, i + porFila))
        return out
    }

    // Pushes the section's screen, or the page that says it is not built yet.
    function abrirSeccion(seccion) {
        // A second tap while the first page is still sliding in opens nothing more.
        if (Navegacion.ocupado(pantalla))
            return null
        if (seccion.disponible)
            return Navegacion.abrir(pantalla, seccion.pantalla, {})
        return Navegacion.abrir(pantalla, Qt.resolvedUrl("SeccionNoDisponible.qml"), {titulo: seccion.titulo})
    }

    background: Rectangle {
        color: AppTheme.background
    }

    header: ToolBar {
        // Flat, as the theme's app bars are.
        Material.elevation: 0
        Material.background: AppTheme.appBarBackground
        Material.foreground: AppTheme.appBarForeground

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            spacing: 4

            IsotipoFogonaro {
                id: isotipo
                objectName: "isotipo"
                // A row lays an image out at its picture's size unless told otherwise.
                Layout.preferredWidth: isotipo.width
                Layout.preferredHeight: isotipo.height
                alto: 26
            }
            Label {
                objectName: "tituloDeLaBarra"
                Layout.fillWidth: true
                leftPadding: 8
                text: "Fogonaro"
                font: AppTheme.appBarTitle
                color: AppTheme.appBarForeground
                elide: Text.ElideRight
            }
            SyncStatusBadge {}
            BotonDeIcono {
                objectName: "botonAyuda"
                icono: "help_outline"
                ayuda: "Cómo funciona"
                color: AppTheme.appBarForeground
                onClicked: pantalla.ayudaPedida()
            }
            BotonDeIcono {
                objectName: "botonCerrarSesion"
                icono: "logout"
                ayuda: "Cerrar sesión"
                color: AppTheme.appBarForeground
                onClicked: pantalla.auth.logoutDesdeQml()
            }
        }
    }

    Flickable {
        id: desplazable
        anchors.fill: parent
        contentWidth: width
        contentHeight: cuerpo.implicitHeight + 2 * cuerpo.y
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: cuerpo
            x: (desplazable.width - width) / 2
            y: 24
            width: Math.min(desplazable.width - 32, pantalla.anchoMaximo)
            spacing: 0

            Label {
                objectName: "nombreDelNegocio"
                Layout.fillWidth: true
                text: pantalla.auth ? pantalla.auth.businessName : ""
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: AppTheme.headlineSmall
                color: AppTheme.text
            }
            Label {
                objectName: "rolYCorreo"
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: pantalla.auth ? pantalla.auth.role + " · " + pantalla.auth.email : ""
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.7
            }

            Column {
                objectName: "mosaico"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 24
                spacing: pantalla.separacion

                Repeater {
                    model: pantalla.filas

                    RowLayout {
                        id: fila
                        required property var modelData
                        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                        spacing: pantalla.separacion

                        Repeater {
                            model: fila.modelData

                            NavTile {
                                id: tile
                                required property seccion modelData
                                objectName: "tile:" + modelData.clave
                                // The row's tiles share the height of the tallest.
                                Layout.preferredWidth: pantalla.anchoDeTile
                                Layout.fillHeight: true
                                text: modelData.titulo
                                icono: modelData.icono
                                onClicked: pantalla.abrirSeccion(tile.modelData)
                            }
                        }
                    }
                }
            }
        }
    }
}
