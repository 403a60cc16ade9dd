// The home catalogue's rules for any viewer: the order and texts of every entry, who sees what, what
// the restaurant may hide, the pinned group, the initial section and the section the panel shows.
#include "features/home/catalogo_de_secciones.h"
#include "features/home/navegacion_del_panel.h"
#include "support/grupo_de_pruebas.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>
#include <optional>

using Opcional = std::optional<QString>;
// Lets the optional be a column type for addColumn and QFETCH, so a row can tell "no value" from
// an empty string, as inicial_data and mostrada_data do.
Q_DECLARE_METATYPE(Opcional)

namespace {

// The catalogue as the restaurant's staff meets it, row by row: group, title, key, hideable, screen,
// icon and whether the icon is the outlined drawing. The inventory row is shown for a viewer with
// "inventory.manage"; the one below the table is its form for everybody else.
struct Entrada {
    // The visible texts carry accents and are kept as UTF-16, read with fromUtf16. The keys,
    // screens and icons are plain ASCII and go through fromLatin1.
    const char16_t *grupo;
    const char16_t *titulo;
    const char *clave;
    // Whether the restaurant may hide the section. The lists in ocultas_data repeat this split by
    // key, so a change here has to be made there too.
    bool ocultable;
    // The screen's name without folder or extension; pantallas() looks up the module's files by
    // this same kind of name.
    const char *pantalla;
    const char *icono;
    bool delineado;
};
// The order of the rows is part of what is tested: a row's index is the position it must have for
// a viewer who sees everything, from 0 for Mostrador to 20 for Configuración. Moving a row changes
// the expected order in catalogo and catalogoSinEntradasDeMas.
constexpr Entrada kCatalogo[] = {
    {u"Operación", u"Mostrador", "mostrador", true, "MostradorScreen", "storefront", true},
    {u"Operación", u"Mesas", "mesas", false, "FloorPlanScreen", "table_restaurant", true},
    {u"Operación", u"Cocina", "cocina", false, "KitchenDisplayScreen", "soup_kitchen", true},
    {u"Operación", u"Caja", "caja", false, "CashierHomeScreen", "point_of_sale", true},
    {u"Operación", u"Domicilios", "domicilios", true, "TakeoutDeliveryScreen", "delivery_dining", true},
    {u"Operación", u"Reservas", "reservas", true, "ReservationsScreen", "event", true},
    {u"Catálogo", u"Menú digital", "menu-digital", true, "MenuPublicoScreen", "qr_code_2", false},
    {u"Catálogo", u"Menú", "menu", false, "MenuScreen", "restaurant_menu", false},
    {u"Catálogo", u"Promociones", "promociones", true, "PromotionsScreen", "local_offer", true},
    {u"Inventario", u"Insumos", "inventario", false, "IngredientsScreen", "inventory_2", true},
    {u"Inventario", u"Preparaciones", "preparaciones", true, "PreparationsScreen", "blender", true},
    {u"Inventario", u"Ajuste de inventario", "ajuste", true, "InventoryAdjustmentScreen", "fact_check", true},
    {u"Administración", u"Historial", "historial", true, "SaleHistoryScreen", "history", false},
    {u"Administración", u"Clientes", "clientes", true, "CustomersScreen", "people_outline", false},
    {u"Administración", u"Gastos", "gastos", true, "ExpensesScreen", "receipt_long", true},
    {u"Administración", u"Cuentas por pagar", "cuentas_por_pagar", true, "CuentasPorPagarScreen",
     "request_quote", true},
    {u"Administración", u"Reportes", "reportes", false, "ReportsScreen", "bar_chart", true},
    {u"Administración", u"Turnos", "turnos", true, "ShiftsScreen", "schedule", true},
    {u"Administración", u"Empleados", "empleados", false, "StaffScreen", "groups", true},
    {u"Administración", u"Auditoría", "auditoria", true, "AuditScreen", "history", false},
    {u"Administración", u"Configuración", "configuracion", false, "ConfiguracionScreen", "tune", false},
};
// Shares the key, group, icon and unhideable state with the Insumos row and differs only in title
// and screen, so a pin on "inventario" works for either viewer.
constexpr Entrada kStock = {u"Inventario", u"Stock", "inventario", false, "StockScreen", "inventory_2", true};

// Every permission key the catalogue tests.
const QStringList kTodosLosPermisos = {
    "orders.counter",    "orders.dine_in",   "tables.manage",       "kitchen.display", "cash.manage",
    "payments.charge",   "orders.delivery",  "reservations.manage", "menu.manage",     "inventory.manage",
    "inventory.produce", "inventory.adjust", "customers.manage",    "expenses.manage", "reports.view"};
// The permissions alone would not show everything: Menú digital, Empleados and Auditoría depend on
// the role, which is why this viewer is also ADMIN. It is built from the list above it, so it must
// stay below that list.
const QuienMira kVeTodo(QStringLiteral("ADMIN"), kTodosLosPermisos);

// Titles tell Stock from Insumos, which share a key, so the rules about who sees what compare
// these.
QStringList titulos(const QList<Seccion> &secciones) {
    QStringList out;
    for (const Seccion &s : secciones)
        out << s.titulo();
    return out;
}
// Keys stay the same whatever the viewer's title for a section, and they are what hiding and
// pinning work with.
QStringList claves(const QList<Seccion> &secciones) {
    QStringList out;
    for (const Seccion &s : secciones)
        out << s.clave();
    return out;
}
// Spaces are kept, so "orders.counter ,x" yields a key with a trailing space, which one of the
// rules rows needs. Empty parts are dropped, so an empty text gives an empty list and not a list
// holding "".
QStringList lista(const char *separadaPorComas) {
    return QString::fromUtf8(separadaPorComas).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

class TestCatalogoDeSecciones : public QObject {
    Q_OBJECT

private slots:
    void catalogo_data() {
        QTest::addColumn<int>("posicion");
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("ocultable");
        QTest::addColumn<QString>("pantalla");
        QTest::addColumn<QString>("icono");
        QTest::addColumn<bool>("delineado");
        // Turns one typed row into a test row. The position goes into the name, giving for example
        // "9 Insumos" and "9 Stock", so a failure says at once where in the catalogue it happened.
        auto fila = [](int posicion, const QStringList &permisos, const Entrada &e) {
            const QString titulo = QString::fromUtf16(e.titulo);
            QTest::newRow(qPrintable(QString::number(posicion) + QLatin1Char(' ') + titulo))
                << posicion << permisos << QString::fromUtf16(e.grupo) << titulo
                << QString::fromLatin1(e.clave) << e.ocultable << QString::fromLatin1(e.pantalla)
                << QString::fromLatin1(e.icono) << e.delineado;
        };
        int posicion = 0;
        for (const Entrada &e : kCatalogo)
            fila(posicion++, kTodosLosPermisos, e);
        QStringList sinInsumos = kTodosLosPermisos;
        // Only this permission is taken away. Everything before the inventory entry stays visible,
        // so its index is still 9; a row added above Insumos in the table would require changing
        // that number.
        sinInsumos.removeAll(QStringLiteral("inventory.manage"));
        // Without "inventory.manage" the entry keeps its key and place (after Promociones).
        fila(9, sinInsumos, kStock);
    }
    void catalogo() {
        QFETCH(int, posicion);
        QFETCH(QStringList, permisos);
        // The role stays ADMIN even when a permission is removed, because a missing role would
        // drop Menú digital and shift every position after it.
        const QList<Seccion> secciones = seccionesPara(QuienMira(QStringLiteral("ADMIN"), permisos));
        // QList::at asserts on an index out of range, so a catalogue that is too short must fail
        // here as a normal test failure first.
        QVERIFY(posicion < secciones.size());
        const Seccion &s = secciones.at(posicion);
        // QTEST fetches the expected value from the column with the given name, so these names
        // must match those declared in catalogo_data.
        QTEST(s.grupo(), "grupo");
        QTEST(s.titulo(), "titulo");
        QTEST(s.clave(), "clave");
        QTEST(s.ocultable(), "ocultable");
        QTEST(s.nombreDePantalla(), "pantalla");
        QTEST(s.icono(), "icono");
        QTEST(s.iconoDelineado(), "delineado");
    }

    // Nothing beyond the typed rows: the whole catalogue is exactly the table, in its order.
    void catalogoSinEntradasDeMas() {
        QStringList esperadas;
        for (const Entrada &e : kCatalogo)
            esperadas << QString::fromLatin1(e.clave);
        // The row-by-row test looks only at the positions it knows, so an extra entry at the end
        // would escape it; comparing the whole list does not let that through.
        QCOMPARE(claves(seccionesPara(kVeTodo)), esperadas);
    }

    // The panel draws groups in a fixed order with capital headings; the catalogue keeps each group's
    // sections together, so drawing group by group keeps catalogue order.
    void grupos() {
        QCOMPARE(kGruposDeSecciones, lista("Operación,Catálogo,Inventario,Administración"));
        QStringList encabezados;
        for (const QString &g : kGruposDeSecciones)
            encabezados << encabezadoDeGrupo(g);
        // The capitals must keep their accents: "Operación" becomes "OPERACIÓN".
        QCOMPARE(encabezados, lista("OPERACIÓN,CATÁLOGO,INVENTARIO,ADMINISTRACIÓN"));
        QStringList vistos;
        for (const Seccion &s : seccionesPara(kVeTodo)) {
            // A group is noted only when it differs from the previous one. If its sections were
            // split, as in Operación, Catálogo, Operación, it would appear twice and the
            // comparison below would fail.
            if (vistos.isEmpty() || vistos.constLast() != s.grupo()) vistos << s.grupo();
        }
        QCOMPARE(vistos, kGruposDeSecciones);
    }

    void reglas_data() {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<QStringList>("esperadas");
        // What every viewer gets, with no role and no permission. Each later row adds to it, and
        // only inventory.manage changes one of its titles, from Stock to Insumos.
        const char *base = "Stock,Turnos,Configuración";
        QTest::newRow("sin rol ni permisos") << "" << QStringList() << lista(base);
        // These extra sections come from the role alone: ADMIN adds Menú digital, Empleados and
        // Auditoría, while MANAGER adds only Empleados.
        QTest::newRow("ADMIN sin permisos")
            << "ADMIN" << QStringList()
            << lista("Menú digital,Stock,Turnos,Empleados,Auditoría,Configuración");
        QTest::newRow("MANAGER sin permisos")
            << "MANAGER" << QStringList() << lista("Stock,Turnos,Empleados,Configuración");
        // The role is matched with its exact letters, so "admin" gets no more than a viewer
        // without a role.
        QTest::newRow("el rol se compara entero") << "admin" << QStringList() << lista(base);
        QTest::newRow("ACCOUNTANT sin permisos") << "ACCOUNTANT" << QStringList() << lista(base);
        QTest::newRow("orders.counter")
            << "" << lista("orders.counter") << lista("Mostrador,Stock,Turnos,Configuración");
        QTest::newRow("orders.dine_in")
            << "WAITER" << lista("orders.dine_in") << lista("Mesas,Stock,Turnos,Configuración");
        // Either of two permissions opens Mesas, orders.dine_in or tables.manage; the viewer does
        // not need both.
        QTest::newRow("tables.manage basta para Mesas")
            << "" << lista("tables.manage") << lista("Mesas,Stock,Turnos,Configuración");
        QTest::newRow("kitchen.display")
            << "KITCHEN" << lista("kitchen.display") << lista("Cocina,Stock,Turnos,Configuración");
        // Caja opens with cash.manage or payments.charge, but Historial needs the second one, so
        // this cashier must not see it.
        QTest::newRow("cash.manage da Caja sin Historial")
            << "CASHIER" << lista("cash.manage") << lista("Caja,Stock,Turnos,Configuración");
        QTest::newRow("payments.charge da Caja e Historial")
            << "CASHIER" << lista("payments.charge") << lista("Caja,Stock,Historial,Turnos,Configuración");
        QTest::newRow("orders.delivery")
            << "" << lista("orders.delivery") << lista("Domicilios,Stock,Turnos,Configuración");
        QTest::newRow("reservations.manage")
            << "" << lista("reservations.manage") << lista("Reservas,Stock,Turnos,Configuración");
        QTest::newRow("menu.manage") << "" << lista("menu.manage")
                                     << lista("Menú,Promociones,Stock,Turnos,Configuración");
        // Insumos takes the place of Stock instead of joining it, so the two never appear
        // together.
        QTest::newRow("inventory.manage da Insumos y Preparaciones")
            << "" << lista("inventory.manage") << lista("Insumos,Preparaciones,Turnos,Configuración");
        QTest::newRow("inventory.produce")
            << "" << lista("inventory.produce") << lista("Stock,Preparaciones,Turnos,Configuración");
        QTest::newRow("inventory.adjust")
            << "" << lista("inventory.adjust") << lista("Stock,Ajuste de inventario,Turnos,Configuración");
        QTest::newRow("customers.manage")
            << "" << lista("customers.manage") << lista("Stock,Clientes,Turnos,Configuración");
        QTest::newRow("expenses.manage")
            << "" << lista("expenses.manage") << lista("Stock,Gastos,Cuentas por pagar,Turnos,Configuración");
        QTest::newRow("reports.view")
            << "" << lista("reports.view") << lista("Stock,Reportes,Turnos,Configuración");
        // Keys are compared whole and case-sensitively: a prefix, a trailing space, capitals, a
        // permission the catalogue does not test and "*" all open nothing.
        QTest::newRow("claves que no son del catálogo")
            << "" << lista("orders,orders.counter ,ORDERS.COUNTER,shifts.manage,*") << lista(base);
        // What the role gives and what the permission gives are merged in catalogue order, so Menú
        // digital, from the role, comes before Menú, from the permission.
        QTest::newRow("ADMIN con menu.manage")
            << "ADMIN" << lista("menu.manage")
            << lista("Menú digital,Menú,Promociones,Stock,Turnos,Empleados,Auditoría,Configuración");
        QTest::newRow("mesero de la demo") << "WAITER" << lista("orders.dine_in,reservations.manage")
                                           << lista("Mesas,Reservas,Stock,Turnos,Configuración");
    }
    void reglas() {
        QFETCH(QString, rol);
        QFETCH(QStringList, permisos);
        // The whole list is compared, so a section that shows without its permission fails the row
        // just as a missing one does.
        QTEST(titulos(seccionesPara(QuienMira(rol, permisos))), "esperadas");
    }

    void inventario_data() {
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("pantalla");
        QTest::newRow("con inventory.manage") << lista("inventory.manage") << "Insumos"
                                              << "IngredientsScreen";
        QTest::newRow("sin inventory.manage") << lista("inventory.produce") << "Stock"
                                              << "StockScreen";
        QTest::newRow("sin permisos") << QStringList() << "Stock"
                                      << "StockScreen";
    }
    void inventario() {
        QFETCH(QStringList, permisos);
        const QList<Seccion> secciones = seccionesPara(QuienMira(QString(), permisos));
        // Found by key because the title is what changes between the rows: looking for "Insumos"
        // would find nothing for a viewer who gets "Stock".
        const auto it = std::find_if(secciones.cbegin(), secciones.cend(), [](const Seccion &s) {
            return s.clave() == QLatin1String("inventario");
        });
        // Must come before the entry is read, since dereferencing cend() is undefined behaviour.
        QVERIFY(it != secciones.cend());
        QTEST(it->titulo(), "titulo");
        QTEST(it->nombreDePantalla(), "pantalla");
        QCOMPARE(it->grupo(), QStringLiteral("Inventario"));
        QVERIFY(!it->ocultable());
    }

    void ocultas_data() {
        QTest::addColumn<QStringList>("ocultas");
        // The keys that must really disappear, which can be fewer than the ones asked to be
        // hidden.
        QTest::addColumn<QStringList>("quitadas");
        const QStringList noOcultables =
            lista("mesas,cocina,caja,menu,inventario,reportes,empleados,configuracion");
        // These 13 keys and the 8 above make up the 21 of the catalogue, so each section is tried
        // once as hideable or as not.
        const QStringList ocultables =
            lista("mostrador,domicilios,reservas,menu-digital,promociones,preparaciones,"
                  "ajuste,historial,clientes,gastos,cuentas_por_pagar,turnos,auditoria");
        QTest::newRow("caja no se oculta") << lista("caja") << QStringList();
        QTest::newRow("turnos se oculta") << lista("turnos") << lista("turnos");
        QTest::newRow("ninguna de las que siempre están") << noOcultables << QStringList();
        QTest::newRow("todas las que se pueden ocultar") << ocultables << ocultables;
        // Out of four requested keys only turnos and menu-digital go; caja and inventario stay
        // because they cannot be hidden, and their presence does not spoil the request for the
        // others.
        QTest::newRow("mezcla") << lista("caja,turnos,menu-digital,inventario")
                                << lista("menu-digital,turnos");
        QTest::newRow("clave desconocida o vacía") << QStringList{"bar", ""} << QStringList();
        // Hiding goes by key, so the titles "Turnos" and "Menú digital" match nothing, although
        // they differ from the keys only by a capital, an accent or a hyphen.
        QTest::newRow("el título no es la clave") << lista("Turnos,Menú digital") << QStringList();
        QTest::newRow("repetida") << lista("gastos,gastos") << lista("gastos");
    }
    void ocultas() {
        QFETCH(QStringList, ocultas);
        QFETCH(QStringList, quitadas);
        QStringList esperadas = claves(seccionesPara(kVeTodo));
        // removeAll must take out exactly one entry. A mistyped key in the table would remove none
        // and fail here, instead of leaving a row that tests nothing.
        for (const QString &clave : quitadas)
            QVERIFY2(esperadas.removeAll(clave) == 1, qPrintable(clave));
        // What is left must also keep its order: hiding takes sections out and does not rearrange
        // the others.
        QCOMPARE(claves(seccionesPara(kVeTodo, ocultas)), esperadas);
    }

    void fijadas_data() {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<QStringList>("ocultas");
        QTest::addColumn<QStringList>("fijadas");
        QTest::addColumn<QStringList>("esperadas");
        // The pins keep the order in which the user listed them, here Turnos before Mesas and
        // Caja, although the catalogue has them the other way round.
        QTest::newRow("en el orden del usuario") << "ADMIN" << kTodosLosPermisos << QStringList()
                                                 << lista("turnos,mesas,caja") << lista("Turnos,Mesas,Caja");
        // "nada" is no key at all and "Mesas" is a title, so of the three only "mesas" counts.
        QTest::newRow("claves desconocidas se saltan")
            << "ADMIN" << kTodosLosPermisos << QStringList() << lista("nada,mesas,Mesas") << lista("Mesas");
        QTest::newRow("una sección que no ve se salta")
            << "WAITER" << lista("orders.dine_in") << QStringList() << lista("caja,mesas") << lista("Mesas");
        QTest::newRow("una sección oculta se salta") << "ADMIN" << kTodosLosPermisos << lista("turnos")
                                                     << lista("turnos,reportes") << lista("Reportes");
        // Caja is in the hidden list but cannot be hidden, so it stays visible and its pin stays
        // with it.
        QTest::newRow("una oculta que no se puede ocultar queda")
            << "CASHIER" << lista("cash.manage") << lista("caja") << lista("caja") << lista("Caja");
        QTest::newRow("ninguna visible, sin grupo") << "WAITER" << lista("orders.dine_in") << QStringList()
                                                    << lista("caja,reportes") << QStringList();
        QTest::newRow("sin fijadas") << "ADMIN" << kTodosLosPermisos << QStringList() << QStringList()
                                     << QStringList();
        // The first mention sets the place: mesas, turnos, mesas gives Mesas and then Turnos.
        QTest::newRow("una repetida cuenta una vez") << "ADMIN" << kTodosLosPermisos << QStringList()
                                                     << lista("mesas,turnos,mesas") << lista("Mesas,Turnos");
        // The pin stores only the key; the title comes from the section this viewer sees, which
        // without inventory.manage is Stock.
        QTest::newRow("inventario con su título del que mira")
            << "" << QStringList() << QStringList() << lista("inventario") << lista("Stock");
    }
    void fijadas() {
        QFETCH(QString, rol);
        QFETCH(QStringList, permisos);
        QFETCH(QStringList, ocultas);
        QFETCH(QStringList, fijadas);
        // Pins are looked up among the sections already filtered by permission and hiding, so
        // pinning cannot bring back one the viewer may not see.
        const QList<Seccion> visibles = seccionesPara(QuienMira(rol, permisos), ocultas);
        QTEST(titulos(seccionesFijadas(visibles, fijadas)), "esperadas");
    }

    void inicial_data() {
        QTest::addColumn<Opcional>("rol");
        // An empty optional means the role has no section of its own; mostrada_data shows that the
        // panel then takes the first visible one.
        QTest::addColumn<Opcional>("titulo");
        // Three roles have a fixed starting section. The function knows nothing of permissions, so
        // the title it gives may be one the viewer cannot see, and seccionMostrada has to check
        // that.
        QTest::newRow("WAITER") << Opcional("WAITER") << Opcional("Mesas");
        QTest::newRow("KITCHEN") << Opcional("KITCHEN") << Opcional("Cocina");
        QTest::newRow("CASHIER") << Opcional("CASHIER") << Opcional("Caja");
        QTest::newRow("MANAGER") << Opcional("MANAGER") << Opcional();
        QTest::newRow("ADMIN") << Opcional("ADMIN") << Opcional();
        QTest::newRow("ACCOUNTANT") << Opcional("ACCOUNTANT") << Opcional();
        // Like the permission rules, this compares the exact letters of the role.
        QTest::newRow("en minúsculas") << Opcional("waiter") << Opcional();
        QTest::newRow("vacío") << Opcional("") << Opcional();
        QTest::newRow("ninguno") << Opcional() << Opcional();
    }
    void inicial() {
        QFETCH(Opcional, rol);
        QTEST(seccionInicialParaRol(rol), "titulo");
    }

    // The section the panel shows for a viewer, with or without a title chosen before.
    void mostrada_data() {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<QStringList>("ocultas");
        // An empty optional means nothing was chosen and lets the role decide; an empty string
        // counts as a choice, one that matches no title.
        QTest::addColumn<Opcional>("elegido");
        QTest::addColumn<QString>("mostrada");
        const QStringList nada;
        QTest::newRow("mesero en Mesas")
            << "WAITER" << lista("orders.dine_in") << nada << Opcional() << "Mesas";
        QTest::newRow("cocinero en Cocina")
            << "KITCHEN" << lista("kitchen.display") << nada << Opcional() << "Cocina";
        // The visible list starts with Mostrador, but the cashier's own section wins over the
        // first one while nothing has been chosen.
        QTest::newRow("cajero en Caja, aunque haya otras antes")
            << "CASHIER" << lista("orders.counter,cash.manage") << nada << Opcional() << "Caja";
        QTest::newRow("cajero sin permisos: la primera")
            << "CASHIER" << nada << nada << Opcional() << "Stock";
        // The role asks for Mesas, which reservations.manage does not open, so the first visible
        // section is used: Reservas.
        QTest::newRow("mesero sin Mesas: la primera")
            << "WAITER" << lista("reservations.manage") << nada << Opcional() << "Reservas";
        QTest::newRow("administrador en la primera")
            << "ADMIN" << lista("orders.counter,orders.dine_in") << nada << Opcional() << "Mostrador";
        QTest::newRow("gerente en la primera")
            << "MANAGER" << lista("orders.counter,kitchen.display") << nada << Opcional() << "Mostrador";
        QTest::newRow("sin rol, en la primera") << "" << nada << nada << Opcional() << "Stock";
        // Turnos is visible and was chosen, so it is shown even though the waiter's own Mesas is
        // visible too.
        QTest::newRow("lo elegido manda sobre el rol")
            << "WAITER" << lista("orders.dine_in") << nada << Opcional("Turnos") << "Turnos";
        QTest::newRow("elegido sin permiso: la primera")
            << "CASHIER" << lista("cash.manage") << nada << Opcional("Reservas") << "Caja";
        QTest::newRow("elegido oculto: la primera")
            << "ADMIN" << lista("orders.counter") << lista("turnos") << Opcional("Turnos") << "Mostrador";
        // Once something was chosen, the role is out of the question: this waiter could see Mesas
        // but gets Mostrador, the first section, and not the role's.
        QTest::newRow("elegido vacío: la primera")
            << "WAITER" << lista("orders.counter,orders.dine_in") << nada << Opcional("") << "Mostrador";
        // "turnos" is a key and matches no title, so the first section, Cocina, is shown although
        // Turnos is visible to this viewer.
        QTest::newRow("se elige por título, no por clave")
            << "" << lista("kitchen.display") << nada << Opcional("turnos") << "Cocina";
    }
    void mostrada() {
        QFETCH(QString, rol);
        QFETCH(QStringList, permisos);
        QFETCH(QStringList, ocultas);
        QFETCH(Opcional, elegido);
        const std::optional<Seccion> s =
            seccionMostrada(seccionesPara(QuienMira(rol, permisos), ocultas), elegido, rol);
        // Stops the test before an empty optional is dereferenced on the next line.
        QVERIFY(s);
        QTEST(s->titulo(), "mostrada");
    }

    void mostradaSinSecciones() {
        // Caja is both the chosen title and the cashier's own section, yet with no visible
        // sections there is nothing to give back, so callers must handle an empty result.
        QVERIFY(!seccionMostrada({}, QStringLiteral("Caja"), QStringLiteral("CASHIER")));
    }

    // The panel keeps the chosen title while the sections change under it: it falls back to the
    // first section while that title is not visible and returns to it when it is again. The shown
    // section is announced only when it changes, since the panel rebuilds its content on that.
    void navegacionConservaLoElegido() {
        NavegacionDelPanel panel;
        // Connected before the first change, so the counts below run from the panel's creation and
        // each step adds to the same total.
        QSignalSpy mostradaCambio(&panel, &NavegacionDelPanel::mostradaCambio);
        const QuienMira cajero(QStringLiteral("CASHIER"), lista("cash.manage"));
        const QuienMira cajeroConReservas(QStringLiteral("CASHIER"),
                                          lista("cash.manage,reservations.manage"));

        // The role alone shows nothing, since there are no sections yet. Only the next call brings
        // Caja into view, so the two together give a single announcement.
        panel.setRol(QStringLiteral("CASHIER"));
        panel.setSecciones(seccionesPara(cajero));
        QCOMPARE(panel.tituloMostrado(), QStringLiteral("Caja"));
        QVERIFY(!panel.tituloElegido());
        QCOMPARE(mostradaCambio.count(), 1);

        panel.abrir(QStringLiteral("Caja")); // the entry already shown: same screen
        QCOMPARE(mostradaCambio.count(), 1);

        panel.abrir(QStringLiteral("Reservas"));
        // The choice is kept although this cashier cannot see Reservas yet; that is what lets the
        // panel go there later without being asked again.
        QCOMPARE(panel.tituloElegido(), Opcional("Reservas"));
        QCOMPARE(panel.tituloMostrado(), QStringLiteral("Caja")); // the first section
        QCOMPARE(mostradaCambio.count(), 1);

        // Reservas becomes visible and the panel moves to it by itself, with no new abrir() call.
        panel.setSecciones(seccionesPara(cajeroConReservas));
        QCOMPARE(panel.tituloMostrado(), QStringLiteral("Reservas"));
        QCOMPARE(mostradaCambio.count(), 2);

        // Now Reservas is hidden by the restaurant, not missing for lack of permission, and the
        // panel treats both alike: first section shown, choice remembered.
        panel.setSecciones(seccionesPara(cajeroConReservas, lista("reservas")));
        QCOMPARE(panel.tituloMostrado(), QStringLiteral("Caja"));
        QCOMPARE(panel.tituloElegido(), Opcional("Reservas"));
        QCOMPARE(mostradaCambio.count(), 3);

        // A section list that changes elsewhere leaves the shown screen alone.
        panel.setSecciones(seccionesPara(
            QuienMira(QStringLiteral("CASHIER"), lista("cash.manage,reports.view")), lista("reservas")));
        // Reportes was added to the list, but Caja is still the one shown, so the count stays at 3
        // and its screen is not rebuilt.
        QCOMPARE(panel.tituloMostrado(), QStringLiteral("Caja"));
        QCOMPARE(mostradaCambio.count(), 3);
    }

    // While nothing was chosen the role decides, also when the role arrives after the sections.
    void navegacionSigueAlRol() {
        NavegacionDelPanel panel;
        panel.setSecciones(
            seccionesPara(QuienMira(QStringLiteral("KITCHEN"), lista("orders.dine_in,kitchen.display"))));
        // The viewer used to build the list is a cook, but the panel has not been told the role,
        // so it shows the first section, Mesas, instead of Cocina.
        QCOMPARE(panel.tituloMostrado(), QStringLiteral("Mesas"));
        panel.setRol(QStringLiteral("KITCHEN"));
        // Setting the role is enough to move the panel; the sections do not have to be set again.
        QCOMPARE(panel.tituloMostrado(), QStringLiteral("Cocina"));
        panel.abrir(QStringLiteral("Mesas"));
        panel.setRol(QStringLiteral("WAITER"));
        QCOMPARE(panel.tituloMostrado(), QStringLiteral("Mesas"));
        panel.setSecciones(QList<Seccion>());
        // With no sections the title is empty even though Mesas is still the chosen one.
        QCOMPARE(panel.tituloMostrado(), QString());
    }

    // A section opens inside the panel only from under the panel's navigation; anywhere else the
    // caller's page opener runs.
    void abrirSeccionSinVentana() {
        NavegacionDelPanel panel;
        panel.setSecciones(seccionesPara(QuienMira(QString(), lista("reports.view"))));
        // Each object on the stack is declared after its parent, so it is destroyed first and
        // leaves the parent's child list. In the other order the parent would delete an object it
        // did not allocate.
        QQuickItem contenido(&panel);
        QQuickItem boton(&contenido);
        // A plain QObject, not an item, so the search for the panel has to be able to climb by
        // QObject parents as well.
        QObject objetoDelBoton(&boton);
        // It has no parent, so no panel can be reached from it.
        QQuickItem fuera;
        int paginas = 0;
        const auto comoPagina = [&] { ++paginas; };

        QVERIFY(abrirSeccion(&boton, QStringLiteral("Reportes"), comoPagina));
        QCOMPARE(panel.tituloMostrado(), QStringLiteral("Reportes"));
        QVERIFY(abrirSeccion(&objetoDelBoton, QStringLiteral("Turnos"), comoPagina));
        QCOMPARE(panel.tituloMostrado(), QStringLiteral("Turnos"));
        // The panel takes the request even though this viewer has no Reservas: the call still
        // returns true and no page is opened, since the panel deals with titles it cannot show.
        QVERIFY(abrirSeccion(&panel, QStringLiteral("Reservas"), comoPagina)); // not visible: the first
        QCOMPARE(panel.tituloMostrado(), QStringLiteral("Stock"));
        QCOMPARE(paginas, 0);

        // False tells the caller that no panel was found and that its opener has run. A null
        // origin is treated the same way, so the count reaches 2.
        QVERIFY(!abrirSeccion(&fuera, QStringLiteral("Turnos"), comoPagina));
        QVERIFY(!abrirSeccion(nullptr, QStringLiteral("Turnos"), comoPagina));
        QCOMPARE(paginas, 2);
        // The calls from outside must leave the panel where it was.
        QCOMPARE(panel.tituloMostrado(), QStringLiteral("Stock"));
    }

    // Outside the panel a section opens as a page: its own screen when it is built and the viewer
    // sees it; otherwise the plain page, told the title it stands for.
    void paginaFueraDelPanel_data() {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("pantalla"); // "" for the plain page
        // Turnos is open to every viewer, so this row needs neither role nor permission.
        QTest::newRow("a built section the viewer sees")
            << "" << QStringList() << "Turnos"
            << "qrc:/qt/qml/Fogonaro/features/shifts/ShiftsScreen.qml";
        QTest::newRow("the kitchen for a cook")
            << "KITCHEN" << lista("kitchen.display") << "Cocina"
            << "qrc:/qt/qml/Fogonaro/features/kitchen/KitchenDisplayScreen.qml";
        // The kitchen screen exists, as the row above shows, but without kitchen.display the
        // viewer gets the plain page and not the screen.
        QTest::newRow("a section the viewer does not see") << "" << QStringList() << "Cocina"
                                                           << "";
        QTest::newRow("a title the catalogue lacks") << "ADMIN" << QStringList() << "Bodega"
                                                     << "";
        QTest::newRow("no title") << "ADMIN" << QStringList() << ""
                                  << "";
    }
    void paginaFueraDelPanel() {
        QFETCH(QString, rol);
        QFETCH(QStringList, permisos);
        QFETCH(QString, titulo);
        QFETCH(QString, pantalla);
        const PaginaDeSeccion pagina = paginaDeSeccion(titulo, QuienMira(rol, permisos));
        if (pantalla.isEmpty()) {
            QCOMPARE(pagina.pantalla,
                     QUrl(QStringLiteral("qrc:/qt/qml/Fogonaro/features/home/SeccionNoDisponible.qml")));
            // The plain page receives the title exactly as it was asked for, also when it is empty
            // or the catalogue does not have it.
            QCOMPARE(pagina.propiedades, (QVariantMap{{QStringLiteral("titulo"), titulo}}));
        } else {
            QCOMPARE(pagina.pantalla, QUrl(pantalla));
            // The section's own screen is opened without a "titulo"; only the plain page needs to
            // be told what it stands for.
            QCOMPARE(pagina.propiedades, QVariantMap());
        }
    }

    // Every section a viewer with every permission sees leads to its screen exactly when it is
    // built, whatever is built at the time.
    void paginaDeCadaSeccion() {
        // orders.dine_in is not in this list, but tables.manage opens Mesas by itself, so with the
        // ADMIN role every section of the catalogue is still visited.
        const QStringList todos =
            lista("cash.manage,customers.manage,expenses.manage,inventory.adjust,inventory.manage,"
                  "inventory.produce,kitchen.display,menu.manage,orders.counter,orders.delivery,"
                  "payments.charge,reports.view,reservations.manage,tables.manage");
        const QuienMira quien(QStringLiteral("ADMIN"), todos);
        const QList<Seccion> secciones = seccionesPara(quien);
        // Without this check an empty catalogue would skip the loop and the test would pass having
        // looked at nothing.
        QVERIFY(!secciones.isEmpty());
        for (const Seccion &s : secciones) {
            const PaginaDeSeccion pagina = paginaDeSeccion(s.titulo(), quien);
            // Which branch a section takes depends on the build, so this test needs no change when
            // a new screen is added; pantallas() checks that disponible() itself tells the truth.
            if (s.disponible()) {
                QCOMPARE(pagina.pantalla, s.pantalla());
                QVERIFY(pagina.propiedades.isEmpty());
            } else {
                QVERIFY2(pagina.pantalla.toString().endsWith(QStringLiteral("/SeccionNoDisponible.qml")),
                         qPrintable(s.titulo()));
                QCOMPARE(pagina.propiedades.value(QStringLiteral("titulo")).toString(), s.titulo());
            }
        }
    }

    // A section whose screen is built names that screen's file in the module; one not built yet names
    // none, and the panel shows its plain page. Checked against the files the module really holds.
    void pantallas() {
        // Maps each QML file's name, without folder or extension, to its resource path. Two files
        // with the same name in different folders would leave only the last one found.
        QHash<QString, QString> archivos;
        for (QDirIterator it(QStringLiteral(":/qt/qml/Fogonaro"), QDirIterator::Subdirectories);
             it.hasNext();) {
            // next() moves the iterator forward, and fileInfo() below then refers to that same
            // file, so it has to be called first and once per turn.
            const QString ruta = it.next();
            if (ruta.endsWith(QLatin1String(".qml"))) archivos.insert(it.fileInfo().completeBaseName(), ruta);
        }
        // If the module's resources were not linked in, every lookup would come back empty and the
        // failures would blame the sections; this names the real cause first.
        QVERIFY2(archivos.contains(QStringLiteral("LoginScreen")), "no se ven los archivos del módulo");
        QList<Seccion> secciones = seccionesPara(kVeTodo);
        // kVeTodo has inventory.manage and so sees Insumos; the default viewer adds the Stock
        // form, whose screen would otherwise go unchecked. The sections seen by both are simply
        // checked twice.
        secciones << seccionesPara(QuienMira());
        for (const Seccion &s : std::as_const(secciones)) {
            const QString archivo = archivos.value(s.nombreDePantalla());
            if (archivo.isEmpty()) {
                // A screen without a file must be marked as not built and give no URL, since
                // loading a missing file would fail instead of showing the plain page.
                QVERIFY2(!s.disponible() && s.pantalla().isEmpty(), qPrintable(s.titulo()));
            } else {
                QVERIFY2(s.disponible(), qPrintable(s.titulo() + QStringLiteral(": la pantalla existe")));
                // The iterator gives paths such as
                // ":/qt/qml/Fogonaro/features/shifts/ShiftsScreen.qml"; putting "qrc" in front
                // turns that into the URL form the section has to return.
                QCOMPARE(s.pantalla(), QUrl(QStringLiteral("qrc") + archivo));
            }
        }
        // The wording shown to the user is fixed here, so changing it means changing this line as
        // well.
        QCOMPARE(kTextoDeSeccionNoDisponible, QStringLiteral("Esta sección todavía no está disponible."));
    }
};

FOG_QTEST_MAIN(TestCatalogoDeSecciones)
#include "tst_catalogo_de_secciones.moc"
