/*
 * Turns the server's JSON into Branch values, strict about id and name and lenient about the city.
 * listaDesdeJson passes each array element to fromJson and lets its exception through, so one bad
 * element rejects the whole list: of three branches with the second lacking an id, none is
 * returned.
 */
#include "features/branch/branch.h"

#include "core/app_exceptions.h"

#include <QJsonArray>
#include <QJsonObject>

Branch::Branch(QString id, QString name, std::optional<QString> city)
    : m_id(std::move(id)), m_name(std::move(name)), m_city(std::move(city)) {}

Branch Branch::fromJson(const QJsonValue &json) {
    if (!json.isObject())
        throw DecodingException(
            QStringLiteral("La lista de sucursales del servidor trae un elemento que no es una sucursal."));
    const QJsonObject o = json.toObject();
    const QJsonValue id = o.value(QLatin1String("id"));
    if (!id.isString() || id.toString().isEmpty())
        throw DecodingException(
            QStringLiteral("La lista de sucursales del servidor trae una sucursal sin id."));
    const QJsonValue name = o.value(QLatin1String("name"));
    // Unlike the id, an empty name is accepted.
    if (!name.isString())
        throw DecodingException(
            QStringLiteral("La lista de sucursales del servidor trae una sucursal sin nombre."));
    std::optional<QString> city;
    const QJsonValue c = o.value(QLatin1String("city"));
    // Trimming only decides whether there is a city; the text is stored untrimmed, so " Cali "
    // keeps its spaces.
    if (c.isString() && !c.toString().trimmed().isEmpty()) city = c.toString();
    return Branch(id.toString(), name.toString(), std::move(city));
}

QList<Branch> Branch::listaDesdeJson(const QJsonValue &json) {
    if (!json.isArray())
        throw DecodingException(QStringLiteral("La respuesta del servidor no es una lista de sucursales."));
    QList<Branch> out;
    for (const QJsonValue &item : json.toArray())
        out << fromJson(item);
    return out;
}
