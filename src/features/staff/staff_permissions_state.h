#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/auth/auth_provider.h"
#include "features/staff/staff_models.h"
#include "features/staff/staff_provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One switch of the permissions page: a permission of the catalogue, whether the person shall have
// it, and how that differs from the role.
class FilaDePermiso {
    Q_GADGET
    QML_VALUE_TYPE(filaDePermiso)
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    // The catalogue's group the row is shown under; the first row of each group heads it.
    Q_PROPERTY(QString grupo READ grupo CONSTANT)
    Q_PROPERTY(bool primeraDelGrupo READ primeraDelGrupo CONSTANT)
    Q_PROPERTY(bool activo READ activo CONSTANT)
    // "añadido", "quitado" or "" (as the role has it).
    Q_PROPERTY(QString insignia READ insignia CONSTANT)

public:
    FilaDePermiso() = default;
    FilaDePermiso(const PermissionDef &permiso, bool primeraDelGrupo, bool activo, bool porDefecto);

    [[nodiscard]] const QString &key() const { return m_permiso.key(); }
    [[nodiscard]] const QString &label() const { return m_permiso.label(); }
    [[nodiscard]] const QString &description() const { return m_permiso.description(); }
    [[nodiscard]] const QString &grupo() const { return m_permiso.group(); }
    [[nodiscard]] bool primeraDelGrupo() const { return m_primeraDelGrupo; }
    [[nodiscard]] bool activo() const { return m_activo; }
    [[nodiscard]] const QString &insignia() const { return m_insignia; }

    friend bool operator==(const FilaDePermiso &, const FilaDePermiso &) = default;

private:
    PermissionDef m_permiso;
    bool m_primeraDelGrupo = false;
    bool m_activo = false;
    QString m_insignia;
};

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
    // FilaDePermiso values: for each title of the catalogue's groups, in order, its permissions in
    // catalogue order; permissions of a group the catalogue does not list are not shown.
    Q_PROPERTY(ModeloDeListaBase *filas READ modeloDeFilas CONSTANT)
    Q_PROPERTY(int cambiadas READ cambiadas NOTIFY changed)
    Q_PROPERTY(QString textoDeCambios READ textoDeCambios NOTIFY changed)
    Q_PROPERTY(bool hayCambios READ hayCambios NOTIFY changed)
    Q_PROPERTY(bool comoElRol READ comoElRol NOTIFY changed)
    // A save runs.
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    // The signed-in person may manage employees right now (the session may lose it while the page
    // is open).
    Q_PROPERTY(bool puedeGestionar READ puedeGestionar NOTIFY changed)
    Q_PROPERTY(QStringList desired READ desired NOTIFY changed)

public:
    using Filas = ModeloDeLista<FilaDePermiso, &FilaDePermiso::key>;

    explicit StaffPermissionsState(QObject *parent = nullptr);
    ~StaffPermissionsState() override;

    [[nodiscard]] StaffProvider *staff() const { return m_staff; }
    void setStaff(StaffProvider *staff);
    [[nodiscard]] AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    [[nodiscard]] const StaffUser &usuario() const { return m_usuario; }
    void setUsuario(const StaffUser &usuario);

    [[nodiscard]] bool catalogoListo() const;
    [[nodiscard]] QString lineaDeRol() const;
    [[nodiscard]] const Filas &filas() const { return m_filas; }
    [[nodiscard]] QStringList defaults() const;
    [[nodiscard]] int cambiadas() const;
    [[nodiscard]] QString textoDeCambios() const;
    [[nodiscard]] bool hayCambios() const;
    [[nodiscard]] bool comoElRol() const;
    [[nodiscard]] bool ocupado() const { return m_guardado.ocupado(); }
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
    // The rows again, then changed().
    void avisar();
    QCoro::Task<void> enviar();
    [[nodiscard]] ModeloDeListaBase *modeloDeFilas() { return &m_filas; }

    QPointer<StaffProvider> m_staff;
    QPointer<AuthProvider> m_auth;
    QMetaObject::Connection m_conexionStaff;
    QMetaObject::Connection m_conexionAuth;
    StaffUser m_usuario;
    QStringList m_desired;
    Envio m_guardado;
    std::optional<QString> m_error;
    Filas m_filas{this};
};
