/*
 * Sends invoice requests and reads or saves the invoicing settings through ApiClient. Issuing
 * depends on a remembered id: the caller takes one from clientRequestIdPara and passes it to
 * issueInvoice, which then keeps it in m_sinRespuesta for a repeat or lets it go. The settings
 * calls touch none of that state.
 */
#include "features/invoicing/invoice_provider.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/json_ordenado.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"

#include <QUuid>

namespace {
QString claveDe(const QString &orderId, const QString &type) {
    // The line feed keeps the two parts apart: type "A" with order "BC" and type "AB" with order
    // "C" get different keys.
    return type + QLatin1Char('\n') + orderId;
}

const QString kRutaDeConfiguracion = QStringLiteral("/tenants/invoicing-config");

// Path and body are taken by value so that the coroutine's frame owns them across the await; api
// is a reference and must outlive the request.
QCoro::Task<InvoiceModel> emitir(ApiClient &api, QString path, ObjetoJsonOrdenado body) {
    const QJsonValue reply = co_await api.postEnOrden(path, body);
    co_return InvoiceModel::fromJson(reply);
}
} // namespace

InvoiceProvider::InvoiceProvider(ApiClient &api, QObject *parent)
    : QObject(parent), m_api(api), m_emisiones(new Envio(this)) {}

InvoiceProvider::~InvoiceProvider() = default;

QString InvoiceProvider::clientRequestIdPara(const QString &orderId, const QString &type) const {
    // A missing key gives an empty text, which stands for "none pending". A new UUID is not stored
    // here, so two calls before any request return different ids.
    const QString pendiente = m_sinRespuesta.value(claveDe(orderId, type));
    return pendiente.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : pendiente;
}

bool InvoiceProvider::pudoEmitirse(const std::exception_ptr &fallo) {
    try {
        // Rethrowing is how the type behind the pointer is told apart. It must not be null, so the
        // caller tests fallo() first.
        std::rethrow_exception(fallo);
    } catch (const ApiException &e) {
        // A refusal registers nothing; a server error may have failed after issuing.
        return e.status() >= 500;
    } catch (...) {
        // No answer, or a 2xx answer that could not be read: the document may exist.
        return true;
    }
}

QCoro::Task<InvoiceModel> InvoiceProvider::issueInvoice(QString orderId, QString clientRequestId,
                                                        std::optional<DianCustomerFormValue> customer,
                                                        QString type) {
    ObjetoJsonOrdenado body;
    body.insert(QStringLiteral("type"), type);
    body.insert(QStringLiteral("clientRequestId"), clientRequestId);
    if (customer) body.insert(QStringLiteral("customer"), customer->toJson());
    const QString path = QStringLiteral("/orders/") + componenteDeUri(orderId) + QStringLiteral("/invoice");
    const QString clave = claveDe(orderId, type);

    auto pedido = m_emisiones->enLaMismaSesion(emitir(m_api, path, std::move(body)));
    const Respuesta<InvoiceModel> r = co_await std::move(pedido);
    if (r.vigente()) {
        if (r.fallo() && pudoEmitirse(r.fallo())) {
            // For example, a 503 stores the id here; if the repeat with that id gets a 409, the
            // branch below drops it.
            m_sinRespuesta.insert(clave, clientRequestId);
            qCInfo(lcApi).noquote() << "Factura sin respuesta clara; se reintentará con el mismo id:"
                                    << r.error();
        } else if (m_sinRespuesta.value(clave) == clientRequestId) {
            // Only the id just settled is dropped. One that another request of the same order and
            // type stored meanwhile stays.
            m_sinRespuesta.remove(clave);
        }
    }
    co_return r.entregar();
}

QCoro::Task<InvoicingConfigModel> InvoiceProvider::getConfig() {
    const QJsonValue reply = co_await m_api.get(kRutaDeConfiguracion);
    co_return InvoicingConfigModel::fromJson(reply);
}

QCoro::Task<InvoicingConfigModel> InvoiceProvider::updateConfig(CambioDeFacturacion cambio) {
    ObjetoJsonOrdenado body;
    body.insert(QStringLiteral("sandbox"), cambio.sandbox);
    // An id given as "" is still sent, unlike an empty secret.
    if (cambio.factusClientId) body.insert(QStringLiteral("factusClientId"), *cambio.factusClientId);
    if (cambio.factusClientSecret && !cambio.factusClientSecret->isEmpty())
        body.insert(QStringLiteral("factusClientSecret"), *cambio.factusClientSecret);
    if (cambio.factusNumberingRangeId)
        body.insert(QStringLiteral("factusNumberingRangeId"), *cambio.factusNumberingRangeId);
    body.insert(QStringLiteral("active"), cambio.active);
    const QJsonValue reply = co_await m_api.putEnOrden(kRutaDeConfiguracion, body);
    co_return InvoicingConfigModel::fromJson(reply);
}
