// Signing in and signing up against the fake back end: what is sent, what is stored and when, the
// readers of the signed-in user, and the secrets that never reach the console.
#include "core/net/server_address.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/sesion_de_prueba.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Runs sign-in and sign-up through the fixture's AuthProvider and then compares its readers with
// the token on the API client, the calls noted by the realtime channel and the content of the
// secure store. A test that needs a special reply scripts the fake server first and then starts
// the task, since the script must be waiting when the request arrives. Slots ending in _data fill
// a table, and Qt Test runs the slot of the same name once for each row. The last test swaps the
// process-wide message handler and gathers the log in a file-level list.
QJsonObject objeto(const QString &json) {
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Everything written to the debug console while a test runs.
QStringList s_consola;
// Qt takes a plain function pointer as message handler, so the lines go to a file-level list
// instead of a member. The category comes first, so that a failed check shows who logged the line;
// a null category becomes empty text. Nothing is passed on to the previous handler, so captured
// lines are not printed.
void capturar(QtMsgType, const QMessageLogContext &ctx, const QString &msg) {
    s_consola << QString::fromLatin1(ctx.category ? ctx.category : "") + QLatin1Char(' ') + msg;
}
} // namespace

// The tests count on starting signed out with an empty channel record: several compare the whole
// list of channel calls, so a call left over from an earlier row would fail them.
class TestAuthSignIn : public SesionDePrueba {
    Q_OBJECT

private slots:
    // --- sign-in and sign-up ---

    void signInWithEveryDemoAccount_data() {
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
        // The platform operator has no role in a restaurant. The empty text makes the test skip
        // the role check, and this is the one row that expects isPlatformAdmin() to be true.
        QTest::newRow("plataforma") << "plataforma@fogonaro.co"
                                    << "" << true;
    }

    void signInWithEveryDemoAccount() {
        QFETCH(QString, email);
        QFETCH(QString, rol);
        QFETCH(bool, operador);
        // The spy has to exist before login() is called, because the provider turns busy during
        // the call itself and the first signal would be missed.
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        auto r = esperar(auth->login(email, kClaveDemo));
        // A task that ends without a value counts as a failed sign-in here, so an exception cannot
        // pass unnoticed.
        QVERIFY(r.valor.value_or(false));
        QVERIFY(!auth->isLoading());
        QVERIFY(!auth->error());
        QCOMPARE(cambios.count(), 2); // busy, then signed in

        const QString token = guardado();
        // guardado() answers "<nada>" when the store holds no token.
        QVERIFY(token != QStringLiteral("<nada>"));
        QCOMPARE(api.accessToken().value_or(QString()), token);
        // The whole list is compared, so a second connection or a stray disconnection fails as
        // well as a wrong token.
        QCOMPARE(canal.llamadas, QStringList{QStringLiteral("conectar:") + token});
        QCOMPARE(auth->email(), email);
        if (!rol.isEmpty()) QCOMPARE(auth->role().value_or(QString()), rol);
        QCOMPARE(auth->isPlatformAdmin(), operador);
        QVERIFY(auth->userId().has_value());

        const QJsonObject enviado = pedidos("POST", "/auth/login").last().toObject();
        QCOMPARE(enviado["body"].toObject(), (QJsonObject{{"email", email}, {"password", kClaveDemo}}));
        // A sign-in request must not carry the header of a session.
        QVERIFY(!enviado["headers"].toObject().contains("authorization"));
        // The stored token is the server's: it opens "/users/me".
        QVERIFY(esperar(api.get(QStringLiteral("/users/me"))).ok());
    }

    void theCredentialsGoExactlyAsPassed() {
        auto r =
            esperar(auth->login(QStringLiteral("  admin@demo.fogonaro.co "), QStringLiteral(" demo1234 ")));
        // Only the normal end of the task is checked, not its value: a refused sign-in also ends
        // normally, and this test is about the body that was sent. Neither the outer spaces of the
        // email nor those of the password may be trimmed.
        QVERIFY(r.ok());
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
        // The expected text is left empty because it depends on the transport; the test fills it
        // in from a direct request.
        QTest::newRow("unreachable") << "unreachable"
                                     << "";
    }

    void aFailedSignInKeepsItsMessage() {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        // The wrong password is the default case; the other rows change the input or the server on
        // top of it.
        QString email = kAdmin, clave = QStringLiteral("mala");
        if (caso == "empty") email = clave = QString();
        if (caso == "timeout") {
            // The scripted reply never comes, so the 300 ms limit is what ends the request and
            // keeps the row quick.
            api.setTimeLimits(300ms, 60s);
            b.script({{"method", "POST"}, {"path", "/auth/login"}, {"hang", true}});
        }
        if (caso == "unreachable") {
            // Port 1 of the local machine normally has no listener, so the connection fails
            // without leaving the computer.
            ServerAddress::set(QStringLiteral("http://127.0.0.1:1/api"));
            // Whatever the transport reports, as the REST client words it.
            auto directo = esperar(api.post(QStringLiteral("/auth/login"), QJsonObject{}));
            QVERIFY(directo.lanzo<NetworkException>());
            // The sign-in must report the same words that a plain request through the same client
            // has just reported.
            mensaje = directo.mensaje();
        }
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        auto r = esperar(auth->login(email, clave));
        // login() reports a failure as the value false plus error(), not as an exception, so the
        // task itself has to end well.
        QVERIFY(r.ok());
        QCOMPARE(*r.valor, false);
        QCOMPARE(auth->error().value_or(QStringLiteral("<ninguno>")), mensaje);
        QVERIFY(!auth->isLoading());
        // One signal for turning busy and one for the failure, the same count as a successful
        // sign-in.
        QCOMPARE(cambios.count(), 2);
        QVERIFY(!seEscribio());
        signedOutAndUntouched();
    }

    // Nothing is stored unless the reply holds a whole session.
    void anIncompleteReplyStoresNothing_data() {
        // The body is given as raw text because some rows, such as the empty one and the HTML one,
        // cannot be written as a JSON value.
        QTest::addColumn<QString>("rawBody");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("no token") << R"({"user":{"email":"a@b.co"}})"
                                  << "La respuesta del servidor no trae el token de la sesión.";
        // An empty token counts as no token. The user is an empty object, which is accepted as an
        // object, so the token is the one thing wrong in this row.
        QTest::newRow("empty token") << R"({"accessToken":"","user":{}})"
                                     << "La respuesta del servidor no trae el token de la sesión.";
        // A number is not turned into text here, unlike the ids in the user map, where 42 is read
        // as "42".
        QTest::newRow("token not text") << R"({"accessToken":5,"user":{}})"
                                        << "La respuesta del servidor no trae el token de la sesión.";
        QTest::newRow("no user") << R"({"accessToken":"tok"})"
                                 << "La respuesta del servidor no trae los datos del usuario.";
        QTest::newRow("user not an object") << R"({"accessToken":"tok","user":"admin"})"
                                            << "La respuesta del servidor no trae los datos del usuario.";
        // This is valid JSON of the wrong shape, so it gets another message than text that cannot
        // be parsed.
        QTest::newRow("not an object") << R"(["tok"])"
                                       << "La respuesta del servidor no es válida.";
        // An empty body is reported as an invalid reply, not as broken JSON.
        QTest::newRow("empty body") << ""
                                    << "La respuesta del servidor no es válida.";
        QTest::newRow("not JSON") << "<html>ok</html>"
                                  << "La respuesta del servidor no es JSON válido.";
    }

    void anIncompleteReplyStoresNothing() {
        QFETCH(QString, rawBody);
        QFETCH(QString, mensaje);
        // Status 200 and a JSON content type make the reply look successful, so the refusal has to
        // come from reading the body.
        b.script({{"method", "POST"},
                  {"path", "/auth/login"},
                  {"status", 200},
                  {"rawBody", rawBody},
                  {"contentType", "application/json"}});
        auto r = esperar(auth->login(kAdmin, kClaveDemo));
        // A missing value becomes true and fails the comparison, so only a real false passes.
        QCOMPARE(r.valor.value_or(true), false);
        QCOMPARE(auth->error().value_or(QString()), mensaje);
        QVERIFY(!seEscribio());
        QCOMPARE(guardado(), QStringLiteral("<nada>"));
        signedOutAndUntouched();
    }

    void aRefusedStoreWriteFailsTheSignIn() {
        // The counter says how many writes the store will refuse; here it is the one that would
        // save the token.
        almacen.fallosDeEscritura = 1;
        auto r = esperar(auth->login(kAdmin, kClaveDemo));
        QCOMPARE(r.valor.value_or(true), false);
        QCOMPARE(auth->error().value_or(QString()),
                 QStringLiteral("No se pudo guardar en el almacén seguro de este equipo."));
        QVERIFY(!auth->isLoading());
        // The store is read back, instead of being asked whether it was written to, because this
        // sign-in does get as far as the write.
        QCOMPARE(guardado(), QStringLiteral("<nada>"));
        // The server did grant a session, yet a token that could not be saved must not leave the
        // person signed in for this run alone.
        signedOutAndUntouched();
    }

    void busyWhileSigningInAndTheErrorClears() {
        // A first failure leaves an error behind, so that there is something for the next attempt
        // to clear.
        QVERIFY(!esperar(auth->login(kAdmin, QStringLiteral("mala"))).valor.value_or(true));
        QVERIFY(auth->error());
        // With "hold" the server keeps the reply back until release() is called with the id
        // returned here, which gives the test a steady moment in which to look at the busy state.
        const QString entrada = b.script({{"method", "POST"},
                                          {"path", "/auth/login"},
                                          {"hold", true},
                                          {"times", 1},
                                          {"body", sesionDe(kAdmin)}});
        // The task is not awaited yet. login() has already run up to its first wait when it
        // returns, so the next two checks need no event loop.
        auto tarea = auth->login(kAdmin, kClaveDemo);
        QVERIFY(auth->isLoading());
        QVERIFY(!auth->error()); // cleared as the new attempt starts
        // Runs the event loop until the request has reached the server; released any earlier,
        // there would be no reply to let go.
        QTRY_COMPARE(b.held(entrada), 1);
        QVERIFY(auth->isLoading());
        QCOMPARE(b.release(entrada), 1);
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
        // All five arguments are texts, so the compiler would not notice two of them swapped; the
        // comparison of the body below does.
        auto r =
            esperar(auth->registerTenant(QStringLiteral("La Brasa"), nit, QStringLiteral("duena@labrasa.co"),
                                         QStringLiteral("secreta123"), QStringLiteral("Lucía Pérez")));
        QVERIFY(r.valor.value_or(false));
        QJsonObject esperado{{"businessName", "La Brasa"},
                             {"adminEmail", "duena@labrasa.co"},
                             {"adminPassword", "secreta123"},
                             {"adminFullName", "Lucía Pérez"}};
        // Whole objects are compared, so in the row without a NIT the key must be absent: sending
        // "nit" with an empty text would fail.
        if (!nit.isEmpty()) esperado.insert("nit", nit);
        QCOMPARE(pedidos("POST", "/auth/register-tenant").last()["body"].toObject(), esperado);
        // The new administrator is signed in at once.
        QCOMPARE(auth->role().value_or(QString()), QStringLiteral("ADMIN"));
        QCOMPARE(auth->businessName(), QStringLiteral("La Brasa"));
        // The client and the store must hold the same token, as after a sign-in.
        QCOMPARE(api.accessToken().value_or(QString()), guardado());
        QCOMPARE(canal.llamadas.size(), 1);
    }

    void aRefusedSignUpKeepsTheServersMessage() {
        // The email belongs to a demo account that exists already, which is why the server refuses
        // it.
        auto r = esperar(auth->registerTenant(QStringLiteral("Otra"), {}, kAdmin,
                                              QStringLiteral("secreta123"), QStringLiteral("Alguien")));
        QCOMPARE(r.valor.value_or(true), false);
        QCOMPARE(auth->error().value_or(QString()), QStringLiteral("Ya existe una cuenta con ese correo"));
        signedOutAndUntouched();
    }

    // --- readers of the user map ---

    void permissionsAreExactTexts_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("puede");
        // The number 5 in the list is there for the row that asks for "5": an element that is not
        // text is compared by its text form.
        const QString conPermisos = R"({"role":"ADMIN","permissions":["menu.manage","reports.view",5]})";
        QTest::newRow("granted") << conPermisos << "menu.manage" << true;
        QTest::newRow("case differs") << conPermisos << "Menu.Manage" << false;
        QTest::newRow("prefix only") << conPermisos << "menu" << false;
        // Being ADMIN grants nothing by itself; a key missing from the list is refused.
        QTest::newRow("admin gets nothing by role") << conPermisos << "inventory.manage" << false;
        QTest::newRow("element by its text form") << conPermisos << "5" << true;
        QTest::newRow("no permissions key") << R"({"role":"ADMIN"})"
                                            << "menu.manage" << false;
        // A bare text equal to the key is still refused, because permissions are read from a list
        // and nothing else.
        QTest::newRow("permissions not a list") << R"({"permissions":"menu.manage"})"
                                                << "menu.manage" << false;
    }

    void permissionsAreExactTexts() {
        QFETCH(QString, user);
        QFETCH(QString, clave);
        QFETCH(bool, puede);
        // Asked before entrarComo() puts the user in place, so it covers the signed-out answer for
        // the same key.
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
        QTest::newRow("userId first")
            << R"({"userId":"u-1","id":"x","role":"CASHIER","seccionesFijadas":["caja"],"tenantId":"t-1"})"
            << "u-1"
            << "CASHIER" << false << QStringList{"caja"} << "t-1";
        // A null userId counts as missing and id takes its place, so the reader gives "x-2". A
        // null tenantId has no such substitute and reads as none.
        QTest::newRow("null userId falls to id") << R"({"userId":null,"id":"x-2","tenantId":null})"
                                                 << "x-2"
                                                 << "<ninguno>" << false << QStringList{} << "<ninguno>";
        // Numeric ids are read as text: 42 becomes "42" and the tenant 7 becomes "7".
        QTest::newRow("numeric id as text") << R"({"id":42,"isPlatformAdmin":true,"tenantId":7})"
                                            << "42"
                                            << "<ninguno>" << true << QStringList{} << "7";
        // Values that come close but do not count: the text "true" is not the boolean, a numeric
        // role is not converted as an id would be, and an empty tenant reads as none.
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
        // An absent value is turned into "<ninguno>", so that the table can hold plain texts and
        // still tell absent from empty.
        QCOMPARE(auth->userId().value_or(QStringLiteral("<ninguno>")), userId);
        QCOMPARE(auth->tenantId().value_or(QStringLiteral("<ninguno>")), tenant);
        QCOMPARE(auth->role().value_or(QStringLiteral("<ninguno>")), role);
        QCOMPARE(auth->isPlatformAdmin(), operador);
        QCOMPARE(auth->seccionesFijadas(), fijadas);
        QCOMPARE(auth->user()->value("userId"), objeto(user).value("userId")); // kept exactly as sent
        // What QML reads: the same map, and null once signed out.
        QCOMPARE(auth->property("user").toMap(), objeto(user).toVariantMap());
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(auth->property("user").isNull());
        QCOMPARE(auth->property("userId").toString(), QString());
        QCOMPARE(auth->tenantId(), std::nullopt);
    }

    // Reads the ids from the session the fake server really sends, where the table above uses maps
    // made up for the test.
    void theDemoUsersSayTheirRestaurant() {
        QVERIFY(esperar(auth->login(kCajero, kClaveDemo)).valor.value_or(false));
        QCOMPARE(auth->tenantId(), std::optional<QString>(QStringLiteral("tenant-demo")));
        QCOMPARE(auth->userId(), std::optional<QString>(QStringLiteral("user-cajero")));
    }

    // --- secrets ---

    void theTokenNeverReachesTheConsole() {
        // Turns on every level of the app's own categories, so that debug lines hidden by default
        // are searched too.
        QLoggingCategory::setFilterRules(QStringLiteral("fogonaro.*=true"));
        s_consola.clear();
        const QtMessageHandler previo = qInstallMessageHandler(capturar);

        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        // Kept now because the sign-out below removes it from the store, and it is needed again
        // for the restore and the search.
        const QString token = guardado();
        // The steps from here on each take a path that fails, since failures are what gets logged:
        // a refused profile, a refused deletion, a dropped restore and a wrong password.
        b.script({{"method", "GET"}, {"path", "/users/me"}, {"status", 500}, {"times", 1}});
        QVERIFY(esperar(auth->refreshProfile()).ok());
        // One refusal only: the first sign-out fails on it and the second goes through.
        almacen.fallosDeBorrado = 1;
        QVERIFY(!esperar(auth->logout()).ok());
        QVERIFY(esperar(auth->logout()).ok());
        // A second provider over the same client, channel and store plays the part of a fresh
        // start of the app.
        AuthProvider otro(api, canal, almacen);
        // The sign-out deleted the token, so it is put back by hand for tryRestoreSession() to
        // find.
        almacen.valores.insert(kClave, token);
        b.script({{"method", "GET"}, {"path", "/users/me"}, {"drop", true}, {"times", 1}});
        QVERIFY(esperar(otro.tryRestoreSession()).ok());
        QVERIFY(!esperar(auth->login(kAdmin, QStringLiteral("clave-secreta-mala"))).valor.value_or(true));

        // The handler goes back before the checks, so that their own failures are printed and the
        // list no longer grows while it is walked.
        qInstallMessageHandler(previo);
        QLoggingCategory::setFilterRules(QString());
        // Without this an empty capture would pass the loop below and prove nothing.
        QVERIFY2(!s_consola.isEmpty(), "the failures above should have been logged");
        for (const QString &linea : std::as_const(s_consola)) {
            QVERIFY2(!linea.contains(token), qPrintable(linea));
            QVERIFY2(!linea.contains(QStringLiteral("clave-secreta-mala")), qPrintable(linea));
            QVERIFY2(!linea.contains(kClaveDemo), qPrintable(linea));
        }
    }
};

// The include that follows brings in the moc output, which a Q_OBJECT class defined in a .cpp file
// needs in order to link.
FOG_QTEST_GUILESS_MAIN(TestAuthSignIn)
#include "tst_auth_sign_in.moc"
