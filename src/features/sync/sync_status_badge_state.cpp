#include "features/sync/sync_status_badge_state.h"
#include "core/logging.h"
#include "core/tareas.h"

#include "data/local_db/app_database.h"

#include <QCoro/QCoroTask>
#include <QLoggingCategory>

namespace {

// Asks the database to count the outbox now; the count itself arrives through outboxCountChanged,
// like every later one, so only the asking is awaited. A failure leaves the badge as it was.
QCoro::Task<void> pedirCuenta(QPointer<AppDatabase> db) {
    if (!db) co_return;
    QCoro::Task<int> cuenta = db->watchOutboxCount();
    co_await std::move(cuenta);
}
} // namespace

SyncStatusBadgeState::SyncStatusBadgeState(QObject *parent) : QObject(parent) {}

SyncStatusBadgeState::SyncStatusBadgeState(AppDatabase &database, QObject *parent) : QObject(parent) {
    setDatabase(&database);
}

void SyncStatusBadgeState::setDatabase(AppDatabase *database) {
    if (m_db == database) return;
    QObject::disconnect(m_conexion);
    m_db = database;
    m_cuenta = 0;
    if (m_db) {
        m_conexion =
            connect(m_db, &AppDatabase::outboxCountChanged, this, &SyncStatusBadgeState::ponerCuenta);
        soltar(pedirCuenta(m_db), lcSyncPantallas, QStringLiteral("no se pudo contar la cola:"));
    }
    emit changed();
}

void SyncStatusBadgeState::ponerCuenta(int cuenta) {
    cuenta = qMax(0, cuenta);
    if (cuenta == m_cuenta) return;
    m_cuenta = cuenta;
    emit changed();
}

QString SyncStatusBadgeState::icono() const {
    return m_cuenta == 0 ? QStringLiteral("cloud_done") : QStringLiteral("cloud_off");
}

QString SyncStatusBadgeState::textoDeAyuda() const {
    if (m_cuenta == 0) return QStringLiteral("Todo sincronizado");
    return QString::number(m_cuenta) + QStringLiteral(" operación(es) sin sincronizar");
}
