#include "core/printing/network_printer_transport.h"

#include "core/app_exceptions.h"

#include <QCoro/QCoroAbstractSocket>
#include <QCoro/QCoroSignal>
#include <QTcpSocket>

namespace {
// Closing only waits for the system to take what is left; a printer that never answers the close
// must not keep the ticket's task alive.
constexpr std::chrono::seconds kEsperaDelCierre{5};
} // namespace

QCoro::Task<void> NetworkPrinterTransport::writeBytes(QByteArray bytes) {
    const QString host = m_host;
    const int port = m_port;
    const auto fallo = [&](const QString &motivo) {
        return PrinterException(QStringLiteral("No se pudo conectar a la impresora de red ") + host + u':' +
                                QString::number(port) + QStringLiteral(" — ") + motivo);
    };
    // A port outside the TCP range would otherwise wrap around and reach some other service.
    if (port < 1 || port > 65535) throw fallo(QStringLiteral("Puerto no válido"));

    // What the system has taken, counted from its own reports: a connection the printer drops
    // half-way clears the socket's buffer, so an empty buffer alone does not mean all was sent.
    qint64 escritos = 0;
    QTcpSocket socket;
    QObject::connect(&socket, &QIODevice::bytesWritten, &socket, [&escritos](qint64 n) { escritos += n; });
    socket.connectToHost(host, quint16(port));
    // QCoro's own wait only listens for "connected": a refused connection would hang it.
    while (socket.state() != QAbstractSocket::ConnectedState &&
           socket.state() != QAbstractSocket::UnconnectedState)
        co_await qCoro(&socket, &QAbstractSocket::stateChanged);
    if (socket.state() != QAbstractSocket::ConnectedState) throw fallo(socket.errorString());

    QString error;
    if (socket.write(bytes) != bytes.size()) error = socket.errorString();
    while (error.isEmpty() && escritos < bytes.size()) {
        if (socket.state() != QAbstractSocket::ConnectedState) {
            error = socket.errorString();
            break;
        }
        co_await qCoro(socket).waitForBytesWritten(std::chrono::milliseconds(-1));
    }

    // Closed after a failed write too, since the connection had been opened.
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState) {
        const bool cerrado = co_await qCoro(socket).waitForDisconnected(kEsperaDelCierre);
        if (!cerrado) socket.abort();
    }
    if (!error.isEmpty()) throw fallo(error);
}
