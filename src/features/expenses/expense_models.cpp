/*
 * Builds the expense records from the server's JSON. A LectorJson, labelled with what is being
 * read, hands over one key at a time, and the reader chosen for a key decides whether a bad value
 * can fail the record or falls back to a default. The payable goes further: it derives its days to
 * the due date and its overdue mark from fields it has just read, and builds its payments through
 * AbonoModel::fromJson.
 */
#include "features/expenses/expense_models.h"

#include "core/fechas.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"

namespace {
// Balances: missing, null or unreadable ("12.000,50", "abc") reads as 0.
double montoTolerante(const LectorJson &l, const char *clave) {
    return leerNumero(l.valor(clave), 0.0).value_or(0.0);
}
} // namespace

ExpenseCategoryModel ExpenseCategoryModel::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("categoría de gasto"));
    return ExpenseCategoryModel(l.texto("id"), l.texto("name"));
}

SupplierModel SupplierModel::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("proveedor"));
    SupplierModel s;
    s.m_id = l.texto("id");
    s.m_name = l.texto("name");
    s.m_phone = l.textoOpcional("phone");
    s.m_email = l.textoOpcional("email");
    return s;
}

ExpenseModel ExpenseModel::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("gasto"));
    Campos c;
    c.id = l.texto("id");
    c.categoryId = l.texto("categoryId");
    c.description = l.texto("description");
    c.amount = l.numero("amount");
    c.expenseDate = l.instante("expenseDate");
    const LectorJson categoria(l.valor("category"), QStringLiteral("categoría del gasto"));
    c.categoryName = categoria.texto("name");
    // The category above is read without asking whether it is there; the supplier is asked for
    // first, so an expense without one keeps an empty supplierName.
    if (l.tiene("supplier")) {
        const LectorJson proveedor(l.valor("supplier"), QStringLiteral("proveedor del gasto"));
        c.supplierName = proveedor.textoOpcional("name");
    }
    c.voided = l.booleano("voided", false);
    c.receiptNumber = l.textoOpcional("receiptNumber");
    c.invoiceNumber = l.textoOpcional("invoiceNumber");
    c.paymentMethod = l.textoOpcional("paymentMethod");
    c.subtotal = l.numeroOpcional("subtotal");
    c.taxes = l.numeroOpcional("taxes");
    c.paidFromCash = l.booleano("paidFromCash", false);
    c.cashSessionId = l.textoOpcional("cashSessionId");
    c.aCredito = l.booleano("aCredito", false);
    c.saldo = montoTolerante(l, "saldo");
    // One the client cannot read is shown as none rather than losing the whole list of what is owed.
    c.venceEl = l.instanteTolerante("venceEl");
    return ExpenseModel(std::move(c));
}

AbonoModel AbonoModel::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("abono"));
    Campos c;
    c.id = l.texto("id");
    c.amount = montoTolerante(l, "amount");
    c.paymentMethod = l.textoOpcional("paymentMethod");
    c.pagadoEl = l.instante("pagadoEl");
    c.paidFromCash = l.booleano("paidFromCash", false);
    c.anulado = l.booleano("anulado", false);
    c.createdByName = l.textoOpcional("createdByName").value_or(QString());
    return AbonoModel(std::move(c));
}

CuentaPorPagar CuentaPorPagar::fromJson(const QJsonValue &json, QDate hoy) {
    const LectorJson l(json, QStringLiteral("cuenta por pagar"));
    Campos c;
    c.id = l.texto("id");
    c.description = l.textoOpcional("description").value_or(QString());
    c.supplierId = l.textoOpcional("supplierId");
    c.supplierName = l.textoOpcional("supplierName");
    c.categoryName = l.textoOpcional("categoryName").value_or(QString());
    c.invoiceNumber = l.textoOpcional("invoiceNumber");
    c.expenseDate = l.instante("expenseDate");
    c.venceEl = l.instanteTolerante("venceEl");
    // Stays empty without a readable due date. With hoy on 10 March, a due date of 13 March gives
    // 3 and one of 8 March gives -2.
    if (c.venceEl) c.diasParaVencer = diasHasta(*c.venceEl, hoy);
    c.amount = montoTolerante(l, "amount");
    c.abonado = montoTolerante(l, "abonado");
    c.saldo = montoTolerante(l, "saldo");
    // Needs saldo and diasParaVencer already filled in, and tests that the days exist before
    // reading them. A balance of 150 at -2 days is overdue; the same balance due today (0 days) is
    // not, nor is a settled one at -2.
    c.vencida = quedaDebiendo(c.saldo) && c.diasParaVencer && *c.diasParaVencer < 0;
    c.abonos = leerLista<AbonoModel>(QJsonValue(l.listaOpcional("abonos")),
                                     QStringLiteral("abonos de la cuenta"), &AbonoModel::fromJson);
    return CuentaPorPagar(std::move(c));
}

CuentaPorPagar CuentaPorPagar::fromJson(const QJsonValue &json) {
    // Reads the clock on every call, so a list should pass one day to the other overload to have
    // all its rows counted from the same date.
    return fromJson(json, QDate::currentDate());
}
