#pragma once
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The restaurant's customers as the server sends them. Each reading fails with DecodingException when
// a required key is missing or a key holds the wrong kind of value, so a reply is read whole or not at
// all; the amounts are the exception: they are read leniently wherever a default is stated.

// One customer. The balance is the customer's account with the restaurant: above 0 the restaurant owes
// the customer (credit in their favour), below 0 the customer owes the restaurant.
class CustomerModel {
    Q_GADGET
    QML_VALUE_TYPE(customerModel)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString phone READ phone CONSTANT)
    // "" when there is none (see hasEmail, hasNotes).
    Q_PROPERTY(QString email READ emailParaQml CONSTANT)
    Q_PROPERTY(bool hasEmail READ hasEmail CONSTANT)
    Q_PROPERTY(QString notes READ notesParaQml CONSTANT)
    Q_PROPERTY(bool hasNotes READ hasNotes CONSTANT)
    Q_PROPERTY(int loyaltyPoints READ loyaltyPoints CONSTANT)
    Q_PROPERTY(double balance READ balance CONSTANT)
    Q_PROPERTY(bool enCredito READ enCredito CONSTANT)
    Q_PROPERTY(bool enDeuda READ enDeuda CONSTANT)

public:
    CustomerModel() = default;

    // "id", "name" and "phone" are required texts; "email" and "notes" texts or none; "loyaltyPoints" a
    // whole number (missing or null: 0); "balance" a JSON number or a decimal text, anything else 0.
    [[nodiscard]] static CustomerModel fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QString &phone() const { return m_phone; }
    [[nodiscard]] const std::optional<QString> &email() const { return m_email; }
    [[nodiscard]] const std::optional<QString> &notes() const { return m_notes; }
    [[nodiscard]] bool hasEmail() const { return m_email.has_value(); }
    [[nodiscard]] bool hasNotes() const { return m_notes.has_value(); }
    [[nodiscard]] int loyaltyPoints() const { return m_loyaltyPoints; }
    [[nodiscard]] double balance() const { return m_balance; }
    [[nodiscard]] bool enCredito() const { return m_balance > 0; }
    [[nodiscard]] bool enDeuda() const { return m_balance < 0; }

    friend bool operator==(const CustomerModel &, const CustomerModel &) = default;

private:
    [[nodiscard]] QString emailParaQml() const { return m_email.value_or(QString()); }
    [[nodiscard]] QString notesParaQml() const { return m_notes.value_or(QString()); }

    QString m_id;
    QString m_name;
    QString m_phone;
    std::optional<QString> m_email;
    std::optional<QString> m_notes;
    int m_loyaltyPoints = 0;
    double m_balance = 0;
};

// One closed order of a customer.
class CustomerOrderSummary {
    Q_GADGET
    QML_VALUE_TYPE(customerOrderSummary)
    Q_PROPERTY(int orderNumber READ orderNumber CONSTANT)
    Q_PROPERTY(double total READ total CONSTANT)
    // Local time; invalid when the server gave none.
    Q_PROPERTY(QDateTime closedAt READ closedAtParaQml CONSTANT)

public:
    CustomerOrderSummary() = default;

    // "id" and "channel" are required texts (read, not kept), "orderNumber" a required whole number,
    // "total" a required amount (a JSON number or a decimal text; anything else fails the reading),
    // "closedAt" an ISO-8601 text or none.
    [[nodiscard]] static CustomerOrderSummary fromJson(const QJsonValue &json);

    [[nodiscard]] int orderNumber() const { return m_orderNumber; }
    [[nodiscard]] double total() const { return m_total; }
    [[nodiscard]] const std::optional<QDateTime> &closedAt() const { return m_closedAt; }

    friend bool operator==(const CustomerOrderSummary &, const CustomerOrderSummary &) = default;

private:
    [[nodiscard]] QDateTime closedAtParaQml() const { return m_closedAt.value_or(QDateTime()); }

    int m_orderNumber = 0;
    double m_total = 0;
    std::optional<QDateTime> m_closedAt;
};

// One movement of a customer's account: a positive amount raises the balance, a negative one lowers it.
class MovimientoDeSaldo {
    Q_GADGET
    QML_VALUE_TYPE(movimientoDeSaldo)
    Q_PROPERTY(double amount READ amount CONSTANT)
    Q_PROPERTY(QString reason READ reason CONSTANT)
    Q_PROPERTY(QString notes READ notesParaQml CONSTANT)
    // 0 when the movement belongs to no order (see hasOrderNumber).
    Q_PROPERTY(int orderNumber READ orderNumberParaQml CONSTANT)
    Q_PROPERTY(bool hasOrderNumber READ hasOrderNumber CONSTANT)
    Q_PROPERTY(QString createdByName READ createdByNameParaQml CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(QString descripcion READ descripcion CONSTANT)

public:
    MovimientoDeSaldo() = default;

    // "amount" read as the balance is (anything unreadable: 0); "reason" a text (missing or null:
    // "manual"); "notes" a text or none; the order number from "order"'s "orderNumber" and the author
    // from "createdBy"'s "fullName", each none when its object is missing or null; "createdAt" a
    // required ISO-8601 text.
    [[nodiscard]] static MovimientoDeSaldo fromJson(const QJsonValue &json);

    [[nodiscard]] double amount() const { return m_amount; }
    [[nodiscard]] const QString &reason() const { return m_reason; }
    [[nodiscard]] const std::optional<QString> &notes() const { return m_notes; }
    [[nodiscard]] const std::optional<int> &orderNumber() const { return m_orderNumber; }
    [[nodiscard]] bool hasOrderNumber() const { return m_orderNumber.has_value(); }
    [[nodiscard]] const std::optional<QString> &createdByName() const { return m_createdByName; }
    [[nodiscard]] const QDateTime &createdAt() const { return m_createdAt; }

    // What the account's history says of the movement: its notes when there are any; for a payment
    // ("pago") the order it paid ("Pagó el pedido #12", or "Pagó con su saldo" without one); otherwise
    // "Movimiento".
    [[nodiscard]] QString descripcion() const;

    friend bool operator==(const MovimientoDeSaldo &, const MovimientoDeSaldo &) = default;

private:
    [[nodiscard]] QString notesParaQml() const { return m_notes.value_or(QString()); }
    [[nodiscard]] int orderNumberParaQml() const { return m_orderNumber.value_or(0); }
    [[nodiscard]] QString createdByNameParaQml() const { return m_createdByName.value_or(QString()); }

    double m_amount = 0;
    QString m_reason = QStringLiteral("manual");
    std::optional<QString> m_notes;
    std::optional<int> m_orderNumber;
    std::optional<QString> m_createdByName;
    QDateTime m_createdAt;
};

// A customer's account as `historialDeSaldo` reads it: the balance and its movements in the server's
// order.
struct HistorialDeSaldo {
    double balance = 0;
    QList<MovimientoDeSaldo> movimientos;

    friend bool operator==(const HistorialDeSaldo &, const HistorialDeSaldo &) = default;
};
