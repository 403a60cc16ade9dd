#pragma once
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The catalogue as the server sends it. Each fromJson reads one object by strict rules and throws
// DecodingException for a record that breaks them, so that one bad record fails the whole reply
// rather than showing a dish at a wrong price.

// One category of the menu.
class MenuCategory {
    Q_GADGET
    QML_VALUE_TYPE(menuCategory)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)

public:
    MenuCategory() = default;
    MenuCategory(QString id, QString name) : m_id(std::move(id)), m_name(std::move(name)) {}

    [[nodiscard]] static MenuCategory fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }

    friend bool operator==(const MenuCategory &, const MenuCategory &) = default;

private:
    QString m_id;
    QString m_name;
};

// One option of a modifier group; priceDelta is added to the unit price when it is chosen.
class ProductModifier {
    Q_GADGET
    QML_VALUE_TYPE(productModifier)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(double priceDelta READ priceDelta CONSTANT)

public:
    ProductModifier() = default;
    ProductModifier(QString id, QString name, double priceDelta)
        : m_id(std::move(id)), m_name(std::move(name)), m_priceDelta(priceDelta) {}

    // "priceDelta" is strict: a JSON number or a decimal text, never missing.
    [[nodiscard]] static ProductModifier fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] double priceDelta() const { return m_priceDelta; }

    friend bool operator==(const ProductModifier &, const ProductModifier &) = default;

private:
    QString m_id;
    QString m_name;
    double m_priceDelta = 0;
};

// A group of options of one product (the doneness of a steak): choose from minSelect to maxSelect.
class ProductModifierGroup {
    Q_GADGET
    QML_VALUE_TYPE(productModifierGroup)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int minSelect READ minSelect CONSTANT)
    Q_PROPERTY(int maxSelect READ maxSelect CONSTANT)
    // ProductModifier values, in the server's order.
    Q_PROPERTY(QVariantList modifiers READ modifiersParaQml CONSTANT)

public:
    ProductModifierGroup() = default;
    ProductModifierGroup(QString id, QString name, int minSelect, int maxSelect,
                         QList<ProductModifier> modifiers)
        : m_id(std::move(id)), m_name(std::move(name)), m_minSelect(minSelect), m_maxSelect(maxSelect),
          m_modifiers(std::move(modifiers)) {}

    // The group object itself (not the join row that wraps it in a product); "modifiers" is required.
    [[nodiscard]] static ProductModifierGroup fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] int minSelect() const { return m_minSelect; }
    [[nodiscard]] int maxSelect() const { return m_maxSelect; }
    [[nodiscard]] const QList<ProductModifier> &modifiers() const { return m_modifiers; }

    friend bool operator==(const ProductModifierGroup &, const ProductModifierGroup &) = default;

private:
    [[nodiscard]] QVariantList modifiersParaQml() const;

    QString m_id;
    QString m_name;
    int m_minSelect = 0;
    int m_maxSelect = 0;
    QList<ProductModifier> m_modifiers;
};

// One component of a combo.
class ComboItem {
    Q_GADGET
    QML_VALUE_TYPE(comboItem)
    Q_PROPERTY(QString componentProductId READ componentProductId CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int quantity READ quantity CONSTANT)

public:
    ComboItem() = default;
    ComboItem(QString componentProductId, QString name, int quantity = 1)
        : m_componentProductId(std::move(componentProductId)), m_name(std::move(name)), m_quantity(quantity) {
    }

    // The name comes from "componentProduct"."name" ("" without one); "quantity" defaults to 1.
    [[nodiscard]] static ComboItem fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &componentProductId() const { return m_componentProductId; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] int quantity() const { return m_quantity; }

    friend bool operator==(const ComboItem &, const ComboItem &) = default;

private:
    QString m_componentProductId;
    QString m_name;
    int m_quantity = 1;
};

// One sellable item: a dish, a drink or a combo.
class Product {
    Q_GADGET
    QML_VALUE_TYPE(product)
    Q_PROPERTY(QString id READ id CONSTANT)
    // "" when the product has no category (see hasCategory).
    Q_PROPERTY(QString categoryId READ categoryIdParaQml CONSTANT)
    Q_PROPERTY(bool hasCategory READ hasCategory CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    // "" when there is none.
    Q_PROPERTY(QString description READ descriptionParaQml CONSTANT)
    Q_PROPERTY(double price READ price CONSTANT)
    // "KITCHEN" or "BAR", as the server sends it.
    Q_PROPERTY(QString station READ station CONSTANT)
    // ProductModifierGroup values, in the server's order.
    Q_PROPERTY(QVariantList modifierGroups READ modifierGroupsParaQml CONSTANT)
    Q_PROPERTY(bool isCombo READ isCombo CONSTANT)
    // ComboItem values, in the server's order.
    Q_PROPERTY(QVariantList comboItems READ comboItemsParaQml CONSTANT)
    Q_PROPERTY(bool visibleEnMenuPublico READ visibleEnMenuPublico CONSTANT)
    // "" when the dish has no photo.
    Q_PROPERTY(QString imageUrl READ imageUrlParaQml CONSTANT)
    Q_PROPERTY(QString comboResumen READ comboResumen CONSTANT)

public:
    Product() = default;

    // "price" is strict: a JSON number or a decimal text ("18000.00"), never missing or "18.000,00".
    // Each "modifierGroups" element is a join row holding the group under "modifierGroup".
    [[nodiscard]] static Product fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const std::optional<QString> &categoryId() const { return m_categoryId; }
    [[nodiscard]] bool hasCategory() const { return m_categoryId.has_value(); }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const std::optional<QString> &description() const { return m_description; }
    [[nodiscard]] double price() const { return m_price; }
    [[nodiscard]] const QString &station() const { return m_station; }
    [[nodiscard]] const QList<ProductModifierGroup> &modifierGroups() const { return m_modifierGroups; }
    [[nodiscard]] bool isCombo() const { return m_isCombo; }
    [[nodiscard]] const QList<ComboItem> &comboItems() const { return m_comboItems; }
    [[nodiscard]] bool visibleEnMenuPublico() const { return m_visibleEnMenuPublico; }
    [[nodiscard]] const std::optional<QString> &imageUrl() const { return m_imageUrl; }

    // The combo's contents on one line: "Hamburguesa + 2x Gaseosa"; "" without components.
    [[nodiscard]] QString comboResumen() const;

    friend bool operator==(const Product &, const Product &) = default;

private:
    [[nodiscard]] QString categoryIdParaQml() const { return m_categoryId.value_or(QString()); }
    [[nodiscard]] QString descriptionParaQml() const { return m_description.value_or(QString()); }
    [[nodiscard]] QString imageUrlParaQml() const { return m_imageUrl.value_or(QString()); }
    [[nodiscard]] QVariantList modifierGroupsParaQml() const;
    [[nodiscard]] QVariantList comboItemsParaQml() const;

    QString m_id;
    std::optional<QString> m_categoryId;
    QString m_name;
    std::optional<QString> m_description;
    double m_price = 0;
    QString m_station;
    QList<ProductModifierGroup> m_modifierGroups;
    bool m_isCombo = false;
    QList<ComboItem> m_comboItems;
    bool m_visibleEnMenuPublico = true;
    std::optional<QString> m_imageUrl;
};

Q_DECLARE_METATYPE(MenuCategory)
Q_DECLARE_METATYPE(ProductModifier)
Q_DECLARE_METATYPE(ProductModifierGroup)
Q_DECLARE_METATYPE(ComboItem)
Q_DECLARE_METATYPE(Product)
