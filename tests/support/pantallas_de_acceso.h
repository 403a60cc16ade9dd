#pragma once
// What the tests of the sign-in, sign-up and password-reset screens stand on: the fake back end, a
// root over fakes of the machine, and a session of the test's own (protected store in memory,
// realtime channel recorded) that the screens are handed instead of the root's. A test class
// derives from it and declares only its cases.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "features/auth/auth_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/canal_grabador.h"
#include "support/test_backend.h"
#include "support/ventana_qml.h"

#include <QJsonArray>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class PantallasDeAcceso : public QObject {
    Q_OBJECT

protected:
    static inline const QString kAdmin = QStringLiteral("admin@demo.fogonaro.co");
    static inline const QString kClaveDemo = QStringLiteral("demo1234");

    // One window of the application over the test's session: the navigator of pages and the
    // snack-bar host. The sign-in page is either the navigator's first page or nested in one, as the
    // root screen shows it.
    struct Ventana : VentanaQml {
        bool abrir(AuthProvider *auth, bool anidada);
        void enter() const { QTest::keyClick(window, Qt::Key_Return); }
    };

    TestBackend b;
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;

    ApiClient &api() { return root->api(); }
    QJsonArray pedidos(const QString &method, const QString &path);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
};
