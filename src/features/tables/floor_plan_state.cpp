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
#include <exception>
#include <optional>

namespace {
// A load nobody awaits: comoResultado logs its failure, which stays in the holder's own state.
void soltar(QCoro::Task<void> tarea) {
    auto enCurso = comoResultado(std::move(tarea));
    Q_UNUSED(enCurso);
}
} // namespace

FloorPlanState::FloorPlanState(QObject *parent)
    : QObject(parent), m_reloj([] { return reloj::ahora(); }), m_incierto(new ResultadoIncierto(this)) {
    connect(m_incierto, &ResultadoIncierto::changed, this, &FloorPlanState::changed);
    // Created after all: the grid shows it.
    connect(m_incierto, &ResultadoIncierto::hallado, this, [this] {
        if (m_tables && !m_branchId.isEmpty()) soltar(m_tables->loadTables(m_branchId));
    });
}

FloorPlanState::~FloorPlanState() = default;

void FloorPlanState::reconectar() {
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

QDateTime FloorPlanState::ahora() const {
    return m_ahora.isValid() ? m_ahora.toLocalTime() : m_reloj().toLocalTime();
}

std::pair<QDateTime, QDateTime> FloorPlanState::hoy() const {
    const QDate dia = ahora().date();
    return {QDateTime(dia, QTime(0, 0, 0)), QDateTime(dia, QTime(23, 59, 59))};
}

QString FloorPlanState::chipDe(const QString &tableId) const {
    if (!m_reservations) return {};
    // The list is shared with the agenda, which may have loaded other days: only today's count here.
    const QDate dia = ahora().date();
    const ReservationModel *primera = nullptr;
    for (const ReservationModel &r : m_reservations->reservations()) {
        if (r.tableId() != tableId || r.status() != estados_de_reserva::kConfirmada) continue;
        if (r.reservedFor().toLocalTime().date() != dia) continue;
        if (!primera || r.reservedFor() < primera->reservedFor()) primera = &r;
    }
    if (!primera) return {};
    return horaYMinutos(primera->reservedFor()) + QStringLiteral(" · ") + primera->customerName();
}

QVariantMap FloorPlanState::chips() const {
    QVariantMap out;
    if (!m_tables) return out;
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

QString FloorPlanState::errorSinMesas() const {
    if (!m_tables || m_tables->loading() || !m_tables->tables().isEmpty()) return {};
    return m_tables->errorDeCarga();
}

bool FloorPlanState::ocupado() const {
    return m_cambiosEnCurso > 0;
}

QString FloorPlanState::textoMesaOcupada() {
    return QStringLiteral("No se puede eliminar una mesa ocupada");
}

void FloorPlanState::cargar() {
    if (m_branchId.isEmpty()) return;
    const auto [desde, hasta] = hoy();
    if (m_tables) soltar(m_tables->loadTables(m_branchId));
    if (m_orders) soltar(m_orders->loadOpenOrders(m_branchId));
    if (m_reservations) soltar(m_reservations->loadForBranch(m_branchId, desde, hasta));
}

void FloorPlanState::reintentar() {
    if (m_branchId.isEmpty() || !m_tables || m_tables->loading()) return;
    soltar(m_tables->loadTables(m_branchId));
}

namespace {
QCoro::Task<void> cambiar(QPointer<FloorPlanState> estado, QCoro::Task<void> cambio, int *enCurso,
                          std::function<void()> alTerminar) {
    std::optional<QString> fallo;
    try {
        co_await std::move(cambio);
    } catch (...) {
        fallo = mensajeDeError(std::current_exception());
    }
    if (!estado) co_return;
    --*enCurso;
    alTerminar();
    if (fallo) emit estado->aviso(*fallo);
}

// A table of that name in the branch that was not there when it was asked for.
QCoro::Task<bool> mesaNuevaEnElServidor(QPointer<TablesProvider> mesas, QString branchId, QSet<QString> antes,
                                        QString nombre) {
    if (!mesas) throw AppException(QStringLiteral("Las mesas ya no están disponibles"));
    QCoro::Task<QList<RestaurantTableModel>> lectura = mesas->mesasDelServidor(branchId);
    const QList<RestaurantTableModel> lista = co_await std::move(lectura);
    for (const RestaurantTableModel &m : lista)
        if (!antes.contains(m.id()) && m.name().trimmed().compare(nombre, Qt::CaseInsensitive) == 0)
            co_return true;
    co_return false;
}

QCoro::Task<void> crearMesa(QPointer<FloorPlanState> estado, QPointer<TablesProvider> mesas,
                            QPointer<ResultadoIncierto> incierto, QString branchId, QString nombre,
                            int *enCurso) {
    QSet<QString> antes;
    for (const RestaurantTableModel &m : mesas->tables())
        antes.insert(m.id());
    std::exception_ptr fallo;
    try {
        (void)co_await mesas->createTable(branchId, nombre);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!estado || !incierto) co_return;
    --*enCurso;
    emit estado->changed();
    if (!fallo) co_return;
    ResultadoIncierto::Comprobacion comprobar = [mesas, branchId, antes, nombre]() {
        return mesaNuevaEnElServidor(mesas, branchId, antes, nombre);
    };
    if (!incierto->trasFallo(fallo, std::move(comprobar))) emit estado->aviso(mensajeDeError(fallo));
}
} // namespace

void FloorPlanState::crear(const QString &nombre) {
    const QString limpio = nombre.trimmed();
    if (limpio.isEmpty() || m_branchId.isEmpty() || !m_tables || m_incierto->bloqueaEnvio()) return;
    ++m_cambiosEnCurso;
    m_incierto->olvidar();
    emit changed();
    auto tarea = crearMesa(this, m_tables, m_incierto, m_branchId, limpio, &m_cambiosEnCurso);
    Q_UNUSED(tarea);
}

void FloorPlanState::eliminar(const QString &tableId) {
    if (!m_tables) return;
    ++m_cambiosEnCurso;
    emit changed();
    QPointer<FloorPlanState> self(this);
    auto tarea =
        cambiar(self, m_tables->deleteTable(tableId), &m_cambiosEnCurso, [self] { emit self->changed(); });
    Q_UNUSED(tarea);
}

bool FloorPlanState::sePuedeEliminar(const QString &tableId) const {
    if (!m_tables) return false;
    for (const RestaurantTableModel &mesa : m_tables->tables())
        if (mesa.id() == tableId) return !mesa.ocupada();
    return false;
}

QString FloorPlanState::preguntaDeEliminar(const QString &nombre) const {
    return QStringLiteral("¿Eliminar la mesa \"") + nombre + QStringLiteral("\"?");
}
