// How the expense list reads the holder's expenses: the day key and label, the category colour, the
// day groups (voided ones left out, newest first, sums in minor units) and the row's detail line.
#include "core/dias_de_gastos.h"
#include "core/money.h"
#include "core/ui/app_colors.h"
#include "features/expenses/expense_models.h"
#include "features/expenses/expenses_state.h"
#include "support/grupo_de_pruebas.h"

#include <QJsonObject>
#include <QTest>
#include <ctime>

namespace {
// A fixed "now" in local time, so the "Hoy" and "Ayer" labels don't depend on the day the tests
// run. At 09:30 it is also far enough from midnight for the thousand expenses spaced one second
// apart below to stay on 10 May.
const QDateTime kAhora(QDate(2024, 5, 10), QTime(9, 30));

// Fills just the fields these tests read and leaves the rest of Campos at its defaults. The
// category name set here is the text that opens each expected detail line.
ExpenseModel gasto(const QString &id, const QDateTime &cuando, double monto, bool anulado = false) {
    ExpenseModel::Campos c;
    c.id = id;
    c.categoryId = QStringLiteral("expcat-insumos");
    c.description = "Gasto " + id;
    c.amount = monto;
    c.expenseDate = cuando;
    c.categoryName = QStringLiteral("Compra de insumos");
    c.voided = anulado;
    return ExpenseModel(c);
}
} // namespace

// Qt Test runs the private slots by name: a slot ending in _data fills the table for the slot it
// is named after, which then runs once per row.
class TestListaDeGastos : public QObject {
    Q_OBJECT

private slots:
    // Day keys depend on the local zone, so it is pinned to Bogotá, five hours behind UTC. tzset()
    // makes the C library reread TZ.
    void initTestCase() {
        qputenv("TZ", "America/Bogota");
        tzset();
    }
    // Runs after each test function and each data row, because the decimals set through Money are
    // shared between tests.
    void cleanup() { Money::restablecer(); }

    void dayKeyAndLabel_data() {
        QTest::addColumn<QDateTime>("instante");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("today") << QDateTime(QDate(2024, 5, 10), QTime(0, 0)) << "2024-05-10"
                               << "Hoy · 10 may 2024";
        // Less than ten hours before kAhora, yet already "Ayer": the label compares calendar days,
        // not elapsed time.
        QTest::newRow("yesterday") << QDateTime(QDate(2024, 5, 9), QTime(23, 59)) << "2024-05-09"
                                   << "Ayer · 9 may 2024";
        QTest::newRow("earlier") << QDateTime(QDate(2024, 1, 1), QTime(8, 0)) << "2024-01-01"
                                 << "1 ene 2024";
        // 03:00 UTC on the 10th is 22:00 on the 9th in Bogotá, so both key and label must move
        // back a day.
        QTest::newRow("a UTC instant reads as its local day")
            << QDateTime(QDate(2024, 5, 10), QTime(3, 0), Qt::UTC) << "2024-05-09"
            << "Ayer · 9 may 2024";
        // Four digits keep keys in date order when compared as text: "0987" sorts before "2024",
        // while "987" would sort after it. The label keeps the plain year.
        QTest::newRow("a short year is padded") << QDateTime(QDate(987, 12, 3), QTime(12, 0)) << "0987-12-03"
                                                << "3 dic 987";
    }
    void dayKeyAndLabel() {
        QFETCH(QDateTime, instante);
        QFETCH(QString, clave);
        QFETCH(QString, etiqueta);
        QCOMPARE(dayKey(instante), clave);
        QCOMPARE(dayLabel(instante, kAhora), etiqueta);
    }

    void categoryColours_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("entrada");
        QTest::newRow("empty id: the first") << "" << 0;
        QTest::newRow("\"a\" is 97: the second") << "a" << 1;
        // 97 * 31 + 98 = 3105, and 3105 % 8 = 1, the same entry as "a": different ids may share a
        // colour.
        QTest::newRow("\"ab\" is 3105") << "ab" << 3105 % 8;
        // Long enough to pass 2^31 several times: kept to 31 bits at each step.
        QTest::newRow("a long id") << "expcat-mantenimiento-del-local" << -1;
    }
    void categoryColours() {
        QFETCH(QString, id);
        QFETCH(int, entrada);
        // A negative entry asks for the index to be worked out here. Reducing modulo 2^31 at each
        // step keeps h * 31 well inside 64 bits, so the result is never negative.
        if (entrada < 0) {
            qint64 h = 0;
            for (const QChar c : id)
                h = (h * 31 + c.unicode()) % (qint64(1) << 31);
            entrada = int(h % 8);
        }
        QCOMPARE(AppColors::colorDeCategoria(id), QColor::fromRgba(AppColors::kPaletaDeCategorias[entrada]));
        // The comparison above would accept a translucent palette entry, since both sides would
        // carry the same alpha; this one requires full opacity.
        QCOMPARE(AppColors::colorDeCategoria(id).alpha(), 255);
    }

    // Voided expenses left out, newest first; 23:50 and 00:10 fall on two days.
    void theDaysGroupTheVisibleExpenses() {
        // With no decimals a minor unit is a whole unit, so the sums below read like the amounts.
        Money::setDecimales(0);
        const QList<ExpenseModel> lista{
            gasto("a", QDateTime(QDate(2024, 5, 8), QTime(23, 50)), 1000),
            gasto("b", QDateTime(QDate(2024, 5, 9), QTime(0, 10)), 2000),
            gasto("c", QDateTime(QDate(2024, 5, 9), QTime(12, 0)), 3000, true),
            gasto("d", QDateTime(QDate(2024, 5, 9), QTime(18, 0)), 500),
            gasto("e", QDateTime(QDate(2024, 5, 8), QTime(7, 0)), 250),
        };
        // Each day is flattened to "label=sum:ids", so one comparison checks day order, labels,
        // sums and the order within a day.
        QStringList leido;
        for (const gastos::Dia &d : gastos::porDia(lista, kAhora)) {
            QStringList ids;
            for (const ExpenseModel &g : d.gastos)
                ids << g.id();
            leido << d.etiqueta + "=" + QString::number(d.suma) + ":" + ids.join(',');
        }
        // 9 May sums 2000 + 500, without the voided 3000, and puts d (18:00) before b (00:10). 8
        // May sums 1000 + 250.
        QCOMPARE(leido, (QStringList{"Ayer · 9 may 2024=2500:d,b", "8 may 2024=1250:a,e"}));
        // A day whose expenses are all voided yields no group, rather than an empty one with a
        // zero sum.
        QVERIFY(gastos::porDia({gasto("x", kAhora, 10, true)}, kAhora).isEmpty());
    }

    // A thousand expenses of 0,10 in one day: the day sums exactly 100,00.
    void manySmallExpensesDoNotDrift() {
        // With two decimals each 0.10 is 10 minor units, and a thousand make exactly 10000. Adding
        // the doubles directly would drift, as 0.10 has no exact binary form.
        Money::setDecimales(2);
        QList<ExpenseModel> lista;
        for (int i = 0; i < 1000; ++i)
            lista << gasto(QString::number(i), kAhora.addSecs(-i), 0.10);
        const QList<gastos::Dia> dias = gastos::porDia(lista, kAhora);
        QCOMPARE(dias.size(), 1);
        QCOMPARE(Money::format(Money::deUnidadesMenores(dias.first().suma)), QStringLiteral("$100,00"));
        QCOMPARE(gastos::contar(dias.first().gastos.size()), QStringLiteral("1000 gastos"));
        QCOMPARE(gastos::contar(1), QStringLiteral("1 gasto"));
    }

    void theDetailLine_data() {
        QTest::addColumn<QJsonObject>("campos");
        QTest::addColumn<QString>("detalle");
        QTest::newRow("only the category") << QJsonObject{} << "Compra de insumos";
        QTest::newRow("everything") << QJsonObject{{"supplier", "Fruver"},
                                                   {"method", "CASH"},
                                                   {"receipt", "R-9"},
                                                   {"cash", true}}
                                    << "Compra de insumos · Fruver · Efectivo · Rec. R-9 · Salió de caja";
        // The balance prints as $0,00 but still counts as owed: the wording follows the raw
        // balance, not the rounded one.
        QTest::newRow("on credit, a fraction of a cent still owed")
            << QJsonObject{{"credito", true}, {"saldo", 0.003}} << "Compra de insumos · Se deben $0,00";
        QTest::newRow("on credit, paid off")
            << QJsonObject{{"credito", true}, {"saldo", 0}} << "Compra de insumos · A crédito, ya pagado";
        QTest::newRow("empty supplier and receipt are left out")
            << QJsonObject{{"supplier", ""}, {"receipt", ""}} << "Compra de insumos";
    }
    void theDetailLine() {
        QFETCH(QJsonObject, campos);
        QFETCH(QString, detalle);
        Money::setDecimales(2);
        ExpenseModel::Campos c = gasto("a", kAhora, 10).campos();
        // The contains() checks keep an absent key apart from an empty string, which the last row
        // needs. The flags and balance below need no check, as a missing key reads as false or 0.
        if (campos.contains("supplier")) c.supplierName = campos.value("supplier").toString();
        if (campos.contains("method")) c.paymentMethod = campos.value("method").toString();
        if (campos.contains("receipt")) c.receiptNumber = campos.value("receipt").toString();
        c.paidFromCash = campos.value("cash").toBool();
        c.aCredito = campos.value("credito").toBool();
        c.saldo = campos.value("saldo").toDouble();
        QCOMPARE(gastos::detalle(ExpenseModel(c)), detalle);
    }
};

// The class is declared in a .cpp, so its generated moc code has to be included after it; without
// that, the Q_OBJECT members would have no definition at link time.
FOG_QTEST_GUILESS_MAIN(TestListaDeGastos)
#include "tst_lista_de_gastos.moc"
