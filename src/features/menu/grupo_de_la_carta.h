#pragma once
#include "features/menu/menu_models.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class PromotionsProvider;

// One section of the menu as it is shown: a category, the built-in "Promociones" or "Sin categoría".
class GrupoDeLaCarta {
    Q_GADGET
    QML_VALUE_TYPE(grupoDeLaCarta)
    Q_PROPERTY(QString title READ title CONSTANT)
    // "" for the two built-in sections (see hasCategory).
    Q_PROPERTY(QString categoryId READ categoryIdParaQml CONSTANT)
    Q_PROPERTY(bool hasCategory READ hasCategory CONSTANT)
    // Product values, in the catalogue's order.
    Q_PROPERTY(QVariantList products READ productsParaQml CONSTANT)

public:
    GrupoDeLaCarta() = default;
    GrupoDeLaCarta(QString title, std::optional<QString> categoryId, QList<Product> products)
        : m_title(std::move(title)), m_categoryId(std::move(categoryId)), m_products(std::move(products)) {}

    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] const std::optional<QString> &categoryId() const { return m_categoryId; }
    [[nodiscard]] bool hasCategory() const { return m_categoryId.has_value(); }
    [[nodiscard]] const QList<Product> &products() const { return m_products; }

    friend bool operator==(const GrupoDeLaCarta &, const GrupoDeLaCarta &) = default;

private:
    [[nodiscard]] QString categoryIdParaQml() const { return m_categoryId.value_or(QString()); }
    [[nodiscard]] QVariantList productsParaQml() const;

    QString m_title;
    std::optional<QString> m_categoryId;
    QList<Product> m_products;
};

Q_DECLARE_METATYPE(GrupoDeLaCarta)

// The catalogue in its sections: every product with a promotion in force (PromotionsProvider's
// promocionVigenteDe) under "Promociones" only, the rest under their categories in order, and those
// without a known category last under "Sin categoría". A category named "promociones" (any case,
// blanks around) takes the promoted products at its head instead of a separate leading section.
// `ocultarVacias` leaves out categories that end up empty. Changes nothing.
[[nodiscard]] QList<GrupoDeLaCarta> agruparConPromociones(const QList<MenuCategory> &categories,
                                                          const QList<Product> &products,
                                                          const PromotionsProvider &promotions,
                                                          bool ocultarVacias = false);
