// Whose changes the engine sends: only while someone of their restaurant is signed in (one who can see
// the change's branch, and of its tenant when both name one), with that person's session; a queue
// older than restaurants goes by the branch it carries, or else with the first tenant that signs in.
#include "support/await_task.h"
#include "support/cola_contra_el_servidor.h"
#include "support/grupo_de_pruebas.h"
#include "support/usuarios_demo.h"

#include <QSignalSpy>
#include <QTest>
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

    // A file of the version before tenants, with changes queued: each learns its branch from what it
    // carries and goes with someone who can see that branch; one that tells no branch (a payment for
    // an order the server already had) counts as the first restaurant that signs in naming its
    // tenant, and stays that restaurant's.
    void aQueueOfTheVersionBeforeTenantsGoesByItsBranch() {
        // An order the server already holds, for the payment queued without a branch.
        auto existente = esperar(api->post(QStringLiteral("/orders"), pedido("S")));
        QVERIFY2(existente.ok(), qPrintable(existente.mensaje()));
        const QString servidor = (*existente.valor)["id"].toString();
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
                                   const std::string &target) {
                q.bind(1, id);
                q.bind(2, kind);
                q.bind(3, texto(payload).toStdString());
                if (!target.empty())
                    q.bind(4, target);
                else
                    q.bind(4);
                q.exec();
                q.reset();
            };
            fila("A", "createOrder", pedido("A"), {});
            fila("U", "addLines", lineas("U-l1"), "local-A");
            fila("P", "addPayment", pago("P"), "local-A");
            fila("M", "addPayment", pago("M"), servidor.toStdString());
            raw.exec("PRAGMA user_version = 1");
        }
        db = std::make_unique<AppDatabase>(path);
        engine = std::make_unique<SyncEngine>(*api, *db);
        const OtroRestaurante otro = registrarOtroRestaurante();
        QVERIFY(!otro.token.isEmpty());

        // The demo restaurant signs in first, while the server cannot take the queue.
        entrar(backend.token(kEmail), kMesero);
        engine->setSucursales(QSet<QString>{QStringLiteral("branch-centro"), QStringLiteral("branch-norte")});
        backend.script({{"method", "POST"}, {"path", "/orders"}, {"status", 503}, {"times", 1}});
        drenar();
        QCOMPARE(pendientes(), (QStringList{"A", "U", "P", "M"}));
        QStringList duenos;
        for (const OutboxEntry &e : todas())
            duenos << e.id() + QLatin1Char(' ') + e.tenantId().value_or("-") + QLatin1Char(' ') +
                          e.branchId().value_or("-");
        QCOMPARE(duenos, (QStringList{"A - branch-centro", "U - branch-centro", "P - branch-centro",
                                      "M tenant-demo -"}));

        // Then the other restaurant, with its own branch: the old queue is not its own.
        entrar(otro.token, otro.sello);
        engine->setSucursales(QSet<QString>{otro.branchId});
        backend.clearRequests();
        drenar();
        QCOMPARE(enviados(backend), QStringList());

        entrar(backend.token(kCajero), kDelCajero);
        engine->setSucursales(QSet<QString>{QStringLiteral("branch-centro"), QStringLiteral("branch-norte")});
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        QCOMPARE(results.size(), 4);
        QVERIFY(todas().isEmpty());
        const QJsonObject state = backend.state();
        QCOMPARE(porCrid(state, "orders"), (QMap<QString, int>{{"A", 1}, {"S", 1}}));
        QCOMPARE(resumenDelPedido(state, "A"), QStringLiteral("A lines=A-l0,U-l1 payments=P"));
        QCOMPARE(resumenDelPedido(state, "S"), QStringLiteral("S lines=S-l0 payments=M"));
        SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
        QCOMPARE(raw.execAndGet("PRAGMA user_version").getInt(), AppDatabase::kSchemaVersion);
    }

    // Whose a change is, from its stamps and the session's: two named tenants must be the same; else its
    // branch must be one the person can see (known once their branch list is loaded).
    void whoseAChangeIs_data() {
        QTest::addColumn<QString>("tenant");    // the entry's
        QTest::addColumn<QString>("sucursal");  // the entry's
        QTest::addColumn<QString>("suyo");      // the session's tenant
        QTest::addColumn<QStringList>("lista"); // the session's branches; "?" for not loaded yet
        QTest::addColumn<bool>("esSuyo");
        const QStringList demo{"branch-centro", "branch-norte"};
        const QStringList sinCargar{"?"};
        QTest::newRow("its branch, no tenant named") << ""
                                                     << "branch-centro"
                                                     << "" << demo << true;
        QTest::newRow("another branch") << ""
                                        << "branch-otra"
                                        << "" << demo << false;
        QTest::newRow("its branch, before the list loads") << ""
                                                           << "branch-centro"
                                                           << "" << sinCargar << false;
        QTest::newRow("its tenant, before the list") << "tenant-demo"
                                                     << "branch-centro"
                                                     << "tenant-demo" << sinCargar << true;
        QTest::newRow("its tenant, a branch the person does not see") << "tenant-demo"
                                                                      << "branch-otra"
                                                                      << "tenant-demo" << demo << true;
        QTest::newRow("its branch and its tenant") << "tenant-demo"
                                                   << "branch-centro"
                                                   << "tenant-demo" << demo << true;
        QTest::newRow("its branch, another tenant") << "tenant-otro"
                                                    << "branch-centro"
                                                    << "tenant-demo" << demo << false;
        QTest::newRow("its branch, a tenant the session does not name") << "tenant-demo"
                                                                        << "branch-centro"
                                                                        << "" << demo << true;
        QTest::newRow("no branch, its tenant") << "tenant-demo"
                                               << ""
                                               << "tenant-demo" << sinCargar << true;
        QTest::newRow("no branch, another tenant") << "tenant-otro"
                                                   << ""
                                                   << "tenant-demo" << demo << false;
        QTest::newRow("no branch, a tenant the session does not name") << "tenant-demo"
                                                                       << ""
                                                                       << "" << demo << false;
        QTest::newRow("neither, a session naming its tenant") << ""
                                                              << ""
                                                              << "tenant-demo" << sinCargar << true;
        QTest::newRow("neither, a session naming none") << ""
                                                        << ""
                                                        << "" << demo << false;
    }
    void whoseAChangeIs() {
        QFETCH(QString, tenant);
        QFETCH(QString, sucursal);
        QFETCH(QString, suyo);
        QFETCH(QStringList, lista);
        QFETCH(bool, esSuyo);
        const auto opcional = [](const QString &t) { return t.isEmpty() ? std::nullopt : std::optional(t); };
        const OutboxEntry entrada(1, "e", "createOrder", "{}", std::nullopt, "pending", std::nullopt, 0,
                                  QDateTime::currentDateTime(), opcional(tenant), std::nullopt, 0,
                                  opcional(sucursal));
        engine->setUsuario(SelloDeCola{suyo, QStringLiteral("u")});
        if (lista != QStringList{"?"}) engine->setSucursales(QSet<QString>(lista.cbegin(), lista.cend()));
        QCOMPARE(engine->esDeLaSesion(entrada), esSuyo);
        engine->setUsuario(std::nullopt);
        QVERIFY(!engine->esDeLaSesion(entrada));
    }

    // A server that names no tenant: the client stamps each change with its order's branch, and the
    // queue waits until the signed-in person's branch list is loaded; then only their branches' changes
    // go. Another restaurant's change (a branch not in the list) is never sent with this session.
    void aServerThatNamesNoTenantSendsEachChangeToItsBranchOnly() {
        const OtroRestaurante otro = registrarOtroRestaurante();
        QVERIFY(!otro.token.isEmpty() && !otro.branchId.isEmpty());
        const SelloDeCola centro{QString(), QStringLiteral("user-mesero"), QStringLiteral("branch-centro")};
        const SelloDeCola suya{QString(), otro.sello.userId, otro.branchId};
        QJsonObject suyo = pedido("O", otro.branchId);
        suyo.insert("lines", QJsonArray());
        encolar("O", MutationKind::createOrder, suyo, {}, suya);
        encolar("A", MutationKind::createOrder, pedido("A"), {}, centro);
        encolar("U", MutationKind::addLines, lineas("U-l1"), QStringLiteral("local-A"), centro);
        encolar("P", MutationKind::addPayment, pago("P"), QStringLiteral("local-A"), centro);
        encolar("OP", MutationKind::addPayment, pago("OP"), QStringLiteral("local-O"), suya);

        // Signed in, the branch list not loaded yet: everything waits, nothing is lost.
        entrar(backend.token(kEmail), SelloDeCola{QString(), QStringLiteral("user-mesero")});
        backend.clearRequests();
        QSignalSpy results(engine.get(), &SyncEngine::result);
        drenar();
        QCOMPARE(enviados(backend), QStringList());
        QCOMPARE(pendientes(), (QStringList{"O", "A", "U", "P", "OP"}));

        engine->setSucursales(QSet<QString>{QStringLiteral("branch-centro"), QStringLiteral("branch-norte")});
        drenar();
        QCOMPARE(results.size(), 3);
        QCOMPARE(pedidosCon(backend, "O"), 0);
        QCOMPARE(pedidosCon(backend, "OP"), 0);
        QCOMPARE(pendientes(), (QStringList{"O", "OP"}));
        QCOMPARE(engine->lastError(), QString());
        QCOMPARE(resumenDelPedido(backend.state(), "A"), QStringLiteral("A lines=A-l0,U-l1 payments=P"));

        // Someone of that restaurant, with its own list: its changes go, into its own restaurant.
        entrar(otro.token, SelloDeCola{QString(), otro.sello.userId});
        engine->setSucursales(QSet<QString>{otro.branchId});
        drenar();
        QCOMPARE(results.size(), 5);
        QVERIFY(todas().isEmpty());
        QCOMPARE(ordenConCrid(backend.state(), "O")["tenantId"].toString(), otro.sello.tenantId);
        QCOMPARE(resumenDelPedido(backend.state(), "O"), QStringLiteral("O lines= payments=OP"));
    }
};

FOG_QTEST_GUILESS_MAIN(TestSyncEngineRestaurants)
#include "tst_sync_engine_restaurants.moc"
