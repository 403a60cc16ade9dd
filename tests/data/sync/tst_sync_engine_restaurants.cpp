// Whose changes the engine sends: only while someone of their restaurant is signed in, with that
// person's session, and a queue older than restaurants goes with the first one that signs in.
#include "support/await_task.h"
#include "support/cola_contra_el_servidor.h"
#include "support/grupo_de_pruebas.h"
#include "support/usuarios_demo.h"

#include <QSignalSpy>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

namespace {

// The demo restaurant's cashier, as the session describes them to the engine.
const SelloDeCola kDelCajero{QStringLiteral("tenant-demo"), QStringLiteral("user-cajero")};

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
        if (cuerpo.contains(QLatin1Char('"') + crid + QLatin1Char('"'))) ++n;
    }
    return n;
}

// A second restaurant on the same server, signed up for the test, with a branch of its own.
struct OtroRestaurante {
    QString token;
    SelloDeCola sello;
    QString branchId;
};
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

} // namespace

class TestSyncEngineRestaurants : public ColaContraElServidor {
    Q_OBJECT

private slots:
    void signedOutSendsNothing_data() {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<bool>("conUsuario");
        QTest::newRow("no token") << std::optional<QString>() << true;
        QTest::newRow("empty token") << std::optional<QString>(QString()) << true;
        QTest::newRow("a token, nobody's restaurant")
            << std::optional<QString>(backend.token(kEmail)) << false;
    }

    void signedOutSendsNothing() {
        QFETCH(std::optional<QString>, token);
        QFETCH(bool, conUsuario);
        encolarTres();
        api->setAccessToken(token);
        if (!conUsuario) engine->setUsuario(SelloDeCola{QString(), QStringLiteral("user-plataforma")});
        QSignalSpy changes(engine.get(), &SyncEngine::changed);
        drenar();
        QCOMPARE(enviados(backend), QStringList());
        QCOMPARE(changes.size(), 0);
        QCOMPARE(pendientes(), (QStringList{"A", "U", "P"}));
    }

    // The waiter queues an order offline and signs out; the cashier of the same restaurant signs in at
    // the same till. The order must still reach the kitchen, sent with the cashier's session.
    void aColleagueOfTheSameRestaurantSendsTheQueue() {
        encolarTres();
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
        for (const QJsonValue &r : backend.requests())
            QCOMPARE(r["headers"]["authorization"].toString(), "Bearer " + delCajero);
        const QJsonObject state = backend.state();
        QCOMPARE(porCrid(state, "orders"), (QMap<QString, int>{{"A", 1}}));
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
        encolar("O", MutationKind::createOrder, suyo, {}, otro.sello);
        encolar("OP", MutationKind::addPayment, pago("OP"), QStringLiteral("local-O"), otro.sello);
        encolarTres();
        const std::optional<OutboxEntry> antes = entrada("O");

        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        QCOMPARE(results.size(), 3);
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
        engine.reset();
        db.reset();
        {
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
            raw.exec("PRAGMA user_version = 1");
        }
        db = std::make_unique<AppDatabase>(path);
        engine = std::make_unique<SyncEngine>(*api, *db);
        const OtroRestaurante otro = registrarOtroRestaurante();
        QVERIFY(!otro.token.isEmpty());

        // The demo restaurant signs in first, while the server cannot take the queue.
        entrar(backend.token(kEmail), kMesero);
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
};

FOG_QTEST_GUILESS_MAIN(TestSyncEngineRestaurants)
#include "tst_sync_engine_restaurants.moc"
