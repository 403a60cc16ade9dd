#pragma once
#include <QDateTime>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

// One scheduled shift of a branch with its attendance marks, read strictly: a required key missing or
// of another kind, or an instant that is not ISO-8601, fails the whole reply. Instants are local time.
class ShiftModel {
    Q_GADGET

public:
    struct Campos {
        QString id;
        QString userId;
        std::optional<QString> userFullName;
        QDateTime startsAt;
        QDateTime endsAt;
        std::optional<QString> notes;
        std::optional<QDateTime> checkedInAt;
        std::optional<QDateTime> checkedOutAt;
        std::optional<QDateTime> cancelledAt;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    ShiftModel() = default;
    explicit ShiftModel(Campos campos) : m_c(std::move(campos)) {}

    [[nodiscard]] static ShiftModel fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_c.id; }
    [[nodiscard]] const QString &userId() const { return m_c.userId; }
    [[nodiscard]] const std::optional<QString> &userFullName() const { return m_c.userFullName; }
    [[nodiscard]] const QDateTime &startsAt() const { return m_c.startsAt; }
    [[nodiscard]] const QDateTime &endsAt() const { return m_c.endsAt; }
    [[nodiscard]] const std::optional<QString> &notes() const { return m_c.notes; }
    [[nodiscard]] const std::optional<QDateTime> &checkedInAt() const { return m_c.checkedInAt; }
    [[nodiscard]] const std::optional<QDateTime> &checkedOutAt() const { return m_c.checkedOutAt; }
    [[nodiscard]] const std::optional<QDateTime> &cancelledAt() const { return m_c.cancelledAt; }

    // The state the marks give, the first that holds: "Cancelado", "Completado", "En curso",
    // "Programado".
    [[nodiscard]] QString estado() const;

    friend bool operator==(const ShiftModel &, const ShiftModel &) = default;

private:
    Campos m_c;
};

// Someone a shift may be given to, from the staff list. "branches" holds branch ids as texts or as
// {"branchId"} objects, as the staff list writes them; an empty list means access to every branch.
class EmployeeOption {
public:
    QString id;
    QString fullName;
    QString role;
    QStringList branchIds;

    [[nodiscard]] static EmployeeOption fromJson(const QJsonValue &json);
    // Works in the branch: listed there, or listed nowhere (every branch).
    [[nodiscard]] bool assignedToBranch(const QString &branchId) const;

    friend bool operator==(const EmployeeOption &, const EmployeeOption &) = default;
};

Q_DECLARE_METATYPE(ShiftModel)
