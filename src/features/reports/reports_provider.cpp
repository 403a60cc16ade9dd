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
#include <QPointer>
#include <QVariantMap>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {

// One of the ten requests: its body, or what made it fail and when, among the ten, that happened.
struct RespuestaDeReporte {
    QByteArray cuerpo;
    std::exception_ptr fallo;
    quint64 orden = 0;
};

// Never throws: a failing request must not stop the wait for the others.
QCoro::Task<RespuestaDeReporte> pedir(ApiClient &api, QString ruta, std::shared_ptr<quint64> terminadas) {
    RespuestaDeReporte r;
    try {
        r.cuerpo = co_await api.getBytes(std::move(ruta));
    } catch (...) {
        r.fallo = std::current_exception();
    }
    r.orden = ++*terminadas;
    co_return r;
}

QCoro::Task<QVariant> comoResultadoDeExportacion(QCoro::Task<QString> tarea) {
    QString ruta;
    try {
        ruta = co_await std::move(tarea);
    } catch (...) {
        const QString mensaje = mensajeDeError(std::current_exception());
        qCInfo(lcUi).noquote() << "Exportación fallida:" << mensaje;
        co_return QVariantMap{{QStringLiteral("ok"), false},
                              {QStringLiteral("path"), QString()},
                              {QStringLiteral("error"), mensaje}};
    }
    co_return QVariantMap{
        {QStringLiteral("ok"), true}, {QStringLiteral("path"), ruta}, {QStringLiteral("error"), QString()}};
}

QCoro::Task<void> sinEsperar(QCoro::Task<void> tarea) {
    try {
        co_await std::move(tarea);
    } catch (...) {
        qCWarning(lcUi).noquote() << "Falló la carga de los reportes:"
                                  << mensajeDeError(std::current_exception());
    }
}

// The whole reply as JSON; an empty body or broken text fails it, naming the report.
QJsonValue documento(const QByteArray &cuerpo, const QString &registro) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(cuerpo, &error);
    if (error.error != QJsonParseError::NoError)
        fallarLectura(registro, cuerpo.trimmed().isEmpty()
                                    ? QStringLiteral("la respuesta vino vacía")
                                    : QStringLiteral("no es JSON válido (%1)").arg(error.errorString()));
    if (doc.isArray()) return doc.array();
    return doc.object();
}

template <class T> T objeto(const QByteArray &cuerpo, const QString &registro) {
    return T::fromJson(documento(cuerpo, registro));
}

template <class T> QList<T> filas(const QByteArray &cuerpo, const QString &registro) {
    return leerLista<T>(documento(cuerpo, registro), registro,
                        [](const QJsonValue &e) { return T::fromJson(e); });
}

} // namespace

ReportsProvider::ReportsProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api) {
    const QDateTime ahora = reloj::ahora();
    const QDate hoy = ahora.date();
    m_start = QDate(hoy.year(), hoy.month(), 1).startOfDay();
    m_end = ahora;
    connect(&auth, &AuthProvider::sesionCerrada, this, &ReportsProvider::limpiar);
}

ReportsProvider::~ReportsProvider() = default;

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

QString ReportsProvider::query() const {
    QString q = QStringLiteral("from=") + componenteDeUri(startOfDayUtc(m_start.toLocalTime().date())) +
                QStringLiteral("&to=") + componenteDeUri(endOfDayUtc(m_end.toLocalTime().date()));
    if (m_branchId) q += QStringLiteral("&branchId=") + componenteDeUri(*m_branchId);
    return q;
}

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
    return {};
}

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

void ReportsProvider::cargarTodo() {
    sinEsperar(loadAll());
}

void ReportsProvider::setDateRange(const QDateTime &start, const QDateTime &end) {
    m_start = start;
    m_end = end;
    emit changed();
    cargarTodo();
}

void ReportsProvider::setSingleDay(const QDateTime &day) {
    const QDateTime medianoche = day.toLocalTime().date().startOfDay();
    setDateRange(medianoche, medianoche);
}

void ReportsProvider::setBranchId(const QString &branchId) {
    if (branchId.isEmpty())
        m_branchId.reset();
    else
        m_branchId = branchId;
    emit changed();
    cargarTodo();
}

QCoro::Task<void> ReportsProvider::loadAll() {
    const quint64 carga = ++m_carga;
    m_loading = true;
    m_error.reset();
    emit changed();

    // All ten are in flight before the first is awaited (tasks start when called).
    auto terminadas = std::make_shared<quint64>(0);
    std::vector<QCoro::Task<RespuestaDeReporte>> tareas;
    tareas.reserve(kReportes);
    for (int i = 0; i < kReportes; ++i)
        tareas.push_back(pedir(m_api, rutaDe(Reporte(i)), terminadas));

    QPointer<ReportsProvider> self(this);
    Cuerpos cuerpos;
    std::exception_ptr primerFallo;
    quint64 ordenDelFallo = 0;
    for (int i = 0; i < kReportes; ++i) {
        RespuestaDeReporte r = co_await std::move(tareas[size_t(i)]);
        if (r.fallo) {
            if (!primerFallo || r.orden < ordenDelFallo) {
                primerFallo = r.fallo;
                ordenDelFallo = r.orden;
            }
        } else {
            cuerpos[size_t(i)] = std::move(r.cuerpo);
        }
    }
    // A later load, or a sign-out, has taken over: what this one brought is no longer asked for.
    if (!self || m_carga != carga) co_return;

    m_loading = false;
    if (primerFallo) {
        m_error = mensajeDeError(primerFallo);
        qCInfo(lcUi).noquote() << "Los reportes no cargaron:" << *m_error;
        emit changed();
        co_return;
    }
    try {
        aplicarCuerpos(cuerpos);
    } catch (...) {
        m_error = mensajeDeError(std::current_exception());
        qCWarning(lcUi).noquote() << "Los reportes no se pudieron leer:" << *m_error;
        emit changed();
    }
}

void ReportsProvider::aplicarCuerpos(const Cuerpos &c) {
    using R = Reporte;
    const auto cuerpo = [&c](R r) -> const QByteArray & { return c[size_t(r)]; };

    // Everything is read before anything is assigned: one unreadable reply leaves every result as it was.
    const QString rSales = QStringLiteral("resumen de ventas");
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
    exigirEnterosEscritos(cuerpo(R::SalesLedger), {QLatin1String("orderNumber"), QLatin1String("quantity")},
                          rLineas);
    QList<SalesLedgerEntry> salesLedger = filas<SalesLedgerEntry>(cuerpo(R::SalesLedger), rLineas);

    QList<ExpenseLedgerEntry> expensesLedger =
        filas<ExpenseLedgerEntry>(cuerpo(R::ExpensesLedger), QStringLiteral("gastos del periodo"));
    QList<InventoryMovementEntry> inventoryMovements = filas<InventoryMovementEntry>(
        cuerpo(R::InventoryMovements), QStringLiteral("movimientos de inventario"));

    m_salesSummary = std::move(salesSummary);
    m_salesByProduct.reemplazar(std::move(salesByProduct));
    m_expensesSummary = std::move(expensesSummary);
    m_profitAndLoss = std::move(profitAndLoss);
    m_cashSessions.reemplazar(std::move(cashSessions));
    m_cashLedger.reemplazar(std::move(cashLedger));
    m_inventoryValuation = std::move(inventoryValuation);
    m_inventoryMovements.reemplazar(std::move(inventoryMovements));
    m_salesLedger.reemplazar(std::move(salesLedger));
    m_expensesLedger.reemplazar(std::move(expensesLedger));
    emit changed();
}

QCoro::Task<QString> ReportsProvider::exportar(Exportacion exportacion) {
    const QString ruta = rutaDeExportacion(exportacion);
    const QString nombre = nombreDeArchivo(exportacion);
    // Kept by value: the bytes are handed on after the provider may have changed its saver.
    const Guardar guardar = m_guardar;
    QByteArray bytes = co_await m_api.getBytes(ruta);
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

void ReportsProvider::limpiar() {
    // The loads on their way belong to the session that ended.
    ++m_carga;
    m_loading = false;
    m_error.reset();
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
    emit changed();
}
