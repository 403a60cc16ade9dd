#pragma once
#include "features/auth/auth_provider.h"
#include "features/staff/staff_models.h"
#include "features/staff/staff_provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The permissions page's logic: the switches the person shall have (`desired`, a copy of their
// effective permissions made when the page opens), what differs from their role, and saving the
// whole difference as their overrides.
class StaffPermissionsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(StaffProvider *staff READ staff WRITE setStaff NOTIFY changed REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY changed REQUIRED)
    Q_PROPERTY(StaffUser usuario READ usuario WRITE setUsuario NOTIFY changed REQUIRED)
    Q_PROPERTY(bool catalogoListo READ catalogoListo NOTIFY changed)
    // The role's label, " · " and its description.
    Q_PROPERTY(QString lineaDeRol READ lineaDeRol NOTIFY changed)
    // {titulo, filas: [{key, label, description, activo, insignia}]} per shown group; `insignia` is
    // "añadido", "quitado" or "" (as the role has it).
    Q_PROPERTY(QVariantList grupos READ grupos NOTIFY changed)
    Q_PROPERTY(int cambiadas READ cambiadas NOTIFY changed)
    Q_PROPERTY(QString textoDeCambios READ textoDeCambios NOTIFY changed)
    Q_PROPERTY(bool hayCambios READ hayCambios NOTIFY changed)
    Q_PROPERTY(bool comoElRol READ comoElRol NOTIFY changed)
    Q_PROPERTY(bool guardando READ guardando NOTIFY changed)
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    // The signed-in person may manage employees right now (the session may lose it while the page
    // is open).
    Q_PROPERTY(bool puedeGestionar READ puedeGestionar NOTIFY changed)
    Q_PROPERTY(QStringList desired READ desired NOTIFY changed)

public:
    explicit StaffPermissionsState(QObject *parent = nullptr);

    [[nodiscard]] StaffProvider *staff() const { return m_staff; }
    void setStaff(StaffProvider *staff);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    [[nodiscard]] const StaffUser &usuario() const { return m_usuario; }
    void setUsuario(const StaffUser &usuario);

    [[nodiscard]] bool catalogoListo() const;
    [[nodiscard]] QString lineaDeRol() const;
    [[nodiscard]] QVariantList grupos() const;
    [[nodiscard]] QStringList defaults() const;
    [[nodiscard]] int cambiadas() const;
    [[nodiscard]] QString textoDeCambios() const;
    [[nodiscard]] bool hayCambios() const;
    [[nodiscard]] bool comoElRol() const;
    [[nodiscard]] bool guardando() const { return m_guardando; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] bool puedeGestionar() const;
    [[nodiscard]] const QStringList &desired() const { return m_desired; }

    Q_INVOKABLE void poner(const QString &key, bool activo);
    Q_INVOKABLE void dejarComoElRol();
    Q_INVOKABLE void guardar();

signals:
    void changed();
    // Saved: the page closes.
    void cerrar();

private:
    [[nodiscard]] QString errorParaQml() const { return m_error.value_or(QString()); }
    void atar(QObject *fuente, QMetaObject::Connection &conexion);

    QPointer<StaffProvider> m_staff;
    QPointer<AuthProvider> m_auth;
    QMetaObject::Connection m_conexionStaff;
    QMetaObject::Connection m_conexionAuth;
    StaffUser m_usuario;
    QStringList m_desired;
    bool m_guardando = false;
    std::optional<QString> m_error;
};
