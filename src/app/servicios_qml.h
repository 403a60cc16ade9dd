#pragma once
#include "core/net/api_client.h"
#include "core/net/socket_client.h"
#include "core/platform/descarga_sin_sesion.h"
#include "core/platform/navegador_web.h"
#include "core/platform/portapapeles.h"
#include "core/platform/preferencias_del_equipo.h"
#include "core/platform/selector_de_archivos.h"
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

struct SocketClientEnQml {
    Q_GADGET
    QML_FOREIGN(SocketClient)
    QML_NAMED_ELEMENT(SocketClient)
    QML_SINGLETON
public:
    static SocketClient *create(QQmlEngine *, QJSEngine *);
};

// This computer's preferences store, for the screens whose state reads it (the printers' settings).
struct PreferenciasDelEquipoEnQml {
    Q_GADGET
    QML_FOREIGN(PreferenciasDelEquipo)
    QML_NAMED_ELEMENT(PreferenciasDelEquipo)
    QML_SINGLETON
public:
    static PreferenciasDelEquipo *create(QQmlEngine *, QJSEngine *);
};

struct NavegadorWebEnQml {
    Q_GADGET
    QML_FOREIGN(NavegadorWeb)
    QML_NAMED_ELEMENT(NavegadorWeb)
    QML_SINGLETON
public:
    static NavegadorWeb *create(QQmlEngine *, QJSEngine *);
};

// The open-file dialog and the plain download of stored pictures, for the photo field:
// `SelectorDeFotoState { selector: SelectorDeArchivos; descarga: DescargaSinSesion }`.
struct SelectorDeArchivosEnQml {
    Q_GADGET
    QML_FOREIGN(SelectorDeArchivos)
    QML_NAMED_ELEMENT(SelectorDeArchivos)
    QML_SINGLETON
public:
    static SelectorDeArchivos *create(QQmlEngine *, QJSEngine *);
};

struct DescargaSinSesionEnQml {
    Q_GADGET
    QML_FOREIGN(DescargaSinSesion)
    QML_NAMED_ELEMENT(DescargaSinSesion)
    QML_SINGLETON
public:
    static DescargaSinSesion *create(QQmlEngine *, QJSEngine *);
};

// The help page, for the panel's side bar and the narrow home:
// `const aviso = Ayuda.abrir(); if (aviso) SnackBar.mostrar(aviso, Ayuda.duracionDelAviso / 1000)`.
class AyudaEnQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Ayuda)
    QML_SINGLETON
    Q_PROPERTY(QString direccion READ direccion CONSTANT)
    // Milliseconds the message of a page that did not open stays.
    Q_PROPERTY(int duracionDelAviso READ duracionDelAviso CONSTANT)

public:
    explicit AyudaEnQml(NavegadorWeb &navegador) : m_navegador(navegador) {}
    static AyudaEnQml *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] static QString direccion();
    [[nodiscard]] static int duracionDelAviso();
    // "" when the browser opened the help page; otherwise the message to show.
    Q_INVOKABLE QString abrir() const;

private:
    NavegadorWeb &m_navegador;
};

struct PortapapelesEnQml {
    Q_GADGET
    QML_FOREIGN(Portapapeles)
    QML_NAMED_ELEMENT(Portapapeles)
    QML_SINGLETON
public:
    static Portapapeles *create(QQmlEngine *, QJSEngine *);
};
