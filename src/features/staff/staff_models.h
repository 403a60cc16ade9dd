#pragma once
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One of the six roles the client knows by heart, or, for a value it does not know, a role named
// after that very value with no description.
class StaffRole {
    Q_GADGET
    QML_VALUE_TYPE(staffRole)
    Q_PROPERTY(QString value READ value CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)

public:
    StaffRole() = default;
    StaffRole(QString value, QString label, QString description)
        : m_value(std::move(value)), m_label(std::move(label)), m_description(std::move(description)) {}

    // The six, in the order the list groups people and the form offers them.
    [[nodiscard]] static const QList<StaffRole> &todos();
    [[nodiscard]] static StaffRole byValue(const QString &value);
    // Whether the value is one of the six.
    [[nodiscard]] static bool conocido(const QString &value);

    [[nodiscard]] const QString &value() const { return m_value; }
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] const QString &description() const { return m_description; }

    friend bool operator==(const StaffRole &, const StaffRole &) = default;

private:
    QString m_value;
    QString m_label;
    QString m_description;
};

// One employee account as the staff list reads it. An empty `branches` means every branch.
class StaffUser {
    Q_GADGET
    QML_VALUE_TYPE(staffUser)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString fullName READ fullName CONSTANT)
    Q_PROPERTY(QString role READ role CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
    Q_PROPERTY(QStringList branches READ branches CONSTANT)
    Q_PROPERTY(QStringList effectivePermissions READ effectivePermissions CONSTANT)
    Q_PROPERTY(QString roleLabel READ roleLabel CONSTANT)
    // The avatar's letter: the name's first whole letter (with its accents) in capitals, "?" without.
    Q_PROPERTY(QString inicial READ inicial CONSTANT)

public:
    struct Campos {
        QString id;
        QString email;
        QString fullName;
        QString role;
        bool active = true;
        QStringList branches;
        QStringList effectivePermissions;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    StaffUser() = default;
    explicit StaffUser(Campos campos) : m_c(std::move(campos)) {}

    // Strict: a missing or non-text "id", a value of the wrong kind, or a "branches" element that is
    // neither a text nor an object with a text "branchId" fails (DecodingException).
    [[nodiscard]] static StaffUser fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_c.id; }
    [[nodiscard]] const QString &email() const { return m_c.email; }
    [[nodiscard]] const QString &fullName() const { return m_c.fullName; }
    [[nodiscard]] const QString &role() const { return m_c.role; }
    [[nodiscard]] bool active() const { return m_c.active; }
    [[nodiscard]] const QStringList &branches() const { return m_c.branches; }
    [[nodiscard]] const QStringList &effectivePermissions() const { return m_c.effectivePermissions; }
    [[nodiscard]] QString roleLabel() const { return StaffRole::byValue(m_c.role).label(); }
    [[nodiscard]] QString inicial() const;

    friend bool operator==(const StaffUser &, const StaffUser &) = default;

private:
    Campos m_c;
};

// The first character a person reads in `texto`: a whole letter with its combining accents, in
// capitals; "?" for an empty text.
[[nodiscard]] QString primeraLetra(const QString &texto);

// One permission of the server's catalogue.
class PermissionDef {
    Q_GADGET
    QML_VALUE_TYPE(permissionDef)
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString group READ group CONSTANT)

public:
    PermissionDef() = default;
    PermissionDef(QString key, QString label, QString description, QString group)
        : m_key(std::move(key)), m_label(std::move(label)), m_description(std::move(description)),
          m_group(std::move(group)) {}

    // A missing or non-text "key" fails; "label" falls back to the key.
    [[nodiscard]] static PermissionDef fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &key() const { return m_key; }
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] const QString &description() const { return m_description; }
    [[nodiscard]] const QString &group() const { return m_group; }

    friend bool operator==(const PermissionDef &, const PermissionDef &) = default;

private:
    QString m_key;
    QString m_label;
    QString m_description;
    QString m_group;
};

// The server's permission catalogue: groups in display order, permissions in catalogue order and each
// role's defaults.
class PermissionCatalog {
public:
    PermissionCatalog() = default;
    PermissionCatalog(QStringList groups, QList<PermissionDef> permissions,
                      QHash<QString, QStringList> roleDefaults)
        : m_groups(std::move(groups)), m_permissions(std::move(permissions)),
          m_roleDefaults(std::move(roleDefaults)) {}

    // The catalogue with nothing in it, which the state holder starts with.
    [[nodiscard]] static const PermissionCatalog &vacio();
    [[nodiscard]] static PermissionCatalog fromJson(const QJsonValue &json);

    [[nodiscard]] const QStringList &groups() const { return m_groups; }
    [[nodiscard]] const QList<PermissionDef> &permissions() const { return m_permissions; }
    [[nodiscard]] const QHash<QString, QStringList> &roleDefaults() const { return m_roleDefaults; }

    // Empty for a role the catalogue does not hold.
    [[nodiscard]] QStringList defaultsFor(const QString &role) const { return m_roleDefaults.value(role); }
    [[nodiscard]] QList<PermissionDef> byGroup(const QString &group) const;
    // Whether the catalogue lists the key.
    [[nodiscard]] bool lista(const QString &key) const;

    friend bool operator==(const PermissionCatalog &, const PermissionCatalog &) = default;

private:
    QStringList m_groups;
    QList<PermissionDef> m_permissions;
    QHash<QString, QStringList> m_roleDefaults;
};

// One entry of the override list: the permission and whether the person has it against the role.
struct Override {
    QString permission;
    bool granted = false;
    friend bool operator==(const Override &, const Override &) = default;
};

// The whole difference between `desired` and the role's defaults, in catalogue order; keys the
// catalogue does not list are left out. Exactly the defaults give an empty list.
[[nodiscard]] QList<Override> overridesPara(const PermissionCatalog &catalog, const QStringList &desired,
                                            const QString &role);

Q_DECLARE_METATYPE(StaffRole)
Q_DECLARE_METATYPE(StaffUser)
Q_DECLARE_METATYPE(PermissionDef)
