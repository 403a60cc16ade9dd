/*
 * Gathers what the table plan shows from the table, reservation and session providers, and sends
 * the creation and deletion of tables. The providers' change signals are passed on as changed(),
 * and the derived values are computed at each read. Both writes run through m_cambios, and an
 * answer that is no longer current is dropped. A failed creation goes first to m_incierto, which
 * can look on the server for the table before the failure is told.
 */
#include "features/tables/floor_plan_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/logging.h"
#include "core/reloj.h"
#include "core/tareas.h"
#include "features/auth/auth_provider.h"
#include "features/orders/orders_provider.h"
#include "features/reservations/reservations_provider.h"
#include "features/tables/tables_provider.h"

#include <QCoro/QCoroTask>
#include <QSet>

FloorPlanState::FloorPlanState(QObject *parent)
    : QObject(parent), m_reloj([] { return reloj::ahora(); }), m_incierto(new ResultadoIncierto(this)) {
    connect(m_incierto, &ResultadoIncierto::changed, this, &FloorPlanState::changed);
    connect(&m_cambios, &Envio::changed, this, &FloorPlanState::changed);
    // Created after all: the grid shows it.
    connect(m_incierto, &ResultadoIncierto::hallado, this, [this] {
        if (m_tables && !m_branchId.isEmpty()) soltar(m_tables->loadTables(m_branchId));
    });
}

FloorPlanState::~FloorPlanState() = default;

void FloorPlanState::reconectar() {
    // Every connection is dropped and made again, whichever service was replaced. Adding without
    // clearing would connect the unchanged ones twice, and one change of the tables would then
    // emit changed() twice.
    for (const QMetaObject::Connection &c : std::as_const(m_conexiones))
        disconnect(c);
    m_conexiones.clear();
    if (m_tables) m_conexiones << connect(m_tables, &TablesProvider::changed, this, &FloorPlanState::changed);
    if (m_reservations)
        m_conexiones << connect(m_reservations, &ReservationsProvider::changed, this,
                                &FloorPlanState::changed);
    if (m_auth) m_conexiones << connect(m_auth, &AuthProvider::changed, this, &FloorPlanState::changed);
    emit serviciosCambiaron();
    emit changed();
}

void FloorPlanState::setTables(TablesProvider *tables) {
    if (m_tables == tables) return;
    m_tables = tables;
    reconectar();
}
// reconectar() makes no connection to this provider, as it is only asked to load, in cargar(). The
// call still announces the replacement through serviciosCambiaron() and changed().
void FloorPlanState::setOrders(OrdersProvider *orders) {
    if (m_orders == orders) return;
    m_orders = orders;
    reconectar();
}
void FloorPlanState::setReservations(ReservationsProvider *reservations) {
    if (m_reservations == reservations) return;
    m_reservations = reservations;
    reconectar();
}
void FloorPlanState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    m_auth = auth;
    reconectar();
}
// Starts no load by itself: the new branch's data is requested by cargar().
void FloorPlanState::setBranchId(const QString &branchId) {
    if (m_branchId == branchId) return;
    m_branchId = branchId;
    emit changed();
}
void FloorPlanState::setAhora(const QDateTime &ahora) {
    if (m_ahora == ahora) return;
    m_ahora = ahora;
    emit changed();
}
void FloorPlanState::setReloj(std::function<QDateTime()> reloj) {
    m_reloj = std::move(reloj);
    emit changed();
}

// A valid m_ahora fixes the time; setting an invalid one goes back to the clock. The conversion to
// local time decides which day counts as today: 02:00 UTC on the 5th is still the 4th at UTC-3.
QDateTime FloorPlanState::ahora() const {
    return m_ahora.isValid() ? m_ahora.toLocalTime() : m_reloj().toLocalTime();
}

std::pair<QDateTime, QDateTime> FloorPlanState::hoy() const {
    const QDate dia = ahora().date();
    return {QDateTime(dia, QTime(0, 0, 0)), QDateTime(dia, QTime(23, 59, 59))};
}

// Picks the table's earliest confirmed reservation of today, or returns an empty text if there is
// none. With reservations at 21:00 and 13:30 the chip shows the one at 13:30, wherever each stands
// in the list.
QString FloorPlanState::chipDe(const QString &tableId) const {
    if (!m_reservations) return {};
    // The list is shared with the agenda, which may have loaded other days: only today's count here.
    const QDate dia = ahora().date();
    const ReservationModel *primera = nullptr;
    for (const ReservationModel &r : m_reservations->reservations()) {
        if (r.tableId() != tableId || r.status() != estados_de_reserva::kConfirmada) continue;
        // Only the day is compared, not the hour, so a confirmed reservation whose time has
        // already passed today still counts.
        if (r.reservedFor().toLocalTime().date() != dia) continue;
        if (!primera || r.reservedFor() < primera->reservedFor()) primera = &r;
    }
    if (!primera) return {};
    return horaYMinutos(primera->reservedFor()) + QStringLiteral(" · ") + primera->customerName();
}

QVariantMap FloorPlanState::chips() const {
    QVariantMap out;
    if (!m_tables) return out;
    // A table without a chip gets no key in the map. The reservation list is walked once per
    // table: 20 tables and 30 reservations make 600 steps at each read.
    for (const RestaurantTableModel &mesa : m_tables->tables()) {
        const QString chip = chipDe(mesa.id());
        if (!chip.isEmpty()) out.insert(mesa.id(), chip);
    }
    return out;
}

bool FloorPlanState::puedeGestionarMesas() const {
    return m_auth && m_auth->can(QStringLiteral("tables.manage"));
}
bool FloorPlanState::puedeVerReservas() const {
    return m_auth && m_auth->can(QStringLiteral("reservations.manage"));
}

// The error is given only when there is nothing to draw and no read is running. With tables
// already loaded, a failed reload yields an empty text here.
QString FloorPlanState::errorSinMesas() const {
    if (!m_tables || m_tables->loading() || !m_tables->tables().isEmpty()) return {};
    return m_tables->carga()->error();
}

bool FloorPlanState::ocupado() const {
    return m_cambios.ocupado();
}

QString FloorPlanState::textoMesaOcupada() {
    return QStringLiteral("No se puede eliminar una mesa ocupada");
}

void FloorPlanState::cargar() {
    if (m_branchId.isEmpty()) return;
    // One reading of the clock gives both ends of the day, so they cannot fall on different dates
    // around midnight.
    const auto [desde, hasta] = hoy();
    if (m_tables) soltar(m_tables->loadTables(m_branchId));
    if (m_orders) soltar(m_orders->loadOpenOrders(m_branchId));
    if (m_reservations) soltar(m_reservations->loadForBranch(m_branchId, desde, hasta));
}

void FloorPlanState::reintentar() {
    // Repeated presses while a read is running do not start another one.
    if (m_branchId.isEmpty() || !m_tables || m_tables->loading()) return;
    soltar(m_tables->loadTables(m_branchId));
}

namespace {
// A table of that name in the branch that was not there when it was asked for.
QCoro::Task<bool> mesaNuevaEnElServidor(QPointer<TablesProvider> mesas, QString branchId, QSet<QString> antes,
                                        QString nombre) {
    // The provider may be gone by the time the check runs. Returning false would say that the
    // table does not exist, when nothing has been looked up.
    if (!mesas) throw AppException(QStringLiteral("Las mesas ya no están disponibles"));
    QCoro::Task<QList<RestaurantTableModel>> lectura = mesas->mesasDelServidor(branchId);
    const QList<RestaurantTableModel> lista = co_await std::move(lectura);
    // The id rules out tables known before the request, and the name is matched without case or
    // outer spaces: " Mesa 4" matches "mesa 4". The name searched for was already trimmed in
    // crear().
    for (const RestaurantTableModel &m : lista)
        if (!antes.contains(m.id()) && m.name().trimmed().compare(nombre, Qt::CaseInsensitive) == 0)
            co_return true;
    co_return false;
}
} // namespace

// Needs m_tables to be set, which crear() checks. The name is taken by value because the coroutine
// outlives the caller's local string.
QCoro::Task<void> FloorPlanState::crearMesa(QString nombre) {
    // The provider and the branch are copied before waiting: the screen may move to another branch
    // meanwhile, and the check must look where the table was asked for.
    QPointer<TablesProvider> mesas = m_tables;
    const QString branchId = m_branchId;
    // These ids have to be collected before the request is sent; afterwards the new table could be
    // among them and would not be recognised as new.
    QSet<QString> antes;
    for (const RestaurantTableModel &m : mesas->tables())
        antes.insert(m.id());
    auto envio = m_cambios.correr(mesas->createTable(branchId, nombre));
    const Respuesta<RestaurantTableModel> r = co_await std::move(envio);
    if (!r.vigente() || !r.fallo()) co_return;
    // Captured by value, since the check may run after this coroutine has ended.
    ResultadoIncierto::Comprobacion comprobar = [mesas, branchId, antes, nombre]() {
        return mesaNuevaEnElServidor(mesas, branchId, antes, nombre);
    };
    // When trasFallo() returns true the failure is left to m_incierto and no notice is emitted;
    // otherwise it is told at once.
    if (!m_incierto->trasFallo(r.fallo(), std::move(comprobar))) emit aviso(r.error());
}

// A failed deletion is told directly, without the server check that a creation can get.
QCoro::Task<void> FloorPlanState::quitarMesa(QString tableId) {
    auto envio = m_cambios.correr(m_tables->deleteTable(tableId));
    const Respuesta<void> r = co_await std::move(envio);
    if (r.vigente() && r.fallo()) emit aviso(r.error());
}

void FloorPlanState::crear(const QString &nombre) {
    const QString limpio = nombre.trimmed();
    // A name of spaces alone is empty once trimmed and is ignored without a notice, as is any
    // creation while m_incierto blocks sending.
    if (limpio.isEmpty() || m_branchId.isEmpty() || !m_tables || m_incierto->bloqueaEnvio()) return;
    // Comes before the new request, so that it acts on what an earlier attempt left and not on
    // this one's outcome.
    m_incierto->olvidar();
    crearMesa(limpio);
}

void FloorPlanState::eliminar(const QString &tableId) {
    if (!m_tables) return;
    quitarMesa(tableId);
}

// Answers from the list already loaded, without asking the server. A table that is not in it gives
// false, the same as an occupied one.
bool FloorPlanState::sePuedeEliminar(const QString &tableId) const {
    if (!m_tables) return false;
    for (const RestaurantTableModel &mesa : m_tables->tables())
        if (mesa.id() == tableId) return !mesa.ocupada();
    return false;
}

QString FloorPlanState::preguntaDeEliminar(const QString &nombre) const {
    return QStringLiteral("¿Eliminar la mesa \"") + nombre + QStringLiteral("\"?");
}
