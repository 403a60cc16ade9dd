// The catalogue's and the promotions' readers, and the pricing engine over whatever promotions they
// read. Any input is either read or refused with DecodingException, never anything else; and for every
// promotion list that reads, for prices of 0 and more and any quantity: the unit price stays within
// 0 and the price, a line discount is never negative nor above the line, a line never gets both a lower
// unit price and a line discount, and the offer found is a take-X-pay-Y one.
#include "core/app_exceptions.h"
#include "features/menu/menu_models.h"
#include "features/promotions/promotion.h"
#include "propiedad.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cmath>

namespace {

QString describir(const QJsonValue &v) {
    return visible(QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)));
}

template <class Leer> void leerONada(const QJsonValue &valor, Leer leer, const char *que) {
    try {
        (void)leer(valor);
    } catch (const DecodingException &) {
    } catch (...) {
        exigir(false, que, describir(valor));
    }
}

void precios(const QList<Promotion> &promos, const QString &detalle) {
    QSet<QString> productos{QStringLiteral("p")};
    QList<std::optional<QString>> categorias{std::nullopt};
    for (const Promotion &p : promos) {
        for (const QString &id : p.productIds())
            productos.insert(id);
        if (p.categoryId()) categorias << p.categoryId();
    }
    const QDateTime ahora(QDate(2024, 3, 13), QTime(12, 0));
    for (const auto &cat : std::as_const(categorias))
        for (const QString &id : std::as_const(productos))
            for (double precio : {0.0, 1.005, 12000.0}) {
                const PromotionalPrice u = resolvePromotionalPrice(cat, id, promos, precio, ahora);
                exigir(u.finalPrice() >= 0 && u.finalPrice() <= precio,
                       "el precio final queda entre 0 y el precio", detalle);
                exigir(u.hasPromo() == (u.finalPrice() < precio), "hay promoción cuando el precio baja",
                       detalle);
                for (int q : {-1, 0, 1, 3, 7}) {
                    const PrecioDeLinea l = resolverLinea(q, cat, id, promos, precio, ahora);
                    exigir(l.lineDiscount() >= 0, "el descuento de una línea nunca es negativo", detalle);
                    exigir(l.lineDiscount() <= redondearACentavos(std::max(q, 0) * precio),
                           "el descuento de una línea no pasa de la línea", detalle);
                    exigir(l.unitPrice() >= 0 &&
                               l.unitPrice() <= std::max(precio, redondearACentavos(precio)),
                           "el precio unitario queda entre 0 y el precio", detalle);
                    exigir(l.lineDiscount() == 0 || l.unitPrice() == precio,
                           "una línea no lleva a la vez precio rebajado y descuento", detalle);
                }
            }
    for (const QString &id : std::as_const(productos)) {
        const std::optional<Promotion> o = ofertaDe(std::nullopt, id, promos, ahora);
        exigir(!o || o->isBuyXPayY(), "la oferta es de lleve X pague Y", detalle);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]");
    if (!doc.isArray() || doc.array().size() != 1) return 0;
    const QJsonValue json = doc.array().first();

    leerONada(json, &Product::fromJson, "un producto se lee o se rechaza con DecodingException");
    leerONada(json, &MenuCategory::fromJson, "una categoría se lee o se rechaza con DecodingException");
    leerONada(json, &Promotion::fromJson, "una promoción se lee o se rechaza con DecodingException");

    QList<Promotion> promos;
    const QJsonArray lista = json.isArray() ? json.toArray() : QJsonArray{json};
    for (const QJsonValue &v : lista) {
        try {
            promos << Promotion::fromJson(v);
        } catch (const DecodingException &) {
        }
    }
    if (!promos.isEmpty()) precios(promos, describir(json));
    return 0;
}
