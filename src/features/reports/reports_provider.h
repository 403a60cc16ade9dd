#pragma once
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/reports/report_models.h"

#include <QByteArray>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

class ApiClient;
class AuthProvider;

// The management reports of a period and a branch filter: the ten reports loaded at once, their last
// results for the reports screen and its dashboard, and the five spreadsheets the server makes.
//
// The period starts as the first of this month (local midnight) to now, over all branches; it lasts
// for the run, and a sign-out returns the period's branch filter, the results and the error to their
// start values (the period itself stays).
//
// A load is applied whole or not at all: the ten replies are read only after the last has arrived,
// and when any request fails or any reply cannot be read, none of that load's results is assigned
// (the screens would otherwise show two periods' figures side by side under one period) and `error`
// holds why. Of overlapping loads only the latest started one assigns its results and ends `loading`;
// an earlier one that finishes later changes nothing.
class ReportsProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime start READ start NOTIFY changed)
    // Only its calendar date counts.
    Q_PROPERTY(QDateTime end READ end NOTIFY changed)
    // "" for all branches.
    Q_PROPERTY(QString branchId READ branchIdParaQml NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Why the latest load failed; "" while none did.
    Q_PROPERTY(QString error READ errorParaQml NOTIFY changed)
    // The load itself, for the screen's face (its "Reintentar" runs cargarTodo).
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    // The single reports: null until a load brings them, then the record's value.
    Q_PROPERTY(QVariant salesSummary READ salesSummaryParaQml NOTIFY changed)
    Q_PROPERTY(QVariant expensesSummary READ expensesSummaryParaQml NOTIFY changed)
    Q_PROPERTY(QVariant profitAndLoss READ profitAndLossParaQml NOTIFY changed)
    Q_PROPERTY(QVariant inventoryValuation READ inventoryValuationParaQml NOTIFY changed)
    // The lists, in the server's order, as models a view reads only where it shows rows. Each is
    // replaced whole (one reset) when a load is applied.
    Q_PROPERTY(ModeloDeListaBase *salesByProduct READ modeloSalesByProduct CONSTANT)
    Q_PROPERTY(ModeloDeListaBase *cashSessions READ modeloCashSessions CONSTANT)
    Q_PROPERTY(ModeloDeListaBase *cashLedger READ modeloCashLedger CONSTANT)
    Q_PROPERTY(ModeloDeListaBase *inventoryMovements READ modeloInventoryMovements CONSTANT)
    Q_PROPERTY(ModeloDeListaBase *salesLedger READ modeloSalesLedger CONSTANT)
    Q_PROPERTY(ModeloDeListaBase *expensesLedger READ modeloExpensesLedger CONSTANT)

public:
    // The ten reports in the order they are requested and applied.
    enum class Reporte {
        SalesSummary,
        SalesByProduct,
        ExpensesSummary,
        ProfitAndLoss,
        CashSessions,
        InventoryValuation,
        CashLedger,
        SalesLedger,
        ExpensesLedger,
        InventoryMovements,
    };
    static constexpr int kReportes = 10;
    // The bodies of the ten replies, indexed by Reporte.
    using Cuerpos = std::array<QByteArray, kReportes>;

    // The five spreadsheets.
    enum class Exportacion { SalesSummary, ExpensesSummary, ProfitAndLoss, CashSessions, Inventory };
    Q_ENUM(Exportacion)

    // Where an export's bytes go: saveAndOpenFile by default; tests save into a folder of their own.
    using Guardar = std::function<QCoro::Task<QString>(QByteArray bytes, QString nombre)>;

    ReportsProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~ReportsProvider() override;

    [[nodiscard]] const QDateTime &start() const { return m_start; }
    [[nodiscard]] const QDateTime &end() const { return m_end; }
    [[nodiscard]] const std::optional<QString> &branchId() const { return m_branchId; }
    [[nodiscard]] bool loading() const { return m_carga.ocupado(); }
    [[nodiscard]] std::optional<QString> error() const {
        return m_carga.fallida() ? std::optional<QString>(m_carga.error()) : std::nullopt;
    }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }

    [[nodiscard]] const std::optional<SalesSummary> &salesSummary() const { return m_salesSummary; }
    [[nodiscard]] const QList<ProductSales> &salesByProduct() const { return m_salesByProduct.valores(); }
    [[nodiscard]] const std::optional<ExpensesSummary> &expensesSummary() const { return m_expensesSummary; }
    [[nodiscard]] const std::optional<ProfitAndLoss> &profitAndLoss() const { return m_profitAndLoss; }
    [[nodiscard]] const QList<CashSessionSummary> &cashSessions() const { return m_cashSessions.valores(); }
    [[nodiscard]] const QList<CashLedgerEntry> &cashLedger() const { return m_cashLedger.valores(); }
    [[nodiscard]] const std::optional<InventoryValuation> &inventoryValuation() const {
        return m_inventoryValuation;
    }
    [[nodiscard]] const QList<InventoryMovementEntry> &inventoryMovements() const {
        return m_inventoryMovements.valores();
    }
    [[nodiscard]] const QList<SalesLedgerEntry> &salesLedger() const { return m_salesLedger.valores(); }
    [[nodiscard]] const QList<ExpenseLedgerEntry> &expensesLedger() const {
        return m_expensesLedger.valores();
    }

    // Loads the ten reports of the current period and branch. Completes normally when the load fails
    // too (the failure goes to `error`).
    QCoro::Task<void> loadAll();
    // For QML: starts loadAll without waiting for it.
    Q_INVOKABLE void cargarTodo();

    // Each stores its change, then starts loadAll without waiting for it.
    Q_INVOKABLE void setDateRange(const QDateTime &start, const QDateTime &end);
    // Both ends become the given moment's calendar date at local midnight.
    Q_INVOKABLE void setSingleDay(const QDateTime &day);
    // "" for all branches.
    Q_INVOKABLE void setBranchId(const QString &branchId);

    // The query of the period and branch: "from" and "to" as the day bounds of start's and end's
    // calendar dates, then "branchId" only when one is chosen, each value encoded.
    [[nodiscard]] QString query() const;
    // The path of each report's request as it is sent.
    [[nodiscard]] QString rutaDe(Reporte reporte) const;
    // The path and file name of each spreadsheet.
    [[nodiscard]] QString rutaDeExportacion(Exportacion exportacion) const;
    [[nodiscard]] static QString nombreDeArchivo(Exportacion exportacion);

    // Each downloads one spreadsheet, saves the bytes unchanged under its name and returns the saved
    // file's path. Failures (refusal, no answer, a file that cannot be written) reach the caller.
    QCoro::Task<QString> exportSalesSummary();
    QCoro::Task<QString> exportExpensesSummary();
    QCoro::Task<QString> exportProfitAndLoss();
    QCoro::Task<QString> exportCashSessions();
    QCoro::Task<QString> exportInventory();
    QCoro::Task<QString> exportar(Exportacion exportacion);
    // For QML: resolves to {ok, path, error} (path "" on failure, error "" on success) instead of
    // throwing, since a QML task that throws never calls its then().
    Q_INVOKABLE QCoro::QmlTask exportarDesdeQml(Exportacion exportacion);
    Q_INVOKABLE QCoro::QmlTask exportSalesSummaryDesdeQml();
    Q_INVOKABLE QCoro::QmlTask exportExpensesSummaryDesdeQml();
    Q_INVOKABLE QCoro::QmlTask exportProfitAndLossDesdeQml();
    Q_INVOKABLE QCoro::QmlTask exportCashSessionsDesdeQml();
    Q_INVOKABLE QCoro::QmlTask exportInventoryDesdeQml();

    void setGuardar(Guardar guardar) { m_guardar = std::move(guardar); }

    // The ten results of one load, read whole before any is assigned.
    struct Resultados {
        SalesSummary salesSummary;
        QList<ProductSales> salesByProduct;
        ExpensesSummary expensesSummary;
        ProfitAndLoss profitAndLoss;
        QList<CashSessionSummary> cashSessions;
        InventoryValuation inventoryValuation;
        QList<CashLedgerEntry> cashLedger;
        QList<SalesLedgerEntry> salesLedger;
        QList<ExpenseLedgerEntry> expensesLedger;
        QList<InventoryMovementEntry> inventoryMovements;
    };
    // Reads the ten reply bodies; throws the first reading failure.
    [[nodiscard]] static Resultados leerCuerpos(const Cuerpos &cuerpos);
    // Reads the ten reply bodies and, when every one reads, assigns all ten results and notifies once;
    // throws the first reading failure, having assigned nothing. The benchmark calls it without a
    // network.
    void aplicarCuerpos(const Cuerpos &cuerpos);

signals:
    void changed();

private:
    void limpiar();
    void aplicar(Resultados resultados);
    [[nodiscard]] QString branchIdParaQml() const { return m_branchId.value_or(QString()); }
    [[nodiscard]] const QString &errorParaQml() const { return m_carga.error(); }
    [[nodiscard]] QVariant salesSummaryParaQml() const;
    [[nodiscard]] QVariant expensesSummaryParaQml() const;
    [[nodiscard]] QVariant profitAndLossParaQml() const;
    [[nodiscard]] QVariant inventoryValuationParaQml() const;
    [[nodiscard]] ModeloDeListaBase *modeloSalesByProduct() { return &m_salesByProduct; }
    [[nodiscard]] ModeloDeListaBase *modeloCashSessions() { return &m_cashSessions; }
    [[nodiscard]] ModeloDeListaBase *modeloCashLedger() { return &m_cashLedger; }
    [[nodiscard]] ModeloDeListaBase *modeloInventoryMovements() { return &m_inventoryMovements; }
    [[nodiscard]] ModeloDeListaBase *modeloSalesLedger() { return &m_salesLedger; }
    [[nodiscard]] ModeloDeListaBase *modeloExpensesLedger() { return &m_expensesLedger; }

    ApiClient &m_api;
    QDateTime m_start;
    QDateTime m_end;
    std::optional<QString> m_branchId;
    std::optional<SalesSummary> m_salesSummary;
    ModeloDeFilas<ProductSales> m_salesByProduct;
    std::optional<ExpensesSummary> m_expensesSummary;
    std::optional<ProfitAndLoss> m_profitAndLoss;
    ModeloDeFilas<CashSessionSummary> m_cashSessions;
    ModeloDeFilas<CashLedgerEntry> m_cashLedger;
    std::optional<InventoryValuation> m_inventoryValuation;
    ModeloDeFilas<InventoryMovementEntry> m_inventoryMovements;
    ModeloDeFilas<SalesLedgerEntry> m_salesLedger;
    ModeloDeFilas<ExpenseLedgerEntry> m_expensesLedger;
    Guardar m_guardar;
    EstadoDeCarga m_carga;
};
