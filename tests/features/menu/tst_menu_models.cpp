// Reading the catalogue's records: what each key accepts, the defaults of the missing ones, the
// failures that make a whole record unreadable, and the combo's one-line summary.
#include "core/app_exceptions.h"
#include "features/menu/menu_models.h"
#include "support/grupo_de_pruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// In builds with assertions on, a typo in the test's JSON stops here. Otherwise it would become an
// empty object, whose failure to decode could pass for the one a test expects.
QJsonObject objeto(const char *json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    Q_ASSERT_X(doc.isObject(), "objeto", json);
    return doc.object();
}

// A complete product; the tables change one key of it.
const char *kProducto = R"({"id":"p-1","categoryId":"c-1","name":"Churrasco","description":"300 g",
    "price":42000,"station":"KITCHEN",
    "modifierGroups":[{"modifierGroup":{"id":"g-1","name":"Término","minSelect":1,"maxSelect":1,
        "modifiers":[{"id":"m-1","name":"Medio","priceDelta":0},{"id":"m-2","name":"Con huevo","priceDelta":"2000.50"}]}}],
    "isCombo":false,"comboItems":[],"visibleEnMenuPublico":true,"imageUrl":"/uploads/p.jpg"})";

// The base product with `clave` set to the JSON text `valor`, or removed when `valor` is empty.
QJsonObject conClave(const QString &clave, const QString &valor) {
    // Removing a key and setting it to null are different cases: an empty `valor` removes it,
    // while the text "null" stores a JSON null under it.
    QJsonObject o = objeto(kProducto);
    if (valor.isEmpty()) {
        o.remove(clave);
    } else {
        // The value is wrapped in a list because a JSON document is parsed here from a list or an
        // object, not from a bare value. The text 5 becomes [5], and its first element is what
        // goes under the key.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + valor.toUtf8() + "]");
        Q_ASSERT(doc.isArray());
        o.insert(clave, doc.array().first());
    }
    return o;
}

// The id is derived from the name, so componente("Gaseosa", 2) has the id "id-Gaseosa" and a test
// need only state what the summary shows.
ComboItem componente(const QString &nombre, int cantidad) {
    return ComboItem(QStringLiteral("id-") + nombre, nombre, cantidad);
}

} // namespace

// Most of these tests are tables run through the records' fromJson, which either returns a whole
// record or throws DecodingException. A fault in a nested group, option or component must
// therefore make the product fail, not just drop the faulty part.
class TestMenuModels : public QObject {
    Q_OBJECT
private slots:
    void aCompleteProduct() {
        const Product p = Product::fromJson(objeto(kProducto));
        QCOMPARE(p.id(), QStringLiteral("p-1"));
        // The expected value is wrapped in an optional so that both sides have the same type; a
        // missing category would then differ from any text, even an empty one.
        QCOMPARE(p.categoryId(), std::optional<QString>(QStringLiteral("c-1")));
        QCOMPARE(p.name(), QStringLiteral("Churrasco"));
        QCOMPARE(p.description(), std::optional<QString>(QStringLiteral("300 g")));
        QCOMPARE(p.price(), 42000.0);
        QCOMPARE(p.station(), QStringLiteral("KITCHEN"));
        QCOMPARE(p.imageUrl(), std::optional<QString>(QStringLiteral("/uploads/p.jpg")));
        QCOMPARE(p.modifierGroups().size(), 1);
        const ProductModifierGroup &g = p.modifierGroups().first();
        // Comparing the whole group checks its limits, its options and their order at once. The
        // two options also cover both forms of priceDelta: the number 0 and the text "2000.50",
        // which must read as 2000.5.
        QCOMPARE(g, ProductModifierGroup(
                        QStringLiteral("g-1"), QStringLiteral("Término"), 1, 1,
                        {ProductModifier(QStringLiteral("m-1"), QStringLiteral("Medio"), 0),
                         ProductModifier(QStringLiteral("m-2"), QStringLiteral("Con huevo"), 2000.5)}));
    }

    // How each key of a product reads; "falla" when the whole product must fail.
    void productKeys_data() {
        // `clave` is the key to change and `campo` the one to read back, the same in all these
        // rows. Rows that expect a failure never get as far as using `campo`.
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("valor"); // JSON text; "" removes the key
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        // A marker, not a value: productKeys() compares `esperado` with this same word to choose
        // the branch that expects an exception, so both spellings must change together.
        const QString falla = QStringLiteral("falla");

        // A price may come as a number or as decimal text. "18000.00" turns into the number 18000,
        // so the zeros after the point are gone when it is printed back.
        QTest::newRow("price as decimal text") << "price"
                                               << "\"18000.00\""
                                               << "price"
                                               << "18000";
        QTest::newRow("price with a fraction") << "price"
                                               << "18000.5"
                                               << "price"
                                               << "18000.5";
        // A missing price and a null one both fail. Reading either as 0 would turn an incomplete
        // record into a free product.
        QTest::newRow("price missing") << "price"
                                       << ""
                                       << "price" << falla;
        QTest::newRow("price null") << "price"
                                    << "null"
                                    << "price" << falla;
        // Only plain decimal text is accepted. "18.000,00" must fail as a whole and not be read up
        // to some separator, which could give 18.
        QTest::newRow("price grouped with points and a comma") << "price"
                                                               << "\"18.000,00\""
                                                               << "price" << falla;
        QTest::newRow("price as a word") << "price"
                                         << "\"gratis\""
                                         << "price" << falla;
        // Missing and null are the same for the optional texts: both leave the value unset, shown
        // here as "<ninguno>".
        QTest::newRow("no category") << "categoryId"
                                     << ""
                                     << "categoryId"
                                     << "<ninguno>";
        QTest::newRow("null category") << "categoryId"
                                       << "null"
                                       << "categoryId"
                                       << "<ninguno>";
        QTest::newRow("no description") << "description"
                                        << ""
                                        << "description"
                                        << "<ninguno>";
        QTest::newRow("no photo") << "imageUrl"
                                  << "null"
                                  << "imageUrl"
                                  << "<ninguno>";
        // The station is required but not checked against a list of known ones, so a value other
        // than the base product's KITCHEN passes unchanged.
        QTest::newRow("station taken as it comes") << "station"
                                                   << "\"GRILL\""
                                                   << "station"
                                                   << "GRILL";
        QTest::newRow("station missing") << "station"
                                         << ""
                                         << "station" << falla;
        QTest::newRow("id missing") << "id"
                                    << ""
                                    << "id" << falla;
        // A numeric id is not turned into the text "5"; it makes the product unreadable.
        QTest::newRow("id as number") << "id"
                                      << "5"
                                      << "id" << falla;
        QTest::newRow("name as null") << "name"
                                      << "null"
                                      << "name" << falla;
        QTest::newRow("isCombo true") << "isCombo"
                                      << "true"
                                      << "isCombo"
                                      << "true";
        // Null counts as missing and gives the default, false.
        QTest::newRow("isCombo null") << "isCombo"
                                      << "null"
                                      << "isCombo"
                                      << "false";
        // Booleans are stricter than prices: the text "true" is refused, although a price may come
        // as text.
        QTest::newRow("isCombo as text") << "isCombo"
                                         << "\"true\""
                                         << "isCombo" << falla;
        // The base product has true here, which is also the default, so only false can prove that
        // the key is read.
        QTest::newRow("hidden from the public menu") << "visibleEnMenuPublico"
                                                     << "false"
                                                     << "visibleEnMenuPublico"
                                                     << "false";
        QTest::newRow("public visibility as number") << "visibleEnMenuPublico"
                                                     << "1"
                                                     << "visibleEnMenuPublico" << falla;
        // A null list reads as an empty one, hence 0 groups, while a value of another type, such
        // as the object in the next row, fails.
        QTest::newRow("groups null") << "modifierGroups"
                                     << "null"
                                     << "modifierGroups"
                                     << "0";
        QTest::newRow("groups not a list") << "modifierGroups"
                                           << "{}"
                                           << "modifierGroups" << falla;
        // The group must sit under "modifierGroup" in each element. Here its fields are directly
        // in the element, and although they are complete the product fails.
        QTest::newRow("a group not wrapped in its join row")
            << "modifierGroups"
            << R"([{"id":"g","name":"G","minSelect":0,"maxSelect":1,"modifiers":[]}])"
            << "modifierGroups" << falla;
        QTest::newRow("a join row that is not an object") << "modifierGroups"
                                                          << "[5]"
                                                          << "modifierGroups" << falla;
        // Unlike the product's own lists, the options of a group are required: leaving the key out
        // fails, and only an explicit empty list, as in the next row, is accepted.
        QTest::newRow("a group without options")
            << "modifierGroups"
            << R"([{"modifierGroup":{"id":"g","name":"G","minSelect":0,"maxSelect":1}}])"
            << "modifierGroups" << falla;
        // The expected 1 counts groups, not options: the group is kept even with nothing to choose
        // from.
        QTest::newRow("a group with an empty list of options")
            << "modifierGroups"
            << R"([{"modifierGroup":{"id":"g","name":"G","minSelect":0,"maxSelect":1,"modifiers":[]}}])"
            << "modifierGroups"
            << "1";
        // The limits must be whole numbers; 1.5 is refused, not cut down to 1.
        QTest::newRow("a group with a fractional maximum")
            << "modifierGroups"
            << R"([{"modifierGroup":{"id":"g","name":"G","minSelect":0,"maxSelect":1.5,"modifiers":[]}}])"
            << "modifierGroups" << falla;
        // The text "0" is refused as a limit, although the same form would do for a price.
        QTest::newRow("a group with a minimum as text")
            << "modifierGroups"
            << R"([{"modifierGroup":{"id":"g","name":"G","minSelect":"0","maxSelect":1,"modifiers":[]}}])"
            << "modifierGroups" << falla;
        // The delta has no default: an option without it is not taken to cost nothing extra. The
        // fault lies three levels down and still reaches the product.
        QTest::newRow("an option without its price delta")
            << "modifierGroups"
            << R"([{"modifierGroup":{"id":"g","name":"G","minSelect":0,"maxSelect":1,"modifiers":[{"id":"m","name":"M"}]}}])"
            << "modifierGroups" << falla;
        QTest::newRow("an option that is not an object")
            << "modifierGroups"
            << R"([{"modifierGroup":{"id":"g","name":"G","minSelect":0,"maxSelect":1,"modifiers":["M"]}}])"
            << "modifierGroups" << falla;
        QTest::newRow("components null") << "comboItems"
                                         << "null"
                                         << "comboItems"
                                         << "0";
        QTest::newRow("a component that is not an object") << "comboItems"
                                                           << "[\"p-2\"]"
                                                           << "comboItems" << falla;
        // The quantity is given and valid, so the missing componentProductId is the only cause of
        // the failure.
        QTest::newRow("a component without its product id") << "comboItems"
                                                            << R"([{"quantity":1}])"
                                                            << "comboItems" << falla;
    }
    void productKeys() {
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        const QJsonObject o = conClave(clave, valor);
        // Failing rows end in this branch, since no product exists to read `campo` from. The cast
        // to void shows that the result is discarded on purpose.
        if (esperado == "falla") {
            QVERIFY_THROWS_EXCEPTION(DecodingException, (void)Product::fromJson(o));
            return;
        }
        const Product p = Product::fromJson(o);
        // The marker keeps an unset value apart from an empty text, which would print as "".
        const auto opcional = [](const std::optional<QString> &v) {
            return v.value_or(QStringLiteral("<ninguno>"));
        };
        // A `campo` with no line below leaves this empty and the comparison fails, since no
        // readable row expects an empty text. A new field in the table therefore needs its own
        // line here.
        QString leido;
        // With 17 significant digits two different prices cannot print alike. The default of 6
        // would show 18000.49999 as 18000.5 and hide the difference.
        if (campo == "price") leido = QString::number(p.price(), 'g', 17);
        if (campo == "categoryId") leido = opcional(p.categoryId());
        if (campo == "description") leido = opcional(p.description());
        if (campo == "imageUrl") leido = opcional(p.imageUrl());
        if (campo == "station") leido = p.station();
        if (campo == "isCombo") leido = p.isCombo() ? "true" : "false";
        if (campo == "visibleEnMenuPublico") leido = p.visibleEnMenuPublico() ? "true" : "false";
        if (campo == "modifierGroups") leido = QString::number(p.modifierGroups().size());
        if (campo == "comboItems") leido = QString::number(p.comboItems().size());
        QCOMPARE(leido, esperado);
    }

    void aProductWithOnlyItsRequiredKeys() {
        // These four keys are the least a product can have. The lists, the flags and the category
        // are left out together to check their defaults in one record.
        const Product p =
            Product::fromJson(objeto(R"({"id":"p","name":"Gaseosa","price":"4500","station":"BAR"})"));
        QVERIFY(!p.isCombo());
        QVERIFY(p.modifierGroups().isEmpty());
        QVERIFY(p.comboItems().isEmpty());
        // The two flags have opposite defaults: a product is visible in the public menu unless
        // told otherwise, but is a combo only when told so.
        QVERIFY(p.visibleEnMenuPublico());
        QVERIFY(!p.hasCategory());
        QCOMPARE(p.price(), 4500.0);
    }

    // Only the component's product id is required. Each row leaves out something else: a name that
    // cannot be found reads as an empty text, and a missing quantity as 1.
    void comboComponents_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("cantidad");
        QTest::newRow("complete")
            << R"({"componentProductId":"p-2","componentProduct":{"name":"Gaseosa"},"quantity":2})"
            << "Gaseosa" << 2;
        QTest::newRow("no nested product") << R"({"componentProductId":"p-2","quantity":1})"
                                           << "" << 1;
        // This row lacks the quantity as well, so it checks both defaults together.
        QTest::newRow("nested product null") << R"({"componentProductId":"p-2","componentProduct":null})"
                                             << "" << 1;
        // The nested product is there but has no name, which gives an empty text just as when it
        // is absent. The same gap in a Product would fail.
        QTest::newRow("nested product without a name")
            << R"({"componentProductId":"p-2","componentProduct":{"id":"p-2"}})"
            << "" << 1;
        QTest::newRow("no quantity") << R"({"componentProductId":"p-2","componentProduct":{"name":"Arepa"}})"
                                     << "Arepa" << 1;
    }
    void comboComponents() {
        QFETCH(QString, json);
        QFETCH(QString, nombre);
        QFETCH(int, cantidad);
        // Nothing asserts that the text is an object, but malformed JSON would give an empty one,
        // and the missing product id would then make fromJson throw and the row fail.
        const ComboItem item = ComboItem::fromJson(QJsonDocument::fromJson(json.toUtf8()).object());
        QCOMPARE(item.componentProductId(), QStringLiteral("p-2"));
        QCOMPARE(item.name(), nombre);
        QCOMPARE(item.quantity(), cantidad);
    }

    void aComponentWithAFractionalQuantityFails() {
        // The default of 1 is for a missing quantity only; one that is present but not whole must
        // fail and not be rounded.
        QVERIFY_THROWS_EXCEPTION(DecodingException, (void)ComboItem::fromJson(objeto(
                                                        R"({"componentProductId":"p","quantity":1.5})")));
    }

    void nestedListsKeepTheirOrder() {
        // The components are in order neither by id nor by name, so sorting them, or passing them
        // through a sorted map, would give a m z and be noticed.
        const Product p = Product::fromJson(objeto(R"({"id":"c","name":"Combo","price":1,"station":"KITCHEN",
            "isCombo":true,"comboItems":[
                {"componentProductId":"z","componentProduct":{"name":"Zeta"}},
                {"componentProductId":"a","componentProduct":{"name":"Alfa"}},
                {"componentProductId":"m","componentProduct":{"name":"Eme"}}]})"));
        QStringList ids;
        for (const ComboItem &i : p.comboItems())
            ids << i.componentProductId();
        QCOMPARE(ids, (QStringList{"z", "a", "m"}));
    }

    void categories_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("leible");
        // The key tenantId is not part of what the test expects back: unknown keys are ignored and
        // do not make the record fail.
        QTest::newRow("complete") << R"({"id":"c","name":"Bebidas","tenantId":"t"})" << true;
        QTest::newRow("no name") << R"({"id":"c"})" << false;
        QTest::newRow("numeric id") << R"({"id":1,"name":"Bebidas"})" << false;
    }
    void categories() {
        QFETCH(QString, json);
        QFETCH(bool, leible);
        const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
        // The expected category is the same for all readable rows, so a new one must use the id
        // "c" and the name "Bebidas" or bring a column of its own.
        if (leible)
            QCOMPARE(MenuCategory::fromJson(o), MenuCategory(QStringLiteral("c"), QStringLiteral("Bebidas")));
        else
            QVERIFY_THROWS_EXCEPTION(DecodingException, (void)MenuCategory::fromJson(o));
    }

    void comboResumen_data() {
        QTest::addColumn<QList<ComboItem>>("items");
        QTest::addColumn<QString>("esperado");
        // A quantity shows as a prefix only from 2 up, so 1 gives "Hamburguesa" and 2 gives "2x
        // Gaseosa". The parts are joined with " + ".
        QTest::newRow("one and two") << QList<ComboItem>{componente("Hamburguesa", 1),
                                                         componente("Gaseosa", 2)}
                                     << "Hamburguesa + 2x Gaseosa";
        QTest::newRow("quantity 0 shows the name alone")
            << QList<ComboItem>{componente("Papas", 0)} << "Papas";
        // The 12 beside the -3 shows that an odd quantity affects only its own component and that
        // larger ones print in full.
        QTest::newRow("negative quantity shows the name alone")
            << QList<ComboItem>{componente("Papas", -3), componente("Jugo", 12)} << "Papas + 12x Jugo";
        QTest::newRow("no components") << QList<ComboItem>{} << "";
        // The name contains "%1" on purpose. If the summary put the name into a pattern and then
        // filled in the quantity with another arg(), the 3 would land inside the name.
        QTest::newRow("a name with a placeholder is shown as written")
            << QList<ComboItem>{componente("Té %1", 3)} << "3x Té %1";
    }
    void comboResumen() {
        QFETCH(QList<ComboItem>, items);
        QFETCH(QString, esperado);
        // The components are written back to JSON and read again through Product::fromJson, so the
        // summary is tested on a product as decoded. This also requires the reading to accept the
        // quantities 0 and -3, which would otherwise throw before any summary is made.
        QJsonArray json;
        for (const ComboItem &i : items)
            json.append(QJsonObject{{"componentProductId", i.componentProductId()},
                                    {"componentProduct", QJsonObject{{"name", i.name()}}},
                                    {"quantity", i.quantity()}});
        QJsonObject o = objeto(R"({"id":"c","name":"Combo","price":1,"station":"KITCHEN","isCombo":true})");
        // The list is inserted even when it has no elements, so the row without components reads
        // an empty list and not a missing key.
        o.insert(QStringLiteral("comboItems"), json);
        QCOMPARE(Product::fromJson(o).comboResumen(), esperado);
    }
};

FOG_QTEST_GUILESS_MAIN(TestMenuModels)
#include "tst_menu_models.moc"
