/*
 * Checks the colours, fonts and width rule that AppTheme offers to the interface, and how it
 * reacts to AparienciaProvider. Fixed palettes are compared role by role, partly through the
 * meta-object so that the names used by QML are covered too. The live cases build preferences, a
 * provider and an AppTheme in that order, then change the mode or scale on the provider and watch
 * the theme follow. A function passed to AppTheme tells it whether the system is dark, which lets
 * a test choose the answer. Mode changes glide over time unless the duration is set to 0
 * beforehand.
 */
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// A role of a theme read by the name QML uses.
QColor rol(const Tema &tema, const char *nombre) {
    const QMetaObject &mo = Tema::staticMetaObject;
    const int i = mo.indexOfProperty(nombre);
    // An unknown name gives an invalid QColor, which equals none of the expected colours, so a
    // renamed or removed role fails its row instead of reading some other property.
    if (i < 0) return {};
    return mo.property(i).readOnGadget(&tema).value<QColor>();
}

// The value is laid out as 0xAARRGGBB. fromRgba keeps the alpha byte, whereas the QColor
// constructor taking a QRgb ignores it; the translucent "tenue" tone (0x66) depends on this.
QColor argb(quint32 valor) {
    return QColor::fromRgba(valor);
}

} // namespace

// Objects are declared so that each outlives its users: preferences first, then the provider, then
// the theme. Locals are destroyed in reverse, so changing that order could leave a reference to a
// dead object.
class TstAppTheme : public QObject {
    Q_OBJECT

private slots:
    void palettes_data() {
        QTest::addColumn<QByteArray>("nombre");
        QTest::addColumn<QColor>("claro");
        QTest::addColumn<QColor>("oscuro");
        QTest::newRow("background") << QByteArray("background") << argb(0xFFF7F7F5) << argb(0xFF1B1917);
        QTest::newRow("surface") << QByteArray("surface") << argb(0xFFFFFFFF) << argb(0xFF26221F);
        QTest::newRow("app bar") << QByteArray("appBarBackground") << argb(0xFF2B2724) << argb(0xFF322D29);
        QTest::newRow("text") << QByteArray("text") << argb(0xFF2B2724) << argb(0xFFF2EFEA);
        QTest::newRow("outline") << QByteArray("outline") << argb(0xFFE4E1DA) << argb(0xFF3A3532);
        QTest::newRow("input fill") << QByteArray("inputFill") << argb(0xFFF7F7F5) << argb(0xFF221F1C);
        QTest::newRow("accent") << QByteArray("accent") << argb(0xFFFB4C13) << argb(0xFFFB4C13);
        QTest::newRow("on primary") << QByteArray("onPrimary") << argb(0xFFFFFFFF) << argb(0xFFFFFFFF);
        // The secondary role has the same values as estados.ok, and error below has those of
        // estados.alerta. A change to one of these status colours therefore has to be made in
        // palettes, statusColours and tones alike.
        QTest::newRow("secondary is ok") << QByteArray("secondary") << argb(0xFF3F7A5A) << argb(0xFF6FBF92);
        // Text on the secondary colour turns from white to dark ink in the dark palette, because
        // the green behind it becomes lighter there. The same happens with onError.
        QTest::newRow("on secondary") << QByteArray("onSecondary") << argb(0xFFFFFFFF) << argb(0xFF2B2724);
        QTest::newRow("error is alerta") << QByteArray("error") << argb(0xFF8C2F22) << argb(0xFFE38270);
        QTest::newRow("on error") << QByteArray("onError") << argb(0xFFFFFFFF) << argb(0xFF2B2724);
        QTest::newRow("divider") << QByteArray("divider") << argb(0xFFE4E1DA) << argb(0xFF3A3532);
        QTest::newRow("icon") << QByteArray("icon") << argb(0xFF2B2724) << argb(0xFFF2EFEA);
        QTest::newRow("chip") << QByteArray("chipBackground") << argb(0xFFF7F7F5) << argb(0xFF1B1917);
        QTest::newRow("app bar text")
            << QByteArray("appBarForeground") << argb(0xFFFFFFFF) << argb(0xFFFFFFFF);
        QTest::newRow("tab indicator") << QByteArray("tabIndicator") << argb(0xFFFB4C13) << argb(0xFFFB4C13);
        QTest::newRow("tab selected") << QByteArray("tabSelected") << argb(0xFFFFFFFF) << argb(0xFFFFFFFF);
        QTest::newRow("tab unselected")
            << QByteArray("tabUnselected") << argb(0xFFE4E1DA) << argb(0xFFE4E1DA);
        // The snack bar takes the text ink 2B2724 in the light palette but the surface colour
        // 26221F in the dark one, so it is dark in both.
        QTest::newRow("snack bar") << QByteArray("snackBarBackground") << argb(0xFF2B2724)
                                   << argb(0xFF26221F);
        QTest::newRow("snack bar text") << QByteArray("snackBarText") << argb(0xFFFFFFFF) << argb(0xFFF2EFEA);
    }
    void palettes() {
        QFETCH(QByteArray, nombre);
        QFETCH(QColor, claro);
        QFETCH(QColor, oscuro);
        QCOMPARE(rol(AppTheme::light(), nombre.constData()), claro);
        QCOMPARE(rol(AppTheme::dark(), nombre.constData()), oscuro);
    }

    void statusColours_data() {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QColor>("ok");
        QTest::addColumn<QColor>("aviso");
        QTest::addColumn<QColor>("alerta");
        QTest::newRow("light") << false << argb(0xFF3F7A5A) << argb(0xFFD98E2B) << argb(0xFF8C2F22);
        QTest::newRow("dark") << true << argb(0xFF6FBF92) << argb(0xFFE8AC5A) << argb(0xFFE38270);
    }
    void statusColours() {
        QFETCH(bool, oscuro);
        QFETCH(QColor, ok);
        QFETCH(QColor, aviso);
        QFETCH(QColor, alerta);
        const Tema &tema = oscuro ? AppTheme::dark() : AppTheme::light();
        // The flag inside the palette must agree with the palette it came from, as code holding
        // only a Tema has no other direct sign of which one it is.
        QCOMPARE(tema.oscuro, oscuro);
        QCOMPARE(tema.estados.ok, ok);
        QCOMPARE(tema.estados.aviso, aviso);
        QCOMPARE(tema.estados.alerta, alerta);
    }

    void estadosLerp() {
        const Estados &claro = AppTheme::light().estados;
        const Estados &oscuro = AppTheme::dark().estados;
        // The ends of the blend must be exact, not merely close, so that a finished transition
        // equals the target palette.
        QCOMPARE(claro.lerp(oscuro, 0.0), claro);
        QCOMPARE(claro.lerp(oscuro, 1.0), oscuro);
        const Estados medio = claro.lerp(oscuro, 0.5);
        // ok goes from (0x3F, 0x7A, 0x5A) to (0x6F, 0xBF, 0x92).
        QCOMPARE(medio.ok.red(), (0x3F + 0x6F) / 2);
        // Green shows the rounding: 122 + 191 is 313, whose half is 156.5, and the expected
        // channel is 157. Red (63 and 111 give 87) and blue (90 and 146 give 118) have whole
        // halves and need no such correction.
        QCOMPARE(medio.ok.green(), (0x7A + 0xBF + 1) / 2);
        QCOMPARE(medio.ok.blue(), (0x5A + 0x92) / 2);
        QVERIFY(medio.alerta != claro.alerta && medio.alerta != oscuro.alerta);
        // Through QML's door: anything but an `estados` value gives this one unchanged.
        QCOMPARE(claro.lerp(QVariant::fromValue(oscuro), 1.0), oscuro);
        // A colour is a valid QVariant but of the wrong type, and the next line passes one with no
        // value. At 0.5 a real blend would differ from both ends, so equality with claro shows
        // that nothing was mixed.
        QCOMPARE(claro.lerp(QVariant(QColor(Qt::red)), 0.5), claro);
        QCOMPARE(claro.lerp(QVariant(), 0.5), claro);
    }

    void tones_data() {
        QTest::addColumn<QString>("tono");
        QTest::addColumn<QColor>("claro");
        QTest::addColumn<QColor>("oscuro");
        QTest::newRow("ok") << "ok" << argb(0xFF3F7A5A) << argb(0xFF6FBF92);
        QTest::newRow("aviso") << "aviso" << argb(0xFFD98E2B) << argb(0xFFE8AC5A);
        QTest::newRow("alerta") << "alerta" << argb(0xFF8C2F22) << argb(0xFFE38270);
        QTest::newRow("acento") << "acento" << argb(0xFFFB4C13) << argb(0xFFFB4C13);
        // This tone stays at 2B2724 in both modes, unlike "texto", which has that value in the
        // light palette only and turns to F2EFEA in the dark one.
        QTest::newRow("tinta, the same ink in both") << "tinta" << argb(0xFF2B2724) << argb(0xFF2B2724);
        QTest::newRow("apagado, the same grey in both") << "apagado" << argb(0xFFE4E1DA) << argb(0xFFE4E1DA);
        // The alpha comes from 40% of 255, which is 102 or 0x66; the other three channels are
        // those of the text colour in each palette.
        QTest::newRow("tenue, the text at 40%") << "tenue" << argb(0x662B2724) << argb(0x66F2EFEA);
        QTest::newRow("texto") << "texto" << argb(0xFF2B2724) << argb(0xFFF2EFEA);
        QTest::newRow("none: the text") << "" << argb(0xFF2B2724) << argb(0xFFF2EFEA);
        // A tone name that is not recognised gives the ordinary text colour, so a wrong name still
        // yields readable text instead of an invalid colour.
        QTest::newRow("unknown: the text") << "normal" << argb(0xFF2B2724) << argb(0xFFF2EFEA);
    }
    void tones() {
        QFETCH(QString, tono);
        QFETCH(QColor, claro);
        QFETCH(QColor, oscuro);
        QCOMPARE(AppTheme::light().colorDeTono(tono), claro);
        QCOMPARE(AppTheme::dark().colorDeTono(tono), oscuro);
    }

    // A screen's binding on a tone follows a change of mode.
    void aToneFollowsTheMode() {
        PreferenciasEnMemoria prefs;
        AparienciaProvider apariencia(prefs);
        AppTheme tema(apariencia, [] { return false; });
        // Without this the colour would still be gliding when it is read straight after the mode
        // change, and the comparison with the dark palette would fail.
        tema.setDuracionTransicion(0);
        QQmlEngine engine;
        // The engine looks for the Fogonaro module under this resource path; without it the import
        // in the component below might not resolve.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent c(&engine);
        c.setData("import QtQuick\n"
                  "import Fogonaro\n"
                  "QtObject {\n"
                  "    property QtObject tema\n"
                  "    property color alerta: tema ? tema.actual.colorDeTono(\"alerta\") : \"transparent\"\n"
                  "}\n",
                  QUrl(QStringLiteral("file:///pruebas/tono.qml")));
        QVERIFY2(c.isReady(), qPrintable(c.errorString()));
        // The caller owns an object created by a component, hence the unique_ptr. It is declared
        // after the engine and the theme, so it is destroyed before either of them.
        std::unique_ptr<QObject> o(
            c.createWithInitialProperties({{QStringLiteral("tema"), QVariant::fromValue<QObject *>(&tema)}}));
        QVERIFY2(o, qPrintable(c.errorString()));
        QCOMPARE(o->property("alerta").value<QColor>(), AppTheme::light().estados.alerta);
        // The binding re-evaluates because it reads the property tema.actual, whose change is
        // notified. Calling colorDeTono alone would give QML nothing to watch, so screens have to
        // reach the tone through that property.
        apariencia.ponerTema(QStringLiteral("oscuro"));
        QCOMPARE(o->property("alerta").value<QColor>(), AppTheme::dark().estados.alerta);
    }

    void followsTheThemeMode_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("sistemaOscuro");
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("sistema, light system") << "sistema" << false << false;
        QTest::newRow("sistema, dark system") << "sistema" << true << true;
        // An explicit mode wins over the system: the function answers dark, but "claro" still
        // selects the light palette.
        QTest::newRow("claro on a dark system") << "claro" << true << false;
        QTest::newRow("oscuro on a light system") << "oscuro" << false << true;
    }
    void followsTheThemeMode() {
        QFETCH(QString, modo);
        QFETCH(bool, sistemaOscuro);
        QFETCH(bool, oscuro);
        PreferenciasEnMemoria prefs;
        prefs.datos.insert(AparienciaProvider::kClaveTema, modo);
        AparienciaProvider apariencia(prefs);
        apariencia.cargar();
        // The theme is built after cargar and must show the right palette straight away. No
        // duration is set here, so the equality below also shows that construction does not start
        // a glide from the light colours.
        AppTheme tema(apariencia, [sistemaOscuro] { return sistemaOscuro; });
        QCOMPARE(tema.oscuro(), oscuro);
        QCOMPARE(tema.actual(), oscuro ? AppTheme::dark() : AppTheme::light());
        QCOMPARE(tema.background(), oscuro ? argb(0xFF1B1917) : argb(0xFFF7F7F5));
    }

    void theSystemChangingIsFollowedOnlyInSistema() {
        bool sistemaOscuro = false;
        PreferenciasEnMemoria prefs;
        AparienciaProvider apariencia(prefs);
        // The variable is captured by reference so the test can change the answer later. Changing
        // it signals nothing by itself; the theme asks again when revisarSistema is called.
        AppTheme tema(apariencia, [&sistemaOscuro] { return sistemaOscuro; });
        tema.setDuracionTransicion(0);
        sistemaOscuro = true;
        tema.revisarSistema();
        QVERIFY(tema.oscuro());
        apariencia.ponerTema(QStringLiteral("claro"));
        // The system goes to light and back to dark while the mode is "claro", giving
        // revisarSistema a real change in both directions. The theme must stay light even though
        // the last answer is dark.
        sistemaOscuro = false;
        tema.revisarSistema();
        sistemaOscuro = true;
        tema.revisarSistema();
        QVERIFY(!tema.oscuro());
    }

    // The mode switches at once; the colours on screen glide there over 200 ms.
    void aChangeOfModeGlides() {
        PreferenciasEnMemoria prefs;
        AparienciaProvider apariencia(prefs);
        AppTheme tema(apariencia, [] { return false; });
        QSignalSpy colores(&tema, &AppTheme::colorsChanged);
        QSignalSpy letras(&tema, &AppTheme::fontsChanged);
        apariencia.ponerTema(QStringLiteral("oscuro"));
        // The mode flag and destino() already describe the dark palette here, while background()
        // still lags behind. Code that needs the final state must use those two, as the visible
        // colours are in between.
        QVERIFY(tema.oscuro());
        QCOMPARE(tema.destino(), AppTheme::dark());
        QVERIFY(tema.background() != AppTheme::dark().background);
        // This wait runs the event loop until a colour between the two ends is seen. It has to
        // come before the wait for the final palette, after which no intermediate colour would be
        // left to observe.
        QTRY_VERIFY(tema.background() != AppTheme::light().background &&
                    tema.background() != AppTheme::dark().background);
        // The limit of 1000 ms is five times the length of the glide, leaving room for a slow
        // machine.
        QTRY_COMPARE_WITH_TIMEOUT(tema.actual(), AppTheme::dark(), 1000);
        // More than two signals means that the colours were announced along the way, not just at
        // the start and the end. The fonts must stay silent, since a mode change does not alter
        // the text scale.
        QVERIFY(colores.count() > 2);
        QCOMPARE(letras.count(), 0);
    }

    void withoutGlideTheChangeIsImmediate() {
        PreferenciasEnMemoria prefs;
        AparienciaProvider apariencia(prefs);
        AppTheme tema(apariencia, [] { return false; });
        tema.setDuracionTransicion(0);
        apariencia.ponerTema(QStringLiteral("oscuro"));
        // No event loop runs between the change and this comparison, so a zero duration must apply
        // the palette inside the ponerTema call and not through a timer.
        QCOMPARE(tema.actual(), AppTheme::dark());
        QCOMPARE(tema.estados(), AppTheme::dark().estados);
    }

    void fontSizesFollowTheTextScale_data() {
        QTest::addColumn<double>("escala");
        QTest::addColumn<int>("cuerpo");
        QTest::addColumn<int>("titulo");
        QTest::newRow("1.0") << 1.0 << 14 << 16;
        // Sizes are rounded to the nearest pixel: 14 × 1.15 is 16.1 and gives 16, and 16 × 1.15 is
        // 18.4 and gives 18.
        QTest::newRow("1.15") << 1.15 << 16 << 18;
        // Here 16 × 1.3 is 20.8 and must give 21, which cutting off the fraction would miss; 14 ×
        // 1.3 is 18.2 and gives 18.
        QTest::newRow("1.3") << 1.3 << 18 << 21;
    }
    void fontSizesFollowTheTextScale() {
        QFETCH(double, escala);
        QFETCH(int, cuerpo);
        QFETCH(int, titulo);
        PreferenciasEnMemoria prefs;
        AparienciaProvider apariencia(prefs);
        AppTheme tema(apariencia, [] { return false; });
        QSignalSpy letras(&tema, &AppTheme::fontsChanged);
        apariencia.ponerEscala(escala);
        // Asking for 1.0 leaves the scale as it was, so the theme must not announce new fonts and
        // cause a needless layout.
        QCOMPARE(letras.count(), escala == 1.0 ? 0 : 1);
        QCOMPARE(tema.escala(), escala);
        QCOMPARE(tema.fuente(14), cuerpo);
        QCOMPARE(tema.bodyMedium().pixelSize(), cuerpo);
        QCOMPARE(tema.titleMedium().pixelSize(), titulo);
    }

    void typeStyles_data() {
        QTest::addColumn<QByteArray>("estilo");
        QTest::addColumn<bool>("titular");
        QTest::addColumn<int>("peso");
        QTest::addColumn<int>("tamano");
        // The sizes in this table are pixels at scale 1.0, the scale of a provider that has loaded
        // nothing. The second column selects the family: true for the headings face, false for the
        // text face.
        QTest::newRow("display large") << QByteArray("displayLarge") << true << 700 << 57;
        QTest::newRow("display medium") << QByteArray("displayMedium") << true << 700 << 45;
        QTest::newRow("display small") << QByteArray("displaySmall") << true << 600 << 36;
        QTest::newRow("headline large") << QByteArray("headlineLarge") << true << 700 << 32;
        QTest::newRow("headline medium") << QByteArray("headlineMedium") << true << 600 << 28;
        QTest::newRow("headline small") << QByteArray("headlineSmall") << true << 600 << 24;
        QTest::newRow("title large") << QByteArray("titleLarge") << true << 600 << 22;
        QTest::newRow("title medium") << QByteArray("titleMedium") << true << 600 << 16;
        QTest::newRow("title small") << QByteArray("titleSmall") << true << 500 << 14;
        QTest::newRow("body large") << QByteArray("bodyLarge") << false << 400 << 16;
        QTest::newRow("body medium") << QByteArray("bodyMedium") << false << 400 << 14;
        QTest::newRow("body small") << QByteArray("bodySmall") << false << 400 << 12;
        QTest::newRow("label large") << QByteArray("labelLarge") << false << 600 << 14;
        QTest::newRow("label medium") << QByteArray("labelMedium") << false << 500 << 12;
        QTest::newRow("label small") << QByteArray("labelSmall") << false << 500 << 11;
        QTest::newRow("app bar title") << QByteArray("appBarTitle") << true << 600 << 20;
        QTest::newRow("dialog title") << QByteArray("dialogTitle") << true << 600 << 18;
    }
    // Read by the names QML uses.
    void typeStyles() {
        QFETCH(QByteArray, estilo);
        QFETCH(bool, titular);
        QFETCH(int, peso);
        QFETCH(int, tamano);
        PreferenciasEnMemoria prefs;
        AparienciaProvider apariencia(prefs);
        AppTheme tema(apariencia, [] { return false; });
        const QVariant valor = tema.property(estilo.constData());
        // QObject::property gives an invalid QVariant for an unknown name, so a misspelt style is
        // reported by its name here instead of failing later on a default font.
        QVERIFY2(valor.isValid(), estilo.constData());
        const QFont letra = valor.value<QFont>();
        QCOMPARE(letra.family(), titular ? QStringLiteral("Space Grotesk") : QStringLiteral("IBM Plex Sans"));
        QCOMPARE(int(letra.weight()), peso);
        QCOMPARE(letra.pixelSize(), tamano);
        QCOMPARE(letra.capitalization(), QFont::MixedCase);
        // MixedCase is also the default of a QFont, so the comparison above cannot tell whether it
        // was set. The resolve mask can: an explicitly set attribute is kept when the font is
        // merged with an inherited one, so capitals set on a parent control do not reach these
        // styles.
        QVERIFY(letra.resolveMask() & QFont::CapitalizationResolved);
    }

    void narrowBelow720_data() {
        QTest::addColumn<double>("ancho");
        QTest::addColumn<bool>("angosta");
        QTest::newRow("360") << 360.0 << true;
        QTest::newRow("719") << 719.0 << true;
        // The width is compared without rounding: 719.5 would round to 720 and count as wide, but
        // it must still be narrow. Exactly 720 is the first wide value.
        QTest::newRow("719.5") << 719.5 << true;
        QTest::newRow("720") << 720.0 << false;
        QTest::newRow("1280") << 1280.0 << false;
    }
    void narrowBelow720() {
        QFETCH(double, ancho);
        QFETCH(bool, angosta);
        QCOMPARE(AppTheme::esPantallaAngosta(ancho), angosta);
    }

    // The typefaces ship inside the program, with every weight the styles use.
    void theBrandFontsLoad() {
        // The fonts are registered before the families are queried. The style test can do without
        // this, because QFont::family returns the requested name whether or not such a font is
        // installed.
        QVERIFY(cargarFuentes());
        const QStringList familias = QFontDatabase::families();
        QVERIFY(familias.contains(QStringLiteral("Space Grotesk")));
        QVERIFY(familias.contains(QStringLiteral("IBM Plex Sans")));
        // These are the weights that the heading rows of the style table use.
        for (int peso : {500, 600, 700}) {
            QFont f(AppTheme::familiaTitulos());
            f.setWeight(QFont::Weight(peso));
            // QFontInfo describes the font actually matched, so a missing family or weight shows
            // up as a substitute with another name or number.
            QCOMPARE(QFontInfo(f).family(), QStringLiteral("Space Grotesk"));
            QCOMPARE(int(QFontInfo(f).weight()), peso);
        }
        for (int peso : {400, 500, 600, 700}) {
            QFont f(AppTheme::familiaTexto());
            f.setWeight(QFont::Weight(peso));
            QCOMPARE(QFontInfo(f).family(), QStringLiteral("IBM Plex Sans"));
            QCOMPARE(int(QFontInfo(f).weight()), peso);
        }
        // The short names reach the same faces.
        QCOMPARE(QFontInfo(QFont(QStringLiteral("SpaceGrotesk"))).family(), QStringLiteral("Space Grotesk"));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("IBMPlexSans"))).family(), QStringLiteral("IBM Plex Sans"));
    }
};

FOG_QTEST_MAIN(TstAppTheme)
#include "tst_app_theme.moc"
