// The password-reset screen: its state against the fake back end, then the page reached from the
// sign-in page offscreen and driven like a person would.
#include "app/servicios_qml.h"
#include "features/auth/forgot_password_state.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/pantallas_de_acceso.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

// Drives the password-reset state directly against a fake back end, then drives the page built on
// it through an offscreen window. The flow has two steps: asking for a code moves the state on to
// a form for the code and the new password, and an accepted change emits a signal that carries the
// notice to show. State tests build their own object on the fixture's client and read the back
// end's request log to see what went out. Failures have to leave the state in the step where they
// happened, with what was typed kept. Replies arrive through the event loop, so results that need
// the server are awaited, while refusals made locally are checked at once.
class TestForgotPasswordScreen : public PantallasDeAcceso {
    Q_OBJECT

    QString codigoPara(const QString &email) {
        // The back end's test route answers with an object keyed by address. An address without a
        // code gives an empty string, which the size check in the full reset test would catch.
        return b.control("GET", QStringLiteral("/__test/reset-codes")).toObject().value(email).toString();
    }
    // A request of our own through the state's client, answered: what the state sent before it
    // has reached the server's log by now.
    void idaYVueltaPorElCliente() {
        (void)esperar(api().get(QStringLiteral("/branches")));
        // The count is exactly one, so a test can call this helper once; a second call would find
        // two entries. A failed check here returns from the helper, not from the test that called
        // it.
        QCOMPARE(pedidos("GET", "/branches").size(), 1);
    }

private slots:
    // --- ForgotPasswordState ---

    void askingWithoutAnAddressSendsNothing_data() {
        QTest::addColumn<QString>("correo");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces") << "   ";
    }
    // Both rows have to end the same way, so three spaces count as no address. The error is read
    // right after the call, with no waiting, because the refusal happens before any request is
    // started.
    void askingWithoutAnAddressSendsNothing() {
        QFETCH(QString, correo);
        ForgotPasswordState estado(api());
        estado.setCorreo(correo);
        estado.accionPrincipal();
        QCOMPARE(estado.error(), QStringLiteral("Escribe tu correo"));
        QVERIFY(!estado.ocupado());
        QVERIFY(!estado.codigoEnviado());
        idaYVueltaPorElCliente();
        QCOMPARE(b.requests().size(), 1); // ours only
    }

    // The note comes from the reply's "mensaje" when there is one; an empty object or a null value
    // falls back to a fixed text.
    void theFirstStepShowsTheServersNote_data() {
        QTest::addColumn<QJsonValue>("respuesta");
        QTest::addColumn<QString>("info");
        // A default QJsonValue is null, which the test reads as "script nothing and let the back
        // end's own route answer". The empty text in this row is a placeholder that the test
        // replaces.
        QTest::newRow("real route") << QJsonValue() << "";
        QTest::newRow("own note") << QJsonValue(QJsonObject{{"mensaje", "Mira tu bandeja"}})
                                  << "Mira tu bandeja";
        QTest::newRow("no note") << QJsonValue(QJsonObject{}) << "Revisa tu correo.";
        QTest::newRow("null note") << QJsonValue(QJsonObject{{"mensaje", QJsonValue::Null}})
                                   << "Revisa tu correo.";
    }
    void theFirstStepShowsTheServersNote() {
        QFETCH(QJsonValue, respuesta);
        QFETCH(QString, info);
        // The "null note" row does not fall into the else branch: its value is an object that
        // holds a null, so it is not null itself and is still scripted.
        if (!respuesta.isUndefined() && !respuesta.isNull())
            b.script(
                {{"method", "POST"}, {"path", "/auth/forgot-password"}, {"body", respuesta}, {"times", 1}});
        else
            info = QStringLiteral("Si el correo está registrado, te enviamos un código. Vence en una hora.");
        ForgotPasswordState estado(api());
        QCOMPARE(estado.titulo(), QStringLiteral("Te enviamos un código por correo"));
        QCOMPARE(estado.textoDelBoton(), QStringLiteral("Enviarme el código"));
        // Two spaces before the address and one after: the body compared below must hold the bare
        // address, so the state trims it before sending.
        estado.setCorreo(QStringLiteral("  admin@demo.fogonaro.co "));
        estado.accionPrincipal();
        // The busy flag has to be up as soon as the call returns, before the event loop runs.
        // Otherwise the wait on the next line could pass before the request had even started.
        QVERIFY(estado.ocupado());
        QTRY_VERIFY(!estado.ocupado());
        QCOMPARE(pedidos("POST", "/auth/forgot-password").last()["body"].toObject(),
                 (QJsonObject{{"email", kAdmin}}));
        QVERIFY(estado.codigoEnviado());
        // Success shows in three places: the step flag, the note, and the title and button text,
        // which now belong to the second step.
        QCOMPARE(estado.info(), info);
        QVERIFY(estado.mostrarInfo());
        QVERIFY(!estado.hayError());
        QCOMPARE(estado.titulo(), QStringLiteral("Escribe el código que te llegó"));
        QCOMPARE(estado.textoDelBoton(), QStringLiteral("Cambiar contraseña"));
    }

    // The rows cover both requests. The "real" case scripts nothing, so the refusal of the code
    // comes from the back end's own check.
    void aFailedRequestKeepsItsStep_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("error");
        QTest::newRow("code refused") << "/auth/forgot-password"
                                      << "refused"
                                      << "Demasiados intentos";
        QTest::newRow("code, no connection") << "/auth/forgot-password"
                                             << "drop"
                                             << "No hay conexión con el servidor.";
        QTest::newRow("code, time-out") << "/auth/forgot-password"
                                        << "hang"
                                        << "No hay conexión con el servidor.";
        QTest::newRow("change refused") << "/auth/reset-password"
                                        << "real"
                                        << "El código no es válido o ya venció";
        QTest::newRow("change, no connection") << "/auth/reset-password"
                                               << "drop"
                                               << "No hay conexión con el servidor.";
    }
    void aFailedRequestKeepsItsStep() {
        QFETCH(QString, ruta);
        QFETCH(QString, caso);
        QFETCH(QString, error);
        // The "hang" row gets no answer, so it ends only through a time limit. 300 ms keeps that
        // well inside the five seconds that QTRY_VERIFY waits by default.
        api().setTimeLimits(300ms, 60s);
        ForgotPasswordState estado(api());
        estado.setCorreo(kAdmin);
        // The route under test decides the starting point: for the change request, a normal code
        // request has to succeed first so that the main button means "change the password".
        const bool segundoPaso = ruta == QLatin1String("/auth/reset-password");
        if (segundoPaso) {
            estado.pedirCodigo();
            QTRY_VERIFY(estado.codigoEnviado());
            estado.setCodigo(QStringLiteral("no-es-un-codigo"));
            estado.setNuevaClave(QStringLiteral("otra-clave-9"));
        }
        if (caso == "refused")
            b.script({{"method", "POST"},
                      {"path", ruta},
                      {"status", 429},
                      {"body", QJsonObject{{"message", "Demasiados intentos"}}}});
        if (caso == "drop") b.script({{"method", "POST"}, {"path", ruta}, {"drop", true}});
        if (caso == "hang") b.script({{"method", "POST"}, {"path", ruta}, {"hang", true}});
        // The spy has to exist before the action, since it records only signals emitted after it
        // was created.
        QSignalSpy cambiada(&estado, &ForgotPasswordState::claveCambiada);
        estado.accionPrincipal();
        QTRY_VERIFY(!estado.ocupado());
        QCOMPARE(estado.error(), error);
        // A failed code request leaves the flag false and a failed change leaves it true, so in
        // both cases the expected value is the step the test started in.
        QCOMPARE(estado.codigoEnviado(), segundoPaso);
        QVERIFY(!estado.mostrarInfo()); // the note hides behind the error
        QCOMPARE(cambiada.count(), 0);
        // What was typed survives the failure, so the person can try again without filling in the
        // form a second time.
        QCOMPARE(estado.correo(), kAdmin);
        if (segundoPaso) QCOMPARE(estado.nuevaClave(), QStringLiteral("otra-clave-9"));
    }

    void aRefusedCodeKeepsTheSecondStepUntilANewRequest() {
        ForgotPasswordState estado(api());
        estado.setCorreo(kAdmin);
        estado.pedirCodigo();
        QTRY_VERIFY(estado.codigoEnviado());
        // Kept to prove that the note shown after the second request has the same text as the
        // first one.
        const QString nota = estado.info();
        estado.setCodigo(QStringLiteral("999999x"));
        estado.setNuevaClave(QStringLiteral("otra-clave-9"));
        // Called directly rather than through the main action; in this step both lead to the
        // change request.
        estado.cambiarClave();
        QTRY_VERIFY(estado.hayError());
        QVERIFY(estado.codigoEnviado());
        QVERIFY(!estado.mostrarInfo());
        QCOMPARE(estado.titulo(), QStringLiteral("Escribe el código que te llegó"));

        // "No me llegó, enviar otro": the same address, and the note comes back once the error clears.
        estado.setCorreo(QStringLiteral("otro@demo.fogonaro.co"));
        // Once a code has been sent the setter leaves the address alone, so the repeated request
        // cannot go to another account than the one the form is about.
        QCOMPARE(estado.correo(), kAdmin);
        estado.pedirCodigo();
        // The old error goes away as the new request starts, without waiting for its reply.
        QVERIFY(!estado.hayError());
        QTRY_VERIFY(!estado.ocupado());
        QVERIFY(estado.mostrarInfo());
        QCOMPARE(estado.info(), nota);
        QTRY_COMPARE(pedidos("POST", "/auth/forgot-password").size(), 2);
        const QJsonArray pedidosDeCodigo = pedidos("POST", "/auth/forgot-password");
        // Index 1 is the repeated request; it must carry the first address and not the one the
        // setter turned down.
        QCOMPARE(pedidosDeCodigo[1]["body"].toObject(), (QJsonObject{{"email", kAdmin}}));
    }

    void anIncompleteSecondStepSendsNothing_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("clave");
        // Each row leaves one of the two fields unusable while the other is fine, so either gap
        // alone must stop the request. The code is judged after trimming.
        QTest::newRow("code of spaces") << "   "
                                        << "otra-clave-9";
        QTest::newRow("no password") << "123456"
                                     << "";
    }
    void anIncompleteSecondStepSendsNothing() {
        QFETCH(QString, codigo);
        QFETCH(QString, clave);
        ForgotPasswordState estado(api());
        estado.setCorreo(kAdmin);
        estado.pedirCodigo();
        QTRY_VERIFY(estado.codigoEnviado());
        estado.setCodigo(codigo);
        estado.setNuevaClave(clave);
        estado.accionPrincipal();
        QCOMPARE(estado.error(), QStringLiteral("Completa el código y la contraseña nueva"));
        QVERIFY(!estado.ocupado());
        // A request sent by mistake would travel through the same client, so this round trip gives
        // it time to reach the log before the log is checked.
        idaYVueltaPorElCliente();
        QVERIFY(pedidos("POST", "/auth/reset-password").isEmpty());
    }

    void theWholeResetChangesThePassword_data() {
        QTest::addColumn<QString>("nueva");
        QTest::newRow("plain") << "nueva-clave-1";
        // Eight spaces are a valid password here and must arrive untouched. Trimming this field
        // like the code would send an empty one.
        QTest::newRow("spaces are characters") << "        ";
    }
    void theWholeResetChangesThePassword() {
        QFETCH(QString, nueva);
        ForgotPasswordState estado(api());
        estado.setCorreo(kAdmin);
        estado.pedirCodigo();
        QTRY_VERIFY(estado.codigoEnviado());
        const QString codigo = codigoPara(kAdmin);
        QCOMPARE(codigo.size(), 6);
        // Spaces around a pasted code are dropped: with two before and one after, the body below
        // still has the bare six characters.
        estado.setCodigo(QStringLiteral("  ") + codigo + QStringLiteral(" "));
        estado.setNuevaClave(nueva);
        QSignalSpy cambiada(&estado, &ForgotPasswordState::claveCambiada);
        estado.accionPrincipal();
        QVERIFY(estado.ocupado());
        QTRY_COMPARE(cambiada.count(), 1);
        // The first index picks the emission and the second its argument: the signal hands over
        // the text of the notice.
        QCOMPARE(cambiada[0][0].toString(), QStringLiteral("Contraseña cambiada. Entra con la nueva."));
        QCOMPARE(AyudaEnQml::duracionDelAviso(), 4000);
        QCOMPARE(pedidos("POST", "/auth/reset-password").last()["body"].toObject(),
                 (QJsonObject{{"codigo", codigo}, {"nuevaClave", nueva}}));
        // Nobody is signed in by this; the new password opens the account, the old one no longer does.
        QVERIFY(!auth->signedIn());
        // The defaults are chosen so that a missing result fails the test. Here value_or(true)
        // demands an explicit false for the old password, and the next line demands an explicit
        // true for the new one.
        QVERIFY(!esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(true));
        QVERIFY(esperar(auth->login(kAdmin, nueva)).valor.value_or(false));
    }

    void anUnreadableSuccessIsStillASuccess() {
        // A 2xx reply means the server did it, even when its body cannot be read.
        b.script({{"method", "POST"},
                  {"path", "/auth/forgot-password"},
                  {"status", 200},
                  {"rawBody", "<html>"},
                  {"contentType", "application/json"},
                  {"times", 1}});
        b.script({{"method", "POST"},
                  {"path", "/auth/reset-password"},
                  {"status", 200},
                  {"rawBody", "ok"},
                  {"contentType", "application/json"},
                  {"times", 1}});
        ForgotPasswordState estado(api());
        estado.setCorreo(kAdmin);
        estado.pedirCodigo();
        QTRY_VERIFY(!estado.ocupado());
        QVERIFY(estado.codigoEnviado());
        // A body that does not parse holds no note, so the same fallback text appears as for an
        // empty object.
        QCOMPARE(estado.info(), QStringLiteral("Revisa tu correo."));
        // The scripted reply accepts whatever code is sent, so this one need not have been issued
        // by the back end.
        estado.setCodigo(QStringLiteral("123456"));
        estado.setNuevaClave(QStringLiteral("nueva-clave-1"));
        QSignalSpy cambiada(&estado, &ForgotPasswordState::claveCambiada);
        estado.cambiarClave();
        QTRY_COMPARE(cambiada.count(), 1);
        QVERIFY(!estado.hayError());
    }

    void oneRequestAtATime() {
        // Here codigo is the handle of the scripted reply, not a reset code. It is used to ask how
        // many requests are being held and to let them go.
        const QString codigo = b.script({{"method", "POST"},
                                         {"path", "/auth/forgot-password"},
                                         {"hold", true},
                                         {"times", 1},
                                         {"body", QJsonObject{}}});
        ForgotPasswordState estado(api());
        estado.setCorreo(kAdmin);
        estado.pedirCodigo();
        // These calls run before the event loop does, so the busy flag set by the first one has to
        // turn them away. The main action is still a code request, because the step has not
        // changed yet.
        estado.pedirCodigo();
        estado.accionPrincipal();
        QTRY_COMPARE(b.held(codigo), 1);
        QVERIFY(estado.ocupado());
        // The same attempt again, this time with the first request already waiting at the server.
        // Four later or earlier calls still have to add up to one logged request.
        estado.pedirCodigo();
        QCOMPARE(b.release(codigo), 1);
        QTRY_VERIFY(!estado.ocupado());
        QCOMPARE(pedidos("POST", "/auth/forgot-password").size(), 1);
    }

    void aResetThatEndsAfterThePageClosedTouchesNothing() {
        const QString codigo = b.script({{"method", "POST"},
                                         {"path", "/auth/forgot-password"},
                                         {"hold", true},
                                         {"times", 1},
                                         {"body", QJsonObject{}}});
        // Held by pointer so that the test can destroy the state while its request is still open.
        auto estado = std::make_unique<ForgotPasswordState>(api());
        estado->setCorreo(kAdmin);
        estado->pedirCodigo();
        // Destroying the state before the request reached the server would test a different case,
        // so the test waits until the reply is known to be held.
        QTRY_COMPARE(b.held(codigo), 1);
        estado.reset();
        QCOMPARE(b.release(codigo), 1);
        // The reply arrives for a page that is gone: a later round trip through the same client is
        // read after it.
        idaYVueltaPorElCliente();
    }

    void withoutAClientNothingIsSent() {
        ForgotPasswordState estado;
        QSignalSpy cambios(&estado, &ForgotPasswordState::changed);
        estado.setCorreo(kAdmin);
        // This has to be registered before the call that logs the warning. Qt Test also fails the
        // test if the expected message does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("sin cliente")));
        estado.pedirCodigo();
        QVERIFY(!estado.ocupado());
        QVERIFY(!estado.hayError());
        // The setter accounts for the single signal, so the refused call neither raised the busy
        // flag for a moment nor announced a change.
        QCOMPARE(cambios.count(), 1); // the address only
        // Not an order: a state with no client has nothing to send with; a short look is all there is.
        QTest::qWait(100);
        QVERIFY(!estado.codigoEnviado());
        QVERIFY(pedidos("POST", "/auth/forgot-password").isEmpty());
    }

    // --- the screen, offscreen ---

    void theResetPageUsesTheApplicationsClient() {
        // Loaded in the application's engine, the page hands its state the root's client.
        Ventana v;
        QVERIFY(v.abrir(auth.get(), false));
        v.pulsar(QStringLiteral("botonOlvide"));
        QTRY_COMPARE(v.profundidad(), 2);
        auto *estado = v.paginaActual()->findChild<ForgotPasswordState *>();
        QVERIFY(estado);
        // Compares addresses: the page must use the very same client object as the fixture, not
        // another one with equal settings.
        QCOMPARE(estado->api(), &api());
        estado->setCorreo(kAdmin);
        estado->pedirCodigo();
        QTRY_VERIFY(estado->codigoEnviado());
        QCOMPARE(pedidos("POST", "/auth/forgot-password").size(), 1);
    }

    void theResetPageInTwoSteps() {
        Ventana v;
        QVERIFY(v.abrir(auth.get(), false));
        v.pulsar(QStringLiteral("botonOlvide"));
        QTRY_COMPARE(v.profundidad(), 2);
        // The navigator reports the new depth before it has finished changing pages, so the test
        // waits for it to settle before reading and pressing things.
        QTRY_VERIFY(!v.navegador()->property("busy").toBool());
        QCOMPARE(v.paginaActual()->property("title").toString(), QStringLiteral("Recuperar contraseña"));

        // First step.
        QCOMPARE(v.texto(QStringLiteral("titulo")), QStringLiteral("Te enviamos un código por correo"));
        QCOMPARE(v.texto(QStringLiteral("botonPrincipal")), QStringLiteral("Enviarme el código"));
        // Nothing of the second step may show yet: neither its two fields, nor the button for
        // another code, nor the note.
        QVERIFY(!v.visible(QStringLiteral("campoCodigo")));
        QVERIFY(!v.visible(QStringLiteral("campoClaveNueva")));
        QVERIFY(!v.visible(QStringLiteral("botonOtroCodigo")));
        QVERIFY(!v.visible(QStringLiteral("textoInfo")));
        v.pulsar(QStringLiteral("botonPrincipal"));
        QCOMPARE(v.texto(QStringLiteral("textoDeError")), QStringLiteral("Escribe tu correo"));
        QVERIFY(v.visible(QStringLiteral("textoDeError")));
        QVERIFY(pedidos("POST", "/auth/forgot-password").isEmpty());

        // The leading space is deliberate; the request body checked further down must hold the
        // address without it.
        v.escribir(QStringLiteral("campoCorreo"), QStringLiteral(" admin@demo.fogonaro.co"));
        v.pulsar(QStringLiteral("botonPrincipal"));

        // Second step.
        QTRY_COMPARE(v.texto(QStringLiteral("titulo")), QStringLiteral("Escribe el código que te llegó"));
        // The title can change before the button is ready again, and the presses that follow need
        // it enabled.
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("botonPrincipal"))->isEnabled());
        QCOMPARE(v.texto(QStringLiteral("botonPrincipal")), QStringLiteral("Cambiar contraseña"));
        // The page locks the address in this step, in line with the state's setter, which ignores
        // changes by then.
        QVERIFY(!v.enLaPagina(QStringLiteral("campoCorreo"))->isEnabled());
        QVERIFY(v.visible(QStringLiteral("campoCodigo")));
        QVERIFY(v.visible(QStringLiteral("campoClaveNueva")));
        QVERIFY(!v.visible(QStringLiteral("textoDeError")));
        QVERIFY(v.visible(QStringLiteral("textoInfo")));
        QCOMPARE(v.texto(QStringLiteral("textoInfo")),
                 QStringLiteral("Si el correo está registrado, te enviamos un código. Vence en una hora."));
        QCOMPARE(v.texto(QStringLiteral("botonOtroCodigo")), QStringLiteral("No me llegó, enviar otro"));

        v.escribir(QStringLiteral("campoCodigo"), QStringLiteral("   "));
        v.pulsar(QStringLiteral("botonPrincipal"));
        QCOMPARE(v.texto(QStringLiteral("textoDeError")),
                 QStringLiteral("Completa el código y la contraseña nueva"));
        // The note and the error take turns: while an error is showing, the note is hidden but not
        // lost, and it returns below.
        QVERIFY(!v.visible(QStringLiteral("textoInfo")));

        // A refused code keeps this step with the server's message.
        v.escribir(QStringLiteral("campoCodigo"), QStringLiteral("no-es-un-codigo"));
        v.escribir(QStringLiteral("campoClaveNueva"), QStringLiteral("nueva-clave-1"));
        v.pulsar(QStringLiteral("botonPrincipal"));
        QTRY_COMPARE(v.texto(QStringLiteral("textoDeError")),
                     QStringLiteral("El código no es válido o ya venció"));
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("botonPrincipal"))->isEnabled());
        QCOMPARE(v.texto(QStringLiteral("titulo")), QStringLiteral("Escribe el código que te llegó"));
        // Still two pages deep, so a refused change does not close the page.
        QCOMPARE(v.profundidad(), 2);

        // Another code: same address, the error clears and the note is back.
        v.pulsar(QStringLiteral("botonOtroCodigo"));
        QTRY_VERIFY(v.visible(QStringLiteral("textoInfo")));
        QVERIFY(!v.visible(QStringLiteral("textoDeError")));
        QTRY_COMPARE(pedidos("POST", "/auth/forgot-password").size(), 2);
        const QJsonArray pedidosDeCodigo = pedidos("POST", "/auth/forgot-password");
        QCOMPARE(pedidosDeCodigo[1]["body"].toObject(), (QJsonObject{{"email", kAdmin}}));

        // The right code closes the page with the notice.
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("botonOtroCodigo"))->isEnabled());
        // The code is read after the second request has finished, so it is the one the back end
        // holds at this point. The new password is not typed again: the field still has the text
        // from the refused attempt, and the sign-in at the end depends on that.
        v.escribir(QStringLiteral("campoCodigo"),
                   QStringLiteral(" ") + codigoPara(kAdmin) + QStringLiteral(" "));
        v.pulsar(QStringLiteral("botonPrincipal"));
        QTRY_COMPARE(v.profundidad(), 1);
        // The notice is looked up after the reset page has been left, so it has to live outside
        // that page to be seen.
        QObject *aviso = v.buscar(QStringLiteral("snackBarHost"));
        QTRY_VERIFY(aviso->property("abierto").toBool());
        QCOMPARE(aviso->property("texto").toString(),
                 QStringLiteral("Contraseña cambiada. Entra con la nueva."));
        // The timer on screen must run for the same 4000 that duracionDelAviso() returns in the
        // state test.
        QCOMPARE(aviso->findChild<QObject *>(QStringLiteral("reloj"))->property("interval").toInt(), 4000);
        // Checked before the sign-in below, which would hide a session opened by the reset itself.
        QVERIFY(!auth->signedIn());
        QVERIFY(esperar(auth->login(kAdmin, QStringLiteral("nueva-clave-1"))).valor.value_or(false));
    }
};

// The .moc file is included after this because the class with Q_OBJECT is declared in a .cpp file,
// so its generated code has to be compiled here.
FOG_QTEST_MAIN(TestForgotPasswordScreen)
#include "tst_forgot_password_screen.moc"
