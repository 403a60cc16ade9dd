/*
 * Reads the sale history's JSON into plain value objects and writes the texts a history row shows.
 * SaleHistoryPage::fromJson passes SaleHistoryEntry::fromJson to leerLista as the reader of the
 * sales, then takes the page counters itself. The row texts are worked out from the stored fields
 * on each call and build on one another: primeraLinea starts from origen, and segundaLinea
 * includes mediosDePago.
 */
#include "features/history/sale_history_models.h"

#include "core/etiqueta_de_mesa.h"
#include "core/fechas.h"
#include "core/formas_de_pago.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/money.h"

#include <QJsonArray>
#include <cmath>

namespace {

// A count that must be a JSON number when present, taken whole.
int enteroLeniente(const LectorJson &l, const char *clave, int siFalta) {
    // An absent key gives the caller's fallback and is no error; a value of the wrong type goes to
    // fallar.
    if (!l.tiene(clave)) return siFalta;
    const QJsonValue v = l.valor(clave);
    if (!v.isDouble()) l.fallar(QStringLiteral("\"%1\" no es un número").arg(QLatin1String(clave)));
    const double n = v.toDouble();
    // The bound lies below the int maximum of 2147483647, because casting a double outside the int
    // range is undefined behaviour.
    if (!std::isfinite(n) || std::fabs(n) > 2e9)
        l.fallar(QStringLiteral("\"%1\" está fuera de rango").arg(QLatin1String(clave)));
    // Truncates toward zero: 3.9 gives 3 and -3.9 gives -3.
    return int(std::trunc(n));
}

std::optional<QString> textoLeniente(const LectorJson &l, const char *clave) {
    if (!l.tiene(clave)) return std::nullopt;
    return textoDeJson(l.valor(clave));
}

} // namespace

SaleHistoryEntry SaleHistoryEntry::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("venta"));
    Campos c;
    c.id = l.texto("id");
    // Tested by hand because enteroLeniente would turn a missing number into 0 without complaint.
    if (!l.tiene("orderNumber")) l.fallar(QStringLiteral("falta \"orderNumber\""));
    c.orderNumber = enteroLeniente(l, "orderNumber", 0);
    if (l.tiene("closedAt")) c.closedAt = l.instante("closedAt");
    // Without the key the channel keeps the "DINE_IN" of Campos, which origen writes as "Salón"
    // when there is no table.
    if (l.tiene("channel")) c.channel = textoDeJson(l.valor("channel"));
    c.tableName = textoLeniente(l, "tableName");
    c.waiterName = textoLeniente(l, "waiterName");
    c.customerName = textoLeniente(l, "customerName");
    // toArray gives an empty array for a missing or non-array value, so such a sale just has no
    // payment methods.
    for (const QJsonValue &m : l.objeto().value(QLatin1String("paymentMethods")).toArray())
        c.paymentMethods << textoDeJson(m);
    c.articulos = enteroLeniente(l, "articulos", 0);
    c.total = leerNumero(l.valor("total"), 0.0).value_or(0.0);
    return SaleHistoryEntry(std::move(c));
}

QString SaleHistoryEntry::mediosDePago() const {
    QStringList nombres;
    for (const QString &codigo : m_c.paymentMethods)
        nombres << nombreDeFormaDePago(codigo);
    return nombres.join(QStringLiteral(" + "));
}

QString SaleHistoryEntry::origen() const {
    if (m_c.tableName) return etiquetaDeMesa(*m_c.tableName);
    if (m_c.channel == QLatin1String("DELIVERY")) return QStringLiteral("Domicilio");
    if (m_c.channel == QLatin1String("TAKEOUT")) return QStringLiteral("Para llevar");
    if (m_c.channel == QLatin1String("PLATFORM")) return QStringLiteral("Plataforma");
    // A counter sale has no table, and the reports call it by its place.
    if (m_c.channel == QLatin1String("COUNTER")) return QStringLiteral("Mostrador");
    // Reached by "DINE_IN" without a table and by any channel not listed above.
    return QStringLiteral("Salón");
}

QString SaleHistoryEntry::primeraLinea() const {
    QString linea = origen();
    if (m_c.customerName && !m_c.customerName->isEmpty()) linea += QStringLiteral(" · ") + *m_c.customerName;
    return linea;
}

QString SaleHistoryEntry::segundaLinea() const {
    // Only the item count is always present, so the separator never dangles: one item, waiter
    // "Ana", no closing time and no payments give "1 artículo · Ana". A count of 0 takes the
    // plural.
    QStringList partes;
    if (m_c.closedAt) partes << diaYMesConHoraDoce(*m_c.closedAt);
    partes << QString::number(m_c.articulos) +
                  (m_c.articulos == 1 ? QStringLiteral(" artículo") : QStringLiteral(" artículos"));
    if (!m_c.paymentMethods.isEmpty()) partes << mediosDePago();
    if (m_c.waiterName && !m_c.waiterName->isEmpty()) partes << *m_c.waiterName;
    return partes.join(QStringLiteral(" · "));
}

QString SaleHistoryEntry::totalEscrito() const {
    return Money::format(m_c.total);
}

SaleHistoryPage SaleHistoryPage::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("página del historial"));
    SaleHistoryPage p;
    p.ventas = leerLista<SaleHistoryEntry>(l.listaOpcional("ventas"), QStringLiteral("\"ventas\""),
                                           &SaleHistoryEntry::fromJson);
    p.total = enteroLeniente(l, "total", 0);
    // The fallbacks repeat the struct's defaults; page and page size both enter the provider's
    // test for further pages, so they have to stay plausible together.
    p.pagina = enteroLeniente(l, "pagina", 1);
    p.porPagina = enteroLeniente(l, "porPagina", 30);
    return p;
}
