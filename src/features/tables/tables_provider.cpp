#include "features/tables/tables_provider.h"

#include "core/app_exceptions.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/orden_natural.h"
#include "data/local_db/app_database.h"
#include "features/auth/auth_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <algorithm>
#include <exception>

namespace {

QList<RestaurantTableModel> leerMesas(const QJsonValue &lista) {
    return leerLista<RestaurantTableModel>(lista, QStringLiteral("lista de mesas"),
                                           &RestaurantTableModel::fromJson);
}

std::optional<QString> textoEn(const QJsonObject &objeto, const char *clave) {
    const QJsonValue v = objeto.value(QLatin1String(clave));
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

} // namespace

QList<RestaurantTableModel> enOrdenNatural(QList<RestaurantTableModel> mesas) {
    std::stable_sort(mesas.begin(), mesas.end(),
                     [](const RestaurantTableModel &a, const RestaurantTableModel &b) {
                         return compararNatural(a.name(), b.name()) < 0;
                     });
    return mesas;
}

TablesProvider::TablesProvider(ApiClient &api, AppDatabase &database, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_db(database) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &TablesProvider::limpiar);
}

TablesProvider::~TablesProvider() = default;

void TablesProvider::poner(QList<RestaurantTableModel> mesas) {
    m_filas.reemplazar(enOrdenNatural(std::move(mesas)));
}

QCoro::Task<void> TablesProvider::loadTables(QString branchId) {
    QPointer<TablesProvider> self(this);
    // The services outlive every state holder; these stay usable if this one goes meanwhile.
    ApiClient &api = m_api;
    AppDatabase &db = m_db;
    const quint64 sesion = m_sesion;
    const quint64 numero = ++m_cargasPedidas;
    const QString clave = kPrefijoDeLaCopia + branchId;
    // Another branch's tables are not this one's, not even while its own load runs or fails.
    if (m_cacheKey != clave) poner({});
    m_cacheKey = clave;
    ++m_cargasEnCurso;
    emit changed();
    const auto vigente = [&] { return self && sesion == m_sesion && numero == m_cargasPedidas; };

    std::exception_ptr fallo;
    std::optional<QString> sinDatos;
    try {
        const QJsonValue reply = co_await api.get(QStringLiteral("/tables?branchId=") + branchId);
        QList<RestaurantTableModel> mesas = leerMesas(reply);
        if (vigente()) {
            poner(std::move(mesas));
            m_errorDeCarga.clear();
            // Only the answer shown becomes the copy.
            co_await db.putCache(
                clave, QString::fromUtf8(QJsonDocument(reply.toArray()).toJson(QJsonDocument::Compact)));
        }
    } catch (const NetworkException &e) {
        sinDatos = e.message();
    } catch (...) {
        fallo = std::current_exception();
    }

    if (sinDatos) {
        try {
            const std::optional<QString> copia = co_await db.readCache(clave);
            if (copia) {
                const std::optional<QJsonValue> valor = leerValorJson(*copia);
                if (!valor || !valor->isArray())
                    throw DecodingException(
                        QStringLiteral("La copia guardada de las mesas está dañada (\"%1\" no es una lista).")
                            .arg(clave));
                QList<RestaurantTableModel> mesas = leerMesas(*valor);
                if (vigente()) {
                    poner(std::move(mesas));
                    m_errorDeCarga.clear();
                }
            } else if (vigente()) {
                m_errorDeCarga = *sinDatos;
            }
        } catch (...) {
            fallo = std::current_exception();
        }
    }

    if (!self || sesion != m_sesion) {
        if (fallo) std::rethrow_exception(fallo);
        co_return;
    }
    --m_cargasEnCurso;
    if (fallo) {
        if (numero == m_cargasPedidas) m_errorDeCarga = mensajeDeError(fallo);
        qCInfo(lcApi).noquote() << "No se pudieron cargar las mesas:" << mensajeDeError(fallo);
    }
    emit changed();
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<QList<RestaurantTableModel>> TablesProvider::mesasDelServidor(QString branchId) {
    const QJsonValue reply = co_await m_api.get(QStringLiteral("/tables?branchId=") + branchId);
    co_return leerMesas(reply);
}

QCoro::Task<RestaurantTableModel> TablesProvider::createTable(QString branchId, QString name) {
    QPointer<TablesProvider> self(this);
    const quint64 sesion = m_sesion;
    QJsonObject body;
    body.insert(QStringLiteral("branchId"), branchId);
    body.insert(QStringLiteral("name"), name);
    const QJsonValue reply = co_await m_api.post(QStringLiteral("/tables"), body);
    RestaurantTableModel nueva = RestaurantTableModel::fromJson(reply);
    if (self && sesion == m_sesion) {
        QList<RestaurantTableModel> lista = tables();
        lista << nueva;
        poner(std::move(lista));
        emit changed();
    }
    co_return nueva;
}

QCoro::Task<void> TablesProvider::deleteTable(QString tableId) {
    QPointer<TablesProvider> self(this);
    const quint64 sesion = m_sesion;
    QJsonObject body;
    body.insert(QStringLiteral("active"), false);
    co_await m_api.patch(QStringLiteral("/tables/") + tableId, body);
    if (!self || sesion != m_sesion) co_return;
    if (m_filas.quitar(tableId)) emit changed();
}

void TablesProvider::applyRealtimeEvent(const QJsonObject &event) {
    const std::optional<QString> tipo = textoEn(event, "type");
    if (!tipo) return;
    if (*tipo == QLatin1String("order.created")) {
        const QJsonObject order = event.value(QLatin1String("order")).toObject();
        if (const std::optional<QString> mesa = textoEn(order, "tableId"))
            ponerEstado(*mesa, estados_de_mesa::kOcupada);
    } else if (*tipo == QLatin1String("order.closed")) {
        if (const std::optional<QString> mesa = textoEn(event, "tableId"))
            ponerEstado(*mesa, estados_de_mesa::kLibre);
    }
}

void TablesProvider::ponerEstado(const QString &tableId, const QString &status) {
    if (const std::optional<RestaurantTableModel> mesa = m_filas.valor(tableId))
        m_filas.poner(mesa->copyWith(status));
    emit changed();
}

void TablesProvider::limpiar() {
    ++m_sesion;
    m_filas.reemplazar({});
    m_cacheKey.clear();
    m_errorDeCarga.clear();
    m_cargasEnCurso = 0;
    emit changed();
}
