// A drain cut off anywhere sends each change once. Orders with added lines and payments are queued
// offline, then a child run of this binary drains them and is killed with SIGKILL: first while the
// server holds the reply of a change it has already registered (an order, a batch of lines, a payment:
// the one moment a removal can be lost), then after a random number of sent entries plus a random
// fraction of the next round trip, round after round, and finally left to finish. The server must end
// with exactly one of every order, line and payment, every order paid and closed, and the outbox empty.
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/orders/orders_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/sin_servidor.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

using namespace std::chrono_literals;

namespace {

const char *const kHijo = "--drenar";
const SelloDeCola kSello{QStringLiteral("tenant-demo"), QStringLiteral("user-mesero")};
constexpr int kPedidos = 30;

// The child: one run of the program that only drains, telling each sent entry on stdout.
int drenar(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 5) return 2;
    ServerAddress::set(QString::fromLocal8Bit(argv[3]));
    ApiClient api;
    api.setAccessToken(QString::fromLocal8Bit(argv[4]));
    AppDatabase db(QString::fromLocal8Bit(argv[2]));
    SyncEngine sync(api, db);
    sync.setUsuario(kSello);
    QObject::connect(&sync, &SyncEngine::result, [](const SyncResult &) {
        std::fputs("enviado\n", stdout);
        std::fflush(stdout);
    });
    auto r = esperar(sync.drain(), 120s);
    if (!r.terminado || !sync.lastError().isEmpty()) {
        std::fprintf(stderr, "drain stopped: %s\n", qPrintable(sync.lastError()));
        return 4;
    }
    std::fputs("fin\n", stdout);
    std::fflush(stdout);
    return 0;
}

QMap<QString, int> porCrid(const QJsonArray &lista) {
    QMap<QString, int> out;
    for (const QJsonValue &v : lista)
        out[v[QStringLiteral("clientRequestId")].toString()] += 1;
    return out;
}

} // namespace

class TestDrenajeInterrumpido : public QObject {
    Q_OBJECT
    TestBackend b;
    QTemporaryDir dir;
    QString path;
    QString token;
    QStringList pedidos, lineas, pagos; // clientRequestIds queued
    int cortes = 0;

    // Starts a child drain and kills it once `cortarTras` (given the entries it has sent) or `cortarYa`
    // says so. Returns true when the child finished the drain by itself.
    bool correrHijo(const std::function<bool(int enviados)> &cortarTras,
                    const std::function<bool()> &cortarYa = {}) {
        QProcess hijo;
        hijo.setProcessChannelMode(QProcess::SeparateChannels);
        hijo.setReadChannel(QProcess::StandardOutput);
        hijo.start(QCoreApplication::applicationFilePath(),
                   {QString::fromLatin1(kHijo), path, b.address(), token});
        if (!hijo.waitForStarted(10000)) {
            qWarning("child did not start");
            return false;
        }
        int enviados = 0;
        bool terminado = false;
        QDeadlineTimer limite(60000);
        while (!limite.hasExpired()) {
            if (cortarTras && cortarTras(enviados)) break;
            if (cortarYa && cortarYa()) break;
            hijo.waitForReadyRead(cortarYa ? 20 : 1000);
            while (hijo.canReadLine()) {
                const QByteArray linea = hijo.readLine().trimmed();
                if (linea == "enviado") ++enviados;
                if (linea == "fin") terminado = true;
            }
            if (terminado || hijo.state() == QProcess::NotRunning) break;
        }
        if (!terminado && hijo.state() != QProcess::NotRunning) {
            hijo.kill(); // SIGKILL: nothing is closed, nothing flushed
            ++cortes;
        }
        hijo.waitForFinished(10000);
        if (terminado) {
            if (hijo.exitStatus() != QProcess::NormalExit || hijo.exitCode() != 0)
                qWarning("child exited %d: %s", hijo.exitCode(), hijo.readAllStandardError().constData());
            return hijo.exitCode() == 0;
        }
        return false;
    }

    int enElServidor(const char *lista) { return b.state()[QLatin1String(lista)].toArray().size(); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY2(b.start(), qPrintable(b.error()));
        path = dir.filePath(QStringLiteral("fogonaro_db.sqlite"));
    }

    void aDrainCutAnywhereSendsEachChangeOnce() {
        // Queue the orders the way the order screens do, with the server out of reach.
        ServerAddress::set(b.address());
        ApiClient api;
        CanalGrabador canal;
        AlmacenEnMemoria almacen;
        {
            AppDatabase db(path);
            SyncEngine sync(api, db);
            AuthProvider auth(api, canal, almacen);
            QVERIFY(esperar(auth.login(QStringLiteral("mesero@demo.fogonaro.co"), QStringLiteral("demo1234")))
                        .valor.value_or(false));
            token = *api.accessToken();
            OrdersProvider orders(api, db, sync, auth);
            ServerAddress::set(direccionSinServidor());
            for (int i = 0; i < kPedidos; ++i) {
                const CartLineDraft g({"prod-gaseosa", "Gaseosa", "BAR", 4500}, 1, {}, {}, 0);
                const CartLineDraft a({"prod-ajiaco", "Ajiaco", "KITCHEN", 28000}, 1,
                                      QStringLiteral("sin cilantro"), {}, 0);
                const CartLineDraft c({"prod-churrasco", "Churrasco", "KITCHEN", 42000}, 2, {},
                                      {{"mod-aguacate", "Aguacate", 3500}}, 0);
                auto creado = esperar(
                    orders.createOrder(QStringLiteral("branch-centro"), {g, a}, QStringLiteral("COUNTER")));
                QVERIFY2(creado.ok(), qPrintable(creado.mensaje()));
                QVERIFY(esperar(orders.addLines(creado.valor->id(), {c})).ok());
                PagoAEnviar efectivo{
                    QUuid::createUuid().toString(QUuid::WithoutBraces), "CASH", 60000, 70000, {}};
                PagoAEnviar tarjeta{
                    QUuid::createUuid().toString(QUuid::WithoutBraces), "CARD", 63500, {}, {}};
                auto cobro = esperar(orders.registrarPagos(creado.valor->id(), {efectivo, tarjeta}));
                QVERIFY(cobro.ok() && cobro.valor->enCola);
                pedidos << creado.valor->id().mid(6);
                lineas << g.clientRequestId() << a.clientRequestId() << c.clientRequestId();
                pagos << efectivo.clientRequestId << tarjeta.clientRequestId;
            }
            auto cola = esperar(db.allEntries());
            QCOMPARE(cola.valor->size(), 4 * kPedidos);
        }

        // Cut while the server holds the reply of a change it has registered: an order, its added
        // lines, its first payment.
        const struct {
            const char *ruta;
            const char *lista;
            int cuantos;
        } ventanas[] = {{"/orders", "orders", 1},
                        {"/orders/:id/lines", "lines", 3},
                        {"/orders/:id/payments", "payments", 1}};
        for (const auto &v : ventanas) {
            const QString retenida = b.script({{"method", "POST"},
                                               {"path", v.ruta},
                                               {"passthrough", true},
                                               {"holdReply", true},
                                               {"times", 1}});
            const bool termino = correrHijo({}, [&] { return b.held(retenida) == 1; });
            QVERIFY(!termino);
            QCOMPARE(enElServidor(v.lista), v.cuantos);
            // Its reply goes to a connection that died with the child.
            QCOMPARE(b.release(retenida), 1);
        }
        QCOMPARE(cortes, 3);

        // Then anywhere: after a random number of entries, a random part of the next round trip later.
        const quint32 semilla = QRandomGenerator::global()->generate();
        qInfo("semilla %u", semilla);
        QRandomGenerator azar(semilla);
        bool termino = false;
        for (int ronda = 0; ronda < 12 && !termino; ++ronda) {
            const int tras = azar.bounded(0, 12);
            const int microsegundos = azar.bounded(0, 4000);
            termino = correrHijo([&](int enviados) {
                if (enviados < tras) return false;
                // Where the cut falls is meant to be random; no check depends on how long this is.
                QThread::usleep(microsegundos);
                return true;
            });
        }
        QVERIFY2(cortes >= 6, qPrintable(QString::number(cortes)));
        if (!termino) QVERIFY(correrHijo({}));
        qInfo("%d cortes", cortes);

        // Each change once, whatever was sent twice.
        const QJsonObject estado = b.state();
        const QMap<QString, int> ordenes = porCrid(estado["orders"].toArray());
        const QMap<QString, int> lineasEnElServidor = porCrid(estado["lines"].toArray());
        const QMap<QString, int> pagosEnElServidor = porCrid(estado["payments"].toArray());
        QCOMPARE(ordenes.size(), kPedidos);
        QCOMPARE(lineasEnElServidor.size(), 3 * kPedidos);
        QCOMPARE(pagosEnElServidor.size(), 2 * kPedidos);
        for (const QString &c : std::as_const(pedidos))
            QCOMPARE(ordenes.value(c), 1);
        for (const QString &c : std::as_const(lineas))
            QCOMPARE(lineasEnElServidor.value(c), 1);
        for (const QString &c : std::as_const(pagos))
            QCOMPARE(pagosEnElServidor.value(c), 1);
        for (const QJsonValue &o : estado["orders"].toArray())
            QCOMPARE(o[QStringLiteral("status")].toString(), QStringLiteral("CLOSED"));
        // The three held changes were sent again after their cut.
        int reenviados = 0;
        for (const QJsonValue &r : b.requests(QStringLiteral("method=POST")))
            if (r[QStringLiteral("body")][QStringLiteral("clientRequestId")].toString() == pedidos.first() ||
                r[QStringLiteral("body")][QStringLiteral("clientRequestId")].toString() == pagos.first())
                ++reenviados;
        QVERIFY2(reenviados >= 4, qPrintable(QString::number(reenviados)));

        AppDatabase db(path);
        auto cola = esperar(db.allEntries());
        QVERIFY(cola.ok());
        QVERIFY(cola.valor->isEmpty());
    }
};

int main(int argc, char **argv) {
    if (argc >= 2 && qstrcmp(argv[1], kHijo) == 0) return drenar(argc, argv);
    QCoreApplication app(argc, argv);
    TestDrenajeInterrumpido tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_drenaje_interrumpido.moc"
