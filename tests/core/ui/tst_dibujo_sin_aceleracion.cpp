// The software renderer's stand-in for the style's raised surfaces: the style's effect is pointed at
// ours, nothing else is, and under the software renderer a raised pop-up and a raised button are
// drawn (the style's own effect leaves them out: the renderer runs no shaders), with an edge below.
#include "core/ui/dibujo_sin_aceleracion.h"
#include "support/grupo_de_pruebas.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(QQmlAbstractUrlInterceptor::DataType)

class TstDibujoSinAceleracion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // Before the first window, as the program does when the display has no direct rendering.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    void decidesOnlyWhenNothingElseDid() {
        // The environment's own choice wins; otherwise only a display without direct rendering.
        QCOMPARE(DibujoSinAceleracion::conviene(false, true), true);
        QCOMPARE(DibujoSinAceleracion::conviene(true, true), false);
        QCOMPARE(DibujoSinAceleracion::conviene(false, false), false);
        QCOMPARE(DibujoSinAceleracion::conviene(true, false), false);
    }

    void interceptsOnlyTheStylesEffect_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QQmlAbstractUrlInterceptor::DataType>("tipo");
        QTest::addColumn<bool>("cambia");
        const auto qml = QQmlAbstractUrlInterceptor::QmlFile;
        QTest::newRow("from the plugin")
            << QUrl("qrc:/qt-project.org/imports/QtQuick/Controls/Material/impl/ElevationEffect.qml") << qml
            << true;
        QTest::newRow("from the disk") << QUrl("file:///usr/lib/x86_64-linux-gnu/qt6/qml/QtQuick/Controls/"
                                               "Material/impl/ElevationEffect.qml")
                                       << qml << true;
        QTest::newRow("the style's other files")
            << QUrl("qrc:/qt-project.org/imports/QtQuick/Controls/Material/impl/BoxShadow.qml") << qml
            << false;
        QTest::newRow("a control") << QUrl("qrc:/qt-project.org/imports/QtQuick/Controls/Material/Button.qml")
                                   << qml << false;
        QTest::newRow("a file of the same name elsewhere")
            << QUrl("qrc:/qt/qml/Fogonaro/core/ui/ElevationEffect.qml") << qml << false;
        QTest::newRow("not a component")
            << QUrl("qrc:/qt-project.org/imports/QtQuick/Controls/Material/impl/ElevationEffect.qml")
            << QQmlAbstractUrlInterceptor::JavaScriptFile << false;
    }
    void interceptsOnlyTheStylesEffect() {
        QFETCH(QUrl, url);
        QFETCH(QQmlAbstractUrlInterceptor::DataType, tipo);
        QFETCH(bool, cambia);
        DibujoSinAceleracion::SombrasSinShaders sombras;
        QCOMPARE(sombras.intercept(url, tipo), cambia ? DibujoSinAceleracion::sombraSinShaders() : url);
    }

    // Whatever the style's controls set on their effect, ours must have: a property it lacked would
    // stop each such control from being made at all under the software renderer (a newer Qt's style
    // may set more).
    void takesEveryPropertyTheStyleSets() {
        const QDir estilo(QLibraryInfo::path(QLibraryInfo::QmlImportsPath) +
                          QStringLiteral("/QtQuick/Controls/Material"));
        QStringList archivos;
        for (const QString &carpeta : {QString(), QStringLiteral("impl")})
            for (const QFileInfo &f : QDir(estilo.filePath(carpeta)).entryInfoList({QStringLiteral("*.qml")}))
                archivos << f.filePath();
        if (archivos.isEmpty()) QSKIP("The style's files are not on this disk.");
        QSet<QString> puestas;
        // `ElevationEffect {` up to its closing brace, and each line `name:` in it.
        const QRegularExpression bloque(QStringLiteral("ElevationEffect\\s*\\{([^}]*)\\}"));
        const QRegularExpression propiedad(QStringLiteral("^\\s*([a-zA-Z_][a-zA-Z0-9_]*)\\s*:"),
                                           QRegularExpression::MultilineOption);
        for (const QString &ruta : std::as_const(archivos)) {
            QFile archivo(ruta);
            QVERIFY(archivo.open(QIODevice::ReadOnly));
            const QString texto = QString::fromUtf8(archivo.readAll());
            for (auto b = bloque.globalMatch(texto); b.hasNext();)
                for (auto p = propiedad.globalMatch(b.next().captured(1)); p.hasNext();)
                    puestas << p.next().captured(1);
        }
        QVERIFY2(puestas.contains(QStringLiteral("elevation")), "no effect found in the style's files");
        QQmlEngine motor;
        QQmlComponent componente(&motor, DibujoSinAceleracion::sombraSinShaders());
        std::unique_ptr<QObject> sombra(componente.create());
        QVERIFY2(sombra, qPrintable(componente.errorString()));
        for (const QString &nombre : std::as_const(puestas))
            QVERIFY2(sombra->metaObject()->indexOfProperty(nombre.toUtf8().constData()) >= 0,
                     qPrintable(nombre));
        QVERIFY(sombra->metaObject()->indexOfProperty("source") >= 0);
    }

    void drawsRaisedSurfacesUnderTheSoftwareRenderer() {
        QQmlApplicationEngine motor;
        motor.addImportPath(QStringLiteral("qrc:/qt/qml"));
        DibujoSinAceleracion::prepararMotor(motor);
        motor.loadData(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
ApplicationWindow {
    width: 400; height: 300; visible: true
    Material.theme: Material.Light
    color: '#808080'
    Popup {
        objectName: 'ventanita'
        x: 20; y: 20; width: 160; height: 100
        visible: true
        enter: null; exit: null
        Material.elevation: 8
    }
    Button {
        objectName: 'boton'
        x: 220; y: 40; width: 140; height: 48
        Material.background: '#2050C0'
        highlighted: false
    }
})");
        QCOMPARE(motor.rootObjects().size(), 1);
        auto *ventana = qobject_cast<QQuickWindow *>(motor.rootObjects().constFirst());
        QVERIFY(ventana);
        QVERIFY(QTest::qWaitForWindowExposed(ventana));
        QCOMPARE(ventana->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        // One more frame drawn with everything in place before the picture is taken.
        QSignalSpy cuadro(ventana, &QQuickWindow::frameSwapped);
        ventana->update();
        QTRY_VERIFY(cuadro.count() > 0);
        const QImage imagen = ventana->grabWindow();
        QVERIFY(!imagen.isNull());
        const QColor fondo = imagen.pixelColor(300, 250);
        QCOMPARE(fondo, QColor("#808080"));
        // The pop-up's own colour (the light theme's dialogs are white), where the window shows through
        // when the surface is left out.
        QCOMPARE(imagen.pixelColor(100, 70), QColor(Qt::white));
        // Its raised edge: darker than the window just below it, and gone farther away.
        QVERIFY2(imagen.pixelColor(100, 121).lightness() < fondo.lightness() - 4,
                 qPrintable(imagen.pixelColor(100, 121).name()));
        QCOMPARE(imagen.pixelColor(100, 140), fondo);
        // The raised button's colour.
        QCOMPARE(imagen.pixelColor(290, 64), QColor("#2050C0"));
    }
};

FOG_QTEST_MAIN(TstDibujoSinAceleracion)
#include "tst_dibujo_sin_aceleracion.moc"
