/*
 * Overwrites one key in a copy of the receipt: the label is worked out from the untouched
 * original, whose own table name stays as it was, and the other keys go to paper unchanged.
 */
#include "features/orders/recibo_para_imprimir.h"

#include "core/lectura_json.h"
#include "features/orders/order_model.h"

QJsonObject reciboParaImprimir(const QJsonObject &receipt) {
    QJsonObject copia = receipt;
    copia.insert(QStringLiteral("tableName"),
                 channelReceiptLabel(textoOpcional(receipt.value(QLatin1String("channel"))),
                                     textoOpcional(receipt.value(QLatin1String("customerName"))),
                                     textoOpcional(receipt.value(QLatin1String("platformName"))),
                                     textoOpcional(receipt.value(QLatin1String("tableName")))));
    return copia;
}
