#pragma once
#include <QJsonObject>

// The receipt document as it goes to paper: a copy whose "tableName" holds the line the ticket prints
// there, channelReceiptLabel of its "channel", "customerName", "platformName" and "tableName" ("Mesa: "
// + the table for dine-in, the channel's label otherwise). Every printed receipt passes through here,
// the charge sheet's and the receipt view's alike. A key that is not a text counts as absent.
[[nodiscard]] QJsonObject reciboParaImprimir(const QJsonObject &receipt);
