#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthProvider;

// What the sign-in and sign-up screens share: the session they act on, and its busy flag and error.
class EstadoConSesion : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY changed REQUIRED)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hayError READ hayError NOTIFY changed)

public:
    explicit EstadoConSesion(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    [[nodiscard]] bool ocupado() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] bool hayError() const;

signals:
    void changed();

protected:
    // Sets a typed field and notifies only when it changed.
    void poner(QString &campo, const QString &valor);

    QPointer<AuthProvider> m_auth;

private:
    QMetaObject::Connection m_conexion;
};
