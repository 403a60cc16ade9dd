/*
 * Keeps a branch's reservations as last read from the server and sends the changes made to them.
 * Reads go through loadForBranch and leer, which replace m_filas while m_carga tracks the load.
 * Create, edit, delete and status changes each build a request and pass it to cambiar, which pairs
 * it with a reload of the list. Rows are not altered locally after a change: they come from a new
 * reading, or are emptied when the session closes.
 */
#include "features/reservations/reservations_provider.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/json_ordenado.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "core/net/componente_de_uri.h"
#include "features/auth/auth_provider.h"

#include <QStringList>
#include <utility>

ReservationsProvider::ReservationsProvider(ApiClient &api, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_api(api), m_carga(QStringLiteral("las reservas")) {
    // Busy, failed and loaded reach the agenda and the floor plan as the list's own notification.
    connect(&m_carga, &EstadoDeCarga::changed, this, &ReservationsProvider::changed);
    // The list belongs to the session, so its rows must not stay in memory once it closes.
    connect(&auth, &AuthProvider::sesionCerrada, this, &ReservationsProvider::limpiar);
}

ReservationsProvider::~ReservationsProvider() = default;

// Builds the query from the pairs that are present: without from and to, only branchId is sent and
// no time limit applies. The keys are fixed literals, so only the values are encoded.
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

namespace {
// The path is taken by value because it must outlive the suspension; api is only a reference and
// has to outlive the request.
QCoro::Task<QList<ReservationModel>> leerReservas(ApiClient &api, QString ruta) {
    const QJsonValue reply = co_await api.get(ruta);
    co_return leerLista<ReservationModel>(reply, QStringLiteral("lista de reservas"),
                                          &ReservationModel::fromJson);
}
} // namespace

// Reports failure inside the Respuesta, which loadForBranch then turns into an exception for its
// callers.
QCoro::Task<Respuesta<void>> ReservationsProvider::leer(QString ruta) {
    // The list is in place before the load says it ended, so nobody sees it loaded beside the old one.
    auto lectura = m_carga.correr<QList<ReservationModel>>(
        leerReservas(m_api, std::move(ruta)),
        [this](const QList<ReservationModel> &nuevas) { m_filas.reemplazar(nuevas); });
    Respuesta<QList<ReservationModel>> r = co_await std::move(lectura);
    // The rows are already in m_filas, so only the outcome is passed on.
    co_return r.sinValor();
}

QCoro::Task<void> ReservationsProvider::loadForBranch(QString branchId, std::optional<QDateTime> from,
                                                      std::optional<QDateTime> to) {
    auto lectura = leer(rutaDeCarga(branchId, from, to));
    const Respuesta<void> r = co_await std::move(lectura);
    // Without this a failed load would look like a finished one, and the form's check would search
    // the old list.
    r.relanzar();
}

// Common path of the four writes. The change arrives as a task already started, and the range says
// which part of the agenda to read afterwards.
QCoro::Task<void> ReservationsProvider::cambiar(QCoro::Task<QJsonValue> cambio, QString branchId,
                                                std::optional<QDateTime> from, std::optional<QDateTime> to) {
    // The reload is passed as a function, not as a task: a task would start reading at once,
    // perhaps before the change had been stored. Its captures are copies because it runs later.
    auto envio = cambiarYRecargar(m_carga, std::move(cambio),
                                  [this, branchId, from, to] { return loadForBranch(branchId, from, to); });
    (void)co_await std::move(envio);
}

ObjetoJsonOrdenado ReservationsProvider::cuerpoDeCreacion(const QString &branchId,
                                                          const QString &customerName,
                                                          const QString &customerPhone, const QString &notes,
                                                          int partySize, const QDateTime &reservedFor,
                                                          const std::optional<QString> &tableId) {
    ObjetoJsonOrdenado cuerpo;
    cuerpo.insert(QStringLiteral("branchId"), branchId);
    // An absent table is left out here, as are empty notes below; a new reservation has no earlier
    // value to clear.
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
    // An explicit null takes the table away. Leaving the key out of a patch would say nothing
    // about the table, and the old one could stay.
    cuerpo.insert(QStringLiteral("tableId"), tableId ? QJsonValue(*tableId) : QJsonValue(QJsonValue::Null));
    cuerpo.insert(QStringLiteral("customerName"), customerName);
    cuerpo.insert(QStringLiteral("customerPhone"), customerPhone);
    cuerpo.insert(QStringLiteral("partySize"), partySize);
    cuerpo.insert(QStringLiteral("reservedFor"), instanteParaElServidor(reservedFor));
    // Sent even when empty, unlike in a creation, so that deleting the text of a note reaches the
    // server.
    cuerpo.insert(QStringLiteral("notes"), notes);
    return cuerpo;
}

QCoro::Task<void> ReservationsProvider::create(QString branchId, QString customerName, QString customerPhone,
                                               QString notes, int partySize, QDateTime reservedFor,
                                               std::optional<QString> tableId) {
    // The body must be built before the call below, which moves branchId away.
    ObjetoJsonOrdenado cuerpo =
        cuerpoDeCreacion(branchId, customerName, customerPhone, notes, partySize, reservedFor, tableId);
    // The reload has no time range, so the list afterwards is not limited to the window the agenda
    // had.
    return cambiar(m_api.postEnOrden(QStringLiteral("/reservations"), std::move(cuerpo)), std::move(branchId),
                   std::nullopt, std::nullopt);
}

QCoro::Task<void> ReservationsProvider::editar(QString branchId, QString reservationId, QString customerName,
                                               QString customerPhone, QDateTime desde, QDateTime hasta,
                                               QString notes, int partySize, QDateTime reservedFor,
                                               std::optional<QString> tableId) {
    ObjetoJsonOrdenado cuerpo =
        cuerpoDeEdicion(customerName, customerPhone, notes, partySize, reservedFor, tableId);
    // The id is encoded as a single path component, so a slash inside it would not split the path.
    const QString ruta = QStringLiteral("/reservations/") + componenteDeUri(reservationId);
    // An edit does not send the branch; it only serves the reload, together with the window.
    return cambiar(m_api.patchEnOrden(ruta, std::move(cuerpo)), std::move(branchId), desde, hasta);
}

QCoro::Task<void> ReservationsProvider::eliminar(QString reservationId, QString branchId, QDateTime desde,
                                                 QDateTime hasta) {
    const QString ruta = QStringLiteral("/reservations/") + componenteDeUri(reservationId);
    // The row disappears from the list with the reload, not here, so a rejected deletion leaves it
    // in place.
    return cambiar(m_api.del(ruta), std::move(branchId), desde, hasta);
}

QCoro::Task<void> ReservationsProvider::updateStatus(QString reservationId, QString status, QString branchId,
                                                     QDateTime desde, QDateTime hasta) {
    const QString ruta =
        QStringLiteral("/reservations/") + componenteDeUri(reservationId) + QStringLiteral("/status");
    // With a single key there is no order to preserve, so a plain QJsonObject is enough. The
    // status text is sent as given, without checking it.
    QJsonObject cuerpo;
    cuerpo.insert(QStringLiteral("status"), status);
    return cambiar(m_api.patch(ruta, std::move(cuerpo)), std::move(branchId), desde, hasta);
}

// Clears the load state as well as the rows. The last signal comes after both, so whoever reads
// the list on receiving it finds it empty.
void ReservationsProvider::limpiar() {
    m_carga.limpiar();
    m_filas.reemplazar({});
    emit changed();
}
