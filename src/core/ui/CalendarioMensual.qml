import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Fogonaro

// One month of days, weeks from Monday, with the month's name and arrows to the next and previous
// months. Days outside [primerDia, ultimoDia] cannot be picked and the arrows stop at those months.
// Shared by the date and range pickers; it shows `desde`..`hasta` marked (one day when they agree).
ColumnLayout {
    id: calendario
    property date mes: new Date()
    property var primerDia: null
    property var ultimoDia: null
    property var desde: null
    property var hasta: null

    signal diaElegido(date dia)

    readonly property date primeroDelMes: Calendario.primeroDelMes(mes)
    readonly property bool puedeRetroceder: Calendario.hayMesAnterior(mes, primerDia)
    readonly property bool puedeAvanzar: Calendario.hayMesSiguiente(mes, ultimoDia)

    // The 42 days on show and what does not change while days are picked; the cells stay put as the
    // choice moves.
    readonly property var celdas: Calendario.celdas(mes, primerDia, ultimoDia)

    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        Label {
            objectName: "mes"
            Layout.fillWidth: true
            leftPadding: 12
            text: Calendario.textoDelMes(calendario.primeroDelMes)
            font: AppTheme.titleSmall
            color: AppTheme.text
        }
        BotonDeIcono {
            objectName: "anterior"
            enabled: calendario.puedeRetroceder
            icono: "chevron_left"
            ayuda: "Mes anterior"
            onClicked: calendario.mes = Calendario.sumarMeses(calendario.mes, -1)
        }
        BotonDeIcono {
            objectName: "siguiente"
            enabled: calendario.puedeAvanzar
            icono: "chevron_right"
            ayuda: "Mes siguiente"
            onClicked: calendario.mes = Calendario.sumarMeses(calendario.mes, 1)
        }
    }

    Grid {
        columns: 7
        Repeater {
            model: Calendario.iniciales
            delegate: Label {
                required property string modelData
                width: 40
                height: 32
                text: modelData
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: AppTheme.bodySmall
                color: AppTheme.text
                opacity: 0.7
            }
        }
    }

    Grid {
        objectName: "dias"
        columns: 7
        Repeater {
            model: calendario.celdas
            delegate: AbstractButton {
                id: celda
                required property var modelData
                readonly property var vista: calendario // qmllint disable unqualified
                readonly property bool extremo: Calendario.mismoDia(modelData.dia, vista.desde)
                                                || Calendario.mismoDia(modelData.dia, vista.hasta)
                readonly property bool enMedio: !!vista.desde && !!vista.hasta
                                                && Calendario.comparar(modelData.dia, vista.desde) > 0
                                                && Calendario.comparar(modelData.dia, vista.hasta) < 0

                objectName: "dia-" + modelData.clave
                width: 40
                height: 40
                visible: modelData.delMes
                enabled: modelData.delMes && modelData.habilitado
                text: modelData.numero
                hoverEnabled: true
                Accessible.name: modelData.nombre
                onClicked: vista.diaElegido(modelData.dia)

                background: Rectangle {
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: celda.extremo ? AppTheme.accent
                         : celda.enMedio ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.16)
                         : celda.hovered ? Qt.rgba(AppTheme.text.r, AppTheme.text.g, AppTheme.text.b, 0.08)
                         : "transparent"
                    border.color: celda.modelData.hoy && !celda.extremo ? AppTheme.accent : "transparent"
                }
                contentItem: Label {
                    text: celda.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: AppTheme.bodyMedium
                    color: celda.extremo ? AppTheme.onPrimary : AppTheme.text
                    opacity: celda.enabled ? 1 : 0.38
                }
            }
        }
    }
}
