import QtQuick
import QtQuick.Controls

// A drop-down (set its `Accessible.name` to what it chooses). The text field that shows the choice, and
// takes typing when it is editable, is named like the drop-down, so a screen reader that lands on that
// field says what it is for. A plain label drawn in its place keeps reading its own text.
ComboBox {
    id: desplegable

    Binding {
        target: desplegable.contentItem
        when: desplegable.contentItem instanceof TextInput
        property: "Accessible.name"
        value: desplegable.Accessible.name
    }
}
