/*
 * Turns the user's choice of days or of a sale number into the criteria of a search and starts it
 * in the provider. Each change of criteria stores them, emits changed and then calls buscar. A
 * sale number takes precedence over the days but leaves them stored, so dropping the number
 * returns to the same range. The provider's own changed signal is passed on, because
 * textoDelCierre depends on its sales.
 */
#include "features/history/sale_history_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/logging.h"
#include "features/branch/branch_provider.h"
#include "features/history/sale_history_provider.h"

#include <QCoro/QCoroTask>
#include <QTime>

SaleHistoryState::SaleHistoryState(QObject *parent) : QObject(parent) {
    // Only the range is set; no search can start yet, as provider and branches are still null.
    const QDate hoy = QDate::currentDate();
    std::tie(m_desde, m_hasta) = limitesDe(hoy, hoy);
}

SaleHistoryState::~SaleHistoryState() = default;

void SaleHistoryState::setHistorial(SaleHistoryProvider *historial) {
    if (m_historial == historial) return;
    // Without this the former provider would go on triggering this object's changed.
    disconnect(m_deHistorial);
    m_historial = historial;
    if (historial)
        m_deHistorial = connect(historial, &SaleHistoryProvider::changed, this, &SaleHistoryState::changed);
    emit changed();
}

void SaleHistoryState::setBranches(BranchProvider *branches) {
    if (m_branches == branches) return;
    m_branches = branches;
    emit changed();
}

std::pair<QDateTime, QDateTime> SaleHistoryState::limitesDe(QDate primero, QDate ultimo) {
    return {QDateTime(primero, QTime(0, 0)), QDateTime(ultimo, QTime(23, 59, 59, 999))};
}

QString SaleHistoryState::rangoLegible(const QDateTime &desde, const QDateTime &hasta) {
    // Compared as local days: at UTC-5 a day's last instant is 04:59:59.999 UTC of the next day,
    // and a single day would otherwise read as two.
    const QDate a = desde.toLocalTime().date();
    const QDate b = hasta.toLocalTime().date();
    if (a == b) return diaYMes(a);
    return diaYMes(a) + QStringLiteral(" — ") + diaYMes(b);
}

QString SaleHistoryState::textoDelRango() const {
    return m_numero ? QStringLiteral("Buscando por número") : rangoLegible(m_desde, m_hasta);
}

QString SaleHistoryState::textoVacio() const {
    return m_numero ? QStringLiteral("No hay ninguna venta con ese número.")
                    : QStringLiteral("No hay ventas cerradas en estas fechas.");
}

QString SaleHistoryState::textoDelCierre() const {
    if (!m_historial) return {};
    // Sales fetched so far against the server's total, such as "30 de 75 ventas" after the first
    // page.
    return QString::number(m_historial->ventas().size()) + QStringLiteral(" de ") +
           QString::number(m_historial->total()) + QStringLiteral(" ventas");
}

void SaleHistoryState::buscar() {
    // The QPointers become null if their objects are destroyed, and the branch id is dereferenced
    // below, so all three are tested on each call.
    if (!m_historial || !m_branches || !m_branches->selectedBranchId()) return;
    // The provider keeps every failure in its own state.
    m_historial->buscar(*m_branches->selectedBranchId(), m_desde, m_hasta, m_numero);
}

void SaleHistoryState::mas() {
    if (!m_historial || !m_branches || !m_branches->selectedBranchId()) return;
    m_historial->traerMas(*m_branches->selectedBranchId(), m_desde, m_hasta, m_numero);
}

void SaleHistoryState::hoy() {
    // The date is read anew, so a screen left open past midnight moves on to the new day.
    const QDate hoy = QDate::currentDate();
    std::tie(m_desde, m_hasta) = limitesDe(hoy, hoy);
    m_numero.reset();
    emit changed();
    buscar();
}

void SaleHistoryState::elegirRango(QDate primero, QDate ultimo) {
    // An invalid day leaves the criteria and the sales shown untouched.
    if (!primero.isValid() || !ultimo.isValid()) return;
    // Days picked backwards are put in order: 7/3 and 1/3 search from 1/3 to 7/3.
    if (ultimo < primero) std::swap(primero, ultimo);
    std::tie(m_desde, m_hasta) = limitesDe(primero, ultimo);
    // A number left in place would win over the new days in the provider's query.
    m_numero.reset();
    emit changed();
    buscar();
}

void SaleHistoryState::buscarPorNumero(const QString &texto) {
    bool ok = false;
    // toInt also fails on a number too large for int, so "99999999999" searches by the range just
    // as "abc" does.
    const int n = texto.trimmed().toInt(&ok);
    m_numero = ok ? std::optional<int>(n) : std::nullopt;
    emit changed();
    buscar();
}
