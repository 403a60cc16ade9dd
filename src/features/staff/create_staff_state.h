#pragma once
#include "core/carga.h"
#include "core/resultado_incierto.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/staff/staff_models.h"
#include "features/staff/staff_provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The account form's logic, for a new account or an existing one: the checks, the role and branches
// chosen, and the body each save sends. A new account whose reply was lost is looked for by its email
// in the reloaded list before another save.
class CreateStaffState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(StaffProvider *staff READ staff WRITE setStaff NOTIFY changed REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY changed REQUIRED)
    Q_PROPERTY(BranchProvider *sucursales READ sucursales WRITE setSucursales NOTIFY changed REQUIRED)
    // The account edited; left unset for a new one.
    Q_PROPERTY(StaffUser existente READ existente WRITE setExistente NOTIFY changed)
    Q_PROPERTY(bool esEdicion READ esEdicion NOTIFY changed)
    Q_PROPERTY(QString fullName READ fullName WRITE setFullName NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY changed)
    Q_PROPERTY(QStringList branchIds READ branchIds NOTIFY changed)
    // StaffRole values in the order the form offers them (a small picker, read once).
    Q_PROPERTY(QVariantList roles READ roles CONSTANT)
    // The branch boxes show only when the restaurant has more than one branch.
    Q_PROPERTY(bool conSucursales READ conSucursales NOTIFY changed)
    // The texts under each field after a save was tried; "" when the field passes.
    Q_PROPERTY(QString errorNombre READ errorNombre NOTIFY changed)
    Q_PROPERTY(QString errorCorreo READ errorCorreo NOTIFY changed)
    Q_PROPERTY(QString errorClave READ errorClave NOTIFY changed)
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(ResultadoIncierto *incierto READ incierto CONSTANT)
    Q_PROPERTY(QString textoDelBoton READ textoDelBoton NOTIFY changed)
    Q_PROPERTY(bool puedeGestionar READ puedeGestionar NOTIFY changed)

public:
    explicit CreateStaffState(QObject *parent = nullptr);
    ~CreateStaffState() override;

    [[nodiscard]] StaffProvider *staff() const { return m_staff; }
    void setStaff(StaffProvider *staff);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    [[nodiscard]] BranchProvider *sucursales() const { return m_sucursales; }
    void setSucursales(BranchProvider *sucursales);
    [[nodiscard]] StaffUser existente() const { return m_existente.value_or(StaffUser()); }
    void setExistente(const StaffUser &usuario);
    [[nodiscard]] bool esEdicion() const { return m_existente.has_value(); }

    [[nodiscard]] const QString &fullName() const { return m_fullName; }
    void setFullName(const QString &v);
    [[nodiscard]] const QString &email() const { return m_email; }
    void setEmail(const QString &v);
    [[nodiscard]] const QString &password() const { return m_password; }
    void setPassword(const QString &v);
    [[nodiscard]] const QString &role() const { return m_role; }
    void setRole(const QString &v);
    [[nodiscard]] const QStringList &branchIds() const { return m_branchIds; }
    [[nodiscard]] bool conSucursales() const;
    [[nodiscard]] static QVariantList roles();

    [[nodiscard]] const QString &errorNombre() const { return m_errorNombre; }
    [[nodiscard]] const QString &errorCorreo() const { return m_errorCorreo; }
    [[nodiscard]] const QString &errorClave() const { return m_errorClave; }
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
    [[nodiscard]] ResultadoIncierto *incierto() const { return m_incierto; }
    [[nodiscard]] QString textoDelBoton() const;
    [[nodiscard]] bool puedeGestionar() const;

    Q_INVOKABLE void marcarSucursal(const QString &id, bool marcada);
    // Checks the fields and, when they pass, sends the account; `cerrar` follows a stored change.
    Q_INVOKABLE void guardar();

signals:
    void changed();
    void cerrar();

private:
    [[nodiscard]] QString errorParaQml() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool validar();
    QCoro::Task<void> enviar(QCoro::Task<void> cambio, ResultadoIncierto::Comprobacion comprobar);

    QPointer<StaffProvider> m_staff;
    QPointer<AuthProvider> m_auth;
    QPointer<BranchProvider> m_sucursales;
    QMetaObject::Connection m_conexionAuth;
    QMetaObject::Connection m_conexionSucursales;
    std::optional<StaffUser> m_existente;
    QString m_fullName;
    QString m_email;
    QString m_password;
    QString m_role = QStringLiteral("WAITER");
    QStringList m_branchIds;
    QString m_errorNombre;
    QString m_errorCorreo;
    QString m_errorClave;
    std::optional<QString> m_error;
    Envio m_guardado;
    ResultadoIncierto *m_incierto;
};
