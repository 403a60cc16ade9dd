// The orders state against the fake back end: every request and what it leaves in the two lists, the
// offline path through a real outbox file (written before anything is shown), provisional ids that
// never reach the server, payments accepted, refused and queued, sync results of real drains, realtime
// events (crafted, and from the real channel), and the sign-out.
#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/net/socket_client.h"
#include "data/local_db/app_database.h"
#include "data/sync/pending_mutation.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/orders/orders_provider.h"
#include "features/orders/pedidos_sin_conexion.h"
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

// Ids that the back end's demo data has to contain. The creation helpers below work in kCentro
// unless told otherwise, with kMesa1 as the table of a DINE_IN order; kNorte serves as the second
// branch, whose orders must stay out of kCentro's lists and the other way round.
const QString kCentro = QStringLiteral("branch-centro");
const QString kNorte = QStringLiteral("branch-norte");
const QString kMesa1 = QStringLiteral("table-centro-1");

// The expected totals further down are worked out from this price. One soda is 4,500, but the
// server's 2x1 promotion makes larger quantities differ from quantity times price: 3 sodas are
// 13,500 less 4,500, so 9,000, and 2 sodas cost the same as 1.
CartLineDraft gaseosa(int cantidad = 1) {
    return CartLineDraft({"prod-gaseosa", "Gaseosa", "BAR", 4500}, cantidad, {}, {}, 0);
}
// No promotion touches this dish in the expected totals. Together with one soda it makes 4,500 +
// 28,000 = 32,500, the amount that several payment tests hand over to cover a bill exactly, so a
// new price here means changing those amounts too.
CartLineDraft ajiaco(const QString &notas = {}) {
    return CartLineDraft({"prod-ajiaco", "Ajiaco santafereño", "KITCHEN", 28000}, 1, notas, {}, 0);
}
// Two units, both with the avocado extra. At the draft's price that is 2 x (42,000 + 3,500) =
// 91,000; with the server's 5,000 off it is 2 x (37,000 + 3,500) = 81,000. Keep both figures in
// mind when picking payments that must, or must not, cover the bill.
CartLineDraft churrasco() {
    return CartLineDraft({"prod-churrasco", "Churrasco", "KITCHEN", 42000}, 2, {},
                         {{"mod-aguacate", "Aguacate", 3500}}, 0);
}

// A call makes a fresh clientRequestId, so two calls with equal arguments are two different
// payments. A test that repeats a payment has to keep the object and pass it again, because the id
// is what lets the server, the outbox and the local paid total recognise it.
PagoAEnviar pago(const QString &metodo, double monto, std::optional<double> recibido = std::nullopt) {
    PagoAEnviar p;
    p.clientRequestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    p.method = metodo;
    p.amount = monto;
    p.tenderedAmount = recibido;
    return p;
}

// Keeps the order of the list, so comparing the result checks the position of the orders as well
// as which ones are there. Tests for which the position does not matter sort it first.
QStringList ids(const QList<OrderModel> &pedidos) {
    QStringList out;
    for (const OrderModel &o : pedidos)
        out << o.id();
    return out;
}
// Same idea for lines. A line still waiting to be sent shows here as "pending-" followed by its
// clientRequestId, which is how the tests tell an optimistic line from the server's own.
QStringList idsDeLineas(const OrderModel &o) {
    QStringList out;
    for (const OrderLineModel &l : o.lines())
        out << l.id();
    return out;
}

// Text that is not a JSON object gives an empty object instead of an error, so a damaged payload
// shows up as missing keys in the comparison that follows.
QJsonObject objeto(const QByteArray &texto) {
    return QJsonDocument::fromJson(texto).object();
}

// What the provider wrote to the debug console.
QStringList &avisos() {
    // One list for the whole run, filled by the message handler. It outlives the single test,
    // which is why init() empties it, and why a test that counts warnings empties it again just
    // before the step it watches.
    static QStringList lista;
    return lista;
}
// Null until initTestCase() installs the handler, and from then on the handler that was active
// before. Messages are passed on to it so that they still reach the test output.
QtMessageHandler g_anterior = nullptr;
// Records just the warnings of the "fogonaro.orders" category, so the qWarning calls of the
// helpers below, which use the default category, do not upset a test that expects exactly one
// entry. Recorded or not, a message other than a debug one goes on to the previous handler; debug
// messages stop here.
void recoger(QtMsgType tipo, const QMessageLogContext &ctx, const QString &msg) {
    if (tipo == QtWarningMsg && ctx.category && qstrcmp(ctx.category, "fogonaro.orders") == 0)
        avisos() << msg;
    if (g_anterior && tipo != QtDebugMsg) g_anterior(tipo, ctx, msg);
}

} // namespace

// One back end serves the whole run, while init() builds a new outbox file, engine, session and
// provider for each test. A typical test creates orders through the provider or straight on the
// server, cuts or scripts the connection, and then compares three views of the result: the
// provider's lists, the outbox read by cola(), and the state or recorded requests of the back end.
class TestOrdersProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    // Shared by all the tests, unlike the holders kept in pointers. Its access token and time
    // limits would carry over from one test to the next, so init() sets both again.
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SyncEngine> sync;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<OrdersProvider> orders;
    // Port obtained once in initTestCase() and used by sinServidor() as the address where requests
    // find no server.
    int m_cerrado = 0;

    // The address is global, so this switch affects the provider, the sync engine and the direct
    // api calls of the tests alike. init() calls it too: a failed QVERIFY leaves a test at once,
    // possibly while the address still points nowhere.
    void conServidor() { ServerAddress::set(b.address()); }
    // Stands for a lost connection without stopping the back end, whose state can still be read
    // meanwhile through its own control calls. Direct api.get or api.post calls fail as well until
    // conServidor() is called.
    void sinServidor() { ServerAddress::set(QStringLiteral("http://127.0.0.1:%1/api").arg(m_cerrado)); }

    // A second provider over the same outbox file: the next run of the program.
    std::unique_ptr<OrdersProvider> otraCorrida() {
        // Just the provider is new and starts with empty lists; the outbox, engine and session are
        // the same objects as before. What it shows therefore comes from a load or from the outbox
        // and not from memory. The restart test further down rebuilds the other holders as well.
        return std::make_unique<OrdersProvider>(api, *db, *sync, *auth);
    }

    // Sorted by sequence, so index 0 is the entry that was queued first and the tests can check
    // the sending order by position. A read that fails prints a warning and yields an empty
    // vector.
    QVector<OutboxEntry> cola() {
        auto r = esperar(db->allEntries());
        if (!r.ok()) qWarning("outbox: %s", qPrintable(r.mensaje()));
        QVector<OutboxEntry> out = r.valor.value_or(QVector<OutboxEntry>{});
        std::sort(out.begin(), out.end(), [](auto &a, auto &c) { return a.sequence() < c.sequence(); });
        return out;
    }
    // The outbox keeps the body as text; parsing it back lets the tests compare keys and values
    // without depending on how the JSON was written out.
    static QJsonObject payloadDe(const OutboxEntry &e) { return objeto(e.payload().toUtf8()); }

    // An order made on the server by someone else.
    QJsonObject enElServidor(const QString &crid, const QString &canal = QStringLiteral("TAKEOUT"),
                             const QString &branch = kCentro) {
        // Posted with the api client directly, so the provider under test does not learn of the
        // order until it loads or receives an event. The clientRequestId has to differ between
        // calls, since the server registers one order per id. A refused creation gives a warning
        // and an empty object.
        QJsonObject body{{"branchId", branch},
                         {"channel", canal},
                         {"clientRequestId", crid},
                         {"lines", QJsonArray{gaseosa().toRequestLine()}}};
        // Just table orders carry a table, the same rule crearEnLinea() follows when the caller
        // leaves the table out.
        if (canal == QLatin1String("DINE_IN")) body.insert("tableId", kMesa1);
        auto r = esperar(api.post(QStringLiteral("/orders"), body));
        if (!r.ok()) qWarning("creating an order failed: %s", qPrintable(r.mensaje()));
        return r.valor.value_or(QJsonValue()).toObject();
    }
    // Looks at the back end's own state and not at the provider's copy, so it shows what was
    // really registered. An unknown id gives an empty object, whose status then compares as an
    // empty text.
    QJsonObject pedidoDelServidor(const QString &id) {
        for (const QJsonValue &o : b.state()[QStringLiteral("orders")].toArray())
            if (o[QStringLiteral("id")].toString() == id) return o.toObject();
        return {};
    }
    // Reads the back end's record of received requests, in order of arrival. In an entry "path"
    // leaves out the /api prefix and "url" keeps the prefix and the query string, so the tests
    // compare "url" when the filters matter and "path" when the route is enough.
    QJsonArray pedidos(const QString &metodo, const QString &path = {}) {
        QString q = QStringLiteral("method=") + metodo;
        if (!path.isEmpty()) q += QStringLiteral("&path=") + path;
        return b.requests(q);
    }
    // Runs the provider's createOrder with whatever connection is in force. With the server
    // reachable the order comes back with the server's id; with the address cut, or a script that
    // drops the reply, the same call returns a provisional "local-" order. Several tests use it in
    // that second way on purpose.
    OrderModel crearEnLinea(QList<CartLineDraft> lineas, const QString &canal = QStringLiteral("DINE_IN"),
                            DatosDelPedido datos = {}) {
        // A table given by the caller is kept; the default fills in for DINE_IN alone, so takeout,
        // counter and delivery orders are sent without one.
        if (canal == QLatin1String("DINE_IN") && !datos.tableId) datos.tableId = kMesa1;
        auto r = esperar(orders->createOrder(kCentro, std::move(lineas), canal, datos));
        if (!r.ok()) qWarning("createOrder: %s", qPrintable(r.mensaje()));
        return r.valor.value_or(OrderModel());
    }
    // Cuts the connection just for the creation and restores it before returning. A test that
    // needs to stay offline for its next step must call sinServidor() again after this.
    OrderModel crearSinServidor(QList<CartLineDraft> lineas,
                                const QString &canal = QStringLiteral("DINE_IN")) {
        sinServidor();
        const OrderModel o = crearEnLinea(std::move(lineas), canal);
        conServidor();
        return o;
    }
    // For drains that are expected to succeed: it fails the test when the engine reports an error
    // at the end. Where a refusal is part of the scenario, the tests call sync->drain()
    // themselves. A failed check here returns from this helper alone, and the calling test runs on
    // although it is already marked as failed.
    void drenar() {
        auto r = esperar(sync->drain(), 20s);
        QVERIFY(r.terminado);
        QVERIFY2(sync->lastError().isEmpty(), qPrintable(sync->lastError()));
    }

private slots:
    void initTestCase() {
        // Installed once and kept for the whole run. The value returned is the handler that was
        // active, which recoger() needs in order to pass messages on.
        g_anterior = qInstallMessageHandler(recoger);
        QVERIFY2(b.start(), qPrintable(b.error()));
        m_cerrado = puertoSinServidor();
    }
    // Runs before each data row as well as each test, so rows do not see each other's orders,
    // scripts or queue. The order counts: the address must be right before the login, and the
    // login must be done before the engine is told whose queue it drains.
    void init() {
        b.reset();
        conServidor();
        api.setAccessToken(std::nullopt);
        // The test about payments and queued lines shortens the first limit to 1.5 seconds to get
        // past a hanging request; the normal limits are put back here in case it stops halfway.
        api.setTimeLimits(8s, 60s);
        almacen = AlmacenEnMemoria();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // The holders are built from the inside out, because the engine takes the database and the
        // provider takes the database, the engine and the session by reference. cleanup() takes
        // them apart the other way round.
        db = std::make_unique<AppDatabase>(dir->filePath(QStringLiteral("fogonaro_db.sqlite")));
        sync = std::make_unique<SyncEngine>(api, *db);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        orders = std::make_unique<OrdersProvider>(api, *db, *sync, *auth);
        QVERIFY(esperar(auth->login(kMesero, QStringLiteral("demo1234"))).valor.value_or(false));
        // Tenant and user exist only after the login, so this cannot move up. Entries queued in
        // the tests are expected to carry this same pair, and an entry of another tenant is not
        // shown by the provider.
        sync->setUsuario(SelloDeCola{*auth->tenantId(), *auth->userId()});
        // Last step, so that warnings produced while setting up are not counted against the test.
        avisos().clear();
    }
    // Called after failed tests too. The provider goes first because it refers to the others, and
    // the directory goes last: QTemporaryDir deletes its contents on destruction, so the database
    // has to let go of its file before that.
    void cleanup() {
        orders.reset();
        auth.reset();
        sync.reset();
        db.reset();
        dir.reset();
    }

    // --- loading the open orders ---

    void loadingPutsTheServersOrdersBeforeTheLocalOnes_data() {
        // Qt Test pairs a test with the function of the same name plus "_data", and QFETCH finds a
        // column by its text. Renaming a test or a column means changing both places.
        QTest::addColumn<bool>("desde");
        QTest::addColumn<bool>("hasta");
        QTest::newRow("no bounds") << false << false;
        QTest::newRow("from") << true << false;
        QTest::newRow("until") << false << true;
        QTest::newRow("both") << true << true;
    }
    // Two orders of kCentro and one of kNorte are on the server and a third kCentro order is in
    // the outbox. The load must list the two in the server's order, put the provisional one after
    // them and leave out kNorte's.
    void loadingPutsTheServersOrdersBeforeTheLocalOnes() {
        QFETCH(bool, desde);
        QFETCH(bool, hasta);
        const QString uno = enElServidor(QStringLiteral("s-1"))[QStringLiteral("id")].toString();
        const QString dos =
            enElServidor(QStringLiteral("s-2"), QStringLiteral("DINE_IN"))[QStringLiteral("id")].toString();
        enElServidor(QStringLiteral("s-norte"), QStringLiteral("TAKEOUT"), kNorte);
        const OrderModel local = crearSinServidor({gaseosa()});
        QVERIFY(local.id().startsWith("local-"));
        // The setup has sent requests of its own; clearing the record makes the single GET below
        // the one of the load.
        b.clearRequests();

        // One hour to either side of now keeps the orders just made inside the bounds, so the four
        // rows differ in the request they send and not in the orders they get back.
        const QDateTime inicio = QDateTime::currentDateTime().addSecs(-3600);
        const QDateTime fin = QDateTime::currentDateTime().addSecs(3600);
        QSignalSpy cambios(orders.get(), &OrdersProvider::changed);
        auto tarea = orders->loadOpenOrders(kCentro, desde ? std::optional(inicio) : std::nullopt,
                                            hasta ? std::optional(fin) : std::nullopt);
        // The call has begun its work by the time it returns, before anything awaits it, so a view
        // can show the loading state at once.
        QVERIFY(orders->loading());
        auto r = esperar(std::move(tarea));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(!orders->loading());
        QCOMPARE(ids(orders->orders()), (QStringList{uno, dos, local.id()}));
        QCOMPARE(orders->modelo().count(), 3);
        QVERIFY(cambios.count() >= 2);

        QString esperado = QStringLiteral("/api/orders?branchId=branch-centro&status=OPEN");
        const auto enc = [](const QDateTime &t) {
            return QString::fromLatin1(QUrl::toPercentEncoding(instanteParaElServidor(t)));
        };
        // The bounds are compared as exact text, with "desde" before "hasta". Percent-encoding
        // matters because the instants contain colons, which travel as %3A.
        if (desde) esperado += QStringLiteral("&desde=") + enc(inicio);
        if (hasta) esperado += QStringLiteral("&hasta=") + enc(fin);
        const QJsonArray gets = pedidos("GET", "/orders");
        QCOMPARE(gets.size(), 1);
        QCOMPARE(gets[0][QStringLiteral("url")].toString(), esperado);
    }

    // Builds a queue with two orders plus lines added later to the first, then lets a new provider
    // read it with no server at all. The order it rebuilds comes purely from the payloads, which
    // explains the values checked below: number 0, no creation time, no payments and no prices.
    void withoutTheServerTheQueueShowsItsOrders() {
        const OrderModel mesa = crearSinServidor({ajiaco(QStringLiteral("sin cilantro")), gaseosa(2)});
        const OrderModel otra = crearSinServidor({gaseosa()}, QStringLiteral("TAKEOUT"));
        sinServidor();
        QVERIFY(esperar(orders->addLines(mesa.id(), {churrasco()})).ok());
        conServidor();

        // The next run finds them in the outbox, as the queue left them.
        std::unique_ptr<OrdersProvider> despues = otraCorrida();
        sinServidor();
        QSignalSpy cambios(despues.get(), &OrdersProvider::changed);
        auto r = esperar(despues->loadOpenOrders(kCentro));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(!despues->loading());
        // The outbox order decides the list order: the table order was queued first, and the lines
        // added to it afterwards do not move it or make a second entry of it.
        QCOMPARE(ids(despues->orders()), (QStringList{mesa.id(), otra.id()}));
        const OrderModel &o = despues->orders().at(0);
        QCOMPARE(o.orderNumber(), 0);
        QCOMPARE(o.status(), QStringLiteral("OPEN"));
        QCOMPARE(o.tableId(), std::optional<QString>(kMesa1));
        // The name is present but empty, which is not the same as absent: the payload holds the
        // table's id and not its name.
        QCOMPARE(o.tableName(), std::optional<QString>(QString()));
        QCOMPARE(o.channel(), QStringLiteral("DINE_IN"));
        QVERIFY(o.isPendingSync());
        QVERIFY(!o.createdAt());
        QCOMPARE(o.pagado(), 0.0);
        // The payload names no product and carries no price; the lines added offline are there too.
        QCOMPARE(idsDeLineas(o), idsDeLineas(orders->buscar(mesa.id()).value()));
        QCOMPARE(o.lines().at(0).productName(), QStringLiteral("prod-ajiaco"));
        QCOMPARE(o.lines().at(0).station(), QStringLiteral("KITCHEN"));
        QCOMPARE(o.lines().at(0).notes(), std::optional<QString>(QStringLiteral("sin cilantro")));
        QCOMPARE(o.lines().at(1).quantity(), 2);
        QVERIFY(o.lines().at(2).isPendingSync());
        // No line of a payload has a price, so the total is 0 although the order has three lines.
        // The provider that created the order still has the amounts from the drafts.
        QCOMPARE(o.total(), 0.0);
        QCOMPARE(despues->orders().at(1).channel(), QStringLiteral("TAKEOUT"));

        // A second load without the server adds nothing twice.
        QVERIFY(esperar(despues->loadOpenOrders(kCentro)).ok());
        QCOMPARE(ids(despues->orders()), (QStringList{mesa.id(), otra.id()}));
        // Another branch's floor plan does not show them.
        std::unique_ptr<OrdersProvider> norte = otraCorrida();
        QVERIFY(esperar(norte->loadOpenOrders(kNorte)).ok());
        QVERIFY(norte->orders().isEmpty());
    }

    // A branch's provisional orders are its own: once the lists move to another branch they show on
    // neither that branch's kitchen board nor its takeout list, with the server or without; back on
    // their own branch they are there again, from the outbox.
    void anotherBranchsProvisionalOrdersDoNotShow_data() {
        QTest::addColumn<bool>("conElServidor");
        QTest::newRow("the server answers") << true;
        QTest::newRow("no server") << false;
    }
    // Both lists are moved to the other branch by their own load, since the open orders and the
    // unfinished deliveries are fetched separately. With the server, kNorte's own order is the one
    // shown; without it both lists are empty. The provisional orders stay in the outbox in either
    // case.
    void anotherBranchsProvisionalOrdersDoNotShow() {
        QFETCH(bool, conElServidor);
        QVERIFY(esperar(orders->loadOpenOrders(kCentro)).ok());
        const OrderModel mesa = crearSinServidor({gaseosa()});
        const OrderModel llevar = crearSinServidor({ajiaco()}, QStringLiteral("TAKEOUT"));
        QCOMPARE(ids(orders->orders()), (QStringList{mesa.id(), llevar.id()}));
        QCOMPARE(ids(orders->domiciliosSinTerminar()), QStringList{llevar.id()});
        // Made after the provisional ones and directly on the server, so that the row with a
        // server can tell "shows the right branch" from "shows nothing".
        const QString delNorte =
            enElServidor(QStringLiteral("s-norte"), QStringLiteral("TAKEOUT"), kNorte)["id"].toString();

        if (!conElServidor) sinServidor();
        QVERIFY(esperar(orders->loadOpenOrders(kNorte)).ok());
        QVERIFY(esperar(orders->cargarDomiciliosSinTerminar(kNorte)).ok());
        QCOMPARE(ids(orders->orders()), conElServidor ? QStringList{delNorte} : QStringList());
        QCOMPARE(ids(orders->domiciliosSinTerminar()), conElServidor ? QStringList{delNorte} : QStringList());

        QVERIFY(esperar(orders->loadOpenOrders(kCentro)).ok());
        QStringList centro = ids(orders->orders());
        // Coming back to the branch, the test asks which orders are there and not in what order,
        // so both sides are sorted.
        centro.sort();
        QStringList esperadas{mesa.id(), llevar.id()};
        esperadas.sort();
        QCOMPARE(centro, esperadas);
        conServidor();
    }

    // Three counter orders wait in the same outbox, and a new provider must show just the third:
    // the first has been paid in full, the second was refused for good, and an extra entry belongs
    // to another tenant. All four have the same branch, so the branch filter cannot be what hides
    // them.
    void theQueueShowsOnlyWhatIsStillToBeSentForThisRestaurant() {
        const OrderModel cobrada = crearSinServidor({gaseosa()}, QStringLiteral("COUNTER"));
        const OrderModel rechazada = crearSinServidor({gaseosa()}, QStringLiteral("COUNTER"));
        const OrderModel abierta = crearSinServidor({gaseosa()}, QStringLiteral("COUNTER"));
        // Charged offline: its payment waits behind it.
        auto cobro = esperar(orders->registrarPagos(cobrada.id(), {pago("CASH", 4500)}));
        QVERIFY(cobro.ok());
        // 4,500 is the whole bill, so this order counts as charged although neither its creation
        // nor its payment has reached the server.
        QVERIFY(cobro.valor->enCola);
        QVERIFY(
            esperar(db->markFailed(rechazada.id().mid(6), QStringLiteral("Sucursal no encontrada"))).ok());
        // Someone of another restaurant sharing this computer.
        QVERIFY(esperar(db->enqueue(QStringLiteral("ajeno"), QStringLiteral("createOrder"),
                                    QStringLiteral(R"({"branchId":"branch-centro","channel":"COUNTER",)"
                                                   R"("clientRequestId":"ajeno","lines":[]})"),
                                    std::nullopt, SelloDeCola{QStringLiteral("tenant-otro"), QString()}))
                    .ok());

        std::unique_ptr<OrdersProvider> despues = otraCorrida();
        sinServidor();
        QVERIFY(esperar(despues->loadOpenOrders(kCentro)).ok());
        QCOMPARE(ids(despues->orders()), QStringList{abierta.id()});
    }

    // Three ways to fail: an error status, a body of the wrong shape, and a list whose second
    // order has no status. In the last one the first order is readable, yet it must not be shown
    // either: a reply is taken whole or not at all.
    void aFailedLoadChangesNothingAndReachesTheCaller_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("refused") << 500 << QByteArray(R"({"message":"Base caída"})") << "Base caída";
        QTest::newRow("not a list") << 200 << QByteArray(R"({"orders":[]})")
                                    << "La respuesta del servidor no es una lista de pedidos.";
        QTest::newRow("an unreadable order")
            << 200 << QByteArray(R"([{"id":"o1","status":"OPEN"},{"id":"o2"}])")
            << "Respuesta del servidor ilegible: un pedido sin \"status\".";
    }
    // A provisional order is put in the list beforehand, so "changes nothing" can be told apart
    // from "empties the list". The error has to reach the caller with the text a screen would
    // show.
    void aFailedLoadChangesNothingAndReachesTheCaller() {
        QFETCH(int, status);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, mensaje);
        const OrderModel local = crearSinServidor({gaseosa()});
        // The body may be an array or an object, and the script takes it as a JSON value, hence
        // the choice. "times" 1 limits the script to the request of the load below.
        b.script({{"method", "GET"},
                  {"path", "/orders"},
                  {"status", status},
                  {"body", QJsonDocument::fromJson(cuerpo).isArray()
                               ? QJsonValue(QJsonDocument::fromJson(cuerpo).array())
                               : QJsonValue(QJsonDocument::fromJson(cuerpo).object())},
                  {"times", 1}});
        auto r = esperar(orders->loadOpenOrders(kCentro));
        QVERIFY(r.error);
        QCOMPARE(r.mensaje(), mensaje);
        QVERIFY(!orders->loading());
        QCOMPARE(ids(orders->orders()), QStringList{local.id()});
    }

    // Two screens loading at once: the reply of the older request must not replace the newer one.
    void theLastLoadStartedDecides() {
        // Two loads overlap. The first is handled by the server while one order exists and its
        // reply is held; the second starts later, finds two orders and finishes first. When the
        // first reply is released it lists one order, and applying it would make the newer order
        // vanish.
        const QString viejo = enElServidor(QStringLiteral("s-viejo"))[QStringLiteral("id")].toString();
        const QString vieja = b.script({{"method", "GET"},
                                        {"path", "/orders"},
                                        {"passthrough", true},
                                        {"holdReply", true},
                                        {"times", 1}});
        auto primera = orders->loadOpenOrders(kCentro);
        // The second order may be created only once the first request has been handled. Without
        // this wait the held reply might already include it, and the test would prove nothing.
        QTRY_COMPARE(b.held(vieja), 1);
        const QString nuevo = enElServidor(QStringLiteral("s-nuevo"))[QStringLiteral("id")].toString();
        // Held back, the first reply was taken before the second order existed.
        auto segunda = esperar(orders->loadOpenOrders(kCentro));
        QVERIFY(segunda.ok());
        QCOMPARE(ids(orders->orders()), (QStringList{viejo, nuevo}));
        // One load has ended but the other is still on its way, so the loading state stays on
        // until the last of them finishes.
        QVERIFY(orders->loading());
        QCOMPARE(b.release(vieja), 1);
        QVERIFY(esperar(std::move(primera)).ok());
        QVERIFY(!orders->loading());
        QCOMPARE(ids(orders->orders()), (QStringList{viejo, nuevo}));
    }

    // An older load that meets no server after a newer one brought the server's list adds nothing:
    // the outbox still holds an order the newer reply lists under its server id, and restored beside
    // it the order would show (and could be charged) twice.
    void anOlderLoadWithoutTheServerDoesNotUndoTheNewerOne() {
        // The creation is stored and its reply is cut off, which leaves the same order in two
        // places: on the server with its own id, and in the outbox with a "local-" id.
        b.script(
            {{"method", "POST"}, {"path", "/orders"}, {"passthrough", true}, {"drop", true}, {"times", 1}});
        const OrderModel local = crearEnLinea({ajiaco()});
        QVERIFY(local.id().startsWith(kPrefijoLocal));
        const QString idDelServidor = b.state()[QStringLiteral("orders")][0][QStringLiteral("id")].toString();
        b.clearRequests();
        // Unlike the creation above there is no "passthrough": the request is held without being
        // handled and then loses its connection, so the first load ends as one that met no server.
        const QString sinRespuesta =
            b.script({{"method", "GET"}, {"path", "/orders"}, {"hold", true}, {"drop", true}, {"times", 1}});
        auto primera = orders->loadOpenOrders(kCentro);
        QTRY_COMPARE(b.held(sinRespuesta), 1);
        QVERIFY(esperar(orders->loadOpenOrders(kCentro)).ok());
        // The newer load has already replaced the provisional copy by the server's, although the
        // creation is still in the outbox. This is the state the older load must leave alone.
        QCOMPARE(ids(orders->orders()), QStringList{idDelServidor});
        QCOMPARE(b.release(sinRespuesta), 1);
        QVERIFY(esperar(std::move(primera)).ok());
        // The first one met no server: no second try of it reached the real list.
        QCOMPARE(pedidos("GET", "/orders").size(), 2);
        QVERIFY(!orders->loading());
        QCOMPARE(ids(orders->orders()), QStringList{idDelServidor});
    }

    // The creation reached the server but its answer did not: the queue holds it, and so does the
    // server. Listed once, as the server's, with the line still on its way.
    void aProvisionalOrderTheServerAlreadyHoldsIsListedOnce() {
        // Stored, then the connection closes before the reply: no time limit has to be outrun.
        b.script(
            {{"method", "POST"}, {"path", "/orders"}, {"passthrough", true}, {"drop", true}, {"times", 1}});
        // The returned order is provisional even though the back end, as the next check shows, has
        // registered it. The clientRequestId common to both copies is what allows them to be
        // matched.
        const OrderModel local = crearEnLinea({ajiaco()});
        QVERIFY(local.id().startsWith("local-"));
        QCOMPARE(b.state()[QStringLiteral("orders")].toArray().size(), 1);
        QVERIFY(esperar(orders->addLines(local.id(), {gaseosa()})).ok()); // queued behind the order

        QVERIFY(esperar(orders->loadOpenOrders(kCentro)).ok());
        // The load gets the server's order with one line and finds the creation and the extra line
        // in the outbox. The result is one order with the server's id and first line, followed by
        // the line that is still queued.
        QCOMPARE(orders->orders().size(), 1);
        const OrderModel &o = orders->orders().at(0);
        QCOMPARE(o.id(), b.state()[QStringLiteral("orders")][0][QStringLiteral("id")].toString());
        QCOMPARE(o.lines().size(), 2);
        QVERIFY(!o.lines().at(0).isPendingSync());
        QVERIFY(o.lines().at(1).isPendingSync());
        // The flag is set here, with the creation and a line of the order still queued. An order
        // whose creation was answered does not get it for a line added offline later, as
        // linesAddedWithoutTheServerWaitInTheQueue checks.
        QVERIFY(o.isPendingSync());

        // The drain sends what waited; the server registers the order once.
        drenar();
        // The drain sends the creation a second time, and the server recognises its
        // clientRequestId instead of making another order. The lines prove the same: one from the
        // creation and one from the queue make two, not three.
        QCOMPARE(b.state()[QStringLiteral("orders")].toArray().size(), 1);
        QCOMPARE(b.state()[QStringLiteral("lines")].toArray().size(), 2);
        QCOMPARE(orders->orders().size(), 1);
        QVERIFY(!orders->orders().at(0).isPendingSync());
        QCOMPARE(orders->orders().at(0).lines().size(), 2);
    }

    // --- reads that change nothing ---

    void readsForTheKitchenChangeNoList() {
        // The business day here runs from 05:00 UTC to one millisecond before 05:00 the next day.
        // The exact instants make it possible to compare the whole request text below.
        const QDateTime inicio(QDate(2024, 3, 5), QTime(5, 0), Qt::UTC);
        const QDateTime fin = inicio.addDays(1).addMSecs(-1);
        auto anteriores = esperar(orders->pendientesAnteriores(kCentro, inicio));
        auto delDia = esperar(orders->pedidosDelDia(kCentro, inicio, fin));
        QVERIFY(anteriores.ok() && delDia.ok());
        const QJsonArray gets = pedidos("GET", "/orders");
        // The earlier orders end one microsecond before the day starts: 05:00:00 becomes
        // 04:59:59.999999. An order made exactly at 05:00 thus belongs to the day and is not
        // counted among the earlier ones too.
        QCOMPARE(gets[0][QStringLiteral("url")].toString(),
                 QStringLiteral(
                     "/api/orders?branchId=branch-centro&status=OPEN&hasta=2024-03-05T04%3A59%3A59.999999Z"));
        // The orders of the day are asked for without a status, so closed ones come too, while the
        // earlier ones above are limited to OPEN.
        QCOMPARE(gets[1][QStringLiteral("url")].toString(),
                 QStringLiteral("/api/orders?branchId=branch-centro&desde=2024-03-05T05%3A00%3A00.000Z&hasta="
                                "2024-03-06T04%3A59%3A59.999Z"));
        QVERIFY(orders->orders().isEmpty());
    }

    // The list is replaced only by a good reply. Losing the server counts as success and keeps
    // what was there, so a periodic refresh can go on quietly; a refusal by the server also keeps
    // the list but is reported to the caller.
    void unfinishedDeliveriesLoadAndStayWithoutTheServer() {
        const QString llevar = enElServidor(QStringLiteral("s-llevar"))[QStringLiteral("id")].toString();
        enElServidor(QStringLiteral("s-mesa"), QStringLiteral("DINE_IN"));
        QSignalSpy cambios(orders.get(), &OrdersProvider::changed);
        QVERIFY(esperar(orders->cargarDomiciliosSinTerminar(kCentro)).ok());
        QCOMPARE(ids(orders->domicilios()), QStringList{llevar});
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(pedidos("GET", "/orders")[0][QStringLiteral("url")].toString(),
                 QStringLiteral("/api/orders?branchId=branch-centro&sinTerminar=true"));
        sinServidor();
        auto r = esperar(orders->cargarDomiciliosSinTerminar(kCentro));
        QVERIFY(r.ok()); // silently
        QCOMPARE(ids(orders->domicilios()), QStringList{llevar});
        conServidor();
        b.script({{"method", "GET"},
                  {"path", "/orders"},
                  {"status", 403},
                  {"body", QJsonObject{{"message", "No"}}}});
        QCOMPARE(esperar(orders->cargarDomiciliosSinTerminar(kCentro)).mensaje(), QStringLiteral("No"));
        QCOMPARE(ids(orders->domicilios()), QStringList{llevar});
    }

    // The two lists are loaded with different contents and one order, "ambos", in both of them.
    // The combined list must hold it once, sort by creation time with the newest first, and leave
    // the table order out.
    void unfinishedDeliveriesAreListedOnceNewestFirst() {
        // A null creation time leaves the key out altogether, which is the case of the order that
        // must end up last.
        const auto pedidoJson = [](const char *id, const char *canal, const char *creado) {
            QJsonObject o{{"id", id}, {"status", "OPEN"}, {"channel", canal}};
            if (creado) o.insert("createdAt", creado);
            return o;
        };
        // The scripted path includes the query, so this script answers the request for unfinished
        // deliveries and the next one answers the request for open orders, although both go to the
        // same route.
        b.script({{"method", "GET"},
                  {"path", "/orders?branchId=branch-centro&sinTerminar=true"},
                  {"body", QJsonArray{pedidoJson("sin-fecha", "DELIVERY", nullptr),
                                      pedidoJson("viejo", "TAKEOUT", "2024-03-05T10:00:00Z"),
                                      pedidoJson("ambos", "DELIVERY", "2024-03-05T12:00:00Z")}}});
        // The customer name is put on the open list's copy alone. It is the mark that shows, a few
        // lines below, which of the two copies was kept.
        QJsonObject abierto = pedidoJson("ambos", "DELIVERY", "2024-03-05T12:00:00Z");
        abierto.insert("customerName", "Copia abierta");
        b.script({{"method", "GET"},
                  {"path", "/orders?branchId=branch-centro&status=OPEN"},
                  {"body", QJsonArray{pedidoJson("mesa", "DINE_IN", "2024-03-05T13:00:00Z"), abierto,
                                      pedidoJson("plataforma", "PLATFORM", "2024-03-05T11:00:00Z")}}});
        QVERIFY(esperar(orders->cargarDomiciliosSinTerminar(kCentro)).ok());
        QVERIFY(esperar(orders->loadOpenOrders(kCentro)).ok());
        const QList<OrderModel> lista = orders->domiciliosSinTerminar();
        // By creation time: 12:00, 11:00, 10:00, and then the one without a date. The table order
        // of 13:00 would come first if its channel did not exclude it.
        QCOMPARE(ids(lista), (QStringList{"ambos", "plataforma", "viejo", "sin-fecha"}));
        QCOMPARE(lista.at(0).customerName(), std::optional<QString>(QStringLiteral("Copia abierta")));
        // Read by name through Qt's property system, the way a QML view gets it, to check that the
        // property exposes the same four orders as the method.
        QCOMPARE(orders->property("domiciliosSinTerminar").toList().size(), 4);
    }

    // --- creating an order ---

    void anOrderIsCreatedOnline() {
        DatosDelPedido datos;
        datos.customerName = QStringLiteral("Ana");
        datos.customerPhone = QString(); // given, so sent even empty
        QSignalSpy cambios(orders.get(), &OrdersProvider::changed);
        // Expected total: 2 x (37,000 + 3,500) = 81,000 for the churrasco, plus 3 x 4,500 - 4,500
        // = 9,000 for the sodas, so 90,000. The drafts alone would give a different sum; the
        // figure shown has to be the one in the server's reply.
        const OrderModel o = crearEnLinea({churrasco(), gaseosa(3)}, QStringLiteral("TAKEOUT"), datos);
        QVERIFY(!o.id().startsWith("local-"));
        QCOMPARE(o.orderNumber(), 1);
        // Priced by the server with the demo's promotions: $5.000 off the churrasco, the soda 2x1.
        QCOMPARE(o.total(), 2 * (37000 + 3500) + 3 * 4500.0 - 4500.0);
        QCOMPARE(ids(orders->orders()), QStringList{o.id()});
        QCOMPARE(cambios.count(), 1);
        const QJsonObject body = pedidos("POST", "/orders")[0][QStringLiteral("body")].toObject();
        // The whole set of keys is compared, which also checks what is absent: no table for a
        // takeout order and no other optional field that was not given.
        QStringList claves = body.keys();
        claves.sort();
        QCOMPARE(claves, (QStringList{"branchId", "channel", "clientRequestId", "customerName",
                                      "customerPhone", "lines"}));
        QCOMPARE(body["customerPhone"].toString(), QString());
        QCOMPARE(body["lines"].toArray()[0][QStringLiteral("modifierIds")].toArray(),
                 QJsonArray{"mod-aguacate"});
        QVERIFY(cola().isEmpty());
    }

    // The guarantee is about order: the entry is written to the outbox first and the list changes
    // afterwards. If it were the other way round, a crash in between would lose an order that
    // somebody had already seen on the screen.
    void withoutTheServerTheOrderIsQueuedBeforeItIsShown() {
        QSignalSpy cambios(orders.get(), &OrdersProvider::changed);
        // Whenever the list changes, the outbox already holds the order.
        int enColaAlMostrar = -1;
        // Notes the number of queued entries at the first change that shows an order. Later
        // changes do not overwrite it, so the value tells what was on disk at that very moment; 1
        // is expected, and 0 would mean that the order was shown first.
        connect(orders.get(), &OrdersProvider::changed, this, [&] {
            if (!orders->orders().isEmpty() && enColaAlMostrar < 0) enColaAlMostrar = db->outboxCount();
        });
        // The last argument is the price the order screen worked out, 37,800 instead of the list
        // price of 42,000. The provisional total has to use it: 2 x (37,800 + 3,500) + 4,500 =
        // 87,100.
        const CartLineDraft promo({"prod-churrasco", "Churrasco", "KITCHEN", 42000}, 2, {},
                                  {{"mod-aguacate", "Aguacate", 3500}}, 0, 37800);
        const OrderModel o = crearSinServidor({promo, gaseosa()}, QStringLiteral("DINE_IN"));
        QVERIFY(o.id().startsWith("local-"));
        // Removing the six characters of "local-" leaves the clientRequestId. The provisional id,
        // the id of the outbox entry and the clientRequestId in the payload are one and the same
        // value, so any of them leads to the others, and a repeated sending can be recognised.
        const QString crid = o.id().mid(6);
        QCOMPARE(o.orderNumber(), 0);
        QCOMPARE(o.status(), QStringLiteral("OPEN"));
        QVERIFY(o.isPendingSync());
        QCOMPARE(o.lines().size(), 2);
        QVERIFY(o.lines().at(0).id().startsWith("pending-"));
        // The amounts of the price the order screen computed, as online.
        QCOMPARE(o.total(), 2 * (37800 + 3500) + 4500.0);
        QCOMPARE(ids(orders->orders()), QStringList{o.id()});
        QCOMPARE(enColaAlMostrar, 1);

        const QVector<OutboxEntry> entradas = cola();
        QCOMPARE(entradas.size(), 1);
        QCOMPARE(entradas[0].id(), crid);
        QCOMPARE(entradas[0].kind(), QStringLiteral("createOrder"));
        // A creation has no order to refer to yet. Lines and payments do carry a target, as the
        // later tests check.
        QVERIFY(!entradas[0].targetId());
        QCOMPARE(entradas[0].tenantId(), std::optional<QString>(QStringLiteral("tenant-demo")));
        QCOMPARE(entradas[0].userId(), std::optional<QString>(QStringLiteral("user-mesero")));
        QCOMPARE(entradas[0].branchId(), std::optional<QString>(kCentro));
        const QJsonObject payload = payloadDe(entradas[0]);
        QCOMPARE(payload["clientRequestId"].toString(), crid);
        QCOMPARE(payload["branchId"].toString(), kCentro);
        QCOMPARE(payload["tableId"].toString(), kMesa1);
        QCOMPARE(payload["lines"].toArray().size(), 2);
        // The same scheme for lines: "pending-" has eight characters, and the rest is the
        // clientRequestId sent with the line. It is what later matches the server's line to this
        // one.
        QCOMPARE(payload["lines"][0][QStringLiteral("clientRequestId")].toString(),
                 o.lines().at(0).id().mid(8));
        // A field that was not given is left out of the payload, not queued as an empty text.
        QVERIFY(!payload.contains("customerName"));
    }

    // The second column says whether the order still has its "local-" id. Its lines go straight to
    // the outbox even with the server reachable, so the failure to write has to be handled on that
    // path as well as on the one that loses the connection first.
    void aChangeThatCannotBeQueuedIsNotShown_data() {
        QTest::addColumn<bool>("lineas");      // else a new order
        QTest::addColumn<bool>("provisional"); // lines of an order still provisional, even online
        QTest::newRow("a new order") << false << false;
        QTest::newRow("lines of an order without the server") << true << false;
        QTest::newRow("lines of a provisional order") << true << true;
    }
    // A second provider is given a database that cannot be opened. When neither the server nor the
    // outbox can take a change, the call must fail and leave the list as it was, so the person
    // knows that nothing was saved.
    void aChangeThatCannotBeQueuedIsNotShown() {
        QFETCH(bool, lineas);
        QFETCH(bool, provisional);
        // The outbox file lives where no file can be made.
        const QString bloqueo = dir->filePath(QStringLiteral("no-soy-carpeta"));
        // An ordinary file takes the place of the folder in the database path. No file can be
        // created below a file, so opening the outbox fails the same way on each platform without
        // touching permissions.
        QFile f(bloqueo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        AppDatabase rota(QDir(bloqueo).filePath(QStringLiteral("fogonaro_db.sqlite")));
        OrdersProvider p(api, rota, *sync, *auth);
        QString pedido;
        if (lineas) {
            // The order is made by the normal provider, whose outbox works. The provider under
            // test only receives its id, together with whatever its own load brings from the
            // server.
            const OrderModel o = provisional ? crearSinServidor({gaseosa()}) : crearEnLinea({gaseosa()});
            pedido = o.id();
            QVERIFY(esperar(p.loadOpenOrders(kCentro)).ok());
        }
        b.clearRequests();
        const QList<OrderModel> antes = p.orders();
        QSignalSpy cambios(&p, &OrdersProvider::changed);
        // The provisional row stays online: it has to fail because of the outbox and not because
        // of the network.
        if (!provisional) sinServidor();
        Resultado<void> r;
        if (lineas) {
            r = esperar(p.addLines(pedido, {ajiaco()}));
        } else {
            auto creado = esperar(p.createOrder(kCentro, {gaseosa()}, QStringLiteral("COUNTER")));
            // Just the error is copied, so the checks below serve both kinds of call although one
            // returns an order and the other nothing.
            r.error = creado.error;
        }
        QVERIFY(r.lanzo<CambioNoGuardadoException>());
        QVERIFY2(r.mensaje().startsWith(QStringLiteral("Sin conexión con el servidor. No se pudo guardar el "
                                                       "cambio en este equipo: ")),
                 qPrintable(r.mensaje()));
        QVERIFY(r.mensaje().endsWith(QStringLiteral("No se hizo el cambio.")));
        // The list is equal to the earlier one and no change was signalled, so a view has not
        // shown the change even for a moment.
        QCOMPARE(p.orders(), antes);
        QCOMPARE(cambios.count(), 0);
        if (provisional) QCOMPARE(b.requests().size(), 0); // queued without asking the server
    }

    // The order's realtime event can come before the reply of the request that made it.
    void anOnlineCreateAfterItsRealtimeEventLeavesOneCopy() {
        // Uses a real socket connected to the back end, so the event takes the path it takes in
        // the program. The creation's reply is held, which fixes the order to be tested: the event
        // first, the reply second.
        SocketClient socket;
        connect(&socket, &SocketClient::event, orders.get(), &OrdersProvider::applyRealtimeEvent);
        QSignalSpy eventos(&socket, &SocketClient::event);
        socket.connect(*api.accessToken());
        socket.joinBranch(kCentro);
        // Joining the branch's room takes a round trip. If the order were created before the
        // server lists the room, the event would not be sent to this socket and the wait below
        // would run out.
        QTRY_VERIFY(b.sockets().size() == 1 &&
                    b.sockets()[0][QStringLiteral("rooms")].toArray().contains("branch:branch-centro"));
        const QString respuesta = b.script({{"method", "POST"},
                                            {"path", "/orders"},
                                            {"passthrough", true},
                                            {"holdReply", true},
                                            {"times", 1}});
        auto tarea = orders->createOrder(kCentro, {gaseosa()}, QStringLiteral("COUNTER"));
        QTRY_COMPARE(orders->orders().size(), 1); // from the event, before the reply
        QCOMPARE(eventos.count(), 1);
        QCOMPARE(b.held(respuesta), 1);
        QCOMPARE(b.release(respuesta), 1);
        auto r = esperar(std::move(tarea));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // The reply brings an order whose id is already in the list. It has to take that copy's
        // place instead of being added next to it.
        QCOMPARE(ids(orders->orders()), QStringList{r.valor->id()});
        socket.disconnect();
    }

    // --- adding lines ---

    void linesAddedOnlineJoinTheServersLines() {
        // Expected total after both additions: 4,500 + 28,000 + 2 x (37,000 + 3,500) = 113,500.
        // The two drafts go in a single request, and the lines shown afterwards are the server's,
        // priced with its promotion.
        const OrderModel o = crearEnLinea({gaseosa()});
        QVERIFY(esperar(orders->loadOpenOrders(kCentro)).ok());
        QVERIFY(esperar(orders->addLines(o.id(), {ajiaco(), churrasco()})).ok());
        const OrderModel ahora = orders->buscar(o.id()).value();
        QCOMPARE(ahora.lines().size(), 3);
        for (const OrderLineModel &l : ahora.lines())
            QVERIFY(!l.isPendingSync());
        QCOMPARE(ahora.total(), 4500 + 28000 + 2 * (37000 + 3500.0)); // $5.000 off the churrasco
        QCOMPARE(pedidos("POST", QStringLiteral("/orders/%1/lines").arg(o.id())).size(), 1);
        QVERIFY(cola().isEmpty());
    }

    // A takeout order is used because it sits in the open list and among the deliveries. A line
    // added offline has to appear in both copies, or the two screens would show different bills.
    void linesAddedWithoutTheServerWaitInTheQueue() {
        const OrderModel o = crearEnLinea({gaseosa()}, QStringLiteral("TAKEOUT"));
        QVERIFY(esperar(orders->cargarDomiciliosSinTerminar(kCentro)).ok());
        sinServidor();
        const CartLineDraft linea = ajiaco();
        QVERIFY(esperar(orders->addLines(o.id(), {linea})).ok());
        for (const OrderModel &copia : {orders->orders().at(0), orders->domicilios().at(0)}) {
            QCOMPARE(idsDeLineas(copia),
                     (QStringList{o.lines().at(0).id(), "pending-" + linea.clientRequestId()}));
            QVERIFY(!copia.isPendingSync()); // the order itself is the server's
        }
        const QVector<OutboxEntry> entradas = cola();
        QCOMPARE(entradas.size(), 1);
        QCOMPARE(entradas[0].kind(), QStringLiteral("addLines"));
        QCOMPARE(entradas[0].targetId(), std::optional<QString>(o.id()));
        // The entry gets an id of its own. One entry can hold several lines, so the
        // clientRequestId of a line cannot name it.
        QVERIFY(entradas[0].id() != linea.clientRequestId());
        // The payload is compared as a whole: nothing but the lines, in the same form that the
        // online request uses. The order they belong to is kept in the entry's target and not in
        // the body.
        QCOMPARE(payloadDe(entradas[0]), (QJsonObject{{"lines", QJsonArray{linea.toRequestLine()}}}));

        // Sent later, the server's line takes the optimistic one's place.
        conServidor();
        drenar();
        const OrderModel ahora = orders->buscar(o.id()).value();
        QCOMPARE(ahora.lines().size(), 2);
        QVERIFY(!ahora.lines().at(1).isPendingSync());
        QVERIFY(!ahora.lines().at(1).id().startsWith("pending-"));
        QVERIFY(!ahora.isPendingSync());
        QCOMPARE(orders->domicilios().at(0).lines().size(), 2);
    }

    // A provisional order has no route on the server: even online its lines and payments queue behind
    // its creation, and the drain sends them to the order the server made.
    // The server stores the lines and says so on the realtime channel, then its reply is lost: the
    // lines are queued, but the order must not show them twice (it would be charged for them twice).
    void linesTheServerAnnouncedBeforeItsReplyWasLostShowOnce() {
        // What follows fixes a particular order of events: the lines are stored, announced as an
        // event, shown, and only then is the reply lost. At that point the provider queues lines
        // that it already shows under the server's ids.
        const OrderModel o = crearEnLinea({gaseosa()});
        // The route stores the lines at once; its reply waits, and is then lost with the connection.
        const QString perdida = b.script({{"method", "POST"},
                                          {"path", "/orders/:id/lines"},
                                          {"passthrough", true},
                                          {"holdReply", true},
                                          {"drop", true},
                                          {"times", 1}});
        const CartLineDraft a = ajiaco();
        auto tarea = orders->addLines(o.id(), {a});
        QJsonArray delServidor;
        // Asks the back end for its lines until the one with this clientRequestId is there, and
        // keeps it for the event. It waits for the stored line because the event must carry the
        // server's id for it, as the real one would.
        QTRY_VERIFY([&] {
            delServidor = {};
            for (const QJsonValue &l : b.state()[QStringLiteral("lines")].toArray())
                if (l[QStringLiteral("clientRequestId")] == a.clientRequestId()) delServidor << l;
            return !delServidor.isEmpty();
        }());
        orders->applyRealtimeEvent(
            {{"type", "order.line.added"}, {"orderId", o.id()}, {"lines", delServidor}});
        QCOMPARE(orders->buscar(o.id())->lines().size(), 2);
        QCOMPARE(b.release(perdida), 1);
        QVERIFY(esperar(std::move(tarea), 20s).ok());
        // The lost reply leaves the provider unable to know that the lines arrived, so they are
        // queued all the same. Sending them again does no harm, because the server recognises
        // their clientRequestId; the last check of this test confirms it.
        QCOMPARE(cola().size(), 1);
        const OrderModel visto = *orders->buscar(o.id());
        QCOMPARE(visto.lines().size(), 2);
        // 4,500 + 28,000 = 32,500. If the queued line were shown beside the announced one, the
        // total would be 60,500 and the customer would be asked to pay for two dishes.
        QCOMPARE(visto.total(), 4500.0 + 28000.0);
        drenar();
        QCOMPARE(orders->buscar(o.id())->lines().size(), 2);
    }

    // Everything here happens with the server reachable, and still nothing is posted: a line or a
    // payment for a "local-" order has to wait for the creation ahead of it in the outbox. The
    // second half drains the queue and follows the order to its server id.
    void aProvisionalOrdersChangesNeverUseItsProvisionalId() {
        const OrderModel local = crearSinServidor({gaseosa()}, QStringLiteral("COUNTER"));
        b.clearRequests();
        const CartLineDraft linea = ajiaco();
        QVERIFY(esperar(orders->addLines(local.id(), {linea})).ok());
        QCOMPARE(orders->buscar(local.id())->lines().size(), 2);
        auto cobro = esperar(orders->registrarPagos(local.id(), {pago("CASH", 32500)}));
        QVERIFY(cobro.ok());
        // 32,500 is the soda plus the ajiaco, so the bill is covered and counts as closed here at
        // once, with its payment still queued.
        QVERIFY(cobro.valor->enCola && cobro.valor->cerrada);
        for (const QJsonValue &r : b.requests())
            QVERIFY2(!r["path"].toString().contains("local-"), qPrintable(r["path"].toString()));
        QCOMPARE(pedidos("POST").size(), 0);
        // The creation, the lines and the payment, in that order. The last two keep the
        // provisional id as their target; the drain replaces it with the id that the server gives
        // in answer to the first.
        const QVector<OutboxEntry> entradas = cola();
        QCOMPARE(entradas.size(), 3);
        QCOMPARE(entradas[1].targetId(), std::optional<QString>(local.id()));
        QCOMPARE(entradas[2].targetId(), std::optional<QString>(local.id()));

        drenar();
        const QJsonObject estado = b.state();
        QCOMPARE(estado["orders"].toArray().size(), 1);
        QCOMPARE(estado["orders"][0][QStringLiteral("status")].toString(), QStringLiteral("CLOSED"));
        QCOMPARE(estado["lines"].toArray().size(), 2);
        QCOMPARE(estado["payments"].toArray().size(), 1);
        for (const QJsonValue &r : b.requests())
            QVERIFY2(!r["path"].toString().contains("local-"), qPrintable(r["path"].toString()));
        // Charged offline, it does not come back as open.
        QVERIFY(orders->orders().isEmpty());

        // Once synced, its provisional id reaches the server's order.
        const QString servidor = estado["orders"][0][QStringLiteral("id")].toString();
        // After the drain the provisional id can still be translated. A screen that was opened
        // with the old id can go on using it, as the receipt request below does.
        QCOMPARE(sync->resolveOrderId(local.id()), servidor);
        QVERIFY(esperar(orders->cargarDomiciliosSinTerminar(kCentro)).ok());
        auto recibo = esperar(orders->getReceipt(local.id()));
        QVERIFY2(recibo.ok(), qPrintable(recibo.mensaje()));
        QCOMPARE((*recibo.valor)[QStringLiteral("total")].toDouble(), 32500.0);
    }

    // The first five rows act on an order that has not reached the server, the last two on a
    // queued line of an order that has. The messages differ accordingly, as they name what the
    // person has to wait for.
    void lineChangesOfWhatTheServerHasNotSeenAreRefused_data() {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<bool>("lineaPendiente"); // else the order itself is provisional
        QTest::addColumn<QString>("mensaje");
        const QString pedido =
            QStringLiteral("Este pedido todavía no llega al servidor. Espera a que se envíe para cambiarlo.");
        const QString linea =
            QStringLiteral("Esta línea todavía no llega al servidor. Espera a que se envíe para cambiarla.");
        for (const char *op :
             {"updateLineStatus", "cancelLine", "markDelivered", "linkCustomer", "getReceipt"})
            QTest::newRow(qPrintable(QStringLiteral("%1 of a provisional order").arg(op)))
                << op << false << pedido;
        QTest::newRow("updateLineStatus of a pending line") << "updateLineStatus" << true << linea;
        QTest::newRow("cancelLine of a pending line") << "cancelLine" << true << linea;
    }
    // These operations are not queued, and they need an id that the server knows. They must
    // therefore be refused before a request goes out, with neither a request in the record nor a
    // change in the order.
    void lineChangesOfWhatTheServerHasNotSeenAreRefused() {
        QFETCH(QString, operacion);
        QFETCH(bool, lineaPendiente);
        QFETCH(QString, mensaje);
        OrderModel o = lineaPendiente ? crearEnLinea({gaseosa()}) : crearSinServidor({gaseosa()});
        if (lineaPendiente) {
            sinServidor();
            QVERIFY(esperar(orders->addLines(o.id(), {ajiaco()})).ok());
            conServidor();
            o = orders->buscar(o.id()).value();
        }
        // The last line is the one still pending in both cases: in a provisional order because
        // none of its lines has been sent, and otherwise because it was added while the server was
        // away.
        const QString linea = o.lines().constLast().id();
        QVERIFY(linea.startsWith("pending-"));
        const OrderModel antes = orders->buscar(o.id()).value();
        b.clearRequests();
        Resultado<void> r;
        if (operacion == "updateLineStatus")
            r = esperar(orders->updateLineStatus(o.id(), linea, QStringLiteral("PREPARING")));
        else if (operacion == "cancelLine")
            r = esperar(orders->cancelLine(o.id(), linea));
        else if (operacion == "markDelivered")
            r = esperar(orders->markDelivered(o.id()));
        else if (operacion == "linkCustomer")
            r = esperar(orders->linkCustomer(o.id(), QStringLiteral("cust-ana")));
        else {
            // getReceipt returns a document and the others nothing, so just its error is carried
            // over to the checks they share.
            auto recibo = esperar(orders->getReceipt(o.id()));
            r.error = recibo.error;
        }
        QVERIFY(r.lanzo<SinSincronizarException>());
        QCOMPARE(r.mensaje(), mensaje);
        QCOMPARE(b.requests().size(), 0);
        QCOMPARE(orders->buscar(o.id()).value(), antes);
    }

    // --- registering payments ---

    void theCustomersBalanceIsChargedFirst() {
        // The payments are given with the cash first and must be sent with SALDO first. Charging
        // the balance is the step the server may turn down, and it is better to learn that before
        // other payments have been booked.
        const OrderModel o = crearEnLinea({churrasco()});
        auto r = esperar(orders->registrarPagos(o.id(), {pago("CASH", 10000), pago("SALDO", 5000)}));
        QVERIFY(r.ok());
        const QJsonArray posts = pedidos("POST", QStringLiteral("/orders/%1/payments").arg(o.id()));
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[0][QStringLiteral("body")]["method"].toString(), QStringLiteral("SALDO"));
        QCOMPARE(posts[1][QStringLiteral("body")]["method"].toString(), QStringLiteral("CASH"));
        QVERIFY(!r.valor->cerrada);
        // 10,000 + 5,000 of an 81,000 bill: the paid amount grows and the order stays open.
        QCOMPARE(orders->buscar(o.id())->pagado(), 15000.0);
    }

    // An optional field is left out when it has no value. Note the last row: an empty note counts
    // as no note, whereas the empty customer phone of a new order is sent.
    void aPaymentsBodyCarriesOnlyWhatItHas_data() {
        QTest::addColumn<QVariant>("recibido");
        QTest::addColumn<QVariant>("nota");
        QTest::addColumn<QStringList>("claves");
        QTest::newRow("card") << QVariant() << QVariant()
                              << QStringList{"amount", "clientRequestId", "method"};
        QTest::newRow("cash") << QVariant(50000.0) << QVariant()
                              << QStringList{"amount", "clientRequestId", "method", "tenderedAmount"};
        QTest::newRow("courtesy") << QVariant() << QVariant(QStringLiteral("Cumpleaños"))
                                  << QStringList{"amount", "clientRequestId", "method", "nota"};
        QTest::newRow("empty note") << QVariant() << QVariant(QString())
                                    << QStringList{"amount", "clientRequestId", "method"};
    }
    void aPaymentsBodyCarriesOnlyWhatItHas() {
        QFETCH(QVariant, recibido);
        QFETCH(QVariant, nota);
        QFETCH(QStringList, claves);
        PagoAEnviar p = pago("CORTESIA", 1000);
        if (recibido.isValid()) p.tenderedAmount = recibido.toDouble();
        if (nota.isValid()) p.nota = nota.toString();
        QStringList keys = p.cuerpo().keys();
        keys.sort();
        QCOMPARE(keys, claves);
        QCOMPARE(p.cuerpo()[QStringLiteral("clientRequestId")].toString(), p.clientRequestId);
    }

    // Three payments are passed and the second is refused. The call still succeeds, because the
    // first one has been booked: the result names that payment and carries the server's message.
    // The third is not tried, and nothing is queued, since a refusal would be repeated on a later
    // attempt.
    void acceptedThenRefusedCreditsWhatWasAccepted() {
        const OrderModel o = crearEnLinea({churrasco()});
        const PagoAEnviar primero = pago("CASH", 5000);
        // Scripts with "times" 1 are used up one after the other: this one lets the first payment
        // through to the real route, and the next one refuses the second.
        b.script({{"method", "POST"}, {"path", "/orders/:id/payments"}, {"passthrough", true}, {"times", 1}});
        b.script({{"method", "POST"},
                  {"path", "/orders/:id/payments"},
                  {"status", 400},
                  {"body", QJsonObject{{"message", "Tarjeta rechazada"}}},
                  {"times", 1}});
        auto r = esperar(orders->registrarPagos(o.id(), {primero, pago("CARD", 20000), pago("CASH", 100)}));
        QVERIFY(r.ok());
        QCOMPARE(*r.valor,
                 (ResultadoDelCobro{
                     {primero.clientRequestId}, false, false, QStringLiteral("Tarjeta rechazada")}));
        QCOMPARE(orders->buscar(o.id())->pagado(), 5000.0);
        QCOMPARE(pedidos("POST", QStringLiteral("/orders/%1/payments").arg(o.id())).size(),
                 2); // the third is not sent
        QVERIFY(cola().isEmpty());
    }

    // A reply that cannot be read after an accepted payment fails the call; confirming again sends the
    // same ids, the server books each once and the local paid total counts each once too.
    void aRetryAfterAnUnreadableReplyCountsEachPaymentOnce() {
        // Both payments are kept in variables because the second attempt must send the same ids.
        // The first attempt books 5,000 and then fails on the reply to the second; the retry
        // repeats both, and the total must end at 6,000 and not at 11,000.
        const OrderModel o = crearEnLinea({churrasco()});
        const PagoAEnviar primero = pago("CASH", 5000), segundo = pago("CARD", 1000);
        b.script({{"method", "POST"}, {"path", "/orders/:id/payments"}, {"passthrough", true}, {"times", 1}});
        // The answer is an array where an order is expected, and the request does not go through
        // to the real route. The second payment is thus booked on the retry.
        b.script({{"method", "POST"}, {"path", "/orders/:id/payments"}, {"rawBody", "[1]"}, {"times", 1}});
        auto fallida = esperar(orders->registrarPagos(o.id(), {primero, segundo}));
        QVERIFY(!fallida.ok());
        QCOMPARE(orders->buscar(o.id())->pagado(), 5000.0);

        auto r = esperar(orders->registrarPagos(o.id(), {primero, segundo}));
        QVERIFY(r.ok());
        QCOMPARE(r.valor->enviados, (QSet<QString>{primero.clientRequestId, segundo.clientRequestId}));
        QCOMPARE(orders->buscar(o.id())->pagado(), 6000.0);
        QCOMPARE(b.state()[QStringLiteral("payments")].toArray().size(), 2);
    }

    // The server closed the order with the first payment and refused the second: the order is closed.
    void aRefusalAfterTheOrderClosedDoesNotReopenIt() {
        // The first payment covers the 4,500 bill, so the server closes the order and refuses the
        // second one for that reason. The result holds an error and a closed order at the same
        // time, and a caller has to look at both.
        const OrderModel o = crearEnLinea({gaseosa()}, QStringLiteral("TAKEOUT"));
        QVERIFY(esperar(orders->cargarDomiciliosSinTerminar(kCentro)).ok());
        const PagoAEnviar todo = pago("CASH", 4500);
        auto r = esperar(orders->registrarPagos(o.id(), {todo, pago("CARD", 1000)}));
        QVERIFY(r.ok());
        QCOMPARE(r.valor->enviados, QSet<QString>{todo.clientRequestId});
        QVERIFY(r.valor->cerrada);
        QVERIFY(!r.valor->enCola);
        QCOMPARE(r.valor->error, std::optional<QString>(QStringLiteral("El pedido ya está cerrado")));
        QVERIFY(orders->orders().isEmpty());
        // Paid but not handed over yet, so its copy stays among the deliveries with the new status
        // while the open list loses it.
        QCOMPARE(orders->domicilios().at(0).status(), QStringLiteral("CLOSED"));
    }

    // The first payment is answered, the second loses its connection, and the third is not even
    // tried against the server. The order counts as closed here since the three together cover it,
    // and the outbox keeps the two that were not confirmed.
    void acceptedThenWithoutTheServerQueuesTheRest() {
        const OrderModel o = crearEnLinea({churrasco()}, QStringLiteral("DELIVERY"));
        QVERIFY(esperar(orders->cargarDomiciliosSinTerminar(kCentro)).ok());
        // 50,000 + 30,000 + 11,000 = 91,000, which is 2 x (42,000 + 3,500), the churrasco at its
        // list price. The sum has to match the order's total, because the test expects the bill to
        // be fully covered once the last payment is queued.
        const PagoAEnviar primero = pago("CASH", 50000), segundo = pago("CARD", 30000),
                          tercero = pago("CASH", 11000);
        // The second one's answer is lost with its connection, once it is known to be on its way.
        b.script({{"method", "POST"}, {"path", "/orders/:id/payments"}, {"passthrough", true}, {"times", 1}});
        const QString perdida = b.script({{"method", "POST"},
                                          {"path", "/orders/:id/payments"},
                                          {"hold", true},
                                          {"drop", true},
                                          {"times", 1}});
        auto cobro = orders->registrarPagos(o.id(), {primero, segundo, tercero});
        // The connection is cut only after the second request has arrived. This makes certain that
        // it is this payment, and not the first, that goes without an answer.
        QTRY_COMPARE(b.held(perdida), 1);
        QCOMPARE(b.release(perdida), 1);
        auto r = esperar(std::move(cobro));
        QVERIFY(r.ok());
        // Queued payments count as sent along with the confirmed one: they are out of the caller's
        // hands, and entering them again would charge the customer twice.
        QCOMPARE(r.valor->enviados,
                 (QSet<QString>{primero.clientRequestId, segundo.clientRequestId, tercero.clientRequestId}));
        QVERIFY(r.valor->cerrada && r.valor->enCola && !r.valor->error);
        // Only the first two met the server; the third went straight to the queue.
        QCOMPARE(pedidos("POST", QStringLiteral("/orders/%1/payments").arg(o.id())).size(), 2);
        QVERIFY(orders->orders().isEmpty());
        const OrderModel copia = orders->domicilios().at(0);
        QCOMPARE(copia.status(), QStringLiteral("CLOSED"));
        QCOMPARE(copia.pagado(), copia.total());
        QVERIFY(copia.isPendingSync());
        const QVector<OutboxEntry> entradas = cola();
        QCOMPARE(entradas.size(), 2);
        // The entry's id is the payment's clientRequestId. A payment queued again under the same
        // id therefore finds its own entry instead of making another, and the second is ahead of
        // the third, in the order they were given.
        QCOMPARE(entradas[0].id(), segundo.clientRequestId);
        QCOMPARE(entradas[1].id(), tercero.clientRequestId);
        QCOMPARE(entradas[0].targetId(), std::optional<QString>(o.id()));
        QCOMPARE(payloadDe(entradas[1]), tercero.cuerpo());

        // Sent later, in their order; the last one closes the order on the server.
        b.control("DELETE", QStringLiteral("/__test/scripts"));
        drenar();
        QCOMPARE(b.state()[QStringLiteral("payments")].toArray().size(), 3);
        QCOMPARE(pedidoDelServidor(o.id())[QStringLiteral("status")].toString(), QStringLiteral("CLOSED"));
    }

    // An empty list is a success that does nothing: a default result, no signal and an unchanged
    // order.
    void noPaymentsChangeNothing() {
        const OrderModel o = crearEnLinea({gaseosa()});
        QSignalSpy cambios(orders.get(), &OrdersProvider::changed);
        auto r = esperar(orders->registrarPagos(o.id(), {}));
        QVERIFY(r.ok());
        QCOMPARE(*r.valor, ResultadoDelCobro{});
        QCOMPARE(cambios.count(), 0);
        QCOMPARE(orders->buscar(o.id()).value(), o);
    }

    // Same blocked database path as before, this time in the middle of a charge. The first payment
    // is booked by the server, and the second can be neither sent nor stored. The call reports the
    // second as an error without taking back the first, so the person knows exactly what is still
    // owed.
    void aPaymentThatCannotBeQueuedIsReportedAndTheRestStands() {
        const QString bloqueo = dir->filePath(QStringLiteral("no-soy-carpeta"));
        QFile f(bloqueo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        AppDatabase rota(QDir(bloqueo).filePath(QStringLiteral("fogonaro_db.sqlite")));
        OrdersProvider p(api, rota, *sync, *auth);
        // Created by the normal provider; the one with the blocked outbox gets to know it through
        // the load that follows.
        const OrderModel o = crearEnLinea({churrasco()});
        QVERIFY(esperar(p.loadOpenOrders(kCentro)).ok());
        const PagoAEnviar primero = pago("CASH", 20000);
        b.script({{"method", "POST"}, {"path", "/orders/:id/payments"}, {"passthrough", true}, {"times", 1}});
        const QString perdida = b.script({{"method", "POST"},
                                          {"path", "/orders/:id/payments"},
                                          {"hold", true},
                                          {"drop", true},
                                          {"times", 1}});
        auto cobro = p.registrarPagos(o.id(), {primero, pago("CARD", 30000)});
        QTRY_COMPARE(b.held(perdida), 1);
        QCOMPARE(b.release(perdida), 1);
        auto r = esperar(std::move(cobro));
        QVERIFY(r.ok());
        QCOMPARE(r.valor->enviados, QSet<QString>{primero.clientRequestId});
        // The bill is not covered and nothing is waiting, so the order must not be marked as
        // closed or as pending.
        QVERIFY(!r.valor->cerrada && !r.valor->enCola);
        QVERIFY(r.valor->error &&
                r.valor->error->startsWith(QStringLiteral("Sin conexión con el servidor.")));
        // Still open, with what the server took.
        QCOMPARE(p.buscar(o.id())->pagado(), 20000.0);
        QVERIFY(!p.buscar(o.id())->isPendingSync());
    }

    // --- line states, delivery, customer, receipt ---

    void lineStatesAreSentThenShown() {
        // A takeout order again, so that both copies can be checked. The change is shown after the
        // server has accepted it, which is why the refused and the unreachable attempts at the end
        // leave the line at PREPARING.
        const OrderModel o = crearEnLinea({gaseosa(), ajiaco()}, QStringLiteral("TAKEOUT"));
        QVERIFY(esperar(orders->cargarDomiciliosSinTerminar(kCentro)).ok());
        const QString l0 = o.lines().at(0).id(), l1 = o.lines().at(1).id();
        QVERIFY(esperar(orders->updateLineStatus(o.id(), l0, QStringLiteral("PREPARING"))).ok());
        QVERIFY(esperar(orders->cancelLine(o.id(), l1)).ok());
        for (const OrderModel &copia : {orders->orders().at(0), orders->domicilios().at(0)}) {
            QCOMPARE(copia.lines().at(0).status(), QStringLiteral("PREPARING"));
            QCOMPARE(copia.lines().at(1).status(), QStringLiteral("CANCELLED"));
            // The cancelled ajiaco stays in the list of lines but no longer counts: 32,500 -
            // 28,000 = 4,500.
            QCOMPARE(copia.total(), 4500.0);
        }
        const QJsonArray patches = pedidos("PATCH");
        QCOMPARE(patches[0][QStringLiteral("path")].toString(),
                 QStringLiteral("/orders/%1/lines/%2/status").arg(o.id(), l0));
        QCOMPARE(patches[0][QStringLiteral("body")].toObject(), (QJsonObject{{"status", "PREPARING"}}));
        QCOMPARE(patches[1][QStringLiteral("path")].toString(),
                 QStringLiteral("/orders/%1/lines/%2/cancel").arg(o.id(), l1));
        // Cancelling has a route of its own and an empty body, while the other status changes name
        // the new status in the body.
        QCOMPARE(patches[1][QStringLiteral("body")].toObject(), QJsonObject{});

        // A refusal changes nothing here.
        auto r = esperar(
            orders->updateLineStatus(o.id(), QStringLiteral("line-inventada"), QStringLiteral("READY")));
        QVERIFY(r.lanzo<ApiException>());
        QCOMPARE(r.mensaje(), QStringLiteral("Línea no encontrada"));
        sinServidor();
        auto sin = esperar(orders->updateLineStatus(o.id(), l0, QStringLiteral("READY")));
        QVERIFY(sin.lanzo<NetworkException>()); // online only
        QCOMPARE(orders->orders().at(0).lines().at(0).status(), QStringLiteral("PREPARING"));
    }

    // "o" in a row stands for the order made in the test, whose id is not known when the rows are
    // built; the test puts the real id in its place.
    void markingDelivered_data() {
        QTest::addColumn<bool>("pagarAntes");
        QTest::addColumn<QStringList>("abiertas");
        QTest::addColumn<QString>("enDomicilios"); // "-" when it leaves the list
        QTest::newRow("still open") << false << QStringList{"o"} << "OPEN";
        QTest::newRow("reply closed") << true << QStringList{} << "-";
    }
    // A delivery is finished when it is both paid and handed over. Delivered but unpaid, it stays
    // in both lists with its delivery time; paid before, the reply says that it is closed and it
    // leaves both.
    void markingDelivered() {
        QFETCH(bool, pagarAntes);
        QFETCH(QStringList, abiertas);
        QFETCH(QString, enDomicilios);
        const OrderModel o = crearEnLinea({gaseosa()}, QStringLiteral("DELIVERY"));
        QVERIFY(esperar(orders->cargarDomiciliosSinTerminar(kCentro)).ok());
        if (pagarAntes) {
            // Charged from another till: this one has not heard of it.
            QVERIFY(esperar(api.post(QStringLiteral("/orders/%1/payments").arg(o.id()),
                                     pago("CARD", 4500).cuerpo()))
                        .ok());
        }
        // In the paid row the provider still believes the order to be open at this point. The
        // status in the reply is what tells it otherwise.
        QVERIFY(esperar(orders->markDelivered(o.id())).ok());
        QStringList esperadas;
        for (const QString &x : abiertas)
            esperadas << (x == "o" ? o.id() : x);
        QCOMPARE(ids(orders->orders()), esperadas);
        if (enDomicilios == "-") {
            QVERIFY(orders->domicilios().isEmpty());
            // Paid and handed over: no longer among the unfinished deliveries.
            QVERIFY(orders->domiciliosSinTerminar().isEmpty());
        } else {
            QCOMPARE(orders->domicilios().at(0).status(), enDomicilios);
            QVERIFY(orders->domicilios().at(0).deliveredAt());
            QVERIFY(orders->orders().at(0).deliveredAt());
        }
    }

    // Linking a customer and reading a receipt go straight to the server, and a refusal comes back
    // with the server's own message. The final step checks that a receipt which is not an object
    // is reported as unreadable instead of being handed to the caller.
    void aCustomerIsLinkedAndAReceiptRead() {
        const OrderModel o = crearEnLinea({gaseosa()});
        QVERIFY(esperar(orders->linkCustomer(o.id(), QStringLiteral("cust-ana"))).ok());
        QCOMPARE(pedidos("PATCH")[0][QStringLiteral("body")].toObject(),
                 (QJsonObject{{"customerId", "cust-ana"}}));
        QCOMPARE(pedidoDelServidor(o.id())[QStringLiteral("customerId")].toString(),
                 QStringLiteral("cust-ana"));
        QCOMPARE(esperar(orders->linkCustomer(o.id(), QStringLiteral("cust-x"))).mensaje(),
                 QStringLiteral("Cliente no encontrado"));
        auto recibo = esperar(orders->getReceipt(o.id()));
        QVERIFY(recibo.ok());
        QCOMPARE((*recibo.valor)[QStringLiteral("business")][QStringLiteral("name")].toString(),
                 QStringLiteral("Fogonaro Demo"));
        QCOMPARE((*recibo.valor)[QStringLiteral("lines")][0][QStringLiteral("productName")].toString(),
                 QStringLiteral("Gaseosa"));
        b.script({{"method", "GET"}, {"path", "/orders/:id/receipt"}, {"body", QJsonArray{}}, {"times", 1}});
        QVERIFY(esperar(orders->getReceipt(o.id())).lanzo<DecodingException>());
    }

    // These lookups answer from the lists in memory. buscar() covers the deliveries as well as the
    // open orders, so an order can still be found after its payment removed it from the open list.
    void readsWithoutARequest() {
        const OrderModel mesa = crearEnLinea({gaseosa()});
        const OrderModel llevar = crearEnLinea({gaseosa()}, QStringLiteral("TAKEOUT"));
        QCOMPARE(orders->findOpenOrderForTable(kMesa1)->id(), mesa.id());
        QVERIFY(!orders->findOpenOrderForTable(QStringLiteral("table-centro-2")));
        QVERIFY(esperar(orders->cargarDomiciliosSinTerminar(kCentro)).ok());
        QVERIFY(esperar(orders->registrarPagos(llevar.id(), {pago("CASH", 4500)})).ok());
        // Paid, it left the open list; its unfinished copy still answers.
        QCOMPARE(orders->buscar(llevar.id())->status(), QStringLiteral("CLOSED"));
        QVERIFY(!orders->buscar(QStringLiteral("order-inventado")));
    }

    // --- sync results ---

    void aSyncedOrderTakesItsProvisionalPlace_data() {
        // The rows cover both orders of arrival: the drain's result alone, or the order's event
        // ahead of the result, which leaves the order in the list twice for a moment.
        QTest::addColumn<bool>("eventoAntes");
        QTest::newRow("result only") << false;
        QTest::newRow("its realtime event came first") << true;
    }
    void aSyncedOrderTakesItsProvisionalPlace() {
        QFETCH(bool, eventoAntes);
        const QString antes = enElServidor(QStringLiteral("s-antes"))[QStringLiteral("id")].toString();
        QVERIFY(esperar(orders->loadOpenOrders(kCentro)).ok());
        const OrderModel local = crearSinServidor({gaseosa()});
        const QString despues = enElServidor(QStringLiteral("s-despues"))[QStringLiteral("id")].toString();
        // Loaded again so that the provisional order ends up behind both server orders. Its
        // position, the third, is the one that the synced order has to take over.
        QVERIFY(esperar(orders->loadOpenOrders(kCentro)).ok());
        QCOMPARE(ids(orders->orders()), (QStringList{antes, despues, local.id()}));
        // A view following the list sees the order change place once, not a rebuilt list.
        QSignalSpy reinicios(&orders->modelo(), &QAbstractItemModel::modelReset);

        // The reply to the drain's creation is held, so the order exists on the server while the
        // engine does not yet know its id. That gap is where the event arrives.
        if (eventoAntes) {
            // The event of the drain's own request, delivered before its reply (no clientRequestId, as a
            // server that does not echo it would send).
            const QString respuesta = b.script({{"method", "POST"},
                                                {"path", "/orders"},
                                                {"passthrough", true},
                                                {"holdReply", true},
                                                {"times", 1}});
            auto tarea = sync->drain();
            QTRY_COMPARE(b.held(respuesta), 1);
            QCOMPARE(b.state()[QStringLiteral("orders")].toArray().size(), 3);
            QJsonObject vista =
                esperar(api.get("/orders/" +
                                b.state()[QStringLiteral("orders")][2][QStringLiteral("id")].toString()))
                    .valor->toObject();
            // Without the clientRequestId the provider has no way to see that this is its own
            // provisional order, so it adds it as a fourth one. The drain's result, which knows
            // both ids, then has to leave just one of the two.
            vista.remove("clientRequestId");
            orders->applyRealtimeEvent({{"type", "order.created"}, {"order", vista}});
            QCOMPARE(orders->orders().size(), 4);
            QCOMPARE(b.release(respuesta), 1);
            QVERIFY(esperar(std::move(tarea), 20s).terminado);
        } else {
            drenar();
        }
        const QString servidor = sync->resolveOrderId(local.id());
        QVERIFY(!servidor.startsWith("local-"));
        // Same three positions as before the drain, with the server's id in place of the
        // provisional one.
        QCOMPARE(ids(orders->orders()), (QStringList{antes, despues, servidor}));
        QVERIFY(!orders->orders().at(2).isPendingSync());
        QCOMPARE(orders->orders().at(2).orderNumber(), 3);
        QCOMPARE(reinicios.count(), 0);
    }

    void anOrderChargedOfflineDoesNotComeBackOpen_data() {
        QTest::addColumn<bool>("conSuCrid"); // the event names the clientRequestId it was made with
        QTest::newRow("its event first, with its clientRequestId") << true;
        QTest::newRow("its event first, without it") << false;
    }
    // An order created and paid offline is gone from the list, but its creation still has to reach
    // the server, which announces it as open because the payment comes after it. Neither the event
    // nor the result may bring it back to the screen.
    void anOrderChargedOfflineDoesNotComeBackOpen() {
        QFETCH(bool, conSuCrid);
        const OrderModel local = crearSinServidor({gaseosa()}, QStringLiteral("COUNTER"));
        QVERIFY(esperar(orders->registrarPagos(local.id(), {pago("CASH", 4500)})).ok());
        QVERIFY(orders->orders().isEmpty());
        // The drain's order reaches the server; its event comes before the drain's reply.
        const QString respuesta = b.script({{"method", "POST"},
                                            {"path", "/orders"},
                                            {"passthrough", true},
                                            {"holdReply", true},
                                            {"times", 1}});
        auto tarea = sync->drain();
        QTRY_COMPARE(b.held(respuesta), 1);
        QCOMPARE(b.state()[QStringLiteral("orders")].toArray().size(), 1);
        QJsonObject vista =
            esperar(
                api.get("/orders/" + b.state()[QStringLiteral("orders")][0][QStringLiteral("id")].toString()))
                .valor->toObject();
        if (!conSuCrid) vista.remove("clientRequestId");
        orders->applyRealtimeEvent({{"type", "order.created"}, {"order", vista}});
        // With the clientRequestId the event is recognised and ignored. Without it the order does
        // show up for the moment, and it is the drain's result, checked after the release, that
        // takes it away.
        QCOMPARE(orders->orders().size(), conSuCrid ? 0 : 1);
        QCOMPARE(b.release(respuesta), 1);
        QVERIFY(esperar(std::move(tarea), 20s).terminado);
        QVERIFY(orders->orders().isEmpty());
        QCOMPARE(pedidoDelServidor(vista["id"].toString())[QStringLiteral("status")].toString(),
                 QStringLiteral("CLOSED"));
    }

    // Lines that wait in the outbox for an order the server has (their request got no answer) go
    // before its payment: sent first, the payment would close a bill the server totals without them,
    // and the lines would then be refused. The queue is given one drain; what the server still does
    // not take keeps the payment behind it.
    void aPaymentDoesNotOvertakeTheLinesQueuedForItsOrder_data() {
        QTest::addColumn<bool>("lasLineasPasan");
        QTest::newRow("the lines go now") << true;
        QTest::newRow("the lines are still refused for now") << false;
    }
    // Follows one charge through both outcomes of the drain that registrarPagos makes first. If
    // the lines go, the payment is sent right after them; if they are put off, the payment joins
    // the queue behind them. Either way the server receives the lines before the payment.
    void aPaymentDoesNotOvertakeTheLinesQueuedForItsOrder() {
        QFETCH(bool, lasLineasPasan);
        const OrderModel o = crearEnLinea({gaseosa()});
        QVERIFY(!o.id().startsWith(kPrefijoLocal));
        // Its answer never comes: the lines wait in the outbox, the server never saw them.
        api.setTimeLimits(1500ms, 60s);
        // The request hangs without reaching the real route, so the lines are not stored. The
        // shortened time limit set just above ends the wait after 1.5 seconds, and the lines go to
        // the outbox.
        b.script({{"method", "POST"}, {"path", "/orders/:id/lines"}, {"hang", true}, {"times", 1}});
        QVERIFY(esperar(orders->addLines(o.id(), {ajiaco()})).ok());
        api.setTimeLimits(8s, 60s);
        QCOMPARE(cola().size(), 1);
        // 4,500 + 28,000 = 32,500, queued line included. This is the amount charged below, and the
        // server, which has seen just the soda, would take 4,500 as the whole bill.
        QCOMPARE(orders->buscar(o.id())->total(), 32500.0);
        if (!lasLineasPasan)
            b.script({{"method", "POST"}, {"path", "/orders/:id/lines"}, {"status", 503}, {"times", 1}});
        b.clearRequests();

        auto cobro = esperar(orders->registrarPagos(o.id(), {pago("CASH", 32500)}));
        QVERIFY(cobro.ok());
        QVERIFY(!cobro.valor->error);
        QCOMPARE(cobro.valor->enCola, !lasLineasPasan);
        // Closed in both rows, as the payment covers the bill that this computer shows. Whether it
        // has reached the server is told by enCola alone.
        QVERIFY(cobro.valor->cerrada);
        // Splitting "/orders/<id>/lines" at the slashes gives an empty part, "orders", the id and
        // "lines", so part 3 is the last word of the route. The list then shows which requests
        // were made and in what order.
        QStringList enviados;
        for (const QJsonValue &r : pedidos(QStringLiteral("POST")))
            enviados << r[QStringLiteral("path")].toString().section(QLatin1Char('/'), 3);
        QCOMPARE(enviados, lasLineasPasan ? (QStringList{"lines", "payments"}) : QStringList{"lines"});
        QCOMPARE(pedidoDelServidor(o.id())[QStringLiteral("status")].toString(),
                 lasLineasPasan ? QStringLiteral("CLOSED") : QStringLiteral("OPEN"));

        // The 503 was for one request only, so in the second row this drain delivers the lines and
        // then the payment. In the first row nothing is left to send, and the checks that follow
        // hold for both.
        drenar();
        QCOMPARE(cola().size(), 0);
        QCOMPARE(pedidoDelServidor(o.id())[QStringLiteral("status")].toString(), QStringLiteral("CLOSED"));
        int lineas = 0;
        for (const QJsonValue &l : b.state()[QStringLiteral("lines")].toArray())
            if (l[QStringLiteral("orderId")] == o.id()) ++lineas;
        QCOMPARE(lineas, 2);
        QCOMPARE(b.state()[QStringLiteral("payments")].toArray().size(), 1);
    }

    // A bill charged here while the server was away stays open on the server until its queued payments
    // arrive; a load of the open orders in that time (a waiter opening the floor plan, or the next run
    // of the program) must not list it again, or it is charged twice.
    void aBillChargedOfflineIsNotListedAgainBeforeItsPaymentsGo_data() {
        QTest::addColumn<bool>("creadoSinRespuesta");
        QTest::addColumn<bool>("enOtraCorrida");
        QTest::newRow("made online, same run") << false << false;
        QTest::newRow("made online, next run") << false << true;
        QTest::newRow("its creation stored but unanswered, same run") << true << false;
        QTest::newRow("its creation stored but unanswered, next run") << true << true;
    }
    // The server's list still says OPEN for a bill that has been paid here. The provider must
    // compare what it loads with the payments in the outbox and hide the bill, whether it knows it
    // by the server's id or, in the rows with a dropped creation, by a provisional one.
    void aBillChargedOfflineIsNotListedAgainBeforeItsPaymentsGo() {
        QFETCH(bool, creadoSinRespuesta);
        QFETCH(bool, enOtraCorrida);
        if (creadoSinRespuesta)
            b.script({{"method", "POST"},
                      {"path", "/orders"},
                      {"passthrough", true},
                      {"drop", true},
                      {"times", 1}});
        const OrderModel o = crearEnLinea({ajiaco()});
        // Makes sure that each row starts as its name says: a dropped reply leaves a "local-" id,
        // an answered creation the server's.
        QCOMPARE(o.id().startsWith(kPrefijoLocal), creadoSinRespuesta);
        QCOMPARE(b.state()[QStringLiteral("orders")].toArray().size(), 1);
        const QString idDelServidor = b.state()[QStringLiteral("orders")][0][QStringLiteral("id")].toString();

        sinServidor();
        auto cobro = esperar(orders->registrarPagos(o.id(), {pago("CASH", 28000)}));
        QVERIFY(cobro.ok() && cobro.valor->enCola);
        conServidor();
        QCOMPARE(pedidoDelServidor(idDelServidor)[QStringLiteral("status")].toString(),
                 QStringLiteral("OPEN"));

        // In the "next run" rows the new provider has no memory of the charge, so the outbox is
        // its one source for knowing that the bill is paid.
        std::unique_ptr<OrdersProvider> siguiente = enOtraCorrida ? otraCorrida() : nullptr;
        OrdersProvider &quien = enOtraCorrida ? *siguiente : *orders;
        auto carga = esperar(quien.cargarAbiertas(kCentro));
        QVERIFY(carga.ok() && *carga.valor);
        QCOMPARE(ids(quien.orders()), QStringList{});
        // The table has to look free too. Otherwise the floor plan would open the paid bill again
        // for the next guests.
        QVERIFY(!quien.findOpenOrderForTable(kMesa1));

        // The extra provider goes away before the drain, and the final checks are made on the one
        // that was there from the start.
        siguiente.reset();
        drenar();
        QVERIFY(esperar(orders->loadOpenOrders(kCentro)).ok());
        QCOMPARE(ids(orders->orders()), QStringList{});
        QCOMPARE(pedidoDelServidor(idDelServidor)[QStringLiteral("status")].toString(),
                 QStringLiteral("CLOSED"));
        QCOMPARE(b.state()[QStringLiteral("payments")].toArray().size(), 1);
    }

    // The outbox is the record of a charge made here: a till started again on the same file (every
    // holder built anew) never shows the bill open again, whichever path brings the server's copy
    // while its payments still wait (the drain's result, its "order.created" with or without its
    // clientRequestId, one heard before the new holder has read the outbox, a load, the unfinished
    // deliveries), and refuses a second charge of it with nothing queued.
    void aBillChargedOfflineStaysChargedAfterARestart_data() {
        QTest::addColumn<bool>("hechoSinServidor");  // else made online, only its payment queued
        QTest::addColumn<bool>("conSuCrid");         // the event names the clientRequestId it was made with
        QTest::addColumn<bool>("antesDeLeerLaCola"); // the event comes before the new holder read the outbox
        QTest::newRow("made offline, its event after the drain's result") << true << true << false;
        QTest::newRow("made offline, its event without its clientRequestId") << true << false << false;
        QTest::newRow("made offline, its event before the outbox is read") << true << true << true;
        QTest::newRow("made online, its event before the outbox is read") << false << true << true;
        QTest::newRow("made online, its event later") << false << true << false;
    }
    // After the restart nothing in memory knows of the charge. The test brings the server's open
    // copy back through an event, a load and the deliveries, then tries to charge it again under
    // both of its ids, and at the end lets the payment through and expects exactly one.
    void aBillChargedOfflineStaysChargedAfterARestart() {
        QFETCH(bool, hechoSinServidor);
        QFETCH(bool, conSuCrid);
        QFETCH(bool, antesDeLeerLaCola);
        const OrderModel o = hechoSinServidor ? crearSinServidor({gaseosa()}, QStringLiteral("TAKEOUT"))
                                              : crearEnLinea({gaseosa()}, QStringLiteral("TAKEOUT"));
        sinServidor();
        const PagoAEnviar primero = pago("CASH", 4500);
        auto cobro = esperar(orders->registrarPagos(o.id(), {primero}));
        QVERIFY(cobro.ok() && cobro.valor->enCola && cobro.valor->cerrada);
        QVERIFY(orders->orders().isEmpty());

        // The till is started again on the same file; the server is back, and the payment waits (the
        // server fails it for now) while the order itself reaches the server.
        const QString archivo = db->filePath();
        // Torn down in the same order as in cleanup(), except that the directory stays: the outbox
        // file in it is what carries the charge over to the next start.
        orders.reset();
        auth.reset();
        sync.reset();
        db.reset();
        conServidor();
        db = std::make_unique<AppDatabase>(archivo);
        sync = std::make_unique<SyncEngine>(api, *db);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        QVERIFY(esperar(auth->login(kMesero, QStringLiteral("demo1234"))).valor.value_or(false));
        sync->setUsuario(SelloDeCola{*auth->tenantId(), *auth->userId()});
        // One refusal of the kind that is worth trying again. The drain below gets the order to
        // the server where needed and leaves the payment waiting, which is the state in which the
        // bill looks open there and paid here.
        b.script({{"method", "POST"}, {"path", "/orders/:id/payments"}, {"status", 503}, {"times", 1}});
        if (antesDeLeerLaCola) {
            // Its creation went before this run's holder exists: the result reaches nobody.
            QVERIFY(esperar(sync->drain(), 20s).terminado);
        } else {
            orders = otraCorrida();
            QVERIFY(esperar(orders->loadOpenOrders(kCentro)).ok());
            QVERIFY(esperar(sync->drain(), 20s).terminado);
        }
        QCOMPARE(b.state()[QStringLiteral("orders")].toArray().size(), 1);
        const QString idDelServidor = b.state()[QStringLiteral("orders")][0][QStringLiteral("id")].toString();
        QCOMPARE(pedidoDelServidor(idDelServidor)[QStringLiteral("status")].toString(),
                 QStringLiteral("OPEN"));
        // The creation, if there was one, has been sent; the single entry left is the payment.
        QCOMPARE(cola().size(), 1);

        QJsonObject vista = esperar(api.get("/orders/" + idDelServidor)).valor->toObject();
        if (!conSuCrid) vista.remove("clientRequestId");
        if (antesDeLeerLaCola) orders = otraCorrida();
        orders->applyRealtimeEvent({{"type", "order.created"}, {"order", vista}});
        // Checked repeatedly and not just once, because a new provider may receive the event
        // before it has read the outbox and can correct its list only after that.
        QTRY_VERIFY(orders->orders().isEmpty());
        QVERIFY(esperar(orders->loadOpenOrders(kCentro)).ok());
        QVERIFY(orders->orders().isEmpty());
        QVERIFY(esperar(orders->cargarDomiciliosSinTerminar(kCentro)).ok());
        // The bill is still to be handed over, so it belongs among the deliveries, but as closed
        // and with nothing owed, even though the server's copy says that it is open.
        QVERIFY(!orders->domiciliosSinTerminar().isEmpty());
        for (const OrderModel &d : orders->domiciliosSinTerminar()) {
            QCOMPARE(d.status(), QStringLiteral("CLOSED"));
            QCOMPARE(d.pendiente(), 0.0);
        }

        // A second charge of the same bill, as a screen that still held it would send it.
        b.clearRequests();
        const QVector<OutboxEntry> antes = cola();
        // The bill can be reached by the id it had here and by the server's; for an order made
        // online the two are equal. A new payment, with a new id, must be turned down for both,
        // and neither the queue nor the server may notice.
        for (const QString &id : {o.id(), idDelServidor}) {
            auto otro = esperar(orders->registrarPagos(id, {pago("CASH", 4500)}));
            QVERIFY(otro.ok());
            QCOMPARE(otro.valor->error.value_or(QString()), PedidosSinConexion::mensajeYaCobrada());
            QVERIFY(otro.valor->enviados.isEmpty());
            QVERIFY(!otro.valor->cerrada && !otro.valor->enCola);
        }
        QCOMPARE(cola(), antes);
        QCOMPARE(pedidos(QStringLiteral("POST")).size(), 0);
        // The same charge again (its payment's id, as the charge sheet sends it after a failure) is no
        // second charge: it goes on, and waits in the same entry.
        sinServidor();
        auto igual = esperar(orders->registrarPagos(o.id(), {primero}));
        QVERIFY(igual.ok() && !igual.valor->error && igual.valor->enCola);
        // Still one entry, because an entry is identified by the payment's clientRequestId and
        // this is the same payment.
        QCOMPARE(cola().size(), 1);
        conServidor();

        drenar();
        QCOMPARE(pedidoDelServidor(idDelServidor)[QStringLiteral("status")].toString(),
                 QStringLiteral("CLOSED"));
        QCOMPARE(b.state()[QStringLiteral("payments")].toArray().size(), 1);
        QVERIFY(orders->orders().isEmpty());
    }

    // The result of an order whose provisional copy is gone for another reason than a charge (its
    // server copy came first, or the entry was sent again after a restart) leaves that copy alone.
    void aResultAppliedAgainKeepsTheServersOrder() {
        // Emits a creation result by hand for an order that is already held under its server id,
        // with a provisional id that is in no list. A missing provisional copy must not be taken
        // as a sign that the order was charged; otherwise an open order would disappear.
        const OrderModel o = crearEnLinea({gaseosa()}, QStringLiteral("TAKEOUT"));
        const QJsonObject vista = esperar(api.get("/orders/" + o.id())).valor->toObject();
        emit sync->result(SyncResult(MutationKind::createOrder,
                                     QStringLiteral("local-") + vista["clientRequestId"].toString(), o.id(),
                                     vista));
        QCOMPARE(ids(orders->orders()), QStringList{o.id()});
    }

    // Two rows for each kind of result: a body of the wrong shape, and one of the right shape with
    // something unreadable inside.
    void malformedResultsAreDroppedAndLogged_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QJsonValue>("respuesta");
        QTest::newRow("order not an object") << int(MutationKind::createOrder) << QJsonValue(QJsonArray{});
        QTest::newRow("order without status")
            << int(MutationKind::createOrder) << QJsonValue(QJsonObject{{"id", "order-x"}});
        QTest::newRow("lines not a list") << int(MutationKind::addLines) << QJsonValue(QJsonObject{});
        QTest::newRow("a line unreadable")
            << int(MutationKind::addLines) << QJsonValue(QJsonArray{QJsonObject{{"id", "l"}}});
    }
    // A result that cannot be read must leave the lists untouched, log one warning and not get in
    // the way of later ones. There is a provisional order and a server order in the list, so both
    // the swapping of an order and the adding of lines have something they could damage.
    void malformedResultsAreDroppedAndLogged() {
        QFETCH(int, tipo);
        QFETCH(QJsonValue, respuesta);
        const OrderModel local = crearSinServidor({gaseosa()});
        const OrderModel delServidor = crearEnLinea({gaseosa()});
        const QList<OrderModel> antes = orders->orders();
        const MutationKind kind = MutationKind(tipo);
        avisos().clear();
        // Only a creation result has a provisional id to be replaced. Lines are applied to the
        // server's order directly.
        emit sync->result(
            SyncResult(kind, kind == MutationKind::createOrder ? std::optional(local.id()) : std::nullopt,
                       delServidor.id(), respuesta));
        QCOMPARE(orders->orders(), antes);
        QCOMPARE(avisos().size(), 1);
        QVERIFY2(avisos()[0].startsWith(QStringLiteral("resultado de sincronización descartado")),
                 qPrintable(avisos()[0]));
        // The next result is applied normally.
        drenar();
        QCOMPARE(orders->orders().size(), 2);
        for (const OrderModel &o : orders->orders())
            QVERIFY(!o.id().startsWith("local-"));
    }

    // Two separate entries wait for one order, and their results come one at a time. Each result
    // may replace just the line that has its clientRequestId; the other has to go on waiting.
    void aLinesResultSwapsTheOptimisticLinesByTheirRequestId() {
        const OrderModel o = crearEnLinea({gaseosa()});
        sinServidor();
        const CartLineDraft a = ajiaco(), c = churrasco();
        QVERIFY(esperar(orders->addLines(o.id(), {a})).ok());
        QVERIFY(esperar(orders->addLines(o.id(), {c})).ok());
        conServidor();
        QJsonArray respuesta;
        respuesta << QJsonObject{{"id", "line-a"},          {"productId", "prod-ajiaco"},
                                 {"productName", "Ajiaco"}, {"station", "KITCHEN"},
                                 {"quantity", 1},           {"unitPrice", 28000},
                                 {"status", "PENDING"},     {"clientRequestId", a.clientRequestId()}};
        emit sync->result(SyncResult(MutationKind::addLines, std::nullopt, o.id(), respuesta));
        OrderModel ahora = orders->buscar(o.id()).value();
        // The confirmed line is added at the end and the optimistic one is removed, so line-a now
        // comes after the churrasco that is still pending. The position of a line is not kept
        // across the swap.
        QCOMPARE(idsDeLineas(ahora),
                 (QStringList{o.lines().at(0).id(), "pending-" + c.clientRequestId(), "line-a"}));
        QVERIFY(ahora.isPendingSync()); // the churrasco still waits
        respuesta[0] = QJsonObject{{"id", "line-c"},
                                   {"productId", "prod-churrasco"},
                                   {"productName", "Churrasco"},
                                   {"station", "KITCHEN"},
                                   {"quantity", 2},
                                   {"unitPrice", 42000},
                                   {"status", "PENDING"},
                                   {"clientRequestId", c.clientRequestId()}};
        emit sync->result(SyncResult(MutationKind::addLines, std::nullopt, o.id(), respuesta));
        ahora = orders->buscar(o.id()).value();
        // The second result removes the last pending line, and with it the order stops being
        // marked as pending.
        QCOMPARE(idsDeLineas(ahora), (QStringList{o.lines().at(0).id(), "line-a", "line-c"}));
        QVERIFY(!ahora.isPendingSync());
        // A payment's result changes nothing.
        emit sync->result(SyncResult(MutationKind::addPayment, std::nullopt, o.id(), QJsonObject{}));
        QCOMPARE(orders->buscar(o.id()).value(), ahora);
    }

    // --- realtime events ---

    void eventsKeepTheListsInStep() {
        // The order is in both lists, and one event has to update both copies. The test goes
        // through creation, status change and added lines, and then sends events about orders that
        // are not held, which must pass without a signal.
        const OrderModel a = crearEnLinea({gaseosa(), ajiaco()}, QStringLiteral("TAKEOUT"));
        QVERIFY(esperar(orders->cargarDomiciliosSinTerminar(kCentro)).ok());
        const QJsonObject otro = enElServidor(QStringLiteral("s-otro"), QStringLiteral("DINE_IN"));
        QSignalSpy cambios(orders.get(), &OrdersProvider::changed);
        QSignalSpy filas(&orders->modelo(), &QAbstractItemModel::dataChanged);

        orders->applyRealtimeEvent({{"type", "order.created"}, {"order", otro}});
        QCOMPARE(ids(orders->orders()), (QStringList{a.id(), otro["id"].toString()}));
        orders->applyRealtimeEvent({{"type", "order.created"}, {"order", otro}}); // already held
        QCOMPARE(orders->orders().size(), 2);
        QCOMPARE(cambios.count(), 1);

        const QString l1 = a.lines().at(1).id();
        orders->applyRealtimeEvent({{"type", "order.line.status_changed"},
                                    {"orderId", a.id()},
                                    {"orderLineId", l1},
                                    {"status", "CANCELLED"}});
        for (const OrderModel &copia : {orders->orders().at(0), orders->domicilios().at(0)}) {
            QCOMPARE(copia.lines().size(), 2);
            QCOMPARE(copia.lines().at(1).status(), QStringLiteral("CANCELLED"));
            QCOMPARE(copia.total(), 4500.0);
        }
        // One row is reported as changed, the first, so a view redraws that order and keeps the
        // others as they are.
        QCOMPARE(filas.count(), 1);
        QCOMPARE(filas.at(0).at(0).toModelIndex().row(), 0);

        // The price comes as text here, "6000", and must be read like a number: two units add
        // 12,000 to the total.
        const QJsonObject nueva{{"id", "line-nueva"},      {"productId", "prod-obleas"},
                                {"productName", "Obleas"}, {"station", "KITCHEN"},
                                {"quantity", 2},           {"unitPrice", "6000"},
                                {"status", "PENDING"}};
        // Carries the id of a line already in the order, with a different name, quantity and
        // price. The differences make it visible if the event overwrote the line or added it
        // again.
        const QJsonObject repetida{{"id", a.lines().at(0).id()},
                                   {"productId", "prod-gaseosa"},
                                   {"productName", "Otra"},
                                   {"station", "BAR"},
                                   {"quantity", 9},
                                   {"unitPrice", 1},
                                   {"status", "READY"}};
        orders->applyRealtimeEvent(
            {{"type", "order.line.added"}, {"orderId", a.id()}, {"lines", QJsonArray{repetida, nueva}}});
        const OrderModel ahora = orders->orders().at(0);
        QCOMPARE(idsDeLineas(ahora), (QStringList{a.lines().at(0).id(), l1, "line-nueva"}));
        QCOMPARE(ahora.lines().at(0).quantity(), 1); // a line already held is not added again
        // 4,500 for the soda plus 2 x 6,000 for the new line; the cancelled ajiaco does not count.
        QCOMPARE(ahora.total(), 4500 + 12000.0);

        cambios.clear();
        orders->applyRealtimeEvent(
            {{"type", "order.line.added"}, {"orderId", "order-ajeno"}, {"lines", QJsonArray{nueva}}});
        orders->applyRealtimeEvent({{"type", "order.line.status_changed"},
                                    {"orderId", "order-ajeno"},
                                    {"orderLineId", "x"},
                                    {"status", "READY"}});
        orders->applyRealtimeEvent({{"type", "order.closed"}, {"orderId", "order-ajeno"}});
        orders->applyRealtimeEvent({{"type", "inventory.low_stock"}, {"ingredientId", "i"}});
        QCOMPARE(cambios.count(), 0);
        QCOMPARE(orders->orders().size(), 2);
    }

    // A closing event without a usable status means paid, so the delivery stays until it is handed
    // over. A cancelled one has nothing left to deliver and leaves that list as well.
    void aClosedOrderLeavesTheOpenList_data() {
        QTest::addColumn<QJsonValue>("estado");
        QTest::addColumn<QString>("enDomicilios"); // "-": it leaves the list
        QTest::newRow("no status") << QJsonValue() << "CLOSED";
        QTest::newRow("null status") << QJsonValue(QJsonValue::Null) << "CLOSED";
        QTest::newRow("cancelled") << QJsonValue("CANCELLED") << "-";
    }
    // The closing event brings no amounts. The provider has to mark the remaining copy as fully
    // paid by itself, 4,500 for two sodas at 2x1, or the delivery would go on showing a debt.
    void aClosedOrderLeavesTheOpenList() {
        QFETCH(QJsonValue, estado);
        QFETCH(QString, enDomicilios);
        const OrderModel o = crearEnLinea({gaseosa(2)}, QStringLiteral("DELIVERY"));
        QVERIFY(esperar(orders->cargarDomiciliosSinTerminar(kCentro)).ok());
        QJsonObject evento{{"type", "order.closed"}, {"orderId", o.id()}};
        if (!estado.isUndefined()) evento.insert("status", estado);
        QSignalSpy cambios(orders.get(), &OrdersProvider::changed);
        avisos().clear();
        orders->applyRealtimeEvent(evento);
        QVERIFY(orders->orders().isEmpty());
        QCOMPARE(cambios.count(), 1);
        if (enDomicilios == "-") {
            QVERIFY(orders->domicilios().isEmpty());
        } else {
            QCOMPARE(orders->domicilios().at(0).status(), enDomicilios);
            QCOMPARE(orders->domicilios().at(0).pagado(), 4500.0); // two sodas at 2x1
        }
    }

    // The server's copy of an order still provisional here (its creation got through, its answer did
    // not): it takes the provisional one's place, with the lines still on their way.
    void theServersCopyOfAProvisionalOrderTakesItsPlace() {
        // Stored, then the connection closes before the reply: no time limit has to be outrun.
        b.script(
            {{"method", "POST"}, {"path", "/orders"}, {"passthrough", true}, {"drop", true}, {"times", 1}});
        // The provisional order gets a second line before the event arrives. The server's copy
        // knows just the first, so a plain replacement would drop the soda from the screen while
        // it is still in the outbox.
        const OrderModel local = crearEnLinea({ajiaco()});
        QVERIFY(local.id().startsWith("local-"));
        const CartLineDraft extra = gaseosa();
        QVERIFY(esperar(orders->addLines(local.id(), {extra})).ok());
        QCOMPARE(b.state()[QStringLiteral("orders")].toArray().size(), 1);
        const QJsonObject vista =
            esperar(
                api.get("/orders/" + b.state()[QStringLiteral("orders")][0][QStringLiteral("id")].toString()))
                .valor->toObject();
        orders->applyRealtimeEvent({{"type", "order.created"}, {"order", vista}});
        QCOMPARE(orders->orders().size(), 1);
        const OrderModel o = orders->orders().at(0);
        QCOMPARE(o.id(), vista["id"].toString());
        // First the server's version of the ajiaco, and after it the soda, still with its
        // "pending-" id.
        QCOMPARE(idsDeLineas(o), (QStringList{vista["lines"][0][QStringLiteral("id")].toString(),
                                              "pending-" + extra.clientRequestId()}));
        QVERIFY(o.isPendingSync());
        // The realtime line of a request this computer queued stands for its optimistic copy.
        drenar();
        QCOMPARE(b.state()[QStringLiteral("orders")].toArray().size(), 1);
        QCOMPARE(orders->orders().size(), 1);
        QCOMPARE(orders->orders().at(0).lines().size(), 2);
        QVERIFY(!orders->orders().at(0).isPendingSync());
    }

    // The server's line can arrive twice, first as an event and then as the drain's result. The
    // clientRequestId ties the event to the optimistic line, and the line's id shows that the
    // result brings nothing new.
    void aLineEventStandsForItsOptimisticCopy() {
        const OrderModel o = crearEnLinea({gaseosa()});
        sinServidor();
        const CartLineDraft linea = ajiaco();
        QVERIFY(esperar(orders->addLines(o.id(), {linea})).ok());
        conServidor();
        const QJsonObject delServidor{
            {"id", "line-s"},          {"productId", "prod-ajiaco"},
            {"productName", "Ajiaco"}, {"station", "KITCHEN"},
            {"quantity", 1},           {"unitPrice", 28000},
            {"status", "PENDING"},     {"clientRequestId", linea.clientRequestId()}};
        orders->applyRealtimeEvent(
            {{"type", "order.line.added"}, {"orderId", o.id()}, {"lines", QJsonArray{delServidor}}});
        QCOMPARE(idsDeLineas(orders->orders().at(0)), (QStringList{o.lines().at(0).id(), "line-s"}));
        // The sync result that follows finds nothing left to swap and adds nothing twice.
        emit sync->result(SyncResult(MutationKind::addLines, std::nullopt, o.id(), QJsonArray{delServidor}));
        QCOMPARE(idsDeLineas(orders->orders().at(0)), (QStringList{o.lines().at(0).id(), "line-s"}));
        QVERIFY(!orders->orders().at(0).isPendingSync());
    }

    // Wrong or missing fields for the four kinds of order events. An event about an unknown order
    // is not malformed; it is ignored without a warning.
    void malformedEventsAreDroppedAndLogged_data() {
        QTest::addColumn<QJsonObject>("evento");
        QTest::newRow("created without order") << QJsonObject{{"type", "order.created"}};
        QTest::newRow("created order a text") << QJsonObject{{"type", "order.created"}, {"order", "o"}};
        QTest::newRow("created order unreadable")
            << QJsonObject{{"type", "order.created"}, {"order", QJsonObject{{"id", "o"}, {"status", 3}}}};
        QTest::newRow("line added without order id")
            << QJsonObject{{"type", "order.line.added"}, {"lines", QJsonArray{}}};
        QTest::newRow("line added lines an object")
            << QJsonObject{{"type", "order.line.added"}, {"orderId", "o"}, {"lines", QJsonObject{}}};
        QTest::newRow("status changed status a number") << QJsonObject{
            {"type", "order.line.status_changed"}, {"orderId", "o"}, {"orderLineId", "l"}, {"status", 2}};
        QTest::newRow("closed order id a number") << QJsonObject{{"type", "order.closed"}, {"orderId", 5}};
        QTest::newRow("closed status a list")
            << QJsonObject{{"type", "order.closed"}, {"orderId", "o"}, {"status", QJsonArray{}}};
    }
    // A bad event must change nothing, raise no signal and leave one warning in the log, and the
    // next good event must work as usual.
    void malformedEventsAreDroppedAndLogged() {
        QFETCH(QJsonObject, evento);
        const OrderModel o = crearEnLinea({gaseosa()});
        // The rows cannot know the real id, so it is put in here when the row has a text id. Aimed
        // at an order that is held, the event would have an effect if it were not dropped; with an
        // unknown id it would be ignored anyway and the row would prove nothing.
        if (evento.contains("orderId") && evento["orderId"].isString()) evento["orderId"] = o.id();
        QSignalSpy cambios(orders.get(), &OrdersProvider::changed);
        avisos().clear();
        orders->applyRealtimeEvent(evento);
        QCOMPARE(cambios.count(), 0);
        QCOMPARE(ids(orders->orders()), QStringList{o.id()});
        QCOMPARE(orders->orders().at(0), o);
        QCOMPARE(avisos().size(), 1);
        QVERIFY2(avisos()[0].startsWith(QStringLiteral("evento descartado")), qPrintable(avisos()[0]));
        // Later events are applied normally.
        orders->applyRealtimeEvent({{"type", "order.closed"}, {"orderId", o.id()}});
        QVERIFY(orders->orders().isEmpty());
    }

    // --- the session ---

    // The person signs out while the creation waits for an answer that never comes: the order is
    // still queued, as theirs (their restaurant, their branch), so it is sent for no other restaurant;
    // the lists of the next session do not show it.
    void aChangeUnansweredAcrossASignOutIsQueuedAsItsAuthors() {
        // Both are read before the sign-out, because afterwards the session can no longer say who
        // made the order.
        const QString tenant = *auth->tenantId();
        const QString usuario = *auth->userId();
        const QString sinRespuesta =
            b.script({{"method", "POST"}, {"path", "/orders"}, {"hold", true}, {"drop", true}, {"times", 1}});
        auto creacion = orders->createOrder(kCentro, {gaseosa()}, QStringLiteral("TAKEOUT"));
        QTRY_COMPARE(b.held(sinRespuesta), 1);
        // The creation is still waiting when the session ends. Its connection is cut after that,
        // so the decision to queue it is made at a time when nobody is signed in; the entry has to
        // carry the tenant and user from when the call began.
        QVERIFY(esperar(auth->logout()).ok());
        QCOMPARE(b.release(sinRespuesta), 1);
        auto r = esperar(std::move(creacion));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(r.valor->id().startsWith(kPrefijoLocal));
        // The call hands its provisional order back to the caller, but the list belongs to whoever
        // signs in next and stays empty.
        QVERIFY(orders->orders().isEmpty());
        const QVector<OutboxEntry> entradas = cola();
        QCOMPARE(entradas.size(), 1);
        QCOMPARE(entradas[0].id(), r.valor->id().mid(kPrefijoLocal.size()));
        QCOMPARE(entradas[0].tenantId(), std::optional<QString>(tenant));
        QCOMPARE(entradas[0].userId(), std::optional<QString>(usuario));
        QCOMPARE(entradas[0].branchId(), std::optional<QString>(kCentro));
    }

    // Signing out has to empty both lists and the model at once and end the loading state, even
    // with a load under way. The outbox is left alone, since an order that was not sent yet must
    // not be lost.
    void theSignOutTakesTheRestaurantsOrdersAway() {
        crearEnLinea({gaseosa()}, QStringLiteral("TAKEOUT"));
        crearSinServidor({gaseosa()});
        QVERIFY(esperar(orders->cargarDomiciliosSinTerminar(kCentro)).ok());
        QCOMPARE(orders->orders().size(), 2);
        const QString respuesta = b.script({{"method", "GET"},
                                            {"path", "/orders"},
                                            {"passthrough", true},
                                            {"holdReply", true},
                                            {"times", 1}});
        auto carga = orders->loadOpenOrders(kCentro);
        QVERIFY(orders->loading());
        QTRY_COMPARE(b.held(respuesta), 1);
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(orders->orders().isEmpty());
        QVERIFY(orders->domicilios().isEmpty());
        QVERIFY(!orders->loading());
        QCOMPARE(orders->modelo().rowCount(), 0);
        // The reply of the load that was running belongs to no one now.
        QCOMPARE(b.release(respuesta), 1);
        // The late reply ends the call without an error, but its orders are thrown away: the
        // session that asked for them is over.
        QVERIFY(esperar(std::move(carga)).ok());
        QVERIFY(orders->orders().isEmpty());
        QVERIFY(!orders->loading());
        // The queued order is still in the outbox, for whoever of the restaurant signs in next.
        QCOMPARE(cola().size(), 1);
    }
};

// The main function made here needs the Qt meta-object code of the test class. The class is
// declared in a .cpp file, so the generated .moc has to be included below it.
FOG_QTEST_GUILESS_MAIN(TestOrdersProvider)
#include "tst_orders_provider.moc"
