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

    // Nobody is signed in in a fresh test root: the shell opens on the sign-in screen, themed.
    function test_shellOpensOnTheSignIn() {
        const window = createTemporaryObject(mainComponent, testCase)
        verify(window, "Main.qml loads")
        compare(window.title, "Fogonaro")
        compare(window.color, AppTheme.background)
        const stack = findChild(window.contentItem, "navegador")
        verify(stack)
        tryVerify(() => stack.currentItem && stack.currentItem.objectName === "rootScreen")
        tryVerify(() => findChild(stack.currentItem, "loginScreen") !== null, 3000, "sign-in shown")
        verify(findChild(stack.currentItem, "sesionIniciada") === null)
    }
}
