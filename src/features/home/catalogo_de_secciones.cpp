/*
 * Decides which home sections a viewer gets from one fixed table, where each row joins a key, a
 * destination, an icon and an access rule. seccionesPara walks the rows in order, drops those
 * whose rule refuses the viewer or whose key the restaurant hid, and seccionDe turns the rest into
 * Seccion values. seccionesFijadas and seccionMostrada then work on that filtered list alone, so a
 * pin or a chosen title cannot bring back a section the viewer may not see.
 */
#include "features/home/catalogo_de_secciones.h"

#include "features/auth/auth_provider.h"
#include "features/home/hay_configuracion.h"

#include <QSet>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using Regla = std::function<bool(const QuienMira &)>;

// Builds a rule that passes when the viewer holds at least one of the keys: "mesas" opens with
// either "orders.dine_in" or "tables.manage". The keys are copied into a list the lambda owns,
// because the initializer list's array is gone by the time the rule runs. An empty list would
// refuse everyone.
Regla conPermiso(std::initializer_list<const char *> claves) {
    QStringList lista;
    for (const char *clave : claves)
        lista << QString::fromLatin1(clave);
    return [lista](const QuienMira &quien) {
        for (const QString &clave : lista)
            if (quien.can(clave)) return true;
        return false;
    };
}

// Builds a rule on the viewer's role instead of permissions. The comparison is exact and
// case-sensitive, so "ADMIN" matches and "admin" does not.
Regla conRol(std::initializer_list<const char *> roles) {
    QStringList lista;
    for (const char *rol : roles)
        lista << QString::fromLatin1(rol);
    return [lista](const QuienMira &quien) { return lista.contains(quien.role()); };
}

// Rule for the rows open to any viewer; the unused parameter gives it the signature Regla needs.
bool siempre(const QuienMira &) {
    return true;
}

// Where a section leads: its title and its screen (the file stays "" until the screen is built).
struct Destino {
    // UTF-16, so that accented titles such as "Auditoría" come through whole. The narrow strings
    // of a row are read as Latin-1, so they must not hold UTF-8 accents.
    const char16_t *titulo;
    const char *pantalla;
    const char *archivo = "";
};

struct Icono {
    const char *nombre;
    bool delineado;
};
Icono delineado(const char *nombre) {
    return {nombre, true};
}
Icono relleno(const char *nombre) {
    return {nombre, false};
}

// Names for the bare flag of a row: a kOcultable section obeys the restaurant's hidden keys, a
// kFija one ignores them.
constexpr bool kOcultable = true;
constexpr bool kFija = false;

struct Fila {
    // A reference, so it must be bound to a string that outlives the table, such as the
    // grupo_de_seccion constants; a temporary would leave it dangling.
    const QString &grupo;
    // Identifies the section in the hidden and pinned lists, so a renamed key no longer matches
    // the lists that hold the old one. Keys must stay unique in the table.
    const char *clave;
    Destino destino;
    bool ocultable;
    Icono icono;
    Regla regla;
    // A viewer without this permission gets `sinElPermiso` instead (the inventory entry).
    const char *permisoDelDestino = nullptr;
    // Must be filled in whenever permisoDelDestino is set, since the default has a null title and
    // screen.
    Destino sinElPermiso = {};
};

// The table is built on the first call and shared from then on. Row order matters twice: it is the
// order of the sections in the result, and it settles which one seccionMostrada falls back to. A
// new row goes beside the others of its group to keep the groups together.
const std::vector<Fila> &catalogo() {
    using namespace grupo_de_seccion;
    // clang-format off
    static const std::vector<Fila> filas = {
        {kOperacion, "mostrador", {u"Mostrador", "MostradorScreen", "features/orders/MostradorScreen.qml"}, kOcultable, delineado("storefront"),
            conPermiso({"orders.counter"})},
        {kOperacion, "mesas", {u"Mesas", "FloorPlanScreen", "features/tables/FloorPlanScreen.qml"}, kFija, delineado("table_restaurant"),
            conPermiso({"orders.dine_in", "tables.manage"})},
        {kOperacion, "cocina", {u"Cocina", "KitchenDisplayScreen", "features/kitchen/KitchenDisplayScreen.qml"}, kFija, delineado("soup_kitchen"),
            conPermiso({"kitchen.display"})},
        {kOperacion, "caja", {u"Caja", "CashierHomeScreen", "features/cash_session/CashierHomeScreen.qml"}, kFija, delineado("point_of_sale"),
            conPermiso({"cash.manage", "payments.charge"})},
        {kOperacion, "domicilios", {u"Domicilios", "TakeoutDeliveryScreen", "features/orders/TakeoutDeliveryScreen.qml"}, kOcultable,
            delineado("delivery_dining"), conPermiso({"orders.delivery"})},
        {kOperacion, "reservas", {u"Reservas", "ReservationsScreen", "features/reservations/ReservationsScreen.qml"}, kOcultable, delineado("event"),
            conPermiso({"reservations.manage"})},
        {kCatalogo, "menu-digital", {u"Menú digital", "MenuPublicoScreen", "features/menu_publico/MenuPublicoScreen.qml"}, kOcultable, relleno("qr_code_2"),
            conRol({"ADMIN"})},
        {kCatalogo, "menu", {u"Menú", "MenuScreen", "features/menu/MenuScreen.qml"}, kFija, relleno("restaurant_menu"),
            conPermiso({"menu.manage"})},
        {kCatalogo, "promociones", {u"Promociones", "PromotionsScreen", "features/promotions/PromotionsScreen.qml"}, kOcultable, delineado("local_offer"),
            conPermiso({"menu.manage"})},
        {kInventario, "inventario", {u"Insumos", "IngredientsScreen", "features/inventory/IngredientsScreen.qml"}, kFija, delineado("inventory_2"),
            siempre, "inventory.manage", {u"Stock", "StockScreen", "features/inventory/StockScreen.qml"}},
        {kInventario, "preparaciones", {u"Preparaciones", "PreparationsScreen", "features/preparations/PreparationsScreen.qml"}, kOcultable,
            delineado("blender"), conPermiso({"inventory.produce", "inventory.manage"})},
        {kInventario, "ajuste", {u"Ajuste de inventario", "InventoryAdjustmentScreen", "features/inventory/InventoryAdjustmentScreen.qml"}, kOcultable,
            delineado("fact_check"), conPermiso({"inventory.adjust"})},
        {kAdministracion, "historial", {u"Historial", "SaleHistoryScreen", "features/history/SaleHistoryScreen.qml"}, kOcultable, relleno("history"),
            conPermiso({"payments.charge"})},
        {kAdministracion, "clientes", {u"Clientes", "CustomersScreen", "features/customers/CustomersScreen.qml"}, kOcultable, relleno("people_outline"),
            conPermiso({"customers.manage"})},
        {kAdministracion, "gastos", {u"Gastos", "ExpensesScreen", "features/expenses/ExpensesScreen.qml"}, kOcultable, delineado("receipt_long"),
            conPermiso({"expenses.manage"})},
        {kAdministracion, "cuentas_por_pagar", {u"Cuentas por pagar", "CuentasPorPagarScreen", "features/expenses/CuentasPorPagarScreen.qml"}, kOcultable,
            delineado("request_quote"), conPermiso({"expenses.manage"})},
        {kAdministracion, "reportes", {u"Reportes", "ReportsScreen", "features/reports/ReportsScreen.qml"}, kFija, delineado("bar_chart"),
            conPermiso({"reports.view"})},
        {kAdministracion, "turnos", {u"Turnos", "ShiftsScreen", "features/shifts/ShiftsScreen.qml"}, kOcultable, delineado("schedule"),
            siempre},
        {kAdministracion, "empleados", {u"Empleados", "StaffScreen", "features/staff/StaffScreen.qml"}, kFija, delineado("groups"),
            conRol({"ADMIN", "MANAGER"})},
        {kAdministracion, "auditoria", {u"Auditoría", "AuditScreen", "features/audit/AuditScreen.qml"}, kOcultable, relleno("history"),
            conRol({"ADMIN"})},
        {kAdministracion, "configuracion", {u"Configuración", "ConfiguracionScreen", "features/settings/ConfiguracionScreen.qml"}, kFija, relleno("tune"),
            hayConfiguracion},
    };
    // clang-format on
    return filas;
}

// Only the destination depends on the permission. A viewer without "inventory.manage" gets "Stock"
// and its screen, yet key, group and icon stay those of "inventario", so a pin on that key works
// for both kinds of viewer.
Seccion seccionDe(const Fila &fila, const QuienMira &quien) {
    const Destino &destino = fila.permisoDelDestino && !quien.can(QString::fromLatin1(fila.permisoDelDestino))
                                 ? fila.sinElPermiso
                                 : fila.destino;
    return Seccion({
        .clave = QString::fromLatin1(fila.clave),
        .titulo = QString::fromUtf16(destino.titulo),
        .grupo = fila.grupo,
        .icono = QString::fromLatin1(fila.icono.nombre),
        .iconoDelineado = fila.icono.delineado,
        .ocultable = fila.ocultable,
        .nombreDePantalla = QString::fromLatin1(destino.pantalla),
        .archivoDePantalla = QString::fromLatin1(destino.archivo),
    });
}

} // namespace

QString encabezadoDeGrupo(const QString &grupo) {
    return grupo.toUpper();
}

QList<Seccion> seccionesPara(const QuienMira &quien, const QStringList &ocultas) {
    // A set, because membership is tested for row after row.
    const QSet<QString> ocultasSet(ocultas.cbegin(), ocultas.cend());
    QList<Seccion> secciones;
    for (const Fila &fila : catalogo()) {
        // The rule comes first and has no exceptions: the hidden keys can take a section away but
        // never grant one.
        if (!fila.regla(quien)) continue;
        // The flag is tested before the key, so "mesas" among the hidden keys leaves Mesas in
        // place. As "inventario" is fixed and its rule is siempre, the result has at least that
        // section.
        if (fila.ocultable && ocultasSet.contains(QString::fromLatin1(fila.clave))) continue;
        secciones.push_back(seccionDe(fila, quien));
    }
    return secciones;
}

QList<Seccion> seccionesVisibles(const AuthProvider &auth, const QStringList &ocultas) {
    // The viewer is derived from the session on each call, so the list has to be asked for again
    // after the session changes.
    return seccionesPara(QuienMira::deLaSesion(auth), ocultas);
}

QList<Seccion> seccionesFijadas(const QList<Seccion> &visibles, const QStringList &claves) {
    QList<Seccion> fijadas;
    QSet<QString> vistas;
    // The outer loop runs over the pins, which gives the user's order and not the table's: "caja",
    // "mesas", "caja" yields Caja, then Mesas.
    for (const QString &clave : claves) {
        if (vistas.contains(clave)) continue;
        // Marked as seen even when no visible section has the key, which spares a second search
        // for a repeat.
        vistas.insert(clave);
        for (const Seccion &seccion : visibles) {
            if (seccion.clave() != clave) continue;
            fijadas.push_back(seccion);
            // Keys are unique in the table, so there is no further match to look for.
            break;
        }
    }
    return fijadas;
}

// These strings must equal the titles in the table letter for letter, because seccionMostrada
// compares them with titulo. If the "Caja" row were retitled here alone, a cashier would start in
// the first visible section.
std::optional<QString> seccionInicialParaRol(const std::optional<QString> &role) {
    if (!role) return std::nullopt;
    if (*role == QLatin1String("WAITER")) return QStringLiteral("Mesas");
    if (*role == QLatin1String("KITCHEN")) return QStringLiteral("Cocina");
    if (*role == QLatin1String("CASHIER")) return QStringLiteral("Caja");
    return std::nullopt;
}

std::optional<Seccion> seccionMostrada(const QList<Seccion> &visibles,
                                       const std::optional<QString> &tituloElegido,
                                       const std::optional<QString> &role) {
    if (visibles.isEmpty()) return std::nullopt;
    // A chosen title replaces the role's section even if it is no longer visible. A waiter who has
    // chosen nothing starts in Mesas; one whose chosen Reservas has since been hidden gets the
    // first visible section, not Mesas.
    const std::optional<QString> buscado = tituloElegido ? tituloElegido : seccionInicialParaRol(role);
    if (buscado) {
        for (const Seccion &seccion : visibles)
            if (seccion.titulo() == *buscado) return seccion;
    }
    // constFirst needs a non-empty list, which the test at the top guarantees.
    return visibles.constFirst();
}
