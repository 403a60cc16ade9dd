#include "features/auth/register_tenant_state.h"
#include "core/carga.h"
#include "core/logging.h"

#include "features/auth/auth_provider.h"

#include <QLoggingCategory>

namespace {

QCoro::Task<void> registrar(QPointer<RegisterTenantState> estado, QPointer<AuthProvider> auth, QString nombre,
                            QString nit, QString correo, QString contrasena, QString administrador) {
    auto registro = llamarPara(QPointer<QObject>(estado),
                               auth->registerTenant(std::move(nombre), std::move(nit), std::move(correo),
                                                    std::move(contrasena), std::move(administrador)));
    const Respuesta<bool> r = co_await std::move(registro);
    if (r.fallo()) qCWarning(lcAuthPantallas).noquote() << "Registro interrumpido:" << r.error();
    // The page may have been closed meanwhile: then there is nothing to close.
    if (r.ok() && *r.siVigente()) emit estado->registrado();
}
} // namespace

RegisterTenantState::RegisterTenantState(QObject *parent) : EstadoConSesion(parent) {}

void RegisterTenantState::crear() {
    if (!m_auth || ocupado()) return;
    // Names, NIT and e-mail are trimmed; the password goes as typed. An empty NIT is left out.
    registrar(this, m_auth, m_nombreRestaurante.trimmed(), m_nit.trimmed(), m_correoAdministrador.trimmed(),
              m_contrasena, m_nombreAdministrador.trimmed());
}
