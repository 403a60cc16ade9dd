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

QJsonObject pedido(const QString &crid) {
    return {{"branchId", "branch-centro"},
            {"channel", "TAKEOUT"},
            {"clientRequestId", crid},
            {"lines", QJsonArray{QJsonObject{{"productId", "prod-gaseosa"},
                                             {"quantity", 1},
                                             {"clientRequestId", crid + QStringLiteral("-l0")}}}}};
}
QJsonObject lineas(const QString &lineCrid) {
    return {{"lines", QJsonArray{QJsonObject{
                          {"productId", "prod-limonada"}, {"quantity", 2}, {"clientRequestId", lineCrid}}}}};
}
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
    QMap<QString, int> out;
    for (const QJsonValue &v : state[list].toArray()) {
        const QString crid = v[QStringLiteral("clientRequestId")].toString();
        if (!crid.isEmpty()) out[crid] += 1;
    }
    return out;
}

QString ordenDelServidor(const QJsonObject &state, const QString &crid) {
    for (const QJsonValue &o : state[QStringLiteral("orders")].toArray())
        if (o[QStringLiteral("clientRequestId")].toString() == crid)
            return o[QStringLiteral("id")].toString();
    return {};
}

// The warnings of one logging category while a test runs.
class Bitacora {
public:
    explicit Bitacora(const char *category) {
        QMutexLocker lock(&s_mutex);
        s_category = category;
        s_lines.clear();
        s_previous = qInstallMessageHandler(&Bitacora::handler);
    }
    ~Bitacora() { qInstallMessageHandler(s_previous); }
    [[nodiscard]] QStringList warnings() const {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &msg) {
        {
            QMutexLocker lock(&s_mutex);
            if (type == QtWarningMsg && context.category && s_category == context.category) s_lines << msg;
        }
        if (s_previous) s_previous(type, context, msg);
    }
    static inline QMutex s_mutex;
    static inline QByteArray s_category;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

class TestSyncEngine : public QObject {
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SyncEngine> engine;

    void encolar(const QString &id, MutationKind kind, const QJsonObject &payload,
                 std::optional<QString> target = {}) {
        auto r = esperar(db->enqueue(id, mutationKindName(kind), texto(payload), std::move(target)));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }
    // The usual queue: an order made offline, lines and a payment for it.
    void encolarTres() {
        encolar("A", MutationKind::createOrder, pedido("A"));
        encolar("U", MutationKind::addLines, lineas("U-l1"), QStringLiteral("local-A"));
        encolar("P", MutationKind::addPayment, pago("P"), QStringLiteral("local-A"));
    }
    QVector<OutboxEntry> todas() {
        auto r = esperar(db->allEntries());
        if (!r.ok()) qWarning() << r.mensaje();
        return r.ok() ? *r.valor : QVector<OutboxEntry>();
    }
    QStringList pendientes() {
        QStringList out;
        auto r = esperar(db->pendingEntriesInOrder());
        if (r.ok())
            for (const OutboxEntry &e : *r.valor)
                out << e.id();
        return out;
    }
    std::optional<OutboxEntry> entrada(const QString &id) {
        for (const OutboxEntry &e : todas())
            if (e.id() == id) return e;
        return std::nullopt;
    }
    void drenar() {
        auto r = esperar(engine->drain());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(!engine->running());
    }
    void reabrir() {
        engine.reset();
        db = std::make_unique<AppDatabase>(path);
        engine = std::make_unique<SyncEngine>(*api, *db);
    }

private slots:
    void initTestCase() { QVERIFY2(backend.start(), qPrintable(backend.error())); }

    void init() {
        backend.reset();
        ServerAddress::set(backend.address());
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        path = dir->filePath(QStringLiteral("fogonaro_db.sqlite"));
        api = std::make_unique<ApiClient>();
        api->setAccessToken(backend.token(kEmail));
        db = std::make_unique<AppDatabase>(path);
        engine = std::make_unique<SyncEngine>(*api, *db);
    }
    void cleanup() {
        engine.reset();
        db.reset();
        api.reset();
    }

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
        QCOMPARE(r1.localId(), std::nullopt);
        QCOMPARE(r1.serverId(), sid);
        QCOMPARE(r1.response().toArray().at(0)["clientRequestId"].toString(), QStringLiteral("U-l1"));
        QCOMPARE(r2.kind(), MutationKind::addPayment);
        QCOMPARE(r2.serverId(), sid);
        QCOMPARE(r2.response()["orderClosed"].toBool(true), false);

        QVERIFY(todas().isEmpty());
        QCOMPARE(engine->resolveOrderId("local-A"), sid);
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
            api->setTimeLimits(400ms, 400ms);
            backend.script({{"method", "POST"}, {"path", "/orders"}, {"hang", true}, {"times", 1}});
        }
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        QCOMPARE(results.size(), 0);
        QCOMPARE(pendientes(), (QStringList{"A", "U", "P"}));
        QVERIFY(!engine->lastError().isEmpty());
        QCOMPARE(porCrid(backend.state(), "orders"), (QMap<QString, int>{}));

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
        QTest::newRow("server error")
            << QJsonObject{{"status", 500}, {"body", QJsonObject{{"error", "x"}}}} << "Error de red (500)";
        QTest::newRow("reply not JSON") << QJsonObject{{"status", 201},
                                                       {"rawBody", "<html>ok</html>"},
                                                       {"contentType", "application/json"}}
                                        << "La respuesta del servidor no es JSON válido.";
    }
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
        QCOMPARE(engine->lastError(), QString());

        // A failed entry is never sent again.
        backend.clearRequests();
        drenar();
        QCOMPARE(enviados(backend), QStringList());
        QCOMPARE(todas(), left);
    }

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
        // Its changes reach the provisional id, which the server does not know.
        QCOMPARE(enviados(backend), (QStringList{"POST /orders", "POST /orders/local-A/lines",
                                                 "POST /orders/local-A/payments"}));
        QCOMPARE(entrada("U")->status(), QStringLiteral("failed"));
        QCOMPARE(entrada("P")->lastError(), std::optional<QString>(QStringLiteral("Pedido no encontrado")));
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
        QVERIFY(esperar(db->enqueue("X", kind, payload, QStringLiteral("order-1"))).ok());
        encolar("A", MutationKind::createOrder, pedido("A"));
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        QCOMPARE(enviados(backend), QStringList{"POST /orders"});
        QCOMPARE(results.size(), 1);
        const std::optional<OutboxEntry> x = entrada("X");
        QVERIFY(x);
        QCOMPARE(x->status(), QStringLiteral("failed"));
        QVERIFY2(x->lastError().value_or(QString()).startsWith(error),
                 qPrintable(x->lastError().value_or("-")));
        QCOMPARE(todas().size(), 1);
    }

    void aTargetIsOneSegmentOfThePath() {
        encolar("U", MutationKind::addLines, lineas("U-l1"), QStringLiteral("x/../../orders?y"));
        encolar("V", MutationKind::addLines, lineas("V-l1"), QString());
        drenar();
        QCOMPARE(enviados(backend), QStringList{"POST /orders/x%2F..%2F..%2Forders%3Fy/lines"});
        QCOMPARE(entrada("U")->lastError(), std::optional<QString>(QStringLiteral("Pedido no encontrado")));
        QCOMPARE(entrada("V")->lastError(), std::optional<QString>(QStringLiteral(
                                                "El cambio guardado no dice a qué pedido pertenece.")));
    }

    void anExpiredSessionStopsEverything() {
        encolarTres();
        backend.script({{"method", "POST"},
                        {"path", "/orders/:id/lines"},
                        {"status", 401},
                        {"body", QJsonObject{{"message", "Sesión no válida"}}},
                        {"times", 1}});
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        QCOMPARE(results.size(), 1);
        QCOMPARE(pendientes(), (QStringList{"U", "P"}));
        QCOMPARE(todas().size(), 2); // none failed
        QVERIFY(engine->lastError().contains(QStringLiteral("sesión")));
        QCOMPARE(enviados(backend).size(), 2);

        drenar();
        QCOMPARE(results.size(), 3);
        QVERIFY(todas().isEmpty());
    }

    void signedOutSendsNothing_data() {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("no token") << std::optional<QString>();
        QTest::newRow("empty token") << std::optional<QString>(QString());
    }
    void signedOutSendsNothing() {
        QFETCH(std::optional<QString>, token);
        encolarTres();
        api->setAccessToken(token);
        QSignalSpy changes(engine.get(), &SyncEngine::changed);
        drenar();
        QCOMPARE(enviados(backend), QStringList());
        QCOMPARE(changes.size(), 0);
        QCOMPARE(pendientes(), (QStringList{"A", "U", "P"}));
    }

    void aSecondTriggerReturnsAtOnceAndNothingIsSentTwice() {
        encolar("A", MutationKind::createOrder, pedido("A"));
        encolar("P", MutationKind::addPayment, pago("P"), QStringLiteral("local-A"));
        backend.script(
            {{"method", "POST"}, {"path", "/orders"}, {"passthrough", true}, {"delay", 300}, {"times", 1}});
        QSignalSpy changes(engine.get(), &SyncEngine::changed);
        QCoro::Task<void> first = engine->drain();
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

    void anEntryQueuedDuringADrainIsSentByIt() {
        encolar("A", MutationKind::createOrder, pedido("A"));
        backend.script(
            {{"method", "POST"}, {"path", "/orders"}, {"passthrough", true}, {"delay", 300}, {"times", 1}});
        QSignalSpy results(engine.get(), &SyncEngine::result);
        QCoro::Task<void> running = engine->drain();
        encolar("U", MutationKind::addLines, lineas("U-l1"), QStringLiteral("local-A"));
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
        QCOMPARE(entrada("U")->targetId(), std::optional<QString>(sid));
        QCOMPARE(entrada("P")->targetId(), std::optional<QString>(sid));

        // As if the lost request had reached the server after all.
        ApiClient other;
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
        qputenv("FOGONARO_BACKEND_STATE_FILE", QFile::encodeName(serverDir.filePath("state.json")));
        TestBackend server;
        const bool started = server.start();
        QVERIFY2(started, qPrintable(server.error()));
        const int port = server.port();
        ServerAddress::set(server.address());
        api->setAccessToken(server.token(kEmail));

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

        QTimer::singleShot(900ms, this, [&server] { server.kill(); });
        QVERIFY(esperar(engine->drain()).ok());
        const int left = int(pendientes().size());
        QVERIFY2(left > 0 && left < 50, qPrintable(QString::number(left)));
        QCOMPARE(todas().size(), left); // nothing failed: a dead server is no refusal

        QVERIFY2(server.start(port), qPrintable(server.error()));
        drenar();
        qunsetenv("FOGONARO_BACKEND_STATE_FILE");
        QVERIFY(todas().isEmpty());
        const QJsonObject state = server.state();
        QCOMPARE(porCrid(state, "orders"), orders);
        QCOMPARE(porCrid(state, "lines"), lines);
        QCOMPARE(porCrid(state, "payments"), payments);
    }

    void aDamagedFileStopsTheDrainQuietly() {
        engine.reset();
        db.reset();
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        db = std::make_unique<AppDatabase>(path);
        engine = std::make_unique<SyncEngine>(*api, *db);
        Bitacora log("fogonaro.sync");
        drenar();
        QCOMPARE(enviados(backend), QStringList());
        QVERIFY2(engine->lastError().startsWith(
                     QStringLiteral("No se pudo leer la cola de cambios de este equipo: ")),
                 qPrintable(engine->lastError()));
        QCOMPARE(log.warnings().size(), 1);
    }

    void aFileThatFailsAfterTheSendStopsAndTheResendIsHarmless() {
        encolar("A", MutationKind::createOrder, pedido("A"));
        encolar("P", MutationKind::addPayment, pago("P"), QStringLiteral("local-A"));
        backend.script(
            {{"method", "POST"}, {"path", "/orders"}, {"passthrough", true}, {"delay", 300}, {"times", 1}});
        Bitacora log("fogonaro.sync");
        QSignalSpy results(engine.get(), &SyncEngine::result);
        QCoro::Task<void> drain = engine->drain();
        // Once the order is on its way, another program locks the file.
        QTRY_VERIFY(enviados(backend).contains(QStringLiteral("POST /orders")));
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN EXCLUSIVE");
        QVERIFY(esperar(std::move(drain), 20s).ok());
        other.exec("COMMIT");
        QCOMPARE(results.size(), 0);
        QCOMPARE(pendientes(), (QStringList{"A", "P"}));
        QVERIFY2(engine->lastError().contains(QStringLiteral("en uso por otro programa")),
                 qPrintable(engine->lastError()));
        QCOMPARE(log.warnings().size(), 1);

        drenar();
        QCOMPARE(results.size(), 2);
        QVERIFY(todas().isEmpty());
        QCOMPARE(porCrid(backend.state(), "orders"), (QMap<QString, int>{{"A", 1}}));
    }
};

QTEST_GUILESS_MAIN(TestSyncEngine)
#include "tst_sync_engine.moc"
