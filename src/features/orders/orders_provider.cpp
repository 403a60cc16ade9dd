#include "features/orders/orders_provider.h"

#include "core/fechas.h"
#include "core/formas_de_pago.h"
#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/lista_para_qml.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "data/local_db/app_database.h"
#include "data/sync/pending_mutation.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/orders/pedidos_sin_conexion.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

QString nuevoUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString consulta(const QDateTime &instante) {
    return componenteDeUri(instanteParaElServidor(instante));
}

QString rango(const std::optional<QDateTime> &desde, const std::optional<QDateTime> &hasta) {
    QStringList partes;
    if (desde) partes << QStringLiteral("desde=") + consulta(*desde);
    if (hasta) partes << QStringLiteral("hasta=") + consulta(*hasta);
    return partes.isEmpty() ? QString() : QStringLiteral("&") + partes.join(QLatin1Char('&'));
}

// The reply of GET "/orders": a list of order objects. `huellas` collects each order's
// "clientRequestId", which tells a provisional order the server already holds.
QList<OrderModel> leerPedidos(const QJsonValue &reply, QHash<QString, Huella> *huellas = nullptr) {
    if (!reply.isArray())
        throw DecodingException(QStringLiteral("La respuesta del servidor no es una lista de pedidos."));
    QList<OrderModel> out;
    const QJsonArray lista = reply.toArray();
    out.reserve(lista.size());
    for (const QJsonValue &v : lista) {
        if (!v.isObject())
            throw DecodingException(
                QStringLiteral("La lista de pedidos del servidor trae un elemento que no es "
                               "un pedido."));
        const QJsonObject o = v.toObject();
        out << OrderModel::fromJson(o);
        if (huellas) {
            const QJsonValue crid = o.value(QLatin1String("clientRequestId"));
            if (crid.isString() && !crid.toString().isEmpty())
                huellas->insert(crid.toString(), {out.size() - 1, cridsDeLineas(o)});
        }
    }
    return out;
}

OrderModel leerPedido(const QJsonValue &reply) {
    if (!reply.isObject())
        throw DecodingException(QStringLiteral("La respuesta del servidor no es un pedido."));
    return OrderModel::fromJson(reply.toObject());
}

// Lines of a reply or an event: a list of line objects.
QList<OrderLineModel> leerLineas(const QJsonValue &valor, QSet<QString> *crids = nullptr) {
    if (!valor.isArray())
        throw DecodingException(QStringLiteral("La respuesta del servidor no es una lista de líneas."));
    QList<OrderLineModel> out;
    for (const QJsonValue &v : valor.toArray()) {
        if (!v.isObject())
            throw DecodingException(
                QStringLiteral("La lista de líneas del servidor trae un elemento que no es una línea."));
        const QJsonObject o = v.toObject();
        out << OrderLineModel::fromJson(o);
        if (crids) {
            const QJsonValue crid = o.value(QLatin1String("clientRequestId"));
            if (crid.isString() && !crid.toString().isEmpty()) crids->insert(crid.toString());
        }
    }
    return out;
}

// The optimistic lines the server's lines stand for: "pending-" + each one's clientRequestId.
QList<OrderLineModel> sinLasConfirmadas(const QList<OrderLineModel> &lineas, const QSet<QString> &crids) {
    QList<OrderLineModel> out;
    out.reserve(lineas.size());
    for (const OrderLineModel &l : lineas)
        if (!l.id().startsWith(kPrefijoPendiente) || !crids.contains(l.id().mid(kPrefijoPendiente.size())))
            out << l;
    return out;
}

QString textoDeEvento(const QJsonObject &evento, QLatin1String clave) {
    const QJsonValue v = evento.value(clave);
    if (!v.isString())
        throw DecodingException(QStringLiteral("El evento no trae el texto \"%1\".").arg(clave));
    return v.toString();
}

// The open orders as one load found them.
struct PedidosAbiertos {
    // The server gave no answer: the list stays and the orders waiting in the outbox join it.
    bool sinServidor = false;
    QList<OrderModel> pedidos;
    QHash<QString, Huella> huellas;
    // The outbox as read once the reply came, or why it could not be read.
    Respuesta<QVector<OutboxEntry>> cola;
};

// GET the open orders, then read the outbox. Without the server the outbox must be read (its orders
// are what is shown then); after an answer an unreadable outbox only leaves out what it would add.
QCoro::Task<PedidosAbiertos> leerPedidosAbiertos(ApiClient &api, AppDatabase &db, QString path) {
    PedidosAbiertos leidos;
    try {
        const QJsonValue reply = co_await api.get(path);
        leidos.pedidos = leerPedidos(reply, &leidos.huellas);
    } catch (const NetworkException &e) {
        qCInfo(lcOrders) << "sin servidor al cargar los pedidos:" << e.message();
        leidos.sinServidor = true;
    }
    if (leidos.sinServidor) {
        QCoro::Task<QVector<OutboxEntry>> lectura = db.pendingEntriesInOrder();
        QVector<OutboxEntry> cola = co_await std::move(lectura);
        leidos.cola = Respuesta<QVector<OutboxEntry>>(std::move(cola), nullptr, true);
        co_return leidos;
    }
    try {
        QCoro::Task<QVector<OutboxEntry>> lectura = db.pendingEntriesInOrder();
        QVector<OutboxEntry> cola = co_await std::move(lectura);
        leidos.cola = Respuesta<QVector<OutboxEntry>>(std::move(cola), nullptr, true);
    } catch (...) {
        leidos.cola = Respuesta<QVector<OutboxEntry>>(std::nullopt, std::current_exception(), true);
    }
    co_return leidos;
}

struct DomiciliosLeidos {
    QList<OrderModel> pedidos;
    QHash<QString, Huella> huellas;
};

QCoro::Task<DomiciliosLeidos> leerDomicilios(ApiClient &api, QString branchId) {
    const QJsonValue reply = co_await api.get(QStringLiteral("/orders?branchId=") + branchId +
                                              QStringLiteral("&sinTerminar=true"));
    DomiciliosLeidos leidos;
    leidos.pedidos = leerPedidos(reply, &leidos.huellas);
    co_return leidos;
}

const QString kNoEnviadoAun =
    QStringLiteral("Este pedido todavía no llega al servidor. Espera a que se envíe para cambiarlo.");
const QString kLineaNoEnviadaAun =
    QStringLiteral("Esta línea todavía no llega al servidor. Espera a que se envíe para cambiarla.");

} // namespace

QJsonObject PagoAEnviar::cuerpo() const {
    QJsonObject o;
    o.insert(QStringLiteral("method"), method);
    // Whole units of the bill's precision: a server that sums them in minor units finds the total.
    o.insert(QStringLiteral("amount"), Money::alCobro(amount));
    if (tenderedAmount) o.insert(QStringLiteral("tenderedAmount"), Money::alCobro(*tenderedAmount));
    if (nota && !nota->isEmpty()) o.insert(QStringLiteral("nota"), *nota);
    o.insert(QStringLiteral("clientRequestId"), clientRequestId);
    return o;
}

OrdersProvider::OrdersProvider(ApiClient &api, AppDatabase &database, SyncEngine &sync, AuthProvider &auth,
                               QObject *parent)
    : QObject(parent), m_api(api), m_db(database), m_sync(sync), m_auth(auth),
      m_orders(new ModeloDePedidos(this)), m_sinConexion(new PedidosSinConexion(database, sync, auth, this)),
      m_carga(QStringLiteral("los pedidos abiertos")),
      m_cargaDeDomicilios(QStringLiteral("los domicilios sin terminar")) {
    connect(&m_sync, &SyncEngine::result, this, &OrdersProvider::applySyncResult);
    connect(&m_auth, &AuthProvider::sesionCerrada, this, &OrdersProvider::limpiar);
    connect(&m_carga, &EstadoDeCarga::changed, this, &OrdersProvider::changed);
    connect(m_sinConexion, &PedidosSinConexion::leidaPorPrimeraVez, this, &OrdersProvider::alLeerLaCola);
}

void OrdersProvider::alLeerLaCola() {
    const QHash<QString, QString> listadas = std::exchange(m_listadasAntesDeLeerLaCola, {});
    for (auto it = listadas.cbegin(); it != listadas.cend(); ++it)
        if (m_orders->contiene(it.key()) && m_sinConexion->cobrada(it.key(), it.value()))
            quitarDeAbiertas(it.key());
}

OrdersProvider::~OrdersProvider() = default;

// --- reads without a request ---

std::optional<OrderModel> OrdersProvider::findOpenOrderForTable(const QString &tableId) const {
    for (const OrderModel &o : orders())
        if (o.tableId() == tableId) return o;
    return std::nullopt;
}

std::optional<OrderModel> OrdersProvider::buscar(const QString &orderId) const {
    for (const QString &id : {orderId, m_sync.resolveOrderId(orderId)}) {
        if (std::optional<OrderModel> o = m_orders->valor(id)) return o;
        for (const OrderModel &o : m_domicilios)
            if (o.id() == id) return o;
    }
    return std::nullopt;
}

QList<OrderModel> OrdersProvider::domiciliosSinTerminar() const {
    QList<OrderModel> unidos;
    QHash<QString, qsizetype> donde;
    const auto poner = [&](const OrderModel &o) {
        if (const auto it = donde.constFind(o.id()); it != donde.constEnd()) {
            unidos[*it] = o;
            return;
        }
        donde.insert(o.id(), unidos.size());
        unidos << o;
    };
    for (const OrderModel &o : m_domicilios)
        poner(o);
    for (const OrderModel &o : orders())
        if (o.channel() != canales::kMesa) poner(o);
    // An order without a date counts as the oldest of all.
    const QDateTime masAntiguo(QDate(0, 1, 1), QTime(0, 0));
    std::stable_sort(unidos.begin(), unidos.end(), [&](const OrderModel &a, const OrderModel &b) {
        return a.createdAt().value_or(masAntiguo) > b.createdAt().value_or(masAntiguo);
    });
    return unidos;
}

QVariantList OrdersProvider::domiciliosParaQml() const {
    return listaParaQml(domiciliosSinTerminar());
}

QString OrdersProvider::idEnLasListas(const QString &orderId) const {
    const QString resuelto = m_sync.resolveOrderId(orderId);
    if (resuelto == orderId || m_orders->contiene(resuelto)) return resuelto;
    for (const OrderModel &o : m_domicilios)
        if (o.id() == resuelto) return resuelto;
    return orderId;
}

QString OrdersProvider::idEnElServidor(const QString &orderId) const {
    const QString resuelto = m_sync.resolveOrderId(orderId);
    if (resuelto.startsWith(kPrefijoLocal)) throw SinSincronizarException(kNoEnviadoAun);
    return resuelto;
}

// --- shared steps ---

template <class Cambio> bool OrdersProvider::actualizar(const QString &orderId, Cambio &&cambio) {
    bool tocado = false;
    if (const qsizetype fila = m_orders->filaDe(orderId); fila >= 0) {
        m_orders->poner(cambio(m_orders->at(fila)));
        tocado = true;
    }
    for (qsizetype i = 0; i < m_domicilios.size(); ++i) {
        if (m_domicilios.at(i).id() != orderId) continue;
        QList<OrderModel> nuevos = m_domicilios;
        nuevos[i] = cambio(nuevos.at(i));
        m_domicilios = std::move(nuevos);
        tocado = true;
        break;
    }
    if (tocado) emit changed();
    return tocado;
}

bool OrdersProvider::actualizarEstadoDeLinea(const QString &orderId, const QString &lineId,
                                             const QString &status) {
    return actualizar(orderId, [&](const OrderModel &o) { return o.withLineStatus(lineId, status); });
}

void OrdersProvider::sumarPagado(const QString &orderId, double monto) {
    const qint64 unidades = Money::aUnidadesDeCobro(monto);
    if (unidades <= 0) return;
    actualizar(orderId, [unidades](const OrderModel &o) {
        return o.withPagado(
            Money::deUnidadesDeCobro(Money::sumaDeUnidades(Money::aUnidadesDeCobro(o.pagado()), unidades)));
    });
}

void OrdersProvider::quitarDeAbiertas(const QString &orderId) {
    m_orders->quitar(orderId);
    m_lineasDelServidor.remove(orderId);
    marcarCerradoEnDomicilios(orderId, estados::kCerrado);
    emit changed();
}

void OrdersProvider::marcarCerradoEnDomicilios(const QString &orderId, const QString &status) {
    QList<OrderModel> nuevos;
    nuevos.reserve(m_domicilios.size());
    for (const OrderModel &o : std::as_const(m_domicilios)) {
        if (o.id() != orderId) {
            nuevos << o;
            continue;
        }
        if (status == estados::kCancelado) continue;
        nuevos << o.withStatus(status).withPagado(o.total());
    }
    m_domicilios = std::move(nuevos);
}

void OrdersProvider::limpiar() {
    m_carga.limpiar();
    m_cargaDeDomicilios.limpiar();
    m_orders->reemplazar({});
    m_domicilios.clear();
    m_listadasAntesDeLeerLaCola.clear();
    m_lineasDelServidor.clear();
    m_pagosSumados.clear();
    m_sucursal.reset();
    emit changed();
}

bool OrdersProvider::pasarASucursal(const QString &branchId) {
    if (m_sucursal == branchId) return false;
    const bool otra = m_sucursal.has_value();
    m_sucursal = branchId;
    if (!otra) return false;
    // Another branch's orders, provisional ones included, are not this branch's to show or charge; the
    // queued ones come back with their own branch.
    m_orders->reemplazar({});
    m_domicilios.clear();
    return true;
}

// --- loading ---

QCoro::Task<void> OrdersProvider::loadOpenOrders(QString branchId, std::optional<QDateTime> desde,
                                                 std::optional<QDateTime> hasta) {
    QCoro::Task<bool> carga = cargarAbiertas(std::move(branchId), std::move(desde), std::move(hasta));
    co_await std::move(carga);
}

QCoro::Task<bool> OrdersProvider::cargarAbiertas(QString branchId, std::optional<QDateTime> desde,
                                                 std::optional<QDateTime> hasta) {
    const bool otraSucursal = pasarASucursal(branchId);
    const QString path =
        QStringLiteral("/orders?branchId=") + branchId + QStringLiteral("&status=OPEN") + rango(desde, hasta);
    // Applied only for the latest load started, before it stops being busy.
    auto carga = m_carga.correr<PedidosAbiertos>(
        leerPedidosAbiertos(m_api, m_db, path),
        [this, branchId, otraSucursal](const PedidosAbiertos &leidos) {
            if (leidos.sinServidor) {
                const QVector<OutboxEntry> *cola = leidos.cola.siVigente();
                if (cola && m_sucursal == branchId) restorePendingLocalOrders(*cola, branchId);
                return;
            }
            QList<OrderModel> nuevas = leidos.pedidos;
            const QHash<QString, Huella> &huellas = leidos.huellas;
            // The server keeps an order open until the payments this computer queued for it arrive:
            // listed again now, it would be charged a second time.
            QSet<QString> cobradas;
            const QVector<OutboxEntry> *cola = leidos.cola.siVigente();
            if (cola)
                cobradas = m_sinConexion->cobradasEn(*cola);
            else
                qCWarning(lcOrders) << "no se leyó la cola al cargar los pedidos:" << leidos.cola.error();
            // The provisional orders stay, except one the server already holds under its
            // clientRequestId (its creation reached the server but the answer did not): shown twice, it
            // could be charged twice.
            QList<OrderModel> locales;
            for (const OrderModel &o : orders()) {
                if (!o.id().startsWith(kPrefijoLocal)) continue;
                if (const auto h = huellas.constFind(o.id().mid(kPrefijoLocal.size()));
                    h != huellas.constEnd()) {
                    nuevas[h->fila] = conLasPendientesDe(nuevas.at(h->fila), h->lineas, o);
                } else
                    locales << o;
            }
            // What this load read of the outbox, and what is known of it besides (when the read failed,
            // or a payment was queued meanwhile).
            QHash<qsizetype, QString> cridDeFila;
            for (auto h = huellas.cbegin(); h != huellas.cend(); ++h)
                cridDeFila.insert(h->fila, h.key());
            QList<OrderModel> abiertas;
            for (qsizetype i = 0; i < nuevas.size(); ++i) {
                const QString crid = cridDeFila.value(i);
                const QString &id = nuevas.at(i).id();
                const bool cobrada = cobradas.contains(id) ||
                                     (!crid.isEmpty() && cobradas.contains(kPrefijoLocal + crid)) ||
                                     m_sinConexion->cobrada(id, crid);
                if (!cobrada) abiertas << nuevas.at(i);
            }
            nuevas = abiertas;
            m_orders->reemplazar(nuevas + locales);
            if (otraSucursal) {
                // Back from another branch: this one's provisional orders left the lists then, and
                // wait in the outbox still (those the server listed are in the reply).
                QSet<QString> listadas;
                for (auto h = huellas.cbegin(); h != huellas.cend(); ++h)
                    listadas.insert(h.key());
                if (cola)
                    restorePendingLocalOrders(*cola, branchId, listadas);
                else
                    qCWarning(lcOrders)
                        << "no se leyó la cola al volver a la sucursal:" << leidos.cola.error();
            }
        });
    const Respuesta<PedidosAbiertos> r = co_await std::move(carga);
    r.relanzar();
    co_return r.vigente() && !r.siVigente()->sinServidor;
}

QCoro::Task<Respuesta<bool>> OrdersProvider::detrasDeLaCola(QString destino) {
    auto espera = m_carga.enLaMismaSesion(m_sinConexion->hayCambiosPorDelante(destino));
    Respuesta<bool> r = co_await std::move(espera);
    if (r.fallo()) {
        qCWarning(lcOrders) << "no se leyó la cola antes de enviar a" << destino << ":" << r.error();
        co_return Respuesta<bool>(false, nullptr, r.vigente());
    }
    co_return r;
}

void OrdersProvider::restorePendingLocalOrders(const QVector<OutboxEntry> &cola, const QString &branchId,
                                               const QSet<QString> &enElServidor) {
    const QList<OrderModel> restauradas = m_sinConexion->porMostrar(
        cola, branchId, [this](const QString &id) { return m_orders->contiene(id); }, enElServidor);
    for (const OrderModel &o : restauradas)
        m_orders->poner(o);
    emit changed();
}

QCoro::Task<QList<OrderModel>> OrdersProvider::pendientesAnteriores(QString branchId, QDateTime inicio) {
    // One microsecond before the start: the last millisecond of the instant before, and its 999 µs.
    QString hasta = instanteParaElServidor(inicio.addMSecs(-1));
    if (hasta.endsWith(QLatin1Char('Z'))) hasta.insert(hasta.size() - 1, QStringLiteral("999"));
    const QString path = QStringLiteral("/orders?branchId=") + branchId +
                         QStringLiteral("&status=OPEN&hasta=") + componenteDeUri(hasta);
    const QJsonValue reply = co_await m_api.get(path);
    co_return leerPedidos(reply);
}

QCoro::Task<QList<OrderModel>> OrdersProvider::pedidosDelDia(QString branchId, QDateTime desde,
                                                             QDateTime hasta) {
    const QString path = QStringLiteral("/orders?branchId=") + branchId + rango(desde, hasta);
    const QJsonValue reply = co_await m_api.get(path);
    co_return leerPedidos(reply);
}

QCoro::Task<void> OrdersProvider::cargarDomiciliosSinTerminar(QString branchId) {
    if (pasarASucursal(branchId)) emit changed();
    auto carga = m_cargaDeDomicilios.correr(leerDomicilios(m_api, branchId));
    Respuesta<DomiciliosLeidos> r = co_await std::move(carga);
    if (r.fallo()) {
        if (!esFalloDe<NetworkException>(r.fallo())) std::rethrow_exception(r.fallo());
        qCInfo(lcOrders) << "sin servidor al cargar los domicilios:" << r.error();
        co_return;
    }
    if (!r.vigente() || m_sucursal != branchId) co_return;
    // One charged here stays charged while its payments wait in the outbox, as it was left when they
    // were queued: listed as the server still has it, it would offer "Cobrar" again.
    QHash<qsizetype, QString> cridDeFila;
    for (auto h = r.siVigente()->huellas.cbegin(); h != r.siVigente()->huellas.cend(); ++h)
        cridDeFila.insert(h->fila, h.key());
    QList<OrderModel> domicilios = std::move(r.siVigente()->pedidos);
    for (qsizetype i = 0; i < domicilios.size(); ++i) {
        const OrderModel &o = domicilios.at(i);
        if (o.status() == estados::kAbierto && m_sinConexion->cobrada(o.id(), cridDeFila.value(i)))
            domicilios[i] = o.withStatus(estados::kCerrado).withPagado(o.total());
    }
    m_domicilios = std::move(domicilios);
    emit changed();
}

// --- online-only changes ---

QCoro::Task<QJsonObject> OrdersProvider::getReceipt(QString orderId) {
    const QString id = idEnElServidor(orderId);
    const QJsonValue reply =
        co_await m_api.get(QStringLiteral("/orders/") + componenteDeUri(id) + QStringLiteral("/receipt"));
    if (!reply.isObject())
        throw DecodingException(QStringLiteral("La respuesta del servidor no es un recibo."));
    co_return reply.toObject();
}

QCoro::Task<void> OrdersProvider::linkCustomer(QString orderId, QString customerId) {
    const QString id = idEnElServidor(orderId);
    QJsonObject body;
    body.insert(QStringLiteral("customerId"), customerId);
    co_await m_api.patch(QStringLiteral("/orders/") + componenteDeUri(id) + QStringLiteral("/customer"),
                         body);
}

QCoro::Task<void> OrdersProvider::updateLineStatus(QString orderId, QString lineId, QString status) {
    const QString id = idEnElServidor(orderId);
    if (lineId.startsWith(kPrefijoPendiente)) throw SinSincronizarException(kLineaNoEnviadaAun);
    QJsonObject body;
    body.insert(QStringLiteral("status"), status);
    auto envio = m_carga.enLaMismaSesion(m_api.patch(QStringLiteral("/orders/") + componenteDeUri(id) +
                                                         QStringLiteral("/lines/") + componenteDeUri(lineId) +
                                                         QStringLiteral("/status"),
                                                     body));
    const Respuesta<QJsonValue> r = co_await std::move(envio);
    r.relanzar();
    if (!r.vigente()) co_return;
    actualizarEstadoDeLinea(idEnLasListas(orderId), lineId, status);
}

QCoro::Task<void> OrdersProvider::cancelLine(QString orderId, QString lineId) {
    const QString id = idEnElServidor(orderId);
    if (lineId.startsWith(kPrefijoPendiente)) throw SinSincronizarException(kLineaNoEnviadaAun);
    auto envio = m_carga.enLaMismaSesion(m_api.patch(QStringLiteral("/orders/") + componenteDeUri(id) +
                                                         QStringLiteral("/lines/") + componenteDeUri(lineId) +
                                                         QStringLiteral("/cancel"),
                                                     QJsonObject{}));
    const Respuesta<QJsonValue> r = co_await std::move(envio);
    r.relanzar();
    if (!r.vigente()) co_return;
    actualizarEstadoDeLinea(idEnLasListas(orderId), lineId, estados::kCancelado);
}

QCoro::Task<void> OrdersProvider::markDelivered(QString orderId) {
    const QString id = idEnElServidor(orderId);
    auto envio = m_carga.enLaMismaSesion(m_api.patch(
        QStringLiteral("/orders/") + componenteDeUri(id) + QStringLiteral("/delivered"), QJsonObject{}));
    const Respuesta<QJsonValue> r = co_await std::move(envio);
    r.relanzar();
    const OrderModel entregado = leerPedido(r.entregar());
    if (!r.vigente()) co_return;
    const bool abierto = entregado.status() == estados::kAbierto;
    // An order that is no longer open is neither open nor unfinished: left in the open list it would
    // still show among the unfinished deliveries.
    if (abierto) {
        if (m_orders->contiene(entregado.id())) m_orders->poner(entregado);
    } else {
        m_orders->quitar(entregado.id());
    }
    QList<OrderModel> nuevos;
    for (const OrderModel &o : std::as_const(m_domicilios)) {
        if (o.id() != entregado.id())
            nuevos << o;
        else if (abierto)
            nuevos << entregado;
    }
    m_domicilios = std::move(nuevos);
    emit changed();
}

// --- changes with an offline path ---

QCoro::Task<OrderModel> OrdersProvider::createOrder(QString branchId, QList<CartLineDraft> lines,
                                                    QString channel, DatosDelPedido datos,
                                                    std::optional<QString> clientRequestId) {
    AppDatabase &db = m_db;
    const SelloDeCola sello = m_sinConexion->sello(branchId);
    const QString crid =
        clientRequestId && !clientRequestId->isEmpty() ? *std::move(clientRequestId) : nuevoUuid();
    QJsonObject body;
    body.insert(QStringLiteral("branchId"), branchId);
    if (datos.tableId) body.insert(QStringLiteral("tableId"), *datos.tableId);
    body.insert(QStringLiteral("channel"), channel);
    if (datos.customerName) body.insert(QStringLiteral("customerName"), *datos.customerName);
    if (datos.customerPhone) body.insert(QStringLiteral("customerPhone"), *datos.customerPhone);
    if (datos.deliveryAddress) body.insert(QStringLiteral("deliveryAddress"), *datos.deliveryAddress);
    if (datos.platformName) body.insert(QStringLiteral("platformName"), *datos.platformName);
    body.insert(QStringLiteral("clientRequestId"), crid);
    QJsonArray requestLines;
    for (const CartLineDraft &l : lines)
        requestLines << l.toRequestLine();
    body.insert(QStringLiteral("lines"), requestLines);

    auto envio = m_carga.enLaMismaSesion(m_api.post(QStringLiteral("/orders"), body));
    const Respuesta<QJsonValue> r = co_await std::move(envio);
    if (!r.fallo()) {
        const OrderModel creado = leerPedido(r.entregar());
        if (r.vigente()) {
            pasarASucursal(branchId);
            // A realtime event may have brought it first; it joins once, at the end.
            m_orders->quitar(creado.id());
            m_orders->poner(creado);
            emit changed();
        }
        co_return creado;
    }
    if (!esFalloDe<NetworkException>(r.fallo())) std::rethrow_exception(r.fallo());
    qCInfo(lcOrders) << "sin servidor al crear el pedido" << crid << ":" << r.error();

    OrderModel::Campos c;
    c.id = kPrefijoLocal + crid;
    c.tableId = datos.tableId;
    c.tableName = QString();
    c.channel = channel;
    c.customerName = datos.customerName;
    c.customerPhone = datos.customerPhone;
    c.deliveryAddress = datos.deliveryAddress;
    c.platformName = datos.platformName;
    c.status = estados::kAbierto;
    for (const CartLineDraft &l : lines)
        c.lines << l.toOptimisticLineModel();
    c.isPendingSync = true;
    OrderModel local(std::move(c));

    // On disk before it is shown: an order the outbox does not hold would never reach the kitchen.
    auto cola =
        hastaElFinal(r.vigente() ? &m_carga : nullptr,
                     PedidosSinConexion::encolar(db, crid, mutationKindName(MutationKind::createOrder), body,
                                                 std::nullopt, sello));
    const Respuesta<void> encolada = co_await std::move(cola);
    encolada.relanzar();
    if (encolada.vigente()) {
        pasarASucursal(branchId);
        m_orders->poner(local);
        emit changed();
    }
    co_return local;
}

QCoro::Task<void> OrdersProvider::addLines(QString orderId, QList<CartLineDraft> lines) {
    AppDatabase &db = m_db;
    const SelloDeCola sello = m_sinConexion->sello(m_sucursal.value_or(QString()));
    QJsonArray requestLines;
    for (const CartLineDraft &l : lines)
        requestLines << l.toRequestLine();
    QJsonObject body;
    body.insert(QStringLiteral("lines"), requestLines);

    // An order still provisional has no route on the server yet: its lines wait behind its creation.
    const QString destino = m_sync.resolveOrderId(orderId);
    bool aLaCola = destino.startsWith(kPrefijoLocal);
    bool vigente = true;
    if (!aLaCola) {
        auto espera = detrasDeLaCola(destino);
        const Respuesta<bool> detras = co_await std::move(espera);
        if (!detras.vigente()) co_return;
        aLaCola = *detras.siVigente();
    }
    if (!aLaCola) {
        auto envio = m_carga.enLaMismaSesion(m_api.post(
            QStringLiteral("/orders/") + componenteDeUri(destino) + QStringLiteral("/lines"), body));
        const Respuesta<QJsonValue> r = co_await std::move(envio);
        if (!r.fallo()) {
            const QList<OrderLineModel> delServidor = leerLineas(r.entregar());
            if (!r.vigente()) co_return;
            actualizar(idEnLasListas(orderId),
                       [&](const OrderModel &o) { return o.withLines(unirLineas(o.lines(), delServidor)); });
            co_return;
        }
        if (!esFalloDe<NetworkException>(r.fallo())) std::rethrow_exception(r.fallo());
        qCInfo(lcOrders) << "sin servidor al agregar líneas a" << destino << ":" << r.error();
        vigente = r.vigente();
    }

    auto cola =
        hastaElFinal(vigente ? &m_carga : nullptr,
                     PedidosSinConexion::encolar(db, nuevoUuid(), mutationKindName(MutationKind::addLines),
                                                 body, destino, sello));
    const Respuesta<void> encolada = co_await std::move(cola);
    encolada.relanzar();
    if (!encolada.vigente()) co_return;
    const QString enLasListas = idEnLasListas(orderId);
    // The server may have stored them and said so (its event) before its reply was lost: shown again
    // beside its own copies, the lines would be charged twice.
    const QSet<QString> yaEnElServidor = m_lineasDelServidor.value(enLasListas);
    QList<OrderLineModel> optimistas;
    for (const CartLineDraft &l : lines)
        if (!yaEnElServidor.contains(l.clientRequestId())) optimistas << l.toOptimisticLineModel();
    actualizar(enLasListas, [&](const OrderModel &o) { return o.withLines(o.lines() + optimistas); });
}

QCoro::Task<ResultadoDelCobro> OrdersProvider::registrarPagos(QString orderId, QList<PagoAEnviar> pagos) {
    ApiClient &api = m_api;
    AppDatabase &db = m_db;
    const SelloDeCola sello = m_sinConexion->sello(m_sucursal.value_or(QString()));
    QList<PagoAEnviar> enOrden;
    for (const PagoAEnviar &p : pagos)
        if (p.method == formas_de_pago::kSaldo) enOrden << p;
    for (const PagoAEnviar &p : pagos)
        if (p.method != formas_de_pago::kSaldo) enOrden << p;

    ResultadoDelCobro r;
    // In whole units of Money::decimalesDeCobro(), as the order's paid total is kept.
    qint64 aceptado = 0;
    qint64 encolado = 0;
    // The ids behind `aceptado` and `encolado` that are not yet in the paid total.
    QList<QString> porSumar;
    // The session the payments were made in lasts: only then are the lists touched. Once it ended
    // the remaining payments still go (or are queued), and nothing of this holder is read.
    bool vigente = true;
    const auto contar = [&](const PagoAEnviar &p, qint64 &suma) {
        if (vigente && m_pagosSumados.contains(p.clientRequestId)) return;
        suma = Money::sumaDeUnidades(suma, Money::aUnidadesDeCobro(p.amount));
        porSumar << p.clientRequestId;
    };
    const auto sumar = [&](const QString &id, qint64 monto) {
        sumarPagado(id, Money::deUnidadesDeCobro(monto));
        for (const QString &pago : std::as_const(porSumar))
            m_pagosSumados.insert(pago);
    };
    const QString destino = m_sync.resolveOrderId(orderId);
    if (!enOrden.isEmpty()) {
        // A bill whose payments wait in the outbox is charged, whatever the lists show: a second charge
        // would be confirmed here and then refused by the server, or booked twice. The same charge
        // again (its payments' ids, after one of them could not be queued) goes on.
        QSet<QString> estos;
        for (const PagoAEnviar &p : std::as_const(enOrden))
            estos.insert(p.clientRequestId);
        auto espera = m_carga.enLaMismaSesion(m_sinConexion->pagosEnEspera(orderId));
        const Respuesta<QSet<QString>> enEspera = co_await std::move(espera);
        if (!enEspera.vigente()) co_return r;
        if (enEspera.fallo()) {
            qCWarning(lcOrders) << "no se leyeron los pagos en cola de" << orderId << ":" << enEspera.error();
        } else if (!estos.contains(*enEspera.siVigente())) {
            qCInfo(lcOrders) << "cobro rechazado: el pedido" << orderId << "ya tiene pagos en cola";
            r.error = PedidosSinConexion::mensajeYaCobrada();
            co_return r;
        }
    }
    // Payments of an order still provisional wait behind its creation, whatever the connection.
    bool aLaCola = destino.startsWith(kPrefijoLocal);
    if (!aLaCola) {
        // Sent ahead of lines still queued for the order, a payment would close a bill the server
        // totals without them, and the lines would then be refused.
        auto espera = detrasDeLaCola(destino);
        const Respuesta<bool> detras = co_await std::move(espera);
        if (!detras.vigente()) co_return r;
        aLaCola = *detras.siVigente();
    }

    for (const PagoAEnviar &p : std::as_const(enOrden)) {
        const QJsonObject cuerpo = p.cuerpo();
        if (!aLaCola) {
            QCoro::Task<QJsonValue> peticion = api.post(
                QStringLiteral("/orders/") + componenteDeUri(destino) + QStringLiteral("/payments"), cuerpo);
            auto envio = hastaElFinal(vigente ? &m_carga : nullptr, std::move(peticion));
            const Respuesta<QJsonValue> enviado = co_await std::move(envio);
            vigente = enviado.vigente();
            std::exception_ptr fallo = enviado.fallo();
            if (!fallo && !enviado.entregar().isObject())
                fallo = std::make_exception_ptr(
                    DecodingException(QStringLiteral("La respuesta del servidor al pago no es un objeto.")));
            if (!fallo) {
                r.enviados.insert(p.clientRequestId);
                contar(p, aceptado);
                if (enviado.entregar().toObject().value(QLatin1String("orderClosed")) == QJsonValue(true))
                    r.cerrada = true;
                continue;
            }
            if (!esFalloDe<NetworkException>(fallo)) {
                // What was accepted before stays booked: a closed order stays closed.
                if (vigente) {
                    if (r.cerrada)
                        quitarDeAbiertas(idEnLasListas(orderId));
                    else
                        sumar(idEnLasListas(orderId), aceptado);
                }
                const std::optional<ApiException> negativa = falloComo<ApiException>(fallo);
                if (!negativa) std::rethrow_exception(fallo);
                r.error = negativa->message();
                co_return r;
            }
            qCInfo(lcOrders) << "sin servidor al registrar el pago" << p.clientRequestId << ":"
                             << mensajeDeError(fallo);
            aLaCola = true;
        }
        auto cola = hastaElFinal(vigente ? &m_carga : nullptr,
                                 PedidosSinConexion::encolar(db, p.clientRequestId,
                                                             mutationKindName(MutationKind::addPayment),
                                                             cuerpo, destino, sello));
        const Respuesta<void> encolada = co_await std::move(cola);
        vigente = encolada.vigente();
        if (encolada.fallo()) {
            const std::optional<CambioNoGuardadoException> noGuardado =
                falloComo<CambioNoGuardadoException>(encolada.fallo());
            if (!noGuardado) std::rethrow_exception(encolada.fallo());
            // This payment and the ones after it were not made; what was accepted or queued stands and
            // the order stays open with it.
            if (vigente) {
                if (r.cerrada) {
                    quitarDeAbiertas(idEnLasListas(orderId));
                } else {
                    sumar(idEnLasListas(orderId), Money::sumaDeUnidades(aceptado, encolado));
                    if (r.enCola)
                        actualizar(idEnLasListas(orderId),
                                   [](const OrderModel &o) { return o.withPendingSync(true); });
                }
            }
            r.error = noGuardado->message();
            co_return r;
        }
        if (vigente) m_sinConexion->anotarCobro(destino);
        r.enviados.insert(p.clientRequestId);
        r.enCola = true;
        contar(p, encolado);
    }

    if (!vigente) co_return r;
    const QString id = idEnLasListas(orderId);
    if (r.enCola) {
        actualizar(id, [](const OrderModel &o) { return o.withPendingSync(true); });
        quitarDeAbiertas(id);
        r.cerrada = true;
    } else if (r.cerrada) {
        quitarDeAbiertas(id);
    } else {
        sumar(id, aceptado);
    }
    co_return r;
}

// --- sync results and realtime events ---

void OrdersProvider::applySyncResult(const SyncResult &result) {
    try {
        aplicarResultado(result);
    } catch (const std::exception &e) {
        qCWarning(lcOrders) << "resultado de sincronización descartado:" << mutationKindName(result.kind())
                            << result.serverId() << "-" << mensajeDeError(e);
    } catch (...) {
        qCWarning(lcOrders) << "resultado de sincronización descartado:" << mutationKindName(result.kind())
                            << result.serverId();
    }
}

void OrdersProvider::aplicarResultado(const SyncResult &result) {
    switch (result.kind()) {
    case MutationKind::addPayment:
        // The order left the open list when its payments were queued.
        return;
    case MutationKind::createOrder: {
        const OrderModel delServidor = leerPedido(result.response());
        const QString local = result.localId().value_or(QString());
        if (m_orders->contiene(local)) {
            // A copy a realtime event brought first goes; the server's order takes the provisional
            // one's place.
            if (delServidor.id() != local) m_orders->quitar(delServidor.id());
            m_orders->insertar(m_orders->filaDe(local), delServidor);
            m_orders->quitar(local);
        } else if (m_sinConexion->cobrada(delServidor.id()) || m_sinConexion->cobrada(local)) {
            // Charged offline: the server has it open only until its queued payments arrive, and an
            // event or a load of before this run's charge may have listed it.
            if (m_orders->quitar(delServidor.id()))
                marcarCerradoEnDomicilios(delServidor.id(), estados::kCerrado);
        }
        // Otherwise the server's copy is already where it belongs (an event or a load brought it,
        // or this is a resend after a restart) and stays.
        emit changed();
        return;
    }
    case MutationKind::addLines: {
        QSet<QString> crids;
        const QList<OrderLineModel> delServidor = leerLineas(result.response(), &crids);
        actualizar(result.serverId(), [&](const OrderModel &o) {
            const QList<OrderLineModel> lineas = unirLineas(sinLasConfirmadas(o.lines(), crids), delServidor);
            const bool pendiente = std::any_of(lineas.cbegin(), lineas.cend(),
                                               [](const OrderLineModel &l) { return l.isPendingSync(); });
            return o.withLines(lineas).withPendingSync(pendiente);
        });
        return;
    }
    }
}

void OrdersProvider::applyRealtimeEvent(const QJsonObject &event) {
    try {
        aplicarEvento(event);
    } catch (const std::exception &e) {
        qCWarning(lcOrders) << "evento descartado:" << event.value(QLatin1String("type")).toString() << "-"
                            << mensajeDeError(e);
    } catch (...) {
        qCWarning(lcOrders) << "evento descartado:" << event.value(QLatin1String("type")).toString();
    }
}

void OrdersProvider::aplicarEvento(const QJsonObject &event) {
    const QString tipo = event.value(QLatin1String("type")).toString();
    if (tipo == QLatin1String("order.created")) {
        const QJsonValue valor = event.value(QLatin1String("order"));
        const OrderModel pedido = leerPedido(valor);
        if (m_orders->contiene(pedido.id())) return;
        // The server's copy of an order this computer created offline (its creation got through but its
        // answer did not, or the drain's answer is still on its way) takes the provisional one's place.
        const QJsonValue crid = valor.toObject().value(QLatin1String("clientRequestId"));
        if (crid.isString() && !crid.toString().isEmpty()) {
            const QString local = kPrefijoLocal + crid.toString();
            if (const qsizetype fila = m_orders->filaDe(local); fila >= 0) {
                const OrderModel provisional = m_orders->at(fila);
                const QSet<QString> lineas = cridsDeLineas(valor.toObject());
                m_orders->insertar(fila, conLasPendientesDe(pedido, lineas, provisional));
                m_orders->quitar(local);
                m_lineasDelServidor.insert(pedido.id(), lineas);
                emit changed();
                return;
            }
        }
        // Charged on this computer (in this run or an earlier one), it is not open any more whatever the
        // server says until its payments arrive.
        const QString cridDelPedido = crid.isString() ? crid.toString() : QString();
        if (m_sinConexion->cobrada(pedido.id(), cridDelPedido)) return;
        m_orders->poner(pedido);
        if (const QSet<QString> lineas = cridsDeLineas(valor.toObject()); !lineas.isEmpty())
            m_lineasDelServidor.insert(pedido.id(), lineas);
        // The outbox may hold its payments from an earlier run and not have been read yet.
        if (!m_sinConexion->leida()) m_listadasAntesDeLeerLaCola.insert(pedido.id(), cridDelPedido);
        emit changed();
    } else if (tipo == QLatin1String("order.line.added")) {
        const QString orderId = textoDeEvento(event, QLatin1String("orderId"));
        QSet<QString> crids;
        const QList<OrderLineModel> lineas = leerLineas(event.value(QLatin1String("lines")), &crids);
        // A line seen here stands for its optimistic copy, whether the reply or the sync result of its
        // request comes before or after.
        if (actualizar(orderId, [&](const OrderModel &o) {
                return o.withLines(unirLineas(sinLasConfirmadas(o.lines(), crids), lineas));
            }))
            m_lineasDelServidor[orderId].unite(crids);
    } else if (tipo == QLatin1String("order.line.status_changed")) {
        const QString orderId = textoDeEvento(event, QLatin1String("orderId"));
        const QString lineId = textoDeEvento(event, QLatin1String("orderLineId"));
        const QString status = textoDeEvento(event, QLatin1String("status"));
        actualizarEstadoDeLinea(orderId, lineId, status);
    } else if (tipo == QLatin1String("order.closed")) {
        const QString orderId = textoDeEvento(event, QLatin1String("orderId"));
        const QJsonValue s = event.value(QLatin1String("status"));
        QString status = estados::kCerrado;
        if (presente(s)) status = textoDeEvento(event, QLatin1String("status"));
        const bool abierto = m_orders->quitar(orderId);
        m_lineasDelServidor.remove(orderId);
        const bool enDomicilios = std::any_of(m_domicilios.cbegin(), m_domicilios.cend(),
                                              [&](const OrderModel &o) { return o.id() == orderId; });
        marcarCerradoEnDomicilios(orderId, status);
        if (abierto || enDomicilios) emit changed();
    }
}
