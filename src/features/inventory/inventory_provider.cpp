#include "features/inventory/inventory_provider.h"

#include "app/fogonaro_app.h"
#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/lectura_json.h"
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

QString claveDeLotes(const QString &branchId, const QString &ingredientId) {
    return branchId + QLatin1Char('\n') + ingredientId;
}

template <class T> QVariantList paraQml(const QList<T> &lista) {
    QVariantList out;
    out.reserve(lista.size());
    for (const T &v : lista)
        out.push_back(QVariant::fromValue(v));
    return out;
}

QList<RecipeItem> leerReceta(const QJsonValue &reply) {
    return leerLista<RecipeItem>(reply, QStringLiteral("receta del plato"), &RecipeItem::fromJson);
}

} // namespace

InventoryProvider::InventoryProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &InventoryProvider::limpiar);
}

InventoryProvider::~InventoryProvider() = default;

InventoryProvider *InventoryProvider::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<InventoryProvider>();
}

QString InventoryProvider::rutaDeStock(const QString &branchId, bool lowStockOnly) {
    return QStringLiteral("/inventory/stock?branchId=") + componenteDeUri(branchId) +
           QStringLiteral("&lowStockOnly=") +
           (lowStockOnly ? QStringLiteral("true") : QStringLiteral("false"));
}

// ---- Loads ----

QCoro::Task<void> InventoryProvider::loadIngredientCategories() {
    QPointer<InventoryProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    const quint64 pedido = m_pedidoDeCategorias = ++m_pedidos;
    std::exception_ptr fallo;
    QList<IngredientCategoryModel> nuevas;
    try {
        const QString ruta = QStringLiteral("/inventory/ingredient-categories");
        const QJsonValue reply = co_await api.get(ruta);
        nuevas = leerLista<IngredientCategoryModel>(reply, QStringLiteral("categorías de insumos"),
                                                    &IngredientCategoryModel::fromJson);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (fallo) std::rethrow_exception(fallo);
    if (!self || sesion != self->m_sesion || pedido != self->m_pedidoDeCategorias) co_return;
    self->m_categories = std::move(nuevas);
    emit self->changed();
}

QCoro::Task<void> InventoryProvider::loadIngredients() {
    QPointer<InventoryProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    const quint64 pedido = m_pedidoDeInsumos = ++m_pedidos;
    m_cargandoInsumos = true;
    emit changed();
    std::exception_ptr fallo;
    QList<Ingredient> nuevos;
    try {
        const QString ruta = QStringLiteral("/inventory/ingredients");
        const QJsonValue reply = co_await api.get(ruta);
        nuevos = leerLista<Ingredient>(reply, QStringLiteral("lista de insumos"), &Ingredient::fromJson);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (self && sesion == self->m_sesion && pedido == self->m_pedidoDeInsumos) {
        self->m_cargandoInsumos = false;
        if (!fallo) {
            self->m_ingredients = std::move(nuevos);
            if (self->m_listaDeLaRecarga == Lista::insumos) self->m_errorDeRecarga.clear();
        }
        emit self->changed();
    }
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<void> InventoryProvider::loadStock(QString branchId, bool lowStockOnly) {
    QPointer<InventoryProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    const quint64 pedido = m_pedidoDeStock = ++m_pedidos;
    m_cargandoStock = true;
    emit changed();
    std::exception_ptr fallo;
    QList<IngredientStockModel> filas;
    try {
        const QString ruta = rutaDeStock(branchId, lowStockOnly);
        const QJsonValue reply = co_await api.get(ruta);
        filas = leerLista<IngredientStockModel>(reply, QStringLiteral("stock de la sucursal"),
                                                &IngredientStockModel::fromJson);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (self && sesion == self->m_sesion && pedido == self->m_pedidoDeStock) {
        self->m_cargandoStock = false;
        if (!fallo) {
            self->m_stock.reemplazar(std::move(filas));
            if (self->m_listaDeLaRecarga == Lista::stock) self->m_errorDeRecarga.clear();
        }
        emit self->changed();
    }
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<void> InventoryProvider::loadPreparations() {
    QPointer<InventoryProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    const quint64 pedido = m_pedidoDePreparaciones = ++m_pedidos;
    std::exception_ptr fallo;
    QList<Ingredient> nuevas;
    try {
        const QString ruta = QStringLiteral("/inventory/preparations");
        const QJsonValue reply = co_await api.get(ruta);
        nuevas =
            leerLista<Ingredient>(reply, QStringLiteral("lista de preparaciones"), &Ingredient::fromJson);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (fallo) std::rethrow_exception(fallo);
    if (!self || sesion != self->m_sesion || pedido != self->m_pedidoDePreparaciones) co_return;
    self->m_preparations = std::move(nuevas);
    if (self->m_listaDeLaRecarga == Lista::preparaciones) self->m_errorDeRecarga.clear();
    emit self->changed();
}

QCoro::Task<void> InventoryProvider::loadVencimientos(QString branchId) {
    QPointer<InventoryProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    const quint64 pedido = m_pedidoDeVencimientos = ++m_pedidos;
    std::exception_ptr fallo;
    QList<LoteQueVence> nuevos;
    try {
        const QString ruta = QStringLiteral("/inventory/vencimientos?branchId=") + componenteDeUri(branchId) +
                             QStringLiteral("&dias=7");
        const QJsonValue reply = co_await api.get(ruta);
        nuevos = leerLista<LoteQueVence>(reply, QStringLiteral("lotes que vencen"), &LoteQueVence::fromJson);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (fallo) std::rethrow_exception(fallo);
    if (!self || sesion != self->m_sesion || pedido != self->m_pedidoDeVencimientos) co_return;
    self->m_vencimientos = std::move(nuevos);
    emit self->changed();
}

QCoro::Task<void> InventoryProvider::loadLotes(QString branchId, QString ingredientId) {
    QPointer<InventoryProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    const QString clave = claveDeLotes(branchId, ingredientId);
    const quint64 pedido = ++m_pedidos;
    m_pedidoDeLotes.insert(clave, pedido);
    emit changed();
    std::exception_ptr fallo;
    QList<LoteDeInsumo> lotes;
    try {
        const QString ruta = QStringLiteral("/inventory/lotes?branchId=") + componenteDeUri(branchId) +
                             QStringLiteral("&ingredientId=") + componenteDeUri(ingredientId);
        const QJsonValue reply = co_await api.get(ruta);
        lotes = leerLista<LoteDeInsumo>(reply, QStringLiteral("lotes del insumo"), &LoteDeInsumo::fromJson);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (self && sesion == self->m_sesion && self->m_pedidoDeLotes.value(clave) == pedido) {
        self->m_pedidoDeLotes.remove(clave);
        if (!fallo) self->m_lotes.insert(clave, std::move(lotes));
        emit self->changed();
    }
    if (fallo) std::rethrow_exception(fallo);
}

std::optional<QList<LoteDeInsumo>> InventoryProvider::lotesDe(const QString &branchId,
                                                              const QString &ingredientId) const {
    const auto it = m_lotes.constFind(claveDeLotes(branchId, ingredientId));
    if (it == m_lotes.cend()) return std::nullopt;
    return *it;
}

QVariant InventoryProvider::lotesParaQml(const QString &branchId, const QString &ingredientId) const {
    const std::optional<QList<LoteDeInsumo>> lotes = lotesDe(branchId, ingredientId);
    return lotes ? QVariant(paraQml(*lotes)) : QVariant::fromValue(nullptr);
}

QCoro::Task<QList<RecipeItem>> InventoryProvider::loadRecipe(QString productId) {
    const QString ruta =
        QStringLiteral("/inventory/products/") + componenteDeUri(productId) + QStringLiteral("/ingredients");
    const QJsonValue reply = co_await m_api.get(ruta);
    co_return leerReceta(reply);
}

// ---- Follow-up reloads ----

QCoro::Task<void> InventoryProvider::recargarTrasCambio(QPointer<InventoryProvider> self, quint64 sesion,
                                                        QList<Lista> listas, QString branchId) {
    for (const Lista lista : std::as_const(listas)) {
        if (!self || sesion != self->m_sesion) co_return;
        try {
            switch (lista) {
            case Lista::stock: {
                QCoro::Task<void> carga = self->loadStock(branchId);
                co_await std::move(carga);
                break;
            }
            case Lista::insumos: {
                QCoro::Task<void> carga = self->loadIngredients();
                co_await std::move(carga);
                break;
            }
            case Lista::preparaciones: {
                QCoro::Task<void> carga = self->loadPreparations();
                co_await std::move(carga);
                break;
            }
            }
        } catch (...) {
            if (!self) co_return;
            self->m_errorDeRecarga = mensajeDeError(std::current_exception());
            self->m_listaDeLaRecarga = lista;
            qCInfo(lcApi).noquote() << "El cambio quedó guardado, pero no se pudo recargar el inventario:"
                                    << self->m_errorDeRecarga;
            emit self->changed();
        }
    }
}

void InventoryProvider::soltarLotes(const QString &branchId, const QStringList &ingredientIds) {
    bool cambio = false;
    for (const QString &id : ingredientIds) {
        const QString clave = claveDeLotes(branchId, id);
        cambio = m_lotes.remove(clave) > 0 || cambio;
        // A load already on its way read the lots from before the change.
        m_pedidoDeLotes.remove(clave);
    }
    if (cambio) emit changed();
}

// ---- Catalogue ----

ObjetoJsonOrdenado InventoryProvider::cuerpoDeInsumo(const QString &name, const QString &unit,
                                                     double costPerUnit,
                                                     const std::optional<QString> &categoryId,
                                                     bool isPreparation,
                                                     const std::optional<double> &batchYield) {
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
    QPointer<InventoryProvider> self(this);
    const quint64 sesion = m_sesion;
    ObjetoJsonOrdenado cuerpo =
        cuerpoDeInsumo(name, unit, costPerUnit, categoryId, isPreparation, batchYield);
    const QString ruta = QStringLiteral("/inventory/ingredients");
    const QJsonValue reply = co_await m_api.postEnOrden(ruta, std::move(cuerpo));
    Ingredient nuevo = Ingredient::fromJson(reply);
    if (self && sesion == self->m_sesion) {
        QList<Ingredient> copia = self->m_ingredients;
        copia.push_back(nuevo);
        self->m_ingredients = std::move(copia);
        emit self->changed();
    }
    co_return nuevo;
}

QCoro::Task<void> InventoryProvider::actualizarInsumo(QString ingredientId, std::optional<QString> categoryId,
                                                      QString name, double costPerUnit) {
    QPointer<InventoryProvider> self(this);
    const quint64 sesion = m_sesion;
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("name"), name);
    cuerpo.insert(QStringLiteral("costPerUnit"), costPerUnit);
    cuerpo.insert(QStringLiteral("categoryId"),
                  categoryId ? QJsonValue(*categoryId) : QJsonValue(QJsonValue::Null));
    const QString ruta = QStringLiteral("/inventory/ingredients/") + componenteDeUri(ingredientId);
    (void)co_await m_api.patchEnOrden(ruta, std::move(cuerpo));
    QCoro::Task<void> recarga = recargarTrasCambio(self, sesion, {Lista::insumos, Lista::preparaciones});
    co_await std::move(recarga);
}

QCoro::Task<void> InventoryProvider::eliminarInsumo(QString ingredientId) {
    QPointer<InventoryProvider> self(this);
    const quint64 sesion = m_sesion;
    const QString ruta = QStringLiteral("/inventory/ingredients/") + componenteDeUri(ingredientId);
    QJsonObject cuerpoSimple = QJsonObject{{QStringLiteral("active"), false}};
    (void)co_await m_api.patch(ruta, std::move(cuerpoSimple));
    QCoro::Task<void> recarga = recargarTrasCambio(self, sesion, {Lista::insumos, Lista::preparaciones});
    co_await std::move(recarga);
}

QCoro::Task<IngredientCategoryModel> InventoryProvider::createIngredientCategory(QString name) {
    QPointer<InventoryProvider> self(this);
    const quint64 sesion = m_sesion;
    const QString ruta = QStringLiteral("/inventory/ingredient-categories");
    QJsonObject cuerpoSimple = QJsonObject{{QStringLiteral("name"), name}};
    const QJsonValue reply = co_await m_api.post(ruta, std::move(cuerpoSimple));
    IngredientCategoryModel nueva = IngredientCategoryModel::fromJson(reply);
    if (self && sesion == self->m_sesion) {
        QList<IngredientCategoryModel> copia = self->m_categories;
        copia.push_back(nueva);
        self->m_categories = std::move(copia);
        emit self->changed();
    }
    co_return nueva;
}

QCoro::Task<void> InventoryProvider::deleteIngredientCategory(QString categoryId) {
    QPointer<InventoryProvider> self(this);
    const quint64 sesion = m_sesion;
    const QString ruta = QStringLiteral("/inventory/ingredient-categories/") + componenteDeUri(categoryId);
    QJsonObject cuerpoSimple = QJsonObject{{QStringLiteral("active"), false}};
    (void)co_await m_api.patch(ruta, std::move(cuerpoSimple));
    if (!self || sesion != self->m_sesion) co_return;
    QList<IngredientCategoryModel> copia;
    for (const IngredientCategoryModel &c : std::as_const(self->m_categories))
        if (c.id() != categoryId) copia.push_back(c);
    self->m_categories = std::move(copia);
    emit self->changed();
}

// ---- Stock ----

QCoro::Task<void> InventoryProvider::updateMinStockAlert(QString ingredientId, QString branchId,
                                                         double minStockAlert) {
    QPointer<InventoryProvider> self(this);
    const quint64 sesion = m_sesion;
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("branchId"), branchId);
    cuerpo.insert(QStringLiteral("minStockAlert"), minStockAlert);
    const QString ruta =
        QStringLiteral("/inventory/stock/") + componenteDeUri(ingredientId) + QStringLiteral("/min-alert");
    (void)co_await m_api.patchEnOrden(ruta, std::move(cuerpo));
    QCoro::Task<void> recarga = recargarTrasCambio(self, sesion, {Lista::stock}, branchId);
    co_await std::move(recarga);
}

ObjetoJsonOrdenado InventoryProvider::cuerpoDeAjuste(const QString &branchId, const Conteo &contados,
                                                     const QString &reason) {
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("branchId"), branchId);
    if (!reason.isEmpty()) cuerpo.insert(QStringLiteral("reason"), reason);
    QList<ObjetoJsonOrdenado> items;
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
    QPointer<InventoryProvider> self(this);
    const quint64 sesion = m_sesion;
    QStringList ids;
    for (const auto &par : std::as_const(contados))
        ids << par.first;
    ObjetoJsonOrdenado cuerpo = cuerpoDeAjuste(branchId, contados, reason);
    const QString ruta = QStringLiteral("/inventory/adjustments");
    const QJsonValue reply = co_await m_api.postEnOrden(ruta, std::move(cuerpo));
    if (self && sesion == self->m_sesion) {
        self->soltarLotes(branchId, ids);
        QCoro::Task<void> recarga = recargarTrasCambio(self, sesion, {Lista::stock}, branchId);
        co_await std::move(recarga);
    }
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
    QPointer<InventoryProvider> self(this);
    const quint64 sesion = m_sesion;
    ObjetoJsonOrdenado cuerpo =
        cuerpoDeMovimiento(branchId, ingredientId, type, quantity, reason, compra, venceEl, clientRequestId);
    const QString ruta = QStringLiteral("/inventory/movements");
    const QJsonValue reply = co_await m_api.postEnOrden(ruta, std::move(cuerpo));
    if (self && sesion == self->m_sesion) {
        self->soltarLotes(branchId, {ingredientId});
        QCoro::Task<void> recarga =
            recargarTrasCambio(self, sesion, {Lista::stock, Lista::insumos}, branchId);
        co_await std::move(recarga);
    }
    const QJsonValue aviso = reply.toObject().value(QStringLiteral("aviso"));
    if (!reply.isObject() || aviso.isNull() || aviso.isUndefined()) co_return std::nullopt;
    // The movement is booked: a notice that cannot be read is left out rather than reported as a
    // failure that would invite booking the movement again.
    try {
        co_return AvisoDePrecio::fromJson(aviso);
    } catch (const DecodingException &e) {
        qCWarning(lcApi).noquote() << "Aviso de precio ilegible:" << e.message();
    }
    co_return std::nullopt;
}

QCoro::Task<double> InventoryProvider::stockRecargado(QString branchId, QString ingredientId) {
    QPointer<InventoryProvider> self(this);
    QCoro::Task<void> carga = loadStock(branchId);
    co_await std::move(carga);
    if (!self) throw AppException(QStringLiteral("El inventario ya no está abierto"));
    for (const IngredientStockModel &s : self->stock())
        if (s.ingredientId() == ingredientId) co_return s.currentStock();
    co_return 0.0;
}

QCoro::Task<bool> InventoryProvider::cambioEnElStock(QString branchId, QString ingredientId, double antes,
                                                     double cambio) {
    QCoro::Task<double> recarga = stockRecargado(std::move(branchId), std::move(ingredientId));
    const double ahora = co_await std::move(recarga);
    // Stock travels as decimal text with six places at most.
    constexpr double kHolgura = 1e-6;
    if (std::abs(ahora - antes) < kHolgura) co_return false;
    if (std::abs(ahora - (antes + cambio)) < kHolgura) co_return true;
    throw AppException(QStringLiteral("el stock cambió también por otros movimientos. Revísalo en Stock "
                                      "antes de registrarlo otra vez"));
}

QCoro::Task<std::optional<Ingredient>> InventoryProvider::insumoNuevo(QSet<QString> idsDeAntes, QString name,
                                                                      QString unit) {
    QPointer<InventoryProvider> self(this);
    QCoro::Task<void> carga = loadIngredients();
    co_await std::move(carga);
    if (!self) throw AppException(QStringLiteral("El inventario ya no está abierto"));
    for (const Ingredient &i : self->m_ingredients)
        if (!idsDeAntes.contains(i.id()) && i.name().trimmed().compare(name, Qt::CaseInsensitive) == 0 &&
            i.unit().trimmed() == unit)
            co_return i;
    co_return std::nullopt;
}

QSet<QString> InventoryProvider::idsDeInsumos() const {
    QSet<QString> ids;
    for (const Ingredient &i : m_ingredients)
        ids.insert(i.id());
    return ids;
}

// ---- Preparations ----

QCoro::Task<QJsonObject> InventoryProvider::produceBatches(QString branchId, QString preparationId,
                                                           double batches, QString clientRequestId) {
    QPointer<InventoryProvider> self(this);
    const quint64 sesion = m_sesion;
    ObjetoJsonOrdenado cuerpo;
    if (!clientRequestId.isEmpty()) cuerpo.insert(QStringLiteral("clientRequestId"), clientRequestId);
    cuerpo.insert(QStringLiteral("branchId"), branchId);
    cuerpo.insert(QStringLiteral("batches"), batches);
    const QString ruta = QStringLiteral("/inventory/preparations/") + componenteDeUri(preparationId) +
                         QStringLiteral("/produce");
    const QJsonValue reply = co_await m_api.postEnOrden(ruta, std::move(cuerpo));
    if (self && sesion == self->m_sesion) {
        // Production takes the components and enters the preparation: none of their lots is current.
        QStringList ids{preparationId};
        for (const Ingredient &p : std::as_const(self->m_preparations))
            if (p.id() == preparationId)
                for (const ComponenteDePreparacion &c : p.componentes())
                    ids << c.componentId;
        for (const Ingredient &p : std::as_const(self->m_ingredients))
            if (p.id() == preparationId)
                for (const ComponenteDePreparacion &c : p.componentes())
                    ids << c.componentId;
        self->soltarLotes(branchId, ids);
        QCoro::Task<void> recarga = recargarTrasCambio(self, sesion, {Lista::preparaciones});
        co_await std::move(recarga);
    }
    // The batches are made: a reply that is not an object is an empty one, not a failure to retry.
    co_return reply.toObject();
}

QCoro::Task<void> InventoryProvider::setPreparationItems(QString preparationId, Componentes items,
                                                         std::optional<double> batchYield) {
    QPointer<InventoryProvider> self(this);
    const quint64 sesion = m_sesion;
    ObjetoJsonOrdenado cuerpo;
    QList<ObjetoJsonOrdenado> componentes;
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
    (void)co_await m_api.putEnOrden(ruta, std::move(cuerpo));
    QCoro::Task<void> recarga = recargarTrasCambio(self, sesion, {Lista::preparaciones});
    co_await std::move(recarga);
}

// ---- Recipes ----

QCoro::Task<QList<RecipeItem>>
InventoryProvider::linkRecipeIngredient(QString productId, QString ingredientId, double quantityPerUnit) {
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("ingredientId"), ingredientId);
    cuerpo.insert(QStringLiteral("quantityPerUnit"), quantityPerUnit);
    const QString ruta =
        QStringLiteral("/inventory/products/") + componenteDeUri(productId) + QStringLiteral("/ingredients");
    const QJsonValue reply = co_await m_api.postEnOrden(ruta, std::move(cuerpo));
    co_return leerReceta(reply);
}

QCoro::Task<QList<RecipeItem>> InventoryProvider::unlinkRecipeIngredient(QString productId,
                                                                         QString ingredientId) {
    const QString ruta = QStringLiteral("/inventory/products/") + componenteDeUri(productId) +
                         QStringLiteral("/ingredients/") + componenteDeUri(ingredientId);
    const QJsonValue reply = co_await m_api.del(ruta);
    co_return leerReceta(reply);
}

// ---- Session ----

void InventoryProvider::limpiar() {
    ++m_sesion;
    m_ingredients.clear();
    m_categories.clear();
    m_stock.reemplazar({});
    m_preparations.clear();
    m_vencimientos.clear();
    m_lotes.clear();
    m_pedidoDeLotes.clear();
    m_cargandoStock = false;
    m_cargandoInsumos = false;
    m_errorDeRecarga.clear();
    m_listaDeLaRecarga.reset();
    emit changed();
}

QVariantList InventoryProvider::ingredientsParaQml() const {
    return paraQml(m_ingredients);
}
QVariantList InventoryProvider::categoriesParaQml() const {
    return paraQml(m_categories);
}
QVariantList InventoryProvider::preparationsParaQml() const {
    return paraQml(m_preparations);
}
QVariantList InventoryProvider::vencimientosParaQml() const {
    return paraQml(m_vencimientos);
}
