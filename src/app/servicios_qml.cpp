#include "app/servicios_qml.h"

#include "app/fogonaro_app.h"

ApiClient *ApiClientEnQml::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->api());
}

AppDatabase *AppDatabaseEnQml::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->database());
}

SyncEngine *SyncEngineEnQml::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->sync());
}
