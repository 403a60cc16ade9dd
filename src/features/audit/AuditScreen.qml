pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// "Auditoría": read-only, who did what over a range of calendar days. The range lives in the holder,
// so opening the page again later shows the same days.
PaginaBase {
    id: pantalla
    objectName: "auditScreen"

    property AuditProvider auditProvider: AuditProvider
    property AuthProvider auth: AuthProvider
    // Only an administrator reads the log; the session may lose the role while the page is open.
    readonly property bool puedeVer: pantalla.auth && pantalla.auth.role === "ADMIN"

    title: "Auditoría"

    carga: pantalla.auditProvider.carga
    cargarAlAbrir: pantalla.puedeVer
    // A failed load shows as a strip above the actions the list kept.
    cara: "franja"

    acciones: [
        BotonDeIcono {
            objectName: "botonHoy"
            icono: "today"
            ayuda: "Hoy"
            color: AppTheme.appBarForeground
            visible: pantalla.puedeVer
            enabled: pantalla.puedeVer
            onClicked: if (pantalla.puedeVer) pantalla.auditProvider.hoyDesdeQml()
        },
        BotonDeIcono {
            objectName: "botonRango"
            icono: "date_range"
            ayuda: "Rango de fechas"
            color: AppTheme.appBarForeground
            visible: pantalla.puedeVer
            enabled: pantalla.puedeVer
            onClicked: {
                selector.desde = pantalla.auditProvider.rangeStart
                selector.hasta = pantalla.auditProvider.rangeEnd
                selector.ultimoDia = new Date()
                selector.open()
            }
        }
    ]

    SelectorDeRango {
        id: selector
        objectName: "selectorDeRango"
        primerDia: new Date(2024, 0, 1)
        ultimoDia: new Date()
        onRangoElegido: (desde, hasta) => {
            if (pantalla.puedeVer)
                pantalla.auditProvider.elegirRango(desde, hasta)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "tarjetaInformativa"
            Layout.fillWidth: true
            Layout.margins: 12
            implicitHeight: filaInformativa.implicitHeight + 24
            radius: AppTheme.radioTarjeta
            color: AppTheme.surface
            border.color: AppTheme.outline
            border.width: 1
            RowLayout {
                id: filaInformativa
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                Icono {
                    nombre: "history"
                    tamano: 22
                    color: AppTheme.icon
                }
                Label {
                    Layout.fillWidth: true
                    text: "Quién hizo qué con los empleados, la caja, los precios y la configuración. No se puede editar ni borrar."
                    font: AppTheme.bodyMedium
                    color: AppTheme.text
                    wrapMode: Text.Wrap
                }
            }
        }

        ListaConCarga {
            id: vistaDeCarga
            Layout.fillWidth: true
            Layout.fillHeight: true
            margenIzquierdo: 16
            margenDerecho: 8
            margenVertical: 0
            // A session that lost the role retries nothing.
            reintentable: pantalla.puedeVer

            // A failed load says so above; it does not claim the range is empty.
            Label {
                objectName: "sinAcciones"
                anchors.centerIn: parent
                visible: vistaDeCarga.contenido && !pantalla.auditProvider.hayError
                         && pantalla.auditProvider.cuantas === 0
                text: "Sin acciones registradas en este rango"
                font: AppTheme.bodyMedium
                color: AppTheme.text
            }
            ListView {
                id: lista
                objectName: "listaDeAcciones"
                anchors.fill: parent
                visible: vistaDeCarga.contenido && pantalla.auditProvider.cuantas > 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: pantalla.auditProvider.entries
                ScrollBar.vertical: ScrollBar {}
                delegate: Column {
                    id: fila
                    required property auditEntry modelData
                    required property int index
                    objectName: "accion:" + fila.index
                    width: ListView.view ? ListView.view.width : 0
                    Rectangle {
                        visible: fila.index > 0
                        width: parent.width
                        height: AppTheme.grosorDivisor
                        color: AppTheme.divider
                    }
                    RowLayout {
                        width: parent.width
                        height: Math.max(64, textos.implicitHeight + 16)
                        spacing: 14
                        Rectangle {
                            objectName: "barra"
                            Layout.leftMargin: 16
                            Layout.preferredWidth: 4
                            Layout.preferredHeight: 40
                            radius: 2
                            color: AppTheme.actual.colorDeTono(fila.modelData.tono)
                        }
                        ColumnLayout {
                            id: textos
                            Layout.fillWidth: true
                            Layout.rightMargin: 16
                            spacing: 2
                            Label {
                                objectName: "resumen"
                                Layout.fillWidth: true
                                text: fila.modelData.summary
                                font: AppTheme.bodyLarge
                                color: AppTheme.text
                                wrapMode: Text.Wrap
                            }
                            Label {
                                objectName: "subtitulo"
                                Layout.fillWidth: true
                                text: fila.modelData.subtitulo
                                font: AppTheme.bodySmall
                                color: AppTheme.text
                                opacity: 0.7
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }
    }
}
