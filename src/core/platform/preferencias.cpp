#include "core/platform/preferencias.h"

#include <QSettings>
#include <cmath>

namespace {

bool esNumero(const QMetaType &tipo) {
    switch (tipo.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<QString> Preferencias::texto(const QString &clave) const {
    const QVariant valor = leer(clave);
    if (valor.metaType().id() == QMetaType::QString) return valor.toString();
    if (valor.metaType().id() == QMetaType::QByteArray) return QString::fromUtf8(valor.toByteArray());
    if (esNumero(valor.metaType())) return valor.toString();
    return std::nullopt;
}

std::optional<double> Preferencias::numero(const QString &clave) const {
    const QVariant valor = leer(clave);
    double numero = 0;
    bool ok = false;
    if (esNumero(valor.metaType())) {
        numero = valor.toDouble(&ok);
    } else if (const std::optional<QString> comoTexto = texto(clave)) {
        // The INI backend hands every number back as text; QString::toDouble reads the C locale.
        numero = comoTexto->trimmed().toDouble(&ok);
    }
    if (!ok || !std::isfinite(numero)) return std::nullopt;
    return numero;
}

QVariant PreferenciasDelSistema::leer(const QString &clave) const {
    // A fresh QSettings per call: it is cheap, shares the process-wide cache and needs no lifetime.
    return QSettings(QStringLiteral("Fogonaro"), QStringLiteral("Fogonaro")).value(clave);
}

void PreferenciasDelSistema::escribir(const QString &clave, const QVariant &valor) {
    QSettings(QStringLiteral("Fogonaro"), QStringLiteral("Fogonaro")).setValue(clave, valor);
}
