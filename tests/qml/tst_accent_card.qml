import QtQuick
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "AccentCard"
    width: 800
    height: 600
    // A TestCase is invisible by default; the items under test must be shown to take input.
    visible: true
    when: windowShown

    Component {
        id: cardComponent
        AccentCard {
            width: 300
            color: "#3F7A5A"
            Rectangle {
                objectName: "hijo"
                implicitWidth: 100
                implicitHeight: 40
            }
        }
    }

    function test_barAlongTheLeftEdgeAndSpaceAroundTheChild() {
        const card = createTemporaryObject(cardComponent, testCase)
        const cara = findChild(card, "cara")
        const barra = findChild(card, "barra")
        const hijo = findChild(card, "hijo")
        compare(barra.width, 5)
        compare(barra.x, 0)
        compare(barra.height, cara.height)
        compare(barra.children[0].color, Qt.color("#3F7A5A"))
        const enLaCara = hijo.mapToItem(cara, 0, 0)
        compare(enLaCara.x, 5 + 16)
        compare(enLaCara.y, 16)
        compare(hijo.width, 300 - 5 - 32)
        compare(cara.height, 40 + 32)
        compare(card.height, 40 + 32 + 2 * AppTheme.tarjetaMargen)
        compare(cara.radius, AppTheme.radioTarjeta)
    }

    function test_heightFollowsTheChild() {
        const card = createTemporaryObject(cardComponent, testCase, {espacio: 8})
        const hijo = findChild(card, "hijo")
        hijo.implicitHeight = 100
        compare(findChild(card, "cara").height, 100 + 16)
        compare(findChild(card, "barra").height, 100 + 16)
    }
}
