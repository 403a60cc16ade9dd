/*
 * Turns the orders holder's unfinished takeout and delivery orders into display rows, and sends
 * reloads and deliveries back through that holder. The row list is derived: it is rebuilt whole
 * when the holder signals a change, when the holder is replaced, and when an order enters or
 * leaves the set of ids being marked delivered. Both requests run as coroutines through the same
 * load state and drop an answer that is no longer current before touching anything. The check of
 * the new-order dialog is separate and static, reading none of this state.
 */
#include "features/orders/takeout_delivery_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/tareas.h"
#include "features/orders/orders_provider.h"

#include <QCoro/QCoroTask>
#include <vector>

FilaDeDomicilio::FilaDeDomicilio(const OrderModel &order, bool entregando)
    : m_id(order.id()), m_titulo(order.displayLabel()), m_esPlataforma(order.isPlatform()),
      m_cobrado(order.status() != estados::kAbierto), m_entregado(order.deliveredAt().has_value()),
      m_entregando(entregando), m_order(order) {
    // Payment alone picks the section, so an order handed over but still open stays under
    // kEnCurso.
    m_seccion = m_cobrado ? TakeoutDeliveryState::kCobrados : TakeoutDeliveryState::kEnCurso;
    m_lineaDelPedido = QStringLiteral("Pedido #") + QString::number(order.orderNumber()) +
                       QStringLiteral(" · ") + Money::format(order.total());
    if (m_entregado)
        m_lineaDelPedido +=
            QStringLiteral(" · ") + QStringLiteral("Entregado ") + horaYMinutos(*order.deliveredAt());
    // A blank address or phone is left out before joining, so an order with only a phone reads
    // "Tel. 555" with no stray separator.
    if (!m_entregado) {
        QStringList partes;
        const QString direccion = order.deliveryAddress().value_or(QString()).trimmed();
        const QString telefono = order.customerPhone().value_or(QString()).trimmed();
        if (!direccion.isEmpty()) partes << direccion;
        if (!telefono.isEmpty()) partes << QStringLiteral("Tel. ") + telefono;
        m_lineaDeDireccion = partes.join(QStringLiteral("  ·  "));
    }
}

QString FilaDeDomicilio::textoDeCobro() const {
    return m_cobrado ? QStringLiteral("Cobrado") : QStringLiteral("Sin cobrar");
}
QString FilaDeDomicilio::textoDeEntrega() const {
    return m_entregado ? QStringLiteral("Entregado") : QStringLiteral("Sin entregar");
}

namespace {

// The open orders and the unfinished takeout and delivery ones, asked for together: both leave before
// either is awaited. The first failure is the reload's.
QCoro::Task<void> recargarDomicilios(QPointer<OrdersProvider> orders, QString branchId) {
    // The parameters are held by value because the coroutine's frame outlives the call that
    // started it; the QPointer reads as null if the holder is already destroyed.
    if (!orders) co_return;
    std::vector<QCoro::Task<void>> cargas;
    cargas.push_back(orders->loadOpenOrders(branchId));
    cargas.push_back(orders->cargarDomiciliosSinTerminar(branchId));
    QCoro::Task<void> juntas = todas(std::move(cargas));
    co_await std::move(juntas);
}

QCoro::Task<void> entregarPedido(QPointer<OrdersProvider> orders, QString orderId) {
    if (!orders) co_return;
    co_await orders->markDelivered(orderId);
}

} // namespace

QCoro::Task<void> TakeoutDeliveryState::recargarListas() {
    auto recarga = m_carga.correr(recargarDomicilios(m_orders, m_branchId));
    const Respuesta<void> r = co_await std::move(recarga);
    // A failed reload that is still current also goes on to recargada(): only vigente() is tested
    // here, and the failure is read from m_carga.
    if (!r.vigente()) co_return;
    emit recargada();
}

QCoro::Task<void> TakeoutDeliveryState::entregar(QString orderId) {
    auto envio = m_carga.enLaMismaSesion<void>(entregarPedido(m_orders, orderId));
    const Respuesta<void> r = co_await std::move(envio);
    if (!r.vigente()) co_return;
    // The id leaves the set whether the request worked or failed, and before the rows are rebuilt,
    // so after a refusal the row stops showing as in progress and can be pressed again.
    m_entregando.remove(orderId);
    rehacerFilas();
    if (r.fallo()) {
        qCInfo(lcOrders).noquote() << "no se marcó entregado" << orderId << ":" << r.error();
        emit aviso(r.error());
    }
}

TakeoutDeliveryState::TakeoutDeliveryState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("los domicilios")) {
    connect(&m_carga, &EstadoDeCarga::changed, this, &TakeoutDeliveryState::changed);
    m_carga.alCargar([this] { recargar(); });
}
TakeoutDeliveryState::~TakeoutDeliveryState() = default;

void TakeoutDeliveryState::setOrders(OrdersProvider *orders) {
    if (m_orders == orders) return;
    // Without this the previous holder, if still alive, would go on triggering rebuilds.
    disconnect(m_conexion);
    m_orders = orders;
    if (m_orders)
        m_conexion = connect(m_orders, &OrdersProvider::changed, this, &TakeoutDeliveryState::rehacerFilas);
    // Runs for a null holder too, which empties the list.
    rehacerFilas();
}

void TakeoutDeliveryState::setBranchId(const QString &branchId) {
    if (m_branchId == branchId) return;
    // Only stores the branch: loading its orders takes a separate call to recargar().
    m_branchId = branchId;
    emit changed();
}

void TakeoutDeliveryState::rehacerFilas() {
    QList<FilaDeDomicilio> enCurso;
    QList<FilaDeDomicilio> cobrados;
    if (m_orders) {
        for (const OrderModel &o : m_orders->domiciliosSinTerminar()) {
            // Appending keeps the holder's order within each of the two lists.
            FilaDeDomicilio fila(o, m_entregando.contains(o.id()));
            (fila.cobrado() ? cobrados : enCurso) << fila;
        }
    }
    // A view groups rows by section only when each section's rows are together.
    m_filas.reemplazar(enCurso + cobrados);
    emit changed();
}

QString TakeoutDeliveryState::encabezadoDe(const QString &seccion) const {
    qsizetype cuantos = 0;
    for (const FilaDeDomicilio &f : m_filas.valores())
        if (f.seccion() == seccion) ++cuantos;
    return seccion + QStringLiteral("  ·  ") + QString::number(cuantos);
}

void TakeoutDeliveryState::recargar() {
    if (!m_orders || m_branchId.isEmpty()) return;
    recargarListas();
}

void TakeoutDeliveryState::marcarEntregado(const QString &orderId) {
    // An id already in the set is ignored, so a second press does not send the request again while
    // the first is pending. The rebuild below shows the row as in progress before the request is
    // started.
    if (!m_orders || m_entregando.contains(orderId)) return;
    m_entregando.insert(orderId);
    rehacerFilas();
    entregar(orderId);
}

QStringList TakeoutDeliveryState::plataformas() {
    return {QStringLiteral("Rappi"), QStringLiteral("Uber Eats"), QStringLiteral("Didi Food"),
            QStringLiteral("iFood"), kOtra};
}

NuevoPedido TakeoutDeliveryState::validarNuevoPedido(const QString &channel, const QString &plataforma,
                                                     const QString &otraPlataforma, const QString &nombre,
                                                     const QString &telefono, const QString &direccion) {
    const bool esPlataforma = channel == canales::kPlataforma;
    const QString elNombre = nombre.trimmed();
    const QString elTelefono = telefono.trimmed();
    const QString laDireccion = direccion.trimmed();
    const QString laPlataforma = (plataforma == kOtra ? otraPlataforma : plataforma).trimmed();
    // The first failed check gives the message. Platform orders skip this one, so they may go on
    // with neither name nor phone.
    if (!esPlataforma && (elNombre.isEmpty() || elTelefono.isEmpty()))
        return {QStringLiteral("Nombre y teléfono son obligatorios"), {}};
    if (esPlataforma && laPlataforma.isEmpty())
        return {QStringLiteral("Escribe de cuál plataforma es el pedido"), {}};
    if (channel == canales::kDomicilio && laDireccion.isEmpty())
        return {QStringLiteral("La dirección es obligatoria para domicilio"), {}};

    QVariantMap p{{QStringLiteral("channel"), channel}};
    // A value left out is one the order is created without.
    if (!elNombre.isEmpty()) p.insert(QStringLiteral("customerName"), elNombre);
    if (!elTelefono.isEmpty()) p.insert(QStringLiteral("customerPhone"), elTelefono);
    // No emptiness test is needed here, as a delivery without an address has already returned
    // above; on other channels a typed address is dropped.
    if (channel == canales::kDomicilio) p.insert(QStringLiteral("deliveryAddress"), laDireccion);
    if (esPlataforma) p.insert(QStringLiteral("platformName"), laPlataforma);
    return {QString(), p};
}

NuevoPedido TakeoutDeliveryState::continuar(const QString &channel, const QString &plataforma,
                                            const QString &otraPlataforma, const QString &nombre,
                                            const QString &telefono, const QString &direccion) const {
    return validarNuevoPedido(channel, plataforma, otraPlataforma, nombre, telefono, direccion);
}
