#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

class QWebSocket;

// The realtime channel: a Socket.IO v4 connection (WebSocket only) authenticated with the session's
// token. It reconnects by itself after any loss or refusal until disconnect(), re-joins the last branch
// on every connection (the server's rooms belong to a connection), and turns the server's order and
// stock events into one stream of payload objects. Failures never reach the user.
class SocketClient : public QObject {
    Q_OBJECT
public:
    struct Opciones {
        // Doubles after each attempt that fails or ends before the server's first ping...
        std::chrono::milliseconds retrasoInicial{1000};
        std::chrono::milliseconds retrasoMaximo{5000};    // ...up to this
        double factorAleatorio = 0.5;                     // each delay times (1 ± factor·rand)
        std::chrono::milliseconds limiteDeIntento{20000}; // from opening the socket to the namespace's answer
    };
    using AlRecibirAck = std::function<void(const QJsonArray &args)>;

    explicit SocketClient(QObject *parent = nullptr);
    explicit SocketClient(Opciones opciones, QObject *parent = nullptr);
    ~SocketClient() override;

    // Replaces any current connection with one for this token; returns at once.
    void connect(const QString &token);
    // Closes the connection, stops reconnecting and forgets the branch.
    void disconnect();
    // Follows this branch's events from now on, on this connection and every later one.
    // Without a connection (before connect, after disconnect) nothing happens.
    void joinBranch(const QString &branchId);
    // Sends an event once the namespace is connected (held until then). The ack callback, if any, runs
    // when the server acknowledges; it never runs if that connection is lost first.
    void emitir(const QString &nombre, const QJsonValue &payload, AlRecibirAck ack = {});

    [[nodiscard]] bool estaConectado() const { return m_estado == Estado::Conectado; }

    // (origin, path) of the realtime channel for a server address: "https://h:8443/api/" gives
    // ("https://h:8443", "/api/socket.io").
    [[nodiscard]] static std::pair<QString, QString> destinoDelSocket(const QString &address);
    // The WebSocket URL for a server address: ws(s)://authority/path/socket.io/?EIO=4&transport=websocket
    [[nodiscard]] static QUrl urlDelSocket(const QString &address);
    // The wait before reconnection attempt number `intento` (0 for the first after a loss);
    // `azar` in [-1, 1] picks the randomised part.
    [[nodiscard]] static std::chrono::milliseconds retrasoDeReconexion(int intento, const Opciones &opciones,
                                                                       double azar);

signals:
    // One payload object of "order.created", "order.line.added", "order.line.status_changed",
    // "order.closed" or "inventory.low_stock", as the server sent it ("type" included).
    void event(const QJsonObject &payload);
    // Every successful connection: the first and each automatic reconnection.
    void connected();

private:
    enum class Estado { Inactivo, Esperando, Abriendo, Conectado };
    struct Pendiente {
        QString nombre;
        QJsonValue payload;
        AlRecibirAck ack;
    };

    void cerrarConexion();
    void abrir();
    void cerrarSocket();
    void perdida(const char *motivo);
    void programarReintento();
    void alRecibir(quint64 generacion, const QString &frame);
    void alConectarNamespace();
    void alRecibirEvento(const QJsonArray &datos, std::optional<qint64> ackId);
    void enviar(const QString &frame);
    void enviarEvento(const Pendiente &p);

    Opciones m_opciones;
    Estado m_estado = Estado::Inactivo;
    // Set between connect() and disconnect() (a server's namespace disconnect aside): a connection object
    // exists, whether it is up, opening or waiting to retry.
    bool m_activo = false;
    QString m_token;
    std::optional<QString> m_sucursal;
    QWebSocket *m_ws = nullptr;
    // Bumped whenever a socket is dropped, so that anything still arriving from it is recognised as late.
    quint64 m_generacion = 0;
    // Attempts since the last connection that stayed up (reached the server's first ping).
    int m_intentosFallidos = 0;
    bool m_abierto = false; // the current socket has received its open packet
    QTimer m_reintento;
    QTimer m_silencio;
    QTimer m_limiteDeIntento;
    QList<Pendiente> m_pendientes;
    std::unordered_map<qint64, AlRecibirAck> m_acks;
    qint64 m_siguienteAck = 0;
};
