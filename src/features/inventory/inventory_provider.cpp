/*
 * Sends the inventory requests and holds the replies as lists that C++ callers and QML read. List
 * loads pass through cargarLista, which yields a value while the reply is still current; the load
 * then swaps its list whole and emits changed. Changes to ingredients, categories, stock and
 * preparations run through m_cambios, then either edit the local list or refetch the affected
 * lists with recargarListas. Lots are cached per branch and ingredient, and soltarLotes drops them
 * once a change makes them outdated. Recipes bypass all this: they are fetched, returned and not
 * kept. The end of the session runs limpiar, which empties the shared state and invalidates the
 * loads under way.
 */
#include "features/inventory/inventory_provider.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/lectura_json.h"
#include "core/lista_para_qml.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "features/auth/auth_provider.h"

#include <QJsonArray>
#include <QPointer>
#include <cmath>
#include <exception>
#include <utility>

namespace {

// The newline keeps the two ids apart: without it, "a" + "bc" and "ab" + "c" would share the key
// "abc". Storing, reading and dropping lots must all build the key here, or a drop would miss the
// entry that a load stored.
QString claveDeLotes(const QString &branchId, const QString &ingredientId) {
    return branchId + QLatin1Char('\n') + ingredientId;
}

// GET `ruta` read as a list of T; the server call of every list's load.
template <class T> QCoro::Task<QList<T>> leer(ApiClient &api, QString ruta, QString registro) {
    // The path and record name are by-value parameters because this frame outlives the full
    // expression that built them; references to the caller's temporaries would dangle after the
    // suspension. The client is held by reference and has to outlive the request.
    const QJsonValue reply = co_await api.get(ruta);
    co_return leerLista<T>(reply, registro, &T::fromJson);
}

// Reading, linking and unlinking all answer with a dish's whole recipe, so the three operations
// share this parser.
QList<RecipeItem> leerReceta(const QJsonValue &reply) {
    return leerLista<RecipeItem>(reply, QStringLiteral("receta del plato"), &RecipeItem::fromJson);
}

} // namespace

InventoryProvider::InventoryProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_cargaDeCategorias(QStringLiteral("las categorías de insumos")),
      m_cargaDeInsumos(QStringLiteral("los insumos")), m_cargaDeStock(QStringLiteral("el stock")),
      m_cargaDePreparaciones(QStringLiteral("las preparaciones")),
      m_cargaDeVencimientos(QStringLiteral("los lotes que vencen")) {
    // Passing this as the context object makes Qt drop the connection when the provider is
    // destroyed, so a later sign-out cannot call into a dead object.
    connect(&auth, &AuthProvider::sesionCerrada, this, &InventoryProvider::limpiar);
}

InventoryProvider::~InventoryProvider() = default;

// The flag is always written out, as true or false, instead of being left to a server default.
// Branch "b1" without the filter gives "/inventory/stock?branchId=b1&lowStockOnly=false".
QString InventoryProvider::rutaDeStock(const QString &branchId, bool lowStockOnly) {
    return QStringLiteral("/inventory/stock?branchId=") + componenteDeUri(branchId) +
           QStringLiteral("&lowStockOnly=") +
           (lowStockOnly ? QStringLiteral("true") : QStringLiteral("false"));
}

// ---- Loads ----

template <class T>
QCoro::Task<std::optional<T>> InventoryProvider::cargarLista(EstadoDeCarga &carga, QCoro::Task<T> llamada) {
    // The state is used here and not again after the await. That has to stay so: limpiar deletes
    // the states of lots, possibly while one of their loads is suspended below.
    auto espera = carga.correr(std::move(llamada));
    // Sent after correr, so that a listener which rereads loading finds this load already
    // registered.
    emit changed();
    Respuesta<T> r = co_await std::move(espera);
    // Failure is tested before staleness, so a caller hears of its own failed request even when a
    // newer one has replaced it. Listeners are notified only if the failed load was still the
    // current one.
    if (r.fallo()) {
        if (r.vigente()) emit changed();
        std::rethrow_exception(r.fallo());
    }
    // None means "leave the list alone" and differs from an empty list, which is a valid reply and
    // replaces the old rows. On success no signal is sent here: the caller emits after storing, so
    // listeners see the end of the load and the new rows together.
    if (!r.vigente()) co_return std::nullopt;
    co_return std::move(*r.siVigente());
}

QCoro::Task<void> InventoryProvider::loadIngredientCategories() {
    auto carga =
        cargarLista(m_cargaDeCategorias,
                    leer<IngredientCategoryModel>(m_api, QStringLiteral("/inventory/ingredient-categories"),
                                                  QStringLiteral("categorías de insumos")));
    std::optional<QList<IngredientCategoryModel>> nuevas = co_await std::move(carga);
    // A superseded load ends normally, without an error and without touching the list or
    // notifying. A caller therefore cannot take completion as proof that its own reply was stored.
    if (!nuevas) co_return;
    m_categories = std::move(*nuevas);
    emit changed();
}

QCoro::Task<void> InventoryProvider::loadIngredients() {
    auto carga =
        cargarLista(m_cargaDeInsumos, leer<Ingredient>(m_api, QStringLiteral("/inventory/ingredients"),
                                                       QStringLiteral("lista de insumos")));
    std::optional<QList<Ingredient>> nuevos = co_await std::move(carga);
    if (!nuevos) co_return;
    m_ingredients = std::move(*nuevos);
    // The reload message goes away only when the list it belongs to loads again. If the stock
    // reload failed, a successful load of ingredients leaves the message standing.
    if (m_listaDeLaRecarga == Lista::insumos) m_errorDeRecarga.clear();
    emit changed();
}

QCoro::Task<void> InventoryProvider::loadStock(QString branchId, bool lowStockOnly) {
    auto carga =
        cargarLista(m_cargaDeStock, leer<IngredientStockModel>(m_api, rutaDeStock(branchId, lowStockOnly),
                                                               QStringLiteral("stock de la sucursal")));
    std::optional<QList<IngredientStockModel>> filas = co_await std::move(carga);
    if (!filas) co_return;
    // The rows replace whatever was there, for any branch and either filter. After a load with
    // lowStockOnly set, stock() holds just the filtered rows until the next load.
    m_stock.reemplazar(std::move(*filas));
    if (m_listaDeLaRecarga == Lista::stock) m_errorDeRecarga.clear();
    emit changed();
}

QCoro::Task<void> InventoryProvider::loadPreparations() {
    auto carga =
        cargarLista(m_cargaDePreparaciones, leer<Ingredient>(m_api, QStringLiteral("/inventory/preparations"),
                                                             QStringLiteral("lista de preparaciones")));
    std::optional<QList<Ingredient>> nuevas = co_await std::move(carga);
    if (!nuevas) co_return;
    m_preparations = std::move(*nuevas);
    if (m_listaDeLaRecarga == Lista::preparaciones) m_errorDeRecarga.clear();
    emit changed();
}

QCoro::Task<void> InventoryProvider::loadVencimientos(QString branchId) {
    // The window is fixed at seven days in the query; the reply is stored as received, with no
    // filtering by date here.
    const QString ruta = QStringLiteral("/inventory/vencimientos?branchId=") + componenteDeUri(branchId) +
                         QStringLiteral("&dias=7");
    auto carga = cargarLista(m_cargaDeVencimientos,
                             leer<LoteQueVence>(m_api, ruta, QStringLiteral("lotes que vencen")));
    std::optional<QList<LoteQueVence>> nuevos = co_await std::move(carga);
    if (!nuevos) co_return;
    m_vencimientos = std::move(*nuevos);
    emit changed();
}

EstadoDeCarga &InventoryProvider::cargaDeLotes(const QString &clave) {
    // A reference to the pointer inside the hash: operator[] inserts a null for a new key, and the
    // assignment below then fills that same slot. Nothing may be inserted into the hash between
    // the two, since a rehash would invalidate the reference.
    EstadoDeCarga *&carga = m_cargasDeLotes[clave];
    // The provider is the parent, so states still in the hash are freed with it. The returned
    // reference is good until limpiar deletes the states.
    if (!carga) carga = new EstadoDeCarga(QStringLiteral("los lotes de un insumo"), {}, this);
    return *carga;
}

QCoro::Task<void> InventoryProvider::loadLotes(QString branchId, QString ingredientId) {
    // The key is fixed before the request and used again for storing the reply. Each branch and
    // ingredient pair has its own load state, so loading lots for two ingredients at once does not
    // make either reply stale, while a second load of the same pair supersedes the first.
    const QString clave = claveDeLotes(branchId, ingredientId);
    const QString ruta = QStringLiteral("/inventory/lotes?branchId=") + componenteDeUri(branchId) +
                         QStringLiteral("&ingredientId=") + componenteDeUri(ingredientId);
    auto carga =
        cargarLista(cargaDeLotes(clave), leer<LoteDeInsumo>(m_api, ruta, QStringLiteral("lotes del insumo")));
    std::optional<QList<LoteDeInsumo>> lotes = co_await std::move(carga);
    if (!lotes) co_return;
    m_lotes.insert(clave, std::move(*lotes));
    emit changed();
}

std::optional<QList<LoteDeInsumo>> InventoryProvider::lotesDe(const QString &branchId,
                                                              const QString &ingredientId) const {
    const auto it = m_lotes.constFind(claveDeLotes(branchId, ingredientId));
    // Not loaded and loaded without lots are different answers: the first is none, the second an
    // empty list.
    if (it == m_lotes.cend()) return std::nullopt;
    return *it;
}

QVariant InventoryProvider::lotesParaQml(const QString &branchId, const QString &ingredientId) const {
    const std::optional<QList<LoteDeInsumo>> lotes = lotesDe(branchId, ingredientId);
    // Keeps that distinction in QML: null while the lots are not loaded, an empty array when the
    // ingredient has none.
    return lotes ? QVariant(listaParaQml(*lotes)) : QVariant::fromValue(nullptr);
}

QCoro::Task<QList<RecipeItem>> InventoryProvider::loadRecipe(QString productId) {
    const QString ruta =
        QStringLiteral("/inventory/products/") + componenteDeUri(productId) + QStringLiteral("/ingredients");
    // Asks the client directly, without a load state. Overlapping calls do not supersede one
    // another; each caller gets its own reply, and changed is not emitted.
    const QJsonValue reply = co_await m_api.get(ruta);
    co_return leerReceta(reply);
}

// ---- Follow-up reloads ----

QCoro::Task<void> InventoryProvider::recargar(Lista lista, QString branchId) {
    switch (lista) {
    case Lista::stock: {
        // Uses the default filter, so the reload after a change brings the full stock of the
        // branch even if the screen last loaded only the low rows. The other two cases ignore
        // branchId.
        QCoro::Task<void> carga = loadStock(branchId);
        co_await std::move(carga);
        break;
    }
    case Lista::insumos: {
        QCoro::Task<void> carga = loadIngredients();
        co_await std::move(carga);
        break;
    }
    case Lista::preparaciones: {
        QCoro::Task<void> carga = loadPreparations();
        co_await std::move(carga);
        break;
    }
    }
}

QCoro::Task<void> InventoryProvider::recargarListas(QList<Lista> listas, QString branchId) {
    // One list at a time: the next request starts after the previous one has ended, and a failure
    // moves on to the next list instead of stopping the loop.
    for (const Lista lista : std::as_const(listas)) {
        auto paso = m_cambios.correr(recargar(lista, branchId));
        const Respuesta<void> r = co_await std::move(paso);
        // The holder is gone or the session ended: nothing more is asked for it.
        if (!r.vigente()) co_return;
        if (!r.fallo()) continue;
        // A single message is kept together with the list it is for. Both must be set as a pair,
        // because the loads compare m_listaDeLaRecarga to decide whether they may clear the text.
        // If two lists fail in one run, the later one is remembered.
        m_errorDeRecarga = r.error();
        m_listaDeLaRecarga = lista;
        qCInfo(lcApi).noquote() << "El cambio quedó guardado, pero no se pudo recargar el inventario:"
                                << m_errorDeRecarga;
        emit changed();
    }
}

// Forgets the lots of the given ingredients in one branch and invalidates their pending loads.
// Nothing is refetched: lotesDe answers none until loadLotes runs again. Unknown or repeated ids
// do no harm.
void InventoryProvider::soltarLotes(const QString &branchId, const QStringList &ingredientIds) {
    bool cambio = false;
    for (const QString &id : ingredientIds) {
        const QString clave = claveDeLotes(branchId, id);
        // The removal stands on the left of the or so that it runs for every id. With the operands
        // swapped, the first hit would short-circuit the rest and leave their lots in place.
        cambio = m_lotes.remove(clave) > 0 || cambio;
        // A load already on its way read the lots from before the change.
        if (EstadoDeCarga *carga = m_cargasDeLotes.value(clave)) carga->limpiar();
    }
    // One signal for the whole batch, and none if no stored lots were dropped.
    if (cambio) emit changed();
}

// ---- Catalogue ----

ObjetoJsonOrdenado InventoryProvider::cuerpoDeInsumo(const QString &name, const QString &unit,
                                                     double costPerUnit,
                                                     const std::optional<QString> &categoryId,
                                                     bool isPreparation,
                                                     const std::optional<double> &batchYield) {
    // Optional values are left out rather than sent as null, and isPreparation appears only when
    // true. A plain ingredient "Sal", "kg", 2 gives name, unit and costPerUnit and nothing else.
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("name"), name);
    cuerpo.insert(QStringLiteral("unit"), unit);
    cuerpo.insert(QStringLiteral("costPerUnit"), costPerUnit);
    if (categoryId) cuerpo.insert(QStringLiteral("categoryId"), *categoryId);
    if (isPreparation) cuerpo.insert(QStringLiteral("isPreparation"), true);
    if (batchYield) cuerpo.insert(QStringLiteral("batchYield"), *batchYield);
    return cuerpo;
}

QCoro::Task<Ingredient> InventoryProvider::createIngredient(QString name, QString unit, double costPerUnit,
                                                            std::optional<QString> categoryId,
                                                            bool isPreparation,
                                                            std::optional<double> batchYield) {
    ObjetoJsonOrdenado cuerpo =
        cuerpoDeInsumo(name, unit, costPerUnit, categoryId, isPreparation, batchYield);
    const QString ruta = QStringLiteral("/inventory/ingredients");
    auto envio = m_cambios.correr(m_api.postEnOrden(ruta, std::move(cuerpo)));
    const Respuesta<QJsonValue> r = co_await std::move(envio);
    // Read before the session check, so the caller receives the created ingredient even if the
    // session ended meanwhile. If parsing throws, the list has not been touched.
    Ingredient nuevo = Ingredient::fromJson(r.entregar());
    if (r.vigente()) {
        QList<Ingredient> copia = m_ingredients;
        // Added at the end without a reload; the server's order returns with the next
        // loadIngredients.
        copia.push_back(nuevo);
        m_ingredients = std::move(copia);
        emit changed();
    }
    co_return nuevo;
}

QCoro::Task<void> InventoryProvider::actualizarInsumo(QString ingredientId, std::optional<QString> categoryId,
                                                      QString name, double costPerUnit) {
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("name"), name);
    cuerpo.insert(QStringLiteral("costPerUnit"), costPerUnit);
    // Unlike the body for creation, this key is always present, because leaving it out and sending
    // null are different requests.
    cuerpo.insert(QStringLiteral("categoryId"),
                  categoryId ? QJsonValue(*categoryId) : QJsonValue(QJsonValue::Null));
    const QString ruta = QStringLiteral("/inventory/ingredients/") + componenteDeUri(ingredientId);
    // Both lists are refetched because the id may belong to a plain ingredient or to a
    // preparation. The lambda is not a coroutine itself: it only starts recargarListas, whose
    // by-value parameters live in that coroutine's own frame, so the task does not depend on the
    // lambda's captures.
    auto envio = cambiarYRecargar(m_cambios, m_api.patchEnOrden(ruta, std::move(cuerpo)), [this] {
        return recargarListas({Lista::insumos, Lista::preparaciones});
    });
    (void)co_await std::move(envio);
}

QCoro::Task<void> InventoryProvider::eliminarInsumo(QString ingredientId) {
    const QString ruta = QStringLiteral("/inventory/ingredients/") + componenteDeUri(ingredientId);
    // Removal is a PATCH that sets active to false, on the same path that actualizarInsumo uses,
    // not a DELETE request.
    QJsonObject cuerpoSimple = QJsonObject{{QStringLiteral("active"), false}};
    auto envio = cambiarYRecargar(m_cambios, m_api.patch(ruta, std::move(cuerpoSimple)), [this] {
        return recargarListas({Lista::insumos, Lista::preparaciones});
    });
    (void)co_await std::move(envio);
}

QCoro::Task<IngredientCategoryModel> InventoryProvider::createIngredientCategory(QString name) {
    const QString ruta = QStringLiteral("/inventory/ingredient-categories");
    QJsonObject cuerpoSimple = QJsonObject{{QStringLiteral("name"), name}};
    auto envio = m_cambios.correr(m_api.post(ruta, std::move(cuerpoSimple)));
    const Respuesta<QJsonValue> r = co_await std::move(envio);
    IngredientCategoryModel nueva = IngredientCategoryModel::fromJson(r.entregar());
    // The list is extended only while the session that sent the request lasts. Otherwise a late
    // reply would put a category into the lists that limpiar has just emptied.
    if (r.vigente()) {
        QList<IngredientCategoryModel> copia = m_categories;
        copia.push_back(nueva);
        m_categories = std::move(copia);
        emit changed();
    }
    co_return nueva;
}

QCoro::Task<void> InventoryProvider::deleteIngredientCategory(QString categoryId) {
    const QString ruta = QStringLiteral("/inventory/ingredient-categories/") + componenteDeUri(categoryId);
    QJsonObject cuerpoSimple = QJsonObject{{QStringLiteral("active"), false}};
    auto envio = m_cambios.correr(m_api.patch(ruta, std::move(cuerpoSimple)));
    const Respuesta<QJsonValue> r = co_await std::move(envio);
    // The failure goes to the caller before the session check, so an error is not mistaken for a
    // finished removal. The local list changes only after both tests.
    r.relanzar();
    if (!r.vigente()) co_return;
    // Rebuilt without the removed id instead of being fetched again; the order of the rest is
    // kept, and an id that is not in the list leaves its contents as they were.
    QList<IngredientCategoryModel> copia;
    for (const IngredientCategoryModel &c : std::as_const(m_categories))
        if (c.id() != categoryId) copia.push_back(c);
    m_categories = std::move(copia);
    emit changed();
}

// ---- Stock ----

QCoro::Task<void> InventoryProvider::updateMinStockAlert(QString ingredientId, QString branchId,
                                                         double minStockAlert) {
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("branchId"), branchId);
    cuerpo.insert(QStringLiteral("minStockAlert"), minStockAlert);
    const QString ruta =
        QStringLiteral("/inventory/stock/") + componenteDeUri(ingredientId) + QStringLiteral("/min-alert");
    // The reload is for the branch just changed, so stock() shows that branch afterwards,
    // whichever one was loaded before.
    auto envio = cambiarYRecargar(m_cambios, m_api.patchEnOrden(ruta, std::move(cuerpo)),
                                  [this, branchId] { return recargarListas({Lista::stock}, branchId); });
    (void)co_await std::move(envio);
}

ObjetoJsonOrdenado InventoryProvider::cuerpoDeAjuste(const QString &branchId, const Conteo &contados,
                                                     const QString &reason) {
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("branchId"), branchId);
    if (!reason.isEmpty()) cuerpo.insert(QStringLiteral("reason"), reason);
    QList<ObjetoJsonOrdenado> items;
    // Lines go out in counting order and are neither merged nor filtered. Counting "i1" as 2.5 and
    // "i2" as 0 sends two items; the zero matters, since it states that nothing is left.
    for (const auto &[ingredientId, cantidad] : contados) {
        ObjetoJsonOrdenado item;
        item.insert(QStringLiteral("ingredientId"), ingredientId);
        item.insert(QStringLiteral("countedQuantity"), cantidad);
        items.push_back(std::move(item));
    }
    cuerpo.insert(QStringLiteral("items"), items);
    return cuerpo;
}

QCoro::Task<QJsonObject> InventoryProvider::ajustarInventario(QString branchId, Conteo contados,
                                                              QString reason) {
    // The ids are collected up front for the follow-up step, which needs to know whose lots to
    // drop but not the quantities.
    QStringList ids;
    for (const auto &par : std::as_const(contados))
        ids << par.first;
    ObjetoJsonOrdenado cuerpo = cuerpoDeAjuste(branchId, contados, reason);
    const QString ruta = QStringLiteral("/inventory/adjustments");
    auto envio =
        cambiarYRecargar(m_cambios, m_api.postEnOrden(ruta, std::move(cuerpo)), [this, branchId, ids] {
            // Lots go first, so that they are no longer offered while the stock request is still
            // under way.
            soltarLotes(branchId, ids);
            return recargarListas({Lista::stock}, branchId);
        });
    const QJsonValue reply = co_await std::move(envio);
    // Checked after the reload, so the stock shown is the server's whatever the reply was. Counting
    // again is harmless: a count sets the stock, it does not add to it.
    if (!reply.isObject())
        fallarLectura(QStringLiteral("respuesta del ajuste"), QStringLiteral("no es un objeto"));
    co_return reply.toObject();
}

ObjetoJsonOrdenado InventoryProvider::cuerpoDeMovimiento(const QString &branchId, const QString &ingredientId,
                                                         const QString &type, double quantity,
                                                         const QString &reason,
                                                         const std::optional<ObjetoJsonOrdenado> &compra,
                                                         const std::optional<QDateTime> &venceEl,
                                                         const QString &clientRequestId) {
    ObjetoJsonOrdenado cuerpo;
    // The optional fields (clientRequestId, reason, compra and venceEl) are absent when empty or
    // unset, never null. The remaining four are sent for every movement.
    if (!clientRequestId.isEmpty()) cuerpo.insert(QStringLiteral("clientRequestId"), clientRequestId);
    cuerpo.insert(QStringLiteral("branchId"), branchId);
    cuerpo.insert(QStringLiteral("ingredientId"), ingredientId);
    cuerpo.insert(QStringLiteral("type"), type);
    cuerpo.insert(QStringLiteral("quantity"), quantity);
    if (!reason.isEmpty()) cuerpo.insert(QStringLiteral("reason"), reason);
    if (compra) cuerpo.insert(QStringLiteral("compra"), *compra);
    if (venceEl) cuerpo.insert(QStringLiteral("venceEl"), instanteLocalSinZona(*venceEl));
    return cuerpo;
}

QCoro::Task<std::optional<AvisoDePrecio>>
InventoryProvider::createMovement(QString branchId, QString ingredientId, QString type, double quantity,
                                  QString reason, std::optional<ObjetoJsonOrdenado> compra,
                                  std::optional<QDateTime> venceEl, QString clientRequestId) {
    ObjetoJsonOrdenado cuerpo =
        cuerpoDeMovimiento(branchId, ingredientId, type, quantity, reason, compra, venceEl, clientRequestId);
    const QString ruta = QStringLiteral("/inventory/movements");
    auto envio = cambiarYRecargar(m_cambios, m_api.postEnOrden(ruta, std::move(cuerpo)),
                                  [this, branchId, ingredientId] {
                                      soltarLotes(branchId, {ingredientId});
                                      // Ingredients are reloaded along with the stock because a
                                      // movement can change the ingredient's cost, which that list
                                      // carries.
                                      return recargarListas({Lista::stock, Lista::insumos}, branchId);
                                  });
    const QJsonValue reply = co_await std::move(envio);
    // Works for any reply: toObject gives an empty object when the value is not one, and looking
    // up a missing key gives undefined, so the test below can cover both cases.
    const QJsonValue aviso = reply.toObject().value(QStringLiteral("aviso"));
    if (!reply.isObject() || !presente(aviso)) co_return std::nullopt;
    // The movement is booked: a notice that cannot be read is left out rather than reported as a
    // failure that would invite booking the movement again.
    try {
        // The parse has to stay inside the try, since only there does an unreadable notice become
        // a warning. Other exception types still reach the caller.
        co_return AvisoDePrecio::fromJson(aviso);
    } catch (const DecodingException &e) {
        qCWarning(lcApi).noquote() << "Aviso de precio ilegible:" << e.message();
    }
    co_return std::nullopt;
}

QCoro::Task<double> InventoryProvider::stockRecargado(QString branchId, QString ingredientId) {
    auto carga = m_cambios.enLaMismaSesion(loadStock(branchId));
    const Respuesta<void> r = co_await std::move(carga);
    r.relanzar();
    // Throwing matters here: the stock is emptied at sign-out, so the search below would find no
    // row and return 0, which a caller would take for a real quantity.
    if (!r.vigente()) throw AppException(QStringLiteral("El inventario ya no está abierto"));
    for (const IngredientStockModel &s : stock())
        if (s.ingredientId() == ingredientId) co_return s.currentStock();
    co_return 0.0;
}

QCoro::Task<bool> InventoryProvider::cambioEnElStock(QString branchId, QString ingredientId, double antes,
                                                     double cambio) {
    QCoro::Task<double> recarga = stockRecargado(std::move(branchId), std::move(ingredientId));
    const double ahora = co_await std::move(recarga);
    // Stock travels as decimal text with six places at most.
    constexpr double kHolgura = 1e-6;
    // With 10 before and a change of -2: 10 now means it was not booked, 8 means it was, and 7
    // fits neither and throws. This test comes first, so a change smaller than the tolerance is
    // reported as not booked.
    if (std::abs(ahora - antes) < kHolgura) co_return false;
    if (std::abs(ahora - (antes + cambio)) < kHolgura) co_return true;
    throw AppException(QStringLiteral("el stock cambió también por otros movimientos. Revísalo en Stock "
                                      "antes de registrarlo otra vez"));
}

QCoro::Task<std::optional<Ingredient>> InventoryProvider::insumoNuevo(QSet<QString> idsDeAntes, QString name,
                                                                      QString unit) {
    auto carga = m_cambios.enLaMismaSesion(loadIngredients());
    const Respuesta<void> r = co_await std::move(carga);
    r.relanzar();
    if (!r.vigente()) throw AppException(QStringLiteral("El inventario ya no está abierto"));
    // The stored name and unit are trimmed but the arguments are not, so the caller must pass them
    // trimmed. Names match without regard to case, units exactly: "Sal" in "kg" finds " sal " in
    // "kg" but not "Sal" in "KG". The first match in list order is returned.
    for (const Ingredient &i : m_ingredients)
        if (!idsDeAntes.contains(i.id()) && i.name().trimmed().compare(name, Qt::CaseInsensitive) == 0 &&
            i.unit().trimmed() == unit)
            co_return i;
    co_return std::nullopt;
}

QSet<QString> InventoryProvider::idsDeInsumos() const {
    // A snapshot for insumoNuevo, to be taken before the create request is sent. Taken while the
    // list is still unloaded it is empty, and then any older ingredient with the same name and
    // unit would pass for new.
    QSet<QString> ids;
    for (const Ingredient &i : m_ingredients)
        ids.insert(i.id());
    return ids;
}

// ---- Preparations ----

QCoro::Task<QJsonObject> InventoryProvider::produceBatches(QString branchId, QString preparationId,
                                                           double batches, QString clientRequestId) {
    ObjetoJsonOrdenado cuerpo;
    if (!clientRequestId.isEmpty()) cuerpo.insert(QStringLiteral("clientRequestId"), clientRequestId);
    cuerpo.insert(QStringLiteral("branchId"), branchId);
    cuerpo.insert(QStringLiteral("batches"), batches);
    const QString ruta = QStringLiteral("/inventory/preparations/") + componenteDeUri(preparationId) +
                         QStringLiteral("/produce");
    auto envio = cambiarYRecargar(m_cambios, m_api.postEnOrden(ruta, std::move(cuerpo)),
                                  [this, branchId, preparationId] {
                                      // Production takes the components and enters the preparation: none of
                                      // their lots is current.
                                      QStringList ids{preparationId};
                                      // The components are looked up in both lists because either
                                      // may be unloaded, and before the reload below replaces
                                      // m_preparations. If the preparation is in neither, only its
                                      // own lots are dropped. Ids found twice are harmless to
                                      // soltarLotes.
                                      for (const Ingredient &p : std::as_const(m_preparations))
                                          if (p.id() == preparationId)
                                              for (const ComponenteDePreparacion &c : p.componentes())
                                                  ids << c.componentId;
                                      for (const Ingredient &p : std::as_const(m_ingredients))
                                          if (p.id() == preparationId)
                                              for (const ComponenteDePreparacion &c : p.componentes())
                                                  ids << c.componentId;
                                      soltarLotes(branchId, ids);
                                      return recargarListas({Lista::preparaciones});
                                  });
    const QJsonValue reply = co_await std::move(envio);
    // The batches are made: a reply that is not an object is an empty one, not a failure to retry.
    co_return reply.toObject();
}

QCoro::Task<void> InventoryProvider::setPreparationItems(QString preparationId, Componentes items,
                                                         std::optional<double> batchYield) {
    ObjetoJsonOrdenado cuerpo;
    QList<ObjetoJsonOrdenado> componentes;
    // The request carries the full set of components, in the given order. An empty list is sent as
    // an empty array, while batchYield is left out when unset.
    for (const auto &[componentId, quantity] : std::as_const(items)) {
        ObjetoJsonOrdenado c;
        c.insert(QStringLiteral("componentId"), componentId);
        c.insert(QStringLiteral("quantity"), quantity);
        componentes.push_back(std::move(c));
    }
    cuerpo.insert(QStringLiteral("componentes"), componentes);
    if (batchYield) cuerpo.insert(QStringLiteral("batchYield"), *batchYield);
    const QString ruta = QStringLiteral("/inventory/preparations/") + componenteDeUri(preparationId) +
                         QStringLiteral("/items");
    auto envio = cambiarYRecargar(m_cambios, m_api.putEnOrden(ruta, std::move(cuerpo)),
                                  [this] { return recargarListas({Lista::preparaciones}); });
    (void)co_await std::move(envio);
}

// ---- Recipes ----

QCoro::Task<QList<RecipeItem>>
InventoryProvider::linkRecipeIngredient(QString productId, QString ingredientId, double quantityPerUnit) {
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("ingredientId"), ingredientId);
    cuerpo.insert(QStringLiteral("quantityPerUnit"), quantityPerUnit);
    const QString ruta =
        QStringLiteral("/inventory/products/") + componenteDeUri(productId) + QStringLiteral("/ingredients");
    // Sent straight through the client, outside m_cambios: no recipe is stored here, so there is
    // nothing to reload or to protect from a sign-out. A failed request throws to the caller.
    const QJsonValue reply = co_await m_api.postEnOrden(ruta, std::move(cuerpo));
    co_return leerReceta(reply);
}

QCoro::Task<QList<RecipeItem>> InventoryProvider::unlinkRecipeIngredient(QString productId,
                                                                         QString ingredientId) {
    // Each id is passed through componenteDeUri separately, and the slashes between the path
    // segments are added as literals.
    const QString ruta = QStringLiteral("/inventory/products/") + componenteDeUri(productId) +
                         QStringLiteral("/ingredients/") + componenteDeUri(ingredientId);
    const QJsonValue reply = co_await m_api.del(ruta);
    co_return leerReceta(reply);
}

// ---- Session ----

void InventoryProvider::limpiar() {
    // Pending loads are invalidated before the data is emptied, so that no reply from the ended
    // session can fill the lists again.
    for (EstadoDeCarga *carga : {&m_cargaDeCategorias, &m_cargaDeInsumos, &m_cargaDeStock,
                                 &m_cargaDePreparaciones, &m_cargaDeVencimientos})
        carga->limpiar();
    // qDeleteAll frees the states but leaves their pointers in the hash. The clear that follows is
    // required, or cargaDeLotes and soltarLotes would later find dangling pointers.
    qDeleteAll(m_cargasDeLotes);
    m_cargasDeLotes.clear();
    m_cambios.limpiar();
    m_ingredients.clear();
    m_categories.clear();
    // The rows are replaced within the same model object, because QML reads the stock property as
    // CONSTANT and would not notice a different one.
    m_stock.reemplazar({});
    m_preparations.clear();
    m_vencimientos.clear();
    m_lotes.clear();
    m_errorDeRecarga.clear();
    m_listaDeLaRecarga.reset();
    // Last, so that listeners see everything empty at once and not a half-cleared mixture.
    emit changed();
}

QVariantList InventoryProvider::categoriesParaQml() const {
    // Builds a new list on every read. Since all the notifying properties share changed, QML
    // bindings reread the categories after other lists change too.
    return listaParaQml(m_categories);
}
