#include "features/auth/register_tenant_state.h"
#include "core/logging.h"

#include "features/auth/auth_provider.h"

#include <QLoggingCategory>

namespace {

QCoro::Task<void> registrar(QPointer<RegisterTenantState> estado, QPointer<AuthProvider> auth, QString nombre,
                            QString nit, QString correo, QString contrasena, QString administrador) {
    try {
        const bool ok = co_await auth->registerTenant(std::move(nombre), std::move(nit), std::move(correo),
                                                      std::move(contrasena), std::move(administrador));
        // The page may have been closed meanwhile: then there is nothing to close.
        if (ok && estado) emit estado->registrado();
    } catch (const std::exception &e) {
        qCWarning(lcAuthPantallas) << "Registro interrumpido:" << e.what();
    } catch (...) {
        qCWarning(lcAuthPantallas) << "Registro interrumpido por un fallo desconocido";
    }
}
} // namespace

RegisterTenantState::RegisterTenantState(QObject *parent) : EstadoConSesion(parent) {}

void RegisterTenantState::crear() {
    if (!m_auth || ocupado()) return;
    // Names, NIT and e-mail are trimmed; the password goes as typed. An empty NIT is left out.
    registrar(this, m_auth, m_nombreRestaurante.trimmed(), m_nit.trimmed(), m_correoAdministrador.trimmed(),
              m_contrasena, m_nombreAdministrador.trimmed());
}
