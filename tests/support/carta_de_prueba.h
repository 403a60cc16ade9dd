/*
 * Builds the JSON from the inside out: opcion() results go into grupo(), groups into plato(), and
 * categorias(), platos() and promociones() return the finished arrays. Those arrays are tied only
 * by id strings: a dish names its category in categoryId, a promotion its dish in productId.
 * Nothing here checks the links, so an id changed in one array has to be changed in the others.
 */
#pragma once
// A restaurant's menu for the order-taking screens' tests and pictures: four categories, a 2x1
// burger with two groups of options, a churrasco with an amount off, a lemonade at 10 % and dishes at
// their list price. Applied by hand to the root's providers (MenuProvider::aplicar,
// PromotionsProvider::aplicar); the promotions carry no dates, so they are in force at any hour.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace carta_de_prueba {

// The whole amount becomes text with two decimals: 3000 gives "3000.00" and 0 gives "0.00".
// plato() writes its price the same way.
inline QJsonObject opcion(const QString &id, const QString &nombre, int delta) {
    return {{"id", id}, {"name", nombre}, {"priceDelta", QString::number(delta) + ".00"}};
}

// The group sits under a "modifierGroup" key, so an element of a dish's list is a wrapper and not
// the group itself.
inline QJsonObject grupo(const QString &id, const QString &nombre, int minimo, int maximo,
                         QJsonArray opciones) {
    return {{"modifierGroup", QJsonObject{{"id", id},
                                          {"name", nombre},
                                          {"minSelect", minimo},
                                          {"maxSelect", maximo},
                                          {"modifiers", opciones}}}};
}

// Without groups the dish still carries "modifierGroups", as an empty array. The station is
// KITCHEN for drinks too.
inline QJsonObject plato(const QString &id, const QString &nombre, const QString &categoria, int precio,
                         QJsonArray grupos = {}) {
    return {{"id", id},
            {"categoryId", categoria},
            {"name", nombre},
            {"price", QString::number(precio) + ".00"},
            {"station", "KITCHEN"},
            {"modifierGroups", grupos}};
}

inline QJsonArray categorias() {
    return {QJsonObject{{"id", "cat-entradas"}, {"name", "Entradas"}},
            QJsonObject{{"id", "cat-fuertes"}, {"name", "Platos fuertes"}},
            QJsonObject{{"id", "cat-bebidas"}, {"name", "Bebidas"}},
            QJsonObject{{"id", "cat-postres"}, {"name", "Postres"}}};
}

inline QJsonArray platos() {
    // The groups differ in their limits: "Término" takes exactly one option (1 to 1), "Adiciones"
    // from none to two although it offers three, so a case can try to go past the maximum.
    const QJsonArray deLaHamburguesa{
        grupo("g-termino", "Término", 1, 1,
              {opcion("m-medio", "Término medio", 0), opcion("m-tres-cuartos", "Tres cuartos", 0),
               opcion("m-bien-asada", "Bien asada", 0)}),
        grupo("g-adiciones", "Adiciones", 0, 2,
              {opcion("m-tocineta", "Tocineta", 3000), opcion("m-queso", "Queso extra", 2500),
               opcion("m-huevo", "Huevo frito", 2000)})};
    return {plato("p-empanadas", "Empanadas de pipián (3)", "cat-entradas", 9000),
            plato("p-patacon", "Patacón con hogao", "cat-entradas", 12000),
            plato("p-hamburguesa", "Hamburguesa de la casa", "cat-fuertes", 26000, deLaHamburguesa),
            plato("p-churrasco", "Churrasco", "cat-fuertes", 42000),
            plato("p-pollo", "Pollo asado", "cat-fuertes", 25000),
            plato("p-bandeja", "Bandeja paisa", "cat-fuertes", 32000),
            plato("p-limonada", "Limonada de coco", "cat-bebidas", 9000),
            plato("p-lulo", "Jugo de lulo", "cat-bebidas", 7000),
            plato("p-gaseosa", "Gaseosa", "cat-bebidas", 4500),
            plato("p-tres-leches", "Torta tres leches", "cat-postres", 9500),
            plato("p-obleas", "Obleas con arequipe", "cat-postres", 6000)};
}

inline QJsonArray promociones() {
    auto sobre = [](const QString &producto) { return QJsonArray{QJsonObject{{"productId", producto}}}; };
    // Three discount types, worked on the list prices: two burgers are paid as one (26000 for the
    // pair), the churrasco goes from 42000 to 37000, the lemonade from 9000 to 8100. The fixed
    // amount is text like the prices, the percentage a plain number.
    return {QJsonObject{{"id", "promo-hamburguesa"},
                        {"name", "Martes de hamburguesa"},
                        {"discountType", "BUY_X_PAY_Y"},
                        {"buyQuantity", 2},
                        {"payQuantity", 1},
                        {"products", sobre("p-hamburguesa")}},
            QJsonObject{{"id", "promo-churrasco"},
                        {"name", "Churrasco con $5.000 menos"},
                        {"discountType", "FIXED"},
                        {"discountValue", "5000.00"},
                        {"products", sobre("p-churrasco")}},
            QJsonObject{{"id", "promo-limonada"},
                        {"name", "Limonada al 10 %"},
                        {"discountType", "PERCENTAGE"},
                        {"discountValue", 10},
                        {"products", sobre("p-limonada")}}};
}

} // namespace carta_de_prueba
