#include "features/reports/report_models.h"

#include "core/etiqueta_de_mesa.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/tipos_de_movimiento.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Missing, null, a boolean or a text that is no decimal number reads as 0.
double num(const LectorJson &l, const char *clave) {
    return leerNumero(l.valor(clave), 0.0).value_or(0.0);
}

// Missing or null is 0; a JSON number is truncated toward zero (and kept within int); anything else
// fails.
int cuenta(const LectorJson &l, const char *clave) {
    const QJsonValue v = l.valor(clave);
    if (v.isUndefined() || v.isNull()) return 0;
    if (!v.isDouble()) l.fallar(QStringLiteral("\"%1\" no es un número").arg(QLatin1String(clave)));
    const double d = std::trunc(v.toDouble());
    if (!std::isfinite(d)) return 0;
    if (d >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (d <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(d);
}

QString textoOVacio(const LectorJson &l, const char *clave) {
    return l.textoOpcional(clave).value_or(QString());
}

QDateTime instante(const LectorJson &l, const char *clave) {
    const QDateTime t = QDateTime::fromString(l.texto(clave).trimmed(), Qt::ISODateWithMs);
    if (!t.isValid()) l.fallar(QStringLiteral("\"%1\" no es una fecha ISO-8601").arg(QLatin1String(clave)));
    return t.toLocalTime();
}

// Missing or null is none; anything else is a lenient number.
std::optional<double> numOpcional(const LectorJson &l, const char *clave) {
    if (!l.tiene(clave)) return std::nullopt;
    return num(l, clave);
}

template <class T> QList<T> lista(const LectorJson &l, const char *clave, const QString &registro) {
    const QJsonValue v = l.valor(clave);
    if (!v.isArray()) l.fallar(QStringLiteral("\"%1\" falta o no es una lista").arg(QLatin1String(clave)));
    return leerLista<T>(v, registro, [](const QJsonValue &e) { return T::fromJson(e); });
}

template <class T> QVariantList paraQml(const QList<T> &valores) {
    QVariantList out;
    out.reserve(valores.size());
    for (const T &v : valores)
        out.push_back(QVariant::fromValue(v));
    return out;
}

} // namespace

SinCobro SinCobro::fromJson(const QJsonValue &json) {
    if (!json.isObject()) return {};
    const LectorJson l(json, QStringLiteral("pedidos sin cobro"));
    return SinCobro(num(l, "monto"), cuenta(l, "pedidos"));
}

DeudaConProveedor DeudaConProveedor::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("deuda con proveedor"));
    (void)l.textoOpcional("supplierId");
    QString nombre = textoOVacio(l, "nombre");
    (void)cuenta(l, "cuentas");
    return DeudaConProveedor(std::move(nombre), num(l, "saldo"), num(l, "vencido"));
}

ResumenPorPagar ResumenPorPagar::fromJson(const QJsonValue &json) {
    if (!json.isObject()) return {};
    const LectorJson l(json, QStringLiteral("cuentas por pagar"));
    Campos c;
    c.total = num(l, "total");
    c.vencido = num(l, "vencido");
    c.cuentas = cuenta(l, "cuentas");
    c.vencidas = cuenta(l, "vencidas");
    if (l.tiene("porProveedor"))
        c.porProveedor = lista<DeudaConProveedor>(l, "porProveedor", QStringLiteral("deudas por proveedor"));
    return ResumenPorPagar(std::move(c));
}

QVariantList ResumenPorPagar::porProveedorParaQml() const {
    return paraQml(m_c.porProveedor);
}

PaymentMethodAmount PaymentMethodAmount::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("ventas por forma de pago"));
    return PaymentMethodAmount(l.texto("method"), num(l, "amount"));
}

DayAmount DayAmount::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("ventas del día"));
    return DayAmount(l.texto("day"), num(l, "amount"));
}

BranchSales BranchSales::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("ventas por sucursal"));
    (void)l.texto("branchId");
    QString nombre = l.texto("branchName");
    const double total = num(l, "totalSales");
    return BranchSales(std::move(nombre), total, l.entero("orderCount"));
}

SalesSummary SalesSummary::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("resumen de ventas"));
    Campos c;
    c.totalSales = num(l, "totalSales");
    c.orderCount = l.entero("orderCount");
    c.averageTicket = num(l, "averageTicket");
    c.byPaymentMethod =
        lista<PaymentMethodAmount>(l, "byPaymentMethod", QStringLiteral("ventas por forma de pago"));
    c.byDay = lista<DayAmount>(l, "byDay", QStringLiteral("ventas por día"));
    c.byBranch = lista<BranchSales>(l, "byBranch", QStringLiteral("ventas por sucursal"));
    c.cortesias = SinCobro::fromJson(l.valor("cortesias"));
    c.noPagado = SinCobro::fromJson(l.valor("noPagado"));
    return SalesSummary(std::move(c));
}

QVariantList SalesSummary::byPaymentMethodParaQml() const {
    return paraQml(m_c.byPaymentMethod);
}
QVariantList SalesSummary::byDayParaQml() const {
    return paraQml(m_c.byDay);
}
QVariantList SalesSummary::byBranchParaQml() const {
    return paraQml(m_c.byBranch);
}

ProductSales ProductSales::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("ventas por producto"));
    (void)l.texto("productId");
    QString nombre = l.texto("productName");
    const int cantidad = l.entero("quantity");
    return ProductSales(std::move(nombre), cantidad, num(l, "revenue"));
}

CategoryAmount CategoryAmount::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("gastos por categoría"));
    (void)l.texto("categoryId");
    QString nombre = l.texto("categoryName");
    return CategoryAmount(std::move(nombre), num(l, "amount"));
}

BranchAmount BranchAmount::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("importe por sucursal"));
    (void)l.texto("branchId");
    QString nombre = l.texto("branchName");
    return BranchAmount(std::move(nombre), num(l, "amount"));
}

ExpensesSummary ExpensesSummary::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("resumen de gastos"));
    Campos c;
    c.total = num(l, "total");
    c.byCategory = lista<CategoryAmount>(l, "byCategory", QStringLiteral("gastos por categoría"));
    c.byBranch = lista<BranchAmount>(l, "byBranch", QStringLiteral("gastos por sucursal"));
    c.porPagar = num(l, "porPagar");
    return ExpensesSummary(std::move(c));
}

QVariantList ExpensesSummary::byCategoryParaQml() const {
    return paraQml(m_c.byCategory);
}
QVariantList ExpensesSummary::byBranchParaQml() const {
    return paraQml(m_c.byBranch);
}

BranchProfitAndLoss BranchProfitAndLoss::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("balance por sucursal"));
    (void)l.texto("branchId");
    QString nombre = l.texto("branchName");
    return BranchProfitAndLoss(std::move(nombre), num(l, "sales"), num(l, "expenses"), num(l, "netProfit"));
}

ProfitAndLoss ProfitAndLoss::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("ganancias y pérdidas"));
    Campos c;
    c.sales = num(l, "sales");
    c.expenses = num(l, "expenses");
    c.netProfit = num(l, "netProfit");
    c.byBranch = lista<BranchProfitAndLoss>(l, "byBranch", QStringLiteral("balance por sucursal"));
    c.cortesias = SinCobro::fromJson(l.valor("cortesias"));
    c.noPagado = SinCobro::fromJson(l.valor("noPagado"));
    c.porPagar = ResumenPorPagar::fromJson(l.valor("porPagar"));
    return ProfitAndLoss(std::move(c));
}

QVariantList ProfitAndLoss::byBranchParaQml() const {
    return paraQml(m_c.byBranch);
}

CashSessionSummary CashSessionSummary::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("sesión de caja"));
    (void)l.texto("id");
    (void)l.texto("branchId");
    Campos c;
    c.branchName = l.texto("branchName");
    (void)instante(l, "openedAt");
    (void)instante(l, "closedAt");
    c.expectedClosingAmount = num(l, "expectedClosingAmount");
    c.countedClosingAmount = num(l, "countedClosingAmount");
    c.difference = num(l, "difference");
    return CashSessionSummary(std::move(c));
}

InventoryValuationItem InventoryValuationItem::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("existencia valorizada"));
    (void)l.texto("branchId");
    Campos c;
    c.branchName = l.texto("branchName");
    (void)l.texto("ingredientId");
    c.ingredientName = l.texto("ingredientName");
    c.currentStock = num(l, "currentStock");
    c.unit = l.texto("unit");
    c.value = num(l, "value");
    return InventoryValuationItem(std::move(c));
}

InventoryValuation InventoryValuation::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("valor del inventario"));
    Campos c;
    c.total = num(l, "total");
    c.byBranch = lista<BranchAmount>(l, "byBranch", QStringLiteral("inventario por sucursal"));
    c.items = lista<InventoryValuationItem>(l, "items", QStringLiteral("existencias valorizadas"));
    return InventoryValuation(std::move(c));
}

QVariantList InventoryValuation::byBranchParaQml() const {
    return paraQml(m_c.byBranch);
}
QVariantList InventoryValuation::itemsParaQml() const {
    return paraQml(m_c.items);
}

CashLedgerEntry CashLedgerEntry::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("pago recibido"));
    (void)l.texto("id");
    (void)instante(l, "createdAt");
    Campos c;
    c.method = l.texto("method");
    c.amount = num(l, "amount");
    c.orderNumber = l.entero("orderNumber");
    c.branchName = l.texto("branchName");
    c.receivedByName = l.texto("receivedByName");
    c.nota = l.textoOpcional("nota");
    return CashLedgerEntry(std::move(c));
}

SalesLedgerEntry::SalesLedgerEntry(Campos campos)
    : m_c(std::move(campos)), m_placeLabel(placeLabelDe(m_c.channel, m_c.tableName, m_c.customerName)) {}

SalesLedgerEntry SalesLedgerEntry::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("línea vendida"));
    Campos c;
    c.orderNumber = l.entero("orderNumber");
    (void)instante(l, "closedAt");
    c.productName = l.texto("productName");
    c.quantity = l.entero("quantity");
    c.lineTotal = num(l, "lineTotal");
    c.channel = l.texto("channel");
    c.tableName = l.textoOpcional("tableName");
    c.customerName = l.textoOpcional("customerName");
    c.paymentMethods = textoOVacio(l, "paymentMethods");
    (void)l.texto("waiterName");
    (void)l.texto("branchName");
    return SalesLedgerEntry(std::move(c));
}

QString SalesLedgerEntry::placeLabelDe(const QString &channel, const std::optional<QString> &tableName,
                                       const std::optional<QString> &customerName) {
    if (channel == QLatin1String("DINE_IN")) return etiquetaDeMesa(tableName);
    QString base;
    if (channel == QLatin1String("DELIVERY"))
        base = QStringLiteral("Domicilio");
    else if (channel == QLatin1String("COUNTER"))
        base = QStringLiteral("Mostrador");
    else if (channel == QLatin1String("PLATFORM"))
        base = QStringLiteral("Plataforma");
    else
        base = QStringLiteral("Para llevar");
    if (customerName && !customerName->isEmpty()) return base + QStringLiteral(": ") + *customerName;
    return base;
}

ExpenseLedgerEntry ExpenseLedgerEntry::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("gasto del periodo"));
    Campos c;
    c.expenseDate = instante(l, "expenseDate");
    c.createdAt = instante(l, "createdAt");
    c.receiptNumber = l.textoOpcional("receiptNumber");
    c.categoryName = l.texto("categoryName");
    c.supplierName = l.textoOpcional("supplierName");
    c.invoiceNumber = l.textoOpcional("invoiceNumber");
    c.paymentMethod = l.textoOpcional("paymentMethod");
    c.description = l.texto("description");
    c.subtotal = numOpcional(l, "subtotal");
    c.taxes = numOpcional(l, "taxes");
    c.total = num(l, "total");
    c.createdByName = l.texto("createdByName");
    c.paidFromCash = l.booleano("paidFromCash", false);
    (void)l.texto("branchName");
    c.cashSessionLabel = l.textoOpcional("cashSessionLabel");
    c.aCredito = l.booleano("aCredito", false);
    c.saldo = num(l, "saldo");
    return ExpenseLedgerEntry(std::move(c));
}

InventoryMovementEntry InventoryMovementEntry::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("movimiento de inventario"));
    (void)l.texto("id");
    Campos c;
    c.createdAt = instante(l, "createdAt");
    (void)textoOVacio(l, "branchName");
    c.ingredientName = textoOVacio(l, "ingredientName");
    c.categoryName = l.textoOpcional("categoryName");
    c.type = textoOVacio(l, "type");
    c.quantity = num(l, "quantity");
    c.unit = textoOVacio(l, "unit");
    c.value = num(l, "value");
    c.reason = l.textoOpcional("reason");
    (void)textoOVacio(l, "createdByName");
    return InventoryMovementEntry(std::move(c));
}

bool InventoryMovementEntry::isEntrada() const {
    if (m_c.type == QLatin1String("ENTRADA")) return true;
    return m_c.type == QLatin1String("AJUSTE") && m_c.quantity >= 0;
}

QString InventoryMovementEntry::typeLabel() const {
    return nombreDeTipoDeMovimiento(m_c.type);
}

namespace {

// The index just past the string that opens at `i` (a '"'), or -1 when it never closes.
qsizetype finDeTexto(const char *s, qsizetype n, qsizetype i) {
    for (qsizetype j = i + 1; j < n;) {
        const void *q = std::memchr(s + j, '"', size_t(n - j));
        if (!q) return -1;
        const qsizetype k = static_cast<const char *>(q) - s;
        qsizetype barras = 0;
        while (k - 1 - barras > i && s[k - 1 - barras] == '\\')
            ++barras;
        if (barras % 2 == 0) return k + 1;
        j = k + 1;
    }
    return -1;
}

bool esEspacio(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

} // namespace

void exigirEnterosEscritos(QByteArrayView cuerpo, std::initializer_list<QLatin1String> claves,
                           const QString &registro) {
    const char *s = cuerpo.data();
    const qsizetype n = cuerpo.size();
    for (qsizetype i = 0; i < n;) {
        const void *q = std::memchr(s + i, '"', size_t(n - i));
        if (!q) return;
        const qsizetype inicio = static_cast<const char *>(q) - s;
        const qsizetype fin = finDeTexto(s, n, inicio);
        // A text that never closes is the parser's to refuse.
        if (fin < 0) return;
        i = fin;
        qsizetype k = fin;
        while (k < n && esEspacio(s[k]))
            ++k;
        if (k >= n || s[k] != ':') continue;
        const QLatin1String clave(s + inicio + 1, fin - inicio - 2);
        bool buscada = false;
        for (const QLatin1String &c : claves)
            buscada = buscada || c == clave;
        if (!buscada) continue;
        ++k;
        while (k < n && esEspacio(s[k]))
            ++k;
        if (k >= n || !(s[k] == '-' || (s[k] >= '0' && s[k] <= '9'))) continue;
        qsizetype f = k;
        bool entero = true;
        while (f < n && (s[f] == '-' || s[f] == '+' || s[f] == '.' || s[f] == 'e' || s[f] == 'E' ||
                         (s[f] >= '0' && s[f] <= '9'))) {
            if (s[f] == '.' || s[f] == 'e' || s[f] == 'E') entero = false;
            ++f;
        }
        if (!entero)
            fallarLectura(registro, QStringLiteral("\"%1\" no es un número entero (%2)")
                                        .arg(clave, QString::fromLatin1(s + k, f - k)));
        i = f;
    }
}
