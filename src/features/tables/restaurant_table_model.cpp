/*
 * Turns one JSON value into a table; a capacity that is absent stays empty here and is not turned
 * into 0.
 */
#include "features/tables/restaurant_table_model.h"

#include "core/lectura_json.h"

RestaurantTableModel RestaurantTableModel::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("mesa"));
    QString id = l.texto("id");
    QString name = l.texto("name");
    const std::optional<int> capacity = l.enteroOpcional("capacity");
    return RestaurantTableModel(std::move(id), std::move(name), capacity, l.texto("status"));
}
