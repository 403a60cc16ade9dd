// The realtime wire format: every frame the server may send, well-formed or not, and the frames we send.
#include "core/net/engine_io.h"
#include "support/grupo_de_pruebas.h"

#include <QJsonDocument>
#include <QTest>

using namespace EngineIo;
using namespace std::chrono_literals;

// QTest keeps table cells as QVariants, so addColumn<Paquete> and QFETCH need the type declared as
// a metatype, at global scope and before the first use.
Q_DECLARE_METATYPE(EngineIo::Paquete)

namespace {

// Parses one JSON value of any kind. QJsonDocument holds just an array or an object at its top
// level, so the text is wrapped in brackets and the single element taken out: "sid" in quotes is
// parsed as ["sid"] and comes back as a string.
QJsonValue json(const char *texto) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + texto + "]");
    // A literal with a top-level comma would parse as two elements, and a mistyped one as none;
    // either stops here in a build with assertions, before it can become a wrong expectation.
    Q_ASSERT(doc.isArray() && doc.array().size() == 1);
    return doc.array().first();
}

// Builds a packet of the outer layer, with sio left unset. The default is Undefined and not Null,
// because a frame with nothing behind its type must differ from one that carries a JSON null.
Paquete engine(Tipo tipo, QJsonValue datos = QJsonValue(QJsonValue::Undefined)) {
    Paquete p;
    p.tipo = tipo;
    p.datos = std::move(datos);
    return p;
}

// Builds a socket.io packet, which travels inside an engine Message. An absent ackId is an empty
// optional and not 0, since 0 is a usable id (see "ack with value" below).
Paquete sio(TipoSio tipo, QJsonValue datos = QJsonValue(QJsonValue::Undefined),
            std::optional<qint64> ackId = {}, QString nsp = QStringLiteral("/")) {
    Paquete p;
    p.tipo = Tipo::Message;
    p.sio = tipo;
    p.datos = std::move(datos);
    p.ackId = ackId;
    p.nsp = std::move(nsp);
    return p;
}

// Text for failure messages only. An unset sio shows as -1 and an unset ack as a dash, so neither
// can be mistaken for a real value.
QString describir(const Paquete &p) {
    // Arrays and objects are printed by encoding them as an event in the default namespace without
    // an ack id. Nothing then stands between the type digits and the JSON, so mid(2) turns 42["x"]
    // into ["x"].
    QString datos = p.datos.isUndefined() ? QStringLiteral("(nothing)")
                    : p.datos.isString()  ? QLatin1Char('"') + p.datos.toString() + QLatin1Char('"')
                                          : codificar(sio(TipoSio::Event, p.datos)).mid(2);
    return QStringLiteral("tipo=%1 sio=%2 nsp=%3 ack=%4 datos=%5")
        .arg(int(p.tipo))
        .arg(p.sio ? int(*p.sio) : -1)
        .arg(p.nsp)
        .arg(p.ackId ? QString::number(*p.ackId) : QStringLiteral("-"))
        .arg(datos);
}

} // namespace

// The tables pin the format to literal frames in both directions, and roundTrips then joins the
// two. The literals matter: a mistake made alike in codificar and decodificar would pass a round
// trip unnoticed.
class TestEngineIo : public QObject {
    Q_OBJECT
private slots:
    void decodesWellFormedFrames_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<Paquete>("esperado");
        const char *open =
            R"({"sid":"abc","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})";
        QTest::newRow("open") << QString("0") + open << engine(Tipo::Open, json(open));
        // A ping or pong without text is expected to hold an empty string, while the close,
        // upgrade and noop rows below expect Undefined.
        QTest::newRow("ping") << "2" << engine(Tipo::Ping, QString());
        QTest::newRow("ping with probe") << "2probe" << engine(Tipo::Ping, QStringLiteral("probe"));
        QTest::newRow("pong") << "3" << engine(Tipo::Pong, QString());
        QTest::newRow("close") << "1" << engine(Tipo::Close);
        QTest::newRow("upgrade") << "5" << engine(Tipo::Upgrade);
        QTest::newRow("noop") << "6" << engine(Tipo::Noop);
        QTest::newRow("connect") << R"(40{"sid":"xyz"})" << sio(TipoSio::Connect, json(R"({"sid":"xyz"})"));
        QTest::newRow("connect without data") << "40" << sio(TipoSio::Connect);
        QTest::newRow("connect other namespace")
            << R"(40/admin,{"sid":"x"})" << sio(TipoSio::Connect, json(R"({"sid":"x"})"), {}, "/admin");
        // With no comma to end it, the namespace runs to the end of the frame, and the packet has
        // no data.
        QTest::newRow("namespace without comma")
            << "40/admin" << sio(TipoSio::Connect, QJsonValue::Undefined, {}, "/admin");
        QTest::newRow("connect error object")
            << R"(44{"message":"unauthorized"})"
            << sio(TipoSio::ConnectError, json(R"({"message":"unauthorized"})"));
        QTest::newRow("connect error text")
            << R"(44"unauthorized")" << sio(TipoSio::ConnectError, QStringLiteral("unauthorized"));
        QTest::newRow("event") << R"(42["order.created",{"type":"order.created","orderId":"o1"}])"
                               << sio(TipoSio::Event,
                                      json(R"(["order.created",{"type":"order.created","orderId":"o1"}])"));
        QTest::newRow("event name only") << R"(42["x"])" << sio(TipoSio::Event, json(R"(["x"])"));
        // Read from the left: 4 is the engine message, 2 the event, and the digits up to the
        // bracket are the ack id, 12.
        QTest::newRow("event with ack id") << R"(4212["x",1])" << sio(TipoSio::Event, json(R"(["x",1])"), 12);
        QTest::newRow("event namespace and ack id")
            << R"(42/kds,13["x",1])" << sio(TipoSio::Event, json(R"(["x",1])"), 13, "/kds");
        QTest::newRow("event several arguments")
            << R"(42["x",{"a":1},[2],"t",null])"
            << sio(TipoSio::Event, json(R"(["x",{"a":1},[2],"t",null])"));
        QTest::newRow("event non-ascii")
            << "42[\"x\",{\"n\":\"Piña \\u00f1and\\u00fa €\"}]"
            << sio(TipoSio::Event, QJsonArray{"x", QJsonObject{{"n", "Piña ñandú €"}}});
        QTest::newRow("event whitespace") << R"(42 [ "x" , 1 ] )" << sio(TipoSio::Event, json(R"(["x",1])"));
        QTest::newRow("ack") << "4313[true]" << sio(TipoSio::Ack, json("[true]"), 13);
        // An ack without data is expected as an empty array, not Undefined, so the reader gets a
        // list of arguments either way.
        QTest::newRow("ack without data") << "437" << sio(TipoSio::Ack, QJsonArray(), 7);
        // These 18 digits fit a qint64 but lie beyond 2^53, so an id that passed through a double
        // on its way would come back changed.
        QTest::newRow("ack large id")
            << "43123456789012345678[]" << sio(TipoSio::Ack, QJsonArray(), 123456789012345678);
        QTest::newRow("disconnect") << "41" << sio(TipoSio::Disconnect);
        QTest::newRow("disconnect namespace")
            << "41/admin," << sio(TipoSio::Disconnect, QJsonValue::Undefined, {}, "/admin");
    }
    void decodesWellFormedFrames() {
        QFETCH(QString, frame);
        QFETCH(Paquete, esperado);
        const auto p = decodificar(frame);
        // The macro returns from the test on failure, which is what makes the dereference on the
        // next line valid.
        QVERIFY2(p.has_value(), qPrintable(frame));
        QVERIFY2(*p == esperado, qPrintable(describir(*p) + " != " + describir(esperado)));
    }

    void dropsMalformedFrames_data() {
        QTest::addColumn<QString>("frame");
        QTest::newRow("empty") << "";
        QTest::newRow("unknown engine type") << "7";
        QTest::newRow("letter") << "x42[\"x\"]";
        QTest::newRow("open without handshake") << "0";
        QTest::newRow("open not json") << "0{sid:1}";
        QTest::newRow("open list") << R"(0["sid"])";
        QTest::newRow("open without sid") << R"(0{"pingInterval":25000,"pingTimeout":20000})";
        QTest::newRow("open empty sid") << R"(0{"sid":"","pingInterval":25000,"pingTimeout":20000})";
        QTest::newRow("open interval as text")
            << R"(0{"sid":"a","pingInterval":"25000","pingTimeout":20000})";
        QTest::newRow("open zero timeout") << R"(0{"sid":"a","pingInterval":25000,"pingTimeout":0})";
        QTest::newRow("open negative interval") << R"(0{"sid":"a","pingInterval":-1,"pingTimeout":20000})";
        // This is valid JSON and a positive number, so a check for type and sign would accept it,
        // yet it fits no integer count of milliseconds.
        QTest::newRow("open absurd interval") << R"(0{"sid":"a","pingInterval":1e300,"pingTimeout":20000})";
        QTest::newRow("message without packet") << "4";
        QTest::newRow("unknown packet type") << "49";
        // In socket.io, types 5 and 6 are the binary event and the binary ack. The frames follow
        // that format, and the expectation is still that they are dropped.
        QTest::newRow("binary event") << R"(451-["x",{"_placeholder":true,"num":0}])";
        QTest::newRow("binary ack") << "461-0[]";
        QTest::newRow("event without payload") << "42";
        QTest::newRow("event object payload") << R"(42{"a":1})";
        QTest::newRow("event empty list") << "42[]";
        QTest::newRow("event numeric name") << "42[1,2]";
        QTest::newRow("event null name") << "42[null]";
        QTest::newRow("event truncated") << R"(42["x",)";
        QTest::newRow("event trailing garbage") << R"(42["x"]garbage)";
        // Wrapped in brackets, as json() does, this payload becomes a valid array of two elements,
        // so wrapping alone does not prove that there was one value.
        QTest::newRow("event two values") << R"(42["x"],["y"])";
        // Wrapped the same way this gives [["x"]],[["y"]]: the payload closes the wrapper itself,
        // the brackets balance, and what remains is two arrays side by side.
        QTest::newRow("event bracket trick") << R"(42["x"]],[["y")";
        // The id has 19 digits, one more than in "ack large id", and its value still fits a
        // qint64. The limit expected here is therefore below that of the type.
        QTest::newRow("event ack id overflow") << R"(421234567890123456789["x"])";
        QTest::newRow("namespace then garbage") << R"(42/kds,x["x"])";
        QTest::newRow("ack without id") << "43[true]";
        QTest::newRow("ack object") << R"(4313{"a":1})";
        QTest::newRow("connect list") << "40[1]";
        QTest::newRow("connect error list") << "44[1]";
        QTest::newRow("disconnect with payload") << "41{}";
        // The brackets balance, so the syntax is right; 5000 levels are more than Qt's JSON parser
        // will follow, and the frame must be dropped without exhausting the stack.
        QTest::newRow("deep nesting")
            << QStringLiteral("42[\"x\",") + QString(5000, u'[') + QString(5000, u']') + "]";
    }
    void dropsMalformedFrames() {
        QFETCH(QString, frame);
        const auto p = decodificar(frame);
        // An empty p is the passing case, so the message needs value_or: it can then be built
        // whether or not the macro evaluates it.
        QVERIFY2(!p.has_value(), qPrintable(describir(p.value_or(Paquete{}))));
    }

    // Works on the parsed data of an open frame. The fraction is cut and not rounded, 200.9 giving
    // 200 ms; a numeric sid and data that is no object are both refused.
    void readsTheHandshake() {
        const auto a = leerApertura(json(R"({"sid":"s-1","pingInterval":300,"pingTimeout":200.9})"));
        QVERIFY(a.has_value());
        QCOMPARE(a->sid, QStringLiteral("s-1"));
        QCOMPARE(a->pingInterval, 300ms);
        QCOMPARE(a->pingTimeout, 200ms);
        QVERIFY(!leerApertura(json(R"({"sid":7,"pingInterval":300,"pingTimeout":200})")).has_value());
        QVERIFY(!leerApertura(json(R"("sid")")).has_value());
    }

    // The frames are already built while the table is filled, so the test body just compares two
    // strings.
    void encodesClientFrames_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("pong") << pong() << "3";
        QTest::newRow("pong probe") << pong("probe") << "3probe";
        QTest::newRow("connect with auth") << conectar({{"token", "t.k-1"}}) << R"(40{"token":"t.k-1"})";
        // Empty auth leaves the payload out altogether; the frame is 40 and not 40{}.
        QTest::newRow("connect without auth") << conectar({}) << "40";
        QTest::newRow("event") << evento("join_branch", {QJsonObject{{"branchId", "b1"}}})
                               << R"(42["join_branch",{"branchId":"b1"}])";
        QTest::newRow("event no arguments") << evento("x", {}) << R"(42["x"])";
        QTest::newRow("event with ack id") << evento("x", {1, "dos"}, 7) << R"(427["x",1,"dos"])";
        // (A plain literal: moc misreads a raw string holding \".)
        QTest::newRow("event escapes")
            << evento("x", {QStringLiteral("a\"b\\c\n")}) << "42[\"x\",\"a\\\"b\\\\c\\n\"]";
        QTest::newRow("event non-ascii")
            << evento("x", {QStringLiteral("Piña")}) << QStringLiteral("42[\"x\",\"Piña\"]");
        QTest::newRow("ack empty") << ack(5, {}) << "435[]";
        // Id 0 has to be written out: a check of the id for truth instead of presence would lose
        // it and give 43[...].
        QTest::newRow("ack with value") << ack(0, {QJsonObject{{"ok", true}}}) << R"(430[{"ok":true}])";
        QTest::newRow("disconnect") << desconectar() << "41";
        // From this row on the packets are built by hand and given to codificar directly, which
        // reaches namespaces and packet types that the client helpers above are not asked for
        // here.
        QTest::newRow("other namespace")
            << codificar(sio(TipoSio::Event, QJsonArray{"x"}, 3, "/kds")) << R"(42/kds,3["x"])";
        QTest::newRow("connect error text")
            << codificar(sio(TipoSio::ConnectError, QStringLiteral("no"))) << R"(44"no")";
        QTest::newRow("open") << codificar(engine(Tipo::Open, json(R"({"sid":"a"})"))) << R"(0{"sid":"a"})";
        QTest::newRow("close") << codificar(engine(Tipo::Close)) << "1";
    }
    void encodesClientFrames() {
        QFETCH(QString, frame);
        QFETCH(QString, esperado);
        QCOMPARE(frame, esperado);
    }

    // What we encode, a server following the same format reads back unchanged.
    void roundTrips_data() {
        QTest::addColumn<Paquete>("paquete");
        QTest::newRow("ping") << engine(Tipo::Ping, QStringLiteral("probe"));
        QTest::newRow("connect") << sio(TipoSio::Connect, QJsonObject{{"token", "x"}});
        QTest::newRow("connect error") << sio(TipoSio::ConnectError, QJsonObject{{"message", "no"}});
        QTest::newRow("event") << sio(TipoSio::Event,
                                      QJsonArray{"order.closed", QJsonObject{{"total", 15000.5}}});
        QTest::newRow("event ack namespace")
            << sio(TipoSio::Event, QJsonArray{"x", QJsonArray{1, 2}}, 99, "/kds");
        QTest::newRow("ack") << sio(TipoSio::Ack, QJsonArray{QJsonValue::Null, "a"}, 4);
        QTest::newRow("disconnect") << sio(TipoSio::Disconnect);
        // The three fields are filled in because the packet is decoded again, and decodificar is
        // expected to refuse an open frame without a sid or with unusable times.
        QTest::newRow("open") << engine(
            Tipo::Open, QJsonObject{{"sid", "a"}, {"pingInterval", 300}, {"pingTimeout", 200}});
    }
    void roundTrips() {
        QFETCH(Paquete, paquete);
        const auto p = decodificar(codificar(paquete));
        QVERIFY2(p.has_value(), qPrintable(codificar(paquete)));
        QVERIFY2(*p == paquete, qPrintable(describir(*p) + " != " + describir(paquete)));
    }
};

FOG_QTEST_GUILESS_MAIN(TestEngineIo)
#include "tst_engine_io.moc"
