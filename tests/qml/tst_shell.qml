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
        compare(RootState.ruta, RootState.Ingreso)
        verify(findChild(stack.currentItem, "branchPickerScreen") === null)
    }

    // The saved text size reaches every page at once through the window's font.
    function test_textScaleReachesTheWindow() {
        const window = createTemporaryObject(mainComponent, testCase)
        verify(window)
        const normal = window.font.pixelSize
        AparienciaProvider.ponerEscala(1.3)
        tryCompare(window.font, "pixelSize", Math.round(normal * 1.3))
        AparienciaProvider.ponerEscala(1.0)
        tryCompare(window.font, "pixelSize", normal)
    }
}
