/*
 * Turns one JSON object into a reservation by filling a Campos and moving it into the model.
 */
#include "features/reservations/reservation_models.h"

#include "core/lectura_json.h"

ReservationModel ReservationModel::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("reserva"));
    ReservationModel::Campos c;
    c.id = l.texto("id");
    c.tableId = l.textoOpcional("tableId");
    // The table's name comes from a nested object that may be absent; tableName then stays empty
    // even if tableId is set.
    if (l.tiene("table")) {
        const LectorJson mesa(l.valor("table"), QStringLiteral("mesa de la reserva"));
        c.tableName = mesa.textoOpcional("name");
    }
    c.customerName = l.texto("customerName");
    c.customerPhone = l.texto("customerPhone");
    c.partySize = l.entero("partySize");
    c.reservedFor = l.instante("reservedFor");
    c.status = l.texto("status");
    c.notes = l.textoOpcional("notes");
    return ReservationModel(std::move(c));
}
