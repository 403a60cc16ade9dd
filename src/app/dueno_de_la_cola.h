#pragma once
#include <QObject>
#include <QPointer>

class AuthProvider;
class BranchProvider;
class SyncEngine;

// Keeps the sync engine told who is signed in and which branches they can see (once this session has
// loaded them), and has it send what waited for them whenever that changes. The branch list is a
// holder of its own, built after the session: it is followed from the moment it exists.
class DuenoDeLaCola : public QObject {
    Q_OBJECT
public:
    DuenoDeLaCola(SyncEngine &sync, AuthProvider &auth, QObject *parent = nullptr);

    void seguirSucursales(BranchProvider &branches);

private:
    void actualizar();

    SyncEngine &m_sync;
    QPointer<AuthProvider> m_auth;
    QPointer<BranchProvider> m_branches;
};
