// The saved session at start-up: what the protected store holds, what "/users/me" answers, and a
// restore that is still waiting when the person signs in.
#include "core/net/server_address.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/sesion_de_prueba.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// Runs AuthProvider's session restore against a saved token and a chosen reply to "/users/me",
// then compares the signed-in user, the client's token, the channel's calls and the store. The
// tests set up the store and the scripted reply first, because the restore begins work before it
// is awaited. A failed profile request counts as a normal end that costs the saved token, while a
// failed read of the store reaches the caller. The last two tests hold the reply, let a login
// overtake the restore and only then release it.
class TestAuthRestore : public SesionDePrueba {
    Q_OBJECT

private slots:
    void restoreWithoutSavedTokenDoesNothing() {
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        auto r = esperar(auth->tryRestoreSession());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(cambios.count(), 0);
        // Comparing the whole list also rules out a write or a deletion: an empty store is read
        // once and left alone.
        QCOMPARE(almacen.operaciones, QStringList{QStringLiteral("leer:access_token")});
        QVERIFY(b.requests().isEmpty());
        signedOutAndUntouched();
    }

    void restoreWithSavedTokenSignsIn() {
        const QJsonObject sesion = sesionDe(kCajero);
        const QString token = sesion.value("accessToken").toString();
        almacen.valores.insert(kClave, token);
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);

        // The task is kept before awaiting it so that the busy flag can be checked while the
        // restore is pending.
        auto tarea = auth->tryRestoreSession();
        QVERIFY(!auth->isLoading()); // the restore runs without the busy flag
        auto r = esperar(std::move(tarea));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));

        QCOMPARE(*auth->user(), sesion.value("user").toObject());
        QCOMPARE(auth->role().value_or(QString()), QStringLiteral("CASHIER"));
        QCOMPARE(api.accessToken().value_or(QString()), token);
        QCOMPARE(canal.llamadas, QStringList{QStringLiteral("conectar:") + token});
        // User, role and token all change, yet listeners get a single signal for the whole
        // restore.
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(guardado(), token);
        const QJsonArray me = pedidos("GET", "/users/me");
        QCOMPARE(me.size(), 1);
        QCOMPARE(me[0]["headers"]["authorization"].toString(), QStringLiteral("Bearer ") + token);
    }

    void failedRestoreForgetsTheToken_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("refused (expired)") << "refused";
        QTest::newRow("server unreachable") << "unreachable";
        QTest::newRow("time-out") << "timeout";
        QTest::newRow("reply is not an object") << "list";
        QTest::newRow("reply is not JSON") << "html";
    }

    void failedRestoreForgetsTheToken() {
        QFETCH(QString, caso);
        // The "refused" row needs no script because its token came from no sign-in. The other rows
        // use a token from a real session, so only the connection or the reply can make them fail.
        almacen.valores.insert(kClave, caso == "refused" ? QStringLiteral("caducado")
                                                         : sesionDe(kCajero).value("accessToken").toString());
        if (caso == "unreachable") ServerAddress::set(QStringLiteral("http://127.0.0.1:1/api"));
        if (caso == "timeout") {
            // A hanging reply never arrives, so only a time limit can end the request; 300 ms
            // keeps the row short.
            api.setTimeLimits(300ms, 60s);
            b.script({{"method", "GET"}, {"path", "/users/me"}, {"hang", true}});
        }
        // [1] parses as JSON and fails only on its shape, whereas the "html" row fails at parsing
        // despite its status 200.
        if (caso == "list") b.script({{"method", "GET"}, {"path", "/users/me"}, {"body", QJsonArray{1}}});
        if (caso == "html")
            b.script({{"method", "GET"},
                      {"path", "/users/me"},
                      {"status", 200},
                      {"rawBody", "<html>hola</html>"}});
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);

        auto r = esperar(auth->tryRestoreSession());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(cambios.count(), 0);
        QCOMPARE(guardado(), QStringLiteral("<nada>"));
        signedOutAndUntouched();

        // The next start asks for the password: nothing saved, nothing sent.
        ServerAddress::set(b.address());
        b.clearRequests();
        AuthProvider siguiente(api, canal, almacen);
        QVERIFY(esperar(siguiente.tryRestoreSession()).ok());
        QVERIFY(!siguiente.user());
        QVERIFY(b.requests().isEmpty());
    }

    void aStoreThatCannotBeReadReachesTheCaller() {
        almacen.fallosDeLectura = 1;
        auto r = esperar(auth->tryRestoreSession());
        QVERIFY(r.lanzo<AlmacenSeguroException>());
        QVERIFY(b.requests().isEmpty());
        signedOutAndUntouched();
    }

    void theRootsRestoreNeverThrows() {
        // Started by the root and awaited by nobody: a store failure goes to the console only.
        almacen.fallosDeLectura = 1;
        // Must be registered before the restore starts. QTest also fails the test if the warning
        // never appears, so this checks the logging too.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No se pudo leer la sesión guardada"));
        auth->iniciarRestauracion();
        // There is no task to await, so the test polls. One logged operation shows that the read
        // was attempted; the counter dropping from 1 to 0 shows that it failed.
        QTRY_COMPARE(almacen.operaciones.size(), 1);
        QTRY_COMPARE(almacen.fallosDeLectura, 0); // the store has refused
        signedOutAndUntouched();
    }

    void aRefusedDeletionDuringRestoreIsOnlyLogged() {
        almacen.valores.insert(kClave, QStringLiteral("caducado"));
        // The unknown token is refused, which makes the restore delete it, and that deletion is
        // what fails here.
        almacen.fallosDeBorrado = 1;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No se pudo borrar la sesión guardada"));
        auto r = esperar(auth->tryRestoreSession());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        signedOutAndUntouched();
    }

    // A restore still waiting for "/users/me" when the person signs in must leave the new session alone.
    void aLateRestoreChangesNothing_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("late success") << "user";
        QTest::newRow("late refusal") << "401";
        QTest::newRow("late empty reply") << "empty";
    }

    void aLateRestoreChangesNothing() {
        QFETCH(QString, respuesta);
        const QJsonObject vieja = sesionDe(kCajero);
        const QString tokenViejo = vieja.value("accessToken").toString();
        almacen.valores.insert(kClave, tokenViejo);
        // The reply stays held until release() is called, and "times" 1 limits the script to the
        // restore's own request. The "empty" row adds neither status nor body.
        QJsonObject script{{"method", "GET"}, {"path", "/users/me"}, {"hold", true}, {"times", 1}};
        if (respuesta == "user") script.insert("body", vieja.value("user"));
        if (respuesta == "401") {
            script.insert("status", 401);
            script.insert("body", QJsonObject{{"message", "Sesión no válida"}});
        }
        const QString restauracionRetenida = b.script(script);

        auto restauracion = auth->tryRestoreSession();
        // Without this wait the login could finish before the restore had sent its request, and
        // the overlap would go untested.
        QTRY_COMPARE(b.held(restauracionRetenida), 1);
        auto login = esperar(auth->login(kAdmin, kClaveDemo));
        QVERIFY(login.valor.value_or(false));
        const QString tokenNuevo = guardado();
        // If both tokens were equal, the checks below could not tell the old session from the new
        // one.
        QVERIFY(tokenNuevo != tokenViejo);
        // Created after the login so that its signals are not counted, and before the release so
        // that none from the restore is missed.
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        QCOMPARE(b.release(restauracionRetenida), 1);

        auto r = esperar(std::move(restauracion));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(cambios.count(), 0);
        QCOMPARE(auth->email(), kAdmin);
        QCOMPARE(guardado(), tokenNuevo);
        QCOMPARE(api.accessToken().value_or(QString()), tokenNuevo);
        QCOMPARE(canal.llamadas, QStringList{QStringLiteral("conectar:") + tokenNuevo});
        // The final token alone would not reveal a deletion followed by a new write; the operation
        // log does.
        QVERIFY(almacen.operaciones.filter(QStringLiteral("borrar:")).isEmpty());
    }

    void aLateRestoreAfterAFailedSignInLeavesNoTokenBehind() {
        const QJsonObject vieja = sesionDe(kCajero);
        const QString tokenViejo = vieja.value("accessToken").toString();
        almacen.valores.insert(kClave, tokenViejo);
        // The held reply is a valid profile, so nothing but the failed login can stop this restore
        // from signing in.
        const QString perfil = b.script({{"method", "GET"},
                                         {"path", "/users/me"},
                                         {"hold", true},
                                         {"times", 1},
                                         {"body", vieja["user"]}});

        auto restauracion = auth->tryRestoreSession();
        QTRY_COMPARE(b.held(perfil), 1);
        // A login that yields no value becomes true here and fails the check, so only an explicit
        // false passes.
        QVERIFY(!esperar(auth->login(kAdmin, QStringLiteral("mala"))).valor.value_or(true));
        QCOMPARE(b.release(perfil), 1);
        QVERIFY(esperar(std::move(restauracion)).ok());
        // Superseded by the attempt: it signs nobody in, yet the saved sign-in stays for the next start
        // and the client does not keep a token nobody is signed in with.
        QVERIFY(!auth->user());
        QVERIFY(!api.accessToken());
        QVERIFY(canal.llamadas.isEmpty());
        QCOMPARE(guardado(), tokenViejo);
        // The login's message must survive the late restore, which ends without an error of its
        // own.
        QCOMPARE(auth->error().value_or(QString()), QStringLiteral("Correo o contraseña incorrectos"));
    }
};

FOG_QTEST_GUILESS_MAIN(TestAuthRestore)
#include "tst_auth_restore.moc"
