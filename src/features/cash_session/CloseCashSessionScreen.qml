pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Cerrar caja": the server's figures of the open session ("Cuadre de caja"), the count, and the close.
// A closed drawer hands this page over to its report; the cashier home under it shows "Caja cerrada".
PaginaBase {
    id: pantalla
    objectName: "closeCashSessionScreen"
    title: "Cerrar caja"

    property CashSessionProvider cajas: CashSessionProvider
    property url pantallaDelInforme: Qt.resolvedUrl("CashSessionReportScreen.qml")
    readonly property alias estado: estado

    CloseCashSessionState {
        id: estado
        objectName: "estado"
        cajas: pantalla.cajas
        conteo: conteo.estado
        onCerrada: sessionId => {
            const vista = Navegacion.de(pantalla)
            if (vista)
                vista.replace(pantalla, pantalla.pantallaDelInforme, {sessionId: sessionId})
        }
    }
    // The summary loads after the first frame; its failure is said where the card would be, with
    // "Reintentar", and the count below stays usable.
    carga: estado.carga
    cara: "ninguna"

    Flickable {
        id: desplazable
        anchors.fill: parent
        contentHeight: columna.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: columna
            x: Math.max(24, (desplazable.width - width) / 2)
            y: 24
            width: Math.min(desplazable.width - 48, 460)
            spacing: 16

            BusyIndicator {
                objectName: "esperandoCuadre"
                Layout.alignment: Qt.AlignHCenter
                visible: !estado.tieneResumen && !estado.carga.fallida
                running: visible
                Material.accent: AppTheme.accent
            }
            // The drawer can still be counted and closed without it; the expected cash is only missing.
            FranjaDeFallo {
                Layout.fillWidth: true
                visible: !estado.tieneResumen && estado.carga.fallida && !estado.carga.ocupado
                prefijo: "No se pudo cargar el cuadre de caja: "
            }
            Pane {
                objectName: "cuadreDeCaja"
                Layout.fillWidth: true
                visible: estado.tieneResumen
                padding: 16
                Material.elevation: 1
                Material.background: AppTheme.surface

                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 8
                    Label {
                        text: "Cuadre de caja"
                        font: AppTheme.titleMedium
                        color: AppTheme.text
                    }
                    Repeater {
                        model: estado.filasDelResumen
                        delegate: RowLayout {
                            id: fila
                            required property var modelData
                            required property int index
                            objectName: "filaDelCuadre" + index
                            Layout.fillWidth: true
                            Label {
                                Layout.fillWidth: true
                                text: fila.modelData.etiqueta
                                font: AppTheme.bodyLarge
                                color: AppTheme.text
                                wrapMode: Text.Wrap
                            }
                            Label {
                                text: fila.modelData.monto
                                font: AppTheme.bodyLarge
                                color: AppTheme.text
                            }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: AppTheme.grosorDivisor
                        color: AppTheme.divider
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: "Total ventas del turno"
                            font: AppTheme.bodyLarge
                            color: AppTheme.text
                            wrapMode: Text.Wrap
                        }
                        Label {
                            objectName: "totalVentas"
                            text: estado.totalVentas
                            font: AppTheme.bodyLarge
                            color: AppTheme.text
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: "Esperado en caja"
                            font: AppTheme.titleMedium
                            color: AppTheme.text
                            wrapMode: Text.Wrap
                        }
                        Label {
                            objectName: "esperado"
                            text: estado.esperado
                            font: AppTheme.titleLarge
                            color: AppTheme.text
                        }
                    }
                }
            }

            ConteoDeCaja {
                id: conteo
                Layout.fillWidth: true
            }
            Label {
                objectName: "errorDeCierre"
                Layout.fillWidth: true
                visible: estado.error.length > 0
                text: estado.error
                color: AppTheme.error
                font: AppTheme.bodyMedium
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "pistaDeCierre"
                Layout.fillWidth: true
                visible: !estado.hayTotal
                text: estado.textoSinMonto
                font: AppTheme.bodySmall
                color: AppTheme.text
                wrapMode: Text.Wrap
            }
            AvisoDeResultadoIncierto {
                Layout.fillWidth: true
                resultado: estado.incierto
            }
            BotonAcento {
                objectName: "botonCerrarCaja"
                Layout.fillWidth: true
                texto: "Cerrar caja"
                ocupado: estado.ocupado || estado.incierto.comprobando
                enabled: estado.puedeCerrar
                onClicked: estado.cerrar()
            }
        }
    }
}
