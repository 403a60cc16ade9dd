/*
 * Follows a connectivity report from a monitor, through the provider, to the sync engine's drain
 * and on to what a test server receives. Each test gets an empty outbox, a signed-in API client
 * and a new engine, while one server serves the whole run and is reset in between. Drains are
 * counted from the engine's signal where the queue may be empty, and read from the server's
 * requests where orders are queued. Entries go straight into the database, so a drain comes from
 * the report and not from the queuing. Tests wait for the engine to go idle before judging what
 * was sent.
 */
#include "data/sync/connectivity_provider.h"

#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/platform/conectividad.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Alcance = QNetworkInformation::Reachability;

namespace {

// The signed-in waiter's restaurant, whose queue the engine sends.
const SelloDeCola kSello{QStringLiteral("tenant-demo"), QStringLiteral("user-mesero")};

// A new order queued offline, known by its clientRequestId.
QString pedido(const QString &crid) {
    // The line's own id is derived from the order's, so order `A` carries line `A-l` and the two
    // stay distinct.
    const QJsonObject order{
        {"branchId", "branch-centro"},
        {"channel", "TAKEOUT"},
        {"clientRequestId", crid},
        {"lines", QJsonArray{QJsonObject{
                      {"productId", "prod-gaseosa"}, {"quantity", 1}, {"clientRequestId", crid + "-l"}}}}};
    return QString::fromUtf8(QJsonDocument(order).toJson(QJsonDocument::Compact));
}

// The clientRequestId of every order the server received, oldest first.
QStringList pedidosRecibidos(TestBackend &backend) {
    // Repeats are kept, so an order sent twice shows twice. A POST without a clientRequestId adds
    // an empty string, which makes a comparison with the expected ids fail.
    QStringList out;
    for (const QJsonValue &r : backend.requests(QStringLiteral("method=POST")))
        out << r[QStringLiteral("body")][QStringLiteral("clientRequestId")].toString();
    return out;
}

} // namespace

class TestConnectivity : public QObject {
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SyncEngine> engine;
    // Counts `changed` signals that arrive while the engine is running; init sets it back to zero.
    int drains = 0;

    // The monitor is handed over to the provider, and `fake` keeps a plain pointer for sending
    // reports. Use it only while the provider is alive.
    std::unique_ptr<ConnectivityProvider> provider(std::optional<bool> inicial, ConectividadFalsa **fake) {
        auto owned = std::make_unique<ConectividadFalsa>(inicial);
        *fake = owned.get();
        return std::make_unique<ConnectivityProvider>(*engine, std::move(owned));
    }

private slots:
    void initTestCase() {
        QVERIFY2(backend.start(), qPrintable(backend.error()));
        ServerAddress::set(backend.address());
    }
    // The engine is built on references to the client and the database, so both must exist first.
    // The new temporary directory is what makes the queue start empty.
    void init() {
        backend.reset();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        api = std::make_unique<ApiClient>();
        api->setAccessToken(backend.token(QStringLiteral("mesero@demo.fogonaro.co")));
        db = std::make_unique<AppDatabase>(dir->filePath(QStringLiteral("fogonaro_db.sqlite")));
        engine = std::make_unique<SyncEngine>(*api, *db);
        engine->setUsuario(kSello);
        drains = 0;
        // A drain sets running before its first wait, so each start is seen right away.
        connect(engine.get(), &SyncEngine::changed, this, [this] {
            if (engine->running()) ++drains;
        });
    }
    // A drain still under way uses the client and the database, so it is left to end first, and
    // the engine goes before the two objects it refers to. The engine may be null if init stopped
    // early.
    void cleanup() {
        if (engine) QTRY_VERIFY(!engine->running());
        engine.reset();
        db.reset();
        api.reset();
    }

    void comingBackOnlineSendsTheQueue() {
        QVERIFY(esperar(db->enqueue("A", "createOrder", pedido("A"), {}, kSello)).ok());
        ConectividadFalsa *fake = nullptr;
        auto p = provider(false, &fake);
        QVERIFY(!p->isOnline());
        // An entry is already waiting here, so this shows that creating the provider offline does
        // not send it.
        QCOMPARE(drains, 0);
        QSignalSpy changed(p.get(), &ConnectivityProvider::changed);
        fake->informar(true);
        QVERIFY(p->isOnline());
        QCOMPARE(changed.size(), 1);
        // No event loop has run since the report, so the notice and the start of the drain must
        // both happen inside informar.
        QCOMPARE(drains, 1);
        QTRY_VERIFY(!engine->running());
        QCOMPARE(backend.requests().size(), 1);
        QVERIFY(esperar(db->allEntries()).valor->isEmpty());
    }

    void onlyOfflineToOnlineStartsADrain_data() {
        QTest::addColumn<std::optional<bool>>("inicial");
        QTest::addColumn<QList<bool>>("reports");
        QTest::addColumn<int>("expectedDrains");
        QTest::addColumn<bool>("online");
        QTest::newRow("created offline") << std::optional<bool>(false) << QList<bool>{} << 0 << false;
        QTest::newRow("created online") << std::optional<bool>(true) << QList<bool>{} << 0 << true;
        // An empty optional means the system gives no answer, and that counts as online.
        QTest::newRow("system cannot tell") << std::optional<bool>() << QList<bool>{} << 0 << true;
        QTest::newRow("offline, then a link") << std::optional<bool>(false) << QList<bool>{true} << 1 << true;
        QTest::newRow("online, another link") << std::optional<bool>(true) << QList<bool>{true} << 0 << true;
        QTest::newRow("online, lost, back")
            << std::optional<bool>(true) << QList<bool>{false, true} << 1 << true;
        QTest::newRow("offline twice") << std::optional<bool>(false) << QList<bool>{false} << 0 << false;
        // Starting offline, the first true is one return, the false drops the link, the next true
        // is the second, and the last true changes nothing: two drains.
        QTest::newRow("flapping") << std::optional<bool>(false) << QList<bool>{true, false, true, true} << 2
                                  << true;
    }
    void onlyOfflineToOnlineStartsADrain() {
        QFETCH(std::optional<bool>, inicial);
        QFETCH(QList<bool>, reports);
        QFETCH(int, expectedDrains);
        QFETCH(bool, online);
        ConectividadFalsa *fake = nullptr;
        auto p = provider(inicial, &fake);
        QSignalSpy changed(p.get(), &ConnectivityProvider::changed);
        for (bool report : reports) {
            fake->informar(report);
            // Letting each drain end keeps the next report from meeting one still running, which
            // could hide a start. The queue is empty here, so the count rests on the signal alone.
            QTRY_VERIFY(!engine->running());
        }
        QCOMPARE(drains, expectedDrains);
        QCOMPARE(p->isOnline(), online);
        QCOMPARE(changed.size(), reports.size()); // every report notifies, changed or not
    }

    // The system monitor's reports, from the machine's first one to what the server receives: a
    // change is queued before each report, so every drain that happens shows as orders sent.
    void systemReportsReachTheQueue_data() {
        QTest::addColumn<QList<Alcance>>("alInicio"); // reports before the provider exists
        QTest::addColumn<QList<Alcance>>("reports");
        QTest::addColumn<QStringList>("enviados");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("avisos");
        const QList<Alcance> sinRed{Alcance::Disconnected};
        const QList<Alcance> conRed{Alcance::Online};
        QTest::newRow("a local network alone brings the queue out")
            << sinRed << QList<Alcance>{Alcance::Local} << QStringList{"E0"} << true << 1;
        QTest::newRow("so does a site link")
            << sinRed << QList<Alcance>{Alcance::Site} << QStringList{"E0"} << true << 1;
        QTest::newRow("and the internet")
            << sinRed << QList<Alcance>{Alcance::Online} << QStringList{"E0"} << true << 1;
        QTest::newRow("losing the link holds the queue")
            << conRed << QList<Alcance>{Alcance::Disconnected} << QStringList{} << false << 1;
        QTest::newRow("an unknown state is not a loss")
            << conRed << QList<Alcance>{Alcance::Unknown, Alcance::Online} << QStringList{} << true << 0;
        // The first known state gives one notice, but E0 stays queued: unknown already counted as
        // online, so there was no return from offline.
        QTest::newRow("starting unknown counts as online")
            << QList<Alcance>{Alcance::Unknown} << QList<Alcance>{Alcance::Local} << QStringList{} << true
            << 1;
        // Local sends E0. Online and Site change nothing, so E1 and E2, queued before them, stay
        // in the outbox and no further notice comes.
        QTest::newRow("one link after another is one return")
            << sinRed << QList<Alcance>{Alcance::Local, Alcance::Online, Alcance::Site} << QStringList{"E0"}
            << true << 1;
        // Online sends E0, Disconnected holds E1, and Local then sends E1 followed by E2: three
        // notices and three orders.
        QTest::newRow("flapping") << sinRed
                                  << QList<Alcance>{Alcance::Online, Alcance::Disconnected, Alcance::Local}
                                  << QStringList{"E0", "E1", "E2"} << true << 3;
    }
    void systemReportsReachTheQueue() {
        QFETCH(QList<Alcance>, alInicio);
        QFETCH(QList<Alcance>, reports);
        QFETCH(QStringList, enviados);
        QFETCH(bool, online);
        QFETCH(int, avisos);
        auto owned = std::make_unique<ConectividadPorAlcance>();
        ConectividadPorAlcance *monitor = owned.get();
        // These reports come before the provider and the spy exist, so they set the starting state
        // without being counted in `avisos`.
        for (Alcance a : alInicio)
            monitor->informarAlcance(a);
        // Being local, the provider is destroyed before cleanup resets the engine it refers to.
        ConnectivityProvider p(*engine, std::move(owned));
        QSignalSpy changed(&p, &ConnectivityProvider::changed);
        for (qsizetype i = 0; i < reports.size(); ++i) {
            const QString id = QStringLiteral("E%1").arg(i);
            QVERIFY(esperar(db->enqueue(id, "createOrder", pedido(id), {}, kSello)).ok());
            monitor->informarAlcance(reports[i]);
            // Waiting after each report ties what is sent to that report and keeps the order of
            // arrival fixed for the comparison below.
            QTRY_VERIFY(!engine->running());
        }
        QCOMPARE(pedidosRecibidos(backend), enviados);
        QCOMPARE(p.isOnline(), online);
        QCOMPARE(changed.size(), avisos);
    }

    // The real monitor takes the machine's state at start through the same reading as its reports.
    void theSystemMonitorStartsFromTheCurrentState() {
        // Created before instance() is called, because that returns null until a network backend
        // has been loaded.
        ConectividadDelSistema sistema;
        QNetworkInformation *info = QNetworkInformation::instance();
        if (!info) QSKIP("no network information backend on this machine");
        ConectividadPorAlcance mismoInforme;
        mismoInforme.informarAlcance(info->reachability());
        QCOMPARE(sistema.enLinea(), mismoInforme.enLinea());
    }
};

FOG_QTEST_GUILESS_MAIN(TestConnectivity)
#include "tst_connectivity.moc"
