/*
 * Reads server replies into the invoice and settings values, and writes a typed buyer out as the
 * JSON object that is sent. Both readers also read the keys they do not keep and cast the result
 * to void, so an unused key of the wrong kind still fails the whole read.
 */
#include "features/invoicing/invoice_model.h"

#include "core/lectura_json.h"

InvoiceModel InvoiceModel::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("factura"));
    (void)l.texto("id");
    (void)l.texto("orderId");
    (void)l.texto("type");
    InvoiceModel m;
    m.m_status = l.texto("status");
    m.m_cufe = l.textoOpcional("cufe");
    (void)l.textoOpcional("pdfUrl");
    (void)l.textoOpcional("xmlUrl");
    m.m_errorMessage = l.textoOpcional("errorMessage");
    (void)l.instanteOpcional("issuedAt");
    return m;
}

InvoicingConfigModel InvoicingConfigModel::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("configuración de facturación"));
    (void)l.textoOpcional("provider");
    InvoicingConfigModel c;
    // These fallbacks repeat the member initialisers in the class, so change both together.
    c.m_sandbox = l.booleano("sandbox", true);
    c.m_active = l.booleano("active", false);
    c.m_hasCredentials = l.booleano("hasCredentials", false);
    c.m_factusClientId = l.textoOpcional("factusClientId");
    c.m_factusNumberingRangeId = l.textoOpcional("factusNumberingRangeId");
    return c;
}

DianCustomerFormValue DianCustomerFormValue::consumidorFinal() const {
    return {QStringLiteral("CC"), QStringLiteral("222222222222"), QStringLiteral("Consumidor Final"),
            m_email};
}

bool DianCustomerFormValue::isValid() const {
    // Blank counts as empty: a name of two spaces trims to "" and makes the buyer invalid. The
    // type and the e-mail play no part.
    return !m_docNumber.trimmed().isEmpty() && !m_name.trimmed().isEmpty();
}

ObjetoJsonOrdenado DianCustomerFormValue::toJson() const {
    ObjetoJsonOrdenado o;
    o.insert(QStringLiteral("docType"), m_docType);
    o.insert(QStringLiteral("docNumber"), m_docNumber.trimmed());
    o.insert(QStringLiteral("name"), m_name.trimmed());
    if (const QString email = m_email.trimmed(); !email.isEmpty()) o.insert(QStringLiteral("email"), email);
    return o;
}
