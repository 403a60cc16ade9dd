/*
 * Turns the expenses and categories held by a provider into what a list page shows, and sends the
 * page's filters, voids and new categories or suppliers back to the providers. A provider's
 * changed signal reaches avisar(), which rebuilds the day groups through porDia() and detalle()
 * and then announces changed(), so that counts, totals and chips computed on demand are read
 * again. User actions start coroutines that are handed over without waiting. After the wait, a
 * write's outcome is acted on only if its reply is still current.
 */
#include "features/expenses/expenses_state.h"

#include "core/app_exceptions.h"
#include "core/dias_de_gastos.h"
#include "core/formas_de_pago.h"
#include "core/money.h"
#include "core/reloj.h"
#include "core/tareas.h"
#include "core/ui/app_colors.h"

#include <QSet>
#include <algorithm>
#include <exception>

namespace gastos {
QList<Dia> porDia(const QList<ExpenseModel> &lista, const QDateTime &ahora) {
    QList<ExpenseModel> visibles;
    for (const ExpenseModel &g : lista)
        if (!g.voided()) visibles << g;
    // The stable sort keeps expenses of the same instant in the order the provider lists them, so
    // rows do not swap places between rebuilds.
    std::stable_sort(visibles.begin(), visibles.end(), [](const ExpenseModel &a, const ExpenseModel &b) {
        return a.expenseDate() > b.expenseDate();
    });
    QList<Dia> dias;
    for (const ExpenseModel &g : std::as_const(visibles)) {
        const QString clave = dayKey(g.expenseDate());
        // Groups are created in the order of the sorted expenses, so the days come out newest
        // first. Expenses of 10 May 18:00, 10 May 09:00 and 9 May give two groups, the first with
        // two expenses.
        auto d = std::find_if(dias.begin(), dias.end(), [&](const Dia &x) { return x.clave == clave; });
        if (d == dias.end()) {
            dias.append(Dia{clave, dayLabel(g.expenseDate(), ahora), 0, {}});
            // Appending can move the list's storage and leaves the old iterator invalid, so it is
            // taken again from the new end.
            d = std::prev(dias.end());
        }
        d->suma += Money::aUnidadesMenores(g.amount());
        d->gastos.append(g);
    }
    return dias;
}

// Optional parts are left out entirely when absent, so the joined line has no gap or doubled
// separator for them.
QString detalle(const ExpenseModel &g) {
    QStringList partes{g.categoryName()};
    if (g.supplierName() && !g.supplierName()->isEmpty()) partes << *g.supplierName();
    if (g.paymentMethod()) partes << nombreDeFormaDePago(*g.paymentMethod());
    // An expense not on credit adds nothing here. On credit, a balance of zero or below reads as
    // paid.
    if (g.aCredito())
        // Any balance at all shows here; the payables page counts a fraction of a cent as paid.
        partes << (g.saldo() > 0 ? QStringLiteral("Se deben ") + Money::format(g.saldo())
                                 : QStringLiteral("A crédito, ya pagado"));
    if (g.receiptNumber() && !g.receiptNumber()->isEmpty())
        partes << QStringLiteral("Rec. ") + *g.receiptNumber();
    if (g.paidFromCash()) partes << QStringLiteral("Salió de caja");
    return partes.join(QStringLiteral(" · "));
}

// Only exactly one takes the singular, so zero gives "0 gastos".
QString contar(qsizetype n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" gasto") : QStringLiteral(" gastos"));
}
} // namespace gastos

ExpensesState::ExpensesState(QObject *parent) : QObject(parent) {}
ExpensesState::~ExpensesState() = default;

void ExpensesState::setExpenses(ExpensesProvider *valor) {
    if (m_expenses == valor) return;
    // Without this, the previous provider would keep triggering rebuilds here. On the first call
    // the connection is still empty and disconnecting it does nothing.
    disconnect(m_conGastos);
    m_expenses = valor;
    if (m_expenses) {
        m_conGastos = connect(m_expenses, &ExpensesProvider::changed, this, &ExpensesState::avisar);
        // Opening the page and "Reintentar" read what the page shows: the expenses and the categories.
        m_expenses->cargaDeGastos()->alCargar(this, [this] {
            cargar();
            cargarCategorias();
        });
    }
    emit serviciosCambiaron();
    // Rebuilds at once instead of waiting for the next signal: a provider that already holds
    // expenses shows them, and a null one empties the list.
    avisar();
}

EstadoDeCarga *ExpensesState::carga() const {
    return m_expenses ? m_expenses->cargaDeGastos() : nullptr;
}

// Stores the branch without loading anything; the days already listed stay until a later load
// changes the provider's expenses.
void ExpensesState::setBranchId(const QString &valor) {
    if (m_branchId == valor) return;
    m_branchId = valor;
    emit changed();
}

void ExpensesState::setPuedeAnular(bool valor) {
    if (m_puedeAnular == valor) return;
    m_puedeAnular = valor;
    emit changed();
}

void ExpensesState::avisar() {
    QList<DiaDeGastos> dias;
    if (m_expenses) {
        // Day labels are worked out against the clock at this moment and stay as they are until
        // the next rebuild.
        for (const gastos::Dia &d : gastos::porDia(m_expenses->expenses(), reloj::ahora())) {
            DiaDeGastos dia{d.clave,
                            d.etiqueta,
                            gastos::contar(d.gastos.size()) + QStringLiteral(" · ") +
                                Money::format(Money::deUnidadesMenores(d.suma)),
                            {}};
            for (const ExpenseModel &g : d.gastos)
                dia.gastos.push_back(FilaDeGasto{g.id(), g.description(), gastos::detalle(g),
                                                 Money::format(g.amount()),
                                                 AppColors::colorDeCategoria(g.categoryId())});
            dias.push_back(std::move(dia));
        }
    }
    // The model is replaced before the signal, so whoever reacts to changed() finds the new days
    // in place. Without a provider the list is empty here and clears the model.
    m_dias.reemplazar(std::move(dias));
    emit changed();
}

QString ExpensesState::conteo() const {
    qsizetype n = 0;
    if (m_expenses)
        for (const ExpenseModel &g : m_expenses->expenses())
            n += g.voided() ? 0 : 1;
    return gastos::contar(n);
}

// Adds the same unvoided expenses as porDia(), in minor units too, so the total equals the sum of
// the day headers.
QString ExpensesState::total() const {
    qint64 suma = 0;
    if (m_expenses)
        for (const ExpenseModel &g : m_expenses->expenses())
            if (!g.voided()) suma += Money::aUnidadesMenores(g.amount());
    return QStringLiteral("Total ") + Money::format(Money::deUnidadesMenores(suma));
}

bool ExpensesState::hayGastos() const {
    if (!m_expenses) return false;
    const QList<ExpenseModel> &lista = m_expenses->expenses();
    return std::any_of(lista.cbegin(), lista.cend(), [](const ExpenseModel &g) { return !g.voided(); });
}

QString ExpensesState::textoVacio() const {
    if (!m_expenses) return {};
    // Looking at the start date is enough for a range set through filtrarDias(), which passes both
    // ends together.
    return m_expenses->categoryId() || m_expenses->from()
               ? QStringLiteral("Ningún gasto coincide con el filtro")
               : QStringLiteral("Sin gastos registrados todavía");
}

QString ExpensesState::chipDeCategoria() const {
    if (!m_expenses || !m_expenses->categoryId()) return {};
    // Only a category the list holds: an id alone names nothing the person would know.
    for (const ExpenseCategoryModel &c : m_expenses->categories())
        if (c.id() == *m_expenses->categoryId()) return c.name();
    return {};
}

QColor ExpensesState::colorDelChip() const {
    // An empty name covers a missing provider, no filter and a category not in the list, so past
    // this check both dereferences below have a value. The colour returned here is an invalid one.
    if (chipDeCategoria().isEmpty()) return {};
    return AppColors::colorDeCategoria(*m_expenses->categoryId());
}

QString ExpensesState::chipDeFechas() const {
    if (!m_expenses || !m_expenses->from()) return {};
    const QDateTime desde = m_expenses->from()->startOfDay();
    // A range without an end counts as its first day alone. From 10 to 10 May gives one day label,
    // while 10 to 12 May gives the two day keys joined by " a ".
    const QDateTime hasta = m_expenses->to() ? m_expenses->to()->startOfDay() : desde;
    if (dayKey(desde) == dayKey(hasta)) return dayLabel(desde, reloj::ahora());
    return dayKey(desde) + QStringLiteral(" a ") + dayKey(hasta);
}

QVariantList ExpensesState::categorias() const {
    QVariantList out;
    if (m_expenses)
        for (const ExpenseCategoryModel &c : m_expenses->categories())
            out << QVariant::fromValue(OpcionDeGasto{c.id(), c.name(), AppColors::colorDeCategoria(c.id())});
    return out;
}

void ExpensesState::seguir(QCoro::Task<void> tarea) {
    // The list keeps its own load error; nothing more to say here.
    soltar(std::move(tarea));
}

void ExpensesState::cargar() {
    if (m_branchId.isEmpty() || !m_expenses) return;
    seguir(m_expenses->loadExpenses(m_branchId));
}

void ExpensesState::cargarCategorias() {
    if (m_expenses) seguir(m_expenses->loadCategories());
}

void ExpensesState::filtrarCategoria(const QString &categoryId) {
    if (m_branchId.isEmpty() || !m_expenses) return;
    // Clearing has its own call because a load without a category, such as the one in cargar(),
    // reads under the stored filter.
    if (categoryId.isEmpty())
        seguir(m_expenses->clearCategoryFilter(m_branchId));
    else
        seguir(m_expenses->loadExpenses(m_branchId, categoryId));
}

void ExpensesState::filtrarDias(const QDateTime &desde, const QDateTime &hasta) {
    if (m_branchId.isEmpty() || !m_expenses) return;
    const QDate d = desde.toLocalTime().date();
    const QDate h = hasta.toLocalTime().date();
    // An invalid end stops here, before a request is sent, and leaves the current filter alone.
    if (!d.isValid() || !h.isValid()) return;
    // The ends may come in either order: 12 May and then 10 May loads 10 to 12 May.
    seguir(m_expenses->loadExpenses(m_branchId, std::nullopt, std::min(d, h), std::max(d, h)));
}

void ExpensesState::filtrarHoy() {
    // The clock is read once, so both ends fall on the same day even around midnight.
    const QDateTime hoy = reloj::ahora();
    filtrarDias(hoy, hoy);
}

void ExpensesState::quitarFechas() {
    if (m_branchId.isEmpty() || !m_expenses) return;
    seguir(m_expenses->clearDateFilter(m_branchId));
}

QDateTime ExpensesState::primerDia() const {
    return QDate(2020, 1, 1).startOfDay();
}
QDateTime ExpensesState::ahora() const {
    return reloj::ahora();
}
// Gives the local start of the stored day, which filtrarDias() turns back into the same date, so a
// range handed back unchanged stays the same.
QDateTime ExpensesState::desdeGuardado() const {
    return m_expenses && m_expenses->from() ? m_expenses->from()->startOfDay() : QDateTime();
}
QDateTime ExpensesState::hastaGuardado() const {
    return m_expenses && m_expenses->to() ? m_expenses->to()->startOfDay() : QDateTime();
}

void ExpensesState::anular(const QString &expenseId) {
    if (m_branchId.isEmpty() || !m_expenses) return;
    soltar(anularGasto(expenseId, m_branchId));
}

// The ids are taken by value because the coroutine outlives the call that started it, and the
// page's branch may change during the wait.
QCoro::Task<void> ExpensesState::anularGasto(QString id, QString branchId) {
    // A reload failure after the void stays in the list's own error; only a refused or unanswered
    // void is said.
    auto anulacion = m_anulaciones.correr(m_expenses->voidExpense(id, branchId));
    const Respuesta<std::optional<QString>> r = co_await std::move(anulacion);
    // The reply is checked before this object is used again after the wait; an outdated failure is
    // dropped silently.
    if (r.fallo() && r.vigente()) emit aviso(r.error());
}

// --- categories and suppliers ---

void CatalogosDeGastosState::crearCategoria(const QString &nombre) {
    const QString limpio = nombre.trimmed();
    if (limpio.isEmpty() || !m_expenses) return;
    soltar(crearCategoriaYDecir(limpio));
}

QCoro::Task<void> CatalogosDeGastosState::crearCategoriaYDecir(QString nombre) {
    auto creacion = m_altas.correr(m_expenses->createCategory(nombre));
    const Respuesta<ExpenseCategoryModel> r = co_await std::move(creacion);
    if (r.fallo() && r.vigente()) emit aviso(r.error());
}

namespace {
// A supplier of that name that the list did not hold when it was sent, once the list is read again.
QCoro::Task<bool> proveedorNuevoEnElServidor(QPointer<SuppliersProvider> proveedores, QSet<QString> antes,
                                             QString nombre) {
    // Throws instead of answering false, since false would claim that the list was read and the
    // supplier was not there.
    if (!proveedores) throw AppException(QStringLiteral("Los proveedores ya no están disponibles"));
    co_await proveedores->loadSuppliers();
    // The provider can be destroyed while the load is awaited, so the pointer is tested again.
    if (!proveedores) throw AppException(QStringLiteral("Los proveedores ya no están disponibles"));
    // Ids tell a new supplier from an older one of the same name: if "Norte" was already listed,
    // only a "norte" with an unknown id counts.
    for (const SupplierModel &s : proveedores->suppliers())
        if (!antes.contains(s.id()) && s.name().trimmed().compare(nombre, Qt::CaseInsensitive) == 0)
            co_return true;
    co_return false;
}
} // namespace

QCoro::Task<void> CatalogosDeGastosState::crearProveedorYDecir(QString nombre, QString telefono,
                                                               QString correo) {
    QPointer<SuppliersProvider> proveedores = m_suppliers;
    QSet<QString> antes;
    // The ids must be gathered before the creation is sent, because a successful one adds its
    // supplier to this same list.
    for (const SupplierModel &s : proveedores->suppliers())
        antes.insert(s.id());
    auto creacion = m_altas.correr(proveedores->createSupplier(nombre, telefono, correo));
    const Respuesta<SupplierModel> r = co_await std::move(creacion);
    const std::exception_ptr fallo = r.fallo();
    if (!fallo || !r.vigente()) co_return;
    // Everything is captured by copy, as the check may run after this coroutine has ended.
    ResultadoIncierto::Comprobacion comprobar = [proveedores, antes, nombre]() {
        return proveedorNuevoEnElServidor(proveedores, antes, nombre);
    };
    // When trasFallo() returns false, the failure is told as an ordinary error; otherwise no
    // notice is emitted here.
    if (!m_proveedorIncierto->trasFallo(fallo, std::move(comprobar))) emit aviso(mensajeDeError(fallo));
}

CatalogosDeGastosState::CatalogosDeGastosState(QObject *parent)
    : QObject(parent), m_proveedorIncierto(new ResultadoIncierto(this)) {
    connect(m_proveedorIncierto, &ResultadoIncierto::changed, this, &CatalogosDeGastosState::changed);
}

void CatalogosDeGastosState::crearProveedor(const QString &nombre, const QString &telefono,
                                            const QString &correo) {
    const QString limpio = nombre.trimmed();
    // The block is tested before olvidar(), so trying again cannot discard an outcome that is
    // still holding back new creations.
    if (limpio.isEmpty() || !m_suppliers || m_proveedorIncierto->bloqueaEnvio()) return;
    m_proveedorIncierto->olvidar();
    soltar(crearProveedorYDecir(limpio, telefono.trimmed(), correo.trimmed()));
}

QString CatalogosDeGastosState::contactoDe(const QString &telefono, const QString &correo) {
    QStringList partes;
    if (!telefono.isEmpty()) partes << telefono;
    if (!correo.isEmpty()) partes << correo;
    return partes.join(QStringLiteral(" · "));
}
