pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtCharts
import Fogonaro

// The reports screen's summary of the period it has loaded: figure tiles, then chart panels, both in
// as many columns as the width allows. Everything shown comes worked out from DashboardTabState; this
// file only draws it. It loads nothing: the screen around it does.
Item {
    id: tab
    objectName: "dashboardTab"

    required property ReportsProvider provider

    readonly property alias estado: estado
    readonly property color serie: AppTheme.text
    readonly property color egresos: Estados.aviso
    readonly property color secundario: Qt.rgba(AppTheme.text.r, AppTheme.text.g, AppTheme.text.b, 0.55)
    readonly property color pista: estado.colorDePista(AppTheme.oscuro, AppTheme.outline)
    // Sizes in units that follow the text scale: reading AppTheme.escala makes them change with it.
    readonly property int letra10: AppTheme.escala > 0 ? AppTheme.fuente(10) : 10
    readonly property int letra12: AppTheme.escala > 0 ? AppTheme.fuente(12) : 12
    readonly property int altoDeValor: AppTheme.escala > 0 ? AppTheme.fuente(30) : 30
    readonly property font letraDeTitulo: AppTheme.escala > 0 ? AppTheme.letra(11, 600) : AppTheme.labelSmall
    readonly property string sinDatos: "Sin datos en este período"
    // The charts' changes run linearly; Qt Charts takes the curve as a value, which QML builds
    // only inside an animation.
    readonly property var lineal: curvaLineal.easing

    NumberAnimation {
        id: curvaLineal
        easing.type: Easing.Linear
    }

    DashboardTabState {
        id: estado
        provider: tab.provider
        ancho: tab.width
    }

    // Busy until the first period arrives; without one, once the load gave up, it says so (the
    // screen around it tells why).
    VistaDeCarga {
        anchors.fill: parent
        carga: tab.provider ? tab.provider.carga : null
        vacia: !estado.cargado
        textoVacio: "No se pudo cargar el panel"
        forma: "franja"
        cubre: "sinFilas"
    }

    Flickable {
        id: lista
        objectName: "listaDelPanel"
        anchors.fill: parent
        visible: estado.cargado
        clip: true
        contentWidth: width
        contentHeight: contenido.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: contenido
            x: 12
            y: 12
            width: lista.width - 24
            spacing: 12

            Flow {
                objectName: "tiles"
                width: parent.width
                spacing: 12
                Repeater {
                    model: estado.tiles
                    delegate: StatTile {}
                }
            }
            Flow {
                objectName: "paneles"
                width: parent.width
                spacing: 12
                Repeater {
                    model: estado.paneles
                    delegate: PanelCard {}
                }
            }
        }
    }

    // A figure: its icon and label over the value, which shrinks to fit the tile.
    component StatTile: Rectangle {
        id: tile
        required property var modelData
        objectName: "tile:" + modelData.clave
        Accessible.role: Accessible.StaticText
        Accessible.name: modelData.label + ": " + modelData.value
        width: estado.anchoDeTile
        implicitHeight: columna.implicitHeight + 24
        radius: AppTheme.radioTarjeta
        color: AppTheme.surface
        border.color: AppTheme.outline
        border.width: AppTheme.grosorDivisor

        Column {
            id: columna
            x: 14
            y: 12
            width: tile.width - 28
            spacing: 6
            Row {
                width: parent.width
                spacing: 6
                Icono {
                    anchors.verticalCenter: parent.verticalCenter
                    nombre: tile.modelData.icono
                    tamano: 15
                    color: tab.secundario
                }
                Label {
                    objectName: "etiqueta"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 21
                    text: tile.modelData.label
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Label {
                objectName: "valor"
                width: parent.width
                height: tab.altoDeValor
                text: tile.modelData.value
                font.family: AppTheme.headlineSmall.family
                font.pixelSize: AppTheme.headlineSmall.pixelSize
                font.weight: Font.DemiBold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                color: AppTheme.actual.colorDeTono(tile.modelData.color)
            }
        }
    }

    // A chart under its icon and title, or "Sin datos en este período" when it has nothing to draw.
    component PanelCard: Rectangle {
        id: tarjeta
        required property var modelData
        objectName: "panel:" + modelData.clave
        width: estado.anchoDePanel
        implicitHeight: columna.implicitHeight + 14 + 12
        radius: AppTheme.radioTarjeta
        color: AppTheme.surface
        border.color: AppTheme.outline
        border.width: AppTheme.grosorDivisor

        Column {
            id: columna
            x: 14
            y: 14
            width: tarjeta.width - 28
            spacing: 12
            Row {
                width: parent.width
                spacing: 8
                Icono {
                    anchors.verticalCenter: parent.verticalCenter
                    nombre: tarjeta.modelData.icono
                    tamano: 17
                    color: tab.secundario
                }
                Label {
                    objectName: "titulo"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 25
                    text: tarjeta.modelData.titulo
                    font: AppTheme.titleSmall
                    color: AppTheme.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Item {
                visible: tarjeta.modelData.vacio
                width: parent.width
                height: visible ? 90 : 0
                Label {
                    objectName: "sinDatos"
                    anchors.centerIn: parent
                    text: tab.sinDatos
                    font: AppTheme.bodySmall
                    color: tab.secundario
                }
            }
            // One of the three contents, made only for the panel that shows it.
            Repeater {
                model: !tarjeta.modelData.vacio && tarjeta.modelData.tipo === "linea" ? 1 : 0
                delegate: SalesLineChart {
                    width: columna.width
                    datos: estado.linea
                }
            }
            Repeater {
                model: !tarjeta.modelData.vacio && tarjeta.modelData.tipo === "torta" ? 1 : 0
                delegate: Torta {
                    width: columna.width
                    porciones: tarjeta.modelData.porciones
                    total: tarjeta.modelData.total
                }
            }
            Repeater {
                model: !tarjeta.modelData.vacio && tarjeta.modelData.tipo === "barras" ? 1 : 0
                delegate: RankedBars {
                    width: columna.width
                    barras: tarjeta.modelData.barras
                    color: tarjeta.modelData.color === "egresos" ? tab.egresos : tab.serie
                }
            }
        }
    }

    // Rows of label, bar and amount; each bar is the row's share of the largest value.
    component RankedBars: Column {
        id: ranking
        required property var barras
        property color color: tab.serie
        objectName: "barras"
        Repeater {
            model: ranking.barras
            delegate: Item {
                id: fila
                required property var modelData
                objectName: "fila:" + modelData.label
                width: ranking.width
                height: Math.max(etiqueta.implicitHeight, cifras.implicitHeight) + 10
                Label {
                    id: etiqueta
                    objectName: "etiqueta"
                    width: 96
                    anchors.verticalCenter: parent.verticalCenter
                    text: fila.modelData.label
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    id: pistaDeBarra
                    x: 96 + 8
                    width: fila.width - 96 - 92 - 16
                    anchors.verticalCenter: parent.verticalCenter
                    height: 8
                    radius: 4
                    color: tab.pista
                    Rectangle {
                        objectName: "relleno"
                        height: 8
                        radius: 4
                        width: pistaDeBarra.width * fila.modelData.fraccion
                        visible: width > 0
                        color: ranking.color
                    }
                }
                Column {
                    id: cifras
                    x: fila.width - 92
                    width: 92
                    anchors.verticalCenter: parent.verticalCenter
                    Label {
                        objectName: "valor"
                        width: parent.width
                        horizontalAlignment: Text.AlignRight
                        text: fila.modelData.valueText
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "secundario"
                        width: parent.width
                        visible: text.length > 0
                        horizontalAlignment: Text.AlignRight
                        text: fila.modelData.secondary
                        font.family: AppTheme.bodySmall.family
                        font.pixelSize: tab.letra10
                        color: tab.secundario
                    }
                }
            }
        }
    }

    // A ring of slices with the percentage on the larger ones, and the legend under it.
    component Torta: Column {
        id: torta
        required property var porciones
        // The sum of the slices, as the legend's percentages were worked out against it.
        required property real total
        objectName: "torta"
        spacing: 10

        Item {
            visible: torta.total <= 0
            width: parent.width
            height: visible ? 90 : 0
            Label {
                objectName: "sinDatos"
                anchors.centerIn: parent
                text: tab.sinDatos
                font: AppTheme.bodySmall
                color: tab.secundario
            }
        }
        ChartView {
            id: grafico
            objectName: "graficoDeTorta"
            visible: torta.total > 0
            width: parent.width
            height: visible ? 132 : 0
            antialiasing: true
            legend.visible: false
            backgroundColor: "transparent"
            backgroundRoundness: 0
            plotAreaColor: "transparent"
            plotArea: Qt.rect(0, 0, width, height)
            animationOptions: ChartView.SeriesAnimations
            animationDuration: 150
            animationEasingCurve: tab.lineal

            PieSeries {
                id: anillo
                // A ring 32 wide around a hole of radius 30, in a chart 132 high.
                size: Math.min(1, 124 / Math.max(1, Math.min(grafico.width, grafico.height)))
                holeSize: Math.min(1, 60 / Math.max(1, Math.min(grafico.width, grafico.height)))
                // Qt Charts counts angles clockwise from the top: 0 starts the first slice at twelve o'clock.
                startAngle: 0
                endAngle: 360
            }
            // Slices are made by hand, so what they take from the theme is followed by hand too.
            readonly property color borde: AppTheme.surface
            readonly property font letra: tab.letraDeTitulo
            onBordeChanged: rellenar()
            onLetraChanged: rellenar()
            function rellenar() {
                anillo.clear()
                for (let i = 0; i < torta.porciones.length; ++i) {
                    const p = torta.porciones[i]
                    // A negative figure (refunds over a period) cannot be drawn as a slice; its legend
                    // row still shows it.
                    const s = anillo.append(p.porcentaje, Math.max(0, p.value))
                    s.color = p.color
                    s.borderColor = grafico.borde
                    s.borderWidth = 2
                    s.labelVisible = p.conTitulo
                    s.labelColor = "white"
                    s.labelFont = grafico.letra
                    s.labelPosition = PieSlice.LabelInsideHorizontal
                }
            }
            Component.onCompleted: rellenar()
            Connections {
                target: torta
                function onPorcionesChanged() {
                    grafico.rellenar()
                }
            }

        }
        Column {
            visible: torta.total > 0
            width: parent.width
            Repeater {
                model: torta.porciones
                delegate: Item {
                    id: leyenda
                    required property var modelData
                    objectName: "leyenda:" + modelData.label
                    width: torta.width
                    height: nombre.implicitHeight + 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        radius: 2
                        color: leyenda.modelData.color
                    }
                    Label {
                        id: nombre
                        objectName: "etiqueta"
                        x: 18
                        width: parent.width - 18 - 8 - monto.implicitWidth - 44
                        anchors.verticalCenter: parent.verticalCenter
                        text: leyenda.modelData.label
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Label {
                        id: monto
                        objectName: "valor"
                        anchors.right: porcentaje.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: leyenda.modelData.valueText
                        font: AppTheme.bodySmall
                        color: AppTheme.text
                    }
                    Label {
                        id: porcentaje
                        objectName: "porcentaje"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44
                        horizontalAlignment: Text.AlignRight
                        text: leyenda.modelData.porcentaje
                        font: AppTheme.bodySmall
                        color: tab.secundario
                    }
                }
            }
        }
    }

    // Sales per day: the line over its shaded area, a dot on the last day, horizontal grid lines, and
    // the axis texts worked out in C++ written in the margins the plot area leaves for them.
    component SalesLineChart: Item {
        id: linea
        required property var datos
        readonly property var puntos: datos.puntos
        readonly property var marcasIzquierdas: datos.marcasIzquierdas
        readonly property var marcasInferiores: datos.marcasInferiores
        readonly property real tope: datos.tope
        readonly property real maxX: Math.max(1, puntos.length - 1)
        // The scale reaches a dot's radius past the first and last days, so their dots are not cut
        // by the plot's edge; a single day sits in the middle.
        readonly property real relleno: puntos.length === 1 ? 1 : maxX * 6 / Math.max(1, area.width - 12)
        readonly property real minEje: puntos.length === 1 ? -1 : -relleno
        readonly property real maxEje: puntos.length === 1 ? 1 : maxX + relleno
        function xDe(valor) {
            return area.x + area.width * (valor - minEje) / (maxEje - minEje)
        }
        readonly property rect area: Qt.rect(44, 8, Math.max(1, width - 44 - 8), Math.max(1, height - 8 - 22))
        property int tocado: -1
        objectName: "lineaDeVentas"
        height: 170

        ChartView {
            id: grafico
            anchors.fill: parent
            antialiasing: true
            legend.visible: false
            backgroundColor: "transparent"
            backgroundRoundness: 0
            plotAreaColor: "transparent"
            plotArea: linea.area
            animationOptions: ChartView.SeriesAnimations
            animationDuration: 150
            animationEasingCurve: tab.lineal

            ValuesAxis {
                id: ejeX
                min: linea.minEje
                max: linea.maxEje
                visible: false
                gridVisible: false
            }
            ValuesAxis {
                id: ejeY
                min: 0
                max: linea.tope
                tickCount: linea.marcasIzquierdas.length
                labelsVisible: false
                lineVisible: false
                minorGridVisible: false
                gridLineColor: tab.pista
            }
            AreaSeries {
                id: sombra
                axisX: ejeX
                axisY: ejeY
                color: Qt.rgba(tab.serie.r, tab.serie.g, tab.serie.b, 0.10)
                borderWidth: 0
                borderColor: "transparent"
                upperSeries: LineSeries {
                    id: bordeDeSombra
                }
            }
            LineSeries {
                id: trazo
                axisX: ejeX
                axisY: ejeY
                color: tab.serie
                width: 2
            }
            ScatterSeries {
                id: ultimo
                axisX: ejeX
                axisY: ejeY
                markerShape: ScatterSeries.MarkerShapeCircle
                markerSize: 10
                color: tab.serie
                borderColor: AppTheme.surface
                borderWidth: 2
            }
            function rellenar() {
                trazo.clear()
                bordeDeSombra.clear()
                ultimo.clear()
                for (let i = 0; i < linea.puntos.length; ++i) {
                    const p = linea.puntos[i]
                    trazo.append(p.x, p.y)
                    bordeDeSombra.append(p.x, p.y)
                }
                if (linea.puntos.length > 0) {
                    const u = linea.puntos[linea.puntos.length - 1]
                    ultimo.append(u.x, u.y)
                }
            }
            Component.onCompleted: rellenar()
            Connections {
                target: linea
                function onPuntosChanged() {
                    grafico.rellenar()
                }
            }
        }

        Repeater {
            model: linea.marcasIzquierdas
            delegate: Text {
                required property var modelData
                objectName: "marcaIzquierda"
                x: 0
                width: 40
                y: linea.area.y + linea.area.height * (1 - modelData.valor / linea.tope) - height / 2
                horizontalAlignment: Text.AlignRight
                text: modelData.texto
                font.family: AppTheme.bodySmall.family
                font.pixelSize: tab.letra10
                color: tab.secundario
            }
        }
        Repeater {
            model: linea.marcasInferiores
            delegate: Text {
                required property var modelData
                objectName: "marcaInferior"
                x: linea.xDe(modelData.posicion) - width / 2
                y: linea.area.y + linea.area.height + 4
                text: modelData.texto
                font.family: AppTheme.bodySmall.family
                font.pixelSize: tab.letra10
                color: tab.secundario
            }
        }

        // The nearest day to the pointer, pressed or hovered, shows its day and amount.
        MouseArea {
            id: puntero
            Accessible.role: Accessible.Chart
            Accessible.name: "Ventas por día"
            x: linea.area.x
            y: linea.area.y
            width: linea.area.width
            height: linea.area.height
            hoverEnabled: true
            function tocar(mx) {
                if (linea.puntos.length === 0) {
                    linea.tocado = -1
                    return
                }
                const i = Math.round(linea.minEje + mx / width * (linea.maxEje - linea.minEje))
                linea.tocado = Math.max(0, Math.min(linea.puntos.length - 1, i))
            }
            onPressed: mouse => puntero.tocar(mouse.x)
            onPositionChanged: mouse => puntero.tocar(mouse.x)
            onExited: linea.tocado = -1
        }
        Rectangle {
            id: globo
            objectName: "globoDeLinea"
            readonly property var punto: linea.tocado >= 0 && linea.tocado < linea.puntos.length
                                         ? linea.puntos[linea.tocado] : null
            visible: punto !== null
            width: textoDelGlobo.implicitWidth + 16
            height: textoDelGlobo.implicitHeight + 12
            radius: 4
            color: Qt.rgba(AppTheme.ink.r, AppTheme.ink.g, AppTheme.ink.b, 0.9)
            x: punto ? Math.max(0, Math.min(linea.width - width,
                                            linea.xDe(punto.x) - width / 2)) : 0
            y: punto ? Math.max(0, linea.area.y + linea.area.height * (1 - punto.y / linea.tope) - height - 8) : 0
            Text {
                id: textoDelGlobo
                objectName: "textoDelGlobo"
                anchors.centerIn: parent
                horizontalAlignment: Text.AlignHCenter
                text: globo.punto ? globo.punto.etiqueta + "\n" + globo.punto.monto : ""
                font.family: AppTheme.bodySmall.family
                font.pixelSize: tab.letra12
                color: "white"
            }
        }
    }
}
