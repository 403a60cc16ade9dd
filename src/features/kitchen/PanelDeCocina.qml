pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The kitchen board: the lines of the orders shown, in the columns "Pendiente", "Preparando" and
// "Listo". From 900 logical pixels of window width the three columns stand side by side; narrower,
// three tabs show one column each. A card of the first two columns moves its line on with its arrow,
// which is disabled while there is no connection.
Item {
    id: panel
    objectName: "panelDeCocina"

    property OrdersProvider orders
    property bool enLinea: true
    // The window's width decides the form, not the board's own.
    property real anchoDeVentana: Window.width
    readonly property bool enColumnas: anchoDeVentana >= 900

    signal avanzar(string orderId, string lineId, string status)

    PanelDeCocinaState {
        id: tablero
        orders: panel.orders
    }

    // ---- wide: three columns ----
    Row {
        id: filaDeColumnas
        objectName: "columnas"
        anchors.fill: parent
        anchors.margins: 12
        visible: panel.enColumnas
        spacing: 12
        // Equal widths, whatever each column holds.
        readonly property real anchoDeColumna: (width - 2 * spacing) / 3

        Repeater {
            model: panel.enColumnas ? tablero.columnas : []
            delegate: Rectangle {
                id: columna
                required property estadoDeCocina modelData
                required property int index
                objectName: "columna" + index
                width: filaDeColumnas.anchoDeColumna
                height: filaDeColumnas.height
                color: "transparent"
                radius: AppTheme.radioBoton
                border.color: AppTheme.divider
                border.width: AppTheme.grosorDivisor

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: AppTheme.grosorDivisor
                    spacing: 0
                    Label {
                        objectName: "encabezado"
                        Layout.fillWidth: true
                        Layout.minimumHeight: 48
                        leftPadding: 12
                        rightPadding: 12
                        verticalAlignment: Text.AlignVCenter
                        text: tablero.encabezados[columna.index] || ""
                        font: AppTheme.titleMedium
                        color: AppTheme.text
                        elide: Text.ElideRight
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: AppTheme.grosorDivisor
                        color: AppTheme.divider
                    }
                    Lineas {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        estado: columna.modelData
                        lineas: tablero.lineas(columna.index)
                    }
                }
            }
        }
    }

    // ---- narrow: three tabs ----
    ColumnLayout {
        objectName: "pestanas"
        anchors.fill: parent
        visible: !panel.enColumnas
        spacing: 0

        TabBar {
            id: barra
            objectName: "barraDePestanas"
            Layout.fillWidth: true
            Material.accent: AppTheme.accent
            Repeater {
                model: tablero.columnas
                delegate: TabButton {
                    required property int index
                    objectName: "pestana" + index
                    text: tablero.encabezados[index] || ""
                    Accessible.name: text
                    width: implicitWidth
                }
            }
        }
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: barra.currentIndex
            Repeater {
                model: panel.enColumnas ? [] : tablero.columnas
                delegate: Lineas {
                    required property estadoDeCocina modelData
                    required property int index
                    objectName: "lista" + index
                    estado: modelData
                    lineas: tablero.lineas(index)
                }
            }
        }
    }

    // The cards of one column, or its empty text.
    component Lineas: Item {
        id: lista
        property var estado
        property var lineas
        readonly property int cuenta: lineas ? lineas.count : 0

        Label {
            objectName: "vacio"
            anchors.centerIn: parent
            width: parent.width - 24
            visible: lista.cuenta === 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: tablero.textoVacio
            font: AppTheme.bodyMedium
            color: AppTheme.text
            opacity: 0.7
        }
        ListView {
            objectName: "tarjetas"
            anchors.fill: parent
            anchors.margins: 8
            visible: lista.cuenta > 0
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: lista.lineas
            ScrollBar.vertical: ScrollBar {}
            delegate: Tarjeta {
                estado: lista.estado
                width: ListView.view ? ListView.view.width : 0
            }
        }
    }

    // One line's card: "2x Churrasco", where it goes and what it carries, and the arrow that moves it on.
    component Tarjeta: Rectangle {
        id: tarjeta
        required property lineaDeCocina modelData
        required property int index
        property var estado

        objectName: "tarjeta:" + modelData.lineId
        implicitHeight: Math.max(56, fila.implicitHeight + 20)
        radius: AppTheme.radioBoton
        color: AppTheme.surface
        border.color: AppTheme.divider
        border.width: AppTheme.grosorDivisor

        RowLayout {
            id: fila
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 4
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "titulo"
                    Layout.fillWidth: true
                    text: tarjeta.modelData.titulo
                    font: AppTheme.titleMedium
                    color: AppTheme.text
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "subtitulo"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: tarjeta.modelData.subtitulo
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    opacity: 0.7
                    wrapMode: Text.Wrap
                }
            }
            // Disabled controls get no hover: the area around the arrow says why it cannot be used.
            Item {
                visible: !!tarjeta.estado && tarjeta.estado.avanza
                implicitWidth: boton.implicitWidth
                implicitHeight: boton.implicitHeight
                HoverHandler {
                    id: sobreElBoton
                }
                BotonDeIcono {
                    id: boton
                    objectName: "botonAvanzar"
                    anchors.fill: parent
                    icono: "arrow_forward"
                    enabled: panel.enLinea
                    ayuda: panel.enLinea ? "Pasar a " + tablero.tituloDe(tarjeta.estado ? tarjeta.estado.avanzaA : "")
                                         : tablero.textoSinConexion
                    ToolTip.visible: ayuda.length > 0 && (hovered || (!enabled && sobreElBoton.hovered))
                    onClicked: panel.avanzar(tarjeta.modelData.orderId, tarjeta.modelData.lineId,
                                             tarjeta.estado.avanzaA)
                }
            }
        }
    }
}
