// The tables state against the fake back end and a real database file: the natural order, the copy of
// each branch and when it is read, the two realtime events, creation and deletion without a reload,
// their failures, and the sign-out.
#include "core/app_exceptions.h"
#include "core/lectura_json.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "data/local_db/app_database.h"
#include "features/auth/auth_provider.h"
#include "features/tables/tables_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/sin_servidor.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The demo branch in the order the provider must show it: numbers first, then words. Some checks
// use positions, such as index 5 for "Barra".
const QStringList kCentro{"1", "2", "3", "4", "5", "Barra", "Terraza 1", "Terraza 2"};

// Names in list order, so one comparison checks both which tables are there and how they are
// sorted.
QStringList nombres(const QList<RestaurantTableModel> &mesas) {
    QStringList out;
    for (const RestaurantTableModel &m : mesas)
        out << m.name();
    return out;
}
// One text per table, such as "2=OCCUPIED", in list order. It shows the name, while realtime
// events point at tables by id.
QStringList estados(const QList<RestaurantTableModel> &mesas) {
    QStringList out;
    for (const RestaurantTableModel &m : mesas)
        out << m.name() + QLatin1Char('=') + m.status();
    return out;
}
QJsonObject mesa(const char *id, const char *name, const char *status = "AVAILABLE") {
    return {{"id", id}, {"name", name}, {"capacity", 4}, {"status", status}};
}
} // namespace

// Drives TablesProvider directly and awaits its tasks, so each outcome can be checked twice: in
// the result the caller gets and in the state left for the screen. Each test starts signed in as
// administrator over an empty database file; the back end and the client are shared by all of
// them.
class TestTablesProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<QTemporaryDir> carpeta;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<TablesProvider> mesas;

    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // Tells three cases apart: the stored text, no value when the key has no entry, and "<fallo>"
    // when the read itself failed. Without the last one, a broken read would pass for "no copy" in
    // the tests that expect none.
    std::optional<QString> enCache(const QString &clave) {
        const auto r = esperar(db->readCache(clave));
        return r.ok() ? *r.valor : std::optional<QString>(QStringLiteral("<fallo>"));
    }
    // A load that has to succeed. By default a failure here leaves only this helper, so it is
    // recorded but the calling test goes on.
    void cargar(const QString &branchId = QStringLiteral("branch-centro")) {
        const auto r = esperar(mesas->loadTables(branchId));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }
    // An address where nothing answers: every request fails with NetworkException.
    void sinServidor() { ServerAddress::set(direccionSinServidor()); }

private slots:
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }

    void init() {
        b.reset();
        // sinServidor() changes an address shared by the whole process, so it is set back before
        // each test.
        ServerAddress::set(b.address());
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        carpeta = std::make_unique<QTemporaryDir>();
        QVERIFY(carpeta->isValid());
        db = std::make_unique<AppDatabase>(carpeta->filePath(QStringLiteral("fogonaro_db.sqlite")));
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        mesas = std::make_unique<TablesProvider>(api, *db, *auth);
        // The provider already exists when the login happens, so it lives through the sign-in as
        // well as the sign-out. If this fails, QTest does not run the test function.
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
    }
    void cleanup() {
        // The provider holds references to the session and the database, so it goes first; the
        // directory goes last because its destruction removes the database file.
        mesas.reset();
        auth.reset();
        db.reset();
        carpeta.reset();
    }

    // The list sorts by name runs: text without regard to case, digits by value.
    void loadSortsByNaturalOrderAndKeepsTheReplyAsTheCopy() {
        // Plain character order would give "Mesa 10", "Mesa 2", "barra", which is exactly how the
        // reply arrives. Natural order has to turn it round: "barra" first once case is ignored,
        // then 2 before 10 by value.
        b.script({{"method", "GET"},
                  {"path", "/tables"},
                  {"times", 1},
                  {"body", QJsonArray{mesa("t10", "Mesa 10"), mesa("t2", "Mesa 2", "OCCUPIED"),
                                      mesa("tb", "barra")}}});
        QSignalSpy cambios(mesas.get(), &TablesProvider::changed);
        // The task is kept instead of awaited so the state can be seen halfway: the loading flag
        // and the cache key are set before any reply arrives.
        auto tarea = mesas->loadTables(QStringLiteral("branch-centro"));
        QVERIFY(mesas->loading());
        QCOMPARE(mesas->cacheKey(), QStringLiteral("tables.branch-centro"));
        const auto r = esperar(std::move(tarea));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(!mesas->loading());
        // A whole load notifies twice, in step with the loading flag going up and coming down. A
        // failed load gives the same count further down.
        QCOMPARE(cambios.count(), 2);
        QCOMPARE(nombres(mesas->tables()), (QStringList{"barra", "Mesa 2", "Mesa 10"}));
        // "Mesa 2" was sent as occupied, so its status must have moved with it to index 1.
        QVERIFY(mesas->tables().at(1).ocupada());
        QCOMPARE(pedidos("GET", "/tables").at(0).toObject().value("url").toString(),
                 QStringLiteral("/api/tables?branchId=branch-centro"));
        // The reply as received, not the sorted list.
        const auto copia = enCache(QStringLiteral("tables.branch-centro"));
        QVERIFY(copia);
        // The stored text is read back with the same parser the model offers, and its order is
        // that of the reply, so sorting has to happen on every read and cannot be taken from the
        // copy.
        QCOMPARE(nombres(leerLista<RestaurantTableModel>(QJsonDocument::fromJson(copia->toUtf8()).array(),
                                                         QStringLiteral("copia"),
                                                         &RestaurantTableModel::fromJson)),
                 (QStringList{"Mesa 10", "Mesa 2", "barra"}));

        // The demo branch from the server, a second load of another branch replacing the first.
        cargar();
        QCOMPARE(nombres(mesas->tables()), kCentro);
        cargar(QStringLiteral("branch-norte"));
        QCOMPARE(mesas->tables().at(0).id(), QStringLiteral("table-norte-1"));
        QCOMPARE(mesas->cacheKey(), QStringLiteral("tables.branch-norte"));
    }

    // Without the server: the branch's own copy, or no tables when it has none: another branch's list
    // is not this one's to show. Either way the load succeeds and the copy is not rewritten.
    void unreachableReadsTheBranchsCopyOrKeepsTheList() {
        cargar();
        // Loading a second branch leaves both copies stored and the other branch on screen. The
        // central tables checked below can then come only from their copy, not from a list that
        // was never replaced.
        cargar(QStringLiteral("branch-norte"));
        sinServidor();

        cargar();
        QCOMPARE(nombres(mesas->tables()), kCentro);
        // Showing the copy counts as a good load: no error is left behind.
        QCOMPARE(mesas->carga()->error(), QString());

        // A branch never loaded here: none of the other branch's tables, and the reason is there to show.
        const auto r = esperar(mesas->loadTables(QStringLiteral("branch-sin-copia")));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(nombres(mesas->tables()), QStringList());
        // The caller gets a success while the reason stays in the load's state, so code that looks
        // only at the result will not notice that there was neither server nor copy.
        QVERIFY2(!mesas->carga()->error().isEmpty(), "sin motivo");
        // No empty entry may be written here, since later it would pass for a real copy of a
        // branch with no tables.
        QVERIFY(!enCache(QStringLiteral("tables.branch-sin-copia")));
    }

    // A refusal, an unreadable reply and a damaged copy reach the caller and change nothing.
    void otherFailuresReachTheCallerAndChangeNothing_data() {
        QTest::addColumn<QJsonObject>("respuesta");
        // A fragment to look for in the error, not the whole text: the server's message for a
        // refusal, the field or shape at fault for a reply that cannot be read.
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("refused") << QJsonObject{{"status", 403},
                                                {"body", QJsonObject{{"message", "Sin permiso"}}}}
                                 << "Sin permiso";
        // This table has no capacity either, yet the error has to name the status.
        QTest::newRow("status missing")
            << QJsonObject{{"body", QJsonArray{QJsonObject{{"id", "x"}, {"name", "X"}}}}} << "status";
        // A number sent as text is refused, not converted.
        QTest::newRow("capacity as text")
            << QJsonObject{{"body",
                            QJsonArray{QJsonObject{
                                {"id", "x"}, {"name", "X"}, {"capacity", "4"}, {"status", "AVAILABLE"}}}}}
            << "capacity";
        QTest::newRow("not a list") << QJsonObject{{"body", QJsonObject{{"tables", QJsonArray{}}}}}
                                    << "lista";
    }
    void otherFailuresReachTheCallerAndChangeNothing() {
        QFETCH(QJsonObject, respuesta);
        QFETCH(QString, mensaje);
        cargar();
        const auto copiaAntes = enCache(QStringLiteral("tables.branch-centro"));
        // Method, path and the single use are the same for every row, so they are added here and
        // the rows hold only what differs.
        respuesta.insert("method", "GET");
        respuesta.insert("path", "/tables");
        respuesta.insert("times", 1);
        b.script(respuesta);
        QSignalSpy cambios(mesas.get(), &TablesProvider::changed);
        const auto r = esperar(mesas->loadTables(QStringLiteral("branch-centro")));
        QVERIFY(r.error);
        QVERIFY2(r.mensaje().contains(mensaje), qPrintable(r.mensaje()));
        // An unreachable server makes the load fall back on the copy. These failures must stay
        // distinct from it, or a refusal would be hidden behind stored tables.
        QVERIFY(!r.lanzo<NetworkException>());
        QVERIFY(!mesas->loading());
        QCOMPARE(cambios.count(), 2);
        QCOMPARE(nombres(mesas->tables()), kCentro);
        // The same reason reaches both sides: the awaited result and the load's state.
        QCOMPARE(mesas->carga()->error(), r.mensaje());
        QCOMPARE(enCache(QStringLiteral("tables.branch-centro")), copiaAntes);
    }
    void aDamagedCopyFailsTheLoad() {
        cargar();
        // Text that is not valid JSON takes the place of the good copy. Cutting off the server
        // then forces the load to read it.
        QVERIFY(esperar(db->putCache(QStringLiteral("tables.branch-centro"), QStringLiteral("{roto"))).ok());
        sinServidor();
        const auto r = esperar(mesas->loadTables(QStringLiteral("branch-centro")));
        // The caller learns that the copy could not be read, not that the network failed, and the
        // list from the first load stays as it was.
        QVERIFY(r.lanzo<DecodingException>());
        QCOMPARE(nombres(mesas->tables()), kCentro);
        QVERIFY(!mesas->loading());
    }

    // "order.created" occupies the table of its order; "order.closed" frees its top-level table,
    // occupied or not. Anything else, or no table id, changes no table.
    void realtimeEventsSetOneTablesStatus_data() {
        QTest::addColumn<QJsonObject>("evento");
        QTest::addColumn<QStringList>("esperado");
        // Loaded as 1 free, 2 free, 3 occupied.
        const QStringList igual{"1=AVAILABLE", "2=AVAILABLE", "3=OCCUPIED"};
        // For a created order the table id is taken from inside the order object.
        QTest::newRow("created at a table")
            << QJsonObject{{"type", "order.created"}, {"order", QJsonObject{{"id", "o"}, {"tableId", "t2"}}}}
            << QStringList{"1=AVAILABLE", "2=OCCUPIED", "3=OCCUPIED"};
        QTest::newRow("created without table")
            << QJsonObject{{"type", "order.created"}, {"order", QJsonObject{{"id", "o"}}}} << igual;
        // The mirror of the row above it: an id at the top level does not count for this event,
        // although "t2" is a loaded table.
        QTest::newRow("created, tableId at the top only")
            << QJsonObject{{"type", "order.created"}, {"tableId", "t2"}, {"order", QJsonObject{{"id", "o"}}}}
            << igual;
        QTest::newRow("closed frees an occupied table")
            << QJsonObject{{"type", "order.closed"}, {"tableId", "t3"}}
            << QStringList{"1=AVAILABLE", "2=AVAILABLE", "3=AVAILABLE"};
        // Freeing does not depend on the earlier status; the table simply ends up available.
        QTest::newRow("closed frees one that was free")
            << QJsonObject{{"type", "order.closed"}, {"tableId", "t1"}} << igual;
        // For a closed order only the top-level id counts, so table 3 stays occupied.
        QTest::newRow("closed, tableId inside the order only")
            << QJsonObject{{"type", "order.closed"}, {"order", QJsonObject{{"tableId", "t3"}}}} << igual;
        // A default QJsonValue is JSON null, so the key is present but carries no id.
        QTest::newRow("closed without table")
            << QJsonObject{{"type", "order.closed"}, {"tableId", QJsonValue()}} << igual;
        // The type decides first: a valid table id in another kind of event has no effect.
        QTest::newRow("line added is ignored")
            << QJsonObject{{"type", "order.line.added"}, {"tableId", "t3"}} << igual;
        // The text is the id of a loaded table, so this row would fail if a bare string were taken
        // as the order's table.
        QTest::newRow("order not an object")
            << QJsonObject{{"type", "order.created"}, {"order", "t2"}} << igual;
    }
    void realtimeEventsSetOneTablesStatus() {
        QFETCH(QJsonObject, evento);
        QFETCH(QStringList, esperado);
        // Ids t1 to t3 go with the names 1 to 3: events use the first, the expected texts the
        // second.
        b.script({{"method", "GET"},
                  {"path", "/tables"},
                  {"times", 1},
                  {"body", QJsonArray{mesa("t1", "1"), mesa("t2", "2"), mesa("t3", "3", "OCCUPIED")}}});
        cargar();
        mesas->applyRealtimeEvent(evento);
        QCOMPARE(estados(mesas->tables()), esperado);
    }
    // A status set for an id no table has still notifies, and a repeated event changes nothing more.
    void aStatusForAnUnknownTableNotifiesAndChangesNothing() {
        cargar();
        const QList<RestaurantTableModel> antes = mesas->tables();
        QSignalSpy cambios(mesas.get(), &TablesProvider::changed);
        mesas->applyRealtimeEvent({{"type", "order.closed"}, {"tableId", "table-de-otra-sucursal"}});
        // The notice goes out even though no table matched, so a listener cannot take it as proof
        // that something changed.
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(mesas->tables(), antes);
        mesas->applyRealtimeEvent(
            {{"type", "order.created"}, {"order", QJsonObject{{"tableId", "table-centro-barra"}}}});
        mesas->applyRealtimeEvent(
            {{"type", "order.created"}, {"order", QJsonObject{{"tableId", "table-centro-barra"}}}});
        // One notice from the unknown table plus two from the repeated event: the second
        // "order.created" leaves the status as it was but still notifies.
        QCOMPARE(cambios.count(), 3);
        QCOMPARE(estados(mesas->tables()).at(5), QStringLiteral("Barra=OCCUPIED"));
        // Realtime changes do not touch the copy.
        const auto copia = enCache(QStringLiteral("tables.branch-centro"));
        // The copy keeps the statuses of the last load, so a list read from it without the server
        // may be behind what the realtime events had shown.
        QVERIFY(copia && !copia->contains(QLatin1String("OCCUPIED")));
    }

    // A created table takes its natural place, a deleted one leaves; neither reloads the list.
    void createAndDeleteChangeTheListWithoutAReload() {
        cargar();
        // Clears the first load's request, so the count at the end shows whether a change caused
        // another one.
        b.clearRequests();
        const auto creada =
            esperar(mesas->createTable(QStringLiteral("branch-centro"), QStringLiteral("10")));
        QVERIFY2(creada.ok(), qPrintable(creada.mensaje()));
        // The whole body is compared, so an extra field sent with the new table would fail here.
        QCOMPARE(pedidos("POST", "/tables").at(0).toObject().value("body").toObject(),
                 (QJsonObject{{"branchId", "branch-centro"}, {"name", "10"}}));
        // As text "10" would follow "1"; by value it goes after "5", at index 5, ahead of "Barra".
        QCOMPARE(nombres(mesas->tables()),
                 (QStringList{"1", "2", "3", "4", "5", "10", "Barra", "Terraza 1", "Terraza 2"}));
        // The id is given by the server, so it is taken from the result and then found in the
        // list, which shows that the created table itself was inserted.
        const QString id = creada.valor->id();
        QCOMPARE(mesas->tables().at(5).id(), id);

        QVERIFY(esperar(mesas->deleteTable(QStringLiteral("table-centro-2"))).ok());
        // Deleting is a PATCH that turns the table inactive, not an HTTP DELETE.
        QCOMPARE(pedidos("PATCH", "/tables/table-centro-2").at(0).toObject().value("body").toObject(),
                 (QJsonObject{{"active", false}}));
        QCOMPARE(nombres(mesas->tables()),
                 (QStringList{"1", "3", "4", "5", "10", "Barra", "Terraza 1", "Terraza 2"}));
        QCOMPARE(pedidos("GET", "/tables").size(), 0);
        // Neither touches the copy.
        const auto copia = enCache(QStringLiteral("tables.branch-centro"));
        // The copy still has the deleted table and lacks the new one. Until the next successful
        // load, reading it without the server would bring back the older list.
        QVERIFY(copia && copia->contains(QLatin1String("table-centro-2")) && !copia->contains(id));
    }

    void failedCreateOrDeleteReachesTheCallerUnchanged_data() {
        QTest::addColumn<bool>("crear");
        QTest::addColumn<QJsonObject>("respuesta");
        // An empty text marks the rows where the connection is dropped: there is no server message
        // to compare, and a NetworkException is expected in its place.
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("create refused")
            << true << QJsonObject{{"status", 409}, {"body", QJsonObject{{"message", "Ya existe"}}}}
            << "Ya existe";
        QTest::newRow("create dropped") << true << QJsonObject{{"drop", true}} << "";
        QTest::newRow("delete refused")
            << false << QJsonObject{{"status", 409}, {"body", QJsonObject{{"message", "Ocupada"}}}}
            << "Ocupada";
        QTest::newRow("delete dropped") << false << QJsonObject{{"drop", true}} << "";
    }
    void failedCreateOrDeleteReachesTheCallerUnchanged() {
        QFETCH(bool, crear);
        QFETCH(QJsonObject, respuesta);
        QFETCH(QString, mensaje);
        cargar();
        respuesta.insert("method", crear ? "POST" : "PATCH");
        respuesta.insert("path", crear ? "/tables" : "/tables/table-centro-1");
        b.script(respuesta);
        QSignalSpy cambios(mesas.get(), &TablesProvider::changed);
        // Creation returns a table and deletion nothing, so their results have different types.
        // Only the error is carried over, which lets both cases share the checks below.
        Resultado<void> r;
        if (crear) {
            const auto c =
                esperar(mesas->createTable(QStringLiteral("branch-centro"), QStringLiteral("Nueva")));
            r.error = c.error;
        } else {
            r = esperar(mesas->deleteTable(QStringLiteral("table-centro-1")));
        }
        QVERIFY(r.error);
        if (mensaje.isEmpty()) {
            QVERIFY(r.lanzo<NetworkException>());
        } else {
            QVERIFY(r.lanzo<ApiException>());
            QCOMPARE(r.mensaje(), mensaje);
        }
        // Unlike a failed load, a failed change notifies nobody; the caller alone has the error
        // and must show it.
        QCOMPARE(cambios.count(), 0);
        QCOMPARE(nombres(mesas->tables()), kCentro);
    }

    // A slow load of the branch left behind does not hold up "Reintentar" of the one shown: only the
    // latest load running keeps a second one from starting.
    void aRetryIsNotHeldUpByAnOvertakenLoad() {
        // The reply is held until release() is called, and passthrough leaves its content to the
        // back end itself.
        const QString lenta = b.script({{"method", "GET"},
                                        {"path", "/tables"},
                                        {"times", 1},
                                        {"holdReply", true},
                                        {"passthrough", true}});
        auto vieja = mesas->loadTables(QStringLiteral("branch-norte"));
        // The wait fixes which request takes which script. Both match the same method and path, so
        // without it the failure scripted next could go to the older load.
        QTRY_COMPARE(b.held(lenta), 1);
        b.script({{"method", "GET"},
                  {"path", "/tables"},
                  {"times", 1},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Caída"}}}});
        // The newer load fails while the older one is still waiting for its reply.
        QVERIFY(esperar(mesas->loadTables(QStringLiteral("branch-centro"))).lanzo<ApiException>());
        QVERIFY(mesas->carga()->fallida());
        // No branch is given: the retry repeats the latest load, the central one. If the held load
        // still counted as running, this call would start nothing and the next wait would time
        // out.
        mesas->carga()->cargar();
        QTRY_COMPARE(nombres(mesas->tables()), kCentro);
        // The held load, the failed one and the retry.
        QCOMPARE(pedidos("GET", "/tables").size(), 3);
        QCOMPARE(b.release(lenta), 1);
        QVERIFY(esperar(std::move(vieja)).ok());
        // The overtaken load ends without an error, but its reply must not replace the tables of
        // the branch now shown.
        QCOMPARE(nombres(mesas->tables()), kCentro);
    }

    // The list goes with the session; the copy stays, and a reply of the old session changes nothing.
    void signOutEmptiesTheListAndKeepsTheCopy() {
        // Gives the sign-out a list to empty and leaves a stored copy to look for at the end.
        cargar();
        const QString tardia = b.script({{"method", "GET"},
                                         {"path", "/tables"},
                                         {"times", 1},
                                         {"holdReply", true},
                                         {"passthrough", true}});
        auto tarde = mesas->loadTables(QStringLiteral("branch-norte"));
        // The request must have reached the back end before the sign-out, or the test would not
        // cover a reply that comes after the session is over.
        QTRY_COMPARE(b.held(tardia), 1);
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(mesas->tables().isEmpty());
        // The flag drops with the session and does not wait for the pending reply; otherwise the
        // next user would find a load in progress.
        QVERIFY(!mesas->loading());
        QVERIFY(mesas->cacheKey().isEmpty());
        // The old session's reply arrives only now.
        QCOMPARE(b.release(tardia), 1);
        // The late load ends as a success with no effect, so its caller does not get an error for
        // a session that is already closed.
        const auto r = esperar(std::move(tarde));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(mesas->tables().isEmpty());
        QVERIFY(enCache(QStringLiteral("tables.branch-centro")));
    }
};

// As the class with Q_OBJECT is defined here and not in a header, the moc output is included below
// it.
FOG_QTEST_GUILESS_MAIN(TestTablesProvider)
#include "tst_tables_provider.moc"
