// The takeout and delivery list's logic against the fake back end: the rows of its demo orders (and
// of platform orders without a name), the two sections and their headers, the reload of both lists
// with its failure when nothing is listed, "Entregado" accepted and refused, and the new-order
// dialog's checks with the values the order screen is opened with.
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/orders/orders_provider.h"
#include "features/orders/takeout_delivery_state.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {
// The branch the state is set to and the test orders are created in; a different one on either
// side would leave the list empty.
const QString kCentro = QStringLiteral("branch-centro");

// Keeps the order of the list, so it serves to compare the sorting as well as to say what was
// listed when a row is missing.
QStringList titulos(const TakeoutDeliveryState::Filas &filas) {
    QStringList out;
    for (const FilaDeDomicilio &f : filas.valores())
        out << f.titulo();
    return out;
}
} // namespace

// Runs the list's state over real objects, with just the server faked. Everything from the
// database to the state is rebuilt for each case, while the server, the client and the two auth
// helpers last for the class.
class TestTakeoutDeliveryState : public QObject {
    Q_OBJECT
    TestBackend b;
    // Shared by all the cases, so init() clears the token the previous one signed in with.
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    // From here down, each object is built on some of those above it. The implicit destruction
    // order and cleanup() both go from the bottom up.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SyncEngine> sync;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<OrdersProvider> orders;
    std::unique_ptr<TakeoutDeliveryState> estado;

    // Runs one full reload and returns when it has ended, well or badly. It needs a branch to be
    // set, since without one the state does not become busy and the first check fails.
    void recargar() {
        // Listening starts before the reload, so its end cannot be missed.
        QSignalSpy fin(estado.get(), &TakeoutDeliveryState::recargada);
        estado->recargar();
        QVERIFY(estado->carga()->ocupado());
        QVERIFY(fin.wait(20000));
        QVERIFY(!estado->carga()->ocupado());
    }
    // Returns a copy of the first row with that title, or nothing once it is gone. A copy does not
    // follow later changes, so the cases call this again after each action. Dereferencing the
    // result is valid just while the row is listed.
    std::optional<FilaDeDomicilio> fila(const QString &titulo) const {
        for (const FilaDeDomicilio &f : estado->filasDeLaLista().valores())
            if (f.titulo() == titulo) return f;
        return std::nullopt;
    }
    // Creates an order of one drink in the branch and returns its id, or an empty string when the
    // server refuses it. It posts directly through the client, so neither the holder nor the state
    // knows the order until the next reload.
    QString crear(const QJsonObject &extra) {
        QJsonObject body{
            {"branchId", kCentro},
            {"clientRequestId", QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {"lines", QJsonArray{QJsonObject{{"productId", "prod-gaseosa"},
                                             {"quantity", 1},
                                             {"clientRequestId", QUuid::createUuid().toString()}}}}};
        // Inserting replaces a key that is already there, so `extra` can override the defaults as
        // well as add to them.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            body.insert(it.key(), it.value());
        auto r = esperar(api.post(QStringLiteral("/orders"), body));
        // A warning and not a QVERIFY, which expands to a bare return and cannot be used in a
        // function that returns a value.
        if (!r.ok()) qWarning("creating an order failed: %s", qPrintable(r.mensaje()));
        return r.valor.value_or(QJsonValue())[QStringLiteral("id")].toString();
    }

private slots:
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }
    // Signs in again for each case, as the server was reset and the token cleared. The order
    // matters: the holder needs auth and the queue before it, and the state can load once it has
    // both the holder and the branch.
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        // A new folder per case, so the local database starts empty and brings no orders from the
        // case before.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        db = std::make_unique<AppDatabase>(dir->filePath(QStringLiteral("fogonaro_db.sqlite")));
        sync = std::make_unique<SyncEngine>(api, *db);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        orders = std::make_unique<OrdersProvider>(api, *db, *sync, *auth);
        QVERIFY(esperar(auth->login(kCajero, kClaveDemo)).valor.value_or(false));
        // The tenant and user ids exist after a sign-in. The check above ends init() when it
        // fails, before these are dereferenced.
        sync->setUsuario(SelloDeCola{*auth->tenantId(), *auth->userId()});
        estado = std::make_unique<TakeoutDeliveryState>();
        estado->setOrders(orders.get());
        estado->setBranchId(kCentro);
    }
    // Goes in the reverse order of building: the state uses the holder, the holder uses auth, sync
    // and the database, and the database has to close its file before the folder is deleted.
    void cleanup() {
        estado.reset();
        orders.reset();
        auth.reset();
        sync.reset();
        db.reset();
        dir.reset();
    }

    // --- rows ---

    void eachOrderGetsItsSectionPillsTimeButtonAndAddress_data() {
        // `titulo` finds the row and the other columns say what it must show. `conHora` tells
        // whether the order line ends with the delivery time.
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("seccion");
        QTest::addColumn<QString>("cobro");
        QTest::addColumn<QString>("entrega");
        QTest::addColumn<bool>("conHora");
        QTest::addColumn<bool>("conBoton");
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<bool>("plataforma");
        QTest::newRow("charged, not handed over")
            << "Domicilio: Julián Ortiz"
            << "Cobrados, falta marcar la entrega"
            << "Cobrado"
            << "Sin entregar" << false << true << "Carrera 7 # 72-15  ·  Tel. 3207778899" << false;
        // Delivery takes away the button and the address line and adds the time, but the order
        // stays in "En curso" because it is unpaid.
        QTest::newRow("handed over, unpaid") << "Para llevar: Sofía Peña"
                                             << "En curso"
                                             << "Sin cobrar"
                                             << "Entregado" << true << false << "" << false;
        QTest::newRow("open delivery")
            << "Domicilio: Marta Díaz"
            << "En curso"
            << "Sin cobrar"
            << "Sin entregar" << false << true << "Calle 45 # 12-30, apto 502  ·  Tel. 3114445566" << false;
        // With neither address nor phone the line is empty, with no separator left over.
        QTest::newRow("platform without a name") << "Rappi"
                                                 << "En curso"
                                                 << "Sin cobrar"
                                                 << "Sin entregar" << false << true << "" << true;
        // A name of two spaces counts as none, so the title falls back to "Plataforma". The phone
        // was sent with spaces around it and shows trimmed, and without an address no dot comes
        // before it.
        QTest::newRow("blank platform name, phone only")
            << "Plataforma"
            << "En curso"
            << "Sin cobrar"
            << "Sin entregar" << false << true << "Tel. 3001234567" << true;
        QTest::newRow("charged platform") << "Uber Eats"
                                          << "Cobrados, falta marcar la entrega"
                                          << "Cobrado"
                                          << "Sin entregar" << false << true << "" << true;
    }
    void eachOrderGetsItsSectionPillsTimeButtonAndAddress() {
        QFETCH(QString, titulo);
        QFETCH(QString, seccion);
        QFETCH(QString, cobro);
        QFETCH(QString, entrega);
        QFETCH(bool, conHora);
        QFETCH(bool, conBoton);
        QFETCH(QString, direccion);
        QFETCH(bool, plataforma);
        b.control("POST", QStringLiteral("/__test/demo/domicilios"));
        // Created for every data row, so each of them runs over seven orders: the six of the demo
        // and this one.
        crear({{"channel", "PLATFORM"}, {"platformName", "  "}, {"customerPhone", " 3001234567 "}});
        recargar();
        const std::optional<FilaDeDomicilio> f = fila(titulo);
        // On a failure it prints the titles that were listed, which tells a changed title from a
        // missing order.
        QVERIFY2(f, qPrintable(titulos(estado->filasDeLaLista()).join(", ")));
        QCOMPARE(f->seccion(), seccion);
        QCOMPARE(f->textoDeCobro(), cobro);
        QCOMPARE(f->textoDeEntrega(), entrega);
        QCOMPARE(f->conBotonEntregado(), conBoton);
        QCOMPARE(f->lineaDeDireccion(), direccion);
        QCOMPARE(f->esPlataforma(), plataforma);
        // Built from the row's own order, so the check does not depend on the number or price the
        // server gives. For order 4 it starts "Pedido #4 · ", followed by the formatted total.
        QString linea = QStringLiteral("Pedido #") + QString::number(f->order().orderNumber()) +
                        QStringLiteral(" · ") + Money::format(f->order().total());
        // In local time, as the cashier reads it. `deliveredAt()` is dereferenced just for rows
        // that expect a time.
        if (conHora)
            linea += QStringLiteral(" · Entregado ") +
                     f->order().deliveredAt()->toLocalTime().toString(QStringLiteral("HH:mm"));
        QCOMPARE(f->lineaDelPedido(), linea);
        // Guards the comparison above: an invalid time formats as empty text, which would be equal
        // on both sides. Here two digits, a colon and two digits must close the line.
        QVERIFY(!conHora ||
                QRegularExpression(QStringLiteral(" · Entregado \\d\\d:\\d\\d$")).match(linea).hasMatch());
    }

    // The open ones come first, each section newest first, with its header counting its rows.
    void sectionsGroupTheRowsAndCountThem() {
        b.control("POST", QStringLiteral("/__test/demo/domicilios"));
        recargar();
        // The exact order is compared: four unpaid ones and then the two charged. The one already
        // handed over sits in the first group, since payment decides the section.
        QCOMPARE(titulos(estado->filasDeLaLista()),
                 (QStringList{"Para llevar: Camilo Rojas", "Domicilio: Marta Díaz", "Rappi",
                              "Para llevar: Sofía Peña", "Domicilio: Julián Ortiz", "Uber Eats"}));
        QCOMPARE(estado->encabezadoDe(TakeoutDeliveryState::kEnCurso), QStringLiteral("En curso  ·  4"));
        QCOMPARE(estado->encabezadoDe(TakeoutDeliveryState::kCobrados),
                 QStringLiteral("Cobrados, falta marcar la entrega  ·  2"));
    }

    // Three open orders and nothing else: "En curso  ·  3", including a counter sale left uncharged,
    // shown as a takeout without a name; a table's order is not listed.
    void threeOpenOrdersMakeTheHeaderThree() {
        crear({{"channel", "TAKEOUT"}, {"customerName", "Ana"}, {"customerPhone", "300"}});
        // Without a customer the title keeps its prefix and the space after the colon, which is
        // the text looked for below.
        crear({{"channel", "COUNTER"}});
        crear({{"channel", "DELIVERY"}, {"customerName", "Luis"}, {"deliveryAddress", "Cra 1"}});
        // Four orders are created and three are listed.
        crear({{"channel", "DINE_IN"}, {"tableId", "table-centro-2"}});
        recargar();
        QCOMPARE(estado->filasDeLaLista().size(), 3);
        QCOMPARE(estado->encabezadoDe(TakeoutDeliveryState::kEnCurso), QStringLiteral("En curso  ·  3"));
        QVERIFY(titulos(estado->filasDeLaLista()).contains(QStringLiteral("Para llevar: ")));
        // A section without rows still gives a header text, with a count of 0.
        QCOMPARE(estado->encabezadoDe(TakeoutDeliveryState::kCobrados),
                 QStringLiteral("Cobrados, falta marcar la entrega  ·  0"));
    }

    // Both lists are asked for together, for the selected branch; without a branch nothing is asked.
    void aReloadAsksForBothListsOfTheBranch() {
        // Forgets the requests made while signing in, so the count below belongs to the reload
        // alone.
        b.clearRequests();
        recargar();
        QCOMPARE(b.requests(QStringLiteral("method=GET")).size(), 2);
        // An empty list after a good load carries no failure text, which is how the two situations
        // are told apart.
        QVERIFY(estado->vacia());
        QCOMPARE(estado->falloALaVista(), QString());

        // Called directly and not through the helper, which would wait for a reload that does not
        // begin.
        estado->setBranchId(QString());
        b.clearRequests();
        estado->recargar();
        QVERIFY(!estado->carga()->ocupado());
        QCOMPARE(b.requests(QStringLiteral("method=GET")).size(), 0);
        // Nothing went out: with the branch back, the reload's two are all the server saw.
        estado->setBranchId(kCentro);
        recargar();
        const QJsonArray gets = b.requests(QStringLiteral("method=GET"));
        QCOMPARE(gets.size(), 2);
        // The branch travels in both queries, so neither list brings in another branch's orders.
        for (const QJsonValue &g : gets)
            QCOMPARE(g[QStringLiteral("query")][QStringLiteral("branchId")].toString(), kCentro);
    }

    // A failed reload with nothing listed says why (the screen offers "Reintentar"); a retry that
    // works clears it. With orders listed, a failure keeps them and says nothing over them.
    void aFailedReloadWithNothingListedShowsItsReason() {
        // Both reads of the reload fail; with a single failure the other list would still be
        // answered.
        b.script({{"method", "GET"},
                  {"path", "/orders"},
                  {"times", 2},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Se cayó"}}}});
        recargar();
        QVERIFY(estado->vacia());
        QCOMPARE(estado->falloALaVista(), QStringLiteral("Se cayó"));

        // The failures are used up and there are orders now, so this reload fills the list and
        // clears the reason.
        b.control("POST", QStringLiteral("/__test/demo/domicilios"));
        recargar();
        QCOMPARE(estado->falloALaVista(), QString());
        QCOMPARE(estado->filasDeLaLista().size(), 6);

        // The same failure with six rows on show: they stay as they were, and the reason is not
        // offered in their place.
        b.script({{"method", "GET"},
                  {"path", "/orders"},
                  {"times", 2},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Otra vez"}}}});
        recargar();
        QCOMPARE(estado->filasDeLaLista().size(), 6);
        QCOMPARE(estado->falloALaVista(), QString());
    }

    // --- "Entregado" ---

    void markingAChargedOrderDeliveredRemovesIt() {
        b.control("POST", QStringLiteral("/__test/demo/domicilios"));
        recargar();
        const QString id = fila(QStringLiteral("Domicilio: Julián Ortiz"))->id();
        QSignalSpy avisos(estado.get(), &TakeoutDeliveryState::aviso);
        estado->marcarEntregado(id);
        // The row is marked as in progress before the call returns, ahead of the server's answer.
        QVERIFY(fila(QStringLiteral("Domicilio: Julián Ortiz"))->entregando());
        // Charged and handed over, the order has nothing pending and leaves the list.
        QTRY_VERIFY(!fila(QStringLiteral("Domicilio: Julián Ortiz")));
        // A mark that succeeds raises no notice; the row going away is the answer.
        QCOMPARE(avisos.count(), 0);
        QCOMPARE(estado->encabezadoDe(TakeoutDeliveryState::kCobrados),
                 QStringLiteral("Cobrados, falta marcar la entrega  ·  1"));

        // An open one stays, handed over: its button and address line go.
        const QString abierto = fila(QStringLiteral("Domicilio: Marta Díaz"))->id();
        estado->marcarEntregado(abierto);
        // This one is unpaid, so it stays listed throughout and the dereference inside the wait
        // holds.
        QTRY_VERIFY(fila(QStringLiteral("Domicilio: Marta Díaz"))->entregado());
        // A fresh copy taken after the change, so the checks below look at the updated row.
        const FilaDeDomicilio f = *fila(QStringLiteral("Domicilio: Marta Díaz"));
        QCOMPARE(f.seccion(), TakeoutDeliveryState::kEnCurso);
        QVERIFY(!f.conBotonEntregado());
        QCOMPARE(f.lineaDeDireccion(), QString());
        QVERIFY(f.lineaDelPedido().contains(QStringLiteral(" · Entregado ")));
    }

    void aRefusedOrLostMarkLeavesTheOrderAndSaysWhy_data() {
        // `guion` holds just the answer. The method and the path are added in the test, since the
        // order's id is known after the load.
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("refused") << QJsonObject{{"status", 409},
                                                {"body",
                                                 QJsonObject{{"message", "El pedido está cancelado"}}}}
                                 << "El pedido está cancelado";
        // An empty `mensaje` means the wording is not fixed here; there must still be some text.
        QTest::newRow("connection dropped") << QJsonObject{{"drop", true}} << "";
    }
    void aRefusedOrLostMarkLeavesTheOrderAndSaysWhy() {
        QFETCH(QJsonObject, guion);
        QFETCH(QString, mensaje);
        b.control("POST", QStringLiteral("/__test/demo/domicilios"));
        recargar();
        // The row as it was before the attempt, kept to compare with the one left after it.
        const FilaDeDomicilio antes = *fila(QStringLiteral("Domicilio: Julián Ortiz"));
        guion.insert(QStringLiteral("method"), QStringLiteral("PATCH"));
        guion.insert(QStringLiteral("path"),
                     QStringLiteral("/orders/") + antes.id() + QStringLiteral("/delivered"));
        b.script(guion);
        QSignalSpy avisos(estado.get(), &TakeoutDeliveryState::aviso);
        estado->marcarEntregado(antes.id());
        QVERIFY(avisos.wait(20000));
        if (!mensaje.isEmpty()) QCOMPARE(avisos.at(0).at(0).toString(), mensaje);
        QVERIFY(!avisos.at(0).at(0).toString().isEmpty());
        // The row must equal its earlier copy, so nothing of the failed attempt stays on it.
        QCOMPARE(*fila(QStringLiteral("Domicilio: Julián Ortiz")), antes);
        // Without this, an empty answer from the server would skip the loop and the check inside
        // it would pass unseen.
        QVERIFY(!b.state()[QStringLiteral("orders")].toArray().isEmpty());
        // The server must not have recorded the delivery either, in both the refusal and the
        // dropped connection.
        for (const QJsonValue &o : b.state()[QStringLiteral("orders")].toArray())
            if (o[QStringLiteral("id")].toString() == antes.id())
                QVERIFY(o[QStringLiteral("deliveredAt")].isNull());
    }

    // --- "Nuevo pedido" ---

    void theNewOrderDialogChecksWhatWasTyped_data() {
        // The first six columns are the dialog's values in the order `continuar` takes them. They
        // are filled even where the channel ignores them, and `parametros` is empty when a message
        // is expected.
        QTest::addColumn<QString>("canal");
        QTest::addColumn<QString>("plataforma");
        QTest::addColumn<QString>("otra");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QVariantMap>("parametros");
        const QString obligatorios = QStringLiteral("Nombre y teléfono son obligatorios");
        // Three spaces count as an empty phone, because the check is made on the trimmed text.
        QTest::newRow("takeout, empty phone") << "TAKEOUT"
                                              << "Rappi"
                                              << ""
                                              << "Ana"
                                              << "   "
                                              << "" << obligatorios << QVariantMap{};
        QTest::newRow("takeout, empty name") << "TAKEOUT"
                                             << "Rappi"
                                             << ""
                                             << ""
                                             << "300"
                                             << "" << obligatorios << QVariantMap{};
        QTest::newRow("delivery, no name") << "DELIVERY"
                                           << "Rappi"
                                           << ""
                                           << ""
                                           << "300"
                                           << "Cra 1" << obligatorios << QVariantMap{};
        // A takeout has no address, so whatever the hidden field held is left out of the
        // parameters.
        QTest::newRow("takeout, trimmed")
            << "TAKEOUT"
            << "Rappi"
            << ""
            << "  Ana  "
            << " 300 "
            << "ignored"
            << "" << QVariantMap{{"channel", "TAKEOUT"}, {"customerName", "Ana"}, {"customerPhone", "300"}};
        // Name and phone are good here, so the message is the one about the address, which is
        // blank after trimming.
        QTest::newRow("delivery without address")
            << "DELIVERY"
            << "Rappi"
            << ""
            << "Ana"
            << "300"
            << "  "
            << "La dirección es obligatoria para domicilio" << QVariantMap{};
        // The platform and the "x" belong to another channel and do not reach the parameters.
        QTest::newRow("delivery") << "DELIVERY"
                                  << "Uber Eats"
                                  << "x"
                                  << "Ana"
                                  << "300"
                                  << " Cra 1 # 2-3 "
                                  << ""
                                  << QVariantMap{{"channel", "DELIVERY"},
                                                 {"customerName", "Ana"},
                                                 {"customerPhone", "300"},
                                                 {"deliveryAddress", "Cra 1 # 2-3"}};
        QTest::newRow("\"Otra\" without a name")
            << "PLATFORM"
            << "Otra"
            << "   "
            << ""
            << ""
            << ""
            << "Escribe de cuál plataforma es el pedido" << QVariantMap{};
        // The trimmed name that was typed takes the place of "Otra", and the address is dropped as
        // it is for the other platforms.
        QTest::newRow("\"Otra\" with a name")
            << "PLATFORM"
            << "Otra"
            << " Domicilios.com "
            << ""
            << ""
            << "Cra 1"
            << "" << QVariantMap{{"channel", "PLATFORM"}, {"platformName", "Domicilios.com"}};
        // Optional fields left empty add no key at all, so the order screen sees them as not given
        // and not as empty strings.
        QTest::newRow("platform, no name nor phone")
            << "PLATFORM"
            << "Rappi"
            << ""
            << ""
            << ""
            << ""
            << "" << QVariantMap{{"channel", "PLATFORM"}, {"platformName", "Rappi"}};
        // When they are filled in, name and phone travel with the platform's name.
        QTest::newRow("platform with the customer") << "PLATFORM"
                                                    << "iFood"
                                                    << ""
                                                    << "Luis"
                                                    << "311"
                                                    << ""
                                                    << ""
                                                    << QVariantMap{{"channel", "PLATFORM"},
                                                                   {"platformName", "iFood"},
                                                                   {"customerName", "Luis"},
                                                                   {"customerPhone", "311"}};
    }
    void theNewOrderDialogChecksWhatWasTyped() {
        QFETCH(QString, canal);
        QFETCH(QString, plataforma);
        QFETCH(QString, otra);
        QFETCH(QString, nombre);
        QFETCH(QString, telefono);
        QFETCH(QString, direccion);
        QFETCH(QString, mensaje);
        QFETCH(QVariantMap, parametros);
        const NuevoPedido r = estado->continuar(canal, plataforma, otra, nombre, telefono, direccion);
        // A result is good exactly when it has no message, so the two can be used interchangeably
        // to tell a refusal.
        QCOMPARE(r.ok(), mensaje.isEmpty());
        QCOMPARE(r.mensaje, mensaje);
        QCOMPARE(r.parametros, parametros);
    }

    void theDialogOffersThePlatformsWithOtraLast() {
        // The order is part of the contract: the first is the one the dialog starts on, and the
        // screen's test picks "Otra" by its index, 4.
        QCOMPARE(TakeoutDeliveryState::plataformas(),
                 (QStringList{"Rappi", "Uber Eats", "Didi Food", "iFood", "Otra"}));
    }
};

FOG_QTEST_GUILESS_MAIN(TestTakeoutDeliveryState)
#include "tst_takeout_delivery_state.moc"
