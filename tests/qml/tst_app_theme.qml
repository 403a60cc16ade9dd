import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "AppTheme"
    width: 800
    height: 600
    // A TestCase is invisible by default; the items under test must be shown to take input.
    visible: true
    when: windowShown

    Component {
        id: arbolOscuro
        Item {
            property alias hoja: hoja
            Material.theme: Material.Dark
            Item {
                Item { id: hoja }
            }
        }
    }
    Component {
        id: arbolClaro
        Item {
            property alias hoja: hoja
            Material.theme: Material.Light
            Item { id: hoja }
        }
    }

    function test_themesReachQml() {
        compare(AppTheme.light.background, Qt.color("#F7F7F5"))
        compare(AppTheme.dark.background, Qt.color("#1B1917"))
        compare(AppTheme.dark.estados.alerta, Qt.color("#E38270"))
        compare(AppTheme.accent, Qt.color("#FB4C13"))
        compare(AppTheme.bodyMedium.family, "IBM Plex Sans")
        compare(AppTheme.titleMedium.family, "Space Grotesk")
        compare(AppTheme.titleMedium.weight, Font.DemiBold)
        compare(AppTheme.fuente(20), Math.round(20 * AparienciaProvider.escala))
        verify(AppTheme.esPantallaAngosta(719))
        verify(!AppTheme.esPantallaAngosta(720))
    }

    function test_estadosLerpFromQml() {
        const claro = AppTheme.light.estados
        const oscuro = AppTheme.dark.estados
        compare(claro.lerp(oscuro, 1).ok, oscuro.ok)
        compare(claro.lerp("no es un estado", 0.5).ok, claro.ok)
    }

    // The status colours of the theme in force where the question is asked.
    function test_estadosDeFollowsThePlace() {
        const oscuro = createTemporaryObject(arbolOscuro, testCase)
        compare(Estados.de(oscuro.hoja).ok, Qt.color("#6FBF92"))
        compare(Estados.de(oscuro.hoja).alerta, Qt.color("#E38270"))
        const claro = createTemporaryObject(arbolClaro, testCase)
        compare(Estados.de(claro.hoja).aviso, Qt.color("#D98E2B"))
        // With no place there is no theme to ask: the light palette's.
        compare(Estados.de(null).ok, Qt.color("#3F7A5A"))
        compare(Estados.de(null).aviso, Qt.color("#D98E2B"))
        compare(Estados.de(null).alerta, Qt.color("#8C2F22"))
    }

    function test_theThemeFollowsTheAppearance() {
        const antes = AparienciaProvider.themeMode
        AparienciaProvider.ponerTema("oscuro")
        verify(AppTheme.oscuro)
        tryCompare(AppTheme, "background", AppTheme.dark.background, 1000)
        compare(Estados.ok, AppTheme.dark.estados.ok)
        AparienciaProvider.ponerTema("claro")
        verify(!AppTheme.oscuro)
        tryCompare(AppTheme, "background", AppTheme.light.background, 1000)
        AparienciaProvider.ponerTema(antes)
    }
}
