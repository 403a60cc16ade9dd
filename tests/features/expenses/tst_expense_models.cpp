// The expense records read from the server: each row of a table changes one key of a valid record and
// says what the reading gives, or which key the failure names. Amounts of expenses are strict, balances
// lenient; the days to a payable's due date count between local dates.
#include "core/app_exceptions.h"
#include "features/expenses/expense_models.h"
#include "support/grupo_de_pruebas.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <ctime>
#include <functional>

namespace {
// Marks a key to take out of the record rather than set.
const QString kSin = QStringLiteral("<sin>");

// `base` is taken by value, so the caller's record stays whole. Only top-level keys are patched: a
// nested object replaces the old one entirely, so {"category": {"id": "c1"}} also drops the
// category's name.
QJsonObject parchear(QJsonObject base, const QJsonObject &parche) {
    for (auto it = parche.begin(); it != parche.end(); ++it) {
        // The marker keeps an absent key apart from a null one, which the tables test separately.
        if (it.value() == QJsonValue(kSin))
            base.remove(it.key());
        else
            base.insert(it.key(), it.value());
    }
    return base;
}

// An empty optional becomes an invalid QVariant, which is how the tables write "no value".
template <class T> QVariant opcional(const std::optional<T> &v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

// Reads `registro` and gives the field `campo`, or the failure's message when `error` is expected.
template <class T>
void comprobar(const std::function<T(const QJsonObject &)> &leer,
               const std::function<QVariant(const T &, const QString &)> &campoDe,
               const QJsonObject &registro, const QString &campo, const QVariant &esperado,
               const QString &error) {
    // An empty `error` means the reading should succeed. Otherwise `campo` and `esperado` are not
    // looked at, which is why failing rows leave them blank.
    if (!error.isEmpty()) {
        try {
            (void)leer(registro);
            // Reached only when the reading gave a record instead of throwing.
            QFAIL("the reading should have failed");
        } catch (const DecodingException &e) {
            // The tables give a fragment of the message. Key names keep their quotes, so "id" in
            // quotes does not match inside a longer name such as voided.
            QVERIFY2(e.message().contains(error), qPrintable(e.message()));
        }
        return;
    }
    try {
        const T valor = leer(registro);
        QCOMPARE(campoDe(valor, campo), esperado);
    } catch (const AppException &e) {
        // Turns an unexpected failure into a test failure that shows the reading's own message.
        QFAIL(qPrintable(e.message()));
    }
}

// Handed to CuentaPorPagar::fromJson, which counts the days to the due date from it; the other
// models are read without a date.
const QDate kHoy(2024, 5, 10);
} // namespace

// The tables share one shape: a patch over a valid record, then the expected value or a piece of
// the error. The tests patch the record and, except for payables, hand the reading to comprobar.
class TestExpenseModels : public QObject {
    Q_OBJECT

private slots:
    // Bogotá: five hours behind UTC, no clock changes.
    void initTestCase() {
        // Has to be in force before the tables are filled, as some of them build their expected
        // instants in local time.
        qputenv("TZ", "America/Bogota");
        tzset();
    }

    void categoryAndSupplier_data() {
        // Chooses the model for the row: true reads a supplier, false a category.
        QTest::addColumn<bool>("proveedor");
        QTest::addColumn<QJsonObject>("parche");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("esperado");
        QTest::addColumn<QString>("error");
        QTest::newRow("category read") << false << QJsonObject{} << "name" << QVariant("Arriendo") << "";
        QTest::newRow("category without id")
            << false << QJsonObject{{"id", kSin}} << "" << QVariant() << "\"id\"";
        QTest::newRow("category name a number")
            << false << QJsonObject{{"name", 5}} << "" << QVariant() << "\"name\"";
        // Null and absent both give no phone, so a missing contact does not stop the supplier from
        // being read.
        QTest::newRow("supplier phone null")
            << true << QJsonObject{{"phone", QJsonValue()}} << "phone" << QVariant() << "";
        QTest::newRow("supplier phone absent")
            << true << QJsonObject{{"phone", kSin}} << "phone" << QVariant() << "";
        QTest::newRow("supplier phone read")
            << true << QJsonObject{} << "phone" << QVariant("3104567890") << "";
        QTest::newRow("supplier e-mail read")
            << true << QJsonObject{{"email", "a@b.co"}} << "email" << QVariant("a@b.co") << "";
        // An optional text may be missing but not of another kind: 310 is refused, not turned into
        // "310".
        QTest::newRow("supplier phone a number")
            << true << QJsonObject{{"phone", 310}} << "" << QVariant() << "\"phone\"";
        // Unlike the phone, the name is required, so null fails here.
        QTest::newRow("supplier name null")
            << true << QJsonObject{{"name", QJsonValue()}} << "" << QVariant() << "\"name\"";
    }
    void categoryAndSupplier() {
        QFETCH(bool, proveedor);
        QFETCH(QJsonObject, parche);
        QFETCH(QString, campo);
        QFETCH(QVariant, esperado);
        QFETCH(QString, error);
        if (proveedor) {
            // The e-mail is null in the base record, so the row that reads one has to patch it in.
            const QJsonObject base{
                {"id", "sup-1"}, {"name", "Carnes"}, {"phone", "3104567890"}, {"email", QJsonValue()}};
            // The record type is written out because a lambda is not a std::function, and the
            // template cannot deduce T from it.
            comprobar<SupplierModel>([](const QJsonObject &o) { return SupplierModel::fromJson(o); },
                                     [](const SupplierModel &s, const QString &c) {
                                         // Any field name other than "phone" gives the e-mail, so
                                         // a new column for suppliers needs its own branch here.
                                         return c == "phone" ? opcional(s.phone()) : opcional(s.email());
                                     },
                                     parchear(base, parche), campo, esperado, error);
        } else {
            const QJsonObject base{{"id", "cat-1"}, {"name", "Arriendo"}};
            // The field name is ignored: the category's name is the one value compared.
            comprobar<ExpenseCategoryModel>(
                [](const QJsonObject &o) { return ExpenseCategoryModel::fromJson(o); },
                [](const ExpenseCategoryModel &c, const QString &) { return QVariant(c.name()); },
                parchear(base, parche), campo, esperado, error);
        }
    }

    void expense_data() {
        QTest::addColumn<QJsonObject>("parche");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("esperado");
        QTest::addColumn<QString>("error");
        // amount: strict.
        QTest::newRow("amount a number") << QJsonObject{{"amount", 12.5}} << "amount" << QVariant(12.5) << "";
        // The same 12.5 as a text reads like the number, with a point as the decimal mark.
        QTest::newRow("amount a decimal text")
            << QJsonObject{{"amount", "12.5"}} << "amount" << QVariant(12.5) << "";
        QTest::newRow("amount a whole text")
            << QJsonObject{{"amount", "12"}} << "amount" << QVariant(12.0) << "";
        // Refused as a whole. Reading as far as possible would give 12 for a sum meant as twelve
        // thousand.
        QTest::newRow("amount with grouping and a comma")
            << QJsonObject{{"amount", "12.000,50"}} << "" << QVariant() << "\"amount\"";
        QTest::newRow("amount null") << QJsonObject{{"amount", QJsonValue()}} << "" << QVariant()
                                     << "\"amount\"";
        QTest::newRow("amount absent") << QJsonObject{{"amount", kSin}} << "" << QVariant() << "\"amount\"";
        QTest::newRow("amount a word") << QJsonObject{{"amount", "abc"}} << "" << QVariant() << "\"amount\"";
        // saldo: lenient.
        QTest::newRow("saldo with grouping and a comma")
            << QJsonObject{{"saldo", "12.000,50"}} << "saldo" << QVariant(0.0) << "";
        // What fails on the amount reads as 0 on the balance, so an expense can still be read
        // without one.
        QTest::newRow("saldo null") << QJsonObject{{"saldo", QJsonValue()}} << "saldo" << QVariant(0.0) << "";
        QTest::newRow("saldo absent") << QJsonObject{{"saldo", kSin}} << "saldo" << QVariant(0.0) << "";
        // A well-formed text is read in full, so the zeros above come from what the text says and
        // not from its being a text.
        QTest::newRow("saldo a decimal text")
            << QJsonObject{{"saldo", "300000.00"}} << "saldo" << QVariant(300000.0) << "";
        // Nested names.
        QTest::newRow("category absent")
            << QJsonObject{{"category", kSin}} << "" << QVariant() << "categoría del gasto";
        // When the nested value is not an object the message names the category in words; when the
        // object is there but lacks its name, as in the next row, it names the key.
        QTest::newRow("category a text")
            << QJsonObject{{"category", "Arriendo"}} << "" << QVariant() << "categoría del gasto";
        QTest::newRow("category without its name")
            << QJsonObject{{"category", QJsonObject{{"id", "c1"}}}} << "" << QVariant() << "\"name\"";
        QTest::newRow("category name") << QJsonObject{} << "categoryName" << QVariant("Mantenimiento") << "";
        // An expense may have no supplier, while a missing category fails.
        QTest::newRow("supplier null")
            << QJsonObject{{"supplier", QJsonValue()}} << "supplierName" << QVariant() << "";
        QTest::newRow("supplier absent")
            << QJsonObject{{"supplier", kSin}} << "supplierName" << QVariant() << "";
        // A supplier object with a null name reads the same as no supplier at all.
        QTest::newRow("supplier name null") << QJsonObject{{"supplier", QJsonObject{{"name", QJsonValue()}}}}
                                            << "supplierName" << QVariant() << "";
        QTest::newRow("supplier name") << QJsonObject{} << "supplierName" << QVariant("Fruver") << "";
        // Present but of the wrong kind is a failure, even though null and absent are accepted.
        QTest::newRow("supplier a text")
            << QJsonObject{{"supplier", "Fruver"}} << "" << QVariant() << "proveedor del gasto";
        // Flags: absent or null read as no; another kind fails.
        QTest::newRow("voided absent") << QJsonObject{{"voided", kSin}} << "voided" << QVariant(false) << "";
        QTest::newRow("voided null") << QJsonObject{{"voided", QJsonValue()}} << "voided" << QVariant(false)
                                     << "";
        QTest::newRow("voided true") << QJsonObject{{"voided", true}} << "voided" << QVariant(true) << "";
        // The text "true" is not taken as a yes; it fails instead of being converted.
        QTest::newRow("voided a text") << QJsonObject{{"voided", "true"}} << "" << QVariant() << "\"voided\"";
        QTest::newRow("aCredito absent")
            << QJsonObject{{"aCredito", kSin}} << "aCredito" << QVariant(false) << "";
        QTest::newRow("paidFromCash null")
            << QJsonObject{{"paidFromCash", QJsonValue()}} << "paidFromCash" << QVariant(false) << "";
        // Strict optional amounts.
        QTest::newRow("subtotal absent") << QJsonObject{{"subtotal", kSin}} << "subtotal" << QVariant() << "";
        // A text that is a number is read, as for the amount.
        QTest::newRow("subtotal a text")
            << QJsonObject{{"subtotal", "100.50"}} << "subtotal" << QVariant(100.5) << "";
        // Optional covers only a missing value. One that is there but cannot be read fails, where
        // the lenient balance would give 0.
        QTest::newRow("taxes unreadable")
            << QJsonObject{{"taxes", "mucho"}} << "" << QVariant() << "\"taxes\"";
        // Instants: the date strictly, the due date leniently, both in local time.
        QTest::newRow("expenseDate in local time")
            << QJsonObject{{"expenseDate", "2024-05-10T03:00:00.000Z"}} << "expenseDate"
            << QVariant(QDateTime(QDate(2024, 5, 9), QTime(22, 0), Qt::LocalTime)) << "";
        // The expense's date is required, so an unreadable one fails the record.
        QTest::newRow("expenseDate unreadable")
            << QJsonObject{{"expenseDate", "ayer"}} << "" << QVariant() << "\"expenseDate\"";
        QTest::newRow("expenseDate absent")
            << QJsonObject{{"expenseDate", kSin}} << "" << QVariant() << "\"expenseDate\"";
        // An unreadable due date is treated as having none, and the expense is still read.
        QTest::newRow("venceEl unreadable")
            << QJsonObject{{"venceEl", "pronto"}} << "venceEl" << QVariant() << "";
        QTest::newRow("venceEl a number") << QJsonObject{{"venceEl", 5}} << "venceEl" << QVariant() << "";
        // 04:59:59.999 UTC on 1 June is the last millisecond of 31 May in Bogotá. Read by its UTC
        // date, the due day would move to June.
        QTest::newRow("venceEl read")
            << QJsonObject{{"venceEl", "2024-06-01T04:59:59.999Z"}} << "venceEl"
            << QVariant(QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59, 999), Qt::LocalTime)) << "";
        QTest::newRow("id absent") << QJsonObject{{"id", kSin}} << "" << QVariant() << "\"id\"";
        QTest::newRow("paymentMethod a number")
            << QJsonObject{{"paymentMethod", 1}} << "" << QVariant() << "\"paymentMethod\"";
    }
    void expense() {
        QFETCH(QJsonObject, parche);
        QFETCH(QString, campo);
        QFETCH(QVariant, esperado);
        QFETCH(QString, error);
        // A complete, valid record, so each row fails or changes only through the key it patches.
        // Its amounts are decimal texts; the rows with plain numbers cover the other form.
        const QJsonObject base = json(R"({"id": "exp-1", "categoryId": "c1", "description": "Nevera",
            "amount": "120000.00", "expenseDate": "2024-05-10T15:00:00.000Z",
            "category": {"id": "c1", "name": "Mantenimiento"}, "supplier": {"id": "s1", "name": "Fruver"},
            "voided": false, "receiptNumber": null, "invoiceNumber": "F-1", "paymentMethod": "CASH",
            "subtotal": null, "taxes": null, "paidFromCash": true, "cashSessionId": "caja-1",
            "aCredito": false, "saldo": "0.00", "venceEl": null})")
                                     .toObject();
        comprobar<ExpenseModel>([](const QJsonObject &o) { return ExpenseModel::fromJson(o); },
                                [](const ExpenseModel &e, const QString &c) -> QVariant {
                                    // The return type is spelled out above because the branches
                                    // give doubles, texts, flags and instants, from which a lambda
                                    // cannot deduce one type.
                                    if (c == "amount") return e.amount();
                                    if (c == "saldo") return e.saldo();
                                    if (c == "categoryName") return e.categoryName();
                                    if (c == "supplierName") return opcional(e.supplierName());
                                    if (c == "voided") return e.voided();
                                    if (c == "aCredito") return e.aCredito();
                                    if (c == "paidFromCash") return e.paidFromCash();
                                    if (c == "subtotal") return opcional(e.subtotal());
                                    if (c == "expenseDate") return e.expenseDate();
                                    if (c == "venceEl") return opcional(e.venceEl());
                                    // A misspelt field in the table gives this text and fails the
                                    // comparison. An invalid QVariant here would pass in the rows
                                    // that expect no value.
                                    return QStringLiteral("unknown field ") + c;
                                },
                                parchear(base, parche), campo, esperado, error);
    }

    // The payments made on a payable: lenient on the amount, strict on the id and the date.
    void abono_data() {
        QTest::addColumn<QJsonObject>("parche");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("esperado");
        QTest::addColumn<QString>("error");
        // The text that fails an expense's amount reads as 0 here.
        QTest::newRow("amount with grouping and a comma")
            << QJsonObject{{"amount", "12.000,50"}} << "amount" << QVariant(0.0) << "";
        QTest::newRow("amount null") << QJsonObject{{"amount", QJsonValue()}} << "amount" << QVariant(0.0)
                                     << "";
        QTest::newRow("amount a number")
            << QJsonObject{{"amount", 5000}} << "amount" << QVariant(5000.0) << "";
        QTest::newRow("anulado absent")
            << QJsonObject{{"anulado", kSin}} << "anulado" << QVariant(false) << "";
        QTest::newRow("anulado true") << QJsonObject{{"anulado", true}} << "anulado" << QVariant(true) << "";
        // A missing author's name becomes an empty text, while a missing payment method, in the
        // next row, stays as no value.
        QTest::newRow("createdByName null")
            << QJsonObject{{"createdByName", QJsonValue()}} << "createdByName" << QVariant("") << "";
        QTest::newRow("paymentMethod null")
            << QJsonObject{{"paymentMethod", QJsonValue()}} << "paymentMethod" << QVariant() << "";
        // A payment without a readable date cannot be read; absent and unreadable fail alike.
        QTest::newRow("pagadoEl absent")
            << QJsonObject{{"pagadoEl", kSin}} << "" << QVariant() << "\"pagadoEl\"";
        QTest::newRow("pagadoEl unreadable")
            << QJsonObject{{"pagadoEl", "hoy"}} << "" << QVariant() << "\"pagadoEl\"";
        QTest::newRow("id a number") << QJsonObject{{"id", 1}} << "" << QVariant() << "\"id\"";
    }
    void abono() {
        QFETCH(QJsonObject, parche);
        QFETCH(QString, campo);
        QFETCH(QVariant, esperado);
        QFETCH(QString, error);
        // The base is dated and paid in cash, so the rows can take those keys away one at a time.
        const QJsonObject base = json(R"({"id": "ab-1", "amount": "5000.00", "paymentMethod": "CASH",
            "pagadoEl": "2024-05-09T20:00:00.000Z", "paidFromCash": true, "anulado": false,
            "createdByName": "Gerente"})")
                                     .toObject();
        comprobar<AbonoModel>([](const QJsonObject &o) { return AbonoModel::fromJson(o); },
                              [](const AbonoModel &a, const QString &c) -> QVariant {
                                  if (c == "amount") return a.amount();
                                  if (c == "anulado") return a.anulado();
                                  if (c == "createdByName") return a.createdByName();
                                  if (c == "paymentMethod") return opcional(a.paymentMethod());
                                  // As for expenses, a field not handled here fails the comparison
                                  // instead of passing as an empty value.
                                  return QStringLiteral("unknown field ") + c;
                              },
                              parchear(base, parche), campo, esperado, error);
    }

    // A payable is pending above half a cent; overdue when pending and its local due day has passed.
    void payable_data() {
        QTest::addColumn<QJsonObject>("parche");
        // QVariant instead of bool, so the rows that expect a failure can leave the three results
        // blank.
        QTest::addColumn<QVariant>("pendiente");
        QTest::addColumn<QVariant>("vencida");
        QTest::addColumn<QVariant>("dias");
        QTest::addColumn<QString>("error");
        // 23:00 with Bogotá's offset is already 04:00 of the 10th in UTC, so each row that uses it
        // also checks that the local day is the one counted.
        const QString ayer = QStringLiteral("2024-05-09T23:00:00.000-05:00");
        // The day count is still -1: it comes from the dates alone, and the balance only decides
        // whether the payable is overdue.
        QTest::newRow("0.004 owed, due yesterday: settled, never overdue")
            << QJsonObject{{"saldo", "0.004"}, {"venceEl", ayer}} << QVariant(false) << QVariant(false)
            << QVariant(-1) << "";
        // The limit is exclusive, so exactly half a cent is not pending. It is sent as a number,
        // the row above as a text.
        QTest::newRow("0.005 owed: still settled")
            << QJsonObject{{"saldo", 0.005}, {"venceEl", ayer}} << QVariant(false) << QVariant(false)
            << QVariant(-1) << "";
        QTest::newRow("0.01 owed, due yesterday: pending and overdue")
            << QJsonObject{{"saldo", "0.01"}, {"venceEl", ayer}} << QVariant(true) << QVariant(true)
            << QVariant(-1) << "";
        // 04:00 UTC of the 10th is 23:00 of the 9th here: the local day counts, not the UTC one.
        QTest::newRow("due late yesterday, written in UTC")
            << QJsonObject{{"saldo", "10"}, {"venceEl", "2024-05-10T04:00:00.000Z"}} << QVariant(true)
            << QVariant(true) << QVariant(-1) << "";
        // The last millisecond of the local 10th, already the 11th in UTC. It gives 0 days, and a
        // payable is not overdue on its due day.
        QTest::newRow("due today") << QJsonObject{{"saldo", "10"},
                                                  {"venceEl", "2024-05-10T23:59:59.999-05:00"}}
                                   << QVariant(true) << QVariant(false) << QVariant(0) << "";
        // 12:00 UTC on the 17th is 07:00 the same day in Bogotá, and 17 - 10 is 7.
        QTest::newRow("due in a week")
            << QJsonObject{{"saldo", "10"}, {"venceEl", "2024-05-17T12:00:00.000Z"}} << QVariant(true)
            << QVariant(false) << QVariant(7) << "";
        // Without a due date there is no day count, and a pending payable is not overdue.
        QTest::newRow("no due date") << QJsonObject{{"saldo", "10"}, {"venceEl", kSin}} << QVariant(true)
                                     << QVariant(false) << QVariant() << "";
        QTest::newRow("unreadable due date") << QJsonObject{{"saldo", "10"}, {"venceEl", "el lunes"}}
                                             << QVariant(true) << QVariant(false) << QVariant() << "";
        // Reading as 0 makes it settled, so a due date of yesterday does not make it overdue.
        QTest::newRow("saldo with grouping and a comma reads 0")
            << QJsonObject{{"saldo", "12.000,50"}, {"venceEl", ayer}} << QVariant(false) << QVariant(false)
            << QVariant(-1) << "";
        // The payable's expense date stays strict, although its amounts and due date are lenient.
        QTest::newRow("expenseDate absent") << QJsonObject{{"expenseDate", kSin}} << QVariant() << QVariant()
                                            << QVariant() << "\"expenseDate\"";
        // A value of another kind fails, while a null list reads as empty, as the last test
        // checks.
        QTest::newRow("abonos not a list")
            << QJsonObject{{"abonos", "ninguno"}} << QVariant() << QVariant() << QVariant() << "\"abonos\"";
        // One bad payment fails the whole payable instead of being left out of the list, and the
        // message names the payment's key.
        QTest::newRow("one unreadable payment")
            << QJsonObject{{"abonos", QJsonArray{QJsonObject{{"id", "a1"}}}}} << QVariant() << QVariant()
            << QVariant() << "\"pagadoEl\"";
        QTest::newRow("id absent") << QJsonObject{{"id", kSin}} << QVariant() << QVariant() << QVariant()
                                   << "\"id\"";
    }
    void payable() {
        QFETCH(QJsonObject, parche);
        QFETCH(QVariant, pendiente);
        QFETCH(QVariant, vencida);
        QFETCH(QVariant, dias);
        QFETCH(QString, error);
        // The sums agree, 480000 - 180000 = 300000, but the rows change only the balance. With
        // 0.004 owed the payable is settled, so its state follows the server's balance and not the
        // difference between the other two.
        const QJsonObject base = json(R"({"id": "exp-1", "description": "Res", "supplierId": "s1",
            "supplierName": "Carnes", "categoryName": "Insumos", "invoiceNumber": null,
            "expenseDate": "2024-05-01T15:00:00.000Z", "venceEl": null, "amount": "480000.00",
            "abonado": "180000.00", "saldo": "300000.00", "abonos": []})")
                                     .toObject();
        const QJsonObject registro = parchear(base, parche);
        // Done here and not through comprobar, because a row checks three results of the same
        // record at once.
        if (!error.isEmpty()) {
            try {
                (void)CuentaPorPagar::fromJson(registro, kHoy);
                QFAIL("the reading should have failed");
            } catch (const DecodingException &e) {
                QVERIFY2(e.message().contains(error), qPrintable(e.message()));
            }
            return;
        }
        const CuentaPorPagar c = CuentaPorPagar::fromJson(registro, kHoy);
        QCOMPARE(QVariant(c.pendiente()), pendiente);
        // The free function applied to the bare balance must agree with the payable's own answer,
        // so the half-cent rule stays the same in both places.
        QCOMPARE(QVariant(quedaDebiendo(c.saldo())), pendiente);
        QCOMPARE(QVariant(c.vencida()), vencida);
        // No due date gives an invalid QVariant, which keeps it apart from 0, due today.
        QCOMPARE(opcional(c.diasParaVencer()), dias);
    }

    // The same text that fails an expense's amount reads as 0 on a payable; missing texts read as ""
    // and the payments come in the server's order, voided ones included.
    void aPayableReadsItsOtherKeysLeniently() {
        // Leaves out the description, the category and the supplier and sends an unreadable amount
        // and a null paid sum, to show that none of these stops the reading.
        const CuentaPorPagar c = CuentaPorPagar::fromJson(json(R"({"id": "exp-9",
            "expenseDate": "2024-05-01T15:00:00.000Z", "amount": "12.000,50", "abonado": null,
            "saldo": "250000", "abonos": [
              {"id": "a2", "amount": "100", "pagadoEl": "2024-05-03T15:00:00Z", "anulado": true},
              {"id": "a1", "amount": 50.5, "pagadoEl": "2024-05-02T15:00:00Z", "paymentMethod": "CASH"}]})"),
                                                          kHoy);
        QCOMPARE(c.amount(), 0.0);
        QCOMPARE(c.abonado(), 0.0);
        // The balance is read by itself: it is 250000 even though the amount next to it came out
        // as 0.
        QCOMPARE(c.saldo(), 250000.0);
        QCOMPARE(c.description(), QString());
        QCOMPARE(c.categoryName(), QString());
        // These three stay as no value, unlike the description and the category name, which become
        // empty texts.
        QVERIFY(!c.supplierName() && !c.supplierId() && !c.invoiceNumber());
        // Stops the test before at() is called on a list that is too short.
        QCOMPARE(c.abonos().size(), 2);
        // "a2" is first in the JSON and has the later date. Sorting by id or from the oldest date
        // would swap the two.
        QCOMPARE(c.abonos().at(0).id(), QStringLiteral("a2"));
        QVERIFY(c.abonos().at(0).anulado());
        QCOMPARE(c.abonos().at(1).amount(), 50.5);
        // value_or lets a missing method fail as a comparison with an empty text instead of
        // reading an empty optional.
        QCOMPARE(c.abonos().at(1).paymentMethod().value_or(QString()), QStringLiteral("CASH"));
        // Only the id and the expense date have values here, so it also shows the least that a
        // payable needs to be read.
        const QJsonObject sinAbonos = json(R"({"id": "exp-9", "expenseDate": "2024-05-01T15:00:00.000Z",
            "abonos": null})")
                                          .toObject();
        QVERIFY(CuentaPorPagar::fromJson(sinAbonos, kHoy).abonos().isEmpty());
        // The other half of the contrast: the same "12.000,50" in an expense must throw. The rest
        // of the record is complete, so the amount is what the message has to name.
        try {
            (void)ExpenseModel::fromJson(json(R"({"id": "exp-9", "categoryId": "c", "description": "d",
                "amount": "12.000,50", "expenseDate": "2024-05-01T15:00:00.000Z",
                "category": {"name": "c"}})"));
            QFAIL("a strict amount should have failed");
        } catch (const DecodingException &e) {
            QVERIFY2(e.message().contains("amount"), qPrintable(e.message()));
        }
    }
};

// As the class with Q_OBJECT is in this .cpp, the generated .moc has to follow its declaration.
FOG_QTEST_GUILESS_MAIN(TestExpenseModels)
#include "tst_expense_models.moc"
