/*
 * Converts between the text frames of the realtime channel and Paquete values. On the way in,
 * decodificar reads the first digit as the frame type and passes type 4 on to decodificarSio,
 * which peels off namespace, ack id and JSON in that order; a malformed frame gives nullopt rather
 * than an exception. On the way out, evento, ack, conectar and desconectar fill a Paquete and let
 * codificar write it, while pong builds its short frame directly. No state is kept between calls.
 */
#include "core/net/engine_io.h"

#include "core/json_numeros.h"

#include <QJsonDocument>

#include <cmath>

namespace EngineIo {
namespace {

// Heartbeat values beyond this (about 24 days) are not something a server means; QTimer cannot hold them.
constexpr double kMaxMs = 2147483647.0;
// An ack id is a decimal counter; more digits than fit in 64 bits is garbage, not a counter.
constexpr qsizetype kMaxDigitosDeAck = 18;

QString escribirJson(const QJsonValue &valor) {
    if (valor.isObject())
        return QString::fromUtf8(QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact));
    if (valor.isArray())
        return QString::fromUtf8(QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact));
    // QJsonDocument holds only an object or an array, so a scalar is written inside a one-element
    // list and the brackets are cut off: "no" becomes ["no"] and then "no", with its quotes and
    // escapes intact.
    const QByteArray lista = QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(lista.mid(1, lista.size() - 2));
}

std::optional<std::chrono::milliseconds> milisegundos(const QJsonValue &v) {
    if (!v.isDouble()) return std::nullopt;
    const double ms = v.toDouble();
    // Checking the range before the cast keeps the conversion to qint64 defined. Fractions are
    // then truncated, so 1.9 gives 1 ms, and the lower bound of 1 means the result is never zero.
    if (!std::isfinite(ms) || ms < 1 || ms > kMaxMs) return std::nullopt;
    return std::chrono::milliseconds(qint64(ms));
}

// The Socket.IO packet after the Engine.IO "4": <type>[<nsp>,][<ack id>][<json>]
std::optional<Paquete> decodificarSio(const QString &f) {
    // Index 0 is the "4" that decodificar has already matched. In 42/chat,7["a"] the type is 2,
    // the namespace /chat ends at the comma, the ack id is 7 and the JSON starts at the bracket.
    qsizetype i = 1;
    if (i >= f.size() || f[i] < u'0' || f[i] > u'4') return std::nullopt; // 5 and 6 are binary: not ours
    Paquete p;
    p.tipo = Tipo::Message;
    p.sio = TipoSio(f[i].unicode() - u'0');
    ++i;
    if (i < f.size() && f[i] == u'/') {
        const qsizetype coma = f.indexOf(u',', i);
        // Without a comma the namespace runs to the end of the frame, as in 41/chat, and nothing
        // is left for an ack id or data.
        const qsizetype fin = coma < 0 ? f.size() : coma;
        p.nsp = f.mid(i, fin - i);
        i = coma < 0 ? fin : coma + 1;
    }
    qsizetype d = i;
    while (d < f.size() && f[d] >= u'0' && f[d] <= u'9')
        ++d;
    if (d > i) {
        // Eighteen digits always fit in a qint64, so the conversion below cannot overflow.
        if (d - i > kMaxDigitosDeAck) return std::nullopt;
        p.ackId = QStringView(f).mid(i, d - i).toLongLong();
        i = d;
    }
    if (i < f.size()) {
        auto datos = leerValorJson(QStringView(f).mid(i));
        if (!datos) return std::nullopt;
        p.datos = *datos;
    }
    const QJsonValue &v = p.datos;
    // The payload must have the shape its packet type calls for, so callers can rely on an event's
    // first element being its name.
    switch (*p.sio) {
    case TipoSio::Connect:
        if (!v.isUndefined() && !v.isObject()) return std::nullopt;
        break;
    case TipoSio::Disconnect:
        if (!v.isUndefined()) return std::nullopt;
        break;
    case TipoSio::ConnectError:
        if (!v.isUndefined() && !v.isObject() && !v.isString()) return std::nullopt;
        break;
    case TipoSio::Event:
        if (!v.isArray() || v.toArray().isEmpty() || !v.toArray().first().isString()) return std::nullopt;
        break;
    case TipoSio::Ack:
        if (!p.ackId) return std::nullopt;
        // An ack without arguments, such as 437, gets an empty list, so the data of a decoded ack
        // is always an array.
        if (v.isUndefined())
            p.datos = QJsonArray();
        else if (!v.isArray())
            return std::nullopt;
        break;
    }
    return p;
}

Paquete mensaje(TipoSio tipo) {
    Paquete p;
    p.tipo = Tipo::Message;
    p.sio = tipo;
    return p;
}

} // namespace

std::optional<Apertura> leerApertura(const QJsonValue &datos) {
    if (!datos.isObject()) return std::nullopt;
    const QJsonObject o = datos.toObject();
    const QJsonValue sid = o.value(QLatin1String("sid"));
    const auto intervalo = milisegundos(o.value(QLatin1String("pingInterval")));
    const auto espera = milisegundos(o.value(QLatin1String("pingTimeout")));
    if (!sid.isString() || sid.toString().isEmpty() || !intervalo || !espera) return std::nullopt;
    return Apertura{sid.toString(), *intervalo, *espera};
}

std::optional<Paquete> decodificar(const QString &f) {
    // This range check makes the cast to Tipo valid.
    if (f.isEmpty() || f[0] < u'0' || f[0] > u'6') return std::nullopt;
    const auto tipo = Tipo(f[0].unicode() - u'0');
    switch (tipo) {
    case Tipo::Message:
        return decodificarSio(f);
    case Tipo::Open: {
        auto datos = leerValorJson(QStringView(f).mid(1));
        // The handshake is checked here but the whole object is kept, so leerApertura succeeds
        // again on the decoded packet.
        if (!datos || !leerApertura(*datos)) return std::nullopt;
        Paquete p;
        p.tipo = tipo;
        p.datos = *datos;
        return p;
    }
    case Tipo::Ping:
    case Tipo::Pong: {
        Paquete p;
        p.tipo = tipo;
        p.datos = f.mid(1);
        return p;
    }
    case Tipo::Close:
    case Tipo::Upgrade:
    case Tipo::Noop: {
        Paquete p;
        p.tipo = tipo;
        return p;
    }
    }
    return std::nullopt;
}

QString codificar(const Paquete &p) {
    QString out = QString::number(int(p.tipo));
    switch (p.tipo) {
    case Tipo::Open:
        // Anything but an object is written as an empty one, giving 0{}.
        out += escribirJson(p.datos.isObject() ? p.datos : QJsonObject());
        break;
    case Tipo::Ping:
    case Tipo::Pong:
        out += p.datos.toString();
        break;
    case Tipo::Message:
        out += QString::number(int(p.sio.value_or(TipoSio::Event)));
        // The default namespace is left out; any other needs the comma to separate it from what
        // follows.
        if (p.nsp != u"/" && !p.nsp.isEmpty()) out += p.nsp + u',';
        if (p.ackId) out += QString::number(*p.ackId);
        if (!p.datos.isUndefined()) out += escribirJson(p.datos);
        break;
    case Tipo::Close:
    case Tipo::Upgrade:
    case Tipo::Noop:
        break;
    }
    return out;
}

QString pong(const QString &sonda) {
    return QStringLiteral("3") + sonda;
}

QString conectar(const QJsonObject &auth) {
    Paquete p = mensaje(TipoSio::Connect);
    // With no auth the data stays undefined and the frame is just 40.
    if (!auth.isEmpty()) p.datos = auth;
    return codificar(p);
}

QString evento(const QString &nombre, const QJsonArray &args, std::optional<qint64> ackId) {
    // The name goes first and the arguments follow as siblings, not as a nested list: evento("a",
    // [1, 2], 5) gives 425["a",1,2].
    QJsonArray datos{nombre};
    for (const QJsonValue &a : args)
        datos.append(a);
    Paquete p = mensaje(TipoSio::Event);
    p.ackId = ackId;
    p.datos = datos;
    return codificar(p);
}

QString ack(qint64 ackId, const QJsonArray &args) {
    Paquete p = mensaje(TipoSio::Ack);
    p.ackId = ackId;
    p.datos = args;
    return codificar(p);
}

QString desconectar() {
    return codificar(mensaje(TipoSio::Disconnect));
}

} // namespace EngineIo
