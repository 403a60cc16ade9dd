import QtQuick
import QtTest
import Fogonaro

TestCase {
    id: testCase
    name: "Oferta"
    width: 800
    height: 600
    visible: true
    when: windowShown

    Component {
        id: etiquetaComponent
        EtiquetaDeOferta {
            texto: "2x1"
        }
    }
    Component {
        id: nombreComponent
        NombreConOferta {
            nombre: "Gaseosa"
        }
    }

    function test_thePill() {
        const etiqueta = createTemporaryObject(etiquetaComponent, testCase)
        const pildora = findChild(etiqueta, "pildora")
        const rotulo = findChild(etiqueta, "rotulo")
        compare(rotulo.text, "2x1")
        compare(rotulo.font.pixelSize, AppTheme.fuente(11))
        compare(rotulo.font.weight, Font.Bold)
        compare(rotulo.color, Qt.color("#F7F7F5"))
        compare(pildora.color, Qt.color("#FB4C13"))
        compare(pildora.radius, pildora.height / 2)
        // A little apart from what precedes it, and wider than its text.
        verify(pildora.x > 0)
        verify(pildora.width > rotulo.implicitWidth)
        compare(etiqueta.implicitWidth, pildora.x + pildora.width)
        compare(etiqueta.Accessible.name, "Oferta 2x1")
    }

    // The same colours whatever the theme.
    function test_theSameColoursInTheDarkTheme() {
        const antes = AparienciaProvider.themeMode
        AparienciaProvider.ponerTema("oscuro")
        verify(AppTheme.oscuro)
        const etiqueta = createTemporaryObject(etiquetaComponent, testCase)
        compare(findChild(etiqueta, "rotulo").color, Qt.color("#F7F7F5"))
        compare(findChild(etiqueta, "pildora").color, Qt.color("#FB4C13"))
        AparienciaProvider.ponerTema(antes)
    }

    function test_theNameAloneWithoutALabel() {
        const fila = createTemporaryObject(nombreComponent, testCase)
        const nombre = findChild(fila, "nombre")
        compare(nombre.text, "Gaseosa")
        compare(nombre.maximumLineCount, 2)
        compare(nombre.elide, Text.ElideRight)
        verify(!findChild(fila, "etiqueta").visible)
        compare(fila.Accessible.name, "Gaseosa")
    }

    function test_theLabelFollowsTheName() {
        const fila = createTemporaryObject(nombreComponent, testCase, {etiqueta: "3x2"})
        const nombre = findChild(fila, "nombre")
        const etiqueta = findChild(fila, "etiqueta")
        verify(etiqueta.visible)
        compare(etiqueta.texto, "3x2")
        // Right after the name, not pushed to the far end.
        fuzzyCompare(etiqueta.x, nombre.x + nombre.width, 1)
        compare(fila.Accessible.name, "Gaseosa, oferta 3x2")
    }

    // A long name takes the room the label leaves: at most two lines, cut with an ellipsis, and the
    // label stays whole inside the row.
    function test_aLongNameIsCutAndTheLabelStaysInside() {
        const largo = "Bandeja paisa con chicharrón, carne molida, huevo, maduro, aguacate y arepa de la casa"
        const fila = createTemporaryObject(nombreComponent, testCase, {nombre: largo, etiqueta: "2x1", width: 180})
        const nombre = findChild(fila, "nombre")
        const etiqueta = findChild(fila, "etiqueta")
        tryVerify(() => nombre.lineCount === 2)
        verify(nombre.truncated)
        verify(etiqueta.x + etiqueta.width <= fila.width)
        verify(etiqueta.width > 0)
    }
}
