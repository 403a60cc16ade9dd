import QtQuick
import QtQuick.Controls
import Fogonaro

// A one-line text field in the theme's body lettering, named for a screen reader by what it asks for
// (its placeholder). With `icono`, that Material icon sits at its start.
TextField {
    id: campo
    property string icono

    font: AppTheme.bodyLarge
    leftPadding: icono.length > 0 ? 44 : padding
    Accessible.name: placeholderText
    // Qt withholds the name of a field whose accessibility flags it as a password, and flags every
    // hidden-echo field so once accessibility comes on. What assistive technology is told is a password
    // follows the echo mode all the same, so the flag is cleared and the field keeps its name.
    Accessible.onPasswordEditChanged: {
        if (Accessible.passwordEdit)
            Accessible.passwordEdit = false
    }

    Icono {
        objectName: "icono"
        visible: campo.icono.length > 0
        nombre: campo.icono
        tamano: 20
        color: AppTheme.icon
        x: 12
        anchors.verticalCenter: parent.verticalCenter
    }
}
