/*
 * Mirrors a session's busy flag and error for a screen, reading them from the AuthProvider at each
 * call and passing its changed signal on; with no session it reports idle and no error.
 */
#include "features/auth/estado_con_sesion.h"

#include "features/auth/auth_provider.h"

void EstadoConSesion::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    // Without this, a replaced session would go on notifying this screen.
    QObject::disconnect(m_conexion);
    m_auth = auth;
    if (m_auth) m_conexion = connect(m_auth, &AuthProvider::changed, this, &EstadoConSesion::changed);
    emit changed();
}

bool EstadoConSesion::ocupado() const {
    return m_auth && m_auth->isLoading();
}
QString EstadoConSesion::error() const {
    return m_auth ? m_auth->error().value_or(QString()) : QString();
}
bool EstadoConSesion::hayError() const {
    return m_auth && m_auth->hasError();
}

void EstadoConSesion::poner(QString &campo, const QString &valor) {
    if (campo == valor) return;
    campo = valor;
    emit changed();
}
