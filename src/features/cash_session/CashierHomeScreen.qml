pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The cashier's start page ("Inicio"): whether the selected branch's drawer is open, opening or
// closing it, the way to the tables, and the sections a cashier uses most. It reloads the drawer
// every time it is shown; opening and closing update it through the shared holder.
PaginaBase {
    id: pantalla
    objectName: "cashierHomeScreen"
    title: "Inicio"

    property CashSessionProvider cajas: CashSessionProvider
    property AuthProvider auth: AuthProvider
    property BranchProvider branches: BranchProvider
    readonly property alias estado: estado

    header.visible: !estado.carga.ocupado
    carga: estado.carga

    CashierHomeState {
        id: estado
        objectName: "estado"
        cajas: pantalla.cajas
        auth: pantalla.auth
        branches: pantalla.branches
    }

    // Another section: the panel's own inside it, its screen as a page elsewhere.
    function abrirSeccion(titulo) {
        Secciones.abrirSeccionDesde(pantalla, titulo, Secciones.quienMira(pantalla.auth.role, pantalla.auth.permissions))
    }
    function abrirPagina(archivo) {
        if (Navegacion.ocupado(pantalla))
            return null
        return pantalla.abrir(Qt.resolvedUrl(archivo), {})
    }

    Flickable {
        id: desplazable
        objectName: "inicioDeCaja"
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
            width: Math.min(desplazable.width - 32, 640)
            spacing: 12

            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Caja"
                font: AppTheme.titleLarge
                color: AppTheme.text
            }

            AccentCard {
                objectName: "tarjetaDeLaCaja"
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: 420
                color: estado.abierta ? AppTheme.estados.ok : AppTheme.estados.aviso

                ColumnLayout {
                    spacing: 12
                    Label {
                        objectName: "lineaDeLaCaja"
                        Layout.fillWidth: true
                        text: estado.lineaDeLaCaja
                        font: AppTheme.titleMedium
                        color: AppTheme.text
                        wrapMode: Text.Wrap
                    }
                    BotonAcento {
                        objectName: "botonVerMesas"
                        Layout.fillWidth: true
                        visible: estado.abierta
                        texto: "Ver mesas / Cobrar"
                        onClicked: pantalla.abrirSeccion("Mesas")
                    }
                    BotonContorneado {
                        objectName: "botonCerrarCaja"
                        Layout.fillWidth: true
                        visible: estado.abierta
                        text: "Cerrar caja"
                        onClicked: pantalla.abrirPagina("CloseCashSessionScreen.qml")
                    }
                    BotonAcento {
                        objectName: "botonAbrirCaja"
                        Layout.fillWidth: true
                        visible: !estado.abierta
                        texto: "Abrir caja"
                        onClicked: pantalla.abrirPagina("OpenCashSessionScreen.qml")
                    }
                }
            }

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                implicitWidth: 64
                implicitHeight: AppTheme.grosorDivisor
                color: AppTheme.divider
                visible: estado.tiles.length > 0
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                visible: estado.tiles.length > 0
                text: "Otras secciones"
                font: AppTheme.titleSmall
                color: AppTheme.text
                opacity: 0.8
            }
            Flow {
                id: tiles
                objectName: "otrasSecciones"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(columna.width, implicitAncho)
                spacing: 12
                readonly property real anchoDeTile: 132
                readonly property real implicitAncho: estado.tiles.length * (anchoDeTile + spacing) - spacing
                Repeater {
                    model: estado.tiles
                    delegate: NavTile {
                        required property var modelData
                        objectName: "tile" + modelData.seccion
                        text: modelData.etiqueta
                        icono: modelData.icono
                        onClicked: pantalla.abrirSeccion(modelData.seccion)
                    }
                }
            }
        }
    }
}
