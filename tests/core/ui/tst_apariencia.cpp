/*
 * Checks how AparienciaProvider loads, changes and stores the theme mode and the text scale. The
 * unit cases build the provider over a PreferenciasEnMemoria, call cargar, ponerTema or
 * ponerEscala, and compare the provider's values, its changed signal and the number of writes with
 * what is expected. A new provider holds "sistema" and 1.0 until cargar reads the preferences. The
 * two cases over PreferenciasDelSistema share one persistent QSettings store, so the run clears it
 * at both ends. The last case reaches the provider through FogonaroApp, where the lookup also does
 * the loading.
 */
#include "app/fogonaro_app.h"
#include "core/platform/preferencias.h"
#include "core/ui/apariencia.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"

#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

class TstApariencia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Before any QSettings: the real store must write into the test folder, never the user's.
        QStandardPaths::setTestModeEnabled(true);
        // Values from a run that ended before cleanupTestCase would otherwise still be here. The
        // temporary QSettings writes its pending changes when it is destroyed at the end of the
        // statement.
        QSettings(QStringLiteral("Fogonaro"), QStringLiteral("Fogonaro")).clear();
    }

    void startsFollowingTheSystemAtNormalSize() {
        PreferenciasEnMemoria prefs;
        AparienciaProvider apariencia(prefs);
        QCOMPARE(apariencia.themeMode(), QStringLiteral("sistema"));
        QCOMPARE(apariencia.escala(), 1.0);
        QCOMPARE(prefs.escrituras, 0);
    }

    void cargarReadsTheStoredTheme_data() {
        QTest::addColumn<QVariant>("guardado");
        QTest::addColumn<QString>("modo");
        // An invalid QVariant stands for a missing key: the test then inserts nothing, rather than
        // inserting an empty value.
        QTest::newRow("nothing stored") << QVariant() << "sistema";
        QTest::newRow("claro") << QVariant("claro") << "claro";
        QTest::newRow("oscuro") << QVariant("oscuro") << "oscuro";
        QTest::newRow("sistema") << QVariant("sistema") << "sistema";
        QTest::newRow("empty text") << QVariant("") << "sistema";
        QTest::newRow("other text") << QVariant("azul") << "sistema";
        // Modes are matched with exact case, so "OSCURO" counts as unknown and gives "sistema".
        QTest::newRow("other case") << QVariant("OSCURO") << "sistema";
        QTest::newRow("a number") << QVariant(2) << "sistema";
        QTest::newRow("a list") << QVariant(QStringList{"oscuro", "claro"}) << "sistema";
    }
    void cargarReadsTheStoredTheme() {
        QFETCH(QVariant, guardado);
        QFETCH(QString, modo);
        PreferenciasEnMemoria prefs;
        if (guardado.isValid()) prefs.datos.insert(AparienciaProvider::kClaveTema, guardado);
        AparienciaProvider apariencia(prefs);
        // The spy is attached before cargar, as a signal sent earlier would not be counted. One
        // changed is expected in every row, even when the mode stays at "sistema", and loading
        // must not write a corrected value back.
        QSignalSpy cambios(&apariencia, &AparienciaProvider::changed);
        apariencia.cargar();
        QCOMPARE(apariencia.themeMode(), modo);
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(prefs.escrituras, 0);
    }

    // The stored scale is brought into range and a damaged one ignored, so no stored value can make
    // every page unreadable.
    void cargarReadsTheStoredScale_data() {
        QTest::addColumn<QVariant>("guardado");
        QTest::addColumn<double>("escala");
        QTest::newRow("nothing stored") << QVariant() << 1.0;
        QTest::newRow("in range") << QVariant(1.15) << 1.15;
        QTest::newRow("upper bound") << QVariant(1.3) << 1.3;
        QTest::newRow("as text (INI file)") << QVariant("1.15") << 1.15;
        QTest::newRow("as text with blanks") << QVariant(" 1.3 ") << 1.3;
        QTest::newRow("whole number") << QVariant(1) << 1.0;
        // Finite numbers are clamped to 1.0 to 1.3, so 1.5 becomes 1.3 and 0.8 becomes 1.0.
        QTest::newRow("too large") << QVariant(1.5) << 1.3;
        QTest::newRow("far too large") << QVariant(40.0) << 1.3;
        QTest::newRow("too small") << QVariant(0.8) << 1.0;
        QTest::newRow("zero") << QVariant(0.0) << 1.0;
        QTest::newRow("negative") << QVariant(-2.0) << 1.0;
        QTest::newRow("not a number") << QVariant(kNan) << 1.0;
        // Infinity is treated as damaged, not as too large: clamping would give 1.3, but the
        // default 1.0 is expected.
        QTest::newRow("infinite") << QVariant(kInf) << 1.0;
        QTest::newRow("garbage text") << QVariant("grande") << 1.0;
        // Read with a decimal comma this would be 1.2, which is in range, so getting 1.0 shows
        // that the text was refused.
        QTest::newRow("decimal comma") << QVariant("1,2") << 1.0;
        QTest::newRow("text nan") << QVariant("nan") << 1.0;
        // The element 1.2 is a valid scale by itself; the result 1.0 shows that a list is not
        // unwrapped.
        QTest::newRow("a list") << QVariant(QVariantList{1.2}) << 1.0;
        QTest::newRow("a boolean") << QVariant(true) << 1.0;
    }
    void cargarReadsTheStoredScale() {
        QFETCH(QVariant, guardado);
        QFETCH(double, escala);
        PreferenciasEnMemoria prefs;
        if (guardado.isValid()) prefs.datos.insert(AparienciaProvider::kClaveEscala, guardado);
        AparienciaProvider apariencia(prefs);
        apariencia.cargar();
        QCOMPARE(apariencia.escala(), escala);
        QCOMPARE(apariencia.themeMode(), QStringLiteral("sistema"));
    }

    void ponerTemaShowsFirstThenStores_data() {
        QTest::addColumn<QString>("modo");
        QTest::newRow("claro") << "claro";
        QTest::newRow("oscuro") << "oscuro";
        QTest::newRow("sistema") << "sistema";
    }
    void ponerTemaShowsFirstThenStores() {
        QFETCH(QString, modo);
        PreferenciasEnMemoria prefs;
        // The store starts with a mode other than the requested one ("oscuro" for "claro", "claro"
        // for the other two), so the value before the write can be told from the value after it.
        prefs.datos.insert(AparienciaProvider::kClaveTema, modo == "claro" ? "oscuro" : "claro");
        AparienciaProvider apariencia(prefs);
        apariencia.cargar();
        QVariant guardadoAlAvisar;
        // The slot runs inside ponerTema, while changed is being emitted, and copies what the
        // store holds at that moment. With "oscuro" requested it should see "claro", because the
        // write comes after the signal.
        connect(&apariencia, &AparienciaProvider::changed, this,
                [&] { guardadoAlAvisar = prefs.datos.value(AparienciaProvider::kClaveTema); });
        apariencia.ponerTema(modo);
        QCOMPARE(apariencia.themeMode(), modo);
        QCOMPARE(prefs.datos.value(AparienciaProvider::kClaveTema).toString(), modo);
        QVERIFY2(guardadoAlAvisar.toString() != modo,
                 "the interface must hear of the change before it is stored");
        QCOMPARE(prefs.escrituras, 1);
    }

    void ponerTemaRefusesUnknownModes() {
        PreferenciasEnMemoria prefs;
        AparienciaProvider apariencia(prefs);
        // A valid mode other than the default is set first, so a refusal that fell back to
        // "sistema" would show. This differs from cargar, where an unknown mode does give
        // "sistema". The single write counted at the end is this one.
        apariencia.ponerTema(QStringLiteral("oscuro"));
        QSignalSpy cambios(&apariencia, &AparienciaProvider::changed);
        apariencia.ponerTema(QStringLiteral("dark"));
        QCOMPARE(apariencia.themeMode(), QStringLiteral("oscuro"));
        QCOMPARE(cambios.count(), 0);
        QCOMPARE(prefs.datos.value(AparienciaProvider::kClaveTema).toString(), QStringLiteral("oscuro"));
        QCOMPARE(prefs.escrituras, 1);
    }

    void ponerEscalaClampsSetsAndStores_data() {
        QTest::addColumn<double>("pedida");
        QTest::addColumn<double>("escala");
        QTest::newRow("1.5 gives 1.3") << 1.5 << 1.3;
        QTest::newRow("0.8 gives 1.0") << 0.8 << 1.0;
        QTest::newRow("1.15 stays") << 1.15 << 1.15;
        // The scale is already 1.0 here, yet the test still expects one changed signal and a
        // stored value: asking for the current scale is not skipped.
        QTest::newRow("1.0 stays") << 1.0 << 1.0;
        QTest::newRow("1.3 stays") << 1.3 << 1.3;
        QTest::newRow("negative gives 1.0") << -1.0 << 1.0;
    }
    void ponerEscalaClampsSetsAndStores() {
        QFETCH(double, pedida);
        QFETCH(double, escala);
        PreferenciasEnMemoria prefs;
        AparienciaProvider apariencia(prefs);
        QSignalSpy cambios(&apariencia, &AparienciaProvider::changed);
        apariencia.ponerEscala(pedida);
        QCOMPARE(apariencia.escala(), escala);
        QCOMPARE(cambios.count(), 1);
        // What is stored is the clamped scale, not the requested one: a request for 1.5 leaves 1.3
        // in the preferences.
        QCOMPARE(prefs.datos.value(AparienciaProvider::kClaveEscala).toDouble(), escala);
    }

    void ponerEscalaRefusesWhatIsNotANumber_data() {
        QTest::addColumn<double>("pedida");
        QTest::newRow("nan") << kNan;
        QTest::newRow("infinite") << kInf;
        QTest::newRow("minus infinite") << -kInf;
    }
    void ponerEscalaRefusesWhatIsNotANumber() {
        QFETCH(double, pedida);
        PreferenciasEnMemoria prefs;
        AparienciaProvider apariencia(prefs);
        // Starting from 1.15 separates "keeps the current scale" from "returns to 1.0". The spy is
        // created after this call, so it counts signals from the refused request only, while
        // escrituras still includes this first write.
        apariencia.ponerEscala(1.15);
        QSignalSpy cambios(&apariencia, &AparienciaProvider::changed);
        apariencia.ponerEscala(pedida);
        QCOMPARE(apariencia.escala(), 1.15);
        QCOMPARE(cambios.count(), 0);
        QCOMPARE(prefs.escrituras, 1);
    }

    // What one run stores, the next run reads back through the real store.
    void theSystemStoreKeepsTheChoiceAcrossRuns() {
        PreferenciasDelSistema prefs;
        {
            // The inner scope destroys the first provider before the second exists, so the second
            // can get the choice only from the store, through cargar.
            AparienciaProvider antes(prefs);
            antes.ponerTema(QStringLiteral("oscuro"));
            antes.ponerEscala(1.15);
        }
        AparienciaProvider despues(prefs);
        despues.cargar();
        QCOMPARE(despues.themeMode(), QStringLiteral("oscuro"));
        QCOMPARE(despues.escala(), 1.15);
    }

    void theSystemStoreIgnoresADamagedScale() {
        // The text is written directly with QSettings because ponerEscala takes a double and could
        // not store it. The theme from the preceding test may still be in the store, so only the
        // scale is checked here.
        QSettings(QStringLiteral("Fogonaro"), QStringLiteral("Fogonaro"))
            .setValue(AparienciaProvider::kClaveEscala, QStringLiteral("enorme"));
        PreferenciasDelSistema prefs;
        QCOMPARE(prefs.numero(AparienciaProvider::kClaveEscala), std::nullopt);
        AparienciaProvider apariencia(prefs);
        apariencia.cargar();
        QCOMPARE(apariencia.escala(), 1.0);
    }

    // The root builds the holder on first lookup, over the root's preferences, and loads at once.
    void theRootBuildsItAndLoadsTheStoredChoice() {
        QTemporaryDir carpeta;
        Plataforma plataforma = plataformaDePrueba(carpeta);
        // The pointer is taken before the platform is moved into the root. Moving a smart pointer
        // leaves its object in place, so the test can still read the store through it while the
        // root keeps it alive. The cast is unchecked and relies on plataformaDePrueba supplying a
        // PreferenciasEnMemoria.
        auto *prefs = static_cast<PreferenciasEnMemoria *>(plataforma.preferencias.get());
        prefs->datos.insert(AparienciaProvider::kClaveTema, QStringLiteral("claro"));
        prefs->datos.insert(AparienciaProvider::kClaveEscala, 1.3);
        FogonaroApp root(std::move(plataforma));
        // The name must already be registered before the first lookup builds the object.
        QVERIFY(root.registrados().contains(QStringLiteral("AparienciaProvider")));
        auto *apariencia = root.get<AparienciaProvider>();
        QVERIFY(apariencia);
        // A second lookup must return the same object, since two providers would hold separate
        // modes and scales.
        QCOMPARE(root.get<AparienciaProvider>(), apariencia);
        // No cargar call appears in this test, so these stored values can only have been loaded by
        // the root.
        QCOMPARE(apariencia->themeMode(), QStringLiteral("claro"));
        QCOMPARE(apariencia->escala(), 1.3);
        apariencia->ponerTema(QStringLiteral("oscuro"));
        QCOMPARE(prefs->datos.value(AparienciaProvider::kClaveTema).toString(), QStringLiteral("oscuro"));
    }

    void cleanupTestCase() { QSettings(QStringLiteral("Fogonaro"), QStringLiteral("Fogonaro")).clear(); }
};

FOG_QTEST_MAIN(TstApariencia)
#include "tst_apariencia.moc"
