import QtQuick
import QtQuick.Controls

// A check row whose tick shows a choice kept elsewhere (bind `checked` to it): a press, or a screen
// reader's toggle, only asks through `clicked`, since the choice may refuse it; the tick moves when the
// choice does. A screen reader hears it as what it looks like, a check box with its state.
CheckBox {
    id: fila

    nextCheckState: function () {
        return fila.checkState
    }
    Accessible.name: text
    Accessible.checked: checked
    Accessible.onToggleAction: fila.clicked()
}
