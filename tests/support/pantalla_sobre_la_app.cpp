/*
 * Runs the tests over one back end and one application root, and gives each case a reseeded
 * server. init sets the server address again before the case's own hook; cleanup drops the window,
 * runs the hook and only then signs out, which needs the root still alive.
 */
#include "support/pantalla_sobre_la_app.h"

#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/branch/branch_provider.h"
#include "support/await_task.h"
#include "support/plataforma_de_prueba.h"
#include "support/usuarios_demo.h"

#include <QCoro/QCoroQml>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>

void PantallaSobreLaApp::iniciarSesion(const QString &email) {
    QVERIFY2(esperar(auth().login(email, kClaveDemo)).valor.value_or(false), qPrintable(email));
}

void PantallaSobreLaApp::entrar(const QString &email, bool elegirSucursal) {
    iniciarSesion(email);
    // A failed check inside iniciarSesion returns from that function alone, so the failure is
    // asked for here; without this the branches would be loaded with nobody signed in.
    if (QTest::currentTestFailed()) return;
    BranchProvider &sucursales = *root->get<BranchProvider>();
    QVERIFY(esperar(sucursales.loadBranches()).ok());
    if (elegirSucursal) sucursales.selectBranch(QStringLiteral("branch-centro"));
}

void PantallaSobreLaApp::initTestCase() {
    antesDeArrancar();
    QStandardPaths::setTestModeEnabled(true);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoro::Qml::registerTypes();
    cargarIconos();
    cargarFuentes();
    QVERIFY2(b.start(), qPrintable(b.error()));
    ServerAddress::set(b.address());
    root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
    alArrancar();
}

void PantallaSobreLaApp::cleanupTestCase() {
    // The window goes first because its screens work on holders that the root owns.
    v.reset();
    root.reset();
    alTerminar();
}

void PantallaSobreLaApp::init() {
    b.reset();
    ServerAddress::set(b.address());
    alEmpezarCaso();
}

void PantallaSobreLaApp::cleanup() {
    v.reset();
    alTerminarCaso();
    // A case that never signed in leaves the session holder unbuilt: nothing to close.
    if (!root || !root->construidos().contains(QStringLiteral("AuthProvider"))) return;
    if (auth().signedIn()) QVERIFY(esperar(auth().logout()).ok());
}
