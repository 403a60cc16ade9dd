#pragma once
#include "core/modelo_de_lista.h"
#include "features/reservations/reservation_models.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ApiClient;
class AuthProvider;
class QQmlEngine;
class QJSEngine;

// The reservations of a branch as last loaded: one list shared by the agenda and the floor plan, so
// each shows what either loaded last. Online only: no copy, no queue, no realtime event.
//
// The list belongs to one session: a sign-out empties it and drops replies that arrive after it.
class ReservationsProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // ReservationModel values keyed by id, in the reply's order.
    Q_PROPERTY(ModeloDeListaBase *reservations READ modeloDeReservas CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)

public:
    using Reservas = ModeloDeLista<ReservationModel, &ReservationModel::id>;

    ReservationsProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~ReservationsProvider() override;

    static ReservationsProvider *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] const QList<ReservationModel> &reservations() const { return m_filas.valores(); }
    // While any load runs.
    [[nodiscard]] bool isLoading() const { return m_cargasEnCurso > 0; }

    // GET "/reservations?branchId=..." with "&from=" and "&to=" when given (UTC ISO-8601, every value
    // percent-encoded). The reply replaces the list; a failure, an unreadable reply included, leaves
    // it and reaches the caller. Loads overlap freely: the last reply to arrive wins.
    QCoro::Task<void> loadForBranch(QString branchId, std::optional<QDateTime> from = std::nullopt,
                                    std::optional<QDateTime> to = std::nullopt);

    // The path loadForBranch asks for.
    [[nodiscard]] static QString rutaDeCarga(const QString &branchId, const std::optional<QDateTime> &from,
                                             const std::optional<QDateTime> &to);

signals:
    void changed();

private:
    void limpiar();
    [[nodiscard]] ModeloDeListaBase *modeloDeReservas() { return &m_filas; }

    ApiClient &m_api;
    Reservas m_filas;
    int m_cargasEnCurso = 0;
    quint64 m_sesion = 0;
};
