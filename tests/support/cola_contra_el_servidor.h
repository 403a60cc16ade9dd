#pragma once
// What the tests of the sync engine stand on: the fake back end, a real outbox file in a temporary
// folder, and a new REST client, database and engine for every case, with the demo restaurant's
// waiter signed in. A test class derives from it and declares only its cases.
#include "core/net/api_client.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class ColaContraElServidor : public QObject {
    Q_OBJECT

protected:
    static inline const QString kEmail = QStringLiteral("mesero@demo.fogonaro.co");
    // The demo restaurant's waiter, as the session describes them to the engine.
    static inline const SelloDeCola kMesero{QStringLiteral("tenant-demo"), QStringLiteral("user-mesero")};

    // Bodies of the three kinds of change, each carrying its clientRequestId.
    static QJsonObject pedido(const QString &crid, const QString &branchId = QStringLiteral("branch-centro"));
    static QJsonObject lineas(const QString &lineCrid);
    static QJsonObject pago(const QString &crid, double amount = 1000);
    static QString texto(const QJsonObject &o);
    // "POST /orders/..." for every request the server logged, oldest first.
    static QStringList enviados(TestBackend &backend);
    // How many rows of a state list carry each clientRequestId.
    static QMap<QString, int> porCrid(const QJsonObject &state, const QString &list);
    static QString ordenDelServidor(const QJsonObject &state, const QString &crid);

    TestBackend backend;
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SyncEngine> engine;

    void encolar(const QString &id, MutationKind kind, const QJsonObject &payload,
                 std::optional<QString> target = {}, const SelloDeCola &sello = kMesero);
    // Who is signed in: the client's token and the engine's user together, as the root keeps them.
    void entrar(const QString &token, const SelloDeCola &sello);
    // The order's server id, its lines and its payments as the server holds them.
    QString resumenDelPedido(const QJsonObject &state, const QString &crid);
    // The usual queue: an order made offline, lines and a payment for it.
    void encolarTres();
    QVector<OutboxEntry> todas();
    QStringList pendientes();
    std::optional<OutboxEntry> entrada(const QString &id);
    void drenar();

private slots:
    void initTestCase();
    void init();
    void cleanup();
};
