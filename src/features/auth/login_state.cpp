#include "features/auth/login_state.h"
#include "core/carga.h"
#include "core/logging.h"

#include "features/auth/auth_provider.h"

#include <QLoggingCategory>

namespace {

// Sign-in never throws; this only keeps an unexpected failure out of the event loop.
QCoro::Task<void> ingresar(QPointer<AuthProvider> auth, QString correo, QString contrasena) {
    auto ingreso = llamarPara(QPointer<QObject>(auth), auth->login(std::move(correo), std::move(contrasena)));
    const Respuesta<bool> r = co_await std::move(ingreso);
    if (r.fallo()) qCWarning(lcAuthPantallas).noquote() << "Ingreso interrumpido:" << r.error();
}
} // namespace

LoginState::LoginState(QObject *parent) : EstadoConSesion(parent) {}

void LoginState::entrar() {
    if (!m_auth || ocupado()) return;
    // The address is trimmed; the password goes exactly as typed, spaces included.
    ingresar(m_auth, m_correo.trimmed(), m_contrasena);
}
