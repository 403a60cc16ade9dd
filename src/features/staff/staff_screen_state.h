#pragma once
#include "features/auth/auth_provider.h"
#include "features/staff/staff_models.h"
#include "features/staff/staff_provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The employees page's logic: the search, the people grouped by role, who "Tú" is, the load and its
// failure, and deactivating or reactivating an account. Every action tests again, when it runs, that
// the signed-in person still manages employees.
class StaffScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(StaffProvider *staff READ staff WRITE setStaff NOTIFY changed REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY changed REQUIRED)
    Q_PROPERTY(QString busqueda READ busqueda WRITE setBusqueda NOTIFY changed)
    // {value, label, description, personas: [{usuario: StaffUser, esYo}]} per role with someone, in
    // the roles' order.
    Q_PROPERTY(QVariantList grupos READ grupos NOTIFY changed)
    Q_PROPERTY(bool cargando READ cargando NOTIFY changed)
    // "Todavía no hay empleados": nothing to list, nothing loading, and no failure to tell instead.
    Q_PROPERTY(bool vacio READ vacio NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool puedeGestionar READ puedeGestionar NOTIFY changed)
    // An activation change is on its way.
    Q_PROPERTY(bool cambiando READ cambiando NOTIFY changed)

public:
    explicit StaffScreenState(QObject *parent = nullptr);

    [[nodiscard]] StaffProvider *staff() const { return m_staff; }
    void setStaff(StaffProvider *staff);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    [[nodiscard]] const QString &busqueda() const { return m_busqueda; }
    void setBusqueda(const QString &busqueda);

    [[nodiscard]] QVariantList grupos() const;
    [[nodiscard]] bool cargando() const;
    [[nodiscard]] bool vacio() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] bool puedeGestionar() const;
    [[nodiscard]] bool cambiando() const { return m_cambios > 0; }

    // Whether the person passes the search.
    [[nodiscard]] static bool coincide(const StaffUser &u, const QString &busqueda);

    Q_INVOKABLE void cargar();
    // Deactivates an active account (the page asks first) or reactivates an inactive one.
    Q_INVOKABLE void alternarActivo(const StaffUser &usuario);

signals:
    void changed();
    // A failed change, for the window's snack bar.
    void aviso(const QString &mensaje);

private:
    QPointer<StaffProvider> m_staff;
    QPointer<AuthProvider> m_auth;
    QMetaObject::Connection m_conexionStaff;
    QMetaObject::Connection m_conexionAuth;
    QString m_busqueda;
    int m_cambios = 0;
};
