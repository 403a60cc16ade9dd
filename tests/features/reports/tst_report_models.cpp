// The report records read from the server. Each row of the readings table changes one key of a valid
// record and says what QML then reads under that key's property, or that the record fails. Then the
// parts read from any value, the whole numbers as written, the derived labels, and the keyless list
// model the provider's lists use.
#include "core/app_exceptions.h"
#include "core/modelo_de_lista.h"
#include "features/reports/report_models.h"
#include "support/grupo_de_pruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <ctime>
#include <functional>

namespace {
// Marks a key to take out of the record rather than set.
const QString kSin = QStringLiteral("<sin>");
// The reading must fail.
const QString kFalla = QStringLiteral("<falla>");

// Takes the record by value, so the change lands on a copy and the caller's record keeps all its
// keys. A key already present is replaced, and one that is absent is added.
QJsonObject parchear(QJsonObject base, const QString &clave, const QJsonValue &valor) {
    // The marker is compared as a JSON text. An explicit null is not equal to it and is inserted
    // as null, which keeps "null" and "missing" two separate cases in the tables.
    if (valor == QJsonValue(kSin))
        base.remove(clave);
    else
        base.insert(clave, valor);
    return base;
}

QJsonObject metodo() {
    return {{"method", "CASH"}, {"amount", 1000}};
}
// The balance is written as text here while the other amounts are numbers, so the valid record
// already goes through the reading of amounts from text: "50000" must come out as 50000.
QJsonObject deuda() {
    return {
        {"supplierId", "sup-1"}, {"nombre", "Fruver"}, {"cuentas", 2}, {"saldo", "50000"}, {"vencido", 0}};
}
QJsonObject ventasPorSucursal() {
    return {{"branchId", "b1"}, {"branchName", "Centro"}, {"totalSales", 90000}, {"orderCount", 3}};
}
// Built from the smaller records above, so a change to metodo() or ventasPorSucursal() also
// changes what this one holds and what theValidRecordsRead expects of it.
QJsonObject resumenDeVentas() {
    return {{"totalSales", 90000},
            {"orderCount", 12},
            {"averageTicket", 7500},
            {"byPaymentMethod", QJsonArray{metodo()}},
            {"byDay", QJsonArray{QJsonObject{{"day", "2025-03-07"}, {"amount", 90000}}}},
            {"byBranch", QJsonArray{ventasPorSucursal()}},
            {"cortesias", QJsonObject{{"monto", 15000}, {"pedidos", 1}}},
            {"noPagado", QJsonObject{{"monto", 0}, {"pedidos", 0}}}};
}
QJsonObject producto() {
    return {{"productId", "p1"}, {"productName", "Bandeja"}, {"quantity", 4}, {"revenue", "72000.00"}};
}
QJsonObject sesionDeCaja() {
    return {{"id", "cs1"},
            {"branchId", "b1"},
            {"branchName", "Centro"},
            {"openedAt", "2025-03-07T13:00:00.000Z"},
            {"closedAt", "2025-03-08T03:00:00.000Z"},
            {"expectedClosingAmount", 250000},
            {"countedClosingAmount", 249000},
            {"difference", -1000}};
}
QJsonObject pago() {
    return {{"id", "pay1"},
            {"createdAt", "2025-03-07T18:00:00.000Z"},
            {"method", "CARD"},
            {"amount", 35000},
            {"orderNumber", 41},
            {"branchName", "Centro"},
            {"receivedByName", "Carla"},
            {"nota", "propina aparte"}};
}
// The customer is an explicit null rather than left out. contains() still answers true for such a
// key, so a table row may name it.
QJsonObject lineaVendida() {
    return {{"orderNumber", 41},
            {"closedAt", "2025-03-07T18:00:00.000Z"},
            {"productName", "Limonada"},
            {"quantity", 2},
            {"lineTotal", 12000},
            {"channel", "DINE_IN"},
            {"tableName", "5"},
            {"customerName", QJsonValue::Null},
            {"paymentMethods", "Efectivo"},
            {"waiterName", "Mario"},
            {"branchName", "Centro"}};
}
QJsonObject gastoDelPeriodo() {
    return {{"expenseDate", "2025-03-07T15:00:00.000Z"},
            {"createdAt", "2025-03-07T15:05:00.000Z"},
            {"receiptNumber", "R-1"},
            {"categoryName", "Insumos"},
            {"supplierName", "Fruver"},
            {"invoiceNumber", "F-9"},
            {"paymentMethod", "CASH"},
            {"description", "Tomates"},
            {"subtotal", 10000},
            {"taxes", 1900},
            {"total", 11900},
            {"createdByName", "Gerente"},
            {"paidFromCash", true},
            {"branchName", "Centro"},
            {"cashSessionLabel", "Caja 07/03"},
            {"aCredito", false},
            {"saldo", 0}};
}
QJsonObject movimiento() {
    return {{"id", "m1"},
            {"createdAt", "2025-03-07T15:00:00.000Z"},
            {"branchName", "Centro"},
            {"ingredientName", "Tomate"},
            {"categoryName", "Verduras"},
            {"type", "ENTRADA"},
            {"quantity", 5},
            {"unit", "kg"},
            {"value", 20000},
            {"reason", QJsonValue::Null},
            {"createdByName", "Gerente"}};
}
QJsonObject existencia() {
    return {
        {"branchId", "b1"},  {"branchName", "Centro"}, {"ingredientId", "i1"}, {"ingredientName", "Tomate"},
        {"currentStock", 3}, {"unit", "kg"},           {"value", 12000}};
}
QJsonObject resumenDeGastos() {
    return {{"total", 11900},
            {"byCategory",
             QJsonArray{QJsonObject{{"categoryId", "c1"}, {"categoryName", "Insumos"}, {"amount", 11900}}}},
            {"byBranch",
             QJsonArray{QJsonObject{{"branchId", "b1"}, {"branchName", "Centro"}, {"amount", 11900}}}},
            {"porPagar", 0}};
}
// One key is null on purpose: "noPagado" must read as SinCobro(), with no failure. The debt states
// 2 accounts but lists one supplier, and both figures are expected as sent, so the count is not
// taken from the length of the list.
QJsonObject balance() {
    return {{"sales", 90000},
            {"expenses", 11900},
            {"netProfit", 78100},
            {"byBranch", QJsonArray{QJsonObject{{"branchId", "b1"},
                                                {"branchName", "Centro"},
                                                {"sales", 90000},
                                                {"expenses", 11900},
                                                {"netProfit", 78100}}}},
            {"cortesias", QJsonObject{{"monto", 15000}, {"pedidos", 1}}},
            {"noPagado", QJsonValue::Null},
            {"porPagar", QJsonObject{{"total", 50000},
                                     {"vencido", 20000},
                                     {"cuentas", 2},
                                     {"vencidas", 1},
                                     {"porProveedor", QJsonArray{deuda()}}}}};
}
QJsonObject valorDelInventario() {
    return {{"total", 12000},
            {"byBranch",
             QJsonArray{QJsonObject{{"branchId", "b1"}, {"branchName", "Centro"}, {"amount", 12000}}}},
            {"items", QJsonArray{existencia()}}};
}

// What QML reads under the property named `clave`: numbers in their shortest exact form, instants
// in UTC, lists by their length; "ok" for a key no property shows (validated only).
QString comoTexto(const QVariant &v) {
    // Brings the QVariant of a property down to a text that a table cell can hold. Texts, whole
    // numbers and flags take the default branch, where a flag becomes "true" or "false".
    switch (v.typeId()) {
    case QMetaType::Double:
        // Seventeen digits tell any two doubles apart, but they also show binary rounding: 1234.5
        // prints as 1234.5, while 0.1 would print as 0.10000000000000001. Expected fractions in
        // the table are therefore halves and quarters, which a double holds exactly.
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDateTime:
        // The instant is held in local time, so it is converted before printing. Milliseconds are
        // always written, which is why an input without them is expected back with .000.
        return v.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case QMetaType::QVariantList:
        return QStringLiteral("[%1]").arg(v.toList().size());
    default:
        return v.toString();
    }
}

// Reads the record first and looks up the property afterwards. The order matters: a bad value
// under a key that has no property still throws, which is how the "validated" rows can expect a
// failure. DecodingException is left to the caller.
template <class T> QString leer(const QJsonObject &o, const QString &clave) {
    const T t = T::fromJson(o);
    const int i = T::staticMetaObject.indexOfProperty(clave.toLatin1().constData());
    // A misspelt key would also end here and pass as "ok". The table's test guards against that by
    // requiring the key to be in the valid record; callers that ask for a derived property such as
    // placeLabel compare against a real value instead.
    if (i < 0) return QStringLiteral("ok");
    return comoTexto(T::staticMetaObject.property(i).readOnGadget(&t));
}

// Hides the record's C++ type behind two functions of fixed signature, so a table row can choose
// its record by a plain text name. The first builds a valid record, the second reads a changed one
// and returns what one property shows.
struct Registro {
    std::function<QJsonObject()> base;
    std::function<QString(const QJsonObject &, const QString &)> leer;
};

// Built once, on the first call. Adding a record type takes a valid builder and an entry here, and
// the name must match the one used in the table rows, since nothing ties it to the class at
// compile time.
const QHash<QString, Registro> &registros() {
    static const QHash<QString, Registro> r{
        {"PaymentMethodAmount", {metodo, leer<PaymentMethodAmount>}},
        {"DeudaConProveedor", {deuda, leer<DeudaConProveedor>}},
        {"BranchSales", {ventasPorSucursal, leer<BranchSales>}},
        {"SalesSummary", {resumenDeVentas, leer<SalesSummary>}},
        {"ProductSales", {producto, leer<ProductSales>}},
        {"CashSessionSummary", {sesionDeCaja, leer<CashSessionSummary>}},
        {"CashLedgerEntry", {pago, leer<CashLedgerEntry>}},
        {"SalesLedgerEntry", {lineaVendida, leer<SalesLedgerEntry>}},
        {"ExpenseLedgerEntry", {gastoDelPeriodo, leer<ExpenseLedgerEntry>}},
        {"InventoryMovementEntry", {movimiento, leer<InventoryMovementEntry>}},
        {"InventoryValuationItem", {existencia, leer<InventoryValuationItem>}},
        {"ExpensesSummary", {resumenDeGastos, leer<ExpensesSummary>}},
        {"ProfitAndLoss", {balance, leer<ProfitAndLoss>}},
        {"InventoryValuation", {valorDelInventario, leer<InventoryValuation>}},
    };
    return r;
}

// The variable alone is not enough, because the C library keeps the zone it has already loaded;
// tzset() makes it read TZ again. The change affects the whole process and is not undone
// afterwards.
void zona(const QByteArray &tz) {
    qputenv("TZ", tz);
    tzset();
}
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name without the ending, which then runs once for each
// row. The column names and types given there must match the QFETCH lines of the test.
class TestReportModels : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots. Bogotá is five hours behind UTC all year, so 15:00 UTC is
    // held as 10:00 local. A fixed zone away from UTC keeps the results equal on every machine and
    // makes a forgotten conversion show up as a wrong hour.
    void initTestCase() { zona("America/Bogota"); }

    void everyReadingByItsRule_data() {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<QString>("esperado");
        // The value is taken as a QJsonValue, so a row can pass a number, a text, a flag, null, a
        // list or an object directly. kSin travels as an ordinary text until parchear recognises
        // it.
        const auto fila = [](const char *nombre, const char *registro, const char *clave,
                             const QJsonValue &valor, const QString &esperado) {
            QTest::newRow(nombre) << QString::fromLatin1(registro) << QString::fromLatin1(clave) << valor
                                  << esperado;
        };
        // Lenient numbers.
        fila("num: a number", "PaymentMethodAmount", "amount", 1234.5, "1234.5");
        fila("num: the text 1234.50", "PaymentMethodAmount", "amount", "1234.50", "1234.5");
        // An amount that cannot be read becomes 0 and the record survives. The rows that follow
        // hold to the same rule for null, a missing key, a flag and an object.
        fila("num: the text n/a", "PaymentMethodAmount", "amount", "n/a", "0");
        fila("num: null", "PaymentMethodAmount", "amount", QJsonValue::Null, "0");
        fila("num: missing", "PaymentMethodAmount", "amount", kSin, "0");
        fila("num: a boolean", "PaymentMethodAmount", "amount", true, "0");
        fila("num: an object", "PaymentMethodAmount", "amount", QJsonObject{{"v", 1}}, "0");
        fila("num: an exponent", "PaymentMethodAmount", "amount", "1e3", "1000");
        fila("num: padded text", "PaymentMethodAmount", "amount", " 7.25 ", "7.25");
        fila("num: a trailing point", "PaymentMethodAmount", "amount", "12.", "12");
        fila("num: a leading plus", "PaymentMethodAmount", "amount", "+5", "5");
        fila("num: two points", "PaymentMethodAmount", "amount", "1.2.3", "0");
        // The text is taken whole or not at all. Reading as far as it makes sense would give 12
        // here and 1.2 in the row with two points; both must be 0.
        fila("num: grouped", "PaymentMethodAmount", "amount", "12.000,50", "0");
        fila("num: a lone minus", "PaymentMethodAmount", "amount", "-", "0");
        fila("num: negative text", "CashSessionSummary", "difference", "-1000.25", "-1000.25");
        // Whole numbers (12.0 as text is the scan's, below).
        fila("whole: 12", "SalesSummary", "orderCount", 12, "12");
        // Unlike amounts, whole numbers are not lenient: a text fails even when its digits would
        // form a valid number, and null or a missing key fails too.
        fila("whole: the text 12", "SalesSummary", "orderCount", "12", kFalla);
        fila("whole: 12.5", "SalesSummary", "orderCount", 12.5, kFalla);
        fila("whole: null", "SalesSummary", "orderCount", QJsonValue::Null, kFalla);
        fila("whole: missing", "SalesSummary", "orderCount", kSin, kFalla);
        // The value is 2 to the power of 32, which has no fraction, so a check for decimals alone
        // would let it through. It must fail because it is above 2147483647, the largest 32-bit
        // int.
        fila("whole: beyond int", "CashLedgerEntry", "orderNumber", 4294967296.0, kFalla);
        fila("whole: line quantity as text", "SalesLedgerEntry", "quantity", "2", kFalla);
        fila("whole: branch orders as text", "BranchSales", "orderCount", "3", kFalla);
        fila("whole: product quantity", "ProductSales", "quantity", 7, "7");
        // Counts.
        fila("count: 3.9 truncated", "DeudaConProveedor", "cuentas", 3.9, "ok");
        // Counts sit between amounts and whole numbers: null is accepted and a fraction is cut,
        // yet a text fails. No property shows "cuentas", so the accepted rows can prove only that
        // the record reads; the cut itself is checked with "pedidos", where 2.7 must give 2.
        fila("count: a text fails", "DeudaConProveedor", "cuentas", "2", kFalla);
        fila("count: null", "DeudaConProveedor", "cuentas", QJsonValue::Null, "ok");
        // Texts.
        fila("text: missing fails", "SalesLedgerEntry", "productName", kSin, kFalla);
        fila("text: null fails", "CashLedgerEntry", "receivedByName", QJsonValue::Null, kFalla);
        fila("text: a number fails", "ProductSales", "productName", 5, kFalla);
        // The record keeps "no text" as an empty optional, but QML sees an empty text, so null,
        // missing and "" look the same from there.
        fila("text or none: null", "ExpenseLedgerEntry", "supplierName", QJsonValue::Null, "");
        fila("text or none: missing", "CashLedgerEntry", "nota", kSin, "");
        // Optional covers null and missing only. A value of another type is still an error and is
        // not turned into the text "17".
        fila("text or none: a number fails", "ExpenseLedgerEntry", "receiptNumber", 17, kFalla);
        fila("text or none: kept", "ExpenseLedgerEntry", "cashSessionLabel", "Caja 1", "Caja 1");
        fila("empty when missing: missing", "SalesLedgerEntry", "paymentMethods", kSin, "");
        fila("empty when missing: null", "InventoryMovementEntry", "unit", QJsonValue::Null, "");
        fila("empty when missing: a number fails", "InventoryMovementEntry", "type", 3, kFalla);
        fila("empty when missing: the supplier's name", "DeudaConProveedor", "nombre", kSin, "");
        // Flags.
        fila("flag: missing", "ExpenseLedgerEntry", "paidFromCash", kSin, "false");
        fila("flag: null", "ExpenseLedgerEntry", "aCredito", QJsonValue::Null, "false");
        // Only a JSON boolean sets a flag. Neither the text nor the number 1 is converted,
        // although null and a missing key count as false.
        fila("flag: the text true fails", "ExpenseLedgerEntry", "aCredito", "true", kFalla);
        fila("flag: 1 fails", "ExpenseLedgerEntry", "paidFromCash", 1, kFalla);
        // Instants, held in local time.
        fila("instant: UTC", "ExpenseLedgerEntry", "expenseDate", "2025-03-07T15:00:00.000Z",
             "2025-03-07T15:00:00.000Z");
        // 10:00 at five hours behind UTC is 15:00 UTC, the same instant as in the row above
        // written another way.
        fila("instant: with an offset", "InventoryMovementEntry", "createdAt", "2025-03-07T10:00:00-05:00",
             "2025-03-07T15:00:00.000Z");
        fila("instant: without milliseconds", "ExpenseLedgerEntry", "createdAt", "2025-03-07T15:00:00Z",
             "2025-03-07T15:00:00.000Z");
        fila("instant: one digit of them", "ExpenseLedgerEntry", "createdAt", "2025-03-07T15:00:00.5Z",
             "2025-03-07T15:00:00.500Z");
        // The offset is subtracted across midnight: 01:30 on the 8th, less five and a half hours,
        // is 20:00 on the 7th. Dropping the offset or adding it would also give the wrong day.
        fila("instant: ahead of UTC", "ExpenseLedgerEntry", "createdAt", "2025-03-08T01:30:00.000+05:30",
             "2025-03-07T20:00:00.000Z");
        fila("instant: padded", "ExpenseLedgerEntry", "createdAt", " 2025-03-07T15:00:00Z ",
             "2025-03-07T15:00:00.000Z");
        // An impossible date must be refused, not rolled forward to the first days of March.
        fila("instant: no such day fails", "ExpenseLedgerEntry", "createdAt", "2025-02-30T15:00:00Z", kFalla);
        fila("instant: hour 25 fails", "ExpenseLedgerEntry", "createdAt", "2025-03-07T25:00:00Z", kFalla);
        fila("instant: validated, no such day fails", "SalesLedgerEntry", "closedAt", "2025-02-30T15:00:00Z",
             kFalla);
        fila("instant: a word fails", "ExpenseLedgerEntry", "createdAt", "ayer", kFalla);
        fila("instant: null fails", "InventoryMovementEntry", "createdAt", QJsonValue::Null, kFalla);
        // Optional amounts.
        fila("optional amount: missing reads 0 in QML", "ExpenseLedgerEntry", "subtotal", kSin, "0");
        fila("optional amount: given", "ExpenseLedgerEntry", "subtotal", "1000.5", "1000.5");
        // Seen from QML this equals the missing amount two rows above, as both read 0. The
        // difference lies in hasTaxes(), which theValidRecordsRead checks.
        fila("optional amount: unreadable is 0 but present", "ExpenseLedgerEntry", "taxes", "n/a", "0");
        // Lists.
        fila("list: missing fails", "SalesSummary", "byDay", kSin, kFalla);
        // Even an empty object is refused: it is not treated as an empty list.
        fila("list: an object fails", "ExpensesSummary", "byCategory", QJsonObject{}, kFalla);
        fila("list: an element that is no object fails", "InventoryValuation", "items", QJsonArray{5},
             kFalla);
        fila("list: an empty one", "ProfitAndLoss", "byBranch", QJsonArray{}, "[0]");
        // The only branch lacks its "branchId", so BranchSales throws and the whole summary fails
        // with it; no shortened list comes back. The message is about "branchId" and not
        // "byBranch", which is why the test does not look for the row's key when the value is a
        // list.
        fila("list: a bad element fails the record", "SalesSummary", "byBranch",
             QJsonArray{QJsonObject{{"branchName", "Sin id"}, {"totalSales", 1}, {"orderCount", 1}}}, kFalla);
        // Validated only: read, then dropped.
        fila("validated: branch id missing fails", "BranchSales", "branchId", kSin, kFalla);
        fila("validated: product id a number fails", "ProductSales", "productId", 9, kFalla);
        fila("validated: a session's opening unreadable fails", "CashSessionSummary", "openedAt", "ayer",
             kFalla);
        fila("validated: a payment's id missing fails", "CashLedgerEntry", "id", kSin, kFalla);
        fila("validated: a line's waiter missing fails", "SalesLedgerEntry", "waiterName", kSin, kFalla);
        // The expected "ok" says two things: the record accepts the missing name, and no property
        // shows it. If the property existed, the result would be its text and this row would have
        // to change.
        fila("validated: a movement's branch may be missing", "InventoryMovementEntry", "branchName", kSin,
             "ok");
        fila("validated: a movement's author a number fails", "InventoryMovementEntry", "createdByName", 3,
             kFalla);
        // This id may be null, unlike the branch and product ids above, but the next case shows
        // that its type is still checked when a value is present.
        fila("validated: a supplier's id may be null", "DeudaConProveedor", "supplierId", QJsonValue::Null,
             "ok");
        fila("validated: a supplier's id a number fails", "DeudaConProveedor", "supplierId", 3, kFalla);
        fila("validated: an item's ingredient id missing fails", "InventoryValuationItem", "ingredientId",
             kSin, kFalla);
        // The expense summary's "porPagar" is a number.
        fila("expenses owed: text", "ExpensesSummary", "porPagar", "2500.50", "2500.5");
    }
    void everyReadingByItsRule() {
        QFETCH(QString, registro);
        QFETCH(QString, clave);
        QFETCH(QJsonValue, valor);
        QFETCH(QString, esperado);
        // value() returns a copy, and binding it to a const reference keeps that copy alive until
        // the end of the test. An unknown name gives an empty Registro, which the next line
        // reports as a failed check; calling its empty function would throw instead.
        const Registro &r = registros().value(registro);
        QVERIFY(r.base);
        const QJsonObject o = parchear(r.base(), clave, valor);
        // A key of the record that is absent from the valid one is a mistake in the table.
        QVERIFY2(r.base().contains(clave), qPrintable(clave));
        // A row can go wrong in two ways, and both are caught: a value was read where a failure
        // was expected, or the reading threw where a value was expected. Only DecodingException
        // counts as a refusal; any other exception is not handled here.
        try {
            const QString leido = r.leer(o, clave);
            QVERIFY2(esperado != kFalla, qPrintable("se leyó " + leido));
            QCOMPARE(leido, esperado);
        } catch (const DecodingException &e) {
            QVERIFY2(esperado == kFalla, qPrintable(e.message()));
            // The failure names the key it is about (a list's element names its own).
            QVERIFY2(valor.isArray() || e.message().contains(clave), qPrintable(e.message()));
        }
    }

    // The valid records read whole, so the table above changes one thing at a time.
    void theValidRecordsRead() {
        // These checks use the C++ accessors instead of the properties, so they reach what the
        // table cannot show, such as nested records, optionals and counts without a property.
        const SalesSummary s = SalesSummary::fromJson(resumenDeVentas());
        QCOMPARE(s.orderCount(), 12);
        QCOMPARE(s.byDay().size(), 1);
        QCOMPARE(s.byDay().first().day(), QStringLiteral("2025-03-07"));
        QCOMPARE(s.byBranch().first().orderCount(), 3);
        QCOMPARE(s.cortesias(), SinCobro(15000, 1));
        const ProfitAndLoss p = ProfitAndLoss::fromJson(balance());
        QCOMPARE(p.porPagar().cuentas(), 2);
        QCOMPARE(p.porPagar().porProveedor().size(), 1);
        // Equality covers the name and two amounts. The 50000 comes from a text in the record and
        // the id is not part of the constructor.
        QCOMPARE(p.porPagar().porProveedor().first(), DeudaConProveedor("Fruver", 50000, 0));
        QCOMPARE(p.noPagado(), SinCobro());
        const ExpenseLedgerEntry g = ExpenseLedgerEntry::fromJson(gastoDelPeriodo());
        QCOMPARE(g.subtotal(), std::optional<double>(10000));
        QVERIFY(g.hasSubtotal());
        // An absent amount and a zero one differ: the ledger leaves the first cell blank.
        for (const QJsonValue &ausente : {QJsonValue(kSin), QJsonValue(QJsonValue::Null)}) {
            // Both amounts are removed, or set to null, in the same record by nesting the calls.
            // Either way they must be absent, not zero.
            const ExpenseLedgerEntry sin = ExpenseLedgerEntry::fromJson(
                parchear(parchear(gastoDelPeriodo(), "subtotal", ausente), "taxes", ausente));
            QVERIFY(!sin.hasSubtotal());
            QVERIFY(!sin.hasTaxes());
            QCOMPARE(sin.subtotal(), std::nullopt);
        }
        const ExpenseLedgerEntry cero =
            ExpenseLedgerEntry::fromJson(parchear(gastoDelPeriodo(), "taxes", "n/a"));
        QVERIFY(cero.hasTaxes());
        QCOMPARE(cero.taxes(), std::optional<double>(0));
        QCOMPARE(g.cashSessionLabel(), std::optional<QString>("Caja 07/03"));
        // The input ends in Z, yet the instant must be held as local time. comoTexto converts to
        // UTC before printing, so the table would not notice if this changed.
        QCOMPARE(g.expenseDate().timeSpec(), Qt::LocalTime);
        const InventoryValuation v = InventoryValuation::fromJson(valorDelInventario());
        QCOMPARE(v.items().first().ingredientName(), QStringLiteral("Tomate"));
        QCOMPARE(CashLedgerEntry::fromJson(pago()).nota(), std::optional<QString>("propina aparte"));
        QCOMPARE(CashSessionSummary::fromJson(sesionDeCaja()).difference(), -1000.0);
    }

    // "cortesias" and "noPagado" read from any value; only an object holds figures.
    void whatLeftWithoutIncomeReadsFromAnyValue_data() {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<double>("monto");
        QTest::addColumn<int>("pedidos");
        QTest::addColumn<bool>("falla");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0.0 << 0 << false;
        QTest::newRow("a number") << QJsonValue(15000) << 0.0 << 0 << false;
        QTest::newRow("missing") << QJsonValue(kSin) << 0.0 << 0 << false;
        QTest::newRow("a list") << QJsonValue(QJsonArray{1, 2}) << 0.0 << 0 << false;
        // Inside an object the usual rules return: the amount may be a text, and the count loses
        // its fraction, so 2.7 becomes 2.
        QTest::newRow("an object") << QJsonValue(QJsonObject{{"monto", "1500.5"}, {"pedidos", 2.7}}) << 1500.5
                                   << 2 << false;
        QTest::newRow("an empty object") << QJsonValue(QJsonObject{}) << 0.0 << 0 << false;
        // Being lenient about the whole value does not extend to its parts: a count sent as text
        // still fails the record. The two expected figures of this row are not compared.
        QTest::newRow("orders as text fail")
            << QJsonValue(QJsonObject{{"monto", 1}, {"pedidos", "2"}}) << 0.0 << 0 << true;
    }
    void whatLeftWithoutIncomeReadsFromAnyValue() {
        QFETCH(QJsonValue, valor);
        QFETCH(double, monto);
        QFETCH(int, pedidos);
        QFETCH(bool, falla);
        // Both keys are tried in both records, four readings for each row, so the two records
        // cannot drift apart in how they treat the same part.
        for (const char *clave : {"cortesias", "noPagado"}) {
            const QJsonObject ventas = parchear(resumenDeVentas(), QString::fromLatin1(clave), valor);
            const QJsonObject saldo = parchear(balance(), QString::fromLatin1(clave), valor);
            if (falla) {
                QVERIFY_THROWS_EXCEPTION(DecodingException, SalesSummary::fromJson(ventas));
                QVERIFY_THROWS_EXCEPTION(DecodingException, ProfitAndLoss::fromJson(saldo));
                continue;
            }
            const SalesSummary s = SalesSummary::fromJson(ventas);
            const ProfitAndLoss p = ProfitAndLoss::fromJson(saldo);
            // The key is compared by its characters; == on two char pointers would compare
            // addresses.
            const SinCobro &a = qstrcmp(clave, "cortesias") == 0 ? s.cortesias() : s.noPagado();
            const SinCobro &b = qstrcmp(clave, "cortesias") == 0 ? p.cortesias() : p.noPagado();
            QCOMPARE(a, SinCobro(monto, pedidos));
            QCOMPARE(b, SinCobro(monto, pedidos));
        }
    }

    // The balance's "porPagar": anything but an object is nothing owed; inside one, the supplier
    // list may be null or missing, but not another kind.
    void whatIsOwedReadsFromAnyValue_data() {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<double>("total");
        QTest::addColumn<int>("proveedores");
        QTest::addColumn<bool>("falla");
        // Shared start for the rows below. Each one copies it and changes just the supplier list,
        // so a total of 800.5 shows that the rest was read whatever the list was.
        const QJsonObject sinLista{{"total", "800.5"}, {"vencido", 0}, {"cuentas", 1}, {"vencidas", 0}};
        QTest::newRow("a number") << QJsonValue(50000) << 0.0 << 0 << false;
        QTest::newRow("a text") << QJsonValue("50000") << 0.0 << 0 << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0.0 << 0 << false;
        QTest::newRow("missing") << QJsonValue(kSin) << 0.0 << 0 << false;
        // The list holds a valid supplier, but "porPagar" itself must be an object, so nothing
        // inside is looked at and the total stays 0.
        QTest::newRow("a list") << QJsonValue(QJsonArray{deuda()}) << 0.0 << 0 << false;
        QTest::newRow("no supplier list") << QJsonValue(sinLista) << 800.5 << 0 << false;
        QJsonObject nula = sinLista;
        nula.insert("porProveedor", QJsonValue::Null);
        QTest::newRow("a null supplier list") << QJsonValue(nula) << 800.5 << 0 << false;
        QJsonObject dos = sinLista;
        dos.insert("porProveedor", QJsonArray{deuda(), deuda()});
        QTest::newRow("two suppliers") << QJsonValue(dos) << 800.5 << 2 << false;
        QJsonObject objeto = sinLista;
        objeto.insert("porProveedor", QJsonObject{});
        QTest::newRow("a supplier object fails") << QJsonValue(objeto) << 0.0 << 0 << true;
    }
    void whatIsOwedReadsFromAnyValue() {
        QFETCH(QJsonValue, valor);
        QFETCH(double, total);
        QFETCH(int, proveedores);
        QFETCH(bool, falla);
        const QJsonObject o = parchear(balance(), QStringLiteral("porPagar"), valor);
        if (falla) {
            QVERIFY_THROWS_EXCEPTION(DecodingException, ProfitAndLoss::fromJson(o));
            return;
        }
        // Copied out because the ProfitAndLoss it comes from is a temporary that is gone at the
        // end of this statement.
        const ResumenPorPagar r = ProfitAndLoss::fromJson(o).porPagar();
        QCOMPARE(r.total(), total);
        QCOMPARE(r.porProveedor().size(), proveedores);
        QCOMPARE(r.porProveedor().isEmpty(), proveedores == 0);
    }

    // The reply's text decides (rows with escapes are plain literals: moc misreads them in raw ones) whether
    // a whole number was written as one.
    void wholeNumbersAsWritten_data() {
        // Works on the raw bytes because a JSON parser turns both 12 and 12.0 into the same
        // double. Once the reply is parsed, the difference this test is about no longer exists.
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("falla");
        QTest::newRow("12") << QByteArray(R"({"orderCount":12})") << false;
        QTest::newRow("12.0") << QByteArray(R"({"orderCount":12.0})") << true;
        QTest::newRow("with spaces") << QByteArray("{ \"orderCount\" :\n  12.0 }") << true;
        // 1e1 is ten, a whole value, but it is not written as plain digits, so it is refused like
        // 12.0.
        QTest::newRow("an exponent") << QByteArray(R"({"orderCount":1e1})") << true;
        QTest::newRow("negative whole") << QByteArray(R"({"orderCount":-3})") << false;
        // The outer count is fine, so the failure can come only from the one inside the list: the
        // scan must look at every depth.
        QTest::newRow("nested, in a branch")
            << QByteArray(R"({"byBranch":[{"orderCount":2.0}],"orderCount":2})") << true;
        QTest::newRow("another key may be 12.0") << QByteArray(R"({"amount":12.0,"orderCount":12})") << false;
        QTest::newRow("inside a text it is no key")
            << QByteArray("{\"nota\":\"\\\"orderCount\\\":1.5\",\"orderCount\":1}") << false;
        // Here "orderCount" is followed by a comma, not a colon, so it is a value and the 1.5
        // belongs to "y".
        QTest::newRow("as a value it is no key") << QByteArray(R"({"x":"orderCount","y":1.5})") << false;
        QTest::newRow("a text value is the record's to refuse")
            << QByteArray(R"({"orderCount":"12.0"})") << false;
        // The text of "a" is an escaped backslash, so the quote after it closes the text. A scan
        // that took that quote as escaped would lose track of where texts begin and end, and would
        // miss the 3.5.
        QTest::newRow("an escaped backslash ends the text")
            << QByteArray("{\"a\":\"\\\\\",\"orderCount\":3.5}") << true;
    }
    void wholeNumbersAsWritten() {
        QFETCH(QByteArray, texto);
        QFETCH(bool, falla);
        // Each row is valid JSON: the scan never stands in for the parser.
        QVERIFY(!QJsonDocument::fromJson(texto).isNull());
        try {
            // The keys to check are given by the caller, and the last argument names the reply in
            // the error message. The function gives no result: returning without throwing means
            // the text passed.
            exigirEnterosEscritos(texto, {QLatin1String("orderCount")}, QStringLiteral("resumen de ventas"));
            QVERIFY(!falla);
        } catch (const DecodingException &e) {
            QVERIFY2(falla, qPrintable(e.message()));
            QVERIFY(e.message().contains("orderCount"));
            QVERIFY(e.message().contains("resumen de ventas"));
        }
    }

    void whereTheOrderWasServed_data() {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QJsonValue>("tableName");
        QTest::addColumn<QJsonValue>("customerName");
        QTest::addColumn<QString>("label");
        const QJsonValue nulo(QJsonValue::Null);
        QTest::newRow("delivery for Ana") << "DELIVERY" << nulo << QJsonValue("Ana") << "Domicilio: Ana";
        QTest::newRow("counter, no customer") << "COUNTER" << nulo << nulo << "Mostrador";
        // An empty name counts as no customer, so no colon is left hanging after the label.
        QTest::newRow("counter, empty customer") << "COUNTER" << nulo << QJsonValue("") << "Mostrador";
        QTest::newRow("dine-in at table 5") << "DINE_IN" << QJsonValue("5") << nulo << "Mesa 5";
        QTest::newRow("dine-in ignores the customer")
            << "DINE_IN" << QJsonValue("Terraza") << QJsonValue("Luis") << "Mesa Terraza";
        QTest::newRow("dine-in without a table") << "DINE_IN" << nulo << QJsonValue("Luis") << "Mesa";
        QTest::newRow("takeout for Luis") << "TAKEOUT" << nulo << QJsonValue("Luis") << "Para llevar: Luis";
        // The table is ignored outside dine-in, just as the customer is ignored within it.
        QTest::newRow("platform") << "PLATFORM" << QJsonValue("3") << QJsonValue("Eva") << "Plataforma: Eva";
        QTest::newRow("an unknown channel") << "KIOSK" << nulo << nulo << "Para llevar";
    }
    void whereTheOrderWasServed() {
        QFETCH(QString, channel);
        QFETCH(QJsonValue, tableName);
        QFETCH(QJsonValue, customerName);
        QFETCH(QString, label);
        // All three fields are overwritten for each row, so nothing of the table or customer in
        // the base record can leak into the label.
        QJsonObject o = lineaVendida();
        o.insert("channel", channel);
        o.insert("tableName", tableName);
        o.insert("customerName", customerName);
        const SalesLedgerEntry e = SalesLedgerEntry::fromJson(o);
        QCOMPARE(e.placeLabel(), label);
        // QML reads the same label.
        QCOMPARE(leer<SalesLedgerEntry>(o, "placeLabel"), label);
    }

    void whatAMovementIs_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<bool>("isEntrada");
        QTest::addColumn<QString>("typeLabel");
        QTest::newRow("an entry") << "ENTRADA" << 5.0 << true << "Entrada";
        // For an entry the type decides and the sign is ignored. Only an adjustment looks at its
        // quantity, and there 0 counts as incoming.
        QTest::newRow("an entry sent negative") << "ENTRADA" << -5.0 << true << "Entrada";
        QTest::newRow("a sale") << "SALIDA" << -2.0 << false << "Salida por venta";
        QTest::newRow("a positive adjustment") << "AJUSTE" << 1.5 << true << "Ajuste";
        QTest::newRow("an adjustment of 0") << "AJUSTE" << 0.0 << true << "Ajuste";
        QTest::newRow("a negative adjustment") << "AJUSTE" << -0.5 << false << "Ajuste";
        QTest::newRow("waste") << "MERMA" << 3.0 << false << "Merma";
        QTest::newRow("production, positive") << "PRODUCCION" << 4.0 << false << "Producción";
        // An unknown code is shown as it came and is never an entry, even with a positive
        // quantity. An empty type gives an empty label in the same way.
        QTest::newRow("an unknown code") << "TRASLADO" << 1.0 << false << "TRASLADO";
        QTest::newRow("no type") << "" << 1.0 << false << "";
    }
    void whatAMovementIs() {
        QFETCH(QString, type);
        QFETCH(double, quantity);
        QFETCH(bool, isEntrada);
        QFETCH(QString, typeLabel);
        QJsonObject o = movimiento();
        o.insert("type", type);
        o.insert("quantity", quantity);
        const InventoryMovementEntry m = InventoryMovementEntry::fromJson(o);
        QCOMPARE(m.isEntrada(), isEntrada);
        QCOMPARE(m.typeLabel(), typeLabel);
        QCOMPARE(leer<InventoryMovementEntry>(o, "isEntrada"), isEntrada ? "true" : "false");
        QCOMPARE(leer<InventoryMovementEntry>(o, "typeLabel"), typeLabel);
    }

    // The nested lists reach QML as lists of their records, in the server's order.
    void nestedListsReachQmlAsRecords() {
        QJsonObject o = resumenDeVentas();
        // The days are sent newest first, so sorting them by date would put the wrong record at
        // position 1. The second amount is a text, which shows that nested records read amounts
        // leniently too.
        o.insert("byDay", QJsonArray{QJsonObject{{"day", "2025-03-07"}, {"amount", 1}},
                                     QJsonObject{{"day", "2025-03-06"}, {"amount", "2.5"}}});
        const SalesSummary s = SalesSummary::fromJson(o);
        const QVariantList dias =
            SalesSummary::staticMetaObject.property(SalesSummary::staticMetaObject.indexOfProperty("byDay"))
                .readOnGadget(&s)
                .toList();
        QCOMPARE(dias.size(), 2);
        QCOMPARE(dias.at(1).value<DayAmount>(), DayAmount("2025-03-06", 2.5));
        const ProfitAndLoss p = ProfitAndLoss::fromJson(balance());
        // A single nested record arrives as a QVariant holding the gadget, not as a list. It is
        // unwrapped first, and then its own supplier list is read through its meta-object, the
        // same two steps a QML binding on porPagar.porProveedor goes through.
        const QVariant porPagar = ProfitAndLoss::staticMetaObject
                                      .property(ProfitAndLoss::staticMetaObject.indexOfProperty("porPagar"))
                                      .readOnGadget(&p);
        const ResumenPorPagar r = porPagar.value<ResumenPorPagar>();
        QCOMPARE(r.total(), 50000.0);
        const QVariantList proveedores =
            ResumenPorPagar::staticMetaObject
                .property(ResumenPorPagar::staticMetaObject.indexOfProperty("porProveedor"))
                .readOnGadget(&r)
                .toList();
        QCOMPARE(proveedores.size(), 1);
        QCOMPARE(proveedores.first().value<DeudaConProveedor>().nombre(), QStringLiteral("Fruver"));
    }

    // The keyless list: the same roles as the keyed one, one reset per replacement whatever its rows.
    void aKeylessListIsReplacedWhole() {
        ModeloDeFilas<ProductSales> m;
        // The spies must be connected before the first replacement, since they count only the
        // signals sent after they are created.
        QSignalSpy reinicios(&m, &QAbstractItemModel::modelReset);
        QSignalSpy cuenta(&m, &ModeloDeListaBase::countChanged);
        // Replacing nothing with nothing must stay silent; the sizes expected further down count
        // from this 0.
        m.reemplazar({});
        QCOMPARE(reinicios.size(), 0);
        // Two equal rows: nothing here is a key, so both stay.
        const ProductSales limonada("Limonada", 2, 12000);
        m.reemplazar({limonada, limonada, ProductSales("Bandeja", 1, 18000)});
        QCOMPARE(reinicios.size(), 1);
        QCOMPARE(cuenta.size(), 1);
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.count(), 3);
        const QHash<int, QByteArray> roles = m.roleNames();
        // A reverse lookup by name. key() returns 0 when no role has that name, so the check that
        // follows also catches a field that was not published.
        const int rolNombre = roles.key("productName");
        QVERIFY(rolNombre > ModeloDeListaBase::kRolValor);
        QCOMPARE(m.data(m.index(2), rolNombre).toString(), QStringLiteral("Bandeja"));
        // Row 1 is the second of the two equal rows. It has its own data, so equal rows are
        // neither merged nor skipped.
        QCOMPARE(m.data(m.index(1), roles.key("revenue")).toDouble(), 12000.0);
        QCOMPARE(m.data(m.index(0), ModeloDeListaBase::kRolValor).value<ProductSales>(), limonada);
        QCOMPARE(m.get(2).value<ProductSales>().quantity(), 1);
        // With three rows the last valid position is 2. Asking for one past the end gives an
        // invalid QVariant, both here and through data().
        QVERIFY(!m.get(3).isValid());
        QVERIFY(!m.data(m.index(3), rolNombre).isValid());
        m.reemplazar({ProductSales("Café", 5, 5000)});
        QCOMPARE(reinicios.size(), 2);
        QCOMPARE(m.valores(), QList<ProductSales>{ProductSales("Café", 5, 5000)});
        m.reemplazar({});
        // Emptying a list that had rows does reset it, in contrast to the silent first call.
        QCOMPARE(reinicios.size(), 3);
        QCOMPARE(m.rowCount(), 0);
    }
};

// The test class is declared in this .cpp file, so the moc output for Q_OBJECT has to be included
// at the end, where the class is already known.
FOG_QTEST_GUILESS_MAIN(TestReportModels)
#include "tst_report_models.moc"
