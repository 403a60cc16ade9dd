/*
 * Builds the preparation cards and recipe choices from the inventory provider's lists, and sends
 * creations, recipes, productions and removals to it. The provider holds the data; this object
 * keeps the load state, the pending production's key and the notice for a result found later.
 * Public calls check their input and launch a coroutine, which after each wait goes on only if the
 * reply is still vigente. Creation and production also give m_incierto a way to find out whether a
 * failed send took effect, so what it compares against must be read before sending.
 */
#include "features/preparations/preparations_state.h"

#include "core/app_exceptions.h"
#include "core/lista_para_qml.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/tareas.h"

#include <QHash>
#include <QJSValue>
#include <QJsonValue>
#include <QLocale>
#include <QSet>
#include <QUuid>
#include <cmath>
#include <exception>
#include <functional>
#include <utility>

namespace {
// Rethrows to choose the text by exception type; whatever is not a NetworkException falls out of
// the empty handler to mensajeDeError. `fallo` must not be null, since rethrowing a null
// exception_ptr is undefined.
QString textoDeFallo(const std::exception_ptr &fallo) {
    try {
        std::rethrow_exception(fallo);
    } catch (const NetworkException &) {
        return QStringLiteral("No hay conexión con el servidor.");
    } catch (...) {
    }
    // A refusal says why; an unreadable reply too, rather than leaving the page blank.
    return mensajeDeError(fallo);
}

// Looks for the outcome of a creation whose reply failed, giving the provider the ids known before
// the send along with the name and unit. Parameters are taken by value because the coroutine must
// own them across its wait.
QCoro::Task<bool> hallarPreparacionNueva(QPointer<InventoryProvider> inventario, QSet<QString> antes,
                                         QString nombre, QString unidad) {
    if (!inventario) throw AppException(QStringLiteral("El inventario ya no está abierto"));
    QCoro::Task<std::optional<Ingredient>> busqueda = inventario->insumoNuevo(antes, nombre, unidad);
    const std::optional<Ingredient> hallada = co_await std::move(busqueda);
    co_return hallada.has_value();
}

// The batches were made when the preparation's stock, reloaded, grew by their yield from what it
// was just before.
QCoro::Task<bool> hallarProduccion(QPointer<InventoryProvider> inventario, QString branchId, QString id,
                                   std::optional<double> antes, std::optional<double> rinde, double tandas) {
    if (!inventario) throw AppException(QStringLiteral("El inventario ya no está abierto"));
    // Without the earlier stock or the yield there is nothing to compare, so this throws instead
    // of returning false, which would read as "not produced".
    if (!antes || !rinde)
        throw AppException(QStringLiteral("no se pudo leer el stock de antes para compararlo. Revísalo en "
                                          "Stock antes de producir otra vez"));
    // The growth looked for is the yield times the batches: a yield of 2.5 and 3 batches over a
    // stock of 10 means a change of 7.5.
    QCoro::Task<bool> revision = inventario->cambioEnElStock(branchId, id, *antes, *rinde * tandas);
    co_return co_await std::move(revision);
}
} // namespace

PreparationsState::PreparationsState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("las preparaciones")), m_incierto(new ResultadoIncierto(this)) {
    m_carga.alCargar([this] { cargar(); });
    m_carga.esperarLaPrimera();
    connect(&m_carga, &EstadoDeCarga::changed, this, &PreparationsState::changed);
    connect(m_incierto, &ResultadoIncierto::changed, this, &PreparationsState::changed);
    // Runs when an action that had seemed to fail turns out to have been done. The production key
    // is dropped so that the next production, even an identical one, gets its own. The notice is
    // empty after a creation, where the reloaded list is the only answer.
    connect(m_incierto, &ResultadoIncierto::hallado, this, [this] {
        m_claveDeProduccion.clear();
        m_produccionPendiente.clear();
        if (!m_avisoSiSeHalla.isEmpty()) emit aviso(m_avisoSiSeHalla);
        cargar();
    });
}

PreparationsState::~PreparationsState() = default;

void PreparationsState::setInventory(InventoryProvider *valor) {
    if (m_inventory == valor) return;
    // The previous provider must stop reporting here before the new one is connected, or its
    // changes would keep refreshing a page that no longer reads from it.
    disconnect(m_conexion);
    m_inventory = valor;
    // The cards, candidates and stock are computed from the provider's lists on each call, so its
    // changes are passed on as changed().
    if (valor) m_conexion = connect(valor, &InventoryProvider::changed, this, &PreparationsState::changed);
    emit serviciosCambiaron();
    emit changed();
}

void PreparationsState::setBranchId(const QString &valor) {
    if (m_branchId == valor) return;
    // Only records the branch; its stock is read by the next cargarTodo.
    m_branchId = valor;
    emit changed();
}

std::optional<double> PreparationsState::leerNumero(const QString &texto) {
    QString t = texto.trimmed();
    // A decimal comma is accepted: "1,5" gives 1.5. Thousands separators are not supported:
    // "1.234,5" becomes "1.234.5" and is refused, while "1,234" reads as 1.234.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QVariant PreparationsState::numero(const QString &texto) {
    const std::optional<double> v = leerNumero(texto);
    // An unreadable text gives an invalid QVariant, which QML sees as undefined, so it stays
    // distinct from a real 0.
    return v ? QVariant(*v) : QVariant();
}

QString PreparationsState::limpio(double valor) {
    // Whole values lose their decimals and others use the fewest digits that identify them,
    // without an exponent: 2.0 gives "2" and 2.5 gives "2.5".
    if (valor == std::round(valor) && std::abs(valor) < 1e15) return QString::number(valor, 'f', 0);
    return QString::number(valor, 'f', QLocale::FloatingPointShortest);
}

QString PreparationsState::plano(double valor) {
    // Unlike limpio, a whole value keeps one decimal: 3 gives "3.0", while 2.5 stays "2.5".
    if (valor == std::round(valor) && std::abs(valor) < 1e15)
        return QString::number(valor, 'f', 0) + QStringLiteral(".0");
    return QString::number(valor, 'f', QLocale::FloatingPointShortest);
}

double PreparationsState::costoDeLaTanda(const Ingredient &p) {
    // Adds quantity times unit cost: 0.5 at 1200 plus 2 at 300 gives 1200. A component with cost 0
    // adds nothing, so the total can fall short of the real cost.
    double suma = 0;
    for (const ComponenteDePreparacion &c : p.componentes())
        suma += c.quantity * c.costPerUnit;
    // Rounded once, so the batch and its per-unit share come from the same figure.
    return Money::deUnidadesMenores(Money::aUnidadesMenores(suma));
}

std::optional<double> PreparationsState::stockDe(const QString &preparationId) const {
    if (!m_inventory) return std::nullopt;
    for (const IngredientStockModel &s : m_inventory->stock())
        if (s.ingredientId() == preparationId) return s.currentStock();
    // No stock row is kept apart from a stock of 0; tarjetas is what shows both as 0.
    return std::nullopt;
}

std::optional<Ingredient> PreparationsState::preparacion(const QString &id) const {
    if (!m_inventory) return std::nullopt;
    // Returns a copy, so callers can keep it even if the provider replaces its list meanwhile.
    for (const Ingredient &p : m_inventory->preparations())
        if (p.id() == id) return p;
    return std::nullopt;
}

QVariantList FichaDePreparacion::componentesParaQml() const {
    return listaParaQml(componentes);
}

QList<FichaDePreparacion> PreparationsState::tarjetas() const {
    QList<FichaDePreparacion> out;
    if (!m_inventory) return out;
    for (const Ingredient &p : m_inventory->preparations()) {
        FichaDePreparacion f;
        for (const ComponenteDePreparacion &c : p.componentes()) {
            f.componentes.push_back({c.componentId, c.name + QStringLiteral(" · ") + limpio(c.quantity) +
                                                        QLatin1Char(' ') + c.unit});
            // Counts the components without a positive cost, so the card can tell that its batch
            // cost is incomplete.
            if (c.costPerUnit <= 0) ++f.sinCosto;
        }
        const std::optional<double> stock = stockDe(p.id());
        const std::optional<double> rinde = p.batchYield();
        f.id = p.id();
        f.name = p.name();
        f.unit = p.unit();
        f.rinde = rinde ? QVariant(*rinde) : QVariant();
        f.rindeTexto = rinde
                           ? QStringLiteral("Una tanda rinde ") + limpio(*rinde) + QLatin1Char(' ') + p.unit()
                           : QStringLiteral("Falta decir cuánto rinde una tanda");
        f.rindePlano = rinde ? plano(*rinde) : QStringLiteral("?");
        f.stock = stock.value_or(0);
        f.stockTexto = limpio(f.stock) + QLatin1Char(' ') + p.unit();
        f.costo = costoDeLaTanda(p);
        // The share comes from the already rounded batch cost: 1200 with a yield of 8 gives 150. A
        // missing or non-positive yield leaves it unset, which also avoids dividing by zero.
        f.costoPorUnidad = rinde && *rinde > 0 ? QVariant(f.costo / *rinde) : QVariant();
        out.push_back(std::move(f));
    }
    return out;
}

QVariantList PreparationsState::tarjetasParaQml() const {
    return listaParaQml(tarjetas());
}

QVariantList PreparationsState::candidatos(const QString &preparationId) const {
    return listaParaQml(candidatosDe(preparationId));
}

// Offers what may go into a recipe without making it contain itself, directly or through other
// preparations. If a sauce uses a base, the sauce is not offered while the base is edited, because
// following its components leads back to the base.
QList<CandidatoDeReceta> PreparationsState::candidatosDe(const QString &preparationId) const {
    QList<CandidatoDeReceta> out;
    if (!m_inventory) return out;
    // What each preparation uses; the preparations list is reloaded after every recipe change, so
    // it is preferred to the catalogue's copy.
    QHash<QString, QStringList> usa;
    const auto anotar = [&usa](const Ingredient &i) {
        if (!i.isPreparation()) return;
        QStringList ids;
        for (const ComponenteDePreparacion &c : i.componentes())
            ids << c.componentId;
        usa.insert(i.id(), ids);
    };
    // The catalogue has to go first: insert replaces an existing entry, so the second loop makes
    // the preparations list win for ids present in both.
    for (const Ingredient &i : m_inventory->ingredients())
        anotar(i);
    for (const Ingredient &i : m_inventory->preparations())
        anotar(i);
    // Answers are kept across candidates, so a preparation shared by several recipes is not walked
    // again for each one.
    QHash<QString, bool> llega;
    // Whether `desde` reaches the preparation being edited through its components.
    std::function<bool(const QString &, QSet<QString> &)> alcanza = [&](const QString &desde,
                                                                        QSet<QString> &vistos) -> bool {
        if (desde == preparationId) return true;
        if (const auto it = llega.constFind(desde); it != llega.cend()) return *it;
        // Stops the recursion if the stored recipes already form a loop.
        if (vistos.contains(desde)) return false;
        vistos.insert(desde);
        bool si = false;
        // An ordinary ingredient has no entry in `usa`, so value() gives an empty list and the
        // answer is false.
        for (const QString &c : usa.value(desde))
            if (alcanza(c, vistos)) {
                si = true;
                break;
            }
        llega.insert(desde, si);
        return si;
    };
    // Only catalogue entries are offered; the preparations list serves here just to know what each
    // one uses.
    for (const Ingredient &i : m_inventory->ingredients()) {
        if (i.id() == preparationId) continue;
        // The visited set starts empty for each candidate, since it describes a single walk.
        QSet<QString> vistos;
        if (i.isPreparation() && alcanza(i.id(), vistos)) continue;
        CandidatoDeReceta c;
        c.id = i.id();
        c.name = i.name();
        c.unit = i.unit();
        c.etiqueta = i.isPreparation() ? i.name() + QStringLiteral(" (preparación)") : i.name();
        out.push_back(std::move(c));
    }
    return out;
}

QVariantList PreparationsState::disponibles(const QVariantList &candidatos, const QVariantList &lista) {
    QSet<QString> usados;
    // Ids already in the recipe are hidden so none is added twice: candidates a, b, c with b in
    // the recipe leave a and c, in the same order.
    for (const QVariant &e : lista)
        usados.insert(e.value<ComponenteDeReceta>().componentId);
    QVariantList out;
    for (const QVariant &c : candidatos)
        if (!usados.contains(c.value<CandidatoDeReceta>().id)) out.push_back(c);
    return out;
}

QVariantList PreparationsState::componentesDe(const QString &preparationId) const {
    QList<ComponenteDeReceta> out;
    // An unknown preparation gives an empty list, the same as one whose recipe is not defined yet.
    if (const std::optional<Ingredient> p = preparacion(preparationId))
        for (const ComponenteDePreparacion &c : p->componentes())
            out.push_back({c.componentId, c.quantity});
    return listaParaQml(out);
}

void PreparationsState::cargar() {
    soltar(cargarTodo());
}

namespace {
QCoro::Task<void> leerEnOrden(QPointer<InventoryProvider> inventario, QString branchId) {
    if (!inventario) co_return;
    // The lists are read one after another, and a failure in one leaves the later ones unread.
    QCoro::Task<void> preparaciones = inventario->loadPreparations();
    co_await std::move(preparaciones);
    // The provider can be destroyed during a wait, so the QPointer is tested again before each
    // further use.
    if (inventario) {
        QCoro::Task<void> insumos = inventario->loadIngredients();
        co_await std::move(insumos);
    }
    // Stock belongs to a branch; with none chosen, the load ends well without it.
    if (inventario && !branchId.isEmpty()) {
        QCoro::Task<void> stock = inventario->loadStock(branchId);
        co_await std::move(stock);
    }
}

// The lists the page shows, in order; the failure as the page says it.
QCoro::Task<void> leerTodo(QPointer<InventoryProvider> inventario, QString branchId) {
    QCoro::Task<void> lectura = leerEnOrden(inventario, std::move(branchId));
    std::exception_ptr fallo;
    try {
        co_await std::move(lectura);
    } catch (...) {
        fallo = std::current_exception();
    }
    // The text is settled here, so the load receives an AppException that already carries the
    // words to show.
    if (fallo) throw AppException(textoDeFallo(fallo));
}
} // namespace

QCoro::Task<void> PreparationsState::cargarTodo() {
    auto carga = m_carga.correr(leerTodo(m_inventory, m_branchId));
    const Respuesta<void> r = co_await std::move(carga);
    Q_UNUSED(r);
}

void PreparationsState::crearPreparacion(const QString &nombre, const QString &unidad, const QString &rinde) {
    const QString n = nombre.trimmed();
    const QString u = unidad.trimmed();
    if (n.isEmpty() || u.isEmpty() || !m_inventory || m_incierto->bloqueaEnvio()) return;
    std::optional<double> r = leerNumero(rinde);
    // The server takes only a yield above 0; any other is left for the recipe dialog.
    if (r && *r <= 0) r.reset();
    soltar(enviarCreacion(n, u, r));
}

QCoro::Task<void> PreparationsState::enviarCreacion(QString nombre, QString unidad,
                                                    std::optional<double> rinde) {
    QPointer<InventoryProvider> inventario = m_inventory;
    // The known ids must be taken before the request leaves: taken later, they could already
    // include the new preparation and hide it from the check.
    const QSet<QString> antes = m_inventory->idsDeInsumos();
    m_incierto->olvidar();
    auto alta =
        m_carga.enLaMismaSesion(m_inventory->createIngredient(nombre, unidad, 0, std::nullopt, true, rinde));
    const Respuesta<Ingredient> r = co_await std::move(alta);
    // Past a wait, members are touched only once the reply proves to be still vigente; otherwise
    // there is no notice and no reload.
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        // The lambda returns the task without being a coroutine itself. The captured values are
        // copied into hallarPreparacionNueva's own parameters, so the running check does not
        // depend on the lambda staying alive.
        ResultadoIncierto::Comprobacion comprobar = [inventario, antes, nombre,
                                                     unidad]() -> QCoro::Task<bool> {
            return hallarPreparacionNueva(inventario, antes, nombre, unidad);
        };
        // This text is shared with productions; left uncleared, finding the new preparation could
        // announce an earlier production.
        m_avisoSiSeHalla.clear();
        // When trasFallo returns false the failure is told as an ordinary notice; otherwise
        // m_incierto has taken charge of it.
        if (!m_incierto->trasFallo(r.fallo(), std::move(comprobar))) emit aviso(textoDeFallo(r.fallo()));
        co_return;
    }
    QCoro::Task<void> recarga = cargarTodo();
    co_await std::move(recarga);
}

// Returns true once the request is launched, not once it is saved; the outcome arrives later as a
// notice. False means nothing was sent.
bool PreparationsState::editarReceta(const QString &preparationId, const QVariant &valor,
                                     const QString &rinde) {
    if (!m_inventory) return false;
    // An array built in QML can arrive wrapped in a QJSValue and has to be unwrapped before it is
    // read as a list.
    const QVariantList lista =
        valor.canConvert<QJSValue>() ? valor.value<QJSValue>().toVariant().toList() : valor.toList();
    if (lista.isEmpty()) {
        emit aviso(QStringLiteral("Una preparación necesita al menos un insumo."));
        return false;
    }
    InventoryProvider::Componentes componentes;
    for (const QVariant &e : lista) {
        const ComponenteDeReceta c = e.value<ComponenteDeReceta>();
        componentes.push_back({c.componentId, c.quantity});
    }
    std::optional<double> r = leerNumero(rinde);
    // A yield of 0 or less is sent as absent, as in crearPreparacion.
    if (r && *r <= 0) r.reset();
    soltar(enviarReceta(preparationId, std::move(componentes), r));
    return true;
}

QCoro::Task<void> PreparationsState::enviarReceta(QString id, InventoryProvider::Componentes lista,
                                                  std::optional<double> rinde) {
    auto receta = m_carga.enLaMismaSesion(m_inventory->setPreparationItems(id, lista, rinde));
    const Respuesta<void> r = co_await std::move(receta);
    if (!r.vigente()) co_return;
    emit aviso(r.fallo() ? textoDeFallo(r.fallo()) : QStringLiteral("Receta guardada"));
}

void PreparationsState::producir(const QString &preparationId, const QString &tandas) {
    // These cases and a bad batch count are ignored without a word; only an empty recipe gets a
    // notice.
    if (m_branchId.isEmpty() || !m_inventory || m_incierto->bloqueaEnvio()) return;
    const std::optional<Ingredient> p = preparacion(preparationId);
    if (!p) return;
    if (p->componentes().isEmpty()) {
        emit aviso(QStringLiteral("Define primero qué lleva ") + p->name() + QLatin1Char('.'));
        return;
    }
    const std::optional<double> n = leerNumero(tandas);
    if (!n || *n <= 0) return;
    // One key per intended production, kept until it is confirmed.
    const QString pendiente = preparationId + QLatin1Char('|') + QString::number(*n, 'g', 17);
    if (m_claveDeProduccion.isEmpty() || m_produccionPendiente != pendiente) {
        m_claveDeProduccion = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_produccionPendiente = pendiente;
    }
    // Branch, unit, yield and key go by value, so changes on the page during the waits do not
    // alter the production under way.
    soltar(enviarProduccion(m_branchId, preparationId, p->unit(), *n, p->batchYield(), m_claveDeProduccion));
}

QCoro::Task<void> PreparationsState::enviarProduccion(QString branchId, QString id, QString unidad,
                                                      double tandas, std::optional<double> rinde,
                                                      QString clave) {
    // The whole production stays with this provider, even if setInventory puts another in
    // m_inventory during the stock reading.
    QPointer<InventoryProvider> inventario = m_inventory;
    m_incierto->olvidar();
    // The preparation's stock of just before, read from the server, so that a lost reply can be
    // looked for. The batches go even when it cannot be read; a lost reply then stays unknown.
    auto lectura = m_carga.enLaMismaSesion(m_inventory->stockRecargado(branchId, id));
    const Respuesta<double> deAntes = co_await std::move(lectura);
    // A failed reading is only logged. `antes` then stays nullopt, and hallarProduccion will
    // refuse to judge a lost reply.
    if (deAntes.fallo()) qCInfo(lcApi).noquote() << "Stock de antes de producir sin leer:" << deAntes.error();
    if (!deAntes.vigente() || !inventario) co_return;
    const std::optional<double> antes =
        deAntes.siVigente() ? std::optional<double>(*deAntes.siVigente()) : std::nullopt;
    auto produccion = m_carga.enLaMismaSesion(inventario->produceBatches(branchId, id, tandas, clave));
    const Respuesta<QJsonObject> r = co_await std::move(produccion);
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        // Holds the stock read before the send, so a later check compares against that figure and
        // not a newer one. On this path the key is kept, so a repeat of the same production
        // carries it again.
        ResultadoIncierto::Comprobacion comprobar = [inventario, branchId, id, antes, rinde, tandas]() {
            return hallarProduccion(inventario, branchId, id, antes, rinde, tandas);
        };
        // Names the expected amount, such as 7.5 for a yield of 2.5 and 3 batches. Without a yield
        // there is no amount to name, and the empty text keeps the `hallado` handler from sending
        // a notice.
        m_avisoSiSeHalla = rinde ? QStringLiteral("Se produjeron ") + limpio(*rinde * tandas) +
                                       QLatin1Char(' ') + unidad + QLatin1Char('.')
                                 : QString();
        if (!m_incierto->trasFallo(r.fallo(), std::move(comprobar))) emit aviso(textoDeFallo(r.fallo()));
        co_return;
    }
    // Confirmed, so asking again for the same number of batches is a new production and must not
    // reuse this key.
    m_claveDeProduccion.clear();
    m_produccionPendiente.clear();
    // The batches are made whatever the reload says: its failure shows on the page, never here,
    // so nobody produces them again.
    auto recarga = m_carga.enLaMismaSesion(cargarTodo());
    // Awaited so that the notice comes after the refreshed stock; the reload's failure is
    // deliberately not looked at.
    const Respuesta<void> recargada = co_await std::move(recarga);
    if (!recargada.vigente()) co_return;
    const QJsonValue producido = r.siVigente()->value(QStringLiteral("producido"));
    // The amount shown is the one in the reply, not yield times batches; a text is shown as it
    // came.
    const QString cuanto = producido.isDouble() ? limpio(producido.toDouble()) : producido.toString();
    emit aviso(QStringLiteral("Se produjeron ") + cuanto + QLatin1Char(' ') + unidad + QLatin1Char('.'));
}

void PreparationsState::eliminar(const QString &preparationId) {
    if (!m_inventory) return;
    // The name is taken before the removal, when the list still has it. An id that is not in the
    // list is sent all the same, with an empty name.
    const std::optional<Ingredient> p = preparacion(preparationId);
    soltar(enviarEliminacion(preparationId, p ? p->name() : QString()));
}

QCoro::Task<void> PreparationsState::enviarEliminacion(QString id, QString nombre) {
    auto baja = m_carga.enLaMismaSesion(m_inventory->eliminarInsumo(id));
    const Respuesta<void> r = co_await std::move(baja);
    if (!r.vigente()) co_return;
    // Needs the name copied by eliminar, since the preparation may no longer be in the list by
    // now.
    emit aviso(r.fallo() ? textoDeFallo(r.fallo()) : nombre + QStringLiteral(" ya no está en la lista"));
}
