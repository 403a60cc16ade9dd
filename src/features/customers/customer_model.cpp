/*
 * Builds customer values from the server's JSON through LectorJson, which is given a label for the
 * record it reads. Each fromJson fills a fresh local object and returns it at the end, so a
 * reading that throws leaves no half-filled value behind. Balances and movement amounts fall back
 * to 0, while an order's total has no such default.
 */
#include "features/customers/customer_model.h"

#include "core/json_numeros.h"
#include "core/lectura_json.h"

#include <QJsonObject>

CustomerModel CustomerModel::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("cliente"));
    CustomerModel c;
    c.m_id = l.texto("id");
    c.m_name = l.texto("name");
    c.m_phone = l.texto("phone");
    c.m_email = l.textoOpcional("email");
    c.m_notes = l.textoOpcional("notes");
    c.m_loyaltyPoints = l.entero("loyaltyPoints", 0);
    // Stored as a decimal column: a number or its text, and an unreadable one is no balance at all.
    c.m_balance = *leerNumero(l.valor("balance"), 0.0);
    return c;
}

CustomerOrderSummary CustomerOrderSummary::fromJson(const QJsonValue &json) {
    // The two texts read next are thrown away; reading them still makes a reply without them fail.
    const LectorJson l(json, QStringLiteral("pedido del cliente"));
    (void)l.texto("id");
    (void)l.texto("channel");
    CustomerOrderSummary s;
    s.m_orderNumber = l.entero("orderNumber");
    // The history adds these up; a total that does not read must not pass for 0.
    s.m_total = l.numero("total");
    s.m_closedAt = l.instanteOpcional("closedAt");
    return s;
}

MovimientoDeSaldo MovimientoDeSaldo::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("movimiento de saldo"));
    MovimientoDeSaldo m;
    m.m_amount = *leerNumero(l.valor("amount"), 0.0);
    if (const std::optional<QString> reason = l.textoOpcional("reason")) m.m_reason = *reason;
    m.m_notes = l.textoOpcional("notes");
    if (const std::optional<QJsonObject> pedido = l.objetoOpcional("order"))
        m.m_orderNumber =
            LectorJson(*pedido, QStringLiteral("pedido del movimiento")).enteroOpcional("orderNumber");
    if (const std::optional<QJsonObject> autor = l.objetoOpcional("createdBy"))
        m.m_createdByName =
            LectorJson(*autor, QStringLiteral("autor del movimiento")).textoOpcional("fullName");
    const std::optional<QDateTime> creado = l.instanteOpcional("createdAt");
    // The dereference below relies on fallar() not returning.
    if (!creado) l.fallar(QStringLiteral("falta \"createdAt\""));
    m.m_createdAt = *creado;
    return m;
}

// Notes win over the reason, and empty notes count as none: a "pago" for order 12 with the notes
// "Cena" reads "Cena", and with "" it reads "Pagó el pedido #12".
QString MovimientoDeSaldo::descripcion() const {
    if (m_notes && !m_notes->isEmpty()) return *m_notes;
    if (m_reason == QLatin1String("pago")) {
        if (m_orderNumber) return QStringLiteral("Pagó el pedido #") + QString::number(*m_orderNumber);
        return QStringLiteral("Pagó con su saldo");
    }
    return QStringLiteral("Movimiento");
}
