#pragma once
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The inventory as the server reports it. Every model is an immutable value read by fromJson from one
// object of a reply; a value that breaks its reading rule throws DecodingException, which fails the
// whole reply. Quantities are in the ingredient's own unit and never converted.

// An ingredient category.
class IngredientCategoryModel {
    Q_GADGET
    QML_VALUE_TYPE(ingredientCategoryModel)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)

public:
    IngredientCategoryModel() = default;
    IngredientCategoryModel(QString id, QString name) : m_id(std::move(id)), m_name(std::move(name)) {}
    [[nodiscard]] static IngredientCategoryModel fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    friend bool operator==(const IngredientCategoryModel &, const IngredientCategoryModel &) = default;

private:
    QString m_id;
    QString m_name;
};

// One component of a preparation, per batch. The component's name, unit and cost come from its inner
// "component" object, which may be missing.
class ComponenteDePreparacion {
    Q_GADGET
    QML_VALUE_TYPE(componenteDePreparacion)
    Q_PROPERTY(QString componentId MEMBER componentId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString unit MEMBER unit CONSTANT)
    Q_PROPERTY(double quantity MEMBER quantity CONSTANT)
    Q_PROPERTY(double costPerUnit MEMBER costPerUnit CONSTANT)

public:
    [[nodiscard]] static ComponenteDePreparacion fromJson(const QJsonValue &json);

    QString componentId;
    QString name;
    QString unit;
    double quantity = 0;
    double costPerUnit = 0;
    friend bool operator==(const ComponenteDePreparacion &, const ComponenteDePreparacion &) = default;
};

// An ingredient, or a preparation: an ingredient the restaurant makes itself in batches.
class Ingredient {
    Q_GADGET
    QML_VALUE_TYPE(ingredient)
    Q_PROPERTY(QString id READ id CONSTANT)
    // null without a category.
    Q_PROPERTY(QVariant categoryId READ categoryIdParaQml CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString unit READ unit CONSTANT)
    Q_PROPERTY(double costPerUnit READ costPerUnit CONSTANT)
    Q_PROPERTY(bool isPreparation READ isPreparation CONSTANT)
    // null without one.
    Q_PROPERTY(QVariant batchYield READ batchYieldParaQml CONSTANT)
    Q_PROPERTY(QList<ComponenteDePreparacion> componentes READ componentes CONSTANT)

public:
    struct Campos {
        QString id;
        std::optional<QString> categoryId;
        QString name;
        QString unit;
        double costPerUnit = 0;
        bool isPreparation = false;
        std::optional<double> batchYield;
        QList<ComponenteDePreparacion> componentes;
        friend bool operator==(const Campos &, const Campos &) = default;
    };

    Ingredient() = default;
    explicit Ingredient(Campos c) : m_c(std::move(c)) {}
    [[nodiscard]] static Ingredient fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &id() const { return m_c.id; }
    [[nodiscard]] const std::optional<QString> &categoryId() const { return m_c.categoryId; }
    [[nodiscard]] const QString &name() const { return m_c.name; }
    [[nodiscard]] const QString &unit() const { return m_c.unit; }
    [[nodiscard]] double costPerUnit() const { return m_c.costPerUnit; }
    [[nodiscard]] bool isPreparation() const { return m_c.isPreparation; }
    [[nodiscard]] const std::optional<double> &batchYield() const { return m_c.batchYield; }
    [[nodiscard]] const QList<ComponenteDePreparacion> &componentes() const { return m_c.componentes; }
    friend bool operator==(const Ingredient &, const Ingredient &) = default;

private:
    [[nodiscard]] QVariant categoryIdParaQml() const;
    [[nodiscard]] QVariant batchYieldParaQml() const;
    Campos m_c;
};

// The stock of one ingredient in a branch; it may be zero or negative (sold without stock).
class IngredientStockModel {
    Q_GADGET
    QML_VALUE_TYPE(ingredientStockModel)
    Q_PROPERTY(QString ingredientId READ ingredientId CONSTANT)
    Q_PROPERTY(QVariant categoryId READ categoryIdParaQml CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString unit READ unit CONSTANT)
    Q_PROPERTY(double currentStock READ currentStock CONSTANT)
    // null without an alert.
    Q_PROPERTY(QVariant minStockAlert READ minStockAlertParaQml CONSTANT)

public:
    struct Campos {
        QString ingredientId;
        std::optional<QString> categoryId;
        QString name;
        QString unit;
        double currentStock = 0;
        std::optional<double> minStockAlert;
        friend bool operator==(const Campos &, const Campos &) = default;
    };

    IngredientStockModel() = default;
    explicit IngredientStockModel(Campos c) : m_c(std::move(c)) {}
    [[nodiscard]] static IngredientStockModel fromJson(const QJsonValue &json);

    [[nodiscard]] const QString &ingredientId() const { return m_c.ingredientId; }
    [[nodiscard]] const std::optional<QString> &categoryId() const { return m_c.categoryId; }
    [[nodiscard]] const QString &name() const { return m_c.name; }
    [[nodiscard]] const QString &unit() const { return m_c.unit; }
    [[nodiscard]] double currentStock() const { return m_c.currentStock; }
    [[nodiscard]] const std::optional<double> &minStockAlert() const { return m_c.minStockAlert; }
    friend bool operator==(const IngredientStockModel &, const IngredientStockModel &) = default;

private:
    [[nodiscard]] QVariant categoryIdParaQml() const;
    [[nodiscard]] QVariant minStockAlertParaQml() const;
    Campos m_c;
};

// One entry of an ingredient into a branch, or the shortage record of units sold without stock
// (whose remaining quantity is what is missing, possibly negative).
class LoteDeInsumo {
    Q_GADGET
    QML_VALUE_TYPE(loteDeInsumo)
    Q_PROPERTY(double cantidadInicial MEMBER cantidadInicial CONSTANT)
    Q_PROPERTY(double cantidadRestante MEMBER cantidadRestante CONSTANT)
    Q_PROPERTY(double costoPorUnidad MEMBER costoPorUnidad CONSTANT)
    Q_PROPERTY(double costoTotal MEMBER costoTotal CONSTANT)
    // Invalid without an expiry.
    Q_PROPERTY(QDateTime venceEl READ venceElParaQml CONSTANT)
    Q_PROPERTY(QDateTime recibidoEl MEMBER recibidoEl CONSTANT)
    Q_PROPERTY(bool esFaltante MEMBER esFaltante CONSTANT)

public:
    [[nodiscard]] static LoteDeInsumo fromJson(const QJsonValue &json);

    double cantidadInicial = 0;
    double cantidadRestante = 0;
    double costoPorUnidad = 0;
    double costoTotal = 0;
    std::optional<QDateTime> venceEl; // local time
    QDateTime recibidoEl;             // local time
    bool esFaltante = false;
    friend bool operator==(const LoteDeInsumo &, const LoteDeInsumo &) = default;

private:
    [[nodiscard]] QDateTime venceElParaQml() const { return venceEl.value_or(QDateTime()); }
};

// A lot of the branch that expires within the window, or already has (negative days).
class LoteQueVence {
    Q_GADGET
    QML_VALUE_TYPE(loteQueVence)
    Q_PROPERTY(QString ingredientName MEMBER ingredientName CONSTANT)
    Q_PROPERTY(QString unit MEMBER unit CONSTANT)
    Q_PROPERTY(double cantidadRestante MEMBER cantidadRestante CONSTANT)
    Q_PROPERTY(int diasParaVencer MEMBER diasParaVencer CONSTANT)

public:
    [[nodiscard]] static LoteQueVence fromJson(const QJsonValue &json);

    QString ingredientName;
    QString unit;
    double cantidadRestante = 0;
    int diasParaVencer = 0;
    friend bool operator==(const LoteQueVence &, const LoteQueVence &) = default;
};

// One line of a dish's recipe, used for every unit of the dish sold.
class RecipeItem {
    Q_GADGET
    QML_VALUE_TYPE(recipeItem)
    Q_PROPERTY(QString ingredientId MEMBER ingredientId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString unit MEMBER unit CONSTANT)
    Q_PROPERTY(double quantityPerUnit MEMBER quantityPerUnit CONSTANT)
    Q_PROPERTY(double costPerUnit MEMBER costPerUnit CONSTANT)

public:
    [[nodiscard]] static RecipeItem fromJson(const QJsonValue &json);

    QString ingredientId;
    QString name;
    QString unit;
    double quantityPerUnit = 0;
    double costPerUnit = 0;
    friend bool operator==(const RecipeItem &, const RecipeItem &) = default;
};

// A dish whose cost moved with a recorded movement.
class PlatoAfectado {
    Q_GADGET
    QML_VALUE_TYPE(platoAfectado)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(double costoAntes MEMBER costoAntes CONSTANT)
    Q_PROPERTY(double costoAhora MEMBER costoAhora CONSTANT)

public:
    [[nodiscard]] static PlatoAfectado fromJson(const QJsonValue &json);

    QString name;
    double costoAntes = 0;
    double costoAhora = 0;
    friend bool operator==(const PlatoAfectado &, const PlatoAfectado &) = default;
};

// What the server says when a movement's price changed the ingredient's cost.
class AvisoDePrecio {
    Q_GADGET
    QML_VALUE_TYPE(avisoDePrecio)
    Q_PROPERTY(bool subio MEMBER subio CONSTANT)
    Q_PROPERTY(double costoAnterior MEMBER costoAnterior CONSTANT)
    Q_PROPERTY(double costoNuevo MEMBER costoNuevo CONSTANT)
    Q_PROPERTY(double variacion MEMBER variacion CONSTANT)
    Q_PROPERTY(QList<PlatoAfectado> platos MEMBER platos CONSTANT)

public:
    [[nodiscard]] static AvisoDePrecio fromJson(const QJsonValue &json);

    bool subio = true;
    double costoAnterior = 0;
    double costoNuevo = 0;
    double variacion = 0; // percent
    QList<PlatoAfectado> platos;
    friend bool operator==(const AvisoDePrecio &, const AvisoDePrecio &) = default;
};

// A quantity as the inventory screens write it: whole ones without decimals, any other with exactly
// three, a point as separator and no grouping (2, 2.500, -0.250).
[[nodiscard]] QString cantidadDeInventario(double cantidad);

Q_DECLARE_METATYPE(IngredientCategoryModel)
Q_DECLARE_METATYPE(ComponenteDePreparacion)
Q_DECLARE_METATYPE(Ingredient)
Q_DECLARE_METATYPE(IngredientStockModel)
Q_DECLARE_METATYPE(LoteDeInsumo)
Q_DECLARE_METATYPE(LoteQueVence)
Q_DECLARE_METATYPE(RecipeItem)
Q_DECLARE_METATYPE(PlatoAfectado)
Q_DECLARE_METATYPE(AvisoDePrecio)
