#pragma once
#include "data/local_db/app_database.h"
#include "data/sync/pending_mutation.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class ApiClient;

// Sends the outbox to the server, strictly in the order the changes were queued, and publishes the
// outcome of every entry the server accepted. One per run.
//
// Only the signed-in person's restaurant is sent (esDeLaSesion): entries of another restaurant wait
// untouched, and so do the changes of an order that could not be sent (they go once the order is
// retried). Until the person's branch list is known, the changes stamped with a branch wait too. A drain
// stops, leaving the entry and every later one pending, when the server cannot be reached, when it fails
// (5xx; after three drains in a row on the same entry that entry fails instead), when the session has
// expired (a 401 that GET /users/me confirms; sesionVencida() is emitted) or when the local file fails;
// any other refusal or error marks the entry failed and the drain goes on. Nothing is sent while nobody
// is signed in. A drain asked for while one runs returns at once, but the running drain then makes one
// more pass before it ends, so neither that request nor an entry queued meanwhile waits for some later
// trigger.
class SyncEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)
public:
    // Drains in a row that may meet a server error on one entry before it is failed.
    static constexpr int kErroresDelServidorParaFallar = 3;

    SyncEngine(ApiClient &api, AppDatabase &database, QObject *parent = nullptr);
    ~SyncEngine() override;

    // Never throws: every failure is handled, logged to "fogonaro.sync" and kept in lastError.
    QCoro::Task<void> drain();

    // Who is signed in (their tenant when the server names it, and their id); nullopt: nobody, and
    // nothing is sent. A tenant named here adopts the entries queued before the outbox knew whose.
    void setUsuario(std::optional<SelloDeCola> usuario);
    [[nodiscard]] const std::optional<SelloDeCola> &usuario() const { return m_usuario; }
    // The branches the signed-in person can see, as this session loaded them; nullopt until then.
    void setSucursales(std::optional<QSet<QString>> sucursales);
    [[nodiscard]] const std::optional<QSet<QString>> &sucursales() const { return m_sucursales; }

    // Whether the entry is the signed-in person's restaurant's, so may be sent with their session: the
    // same tenant when both sides name one, else a branch they can see (known once their branch list
    // is loaded). An entry of neither belongs to the first tenant named here.
    [[nodiscard]] bool esDeLaSesion(const OutboxEntry &entry) const;

    // The server id recorded for a provisional order id in this run, else the id itself.
    [[nodiscard]] QString resolveOrderId(const QString &id) const;
    [[nodiscard]] const QHash<QString, QString> &orderIdMap() const { return m_orderIdMap; }

    [[nodiscard]] bool running() const { return m_running; }
    // What stopped the last drain before the end of the queue (no connection, server error, session
    // expired, local file); empty when it reached the end.
    [[nodiscard]] const QString &lastError() const { return m_lastError; }

    // The notice for a person whose session expired with changes still queued.
    [[nodiscard]] static QString mensajeSesionVencida();

signals:
    // One per entry the server accepted, in sending order; nobody listening means it is dropped.
    void result(const SyncResult &result);
    void changed();
    // The server refused the session itself while sending: whoever holds the session signs the person
    // out, so that signing in again resumes the queue.
    void sesionVencida();

private:
    enum class Salida {
        Seguir,
        Rechazada,
        SinConexion,
        ErrorDelServidor,
        SesionVencida,
        SesionCambiada,
        FalloLocal
    };
    enum class Sesion { Valida, Vencida, SinRespuesta };
    struct Vuelta {
        bool detenida = false;
        // Something was sent or failed: the queue may hold more for another pass.
        bool huboEntradas = false;
    };

    // One removal that has not been awaited yet, with the result it publishes once done.
    struct Retiro {
        QCoro::Task<void> tarea;
        SyncResult resultado;
        QString id;
    };

    QCoro::Task<Vuelta> unaVuelta(std::shared_ptr<bool> vivo);
    QCoro::Task<Vuelta> recorrer(std::shared_ptr<bool> vivo);
    // Waits for the last removal and publishes its result; false when the file failed.
    QCoro::Task<bool> terminarRetiro(std::shared_ptr<bool> vivo);
    QCoro::Task<Salida> processOne(PendingMutation mutation, std::shared_ptr<bool> vivo);
    QCoro::Task<QJsonValue> send(const PendingMutation &mutation);
    QCoro::Task<Sesion> comprobarSesion(std::shared_ptr<bool> vivo);
    [[nodiscard]] bool conSesion() const;
    void setRunning(bool running);
    void setLastError(const QString &error);

    ApiClient &m_api;
    AppDatabase &m_db;
    std::optional<SelloDeCola> m_usuario;
    std::optional<QSet<QString>> m_sucursales;
    QHash<QString, QString> m_orderIdMap;
    std::optional<Retiro> m_retiro;
    bool m_running = false;
    bool m_pedidaOtraVuelta = false;
    QString m_lastError;
    // A drain suspended when the engine goes away must not touch it when it resumes.
    std::shared_ptr<bool> m_vivo = std::make_shared<bool>(true);
};
