import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// One row of a report tab, drawn by its kind ("tipo"): the export button, a space, a section title, a
// plain row, the period's total, the balance, the orders without income, the payables, a drawer
// session, a day heading, a movement, an empty text or the expense ledger. The state makes every text;
// this only lays them out.
Item {
    id: raiz

    property var fila: ({})
    property ReportsScreenState estado
    // The tab the row is in: an export speaks only while it is still shown.
    property Item pestana
    // The height of the list around the row: the expense ledger fills it and scrolls inside.
    property real altoDeVista: 400

    readonly property string tipo: fila.tipo || ""
    readonly property color acento: "#FB4C13"

    function tono(clave) {
        return clave === "alerta" ? Estados.alerta
             : clave === "aviso" ? Estados.aviso
             : clave === "acento" ? raiz.acento
             : Estados.ok
    }

    implicitHeight: cargador.height

    // Inside the row's own item, so that the kinds below are made in the context they were written in.
    Loader {
        id: cargador
        width: raiz.width
        sourceComponent: raiz.tipo === "fila" ? cFila
                   : raiz.tipo === "titulo" ? cTitulo
                   : raiz.tipo === "espacio" ? cEspacio
                   : raiz.tipo === "exportar" ? cExportar
                   : raiz.tipo === "total" ? cTotal
                   : raiz.tipo === "vacio" ? cVacio
                   : raiz.tipo === "sesion" ? cSesion
                   : raiz.tipo === "dia" ? cDia
                   : raiz.tipo === "movimiento" ? cMovimiento
                   : raiz.tipo === "sinCobro" ? cSinCobro
                   : raiz.tipo === "porPagar" ? cPorPagar
                   : raiz.tipo === "balance" ? cBalance
                   : raiz.tipo === "libro" ? cLibro
                   : null
    }

    Component {
        id: cEspacio
        Item {
            implicitHeight: raiz.fila.alto || 0
        }
    }

    Component {
        id: cTitulo
        RowLayout {
            objectName: "tituloDeSeccion"
            spacing: 6
            Icono {
                nombre: raiz.fila.icono || ""
                tamano: 18
                color: raiz.acento
            }
            Label {
                objectName: "textoDeSeccion"
                Layout.fillWidth: true
                Layout.bottomMargin: 4
                text: raiz.fila.texto || ""
                font: AppTheme.titleMedium
                color: AppTheme.text
                elide: Text.ElideRight
            }
        }
    }

    Component {
        id: cExportar
        ExportButton {
            cual: raiz.fila.cual || ""
            estado: raiz.estado
            pestana: raiz.pestana
        }
    }

    Component {
        id: cFila
        RowLayout {
            objectName: "fila"
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                spacing: 0
                Label {
                    objectName: "titulo"
                    Layout.fillWidth: true
                    text: raiz.fila.titulo || ""
                    font: AppTheme.bodyLarge
                    color: AppTheme.text
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "subtitulo"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: raiz.fila.subtitulo || ""
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                    elide: Text.ElideRight
                }
            }
            Label {
                objectName: "monto"
                text: raiz.fila.monto || ""
                font: AppTheme.bodyLarge
                color: AppTheme.text
            }
        }
    }

    Component {
        id: cVacio
        Label {
            objectName: "vacio"
            topPadding: 8
            bottomPadding: 8
            text: raiz.fila.texto || ""
            font: AppTheme.bodyMedium
            color: AppTheme.text
            opacity: 0.7
            wrapMode: Text.Wrap
        }
    }

    Component {
        id: cTotal
        AccentCard {
            objectName: "tarjetaDeTotal"
            color: raiz.tono(raiz.fila.tono)
            espacio: 16
            ColumnLayout {
                spacing: 2
                Label {
                    objectName: "monto"
                    Layout.fillWidth: true
                    text: raiz.fila.monto || ""
                    font: AppTheme.headlineSmall
                    color: AppTheme.text
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "detalle"
                    Layout.fillWidth: true
                    text: raiz.fila.detalle || ""
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    Component {
        id: cSesion
        Rectangle {
            objectName: "sesion"
            implicitHeight: filaDeSesion.implicitHeight + 24 + 2 * AppTheme.tarjetaMargen
            color: "transparent"
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: AppTheme.tarjetaMargen
                anchors.bottomMargin: AppTheme.tarjetaMargen
                radius: AppTheme.radioTarjeta
                color: AppTheme.surface
                border.color: AppTheme.outline
                border.width: AppTheme.grosorDivisor
                RowLayout {
                    id: filaDeSesion
                    anchors.fill: parent
                    anchors.margins: 12
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            objectName: "titulo"
                            Layout.fillWidth: true
                            text: raiz.fila.titulo || ""
                            font: AppTheme.bodyLarge
                            color: AppTheme.text
                            elide: Text.ElideRight
                        }
                        Label {
                            objectName: "subtitulo"
                            Layout.fillWidth: true
                            text: raiz.fila.subtitulo || ""
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.7
                            elide: Text.ElideRight
                        }
                    }
                    Label {
                        objectName: "diferencia"
                        text: raiz.fila.monto || ""
                        font: AppTheme.letra(16, Font.Bold, false)
                        color: raiz.tono(raiz.fila.tono)
                    }
                }
            }
        }
    }

    Component {
        id: cDia
        ColumnLayout {
            objectName: "dia"
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 4
                spacing: 0
                Label {
                    objectName: "etiqueta"
                    Layout.fillWidth: true
                    text: raiz.fila.etiqueta || ""
                    font: AppTheme.titleSmall
                    color: AppTheme.text
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "entradas"
                    text: raiz.fila.entradas || ""
                    font: AppTheme.letra(14, Font.DemiBold, false)
                    color: Estados.ok
                }
                Item { Layout.preferredWidth: 12 }
                Label {
                    objectName: "salidas"
                    text: raiz.fila.salidas || ""
                    font: AppTheme.letra(14, Font.DemiBold, false)
                    color: Estados.alerta
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: AppTheme.divider
            }
        }
    }

    Component {
        id: cMovimiento
        RowLayout {
            objectName: "movimiento"
            spacing: 12
            Rectangle {
                objectName: "barraDeMovimiento"
                Layout.preferredWidth: 4
                Layout.preferredHeight: 34
                radius: 2
                color: raiz.tono(raiz.fila.tono)
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 0
                Label {
                    objectName: "titulo"
                    Layout.fillWidth: true
                    text: raiz.fila.titulo || ""
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "subtitulo"
                    Layout.fillWidth: true
                    text: raiz.fila.subtitulo || ""
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    opacity: 0.7
                    elide: Text.ElideRight
                }
            }
            ColumnLayout {
                spacing: 0
                Label {
                    objectName: "cantidad"
                    Layout.alignment: Qt.AlignRight
                    text: raiz.fila.cantidad || ""
                    font: AppTheme.letra(14, Font.DemiBold, false)
                    color: raiz.tono(raiz.fila.tono)
                }
                Label {
                    objectName: "valor"
                    Layout.alignment: Qt.AlignRight
                    text: raiz.fila.valor || ""
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                }
            }
        }
    }

    Component {
        id: cSinCobro
        Rectangle {
            id: tarjetaSinCobro
            objectName: "sinCobro"
            readonly property var cortesia: raiz.fila.cortesia
            readonly property var noPagado: raiz.fila.noPagado
            implicitHeight: columnaSinCobro.implicitHeight + 24
            radius: AppTheme.radioTarjeta
            color: AppTheme.surface
            border.color: AppTheme.outline
            border.width: AppTheme.grosorDivisor
            ColumnLayout {
                id: columnaSinCobro
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.topMargin: 12
                anchors.bottomMargin: 12
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: "Salió de la cocina sin cobrarse"
                    font: AppTheme.titleSmall
                    color: AppTheme.text
                }
                Label {
                    Layout.fillWidth: true
                    text: "No está en las ventas: no entró plata."
                    font: AppTheme.bodySmall
                    color: AppTheme.text
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    objectName: "cortesias"
                    visible: !!tarjetaSinCobro.cortesia
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    spacing: 12
                    Icono { nombre: "card_giftcard"; tamano: 20; color: AppTheme.icon }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label { Layout.fillWidth: true; text: "Cortesías"; font: AppTheme.bodyLarge; color: AppTheme.text }
                        Label {
                            objectName: "subtitulo"
                            text: tarjetaSinCobro.cortesia ? tarjetaSinCobro.cortesia.subtitulo : ""
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.7
                        }
                    }
                    Label {
                        objectName: "monto"
                        text: tarjetaSinCobro.cortesia ? tarjetaSinCobro.cortesia.monto : ""
                        font: AppTheme.bodyLarge
                        color: AppTheme.text
                    }
                }
                RowLayout {
                    objectName: "noPagaron"
                    visible: !!tarjetaSinCobro.noPagado
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    spacing: 12
                    Icono { nombre: "money_off"; tamano: 20; color: Estados.alerta }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label { Layout.fillWidth: true; text: "No pagaron"; font: AppTheme.bodyLarge; color: AppTheme.text }
                        Label {
                            objectName: "subtitulo"
                            text: tarjetaSinCobro.noPagado ? tarjetaSinCobro.noPagado.subtitulo : ""
                            font: AppTheme.bodySmall
                            color: AppTheme.text
                            opacity: 0.7
                        }
                    }
                    Label {
                        objectName: "monto"
                        text: tarjetaSinCobro.noPagado ? tarjetaSinCobro.noPagado.monto : ""
                        font: AppTheme.bodyLarge
                        color: Estados.alerta
                    }
                }
            }
        }
    }

    Component {
        id: cPorPagar
        PorPagar {
            resumen: raiz.fila
            tono: raiz.tono(raiz.fila.tono)
        }
    }

    Component {
        id: cBalance
        AccentCard {
            objectName: "tarjetaDeBalance"
            color: raiz.tono(raiz.fila.tono)
            espacio: 16
            ColumnLayout {
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    Label { Layout.fillWidth: true; text: "Ventas"; font: AppTheme.bodyLarge; color: AppTheme.text }
                    Label { objectName: "ventas"; text: raiz.fila.ventas || ""; font: AppTheme.bodyLarge; color: AppTheme.text }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    Label { Layout.fillWidth: true; text: "Gastos"; font: AppTheme.bodyLarge; color: AppTheme.text }
                    Label { objectName: "gastos"; text: raiz.fila.gastos || ""; font: AppTheme.bodyLarge; color: AppTheme.text }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: AppTheme.divider
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    Label { Layout.fillWidth: true; text: "Utilidad neta"; font: AppTheme.titleLarge; color: AppTheme.text }
                    Label { objectName: "utilidad"; text: raiz.fila.utilidad || ""; font: AppTheme.titleLarge; color: AppTheme.text }
                }
            }
        }
    }

    Component {
        id: cLibro
        ExpenseLedgerTable {
            implicitHeight: Math.max(280, raiz.altoDeVista - 24)
            modelo: raiz.estado ? raiz.estado.libroDeGastos : null
        }
    }
}
