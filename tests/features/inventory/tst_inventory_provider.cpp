// The inventory state against the fake back end: every model's reading rules, every request's path
// and body with the reloads that follow it, and the state the lists keep when loads overlap, fail, or
// the session ends.
#include "core/app_exceptions.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "features/inventory/inventory_models.h"
#include "features/inventory/inventory_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The object with `cambios` applied: a key set to kQuitar is removed; "a.b" reaches one level in.
QJsonObject con(QJsonObject base, const QJsonObject &cambios) {
    // The base arrives by value, so the shared constants stay untouched and every row starts from
    // the same object. Changes are applied one after another to the same copy, so two keys that
    // reach into the same inner object, such as "component.name" and "component.costPerUnit", add
    // up.
    for (auto it = cambios.begin(); it != cambios.end(); ++it) {
        const QStringList partes = it.key().split(QLatin1Char('.'));
        // Only a key with exactly one dot reaches inwards. A key without a dot, or with two or
        // more, is taken whole as a top-level key.
        if (partes.size() == 2) {
            // toObject() gives an empty object when the inner key is missing or null, so an inner
            // insert then creates the object rather than failing.
            QJsonObject dentro = base.value(partes[0]).toObject();
            if (it.value() == QJsonValue("<quitar>"))
                dentro.remove(partes[1]);
            else
                dentro.insert(partes[1], it.value());
            // toObject() returned a copy, so the edited object has to be put back or the change
            // would be lost.
            base.insert(partes[0], dentro);
        } else if (it.value() == QJsonValue("<quitar>")) {
            // Removing is not the same as setting null: a removed key is absent from the JSON,
            // while a change to QJsonValue() leaves the key there with a null value. The tables
            // test both cases separately.
            base.remove(it.key());
        } else {
            // A value may have any JSON type, including a wrong one, and it replaces the old value
            // whole. An object given under an undotted key is not merged with the one already
            // there.
            base.insert(it.key(), it.value());
        }
    }
    return base;
}
// con() compares against the same text as a literal, so the two spellings must change together. If
// they drift apart, the marker would be inserted as an ordinary text and the "missing" rows would
// test a wrong value instead of an absent key.
const QJsonValue kQuitar("<quitar>");

// An absent value shows as "-", which keeps it apart from an empty text, shown as nothing between
// two bars.
QString opcional(const std::optional<QString> &t) {
    return t ? *t : QStringLiteral("-");
}
// Absent gives "-" and zero gives "0", so the expected lines can tell "no value" from a value of
// 0. QString::number drops trailing zeros: a reading of "3.000" shows as 3.
QString opcional(const std::optional<double> &n) {
    return n ? QString::number(*n) : QStringLiteral("-");
}
// Converting to UTC first makes the text independent of the time zone of the machine that runs the
// tests. Qt::ISODate leaves the milliseconds out, so "2026-12-20T14:00:00.000Z" comes back as
// "2026-12-20T14:00:00Z". A plain QDateTime can be passed too, since it converts to the optional.
QString fecha(const std::optional<QDateTime> &d) {
    return d ? d->toUTC().toString(Qt::ISODate) : QStringLiteral("-");
}

// What a reading gave, in one line, or "falla" when it threw DecodingException.
template <class F> QString leido(F leer) {
    // Both the parsing and the building of the line happen inside the call, so one unreadable
    // field turns the whole result into "falla". Only DecodingException is caught: an exception of
    // another type leaves the helper and does not pass as an expected failure.
    try {
        return leer();
    } catch (const DecodingException &) {
        return QStringLiteral("falla");
    }
}

// The cost is a text and batchYield is null, and there is no "componentes" key at all. The
// unchanged object therefore already covers a number sent as text, a null optional and a missing
// list.
const QJsonObject kInsumo{{"id", "ing-1"},
                          {"categoryId", "cat-1"},
                          {"name", "Tomate"},
                          {"unit", "kg"},
                          {"costPerUnit", "3800.0000"},
                          {"isPreparation", false},
                          {"batchYield", QJsonValue()},
                          {"active", true}};
// The name, unit and cost sit one level in, under "component", which is why the changes for them
// are written with a dotted key.
const QJsonObject kComponente{
    {"componentId", "ing-2"},
    {"quantity", "1.500"},
    {"component", QJsonObject{{"name", "Cebolla"}, {"unit", "kg"}, {"costPerUnit", "2900.0000"}}}};
// The ingredient's id is at the top level while its name, unit and category are in the inner
// object. Here the quantities are number texts with three decimals.
const QJsonObject kStock{
    {"ingredientId", "ing-1"},
    {"currentStock", "7.750"},
    {"minStockAlert", "3.000"},
    {"ingredient", QJsonObject{{"name", "Tomate"}, {"unit", "kg"}, {"categoryId", "cat-1"}}}};
// Some amounts are JSON numbers and "cantidadRestante" is a text, so the unchanged lot already
// checks that both forms are read. Both dates end in Z, which lets fecha() give one fixed text on
// any machine.
const QJsonObject kLote{{"id", "l1"},
                        {"ingredientId", "ing-1"},
                        {"ingredientName", "Tomate"},
                        {"unit", "kg"},
                        {"cantidadInicial", 10},
                        {"cantidadRestante", "4.5"},
                        {"costoPorUnidad", 3800},
                        {"costoTotal", 38000},
                        {"venceEl", "2026-12-20T14:00:00.000Z"},
                        {"recibidoEl", "2026-12-10T14:00:00.000Z"},
                        {"esFaltante", false}};
const QJsonObject kVence{
    {"id", "l1"},         {"ingredientId", "ing-1"}, {"ingredientName", "Leche"},
    {"unit", "l"},        {"cantidadRestante", 6},   {"venceEl", "2026-12-18T14:00:00.000Z"},
    {"diasParaVencer", 2}};
const QJsonObject kReceta{
    {"ingredientId", "ing-1"},
    {"quantityPerUnit", "0.300"},
    {"ingredient", QJsonObject{{"name", "Carne"}, {"unit", "kg"}, {"costPerUnit", "32000"}}}};
// The figures agree with each other: the cost falls from 32000 to 30000, and -2000 / 32000 is
// -6.25 percent. The costs come partly as texts and partly as numbers, in the notice as well as in
// its dish.
const QJsonObject kAviso{
    {"subio", false},
    {"costoAnterior", "32000.0000"},
    {"costoNuevo", 30000},
    {"variacion", -6.25},
    {"platos", QJsonArray{QJsonObject{
                   {"id", "p1"}, {"name", "Churrasco"}, {"costoAntes", 9860}, {"costoAhora", "9260"}}}}};

// Stock rows are identified by their ingredient, so they need this helper of their own; idsDe()
// below works on types that have id(). Both keep the list's order, so comparing their result
// checks the order as well as the contents.
QStringList ids(const QList<IngredientStockModel> &filas) {
    QStringList out;
    for (const IngredientStockModel &f : filas)
        out << f.ingredientId();
    return out;
}
template <class T> QStringList idsDe(const QList<T> &lista) {
    QStringList out;
    for (const T &v : lista)
        out << v.id();
    return out;
}
} // namespace

// Qt Test runs each private slot as a test, once per row when a slot of the same name ending in
// _data fills a table. init() and cleanup() surround every row, so a row starts with a reset back
// end, new providers, a signed-in user and an empty request log, and nothing it changes reaches
// the next one.
class TestInventoryProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    // Lives as long as the test object, unlike the two providers, so what a row leaves in it would
    // be seen by the next. init() puts the token and the time limits back for that reason.
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    // Declared before the inventory provider, which is built from it. Members are destroyed in
    // reverse order, so the inventory provider goes first even when cleanup() has not run.
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<InventoryProvider> inv;

    // "METHOD url" of every request since the last clear, the control API's own left out.
    QStringList pedidos() {
        QStringList out;
        for (const QJsonValue &p : b.requests()) {
            const QJsonObject o = p.toObject();
            // The first four characters of the url are cut, so the expected texts begin at
            // "/inventory". The query stays in, which lets the tables check its parameters too.
            out << o.value("method").toString() + QLatin1Char(' ') + o.value("url").toString().mid(4);
        }
        return out;
    }
    // Gives the body as the text that was sent, so a comparison also covers the order of the keys
    // and the way numbers are written. A request without a body gives an empty text, and so does
    // an index past the end; a test that needs the request to exist must check pedidos() first.
    QString cuerpo(int i) { return b.requests().at(i).toObject().value("rawBody").toString(); }
    void entrar(const QString &email) {
        // A result without a value counts as a failed sign-in. QVERIFY returns only from this
        // helper, but the failure is recorded, and as the helper is called from init(), Qt Test
        // then skips the test itself.
        QVERIFY(esperar(auth->login(email, kClaveDemo)).valor.value_or(false));
    }
    // Looks at what the back end holds, not at the provider's list, so a test can check that a
    // change really was stored. Without a matching row it returns an empty object, whose
    // "currentStock" reads as 0.
    QJsonObject stockDe(const QString &branchId, const QString &ingredientId) {
        const QJsonObject inventario = b.state().value("inventory").toObject();
        for (const QJsonValue &s : inventario.value("stock").toArray())
            if (s["branchId"] == branchId && s["ingredientId"] == ingredientId) return s.toObject();
        return {};
    }

private slots:
    // The back end is started once for the whole run and only reset between tests. If it does not
    // start, Qt Test runs none of the tests, and the message carries the back end's own error.
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }
    // The order matters: the data is reset and the address set before anything can send a request,
    // the leftover token is removed before the new sign-in, and the providers exist before
    // entrar() uses them.
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        // The client is shared by all the tests, so without this the token of the previous row's
        // session would still be in it.
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        // Built before the sign-in, so the provider is present when the session begins, and it
        // starts without any lists loaded.
        inv = std::make_unique<InventoryProvider>(api, *auth);
        entrar(kGerente);
        // Comes last so that the requests of the sign-in are not counted. Index 0 of pedidos() and
        // cuerpo() is then the first request of the test itself.
        b.clearRequests();
    }
    void cleanup() {
        // The inventory provider goes before the AuthProvider it was given a reference to. A test
        // may already have reset it, as the one that ends the holder does; resetting an empty
        // pointer does nothing.
        inv.reset();
        auth.reset();
    }

    // ---- Reading rules, one table per model ----

    void anIngredientIsRead_data() {
        // Each row gives the changes to kInsumo and the fields expected afterwards, joined by
        // bars. Unchanged, the cost text "3800.0000" shows as 3800, the null yield as "-", and the
        // missing list of components as a count of 0.
        QTest::addColumn<QJsonObject>("cambios");
        QTest::addColumn<QString>("esperado");
        // id|categoryId|name|unit|cost|isPreparation|batchYield|components
        QTest::newRow("as sent") << QJsonObject{} << "ing-1|cat-1|Tomate|kg|3800|0|-|0";
        QTest::newRow("cost a JSON number")
            << QJsonObject{{"costPerUnit", 12.5}} << "ing-1|cat-1|Tomate|kg|12.5|0|-|0";
        QTest::newRow("no category") << QJsonObject{{"categoryId", QJsonValue()}}
                                     << "ing-1|-|Tomate|kg|3800|0|-|0";
        // A yield sent as text is read like one sent as a number, so "2.000" becomes 2.
        QTest::newRow("batchYield a number text")
            << QJsonObject{{"isPreparation", true}, {"batchYield", "2.000"}}
            << "ing-1|cat-1|Tomate|kg|3800|1|2|0";
        // The yield is lenient where the cost is strict: text that is no number means "no yield"
        // and the ingredient is still read, while the same kind of text in "costPerUnit" fails the
        // whole reading.
        QTest::newRow("batchYield a word: no yield")
            << QJsonObject{{"batchYield", "dos"}} << "ing-1|cat-1|Tomate|kg|3800|0|-|0";
        // A missing "isPreparation" reads as false. "active" does not appear in the line, so for
        // that key the row shows only that its absence is no error.
        QTest::newRow("no isPreparation, no active")
            << QJsonObject{{"isPreparation", kQuitar}, {"active", kQuitar}}
            << "ing-1|cat-1|Tomate|kg|3800|0|-|0";
        QTest::newRow("componentes null")
            << QJsonObject{{"componentes", QJsonValue()}} << "ing-1|cat-1|Tomate|kg|3800|0|-|0";
        QTest::newRow("two components") << QJsonObject{{"componentes", QJsonArray{kComponente, kComponente}}}
                                        << "ing-1|cat-1|Tomate|kg|3800|0|-|2";
        // Only a plain decimal text is accepted for the cost. A number with a grouping point and a
        // decimal comma is refused, not guessed at, so it can never turn into 12 or 12000
        // unnoticed.
        QTest::newRow("lenient cost \"12.000,50\" fails")
            << QJsonObject{{"costPerUnit", "12.000,50"}} << "falla";
        QTest::newRow("cost missing fails") << QJsonObject{{"costPerUnit", kQuitar}} << "falla";
        QTest::newRow("cost null fails") << QJsonObject{{"costPerUnit", QJsonValue()}} << "falla";
        QTest::newRow("name a number fails") << QJsonObject{{"name", 3}} << "falla";
        QTest::newRow("unit missing fails") << QJsonObject{{"unit", kQuitar}} << "falla";
        QTest::newRow("categoryId a number fails") << QJsonObject{{"categoryId", 4}} << "falla";
        // Optional does not mean loosely typed: a flag may be missing, but if it is there it has
        // to be a JSON boolean, and the text "true" is refused.
        QTest::newRow("isPreparation a text fails") << QJsonObject{{"isPreparation", "true"}} << "falla";
        QTest::newRow("active a text fails") << QJsonObject{{"active", "sí"}} << "falla";
        // One bad element fails the whole ingredient; it is not skipped while the rest of the list
        // is kept.
        QTest::newRow("a component a text fails")
            << QJsonObject{{"componentes", QJsonArray{"ing-2"}}} << "falla";
        QTest::newRow("componentes an object fails") << QJsonObject{{"componentes", kComponente}} << "falla";
    }
    void anIngredientIsRead() {
        QFETCH(QJsonObject, cambios);
        QFETCH(QString, esperado);
        const QJsonObject j = con(kInsumo, cambios);
        // The reading is passed as a lambda so that leido() can catch what fromJson throws. Fields
        // are joined in the order of the comment over the table, and a new field must be added to
        // both places, or the rows no longer line up.
        QCOMPARE(leido([&] {
                     const Ingredient i = Ingredient::fromJson(j);
                     return QStringList{i.id(),
                                        opcional(i.categoryId()),
                                        i.name(),
                                        i.unit(),
                                        QString::number(i.costPerUnit()),
                                        QString::number(int(i.isPreparation())),
                                        opcional(i.batchYield()),
                                        QString::number(i.componentes().size())}
                         .join('|');
                 }),
                 esperado);
    }

    // The line itself is strict and the inner "component" is lenient: without an id or a readable
    // quantity it fails, but a missing name, unit or cost falls back to an empty text or 0.
    void aComponentIsRead_data() {
        QTest::addColumn<QJsonObject>("cambios");
        QTest::addColumn<QString>("esperado");
        // componentId|name|unit|quantity|cost
        QTest::newRow("as sent") << QJsonObject{} << "ing-2|Cebolla|kg|1.5|2900";
        QTest::newRow("no component: defaults") << QJsonObject{{"component", kQuitar}} << "ing-2|||1.5|0";
        QTest::newRow("component null") << QJsonObject{{"component", QJsonValue()}} << "ing-2|||1.5|0";
        // Two inner changes are applied together: the name is removed and the cost becomes a word.
        // The unit is left alone, so the result is an empty name, "kg" and a cost of 0.
        QTest::newRow("component without name, cost a word")
            << QJsonObject{{"component.name", kQuitar}, {"component.costPerUnit", "mucho"}}
            << "ing-2||kg|1.5|0";
        QTest::newRow("quantity a word fails") << QJsonObject{{"quantity", "poco"}} << "falla";
        QTest::newRow("quantity missing fails") << QJsonObject{{"quantity", kQuitar}} << "falla";
        QTest::newRow("componentId missing fails") << QJsonObject{{"componentId", kQuitar}} << "falla";
    }
    void aComponentIsRead() {
        QFETCH(QJsonObject, cambios);
        QFETCH(QString, esperado);
        const QJsonObject j = con(kComponente, cambios);
        QCOMPARE(leido([&] {
                     const ComponenteDePreparacion c = ComponenteDePreparacion::fromJson(j);
                     return QStringList{c.componentId, c.name, c.unit, QString::number(c.quantity),
                                        QString::number(c.costPerUnit)}
                         .join('|');
                 }),
                 esperado);
    }

    // The stock itself is required and strict. The alert may be null or missing, which means that
    // there is none, but an alert that is present and unreadable fails the row, unlike an
    // ingredient's yield.
    void aStockRowIsRead_data() {
        QTest::addColumn<QJsonObject>("cambios");
        QTest::addColumn<QString>("esperado");
        // ingredientId|categoryId|name|unit|currentStock|minStockAlert
        QTest::newRow("as sent") << QJsonObject{} << "ing-1|cat-1|Tomate|kg|7.75|3";
        QTest::newRow("alert null: none")
            << QJsonObject{{"minStockAlert", QJsonValue()}} << "ing-1|cat-1|Tomate|kg|7.75|-";
        QTest::newRow("alert missing: none")
            << QJsonObject{{"minStockAlert", kQuitar}} << "ing-1|cat-1|Tomate|kg|7.75|-";
        // A negative stock is a valid reading and is neither raised to 0 nor refused. The demo
        // data relies on it too, as another test expects -1.5 for one branch.
        QTest::newRow("negative stock")
            << QJsonObject{{"currentStock", -1.5}} << "ing-1|cat-1|Tomate|kg|-1.5|3";
        QTest::newRow("zero stock") << QJsonObject{{"currentStock", "0.000"}} << "ing-1|cat-1|Tomate|kg|0|3";
        QTest::newRow("no category") << QJsonObject{{"ingredient.categoryId", kQuitar}}
                                     << "ing-1|-|Tomate|kg|7.75|3";
        QTest::newRow("alert a word fails") << QJsonObject{{"minStockAlert", "tres"}} << "falla";
        QTest::newRow("stock missing fails") << QJsonObject{{"currentStock", kQuitar}} << "falla";
        // A decimal comma is refused, as in the ingredient's cost: "7,75" gives a failure and not
        // 7 or 775.
        QTest::newRow("stock \"7,75\" fails") << QJsonObject{{"currentStock", "7,75"}} << "falla";
        // Name and unit come from the inner object, so here it is required, whereas a
        // preparation's component can do without its own. Only the category within it is optional.
        QTest::newRow("no ingredient fails") << QJsonObject{{"ingredient", kQuitar}} << "falla";
        QTest::newRow("ingredient without name fails")
            << QJsonObject{{"ingredient.name", kQuitar}} << "falla";
    }
    void aStockRowIsRead() {
        QFETCH(QJsonObject, cambios);
        QFETCH(QString, esperado);
        const QJsonObject j = con(kStock, cambios);
        QCOMPARE(leido([&] {
                     const IngredientStockModel s = IngredientStockModel::fromJson(j);
                     return QStringList{
                         s.ingredientId(), opcional(s.categoryId()),          s.name(),
                         s.unit(),         QString::number(s.currentStock()), opcional(s.minStockAlert())}
                         .join('|');
                 }),
                 esperado);
    }

    // For a lot the amounts are lenient and fall back to 0, while the ids and the reception date
    // are required. The expiry may be missing, but if it is sent it has to be a date.
    void aLotIsRead_data() {
        QTest::addColumn<QJsonObject>("cambios");
        QTest::addColumn<QString>("esperado");
        // initial|remaining|unit cost|total|expiry|received|shortage
        QTest::newRow("as sent") << QJsonObject{}
                                 << "10|4.5|3800|38000|2026-12-20T14:00:00Z|2026-12-10T14:00:00Z|0|local";
        QTest::newRow("no expiry") << QJsonObject{{"venceEl", kQuitar}}
                                   << "10|4.5|3800|38000|-|2026-12-10T14:00:00Z|0|local";
        // Four amounts in four states: "-1.5" is read as a negative number, while a null, a word
        // and a missing key all become 0. The lot is still read, so an unreadable amount can't
        // hide it from the list.
        QTest::newRow("shortage, numbers lenient")
            << QJsonObject{{"esFaltante", true},
                           {"cantidadRestante", "-1.5"},
                           {"cantidadInicial", QJsonValue()},
                           {"costoTotal", "mucho"},
                           {"costoPorUnidad", kQuitar}}
            << "0|-1.5|0|0|2026-12-20T14:00:00Z|2026-12-10T14:00:00Z|1|local";
        // Neither field is part of the expected line. What the row checks is that a missing name
        // and a null unit do not fail the reading, whereas a unit of the wrong type does, as a
        // later row shows.
        QTest::newRow("no ingredientName, unit")
            << QJsonObject{{"ingredientName", kQuitar}, {"unit", QJsonValue()}}
            << "10|4.5|3800|38000|2026-12-20T14:00:00Z|2026-12-10T14:00:00Z|0|local";
        QTest::newRow("no recibidoEl fails") << QJsonObject{{"recibidoEl", kQuitar}} << "falla";
        QTest::newRow("recibidoEl a word fails") << QJsonObject{{"recibidoEl", "ayer"}} << "falla";
        QTest::newRow("venceEl a word fails") << QJsonObject{{"venceEl", "pronto"}} << "falla";
        QTest::newRow("no id fails") << QJsonObject{{"id", kQuitar}} << "falla";
        QTest::newRow("no ingredientId fails") << QJsonObject{{"ingredientId", kQuitar}} << "falla";
        QTest::newRow("unit a number fails") << QJsonObject{{"unit", 1}} << "falla";
        QTest::newRow("esFaltante a text fails") << QJsonObject{{"esFaltante", "no"}} << "falla";
    }
    void aLotIsRead() {
        QFETCH(QJsonObject, cambios);
        QFETCH(QString, esperado);
        const QJsonObject j = con(kLote, cambios);
        QCOMPARE(leido([&] {
                     const LoteDeInsumo l = LoteDeInsumo::fromJson(j);
                     // fecha() converts to UTC and so hides how the date is held. The last field
                     // therefore checks the time spec apart: the moment must be right and the date
                     // must already be in local time, so that it can be shown without a further
                     // conversion.
                     return QStringList{QString::number(l.cantidadInicial),
                                        QString::number(l.cantidadRestante),
                                        QString::number(l.costoPorUnidad),
                                        QString::number(l.costoTotal),
                                        fecha(l.venceEl),
                                        fecha(l.recibidoEl),
                                        QString::number(int(l.esFaltante)),
                                        l.recibidoEl.timeSpec() == Qt::LocalTime ? "local" : "utc"}
                         .join('|');
                 }),
                 esperado);
    }

    // The fields are name, unit, remaining amount and days left. The id and the expiry date are
    // not in the line, but the expiry is required here, unlike in a full lot.
    void anExpiringLotIsRead_data() {
        QTest::addColumn<QJsonObject>("cambios");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("as sent") << QJsonObject{} << "Leche|l|6|2";
        QTest::newRow("days 2.9 truncate") << QJsonObject{{"diasParaVencer", 2.9}} << "Leche|l|6|2";
        // Days are cut towards zero, not rounded down: -1.7 gives -1, where a floor would give -2.
        // In the same way 2.9 gives 2 and not 3.
        QTest::newRow("days -1.7 truncate") << QJsonObject{{"diasParaVencer", -1.7}} << "Leche|l|6|-1";
        QTest::newRow("days null") << QJsonObject{{"diasParaVencer", QJsonValue()}} << "Leche|l|6|0";
        QTest::newRow("days missing, name missing")
            << QJsonObject{{"diasParaVencer", kQuitar}, {"ingredientName", kQuitar}} << "|l|6|0";
        QTest::newRow("remaining a word") << QJsonObject{{"cantidadRestante", "seis"}} << "Leche|l|0|2";
        // The two numbers follow different rules: a text in the days fails even when it holds
        // digits, while a word in the remaining amount just gives 0. A null or missing number of
        // days also gives 0.
        QTest::newRow("days a text fails") << QJsonObject{{"diasParaVencer", "2"}} << "falla";
        QTest::newRow("no venceEl fails") << QJsonObject{{"venceEl", kQuitar}} << "falla";
        QTest::newRow("no ingredientId fails") << QJsonObject{{"ingredientId", kQuitar}} << "falla";
    }
    void anExpiringLotIsRead() {
        QFETCH(QJsonObject, cambios);
        QFETCH(QString, esperado);
        const QJsonObject j = con(kVence, cambios);
        QCOMPARE(leido([&] {
                     const LoteQueVence l = LoteQueVence::fromJson(j);
                     return QStringList{l.ingredientName, l.unit, QString::number(l.cantidadRestante),
                                        QString::number(l.diasParaVencer)}
                         .join('|');
                 }),
                 esperado);
    }

    // A recipe line needs its inner ingredient with name and unit, and a readable quantity. Only
    // the cost may be missing, and it then counts as 0.
    void aRecipeLineIsRead_data() {
        QTest::addColumn<QJsonObject>("cambios");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("as sent") << QJsonObject{} << "ing-1|Carne|kg|0.3|32000";
        QTest::newRow("cost missing: 0")
            << QJsonObject{{"ingredient.costPerUnit", kQuitar}} << "ing-1|Carne|kg|0.3|0";
        QTest::newRow("no ingredient fails") << QJsonObject{{"ingredient", kQuitar}} << "falla";
        QTest::newRow("quantity null fails") << QJsonObject{{"quantityPerUnit", QJsonValue()}} << "falla";
        QTest::newRow("no unit fails") << QJsonObject{{"ingredient.unit", kQuitar}} << "falla";
    }
    void aRecipeLineIsRead() {
        QFETCH(QJsonObject, cambios);
        QFETCH(QString, esperado);
        const QJsonObject j = con(kReceta, cambios);
        QCOMPARE(leido([&] {
                     const RecipeItem r = RecipeItem::fromJson(j);
                     return QStringList{r.ingredientId, r.name, r.unit, QString::number(r.quantityPerUnit),
                                        QString::number(r.costPerUnit)}
                         .join('|');
                 }),
                 esperado);
    }

    void aPriceNoticeIsRead_data() {
        QTest::addColumn<QJsonObject>("cambios");
        QTest::addColumn<QString>("esperado");
        // subio|before|after|variation|dishes as name:before>now
        QTest::newRow("as sent") << QJsonObject{} << "0|32000|30000|-6.25|Churrasco:9860>9260";
        // Without the flag the notice counts as a rise, even though in this row the cost goes from
        // 32000 to 30000. The reading takes the direction from "subio" alone and does not work it
        // out from the costs.
        QTest::newRow("no subio: up")
            << QJsonObject{{"subio", kQuitar}} << "1|32000|30000|-6.25|Churrasco:9860>9260";
        // A missing list of dishes is an empty list, so the line ends in a bar with nothing after
        // it, and a null variation reads as 0.
        QTest::newRow("no platos, variation null")
            << QJsonObject{{"platos", kQuitar}, {"variacion", QJsonValue()}} << "0|32000|30000|0|";
        QTest::newRow("subio a text fails") << QJsonObject{{"subio", "sí"}} << "falla";
        // As with an ingredient's components, one unreadable dish fails the whole notice. After a
        // movement such a failure is not passed on; the test of the movement's notice shows that
        // it counts as no notice.
        QTest::newRow("a dish without id fails")
            << QJsonObject{{"platos", QJsonArray{QJsonObject{{"name", "Churrasco"}}}}} << "falla";
        QTest::newRow("a dish a text fails") << QJsonObject{{"platos", QJsonArray{"Churrasco"}}} << "falla";
    }
    void aPriceNoticeIsRead() {
        QFETCH(QJsonObject, cambios);
        QFETCH(QString, esperado);
        const QJsonObject j = con(kAviso, cambios);
        QCOMPARE(leido([&] {
                     const AvisoDePrecio a = AvisoDePrecio::fromJson(j);
                     // Each dish becomes name:before>now, and the dishes are joined by commas, so
                     // an empty list gives an empty field and the order of the dishes is checked
                     // too.
                     QStringList platos;
                     for (const PlatoAfectado &p : a.platos)
                         platos << p.name + ':' + QString::number(p.costoAntes) + '>' +
                                       QString::number(p.costoAhora);
                     return QStringList{QString::number(int(a.subio)), QString::number(a.costoAnterior),
                                        QString::number(a.costoNuevo), QString::number(a.variacion),
                                        platos.join(',')}
                         .join('|');
                 }),
                 esperado);
    }

    void aCategoryIsRead_data() {
        // The rows hold whole objects instead of changes to a base, since a category has just two
        // fields, and both are required texts.
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("as sent") << QJsonObject{{"id", "c1"}, {"name", "Carnes"}} << "c1|Carnes";
        QTest::newRow("no name fails") << QJsonObject{{"id", "c1"}} << "falla";
        QTest::newRow("id a number fails") << QJsonObject{{"id", 1}, {"name", "Carnes"}} << "falla";
    }
    void aCategoryIsRead() {
        QFETCH(QJsonObject, json);
        QFETCH(QString, esperado);
        QCOMPARE(leido([&] {
                     const IngredientCategoryModel c = IngredientCategoryModel::fromJson(json);
                     return c.id() + '|' + c.name();
                 }),
                 esperado);
    }

    // A whole number is written without decimals and any other with exactly three, always with a
    // point and without grouping. The rows cover both forms, both signs and the edges where
    // rounding comes in.
    void theQuantityText_data() {
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("texto");
        QTest::newRow("2") << 2.0 << "2";
        QTest::newRow("3") << 3.0 << "3";
        QTest::newRow("2.5") << 2.5 << "2.500";
        QTest::newRow("3.25") << 3.25 << "3.250";
        QTest::newRow("-0.25") << -0.25 << "-0.250";
        // Whether a number is whole is decided on the value itself and not on its rounded text.
        // 0.0004 is not whole, so it takes three decimals and shows as "0.000", while a true zero
        // shows as "0".
        QTest::newRow("0.0004") << 0.0004 << "0.000";
        QTest::newRow("0.0005 rounds up") << 0.0005 << "0.001";
        QTest::newRow("no grouping") << 12345.5 << "12345.500";
        QTest::newRow("large whole") << 1000000.0 << "1000000";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero is equal to zero in a comparison but would keep its sign when formatted,
        // so it needs care to come out as "0" and not "-0".
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("-7") << -7.0 << "-7";
    }
    void theQuantityText() {
        QFETCH(double, cantidad);
        QFETCH(QString, texto);
        QCOMPARE(cantidadDeInventario(cantidad), texto);
    }

    // ---- Requests: path, body and the reloads after them, in order ----

    void everyOperationSendsItsRequestThenItsReloads_data() {
        // The first column picks an entry from the map in the test. The second lists every request
        // in order, the operation's own first and its reloads after it. The third is the exact
        // body of the first request, empty when it has none.
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QStringList>("esperados");
        QTest::addColumn<QString>("cuerpoEsperado");
        QTest::newRow("loadIngredientCategories")
            << "loadIngredientCategories" << QStringList{"GET /inventory/ingredient-categories"} << "";
        QTest::newRow("loadIngredients")
            << "loadIngredients" << QStringList{"GET /inventory/ingredients"} << "";
        QTest::newRow("loadStock without the flag")
            << "loadStock" << QStringList{"GET /inventory/stock?branchId=branch-centro&lowStockOnly=false"}
            << "";
        QTest::newRow("loadStock low only")
            << "loadStockBajo" << QStringList{"GET /inventory/stock?branchId=branch-centro&lowStockOnly=true"}
            << "";
        QTest::newRow("loadPreparations")
            << "loadPreparations" << QStringList{"GET /inventory/preparations"} << "";
        // The call passes no number of days, so this row pins the default of 7 that goes into the
        // query.
        QTest::newRow("loadVencimientos")
            << "loadVencimientos" << QStringList{"GET /inventory/vencimientos?branchId=branch-centro&dias=7"}
            << "";
        QTest::newRow("loadLotes")
            << "loadLotes"
            << QStringList{"GET /inventory/lotes?branchId=branch-centro&ingredientId=ing-leche"} << "";
        QTest::newRow("loadRecipe") << "loadRecipe"
                                    << QStringList{"GET /inventory/products/prod-churrasco/ingredients"}
                                    << "";
        // Only the three given fields are sent: category, preparation flag and yield are left out
        // altogether and not sent as null or false. No reload follows either, since the provider
        // adds the created ingredient to its list itself.
        QTest::newRow("createIngredient, plain")
            << "createIngredient" << QStringList{"POST /inventory/ingredients"}
            << R"({"name":"Sal","unit":"kg","costPerUnit":1200.5})";
        QTest::newRow("createIngredient, preparation with all")
            << "createPreparation" << QStringList{"POST /inventory/ingredients"}
            << R"({"name":"Salsa","unit":"l","costPerUnit":0,"categoryId":"icat-verduras","isPreparation":true,"batchYield":2.5})";
        QTest::newRow("actualizarInsumo with category")
            << "actualizarInsumo"
            << QStringList{"PATCH /inventory/ingredients/ing-tomate", "GET /inventory/ingredients",
                           "GET /inventory/preparations"}
            << R"({"name":"Tomate chonto","costPerUnit":4000,"categoryId":"icat-verduras"})";
        // Here the missing category is sent as an explicit null, unlike in a creation, where the
        // key is left out. If the key were left out of this PATCH, the request would not say that
        // the category has to go.
        QTest::newRow("actualizarInsumo without category clears it")
            << "actualizarInsumoSinCategoria"
            << QStringList{"PATCH /inventory/ingredients/ing-tomate", "GET /inventory/ingredients",
                           "GET /inventory/preparations"}
            << R"({"name":"Tomate","costPerUnit":3800,"categoryId":null})";
        // Nothing is sent as DELETE: the ingredient is switched off with "active" set to false.
        // Both the ingredients and the preparations are then reloaded, as after an edit.
        QTest::newRow("eliminarInsumo")
            << "eliminarInsumo"
            << QStringList{"PATCH /inventory/ingredients/ing-huevo", "GET /inventory/ingredients",
                           "GET /inventory/preparations"}
            << R"({"active":false})";
        QTest::newRow("createIngredientCategory")
            << "createIngredientCategory" << QStringList{"POST /inventory/ingredient-categories"}
            << R"({"name":"Granos"})";
        // Also a PATCH that switches the record off, but without a reload: the provider takes the
        // category out of the list it already has.
        QTest::newRow("deleteIngredientCategory")
            << "deleteIngredientCategory"
            << QStringList{"PATCH /inventory/ingredient-categories/icat-bebidas"} << R"({"active":false})";
        // The alert belongs to one branch, so the branch goes in the body, and the stock reloaded
        // afterwards is that of the same branch, with the low-stock filter off.
        QTest::newRow("updateMinStockAlert")
            << "updateMinStockAlert"
            << QStringList{"PATCH /inventory/stock/ing-tomate/min-alert",
                           "GET /inventory/stock?branchId=branch-centro&lowStockOnly=false"}
            << R"({"branchId":"branch-centro","minStockAlert":2.5})";
        // The rows go out in the order they were given, tomato before meat, which is not
        // alphabetical. An empty reason leaves the "reason" key out; the next row shows where it
        // goes when there is one.
        QTest::newRow("ajustarInventario, two rows in the count's order, no reason")
            << "ajustarInventario"
            << QStringList{"POST /inventory/adjustments",
                           "GET /inventory/stock?branchId=branch-centro&lowStockOnly=false"}
            << R"({"branchId":"branch-centro","items":[{"ingredientId":"ing-tomate","countedQuantity":5.5},{"ingredientId":"ing-carne-res","countedQuantity":10}]})";
        QTest::newRow("ajustarInventario with reason")
            << "ajustarInventarioConMotivo"
            << QStringList{"POST /inventory/adjustments",
                           "GET /inventory/stock?branchId=branch-centro&lowStockOnly=false"}
            << R"({"branchId":"branch-centro","reason":"Fin de mes","items":[{"ingredientId":"ing-leche","countedQuantity":17}]})";
        // A movement reloads the stock first and then the ingredients. The order is part of the
        // expectation, and other tests hold or fail the first reload to see what becomes of the
        // second.
        QTest::newRow("createMovement, waste")
            << "createMovement"
            << QStringList{"POST /inventory/movements",
                           "GET /inventory/stock?branchId=branch-centro&lowStockOnly=false",
                           "GET /inventory/ingredients"}
            << R"({"branchId":"branch-centro","ingredientId":"ing-leche","type":"MERMA","quantity":1.25})";
        // The keys of "compra" arrive in the order they were inserted, which a QJsonObject would
        // not keep, as it sorts them. The expiry is written as local time with milliseconds and
        // without a zone, so 08:30 stays 08:30 whatever the machine's time zone.
        QTest::newRow("createMovement, purchase with expiry")
            << "createMovementCompra"
            << QStringList{"POST /inventory/movements",
                           "GET /inventory/stock?branchId=branch-centro&lowStockOnly=false",
                           "GET /inventory/ingredients"}
            << R"({"branchId":"branch-centro","ingredientId":"ing-leche","type":"ENTRADA","quantity":10,"reason":"Pedido semanal","compra":{"supplierId":"sup-lacteos","amount":45000,"paymentMethod":"CASH","paidFromCash":false},"venceEl":"2026-12-30T08:30:00.000"})";
        QTest::newRow("produceBatches")
            << "produceBatches"
            << QStringList{"POST /inventory/preparations/prep-hogao/produce", "GET /inventory/preparations"}
            << R"({"branchId":"branch-centro","batches":1.5})";
        QTest::newRow("setPreparationItems")
            << "setPreparationItems"
            << QStringList{"PUT /inventory/preparations/prep-hogao/items", "GET /inventory/preparations"}
            << R"({"componentes":[{"componentId":"ing-tomate","quantity":2},{"componentId":"ing-aceite","quantity":0.25}],"batchYield":3})";
        // Without a yield the key is left out, not sent as null. This differs from the category in
        // an ingredient's edit, where null has a meaning of its own.
        QTest::newRow("setPreparationItems without yield")
            << "setPreparationItemsSinRendimiento"
            << QStringList{"PUT /inventory/preparations/prep-hogao/items", "GET /inventory/preparations"}
            << R"({"componentes":[{"componentId":"ing-tomate","quantity":2}]})";
        QTest::newRow("linkRecipeIngredient")
            << "linkRecipeIngredient" << QStringList{"POST /inventory/products/prod-bandeja/ingredients"}
            << R"({"ingredientId":"ing-tomate","quantityPerUnit":0.1})";
        QTest::newRow("unlinkRecipeIngredient")
            << "unlinkRecipeIngredient"
            << QStringList{"DELETE /inventory/products/prod-bandeja/ingredients/ing-huevo"} << "";
        // The id "ing/..?x&y" has to reach the server as one value. The slash, question mark and
        // ampersand are percent-encoded to %2F, %3F and %26; unencoded, the ampersand would end
        // the parameter and begin another one called y.
        QTest::newRow("ids are one path segment")
            << "idConBarra"
            << QStringList{"GET /inventory/lotes?branchId=branch-centro&ingredientId=ing%2F..%3Fx%26y"} << "";
    }
    void everyOperationSendsItsRequestThenItsReloads() {
        QFETCH(QString, operacion);
        QFETCH(QStringList, esperados);
        QFETCH(QString, cuerpoEsperado);
        const QString c = QStringLiteral("branch-centro");
        // Maps the name in the table to the call it stands for. Every entry has the type
        // Task<void>, so operations that return a value are wrapped in a small coroutine that
        // waits for them and drops it. Those coroutines read their captures from the closure, so
        // the map must outlive the task, which it does as a local that stays until the end of the
        // test.
        const std::map<QString, std::function<QCoro::Task<void>()>> operaciones{
            {"loadIngredientCategories", [&] { return inv->loadIngredientCategories(); }},
            {"loadIngredients", [&] { return inv->loadIngredients(); }},
            {"loadStock", [&] { return inv->loadStock(c); }},
            {"loadStockBajo", [&] { return inv->loadStock(c, true); }},
            {"loadPreparations", [&] { return inv->loadPreparations(); }},
            {"loadVencimientos", [&] { return inv->loadVencimientos(c); }},
            {"loadLotes", [&] { return inv->loadLotes(c, "ing-leche"); }},
            {"idConBarra", [&] { return inv->loadLotes(c, "ing/..?x&y"); }},
            {"loadRecipe",
             [&]() -> QCoro::Task<void> {
                 {
                     auto tarea = inv->loadRecipe("prod-churrasco");
                     (void)co_await std::move(tarea);
                 }
             }},
            {"createIngredient",
             [&]() -> QCoro::Task<void> {
                 {
                     auto tarea = inv->createIngredient("Sal", "kg", 1200.5);
                     (void)co_await std::move(tarea);
                 }
             }},
            {"createPreparation",
             [&]() -> QCoro::Task<void> {
                 {
                     auto tarea =
                         inv->createIngredient("Salsa", "l", 0, QStringLiteral("icat-verduras"), true, 2.5);
                     (void)co_await std::move(tarea);
                 }
             }},
            {"actualizarInsumo",
             [&] {
                 return inv->actualizarInsumo("ing-tomate", QStringLiteral("icat-verduras"), "Tomate chonto",
                                              4000);
             }},
            {"actualizarInsumoSinCategoria",
             [&] { return inv->actualizarInsumo("ing-tomate", std::nullopt, "Tomate", 3800); }},
            {"eliminarInsumo", [&] { return inv->eliminarInsumo("ing-huevo"); }},
            {"createIngredientCategory",
             [&]() -> QCoro::Task<void> {
                 {
                     auto tarea = inv->createIngredientCategory("Granos");
                     (void)co_await std::move(tarea);
                 }
             }},
            {"deleteIngredientCategory", [&] { return inv->deleteIngredientCategory("icat-bebidas"); }},
            {"updateMinStockAlert", [&] { return inv->updateMinStockAlert("ing-tomate", c, 2.5); }},
            {"ajustarInventario",
             [&]() -> QCoro::Task<void> {
                 {
                     auto tarea = inv->ajustarInventario(c, {{"ing-tomate", 5.5}, {"ing-carne-res", 10}}, "");
                     (void)co_await std::move(tarea);
                 }
             }},
            {"ajustarInventarioConMotivo",
             [&]() -> QCoro::Task<void> {
                 {
                     auto tarea = inv->ajustarInventario(c, {{"ing-leche", 17}}, "Fin de mes");
                     (void)co_await std::move(tarea);
                 }
             }},
            {"createMovement",
             [&]() -> QCoro::Task<void> {
                 {
                     auto tarea = inv->createMovement(c, "ing-leche", "MERMA", 1.25, "");
                     (void)co_await std::move(tarea);
                 }
             }},
            {"createMovementCompra",
             [&]() -> QCoro::Task<void> {
                 // Local to the coroutine, so it stays alive in its frame while the request is on
                 // its way. The insertion order here is the order expected in the body.
                 ObjetoJsonOrdenado compra;
                 compra.insert("supplierId", "sup-lacteos");
                 compra.insert("amount", 45000);
                 compra.insert("paymentMethod", "CASH");
                 compra.insert("paidFromCash", false);
                 {
                     // The QDateTime has no explicit zone and so is local time, which is what the
                     // expected body without a zone relies on.
                     auto tarea = inv->createMovement(c, "ing-leche", "ENTRADA", 10, "Pedido semanal", compra,
                                                      QDateTime(QDate(2026, 12, 30), QTime(8, 30)));
                     (void)co_await std::move(tarea);
                 }
             }},
            {"produceBatches",
             [&]() -> QCoro::Task<void> {
                 {
                     auto tarea = inv->produceBatches(c, "prep-hogao", 1.5);
                     (void)co_await std::move(tarea);
                 }
             }},
            {"setPreparationItems",
             [&] {
                 return inv->setPreparationItems("prep-hogao", {{"ing-tomate", 2}, {"ing-aceite", 0.25}},
                                                 3.0);
             }},
            {"setPreparationItemsSinRendimiento",
             [&] {
                 return inv->setPreparationItems("prep-hogao", {{"ing-tomate", 2}}, std::nullopt);
             }},
            {"linkRecipeIngredient",
             [&]() -> QCoro::Task<void> {
                 {
                     auto tarea = inv->linkRecipeIngredient("prod-bandeja", "ing-tomate", 0.1);
                     (void)co_await std::move(tarea);
                 }
             }},
            {"unlinkRecipeIngredient",
             [&]() -> QCoro::Task<void> {
                 {
                     auto tarea = inv->unlinkRecipeIngredient("prod-bandeja", "ing-huevo");
                     (void)co_await std::move(tarea);
                 }
             }},
        };
        // An operation name that is not in the map makes at() throw, so a misspelt row can't pass
        // without running anything. The wait ends only after the reloads, so the list read below
        // is complete.
        const auto r = esperar(operaciones.at(operacion)());
        // The demo has no such ingredient; its request is what counts here.
        if (operacion == "idConBarra")
            QVERIFY(r.lanzo<ApiException>());
        else
            QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // Compares the whole list, so a reload that is missing, extra or out of order fails the
        // test. It comes before the body check, which would read an empty text if there had been
        // no request at all.
        QCOMPARE(pedidos(), esperados);
        QCOMPARE(cuerpo(0), cuerpoEsperado);
    }

    // ---- What the state keeps ----

    void loadsFillTheirListsInTheServersOrder() {
        // Created before the load starts, so that it also counts the signal sent at the beginning.
        QSignalSpy cambios(inv.get(), &InventoryProvider::changed);
        auto tarea = inv->loadStock("branch-centro");
        // The flag is already set when the call returns its task, before anything waits for it:
        // the load runs up to its first suspension at once.
        QVERIFY(inv->loading());
        QVERIFY(esperar(std::move(tarea)).ok());
        QVERIFY(!inv->loading());
        // One signal when the load begins and one when it ends, so the list and the flag are
        // announced together and not one after the other.
        QCOMPARE(cambios.count(), 2);
        const QStringList orden = ids(inv->stock());
        QCOMPARE(orden.size(), 10);
        QCOMPARE(orden.first(), QStringLiteral("ing-aceite"));
        // The list and the model are two views of the same rows, so both must hold the ten. The
        // model also finds a row by its ingredient's id.
        QCOMPARE(inv->stockModel().count(), 10);
        const auto pollo = inv->stockModel().valor("ing-pollo");
        QVERIFY(pollo);
        QCOMPARE(pollo->currentStock(), 3.2);
        // The chicken is at 3.2 with an alert of 4, which is why the low-only load below includes
        // it. The oil has no alert, so it can't count as low.
        QCOMPARE(pollo->minStockAlert(), std::optional<double>(4));
        QCOMPARE(inv->stockModel().valor("ing-aceite")->minStockAlert(), std::nullopt);

        QVERIFY(esperar(inv->loadStock("branch-centro", true)).ok());
        // The filtered load replaces the list rather than adding to it: of the ten rows the three
        // low ones remain.
        QCOMPARE(ids(inv->stock()), (QStringList{"ing-cebolla", "ing-pollo", "ing-queso"}));

        QVERIFY(esperar(inv->loadIngredients()).ok());
        QVERIFY(esperar(inv->loadPreparations()).ok());
        QVERIFY(esperar(inv->loadIngredientCategories()).ok());
        QVERIFY(esperar(inv->loadVencimientos("branch-centro")).ok());
        QCOMPARE(inv->ingredients().size(), 10);
        // Preparations are kept in a list of their own. The components come along with each one,
        // with their names already read.
        QCOMPARE(idsDe(inv->preparations()), QStringList{"prep-hogao"});
        QCOMPARE(inv->preparations().first().componentes().first().name, QStringLiteral("Tomate"));
        // The order is the server's: drinks come last, where sorting by id would have put them
        // first.
        QCOMPARE(idsDe(inv->categories()),
                 (QStringList{"icat-carnes", "icat-lacteos", "icat-verduras", "icat-bebidas"}));
        QVERIFY(!inv->vencimientos().isEmpty());
        QCOMPARE(inv->vencimientos().first().ingredientName, QStringLiteral("Leche entera"));
        QCOMPARE(inv->vencimientos().first().diasParaVencer, 2);
    }

    // A failed load leaves its list, clears the flag and reaches the caller; loadLotes stores nothing.
    void aFailedLoadLeavesItsList_data() {
        // Each row gives the path to break, the scripted reply, and the kind of exception
        // expected: "api" for a refusal by the server, "red" for a lost connection, "lectura" for
        // a reply that can't be read.
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("falla");
        const QString stock = QStringLiteral("/inventory/stock");
        QTest::newRow("refused") << stock
                                 << QJsonObject{{"status", 500}, {"body", QJsonObject{{"message", "Caído"}}}}
                                 << "api";
        // Three drops, where the other rows leave the count to the default of one, so further GETs
        // of the same path are cut as well and the load can't succeed on a second or third try.
        QTest::newRow("dropped") << stock << QJsonObject{{"drop", true}, {"times", 3}} << "red";
        // The only row in the reply has an unreadable alert. The load must then fail as a whole
        // and not leave the list empty or shortened.
        QTest::newRow("alert a word")
            << stock << QJsonObject{{"body", QJsonArray{con(kStock, {{"minStockAlert", "tres"}})}}}
            << "lectura";
        QTest::newRow("not a list") << stock << QJsonObject{{"body", QJsonObject{{"rows", QJsonArray{}}}}}
                                    << "lectura";
        QTest::newRow("lots without recibidoEl")
            << "/inventory/lotes" << QJsonObject{{"body", QJsonArray{con(kLote, {{"recibidoEl", kQuitar}})}}}
            << "lectura";
        QTest::newRow("ingredients refused")
            << "/inventory/ingredients"
            << QJsonObject{{"status", 403}, {"body", QJsonObject{{"message", "No"}}}} << "api";
    }
    void aFailedLoadLeavesItsList() {
        QFETCH(QString, ruta);
        QFETCH(QJsonObject, guion);
        QFETCH(QString, falla);
        // Both lists are filled first, so there is something to lose. Without this, an emptied
        // list could not be told from one that was kept.
        QVERIFY(esperar(inv->loadStock("branch-centro")).ok());
        QVERIFY(esperar(inv->loadIngredients()).ok());
        const QList<IngredientStockModel> antes = inv->stock();
        const QList<Ingredient> insumosAntes = inv->ingredients();
        // The script answers GET requests only, and a count of one is filled in when the row gives
        // none. It is set after the first loads, so those still get their normal replies.
        guion.insert("method", "GET");
        guion.insert("path", ruta);
        if (!guion.contains("times")) guion.insert("times", 1);
        b.script(guion);
        // Starts after the successful loads, so the two signals counted below belong to the failed
        // one: one at its start and one at its end, when the flag is cleared.
        QSignalSpy cambios(inv.get(), &InventoryProvider::changed);
        Resultado<void> r;
        if (ruta == "/inventory/lotes") {
            r = esperar(inv->loadLotes("branch-centro", "ing-leche"));
            // An empty optional means that nothing is stored for this branch and ingredient, which
            // differs from a stored list that has no lots.
            QVERIFY(!inv->lotesDe("branch-centro", "ing-leche"));
        } else if (ruta == "/inventory/ingredients") {
            r = esperar(inv->loadIngredients());
        } else {
            r = esperar(inv->loadStock("branch-centro"));
        }
        if (falla == "api") QVERIFY(r.lanzo<ApiException>());
        if (falla == "red") QVERIFY(r.lanzo<NetworkException>());
        if (falla == "lectura") QVERIFY(r.lanzo<DecodingException>());
        QVERIFY(!inv->loading());
        QCOMPARE(cambios.count(), 2);
        // Compares whole rows and not just ids. The other list is checked as well, since a failure
        // in one load must not touch what another has filled.
        QCOMPARE(inv->stock(), antes);
        QCOMPARE(inv->ingredients(), insumosAntes);
    }

    void deletingACategoryKeepsTheIngredients() {
        QVERIFY(esperar(inv->loadIngredientCategories()).ok());
        QVERIFY(esperar(inv->loadIngredients()).ok());
        const QList<Ingredient> insumos = inv->ingredients();
        QVERIFY(esperar(inv->deleteIngredientCategory("icat-bebidas")).ok());
        // The other three keep their order, and the ingredients below are compared with the copy
        // taken before, so a change in any of them would show.
        QCOMPARE(idsDe(inv->categories()), (QStringList{"icat-carnes", "icat-lacteos", "icat-verduras"}));
        QCOMPARE(inv->ingredients(), insumos);
        // A refused one changes nothing.
        b.script({{"method", "PATCH"},
                  {"path", "/inventory/ingredient-categories/icat-carnes"},
                  {"status", 409},
                  {"body", QJsonObject{{"message", "En uso"}}},
                  {"times", 1}});
        // The category may leave the list only after the server has accepted: with the 409 all
        // three are still there.
        QVERIFY(esperar(inv->deleteIngredientCategory("icat-carnes")).lanzo<ApiException>());
        QCOMPARE(inv->categories().size(), 3);
    }

    void createdOnesJoinTheEndOfTheirList() {
        QVERIFY(esperar(inv->loadIngredients()).ok());
        QVERIFY(esperar(inv->loadPreparations()).ok());
        QVERIFY(esperar(inv->loadIngredientCategories()).ok());
        // Created as a preparation, so the next checks can show which list it enters: it goes to
        // the end of the ingredients and is marked as a preparation.
        const auto prep = esperar(inv->createIngredient("Salsa verde", "l", 0, std::nullopt, true, 2.0));
        QVERIFY(prep.ok());
        QCOMPARE(inv->ingredients().last().name(), QStringLiteral("Salsa verde"));
        QVERIFY(inv->ingredients().last().isPreparation());
        // The preparations still hold only the one that was loaded. The new one appears there with
        // the next load of that list, as a creation sends no reload.
        QCOMPARE(inv->preparations().size(), 1);
        QVERIFY(esperar(inv->createIngredientCategory("Granos")).ok());
        QCOMPARE(inv->categories().last().name(), QStringLiteral("Granos"));
    }

    void aMovementReturnsTheNoticeOnlyWhenThereIsOne_data() {
        // The column is a QJsonValue and not an object, because one row answers with a list. The
        // expected text is the notice's new cost, or "-" when there is no notice.
        QTest::addColumn<QJsonValue>("respuesta");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("no aviso") << QJsonValue(QJsonObject{{"movement", QJsonObject{}}}) << "-";
        QTest::newRow("aviso null") << QJsonValue(QJsonObject{{"aviso", QJsonValue()}}) << "-";
        QTest::newRow("a list") << QJsonValue(QJsonArray{}) << "-";
        QTest::newRow("aviso") << QJsonValue(QJsonObject{{"aviso", kAviso}}) << "30000";
        // The movement is booked: an unreadable notice is left out, never a failure to retry.
        QTest::newRow("aviso unreadable")
            << QJsonValue(QJsonObject{{"aviso", QJsonObject{{"subio", "sí"}}}}) << "-";
    }
    void aMovementReturnsTheNoticeOnlyWhenThereIsOne() {
        QFETCH(QJsonValue, respuesta);
        QFETCH(QString, aviso);
        // Only the POST is scripted, so the two reloads after it get the back end's normal
        // replies. The scripted answer takes the place of the real one, which lets each row choose
        // its shape.
        b.script({{"method", "POST"},
                  {"path", "/inventory/movements"},
                  {"status", 201},
                  {"body", respuesta},
                  {"times", 1}});
        const auto r = esperar(inv->createMovement("branch-centro", "ing-leche", "MERMA", 1, ""));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // There are two optionals here: the outer one is the result of the wait, the inner one is
        // the notice. The outer is filled in every row, since a movement without a notice is still
        // a success.
        QCOMPARE(r.valor->has_value() ? QString::number((*r.valor)->costoNuevo) : QStringLiteral("-"), aviso);
    }

    // The server's own notice after a purchase that moves the cost.
    void aPurchaseThatMovesTheCostComesWithItsNotice() {
        // Only the amount is given. 95000 for the 2.5 bought makes 38000 per unit, above the 32000
        // held so far, which is what moves the cost.
        ObjetoJsonOrdenado compra;
        compra.insert("amount", 95000);
        const auto r =
            esperar(inv->createMovement("branch-centro", "ing-carne-res", "ENTRADA", 2.5, "", compra));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(r.valor->has_value());
        const AvisoDePrecio a = **r.valor;
        QVERIFY(a.subio);
        QCOMPARE(a.costoAnterior, 32000.0);
        // The figure fits a weighted average: 12.5 in stock at 32000 is 400000, plus 95000 paid
        // makes 495000, and divided by the new stock of 15 that gives 33000.
        QCOMPARE(a.costoNuevo, 33000.0);
        QCOMPARE(a.platos.size(), 2);
        // Nothing has loaded the stock in this test, so the row can only come from the reload that
        // the movement makes itself.
        QCOMPARE(inv->stockModel().valor("ing-carne-res")->currentStock(), 15.0);
    }

    void anAdjustmentReturnsTheServersReply() {
        QVERIFY(esperar(inv->loadStock("branch-centro")).ok());
        const auto r = esperar(inv->ajustarInventario(
            "branch-centro", {{"ing-tomate", 5.5}, {"ing-carne-res", 12.5}, {"ing-leche", 20}}, "Conteo"));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // Three rows are sent but two count as adjusted: the meat is counted at 12.5, which is
        // what the demo already holds, so that count changes nothing.
        QCOMPARE(r.valor->value("ajustados").toArray().size(), 2);
        QCOMPARE(inv->stockModel().valor("ing-tomate")->currentStock(), 5.5);
        QCOMPARE(inv->stockModel().valor("ing-leche")->currentStock(), 20.0);
        // A reply that is no object fails, after the stock was reloaded.
        b.script({{"method", "POST"},
                  {"path", "/inventory/adjustments"},
                  {"status", 201},
                  {"body", QJsonArray{}},
                  {"times", 1}});
        // Clears the log so that the size below counts only the second adjustment: the POST and
        // the reload of the stock. The reload has to run even though the reply can't be read,
        // because the server may have stored the count.
        b.clearRequests();
        QVERIFY(esperar(inv->ajustarInventario("branch-centro", {{"ing-tomate", 1}}, ""))
                    .lanzo<DecodingException>());
        QCOMPARE(pedidos().size(), 2);
    }

    // ---- Decisions ----

    // A change the server stored succeeds even when the reload after it fails; the reload's failure
    // is kept apart, and the next good load of that list clears it.
    void aStoredChangeIsReportedAsStored_data() {
        // The first column is the change to make and the second the one reload that fails.
        // Operations with two reloads appear twice, so each of them is tried as the failing one.
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QString>("recarga");
        QTest::newRow("count, stock reload fails") << "ajustar"
                                                   << "/inventory/stock";
        QTest::newRow("movement, stock reload fails") << "movimiento"
                                                      << "/inventory/stock";
        QTest::newRow("movement, ingredient reload fails") << "movimiento"
                                                           << "/inventory/ingredients";
        QTest::newRow("alert, stock reload fails") << "alerta"
                                                   << "/inventory/stock";
        QTest::newRow("edit, ingredient reload fails") << "editar"
                                                       << "/inventory/ingredients";
        QTest::newRow("edit, preparation reload fails") << "editar"
                                                        << "/inventory/preparations";
        QTest::newRow("production, preparation reload fails") << "producir"
                                                              << "/inventory/preparations";
    }
    void aStoredChangeIsReportedAsStored() {
        QFETCH(QString, operacion);
        QFETCH(QString, recarga);
        // Answers one GET with a 503 and then stops, so the later load of the same list succeeds.
        // The change itself is not touched by the script.
        b.script({{"method", "GET"},
                  {"path", recarga},
                  {"status", 503},
                  {"body", QJsonObject{{"message", "Servidor ocupado"}}},
                  {"times", 1}});
        // Named: the coroutine reads its captures from the closure, which must outlive it.
        const auto tareaFn = [&]() -> QCoro::Task<void> {
            if (operacion == "ajustar") {
                auto tarea = inv->ajustarInventario("branch-centro", {{"ing-tomate", 1}}, "");
                (void)co_await std::move(tarea);
            }
            if (operacion == "movimiento") {
                auto tarea = inv->createMovement("branch-centro", "ing-leche", "MERMA", 1, "");
                (void)co_await std::move(tarea);
            }
            if (operacion == "alerta") {
                auto tarea = inv->updateMinStockAlert("ing-tomate", "branch-centro", 9);
                co_await std::move(tarea);
            }
            if (operacion == "editar") {
                auto tarea = inv->actualizarInsumo("ing-tomate", std::nullopt, "Tomate", 3900);
                co_await std::move(tarea);
            }
            if (operacion == "producir") {
                auto tarea = inv->produceBatches("branch-centro", "prep-hogao", 1);
                (void)co_await std::move(tarea);
            }
        };
        // The closure and the task are both locals of the test, so they live until esperar() has
        // finished with them.
        QCoro::Task<void> tarea = tareaFn();
        const auto r = esperar(std::move(tarea));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // The change is reported as done, so this is the one place where the caller can learn that
        // the list on screen may be out of date.
        QVERIFY(!inv->errorDeRecarga().isEmpty());
        // Every reload still ran, in order, after the one that failed.
        const QStringList hechos = pedidos();
        // One change and two reloads. In the rows where the first reload fails, a count of 3 shows
        // that the second was still sent.
        if (operacion == "movimiento") QCOMPARE(hechos.size(), 3);
        if (operacion == "editar") QCOMPARE(hechos.size(), 3);
        // The server has it once.
        if (operacion == "ajustar")
            QCOMPARE(stockDe("branch-centro", "ing-tomate").value("currentStock").toDouble(), 1.0);
        // Loads the same list whose reload failed, this time without the script. Loading a
        // different one would not show that the message is cleared by its own list.
        const auto otraFn = [&]() -> QCoro::Task<void> {
            if (recarga == "/inventory/stock") {
                auto tarea = inv->loadStock("branch-centro");
                co_await std::move(tarea);
            }
            if (recarga == "/inventory/ingredients") {
                auto tarea = inv->loadIngredients();
                co_await std::move(tarea);
            }
            if (recarga == "/inventory/preparations") {
                auto tarea = inv->loadPreparations();
                co_await std::move(tarea);
            }
        };
        QCoro::Task<void> otra = otraFn();
        QVERIFY(esperar(std::move(otra)).ok());
        QCOMPARE(inv->errorDeRecarga(), QString());
    }

    // The reloads after a change stop with the session or the holder: a sign-out or the holder's end
    // while the first reload is on its way sends none of the next, and the change still counts as done.
    void theReloadsStopWithTheSessionOrTheHolder_data() {
        // The columns are the change, the path of its first reload, the request that must not
        // follow, and how it is cut short: true signs out, false destroys the provider.
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QString>("primera");
        QTest::addColumn<QString>("siguiente");
        QTest::addColumn<bool>("cerrarSesion");
        QTest::newRow("edit, sign-out") << "editar"
                                        << "/inventory/ingredients"
                                        << "GET /inventory/preparations" << true;
        QTest::newRow("edit, holder gone") << "editar"
                                           << "/inventory/ingredients"
                                           << "GET /inventory/preparations" << false;
        QTest::newRow("movement, sign-out") << "movimiento"
                                            << "/inventory/stock"
                                            << "GET /inventory/ingredients" << true;
        QTest::newRow("movement, holder gone") << "movimiento"
                                               << "/inventory/stock"
                                               << "GET /inventory/ingredients" << false;
    }
    void theReloadsStopWithTheSessionOrTheHolder() {
        QFETCH(QString, operacion);
        QFETCH(QString, primera);
        QFETCH(QString, siguiente);
        QFETCH(bool, cerrarSesion);
        // The first reload's reply waits until the session or the holder is gone.
        const QString retenida = b.script(
            {{"method", "GET"}, {"path", primera}, {"passthrough", true}, {"holdReply", true}, {"times", 1}});
        // Shared with the coroutine, so the result outlives both the provider and the coroutine's
        // own frame, and can be read after either has gone.
        auto fin = std::make_shared<Resultado<void>>();
        // Runs the change without blocking the test, which still has to sign out or destroy the
        // provider in the middle. The lambda captures nothing and takes its arguments by value, so
        // they live in the coroutine's frame. "terminado" is set after success and failure alike,
        // so the wait below ends in both cases.
        auto correr = [](QCoro::Task<void> t, std::shared_ptr<Resultado<void>> out) -> QCoro::Task<void> {
            try {
                co_await std::move(t);
            } catch (...) {
                out->error = std::current_exception();
            }
            out->terminado = true;
        };
        // Named: the coroutine reads its captures from the closure, which must outlive it.
        const auto cambioFn = [&]() -> QCoro::Task<void> {
            // After each co_await the coroutine must not use the provider again: in half of the
            // rows it has been destroyed by the time the wait ends.
            if (operacion == "editar") {
                auto tarea = inv->actualizarInsumo("ing-tomate", std::nullopt, "Tomate", 3900);
                co_await std::move(tarea);
            } else {
                auto tarea = inv->createMovement("branch-centro", "ing-leche", "MERMA", 1, "");
                (void)co_await std::move(tarea);
            }
        };
        // Kept in a local so that the task stays alive until the end of the test. The change is
        // already under way when this line is done.
        auto enCurso = correr(cambioFn(), fin);
        // Compares only the beginning, so a stock path matches whatever its query says.
        const auto pedido = [&](const QString &comienzo) {
            const QStringList hechos = pedidos();
            return std::any_of(hechos.cbegin(), hechos.cend(),
                               [&](const QString &p) { return p.startsWith(comienzo); });
        };
        // Waits until the back end is holding the reply. By then the change has been stored and
        // the first reload is on its way, which is the moment the test is about; signing out
        // earlier could cut off the change itself.
        QTRY_COMPARE(b.held(retenida), 1);
        QVERIFY(pedido(QStringLiteral("GET ") + primera));
        if (cerrarSesion)
            QVERIFY(esperar(auth->logout()).ok());
        else
            inv.reset();
        // Exactly one reply was waiting. Letting it go resumes the code after the first reload,
        // where the provider has to notice that the session or the holder is gone.
        QCOMPARE(b.release(retenida), 1);
        QTRY_VERIFY(fin->terminado);
        QVERIFY2(fin->ok(), qPrintable(fin->mensaje()));
        // A second reload would be sent right after the first one's reply, so by the time the
        // change has finished it would be in the log. The message lists all the requests made.
        QVERIFY2(!pedido(siguiente), qPrintable(pedidos().join(", ")));
        // Skipped when the provider was destroyed. After a sign-out, the interrupted reload must
        // not be left behind as an error for the next session.
        if (inv) QCOMPARE(inv->errorDeRecarga(), QString());
    }

    // The list holds the reply of the latest request started for it, and `loading` follows that one.
    void theLatestRequestWins() {
        // The first load's reply waits until the second has been applied.
        const QString retenida =
            b.script({{"method", "GET"},
                      {"path", "/inventory/stock?branchId=branch-centro&lowStockOnly=false"},
                      {"passthrough", true},
                      {"holdReply", true},
                      {"times", 1}});
        // Holds the outcome of the slow load. It is shared with the wrapper coroutine, which marks
        // it as finished whether the load succeeds or throws.
        auto primera = std::make_shared<Resultado<void>>();
        auto correr = [](QCoro::Task<void> t, std::shared_ptr<Resultado<void>> out) -> QCoro::Task<void> {
            try {
                co_await std::move(t);
            } catch (...) {
                out->error = std::current_exception();
            }
            out->terminado = true;
        };
        // The script matches the path with its query, so it holds the reply of this branch only
        // and the load of the other one goes through.
        QCoro::Task<void> lenta = inv->loadStock("branch-centro");
        auto enCurso = correr(std::move(lenta), primera);
        QVERIFY(inv->loading());
        // Started second and finished first. It runs to its end while the older load is still
        // waiting.
        QVERIFY(esperar(inv->loadStock("branch-norte")).ok());
        QVERIFY(!primera->terminado);
        // The older load is still on its way, yet the flag is down: it belongs to the latest
        // request, and an overtaken one neither keeps it up nor clears it later.
        QVERIFY(!inv->loading());
        const QStringList norte = ids(inv->stock());
        QVERIFY(!norte.isEmpty());
        // The same ingredient has 3.2 in the other branch, so this value tells whose rows are in
        // the list even where the ids are the same.
        QCOMPARE(inv->stockModel().valor("ing-pollo")->currentStock(), -1.5);
        QTRY_COMPARE(b.held(retenida), 1);
        QCOMPARE(b.release(retenida), 1);
        QTRY_VERIFY(primera->terminado);
        // Being overtaken is not an error for the caller: the old load ends normally and its reply
        // is simply not applied.
        QVERIFY(!primera->error);
        QCOMPARE(ids(inv->stock()), norte);
        QCOMPARE(inv->stockModel().valor("ing-pollo")->currentStock(), -1.5);
        QVERIFY(!inv->loading());
    }

    // Lots are kept per branch and ingredient; a movement, count or production drops the ones it
    // changed, and only those.
    void lotsAreKeptPerBranchAndDroppedByWhatChangesThem_data() {
        // Each row names an operation and the lots that must be gone after it, written as
        // branch/ingredient. Whatever is not named must still be there.
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QStringList>("sinLotes");
        QTest::newRow("movement") << "movimiento" << QStringList{"branch-centro/ing-leche"};
        QTest::newRow("count") << "conteo"
                               << QStringList{"branch-centro/ing-leche", "branch-centro/ing-tomate"};
        // A production uses up components as well as adding to the preparation, so the lots of
        // both are dropped. The tomato stands for the components here.
        QTest::newRow("production") << "produccion"
                                    << QStringList{"branch-centro/prep-hogao", "branch-centro/ing-tomate"};
        QTest::newRow("refused movement") << "rechazado" << QStringList{};
    }
    void lotsAreKeptPerBranchAndDroppedByWhatChangesThem() {
        QFETCH(QString, operacion);
        QFETCH(QStringList, sinLotes);
        // Fills the list that holds each preparation's components before a production needs them
        // to know whose lots have changed.
        QVERIFY(esperar(inv->loadPreparations()).ok());
        // Two of these are never expected to go: the milk of the other branch, which shows that
        // the branch is part of the key, and the eggs, which none of the operations touches.
        const QStringList todos{"branch-centro/ing-leche", "branch-norte/ing-leche",
                                "branch-centro/ing-tomate", "branch-centro/prep-hogao",
                                "branch-centro/ing-huevo"};
        for (const QString &k : todos)
            QVERIFY(esperar(inv->loadLotes(k.section('/', 0, 0), k.section('/', 1))).ok());
        // The same ingredient has two lots in one branch and one in the other, so the two lists
        // are stored apart and neither has replaced the other.
        QCOMPARE(inv->lotesDe("branch-centro", "ing-leche")->size(), 2);
        QCOMPARE(inv->lotesDe("branch-norte", "ing-leche")->size(), 1);
        if (operacion == "rechazado")
            b.script({{"method", "POST"},
                      {"path", "/inventory/movements"},
                      {"status", 400},
                      {"body", QJsonObject{{"message", "No"}}},
                      {"times", 1}});
        const auto tareaFn = [&]() -> QCoro::Task<void> {
            if (operacion == "movimiento" || operacion == "rechazado") {
                auto tarea = inv->createMovement("branch-centro", "ing-leche", "MERMA", 1, "");
                (void)co_await std::move(tarea);
            }
            if (operacion == "conteo") {
                auto tarea =
                    inv->ajustarInventario("branch-centro", {{"ing-leche", 3}, {"ing-tomate", 2}}, "");
                (void)co_await std::move(tarea);
            }
            if (operacion == "produccion") {
                auto tarea = inv->produceBatches("branch-centro", "prep-hogao", 1);
                (void)co_await std::move(tarea);
            }
        };
        QCoro::Task<void> tarea = tareaFn();
        const auto r = esperar(std::move(tarea));
        // Only the refused movement may fail. As the server stored nothing, no lots are dropped in
        // that row, which its empty list of names states.
        QCOMPARE(r.ok(), operacion != "rechazado");
        // Checks both directions at once: a key must have lots exactly when it is not among those
        // named. has_value() is used and not the size, since a list that was loaded empty also
        // counts as kept.
        for (const QString &k : todos)
            QVERIFY2(inv->lotesDe(k.section('/', 0, 0), k.section('/', 1)).has_value() !=
                         sinLotes.contains(k),
                     qPrintable(k));
    }

    // A sign-out puts every list back to its start and drops the replies still on their way.
    void aSignOutEmptiesEverything() {
        // Every list is filled first, so that each check after the sign-out can tell an emptied
        // list from one that was never loaded.
        QVERIFY(esperar(inv->loadStock("branch-centro")).ok());
        QVERIFY(esperar(inv->loadIngredients()).ok());
        QVERIFY(esperar(inv->loadPreparations()).ok());
        QVERIFY(esperar(inv->loadIngredientCategories()).ok());
        QVERIFY(esperar(inv->loadVencimientos("branch-centro")).ok());
        QVERIFY(esperar(inv->loadLotes("branch-centro", "ing-leche")).ok());
        // The reload's reply is kept back until the session has ended.
        const QString retenida = b.script({{"method", "GET"},
                                           {"path", "/inventory/ingredients"},
                                           {"passthrough", true},
                                           {"holdReply", true},
                                           {"times", 1}});
        auto tarde = std::make_shared<Resultado<void>>();
        auto correr = [](QCoro::Task<void> t, std::shared_ptr<Resultado<void>> out) -> QCoro::Task<void> {
            try {
                co_await std::move(t);
            } catch (...) {
                out->error = std::current_exception();
            }
            out->terminado = true;
        };
        // Starts a second load of a list that already has rows. Its reply is the one that arrives
        // after the session has ended.
        QCoro::Task<void> carga = inv->loadIngredients();
        auto enCurso = correr(std::move(carga), tarde);
        QTRY_COMPARE(b.held(retenida), 1);
        QVERIFY(esperar(auth->logout()).ok());
        // Checked before the late reply is released, so the lists are emptied by the sign-out
        // itself and not by something that happens afterwards.
        QVERIFY(inv->stock().isEmpty());
        QVERIFY(inv->ingredients().isEmpty());
        QVERIFY(inv->preparations().isEmpty());
        QVERIFY(inv->categories().isEmpty());
        QVERIFY(inv->vencimientos().isEmpty());
        QVERIFY(!inv->lotesDe("branch-centro", "ing-leche"));
        // A load is still waiting for its reply here, but the flag must be down already, or the
        // next session would begin as if it were loading.
        QVERIFY(!inv->loading());
        QCOMPARE(b.release(retenida), 1);
        QTRY_VERIFY(tarde->terminado);
        // The reply has arrived by now and must have been dropped: if it were applied, the next
        // user would find the ingredients of the session before.
        QVERIFY(inv->ingredients().isEmpty());
    }
};

// The .moc include has to follow, because a class with Q_OBJECT defined in a source file needs its
// generated code compiled in the same file, after the class.
FOG_QTEST_GUILESS_MAIN(TestInventoryProvider)
#include "tst_inventory_provider.moc"
