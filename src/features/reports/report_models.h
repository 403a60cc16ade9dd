#pragma once
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <initializer_list>
#include <optional>

// The management reports as the server computes them. The client only reads them, derives a few
// labels and shows them; every figure is the server's.
//
// Readings, the same names everywhere below:
// - lenient number: missing, null, a boolean or a text that is no decimal number reads as 0; a JSON
//   number or a decimal text ("1234.50") reads as its value.
// - whole number: a JSON integer as written; 12.0, "12", null or a missing key fails the reply.
// - count: missing or null is 0; any JSON number is truncated; anything else fails.
// - text: a JSON string; anything else, missing included, fails. "Text or none" lets missing or null
//   through as none, "text, empty when missing" as "".
// - flag: missing or null is false; anything but a boolean fails.
// - instant: an ISO-8601 text, held in local time; anything else fails.
// - list: a JSON array of objects, each read by its record; missing fails.
// Keys that are only validated are read by their rule and then dropped.
//
// Amounts are doubles, as the server sends them. Whoever sums them (a totals row, a day's sum, the
// rest of a chart) sums Money::aUnidadesMenores of each, so that a year of rows adds up exactly.
//
// For QML every optional text reads as "" when there is none; the nested lists are QVariantLists of
// their records, and C++ reads them as QList<T>.

// Orders whose food left the kitchen without income: courtesies, or orders never paid. Any value
// that is not an object reads as nothing.
class SinCobro {
    Q_GADGET
    QML_VALUE_TYPE(sinCobro)
    Q_PROPERTY(double monto READ monto CONSTANT)
    Q_PROPERTY(int pedidos READ pedidos CONSTANT)

public:
    SinCobro() = default;
    SinCobro(double monto, int pedidos) : m_monto(monto), m_pedidos(pedidos) {}
    [[nodiscard]] static SinCobro fromJson(const QJsonValue &json);

    [[nodiscard]] double monto() const { return m_monto; }
    [[nodiscard]] int pedidos() const { return m_pedidos; }

    friend bool operator==(const SinCobro &, const SinCobro &) = default;

private:
    double m_monto = 0;
    int m_pedidos = 0;
};

// What is owed to one supplier.
class DeudaConProveedor {
    Q_GADGET
    QML_VALUE_TYPE(deudaConProveedor)
    Q_PROPERTY(QString nombre READ nombre CONSTANT)
    Q_PROPERTY(double saldo READ saldo CONSTANT)
    Q_PROPERTY(double vencido READ vencido CONSTANT)

public:
    DeudaConProveedor() = default;
    DeudaConProveedor(QString nombre, double saldo, double vencido)
        : m_nombre(std::move(nombre)), m_saldo(saldo), m_vencido(vencido) {}
    [[nodiscard]] static DeudaConProveedor fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &nombre() const { return m_nombre; }
    [[nodiscard]] double saldo() const { return m_saldo; }
    [[nodiscard]] double vencido() const { return m_vencido; }

    friend bool operator==(const DeudaConProveedor &, const DeudaConProveedor &) = default;

private:
    QString m_nombre;
    double m_saldo = 0;
    double m_vencido = 0;
};

// What is owed to suppliers as of today. Any value that is not an object reads as nothing owed.
class ResumenPorPagar {
    Q_GADGET
    QML_VALUE_TYPE(resumenPorPagar)
    Q_PROPERTY(double total READ total CONSTANT)
    Q_PROPERTY(double vencido READ vencido CONSTANT)
    Q_PROPERTY(int cuentas READ cuentas CONSTANT)
    Q_PROPERTY(int vencidas READ vencidas CONSTANT)
    // DeudaConProveedor values in the server's order.
    Q_PROPERTY(QVariantList porProveedor READ porProveedorParaQml CONSTANT)

public:
    struct Campos {
        double total = 0;
        double vencido = 0;
        int cuentas = 0;
        int vencidas = 0;
        QList<DeudaConProveedor> porProveedor;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    ResumenPorPagar() = default;
    explicit ResumenPorPagar(Campos campos) : m_c(std::move(campos)) {}
    [[nodiscard]] static ResumenPorPagar fromJson(const QJsonValue &json);

    [[nodiscard]] double total() const { return m_c.total; }
    [[nodiscard]] double vencido() const { return m_c.vencido; }
    [[nodiscard]] int cuentas() const { return m_c.cuentas; }
    [[nodiscard]] int vencidas() const { return m_c.vencidas; }
    [[nodiscard]] const QList<DeudaConProveedor> &porProveedor() const { return m_c.porProveedor; }
    [[nodiscard]] const Campos &campos() const { return m_c; }

    friend bool operator==(const ResumenPorPagar &, const ResumenPorPagar &) = default;

private:
    [[nodiscard]] QVariantList porProveedorParaQml() const;

    Campos m_c;
};

class PaymentMethodAmount {
    Q_GADGET
    QML_VALUE_TYPE(paymentMethodAmount)
    // A payment-method code ("CASH", "CARD", ...).
    Q_PROPERTY(QString method READ method CONSTANT)
    Q_PROPERTY(double amount READ amount CONSTANT)

public:
    PaymentMethodAmount() = default;
    PaymentMethodAmount(QString method, double amount) : m_method(std::move(method)), m_amount(amount) {}
    [[nodiscard]] static PaymentMethodAmount fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &method() const { return m_method; }
    [[nodiscard]] double amount() const { return m_amount; }

    friend bool operator==(const PaymentMethodAmount &, const PaymentMethodAmount &) = default;

private:
    QString m_method;
    double m_amount = 0;
};

class DayAmount {
    Q_GADGET
    QML_VALUE_TYPE(dayAmount)
    // As the server writes it: "2025-03-07".
    Q_PROPERTY(QString day READ day CONSTANT)
    Q_PROPERTY(double amount READ amount CONSTANT)

public:
    DayAmount() = default;
    DayAmount(QString day, double amount) : m_day(std::move(day)), m_amount(amount) {}
    [[nodiscard]] static DayAmount fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &day() const { return m_day; }
    [[nodiscard]] double amount() const { return m_amount; }

    friend bool operator==(const DayAmount &, const DayAmount &) = default;

private:
    QString m_day;
    double m_amount = 0;
};

class BranchSales {
    Q_GADGET
    QML_VALUE_TYPE(branchSales)
    Q_PROPERTY(QString branchName READ branchName CONSTANT)
    Q_PROPERTY(double totalSales READ totalSales CONSTANT)
    Q_PROPERTY(int orderCount READ orderCount CONSTANT)

public:
    BranchSales() = default;
    BranchSales(QString branchName, double totalSales, int orderCount)
        : m_branchName(std::move(branchName)), m_totalSales(totalSales), m_orderCount(orderCount) {}
    [[nodiscard]] static BranchSales fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &branchName() const { return m_branchName; }
    [[nodiscard]] double totalSales() const { return m_totalSales; }
    [[nodiscard]] int orderCount() const { return m_orderCount; }

    friend bool operator==(const BranchSales &, const BranchSales &) = default;

private:
    QString m_branchName;
    double m_totalSales = 0;
    int m_orderCount = 0;
};

class SalesSummary {
    Q_GADGET
    QML_VALUE_TYPE(salesSummary)
    Q_PROPERTY(double totalSales READ totalSales CONSTANT)
    Q_PROPERTY(int orderCount READ orderCount CONSTANT)
    Q_PROPERTY(double averageTicket READ averageTicket CONSTANT)
    // PaymentMethodAmount values.
    Q_PROPERTY(QVariantList byPaymentMethod READ byPaymentMethodParaQml CONSTANT)
    // DayAmount values in the server's order.
    Q_PROPERTY(QVariantList byDay READ byDayParaQml CONSTANT)
    // BranchSales values.
    Q_PROPERTY(QVariantList byBranch READ byBranchParaQml CONSTANT)
    Q_PROPERTY(SinCobro cortesias READ cortesias CONSTANT)
    Q_PROPERTY(SinCobro noPagado READ noPagado CONSTANT)

public:
    struct Campos {
        double totalSales = 0;
        int orderCount = 0;
        double averageTicket = 0;
        QList<PaymentMethodAmount> byPaymentMethod;
        QList<DayAmount> byDay;
        QList<BranchSales> byBranch;
        SinCobro cortesias;
        SinCobro noPagado;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    SalesSummary() = default;
    explicit SalesSummary(Campos campos) : m_c(std::move(campos)) {}
    [[nodiscard]] static SalesSummary fromJson(const QJsonValue &json);

    [[nodiscard]] double totalSales() const { return m_c.totalSales; }
    [[nodiscard]] int orderCount() const { return m_c.orderCount; }
    [[nodiscard]] double averageTicket() const { return m_c.averageTicket; }
    [[nodiscard]] const QList<PaymentMethodAmount> &byPaymentMethod() const { return m_c.byPaymentMethod; }
    [[nodiscard]] const QList<DayAmount> &byDay() const { return m_c.byDay; }
    [[nodiscard]] const QList<BranchSales> &byBranch() const { return m_c.byBranch; }
    [[nodiscard]] const SinCobro &cortesias() const { return m_c.cortesias; }
    [[nodiscard]] const SinCobro &noPagado() const { return m_c.noPagado; }
    [[nodiscard]] const Campos &campos() const { return m_c; }

    friend bool operator==(const SalesSummary &, const SalesSummary &) = default;

private:
    [[nodiscard]] QVariantList byPaymentMethodParaQml() const;
    [[nodiscard]] QVariantList byDayParaQml() const;
    [[nodiscard]] QVariantList byBranchParaQml() const;

    Campos m_c;
};

// One product of the period, in the server's order (best sellers first).
class ProductSales {
    Q_GADGET
    QML_VALUE_TYPE(productSales)
    Q_PROPERTY(QString productName READ productName CONSTANT)
    Q_PROPERTY(int quantity READ quantity CONSTANT)
    Q_PROPERTY(double revenue READ revenue CONSTANT)

public:
    ProductSales() = default;
    ProductSales(QString productName, int quantity, double revenue)
        : m_productName(std::move(productName)), m_quantity(quantity), m_revenue(revenue) {}
    [[nodiscard]] static ProductSales fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &productName() const { return m_productName; }
    [[nodiscard]] int quantity() const { return m_quantity; }
    [[nodiscard]] double revenue() const { return m_revenue; }

    friend bool operator==(const ProductSales &, const ProductSales &) = default;

private:
    QString m_productName;
    int m_quantity = 0;
    double m_revenue = 0;
};

class CategoryAmount {
    Q_GADGET
    QML_VALUE_TYPE(categoryAmount)
    Q_PROPERTY(QString categoryName READ categoryName CONSTANT)
    Q_PROPERTY(double amount READ amount CONSTANT)

public:
    CategoryAmount() = default;
    CategoryAmount(QString categoryName, double amount)
        : m_categoryName(std::move(categoryName)), m_amount(amount) {}
    [[nodiscard]] static CategoryAmount fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &categoryName() const { return m_categoryName; }
    [[nodiscard]] double amount() const { return m_amount; }

    friend bool operator==(const CategoryAmount &, const CategoryAmount &) = default;

private:
    QString m_categoryName;
    double m_amount = 0;
};

class BranchAmount {
    Q_GADGET
    QML_VALUE_TYPE(branchAmount)
    Q_PROPERTY(QString branchName READ branchName CONSTANT)
    Q_PROPERTY(double amount READ amount CONSTANT)

public:
    BranchAmount() = default;
    BranchAmount(QString branchName, double amount) : m_branchName(std::move(branchName)), m_amount(amount) {}
    [[nodiscard]] static BranchAmount fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &branchName() const { return m_branchName; }
    [[nodiscard]] double amount() const { return m_amount; }

    friend bool operator==(const BranchAmount &, const BranchAmount &) = default;

private:
    QString m_branchName;
    double m_amount = 0;
};

class ExpensesSummary {
    Q_GADGET
    QML_VALUE_TYPE(expensesSummary)
    Q_PROPERTY(double total READ total CONSTANT)
    // CategoryAmount values.
    Q_PROPERTY(QVariantList byCategory READ byCategoryParaQml CONSTANT)
    // BranchAmount values.
    Q_PROPERTY(QVariantList byBranch READ byBranchParaQml CONSTANT)
    // The part of the period's expenses still owed (a number here; the balance's "porPagar" is a
    // ResumenPorPagar).
    Q_PROPERTY(double porPagar READ porPagar CONSTANT)

public:
    struct Campos {
        double total = 0;
        QList<CategoryAmount> byCategory;
        QList<BranchAmount> byBranch;
        double porPagar = 0;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    ExpensesSummary() = default;
    explicit ExpensesSummary(Campos campos) : m_c(std::move(campos)) {}
    [[nodiscard]] static ExpensesSummary fromJson(const QJsonValue &json);

    [[nodiscard]] double total() const { return m_c.total; }
    [[nodiscard]] const QList<CategoryAmount> &byCategory() const { return m_c.byCategory; }
    [[nodiscard]] const QList<BranchAmount> &byBranch() const { return m_c.byBranch; }
    [[nodiscard]] double porPagar() const { return m_c.porPagar; }
    [[nodiscard]] const Campos &campos() const { return m_c; }

    friend bool operator==(const ExpensesSummary &, const ExpensesSummary &) = default;

private:
    [[nodiscard]] QVariantList byCategoryParaQml() const;
    [[nodiscard]] QVariantList byBranchParaQml() const;

    Campos m_c;
};

class BranchProfitAndLoss {
    Q_GADGET
    QML_VALUE_TYPE(branchProfitAndLoss)
    Q_PROPERTY(QString branchName READ branchName CONSTANT)
    Q_PROPERTY(double sales READ sales CONSTANT)
    Q_PROPERTY(double expenses READ expenses CONSTANT)
    Q_PROPERTY(double netProfit READ netProfit CONSTANT)

public:
    BranchProfitAndLoss() = default;
    BranchProfitAndLoss(QString branchName, double sales, double expenses, double netProfit)
        : m_branchName(std::move(branchName)), m_sales(sales), m_expenses(expenses), m_netProfit(netProfit) {}
    [[nodiscard]] static BranchProfitAndLoss fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &branchName() const { return m_branchName; }
    [[nodiscard]] double sales() const { return m_sales; }
    [[nodiscard]] double expenses() const { return m_expenses; }
    [[nodiscard]] double netProfit() const { return m_netProfit; }

    friend bool operator==(const BranchProfitAndLoss &, const BranchProfitAndLoss &) = default;

private:
    QString m_branchName;
    double m_sales = 0;
    double m_expenses = 0;
    double m_netProfit = 0;
};

class ProfitAndLoss {
    Q_GADGET
    QML_VALUE_TYPE(profitAndLoss)
    Q_PROPERTY(double sales READ sales CONSTANT)
    Q_PROPERTY(double expenses READ expenses CONSTANT)
    Q_PROPERTY(double netProfit READ netProfit CONSTANT)
    // BranchProfitAndLoss values.
    Q_PROPERTY(QVariantList byBranch READ byBranchParaQml CONSTANT)
    Q_PROPERTY(SinCobro cortesias READ cortesias CONSTANT)
    Q_PROPERTY(SinCobro noPagado READ noPagado CONSTANT)
    Q_PROPERTY(ResumenPorPagar porPagar READ porPagar CONSTANT)

public:
    struct Campos {
        double sales = 0;
        double expenses = 0;
        double netProfit = 0;
        QList<BranchProfitAndLoss> byBranch;
        SinCobro cortesias;
        SinCobro noPagado;
        ResumenPorPagar porPagar;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    ProfitAndLoss() = default;
    explicit ProfitAndLoss(Campos campos) : m_c(std::move(campos)) {}
    [[nodiscard]] static ProfitAndLoss fromJson(const QJsonValue &json);

    [[nodiscard]] double sales() const { return m_c.sales; }
    [[nodiscard]] double expenses() const { return m_c.expenses; }
    [[nodiscard]] double netProfit() const { return m_c.netProfit; }
    [[nodiscard]] const QList<BranchProfitAndLoss> &byBranch() const { return m_c.byBranch; }
    [[nodiscard]] const SinCobro &cortesias() const { return m_c.cortesias; }
    [[nodiscard]] const SinCobro &noPagado() const { return m_c.noPagado; }
    [[nodiscard]] const ResumenPorPagar &porPagar() const { return m_c.porPagar; }
    [[nodiscard]] const Campos &campos() const { return m_c; }

    friend bool operator==(const ProfitAndLoss &, const ProfitAndLoss &) = default;

private:
    [[nodiscard]] QVariantList byBranchParaQml() const;

    Campos m_c;
};

// One closed cash drawer session of the period.
class CashSessionSummary {
    Q_GADGET
    QML_VALUE_TYPE(cashSessionSummary)
    Q_PROPERTY(QString branchName READ branchName CONSTANT)
    Q_PROPERTY(double expectedClosingAmount READ expectedClosingAmount CONSTANT)
    Q_PROPERTY(double countedClosingAmount READ countedClosingAmount CONSTANT)
    Q_PROPERTY(double difference READ difference CONSTANT)

public:
    struct Campos {
        QString branchName;
        double expectedClosingAmount = 0;
        double countedClosingAmount = 0;
        double difference = 0;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    CashSessionSummary() = default;
    explicit CashSessionSummary(Campos campos) : m_c(std::move(campos)) {}
    [[nodiscard]] static CashSessionSummary fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &branchName() const { return m_c.branchName; }
    [[nodiscard]] double expectedClosingAmount() const { return m_c.expectedClosingAmount; }
    [[nodiscard]] double countedClosingAmount() const { return m_c.countedClosingAmount; }
    [[nodiscard]] double difference() const { return m_c.difference; }
    [[nodiscard]] const Campos &campos() const { return m_c; }

    friend bool operator==(const CashSessionSummary &, const CashSessionSummary &) = default;

private:
    Campos m_c;
};

class InventoryValuationItem {
    Q_GADGET
    QML_VALUE_TYPE(inventoryValuationItem)
    Q_PROPERTY(QString branchName READ branchName CONSTANT)
    Q_PROPERTY(QString ingredientName READ ingredientName CONSTANT)
    Q_PROPERTY(double currentStock READ currentStock CONSTANT)
    Q_PROPERTY(QString unit READ unit CONSTANT)
    Q_PROPERTY(double value READ value CONSTANT)

public:
    struct Campos {
        QString branchName;
        QString ingredientName;
        double currentStock = 0;
        QString unit;
        double value = 0;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    InventoryValuationItem() = default;
    explicit InventoryValuationItem(Campos campos) : m_c(std::move(campos)) {}
    [[nodiscard]] static InventoryValuationItem fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &branchName() const { return m_c.branchName; }
    [[nodiscard]] const QString &ingredientName() const { return m_c.ingredientName; }
    [[nodiscard]] double currentStock() const { return m_c.currentStock; }
    [[nodiscard]] const QString &unit() const { return m_c.unit; }
    [[nodiscard]] double value() const { return m_c.value; }
    [[nodiscard]] const Campos &campos() const { return m_c; }

    friend bool operator==(const InventoryValuationItem &, const InventoryValuationItem &) = default;

private:
    Campos m_c;
};

// The stock's value as of now (not of the period).
class InventoryValuation {
    Q_GADGET
    QML_VALUE_TYPE(inventoryValuation)
    Q_PROPERTY(double total READ total CONSTANT)
    // BranchAmount values.
    Q_PROPERTY(QVariantList byBranch READ byBranchParaQml CONSTANT)
    // InventoryValuationItem values.
    Q_PROPERTY(QVariantList items READ itemsParaQml CONSTANT)

public:
    struct Campos {
        double total = 0;
        QList<BranchAmount> byBranch;
        QList<InventoryValuationItem> items;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    InventoryValuation() = default;
    explicit InventoryValuation(Campos campos) : m_c(std::move(campos)) {}
    [[nodiscard]] static InventoryValuation fromJson(const QJsonValue &json);

    [[nodiscard]] double total() const { return m_c.total; }
    [[nodiscard]] const QList<BranchAmount> &byBranch() const { return m_c.byBranch; }
    [[nodiscard]] const QList<InventoryValuationItem> &items() const { return m_c.items; }
    [[nodiscard]] const Campos &campos() const { return m_c; }

    friend bool operator==(const InventoryValuation &, const InventoryValuation &) = default;

private:
    [[nodiscard]] QVariantList byBranchParaQml() const;
    [[nodiscard]] QVariantList itemsParaQml() const;

    Campos m_c;
};

// One payment received in the period.
class CashLedgerEntry {
    Q_GADGET
    QML_VALUE_TYPE(cashLedgerEntry)
    Q_PROPERTY(QString method READ method CONSTANT)
    Q_PROPERTY(double amount READ amount CONSTANT)
    Q_PROPERTY(int orderNumber READ orderNumber CONSTANT)
    Q_PROPERTY(QString branchName READ branchName CONSTANT)
    Q_PROPERTY(QString receivedByName READ receivedByName CONSTANT)
    // "" when the payment has no note.
    Q_PROPERTY(QString nota READ notaParaQml CONSTANT)

public:
    struct Campos {
        QString method;
        double amount = 0;
        int orderNumber = 0;
        QString branchName;
        QString receivedByName;
        std::optional<QString> nota;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    CashLedgerEntry() = default;
    explicit CashLedgerEntry(Campos campos) : m_c(std::move(campos)) {}
    [[nodiscard]] static CashLedgerEntry fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &method() const { return m_c.method; }
    [[nodiscard]] double amount() const { return m_c.amount; }
    [[nodiscard]] int orderNumber() const { return m_c.orderNumber; }
    [[nodiscard]] const QString &branchName() const { return m_c.branchName; }
    [[nodiscard]] const QString &receivedByName() const { return m_c.receivedByName; }
    [[nodiscard]] const std::optional<QString> &nota() const { return m_c.nota; }
    [[nodiscard]] const Campos &campos() const { return m_c; }

    friend bool operator==(const CashLedgerEntry &, const CashLedgerEntry &) = default;

private:
    [[nodiscard]] QString notaParaQml() const { return m_c.nota.value_or(QString()); }

    Campos m_c;
};

// One sold order line of the period.
class SalesLedgerEntry {
    Q_GADGET
    QML_VALUE_TYPE(salesLedgerEntry)
    Q_PROPERTY(int orderNumber READ orderNumber CONSTANT)
    Q_PROPERTY(QString productName READ productName CONSTANT)
    Q_PROPERTY(int quantity READ quantity CONSTANT)
    Q_PROPERTY(double lineTotal READ lineTotal CONSTANT)
    // An order channel: "DINE_IN", "TAKEOUT", "DELIVERY", "COUNTER", "PLATFORM".
    Q_PROPERTY(QString channel READ channel CONSTANT)
    // "" when there is none.
    Q_PROPERTY(QString tableName READ tableNameParaQml CONSTANT)
    Q_PROPERTY(QString customerName READ customerNameParaQml CONSTANT)
    // The order's payment methods as the server words them; "" when it sent none.
    Q_PROPERTY(QString paymentMethods READ paymentMethods CONSTANT)
    // Where it was served: "Mesa 5", "Domicilio: Ana", "Mostrador".
    Q_PROPERTY(QString placeLabel READ placeLabel CONSTANT)

public:
    struct Campos {
        int orderNumber = 0;
        QString productName;
        int quantity = 0;
        double lineTotal = 0;
        QString channel;
        std::optional<QString> tableName;
        std::optional<QString> customerName;
        QString paymentMethods;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    SalesLedgerEntry() = default;
    explicit SalesLedgerEntry(Campos campos);
    [[nodiscard]] static SalesLedgerEntry fromJson(const QJsonValue &json);

    [[nodiscard]] int orderNumber() const { return m_c.orderNumber; }
    [[nodiscard]] const QString &productName() const { return m_c.productName; }
    [[nodiscard]] int quantity() const { return m_c.quantity; }
    [[nodiscard]] double lineTotal() const { return m_c.lineTotal; }
    [[nodiscard]] const QString &channel() const { return m_c.channel; }
    [[nodiscard]] const std::optional<QString> &tableName() const { return m_c.tableName; }
    [[nodiscard]] const std::optional<QString> &customerName() const { return m_c.customerName; }
    [[nodiscard]] const QString &paymentMethods() const { return m_c.paymentMethods; }
    [[nodiscard]] const QString &placeLabel() const { return m_placeLabel; }
    [[nodiscard]] const Campos &campos() const { return m_c; }

    // A dine-in order reads as its table's label alone; any other as its channel's word, then ": "
    // and the customer when there is one ("Para llevar" for takeout and for any unknown channel).
    [[nodiscard]] static QString placeLabelDe(const QString &channel, const std::optional<QString> &tableName,
                                              const std::optional<QString> &customerName);

    friend bool operator==(const SalesLedgerEntry &a, const SalesLedgerEntry &b) { return a.m_c == b.m_c; }

private:
    [[nodiscard]] QString tableNameParaQml() const { return m_c.tableName.value_or(QString()); }
    [[nodiscard]] QString customerNameParaQml() const { return m_c.customerName.value_or(QString()); }

    Campos m_c;
    // Worked out once: a long ledger's view reads it for every row it lays out.
    QString m_placeLabel;
};

// One expense of the period, as the fifteen-column ledger shows it.
class ExpenseLedgerEntry {
    Q_GADGET
    QML_VALUE_TYPE(expenseLedgerEntry)
    Q_PROPERTY(QDateTime expenseDate READ expenseDate CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    // "" when there is none, for every optional text below.
    Q_PROPERTY(QString receiptNumber READ receiptNumberParaQml CONSTANT)
    Q_PROPERTY(QString categoryName READ categoryName CONSTANT)
    Q_PROPERTY(QString supplierName READ supplierNameParaQml CONSTANT)
    Q_PROPERTY(QString invoiceNumber READ invoiceNumberParaQml CONSTANT)
    Q_PROPERTY(QString paymentMethod READ paymentMethodParaQml CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    // 0 when there is none; hasSubtotal / hasTaxes tell an absent amount from a zero one.
    Q_PROPERTY(double subtotal READ subtotalParaQml CONSTANT)
    Q_PROPERTY(bool hasSubtotal READ hasSubtotal CONSTANT)
    Q_PROPERTY(double taxes READ taxesParaQml CONSTANT)
    Q_PROPERTY(bool hasTaxes READ hasTaxes CONSTANT)
    Q_PROPERTY(double total READ total CONSTANT)
    Q_PROPERTY(QString createdByName READ createdByName CONSTANT)
    Q_PROPERTY(bool paidFromCash READ paidFromCash CONSTANT)
    Q_PROPERTY(QString cashSessionLabel READ cashSessionLabelParaQml CONSTANT)
    Q_PROPERTY(bool aCredito READ aCredito CONSTANT)
    Q_PROPERTY(double saldo READ saldo CONSTANT)

public:
    struct Campos {
        QDateTime expenseDate;
        QDateTime createdAt;
        std::optional<QString> receiptNumber;
        QString categoryName;
        std::optional<QString> supplierName;
        std::optional<QString> invoiceNumber;
        std::optional<QString> paymentMethod;
        QString description;
        std::optional<double> subtotal;
        std::optional<double> taxes;
        double total = 0;
        QString createdByName;
        bool paidFromCash = false;
        std::optional<QString> cashSessionLabel;
        bool aCredito = false;
        double saldo = 0;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    ExpenseLedgerEntry() = default;
    explicit ExpenseLedgerEntry(Campos campos) : m_c(std::move(campos)) {}
    [[nodiscard]] static ExpenseLedgerEntry fromJson(const QJsonValue &json);

    [[nodiscard]] const QDateTime &expenseDate() const { return m_c.expenseDate; }
    [[nodiscard]] const QDateTime &createdAt() const { return m_c.createdAt; }
    [[nodiscard]] const std::optional<QString> &receiptNumber() const { return m_c.receiptNumber; }
    [[nodiscard]] const QString &categoryName() const { return m_c.categoryName; }
    [[nodiscard]] const std::optional<QString> &supplierName() const { return m_c.supplierName; }
    [[nodiscard]] const std::optional<QString> &invoiceNumber() const { return m_c.invoiceNumber; }
    [[nodiscard]] const std::optional<QString> &paymentMethod() const { return m_c.paymentMethod; }
    [[nodiscard]] const QString &description() const { return m_c.description; }
    [[nodiscard]] const std::optional<double> &subtotal() const { return m_c.subtotal; }
    [[nodiscard]] bool hasSubtotal() const { return m_c.subtotal.has_value(); }
    [[nodiscard]] const std::optional<double> &taxes() const { return m_c.taxes; }
    [[nodiscard]] bool hasTaxes() const { return m_c.taxes.has_value(); }
    [[nodiscard]] double total() const { return m_c.total; }
    [[nodiscard]] const QString &createdByName() const { return m_c.createdByName; }
    [[nodiscard]] bool paidFromCash() const { return m_c.paidFromCash; }
    [[nodiscard]] const std::optional<QString> &cashSessionLabel() const { return m_c.cashSessionLabel; }
    [[nodiscard]] bool aCredito() const { return m_c.aCredito; }
    [[nodiscard]] double saldo() const { return m_c.saldo; }
    [[nodiscard]] const Campos &campos() const { return m_c; }

    friend bool operator==(const ExpenseLedgerEntry &, const ExpenseLedgerEntry &) = default;

private:
    [[nodiscard]] QString receiptNumberParaQml() const { return m_c.receiptNumber.value_or(QString()); }
    [[nodiscard]] QString supplierNameParaQml() const { return m_c.supplierName.value_or(QString()); }
    [[nodiscard]] QString invoiceNumberParaQml() const { return m_c.invoiceNumber.value_or(QString()); }
    [[nodiscard]] QString paymentMethodParaQml() const { return m_c.paymentMethod.value_or(QString()); }
    [[nodiscard]] double subtotalParaQml() const { return m_c.subtotal.value_or(0.0); }
    [[nodiscard]] double taxesParaQml() const { return m_c.taxes.value_or(0.0); }
    [[nodiscard]] QString cashSessionLabelParaQml() const { return m_c.cashSessionLabel.value_or(QString()); }

    Campos m_c;
};

// One stock movement of the period.
class InventoryMovementEntry {
    Q_GADGET
    QML_VALUE_TYPE(inventoryMovementEntry)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(QString ingredientName READ ingredientName CONSTANT)
    // "" when the ingredient has no category.
    Q_PROPERTY(QString categoryName READ categoryNameParaQml CONSTANT)
    // A movement type code: "ENTRADA", "SALIDA", "AJUSTE", "MERMA", "PRODUCCION".
    Q_PROPERTY(QString type READ type CONSTANT)
    // Signed as the server sends it.
    Q_PROPERTY(double quantity READ quantity CONSTANT)
    Q_PROPERTY(QString unit READ unit CONSTANT)
    Q_PROPERTY(double value READ value CONSTANT)
    // "" when there is none.
    Q_PROPERTY(QString reason READ reasonParaQml CONSTANT)
    // Whether it adds stock: an "ENTRADA", or an "AJUSTE" of 0 or more.
    Q_PROPERTY(bool isEntrada READ isEntrada CONSTANT)
    // The type in words ("Salida por venta"); an unknown code as it came.
    Q_PROPERTY(QString typeLabel READ typeLabel CONSTANT)

public:
    struct Campos {
        QDateTime createdAt;
        QString ingredientName;
        std::optional<QString> categoryName;
        QString type;
        double quantity = 0;
        QString unit;
        double value = 0;
        std::optional<QString> reason;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    InventoryMovementEntry() = default;
    explicit InventoryMovementEntry(Campos campos) : m_c(std::move(campos)) {}
    [[nodiscard]] static InventoryMovementEntry fromJson(const QJsonValue &json);

    [[nodiscard]] const QDateTime &createdAt() const { return m_c.createdAt; }
    [[nodiscard]] const QString &ingredientName() const { return m_c.ingredientName; }
    [[nodiscard]] const std::optional<QString> &categoryName() const { return m_c.categoryName; }
    [[nodiscard]] const QString &type() const { return m_c.type; }
    [[nodiscard]] double quantity() const { return m_c.quantity; }
    [[nodiscard]] const QString &unit() const { return m_c.unit; }
    [[nodiscard]] double value() const { return m_c.value; }
    [[nodiscard]] const std::optional<QString> &reason() const { return m_c.reason; }
    [[nodiscard]] bool isEntrada() const;
    [[nodiscard]] QString typeLabel() const;
    [[nodiscard]] const Campos &campos() const { return m_c; }

    friend bool operator==(const InventoryMovementEntry &, const InventoryMovementEntry &) = default;

private:
    [[nodiscard]] QString categoryNameParaQml() const { return m_c.categoryName.value_or(QString()); }
    [[nodiscard]] QString reasonParaQml() const { return m_c.reason.value_or(QString()); }

    Campos m_c;
};

// Whole numbers as the reply wrote them. Qt's parser keeps no difference between 12 and 12.0, so a
// reply's text is checked before it is read: every value of one of `claves`, at any depth, that is a
// number written with a fraction or an exponent fails the reply (DecodingException naming
// `registro` and the key). Values of other kinds are left to the record's own reading, which also
// refuses texts and nulls. The scan is one pass over the bytes and builds nothing.
void exigirEnterosEscritos(QByteArrayView cuerpo, std::initializer_list<QLatin1String> claves,
                           const QString &registro);
