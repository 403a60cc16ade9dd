pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Shapes
import Fogonaro

// The crop view: a fixed frame of the given proportion (a circle as guide when `circular`) over the
// picture, which the user drags and zooms (wheel, pinch). It closes with one result: the cut-out
// bytes; the bytes it was given when the cut failed (after saying so); or nothing when the user left.
PaginaBase {
    id: pagina
    objectName: "ajustarImagenScreen"

    required property var bytes
    property bool circular: false
    required property string titulo
    property real proporcion: 1
    property string ayuda: ""
    // Set once the page has given its result, so a late answer closes nothing twice.
    property bool terminada: false

    title: titulo
    iconoDeVolver: "close"
    ayudaDeVolver: "Cerrar"

    acciones: [
        Button {
            objectName: "botonUsar"
            flat: true
            text: estado.recortando ? "Ajustando…" : "Usar"
            enabled: !estado.recortando && !estado.decodificando
            font: AppTheme.labelLarge
            Material.foreground: AppTheme.appBarForeground
            Accessible.name: "Usar"
            onClicked: pagina.usar()
        }
    ]

    function usar() {
        estado.recortar(area.marco, Qt.point(area.origenX, area.origenY), area.escala)
    }
    function terminar(resultado) {
        if (terminada)
            return
        terminada = true
        pagina.cerrar(resultado)
    }

    AjustarImagenState {
        id: estado
        objectName: "estadoDelAjuste"
        bytes: pagina.bytes
        onListo: recorte => pagina.terminar(recorte)
        onFallo: {
            SnackBar.mostrar("No se pudo ajustar esta foto. Se va a subir completa.")
            pagina.terminar(estado.bytes)
        }
    }
    // The picture is framed as soon as it is decoded (and again when the area changes size).
    readonly property bool decodificada: estado.decodificada
    onDecodificadaChanged: area.encuadrar()
    Component.onCompleted: estado.decodificar()

    background: Rectangle {
        color: "#2B2724"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: area
            objectName: "areaDeAjuste"
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "#2B2724"
            clip: true

            readonly property real margen: 24
            // The frame, in the area's coordinates: as large as fits, centred.
            readonly property rect marco: {
                const anchoLibre = Math.max(1, width - 2 * margen)
                const altoLibre = Math.max(1, height - 2 * margen)
                let w = anchoLibre
                let h = w / pagina.proporcion
                if (h > altoLibre) {
                    h = altoLibre
                    w = h * pagina.proporcion
                }
                return Qt.rect((width - w) / 2, (height - h) / 2, w, h)
            }
            // Where the picture's top-left corner lies and how many screen units one of its pixels takes.
            property real origenX: 0
            property real origenY: 0
            property real escala: 0
            readonly property real escalaMinima: estado.tamano.width > 0 && estado.tamano.height > 0
                ? Math.max(marco.width / estado.tamano.width, marco.height / estado.tamano.height) : 0
            readonly property real escalaMaxima: escalaMinima * 20

            // The picture covering the frame, centred on it.
            function encuadrar() {
                if (escalaMinima <= 0)
                    return
                escala = escalaMinima
                origenX = marco.x + (marco.width - estado.tamano.width * escala) / 2
                origenY = marco.y + (marco.height - estado.tamano.height * escala) / 2
            }
            // The frame never shows anything but the picture.
            function acotar() {
                const w = estado.tamano.width * escala
                const h = estado.tamano.height * escala
                origenX = Math.min(marco.x, Math.max(marco.x + marco.width - w, origenX))
                origenY = Math.min(marco.y, Math.max(marco.y + marco.height - h, origenY))
            }
            function moverA(x, y) {
                origenX = x
                origenY = y
                acotar()
            }
            // Zooms to `nueva` keeping the point (px, py) of the area where it is.
            function zoomEn(px, py, nueva) {
                if (escala <= 0)
                    return
                const acotada = Math.max(escalaMinima, Math.min(escalaMaxima, nueva))
                const f = acotada / escala
                origenX = px - (px - origenX) * f
                origenY = py - (py - origenY) * f
                escala = acotada
                acotar()
            }
            onWidthChanged: encuadrar()
            onHeightChanged: encuadrar()

            ImagenEnMemoria {
                objectName: "imagenAjustable"
                anchors.fill: parent
                visible: estado.decodificada
                imagen: estado.vista
                tamanoOriginal: estado.tamano
                origen: Qt.point(area.origenX, area.origenY)
                escala: area.escala
            }

            // Outside the frame the picture is darkened; inside it shows as it will be kept.
            Shape {
                anchors.fill: parent
                visible: estado.decodificada && pagina.circular
                ShapePath {
                    fillColor: Qt.rgba(0, 0, 0, 0.55)
                    strokeColor: "transparent"
                    fillRule: ShapePath.OddEvenFill
                    startX: 0
                    startY: 0
                    PathLine { x: area.width; y: 0 }
                    PathLine { x: area.width; y: area.height }
                    PathLine { x: 0; y: area.height }
                    PathLine { x: 0; y: 0 }
                    PathMove { x: area.marco.x; y: area.marco.y + area.marco.height / 2 }
                    PathArc {
                        x: area.marco.x + area.marco.width
                        y: area.marco.y + area.marco.height / 2
                        radiusX: area.marco.width / 2
                        radiusY: area.marco.height / 2
                        useLargeArc: false
                    }
                    PathArc {
                        x: area.marco.x
                        y: area.marco.y + area.marco.height / 2
                        radiusX: area.marco.width / 2
                        radiusY: area.marco.height / 2
                        useLargeArc: false
                    }
                }
            }
            // The frame's outline: a circle as guide when circular, else the rectangle itself.
            Rectangle {
                objectName: "marcoDeAjuste"
                x: area.marco.x
                y: area.marco.y
                width: area.marco.width
                height: area.marco.height
                visible: estado.decodificada
                color: "transparent"
                border.width: 2
                border.color: Qt.rgba(1, 1, 1, 0.9)
                radius: pagina.circular ? Math.min(width, height) / 2 : 0
            }
            // A rectangular frame darkens with four bands instead of the shape's hole.
            Repeater {
                model: pagina.circular ? 0 : 4
                delegate: Rectangle {
                    required property int index
                    color: Qt.rgba(0, 0, 0, 0.55)
                    visible: estado.decodificada
                    x: index === 1 ? area.marco.x + area.marco.width : 0
                    y: index === 0 ? 0 : index === 3 ? area.marco.y + area.marco.height : area.marco.y
                    width: index === 0 || index === 3 ? area.width : index === 1 ? area.width - x : area.marco.x
                    height: index === 0 ? area.marco.y : index === 3 ? area.height - y : area.marco.height
                }
            }

            PinchArea {
                id: pellizco
                anchors.fill: parent
                enabled: estado.decodificada && !estado.recortando
                property real escalaAlEmpezar: 1
                onPinchStarted: escalaAlEmpezar = area.escala
                onPinchUpdated: pinch => area.zoomEn(pinch.center.x, pinch.center.y,
                                                     escalaAlEmpezar * pinch.scale)

                MouseArea {
                    objectName: "arrastreDeLaFoto"
                    anchors.fill: parent
                    cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                    property real desdeX: 0
                    property real desdeY: 0
                    property real origenAlEmpezarX: 0
                    property real origenAlEmpezarY: 0
                    onPressed: mouse => {
                        desdeX = mouse.x
                        desdeY = mouse.y
                        origenAlEmpezarX = area.origenX
                        origenAlEmpezarY = area.origenY
                    }
                    onPositionChanged: mouse => area.moverA(origenAlEmpezarX + mouse.x - desdeX,
                                                            origenAlEmpezarY + mouse.y - desdeY)
                    // Each notch of the wheel zooms by 5 %.
                    onWheel: wheel => {
                        const pasos = wheel.angleDelta.y / 120
                        if (pasos === 0)
                            return
                        area.zoomEn(wheel.x, wheel.y, area.escala * Math.pow(1.05, pasos))
                    }
                }
            }

            BusyIndicator {
                objectName: "progresoDelAjuste"
                anchors.centerIn: parent
                visible: !estado.decodificada && estado.problema.length === 0
                running: visible
                Material.accent: "white"
            }
            Label {
                objectName: "problemaDelAjuste"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                visible: estado.problema.length > 0
                text: estado.problema
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: AppTheme.bodyLarge
                color: Qt.rgba(1, 1, 1, 0.85)
            }
        }

        Rectangle {
            objectName: "panelDelAjuste"
            Layout.fillWidth: true
            implicitHeight: columnaDelPanel.implicitHeight + 14 + 22
            color: "#2B2724"

            ColumnLayout {
                id: columnaDelPanel
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.topMargin: 14
                spacing: 12

                Label {
                    objectName: "ayudaDelAjuste"
                    Layout.fillWidth: true
                    text: pagina.ayuda.length > 0 ? pagina.ayuda
                                                  : "Arrastra la foto y haz zoom para elegir qué parte se ve."
                    font: AppTheme.bodySmall
                    color: Qt.rgba(1, 1, 1, 0.7)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Button {
                        objectName: "botonCancelarAjuste"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        flat: true
                        text: "Cancelar"
                        enabled: !estado.recortando
                        font: AppTheme.labelLarge
                        Material.foreground: "white"
                        Accessible.name: text
                        background: Rectangle {
                            radius: AppTheme.radioBoton
                            color: "transparent"
                            border.width: 1
                            border.color: Qt.rgba(1, 1, 1, 0.38)
                        }
                        onClicked: pagina.terminar(null)
                    }
                    Button {
                        objectName: "botonUsarEstaParte"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: estado.recortando ? "Ajustando…" : "Usar esta parte"
                        enabled: !estado.recortando && !estado.decodificando
                        font: AppTheme.labelLarge
                        Material.background: AppTheme.accent
                        Material.foreground: AppTheme.onPrimary
                        Accessible.name: "Usar esta parte"
                        onClicked: pagina.usar()
                    }
                }
            }
        }
    }
}
