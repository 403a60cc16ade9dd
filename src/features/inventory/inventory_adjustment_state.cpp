/*
 * Holds a physical stock count while it is typed, compares it with the recorded stock and sends
 * the differences to the provider. Data comes in through the provider's changed signal, which
 * makes reconstruir build the grouped rows anew; typed texts live apart in m_textos, keyed by
 * ingredient id, so rebuilding never loses them. Nothing derived from the texts is cached: marks,
 * summary and differences are worked out from texts and stock on each call. Saving takes two calls
 * in order, prepararAjuste to freeze the differences and guardar to send that frozen list.
 */
#include "features/inventory/inventory_adjustment_state.h"

#include "core/app_exceptions.h"
#include "core/tareas.h"

#include <QJsonArray>
#include <QSet>
#include <cmath>
#include <utility>

namespace {
// Below this a count is the stock as recorded: what three decimals cannot show is no difference.
constexpr double kUmbral = 0.0005;

bool difiere(double diferencia) {
    return diferencia != 0 && std::abs(diferencia) >= kUmbral;
}
} // namespace

InventoryAdjustmentState::InventoryAdjustmentState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("el stock para el ajuste")) {
    m_carga.alCargar([this] { iniciar(); });
    m_carga.esperarLaPrimera();
    connect(&m_carga, &EstadoDeCarga::changed, this, &InventoryAdjustmentState::changed);
    // ocupado and puedeGuardar are announced by conteoCambio, so the sender's own changes must be
    // passed on through it, or bindings would miss the start and end of a save.
    connect(&m_guardado, &Envio::changed, this, &InventoryAdjustmentState::conteoCambio);
}

InventoryAdjustmentState::~InventoryAdjustmentState() = default;

// Accepts null, which leaves an empty list. The early return for the same provider also keeps
// reconstruir from being connected twice.
void InventoryAdjustmentState::setInventory(InventoryProvider *valor) {
    if (m_inventory == valor) return;
    // Drops only the link to the former provider, whose later changes must not rebuild this list.
    disconnect(m_conexion);
    m_inventory = valor;
    if (valor)
        m_conexion =
            connect(valor, &InventoryProvider::changed, this, &InventoryAdjustmentState::reconstruir);
    emit serviciosCambiaron();
    // The new provider may already hold stock, and its changed signal would come only with the
    // next change.
    reconstruir();
}

// Only stores the id and starts no load; iniciar reads it when it runs.
void InventoryAdjustmentState::setBranchId(const QString &valor) {
    if (m_branchId == valor) return;
    m_branchId = valor;
    emit changed();
}

void InventoryAdjustmentState::setBusqueda(const QString &valor) {
    if (m_busqueda == valor) return;
    m_busqueda = valor;
    emit changed();
    reconstruir();
}

// Kept exactly as typed, so that the field and the property agree; guardar trims it on sending.
void InventoryAdjustmentState::setMotivo(const QString &valor) {
    if (m_motivo == valor) return;
    m_motivo = valor;
    emit motivoCambio();
}

QString InventoryAdjustmentState::cantidad(double valor) {
    return cantidadDeInventario(valor);
}

// Builds the whole list again: the stock is filtered by the search, then laid out category by
// category in the provider's order, with the remaining rows last. Without a provider the list
// becomes empty.
void InventoryAdjustmentState::reconstruir() {
    QList<FilaDelConteo> filas;
    if (m_inventory) {
        // An empty search keeps every row, since every name contains the empty text.
        const QString buscado = m_busqueda.toLower();
        // Pointers to the stock's own elements, good only inside this method; the rows copy what
        // they need before any signal goes out.
        QList<const IngredientStockModel *> visibles;
        for (const IngredientStockModel &s : m_inventory->stock())
            if (s.name().toLower().contains(buscado)) visibles.push_back(&s);
        QSet<QString> conocidas;
        const auto agregarGrupo = [&filas](const QString &titulo,
                                           const QList<const IngredientStockModel *> &grupo) {
            // A group with no visible row adds nothing, so its title does not appear either.
            for (const IngredientStockModel *s : grupo)
                filas.push_back({s->ingredientId(), s->name(), s->unit(),
                                 QStringLiteral("Registrado: ") + cantidadDeInventario(s->currentStock()) +
                                     QLatin1Char(' ') + s->unit(),
                                 titulo});
        };
        for (const IngredientCategoryModel &c : m_inventory->categories()) {
            // Noted even when the search hides all its rows, because the last group depends on
            // knowing every category.
            conocidas.insert(c.id());
            QList<const IngredientStockModel *> grupo;
            for (const IngredientStockModel *s : std::as_const(visibles))
                if (s->categoryId() == c.id()) grupo.push_back(s);
            agregarGrupo(c.name(), grupo);
        }
        QList<const IngredientStockModel *> sinCategoria;
        // Also catches ids that match no loaded category. Until the categories arrive, all the
        // stock is listed here instead of being left out.
        for (const IngredientStockModel *s : std::as_const(visibles))
            if (!s->categoryId() || !conocidas.contains(*s->categoryId())) sinCategoria.push_back(s);
        agregarGrupo(QStringLiteral("Sin categoría"), sinCategoria);
    }
    m_filas.reemplazar(std::move(filas));
    // The stock under the marks may have moved.
    ++m_revision;
    emit conteoCambio();
    emit changed();
}

void InventoryAdjustmentState::iniciar() {
    if (!m_inventory) return;
    if (!m_branchId.isEmpty()) {
        soltar(cargarStock());
    } else {
        // No branch, nothing to count: the page waits for no load and shows its empty text.
        m_carga.limpiar();
    }
    // Runs with or without a branch, as categories do not depend on one, and is skipped once some
    // are known.
    if (m_inventory->categories().isEmpty()) soltar(m_inventory->loadIngredientCategories());
}

// The reply carries no data to use here: the rows come from the provider's stock when its changed
// signal runs reconstruir, and m_carga follows the course of the load.
QCoro::Task<void> InventoryAdjustmentState::cargarStock() {
    auto carga = m_carga.correr(m_inventory->loadStock(m_branchId));
    const Respuesta<void> r = co_await std::move(carga);
    Q_UNUSED(r);
}

QString InventoryAdjustmentState::textoDe(const QString &ingredientId) const {
    return m_textos.value(ingredientId);
}

// Stores the raw text, even one that is not yet a number, and leaves the parsing to valor. Emits
// conteoCambio but not changed, since typing alters no row.
void InventoryAdjustmentState::fijarContado(const QString &ingredientId, const QString &texto) {
    // An ingredient without an entry reads as empty, so clearing an untouched field ends here
    // without a signal.
    if (m_textos.value(ingredientId) == texto) return;
    // Empty texts are removed, so the hash holds only ingredients with something typed.
    if (texto.isEmpty())
        m_textos.remove(ingredientId);
    else
        m_textos.insert(ingredientId, texto);
    ++m_revision;
    emit conteoCambio();
}

std::optional<double> InventoryAdjustmentState::valor(const QString &ingredientId) const {
    QString texto = m_textos.value(ingredientId).trimmed();
    // The comma is a decimal mark, never a grouping one: "2,5" gives 2.5 and "1,234" gives 1.234,
    // while "1.234,5" becomes "1.234.5" and is no number. Zero is a valid count, unlike an empty
    // text.
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    if (texto.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = texto.toDouble(&ok);
    // "inf" and "nan" read as numbers; no shelf holds them.
    if (!ok || !std::isfinite(v) || v < 0) return std::nullopt;
    return v;
}

MarcaDelConteo InventoryAdjustmentState::marcaDe(const QString &ingredientId, int revision, int filas) const {
    Q_UNUSED(revision);
    Q_UNUSED(filas);
    MarcaDelConteo marca;
    if (!m_inventory) return marca;
    const std::optional<double> contado = valor(ingredientId);
    const std::optional<IngredientStockModel> fila = m_inventory->stockModel().valor(ingredientId);
    // Nothing typed, an unreadable text or an ingredient outside the stock all give the empty
    // mark.
    if (!contado || !fila) return marca;
    const double d = *contado - fila->currentStock();
    if (!difiere(d)) return marca;
    // The formatter writes a minus but no plus. With 7.75 recorded, a count of 9.75 gives "+2" and
    // a count of 5 gives "-2.750" with negativa set.
    marca.texto = (d > 0 ? QStringLiteral("+") : QString()) + cantidadDeInventario(d);
    marca.negativa = d < 0;
    return marca;
}

// Walks the stock, not the texts, so a count for an ingredient that is not in the stock is left
// out. Each entry carries the counted total, not the change: 7.75 recorded and "5" typed gives 5,
// not -2.75.
InventoryProvider::Conteo InventoryAdjustmentState::diferencias() const {
    InventoryProvider::Conteo out;
    if (!m_inventory) return out;
    for (const IngredientStockModel &s : m_inventory->stock()) {
        const std::optional<double> contado = valor(s.ingredientId());
        if (contado && difiere(*contado - s.currentStock())) out.push_back({s.ingredientId(), *contado});
    }
    return out;
}

QString InventoryAdjustmentState::resumen() const {
    const qsizetype n = diferencias().size();
    if (n == 0) return QStringLiteral("Todavía no hay diferencias");
    return QString::number(n) + QStringLiteral(" insumo(s) con diferencia");
}

int InventoryAdjustmentState::prepararAjuste() {
    // A frozen copy: typing after this point alters neither the lines shown nor what guardar
    // sends. Without a provider it is empty, so the loop below never touches the null pointer.
    m_aConfirmar = diferencias();
    QList<LineaDeAjuste> lineas;
    for (const auto &[id, contado] : std::as_const(m_aConfirmar)) {
        const IngredientStockModel s = m_inventory->stockModel().valor(id).value_or(IngredientStockModel());
        lineas.push_back({s.name(),
                          cantidadDeInventario(s.currentStock()) + QStringLiteral(" → ") +
                              cantidadDeInventario(contado) + QLatin1Char(' ') + s.unit(),
                          contado >= s.currentStock()});
    }
    m_lineas.reemplazar(std::move(lineas));
    emit conteoCambio();
    return int(m_aConfirmar.size());
}

void InventoryAdjustmentState::guardar() {
    if (ocupado() || !m_inventory || m_aConfirmar.isEmpty()) return;
    // The exchange empties the frozen list, so each call to prepararAjuste allows one send at
    // most. After a failure the texts remain, but prepararAjuste must run again before another
    // attempt.
    soltar(enviar(m_branchId, std::exchange(m_aConfirmar, {}), m_motivo.trimmed()));
}

// The parameters are taken by value because the coroutine outlives the call in guardar; references
// to its temporaries would dangle after the first suspension.
QCoro::Task<void> InventoryAdjustmentState::enviar(QString branchId, InventoryProvider::Conteo contados,
                                                   QString reason) {
    auto envio = m_guardado.correr(m_inventory->ajustarInventario(branchId, contados, reason));
    const Respuesta<QJsonObject> r = co_await std::move(envio);
    // A reply that is no longer current ends here, with no message and the counts untouched.
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        // Refused or unanswered, the counts stay for another try.
        emit aviso(r.error());
        co_return;
    }
    const QJsonObject &respuesta = *r.siVigente();
    const QJsonValue ajustados = respuesta.value(QStringLiteral("ajustados"));
    // A reply without the list still counts as a success and reports 0.
    const qsizetype n = ajustados.isArray() ? ajustados.toArray().size() : 0;
    // All state is emptied before the first signal, so whatever reads it in response finds the
    // final values.
    m_textos.clear();
    m_motivo.clear();
    ++m_revision;
    emit motivoCambio();
    // The rows hold no typed text and do not change here, so the fields need a signal of their own
    // to go blank.
    emit vaciado();
    emit conteoCambio();
    emit aviso(QStringLiteral("Se ajustaron ") + QString::number(n) + QStringLiteral(" insumo(s)"));
}
