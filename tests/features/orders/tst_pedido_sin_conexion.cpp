// An order taken without the server reaches it from the next run of the program, once. Two child runs
// of this binary play the program: the first signs in, loses the server (the back end is stopped),
// takes an order at the counter, adds a line, charges it in two payments and exits; the back end
// comes back; the second run signs in and its root drains the outbox by itself. The back end must
// then hold exactly that order with those lines and payments, closed, and a realtime client of the
// branch must have seen its "order.created" once. The back end describes the signed-in user with only
// the keys the client reads, no "tenantId": whose the queue is comes from its orders' branch.
#include "app/fogonaro_app.h"
#include "core/net/server_address.h"
#include "core/net/socket_client.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/orders/orders_provider.h"
#include "support/await_task.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <string>

using namespace std::chrono_literals;

namespace {

const char *const kTomar = "--tomar-pedido";
const char *const kEnviar = "--enviar-cola";

// The program's root over a database file of the test's choosing.
std::unique_ptr<FogonaroApp> raiz(QTemporaryDir &carpeta, const char *archivo) {
    Plataforma p = plataformaDePrueba(carpeta);
    p.archivoDeBaseDeDatos = QString::fromLocal8Bit(archivo);
    return std::make_unique<FogonaroApp>(std::move(p));
}

bool entrar(FogonaroApp &app) {
    return esperar(app.get<AuthProvider>()->login(kCajero, QStringLiteral("demo1234"))).valor.value_or(false);
}

// First run: signs in, waits for the word to go on (by then the server is gone), sells and charges.
int tomarPedido(int argc, char **argv) {
    QCoreApplication qapp(argc, argv);
    if (argc < 4) return 2;
    ServerAddress::set(QString::fromLocal8Bit(argv[3]));
    QTemporaryDir carpeta;
    auto app = raiz(carpeta, argv[2]);
    if (!entrar(*app)) return 3;
    if (app->get<AuthProvider>()->tenantId()) return 7;
    std::fputs("listo\n", stdout);
    std::fflush(stdout);
    std::string palabra;
    std::getline(std::cin, palabra);

    OrdersProvider *orders = app->get<OrdersProvider>();
    const CartLineDraft gaseosa({"prod-gaseosa", "Gaseosa", "BAR", 4500}, 2, {}, {}, 0);
    const CartLineDraft ajiaco({"prod-ajiaco", "Ajiaco santafereño", "KITCHEN", 28000}, 1,
                               QStringLiteral("sin cilantro"), {}, 0);
    const CartLineDraft churrasco({"prod-churrasco", "Churrasco", "KITCHEN", 42000}, 1, {},
                                  {{"mod-huevo", "Huevo frito", 2000}}, 0);
    auto creado =
        esperar(orders->createOrder(QStringLiteral("branch-centro"), {gaseosa, ajiaco},
                                    QStringLiteral("COUNTER"), {{}, QStringLiteral("Ana"), {}, {}, {}}));
    if (!creado.ok() || !creado.valor->id().startsWith(QStringLiteral("local-"))) return 4;
    if (!esperar(orders->addLines(creado.valor->id(), {churrasco})).ok()) return 5;
    const double total = orders->buscar(creado.valor->id())->total();
    PagoAEnviar efectivo{QUuid::createUuid().toString(QUuid::WithoutBraces), "CASH", 40000, 50000, {}};
    PagoAEnviar tarjeta{QUuid::createUuid().toString(QUuid::WithoutBraces), "CARD", total - 40000, {}, {}};
    auto cobro = esperar(orders->registrarPagos(creado.valor->id(), {efectivo, tarjeta}));
    if (!cobro.ok() || !cobro.valor->enCola || !cobro.valor->cerrada) return 6;

    const QJsonObject hecho{{"pedido", creado.valor->id().mid(6)},
                            {"total", total},
                            {"lineas", QJsonArray{gaseosa.clientRequestId(), ajiaco.clientRequestId(),
                                                  churrasco.clientRequestId()}},
                            {"pagos", QJsonArray{efectivo.clientRequestId, tarjeta.clientRequestId}}};
    std::fputs(QJsonDocument(hecho).toJson(QJsonDocument::Compact).append('\n').constData(), stdout);
    std::fflush(stdout);
    app->socket().disconnect();
    return 0;
}

// Second run: signs in and lets the root send what waited.
int enviarCola(int argc, char **argv) {
    QCoreApplication qapp(argc, argv);
    if (argc < 4) return 2;
    ServerAddress::set(QString::fromLocal8Bit(argv[3]));
    QTemporaryDir carpeta;
    auto app = raiz(carpeta, argv[2]);
    auto cuenta = esperar(app->database().watchOutboxCount());
    if (!cuenta.ok() || *cuenta.valor == 0) return 3;
    if (!entrar(*app)) return 4;
    // As the root does after every sign-in: the branch list tells the engine whose changes are this
    // person's to send.
    if (!esperar(app->get<BranchProvider>()->loadBranches()).ok()) return 6;
    const bool vacia =
        QTest::qWaitFor([&] { return app->database().outboxCount() == 0 && !app->sync().running(); }, 30000);
    app->socket().disconnect();
    return vacia ? 0 : 5;
}

} // namespace

class TestPedidoSinConexion : public QObject {
    Q_OBJECT
    TestBackend b;
    QTemporaryDir dir;

private slots:
    void anOrderTakenOfflineReachesTheServerOnceFromTheNextRun() {
        QVERIFY(dir.isValid());
        const QString archivo = dir.filePath(QStringLiteral("fogonaro_db.sqlite"));
        QVERIFY2(b.start(), qPrintable(b.error()));
        b.soloLasClavesDelUsuario();
        const int puerto = b.port();
        const QString direccion = b.address();
        ServerAddress::set(direccion);

        QProcess primera;
        primera.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        primera.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(kTomar), archivo, direccion});
        QVERIFY(primera.waitForStarted(10000));
        QVERIFY(
            QTest::qWaitFor([&] { return primera.waitForReadyRead(100) || primera.canReadLine(); }, 30000));
        QCOMPARE(primera.readLine().trimmed(), QByteArray("listo"));

        b.stop();
        primera.write("sigue\n");
        QVERIFY(primera.waitForFinished(30000));
        QCOMPARE(primera.exitStatus(), QProcess::NormalExit);
        QCOMPARE(primera.exitCode(), 0);
        const QJsonObject hecho = QJsonDocument::fromJson(primera.readAllStandardOutput().trimmed()).object();
        const QString pedido = hecho["pedido"].toString();
        QVERIFY(!pedido.isEmpty());
        {
            AppDatabase db(archivo);
            auto cola = esperar(db.pendingEntriesInOrder());
            QVERIFY(cola.ok());
            QStringList tipos;
            for (const OutboxEntry &e : *cola.valor) {
                tipos << e.kind();
                // Stamped with the order's branch; the server named no tenant.
                QCOMPARE(e.branchId(), std::optional<QString>(QStringLiteral("branch-centro")));
                QCOMPARE(e.tenantId(), std::nullopt);
            }
            QCOMPARE(tipos, (QStringList{"createOrder", "addLines", "addPayment", "addPayment"}));
        }

        // The server is back, with someone at the kitchen following the branch.
        QVERIFY2(b.start(puerto), qPrintable(b.error()));
        b.soloLasClavesDelUsuario();
        SocketClient cocina;
        QList<QJsonObject> eventos;
        connect(&cocina, &SocketClient::event, this, [&](const QJsonObject &e) { eventos << e; });
        cocina.connect(b.token(QStringLiteral("cocina@demo.fogonaro.co")));
        cocina.joinBranch(QStringLiteral("branch-centro"));
        QTRY_VERIFY(b.sockets().size() == 1 &&
                    b.sockets()[0].toObject()["rooms"].toArray().contains("branch:branch-centro"));

        QProcess segunda;
        segunda.setProcessChannelMode(QProcess::ForwardedChannels);
        segunda.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(kEnviar), archivo, direccion});
        QVERIFY(segunda.waitForFinished(60000));
        QCOMPARE(segunda.exitStatus(), QProcess::NormalExit);
        QCOMPARE(segunda.exitCode(), 0);

        const QJsonObject estado = b.state();
        const QJsonArray ordenes = estado["orders"].toArray();
        QCOMPARE(ordenes.size(), 1);
        const QJsonObject orden = ordenes[0].toObject();
        QCOMPARE(orden["clientRequestId"].toString(), pedido);
        QCOMPARE(orden["status"].toString(), QStringLiteral("CLOSED"));
        QCOMPARE(orden["customerName"].toString(), QStringLiteral("Ana"));
        QCOMPARE(orden["createdBy"].toString(), QStringLiteral("user-cajero"));
        QStringList lineas, pagos;
        for (const QJsonValue &l : estado["lines"].toArray()) {
            QCOMPARE(l["orderId"].toString(), orden["id"].toString());
            lineas << l["clientRequestId"].toString();
        }
        for (const QJsonValue &p : estado["payments"].toArray()) {
            QCOMPARE(p["orderId"].toString(), orden["id"].toString());
            pagos << p["clientRequestId"].toString();
        }
        QStringList lineasHechas, pagosHechos;
        for (const QJsonValue &v : hecho["lineas"].toArray())
            lineasHechas << v.toString();
        for (const QJsonValue &v : hecho["pagos"].toArray())
            pagosHechos << v.toString();
        QCOMPARE(lineas, lineasHechas);
        QCOMPARE(pagos, pagosHechos);
        double pagado = 0;
        for (const QJsonValue &p : estado["payments"].toArray())
            pagado += p["amount"].toDouble();
        QCOMPARE(pagado, hecho["total"].toDouble());
        QCOMPARE(hecho["total"].toDouble(), 2 * 4500 + 28000 + 42000 + 2000.0);

        // The kitchen heard of it once, and of its closing.
        QTRY_VERIFY(std::any_of(eventos.cbegin(), eventos.cend(),
                                [](const QJsonObject &e) { return e["type"] == "order.closed"; }));
        // One connection delivers in order: once a mark sent now arrives, every event of the drain
        // has arrived too.
        QVERIFY(b.emitEvent(QStringLiteral("order.closed"), QJsonObject{{"type", "marca-de-la-prueba"}},
                            QStringLiteral("branch-centro")) >= 1);
        QTRY_VERIFY(std::any_of(eventos.cbegin(), eventos.cend(),
                                [](const QJsonObject &e) { return e["type"] == "marca-de-la-prueba"; }));
        const auto creados = std::count_if(eventos.cbegin(), eventos.cend(), [&](const QJsonObject &e) {
            return e["type"] == "order.created" && e["order"][QStringLiteral("clientRequestId")] == pedido;
        });
        QCOMPARE(creados, 1);
        cocina.disconnect();
    }
};

int main(int argc, char **argv) {
    if (argc >= 2 && qstrcmp(argv[1], kTomar) == 0) return tomarPedido(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], kEnviar) == 0) return enviarCola(argc, argv);
    QCoreApplication app(argc, argv);
    TestPedidoSinConexion tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_pedido_sin_conexion.moc"
