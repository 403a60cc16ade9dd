#include "core/net/socket_client.h"
#include "core/logging.h"

#include "core/net/engine_io.h"
#include "core/net/server_address.h"

#include <QRandomGenerator>
#include <QWebSocket>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The server events the application consumes; anything else on the channel is not ours to forward.
bool esEventoEscuchado(const QString &nombre) {
    static const QStringList nombres = {
        QStringLiteral("order.created"),
        QStringLiteral("order.line.added"),
        QStringLiteral("order.line.status_changed"),
        QStringLiteral("order.closed"),
        QStringLiteral("inventory.low_stock"),
    };
    return nombres.contains(nombre);
}

std::chrono::milliseconds comoIntervaloDeTimer(qint64 ms) {
    return std::chrono::milliseconds(std::clamp<qint64>(ms, 0, INT_MAX));
}

} // namespace

SocketClient::SocketClient(QObject *parent) : SocketClient(Opciones{}, parent) {}

SocketClient::SocketClient(Opciones opciones, QObject *parent) : QObject(parent), m_opciones(opciones) {
    for (QTimer *t : {&m_reintento, &m_silencio, &m_limiteDeIntento})
        t->setSingleShot(true);
    QObject::connect(&m_reintento, &QTimer::timeout, this, [this] {
        if (m_activo && m_estado == Estado::Esperando) abrir();
    });
    QObject::connect(&m_silencio, &QTimer::timeout, this,
                     [this] { perdida("no heartbeat from the server"); });
    QObject::connect(&m_limiteDeIntento, &QTimer::timeout, this,
                     [this] { perdida("the connection attempt took too long"); });
}

SocketClient::~SocketClient() {
    cerrarSocket();
}

std::pair<QString, QString> SocketClient::destinoDelSocket(const QString &address) {
    const QUrl url(address);
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    path += QStringLiteral("/socket.io");
    return {url.scheme() + QStringLiteral("://") + url.authority(QUrl::FullyEncoded), path};
}

QUrl SocketClient::urlDelSocket(const QString &address) {
    const QUrl url(address);
    const bool seguro = url.scheme() == u"https" || url.scheme() == u"wss";
    QUrl ws;
    ws.setScheme(seguro ? QStringLiteral("wss") : QStringLiteral("ws"));
    ws.setAuthority(url.authority(QUrl::FullyEncoded), QUrl::TolerantMode);
    ws.setPath(destinoDelSocket(address).second + u'/', QUrl::TolerantMode);
    ws.setQuery(QStringLiteral("EIO=4&transport=websocket"));
    return ws;
}

std::chrono::milliseconds SocketClient::retrasoDeReconexion(int intento, const Opciones &o, double azar) {
    // The exponent is bounded so that a long outage cannot overflow the arithmetic; the maximum wins anyway.
    const double base = double(o.retrasoInicial.count()) * std::pow(2.0, std::clamp(intento, 0, 60));
    const double factor = std::clamp(o.factorAleatorio, 0.0, 1.0);
    double ms = base * (1.0 + factor * std::clamp(azar, -1.0, 1.0));
    ms = std::clamp(ms, 0.0, double(std::min<qint64>(o.retrasoMaximo.count(), INT_MAX)));
    return std::chrono::milliseconds(qint64(ms));
}

void SocketClient::connect(const QString &token) {
    // The branch survives a new sign-in: the root joins again only when the branch changes.
    cerrarConexion();
    m_token = token;
    m_activo = true;
    m_intentosFallidos = 0;
    abrir();
}

void SocketClient::disconnect() {
    cerrarConexion();
    m_sucursal.reset();
}

void SocketClient::cerrarConexion() {
    if (m_ws && m_estado == Estado::Conectado) {
        // Tell the server we are leaving on purpose, so it does not wait for a heartbeat to notice.
        enviar(EngineIo::desconectar());
        m_ws->flush();
    }
    cerrarSocket();
    m_reintento.stop();
    m_estado = Estado::Inactivo;
    m_activo = false;
    m_token.clear();
    m_pendientes.clear();
}

void SocketClient::joinBranch(const QString &branchId) {
    if (!m_activo) return;
    m_sucursal = branchId;
    // Not connected yet: the join goes out as soon as the namespace connects, like on every reconnection.
    if (m_estado == Estado::Conectado)
        enviarEvento(
            {QStringLiteral("join_branch"), QJsonObject{{QStringLiteral("branchId"), branchId}}, {}});
}

void SocketClient::emitir(const QString &nombre, const QJsonValue &payload, AlRecibirAck ack) {
    if (!m_activo) return;
    Pendiente p{nombre, payload, std::move(ack)};
    if (m_estado == Estado::Conectado)
        enviarEvento(p);
    else
        m_pendientes.append(std::move(p));
}

void SocketClient::abrir() {
    cerrarSocket();
    m_estado = Estado::Abriendo;
    const quint64 generacion = m_generacion;
    m_ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    QObject::connect(m_ws, &QWebSocket::textMessageReceived, this,
                     [this, generacion](const QString &frame) { alRecibir(generacion, frame); });
    QObject::connect(m_ws, &QWebSocket::binaryMessageReceived, this, [this, generacion](const QByteArray &b) {
        if (generacion == m_generacion) qCDebug(lcRealtime) << "binary frame dropped," << b.size() << "bytes";
    });
    QObject::connect(m_ws, &QWebSocket::disconnected, this, [this, generacion] {
        if (generacion == m_generacion) perdida("the connection closed");
    });
    QObject::connect(m_ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, generacion](QAbstractSocket::SocketError e) {
                         if (generacion != m_generacion) return;
                         qCDebug(lcRealtime) << "socket error" << e;
                         perdida("socket error");
                     });
    m_limiteDeIntento.start(m_opciones.limiteDeIntento);
    // Last: a URL that cannot be opened reports its error from inside open().
    m_ws->open(urlDelSocket(ServerAddress::value()));
}

void SocketClient::cerrarSocket() {
    ++m_generacion;
    m_silencio.stop();
    m_limiteDeIntento.stop();
    m_abierto = false;
    // The server numbers acks per connection: none of these can be answered any more.
    m_acks.clear();
    if (QWebSocket *ws = std::exchange(m_ws, nullptr)) {
        ws->disconnect(this);
        ws->abort();
        // Possibly inside one of its own signals: delete it once that has returned.
        ws->deleteLater();
    }
}

void SocketClient::perdida(const char *motivo) {
    if (!m_activo || m_estado == Estado::Inactivo || m_estado == Estado::Esperando) return;
    qCDebug(lcRealtime) << "connection lost:" << motivo;
    cerrarSocket();
    programarReintento();
}

void SocketClient::programarReintento() {
    const double azar = QRandomGenerator::global()->generateDouble() * 2.0 - 1.0;
    const auto espera = retrasoDeReconexion(m_intentosFallidos, m_opciones, azar);
    m_intentosFallidos = std::min(m_intentosFallidos + 1, 1000);
    m_estado = Estado::Esperando;
    qCDebug(lcRealtime) << "reconnecting in" << espera.count() << "ms";
    m_reintento.start(comoIntervaloDeTimer(espera.count()));
}

void SocketClient::alRecibir(quint64 generacion, const QString &frame) {
    if (generacion != m_generacion) return;
    const auto p = EngineIo::decodificar(frame);
    if (!p) {
        // Never the content: it is the server's data, and a debug console is no place for it.
        qCDebug(lcRealtime) << "malformed frame dropped," << frame.size() << "characters";
        return;
    }
    using EngineIo::Tipo;
    using EngineIo::TipoSio;
    switch (p->tipo) {
    case Tipo::Open: {
        const auto apertura = EngineIo::leerApertura(p->datos);
        if (m_abierto || !apertura) {
            qCDebug(lcRealtime) << "unexpected open packet dropped";
            return;
        }
        m_abierto = true;
        // The server pings every pingInterval and allows pingTimeout for the answer: silence beyond both
        // means the connection is gone even if the socket has not noticed.
        m_silencio.start(
            comoIntervaloDeTimer(apertura->pingInterval.count() + apertura->pingTimeout.count()));
        enviar(EngineIo::conectar(QJsonObject{{QStringLiteral("token"), m_token}}));
        return;
    }
    case Tipo::Ping:
        if (!m_abierto) return;
        m_silencio.start();
        enviar(EngineIo::pong(p->datos.toString()));
        // The server pings only a session it kept for a whole ping interval: this connection stayed up,
        // so the next loss starts again from the short delay. Being accepted is not enough: a server
        // that accepts and then ends the session at once would otherwise be reconnected to (and the
        // outbox drained) every second.
        if (m_estado == Estado::Conectado) m_intentosFallidos = 0;
        return;
    case Tipo::Close:
        perdida("the server closed the session");
        return;
    case Tipo::Message:
        break;
    case Tipo::Pong:
    case Tipo::Upgrade:
    case Tipo::Noop:
        return;
    }

    if (!m_abierto || p->nsp != u"/") {
        qCDebug(lcRealtime) << "packet outside the session dropped";
        return;
    }
    switch (*p->sio) {
    case TipoSio::Connect:
        if (m_estado != Estado::Conectado) alConectarNamespace();
        return;
    case TipoSio::ConnectError:
        // A refused token: the server may accept it later (restored, clock skew), so it is retried like a
        // lost connection; the user is never told.
        qCDebug(lcRealtime) << "the server refused the connection:"
                            << p->datos.toObject().value(QStringLiteral("message")).toString();
        perdida("refused");
        return;
    case TipoSio::Disconnect:
        // The server ended this session (a restart or a deploy closes every socket this way): a till
        // must keep its realtime channel, so it comes back like after a lost connection.
        qCDebug(lcRealtime) << "the server ended the session; reconnecting";
        perdida("server disconnect");
        return;
    case TipoSio::Event:
        if (m_estado == Estado::Conectado) alRecibirEvento(p->datos.toArray(), p->ackId);
        return;
    case TipoSio::Ack: {
        const auto it = m_acks.find(*p->ackId);
        if (it == m_acks.end()) return;
        AlRecibirAck alRecibirAck = std::move(it->second);
        m_acks.erase(it);
        if (alRecibirAck) alRecibirAck(p->datos.toArray());
        return;
    }
    }
}

void SocketClient::alConectarNamespace() {
    m_estado = Estado::Conectado;
    m_limiteDeIntento.stop();
    qCDebug(lcRealtime) << "connected";
    if (m_sucursal)
        enviarEvento(
            {QStringLiteral("join_branch"), QJsonObject{{QStringLiteral("branchId"), *m_sucursal}}, {}});
    const QList<Pendiente> pendientes = std::exchange(m_pendientes, {});
    for (const Pendiente &p : pendientes)
        enviarEvento(p);
    emit connected();
}

void SocketClient::alRecibirEvento(const QJsonArray &datos, std::optional<qint64> ackId) {
    // Nothing here answers an event, but a server waiting for the ack must not wait forever.
    if (ackId) enviar(EngineIo::ack(*ackId, {}));
    const QString nombre = datos.first().toString();
    if (!esEventoEscuchado(nombre)) return;
    if (datos.size() != 2 || !datos.at(1).isObject()) {
        qCDebug(lcRealtime) << "event" << nombre << "without a single object payload dropped";
        return;
    }
    emit event(datos.at(1).toObject());
}

void SocketClient::enviar(const QString &frame) {
    if (m_ws) m_ws->sendTextMessage(frame);
}

void SocketClient::enviarEvento(const Pendiente &p) {
    std::optional<qint64> ackId;
    if (p.ack) {
        ackId = m_siguienteAck++;
        m_acks.emplace(*ackId, p.ack);
    }
    enviar(EngineIo::evento(p.nombre, p.payload.isUndefined() ? QJsonArray() : QJsonArray{p.payload}, ackId));
}
