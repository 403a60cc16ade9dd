#pragma once
#include "features/branch/branch.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QVariant>
#include <optional>

class ApiClient;
class AuthProvider;
class EstadoDeCarga;

// The restaurant's branches and the branch this computer works in. The list is replaced whole by
// each load. It belongs to one session: a sign-out (AuthProvider::sesionCerrada) empties the list and
// the selection, and a reply that arrives after it is dropped.
class BranchProvider : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("core/carga.h")
    // Branch values in the server's order.
    Q_PROPERTY(QVariantList branches READ branchesParaQml NOTIFY changed)
    // "" while none is selected (see hasSelectedBranch).
    Q_PROPERTY(QString selectedBranchId READ selectedBranchIdParaQml NOTIFY changed)
    Q_PROPERTY(bool hasSelectedBranch READ hasSelectedBranch NOTIFY changed)
    // The selected branch as a Branch, or null when none is selected or the list does not hold it.
    Q_PROPERTY(QVariant selectedBranch READ selectedBranchParaQml NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // `branches` is the answer of a load of this session; false from the start and after a sign-out
    // until a load succeeds. An empty list means "no branches" only when this is true.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // The list's load: its error is the last failed load's message, "" once a load starts or succeeds.
    Q_PROPERTY(EstadoDeCarga *carga READ carga CONSTANT)

public:
    BranchProvider(ApiClient &api, AuthProvider &auth, QObject *parent = nullptr);
    ~BranchProvider() override;

    [[nodiscard]] const QList<Branch> &branches() const { return m_branches; }
    [[nodiscard]] const std::optional<QString> &selectedBranchId() const { return m_selectedBranchId; }
    [[nodiscard]] bool hasSelectedBranch() const { return m_selectedBranchId.has_value(); }
    [[nodiscard]] std::optional<Branch> selectedBranch() const;
    [[nodiscard]] bool isLoading() const;
    [[nodiscard]] bool loaded() const;
    [[nodiscard]] EstadoDeCarga *carga() const { return m_carga; }

    // GET "/branches" and replace the list; exactly one branch becomes the selected one. A failure
    // keeps the list and the selection, is kept in the carga and reaches the caller. When loads
    // overlap, the last one started decides.
    QCoro::Task<void> loadBranches();
    // POST "/branches" ("address" and "city" only when not empty), then reload the list. Throws only
    // when the POST failed: a failure of the reload after it is the list's (its carga). After a lost
    // reply the branch may exist all the same: the form looks for it (ResultadoIncierto).
    QCoro::Task<void> createBranch(QString name, QString address = {}, QString city = {});
    // Any non-empty id, in the list or not; nothing is sent to the server.
    Q_INVOKABLE void selectBranch(const QString &id);

    // For QML: resolves to {ok, error}.
    Q_INVOKABLE QCoro::QmlTask loadBranchesDesdeQml();

signals:
    void changed();

private:
    // The sign-out: the next session starts with no list, no selection and no error.
    void limpiar();
    [[nodiscard]] QVariantList branchesParaQml() const;
    [[nodiscard]] QString selectedBranchIdParaQml() const { return m_selectedBranchId.value_or(QString()); }
    [[nodiscard]] QVariant selectedBranchParaQml() const;

    ApiClient &m_api;

    QList<Branch> m_branches;
    std::optional<QString> m_selectedBranchId;
    // Only the last load started changes the list; a creation of an earlier session reloads nothing
    // when it ends. Owned as a child: this header stays light for the many screens that include it.
    EstadoDeCarga *m_carga;
};
