/*
 * Keeps the tables of one branch in step with the server, a local copy and live order events. A
 * load runs from leerMesasDeLaSucursal through m_carga to poner, and a reply that came from the
 * server is then saved; creations and deletions run through m_cambios and edit the list in memory.
 * A sign-out clears both trackers, so a reply that arrives later is no longer current and leaves
 * the list alone. The free coroutines touch no provider state, which leaves that check to the
 * methods after their await.
 */
#include "features/tables/tables_provider.h"

#include "core/app_exceptions.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/orden_natural.h"
#include "core/tareas.h"
#include "data/local_db/app_database.h"
#include "features/auth/auth_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <exception>

namespace {

QList<RestaurantTableModel> leerMesas(const QJsonValue &lista) {
    return leerLista<RestaurantTableModel>(lista, QStringLiteral("lista de mesas"),
                                           &RestaurantTableModel::fromJson);
}

// The branch's tables from the server, or its copy when the server gives no answer; `respuesta` is
// the reply to keep as the copy (none when the copy was read).
struct MesasLeidas {
    QList<RestaurantTableModel> mesas;
    // Kept as the raw array, so the saved copy goes back through the same leerMesas as a live
    // reply.
    std::optional<QJsonArray> respuesta;
};

// The services outlive every state holder, so they are taken by reference. Without an answer and
// without a copy the NetworkException comes back.
QCoro::Task<MesasLeidas> leerMesasDeLaSucursal(ApiClient &api, AppDatabase &db, QString branchId,
                                               QString clave) {
    std::exception_ptr sinRespuesta;
    try {
        const QJsonValue reply = co_await api.get(QStringLiteral("/tables?branchId=") + branchId);
        co_return MesasLeidas{leerMesas(reply), reply.toArray()};
    } catch (const NetworkException &) {
        // C++ forbids co_await inside a catch handler, so the exception is stored and the copy is
        // read after the block. Other exception types are not caught and skip the copy.
        sinRespuesta = std::current_exception();
    }
    const std::optional<QString> copia = co_await db.readCache(clave);
    if (!copia) std::rethrow_exception(sinRespuesta);
    const std::optional<QJsonValue> valor = leerValorJson(*copia);
    if (!valor || !valor->isArray())
        throw DecodingException(
            QStringLiteral("La copia guardada de las mesas está dañada (\"%1\" no es una lista).")
                .arg(clave));
    // The empty second field tells loadTables not to write the copy back over itself.
    co_return MesasLeidas{leerMesas(*valor), std::nullopt};
}

// The strings are taken by value so that they live in the coroutine's frame while the request is
// awaited.
QCoro::Task<RestaurantTableModel> crearMesa(ApiClient &api, QString branchId, QString name) {
    QJsonObject body;
    body.insert(QStringLiteral("branchId"), branchId);
    body.insert(QStringLiteral("name"), name);
    const QJsonValue reply = co_await api.post(QStringLiteral("/tables"), body);
    co_return RestaurantTableModel::fromJson(reply);
}

QCoro::Task<void> quitarMesa(ApiClient &api, QString tableId) {
    QJsonObject body;
    body.insert(QStringLiteral("active"), false);
    co_await api.patch(QStringLiteral("/tables/") + tableId, body);
}

} // namespace

QList<RestaurantTableModel> enOrdenNatural(QList<RestaurantTableModel> mesas) {
    // Stable, so two tables both named "3" keep the order in which they came.
    std::stable_sort(mesas.begin(), mesas.end(),
                     [](const RestaurantTableModel &a, const RestaurantTableModel &b) {
                         return compararNatural(a.name(), b.name()) < 0;
                     });
    return mesas;
}

TablesProvider::TablesProvider(ApiClient &api, AppDatabase &database, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_db(database), m_carga(QStringLiteral("las mesas")) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &TablesProvider::limpiar);
    connect(&m_carga, &EstadoDeCarga::changed, this, &TablesProvider::changed);
    m_carga.alCargar([this] {
        // The key, not the branch id, tells whether a load was ever started, since it holds at
        // least the prefix from then on. A retry during a running load would only repeat it.
        if (m_cacheKey.isEmpty() || m_carga.laUltimaCorre()) return;
        soltar(loadTables(m_branchId));
    });
}

TablesProvider::~TablesProvider() = default;

void TablesProvider::poner(QList<RestaurantTableModel> mesas) {
    m_filas.reemplazar(enOrdenNatural(std::move(mesas)));
}

QCoro::Task<void> TablesProvider::loadTables(QString branchId) {
    const QString clave = kPrefijoDeLaCopia + branchId;
    // Another branch's tables are not this one's, not even while its own load runs or fails.
    if (m_cacheKey != clave) poner({});
    // Set before the await, so an overlapping load of another branch sees the change: with
    // "tables.A" here, a load of B empties the list at once. The local clave still names this
    // load's own copy if the member has moved on.
    m_cacheKey = clave;
    m_branchId = branchId;
    AppDatabase &db = m_db;
    auto carga = m_carga.correr(leerMesasDeLaSucursal(m_api, m_db, branchId, clave));
    const Respuesta<MesasLeidas> r = co_await std::move(carga);
    if (r.ok()) {
        poner(r.siVigente()->mesas);
        // Only the answer shown becomes the copy.
        if (r.siVigente()->respuesta)
            co_await db.putCache(
                clave,
                QString::fromUtf8(QJsonDocument(*r.siVigente()->respuesta).toJson(QJsonDocument::Compact)));
        co_return;
    }
    // No answer and no copy: the list stays, the reason shows, and the load has done what it could.
    if (r.fallo() && !esFalloDe<NetworkException>(r.fallo())) std::rethrow_exception(r.fallo());
}

// Goes past m_carga and the cache, so loading does not change and a NetworkException reaches the
// caller instead of an old copy.
QCoro::Task<QList<RestaurantTableModel>> TablesProvider::mesasDelServidor(QString branchId) {
    const QJsonValue reply = co_await m_api.get(QStringLiteral("/tables?branchId=") + branchId);
    co_return leerMesas(reply);
}

QCoro::Task<RestaurantTableModel> TablesProvider::createTable(QString branchId, QString name) {
    auto envio = m_cambios.correr(crearMesa(m_api, std::move(branchId), std::move(name)));
    const Respuesta<RestaurantTableModel> r = co_await std::move(envio);
    // Rethrows a failure before the list is touched; the check below then skips the list if the
    // session ended meanwhile.
    r.relanzar();
    if (r.vigente()) {
        QList<RestaurantTableModel> lista = tables();
        lista << *r.siVigente();
        poner(std::move(lista));
        emit changed();
    }
    co_return r.entregar();
}

QCoro::Task<void> TablesProvider::deleteTable(QString tableId) {
    auto envio = m_cambios.correr(quitarMesa(m_api, tableId));
    const Respuesta<void> r = co_await std::move(envio);
    r.relanzar();
    // The order of the test matters: the row is removed only while the reply is current, and
    // changed is emitted only if quitar removed something.
    if (r.vigente() && m_filas.quitar(tableId)) emit changed();
}

void TablesProvider::applyRealtimeEvent(const QJsonObject &event) {
    const std::optional<QString> tipo = textoOpcional(event.value(QLatin1String("type")));
    if (!tipo) return;
    if (*tipo == QLatin1String("order.created")) {
        // toObject() gives an empty object when "order" is absent or of another kind, so no table
        // id is found.
        const QJsonObject order = event.value(QLatin1String("order")).toObject();
        if (const std::optional<QString> mesa = textoOpcional(order.value(QLatin1String("tableId"))))
            ponerEstado(*mesa, estados_de_mesa::kOcupada);
    } else if (*tipo == QLatin1String("order.closed")) {
        if (const std::optional<QString> mesa = textoOpcional(event.value(QLatin1String("tableId"))))
            ponerEstado(*mesa, estados_de_mesa::kLibre);
    }
}

void TablesProvider::ponerEstado(const QString &tableId, const QString &status) {
    // Only the status differs, so the row keeps its place by name and no new sort is needed.
    if (const std::optional<RestaurantTableModel> mesa = m_filas.valor(tableId))
        m_filas.poner(mesa->copyWith(status));
    emit changed();
}

void TablesProvider::limpiar() {
    // Both trackers are cleared along with the rows, and the empty key below keeps a retry from
    // loading the former session's branch.
    m_carga.limpiar();
    m_cambios.limpiar();
    m_filas.reemplazar({});
    m_cacheKey.clear();
    m_branchId.clear();
    emit changed();
}
