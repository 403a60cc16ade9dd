#pragma once
#include "core/carga.h"
#include "features/cash_session/cash_session_models.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class ApiClient;
class AuthProvider;

// The cash drawer of the branch loaded last: its open session, opening and closing it, and the
// server's figures of a session. Online only: nothing is queued, cached or heard in real time.
//
// What it knows belongs to one branch and one sign-in. A load for another branch forgets the old
// drawer as it starts, so no screen shows (or closes) one branch's drawer as another's; a sign-out
// forgets everything and sets aside the replies still on their way.
class CashSessionProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The branch whose drawer `current` describes; "" before the first load.
    Q_PROPERTY(QString branchId READ branchId NOTIFY changed)
    // A load of that branch has succeeded, so "no open session" means closed rather than unknown.
    Q_PROPERTY(bool conocida READ conocida NOTIFY changed)
    // The drawer's load: its error is the last load's failure, "" after a successful one.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)
    Q_PROPERTY(bool abierta READ abierta NOTIFY changed)
    // Of the open session; 0 and "" without one.
    Q_PROPERTY(double montoInicial READ montoInicial NOTIFY changed)
    Q_PROPERTY(QString currentId READ currentId NOTIFY changed)

public:
    struct Cierre {
        QJsonObject result;
        QString sessionId;
    };

    CashSessionProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~CashSessionProvider() override;

    [[nodiscard]] const std::optional<CashSessionModel> &current() const { return m_current; }
    [[nodiscard]] bool loading() const { return m_carga.ocupado(); }
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    [[nodiscard]] bool conocida() const { return m_conocida; }
    [[nodiscard]] EstadoDeCarga *carga() { return &m_carga; }
    [[nodiscard]] bool abierta() const { return m_current.has_value(); }
    [[nodiscard]] double montoInicial() const { return m_current ? m_current->openingAmount() : 0.0; }
    [[nodiscard]] QString currentId() const { return m_current ? m_current->id() : QString(); }

    // GET "/cash-sessions?branchId=...&status=OPEN": the first open session, or none. The latest
    // load started decides; an earlier one that ends later changes nothing. A failure keeps what was
    // known of the branch and reaches the caller.
    QCoro::Task<void> loadCurrent(QString branchId);
    // POST "/cash-sessions" with "branchId", then "openingAmount" when given, then "openingBreakdown"
    // when given and not empty. The new session becomes `current`.
    QCoro::Task<CashSessionModel> open(QString branchId, std::optional<DesgloseDeCaja> breakdown,
                                       std::optional<double> amount);
    // POST "/cash-sessions/{current}/close" with "countedClosingAmount" when given, then
    // "closingBreakdown" when given and not empty. Fails at once, sending nothing, without an open
    // session, or when `sesionEsperada` is given and `current` is another one (the drawer the screen
    // was counting is no longer the one held).
    QCoro::Task<Cierre> close(std::optional<DesgloseDeCaja> breakdown, std::optional<double> amount,
                              QString sesionEsperada = {});
    QCoro::Task<CashSessionSummaryModel> getSummary(QString sessionId);
    // The report document as the server sends it; the screen reads it key by key.
    QCoro::Task<QJsonObject> getReport(QString sessionId);
    // Every session of the branch, open and closed, in the server's order. Changes no state.
    QCoro::Task<QList<CashSessionModel>> loadRecentSessions(QString branchId);

    // The paths, for the tests and the report's export.
    [[nodiscard]] static QString rutaDeLaAbierta(const QString &branchId);
    [[nodiscard]] static QString rutaDeExportacion(const QString &sessionId);

signals:
    void changed();

private:
    void olvidar();

    ApiClient &m_api;
    std::optional<CashSessionModel> m_current;
    QString m_branchId;
    bool m_conocida = false;
    // The loads of the drawer (the latest started decides), and the opens and closes, whose replies a
    // sign-out sets aside.
    EstadoDeCarga m_carga;
    Envio m_escritura;
};
