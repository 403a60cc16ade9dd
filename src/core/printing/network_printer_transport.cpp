#include "core/printing/network_printer_transport.h"

#include "core/app_exceptions.h"

#include <QCoro/QCoroAbstractSocket>
#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>
#include <QTcpSocket>

namespace {

// What is left of a limit, never negative (a wait of -1 would be a wait for ever).
std::chrono::milliseconds restante(const QDeadlineTimer &limite) {
    return std::chrono::milliseconds(std::max<qint64>(0, limite.remainingTime()));
}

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

    QString error;
    const QDeadlineTimer limiteDeConexion(kLimiteDeConexion);
    socket.connectToHost(host, quint16(port));
    // QCoro's own wait only listens for "connected": a refused connection would hang it.
    while (socket.state() != QAbstractSocket::ConnectedState &&
           socket.state() != QAbstractSocket::UnconnectedState) {
        const std::optional<QAbstractSocket::SocketState> cambio =
            co_await qCoro(&socket, &QAbstractSocket::stateChanged, restante(limiteDeConexion));
        if (!cambio && limiteDeConexion.hasExpired()) {
            error = QStringLiteral("No respondió a tiempo (¿está encendida y en la red?)");
            break;
        }
    }
    if (error.isEmpty() && socket.state() != QAbstractSocket::ConnectedState) error = socket.errorString();

    if (error.isEmpty()) {
        const QDeadlineTimer limiteDeEscritura(kLimiteDeEscritura);
        if (socket.write(bytes) != bytes.size()) error = socket.errorString();
        while (error.isEmpty() && escritos < bytes.size()) {
            if (socket.state() != QAbstractSocket::ConnectedState) {
                error = socket.errorString();
                break;
            }
            if (limiteDeEscritura.hasExpired()) {
                error = QStringLiteral("No recibió el ticket a tiempo (¿tiene papel y está lista?)");
                break;
            }
            co_await qCoro(socket).waitForBytesWritten(restante(limiteDeEscritura));
        }
    }

    if (!error.isEmpty()) {
        // Nothing more is owed to a printer that failed: the connection goes at once, whatever it
        // still held.
        socket.abort();
        throw fallo(error);
    }
    // Everything was taken: the close only waits for the system to hand the rest over, and a
    // printer that never answers it is cut off too.
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState) {
        const bool cerrado = co_await qCoro(socket).waitForDisconnected(kLimiteDeEscritura);
        if (!cerrado) socket.abort();
    }
}
