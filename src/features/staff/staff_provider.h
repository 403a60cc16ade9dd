#pragma once
#include "core/carga.h"
#include "features/staff/staff_models.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class ApiClient;
class AuthProvider;

// The restaurant's employee accounts and the server's permission catalogue, as last loaded. Both
// belong to one session: a sign-out empties them, and a reply that arrives after it is dropped.
//
// A change the server stored stays a success even when the reload after it fails: that failure shows
// as `error` (the list keeps what it had), so nobody books the same account twice.
class StaffProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The message of the last failed load; "" while a load runs and after a success (see hayError).
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    Q_PROPERTY(bool hayError READ hayError NOTIFY changed)
    // Whether a load ever succeeded in this session.
    Q_PROPERTY(bool cargado READ cargado NOTIFY changed)
    Q_PROPERTY(bool catalogoListo READ catalogoListo NOTIFY changed)
    // The same load for the shared face of the screen that shows the list.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)

public:
    static inline const QString kRutaDeUsuarios = QStringLiteral("/users");
    static inline const QString kRutaDelCatalogo = QStringLiteral("/users/permissions/catalog");

    StaffProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~StaffProvider() override;

    [[nodiscard]] const QList<StaffUser> &staff() const { return m_staff; }
    [[nodiscard]] const PermissionCatalog &catalog() const { return m_catalog; }
    [[nodiscard]] bool loading() const { return m_carga.ocupado(); }
    [[nodiscard]] std::optional<QString> error() const;
    [[nodiscard]] bool hayError() const { return m_carga.fallida(); }
    [[nodiscard]] bool cargado() const { return m_carga.cargado(); }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] bool catalogoListo() const { return !m_catalog.permissions().isEmpty(); }
    // The account with that id, as last loaded.
    [[nodiscard]] std::optional<StaffUser> porId(const QString &id) const;

    // GET "/users" and, while the catalogue holds no permission, the catalogue, both at once. A reply
    // replaces its list only when it reads whole; a user list that arrived before a broken catalogue
    // stays. A failure sets `error` and reaches the caller. The latest load wins: an older reply is
    // not applied.
    QCoro::Task<void> loadStaff();
    // POST "/users" {"email", "password", "fullName", "role"[, "branchIds"]}, then a reload whose
    // failure shows as `error` only. A refusal reaches the caller.
    QCoro::Task<void> createStaff(QString email, QString password, QString fullName, QString role,
                                  QStringList branchIds);
    struct Cambios {
        std::optional<QString> fullName;
        std::optional<QString> role;
        std::optional<bool> active;
        std::optional<QStringList> branchIds;
        // Sent only when not empty.
        std::optional<QString> password;
    };
    // PATCH "/users/<id>" with only the values given, in the order of Cambios; then a reload.
    QCoro::Task<void> updateStaff(QString id, Cambios cambios);
    // PATCH "/users/<id>/permissions" {"overrides": the difference against the role}; then a reload.
    // Refused before any request while the catalogue holds no permission: an empty list would wipe
    // the person's overrides.
    QCoro::Task<void> updatePermissions(QString userId, QStringList desired, QString role);

signals:
    void changed();

private:
    [[nodiscard]] QString errorParaQml() const { return error().value_or(QString()); }
    // The load; its failure is kept in `error` and returned.
    QCoro::Task<Respuesta<void>> leer();
    // A change, then the reload (its failure stays in `error` only).
    QCoro::Task<QJsonValue> cambiar(QCoro::Task<QJsonValue> cambio);
    void limpiar();

    ApiClient &m_api;
    QList<StaffUser> m_staff;
    PermissionCatalog m_catalog;
    EstadoDeCarga m_carga;
};
