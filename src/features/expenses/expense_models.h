#pragma once
#include "core/money.h"

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The expense records of a branch as the server sends them. The server owns every figure (an
// expense's balance, what a payable has been paid and still owes); these only read it.
//
// Two ways of reading amounts: an expense's "amount" strictly (a number or a numeric text, anything
// else fails the whole reply, since the list shows it as money spent), and the balances leniently
// (missing, null or unreadable reads as 0).

// What is left of a payable up to half a cent counts as paid: the server keeps two decimal places,
// and a balance of a fraction of a cent is rounding, not debt. Every screen that tells pending from
// settled payables, and the payment dialog's upper limit, go through this one rule.
inline constexpr double kSaldoQueCuenta = Money::kMedioCentavo;
[[nodiscard]] inline bool quedaDebiendo(double saldo) {
    return saldo > kSaldoQueCuenta;
}

class ExpenseCategoryModel {
    Q_GADGET
    QML_VALUE_TYPE(expenseCategoryModel)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)

public:
    ExpenseCategoryModel() = default;
    ExpenseCategoryModel(QString id, QString name) : m_id(std::move(id)), m_name(std::move(name)) {}
    [[nodiscard]] static ExpenseCategoryModel fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }

    friend bool operator==(const ExpenseCategoryModel &, const ExpenseCategoryModel &) = default;

private:
    QString m_id;
    QString m_name;
};

class SupplierModel {
    Q_GADGET
    QML_VALUE_TYPE(supplierModel)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    // "" when there is none.
    Q_PROPERTY(QString phone READ phoneParaQml CONSTANT)
    Q_PROPERTY(QString email READ emailParaQml CONSTANT)

public:
    SupplierModel() = default;
    [[nodiscard]] static SupplierModel fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const std::optional<QString> &phone() const { return m_phone; }
    [[nodiscard]] const std::optional<QString> &email() const { return m_email; }

    friend bool operator==(const SupplierModel &, const SupplierModel &) = default;

private:
    [[nodiscard]] QString phoneParaQml() const { return m_phone.value_or(QString()); }
    [[nodiscard]] QString emailParaQml() const { return m_email.value_or(QString()); }

    QString m_id;
    QString m_name;
    std::optional<QString> m_phone;
    std::optional<QString> m_email;
};

// One expense as the expense list shows it. Instants are held in local time.
class ExpenseModel {
    Q_GADGET
    QML_VALUE_TYPE(expenseModel)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString categoryId READ categoryId CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(double amount READ amount CONSTANT)
    Q_PROPERTY(QDateTime expenseDate READ expenseDate CONSTANT)
    Q_PROPERTY(QString categoryName READ categoryName CONSTANT)
    // "" when there is none, for every optional text below.
    Q_PROPERTY(QString supplierName READ supplierNameParaQml CONSTANT)
    Q_PROPERTY(bool voided READ voided CONSTANT)
    Q_PROPERTY(QString receiptNumber READ receiptNumberParaQml CONSTANT)
    Q_PROPERTY(QString paymentMethod READ paymentMethodParaQml CONSTANT)
    Q_PROPERTY(bool paidFromCash READ paidFromCash CONSTANT)
    Q_PROPERTY(bool aCredito READ aCredito CONSTANT)
    Q_PROPERTY(double saldo READ saldo CONSTANT)

public:
    struct Campos {
        QString id;
        QString categoryId;
        QString description;
        double amount = 0;
        QDateTime expenseDate;
        QString categoryName;
        std::optional<QString> supplierName;
        bool voided = false;
        std::optional<QString> receiptNumber;
        std::optional<QString> invoiceNumber;
        std::optional<QString> paymentMethod;
        std::optional<double> subtotal;
        std::optional<double> taxes;
        bool paidFromCash = false;
        std::optional<QString> cashSessionId;
        bool aCredito = false;
        double saldo = 0;
        std::optional<QDateTime> venceEl;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    ExpenseModel() = default;
    explicit ExpenseModel(Campos campos) : m_c(std::move(campos)) {}
    [[nodiscard]] static ExpenseModel fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_c.id; }
    [[nodiscard]] const QString &categoryId() const { return m_c.categoryId; }
    [[nodiscard]] const QString &description() const { return m_c.description; }
    [[nodiscard]] double amount() const { return m_c.amount; }
    [[nodiscard]] const QDateTime &expenseDate() const { return m_c.expenseDate; }
    [[nodiscard]] const QString &categoryName() const { return m_c.categoryName; }
    [[nodiscard]] const std::optional<QString> &supplierName() const { return m_c.supplierName; }
    [[nodiscard]] bool voided() const { return m_c.voided; }
    [[nodiscard]] const std::optional<QString> &receiptNumber() const { return m_c.receiptNumber; }
    [[nodiscard]] const std::optional<QString> &invoiceNumber() const { return m_c.invoiceNumber; }
    [[nodiscard]] const std::optional<QString> &paymentMethod() const { return m_c.paymentMethod; }
    [[nodiscard]] const std::optional<double> &subtotal() const { return m_c.subtotal; }
    [[nodiscard]] const std::optional<double> &taxes() const { return m_c.taxes; }
    [[nodiscard]] bool paidFromCash() const { return m_c.paidFromCash; }
    [[nodiscard]] const std::optional<QString> &cashSessionId() const { return m_c.cashSessionId; }
    [[nodiscard]] bool aCredito() const { return m_c.aCredito; }
    [[nodiscard]] double saldo() const { return m_c.saldo; }
    [[nodiscard]] const std::optional<QDateTime> &venceEl() const { return m_c.venceEl; }
    [[nodiscard]] const Campos &campos() const { return m_c; }

    friend bool operator==(const ExpenseModel &, const ExpenseModel &) = default;

private:
    [[nodiscard]] QString supplierNameParaQml() const { return m_c.supplierName.value_or(QString()); }
    [[nodiscard]] QString receiptNumberParaQml() const { return m_c.receiptNumber.value_or(QString()); }
    [[nodiscard]] QString paymentMethodParaQml() const { return m_c.paymentMethod.value_or(QString()); }

    Campos m_c;
};

// One payment made against a payable; a voided one ("anulado") stays listed but no longer counts.
class AbonoModel {
    Q_GADGET
    QML_VALUE_TYPE(abonoModel)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(double amount READ amount CONSTANT)
    Q_PROPERTY(QString paymentMethod READ paymentMethodParaQml CONSTANT)
    Q_PROPERTY(QDateTime pagadoEl READ pagadoEl CONSTANT)
    Q_PROPERTY(bool paidFromCash READ paidFromCash CONSTANT)
    Q_PROPERTY(bool anulado READ anulado CONSTANT)

public:
    struct Campos {
        QString id;
        double amount = 0;
        std::optional<QString> paymentMethod;
        QDateTime pagadoEl;
        bool paidFromCash = false;
        bool anulado = false;
        QString createdByName;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    AbonoModel() = default;
    explicit AbonoModel(Campos campos) : m_c(std::move(campos)) {}
    [[nodiscard]] static AbonoModel fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_c.id; }
    [[nodiscard]] double amount() const { return m_c.amount; }
    [[nodiscard]] const std::optional<QString> &paymentMethod() const { return m_c.paymentMethod; }
    [[nodiscard]] const QDateTime &pagadoEl() const { return m_c.pagadoEl; }
    [[nodiscard]] bool paidFromCash() const { return m_c.paidFromCash; }
    [[nodiscard]] bool anulado() const { return m_c.anulado; }
    [[nodiscard]] const QString &createdByName() const { return m_c.createdByName; }
    [[nodiscard]] const Campos &campos() const { return m_c; }

    friend bool operator==(const AbonoModel &, const AbonoModel &) = default;

private:
    [[nodiscard]] QString paymentMethodParaQml() const { return m_c.paymentMethod.value_or(QString()); }

    Campos m_c;
};

// One payable: an expense bought on credit with its payments. Its id is the expense's. The days to
// the due date and whether it is overdue are worked out once, when it is read: a list on screen does
// not change under the reader's eyes at midnight.
class CuentaPorPagar {
    Q_GADGET
    QML_VALUE_TYPE(cuentaPorPagar)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    // "" when there is none, for every optional text below.
    Q_PROPERTY(QString supplierName READ supplierNameParaQml CONSTANT)
    Q_PROPERTY(QString categoryName READ categoryName CONSTANT)
    Q_PROPERTY(QString invoiceNumber READ invoiceNumberParaQml CONSTANT)
    Q_PROPERTY(QDateTime expenseDate READ expenseDate CONSTANT)
    // Invalid without a due date.
    Q_PROPERTY(QDateTime venceEl READ venceElParaQml CONSTANT)
    // undefined without a due date.
    Q_PROPERTY(QVariant diasParaVencer READ diasParaVencerParaQml CONSTANT)
    Q_PROPERTY(bool vencida READ vencida CONSTANT)
    Q_PROPERTY(bool pendiente READ pendiente CONSTANT)
    Q_PROPERTY(double amount READ amount CONSTANT)
    Q_PROPERTY(double abonado READ abonado CONSTANT)
    Q_PROPERTY(double saldo READ saldo CONSTANT)
    // In the server's order, voided ones included.
    Q_PROPERTY(QList<AbonoModel> abonos READ abonos CONSTANT)

public:
    struct Campos {
        QString id;
        QString description;
        std::optional<QString> supplierId;
        std::optional<QString> supplierName;
        QString categoryName;
        std::optional<QString> invoiceNumber;
        QDateTime expenseDate;
        std::optional<QDateTime> venceEl;
        std::optional<int> diasParaVencer;
        bool vencida = false;
        double amount = 0;
        double abonado = 0;
        double saldo = 0;
        QList<AbonoModel> abonos;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    CuentaPorPagar() = default;
    explicit CuentaPorPagar(Campos campos) : m_c(std::move(campos)) {}
    // The days to the due date count from `hoy` (a test names the day; the client reads today).
    [[nodiscard]] static CuentaPorPagar fromJson(const QJsonValue &json, QDate hoy);
    [[nodiscard]] static CuentaPorPagar fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_c.id; }
    [[nodiscard]] const QString &description() const { return m_c.description; }
    [[nodiscard]] const std::optional<QString> &supplierId() const { return m_c.supplierId; }
    [[nodiscard]] const std::optional<QString> &supplierName() const { return m_c.supplierName; }
    [[nodiscard]] const QString &categoryName() const { return m_c.categoryName; }
    [[nodiscard]] const std::optional<QString> &invoiceNumber() const { return m_c.invoiceNumber; }
    [[nodiscard]] const QDateTime &expenseDate() const { return m_c.expenseDate; }
    [[nodiscard]] const std::optional<QDateTime> &venceEl() const { return m_c.venceEl; }
    // Whole days from the day it was read to the due date; negative once it has passed.
    [[nodiscard]] std::optional<int> diasParaVencer() const { return m_c.diasParaVencer; }
    [[nodiscard]] bool vencida() const { return m_c.vencida; }
    [[nodiscard]] bool pendiente() const { return quedaDebiendo(m_c.saldo); }
    [[nodiscard]] double amount() const { return m_c.amount; }
    [[nodiscard]] double abonado() const { return m_c.abonado; }
    [[nodiscard]] double saldo() const { return m_c.saldo; }
    [[nodiscard]] const QList<AbonoModel> &abonos() const { return m_c.abonos; }
    [[nodiscard]] const Campos &campos() const { return m_c; }

    friend bool operator==(const CuentaPorPagar &, const CuentaPorPagar &) = default;

private:
    [[nodiscard]] QString supplierNameParaQml() const { return m_c.supplierName.value_or(QString()); }
    [[nodiscard]] QString invoiceNumberParaQml() const { return m_c.invoiceNumber.value_or(QString()); }
    [[nodiscard]] QDateTime venceElParaQml() const { return m_c.venceEl.value_or(QDateTime()); }
    [[nodiscard]] QVariant diasParaVencerParaQml() const {
        return m_c.diasParaVencer ? QVariant(*m_c.diasParaVencer) : QVariant();
    }

    Campos m_c;
};

Q_DECLARE_METATYPE(ExpenseCategoryModel)
Q_DECLARE_METATYPE(SupplierModel)
Q_DECLARE_METATYPE(ExpenseModel)
Q_DECLARE_METATYPE(AbonoModel)
Q_DECLARE_METATYPE(CuentaPorPagar)
