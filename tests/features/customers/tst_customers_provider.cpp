// The customers state against the fake back end: the readings of a customer, an order summary and a
// balance movement, the search's paths and its list (kept on every failure, dropped at sign-out, never
// replaced by an answer to an older search), and the bodies and readings of the other operations.
#include "core/app_exceptions.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "features/customers/customers_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
// Keeps the order of the list, so a comparison against expected ids checks the server's order as
// well as who is in it.
QStringList ids(const QList<CustomerModel> &lista) {
    QStringList out;
    for (const CustomerModel &c : lista)
        out << c.id();
    return out;
}

// The same keys with one of them replaced (or taken out, for an undefined value).
QJsonObject con(QJsonObject base, const QString &clave, const QJsonValue &valor) {
    // base is a copy, so the shared constants below stay as they are. Undefined means the key is
    // absent, while Null is stored as a real null; the readers are tested against both, since a
    // missing key and a null one are different replies.
    if (valor.isUndefined())
        base.remove(clave);
    else
        base.insert(clave, valor);
    return base;
}

// The smallest customer that reads: id, name and phone. Tests add or spoil one key at a time, so a
// failure can be pinned on that key.
const QJsonObject kCliente{{"id", "c-1"}, {"name", "Ana"}, {"phone", "300"}};
// Amount and date are enough for a movement to read. It has no reason on purpose, which lets the
// rows below show the default one.
const QJsonObject kMovimiento{{"amount", "5000.00"}, {"createdAt", "2024-03-01T17:00:00.000Z"}};
} // namespace

// Runs the real providers against one fake back end that is started once for the whole class,
// while the two providers are rebuilt for every test. Members are destroyed in reverse order, so
// clientes goes before auth, and both go before the client, channel and store they were built on.
class TestCustomersProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    // Held by pointer so that init() can build a new one per test. It is built on api, canal and
    // almacen, which live as long as the class.
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<CustomersProvider> clientes;

    // The path is given without the /api prefix and without the query: "/customers" also finds a
    // request whose url is "/api/customers?search=ana%20maria".
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // Gives an empty object when nothing was sent, so a missing request shows up as a failed
    // comparison instead of calling last() on an empty list.
    QJsonObject ultimoCuerpo(const QString &method, const QString &path) {
        const QJsonArray lista = pedidos(method, path);
        return lista.isEmpty() ? QJsonObject() : lista.last().toObject().value("body").toObject();
    }
    // Scripts a reply body for a route. The path may be a pattern such as "/customers/:id/saldo",
    // whereas pedidos() is asked with the concrete id.
    void responder(const QString &method, const QString &path, const QJsonValue &body) {
        b.script(QJsonObject{{"method", method}, {"path", path}, {"body", body}});
    }
    // Puts a known list of two in the provider, through a real search with an empty text. Tests
    // about keeping or dropping the list start here, because an empty list could not show the
    // difference.
    void buscarTodos() {
        const auto r = esperar(clientes->search(QString()));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(ids(clientes->customers()), (QStringList{"cust-ana", "cust-luis"}));
    }

private slots:
    // If the back end does not start, a failure here makes Qt Test skip all the test functions
    // instead of letting each one fail by itself.
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }

    // The order matters: the back end is reset and its address set before anything is sent, the
    // providers are built next, and the login comes last because it needs all of them.
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        // api outlives the tests, so a token left by the previous login has to be taken out before
        // the new one.
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        clientes = std::make_unique<CustomersProvider>(api, *auth);
        // Two things must hold: the login finished without throwing and its answer is true.
        // value_or(false) turns a missing answer into a plain failure.
        QVERIFY(esperar(auth->login(kCajero, kClaveDemo)).valor.value_or(false));
        // Forgets the requests made while logging in, so the counts in a test cover just what that
        // test sent.
        b.clearRequests();
    }
    void cleanup() {
        // clientes was built with a reference to *auth, so it has to go first.
        clientes.reset();
        auth.reset();
    }

    // --- readings ---

    void theBalanceReadsFromANumberOrADecimalText_data() {
        // A QJsonValue column lets a row hold any JSON type, including Undefined, which con()
        // turns into a missing key.
        QTest::addColumn<QJsonValue>("balance");
        QTest::addColumn<double>("esperado");
        // The sign carries the meaning: below zero the customer owes, above zero the customer has
        // credit.
        QTest::newRow("decimal text owing") << QJsonValue("-15000.50") << -15000.5;
        QTest::newRow("number in credit") << QJsonValue(25000) << 25000.0;
        QTest::newRow("text with blanks") << QJsonValue(" 7.25 ") << 7.25;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0.0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0.0;
        // A balance that cannot be read counts as zero and does not fail the customer. The total
        // of an order is stricter, as theOrderHistoryReadsItsTotalsStrictly shows.
        QTest::newRow("a word") << QJsonValue("mucho") << 0.0;
        QTest::newRow("an object") << QJsonValue(QJsonObject{{"value", 3}}) << 0.0;
    }
    void theBalanceReadsFromANumberOrADecimalText() {
        QFETCH(QJsonValue, balance);
        QFETCH(double, esperado);
        const CustomerModel c = CustomerModel::fromJson(con(kCliente, "balance", balance));
        QCOMPARE(c.balance(), esperado);
        // Both comparisons are strict, so a balance of 0 is neither credit nor debt.
        QCOMPARE(c.enCredito(), esperado > 0);
        QCOMPARE(c.enDeuda(), esperado < 0);
        // kCliente carries none of these keys: absent points read as 0, while an absent e-mail or
        // note stays an empty optional and not an empty text.
        QCOMPARE(c.loyaltyPoints(), 0);
        QVERIFY(!c.email() && !c.notes());
    }

    // Required keys fail when missing, null or of another type. Optional ones may be absent, but a
    // value of the wrong type still fails.
    void aCustomerOfTheWrongShapeFails_data() {
        QTest::addColumn<QJsonValue>("json");
        // The customer inside the array is valid, so this row shows that a list of one is not
        // unwrapped.
        QTest::newRow("not an object") << QJsonValue(QJsonArray{kCliente});
        QTest::newRow("no id") << QJsonValue(con(kCliente, "id", QJsonValue::Undefined));
        QTest::newRow("no phone") << QJsonValue(con(kCliente, "phone", QJsonValue::Null));
        QTest::newRow("a number for a name") << QJsonValue(con(kCliente, "name", 5));
        // Points do not get the leniency of the balance: "5" as text is refused although a balance
        // of "7.25" would be read.
        QTest::newRow("points as text") << QJsonValue(con(kCliente, "loyaltyPoints", "5"));
        QTest::newRow("an e-mail that is not a text") << QJsonValue(con(kCliente, "email", true));
    }
    void aCustomerOfTheWrongShapeFails() {
        QFETCH(QJsonValue, json);
        QVERIFY_THROWS_EXCEPTION(DecodingException, CustomerModel::fromJson(json));
    }

    // The rows fix the order of precedence for the description: notes that are not empty, then the
    // wording for "pago" with or without an order number, then the general "Movimiento".
    void aMovementDescribesItself_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("descripcion");
        QTest::newRow("payment of an order")
            << con(con(kMovimiento, "reason", "pago"), "order", QJsonObject{{"orderNumber", 12}}) << "pago"
            << "Pagó el pedido #12";
        QTest::newRow("payment without order") << con(kMovimiento, "reason", "pago") << "pago"
                                               << "Pagó con su saldo";
        QTest::newRow("payment with a null order")
            << con(con(kMovimiento, "reason", "pago"), "order", QJsonValue::Null) << "pago"
            << "Pagó con su saldo";
        // The same payment of order 12 as in the first row, plus notes; the text changes but the
        // reason stays "pago".
        QTest::newRow("notes win whatever the reason")
            << con(con(con(kMovimiento, "reason", "pago"), "order", QJsonObject{{"orderNumber", 12}}),
                   "notes", "Abono de la quincena")
            << "pago"
            << "Abono de la quincena";
        // An empty note counts as no note, so the description falls back to the wording of the
        // reason.
        QTest::newRow("empty notes do not") << con(con(kMovimiento, "reason", "pago"), "notes", "") << "pago"
                                            << "Pagó con su saldo";
        // A missing reason reads as "manual", which has no wording of its own.
        QTest::newRow("no reason, no notes") << kMovimiento << "manual"
                                             << "Movimiento";
        QTest::newRow("another reason") << con(kMovimiento, "reason", "ajuste") << "ajuste"
                                        << "Movimiento";
    }
    void aMovementDescribesItself() {
        QFETCH(QJsonObject, json);
        QFETCH(QString, reason);
        QFETCH(QString, descripcion);
        const MovimientoDeSaldo m = MovimientoDeSaldo::fromJson(json);
        QCOMPARE(m.reason(), reason);
        QCOMPARE(m.descripcion(), descripcion);
        QCOMPARE(m.amount(), 5000.0);
        // QDateTime compares instants, so this holds in whatever time zone the machine is set to.
        // It would also hold for a value left in UTC, which is why the next check asks for local
        // time separately.
        QCOMPARE(m.createdAt(), QDateTime(QDate(2024, 3, 1), QTime(17, 0), Qt::UTC));
        QCOMPARE(m.createdAt().timeSpec(), Qt::LocalTime);
    }

    // An order may be absent or null, as the rows of aMovementDescribesItself show, but one that
    // is present must be an object with a numeric orderNumber. The date has no default.
    void aMovementOfTheWrongShapeFails_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::newRow("no date") << con(kMovimiento, "createdAt", QJsonValue::Undefined);
        QTest::newRow("a date that does not read") << con(kMovimiento, "createdAt", "ayer");
        QTest::newRow("an order that is not an object") << con(kMovimiento, "order", 12);
        QTest::newRow("an order number as text")
            << con(kMovimiento, "order", QJsonObject{{"orderNumber", "12"}});
        QTest::newRow("an author that is not an object") << con(kMovimiento, "createdBy", "Ana");
    }
    void aMovementOfTheWrongShapeFails() {
        QFETCH(QJsonObject, json);
        QVERIFY_THROWS_EXCEPTION(DecodingException, MovimientoDeSaldo::fromJson(json));
    }

    // --- search ---

    void searchSendsTheTextAsAURIComponent_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("url");
        QTest::newRow("two words") << "ana maria"
                                   << "/api/customers?search=ana%20maria";
        // With an empty text the parameter is left out altogether, not sent as "search=".
        QTest::newRow("empty") << ""
                               << "/api/customers";
        // The é becomes its two UTF-8 bytes, %C3%A9. The & must become %26, or it would end the
        // value and start another parameter, and a blank is %20 and not +.
        QTest::newRow("accents and signs") << "Pérez & hijos"
                                           << "/api/customers?search=P%C3%A9rez%20%26%20hijos";
        // The text is not trimmed: the blanks at both ends reach the server.
        QTest::newRow("blanks are sent as given") << " 310 "
                                                  << "/api/customers?search=%20310%20";
    }
    void searchSendsTheTextAsAURIComponent() {
        QFETCH(QString, texto);
        QFETCH(QString, url);
        const auto r = esperar(clientes->search(texto));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        const QJsonArray enviados = pedidos("GET", "/customers");
        QCOMPARE(enviados.size(), 1);
        // Compares the url as text, before any decoding, because a decoded value would hide the
        // difference between encodings.
        QCOMPARE(enviados.first().toObject().value("url").toString(), url);
    }

    // A search gives two signals: one when loading goes up and one at the end, when the new list
    // is in place and loading is down again.
    void searchReplacesTheListAroundTheLoadingFlag() {
        QSignalSpy cambios(clientes.get(), &CustomersProvider::changed);
        QVERIFY(!clientes->loading());
        // The task is kept without waiting for it, so the state between the start and the answer
        // can be looked at. The flag and the first signal are already there when search() returns.
        auto tarea = clientes->search(QStringLiteral("luis"));
        QVERIFY(clientes->loading());
        QCOMPARE(cambios.count(), 1);
        const auto r = esperar(std::move(tarea));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(!clientes->loading());
        QCOMPARE(cambios.count(), 2);
        QCOMPARE(ids(clientes->customers()), QStringList{"cust-luis"});
        // The demo customer in debt, as the server writes it.
        QCOMPARE(clientes->customers().first().balance(), -15000.5);
        // And QML sees the same rows.
        auto *modelo = qvariant_cast<ModeloDeListaBase *>(clientes->property("customers"));
        // qvariant_cast gives null when the property holds another type, so this check has to come
        // before the model is used.
        QVERIFY(modelo);
        QCOMPARE(modelo->count(), 1);
        QCOMPARE(modelo->get(0).value<CustomerModel>().name(), QStringLiteral("Luis Pérez"));
    }

    // Each row is a way to fail, and tipo names the family of exception expected: "red" for the
    // network, "api" for a refusal by the server, "lectura" for a reply that cannot be read.
    void aFailedSearchKeepsTheList_data() {
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("no answer") << QJsonObject{{"drop", true}} << "red";
        QTest::newRow("refused") << QJsonObject{{"status", 403},
                                                {"body", QJsonObject{{"message", "Sin permiso"}}}}
                                 << "api";
        QTest::newRow("an object instead of a list") << QJsonObject{{"body", kCliente}} << "lectura";
        // The first customer is valid and the second is not: the reply fails as a whole, and the
        // good one does not reach the list.
        QTest::newRow("a customer without phone")
            << QJsonObject{{"body", QJsonArray{kCliente, con(kCliente, "phone", QJsonValue::Undefined)}}}
            << "lectura";
        QTest::newRow("not JSON") << QJsonObject{{"rawBody", "<html>"}} << "lectura";
    }
    void aFailedSearchKeepsTheList() {
        QFETCH(QJsonObject, guion);
        QFETCH(QString, tipo);
        // The list is filled before the script is set, otherwise the script would answer this
        // first search too.
        buscarTodos();
        QJsonObject s = guion;
        s.insert("method", "GET");
        s.insert("path", "/customers");
        b.script(s);
        QSignalSpy cambios(clientes.get(), &CustomersProvider::changed);
        const auto r = esperar(clientes->search(QStringLiteral("ana")));
        QVERIFY(!r.ok());
        if (tipo == "red") QVERIFY(r.lanzo<NetworkException>());
        if (tipo == "api") {
            QVERIFY(r.lanzo<ApiException>());
            QCOMPARE(r.mensaje(), QStringLiteral("Sin permiso"));
        }
        if (tipo == "lectura") QVERIFY(r.lanzo<DecodingException>());
        // A failed search also signals its start and its end. The list is the same, but loading
        // has gone up and down.
        QCOMPARE(cambios.count(), 2);
        QVERIFY(!clientes->loading());
        QCOMPARE(ids(clientes->customers()), (QStringList{"cust-ana", "cust-luis"}));
    }

    // Typing "a", then "an": the answer to "a" arriving last must not put its list back.
    void anAnswerToAnOlderSearchDoesNotReplaceTheNewerList() {
        // The query is part of the scripted path, so only the search for "a" is held and the one
        // for "luis" is answered at once.
        const QString retenidaVieja = b.script(QJsonObject{
            {"method", "GET"}, {"path", "/customers?search=a"}, {"hold", true}, {"passthrough", true}});
        auto vieja = clientes->search(QStringLiteral("a"));
        // Waits until the old request is really held at the back end; without this the two
        // searches would not have a known order.
        QTRY_COMPARE(b.held(retenidaVieja), 1);
        const auto nueva = esperar(clientes->search(QStringLiteral("luis")));
        QVERIFY(nueva.ok());
        // The newer search is done but the older one is still out, so loading stays up until both
        // have ended.
        QVERIFY(clientes->loading());
        QCOMPARE(ids(clientes->customers()), QStringList{"cust-luis"});
        QCOMPARE(b.release(retenidaVieja), 1);
        // The older search still ends well for whoever awaits it; just its list is set aside.
        QVERIFY(esperar(std::move(vieja)).ok());
        QVERIFY(!clientes->loading());
        QCOMPARE(ids(clientes->customers()), QStringList{"cust-luis"});
    }

    void theListGoesWithTheSession() {
        buscarTodos();
        // Held with no query in the path. This comes after buscarTodos(), so there is a list to
        // lose at sign-out and a search still under way.
        const QString retenida =
            b.script(QJsonObject{{"method", "GET"}, {"path", "/customers"}, {"hold", true}});
        auto tarde = clientes->search(QString());
        // The spy is made after search() has returned, so the signal for its start is not counted.
        QSignalSpy cambios(clientes.get(), &CustomersProvider::changed);
        QTRY_COMPARE(b.held(retenida), 1);
        QVERIFY(esperar(auth->logout()).ok());
        // Signing out empties the list and lowers the flag right away, while the search is still
        // held at the back end.
        QVERIFY(clientes->customers().isEmpty());
        QVERIFY(!clientes->loading());
        QVERIFY(cambios.count() >= 1);
        // The search of the session that ended answers afterwards and changes nothing.
        const int antes = cambios.count();
        QCOMPARE(b.release(retenida), 1);
        // How the late search ends is left open, whether with an answer or an error. It is awaited
        // so that the checks below look at the state after it has finished.
        const auto r = esperar(std::move(tarde));
        Q_UNUSED(r);
        QVERIFY(clientes->customers().isEmpty());
        QCOMPARE(cambios.count(), antes);
    }

    // --- the plain requests ---

    void createSendsEmailAndNotesOnlyWhenNotEmpty_data() {
        // The expected keys are written in alphabetical order because QJsonObject::keys() returns
        // them sorted.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QStringList>("claves");
        QTest::newRow("both empty") << ""
                                    << "" << QStringList{"name", "phone"};
        QTest::newRow("e-mail only") << "m@correo.co"
                                     << "" << QStringList{"email", "name", "phone"};
        QTest::newRow("both") << "m@correo.co"
                              << "Alérgica al maní" << QStringList{"email", "name", "notes", "phone"};
    }
    void createSendsEmailAndNotesOnlyWhenNotEmpty() {
        QFETCH(QString, email);
        QFETCH(QString, notes);
        QFETCH(QStringList, claves);
        QSignalSpy cambios(clientes.get(), &CustomersProvider::changed);
        const auto r =
            esperar(clientes->create({QStringLiteral("Marta"), QStringLiteral("315 111"), email, notes}));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        const QJsonObject body = ultimoCuerpo("POST", "/customers");
        // Comparing the whole list of keys also catches an empty e-mail or note sent as "", which
        // looking up single values would miss.
        QCOMPARE(body.keys(), claves);
        QCOMPARE(body.value("name").toString(), QStringLiteral("Marta"));
        QCOMPARE(r.valor->name(), QStringLiteral("Marta"));
        QCOMPARE(r.valor->email().has_value(), !email.isEmpty());
        QCOMPARE(r.valor->balance(), 0.0);
        // A plain request: the state is not touched.
        QCOMPARE(cambios.count(), 0);
        QVERIFY(clientes->customers().isEmpty());
    }

    // Nothing is scripted here: the figures come from the demo customers of the fake back end,
    // which init() resets before each test.
    void getOneAndTheAccountHistoryFromTheServer() {
        const auto uno = esperar(clientes->getOne(QStringLiteral("cust-ana")));
        QVERIFY2(uno.ok(), qPrintable(uno.mensaje()));
        QCOMPARE(uno.valor->balance(), 25000.0);
        QCOMPARE(uno.valor->loyaltyPoints(), 120);
        QCOMPARE(*uno.valor->email(), QStringLiteral("ana.rojas@correo.co"));

        const auto h = esperar(clientes->historialDeSaldo(QStringLiteral("cust-luis")));
        QVERIFY2(h.ok(), qPrintable(h.mensaje()));
        QCOMPARE(h.valor->balance, -15000.5);
        QCOMPARE(h.valor->movimientos.size(), 1);
        QCOMPARE(h.valor->movimientos.first().descripcion(), QStringLiteral("Movimiento"));
        QCOMPARE(*h.valor->movimientos.first().createdByName(), QStringLiteral("Luisa Fernanda Mora"));

        // An unknown id is a refusal by the server, and its own message reaches the caller.
        const auto nadie = esperar(clientes->getOne(QStringLiteral("nadie")));
        QVERIFY(nadie.lanzo<ApiException>());
        QCOMPARE(nadie.mensaje(), QStringLiteral("Cliente no encontrado"));
    }

    // Missing or null movements make an empty history with balance 0. Movements of another type,
    // or one movement that does not read, fail the reply.
    void theAccountHistoryReadsItsDefaults_data() {
        QTest::addColumn<QJsonValue>("reply");
        QTest::addColumn<bool>("lee");
        QTest::addColumn<double>("balance");
        QTest::addColumn<int>("movimientos");
        QTest::newRow("empty object") << QJsonValue(QJsonObject{}) << true << 0.0 << 0;
        QTest::newRow("null movements")
            << QJsonValue(QJsonObject{{"balance", "12.5"}, {"movimientos", QJsonValue::Null}}) << true << 12.5
            << 0;
        QTest::newRow("two movements")
            << QJsonValue(QJsonObject{{"balance", 1}, {"movimientos", QJsonArray{kMovimiento, kMovimiento}}})
            << true << 1.0 << 2;
        QTest::newRow("movements not a list")
            << QJsonValue(QJsonObject{{"movimientos", kMovimiento}}) << false << 0.0 << 0;
        QTest::newRow("a movement without date")
            << QJsonValue(
                   QJsonObject{{"movimientos", QJsonArray{con(kMovimiento, "createdAt", QJsonValue::Null)}}})
            << false << 0.0 << 0;
        // An empty list is not taken for an empty history, unlike the empty object in the first
        // row.
        QTest::newRow("a list instead of an object") << QJsonValue(QJsonArray{}) << false << 0.0 << 0;
    }
    void theAccountHistoryReadsItsDefaults() {
        QFETCH(QJsonValue, reply);
        QFETCH(bool, lee);
        QFETCH(double, balance);
        QFETCH(int, movimientos);
        responder("GET", "/customers/:id/saldo", reply);
        const auto h = esperar(clientes->historialDeSaldo(QStringLiteral("cust-ana")));
        if (!lee) {
            // A failed call has no value to look at, so the test ends here, before the checks that
            // dereference it.
            QVERIFY(h.lanzo<DecodingException>());
            return;
        }
        QVERIFY2(h.ok(), qPrintable(h.mensaje()));
        QCOMPARE(h.valor->balance, balance);
        QCOMPARE(h.valor->movimientos.size(), movimientos);
    }

    // A total has no default: missing, null or unreadable fails. A decimal text and a number are
    // both accepted, as with a balance.
    void theOrderHistoryReadsItsTotalsStrictly_data() {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<bool>("lee");
        const QJsonValue nada(QJsonValue::Undefined);
        QTest::newRow("decimal text") << QJsonValue("42000.00") << true;
        QTest::newRow("number") << QJsonValue(42000) << true;
        QTest::newRow("a word") << QJsonValue("cuarenta") << false;
        QTest::newRow("missing") << nada << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
    }
    void theOrderHistoryReadsItsTotalsStrictly() {
        QFETCH(QJsonValue, total);
        QFETCH(bool, lee);
        // This order always reads, so a failure can come only from the second one, which carries
        // the total under test.
        const QJsonObject bueno{{"id", "o-1"},
                                {"orderNumber", 7},
                                {"channel", "TAKEOUT"},
                                {"total", "1.50"},
                                {"closedAt", "2024-03-01T20:00:00.000Z"}};
        // The null closedAt is valid and reads as an empty optional, so it does not interfere with
        // the rows that must fail.
        QJsonObject probado{
            {"id", "o-2"}, {"orderNumber", 8}, {"channel", "DINE_IN"}, {"closedAt", QJsonValue::Null}};
        // An undefined total is left out of the object, which makes the "missing" row.
        if (!total.isUndefined()) probado.insert("total", total);
        responder("GET", "/customers/:id/orders", QJsonArray{bueno, probado});
        const auto r = esperar(clientes->getOrderHistory(QStringLiteral("cust-ana")));
        if (!lee) {
            // One total that does not read fails the whole history.
            QVERIFY(r.lanzo<DecodingException>());
            return;
        }
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(r.valor->size(), 2);
        QCOMPARE(r.valor->at(0).total(), 1.5);
        QCOMPARE(*r.valor->at(0).closedAt(), QDateTime(QDate(2024, 3, 1), QTime(20, 0), Qt::UTC));
        QCOMPARE(r.valor->at(1).orderNumber(), 8);
        QCOMPARE(r.valor->at(1).total(), 42000.0);
        QVERIFY(!r.valor->at(1).closedAt());
    }

    void theOrderHistoryFromTheServer() {
        // The seeded order has no total of its own; the server works it out from its line: 2 ×
        // 42000 − 5000 = 79000, as checked below.
        b.control("POST", "/__test/seed", json(R"({
            "orders": [{"id": "o-1", "tenantId": "tenant-demo", "branchId": "branch-centro", "orderNumber": 7,
                        "channel": "TAKEOUT", "status": "CLOSED", "customerId": "cust-ana",
                        "createdAt": "2024-03-01T19:00:00.000Z", "closedAt": "2024-03-01T20:00:00.000Z"}],
            "lines": [{"id": "l-1", "orderId": "o-1", "productName": "Churrasco", "quantity": 2, "unitPrice": 42000,
                       "lineDiscount": 5000, "status": "DELIVERED", "modifiers": []}]
        })"));
        const auto r = esperar(clientes->getOrderHistory(QStringLiteral("cust-ana")));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(r.valor->size(), 1);
        QCOMPARE(r.valor->first().orderNumber(), 7);
        QCOMPARE(r.valor->first().total(), 79000.0);
        QCOMPARE(pedidos("GET", "/customers/cust-ana/orders").size(), 1);
    }

    // The steps build on each other, since the fake back end keeps each change: the balance starts
    // at 25000 and the points at 120.
    void theBalanceAndThePointsMoveOnTheServer() {
        const auto s =
            esperar(clientes->anotarSaldo(QStringLiteral("cust-ana"), QStringLiteral("Consumo"), -5000.5));
        QVERIFY2(s.ok(), qPrintable(s.mensaje()));
        // A negative amount is taken from the balance: 25000 − 5000.5 = 19999.5.
        QCOMPARE(s.valor->balance(), 19999.5);
        const QJsonObject cuerpo = ultimoCuerpo("POST", "/customers/cust-ana/saldo");
        QCOMPARE(cuerpo, (QJsonObject{{"amount", -5000.5}, {"notes", "Consumo"}}));
        // The amount travels as a JSON number, although balances may come back as decimal text.
        QVERIFY(cuerpo.value("amount").isDouble());
        const auto h = esperar(clientes->historialDeSaldo(QStringLiteral("cust-ana")));
        QVERIFY(h.ok());
        QCOMPARE(h.valor->movimientos.first().descripcion(), QStringLiteral("Consumo"));
        QCOMPARE(h.valor->movimientos.first().amount(), -5000.5);

        const auto p =
            esperar(clientes->adjustLoyalty(QStringLiteral("cust-ana"), -20, QStringLiteral("Canje")));
        QVERIFY2(p.ok(), qPrintable(p.mensaje()));
        // The points are a change and not a new total: 120 − 20 = 100.
        QCOMPARE(p.valor->loyaltyPoints(), 100);
        QCOMPARE(ultimoCuerpo("POST", "/customers/cust-ana/loyalty-adjustment"),
                 (QJsonObject{{"points", -20}, {"reason", "Canje"}}));
        // Only 100 points are left, so taking 500 is refused by the server, and its message is the
        // one the caller gets.
        const auto demasiado =
            esperar(clientes->adjustLoyalty(QStringLiteral("cust-ana"), -500, QStringLiteral("x")));
        QVERIFY(demasiado.lanzo<ApiException>());
        QCOMPARE(demasiado.mensaje(), QStringLiteral("El cliente no tiene tantos puntos"));
    }

    // A reply of the wrong shape is the same reading failure for every operation.
    void aWrongShapedReplyFailsEveryOperation_data() {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("reply");
        QTest::newRow("getOne: a list") << "getOne"
                                        << "GET"
                                        << "/customers/:id" << QJsonValue(QJsonArray{kCliente});
        QTest::newRow("history: an object") << "orders"
                                            << "GET"
                                            << "/customers/:id/orders" << QJsonValue(kCliente);
        QTest::newRow("create: no id")
            << "create"
            << "POST"
            << "/customers" << QJsonValue(con(kCliente, "id", QJsonValue::Undefined));
        QTest::newRow("anotarSaldo: a number") << "saldo"
                                               << "POST"
                                               << "/customers/:id/saldo" << QJsonValue(5);
        // An object is the right kind of reply here, but it lacks the required keys of a customer.
        QTest::newRow("adjustLoyalty: empty object")
            << "puntos"
            << "POST"
            << "/customers/:id/loyalty-adjustment" << QJsonValue(QJsonObject{});
    }
    void aWrongShapedReplyFailsEveryOperation() {
        QFETCH(QString, operacion);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonValue, reply);
        responder(method, path, reply);
        const QString id = QStringLiteral("cust-ana");
        // The operations return results of different types, so the generic lambda below keeps just
        // what they share: whether it went well and the exception.
        std::exception_ptr error;
        bool ok = false;
        auto probar = [&](auto &&r) {
            ok = r.ok();
            error = r.error;
        };
        // One of these names matches per row. With a name that matches none, error would stay null
        // and the check after the calls would fail, so a mistyped row cannot pass unnoticed.
        if (operacion == "getOne") probar(esperar(clientes->getOne(id)));
        if (operacion == "orders") probar(esperar(clientes->getOrderHistory(id)));
        if (operacion == "create") probar(esperar(clientes->create({"A", "1", "", ""})));
        if (operacion == "saldo") probar(esperar(clientes->anotarSaldo(id, "n", 1)));
        if (operacion == "puntos") probar(esperar(clientes->adjustLoyalty(id, 1, "r")));
        QVERIFY(!ok);
        QVERIFY(error);
        try {
            // An exception_ptr does not tell its type; throwing it again lets the catch clauses
            // sort it.
            std::rethrow_exception(error);
        } catch (const DecodingException &e) {
            // Only the start of the message is compared, because that part is common to all the
            // operations.
            QVERIFY2(e.message().startsWith(QStringLiteral("Respuesta del servidor ilegible")),
                     qPrintable(e.message()));
        } catch (...) {
            QFAIL("not a reading failure");
        }
    }
};

// The class uses Q_OBJECT inside a .cpp, so the moc output has to be included at the end, after
// the class is defined.
FOG_QTEST_GUILESS_MAIN(TestCustomersProvider)
#include "tst_customers_provider.moc"
