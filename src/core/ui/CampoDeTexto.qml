import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

// A one-line text field in the theme's body lettering, named for a screen reader by what it asks for
// (its placeholder). With `icono`, that Material icon sits at its start.
//
// The style's placeholder leaves once the field holds text, so a filled form (an edit form opened on
// a saved record, above all) would show bare values: while the field holds text its placeholder stays
// on show as a small label above the text, in room the field keeps for it, so a form does not move
// as it fills.
TextField {
    id: campo
    property string icono
    // A screen that already shows the field's label above it sets this false: no second label.
    property bool conEtiqueta: true
    readonly property bool etiquetaPropia: conEtiqueta && placeholderText.length > 0
    // The room above the text kept for the label: what an item set on the text's line (an icon, a unit,
    // a button) moves down by half of, from the field's centre.
    readonly property real alturaDeEtiqueta: etiquetaPropia ? etiqueta.implicitHeight + 2 : 0

    font: AppTheme.bodyLarge
    leftPadding: icono.length > 0 ? 44 : padding
    topPadding: 8 + alturaDeEtiqueta
    Accessible.name: placeholderText
    // Qt withholds the name of a field whose accessibility flags it as a password, and flags every
    // hidden-echo field so once accessibility comes on. What assistive technology is told is a password
    // follows the echo mode all the same, so the flag is cleared and the field keeps its name.
    Accessible.onPasswordEditChanged: {
        if (Accessible.passwordEdit)
            Accessible.passwordEdit = false
    }

    Label {
        id: etiqueta
        objectName: "etiqueta"
        x: campo.leftPadding
        y: 6
        width: campo.width - campo.leftPadding - campo.rightPadding
        visible: campo.etiquetaPropia && (campo.length > 0 || campo.preeditText.length > 0)
        text: campo.placeholderText
        font: AppTheme.bodySmall
        color: campo.activeFocus ? campo.Material.accentColor : campo.placeholderTextColor
        elide: Text.ElideRight
        // The field itself is named by it: a screen reader says it once.
        Accessible.ignored: true
    }

    Icono {
        objectName: "icono"
        visible: campo.icono.length > 0
        nombre: campo.icono
        tamano: 20
        color: AppTheme.icon
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: campo.alturaDeEtiqueta / 2
    }
}
