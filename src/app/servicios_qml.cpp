/*
 * Answers the QML engine when it first needs one of the singletons declared in the header. Most
 * create() functions pass an object held by FogonaroApp through paraQml, so different engines
 * reach the same service, while the preferences and the help object are built anew for each
 * engine. FogonaroApp::instance() is dereferenced without a check, so the application object must
 * exist before a screen names any of these types.
 */
#include "app/servicios_qml.h"

#include "app/fogonaro_app.h"
#include "core/ayuda.h"

ApiClient *ApiClientEnQml::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->api());
}

AppDatabase *AppDatabaseEnQml::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->database());
}

SyncEngine *SyncEngineEnQml::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->sync());
}

SocketClient *SocketClientEnQml::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->socket());
}

PreferenciasDelEquipo *PreferenciasDelEquipoEnQml::create(QQmlEngine *, QJSEngine *) {
    // Keeps nothing of its own: each engine gets one, which the engine owns.
    return new PreferenciasDelEquipo(FogonaroApp::instance()->preferencias());
}

NavegadorWeb *NavegadorWebEnQml::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->navegadorWeb());
}

Portapapeles *PortapapelesEnQml::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->portapapeles());
}

SelectorDeArchivos *SelectorDeArchivosEnQml::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->selectorDeArchivos());
}

DescargaSinSesion *DescargaSinSesionEnQml::create(QQmlEngine *, QJSEngine *) {
    return paraQml(&FogonaroApp::instance()->descargaSinSesion());
}

AyudaEnQml *AyudaEnQml::create(QQmlEngine *, QJSEngine *) {
    // Keeps nothing of its own: each engine gets one, which the engine owns.
    return new AyudaEnQml(FogonaroApp::instance()->navegadorWeb());
}

QString AyudaEnQml::direccion() {
    return direccionDeAyuda();
}

int AyudaEnQml::duracionDelAviso() {
    return kDuracionDelAvisoDeAyuda;
}

// A page that opened gives nullopt, which becomes "" here: JavaScript takes that as false, so the
// caller's `if (aviso)` shows nothing.
QString AyudaEnQml::abrir() const {
    return abrirAyuda(m_navegador).value_or(QString());
}
