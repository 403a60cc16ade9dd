/*
 * Builds the menu's value types from the server's JSON and prepares some of their data for QML.
 * Product::fromJson is the widest entry: it reads its own fields and hands nested groups and combo
 * items to their fromJson, which in turn read the options. Every reader wraps its value in a
 * LectorJson labelled with what is being read.
 */
#include "features/menu/menu_models.h"

#include "core/lectura_json.h"
#include "core/lista_para_qml.h"

#include <QStringList>

MenuCategory MenuCategory::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("categoría"));
    return MenuCategory(l.texto("id"), l.texto("name"));
}

ProductModifier ProductModifier::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("opción"));
    return ProductModifier(l.texto("id"), l.texto("name"), l.numero("priceDelta"));
}

ProductModifierGroup ProductModifierGroup::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("grupo de opciones"));
    QString id = l.texto("id");
    QString name = l.texto("name");
    const int minimo = l.entero("minSelect");
    const int maximo = l.entero("maxSelect");
    QList<ProductModifier> modifiers;
    for (const QJsonValue &m : l.lista("modifiers"))
        modifiers << ProductModifier::fromJson(m);
    return ProductModifierGroup(std::move(id), std::move(name), minimo, maximo, std::move(modifiers));
}

QVariantList ProductModifierGroup::modifiersParaQml() const {
    return listaParaQml(m_modifiers);
}

ComboItem ComboItem::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("componente del combo"));
    QString id = l.texto("componentProductId");
    QString name;
    // The component's product may be absent or have no name; the item is still built, with an
    // empty name, because its id is what identifies it.
    if (l.tiene("componentProduct")) {
        const LectorJson componente(l.valor("componentProduct"), QStringLiteral("producto del componente"));
        name = componente.textoOpcional("name").value_or(QString());
    }
    // A missing quantity counts as one unit.
    return ComboItem(std::move(id), std::move(name), l.entero("quantity", 1));
}

Product Product::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("producto"));
    Product p;
    p.m_id = l.texto("id");
    p.m_categoryId = l.textoOpcional("categoryId");
    p.m_name = l.texto("name");
    p.m_description = l.textoOpcional("description");
    p.m_price = l.numero("price");
    p.m_station = l.texto("station");
    // Each row is a link between product and group, with the group itself nested under
    // "modifierGroup". A product without the list simply gets no groups.
    for (const QJsonValue &fila : l.listaOpcional("modifierGroups")) {
        const LectorJson enlace(fila, QStringLiteral("grupo de opciones del producto"));
        // Checked here so that the error names the link row and the field, before the group's own
        // reader meets a value that is not an object.
        if (!enlace.valor("modifierGroup").isObject())
            enlace.fallar(QStringLiteral("\"modifierGroup\" falta o no es un objeto"));
        p.m_modifierGroups << ProductModifierGroup::fromJson(enlace.valor("modifierGroup"));
    }
    p.m_isCombo = l.booleano("isCombo", false);
    for (const QJsonValue &item : l.listaOpcional("comboItems"))
        p.m_comboItems << ComboItem::fromJson(item);
    // A product that does not state its visibility counts as visible, just as one without
    // "isCombo" above counts as a plain dish.
    p.m_visibleEnMenuPublico = l.booleano("visibleEnMenuPublico", true);
    p.m_imageUrl = l.textoOpcional("imageUrl");
    return p;
}

// Joins the components into one line, giving the count only from two upwards: one "Hamburguesa"
// and two "Refresco" become "Hamburguesa + 2x Refresco". Without components the result is empty.
QString Product::comboResumen() const {
    QStringList partes;
    partes.reserve(m_comboItems.size());
    for (const ComboItem &item : m_comboItems)
        partes << (item.quantity() < 2
                       ? item.name()
                       : QString::number(item.quantity()) + QStringLiteral("x ") + item.name());
    return partes.join(QStringLiteral(" + "));
}

QVariantList Product::modifierGroupsParaQml() const {
    return listaParaQml(m_modifierGroups);
}

QVariantList Product::comboItemsParaQml() const {
    return listaParaQml(m_comboItems);
}
