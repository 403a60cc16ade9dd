// The grouped catalogue: which section each product lands in, the built-in "Promociones" and
// "Sin categoría", a category of the user's own named promociones, and leaving out empty sections.
#include "core/net/api_client.h"
#include "features/auth/auth_provider.h"
#include "features/menu/grupo_de_la_carta.h"
#include "features/promotions/promotions_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <memory>

namespace {

// The product goes through Product::fromJson, so the object must carry the keys that reading
// requires: id, name, price and station. An empty `categoria` leaves categoryId out altogether,
// which gives a product without category. For example, producto("a1", "A") is named "A1" and
// belongs to category A.
Product producto(const QString &id, const QString &categoria) {
    QJsonObject o{{"id", id}, {"name", id.toUpper()}, {"price", 1000}, {"station", "KITCHEN"}};
    if (!categoria.isEmpty()) o.insert("categoryId", categoria);
    return Product::fromJson(o);
}

// Each section as "title[categoryId]: ids", for one readable comparison.
QStringList secciones(const QList<GrupoDeLaCarta> &grupos) {
    QStringList out;
    for (const GrupoDeLaCarta &g : grupos) {
        QStringList ids;
        for (const Product &p : g.products())
            ids << p.id();
        // A section without category prints "-" in the brackets. An empty section still ends in a
        // colon and a space, as in "Bebidas[B]: ", so the expected texts have to keep that
        // trailing space. Passing the three values to one arg() call fills them in a single pass,
        // so a "%2" inside a title would not be replaced.
        out << QStringLiteral("%1[%2]: %3")
                   .arg(g.title(), g.categoryId().value_or(QStringLiteral("-")), ids.join(' '));
    }
    return out;
}

} // namespace

// Qt Test runs all the test functions on one object of this class, so the three members handed to
// the providers last for the whole run, while the providers are built anew for each case.
class TestGrupoDeLaCarta : public QObject {
    Q_OBJECT
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;
    // Declared after `auth`, from which it is built, because members are destroyed in reverse
    // order.
    std::unique_ptr<PromotionsProvider> promos;

    // Promotions on the given products, percentage ones in force, unless `apagadas`.
    void promocionesSobre(const QStringList &productos, bool apagadas = false) {
        // Each product gets a promotion of its own, numbered promo-1, promo-2 and so on. The
        // records carry no dates or hours, so `active` is the one key that `apagadas` changes. An
        // empty list of products still reaches aplicar(), as an empty array.
        QJsonArray lista;
        int n = 0;
        for (const QString &p : productos)
            lista.append(QJsonObject{{"id", QStringLiteral("promo-%1").arg(++n)},
                                     {"name", "P"},
                                     {"discountType", "PERCENTAGE"},
                                     {"discountValue", 10},
                                     {"active", !apagadas},
                                     {"products", QJsonArray{QJsonObject{{"productId", p}}}}});
        promos->aplicar(lista);
    }

private slots:
    // Runs before each test function and before each row of a table, so the promotions applied by
    // one row cannot reach the next.
    void init() {
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        // The clock is fixed at noon on 13 March 2024, so what is in force does not depend on the
        // day the tests run.
        promos = std::make_unique<PromotionsProvider>(
            api, *auth, [] { return QDateTime(QDate(2024, 3, 13), QTime(12, 0)); });
    }
    // `promos` was built on *auth and goes first; the other order would leave it alive with `auth`
    // already destroyed.
    void cleanup() {
        promos.reset();
        auth.reset();
    }

    // Each row must stream its values in the order of these columns and with exactly their types,
    // and groups() fetches them by these names.
    void groups_data() {
        QTest::addColumn<QList<MenuCategory>>("categorias");
        QTest::addColumn<QList<Product>>("productos");
        QTest::addColumn<QStringList>("promocionados");
        QTest::addColumn<bool>("ocultarVacias");
        QTest::addColumn<QStringList>("esperado");

        const MenuCategory a(QStringLiteral("A"), QStringLiteral("Entradas"));
        const MenuCategory b(QStringLiteral("B"), QStringLiteral("Bebidas"));
        // The blanks and capitals are deliberate test data: both this name and the plain
        // "promociones" must be recognised as the promotions category, while the title is shown as
        // written.
        const MenuCategory promo(QStringLiteral("P"), QStringLiteral(" PROMOCIONES "));
        const MenuCategory promo2(QStringLiteral("P2"), QStringLiteral("promociones"));

        // Sections follow the order of the categories, and products keep the catalogue's order
        // inside each one: a1 comes before a2 although x and b1 lie between them.
        QTest::newRow("no promotion in force: the categories, then the products of no known category")
            << QList<MenuCategory>{a, b}
            << QList<Product>{producto("a1", "A"), producto("x", ""), producto("b1", "B"),
                              producto("a2", "A")}
            << QStringList{} << false
            << QStringList{"Entradas[A]: a1 a2", "Bebidas[B]: b1", "Sin categoría[-]: x"};
        QTest::newRow("every product in a category: no section without one")
            << QList<MenuCategory>{a, b} << QList<Product>{producto("a1", "A")} << QStringList{} << false
            << QStringList{"Entradas[A]: a1", "Bebidas[B]: "};
        // b1 must appear once only: under the built-in section, which has no category id, and no
        // longer under Bebidas.
        QTest::newRow("a promoted product heads the list and leaves its category")
            << QList<MenuCategory>{a, b} << QList<Product>{producto("a1", "A"), producto("b1", "B")}
            << QStringList{"b1"} << false
            << QStringList{"Promociones[-]: b1", "Entradas[A]: a1", "Bebidas[B]: "};
        QTest::newRow("its emptied category goes when empty ones are left out")
            << QList<MenuCategory>{a, b} << QList<Product>{producto("a1", "A"), producto("b1", "B")}
            << QStringList{"b1"} << true << QStringList{"Promociones[-]: b1", "Entradas[A]: a1"};
        // The promotions are applied as a1, b1, x but the section reads b1 a1 x, the order of the
        // products. Since x moves too, nothing is left for "Sin categoría".
        QTest::newRow("promoted products of any category keep the catalogue's order")
            << QList<MenuCategory>{a, b}
            << QList<Product>{producto("b1", "B"), producto("a1", "A"), producto("x", ""),
                              producto("a2", "A")}
            << QStringList{"a1", "b1", "x"} << false
            << QStringList{"Promociones[-]: b1 a1 x", "Entradas[A]: a2", "Bebidas[B]: "};
        // The user's category replaces the built-in section, so no "Promociones[-]" appears. The
        // promoted a1 goes before p1, which was already in the category, and the section stays
        // second instead of moving to the top.
        QTest::newRow("a category named promociones takes them at its head, in its own place")
            << QList<MenuCategory>{a, promo, b}
            << QList<Product>{producto("a1", "A"), producto("p1", "P"), producto("b1", "B")}
            << QStringList{"a1"} << false
            << QStringList{"Entradas[A]: ", " PROMOCIONES [P]: a1 p1", "Bebidas[B]: b1"};
        // P2 comes first in the list and takes a1, while P acts as an ordinary category and keeps
        // p1. Entradas loses its only product and is left out.
        QTest::newRow("of two such categories only the first takes them")
            << QList<MenuCategory>{promo2, a, promo}
            << QList<Product>{producto("a1", "A"), producto("p1", "P")} << QStringList{"a1"} << true
            << QStringList{"promociones[P2]: a1", " PROMOCIONES [P]: p1"};
        QTest::newRow("an empty promotions category still shows unless left out")
            << QList<MenuCategory>{promo, a} << QList<Product>{producto("a1", "A")} << QStringList{} << false
            << QStringList{" PROMOCIONES [P]: ", "Entradas[A]: a1"};
        // b1 names category B, which is not in the list, so it is treated like a product with no
        // categoryId instead of being dropped.
        QTest::newRow("a product whose category was deleted lands at the end")
            << QList<MenuCategory>{a} << QList<Product>{producto("b1", "B"), producto("a1", "A")}
            << QStringList{} << true << QStringList{"Entradas[A]: a1", "Sin categoría[-]: b1"};
        QTest::newRow("empty catalogue")
            << QList<MenuCategory>{} << QList<Product>{} << QStringList{} << false << QStringList{};
        QTest::newRow("only categories, all empty, left out")
            << QList<MenuCategory>{a, b} << QList<Product>{} << QStringList{} << true << QStringList{};
    }
    void groups() {
        QFETCH(QList<MenuCategory>, categorias);
        QFETCH(QList<Product>, productos);
        QFETCH(QStringList, promocionados);
        QFETCH(bool, ocultarVacias);
        QFETCH(QStringList, esperado);
        promocionesSobre(promocionados);
        // The grouping reads *promos, so the promotions have to be applied before this call.
        QCOMPARE(secciones(agruparConPromociones(categorias, productos, *promos, ocultarVacias)), esperado);
    }

    // Only a promotion in force counts: switched off, its product stays in its category.
    void aPromotionOutOfForceDoesNotMoveTheProduct() {
        promocionesSobre({QStringLiteral("a1")}, true);
        // The last argument is left to its default; no section ends up empty here, so the result
        // is the same either way.
        const QList<GrupoDeLaCarta> g = agruparConPromociones(
            {MenuCategory(QStringLiteral("A"), QStringLiteral("Entradas"))}, {producto("a1", "A")}, *promos);
        QCOMPARE(secciones(g), QStringList{"Entradas[A]: a1"});
    }

    // A take-X-pay-Y offer and a category promotion put products among the promotions too.
    void offersAndCategoryPromotionsCount() {
        // The first promotion reaches a1 by its product id, the second reaches b1 through category
        // B. Neither has an "active" key, and both are still expected to count as in force. a2
        // shares a category with a1 but has no promotion, so it stays.
        promos->aplicar(QJsonDocument::fromJson(R"([
            {"id":"o","name":"2x1","discountType":"BUY_X_PAY_Y","buyQuantity":2,"payQuantity":1,
             "products":[{"productId":"a1"}]},
            {"id":"c","name":"Bebidas","discountType":"FIXED","discountValue":500,"categoryId":"B"}])")
                            .array());
        const QList<GrupoDeLaCarta> g = agruparConPromociones(
            {MenuCategory(QStringLiteral("A"), QStringLiteral("Entradas")),
             MenuCategory(QStringLiteral("B"), QStringLiteral("Bebidas"))},
            {producto("a1", "A"), producto("a2", "A"), producto("b1", "B"), producto("x", "")}, *promos,
            true);
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE(secciones(g),
                 (QStringList{"Promociones[-]: a1 b1", "Entradas[A]: a2", "Sin categoría[-]: x"}));
        // The sections hold the catalogue's own records.
        QCOMPARE(g.first().products().first(), producto("a1", "A"));
        QVERIFY(!g.first().hasCategory());
    }
};

// The class has Q_OBJECT inside a .cpp, so the .moc include after this line must stay: it brings
// in the meta-object code through which the private slots are found and run.
FOG_QTEST_GUILESS_MAIN(TestGrupoDeLaCarta)
#include "tst_grupo_de_la_carta.moc"
