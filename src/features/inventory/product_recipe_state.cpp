/*
 * Holds the recipe lines of one product, turns them into the numbers and texts a page shows, and
 * sends line changes through the inventory provider. Reads go through leer, which replaces
 * m_lineas, rebuilds the row model and raises changed; the cost, difference, share and note are
 * worked out from m_lineas and the product's price on each call. Changes go through cambiar, which
 * ends in another read instead of editing m_lineas. The inventory must be set before iniciar,
 * which otherwise returns at once.
 */
#include "features/inventory/product_recipe_state.h"

#include "core/app_exceptions.h"
#include "core/lista_para_qml.h"
#include "core/money.h"
#include "core/tareas.h"
#include "features/inventory/inventory_provider.h"

#include <QLocale>
#include <QSet>
#include <cmath>
#include <limits>
#include <utility>

ProductRecipeState::ProductRecipeState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("la receta del plato")) {
    m_carga.alCargar([this] { iniciar(); });
    m_carga.esperarLaPrimera();
    connect(&m_carga, &EstadoDeCarga::changed, this, &ProductRecipeState::changed);
}

ProductRecipeState::~ProductRecipeState() = default;

void ProductRecipeState::setInventory(InventoryProvider *valor) {
    if (m_inventory == valor) return;
    m_inventory = valor;
    emit serviciosCambiaron();
}

// Two signals go out because the product property listens to productoCambio, while the price,
// difference and share texts listen to changed.
void ProductRecipeState::setProduct(const Product &valor) {
    if (m_product == valor) return;
    m_product = valor;
    emit productoCambio();
    emit changed();
}

QString ProductRecipeState::cantidad(double valor) {
    if (!std::isfinite(valor)) return QStringLiteral("0");
    // 3.0 gives "3" and 0.15 gives "0.15"; the 'f' format keeps exponents out of the text even for
    // very small amounts.
    if (valor == std::round(valor)) return QString::number(valor, 'f', 0);
    return QString::number(valor, 'f', QLocale::FloatingPointShortest);
}

QString ProductRecipeState::resumen() const {
    if (m_lineas.isEmpty()) return QStringLiteral("Todavía no descuenta nada del inventario.");
    return QStringLiteral("Cada vez que se vende, descuenta estos ") + QString::number(m_lineas.size()) +
           QStringLiteral(" insumos.");
}

qint64 ProductRecipeState::costo() const {
    // The sum stays in floating point until the end: three lines worth 0.4 of a minor unit each
    // make 1.2 and give 1, where rounding line by line would give 0.
    double suma = 0;
    for (const RecipeItem &l : m_lineas)
        suma += l.quantityPerUnit * l.costPerUnit;
    return Money::aUnidadesMenores(suma);
}

QString ProductRecipeState::textoDelCosto() const {
    return Money::format(Money::deUnidadesMenores(costo()));
}

QString ProductRecipeState::textoDelPrecio() const {
    return QStringLiteral("Se vende a ") + Money::format(m_product.price());
}

qint64 ProductRecipeState::diferencia() const {
    return Money::aUnidadesMenores(m_product.price()) - costo();
}

QString ProductRecipeState::textoDeDiferencia() const {
    const qint64 d = diferencia();
    if (d >= 0) return QStringLiteral("quedan ") + Money::format(Money::deUnidadesMenores(d));
    return QStringLiteral("pierde ") + Money::format(Money::deUnidadesMenores(-d));
}

// Whole-number division, then a correction from the remainder. With costo 1250 and precio 3000, n
// is 125000, q is 41 and r is 2000; twice r reaches 3000, so q becomes 42. A costo of 1 against
// 200 leaves r at 100, exactly half, and gives 1; a costo of -1 gives -1.
qint64 ProductRecipeState::participacionDe(qint64 costo, qint64 precio) {
    if (precio <= 0) return 0;
    // The limit is a 200th, not a 100th, of the range because the remainder is doubled below: n
    // stays within half the range, and so does r. Larger costs go through long double.
    constexpr qint64 kTope = std::numeric_limits<qint64>::max() / 200;
    if (costo > kTope || costo < -kTope)
        return std::llround(static_cast<long double>(costo) * 100 / static_cast<long double>(precio));
    // 100 - (precio - costo) / precio * 100 is costo * 100 / precio, here without a float between.
    const qint64 n = costo * 100;
    qint64 q = n / precio;
    const qint64 r = n % precio;
    if (2 * (r < 0 ? -r : r) >= precio) q += n < 0 ? -1 : 1;
    return q;
}

qint64 ProductRecipeState::participacion() const {
    const qint64 precio = Money::aUnidadesMenores(m_product.price());
    if (precio > 0) return participacionDe(costo(), precio);
    // A price above 0 but below one minor unit: the share of what it is, not of nothing.
    if (!conPrecio()) return 0;
    return std::llround(100 - Money::deUnidadesMenores(diferencia()) / m_product.price() * 100);
}

QString ProductRecipeState::textoDeParticipacion() const {
    return QStringLiteral("El insumo se lleva el ") + QString::number(participacion()) +
           QStringLiteral("% de lo que cobras.");
}

QString ProductRecipeState::notaSinCosto() const {
    QStringList sinCosto;
    // The negated test also counts a cost that is not a number as missing.
    for (const RecipeItem &l : m_lineas)
        if (!(l.costPerUnit > 0)) sinCosto << l.name;
    if (sinCosto.isEmpty()) return {};
    if (sinCosto.size() == 1)
        return sinCosto.first() +
               QStringLiteral(" no tiene costo cargado, así que el total es más bajo que el real.");
    return QString::number(sinCosto.size()) +
           QStringLiteral(" insumos no tienen costo cargado, así que el total es más bajo que el real.");
}

// Each row formats its own product, so the amounts shown per row need not add up exactly to the
// total, which costo rounds once.
void ProductRecipeState::mostrarLineas() {
    QList<LineaDeReceta> filas;
    for (const RecipeItem &l : std::as_const(m_lineas)) {
        const double porPlato = l.quantityPerUnit * l.costPerUnit;
        filas.push_back({l.ingredientId, l.name, l.unit, l.quantityPerUnit, l.costPerUnit,
                         cantidad(l.quantityPerUnit),
                         porPlato > 0 ? QStringLiteral("por plato · ") + Money::format(porPlato)
                                      : QStringLiteral("por plato")});
    }
    m_filas.reemplazar(std::move(filas));
}

// An empty list counts as not yet read, so calling this again repeats the reads that brought
// nothing. The recipe is read on every call.
void ProductRecipeState::iniciar() {
    if (!m_inventory) return;
    load();
    // Only the form needs them, and a failure there shows as a form with nothing to choose.
    if (m_inventory->ingredients().isEmpty()) soltar(m_inventory->loadIngredients());
    if (m_inventory->categories().isEmpty()) soltar(m_inventory->loadIngredientCategories());
}

void ProductRecipeState::load() {
    if (!m_inventory) return;
    soltar(leer());
}

QCoro::Task<void> ProductRecipeState::leer() {
    auto carga = m_carga.correr(m_inventory->loadRecipe(m_product.id()));
    const Respuesta<QList<RecipeItem>> receta = co_await std::move(carga);
    if (!receta.ok()) co_return;
    m_lineas = *receta.siVigente();
    // The rows are rebuilt before changed goes out, so that whoever reacts to it finds rows and
    // totals from the same read.
    mostrarLineas();
    emit changed();
}

QList<CandidatoDeReceta> ProductRecipeState::candidatos(const QString &existente) const {
    QList<CandidatoDeReceta> out;
    if (!m_inventory) return out;
    QSet<QString> usados;
    for (const RecipeItem &l : m_lineas)
        usados.insert(l.ingredientId);
    // An ingredient whose category was deleted keeps its id; it is listed under "Sin categoría",
    // as the catalogue shows it, or no list would offer it.
    QSet<QString> conocidas;
    for (const IngredientCategoryModel &c : m_inventory->categories())
        conocidas.insert(c.id());
    for (const Ingredient &i : m_inventory->ingredients()) {
        // With A and B in the recipe, an empty existente skips both and offers the rest; existente
        // "A" skips everything but A, which must be offered although it is in use.
        if (existente.isEmpty() ? usados.contains(i.id()) : i.id() != existente) continue;
        out.push_back({i.id(), i.name(), i.unit(),
                       i.isPreparation() ? i.name() + QStringLiteral(" (preparación)") : i.name(),
                       conocidas.contains(i.categoryId().value_or(QString())) ? *i.categoryId() : QString()});
    }
    return out;
}

QList<IngredientCategoryModel>
ProductRecipeState::categoriasDe(const QList<CandidatoDeReceta> &candidatos) const {
    QSet<QString> conCandidatos;
    bool sinCategoria = false;
    for (const CandidatoDeReceta &c : candidatos) {
        if (c.categoryId.isEmpty())
            sinCategoria = true;
        else
            conCandidatos.insert(c.categoryId);
    }
    QList<IngredientCategoryModel> out;
    // Walking the provider's list instead of the set gives its order, which a QSet does not keep.
    if (m_inventory)
        for (const IngredientCategoryModel &c : m_inventory->categories())
            if (conCandidatos.contains(c.id())) out.push_back(c);
    if (sinCategoria) out.push_back(IngredientCategoryModel(QString(), QStringLiteral("Sin categoría")));
    return out;
}

QVariantList ProductRecipeState::candidatosParaQml(const QString &existente) const {
    return listaParaQml(candidatos(existente));
}

QVariantList ProductRecipeState::categoriasParaQml(const QVariantList &candidatos) const {
    QList<CandidatoDeReceta> leidos;
    for (const QVariant &c : candidatos)
        if (c.canConvert<CandidatoDeReceta>()) leidos.push_back(c.value<CandidatoDeReceta>());
    return listaParaQml(categoriasDe(leidos));
}

QVariant ProductRecipeState::leerCantidad(const QString &texto) const {
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // "inf" reads as a number; no plate takes it.
    if (!ok || !std::isfinite(v) || !(v > 0)) return {};
    return v;
}

void ProductRecipeState::guardar(const QString &ingredientId, double cantidad) {
    // Written as a negation so that NaN is turned away too.
    if (!m_inventory || ingredientId.isEmpty() || !(cantidad > 0)) return;
    soltar(cambiar(true, ingredientId, cantidad));
}

void ProductRecipeState::quitar(const QString &ingredientId) {
    if (!m_inventory || ingredientId.isEmpty()) return;
    soltar(cambiar(false, ingredientId, 0));
}

// The id is taken by value because the coroutine can go on after guardar or quitar has returned,
// when their reference may be gone.
QCoro::Task<void> ProductRecipeState::cambiar(bool agregar, QString ingredientId, double cantidad) {
    auto envio =
        m_cambio.correr(agregar ? m_inventory->linkRecipeIngredient(m_product.id(), ingredientId, cantidad)
                                : m_inventory->unlinkRecipeIngredient(m_product.id(), ingredientId));
    const Respuesta<QList<RecipeItem>> r = co_await std::move(envio);
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        // The lines stay as they were: nothing changed on the server.
        emit aviso(r.error());
        co_return;
    }
    load();
}
