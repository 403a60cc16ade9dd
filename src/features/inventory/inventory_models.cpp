/*
 * Turns the JSON of inventory replies into value models, and writes quantities as text for the
 * screens. Each fromJson wraps its object in a LectorJson labelled with what is being read, and
 * nested objects get a reader and label of their own. Identifiers and the figures that matter most
 * go through the strict readers, while secondary ones go through laxo or textoOVacio and fall back
 * to 0 or empty text. Some fields are read and dropped, which keeps their check without storing
 * them.
 */
#include "features/inventory/inventory_models.h"

#include "core/lectura_json.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// 0 when missing, null or not a number.
double laxo(const QJsonValue &v) {
    return leerNumero(v, 0.0).value_or(0.0);
}

// For fields held as a plain QString, where an absent text and an empty one need not be told
// apart.
QString textoOVacio(const LectorJson &l, const char *clave) {
    return l.textoOpcional(clave).value_or(QString());
}
} // namespace

IngredientCategoryModel IngredientCategoryModel::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("categoría de insumos"));
    // Both arguments are QString, so swapping them would still compile.
    return {l.texto("id"), l.texto("name")};
}

ComponenteDePreparacion ComponenteDePreparacion::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("componente de la preparación"));
    ComponenteDePreparacion c;
    c.componentId = l.texto("componentId");
    c.quantity = l.numero("quantity");
    // Without the inner object the component keeps its id and quantity, with empty name and unit
    // and a cost of 0.
    if (l.tiene("component")) {
        const LectorJson comp(l.valor("component"), QStringLiteral("insumo del componente"));
        c.name = textoOVacio(comp, "name");
        c.unit = textoOVacio(comp, "unit");
        c.costPerUnit = laxo(comp.valor("costPerUnit"));
    }
    return c;
}

// The cost is required here, whereas components and recipe lines let it fall back to 0. The active
// flag is read but kept nowhere.
Ingredient Ingredient::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("insumo"));
    Campos c;
    c.id = l.texto("id");
    c.categoryId = l.textoOpcional("categoryId");
    c.name = l.texto("name");
    c.unit = l.texto("unit");
    c.costPerUnit = l.numero("costPerUnit");
    c.isPreparation = l.booleano("isPreparation", false);
    (void)l.booleano("active", true);
    // A yield that is not a number is no yield, not a broken reply.
    if (l.tiene("batchYield")) c.batchYield = leerNumero(l.valor("batchYield"));
    c.componentes = leerLista<ComponenteDePreparacion>(
        l.listaOpcional("componentes"), QStringLiteral("componentes"), &ComponenteDePreparacion::fromJson);
    return Ingredient(std::move(c));
}

// A null pointer in the variant reaches QML as null; a default QVariant would arrive as undefined,
// which fails a strict comparison with null.
QVariant Ingredient::categoryIdParaQml() const {
    return m_c.categoryId ? QVariant(*m_c.categoryId) : QVariant::fromValue(nullptr);
}

// Keeps a yield of 0 distinct from having none, which is null.
QVariant Ingredient::batchYieldParaQml() const {
    return m_c.batchYield ? QVariant(*m_c.batchYield) : QVariant::fromValue(nullptr);
}

// Flattens two levels: the stock figures come from the outer object, the name, unit and category
// from its inner "ingredient". Name and unit are required, so that object is read without asking
// whether it exists.
IngredientStockModel IngredientStockModel::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("stock del insumo"));
    Campos c;
    c.ingredientId = l.texto("ingredientId");
    const LectorJson insumo(l.valor("ingredient"), QStringLiteral("insumo del stock"));
    c.categoryId = insumo.textoOpcional("categoryId");
    c.name = insumo.texto("name");
    c.unit = insumo.texto("unit");
    // Read strictly, because a silent 0 would pass for real stock and turn up as a false
    // difference in the count.
    c.currentStock = l.numero("currentStock");
    c.minStockAlert = l.numeroOpcional("minStockAlert");
    return IngredientStockModel(std::move(c));
}

QVariant IngredientStockModel::categoryIdParaQml() const {
    return m_c.categoryId ? QVariant(*m_c.categoryId) : QVariant::fromValue(nullptr);
}

// An alert at 0 stays a number; only a missing alert becomes null.
QVariant IngredientStockModel::minStockAlertParaQml() const {
    return m_c.minStockAlert ? QVariant(*m_c.minStockAlert) : QVariant::fromValue(nullptr);
}

// Amounts and costs are lenient, but the date of receipt is required and only the expiry may be
// missing. Ids, name and unit are read and not kept.
LoteDeInsumo LoteDeInsumo::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("lote"));
    (void)l.texto("id");
    (void)l.texto("ingredientId");
    (void)textoOVacio(l, "ingredientName");
    (void)textoOVacio(l, "unit");
    LoteDeInsumo lote;
    lote.cantidadInicial = laxo(l.valor("cantidadInicial"));
    lote.cantidadRestante = laxo(l.valor("cantidadRestante"));
    lote.costoPorUnidad = laxo(l.valor("costoPorUnidad"));
    lote.costoTotal = laxo(l.valor("costoTotal"));
    lote.venceEl = l.instanteOpcional("venceEl");
    lote.recibidoEl = l.instante("recibidoEl");
    lote.esFaltante = l.booleano("esFaltante", false);
    return lote;
}

// The expiry date must be present even though only the number of days is stored.
LoteQueVence LoteQueVence::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("lote que vence"));
    (void)l.texto("id");
    (void)l.texto("ingredientId");
    (void)l.instante("venceEl");
    LoteQueVence lote;
    lote.ingredientName = textoOVacio(l, "ingredientName");
    lote.unit = textoOVacio(l, "unit");
    lote.cantidadRestante = laxo(l.valor("cantidadRestante"));
    // When the field is absent the days stay at 0.
    if (l.tiene("diasParaVencer")) {
        const QJsonValue dias = l.valor("diasParaVencer");
        if (!dias.isDouble()) l.fallar(QStringLiteral("\"diasParaVencer\" no es un número"));
        constexpr double kMaximo = std::numeric_limits<int>::max();
        // Clamped before the cast, because converting a double outside the range of int is
        // undefined behaviour. Fractions are cut towards zero: 2.9 gives 2, -1.5 gives -1, and
        // 1e12 gives 2147483647.
        lote.diasParaVencer = int(std::clamp(std::trunc(dias.toDouble()), -kMaximo, kMaximo));
    }
    return lote;
}

// The quantity is required because a recipe line means nothing without it; the cost, taken from
// the inner ingredient, may fall back to 0.
RecipeItem RecipeItem::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("línea de la receta"));
    RecipeItem r;
    r.ingredientId = l.texto("ingredientId");
    const LectorJson insumo(l.valor("ingredient"), QStringLiteral("insumo de la receta"));
    r.name = insumo.texto("name");
    r.unit = insumo.texto("unit");
    r.quantityPerUnit = l.numero("quantityPerUnit");
    r.costPerUnit = laxo(insumo.valor("costPerUnit"));
    return r;
}

PlatoAfectado PlatoAfectado::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("plato afectado"));
    (void)l.texto("id");
    PlatoAfectado p;
    p.name = l.texto("name");
    p.costoAntes = laxo(l.valor("costoAntes"));
    p.costoAhora = laxo(l.valor("costoAhora"));
    return p;
}

// A missing direction is read as a rise, matching the member's default, and the list of dishes may
// be absent.
AvisoDePrecio AvisoDePrecio::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("aviso de precio"));
    AvisoDePrecio a;
    a.subio = l.booleano("subio", true);
    a.costoAnterior = laxo(l.valor("costoAnterior"));
    a.costoNuevo = laxo(l.valor("costoNuevo"));
    a.variacion = laxo(l.valor("variacion"));
    a.platos = leerLista<PlatoAfectado>(l.listaOpcional("platos"), QStringLiteral("platos afectados"),
                                        &PlatoAfectado::fromJson);
    return a;
}

QString cantidadDeInventario(double cantidad) {
    // Must come first: infinity equals its own rounding and would otherwise be written as a whole
    // number.
    if (!std::isfinite(cantidad)) return QStringLiteral("—");
    // + 0.0 turns a negative zero into zero, which is what a person means by it.
    if (std::round(cantidad) == cantidad) return QString::number(cantidad + 0.0, 'f', 0);
    // Only exactly whole values lose their decimals, so 1.9996 is written "2.000", not "2". Three
    // decimals also hide binary residue: 0.1 + 0.2 gives "0.300".
    return QString::number(cantidad, 'f', 3);
}
