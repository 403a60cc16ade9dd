#pragma once
#include "core/carga.h"
#include "core/resultado_incierto.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AuthProvider;
class BranchProvider;

// The first-branch screen's logic: who may create the branch, the form's three fields, and the
// "Crear sucursal" button. On success the branch list is reloaded (which selects the new branch) and
// the root moves on; the screen itself does nothing more. After a lost reply the list is reloaded and
// a new branch of that name counts as created.
class CreateFirstBranchState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by the screen: the branches the form creates into and the session it reads the role of.
    Q_PROPERTY(BranchProvider *branches READ branches WRITE setBranches NOTIFY changed REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY changed REQUIRED)
    // Role "ADMIN" or "MANAGER": the form. Anyone else sees the notice and "Cerrar sesión".
    Q_PROPERTY(bool puedeCrear READ puedeCrear NOTIFY changed)
    Q_PROPERTY(QString nombre READ nombre WRITE setNombre NOTIFY changed)
    Q_PROPERTY(QString direccion READ direccion WRITE setDireccion NOTIFY changed)
    Q_PROPERTY(QString ciudad READ ciudad WRITE setCiudad NOTIFY changed)
    // A save is running: the button is disabled and shows a small progress indicator.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    // "" when there is none (see hayError).
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hayError READ hayError NOTIFY changed)
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)

public:
    explicit CreateFirstBranchState(QObject *parent = nullptr);
    CreateFirstBranchState(BranchProvider &branches, AuthProvider &auth, QObject *parent = nullptr);

    [[nodiscard]] BranchProvider *branches() const { return m_branches; }
    void setBranches(BranchProvider *branches);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);

    [[nodiscard]] bool puedeCrear() const;
    [[nodiscard]] const QString &nombre() const { return m_nombre; }
    void setNombre(const QString &nombre);
    [[nodiscard]] const QString &direccion() const { return m_direccion; }
    void setDireccion(const QString &direccion);
    [[nodiscard]] const QString &ciudad() const { return m_ciudad; }
    void setCiudad(const QString &ciudad);
    [[nodiscard]] bool ocupado() const { return m_alta.ocupado(); }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool hayError() const { return m_error.has_value(); }
    [[nodiscard]] ResultadoIncierto *incierto() const { return m_incierto; }

    // "Crear sucursal": the trimmed name is required; the trimmed address and city are sent only
    // when not empty. Ignored while a save runs or its outcome is unknown.
    Q_INVOKABLE void crear();

signals:
    void changed();
    // The branch was created.
    void creada();

private:
    QCoro::Task<void> enviar(QString nombre);
    void poner(QString &campo, const QString &valor);

    QPointer<BranchProvider> m_branches;
    QPointer<AuthProvider> m_auth;
    QMetaObject::Connection m_conexionDeSesion;
    QString m_nombre;
    QString m_direccion;
    QString m_ciudad;
    Envio m_alta;
    std::optional<QString> m_error;
    ResultadoIncierto *m_incierto;
};
