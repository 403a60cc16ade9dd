/*
 * Turns a cart into a create request that can be repeated. preparar compares the cart with the
 * remembered attempt and picks a repeat or a fresh request; crear sends it through OrdersProvider
 * and, on success, calls resuelto to forget the attempt. m_enviadas and m_delCarrito run parallel
 * by index.
 */
#include "features/orders/pedido_por_crear.h"

#include <QSet>
#include <QUuid>

PedidoPorCrear::Envio PedidoPorCrear::preparar(const QList<CartLineDraft> &carrito) {
    QSet<QString> enElCarrito;
    for (const CartLineDraft &l : carrito)
        enElCarrito.insert(l.clientRequestId());
    bool cubre = pendiente();
    for (const QString &id : std::as_const(m_delCarrito))
        cubre = cubre && enElCarrito.contains(id);

    // If A and B went out and the cart now holds A, B and C, alCrear repeats A and B from
    // m_enviadas and despues gets C.
    if (cubre) {
        const QSet<QString> primeras(m_delCarrito.cbegin(), m_delCarrito.cend());
        Envio envio{m_clientRequestId, m_enviadas, m_delCarrito, {}};
        for (const CartLineDraft &l : carrito)
            if (!primeras.contains(l.clientRequestId())) envio.despues << l;
        return envio;
    }

    // Another order. A line that went out under the earlier id may be on the server's first order
    // already: here it is a new line.
    const QSet<QString> salieron(m_delCarrito.cbegin(), m_delCarrito.cend());
    m_clientRequestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_enviadas.clear();
    m_delCarrito.clear();
    for (const CartLineDraft &l : carrito) {
        const bool salio = salieron.contains(l.clientRequestId());
        m_enviadas << (salio ? CartLineDraft(l.product(), l.quantity(), l.notes(), l.modifiers(),
                                             l.lineDiscount(), l.unitPrice())
                             : l);
        // Keeps the cart's own id even when the sent line got a new one, because the next call
        // compares against the cart.
        m_delCarrito << l.clientRequestId();
    }
    return {m_clientRequestId, m_enviadas, m_delCarrito, {}};
}

void PedidoPorCrear::resuelto() {
    m_clientRequestId.clear();
    m_enviadas.clear();
    m_delCarrito.clear();
}

QCoro::Task<PedidoPorCrear::Creacion> PedidoPorCrear::crear(::Envio &envios, OrdersProvider &orders,
                                                            QString branchId, QList<CartLineDraft> carrito,
                                                            QString channel, DatosDelPedido datos) {
    Envio envio = preparar(carrito);
    auto creacion = envios.enLaMismaSesion(
        orders.createOrder(branchId, envio.alCrear, channel, datos, envio.clientRequestId));
    Respuesta<OrderModel> creado = co_await std::move(creacion);
    // vigente comes first: without it this object may be gone. After a failure the attempt stays
    // pending, so the next preparar can repeat it.
    if (creado.vigente() && !creado.fallo()) resuelto();
    co_return Creacion{std::move(envio), std::move(creado)};
}
