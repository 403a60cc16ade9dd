#include "features/sync/sync_status_badge_state.h"
#include "core/carga.h"
#include "core/logging.h"

#include "data/local_db/app_database.h"

#include <QCoro/QCoroTask>
#include <QLoggingCategory>

namespace {

// Asks the database to count the outbox now; the count itself arrives through outboxCountChanged,
// like every later one. A failure leaves the badge as it was.
QCoro::Task<void> pedirCuenta(QPointer<AppDatabase> db) {
    if (!db) co_return;
    auto cuenta = llamarPara<int>(db.data(), db->watchOutboxCount());
    const Respuesta<int> r = co_await std::move(cuenta);
    if (r.fallo()) qCWarning(lcSyncPantallas) << "no se pudo contar la cola:" << r.error();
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
        pedirCuenta(m_db);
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
