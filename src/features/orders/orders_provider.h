#pragma once
#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/modelo_de_lista.h"
#include "features/orders/order_model.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVariantList>

#include <optional>

class ApiClient;
class AppDatabase;
class AuthProvider;
class OutboxEntry;
class PedidosSinConexion;
class SyncEngine;
class SyncResult;

// The open orders reach QML row by row, keyed by order id: a realtime event touches one row.
using ModeloDePedidos = ModeloDeLista<OrderModel, &OrderModel::id>;

// The server cannot take the change yet: the order (or the line) exists only on this computer until
// its queued creation is sent.
class SinSincronizarException : public AppException {
public:
    using AppException::AppException;
};

// The server could not be reached and the change could not be queued on this computer either: it was
// not made, and nothing of it is shown.
class CambioNoGuardadoException : public AppException {
public:
    using AppException::AppException;
};

// One payment to register, as the payment split makes it.
struct PagoAEnviar {
    QString clientRequestId;
    QString method;
    double amount = 0;
    std::optional<double> tenderedAmount; // cash only
    std::optional<QString> nota;          // "CORTESIA" and "NO_PAGO" only, trimmed

    // The body of POST ".../payments" (and of its queued entry).
    [[nodiscard]] QJsonObject cuerpo() const;
};

// What registering a bill's payments came to.
struct ResultadoDelCobro {
    // The payments the server accepted or that were queued.
    QSet<QString> enviados;
    // The order ended closed, as far as the server said (a later refusal does not reopen it).
    bool cerrada = false;
    // At least one payment waits in the outbox.
    bool enCola = false;
    // Why the server refused a payment, or why one could not be queued.
    std::optional<QString> error;

    friend bool operator==(const ResultadoDelCobro &, const ResultadoDelCobro &) = default;
};

// The optional fields of a new order; a customer field that is given is sent even when empty.
struct DatosDelPedido {
    std::optional<QString> tableId;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> deliveryAddress;
    std::optional<QString> platformName;
};

// The orders of the selected branch: the open ones (`orders`, shared by every order screen) and the
// unfinished takeout and delivery ones, every order request of the REST interface, and the only writer
// of the outbox's three kinds of entry. Creating an order, adding lines and registering payments fall
// back to the outbox when the server cannot be reached; the queued entry is on disk before the change
// is shown, and a change that cannot be queued is reported as not made. A provisional order id
// ("local-...") is resolved through the sync engine before any request uses it; while it stays
// provisional, lines and payments for it go straight to the queue, behind its creation.
//
// The lists belong to one session: AuthProvider::sesionCerrada empties them, and a reply that arrives
// after it changes nothing. They hold one branch's orders: a load or a new order of another branch
// empties them first, so a provisional order shows only on its own branch's screens. Each queued
// change is stamped with its order's branch.
class OrdersProvider : public QObject {
    Q_OBJECT
    // The open orders, one row per order.
    Q_PROPERTY(ModeloDeListaBase *orders READ modeloDePedidos CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // OrderModel values, newest first.
    Q_PROPERTY(QVariantList domiciliosSinTerminar READ domiciliosParaQml NOTIFY changed)

public:
    OrdersProvider(ApiClient &api, AppDatabase &database, SyncEngine &sync, AuthProvider &auth,
                   QObject *parent = nullptr);
    ~OrdersProvider() override;

    [[nodiscard]] const QList<OrderModel> &orders() const { return m_orders->valores(); }
    [[nodiscard]] const ModeloDePedidos &modelo() const { return *m_orders; }
    // Any load of the open orders started in this session still runs, not only the latest.
    [[nodiscard]] bool loading() const { return m_carga.enCurso(); }
    // The unfinished takeout and delivery orders as last fetched (and changed since).
    [[nodiscard]] const QList<OrderModel> &domicilios() const { return m_domicilios; }

    // GET the branch's open orders, within the bounds when given. They replace `orders`, followed by
    // the provisional orders held. Without the server, `orders` stays and the orders still waiting in
    // the outbox are added. Other failures reach the caller and change nothing.
    QCoro::Task<void> loadOpenOrders(QString branchId, std::optional<QDateTime> desde = std::nullopt,
                                     std::optional<QDateTime> hasta = std::nullopt);
    // The same load; true when the server's answer to this very load is what `orders` now holds
    // (false on the offline path, or when a later load started first: only the latest one started
    // changes the list).
    QCoro::Task<bool> cargarAbiertas(QString branchId, std::optional<QDateTime> desde = std::nullopt,
                                     std::optional<QDateTime> hasta = std::nullopt);
    // Open orders created before `inicio`; no state change.
    QCoro::Task<QList<OrderModel>> pendientesAnteriores(QString branchId, QDateTime inicio);
    // Every order of the range, whatever its status; no state change.
    QCoro::Task<QList<OrderModel>> pedidosDelDia(QString branchId, QDateTime desde, QDateTime hasta);
    // Replaces the unfinished takeout and delivery orders; without the server the list stays, silently.
    // When loads overlap only the latest one started replaces it.
    QCoro::Task<void> cargarDomiciliosSinTerminar(QString branchId);
    QCoro::Task<QJsonObject> getReceipt(QString orderId);
    QCoro::Task<void> linkCustomer(QString orderId, QString customerId);
    // Each sets the line's status locally once the server took it. A provisional order or line is
    // refused with SinSincronizarException before any request.
    QCoro::Task<void> updateLineStatus(QString orderId, QString lineId, QString status);
    QCoro::Task<void> cancelLine(QString orderId, QString lineId);
    // The reply replaces the order; one that is no longer open leaves both lists.
    QCoro::Task<void> markDelivered(QString orderId);

    // Without the server, returns the provisional order ("local-" + its clientRequestId) once its
    // creation is queued; throws CambioNoGuardadoException when it cannot be queued. The screens pass
    // the clientRequestId they keep for the cart (PedidoPorCrear), so pressing again after a lost reply
    // repeats the same order; without one, a new id is made for this call alone.
    QCoro::Task<OrderModel> createOrder(QString branchId, QList<CartLineDraft> lines, QString channel,
                                        DatosDelPedido datos = {},
                                        std::optional<QString> clientRequestId = std::nullopt);
    QCoro::Task<void> addLines(QString orderId, QList<CartLineDraft> lines);
    // Sends the payments one by one ("SALDO" first); a refusal or a payment that cannot be queued is
    // reported in `error`, not thrown.
    QCoro::Task<ResultadoDelCobro> registrarPagos(QString orderId, QList<PagoAEnviar> pagos);

    [[nodiscard]] std::optional<OrderModel> findOpenOrderForTable(const QString &tableId) const;
    // In `orders`, else among the unfinished ones; a provisional id also finds the order the server
    // made of it.
    [[nodiscard]] std::optional<OrderModel> buscar(const QString &orderId) const;
    // The unfinished takeout and delivery orders together with the open orders that are not at a
    // table, once each (the open copy wins), newest first.
    [[nodiscard]] QList<OrderModel> domiciliosSinTerminar() const;

signals:
    void changed();

public slots:
    // One event map of the realtime channel ("order.created", "order.line.added",
    // "order.line.status_changed", "order.closed"; any other type is ignored). Never throws: a map that
    // cannot be read is dropped and logged.
    void applyRealtimeEvent(const QJsonObject &event);

private:
    void applySyncResult(const SyncResult &result);
    void aplicarEvento(const QJsonObject &event);
    void aplicarResultado(const SyncResult &result);
    // The branch's orders still waiting in `cola` (the outbox as read) join the open list.
    // `enElServidor`: clientRequestIds of orders the server listed; their queued copies are not added.
    void restorePendingLocalOrders(const QVector<OutboxEntry> &cola, const QString &branchId,
                                   const QSet<QString> &enElServidor = {});
    // The lists are about to hold `branchId`'s orders: another branch's go first. True when they did.
    bool pasarASucursal(const QString &branchId);
    // Whether a change for the order (its server id) must wait in the outbox behind earlier changes of
    // it that are still there after one drain. Not vigente when the session ended meanwhile.
    QCoro::Task<Respuesta<bool>> detrasDeLaCola(QString destino);
    // Orders listed by an event before the outbox was first read: those it says are charged go then.
    void alLeerLaCola();

    // `cambio` applied to the order in both lists; true (and notified) when either held it.
    template <class Cambio> bool actualizar(const QString &orderId, Cambio &&cambio);
    bool actualizarEstadoDeLinea(const QString &orderId, const QString &lineId, const QString &status);
    void sumarPagado(const QString &orderId, double monto);
    void quitarDeAbiertas(const QString &orderId);
    void marcarCerradoEnDomicilios(const QString &orderId, const QString &status);
    // The id the lists hold the order under: the server's once the order was synced.
    [[nodiscard]] QString idEnLasListas(const QString &orderId) const;
    // The server's id for the order, or SinSincronizarException while it is provisional.
    [[nodiscard]] QString idEnElServidor(const QString &orderId) const;
    void limpiar();
    [[nodiscard]] ModeloDeListaBase *modeloDePedidos() const { return m_orders; }
    [[nodiscard]] QVariantList domiciliosParaQml() const;

    ApiClient &m_api;
    AppDatabase &m_db;
    SyncEngine &m_sync;
    AuthProvider &m_auth;

    ModeloDePedidos *m_orders; // child
    QList<OrderModel> m_domicilios;
    // What the outbox says of the orders changed here without the server (child).
    PedidosSinConexion *m_sinConexion;
    // Per open order, the clientRequestIds of the lines the server's events have shown it holds.
    QHash<QString, QSet<QString>> m_lineasDelServidor;
    // Listed by an event before the outbox was first read: id -> the clientRequestId it was made with.
    QHash<QString, QString> m_listadasAntesDeLeerLaCola;
    // Payments whose amount this run already added to an order's paid total: a retry after a failure
    // sends the same ids again, the server books each once, and so must the local total.
    QSet<QString> m_pagosSumados;
    // The branch whose orders the lists hold (none before the first load or order of the session).
    std::optional<QString> m_sucursal;
    // The open orders' loads; cleared at every sign-out, so an operation of an earlier session
    // changes nothing when it ends.
    EstadoDeCarga m_carga;
    EstadoDeCarga m_cargaDeDomicilios;
};
