#include "app/arranque.h"
#include "app/candado_del_perfil.h"
#include "app/fogonaro_app.h"
#include "app/primeros_cuadros.h"
#include "app/root_state.h"
#include "core/logging.h"
#include "core/platform/almacen_seguro.h"
#include "core/platform/preferencias.h"
#include "core/traducciones.h"
#include "core/traza_de_arranque.h"
#include "core/ui/app_theme.h"
#include "core/ui/dibujo_sin_aceleracion.h"
#include "core/ui/fuentes_propias.h"
#include "core/ui/iconos.h"
#include "core/ui/pilas_de_paginas.h"
#include "data/local_db/app_database.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroQml>
#include <QMessageBox>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(FogonaroPlugin)

namespace {

// Exit status of a copy that found another one running on this profile.
constexpr int kSalidaOtraCopia = 3;

// On the console always (a script or a test reads it there); in a box too when there is a screen.
void avisarOtraCopia() {
    const QString mensaje = CandadoDelPerfil::mensajeOtraCopia();
    std::fputs(mensaje.toUtf8().append('\n').constData(), stderr);
    std::fflush(stderr);
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma != u"offscreen" && plataforma != u"minimal")
        QMessageBox::warning(nullptr, QStringLiteral("Fogonaro"), mensaje);
}

// The first item on show named `nombre` below `desde`, through the visual tree.
QQuickItem *aLaVista(QQuickItem *desde, const QString &nombre) {
    for (QQuickItem *hijo : desde->childItems()) {
        if (!hijo->isVisible()) continue;
        if (hijo->objectName() == nombre) return hijo;
        if (QQuickItem *hallado = aLaVista(hijo, nombre)) return hallado;
    }
    return nullptr;
}

// The home panel is on show with what fills it: the route is the panel's, and the panel holds the
// screen of its section (or, in a narrow window, the narrow home).
bool panelALaVista(FogonaroApp &raiz, const QQuickWindow &ventana) {
    if (raiz.rootState().ruta() != RootState::Panel) return false;
    QQuickItem *panel = aLaVista(ventana.contentItem(), QStringLiteral("panelScreen"));
    if (!panel) return false;
    return panel->property("pantallaMostrada").value<QQuickItem *>() ||
           aLaVista(panel, QStringLiteral("homeScreen"));
}

// The sign-in is on show (nobody signed in), with its fields.
bool ingresoALaVista(const QQuickWindow &ventana) {
    return aLaVista(ventana.contentItem(), QStringLiteral("campoCorreo")) != nullptr;
}

// Has the scene graph pick its render loop and graphics driver, as the first window would: any choice
// of graphics (QQuickWindow::setGraphicsApi, the default surface format) must be made before it.
void prepararElDibujo() {
    const QQuickWindow ventana;
}

// For the start-up benchmark: the moment of the frame on the steady clock, which the benchmark
// shares, and the renderer that drew it (the baseline must have drawn with the same), then the end of
// the run.
void informarYSalir(qint64 instante, const QQuickWindow &ventana) {
    std::printf("cuadro %lld\ndibujo %s\n", static_cast<long long>(instante),
                DibujoSinAceleracion::nombreDelDibujo(ventana));
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char *argv[]) {
    // Loading the program and its libraries, until here.
    TrazaDeArranque::marcar(QStringLiteral("bibliotecas cargadas"));
    // Before the application object reads the system's fonts.
    FuentesPropias::apartarCopiasDelSistema();
    // Widgets' application object: the charts need it.
    QApplication app(argc, argv);
    TrazaDeArranque::marcar(QStringLiteral("objeto de aplicación"));
    QApplication::setApplicationName(QStringLiteral("Fogonaro"));
    QApplication::setOrganizationName(QStringLiteral("Fogonaro"));
    QApplication::setApplicationVersion(QStringLiteral(FOGONARO_VERSION));
    // Qt's own words (a refused connection's reason, the dialogs' buttons) in the client's Spanish.
    cargarTraduccionesDeQt();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Before the first window: the renderer is fixed with it.
    DibujoSinAceleracion::elegir();
    QCoro::Qml::registerTypes();

    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOptions({
        {QStringLiteral("captura"), QStringLiteral("Guarda una imagen de la ventana y termina."),
         QStringLiteral("archivo.png")},
        {QStringLiteral("espera"), QStringLiteral("Milisegundos antes de la captura."), QStringLiteral("ms"),
         QStringLiteral("1500")},
        {QStringLiteral("salir-tras-primer-cuadro"), QStringLiteral("Termina al pintar el primer cuadro.")},
        {QStringLiteral("salir-con-el-ingreso"),
         QStringLiteral("Termina al pintar el primer cuadro de la pantalla de ingreso.")},
        {QStringLiteral("salir-con-el-panel"),
         QStringLiteral("Termina al pintar el primer cuadro del panel de inicio.")},
    });
    cli.process(app);

    // Before anything can open the database: a second copy must leave it (and its outbox) alone.
    const QString baseDeDatos = AppDatabase::defaultPath();
    CandadoDelPerfil candado(baseDeDatos);
    if (candado.tomar() == CandadoDelPerfil::Resultado::OtraCopia) {
        avisarOtraCopia();
        return kSalidaOtraCopia;
    }

    TrazaDeArranque::marcar(QStringLiteral("candado del perfil"));
    cargarIconos();
    cargarFuentes();
    TrazaDeArranque::marcar(QStringLiteral("fuentes"));
    ejecutarPasoDeArranque(leerDireccionGuardada);
    TrazaDeArranque::marcar(QStringLiteral("paso de arranque"));

    Plataforma plataforma = Plataforma::delSistema();
    // The very file the lock stands beside.
    plataforma.archivoDeBaseDeDatos = baseDeDatos;
    FogonaroApp root(std::move(plataforma));
    TrazaDeArranque::marcar(QStringLiteral("servicios"));
    QQmlApplicationEngine engine;
    TrazaDeArranque::marcar(QStringLiteral("motor QML"));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    DibujoSinAceleracion::prepararMotor(engine);
    // Interface errors: Qt's own console dump stays; one more line goes to our category.
    QObject::connect(&engine, &QQmlEngine::warnings, &app, [](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors)
            qCWarning(lcUi).noquote() << QStringLiteral("Error de la interfaz: ") + error.toString();
    });
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    const QUrl principal(QStringLiteral("qrc:/qt/qml/Fogonaro/app/Main.qml"));
    {
        // The shell's files and imports are read on the QML loader thread while this one has the
        // scene graph choose its renderer, which loads the graphics driver and tries it out (some
        // 40 ms under software OpenGL): otherwise that waits for the shell's window, after the
        // reading. The load below finds the files read, or waits for the rest of the reading.
        const QQmlComponent lectura(&engine, principal, QQmlComponent::Asynchronous);
        prepararElDibujo();
        TrazaDeArranque::marcar(QStringLiteral("dibujo preparado"));
        engine.load(principal);
    }
    if (engine.rootObjects().isEmpty()) return 1;
    TrazaDeArranque::marcar(QStringLiteral("primer componente"));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());

    // The trace marks the first frame and the panel's; the benchmark ends the run at the first frame
    // that shows the sign-in, or the panel.
    const bool salirConElPrimero = cli.isSet(QStringLiteral("salir-tras-primer-cuadro"));
    const bool salirConElIngreso = cli.isSet(QStringLiteral("salir-con-el-ingreso"));
    const bool salirConElPanel = cli.isSet(QStringLiteral("salir-con-el-panel"));
    if (window && (TrazaDeArranque::activa() || salirConElPrimero || salirConElIngreso || salirConElPanel)) {
        const QString pantalla = salirConElIngreso ? QStringLiteral("ingreso") : QStringLiteral("panel");
        std::function<bool()> aLaVista = [&root, window, salirConElIngreso] {
            return salirConElIngreso ? ingresoALaVista(*window) : panelALaVista(root, *window);
        };
        auto *cuadros = new PrimerosCuadros(*window, std::move(aLaVista), &app);
        QObject::connect(cuadros, &PrimerosCuadros::primerCuadro, &app,
                         [salirConElPrimero, window](qint64 instante) {
                             TrazaDeArranque::marcar(QStringLiteral("primer cuadro"), instante);
                             if (salirConElPrimero) informarYSalir(instante, *window);
                         });
        const bool salir = salirConElIngreso || salirConElPanel;
        QObject::connect(cuadros, &PrimerosCuadros::primerCuadroConContenido, &app,
                         [pantalla, salir, window](qint64 instante) {
                             TrazaDeArranque::marcar(QStringLiteral("primer cuadro del ") + pantalla,
                                                     instante);
                             if (salir) informarYSalir(instante, *window);
                         });
    }
    if (window && cli.isSet(QStringLiteral("captura"))) {
        const QString out = cli.value(QStringLiteral("captura"));
        QTimer::singleShot(cli.value(QStringLiteral("espera")).toInt(), &app, [window, out] {
            const bool ok = window->grabWindow().save(out);
            QCoreApplication::exit(ok ? 0 : 2);
        });
    }
    const int salida = QApplication::exec();
    // The engine takes its window down with it: the window's page stacks are emptied first, while
    // the engine and every page's context still stand.
    desmontarVentanas(engine.rootObjects());
    return salida;
}
