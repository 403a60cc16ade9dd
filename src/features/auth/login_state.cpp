#include "features/auth/login_state.h"
#include "core/logging.h"
#include "core/tareas.h"

#include "features/auth/auth_provider.h"

#include <QLoggingCategory>

namespace {

// What the sign-in says is in the session's error; only an unexpected failure is left for the console.
QCoro::Task<void> ingresar(QPointer<AuthProvider> auth, QString correo, QString contrasena) {
    co_await auth->login(std::move(correo), std::move(contrasena));
}
} // namespace

LoginState::LoginState(QObject *parent) : EstadoConSesion(parent) {}

void LoginState::entrar() {
    if (!m_auth || ocupado()) return;
    // The address is trimmed; the password goes exactly as typed, spaces included.
    soltar(ingresar(m_auth, m_correo.trimmed(), m_contrasena), lcAuthPantallas,
           QStringLiteral("Ingreso interrumpido:"));
}
