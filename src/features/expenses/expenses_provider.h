#pragma once
#include "core/carga.h"
#include "core/json_ordenado.h"
#include "core/modelo_de_lista.h"
#include "features/expenses/expense_models.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class ApiClient;
class AuthProvider;

// One expense to record, as the new expense form (or a purchase) gives it. Amounts are the numbers
// the caller read with Money::parse.
struct NuevoGasto {
    // Owed: bought on credit, it stays among the payables until paid off.
    bool aCredito = false;
    QString branchId;
    std::optional<QString> cashSessionId;
    QString categoryId;
    // Made once per form and sent on every attempt from it, so a retry after a lost answer books once.
    QString clientRequestId;
    double amount = 0;
    QString description;
    QDateTime expenseDate;
    QString invoiceNumber;
    QString receiptNumber;
    bool paidFromCash = false;
    std::optional<QString> paymentMethod;
    std::optional<double> subtotal;
    std::optional<double> taxes;
    std::optional<QString> supplierId;
    // Sent only for an owed expense.
    std::optional<QDateTime> venceEl;
};

// The expense categories, the expenses of a branch under a stored filter, and the branch's payables
// with their payments. Online only: nothing is queued, cached or driven by realtime events.
//
// The filter (category, first and last day) and the include-settled switch are kept for the run, so
// they apply to the next load of whatever branch is selected then; a sign-out returns everything to
// its start values and sets aside the replies still on their way.
//
// Each list keeps the reply of the latest request started for it, and its busy flag follows that
// request: a reply to an earlier request, success or failure, changes nothing and reaches its caller
// as a quiet return (what it would have shown is no longer asked for).
//
// A change that the server stored is reported as stored: when only the reload after it fails, the
// change returns that failure's message instead of throwing (a retry would book it twice), and the
// list keeps the message in its load error.
class ExpensesProvider : public QObject {
    Q_OBJECT
    // ExpenseCategoryModel values keyed by id, in the server's order.
    Q_PROPERTY(ModeloDeListaBase *categories READ modeloDeCategorias CONSTANT)
    // ExpenseModel values keyed by id, in the server's order.
    Q_PROPERTY(ModeloDeListaBase *expenses READ modeloDeGastos CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // "" while no category filter is stored.
    Q_PROPERTY(QString categoryId READ categoryIdParaQml NOTIFY changed)
    // Invalid while that side of the date filter is open.
    Q_PROPERTY(QDate from READ fromParaQml NOTIFY changed)
    Q_PROPERTY(QDate to READ toParaQml NOTIFY changed)
    // CuentaPorPagar values keyed by id, in the server's order.
    Q_PROPERTY(ModeloDeListaBase *cuentasPorPagar READ modeloDeCuentas CONSTANT)
    Q_PROPERTY(bool cargandoCuentas READ cargandoCuentas NOTIFY changed)
    Q_PROPERTY(bool verPagadas READ verPagadas NOTIFY changed)
    // Why the latest load of each list failed; "" once one succeeds.
    Q_PROPERTY(QString errorDeGastos READ errorDeGastos NOTIFY changed)
    Q_PROPERTY(QString errorDeCuentas READ errorDeCuentas NOTIFY changed)
    // The loads of the three lists, for the pages that show them. The categories' runs itself; the
    // expenses' and the payables' are run by the page's state, which knows the branch.
    Q_PROPERTY(EstadoDeCarga *cargaDeCategorias READ cargaDeCategorias CONSTANT)
    Q_PROPERTY(EstadoDeCarga *cargaDeGastos READ cargaDeGastos CONSTANT)
    Q_PROPERTY(EstadoDeCarga *cargaDeCuentas READ cargaDeCuentas CONSTANT)

public:
    using Gastos = ModeloDeLista<ExpenseModel, &ExpenseModel::id>;
    using Cuentas = ModeloDeLista<CuentaPorPagar, &CuentaPorPagar::id>;
    using Categorias = ModeloDeLista<ExpenseCategoryModel, &ExpenseCategoryModel::id>;

    ExpensesProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~ExpensesProvider() override;

    [[nodiscard]] const QList<ExpenseCategoryModel> &categories() const { return m_categorias.valores(); }
    [[nodiscard]] const QList<ExpenseModel> &expenses() const { return m_gastos.valores(); }
    [[nodiscard]] bool isLoading() const { return m_cargaDeGastos.ocupado(); }
    [[nodiscard]] const std::optional<QString> &categoryId() const { return m_categoryId; }
    [[nodiscard]] const std::optional<QDate> &from() const { return m_from; }
    [[nodiscard]] const std::optional<QDate> &to() const { return m_to; }
    [[nodiscard]] const QList<CuentaPorPagar> &cuentasPorPagar() const { return m_cuentas.valores(); }
    [[nodiscard]] bool cargandoCuentas() const { return m_cargaDeCuentas.ocupado(); }
    [[nodiscard]] bool verPagadas() const { return m_verPagadas; }
    [[nodiscard]] const QString &errorDeGastos() const { return m_cargaDeGastos.error(); }
    [[nodiscard]] const QString &errorDeCuentas() const { return m_cargaDeCuentas.error(); }
    [[nodiscard]] EstadoDeCarga *cargaDeCategorias() { return &m_cargaDeCategorias; }
    [[nodiscard]] EstadoDeCarga *cargaDeGastos() { return &m_cargaDeGastos; }
    [[nodiscard]] EstadoDeCarga *cargaDeCuentas() { return &m_cargaDeCuentas; }

    // GET "/expenses/categories". No busy flag; a failure leaves the list, without a notification.
    QCoro::Task<void> loadCategories();
    // POST "/expenses/categories" {"name"}; the new category joins the end of the list.
    QCoro::Task<ExpenseCategoryModel> createCategory(QString name);

    // The expenses of one branch under the stored filter. A given category, first or last day replaces
    // the stored one (an empty id or an invalid date counts as not given); nothing here clears one.
    // A failure, an unreadable element included, leaves the list and reaches the caller.
    QCoro::Task<void> loadExpenses(QString branchId, std::optional<QString> categoryId = std::nullopt,
                                   std::optional<QDate> from = std::nullopt,
                                   std::optional<QDate> to = std::nullopt);
    QCoro::Task<void> clearCategoryFilter(QString branchId);
    QCoro::Task<void> clearDateFilter(QString branchId);

    // The changes. Each sends its request; a refusal or no answer reaches the caller and reloads
    // nothing. Once stored, each reloads its own list and returns the reload's failure, if any.

    // POST "/expenses" with the body of cuerpoDeGasto, then the branch's expenses.
    QCoro::Task<std::optional<QString>> createExpense(NuevoGasto gasto);
    // PATCH "/expenses/{id}/void" {}, then the branch's expenses.
    QCoro::Task<std::optional<QString>> voidExpense(QString expenseId, QString branchId);

    // The payables of one branch; a given switch replaces the stored one.
    QCoro::Task<void> cargarCuentasPorPagar(QString branchId, std::optional<bool> verPagadas = std::nullopt);
    // POST "/expenses/{id}/abonos" {"amount", "paymentMethod", "paidFromCash", "clientRequestId"},
    // then the branch's payables.
    QCoro::Task<std::optional<QString>> abonar(QString branchId, QString clientRequestId, QString expenseId,
                                               QString paymentMethod, bool paidFromCash, double amount);
    // PATCH "/expenses/{id}/abonos/{abonoId}/anular" {}, then the branch's payables.
    QCoro::Task<std::optional<QString>> anularAbono(QString branchId, QString expenseId, QString abonoId);

    // The requests as they are sent.
    [[nodiscard]] static QString rutaDeGastos(const QString &branchId,
                                              const std::optional<QString> &categoryId,
                                              const std::optional<QDate> &from,
                                              const std::optional<QDate> &to);
    [[nodiscard]] static QString rutaDeCuentas(const QString &branchId, bool verPagadas);
    // Keys in their agreed order, each only under its condition.
    [[nodiscard]] static ObjetoJsonOrdenado cuerpoDeGasto(const NuevoGasto &gasto);
    [[nodiscard]] static ObjetoJsonOrdenado cuerpoDeAbono(const QString &clientRequestId,
                                                          const QString &paymentMethod, bool paidFromCash,
                                                          double amount);

signals:
    void changed();

private:
    void limpiar();
    // One list's load: a notice as it starts and one as it ends, with the reply applied.
    template <class Filas, class T>
    QCoro::Task<void> cargarLista(EstadoDeCarga &carga, Filas &filas, QCoro::Task<QList<T>> llamada);
    // After a stored change: the reload, whose failure is returned, not thrown.
    QCoro::Task<std::optional<QString>> recargar(QCoro::Task<void> recarga);
    [[nodiscard]] ModeloDeListaBase *modeloDeGastos() { return &m_gastos; }
    [[nodiscard]] ModeloDeListaBase *modeloDeCuentas() { return &m_cuentas; }
    [[nodiscard]] ModeloDeListaBase *modeloDeCategorias() { return &m_categorias; }
    [[nodiscard]] QString categoryIdParaQml() const { return m_categoryId.value_or(QString()); }
    [[nodiscard]] QDate fromParaQml() const { return m_from.value_or(QDate()); }
    [[nodiscard]] QDate toParaQml() const { return m_to.value_or(QDate()); }

    ApiClient &m_api;
    Categorias m_categorias;
    Gastos m_gastos;
    std::optional<QString> m_categoryId;
    std::optional<QDate> m_from;
    std::optional<QDate> m_to;
    Cuentas m_cuentas;
    bool m_verPagadas = false;
    // Each list keeps the reply of its latest load; the pieces' own notices are not passed on. A
    // sign-out sets aside every load and change under way.
    EstadoDeCarga m_cargaDeCategorias;
    EstadoDeCarga m_cargaDeGastos;
    EstadoDeCarga m_cargaDeCuentas;
    Envio m_escritura;
};
