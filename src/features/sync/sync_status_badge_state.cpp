#include "features/sync/sync_status_badge_state.h"
#include "core/logging.h"

#include "app/fogonaro_app.h"
#include "data/local_db/app_database.h"

#include <QCoro/QCoroTask>
#include <QLoggingCategory>

namespace {

// Asks the database to count the outbox now; the count itself arrives through outboxCountChanged,
// like every later one. A failure leaves the badge as it was.
QCoro::Task<void> pedirCuenta(QPointer<AppDatabase> db) {
    if (!db) co_return;
    try {
        QCoro::Task<int> tarea = db->watchOutboxCount();
        co_await std::move(tarea);
    } catch (const std::exception &e) {
        qCWarning(lcSyncPantallas) << "no se pudo contar la cola:" << mensajeDeError(e);
    } catch (...) {
        qCWarning(lcSyncPantallas) << "no se pudo contar la cola:"
                                   << "fallo desconocido";
    }
}
} // namespace

SyncStatusBadgeState::SyncStatusBadgeState(QObject *parent) : QObject(parent) {
    if (FogonaroApp *app = FogonaroApp::instance())
        seguir(app->database());
    else
        qCWarning(lcSyncPantallas) << "insignia sin aplicación: la cuenta queda en 0";
}

SyncStatusBadgeState::SyncStatusBadgeState(AppDatabase &database, QObject *parent) : QObject(parent) {
    seguir(database);
}

void SyncStatusBadgeState::seguir(AppDatabase &database) {
    m_db = &database;
    connect(&database, &AppDatabase::outboxCountChanged, this, &SyncStatusBadgeState::ponerCuenta);
    pedirCuenta(m_db);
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
