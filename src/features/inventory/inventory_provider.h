#pragma once
#include "core/carga.h"
#include "core/json_ordenado.h"
#include "core/modelo_de_lista.h"
#include "features/inventory/inventory_models.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <optional>
#include <utility>

class ApiClient;
class AuthProvider;

// The inventory of the restaurant as the server last gave it: ingredients and preparations, their
// categories, the stock of a branch, lots and the lots about to expire. Online only: every change is a
// request, and the server computes stock, costs and lot use.
//
// Each list keeps the reply of the latest request started for it; an older reply that arrives later
// is dropped, and `loading` follows the latest stock and ingredient loads. A sign-out puts every list
// back to empty and drops the replies still on their way.
class InventoryProvider : public QObject {
    Q_OBJECT
    // IngredientStockModel values keyed by ingredient id, in the server's order.
    Q_PROPERTY(ModeloDeListaBase *stock READ modeloDeStock CONSTANT)
    // IngredientCategoryModel values: the forms' category choices.
    Q_PROPERTY(QVariantList categories READ categoriesParaQml NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Why the reload after a stored change failed; "" once that list loads again. The change itself
    // is reported as done: a retry would book it twice.
    Q_PROPERTY(QString errorDeRecarga READ errorDeRecarga NOTIFY changed)

public:
    using Stock = ModeloDeLista<IngredientStockModel, &IngredientStockModel::ingredientId>;
    // Ingredient id and counted quantity, in the order the count was made.
    using Conteo = QList<std::pair<QString, double>>;
    // Component id and quantity per batch.
    using Componentes = QList<std::pair<QString, double>>;

    InventoryProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~InventoryProvider() override;

    [[nodiscard]] const QList<Ingredient> &ingredients() const { return m_ingredients; }
    [[nodiscard]] const QList<IngredientCategoryModel> &categories() const { return m_categories; }
    [[nodiscard]] const QList<IngredientStockModel> &stock() const { return m_stock.valores(); }
    [[nodiscard]] const QList<Ingredient> &preparations() const { return m_preparations; }
    [[nodiscard]] const QList<LoteQueVence> &vencimientos() const { return m_vencimientos; }
    [[nodiscard]] bool loading() const { return m_cargaDeStock.ocupado() || m_cargaDeInsumos.ocupado(); }
    [[nodiscard]] const QString &errorDeRecarga() const { return m_errorDeRecarga; }
    [[nodiscard]] Stock &stockModel() { return m_stock; }

    // Loads. Each replaces its list with the reply; a failure, an unreadable reply included, leaves
    // the list and reaches the caller.
    QCoro::Task<void> loadIngredientCategories();
    QCoro::Task<void> loadIngredients();
    // GET "/inventory/stock?branchId=...&lowStockOnly=true|false".
    QCoro::Task<void> loadStock(QString branchId, bool lowStockOnly = false);
    QCoro::Task<void> loadPreparations();
    // The lots that expire within 7 days, or have.
    QCoro::Task<void> loadVencimientos(QString branchId);
    // The lots of one ingredient in one branch, kept under both.
    QCoro::Task<void> loadLotes(QString branchId, QString ingredientId);
    // None while they have not been loaded (or were dropped by a movement, count or production).
    [[nodiscard]] std::optional<QList<LoteDeInsumo>> lotesDe(const QString &branchId,
                                                             const QString &ingredientId) const;
    Q_INVOKABLE QVariant lotesParaQml(const QString &branchId, const QString &ingredientId) const;
    // Nothing kept.
    QCoro::Task<QList<RecipeItem>> loadRecipe(QString productId);

    // Catalogue.
    QCoro::Task<Ingredient> createIngredient(QString name, QString unit, double costPerUnit,
                                             std::optional<QString> categoryId = std::nullopt,
                                             bool isPreparation = false,
                                             std::optional<double> batchYield = std::nullopt);
    // Without a category the body says "categoryId": null, which takes the category away.
    QCoro::Task<void> actualizarInsumo(QString ingredientId, std::optional<QString> categoryId, QString name,
                                       double costPerUnit);
    QCoro::Task<void> eliminarInsumo(QString ingredientId);
    QCoro::Task<IngredientCategoryModel> createIngredientCategory(QString name);
    QCoro::Task<void> deleteIngredientCategory(QString categoryId);

    // Stock.
    QCoro::Task<void> updateMinStockAlert(QString ingredientId, QString branchId, double minStockAlert);
    // POST "/inventory/adjustments"; the reply object (its "ajustados" lists what changed).
    QCoro::Task<QJsonObject> ajustarInventario(QString branchId, Conteo contados, QString reason);
    // The price notice of the reply, when the movement changed the ingredient's cost. A form passes
    // one clientRequestId for every attempt at the same movement, so a server that knows the key
    // books it once.
    QCoro::Task<std::optional<AvisoDePrecio>>
    createMovement(QString branchId, QString ingredientId, QString type, double quantity, QString reason,
                   std::optional<ObjetoJsonOrdenado> compra = std::nullopt,
                   std::optional<QDateTime> venceEl = std::nullopt, QString clientRequestId = {});

    // Preparations. The clientRequestId as for a movement.
    QCoro::Task<QJsonObject> produceBatches(QString branchId, QString preparationId, double batches,
                                            QString clientRequestId = {});
    QCoro::Task<void> setPreparationItems(QString preparationId, Componentes items,
                                          std::optional<double> batchYield);

    // The branch's stock of one ingredient, reloaded with every row (0 while the branch has no row
    // for it): what a movement or a production is measured from before it is sent.
    QCoro::Task<double> stockRecargado(QString branchId, QString ingredientId);
    // After a lost reply: whether a change of `cambio` units is in the stock that was `antes` when it
    // was sent. Unchanged means it is not there; moved by exactly the change, it is; moved by anything
    // else (a sale or another movement meanwhile) nobody can tell, and this throws, so the form offers
    // to check again rather than to send again.
    QCoro::Task<bool> cambioEnElStock(QString branchId, QString ingredientId, double antes, double cambio);
    // After a lost reply: an ingredient of that name and unit that none of the given ids names, after
    // the ingredients are reloaded.
    QCoro::Task<std::optional<Ingredient>> insumoNuevo(QSet<QString> idsDeAntes, QString name, QString unit);
    [[nodiscard]] QSet<QString> idsDeInsumos() const;

    // Recipes of dishes: each returns the dish's whole recipe after the change.
    QCoro::Task<QList<RecipeItem>> linkRecipeIngredient(QString productId, QString ingredientId,
                                                        double quantityPerUnit);
    QCoro::Task<QList<RecipeItem>> unlinkRecipeIngredient(QString productId, QString ingredientId);

    // The paths and bodies the operations send, keys in their order.
    [[nodiscard]] static QString rutaDeStock(const QString &branchId, bool lowStockOnly);
    [[nodiscard]] static ObjetoJsonOrdenado cuerpoDeInsumo(const QString &name, const QString &unit,
                                                           double costPerUnit,
                                                           const std::optional<QString> &categoryId,
                                                           bool isPreparation,
                                                           const std::optional<double> &batchYield);
    [[nodiscard]] static ObjetoJsonOrdenado cuerpoDeAjuste(const QString &branchId, const Conteo &contados,
                                                           const QString &reason);
    [[nodiscard]] static ObjetoJsonOrdenado
    cuerpoDeMovimiento(const QString &branchId, const QString &ingredientId, const QString &type,
                       double quantity, const QString &reason,
                       const std::optional<ObjetoJsonOrdenado> &compra,
                       const std::optional<QDateTime> &venceEl, const QString &clientRequestId = {});

signals:
    void changed();

private:
    // The lists a stored change may leave stale.
    enum class Lista { stock, insumos, preparaciones };

    void limpiar();
    // Runs one list's load through its piece, notifying as it starts and, when it failed, as it ends;
    // none when a newer load or a sign-out made the reply stale. The failure reaches the caller.
    template <class T>
    QCoro::Task<std::optional<T>> cargarLista(EstadoDeCarga &carga, QCoro::Task<T> llamada);
    // Reloads `listas` in order after a stored change, each only while the holder lives and its
    // session lasts. A failed reload never fails the change: its message stays in errorDeRecarga and
    // the next list is still reloaded. `branchId` is the stock's.
    QCoro::Task<void> recargarListas(QList<Lista> listas, QString branchId = {});
    QCoro::Task<void> recargar(Lista lista, QString branchId);
    [[nodiscard]] EstadoDeCarga &cargaDeLotes(const QString &clave);
    void soltarLotes(const QString &branchId, const QStringList &ingredientIds);
    [[nodiscard]] ModeloDeListaBase *modeloDeStock() { return &m_stock; }
    [[nodiscard]] QVariantList categoriesParaQml() const;

    ApiClient &m_api;
    QList<Ingredient> m_ingredients;
    QList<IngredientCategoryModel> m_categories;
    Stock m_stock;
    QList<Ingredient> m_preparations;
    QList<LoteQueVence> m_vencimientos;
    // Keyed by branch id + "\n" + ingredient id.
    QHash<QString, QList<LoteDeInsumo>> m_lotes;
    EstadoDeCarga m_cargaDeCategorias;
    EstadoDeCarga m_cargaDeInsumos;
    EstadoDeCarga m_cargaDeStock;
    EstadoDeCarga m_cargaDePreparaciones;
    EstadoDeCarga m_cargaDeVencimientos;
    // One per set of lots, keyed as m_lotes; children of the holder.
    QHash<QString, EstadoDeCarga *> m_cargasDeLotes;
    // The changes and the reloads after them: a sign-out makes them stale.
    Envio m_cambios;
    QString m_errorDeRecarga;
    // Which list that reload was for.
    std::optional<Lista> m_listaDeLaRecarga;
};
