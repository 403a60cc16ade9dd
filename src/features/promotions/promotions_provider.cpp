/*
 * Holds the signed-in session's promotions and answers price questions from them. Each new list,
 * whether loaded, handed over as a reply or altered after a write, passes through reemplazar,
 * which rebuilds the position indexes and the row model with it, so they stay in agreement. Loads
 * run through m_carga, while writes go through escribir and touch the list only once the server
 * has answered. A price query takes one instant, then hands motorDePrecios a callback that walks
 * the matching promotions by way of recorrer and unirEnOrden.
 */
#include "features/promotions/promotions_provider.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/tareas.h"
#include "features/auth/auth_provider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

QJsonArray dias(const QList<int> &weekdays) {
    QJsonArray out;
    for (int d : weekdays)
        out.append(d);
    return out;
}

// The keys both a creation and a change carry, when given.
void ponerComunes(QJsonObject &body, const PromocionAEnviar &d) {
    body.insert(QStringLiteral("name"), d.name);
    body.insert(QStringLiteral("discountType"), d.discountType);
    // These optionals are tested for presence, not for their value: a given discount of 0 is still
    // sent.
    if (d.discountValue) body.insert(QStringLiteral("discountValue"), *d.discountValue);
    if (d.buyQuantity) body.insert(QStringLiteral("buyQuantity"), *d.buyQuantity);
    if (d.payQuantity) body.insert(QStringLiteral("payQuantity"), *d.payQuantity);
}

QJsonValue instanteONulo(const std::optional<QDateTime> &instante) {
    return instante ? QJsonValue(instanteParaElServidor(*instante)) : QJsonValue(QJsonValue::Null);
}

QJsonObject cuerpoDeCreacion(const PromocionAEnviar &d) {
    QJsonObject body;
    ponerComunes(body, d);
    if (!d.productIds.isEmpty())
        body.insert(QStringLiteral("productIds"), QJsonArray::fromStringList(d.productIds));
    if (d.categoryId) body.insert(QStringLiteral("categoryId"), *d.categoryId);
    if (!d.weekdays.isEmpty()) body.insert(QStringLiteral("weekdays"), dias(d.weekdays));
    if (d.startsAt) body.insert(QStringLiteral("startsAt"), instanteParaElServidor(*d.startsAt));
    if (d.endsAt) body.insert(QStringLiteral("endsAt"), instanteParaElServidor(*d.endsAt));
    return body;
}

// A change has to state what was cleared, so weekdays and both dates go out even when empty: with
// only an end date set, the body carries "weekdays": [], "startsAt": null and the end instant. A
// target in d is not read.
QJsonObject cuerpoDeCambio(const PromocionAEnviar &d) {
    QJsonObject body;
    ponerComunes(body, d);
    body.insert(QStringLiteral("weekdays"), dias(d.weekdays));
    body.insert(QStringLiteral("startsAt"), instanteONulo(d.startsAt));
    body.insert(QStringLiteral("endsAt"), instanteONulo(d.endsAt));
    return body;
}

QCoro::Task<QList<Promotion>> pedirPromociones(ApiClient &api) {
    const QJsonValue reply = co_await api.get(QStringLiteral("/promotions"));
    co_return leerLista<Promotion>(reply, QStringLiteral("lista de promociones"), &Promotion::fromJson);
}

// A list already read, as a load that ends as soon as it starts.
QCoro::Task<QList<Promotion>> yaLeidas(QList<Promotion> lista) {
    co_return lista;
}

// Takes the body by value so that the coroutine frame owns it across the wait. Failures other than
// DecodingException reach escribir and, from there, the caller of create.
QCoro::Task<QJsonValue> crearPromocion(ApiClient &api, QJsonObject body) {
    try {
        co_return co_await api.post(QStringLiteral("/promotions"), body);
    } catch (const DecodingException &) {
        // A 2xx reply: the promotion was created; its body is not read anyway.
    }
    // A null value, yet still a value: create only tests whether escribir returned something, so
    // the reload follows.
    co_return QJsonValue();
}

// "" stands for a product without a category.
std::optional<QString> categoriaDeQml(const QString &categoryId) {
    return categoryId.isEmpty() ? std::nullopt : std::optional<QString>(categoryId);
}

// Ascending positions of both lists, each once.
template <class Visitar>
void unirEnOrden(const QList<qsizetype> *a, const QList<qsizetype> *b, Visitar &&visitar) {
    // A null list counts as empty, which lets recorrer pass on a lookup that found nothing. Both
    // lists must ascend without repeats: [0, 2] and [1, 2, 5] give 0, 1, 2, 5, with the shared 2
    // visited once.
    const qsizetype na = a ? a->size() : 0;
    const qsizetype nb = b ? b->size() : 0;
    qsizetype i = 0, j = 0;
    while (i < na || j < nb) {
        // The end of b is tested first so that b->at(j) is not read past its last item; the i >=
        // na test below guards a in the same way.
        if (j >= nb || (i < na && a->at(i) < b->at(j))) {
            visitar(a->at(i++));
        } else if (i >= na || b->at(j) < a->at(i)) {
            visitar(b->at(j++));
        } else {
            visitar(a->at(i));
            ++i;
            ++j;
        }
    }
}

} // namespace

PromotionsProvider::PromotionsProvider(ApiClient &api, AuthProvider &auth, Reloj reloj, QObject *parent)
    : QObject(parent), m_api(api), m_reloj(std::move(reloj)), m_carga(QStringLiteral("las promociones")) {
    // Busy and failed reach every screen that lists or prices promotions as the list's notification.
    connect(&m_carga, &EstadoDeCarga::changed, this, &PromotionsProvider::changed);
    connect(&auth, &AuthProvider::sesionCerrada, this, &PromotionsProvider::limpiar);
}

PromotionsProvider::~PromotionsProvider() = default;

// The indexes hold positions, so a list changed without rebuilding them would send queries to the
// wrong promotion or past the end. Nothing is emitted from here: ponerRespuesta, remove and
// limpiar emit changed afterwards, and loads notify through m_carga.
void PromotionsProvider::reemplazar(QList<Promotion> nuevas) {
    m_porProducto.clear();
    m_porCategoria.clear();
    for (qsizetype i = 0; i < nuevas.size(); ++i) {
        const Promotion &p = nuevas.at(i);
        for (const QString &producto : p.productIds()) {
            // Since i only grows, comparing with the last stored position is enough to spot a
            // repeat: if the promotion at 2 names one product twice, the first pass stores 2 and
            // the second finds it there. unirEnOrden relies on this.
            QList<qsizetype> &posiciones = m_porProducto[producto];
            // A product listed twice by one promotion is still one promotion.
            if (posiciones.isEmpty() || posiciones.last() != i) posiciones.push_back(i);
        }
        if (p.categoryId()) m_porCategoria[*p.categoryId()].push_back(i);
    }
    // The move comes after the indexing because nuevas cannot be relied on afterwards; the row
    // model is therefore filled from m_promotions.
    m_promotions = std::move(nuevas);
    m_filas.reemplazar(m_promotions);
}

// Uses the indexes instead of scanning the list. The references given to visitar point into
// m_promotions and last only until the next reemplazar, so whoever keeps a promotion must copy it.
template <class Visitar>
void PromotionsProvider::recorrer(const std::optional<QString> &categoryId, const QString &productId,
                                  Visitar &&visitar) const {
    const auto producto = m_porProducto.find(productId);
    const QList<qsizetype> *porProducto = producto == m_porProducto.cend() ? nullptr : &producto->second;
    const QList<qsizetype> *porCategoria = nullptr;
    if (categoryId)
        if (const auto c = m_porCategoria.find(*categoryId); c != m_porCategoria.cend())
            porCategoria = &c->second;
    unirEnOrden(porProducto, porCategoria, [&](qsizetype i) { visitar(m_promotions.at(i)); });
}

// The reply is read before m_carga is involved, so an exception from leerLista leaves the load
// state untouched as well as the list.
void PromotionsProvider::aplicar(const QJsonValue &reply) {
    QList<Promotion> nuevas =
        leerLista<Promotion>(reply, QStringLiteral("lista de promociones"), &Promotion::fromJson);
    // Already read, so it ends here and now, before any load under way, which it makes stale.
    auto lectura = m_carga.correr<QList<Promotion>>(
        yaLeidas(std::move(nuevas)), [this](const QList<Promotion> &lista) { reemplazar(lista); });
    Q_UNUSED(lectura);
}

// Reports a failed load in the returned Respuesta instead of throwing: load rethrows it, while
// create turns it into a message.
QCoro::Task<Respuesta<void>> PromotionsProvider::leer() {
    // The list is in place before the load says it ended.
    auto lectura = m_carga.correr<QList<Promotion>>(
        pedirPromociones(m_api), [this](const QList<Promotion> &nuevas) { reemplazar(nuevas); });
    Respuesta<QList<Promotion>> r = co_await std::move(lectura);
    co_return r.sinValor();
}

QCoro::Task<void> PromotionsProvider::load() {
    auto lectura = leer();
    const Respuesta<void> r = co_await std::move(lectura);
    r.relanzar();
}

// Shared path of every write. A failure is rethrown first; after that, a reply that outlived its
// session becomes nullopt, which tells the callers to leave the list alone.
QCoro::Task<std::optional<QJsonValue>> PromotionsProvider::escribir(QCoro::Task<QJsonValue> escritura) {
    auto envio = m_carga.enLaMismaSesion(std::move(escritura));
    Respuesta<QJsonValue> r = co_await std::move(envio);
    r.relanzar();
    if (!r.vigente()) co_return std::nullopt;
    co_return std::move(*r.siVigente());
}

// A failed POST leaves as an exception from the first co_await. Once the promotion exists, a
// failed reload is returned as text instead, so the caller can tell it from a failed creation.
QCoro::Task<std::optional<QString>> PromotionsProvider::create(PromocionAEnviar datos) {
    auto alta = escribir(crearPromocion(m_api, cuerpoDeCreacion(datos)));
    const std::optional<QJsonValue> creada = co_await std::move(alta);
    // The session ended during the POST: no reload is started, and the result looks the same as a
    // full success.
    if (!creada) co_return std::nullopt;
    auto recarga = leer();
    const Respuesta<void> r = co_await std::move(recarga);
    if (r.fallo()) co_return r.error();
    co_return std::nullopt;
}

// The reply is parsed before the list is touched, so an exception there changes nothing. The edit
// is made on a copy and goes through reemplazar because the indexes must follow whatever targets
// the new version names. An id absent from the list adds nothing, though changed is still emitted.
void PromotionsProvider::ponerRespuesta(const QString &id, const QJsonValue &reply) {
    const Promotion nueva = Promotion::fromJson(reply);
    QList<Promotion> lista = m_promotions;
    for (Promotion &p : lista)
        if (p.id() == id) p = nueva;
    reemplazar(std::move(lista));
    emit changed();
}

QCoro::Task<void> PromotionsProvider::update(QString id, PromocionAEnviar datos) {
    auto cambio = escribir(m_api.patch(QStringLiteral("/promotions/") + id, cuerpoDeCambio(datos)));
    const std::optional<QJsonValue> reply = co_await std::move(cambio);
    if (reply) ponerRespuesta(id, *reply);
}

QCoro::Task<void> PromotionsProvider::setActive(QString id, bool active) {
    QJsonObject body;
    body.insert(QStringLiteral("active"), active);
    auto cambio = escribir(m_api.patch(QStringLiteral("/promotions/") + id, body));
    const std::optional<QJsonValue> reply = co_await std::move(cambio);
    if (reply) ponerRespuesta(id, *reply);
}

// The filter runs over m_promotions as it stands after the wait, so a list loaded while the DELETE
// was under way is kept, less this id.
QCoro::Task<void> PromotionsProvider::remove(QString id) {
    auto baja = escribir(m_api.del(QStringLiteral("/promotions/") + id));
    const std::optional<QJsonValue> hecha = co_await std::move(baja);
    if (!hecha) co_return;
    QList<Promotion> lista;
    lista.reserve(m_promotions.size());
    for (const Promotion &p : std::as_const(m_promotions))
        if (p.id() != id) lista << p;
    reemplazar(std::move(lista));
    emit changed();
}

InstanteDeConsulta PromotionsProvider::instante() const {
    return m_reloj ? InstanteDeConsulta::de(m_reloj()) : InstanteDeConsulta::ahora();
}

// The clock is read before the walk, so a promotion that ends during it cannot count for one part
// of the answer and not for another. The three queries below follow the same pattern.
PromotionalPrice PromotionsProvider::priceFor(const std::optional<QString> &categoryId,
                                              const QString &productId, double price) const {
    const InstanteDeConsulta t = instante();
    return motorDePrecios::precio([&](auto &&v) { recorrer(categoryId, productId, v); }, t, price);
}

PrecioDeLinea PromotionsProvider::lineaDe(int quantity, const std::optional<QString> &categoryId,
                                          const QString &productId, double unitPrice) const {
    const InstanteDeConsulta t = instante();
    return motorDePrecios::linea([&](auto &&v) { recorrer(categoryId, productId, v); }, t, quantity,
                                 unitPrice);
}

std::optional<Promotion> PromotionsProvider::ofertaDe(const std::optional<QString> &categoryId,
                                                      const QString &productId) const {
    const InstanteDeConsulta t = instante();
    return motorDePrecios::oferta([&](auto &&v) { recorrer(categoryId, productId, v); }, t);
}

std::optional<Promotion> PromotionsProvider::promocionVigenteDe(const std::optional<QString> &categoryId,
                                                                const QString &productId) const {
    const InstanteDeConsulta t = instante();
    return motorDePrecios::vigente([&](auto &&v) { recorrer(categoryId, productId, v); }, t);
}

PromotionalPrice PromotionsProvider::priceFor(const QString &categoryId, const QString &productId,
                                              double price) const {
    return priceFor(categoriaDeQml(categoryId), productId, price);
}

PrecioDeLinea PromotionsProvider::lineaDe(int quantity, const QString &categoryId, const QString &productId,
                                          double unitPrice) const {
    return lineaDe(quantity, categoriaDeQml(categoryId), productId, unitPrice);
}

// A QVariant holding nullptr reaches QML as null, whereas an invalid QVariant would arrive as
// undefined.
QVariant PromotionsProvider::ofertaDe(const QString &categoryId, const QString &productId) const {
    const std::optional<Promotion> p = ofertaDe(categoriaDeQml(categoryId), productId);
    return p ? QVariant::fromValue(*p) : QVariant::fromValue(nullptr);
}

QVariant PromotionsProvider::promocionVigenteDe(const QString &categoryId, const QString &productId) const {
    const std::optional<Promotion> p = promocionVigenteDe(categoriaDeQml(categoryId), productId);
    return p ? QVariant::fromValue(*p) : QVariant::fromValue(nullptr);
}

QCoro::QmlTask PromotionsProvider::loadDesdeQml() {
    return comoResultado(load());
}
QCoro::QmlTask PromotionsProvider::setActiveDesdeQml(const QString &id, bool active) {
    return comoResultado(setActive(id, active));
}
QCoro::QmlTask PromotionsProvider::removeDesdeQml(const QString &id) {
    return comoResultado(remove(id));
}

// The last changed goes out after the list and its indexes are empty, so a listener reading
// promotions() then finds nothing of the closed session.
void PromotionsProvider::limpiar() {
    m_carga.limpiar();
    reemplazar({});
    emit changed();
}
