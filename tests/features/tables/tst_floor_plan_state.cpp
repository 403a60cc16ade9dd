// The floor plan's logic over real holders against the fake back end: the three loads with today's
// bounds from a fixed clock, the reservation chip of each table, who may manage tables and open the
// reservations, the blank name, and the server's reason when a change is refused.
#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/orders/orders_provider.h"
#include "features/reservations/reservations_provider.h"
#include "features/tables/floor_plan_state.h"
#include "features/tables/tables_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/sin_servidor.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The one day the built reservations hang off. The clock set in init() reads 15:00 of this day, so
// what counts as today does not depend on the machine's date.
const QDate kDia(2024, 5, 12);

// A reservation as the server would send it. The time goes through instanteParaElServidor, the
// same conversion the bounds check relies on. Phone and party size are fixed because no check
// looks at them; the default name is the one the next day's chip shows.
QJsonObject reserva(const char *id, const char *tableId, QDateTime cuando, const char *status,
                    const char *nombre = "Ana") {
    return {{"id", id},
            {"tableId", tableId},
            {"customerName", nombre},
            {"customerPhone", "300"},
            {"partySize", 2},
            {"reservedFor", instanteParaElServidor(cuando)},
            {"status", status}};
}
// A local time on kDia, moved by whole days: a(19, 0, -1) is 11 May 2024 at 19:00 and a(9, 5, 1)
// is 13 May at 09:05.
QDateTime a(int hora, int minuto, int dias = 0) {
    return QDateTime(kDia.addDays(dias), QTime(hora, minuto));
}
} // namespace

// Runs FloorPlanState over real providers. The back end and the client live for the whole run, so
// init() has to put them back to a known state, while everything held by a unique_ptr is built
// anew for each test.
class TestFloorPlanState : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    // Declared in order of dependence: each object may refer to those above it. Members are
    // destroyed in reverse, which is also the order cleanup() follows by hand, so a new holder
    // belongs below whatever it uses.
    std::unique_ptr<QTemporaryDir> carpeta;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SyncEngine> sync;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<TablesProvider> mesas;
    std::unique_ptr<OrdersProvider> pedidos;
    std::unique_ptr<ReservationsProvider> reservas;
    std::unique_ptr<FloorPlanState> estado;

    // Requests recorded by the back end for one method and path. The path is written without the
    // "/api" prefix or the query, though the recorded url carries both.
    QJsonArray peticiones(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    void entrar(const QString &email) {
        // A failed login has no value and counts as false. By default QVERIFY2 leaves only this
        // helper, so the failure is recorded but the calling test goes on.
        QVERIFY2(esperar(auth->login(email, kClaveDemo)).valor.value_or(false), qPrintable(email));
    }
    void cargarYEsperar() {
        // The call hands back nothing to await, so the end is seen through the loading flags of
        // the three providers. They must already be up when it returns, or the wait would pass
        // before any load had begun.
        estado->cargar();
        QTRY_VERIFY(!mesas->loading() && !reservas->isLoading() && !pedidos->loading());
    }

private slots:
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }
    void init() {
        b.reset();
        // The address is shared by the whole process, and one test ends with it pointing where
        // nothing answers, so it has to be set again before each test.
        ServerAddress::set(b.address());
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        // A new directory gives each test an empty database file; otherwise the table copies saved
        // by one test would be found by the next.
        carpeta = std::make_unique<QTemporaryDir>();
        db = std::make_unique<AppDatabase>(carpeta->filePath(QStringLiteral("fogonaro_db.sqlite")));
        sync = std::make_unique<SyncEngine>(api, *db);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        mesas = std::make_unique<TablesProvider>(api, *db, *auth);
        pedidos = std::make_unique<OrdersProvider>(api, *db, *sync, *auth);
        reservas = std::make_unique<ReservationsProvider>(api, *auth);
        estado = std::make_unique<FloorPlanState>();
        // The state gets plain pointers and the fixture keeps ownership, so the providers have to
        // outlive it.
        estado->setTables(mesas.get());
        estado->setOrders(pedidos.get());
        estado->setReservations(reservas.get());
        estado->setAuth(auth.get());
        // At 15:00 a lunch at 12:00 has passed and a dinner at 20:00 is still to come, which lets
        // the chip test tell "earliest of today" from "next one".
        estado->setReloj([] { return a(15, 0); });
    }
    void cleanup() {
        // Reverse of the order in init(): whoever holds a reference goes before the object it
        // refers to. The directory is last because destroying it removes the database file, which
        // must no longer be in use.
        estado.reset();
        reservas.reset();
        pedidos.reset();
        mesas.reset();
        auth.reset();
        sync.reset();
        db.reset();
        carpeta.reset();
    }

    // Nothing without a branch; with one, the three requests, the reservations within today's local
    // bounds of the clock it was given.
    void theThreeLoadsOfTheBranchWithTodaysBounds() {
        entrar(kMesero);
        // Drops the requests made by the login, so the counts below start from zero.
        b.clearRequests();
        estado->cargar();
        QCOMPARE(b.requests().size(), 0);

        // Nothing went out before: the branch's load is all the server saw.
        estado->setBranchId(QStringLiteral("branch-centro"));
        cargarYEsperar();
        QCOMPARE(peticiones("GET", "/tables").size(), 1);
        QCOMPARE(b.requests().size(), 3);
        QCOMPARE(peticiones("GET", "/orders").at(0).toObject().value("url").toString(),
                 QStringLiteral("/api/orders?branchId=branch-centro&status=OPEN"));
        const QString url = peticiones("GET", "/reservations").at(0).toObject().value("url").toString();
        // The expected address comes from the provider's own function, so this compares the branch
        // and the two bounds passed to it: 00:00:00 and 23:59:59 of kDia. The next check looks for
        // the upper bound in the text itself, percent-encoded as it travels.
        QCOMPARE(url, QStringLiteral("/api") +
                          ReservationsProvider::rutaDeCarga(QStringLiteral("branch-centro"),
                                                            QDateTime(kDia, QTime(0, 0, 0)),
                                                            QDateTime(kDia, QTime(23, 59, 59))));
        QVERIFY2(url.contains(QString::fromLatin1(
                     QUrl::toPercentEncoding(instanteParaElServidor(QDateTime(kDia, QTime(23, 59, 59)))))),
                 qPrintable(url));
        QCOMPARE(mesas->tables().size(), 8);
    }

    // The earliest confirmed reservation of today, passed or not; other statuses, other tables and
    // other days (the agenda shares the list) give no chip.
    void theChipIsTodaysEarliestConfirmedReservation() {
        entrar(kMesero);
        estado->setBranchId(QStringLiteral("branch-centro"));
        // Table 3 gets 20:00 before 12:00, so taking the first in the list would give the wrong
        // chip. Table 4 has only statuses that do not count, and table 5 has one reservation
        // yesterday, one tomorrow and one today.
        b.script({{"method", "GET"},
                  {"path", "/reservations"},
                  {"body", QJsonArray{
                               reserva("r-cena", "table-centro-3", a(20, 0), "CONFIRMED", "Andrés"),
                               reserva("r-almuerzo", "table-centro-3", a(12, 0), "CONFIRMED", "Valentina"),
                               reserva("r-sentada", "table-centro-4", a(13, 0), "SEATED"),
                               reserva("r-no-vino", "table-centro-4", a(13, 30), "NO_SHOW"),
                               reserva("r-cancelada", "table-centro-4", a(14, 0), "CANCELLED"),
                               reserva("r-ayer", "table-centro-5", a(19, 0, -1), "CONFIRMED"),
                               reserva("r-manana", "table-centro-5", a(9, 5, 1), "CONFIRMED"),
                               reserva("r-5", "table-centro-5", a(21, 5), "CONFIRMED", "Lucía"),
                           }}});
        cargarYEsperar();
        QCOMPARE(estado->chipDe(QStringLiteral("table-centro-3")), QStringLiteral("12:00 · Valentina"));
        QCOMPARE(estado->chipDe(QStringLiteral("table-centro-4")), QString());
        QCOMPARE(estado->chipDe(QStringLiteral("table-centro-5")), QStringLiteral("21:05 · Lucía"));
        // The map has keys only for tables with a chip: table 4 is absent, not present with an
        // empty text.
        QCOMPARE(estado->chips(),
                 (QVariantMap{{"table-centro-3", "12:00 · Valentina"}, {"table-centro-5", "21:05 · Lucía"}}));
        // Another day's clock: only that day's reservation shows.
        estado->setAhora(a(8, 0, 1));
        // The list is not loaded again; moving the clock to 13 May is enough to change the chips.
        // The 09:05 of that day now counts, with its leading zero, and table 3 drops out because
        // both of its reservations were for the 12th.
        QCOMPARE(estado->chips(), (QVariantMap{{"table-centro-5", "09:05 · Ana"}}));
    }

    // The demo day of the fake back end, read through the real clock: table 3 shows its lunch.
    void theDemoDayShowsTheLunchReservationOfTableThree() {
        entrar(kMesero);
        // The reservations checked here fall on the current day, so the fixed clock has to be
        // replaced before the load, whose bounds are taken from it.
        estado->setReloj([] { return QDateTime::currentDateTime(); });
        estado->setBranchId(QStringLiteral("branch-centro"));
        cargarYEsperar();
        QCOMPARE(estado->chipDe(QStringLiteral("table-centro-3")), QStringLiteral("12:00 · Valentina Ríos"));
        QCOMPARE(estado->chipDe(QStringLiteral("table-centro-5")), QStringLiteral("19:30 · Lucía Herrera"));
        QCOMPARE(estado->chips().size(), 2);
    }

    // Each permission opens one thing and only that one: the rows cover neither, each alone, and
    // both together.
    void permissionsDecideManagingAndReservations_data() {
        QTest::addColumn<QJsonArray>("permisos");
        QTest::addColumn<bool>("gestionar");
        QTest::addColumn<bool>("reservas");
        QTest::newRow("dine in only") << QJsonArray{"orders.dine_in"} << false << false;
        QTest::newRow("tables.manage") << QJsonArray{"tables.manage"} << true << false;
        QTest::newRow("reservations.manage")
            << QJsonArray{"orders.dine_in", "reservations.manage"} << false << true;
        QTest::newRow("both") << QJsonArray{"tables.manage", "reservations.manage"} << true << true;
    }
    void permissionsDecideManagingAndReservations() {
        QFETCH(QJsonArray, permisos);
        QFETCH(bool, gestionar);
        // Within this test the name is the expected answer and hides the fixture's reservations
        // provider.
        QFETCH(bool, reservas);
        // An administrator's role grants nothing by itself.
        b.script({{"method", "POST"},
                  {"path", "/auth/login"},
                  {"times", 1},
                  {"body",
                   QJsonObject{
                       {"accessToken", "tok"},
                       {"user", QJsonObject{{"id", "u"}, {"role", "ADMIN"}, {"permissions", permisos}}}}}});
        // Watching starts before the login because both answers derive from the signed-in user:
        // the state has to announce the change, or a screen would keep the old permissions. How
        // many times it does so is left open.
        QSignalSpy cambios(estado.get(), &FloorPlanState::changed);
        QVERIFY(esperar(auth->login(QStringLiteral("x@y.co"), QStringLiteral("z"))).valor.value_or(false));
        QVERIFY(cambios.count() > 0);
        QCOMPARE(estado->puedeGestionarMesas(), gestionar);
        QCOMPARE(estado->puedeVerReservas(), reservas);
    }

    // A blank name creates nothing; a name is sent trimmed and its table joins the list in place.
    void creatingTrimsTheNameAndABlankOneCreatesNothing() {
        entrar(kAdmin);
        estado->setBranchId(QStringLiteral("branch-centro"));
        cargarYEsperar();
        b.clearRequests();
        // Spaces alone and a null string are both blank. Neither raises the busy flag, so nothing
        // is left waiting for a reply.
        estado->crear(QStringLiteral("   "));
        estado->crear(QString());
        QCOMPARE(peticiones("POST", "/tables").size(), 0);
        QVERIFY(!estado->ocupado());

        estado->crear(QStringLiteral("  Patio 1 "));
        // The flag is up as soon as the call returns, before any reply; the wait on the next line
        // depends on that.
        QVERIFY(estado->ocupado());
        QTRY_VERIFY(!estado->ocupado());
        // The blank ones sent nothing before it: its request is the only one.
        QCOMPARE(peticiones("POST", "/tables").size(), 1);
        QCOMPARE(
            peticiones("POST", "/tables").at(0).toObject().value("body").toObject().value("name").toString(),
            QStringLiteral("Patio 1"));
        // Natural order puts the five numbered tables at 0 to 4 and "Barra" at 5, so "Patio 1"
        // lands at 6, ahead of "Terraza 1".
        QCOMPARE(mesas->tables().at(6).name(), QStringLiteral("Patio 1"));
        QCOMPARE(peticiones("GET", "/tables").size(), 0);
    }

    // A refusal keeps the list and hands the server's reason to the screen.
    void aRefusedChangeShowsTheServersReason_data() {
        QTest::addColumn<bool>("crear");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("a repeated name") << true << "Ya existe una mesa llamada \"Barra\"";
        QTest::newRow("an occupied table") << false << "No se puede eliminar una mesa ocupada";
    }
    void aRefusedChangeShowsTheServersReason() {
        QFETCH(bool, crear);
        QFETCH(QString, mensaje);
        entrar(kAdmin);
        estado->setBranchId(QStringLiteral("branch-centro"));
        cargarYEsperar();
        const QList<RestaurantTableModel> antes = mesas->tables();
        QSignalSpy avisos(estado.get(), &FloorPlanState::aviso);
        if (crear) {
            // The branch already has a "Barra", so the fake back end refuses this by itself, with
            // no scripted reply.
            estado->crear(QStringLiteral("Barra"));
        } else {
            // Occupied on the server while the plan still shows it free.
            b.script({{"method", "PATCH"},
                      {"path", "/tables/table-centro-1"},
                      {"status", 409},
                      {"body", QJsonObject{{"message", mensaje}}}});
            // The plan's own check lets the deletion through, so the refusal can only come from
            // the server.
            QVERIFY(estado->sePuedeEliminar(QStringLiteral("table-centro-1")));
            estado->eliminar(QStringLiteral("table-centro-1"));
        }
        QTRY_COMPARE(avisos.count(), 1);
        QCOMPARE(avisos.at(0).at(0).toString(), mensaje);
        QCOMPARE(mesas->tables(), antes);
        // Checked without waiting: the flag must already be down by the time the notice has been
        // seen.
        QVERIFY(!estado->ocupado());
    }

    // An occupied table is not offered for deletion; the plan says why.
    void anOccupiedTableIsNotOfferedForDeletion() {
        entrar(kAdmin);
        estado->setBranchId(QStringLiteral("branch-centro"));
        cargarYEsperar();
        // The table becomes occupied through a realtime event, with no request, and the plan's
        // answer must follow the provider's current status.
        mesas->applyRealtimeEvent(
            {{"type", "order.created"}, {"order", QJsonObject{{"tableId", "table-centro-2"}}}});
        QVERIFY(!estado->sePuedeEliminar(QStringLiteral("table-centro-2")));
        QVERIFY(estado->sePuedeEliminar(QStringLiteral("table-centro-1")));
        QCOMPARE(FloorPlanState::textoMesaOcupada(), QStringLiteral("No se puede eliminar una mesa ocupada"));
        QCOMPARE(estado->preguntaDeEliminar(QStringLiteral("Terraza 1")),
                 QStringLiteral("¿Eliminar la mesa \"Terraza 1\"?"));
    }

    // No table could be had: the reason, until a load brings tables; with tables listed, no message.
    void aFailedLoadWithNoTablesListedGivesItsReason() {
        entrar(kMesero);
        estado->setBranchId(QStringLiteral("branch-centro"));
        // The failure is scripted for one request, so the retry below gets the back end's normal
        // reply.
        b.script({{"method", "GET"},
                  {"path", "/tables"},
                  {"times", 1},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Servidor caído"}}}});
        cargarYEsperar();
        QCOMPARE(estado->errorSinMesas(), QStringLiteral("Servidor caído"));
        estado->reintentar();
        QTRY_VERIFY(!mesas->loading());
        QCOMPARE(estado->errorSinMesas(), QString());
        QCOMPARE(mesas->tables().size(), 8);

        // The server out of reach afterwards: the copy shows, no message.
        ServerAddress::set(direccionSinServidor());
        estado->reintentar();
        QTRY_VERIFY(!mesas->loading());
        QCOMPARE(estado->errorSinMesas(), QString());
        // These eight come from the copy stored by the successful retry.
        QCOMPARE(mesas->tables().size(), 8);
        // Another branch with no copy and nothing listed: its reason.
        QVERIFY(esperar(auth->logout()).ok());
        entrarSinServidor();
    }

private:
    // Not a slot, so QTest does not run it as a test. It expects the server out of reach and the
    // list already emptied by the sign-out; a listed table would keep the message from showing.
    void entrarSinServidor() {
        QVERIFY(mesas->tables().isEmpty());
        const auto r = esperar(mesas->loadTables(QStringLiteral("branch-norte")));
        // The load ends well even with no server and no copy; the reason is found only through the
        // state.
        QVERIFY(r.ok());
        QVERIFY2(!estado->errorSinMesas().isEmpty(), "sin motivo");
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
FOG_QTEST_GUILESS_MAIN(TestFloorPlanState)
#include "tst_floor_plan_state.moc"
