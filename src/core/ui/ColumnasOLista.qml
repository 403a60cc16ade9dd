import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// Groups of rows: on a wide window one bordered column per group (`anchoDeColumna` wide, each scrolling
// by itself) side by side in a sideways scroller; on a narrow window one list of the groups that have
// rows, each under a header with its count. `grupos` holds GrupoDeFilas objects or plain objects with
// the same properties; `delegado` draws the rows of groups that bring no delegate of their own.
Item {
    id: raiz
    property var grupos: []
    property real anchoDeColumna: 300
    property Component delegado: null
    property bool angosta: AppTheme.esPantallaAngosta(Window.width)

    readonly property string textoSinNada: "Nada que mostrar todavía"
    // Each group with what its header or column needs, worked out here so the delegates need nothing
    // from outside: {grupo, cantidad, delegado, ancho}.
    readonly property var entradas: (grupos || []).map(g => ({grupo: g, cantidad: cuenta(g), delegado: delegadoDe(g),
                                                             ancho: anchoDeColumna}))
    readonly property var gruposConFilas: entradas.filter(e => e.cantidad > 0)

    // Number of rows of a group, whatever kind of model holds them.
    function cuenta(grupo) {
        const filas = grupo ? grupo.filas : null
        if (!filas)
            return 0
        if (typeof filas === "number")
            return Math.max(0, Math.floor(filas))
        if (filas.length !== undefined)
            return filas.length
        if (filas.count !== undefined)
            return filas.count
        return 0
    }
    function delegadoDe(grupo) {
        return grupo && grupo.delegado ? grupo.delegado : raiz.delegado
    }

    implicitWidth: angosta ? 360 : amplia.implicitWidth
    implicitHeight: 400

    // ---- narrow: one list with headers ----
    Label {
        objectName: "sinNada"
        anchors.centerIn: parent
        visible: raiz.angosta && raiz.gruposConFilas.length === 0
        text: raiz.textoSinNada
        font: AppTheme.bodyMedium
        color: AppTheme.text
    }

    ListView {
        id: lista
        objectName: "lista"
        anchors.fill: parent
        visible: raiz.angosta && raiz.gruposConFilas.length > 0
        clip: true
        model: raiz.angosta ? raiz.gruposConFilas : []
        // Rows take their width from here; left to the delegates it would loop.
        contentWidth: width
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: Column {
            id: seccion
            required property var modelData
            width: ListView.view.width

            Encabezado {
                width: parent.width
                grupo: seccion.modelData.grupo
                cantidad: seccion.modelData.cantidad
            }
            Repeater {
                model: seccion.modelData.grupo.filas
                delegate: seccion.modelData.delegado
                onItemAdded: (indice, item) => {
                    if ("compacta" in item)
                        item.compacta = true
                }
            }
        }
    }

    // ---- wide: one column per group ----
    DesplazamientoHorizontal {
        id: amplia
        objectName: "columnas"
        anchors.fill: parent
        visible: !raiz.angosta
        spacing: 12

        Repeater {
            model: raiz.angosta ? [] : raiz.entradas
            delegate: Columna {
                required property var modelData
                grupo: modelData.grupo
                cantidad: modelData.cantidad
                delegadoDeFila: modelData.delegado
                width: modelData.ancho
                height: parent ? parent.height : 0
            }
        }
    }

    // A group's header in the narrow list: the title in small capitals, the row count, the action.
    component Encabezado: Item {
        id: encabezado
        property var grupo
        property int cantidad
        objectName: "encabezado"
        implicitHeight: Math.max(40, filaDeEncabezado.implicitHeight + 12)

        RowLayout {
            id: filaDeEncabezado
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 8

            Label {
                objectName: "titulo"
                Layout.fillWidth: true
                text: encabezado.grupo ? String(encabezado.grupo.titulo || "").toUpperCase() : ""
                font: AppTheme.letra(12, Font.Bold)
                // The fixed dark ink cannot be read on the dark page: the dark theme uses its own text colour.
                color: AppTheme.oscuro ? AppTheme.text : AppTheme.ink
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Rectangle {
                objectName: "insignia"
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: Math.max(24, numero.implicitWidth + 14)
                implicitHeight: numero.implicitHeight + 4
                radius: height / 2
                color: "#E4E1DA"
                Label {
                    id: numero
                    objectName: "cantidad"
                    anchors.centerIn: parent
                    text: encabezado.cantidad
                    font: AppTheme.labelSmall
                    color: AppTheme.ink
                }
            }
            Loader {
                Layout.alignment: Qt.AlignVCenter
                active: !!(encabezado.grupo && encabezado.grupo.accion)
                sourceComponent: encabezado.grupo ? encabezado.grupo.accion : null
            }
        }
    }

    // One group on a wide window.
    component Columna: Rectangle {
        id: columna
        property var grupo
        property int cantidad
        property Component delegadoDeFila
        objectName: "columna"
        color: "transparent"
        radius: AppTheme.radioBoton
        border.color: AppTheme.divider
        border.width: AppTheme.grosorDivisor

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: AppTheme.grosorDivisor
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 4
                Layout.minimumHeight: 48
                spacing: 8
                Label {
                    objectName: "titulo"
                    Layout.fillWidth: true
                    text: columna.grupo ? (columna.grupo.titulo || "") : ""
                    font: AppTheme.titleMedium
                    color: AppTheme.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Loader {
                    active: !!(columna.grupo && columna.grupo.accion)
                    sourceComponent: columna.grupo ? columna.grupo.accion : null
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: AppTheme.grosorDivisor
                color: AppTheme.divider
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ListView {
                    objectName: "filas"
                    anchors.fill: parent
                    visible: columna.cantidad > 0
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: columna.grupo && columna.cantidad > 0 ? columna.grupo.filas : []
                    delegate: columna.delegadoDeFila
                    contentWidth: width
                    ScrollBar.vertical: ScrollBar {}
                }
                Label {
                    objectName: "vacio"
                    anchors.centerIn: parent
                    width: parent.width - 24
                    visible: columna.cantidad === 0
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: columna.grupo ? (columna.grupo.textoVacio || "") : ""
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    opacity: 0.7
                }
            }
        }
    }
}
