// The counter sale's logic against the fake back end: the cart's amounts with the demo promotions,
// the "COUNTER" order made of the cart taken at "Cobrar", the charge sheet asked for at the server's
// total or (offline) at the total shown, the cart after the sheet closes, what stays possible while
// the order is being created, and the failures that keep the cart.
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/orders/mostrador_state.h"
#include "features/orders/orders_provider.h"
#include "features/orders/takeout_delivery_state.h"
#include "features/promotions/promotions_provider.h"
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

#include <memory>

using namespace std::chrono_literals;

namespace {
const QString kCentro = QStringLiteral("branch-centro");

// Builds a line straight from values, without the picker. Each draft has its own clientRequestId,
// so a test that takes a line out later keeps the draft in order to name it.
CartLineDraft plato(const QString &id, const QString &nombre, double precio, int cantidad,
                    QList<CartLineDraft::Opcion> opciones = {}, const QString &notas = {}) {
    return CartLineDraft({id, nombre, QStringLiteral("KITCHEN"), precio}, cantidad, notas,
                         std::move(opciones), 0);
}
// At the default quantity: 2 × 7000 = 14000, less 10 % = 12600, a saving of 1400.
CartLineDraft jugo(int cantidad = 2) {
    return plato(QStringLiteral("prod-jugo-lulo"), QStringLiteral("Jugo de lulo"), 7000, cantidad);
}
// At the default quantity the 2x1 applies: 9000 becomes 4500. Tests wanting the plain price ask
// for one.
CartLineDraft gaseosa(int cantidad = 2) {
    return plato(QStringLiteral("prod-gaseosa"), QStringLiteral("Gaseosa"), 4500, cantidad);
}
// No demo promotion touches this dish: it counts 28000 in the sums below.
CartLineDraft ajiaco() {
    return plato(QStringLiteral("prod-ajiaco"), QStringLiteral("Ajiaco santafereño"), 28000, 1);
}
// The late pick, chosen while an order is being created. Its 9000 must not appear in that sale.
CartLineDraft limonada() {
    return plato(QStringLiteral("prod-limonada"), QStringLiteral("Limonada de coco"), 9000, 1);
}
} // namespace

// Only the back end, the client, the channel and the in-memory store last through the whole run.
// The database, the providers and the state are built anew for each test in init() and destroyed
// in cleanup(), so neither a cart nor a queue passes from one test to the next.
class TestMostradorState : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SyncEngine> sync;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<OrdersProvider> orders;
    std::unique_ptr<PromotionsProvider> promociones;
    std::unique_ptr<MostradorState> estado;
    // A local port where nothing listens, looked up once. Requests sent there fail to connect,
    // which is how the tests go offline.
    int m_cerrado = 0;

    void conServidor() { ServerAddress::set(b.address()); }
    // Going offline only changes the address: the back end keeps running with its data, and
    // conServidor() returns to it.
    void sinServidor() { ServerAddress::set(QStringLiteral("http://127.0.0.1:%1/api").arg(m_cerrado)); }

    // The titles in cart order, quantity included, so one comparison checks which lines remain,
    // how many units each has and their order.
    QStringList titulos() const {
        QStringList out;
        for (const FilaDelMostrador &f : estado->filas().valores())
            out << f.titulo();
        return out;
    }
    // What the server has stored, unlike posts(), which lists what it was sent. The two differ
    // when an order is sent twice and stored once.
    QJsonArray pedidosDelServidor() { return b.state()[QStringLiteral("orders")].toArray(); }
    QJsonArray posts() { return b.requests(QStringLiteral("method=POST&path=/orders")); }
    // "Cobrar", then the charge sheet asked for: {orderId, monto}.
    QList<QVariant> cobrarHastaLaHoja() {
        // The spy exists before the press, so the signal can't be missed. An empty list means that
        // the sale did not start or that no sheet was asked for in 20 seconds; callers check for
        // size 2.
        QSignalSpy hoja(estado.get(), &MostradorState::abrirCobro);
        estado->cobrar();
        // cobrar() sets the busy flag before it returns, so its absence already means that nothing
        // was started and waiting is pointless.
        if (!estado->ocupado()) return {};
        if (!hoja.wait(20000)) return {};
        return hoja.takeFirst();
    }

private slots:
    void initTestCase() {
        QVERIFY2(b.start(), qPrintable(b.error()));
        m_cerrado = puertoSinServidor();
    }
    // The steps depend on one another: the login needs the address, the queue's owner needs the
    // login, and the promotions are loaded before the state exists, so the first line added is
    // priced with them.
    void init() {
        b.reset();
        // An earlier test may have ended with the address pointing at the dead port.
        conServidor();
        // The client outlives each test, so the token of the previous login is dropped by hand.
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        // A new folder for each test means an empty database, with nothing left waiting in the
        // queue.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        db = std::make_unique<AppDatabase>(dir->filePath(QStringLiteral("fogonaro_db.sqlite")));
        sync = std::make_unique<SyncEngine>(api, *db);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        orders = std::make_unique<OrdersProvider>(api, *db, *sync, *auth);
        promociones = std::make_unique<PromotionsProvider>(api, *auth);
        QVERIFY(esperar(auth->login(kCajero, kClaveDemo)).valor.value_or(false));
        // The two ids are optionals with a value only when there is a session, so this dereference
        // relies on the login verified just above.
        sync->setUsuario(SelloDeCola{*auth->tenantId(), *auth->userId()});
        QVERIFY(esperar(promociones->load()).ok());
        estado = std::make_unique<MostradorState>();
        estado->setOrders(orders.get());
        estado->setPromociones(promociones.get());
        estado->setBranchId(kCentro);
        // Forgets the requests of the login and of the promotions, leaving the record to the
        // test's own.
        b.clearRequests();
    }
    // The reverse of the order of construction, because each object was given references or
    // pointers to earlier ones. The database is closed before its folder is deleted.
    void cleanup() {
        estado.reset();
        promociones.reset();
        orders.reset();
        auth.reset();
        sync.reset();
        db.reset();
        dir.reset();
    }

    void anEmptyCartShowsTheHintAndChargesNothing() {
        QVERIFY(estado->vacio());
        QCOMPARE(
            MostradorState::textoVacio(),
            QStringLiteral(
                "Toca los platos de arriba. Se cobra en el momento: sin mesa, sin nombre y sin teléfono."));
        QCOMPARE(estado->textoTotal(), QStringLiteral("Total: ") + Money::format(0));
        QCOMPARE(estado->textoAhorro(), QString());
        // This spy lives through the whole test next to the helper's own. Its final count of 1
        // therefore also covers the press on the empty cart.
        QSignalSpy hoja(estado.get(), &MostradorState::abrirCobro);
        estado->cobrar();
        QVERIFY(!estado->ocupado());
        QCOMPARE(hoja.count(), 0);
        // Charging an empty cart is simply ignored, with no message to show.
        QCOMPARE(estado->error(), QString());
        // Nothing went out: the sale made next is the only one the server hears of, and its sheet the
        // only one asked for.
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        QCOMPARE(cobrarHastaLaHoja().size(), 2);
        QCOMPARE(hoja.count(), 1);
        const QJsonArray enviados = posts();
        QCOMPARE(enviados.size(), 1);
        QCOMPARE(enviados.at(0)[QStringLiteral("body")][QStringLiteral("lines")].toArray().size(), 1);
    }

    // Each line priced with the promotions in force at the time of the build.
    void eachLineIsPricedWithThePromotions_data() {
        QTest::addColumn<QString>("producto");
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("subtitulo");
        QTest::addColumn<double>("importe");
        QTest::addColumn<double>("ahorro");
        // 14000 less 1400. The subtitle stays empty although there is a saving: this percentage
        // shows only in the amount and in the cart's saving.
        QTest::newRow("10 % off, two juices") << "jugo" << 2 << "2x Jugo de lulo"
                                              << "" << 12600.0 << 1400.0;
        // Of two units one is free: 9000 − 4500 = 4500, and here the row itself names the
        // promotion.
        QTest::newRow("2x1 at quantity 2") << "gaseosa" << 2 << "2x Gaseosa"
                                           << "Promoción −$4.500" << 4500.0 << 4500.0;
        // The same promotion is in force, but one unit completes no pair, so there is no saving
        // and no subtitle.
        QTest::newRow("2x1 at quantity 1") << "gaseosa" << 1 << "1x Gaseosa"
                                           << "" << 4500.0 << 0.0;
        // Extras add to the price: 28000 + 2500 + 1000 = 31500. The subtitle joins the options
        // with commas and puts the notes after a dot.
        QTest::newRow("no promotion, options and notes") << "ajiaco" << 1 << "1x Ajiaco santafereño"
                                                         << "Aguacate, Arroz · sin cebolla" << 31500.0 << 0.0;
    }
    void eachLineIsPricedWithThePromotions() {
        QFETCH(QString, producto);
        QFETCH(int, cantidad);
        QFETCH(QString, titulo);
        QFETCH(QString, subtitulo);
        QFETCH(double, importe);
        QFETCH(double, ahorro);
        // A product other than the first two falls to the ajiaco branch, which has its quantity
        // fixed at 1 and does not read the column.
        if (producto == QLatin1String("jugo"))
            estado->agregar(jugo(cantidad), QStringLiteral("cat-bebidas"));
        else if (producto == QLatin1String("gaseosa"))
            estado->agregar(gaseosa(cantidad), QStringLiteral("cat-bebidas"));
        else
            estado->agregar(plato(QStringLiteral("prod-ajiaco"), QStringLiteral("Ajiaco santafereño"), 28000,
                                  1, {{"mod-a", "Aguacate", 2500}, {"mod-b", "Arroz", 1000}},
                                  QStringLiteral("sin cebolla")),
                            QStringLiteral("cat-fuertes"));
        QCOMPARE(estado->filas().size(), 1);
        const FilaDelMostrador f = estado->filas().at(0);
        QCOMPARE(f.titulo(), titulo);
        QCOMPARE(f.subtitulo(), subtitulo);
        QCOMPARE(f.importe(), importe);
        QCOMPARE(f.textoImporte(), Money::format(importe));
        // With a single line the cart's total has to equal that line's amount.
        QCOMPARE(estado->total(), importe);
        QCOMPARE(estado->ahorro(), ahorro);
        QCOMPARE(estado->textoAhorro(),
                 ahorro > 0 ? QStringLiteral("  ahorra ") + Money::format(ahorro) : QString());
    }

    // The total and the saving add up the lines; when the promotions change, the cart follows.
    void theTotalAndTheSavingFollowThePromotions() {
        estado->agregar(jugo(), QStringLiteral("cat-bebidas"));
        estado->agregar(gaseosa(), QStringLiteral("cat-bebidas"));
        // 12600 + 4500 = 17100, and the savings add up likewise: 1400 + 4500 = 5900.
        QCOMPARE(estado->total(), 12600.0 + 4500.0);
        QCOMPARE(estado->textoTotal(), QStringLiteral("Total: $17.100"));
        QCOMPARE(estado->textoAhorro(), QStringLiteral("  ahorra $5.900"));

        // From here the server answers with no promotions. Reloading the provider is the only step
        // taken: the cart itself is not touched.
        b.script({{"method", "GET"}, {"path", "/promotions"}, {"body", QJsonArray{}}});
        QVERIFY(esperar(promociones->load()).ok());
        // Full prices again: 2 × 7000 + 2 × 4500 = 23000.
        QCOMPARE(estado->total(), 14000.0 + 9000.0);
        QCOMPARE(estado->textoAhorro(), QString());
        // Row 1 is the soda, whose 2x1 text has to go together with the discount.
        QCOMPARE(estado->filas().at(1).subtitulo(), QString());
    }

    void quitarAndVaciarRemoveLines() {
        estado->agregar(jugo(), QStringLiteral("cat-bebidas"));
        // The draft is kept because quitar() identifies the line by its clientRequestId and not by
        // its position.
        const CartLineDraft g = gaseosa();
        estado->agregar(g, QStringLiteral("cat-bebidas"));
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        estado->quitar(g.clientRequestId());
        // The middle line went and the others kept their order.
        QCOMPARE(titulos(), (QStringList{"2x Jugo de lulo", "1x Ajiaco santafereño"}));
        estado->vaciar();
        QVERIFY(estado->vacio());
    }

    // Closing the sheet without charging empties the cart all the same; the order stays open on the
    // server, listed among the unfinished ones as a takeout without a name.
    void theSheetClosedWithoutChargingLeavesTheOrderOpen() {
        // One soda, so the 2x1 stays out and the sum is plain: 4500 + 28000 = 32500.
        estado->agregar(gaseosa(1), QStringLiteral("cat-bebidas"));
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        const QList<QVariant> hoja = cobrarHastaLaHoja();
        QCOMPARE(hoja.size(), 2);
        const QString orderId = hoja.at(0).toString();
        // The "order-" prefix marks an id given by the server; an order made offline starts with
        // "local-".
        QVERIFY(orderId.startsWith(QStringLiteral("order-")));
        QCOMPARE(hoja.at(1).toDouble(), 4500.0 + 28000.0);
        QVERIFY(estado->ocupado());

        // The order carries the channel and nothing of a customer or a table.
        const QJsonArray enviados = posts();
        QCOMPARE(enviados.size(), 1);
        const QJsonObject cuerpo = enviados.at(0)[QStringLiteral("body")].toObject();
        QCOMPARE(cuerpo[QStringLiteral("channel")].toString(), QStringLiteral("COUNTER"));
        QCOMPARE(cuerpo[QStringLiteral("branchId")].toString(), kCentro);
        // The keys have to be absent: one sent as null or as an empty text would fail as well.
        for (const char *clave :
             {"tableId", "customerName", "customerPhone", "deliveryAddress", "platformName"})
            QVERIFY2(!cuerpo.contains(QLatin1String(clave)), clave);
        QCOMPARE(cuerpo[QStringLiteral("lines")].toArray().size(), 2);

        // The state is only told that the sheet closed, not whether anything was paid, so it
        // empties the cart in both cases.
        estado->cobroCerrado();
        QVERIFY(estado->vacio());
        QVERIFY(!estado->ocupado());
        QCOMPARE(pedidosDelServidor().at(0)[QStringLiteral("status")].toString(), QStringLiteral("OPEN"));

        TakeoutDeliveryState lista;
        lista.setOrders(orders.get());
        lista.setBranchId(kCentro);
        // Reloading is asynchronous; the spy is set up before it starts so that its end can't slip
        // by.
        QSignalSpy fin(&lista, &TakeoutDeliveryState::recargada);
        lista.recargar();
        QVERIFY(fin.wait(20000));
        QCOMPARE(lista.filasDeLaLista().size(), 1);
        const FilaDeDomicilio f = lista.filasDeLaLista().at(0);
        QCOMPARE(f.id(), orderId);
        // The title ends in a space because the customer's name that would follow is empty.
        QCOMPARE(f.titulo(), QStringLiteral("Para llevar: "));
        QCOMPARE(f.seccion(), TakeoutDeliveryState::kEnCurso);
        QCOMPARE(lista.encabezadoDe(TakeoutDeliveryState::kEnCurso), QStringLiteral("En curso  ·  1"));
    }

    // Offline: the sheet opens on the provisional order at the total shown under the cart; the payments
    // it registers queue after the order, and one order with its payment reaches the server.
    void offlineTheProvisionalOrderIsChargedAtTheTotalShown() {
        estado->agregar(jugo(), QStringLiteral("cat-bebidas"));
        estado->agregar(gaseosa(), QStringLiteral("cat-bebidas"));
        // Taken before the connection goes, as the figure that the sheet and later the stored
        // payment have to match.
        const double mostrado = estado->total();
        QCOMPARE(mostrado, 17100.0);
        // The promotions were loaded while online, so the cart keeps its discounted prices; what
        // fails to go out is the order.
        sinServidor();
        const QList<QVariant> hoja = cobrarHastaLaHoja();
        QCOMPARE(hoja.size(), 2);
        const QString orderId = hoja.at(0).toString();
        QVERIFY(orderId.startsWith(QStringLiteral("local-")));
        QCOMPARE(hoja.at(1).toDouble(), mostrado);

        // The payment is registered on the provisional id, before the server knows of any order.
        // It asks for exactly the amount the sheet was given.
        PagoAEnviar pago;
        pago.clientRequestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        pago.method = QStringLiteral("CASH");
        pago.amount = hoja.at(1).toDouble();
        const auto cobro = esperar(orders->registrarPagos(orderId, {pago}));
        QVERIFY2(cobro.ok(), qPrintable(cobro.mensaje()));
        // Success here means queued and not yet delivered, which enCola tells apart.
        QVERIFY(cobro.valor->enCola);
        estado->cobroCerrado();
        QVERIFY(estado->vacio());

        conServidor();
        // Sends what was queued, the order ahead of its payment. Both the end of the drain and an
        // empty last error are required.
        QVERIFY(esperar(sync->drain(), 20s).terminado);
        QVERIFY2(sync->lastError().isEmpty(), qPrintable(sync->lastError()));
        const QJsonArray pedidos = pedidosDelServidor();
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos.at(0)[QStringLiteral("channel")].toString(), QStringLiteral("COUNTER"));
        const QJsonArray pagos = b.state()[QStringLiteral("payments")].toArray();
        QCOMPARE(pagos.size(), 1);
        // The payment was registered on a "local-" id and arrives with the server's id, so the
        // queue has to swap one for the other once the order exists.
        QCOMPARE(pagos.at(0)[QStringLiteral("orderId")].toString(),
                 pedidos.at(0)[QStringLiteral("id")].toString());
        QCOMPARE(pagos.at(0)[QStringLiteral("amount")].toDouble(), mostrado);
    }

    // While the order is being created: "Vaciar", "Quitar" and "Cobrar" do nothing, picking still works,
    // and a dish picked meanwhile is neither ordered nor charged, and stays for the next sale.
    void whileChargingOnlyPickingWorksAndALatePickStays() {
        // The order is made at once; its reply waits until the test has pressed everything.
        const QString creacion = b.script({{"method", "POST"},
                                           {"path", "/orders"},
                                           {"passthrough", true},
                                           {"holdReply", true},
                                           {"times", 1}});
        const CartLineDraft g = gaseosa(1);
        estado->agregar(g, QStringLiteral("cat-bebidas"));
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        // The helper is no use here, since the test has to act between the press and the sheet.
        QSignalSpy hoja(estado.get(), &MostradorState::abrirCobro);
        estado->cobrar();
        QVERIFY(estado->ocupado());
        // Once the reply is held the server already has the order, so whatever is pressed next
        // really falls within the charging.
        QTRY_COMPARE(b.held(creacion), 1);
        QVERIFY(estado->ocupado());
        estado->vaciar();
        estado->quitar(g.clientRequestId());
        // Had either press worked, fewer than two lines would be left.
        QCOMPARE(estado->filas().size(), 2);
        // The effect of this second press is checked further down: a single POST and a single
        // sheet.
        estado->cobrar();
        estado->agregar(limonada(), QStringLiteral("cat-bebidas"));
        QCOMPARE(estado->filas().size(), 3);
        QCOMPARE(b.release(creacion), 1);

        // The release's own round trip may already have let the reply in: count, do not wait for the next.
        QTRY_COMPARE(hoja.count(), 1);
        QCOMPARE(posts().size(), 1);
        // 4500 + 28000 = 32500: the lemonade's 9000, already in the cart by now, is left out.
        QCOMPARE(hoja.at(0).at(1).toDouble(), 4500.0 + 28000.0);
        const QJsonArray lineas = b.state()[QStringLiteral("lines")].toArray();
        QCOMPARE(lineas.size(), 2);
        for (const QJsonValue &l : lineas)
            QVERIFY(l[QStringLiteral("productId")].toString() != QLatin1String("prod-limonada"));

        // Closing the sheet takes out the lines that were part of the sale, not whatever the cart
        // holds, so the late pick survives.
        estado->cobroCerrado();
        QVERIFY(!estado->ocupado());
        QCOMPARE(titulos(), QStringList{"1x Limonada de coco"});
    }

    // The branch is checked before anything is sent: the press leaves a message, keeps the cart
    // and never becomes busy.
    void withoutABranchNothingIsSent() {
        estado->setBranchId(QString());
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        estado->cobrar();
        QCOMPARE(estado->error(), QStringLiteral("Elige una sucursal antes de vender."));
        QVERIFY(!estado->ocupado());
        QCOMPARE(estado->filas().size(), 1);
        QCOMPARE(posts().size(), 0);

        // The next "Cobrar" clears it; its sale is the only one the server heard of.
        estado->setBranchId(kCentro);
        QCOMPARE(cobrarHastaLaHoja().size(), 2);
        QCOMPARE(estado->error(), QString());
        const QJsonArray enviados = posts();
        QCOMPARE(enviados.size(), 1);
        QCOMPARE(enviados.at(0)[QStringLiteral("body")][QStringLiteral("branchId")].toString(), kCentro);
    }

    // The server stored the sale and its reply was lost (a gateway's 502, a reply that cannot be
    // read): "Cobrar" again opens the sheet on that same order, with a dish picked since added to it.
    // A dish taken out of the cart makes it another sale: what was stored stays open and unpaid (listed
    // among the unfinished orders), and the sheet charges only what the cart still holds.
    void aLostReplyAndASecondCobrarMakeOneOrder_data() {
        // "falla" is the reply put in place of the real one, "luego" what the cashier does before
        // pressing again, "pedidos" the orders the server ends up with, and "monto" what the
        // second sheet asks for.
        QTest::addColumn<QJsonObject>("falla");
        QTest::addColumn<QString>("luego");
        QTest::addColumn<int>("pedidos");
        QTest::addColumn<double>("monto");
        // Two ways of losing the reply: an error status with a readable message, and a body that
        // is not JSON at all.
        const QJsonObject puerta{{"status", 502}, {"body", QJsonObject{{"message", "Bad Gateway"}}}};
        const QJsonObject ilegible{{"rawBody", "<html>cortado"}, {"contentType", "text/html"}};
        QTest::newRow("502") << puerta << "nada" << 1 << 4500.0 + 28000.0;
        QTest::newRow("unreadable") << ilegible << "nada" << 1 << 4500.0 + 28000.0;
        // The new dish joins the order already stored: 32500 + 32000 = 64500, still one order.
        QTest::newRow("502, a dish picked since") << puerta << "agregar" << 1 << 4500.0 + 28000.0 + 32000.0;
        // Without the soda only the ajiaco is charged, 28000, on a second order; the first stays
        // behind with both dishes.
        QTest::newRow("502, a dish taken out") << puerta << "quitar" << 2 << 28000.0;
    }
    void aLostReplyAndASecondCobrarMakeOneOrder() {
        QFETCH(QJsonObject, falla);
        QFETCH(QString, luego);
        QFETCH(int, pedidos);
        QFETCH(double, monto);
        const CartLineDraft g = gaseosa(1);
        estado->agregar(g, QStringLiteral("cat-bebidas"));
        estado->agregar(ajiaco(), QStringLiteral("cat-fuertes"));
        // "passthrough" lets the server store the order and "answer" replaces what it replies.
        // With "times" at 1, the second press gets the true reply.
        b.script({{"method", "POST"},
                  {"path", "/orders"},
                  {"passthrough", true},
                  {"times", 1},
                  {"answer", falla}});
        QSignalSpy hoja(estado.get(), &MostradorState::abrirCobro);
        estado->cobrar();
        QTRY_VERIFY(!estado->ocupado());
        QVERIFY(!estado->error().isEmpty());
        QCOMPARE(hoja.count(), 0);
        QCOMPARE(estado->filas().size(), 2);
        // The till saw a failure, yet the order exists: this is the situation the second press has
        // to cope with.
        QCOMPARE(pedidosDelServidor().size(), 1);

        if (luego == QLatin1String("agregar"))
            estado->agregar(plato(QStringLiteral("prod-bandeja"), QStringLiteral("Bandeja paisa"), 32000, 1),
                            QStringLiteral("cat-fuertes"));
        if (luego == QLatin1String("quitar")) estado->quitar(g.clientRequestId());
        const QList<QVariant> abierta = cobrarHastaLaHoja();
        QCOMPARE(abierta.size(), 2);
        QCOMPARE(estado->error(), QString());
        const QJsonArray enElServidor = pedidosDelServidor();
        QCOMPARE(enElServidor.size(), pedidos);
        const QString orderId = abierta.at(0).toString();
        // The last order stored is the only one in the first three rows, and the second one when a
        // dish was taken out.
        QCOMPARE(enElServidor.last()[QStringLiteral("id")].toString(), orderId);
        QCOMPARE(abierta.at(1).toDouble(), monto);
        // Only the lines of the charged order are gathered, since after "quitar" the server also
        // keeps those of the abandoned one.
        QStringList crids;
        for (const QJsonValue &l : b.state()[QStringLiteral("lines")].toArray())
            if (l[QStringLiteral("orderId")].toString() == orderId)
                crids << l[QStringLiteral("clientRequestId")].toString();
        // As many lines as the cart holds, and no id repeated: a dish resent with the second press
        // must not be stored twice.
        QCOMPARE(crids.size(), estado->filas().size());
        QCOMPARE(QSet<QString>(crids.begin(), crids.end()).size(), crids.size());
        estado->cobroCerrado();
        QVERIFY(estado->vacio());
    }

    // Whatever keeps the order from being made shows its message under the cart, which stays.
    void aFailedOrderKeepsTheCartAndSaysWhy_data() {
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("mensaje");
        // A refusal from the server, whose own message has to reach the cashier word for word.
        QTest::newRow("refused") << QJsonObject{{"status", 409},
                                                {"body", QJsonObject{{"message", "No hay caja abierta"}}}}
                                 << "No hay caja abierta";
        // The status says created, but the id is a number and the body has nothing else of an
        // order. The empty text in the second column means that any message will do.
        QTest::newRow("a reply that is not an order")
            << QJsonObject{{"status", 201}, {"body", QJsonObject{{"id", 5}}}} << "";
    }
    void aFailedOrderKeepsTheCartAndSaysWhy() {
        QFETCH(QJsonObject, guion);
        QFETCH(QString, mensaje);
        // The rows hold only the reply; what it applies to is added here, once for both.
        guion.insert(QStringLiteral("method"), QStringLiteral("POST"));
        guion.insert(QStringLiteral("path"), QStringLiteral("/orders"));
        guion.insert(QStringLiteral("times"), 1);
        b.script(guion);
        estado->agregar(jugo(), QStringLiteral("cat-bebidas"));
        QSignalSpy hoja(estado.get(), &MostradorState::abrirCobro);
        estado->cobrar();
        QTRY_VERIFY(!estado->ocupado());
        QVERIFY(!estado->error().isEmpty());
        if (!mensaje.isEmpty()) QCOMPARE(estado->error(), mensaje);
        QCOMPARE(hoja.count(), 0);
        QCOMPARE(titulos(), QStringList{"2x Jugo de lulo"});
        // A sheet closing now belongs to no sale: the cart stays.
        estado->cobroCerrado();
        QCOMPARE(estado->filas().size(), 1);
    }
};

// The state is tested without QML or a window, so the GUI-less main is enough; the asynchronous
// calls still need its event loop.
FOG_QTEST_GUILESS_MAIN(TestMostradorState)
#include "tst_mostrador_state.moc"
