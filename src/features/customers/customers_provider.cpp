/*
 * Each customer operation becomes one HTTP request through ApiClient, and its JSON reply is read
 * into models for the awaiting caller. Only search and sign-out touch the state: m_busqueda
 * decides whether an answer still counts, and m_filas holds the rows on show. The other coroutines
 * build their path, await the reply and return what they read, so a failure passes straight
 * through them.
 */
#include "features/customers/customers_provider.h"

#include "core/app_exceptions.h"
#include "core/lectura_json.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "core/tareas.h"
#include "features/auth/auth_provider.h"

#include <QJsonObject>
#include <exception>

namespace {

// An id the server gave is normally a plain segment; encoded, one holding "/" or "?" still names
// that one customer instead of another path.
QString rutaDe(const QString &customerId, QLatin1String resto = {}) {
    // Only the id is encoded; resto is appended as it is, so its slash stays a separator. The id
    // "a/b" with "/orders" gives "/customers/a%2Fb/orders".
    return QStringLiteral("/customers/") + componenteDeUri(customerId) + resto;
}

CustomerModel cliente(const QJsonValue &reply) {
    return CustomerModel::fromJson(reply);
}

// The path is taken by value because the coroutine can resume after the caller's string is gone.
// The api is only referenced and must outlive the request.
QCoro::Task<QList<CustomerModel>> leerClientes(ApiClient &api, QString path) {
    const QJsonValue reply = co_await api.get(path);
    co_return leerLista<CustomerModel>(reply, QStringLiteral("lista de clientes"), &cliente);
}

} // namespace

CustomersProvider::CustomersProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_busqueda(QStringLiteral("los clientes")) {
    // loading() reads m_busqueda, so its changes have to be passed on for bindings to notice them.
    connect(&m_busqueda, &EstadoDeCarga::changed, this, &CustomersProvider::changed);
    connect(&auth, &AuthProvider::sesionCerrada, this, &CustomersProvider::limpiar);
}

CustomersProvider::~CustomersProvider() = default;

void CustomersProvider::limpiar() {
    // This makes a search still in flight stale. Emptying the rows alone would let its answer fill
    // the list again after the sign-out.
    m_busqueda.limpiar();
    m_filas.reemplazar({});
    emit changed();
}

QCoro::Task<void> CustomersProvider::search(QString text) {
    const QString path = text.isEmpty() ? QStringLiteral("/customers")
                                        : QStringLiteral("/customers?search=") + componenteDeUri(text);
    // The rows are replaced inside this callback, not after the await, so that correr can withhold
    // it from an overtaken search.
    auto lectura = m_busqueda.correr<QList<CustomerModel>>(
        leerClientes(m_api, path),
        [this](const QList<CustomerModel> &nuevos) { m_filas.reemplazar(nuevos); });
    const Respuesta<QList<CustomerModel>> r = co_await std::move(lectura);
    // The failure is held in r until here; without this line a failed search would look finished
    // to the caller.
    r.relanzar();
}

// Bypasses m_busqueda, so loading does not change either. Unlike search, an empty text still sends
// the search parameter.
QCoro::Task<QList<CustomerModel>> CustomersProvider::encontrar(QString text) {
    auto lectura = leerClientes(m_api, QStringLiteral("/customers?search=") + componenteDeUri(text));
    co_return co_await std::move(lectura);
}

QCoro::Task<CustomerModel> CustomersProvider::getOne(QString customerId) {
    const QJsonValue reply = co_await m_api.get(rutaDe(customerId));
    co_return cliente(reply);
}

QCoro::Task<QList<CustomerOrderSummary>> CustomersProvider::getOrderHistory(QString customerId) {
    const QJsonValue reply = co_await m_api.get(rutaDe(customerId, QLatin1String("/orders")));
    co_return leerLista<CustomerOrderSummary>(reply, QStringLiteral("pedidos del cliente"),
                                              &CustomerOrderSummary::fromJson);
}

QCoro::Task<CustomerModel> CustomersProvider::create(ClienteNuevo datos) {
    // Name and phone are sent even when empty; checking them is left to the caller.
    QJsonObject body;
    body.insert(QStringLiteral("name"), datos.name);
    body.insert(QStringLiteral("phone"), datos.phone);
    if (!datos.email.isEmpty()) body.insert(QStringLiteral("email"), datos.email);
    if (!datos.notes.isEmpty()) body.insert(QStringLiteral("notes"), datos.notes);
    const QJsonValue reply = co_await m_api.post(QStringLiteral("/customers"), body);
    co_return cliente(reply);
}

QCoro::Task<HistorialDeSaldo> CustomersProvider::historialDeSaldo(QString customerId) {
    const QJsonValue reply = co_await m_api.get(rutaDe(customerId, QLatin1String("/saldo")));
    const LectorJson l(reply, QStringLiteral("saldo del cliente"));
    HistorialDeSaldo h;
    h.balance = *leerNumero(l.valor("balance"), 0.0);
    h.movimientos = leerLista<MovimientoDeSaldo>(
        l.listaOpcional("movimientos"), QStringLiteral("movimientos de saldo"), &MovimientoDeSaldo::fromJson);
    co_return h;
}

// The returned customer is not written into m_filas, so a listed row keeps its old values until a
// later search replaces it.
QCoro::Task<CustomerModel> CustomersProvider::anotarSaldo(QString customerId, QString notes, double amount) {
    QJsonObject body;
    body.insert(QStringLiteral("amount"), amount);
    body.insert(QStringLiteral("notes"), notes);
    const QJsonValue reply = co_await m_api.post(rutaDe(customerId, QLatin1String("/saldo")), body);
    co_return cliente(reply);
}

QCoro::Task<CustomerModel> CustomersProvider::adjustLoyalty(QString customerId, int points, QString reason) {
    QJsonObject body;
    body.insert(QStringLiteral("points"), points);
    body.insert(QStringLiteral("reason"), reason);
    const QJsonValue reply =
        co_await m_api.post(rutaDe(customerId, QLatin1String("/loyalty-adjustment")), body);
    co_return cliente(reply);
}

// search throws on failure, which QML cannot catch, so the task is wrapped into a result.
QCoro::QmlTask CustomersProvider::searchDesdeQml(const QString &text) {
    return comoResultado(search(text));
}
