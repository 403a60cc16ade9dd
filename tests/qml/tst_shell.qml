import QtQuick
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "Shell"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    function test_shellShowsTheSignInEntry() {
        const window = createTemporaryObject(mainComponent, testCase)
        verify(window, "Main.qml loads")
        compare(window.title, "Fogonaro")
        const stack = findChild(window.contentItem, "navegador")
        verify(stack)
        tryVerify(() => stack.currentItem && stack.currentItem.objectName === "rootScreen")
        const entry = findChild(stack.currentItem, "placeholderIngreso")
        verify(entry && entry.visible)
    }
}
