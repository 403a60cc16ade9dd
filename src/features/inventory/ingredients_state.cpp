/*
 * Turns the inventory provider's lists into a searchable catalogue grouped by category, and sends
 * edits, deletions and new ingredients back through the provider. In the catalogue holder, a new
 * provider, branch or search text, and the provider's own changed signal, end in reconstruir,
 * which refills the models shown by the view and raises the revision. Catalogue loads run through
 * m_carga and changes through m_cambio, and their callers do not wait for the reply. The lots
 * panel is computed on demand from what the provider has stored, so abrirLotes must be called
 * first to request missing lots. The new-ingredient form has its own load and save states, and
 * notes the known ids before a save so that a lost reply can be settled afterwards.
 */
#include "features/inventory/ingredients_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/json_numeros.h"
#include "core/money.h"
#include "core/tareas.h"

#include <QLocale>
#include <QSet>
#include <cmath>
#include <utility>
#include <vector>

namespace {
std::optional<double> numero(const QString &texto) {
    if (texto.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(texto, &ok);
    // "inf" and "nan" read as numbers; no price is either.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

const QString kSinCategoria = QStringLiteral("Sin categoría");
} // namespace

IngredientsState::IngredientsState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("el catálogo de insumos")) {
    m_carga.alCargar([this] { cargar(); });
    m_carga.esperarLaPrimera();
    // Load-state changes are passed on as changed but do not raise m_revision; that happens in
    // reconstruir, when the data shown is rebuilt.
    connect(&m_carga, &EstadoDeCarga::changed, this, &IngredientsState::changed);
}

IngredientsState::~IngredientsState() = default;

void IngredientsState::setInventory(InventoryProvider *valor) {
    if (m_inventory == valor) return;
    // The old provider is cut off before the pointer moves; otherwise its later changes would
    // still rebuild this catalogue. A null provider is accepted and leaves the catalogue without
    // groups.
    disconnect(m_conexion);
    m_inventory = valor;
    if (valor) m_conexion = connect(valor, &InventoryProvider::changed, this, &IngredientsState::reconstruir);
    emit serviciosCambiaron();
    reconstruir();
}

void IngredientsState::setBranchId(const QString &valor) {
    if (m_branchId == valor) return;
    m_branchId = valor;
    // Stock is not requested here; cargar does that with the branch set at that moment. The
    // rebuild raises the revision, so an open lots panel is evaluated again for the new branch.
    reconstruir();
}

void IngredientsState::setBusqueda(const QString &valor) {
    if (m_busqueda == valor) return;
    m_busqueda = valor;
    reconstruir();
}

// The alert is optional and inclusive: with an alert of 5, a stock of 5 is low and 6 is not.
// Without one, 1 is fine, while 0 or a negative stock is still low.
bool IngredientsState::esBajo(const IngredientStockModel &fila) {
    const double s = fila.currentStock();
    return s <= 0 || (fila.minStockAlert() && s <= *fila.minStockAlert());
}

// Rebuilds the whole catalogue from the provider's current lists. Row models are moved from
// m_filas into a new map as their groups are met again, so whatever stays behind in m_filas
// belongs to groups that no longer exist.
void IngredientsState::reconstruir() {
    QList<GrupoDeInsumos> grupos;
    std::map<QString, std::unique_ptr<FilasDeInsumo>> filas;
    // Each group's rows go into the model it had, so a tile follows its ingredient.
    const auto agrupar = [&](const QString &clave, const QString &titulo, QList<FilaDeInsumo> enElGrupo) {
        // Taking the node out of m_filas keeps the model at the same address, which the view
        // relies on, and also marks the group as still alive for the clean-up at the end.
        auto modelo = m_filas.extract(clave);
        std::unique_ptr<FilasDeInsumo> propio =
            modelo.empty() ? std::make_unique<FilasDeInsumo>() : std::move(modelo.mapped());
        propio->reemplazar(std::move(enElGrupo));
        // The group carries a bare pointer; ownership stays with the unique_ptr stored in the map
        // on the next line.
        grupos.push_back({clave, titulo, propio.get()});
        filas.emplace(clave, std::move(propio));
    };
    if (m_inventory) {
        // Both sides are lowercased, so "HAR" finds "Harina". An empty search is contained in
        // every name and hides nothing.
        const QString buscado = m_busqueda.toLower();
        QList<const Ingredient *> visibles;
        for (const Ingredient &i : m_inventory->ingredients())
            if (i.name().toLower().contains(buscado)) visibles.push_back(&i);
        const auto filaDe = [this](const Ingredient &i) {
            // These defaults stand when no stock row is found: the subtitle stays empty and the
            // ingredient is not marked low, since its stock is unknown rather than zero.
            FilaDeInsumo fila{i.id(), i.name(), i.unit(), QString(), false};
            // The first stock row of the ingredient, as the server listed them.
            for (const IngredientStockModel &s : m_inventory->stock()) {
                if (s.ingredientId() != i.id()) continue;
                fila.subtitulo = cantidadDeInventario(s.currentStock()) + QLatin1Char(' ') + i.unit();
                fila.bajo = esBajo(s);
                break;
            }
            return fila;
        };
        // Collects the listed category ids, so that an ingredient pointing to a category outside
        // the list can be caught below instead of vanishing from the catalogue.
        QSet<QString> conocidas;
        for (const IngredientCategoryModel &c : m_inventory->categories()) {
            conocidas.insert(c.id());
            QList<FilaDeInsumo> enLaCategoria;
            for (const Ingredient *i : std::as_const(visibles))
                if (i->categoryId() == c.id()) enLaCategoria.push_back(filaDe(*i));
            // Called even when no row matched, so a search empties a category but does not remove
            // it.
            agrupar(c.id(), c.name(), std::move(enLaCategoria));
        }
        QList<FilaDeInsumo> sinCategoria;
        for (const Ingredient *i : std::as_const(visibles))
            if (!i->categoryId() || !conocidas.contains(*i->categoryId())) sinCategoria.push_back(filaDe(*i));
        // The empty key stands for this group in both m_grupos and m_filas. Unlike a category, it
        // is left out when it has no rows.
        if (!sinCategoria.isEmpty()) agrupar(QString(), kSinCategoria, std::move(sinCategoria));
    }
    m_grupos.reemplazar(std::move(grupos));
    // The rows of groups that are gone go once the view has let them go.
    m_filas.swap(filas);
    // After the swap, `filas` holds the leftovers of the old map. If the groups were A and B and
    // only A was met again, A's model was moved out and B's is the one released here. deleteLater
    // takes over from the unique_ptr, which would have destroyed the model at once.
    for (auto &[clave, modelo] : filas)
        modelo.release()->deleteLater();
    // Raised before the signal, so that bindings woken by changed already read the new number.
    ++m_revision;
    emit changed();
}

const FilasDeInsumo *IngredientsState::filasDe(const QString &categoryId) const {
    const auto it = m_filas.find(categoryId);
    return it == m_filas.end() ? nullptr : it->second.get();
}

void IngredientsState::cargar() {
    if (!m_inventory) return;
    soltar(leerCatalogo());
    // Stock runs outside m_carga, so a failure here is not reported as a failed catalogue load.
    if (!m_branchId.isEmpty()) soltar(m_inventory->loadStock(m_branchId));
}

void IngredientsState::recargarInsumos() {
    if (m_inventory) soltar(cargarCatalogo(m_inventory->loadIngredients()));
}

namespace {
// Both lists side by side; the ingredients' failure says why before the categories' does.
QCoro::Task<void> insumosYCategorias(InventoryProvider &inventario) {
    std::vector<QCoro::Task<void>> listas;
    listas.push_back(inventario.loadIngredients());
    listas.push_back(inventario.loadIngredientCategories());
    return todas(std::move(listas));
}
} // namespace

QCoro::Task<void> IngredientsState::leerCatalogo() {
    return cargarCatalogo(insumosYCategorias(*m_inventory));
}

QCoro::Task<void> IngredientsState::cargarCatalogo(QCoro::Task<void> carga) {
    auto espera = m_carga.correr(std::move(carga));
    const Respuesta<void> r = co_await std::move(espera);
    // The outcome is dropped because m_carga ran the task and is what the view watches.
    Q_UNUSED(r);
}

void IngredientsState::abrirLotes(const QString &ingredientId) {
    if (!m_inventory || m_branchId.isEmpty()) return;
    // An engaged optional counts as known even when its list is empty, so an ingredient without
    // lots is not requested again each time its tile opens.
    if (m_inventory->lotesDe(m_branchId, ingredientId)) return;
    // A failure leaves the small indicator; opening the tile again tries again.
    soltar(m_inventory->loadLotes(m_branchId, ingredientId));
}

QString IngredientsState::fechaCorta(const QDateTime &fecha) {
    return fecha.isValid() ? diaConMes(fecha.date()) : QString();
}

LoteDelPanel IngredientsState::filaDeLote(const LoteDeInsumo &lote, const QString &unidad,
                                          const QDateTime &ahora) {
    LoteDelPanel fila;
    // Shortages must be handled before the used-up test below, since a remaining amount of -3
    // would also pass as used up. The sign is dropped, so -3 is worded as a lack of 3, and the
    // dates and costs stay empty.
    if (lote.esFaltante) {
        fila.faltante = true;
        fila.texto = QStringLiteral("Faltan ") + cantidadDeInventario(std::abs(lote.cantidadRestante)) +
                     QLatin1Char(' ') + unidad +
                     QStringLiteral(": se vendieron sin tener. La próxima compra los cubre.");
        return fila;
    }
    // A used-up lot tells how much came in, as nothing is left to report: 0 of 10 reads as 10 that
    // came in and ran out, 4 of 10 as 4 left of 10.
    fila.agotado = lote.cantidadRestante <= 0;
    fila.texto = fila.agotado ? QStringLiteral("Entraron ") + cantidadDeInventario(lote.cantidadInicial) +
                                    QLatin1Char(' ') + unidad + QStringLiteral(" · se acabó")
                              : QStringLiteral("Quedan ") + cantidadDeInventario(lote.cantidadRestante) +
                                    QStringLiteral(" de ") + cantidadDeInventario(lote.cantidadInicial) +
                                    QLatin1Char(' ') + unidad;
    fila.fecha = fechaCorta(lote.recibidoEl);
    fila.vence = lote.venceEl ? QStringLiteral("Vence el ") + fechaCorta(*lote.venceEl) : QString();
    // The comparison is strict and uses the time as well as the day: a lot expiring exactly at
    // `ahora` has not expired yet.
    fila.vencido = lote.venceEl && *lote.venceEl < ahora;
    fila.costo = Money::format(lote.costoPorUnidad) + QStringLiteral(" / ") + unidad;
    fila.total = Money::format(lote.costoTotal);
    return fila;
}

// Searches the list in order and returns a copy. No provider and an unknown id both give nullopt,
// so a found ingredient also proves that m_inventory is set, which paraEditar relies on.
std::optional<Ingredient> IngredientsState::insumo(const QString &id) const {
    if (!m_inventory) return std::nullopt;
    for (const Ingredient &i : m_inventory->ingredients())
        if (i.id() == id) return i;
    return std::nullopt;
}

PanelDeLotes IngredientsState::panelDeLotes(const QString &ingredientId, int revision) const {
    Q_UNUSED(revision);
    PanelDeLotes panel;
    // A fresh panel starts as busy, so a missing provider, a missing branch and lots not yet
    // stored all look like loading. Nothing is requested from here.
    if (!m_inventory || m_branchId.isEmpty()) return panel;
    const std::optional<QList<LoteDeInsumo>> lotes = m_inventory->lotesDe(m_branchId, ingredientId);
    if (!lotes) return panel;
    const Ingredient i = insumo(ingredientId).value_or(Ingredient());
    // Read once, so that every lot of the panel is judged against the same moment.
    const QDateTime ahora = QDateTime::currentDateTime();
    for (const LoteDeInsumo &l : *lotes)
        panel.lotes.push_back(filaDeLote(l, i.unit(), ahora));
    panel.cargando = false;
    panel.nota = QStringLiteral("El promedio de lo que hay en bodega es ") + Money::format(i.costPerUnit()) +
                 QStringLiteral(" por ") + i.unit() +
                 QStringLiteral(". No es lo pagado dividido lo comprado: pesa más lo que se "
                                "compró cuando quedaba poco.");
    return panel;
}

DatosDeInsumo IngredientsState::paraEditar(const QString &ingredientId) const {
    const std::optional<Ingredient> i = insumo(ingredientId);
    if (!i) return {};
    // The category is filled in only if the provider still lists it. An ingredient whose category
    // is not listed starts with "", and saving it that way sends no category.
    QString categoria;
    if (i->categoryId())
        for (const IngredientCategoryModel &c : m_inventory->categories())
            if (c.id() == *i->categoryId()) categoria = c.id();
    return {true, i->name(), i->unit(), decimalCorto(i->costPerUnit()), categoria};
}

std::optional<double> IngredientsState::costoEditado(const QString &texto) {
    QString t = texto.trimmed();
    // "1500,5" becomes "1500.5" and is accepted. "1.500,5" becomes "1.500.5", which has two points
    // and is refused, so thousands cannot be marked with a point beside a decimal comma.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<double> v = numero(t);
    if (!v || *v < 0) return std::nullopt;
    return v;
}

bool IngredientsState::editar(const QString &ingredientId, const QString &categoryId, const QString &nombre,
                              const QString &costo) {
    const QString name = nombre.trimmed();
    const std::optional<double> valor = costoEditado(costo);
    if (name.isEmpty() || !valor) {
        emit aviso(QStringLiteral("Revisa el nombre y el costo."));
        return false;
    }
    if (!m_inventory) return false;
    std::optional<QString> categoria;
    if (!categoryId.isEmpty()) categoria = categoryId;
    // True means the change was sent, not that it was stored. A later refusal arrives through
    // aviso, while success is silent because the closing message is empty.
    soltar(cambio(m_inventory->actualizarInsumo(ingredientId, categoria, name, *valor), QString()));
    return true;
}

void IngredientsState::eliminar(const QString &ingredientId) {
    if (!m_inventory) return;
    // The name is read before the request, because the ingredient may have left the provider's
    // list by the time the notice is shown.
    const QString nombre = insumo(ingredientId).value_or(Ingredient()).name();
    soltar(cambio(m_inventory->eliminarInsumo(ingredientId),
                  nombre + QStringLiteral(" ya no está en la lista")));
}

void IngredientsState::eliminarCategoria(const QString &categoryId) {
    if (!m_inventory) return;
    soltar(cambio(m_inventory->deleteIngredientCategory(categoryId), QString()));
}

QCoro::Task<void> IngredientsState::cambio(QCoro::Task<void> tarea, QString alTerminar) {
    auto envio = m_cambio.correr(std::move(tarea));
    const Respuesta<void> r = co_await std::move(envio);
    // A reply that is no longer current ends here without any notice, whether it succeeded or
    // failed.
    if (!r.vigente()) co_return;
    // Refused or unanswered, the person learns the change was not made.
    if (r.fallo())
        emit aviso(r.error());
    else if (!alTerminar.isEmpty())
        emit aviso(alTerminar);
}

CreateIngredientState::CreateIngredientState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("las categorías de insumos")),
      m_incierto(new ResultadoIncierto(this)) {
    m_carga.alCargar([this] { iniciar(); });
    connect(&m_guardado, &Envio::changed, this, &CreateIngredientState::changed);
    connect(m_incierto, &ResultadoIncierto::changed, this, &CreateIngredientState::changed);
    // An ingredient found by the later check is announced with the same signal as a normal save,
    // so listeners need not tell the two apart.
    connect(m_incierto, &ResultadoIncierto::hallado, this, &CreateIngredientState::guardado);
}

namespace {
QCoro::Task<bool> insumoCreadoEnElServidor(QPointer<InventoryProvider> inventario, QSet<QString> antes,
                                           QString nombre, QString unidad) {
    // Without a provider nothing can be checked. Throwing keeps that apart from false, which means
    // the search ran and found no new ingredient.
    if (!inventario) throw AppException(QStringLiteral("El inventario ya no está abierto"));
    QCoro::Task<std::optional<Ingredient>> busqueda = inventario->insumoNuevo(antes, nombre, unidad);
    const std::optional<Ingredient> hallado = co_await std::move(busqueda);
    co_return hallado.has_value();
}
} // namespace

CreateIngredientState::~CreateIngredientState() = default;

void CreateIngredientState::setInventory(InventoryProvider *valor) {
    if (m_inventory == valor) return;
    m_inventory = valor;
    emit serviciosCambiaron();
}

void CreateIngredientState::iniciar() {
    // Also the target of the load state's callback, so these guards cover both ways in. They
    // ensure leerCategorias has a provider and does not start a second load beside a running one.
    if (!m_inventory || !m_inventory->categories().isEmpty() || m_carga.laUltimaCorre()) return;
    soltar(leerCategorias());
}

QCoro::Task<void> CreateIngredientState::leerCategorias() {
    auto carga = m_carga.correr(m_inventory->loadIngredientCategories());
    const Respuesta<void> r = co_await std::move(carga);
    Q_UNUSED(r);
}

std::optional<double> CreateIngredientState::costoNuevo(const QString &texto) {
    // A comma is no decimal separator here: "1500,5" is not a number.
    return numero(texto.trimmed());
}

void CreateIngredientState::guardar() {
    if (m_guardado.ocupado() || !m_inventory || m_incierto->bloqueaEnvio()) return;
    const QString nombre = m_nombre.trimmed();
    const QString unidad = m_unidad.trimmed();
    const std::optional<double> costo = costoNuevo(m_costo);
    if (nombre.isEmpty() || unidad.isEmpty() || !costo) return;
    std::optional<QString> categoria;
    if (!m_categoryId.isEmpty()) categoria = m_categoryId;
    // Cleared only once the form has passed the checks, so pressing save on an incomplete form
    // leaves an earlier uncertain result in place.
    m_incierto->olvidar();
    // The trimmed values are passed by value; typing in the form while the save runs does not
    // alter what is sent or what is checked later.
    soltar(enviar(nombre, unidad, *costo, categoria));
}

QCoro::Task<void> CreateIngredientState::enviar(QString nombre, QString unidad, double costo,
                                                std::optional<QString> categoria) {
    // Keeps hold of the provider that gets the request, so a later check asks the same one even if
    // setInventory has changed it; the QPointer turns null if it is destroyed.
    QPointer<InventoryProvider> inventario = m_inventory;
    // Must be taken before the creation starts. With ids 1 and 2 noted here, a 3 with the same
    // name and unit found after a lost reply can be recognised as new; noted later, 3 could
    // already be among the known ones.
    const QSet<QString> antes = m_inventory->idsDeInsumos();
    auto envio = m_guardado.correr(m_inventory->createIngredient(nombre, unidad, costo, categoria));
    const Respuesta<Ingredient> r = co_await std::move(envio);
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        // Captures copies and not `this`, since the check may run after this coroutine has ended.
        // When trasFallo declines to take the failure over, the error is shown as a plain notice
        // instead.
        ResultadoIncierto::Comprobacion comprobar = [inventario, antes, nombre, unidad]() {
            return insumoCreadoEnElServidor(inventario, antes, nombre, unidad);
        };
        // What was typed stays for another try.
        if (!m_incierto->trasFallo(r.fallo(), std::move(comprobar))) emit aviso(r.error());
        co_return;
    }
    emit guardado();
}

void CreateIngredientState::crearCategoria(const QString &nombre) {
    const QString limpio = nombre.trimmed();
    if (limpio.isEmpty() || !m_inventory) return;
    soltar(crear(limpio));
}

QCoro::Task<void> CreateIngredientState::crear(QString nombre) {
    // A category that could not be made chooses nothing; the drop-down stays as it was.
    auto creacion = m_guardado.enLaMismaSesion(m_inventory->createIngredientCategory(nombre));
    const Respuesta<IngredientCategoryModel> nueva = co_await std::move(creacion);
    if (!nueva.ok()) co_return;
    m_categoryId = nueva.siVigente()->id();
    // Assigning the member directly bypasses the property's own notification, so the signal is
    // sent by hand for the drop-down to show the new choice.
    emit changed();
}
