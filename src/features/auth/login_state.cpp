#include "login_state.h"
#include "logging.h"

#include "auth_provider.h"

#include <QLoggingCategory>

namespace {

// Sign-in never throws; this only keeps an unexpected failure out of the event loop.
QCoro::Task<void> ingresar(QPointer<AuthProvider> auth, QString correo, QString contrasena) {
    try {
        co_await auth->login(std::move(correo), std::move(contrasena));
    } catch (const std::exception &e) {
        qCWarning(lcPantallas) << "Ingreso interrumpido:" << e.what();
    } catch (...) {
        qCWarning(lcPantallas) << "Ingreso interrumpido por un fallo desconocido";
    }
}
} // namespace

LoginState::LoginState(QObject *parent) : QObject(parent) {}

void LoginState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    QObject::disconnect(m_conexion);
    m_auth = auth;
    if (m_auth) m_conexion = connect(m_auth, &AuthProvider::changed, this, &LoginState::changed);
    emit changed();
}

void LoginState::setCorreo(const QString &correo) {
    if (m_correo == correo) return;
    m_correo = correo;
    emit changed();
}

void LoginState::setContrasena(const QString &contrasena) {
    if (m_contrasena == contrasena) return;
    m_contrasena = contrasena;
    emit changed();
}

bool LoginState::ocupado() const { return m_auth && m_auth->isLoading(); }
QString LoginState::error() const { return m_auth ? m_auth->error().value_or(QString()) : QString(); }
bool LoginState::hayError() const { return m_auth && m_auth->hasError(); }

void LoginState::entrar() {
    if (!m_auth || m_auth->isLoading()) return;
    // The address is trimmed; the password goes exactly as typed, spaces included.
    ingresar(m_auth, m_correo.trimmed(), m_contrasena);
}
