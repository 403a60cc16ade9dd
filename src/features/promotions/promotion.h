#pragma once
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <limits>
#include <optional>

// The moment a price query judges every promotion at: read once per query, so that one answer never
// mixes two instants. Kept as the two things the test needs (the instant and its local weekday) so
// that judging a promotion costs two comparisons and a bit test.
struct InstanteDeConsulta {
    qint64 msDesdeEpoca = 0;
    int diaDeLaSemana = 1; // local calendar, 1 = Monday ... 7 = Sunday

    [[nodiscard]] static InstanteDeConsulta de(const QDateTime &instante);
    // The instant `ms` where local time is `desfaseSegundos` ahead of UTC.
    [[nodiscard]] static InstanteDeConsulta local(qint64 ms, int desfaseSegundos);
    // The system's clock, read once. The same as de(QDateTime::currentDateTime()) without asking the
    // time zone every time (which costs a file lookup per call on Linux): the local offset is kept
    // until the zone's next transition, and at most a minute.
    [[nodiscard]] static InstanteDeConsulta ahora();
};

// One promotion as the server sends it: a percentage or a fixed amount off each unit, or a
// take-X-pay-Y offer on the units of a line, on chosen products or on one whole category.
class Promotion {
    Q_GADGET
    QML_VALUE_TYPE(promotion)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    // "PERCENTAGE", "FIXED" or "BUY_X_PAY_Y", as the server sends it.
    Q_PROPERTY(QString discountType READ discountType CONSTANT)
    Q_PROPERTY(double discountValue READ discountValue CONSTANT)
    // 0 when there is none (see hasBuyQuantity, hasPayQuantity).
    Q_PROPERTY(int buyQuantity READ buyQuantityParaQml CONSTANT)
    Q_PROPERTY(bool hasBuyQuantity READ hasBuyQuantity CONSTANT)
    Q_PROPERTY(int payQuantity READ payQuantityParaQml CONSTANT)
    Q_PROPERTY(bool hasPayQuantity READ hasPayQuantity CONSTANT)
    Q_PROPERTY(QStringList productIds READ productIds CONSTANT)
    // "" when the promotion targets products (see hasCategory).
    Q_PROPERTY(QString categoryId READ categoryIdParaQml CONSTANT)
    Q_PROPERTY(bool hasCategory READ hasCategory CONSTANT)
    Q_PROPERTY(QList<int> weekdays READ weekdays CONSTANT)
    Q_PROPERTY(QString nombreDelObjetivo READ nombreDelObjetivo CONSTANT)
    // Local date-times; invalid when the bound is absent.
    Q_PROPERTY(QDateTime startsAt READ startsAtParaQml CONSTANT)
    Q_PROPERTY(QDateTime endsAt READ endsAtParaQml CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
    Q_PROPERTY(bool isPercentage READ isPercentage CONSTANT)
    Q_PROPERTY(QString etiquetaDeOferta READ etiquetaDeOferta CONSTANT)

public:
    Promotion() = default;

    // Throws DecodingException for a missing or non-text "id", "name" or "discountType"; a missing or
    // non-numeric "discountValue" (except on a take-X-pay-Y offer, which has no use for one and may
    // come without: it reads as 0); a "buyQuantity" or "payQuantity" that is not a JSON integer; a
    // "products" or "weekdays" that is not a list, or whose elements are not objects or numbers; or an
    // "active" that is not a boolean. An unreadable "startsAt" or "endsAt" is only an absent bound.
    [[nodiscard]] static Promotion fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QString &discountType() const { return m_discountType; }
    [[nodiscard]] double discountValue() const { return m_discountValue; }
    [[nodiscard]] const std::optional<int> &buyQuantity() const { return m_buyQuantity; }
    [[nodiscard]] const std::optional<int> &payQuantity() const { return m_payQuantity; }
    [[nodiscard]] bool hasBuyQuantity() const { return m_buyQuantity.has_value(); }
    [[nodiscard]] bool hasPayQuantity() const { return m_payQuantity.has_value(); }
    [[nodiscard]] const QStringList &productIds() const { return m_productIds; }
    [[nodiscard]] const std::optional<QString> &categoryId() const { return m_categoryId; }
    [[nodiscard]] bool hasCategory() const { return m_categoryId.has_value(); }
    [[nodiscard]] const QList<int> &weekdays() const { return m_weekdays; }
    [[nodiscard]] const QString &nombreDelObjetivo() const { return m_nombreDelObjetivo; }
    [[nodiscard]] const std::optional<QDateTime> &startsAt() const { return m_startsAt; }
    [[nodiscard]] const std::optional<QDateTime> &endsAt() const { return m_endsAt; }
    [[nodiscard]] bool active() const { return m_active; }

    [[nodiscard]] bool isPercentage() const { return m_tipo == Tipo::Porcentaje; }
    [[nodiscard]] bool isBuyXPayY() const { return m_tipo == Tipo::LlevaXPagaY; }
    // "2x1": buyQuantity, "x", payQuantity; an absent one counts as 0.
    [[nodiscard]] QString etiquetaDeOferta() const;

    // Targets the product: its id is among productIds, or its category (when it has one) is the
    // promotion's.
    [[nodiscard]] bool aplicaA(const std::optional<QString> &categoryId, const QString &productId) const;
    // In force at that moment: switched on, within both bounds (each inclusive) and on one of its
    // weekdays (none listed: every day).
    [[nodiscard]] bool vigenteEn(const QDateTime &instante) const;
    [[nodiscard]] bool vigenteEn(const InstanteDeConsulta &t) const;
    // The amount taken off each unit of price p: discountValue percent of p for a percentage, 0 for a
    // take-X-pay-Y offer, discountValue for any other kind.
    [[nodiscard]] double descuentoUnitario(double p) const;
    // The discount of a line of `quantity` units at `unitPrice`: the units a take-X-pay-Y offer gives
    // away in every complete group, or the unit discount (held within the price) on every unit. Never
    // negative.
    [[nodiscard]] double descuentoDeLinea(int quantity, double unitPrice) const;

    friend bool operator==(const Promotion &a, const Promotion &b) {
        return a.m_id == b.m_id && a.m_name == b.m_name && a.m_discountType == b.m_discountType &&
               a.m_discountValue == b.m_discountValue && a.m_buyQuantity == b.m_buyQuantity &&
               a.m_payQuantity == b.m_payQuantity && a.m_productIds == b.m_productIds &&
               a.m_categoryId == b.m_categoryId && a.m_weekdays == b.m_weekdays &&
               a.m_nombreDelObjetivo == b.m_nombreDelObjetivo && a.m_startsAt == b.m_startsAt &&
               a.m_endsAt == b.m_endsAt && a.m_active == b.m_active;
    }

private:
    enum class Tipo { Porcentaje, Fijo, LlevaXPagaY };

    [[nodiscard]] int buyQuantityParaQml() const { return m_buyQuantity.value_or(0); }
    [[nodiscard]] int payQuantityParaQml() const { return m_payQuantity.value_or(0); }
    [[nodiscard]] QString categoryIdParaQml() const { return m_categoryId.value_or(QString()); }
    [[nodiscard]] QDateTime startsAtParaQml() const { return m_startsAt.value_or(QDateTime()); }
    [[nodiscard]] QDateTime endsAtParaQml() const { return m_endsAt.value_or(QDateTime()); }

    QString m_id;
    QString m_name;
    QString m_discountType;
    double m_discountValue = 0;
    std::optional<int> m_buyQuantity;
    std::optional<int> m_payQuantity;
    QStringList m_productIds;
    std::optional<QString> m_categoryId;
    QList<int> m_weekdays;
    QString m_nombreDelObjetivo;
    std::optional<QDateTime> m_startsAt;
    std::optional<QDateTime> m_endsAt;
    bool m_active = true;

    // Worked out once from the fields above, for the queries.
    Tipo m_tipo = Tipo::Fijo;
    qint64 m_desdeMs = std::numeric_limits<qint64>::min();
    qint64 m_hastaMs = std::numeric_limits<qint64>::max();
    // Bit d set for each listed weekday d in 1..7; every day when nothing is listed.
    quint8 m_dias = 0xFE;
};

// The unit price of a product after its promotions (PromotionsProvider.priceFor).
class PromotionalPrice {
    Q_GADGET
    QML_VALUE_TYPE(promotionalPrice)
    Q_PROPERTY(double finalPrice READ finalPrice CONSTANT)
    Q_PROPERTY(double originalPrice READ originalPrice CONSTANT)
    Q_PROPERTY(bool hasPromo READ hasPromo CONSTANT)

public:
    PromotionalPrice() = default;
    PromotionalPrice(double finalPrice, double originalPrice)
        : m_finalPrice(finalPrice), m_originalPrice(originalPrice) {}

    [[nodiscard]] double finalPrice() const { return m_finalPrice; }
    [[nodiscard]] double originalPrice() const { return m_originalPrice; }
    [[nodiscard]] bool hasPromo() const { return m_finalPrice < m_originalPrice; }

    friend bool operator==(const PromotionalPrice &, const PromotionalPrice &) = default;

private:
    double m_finalPrice = 0;
    double m_originalPrice = 0;
};

// The price of an order line (PromotionsProvider.lineaDe): a lowered unit price or an amount off the
// whole line, never both. The line's amount is quantity × (unitPrice + the chosen options' deltas)
// − lineDiscount, not below 0.
class PrecioDeLinea {
    Q_GADGET
    QML_VALUE_TYPE(precioDeLinea)
    Q_PROPERTY(double unitPrice READ unitPrice CONSTANT)
    Q_PROPERTY(double originalUnitPrice READ originalUnitPrice CONSTANT)
    Q_PROPERTY(double lineDiscount READ lineDiscount CONSTANT)

public:
    PrecioDeLinea() = default;
    PrecioDeLinea(double unitPrice, double originalUnitPrice, double lineDiscount)
        : m_unitPrice(unitPrice), m_originalUnitPrice(originalUnitPrice), m_lineDiscount(lineDiscount) {}

    [[nodiscard]] double unitPrice() const { return m_unitPrice; }
    [[nodiscard]] double originalUnitPrice() const { return m_originalUnitPrice; }
    [[nodiscard]] double lineDiscount() const { return m_lineDiscount; }

    friend bool operator==(const PrecioDeLinea &, const PrecioDeLinea &) = default;

private:
    double m_unitPrice = 0;
    double m_originalUnitPrice = 0;
    double m_lineDiscount = 0;
};

Q_DECLARE_METATYPE(Promotion)
Q_DECLARE_METATYPE(PromotionalPrice)
Q_DECLARE_METATYPE(PrecioDeLinea)

// x rounded to cents the way the engine does everywhere: Money's rounding at the decimals of prices,
// on the exact stored value with halves away from zero (0.125 gives 0.13, 1.005 gives 1.0).
[[nodiscard]] double redondearACentavos(double x);

// The weekdays in Spanish words: "lunes, miércoles y viernes"; "todos los días" when none of 1..7.
[[nodiscard]] QString nombreDeDias(const QList<int> &weekdays);

// The engines over any list of promotions, in its order, judged at `ahora` (the system's clock, read
// once, when not given). Discounts never add up: only the largest one counts. A negative price gets
// no promotion.
[[nodiscard]] PromotionalPrice resolvePromotionalPrice(const std::optional<QString> &categoryId,
                                                       const QString &productId,
                                                       const QList<Promotion> &promotions, double price,
                                                       const std::optional<QDateTime> &ahora = std::nullopt);
[[nodiscard]] PrecioDeLinea resolverLinea(int quantity, const std::optional<QString> &categoryId,
                                          const QString &productId, const QList<Promotion> &promotions,
                                          double unitPrice,
                                          const std::optional<QDateTime> &ahora = std::nullopt);
// The first take-X-pay-Y offer in force on the product.
[[nodiscard]] std::optional<Promotion> ofertaDe(const std::optional<QString> &categoryId,
                                                const QString &productId, const QList<Promotion> &promotions,
                                                const std::optional<QDateTime> &ahora = std::nullopt);
// The promotion that puts the product among the promotions: the one with the largest unit discount
// on a price of 100 (above 0), else the first take-X-pay-Y offer in force.
[[nodiscard]] std::optional<Promotion>
promocionVigenteDe(const std::optional<QString> &categoryId, const QString &productId,
                   const QList<Promotion> &promotions, const std::optional<QDateTime> &ahora = std::nullopt);

// The same four, over the promotions of `promotions` that target the product, given as a function
// that calls its argument with each of them in list order. PromotionsProvider feeds them from an
// index instead of a walk over the whole list.
namespace motorDePrecios {

// Every promotion of the list that targets the product, in list order: the plain walk.
inline auto sobreLaLista(const std::optional<QString> &categoryId, const QString &productId,
                         const QList<Promotion> &promotions) {
    return [&categoryId, &productId, &promotions](auto &&visitar) {
        for (const Promotion &promo : promotions)
            if (promo.aplicaA(categoryId, productId)) visitar(promo);
    };
}

template <class Recorrer>
PromotionalPrice precio(Recorrer &&recorrer, const InstanteDeConsulta &t, double p) {
    if (!(p >= 0)) return PromotionalPrice(p, p);
    double mejor = 0;
    recorrer([&](const Promotion &promo) {
        if (!promo.vigenteEn(t)) return;
        const double u = promo.descuentoUnitario(p);
        if (u > mejor) mejor = u;
    });
    if (mejor <= 0) return PromotionalPrice(p, p);
    return PromotionalPrice(redondearACentavos(std::clamp(p - mejor, 0.0, p)), p);
}

template <class Recorrer>
PrecioDeLinea linea(Recorrer &&recorrer, const InstanteDeConsulta &t, int q, double p) {
    if (!(p >= 0)) return PrecioDeLinea(redondearACentavos(p), p, 0);
    double mejorLinea = 0;
    double mejorUnidad = 0;
    recorrer([&](const Promotion &promo) {
        if (!promo.vigenteEn(t)) return;
        if (promo.isBuyXPayY()) {
            const double d = promo.descuentoDeLinea(q, p);
            if (d > mejorLinea) mejorLinea = d;
        } else {
            const double u = promo.descuentoUnitario(p);
            if (u > mejorUnidad) mejorUnidad = u;
        }
    });
    const double unidad = redondearACentavos(std::clamp(p - mejorUnidad, 0.0, p));
    // Only a real line discount competes: without one, the rounded unit price stands even when the
    // rounding went up.
    if (mejorLinea > 0 && mejorLinea > (p - unidad) * q)
        return PrecioDeLinea(p, p, redondearACentavos(mejorLinea));
    return PrecioDeLinea(unidad, p, 0);
}

template <class Recorrer> std::optional<Promotion> oferta(Recorrer &&recorrer, const InstanteDeConsulta &t) {
    const Promotion *primera = nullptr;
    recorrer([&](const Promotion &promo) {
        if (!primera && promo.isBuyXPayY() && promo.vigenteEn(t)) primera = &promo;
    });
    return primera ? std::optional<Promotion>(*primera) : std::nullopt;
}

template <class Recorrer> std::optional<Promotion> vigente(Recorrer &&recorrer, const InstanteDeConsulta &t) {
    const Promotion *mejor = nullptr;
    double puntos = 0;
    const Promotion *primeraOferta = nullptr;
    recorrer([&](const Promotion &promo) {
        if (!promo.vigenteEn(t)) return;
        if (promo.isBuyXPayY()) {
            if (!primeraOferta) primeraOferta = &promo;
            return;
        }
        const double u = promo.descuentoUnitario(100);
        if (u > puntos) {
            puntos = u;
            mejor = &promo;
        }
    });
    if (mejor) return *mejor;
    if (primeraOferta) return *primeraOferta;
    return std::nullopt;
}

} // namespace motorDePrecios
