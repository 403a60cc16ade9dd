#pragma once
#include <QJsonObject>
#include <QString>
#include <optional>

class Preferencias;

// How a printer is reached; stored as the value's name.
enum class PrinterTransportType {
    network,    // "network": host and TCP port on the local network
    windowsUsb, // "windowsUsb": a printer installed on this computer, by its system name
};

[[nodiscard]] QString nombreDeTransporte(PrinterTransportType tipo);

// The settings of one printer.
struct PrinterConfig {
    PrinterTransportType transport = PrinterTransportType::network;
    std::optional<QString> host;
    int port = 9100;
    std::optional<QString> windowsPrinterName;
    // 58 selects 58 mm paper; every other value prints on 80 mm paper.
    int paperWidthMm = 80;

    // Read strictly: "transport" must be "network" or "windowsUsb", and a key present with the wrong
    // JSON kind (a port written as text, say) fails; "port" defaults to 9100 and "paperWidthMm" to 80.
    // Throws DecodingException.
    [[nodiscard]] static PrinterConfig fromJson(const QJsonObject &json);
    // The five keys always, in the order above, "host" and "windowsPrinterName" null when none.
    [[nodiscard]] QString toJsonText() const;

    // A network printer with a host, or an installed one with a name (texts are taken as typed).
    [[nodiscard]] bool isConfigured() const;

    friend bool operator==(const PrinterConfig &, const PrinterConfig &) = default;
};

// This computer's two printer settings in the preferences store, under "printer.kitchen" and
// "printer.receipt". Holds no state: every load reads the store again.
class PrinterConfigStore {
public:
    explicit PrinterConfigStore(Preferencias &preferencias) : m_preferencias(preferencias) {}

    // nullopt when nothing is stored; throws DecodingException when what is stored cannot be read.
    [[nodiscard]] std::optional<PrinterConfig> loadKitchenConfig() const;
    [[nodiscard]] std::optional<PrinterConfig> loadReceiptConfig() const;
    void saveKitchenConfig(const PrinterConfig &config);
    void saveReceiptConfig(const PrinterConfig &config);

    static inline const QString kClaveCocina = QStringLiteral("printer.kitchen");
    static inline const QString kClaveRecibos = QStringLiteral("printer.receipt");

private:
    [[nodiscard]] std::optional<PrinterConfig> cargar(const QString &clave) const;
    void guardar(const QString &clave, const PrinterConfig &config);

    Preferencias &m_preferencias;
};
