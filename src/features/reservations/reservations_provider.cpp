#include "features/reservations/reservations_provider.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/json_ordenado.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "features/auth/auth_provider.h"

#include <QPointer>
#include <QStringList>
#include <exception>
#include <utility>

ReservationsProvider::ReservationsProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api) {
    connect(&auth, &AuthProvider::sesionCerrada, this, &ReservationsProvider::limpiar);
}

ReservationsProvider::~ReservationsProvider() = default;

QString ReservationsProvider::rutaDeCarga(const QString &branchId, const std::optional<QDateTime> &from,
                                          const std::optional<QDateTime> &to) {
    QList<std::pair<QString, QString>> pares{{QStringLiteral("branchId"), branchId}};
    if (from) pares.push_back({QStringLiteral("from"), instanteParaElServidor(*from)});
    if (to) pares.push_back({QStringLiteral("to"), instanteParaElServidor(*to)});
    QStringList partes;
    for (const auto &[clave, valor] : std::as_const(pares))
        partes << clave + QLatin1Char('=') + componenteDeUri(valor);
    return QStringLiteral("/reservations?") + partes.join(QLatin1Char('&'));
}

QCoro::Task<void> ReservationsProvider::loadForBranch(QString branchId, std::optional<QDateTime> from,
                                                      std::optional<QDateTime> to) {
    QPointer<ReservationsProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    ++m_cargasEnCurso;
    emit changed();

    std::exception_ptr fallo;
    QList<ReservationModel> nuevas;
    try {
        const QJsonValue reply = co_await api.get(rutaDeCarga(branchId, from, to));
        nuevas = leerLista<ReservationModel>(reply, QStringLiteral("lista de reservas"),
                                             &ReservationModel::fromJson);
    } catch (...) {
        fallo = std::current_exception();
    }

    if (!self || sesion != m_sesion) {
        if (fallo) std::rethrow_exception(fallo);
        co_return;
    }
    --m_cargasEnCurso;
    if (fallo) {
        m_errorDeCarga = mensajeDeError(fallo);
        qCInfo(lcApi).noquote() << "No se pudieron cargar las reservas:" << m_errorDeCarga;
    } else {
        m_errorDeCarga.clear();
        m_filas.reemplazar(std::move(nuevas));
    }
    emit changed();
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<void> ReservationsProvider::recargar(QString branchId, std::optional<QDateTime> from,
                                                 std::optional<QDateTime> to) {
    try {
        co_await loadForBranch(std::move(branchId), std::move(from), std::move(to));
    } catch (...) {
        // Already kept in errorDeCarga and logged by the load.
    }
}

ObjetoJsonOrdenado ReservationsProvider::cuerpoDeCreacion(const QString &branchId,
                                                          const QString &customerName,
                                                          const QString &customerPhone, const QString &notes,
                                                          int partySize, const QDateTime &reservedFor,
                                                          const std::optional<QString> &tableId) {
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("branchId"), branchId);
    if (tableId) cuerpo.insert(QStringLiteral("tableId"), *tableId);
    cuerpo.insert(QStringLiteral("customerName"), customerName);
    cuerpo.insert(QStringLiteral("customerPhone"), customerPhone);
    cuerpo.insert(QStringLiteral("partySize"), partySize);
    cuerpo.insert(QStringLiteral("reservedFor"), instanteParaElServidor(reservedFor));
    if (!notes.isEmpty()) cuerpo.insert(QStringLiteral("notes"), notes);
    return cuerpo;
}

ObjetoJsonOrdenado ReservationsProvider::cuerpoDeEdicion(const QString &customerName,
                                                         const QString &customerPhone, const QString &notes,
                                                         int partySize, const QDateTime &reservedFor,
                                                         const std::optional<QString> &tableId) {
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("tableId"), tableId ? QJsonValue(*tableId) : QJsonValue(QJsonValue::Null));
    cuerpo.insert(QStringLiteral("customerName"), customerName);
    cuerpo.insert(QStringLiteral("customerPhone"), customerPhone);
    cuerpo.insert(QStringLiteral("partySize"), partySize);
    cuerpo.insert(QStringLiteral("reservedFor"), instanteParaElServidor(reservedFor));
    cuerpo.insert(QStringLiteral("notes"), notes);
    return cuerpo;
}

QCoro::Task<void> ReservationsProvider::create(QString branchId, QString customerName, QString customerPhone,
                                               QString notes, int partySize, QDateTime reservedFor,
                                               std::optional<QString> tableId) {
    QPointer<ReservationsProvider> self(this);
    const quint64 sesion = m_sesion;
    ObjetoJsonOrdenado cuerpo =
        cuerpoDeCreacion(branchId, customerName, customerPhone, notes, partySize, reservedFor, tableId);
    const QString ruta = QStringLiteral("/reservations");
    (void)co_await m_api.postEnOrden(ruta, std::move(cuerpo));
    if (!self || sesion != self->m_sesion) co_return;
    co_await self->recargar(branchId, std::nullopt, std::nullopt);
}

QCoro::Task<void> ReservationsProvider::editar(QString branchId, QString reservationId, QString customerName,
                                               QString customerPhone, QDateTime desde, QDateTime hasta,
                                               QString notes, int partySize, QDateTime reservedFor,
                                               std::optional<QString> tableId) {
    QPointer<ReservationsProvider> self(this);
    const quint64 sesion = m_sesion;
    ObjetoJsonOrdenado cuerpo =
        cuerpoDeEdicion(customerName, customerPhone, notes, partySize, reservedFor, tableId);
    const QString ruta = QStringLiteral("/reservations/") + componenteDeUri(reservationId);
    (void)co_await m_api.patchEnOrden(ruta, std::move(cuerpo));
    if (!self || sesion != self->m_sesion) co_return;
    co_await self->recargar(branchId, desde, hasta);
}

QCoro::Task<void> ReservationsProvider::eliminar(QString reservationId, QString branchId, QDateTime desde,
                                                 QDateTime hasta) {
    QPointer<ReservationsProvider> self(this);
    const quint64 sesion = m_sesion;
    const QString ruta = QStringLiteral("/reservations/") + componenteDeUri(reservationId);
    (void)co_await m_api.del(ruta);
    if (!self || sesion != self->m_sesion) co_return;
    co_await self->recargar(branchId, desde, hasta);
}

QCoro::Task<void> ReservationsProvider::updateStatus(QString reservationId, QString status, QString branchId,
                                                     QDateTime desde, QDateTime hasta) {
    QPointer<ReservationsProvider> self(this);
    const quint64 sesion = m_sesion;
    const QString ruta =
        QStringLiteral("/reservations/") + componenteDeUri(reservationId) + QStringLiteral("/status");
    QJsonObject cuerpo;
    cuerpo.insert(QStringLiteral("status"), status);
    (void)co_await m_api.patch(ruta, std::move(cuerpo));
    if (!self || sesion != self->m_sesion) co_return;
    co_await self->recargar(branchId, desde, hasta);
}

void ReservationsProvider::limpiar() {
    ++m_sesion;
    m_errorDeCarga.clear();
    m_filas.reemplazar({});
    m_cargasEnCurso = 0;
    emit changed();
}
