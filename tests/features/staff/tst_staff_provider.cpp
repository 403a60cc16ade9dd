// The staff holder against the fake back end: the two loads at once and the catalogue kept once it
// holds permissions, the bodies of each change, failures that keep the lists, a stored change whose
// reload fails, the refusal to send overrides without a catalogue, and the sign-out.
#include "core/app_exceptions.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "features/staff/staff_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
QStringList correos(const QList<StaffUser> &lista) {
    QStringList out;
    for (const StaffUser &u : lista)
        out << u.email();
    return out;
}
} // namespace

class TestStaffProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<StaffProvider> staff;

    QJsonArray pedidos(const char *method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(QLatin1String(method), path));
    }
    QString ultimoCuerpo(const char *method, const QString &path) {
        const QJsonArray p = pedidos(method, path);
        return p.isEmpty() ? QStringLiteral("<nada>") : p.last().toObject().value("rawBody").toString();
    }
    void cargar() { QVERIFY(esperar(staff->loadStaff()).ok()); }

private slots:
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        staff = std::make_unique<StaffProvider>(api, *auth);
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        b.clearRequests();
    }
    void cleanup() {
        staff.reset();
        auth.reset();
    }

    // Both requests leave before either answers; once a catalogue with permissions came, later loads
    // ask for the users alone.
    void theFirstLoadAsksForBothAtOnceAndTheCatalogueOnce() {
        // The people wait at the server: the catalogue must have been asked for meanwhile.
        const QString personas = b.script(
            {{"method", "GET"}, {"path", "/users"}, {"passthrough", true}, {"hold", true}, {"times", 1}});
        QSignalSpy avisos(staff.get(), &StaffProvider::changed);
        auto carga = staff->loadStaff();
        QVERIFY(staff->loading());
        QTRY_COMPARE(b.held(personas), 1);
        QTRY_COMPARE(pedidos("GET", "/users/permissions/catalog").size(), 1);
        QCOMPARE(pedidos("GET", "/users").size(), 1);
        QVERIFY(staff->staff().isEmpty());
        QCOMPARE(b.release(personas), 1);
        QVERIFY(esperar(std::move(carga)).ok());
        QVERIFY(!staff->loading());
        QCOMPARE(correos(staff->staff()).first(), kAdmin);
        QCOMPARE(staff->staff().size(), 6);
        QVERIFY(staff->catalogoListo());
        QCOMPARE(staff->catalog().defaultsFor("WAITER"),
                 (QStringList{"orders.dine_in", "reservations.manage"}));
        QVERIFY(avisos.size() >= 2);

        cargar();
        QCOMPARE(pedidos("GET", "/users").size(), 2);
        QCOMPARE(pedidos("GET", "/users/permissions/catalog").size(), 1);
    }

    // A catalogue without permissions is asked for again with every load.
    void anEmptyCatalogueIsAskedForAgain() {
        b.script({{"method", "GET"},
                  {"path", "/users/permissions/catalog"},
                  {"times", 1},
                  {"body", QJsonObject{{"groups", QJsonArray{"Caja"}}, {"permissions", QJsonArray{}}}}});
        cargar();
        QVERIFY(!staff->catalogoListo());
        cargar();
        QCOMPARE(pedidos("GET", "/users/permissions/catalog").size(), 2);
        QVERIFY(staff->catalogoListo());
    }

    // A failed load keeps what was there (a user list that came before a broken catalogue stays),
    // tells the failure, and reaches the caller.
    void aFailedLoadKeepsTheListsAndSaysWhy_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<bool>("usuariosNuevos");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("users refused")
            << "/users" << QJsonObject{{"status", 500}, {"body", QJsonObject{{"message", "Se cayó"}}}}
            << false << "Se cayó";
        QTest::newRow("users not a list")
            << "/users" << QJsonObject{{"body", QJsonObject{{"id", "u"}}}} << false << "";
        QTest::newRow("a user without id")
            << "/users" << QJsonObject{{"body", QJsonArray{QJsonObject{{"email", "x@y.co"}}}}} << false << "";
        QTest::newRow("a broken catalogue after good users")
            << "/users/permissions/catalog"
            << QJsonObject{{"body", QJsonObject{{"permissions", QJsonArray{QJsonObject{{"label", "x"}}}}}}}
            << true << "";
        QTest::newRow("catalogue refused")
            << "/users/permissions/catalog" << QJsonObject{{"status", 502}} << true << "";
    }
    void aFailedLoadKeepsTheListsAndSaysWhy() {
        QFETCH(QString, ruta);
        QFETCH(QJsonObject, respuesta);
        QFETCH(bool, usuariosNuevos);
        QFETCH(QString, mensaje);
        // What was there before: one scripted person and no catalogue yet.
        b.script({{"method", "GET"},
                  {"path", "/users"},
                  {"times", 1},
                  {"body", QJsonArray{QJsonObject{{"id", "u-viejo"}, {"email", "viejo@demo.co"}}}}});
        b.script({{"method", "GET"},
                  {"path", "/users/permissions/catalog"},
                  {"times", 1},
                  {"body", QJsonObject{{"permissions", QJsonArray{}}}}});
        cargar();
        QCOMPARE(correos(staff->staff()), QStringList{"viejo@demo.co"});

        QJsonObject guion = respuesta;
        guion.insert("method", "GET");
        guion.insert("path", ruta);
        guion.insert("times", 1);
        b.script(guion);
        const auto r = esperar(staff->loadStaff());
        QVERIFY(r.terminado && r.error);
        QVERIFY(!staff->loading());
        QVERIFY(staff->hayError());
        if (!mensaje.isEmpty()) QCOMPARE(*staff->error(), mensaje);
        QCOMPARE(*staff->error(), r.mensaje());
        QCOMPARE(staff->staff().size(), usuariosNuevos ? 6 : 1);
        QVERIFY(!staff->catalogoListo());

        // The next good load clears the failure.
        cargar();
        QVERIFY(!staff->hayError());
        QVERIFY(staff->catalogoListo());
    }

    // The bodies: keys in their order, "branchIds" only when there are some on creation, always when
    // given on an update, and no empty password.
    void eachChangeSendsItsBodyAndReloads_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("cuerpo");
        QTest::newRow("create without branches")
            << 0 << "POST"
            << "/users"
            << R"({"email":"ana@demo.co","password":"12345678","fullName":"Ana","role":"CASHIER"})";
        QTest::newRow("create with branches")
            << 1 << "POST"
            << "/users"
            << R"({"email":"ana@demo.co","password":"12345678","fullName":"Ana",)"
               R"("role":"CASHIER","branchIds":["branch-norte","branch-centro"]})";
        QTest::newRow("update, every branch, no password")
            << 2 << "PATCH"
            << "/users/user-mesero"
            << R"({"fullName":"Julián","role":"WAITER","branchIds":[]})";
        QTest::newRow("update with password")
            << 3 << "PATCH"
            << "/users/user-mesero"
            << R"({"fullName":"Julián","branchIds":["branch-norte"],"password":"nueva1234"})";
        QTest::newRow("deactivate alone") << 4 << "PATCH"
                                          << "/users/user-mesero"
                                          << R"({"active":false})";
    }
    void eachChangeSendsItsBodyAndReloads() {
        QFETCH(int, caso);
        QFETCH(QString, metodo);
        QFETCH(QString, ruta);
        QFETCH(QString, cuerpo);
        Resultado<void> r;
        StaffProvider::Cambios c;
        switch (caso) {
        case 0:
            r = esperar(staff->createStaff("ana@demo.co", "12345678", "Ana", "CASHIER", {}));
            break;
        case 1:
            r = esperar(staff->createStaff("ana@demo.co", "12345678", "Ana", "CASHIER",
                                           {"branch-norte", "branch-centro"}));
            break;
        case 2:
            c.fullName = "Julián";
            c.role = "WAITER";
            c.branchIds = QStringList();
            c.password = QString();
            r = esperar(staff->updateStaff("user-mesero", c));
            break;
        case 3:
            c.fullName = "Julián";
            c.branchIds = QStringList{"branch-norte"};
            c.password = "nueva1234";
            r = esperar(staff->updateStaff("user-mesero", c));
            break;
        default:
            c.active = false;
            r = esperar(staff->updateStaff("user-mesero", c));
        }
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(ultimoCuerpo(metodo.toLatin1().constData(), ruta), cuerpo);
        // The list is reloaded after the change.
        QCOMPARE(pedidos("GET", "/users").size(), 1);
        QVERIFY(staff->cargado());
    }

    // The catalogue's example: defaults "payments.charge" and "cash.manage", wanted "payments.charge"
    // and "reports.view"; the override list is the difference in catalogue order.
    void permissionsGoAsTheDifferenceAgainstTheRole() {
        b.script({{"method", "GET"},
                  {"path", "/users/permissions/catalog"},
                  {"times", 1},
                  {"body", json(R"({"groups":["G"],"permissions":[{"key":"cash.manage","group":"G"},
                      {"key":"payments.charge","group":"G"},{"key":"reports.view","group":"G"}],
                      "roleDefaults":{"CASHIER":["payments.charge","cash.manage"]}})")}});
        cargar();
        QVERIFY(esperar(staff->updatePermissions("user-cajero", {"payments.charge", "reports.view", "x.y"},
                                                 "CASHIER"))
                    .ok());
        QCOMPARE(ultimoCuerpo("PATCH", "/users/user-cajero/permissions"),
                 QStringLiteral(R"({"overrides":[{"granted":false,"permission":"cash.manage"},)"
                                R"({"granted":true,"permission":"reports.view"}]})"));
        QCOMPARE(
            staff->porId("user-cajero")->effectivePermissions(),
            (QStringList{"orders.counter", "orders.dine_in", "payments.charge", "orders.delivery",
                         "reservations.manage", "customers.manage", "customers.loyalty", "reports.view"}));
    }

    // Without a catalogue an empty override list would wipe the person's overrides: nothing is sent.
    void permissionsAreRefusedWithoutACatalogue() {
        const auto r = esperar(staff->updatePermissions("user-mesero", {"orders.dine_in"}, "WAITER"));
        QVERIFY(r.terminado && r.error);
        QVERIFY(r.mensaje().contains(QStringLiteral("catálogo de permisos")));
        QCOMPARE(pedidos("PATCH", "/users/user-mesero/permissions").size(), 0);
    }

    // A refused change reaches the caller without a reload; a stored one whose reload fails is a
    // success, and the list tells the reload's failure.
    void aStoredChangeStaysStoredWhenOnlyTheReloadFails_data() {
        QTest::addColumn<bool>("rechazado");
        QTest::newRow("refused") << true;
        QTest::newRow("stored, reload fails") << false;
    }
    void aStoredChangeStaysStoredWhenOnlyTheReloadFails() {
        QFETCH(bool, rechazado);
        cargar();
        b.clearRequests();
        if (rechazado)
            b.script({{"method", "POST"},
                      {"path", "/users"},
                      {"times", 1},
                      {"status", 409},
                      {"body", QJsonObject{{"message", "Ya existe una cuenta con ese correo"}}}});
        else
            b.script({{"method", "GET"}, {"path", "/users"}, {"times", 1}, {"status", 503}});
        const auto r = esperar(staff->createStaff("otra@demo.co", "12345678", "Otra", "WAITER", {}));
        QCOMPARE(pedidos("POST", "/users").size(), 1);
        if (rechazado) {
            QCOMPARE(r.mensaje(), QStringLiteral("Ya existe una cuenta con ese correo"));
            QCOMPARE(pedidos("GET", "/users").size(), 0);
            QVERIFY(!staff->hayError());
            return;
        }
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(pedidos("GET", "/users").size(), 1);
        QVERIFY(staff->hayError());
        QCOMPARE(staff->staff().size(), 6);
        // The account exists: the next load shows it, and nobody needs to create it again.
        cargar();
        QCOMPARE(staff->staff().size(), 7);
    }

    // The next restaurant never sees this one's people or catalogue; a reply after sign-out is dropped.
    void signingOutEmptiesItAndDropsLateReplies() {
        cargar();
        QVERIFY(staff->catalogoListo());
        // The reload's reply is kept back until the session has ended.
        const QString retenida = b.script({{"method", "GET"},
                                           {"path", "/users"},
                                           {"passthrough", true},
                                           {"holdReply", true},
                                           {"times", 1}});
        auto tarde = staff->loadStaff();
        QTRY_COMPARE(b.held(retenida), 1);
        QCOMPARE(pedidos("GET", "/users").size(), 2);
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(staff->staff().isEmpty());
        QVERIFY(!staff->catalogoListo());
        QVERIFY(!staff->loading());
        QCOMPARE(b.release(retenida), 1);
        QVERIFY(esperar(std::move(tarde)).terminado);
        QVERIFY(staff->staff().isEmpty());
        QVERIFY(!staff->cargado());
        // The next sign-in asks for the catalogue again.
        QVERIFY(esperar(auth->login(kGerente, kClaveDemo)).valor.value_or(false));
        cargar();
        QCOMPARE(pedidos("GET", "/users/permissions/catalog").size(), 2);
    }
};

FOG_QTEST_GUILESS_MAIN(TestStaffProvider)
#include "tst_staff_provider.moc"
