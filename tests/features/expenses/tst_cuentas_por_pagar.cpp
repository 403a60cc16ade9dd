// How the payables page reads its list: the due status and dates, the supplier groups and the
// summary (sums in minor units), the payment dialog's amount check against the balance in minor
// units, and the dialog's cash switch rule.
#include "core/money.h"
#include "core/reloj.h"
#include "features/expenses/cuentas_por_pagar_state.h"
#include "features/expenses/expense_models.h"
#include "support/grupo_de_pruebas.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <ctime>

namespace {
// The day every test counts from. It is passed in wherever a date matters, so the expected texts
// do not depend on the machine's clock.
const QDate kHoy(2024, 5, 10);

// A payable read as the page reads it on kHoy; `vence` in days from kHoy, or none.
CuentaPorPagar cuenta(const QString &id, const QJsonValue &saldo, std::optional<int> vence = std::nullopt,
                      const QJsonValue &proveedor = QJsonValue(), double monto = 100000, double abonado = 0,
                      QJsonArray abonos = {}) {
    // Builds the JSON the server would send and lets fromJson read it, so each test also goes
    // through the real reading. The instants are made in local time and then turned to UTC, so
    // they need the zone that initTestCase sets.
    QJsonObject o{
        {"id", id},
        {"description", "Compra " + id},
        {"supplierName", proveedor},
        {"categoryName", "Compra de insumos"},
        {"invoiceNumber", QJsonValue()},
        {"expenseDate", QDateTime(kHoy.addDays(-3), QTime(10, 0)).toUTC().toString(Qt::ISODateWithMs)},
        {"amount", monto},
        {"abonado", abonado},
        {"saldo", saldo},
        {"abonos", abonos}};
    // Without `vence` the key is left out, not set to null. 23:00 in Bogotá is 04:00 UTC of the
    // next day, so -1 is written as 10 May in UTC and must still count as yesterday; a reading by
    // the UTC date would be a day off.
    if (vence)
        o.insert("venceEl",
                 QDateTime(kHoy.addDays(*vence), QTime(23, 0)).toUTC().toString(Qt::ISODateWithMs));
    return CuentaPorPagar::fromJson(o, kHoy);
}
} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table of the test with
// the same name, which then runs once per row and takes its columns with QFETCH.
class TestCuentasPorPagar : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests and their tables. tzset makes the C library take up the new TZ,
    // on which the local dates here and the day counts rest.
    void initTestCase() {
        qputenv("TZ", "America/Bogota");
        tzset();
    }
    // The decimals are set through a static call and would outlive the test that set them. These
    // two run around each test, and around each row of a table, so no row inherits the setting of
    // another.
    void init() { Money::restablecer(); }
    void cleanup() { Money::restablecer(); }

    void theDueStatusReadsTheDaysLeft_data() {
        // A QVariant, because 0 already means due today; an invalid one stands for no due date.
        QTest::addColumn<QVariant>("vence");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("tono");
        QTest::newRow("no due date") << QVariant() << "Sin fecha de pago"
                                     << "aviso";
        QTest::newRow("three days ago") << QVariant(-3) << "Venció hace 3 días"
                                        << "alerta";
        QTest::newRow("yesterday") << QVariant(-1) << "Venció ayer"
                                   << "alerta";
        QTest::newRow("today") << QVariant(0) << "Vence hoy"
                               << "aviso";
        QTest::newRow("tomorrow") << QVariant(1) << "Vence mañana"
                                  << "aviso";
        QTest::newRow("five days ahead") << QVariant(5) << "Vence el 15 may (en 5 días)"
                                         << "aviso";
        // 10 May plus 240 days is 5 January 2025. The year is written because it differs from that
        // of kHoy.
        QTest::newRow("next year shows the year") << QVariant(240) << "Vence el 5 ene 2025 (en 240 días)"
                                                  << "aviso";
    }
    void theDueStatusReadsTheDaysLeft() {
        QFETCH(QVariant, vence);
        QFETCH(QString, texto);
        QFETCH(QString, tono);
        // Turns the invalid QVariant into nullopt. The balance is well above zero, so the tone
        // depends on the date alone.
        const CuentaPorPagar c =
            cuenta("c1", 50000, vence.isValid() ? std::optional<int>(vence.toInt()) : std::nullopt);
        QCOMPARE(cuentas::plazo(c, kHoy), texto);
        // tono takes no date, so it has to rely on the day count that the reading made against
        // kHoy.
        QCOMPARE(cuentas::tono(c), tono);
    }

    void aBalanceUpToHalfACentIsSettled_data() {
        // Kept as a raw JSON value so that one row can send a text where a number is expected.
        QTest::addColumn<QJsonValue>("saldo");
        QTest::addColumn<QString>("tono");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("0.004 due yesterday is settled, never overdue") << QJsonValue(0.004) << "ok"
                                                                       << "No debes nada";
        // The limit itself counts as settled, although 0.005 could round up to a whole cent at two
        // decimals.
        QTest::newRow("0.005 is still settled") << QJsonValue(0.005) << "ok"
                                                << "No debes nada";
        QTest::newRow("0.01 due yesterday is owed and overdue") << QJsonValue(0.01) << "alerta"
                                                                << "Debes $0,01";
        QTest::newRow("an unreadable balance reads as 0") << QJsonValue("mucho") << "ok"
                                                          << "No debes nada";
    }
    void aBalanceUpToHalfACentIsSettled() {
        QFETCH(QJsonValue, saldo);
        QFETCH(QString, tono);
        QFETCH(QString, titulo);
        Money::setDecimales(2);
        // Every row is due yesterday, so only the balance decides between "ok" and "alerta".
        const CuentaPorPagar c = cuenta("c1", saldo, -1);
        QCOMPARE(cuentas::tono(c), tono);
        const cuentas::Resumen r = cuentas::resumir({c});
        // The expected counts follow from the tone: "ok" means nothing pending and nothing
        // overdue, "alerta" means one of each.
        QCOMPARE(r.pendientes, tono == "ok" ? 0 : 1);
        QCOMPARE(r.vencidas, tono == "alerta" ? 1 : 0);
        // The summary card as the page builds it.
        QCOMPARE(r.debe > 0 ? "Debes " + Money::format(Money::deUnidadesMenores(r.debe))
                            : QString("No debes nada"),
                 titulo);
    }

    // Groups by supplier, the largest owed sum first; equal sums keep the server's order, and so do
    // the payables inside a group. Settled payables are grouped but do not count in the summary.
    void theGroupsGoByWhatIsOwed() {
        Money::setDecimales(2);
        // Lácteos appears twice with others in between, 100 and 250, to show that groups gather
        // payables that are not neighbours. Fruver and Aseo tie at 100, "c" has no supplier and
        // "d" owes nothing.
        const QList<CuentaPorPagar> lista{cuenta("a", 100, 3, "Lácteos"), cuenta("b", 300, -2, "Carnes"),
                                          cuenta("c", 50, std::nullopt),  cuenta("d", 0, std::nullopt, "Pan"),
                                          cuenta("e", 100, 4, "Fruver"),  cuenta("f", 250, 1, "Lácteos"),
                                          cuenta("g", 100, 9, "Aseo")};
        // Each group becomes one text, name=sum:ids, so a single comparison covers the order, the
        // sums and the members.
        QStringList orden;
        for (const cuentas::Grupo &g : cuentas::agrupar(lista)) {
            QStringList ids;
            for (const CuentaPorPagar &c : g.cuentas)
                ids << c.id();
            orden << g.nombre + "=" + QString::number(g.saldo) + ":" + ids.join(',');
        }
        // Fruver stays ahead of Aseo because "e" comes before "g" in the list; sorting ties by
        // name would swap them. Payables with no supplier form a group of their own, placed by its
        // sum like the others.
        QCOMPARE(orden, (QStringList{"Lácteos=35000:a,f", "Carnes=30000:b", "Fruver=10000:e", "Aseo=10000:g",
                                     "Sin proveedor=5000:c", "Pan=0:d"}));
        const cuentas::Resumen r = cuentas::resumir(lista);
        // 350 + 300 + 50 + 100 + 100 is 900, or 90000 cents.
        QCOMPARE(r.debe, 90000);
        QCOMPARE(r.pendientes, 6);
        // The group without a supplier counts as one of the five; Pan does not, as nothing is owed
        // to it.
        QCOMPARE(r.proveedores, 5);
        QCOMPARE(r.vencido, 30000);
        QCOMPARE(r.vencidas, 1);
    }

    // A thousand balances of one cent owe exactly ten, in one group and in the summary.
    void manySmallBalancesDoNotDrift() {
        // Adding 0.01 a thousand times as doubles does not give exactly 10. Converting each
        // balance to one cent first gives 1000 cents.
        Money::setDecimales(2);
        QList<CuentaPorPagar> lista;
        for (int i = 0; i < 1000; ++i)
            lista << cuenta(QString::number(i), 0.01, 2, "Fruver");
        const QList<cuentas::Grupo> grupos = cuentas::agrupar(lista);
        // Also guards the next line: QCOMPARE leaves the test when it fails, so first() is not
        // called on an empty list.
        QCOMPARE(grupos.size(), 1);
        QCOMPARE(Money::format(Money::deUnidadesMenores(grupos.first().saldo)), QStringLiteral("$10,00"));
        const cuentas::Resumen r = cuentas::resumir(lista);
        QCOMPARE(Money::format(Money::deUnidadesMenores(r.debe)), QStringLiteral("$10,00"));
        QCOMPARE(r.proveedores, 1);
    }

    void dayTexts_data() {
        QTest::addColumn<QDateTime>("instante");
        QTest::addColumn<QString>("texto");
        QTest::newRow("this year") << QDateTime(QDate(2024, 5, 3), QTime(9, 0)) << "3 may";
        QTest::newRow("another year") << QDateTime(QDate(2023, 12, 28), QTime(9, 0)) << "28 dic 2023";
        // 02:00 UTC on 1 January is 21:00 on 31 December in Bogotá, so the day, the month and the
        // year all change, and the year has to be shown.
        QTest::newRow("late at night in UTC is still the local day")
            << QDateTime(QDate(2024, 1, 1), QTime(2, 0), Qt::UTC) << "31 dic 2023";
    }
    void dayTexts() {
        QFETCH(QDateTime, instante);
        QFETCH(QString, texto);
        QCOMPARE(cuentas::dia(instante, kHoy), texto);
    }

    // The amount is compared with the balance in minor units: the proposed balance is always taken,
    // one that rounds to it pays the exact balance, anything above is refused with the balance.
    void thePaymentAmountIsCheckedInMinorUnits_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<QString>("texto");    // "" types the amount the dialog proposes
        // The type held tells the test which outcome to expect: a double is an accepted amount, a
        // QString a refusal.
        QTest::addColumn<QVariant>("enviado"); // the amount sent, or the message
        // As plain numbers 1000 is more than 999.5 and would be refused. In minor units at 0
        // decimals both are 1000.
        QTest::newRow("999.5 at 0 decimals: the proposed 1.000 pays 999.5")
            << 0 << 999.5 << "" << QVariant(999.5);
        // Sending the typed 100 would leave 0.004 owed, so the exact balance is sent.
        QTest::newRow("100.004 at 2 decimals: the proposed 100,00 pays 100.004")
            << 2 << 100.004 << "" << QVariant(100.004);
        QTest::newRow("100.000 at 0 decimals is taken") << 0 << 100000.0 << "100.000" << QVariant(100000.0);
        QTest::newRow("100.001 at 0 decimals is refused")
            << 0 << 100000.0 << "100.001" << QVariant("De esta cuenta se deben $100.000.");
        // Below the balance the typed figure is sent, here with a comma as the decimal mark.
        QTest::newRow("a part is sent as typed") << 2 << 250.75 << "100,5" << QVariant(100.5);
        // 10001 cents against a balance that rounds to 10000.
        QTest::newRow("a cent over is refused")
            << 2 << 100.004 << "100,01" << QVariant("De esta cuenta se deben $100,00.");
        // A space, because an empty text in this table asks for the proposed amount.
        QTest::newRow("empty") << 0 << 5000.0 << " " << QVariant("Escribe cuánto se pagó.");
        QTest::newRow("zero") << 0 << 5000.0 << "0" << QVariant("Escribe cuánto se pagó.");
        QTest::newRow("not a number") << 0 << 5000.0 << "abc" << QVariant("Escribe cuánto se pagó.");
        // 0.001 rounds to 0 cents, so it is treated like a typed zero.
        QTest::newRow("less than the smallest coin pays nothing")
            << 2 << 5000.0 << "0,001" << QVariant("Escribe cuánto se pagó.");
    }
    void thePaymentAmountIsCheckedInMinorUnits() {
        QFETCH(int, decimales);
        QFETCH(double, saldo);
        QFETCH(QString, texto);
        QFETCH(QVariant, enviado);
        Money::setDecimales(decimales);
        // Has to come after setDecimales, since the proposed text depends on the decimals in
        // force.
        if (texto.isEmpty()) texto = Money::textoParaCampo(saldo);
        const std::variant<double, QString> r = cuentas::montoDelPago(texto, saldo);
        if (enviado.typeId() == QMetaType::QString) {
            // Checked first because std::get throws when the variant holds the other type.
            QVERIFY(std::holds_alternative<QString>(r));
            QCOMPARE(std::get<QString>(r), enviado.toString());
        } else {
            QVERIFY2(std::holds_alternative<double>(r), qPrintable(texto));
            QCOMPARE(std::get<double>(r), enviado.toDouble());
        }
    }

    // The dialog starts on transfer with the drawer off; cash turns it on, another method off, and it
    // can never be on without cash.
    void theDrawerSwitchFollowsCash() {
        Money::setDecimales(0);
        DialogoDePagoState d;
        d.ponerCuenta(cuenta("c1", 50000, -1, "Carnes El Llano"));
        QCOMPARE(d.metodo(), QStringLiteral("TRANSFER"));
        QVERIFY(!d.deLaCaja());
        QCOMPARE(d.montoInicial(), QStringLiteral("50.000"));
        QCOMPARE(d.encabezado(), QStringLiteral("Carnes El Llano · Compra c1"));
        QCOMPARE(d.seDeben(), QStringLiteral("Se deben $50.000"));
        // Asking for the drawer while on transfer is ignored; it does not change the method.
        d.setDeLaCaja(true);
        QVERIFY(!d.deLaCaja());
        d.setMetodo("CASH");
        QVERIFY(d.deLaCaja());
        // With cash the switch can still be turned off by hand.
        d.setDeLaCaja(false);
        QVERIFY(!d.deLaCaja());
        d.setMetodo("CARD");
        QVERIFY(!d.deLaCaja());
        // Coming back to cash turns the drawer on again, even though it was turned off by hand the
        // last time.
        d.setMetodo("CASH");
        QVERIFY(d.deLaCaja());
        // Each dialog has its own request id.
        DialogoDePagoState otro;
        QVERIFY(!d.requestId().isEmpty() && d.requestId() != otro.requestId());
    }
};

// The test class is declared in a .cpp, so the code moc generates for it has to be included here,
// after the class.
FOG_QTEST_GUILESS_MAIN(TestCuentasPorPagar)
#include "tst_cuentas_por_pagar.moc"
