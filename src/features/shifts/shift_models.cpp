/*
 * Builds shifts and staff entries from the server's JSON through LectorJson, and derives from
 * their fields what the screens ask: a shift's state and whether a person belongs to a branch.
 */
#include "features/shifts/shift_models.h"

#include "core/lectura_json.h"

ShiftModel ShiftModel::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("turno"));
    Campos c;
    c.id = l.texto("id");
    c.userId = l.texto("userId");
    // Without "user" the name stays unset and the shift is still accepted; the list row then shows
    // "Empleado".
    if (l.tiene("user")) {
        const LectorJson usuario(l.valor("user"), QStringLiteral("empleado del turno"));
        c.userFullName = usuario.textoOpcional("fullName");
    }
    c.startsAt = l.instante("startsAt");
    c.endsAt = l.instante("endsAt");
    c.notes = l.textoOpcional("notes");
    c.checkedInAt = l.instanteOpcional("checkedInAt");
    c.checkedOutAt = l.instanteOpcional("checkedOutAt");
    c.cancelledAt = l.instanteOpcional("cancelledAt");
    return ShiftModel(std::move(c));
}

// The latest stage is tested first because earlier marks stay set: a shift with both entry and
// exit gives "Completado", and one cancelled after its entry gives "Cancelado".
QString ShiftModel::estado() const {
    if (m_c.cancelledAt) return QStringLiteral("Cancelado");
    if (m_c.checkedOutAt) return QStringLiteral("Completado");
    if (m_c.checkedInAt) return QStringLiteral("En curso");
    return QStringLiteral("Programado");
}

EmployeeOption EmployeeOption::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("empleado"));
    EmployeeOption e;
    e.id = l.texto("id");
    e.fullName = l.texto("fullName");
    e.role = l.texto("role");
    for (const QJsonValue &sucursal : l.listaOpcional("branches")) {
        // A plain text is already the id; anything else has to be readable as an object with
        // "branchId".
        if (sucursal.isString()) {
            e.branchIds << sucursal.toString();
            continue;
        }
        const LectorJson s(sucursal, QStringLiteral("sucursal del empleado"));
        e.branchIds << s.texto("branchId");
    }
    return e;
}

bool EmployeeOption::assignedToBranch(const QString &branchId) const {
    return branchIds.isEmpty() || branchIds.contains(branchId);
}
