// Realtime frames as the server may send them: a frame is refused or it decodes to a packet of a
// well-formed shape, which the encoder writes back as a frame that decodes to the same packet. The
// frames the client builds from such a packet decode to it too.
#include "core/net/engine_io.h"
#include "propiedad.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace EngineIo;

namespace {

// Builds the one-line description used in failure details, where sio=-1 and ack=- mark absent
// values. Undefined needs its own branch, since a QJsonArray would store it as null and the two
// would look alike. Other non-string values are wrapped in an array because QJsonDocument holds
// only an array or object at its root, so an object {"a":1} prints as [{"a":1}].
QString describir(const Paquete &p) {
    QString datos;
    if (p.datos.isUndefined())
        datos = QStringLiteral("(nada)");
    else if (p.datos.isString())
        datos = QLatin1Char('"') + p.datos.toString() + QLatin1Char('"');
    else
        datos = QString::fromUtf8(QJsonDocument(QJsonArray{p.datos}).toJson(QJsonDocument::Compact));
    return visible(QStringLiteral("tipo=%1 sio=%2 nsp=%3 ack=%4 datos=%5")
                       .arg(int(p.tipo))
                       .arg(p.sio ? int(*p.sio) : -1)
                       .arg(p.nsp)
                       .arg(p.ackId ? QString::number(*p.ackId) : QStringLiteral("-"))
                       .arg(datos));
}

// What the decoder promises about every packet it returns.
void comprobarForma(const Paquete &p, const QString &detalle) {
    // The equality works both ways: a message without sio fails, and so does a ping with one. The
    // later switches on *p.sio rely on it.
    exigir(p.sio.has_value() == (p.tipo == Tipo::Message), "sio está exactamente en los mensajes", detalle);
    exigir(p.nsp.startsWith(u'/') && !p.nsp.contains(u','), "el espacio empieza por / y no lleva coma",
           detalle);
    exigir(!p.ackId || *p.ackId >= 0, "el número de acuse no es negativo", detalle);
    const QJsonValue &v = p.datos;
    switch (p.tipo) {
    case Tipo::Open: {
        const auto apertura = leerApertura(v);
        exigir(apertura.has_value(), "una apertura trae su saludo", detalle);
        // Zero is refused as well as anything above the largest signed 32-bit value. Reading
        // through apertura relies on the check just before.
        exigir(apertura->pingInterval.count() >= 1 && apertura->pingInterval.count() <= 2147483647 &&
                   apertura->pingTimeout.count() >= 1 && apertura->pingTimeout.count() <= 2147483647,
               "los tiempos del latido caben en un temporizador", detalle);
        break;
    }
    case Tipo::Ping:
    case Tipo::Pong:
        exigir(v.isString(), "un latido lleva su sonda como texto", detalle);
        break;
    case Tipo::Close:
    case Tipo::Upgrade:
    case Tipo::Noop:
        // With no payload or acknowledgement number, the namespace must still be the plain "/",
        // not an empty string.
        exigir(v.isUndefined() && p.nsp == u"/" && !p.ackId, "un paquete de control no lleva nada", detalle);
        break;
    case Tipo::Message:
        switch (*p.sio) {
        case TipoSio::Connect:
            exigir(v.isUndefined() || v.isObject(), "una conexión lleva un objeto o nada", detalle);
            break;
        case TipoSio::Disconnect:
            exigir(v.isUndefined(), "una desconexión no lleva datos", detalle);
            break;
        case TipoSio::ConnectError:
            exigir(v.isUndefined() || v.isObject() || v.isString(), "un rechazo lleva objeto, texto o nada",
                   detalle);
            break;
        case TipoSio::Event:
            // toArray() gives an empty list for a non-array, and the emptiness test comes before
            // first(), which needs an element. comprobarConstructores relies on this shape to
            // split the name from the arguments.
            exigir(v.isArray() && !v.toArray().isEmpty() && v.toArray().first().isString(),
                   "un evento es una lista que empieza por su nombre", detalle);
            break;
        case TipoSio::Ack:
            exigir(p.ackId.has_value() && v.isArray(), "un acuse lleva su número y una lista", detalle);
            break;
        }
        break;
    }
}

void comprobarQueDecodifica(const QString &frame, const Paquete &esperado, const char *propiedad) {
    const auto leido = decodificar(frame);
    // A refused frame leaves leido empty, so both the comparison and the description test it
    // before dereferencing.
    exigir(leido && *leido == esperado, propiedad,
           visible(frame) + QStringLiteral(" -> ") +
               (leido ? describir(*leido) : QStringLiteral("rechazado")) + QStringLiteral(", se esperaba ") +
               describir(esperado));
}

// The builders the client sends with, fed with what this packet holds.
void comprobarConstructores(const Paquete &p) {
    if (p.tipo == Tipo::Ping || p.tipo == Tipo::Pong) {
        // Only the type changes, so the namespace and acknowledgement number that the pong frame
        // decodes to must also match those of the packet read.
        Paquete respuesta = p;
        respuesta.tipo = Tipo::Pong;
        comprobarQueDecodifica(pong(p.datos.toString()), respuesta, "pong() lleva la sonda que se le da");
    }
    // The builders below are given no namespace, so a packet for one such as "/x" could not come
    // back equal.
    if (p.tipo != Tipo::Message || p.nsp != u"/") return;
    switch (*p.sio) {
    case TipoSio::Event: {
        QJsonArray args = p.datos.toArray();
        // takeAt removes the name from this copy and leaves p.datos whole: ["a",1,2] becomes the
        // name "a" and the arguments [1,2].
        const QString nombre = args.takeAt(0).toString();
        comprobarQueDecodifica(evento(nombre, args, p.ackId), p,
                               "evento() se lee como el evento que escribe");
        break;
    }
    case TipoSio::Ack:
        comprobarQueDecodifica(ack(*p.ackId, p.datos.toArray()), p, "ack() se lee como el acuse que escribe");
        break;
    case TipoSio::Connect:
        // conectar() is given no acknowledgement number, so a packet that has one is skipped;
        // desconectar() has the same guard.
        if (!p.ackId) {
            Paquete esperado = p;
            // An empty auth object is left out of the frame.
            if (p.datos.toObject().isEmpty()) esperado.datos = QJsonValue(QJsonValue::Undefined);
            comprobarQueDecodifica(conectar(p.datos.toObject()), esperado,
                                   "conectar() se lee como la conexión que escribe");
        }
        break;
    case TipoSio::Disconnect:
        if (!p.ackId) comprobarQueDecodifica(desconectar(), p, "desconectar() se lee como desconexión");
        break;
    case TipoSio::ConnectError:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Text frames arrive as UTF-8; what is not valid UTF-8 reaches the decoder as replacement characters.
    const QString frame = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Paquete> p = decodificar(frame);
    if (!p) return 0;
    const QString detalle = visible(frame) + QStringLiteral(" -> ") + describir(*p);
    comprobarForma(*p, detalle);

    const QString escrito = codificar(*p);
    comprobarQueDecodifica(escrito, *p, "un paquete leído se escribe como un marco que se lee igual");
    // Compares the two written frames, not the input, which may spell the same packet differently.
    // Dereferencing the decoded value relies on the previous check.
    exigir(codificar(*decodificar(escrito)) == escrito, "escribir de nuevo da el mismo marco",
           detalle + QStringLiteral(" -> ") + visible(escrito));
    comprobarConstructores(*p);
    return 0;
}
