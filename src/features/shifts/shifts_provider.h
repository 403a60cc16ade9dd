#pragma once
#include "core/carga.h"
#include "features/shifts/shift_models.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <exception>
#include <optional>

class ApiClient;
class AuthProvider;

// Which shifts a load asks for: the branch's, those starting within [from, to] and of one person,
// each bound only when given.
struct FiltroDeTurnos {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    std::optional<QString> userId;
};

// What a weekly series booked: how many shifts, and the local starts of those skipped because the
// person already worked then.
struct ResultadoDeSerie {
    int creados = 0;
    QList<QDateTime> omitidos;
};

// The shifts of a branch as last loaded, the branch's employees for the shift form, and the changes:
// a shift, a weekly series, entry and exit marks, cancellation. Online only.
//
// Every change sends its request and, once it is stored, reloads. A refused or unanswered change
// reaches the caller and reloads nothing; a reload that fails after a stored change does not fail the
// change (reporting it as failed would invite doing it twice): its reason stays in the carga.
// A sign-out empties both lists and drops replies that arrive after it.
class ShiftsProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // The shift load for the shared face of the screen that shows the list; its error says why the
    // latest one failed.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)

public:
    ShiftsProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~ShiftsProvider() override;

    [[nodiscard]] const QList<ShiftModel> &shifts() const { return m_shifts; }
    [[nodiscard]] const QList<EmployeeOption> &employees() const { return m_employees; }
    [[nodiscard]] bool isLoading() const { return m_carga.ocupado(); }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }

    // GET "/shifts?branchId=...", then "from", "to" and "userId" when given, every value
    // percent-encoded. The reply replaces the list; a failure leaves it and reaches the caller. The
    // latest load wins: an older reply is not applied.
    QCoro::Task<void> loadForBranch(QString branchId, FiltroDeTurnos filtro = {});
    // GET "/users": those who work in the branch replace the employees; a failure leaves them.
    QCoro::Task<void> loadEmployeesForBranch(QString branchId);

    // POST "/shifts" with "branchId", "userId", "startsAt", "endsAt" and "notes" when not empty;
    // reloads without window or person.
    QCoro::Task<void> create(QString branchId, QDateTime startsAt, QDateTime endsAt, QString notes,
                             QString userId);
    // POST "/shifts/serie" with "branchId", "userId", "startsAt", "endsAt", "dias" (ascending),
    // "hasta" (the local calendar date) and "notes" when not empty; reloads without window or
    // person. A reply that is not an object fails after the reload.
    QCoro::Task<ResultadoDeSerie> crearSerie(QString branchId, QList<int> dias, QDateTime startsAt,
                                             QDateTime endsAt, QDate hasta, QString notes, QString userId);
    // POST ".../check-in" and ".../check-out", PATCH ".../cancel", each with {}; each reloads with the
    // list's own filter.
    QCoro::Task<void> checkIn(QString shiftId, QString branchId, FiltroDeTurnos filtro);
    QCoro::Task<void> checkOut(QString shiftId, QString branchId, FiltroDeTurnos filtro);
    QCoro::Task<void> cancel(QString shiftId, QString branchId, FiltroDeTurnos filtro);

    [[nodiscard]] static QString rutaDeCarga(const QString &branchId, const FiltroDeTurnos &filtro);

signals:
    void changed();

private:
    void limpiar();
    // The load; its failure is kept in the carga and returned.
    QCoro::Task<Respuesta<void>> leer(QString ruta);
    // A change, then the reload (its failure stays in the carga only). The change's reply comes back.
    QCoro::Task<QJsonValue> cambiar(QCoro::Task<QJsonValue> cambio, QString branchId, FiltroDeTurnos filtro);
    QCoro::Task<void> marcar(QByteArray verbo, QString ruta, QString branchId, FiltroDeTurnos filtro);

    ApiClient &m_api;
    QList<ShiftModel> m_shifts;
    QList<EmployeeOption> m_employees;
    EstadoDeCarga m_carga;
};
