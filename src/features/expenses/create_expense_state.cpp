/*
 * Holds the choices of a new-expense form and turns them, with the texts typed, into one stored
 * expense. Setters record a choice and signal it, while the option lists are rebuilt from the
 * providers or from the drawers last read. Two paths run asynchronously: togglePaidFromCash reads
 * the recent drawers through pedirSesiones, and guardar checks the form, copies it into a
 * NuevoGasto and hands that to registrar. Setting a provider or the branch loads nothing, so they
 * must be in place before cargar or the cash switch is used.
 */
#include "features/expenses/create_expense_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/money.h"
#include "core/reloj.h"
#include "core/tareas.h"
#include "features/cash_session/cash_session_provider.h"
#include "features/expenses/expenses_provider.h"
#include "features/expenses/expenses_state.h"
#include "features/expenses/suppliers_provider.h"

#include <QUuid>

namespace {
QVariant opcion(const QString &id, const QString &nombre) {
    return QVariant::fromValue(OpcionDeGasto{id, nombre, {}});
}

// The form keeps "" for nothing chosen; the request needs that as an absent value, not as an empty
// id.
std::optional<QString> siHay(const QString &texto) {
    return texto.isEmpty() ? std::nullopt : std::optional<QString>(texto);
}

// The provider may be destroyed while the form lives, which leaves the QPointer null. Throwing
// turns that into an ordinary failure of the read, handled like a failed request.
QCoro::Task<QList<CashSessionModel>> leerSesiones(QPointer<CashSessionProvider> caja, QString branchId) {
    if (!caja) throw AppException(QStringLiteral("La caja ya no está disponible"));
    co_return co_await caja->loadRecentSessions(std::move(branchId));
}

// A value here is the reload's failure: the expense itself was stored.
QCoro::Task<std::optional<QString>> registrarGasto(QPointer<ExpensesProvider> gastos, NuevoGasto gasto) {
    if (!gastos) throw AppException(QStringLiteral("Los gastos ya no están disponibles"));
    co_return co_await gastos->createExpense(std::move(gasto));
}

} // namespace

// The request id is made once per form object and goes with each save, so a retry after a failure
// carries the same id. A new one per attempt would make the retry look like another expense.
CreateExpenseState::CreateExpenseState(QObject *parent)
    : QObject(parent), m_expenseDate(reloj::ahora()),
      m_requestId(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_sesionesRecientes(QStringLiteral("las cajas recientes")) {
    connect(&m_guardado, &Envio::changed, this, &CreateExpenseState::changed);
}

CreateExpenseState::~CreateExpenseState() = default;

// categorias() reads the provider live, so the provider's changes are forwarded as this object's
// own. The old connection is dropped first, or a replaced provider would keep triggering updates.
void CreateExpenseState::setExpenses(ExpensesProvider *valor) {
    if (m_expenses == valor) return;
    disconnect(m_conGastos);
    m_expenses = valor;
    if (m_expenses)
        m_conGastos = connect(m_expenses, &ExpensesProvider::changed, this, &CreateExpenseState::changed);
    emit serviciosCambiaron();
    emit changed();
}

void CreateExpenseState::setSuppliers(SuppliersProvider *valor) {
    if (m_suppliers == valor) return;
    disconnect(m_conProveedores);
    m_suppliers = valor;
    if (m_suppliers)
        m_conProveedores =
            connect(m_suppliers, &SuppliersProvider::changed, this, &CreateExpenseState::changed);
    emit serviciosCambiaron();
    emit changed();
}

// No changes are forwarded here: the drawers are copied into m_sesiones by pedirSesiones, not read
// live from this provider.
void CreateExpenseState::setCash(CashSessionProvider *valor) {
    if (m_cash == valor) return;
    m_cash = valor;
    emit serviciosCambiaron();
}

void CreateExpenseState::setBranchId(const QString &valor) {
    if (m_branchId == valor) return;
    m_branchId = valor;
    emit changed();
}

QVariantList CreateExpenseState::categorias() const {
    QVariantList out;
    if (m_expenses)
        for (const ExpenseCategoryModel &c : m_expenses->categories())
            out << opcion(c.id(), c.name());
    return out;
}

QVariantList CreateExpenseState::proveedores() const {
    QVariantList out;
    if (m_suppliers)
        for (const SupplierModel &p : m_suppliers->suppliers())
            out << opcion(p.id(), p.name());
    return out;
}

QVariantList CreateExpenseState::sesiones() const {
    QVariantList out;
    for (const CashSessionModel &s : m_sesiones)
        out << opcion(s.id(), nombreDeSesion(s));
    return out;
}

void CreateExpenseState::setCategoryId(const QString &valor) {
    if (m_categoryId == valor) return;
    m_categoryId = valor;
    emit changed();
}

void CreateExpenseState::setSupplierId(const QString &valor) {
    if (m_supplierId == valor) return;
    m_supplierId = valor;
    emit changed();
}

void CreateExpenseState::setPaymentMethod(const QString &valor) {
    if (m_paymentMethod == valor) return;
    m_paymentMethod = valor;
    emit changed();
}

void CreateExpenseState::setCashSessionId(const QString &valor) {
    if (m_cashSessionId == valor) return;
    m_cashSessionId = valor;
    emit changed();
}

void CreateExpenseState::setACredito(bool valor) {
    // Choosing the same value again still goes through while a message is showing, so that the
    // message is cleared.
    if (m_aCredito == valor && m_error.isEmpty()) return;
    m_aCredito = valor;
    m_error.clear();
    emit changed();
}

// Clearing m_sesionesRecientes first makes a read in flight stale; otherwise its answer could
// select a drawer after the switch went off. Switching off also forgets the drawer chosen.
// Switching on without a branch or a cash provider keeps the switch on but reads nothing.
void CreateExpenseState::togglePaidFromCash(bool valor) {
    m_paidFromCash = valor;
    m_sesionesRecientes.limpiar();
    if (!valor) m_cashSessionId.clear();
    emit changed();
    if (!valor || m_branchId.isEmpty() || !m_cash) return;
    pedirSesiones();
}

QCoro::Task<void> CreateExpenseState::pedirSesiones() {
    auto lectura = m_sesionesRecientes.correr(leerSesiones(m_cash, m_branchId));
    Respuesta<QList<CashSessionModel>> r = co_await std::move(lectura);
    // Switched off, or on again since: this answer is for a question nobody is asking now.
    if (!r.ok()) co_return;
    // ok() has been checked, so siVigente() has a value to give. The list is moved out of r, which
    // is why r is not const.
    m_sesiones = std::move(*r.siVigente());
    // A drawer already chosen is kept. Otherwise the first open one is taken: with closed A, open
    // B and open C the choice is B. If none is open it stays empty, and guardar asks for a drawer
    // when the expense is paid from cash.
    if (m_cashSessionId.isEmpty()) {
        for (const CashSessionModel &s : std::as_const(m_sesiones)) {
            if (s.status() == QLatin1String("OPEN")) {
                m_cashSessionId = s.id();
                break;
            }
        }
    }
    emit changed();
}

// The day is taken after converting to local time: 02:00 UTC on 2 March is still 1 March at UTC-5.
QString CreateExpenseState::diaCorto(const QDateTime &instante) {
    return fechaIso(instante.toLocalTime().date());
}

// Any status other than "OPEN" is labelled as closed.
QString CreateExpenseState::nombreDeSesion(const CashSessionModel &sesion) {
    const QDateTime abierta = sesion.openedAt().toLocalTime();
    return QStringLiteral("Caja ") +
           (sesion.status() == QLatin1String("OPEN") ? QStringLiteral("abierta")
                                                     : QStringLiteral("cerrada")) +
           QStringLiteral(" · ") + diaCorto(abierta) + QLatin1Char(' ') + horaYMinutos(abierta);
}

QString CreateExpenseState::textoFecha() const {
    return diaCorto(m_expenseDate);
}

QString CreateExpenseState::textoVence() const {
    return m_venceEl ? diaCorto(*m_venceEl) : QStringLiteral("Sin fecha");
}

// Keeps only the local day: 5 March at 14:30 becomes the start of 5 March. An invalid date leaves
// the previous choice untouched.
void CreateExpenseState::elegirFecha(const QDateTime &dia) {
    const QDate fecha = dia.toLocalTime().date();
    if (!fecha.isValid()) return;
    m_expenseDate = fecha.startOfDay();
    emit changed();
}

void CreateExpenseState::elegirVencimiento(const QDateTime &dia) {
    const QDate fecha = dia.toLocalTime().date();
    if (!fecha.isValid()) return;
    m_venceEl = fecha.startOfDay();
    emit changed();
}

void CreateExpenseState::quitarVencimiento() {
    if (!m_venceEl) return;
    m_venceEl.reset();
    emit changed();
}

QDateTime CreateExpenseState::primerDiaDelGasto() const {
    return QDate(2020, 1, 1).startOfDay();
}
QDateTime CreateExpenseState::ultimoDiaDelGasto() const {
    return reloj::ahora();
}
// Eight days ahead is only where the picker starts. m_venceEl stays unset, and no due date is
// sent, until elegirVencimiento runs.
QDateTime CreateExpenseState::vencimientoInicial() const {
    return m_venceEl ? *m_venceEl : reloj::ahora().addDays(8);
}
// The range moves with the current year: during 2025 it runs from 1 January 2024 to 1 January
// 2027.
QDateTime CreateExpenseState::primerDiaDeVencimiento() const {
    return QDate(reloj::ahora().date().year() - 1, 1, 1).startOfDay();
}
QDateTime CreateExpenseState::ultimoDiaDeVencimiento() const {
    return QDate(reloj::ahora().date().year() + 2, 1, 1).startOfDay();
}

QString CreateExpenseState::totalRecalculado(const QString &subtotal, const QString &impuestos) {
    const std::optional<double> s = Money::parse(subtotal);
    const std::optional<double> i = Money::parse(impuestos);
    // With neither amount readable the result is empty rather than a zero total. With only one,
    // the other counts as 0, so a subtotal of 10000 alone gives 10000.
    if (!s && !i) return {};
    // Summed in minor units, so two typed amounts never give a total a cent off.
    return Money::textoParaCampo(Money::deUnidadesMenores(Money::aUnidadesMenores(s.value_or(0)) +
                                                          Money::aUnidadesMenores(i.value_or(0))));
}

// Neither load is awaited; the lists reach the form through the changed signals connected in the
// setters.
void CreateExpenseState::cargar() {
    if (m_expenses) soltar(m_expenses->loadCategories());
    if (m_suppliers) soltar(m_suppliers->loadSuppliers());
}

// Reports one problem at a time, the first in the order checked. Nothing is sent until all checks
// pass, and a call during a running save is ignored.
void CreateExpenseState::guardar(const QString &descripcion, const QString &total, const QString &recibo,
                                 const QString &factura, const QString &subtotal, const QString &impuestos) {
    if (ocupado()) return;
    const std::optional<double> monto = Money::parse(total);
    QString falla;
    if (m_categoryId.isEmpty())
        falla = QStringLiteral("Elige la categoría.");
    else if (descripcion.trimmed().isEmpty())
        falla = QStringLiteral("Escribe la descripción.");
    else if (!monto || *monto <= 0)
        falla = QStringLiteral("Escribe el total.");
    else if (!m_aCredito && m_paidFromCash && m_cashSessionId.isEmpty())
        falla = QStringLiteral("Elige de qué caja salió la plata.");
    else if (m_branchId.isEmpty())
        falla = QStringLiteral("Elige primero la sucursal.");
    if (!falla.isEmpty() || !m_expenses) {
        m_error = falla;
        emit changed();
        return;
    }
    NuevoGasto g;
    g.aCredito = m_aCredito;
    g.branchId = m_branchId;
    // A drawer is named only by an expense that left it.
    g.cashSessionId = !m_aCredito && m_paidFromCash ? siHay(m_cashSessionId) : std::nullopt;
    g.categoryId = m_categoryId;
    g.clientRequestId = m_requestId;
    // The checks above returned for a missing or non-positive total, so monto holds a value here.
    g.amount = *monto;
    g.description = descripcion.trimmed();
    g.expenseDate = m_expenseDate;
    g.invoiceNumber = factura.trimmed();
    g.receiptNumber = recibo.trimmed();
    // Credit overrides the cash switch without resetting it. With the switch on and a drawer
    // chosen, turning credit on sends no drawer, no payment method and false here; turning it off
    // again brings those choices back.
    g.paidFromCash = !m_aCredito && m_paidFromCash;
    g.paymentMethod = m_aCredito ? std::nullopt : siHay(m_paymentMethod);
    // Subtotal and taxes are optional: a text that cannot be read goes as absent and does not
    // block the save.
    g.subtotal = Money::parse(subtotal);
    g.taxes = Money::parse(impuestos);
    g.supplierId = siHay(m_supplierId);
    g.venceEl = m_venceEl;
    m_error.clear();
    emit changed();
    registrar(std::move(g));
}

// The expense is received by value, so edits made to the form while the save runs do not alter
// what is sent.
QCoro::Task<void> CreateExpenseState::registrar(NuevoGasto gasto) {
    auto envio = m_guardado.correr(registrarGasto(m_expenses, std::move(gasto)));
    const Respuesta<std::optional<QString>> r = co_await std::move(envio);
    // An answer that no longer counts must neither show an error nor announce a save.
    if (!r.vigente()) co_return;
    if (r.fallo()) m_error = r.error();
    emit changed();
    // A value inside r is not a failure of the save, so guardado is emitted even when the reload
    // failed. It comes last, once the state is settled, and no member is touched after it.
    if (!r.fallo()) emit guardado();
}
