/*
 * Runs a SyncEngine against a test backend and a real SQLite file, and checks it from three sides:
 * the requests the server logged, the state the server holds, and the entries left in the outbox.
 * A test queues changes with encolar, may script the server's replies, awaits a drain and then
 * compares. Follow-up changes name their order as "local-" plus the order's clientRequestId until
 * the server's id is known. The fixture's backend serves the whole run, while init gives each test
 * its own database file, client and engine. Waiting, failed and synced changes are told apart by
 * whether an entry is pending, failed or gone.
 */
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "support/await_task.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QString kEmail = QStringLiteral("mesero@demo.fogonaro.co");
const QString kCajero = QStringLiteral("cajero@demo.fogonaro.co");
// The demo restaurant's waiter and cashier, as the session describes them to the engine.
const SelloDeCola kMesero{QStringLiteral("tenant-demo"), QStringLiteral("user-mesero")};
// Same tenant as kMesero but another user, so a test can tell "someone of the same restaurant"
// from "the same person".
const SelloDeCola kDelCajero{QStringLiteral("tenant-demo"), QStringLiteral("user-cajero")};

// The line's clientRequestId is derived from the order's: pedido("A") carries the line "A-l0".
// Expected line counts and summaries rely on that suffix.
QJsonObject pedido(const QString &crid, const QString &branchId = QStringLiteral("branch-centro")) {
    return {{"branchId", branchId},
            {"channel", "TAKEOUT"},
            {"clientRequestId", crid},
            {"lines", QJsonArray{QJsonObject{{"productId", "prod-gaseosa"},
                                             {"quantity", 1},
                                             {"clientRequestId", crid + QStringLiteral("-l0")}}}}};
}
// The batch has no clientRequestId of its own, just its line has. Counts are therefore keyed by
// the line's id: the entry "U" shows up on the server as "U-l1".
QJsonObject lineas(const QString &lineCrid) {
    return {{"lines", QJsonArray{QJsonObject{
                          {"productId", "prod-limonada"}, {"quantity", 2}, {"clientRequestId", lineCrid}}}}};
}
// The first test depends on the default amount leaving the order open, since it expects
// orderClosed to be false after this payment.
QJsonObject pago(const QString &crid, double amount = 1000) {
    return {{"method", "CASH"}, {"amount", amount}, {"clientRequestId", crid}};
}
QString texto(const QJsonObject &o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// "POST /orders/..." for every request the server logged, oldest first.
QStringList enviados(TestBackend &backend) {
    QStringList out;
    for (const QJsonValue &r : backend.requests())
        out << r[QStringLiteral("method")].toString() + QLatin1Char(' ') +
                   r[QStringLiteral("path")].toString();
    return out;
}

// How many rows of a state list carry each clientRequestId.
QMap<QString, int> porCrid(const QJsonObject &state, const QString &list) {
    // Rows without a clientRequestId are skipped. A lost change is a missing key and a doubled one
    // has the value 2, so comparing with a map of ones catches both.
    QMap<QString, int> out;
    for (const QJsonValue &v : state[list].toArray()) {
        const QString crid = v[QStringLiteral("clientRequestId")].toString();
        if (!crid.isEmpty()) out[crid] += 1;
    }
    return out;
}

// Returns the first match, or an empty string when the server has no such order. A doubled order
// goes unnoticed here; porCrid is what reveals it.
QString ordenDelServidor(const QJsonObject &state, const QString &crid) {
    for (const QJsonValue &o : state[QStringLiteral("orders")].toArray())
        if (o[QStringLiteral("clientRequestId")].toString() == crid)
            return o[QStringLiteral("id")].toString();
    return {};
}

// An unknown order gives an empty object, so a field read from it compares as an empty string and
// the check fails instead of crashing.
QJsonObject ordenConCrid(const QJsonObject &state, const QString &crid) {
    for (const QJsonValue &o : state[QStringLiteral("orders")].toArray())
        if (o[QStringLiteral("clientRequestId")].toString() == crid) return o.toObject();
    return {};
}

// Every request the server logged that carried this clientRequestId in its body (the order's own, a
// line's or a payment's).
int pedidosCon(TestBackend &backend, const QString &crid) {
    int n = 0;
    for (const QJsonValue &r : backend.requests()) {
        const QString cuerpo = r[QStringLiteral("rawBody")].toString();
        // The quotes make this a match on the whole JSON string: looking for "O" does not count a
        // body that holds just "OP" or "O-l0".
        if (cuerpo.contains(QLatin1Char('"') + crid + QLatin1Char('"'))) ++n;
    }
    return n;
}

// A second restaurant on the same server, signed up for the test, with a branch of its own.
struct OtroRestaurante {
    // Fields stay empty when a sign-up step fails, so callers check token, and branchId if they
    // need it, before going on.
    QString token;
    SelloDeCola sello;
    QString branchId;
};
// Uses a client of its own, so the fixture's session stays as it was. The token has to be set
// between the two requests because the branch is created in the new restaurant's name. A failure
// returns what has been filled so far: a refused branch still leaves token and sello set.
OtroRestaurante registrarOtroRestaurante() {
    OtroRestaurante otro;
    ApiClient api;
    auto alta = esperar(api.post(QStringLiteral("/auth/register-tenant"),
                                 QJsonObject{{"businessName", "La Otra Cocina"},
                                             {"adminEmail", "dueno@otracocina.co"},
                                             {"adminPassword", "clave-larga-1"},
                                             {"adminFullName", "Dueño de la Otra"}}));
    if (!alta.ok()) return otro;
    otro.token = (*alta.valor)["accessToken"].toString();
    otro.sello = {(*alta.valor)["user"]["tenantId"].toString(), (*alta.valor)["user"]["id"].toString()};
    api.setAccessToken(otro.token);
    auto sede = esperar(api.post(QStringLiteral("/branches"), QJsonObject{{"name", "Sede única"}}));
    if (sede.ok()) otro.branchId = (*sede.valor)["id"].toString();
    return otro;
}

// The warnings of one logging category while a test runs.
class Bitacora {
public:
    // Qt's message handler is a plain function pointer, so what it needs lives in static members.
    // That allows one Bitacora at a time: a second one would clear the lines of the first and take
    // the first's handler as its previous one. The category and the empty list are set before the
    // handler is installed, so no line is judged by an old category.
    explicit Bitacora(const char *category) {
        QMutexLocker lock(&s_mutex);
        s_category = category;
        s_lines.clear();
        s_previous = qInstallMessageHandler(&Bitacora::handler);
    }
    // Puts the earlier handler back, so messages logged after the test's scope no longer reach
    // s_lines.
    ~Bitacora() { qInstallMessageHandler(s_previous); }
    [[nodiscard]] QStringList warnings() const {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &msg) {
        {
            // The lock ends with this inner block, before the previous handler is called. QMutex
            // is not recursive, so if that handler logged something itself while the lock was
            // held, the nested call would deadlock here.
            QMutexLocker lock(&s_mutex);
            if (type == QtWarningMsg && context.category && s_category == context.category) s_lines << msg;
        }
        // Messages are recorded as well as passed on, so the test's normal output still shows
        // them.
        if (s_previous) s_previous(type, context, msg);
    }
    static inline QMutex s_mutex;
    static inline QByteArray s_category;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

// The members below are shared by all the slots, and the engine is built on *api and *db. Whoever
// replaces one of those two must drop the engine first, as reabrir and cleanup do. The declaration
// order gives the same result at destruction: engine, then db, then api, then the directory that
// holds the file.
class TestSyncEngine : public QObject {
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SyncEngine> engine;

    // Stores the change under its kind's name and as JSON text, stamped with the waiter unless
    // told otherwise. A failing QVERIFY2 in a helper returns from the helper alone: the failure is
    // recorded, but the calling test runs on.
    void encolar(const QString &id, MutationKind kind, const QJsonObject &payload,
                 std::optional<QString> target = {}, const SelloDeCola &sello = kMesero) {
        auto r = esperar(db->enqueue(id, mutationKindName(kind), texto(payload), std::move(target), sello));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }
    // Who is signed in: the client's token and the engine's user together, as the root keeps them.
    void entrar(const QString &token, const SelloDeCola &sello) {
        api->setAccessToken(token);
        engine->setUsuario(sello);
    }
    // The order's server id, its lines and its payments as the server holds them.
    QString resumenDelPedido(const QJsonObject &state, const QString &crid) {
        // Gives one line that a single QCOMPARE can check, for example "A lines=A-l0,U-l1
        // payments=P". Rows are matched by the server's order id, so a line or payment attached to
        // another order is missing from the text. An order the server does not have is shown as
        // "-".
        const QString sid = ordenDelServidor(state, crid);
        QStringList lineas, pagos;
        for (const QJsonValue &l : state["lines"].toArray())
            if (l["orderId"].toString() == sid) lineas << l["clientRequestId"].toString();
        for (const QJsonValue &p : state["payments"].toArray())
            if (p["orderId"].toString() == sid) pagos << p["clientRequestId"].toString();
        // Sorting makes the text independent of the order in which the server stored the lines.
        // Payments are left as they come; the orders compared this way have one each.
        lineas.sort();
        return QStringLiteral("%1 lines=%2 payments=%3")
            .arg(sid.isEmpty() ? QStringLiteral("-") : crid, lineas.join(','), pagos.join(','));
    }
    // The usual queue: an order made offline, lines and a payment for it.
    void encolarTres() {
        // The two later entries point at "local-A", the provisional id of the order with
        // clientRequestId "A". They cannot be sent until the first entry has been answered with a
        // server id, which is what makes the order of these three calls matter.
        encolar("A", MutationKind::createOrder, pedido("A"));
        encolar("U", MutationKind::addLines, lineas("U-l1"), QStringLiteral("local-A"));
        encolar("P", MutationKind::addPayment, pago("P"), QStringLiteral("local-A"));
    }
    // Returns pending and failed entries alike; a synced entry is no longer among them. A failed
    // read gives an empty list and logs the reason as a warning.
    QVector<OutboxEntry> todas() {
        auto r = esperar(db->allEntries());
        if (!r.ok()) qWarning() << r.mensaje();
        return r.ok() ? *r.valor : QVector<OutboxEntry>();
    }
    // Lists ids in sending order and leaves failed entries out. To show that nothing failed, tests
    // compare this with todas as well.
    QStringList pendientes() {
        QStringList out;
        auto r = esperar(db->pendingEntriesInOrder());
        if (r.ok())
            for (const OutboxEntry &e : *r.valor)
                out << e.id();
        return out;
    }
    // No value means the entry is gone from the outbox. Tests that use -> directly on the result
    // expect the entry to exist.
    std::optional<OutboxEntry> entrada(const QString &id) {
        for (const OutboxEntry &e : todas())
            if (e.id() == id) return e;
        return std::nullopt;
    }
    // The task must end well in every scenario, even with no network or a damaged file: the engine
    // tells of trouble through lastError, its signals and the entries, not by a failing task. It
    // must also have left its running state by then.
    void drenar() {
        auto r = esperar(engine->drain());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(!engine->running());
    }
    // Imitates a restart of the program on the same file. The engine goes first because it was
    // built on the old database object. The new engine knows no user, so the waiter is set again,
    // while the client keeps its token.
    void reabrir() {
        engine.reset();
        db = std::make_unique<AppDatabase>(path);
        engine = std::make_unique<SyncEngine>(*api, *db);
        engine->setUsuario(kMesero);
    }

private slots:
    void initTestCase() { QVERIFY2(backend.start(), qPrintable(backend.error())); }

    // The backend is reset before a token is asked for, so the session belongs to the fresh state.
    // The server address is set through a static call and outlives a test, and some tests point it
    // elsewhere, so it is put back here. Time limits need no such care because they belong to the
    // client, which is new each time.
    void init() {
        backend.reset();
        ServerAddress::set(backend.address());
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        path = dir->filePath(QStringLiteral("fogonaro_db.sqlite"));
        api = std::make_unique<ApiClient>();
        db = std::make_unique<AppDatabase>(path);
        engine = std::make_unique<SyncEngine>(*api, *db);
        entrar(backend.token(kEmail), kMesero);
    }
    // Takes things down in the reverse order of init. The database is closed before the next init
    // replaces dir, which deletes the old directory and the file in it.
    void cleanup() {
        engine.reset();
        db.reset();
        api.reset();
    }

    // The plain case that the others vary. The entries go out one by one in queue order, and the
    // id in the reply to the first becomes part of the path of the other two.
    void threeEntriesSyncInOneDrainWithTheServerIds() {
        encolarTres();
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();

        const QString sid = ordenDelServidor(backend.state(), "A");
        QVERIFY(!sid.isEmpty());
        QCOMPARE(enviados(backend), (QStringList{"POST /orders", "POST /orders/" + sid + "/lines",
                                                 "POST /orders/" + sid + "/payments"}));
        QCOMPARE(results.size(), 3);
        const auto r0 = results.at(0).at(0).value<SyncResult>();
        const auto r1 = results.at(1).at(0).value<SyncResult>();
        const auto r2 = results.at(2).at(0).value<SyncResult>();
        QCOMPARE(r0.kind(), MutationKind::createOrder);
        QCOMPARE(r0.localId(), std::optional<QString>(QStringLiteral("local-A")));
        QCOMPARE(r0.serverId(), sid);
        QCOMPARE(r0.response()["clientRequestId"].toString(), QStringLiteral("A"));
        QCOMPARE(r1.kind(), MutationKind::addLines);
        // Just the result of a created order carries a local id; for lines and payments the
        // server's order id is enough.
        QCOMPARE(r1.localId(), std::nullopt);
        QCOMPARE(r1.serverId(), sid);
        QCOMPARE(r1.response().toArray().at(0)["clientRequestId"].toString(), QStringLiteral("U-l1"));
        QCOMPARE(r2.kind(), MutationKind::addPayment);
        QCOMPARE(r2.serverId(), sid);
        // The default of true makes a reply without the orderClosed field fail the check instead
        // of passing as false.
        QCOMPARE(r2.response()["orderClosed"].toBool(true), false);

        QVERIFY(todas().isEmpty());
        QCOMPARE(engine->resolveOrderId("local-A"), sid);
        // An id the map does not know comes back unchanged, so a caller can pass a server id or a
        // provisional one without asking first which it is.
        QCOMPARE(engine->resolveOrderId("local-otro"), QStringLiteral("local-otro"));
        QCOMPARE(engine->orderIdMap(), (QHash<QString, QString>{{"local-A", sid}}));
        QCOMPARE(engine->lastError(), QString());
        const QJsonObject state = backend.state();
        QCOMPARE(porCrid(state, "lines"), (QMap<QString, int>{{"A-l0", 1}, {"U-l1", 1}}));
        QCOMPARE(porCrid(state, "payments"), (QMap<QString, int>{{"P", 1}}));
    }

    void noAnswerLeavesEverythingPendingUntilTheNextDrain_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("nobody listening") << "closed";
        QTest::newRow("connection dropped") << "drop";
        QTest::newRow("time-out") << "hang";
    }
    void noAnswerLeavesEverythingPendingUntilTheNextDrain() {
        QFETCH(QString, how);
        encolarTres();
        // Listening on port 0 lets the system pick a free port. Once the probe is closed nobody
        // answers there, and the connection is refused.
        if (how == QLatin1String("closed")) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            const quint16 port = probe.serverPort();
            probe.close();
            ServerAddress::set(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
        } else if (how == QLatin1String("drop")) {
            // Qt sends a request again by itself when the connection closes before any reply.
            backend.script({{"method", "POST"}, {"path", "/orders"}, {"drop", true}});
        } else {
            // Shortens the client's limits so the hanging reply turns into a time-out after 400 ms
            // instead of after the usual wait.
            api->setTimeLimits(400ms, 400ms);
            backend.script({{"method", "POST"}, {"path", "/orders"}, {"hang", true}, {"times", 1}});
        }
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        // Whatever the cause, silence says nothing about the change itself: no result is
        // announced, no entry fails, and the reason goes to the engine's lastError.
        QCOMPARE(results.size(), 0);
        QCOMPARE(pendientes(), (QStringList{"A", "U", "P"}));
        QVERIFY(!engine->lastError().isEmpty());
        QCOMPARE(porCrid(backend.state(), "orders"), (QMap<QString, int>{}));

        // Both obstacles are removed, whichever row is running. The "drop" script has no "times",
        // so it would otherwise go on dropping orders in the second drain.
        ServerAddress::set(backend.address());
        backend.control("DELETE", "/__test/scripts");
        drenar();
        QCOMPARE(results.size(), 3);
        QVERIFY(todas().isEmpty());
        QCOMPARE(engine->lastError(), QString());
        const QJsonObject state = backend.state();
        QCOMPARE(porCrid(state, "orders"), (QMap<QString, int>{{"A", 1}}));
        QCOMPARE(porCrid(state, "payments"), (QMap<QString, int>{{"P", 1}}));
    }

    void aRefusedEntryFailsAndTheNextIsStillSent_data() {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << QJsonObject{{"status", 400},
                                                {"body", QJsonObject{{"message", "Producto agotado"}}}}
                                 << "Producto agotado";
        // The body has "error" but no "message", so the text falls back to one made from the
        // status: 409 gives "Error de red (409)".
        QTest::newRow("refused without a message")
            << QJsonObject{{"status", 409}, {"body", QJsonObject{{"error", "x"}}}} << "Error de red (409)";
        // A success status is not enough. A reply that cannot be parsed fails the entry like a
        // refusal does.
        QTest::newRow("reply not JSON") << QJsonObject{{"status", 201},
                                                       {"rawBody", "<html>ok</html>"},
                                                       {"contentType", "application/json"}}
                                        << "La respuesta del servidor no es JSON válido.";
    }
    // The scripted reply hits the lines of an order that has already synced. The entry U fails
    // with the server's words, and the payment behind it, for the same order, is still sent.
    void aRefusedEntryFailsAndTheNextIsStillSent() {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, error);
        encolarTres();
        QJsonObject script = reply;
        script.insert("method", "POST");
        script.insert("path", "/orders/:id/lines");
        script.insert("times", 1);
        backend.script(script);
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();

        QCOMPARE(results.size(), 2);
        QCOMPARE(results.at(0).at(0).value<SyncResult>().kind(), MutationKind::createOrder);
        QCOMPARE(results.at(1).at(0).value<SyncResult>().kind(), MutationKind::addPayment);
        const QVector<OutboxEntry> left = todas();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].id(), QStringLiteral("U"));
        QCOMPARE(left[0].status(), QStringLiteral("failed"));
        QCOMPARE(left[0].lastError(), std::optional<QString>(error));
        // A refusal is kept on the entry it concerns. The engine's own lastError speaks of what
        // stopped a drain, and nothing stopped this one.
        QCOMPARE(engine->lastError(), QString());

        // A failed entry is never sent again.
        backend.clearRequests();
        drenar();
        QCOMPARE(enviados(backend), QStringList());
        // Compares whole entries, so this also shows that the second drain changed nothing in the
        // failed one, such as its status or its error.
        QCOMPARE(todas(), left);
    }

    // A creation without an "id" leaves nothing to address the follow-up changes to, so it counts
    // as failed although the status was 201. No result is announced for it.
    void anOrderReplyWithoutIdFailsItsEntry() {
        encolarTres();
        backend.script({{"method", "POST"},
                        {"path", "/orders"},
                        {"status", 201},
                        {"body", QJsonObject{{"ok", true}}},
                        {"times", 1}});
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        QCOMPARE(results.size(), 0);
        QCOMPARE(entrada("A")->lastError(), std::optional<QString>(QStringLiteral(
                                                "La respuesta del servidor al pedido no trae su \"id\".")));
        // Its changes are not sent to a provisional id the server does not know: they wait behind it.
        QCOMPARE(enviados(backend), (QStringList{"POST /orders"}));
        QCOMPARE(pendientes(), (QStringList{"U", "P"}));
    }

    void anUnreadableEntryFailsInsteadOfBlockingTheQueue_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown kind")
            << "renameOrder"
            << "{}"
            << "No se pudo leer el cambio guardado: tipo desconocido «renameOrder».";
        QTest::newRow("payload is a list")
            << "createOrder"
            << "[1,2]"
            << "No se pudo leer el cambio guardado: su contenido no es un objeto JSON.";
        QTest::newRow("payload is not JSON")
            << "addPayment"
            << "{roto"
            << "No se pudo leer el cambio guardado: su contenido no es JSON válido";
    }
    void anUnreadableEntryFailsInsteadOfBlockingTheQueue() {
        QFETCH(QString, kind);
        QFETCH(QString, payload);
        QFETCH(QString, error);
        // Goes to the database directly because encolar takes a MutationKind and a JSON object,
        // and so cannot produce an unknown kind or a broken payload.
        QVERIFY(esperar(db->enqueue("X", kind, payload, QStringLiteral("order-1"), kMesero)).ok());
        encolar("A", MutationKind::createOrder, pedido("A"));
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        // The unreadable entry is first in the queue, yet the single request logged is the order
        // behind it: X fails locally, without being sent.
        QCOMPARE(enviados(backend), QStringList{"POST /orders"});
        QCOMPARE(results.size(), 1);
        const std::optional<OutboxEntry> x = entrada("X");
        QVERIFY(x);
        QCOMPARE(x->status(), QStringLiteral("failed"));
        // A prefix is compared because the text may go on after it, as in the row whose payload is
        // not JSON, where the expected text ends without a full stop.
        QVERIFY2(x->lastError().value_or(QString()).startsWith(error),
                 qPrintable(x->lastError().value_or("-")));
        QCOMPARE(todas().size(), 1);
    }

    // The target is percent-encoded before it goes into the path: each "/" becomes %2F and "?"
    // becomes %3F, while the dots stay. The server therefore sees one unknown order id and answers
    // that there is no such order, instead of the request landing on another route.
    void aTargetIsOneSegmentOfThePath() {
        encolar("U", MutationKind::addLines, lineas("U-l1"), QStringLiteral("x/../../orders?y"));
        // A null string as target leaves nothing to build a path from, so V fails with a message
        // of its own and no request is logged for it.
        encolar("V", MutationKind::addLines, lineas("V-l1"), QString());
        drenar();
        QCOMPARE(enviados(backend), QStringList{"POST /orders/x%2F..%2F..%2Forders%3Fy/lines"});
        QCOMPARE(entrada("U")->lastError(), std::optional<QString>(QStringLiteral("Pedido no encontrado")));
        QCOMPARE(entrada("V")->lastError(), std::optional<QString>(QStringLiteral(
                                                "El cambio guardado no dice a qué pedido pertenece.")));
    }

    // A route that refuses this token while the session itself is good: that is the route's answer
    // about this change, not the end of the session.
    void aRefusalOfOneRouteFailsOnlyItsEntry() {
        encolar("A", MutationKind::createOrder, pedido("A"));
        encolar("P", MutationKind::addPayment, pago("P"), QStringLiteral("local-A"));
        encolar("B", MutationKind::createOrder, pedido("B"));
        encolar("Q", MutationKind::addPayment, pago("Q"), QStringLiteral("local-B"));
        backend.script({{"method", "POST"},
                        {"path", "/orders/:id/payments"},
                        {"status", 401},
                        {"body", QJsonObject{{"message", "No tienes permiso para cobrar"}}},
                        {"times", 1}});
        QSignalSpy results(engine.get(), &SyncEngine::result);
        QSignalSpy vencida(engine.get(), &SyncEngine::sesionVencida);
        drenar();
        QCOMPARE(vencida.size(), 0);
        QCOMPARE(results.size(), 3);
        const QVector<OutboxEntry> left = todas();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].id(), QStringLiteral("P"));
        QCOMPARE(left[0].status(), QStringLiteral("failed"));
        QCOMPARE(left[0].lastError(),
                 std::optional<QString>(QStringLiteral("No tienes permiso para cobrar")));
        const QString a = ordenDelServidor(backend.state(), "A");
        const QString b = ordenDelServidor(backend.state(), "B");
        // The 401 to the payment is followed at once by GET /users/me. That request succeeds with
        // the same token, so the session holds, P alone fails, and the queue goes on with B and
        // its payment.
        QCOMPARE(enviados(backend),
                 (QStringList{"POST /orders", "POST /orders/" + a + "/payments", "GET /users/me",
                              "POST /orders", "POST /orders/" + b + "/payments"}));
        QCOMPARE(engine->lastError(), QString());
        QCOMPARE(porCrid(backend.state(), "payments"), (QMap<QString, int>{{"Q", 1}}));
    }

    void aRefusedSessionStopsTheDrain_data() {
        QTest::addColumn<QJsonObject>("comprobacion"); // the reply to GET /users/me; empty: the real one
        QTest::addColumn<bool>("vencida");
        QTest::newRow("the session is refused too") << QJsonObject{} << true;
        // With no answer, or with a server error, the check proves nothing about the session. The
        // drain stops all the same, but sesionVencida is not emitted.
        QTest::newRow("the check gets no answer") << QJsonObject{{"hang", true}} << false;
        QTest::newRow("the check meets a server error")
            << QJsonObject{{"status", 503}, {"body", QJsonObject{{"message", "En mantenimiento"}}}} << false;
    }
    // The counterpart of aRefusalOfOneRouteFailsOnlyItsEntry: here the check does not confirm the
    // session. The drain stops at the first entry and leaves it pending, since the refusal was
    // about who is asking and not about the change.
    void aRefusedSessionStopsTheDrain() {
        QFETCH(QJsonObject, comprobacion);
        QFETCH(bool, vencida);
        encolarTres();
        // A token the server no longer knows: every route refuses it.
        api->setAccessToken(QStringLiteral("vencido-hace-rato"));
        // Just the row with a hanging reply needs shorter limits; without them the drain would
        // wait out the usual ones.
        if (comprobacion.contains("hang")) api->setTimeLimits(400ms, 400ms);
        if (!comprobacion.isEmpty()) {
            comprobacion.insert("method", "GET");
            comprobacion.insert("path", "/users/me");
            backend.script(comprobacion);
        }
        QSignalSpy results(engine.get(), &SyncEngine::result);
        QSignalSpy senal(engine.get(), &SyncEngine::sesionVencida);
        drenar();
        QCOMPARE(senal.size(), vencida ? 1 : 0);
        QCOMPARE(results.size(), 0);
        QCOMPARE(pendientes(), (QStringList{"A", "U", "P"}));
        QCOMPARE(todas().size(), 3); // none failed
        // One order and one check: U and P are not tried with a session that could not be
        // confirmed.
        QCOMPARE(enviados(backend), (QStringList{"POST /orders", "GET /users/me"}));
        if (vencida)
            QCOMPARE(engine->lastError(), SyncEngine::mensajeSesionVencida());
        else
            QVERIFY(!engine->lastError().isEmpty());

        // A new sign-in resumes the queue where it stopped.
        backend.control("DELETE", "/__test/scripts");
        entrar(backend.token(kEmail), kMesero);
        drenar();
        QCOMPARE(results.size(), 3);
        QVERIFY(todas().isEmpty());
        QCOMPARE(porCrid(backend.state(), "orders"), (QMap<QString, int>{{"A", 1}}));
    }

    void signedOutSendsNothing_data() {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<bool>("conUsuario");
        QTest::newRow("no token") << std::optional<QString>() << true;
        QTest::newRow("empty token") << std::optional<QString>(QString()) << true;
        // Qt Test calls this function after initTestCase but before init, so the backend is
        // already running and can hand out a token here.
        QTest::newRow("a token, nobody's restaurant")
            << std::optional<QString>(backend.token(kEmail)) << false;
    }
    void signedOutSendsNothing() {
        QFETCH(std::optional<QString>, token);
        QFETCH(bool, conUsuario);
        encolarTres();
        api->setAccessToken(token);
        // A user with an empty tenantId is signed in but belongs to no restaurant, so there is no
        // queue to send on that user's behalf even though the token is good.
        if (!conUsuario) engine->setUsuario(SelloDeCola{QString(), QStringLiteral("user-plataforma")});
        QSignalSpy changes(engine.get(), &SyncEngine::changed);
        drenar();
        QCOMPARE(enviados(backend), QStringList());
        // No change signal at all: such a drain ends before it would switch to running, so a
        // listener sees no flicker.
        QCOMPARE(changes.size(), 0);
        QCOMPARE(pendientes(), (QStringList{"A", "U", "P"}));
    }

    // The waiter queues an order offline and signs out; the cashier of the same restaurant signs in at
    // the same till. The order must still reach the kitchen, sent with the cashier's session.
    void aColleagueOfTheSameRestaurantSendsTheQueue() {
        encolarTres();
        // Signing out clears both halves, the token and the user, as entrar sets both. The drain
        // that follows must leave the queue where it is.
        api->setAccessToken(std::nullopt);
        engine->setUsuario(std::nullopt);
        drenar();
        QCOMPARE(enviados(backend), QStringList());

        const QString delCajero = backend.token(kCajero);
        entrar(delCajero, kDelCajero);
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        QCOMPARE(results.size(), 3);
        QVERIFY(todas().isEmpty());
        // Goes through the whole log, not just the last request, so an entry sent with the
        // waiter's old token would show up.
        for (const QJsonValue &r : backend.requests())
            QCOMPARE(r["headers"]["authorization"].toString(), "Bearer " + delCajero);
        const QJsonObject state = backend.state();
        QCOMPARE(porCrid(state, "orders"), (QMap<QString, int>{{"A", 1}}));
        // The server names the cashier as creator although the waiter's stamp is on the entry: the
        // stamp's tenant decides whether the change may go, and the session used for sending
        // decides whose it becomes.
        QCOMPARE(ordenConCrid(state, "A")["createdBy"].toString(), QStringLiteral("user-cajero"));
        QCOMPARE(resumenDelPedido(state, "A"), QStringLiteral("A lines=A-l0,U-l1 payments=P"));
    }

    // A computer shared by two restaurants: each one's changes go only while one of its people is
    // signed in, and the other's wait without holding up the queue.
    void anotherRestaurantsChangesWaitUntouched() {
        const OtroRestaurante otro = registrarOtroRestaurante();
        QVERIFY(!otro.token.isEmpty() && !otro.branchId.isEmpty());
        QVERIFY(otro.sello.tenantId != kMesero.tenantId);
        // A new restaurant has no menu yet: its order comes without lines.
        QJsonObject suyo = pedido("O", otro.branchId);
        suyo.insert("lines", QJsonArray());
        // The other restaurant's entries are queued ahead of the waiter's three. If waiting
        // entries held up the queue, the drain below would send nothing.
        encolar("O", MutationKind::createOrder, suyo, {}, otro.sello);
        encolar("OP", MutationKind::addPayment, pago("OP"), QStringLiteral("local-O"), otro.sello);
        encolarTres();
        const std::optional<OutboxEntry> antes = entrada("O");

        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        QCOMPARE(results.size(), 3);
        // Looks for the ids in the request bodies instead of comparing the list of paths, because
        // the log also holds the sign-up requests of the other restaurant.
        QCOMPARE(pedidosCon(backend, "O"), 0);
        QCOMPARE(pedidosCon(backend, "OP"), 0);
        QCOMPARE(pendientes(), (QStringList{"O", "OP"}));
        QCOMPARE(entrada("O"), antes); // not failed, not counted, not restamped
        QCOMPARE(engine->lastError(), QString());
        QCOMPARE(resumenDelPedido(backend.state(), "A"), QStringLiteral("A lines=A-l0,U-l1 payments=P"));

        // Another drain does not touch them either.
        backend.clearRequests();
        drenar();
        QCOMPARE(enviados(backend), QStringList());

        // Someone of that restaurant signs in: its changes go, into its own restaurant.
        entrar(otro.token, otro.sello);
        drenar();
        // The spy has been counting since before the first drain: three results for the waiter's
        // entries plus two for O and OP.
        QCOMPARE(results.size(), 5);
        QVERIFY(todas().isEmpty());
        const QJsonObject o = ordenConCrid(backend.state(), "O");
        QCOMPARE(o["tenantId"].toString(), otro.sello.tenantId);
        QCOMPARE(o["createdBy"].toString(), otro.sello.userId);
        QCOMPARE(resumenDelPedido(backend.state(), "O"), QStringLiteral("O lines= payments=OP"));
    }

    // A file of the version before tenants, with changes queued: they count as the first restaurant
    // that signs in here, and stay that restaurant's.
    void aQueueOfTheVersionBeforeTenantsGoesWithTheFirstSignIn() {
        // Engine and database are dropped first, so the file can be rewritten by hand with no
        // other connection open. The CREATE TABLE statements below have no IF NOT EXISTS, so they
        // need a file in which these tables have not been made yet.
        engine.reset();
        db.reset();
        {
            // The block closes this connection before AppDatabase opens the file; the statement q,
            // declared later, is destroyed before it.
            SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            raw.exec(
                "CREATE TABLE key_value_cache (cache_key TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL, "
                "updated_at INTEGER NOT NULL)");
            raw.exec(
                "CREATE TABLE outbox_entries (sequence INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
                "id TEXT NOT NULL UNIQUE, kind TEXT NOT NULL, payload TEXT NOT NULL, target_id TEXT NULL, "
                "status TEXT NOT NULL DEFAULT 'pending', last_error TEXT NULL, attempts INTEGER NOT NULL "
                "DEFAULT 0, created_at INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) "
                "AS INTEGER)))");
            SQLite::Statement q(
                raw, "INSERT INTO outbox_entries (id, kind, payload, target_id) VALUES (?, ?, ?, ?)");
            // Inserts one row per call with the same prepared statement, which is why it ends with
            // reset. The sequence column numbers the rows itself, so the order of the calls is the
            // order of the queue. A null target is bound as SQL NULL by the bind call that takes
            // no value.
            const auto fila = [&q](const char *id, const char *kind, const QJsonObject &payload,
                                   const char *target) {
                q.bind(1, id);
                q.bind(2, kind);
                q.bind(3, texto(payload).toStdString());
                if (target)
                    q.bind(4, target);
                else
                    q.bind(4);
                q.exec();
                q.reset();
            };
            fila("A", "createOrder", pedido("A"), nullptr);
            fila("U", "addLines", lineas("U-l1"), "local-A");
            fila("P", "addPayment", pago("P"), "local-A");
            // Marks the file as schema version 1, which has no column for the tenant. The last
            // check of the test expects kSchemaVersion here after AppDatabase has worked with the
            // file.
            raw.exec("PRAGMA user_version = 1");
        }
        db = std::make_unique<AppDatabase>(path);
        engine = std::make_unique<SyncEngine>(*api, *db);
        const OtroRestaurante otro = registrarOtroRestaurante();
        QVERIFY(!otro.token.isEmpty());

        // The demo restaurant signs in first, while the server cannot take the queue.
        entrar(backend.token(kEmail), kMesero);
        // The single 503 keeps the entries in the queue while the drain still claims them for the
        // signed-in restaurant. That separates the claim from the sending: the next checks find
        // the tenant stamped on entries that are all still pending.
        backend.script({{"method", "POST"}, {"path", "/orders"}, {"status", 503}, {"times", 1}});
        drenar();
        QCOMPARE(pendientes(), (QStringList{"A", "U", "P"}));
        for (const OutboxEntry &e : todas())
            QCOMPARE(e.tenantId(), std::optional<QString>(kMesero.tenantId));

        // Then the other restaurant: the old queue is not its own.
        entrar(otro.token, otro.sello);
        backend.clearRequests();
        drenar();
        QCOMPARE(enviados(backend), QStringList());

        // The cashier shares the tenant that was stamped, though not the user who was signed in
        // when it happened, and that is enough to send the queue.
        entrar(backend.token(kCajero), kDelCajero);
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        QCOMPARE(results.size(), 3);
        QVERIFY(todas().isEmpty());
        const QJsonObject state = backend.state();
        QCOMPARE(porCrid(state, "orders"), (QMap<QString, int>{{"A", 1}}));
        QCOMPARE(resumenDelPedido(state, "A"), QStringLiteral("A lines=A-l0,U-l1 payments=P"));
        SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
        QCOMPARE(raw.execAndGet("PRAGMA user_version").getInt(), AppDatabase::kSchemaVersion);
    }

    // A deploy: for a few seconds the server answers 500 to whatever comes. Nothing is refused for
    // it, nothing is sent to a provisional id, and the drains after it leave every change once.
    void aBurstOfServerErrorsFailsNothingAndDoublesNothing() {
        QMap<QString, int> orders, lines, payments;
        QStringList resumen;
        // Builds the queue and the expected state side by side. In the summary "O0-b-l" stands
        // before "O0-l0" because resumenDelPedido sorts the lines by text.
        for (int i = 0; i < 6; ++i) {
            const QString o = QStringLiteral("O%1").arg(i);
            encolar(o, MutationKind::createOrder, pedido(o));
            encolar(o + "-b", MutationKind::addLines, lineas(o + "-b-l"), "local-" + o);
            encolar(o + "-p", MutationKind::addPayment, pago(o + "-p"), "local-" + o);
            orders[o] = 1;
            lines[o + "-l0"] = 1;
            lines[o + "-b-l"] = 1;
            payments[o + "-p"] = 1;
            resumen << QStringLiteral("%1 lines=%1-b-l,%1-l0 payments=%1-p").arg(o);
        }
        // The first requests go through; then every route fails a few times.
        backend.script({{"method", "POST"}, {"path", "/orders"}, {"passthrough", true}, {"times", 2}});
        backend.script(
            {{"method", "POST"}, {"path", "/orders/:id/lines"}, {"passthrough", true}, {"times", 3}});
        const QJsonObject caido{{"status", 500},
                                {"body", QJsonObject{{"message", "Servidor reiniciándose"}}}};
        // Two failures per route make six, each ending one drain. O0-p meets the first two, so
        // drains 1 and 2 stop there. Drain 3 sends it and stops at O2, as does drain 4. Drain 5
        // gets as far as O3-b, which uses up the last two in drains 5 and 6. Drain 7 empties the
        // queue. No entry meets more than two in a row, one short of the number that would fail
        // it.
        for (const char *ruta : {"/orders", "/orders/:id/lines", "/orders/:id/payments"}) {
            QJsonObject script = caido;
            script.insert("method", "POST");
            script.insert("path", ruta);
            script.insert("times", 2);
            backend.script(script);
        }

        drenar();
        QVERIFY2(engine->lastError().contains(QStringLiteral("Servidor reiniciándose")),
                 qPrintable(engine->lastError()));
        int drenajes = 1;
        // The limit of 20 ends the loop if an entry never leaves the queue; the count is then
        // wrong and the check below reports it.
        while (!pendientes().isEmpty() && drenajes < 20) {
            drenar();
            ++drenajes;
        }
        QCOMPARE(todas(), QVector<OutboxEntry>()); // nothing failed, nothing left
        QCOMPARE(drenajes, 7);                     // each of the six 500s stopped a drain
        QCOMPARE(engine->lastError(), QString());
        // A provisional id in a path would mean that a change was sent before its order had been
        // answered.
        for (const QJsonValue &r : backend.requests())
            QVERIFY2(!r["path"].toString().contains(QStringLiteral("local-")),
                     qPrintable(r["path"].toString()));
        const QJsonObject state = backend.state();
        QCOMPARE(porCrid(state, "orders"), orders);
        QCOMPARE(porCrid(state, "lines"), lines);
        QCOMPARE(porCrid(state, "payments"), payments);
        QStringList tiene;
        for (int i = 0; i < 6; ++i)
            tiene << resumenDelPedido(state, QStringLiteral("O%1").arg(i));
        QCOMPARE(tiene, resumen);
    }

    void anEntryThatKeepsMeetingServerErrorsFailsOnTheThirdDrain_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("500 with a message")
            << 500 << QJsonValue(QJsonObject{{"message", "Falla interna"}}) << "Falla interna";
        QTest::newRow("502 from a proxy") << 502 << QJsonValue() << "Error de red (502)";
        QTest::newRow("503 without a message")
            << 503 << QJsonValue(QJsonObject{{"error", "x"}}) << "Error de red (503)";
    }
    void anEntryThatKeepsMeetingServerErrorsFailsOnTheThirdDrain() {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, error);
        encolarTres();
        encolar("B", MutationKind::createOrder, pedido("B"));
        QJsonObject script{{"method", "POST"}, {"path", "/orders/:id/lines"}, {"status", status}};
        // Without a body the scripted reply carries no message, as with a proxy's bare 502, and
        // the error text comes from the status.
        if (!body.isNull()) script.insert("body", body);
        backend.script(script);

        // Runs one drain fewer than the limit. A syncs in the first, then each drain stops at U,
        // adds one to its count and leaves P and B behind it pending. The script has no "times",
        // so U keeps failing for as long as the test lasts.
        for (int drenaje = 1; drenaje < SyncEngine::kErroresDelServidorParaFallar; ++drenaje) {
            drenar();
            QCOMPARE(pendientes(), (QStringList{"U", "P", "B"}));
            QCOMPARE(entrada("U")->serverErrors(), drenaje);
            QVERIFY2(engine->lastError().contains(error), qPrintable(engine->lastError()));
        }
        // Created after the loop so that A's result is not counted: the two expected results are
        // those of P and B.
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        // The third one: the entry gives way, and the queue behind it goes on.
        const std::optional<OutboxEntry> u = entrada("U");
        QCOMPARE(u->status(), QStringLiteral("failed"));
        QCOMPARE(u->lastError(), std::optional<QString>(error));
        QCOMPARE(results.size(), 2);
        QCOMPARE(todas().size(), 1);
        QCOMPARE(engine->lastError(), QString());
        QCOMPARE(porCrid(backend.state(), "payments"), (QMap<QString, int>{{"P", 1}}));
        QCOMPARE(porCrid(backend.state(), "orders"), (QMap<QString, int>{{"A", 1}, {"B", 1}}));
    }

    // Only server errors in a row count: another answer in between starts the count again.
    void anAnswerBetweenServerErrorsStartsTheCountAgain() {
        encolar("A", MutationKind::createOrder, pedido("A"));
        backend.script({{"method", "POST"}, {"path", "/orders"}, {"status", 500}, {"times", 2}});
        drenar();
        drenar();
        QCOMPARE(entrada("A")->serverErrors(), 2);
        // The session is refused (an answer, not a server error): the count starts again.
        const QString bueno = *api->accessToken();
        api->setAccessToken(QStringLiteral("vencido"));
        drenar();
        QCOMPARE(entrada("A")->serverErrors(), 0);
        api->setAccessToken(bueno);
        // Two more errors after the count went back to zero give 2 again. Had the earlier two
        // still counted, the entry would have reached four and failed on the way.
        backend.script({{"method", "POST"}, {"path", "/orders"}, {"status", 500}, {"times", 2}});
        drenar();
        drenar();
        QCOMPARE(pendientes(), QStringList{"A"});
        QCOMPARE(entrada("A")->serverErrors(), 2);
        // Both scripted errors are used up, so this request reaches the real route and the order
        // is created once.
        drenar();
        QVERIFY(todas().isEmpty());
        QCOMPARE(porCrid(backend.state(), "orders"), (QMap<QString, int>{{"A", 1}}));
    }

    // The changes of an order the server refused wait behind it: retrying the order lets them go,
    // discarding it fails them with the reason.
    void theChangesOfARefusedOrderWaitForIt_data() {
        QTest::addColumn<bool>("reintentar");
        QTest::newRow("the order is retried") << true;
        QTest::newRow("the order is discarded") << false;
    }
    void theChangesOfARefusedOrderWaitForIt() {
        QFETCH(bool, reintentar);
        encolarTres();
        encolar("B", MutationKind::createOrder, pedido("B"));
        encolar("BP", MutationKind::addPayment, pago("BP"), QStringLiteral("local-B"));
        backend.script({{"method", "POST"},
                        {"path", "/orders"},
                        {"status", 400},
                        {"body", QJsonObject{{"message", "Mesa no encontrada en esta sucursal"}}},
                        {"times", 1}});
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        const QString b = ordenDelServidor(backend.state(), "B");
        // The first POST is A's and is refused, the second is B's. U and P are passed over because
        // their order has no server id, while BP goes out as soon as B has one.
        QCOMPARE(enviados(backend),
                 (QStringList{"POST /orders", "POST /orders", "POST /orders/" + b + "/payments"}));
        QCOMPARE(entrada("A")->status(), QStringLiteral("failed"));
        QCOMPARE(pendientes(), (QStringList{"U", "P"}));
        // Waiting is not an error: the held entries stay pending with no message of their own.
        QCOMPARE(entrada("U")->lastError(), std::nullopt);
        // They keep waiting, drain after drain.
        backend.clearRequests();
        drenar();
        QCOMPARE(enviados(backend), QStringList());

        if (reintentar) {
            QVERIFY(esperar(db->retryEntry("A")).ok());
            drenar();
            const QString a = ordenDelServidor(backend.state(), "A");
            QCOMPARE(enviados(backend), (QStringList{"POST /orders", "POST /orders/" + a + "/lines",
                                                     "POST /orders/" + a + "/payments"}));
            // Counted from the start of the test: B and BP in the first drain, then A, U and P
            // after the retry.
            QCOMPARE(results.size(), 5);
            QVERIFY(todas().isEmpty());
            QCOMPARE(resumenDelPedido(backend.state(), "A"), QStringLiteral("A lines=A-l0,U-l1 payments=P"));
        } else {
            // Discarding removes A and fails its dependants in the same step, in the database: the
            // checks below hold before another drain runs. The later drain then finds nothing to
            // send, and the two failed entries remain for the user to see.
            QVERIFY(esperar(db->discardEntry("A")).ok());
            for (const char *id : {"U", "P"}) {
                QCOMPARE(entrada(id)->status(), QStringLiteral("failed"));
                QCOMPARE(entrada(id)->lastError(),
                         std::optional<QString>(AppDatabase::mensajePedidoDescartado()));
            }
            QCOMPARE(AppDatabase::mensajePedidoDescartado(),
                     QStringLiteral("Se descartó el pedido al que pertenecía"));
            drenar();
            QCOMPARE(enviados(backend), QStringList());
            QCOMPARE(todas().size(), 2);
        }
    }

    // The delayed reply keeps the first drain busy while the second is started. The second must be
    // finished when the call returns, which shows that it neither waits for the first nor queues
    // another round.
    void aSecondTriggerReturnsAtOnceAndNothingIsSentTwice() {
        encolar("A", MutationKind::createOrder, pedido("A"));
        encolar("P", MutationKind::addPayment, pago("P"), QStringLiteral("local-A"));
        backend.script(
            {{"method", "POST"}, {"path", "/orders"}, {"passthrough", true}, {"delay", 300}, {"times", 1}});
        QSignalSpy changes(engine.get(), &SyncEngine::changed);
        QCoro::Task<void> first = engine->drain();
        // drain runs up to its first suspension before it returns, so the running state is already
        // set here without any event being processed.
        QVERIFY(engine->running());
        QCoro::Task<void> second = engine->drain();
        QVERIFY(second.isReady());
        QVERIFY(!first.isReady());
        QVERIFY(esperar(std::move(first)).ok());
        QVERIFY(!engine->running());
        QCOMPARE(changes.size(), 2); // running on, running off: one drain
        const QString sid = ordenDelServidor(backend.state(), "A");
        QCOMPARE(enviados(backend), (QStringList{"POST /orders", "POST /orders/" + sid + "/payments"}));
        QVERIFY(todas().isEmpty());
    }

    // U is stored while the reply to A is still held back. For it to go out in the same drain, the
    // engine has to look at the queue again after A instead of working from a list read at the
    // start.
    void anEntryQueuedDuringADrainIsSentByIt() {
        encolar("A", MutationKind::createOrder, pedido("A"));
        backend.script(
            {{"method", "POST"}, {"path", "/orders"}, {"passthrough", true}, {"delay", 300}, {"times", 1}});
        QSignalSpy results(engine.get(), &SyncEngine::result);
        QCoro::Task<void> running = engine->drain();
        encolar("U", MutationKind::addLines, lineas("U-l1"), QStringLiteral("local-A"));
        // Confirms that the drain was still under way when U was stored; otherwise the test would
        // show nothing about entries queued in between.
        QVERIFY(!running.isReady());
        QVERIFY(esperar(std::move(running)).ok());
        QCOMPARE(results.size(), 2);
        const QString sid = ordenDelServidor(backend.state(), "A");
        QCOMPARE(enviados(backend), (QStringList{"POST /orders", "POST /orders/" + sid + "/lines"}));
        QVERIFY(todas().isEmpty());
    }

    void aRestartAfterTheOrderSyncedLosesAndDoublesNothing() {
        encolarTres();
        // The lines request dies on the way: the order is on the server, its changes are not.
        backend.script({{"method", "POST"}, {"path", "/orders/:id/lines"}, {"drop", true}});
        drenar();
        backend.control("DELETE", "/__test/scripts");
        const QString sid = ordenDelServidor(backend.state(), "A");
        QVERIFY(!sid.isEmpty());
        QCOMPARE(pendientes(), (QStringList{"U", "P"}));
        // The server's id has been written into the waiting entries themselves. That is what lets
        // a restart, which loses the id map in memory, still address them.
        QCOMPARE(entrada("U")->targetId(), std::optional<QString>(sid));
        QCOMPARE(entrada("P")->targetId(), std::optional<QString>(sid));

        // As if the lost request had reached the server after all.
        ApiClient other;
        // Sends U's lines through a second client, outside the engine. The engine will later send
        // the same "U-l1" again, and the count of one at the end shows that the server recognises
        // the clientRequestId instead of adding a second line.
        other.setAccessToken(api->accessToken());
        QVERIFY(esperar(other.post("/orders/" + sid + "/lines", lineas("U-l1"))).ok());

        reabrir(); // a new run: new database object, new engine, no id map
        QVERIFY(engine->orderIdMap().isEmpty());
        backend.clearRequests();
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        QCOMPARE(enviados(backend),
                 (QStringList{"POST /orders/" + sid + "/lines", "POST /orders/" + sid + "/payments"}));
        QCOMPARE(results.size(), 2);
        QCOMPARE(results.at(0).at(0).value<SyncResult>().serverId(), sid);
        QVERIFY(todas().isEmpty());
        const QJsonObject state = backend.state();
        QCOMPARE(porCrid(state, "orders"), (QMap<QString, int>{{"A", 1}}));
        QCOMPARE(porCrid(state, "lines"), (QMap<QString, int>{{"A-l0", 1}, {"U-l1", 1}}));
        QCOMPARE(porCrid(state, "payments"), (QMap<QString, int>{{"P", 1}}));
    }

    void aServerKilledMidDrainEndsWithEveryChangeOnce() {
        QTemporaryDir serverDir;
        QVERIFY(serverDir.isValid());
        // The server must find this variable in its environment when it starts, the second time as
        // well, so that its state survives being killed. That is why it is unset only after the
        // restart. The test uses a server of its own and leaves the shared backend alone.
        qputenv("FOGONARO_BACKEND_STATE_FILE", QFile::encodeName(serverDir.filePath("state.json")));
        TestBackend server;
        const bool started = server.start();
        QVERIFY2(started, qPrintable(server.error()));
        // The port is kept so that the server can come back at the address the client already
        // uses.
        const int port = server.port();
        ServerAddress::set(server.address());
        entrar(server.token(kEmail), kMesero);

        // Ten orders, each with three batches of lines and a payment: fifty entries.
        QMap<QString, int> orders, lines, payments;
        for (int i = 0; i < 10; ++i) {
            const QString o = QStringLiteral("O%1").arg(i);
            encolar(o, MutationKind::createOrder, pedido(o));
            orders[o] = 1;
            lines[o + "-l0"] = 1;
            for (int j = 1; j <= 3; ++j) {
                const QString l = QStringLiteral("%1-b%2").arg(o).arg(j);
                encolar(l, MutationKind::addLines, lineas(l + "-l"), "local-" + o);
                lines[l + "-l"] = 1;
            }
            encolar(o + "-p", MutationKind::addPayment, pago(o + "-p"), "local-" + o);
            payments[o + "-p"] = 1;
        }
        QCOMPARE(todas().size(), 50);
        // Every reply is held back a little: the server has the change before the client knows.
        for (const char *p : {"/orders", "/orders/:id/lines", "/orders/:id/payments"})
            server.script({{"method", "POST"}, {"path", p}, {"passthrough", true}, {"delay", 40}});

        // Fifty replies held back 40 ms each take at least 2000 ms one after another, so at most
        // about 22 can have arrived after 900 ms. The kill therefore lands in the middle of the
        // queue, and the check on left confirms that it did.
        QTimer::singleShot(900ms, this, [&server] { server.kill(); });
        QVERIFY(esperar(engine->drain()).ok());
        const int left = int(pendientes().size());
        QVERIFY2(left > 0 && left < 50, qPrintable(QString::number(left)));
        QCOMPARE(todas().size(), left); // nothing failed: a dead server is no refusal

        QVERIFY2(server.start(port), qPrintable(server.error()));
        // The entry that was in flight when the server died may already be in its saved state. It
        // is sent again with the same clientRequestId, and the counts below must still be one
        // each.
        drenar();
        qunsetenv("FOGONARO_BACKEND_STATE_FILE");
        QVERIFY(todas().isEmpty());
        const QJsonObject state = server.state();
        QCOMPARE(porCrid(state, "orders"), orders);
        QCOMPARE(porCrid(state, "lines"), lines);
        QCOMPARE(porCrid(state, "payments"), payments);
    }

    void aDamagedFileStopsTheDrainQuietly() {
        // The database is closed before its file is overwritten with bytes that are no SQLite
        // file. The new objects are then built on the damaged file as at a normal start.
        engine.reset();
        db.reset();
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        db = std::make_unique<AppDatabase>(path);
        engine = std::make_unique<SyncEngine>(*api, *db);
        engine->setUsuario(kMesero);
        Bitacora log("fogonaro.sync");
        drenar();
        QCOMPARE(enviados(backend), QStringList());
        QVERIFY2(engine->lastError().startsWith(
                     QStringLiteral("No se pudo leer la cola de cambios de este equipo: ")),
                 qPrintable(engine->lastError()));
        // One warning for the whole drain: the failure is logged once and not again for each
        // attempt to read or store something.
        QCOMPARE(log.warnings().size(), 1);
    }

    void aFileThatFailsAfterTheSendStopsAndTheResendIsHarmless() {
        encolar("A", MutationKind::createOrder, pedido("A"));
        encolar("P", MutationKind::addPayment, pago("P"), QStringLiteral("local-A"));
        backend.script(
            {{"method", "POST"}, {"path", "/orders"}, {"passthrough", true}, {"delay", 300}, {"times", 1}});
        Bitacora log("fogonaro.sync");
        QSignalSpy results(engine.get(), &SyncEngine::result);
        // Starts the drain without drenar because the test has to act while the request is under
        // way.
        QCoro::Task<void> drain = engine->drain();
        // Once the order is on its way, another program locks the file.
        QTRY_VERIFY(enviados(backend).contains(QStringLiteral("POST /orders")));
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        // An exclusive transaction keeps the engine from recording that A was accepted. The server
        // has the order while the outbox still lists it as pending, which is the state this test
        // is about.
        other.exec("BEGIN EXCLUSIVE");
        QVERIFY(esperar(std::move(drain), 20s).ok());
        // The lock has to go before the next checks, because pendientes reads the same file.
        other.exec("COMMIT");
        // No result is announced for a change whose outcome could not be stored, so listeners do
        // not act on something the queue will send again.
        QCOMPARE(results.size(), 0);
        QCOMPARE(pendientes(), (QStringList{"A", "P"}));
        QVERIFY2(engine->lastError().contains(QStringLiteral("en uso por otro programa")),
                 qPrintable(engine->lastError()));
        QCOMPARE(log.warnings().size(), 1);

        // A goes out a second time with the same clientRequestId and the server keeps one order,
        // so sending first and recording afterwards loses nothing and doubles nothing.
        drenar();
        QCOMPARE(results.size(), 2);
        QVERIFY(todas().isEmpty());
        QCOMPARE(porCrid(backend.state(), "orders"), (QMap<QString, int>{{"A", 1}}));
    }
};

// Provides a main with a QCoreApplication, whose event loop the network, the timers and the
// awaited tasks need. The .moc include below is required because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TestSyncEngine)
#include "tst_sync_engine.moc"
