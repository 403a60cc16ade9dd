#include "features/expenses/expenses_provider.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/lectura_json.h"
#include "core/limites_del_dia.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "features/auth/auth_provider.h"

#include <QJsonObject>
#include <QPointer>
#include <exception>
#include <utility>

ExpensesProvider::ExpensesProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &ExpensesProvider::limpiar);
}

ExpensesProvider::~ExpensesProvider() = default;

QVariantList ExpensesProvider::categoriasParaQml() const {
    QVariantList out;
    out.reserve(m_categorias.size());
    for (const ExpenseCategoryModel &c : m_categorias)
        out.push_back(QVariant::fromValue(c));
    return out;
}

QString ExpensesProvider::rutaDeGastos(const QString &branchId, const std::optional<QString> &categoryId,
                                       const std::optional<QDate> &from, const std::optional<QDate> &to) {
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

QCoro::Task<void> ExpensesProvider::loadCategories() {
    QPointer<ExpensesProvider> self(this);
    ApiClient &api = m_api;
    const quint64 pedido = ++m_pedidoDeCategorias;
    const QJsonValue reply = co_await api.get(QStringLiteral("/expenses/categories"));
    QList<ExpenseCategoryModel> nuevas = leerLista<ExpenseCategoryModel>(
        reply, QStringLiteral("lista de categorías de gasto"), &ExpenseCategoryModel::fromJson);
    if (!self || pedido != self->m_pedidoDeCategorias) co_return;
    self->m_categorias = std::move(nuevas);
    emit self->changed();
}

QCoro::Task<ExpenseCategoryModel> ExpensesProvider::createCategory(QString name) {
    QPointer<ExpensesProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    QJsonObject cuerpo{{QStringLiteral("name"), name}};
    const QJsonValue reply = co_await api.post(QStringLiteral("/expenses/categories"), std::move(cuerpo));
    ExpenseCategoryModel nueva = ExpenseCategoryModel::fromJson(reply);
    if (self && sesion == self->m_sesion) {
        QList<ExpenseCategoryModel> lista = self->m_categorias;
        lista.push_back(nueva);
        self->m_categorias = std::move(lista);
        emit self->changed();
    }
    co_return nueva;
}

QCoro::Task<void> ExpensesProvider::loadExpenses(QString branchId, std::optional<QString> categoryId,
                                                 std::optional<QDate> from, std::optional<QDate> to) {
    if (categoryId && !categoryId->isEmpty()) m_categoryId = std::move(categoryId);
    if (from && from->isValid()) m_from = from;
    if (to && to->isValid()) m_to = to;

    QPointer<ExpensesProvider> self(this);
    ApiClient &api = m_api;
    const quint64 pedido = ++m_pedidoDeGastos;
    m_cargandoGastos = true;
    emit changed();

    std::exception_ptr fallo;
    QList<ExpenseModel> nuevos;
    try {
        const QJsonValue reply = co_await api.get(rutaDeGastos(branchId, m_categoryId, m_from, m_to));
        nuevos = leerLista<ExpenseModel>(reply, QStringLiteral("lista de gastos"), &ExpenseModel::fromJson);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!self || pedido != self->m_pedidoDeGastos) co_return;

    m_cargandoGastos = false;
    if (fallo) {
        m_errorDeGastos = mensajeDeError(fallo);
        qCInfo(lcApi).noquote() << "No se pudieron cargar los gastos:" << m_errorDeGastos;
    } else {
        m_errorDeGastos.clear();
        m_gastos.reemplazar(std::move(nuevos));
    }
    emit changed();
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<void> ExpensesProvider::clearCategoryFilter(QString branchId) {
    m_categoryId.reset();
    return loadExpenses(std::move(branchId));
}

QCoro::Task<void> ExpensesProvider::clearDateFilter(QString branchId) {
    m_from.reset();
    m_to.reset();
    return loadExpenses(std::move(branchId));
}

QCoro::Task<void> ExpensesProvider::cargarCuentasPorPagar(QString branchId, std::optional<bool> verPagadas) {
    if (verPagadas) m_verPagadas = *verPagadas;

    QPointer<ExpensesProvider> self(this);
    ApiClient &api = m_api;
    const quint64 pedido = ++m_pedidoDeCuentas;
    m_cargandoCuentas = true;
    emit changed();

    std::exception_ptr fallo;
    QList<CuentaPorPagar> nuevas;
    try {
        const QJsonValue reply = co_await api.get(rutaDeCuentas(branchId, m_verPagadas));
        const QDate hoy = QDate::currentDate();
        nuevas = leerLista<CuentaPorPagar>(
            reply, QStringLiteral("lista de cuentas por pagar"),
            [hoy](const QJsonValue &v) { return CuentaPorPagar::fromJson(v, hoy); });
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!self || pedido != self->m_pedidoDeCuentas) co_return;

    m_cargandoCuentas = false;
    if (fallo) {
        m_errorDeCuentas = mensajeDeError(fallo);
        qCInfo(lcApi).noquote() << "No se pudieron cargar las cuentas por pagar:" << m_errorDeCuentas;
    } else {
        m_errorDeCuentas.clear();
        m_cuentas.reemplazar(std::move(nuevas));
    }
    emit changed();
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<std::optional<QString>> ExpensesProvider::recargarGastos(QString branchId) {
    try {
        co_await loadExpenses(std::move(branchId));
    } catch (...) {
        co_return mensajeDeError(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ExpensesProvider::recargarCuentas(QString branchId) {
    try {
        co_await cargarCuentasPorPagar(std::move(branchId));
    } catch (...) {
        co_return mensajeDeError(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ExpensesProvider::createExpense(NuevoGasto gasto) {
    QPointer<ExpensesProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    ObjetoJsonOrdenado cuerpo = cuerpoDeGasto(gasto);
    (void)co_await api.postEnOrden(QStringLiteral("/expenses"), std::move(cuerpo));
    if (!self || sesion != self->m_sesion) co_return std::nullopt;
    co_return co_await self->recargarGastos(gasto.branchId);
}

QCoro::Task<std::optional<QString>> ExpensesProvider::voidExpense(QString expenseId, QString branchId) {
    QPointer<ExpensesProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    const QString ruta = QStringLiteral("/expenses/") + componenteDeUri(expenseId) + QStringLiteral("/void");
    (void)co_await api.patch(ruta, QJsonObject{});
    if (!self || sesion != self->m_sesion) co_return std::nullopt;
    co_return co_await self->recargarGastos(std::move(branchId));
}

QCoro::Task<std::optional<QString>> ExpensesProvider::abonar(QString branchId, QString clientRequestId,
                                                             QString expenseId, QString paymentMethod,
                                                             bool paidFromCash, double amount) {
    QPointer<ExpensesProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    const QString ruta =
        QStringLiteral("/expenses/") + componenteDeUri(expenseId) + QStringLiteral("/abonos");
    ObjetoJsonOrdenado cuerpo = cuerpoDeAbono(clientRequestId, paymentMethod, paidFromCash, amount);
    (void)co_await api.postEnOrden(ruta, std::move(cuerpo));
    if (!self || sesion != self->m_sesion) co_return std::nullopt;
    co_return co_await self->recargarCuentas(std::move(branchId));
}

QCoro::Task<std::optional<QString>> ExpensesProvider::anularAbono(QString branchId, QString expenseId,
                                                                  QString abonoId) {
    QPointer<ExpensesProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    const QString ruta = QStringLiteral("/expenses/") + componenteDeUri(expenseId) +
                         QStringLiteral("/abonos/") + componenteDeUri(abonoId) + QStringLiteral("/anular");
    (void)co_await api.patch(ruta, QJsonObject{});
    if (!self || sesion != self->m_sesion) co_return std::nullopt;
    co_return co_await self->recargarCuentas(std::move(branchId));
}

void ExpensesProvider::limpiar() {
    ++m_sesion;
    ++m_pedidoDeCategorias;
    ++m_pedidoDeGastos;
    ++m_pedidoDeCuentas;
    m_categorias.clear();
    m_gastos.reemplazar({});
    m_cuentas.reemplazar({});
    m_cargandoGastos = false;
    m_cargandoCuentas = false;
    m_categoryId.reset();
    m_from.reset();
    m_to.reset();
    m_verPagadas = false;
    m_errorDeGastos.clear();
    m_errorDeCuentas.clear();
    emit changed();
}
