// The sign-in screen: its state against the fake back end, then the page loaded offscreen and driven
// like a person would.
#include "features/auth/login_state.h"
#include "support/grupo_de_pruebas.h"
#include "support/pantallas_de_acceso.h"

#include <QColor>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

// Drives sign-in at two levels: first a LoginState on its own, then the page itself inside a
// Ventana, both against the same session object and fake back end. The tests act, wait for the
// session to settle, and then read the recorded POST requests, so what is judged is what left the
// client and how many times. Where a request must stay in flight, the reply is scripted as held;
// the test waits until the back end reports it held, checks the busy state, and releases it so
// that the sign-in can finish. Navigation is checked by page name and stack depth.
class TestLoginScreen : public PantallasDeAcceso {
    Q_OBJECT

private slots:
    // --- LoginState ---

    void signInTrimsTheAddressOnly_data() {
        // The address has a typed and a sent form, while clave is both the input and the expected
        // value, so a password that got trimmed on its way out would fail the comparison.
        QTest::addColumn<QString>("correo");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("correoEnviado");
        QTest::newRow("spaces around the address") << "  admin@demo.fogonaro.co \t" << kClaveDemo << kAdmin;
        QTest::newRow("password keeps its spaces") << kAdmin << " demo1234 " << kAdmin;
        // The state does no checking of its own here: two empty fields still make one request with
        // two empty strings. Whether the pair is accepted does not matter, as the test reads the
        // request and not the outcome.
        QTest::newRow("empty fields go as they are") << ""
                                                     << ""
                                                     << "";
    }
    void signInTrimsTheAddressOnly() {
        QFETCH(QString, correo);
        QFETCH(QString, clave);
        QFETCH(QString, correoEnviado);
        LoginState estado;
        estado.setAuth(auth.get());
        estado.setCorreo(correo);
        estado.setContrasena(clave);
        estado.entrar();
        // Busy must be set before entrar() returns. Without this check the wait below could pass
        // at once on a state that had not started anything.
        QVERIFY(estado.ocupado());
        QTRY_VERIFY(!estado.ocupado());
        const QJsonArray enviados = pedidos("POST", "/auth/login");
        QCOMPARE(enviados.size(), 1);
        QCOMPARE(enviados[0]["body"].toObject(),
                 (QJsonObject{{"email", correoEnviado}, {"password", clave}}));
    }

    void aSecondSignInWhileOneRunsSendsNothing() {
        // The held reply keeps the sign-in in flight for as long as the test needs, and the 401
        // gives the state an error to show once it is let go.
        const QString rechazo =
            b.script({{"method", "POST"},
                      {"path", "/auth/login"},
                      {"hold", true},
                      {"times", 1},
                      {"status", 401},
                      {"body", QJsonObject{{"message", "Correo o contraseña incorrectos"}}}});
        LoginState estado;
        estado.setAuth(auth.get());
        estado.setCorreo(kAdmin);
        estado.setContrasena(QStringLiteral("mala"));
        QSignalSpy cambios(&estado, &LoginState::changed);
        // These calls run back to back with no return to the event loop, so the repeats must be
        // stopped by a flag set synchronously in the first one. The call after held() covers the
        // later moment, when the request is already at the server.
        estado.entrar();
        estado.entrar();
        estado.entrar();
        QTRY_COMPARE(b.held(rechazo), 1);
        QVERIFY(estado.ocupado());
        estado.entrar();
        QCOMPARE(b.release(rechazo), 1);
        QTRY_VERIFY(!estado.ocupado());
        // Four presses in all, one request.
        QCOMPARE(pedidos("POST", "/auth/login").size(), 1);
        // The session's busy flag and error show through the screen's state.
        QVERIFY(estado.hayError());
        QCOMPARE(estado.error(), QStringLiteral("Correo o contraseña incorrectos"));
        // A lower bound: going busy and coming back with the error need a signal apiece, and extra
        // ones do no harm.
        QVERIFY(cambios.count() >= 2);
    }

    // --- the screen, offscreen ---

    void theSignInPageLooksAsDesigned() {
        // With false the sign-in page is itself the first page of the navigator, so it is what
        // paginaActual() returns.
        Ventana v;
        QVERIFY(v.abrir(auth.get(), false));
        QQuickItem *pagina = v.paginaActual();
        QCOMPARE(pagina->objectName(), QStringLiteral("loginScreen"));
        // The background is an item of its own, so it is fetched as a pointer first and its color
        // read from that.
        QCOMPARE(pagina->property("background").value<QQuickItem *>()->property("color").value<QColor>(),
                 QColor(0x2B, 0x27, 0x24));
        QQuickItem *logo = v.enLaPagina(QStringLiteral("logo"));
        QVERIFY(logo);
        QCOMPARE(logo->property("ancho").toReal(), 250.0);
        QVERIFY(logo->property("sobreFondoOscuro").toBool());
        QVERIFY(logo->property("conSlogan").toBool());
        QVERIFY(v.enLaPagina(QStringLiteral("tarjeta"))->width() <= 390.0);
        QCOMPARE(v.enLaPagina(QStringLiteral("botonEntrar"))->height(), 48.0);
        QCOMPARE(v.texto(QStringLiteral("botonEntrar")), QStringLiteral("Entrar"));
        QCOMPARE(v.texto(QStringLiteral("botonOlvide")), QStringLiteral("Olvidé mi contraseña"));
        QCOMPARE(v.texto(QStringLiteral("botonCrear")), QStringLiteral("Crear mi restaurante"));
        QCOMPARE(v.enLaPagina(QStringLiteral("campoCorreo"))->property("placeholderText").toString(),
                 QStringLiteral("Correo"));
        // The enum is read by property name and arrives as a plain integer; TextInput counts
        // Normal 0, NoEcho 1, Password 2.
        QCOMPARE(v.enLaPagina(QStringLiteral("campoContrasena"))->property("echoMode").toInt(),
                 2); // Password
        QVERIFY(!v.visible(QStringLiteral("cajaDeError")));
    }

    void typingAndEnterSignIn() {
        Ventana v;
        QVERIFY(v.abrir(auth.get(), false));
        // The spaces are typed on purpose: the request below must carry the bare address, which
        // shows that the page goes through the same trimming as the state.
        v.escribir(QStringLiteral("campoCorreo"), QStringLiteral("  admin@demo.fogonaro.co "));
        v.enter(); // moves on to the password
        QVERIFY(v.enLaPagina(QStringLiteral("campoContrasena"))->hasActiveFocus());
        // teclear() names no field, so the text reaches the password only because Enter has
        // already moved the focus there.
        v.teclear(kClaveDemo);
        v.enter();
        QTRY_VERIFY(auth->signedIn());
        const QJsonArray enviados = pedidos("POST", "/auth/login");
        QCOMPARE(enviados.size(), 1);
        QCOMPARE(enviados[0]["body"].toObject(), (QJsonObject{{"email", kAdmin}, {"password", kClaveDemo}}));
    }

    void enterWhileASignInRunsSendsNothing() {
        const QString rechazo =
            b.script({{"method", "POST"},
                      {"path", "/auth/login"},
                      {"hold", true},
                      {"times", 1},
                      {"status", 401},
                      {"body", QJsonObject{{"message", "Correo o contraseña incorrectos"}}}});
        Ventana v;
        QVERIFY(v.abrir(auth.get(), false));
        v.escribir(QStringLiteral("campoCorreo"), kAdmin);
        v.escribir(QStringLiteral("campoContrasena"), QStringLiteral(" con espacios "));
        v.pulsar(QStringLiteral("botonEntrar"));
        QTRY_VERIFY(auth->isLoading());
        QQuickItem *entrar = v.enLaPagina(QStringLiteral("botonEntrar"));
        QVERIFY(!entrar->isEnabled());
        // Busy, it keeps its label readable beside the spinner.
        QCOMPARE(v.texto(QStringLiteral("rotuloEntrar")), QStringLiteral("Entrar"));
        QVERIFY(v.visible(QStringLiteral("rotuloEntrar")));
        QVERIFY(v.visible(QStringLiteral("progresoEntrar")));
        // The disabled button stops clicks, but Enter in the password field is a second way to
        // sign in. Focus is put back there so that the two presses really try that way.
        v.enLaPagina(QStringLiteral("campoContrasena"))->forceActiveFocus();
        v.enter();
        v.enter();
        // The request must have reached the back end before release(), or there would be no held
        // reply to let go.
        QTRY_COMPARE(b.held(rechazo), 1);
        QVERIFY(auth->isLoading());
        QCOMPARE(b.release(rechazo), 1);
        QTRY_VERIFY(!auth->isLoading());
        const QJsonArray enviados = pedidos("POST", "/auth/login");
        QCOMPARE(enviados.size(), 1);
        QCOMPARE(enviados[0]["body"]["password"].toString(), QStringLiteral(" con espacios "));

        // The failure shows in the error box, and what was typed stays.
        QTRY_VERIFY(v.visible(QStringLiteral("cajaDeError")));
        QCOMPARE(v.texto(QStringLiteral("textoDeError")), QStringLiteral("Correo o contraseña incorrectos"));
        QCOMPARE(v.texto(QStringLiteral("campoCorreo")), kAdmin);
        QVERIFY(entrar->isEnabled());
        QCOMPARE(entrar->property("text").toString(), QStringLiteral("Entrar"));
        QVERIFY(!v.visible(QStringLiteral("progresoEntrar")));
    }

    void theSignInPageOpensTheOtherTwo_data() {
        QTest::addColumn<bool>("anidada");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("pagina");
        // Two positions times two buttons give four rows, named for instance "reset, as the first
        // page".
        for (bool anidada : {false, true}) {
            const char *donde = anidada ? "nested in the root page" : "as the first page";
            QTest::addRow("reset, %s", donde) << anidada << "botonOlvide"
                                              << "forgotPasswordScreen";
            QTest::addRow("sign-up, %s", donde) << anidada << "botonCrear"
                                                << "registerTenantScreen";
        }
    }
    void theSignInPageOpensTheOtherTwo() {
        QFETCH(bool, anidada);
        QFETCH(QString, boton);
        QFETCH(QString, pagina);
        Ventana v;
        QVERIFY(v.abrir(auth.get(), anidada));
        // Nested, the sign-in page sits inside the root page, so the current page is "raiz". In
        // both positions the depth starts at 1, and the page opened from it makes 2.
        QCOMPARE(v.paginaActual()->objectName(),
                 anidada ? QStringLiteral("raiz") : QStringLiteral("loginScreen"));
        v.pulsar(boton);
        QTRY_COMPARE(v.profundidad(), 2);
        // Depth 2 alone is not enough: the navigator may still be busy with the change, so the
        // test lets it settle before reading the page and pressing its back button.
        QTRY_VERIFY(!v.navegador()->property("busy").toBool());
        QCOMPARE(v.paginaActual()->objectName(), pagina);
        v.pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v.profundidad(), 1);
    }
};

// The class with Q_OBJECT lives in a .cpp, so its generated meta-object code has to be included
// below in this same unit.
FOG_QTEST_MAIN(TestLoginScreen)
#include "tst_login_screen.moc"
