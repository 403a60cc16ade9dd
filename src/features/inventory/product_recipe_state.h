#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/inventory/inventory_models.h"
#include "features/menu/menu_models.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class InventoryProvider;
Q_MOC_INCLUDE("features/inventory/inventory_provider.h")

// One line of the recipe as its row shows it.
class LineaDeReceta {
    Q_GADGET
    QML_VALUE_TYPE(lineaDeReceta)
    Q_PROPERTY(QString ingredientId MEMBER ingredientId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString unit MEMBER unit CONSTANT)
    Q_PROPERTY(double quantityPerUnit MEMBER quantityPerUnit CONSTANT)
    Q_PROPERTY(double costPerUnit MEMBER costPerUnit CONSTANT)
    // The quantity as written here.
    Q_PROPERTY(QString cantidad MEMBER cantidad CONSTANT)
    // "por plato · $3.000", or "por plato" without a cost.
    Q_PROPERTY(QString porPlato MEMBER porPlato CONSTANT)

public:
    QString ingredientId;
    QString name;
    QString unit;
    double quantityPerUnit = 0;
    double costPerUnit = 0;
    QString cantidad;
    QString porPlato;

    friend bool operator==(const LineaDeReceta &, const LineaDeReceta &) = default;
};

// An ingredient the line form may offer.
class CandidatoDeReceta {
    Q_GADGET
    QML_VALUE_TYPE(candidatoDeReceta)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString unit MEMBER unit CONSTANT)
    // The name, with " (preparación)" for a preparation.
    Q_PROPERTY(QString etiqueta MEMBER etiqueta CONSTANT)
    // "" without a known category.
    Q_PROPERTY(QString categoryId MEMBER categoryId CONSTANT)

public:
    QString id;
    QString name;
    QString unit;
    QString etiqueta;
    QString categoryId;

    friend bool operator==(const CandidatoDeReceta &, const CandidatoDeReceta &) = default;
};

// One dish's recipe: what a unit of it takes from the stock, what that costs, and what is left of the
// price. The recipe is read again from the server after every change, so what is shown is what the
// sales will deduct. The cost is summed once and rounded once to the currency's minor units; what is
// left, what is lost and the share of the price all start from that cost.
class ProductRecipeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        InventoryProvider *inventory READ inventory WRITE setInventory NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(Product product READ product WRITE setProduct NOTIFY productoCambio REQUIRED)
    // LineaDeReceta values in the server's order.
    Q_PROPERTY(ModeloDeListaBase *lineas READ modeloDeLineas CONSTANT)
    Q_PROPERTY(bool vacia READ vacia NOTIFY changed)
    // The recipe's read.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    Q_PROPERTY(QString resumen READ resumen NOTIFY changed)
    // The cost card.
    Q_PROPERTY(QString textoDelCosto READ textoDelCosto NOTIFY changed)
    Q_PROPERTY(bool conPrecio READ conPrecio NOTIFY changed)
    Q_PROPERTY(QString textoDelPrecio READ textoDelPrecio NOTIFY changed)
    Q_PROPERTY(QString textoDeDiferencia READ textoDeDiferencia NOTIFY changed)
    Q_PROPERTY(bool pierde READ pierde NOTIFY changed)
    Q_PROPERTY(QString textoDeParticipacion READ textoDeParticipacion NOTIFY changed)
    // "" when every line has a cost.
    Q_PROPERTY(QString notaSinCosto READ notaSinCosto NOTIFY changed)

public:
    explicit ProductRecipeState(QObject *parent = nullptr);
    ~ProductRecipeState() override;

    [[nodiscard]] InventoryProvider *inventory() const { return m_inventory; }
    void setInventory(InventoryProvider *valor);
    [[nodiscard]] const Product &product() const { return m_product; }
    void setProduct(const Product &valor);

    [[nodiscard]] const QList<RecipeItem> &lineas() const { return m_lineas; }
    [[nodiscard]] bool vacia() const { return m_lineas.isEmpty(); }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] QString resumen() const;

    // The sum of quantity times unit cost of every line, in minor units.
    [[nodiscard]] qint64 costo() const;
    [[nodiscard]] QString textoDelCosto() const;
    [[nodiscard]] bool conPrecio() const { return m_product.price() > 0; }
    [[nodiscard]] QString textoDelPrecio() const;
    // Price minus cost, in minor units.
    [[nodiscard]] qint64 diferencia() const;
    [[nodiscard]] QString textoDeDiferencia() const;
    [[nodiscard]] bool pierde() const { return diferencia() < 0; }
    // The share of the price the ingredients take, in whole percent.
    [[nodiscard]] qint64 participacion() const;
    [[nodiscard]] QString textoDeParticipacion() const;
    [[nodiscard]] QString notaSinCosto() const;

    // The recipe now, and the ingredients and their categories when none are known yet.
    Q_INVOKABLE void iniciar();
    // Reads the recipe again; only the answer to the latest read is shown.
    Q_INVOKABLE void load();

    // What the line form may offer: to add (existente ""), every ingredient not yet in the recipe; to
    // change, that line's ingredient alone, when it still exists; in the ingredients' order.
    [[nodiscard]] QList<CandidatoDeReceta> candidatos(const QString &existente = {}) const;
    // The categories holding at least one candidate, in the categories' order, then ("",
    // "Sin categoría") when a candidate has none.
    [[nodiscard]] QList<IngredientCategoryModel>
    categoriasDe(const QList<CandidatoDeReceta> &candidatos) const;
    // The same for the form: CandidatoDeReceta values, and the IngredientCategoryModel values of
    // the ones it is given.
    Q_INVOKABLE QVariantList candidatosParaQml(const QString &existente = {}) const;
    Q_INVOKABLE QVariantList categoriasParaQml(const QVariantList &candidatos) const;
    // A quantity as typed ("," read as "."), or null when it is not a number above 0.
    Q_INVOKABLE QVariant leerCantidad(const QString &texto) const;

    // Adds the line or replaces its quantity, then reads the recipe again.
    Q_INVOKABLE void guardar(const QString &ingredientId, double cantidad);
    // Takes the line out, then reads the recipe again.
    Q_INVOKABLE void quitar(const QString &ingredientId);

    // Whole numbers without decimals, any other as the shortest text that reads back the same: 0.15.
    Q_INVOKABLE static QString cantidad(double valor);
    // The share, rounded half away from zero, of `costo` in `precio` (both in minor units, precio > 0).
    [[nodiscard]] static qint64 participacionDe(qint64 costo, qint64 precio);

signals:
    void changed();
    void serviciosCambiaron();
    void productoCambio();
    void aviso(const QString &mensaje);

private:
    QCoro::Task<void> leer();
    QCoro::Task<void> cambiar(bool agregar, QString ingredientId, double cantidad);
    void mostrarLineas();
    [[nodiscard]] ModeloDeListaBase *modeloDeLineas() { return &m_filas; }

    QPointer<InventoryProvider> m_inventory;
    Product m_product;
    QList<RecipeItem> m_lineas;
    ModeloDeLista<LineaDeReceta, &LineaDeReceta::ingredientId> m_filas;
    // Only the answer to the latest read is shown.
    EstadoDeCarga m_carga;
    Envio m_cambio;
};
