#include "core/formas_de_pago.h"

#include <QJsonValue>

namespace {
// Only texts are codes; a number or a list never matches one, whatever its text form.
QString codigoDe(const QVariant &v) {
    if (v.metaType() == QMetaType::fromType<QString>()) return v.toString();
    if (v.metaType() == QMetaType::fromType<QJsonValue>()) {
        const QJsonValue j = v.toJsonValue();
        return j.isString() ? j.toString() : QString();
    }
    return {};
}
} // namespace

QString nombreDeFormaDePago(const QVariant &codigo) {
    const QString c = codigoDe(codigo);
    if (c == u"CASH") return QStringLiteral("Efectivo");
    if (c == u"CARD") return QStringLiteral("Tarjeta");
    if (c == u"TRANSFER") return QStringLiteral("Transferencia");
    if (c == u"SALDO") return QStringLiteral("Saldo a favor");
    if (c == u"CORTESIA") return QStringLiteral("Cortesía");
    if (c == u"NO_PAGO") return QStringLiteral("No pagó");
    return QStringLiteral("Otro"); // "OTHER" and everything else
}

bool esSinCobro(const QVariant &codigo) {
    const QString c = codigoDe(codigo);
    return c == u"CORTESIA" || c == u"NO_PAGO";
}
