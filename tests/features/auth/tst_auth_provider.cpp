// The session against the fake back end: restore, sign-in, sign-up, sign-out, profile and pinned
// sections, with the protected store held in memory and the realtime channel recorded.
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/test_backend.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The store key of the session token. Tests plant and read tokens under it, so it must be the key
// AuthProvider itself uses; the restore test checks that through the logged operation
// "leer:access_token".
const QString kClave = QStringLiteral("access_token");
const QString kAdmin = QStringLiteral("admin@demo.fogonaro.co");
const QString kCajero = QStringLiteral("cajero@demo.fogonaro.co");
// Opens each of the demo accounts, and is also one of the texts that must not turn up in the
// console.
const QString kClaveDemo = QStringLiteral("demo1234");

// Text that does not parse, or is not an object, gives an empty object without complaint, so a
// mistyped data row would quietly test {}.
QJsonObject objeto(const QString &json) {
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Everything written to the debug console while a test runs.
QStringList s_consola;
// A plain function, because qInstallMessageHandler takes a function pointer; that is why the
// collected lines live at file level and not in the class. The category goes in front of each line
// and may be null. While it is installed, messages are gathered and not printed.
void capturar(QtMsgType, const QMessageLogContext &ctx, const QString &msg) {
    s_consola << QString::fromLatin1(ctx.category ? ctx.category : "") + QLatin1Char(' ') + msg;
}
} // namespace

// Each test gets a new AuthProvider over a shared client, a recording channel and an in-memory
// store. A session lives in four places that must agree: the provider's user, the client's token,
// the channel's connection and the saved token. Most checks below compare these after an operation
// has succeeded, failed or been overtaken by another.
class TestAuthProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    // Shared by the whole run, so a token or time limit set by one test lasts until init puts it
    // back.
    ApiClient api;
    // Keeps its calls as text in order: "conectar:" followed by the token, or "desconectar".
    CanalGrabador canal;
    // The provider works on this very object: valores is what is saved, operaciones the log of
    // calls, and the fallosDe... counters make that many coming operations fail. Tests set them
    // before the call they want to disturb.
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;

    // A session the server knows: {accessToken, user}.
    QJsonObject sesionDe(const QString &email) {
        // Gets a token without going through login, so neither the provider nor the channel
        // notices and no "/auth/login" request is logged.
        return b.control("POST", QStringLiteral("/__test/token"), QJsonObject{{"email", email}}).toObject();
    }
    // In the order received, so last() is the latest attempt.
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // The marker "<nada>" tells a missing token from one saved as an empty text.
    QString guardado() const { return almacen.valores.value(kClave, QStringLiteral("<nada>")); }
    // Looks at the log of operations and not at the values, so a write that was deleted again
    // would still be seen.
    bool seEscribio() const { return !almacen.operaciones.filter(QStringLiteral("escribir:")).isEmpty(); }
    // A sign-in whose reply carries exactly this user object.
    void entrarComo(const QJsonObject &user, const QString &token = QStringLiteral("tok-guion")) {
        // The reply is scripted, so the credentials passed below are arbitrary. A failed QVERIFY
        // here ends only this helper, not the test that called it.
        b.script({{"method", "POST"},
                  {"path", "/auth/login"},
                  {"status", 200},
                  {"body", QJsonObject{{"accessToken", token}, {"user", user}}},
                  {"times", 1}});
        QVERIFY(esperar(auth->login(QStringLiteral("x@y.co"), QStringLiteral("z"))).valor.value_or(false));
    }
    // Stricter than being signed out: the channel must not have been called at all since init. It
    // therefore fits only tests in which no session was ever opened.
    void signedOutAndUntouched() {
        QVERIFY(!auth->user());
        QVERIFY(!api.accessToken());
        QVERIFY(canal.llamadas.isEmpty());
    }

private slots:
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }

    // Undoes what a test may have changed in the shared parts, then builds the provider last, over
    // the clean state.
    void init() {
        b.reset();
        // The unreachable cases point this global address at another port.
        ServerAddress::set(b.address());
        api.setAccessToken(std::nullopt);
        // The time-out cases cut the first limit to 300 ms; left so, it could fail the slower
        // tests that follow.
        api.setTimeLimits(8s, 60s);
        canal.llamadas.clear();
        // Assigning a new store clears the saved values, the log and any failure counter not yet
        // used up.
        almacen = AlmacenEnMemoria();
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
    }
    // The provider goes before the next init alters the channel and the store it works on.
    void cleanup() { auth.reset(); }

    // --- restore ---

    void restoreWithoutSavedTokenDoesNothing() {
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        auto r = esperar(auth->tryRestoreSession());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // With nothing saved there is no change to announce, so listeners are not woken.
        QCOMPARE(cambios.count(), 0);
        // The one read is the only store operation; in particular, nothing is deleted.
        QCOMPARE(almacen.operaciones, QStringList{QStringLiteral("leer:access_token")});
        QVERIFY(b.requests().isEmpty());
        signedOutAndUntouched();
    }

    void restoreWithSavedTokenSignsIn() {
        const QJsonObject sesion = sesionDe(kCajero);
        const QString token = sesion.value("accessToken").toString();
        almacen.valores.insert(kClave, token);
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);

        // The task is kept instead of awaited at once, so the busy flag can be looked at while the
        // restore is under way.
        auto tarea = auth->tryRestoreSession();
        QVERIFY(!auth->isLoading()); // the restore runs without the busy flag
        auto r = esperar(std::move(tarea));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));

        // The user is the "/users/me" reply, kept whole.
        QCOMPARE(*auth->user(), sesion.value("user").toObject());
        QCOMPARE(auth->role().value_or(QString()), QStringLiteral("CASHIER"));
        QCOMPARE(api.accessToken().value_or(QString()), token);
        QCOMPARE(canal.llamadas, QStringList{QStringLiteral("conectar:") + token});
        // One signal, against two for a sign-in, since no busy state is announced here.
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(guardado(), token);
        const QJsonArray me = pedidos("GET", "/users/me");
        QCOMPARE(me.size(), 1);
        QCOMPARE(me[0]["headers"]["authorization"].toString(), QStringLiteral("Bearer ") + token);
    }

    // Whatever the reason, a restore that fails ends the same way: no user, no token in the client
    // and none in the store. Even an unreachable server costs the saved sign-in.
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
        // "caducado" is a token the server never issued. The other cases use one it does know, so
        // there it is the scripted or broken call, and not the token, that makes the restore fail.
        almacen.valores.insert(kClave, caso == "refused" ? QStringLiteral("caducado")
                                                         : sesionDe(kCajero).value("accessToken").toString());
        if (caso == "unreachable") ServerAddress::set(QStringLiteral("http://127.0.0.1:1/api"));
        // The limit has to be shortened as well as the reply withheld; with the usual 8 s the case
        // would only be slow.
        if (caso == "timeout") {
            api.setTimeLimits(300ms, 60s);
            b.script({{"method", "GET"}, {"path", "/users/me"}, {"hang", true}});
        }
        // Valid JSON of the wrong shape. The "html" case below has status 200 but no JSON, so a
        // good status alone must not pass as a session.
        if (caso == "list") b.script({{"method", "GET"}, {"path", "/users/me"}, {"body", QJsonArray{1}}});
        if (caso == "html")
            b.script({{"method", "GET"},
                      {"path", "/users/me"},
                      {"status", 200},
                      {"rawBody", "<html>hola</html>"}});
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);

        auto r = esperar(auth->tryRestoreSession());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // Nobody was ever shown as signed in, so there is no change to report either.
        QCOMPARE(cambios.count(), 0);
        QCOMPARE(guardado(), QStringLiteral("<nada>"));
        signedOutAndUntouched();

        // The next start asks for the password: nothing saved, nothing sent.
        ServerAddress::set(b.address());
        // Clears the failed attempt from the log, so that any request seen below comes from the
        // second provider.
        b.clearRequests();
        // A second provider over the same store stands for the next start of the program; it can
        // know only what was saved.
        AuthProvider siguiente(api, canal, almacen);
        QVERIFY(esperar(siguiente.tryRestoreSession()).ok());
        QVERIFY(!siguiente.user());
        QVERIFY(b.requests().isEmpty());
    }

    void aStoreThatCannotBeReadReachesTheCaller() {
        // Fails the next read only.
        almacen.fallosDeLectura = 1;
        auto r = esperar(auth->tryRestoreSession());
        // Unlike a network failure, a store failure is not swallowed by tryRestoreSession; the
        // caller receives the exception.
        QVERIFY(r.lanzo<AlmacenSeguroException>());
        QVERIFY(b.requests().isEmpty());
        signedOutAndUntouched();
    }

    void theRootsRestoreNeverThrows() {
        // Started by the root and awaited by nobody: a store failure goes to the console only.
        almacen.fallosDeLectura = 1;
        // Registered before the call, and also a check: Qt Test fails the test if the expected
        // warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No se pudo leer la sesión guardada"));
        auth->iniciarRestauracion();
        QTRY_COMPARE(almacen.operaciones.size(), 1);
        // The read is logged before its failure has run its course; the short wait lets the rest
        // of the coroutine finish.
        QTest::qWait(50);
        signedOutAndUntouched();
    }

    void aRefusedDeletionDuringRestoreIsOnlyLogged() {
        // The server refuses this token, so the restore goes on to delete it, and that deletion
        // then fails.
        almacen.valores.insert(kClave, QStringLiteral("caducado"));
        almacen.fallosDeBorrado = 1;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No se pudo borrar la sesión guardada"));
        auto r = esperar(auth->tryRestoreSession());
        // The person can do nothing about it, and nobody is signed in either way, so the caller
        // sees an ordinary end.
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        signedOutAndUntouched();
    }

    // A restore still waiting for "/users/me" when the person signs in must leave the new session alone.
    void aLateRestoreChangesNothing_data() {
        // Success, refusal and an empty reply each tempt the late restore in another way: to
        // replace the user, to delete the token, or to treat the session as broken.
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("late success") << "user";
        QTest::newRow("late refusal") << "401";
        QTest::newRow("late empty reply") << "empty";
    }
    void aLateRestoreChangesNothing() {
        QFETCH(QString, respuesta);
        // The old session is the cashier's and the new one the administrator's, so any mixture
        // shows in the email.
        const QJsonObject vieja = sesionDe(kCajero);
        const QString tokenViejo = vieja.value("accessToken").toString();
        almacen.valores.insert(kClave, tokenViejo);
        // The delay leaves time for a whole sign-in before the restore is answered, and only one
        // request is held up.
        QJsonObject script{{"method", "GET"}, {"path", "/users/me"}, {"delay", 1500}, {"times", 1}};
        if (respuesta == "user") script.insert("body", vieja.value("user"));
        if (respuesta == "401") {
            script.insert("status", 401);
            script.insert("body", QJsonObject{{"message", "Sesión no válida"}});
        }
        b.script(script);

        auto restauracion = auth->tryRestoreSession();
        // Makes sure that the restore has read the old token and sent its request before the
        // sign-in begins.
        QTRY_COMPARE(pedidos("GET", "/users/me").size(), 1);
        auto login = esperar(auth->login(kAdmin, kClaveDemo));
        QVERIFY(login.valor.value_or(false));
        const QString tokenNuevo = guardado();
        // If the two tokens were equal, the comparisons below would prove nothing.
        QVERIFY(tokenNuevo != tokenViejo);
        // Attached after the sign-in, so it counts only what the late restore does.
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);

        auto r = esperar(std::move(restauracion));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(cambios.count(), 0);
        QCOMPARE(auth->email(), kAdmin);
        QCOMPARE(guardado(), tokenNuevo);
        QCOMPARE(api.accessToken().value_or(QString()), tokenNuevo);
        // A single connection, with the new token: the late restore neither opens a channel of its
        // own nor closes this one.
        QCOMPARE(canal.llamadas, QStringList{QStringLiteral("conectar:") + tokenNuevo});
        // Deleting here would wipe the new session's token, which by now is saved under the same
        // key.
        QVERIFY(almacen.operaciones.filter(QStringLiteral("borrar:")).isEmpty());
    }

    void aLateRestoreAfterAFailedSignInLeavesNoTokenBehind() {
        const QJsonObject vieja = sesionDe(kCajero);
        const QString tokenViejo = vieja.value("accessToken").toString();
        almacen.valores.insert(kClave, tokenViejo);
        // The late reply is a good one, so only the sign-in attempt made in between can stop the
        // restore.
        b.script({{"method", "GET"},
                  {"path", "/users/me"},
                  {"delay", 1000},
                  {"times", 1},
                  {"body", vieja["user"]}});

        auto restauracion = auth->tryRestoreSession();
        QTRY_COMPARE(pedidos("GET", "/users/me").size(), 1);
        // value_or(true) makes an exception fail this check as well; only a real false passes.
        // Where success is expected the tests use value_or(false) for the same reason.
        QVERIFY(!esperar(auth->login(kAdmin, QStringLiteral("mala"))).valor.value_or(true));
        QVERIFY(esperar(std::move(restauracion)).ok());
        // Superseded by the attempt: it signs nobody in, yet the saved sign-in stays for the next start
        // and the client does not keep a token nobody is signed in with.
        QVERIFY(!auth->user());
        QVERIFY(!api.accessToken());
        QVERIFY(canal.llamadas.isEmpty());
        QCOMPARE(guardado(), tokenViejo);
        // The restore must not clear the message of the sign-in that failed meanwhile.
        QCOMPARE(auth->error().value_or(QString()), QStringLiteral("Correo o contraseña incorrectos"));
    }

    // --- sign-in and sign-up ---

    void signInWithEveryDemoAccount_data() {
        // An empty role means that it is not compared: the platform account is told apart by
        // isPlatformAdmin instead.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("rol");
        QTest::addColumn<bool>("operador");
        QTest::newRow("admin") << kAdmin << "ADMIN" << false;
        QTest::newRow("gerente") << "gerente@demo.fogonaro.co"
                                 << "MANAGER" << false;
        QTest::newRow("cajero") << kCajero << "CASHIER" << false;
        QTest::newRow("mesero") << "mesero@demo.fogonaro.co"
                                << "WAITER" << false;
        QTest::newRow("cocina") << "cocina@demo.fogonaro.co"
                                << "KITCHEN" << false;
        QTest::newRow("contador") << "contador@demo.fogonaro.co"
                                  << "ACCOUNTANT" << false;
        QTest::newRow("plataforma") << "plataforma@fogonaro.co"
                                    << "" << true;
    }
    void signInWithEveryDemoAccount() {
        QFETCH(QString, email);
        QFETCH(QString, rol);
        QFETCH(bool, operador);
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        auto r = esperar(auth->login(email, kClaveDemo));
        QVERIFY(r.valor.value_or(false));
        QVERIFY(!auth->isLoading());
        QVERIFY(!auth->error());
        QCOMPARE(cambios.count(), 2); // busy, then signed in

        const QString token = guardado();
        QVERIFY(token != QStringLiteral("<nada>"));
        // The same token must be in the store, in the client and in the channel's connection.
        QCOMPARE(api.accessToken().value_or(QString()), token);
        QCOMPARE(canal.llamadas, QStringList{QStringLiteral("conectar:") + token});
        QCOMPARE(auth->email(), email);
        if (!rol.isEmpty()) QCOMPARE(auth->role().value_or(QString()), rol);
        QCOMPARE(auth->isPlatformAdmin(), operador);
        QVERIFY(auth->userId().has_value());

        const QJsonObject enviado = pedidos("POST", "/auth/login").last().toObject();
        // The whole body is compared, so an extra field would fail too.
        QCOMPARE(enviado["body"].toObject(), (QJsonObject{{"email", email}, {"password", kClaveDemo}}));
        // Nobody was signed in, so the request must not carry a token.
        QVERIFY(!enviado["headers"].toObject().contains("authorization"));
        // The stored token is the server's: it opens "/users/me".
        QVERIFY(esperar(api.get(QStringLiteral("/users/me"))).ok());
    }

    void theCredentialsGoExactlyAsPassed() {
        auto r =
            esperar(auth->login(QStringLiteral("  admin@demo.fogonaro.co "), QStringLiteral(" demo1234 ")));
        // Only that the call ends without an exception matters here, not whether the server
        // accepts the padded text.
        QVERIFY(r.ok());
        // The spaces at both ends must still be there: the provider does not trim, so a password
        // that really begins with a space keeps working.
        QCOMPARE(pedidos("POST", "/auth/login").last()["body"].toObject(),
                 (QJsonObject{{"email", "  admin@demo.fogonaro.co "}, {"password", " demo1234 "}}));
    }

    void aFailedSignInKeepsItsMessage_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("wrong password") << "wrong"
                                        << "Correo o contraseña incorrectos";
        QTest::newRow("empty fields are sent and refused") << "empty"
                                                           << "Escribe tu correo y tu contraseña";
        QTest::newRow("time-out") << "timeout"
                                  << "Tiempo de espera agotado";
        // No wording is given because it comes from the transport; the test fills it in.
        QTest::newRow("unreachable") << "unreachable"
                                     << "";
    }
    void aFailedSignInKeepsItsMessage() {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        QString email = kAdmin, clave = QStringLiteral("mala");
        if (caso == "empty") email = clave = QString();
        if (caso == "timeout") {
            api.setTimeLimits(300ms, 60s);
            b.script({{"method", "POST"}, {"path", "/auth/login"}, {"hang", true}});
        }
        // The expected message is taken from a direct call to the same dead address, so the check
        // holds whatever the system says, as long as the provider passes the text on unchanged.
        if (caso == "unreachable") {
            ServerAddress::set(QStringLiteral("http://127.0.0.1:1/api"));
            // Whatever the transport reports, as the REST client words it.
            auto directo = esperar(api.post(QStringLiteral("/auth/login"), QJsonObject{}));
            QVERIFY(directo.lanzo<NetworkException>());
            mensaje = directo.mensaje();
        }
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        auto r = esperar(auth->login(email, clave));
        QVERIFY(r.ok());
        // A failed sign-in is an answer, false plus error(), and not an exception.
        QCOMPARE(*r.valor, false);
        // "<ninguno>" separates the absence of an error from an error with an empty message.
        QCOMPARE(auth->error().value_or(QStringLiteral("<ninguno>")), mensaje);
        QVERIFY(!auth->isLoading());
        // One signal when it becomes busy and one when it ends with the error.
        QCOMPARE(cambios.count(), 2);
        // The saved token must be left alone, so not even an attempt to write is accepted.
        QVERIFY(!seEscribio());
        signedOutAndUntouched();
    }

    // Nothing is stored unless the reply holds a whole session.
    void anIncompleteReplyStoresNothing_data() {
        // The rows go from a missing part to no JSON at all, each with its own message. An empty
        // token counts as missing, and an empty body is reported as an invalid reply, not as bad
        // JSON.
        QTest::addColumn<QString>("rawBody");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("no token") << R"({"user":{"email":"a@b.co"}})"
                                  << "La respuesta del servidor no trae el token de la sesión.";
        QTest::newRow("empty token") << R"({"accessToken":"","user":{}})"
                                     << "La respuesta del servidor no trae el token de la sesión.";
        QTest::newRow("token not text") << R"({"accessToken":5,"user":{}})"
                                        << "La respuesta del servidor no trae el token de la sesión.";
        QTest::newRow("no user") << R"({"accessToken":"tok"})"
                                 << "La respuesta del servidor no trae los datos del usuario.";
        QTest::newRow("user not an object") << R"({"accessToken":"tok","user":"admin"})"
                                            << "La respuesta del servidor no trae los datos del usuario.";
        QTest::newRow("not an object") << R"(["tok"])"
                                       << "La respuesta del servidor no es válida.";
        QTest::newRow("empty body") << ""
                                    << "La respuesta del servidor no es válida.";
        QTest::newRow("not JSON") << "<html>ok</html>"
                                  << "La respuesta del servidor no es JSON válido.";
    }
    void anIncompleteReplyStoresNothing() {
        QFETCH(QString, rawBody);
        QFETCH(QString, mensaje);
        // Status and content type claim a good JSON reply, so only the body can give it away.
        b.script({{"method", "POST"},
                  {"path", "/auth/login"},
                  {"status", 200},
                  {"rawBody", rawBody},
                  {"contentType", "application/json"}});
        auto r = esperar(auth->login(kAdmin, kClaveDemo));
        QCOMPARE(r.valor.value_or(true), false);
        QCOMPARE(auth->error().value_or(QString()), mensaje);
        QVERIFY(!seEscribio());
        QCOMPARE(guardado(), QStringLiteral("<nada>"));
        signedOutAndUntouched();
    }

    void aRefusedStoreWriteFailsTheSignIn() {
        // The server accepts the sign-in, but the token cannot be saved.
        almacen.fallosDeEscritura = 1;
        auto r = esperar(auth->login(kAdmin, kClaveDemo));
        // Without a saved token the sign-in counts as failed, although the server agreed to it.
        QCOMPARE(r.valor.value_or(true), false);
        QCOMPARE(auth->error().value_or(QString()),
                 QStringLiteral("No se pudo guardar en el almacén seguro de este equipo."));
        QVERIFY(!auth->isLoading());
        QCOMPARE(guardado(), QStringLiteral("<nada>"));
        // The channel was never called, so it may be opened only after the write has succeeded;
        // the client must not be left holding the token either.
        signedOutAndUntouched();
    }

    void busyWhileSigningInAndTheErrorClears() {
        // Leaves an error behind, for the next attempt to clear.
        QVERIFY(!esperar(auth->login(kAdmin, QStringLiteral("mala"))).valor.value_or(true));
        QVERIFY(auth->error());
        b.script({{"method", "POST"},
                  {"path", "/auth/login"},
                  {"delay", 300},
                  {"times", 1},
                  {"body", sesionDe(kAdmin)}});
        auto tarea = auth->login(kAdmin, kClaveDemo);
        // login runs up to its first wait before it returns the task, so the flag is already set
        // without the event loop having turned.
        QVERIFY(auth->isLoading());
        QVERIFY(!auth->error()); // cleared as the new attempt starts
        QVERIFY(esperar(std::move(tarea)).valor.value_or(false));
        QVERIFY(!auth->isLoading());
        QVERIFY(!auth->error());
    }

    void signUpSendsTheNitOnlyWhenGiven_data() {
        QTest::addColumn<QString>("nit");
        QTest::newRow("with NIT") << "900123456-7";
        QTest::newRow("empty NIT") << "";
    }
    void signUpSendsTheNitOnlyWhenGiven() {
        QFETCH(QString, nit);
        // An empty second argument means that no NIT was given.
        auto r =
            esperar(auth->registerTenant(QStringLiteral("La Brasa"), nit, QStringLiteral("duena@labrasa.co"),
                                         QStringLiteral("secreta123"), QStringLiteral("Lucía Pérez")));
        QVERIFY(r.valor.value_or(false));
        QJsonObject esperado{{"businessName", "La Brasa"},
                             {"adminEmail", "duena@labrasa.co"},
                             {"adminPassword", "secreta123"},
                             {"adminFullName", "Lucía Pérez"}};
        // With an empty NIT the key must be absent altogether; sending "nit": "" would fail the
        // exact comparison below.
        if (!nit.isEmpty()) esperado.insert("nit", nit);
        QCOMPARE(pedidos("POST", "/auth/register-tenant").last()["body"].toObject(), esperado);
        // The new administrator is signed in at once.
        QCOMPARE(auth->role().value_or(QString()), QStringLiteral("ADMIN"));
        QCOMPARE(auth->businessName(), QStringLiteral("La Brasa"));
        // The reply to the sign-up is used as a session: client and store share its token and one
        // channel is opened, with no separate login.
        QCOMPARE(api.accessToken().value_or(QString()), guardado());
        QCOMPARE(canal.llamadas.size(), 1);
    }

    void aRefusedSignUpKeepsTheServersMessage() {
        // The demo administrator's email is already taken, so the real route refuses it.
        auto r = esperar(auth->registerTenant(QStringLiteral("Otra"), {}, kAdmin,
                                              QStringLiteral("secreta123"), QStringLiteral("Alguien")));
        QCOMPARE(r.valor.value_or(true), false);
        QCOMPARE(auth->error().value_or(QString()), QStringLiteral("Ya existe una cuenta con ese correo"));
        signedOutAndUntouched();
    }

    // --- sign-out ---

    void signOutForgetsTheSession() {
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        // Attached after the sign-in, so its two signals are not counted.
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        auto r = esperar(auth->logout());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(!auth->user());
        QVERIFY(!api.accessToken());
        QCOMPARE(guardado(), QStringLiteral("<nada>"));
        QCOMPARE(canal.llamadas.last(), QStringLiteral("desconectar"));
        // A single signal: sign-out announces no busy state.
        QCOMPARE(cambios.count(), 1);
        // Permissions are read from the user, so they vanish with it.
        QVERIFY(!auth->can(QStringLiteral("menu.manage")));
    }

    // Holders of one restaurant's data clear it on this signal; it must come whenever the next person
    // could otherwise see the previous one's data, and only then.
    void theSessionEndsBeforeTheNextPerson_data() {
        // despues is either a command, "logout" or "refresh", or the email of the next person to
        // sign in. visibleAlCerrar is the email auth showed when the signal came.
        QTest::addColumn<QString>("despues");
        QTest::addColumn<int>("cierres");
        QTest::addColumn<QString>("visibleAlCerrar");
        // What the realtime channel is asked, tokens left out: the session that ends closes its own
        // channel (and the branch room it had joined) before the next one opens.
        QTest::addColumn<QStringList>("canalPedido");
        // The email is already empty at the signal here, because sign-out has removed the user by
        // then.
        QTest::newRow("sign-out") << "logout" << 1 << "" << QStringList{"conectar", "desconectar"};
        // Here the first person is still in sight when the signal comes, so listeners clear their
        // data before the new user appears.
        QTest::newRow("another person signs in over the session")
            << kCajero << 1 << kAdmin << QStringList{"conectar", "desconectar", "conectar"};
        // Nothing to clear for the same person, hence no closing and no "desconectar"; the channel
        // is simply asked to connect again.
        QTest::newRow("the same person signs in again")
            << kAdmin << 0 << "" << QStringList{"conectar", "conectar"};
        QTest::newRow("the profile is read again") << "refresh" << 0 << "" << QStringList{"conectar"};
    }
    void theSessionEndsBeforeTheNextPerson() {
        QFETCH(QString, despues);
        QFETCH(int, cierres);
        QFETCH(QString, visibleAlCerrar);
        QFETCH(QStringList, canalPedido);
        QSignalSpy cerradas(auth.get(), &AuthProvider::sesionCerrada);
        QStringList vistos;
        // The email has to be read inside the slot, at the moment of the signal; afterwards it
        // would already be the next person's.
        connect(auth.get(), &AuthProvider::sesionCerrada, this, [&] { vistos << auth->email(); });

        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        QCOMPARE(cerradas.count(), 0); // the first sign-in of the run closes nothing
        if (despues == "logout")
            QVERIFY(esperar(auth->logout()).ok());
        else if (despues == "refresh")
            QVERIFY(esperar(auth->refreshProfile()).ok());
        else
            QVERIFY(esperar(auth->login(despues, kClaveDemo)).valor.value_or(false));

        QCOMPARE(cerradas.count(), cierres);
        // Emitted while the old session is still the one in sight (or already gone), never the new.
        if (cierres > 0) QCOMPARE(vistos, QStringList{visibleAlCerrar});
        QStringList pedido;
        // Keeps what stands before the first colon, so "conectar:abc" becomes "conectar"; tokens
        // differ on each run and could not be written in the table.
        for (const QString &llamada : std::as_const(canal.llamadas))
            pedido << llamada.section(QLatin1Char(':'), 0, 0);
        QCOMPARE(pedido, canalPedido);
        // The channel that stays open is the new session's.
        if (despues != "logout")
            QCOMPARE(canal.llamadas.constLast(),
                     QStringLiteral("conectar:") + api.accessToken().value_or(QString()));
    }

    void signOutKeepsTheLastError() {
        QVERIFY(!esperar(auth->login(kAdmin, QStringLiteral("mala"))).valor.value_or(true));
        // Planted by hand, because a successful login would have cleared the error this test
        // follows. A restore does not.
        almacen.valores.insert(kClave, sesionDe(kAdmin).value("accessToken").toString());
        QVERIFY(esperar(auth->tryRestoreSession()).ok());
        QVERIFY(auth->user());
        QVERIFY(esperar(auth->logout()).ok());
        // The message outlives both the restore and the sign-out; only a new attempt clears it.
        QCOMPARE(auth->error().value_or(QString()), QStringLiteral("Correo o contraseña incorrectos"));
        QVERIFY(!auth->isLoading());
    }

    void aStoreThatRefusesTheDeletionKeepsThePersonSignedIn() {
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        const QString token = guardado();
        // Set after the sign-in, so the failure meets the deletion that logout makes.
        almacen.fallosDeBorrado = 1;
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        QSignalSpy cerradas(auth.get(), &AuthProvider::sesionCerrada);
        auto r = esperar(auth->logout());
        // The deletion comes before anything else is given up. If the session ended first, the
        // token still saved would sign the person in again at the next start.
        QVERIFY(r.lanzo<AlmacenSeguroException>());
        QCOMPARE(cerradas.count(), 0);
        QVERIFY(auth->user());
        QCOMPARE(api.accessToken().value_or(QString()), token);
        // Still just the first connection: the channel was not closed.
        QCOMPARE(canal.llamadas, QStringList{QStringLiteral("conectar:") + token});
        QCOMPARE(cambios.count(), 0);
    }

    // The server refused the session while the outbox was sent: signed out here and now, whatever
    // the store does, and told why.
    void anExpiredSessionSignsOutAtOnce_data() {
        QTest::addColumn<bool>("almacenFalla");
        QTest::newRow("the store forgets the token") << false;
        QTest::newRow("the store refuses") << true;
    }
    void anExpiredSessionSignsOutAtOnce() {
        QFETCH(bool, almacenFalla);
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        const QString token = guardado();
        // With the store failing, the deletion is tried and refused, which must not hold up the
        // sign-out.
        almacen.fallosDeBorrado = almacenFalla ? 1 : 0;
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        QSignalSpy avisos(auth.get(), &AuthProvider::avisoDeSesion);
        // Not awaited: the checks that follow at once show that user, client and channel are
        // cleared without waiting for the store.
        auth->terminarSesionVencida(QStringLiteral("La sesión venció."));
        QVERIFY(!auth->user());
        QVERIFY(!api.accessToken());
        QCOMPARE(canal.llamadas.last(), QStringLiteral("desconectar"));
        QCOMPARE(cambios.count(), 1);
        // The text given is passed on unchanged and told just once.
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(avisos.at(0).at(0).toString(), QStringLiteral("La sesión venció."));
        // The deletion finishes later, by itself, and is logged even when the store refuses it.
        QTRY_VERIFY(almacen.operaciones.contains(QStringLiteral("borrar:") + kClave));
        QTest::qWait(20); // the store's answer
        // When the store refuses, the old token stays saved although the person is signed out.
        QCOMPARE(guardado(), almacenFalla ? token : QStringLiteral("<nada>"));

        // Signed out already: nothing more to end, nothing to tell.
        auth->terminarSesionVencida(QStringLiteral("otra vez"));
        // A second refusal may come from another request of the same session; the person must not
        // be told twice.
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(cambios.count(), 1);
    }

    // --- profile and pinned sections ---

    void refreshProfileReplacesTheUser() {
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        // A copy of the present user with one field changed, so that only the new name can tell
        // the two apart.
        QJsonObject nuevo = *auth->user();
        nuevo.insert("businessName", "Fogonaro Demo Renovado");
        b.script({{"method", "GET"}, {"path", "/users/me"}, {"body", nuevo}, {"times", 1}});
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        QVERIFY(esperar(auth->refreshProfile()).ok());
        QCOMPARE(auth->businessName(), QStringLiteral("Fogonaro Demo Renovado"));
        QCOMPARE(cambios.count(), 1);
    }

    void aFailedRefreshIsIgnored_data() {
        // An error status, a broken connection and a reply of the wrong shape are three separate
        // ways to fail, and all must leave the profile as it was.
        QTest::addColumn<QJsonObject>("script");
        QTest::newRow("refused") << QJsonObject{{"status", 500}, {"body", QJsonObject{{"message", "caído"}}}};
        QTest::newRow("dropped") << QJsonObject{{"drop", true}};
        QTest::newRow("not an object") << QJsonObject{{"body", QJsonArray{}}};
    }
    void aFailedRefreshIsIgnored() {
        QFETCH(QJsonObject, script);
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        const QJsonObject antes = *auth->user();
        script.insert("method", "GET");
        script.insert("path", "/users/me");
        b.script(script);
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        auto r = esperar(auth->refreshProfile());
        // Unlike a failed restore, a failed refresh neither throws nor ends the session.
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(*auth->user(), antes);
        QCOMPARE(cambios.count(), 0);
    }

    void refreshWhileSignedOutSendsNothing() {
        QVERIFY(esperar(auth->refreshProfile()).ok());
        // With nobody signed in there is no profile to ask for, so the call ends without reaching
        // the network.
        QVERIFY(b.requests().isEmpty());
        QVERIFY(!auth->user());
    }

    void aProfileThatArrivesAfterSignOutIsDropped() {
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        b.script({{"method", "GET"},
                  {"path", "/users/me"},
                  {"delay", 600},
                  {"times", 1},
                  {"body", *auth->user()}});
        auto refresco = auth->refreshProfile();
        // Signing out before the request had left would not test a late reply.
        QTRY_COMPARE(pedidos("GET", "/users/me").size(), 1);
        QVERIFY(esperar(auth->logout()).ok());
        // Attached after the sign-out, so its own signal is not counted and any signal seen would
        // come from the late profile.
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        QVERIFY(esperar(std::move(refresco)).ok());
        QVERIFY(!auth->user());
        QCOMPARE(cambios.count(), 0);
    }

    void pinnedSectionsKeepTheRestOfTheUser() {
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        const QJsonObject antes = *auth->user();
        // The saved order is the reply's, not the request's.
        b.script({{"method", "PATCH"},
                  {"path", "/users/me/secciones-fijadas"},
                  {"times", 1},
                  {"body", QJsonObject{{"seccionesFijadas", QJsonArray{"mesas", "caja"}}}}});
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        auto r = esperar(auth->fijarSecciones({QStringLiteral("caja"), QStringLiteral("mesas")}));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // The request names the list "claves" while the reply and the user call it
        // "seccionesFijadas".
        QCOMPARE(pedidos("PATCH", "/users/me/secciones-fijadas").last()["body"].toObject(),
                 (QJsonObject{{"claves", QJsonArray{"caja", "mesas"}}}));
        QCOMPARE(auth->seccionesFijadas(), (QStringList{QStringLiteral("mesas"), QStringLiteral("caja")}));
        // The expected user is the old one with a single field replaced; taking the reply as the
        // whole user would lose the role, the permissions and the rest.
        QJsonObject esperado = antes;
        esperado.insert("seccionesFijadas", QJsonArray{"mesas", "caja"});
        QCOMPARE(*auth->user(), esperado);
        QCOMPARE(cambios.count(), 1);
    }

    void pinnedSectionsAgainstTheRealRoute() {
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        // Nothing is scripted here, so the back end's own route has to accept the body and return
        // the order sent.
        QVERIFY(esperar(auth->fijarSecciones({QStringLiteral("reportes"), QStringLiteral("caja")})).ok());
        QCOMPARE(auth->seccionesFijadas(), (QStringList{QStringLiteral("reportes"), QStringLiteral("caja")}));
        // A fresh profile agrees: the server kept them.
        QVERIFY(esperar(auth->refreshProfile()).ok());
        QCOMPARE(auth->seccionesFijadas(), (QStringList{QStringLiteral("reportes"), QStringLiteral("caja")}));
    }

    void pinnedSectionsMissingFromTheReplyAreNone() {
        QVERIFY(esperar(auth->fijarSecciones({})).lanzo<ApiException>()); // signed out: refused
        // The refusal must not create a user out of nothing.
        QVERIFY(!auth->user());
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        // An object without the list is accepted and read as no pinned sections.
        b.script({{"method", "PATCH"}, {"path", "/users/me/secciones-fijadas"}, {"body", QJsonObject{}}});
        QVERIFY(esperar(auth->fijarSecciones({QStringLiteral("caja")})).ok());
        QVERIFY(auth->seccionesFijadas().isEmpty());
        // The rest of the user is still there, though the reply was empty.
        QCOMPARE(auth->role().value_or(QString()), QStringLiteral("ADMIN"));
    }

    void aFailedPinReachesTheCallerAndChangesNothing_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("refused") << QJsonObject{{"status", 400},
                                                {"body", QJsonObject{{"message", "Máximo seis"}}}}
                                 << "Máximo seis";
        QTest::newRow("not an object")
            << QJsonObject{{"body", QJsonArray{"caja"}}} << "La respuesta del servidor no es válida.";
        // A list of the wrong kind is refused, while a missing one, as in the test above, means
        // none.
        QTest::newRow("list is not a list")
            << QJsonObject{{"body", QJsonObject{{"seccionesFijadas", "caja"}}}}
            << "La respuesta del servidor no trae la lista de secciones fijadas.";
    }
    void aFailedPinReachesTheCallerAndChangesNothing() {
        QFETCH(QJsonObject, script);
        QFETCH(QString, mensaje);
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        const QJsonObject antes = *auth->user();
        script.insert("method", "PATCH");
        script.insert("path", "/users/me/secciones-fijadas");
        b.script(script);
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        auto r = esperar(auth->fijarSecciones({QStringLiteral("caja")}));
        // Pinning is something the person asked for, so its failure goes to the caller, whereas a
        // failed profile refresh is ignored.
        QVERIFY(!r.ok());
        QCOMPARE(r.mensaje(), mensaje);
        // The user changes only after the server's reply has been accepted, so there is nothing to
        // take back.
        QCOMPARE(*auth->user(), antes);
        QCOMPARE(cambios.count(), 0);
    }

    void pinsThatArriveAfterSignOutSignNobodyIn() {
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        b.script({{"method", "PATCH"},
                  {"path", "/users/me/secciones-fijadas"},
                  {"delay", 600},
                  {"times", 1},
                  {"body", QJsonObject{{"seccionesFijadas", QJsonArray{"caja"}}}}});
        auto fijar = auth->fijarSecciones({QStringLiteral("caja")});
        // The request must be with the server before the sign-out for its reply to be a late one.
        QTRY_COMPARE(pedidos("PATCH", "/users/me/secciones-fijadas").size(), 1);
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(esperar(std::move(fijar)).ok());
        // Merging the pins into a missing user would make one that holds only the pins, and the
        // program would take it for a session.
        QVERIFY(!auth->user());
        QVERIFY(!auth->signedIn());
    }

    // --- readers of the user map ---

    void permissionsAreExactTexts_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("puede");
        // The bare number 5 is there on purpose: entries are compared by their text form, so
        // asking for "5" finds it.
        const QString conPermisos = R"({"role":"ADMIN","permissions":["menu.manage","reports.view",5]})";
        QTest::newRow("granted") << conPermisos << "menu.manage" << true;
        QTest::newRow("case differs") << conPermisos << "Menu.Manage" << false;
        QTest::newRow("prefix only") << conPermisos << "menu" << false;
        // The role alone grants nothing; only what is in the list counts, even for ADMIN.
        QTest::newRow("admin gets nothing by role") << conPermisos << "inventory.manage" << false;
        QTest::newRow("element by its text form") << conPermisos << "5" << true;
        QTest::newRow("no permissions key") << R"({"role":"ADMIN"})"
                                            << "menu.manage" << false;
        QTest::newRow("permissions not a list") << R"({"permissions":"menu.manage"})"
                                                << "menu.manage" << false;
    }
    void permissionsAreExactTexts() {
        QFETCH(QString, user);
        QFETCH(QString, clave);
        QFETCH(bool, puede);
        // Asked before signing in, so even a permission granted below must be refused here.
        QVERIFY(!auth->can(clave)); // signed out passes nothing
        entrarComo(objeto(user));
        QCOMPARE(auth->can(clave), puede);
    }

    void readersOfTheUserMap_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("operador");
        QTest::addColumn<QStringList>("fijadas");
        QTest::addColumn<QString>("tenant");
        // With both present, userId wins over id.
        QTest::newRow("userId first")
            << R"({"userId":"u-1","id":"x","role":"CASHIER","seccionesFijadas":["caja"],"tenantId":"t-1"})"
            << "u-1"
            << "CASHIER" << false << QStringList{"caja"} << "t-1";
        // A null counts as missing: userId falls back to id, and tenantId has no value.
        QTest::newRow("null userId falls to id") << R"({"userId":null,"id":"x-2","tenantId":null})"
                                                 << "x-2"
                                                 << "<ninguno>" << false << QStringList{} << "<ninguno>";
        // Numbers are accepted for the ids and read as text, so 42 becomes "42" and 7 becomes "7".
        QTest::newRow("numeric id as text") << R"({"id":42,"isPlatformAdmin":true,"tenantId":7})"
                                            << "42"
                                            << "<ninguno>" << true << QStringList{} << "7";
        // The flag must be a real true, since the text "true" does not make an operator. A numeric
        // role is no role, though ids may be numbers, and an empty tenantId is none.
        QTest::newRow("no id at all") << R"({"isPlatformAdmin":"true","role":7,"tenantId":""})"
                                      << "<ninguno>"
                                      << "<ninguno>" << false << QStringList{} << "<ninguno>";
    }
    void readersOfTheUserMap() {
        QFETCH(QString, user);
        QFETCH(QString, userId);
        QFETCH(QString, role);
        QFETCH(bool, operador);
        QFETCH(QStringList, fijadas);
        QFETCH(QString, tenant);
        entrarComo(objeto(user));
        QCOMPARE(auth->userId().value_or(QStringLiteral("<ninguno>")), userId);
        QCOMPARE(auth->tenantId().value_or(QStringLiteral("<ninguno>")), tenant);
        QCOMPARE(auth->role().value_or(QStringLiteral("<ninguno>")), role);
        QCOMPARE(auth->isPlatformAdmin(), operador);
        QCOMPARE(auth->seccionesFijadas(), fijadas);
        // The readers fall back and convert without altering the map: a null userId is still null
        // in it.
        QCOMPARE(auth->user()->value("userId"), objeto(user).value("userId")); // kept exactly as sent
        // What QML reads: the same map, and null once signed out.
        QCOMPARE(auth->property("user").toMap(), objeto(user).toVariantMap());
        QVERIFY(esperar(auth->logout()).ok());
        // null and not an empty map, so that QML can test for a signed-out state.
        QVERIFY(auth->property("user").isNull());
        QCOMPARE(auth->property("userId").toString(), QString());
        QCOMPARE(auth->tenantId(), std::nullopt);
    }

    void theDemoUsersSayTheirRestaurant() {
        QVERIFY(esperar(auth->login(kCajero, kClaveDemo)).valor.value_or(false));
        // Read from the server's real reply, where the rows above use hand-written users.
        QCOMPARE(auth->tenantId(), std::optional<QString>(QStringLiteral("tenant-demo")));
        QCOMPARE(auth->userId(), std::optional<QString>(QStringLiteral("user-cajero")));
    }

    // --- secrets ---

    void theTokenNeverReachesTheConsole() {
        // Switches on the debug output of the application's categories, so that quiet messages are
        // examined as well.
        QLoggingCategory::setFilterRules(QStringLiteral("fogonaro.*=true"));
        s_consola.clear();
        // From here on each step makes the provider handle the token or a password, preferably in
        // a failure, as those are what gets logged.
        const QtMessageHandler previo = qInstallMessageHandler(capturar);

        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        const QString token = guardado();
        b.script({{"method", "GET"}, {"path", "/users/me"}, {"status", 500}, {"times", 1}});
        QVERIFY(esperar(auth->refreshProfile()).ok());
        // The first sign-out fails at the store and the second succeeds, so both ways out are
        // exercised.
        almacen.fallosDeBorrado = 1;
        QVERIFY(!esperar(auth->logout()).ok());
        QVERIFY(esperar(auth->logout()).ok());
        AuthProvider otro(api, canal, almacen);
        // Put back by hand, as the sign-out has just deleted it; otherwise the second provider
        // would find nothing to restore.
        almacen.valores.insert(kClave, token);
        // Breaks the connection during the restore, at a moment when the token is in use.
        b.script({{"method", "GET"}, {"path", "/users/me"}, {"drop", true}, {"times", 1}});
        QVERIFY(esperar(otro.tryRestoreSession()).ok());
        QVERIFY(!esperar(auth->login(kAdmin, QStringLiteral("clave-secreta-mala"))).valor.value_or(true));

        // Given back before the checks, so that Qt Test can print a failure.
        qInstallMessageHandler(previo);
        QLoggingCategory::setFilterRules(QString());
        // With nothing captured, the loop below would pass without having examined a line.
        QVERIFY2(!s_consola.isEmpty(), "the failures above should have been logged");
        for (const QString &linea : std::as_const(s_consola)) {
            QVERIFY2(!linea.contains(token), qPrintable(linea));
            QVERIFY2(!linea.contains(QStringLiteral("clave-secreta-mala")), qPrintable(linea));
            QVERIFY2(!linea.contains(kClaveDemo), qPrintable(linea));
        }
    }
};

// Runs on a QCoreApplication: the coroutines and the network need an event loop, but no window is
// opened.
QTEST_GUILESS_MAIN(TestAuthProvider)
#include "tst_auth_provider.moc"
