/*
 * Builds the reply bodies in one pass over the days followed by a pass over the totals. Each day
 * draws orders, expenses, stock movements and cash sessions from one Azar sequence; orders and
 * expenses are added to Totales as their rows are written. The summaries are then computed from
 * those sums, so they describe the same sales and expenses as the ledgers, and everything is
 * serialised into the slot of its report. The order of the draws is part of the data: one more or
 * one fewer changes every random value after it.
 */
#pragma once
// A year of two branches' figures for the reports, as the ten reply bodies the server would send for
// the first `dias` days of it: about 20,000 sold lines (20,117), 8,030 payments, 3,000 expenses and 10,000
// stock movements over 365 days, and the summaries computed from them. Deterministic: the same
// `dias` always gives the same bytes, so runs compare. Shared by every benchmark of the reports
// (reading the replies, laying out the screen on them).
#include "features/reports/reports_provider.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace datos_de_reportes {

// Day indexes run from 0, so 364 is 31 December 2025, which is not a leap year.
constexpr int kDiasDelAnio = 365;
// No draw depends on `dias`, so a month's ledger rows are the same as the first 30 days of a
// year's.
constexpr int kDiasDelMes = 30;
// Sizes the per-branch arrays in Totales and also deals rows out by remainder. A third branch
// would need its own name in sucursal(), which knows two.
constexpr int kSucursales = 2;
constexpr int kProductos = 60;
constexpr int kIngredientes = 80;
constexpr int kCategorias = 8;
constexpr int kProveedores = 10;
// Per day, over both branches.
constexpr int kPedidosPorDia = 22;
// Must stay at 10 or below for invoice numbers to be unique, since they are built as day * 10 +
// index. Eight a day makes 2,920 over the year.
constexpr int kGastosPorDia = 8;
constexpr int kMovimientosPorDia = 27;

// A small fixed-sequence generator: the data must not change between runs or machines.
class Azar {
public:
    // The seed fixes the whole sequence: two generators given the same one return the same numbers
    // in the same order.
    explicit Azar(std::uint32_t semilla) : m_s(semilla) {}
    std::uint32_t siguiente() {
        // Unsigned arithmetic wraps modulo 2^32 by the language's rules, which this step relies
        // on; a signed type would overflow with undefined behaviour.
        m_s = m_s * 1664525u + 1013904223u;
        // Drops the low 8 bits because in a generator of this kind they repeat after very short
        // cycles, and entre() takes a remainder, which would expose them. What is left is a value
        // from 0 to 16,777,215.
        return m_s >> 8;
    }
    // Both ends are included: entre(1, 4) takes the remainder by 4, 0 to 3, and adds 1. `hasta`
    // must not be below `desde`; one less would make the divisor zero. The widest range asked for
    // here, 0 to 800,000, fits well within the 24 bits siguiente() returns.
    int entre(int desde, int hasta) { return desde + int(siguiente() % std::uint32_t(hasta - desde + 1)); }

private:
    // Keeps all 32 bits, including those siguiente() leaves out of its result, since the next step
    // is computed from them.
    std::uint32_t m_s;
};

inline const QDate &primerDia() {
    static const QDate d(2025, 1, 1);
    return d;
}
// Every index other than 0 gets the second name, so the callers keep `b` within 0 and kSucursales
// - 1.
inline QString sucursal(int b) {
    return b == 0 ? QStringLiteral("Centro") : QStringLiteral("Norte");
}
// Counts minutes from midnight UTC, so no daylight saving shift can move a row: instante(0, 660)
// gives 2025-01-01T11:00:00.000Z. Minutes of 1,440 or more run on into the following day.
inline QString instante(int dia, int minuto) {
    return QDateTime(primerDia().addDays(dia), QTime(0, 0), Qt::UTC)
        .addSecs(qint64(minuto) * 60)
        .toString(Qt::ISODateWithMs);
}
// Amounts travel as text with exactly two decimals and a point whatever the locale, and the 'f'
// format keeps large sums out of exponent notation: 8000 becomes "8000.00".
inline QString texto2(double v) {
    return QString::number(v, 'f', 2);
}

// Running sums kept unrounded; rounding happens only when texto2() writes them. Sales are whole
// numbers, so their totals match the rows exactly, but expenses carry fractions and their total
// can differ by cents from the sum of the printed rows.
struct Totales {
    double ventas[kSucursales] = {};
    int pedidos[kSucursales] = {};
    double gastos[kSucursales] = {};
    // One slot per entry of `metodos` in cuerpos(), in the same order; the two sizes must change
    // together.
    double porMetodo[4] = {};
    double porCategoria[kCategorias] = {};
    double porProducto[kProductos] = {};
    int unidades[kProductos] = {};
    // Has no size of its own, unlike the arrays: cuerpos() must fill it before adding to a day.
    QList<double> porDia;
};

// The ten bodies for days [0, dias) of the year, in ReportsProvider::Reporte's order.
inline ReportsProvider::Cuerpos cuerpos(int dias) {
    static const char *const metodos[4] = {"CASH", "CARD", "TRANSFER", "NEQUI"};
    static const char *const canales[5] = {"DINE_IN", "TAKEOUT", "DELIVERY", "COUNTER", "PLATFORM"};
    static const char *const tipos[5] = {"ENTRADA", "SALIDA", "AJUSTE", "MERMA", "PRODUCCION"};
    Azar azar(20250101u);
    Totales t;
    // Sizes the list and zeroes it in one call, so that t.porDia[dia] is valid for each day of the
    // loop. `dias` must not be negative; with 0 the ledgers and this list are simply empty.
    t.porDia.fill(0.0, dias);

    QJsonArray lineas, pagos, gastos, movimientos, sesiones;
    // Runs on across days without restarting, so each order has its own number: 1000 to 9029 over
    // a full year. It ties an order's lines to its payment.
    int numero = 1000;
    for (int dia = 0; dia < dias; ++dia) {
        for (int p = 0; p < kPedidosPorDia; ++p) {
            const int b = p % kSucursales;
            // Closing times fall between 11:00 and 22:00, inside the 10:00 to 23:00 cash session
            // written for the same day and branch.
            const int minuto = 11 * 60 + azar.entre(0, 11 * 60);
            const QString cerrado = instante(dia, minuto);
            const char *canal = canales[azar.entre(0, 4)];
            const int nLineas = azar.entre(1, 4);
            double totalDelPedido = 0;
            for (int l = 0; l < nLineas; ++l) {
                const int prod = azar.entre(0, kProductos - 1);
                const int cantidad = azar.entre(1, 3);
                // The unit price depends on the product alone, so a product costs the same in
                // every order. Product 8 costs 8000 + 2800 + 50 = 10850, and two of them make
                // 21700.
                const double total = cantidad * (8000 + prod * 350 + 50 * (prod % 7));
                totalDelPedido += total;
                t.porProducto[prod] += total;
                t.unidades[prod] += cantidad;
                // Absent values are sent as an explicit null, not left out: a table only for
                // DINE_IN, and no customer for every third order. Quantities are JSON numbers
                // while amounts are text.
                QJsonObject o{{"orderNumber", numero},
                              {"closedAt", cerrado},
                              {"productName", QStringLiteral("Producto %1").arg(prod)},
                              {"quantity", cantidad},
                              {"lineTotal", texto2(total)},
                              {"channel", canal},
                              {"tableName", qstrcmp(canal, "DINE_IN") == 0
                                                ? QJsonValue(QString::number(1 + p % 15))
                                                : QJsonValue(QJsonValue::Null)},
                              {"customerName", p % 3 ? QJsonValue(QStringLiteral("Cliente %1").arg(p))
                                                     : QJsonValue(QJsonValue::Null)},
                              {"paymentMethods", QStringLiteral("Efectivo")},
                              {"waiterName", QStringLiteral("Mesero %1").arg(p % 6)},
                              {"branchName", sucursal(b)}};
                lineas.append(o);
            }
            // Drawn once the lines are done: each order is paid whole by a single method, so the
            // payment's amount equals the sum of its lines and feeds the method, branch and day
            // totals alike.
            const int m = azar.entre(0, 3);
            t.porMetodo[m] += totalDelPedido;
            t.ventas[b] += totalDelPedido;
            t.pedidos[b] += 1;
            t.porDia[dia] += totalDelPedido;
            pagos.append(
                QJsonObject{{"id", QStringLiteral("pay-%1").arg(numero)},
                            {"createdAt", cerrado},
                            {"method", metodos[m]},
                            {"amount", texto2(totalDelPedido)},
                            {"orderNumber", numero},
                            {"branchName", sucursal(b)},
                            {"receivedByName", QStringLiteral("Cajero %1").arg(b)},
                            {"nota", p % 9 ? QJsonValue(QJsonValue::Null) : QJsonValue("propina aparte")}});
            // Advances only after the payment has used the number, or the payment would point to
            // the next order.
            ++numero;
        }
        for (int g = 0; g < kGastosPorDia; ++g) {
            const int b = g % kSucursales;
            const int cat = azar.entre(0, kCategorias - 1);
            const double subtotal = 10000 + azar.entre(0, 400000) + azar.entre(0, 99) / 100.0;
            // Odd expenses carry tax and an invoice number, even ones send null for both. A
            // subtotal of 10000.01 gives 1900.0019 of tax and is written as a total of "11900.01".
            const double impuestos = g % 2 ? subtotal * 0.19 : 0;
            const double total = subtotal + impuestos;
            // Expenses 0 and 5 of each day, one per branch, are on credit: no payment method, and
            // the whole total still owed. Of the rest, 3 and 6 are paid from the cash drawer.
            const bool credito = g % 5 == 0;
            t.gastos[b] += total;
            t.porCategoria[cat] += total;
            gastos.append(
                QJsonObject{{"expenseDate", instante(dia, 9 * 60 + g)},
                            {"createdAt", instante(dia, 9 * 60 + g + 5)},
                            {"receiptNumber", QStringLiteral("R-%1-%2").arg(dia).arg(g)},
                            {"categoryName", QStringLiteral("Categoría %1").arg(cat)},
                            {"supplierName", QStringLiteral("Proveedor %1").arg(g % kProveedores)},
                            {"invoiceNumber", g % 2 ? QJsonValue(QStringLiteral("F-%1").arg(dia * 10 + g))
                                                    : QJsonValue(QJsonValue::Null)},
                            {"paymentMethod", credito ? QJsonValue(QJsonValue::Null) : QJsonValue("CASH")},
                            {"description", QStringLiteral("Compra %1 del día %2").arg(g).arg(dia)},
                            {"subtotal", texto2(subtotal)},
                            {"taxes", g % 2 ? QJsonValue(texto2(impuestos)) : QJsonValue(QJsonValue::Null)},
                            {"total", texto2(total)},
                            {"createdByName", QStringLiteral("Gerente")},
                            {"paidFromCash", !credito && g % 3 == 0},
                            {"branchName", sucursal(b)},
                            {"cashSessionLabel", QJsonValue(QJsonValue::Null)},
                            {"aCredito", credito},
                            {"saldo", credito ? texto2(total) : QStringLiteral("0.00")}});
        }
        for (int k = 0; k < kMovimientosPorDia; ++k) {
            const int ing = azar.entre(0, kIngredientes - 1);
            const char *tipo = tipos[azar.entre(0, 4)];
            // Stock going out is negative, and everything else, AJUSTE included, is positive, with
            // a size from 0.01 to 50.00. The value below uses the absolute quantity, so it stays
            // positive: -12.5 of ingredient 10 is worth 12.5 * 1350 = "16875.00".
            const double cantidad = (qstrcmp(tipo, "SALIDA") == 0 || qstrcmp(tipo, "MERMA") == 0 ? -1 : 1) *
                                    (azar.entre(1, 5000) / 100.0);
            movimientos.append(
                QJsonObject{{"id", QStringLiteral("mov-%1-%2").arg(dia).arg(k)},
                            {"createdAt", instante(dia, 8 * 60 + k * 20)},
                            {"branchName", sucursal(k % kSucursales)},
                            {"ingredientName", QStringLiteral("Ingrediente %1").arg(ing)},
                            {"categoryName", QStringLiteral("Grupo %1").arg(ing % 6)},
                            {"type", tipo},
                            {"quantity", cantidad},
                            {"unit", ing % 2 ? "kg" : "und"},
                            {"value", texto2(std::abs(cantidad) * (1200 + ing * 15))},
                            {"reason", k % 4 ? QJsonValue(QJsonValue::Null) : QJsonValue("Conteo")},
                            {"createdByName", QStringLiteral("Gerente")}});
        }
        for (int b = 0; b < kSucursales; ++b) {
            // Sessions are drawn on their own and not derived from the day's sales. The counted
            // amount is the expected one plus the difference, so the three figures of a row agree.
            const double esperado = 200000 + azar.entre(0, 800000);
            const double diferencia = azar.entre(-5000, 5000);
            sesiones.append(QJsonObject{{"id", QStringLiteral("cs-%1-%2").arg(dia).arg(b)},
                                        {"branchId", QStringLiteral("branch-%1").arg(b)},
                                        {"branchName", sucursal(b)},
                                        {"openedAt", instante(dia, 10 * 60)},
                                        {"closedAt", instante(dia, 23 * 60)},
                                        {"expectedClosingAmount", texto2(esperado)},
                                        {"countedClosingAmount", texto2(esperado + diferencia)},
                                        {"difference", texto2(diferencia)}});
        }
    }

    double ventas = 0, gastosTotales = 0;
    int pedidos = 0;
    QJsonArray porSucursal, gastosPorSucursal, balancePorSucursal;
    // The overall figures are summed from the branches here, so each summary's total matches its
    // own breakdown by branch.
    for (int b = 0; b < kSucursales; ++b) {
        ventas += t.ventas[b];
        gastosTotales += t.gastos[b];
        pedidos += t.pedidos[b];
        porSucursal.append(QJsonObject{{"branchId", QStringLiteral("branch-%1").arg(b)},
                                       {"branchName", sucursal(b)},
                                       {"totalSales", texto2(t.ventas[b])},
                                       {"orderCount", t.pedidos[b]}});
        gastosPorSucursal.append(QJsonObject{{"branchId", QStringLiteral("branch-%1").arg(b)},
                                             {"branchName", sucursal(b)},
                                             {"amount", texto2(t.gastos[b])}});
        balancePorSucursal.append(QJsonObject{{"branchId", QStringLiteral("branch-%1").arg(b)},
                                              {"branchName", sucursal(b)},
                                              {"sales", texto2(t.ventas[b])},
                                              {"expenses", texto2(t.gastos[b])},
                                              {"netProfit", texto2(t.ventas[b] - t.gastos[b])}});
    }
    QJsonArray porMetodo, porDia, porCategoria, productos, proveedores, existencias, valorPorSucursal;
    for (int m = 0; m < 4; ++m)
        porMetodo.append(QJsonObject{{"method", metodos[m]}, {"amount", texto2(t.porMetodo[m])}});
    // One entry for each day, in date order. The reading benchmark checks that exactly `dias` of
    // them come back and gives up otherwise.
    for (int d = 0; d < dias; ++d)
        porDia.append(QJsonObject{{"day", primerDia().addDays(d).toString(Qt::ISODate)},
                                  {"amount", texto2(t.porDia[d])}});
    for (int c = 0; c < kCategorias; ++c)
        porCategoria.append(QJsonObject{{"categoryId", QStringLiteral("cat-%1").arg(c)},
                                        {"categoryName", QStringLiteral("Categoría %1").arg(c)},
                                        {"amount", texto2(t.porCategoria[c])}});
    for (int p = 0; p < kProductos; ++p)
        productos.append(QJsonObject{{"productId", QStringLiteral("prod-%1").arg(p)},
                                     {"productName", QStringLiteral("Producto %1").arg(p)},
                                     {"quantity", t.unidades[p]},
                                     {"revenue", texto2(t.porProducto[p])}});
    // The balances add up to 5,500,000 and the overdue part, 50,000 for every odd supplier, to
    // 250,000. Both sums are written as literals in the profit and loss body below, so a change
    // here must be carried there.
    for (int s = 0; s < kProveedores; ++s)
        proveedores.append(QJsonObject{{"supplierId", QStringLiteral("sup-%1").arg(s)},
                                       {"nombre", QStringLiteral("Proveedor %1").arg(s)},
                                       {"cuentas", 1 + s % 3},
                                       {"saldo", texto2(100000.0 * (s + 1))},
                                       {"vencido", texto2(s % 2 ? 50000.0 : 0.0)}});
    double valorTotal = 0;
    double valorDe[kSucursales] = {};
    for (int b = 0; b < kSucursales; ++b)
        for (int i = 0; i < kIngredientes; ++i) {
            // Computed without draws, so the valuation is the same for any `dias`: from 1,500 for
            // the first ingredient in the first branch to 120,100 for the last in the second.
            const double valor = (i + 1) * 1500.0 + b * 100;
            valorTotal += valor;
            valorDe[b] += valor;
            existencias.append(QJsonObject{{"branchId", QStringLiteral("branch-%1").arg(b)},
                                           {"branchName", sucursal(b)},
                                           {"ingredientId", QStringLiteral("ing-%1").arg(i)},
                                           {"ingredientName", QStringLiteral("Ingrediente %1").arg(i)},
                                           {"currentStock", texto2(i * 0.75)},
                                           {"unit", i % 2 ? "kg" : "und"},
                                           {"value", texto2(valor)}});
        }
    for (int b = 0; b < kSucursales; ++b)
        valorPorSucursal.append(QJsonObject{{"branchId", QStringLiteral("branch-%1").arg(b)},
                                            {"branchName", sucursal(b)},
                                            {"amount", texto2(valorDe[b])}});

    // Fixed shares of the sales. The order counts use integer division: a month's 660 orders give
    // 6 here and 1 in the next object, and a very short run gives 0.
    const QJsonObject cortesias{{"monto", texto2(ventas * 0.01)}, {"pedidos", pedidos / 100}};
    const QJsonObject noPagado{{"monto", texto2(ventas * 0.002)}, {"pedidos", pedidos / 500}};
    // Generic because some bodies are objects and others bare arrays, and QJsonDocument can be
    // built from either.
    const auto bytes = [](const auto &json) { return QJsonDocument(json).toJson(QJsonDocument::Compact); };
    using R = ReportsProvider::Reporte;
    // Slots are addressed by enumerator, so the assignments may be reordered freely, but every
    // report needs its own.
    ReportsProvider::Cuerpos c;
    // The average guards against dividing by zero when there are no orders, as with `dias` at 0.
    c[size_t(R::SalesSummary)] = bytes(QJsonObject{{"totalSales", texto2(ventas)},
                                                   {"orderCount", pedidos},
                                                   {"averageTicket", texto2(pedidos ? ventas / pedidos : 0)},
                                                   {"byPaymentMethod", porMetodo},
                                                   {"byDay", porDia},
                                                   {"byBranch", porSucursal},
                                                   {"cortesias", cortesias},
                                                   {"noPagado", noPagado}});
    c[size_t(R::SalesByProduct)] = bytes(productos);
    c[size_t(R::ExpensesSummary)] = bytes(QJsonObject{{"total", texto2(gastosTotales)},
                                                      {"byCategory", porCategoria},
                                                      {"byBranch", gastosPorSucursal},
                                                      {"porPagar", texto2(gastosTotales * 0.2)}});
    c[size_t(R::ProfitAndLoss)] =
        bytes(QJsonObject{{"sales", texto2(ventas)},
                          {"expenses", texto2(gastosTotales)},
                          {"netProfit", texto2(ventas - gastosTotales)},
                          {"byBranch", balancePorSucursal},
                          {"cortesias", cortesias},
                          {"noPagado", noPagado},
                          {"porPagar", QJsonObject{{"total", texto2(5500000)},
                                                   {"vencido", texto2(250000)},
                                                   {"cuentas", 20},
                                                   {"vencidas", 5},
                                                   {"porProveedor", proveedores}}}});
    c[size_t(R::CashSessions)] = bytes(sesiones);
    c[size_t(R::InventoryValuation)] = bytes(
        QJsonObject{{"total", texto2(valorTotal)}, {"byBranch", valorPorSucursal}, {"items", existencias}});
    c[size_t(R::CashLedger)] = bytes(pagos);
    c[size_t(R::SalesLedger)] = bytes(lineas);
    c[size_t(R::ExpensesLedger)] = bytes(gastos);
    c[size_t(R::InventoryMovements)] = bytes(movimientos);
    return c;
}

} // namespace datos_de_reportes
