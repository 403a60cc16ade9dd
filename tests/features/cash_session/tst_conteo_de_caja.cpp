// The cash count field's state: the typed total read as money, counts kept in the order first
// entered, a cleared or zero count removing its denomination, switching modes reporting what each
// holds, nothing reported on its own, and totals summed in minor units without drift.
#include "core/money.h"
#include "features/cash_session/conteo_de_caja.h"
#include "support/grupo_de_pruebas.h"

#include <QSignalSpy>
#include <QTest>

// The two declarations below make these types known to Qt's meta-type system, which is what lets a
// QVariant hold them.
Q_DECLARE_METATYPE(DesgloseDeCaja)
using OptDouble = std::optional<double>;
// theTypedTotal_data() uses OptDouble as a column type, and Qt Test hands column values to QFETCH
// through the meta-type system.
Q_DECLARE_METATYPE(OptDouble)

namespace {
// Reads the amount carried by the latest montoCambiado. With no report it answers a total of -1,
// which no test here expects, so a missing signal shows up as a failed comparison rather than a
// read from an empty spy.
MontoDeCaja ultimo(const QSignalSpy &spy) {
    return spy.isEmpty() ? MontoDeCaja(std::optional<double>(-1), std::nullopt)
                         : spy.last().at(0).value<MontoDeCaja>();
}
} // namespace

class TestConteoDeCaja : public QObject {
    Q_OBJECT

private slots:
    // The decimals set through Money outlast a test, and two tests here change them. Resetting
    // before and after each row keeps them from leaking, even when a failed check leaves the test
    // early.
    void init() { Money::restablecer(); }
    void cleanup() { Money::restablecer(); }

    // No value and zero are different results: empty text and "abc" give no total, while a typed
    // "0" gives 0. With 0 decimals the point groups digits, so "150.000" is 150000; with 2
    // decimals "1.234,50" is 1234.5.
    void theTypedTotal_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<OptDouble>("total");
        QTest::newRow("empty") << 0 << "" << OptDouble();
        QTest::newRow("grouped, 0 decimals") << 0 << "150.000" << OptDouble(150000);
        QTest::newRow("not an amount") << 2 << "abc" << OptDouble();
        QTest::newRow("decimal comma") << 2 << "1.234,50" << OptDouble(1234.5);
        QTest::newRow("typed 0") << 0 << "0" << OptDouble(0);
    }
    void theTypedTotal() {
        QFETCH(int, decimales);
        QFETCH(QString, texto);
        QFETCH(OptDouble, total);
        // Set before escribir(), so that the text is read under the row's decimals.
        Money::setDecimales(decimales);
        ConteoDeCajaState c;
        QSignalSpy reportes(&c, &ConteoDeCajaState::montoCambiado);
        c.escribir(texto);
        // Typing reports once even when the text is not an amount; the report then simply carries
        // no total.
        QCOMPARE(reportes.count(), 1);
        QCOMPARE(ultimo(reportes).total(), total);
        // A typed total has no breakdown; that comes with counting.
        QVERIFY(!ultimo(reportes).breakdown());
    }

    void countsKeepTheirOrder() {
        ConteoDeCajaState c;
        c.setDenominations({100000, 50000, 20000, 10000});
        QSignalSpy reportes(&c, &ConteoDeCajaState::montoCambiado);
        c.cambiarModo(ModoDeConteo::Contar);
        // Entering count mode reports at once, before anything has been counted.
        QCOMPARE(ultimo(reportes), MontoDeCaja::vacio());
        c.contar(QStringLiteral("3"), 50000);
        c.contar(QStringLiteral(" 2 "), 10000);
        // 3 x 50000 + 2 x 10000 = 170000. The blanks around " 2 " do not matter.
        QCOMPARE(ultimo(reportes).total(), std::optional<double>(170000));
        QCOMPARE(*ultimo(reportes).breakdown(), (DesgloseDeCaja{{50000, 3}, {10000, 2}}));
        // A second count for 50000 replaces the 3 and keeps its place ahead of 10000 instead of
        // adding a new entry.
        c.contar(QStringLiteral("4"), 50000);
        QCOMPARE(*ultimo(reportes).breakdown(), (DesgloseDeCaja{{50000, 4}, {10000, 2}}));
        // One line per denomination in the order of setDenominations(), blank where nothing was
        // counted: 4 x 50000 is 200000 and 2 x 10000 is 20000, together 220000.
        QCOMPARE(c.lineas(), (QStringList{"", Money::format(200000), "", Money::format(20000)}));
        QCOMPARE(c.textoDelTotalContado(), Money::format(220000));
    }

    void aClearedZeroOrHugeCountRemovesTheDenomination_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("cleared") << "";
        QTest::newRow("zero") << "0";
        // Twenty digits do not fit even in 64 bits, so this text has no usable count and must not
        // leave the earlier 3 standing.
        QTest::newRow("too long for a whole number") << "99999999999999999999";
        QTest::newRow("negative") << "-2";
    }
    void aClearedZeroOrHugeCountRemovesTheDenomination() {
        QFETCH(QString, texto);
        ConteoDeCajaState c;
        c.setDenominations({50000, 10000});
        c.cambiarModo(ModoDeConteo::Contar);
        QSignalSpy reportes(&c, &ConteoDeCajaState::montoCambiado);
        c.contar(QStringLiteral("3"), 50000);
        c.contar(QStringLiteral("1"), 10000);
        c.contar(texto, 50000);
        // The 3 stored for 50000 is gone and the other denomination is untouched.
        QCOMPARE(*ultimo(reportes).breakdown(), (DesgloseDeCaja{{10000, 1}}));
        c.contar(texto, 10000);
        // Removing the last entry brings the report back to the empty amount, the same one
        // reported on entering count mode.
        QCOMPARE(ultimo(reportes), MontoDeCaja::vacio());
        QCOMPARE(c.textoDeConteo(50000), QString());
    }

    // Each mode keeps what it holds: switching reports it again, and count mode shows the kept
    // counts in its fields.
    void switchingModesReportsWhatEachHolds() {
        ConteoDeCajaState c;
        c.setDenominations({50000});
        QSignalSpy reportes(&c, &ConteoDeCajaState::montoCambiado);
        c.cambiarModo(ModoDeConteo::Contar);
        c.contar(QStringLiteral("2"), 50000);
        c.cambiarModo(ModoDeConteo::Escribir);
        // Nothing has been typed yet, so the two notes just counted must not show up in typing
        // mode.
        QCOMPARE(ultimo(reportes), MontoDeCaja());
        c.escribir(QStringLiteral("7000"));
        c.cambiarModo(ModoDeConteo::Contar);
        // 2 x 50000 = 100000: typing 7000 in the other mode left the counts alone.
        QCOMPARE(ultimo(reportes).total(), std::optional<double>(100000));
        QCOMPARE(c.textoDeConteo(50000), QStringLiteral("2"));
        c.cambiarModo(ModoDeConteo::Escribir);
        QCOMPARE(ultimo(reportes).total(), std::optional<double>(7000));
        QCOMPARE(c.textoDelTotal(), QStringLiteral("7000"));
        // Four mode switches, one count and one typed text: one report for each call.
        QCOMPARE(reportes.count(), 6);
    }

    void nothingIsReportedOnItsOwn() {
        ConteoDeCajaState c;
        QSignalSpy reportes(&c, &ConteoDeCajaState::montoCambiado);
        // Setting the denominations changes what can be counted, not the amount, so it stays
        // silent; monto() can be read without waiting for a signal.
        c.setDenominations({100, 50});
        QCOMPARE(reportes.count(), 0);
        QCOMPARE(c.monto(), MontoDeCaja::vacio());
    }

    // 2-decimal coins counted by the thousand: the total is exactly the minor units' sum, not the
    // drift of adding 0.05 a thousand times.
    void noDriftInMinorUnits_data() {
        QTest::addColumn<double>("moneda");
        QTest::addColumn<int>("cuenta");
        QTest::addColumn<qint64>("centavos");
        QTest::newRow("0.05 x 1000") << 0.05 << 1000 << qint64(5000);
        QTest::newRow("0.10 x 1000") << 0.10 << 1000 << qint64(10000);
        QTest::newRow("0.25 x 1000") << 0.25 << 1000 << qint64(25000);
        // 999999 x 5 minor units = 4999995, that is 49999.95, a count large enough for repeated
        // additions of 0.05 to go astray.
        QTest::newRow("0.05 x 999999") << 0.05 << 999999 << qint64(4999995);
    }
    void noDriftInMinorUnits() {
        QFETCH(double, moneda);
        QFETCH(int, cuenta);
        QFETCH(qint64, centavos);
        // With two decimals one minor unit is 0.01, so 0.05 counts as 5.
        Money::setDecimales(2);
        ConteoDeCajaState c;
        c.setDenominations({0.05, 0.10, 0.25});
        c.cambiarModo(ModoDeConteo::Contar);
        c.contar(QString::number(cuenta), moneda);
        QCOMPARE(Money::aUnidadesMenores(c.totalContado()), centavos);
        QCOMPARE(c.totalContado(), Money::deUnidadesMenores(centavos));
        // All three together.
        ConteoDeCajaState juntas;
        juntas.setDenominations({0.05, 0.10, 0.25});
        juntas.cambiarModo(ModoDeConteo::Contar);
        for (double d : {0.05, 0.10, 0.25})
            juntas.contar(QStringLiteral("1000"), d);
        // 1000 x 0.05 + 1000 x 0.10 + 1000 x 0.25 = 50 + 100 + 250.
        QCOMPARE(juntas.totalContado(), 400.0);
        QCOMPARE(juntas.textoDelTotalContado(), QStringLiteral("$400,00"));
    }
};

FOG_QTEST_GUILESS_MAIN(TestConteoDeCaja)
#include "tst_conteo_de_caja.moc"
