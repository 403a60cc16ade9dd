#pragma once
#include "core/net/api_client.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"

#include <QObject>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

// The root's services as QML singletons, for screens to hand them to their state objects
// (`ForgotPasswordState { api: ApiClient }`). Each create() returns the root's own object, which the
// root keeps: registered from here, the services need no constructor QML could use to build a second.

struct ApiClientEnQml {
    Q_GADGET
    QML_FOREIGN(ApiClient)
    QML_NAMED_ELEMENT(ApiClient)
    QML_SINGLETON
public:
    static ApiClient *create(QQmlEngine *, QJSEngine *);
};

struct AppDatabaseEnQml {
    Q_GADGET
    QML_FOREIGN(AppDatabase)
    QML_NAMED_ELEMENT(AppDatabase)
    QML_SINGLETON
public:
    static AppDatabase *create(QQmlEngine *, QJSEngine *);
};

struct SyncEngineEnQml {
    Q_GADGET
    QML_FOREIGN(SyncEngine)
    QML_NAMED_ELEMENT(SyncEngine)
    QML_SINGLETON
public:
    static SyncEngine *create(QQmlEngine *, QJSEngine *);
};
