#pragma once
#include "core/printing/printer_transport.h"

#include <QString>

// A printer on the local network, fed over a raw TCP connection (usually port 9100). Nothing is read
// back: these printers report no status on that port.
class NetworkPrinterTransport final : public PrinterTransport {
public:
    NetworkPrinterTransport(QString host, int port) : m_host(std::move(host)), m_port(port) {}

    // Connects (with the system's own connection time-out), writes everything, waits until the
    // system has taken it and closes. Fails with "No se pudo conectar a la impresora de red
    // host:port — " and the reason.
    QCoro::Task<void> writeBytes(QByteArray bytes) override;

private:
    QString m_host;
    int m_port;
};
