#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/platform/conectividad.h"
#include "data/local_db/app_database.h"
#include "data/sync/connectivity_provider.h"
#include "data/sync/sync_engine.h"
#include "support/await_task.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {} // namespace

class TestConnectivity : public QObject {
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SyncEngine> engine;
    int drains = 0;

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
    void init() {
        backend.reset();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        api = std::make_unique<ApiClient>();
        api->setAccessToken(backend.token(QStringLiteral("mesero@demo.fogonaro.co")));
        db = std::make_unique<AppDatabase>(dir->filePath(QStringLiteral("fogonaro_db.sqlite")));
        engine = std::make_unique<SyncEngine>(*api, *db);
        drains = 0;
        // A drain sets running before its first wait, so each start is seen right away.
        connect(engine.get(), &SyncEngine::changed, this, [this] {
            if (engine->running()) ++drains;
        });
    }
    void cleanup() {
        if (engine) QTRY_VERIFY(!engine->running());
        engine.reset();
        db.reset();
        api.reset();
    }

    void comingBackOnlineSendsTheQueue() {
        const QJsonObject order{
            {"branchId", "branch-centro"},
            {"channel", "TAKEOUT"},
            {"clientRequestId", "A"},
            {"lines", QJsonArray{QJsonObject{
                          {"productId", "prod-gaseosa"}, {"quantity", 1}, {"clientRequestId", "A-l"}}}}};
        QVERIFY(esperar(db->enqueue("A", "createOrder", QJsonDocument(order).toJson(QJsonDocument::Compact)))
                    .ok());
        ConectividadFalsa *fake = nullptr;
        auto p = provider(false, &fake);
        QVERIFY(!p->isOnline());
        QCOMPARE(drains, 0);
        QSignalSpy changed(p.get(), &ConnectivityProvider::changed);
        fake->informar(true);
        QVERIFY(p->isOnline());
        QCOMPARE(changed.size(), 1);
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
        QTest::newRow("system cannot tell") << std::optional<bool>() << QList<bool>{} << 0 << true;
        QTest::newRow("offline, then a link") << std::optional<bool>(false) << QList<bool>{true} << 1 << true;
        QTest::newRow("online, another link") << std::optional<bool>(true) << QList<bool>{true} << 0 << true;
        QTest::newRow("online, lost, back")
            << std::optional<bool>(true) << QList<bool>{false, true} << 1 << true;
        QTest::newRow("offline twice") << std::optional<bool>(false) << QList<bool>{false} << 0 << false;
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
            QTRY_VERIFY(!engine->running());
        }
        QCOMPARE(drains, expectedDrains);
        QCOMPARE(p->isOnline(), online);
        QCOMPARE(changed.size(), reports.size()); // every report notifies, changed or not
    }

    void theSystemMonitorMapsReachability_data() {
        QTest::addColumn<QNetworkInformation::Reachability>("reachability");
        QTest::addColumn<std::optional<bool>>("enLinea");
        QTest::newRow("disconnected")
            << QNetworkInformation::Reachability::Disconnected << std::optional<bool>(false);
        QTest::newRow("local network only")
            << QNetworkInformation::Reachability::Local << std::optional<bool>(true);
        QTest::newRow("site") << QNetworkInformation::Reachability::Site << std::optional<bool>(true);
        QTest::newRow("online") << QNetworkInformation::Reachability::Online << std::optional<bool>(true);
        QTest::newRow("unknown") << QNetworkInformation::Reachability::Unknown << std::optional<bool>();
    }
    void theSystemMonitorMapsReachability() {
        QFETCH(QNetworkInformation::Reachability, reachability);
        QFETCH(std::optional<bool>, enLinea);
        QCOMPARE(ConectividadDelSistema::enLineaSegun(reachability), enLinea);
    }

    void theSystemMonitorStartsFromTheCurrentState() {
        ConectividadDelSistema sistema;
        QNetworkInformation *info = QNetworkInformation::instance();
        if (!info) QSKIP("no network information backend on this machine");
        QCOMPARE(sistema.enLinea(), ConectividadDelSistema::enLineaSegun(info->reachability()));
    }
};

QTEST_GUILESS_MAIN(TestConnectivity)
#include "tst_connectivity.moc"
