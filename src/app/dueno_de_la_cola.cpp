/*
 * Works out who is signed in and which branches they see on each change of session or branch list,
 * and passes both to the sync engine only when either differs. Both are set before drain(), so a
 * send starts from the new pair. Signed out, both are empty and nothing is drained.
 */
#include "app/dueno_de_la_cola.h"

#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"

DuenoDeLaCola::DuenoDeLaCola(SyncEngine &sync, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_sync(sync), m_auth(&auth) {
    connect(&auth, &AuthProvider::changed, this, &DuenoDeLaCola::actualizar);
    actualizar();
}

void DuenoDeLaCola::seguirSucursales(BranchProvider &branches) {
    m_branches = &branches;
    connect(&branches, &BranchProvider::changed, this, &DuenoDeLaCola::actualizar);
    actualizar();
}

void DuenoDeLaCola::actualizar() {
    std::optional<SelloDeCola> ahora;
    // No value means the list has not loaded, unlike an empty set, which is a loaded list without
    // branches.
    std::optional<QSet<QString>> sucursales;
    if (m_auth && m_auth->signedIn()) {
        ahora = SelloDeCola{m_auth->tenantId().value_or(QString()), m_auth->userId().value_or(QString())};
        // The list empties at every sign-out before the next person shows: a list loaded here is this
        // person's.
        if (m_branches && m_branches->loaded()) {
            QSet<QString> ids;
            for (const Branch &b : m_branches->branches())
                ids.insert(b.id());
            sucursales = std::move(ids);
        }
    }
    if (ahora == m_sync.usuario() && sucursales == m_sync.sucursales()) return;
    m_sync.setUsuario(ahora);
    m_sync.setSucursales(std::move(sucursales));
    if (ahora) m_sync.drain();
}
