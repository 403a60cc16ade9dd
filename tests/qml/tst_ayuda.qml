import QtQuick
import QtTest
import Fogonaro

// The browser and the help page as screens reach them (the test root's browser accepts every
// address it is handed).
TestCase {
    name: "Ayuda"

    function test_theHelpPageGoesToTheBrowser() {
        compare(Ayuda.direccion, "https://fogonaro.co/ayuda/")
        compare(Ayuda.duracionDelAviso, 4000)
        compare(Ayuda.abrir(), "")
    }

    function test_onlyWebAddressesAreHandedOver() {
        verify(NavegadorWeb.abrirEnElNavegador("https://fogonaro.co/m/la-brasa"))
        verify(!NavegadorWeb.abrirEnElNavegador("file:///etc/passwd"))
        verify(!NavegadorWeb.abrirEnElNavegador(""))
    }
}
