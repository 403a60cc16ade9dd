pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fogonaro

// A report tab's scrolling list, padded 12: its rows come from the state, and only those in view are
// made, so a year of ledger rows costs what a screenful does.
ListView {
    id: lista

    property ReportsScreenState estado
    // The tab the list is shown in (an export speaks only while it is still shown).
    property Item pestana: lista

    clip: true
    topMargin: 12
    bottomMargin: 12
    leftMargin: 12
    rightMargin: 12
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: true
    ScrollBar.vertical: ScrollBar {}

    delegate: FilaDeReporte {
        required fila
        width: lista.width - lista.leftMargin - lista.rightMargin
        estado: lista.estado
        pestana: lista.pestana
        altoDeVista: lista.height
    }
}
