#include "core/lectura_json.h"

#include "core/app_exceptions.h"

#include <limits>

bool presente(const QJsonValue &valor) {
    return !valor.isUndefined() && !valor.isNull();
}

QString textoDeValor(const QJsonValue &valor) {
    return presente(valor) ? textoDeJson(valor) : QString();
}

std::optional<QString> textoOpcional(const QJsonValue &valor) {
    if (!valor.isString()) return std::nullopt;
    return valor.toString();
}

QDateTime instanteDelServidor(const QString &texto) {
    const QDateTime t = QDateTime::fromString(texto.trimmed(), Qt::ISODateWithMs);
    return t.isValid() ? t.toLocalTime() : QDateTime();
}

std::optional<QDateTime> instanteTolerante(const QJsonValue &valor) {
    if (!valor.isString()) return std::nullopt;
    const QDateTime t = instanteDelServidor(valor.toString());
    if (!t.isValid()) return std::nullopt;
    return t;
}

void fallarLectura(const QString &registro, const QString &que) {
    throw DecodingException(QStringLiteral("Respuesta del servidor ilegible (%1): %2.").arg(registro, que));
}

LectorJson::LectorJson(const QJsonValue &valor, QString registro) : m_registro(std::move(registro)) {
    if (!valor.isObject()) fallarLectura(m_registro, QStringLiteral("no es un objeto"));
    m_objeto = valor.toObject();
    const QJsonValue id = m_objeto.value(QLatin1String("id"));
    if (id.isString()) m_registro += QLatin1Char(' ') + id.toString();
}

void LectorJson::fallar(const QString &que) const {
    fallarLectura(m_registro, que);
}

QJsonValue LectorJson::valor(const char *clave) const {
    return m_objeto.value(QLatin1String(clave));
}

bool LectorJson::tiene(const char *clave) const {
    return presente(valor(clave));
}

QString LectorJson::texto(const char *clave) const {
    const QJsonValue v = valor(clave);
    if (!v.isString()) fallar(QStringLiteral("\"%1\" falta o no es un texto").arg(QLatin1String(clave)));
    return v.toString();
}

std::optional<QString> LectorJson::textoOpcional(const char *clave) const {
    if (!tiene(clave)) return std::nullopt;
    return texto(clave);
}

bool LectorJson::booleano(const char *clave, bool siFalta) const {
    if (!tiene(clave)) return siFalta;
    const QJsonValue v = valor(clave);
    if (!v.isBool()) fallar(QStringLiteral("\"%1\" no es verdadero o falso").arg(QLatin1String(clave)));
    return v.toBool();
}

double LectorJson::numero(const char *clave) const {
    if (const std::optional<double> n = leerNumero(valor(clave))) return *n;
    fallar(QStringLiteral("\"%1\" falta o no es un número").arg(QLatin1String(clave)));
}

std::optional<double> LectorJson::numeroOpcional(const char *clave) const {
    if (!tiene(clave)) return std::nullopt;
    return numero(clave);
}

int LectorJson::entero(const char *clave) const {
    const std::optional<qint64> n = leerEnteroJson(valor(clave));
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        fallar(QStringLiteral("\"%1\" falta o no es un número entero").arg(QLatin1String(clave)));
    return int(*n);
}

int LectorJson::entero(const char *clave, int siFalta) const {
    return tiene(clave) ? entero(clave) : siFalta;
}

std::optional<int> LectorJson::enteroOpcional(const char *clave) const {
    if (!tiene(clave)) return std::nullopt;
    return entero(clave);
}

QJsonArray LectorJson::lista(const char *clave) const {
    const QJsonValue v = valor(clave);
    if (!v.isArray()) fallar(QStringLiteral("\"%1\" falta o no es una lista").arg(QLatin1String(clave)));
    return v.toArray();
}

QJsonArray LectorJson::listaOpcional(const char *clave) const {
    return tiene(clave) ? lista(clave) : QJsonArray();
}

std::optional<QJsonObject> LectorJson::objetoOpcional(const char *clave) const {
    if (!tiene(clave)) return std::nullopt;
    const QJsonValue v = valor(clave);
    if (!v.isObject()) fallar(QStringLiteral("\"%1\" no es un objeto").arg(QLatin1String(clave)));
    return v.toObject();
}

QDateTime LectorJson::instante(const char *clave) const {
    const QDateTime t = instanteDelServidor(texto(clave));
    if (!t.isValid()) fallar(QStringLiteral("\"%1\" no es una fecha ISO-8601").arg(QLatin1String(clave)));
    return t;
}

std::optional<QDateTime> LectorJson::instanteOpcional(const char *clave) const {
    if (!tiene(clave)) return std::nullopt;
    return instante(clave);
}

std::optional<QDateTime> LectorJson::instanteTolerante(const char *clave) const {
    return ::instanteTolerante(valor(clave));
}
