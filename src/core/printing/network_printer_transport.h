#pragma once
#include "core/printing/printer_transport.h"

#include <QString>
#include <chrono>

// A printer on the local network, fed over a raw TCP connection (usually port 9100). Nothing is read
// back: these printers report no status on that port.
class NetworkPrinterTransport final : public PrinterTransport {
public:
    // A printer switched off never answers the connection, and one that took it and stopped reading
    // (out of paper, its buffer full) never takes the ticket: each step gets this long, so a print
    // always ends, well or with its failure, and never waits on the system's own time-outs.
    static constexpr std::chrono::milliseconds kLimiteDeConexion{4000};
    static constexpr std::chrono::milliseconds kLimiteDeEscritura{5000};
    // The longest a print can take, closing included.
    static constexpr std::chrono::milliseconds kLimiteTotal = kLimiteDeConexion + 2 * kLimiteDeEscritura;

    NetworkPrinterTransport(QString host, int port) : m_host(std::move(host)), m_port(port) {}

    // Connects, writes everything, waits until the system has taken it and closes, each within its
    // limit above. Fails with "No se pudo conectar a la impresora de red host:port — " and the reason;
    // the connection is released on every path.
    QCoro::Task<void> writeBytes(QByteArray bytes) override;

private:
    QString m_host;
    int m_port;
};
