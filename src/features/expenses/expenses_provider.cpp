/*
 * Loads the expense categories, expenses and payables from the server, and sends the changes made
 * to them. A load runs through its list's EstadoDeCarga, which tells whether the reply is still
 * current before the rows are replaced. A change runs through the shared m_escritura, rethrows a
 * failure, and, for expenses and payments, then reloads the affected list under the stored filter
 * or switch. Sign-out resets the loads, the lists and the filter together.
 */
#include "features/expenses/expenses_provider.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/lectura_json.h"
#include "core/limites_del_dia.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "core/tareas.h"
#include "features/auth/auth_provider.h"

#include <QJsonObject>
#include <functional>
#include <utility>

ExpensesProvider::ExpensesProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_cargaDeCategorias(QStringLiteral("las categorías de gasto")),
      m_cargaDeGastos(QStringLiteral("los gastos")),
      m_cargaDeCuentas(QStringLiteral("las cuentas por pagar")) {
    // Only the connection needs the auth provider, so no reference to it is kept.
    connect(&auth, &AuthProvider::sesionCerrada, this, &ExpensesProvider::limpiar);
    // Opening the categories page and its "Reintentar"; a failure stays in the piece.
    m_cargaDeCategorias.alCargar([this] { soltar(loadCategories()); });
}

ExpensesProvider::~ExpensesProvider() = default;

QString ExpensesProvider::rutaDeGastos(const QString &branchId, const std::optional<QString> &categoryId,
                                       const std::optional<QDate> &from, const std::optional<QDate> &to) {
    // Only the filters that are set become parameters: branch b1 with category c1 and no dates
    // gives "/expenses?branchId=b1&categoryId=c1". Values are encoded one by one, so a character
    // such as & inside an id cannot start another parameter.
    QString ruta = QStringLiteral("/expenses?branchId=") + componenteDeUri(branchId);
    if (categoryId) ruta += QStringLiteral("&categoryId=") + componenteDeUri(*categoryId);
    if (from) ruta += QStringLiteral("&from=") + componenteDeUri(startOfDayUtc(*from));
    if (to) ruta += QStringLiteral("&to=") + componenteDeUri(endOfDayUtc(*to));
    return ruta;
}

QString ExpensesProvider::rutaDeCuentas(const QString &branchId, bool verPagadas) {
    return QStringLiteral("/cuentas-por-pagar?branchId=") + componenteDeUri(branchId) +
           QStringLiteral("&incluirPagadas=") +
           (verPagadas ? QStringLiteral("true") : QStringLiteral("false"));
}

ObjetoJsonOrdenado ExpensesProvider::cuerpoDeGasto(const NuevoGasto &g) {
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("clientRequestId"), g.clientRequestId);
    // The key is left out for an expense that is not owed, rather than sent as false. The due date
    // sits inside this branch, so one left over in the form is dropped when the expense is not on
    // credit.
    if (g.aCredito) {
        cuerpo.insert(QStringLiteral("aCredito"), true);
        if (g.venceEl) cuerpo.insert(QStringLiteral("venceEl"), instanteParaElServidor(*g.venceEl));
    }
    cuerpo.insert(QStringLiteral("branchId"), g.branchId);
    cuerpo.insert(QStringLiteral("categoryId"), g.categoryId);
    if (g.supplierId) cuerpo.insert(QStringLiteral("supplierId"), *g.supplierId);
    cuerpo.insert(QStringLiteral("description"), g.description);
    cuerpo.insert(QStringLiteral("amount"), g.amount);
    cuerpo.insert(QStringLiteral("expenseDate"), instanteParaElServidor(g.expenseDate));
    // These two are plain strings, where empty means not given; the optional fields are tested for
    // presence instead, so an empty text held in one of them would be sent.
    if (!g.receiptNumber.isEmpty()) cuerpo.insert(QStringLiteral("receiptNumber"), g.receiptNumber);
    if (!g.invoiceNumber.isEmpty()) cuerpo.insert(QStringLiteral("invoiceNumber"), g.invoiceNumber);
    if (g.paymentMethod) cuerpo.insert(QStringLiteral("paymentMethod"), *g.paymentMethod);
    if (g.subtotal) cuerpo.insert(QStringLiteral("subtotal"), *g.subtotal);
    if (g.taxes) cuerpo.insert(QStringLiteral("taxes"), *g.taxes);
    cuerpo.insert(QStringLiteral("paidFromCash"), g.paidFromCash);
    if (g.cashSessionId) cuerpo.insert(QStringLiteral("cashSessionId"), *g.cashSessionId);
    return cuerpo;
}

ObjetoJsonOrdenado ExpensesProvider::cuerpoDeAbono(const QString &clientRequestId,
                                                   const QString &paymentMethod, bool paidFromCash,
                                                   double amount) {
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("amount"), amount);
    cuerpo.insert(QStringLiteral("paymentMethod"), paymentMethod);
    cuerpo.insert(QStringLiteral("paidFromCash"), paidFromCash);
    cuerpo.insert(QStringLiteral("clientRequestId"), clientRequestId);
    return cuerpo;
}

namespace {

// The texts and the reader are taken by value because the coroutine uses them after the caller's
// temporaries are gone. The ApiClient is only referenced and must outlive the request.
template <class T>
QCoro::Task<QList<T>> leerListaDe(ApiClient &api, QString ruta, QString queEs,
                                  std::function<T(const QJsonValue &)> leer) {
    const QJsonValue reply = co_await api.get(ruta);
    co_return leerLista<T>(reply, queEs, leer);
}

QCoro::Task<ExpenseCategoryModel> crearCategoria(ApiClient &api, QString name) {
    QJsonObject cuerpo{{QStringLiteral("name"), name}};
    const QJsonValue reply = co_await api.post(QStringLiteral("/expenses/categories"), std::move(cuerpo));
    co_return ExpenseCategoryModel::fromJson(reply);
}

QCoro::Task<void> enviarCambio(ApiClient &api, QByteArray metodo, QString ruta, ObjetoJsonOrdenado cuerpo) {
    // Only "PATCH" is recognised: it sends an empty object and ignores cuerpo, so a PATCH that
    // needs a body cannot go through here as it stands. Any other method name is sent as an
    // ordered POST. The reply is discarded, since the callers reload the list instead.
    if (metodo == "PATCH")
        (void)co_await api.patch(ruta, QJsonObject{});
    else
        (void)co_await api.postEnOrden(ruta, std::move(cuerpo));
}

} // namespace

template <class Filas, class T>
QCoro::Task<void> ExpensesProvider::cargarLista(EstadoDeCarga &carga, Filas &filas,
                                                QCoro::Task<QList<T>> llamada) {
    // Started here but awaited only after the notice, so that listeners read the busy flag while
    // the request is under way. Awaiting in this line would delay the first notice until the reply
    // had come.
    auto lectura = carga.correr(std::move(llamada));
    emit changed();
    Respuesta<QList<T>> r = co_await std::move(lectura);
    // A reply to an earlier load, or from before a sign-out, is set aside quietly.
    if (!r.vigente()) co_return;
    // On failure the rows already shown stay as they are.
    if (!r.fallo()) filas.reemplazar(std::move(*r.siVigente()));
    // Must come before relanzar, which leaves the coroutine by throwing on a failure; otherwise
    // the screen would not be told that the load ended or that its error text changed.
    emit changed();
    r.relanzar();
}

// The message comes from the exception that the reload rethrows. The wait is tied to the session
// through m_escritura, and an empty result means there is no failure to report.
QCoro::Task<std::optional<QString>> ExpensesProvider::recargar(QCoro::Task<void> recarga) {
    auto espera = m_escritura.enLaMismaSesion<void>(std::move(recarga));
    const Respuesta<void> r = co_await std::move(espera);
    if (r.fallo()) co_return r.error();
    co_return std::nullopt;
}

QCoro::Task<void> ExpensesProvider::loadCategories() {
    auto lectura = m_cargaDeCategorias.correr(leerListaDe<ExpenseCategoryModel>(
        m_api, QStringLiteral("/expenses/categories"), QStringLiteral("lista de categorías de gasto"),
        [](const QJsonValue &v) { return ExpenseCategoryModel::fromJson(v); }));
    Respuesta<QList<ExpenseCategoryModel>> r = co_await std::move(lectura);
    // Rethrowing before the list is touched skips both the replacement and the notice. That is why
    // this load does not use cargarLista, which notifies at the start and on failure too.
    r.relanzar();
    if (!r.vigente()) co_return;
    m_categorias.reemplazar(std::move(*r.siVigente()));
    emit changed();
}

QCoro::Task<ExpenseCategoryModel> ExpensesProvider::createCategory(QString name) {
    auto envio = m_escritura.correr(crearCategoria(m_api, std::move(name)));
    Respuesta<ExpenseCategoryModel> r = co_await std::move(envio);
    r.relanzar();
    if (r.vigente()) {
        // Copied, not moved, because the same category is still handed to the caller below. After
        // a sign-out the list is left alone, but the caller still gets the result.
        m_categorias.poner(*r.siVigente());
        emit changed();
    }
    co_return std::move(r).entregar();
}

QCoro::Task<void> ExpensesProvider::loadExpenses(QString branchId, std::optional<QString> categoryId,
                                                 std::optional<QDate> from, std::optional<QDate> to) {
    // This is a plain function that returns a task, so the filter is stored before the request is
    // built and stays stored even if the load fails. With category c1 stored, a call that gives
    // only a first day asks for c1 from that day on.
    if (categoryId && !categoryId->isEmpty()) m_categoryId = std::move(categoryId);
    if (from && from->isValid()) m_from = from;
    if (to && to->isValid()) m_to = to;
    return cargarLista(m_cargaDeGastos, m_gastos,
                       leerListaDe<ExpenseModel>(m_api, rutaDeGastos(branchId, m_categoryId, m_from, m_to),
                                                 QStringLiteral("lista de gastos"), [](const QJsonValue &v) {
                                                     return ExpenseModel::fromJson(v);
                                                 }));
}

QCoro::Task<void> ExpensesProvider::clearCategoryFilter(QString branchId) {
    // Has to be reset here first: loadExpenses takes a missing category as "keep the stored one".
    // The date filter still applies to the reload.
    m_categoryId.reset();
    return loadExpenses(std::move(branchId));
}

QCoro::Task<void> ExpensesProvider::clearDateFilter(QString branchId) {
    // Both ends are cleared together, while the category filter is kept.
    m_from.reset();
    m_to.reset();
    return loadExpenses(std::move(branchId));
}

QCoro::Task<void> ExpensesProvider::cargarCuentasPorPagar(QString branchId, std::optional<bool> verPagadas) {
    if (verPagadas) m_verPagadas = *verPagadas;
    // Taken once, when the request is made, and copied into the reader, so every row counts from
    // the same day even if the reply arrives after midnight.
    const QDate hoy = QDate::currentDate();
    return cargarLista(
        m_cargaDeCuentas, m_cuentas,
        leerListaDe<CuentaPorPagar>(m_api, rutaDeCuentas(branchId, m_verPagadas),
                                    QStringLiteral("lista de cuentas por pagar"),
                                    [hoy](const QJsonValue &v) { return CuentaPorPagar::fromJson(v, hoy); }));
}

QCoro::Task<std::optional<QString>> ExpensesProvider::createExpense(NuevoGasto gasto) {
    auto envio =
        m_escritura.correr(enviarCambio(m_api, "POST", QStringLiteral("/expenses"), cuerpoDeGasto(gasto)));
    const Respuesta<void> r = co_await std::move(envio);
    // A refusal throws here, before any reload, so the caller can tell "not stored" from "stored
    // but not reloaded".
    r.relanzar();
    if (!r.vigente()) co_return std::nullopt;
    // The reload keeps the stored filter, so an expense just saved under category B does not
    // appear while the list is filtered by category A. The branch is still readable because gasto
    // lives in the coroutine's own frame.
    co_return co_await recargar(loadExpenses(gasto.branchId));
}

QCoro::Task<std::optional<QString>> ExpensesProvider::voidExpense(QString expenseId, QString branchId) {
    const QString ruta = QStringLiteral("/expenses/") + componenteDeUri(expenseId) + QStringLiteral("/void");
    // The empty body is only there to fill the parameter, as enviarCambio ignores it for a PATCH.
    auto envio = m_escritura.correr(enviarCambio(m_api, "PATCH", ruta, {}));
    const Respuesta<void> r = co_await std::move(envio);
    r.relanzar();
    if (!r.vigente()) co_return std::nullopt;
    co_return co_await recargar(loadExpenses(std::move(branchId)));
}

QCoro::Task<std::optional<QString>> ExpensesProvider::abonar(QString branchId, QString clientRequestId,
                                                             QString expenseId, QString paymentMethod,
                                                             bool paidFromCash, double amount) {
    const QString ruta =
        QStringLiteral("/expenses/") + componenteDeUri(expenseId) + QStringLiteral("/abonos");
    auto envio = m_escritura.correr(enviarCambio(
        m_api, "POST", ruta, cuerpoDeAbono(clientRequestId, paymentMethod, paidFromCash, amount)));
    const Respuesta<void> r = co_await std::move(envio);
    r.relanzar();
    if (!r.vigente()) co_return std::nullopt;
    // Uses the stored switch: with verPagadas off, the reload asks the server to leave out settled
    // payables, including one that this payment has just paid off.
    co_return co_await recargar(cargarCuentasPorPagar(std::move(branchId)));
}

QCoro::Task<std::optional<QString>> ExpensesProvider::anularAbono(QString branchId, QString expenseId,
                                                                  QString abonoId) {
    const QString ruta = QStringLiteral("/expenses/") + componenteDeUri(expenseId) +
                         QStringLiteral("/abonos/") + componenteDeUri(abonoId) + QStringLiteral("/anular");
    auto envio = m_escritura.correr(enviarCambio(m_api, "PATCH", ruta, {}));
    const Respuesta<void> r = co_await std::move(envio);
    r.relanzar();
    if (!r.vigente()) co_return std::nullopt;
    // The payables are fetched again rather than adjusted here, because the paid and owed figures
    // are the server's.
    co_return co_await recargar(cargarCuentasPorPagar(std::move(branchId)));
}

void ExpensesProvider::limpiar() {
    // The loads and the pending change are reset as well as the lists, so that a reply still on
    // its way cannot fill the emptied lists with the previous session's rows.
    m_cargaDeCategorias.limpiar();
    m_cargaDeGastos.limpiar();
    m_cargaDeCuentas.limpiar();
    m_escritura.limpiar();
    m_categorias.reemplazar({});
    m_gastos.reemplazar({});
    m_cuentas.reemplazar({});
    m_categoryId.reset();
    m_from.reset();
    m_to.reset();
    m_verPagadas = false;
    // One notice after everything is reset, so listeners do not read a half-cleared filter.
    emit changed();
}
