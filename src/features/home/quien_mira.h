#pragma once
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AuthProvider;

// Who is looking at the interface: a role and a set of permission keys. The home sections follow
// from it; the staff preview builds one for an employee instead of the signed-in user.
class QuienMira {
    Q_GADGET
    QML_VALUE_TYPE(quienMira)
    Q_PROPERTY(QString role READ role CONSTANT)
    // The set, sorted, for showing it.
    Q_PROPERTY(QStringList permissions READ permissionsOrdenadas CONSTANT)

public:
    QuienMira() = default;
    QuienMira(QString role, QSet<QString> permissions)
        : m_role(std::move(role)), m_permissions(std::move(permissions)) {}
    QuienMira(QString role, const QStringList &permissions)
        : QuienMira(std::move(role), QSet<QString>(permissions.cbegin(), permissions.cend())) {}

    // The signed-in user: "" for the role when nobody is signed in or the user has none.
    [[nodiscard]] static QuienMira deLaSesion(const AuthProvider &auth);

    [[nodiscard]] const QString &role() const { return m_role; }
    [[nodiscard]] const QSet<QString> &permissions() const { return m_permissions; }
    [[nodiscard]] QStringList permissionsOrdenadas() const;

    // Whole keys only; no role grants anything by itself.
    Q_INVOKABLE bool can(const QString &key) const { return m_permissions.contains(key); }

    friend bool operator==(const QuienMira &, const QuienMira &) = default;

private:
    QString m_role;
    QSet<QString> m_permissions;
};

Q_DECLARE_METATYPE(QuienMira)
