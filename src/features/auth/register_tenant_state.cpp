#include "features/auth/register_tenant_state.h"
#include "core/carga.h"
#include "core/logging.h"

#include "features/auth/auth_provider.h"

#include <QLoggingCategory>

RegisterTenantState::RegisterTenantState(QObject *parent) : EstadoConSesion(parent), m_registro(this) {}

RegisterTenantState::~RegisterTenantState() = default;

QCoro::Task<void> RegisterTenantState::registrar(QString nombre, QString nit, QString correo,
                                                 QString contrasena, QString administrador) {
    auto registro = m_registro.enLaMismaSesion(
        m_auth->registerTenant(std::move(nombre), std::move(nit), std::move(correo), std::move(contrasena),
                               std::move(administrador)));
    const Respuesta<bool> r = co_await std::move(registro);
    if (r.fallo()) qCWarning(lcAuthPantallas).noquote() << "Registro interrumpido:" << r.error();
    // The page may have been closed meanwhile: then there is nothing to close.
    if (r.ok() && *r.siVigente()) emit registrado();
}

void RegisterTenantState::crear() {
    if (!m_auth || ocupado()) return;
    // Names, NIT and e-mail are trimmed; the password goes as typed. An empty NIT is left out.
    registrar(m_nombreRestaurante.trimmed(), m_nit.trimmed(), m_correoAdministrador.trimmed(), m_contrasena,
              m_nombreAdministrador.trimmed());
}
