#include "core/printing/printer_config.h"

#include "core/app_exceptions.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/platform/preferencias.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <limits>

namespace {

// A JSON string literal, quotes and escapes included.
QString literal(const QString &texto) {
    const QByteArray lista = QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(lista.mid(1, lista.size() - 2));
}

QString literalOpcional(const std::optional<QString> &texto) {
    return texto ? literal(*texto) : QStringLiteral("null");
}

} // namespace

QString nombreDeTransporte(PrinterTransportType tipo) {
    return tipo == PrinterTransportType::windowsUsb ? QStringLiteral("windowsUsb")
                                                    : QStringLiteral("network");
}

PrinterConfig PrinterConfig::fromJson(const QJsonObject &json) {
    const auto fallar = [](const QString &que) {
        throw DecodingException(QStringLiteral("Configuración de impresora ilegible: ") + que + u'.');
    };
    const auto presente = [&](const char *clave) { return ::presente(json.value(QLatin1String(clave))); };
    const auto textoOpcional = [&](const char *clave) -> std::optional<QString> {
        if (!presente(clave)) return std::nullopt;
        const QJsonValue v = json.value(QLatin1String(clave));
        if (!v.isString()) fallar(QStringLiteral("\"%1\" no es un texto").arg(QLatin1String(clave)));
        return v.toString();
    };
    const auto entero = [&](const char *clave, int siFalta) {
        if (!presente(clave)) return siFalta;
        const std::optional<qint64> n = leerEnteroJson(json.value(QLatin1String(clave)));
        if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
            fallar(QStringLiteral("\"%1\" no es un número entero").arg(QLatin1String(clave)));
        return int(*n);
    };

    PrinterConfig c;
    const QJsonValue transporte = json.value(QLatin1String("transport"));
    if (transporte == QJsonValue(QStringLiteral("network")))
        c.transport = PrinterTransportType::network;
    else if (transporte == QJsonValue(QStringLiteral("windowsUsb")))
        c.transport = PrinterTransportType::windowsUsb;
    else
        fallar(QStringLiteral("\"transport\" no es \"network\" ni \"windowsUsb\""));
    c.host = textoOpcional("host");
    c.port = entero("port", 9100);
    c.windowsPrinterName = textoOpcional("windowsPrinterName");
    c.paperWidthMm = entero("paperWidthMm", 80);
    return c;
}

QString PrinterConfig::toJsonText() const {
    // Written by hand: QJsonObject sorts its keys, and the stored text keeps them in this order.
    return QStringLiteral(
               "{\"transport\":%1,\"host\":%2,\"port\":%3,\"windowsPrinterName\":%4,\"paperWidthMm\":%5}")
        .arg(literal(nombreDeTransporte(transport)), literalOpcional(host), QString::number(port),
             literalOpcional(windowsPrinterName), QString::number(paperWidthMm));
}

bool PrinterConfig::isConfigured() const {
    const std::optional<QString> &dato =
        transport == PrinterTransportType::network ? host : windowsPrinterName;
    return dato && !dato->isEmpty();
}

std::optional<PrinterConfig> PrinterConfigStore::loadKitchenConfig() const {
    return cargar(kClaveCocina);
}

std::optional<PrinterConfig> PrinterConfigStore::loadReceiptConfig() const {
    return cargar(kClaveRecibos);
}

void PrinterConfigStore::saveKitchenConfig(const PrinterConfig &config) {
    guardar(kClaveCocina, config);
}

void PrinterConfigStore::saveReceiptConfig(const PrinterConfig &config) {
    guardar(kClaveRecibos, config);
}

std::optional<PrinterConfig> PrinterConfigStore::cargar(const QString &clave) const {
    const std::optional<QString> texto = m_preferencias.texto(clave);
    if (!texto) return std::nullopt;
    const QString cual = clave == kClaveCocina ? QStringLiteral("de cocina") : QStringLiteral("de recibos");
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw DecodingException(QStringLiteral("La configuración guardada de la impresora %1 está dañada; "
                                               "vuelve a guardarla en Impresoras.")
                                    .arg(cual));
    try {
        return PrinterConfig::fromJson(doc.object());
    } catch (const DecodingException &e) {
        throw DecodingException(
            QStringLiteral("La configuración guardada de la impresora %1 está dañada (%2); "
                           "vuelve a guardarla en Impresoras.")
                .arg(cual, e.message()));
    }
}

void PrinterConfigStore::guardar(const QString &clave, const PrinterConfig &config) {
    m_preferencias.ponerTexto(clave, config.toJsonText());
}
