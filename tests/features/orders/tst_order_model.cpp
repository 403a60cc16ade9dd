// Orders as the client reads them: the reading rules (defaults, strict and tolerant amounts, wrong
// kinds that refuse the whole order), the derived amounts, the place labels, merging line lists and
// the cart line's two shapes.
#include "core/app_exceptions.h"
#include "core/money.h"
#include "features/orders/order_model.h"
#include "features/orders/pedido_por_crear.h"
#include "support/grupo_de_pruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

namespace {

// Aborts the run on a fixture that does not parse to a JSON object. Without that, a typo would
// hand fromJson an empty object, and the tests that expect a refusal would pass for the wrong
// reason.
QJsonObject objeto(const QByteArray &texto) {
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto, &e);
    if (!doc.isObject()) qFatal("fixture is not a JSON object: %s", texto.constData());
    return doc.object();
}

// A line the server would send, with `extra` merged over it.
QByteArray linea(const QByteArray &extra = {}) {
    // `extra` is a run of key and value pairs with no braces and no leading comma. A key given
    // twice takes its last value, so adding "unitPrice":"12500" replaces the 1000 here. A base key
    // can be replaced this way but not taken away.
    QByteArray base = R"("id":"l1","productId":"p1","productName":"Ajiaco","station":"KITCHEN",)"
                      R"("quantity":1,"unitPrice":1000,"status":"PENDING")";
    return "{" + base + (extra.isEmpty() ? QByteArray() : "," + extra) + "}";
}
// The smallest order that can be read: id and status, nothing else. `extra` is joined as in linea,
// so a test names just the keys it is about and the rest fall to their defaults.
QByteArray pedido(const QByteArray &extra = {}) {
    QByteArray base = R"("id":"o1","status":"OPEN")";
    return "{" + base + (extra.isEmpty() ? QByteArray() : "," + extra) + "}";
}

// Builds a line directly from its fields, without going through JSON, for the tests about amounts,
// copies and merging. Product and station are fixed because those tests do not look at them; what
// they vary comes in as arguments.
OrderLineModel lineaDe(const QString &id, double unitPrice, int quantity = 1,
                       const QString &status = "PENDING", double discount = 0,
                       QList<OrderLineModifierModel> modifiers = {}) {
    OrderLineModel::Campos c;
    c.id = id;
    c.productId = QStringLiteral("p");
    c.productName = QStringLiteral("P");
    c.station = QStringLiteral("KITCHEN");
    c.quantity = quantity;
    c.unitPrice = unitPrice;
    c.lineDiscount = discount;
    c.status = status;
    c.modifiers = std::move(modifiers);
    return OrderLineModel(std::move(c));
}

// Reduces a list to its ids in list order, so one comparison checks which lines are there, how
// many and in what order.
QStringList ids(const QList<OrderLineModel> &lineas) {
    QStringList out;
    for (const OrderLineModel &l : lineas)
        out << l.id();
    return out;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data fills a table
// first, and the slot of the same name without the suffix then runs once for each row. QFETCH
// finds a column by its name and type, so renaming or retyping a column means changing both slots.
class TestOrderModel : public QObject {
    Q_OBJECT

private slots:
    // --- reading an order ---

    void anOrderReadsItsDefaults() {
        // Just id and status are given, so what is checked below comes from the defaults: a
        // missing channel counts as DINE_IN, missing lines and payments give an empty list and
        // zero amounts, and the optional fields stay without a value instead of becoming empty
        // text.
        const OrderModel o = OrderModel::fromJson(objeto(pedido()));
        QCOMPARE(o.id(), QStringLiteral("o1"));
        QCOMPARE(o.channel(), QStringLiteral("DINE_IN"));
        QCOMPARE(o.orderNumber(), 0);
        QVERIFY(o.lines().isEmpty());
        QCOMPARE(o.total(), 0.0);
        QCOMPARE(o.pagado(), 0.0);
        QVERIFY(!o.tableId() && !o.tableName() && !o.customerName() && !o.createdAt() && !o.deliveredAt());
        QVERIFY(!o.isPendingSync());
        QVERIFY(o.isDineIn());
        QVERIFY(!o.isPlatform());
    }

    // Each row adds one piece of JSON to the minimal order, names the field to look at and gives
    // its value as text. Writing numbers, dates and optional texts alike as text lets fields of
    // different types share one table.
    void fieldsAreReadByTheirRules_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado"); // "-" for none
        QTest::newRow("number null") << QByteArray(R"("orderNumber":null)") << "orderNumber"
                                     << "0";
        QTest::newRow("number") << QByteArray(R"("orderNumber":42)") << "orderNumber"
                                << "42";
        // The nested table object takes precedence over the flat tableName, and its name may be a
        // number: 5 is read as the text "5".
        QTest::newRow("table object wins")
            << QByteArray(R"("table":{"name":5},"tableName":"X")") << "tableName"
            << "5";
        // A null table counts as absent, so the flat tableName is used. The empty object two rows
        // below is different: it is present, so the flat name is ignored and the order has no
        // table name.
        QTest::newRow("table null") << QByteArray(R"("table":null,"tableName":"X")") << "tableName"
                                    << "X";
        QTest::newRow("no table at all") << QByteArray() << "tableName"
                                         << "-";
        QTest::newRow("table without name") << QByteArray(R"("table":{},"tableName":"X")") << "tableName"
                                            << "-";
        QTest::newRow("channel null") << QByteArray(R"("channel":null)") << "channel"
                                      << "DINE_IN";
        QTest::newRow("channel") << QByteArray(R"("channel":"PLATFORM")") << "channel"
                                 << "PLATFORM";
        QTest::newRow("created with zone")
            << QByteArray(R"("createdAt":"2024-03-05T19:03:09.120Z")") << "createdAt"
            << "2024-03-05T19:03:09.120Z";
        // An unreadable date costs the order just that date. It is read as none and the rest of
        // the order stands, unlike the wrong kinds listed in anUnreadableOrderIsNotReadAtAll_data.
        QTest::newRow("created unreadable") << QByteArray(R"("createdAt":"ayer")") << "createdAt"
                                            << "-";
        QTest::newRow("created a number") << QByteArray(R"("createdAt":5)") << "createdAt"
                                          << "-";
        QTest::newRow("delivered null") << QByteArray(R"("deliveredAt":null)") << "deliveredAt"
                                        << "-";
        // Amounts come as text or as numbers and are added together: 1000 + 2500.5 = 3500.5.
        QTest::newRow("payments as text and number")
            << QByteArray(R"("payments":[{"amount":"1000"},{"amount":2500.5}])") << "pagado"
            << "3500.5";
        // Payments are read tolerantly: a word, a null and a missing amount each add nothing,
        // while spaces around a number are ignored, so the sum is 0 + 0 + 0 + 700 = 700. Compare
        // the unit price of a line, where a word refuses the whole order.
        QTest::newRow("payment unreadable or null")
            << QByteArray(R"("payments":[{"amount":"mil"},{"amount":null},{},{"amount":" 700 "}])")
            << "pagado"
            << "700";
        QTest::newRow("payments null") << QByteArray(R"("payments":null)") << "pagado"
                                       << "0";
        // The number must come out with all its digits and no exponent. 3001234567 is above
        // 2147483647, the largest 32-bit signed integer, so reading it through an int would spoil
        // it.
        QTest::newRow("phone as a number") << QByteArray(R"("customerPhone":3001234567)") << "customerPhone"
                                           << "3001234567";
    }
    void fieldsAreReadByTheirRules() {
        QFETCH(QByteArray, extra);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        const OrderModel o = OrderModel::fromJson(objeto(pedido(extra)));
        const auto opcional = [](const std::optional<QString> &v) { return v.value_or(QStringLiteral("-")); };
        // Checks two things at once: that the model holds the date in local time, and that it is
        // the right instant. The text is made in UTC so that the expected value does not depend on
        // the time zone of the machine running the test.
        const auto fecha = [](const std::optional<QDateTime> &v) {
            if (!v) return QStringLiteral("-");
            // Shown in local time, the same instant.
            return v->timeSpec() == Qt::LocalTime ? v->toUTC().toString(Qt::ISODateWithMs)
                                                  : QStringLiteral("not local");
        };
        QString leido;
        // One accessor is picked by the row's field name. A name that matches none leaves `leido`
        // empty, and since no row expects an empty text the comparison then fails; a new field
        // needs its own branch here.
        if (campo == "orderNumber") leido = QString::number(o.orderNumber());
        if (campo == "tableName") leido = opcional(o.tableName());
        if (campo == "channel") leido = o.channel();
        if (campo == "createdAt") leido = fecha(o.createdAt());
        if (campo == "deliveredAt") leido = fecha(o.deliveredAt());
        // QString::number writes a double with six significant digits by default. 3500.5 fits, but
        // a row expecting 1234567 would get 1.23457e+06, so keep the expected sums short or give a
        // precision.
        if (campo == "pagado") leido = QString::number(o.pagado());
        if (campo == "customerPhone") leido = opcional(o.customerPhone());
        QCOMPARE(leido, esperado);
    }

    // What makes an order refuse to load: a missing id or status, or a value of the wrong kind in
    // a field read strictly. The refusal is for the order as a whole; one bad line or option
    // inside it is enough, and no partial order comes back.
    void anUnreadableOrderIsNotReadAtAll_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no id") << QByteArray(R"({"status":"OPEN"})");
        // The id has to be text. This is stricter than the table name and the customer's phone,
        // which also accept a number.
        QTest::newRow("id a number") << QByteArray(R"({"id":7,"status":"OPEN"})");
        QTest::newRow("no status") << QByteArray(R"({"id":"o1"})");
        // The order number accepts null, read as 0, but not digits written as text and, in the
        // next row, not a fraction. The tolerance for text belongs to the amounts.
        QTest::newRow("number a text") << pedido(R"("orderNumber":"12")");
        QTest::newRow("number a fraction") << pedido(R"("orderNumber":1.5)");
        QTest::newRow("table a text") << pedido(R"("table":"Mesa 4")");
        QTest::newRow("lines an object") << pedido(R"("lines":{})");
        QTest::newRow("a line a text") << pedido(R"("lines":["l1"])");
        QTest::newRow("payments a number") << pedido(R"("payments":5)");
        // An element of payments must be an object. A bare 5000 refuses the order, while an object
        // whose amount cannot be read merely counts as zero.
        QTest::newRow("a payment a number") << pedido(R"("payments":[5000])");
        // This line is written out in full because linea always puts in a unitPrice, and its
        // `extra` can replace that key but not remove it.
        QTest::newRow("a line without unit price") << pedido(R"("lines":[{"id":"l1","productId":"p1",)"
                                                             R"("productName":"A","station":"KITCHEN",)"
                                                             R"("quantity":1,"status":"PENDING"}])");
        QTest::newRow("a line with a wordy unit price")
            << pedido("\"lines\":[" + linea(R"("unitPrice":"doce")") + "]");
        // The failure sits three levels down: order, line, option. It has to come up through both
        // outer readers, so neither may drop a bad option or a bad line and carry on.
        QTest::newRow("an option without price")
            << pedido("\"lines\":[" + linea(R"("modifiers":[{"name":"Huevo"}])") + "]");
    }
    void anUnreadableOrderIsNotReadAtAll() {
        QFETCH(QByteArray, json);
        // Passes only if a DecodingException, or a type derived from it, comes out. Reading
        // without an exception fails the test, and so does an exception of another type.
        QVERIFY_THROWS_EXCEPTION(DecodingException, OrderModel::fromJson(objeto(json)));
    }

    // --- reading a line ---

    void aLineIsReadByItsRules_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<double>("lineDiscount");
        QTest::addColumn<QString>("original"); // "-" for none
        QTest::addColumn<QString>("nombre");
        QTest::newRow("unit price as text") << QByteArray(R"("unitPrice":"12500")") << 12500.0 << 0.0 << "-"
                                            << "Ajiaco";
        QTest::newRow("unit price padded text") << QByteArray(R"("unitPrice":" 99.5 ")") << 99.5 << 0.0 << "-"
                                                << "Ajiaco";
        // A word here does not refuse the line, it leaves it without a discount. The same word as
        // unitPrice would throw.
        QTest::newRow("discount unreadable")
            << QByteArray(R"("lineDiscount":"mucho")") << 1000.0 << 0.0 << "-"
            << "Ajiaco";
        QTest::newRow("discount as text") << QByteArray(R"("lineDiscount":"300")") << 1000.0 << 300.0 << "-"
                                          << "Ajiaco";
        QTest::newRow("original null") << QByteArray(R"("originalUnitPrice":null)") << 1000.0 << 0.0 << "-"
                                       << "Ajiaco";
        QTest::newRow("original unreadable")
            << QByteArray(R"("originalUnitPrice":"x")") << 1000.0 << 0.0 << "-"
            << "Ajiaco";
        // The original price also arrives as text; "1200.00" is read as 1200 and written back
        // below without its decimals.
        QTest::newRow("original") << QByteArray(R"("originalUnitPrice":"1200.00")") << 1000.0 << 0.0 << "1200"
                                  << "Ajiaco";
        // The name comes from the nested product object although the line's own productName,
        // Ajiaco, is still in the JSON. The object carries a station too because without one the
        // line would be refused.
        QTest::newRow("product object wins")
            << QByteArray(R"("product":{"name":"Sopa","station":"BAR"})") << 1000.0 << 0.0 << "-"
            << "Sopa";
    }
    void aLineIsReadByItsRules() {
        QFETCH(QByteArray, extra);
        QFETCH(double, unitPrice);
        QFETCH(double, lineDiscount);
        QFETCH(QString, original);
        QFETCH(QString, nombre);
        const OrderLineModel l = OrderLineModel::fromJson(objeto(linea(extra)));
        QCOMPARE(l.unitPrice(), unitPrice);
        QCOMPARE(l.lineDiscount(), lineDiscount);
        QCOMPARE(l.originalUnitPrice() ? QString::number(*l.originalUnitPrice()) : QStringLiteral("-"),
                 original);
        QCOMPARE(l.productName(), nombre);
        // A line read from JSON counts as known to the server. The pending mark is for lines made
        // on the client, as toOptimisticLineModel does.
        QVERIFY(!l.isPendingSync());
    }

    // Once a product object is present, both name and station must come from it. The base line has
    // station KITCHEN, yet a product without a station still throws, so the two sources are never
    // mixed. A product that is not an object throws as well.
    void theProductObjectGivesNameAndStation() {
        const OrderLineModel l =
            OrderLineModel::fromJson(objeto(linea(R"("product":{"name":"Limonada","station":"BAR"})")));
        QCOMPARE(l.station(), QStringLiteral("BAR"));
        // Its own keys are not looked at once the product object is there.
        QVERIFY_THROWS_EXCEPTION(DecodingException,
                                 OrderLineModel::fromJson(objeto(linea(R"("product":{"name":"Limonada"})"))));
        QVERIFY_THROWS_EXCEPTION(DecodingException,
                                 OrderLineModel::fromJson(objeto(linea(R"("product":"Limonada")"))));
    }

    // An option's name and price each have a second key ending in Snapshot. A missing or null
    // first key falls back to it, and a usable first key wins. With neither key the option is
    // refused, since an option charged at an unknown price would make the line total wrong.
    void optionsReadTheirSnapshotsWhenTheNamesAreMissing_data() {
        QTest::addColumn<QByteArray>("opcion");
        QTest::addColumn<bool>("legible");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<double>("delta");
        QTest::newRow("own keys") << QByteArray(R"({"name":"Huevo","priceDelta":2000})") << true << "Huevo"
                                  << 2000.0;
        QTest::newRow("snapshots") << QByteArray(R"({"nameSnapshot":"Queso","priceDeltaSnapshot":"1500"})")
                                   << true << "Queso" << 1500.0;
        // The fallback is decided for each key on its own, and a snapshot price of 0 is a real
        // price: the option is read as free and is not treated as lacking one.
        QTest::newRow("null keys fall to the snapshots")
            << QByteArray(R"({"name":null,"nameSnapshot":"Queso","priceDelta":null,"priceDeltaSnapshot":0})")
            << true << "Queso" << 0.0;
        QTest::newRow("own key wins") << QByteArray(R"({"name":"A","nameSnapshot":"B","priceDelta":1,)"
                                                    R"("priceDeltaSnapshot":2})")
                                      << true << "A" << 1.0;
        // In the rows marked false, the name and price columns only fill the table; the test
        // returns before comparing them.
        QTest::newRow("no name") << QByteArray(R"({"priceDelta":1})") << false << "" << 0.0;
        QTest::newRow("price a word")
            << QByteArray(R"({"name":"A","priceDelta":"uno"})") << false << "" << 0.0;
        QTest::newRow("no price at all") << QByteArray(R"({"name":"A"})") << false << "" << 0.0;
    }
    void optionsReadTheirSnapshotsWhenTheNamesAreMissing() {
        QFETCH(QByteArray, opcion);
        QFETCH(bool, legible);
        QFETCH(QString, nombre);
        QFETCH(double, delta);
        if (!legible) {
            QVERIFY_THROWS_EXCEPTION(DecodingException, OrderLineModifierModel::fromJson(objeto(opcion)));
            return;
        }
        const OrderLineModifierModel m = OrderLineModifierModel::fromJson(objeto(opcion));
        QCOMPARE(m.name(), nombre);
        QCOMPARE(m.priceDelta(), delta);
    }

    // Line fields that must have the right kind. Quantity takes neither text nor a fraction,
    // although the unit price does accept numeric text, and a null unit price is refused where a
    // null original price is simply none.
    void anUnreadableLineIsNotRead_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("quantity a text") << linea(R"("quantity":"2")");
        QTest::newRow("quantity a fraction") << linea(R"("quantity":1.5)");
        QTest::newRow("modifiers a text") << linea(R"("modifiers":"ninguno")");
        QTest::newRow("status null") << linea(R"("status":null)");
        QTest::newRow("unit price null") << linea(R"("unitPrice":null)");
        QTest::newRow("unit price an object") << linea(R"("unitPrice":{"valor":1})");
    }
    void anUnreadableLineIsNotRead() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(DecodingException, OrderLineModel::fromJson(objeto(json)));
    }

    // --- amounts ---

    void aLineTotalIsNeverNegative_data() {
        QTest::addColumn<double>("descuento");
        QTest::addColumn<double>("total");
        // 2 × (10000 + 2000) = 24000 before the discount.
        QTest::newRow("discount above the gross") << 30000.0 << 0.0;
        QTest::newRow("discount equal to the gross") << 24000.0 << 0.0;
        QTest::newRow("discount below") << 4000.0 << 20000.0;
        QTest::newRow("no discount") << 0.0 << 24000.0;
    }
    void aLineTotalIsNeverNegative() {
        QFETCH(double, descuento);
        QFETCH(double, total);
        const OrderLineModel l = lineaDe("l", 10000, 2, "PENDING", descuento,
                                         {OrderLineModifierModel(QStringLiteral("Huevo"), 2000)});
        QCOMPARE(l.lineTotal(), total);
    }

    // Line a is cancelled, so neither its 5000 nor its discount of 700 counts. What is left is
    // line b: total 9000 - 1000 = 8000, savings 1000.
    void cancelledLinesCountInNeitherTotalNorSavings() {
        OrderModel::Campos c;
        c.id = QStringLiteral("o");
        c.status = QStringLiteral("OPEN");
        c.lines = {lineaDe("a", 5000, 1, "CANCELLED", 700), lineaDe("b", 9000, 1, "READY", 1000)};
        // More is paid than the total, 9000 against 8000, so the pending amount must stop at 0 and
        // not become -1000. With 3000 paid, 8000 - 3000 = 5000 is pending.
        c.pagado = 9000;
        const OrderModel o(c);
        QCOMPARE(o.total(), 8000.0);
        QCOMPARE(o.ahorro(), 1000.0);
        QCOMPARE(o.pendiente(), 0.0);
        QCOMPARE(o.withPagado(3000).pendiente(), 5000.0);
        // The line stays in the order.
        QCOMPARE(ids(o.lines()), (QStringList{"a", "b"}));
    }

    // The derived amounts are whole cents (hundredths also for pesos, the precision prices have): lines
    // and payments add up exactly, and an order paid to the cent has exactly nothing pending.
    void amountsAddUpToTheCent_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QByteArray>("pedidoJson");
        QTest::addColumn<QString>("cifras"); // [total, pagado, pendiente] as JSON writes them

        // An unfinished piece of JSON: the lines array stays open so that a row can append a
        // second line, which is why `yUnoDeOnce` begins with a comma. Each row that uses it closes
        // the array with the "]" that starts its next piece.
        const QByteArray tresDeDiez =
            R"("lines":[{"id":"l1","productId":"p1","productName":"Chicle",)"
            R"("station":"BAR","quantity":3,"unitPrice":"0.10","status":"PENDING"})";
        const QByteArray yUnoDeOnce = R"(,{"id":"l2","productId":"p2","productName":"Caramelo",)"
                                      R"("station":"BAR","quantity":1,"unitPrice":0.11,"status":"PENDING"})";
        // Total 3 × 0.10 + 0.11 = 0.41, less 0.10 paid leaves 0.31. One price comes as text and
        // the other as a number, so both ways of reading are in the same sum.
        QTest::newRow("3 x 0,10 + 0,11 with 0,10 paid")
            << 2 << pedido(tresDeDiez + yUnoDeOnce + R"(],"payments":[{"amount":0.1}])") << "[0.41,0.1,0.31]";
        QTest::newRow("3 x 0,10 paid with 0,30")
            << 2 << pedido(tresDeDiez + R"(],"payments":[{"amount":"0.30"}])") << "[0.3,0.3,0]";
        QTest::newRow("paid in 0,10 and 0,20")
            << 2 << pedido(tresDeDiez + R"(],"payments":[{"amount":0.1},{"amount":0.2}])") << "[0.3,0.3,0]";
        // The option is added to the price before multiplying: 3 × (0.7 + 0.1) - 0.3 = 2.1.
        QTest::newRow("an option and a discount")
            << 2
            << pedido(R"("lines":[{"id":"l1","productId":"p1","productName":"Jugo","station":"BAR",)"
                      R"("quantity":3,"unitPrice":0.7,"lineDiscount":0.3,"status":"PENDING",)"
                      R"("modifiers":[{"name":"Leche","priceDelta":0.1}]}])")
            << "[2.1,0,2.1]";
        // With 0 decimals set, the half must survive: 11110.5 - 5000 = 6110.5. Rounding the
        // derived amounts to the decimals set in Money would lose it.
        QTest::newRow("pesos keep the half a peso a promotion gives")
            << 0
            << pedido(R"("lines":[{"id":"l1","productId":"p1","productName":"Bandeja","station":"KITCHEN",)"
                      R"("quantity":1,"unitPrice":11110.5,"status":"PENDING"}],"payments":[{"amount":5000}])")
            << "[11110.5,5000,6110.5]";
    }
    void amountsAddUpToTheCent() {
        QFETCH(int, decimales);
        QFETCH(QByteArray, pedidoJson);
        QFETCH(QString, cifras);
        // The number of decimals is a setting shared through Money, not an argument of the order.
        // It is set before the order is read and stays in force until restablecer.
        Money::setDecimales(decimales);
        const OrderModel o = OrderModel::fromJson(objeto(pedidoJson));
        // The amounts are worked out here, while the row's decimals are still set. JSON writes a
        // double with as many digits as it needs to be read back the same, so an error in the last
        // digit becomes visible, where QCOMPARE on doubles would let it through as nearly equal.
        const QJsonArray valores{o.total(), o.pagado(), o.pendiente()};
        // Must come before the comparison: QCOMPARE returns from the function when it fails, and
        // the decimals of this row would then stay set for the tests that follow.
        Money::restablecer();
        QCOMPARE(QString::fromLatin1(QJsonDocument(valores).toJson(QJsonDocument::Compact)), cifras);
    }

    // The with... methods return a changed copy and leave the order they are called on as it was,
    // so they can be chained. The test checks both sides: the named fields change in the copy, and
    // everything compared in the original stays.
    void copiesChangeOnlyWhatTheyName() {
        OrderModel::Campos c;
        c.id = QStringLiteral("o");
        c.status = QStringLiteral("OPEN");
        c.tableId = QStringLiteral("t1");
        c.lines = {lineaDe("a", 100), lineaDe("b", 200)};
        const OrderModel o(c);
        const OrderModel cerrada =
            o.withStatus(QStringLiteral("CLOSED")).withPagado(300).withPendingSync(true);
        QCOMPARE(cerrada.status(), QStringLiteral("CLOSED"));
        QCOMPARE(cerrada.pagado(), 300.0);
        QVERIFY(cerrada.isPendingSync());
        QCOMPARE(cerrada.tableId(), o.tableId());
        QCOMPARE(cerrada.lines(), o.lines());
        QCOMPARE(o.status(), QStringLiteral("OPEN")); // the original is untouched
        QVERIFY(!o.isPendingSync());

        // Just the line with that id changes; its neighbour stays equal to the original one.
        const OrderModel lista = o.withLineStatus(QStringLiteral("b"), QStringLiteral("READY"));
        QCOMPARE(lista.lines().at(1).status(), QStringLiteral("READY"));
        QCOMPARE(lista.lines().at(0), o.lines().at(0));
        QCOMPARE(o.lines().at(1).status(), QStringLiteral("PENDING"));
        // An id that no line has is not an error: the copy comes back equal to the order.
        QCOMPARE(o.withLineStatus(QStringLiteral("z"), QStringLiteral("READY")), o);
    }

    // --- labels ---

    void placeLabels_data() {
        QTest::addColumn<QString>("canal"); // "-" for none
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("plataforma");
        QTest::addColumn<QString>("mesa");
        QTest::addColumn<QString>("enPantalla");
        QTest::addColumn<QString>("enRecibo");
        QTest::newRow("table") << "DINE_IN"
                               << "-"
                               << "-"
                               << "4"
                               << "4"
                               << "Mesa: 4";
        QTest::newRow("table without name") << "DINE_IN"
                                            << "-"
                                            << "-"
                                            << "-"
                                            << ""
                                            << "Mesa: ";
        // Without a channel the two labels disagree: the screen takes the order for a takeaway and
        // shows the customer, while the receipt takes it for a table. Sharing one default between
        // them would change one of the two.
        QTest::newRow("no channel") << "-"
                                    << "Ana"
                                    << "-"
                                    << "4"
                                    << "Para llevar: Ana"
                                    << "Mesa: 4";
        // A platform name of nothing but spaces counts as no name and gives the generic word. A
        // name with other characters is shown with its surrounding spaces kept, as the next row
        // requires, so trimming serves to decide and not to display.
        QTest::newRow("platform blank") << "PLATFORM"
                                        << "-"
                                        << "  "
                                        << "-"
                                        << "Plataforma"
                                        << "Plataforma";
        QTest::newRow("platform kept untrimmed") << "PLATFORM"
                                                 << "-"
                                                 << " Rappi "
                                                 << "-"
                                                 << " Rappi "
                                                 << " Rappi ";
        QTest::newRow("platform none") << "PLATFORM"
                                       << "-"
                                       << "-"
                                       << "-"
                                       << "Plataforma"
                                       << "Plataforma";
        QTest::newRow("delivery") << "DELIVERY"
                                  << "Luis"
                                  << "-"
                                  << "-"
                                  << "Domicilio: Luis"
                                  << "Domicilio: Luis";
        // The prefix stays, with its trailing space, when there is no customer. The same happens
        // to the receipt's "Mesa: " for a table without a name.
        QTest::newRow("takeout without customer") << "TAKEOUT"
                                                  << "-"
                                                  << "-"
                                                  << "-"
                                                  << "Para llevar: "
                                                  << "Para llevar: ";
        QTest::newRow("counter") << "COUNTER"
                                 << "Ana"
                                 << "-"
                                 << "-"
                                 << "Para llevar: Ana"
                                 << "Para llevar: Ana";
    }
    void placeLabels() {
        QFETCH(QString, canal);
        QFETCH(QString, cliente);
        QFETCH(QString, plataforma);
        QFETCH(QString, mesa);
        QFETCH(QString, enPantalla);
        QFETCH(QString, enRecibo);
        // Turns the table's "-" into no value. An empty text would pass through as a value that is
        // present, which is a different case for the labels.
        const auto op = [](const QString &v) { return v == "-" ? std::nullopt : std::optional<QString>(v); };
        QCOMPARE(channelDisplayLabel(op(canal), op(cliente), op(plataforma), op(mesa)), enPantalla);
        QCOMPARE(channelReceiptLabel(op(canal), op(cliente), op(plataforma), op(mesa)), enRecibo);
    }

    // The channel decides the label, not the data at hand: the order has a table named 9, but a
    // delivery shows its customer.
    void anOrderShowsItsPlace() {
        const OrderModel o = OrderModel::fromJson(
            objeto(pedido(R"("channel":"DELIVERY","customerName":"Luis","table":{"name":"9"})")));
        QCOMPARE(o.displayLabel(), QStringLiteral("Domicilio: Luis"));
    }

    // --- merging lines ---

    void mergingLines_data() {
        QTest::addColumn<QStringList>("existentes");
        QTest::addColumn<QStringList>("entrantes");
        QTest::addColumn<QStringList>("unidas");
        QTest::newRow("repeats in and across")
            << QStringList{"a", "b"} << QStringList{"b", "c", "c"} << QStringList{"a", "b", "c"};
        QTest::newRow("nothing new") << QStringList{"a"} << QStringList{"a"} << QStringList{"a"};
        QTest::newRow("empty existing")
            << QStringList{} << QStringList{"x", "y", "x"} << QStringList{"x", "y"};
        QTest::newRow("existing keep their order")
            << QStringList{"c", "a"} << QStringList{"b"} << QStringList{"c", "a", "b"};
    }
    void mergingLines() {
        QFETCH(QStringList, existentes);
        QFETCH(QStringList, entrantes);
        QFETCH(QStringList, unidas);
        QList<OrderLineModel> a, b;
        for (const QString &id : existentes)
            a << lineaDe(id, 1);
        // The price encodes the position in the incoming list, which makes two lines with the same
        // id distinguishable. For b, c, c the prices are 100, 101 and 102.
        for (int i = 0; i < entrantes.size(); ++i)
            b << lineaDe(entrantes[i], 100 + i); // a repeat differs in price: the first one wins
        const QList<OrderLineModel> r = unirLineas(a, b);
        QCOMPARE(ids(r), unidas);
        // indexOf gives the first position of the id, so for c the expected price is 101. Getting
        // 102 would mean that the repeat had replaced the first one.
        for (const OrderLineModel &l : r)
            if (!existentes.contains(l.id())) QCOMPARE(l.unitPrice(), 100.0 + entrantes.indexOf(l.id()));
    }

    // --- cart lines ---

    void aCartLineIsSentWithOnlyWhatItHas_data() {
        QTest::addColumn<QString>("notas");
        QTest::addColumn<bool>("conOpciones");
        QTest::addColumn<QStringList>("claves");
        QTest::newRow("bare") << "" << false << QStringList{"clientRequestId", "productId", "quantity"};
        QTest::newRow("notes") << "sin cebolla" << false
                               << QStringList{"clientRequestId", "notes", "productId", "quantity"};
        QTest::newRow("options") << "" << true
                                 << QStringList{"clientRequestId", "modifierIds", "productId", "quantity"};
    }
    void aCartLineIsSentWithOnlyWhatItHas() {
        QFETCH(QString, notas);
        QFETCH(bool, conOpciones);
        QFETCH(QStringList, claves);
        QList<CartLineDraft::Opcion> opciones;
        if (conOpciones) opciones = {{"mod-huevo", "Huevo frito", 2000}, {"mod-aguacate", "Aguacate", 3500}};
        const CartLineDraft l({"prod-churrasco", "Churrasco", "KITCHEN", 42000}, 2, notas, opciones, 0);
        const QJsonObject o = l.toRequestLine();
        QStringList keys = o.keys();
        // Sorted before comparing so that the order in which the object lists its keys does not
        // matter; the expected lists in the table have to be in alphabetical order too.
        keys.sort();
        QCOMPARE(keys, claves);
        QCOMPARE(o["productId"].toString(), QStringLiteral("prod-churrasco"));
        QCOMPARE(o["quantity"].toInt(), 2);
        QCOMPARE(o["clientRequestId"].toString(), l.clientRequestId());
        // Only the option ids are sent, in the order they were picked.
        if (conOpciones) QCOMPARE(o["modifierIds"].toArray(), (QJsonArray{"mod-huevo", "mod-aguacate"}));
    }

    // Two lines alike in every value still get different ids, so picking the same dish twice makes
    // two separate lines. The id is made once when the line is built and then read from it.
    void eachCartLineHasItsOwnVersionFourId() {
        const CartLineDraft a({"p", "P", "BAR", 1}, 1, {}, {}, 0);
        const CartLineDraft b({"p", "P", "BAR", 1}, 1, {}, {}, 0);
        QVERIFY(a.clientRequestId() != b.clientRequestId());
        // The third group must begin with 4, the version, and the fourth with 8, 9, a or b, the
        // variant. It also demands lower case and no surrounding braces, which QUuid::toString
        // adds unless told otherwise.
        static const QRegularExpression v4(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QVERIFY2(v4.match(a.clientRequestId()).hasMatch(), qPrintable(a.clientRequestId()));
    }

    // The line shown before the server answers. If the caller gives a price it becomes the unit
    // price and the product's own price is kept as the original; if not, the product's price is
    // charged and there is no original. An invalid QVariant stands for none in both columns.
    void theOptimisticLineChargesWhatTheCallerPriced_data() {
        QTest::addColumn<QVariant>("precio"); // invalid: the product's own price
        QTest::addColumn<double>("unitario");
        QTest::addColumn<QVariant>("original");
        QTest::newRow("own price") << QVariant() << 42000.0 << QVariant();
        QTest::newRow("promotional price") << QVariant(37800.0) << 37800.0 << QVariant(42000.0);
    }
    void theOptimisticLineChargesWhatTheCallerPriced() {
        QFETCH(QVariant, precio);
        QFETCH(double, unitario);
        QFETCH(QVariant, original);
        const std::optional<double> p =
            precio.isValid() ? std::optional<double>(precio.toDouble()) : std::nullopt;
        const CartLineDraft l({"prod-churrasco", "Churrasco", "KITCHEN", 42000}, 2, QString(),
                              {{"mod-huevo", "Huevo frito", 2000}}, 500, p);
        const OrderLineModel o = l.toOptimisticLineModel();
        // The id is the cart line's request id behind a fixed prefix, so the provisional line can
        // be traced back to the cart line it came from.
        QCOMPARE(o.id(), QStringLiteral("pending-") + l.clientRequestId());
        QCOMPARE(o.productId(), QStringLiteral("prod-churrasco"));
        QCOMPARE(o.productName(), QStringLiteral("Churrasco"));
        QCOMPARE(o.station(), QStringLiteral("KITCHEN"));
        QCOMPARE(o.quantity(), 2);
        QCOMPARE(o.unitPrice(), unitario);
        QCOMPARE(o.originalUnitPrice().has_value(), original.isValid());
        if (original.isValid()) QCOMPARE(*o.originalUnitPrice(), original.toDouble());
        QCOMPARE(o.lineDiscount(), 500.0);
        QCOMPARE(o.notes(), std::optional<QString>(QString())); // empty stays empty, not none
        QCOMPARE(o.status(), QStringLiteral("PENDING"));
        QCOMPARE(o.modifiers(), (QList<OrderLineModifierModel>{{QStringLiteral("Huevo frito"), 2000}}));
        QVERIFY(o.isPendingSync());
        // The option and the discount enter the total as in a line from the server. With the
        // promotional price it is 2 × (37800 + 2000) - 500 = 79100, and with the product's own
        // price 87500.
        QCOMPARE(o.lineTotal(), 2 * (unitario + 2000) - 500);
    }

    // The amount and saving of a picked line, shared by the picker, the order screens and the cart.
    void aPickedLinesAmountAndSaving_data() {
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<double>("unitario");
        QTest::addColumn<double>("original");
        QTest::addColumn<double>("extra");
        QTest::addColumn<double>("descuento");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("ahorro");
        QTest::newRow("list price") << 2 << 9000.0 << 9000.0 << 0.0 << 0.0 << 18000.0 << 0.0;
        // Total 2 × (8100 + 2500) = 21200. The saving is 2 × (9000 - 8100) = 1800; the option's
        // 2500 adds to the amount but not to the saving.
        QTest::newRow("a lowered unit price: the options are paid in full and save nothing")
            << 2 << 8100.0 << 9000.0 << 2500.0 << 0.0 << 21200.0 << 1800.0;
        // Total 3 × (9000 + 1000) - 9000 = 21000. The unit price is not lowered, so the saving is
        // the line discount alone.
        QTest::newRow("a line discount") << 3 << 9000.0 << 9000.0 << 1000.0 << 9000.0 << 21000.0 << 9000.0;
        QTest::newRow("a discount equal to the gross: 0")
            << 1 << 9000.0 << 9000.0 << 0.0 << 9000.0 << 0.0 << 9000.0;
        // The gross is 9000 + 500 = 9500 and the total stops at 0. The saving is not capped along
        // with it and reports the full discount of 20000.
        QTest::newRow("a discount above the gross: 0, never below")
            << 1 << 9000.0 << 9000.0 << 500.0 << 20000.0 << 0.0 << 20000.0;
    }
    void aPickedLinesAmountAndSaving() {
        QFETCH(int, cantidad);
        QFETCH(double, unitario);
        QFETCH(double, original);
        QFETCH(double, extra);
        QFETCH(double, descuento);
        // QTEST compares the value with the row's column of that name, so these two columns need
        // no QFETCH.
        QTEST(totalDeLinea(cantidad, unitario, extra, descuento), "total");
        QTEST(ahorroDeLinea(cantidad, unitario, original, descuento), "ahorro");

        // A cart line of those figures says the same, and so does the order line shown for it.
        const CartLineDraft l(
            Product::fromJson(
                QJsonObject{{"id", "p"}, {"name", "Sopa"}, {"price", original}, {"station", "KITCHEN"}}),
            cantidad, QString(), {ProductModifier("m", "Extra", extra)}, descuento, unitario);
        QTEST(l.total(), "total");
        QTEST(l.ahorro(), "ahorro");
        QTEST(l.toOptimisticLineModel().lineTotal(), "total");
    }

    // The picker builds its line from the catalogue's records; what it keeps of them.
    void aCartLineFromTheCatalogue() {
        // The catalogue sends the price as text, "9000.00", and the cart line charges it as 9000
        // since no other price is given. Name and station must come along as well, because the
        // provisional order line is built from them.
        const Product p = Product::fromJson(QJsonObject{{"id", "prod-sopa"},
                                                        {"categoryId", "cat-sopas"},
                                                        {"name", "Sopa del día"},
                                                        {"price", "9000.00"},
                                                        {"station", "BAR"}});
        const CartLineDraft l(
            p, 2, QStringLiteral("sin cilantro"),
            {ProductModifier("m-arroz", "Arroz", 1500), ProductModifier("m-arepa", "Arepa", 1000)}, 0);
        QCOMPARE(l.product().id, QStringLiteral("prod-sopa"));
        QCOMPARE(l.product().name, QStringLiteral("Sopa del día"));
        QCOMPARE(l.product().station, QStringLiteral("BAR"));
        QCOMPARE(l.unitPrice(), 9000.0);
        QCOMPARE(l.modifierNames(), (QStringList{"Arroz", "Arepa"}));
        QCOMPARE(l.toRequestLine()["modifierIds"].toArray(), (QJsonArray{"m-arroz", "m-arepa"}));
        QVERIFY(l.valida());
        // A cart line built with no arguments exists but does not count as valid; valida tells it
        // apart from one with a product.
        QVERIFY(!CartLineDraft().valida());
    }

    // One id per intended order: kept while the cart still holds every line of the first send (the
    // dishes picked since go after the creation), new once the outcome is known or a line was taken
    // out.
    void theOrderACartBecomes_data() {
        QTest::addColumn<QString>("despues"); // what happens between the two sends
        QTest::addColumn<bool>("mismoId");
        QTest::addColumn<int>("alCrear");
        QTest::addColumn<int>("agregadas");
        QTest::newRow("sent again as it was") << "nada" << true << 2 << 0;
        QTest::newRow("a dish picked since") << "agregar" << true << 2 << 1;
        QTest::newRow("a dish taken out") << "quitar" << false << 1 << 0;
        QTest::newRow("the outcome is known") << "resuelto" << false << 2 << 0;
    }
    void theOrderACartBecomes() {
        QFETCH(QString, despues);
        QFETCH(bool, mismoId);
        QFETCH(int, alCrear);
        QFETCH(int, agregadas);
        const CartLineDraft a({"p1", "Ajiaco", "KITCHEN", 28000}, 1, {}, {}, 0);
        const CartLineDraft b({"p2", "Gaseosa", "BAR", 4500}, 2, {}, {}, 0);
        const CartLineDraft c({"p3", "Limonada", "BAR", 9000}, 1, {}, {}, 0);
        // From here on the local name hides the helper pedido() that builds JSON, which this test
        // does not use.
        PedidoPorCrear pedido;
        QVERIFY(!pedido.pendiente());
        // The first preparar fixes the order id and the lines that go with it, and leaves the
        // order pending until resuelto is called. Nothing is left for after the creation on a
        // first send.
        const PedidoPorCrear::Envio primero = pedido.preparar({a, b});
        QVERIFY(pedido.pendiente());
        QVERIFY(!QUuid::fromString(primero.clientRequestId).isNull());
        QCOMPARE(primero.alCrear.size(), 2);
        QVERIFY(primero.despues.isEmpty());

        QList<CartLineDraft> carrito{a, b};
        // At most one of the three applies; the row "nada" matches none and sends the same cart
        // again.
        if (despues == QLatin1String("agregar")) carrito << c;
        if (despues == QLatin1String("quitar")) carrito = {a};
        if (despues == QLatin1String("resuelto")) pedido.resuelto();
        const PedidoPorCrear::Envio segundo = pedido.preparar(carrito);
        QCOMPARE(segundo.clientRequestId == primero.clientRequestId, mismoId);
        QCOMPARE(segundo.alCrear.size(), alCrear);
        QCOMPARE(segundo.despues.size(), agregadas);
        // `delCarrito` holds the ids the lines have in the cart, one for each line of the
        // creation. It is needed because a line may be sent under a renewed id: after "quitar" the
        // line sent for a has another id, yet its entry here is still the cart's own.
        QCOMPARE(segundo.delCarrito.size(), alCrear);
        QCOMPARE(segundo.delCarrito.at(0), a.clientRequestId());
        if (mismoId) {
            // The first request again, exactly: the same lines under the same ids.
            QCOMPARE(segundo.alCrear.at(0).clientRequestId(), a.clientRequestId());
            QCOMPARE(segundo.alCrear.at(1).clientRequestId(), b.clientRequestId());
        }
        // A line that went out under the earlier id is a new line of another order; once the outcome
        // is known nothing of it can be on the server twice, and the lines keep their ids.
        const bool renovada = despues == QLatin1String("quitar");
        // Checked in both directions: the line's id changes when a dish was taken out and stays in
        // the other three cases. The product is the same either way; only the id is renewed.
        QCOMPARE(segundo.alCrear.at(0).clientRequestId() != a.clientRequestId(), renovada);
        QCOMPARE(segundo.alCrear.at(0).productId(), a.productId());
        // A dish picked since the first send keeps its own id, as it has not gone out under any
        // order yet.
        if (agregadas) QCOMPARE(segundo.despues.at(0).clientRequestId(), c.clientRequestId());

        // Pressed once more as it is: the same request as the second.
        const PedidoPorCrear::Envio tercero = pedido.preparar(carrito);
        QCOMPARE(tercero.clientRequestId, segundo.clientRequestId);
        QCOMPARE(tercero.alCrear.at(0).clientRequestId(), segundo.alCrear.at(0).clientRequestId());
    }
};

FOG_QTEST_GUILESS_MAIN(TestOrderModel)
#include "tst_order_model.moc"
