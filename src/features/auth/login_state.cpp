#include "features/auth/login_state.h"
#include "core/logging.h"

#include "features/auth/auth_provider.h"

#include <QLoggingCategory>

namespace {

// Sign-in never throws; this only keeps an unexpected failure out of the event loop.
QCoro::Task<void> ingresar(QPointer<AuthProvider> auth, QString correo, QString contrasena) {
    try {
        co_await auth->login(std::move(correo), std::move(contrasena));
    } catch (const std::exception &e) {
        qCWarning(lcAuthPantallas) << "Ingreso interrumpido:" << e.what();
    } catch (...) {
        qCWarning(lcAuthPantallas) << "Ingreso interrumpido por un fallo desconocido";
    }
}
} // namespace

LoginState::LoginState(QObject *parent) : EstadoConSesion(parent) {}

void LoginState::entrar() {
    if (!m_auth || ocupado()) return;
    // The address is trimmed; the password goes exactly as typed, spaces included.
    ingresar(m_auth, m_correo.trimmed(), m_contrasena);
}
