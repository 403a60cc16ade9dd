#pragma once
#include "features/auth/estado_con_sesion.h"

// The sign-in screen's logic: what was typed, and signing in through the session.
class LoginState : public EstadoConSesion {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString correo READ correo WRITE setCorreo NOTIFY changed)
    Q_PROPERTY(QString contrasena READ contrasena WRITE setContrasena NOTIFY changed)

public:
    explicit LoginState(QObject *parent = nullptr);

    [[nodiscard]] const QString &correo() const { return m_correo; }
    void setCorreo(const QString &correo) { poner(m_correo, correo); }
    [[nodiscard]] const QString &contrasena() const { return m_contrasena; }
    void setContrasena(const QString &contrasena) { poner(m_contrasena, contrasena); }

    // "Entrar", or Enter in the password field: nothing while a sign-in runs. On success the root
    // screen replaces this one.
    Q_INVOKABLE void entrar();

private:
    QString m_correo;
    QString m_contrasena;
};
