import QtQuick
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "Marca"
    width: 800
    height: 600
    // A TestCase is invisible by default; the items under test must be shown to take input.
    visible: true
    when: windowShown

    Component {
        id: logoComponent
        LogoFogonaro {}
    }
    Component {
        id: isotipoComponent
        IsotipoFogonaro {}
    }

    function test_logo_data() {
        return [
            {tag: "sign-in", ancho: 250, oscuro: true, slogan: true, archivo: "extenso-oscuro-sin-slogan.svg"},
            {tag: "sign-up", ancho: 190, oscuro: false, slogan: false, archivo: "extenso-claro-sin-slogan.svg"},
            {tag: "side bar", ancho: 150, oscuro: true, slogan: false, archivo: "extenso-oscuro-sin-slogan.svg"},
        ]
    }
    function test_logo(data) {
        const logo = createTemporaryObject(logoComponent, testCase,
                                           {ancho: data.ancho, sobreFondoOscuro: data.oscuro, conSlogan: data.slogan})
        const marca = findChild(logo, "marca")
        const slogan = findChild(logo, "slogan")
        verify(String(marca.source).endsWith(data.archivo), marca.source)
        tryCompare(marca, "status", Image.Ready)
        compare(logo.width, data.ancho)
        compare(marca.width, data.ancho)
        compare(slogan.visible, data.slogan)
        if (data.slogan) {
            fuzzyCompare(slogan.y - marca.height, 0.045 * data.ancho, 0.5)
            compare(slogan.font.pixelSize, AppTheme.fuente(0.055 * data.ancho))
            fuzzyCompare(slogan.font.letterSpacing, 0.026 * data.ancho, 0.01)
            compare(slogan.color, AppTheme.accent)
            compare(slogan.font.weight, Font.DemiBold)
            compare(logo.height, slogan.y + slogan.height)
        } else {
            // Only the height it needs.
            compare(logo.height, marca.height)
        }
    }

    function test_isotipo() {
        const isotipo = createTemporaryObject(isotipoComponent, testCase)
        tryCompare(isotipo, "status", Image.Ready)
        compare(isotipo.height, 26)
        verify(String(isotipo.source).endsWith("isotipo-blanco.svg"))
        verify(isotipo.paintedWidth > 10 && isotipo.paintedWidth < 26)
    }
}
