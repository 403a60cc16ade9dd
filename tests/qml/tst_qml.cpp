// Qt Quick Test runner for every tst_*.qml in this folder; one root lives for the whole run.
#include "app/fogonaro_app.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "support/plataforma_de_prueba.h"

#include <QCoro/QCoroQml>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>
#include <memory>

class Setup : public QObject {
    Q_OBJECT
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

public slots:
    void applicationAvailable() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void cleanupTestCase() { root.reset(); }
};

QUICK_TEST_MAIN_WITH_SETUP(fogonaro_qml, Setup)
#include "tst_qml.moc"
