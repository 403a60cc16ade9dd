#pragma once
#include "features/menu/menu_models.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// Orders as the client holds them: immutable values read from the server's JSON (or built for the
// offline path), every change a new value. Reading fails with DecodingException when a required key is
// missing, a strict amount is unreadable or a nested value is of the wrong JSON kind, so a whole reply
// is read or not at all.

// The channels and states the client tells apart.
namespace canales {
inline const QString kMesa = QStringLiteral("DINE_IN");
inline const QString kParaLlevar = QStringLiteral("TAKEOUT");
inline const QString kDomicilio = QStringLiteral("DELIVERY");
inline const QString kPlataforma = QStringLiteral("PLATFORM");
inline const QString kMostrador = QStringLiteral("COUNTER");
} // namespace canales
namespace estados {
inline const QString kAbierto = QStringLiteral("OPEN");
inline const QString kCerrado = QStringLiteral("CLOSED");
inline const QString kCancelado = QStringLiteral("CANCELLED");
inline const QString kPendiente = QStringLiteral("PENDING");
inline const QString kPreparando = QStringLiteral("PREPARING");
inline const QString kListo = QStringLiteral("READY");
inline const QString kEntregado = QStringLiteral("DELIVERED");
} // namespace estados

// Provisional ids of what the server has not confirmed yet.
inline const QString kPrefijoLocal = QStringLiteral("local-");
inline const QString kPrefijoPendiente = QStringLiteral("pending-");

// One chosen option on a line.
class OrderLineModifierModel {
    Q_GADGET
    QML_VALUE_TYPE(orderLineModifierModel)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(double priceDelta READ priceDelta CONSTANT)

public:
    OrderLineModifierModel() = default;
    OrderLineModifierModel(QString name, double priceDelta)
        : m_name(std::move(name)), m_priceDelta(priceDelta) {}

    // "name" (else "nameSnapshot") and a strictly read "priceDelta" (else "priceDeltaSnapshot").
    [[nodiscard]] static OrderLineModifierModel fromJson(const QJsonObject &json);

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] double priceDelta() const { return m_priceDelta; }

    friend bool operator==(const OrderLineModifierModel &, const OrderLineModifierModel &) = default;

private:
    QString m_name;
    double m_priceDelta = 0;
};

// One line of an order.
class OrderLineModel {
    Q_GADGET
    QML_VALUE_TYPE(orderLineModel)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString productId READ productId CONSTANT)
    Q_PROPERTY(QString productName READ productName CONSTANT)
    Q_PROPERTY(QString station READ station CONSTANT)
    Q_PROPERTY(int quantity READ quantity CONSTANT)
    Q_PROPERTY(double unitPrice READ unitPrice CONSTANT)
    // NaN when none (see hasOriginalUnitPrice).
    Q_PROPERTY(double originalUnitPrice READ originalUnitPriceParaQml CONSTANT)
    Q_PROPERTY(bool hasOriginalUnitPrice READ hasOriginalUnitPrice CONSTANT)
    Q_PROPERTY(double lineDiscount READ lineDiscount CONSTANT)
    // "" when none.
    Q_PROPERTY(QString notes READ notesParaQml CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QVariantList modifiers READ modifiersParaQml CONSTANT)
    Q_PROPERTY(bool isPendingSync READ isPendingSync CONSTANT)
    Q_PROPERTY(double lineTotal READ lineTotal CONSTANT)

public:
    struct Campos {
        QString id;
        QString productId;
        QString productName;
        QString station;
        int quantity = 0;
        double unitPrice = 0;
        std::optional<double> originalUnitPrice;
        double lineDiscount = 0;
        std::optional<QString> notes;
        QString status;
        QList<OrderLineModifierModel> modifiers;
        bool isPendingSync = false;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    OrderLineModel() = default;
    explicit OrderLineModel(Campos campos) : m(std::move(campos)) {}

    [[nodiscard]] static OrderLineModel fromJson(const QJsonObject &json);

    [[nodiscard]] const Campos &campos() const { return m; }
    [[nodiscard]] const QString &id() const { return m.id; }
    [[nodiscard]] const QString &productId() const { return m.productId; }
    [[nodiscard]] const QString &productName() const { return m.productName; }
    [[nodiscard]] const QString &station() const { return m.station; }
    [[nodiscard]] int quantity() const { return m.quantity; }
    [[nodiscard]] double unitPrice() const { return m.unitPrice; }
    [[nodiscard]] const std::optional<double> &originalUnitPrice() const { return m.originalUnitPrice; }
    [[nodiscard]] bool hasOriginalUnitPrice() const { return m.originalUnitPrice.has_value(); }
    [[nodiscard]] double lineDiscount() const { return m.lineDiscount; }
    [[nodiscard]] const std::optional<QString> &notes() const { return m.notes; }
    [[nodiscard]] const QString &status() const { return m.status; }
    [[nodiscard]] const QList<OrderLineModifierModel> &modifiers() const { return m.modifiers; }
    [[nodiscard]] bool isPendingSync() const { return m.isPendingSync; }

    // quantity × (unit price + the options' deltas) − the discount, never below 0.
    [[nodiscard]] double lineTotal() const;
    // The same in whole units of Money::decimalesDeCobro().
    [[nodiscard]] qint64 lineTotalEnUnidades() const;

    [[nodiscard]] OrderLineModel withStatus(QString status) const;

    friend bool operator==(const OrderLineModel &, const OrderLineModel &) = default;

private:
    [[nodiscard]] double originalUnitPriceParaQml() const;
    [[nodiscard]] QString notesParaQml() const { return m.notes.value_or(QString()); }
    [[nodiscard]] QVariantList modifiersParaQml() const;

    Campos m;
};

// One order. Copies share their fields, so a list of orders is cheap to copy.
class OrderModel {
    Q_GADGET
    QML_VALUE_TYPE(orderModel)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(int orderNumber READ orderNumber CONSTANT)
    // Each optional text reads "" when none.
    Q_PROPERTY(QString tableId READ tableIdParaQml CONSTANT)
    Q_PROPERTY(QString tableName READ tableNameParaQml CONSTANT)
    Q_PROPERTY(QString channel READ channel CONSTANT)
    Q_PROPERTY(QString customerName READ customerNameParaQml CONSTANT)
    Q_PROPERTY(QString customerPhone READ customerPhoneParaQml CONSTANT)
    Q_PROPERTY(QString deliveryAddress READ deliveryAddressParaQml CONSTANT)
    Q_PROPERTY(QString platformName READ platformNameParaQml CONSTANT)
    // Invalid when none.
    Q_PROPERTY(QDateTime deliveredAt READ deliveredAtParaQml CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAtParaQml CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QVariantList lines READ linesParaQml CONSTANT)
    Q_PROPERTY(bool isPendingSync READ isPendingSync CONSTANT)
    Q_PROPERTY(double pagado READ pagado CONSTANT)
    Q_PROPERTY(double total READ total CONSTANT)
    Q_PROPERTY(double ahorro READ ahorro CONSTANT)
    Q_PROPERTY(double pendiente READ pendiente CONSTANT)
    Q_PROPERTY(bool isDineIn READ isDineIn CONSTANT)
    Q_PROPERTY(bool isPlatform READ isPlatform CONSTANT)
    Q_PROPERTY(QString displayLabel READ displayLabel CONSTANT)

public:
    struct Campos {
        QString id;
        int orderNumber = 0;
        std::optional<QString> tableId;
        std::optional<QString> tableName;
        QString channel = canales::kMesa;
        std::optional<QString> customerName;
        std::optional<QString> customerPhone;
        std::optional<QString> deliveryAddress;
        std::optional<QString> platformName;
        std::optional<QDateTime> deliveredAt;
        std::optional<QDateTime> createdAt;
        QString status;
        QList<OrderLineModel> lines;
        bool isPendingSync = false;
        double pagado = 0;

        friend bool operator==(const Campos &, const Campos &) = default;
    };

    OrderModel();
    explicit OrderModel(Campos campos);

    [[nodiscard]] static OrderModel fromJson(const QJsonObject &json);

    [[nodiscard]] const Campos &campos() const { return *d; }
    [[nodiscard]] const QString &id() const { return d->id; }
    [[nodiscard]] int orderNumber() const { return d->orderNumber; }
    [[nodiscard]] const std::optional<QString> &tableId() const { return d->tableId; }
    [[nodiscard]] const std::optional<QString> &tableName() const { return d->tableName; }
    [[nodiscard]] const QString &channel() const { return d->channel; }
    [[nodiscard]] const std::optional<QString> &customerName() const { return d->customerName; }
    [[nodiscard]] const std::optional<QString> &customerPhone() const { return d->customerPhone; }
    [[nodiscard]] const std::optional<QString> &deliveryAddress() const { return d->deliveryAddress; }
    [[nodiscard]] const std::optional<QString> &platformName() const { return d->platformName; }
    [[nodiscard]] const std::optional<QDateTime> &deliveredAt() const { return d->deliveredAt; }
    [[nodiscard]] const std::optional<QDateTime> &createdAt() const { return d->createdAt; }
    [[nodiscard]] const QString &status() const { return d->status; }
    [[nodiscard]] const QList<OrderLineModel> &lines() const { return d->lines; }
    [[nodiscard]] bool isPendingSync() const { return d->isPendingSync; }
    [[nodiscard]] double pagado() const { return d->pagado; }

    // Over the lines that are not cancelled. Summed in whole units of Money::decimalesDeCobro(), as
    // is what was paid, so an order paid to the cent has exactly nothing pending.
    [[nodiscard]] double total() const;
    [[nodiscard]] double ahorro() const;
    // What is still to charge, never below 0.
    [[nodiscard]] double pendiente() const;
    [[nodiscard]] qint64 totalEnUnidades() const;
    [[nodiscard]] qint64 pendienteEnUnidades() const;
    [[nodiscard]] bool isDineIn() const { return d->channel == canales::kMesa; }
    [[nodiscard]] bool isPlatform() const { return d->channel == canales::kPlataforma; }
    [[nodiscard]] QString displayLabel() const;

    [[nodiscard]] OrderModel withLines(QList<OrderLineModel> lines) const;
    [[nodiscard]] OrderModel withPagado(double pagado) const;
    [[nodiscard]] OrderModel withStatus(QString status) const;
    [[nodiscard]] OrderModel withPendingSync(bool isPendingSync) const;
    // The line of that id with a new status; the order unchanged when it has no such line.
    [[nodiscard]] OrderModel withLineStatus(const QString &lineId, const QString &status) const;

    friend bool operator==(const OrderModel &a, const OrderModel &b) { return a.d == b.d || *a.d == *b.d; }

private:
    template <class Cambio> [[nodiscard]] OrderModel cambiado(Cambio &&cambio) const {
        Campos copia = *d;
        cambio(copia);
        return OrderModel(std::move(copia));
    }
    [[nodiscard]] QString tableIdParaQml() const { return d->tableId.value_or(QString()); }
    [[nodiscard]] QString tableNameParaQml() const { return d->tableName.value_or(QString()); }
    [[nodiscard]] QString customerNameParaQml() const { return d->customerName.value_or(QString()); }
    [[nodiscard]] QString customerPhoneParaQml() const { return d->customerPhone.value_or(QString()); }
    [[nodiscard]] QString deliveryAddressParaQml() const { return d->deliveryAddress.value_or(QString()); }
    [[nodiscard]] QString platformNameParaQml() const { return d->platformName.value_or(QString()); }
    [[nodiscard]] QDateTime deliveredAtParaQml() const { return d->deliveredAt.value_or(QDateTime()); }
    [[nodiscard]] QDateTime createdAtParaQml() const { return d->createdAt.value_or(QDateTime()); }
    [[nodiscard]] QVariantList linesParaQml() const;

    std::shared_ptr<const Campos> d;
};

// Where an order is, as screens name it: the table for "DINE_IN", the platform's name (else
// "Plataforma") for "PLATFORM", "Domicilio: " + the customer for "DELIVERY", and "Para llevar: " + the
// customer for any other channel or none.
[[nodiscard]] QString channelDisplayLabel(const std::optional<QString> &channel,
                                          const std::optional<QString> &customerName,
                                          const std::optional<QString> &platformName,
                                          const std::optional<QString> &tableName);
// The title of kitchen tickets and the table line of receipts: "Mesa: " + the table for "DINE_IN" or no
// channel, otherwise the display label.
[[nodiscard]] QString channelReceiptLabel(const std::optional<QString> &channel,
                                          const std::optional<QString> &customerName,
                                          const std::optional<QString> &platformName,
                                          const std::optional<QString> &tableName);

// `existing` in its order, then the lines of `incoming` whose id is neither among them nor met earlier
// in `incoming`.
[[nodiscard]] QList<OrderLineModel> unirLineas(const QList<OrderLineModel> &existing,
                                               const QList<OrderLineModel> &incoming);

// The amount of a line: quantity × (unitPrice + extra) − lineDiscount, where extra is the sum of the
// chosen options' deltas; 0 when the discount is not below the gross, never negative. Worked in whole
// units of Money::decimalesDeCobro() (each price rounded to them first), so lines add up exactly.
[[nodiscard]] double totalDeLinea(int quantity, double unitPrice, double extra, double lineDiscount);
[[nodiscard]] qint64 unidadesDeLinea(int quantity, double unitPrice, double extra, double lineDiscount);
// What the promotions save on a picked line: the lowering of the unit price on every unit plus the
// line's discount. The options are priced in full and do not count.
[[nodiscard]] double ahorroDeLinea(int quantity, double unitPrice, double originalUnitPrice,
                                   double lineDiscount);

// A line picked in order taking and not sent yet. The unit price is the one the caller priced it at
// (the promotional price when a promotion lowers it), so a line taken offline shows and charges what it
// would online.
class CartLineDraft {
    Q_GADGET
    QML_VALUE_TYPE(cartLineDraft)
    Q_PROPERTY(QString productId READ productId CONSTANT)
    Q_PROPERTY(QString productName READ productName CONSTANT)
    Q_PROPERTY(int quantity READ quantity CONSTANT)
    Q_PROPERTY(QString notes READ notes CONSTANT)
    // The chosen options' names, in the order the line lists them.
    Q_PROPERTY(QStringList modifierNames READ modifierNames CONSTANT)
    Q_PROPERTY(QString clientRequestId READ clientRequestId CONSTANT)
    Q_PROPERTY(double lineDiscount READ lineDiscount CONSTANT)
    Q_PROPERTY(double unitPrice READ unitPrice CONSTANT)
    Q_PROPERTY(double total READ total CONSTANT)
    Q_PROPERTY(double ahorro READ ahorro CONSTANT)
    // False only for the empty value QML starts a property of this type with.
    Q_PROPERTY(bool valida READ valida CONSTANT)

public:
    // What the line keeps of the catalogue product and of each chosen option.
    struct Producto {
        QString id;
        QString name;
        QString station;
        double price = 0;
    };
    struct Opcion {
        QString id;
        QString name;
        double priceDelta = 0;
    };

    // An empty line (no product, quantity 0), for QML's default value; never sent.
    CartLineDraft();
    // `unitPrice` none: the product's own price.
    CartLineDraft(Producto product, int quantity, QString notes, QList<Opcion> modifiers, double lineDiscount,
                  std::optional<double> unitPrice = std::nullopt);
    // The same from the catalogue's records, as the product picker builds it.
    CartLineDraft(const Product &product, int quantity, QString notes,
                  const QList<ProductModifier> &modifiers, double lineDiscount,
                  std::optional<double> unitPrice = std::nullopt);

    [[nodiscard]] const Producto &product() const { return m_product; }
    [[nodiscard]] const QString &productId() const { return m_product.id; }
    [[nodiscard]] const QString &productName() const { return m_product.name; }
    [[nodiscard]] int quantity() const { return m_quantity; }
    [[nodiscard]] const QString &notes() const { return m_notes; }
    [[nodiscard]] const QList<Opcion> &modifiers() const { return m_modifiers; }
    [[nodiscard]] QStringList modifierNames() const;
    [[nodiscard]] const QString &clientRequestId() const { return m_clientRequestId; }
    [[nodiscard]] double lineDiscount() const { return m_lineDiscount; }
    [[nodiscard]] double unitPrice() const { return m_unitPrice; }
    [[nodiscard]] bool valida() const { return !m_clientRequestId.isEmpty(); }
    // totalDeLinea and ahorroDeLinea of this line, against the product's list price.
    [[nodiscard]] double total() const;
    [[nodiscard]] double ahorro() const;

    // The line as the server receives it: "productId", "quantity", "notes" (when not empty),
    // "modifierIds" (when any), "clientRequestId".
    [[nodiscard]] QJsonObject toRequestLine() const;
    // The line shown until the server confirms it ("pending-" + its clientRequestId).
    [[nodiscard]] OrderLineModel toOptimisticLineModel() const;

private:
    Producto m_product;
    int m_quantity = 0;
    QString m_notes;
    QList<Opcion> m_modifiers;
    QString m_clientRequestId;
    double m_lineDiscount = 0;
    double m_unitPrice = 0;
};

Q_DECLARE_METATYPE(OrderLineModifierModel)
Q_DECLARE_METATYPE(OrderLineModel)
Q_DECLARE_METATYPE(OrderModel)
Q_DECLARE_METATYPE(CartLineDraft)
