/*
 * Keeps the counter's cart, prices its rows with the current promotions and turns it into an order
 * to be charged. Each cart change rebuilds the rows, and the totals are summed from those rows, so
 * the screen and the amount agree. cobrar() freezes the ids and total of the sale and starts
 * cobrarVenta, which creates or completes the order and then emits abrirCobro. The state stays
 * busy until cobroCerrado() reports the sheet closed, or until a failure puts its message in
 * m_error. After a failure m_venta may still hold an order already made, which the next cobrar()
 * completes.
 */
#include "features/orders/mostrador_state.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/logging.h"
#include "core/money.h"
#include "features/orders/orders_provider.h"
#include "features/promotions/promotions_provider.h"

#include <QCoro/QCoroTask>
#include <exception>

FilaDelMostrador::FilaDelMostrador(QString id, QString titulo, QString subtitulo, double importe,
                                   double ahorro)
    : m_id(std::move(id)), m_titulo(std::move(titulo)), m_subtitulo(std::move(subtitulo)), m_importe(importe),
      m_ahorro(ahorro) {}

QString FilaDelMostrador::textoImporte() const {
    return Money::format(m_importe);
}

// Both parameters are values because the coroutine goes on after cobrar() has returned, while the
// cart may already have gained dishes.
QCoro::Task<void> MostradorState::cobrarVenta(QList<CartLineDraft> lineas, double totalMostrado) {
    // A local guarded pointer: it turns null if the provider is destroyed during a wait, which is
    // why it is tested again further down. A later setOrders does not change the provider of a
    // sale already running.
    QPointer<OrdersProvider> orders = m_orders;
    std::exception_ptr fallo;
    std::optional<OrderModel> pedido;
    if (!orders) {
        fallo = std::make_exception_ptr(AppException(QStringLiteral("No se pudo crear el pedido.")));
    } else {
        QList<CartLineDraft> faltan;
        if (!m_venta) {
            // The same order as a "Cobrar" whose reply was lost, if one was: same id, same lines.
            auto creacion =
                m_porCrear.crear(m_pedidoDeLaVenta, *orders, m_branchId, lineas, canales::kMostrador);
            const auto [envio, creado] = co_await std::move(creacion);
            // A result that is no longer current ends the coroutine before it touches a member.
            if (!creado.vigente()) co_return;
            fallo = creado.fallo();
            if (!fallo) {
                m_venta = Venta{*creado.siVigente(), {}};
                for (const QString &id : envio.delCarrito)
                    m_venta->lineas.insert(id);
                faltan = envio.despues;
            }
        } else {
            // An earlier attempt already made the order, so only the lines it lacks are sent. With
            // A and B in the cart and A on the order, faltan holds just B.
            for (const CartLineDraft &l : lineas)
                if (!m_venta->lineas.contains(l.clientRequestId())) faltan << l;
        }
        if (!fallo && !faltan.isEmpty()) {
            // Dishes picked after the lost reply join the order as lines of their own.
            auto agregado = m_pedidoDeLaVenta.enLaMismaSesion(orders->addLines(m_venta->pedido.id(), faltan));
            const Respuesta<void> agregadas = co_await std::move(agregado);
            if (!agregadas.vigente()) co_return;
            // Lines are marked as held only once they were added. After a failure they stay
            // unmarked, so the next attempt sends them again to the same order.
            if (agregadas.fallo())
                fallo = agregadas.fallo();
            else if (m_venta)
                for (const CartLineDraft &l : std::as_const(faltan))
                    m_venta->lineas.insert(l.clientRequestId());
        }
        if (!fallo && m_venta) {
            const OrderModel hecho = m_venta->pedido;
            // m_venta keeps the order as it was created, without the lines added above, so the
            // provider's copy is preferred. The kept one serves when the provider is gone or does
            // not find the id.
            pedido = orders ? orders->buscar(hecho.id()).value_or(hecho) : hecho;
        }
    }
    if (!pedido) {
        const QString mensaje = mensajeDeError(fallo);
        // A refusal made nothing: the next "Cobrar" is judged afresh. A 5xx may come after the order
        // was stored, so its id stays.
        if (const auto negativa = falloComo<ApiException>(fallo); negativa && negativa->status() < 500)
            m_porCrear.resuelto();
        qCInfo(lcOrders).noquote() << "no se creó la venta de mostrador:" << mensaje;
        // The cart and m_venta are left as they are, so the user can press "Cobrar" again without
        // picking the dishes anew.
        m_cobrando = false;
        m_enCobro.clear();
        m_error = mensaje;
        emit changed();
        co_return;
    }
    // Offline the provisional order carries the dishes' list prices: what the cart showed is what is
    // charged.
    bool sinConfirmar = pedido->isPendingSync();
    // One unconfirmed line is enough to charge the cart's total, even on an order that is itself
    // confirmed.
    for (const OrderLineModel &l : pedido->lines())
        sinConfirmar = sinConfirmar || l.isPendingSync();
    const double monto = sinConfirmar ? totalMostrado : pedido->total();
    // Set before the signal, because a slot connected directly may call cobroCerrado() before emit
    // returns, and that call is ignored while the flag is false. m_cobrando stays true meanwhile.
    m_esperandoHoja = true;
    emit abrirCobro(pedido->id(), monto);
}

MostradorState::MostradorState(QObject *parent) : QObject(parent) {}
MostradorState::~MostradorState() = default;

void MostradorState::setOrders(OrdersProvider *orders) {
    if (m_orders == orders) return;
    m_orders = orders;
    emit serviciosCambiaron();
}

void MostradorState::setPromociones(PromotionsProvider *promociones) {
    if (m_promociones == promociones) return;
    // Without this the previous provider would go on rebuilding the rows.
    disconnect(m_conPromociones);
    m_promociones = promociones;
    if (m_promociones)
        m_conPromociones =
            connect(m_promociones, &PromotionsProvider::changed, this, &MostradorState::rehacerFilas);
    emit serviciosCambiaron();
    rehacerFilas();
}

void MostradorState::setBranchId(const QString &branchId) {
    if (m_branchId == branchId) return;
    m_branchId = branchId;
    emit changed();
}

QString MostradorState::textoVacio() {
    return QStringLiteral(
        "Toca los platos de arriba. Se cobra en el momento: sin mesa, sin nombre y sin teléfono.");
}
QString MostradorState::textoSinSucursal() {
    return QStringLiteral("Elige una sucursal antes de vender.");
}

// Prices the line from the product's list price and the current promotions, not from the draft's
// own unit price and discount. For 2 dishes at 10000 with an extra of 1500 and a promotion
// discount of 4500, the amount is (10000 + 1500) x 2 - 4500 = 18500 and the saving is 4500.
FilaDelMostrador MostradorState::filaDe(const Linea &linea) const {
    const CartLineDraft &d = linea.draft;
    const double precioDeLista = d.product().price;
    const PrecioDeLinea precio =
        m_promociones ? m_promociones->lineaDe(d.quantity(), linea.categoryId, d.product().id, precioDeLista)
                      : PrecioDeLinea(precioDeLista, precioDeLista, 0);
    double extra = 0;
    QStringList opciones;
    for (const CartLineDraft::Opcion &o : d.modifiers()) {
        extra += o.priceDelta;
        opciones << o.name;
    }
    QStringList partes;
    if (!opciones.isEmpty()) partes << opciones.join(QStringLiteral(", "));
    if (!d.notes().isEmpty()) partes << d.notes();
    if (precio.lineDiscount() > 0)
        partes << QStringLiteral("Promoción −") + Money::format(precio.lineDiscount());
    return {
        d.clientRequestId(), QString::number(d.quantity()) + QStringLiteral("x ") + d.product().name,
        partes.join(QStringLiteral(" · ")),
        totalDeLinea(d.quantity(), precio.unitPrice(), extra, precio.lineDiscount()),
        ahorroDeLinea(d.quantity(), precio.unitPrice(), precio.originalUnitPrice(), precio.lineDiscount())};
}

// Must follow every change of m_carrito: total() and ahorro() read the rows, not the cart. The
// rows are replaced before changed() so that whoever reacts to it reads the new sums.
void MostradorState::rehacerFilas() {
    QList<FilaDelMostrador> filas;
    filas.reserve(m_carrito.size());
    for (const Linea &l : std::as_const(m_carrito))
        filas << filaDe(l);
    m_filas.reemplazar(filas);
    emit changed();
}

QList<CartLineDraft> MostradorState::lineas() const {
    QList<CartLineDraft> out;
    for (const Linea &l : m_carrito)
        out << l.draft;
    return out;
}

double MostradorState::total() const {
    // Each line is whole units already: summed as integers, the cart charges what its rows show.
    qint64 suma = 0;
    for (const FilaDelMostrador &f : m_filas.valores())
        suma = Money::sumaDeUnidades(suma, Money::aUnidadesDeCobro(f.importe()));
    return Money::deUnidadesDeCobro(suma);
}

double MostradorState::ahorro() const {
    qint64 suma = 0;
    for (const FilaDelMostrador &f : m_filas.valores())
        suma = Money::sumaDeUnidades(suma, Money::aUnidadesDeCobro(f.ahorro()));
    return Money::deUnidadesDeCobro(suma);
}

QString MostradorState::textoTotal() const {
    return QStringLiteral("Total: ") + Money::format(total());
}

QString MostradorState::textoAhorro() const {
    const double a = ahorro();
    return a > 0 ? QStringLiteral("  ahorra ") + Money::format(a) : QString();
}

void MostradorState::agregar(const CartLineDraft &linea, const QString &categoryId) {
    // The id is the row's key and what ties the line to its order, so a line without one is
    // dropped, as is a quantity below 1. Adding is allowed while charging: the new id is not in
    // m_enCobro, so the line stays for the next sale.
    if (linea.clientRequestId().isEmpty() || linea.quantity() < 1) return;
    m_carrito << Linea{linea, categoryId.isEmpty() ? std::nullopt : std::optional<QString>(categoryId)};
    rehacerFilas();
}

void MostradorState::quitar(const QString &id) {
    if (m_cobrando) return;
    for (qsizetype i = 0; i < m_carrito.size(); ++i) {
        if (m_carrito.at(i).draft.clientRequestId() != id) continue;
        m_carrito.removeAt(i);
        // A dish already on the sale's order cannot leave it from here: the next "Cobrar" is a new sale.
        if (m_venta && m_venta->lineas.contains(id)) m_venta.reset();
        rehacerFilas();
        return;
    }
}

void MostradorState::vaciar() {
    if (m_cobrando || m_carrito.isEmpty()) return;
    m_carrito.clear();
    m_venta.reset();
    rehacerFilas();
}

void MostradorState::cobrar() {
    if (m_carrito.isEmpty() || m_cobrando) return;
    if (m_branchId.isEmpty()) {
        m_error = textoSinSucursal();
        emit changed();
        return;
    }
    m_cobrando = true;
    m_error.clear();
    m_enCobro.clear();
    for (const Linea &l : std::as_const(m_carrito))
        m_enCobro << l.draft.clientRequestId();
    // Taken now because a promotion change or a new dish can alter total() while the order is
    // being created.
    const double totalMostrado = total();
    emit changed();
    cobrarVenta(lineas(), totalMostrado);
}

void MostradorState::cobroCerrado() {
    // Ignores a closing when no sheet was asked for, so a stray or repeated call cannot empty the
    // cart or end a sale still creating its order.
    if (!m_esperandoHoja) return;
    m_esperandoHoja = false;
    // Charged or not, this sale is over: its lines leave the cart, those picked since stay.
    QList<Linea> quedan;
    for (const Linea &l : std::as_const(m_carrito))
        if (!m_enCobro.contains(l.draft.clientRequestId())) quedan << l;
    m_carrito = quedan;
    m_enCobro.clear();
    m_venta.reset();
    m_cobrando = false;
    rehacerFilas();
}
