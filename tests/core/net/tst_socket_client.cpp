// The realtime client against the fake back end's real socket.io server, and against a small in-test
// WebSocket server where a misbehaving server is needed (silence, no handshake, odd packets).
#include "core/net/server_address.h"
#include "core/net/socket_client.h"
#include "support/cliente_en_vivo.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The server names a branch's room by putting "branch:" before its id, so the two constants must
// change together.
const QString kCentro = QStringLiteral("branch-centro");
const QString kSalaCentro = QStringLiteral("branch:branch-centro");
// How late a reconnection may come after its delay on a loaded machine. Smaller than every step
// of the options used here (a delay that does not grow, or is not capped, still falls outside).
constexpr qint64 kHolguraMs = 600;

using namespace cliente_en_vivo;

} // namespace

// Tests that need a client make it with nuevoCliente and compare two views: the client's own
// signals, and what the shared back end reports about its sockets and requests. Waiting with QTRY_
// runs the event loop, and without that neither timers nor socket traffic would advance.
class TestSocketClient : public QObject {
    Q_OBJECT
    TestBackend backend;
    // Owned by the fixture and not by the test body, because a failed check returns early and
    // cleanup still has to destroy the client.
    std::unique_ptr<SocketClient> m_cliente;

    // Replaces the client of the running test. The reference returned is valid until the next call
    // or until cleanup, whichever comes first.
    SocketClient &nuevoCliente(SocketClient::Opciones opciones = rapidas()) {
        m_cliente = std::make_unique<SocketClient>(opciones);
        return *m_cliente;
    }
    QString token() { return backend.token(kAdmin); }
    // Connection attempts as the server recorded them. Refused ones are included, which is what
    // lets the backoff test count and time its retries.
    QJsonArray handshakes() { return backend.requests(QStringLiteral("path=/socket.io/")); }
    // Counts the sockets that the server holds in a room. The tests wait on this and not on
    // joinBranch returning, since an event sent to the room before the join is handled would miss
    // the client.
    int enSala(const QString &sala) {
        int n = 0;
        for (const QJsonValue &s : backend.sockets())
            if (s.toObject().value("rooms").toArray().contains(sala)) ++n;
        return n;
    }
    // Sends an event with an ack and waits for the answer: once it is back, the server has handled
    // everything this connection sent before it.
    QJsonArray pedirAck(SocketClient &c, const QString &evento, const QJsonObject &payload) {
        // Shared with the callback, because an answer that arrives after the wait has timed out
        // would otherwise write into a stack frame that is gone.
        auto respuesta = std::make_shared<std::optional<QJsonArray>>();
        c.emitir(evento, payload, [respuesta](const QJsonArray &args) { *respuesta = args; });
        (void)QTest::qWaitFor([&] { return respuesta->has_value(); }, 20000);
        // A timeout becomes an ordinary value, so the caller's comparison fails with "no ack" in
        // view; nothing dereferences an empty optional.
        return respuesta->value_or(QJsonArray{QStringLiteral("no ack")});
    }
    // Serves the checks that a token does not show up in the log. Such a check means something
    // only while lines are being captured, so connectsOnceWithAGoodToken also requires that the
    // log is not empty.
    bool registroContiene(const QString &texto) {
        for (const QString &l : registro())
            if (l.contains(texto)) return true;
        return false;
    }

private slots:
    void initTestCase() {
        // The debug lines have to be switched on, or the searches for a leaked token would look
        // through a log that lacks them.
        QLoggingCategory::setFilterRules(QStringLiteral("fogonaro.realtime.debug=true"));
        grabarRegistro();
        QVERIFY2(backend.start(), qPrintable(backend.error()));
    }
    // The back end is started again if an earlier test left it down, for example when the restart
    // test fails between kill and start. The address is set each time because a new start may use
    // another port, and the log is cleared last so that a test sees just its own lines.
    void init() {
        if (!backend.running()) QVERIFY2(backend.start(), qPrintable(backend.error()));
        backend.reset();
        ServerAddress::set(backend.address());
        registro().clear();
    }
    // Destroying the client here ends its socket and its retry timer before the next init resets
    // the back end; a leftover client could add handshakes to the next test's counts.
    void cleanup() { m_cliente.reset(); }

    void destinoDelSocket_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        const QString q = QStringLiteral("/?EIO=4&transport=websocket");
        QTest::newRow("demo") << "http://127.0.0.1:3210/api"
                              << "http://127.0.0.1:3210"
                              << "/api/socket.io"
                              << "ws://127.0.0.1:3210/api/socket.io" + q;
        QTest::newRow("one trailing slash") << "http://127.0.0.1:3210/api/"
                                            << "http://127.0.0.1:3210"
                                            << "/api/socket.io"
                                            << "ws://127.0.0.1:3210/api/socket.io" + q;
        QTest::newRow("several trailing slashes") << "http://127.0.0.1:3210/api///"
                                                  << "http://127.0.0.1:3210"
                                                  << "/api/socket.io"
                                                  << "ws://127.0.0.1:3210/api/socket.io" + q;
        QTest::newRow("https becomes wss") << "https://servidor.local/api"
                                           << "https://servidor.local"
                                           << "/api/socket.io"
                                           << "wss://servidor.local/api/socket.io" + q;
        QTest::newRow("port and deeper path") << "https://servidor.local:8443/v1/api/"
                                              << "https://servidor.local:8443"
                                              << "/v1/api/socket.io"
                                              << "wss://servidor.local:8443/v1/api/socket.io" + q;
        // Port 80 is the default for http and could be left out, but it is expected to survive in
        // both the origin and the url.
        QTest::newRow("default port as written") << "http://servidor.local:80/api"
                                                 << "http://servidor.local:80"
                                                 << "/api/socket.io"
                                                 << "ws://servidor.local:80/api/socket.io" + q;
        // No path and a lone slash must both give /socket.io, with no doubled slash in front.
        QTest::newRow("empty path") << "http://servidor.local"
                                    << "http://servidor.local"
                                    << "/socket.io"
                                    << "ws://servidor.local/socket.io" + q;
        QTest::newRow("root path") << "https://servidor.local/"
                                   << "https://servidor.local"
                                   << "/socket.io"
                                   << "wss://servidor.local/socket.io" + q;
        QTest::newRow("ipv6") << "http://[::1]:3000/api"
                              << "http://[::1]:3000"
                              << "/api/socket.io"
                              << "ws://[::1]:3000/api/socket.io" + q;
        // The escape must come through once: decoding it would leave a raw space in the path, and
        // encoding it again would give %2520.
        QTest::newRow("encoded path kept") << "http://servidor.local/mi%20api/"
                                           << "http://servidor.local"
                                           << "/mi%20api/socket.io"
                                           << "ws://servidor.local/mi%20api/socket.io" + q;
    }
    void destinoDelSocket() {
        QFETCH(QString, address);
        QFETCH(QString, origin);
        QFETCH(QString, path);
        QFETCH(QString, url);
        const auto [o, p] = SocketClient::destinoDelSocket(address);
        QCOMPARE(o, origin);
        QCOMPARE(p, path);
        // FullyEncoded makes toString show the escapes as they are sent; the default format may
        // decode some of them and hide a difference.
        QCOMPARE(SocketClient::urlDelSocket(address).toString(QUrl::FullyEncoded), url);
    }

    // The expected values follow one rule: inicial doubled intento times, multiplied by 1 + factor
    // * azar, and then capped at maximo. The random number is a parameter, with rows from -1 to 1,
    // so the results are exact.
    void retrasoDeReconexion_data() {
        QTest::addColumn<int>("intento");
        QTest::addColumn<double>("azar");
        QTest::addColumn<qint64>("inicial");
        QTest::addColumn<qint64>("maximo");
        QTest::addColumn<double>("factor");
        QTest::addColumn<qint64>("esperado");
        QTest::newRow("first") << 0 << 0.0 << 1000LL << 5000LL << 0.5 << 1000LL;
        QTest::newRow("doubles") << 1 << 0.0 << 1000LL << 5000LL << 0.5 << 2000LL;
        QTest::newRow("doubles again") << 2 << 0.0 << 1000LL << 5000LL << 0.5 << 4000LL;
        QTest::newRow("capped") << 3 << 0.0 << 1000LL << 5000LL << 0.5 << 5000LL;
        // Doubling 100000 times overflows every integer type and takes a double to infinity, and
        // the answer must still be the cap.
        QTest::newRow("long outage") << 100000 << 0.0 << 1000LL << 5000LL << 0.5 << 5000LL;
        QTest::newRow("most above") << 0 << 1.0 << 1000LL << 5000LL << 0.5 << 1500LL;
        QTest::newRow("most below") << 0 << -1.0 << 1000LL << 5000LL << 0.5 << 500LL;
        QTest::newRow("below, second") << 1 << -1.0 << 1000LL << 5000LL << 0.5 << 1000LL;
        // 1000 doubled twice is 4000, and half above that is 6000, which the cap brings down to
        // 5000.
        QTest::newRow("above never passes the cap") << 2 << 1.0 << 1000LL << 5000LL << 0.5 << 5000LL;
        // Shows that the cap comes after the randomness: 8000 less half is 4000. Capping first
        // would give 5000 less half, 2500.
        QTest::newRow("below the cap") << 3 << -1.0 << 1000LL << 5000LL << 0.5 << 4000LL;
        // A quarter of the 0.5 factor is 0.125, so 2000 grows by 250.
        QTest::newRow("quarter above") << 1 << 0.25 << 1000LL << 5000LL << 0.5 << 2250LL;
        // A negative attempt counts as the first one; halving 1000 three times would give 125.
        QTest::newRow("negative attempt") << -3 << 0.0 << 1000LL << 5000LL << 0.5 << 1000LL;
        QTest::newRow("no randomness") << 0 << 1.0 << 200LL << 800LL << 0.0 << 200LL;
        QTest::newRow("test options cap") << 5 << 0.0 << 200LL << 800LL << 0.0 << 800LL;
    }
    void retrasoDeReconexion() {
        QFETCH(int, intento);
        QFETCH(double, azar);
        QFETCH(qint64, inicial);
        QFETCH(qint64, maximo);
        QFETCH(double, factor);
        QFETCH(qint64, esperado);
        SocketClient::Opciones o;
        o.retrasoInicial = std::chrono::milliseconds(inicial);
        o.retrasoMaximo = std::chrono::milliseconds(maximo);
        o.factorAleatorio = factor;
        QCOMPARE(SocketClient::retrasoDeReconexion(intento, o, azar).count(), esperado);
    }

    void connectsOnceWithAGoodToken() {
        SocketClient &c = nuevoCliente();
        QSignalSpy conectado(&c, &SocketClient::connected);
        const QString t = token();
        c.connect(t);
        QTRY_COMPARE(conectado.count(), 1);
        QVERIFY(c.estaConectado());
        const QJsonArray sockets = backend.sockets();
        QCOMPARE(sockets.size(), 1);
        // The server reports the token it accepted on this socket, so this checks what arrived and
        // not what the client believes it sent.
        QCOMPARE(sockets.first().toObject().value("token").toString(), t);
        const QJsonObject hs = handshakes().last().toObject();
        // Compares the whole object, so an extra field in the auth data would fail as well.
        QCOMPARE(hs.value("auth").toObject(), QJsonObject({{"token", t}}));
        QCOMPARE(hs.value("query").toObject().value("transport").toString(), QStringLiteral("websocket"));
        // Not an order: a second connection would come from a timer of the client's, not from
        // anything this test could wait for; a short look is all there is.
        QTest::qWait(300);
        QCOMPARE(conectado.count(), 1);
        QVERIFY(!registro().isEmpty());
        QVERIFY(!registroContiene(t));
    }

    void refusedTokenIsRetriedWithBackoffUntilAccepted() {
        // The first three options are the initial delay, the cap and the random factor. With the
        // factor at 0 the gaps between attempts can be predicted: 200, 400, 800 and 800 ms.
        SocketClient &c = nuevoCliente({200ms, 800ms, 0.0, 3000ms});
        QSignalSpy conectado(&c, &SocketClient::connected);
        // The random part makes the token unknown to the server, so that every handshake is
        // refused until the test registers it.
        const QString t =
            QStringLiteral("aun-no-emitido-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        c.connect(t);
        // Five handshakes are needed to measure four gaps, and the fourth is the one that shows
        // the cap holding.
        QTRY_VERIFY(handshakes().size() >= 5);
        QCOMPARE(conectado.count(), 0);
        QVERIFY(!c.estaConectado());
        const QJsonArray hs = handshakes();
        const qint64 esperados[] = {200, 400, 800, 800};
        for (int i = 0; i < 4; ++i) {
            // Measured between arrivals at the server, so a gap also holds the time taken by the
            // refusal; that extra time falls on the late side, where the tolerance is wide.
            const qint64 hueco = qint64(hs.at(i + 1).toObject().value("receivedAt").toDouble() -
                                        hs.at(i).toObject().value("receivedAt").toDouble());
            // The lower bound lets a timer fire a little early and still catches a delay that does
            // not grow: 200 is under 360 at the second gap. The upper bound catches a missing cap:
            // 1600 is over 1400 at the fourth.
            QVERIFY2(hueco >= esperados[i] * 9 / 10 && hueco <= esperados[i] + kHolguraMs,
                     qPrintable(QStringLiteral("attempt %1 came %2 ms after the previous one, expected %3")
                                    .arg(i + 1)
                                    .arg(hueco)
                                    .arg(esperados[i])));
        }
        // The server learns the token (a session restored on its side): the next retry gets in.
        backend.control("POST", QStringLiteral("/__test/token"),
                        QJsonObject{{"email", kAdmin}, {"accessToken", t}});
        QTRY_COMPARE(conectado.count(), 1);
        QCOMPARE(backend.sockets().size(), 1);
        QVERIFY(!registroContiene(t));
    }

    void eventsReachEverySubscriber_data() {
        QTest::addColumn<QString>("nombre");
        for (const char *n : {"order.created", "order.line.added", "order.line.status_changed",
                              "order.closed", "inventory.low_stock"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void eventsReachEverySubscriber() {
        QFETCH(QString, nombre);
        SocketClient &c = nuevoCliente();
        // Two spies and a lambda stand for three independent subscribers to the same signal.
        QSignalSpy a(&c, &SocketClient::event);
        QSignalSpy b(&c, &SocketClient::event);
        QList<QJsonObject> enLambda;
        QObject::connect(&c, &SocketClient::event, this,
                         [&enLambda](const QJsonObject &p) { enLambda.append(p); });
        c.connect(token());
        c.joinBranch(kCentro);
        // Being connected is not enough: the event goes to the branch's room, so the join must
        // have been handled before it is sent.
        QTRY_COMPARE(enSala(kSalaCentro), 1);
        const QJsonObject payload{{"type", nombre},
                                  {"orderId", "o-1"},
                                  {"branchId", kCentro},
                                  {"total", 15000.5},
                                  {"lines", QJsonArray{QJsonObject{{"qty", 2}}}}};
        QCOMPARE(backend.emitEvent(nombre, payload, kCentro), 1);
        QTRY_COMPARE(a.count(), 1);
        // No further wait is needed. The three receivers are connected directly and run within the
        // same emission, so once the first spy's count is seen the others have run too.
        QCOMPARE(b.count(), 1);
        QCOMPARE(enLambda.size(), 1);
        QCOMPARE(a.first().first().toJsonObject(), payload);
        QCOMPARE(b.first().first().toJsonObject(), payload);
        QCOMPARE(enLambda.first(), payload);
    }

    // Sent through the real server; a marker event behind each one shows it was handled (and dropped).
    void nonObjectPayloadsReachNobody_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QJsonValue>("payload");
        QTest::newRow("list") << "order.created"
                              << QJsonValue(QJsonArray{QJsonObject{{"type", "order.created"}}});
        QTest::newRow("text") << "order.closed" << QJsonValue("order.closed");
        QTest::newRow("number") << "inventory.low_stock" << QJsonValue(7);
        QTest::newRow("null") << "order.line.added" << QJsonValue(QJsonValue::Null);
        QTest::newRow("unknown event")
            << "order.deleted" << QJsonValue(QJsonObject{{"type", "order.deleted"}});
    }
    // That nothing arrives cannot be waited for, so a valid event is sent after the bad one.
    // Messages on one connection keep their order, and if the first thing received is the marker,
    // the earlier payload was dropped.
    void nonObjectPayloadsReachNobody() {
        QFETCH(QString, nombre);
        QFETCH(QJsonValue, payload);
        SocketClient &c = nuevoCliente();
        QSignalSpy recibidos(&c, &SocketClient::event);
        c.connect(token());
        c.joinBranch(kCentro);
        QTRY_COMPARE(enSala(kSalaCentro), 1);
        QCOMPARE(backend.emitEvent(nombre, payload, kCentro), 1);
        const QJsonObject marca{{"type", "order.created"}, {"marca", true}};
        QCOMPARE(backend.emitEvent(QStringLiteral("order.created"), marca, kCentro), 1);
        QTRY_COMPARE(recibidos.count(), 1);
        QCOMPARE(recibidos.first().first().toJsonObject(), marca);
        // A bad payload costs just that event; the client must not answer it by closing the
        // connection.
        QVERIFY(c.estaConectado());
    }

    void twoConnectsLeaveOneConnection_data() {
        QTest::addColumn<bool>("esperarLaPrimera");
        QTest::newRow("at once") << false;
        QTest::newRow("after the first connected") << true;
    }
    // The second connect must replace the first one, whether that is still being set up or already
    // in use.
    void twoConnectsLeaveOneConnection() {
        QFETCH(bool, esperarLaPrimera);
        SocketClient &c = nuevoCliente();
        QSignalSpy conectado(&c, &SocketClient::connected);
        QSignalSpy recibidos(&c, &SocketClient::event);
        const QString primero = token();
        // A different user's token, so that the surviving socket can be identified by the token it
        // carries.
        const QString segundo = backend.token(QStringLiteral("cajero@demo.fogonaro.co"));
        c.connect(primero);
        c.joinBranch(kCentro);
        if (esperarLaPrimera) QTRY_COMPARE(enSala(kSalaCentro), 1);
        c.connect(segundo);
        // Called at once, the first attempt is replaced before it connects and gives no signal;
        // otherwise there are two. The socket count is part of the same wait because the server
        // may notice the old socket's end after the new one is in.
        QTRY_VERIFY(conectado.count() == (esperarLaPrimera ? 2 : 1) && backend.sockets().size() == 1);
        const QJsonObject unico = backend.sockets().first().toObject();
        QCOMPARE(unico.value("token").toString(), segundo);
        // The branch joined on the first connection is followed on the second one too.
        QTRY_COMPARE(enSala(kSalaCentro), 1);
        QCOMPARE(backend.emitEvent(QStringLiteral("order.created"), QJsonObject{{"type", "order.created"}},
                                   kCentro),
                 1);
        QTRY_COMPARE(recibidos.count(), 1);
        // Not an order: an extra connection or copy would come from the client's own timers.
        QTest::qWait(300);
        QCOMPARE(conectado.count(), esperarLaPrimera ? 2 : 1);
        QCOMPARE(backend.sockets().size(), 1);
        QCOMPARE(recibidos.count(), 1);
    }

    void restartedServerGivesOneMoreConnectAndTheBranchAgain() {
        SocketClient &c = nuevoCliente();
        QSignalSpy conectado(&c, &SocketClient::connected);
        QSignalSpy recibidos(&c, &SocketClient::event);
        const QString t = token();
        c.connect(t);
        c.joinBranch(kCentro);
        QTRY_COMPARE(enSala(kSalaCentro), 1);
        QCOMPARE(conectado.count(), 1);

        // The client keeps dialling the address it was given, so the new process must listen on
        // the same port or the retries would find nobody.
        const int puerto = backend.port();
        backend.kill();
        QVERIFY2(backend.start(puerto), qPrintable(backend.error()));
        // A new server process knows no tokens: hand it the one the client holds.
        backend.control("POST", QStringLiteral("/__test/token"),
                        QJsonObject{{"email", kAdmin}, {"accessToken", t}});

        // Retries that arrive before the token is handed over are refused and do not emit
        // connected, so the count goes from 1 to exactly 2.
        QTRY_COMPARE(conectado.count(), 2);
        // The test does not call joinBranch again; the room fills because the client remembers the
        // branch and joins it on the new connection.
        QTRY_COMPARE(enSala(kSalaCentro), 1);
        const QJsonObject payload{{"type", "order.line.status_changed"}, {"orderId", "o-9"}};
        QCOMPARE(backend.emitEvent(QStringLiteral("order.line.status_changed"), payload, kCentro), 1);
        QTRY_COMPARE(recibidos.count(), 1);
        QCOMPARE(recibidos.first().first().toJsonObject(), payload);
        // Not an order: an extra connection would come from the client's reconnection timer.
        QTest::qWait(500);
        QCOMPARE(conectado.count(), 2);
        QCOMPARE(backend.sockets().size(), 1);
        QVERIFY(!registroContiene(t));
    }

    void lateSubscriberMissesEarlierEvents() {
        SocketClient &c = nuevoCliente();
        QSignalSpy temprano(&c, &SocketClient::event);
        c.connect(token());
        c.joinBranch(kCentro);
        QTRY_COMPARE(enSala(kSalaCentro), 1);
        QCOMPARE(backend.emitEvent(QStringLiteral("order.created"),
                                   QJsonObject{{"type", "order.created"}, {"n", 1}}, kCentro),
                 1);
        QTRY_COMPARE(temprano.count(), 1);

        QSignalSpy tardio(&c, &SocketClient::event);
        const QJsonObject segundo{{"type", "order.closed"}, {"n", 2}};
        QCOMPARE(backend.emitEvent(QStringLiteral("order.closed"), segundo, kCentro), 1);
        QTRY_COMPARE(temprano.count(), 2);
        // Needs no wait: the early spy was connected first and both run in the same emission, so
        // its second event means that the late one has been served.
        QCOMPARE(tardio.count(), 1);
        QCOMPARE(tardio.first().first().toJsonObject(), segundo);
    }

    void emitsWaitForTheConnection() {
        SocketClient &c = nuevoCliente();
        QSignalSpy conectado(&c, &SocketClient::connected);
        c.connect(token());
        // connect returns before the handshake is done, so the emit below is made while the
        // connection is still pending.
        QVERIFY(!c.estaConectado());
        auto respuesta = std::make_shared<std::optional<QJsonArray>>();
        // Holds how many connected signals had been seen when the ack came; -1 stays if the
        // callback does not run.
        int conexionesAlResponder = -1;
        c.emitir(QStringLiteral("join_branch"), QJsonObject{{"branchId", kCentro}},
                 [&, respuesta](const QJsonArray &args) {
                     *respuesta = args;
                     conexionesAlResponder = int(conectado.count());
                 });
        QTRY_VERIFY(respuesta->has_value());
        // Exactly 1 means that the answer came after connected was emitted, and on the first
        // connection, with no reconnect in between.
        QCOMPARE(conexionesAlResponder, 1);
        QCOMPARE(compacto(**respuesta),
                 QStringLiteral(R"([{"branchId":"branch-centro","ok":true,"room":"branch:branch-centro"}])"));
        QCOMPARE(enSala(kSalaCentro), 1);
    }

    void joinBranchWithoutAConnectionSendsNothing() {
        SocketClient &c = nuevoCliente();
        QSignalSpy conectado(&c, &SocketClient::connected);
        // Before any call to connect, both the join and the emit must be discarded. Queuing them,
        // as happens while a connection is pending, would put the client in a room nobody asked
        // for after connecting.
        c.joinBranch(kCentro);
        c.emitir(QStringLiteral("join_branch"), QJsonObject{{"branchId", kCentro}});
        c.connect(token());
        QTRY_COMPARE(conectado.count(), 1);
        // Joining an unknown branch changes no room but does bring an ack back. Anything the
        // client sent earlier has been handled by then, so the empty room list below is a real
        // result and not one read too early.
        QCOMPARE(compacto(pedirAck(c, QStringLiteral("join_branch"), {{"branchId", "no-existe"}})),
                 QStringLiteral(R"([{"message":"Sucursal no encontrada","ok":false}])"));
        QCOMPARE(backend.sockets().first().toObject().value("rooms").toArray(), QJsonArray());
    }

    void disconnectStopsRetryingAndForgetsTheBranch() {
        SocketClient &c = nuevoCliente();
        QSignalSpy conectado(&c, &SocketClient::connected);
        c.connect(token());
        c.joinBranch(kCentro);
        QTRY_COMPARE(enSala(kSalaCentro), 1);
        c.disconnect();
        // The state must change within the call itself, before the event loop runs again.
        QVERIFY(!c.estaConectado());
        QTRY_COMPARE(backend.sockets().size(), 0);
        // Read after the server has seen the socket go, so the number covers every attempt made up
        // to the disconnect and a later one would raise it.
        const qsizetype intentos = handshakes().size();
        QTest::qWait(800); // twice the longest reconnection delay of these options
        QCOMPARE(handshakes().size(), intentos);
        c.joinBranch(kCentro); // no connection: ignored, not remembered

        c.connect(token());
        QTRY_COMPARE(conectado.count(), 2);
        // Used as a barrier, like in the test above: with this ack in hand, a join for the
        // remembered branch would already show in the rooms.
        QCOMPARE(pedirAck(c, QStringLiteral("join_branch"), {{"branchId", "no-existe"}})
                     .first()
                     .toObject()
                     .value("ok"),
                 QJsonValue(false));
        QCOMPARE(backend.sockets().first().toObject().value("rooms").toArray(), QJsonArray());
    }

    void serverSideDisconnect_data() {
        QTest::addColumn<bool>("cortarTransporte");
        QTest::newRow("transport cut") << true;
        QTest::newRow("session ended by the server") << false;
    }
    // Either way the channel comes back by itself and re-joins the branch's room.
    void serverSideDisconnect() {
        QFETCH(bool, cortarTransporte);
        SocketClient &c = nuevoCliente();
        QSignalSpy conectado(&c, &SocketClient::connected);
        QSignalSpy recibidos(&c, &SocketClient::event);
        c.connect(token());
        c.joinBranch(kCentro);
        QTRY_COMPARE(enSala(kSalaCentro), 1);
        const QJsonObject r = backend
                                  .control("POST", QStringLiteral("/__test/disconnect-sockets"),
                                           QJsonObject{{"close", cortarTransporte}})
                                  .toObject();
        // Confirms that the server ended one socket; otherwise the waits below would be testing a
        // session that was not interrupted.
        QCOMPARE(r.value("disconnected").toInt(), 1);
        // The second signal comes without another call to connect. The total has to be 2, so a
        // client that reconnected twice would not go unnoticed here.
        QTRY_COMPARE(conectado.count(), 2);
        QTRY_COMPARE(enSala(kSalaCentro), 1);
        QCOMPARE(backend.emitEvent(QStringLiteral("order.created"), QJsonObject{{"type", "order.created"}},
                                   kCentro),
                 1);
        QTRY_COMPARE(recibidos.count(), 1);
    }

    // A server that accepts and then ends the session at once: every acceptance is a connection (and,
    // at the root, a drain of the outbox), so these must space out like failed attempts.
    void sessionEndedRightAfterAcceptingIsBackedOff_data() {
        QTest::addColumn<bool>("cortarTransporte");
        QTest::newRow("session ended") << false;
        QTest::newRow("transport cut") << true;
    }
    void sessionEndedRightAfterAcceptingIsBackedOff() {
        QFETCH(bool, cortarTransporte);
        // Set before the client exists, so that the very first session is ended as well and the
        // gaps start from the shortest delay.
        backend.control("POST", QStringLiteral("/__test/realtime"),
                        QJsonObject{{"endAfterConnect", true}, {"close", cortarTransporte}});
        SocketClient &c = nuevoCliente({250ms, 1250ms, 0.0, 3000ms});
        QElapsedTimer reloj;
        QList<qint64> conexiones;
        QObject::connect(&c, &SocketClient::connected, this, [&] { conexiones.append(reloj.elapsed()); });
        reloj.start();
        c.connect(token());
        QTRY_VERIFY(conexiones.size() >= 4);
        // These are the steps of the backoff for refused attempts, although each of these attempts
        // was accepted: reaching connected must not by itself reset the delay, or each gap would
        // be 250.
        const qint64 esperados[] = {250, 500, 1000};
        for (int i = 0; i < 3; ++i) {
            const qint64 hueco = conexiones.at(i + 1) - conexiones.at(i);
            QVERIFY2(hueco >= esperados[i] * 9 / 10 && hueco <= esperados[i] + kHolguraMs,
                     qPrintable(QStringLiteral("connection %1 came %2 ms after the previous one, expected %3")
                                    .arg(i + 2)
                                    .arg(hueco)
                                    .arg(esperados[i])));
        }
        // The next one is due 1250 ms after the fourth (3 s after the first): none more within 2.5 s.
        const qint64 finDeVentana = conexiones.first() + 2500;
        // On a slow machine the window may already have passed, and max keeps the wait from
        // turning negative.
        QTest::qWait(int(std::max<qint64>(0, finDeVentana - reloj.elapsed())));
        // The wait may overrun its end, so connections are counted by their own time; one that
        // came after the window is left out.
        const auto enVentana = std::count_if(conexiones.cbegin(), conexiones.cend(),
                                             [&](qint64 t) { return t <= finDeVentana; });
        QVERIFY2(enVentana <= 4, qPrintable(QStringLiteral("%1 connections in 2.5 s").arg(enVentana)));
        QVERIFY(!registroContiene(token()));
    }

    // "Stayed up" means the server pinged the session: only then does the next loss start again from
    // the short delay; a loss before that keeps climbing.
    void delayStartsShortAgainOnlyAfterTheServersPing_data() {
        QTest::addColumn<int>("pingInterval");
        QTest::addColumn<int>("arribaMs");
        QTest::addColumn<qint64>("esperado");
        // With a ping every 150 ms, 600 ms leave room for several, so the session counts as
        // lasting and the next delay is the initial 250.
        QTest::newRow("cut after the server's pings") << 150 << 600 << 250LL;
        // The first ping would come after 25 s and the session is cut at once. After 250, 500 and
        // 1000 the next step is 2000, which the cap turns into 1250.
        QTest::newRow("cut before the first ping") << 25000 << 0 << 1250LL;
    }
    void delayStartsShortAgainOnlyAfterTheServersPing() {
        QFETCH(int, pingInterval);
        QFETCH(int, arribaMs);
        QFETCH(qint64, esperado);
        // The ping interval reaches the client in the handshake of each session, so it has to be
        // set before the connection is made.
        backend.control("POST", QStringLiteral("/__test/realtime"),
                        QJsonObject{{"endAfterConnect", true}, {"pingInterval", pingInterval}});
        SocketClient &c = nuevoCliente({250ms, 1250ms, 0.0, 3000ms});
        QElapsedTimer reloj;
        QList<qint64> conexiones;
        QObject::connect(&c, &SocketClient::connected, this, [&] { conexiones.append(reloj.elapsed()); });
        reloj.start();
        c.connect(token());
        // Three sessions ended at once take the delay up to 1 s...
        QTRY_COMPARE(conexiones.size(), 3);
        // The fourth attempt is due 1 s after the third session ends, which leaves time to change
        // the server's behaviour before it arrives.
        backend.control("POST", QStringLiteral("/__test/realtime"), QJsonObject{{"endAfterConnect", false}});
        // ...and the fourth stays.
        QTRY_COMPARE(conexiones.size(), 4);
        // The client reports connected by itself; this also waits until the server lists the
        // socket, since that is the one to be cut below.
        QTRY_COMPARE(backend.sockets().size(), 1);
        QTest::qWait(arribaMs);
        QVERIFY(c.estaConectado());
        // Four and no more: had the session dropped during the wait, the gap measured below would
        // belong to another cut.
        QCOMPARE(conexiones.size(), 4);

        // Taken before the request that cuts the socket, so the gap includes that round trip; the
        // extra time can make it longer, not shorter, and the tolerance absorbs it.
        const qint64 corte = reloj.elapsed();
        QCOMPARE(backend.control("POST", QStringLiteral("/__test/disconnect-sockets"), QJsonObject{})
                     .toObject()
                     .value("disconnected")
                     .toInt(),
                 1);
        QTRY_COMPARE(conexiones.size(), 5);
        const qint64 hueco = conexiones.at(4) - corte;
        QVERIFY2(
            hueco >= esperado * 9 / 10 && hueco <= esperado + kHolguraMs,
            qPrintable(
                QStringLiteral("reconnected %1 ms after the cut, expected %2").arg(hueco).arg(esperado)));
    }
};

FOG_QTEST_GUILESS_MAIN(TestSocketClient)
#include "tst_socket_client.moc"
