import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

// The restaurant's branches, one row each in the server's order, when there are several and none is
// chosen. Choosing one is all this page does: the root screen then moves on to that branch's panel.
PaginaBase {
    id: pantalla
    objectName: "branchPickerScreen"
    conVolver: false
    title: "Selecciona una sucursal"

    // The application's, unless whoever builds the screen passes another.
    property BranchProvider branches: BranchProvider

    ListView {
        id: lista
        objectName: "lista"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        topMargin: 16
        bottomMargin: 16
        model: pantalla.branches.branches
        spacing: 8
        ScrollBar.vertical: ScrollBar {}

        delegate: ItemDelegate {
            id: fila
            required property branch modelData
            required property int index
            readonly property var vista: pantalla // qmllint disable unqualified

            objectName: "sucursal" + index
            // One readable column on a wide window, the whole width on a narrow one.
            width: Math.min(fila.vista.width - 32, 560)
            x: (fila.vista.width - width) / 2
            padding: 16
            hoverEnabled: true
            Accessible.name: fila.modelData.name
            Accessible.description: fila.modelData.city
            onClicked: fila.vista.branches.selectBranch(fila.modelData.id)

            background: Rectangle {
                color: fila.down ? Qt.darker(AppTheme.surface, 1.06)
                                 : (fila.hovered ? Qt.darker(AppTheme.surface, 1.03) : AppTheme.surface)
                border.color: fila.visualFocus ? AppTheme.accent : AppTheme.outline
                border.width: fila.visualFocus ? AppTheme.bordeEnfocado : AppTheme.grosorDivisor
                radius: AppTheme.radioTarjeta
            }

            contentItem: RowLayout {
                spacing: 16

                Icono {
                    nombre: "storefront"
                    color: AppTheme.accent
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "nombre"
                        Layout.fillWidth: true
                        text: fila.modelData.name
                        font: AppTheme.titleMedium
                        color: AppTheme.text
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "ciudad"
                        Layout.fillWidth: true
                        visible: fila.modelData.hasCity
                        text: fila.modelData.city
                        font: AppTheme.bodyMedium
                        color: AppTheme.text
                        opacity: 0.7
                        elide: Text.ElideRight
                    }
                }
                Icono {
                    nombre: "chevron_right"
                    color: AppTheme.icon
                }
            }
        }
    }
}
