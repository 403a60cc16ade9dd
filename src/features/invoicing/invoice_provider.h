#pragma once
#include "features/invoicing/invoice_model.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>

class ApiClient;
class Envio;

// The two documents an order can get after its charge.
namespace tiposDeFactura {
inline const QString kRecibo = QStringLiteral("RECEIPT");
inline const QString kDian = QStringLiteral("DIAN");
} // namespace tiposDeFactura

// What the invoicing settings screen saves. The ids go when given; the secret only when given and not
// empty, so leaving it blank keeps the one the server holds.
struct CambioDeFacturacion {
    bool active = false;
    std::optional<QString> factusClientId;
    std::optional<QString> factusClientSecret;
    std::optional<QString> factusNumberingRangeId;
    bool sandbox = true;
};

// Invoice requests for charged orders and the restaurant's electronic-invoicing settings. It never
// notifies: every operation returns its reading to the caller and passes on NetworkException,
// ApiException and, for a reply of the wrong shape, DecodingException.
//
// A request that got no usable answer may still have issued the document, so the id it carried is
// kept for the run: the next request of the same order and type carries it again (clientRequestIdPara)
// and the server answers with the document it made instead of issuing a second one.
class InvoiceProvider : public QObject {
    Q_OBJECT

public:
    explicit InvoiceProvider(ApiClient &api, QObject *parent = nullptr);
    ~InvoiceProvider() override;

    // POST "/orders/" + id + "/invoice" with "type", "clientRequestId" and, when given, "customer", in
    // this order.
    QCoro::Task<InvoiceModel> issueInvoice(QString orderId, QString clientRequestId,
                                           std::optional<DianCustomerFormValue> customer, QString type);
    // GET "/tenants/invoicing-config".
    QCoro::Task<InvoicingConfigModel> getConfig();
    // PUT "/tenants/invoicing-config" with "sandbox", "factusClientId", "factusClientSecret",
    // "factusNumberingRangeId" and "active", in this order, each optional one only when it goes.
    QCoro::Task<InvoicingConfigModel> updateConfig(CambioDeFacturacion cambio);

    // The id for the next request of this order and type: that of an earlier one still without an
    // answer that rules it out, or a new version 4 UUID.
    [[nodiscard]] QString clientRequestIdPara(const QString &orderId, const QString &type) const;

private:
    // Whether the failure leaves open that the server issued the document.
    [[nodiscard]] static bool pudoEmitirse(const std::exception_ptr &fallo);

    ApiClient &m_api;
    // The requests, read only while this holder lives. A pointer: this header stays free of carga.h.
    Envio *m_emisiones;
    // Order id and type -> the clientRequestId of a request whose outcome is unknown.
    QHash<QString, QString> m_sinRespuesta;
};
