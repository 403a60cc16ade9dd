/*
 * Sorts the products into menu sections in one pass, then builds the sections in the order of the
 * categories. Each product lands in exactly one of three places: the promoted list, its category's
 * list or the list without a category.
 */
#include "features/menu/grupo_de_la_carta.h"

#include "core/lista_para_qml.h"
#include "features/promotions/promotions_provider.h"

#include <QHash>

QVariantList GrupoDeLaCarta::productsParaQml() const {
    return listaParaQml(m_products);
}

QList<GrupoDeLaCarta> agruparConPromociones(const QList<MenuCategory> &categories,
                                            const QList<Product> &products,
                                            const PromotionsProvider &promotions, bool ocultarVacias) {
    QHash<QString, QList<Product>> porCategoria;
    // Every known category gets an entry, even an empty one, so a failed lookup below means the
    // category is unknown.
    for (const MenuCategory &c : categories)
        porCategoria.insert(c.id(), {});

    QList<Product> enPromocion;
    QList<Product> sinCategoria;
    for (const Product &p : products) {
        // Tested first, so a promoted product does not also appear under its own category.
        if (promotions.promocionVigenteDe(p.categoryId(), p.id())) {
            enPromocion << p;
        } else if (const auto lista =
                       p.categoryId() ? porCategoria.find(*p.categoryId()) : porCategoria.end();
                   lista != porCategoria.end()) {
            lista->push_back(p);
        } else {
            sinCategoria << p;
        }
    }

    // Points into `categories`, so the loop below can recognise the section by address. The first
    // matching name wins.
    const MenuCategory *categoriaDePromociones = nullptr;
    for (const MenuCategory &c : categories) {
        if (c.name().trimmed().toLower() == QLatin1String("promociones")) {
            categoriaDePromociones = &c;
            break;
        }
    }

    QList<GrupoDeLaCarta> grupos;
    if (!enPromocion.isEmpty() && !categoriaDePromociones)
        grupos << GrupoDeLaCarta(QStringLiteral("Promociones"), std::nullopt, enPromocion);
    for (const MenuCategory &c : categories) {
        QList<Product> lista = porCategoria.value(c.id());
        // Promoted products are added before the empty test, so a promotions category holding
        // nothing else still shows.
        if (&c == categoriaDePromociones) lista = enPromocion + lista;
        if (lista.isEmpty() && ocultarVacias) continue;
        grupos << GrupoDeLaCarta(c.name(), c.id(), std::move(lista));
    }
    if (!sinCategoria.isEmpty())
        grupos << GrupoDeLaCarta(QStringLiteral("Sin categoría"), std::nullopt, sinCategoria);
    return grupos;
}
