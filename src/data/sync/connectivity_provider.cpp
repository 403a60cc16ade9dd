/*
 * Passes the system's online reports on to `changed` listeners, and asks the sync engine to drain
 * only when a report of offline is followed by one of online.
 */
#include "data/sync/connectivity_provider.h"

#include "core/platform/conectividad.h"
#include "data/sync/sync_engine.h"

ConnectivityProvider::ConnectivityProvider(SyncEngine &syncEngine, std::unique_ptr<Conectividad> conectividad,
                                           QObject *parent)
    : QObject(parent), m_syncEngine(syncEngine), m_conectividad(std::move(conectividad)) {
    connect(m_conectividad.get(), &Conectividad::cambio, this, &ConnectivityProvider::informe);
    // `m_online` starts true, so a first report of online emits `changed` but drains nothing.
    if (const std::optional<bool> ahora = m_conectividad->enLinea()) informe(*ahora);
}

ConnectivityProvider::~ConnectivityProvider() {
    // Members die after this body; a late signal must not reach `informe` by then.
    if (m_conectividad) disconnect(m_conectividad.get(), nullptr, this, nullptr);
}

void ConnectivityProvider::informe(bool enLinea) {
    const bool estabaDesconectado = !m_online;
    m_online = enLinea;
    emit changed();
    // The drain handles and logs its own failures; nobody awaits it here.
    if (enLinea && estabaDesconectado) m_syncEngine.drain();
}
