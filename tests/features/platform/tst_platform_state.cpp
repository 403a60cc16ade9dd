// The console's logic: the rows as the page writes them (NIT, counts read leniently, the latest
// order's local date, the menu's label), the search by name or NIT, and loads against the fake back
// end with its two demo restaurants, none at all, and failures that keep the rows already shown.
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/platform/platform_state.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/sin_servidor.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QTest>
#include <ctime>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Elements that are not objects become empty objects through toObject(), and text that is not an
// array gives an empty list, so a slip in a fixture shows up as wrong rows in the comparison.
QList<QJsonObject> objetos(const char *texto) {
    QList<QJsonObject> out;
    for (const QJsonValue &v : json(texto).toArray())
        out << v.toObject();
    return out;
}

// A row without "businessName" still takes its place, as an empty string, so the comparison sees
// both the count and the order of the rows.
QStringList nombres(const QList<QJsonObject> &filas) {
    QStringList out;
    for (const QJsonObject &f : filas)
        out << f["businessName"].toString();
    return out;
}

} // namespace

// One back end and one client serve the whole run, while init() gives each test freshly seeded
// restaurants and its own PlatformState. The first half calls the static functions fecha,
// subtitulo, menuPublicado and visibles on literal rows, with no load. The second half runs loads
// and reads the outcome from filas(), carga(), ocupado() and sinCoincidencias().
class TestPlatformState : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before estado, which keeps a pointer to it: members are destroyed in reverse order,
    // so the client outlives the state.
    ApiClient api;
    std::unique_ptr<PlatformState> estado;

    // These are the rows left after the search, in the order shown, and not all that were loaded:
    // setBusqueda() changes the result without a new load.
    QStringList titulos() const {
        QStringList out;
        for (const RestauranteDeLaConsola &f : estado->filas().valores())
            out << f.titulo();
        return out;
    }
    // A load the server refuses must pass here too, because the reason is read afterwards from
    // carga()->error(). A failed QVERIFY returns only from this helper, so the calling test goes
    // on.
    void cargar() { QVERIFY(esperar(estado->cargarTarea()).ok()); }

private slots:
    void initTestCase() {
        // The expected dates are local ones at UTC-5, whatever the zone of the machine. tzset()
        // makes the C library take up the new TZ, and both come before any date is converted.
        qputenv("TZ", "America/Bogota");
        tzset();
        QVERIFY2(b.start(), qPrintable(b.error()));
        // The address is set through a static call and shared by every client in the process,
        // which is why unreachable() must put it back.
        ServerAddress::set(b.address());
        api.setTimeLimits(5s, 60s);
    }
    void init() {
        b.reset();
        b.control("POST", QStringLiteral("/__test/demo/plataforma"));
        // Set for every test because the client is shared: aRestaurantsSessionIsRefused leaves a
        // restaurant's token in it.
        api.setAccessToken(b.token(kPlataforma));
        estado = std::make_unique<PlatformState>();
        estado->setApi(&api);
    }
    // The state goes before the next init() resets the back end. After aClosedPageDropsTheReply it
    // is already null, and resetting it again does nothing.
    void cleanup() { estado.reset(); }

    // --- one row ---

    void theDateOfTheLatestOrder_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("fecha");
        QTest::newRow("5 March 2026, no leading zeros") << "2026-03-05T15:00:00.000Z"
                                                        << "5/3/2026";
        // Five hours back from 02:00Z on the 5th is 21:00 on the 4th, so the day comes from local
        // time and not from the first ten characters of the text.
        QTest::newRow("02:00Z is the previous day in Bogotá") << "2026-03-05T02:00:00Z"
                                                              << "4/3/2026";
        // 04:59Z less five hours is 23:59 on 31 December 2026: day, month and year all change.
        QTest::newRow("the last minute of the year, local") << "2027-01-01T04:59:00Z"
                                                            << "31/12/2026";
        // This instant is 04:00Z on the 21st, so a date taken in UTC would be a day late.
        QTest::newRow("with an offset") << "2026-11-20T23:00:00-05:00"
                                        << "20/11/2026";
        QTest::newRow("not an instant, as received") << "hace un rato"
                                                     << "hace un rato";
    }
    void theDateOfTheLatestOrder() {
        QFETCH(QString, texto);
        QFETCH(QString, fecha);
        QCOMPARE(PlatformState::fecha(texto), fecha);
    }

    void theRowsSubtitle_data() {
        QTest::addColumn<QJsonValue>("fila");
        QTest::addColumn<QString>("subtitulo");
        QTest::newRow("everything")
            << json(R"({"businessName":"A","nit":"900123456-7","usuarios":6,"sucursales":2,"pedidos":120,
                        "ultimoPedido":"2026-03-05T15:00:00.000Z"})")
            << "NIT 900123456-7 · 6 usuario(s) · 2 sucursal(es) · 120 pedido(s) · último 5/3/2026";
        // The piece goes together with its separator: the line starts at the users, with no " · "
        // before them.
        QTest::newRow("a null nit has no NIT piece")
            << json(
                   R"({"businessName":"A","nit":null,"usuarios":1,"sucursales":1,"pedidos":0,"ultimoPedido":null})")
            << "1 usuario(s) · 1 sucursal(es) · 0 pedido(s) · sin pedidos todavía";
        QTest::newRow("no orders yet, the key missing")
            << json(R"({"businessName":"A","usuarios":3,"sucursales":1,"pedidos":0})")
            << "3 usuario(s) · 1 sucursal(es) · 0 pedido(s) · sin pedidos todavía";
        QTest::newRow("02:00Z reads as the previous day")
            << json(
                   R"({"businessName":"A","usuarios":1,"sucursales":1,"pedidos":1,"ultimoPedido":"2026-03-05T02:00:00Z"})")
            << "1 usuario(s) · 1 sucursal(es) · 1 pedido(s) · último 4/3/2026";
        // "4" is read as 4, while "x" and {} count as 0 instead of failing the row. "ayer" is no
        // instant, so it follows "último" unchanged.
        QTest::newRow("counts read leniently")
            << json(
                   R"({"businessName":"A","usuarios":"4","sucursales":"x","pedidos":{},"ultimoPedido":"ayer"})")
            << "4 usuario(s) · 0 sucursal(es) · 0 pedido(s) · último ayer";
        QTest::newRow("an empty nit")
            << json(R"({"businessName":"A","nit":"","usuarios":1,"sucursales":1,"pedidos":0})")
            << "1 usuario(s) · 1 sucursal(es) · 0 pedido(s) · sin pedidos todavía";
    }
    void theRowsSubtitle() {
        QFETCH(QJsonValue, fila);
        QFETCH(QString, subtitulo);
        QCOMPARE(PlatformState::subtitulo(fila.toObject()), subtitulo);
    }

    void theMenuLabel_data() {
        QTest::addColumn<QJsonValue>("fila");
        QTest::addColumn<bool>("publicado");
        QTest::newRow("published") << json(R"({"menuDigital":{"publicado":true}})") << true;
        QTest::newRow("not published") << json(R"({"menuDigital":{"publicado":false}})") << false;
        QTest::newRow("no menuDigital") << json(R"({})") << false;
        QTest::newRow("null menuDigital") << json(R"({"menuDigital":null})") << false;
        QTest::newRow("publicado missing") << json(R"({"menuDigital":{}})") << false;
        // Unlike the counts, this is not read leniently: only the JSON boolean true is published,
        // and a text or a menuDigital that is no object gives false.
        QTest::newRow("the text \"true\"") << json(R"({"menuDigital":{"publicado":"true"}})") << false;
        QTest::newRow("menuDigital true") << json(R"({"menuDigital":true})") << false;
    }
    void theMenuLabel() {
        QFETCH(QJsonValue, fila);
        QFETCH(bool, publicado);
        QCOMPARE(PlatformState::menuPublicado(fila.toObject()), publicado);
    }

    void theSearch_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QStringList>("visibles");
        // The second name starts in lower case, and the order is neither sorted nor changed by the
        // filter.
        const QStringList todos{"Fogonaro Demo", "asadero la brasa", "Sin NIT"};
        QTest::newRow("empty: all, in the server's order") << "" << todos;
        // The digits are found in the middle of both numbers, 900123456-7 and 901123789-1, so a
        // match need not be at the start.
        QTest::newRow("digits over the NIT") << "123" << QStringList{"Fogonaro Demo", "asadero la brasa"};
        QTest::newRow("a NIT's dash") << "456-7" << QStringList{"Fogonaro Demo"};
        QTest::newRow("capitals find lower case") << "BRASA" << QStringList{"asadero la brasa"};
        QTest::newRow("part of a name") << "demo" << QStringList{"Fogonaro Demo"};
        QTest::newRow("a null NIT is not the word null") << "null" << QStringList{};
        // If "ñ" were folded to "n", all three names would match; none does.
        QTest::newRow("accents kept") << "ñ" << QStringList{};
        QTest::newRow("nobody") << "zzz" << QStringList{};
    }
    void theSearch() {
        QFETCH(QString, busqueda);
        QFETCH(QStringList, visibles);
        const QList<QJsonObject> filas = objetos(R"([
            {"businessName":"Fogonaro Demo","nit":"900123456-7"},
            {"businessName":"asadero la brasa","nit":"901123789-1"},
            {"businessName":"Sin NIT","nit":null}])");
        QCOMPARE(nombres(PlatformState::visibles(filas, busqueda)), visibles);
    }

    // --- loading ---

    void theDemoRestaurantsLoad() {
        // A state that has not loaded yet already counts as busy, so the page cannot say that
        // nothing matches before the first answer.
        QVERIFY(estado->ocupado());
        QVERIFY(!estado->sinCoincidencias());
        cargar();
        QVERIFY(!estado->ocupado());
        QVERIFY(!estado->carga()->fallida());
        QCOMPARE(titulos(), (QStringList{"Fogonaro Demo", "Asadero La Brasa"}));
        const RestauranteDeLaConsola demo = estado->filas().at(0);
        QCOMPARE(demo.subtitulo(),
                 QStringLiteral(
                     "NIT 900123456-7 · 6 usuario(s) · 2 sucursal(es) · 0 pedido(s) · sin pedidos todavía"));
        QCOMPARE(demo.menuPublicado(), false);
        const RestauranteDeLaConsola brasa = estado->filas().at(1);
        // The row has orders, so it ends in a date; only the text before the date is compared.
        QVERIFY2(brasa.subtitulo().startsWith(QStringLiteral(
                     "NIT 901456789-1 · 2 usuario(s) · 1 sucursal(es) · 3 pedido(s) · último ")),
                 qPrintable(brasa.subtitulo()));
        QCOMPARE(brasa.menuPublicado(), true);

        // Matches 900123456-7 and not 901456789-1. No load runs between these searches: clearing
        // the text brings both rows back from what was already loaded.
        estado->setBusqueda(QStringLiteral("900123"));
        QCOMPARE(titulos(), QStringList{"Fogonaro Demo"});
        estado->setBusqueda(QStringLiteral("ningún otro"));
        QCOMPARE(titulos(), QStringList{});
        QVERIFY(estado->sinCoincidencias());
        estado->setBusqueda(QString());
        QCOMPARE(titulos().size(), 2);
    }

    void noTenantsAtAll() {
        b.script({{"method", "GET"},
                  {"path", "/platform/tenants"},
                  {"body", QJsonArray{}},
                  {"passthrough", false}});
        auto tarea = estado->cargarTarea();
        // Not while the load runs.
        QVERIFY(!estado->sinCoincidencias());
        QVERIFY(esperar(std::move(tarea)).ok());
        QVERIFY(estado->filas().isEmpty());
        // True with no search typed as well: a finished load with zero rows is enough, and it is
        // not a failure.
        QVERIFY(estado->sinCoincidencias());
        QVERIFY(!estado->carga()->fallida());
    }

    // Each row holds only the answer; the test adds the method, the path and the number of times.
    void aFailedLoadKeepsTheRows_data() {
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << QJsonObject{{"status", 503},
                                                {"body", QJsonObject{{"message", "En mantenimiento"}}}}
                                 << "En mantenimiento";
        QTest::newRow("no answer") << QJsonObject{{"drop", true}} << "No hay conexión con el servidor.";
        QTest::newRow("not a list") << QJsonObject{{"body", QJsonObject{{"tenants", QJsonArray{}}}}}
                                    << "Respuesta del servidor ilegible (restaurantes): no es una lista.";
        // The first row is good, yet the whole list is refused, so a half-read answer never
        // replaces the rows shown. The message names the row by its id, t2; without an id, as in
        // the next case, that part is left out.
        QTest::newRow("a row without a name")
            << QJsonObject{{"body", json(R"([{"businessName":"Uno"},{"id":"t2","nit":"1"}])")}}
            << "Respuesta del servidor ilegible (restaurante t2): \"businessName\" falta o no es un texto.";
        QTest::newRow("a name that is a number")
            << QJsonObject{{"body", json(R"([{"businessName":5}])")}}
            << "Respuesta del servidor ilegible (restaurante): \"businessName\" falta o no es un texto.";
        QTest::newRow("a row that is not an object")
            << QJsonObject{{"body", json(R"([["Uno"]])")}}
            << "Respuesta del servidor ilegible (restaurante): no es un objeto.";
    }
    void aFailedLoadKeepsTheRows() {
        QFETCH(QJsonObject, guion);
        QFETCH(QString, error);
        cargar();
        QCOMPARE(titulos().size(), 2);
        guion.insert("method", "GET");
        guion.insert("path", "/platform/tenants");
        // Once only: the second load takes the scripted answer and the third one reaches the demo
        // restaurants again.
        guion.insert("times", 1);
        b.script(guion);
        cargar();
        QCOMPARE(estado->carga()->error(), error);
        QVERIFY(!estado->ocupado());
        QCOMPARE(titulos(), (QStringList{"Fogonaro Demo", "Asadero La Brasa"}));
        QVERIFY(!estado->sinCoincidencias());
        // Retried, the reason goes.
        cargar();
        QVERIFY(!estado->carga()->fallida());
    }

    void unreachable() {
        ApiClient lejos;
        ServerAddress::set(direccionSinServidor());
        estado->setApi(&lejos);
        esperar(estado->cargarTarea());
        // Put back before the checks, since a failing QCOMPARE returns at once and would leave the
        // later tests pointing at an address with no server.
        ServerAddress::set(b.address());
        QCOMPARE(estado->carga()->error(), QStringLiteral("No hay conexión con el servidor."));
        QVERIFY(estado->filas().isEmpty());
    }

    // A restaurant's own session gets the server's refusal, shown as such.
    void aRestaurantsSessionIsRefused() {
        api.setAccessToken(b.token(kAdmin));
        cargar();
        QCOMPARE(estado->carga()->error(),
                 QStringLiteral("Solo los operadores de la plataforma pueden hacer esto"));
        // Exactly one request: the refusal is not answered by trying again.
        QCOMPARE(b.requests(QStringLiteral("method=GET&path=/platform/tenants")).size(), 1);
    }

    // A page closed while the server answers takes nothing more.
    void aClosedPageDropsTheReply() {
        // The back end works out its real answer but keeps it until release(). The script applies
        // once, so the second request at the end is not held.
        const QString retenida = b.script({{"method", "GET"},
                                           {"path", "/platform/tenants"},
                                           {"times", 1},
                                           {"passthrough", true},
                                           {"holdReply", true}});
        // Starts the load without waiting. The test's own cargar() would wait for an answer that
        // is being held.
        estado->cargar();
        // The state may be destroyed only once the reply is held; earlier, the request might not
        // have reached the server and the case would not be tested.
        QTRY_COMPARE(b.held(retenida), 1);
        estado.reset();
        QCOMPARE(b.release(retenida), 1);
        // A later round trip through the same client comes back after the released reply.
        QVERIFY(esperar(api.get(QStringLiteral("/platform/tenants"))).ok());
        // The held load and the later round trip make two; the destroyed state asked for nothing
        // more.
        QCOMPARE(b.requests(QStringLiteral("method=GET&path=/platform/tenants")).size(), 2);
    }
};

FOG_QTEST_GUILESS_MAIN(TestPlatformState)
#include "tst_platform_state.moc"
