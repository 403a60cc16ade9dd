// How the engine sends the outbox: in the order it was queued, with provisional ids replaced by the
// server's, one drain at a time, across a restart or a server that dies midway, and what it does
// when the file itself fails.
#include "core/net/server_address.h"
#include "support/await_task.h"
#include "support/cola_contra_el_servidor.h"
#include "support/grupo_de_pruebas.h"

#include <QMutex>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <SQLiteCpp/SQLiteCpp.h>

using namespace std::chrono_literals;

namespace {

// The warnings of one logging category while a test runs.
class Bitacora {
public:
    // The Qt message handler is a plain function pointer, so what it needs sits in static members.
    // That allows one Bitacora at a time: a second one alive would take over the category, empty
    // the collected lines and save this same handler as its own predecessor, which would then call
    // itself.
    explicit Bitacora(const char *category) {
        QMutexLocker lock(&s_mutex);
        s_category = category;
        s_lines.clear();
        // Installed while the mutex is still held. A message arriving from another thread waits in
        // handler() for the lock, and by then s_previous has its value.
        s_previous = qInstallMessageHandler(&Bitacora::handler);
    }
    ~Bitacora() { qInstallMessageHandler(s_previous); }
    [[nodiscard]] QStringList warnings() const {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    // Keeps only warnings whose category name equals the wanted one, compared by content and not
    // by pointer, but passes every message on so the test output loses nothing. The inner block
    // releases the mutex before forwarding, so the earlier handler never runs under the lock.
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

// The tests queue entries through the base class, run a drain and compare what the server received
// or stored, what is left in the outbox and what the engine reported. Where the moment matters,
// the server carries out a request but holds its reply, which stops the drain at a known point
// while the test changes something around it.
class TestSyncEngineSending : public ColaContraElServidor {
    Q_OBJECT

    void reabrir() {
        // The engine works on a reference to *db, so it has to go before the database object is
        // replaced.
        engine.reset();
        db = std::make_unique<AppDatabase>(path);
        engine = std::make_unique<SyncEngine>(*api, *db);
        // The user is set on the engine object, so a new engine has to be given it again before it
        // drains.
        engine->setUsuario(kMesero);
    }

private slots:
    void threeEntriesSyncInOneDrainWithTheServerIds() {
        encolarTres();
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();

        const QString sid = ordenDelServidor(backend.state(), "A");
        QVERIFY(!sid.isEmpty());
        // The entries for lines and payment were queued against "local-A", yet their paths carry
        // the server's id: the replacement happens within the same drain, once the order's reply
        // is known.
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
        // Only the result of createOrder pairs a local id with a server id. The later changes
        // report just the server id of the order they belong to.
        QCOMPARE(r1.localId(), std::nullopt);
        QCOMPARE(r1.serverId(), sid);
        QCOMPARE(r1.response().toArray().at(0)["clientRequestId"].toString(), QStringLiteral("U-l1"));
        QCOMPARE(r2.kind(), MutationKind::addPayment);
        QCOMPARE(r2.serverId(), sid);
        // The default of true makes a reply without this field fail the comparison instead of
        // passing as false.
        QCOMPARE(r2.response()["orderClosed"].toBool(true), false);

        QVERIFY(todas().isEmpty());
        QCOMPARE(engine->resolveOrderId("local-A"), sid);
        // An id the map does not know comes back unchanged, so callers can pass local and server
        // ids alike.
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
            // Listening on port 0 lets the system choose a free port. Closing the probe then
            // leaves an address where a connection is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            const quint16 port = probe.serverPort();
            probe.close();
            ServerAddress::set(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
        } else if (how == QLatin1String("drop")) {
            // Qt sends a request again by itself when the connection closes before any reply.
            backend.script({{"method", "POST"}, {"path", "/orders"}, {"drop", true}});
        } else {
            // Short limits make the silent server count as a time-out in under a second. The
            // script below hangs one request only, whereas the dropping one above has no count, so
            // that Qt's own repeat is dropped as well.
            api->setTimeLimits(400ms, 400ms);
            backend.script({{"method", "POST"}, {"path", "/orders"}, {"hang", true}, {"times", 1}});
        }
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        QCOMPARE(results.size(), 0);
        QCOMPARE(pendientes(), (QStringList{"A", "U", "P"}));
        // A drain that gets no answer still ends normally: the entries stay pending, in order, and
        // the reason is left in lastError() until a later drain succeeds.
        QVERIFY(!engine->lastError().isEmpty());
        QCOMPARE(porCrid(backend.state(), "orders"), (QMap<QString, int>{}));

        ServerAddress::set(backend.address());
        // The dropping script has no limit of uses, so it must be removed or the second drain
        // would fail like the first. For the other two cases this changes nothing.
        backend.control("DELETE", "/__test/scripts");
        drenar();
        QCOMPARE(results.size(), 3);
        QVERIFY(todas().isEmpty());
        QCOMPARE(engine->lastError(), QString());
        const QJsonObject state = backend.state();
        QCOMPARE(porCrid(state, "orders"), (QMap<QString, int>{{"A", 1}}));
        QCOMPARE(porCrid(state, "payments"), (QMap<QString, int>{{"P", 1}}));
    }

    void aSecondTriggerReturnsAtOnceAndNothingIsSentTwice() {
        encolar("A", MutationKind::createOrder, pedido("A"));
        encolar("P", MutationKind::addPayment, pago("P"), QStringLiteral("local-A"));
        const QString orden = backend.script({{"method", "POST"},
                                              {"path", "/orders"},
                                              {"passthrough", true},
                                              {"holdReply", true},
                                              {"times", 1}});
        QSignalSpy changes(engine.get(), &SyncEngine::changed);
        // A QCoro task starts running when it is called, not when it is awaited, so the engine
        // already counts as running on the next line.
        QCoro::Task<void> first = engine->drain();
        QVERIFY(engine->running());
        QTRY_COMPARE(backend.held(orden), 1);
        QCoro::Task<void> second = engine->drain();
        // The second call does not wait for the first drain. It is complete on return, while the
        // first is still suspended on the held reply.
        QVERIFY(second.isReady());
        QVERIFY(!first.isReady());
        QCOMPARE(backend.release(orden), 1);
        QVERIFY(esperar(std::move(first)).ok());
        QVERIFY(!engine->running());
        QCOMPARE(changes.size(), 2); // running on, running off: one drain
        const QString sid = ordenDelServidor(backend.state(), "A");
        QCOMPARE(enviados(backend), (QStringList{"POST /orders", "POST /orders/" + sid + "/payments"}));
        QVERIFY(todas().isEmpty());
    }

    void anEntryQueuedDuringADrainIsSentByIt() {
        encolar("A", MutationKind::createOrder, pedido("A"));
        // The order's reply waits until the second entry is in the file.
        const QString orden = backend.script({{"method", "POST"},
                                              {"path", "/orders"},
                                              {"passthrough", true},
                                              {"holdReply", true},
                                              {"times", 1}});
        QSignalSpy results(engine.get(), &SyncEngine::result);
        QCoro::Task<void> running = engine->drain();
        QTRY_COMPARE(backend.held(orden), 1);
        // The drain has already sent A at this point. U can only go out if the engine looks at the
        // outbox again after each reply instead of working through a list read at the start.
        encolar("U", MutationKind::addLines, lineas("U-l1"), QStringLiteral("local-A"));
        QVERIFY(!running.isReady());
        QCOMPARE(backend.release(orden), 1);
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
        // When the order synced, its server id was written into the waiting entries in the file.
        // This is what lets a new engine, whose id map is empty, still send them to the right
        // order.
        QCOMPARE(entrada("U")->targetId(), std::optional<QString>(sid));
        QCOMPARE(entrada("P")->targetId(), std::optional<QString>(sid));

        // As if the lost request had reached the server after all.
        ApiClient other;
        // A separate client sends the same lines with the same client request id, behind the
        // engine's back, so U stays pending in the outbox.
        other.setAccessToken(api->accessToken());
        QVERIFY(esperar(other.post("/orders/" + sid + "/lines", lineas("U-l1"))).ok());

        reabrir(); // a new run: new database object, new engine, no id map
        QVERIFY(engine->orderIdMap().isEmpty());
        backend.clearRequests();
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        // The engine sends U again, since it cannot know the lines arrived. The server recognises
        // the repeated client request id, so U-l1 exists once in the state checked below.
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
        // The server process takes this variable from the environment when it starts. It must be
        // set before the first start and stay set until the second, so that the restarted server
        // reads back the saved state.
        qputenv("FOGONARO_BACKEND_STATE_FILE", QFile::encodeName(serverDir.filePath("state.json")));
        TestBackend server;
        const bool started = server.start();
        QVERIFY2(started, qPrintable(server.error()));
        // The port is kept so the restarted server can listen on the same one, and ServerAddress
        // stays valid.
        const int port = server.port();
        ServerAddress::set(server.address());
        entrar(server.token(kEmail), kMesero);

        // Ten orders, each with three batches of lines and a payment: fifty entries.
        QMap<QString, int> orders, lines, payments;
        // The maps gather what the server must hold at the end, each id once. For order O3 that is
        // its own line O3-l0, the lines O3-b1-l to O3-b3-l and the payment O3-p.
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
        // Three orders go through whole; the fourth one's payment is stored (and saved) and the server
        // dies while its reply is held: the server has the change before the client knows.
        server.script(
            {{"method", "POST"}, {"path", "/orders/:id/payments"}, {"passthrough", true}, {"times", 3}});
        const QString cuarto = server.script({{"method", "POST"},
                                              {"path", "/orders/:id/payments"},
                                              {"passthrough", true},
                                              {"holdReply", true},
                                              {"times", 1}});

        QCoro::Task<void> drenaje = engine->drain();
        QTRY_COMPARE(server.held(cuarto), 1);
        server.kill();
        QVERIFY(esperar(std::move(drenaje)).ok());
        const int left = int(pendientes().size());
        // Four orders of five entries make 20, but the fourth payment, O3-p, never got its reply
        // and stays queued: 50 - 20 + 1 = 31.
        QCOMPARE(left, 50 - 4 * 5 + 1); // the fourth payment is one of them
        QCOMPARE(todas().size(), left); // nothing failed: a dead server is no refusal

        QVERIFY2(server.start(port), qPrintable(server.error()));
        drenar();
        qunsetenv("FOGONARO_BACKEND_STATE_FILE");
        QVERIFY(todas().isEmpty());
        const QJsonObject state = server.state();
        QCOMPARE(porCrid(state, "orders"), orders);
        QCOMPARE(porCrid(state, "lines"), lines);
        // O3-p was sent twice, once before the server died and once after, and must still appear
        // only once.
        QCOMPARE(porCrid(state, "payments"), payments);
    }

    void aDamagedFileStopsTheDrainQuietly() {
        // Both objects are closed before the file is overwritten, so that the new ones meet the
        // damaged content when they open it.
        engine.reset();
        db.reset();
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A block of 'x' lacks the header that SQLite expects at the start of a database file, so
        // reading it fails.
        f.write(QByteArray(4096, 'x'));
        f.close();
        db = std::make_unique<AppDatabase>(path);
        engine = std::make_unique<SyncEngine>(*api, *db);
        engine->setUsuario(kMesero);
        Bitacora log("fogonaro.sync");
        drenar();
        QCOMPARE(enviados(backend), QStringList());
        // Only the engine's own opening words are checked. What follows them is the detail of the
        // particular failure.
        QVERIFY2(engine->lastError().startsWith(
                     QStringLiteral("No se pudo leer la cola de cambios de este equipo: ")),
                 qPrintable(engine->lastError()));
        QCOMPARE(log.warnings().size(), 1);
    }

    void aFileThatFailsAfterTheSendStopsAndTheResendIsHarmless() {
        encolar("A", MutationKind::createOrder, pedido("A"));
        encolar("P", MutationKind::addPayment, pago("P"), QStringLiteral("local-A"));
        const QString orden = backend.script({{"method", "POST"},
                                              {"path", "/orders"},
                                              {"passthrough", true},
                                              {"holdReply", true},
                                              {"times", 1}});
        Bitacora log("fogonaro.sync");
        QSignalSpy results(engine.get(), &SyncEngine::result);
        QCoro::Task<void> drain = engine->drain();
        // Once the order is on the server, another program locks the file; then its reply comes.
        QTRY_COMPARE(backend.held(orden), 1);
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        // The exclusive transaction keeps the engine from recording the reply it is about to
        // receive. It has to begin after the order is held on the server, or the drain might fail
        // before sending anything.
        other.exec("BEGIN EXCLUSIVE");
        QCOMPARE(backend.release(orden), 1);
        // The longer limit leaves room for any waiting on the lock before the engine gives up.
        QVERIFY(esperar(std::move(drain), 20s).ok());
        other.exec("COMMIT");
        // A result is announced only once the file has recorded it. Here the server has the order,
        // but for the client A is still pending.
        QCOMPARE(results.size(), 0);
        QCOMPARE(pendientes(), (QStringList{"A", "P"}));
        QVERIFY2(engine->lastError().contains(QStringLiteral("en uso por otro programa")),
                 qPrintable(engine->lastError()));
        QCOMPARE(log.warnings().size(), 1);

        drenar();
        QCOMPARE(results.size(), 2);
        QVERIFY(todas().isEmpty());
        // The second drain sent A again under the same client request id, so the server answers
        // without creating a second order, and the payment follows it.
        QCOMPARE(porCrid(backend.state(), "orders"), (QMap<QString, int>{{"A", 1}}));
    }
};

// The class is declared in a .cpp file, so its generated .moc has to be included after it, as on
// the next line.
FOG_QTEST_GUILESS_MAIN(TestSyncEngineSending)
#include "tst_sync_engine_sending.moc"
