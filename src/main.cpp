#include "app/arranque.h"
#include "app/candado_del_perfil.h"
#include "app/fogonaro_app.h"
#include "core/logging.h"
#include "core/platform/almacen_seguro.h"
#include "core/platform/preferencias.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "data/local_db/app_database.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroQml>
#include <QMessageBox>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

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

} // namespace

int main(int argc, char *argv[]) {
    // Widgets' application object: the charts need it.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fogonaro"));
    QApplication::setOrganizationName(QStringLiteral("Fogonaro"));
    QApplication::setApplicationVersion(QStringLiteral(FOGONARO_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoro::Qml::registerTypes();

    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOptions({
        {QStringLiteral("captura"), QStringLiteral("Guarda una imagen de la ventana y termina."),
         QStringLiteral("archivo.png")},
        {QStringLiteral("espera"), QStringLiteral("Milisegundos antes de la captura."), QStringLiteral("ms"),
         QStringLiteral("1500")},
        {QStringLiteral("salir-tras-primer-cuadro"), QStringLiteral("Termina al pintar el primer cuadro.")},
    });
    cli.process(app);

    // Before anything can open the database: a second copy must leave it (and its outbox) alone.
    const QString baseDeDatos = AppDatabase::defaultPath();
    CandadoDelPerfil candado(baseDeDatos);
    if (candado.tomar() == CandadoDelPerfil::Resultado::OtraCopia) {
        avisarOtraCopia();
        return kSalidaOtraCopia;
    }

    cargarIconos();
    cargarFuentes();
    ejecutarPasoDeArranque(leerDireccionGuardada);

    Plataforma plataforma = Plataforma::delSistema();
    // The very file the lock stands beside.
    plataforma.archivoDeBaseDeDatos = baseDeDatos;
    FogonaroApp root(std::move(plataforma));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Interface errors: Qt's own console dump stays; one more line goes to our category.
    QObject::connect(&engine, &QQmlEngine::warnings, &app, [](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors)
            qCWarning(lcUi).noquote() << QStringLiteral("Error de la interfaz: ") + error.toString();
    });
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Fogonaro/app/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());

    if (window && cli.isSet(QStringLiteral("salir-tras-primer-cuadro"))) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app, [] { QCoreApplication::exit(0); },
            Qt::QueuedConnection);
    }
    if (window && cli.isSet(QStringLiteral("captura"))) {
        const QString out = cli.value(QStringLiteral("captura"));
        QTimer::singleShot(cli.value(QStringLiteral("espera")).toInt(), &app, [window, out] {
            const bool ok = window->grabWindow().save(out);
            QCoreApplication::exit(ok ? 0 : 2);
        });
    }
    return QApplication::exec();
}
