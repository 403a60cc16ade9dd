#include "features/orders/takeout_delivery_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/logging.h"
#include "core/money.h"
#include "features/orders/orders_provider.h"

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>

FilaDeDomicilio::FilaDeDomicilio(const OrderModel &order, bool entregando)
    : m_id(order.id()), m_titulo(order.displayLabel()), m_esPlataforma(order.isPlatform()),
      m_cobrado(order.status() != estados::kAbierto), m_entregado(order.deliveredAt().has_value()),
      m_entregando(entregando), m_order(order) {
    m_seccion = m_cobrado ? TakeoutDeliveryState::kCobrados : TakeoutDeliveryState::kEnCurso;
    m_lineaDelPedido = QStringLiteral("Pedido #") + QString::number(order.orderNumber()) +
                       QStringLiteral(" · ") + Money::format(order.total());
    if (m_entregado)
        m_lineaDelPedido +=
            QStringLiteral(" · ") + QStringLiteral("Entregado ") + horaYMinutos(*order.deliveredAt());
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

// The screen's work that outlives a call from QML: each step checks the state still lives after
// every await, and none lets an exception out (nobody awaits them).
class TareasDeDomicilios {
public:
    static QCoro::Task<void> recargar(QPointer<TakeoutDeliveryState> estado, QPointer<OrdersProvider> orders,
                                      QString branchId, quint64 numero) {
        std::exception_ptr fallo;
        try {
            if (!orders) co_return;
            // Both leave before either is awaited: the tasks start as soon as they are made.
            QCoro::Task<void> abiertas = orders->loadOpenOrders(branchId);
            QCoro::Task<void> sinTerminar = orders->cargarDomiciliosSinTerminar(branchId);
            try {
                co_await std::move(abiertas);
            } catch (...) {
                fallo = std::current_exception();
            }
            try {
                co_await std::move(sinTerminar);
            } catch (...) {
                if (!fallo) fallo = std::current_exception();
            }
        } catch (...) {
            fallo = std::current_exception();
        }
        if (!estado) co_return;
        --estado->m_recargas;
        if (numero == estado->m_recargasPedidas) {
            estado->m_errorDeCarga = fallo ? mensajeDeError(fallo) : QString();
            if (fallo)
                qCWarning(lcOrders).noquote()
                    << "no se pudieron recargar los domicilios:" << mensajeDeError(fallo);
        }
        emit estado->changed();
        emit estado->recargada();
    }

    static QCoro::Task<void> marcarEntregado(QPointer<TakeoutDeliveryState> estado,
                                             QPointer<OrdersProvider> orders, QString orderId) {
        std::optional<QString> fallo;
        try {
            if (!orders) co_return;
            co_await orders->markDelivered(orderId);
        } catch (...) {
            fallo = mensajeDeError(std::current_exception());
        }
        if (!estado) co_return;
        estado->m_entregando.remove(orderId);
        estado->rehacerFilas();
        if (fallo) {
            qCInfo(lcOrders).noquote() << "no se marcó entregado" << orderId << ":" << *fallo;
            emit estado->aviso(*fallo);
        }
    }
};

TakeoutDeliveryState::TakeoutDeliveryState(QObject *parent) : QObject(parent) {}
TakeoutDeliveryState::~TakeoutDeliveryState() = default;

void TakeoutDeliveryState::setOrders(OrdersProvider *orders) {
    if (m_orders == orders) return;
    disconnect(m_conexion);
    m_orders = orders;
    if (m_orders)
        m_conexion = connect(m_orders, &OrdersProvider::changed, this, &TakeoutDeliveryState::rehacerFilas);
    rehacerFilas();
}

void TakeoutDeliveryState::setBranchId(const QString &branchId) {
    if (m_branchId == branchId) return;
    m_branchId = branchId;
    emit changed();
}

void TakeoutDeliveryState::rehacerFilas() {
    QList<FilaDeDomicilio> enCurso;
    QList<FilaDeDomicilio> cobrados;
    if (m_orders) {
        for (const OrderModel &o : m_orders->domiciliosSinTerminar()) {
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
    ++m_recargas;
    emit changed();
    TareasDeDomicilios::recargar(this, m_orders, m_branchId, ++m_recargasPedidas);
}

void TakeoutDeliveryState::marcarEntregado(const QString &orderId) {
    if (!m_orders || m_entregando.contains(orderId)) return;
    m_entregando.insert(orderId);
    rehacerFilas();
    TareasDeDomicilios::marcarEntregado(this, m_orders, orderId);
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
    if (channel == canales::kDomicilio) p.insert(QStringLiteral("deliveryAddress"), laDireccion);
    if (esPlataforma) p.insert(QStringLiteral("platformName"), laPlataforma);
    return {QString(), p};
}

QVariantMap TakeoutDeliveryState::continuar(const QString &channel, const QString &plataforma,
                                            const QString &otraPlataforma, const QString &nombre,
                                            const QString &telefono, const QString &direccion) const {
    const NuevoPedido r =
        validarNuevoPedido(channel, plataforma, otraPlataforma, nombre, telefono, direccion);
    return {{QStringLiteral("ok"), r.ok()},
            {QStringLiteral("mensaje"), r.mensaje},
            {QStringLiteral("parametros"), r.parametros}};
}
