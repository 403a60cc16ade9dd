#pragma once
#include "core/carga.h"
#include "features/orders/order_model.h"
#include "features/orders/orders_provider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The order a cart becomes, from its first send until its outcome is known (made, queued, or refused
// by the server): one clientRequestId for the whole intended order, as each cart line has its own.
//
// A send whose reply was lost (a 5xx, an unreadable reply, a change that could not be queued) leaves
// the outcome unknown: the server may hold the order already, and one that deduplicates by the id
// answers a repeat with the order as it was first sent. So a repeat sends that first request again
// unchanged (same id, same lines), and the dishes picked since go to the order afterwards as lines
// of their own. A cart that no longer holds every line of the first request is another order: it
// gets a new id, and its lines that went out before get new ids too (a server that knows a line's id
// would not book it again on the new order). Sending it under the old id would bring back the dish
// that was taken out.
class PedidoPorCrear {
public:
    struct Envio {
        QString clientRequestId;
        // The lines the order is created with, as they are sent.
        QList<CartLineDraft> alCrear;
        // The clientRequestId of the cart line each of `alCrear` stands for, in the same order.
        QStringList delCarrito;
        // The cart lines added to the order once it exists.
        QList<CartLineDraft> despues;
    };

    // What a creation sent, and what came of it.
    struct Creacion {
        Envio envio;
        Respuesta<OrderModel> creado;
    };

    // What to send for the cart as it is now; remembers it as the pending attempt.
    [[nodiscard]] Envio preparar(const QList<CartLineDraft> &carrito);
    // Creates the order the cart stands for: the same request again when an earlier one's reply was
    // lost. Once it is made (or queued) the outcome is known. The creation is a step of `envios`, the
    // piece of whoever holds this object: when that owner is gone meanwhile, nothing here is touched
    // and the answer is not vigente.
    [[nodiscard]] QCoro::Task<Creacion> crear(::Envio &envios, OrdersProvider &orders, QString branchId,
                                              QList<CartLineDraft> carrito, QString channel,
                                              DatosDelPedido datos = {});
    // The outcome is known: the order exists, its creation is queued, or the server refused it (a
    // refusal makes nothing). The next send is another order.
    void resuelto();
    [[nodiscard]] bool pendiente() const { return !m_clientRequestId.isEmpty(); }
    [[nodiscard]] const QString &clientRequestId() const { return m_clientRequestId; }

private:
    QString m_clientRequestId;
    // The first request's lines as sent, and the cart line each stands for.
    QList<CartLineDraft> m_enviadas;
    QStringList m_delCarrito;
};
