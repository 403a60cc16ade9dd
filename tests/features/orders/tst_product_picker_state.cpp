// The product picker's state over real promotions and a fixed clock: the quantity it opens at, the
// summary of an offer, the total and saving, the rules of a tap on an option, the cart line it
// returns, and prices that follow the promotions while the offer stays as it opened.
#include "core/money.h"
#include "core/net/api_client.h"
#include "features/auth/auth_provider.h"
#include "features/orders/product_picker_state.h"
#include "features/promotions/promotions_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <memory>

namespace {

// One option as the menu JSON carries it. The surcharge is sent as a decimal string, so 3000 goes
// in as "3000.00" and parsing is exercised along with the state.
QJsonObject opcion(const QString &id, const QString &nombre, int delta) {
    return {{"id", id}, {"name", nombre}, {"priceDelta", QString::number(delta) + ".00"}};
}

// Sopa (9.000 in "cat-sopas") with "Tamaño" (min 1, max 1), "Adiciones" (min 0, max 2) and
// "Cortesía" (max 0); `precio` overrides the price.
Product sopa(int precio = 9000, const QString &id = QStringLiteral("p-sopa")) {
    // Positions here are the addresses the tests use: groups 0 to 2 in this order and options from
    // 0 within each, so "1.1" is Aguacate at 2.500. Reordering or inserting an entry changes the
    // meaning of the taps and of the expected ticks.
    const QJsonArray grupos{
        QJsonObject{{"modifierGroup",
                     QJsonObject{{"id", "g-tamano"},
                                 {"name", "Tamaño"},
                                 {"minSelect", 1},
                                 {"maxSelect", 1},
                                 {"modifiers",
                                  QJsonArray{opcion("m-taza", "Taza", 0), opcion("m-plato", "Plato", 3000),
                                             opcion("m-olla", "Olla", 6000)}}}}},
        QJsonObject{
            {"modifierGroup", QJsonObject{{"id", "g-adiciones"},
                                          {"name", "Adiciones"},
                                          {"minSelect", 0},
                                          {"maxSelect", 2},
                                          {"modifiers", QJsonArray{opcion("m-arroz", "Arroz", 1500),
                                                                   opcion("m-aguacate", "Aguacate", 2500),
                                                                   opcion("m-arepa", "Arepa", 1000)}}}}},
        QJsonObject{{"modifierGroup", QJsonObject{{"id", "g-cortesia"},
                                                  {"name", "Cortesía"},
                                                  {"minSelect", 0},
                                                  {"maxSelect", 0},
                                                  {"modifiers", QJsonArray{opcion("m-pan", "Pan", 0)}}}}}};
    return Product::fromJson(QJsonObject{{"id", id},
                                         {"categoryId", "cat-sopas"},
                                         {"name", "Sopa del día"},
                                         {"price", QString::number(precio) + ".00"},
                                         {"station", "KITCHEN"},
                                         {"modifierGroups", grupos}});
}

// A buy-X-pay-Y promotion tied to the product "p-sopa". The id also goes into the name, which is
// why a sheet opened under "2x1" is expected to read "Sopa 2x1".
QJsonObject oferta(const QString &id, const QJsonValue &lleva, const QJsonValue &paga) {
    QJsonObject o{{"id", id},
                  {"name", "Sopa " + id},
                  {"discountType", "BUY_X_PAY_Y"},
                  {"products", QJsonArray{QJsonObject{{"productId", "p-sopa"}}}}};
    // Only an Undefined value leaves the key out. A default-constructed QJsonValue is Null, so the
    // row that passes one sends "buyQuantity": null rather than no key at all.
    if (!lleva.isUndefined()) o.insert("buyQuantity", lleva);
    if (!paga.isUndefined()) o.insert("payQuantity", paga);
    return o;
}

QJsonObject porcentaje(int valor) {
    return {{"id", "promo-pct"},
            {"name", "Sopas al " + QString::number(valor) + " %"},
            {"discountType", "PERCENTAGE"},
            {"discountValue", valor},
            {"categoryId", "cat-sopas"}};
}

// The ticks of every option, group by group: "x.." is the first of three chosen.
QStringList ticks(const ProductPickerState &e) {
    // The state exposes one flat list in which a group row precedes its options. Each group row
    // starts a new string and the options after it append to that string, so the list must begin
    // with a group row or `last()` would have nothing to append to. An untouched soup gives "...",
    // "...", ".".
    QStringList out;
    for (const FilaDeOpcion &f : e.opciones().valores()) {
        if (f.esGrupo())
            out << QString();
        else
            out.last() += f.elegida() ? 'x' : '.';
    }
    return out;
}

// Runs the actions: "+" and "-" the quantity buttons, "g.o" a tap on option o of group g, "n=..."
// the note.
void hacer(ProductPickerState &e, const QStringList &acciones) {
    // The quantity buttons match the whole string, so "-1.0" is not a minus but a tap on group -1.
    // Whatever matches no earlier case becomes a tap, and `toInt` yields 0 for text that is no
    // number: a mistyped action would silently tap option 0 of group 0.
    for (const QString &a : acciones) {
        if (a == "+")
            e.sumar();
        else if (a == "-")
            e.restar();
        else if (a.startsWith("n="))
            e.setNotas(a.mid(2));
        else
            e.tocar(a.section('.', 0, 0).toInt(), a.section('.', 1, 1).toInt());
    }
}

} // namespace

// Each test builds its own ProductPickerState over the shared `promos`, drives it with `hacer` or
// direct calls, and reads back texts, ticks or the cart line. The members are declared in
// dependency order: `auth` is built from the three before it, and `promos` from `api` and `auth`.
class TestProductPickerState : public QObject {
    Q_OBJECT
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<PromotionsProvider> promos;
    // The time `promos` sees. A test moves it by assigning to it; that alone emits no signal.
    QDateTime reloj;

private slots:
    // Qt Test runs this before every test function and every data row, so no promotion or clock
    // change carries over. `toques` relies on that: it applies no promotions and gets a provider
    // without them.
    void init() {
        Money::restablecer();
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        reloj = QDateTime(QDate(2024, 3, 13), QTime(12, 0));
        // The lambda captures `this` and reads `reloj` on each call, so a later assignment to the
        // member is seen by the provider already built.
        promos = std::make_unique<PromotionsProvider>(api, *auth, [this] { return reloj; });
    }
    void cleanup() {
        // `promos` was built over `*auth`, so it goes first. Without this step the next `init`
        // would replace `auth` while the old `promos` still existed.
        promos.reset();
        auth.reset();
    }

    // The actions start from the quantity the sheet opens at, not from 1: a 3x2 opens at 3, so
    // four "+" give 7. The expected texts are compared whole, including the leading spaces of the
    // saving.
    void resumen_data() {
        QTest::addColumn<QJsonArray>("promociones");
        QTest::addColumn<QStringList>("acciones");
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<QString>("llevanYPagan");
        QTest::addColumn<QString>("faltan");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("ahorro");

        const QJsonArray dosPorUno{oferta("2x1", 2, 1)};
        const QJsonArray tresPorDos{oferta("3x2", 3, 2)};
        // One of the two units is free: 1 x 9.000 is paid and 9.000 saved.
        QTest::newRow("a 2x1 opens at 2: 2 taken, 1 paid")
            << dosPorUno << QStringList{} << 2 << "Se llevan 2 y se pagan 1"
            << ""
            << "Total: $9.000"
            << "   ahorra $9.000";
        QTest::newRow("a 2x1 at 1: one more gets it") << dosPorUno << QStringList{"-"} << 1 << ""
                                                      << "Con una más se lleva el 2x1"
                                                      << "Total: $9.000"
                                                      << "";
        QTest::newRow("a 2x1 at 3: one of three free")
            << dosPorUno << QStringList{"+"} << 3 << "Se llevan 3 y se pagan 2"
            << ""
            << "Total: $18.000"
            << "   ahorra $9.000";
        // Only complete sets of three earn a free unit: 7 holds two sets, so 2 are free and 5 x
        // 9.000 = 45.000 is paid.
        QTest::newRow("a 3x2 at 7 pays 5")
            << tresPorDos << QStringList{"+", "+", "+", "+"} << 7 << "Se llevan 7 y se pagan 5"
            << ""
            << "Total: $45.000"
            << "   ahorra $18.000";
        // From 3 down to 1. Two missing units use the figure in the hint, while a single one is
        // worded "una".
        QTest::newRow("a 3x2 at 1: two more get it") << tresPorDos << QStringList{"-", "-"} << 1 << ""
                                                     << "Con 2 más se lleva el 3x2"
                                                     << "Total: $9.000"
                                                     << "";
        QTest::newRow("the minus stops at 1") << dosPorUno << QStringList{"-", "-", "-"} << 1 << ""
                                              << "Con una más se lleva el 2x1"
                                              << "Total: $9.000"
                                              << "";
        // A buy quantity of 0 must neither become the opening quantity nor produce a summary or a
        // hint.
        QTest::newRow("an offer of buy quantity 0 opens at 1, never at 0")
            << QJsonArray{oferta("0x0", 0, 0)} << QStringList{} << 1 << ""
            << ""
            << "Total: $9.000"
            << "";
        QTest::newRow("an offer without a buy quantity opens at 1")
            << QJsonArray{oferta("sin", QJsonValue(), 1)} << QStringList{} << 1 << ""
            << ""
            << "Total: $9.000"
            << "";
        QTest::newRow("no promotion: 1, the plain total") << QJsonArray{} << QStringList{"+"} << 2 << ""
                                                          << ""
                                                          << "Total: $18.000"
                                                          << "";
        // Each unit costs 9.000 less 10 %, 8.100, plus 2.500 for the Aguacate at full price:
        // 10.600 x 2 = 21.200. The saving is 900 x 2.
        QTest::newRow("a percentage with a priced option: the option counts in the total, not in the saving")
            << QJsonArray{porcentaje(10)} << QStringList{"+", "1.1"} << 2 << ""
            << ""
            << "Total: $21.200"
            << "   ahorra $1.800";
        // Two of the three soups are paid, 18.000, but Plato (3.000) and Arepa (1.000) are charged
        // on all three, 12.000 more. The free unit saves only its list price, 9.000.
        QTest::newRow("a 2x1 with options: the options are paid on every unit")
            << dosPorUno << QStringList{"+", "0.1", "1.2"} << 3 << "Se llevan 3 y se pagan 2"
            << ""
            << "Total: $30.000"
            << "   ahorra $9.000";
    }
    void resumen() {
        QFETCH(QJsonArray, promociones);
        QFETCH(QStringList, acciones);
        // The promotions must be in place before the state is built, because the offer and the
        // opening quantity are settled at that moment.
        promos->aplicar(promociones);
        ProductPickerState e(*promos, sopa());
        hacer(e, acciones);
        QTEST(e.cantidad(), "cantidad");
        QCOMPARE(e.puedeRestar(), e.cantidad() > 1);
        QTEST(e.textoLlevanYPagan(), "llevanYPagan");
        QTEST(e.textoFaltan(), "faltan");
        QTEST(e.textoTotal(), "total");
        QTEST(e.textoAhorro(), "ahorro");
    }

    void textos() {
        // Both promotions reach the soup, and which one sets the price depends on the quantity. At
        // 2 the free unit is worth 9.000 against 1.800 from the percentage; at 1 the 2x1 gives
        // nothing, so 10 % off applies and the unit price drops to 8.100.
        promos->aplicar(QJsonArray{oferta("2x1", 2, 1), porcentaje(10)});
        ProductPickerState e(*promos, sopa());
        QCOMPARE(e.titulo(), QStringLiteral("Sopa del día"));
        QCOMPARE(e.etiquetaDeOferta(), QStringLiteral("2x1"));
        QCOMPARE(e.textoDeOferta(), QStringLiteral("  ·  Sopa 2x1"));
        // At 2 the free unit beats 10 % off each: the unit price stays the list price.
        QVERIFY(!e.conPrecioRebajado());
        QCOMPARE(e.textoPrecio(), QStringLiteral("$9.000"));
        e.restar();
        QVERIFY(e.conPrecioRebajado());
        QCOMPARE(e.textoPrecioDeLista(), QStringLiteral("$9.000"));
        QCOMPARE(e.textoPrecio(), QStringLiteral("$8.100"));
        // Group rows and options come in one sequence, in catalogue order. A group row states its
        // limits, and an option shows its surcharge only when it has one: Taza and Pan, at 0,
        // carry no suffix.
        QStringList filas;
        for (const FilaDeOpcion &f : e.opciones().valores())
            filas << f.texto();
        QCOMPARE(filas, (QStringList{"Tamaño (min 1, max 1)", "Taza", "Plato (+$3.000)", "Olla (+$6.000)",
                                     "Adiciones (min 0, max 2)", "Arroz (+$1.500)", "Aguacate (+$2.500)",
                                     "Arepa (+$1.000)", "Cortesía (min 0, max 0)", "Pan"}));
    }

    // Expected values hold one string per group, in the order Tamaño, Adiciones, Cortesía.
    void toques_data() {
        QTest::addColumn<QStringList>("acciones");
        QTest::addColumn<QStringList>("esperado");

        QTest::newRow("maximum 1 replaces") << QStringList{"0.0", "0.2"} << QStringList{"..x", "...", "."};
        QTest::newRow("maximum 1: a second tap on the chosen one clears it")
            << QStringList{"0.1", "0.1"} << QStringList{"...", "...", "."};
        // Arroz and Arepa fill the group, so the tap on Aguacate is dropped. Unlike a maximum of
        // 1, a larger maximum never pushes out an earlier choice.
        QTest::newRow("maximum 2 ignores a third tap")
            << QStringList{"1.0", "1.2", "1.1"} << QStringList{"...", "x.x", "."};
        QTest::newRow("maximum 2: one off makes room again")
            << QStringList{"1.0", "1.2", "1.0", "1.1"} << QStringList{"...", ".xx", "."};
        QTest::newRow("maximum 0 takes none") << QStringList{"2.0", "2.0"} << QStringList{"...", "...", "."};
        // One group past the last, one option past the end of its group, and a negative group:
        // each must be ignored without an out-of-range access.
        QTest::newRow("taps outside the groups change nothing")
            << QStringList{"3.0", "0.9", "-1.0"} << QStringList{"...", "...", "."};
    }
    void toques() {
        QFETCH(QStringList, acciones);
        ProductPickerState e(*promos, sopa());
        hacer(e, acciones);
        QTEST(ticks(e), "esperado");
    }

    void linea_data() {
        QTest::addColumn<QJsonArray>("promociones");
        QTest::addColumn<QStringList>("acciones");
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<QString>("notas");
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<double>("descuento");
        QTest::addColumn<double>("unitario");

        // "Tamaño" asks for at least one choice, yet `agregar` returns a line without any: the
        // minimum is shown in the group's text but does not block adding.
        QTest::newRow("minimum 1 with nothing chosen still adds")
            << QJsonArray{} << QStringList{} << 1 << "" << QStringList{} << 0.0 << 9000.0;
        QTest::newRow("a note of blanks is no note")
            << QJsonArray{} << QStringList{"n=   "} << 1 << "" << QStringList{} << 0.0 << 9000.0;
        QTest::newRow("a note is trimmed") << QJsonArray{} << QStringList{"n=  sin cebolla \n"} << 1
                                           << "sin cebolla" << QStringList{} << 0.0 << 9000.0;
        // The unit price stays at 9.000 although options worth 5.500 are chosen: surcharges travel
        // with the modifiers and are not part of `unitPrice`.
        QTest::newRow("options in the catalogue's order, whatever the taps' order")
            << QJsonArray{} << QStringList{"1.2", "1.0", "0.1"} << 1 << ""
            << QStringList{"m-plato", "m-arroz", "m-arepa"} << 0.0 << 9000.0;
        // Opens at 2 and rises to 4, which holds two sets: two free units make a discount of
        // 18.000, not the 9.000 that applied at opening. The free units go into `lineDiscount` and
        // leave the unit price at list.
        QTest::newRow("the discount of the last quantity")
            << QJsonArray{oferta("2x1", 2, 1)} << QStringList{"+", "+"} << 4 << "" << QStringList{} << 18000.0
            << 9000.0;
        // A percentage works the other way round: it lowers the unit price, 9.000 to 7.200, and
        // leaves `lineDiscount` at 0, so the reduction is not counted twice.
        QTest::newRow("the lowered unit price the offline line shows")
            << QJsonArray{porcentaje(20)} << QStringList{"1.1"} << 1 << "" << QStringList{"m-aguacate"} << 0.0
            << 7200.0;
    }
    void linea() {
        QFETCH(QJsonArray, promociones);
        QFETCH(QStringList, acciones);
        promos->aplicar(promociones);
        ProductPickerState e(*promos, sopa());
        hacer(e, acciones);
        const CartLineDraft l = e.agregar();
        QCOMPARE(l.productId(), QStringLiteral("p-sopa"));
        QCOMPARE(l.productName(), QStringLiteral("Sopa del día"));
        // The product inside the line keeps its list price even in the 20 % row, where `unitPrice`
        // is 7.200.
        QCOMPARE(l.product().price, 9000.0);
        QTEST(l.quantity(), "cantidad");
        QTEST(l.notes(), "notas");
        QStringList ids;
        for (const CartLineDraft::Opcion &o : l.modifiers())
            ids << o.id;
        QTEST(ids, "opciones");
        QTEST(l.lineDiscount(), "descuento");
        QTEST(l.unitPrice(), "unitario");
        // The line and the sheet agree on what it costs.
        QCOMPARE(l.total(), e.total());
        QCOMPARE(l.ahorro(), e.ahorro());
        // `fromString` returns a null UUID for malformed text, so this checks the format before
        // the next line checks that it is a random (version 4) one.
        QVERIFY(!QUuid::fromString(l.clientRequestId()).isNull());
        QCOMPARE(QUuid::fromString(l.clientRequestId()).version(), QUuid::Random);
        // Each press makes a new line.
        QVERIFY(e.agregar().clientRequestId() != l.clientRequestId());
    }

    // The offer is the one of the opening; the prices follow the promotions when they notify.
    void unaPromocionTerminaConLaHojaAbierta() {
        QJsonObject dosPorUno = oferta("2x1", 2, 1);
        // The end is an hour after the clock's noon. Both are built in local time, and the text is
        // written in UTC, so it names the same instant whatever the machine's time zone.
        dosPorUno.insert("endsAt", QDateTime(QDate(2024, 3, 13), QTime(13, 0)).toUTC().toString(Qt::ISODate));
        const QJsonArray lista{dosPorUno};
        promos->aplicar(lista);
        ProductPickerState e(*promos, sopa());
        QCOMPARE(e.cantidad(), 2);
        QCOMPARE(e.linea().lineDiscount(), 9000.0);
        QSignalSpy cambios(&e, &ProductPickerState::changed);

        reloj = QDateTime(QDate(2024, 3, 13), QTime(13, 30));
        // Applying the same list again makes the provider notify at the new time, now half an hour
        // past the end. The list is unchanged, so what differs afterwards is due to the clock
        // alone.
        promos->aplicar(lista);
        QVERIFY(cambios.count() > 0);
        QCOMPARE(e.linea().lineDiscount(), 0.0);
        // The quantity stays at 2 when the offer lapses, and both units are now paid: 2 x 9.000.
        QCOMPARE(e.textoTotal(), QStringLiteral("Total: $18.000"));
        QCOMPARE(e.textoLlevanYPagan(), QString());
        QCOMPARE(e.textoAhorro(), QString());
        // Still the sheet of a 2x1.
        QVERIFY(e.conOferta());
        QCOMPARE(e.etiquetaDeOferta(), QStringLiteral("2x1"));
        e.restar();
        // The hint is worked out from the offer kept at opening, so it still appears although that
        // promotion no longer prices anything.
        QCOMPARE(e.textoFaltan(), QStringLiteral("Con una más se lleva el 2x1"));
        QCOMPARE(e.agregar().lineDiscount(), 0.0);

        // A promotion that starts meanwhile prices the line, but is no offer of this sheet.
        promos->aplicar(QJsonArray{porcentaje(50)});
        // The new list replaces the old one and holds only the 50 % promotion, so the price halves
        // to 4.500 while the offer text still names the 2x1.
        QCOMPARE(e.textoPrecio(), QStringLiteral("$4.500"));
        QCOMPARE(e.textoDeOferta(), QStringLiteral("  ·  Sopa 2x1"));
    }

    // The sheet as QML builds it: the two required properties, in either order, then completion.
    void abreAlCompletarse() {
        promos->aplicar(QJsonArray{oferta("2x1", 2, 1)});
        ProductPickerState e;
        e.classBegin();
        e.setProduct(sopa());
        // Setting the product alone does not open the sheet: the quantity remains at its initial 1
        // until `componentComplete`, when product and promotions are both present and the 2x1 can
        // raise it to 2.
        QCOMPARE(e.cantidad(), 1);
        e.setPromociones(promos.get());
        e.componentComplete();
        QCOMPARE(e.cantidad(), 2);
        QCOMPARE(e.etiquetaDeOferta(), QStringLiteral("2x1"));
        // Another product later does not turn the sheet into another dish's.
        e.setProduct(sopa(1000, QStringLiteral("p-otra")));
        // After completion the product is fixed, so the later `setProduct` with "p-otra" is
        // ignored.
        QCOMPARE(e.product().id(), QStringLiteral("p-sopa"));
    }
};

FOG_QTEST_GUILESS_MAIN(TestProductPickerState)
#include "tst_product_picker_state.moc"
