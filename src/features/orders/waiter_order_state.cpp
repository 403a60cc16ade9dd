/*
 * Runs the screen that takes and follows one order: it shows the order's current lines, collects
 * new ones in a cart and sends them either as a new order or as additions. The order on show is
 * looked up again from the orders holder whenever a text or the list needs it, so a change
 * signalled there rebuilds the rows and refreshes the texts. Sending removes from the cart just
 * the lines known to have arrived, so after a partial failure the rest can be sent again. The QML
 * entry points start the coroutines and do not wait for them.
 */
#include "features/orders/waiter_order_state.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/tareas.h"

#include <QSet>
#include <QStringList>
#include <exception>

namespace {
// An empty string is a present value here; only an invalid or null variant becomes nullopt.
std::optional<QString> textoDeVariante(const QVariant &v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString();
}
QVariant comoVariante(const std::optional<QString> &v) {
    return v ? QVariant(*v) : QVariant();
}
} // namespace

QString estadoDeLineaEnPalabras(const QString &status) {
    if (status == estados::kPendiente) return QStringLiteral("Pendiente");
    if (status == estados::kPreparando) return QStringLiteral("En cocina");
    if (status == estados::kListo) return QStringLiteral("Listo");
    if (status == estados::kEntregado) return QStringLiteral("Entregado");
    if (status == estados::kCancelado) return QStringLiteral("Quitado");
    return status;
}

FilaDeLinea::FilaDeLinea(const OrderLineModel &linea)
    : m_id(linea.id()), m_productName(linea.productName()), m_quantity(linea.quantity()),
      m_status(linea.status()) {
    // Each part joins only if it has text: options Queso and Tocino with the note "sin sal" give
    // "Queso, Tocino · sin sal", and a line with neither gives an empty subtitle.
    QStringList partes;
    QStringList opciones;
    for (const OrderLineModifierModel &m : linea.modifiers())
        opciones << m.name();
    if (!opciones.isEmpty()) partes << opciones.join(QStringLiteral(", "));
    if (linea.notes() && !linea.notes()->isEmpty()) partes << *linea.notes();
    m_subtitulo = partes.join(QStringLiteral(" · "));
    if (linea.lineDiscount() > 0)
        m_promocion = QStringLiteral("Promoción −") + Money::format(linea.lineDiscount());
}

QString FilaDeLinea::titulo() const {
    return QString::number(m_quantity) + QStringLiteral("x ") + m_productName;
}
QString FilaDeLinea::estadoEnPalabras() const {
    return estadoDeLineaEnPalabras(m_status);
}
QString FilaDeLinea::accion() const {
    if (m_status == estados::kListo) return QStringLiteral("entregar");
    if (m_status == estados::kPendiente) return QStringLiteral("quitar");
    return QStringLiteral("estado");
}

WaiterOrderState::WaiterOrderState(QObject *parent) : QObject(parent) {}
WaiterOrderState::~WaiterOrderState() = default;

void WaiterOrderState::reconectar() {
    // Every connection is dropped and made again whichever service changed, so none is left
    // doubled or tied to a replaced object.
    for (const QMetaObject::Connection &c : std::as_const(m_conexiones))
        disconnect(c);
    m_conexiones.clear();
    if (m_orders)
        m_conexiones << connect(m_orders, &OrdersProvider::changed, this, &WaiterOrderState::actualizar);
    // Promotions, connectivity and auth affect texts, prices and permissions but not the order's
    // rows, so their signal is passed on without rebuilding the list.
    if (m_promotions)
        m_conexiones << connect(m_promotions, &PromotionsProvider::changed, this, &WaiterOrderState::changed);
    if (m_connectivity)
        m_conexiones << connect(m_connectivity, &ConnectivityProvider::changed, this,
                                &WaiterOrderState::changed);
    if (m_auth) m_conexiones << connect(m_auth, &AuthProvider::changed, this, &WaiterOrderState::changed);
    emit serviciosCambiaron();
    actualizar();
}

void WaiterOrderState::setOrders(OrdersProvider *orders) {
    if (m_orders == orders) return;
    m_orders = orders;
    reconectar();
}
void WaiterOrderState::setPromotions(PromotionsProvider *promotions) {
    if (m_promotions == promotions) return;
    m_promotions = promotions;
    reconectar();
}
void WaiterOrderState::setConnectivity(ConnectivityProvider *connectivity) {
    if (m_connectivity == connectivity) return;
    m_connectivity = connectivity;
    reconectar();
}
void WaiterOrderState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    m_auth = auth;
    reconectar();
}
void WaiterOrderState::setBranchId(const QString &branchId) {
    if (m_branchId == branchId) return;
    m_branchId = branchId;
    emit changed();
}

void WaiterOrderState::setTableId(const QVariant &v) {
    // The table can decide which order is found, so the rows are rebuilt; the other values of
    // m_datos take no part in that lookup and only emit changed().
    m_datos.tableId = textoDeVariante(v);
    actualizar();
}
void WaiterOrderState::setTableName(const QString &v) {
    m_tableName = v;
    emit changed();
}
void WaiterOrderState::setChannel(const QString &v) {
    m_channel = v.isEmpty() ? canales::kMesa : v;
    emit changed();
}
void WaiterOrderState::setCustomerName(const QVariant &v) {
    m_datos.customerName = textoDeVariante(v);
    emit changed();
}
void WaiterOrderState::setCustomerPhone(const QVariant &v) {
    m_datos.customerPhone = textoDeVariante(v);
    emit changed();
}
void WaiterOrderState::setDeliveryAddress(const QVariant &v) {
    m_datos.deliveryAddress = textoDeVariante(v);
    emit changed();
}
void WaiterOrderState::setPlatformName(const QVariant &v) {
    m_datos.platformName = textoDeVariante(v);
    emit changed();
}
void WaiterOrderState::setOrder(const QVariant &v) {
    setOrder(v.canConvert<OrderModel>() && v.isValid() && !v.isNull()
                 ? std::optional<OrderModel>(v.value<OrderModel>())
                 : std::nullopt);
}
void WaiterOrderState::setOrder(std::optional<OrderModel> order) {
    // An order with no id cannot be looked up, so it counts as none and the lookup by table
    // applies instead.
    if (order && order->id().isEmpty()) order.reset();
    m_order = std::move(order);
    actualizar();
}

QVariant WaiterOrderState::tableIdParaQml() const {
    return comoVariante(m_datos.tableId);
}
QVariant WaiterOrderState::customerNameParaQml() const {
    return comoVariante(m_datos.customerName);
}
QVariant WaiterOrderState::customerPhoneParaQml() const {
    return comoVariante(m_datos.customerPhone);
}
QVariant WaiterOrderState::deliveryAddressParaQml() const {
    return comoVariante(m_datos.deliveryAddress);
}
QVariant WaiterOrderState::platformNameParaQml() const {
    return comoVariante(m_datos.platformName);
}
QVariant WaiterOrderState::orderParaQml() const {
    return m_order ? QVariant::fromValue(*m_order) : QVariant();
}
QVariant WaiterOrderState::pedidoParaQml() const {
    const std::optional<OrderModel> p = pedido();
    return p ? QVariant::fromValue(*p) : QVariant();
}

// Order of preference: the order created from this screen, then the one handed in, then the
// table's open order. With m_creada set and a holder present, m_order is not consulted, even when
// the created order is no longer found.
std::optional<OrderModel> WaiterOrderState::pedido() const {
    if (!m_orders) return m_creada ? m_creada : m_order;
    if (m_creada) {
        // Found under its own id or, once synchronised, under the server's. Gone from both lists
        // it was closed: the screen goes back to what the table has open, as for an order closed
        // elsewhere.
        if (std::optional<OrderModel> o = m_orders->buscar(m_creada->id())) return o;
    } else if (m_order) {
        if (std::optional<OrderModel> o = m_orders->buscar(m_order->id())) return o;
        // An order handed in that the holder does not find is shown from the copy received, with
        // no fallback to the table.
        return m_order;
    }
    if (!m_datos.tableId) return std::nullopt;
    return m_orders->findOpenOrderForTable(*m_datos.tableId);
}

void WaiterOrderState::actualizar() {
    QList<FilaDeLinea> filas;
    if (const std::optional<OrderModel> p = pedido()) {
        // Cancelled lines get no row but do not make the order disappear: one whose lines were all
        // cancelled still counts as the current order, with an empty list.
        for (const OrderLineModel &l : p->lines())
            if (l.status() != estados::kCancelado) filas << FilaDeLinea(l);
    }
    m_lineas.reemplazar(std::move(filas));
    emit changed();
}

QString WaiterOrderState::titulo() const {
    if (const std::optional<OrderModel> p = pedido()) return p->displayLabel();
    if (m_channel == canales::kMesa) return m_tableName;
    return channelDisplayLabel(m_channel, m_datos.customerName, m_datos.platformName, std::nullopt);
}

QString WaiterOrderState::numeroDePedido() const {
    const std::optional<OrderModel> p = pedido();
    return p ? QStringLiteral("Pedido #") + QString::number(p->orderNumber()) : QString();
}

QString WaiterOrderState::lineaDeContacto() const {
    const std::optional<OrderModel> p = pedido();
    // Read from the order, not from the values the page set, so nothing shows until the order
    // exists; table orders have no contact line.
    if (!p || p->channel() == canales::kMesa) return {};
    QStringList partes;
    const QString direccion = p->deliveryAddress().value_or(QString()).trimmed();
    const QString telefono = p->customerPhone().value_or(QString()).trimmed();
    if (!direccion.isEmpty()) partes << direccion;
    if (!telefono.isEmpty()) partes << QStringLiteral("Tel. ") + telefono;
    return partes.join(QStringLiteral("  ·  "));
}

QString WaiterOrderState::textoTotal() const {
    const std::optional<OrderModel> p = pedido();
    return p ? QStringLiteral("Total: ") + Money::format(p->total()) : QString();
}

QString WaiterOrderState::textoAhorro() const {
    const std::optional<OrderModel> p = pedido();
    return p && p->ahorro() > 0 ? QStringLiteral("  ahorra ") + Money::format(p->ahorro()) : QString();
}

bool WaiterOrderState::puedeCobrar() const {
    // With no auth set the answer is false; enLinea() treats missing connectivity the same way.
    return m_auth && m_auth->can(QStringLiteral("payments.charge"));
}

QString WaiterOrderState::encabezado() const {
    return hayPedido() ? QStringLiteral("Agregar más ítems") : QStringLiteral("Nuevo pedido");
}

bool WaiterOrderState::enLinea() const {
    return m_connectivity && m_connectivity->isOnline();
}

double WaiterOrderState::totalDelCarrito() const {
    // The sum across lines runs in the integer units of Money, so adding many lines gathers no
    // floating-point error; it goes back to double only at the end.
    qint64 total = 0;
    for (const CartLineDraft &linea : m_carrito) {
        qint64 extra = 0;
        for (const CartLineDraft::Opcion &o : linea.modifiers())
            extra = Money::sumaDeUnidades(extra, Money::aUnidadesDeCobro(o.priceDelta));
        double unitario = linea.unitPrice();
        double descuento = linea.lineDiscount();
        if (m_promotions) {
            // With promotions at hand, the unit price and discount stored in the draft give way to
            // those lineaDe() returns for its quantity, category and product. The option extras
            // are not part of that call and are added to the line separately.
            const PrecioDeLinea precio =
                m_promotions->lineaDe(linea.quantity(), m_categorias.value(linea.clientRequestId()),
                                      linea.product().id, linea.product().price);
            unitario = precio.unitPrice();
            descuento = precio.lineDiscount();
        }
        total = Money::sumaDeUnidades(
            total, unidadesDeLinea(linea.quantity(), unitario, Money::deUnidadesDeCobro(extra), descuento));
    }
    return Money::deUnidadesDeCobro(total);
}

QString WaiterOrderState::textoDelCarrito() const {
    // Counts cart lines, not units: one line of 3 units shows as 1.
    return QStringLiteral("Carrito: ") + QString::number(m_carrito.size()) + QStringLiteral(" · ") +
           Money::format(totalDelCarrito());
}

QString WaiterOrderState::textoDeEnviar() const {
    return hayPedido() ? QStringLiteral("Agregar") : QStringLiteral("Enviar a cocina");
}

QString WaiterOrderState::textoDeQuitar() {
    return QStringLiteral("Sale del pedido y los insumos vuelven al inventario.\n\nSi el cliente cambió de "
                          "plato, elige el nuevo abajo y mándalo a cocina.");
}

void WaiterOrderState::agregarDesdeQml(const QVariant &linea, const QString &categoryId) {
    // A value of another type, or a draft that is not valid, is dropped without notice.
    if (!linea.canConvert<CartLineDraft>()) return;
    const CartLineDraft l = linea.value<CartLineDraft>();
    if (!l.valida()) return;
    agregar(l, categoryId.isEmpty() ? std::nullopt : std::optional<QString>(categoryId));
}

void WaiterOrderState::agregar(CartLineDraft linea, std::optional<QString> categoryId) {
    // Must come before the move below, after which the draft's id can no longer be relied on. The
    // category is kept under that id for totalDelCarrito() and removed once the line has been
    // sent.
    m_categorias.insert(linea.clientRequestId(), std::move(categoryId));
    m_carrito << std::move(linea);
    emit changed();
}

QCoro::Task<void> WaiterOrderState::enviar() {
    if (m_carrito.isEmpty() || m_enviando || !m_orders) co_return;
    QPointer<OrdersProvider> orders = m_orders;
    // Set before the first co_await, so a second call made while this one waits returns at the
    // guard above instead of sending the same lines again.
    m_enviando = true;
    emit changed();
    // The cart can grow while the answer is awaited; this copy fixes what is being sent, and
    // mostrado fixes which of the two paths below is taken.
    const QList<CartLineDraft> enviadas = m_carrito;
    const std::optional<OrderModel> mostrado = pedido();

    std::exception_ptr fallo;
    // The lines the server (or the outbox) now holds: they leave the cart.
    QSet<QString> ids;
    const auto llegaron = [&ids](const QList<CartLineDraft> &lineas) {
        for (const CartLineDraft &l : lineas)
            ids.insert(l.clientRequestId());
    };
    if (!mostrado) {
        // The same order as the send that failed before, if one did: same id, same first lines.
        auto creacion = m_porCrear.crear(m_cambios, *orders, m_branchId, enviadas, m_channel, m_datos);
        const auto [envio, creado] = co_await std::move(creacion);
        if (!creado.vigente()) co_return;
        fallo = creado.fallo();
        if (!fallo) {
            // Storing it lets pedido() find the new order, so a later send adds to it instead of
            // creating another. This holds even if the addLines() below fails.
            m_creada = *creado.siVigente();
            for (const QString &id : envio.delCarrito)
                ids.insert(id);
            // Say the creation took lines A and B, and C is in despues. If adding C fails, ids
            // holds A and B, which leave the cart, and C stays for the next send, which takes the
            // addLines() path while the order is still found.
            if (!envio.despues.isEmpty()) {
                auto agregado =
                    m_cambios.enLaMismaSesion(orders->addLines(creado.siVigente()->id(), envio.despues));
                const Respuesta<void> agregadas = co_await std::move(agregado);
                if (!agregadas.vigente()) co_return;
                if (agregadas.fallo())
                    fallo = agregadas.fallo();
                else
                    llegaron(envio.despues);
            }
        }
    } else {
        auto agregado = m_cambios.enLaMismaSesion(orders->addLines(mostrado->id(), enviadas));
        const Respuesta<void> agregadas = co_await std::move(agregado);
        if (!agregadas.vigente()) co_return;
        if (agregadas.fallo())
            fallo = agregadas.fallo();
        else
            llegaron(enviadas);
    }
    // A refusal made nothing: the next send is judged afresh. A 5xx may come after the order was
    // stored, so its id stays.
    if (const auto negativa = falloComo<ApiException>(fallo); negativa && negativa->status() < 500)
        m_porCrear.resuelto();
    if (!ids.isEmpty()) {
        QList<CartLineDraft> quedan;
        // Goes over the cart as it is now, not over enviadas, so lines added during the wait are
        // kept.
        for (const CartLineDraft &l : std::as_const(m_carrito)) {
            if (ids.contains(l.clientRequestId()))
                m_categorias.remove(l.clientRequestId());
            else
                quedan << l;
        }
        m_carrito = std::move(quedan);
    }
    // Cleared before actualizar(), whose changed() makes bindings read the new state, and on
    // failure too, so the send can be tried again.
    m_enviando = false;
    actualizar();
    if (fallo) {
        const QString mensaje = mensajeDeError(fallo);
        qCInfo(lcUi).noquote() << "No se pudo enviar el pedido:" << mensaje;
        emit aviso(mensaje);
    }
}

void WaiterOrderState::enviarDesdeQml() {
    // The task is started and let go: its outcome reaches the page through changed() and aviso().
    soltar(enviar());
}

void WaiterOrderState::entregar(const QString &lineId) {
    const std::optional<OrderModel> p = pedido();
    if (!p || !m_orders) return;
    // The line keeps its state until the server took the change; a failure goes to the console.
    soltar(m_orders->updateLineStatus(p->id(), lineId, estados::kEntregado));
}

QCoro::Task<void> WaiterOrderState::quitar(QString lineId) {
    const std::optional<OrderModel> p = pedido();
    if (!p || !m_orders) co_return;
    // Taken before cancelling because the notice is built after the wait, when the order's lines
    // may have changed. It stays empty if no line has this id.
    QString nombre;
    for (const OrderLineModel &l : p->lines())
        if (l.id() == lineId) nombre = l.productName();
    auto cancelacion = m_cambios.enLaMismaSesion(m_orders->cancelLine(p->id(), lineId));
    const Respuesta<void> r = co_await std::move(cancelacion);
    if (!r.vigente()) co_return;
    // Only the failures a person can read reach the snack bar; any other goes to the console.
    if (r.fallo() && !esFalloDe<AppException>(r.fallo())) std::rethrow_exception(r.fallo());
    emit aviso(r.fallo() ? r.error() : nombre + QStringLiteral(" salió del pedido"));
}

void WaiterOrderState::quitarDesdeQml(const QString &lineId) {
    soltar(quitar(lineId));
}

QString WaiterOrderState::preguntaDeQuitar(const QString &lineId) const {
    const std::optional<OrderModel> p = pedido();
    // The question is empty when the order or the line is gone; otherwise it reads, for example,
    // "¿Quitar 2x Limonada?".
    if (!p) return {};
    for (const OrderLineModel &l : p->lines())
        if (l.id() == lineId)
            return QStringLiteral("¿Quitar ") + QString::number(l.quantity()) + QStringLiteral("x ") +
                   l.productName() + QStringLiteral("?");
    return {};
}

QVariant WaiterOrderState::datosDelCobro() const {
    const std::optional<OrderModel> p = pedido();
    // The invalid variant tells "no order" apart from an order with nothing pending. The amounts
    // are those of this moment, so they have to be asked for again after the order changes.
    if (!p) return {};
    return QVariant::fromValue(DatosDelCobro{p->id(), p->pendiente(), p->pagado()});
}
