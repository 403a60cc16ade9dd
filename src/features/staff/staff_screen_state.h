#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/auth/auth_provider.h"
#include "features/staff/staff_models.h"
#include "features/staff/staff_provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One person of the employees list, under the role they are grouped by; the group's first row heads
// it with the role.
class FilaDeEmpleado {
    Q_GADGET
    QML_VALUE_TYPE(filaDeEmpleado)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(StaffUser usuario READ usuario CONSTANT)
    Q_PROPERTY(StaffRole rol READ rol CONSTANT)
    Q_PROPERTY(bool primeraDelRol READ primeraDelRol CONSTANT)
    // The signed-in person's own row ("Tú").
    Q_PROPERTY(bool esYo READ esYo CONSTANT)

public:
    FilaDeEmpleado() = default;
    FilaDeEmpleado(StaffUser usuario, StaffRole rol, bool primeraDelRol, bool esYo)
        : m_usuario(std::move(usuario)), m_rol(std::move(rol)), m_primeraDelRol(primeraDelRol), m_esYo(esYo) {
    }

    [[nodiscard]] const QString &id() const { return m_usuario.id(); }
    [[nodiscard]] const StaffUser &usuario() const { return m_usuario; }
    [[nodiscard]] const StaffRole &rol() const { return m_rol; }
    [[nodiscard]] bool primeraDelRol() const { return m_primeraDelRol; }
    [[nodiscard]] bool esYo() const { return m_esYo; }

    friend bool operator==(const FilaDeEmpleado &, const FilaDeEmpleado &) = default;

private:
    StaffUser m_usuario;
    StaffRole m_rol;
    bool m_primeraDelRol = false;
    bool m_esYo = false;
};

// The employees page's logic: the search, the people grouped by role, who "Tú" is, and deactivating
// or reactivating an account. Every action tests again, when it runs, that the signed-in person still
// manages employees.
class StaffScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(StaffProvider *staff READ staff WRITE setStaff NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(QString busqueda READ busqueda WRITE setBusqueda NOTIFY changed)
    // FilaDeEmpleado values of the people who pass the search, the roles in their order and each
    // role's people in the list's order; people of a role none of the six are not listed.
    Q_PROPERTY(ModeloDeListaBase *filas READ modeloDeFilas CONSTANT)
    // The staff list's load; "Reintentar" loads it again while the right lasts.
    Q_PROPERTY(EstadoDeCarga *carga READ carga NOTIFY serviciosCambiaron)
    // "Todavía no hay empleados": nothing to list, nothing loading, and no failure to tell instead.
    Q_PROPERTY(bool vacio READ vacio NOTIFY changed)
    Q_PROPERTY(bool puedeGestionar READ puedeGestionar NOTIFY changed)
    // An activation change is on its way.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)

public:
    using Filas = ModeloDeLista<FilaDeEmpleado, &FilaDeEmpleado::id>;

    explicit StaffScreenState(QObject *parent = nullptr);
    ~StaffScreenState() override;

    [[nodiscard]] StaffProvider *staff() const { return m_staff; }
    void setStaff(StaffProvider *staff);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    [[nodiscard]] const QString &busqueda() const { return m_busqueda; }
    void setBusqueda(const QString &busqueda);

    [[nodiscard]] const Filas &filas() const { return m_filas; }
    [[nodiscard]] EstadoDeCarga *carga() const;
    [[nodiscard]] bool vacio() const;
    [[nodiscard]] bool puedeGestionar() const;
    [[nodiscard]] bool ocupado() const { return m_cambios.ocupado(); }

    // Whether the person passes the search.
    [[nodiscard]] static bool coincide(const StaffUser &u, const QString &busqueda);

    Q_INVOKABLE void cargar();
    // Deactivates an active account (the page asks first) or reactivates an inactive one.
    Q_INVOKABLE void alternarActivo(const StaffUser &usuario);

signals:
    void changed();
    void serviciosCambiaron();
    // A failed change, for the window's snack bar.
    void aviso(const QString &mensaje);

private:
    void reconectar();
    // The rows again, then changed().
    void avisar();
    QCoro::Task<void> cambiarActivo(QString id, bool activo);
    [[nodiscard]] ModeloDeListaBase *modeloDeFilas() { return &m_filas; }

    QPointer<StaffProvider> m_staff;
    QPointer<AuthProvider> m_auth;
    QList<QMetaObject::Connection> m_conexiones;
    QString m_busqueda;
    Envio m_cambios;
    Filas m_filas{this};
};
