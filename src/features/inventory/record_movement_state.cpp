/*
 * Runs the form that records a stock movement: it holds what was typed and picked, offers the
 * options, and sends the movement to the inventory provider. Setters store a value and raise
 * changed, and the lists and texts are worked out again from the fields and providers when read.
 * guardar checks the fields and hands copies to enviar, which runs registrarMovimiento: the stock
 * before, then the post. When the reply is lost, m_incierto gets a check that compares the stock,
 * and a movement it finds counts as recorded. m_clientRequestId lives from the first send until
 * the movement is known to be recorded.
 */
#include "features/inventory/record_movement_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/lista_para_qml.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/reloj.h"
#include "core/tareas.h"

#include <QUuid>
#include <cmath>
#include <functional>
#include <utility>

namespace {
const QString kEntrada = QStringLiteral("ENTRADA");

const QString kSinStockDeAntes = QStringLiteral(
    "no se pudo leer el stock de antes para compararlo. Revísalo en Stock antes de registrarlo otra vez");

// What the stock moves by: waste takes, an entry or a correction adds its signed quantity.
double cambioDeStock(const QString &tipo, double cantidad) {
    // A waste of 3 and one typed as -3 both give -3, while a correction of -2 stays -2.
    return tipo == QLatin1String("MERMA") ? -std::abs(cantidad) : cantidad;
}

// What a send ended in: the price notice when it was recorded, and how to look for it after a lost
// reply.
struct Registro {
    // Kept as a value, not thrown, so that comprobar reaches enviar together with the failure.
    std::exception_ptr fallo;
    std::optional<AvisoDePrecio> aviso;
    ResultadoIncierto::Comprobacion comprobar;
};

// Reads the stock and then posts, in that order, since a stock read after the post could already
// hold the change. The arguments are values because the coroutine can outlive its caller's frame,
// and inventario is a QPointer tested again after a wait, as the provider may be destroyed
// meanwhile. What throws before the post leaves as an exception, with no check attached; what
// fails in the post comes back inside Registro.
QCoro::Task<Registro> registrarMovimiento(QPointer<InventoryProvider> inventario, QString branchId,
                                          QString ingredientId, QString tipo, double cantidad, QString motivo,
                                          std::optional<ObjetoJsonOrdenado> compra,
                                          std::optional<QDateTime> venceEl, QString clientRequestId) {
    if (!inventario) throw AppException(QStringLiteral("El inventario ya no está abierto"));
    // The stock of just before, read from the server, so that a lost reply can be looked for. The
    // movement goes even when it cannot be read; a lost reply then stays unknown.
    std::optional<double> antes;
    try {
        antes = co_await inventario->stockRecargado(branchId, ingredientId);
    } catch (...) {
        qCInfo(lcApi).noquote() << "Stock de antes del movimiento sin leer:"
                                << mensajeDeError(std::current_exception());
    }
    Registro registro;
    // Copies all it needs, as it runs after this coroutine has ended. With 10 before and a waste
    // of 3 it asks the provider about a change of -3 from 10. It contains no co_await, so its two
    // throws leave at the call itself and not through the returned task.
    registro.comprobar = [inventario, branchId, ingredientId, antes,
                          cambio = cambioDeStock(tipo, cantidad)]() -> QCoro::Task<bool> {
        if (!inventario) throw AppException(QStringLiteral("El inventario ya no está abierto"));
        if (!antes) throw AppException(kSinStockDeAntes);
        return inventario->cambioEnElStock(branchId, ingredientId, *antes, cambio);
    };
    if (!inventario) throw AppException(QStringLiteral("El inventario ya no está abierto"));
    // The reloads after the post keep their failure in the holder: once this returns, the movement
    // is on the server.
    auto movimiento =
        inventario->createMovement(branchId, ingredientId, tipo, cantidad, motivo, std::move(compra),
                                   std::move(venceEl), std::move(clientRequestId));
    try {
        std::optional<AvisoDePrecio> aviso = co_await std::move(movimiento);
        // A holder gone meanwhile (the program closing) leaves no notice to give.
        if (inventario) registro.aviso = std::move(aviso);
    } catch (...) {
        registro.fallo = std::current_exception();
    }
    co_return registro;
}
} // namespace

RecordMovementState::RecordMovementState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("las opciones del movimiento")),
      m_incierto(new ResultadoIncierto(this)) {
    m_carga.alCargar([this] { iniciar(); });
    connect(&m_guardado, &Envio::changed, this, &RecordMovementState::changed);
    connect(m_incierto, &ResultadoIncierto::changed, this, &RecordMovementState::changed);
    // Found after a lost reply: recorded, as if the reply had come (its notice is not known).
    connect(m_incierto, &ResultadoIncierto::hallado, this, [this] {
        // This movement is done with, so the next send must draw a new id.
        m_clientRequestId.clear();
        emit registrado(AvisoDeMovimiento());
    });
}

RecordMovementState::~RecordMovementState() = default;

// The old connection is cut before the new one is made; otherwise the previous provider would go
// on raising changed here. A null provider is accepted and leaves no connection. The other three
// provider setters work the same way.
void RecordMovementState::setInventory(InventoryProvider *valor) {
    if (m_inventory == valor) return;
    disconnect(m_conInventario);
    m_inventory = valor;
    if (valor)
        m_conInventario = connect(valor, &InventoryProvider::changed, this, &RecordMovementState::changed);
    emit serviciosCambiaron();
    emit changed();
}

void RecordMovementState::setExpenses(ExpensesProvider *valor) {
    if (m_expenses == valor) return;
    disconnect(m_conGastos);
    m_expenses = valor;
    if (valor) m_conGastos = connect(valor, &ExpensesProvider::changed, this, &RecordMovementState::changed);
    emit serviciosCambiaron();
    emit changed();
}

void RecordMovementState::setSuppliers(SuppliersProvider *valor) {
    if (m_suppliers == valor) return;
    disconnect(m_conProveedores);
    m_suppliers = valor;
    if (valor)
        m_conProveedores = connect(valor, &SuppliersProvider::changed, this, &RecordMovementState::changed);
    emit serviciosCambiaron();
    emit changed();
}

// The starting type is chosen after m_auth is replaced because canManage reads it; without a
// provider, or without the manage right, the form starts on waste.
void RecordMovementState::setAuth(AuthProvider *valor) {
    if (m_auth == valor) return;
    disconnect(m_conAuth);
    m_auth = valor;
    if (valor) m_conAuth = connect(valor, &AuthProvider::changed, this, &RecordMovementState::changed);
    // The type a person starts on, until they pick one.
    if (!m_tipoElegido) m_tipo = canManage() ? kEntrada : QStringLiteral("MERMA");
    emit serviciosCambiaron();
    emit changed();
}

void RecordMovementState::setBranchId(const QString &valor) {
    if (m_branchId == valor) return;
    m_branchId = valor;
    emit changed();
}

bool RecordMovementState::canManage() const {
    return m_auth && m_auth->can(QStringLiteral("inventory.manage"));
}
bool RecordMovementState::canWaste() const {
    return m_auth && m_auth->can(QStringLiteral("inventory.waste"));
}
bool RecordMovementState::puedeRegistrarGastos() const {
    return m_auth && m_auth->can(QStringLiteral("expenses.manage"));
}

// An ingredient whose category was deleted keeps its id: it belongs under "Sin categoría", as the
// catalogue shows it, or no list would offer it.
bool RecordMovementState::sinCategoriaConocida(const Ingredient &i) const {
    if (!i.categoryId()) return true;
    // m_inventory is used unchecked, so callers must have tested it, as categorias and
    // ingredientsInCategory do.
    for (const IngredientCategoryModel &c : m_inventory->categories())
        if (c.id() == *i.categoryId()) return false;
    return true;
}

QList<OpcionDeMovimiento> RecordMovementState::categorias() const {
    QList<OpcionDeMovimiento> out;
    if (!m_inventory) return out;
    for (const IngredientCategoryModel &c : m_inventory->categories())
        out.push_back({c.id(), c.name()});
    // One such ingredient is enough for the extra entry, hence the break. It carries kSinCategoria
    // as its id, which ingredientsInCategory tests for before it compares ids.
    for (const Ingredient &i : m_inventory->ingredients()) {
        if (sinCategoriaConocida(i)) {
            out.push_back({kSinCategoria, QStringLiteral("Sin categoría")});
            break;
        }
    }
    return out;
}

void RecordMovementState::setCategoria(const QString &valor) {
    // Picking the same category again still goes through while an ingredient is chosen, and clears
    // that choice just as a new category does.
    if (m_categoria == valor && m_ingredientId.isEmpty()) return;
    m_categoria = valor;
    m_ingredientId.clear();
    emit changed();
}

QList<Ingredient> RecordMovementState::ingredientsInCategory() const {
    QList<Ingredient> out;
    if (!m_inventory || m_categoria.isEmpty()) return out;
    for (const Ingredient &i : m_inventory->ingredients()) {
        const bool dentro =
            m_categoria == kSinCategoria ? sinCategoriaConocida(i) : i.categoryId() == m_categoria;
        if (dentro) out << i;
    }
    return out;
}

QList<OpcionDeMovimiento> RecordMovementState::insumos() const {
    QList<OpcionDeMovimiento> out;
    for (const Ingredient &i : ingredientsInCategory())
        out.push_back({i.id(), i.name() + QStringLiteral(" (") + i.unit() + QLatin1Char(')')});
    return out;
}

void RecordMovementState::setIngredientId(const QString &valor) {
    if (m_ingredientId == valor) return;
    m_ingredientId = valor;
    emit changed();
}

// Looks the id up afresh in the provider's list and returns a copy. An id no longer listed gives
// nothing, and then unidad is empty and no amount is proposed.
std::optional<Ingredient> RecordMovementState::insumoElegido() const {
    if (!m_inventory || m_ingredientId.isEmpty()) return std::nullopt;
    for (const Ingredient &i : m_inventory->ingredients())
        if (i.id() == m_ingredientId) return i;
    return std::nullopt;
}

QString RecordMovementState::unidad() const {
    const std::optional<Ingredient> i = insumoElegido();
    return i ? i->unit() : QString();
}

QList<TipoDeMovimiento> RecordMovementState::tipos() const {
    QList<TipoDeMovimiento> out;
    if (canManage()) {
        out.push_back({kEntrada, QStringLiteral("Entrada (compra/reabastecimiento)")});
        out.push_back({QStringLiteral("AJUSTE"), QStringLiteral("Ajuste (corrección de conteo)")});
    }
    if (canWaste()) out.push_back({QStringLiteral("MERMA"), QStringLiteral("Merma (desperdicio/daño)")});
    return out;
}

QVariantList RecordMovementState::categoriasParaQml() const {
    return listaParaQml(categorias());
}
QVariantList RecordMovementState::insumosParaQml() const {
    return listaParaQml(insumos());
}
QVariantList RecordMovementState::tiposParaQml() const {
    return listaParaQml(tipos());
}
QVariantList RecordMovementState::proveedoresParaQml() const {
    return listaParaQml(proveedores());
}

void RecordMovementState::setTipo(const QString &valor) {
    // Set before the comparison, so confirming the type already shown counts as a choice and a
    // later setAuth keeps it.
    m_tipoElegido = true;
    if (m_tipo == valor) return;
    m_tipo = valor;
    emit changed();
}

QString RecordMovementState::notaDeCantidad() const {
    return m_tipo == QLatin1String("AJUSTE") ? QStringLiteral("Puede ser negativa para corregir hacia abajo")
                                             : QStringLiteral("Debe ser positiva");
}

void RecordMovementState::setCantidad(const QString &valor) {
    if (m_cantidad == valor) return;
    m_cantidad = valor;
    // Runs after m_cantidad is stored, because it reads the new quantity from there, and before
    // changed, so listeners see quantity and amount in step.
    proponerMonto();
    emit changed();
}

void RecordMovementState::setMotivo(const QString &valor) {
    if (m_motivo == valor) return;
    m_motivo = valor;
    emit changed();
}

void RecordMovementState::setMonto(const QString &valor) {
    if (m_monto == valor) return;
    m_monto = valor;
    emit montoCambio();
    emit changed();
}

// The path for an amount typed by a person. From here on proponerMonto leaves the amount alone,
// even when the typed text is empty.
void RecordMovementState::escribirMonto(const QString &valor) {
    m_montoAMano = true;
    setMonto(valor);
    emit changed();
}

void RecordMovementState::setRecibo(const QString &valor) {
    if (m_recibo == valor) return;
    m_recibo = valor;
    emit changed();
}

void RecordMovementState::setFactura(const QString &valor) {
    if (m_factura == valor) return;
    m_factura = valor;
    emit changed();
}

bool RecordMovementState::verVencimiento() const {
    return m_tipo == kEntrada && !m_ingredientId.isEmpty();
}

// Converted to local time first, since the same instant can fall on another day in UTC.
QString RecordMovementState::fechaLarga(const QDateTime &dia) {
    return diaMesYAnioConCeros(dia.toLocalTime().date());
}

QString RecordMovementState::tituloDeVencimiento() const {
    return m_vencimiento ? QStringLiteral("Se vence el ") + fechaLarga(*m_vencimiento)
                         : QStringLiteral("No se vence");
}

QString RecordMovementState::subtituloDeVencimiento() const {
    return m_vencimiento
               ? QStringLiteral("Esta tanda se va a gastar antes que las que vencen después")
               : QStringLiteral("Ponle fecha solo si se daña: el sistema gasta primero lo que vence antes");
}

bool RecordMovementState::verCompra() const {
    return m_tipo == kEntrada && puedeRegistrarGastos();
}

// Switching it on proposes an amount at once; switching it off leaves the amount in the field,
// since proponerMonto then returns early.
void RecordMovementState::setEsCompra(bool valor) {
    if (m_esCompra == valor) return;
    m_esCompra = valor;
    proponerMonto();
    emit changed();
}

QString RecordMovementState::nombreDeLaCategoriaDeInsumos() const {
    if (m_expenses)
        for (const ExpenseCategoryModel &c : m_expenses->categories())
            if (c.name().toLower().contains(QStringLiteral("insumo"))) return c.name();
    return QStringLiteral("Insumos");
}

QList<OpcionDeMovimiento> RecordMovementState::proveedores() const {
    QList<OpcionDeMovimiento> out{{QString(), QStringLiteral("Sin proveedor")}};
    if (m_suppliers)
        for (const SupplierModel &p : m_suppliers->suppliers())
            out.push_back({p.id(), p.name()});
    return out;
}

void RecordMovementState::setSupplierId(const QString &valor) {
    if (m_supplierId == valor) return;
    m_supplierId = valor;
    emit changed();
}

// Keeps the payment fields and the due date as they are; compra sends only the ones that fit the
// choice, so switching back loses nothing.
void RecordMovementState::setACredito(bool valor) {
    if (m_aCredito == valor) return;
    m_aCredito = valor;
    emit changed();
}

void RecordMovementState::setPaymentMethod(const QString &valor) {
    if (m_paymentMethod == valor) return;
    m_paymentMethod = valor;
    emit changed();
}

void RecordMovementState::setPaidFromCash(bool valor) {
    if (m_paidFromCash == valor) return;
    m_paidFromCash = valor;
    emit changed();
}

QString RecordMovementState::tituloDePlazo() const {
    return m_plazo ? QStringLiteral("Hay que pagarla antes del ") + fechaLarga(*m_plazo)
                   : QStringLiteral("Sin fecha de pago");
}

// "2,5" reads as 2.5. Empty text and text that is no number both give nothing. Negative numbers
// pass, because a correction may lower the stock.
std::optional<double> RecordMovementState::cantidadLeida() const {
    QString texto = m_cantidad.trimmed();
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    if (texto.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = texto.toDouble(&ok);
    // "inf" and "nan" read as numbers; no shelf holds them.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> RecordMovementState::precioPorUnidad() const {
    const std::optional<double> cantidad = cantidadLeida();
    const std::optional<double> monto = Money::parse(m_monto);
    // Both must be above zero, which keeps the division defined. An amount of 45000 for 2.5 units
    // gives 18000 per unit.
    if (!cantidad || !monto || *cantidad <= 0 || *monto <= 0) return std::nullopt;
    return *monto / *cantidad;
}

QString RecordMovementState::textoDePrecioPorUnidad() const {
    const std::optional<double> precio = precioPorUnidad();
    if (!precio || m_ingredientId.isEmpty()) return {};
    return Money::format(*precio);
}

// Proposes quantity times the ingredient's known cost, 2.5 at 18000 giving 45000, as long as the
// purchase switch is on and nobody has typed an amount. It calls setMonto and not escribirMonto,
// so the proposal does not count as typed and the next quantity can replace it. Without a readable
// quantity or a known cost the old amount stays.
void RecordMovementState::proponerMonto() {
    if (m_montoAMano || !m_esCompra) return;
    const std::optional<double> cantidad = cantidadLeida();
    const std::optional<Ingredient> insumo = insumoElegido();
    if (!cantidad || !insumo || insumo->costPerUnit() <= 0) return;
    setMonto(Money::textoParaCampo(*cantidad * insumo->costPerUnit()));
}

ObjetoJsonOrdenado RecordMovementState::compra() const {
    ObjetoJsonOrdenado c;
    if (!m_supplierId.isEmpty()) c.insert(QStringLiteral("supplierId"), m_supplierId);
    // The zero is only a fallback: guardar refuses a purchase without an amount above zero before
    // it calls this.
    c.insert(QStringLiteral("amount"), Money::parse(m_monto).value_or(0));
    if (const QString r = m_recibo.trimmed(); !r.isEmpty()) c.insert(QStringLiteral("receiptNumber"), r);
    if (const QString f = m_factura.trimmed(); !f.isEmpty()) c.insert(QStringLiteral("invoiceNumber"), f);
    if (m_aCredito) {
        c.insert(QStringLiteral("aCredito"), true);
        // m_plazo is the start of a local day, so in a zone five hours behind UTC it is sent as
        // 05:00 of that day.
        if (m_plazo) c.insert(QStringLiteral("venceEl"), m_plazo->toUTC().toString(Qt::ISODateWithMs));
    } else {
        c.insert(QStringLiteral("paymentMethod"), m_paymentMethod);
        c.insert(QStringLiteral("paidFromCash"), m_paidFromCash);
    }
    return c;
}

void RecordMovementState::iniciar() {
    std::vector<QCoro::Task<void>> cargas;
    if (m_inventory) {
        if (m_inventory->ingredients().isEmpty()) cargas.push_back(m_inventory->loadIngredients());
        if (m_inventory->categories().isEmpty()) cargas.push_back(m_inventory->loadIngredientCategories());
    }
    if (puedeRegistrarGastos()) {
        if (m_expenses && m_expenses->categories().isEmpty()) cargas.push_back(m_expenses->loadCategories());
        if (m_suppliers && m_suppliers->suppliers().isEmpty()) cargas.push_back(m_suppliers->loadSuppliers());
    }
    if (cargas.empty()) return;
    soltar(leerOpciones(std::move(cargas)));
}

QCoro::Task<void> RecordMovementState::leerOpciones(std::vector<QCoro::Task<void>> cargas) {
    auto carga = m_carga.correr(todas(std::move(cargas)));
    const Respuesta<void> r = co_await std::move(carga);
    // The result carries no data: the options are read from the providers, whose changed signal is
    // passed on.
    Q_UNUSED(r);
}

// Keeps only the local day and stores its first moment; startOfDay copes with zones whose clock
// change skips midnight. An invalid date leaves the earlier choice in place. elegirPlazoDePago
// does the same.
void RecordMovementState::elegirVencimiento(const QDateTime &dia) {
    const QDate fecha = dia.toLocalTime().date();
    if (!fecha.isValid()) return;
    m_vencimiento = fecha.startOfDay();
    emit changed();
}

void RecordMovementState::quitarVencimiento() {
    if (!m_vencimiento) return;
    m_vencimiento.reset();
    emit changed();
}

QDateTime RecordMovementState::vencimientoInicial() const {
    return m_vencimiento ? *m_vencimiento : reloj::ahora().toLocalTime().date().addDays(7).startOfDay();
}
// Together with ultimoDiaDeVencimiento this gives whole-year bounds: in 2030 the range runs from 1
// January 2029 to 1 January 2035.
QDateTime RecordMovementState::primerDiaDeVencimiento() const {
    return QDate(reloj::ahora().toLocalTime().date().year() - 1, 1, 1).startOfDay();
}
QDateTime RecordMovementState::ultimoDiaDeVencimiento() const {
    return QDate(reloj::ahora().toLocalTime().date().year() + 5, 1, 1).startOfDay();
}

void RecordMovementState::elegirPlazoDePago(const QDateTime &dia) {
    const QDate fecha = dia.toLocalTime().date();
    if (!fecha.isValid()) return;
    m_plazo = fecha.startOfDay();
    emit changed();
}

void RecordMovementState::quitarPlazoDePago() {
    if (!m_plazo) return;
    m_plazo.reset();
    emit changed();
}

QDateTime RecordMovementState::plazoInicial() const {
    return m_plazo ? *m_plazo : reloj::ahora().toLocalTime().date().addDays(8).startOfDay();
}
QDateTime RecordMovementState::primerDiaDePlazo() const {
    return QDate(reloj::ahora().toLocalTime().date().year() - 1, 1, 1).startOfDay();
}
QDateTime RecordMovementState::ultimoDiaDePlazo() const {
    return QDate(reloj::ahora().toLocalTime().date().year() + 2, 1, 1).startOfDay();
}

void RecordMovementState::ponerError(const QString &texto) {
    m_error = texto;
    emit changed();
}

// The checks run in order and the first that fails sets the message and ends the call, so nothing
// is sent and no request id is drawn. It does nothing at all while a send is running or while
// m_incierto blocks, so a movement still in doubt is not posted again.
void RecordMovementState::guardar() {
    if (ocupado() || !m_inventory || m_incierto->bloqueaEnvio()) return;
    const std::optional<double> cantidad = cantidadLeida();
    if (m_ingredientId.isEmpty()) return ponerError(QStringLiteral("Elige el insumo."));
    if (!cantidad) return ponerError(QStringLiteral("Escribe la cantidad."));
    // Without a branch there is nowhere to book it; nothing is sent.
    if (m_branchId.isEmpty()) return ponerError(QStringLiteral("Elige primero la sucursal."));
    // The purchase switch may still be on from an earlier type, so it counts only together with an
    // entry.
    const bool esCompraDeEntrada = m_esCompra && m_tipo == kEntrada;
    const std::optional<double> monto = Money::parse(m_monto);
    if (esCompraDeEntrada && (!monto || *monto <= 0))
        return ponerError(QStringLiteral("Para registrar la compra hace falta el monto pagado."));
    m_error.clear();
    m_incierto->olvidar();
    // An id left from a failed send is used again, so both attempts carry the same one; it is
    // cleared only once the movement is known to be recorded.
    if (m_clientRequestId.isEmpty()) m_clientRequestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    emit changed();
    // A lot's expiry or a purchase chosen under an entry stays on the page but goes only with one.
    soltar(enviar(m_ingredientId, m_tipo, *cantidad, m_motivo.trimmed(),
                  esCompraDeEntrada ? std::optional<ObjetoJsonOrdenado>(compra()) : std::nullopt,
                  m_tipo == kEntrada ? m_vencimiento : std::nullopt));
}

QCoro::Task<void> RecordMovementState::enviar(QString ingredientId, QString tipo, double cantidad,
                                              QString motivo, std::optional<ObjetoJsonOrdenado> compra,
                                              std::optional<QDateTime> venceEl) {
    auto envio = m_guardado.correr(
        registrarMovimiento(m_inventory, m_branchId, std::move(ingredientId), std::move(tipo), cantidad,
                            std::move(motivo), std::move(compra), std::move(venceEl), m_clientRequestId));
    Respuesta<Registro> r = co_await std::move(envio);
    if (!r.vigente()) co_return;
    // A failure comes by two ways: r.fallo() when registrarMovimiento threw before posting, or the
    // record's own when the post failed.
    const std::exception_ptr fallo = r.fallo() ? r.fallo() : r.siVigente()->fallo;
    // A lost reply is no "not saved": the page looks for the movement before another press.
    if (fallo) {
        // Only a failed post brings a check; without one, or when trasFallo does not take the
        // failure on, the message is shown as a plain error.
        ResultadoIncierto::Comprobacion comprobar = r.siVigente() ? r.siVigente()->comprobar : nullptr;
        if (!comprobar || !m_incierto->trasFallo(fallo, std::move(comprobar)))
            m_error = mensajeDeError(fallo);
        emit changed();
        co_return;
    }
    // Reached only on success; after a failure the id has to stay for the next attempt.
    m_clientRequestId.clear();
    // A movement without a price notice still raises registrado, with an empty one.
    emit registrado(r.siVigente()->aviso ? avisoParaMostrar(*r.siVigente()->aviso) : AvisoDeMovimiento());
}

// Takes the direction from subio and not from the sign of variacion, which is why the sign can be
// dropped: -12.54 with subio false reads "Bajó de precio" and "12.5%".
AvisoDeMovimiento RecordMovementState::avisoParaMostrar(const AvisoDePrecio &aviso) {
    // The server's figure, one decimal, "." whatever the locale: −12.54 reads 12.5.
    const QString variacion = QString::number(std::abs(aviso.variacion), 'f', 1);
    AvisoDeMovimiento out;
    for (const PlatoAfectado &p : aviso.platos)
        out.platos.push_back(
            {p.name, Money::format(p.costoAntes) + QStringLiteral(" → ") + Money::format(p.costoAhora)});
    if (out.platos.size() == 1)
        out.encabezado = QStringLiteral("Este plato cambió de costo");
    else if (out.platos.size() > 1)
        out.encabezado = QStringLiteral("Estos platos cambiaron de costo");
    out.subio = aviso.subio;
    out.titulo = aviso.subio ? QStringLiteral("Subió de precio") : QStringLiteral("Bajó de precio");
    out.linea = variacion + QStringLiteral("% respecto a lo que venías pagando (") +
                Money::format(aviso.costoAnterior) + QStringLiteral(" → ") + Money::format(aviso.costoNuevo) +
                QStringLiteral(").");
    return out;
}
