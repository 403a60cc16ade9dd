#pragma once
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace estados_de_mesa {
inline const QString kLibre = QStringLiteral("AVAILABLE");
inline const QString kOcupada = QStringLiteral("OCCUPIED");
} // namespace estados_de_mesa

// One table of a branch, read strictly: a missing "id", "name" or "status", or any of the four of
// another JSON kind, fails the reading of the whole reply.
class RestaurantTableModel {
    Q_GADGET
    QML_VALUE_TYPE(restaurantTableModel)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    // 0 when none (see hasCapacity).
    Q_PROPERTY(int capacity READ capacityParaQml CONSTANT)
    Q_PROPERTY(bool hasCapacity READ hasCapacity CONSTANT)
    // "AVAILABLE" or "OCCUPIED".
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(bool ocupada READ ocupada CONSTANT)

public:
    RestaurantTableModel() = default;
    RestaurantTableModel(QString id, QString name, std::optional<int> capacity, QString status)
        : m_id(std::move(id)), m_name(std::move(name)), m_capacity(capacity), m_status(std::move(status)) {}

    [[nodiscard]] static RestaurantTableModel fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const std::optional<int> &capacity() const { return m_capacity; }
    [[nodiscard]] bool hasCapacity() const { return m_capacity.has_value(); }
    [[nodiscard]] const QString &status() const { return m_status; }
    [[nodiscard]] bool ocupada() const { return m_status == estados_de_mesa::kOcupada; }

    // A copy with only the status replaced.
    [[nodiscard]] RestaurantTableModel copyWith(QString status) const {
        RestaurantTableModel copia = *this;
        copia.m_status = std::move(status);
        return copia;
    }

    friend bool operator==(const RestaurantTableModel &, const RestaurantTableModel &) = default;

private:
    [[nodiscard]] int capacityParaQml() const { return m_capacity.value_or(0); }

    QString m_id;
    QString m_name;
    std::optional<int> m_capacity;
    QString m_status;
};

Q_DECLARE_METATYPE(RestaurantTableModel)
