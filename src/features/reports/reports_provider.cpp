/*
 * Loads ten reports for a period and an optional branch, and exports five of them as spreadsheets.
 * A change of dates or branch starts loadAll, which builds the ten routes from the current
 * filters, sends them together and waits for all. leerCuerpos turns the replies into one
 * Resultados, and only then does aplicar replace the members that the views read. m_carga decides
 * which load counts when several overlap. Exports take a separate path: they build their route
 * from the same filters but fetch and save one file, leaving the loaded results alone. Closing the
 * session clears the results and the branch.
 */
#include "features/reports/reports_provider.h"

#include "core/app_exceptions.h"
#include "core/file_saver_io.h"
#include "core/lectura_json.h"
#include "core/limites_del_dia.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "core/reloj.h"
#include "features/auth/auth_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QVariantMap>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {

// One of the ten requests: its body, or what made it fail and when, among the ten, that happened.
struct RespuestaDeReporte {
    // Meaningful only while fallo is null; after a failure it stays empty.
    QByteArray cuerpo;
    std::exception_ptr fallo;
    // Counts from 1 in order of completion, not of sending.
    quint64 orden = 0;
};

// Never throws: a failing request must not stop the wait for the others.
QCoro::Task<RespuestaDeReporte> pedirReporte(ApiClient &api, QString ruta,
                                             std::shared_ptr<quint64> terminadas) {
    // The route is taken by value because the coroutine outlives the call that started it; the api
    // is held by reference and must stay alive until the reply comes.
    RespuestaDeReporte r;
    try {
        r.cuerpo = co_await api.getBytes(std::move(ruta));
    } catch (...) {
        r.fallo = std::current_exception();
    }
    // Reached on success and on failure alike, so each request takes one number. The counter is a
    // plain integer shared by the ten coroutines, which therefore have to resume on the same
    // thread.
    r.orden = ++*terminadas;
    co_return r;
}

// The ten replies, read once the last has arrived; the failure that came first in time wins.
QCoro::Task<ReportsProvider::Resultados> cargarLosReportes(ApiClient &api, QList<QString> rutas) {
    // All ten are in flight before the first is awaited (tasks start when called).
    auto terminadas = std::make_shared<quint64>(0);
    // Position i here matches rutas[i], and so the Reporte whose value is i; leerCuerpos depends
    // on that match to find each body.
    std::vector<QCoro::Task<RespuestaDeReporte>> tareas;
    tareas.reserve(size_t(rutas.size()));
    for (const QString &ruta : rutas)
        tareas.push_back(pedirReporte(api, ruta, terminadas));

    ReportsProvider::Cuerpos cuerpos;
    std::exception_ptr primerFallo;
    quint64 ordenDelFallo = 0;
    for (size_t i = 0; i < tareas.size(); ++i) {
        // Waiting in index order costs nothing extra, since the requests already run side by side:
        // the total wait is that of the slowest one.
        RespuestaDeReporte r = co_await std::move(tareas[i]);
        if (r.fallo) {
            // The index says nothing about time, so orden decides. If request 2 fails as the
            // seventh to finish and request 5 as the third, the loop first keeps 2 (orden 7) and
            // then replaces it with 5, because 3 < 7.
            if (!primerFallo || r.orden < ordenDelFallo) {
                primerFallo = r.fallo;
                ordenDelFallo = r.orden;
            }
        } else {
            cuerpos[i] = std::move(r.cuerpo);
        }
    }
    // Thrown only after the loop, when no request is pending. A single failure discards the other
    // nine bodies, so results of different loads are never mixed.
    if (primerFallo) std::rethrow_exception(primerFallo);
    co_return ReportsProvider::leerCuerpos(cuerpos);
}

// Turns an export into a map with the same three keys in both outcomes: ok, path and error. A
// failure becomes ok = false with its message instead of an exception, so the QML side only has to
// look at the map.
QCoro::Task<QVariant> comoResultadoDeExportacion(QCoro::Task<QString> tarea) {
    QString ruta;
    std::exception_ptr fallo;
    try {
        ruta = co_await std::move(tarea);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (fallo) {
        const QString mensaje = mensajeDeError(fallo);
        qCInfo(lcUi).noquote() << "Exportación fallida:" << mensaje;
        co_return QVariantMap{{QStringLiteral("ok"), false},
                              {QStringLiteral("path"), QString()},
                              {QStringLiteral("error"), mensaje}};
    }
    co_return QVariantMap{
        {QStringLiteral("ok"), true}, {QStringLiteral("path"), ruta}, {QStringLiteral("error"), QString()}};
}

// The whole reply as JSON; an empty body or broken text fails it, naming the report.
QJsonValue documento(const QByteArray &cuerpo, const QString &registro) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(cuerpo, &error);
    if (error.error != QJsonParseError::NoError)
        fallarLectura(registro, cuerpo.trimmed().isEmpty()
                                    ? QStringLiteral("la respuesta vino vacía")
                                    : QStringLiteral("no es JSON válido (%1)").arg(error.errorString()));
    // A list report arrives here as an array and a summary as an object; the caller's reader,
    // filas or objeto, deals with the shape it gets.
    if (doc.isArray()) return doc.array();
    return doc.object();
}

// Reads a reply that is a single record. registro is the report's name as shown in read errors.
template <class T> T objeto(const QByteArray &cuerpo, const QString &registro) {
    return T::fromJson(documento(cuerpo, registro));
}

// Reads a reply that is a list, turning each element into a T through T::fromJson.
template <class T> QList<T> filas(const QByteArray &cuerpo, const QString &registro) {
    return leerLista<T>(documento(cuerpo, registro), registro,
                        [](const QJsonValue &e) { return T::fromJson(e); });
}

} // namespace

// Starts with the current month up to now: built on 17 March at 10:30, the range is 1 March 00:00
// to 17 March 10:30, local time. Nothing is requested here; the first load needs a call to
// loadAll, a filter change or m_carga running the callback set below.
ReportsProvider::ReportsProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_carga(QStringLiteral("los reportes")) {
    m_carga.alCargar([this] { cargarTodo(); });
    const QDateTime ahora = reloj::ahora();
    const QDate hoy = ahora.date();
    m_start = QDate(hoy.year(), hoy.month(), 1).startOfDay();
    m_end = ahora;
    connect(&auth, &AuthProvider::sesionCerrada, this, &ReportsProvider::limpiar);
}

ReportsProvider::~ReportsProvider() = default;

// Without a loaded summary the QVariant is invalid, which QML sees as undefined, so bindings must
// allow for that before the first load and after limpiar. The three getters below work alike.
QVariant ReportsProvider::salesSummaryParaQml() const {
    return m_salesSummary ? QVariant::fromValue(*m_salesSummary) : QVariant();
}
QVariant ReportsProvider::expensesSummaryParaQml() const {
    return m_expensesSummary ? QVariant::fromValue(*m_expensesSummary) : QVariant();
}
QVariant ReportsProvider::profitAndLossParaQml() const {
    return m_profitAndLoss ? QVariant::fromValue(*m_profitAndLoss) : QVariant();
}
QVariant ReportsProvider::inventoryValuationParaQml() const {
    return m_inventoryValuation ? QVariant::fromValue(*m_inventoryValuation) : QVariant();
}

// Only the local calendar dates of m_start and m_end count; their time of day is dropped and whole
// days are sent. An m_end of 17 March 10:30 therefore goes to endOfDayUtc as 17 March. Without a
// branch the parameter is left out altogether.
QString ReportsProvider::query() const {
    QString q = QStringLiteral("from=") + componenteDeUri(startOfDayUtc(m_start.toLocalTime().date())) +
                QStringLiteral("&to=") + componenteDeUri(endOfDayUtc(m_end.toLocalTime().date()));
    if (m_branchId) q += QStringLiteral("&branchId=") + componenteDeUri(*m_branchId);
    return q;
}

// A new Reporte needs its case here, a higher kReportes and its reading in leerCuerpos, because
// loadAll walks the values by number.
QString ReportsProvider::rutaDe(Reporte reporte) const {
    const auto conPeriodo = [this](QLatin1String ruta) { return ruta + QLatin1Char('?') + query(); };
    switch (reporte) {
    case Reporte::SalesSummary:
        return conPeriodo(QLatin1String("/reports/sales-summary"));
    case Reporte::SalesByProduct:
        return conPeriodo(QLatin1String("/reports/sales-by-product"));
    case Reporte::ExpensesSummary:
        return conPeriodo(QLatin1String("/reports/expenses-summary"));
    case Reporte::ProfitAndLoss:
        return conPeriodo(QLatin1String("/reports/profit-and-loss"));
    case Reporte::CashSessions:
        return conPeriodo(QLatin1String("/reports/cash-sessions-summary"));
    case Reporte::InventoryValuation:
        // The stock's value is of now: no dates, only the branch.
        return m_branchId
                   ? QStringLiteral("/reports/inventory-valuation?branchId=") + componenteDeUri(*m_branchId)
                   : QStringLiteral("/reports/inventory-valuation");
    case Reporte::CashLedger:
        return conPeriodo(QLatin1String("/reports/cash-ledger"));
    case Reporte::SalesLedger:
        return conPeriodo(QLatin1String("/reports/sales-ledger"));
    case Reporte::ExpensesLedger:
        return conPeriodo(QLatin1String("/reports/expenses-ledger"));
    case Reporte::InventoryMovements:
        return conPeriodo(QLatin1String("/reports/inventory-movements"));
    }
    // Reached only with a value outside the cases above.
    return {};
}

// Builds, for example, /reports/sales-summary/export?from=...&to=..., with branchId at the end
// when one is set. The filters are those of the moment of the call, even if the results on display
// come from an earlier load.
QString ReportsProvider::rutaDeExportacion(Exportacion exportacion) const {
    QLatin1String ruta;
    switch (exportacion) {
    case Exportacion::SalesSummary:
        ruta = QLatin1String("sales-summary/export");
        break;
    case Exportacion::ExpensesSummary:
        ruta = QLatin1String("expenses-summary/export");
        break;
    case Exportacion::ProfitAndLoss:
        ruta = QLatin1String("profit-and-loss/export");
        break;
    case Exportacion::CashSessions:
        ruta = QLatin1String("cash-sessions-summary/export");
        break;
    case Exportacion::Inventory:
        ruta = QLatin1String("inventory-valuation/export");
        break;
    }
    // Every spreadsheet carries the period, the inventory's too (its load carries none).
    return QStringLiteral("/reports/") + ruta + QLatin1Char('?') + query();
}

// The name depends on the report alone, so exports of two different periods suggest the same file
// name.
QString ReportsProvider::nombreDeArchivo(Exportacion exportacion) {
    switch (exportacion) {
    case Exportacion::SalesSummary:
        return QStringLiteral("ventas.xlsx");
    case Exportacion::ExpensesSummary:
        return QStringLiteral("gastos.xlsx");
    case Exportacion::ProfitAndLoss:
        return QStringLiteral("ganancias_y_perdidas.xlsx");
    case Exportacion::CashSessions:
        return QStringLiteral("caja.xlsx");
    case Exportacion::Inventory:
        return QStringLiteral("inventario.xlsx");
    }
    return {};
}

// For callers that cannot await. Dropping a QCoro task does not cancel its coroutine, so the load
// goes on after this returns.
void ReportsProvider::cargarTodo() {
    // loadAll never throws: its failure goes to `error`.
    auto carga = loadAll();
    Q_UNUSED(carga);
}

// The filters are stored before the signal, so listeners already read the new range while the
// results are still those of the old one.
void ReportsProvider::setDateRange(const QDateTime &start, const QDateTime &end) {
    m_start = start;
    m_end = end;
    emit changed();
    cargarTodo();
}

// Start and end are the same midnight, yet the day is covered in full: query() uses only the dates
// and stretches the end to the close of that day.
void ReportsProvider::setSingleDay(const QDateTime &day) {
    const QDateTime medianoche = day.toLocalTime().date().startOfDay();
    setDateRange(medianoche, medianoche);
}

// An empty id means no branch filter, and is stored as no value so that the routes omit branchId
// rather than send it blank.
void ReportsProvider::setBranchId(const QString &branchId) {
    if (branchId.isEmpty())
        m_branchId.reset();
    else
        m_branchId = branchId;
    emit changed();
    cargarTodo();
}

// The routes are built before anything is awaited, so a filter changed during the load does not
// touch requests already sent; it starts a load of its own.
QCoro::Task<void> ReportsProvider::loadAll() {
    QList<QString> rutas;
    rutas.reserve(kReportes);
    for (int i = 0; i < kReportes; ++i)
        rutas.append(rutaDe(Reporte(i)));
    // Of overlapping loads only the latest started is applied; a sign-out drops every one on its way.
    auto carga = m_carga.correr<Resultados>(cargarLosReportes(m_api, std::move(rutas)),
                                            [this](const Resultados &r) { aplicar(r); });
    // Announced once the load has been handed to m_carga, so listeners can pick up that it has
    // begun.
    emit changed();
    const Respuesta<Resultados> r = co_await std::move(carga);
    // A load that was overtaken or dropped ends silently; signalling it would announce a change
    // that did not happen.
    if (r.vigente()) emit changed();
}

// Works on the bodies alone and touches no member, so an exception from any reader leaves the
// provider untouched.
ReportsProvider::Resultados ReportsProvider::leerCuerpos(const Cuerpos &c) {
    using R = Reporte;
    // Bodies are found by the numeric value of Reporte, the same index under which
    // cargarLosReportes stored them.
    const auto cuerpo = [&c](R r) -> const QByteArray & { return c[size_t(r)]; };

    // Everything is read before anything is assigned: one unreadable reply leaves every result as it was.
    const QString rSales = QStringLiteral("resumen de ventas");
    // The integer check receives the raw body, not the parsed JSON, and runs ahead of the typed
    // read. Both get the same report name, so their errors point to the same report.
    exigirEnterosEscritos(cuerpo(R::SalesSummary), {QLatin1String("orderCount")}, rSales);
    SalesSummary salesSummary = objeto<SalesSummary>(cuerpo(R::SalesSummary), rSales);

    const QString rProductos = QStringLiteral("ventas por producto");
    exigirEnterosEscritos(cuerpo(R::SalesByProduct), {QLatin1String("quantity")}, rProductos);
    QList<ProductSales> salesByProduct = filas<ProductSales>(cuerpo(R::SalesByProduct), rProductos);

    ExpensesSummary expensesSummary =
        objeto<ExpensesSummary>(cuerpo(R::ExpensesSummary), QStringLiteral("resumen de gastos"));
    ProfitAndLoss profitAndLoss =
        objeto<ProfitAndLoss>(cuerpo(R::ProfitAndLoss), QStringLiteral("ganancias y pérdidas"));
    QList<CashSessionSummary> cashSessions =
        filas<CashSessionSummary>(cuerpo(R::CashSessions), QStringLiteral("sesiones de caja"));
    InventoryValuation inventoryValuation =
        objeto<InventoryValuation>(cuerpo(R::InventoryValuation), QStringLiteral("valor del inventario"));

    const QString rCaja = QStringLiteral("pagos recibidos");
    exigirEnterosEscritos(cuerpo(R::CashLedger), {QLatin1String("orderNumber")}, rCaja);
    QList<CashLedgerEntry> cashLedger = filas<CashLedgerEntry>(cuerpo(R::CashLedger), rCaja);

    const QString rLineas = QStringLiteral("líneas vendidas");
    // Two fields of each line are checked here, the order number and the quantity.
    exigirEnterosEscritos(cuerpo(R::SalesLedger), {QLatin1String("orderNumber"), QLatin1String("quantity")},
                          rLineas);
    QList<SalesLedgerEntry> salesLedger = filas<SalesLedgerEntry>(cuerpo(R::SalesLedger), rLineas);

    QList<ExpenseLedgerEntry> expensesLedger =
        filas<ExpenseLedgerEntry>(cuerpo(R::ExpensesLedger), QStringLiteral("gastos del periodo"));
    QList<InventoryMovementEntry> inventoryMovements = filas<InventoryMovementEntry>(
        cuerpo(R::InventoryMovements), QStringLiteral("movimientos de inventario"));

    // The values are matched by position, so this order must follow that of Resultados.
    return Resultados{std::move(salesSummary),      std::move(salesByProduct), std::move(expensesSummary),
                      std::move(profitAndLoss),     std::move(cashSessions),   std::move(inventoryValuation),
                      std::move(cashLedger),        std::move(salesLedger),    std::move(expensesLedger),
                      std::move(inventoryMovements)};
}

// Applies bodies already at hand, without requests and without m_carga. If one cannot be read, the
// exception leaves before aplicar and no signal is sent.
void ReportsProvider::aplicarCuerpos(const Cuerpos &cuerpos) {
    aplicar(leerCuerpos(cuerpos));
    emit changed();
}

// Takes the results by value so that each part can be moved into its member. It emits nothing: the
// callers signal once, after all ten are in place.
void ReportsProvider::aplicar(Resultados r) {
    m_salesSummary = std::move(r.salesSummary);
    m_salesByProduct.reemplazar(std::move(r.salesByProduct));
    m_expensesSummary = std::move(r.expensesSummary);
    m_profitAndLoss = std::move(r.profitAndLoss);
    m_cashSessions.reemplazar(std::move(r.cashSessions));
    m_cashLedger.reemplazar(std::move(r.cashLedger));
    m_inventoryValuation = std::move(r.inventoryValuation);
    m_inventoryMovements.reemplazar(std::move(r.inventoryMovements));
    m_salesLedger.reemplazar(std::move(r.salesLedger));
    m_expensesLedger.reemplazar(std::move(r.expensesLedger));
}

// Route and file name are fixed before the download starts, and after it only locals are used, so
// later filter changes do not affect this export. A failed download or save travels to the caller
// through the task.
QCoro::Task<QString> ReportsProvider::exportar(Exportacion exportacion) {
    const QString ruta = rutaDeExportacion(exportacion);
    const QString nombre = nombreDeArchivo(exportacion);
    // Kept by value: the bytes are handed on after the provider may have changed its saver.
    const Guardar guardar = m_guardar;
    QByteArray bytes = co_await m_api.getBytes(ruta);
    // A saver set on the provider takes the place of saveAndOpenFile; both receive the bytes and
    // the suggested name, and the text they return becomes the result.
    if (guardar) {
        QCoro::Task<QString> guardado = guardar(std::move(bytes), nombre);
        co_return co_await std::move(guardado);
    }
    QCoro::Task<QString> guardado = saveAndOpenFile(std::move(bytes), nombre);
    co_return co_await std::move(guardado);
}

QCoro::Task<QString> ReportsProvider::exportSalesSummary() {
    return exportar(Exportacion::SalesSummary);
}
QCoro::Task<QString> ReportsProvider::exportExpensesSummary() {
    return exportar(Exportacion::ExpensesSummary);
}
QCoro::Task<QString> ReportsProvider::exportProfitAndLoss() {
    return exportar(Exportacion::ProfitAndLoss);
}
QCoro::Task<QString> ReportsProvider::exportCashSessions() {
    return exportar(Exportacion::CashSessions);
}
QCoro::Task<QString> ReportsProvider::exportInventory() {
    return exportar(Exportacion::Inventory);
}

// Shared by the five entry points for QML below. The plain export methods above throw on failure,
// while these always deliver the ok, path and error map.
QCoro::QmlTask ReportsProvider::exportarDesdeQml(Exportacion exportacion) {
    return comoResultadoDeExportacion(exportar(exportacion));
}
QCoro::QmlTask ReportsProvider::exportSalesSummaryDesdeQml() {
    return exportarDesdeQml(Exportacion::SalesSummary);
}
QCoro::QmlTask ReportsProvider::exportExpensesSummaryDesdeQml() {
    return exportarDesdeQml(Exportacion::ExpensesSummary);
}
QCoro::QmlTask ReportsProvider::exportProfitAndLossDesdeQml() {
    return exportarDesdeQml(Exportacion::ProfitAndLoss);
}
QCoro::QmlTask ReportsProvider::exportCashSessionsDesdeQml() {
    return exportarDesdeQml(Exportacion::CashSessions);
}
QCoro::QmlTask ReportsProvider::exportInventoryDesdeQml() {
    return exportarDesdeQml(Exportacion::Inventory);
}

// Runs when the session closes. The date range is kept, while the branch and all ten results go.
// Unlike setBranchId, it starts no load, as there is no session left to ask with.
void ReportsProvider::limpiar() {
    // The loads on their way belong to the session that ended.
    m_carga.limpiar();
    m_branchId.reset();
    m_salesSummary.reset();
    m_salesByProduct.reemplazar({});
    m_expensesSummary.reset();
    m_profitAndLoss.reset();
    m_cashSessions.reemplazar({});
    m_cashLedger.reemplazar({});
    m_inventoryValuation.reset();
    m_inventoryMovements.reemplazar({});
    m_salesLedger.reemplazar({});
    m_expensesLedger.reemplazar({});
    // Sent last, so listeners find everything already empty.
    emit changed();
}
