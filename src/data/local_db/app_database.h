#pragma once
#include "core/app_exceptions.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace SQLite {
class Database;
}

// One rung of the schema ladder: turns a file of one version into the next. It runs inside the
// transaction that also raises user_version, so a throw leaves the file as it was; it must not begin
// or end transactions of its own.
using PasoDeEsquema = std::function<void(SQLite::Database &)>;

// A local database failure (file not writable, disk full, damaged file, a file of another version).
// The message says in Spanish what could not be done and why; sqliteCode() keeps SQLite's extended
// code for the log (-1 when the failure is ours, such as a schema of another version).
class DatabaseException : public AppException {
public:
    DatabaseException(QString message, int sqliteCode)
        : AppException(std::move(message)), m_code(sqliteCode) {}
    [[nodiscard]] int sqliteCode() const noexcept { return m_code; }

    // The Spanish words for an SQLite result code (primary or extended).
    [[nodiscard]] static QString causa(int sqliteCode);

private:
    int m_code;
};

// Whose a queued change is: the restaurant (tenant, when the server names it), the person who queued
// it and the branch of the change's order. The queue is sent only while someone of that restaurant is
// signed in: one who can see that branch, and of that tenant when both sides name one.
struct SelloDeCola {
    QString tenantId;
    QString userId;
    QString branchId;

    friend bool operator==(const SelloDeCola &, const SelloDeCola &) = default;
};

// One queued change, as stored. An entry queued before the file knew tenants or branches, and whose
// branch could not be told from what it carries, has neither until the first drain with someone of a
// named tenant signed in stamps it with that person's restaurant.
class OutboxEntry {
public:
    OutboxEntry() = default;
    OutboxEntry(qint64 sequence, QString id, QString kind, QString payload, std::optional<QString> targetId,
                QString status, std::optional<QString> lastError, int attempts, QDateTime createdAt,
                std::optional<QString> tenantId = {}, std::optional<QString> userId = {},
                int serverErrors = 0, std::optional<QString> branchId = {})
        : m_sequence(sequence), m_id(std::move(id)), m_kind(std::move(kind)), m_payload(std::move(payload)),
          m_targetId(std::move(targetId)), m_status(std::move(status)), m_lastError(std::move(lastError)),
          m_attempts(attempts), m_createdAt(std::move(createdAt)), m_tenantId(std::move(tenantId)),
          m_userId(std::move(userId)), m_serverErrors(serverErrors), m_branchId(std::move(branchId)) {}

    [[nodiscard]] qint64 sequence() const { return m_sequence; }
    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &kind() const { return m_kind; }
    [[nodiscard]] const QString &payload() const { return m_payload; }
    [[nodiscard]] const std::optional<QString> &targetId() const { return m_targetId; }
    [[nodiscard]] const QString &status() const { return m_status; }
    // The status of an entry the server refused, kept until someone retries or drops it.
    static inline const QString kFallida = QStringLiteral("failed");
    [[nodiscard]] const std::optional<QString> &lastError() const { return m_lastError; }
    [[nodiscard]] int attempts() const { return m_attempts; }
    [[nodiscard]] const QDateTime &createdAt() const { return m_createdAt; }
    [[nodiscard]] const std::optional<QString> &tenantId() const { return m_tenantId; }
    [[nodiscard]] const std::optional<QString> &userId() const { return m_userId; }
    // How many drains in a row met a server error (5xx) on this entry.
    [[nodiscard]] int serverErrors() const { return m_serverErrors; }
    // The branch of the change's order.
    [[nodiscard]] const std::optional<QString> &branchId() const { return m_branchId; }

    friend bool operator==(const OutboxEntry &, const OutboxEntry &) = default;

private:
    qint64 m_sequence = 0;
    QString m_id;
    QString m_kind;
    QString m_payload;
    std::optional<QString> m_targetId;
    QString m_status;
    std::optional<QString> m_lastError;
    int m_attempts = 0;
    QDateTime m_createdAt;
    std::optional<QString> m_tenantId;
    std::optional<QString> m_userId;
    int m_serverErrors = 0;
    std::optional<QString> m_branchId;
};

// One cached JSON document, as stored.
class KeyValueCacheData {
public:
    KeyValueCacheData() = default;
    KeyValueCacheData(QString cacheKey, QString value, QDateTime updatedAt)
        : m_cacheKey(std::move(cacheKey)), m_value(std::move(value)), m_updatedAt(std::move(updatedAt)) {}

    [[nodiscard]] const QString &cacheKey() const { return m_cacheKey; }
    [[nodiscard]] const QString &value() const { return m_value; }
    [[nodiscard]] const QDateTime &updatedAt() const { return m_updatedAt; }

    friend bool operator==(const KeyValueCacheData &, const KeyValueCacheData &) = default;

private:
    QString m_cacheKey;
    QString m_value;
    QDateTime m_updatedAt;
};

// The program's local SQLite file: the outbox of changes made without the server and a cache of the
// last good replies. One connection lives on one worker thread for the whole run; every operation
// runs its statements there, in the order the operations were called, and resumes the caller on the
// thread that owns this object. Failures arrive as DatabaseException; the file opens on first use and
// a failed open is tried again by the next operation.
//
// The first open climbs the schema ladder from the file's user_version to the top, one step per
// transaction, so an upgrade keeps every queued change; a file newer than the top is refused and
// left untouched.
class AppDatabase : public QObject {
    Q_OBJECT
    Q_PROPERTY(int outboxCount READ outboxCount NOTIFY outboxCountChanged)
public:
    // The top of the program's ladder: the version every file is brought to.
    static constexpr int kSchemaVersion = 3;
    // A CREATE TABLE statement for an outbox of the shape the top of the ladder leaves, for tools that
    // write rows of the same shape. The program's own files are made by climbing the ladder.
    [[nodiscard]] static const char *sqlCrearCola();
    // What a change waiting behind an order that was discarded is failed with.
    [[nodiscard]] static QString mensajePedidoDescartado();

    // "fogonaro_db.sqlite" in the user's Documents folder.
    [[nodiscard]] static QString defaultPath();

    explicit AppDatabase(QObject *parent = nullptr);
    // A test points the file elsewhere.
    explicit AppDatabase(QString filePath, QObject *parent = nullptr);
    // Tests only: `pasosSiguientes` continue the program's ladder above kSchemaVersion, so an upgrade
    // is rehearsed on real files before the program has one.
    AppDatabase(QString filePath, std::vector<PasoDeEsquema> pasosSiguientes, QObject *parent = nullptr);
    ~AppDatabase() override;

    [[nodiscard]] const QString &filePath() const { return m_path; }

    // Queues a change stamped with whose it is; an id already queued keeps its first row and this call
    // changes nothing. A stamp with neither a tenant nor a branch is refused (DatabaseException): a
    // change nobody can tell the restaurant of could be sent into another one.
    QCoro::Task<void> enqueue(QString id, QString kind, QString payload, std::optional<QString> targetId,
                              SelloDeCola sello);
    QCoro::Task<QVector<OutboxEntry>> pendingEntriesInOrder();
    QCoro::Task<QVector<OutboxEntry>> allEntries();
    QCoro::Task<void> markFailed(QString id, QString error);
    QCoro::Task<void> markSynced(QString id);
    // Deletes the entry. When it was an order created here, the changes still waiting for it (those
    // that target its provisional id) can never be sent: they are failed with
    // mensajePedidoDescartado(), in the same transaction.
    QCoro::Task<void> discardEntry(QString id);
    // A failed entry goes back to pending, its error and its server-error count cleared; any other
    // entry is left alone.
    QCoro::Task<void> retryEntry(QString id);
    // The entry met a server error (5xx) once more: returns how many drains in a row it has met one.
    QCoro::Task<int> countServerError(QString id);
    // The entry got an answer other than a server error.
    QCoro::Task<void> clearServerErrors(QString id);
    // Entries with neither a tenant nor a branch (queued before the file knew either) become this
    // tenant's.
    QCoro::Task<void> stampUnownedEntries(QString tenantId);
    // After an order created offline reaches the server: deletes its entry and points every queued
    // change that targets the provisional id at the server's id, in one transaction, so a restart
    // sends those changes to the right order.
    QCoro::Task<void> markSyncedAndRetarget(QString id, QString oldTargetId, QString newTargetId);

    // Counts the outbox now and publishes it through outboxCountChanged; every later write to the
    // outbox publishes the new count again.
    QCoro::Task<int> watchOutboxCount();
    // The last count published (0 before the first).
    [[nodiscard]] int outboxCount() const { return m_outboxCount; }

    QCoro::Task<std::optional<QString>> readCache(QString key);
    QCoro::Task<std::optional<KeyValueCacheData>> readCacheEntry(QString key);
    QCoro::Task<void> putCache(QString key, QString value);

signals:
    void outboxCountChanged(int count);

private:
    class Conexion;
    template <class T> class Trabajo;

    // Runs `job` on the worker. `queNoSePudo` opens the message of its failure; a job that wrote to
    // the outbox has the count re-read after it.
    template <class T>
    Trabajo<T> enElTrabajador(QString queNoSePudo, std::function<T(Conexion &)> job,
                              bool escribeLaCola = false);
    void publicarCuenta(int count);

    QString m_path;
    QThread m_thread;
    QObject *m_worker = nullptr;          // lives on m_thread
    std::unique_ptr<Conexion> m_conexion; // touched only on m_thread
    int m_outboxCount = 0;
};
