#include "app/fogonaro_app.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "core/ui/pilas_de_paginas.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QCoro/QCoroQml>
#include <QJSValue>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <memory>

// Quitting the program: the window main builds, with pages open over the home panel, goes down the way
// main takes it down (its shutdown step, then the engine, then the root), with nothing left reading a
// page's context on the way.
class TestSalidaDeLaApp : public QObject {
    Q_OBJECT
    TestBackend backend;

    // The window's page stack, as main's shell names it.
    static QQuickItem *navegadorDe(QQmlApplicationEngine &engine) {
        QObject *ventana = engine.rootObjects().value(0);
        return ventana ? ventana->findChild<QQuickItem *>(QStringLiteral("navegador")) : nullptr;
    }

private slots:
    void initTestCase() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(backend.start(), qPrintable(backend.error()));
        ServerAddress::set(backend.address());
    }

    // Three pages over the panel, each opened as screens open them (with a report for its closing):
    // the shutdown step empties the stack, every page is gone and reported closed before the engine
    // goes, and the engine and the root then go without a fault.
    void quittingWithPagesOpenTearsDownCleanly() {
        QTemporaryDir carpeta;
        auto app = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
        auto engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Fogonaro/app/Main.qml")));
        QCOMPARE(engine->rootObjects().size(), 1);
        auto *ventana = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        QVERIFY(ventana);
        QVERIFY(QTest::qWaitForWindowExposed(ventana));

        AuthProvider *auth = app->get<AuthProvider>();
        auto r = esperar(auth->login(kAdmin, kClaveDemo));
        QVERIFY2(r.ok() && *r.valor, qPrintable(auth->error().value_or(QString())));
        QTRY_VERIFY(!app->get<BranchProvider>()->branches().isEmpty());
        app->get<BranchProvider>()->selectBranch(QStringLiteral("branch-centro"));
        QTRY_VERIFY(ventana->findChild<QQuickItem *>(QStringLiteral("panelScreen")));

        QQuickItem *navegador = navegadorDe(*engine);
        QVERIFY(navegador);
        QTRY_VERIFY(!navegador->property("busy").toBool());
        // Counts the closings it hears of, as a screen that reloads after its form closes would.
        QJSValue cerradas = engine->newArray();
        QJSValue alCerrar = engine
                                ->evaluate(QStringLiteral("(function (lista) { return function (resultado) "
                                                          "{ lista.push(resultado === undefined) } })"))
                                .call({cerradas});
        QVERIFY(alCerrar.isCallable());
        const QString base = QStringLiteral("qrc:/qt/qml/Fogonaro/");
        QList<QPointer<QQuickItem>> abiertas;
        int conAviso = 0;
        const auto abrir = [&](const QString &archivo, const QVariantMap &propiedades) {
            QVariant pagina;
            QVERIFY(QMetaObject::invokeMethod(navegador, "abrir", Q_RETURN_ARG(QVariant, pagina),
                                              Q_ARG(QVariant, base + archivo), Q_ARG(QVariant, propiedades),
                                              Q_ARG(QVariant, QVariant::fromValue(alCerrar))));
            auto *item = pagina.value<QQuickItem *>();
            QVERIFY2(item, qPrintable(archivo));
            abiertas << item;
            ++conAviso;
            QTRY_VERIFY(!navegador->property("busy").toBool());
        };
        // The agenda, and over it its form, opened by the agenda itself (which reloads when the form
        // closes), then two more pages.
        abrir(QStringLiteral("features/reservations/ReservationsScreen.qml"), {});
        QVariant formulario;
        QVERIFY(QMetaObject::invokeMethod(abiertas.constLast(), "abrirFormulario",
                                          Q_RETURN_ARG(QVariant, formulario),
                                          Q_ARG(QVariant, QVariantMap{})));
        QVERIFY(formulario.value<QQuickItem *>());
        abiertas << formulario.value<QQuickItem *>();
        QTRY_VERIFY(!navegador->property("busy").toBool());
        abrir(QStringLiteral("features/home/SeccionNoDisponible.qml"), {{"titulo", "Turnos"}});
        abrir(QStringLiteral("features/sync/SyncIssuesScreen.qml"), {});
        QCOMPARE(navegador->property("depth").toInt(), 1 + int(abiertas.size()));

        // What main does once its event loop has ended: every page is gone, and reported closed,
        // while the engine still stands.
        ventana->close();
        desmontarVentanas(engine->rootObjects());
        for (const QPointer<QQuickItem> &pagina : std::as_const(abiertas))
            QVERIFY(pagina.isNull());
        QCOMPARE(cerradas.property(QStringLiteral("length")).toInt(), conAviso);
        for (int i = 0; i < conAviso; ++i)
            QVERIFY(cerradas.property(quint32(i)).toBool());

        // The sign-in's realtime connection is not the engine's to close.
        app->socket().disconnect();
        engine.reset();
        // Whatever runs after the engine (the rest of the teardown, a test's next case) meets no
        // page of it left to delete.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
    }
};

FOG_QTEST_MAIN(TestSalidaDeLaApp)
#include "tst_salida_de_la_app.moc"
