#include "features/staff/staff_models.h"

#include "core/app_exceptions.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "features/staff/permisos.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTextBoundaryFinder>

namespace {
QStringList textosDe(const QJsonArray &lista) {
    QStringList out;
    out.reserve(lista.size());
    for (const QJsonValue &v : lista)
        out << textoDeJson(v);
    return out;
}
} // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. The order matches rol::kTodos; a role added to one belongs in the other.
const QList<StaffRole> &StaffRole::todos() {
    static const QList<StaffRole> roles = {
        {rol::kAdmin, QStringLiteral("Administrador"),
         QStringLiteral("Acceso total, incluido crear empleados y configurar el restaurante")},
        {rol::kManager, QStringLiteral("Gerente"),
         QStringLiteral("Toda la operación y los reportes, sin la configuración del negocio")},
        {rol::kCashier, QStringLiteral("Cajero"),
         QStringLiteral("Cobra, abre y cierra la caja, y toma domicilios y pedidos para llevar")},
        {rol::kWaiter, QStringLiteral("Mesero"),
         QStringLiteral("Plano de mesas, toma pedidos y los entrega")},
        {rol::kKitchen, QStringLiteral("Cocina"),
         QStringLiteral("Pantalla de comandas: marca los platos en preparación y listos")},
        {rol::kAccountant, QStringLiteral("Contador"),
         QStringLiteral("Gastos, proveedores y reportes de todas las sucursales")},
    };
    return roles;
}

// The comparison is exact, so "admin" is not "ADMIN". An unlisted "CHEF" comes back with "CHEF" as
// both value and label, which lets the list still show something.
StaffRole StaffRole::byValue(const QString &value) {
    for (const StaffRole &r : todos())
        if (r.value() == value) return r;
    return StaffRole(value, value, QString());
}

// byValue() returns a role for any text, so its result alone cannot tell a listed role from a
// made-up one.
bool StaffRole::conocido(const QString &value) {
    for (const StaffRole &r : todos())
        if (r.value() == value) return true;
    return false;
}

StaffUser StaffUser::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("empleado"));
    Campos c;
    c.id = l.texto("id");
    c.email = l.textoOpcional("email").value_or(QString());
    c.fullName = l.textoOpcional("fullName").value_or(QString());
    c.role = l.textoOpcional("role").value_or(QString());
    // An account without the field counts as active.
    c.active = l.booleano("active", true);
    // Elements come in two shapes: "b1" and an object whose "branchId" is "b2" together give b1,
    // b2.
    for (const QJsonValue &b : l.listaOpcional("branches")) {
        if (b.isString()) {
            c.branches << b.toString();
        } else if (b.isObject() && b.toObject().value(QLatin1String("branchId")).isString()) {
            c.branches << b.toObject().value(QLatin1String("branchId")).toString();
        } else {
            // Fails the whole account instead of skipping the element: a list left empty by
            // skipping would mean every branch.
            l.fallar(QStringLiteral("una sucursal de \"branches\" no trae un \"branchId\" de texto"));
        }
    }
    c.effectivePermissions = textosDe(l.listaOpcional("effectivePermissions"));
    return StaffUser(std::move(c));
}

QString StaffUser::inicial() const {
    return primeraLetra(m_c.fullName);
}

QString primeraLetra(const QString &texto) {
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty()) return QStringLiteral("?");
    // A grapheme: "É" typed as "E" plus a combining acute stays one letter.
    QTextBoundaryFinder letras(QTextBoundaryFinder::Grapheme, limpio);
    // The boundary is an offset in UTF-16 units: 1 for "Ana", 2 for "E" plus a combining accent.
    // It is -1 when none is found, and then one unit is taken.
    const qsizetype fin = letras.toNextBoundary();
    return limpio.left(fin > 0 ? fin : 1).toUpper();
}

PermissionDef PermissionDef::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("permiso"));
    // Kept in a variable because it also stands in for a missing label.
    const QString key = l.texto("key");
    return PermissionDef(key, l.textoOpcional("label").value_or(key),
                         l.textoOpcional("description").value_or(QString()),
                         l.textoOpcional("group").value_or(QString()));
}

const PermissionCatalog &PermissionCatalog::vacio() {
    static const PermissionCatalog vacio;
    return vacio;
}

PermissionCatalog PermissionCatalog::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("catálogo de permisos"));
    const QStringList groups = textosDe(l.listaOpcional("groups"));
    const QList<PermissionDef> permissions = leerLista<PermissionDef>(
        l.listaOpcional("permissions"), QStringLiteral("lista de permisos"), &PermissionDef::fromJson);
    QHash<QString, QStringList> defaults;
    const QJsonValue rd = l.valor("roleDefaults");
    // Absent defaults are accepted and leave each role with none, so overridesPara() then lists
    // every wanted catalogue key as granted.
    if (presente(rd)) {
        if (!rd.isObject()) l.fallar(QStringLiteral("\"roleDefaults\" no es un objeto"));
        const QJsonObject o = rd.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!it.value().isArray())
                l.fallar(
                    QStringLiteral("los permisos de %1 en \"roleDefaults\" no son una lista").arg(it.key()));
            defaults.insert(it.key(), textosDe(it.value().toArray()));
        }
    }
    return PermissionCatalog(groups, permissions, defaults);
}

// Keeps catalogue order. Permissions that came without a group are found under the empty text, and
// an unknown group gives an empty list.
QList<PermissionDef> PermissionCatalog::byGroup(const QString &group) const {
    QList<PermissionDef> out;
    for (const PermissionDef &p : m_permissions)
        if (p.group() == group) out << p;
    return out;
}

bool PermissionCatalog::lista(const QString &key) const {
    for (const PermissionDef &p : m_permissions)
        if (p.key() == key) return true;
    return false;
}

// With A, B and C in the catalogue, defaults A and B, and desired B and C, the result is A refused
// and C granted; B agrees with the role and is left out.
QList<Override> overridesPara(const PermissionCatalog &catalog, const QStringList &desired,
                              const QString &role) {
    // defaultsFor() returns a new list on each call, so it is held here: the two iterators below
    // must come from the same list.
    const QStringList porDefecto = catalog.defaultsFor(role);
    const QSet<QString> defaults(porDefecto.cbegin(), porDefecto.cend());
    const QSet<QString> queridos(desired.cbegin(), desired.cend());
    QList<Override> out;
    // Walking the catalogue instead of the desired keys is what also catches defaults that were
    // taken away.
    for (const PermissionDef &p : catalog.permissions()) {
        const bool granted = queridos.contains(p.key());
        if (granted != defaults.contains(p.key())) out.push_back({p.key(), granted});
    }
    return out;
}
