#pragma once
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One branch of the restaurant, as the server lists it.
class Branch {
    Q_GADGET
    QML_VALUE_TYPE(branch)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    // "" when the branch has no city (see hasCity).
    Q_PROPERTY(QString city READ cityParaQml CONSTANT)
    Q_PROPERTY(bool hasCity READ hasCity CONSTANT)

public:
    Branch() = default;
    Branch(QString id, QString name, std::optional<QString> city = std::nullopt);

    // Throws DecodingException for a value that is not an object or lacks a non-empty text "id" or a
    // text "name". A "city" that is not a text, or only spaces, counts as none.
    [[nodiscard]] static Branch fromJson(const QJsonValue &json);
    // The reply of GET "/branches": a list of branch objects, in the server's order; throws
    // DecodingException when it is not a list or one element is not a valid branch.
    [[nodiscard]] static QList<Branch> listaDesdeJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const std::optional<QString> &city() const { return m_city; }
    [[nodiscard]] bool hasCity() const { return m_city.has_value(); }

    friend bool operator==(const Branch &, const Branch &) = default;

private:
    [[nodiscard]] QString cityParaQml() const { return m_city.value_or(QString()); }

    QString m_id;
    QString m_name;
    std::optional<QString> m_city;
};

Q_DECLARE_METATYPE(Branch)
