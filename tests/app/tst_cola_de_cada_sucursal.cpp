// Offline order taking against a server that describes the signed-in user with only the keys the
// client reads (no "tenantId"): the whole root signs in, loses the server, takes a table's order with
// two lines and charges it in two payments; once the server is back, the order, its lines and each
// payment are there exactly once. A change another restaurant queued on the same computer, for a
// branch the signed-in person cannot see, is never sent with their session.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/net/socket_client.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/orders/orders_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/sin_servidor.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString kCentroDeLaRuta = QStringLiteral("branch-centro");

// Every request the server logged whose body carried this text between quotes.
int cuerposCon(TestBackend &backend, const QString &crid) {
    int n = 0;
    for (const QJsonValue &r : backend.requests())
        if (r[QStringLiteral("rawBody")].toString().contains(QLatin1Char('"') + crid + QLatin1Char('"'))) ++n;
    return n;
}

// How many rows of a state list carry this clientRequestId.
int filasCon(const QJsonObject &state, const QString &lista, const QString &crid) {
    int n = 0;
    for (const QJsonValue &v : state[lista].toArray())
        if (v[QStringLiteral("clientRequestId")].toString() == crid) ++n;
    return n;
}

} // namespace

class TestColaDeCadaSucursal : public QObject {
    Q_OBJECT
    TestBackend backend;

    // Another restaurant, signed up on the same server, with a branch of its own: its id and its
    // person's.
    std::pair<QString, QString> otroRestaurante() {
        ApiClient api;
        auto alta = esperar(api.post(QStringLiteral("/auth/register-tenant"),
                                     QJsonObject{{"businessName", "La Otra Cocina"},
                                                 {"adminEmail", "dueno@otracocina.co"},
                                                 {"adminPassword", "clave-larga-1"},
                                                 {"adminFullName", "Dueño de la Otra"}}));
        if (!alta.ok()) return {};
        api.setAccessToken((*alta.valor)["accessToken"].toString());
        auto sede = esperar(api.post(QStringLiteral("/branches"), QJsonObject{{"name", "Sede única"}}));
        if (!sede.ok()) return {};
        return {(*sede.valor)["id"].toString(), (*alta.valor)["user"]["id"].toString()};
    }

private slots:
    void initTestCase() { QVERIFY2(backend.start(), qPrintable(backend.error())); }
    void init() {
        backend.reset();
        backend.soloLasClavesDelUsuario();
        ServerAddress::set(backend.address());
    }

    void aTableOrderTakenOfflineReachesAServerThatNamesNoTenantOnce() {
        const auto [otraSede, otraPersona] = otroRestaurante();
        QVERIFY(!otraSede.isEmpty());

        QTemporaryDir carpeta;
        FogonaroApp app(plataformaDePrueba(carpeta));
        AuthProvider *auth = app.get<AuthProvider>();
        QVERIFY(esperar(auth->login(kMesero, kClaveDemo)).valor.value_or(false));
        QCOMPARE(auth->tenantId(), std::nullopt);

        // What the other restaurant's person left queued at this computer, for their own branch.
        const QString ajeno = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString suyo = QString::fromUtf8(QJsonDocument(QJsonObject{{"branchId", otraSede},
                                                                         {"channel", "TAKEOUT"},
                                                                         {"clientRequestId", ajeno},
                                                                         {"lines", QJsonArray()}})
                                                   .toJson(QJsonDocument::Compact));
        QVERIFY(esperar(app.database().enqueue(ajeno, QStringLiteral("createOrder"), suyo, std::nullopt,
                                               SelloDeCola{QString(), otraPersona, otraSede}))
                    .ok());

        BranchProvider *branches = app.get<BranchProvider>();
        QVERIFY(esperar(branches->loadBranches()).ok());
        branches->selectBranch(kCentroDeLaRuta);

        // The server goes.
        ServerAddress::set(direccionSinServidor());
        OrdersProvider *orders = app.get<OrdersProvider>();
        const CartLineDraft bandeja({"prod-bandeja", "Bandeja paisa", "KITCHEN", 32000}, 1, {}, {}, 0);
        const CartLineDraft ajiaco({"prod-ajiaco", "Ajiaco santafereño", "KITCHEN", 28000}, 2,
                                   QStringLiteral("sin cilantro"), {}, 0);
        DatosDelPedido mesa;
        mesa.tableId = QStringLiteral("table-centro-1");
        auto creado =
            esperar(orders->createOrder(kCentroDeLaRuta, {bandeja, ajiaco}, QStringLiteral("DINE_IN"), mesa));
        QVERIFY2(creado.ok(), qPrintable(creado.mensaje()));
        QVERIFY(creado.valor->id().startsWith(QStringLiteral("local-")));
        const QString pedido = creado.valor->id().mid(6);
        QCOMPARE(orders->buscar(creado.valor->id())->total(), 88000.0);
        PagoAEnviar efectivo{QUuid::createUuid().toString(QUuid::WithoutBraces), "CASH", 50000, 50000, {}};
        PagoAEnviar tarjeta{QUuid::createUuid().toString(QUuid::WithoutBraces), "CARD", 38000, {}, {}};
        auto cobro = esperar(orders->registrarPagos(creado.valor->id(), {efectivo, tarjeta}));
        QVERIFY2(cobro.ok(), qPrintable(cobro.mensaje()));
        QCOMPARE(cobro.valor->error, std::nullopt);
        QVERIFY(cobro.valor->enCola);
        QVERIFY(cobro.valor->cerrada);

        // Each queued change carries the branch of its order.
        auto cola = esperar(app.database().pendingEntriesInOrder());
        QVERIFY(cola.ok());
        QStringList sellos;
        for (const OutboxEntry &e : *cola.valor)
            sellos << e.id() + QLatin1Char(' ') + e.branchId().value_or("-") + QLatin1Char(' ') +
                          e.tenantId().value_or("-");
        QCOMPARE(sellos, (QStringList{ajeno + QLatin1Char(' ') + otraSede + QStringLiteral(" -"),
                                      pedido + QStringLiteral(" branch-centro -"),
                                      efectivo.clientRequestId + QStringLiteral(" branch-centro -"),
                                      tarjeta.clientRequestId + QStringLiteral(" branch-centro -")}));

        // The server is back: what the waiter queued goes, once; the other restaurant's change waits.
        ServerAddress::set(backend.address());
        QVERIFY(esperar(app.sync().drain(), 30s).ok());
        QTRY_VERIFY_WITH_TIMEOUT(!app.sync().running(), 30000);
        QCOMPARE(app.sync().lastError(), QString());
        QCOMPARE(app.database().outboxCount(), 1);
        const QJsonObject state = backend.state();
        QCOMPARE(filasCon(state, "orders", pedido), 1);
        QString enElServidor;
        for (const QJsonValue &o : state["orders"].toArray())
            if (o["clientRequestId"].toString() == pedido) enElServidor = o["id"].toString();
        QStringList lineas, pagos;
        for (const QJsonValue &l : state["lines"].toArray())
            if (l["orderId"].toString() == enElServidor) lineas << l["clientRequestId"].toString();
        for (const QJsonValue &p : state["payments"].toArray())
            if (p["orderId"].toString() == enElServidor) pagos << p["clientRequestId"].toString();
        lineas.sort();
        pagos.sort();
        QStringList lineasEsperadas{bandeja.clientRequestId(), ajiaco.clientRequestId()};
        QStringList pagosEsperados{efectivo.clientRequestId, tarjeta.clientRequestId};
        lineasEsperadas.sort();
        pagosEsperados.sort();
        QCOMPARE(lineas, lineasEsperadas);
        QCOMPARE(pagos, pagosEsperados);
        for (const QJsonValue &o : state["orders"].toArray())
            if (o["id"].toString() == enElServidor)
                QCOMPARE(o["status"].toString(), QStringLiteral("CLOSED"));
        QCOMPARE(cuerposCon(backend, ajeno), 0);
        QCOMPARE(filasCon(state, "orders", ajeno), 0);
        auto quedan = esperar(app.database().pendingEntriesInOrder());
        QVERIFY(quedan.ok());
        QCOMPARE(quedan.valor->size(), 1);
        QCOMPARE(quedan.valor->first().id(), ajeno);
        app.socket().disconnect();
    }
};

FOG_QTEST_GUILESS_MAIN(TestColaDeCadaSucursal)
#include "tst_cola_de_cada_sucursal.moc"
