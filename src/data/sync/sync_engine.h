#pragma once
#include "data/sync/pending_mutation.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

class ApiClient;
class AppDatabase;

// Sends the outbox to the server, strictly in the order the changes were queued, and publishes the
// outcome of every entry the server accepted. One per run.
//
// A drain stops, leaving the entry and every later one pending, when the server cannot be reached,
// when the session has expired (401) or when the local file fails; any other refusal or error marks
// the entry failed and the drain goes on. Nothing is sent while nobody is signed in. A drain asked
// for while one runs returns at once, but the running drain then makes one more pass before it ends,
// so neither that request nor an entry queued meanwhile waits for some later trigger.
class SyncEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)
public:
    SyncEngine(ApiClient &api, AppDatabase &database, QObject *parent = nullptr);
    ~SyncEngine() override;

    // Never throws: every failure is handled, logged to "fogonaro.sync" and kept in lastError.
    QCoro::Task<void> drain();

    // The server id recorded for a provisional order id in this run, else the id itself.
    [[nodiscard]] QString resolveOrderId(const QString &id) const;
    [[nodiscard]] const QHash<QString, QString> &orderIdMap() const { return m_orderIdMap; }

    [[nodiscard]] bool running() const { return m_running; }
    // What stopped the last drain before the end of the queue (no connection, session expired, local
    // file); empty when it reached the end.
    [[nodiscard]] const QString &lastError() const { return m_lastError; }

signals:
    // One per entry the server accepted, in sending order; nobody listening means it is dropped.
    void result(const SyncResult &result);
    void changed();

private:
    enum class Salida { Seguir, SinConexion, SesionVencida, FalloLocal };
    struct Vuelta {
        bool detenida = false;
        bool huboEntradas = false;
    };

    QCoro::Task<Vuelta> unaVuelta(std::shared_ptr<bool> vivo);
    QCoro::Task<Salida> processOne(PendingMutation mutation, std::shared_ptr<bool> vivo);
    QCoro::Task<QJsonValue> send(const PendingMutation &mutation);
    [[nodiscard]] bool conSesion() const;
    void setRunning(bool running);
    void setLastError(const QString &error);

    ApiClient &m_api;
    AppDatabase &m_db;
    QHash<QString, QString> m_orderIdMap;
    bool m_running = false;
    bool m_pedidaOtraVuelta = false;
    QString m_lastError;
    // A drain suspended when the engine goes away must not touch it when it resumes.
    std::shared_ptr<bool> m_vivo = std::make_shared<bool>(true);
};
