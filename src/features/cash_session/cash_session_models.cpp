/*
 * Translates between the server's JSON and the value types of the cash drawer. Each fromJson wraps
 * its value in a LectorJson labelled with what is being read and takes the fields by key, while
 * the entries of a summary's "byMethod" go through leerLista. desgloseAJson works the other way
 * and writes a count for a request.
 */
#include "features/cash_session/cash_session_models.h"

#include "core/lectura_json.h"

#include <QJsonObject>

// Rows keep the order of the count and none is merged or skipped, even with a count of 0: {50, 3}
// becomes {"denomination": 50, "count": 3}. An empty count gives [].
QJsonArray desgloseAJson(const DesgloseDeCaja &desglose) {
    QJsonArray out;
    for (const ConteoDeDenominacion &fila : desglose)
        out.push_back(QJsonObject{{QStringLiteral("denomination"), fila.denomination},
                                  {QStringLiteral("count"), fila.count}});
    return out;
}

CashSessionModel CashSessionModel::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("caja"));
    const QDateTime abierta = l.instante("openedAt");
    return CashSessionModel(l.texto("id"), l.numero("openingAmount"), l.texto("status"), abierta);
}

CashSessionMethodAmount CashSessionMethodAmount::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("ventas por forma de pago"));
    return {l.texto("method"), l.numero("amount")};
}

CashSessionSummaryModel CashSessionSummaryModel::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("cuadre de caja"));
    CashSessionSummaryModel s;
    s.openingAmount = l.numero("openingAmount");
    s.byMethod = leerLista<CashSessionMethodAmount>(l.lista("byMethod"), QStringLiteral("\"byMethod\""),
                                                    &CashSessionMethodAmount::fromJson);
    s.totalSales = l.numero("totalSales");
    s.expectedCash = l.numero("expectedCash");
    return s;
}
