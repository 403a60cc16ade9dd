#include "core/json_numeros.h"

#include "core/app_exceptions.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// Decimal notation only: the words and hexadecimal forms toDouble() would also take are refused.
const QRegularExpression &decimal() {
    static const QRegularExpression re(
        QStringLiteral(R"(^[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?$)"));
    return re;
}

std::optional<double> leer(const QJsonValue &valor) {
    if (valor.isDouble()) {
        const double v = valor.toDouble();
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    if (!valor.isString()) return std::nullopt;
    const QString texto = valor.toString().trimmed();
    if (!decimal().match(texto).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = texto.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace

std::optional<QJsonValue> leerValorJson(QStringView texto) {
    // Wrapped in a list the parser reads a scalar too, and still refuses trailing garbage; the size
    // check refuses "1,2", which the wrapping would turn into a list of two.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + texto.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    const QJsonArray lista = doc.array();
    if (lista.size() != 1) return std::nullopt;
    return lista.first();
}

std::optional<double> leerNumero(const QJsonValue &valor, std::optional<double> porDefecto) {
    const std::optional<double> v = leer(valor);
    return v ? v : porDefecto;
}

double leerNumeroEstricto(const QJsonValue &valor, const QString &campo) {
    if (const std::optional<double> v = leer(valor)) return *v;
    const QString donde = campo.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(campo);
    if (valor.isUndefined() || valor.isNull())
        throw DecodingException(
            QStringLiteral("Respuesta del servidor incompleta: falta el número%1").arg(donde));
    throw DecodingException(
        QStringLiteral("Respuesta del servidor ilegible: el valor%1 no es un número").arg(donde));
}

std::optional<qint64> leerEnteroJson(const QJsonValue &valor) {
    if (!valor.isDouble()) return std::nullopt;
    // Below 2^53 a double holds every integer exactly, whichever way the parser kept the number: read
    // it as it is (a ledger has tens of thousands of these).
    if (const double d = valor.toDouble(); std::fabs(d) < 9007199254740992.0) {
        if (std::trunc(d) != d) return std::nullopt;
        return qint64(d);
    }
    // Read through CBOR so that an integer beyond 2^53 keeps its digits instead of passing through a
    // double.
    const QCborValue cbor = QCborValue::fromJsonValue(valor);
    if (cbor.isInteger()) return cbor.toInteger();
    const double d = valor.toDouble();
    // 2^63 itself does not fit; every double below it in magnitude that has no fraction does.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) >= 9223372036854775808.0) return std::nullopt;
    return qint64(d);
}

QString textoDeJson(const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9007199254740992.0)
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

QString decimalCorto(double valor) {
    QString texto = QString::number(valor, 'g', QLocale::FloatingPointShortest);
    if (texto.contains(QLatin1Char('e'))) texto = QString::number(valor, 'f', QLocale::FloatingPointShortest);
    // "nan" and "inf" take no decimal zero.
    if (std::isfinite(valor) && !texto.contains(QLatin1Char('.'))) texto += QStringLiteral(".0");
    return texto;
}
