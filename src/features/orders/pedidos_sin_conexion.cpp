#include "features/orders/pedidos_sin_conexion.h"

#include "core/carga.h"
#include "core/json_numeros.h"
#include "core/logging.h"
#include "data/sync/pending_mutation.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/orders/orders_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <exception>

namespace {

QString uuidNuevo() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString comoTextoJson(const QJsonObject &o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

const QString &tipoDePago() {
    static const QString k = mutationKindName(MutationKind::addPayment);
    return k;
}

// A line of a queued request, as the order shows it until the server's copy comes: the payload carries
// no name or price.
OrderLineModel lineaEncolada(const QJsonValue &v) {
    const QJsonObject l = v.toObject();
    OrderLineModel::Campos c;
    const QJsonValue crid = l.value(QLatin1String("clientRequestId"));
    c.id = kPrefijoPendiente + (crid.isString() ? crid.toString() : uuidNuevo());
    c.productId = l.value(QLatin1String("productId")).toString();
    c.productName = c.productId;
    c.station = QStringLiteral("KITCHEN");
    c.quantity = l.value(QLatin1String("quantity")).toInt();
    const QJsonValue notas = l.value(QLatin1String("notes"));
    if (notas.isString()) c.notes = notas.toString();
    c.status = estados::kPendiente;
    c.isPendingSync = true;
    return OrderLineModel(std::move(c));
}

} // namespace

QSet<QString> cridsDeLineas(const QJsonObject &pedido) {
    QSet<QString> out;
    for (const QJsonValue &l : pedido.value(QLatin1String("lines")).toArray()) {
        const QJsonValue crid = l.toObject().value(QLatin1String("clientRequestId"));
        if (crid.isString()) out.insert(crid.toString());
    }
    return out;
}

OrderModel conLasPendientesDe(const OrderModel &delServidor, const QSet<QString> &cridsDelServidor,
                              const OrderModel &local) {
    QList<OrderLineModel> enCamino;
    for (const OrderLineModel &l : local.lines())
        if (l.id().startsWith(kPrefijoPendiente) &&
            !cridsDelServidor.contains(l.id().mid(kPrefijoPendiente.size())))
            enCamino << l;
    if (enCamino.isEmpty()) return delServidor;
    return delServidor.withLines(unirLineas(delServidor.lines(), enCamino)).withPendingSync(true);
}

PedidosSinConexion::PedidosSinConexion(AppDatabase &db, SyncEngine &sync, const AuthProvider &auth,
                                       QObject *parent)
    : QObject(parent), m_db(db), m_sync(sync), m_auth(auth),
      m_lecturas(QStringLiteral("los cobros en cola")) {
    // Every write to the outbox publishes its count: a payment queued, sent, failed or discarded, and
    // an order's creation sent, which points its payments at the server's id.
    connect(&m_db, &AppDatabase::outboxCountChanged, this, &PedidosSinConexion::releer);
    releer();
}

PedidosSinConexion::~PedidosSinConexion() = default;

QString PedidosSinConexion::mensajeYaCobrada() {
    return QStringLiteral("Esta cuenta ya se cobró en este equipo: sus pagos esperan en la cola para "
                          "enviarse al servidor. No se registró otro cobro.");
}

bool PedidosSinConexion::cobrada(const QString &orderId, const QString &clientRequestId) const {
    if (orderId.isEmpty() && clientRequestId.isEmpty()) return false;
    const auto nombra = [&](const QString &destino) {
        if (destino == orderId) return true;
        if (!clientRequestId.isEmpty() && destino == kPrefijoLocal + clientRequestId) return true;
        // A provisional id the queue still names, whose order the server has made this run.
        return !orderId.isEmpty() && m_sync.resolveOrderId(destino) == orderId;
    };
    for (const QSet<QString> *conjunto : {&m_cobradas, &m_anotadas})
        for (const QString &destino : *conjunto)
            if (nombra(destino)) return true;
    return false;
}

void PedidosSinConexion::anotarCobro(const QString &orderId) {
    m_anotadas.insert(orderId);
}

void PedidosSinConexion::releer() {
    leer(++m_vuelta);
}

QCoro::Task<void> PedidosSinConexion::leer(quint64 vuelta) {
    // Queued before this read starts: the read sees them, and they need no note of their own after it.
    const QSet<QString> vistas = m_anotadas;
    auto lectura = m_lecturas.enLaMismaSesion(m_db.pendingEntriesInOrder());
    const Respuesta<QVector<OutboxEntry>> r = co_await std::move(lectura);
    if (!r.vigente()) co_return;
    if (r.fallo())
        // What is known stays: hiding a charged bill once too often is safer than listing it again.
        qCWarning(lcOrders) << "no se leyeron los cobros en cola:" << r.error();
    if (vuelta == m_vuelta && !r.fallo()) {
        QSet<QString> cobradas;
        // An order id names one order whoever is signed in, so another restaurant's entries name none
        // of this one's orders.
        for (const OutboxEntry &e : *r.siVigente())
            if (e.kind() == tipoDePago() && e.targetId()) cobradas.insert(*e.targetId());
        m_cobradas = std::move(cobradas);
        m_anotadas.subtract(vistas);
    }
    if (!m_leida) {
        m_leida = true;
        emit leidaPorPrimeraVez();
    }
}

bool PedidosSinConexion::esDeEsteRestaurante(const OutboxEntry &e) const {
    const std::optional<QString> tenant = m_auth.tenantId();
    return !(e.tenantId() && tenant && e.tenantId() != tenant);
}

QSet<QString> PedidosSinConexion::cobradasEn(const QVector<OutboxEntry> &cola) const {
    QSet<QString> out;
    for (const OutboxEntry &e : cola) {
        if (e.kind() != tipoDePago() || !e.targetId() || !esDeEsteRestaurante(e)) continue;
        out.insert(*e.targetId());
        out.insert(m_sync.resolveOrderId(*e.targetId()));
    }
    return out;
}

QList<OrderModel> PedidosSinConexion::porMostrar(const QVector<OutboxEntry> &cola, const QString &branchId,
                                                 const std::function<bool(const QString &)> &yaListada,
                                                 const QSet<QString> &enElServidor) const {
    const std::optional<QString> tenant = m_auth.tenantId();
    const QString kCrear = mutationKindName(MutationKind::createOrder);
    const QString kLineas = mutationKindName(MutationKind::addLines);

    struct Payload {
        const OutboxEntry *entrada;
        QJsonObject cuerpo;
    };
    QList<Payload> propias;
    QSet<QString> cobradas; // provisional orders charged offline
    for (const OutboxEntry &e : cola) {
        // Another restaurant's or another branch's changes that share this computer are not shown
        // here; a change whose branch is not known is the tenant's when the user record names one.
        if (!esDeEsteRestaurante(e)) continue;
        if (e.branchId() ? *e.branchId() != branchId : (!tenant || e.tenantId() != tenant)) continue;
        const std::optional<QJsonValue> cuerpo = leerValorJson(e.payload());
        if (!cuerpo || !cuerpo->isObject()) {
            qCWarning(lcOrders) << "entrada ilegible en la cola, no se muestra:" << e.id();
            continue;
        }
        if (e.kind() == tipoDePago() && e.targetId()) cobradas.insert(*e.targetId());
        propias.push_back({&e, cuerpo->toObject()});
    }

    QList<OrderModel> restauradas;
    QHash<QString, qsizetype> porId;
    for (const Payload &p : std::as_const(propias)) {
        const OutboxEntry &e = *p.entrada;
        const QJsonObject &b = p.cuerpo;
        if (e.kind() == kCrear) {
            const QString id = kPrefijoLocal + e.id();
            // Charged offline: it left the open list when its payments were queued.
            if (yaListada(id) || porId.contains(id) || cobradas.contains(id) || enElServidor.contains(e.id()))
                continue;
            if (b.value(QLatin1String("branchId")).toString() != branchId) continue;
            OrderModel::Campos c;
            c.id = id;
            const auto texto = [&b](const char *clave) -> std::optional<QString> {
                const QJsonValue v = b.value(QLatin1String(clave));
                return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
            };
            c.tableId = texto("tableId");
            c.tableName = QString();
            c.channel = texto("channel").value_or(canales::kMesa);
            c.customerName = texto("customerName");
            c.customerPhone = texto("customerPhone");
            c.deliveryAddress = texto("deliveryAddress");
            c.platformName = texto("platformName");
            c.status = estados::kAbierto;
            c.isPendingSync = true;
            for (const QJsonValue &l : b.value(QLatin1String("lines")).toArray())
                c.lines << lineaEncolada(l);
            porId.insert(id, restauradas.size());
            restauradas << OrderModel(std::move(c));
        } else if (e.kind() == kLineas && e.targetId()) {
            // Lines added offline to an order that is itself still queued belong to it on screen too.
            const auto it = porId.constFind(*e.targetId());
            if (it == porId.constEnd()) continue;
            QList<OrderLineModel> lineas;
            for (const QJsonValue &l : b.value(QLatin1String("lines")).toArray())
                lineas << lineaEncolada(l);
            OrderModel &o = restauradas[*it];
            o = o.withLines(unirLineas(o.lines(), lineas));
        }
    }
    return restauradas;
}

QCoro::Task<QSet<QString>> PedidosSinConexion::pagosEnEspera(QString orderId) {
    QCoro::Task<QVector<OutboxEntry>> leer = m_db.pendingEntriesInOrder();
    const QVector<OutboxEntry> entradas = co_await std::move(leer);
    const QString resuelto = m_sync.resolveOrderId(orderId);
    QSet<QString> out;
    for (const OutboxEntry &e : entradas) {
        if (e.kind() != tipoDePago() || !e.targetId() || !esDeEsteRestaurante(e)) continue;
        const QString &destino = *e.targetId();
        if (destino == orderId || destino == resuelto || m_sync.resolveOrderId(destino) == resuelto)
            out.insert(e.id());
    }
    co_return out;
}

QCoro::Task<bool> PedidosSinConexion::hayCambiosEnCola(QString destino) {
    QCoro::Task<QVector<OutboxEntry>> leer = m_db.pendingEntriesInOrder();
    const QVector<OutboxEntry> entradas = co_await std::move(leer);
    for (const OutboxEntry &e : entradas) {
        if (!esDeEsteRestaurante(e)) continue;
        if (e.targetId() && m_sync.resolveOrderId(*e.targetId()) == destino) co_return true;
    }
    co_return false;
}

QCoro::Task<bool> PedidosSinConexion::hayCambiosPorDelante(QString destino) {
    QCoro::Task<bool> antes = hayCambiosEnCola(destino);
    if (!co_await std::move(antes)) co_return false;
    // They usually go now; what the server still does not take keeps this change behind it.
    QCoro::Task<void> envio = m_sync.drain();
    co_await std::move(envio);
    QCoro::Task<bool> despues = hayCambiosEnCola(destino);
    co_return co_await std::move(despues);
}

SelloDeCola PedidosSinConexion::sello(QString branchId) const {
    // The branch tells whose restaurant the change is even when the user record names no tenant.
    return {m_auth.tenantId().value_or(QString()), m_auth.userId().value_or(QString()), std::move(branchId)};
}

QCoro::Task<void> PedidosSinConexion::encolar(AppDatabase &db, QString id, QString kind, QJsonObject payload,
                                              std::optional<QString> target, SelloDeCola sello) {
    try {
        QCoro::Task<void> tarea = db.enqueue(std::move(id), std::move(kind), comoTextoJson(payload),
                                             std::move(target), std::move(sello));
        co_await std::move(tarea);
    } catch (const std::exception &e) {
        qCWarning(lcOrders) << "no se pudo poner en cola:" << mensajeDeError(e);
        throw CambioNoGuardadoException(
            QStringLiteral("Sin conexión con el servidor. %1 No se hizo el cambio.").arg(mensajeDeError(e)));
    }
}
