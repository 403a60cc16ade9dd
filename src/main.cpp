#include "app/arranque.h"
#include "app/fogonaro_app.h"
#include "core/logging.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroQml>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(FogonaroPlugin)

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

    cargarIconos();
    cargarFuentes();
    ejecutarPasoDeArranque(leerDireccionGuardada);

    FogonaroApp root;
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
