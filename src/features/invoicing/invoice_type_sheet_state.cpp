/*
 * Takes one invoice choice from the picked type to a single outcome text. emitir checks the state,
 * enviar runs emitirFactura through m_emision, and the answer or the failure ends in m_resultado.
 * A running request and a stored outcome both lock the choice: under either, setTipo and emitir do
 * nothing.
 */
#include "features/invoicing/invoice_type_sheet_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "features/invoicing/invoice_provider.h"

#include <QCoro/QCoroTask>

namespace {
QString resultadoDe(const InvoiceModel &factura, const QString &tipo) {
    if (factura.isIssued()) {
        if (tipo == tiposDeFactura::kDian)
            return QStringLiteral("Factura DIAN emitida. CUFE: ") +
                   factura.cufe().value_or(QStringLiteral("-"));
        return QStringLiteral("Recibo emitido.");
    }
    return QStringLiteral("No se pudo emitir la factura DIAN (") +
           factura.errorMessage().value_or(QStringLiteral("error desconocido")) +
           QStringLiteral("). Puede reintentarse luego desde el recibo de la orden.");
}
} // namespace

InvoiceTypeSheetState::InvoiceTypeSheetState(QObject *parent)
    : QObject(parent), m_tipo(tiposDeFactura::kRecibo) {
    // ocupado() reads m_emision directly, so its changes have to be passed on for the view to
    // notice them.
    connect(&m_emision, &Envio::changed, this, &InvoiceTypeSheetState::changed);
}

InvoiceTypeSheetState::InvoiceTypeSheetState(InvoiceProvider &invoices, QString orderId, QObject *parent)
    : InvoiceTypeSheetState(parent) {
    // Set directly, without changed: nothing can be connected to an object still being built.
    m_invoices = &invoices;
    m_orderId = std::move(orderId);
}

void InvoiceTypeSheetState::setInvoices(InvoiceProvider *invoices) {
    if (m_invoices == invoices) return;
    m_invoices = invoices;
    emit changed();
}

void InvoiceTypeSheetState::setOrderId(const QString &orderId) {
    if (m_orderId == orderId) return;
    m_orderId = orderId;
    emit changed();
}

void InvoiceTypeSheetState::setTipo(const QString &tipo) {
    // The running request holds its own copy of the type, so a change now would show one type
    // while the other is issued.
    if (m_emision.ocupado() || m_resultado || tipo == m_tipo) return;
    if (tipo != tiposDeFactura::kRecibo && tipo != tiposDeFactura::kDian) return;
    m_tipo = tipo;
    emit changed();
}

bool InvoiceTypeSheetState::esDian() const {
    return m_tipo == tiposDeFactura::kDian;
}

void InvoiceTypeSheetState::setComprador(const DianCustomerFormValue &comprador) {
    // The comparison is on the untrimmed fields, so an added space counts as a change, while an
    // identical report emits nothing.
    if (m_comprador == comprador) return;
    m_comprador = comprador;
    emit changed();
}

QString InvoiceTypeSheetState::avisoDeCompradorIncompleto() {
    return QStringLiteral("Completa documento y nombre, o usa \"Consumidor Final\"");
}

namespace {

QCoro::Task<QString> emitirFactura(QPointer<InvoiceProvider> invoices, QString orderId, QString tipo,
                                   std::optional<DianCustomerFormValue> comprador) {
    // Thrown rather than returned, so that enviar receives it as a failure like those of the
    // request itself.
    if (!invoices) throw AppException(QStringLiteral("La facturación no está disponible."));
    // Asked for at each attempt, just before sending: after an unclear failure the provider hands
    // back the earlier id, even to a sheet opened anew.
    const QString id = invoices->clientRequestIdPara(orderId, tipo);
    const InvoiceModel factura = co_await invoices->issueInvoice(orderId, id, std::move(comprador), tipo);
    co_return resultadoDe(factura, tipo);
}

} // namespace

QCoro::Task<void> InvoiceTypeSheetState::enviar(std::optional<DianCustomerFormValue> comprador) {
    auto emision = m_emision.correr(emitirFactura(m_invoices, m_orderId, m_tipo, std::move(comprador)));
    const Respuesta<QString> r = co_await std::move(emision);
    // The sheet may have closed while the server answered.
    if (!r.vigente()) co_return;
    // Only an exception gets the "Error al emitir: " prefix; a document the server answered with
    // but did not issue arrives as a normal text from resultadoDe. With no failure and the answer
    // still current, siVigente() can be dereferenced.
    m_resultado = r.fallo() ? QStringLiteral("Error al emitir: ") + r.error() : *r.siVigente();
    emit changed();
}

void InvoiceTypeSheetState::emitir() {
    if (m_emision.ocupado() || m_resultado || !m_invoices) return;
    const bool dian = esDian();
    if (dian && !m_comprador.isValid()) {
        emit aviso(avisoDeCompradorIncompleto());
        return;
    }
    // A receipt goes without a buyer even when the form holds one, so its body has no "customer"
    // key.
    enviar(dian ? std::optional<DianCustomerFormValue>(m_comprador) : std::nullopt);
}
