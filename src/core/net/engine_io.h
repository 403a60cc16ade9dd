#pragma once
// The realtime channel's wire format: Engine.IO v4 text frames, with a Socket.IO v5 packet inside each
// "message" frame. Pure functions, no I/O. Binary packets are not part of what we speak and decode as
// malformed.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <chrono>
#include <optional>

namespace EngineIo {

enum class Tipo { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };
enum class TipoSio { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, ConnectError = 4 };

struct Paquete {
    Tipo tipo = Tipo::Noop;
    std::optional<TipoSio> sio; // set exactly when tipo is Message
    QString nsp = QStringLiteral("/");
    std::optional<qint64> ackId;
    // Open: the handshake object. Ping/Pong: the probe text ("" for a plain heartbeat). Connect: an object
    // or nothing. ConnectError: an object or a text. Event: [name, args...]. Ack: [args...]. Others: nothing.
    QJsonValue datos = QJsonValue(QJsonValue::Undefined);

    friend bool operator==(const Paquete &, const Paquete &) = default;
};

// What the server's open packet tells us about the heartbeat.
struct Apertura {
    QString sid;
    std::chrono::milliseconds pingInterval{0};
    std::chrono::milliseconds pingTimeout{0};
};

// nullopt for anything that is not a well-formed frame; the caller drops it.
[[nodiscard]] std::optional<Paquete> decodificar(const QString &frame);
// The handshake of an open packet, or nullopt when it lacks a sid or a positive ping interval/timeout.
[[nodiscard]] std::optional<Apertura> leerApertura(const QJsonValue &datos);
[[nodiscard]] QString codificar(const Paquete &paquete);

// Frames a client sends.
[[nodiscard]] QString pong(const QString &sonda = {});
[[nodiscard]] QString conectar(const QJsonObject &auth);
[[nodiscard]] QString evento(const QString &nombre, const QJsonArray &args, std::optional<qint64> ackId = {});
[[nodiscard]] QString ack(qint64 ackId, const QJsonArray &args);
[[nodiscard]] QString desconectar();

} // namespace EngineIo
