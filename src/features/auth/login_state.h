#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthProvider;

// The sign-in screen's logic: what was typed, and signing in through the session.
class LoginState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY changed)
    Q_PROPERTY(QString correo READ correo WRITE setCorreo NOTIFY changed)
    Q_PROPERTY(QString contrasena READ contrasena WRITE setContrasena NOTIFY changed)
    // The session's busy flag and error: shared with the sign-up screen.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hayError READ hayError NOTIFY changed)

public:
    explicit LoginState(QObject *parent = nullptr);

    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    [[nodiscard]] const QString &correo() const { return m_correo; }
    void setCorreo(const QString &correo);
    [[nodiscard]] const QString &contrasena() const { return m_contrasena; }
    void setContrasena(const QString &contrasena);

    [[nodiscard]] bool ocupado() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] bool hayError() const;

    // "Entrar", or Enter in the password field: nothing while a sign-in runs. On success the root
    // screen replaces this one.
    Q_INVOKABLE void entrar();

signals:
    void changed();

private:
    QPointer<AuthProvider> m_auth;
    QMetaObject::Connection m_conexion;
    QString m_correo;
    QString m_contrasena;
};
