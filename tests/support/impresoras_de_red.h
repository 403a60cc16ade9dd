#pragma once
// Network printers played on loopback: one that prints (keeps what each connection sent), one switched
// off (its connection is never answered) and one that takes the connection and then stops reading.
// Each is deterministic: nothing here waits on the system's own time-outs.
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtGlobal>
#include <memory>

// Takes every connection and keeps all it sent, one entry per connection once it has closed.
class ImpresoraQueRecibe : public QObject {
public:
    ImpresoraQueRecibe() {
        QObject::connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
                auto bytes = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, bytes] { bytes->append(s->readAll()); });
                QObject::connect(s, &QTcpSocket::disconnected, this, [this, s, bytes] {
                    bytes->append(s->readAll());
                    tickets << *bytes;
                    s->deleteLater();
                });
            }
        });
        if (!m_servidor.listen(QHostAddress::LocalHost)) qFatal("no se pudo escuchar en 127.0.0.1");
    }
    [[nodiscard]] quint16 puerto() const { return m_servidor.serverPort(); }

    QList<QByteArray> tickets;

private:
    QTcpServer m_servidor;
};

// A listening port whose queue of connections is full and never served: the system drops every
// further connection request, so a connection to it neither succeeds nor fails until its caller
// gives up.
class ImpresoraQueNoContesta {
public:
    ImpresoraQueNoContesta() {
        m_servidor.setListenBacklogSize(0);
        if (!m_servidor.listen(QHostAddress::LocalHost)) qFatal("no se pudo escuchar en 127.0.0.1");
        m_servidor.pauseAccepting();
        // A queue of length 0 still holds one connection: this one fills it.
        m_relleno = std::make_unique<QTcpSocket>();
        m_relleno->connectToHost(QHostAddress::LocalHost, m_servidor.serverPort());
        if (!m_relleno->waitForConnected(2000)) qFatal("la conexión de relleno no entró");
    }
    [[nodiscard]] quint16 puerto() const { return m_servidor.serverPort(); }

private:
    QTcpServer m_servidor;
    std::unique_ptr<QTcpSocket> m_relleno;
};

// Accepts every connection and never reads from it, so what a client sends piles up until both
// sides' buffers are full (a few megabytes on loopback). Counts the connections that the client has
// let go of.
class ImpresoraQueNoLee : public QObject {
public:
    ImpresoraQueNoLee() {
        QObject::connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
                s->setReadBufferSize(1);
                abiertas++;
                QObject::connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    soltadas++;
                    s->deleteLater();
                });
                m_conexiones << s;
            }
        });
        if (!m_servidor.listen(QHostAddress::LocalHost)) qFatal("no se pudo escuchar en 127.0.0.1");
    }
    [[nodiscard]] quint16 puerto() const { return m_servidor.serverPort(); }
    // Starts reading again, so a connection the client has closed is seen closed.
    void leerDeNuevo() {
        for (const QPointer<QTcpSocket> &s : std::as_const(m_conexiones))
            if (s) {
                s->setReadBufferSize(0);
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
                s->readAll();
            }
    }

    int abiertas = 0;
    int soltadas = 0;

private:
    QTcpServer m_servidor;
    QList<QPointer<QTcpSocket>> m_conexiones;
};
