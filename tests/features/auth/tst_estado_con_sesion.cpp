// What the sign-in and sign-up screens share through the session: its busy flag and error in both
// states, nothing done without one, and the tasks QML awaits from it.
#include "features/auth/login_state.h"
#include "features/auth/register_tenant_state.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/pantallas_de_acceso.h"

#include <QCoro/QCoroQmlTask>
#include <QJSEngine>
#include <QTest>

class TestEstadoConSesion : public PantallasDeAcceso {
    Q_OBJECT

private slots:
    // --- EstadoConSesion ---

    void aSignInErrorShowsOnTheSignUpPageToo() {
        LoginState login;
        RegisterTenantState registro;
        login.setAuth(auth.get());
        registro.setAuth(auth.get());
        login.setCorreo(kAdmin);
        login.setContrasena(QStringLiteral("mala"));
        login.entrar();
        QTRY_VERIFY(login.hayError());
        QCOMPARE(registro.error(), login.error());
        QVERIFY(registro.hayError());
    }

    void withoutASessionNothingHappens() {
        LoginState login;
        login.entrar();
        RegisterTenantState registro;
        registro.crear();
        // Not an order: with no session object these states hold no client to send with, so a short
        // look at the server's log is all there is to check that nothing went out.
        QTest::qWait(50);
        QVERIFY(b.requests().isEmpty());
        QVERIFY(!login.ocupado());
        QCOMPARE(login.error(), QString());
    }

    // --- what QML awaits from the session ---

    void theSessionsQmlTasksResolveToAResult_data() {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        QTest::newRow("sign-out") << "logout" << true << "";
        QTest::newRow("sign-out refused by the store")
            << "logout-falla" << false << "No se pudo borrar del almacén seguro de este equipo.";
        QTest::newRow("pins") << "fijar" << true << "";
        QTest::newRow("pins refused") << "fijar-falla" << false << "Máximo seis";
        QTest::newRow("profile, even when it fails") << "perfil-falla" << true << "";
    }
    void theSessionsQmlTasksResolveToAResult() {
        QFETCH(QString, operacion);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        if (operacion == "logout-falla") almacen.fallosDeBorrado = 1;
        if (operacion == "fijar-falla")
            b.script({{"method", "PATCH"},
                      {"path", "/users/me/secciones-fijadas"},
                      {"status", 400},
                      {"body", QJsonObject{{"message", "Máximo seis"}}}});
        if (operacion == "perfil-falla")
            b.script({{"method", "GET"}, {"path", "/users/me"}, {"status", 500}});

        QJSEngine js;
        const QJSValue recoger = js.evaluate(QStringLiteral("var caja = {}; (function (r) { caja.r = r; })"));
        QVERIFY(recoger.isCallable());
        QCoro::QmlTask tarea = operacion.startsWith("logout") ? auth->logoutDesdeQml()
                               : operacion.startsWith("fijar")
                                   ? auth->fijarSeccionesDesdeQml({QStringLiteral("caja")})
                                   : auth->refreshProfileDesdeQml();
        tarea.then(recoger);
        QTRY_VERIFY(js.globalObject().property("caja").property("r").isObject());
        const QJSValue r = js.globalObject().property("caja").property("r");
        QCOMPARE(r.property("ok").toBool(), ok);
        QCOMPARE(r.property("error").toString(), error);
        QCOMPARE(auth->signedIn(), operacion != "logout");
    }
};

FOG_QTEST_MAIN(TestEstadoConSesion)
#include "tst_estado_con_sesion.moc"
