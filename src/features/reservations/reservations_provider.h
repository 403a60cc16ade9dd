#pragma once
#include "core/carga.h"
#include "core/json_ordenado.h"
#include "core/modelo_de_lista.h"
#include "features/reservations/reservation_models.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class ApiClient;
class AuthProvider;

// The reservations of a branch as last loaded: one list shared by the agenda and the floor plan, so
// each shows what either loaded last. Online only: no copy, no queue, no realtime event.
//
// The list belongs to one session: a sign-out empties it and drops replies that arrive after it.
class ReservationsProvider : public QObject {
    Q_OBJECT
    // ReservationModel values keyed by id, in the reply's order.
    Q_PROPERTY(ModeloDeListaBase *reservations READ modeloDeReservas CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // The load, for the shared face of the agenda; its error says why the latest one failed.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)

public:
    using Reservas = ModeloDeLista<ReservationModel, &ReservationModel::id>;

    ReservationsProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~ReservationsProvider() override;

    [[nodiscard]] const QList<ReservationModel> &reservations() const { return m_filas.valores(); }
    // While any load runs, an older one whose reply will not be applied included.
    [[nodiscard]] bool isLoading() const { return m_carga.enCurso(); }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }

    // GET "/reservations?branchId=..." with "&from=" and "&to=" when given (UTC ISO-8601, every value
    // percent-encoded). The reply replaces the list; a failure, an unreadable reply included, leaves
    // it and reaches the caller. The latest load wins: an older reply is not applied.
    QCoro::Task<void> loadForBranch(QString branchId, std::optional<QDateTime> from = std::nullopt,
                                    std::optional<QDateTime> to = std::nullopt);

    // The four changes. Each sends its request and, once it is stored, reloads: create without a
    // window, the others with the window given. A refused or unanswered change reaches the caller and
    // reloads nothing. A reload that fails after a stored change does not fail the change (it is
    // booked: reporting it as failed would invite booking it twice); its reason stays in
    // the carga's error for the list to show.

    // POST "/reservations": "branchId", then "tableId" only with a table, "customerName",
    // "customerPhone", "partySize", "reservedFor" and "notes" only when not empty, in this order.
    QCoro::Task<void> create(QString branchId, QString customerName, QString customerPhone, QString notes,
                             int partySize, QDateTime reservedFor, std::optional<QString> tableId);
    // PATCH "/reservations/{id}" with exactly "tableId" (null without a table: it takes the table
    // away), "customerName", "customerPhone", "partySize", "reservedFor" and "notes" (always).
    QCoro::Task<void> editar(QString branchId, QString reservationId, QString customerName,
                             QString customerPhone, QDateTime desde, QDateTime hasta, QString notes,
                             int partySize, QDateTime reservedFor, std::optional<QString> tableId);
    // DELETE "/reservations/{id}".
    QCoro::Task<void> eliminar(QString reservationId, QString branchId, QDateTime desde, QDateTime hasta);
    // PATCH "/reservations/{id}/status" with {"status"}.
    QCoro::Task<void> updateStatus(QString reservationId, QString status, QString branchId, QDateTime desde,
                                   QDateTime hasta);

    // The bodies create and editar send, keys in their order.
    [[nodiscard]] static ObjetoJsonOrdenado
    cuerpoDeCreacion(const QString &branchId, const QString &customerName, const QString &customerPhone,
                     const QString &notes, int partySize, const QDateTime &reservedFor,
                     const std::optional<QString> &tableId);
    [[nodiscard]] static ObjetoJsonOrdenado
    cuerpoDeEdicion(const QString &customerName, const QString &customerPhone, const QString &notes,
                    int partySize, const QDateTime &reservedFor, const std::optional<QString> &tableId);

    // The path loadForBranch asks for.
    [[nodiscard]] static QString rutaDeCarga(const QString &branchId, const std::optional<QDateTime> &from,
                                             const std::optional<QDateTime> &to);

signals:
    void changed();

private:
    void limpiar();
    // The load; its failure is kept in the carga and returned.
    QCoro::Task<Respuesta<void>> leer(QString ruta);
    // A change, then the reload of that window (its failure stays in the carga only).
    QCoro::Task<void> cambiar(QCoro::Task<QJsonValue> cambio, QString branchId, std::optional<QDateTime> from,
                              std::optional<QDateTime> to);
    [[nodiscard]] ModeloDeListaBase *modeloDeReservas() { return &m_filas; }

    ApiClient &m_api;
    Reservas m_filas;
    EstadoDeCarga m_carga;
};
