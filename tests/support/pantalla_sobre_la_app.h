#pragma once
// What the screen tests over the application's own holders stand on: Material with the house's icons
// and fonts, the fake back end, one root over fakes of the machine for the whole run, a window per
// case and a sign-in as a demo user. A test class derives from it, declares its cases and, where it
// needs more, overrides the steps below; the window is dropped and the user signed out after every
// case.
#include "app/fogonaro_app.h"
#include "features/auth/auth_provider.h"
#include "support/test_backend.h"
#include "support/ventana_qml.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class PantallaSobreLaApp : public QObject {
    Q_OBJECT

protected:
    TestBackend b;
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;
    std::unique_ptr<VentanaQml> v;

    AuthProvider &auth() { return *root->get<AuthProvider>(); }
    // Signs in with the demo password, nothing more.
    void iniciarSesion(const QString &email);
    // Signs in, loads the branches and, when `elegirSucursal`, works in "branch-centro".
    void entrar(const QString &email, bool elegirSucursal = true);

    // Before anything else of the run, so the back end and the root start with what it sets (the
    // time zone, say).
    virtual void antesDeArrancar() {}
    // Once the root is built.
    virtual void alArrancar() {}
    // At the start of every case, once the back end is back to its seed.
    virtual void alEmpezarCaso() {}
    // At the end of every case, after the window closed and before the sign-out.
    virtual void alTerminarCaso() {}
    // After the root is gone.
    virtual void alTerminar() {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
};
