/*
 * Builds a large menu and its promotions from index arithmetic alone, so two runs get the same
 * data except for the promotion dates, which are set around the current time. Products are made as
 * JSON and then parsed into Product values, while categories and promotions stay JSON for the
 * caller to load. The id functions tie the parts together: a promotion reaches its targets because
 * both sides derive the id from the same index.
 */
#pragma once
// A large restaurant's menu for the benchmarks: 5,000 products in 50 categories under 200 promotions
// of every kind and target, with days, dates and switched-off ones among them.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "features/menu/menu_models.h"

namespace menu_grande {

constexpr int kProductos = 5000;
constexpr int kPromociones = 200;
constexpr int kCategorias = 50;

inline QString idDeProducto(int i) {
    return QStringLiteral("prod-%1").arg(i, 5, 10, QLatin1Char('0'));
}
inline QString idDeCategoria(int i) {
    return QStringLiteral("cat-%1").arg(i);
}

// A menu shaped like a large restaurant's: prices with odd cents, one product in 25 without a category.
inline QJsonArray platos() {
    QJsonArray out;
    for (int i = 0; i < kProductos; ++i) {
        // The price runs from 1000 to 49999 and takes its cents from i % 100: product 7 gets 55433
        // % 49000 = 6433, plus 1000 and 0.07, sent as the text 7433.07.
        QJsonObject o{{"id", idDeProducto(i)},
                      {"name", QStringLiteral("Plato %1").arg(i)},
                      {"price", QString::number(1000 + (i * 7919) % 49000 + (i % 100) / 100.0, 'f', 2)},
                      {"station", i % 3 ? "KITCHEN" : "BAR"}};
        // The products skipped here are the ones i % 50 would put in cat-0 or cat-25, so the other
        // 48 categories hold 100 products each.
        if (i % 25) o.insert("categoryId", idDeCategoria(i % kCategorias));
        out.append(o);
    }
    return out;
}

inline QList<Product> catalogo() {
    QList<Product> out;
    out.reserve(kProductos);
    for (const QJsonValue &o : platos())
        out << Product::fromJson(o);
    return out;
}

inline QJsonArray categorias() {
    QJsonArray out;
    for (int i = 0; i < kCategorias; ++i)
        out.append(QJsonObject{{"id", idDeCategoria(i)}, {"name", QStringLiteral("Categoría %1").arg(i)}});
    return out;
}

// Every kind of promotion and target, with days, dates and switched-off ones among them.
inline QJsonArray promociones() {
    const QDateTime ahora = QDateTime::currentDateTime();
    QJsonArray out;
    for (int i = 0; i < kPromociones; ++i) {
        QJsonObject o{{"id", QStringLiteral("promo-%1").arg(i)}, {"name", QStringLiteral("Promo %1").arg(i)}};
        QJsonArray productos;
        const int cuantos = 1 + i % 5;
        // The ids within one promotion never repeat: promotion 3 names products 291, 1304, 2317
        // and 3330.
        for (int k = 0; k < cuantos; ++k)
            productos.append(QJsonObject{{"productId", idDeProducto((i * 97 + k * 1013) % kProductos)},
                                         {"product", QJsonObject{{"name", QStringLiteral("Plato")}}}});
        switch (i % 4) {
        case 0:
            o.insert("discountType", "PERCENTAGE");
            o.insert("discountValue", QString::number(5 + i % 30) + QStringLiteral(".00"));
            o.insert("categoryId", idDeCategoria(i % kCategorias));
            o.insert("category", QJsonObject{{"name", QStringLiteral("Categoría")}});
            break;
        case 1:
            o.insert("discountType", "FIXED");
            o.insert("discountValue", 500 + 250 * (i % 7));
            o.insert("products", productos);
            break;
        case 2:
            o.insert("discountType", "BUY_X_PAY_Y");
            o.insert("discountValue", QJsonValue(QJsonValue::Null));
            o.insert("buyQuantity", 2 + i % 2);
            o.insert("payQuantity", 1 + i % 2);
            o.insert("products", productos);
            break;
        default:
            o.insert("discountType", "PERCENTAGE");
            o.insert("discountValue", 10);
            o.insert("products", productos);
            // All seven weekdays and 30 days either side of now make the schedule cover the
            // present on whatever day the benchmark runs.
            o.insert("weekdays", QJsonArray{1, 2, 3, 4, 5, 6, 7});
            o.insert("startsAt", ahora.addDays(-30).toUTC().toString(Qt::ISODateWithMs));
            o.insert("endsAt", ahora.addDays(30).toUTC().toString(Qt::ISODateWithMs));
            break;
        }
        // Indexes ending in 9 are odd, so the 20 switched-off promotions are all FIXED or
        // scheduled PERCENTAGE ones; the rest carry no active key.
        if (i % 10 == 9) o.insert("active", false);
        out.append(o);
    }
    return out;
}

} // namespace menu_grande
