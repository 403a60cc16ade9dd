// The promotion record and the pricing engine: reading the server's object, when a promotion is in
// force, and the four queries with their rounding, ties and take-X-pay-Y offers.
#include "core/app_exceptions.h"
#include "features/promotions/promotion.h"
#include "support/grupo_de_pruebas.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Wednesday 13 March 2024, noon, local time: the moment every table is judged at unless it says.
const QDateTime kAhora(QDate(2024, 3, 13), QTime(12, 0));
// The product the pricing tests ask about and the default target of promo(), so a promotion built
// without `extra` reaches it. A row that must miss has to replace "products" or ask for another
// product.
const QString kPlato = QStringLiteral("plato");
const QString kCategoria = QStringLiteral("cat-bebidas");

// Gives each built promotion its own id. Tests that pick between look-alikes, such as two
// percentages of 15, can then tell by id which one came back. It counts on over all the tables, so
// compare with id() and never with a literal "promo-1".
int g_numero = 0;

// A promotion on the product "plato" unless `extra` says otherwise; `extra` replaces keys.
Promotion promo(const QString &tipo, const QJsonValue &valor, const QJsonObject &extra = {}) {
    // The entries of a braced list are evaluated left to right, so the increment here comes before
    // the name below reads the counter, and both carry the same number.
    QJsonObject o{{"id", QStringLiteral("promo-%1").arg(++g_numero)},
                  {"name", QStringLiteral("Promo %1").arg(g_numero)},
                  {"discountType", tipo},
                  {"discountValue", valor},
                  {"products", QJsonArray{QJsonObject{{"productId", kPlato},
                                                      {"product", QJsonObject{{"name", "Plato"}}}}}}};
    // Inserting an existing key replaces its value. That is how an empty "products" list in
    // `extra` takes the default target away instead of adding to it.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    // Goes through the real decoder, so a helper call with an unreadable key throws while the
    // table is being built, before any row runs.
    return Promotion::fromJson(o);
}
Promotion porcentaje(double v, const QJsonObject &extra = {}) {
    return promo(QStringLiteral("PERCENTAGE"), v, extra);
}
Promotion fijo(double v, const QJsonObject &extra = {}) {
    return promo(QStringLiteral("FIXED"), v, extra);
}
// The quantities are JSON values and not integers so that a row can pass null for one of them.
// `extra` is merged after them and wins on a shared key; the discount value is null, which the
// decoder accepts for this kind.
Promotion llevaPaga(const QJsonValue &lleva, const QJsonValue &paga, QJsonObject extra = {}) {
    QJsonObject o{{"buyQuantity", lleva}, {"payQuantity", paga}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return promo(QStringLiteral("BUY_X_PAY_Y"), QJsonValue(QJsonValue::Null), o);
}
// Targets the category instead of the product.
QJsonObject deCategoria(const QString &categoria = kCategoria) {
    // The empty "products" list matters as much as the category: without it the default target
    // would stay, and the promotion would reach "plato" by its id even in the rows that ask with
    // no category.
    return QJsonObject{{"categoryId", categoria}, {"products", QJsonArray()}};
}
QJsonObject apagada() {
    return QJsonObject{{"active", false}};
}

// Text that does not parse gives an empty object rather than an error here, so a typo in a literal
// shows up later, as a missing id in fromJson.
QJsonObject objeto(const char *json) {
    return QJsonDocument::fromJson(json).object();
}

} // namespace

using Promos = QList<Promotion>;
using OptCat = std::optional<QString>;
// Data columns travel through Qt's metatypes, so the optional category has to be known there
// before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(OptCat)

class TestPromotion : public QObject {
    Q_OBJECT
private slots:
    void redondearACentavos_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("esperado");
        // 0.125 is exact in binary and so is 12.5 once scaled by 100: a true tie, which tells
        // rounding away from zero (13) from rounding to even (12).
        QTest::newRow("a half goes away from zero") << 0.125 << 0.13;
        // Scaling does not lift this one: 1.005 times 100 comes out as 100.49999999999999, which
        // rounds to 100 and gives 1.00.
        QTest::newRow("1.005 is just below the half in double precision") << 1.005 << 1.0;
        QTest::newRow("a negative half goes away from zero too") << -0.125 << -0.13;
        QTest::newRow("whole amounts stay") << 10500.0 << 10500.0;
        // The scaled value is rounded, as the server does: the doubles nearest 0.105 and 0.425 lie
        // just below the half, and still go up.
        QTest::newRow("0.105 rounds up as the server's does") << 0.105 << 0.11;
        // 1.70 * 0.25 lies a hair below 0.425, but times 100 the product is exactly 42.5 in double
        // precision, so it goes to 43. Code that looked at the unscaled digits would answer 0.42.
        QTest::newRow("a quarter of 1.70 rounds up as the server's does") << 1.70 * 0.25 << 0.43;
    }
    void redondearACentavos() {
        QFETCH(double, x);
        QFETCH(double, esperado);
        // The leading :: is needed: inside the class the bare name finds this test slot and not
        // the function under test. The same holds for the other slots named after a free function.
        QCOMPARE(::redondearACentavos(x), esperado);
    }

    // The weekday of an instant as local time reads it, for offsets on both sides of UTC and for
    // instants on both sides of 1970.
    void theLocalWeekday_data() {
        // The columns are an instant, an offset in seconds east of UTC and the weekday counted
        // from Monday 1 to Sunday 7, as QDate::dayOfWeek() counts it.
        QTest::addColumn<QDateTime>("utc");
        QTest::addColumn<int>("desfase");
        QTest::addColumn<int>("dia");
        QTest::newRow("Wednesday noon in Bogotá")
            << QDateTime(QDate(2024, 3, 13), QTime(17, 0), Qt::UTC) << -5 * 3600 << 3;
        // 04:59:59.999 less five hours is 23:59:59.999 on the 12th, the last millisecond of
        // Tuesday. One more millisecond would be Wednesday.
        QTest::newRow("still Tuesday in Bogotá at 04:59 UTC")
            << QDateTime(QDate(2024, 3, 13), QTime(4, 59, 59, 999), Qt::UTC) << -5 * 3600 << 2;
        // 10:00 plus fourteen hours is exactly 00:00 on the 14th, so this row also pins that
        // midnight belongs to the day it opens.
        QTest::newRow("already Thursday in Kiritimati")
            << QDateTime(QDate(2024, 3, 13), QTime(10, 0), Qt::UTC) << 14 * 3600 << 4;
        QTest::newRow("the first instant of 1970 was a Thursday")
            << QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC) << 0 << 4;
        // The instant is -1 ms. A division that truncates toward zero would put it in day 0 and
        // answer Thursday; the day number has to be rounded down for instants before 1970.
        QTest::newRow("a millisecond before it, Wednesday")
            << QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC) << 0 << 3;
        // A remainder of a negative day count can itself be negative; this row checks that the
        // result still lands on 7 for Sunday, and not on 0 or below.
        QTest::newRow("a Sunday long before")
            << QDateTime(QDate(1900, 7, 1), QTime(12, 0), Qt::UTC) << 0 << 7;
    }
    void theLocalWeekday() {
        QFETCH(QDateTime, utc);
        QFETCH(int, desfase);
        QFETCH(int, dia);
        const InstanteDeConsulta t = InstanteDeConsulta::local(utc.toMSecsSinceEpoch(), desfase);
        QCOMPARE(t.diaDeLaSemana, dia);
        // The offset moves only the weekday. The stored instant stays the true one, since start
        // and end dates are compared as instants.
        QCOMPARE(t.msDesdeEpoca, utc.toMSecsSinceEpoch());
        // Qt's own calendar gives a second opinion on the hand-written column, so a wrong
        // expectation in the table fails as well.
        QCOMPARE(t.diaDeLaSemana, utc.toOffsetFromUtc(desfase).date().dayOfWeek());
    }

    // The system's clock without asking the zone each time reads what the zone would say.
    void theSystemsClockReadsLocalTime() {
        // The clock cannot be fixed here, so the reading under test is bracketed between two
        // others: the three instants must come in order.
        const InstanteDeConsulta antes = InstanteDeConsulta::de(QDateTime::currentDateTime());
        const InstanteDeConsulta t = InstanteDeConsulta::ahora();
        const InstanteDeConsulta despues = InstanteDeConsulta::de(QDateTime::currentDateTime());
        QVERIFY(antes.msDesdeEpoca <= t.msDesdeEpoca && t.msDesdeEpoca <= despues.msDesdeEpoca);
        // Either neighbour's weekday is accepted because midnight may fall between the readings.
        // Asking for equality with just one of them would fail on rare nights.
        QVERIFY(t.diaDeLaSemana == antes.diaDeLaSemana || t.diaDeLaSemana == despues.diaDeLaSemana);
    }

    // Each row gives promotions, a category, a price, the expected final price and whether a
    // promotion shows. The last two are separate facts: a final price of 0 may come from a
    // promotion or from a price that was 0 already.
    void priceFor_data() {
        QTest::addColumn<Promos>("promos");
        QTest::addColumn<OptCat>("categoria");
        QTest::addColumn<double>("precio");
        QTest::addColumn<double>("final");
        QTest::addColumn<bool>("conPromo");

        const OptCat sinCategoria;
        const OptCat bebidas(kCategoria);
        // The replaced "products" leaves nothing that reaches "plato". The price then passes
        // through with its third decimal, unlike resolverLinea, which rounds it to cents in the
        // same situation.
        QTest::newRow("no promotion: the price unchanged and unrounded")
            << Promos{fijo(1000, QJsonObject{{"products", QJsonArray{QJsonObject{{"productId", "otro"}}}}})}
            << sinCategoria << 12345.678 << 12345.678 << false;
        // On 12000 the percentage is worth 1200 and the fixed amount 1500, so 10500 is left.
        // Adding them up would give 9300. The next row swaps the list, since the larger discount
        // must win wherever it stands.
        QTest::newRow("the largest unit discount wins, discounts never add")
            << Promos{porcentaje(10), fijo(1500)} << sinCategoria << 12000.0 << 10500.0 << true;
        QTest::newRow("in either order")
            << Promos{fijo(1500), porcentaje(10)} << sinCategoria << 12000.0 << 10500.0 << true;
        // The comparison is made in money and not on the bare numbers: 20 % of 12000 is 2400, more
        // than the fixed 1000, although 1000 is the larger figure.
        QTest::newRow("a percentage above a fixed amount")
            << Promos{fijo(1000), porcentaje(20)} << sinCategoria << 12000.0 << 9600.0 << true;
        // The discount is held at the price, 12000 of the 20000, so the result stops at 0 and
        // never turns negative. It still counts as having a promotion.
        QTest::newRow("a fixed amount above the price gives 0")
            << Promos{fijo(20000)} << sinCategoria << 12000.0 << 0.0 << true;
        // Both discounts come to 0 when there is nothing to take from, and a discount of 0 is not
        // reported as a promotion.
        QTest::newRow("a price of 0 has no promotion to show")
            << Promos{fijo(500), porcentaje(50)} << sinCategoria << 0.0 << 0.0 << false;
        // What such an offer gives depends on the number of units, which this query does not know.
        // It therefore leaves the unit price alone; resolverLinea is where it takes effect.
        QTest::newRow("a take-X-pay-Y offer counts 0 on the unit price")
            << Promos{llevaPaga(2, 1)} << sinCategoria << 8000.0 << 8000.0 << false;
        // Half of 0.25 leaves 0.125, which goes up to 0.13 by the rounding tested above. Only a
        // price that a promotion touched is rounded.
        QTest::newRow("the result is rounded to cents")
            << Promos{porcentaje(50)} << sinCategoria << 0.25 << 0.13 << true;
        QTest::newRow("a category promotion reaches the category's products")
            << Promos{porcentaje(25, deCategoria())} << bebidas << 8000.0 << 6000.0 << true;
        QTest::newRow("but not a product without a category")
            << Promos{porcentaje(25, deCategoria())} << sinCategoria << 8000.0 << 8000.0 << false;
        QTest::newRow("nor one of another category")
            << Promos{porcentaje(25, deCategoria(QStringLiteral("cat-postres")))} << bebidas << 8000.0
            << 8000.0 << false;
        QTest::newRow("a switched-off promotion is never in force")
            << Promos{porcentaje(50, apagada())} << sinCategoria << 8000.0 << 8000.0 << false;
        // kAhora is weekday 3, which is not in the list, so half price does not apply. The next
        // row has 3 in its list and gives 4000.
        QTest::newRow("on other weekdays only (Saturday and Sunday; today is Wednesday)")
            << Promos{porcentaje(50, QJsonObject{{"weekdays", QJsonArray{6, 7}}})} << sinCategoria << 8000.0
            << 8000.0 << false;
        QTest::newRow("on today's weekday")
            << Promos{porcentaje(50, QJsonObject{{"weekdays", QJsonArray{1, 3}}})} << sinCategoria << 8000.0
            << 4000.0 << true;
        // Without a floor at 0 the price would rise to 8500. The negative amount is ignored and no
        // promotion is reported.
        QTest::newRow("a negative discount is no discount")
            << Promos{fijo(-500)} << sinCategoria << 8000.0 << 8000.0 << false;
        // Holding the discount within a price of -100 must not produce a negative discount or a
        // final price of 0: the amount goes back as it came.
        QTest::newRow("a negative price gets no promotion")
            << Promos{fijo(500)} << sinCategoria << -100.0 << -100.0 << false;
    }
    void priceFor() {
        QFETCH(Promos, promos);
        QFETCH(OptCat, categoria);
        QFETCH(double, precio);
        QFETCH(double, final);
        QFETCH(bool, conPromo);
        const PromotionalPrice p = resolvePromotionalPrice(categoria, kPlato, promos, precio, kAhora);
        QCOMPARE(p.finalPrice(), final);
        QCOMPARE(p.originalPrice(), precio);
        QCOMPARE(p.hasPromo(), conPromo);
    }

    // A line can be cheaper in two ways, a lowered unit price or an amount off the whole line, and
    // the rows state both. Units, price and offer vary together, because which of the two wins
    // depends on the quantity.
    void lineaDe_data() {
        QTest::addColumn<Promos>("promos");
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<double>("precio");
        QTest::addColumn<double>("unitario");
        QTest::addColumn<double>("descuento");

        QTest::newRow("no promotion: the price rounded to cents")
            << Promos{} << 2 << 1234.567 << 1234.57 << 0.0;
        // 0.125 becomes 0.13 through rounding alone. The gap to the original price is no discount
        // and must not show up as one, not even a negative one.
        QTest::newRow("no promotion, a price rounding up: no line discount beside it")
            << Promos{} << 3 << 0.125 << 0.13 << 0.0;
        QTest::newRow("no promotion, 1.005") << Promos{} << 1 << 1.005 << 1.0 << 0.0;
        // Three units hold one complete pair, so one unit is free: 10000 off the line. The
        // percentage would give 1000 on each of three units, 3000. The offer wins and the unit
        // price stays whole.
        QTest::newRow("2x1 on 3 units beats a 10 % also in force")
            << Promos{porcentaje(10), llevaPaga(2, 1)} << 3 << 10000.0 << 10000.0 << 10000.0;
        // One unit completes no pair, so the same two promotions give the opposite result: the
        // unit price drops to 9000 and the line has no discount of its own.
        QTest::newRow("2x1 on 1 unit gives nothing; the percentage applies")
            << Promos{llevaPaga(2, 1), porcentaje(10)} << 1 << 10000.0 << 9000.0 << 0.0;
        // 7 / 3 is 2 complete groups in whole numbers, each with 3 - 2 = 1 unit free: 20000. The
        // seventh unit is paid in full.
        QTest::newRow("3x2 on 7 units: two complete groups")
            << Promos{llevaPaga(3, 2)} << 7 << 10000.0 << 10000.0 << 20000.0;
        // On 4 units 3x2 frees one unit (5000) and 2x1 frees two (10000). The later offer wins
        // because it is worth more here, while ofertaDe, which knows no quantity, would name the
        // first.
        QTest::newRow("the best of two offers")
            << Promos{llevaPaga(3, 2), llevaPaga(2, 1)} << 4 << 5000.0 << 5000.0 << 10000.0;
        QTest::newRow("take 2 pay 2 discounts nothing")
            << Promos{llevaPaga(2, 2)} << 6 << 10000.0 << 10000.0 << 0.0;
        // The missing quantity is read as 0. Fed straight into the formula, 2 - 0 free units in
        // each of 3 groups would give all six away, so a pay quantity of 0 has to count as no
        // discount.
        QTest::newRow("a missing pay quantity discounts nothing")
            << Promos{llevaPaga(2, QJsonValue(QJsonValue::Null))} << 6 << 10000.0 << 10000.0 << 0.0;
        // Here the free units per group would be 2 - 3 = -1, a surcharge of 30000 on six units. It
        // is held at 0.
        QTest::newRow("pay more than taken discounts nothing")
            << Promos{llevaPaga(2, 3)} << 6 << 10000.0 << 10000.0 << 0.0;
        // Both are worth 10000 on two units. The line offer must be strictly better to win, even
        // when it stands first in the list, so the result is a unit price of 5000 and no line
        // discount.
        QTest::newRow("a tie leaves the unit discount in place")
            << Promos{llevaPaga(2, 1), porcentaje(50)} << 2 << 10000.0 << 5000.0 << 0.0;
        QTest::newRow("a fixed amount above the price") << Promos{fijo(50000)} << 2 << 12000.0 << 0.0 << 0.0;
        // One free unit is worth 1.005, which rounds to 1.00. The unit price beside it stays at
        // 1.005, unrounded, because with an offer winning the line it must equal the original
        // price.
        QTest::newRow("the line discount is rounded to cents")
            << Promos{llevaPaga(2, 1)} << 2 << 1.005 << 1.005 << 1.0;
        QTest::newRow("no units: no line discount")
            << Promos{llevaPaga(2, 1)} << 0 << 10000.0 << 10000.0 << 0.0;
        // -4 / 2 would be -2 groups and a discount of -20000. A quantity below 1 counts as no
        // complete group.
        QTest::newRow("negative units: never a negative discount")
            << Promos{llevaPaga(2, 1)} << -4 << 10000.0 << 10000.0 << 0.0;
        QTest::newRow("an offer on another day is out")
            << Promos{llevaPaga(2, 1, {{"weekdays", QJsonArray{7}}})} << 4 << 10000.0 << 10000.0 << 0.0;
    }
    void lineaDe() {
        QFETCH(Promos, promos);
        QFETCH(int, cantidad);
        QFETCH(double, precio);
        QFETCH(double, unitario);
        QFETCH(double, descuento);
        const PrecioDeLinea l = resolverLinea(cantidad, std::nullopt, kPlato, promos, precio, kAhora);
        QCOMPARE(l.unitPrice(), unitario);
        // The original is kept as it was passed, so on the first row it reads 1234.567 beside a
        // unit price of 1234.57.
        QCOMPARE(l.originalUnitPrice(), precio);
        QCOMPARE(l.lineDiscount(), descuento);
        QVERIFY(l.lineDiscount() >= 0);
        // Never both a lowered unit price and a line discount.
        QVERIFY(l.lineDiscount() == 0 || l.unitPrice() == precio);
    }

    // The discount of one promotion on a whole line at 10000 a unit. It ignores dates and targets,
    // since the method receives neither an instant nor a product.
    void descuentoDeLinea_data() {
        QTest::addColumn<Promotion>("promocion");
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<double>("esperado");
        QTest::newRow("3x2 on 7") << llevaPaga(3, 2) << 7 << 20000.0;
        // The buy quantity divides the units, so a 0 has to be turned away before the division.
        QTest::newRow("buy below 1") << llevaPaga(0, 1) << 7 << 0.0;
        QTest::newRow("percentage on every unit") << porcentaje(10) << 3 << 3000.0;
        // The fixed amount is held within the price of each unit before it is multiplied: 10000
        // twice and not 15000 twice.
        QTest::newRow("fixed held within the price") << fijo(15000) << 2 << 20000.0;
        QTest::newRow("negative units") << porcentaje(10) << -2 << 0.0;
    }
    void descuentoDeLinea() {
        QFETCH(Promotion, promocion);
        QFETCH(int, cantidad);
        QFETCH(double, esperado);
        QCOMPARE(promocion.descuentoDeLinea(cantidad, 10000), esperado);
    }

    void ofertaDe() {
        const Promotion dosPorDos = llevaPaga(2, 2);
        const Promotion sinPaga = llevaPaga(2, QJsonValue(QJsonValue::Null));
        // The first offer in force, whatever its quantities; other kinds are not offers.
        std::optional<Promotion> o = ::ofertaDe(
            std::nullopt, kPlato, {porcentaje(30), llevaPaga(2, 1, apagada()), dosPorDos, sinPaga}, kAhora);
        QVERIFY(o);
        // The list has three near misses around the expected answer: a percentage, which is
        // another kind, a 2x1 that is switched off, and a later offer. 2x2 is returned although it
        // frees nothing.
        QCOMPARE(o->id(), dosPorDos.id());
        QCOMPARE(o->etiquetaDeOferta(), QStringLiteral("2x2"));
        // The label prints the quantities as stored, so a null pay quantity shows as 0.
        QCOMPARE(sinPaga.etiquetaDeOferta(), QStringLiteral("2x0"));
        QCOMPARE(llevaPaga(3, 2).etiquetaDeOferta(), QStringLiteral("3x2"));
        QVERIFY(!::ofertaDe(std::nullopt, kPlato, {porcentaje(30), fijo(100)}, kAhora));
        QVERIFY(!::ofertaDe(std::nullopt, QStringLiteral("otro"), {dosPorDos}, kAhora));
        // A category's offer reaches its products.
        QVERIFY(
            ::ofertaDe(OptCat(kCategoria), QStringLiteral("otro"), {llevaPaga(2, 1, deCategoria())}, kAhora));
    }

    // This query gets no price, so it cannot weigh discounts in money. The rows fix what it does
    // instead: the highest bare discount value above 0 wins, the earlier one on a tie, and an
    // offer is taken only when no discount scores.
    void promocionVigenteDe_data() {
        QTest::addColumn<Promos>("promos");
        QTest::addColumn<int>("elegida"); // position in promos, -1 for none
        // The fixed amount comes first and is in force, but 0 is not above 0, so it cannot shut
        // out the offer behind it.
        QTest::newRow("a fixed amount of 0 scores nothing: the offer stands")
            << Promos{fijo(0), llevaPaga(2, 1)} << 1;
        QTest::newRow("of two equal percentages, the earlier one")
            << Promos{porcentaje(15), porcentaje(15)} << 0;
        // 1500 is larger than 20, whatever the price. On a product of 12000 the percentage would
        // save 2400, more than the fixed amount, so this answer can differ from what priceFor
        // applies.
        QTest::newRow("bare numbers: 1 500 off beats 20 %") << Promos{porcentaje(20), fijo(1500)} << 1;
        QTest::newRow("a discount beats an earlier offer") << Promos{llevaPaga(2, 1), porcentaje(5)} << 1;
        QTest::newRow("the first of two offers") << Promos{llevaPaga(3, 2), llevaPaga(2, 1)} << 0;
        QTest::newRow("a discountless offer still counts") << Promos{llevaPaga(2, 2)} << 0;
        QTest::newRow("a fixed amount of 0 alone") << Promos{fijo(0)} << -1;
        QTest::newRow("nothing in force") << Promos{porcentaje(15, apagada())} << -1;
        QTest::newRow("nothing at all") << Promos{} << -1;
    }
    void promocionVigenteDe() {
        QFETCH(Promos, promos);
        QFETCH(int, elegida);
        const std::optional<Promotion> p = ::promocionVigenteDe(std::nullopt, kPlato, promos, kAhora);
        if (elegida < 0) {
            // The id goes into the message only if there is a promotion, since an empty optional
            // must not be dereferenced.
            QVERIFY2(!p, p ? qPrintable(p->id()) : "");
        } else {
            QVERIFY(p);
            QCOMPARE(p->id(), promos.at(elegida).id());
        }
    }

    void vigenteEn_data() {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QDateTime>("instante");
        QTest::addColumn<bool>("vigente");
        // Neither text names a zone, so both are read as local time, like the QDateTime values in
        // the rows. The table therefore gives the same answers in any time zone.
        const QJsonObject marzo{{"startsAt", "2024-03-01T00:00:00"}, {"endsAt", "2024-03-31T23:59:59"}};
        // Both ends belong to the promotion: the instant equal to "startsAt" and the one equal to
        // "endsAt" are in force, and the rows between and after step just outside them.
        QTest::newRow("at the first instant") << marzo << QDateTime(QDate(2024, 3, 1), QTime(0, 0)) << true;
        QTest::newRow("a millisecond before")
            << marzo << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)) << false;
        QTest::newRow("at the last instant")
            << marzo << QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)) << true;
        QTest::newRow("one second after the end")
            << marzo << QDateTime(QDate(2024, 4, 1), QTime(0, 0)) << false;
        // The 11th is a Monday inside March, so the dates agree and the weekdays do not. All
        // conditions must hold at once.
        QTest::newRow("a weekend promotion on a Monday within its dates")
            << QJsonObject{{"startsAt", "2024-03-01T00:00:00"},
                           {"endsAt", "2024-03-31T23:59:59"},
                           {"weekdays", QJsonArray{6, 7}}}
            << QDateTime(QDate(2024, 3, 11), QTime(12, 0)) << false;
        QTest::newRow("the same on its Sunday") << QJsonObject{{"weekdays", QJsonArray{6, 7}}}
                                                << QDateTime(QDate(2024, 3, 17), QTime(23, 0)) << true;
        // A list with no usable day is not the same as an empty or absent one. The absent list
        // allows all days, as the default promotions here show, while {0, 8} matches none.
        QTest::newRow("only days outside 1..7: never")
            << QJsonObject{{"weekdays", QJsonArray{0, 8}}} << QDateTime(QDate(2024, 3, 17), QTime(23, 0))
            << false;
        // 3.9 becomes 3, and the 13th is a Wednesday. Rounding would make it 4 and the row would
        // fail.
        QTest::newRow("weekdays truncated to integers") << QJsonObject{{"weekdays", QJsonArray{3.9}}}
                                                        << QDateTime(QDate(2024, 3, 13), QTime(8, 0)) << true;
        // "pronto" is not a date and does not make the record unreadable: the start is simply
        // open, so even 1990 counts, while the end still binds.
        QTest::newRow("an unreadable start is no bound")
            << QJsonObject{{"startsAt", "pronto"}, {"endsAt", "2024-03-31T23:59:59"}}
            << QDateTime(QDate(1990, 1, 1), QTime(0, 0)) << true;
        QTest::newRow("switched off, within its dates") << QJsonObject{{"active", false}} << kAhora << false;
        QTest::newRow("an instant with an offset is compared as an instant")
            << QJsonObject{{"endsAt", "2024-03-13T12:00:00Z"}}
            << QDateTime::fromString(QStringLiteral("2024-03-13T12:00:00Z"), Qt::ISODate).toLocalTime()
            << true;
        // The milliseconds need ISODateWithMs to be sure of being read. The instant stays in UTC
        // here while the bound is held in local time, and the comparison still has to work.
        QTest::newRow("and a millisecond past it")
            << QJsonObject{{"endsAt", "2024-03-13T12:00:00Z"}}
            << QDateTime::fromString(QStringLiteral("2024-03-13T12:00:00.001Z"), Qt::ISODateWithMs) << false;
    }
    void vigenteEn() {
        QFETCH(QJsonObject, extra);
        QFETCH(QDateTime, instante);
        QFETCH(bool, vigente);
        const Promotion p = porcentaje(10, extra);
        QCOMPARE(p.vigenteEn(instante), vigente);
        // The engine judges at the same instant the same way.
        QCOMPARE(resolvePromotionalPrice(std::nullopt, kPlato, {p}, 1000, instante).hasPromo(), vigente);
    }

    void datesAreReadAsLocalDateTimes() {
        const Promotion p =
            porcentaje(10, {{"startsAt", "2024-03-01T05:00:00.000Z"}, {"endsAt", "2024-03-31T23:59:59"}});
        QVERIFY(p.startsAt());
        // The text carries a Z, yet the value is kept in local time. The next line checks that the
        // conversion changed only the clock face: it is still 05:00 UTC.
        QCOMPARE(p.startsAt()->timeSpec(), Qt::LocalTime);
        QCOMPARE(p.startsAt()->toUTC(), QDateTime(QDate(2024, 3, 1), QTime(5, 0), Qt::UTC));
        QCOMPARE(*p.endsAt(), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)));
        // A number where a date text belongs reads as no date, as null does, and does not throw.
        // That is more lenient than the weekdays or the quantities, where a wrong type fails.
        QVERIFY(!porcentaje(10, {{"startsAt", 20240301}}).startsAt());
        QVERIFY(!porcentaje(10, {{"endsAt", QJsonValue(QJsonValue::Null)}}).endsAt());
    }

    void fromJsonFailures_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("leible");
        // The value is a decimal text, "1500.00", and reads like a number. The missing products,
        // category, dates and weekdays are all optional.
        const char *ok = R"({"id":"p","name":"P","discountType":"FIXED","discountValue":"1500.00"})";
        QTest::newRow("the least a promotion needs") << ok << true;
        QTest::newRow("id missing") << R"({"name":"P","discountType":"FIXED","discountValue":1})" << false;
        QTest::newRow("name as number")
            << R"({"id":"p","name":3,"discountType":"FIXED","discountValue":1})" << false;
        QTest::newRow("kind missing") << R"({"id":"p","name":"P","discountValue":1})" << false;
        QTest::newRow("value missing on a percentage")
            << R"({"id":"p","name":"P","discountType":"PERCENTAGE"})" << false;
        QTest::newRow("value not a number")
            << R"({"id":"p","name":"P","discountType":"FIXED","discountValue":"mil"})" << false;
        // For this kind the quantities carry the offer, so a null or absent value is accepted. One
        // that is present but unreadable still fails, as a row below shows.
        QTest::newRow("2x1 with a null value reads")
            << R"({"id":"p","name":"P","discountType":"BUY_X_PAY_Y","discountValue":null,"buyQuantity":2,"payQuantity":1})"
            << true;
        QTest::newRow("2x1 without a value reads")
            << R"({"id":"p","name":"P","discountType":"BUY_X_PAY_Y","buyQuantity":2,"payQuantity":1})"
            << true;
        QTest::newRow("2x1 with an unreadable value")
            << R"({"id":"p","name":"P","discountType":"BUY_X_PAY_Y","discountValue":"x","buyQuantity":2,"payQuantity":1})"
            << false;
        // Quantities must be whole numbers: 2.5 is refused and not cut to 2, although weekdays are
        // truncated.
        QTest::newRow("fractional buy quantity")
            << R"({"id":"p","name":"P","discountType":"BUY_X_PAY_Y","buyQuantity":2.5,"payQuantity":1})"
            << false;
        // Text is accepted for the discount value only. A quantity of "1" is an error.
        QTest::newRow("pay quantity as text")
            << R"({"id":"p","name":"P","discountType":"BUY_X_PAY_Y","buyQuantity":2,"payQuantity":"1"})"
            << false;
        QTest::newRow("products not a list")
            << R"({"id":"p","name":"P","discountType":"FIXED","discountValue":1,"products":{}})" << false;
        QTest::newRow("a product that is not an object")
            << R"({"id":"p","name":"P","discountType":"FIXED","discountValue":1,"products":["x"]})" << false;
        QTest::newRow("weekdays not a list")
            << R"({"id":"p","name":"P","discountType":"FIXED","discountValue":1,"weekdays":"1,2"})" << false;
        QTest::newRow("a weekday as text")
            << R"({"id":"p","name":"P","discountType":"FIXED","discountValue":1,"weekdays":["1"]})" << false;
        QTest::newRow("active as text")
            << R"({"id":"p","name":"P","discountType":"FIXED","discountValue":1,"active":"no"})" << false;
        QTest::newRow("an unknown kind reads, priced like a fixed amount")
            << R"({"id":"p","name":"P","discountType":"REGALO","discountValue":1})" << true;
    }
    void fromJsonFailures() {
        QFETCH(QString, json);
        QFETCH(bool, leible);
        // A malformed row would give an empty object, which throws for its missing id. A new
        // failing row must therefore be valid JSON with just one thing wrong, or it proves nothing
        // about that thing.
        const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
        if (leible)
            (void)Promotion::fromJson(o);
        else
            QVERIFY_THROWS_EXCEPTION(DecodingException, (void)Promotion::fromJson(o));
    }

    void theRecordAsRead() {
        const Promotion p = Promotion::fromJson(objeto(R"({"id":"promo-1","name":"Gaseosa 2x1",
            "discountType":"BUY_X_PAY_Y","discountValue":null,"buyQuantity":2,"payQuantity":1,
            "products":[{"productId":"prod-gaseosa","product":{"name":"Gaseosa"}},{"productId":17}],
            "categoryId":null,"weekdays":[5,6],"startsAt":null,"active":true,"extra":"ignored"})"));
        // The second product has a numeric id and no "product" object. The number becomes the text
        // "17", so ids can be compared as strings throughout.
        QCOMPARE(p.productIds(), (QStringList{"prod-gaseosa", "17"}));
        QCOMPARE(p.weekdays(), (QList<int>{5, 6}));
        QVERIFY(!p.categoryId());
        QCOMPARE(p.discountValue(), 0.0);
        QVERIFY(!p.isPercentage());
        QVERIFY(porcentaje(5).isPercentage());
        QVERIFY(
            Promotion::fromJson(objeto(R"({"id":"p","name":"P","discountType":"FIXED","discountValue":1})"))
                .active());
        // Ids are compared exactly, upper and lower case included, as the next two checks show.
        const Promotion unUnico =
            fijo(1, QJsonObject{{"products", QJsonArray{QJsonObject{{"productId", "x"}}}}});
        QVERIFY(unUnico.aplicaA(std::nullopt, QStringLiteral("x")));
        QVERIFY(!unUnico.aplicaA(std::nullopt, QStringLiteral("X")));
    }

    void targetLabel_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("esperado");
        // Fills a minimal promotion with the given product list. The text passes through
        // QLatin1String, so names outside Latin-1 would not survive it.
        const auto productos = [](const char *lista) {
            return QStringLiteral(
                       R"({"id":"p","name":"P","discountType":"FIXED","discountValue":1,"products":%1})")
                .arg(QLatin1String(lista));
        };
        // Up to three names are written out and the rest counted: 5 - 3 gives "2 más". With
        // exactly three names the count disappears.
        QTest::newRow("five names") << productos(R"([{"product":{"name":"A"}},{"product":{"name":"B"}},
            {"product":{"name":"C"}},{"product":{"name":"D"}},{"product":{"name":"E"}}])")
                                    << "A, B, C y 2 más";
        QTest::newRow("four names") << productos(R"([{"product":{"name":"A"}},{"product":{"name":"B"}},
            {"product":{"name":"C"}},{"product":{"name":"D"}}])")
                                    << "A, B, C y 1 más";
        QTest::newRow("three names") << productos(R"([{"product":{"name":"A"}},{"product":{"name":"B"}},
            {"product":{"name":"C"}}])")
                                     << "A, B, C";
        QTest::newRow("one name") << productos(R"([{"product":{"name":"Gaseosa"}}])") << "Gaseosa";
        // Dropping comes before counting. Five entries with one usable name give just "B", with no
        // "y 2 más" for the empty ones.
        QTest::newRow("names missing, null or empty are dropped")
            << productos(
                   R"([{"productId":"x"},{"product":null},{"product":{"name":null}},{"product":{"name":""}},
                {"product":{"name":"B"}}])")
            << "B";
        QTest::newRow("no products") << productos("[]") << "";
        QTest::newRow("the category's name, even with products listed")
            << R"({"id":"p","name":"P","discountType":"FIXED","discountValue":1,"category":{"name":"Postres"},
                "products":[{"product":{"name":"A"}}]})"
            << "Postres";
        QTest::newRow("a category without a name falls back to the products")
            << R"({"id":"p","name":"P","discountType":"FIXED","discountValue":1,"category":{"name":null},
                "products":[{"product":{"name":"A"}}]})"
            << "A";
    }
    void targetLabel() {
        QFETCH(QString, json);
        QFETCH(QString, esperado);
        QCOMPARE(Promotion::fromJson(QJsonDocument::fromJson(json.toUtf8()).object()).nombreDelObjetivo(),
                 esperado);
    }

    void nombreDeDias_data() {
        QTest::addColumn<QList<int>>("dias");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("none") << QList<int>{} << "todos los días";
        QTest::newRow("sorted") << QList<int>{3, 1} << "lunes y miércoles";
        QTest::newRow("three") << QList<int>{1, 3, 5} << "lunes, miércoles y viernes";
        QTest::newRow("one") << QList<int>{7} << "domingo";
        // Days outside 1..7 are removed first, and what is left, an empty list, is worded like no
        // list at all.
        QTest::newRow("only outside 1..7") << QList<int>{8} << "todos los días";
        QTest::newRow("outside ones dropped") << QList<int>{0, 6, 9} << "sábado";
        // The days are sorted and filtered but not made unique, so a repeated day is named twice
        // and joined with "y".
        QTest::newRow("repeats named again") << QList<int>{2, 2} << "martes y martes";
        QTest::newRow("all seven") << QList<int>{7, 6, 5, 4, 3, 2, 1}
                                   << "lunes, martes, miércoles, jueves, viernes, sábado y domingo";
    }
    void nombreDeDias() {
        QFETCH(QList<int>, dias);
        QFETCH(QString, esperado);
        QCOMPARE(::nombreDeDias(dias), esperado);
    }

    // The table of line prices the fake back end prices orders by as well: the till shows what the
    // bill will ask for.
    void theSharedTableOfLinePrices_data() {
        QTest::addColumn<QJsonObject>("caso");
        // The path comes from a macro the build has to define, so the test reads the file wherever
        // it is started from.
        QFile archivo(QStringLiteral(FOGONARO_PRECIOS_DE_PROMOCIONES));
        QVERIFY2(archivo.open(QIODevice::ReadOnly), qPrintable(archivo.fileName()));
        const QJsonArray casos = QJsonDocument::fromJson(archivo.readAll()).object().value("casos").toArray();
        // A file that does not parse, or whose "casos" key is gone, gives an empty array. The
        // minimum turns that into a failure here instead of a table that checks little.
        QVERIFY(casos.size() >= 10);
        for (const QJsonValue &c : casos)
            QTest::newRow(qPrintable(c["nombre"].toString())) << c.toObject();
    }
    void theSharedTableOfLinePrices() {
        QFETCH(QJsonObject, caso);
        QList<Promotion> promos;
        for (const QJsonValue &p : caso["promociones"].toArray())
            promos << Promotion::fromJson(p.toObject());
        const QJsonObject producto = caso["producto"].toObject();
        const QJsonValue categoria = producto["categoryId"];
        const QDateTime instante = QDateTime::fromString(caso["instante"].toString(), Qt::ISODate);
        // An unreadable instant would be an invalid QDateTime and leave the dates without meaning,
        // so the case stops before pricing.
        QVERIFY(instante.isValid());
        // Null and absent categories both fail isString() and become an empty optional. An empty
        // string would stay a category of its own.
        const PrecioDeLinea l =
            resolverLinea(caso["cantidad"].toInt(),
                          categoria.isString() ? std::optional(categoria.toString()) : std::nullopt,
                          producto["id"].toString(), promos, producto["price"].toDouble(), instante);
        const QJsonObject esperado = caso["esperado"].toObject();
        QCOMPARE(l.unitPrice(), esperado["unitPrice"].toDouble());
        QCOMPARE(l.originalUnitPrice(), esperado["originalUnitPrice"].toDouble());
        QCOMPARE(l.lineDiscount(), esperado["lineDiscount"].toDouble());
    }
};

FOG_QTEST_GUILESS_MAIN(TestPromotion)
#include "tst_promotion.moc"
