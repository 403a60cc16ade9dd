import QtQuick
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "Icono"
    when: windowShown

    Component {
        id: iconComponent
        Icono {}
    }

    // The ligature turns the whole name into one glyph about one em wide; a missing font would
    // lay the name out as text several em wide.
    function test_ligatureDrawsOneGlyph() {
        const icono = createTemporaryObject(iconComponent, testCase, {nombre: "cloud_done", tamano: 24})
        verify(icono)
        compare(icono.font.family, "Material Icons")
        verify(icono.contentWidth > 12 && icono.contentWidth < 36, "width " + icono.contentWidth)
    }

    // Names the branch pages draw: each must be a ligature of the font shipped, not a word.
    function test_theBranchPagesIcons_data() {
        return ["storefront", "place", "location_city", "chevron_right", "cloud_off"].map(n => ({tag: n, nombre: n}))
    }
    function test_theBranchPagesIcons(data) {
        const icono = createTemporaryObject(iconComponent, testCase, {nombre: data.nombre, tamano: 24})
        verify(icono.contentWidth > 12 && icono.contentWidth < 36, data.nombre + " is " + icono.contentWidth + " wide")
    }
}
