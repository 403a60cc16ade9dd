/*
 * Runs SocketClient and a QWebSocketServer in one process and checks the client from both ends:
 * the signals it emits, and the frames, request URL and open and close times the server notes for
 * a connection. A test sets the server's fields, calls escuchar(), hands direccion() to
 * ServerAddress and then connects a fresh client; the order matters because the port exists once
 * the server listens. The server answers from the test's event loop, so it makes progress while
 * the test waits in QTRY_* or QTest::qWait. The tests cover missing pings, stalled handshakes,
 * calls into the client from its own signals, and unusual frames.
 */
#include "core/net/server_address.h"
#include "core/net/socket_client.h"
#include "support/cliente_en_vivo.h"
#include "support/grupo_de_pruebas.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>
#include <memory>
#include <vector>

// The realtime client against a WebSocket server of the test's own, which can break the protocol in
// ways the real server never does: silence after the handshake, no namespace answer, odd payloads.

using namespace std::chrono_literals;

namespace {

using namespace cliente_en_vivo;

// A WebSocket server that plays just enough of the protocol, and can be told to stop playing it.
class ServidorDePrueba {
public:
    struct Conexion {
        QWebSocket *ws = nullptr;
        qint64 abiertaMs = -1;
        // Times are milliseconds on reloj; -1 means it has not happened yet, which is what the
        // tests check to tell an open connection from a closed one.
        qint64 cerradaMs = -1;
        QStringList recibidos;
        QUrl url;
    };

    bool enviarApertura = true;
    bool aceptarNamespace = true;
    // These two go into the open packet. The defaults add up to 45 s, longer than the tests wait,
    // so ping silence plays no part unless a test lowers them.
    int pingInterval = 25000;
    int pingTimeout = 20000;
    // 0 sends no pings at all.
    int pingCadaMs = 0;
    QStringList trasConectar; // frames sent right after accepting the namespace

    // Held by pointer so that a Conexion keeps its address when the vector grows: the socket
    // lambdas and the tests' references to the first connection are still in use after a second
    // one is added.
    std::vector<std::unique_ptr<Conexion>> conexiones;
    QElapsedTimer reloj;

    // Port 0 lets the system pick a free one. The clock must start before a connection arrives,
    // because aceptar() reads it.
    bool escuchar() {
        reloj.start();
        QObject::connect(&m_server, &QWebSocketServer::newConnection, &m_contexto, [this] { aceptar(); });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString direccion() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(m_server.serverPort()); }

private:
    void aceptar() {
        // One notification may stand for several waiting sockets, so the queue is drained until it
        // returns null.
        while (QWebSocket *ws = m_server.nextPendingConnection()) {
            // Moves ownership from the server to m_contexto, which is declared after conexiones
            // and therefore destroyed before the records its lambdas point to.
            ws->setParent(&m_contexto);
            auto c = std::make_unique<Conexion>();
            Conexion *conexion = c.get();
            conexion->ws = ws;
            conexion->abiertaMs = reloj.elapsed();
            conexion->url = ws->requestUrl();
            conexiones.push_back(std::move(c));
            QObject::connect(ws, &QWebSocket::disconnected, &m_contexto,
                             [this, conexion] { conexion->cerradaMs = reloj.elapsed(); });
            QObject::connect(ws, &QWebSocket::textMessageReceived, &m_contexto,
                             [this, conexion](const QString &frame) { alRecibir(*conexion, frame); });
            // Engine.IO open packet, type 0. The record is already in the vector, so the first
            // connection gets sid "s1".
            if (enviarApertura)
                ws->sendTextMessage(QStringLiteral(R"(0{"sid":"s%1","upgrades":[],"pingInterval":%2,)"
                                                   R"("pingTimeout":%3,"maxPayload":1000000})")
                                        .arg(conexiones.size())
                                        .arg(pingInterval)
                                        .arg(pingTimeout));
            if (pingCadaMs > 0) {
                // Child of the socket, so the pings end when it is destroyed. "2" is the Engine.IO
                // ping, which the client answers with "3".
                auto *pings = new QTimer(ws);
                QObject::connect(pings, &QTimer::timeout, ws,
                                 [ws] { ws->sendTextMessage(QStringLiteral("2")); });
                pings->start(pingCadaMs);
            }
        }
    }
    // Records the frame before answering it, so whatever the client does on the answer, the
    // request is already in recibidos. "40" is an Engine.IO message (4) carrying a Socket.IO
    // connect (0); only the prefix is compared because the token follows it.
    void alRecibir(Conexion &c, const QString &frame) {
        c.recibidos.append(frame);
        if (frame.startsWith(QLatin1String("40")) && aceptarNamespace) {
            c.ws->sendTextMessage(QStringLiteral(R"(40{"sid":"n1"})"));
            for (const QString &f : trasConectar)
                c.ws->sendTextMessage(f);
        }
    }

    QObject m_contexto;
    QWebSocketServer m_server{QStringLiteral("prueba"), QWebSocketServer::NonSecureMode};
};

} // namespace

class TestSocketProtocolo : public QObject {
    Q_OBJECT
    std::unique_ptr<SocketClient> m_cliente;

    // Replaces the previous client, so a reference returned earlier is invalid after another call
    // or after cleanup().
    SocketClient &nuevoCliente(SocketClient::Opciones opciones = rapidas()) {
        m_cliente = std::make_unique<SocketClient>(opciones);
        return *m_cliente;
    }
    bool registroContiene(const QString &texto) {
        for (const QString &l : registro())
            if (l.contains(texto)) return true;
        return false;
    }

private slots:
    void initTestCase() {
        // Debug output is switched on so that the check for a leaked token also covers the
        // client's most detailed messages.
        QLoggingCategory::setFilterRules(QStringLiteral("fogonaro.realtime.debug=true"));
        grabarRegistro();
    }
    void init() { registro().clear(); }
    // The client is a member and outlives the test function's server and spies; it is destroyed
    // here, even when a failed check returned early.
    void cleanup() { m_cliente.reset(); }

    // The in-test server stops pinging (or keeps pinging) after the handshake.
    void silenceAfterTheHandshakeIsALostConnection_data() {
        QTest::addColumn<int>("pingCadaMs");
        QTest::newRow("silent server") << 0;
        QTest::newRow("pinging server") << 150;
    }
    void silenceAfterTheHandshakeIsALostConnection() {
        QFETCH(int, pingCadaMs);
        ServidorDePrueba servidor;
        // 300 + 200 gives 500 ms of allowed silence. The pinging row sends every 150 ms, well
        // inside that, and the silent row must be dropped at about 500 ms.
        servidor.pingInterval = 300;
        servidor.pingTimeout = 200;
        servidor.pingCadaMs = pingCadaMs;
        QVERIFY(servidor.escuchar());
        ServerAddress::set(servidor.direccion());
        // The last value limits a connection attempt. At 3000 ms it lies beyond the 1500 ms upper
        // bound below, so a close caused by it could not pass for one caused by silence.
        SocketClient &c = nuevoCliente({100ms, 400ms, 0.0, 3000ms});
        QSignalSpy conectado(&c, &SocketClient::connected);
        c.connect(QStringLiteral("tok-prueba"));
        QTRY_COMPARE(conectado.count(), 1);
        auto &primera = *servidor.conexiones.front();
        // The path shows that the "/api" prefix of the configured address is kept in front of the
        // Socket.IO path.
        QCOMPARE(primera.url.path(), QStringLiteral("/api/socket.io/"));
        QCOMPARE(primera.url.query(), QStringLiteral("EIO=4&transport=websocket"));
        // The list cannot be empty here: connected needs the server's namespace answer, which is
        // sent on receiving this frame.
        QCOMPARE(primera.recibidos.first(), QStringLiteral(R"(40{"token":"tok-prueba"})"));
        if (pingCadaMs == 0) {
            QTRY_VERIFY(primera.cerradaMs >= 0);
            const qint64 silencio = primera.cerradaMs - primera.abiertaMs;
            QVERIFY2(silencio >= 450 && silencio < 1500, qPrintable(QString::number(silencio)));
            // The loss must also lead to one new connection that completes its handshake.
            QTRY_COMPARE(conectado.count(), 2);
            QCOMPARE(servidor.conexiones.size(), size_t(2));
        } else {
            // Not an order: what is checked is that a pinged connection is kept for a while, so
            // the while is the point.
            QTest::qWait(1500);
            QCOMPARE(servidor.conexiones.size(), size_t(1));
            QCOMPARE(primera.cerradaMs, qint64(-1));
            QCOMPARE(conectado.count(), 1);
            // About ten pings fit in the 1500 ms; asking for five pongs leaves room for a slow
            // machine.
            QVERIFY2(primera.recibidos.count(QStringLiteral("3")) >= 5,
                     qPrintable(primera.recibidos.join(' ')));
        }
        QVERIFY(!registroContiene(QStringLiteral("tok-prueba")));
    }

    void attemptIsGivenUpAfterTheLimit_data() {
        QTest::addColumn<bool>("enviarApertura");
        QTest::newRow("no open packet") << false;
        QTest::newRow("no namespace answer") << true;
    }
    void attemptIsGivenUpAfterTheLimit() {
        QFETCH(bool, enviarApertura);
        ServidorDePrueba servidor;
        servidor.enviarApertura = enviarApertura;
        // Both rows stall, at different stages: before the open packet, or after it while the
        // client waits for its namespace. In the second row the announced 45 s of ping time rules
        // out silence as the reason for closing.
        servidor.aceptarNamespace = false;
        QVERIFY(servidor.escuchar());
        ServerAddress::set(servidor.direccion());
        SocketClient &c = nuevoCliente({100ms, 400ms, 0.0, 400ms});
        QSignalSpy conectado(&c, &SocketClient::connected);
        c.connect(QStringLiteral("tok-prueba"));
        QTRY_VERIFY(servidor.conexiones.size() >= 2);
        const auto &primera = *servidor.conexiones.at(0);
        const auto &segunda = *servidor.conexiones.at(1);
        // The first socket must already be closed when the second one opens, so attempts do not
        // overlap.
        QVERIFY(primera.cerradaMs >= 0);
        const qint64 limite = primera.cerradaMs - primera.abiertaMs;
        const qint64 hueco = segunda.abiertaMs - primera.abiertaMs;
        // Measured on the server, which on a loaded machine notes the connection some time after
        // the client opened it and started its 400 ms: the lower bound only says it was not cut short.
        QVERIFY2(limite >= 250 && limite < 1200, qPrintable(QString::number(limite)));
        // Opening to opening covers the 400 ms limit plus the pause before the retry, hence a
        // lower bound above 400.
        QVERIFY2(hueco >= 450 && hueco < 1500, qPrintable(QString::number(hueco)));
        QCOMPARE(conectado.count(), 0);
    }

    // The root reacts to these notifications by signing out or in again: the client must survive being
    // closed or replaced from inside its own signal.
    void subscribersMayCloseOrReplaceTheConnection_data() {
        QTest::addColumn<bool>("reemplazar");
        QTest::newRow("disconnect inside connected") << false;
        QTest::newRow("connect again inside event") << true;
    }
    void subscribersMayCloseOrReplaceTheConnection() {
        QFETCH(bool, reemplazar);
        ServidorDePrueba servidor;
        // Sent on both connections when the client is replaced, so the event handler runs again
        // for the second one.
        servidor.trasConectar = {QStringLiteral(R"(42["order.created",{"type":"order.created"}])")};
        QVERIFY(servidor.escuchar());
        ServerAddress::set(servidor.direccion());
        SocketClient &c = nuevoCliente();
        QSignalSpy conectado(&c, &SocketClient::connected);
        bool hecho = false;
        if (reemplazar) {
            QObject::connect(&c, &SocketClient::event, this, [&] {
                // std::exchange returns the old value: the first event sees false and reconnects,
                // the second sees true and does nothing. Without it every new connection would
                // trigger another.
                if (!std::exchange(hecho, true)) c.connect(QStringLiteral("tok-otro"));
            });
        } else {
            QObject::connect(&c, &SocketClient::connected, this, [&] { c.disconnect(); });
        }
        c.connect(QStringLiteral("tok-prueba"));
        if (reemplazar) {
            QTRY_COMPARE(conectado.count(), 2);
            QCOMPARE(servidor.conexiones.size(), size_t(2));
            QTRY_VERIFY(servidor.conexiones.front()->cerradaMs >= 0);
            // The replacement must log in with the new token, not the one from the first
            // connect().
            QCOMPARE(servidor.conexiones.back()->recibidos.first(),
                     QStringLiteral(R"(40{"token":"tok-otro"})"));
            QVERIFY(c.estaConectado());
        } else {
            // The emptiness test comes first because front() on an empty vector is undefined.
            QTRY_VERIFY(!servidor.conexiones.empty() && servidor.conexiones.front()->cerradaMs >= 0);
            // Not an order: a new connection would come from the client's reconnection timer.
            QTest::qWait(500);
            QCOMPARE(conectado.count(), 1);
            QCOMPARE(servidor.conexiones.size(), size_t(1));
            QVERIFY(!c.estaConectado());
        }
    }

    void payloadShapes_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("entregado"); // compact JSON of the payload delivered, or ""
        QTest::addColumn<QString>("respuesta"); // a frame the client must send back, or ""
        // Keys are in alphabetical order because QJsonObject sorts them and the comparison is made
        // on text.
        const QString obj = QStringLiteral(R"({"orderId":"o-1","type":"order.created"})");
        QTest::newRow("one object") << R"(42["order.created",)" + obj + "]" << obj << "";
        // 4 is message, 2 is event and 15 the ack id; the reply repeats the id after 43, giving
        // "4315[]".
        QTest::newRow("one object, ack wanted") << R"(4215["order.created",)" + obj + "]" << obj << "4315[]";
        QTest::newRow("no argument") << R"(42["order.created"])"
                                     << ""
                                     << "";
        QTest::newRow("several arguments") << R"(42["order.created",)" + obj + ",1]"
                                           << ""
                                           << "";
        QTest::newRow("two objects") << R"(42["order.created",)" + obj + "," + obj + "]"
                                     << ""
                                     << "";
        QTest::newRow("list") << R"(42["order.created",[1,2]])"
                              << ""
                              << "";
        QTest::newRow("text") << R"(42["order.closed","cerrada"])"
                              << ""
                              << "";
        QTest::newRow("null") << R"(42["order.closed",null])"
                              << ""
                              << "";
        // Id 9 must be acknowledged with "439[]" although no event signal is expected.
        QTest::newRow("unknown event, ack still sent") << R"(429["otra.cosa",{"type":"otra.cosa"}])"
                                                       << ""
                                                       << "439[]";
        QTest::newRow("other namespace") << R"(42/kds,["order.created",)" + obj + "]"
                                         << ""
                                         << "";
        // Announces one binary attachment, which the server never sends.
        QTest::newRow("binary event") << R"(451-["order.created",{"_placeholder":true,"num":0}])"
                                      << ""
                                      << "";
        QTest::newRow("truncated") << R"(42["order.created",{"type")"
                                   << ""
                                   << "";
        QTest::newRow("garbage") << "no es un paquete"
                                 << ""
                                 << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("stray ack") << "4399[]"
                                   << ""
                                   << "";
        // If these values were adopted, 2 ms of silence would be enough to lose the connection,
        // and the final checks would see it.
        QTest::newRow("second open") << R"(0{"sid":"otra","pingInterval":1,"pingTimeout":1})"
                                     << ""
                                     << "";
        // A repeated connect must not emit connected again; the count is still expected to be 1.
        QTest::newRow("stray connect") << R"(40{"sid":"otra"})"
                                       << ""
                                       << "";
    }
    void payloadShapes() {
        QFETCH(QString, frame);
        QFETCH(QString, entregado);
        QFETCH(QString, respuesta);
        const QString marca = QStringLiteral(R"({"marca":true,"type":"order.created"})");
        ServidorDePrueba servidor;
        // The marker follows the frame under test on the same ordered stream, so once it is
        // delivered the client has already dealt with that frame.
        servidor.trasConectar = {frame, R"(42["order.created",)" + marca + "]"};
        QVERIFY(servidor.escuchar());
        ServerAddress::set(servidor.direccion());
        SocketClient &c = nuevoCliente();
        QSignalSpy conectado(&c, &SocketClient::connected);
        QSignalSpy recibidos(&c, &SocketClient::event);
        c.connect(QStringLiteral("tok-prueba"));
        QTRY_VERIFY(!recibidos.isEmpty() && compacto(recibidos.last().first().toJsonObject()) == marca);
        // The marker always counts as one: "list" expects 1 event, "one object" expects 2, with
        // the tested payload first.
        QCOMPARE(recibidos.count(), entregado.isEmpty() ? 1 : 2);
        if (!entregado.isEmpty()) QCOMPARE(compacto(recibidos.first().first().toJsonObject()), entregado);
        // The ack still has to travel to the server, so it is waited for.
        if (!respuesta.isEmpty()) QTRY_VERIFY(servidor.conexiones.front()->recibidos.contains(respuesta));
        // Not an order: a dropped connection would show only after the client's own reaction.
        QTest::qWait(100);
        QCOMPARE(conectado.count(), 1);
        QCOMPARE(servidor.conexiones.size(), size_t(1));
        QVERIFY(c.estaConectado());
    }
};

FOG_QTEST_GUILESS_MAIN(TestSocketProtocolo)
#include "tst_socket_protocolo.moc"
