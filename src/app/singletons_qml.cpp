#include "app/singletons_qml.h"

#include "app/fogonaro_app.h"

ImpresoraDeRecibos *ImpresoraDeRecibosEnQml::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->impresoraDeRecibos());
}

AppTheme *AppThemeEnQml::create(QQmlEngine *, QJSEngine *) {
    // One per engine, owned by it; the appearance it follows belongs to the root and outlives it.
    return new AppTheme(*holderParaQml<AparienciaProvider>());
}
