#include "features/orders/recibo_para_imprimir.h"

#include "features/orders/order_model.h"

#include <optional>

namespace {
std::optional<QString> texto(const QJsonObject &o, QLatin1String clave) {
    const QJsonValue v = o.value(clave);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}
} // namespace

QJsonObject reciboParaImprimir(const QJsonObject &receipt) {
    QJsonObject copia = receipt;
    copia.insert(QStringLiteral("tableName"),
                 channelReceiptLabel(texto(receipt, QLatin1String("channel")),
                                     texto(receipt, QLatin1String("customerName")),
                                     texto(receipt, QLatin1String("platformName")),
                                     texto(receipt, QLatin1String("tableName"))));
    return copia;
}
