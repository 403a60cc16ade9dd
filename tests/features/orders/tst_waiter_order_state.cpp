// The waiter order screen's logic over real holders against the fake back end: which order is shown
// (a free table, the first send, an offline one synchronised, one closed elsewhere), its lines and
// their actions online and offline, the cart priced now, the sends with a refusal and a pick made
// while one runs, the removals and their failures, and who may charge.
#include "core/app_exceptions.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "data/local_db/app_database.h"
#include "data/sync/connectivity_provider.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/orders/orders_provider.h"
#include "features/orders/waiter_order_state.h"
#include "features/promotions/promotions_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/sin_servidor.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
// Table id the dine-in tests share. mesaLibre gives it to the screen, and the order body and the
// order.closed event are checked or built with the same value.
const QString kMesa = QStringLiteral("table-centro-2");

// Builds one cart line as the menu would hand it over. Each option is an id, a name and a
// surcharge that counts on top of precio. Names and notes may carry accents, so nombre is read as
// UTF-8, while ids are plain ASCII.
CartLineDraft plato(const char *id, const char *nombre, double precio, int cantidad = 1,
                    QList<CartLineDraft::Opcion> opciones = {}, QString notas = {}) {
    return CartLineDraft(
        {QString::fromLatin1(id), QString::fromUtf8(nombre), QStringLiteral("COCINA"), precio}, cantidad,
        std::move(notas), std::move(opciones), 0);
}
// One unit costs 42000 + 0 + 2000 = 44000, the figure the cart check of the first-send test adds
// up. The options and the note together give the row its subtitle.
CartLineDraft churrascoConHuevo(int cantidad = 1) {
    return plato("prod-churrasco", "Churrasco", 42000, cantidad,
                 {{QStringLiteral("mod-medio"), QStringLiteral("Término medio"), 0},
                  {QStringLiteral("mod-huevo"), QStringLiteral("Huevo frito"), 2000}},
                 QStringLiteral("Sin sal"));
}
CartLineDraft ajiaco(int cantidad = 1) {
    return plato("prod-ajiaco", "Ajiaco santafereño", 28000, cantidad);
}
// Flattens each row into title|subtitle|promotion|state|action, so that one QCOMPARE covers a
// whole list and prints it readably on failure. An empty field leaves its bars touching: "2x
// Ajiaco santafereño|||Pendiente|quitar" has neither subtitle nor promotion.
QStringList filas(const WaiterOrderState &e) {
    QStringList out;
    for (const FilaDeLinea &f : e.filas())
        out << f.titulo() + QLatin1Char('|') + f.subtitulo() + QLatin1Char('|') + f.promocion() +
                   QLatin1Char('|') + f.estadoEnPalabras() + QLatin1Char('|') + f.accion();
    return out;
}
} // namespace

// One fake back end serves every test and is reset before each; the providers and the screen state
// are built anew by init and torn down by cleanup. Tests drive the screen through estado and check
// both what it shows and what the back end received or stored. Holders refer to one another by
// reference or raw pointer, so the order in which they are made and destroyed matters.
class TestWaiterOrderState : public QObject {
    Q_OBJECT
    TestBackend b;
    // Held by value, so it outlives each test. A token left by one login would still be in it for
    // the next test, which is why init clears it.
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<QTemporaryDir> carpeta;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SyncEngine> sync;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<OrdersProvider> pedidos;
    std::unique_ptr<PromotionsProvider> promos;
    std::unique_ptr<ConnectivityProvider> conexion;
    // Not owned: conexion owns the fake link. The pointer is good only from init until cleanup
    // resets conexion.
    ConectividadFalsa *red = nullptr;
    std::unique_ptr<WaiterOrderState> estado;
    // Port with no server behind it, found once for the whole run; sinServidor aims the requests
    // at it.
    quint16 m_cerrado = 0;

    // Requests the back end recorded for one method and path, with the path written without the
    // /api prefix. The tests compare absolute counts, which hold because init resets the back end
    // first.
    QJsonArray peticiones(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // Signs in, then stamps the sync queue with the tenant and user, which exist only after a
    // login that worked. A failing QVERIFY2 leaves just this helper, not the calling test; the
    // test is marked failed but its next lines still run.
    void entrar(const QString &email) {
        QVERIFY2(esperar(auth->login(email, kClaveDemo)).valor.value_or(false), qPrintable(email));
        sync->setUsuario(SelloDeCola{*auth->tenantId(), *auth->userId()});
    }
    // Changes only the address that requests go to. The link reported by red stays as it was, so a
    // test can have the link up and the server unreachable, or both down.
    void sinServidor() { ServerAddress::set(QStringLiteral("http://127.0.0.1:%1/api").arg(m_cerrado)); }
    void conServidor() { ServerAddress::set(b.address()); }
    // Puts the screen at a table with no order. The branch is already set by init; a test for
    // another channel calls setChannel itself instead.
    void mesaLibre() {
        estado->setTableId(kMesa);
        estado->setTableName(QStringLiteral("2"));
        estado->setChannel(QStringLiteral("DINE_IN"));
    }
    // Checks only that the send ran to its end. A send the server refuses also finishes with ok()
    // and reports through the aviso signal, so a caller must check the cart, the order or the
    // notices to know what happened.
    void enviar() {
        const auto r = esperar(estado->enviar());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }
    // Another client moves a line through the REST interface; the event reaches the orders as the
    // root would hand it.
    void moverLinea(const QString &orderId, const QString &lineId, const QString &status) {
        // A second client with its own admin token keeps this change apart from the session under
        // test. The event is applied only once the PATCH has succeeded: on failure QVERIFY returns
        // first, and the screen is not told of a status the server does not have.
        const QString token = b.token(kAdmin);
        ApiClient otro;
        otro.setAccessToken(token);
        QVERIFY(esperar(otro.patch(QStringLiteral("/orders/") + orderId + QStringLiteral("/lines/") + lineId +
                                       QStringLiteral("/status"),
                                   QJsonObject{{"status", status}}))
                    .ok());
        pedidos->applyRealtimeEvent({{"type", "order.line.status_changed"},
                                     {"orderId", orderId},
                                     {"orderLineId", lineId},
                                     {"status", status}});
    }

private slots:
    void initTestCase() {
        QVERIFY2(b.start(), qPrintable(b.error()));
        m_cerrado = puertoSinServidor();
    }
    // Each holder is built after those it takes by reference: sync needs api and db, pedidos needs
    // those two plus sync and auth, and the screen state comes last because it points at four of
    // them.
    void init() {
        b.reset();
        // The address is global to the process, so a test that ended while pointing at the closed
        // port would otherwise pass that on to the next one.
        conServidor();
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        // A directory per test gives each one an empty database, so a send queued in one test
        // cannot be sent by another.
        carpeta = std::make_unique<QTemporaryDir>();
        db = std::make_unique<AppDatabase>(carpeta->filePath(QStringLiteral("fogonaro_db.sqlite")));
        sync = std::make_unique<SyncEngine>(api, *db);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        pedidos = std::make_unique<OrdersProvider>(api, *db, *sync, *auth);
        promos = std::make_unique<PromotionsProvider>(api, *auth);
        auto fake = std::make_unique<ConectividadFalsa>(true);
        // The raw pointer has to be taken before the move in the next statement, which leaves fake
        // empty.
        red = fake.get();
        conexion = std::make_unique<ConnectivityProvider>(*sync, std::move(fake));
        estado = std::make_unique<WaiterOrderState>();
        estado->setOrders(pedidos.get());
        estado->setPromotions(promos.get());
        estado->setConnectivity(conexion.get());
        estado->setAuth(auth.get());
        estado->setBranchId(QStringLiteral("branch-centro"));
    }
    // Takes everything down in the reverse order of init. The folder goes last because
    // QTemporaryDir deletes its contents when destroyed, and the database file is inside. Left to
    // the assignments in init, the old folder would be replaced first, with the old database still
    // using it.
    void cleanup() {
        estado.reset();
        conexion.reset();
        promos.reset();
        pedidos.reset();
        auth.reset();
        sync.reset();
        db.reset();
        carpeta.reset();
    }

    // A free table: its name, "Nuevo pedido", nothing to charge. The first send makes a "DINE_IN"
    // order at the table; then the server's number and the lines show, and the next send adds.
    void aFreeTableAndItsFirstSend() {
        entrar(kAdmin);
        mesaLibre();
        QVERIFY(!estado->hayPedido());
        QCOMPARE(estado->titulo(), QStringLiteral("2"));
        QCOMPARE(estado->encabezado(), QStringLiteral("Nuevo pedido"));
        QCOMPARE(estado->textoDeEnviar(), QStringLiteral("Enviar a cocina"));
        QCOMPARE(estado->numeroDePedido(), QString());
        QVERIFY(estado->filas().isEmpty());
        // An invalid QVariant is how the screen says there is nothing to charge.
        QVERIFY(!estado->datosDelCobro().isValid());

        estado->agregar(churrascoConHuevo(), QStringLiteral("cat-fuertes"));
        estado->agregar(ajiaco(2), QStringLiteral("cat-fuertes"));
        // The 2 counts cart lines, not units: there are three dishes here, one churrasco and two
        // ajiacos. The money is 44000 + 2 x 28000 = 100000 at list price; once the server takes
        // 5000 off the churrasco, the order totals 95000.
        QCOMPARE(estado->textoDelCarrito(), QStringLiteral("Carrito: 2 · ") + Money::format(44000 + 56000));
        enviar();
        const QJsonObject cuerpo = peticiones("POST", "/orders").at(0).toObject().value("body").toObject();
        QCOMPARE(cuerpo.value("channel").toString(), QStringLiteral("DINE_IN"));
        QCOMPARE(cuerpo.value("tableId").toString(), kMesa);
        QCOMPARE(cuerpo.value("branchId").toString(), QStringLiteral("branch-centro"));
        QCOMPARE(cuerpo.value("lines").toArray().size(), 2);
        QVERIFY(estado->hayPedido());
        QVERIFY(estado->carrito().isEmpty());
        QVERIFY(!estado->ocupado());
        // Number 0 is what an order still waiting in the local queue shows, so ruling it out
        // proves that the server's own number arrived.
        QVERIFY2(estado->numeroDePedido().startsWith(QStringLiteral("Pedido #")) &&
                     estado->numeroDePedido() != QStringLiteral("Pedido #0"),
                 qPrintable(estado->numeroDePedido()));
        QCOMPARE(estado->titulo(), estado->pedido()->displayLabel());
        QCOMPARE(estado->encabezado(), QStringLiteral("Agregar más ítems"));
        QCOMPARE(estado->textoDeEnviar(), QStringLiteral("Agregar"));
        QCOMPARE(filas(*estado),
                 (QStringList{"1x Churrasco|Término medio, Huevo frito · Sin sal||Pendiente|quitar",
                              "2x Ajiaco santafereño|||Pendiente|quitar"}));
        // The server prices the churrasco with the demo's promotion ($5.000 off), as a till that has
        // loaded the promotions does; this one has not, so its cart showed the list price.
        QCOMPARE(estado->textoTotal(), QStringLiteral("Total: ") + Money::format(95000));

        // With an order already at the table, the send must post to that order's lines. The count
        // of POST /orders therefore stays at 1 while the rows grow from 2 to 3.
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        enviar();
        QCOMPARE(peticiones("POST", "/orders").size(), 1);
        QCOMPARE(peticiones("POST", "/orders/" + estado->pedido()->id() + "/lines").size(), 1);
        QCOMPARE(estado->filas().size(), 3);

        // The kitchen moves the lines: each shows its word and its action.
        const QString orderId = estado->pedido()->id();
        moverLinea(orderId, estado->filas().at(0).id(), QStringLiteral("PREPARING"));
        moverLinea(orderId, estado->filas().at(1).id(), QStringLiteral("READY"));
        // The wait is on the line that was moved last; the checks on the first line then need no
        // wait of their own.
        QTRY_COMPARE(estado->filas().at(1).accion(), QStringLiteral("entregar"));
        QCOMPARE(estado->filas().at(0).estadoEnPalabras(), QStringLiteral("En cocina"));
        QCOMPARE(estado->filas().at(0).accion(), QStringLiteral("estado"));
        // The result is not awaited here; the test polls the row until the delivered state shows.
        estado->entregar(estado->filas().at(1).id());
        QTRY_COMPARE(estado->filas().at(1).estadoEnPalabras(), QStringLiteral("Entregado"));
        // moverLinea already sent a PATCH with READY to this same path, so the last request is the
        // one that entregar made.
        QCOMPARE(
            peticiones("PATCH", "/orders/" + orderId + "/lines/" + estado->filas().at(1).id() + "/status")
                .last()
                .toObject()
                .value("body")
                .toObject()
                .value("status")
                .toString(),
            QStringLiteral("DELIVERED"));
    }

    // No network link: the send is queued and shows "Pedido #0" with every line pending; the actions
    // that need the server are off. Back online the queue is sent and the server's order shows.
    void offlineTheSendIsQueuedAndTheServersOrderFollows() {
        entrar(kMesero);
        mesaLibre();
        // Both are needed: the link report is what turns enLinea false, and the closed port makes
        // sure no request can reach the back end.
        red->informar(false);
        sinServidor();
        QVERIFY(!estado->enLinea());
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        // The same dish picked twice stays as two lines of one unit and is not merged into "2x".
        // The rows below and the final request body rely on this.
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        enviar();
        QVERIFY(estado->carrito().isEmpty());
        QCOMPARE(estado->numeroDePedido(), QStringLiteral("Pedido #0"));
        // An id with this prefix was made on this computer and is unknown to the server until the
        // queue is sent.
        QVERIFY(estado->pedido()->id().startsWith(kPrefijoLocal));
        QCOMPARE(filas(*estado), (QStringList{"1x Ajiaco santafereño|||Pendiente|quitar",
                                              "1x Ajiaco santafereño|||Pendiente|quitar"}));
        // Copied now because the order shown takes the server's id after the drain. sync keeps the
        // link between the two, which resolveOrderId is asked for below.
        const QString local = estado->pedido()->id();

        // The address is restored before the link is reported up, so anything that the link's
        // return sets going finds the server.
        conServidor();
        red->informar(true);
        QTRY_VERIFY(estado->enLinea());
        const auto r = esperar(sync->drain(), 20s);
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QTRY_VERIFY(estado->pedido() && !estado->pedido()->id().startsWith(kPrefijoLocal));
        QCOMPARE(sync->resolveOrderId(local), estado->pedido()->id());
        QVERIFY(estado->numeroDePedido() != QStringLiteral("Pedido #0"));
        // Two cart lines of one dish went as two lines.
        QCOMPARE(estado->filas().size(), 2);
        QCOMPARE(peticiones("POST", "/orders")
                     .last()
                     .toObject()
                     .value("body")
                     .toObject()
                     .value("lines")
                     .toArray()
                     .size(),
                 2);
    }

    // The link up and the server out of reach: the close button stays on, and the removal says why
    // it failed; the line stays.
    void linkUpServerUnreachableARemovalShowsTheFailure() {
        entrar(kAdmin);
        mesaLibre();
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        enviar();
        const QString lineId = estado->filas().at(0).id();
        QCOMPARE(estado->preguntaDeQuitar(lineId), QStringLiteral("¿Quitar 1x Ajiaco santafereño?"));
        sinServidor();
        // enLinea follows the link, not whether the server answers, so the removal is still
        // offered and has to fail through its request.
        QVERIFY(estado->enLinea());
        QSignalSpy avisos(estado.get(), &WaiterOrderState::aviso);
        // The task ends with ok() even though the removal failed; the failure reaches the user
        // only as a notice.
        QVERIFY(esperar(estado->quitar(lineId)).ok());
        QCOMPARE(avisos.count(), 1);
        // The exact wording is left open. It must only be non-empty and not contain "salió", the
        // word of the success message.
        QVERIFY2(!avisos.at(0).at(0).toString().isEmpty() &&
                     !avisos.at(0).at(0).toString().contains(QStringLiteral("salió")),
                 qPrintable(avisos.at(0).at(0).toString()));
        QCOMPARE(estado->filas().size(), 1);

        conServidor();
        // The failed attempt left the line as it was, so the same id can be removed now. Its
        // notice is the second one, at index 1.
        QVERIFY(esperar(estado->quitar(lineId)).ok());
        QCOMPARE(avisos.at(1).at(0).toString(), QStringLiteral("Ajiaco santafereño salió del pedido"));
        // A cancelled line is not listed and does not count.
        QVERIFY(estado->filas().isEmpty());
        QCOMPARE(estado->textoTotal(), QStringLiteral("Total: ") + Money::format(0));
    }

    void aRefusedRemovalShowsTheServersReason() {
        entrar(kAdmin);
        mesaLibre();
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        enviar();
        const QString lineId = estado->filas().at(0).id();
        // Answers the cancel request of this one line with a 409. The server's message must reach
        // the notice word for word, and the line must stay listed.
        b.script({{"method", "PATCH"},
                  {"path", "/orders/" + estado->pedido()->id() + "/lines/" + lineId + "/cancel"},
                  {"status", 409},
                  {"body", QJsonObject{{"message", "La línea ya está en preparación"}}}});
        QSignalSpy avisos(estado.get(), &WaiterOrderState::aviso);
        QVERIFY(esperar(estado->quitar(lineId)).ok());
        QCOMPARE(avisos.at(0).at(0).toString(), QStringLiteral("La línea ya está en preparación"));
        QCOMPARE(estado->filas().size(), 1);
    }

    void onlyPaymentsChargeMayCharge_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("cobra");
        QTest::newRow("waiter") << kMesero << false;
        QTest::newRow("cashier") << kCajero << true;
    }
    void onlyPaymentsChargeMayCharge() {
        QFETCH(QString, email);
        QFETCH(bool, cobra);
        // No order, table or channel is set, and the two rows differ only in who signs in, so the
        // answer comes from the user.
        entrar(email);
        QCOMPARE(estado->puedeCobrar(), cobra);
    }

    // The contact line of an order that is not at a table: the address and the phone, trimmed, each
    // only when there is one.
    void theAddressAndPhoneLine_data() {
        QTest::addColumn<QString>("canal");
        QTest::addColumn<QVariant>("direccion");
        QTest::addColumn<QVariant>("telefono");
        QTest::addColumn<QString>("linea");
        // An invalid QVariant means no value was given, which differs from the blank string in the
        // last row. Both leave the address out of the contact line, but only the missing one is
        // left out of the request.
        QTest::newRow("delivery, both") << "DELIVERY" << QVariant(" Calle 5 # 2-10 ")
                                        << QVariant(" 3001234567 ") << "Calle 5 # 2-10  ·  Tel. 3001234567";
        QTest::newRow("delivery, phone only")
            << "DELIVERY" << QVariant() << QVariant("3001234567") << "Tel. 3001234567";
        QTest::newRow("delivery, neither") << "DELIVERY" << QVariant() << QVariant() << "";
        QTest::newRow("takeout, blank address")
            << "TAKEOUT" << QVariant("  ") << QVariant("311") << "Tel. 311";
    }
    void theAddressAndPhoneLine() {
        QFETCH(QString, canal);
        QFETCH(QVariant, direccion);
        QFETCH(QVariant, telefono);
        QFETCH(QString, linea);
        entrar(kAdmin);
        estado->setChannel(canal);
        estado->setCustomerName(QStringLiteral("Ana"));
        estado->setDeliveryAddress(direccion);
        estado->setCustomerPhone(telefono);
        QCOMPARE(estado->titulo(), canal == QLatin1String("DELIVERY") ? QStringLiteral("Domicilio: Ana")
                                                                      : QStringLiteral("Para llevar: Ana"));
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        enviar();
        QVERIFY(estado->hayPedido());
        QCOMPARE(estado->lineaDeContacto(), linea);
        const QJsonObject cuerpo = peticiones("POST", "/orders").at(0).toObject().value("body").toObject();
        // Presence follows whether a value was given, not whether it has text: the "  " of the
        // takeout row is still sent as a key, although the contact line shows only the phone.
        QCOMPARE(cuerpo.contains("deliveryAddress"), direccion.isValid());
        QVERIFY(!cuerpo.contains("tableId"));
    }

    // The cart is priced at each reading by the promotions in force: a 2x1 at quantity 2 counts one
    // unit, whatever the line kept when it was picked.
    void aTwoForOneAtQuantityTwoCountsOneUnit() {
        entrar(kAdmin);
        mesaLibre();
        estado->agregar(plato("prod-gaseosa", "Gaseosa", 4500, 2), QStringLiteral("cat-bebidas"));
        // Promotions are not loaded yet, so both units count: 2 x 4500 = 9000.
        QCOMPARE(estado->totalDelCarrito(), 9000.0);
        // Loading the promotions touches no cart line, so the screen must announce the new total
        // by itself or a bound view would keep showing 9000.
        QSignalSpy cambios(estado.get(), &WaiterOrderState::changed);
        QVERIFY(esperar(promos->load()).ok());
        QVERIFY(cambios.count() > 0);
        QCOMPARE(estado->totalDelCarrito(), 4500.0);
        estado->agregar(plato("prod-gaseosa", "Gaseosa", 4500, 1), QStringLiteral("cat-bebidas"));
        // The line of two pays for one unit and the new single line pays in full: 4500 + 4500 =
        // 9000. The cart holds two lines, not one of three units.
        QCOMPARE(estado->totalDelCarrito(), 9000.0);
        QCOMPARE(estado->lineasEnCarrito(), 2);
    }

    // The order this screen created closes (paid elsewhere): no stale copy stays with "Cobrar"; the
    // table shows free and the next send makes a new order.
    void aCreatedOrderThatClosesIsNoLongerShown() {
        entrar(kAdmin);
        mesaLibre();
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        enviar();
        // A copy, because the screen drops the order when it closes and its id is still needed for
        // the event and the last check.
        const OrderModel creado = *estado->pedido();
        QVERIFY(estado->datosDelCobro().isValid());
        QCOMPARE(estado->datosDelCobro().value<DatosDelCobro>().pendiente, 28000.0);
        QCOMPARE(estado->datosDelCobro().value<DatosDelCobro>().yaPagado, 0.0);
        // The event is handed in directly, and the checks after it do not wait: the screen must
        // have let go of the order by the time this call returns.
        pedidos->applyRealtimeEvent(
            {{"type", "order.closed"}, {"orderId", creado.id()}, {"tableId", kMesa}, {"status", "CLOSED"}});
        QVERIFY(!estado->hayPedido());
        QCOMPARE(estado->encabezado(), QStringLiteral("Nuevo pedido"));
        QCOMPARE(estado->titulo(), QStringLiteral("2"));
        QVERIFY(estado->filas().isEmpty());
        QVERIFY(!estado->datosDelCobro().isValid());
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        enviar();
        // A second POST /orders shows that the new dish was not added to the closed order.
        QCOMPARE(peticiones("POST", "/orders").size(), 2);
        QVERIFY(estado->pedido()->id() != creado.id());
    }

    // A refused send keeps the cart and says why; a pick made while a send runs stays for the next.
    void aRefusedSendKeepsTheCartAndSaysWhy() {
        entrar(kAdmin);
        mesaLibre();
        // Limited to one use, so the refusal hits only the first send and the next one goes
        // through with the same cart.
        b.script({{"method", "POST"},
                  {"path", "/orders"},
                  {"times", 1},
                  {"status", 400},
                  {"body", QJsonObject{{"message", "El producto ya no se vende"}}}});
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        QSignalSpy avisos(estado.get(), &WaiterOrderState::aviso);
        enviar();
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(avisos.at(0).at(0).toString(), QStringLiteral("El producto ya no se vende"));
        QCOMPARE(estado->lineasEnCarrito(), 1);
        QVERIFY(!estado->hayPedido());
        QVERIFY(!estado->ocupado());

        // The back end handles the order as usual but keeps the reply back until release, which
        // holds the send open for as long as the test needs.
        const QString envioRetenido = b.script({{"method", "POST"},
                                                {"path", "/orders"},
                                                {"times", 1},
                                                {"holdReply", true},
                                                {"passthrough", true}});
        // The enviar helper would wait for the held reply and never get to release it. The task is
        // kept instead; it is already running before it is awaited, as ocupado shows.
        auto envio = estado->enviar();
        QVERIFY(estado->ocupado());
        QTRY_COMPARE(b.held(envioRetenido), 1);
        // A second send while one runs does nothing.
        QVERIFY(esperar(estado->enviar()).ok());
        // Picked after the running send took its lines. When that send succeeds it may clear only
        // what it sent, so the churrasco must remain in the cart.
        estado->agregar(churrascoConHuevo(), QStringLiteral("cat-fuertes"));
        QVERIFY(estado->ocupado());
        QCOMPARE(b.release(envioRetenido), 1);
        QVERIFY(esperar(std::move(envio)).ok());
        // One refused and one held: the press made in between added no request.
        QCOMPARE(peticiones("POST", "/orders").size(), 2);
        QCOMPARE(estado->lineasEnCarrito(), 1);
        QCOMPARE(estado->carrito().at(0).product().id, QStringLiteral("prod-churrasco"));
        QCOMPARE(estado->filas().size(), 1);
    }

    // The server stored the order and its reply was lost: a gateway's 502, a reply cut into nothing
    // readable, or a dropped connection on a computer whose outbox cannot be written. The cart stays,
    // and pressing again (with a dish picked in between, or not) makes no second order: the server
    // holds one, with every line once, and the screen shows it sent.
    void aLostReplyAndASecondPressMakeOneOrder_data() {
        // falla is the reply that replaces the real one, colaRota swaps in orders whose outbox
        // cannot be written, and otroPlato picks one more dish between the two presses. Four cases
        // for each of two channels make eight rows.
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QJsonObject>("falla");
        QTest::addColumn<bool>("colaRota");
        QTest::addColumn<bool>("otroPlato");
        const QJsonObject puerta{{"status", 502}, {"body", QJsonObject{{"message", "Bad Gateway"}}}};
        const QJsonObject ilegible{{"rawBody", "<html>cortado"}, {"contentType", "text/html"}};
        // In the offline test a send that can be queued empties the cart. Here the cart has to
        // stay, so the rows with a dropped connection also take the outbox away.
        const QJsonObject caida{{"drop", true}};
        for (const char *channel : {"DINE_IN", "TAKEOUT"}) {
            const QString c = QString::fromLatin1(channel);
            QTest::addRow("%s, 502", channel) << c << puerta << false << false;
            QTest::addRow("%s, 502, a dish picked since", channel) << c << puerta << false << true;
            QTest::addRow("%s, unreadable", channel) << c << ilegible << false << false;
            QTest::addRow("%s, dropped, outbox unwritable", channel) << c << caida << true << false;
        }
    }
    void aLostReplyAndASecondPressMakeOneOrder() {
        QFETCH(QString, channel);
        QFETCH(QJsonObject, falla);
        QFETCH(bool, colaRota);
        QFETCH(bool, otroPlato);
        entrar(kAdmin);
        // The outbox file lives where no file can be made.
        const QString bloqueo = carpeta->filePath(QStringLiteral("no-soy-carpeta"));
        // A plain file stands where the database path needs a folder, so nothing can be created
        // below it. This does not depend on file permissions, which an administrator account may
        // bypass.
        QFile archivo(bloqueo);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.close();
        AppDatabase rota(QDir(bloqueo).filePath(QStringLiteral("fogonaro_db.sqlite")));
        // Shares the client, the sync engine and the session with pedidos; only the database
        // differs.
        OrdersProvider sinCola(api, rota, *sync, *auth);
        if (colaRota) estado->setOrders(&sinCola);
        if (channel == QLatin1String("DINE_IN")) {
            mesaLibre();
        } else {
            estado->setChannel(channel);
            estado->setCustomerName(QStringLiteral("Luis"));
            estado->setCustomerPhone(QStringLiteral("3001234567"));
        }
        estado->agregar(churrascoConHuevo(), QStringLiteral("cat-fuertes"));
        estado->agregar(ajiaco(2), QStringLiteral("cat-fuertes"));

        // With passthrough the back end stores the order first, and only then is the reply
        // replaced or the connection dropped. One use only, so the second press gets a real
        // answer.
        QJsonObject guion{{"method", "POST"}, {"path", "/orders"}, {"passthrough", true}, {"times", 1}};
        if (falla.contains("drop"))
            guion.insert("drop", true);
        else
            guion.insert("answer", falla);
        b.script(guion);
        QSignalSpy avisos(estado.get(), &WaiterOrderState::aviso);
        enviar();
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(estado->lineasEnCarrito(), 2);
        QVERIFY(!estado->hayPedido());
        QCOMPARE(b.state()["orders"].toArray().size(), 1); // stored all the same

        // The extra dish makes the second cart differ from the first, so the repeat cannot be
        // recognised by comparing whole carts; the server must still end up with one order of
        // three lines.
        if (otroPlato) estado->agregar(plato("prod-gaseosa", "Gaseosa", 4500), QStringLiteral("cat-bebidas"));
        enviar();
        const QJsonArray enElServidor = b.state()["orders"].toArray();
        QCOMPARE(enElServidor.size(), 1);
        const QString orderId = enElServidor.at(0)["id"].toString();
        QCOMPARE(enElServidor.at(0)["channel"].toString(), channel);
        QStringList crids;
        // Each stored line carries the request id its client gave it. As many distinct ids as
        // lines, 2 or 3, means that no line was stored twice by the second press.
        for (const QJsonValue &l : b.state()["lines"].toArray())
            if (l["orderId"].toString() == orderId) crids << l["clientRequestId"].toString();
        QCOMPARE(crids.size(), otroPlato ? 3 : 2);
        QCOMPARE(QSet<QString>(crids.begin(), crids.end()).size(), crids.size());

        QVERIFY(estado->hayPedido());
        QCOMPARE(estado->pedido()->id(), orderId);
        QCOMPARE(estado->numeroDePedido(),
                 QStringLiteral("Pedido #%1").arg(enElServidor.at(0)["orderNumber"].toInt()));
        QVERIFY(estado->carrito().isEmpty());
        QCOMPARE(estado->filas().size(), otroPlato ? 3 : 2);
        QCOMPARE(estado->textoDeEnviar(), QStringLiteral("Agregar"));
        // sinCola is destroyed when this function returns, while estado lives until cleanup, so
        // the screen is pointed back at pedidos first.
        if (colaRota) estado->setOrders(pedidos.get());
    }

    // An existing order passed in shows as it is followed by the orders; one closed stays as passed.
    void anExistingOrderPassedIn() {
        entrar(kAdmin);
        // Created through the orders directly, not by the screen, so that the screen meets it only
        // through setOrder.
        const auto creado = esperar(
            pedidos->createOrder(QStringLiteral("branch-centro"), {ajiaco()}, QStringLiteral("TAKEOUT"),
                                 DatosDelPedido{{}, QStringLiteral("Luis"), {}, {}, {}}));
        QVERIFY(creado.ok());
        estado->setOrder(QVariant::fromValue(*creado.valor));
        QCOMPARE(estado->titulo(), QStringLiteral("Para llevar: Luis"));
        QCOMPARE(estado->filas().size(), 1);
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        enviar();
        // No table or channel was set on the screen; the order passed in is enough to send the new
        // dish to its lines.
        QCOMPARE(peticiones("POST", "/orders/" + creado.valor->id() + "/lines").size(), 1);
        QCOMPARE(estado->filas().size(), 2);
    }
};

FOG_QTEST_GUILESS_MAIN(TestWaiterOrderState)
#include "tst_waiter_order_state.moc"
