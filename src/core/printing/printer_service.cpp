#include "core/printing/printer_service.h"

#include "core/printing/network_printer_transport.h"
#include "core/printing/printer_config.h"
#include "core/printing/ticket_builder.h"
#include "core/printing/windows_printer_transport.h"

namespace {

std::unique_ptr<PrinterTransport> transportePara(const PrinterConfig &config) {
    if (config.transport == PrinterTransportType::windowsUsb)
        return std::make_unique<WindowsPrinterTransport>(config.windowsPrinterName.value_or(QString()));
    return std::make_unique<NetworkPrinterTransport>(config.host.value_or(QString()), config.port);
}

// A stored setting that cannot be read is, for the question "is there a printer?", no printer: the
// settings screen can overwrite it, and a kitchen board must not stop over it.
template <class Cargar> bool hayUsable(Cargar cargar) {
    try {
        const std::optional<PrinterConfig> config = cargar();
        return config && config->isConfigured();
    } catch (const DecodingException &) {
        return false;
    }
}

} // namespace

PrinterService::PrinterService(Preferencias &preferencias)
    : m_store(std::make_unique<PrinterConfigStore>(preferencias)) {}

PrinterService::~PrinterService() = default;

// Both prints read the setting and build the bytes before their first suspension: the service (and
// its screen) may be gone by the time the printer answers, so nothing after it touches `this`.

QCoro::Task<void> PrinterService::printKitchenTicket(QList<LineaDeComanda> lines, int orderNumber,
                                                     QString title) {
    const std::optional<PrinterConfig> config = m_store->loadKitchenConfig();
    if (!config || !config->isConfigured())
        throw PrinterException(QStringLiteral("No hay impresora de cocina configurada"));
    const QByteArray bytes = TicketBuilder(TicketBuilder::papelPara(config->paperWidthMm))
                                 .buildKitchenTicket(lines, orderNumber, title);
    const std::unique_ptr<PrinterTransport> transporte = transportePara(*config);
    co_await transporte->writeBytes(bytes);
}

QCoro::Task<void> PrinterService::printReceipt(QJsonObject receipt) {
    const std::optional<PrinterConfig> config = m_store->loadReceiptConfig();
    if (!config || !config->isConfigured())
        throw PrinterException(QStringLiteral("No hay impresora de recibos configurada"));
    const QByteArray bytes =
        TicketBuilder(TicketBuilder::papelPara(config->paperWidthMm)).buildReceiptTicket(receipt);
    const std::unique_ptr<PrinterTransport> transporte = transportePara(*config);
    co_await transporte->writeBytes(bytes);
}

QCoro::Task<bool> PrinterService::hayImpresoraDeCocina() {
    co_return hayUsable([this] { return m_store->loadKitchenConfig(); });
}

QCoro::Task<bool> PrinterService::hayImpresoraDeRecibos() {
    co_return hayUsable([this] { return m_store->loadReceiptConfig(); });
}

QCoro::Task<QStringList> PrinterService::listInstalledPrinters() {
    co_return co_await WindowsPrinterTransport::listInstalledPrinters();
}
