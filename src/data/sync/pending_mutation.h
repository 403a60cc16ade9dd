#pragma once
#include "core/app_exceptions.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <optional>

class OutboxEntry;

// The three changes that can be made without the server, in this order.
enum class MutationKind { createOrder, addLines, addPayment };

// The name a kind is stored under: "createOrder", "addLines", "addPayment".
[[nodiscard]] QString mutationKindName(MutationKind kind);
// The kind whose name is exactly `text`; any other text is an error (MutationDecodeException).
[[nodiscard]] MutationKind mutationKindFromString(const QString &text);

// A queued change that cannot be read back (unknown kind, payload that is not a JSON object).
class MutationDecodeException : public AppException {
public:
    using AppException::AppException;
};

// One outbox entry decoded for sending.
class PendingMutation {
public:
    PendingMutation(QString id, MutationKind kind, QJsonObject payload, std::optional<QString> targetId)
        : m_id(std::move(id)), m_kind(kind), m_payload(std::move(payload)), m_targetId(std::move(targetId)) {}

    // Throws MutationDecodeException when the kind or the payload cannot be read.
    [[nodiscard]] static PendingMutation fromEntry(const OutboxEntry &entry);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] MutationKind kind() const { return m_kind; }
    [[nodiscard]] const QJsonObject &payload() const { return m_payload; }
    [[nodiscard]] const std::optional<QString> &targetId() const { return m_targetId; }

    friend bool operator==(const PendingMutation &, const PendingMutation &) = default;

private:
    QString m_id;
    MutationKind m_kind;
    QJsonObject m_payload;
    std::optional<QString> m_targetId;
};

// The outcome of one entry the server accepted. For createOrder, localId is "local-" + the entry id
// and serverId the new order's id; for the other kinds localId is none and serverId is the order the
// change was sent to.
class SyncResult {
public:
    SyncResult() = default;
    SyncResult(MutationKind kind, std::optional<QString> localId, QString serverId, QJsonValue response)
        : m_kind(kind), m_localId(std::move(localId)), m_serverId(std::move(serverId)),
          m_response(std::move(response)) {}

    [[nodiscard]] MutationKind kind() const { return m_kind; }
    [[nodiscard]] const std::optional<QString> &localId() const { return m_localId; }
    [[nodiscard]] const QString &serverId() const { return m_serverId; }
    [[nodiscard]] const QJsonValue &response() const { return m_response; }

    friend bool operator==(const SyncResult &, const SyncResult &) = default;

private:
    MutationKind m_kind = MutationKind::createOrder;
    std::optional<QString> m_localId;
    QString m_serverId;
    QJsonValue m_response;
};

Q_DECLARE_METATYPE(SyncResult)
