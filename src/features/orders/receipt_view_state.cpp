/*
 * Reads an order's receipt as JSON, turns it into the texts and rows a page shows, and prints it
 * again on request. cargar() starts leer(), which awaits the orders holder and passes the answer
 * to mostrar(); that fills the shown fields and keeps the JSON in m_recibo. reimprimir() prints
 * from that kept JSON and not from the shown texts, so it does nothing until there is a receipt.
 * Reads run through m_carga and prints through m_impresion, and a change in either is passed on as
 * changed().
 */
#include "features/orders/receipt_view_state.h"

#include "core/app_exceptions.h"
#include "core/formas_de_pago.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/printing/printer_service.h"
#include "features/orders/impresora_de_recibos.h"
#include "features/orders/order_model.h"
#include "features/orders/orders_provider.h"
#include "features/orders/recibo_para_imprimir.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QStringList>

namespace {

// An amount as the page writes it; one that is missing or does not read shows as 0.
QString montoEnPantalla(const QJsonValue &v) {
    return Money::format(leerNumero(v).value_or(0));
}

// A text that is there and not empty.
bool conTexto(const QJsonValue &v) {
    // A value of another type counts as absent: a nit sent as a number is left out.
    return v.isString() && !v.toString().isEmpty();
}

// The objects of a list; anything that is not a list, or an element that is not an object, shows
// nothing.
QList<QJsonObject> objetos(const QJsonValue &v) {
    QList<QJsonObject> out;
    if (!v.isArray()) return out;
    for (const QJsonValue &e : v.toArray())
        if (e.isObject()) out << e.toObject();
    return out;
}

// The second text joins up to three notes in a fixed order: the options, the former price, the
// promotion. With none of them it is empty. Quantity 2 of "Arepa" is titled "2x Arepa".
LineaDelRecibo lineaDe(const QJsonObject &l) {
    QStringList opciones;
    for (const QJsonObject &m : objetos(l.value(QLatin1String("modifiers"))))
        opciones << textoDeJson(m.value(QLatin1String("name")));
    QStringList notas;
    if (!opciones.isEmpty()) notas << opciones.join(QStringLiteral(", "));
    if (presente(l.value(QLatin1String("originalUnitPrice"))))
        notas << QStringLiteral("Antes ") + montoEnPantalla(l.value(QLatin1String("originalUnitPrice"))) +
                     QStringLiteral(" c/u");
    // Judged by the amount and not by its presence: a lineDiscount of 0, or one that does not
    // read, adds no note.
    if (leerNumero(l.value(QLatin1String("lineDiscount"))).value_or(0) > 0)
        notas << QStringLiteral("Promoción: -") + montoEnPantalla(l.value(QLatin1String("lineDiscount")));
    return {
        textoDeJson(l.value(QLatin1String("quantity"))) + QStringLiteral("x ") +
            textoDeJson(l.value(QLatin1String("productName"))),
        notas.join(QStringLiteral(" · ")),
        montoEnPantalla(l.value(QLatin1String("lineTotal"))),
        montoEnPantalla(l.value(QLatin1String("unitPrice"))) + QStringLiteral(" c/u"),
    };
}

// The amount received goes before the note: a payment with both shows only "Recibido: " and the
// amount. With neither, the detail stays empty.
PagoDelRecibo pagoDe(const QJsonObject &p) {
    QString detalle;
    if (presente(p.value(QLatin1String("tenderedAmount"))))
        detalle = QStringLiteral("Recibido: ") + montoEnPantalla(p.value(QLatin1String("tenderedAmount")));
    else if (presente(p.value(QLatin1String("nota"))))
        detalle = textoDeJson(p.value(QLatin1String("nota")));
    return {
        nombreDeFormaDePago(p.value(QLatin1String("method")).toVariant()),
        detalle,
        montoEnPantalla(p.value(QLatin1String("amount"))),
    };
}

} // namespace

// The other constructor delegates to this one, so the load callback and the forwarded signals are
// in place either way.
ReceiptViewState::ReceiptViewState(QObject *parent) : QObject(parent), m_carga(QStringLiteral("el recibo")) {
    m_carga.alCargar([this] { cargar(); });
    m_carga.esperarLaPrimera();
    connect(&m_carga, &EstadoDeCarga::changed, this, &ReceiptViewState::changed);
    connect(&m_impresion, &Envio::changed, this, &ReceiptViewState::changed);
}

ReceiptViewState::ReceiptViewState(OrdersProvider &orders, ImpresoraDeRecibos &impresora, QString orderId,
                                   QObject *parent)
    : ReceiptViewState(parent) {
    m_orders = &orders;
    m_impresora = &impresora;
    m_orderId = std::move(orderId);
}

ReceiptViewState::~ReceiptViewState() = default;

void ReceiptViewState::setOrders(OrdersProvider *orders) {
    if (m_orders == orders) return;
    m_orders = orders;
    emit changed();
}

void ReceiptViewState::setImpresora(ImpresoraDeRecibos *impresora) {
    if (m_impresora == impresora) return;
    m_impresora = impresora;
    emit changed();
}

void ReceiptViewState::setOrderId(const QString &orderId) {
    if (m_orderId == orderId) return;
    m_orderId = orderId;
    emit changed();
}

// Emits nothing itself; the caller emits changed() once all the fields belong to the same receipt.
void ReceiptViewState::mostrar(const QJsonObject &recibo) {
    m_recibo = recibo;

    // These two are set only when the business has a name, so they are emptied first or the
    // previous receipt's would remain.
    m_negocio.clear();
    m_detalles.clear();
    const QJsonValue negocio = recibo.value(QLatin1String("business"));
    if (negocio.isObject()) {
        const QJsonObject b = negocio.toObject();
        const QJsonValue nombre = b.value(QLatin1String("name"));
        // Without a name the NIT, address and phone are not shown either.
        if (nombre.isString() && !nombre.toString().trimmed().isEmpty()) {
            m_negocio = nombre.toString().trimmed();
            QStringList detalles;
            if (conTexto(b.value(QLatin1String("nit"))))
                detalles << QStringLiteral("NIT ") + b.value(QLatin1String("nit")).toString();
            // The branch's address wins; the general one is used only when that is missing or
            // blank, and the break keeps both from showing.
            for (const char *clave : {"branchAddress", "address"}) {
                const QJsonValue direccion = b.value(QLatin1String(clave));
                if (direccion.isString() && !direccion.toString().trimmed().isEmpty()) {
                    detalles << direccion.toString();
                    break;
                }
            }
            if (conTexto(b.value(QLatin1String("phone"))))
                detalles << QStringLiteral("Tel. ") + b.value(QLatin1String("phone")).toString();
            m_detalles = detalles.join(QStringLiteral(" · "));
        }
    }

    m_pedido = QStringLiteral("Pedido #") + textoDeJson(recibo.value(QLatin1String("orderNumber")));
    m_mesaYMesero = channelReceiptLabel(textoOpcional(recibo.value(QLatin1String("channel"))),
                                        textoOpcional(recibo.value(QLatin1String("customerName"))),
                                        textoOpcional(recibo.value(QLatin1String("platformName"))),
                                        textoOpcional(recibo.value(QLatin1String("tableName")))) +
                    QStringLiteral(" · Mesero: ") + textoDeJson(recibo.value(QLatin1String("waiterName")));

    QList<LineaDelRecibo> lineas;
    for (const QJsonObject &l : objetos(recibo.value(QLatin1String("lines"))))
        lineas << lineaDe(l);
    m_lineas.reemplazar(std::move(lineas));
    m_total = montoEnPantalla(recibo.value(QLatin1String("total")));
    QList<PagoDelRecibo> pagos;
    for (const QJsonObject &p : objetos(recibo.value(QLatin1String("payments"))))
        pagos << pagoDe(p);
    m_pagos.reemplazar(std::move(pagos));
    // Presence decides, not the amount; m_vuelto is left empty when there is no changeDue.
    m_hayVuelto = presente(recibo.value(QLatin1String("changeDue")));
    m_vuelto = m_hayVuelto ? montoEnPantalla(recibo.value(QLatin1String("changeDue"))) : QString();
}

namespace {

// The parameters are taken by value and live in the coroutine's own frame, so it does not depend
// on the page while it waits. The throw ends the task and comes out where the task is awaited, not
// at the call.
QCoro::Task<QJsonObject> leerRecibo(QPointer<OrdersProvider> orders, QString orderId) {
    if (!orders) throw AppException(QStringLiteral("Los pedidos no están disponibles."));
    co_return co_await orders->getReceipt(orderId);
}

// The receipt is a copy, so a later mostrar() cannot alter the one being printed.
QCoro::Task<void> imprimirRecibo(QPointer<ImpresoraDeRecibos> impresora, QJsonObject recibo) {
    if (!impresora) throw AppException(QStringLiteral("La impresora no está disponible."));
    co_await impresora->servicio().printReceipt(reciboParaImprimir(recibo));
}

} // namespace

QCoro::Task<void> ReceiptViewState::leer() {
    auto lectura = m_carga.correr(leerRecibo(m_orders, m_orderId));
    const Respuesta<QJsonObject> r = co_await std::move(lectura);
    // The page may have closed while the server answered.
    if (!r.ok()) co_return;
    mostrar(*r.siVigente());
    emit changed();
}

QCoro::Task<void> ReceiptViewState::imprimir(QJsonObject recibo) {
    auto envio = m_impresion.correr(imprimirRecibo(m_impresora, std::move(recibo)));
    const Respuesta<void> r = co_await std::move(envio);
    // Checked before any member or signal is used, since the object may be gone when the printer
    // ends. A print that went well says nothing.
    if (!r.vigente() || !r.fallo()) co_return;
    // A printer's failure is the person's to hear; any other is only logged.
    if (esFalloDe<PrinterException>(r.fallo()))
        emit aviso(QStringLiteral("No se pudo imprimir: ") + r.error());
    else
        qCWarning(lcOrders).noquote() << "Reimpresión fallida:" << r.error();
}

void ReceiptViewState::cargar() {
    // A failed read leaves m_recibo empty, so a later call tries again; once there is a receipt
    // this does nothing.
    if (m_carga.laUltimaCorre() || m_recibo) return;
    // The returned task can be dropped: a QCoro coroutine starts at the call and goes on without
    // it.
    leer();
}

void ReceiptViewState::reimprimir() {
    // One print at a time: a second tap while one is running is ignored instead of giving another
    // copy.
    if (!m_recibo || m_impresion.ocupado()) return;
    imprimir(*m_recibo);
}
