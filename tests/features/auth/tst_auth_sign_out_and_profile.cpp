// The end of a session (sign-out, a session the server refused, the signal that tells holders of a
// restaurant's data to clear it) and what changes the signed-in user: the profile read again and
// the pinned sections.
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/sesion_de_prueba.h"

#include <QSignalSpy>
#include <QTest>

// Follows a session from its end backwards: each test signs in or restores a session, then signs
// out, lets it expire or changes the user, and checks that the provider, the API client, the
// realtime channel and the store agree. Signal spies are mostly created after the sign-in, so that
// their counts cover just the step under test. Replies that must arrive late are held by the fake
// server and released after the sign-out. Sign-out and pinning hand their failures to the caller,
// while a failed profile refresh is swallowed.
class TestAuthSignOutAndProfile : public SesionDePrueba {
    Q_OBJECT

private slots:
    // --- sign-out ---

    void signOutForgetsTheSession() {
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        // Created after the sign-in, whose two signals would otherwise be counted too.
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        auto r = esperar(auth->logout());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(!auth->user());
        QVERIFY(!api.accessToken());
        QCOMPARE(guardado(), QStringLiteral("<nada>"));
        QCOMPARE(canal.llamadas.last(), QStringLiteral("desconectar"));
        // Signing out has no busy phase to announce, so there is one signal where a sign-in gives
        // two.
        QCOMPARE(cambios.count(), 1);
        QVERIFY(!auth->can(QStringLiteral("menu.manage")));
    }

    // Holders of one restaurant's data clear it on this signal; it must come whenever the next person
    // could otherwise see the previous one's data, and only then.
    void theSessionEndsBeforeTheNextPerson_data() {
        // Holds "logout" or "refresh" as a command; any other text is the email of the person who
        // signs in next.
        QTest::addColumn<QString>("despues");
        QTest::addColumn<int>("cierres");
        // The email that a listener reads from the provider while the signal is being delivered;
        // empty when the session is already gone by then.
        QTest::addColumn<QString>("visibleAlCerrar");
        // What the realtime channel is asked, tokens left out: the session that ends closes its own
        // channel (and the branch room it had joined) before the next one opens.
        QTest::addColumn<QStringList>("canalPedido");
        // On a sign-out the user is cleared before the signal is sent, so a listener reads an
        // empty email.
        QTest::newRow("sign-out") << "logout" << 1 << "" << QStringList{"conectar", "desconectar"};
        // Here the old session closes while it is still in place: the listener reads the admin's
        // email although the cashier's sign-in is under way, and the channel is closed between the
        // two connections.
        QTest::newRow("another person signs in over the session")
            << kCajero << 1 << kAdmin << QStringList{"conectar", "desconectar", "conectar"};
        // The person stays the same, so nobody's data has to be cleared. The channel is asked to
        // connect again with the new token and no disconnection comes first.
        QTest::newRow("the same person signs in again")
            << kAdmin << 0 << "" << QStringList{"conectar", "conectar"};
        QTest::newRow("the profile is read again") << "refresh" << 0 << "" << QStringList{"conectar"};
    }

    void theSessionEndsBeforeTheNextPerson() {
        QFETCH(QString, despues);
        QFETCH(int, cierres);
        QFETCH(QString, visibleAlCerrar);
        QFETCH(QStringList, canalPedido);
        // Created before the first sign-in on purpose, to show that entering from a signed-out
        // state closes nothing.
        QSignalSpy cerradas(auth.get(), &AuthProvider::sesionCerrada);
        QStringList vistos;
        // The lambda runs inside the emission, so it records what the provider shows at that very
        // moment; the spy's count alone could not tell before from after.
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
        // Keeps the part before the first colon, so "conectar:" followed by a token becomes
        // "conectar", while "desconectar" has no colon and stays whole.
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
        // The token is placed in the store by hand and restored, because a new login() would clear
        // the error that this test wants to see survive.
        almacen.valores.insert(kClave, sesionDe(kAdmin).value("accessToken").toString());
        QVERIFY(esperar(auth->tryRestoreSession()).ok());
        QVERIFY(auth->user());
        QVERIFY(esperar(auth->logout()).ok());
        QCOMPARE(auth->error().value_or(QString()), QStringLiteral("Correo o contraseña incorrectos"));
        QVERIFY(!auth->isLoading());
    }

    void aStoreThatRefusesTheDeletionKeepsThePersonSignedIn() {
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        const QString token = guardado();
        // The next deletion is refused once, so the sign-out fails at the store.
        almacen.fallosDeBorrado = 1;
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        QSignalSpy cerradas(auth.get(), &AuthProvider::sesionCerrada);
        auto r = esperar(auth->logout());
        // The store's exception reaches the caller of logout(), whereas login() turns a refused
        // write into false and a message.
        QVERIFY(r.lanzo<AlmacenSeguroException>());
        QCOMPARE(cerradas.count(), 0);
        QVERIFY(auth->user());
        QCOMPARE(api.accessToken().value_or(QString()), token);
        // No "desconectar" follows: the token has to leave the store before anything in memory is
        // touched, or the person would look signed out and come back at the next start.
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
        almacen.fallosDeBorrado = almacenFalla ? 1 : 0;
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        QSignalSpy avisos(auth.get(), &AuthProvider::avisoDeSesion);
        QSignalSpy cerradas(auth.get(), &AuthProvider::sesionCerrada);
        // A plain call with nothing to await: the checks down to the notice read the result
        // straight after it, without running the event loop.
        auth->terminarSesionVencida(QStringLiteral("La sesión venció."));
        QCOMPARE(cerradas.count(), 1);
        QVERIFY(!auth->user());
        QVERIFY(!api.accessToken());
        QCOMPARE(canal.llamadas.last(), QStringLiteral("desconectar"));
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(avisos.count(), 1);
        // The first argument of the first notice, which must be the text that was handed in.
        QCOMPARE(avisos.at(0).at(0).toString(), QStringLiteral("La sesión venció."));
        // The deletion goes on by itself after the call has returned, so the test has to wait for
        // it.
        QTRY_VERIFY(almacen.operaciones.contains(QStringLiteral("borrar:") + kClave));
        // The store's answer: the refusal spends its failure, the deletion takes the token.
        if (almacenFalla)
            QTRY_COMPARE(almacen.fallosDeBorrado, 0);
        else
            QTRY_VERIFY(!almacen.valores.contains(kClave));
        // When the store refuses, the token remains there even though the person is already signed
        // out in memory.
        QCOMPARE(guardado(), almacenFalla ? token : QStringLiteral("<nada>"));

        // Signed out already: nothing more to end, nothing to tell.
        auth->terminarSesionVencida(QStringLiteral("otra vez"));
        QCOMPARE(cerradas.count(), 1);
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(cambios.count(), 1);
    }

    // --- profile and pinned sections ---

    void refreshProfileReplacesTheUser() {
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        // A copy of the whole user with one field changed, because the reply takes the place of
        // the whole map.
        QJsonObject nuevo = *auth->user();
        nuevo.insert("businessName", "Fogonaro Demo Renovado");
        b.script({{"method", "GET"}, {"path", "/users/me"}, {"body", nuevo}, {"times", 1}});
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        QVERIFY(esperar(auth->refreshProfile()).ok());
        QCOMPARE(auth->businessName(), QStringLiteral("Fogonaro Demo Renovado"));
        // A refresh announces the new user once and shows no busy state.
        QCOMPARE(cambios.count(), 1);
    }

    void aFailedRefreshIsIgnored_data() {
        // Holds just the reply; the test adds the method and the path, which are the same in the
        // three rows.
        QTest::addColumn<QJsonObject>("script");
        QTest::newRow("refused") << QJsonObject{{"status", 500}, {"body", QJsonObject{{"message", "caído"}}}};
        QTest::newRow("dropped") << QJsonObject{{"drop", true}};
        // The request succeeds and the JSON is valid, but a list cannot replace the user map.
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
        // The task ends normally in all three rows, so a caller cannot learn from it that the
        // refresh failed.
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(*auth->user(), antes);
        // The old user stays and no signal is sent, so nothing that listens is redrawn for a
        // failure.
        QCOMPARE(cambios.count(), 0);
    }

    void refreshWhileSignedOutSendsNothing() {
        QVERIFY(esperar(auth->refreshProfile()).ok());
        // The record of requests is empty as a whole: with no session the call must return before
        // it reaches the network.
        QVERIFY(b.requests().isEmpty());
        QVERIFY(!auth->user());
    }

    void aProfileThatArrivesAfterSignOutIsDropped() {
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        // The held reply is the full, valid user, so that applying it by mistake would visibly
        // sign the person in again.
        const QString perfil = b.script({{"method", "GET"},
                                         {"path", "/users/me"},
                                         {"hold", true},
                                         {"times", 1},
                                         {"body", *auth->user()}});
        auto refresco = auth->refreshProfile();
        // The request must be at the server before the sign-out starts, or the test would not
        // cover a reply that crosses it.
        QTRY_COMPARE(b.held(perfil), 1);
        QVERIFY(esperar(auth->logout()).ok());
        // Counts from after the sign-out, whose own signal does not belong to the late reply.
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        QCOMPARE(b.release(perfil), 1);
        // The late reply is dropped quietly: the refresh ends without an error.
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
        // The request names the list "claves" and the reply names it "seccionesFijadas". The
        // request carries caja, mesas in the caller's order, and the scripted reply turns them
        // round so that the two sources can be told apart.
        QCOMPARE(pedidos("PATCH", "/users/me/secciones-fijadas").last()["body"].toObject(),
                 (QJsonObject{{"claves", QJsonArray{"caja", "mesas"}}}));
        QCOMPARE(auth->seccionesFijadas(), (QStringList{QStringLiteral("mesas"), QStringLiteral("caja")}));
        // The user as it was with one key replaced; comparing whole maps shows that the other
        // fields survive.
        QJsonObject esperado = antes;
        esperado.insert("seccionesFijadas", QJsonArray{"mesas", "caja"});
        QCOMPARE(*auth->user(), esperado);
        QCOMPARE(cambios.count(), 1);
    }

    void pinnedSectionsAgainstTheRealRoute() {
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        // No script is set here, so the fake server's own route keeps the list and answers.
        QVERIFY(esperar(auth->fijarSecciones({QStringLiteral("reportes"), QStringLiteral("caja")})).ok());
        QCOMPARE(auth->seccionesFijadas(), (QStringList{QStringLiteral("reportes"), QStringLiteral("caja")}));
        // A fresh profile agrees: the server kept them.
        QVERIFY(esperar(auth->refreshProfile()).ok());
        QCOMPARE(auth->seccionesFijadas(), (QStringList{QStringLiteral("reportes"), QStringLiteral("caja")}));
    }

    void pinnedSectionsMissingFromTheReplyAreNone() {
        // Unlike refreshProfile(), which does nothing when signed out, pinning fails with an
        // exception, so the caller knows that nothing was saved.
        QVERIFY(esperar(auth->fijarSecciones({})).lanzo<ApiException>()); // signed out: refused
        QVERIFY(!auth->user());
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        // A reply without the key means no pinned sections and is not an error; a key that holds
        // something other than a list is refused, as the failing rows below show.
        b.script({{"method", "PATCH"}, {"path", "/users/me/secciones-fijadas"}, {"body", QJsonObject{}}});
        QVERIFY(esperar(auth->fijarSecciones({QStringLiteral("caja")})).ok());
        QVERIFY(auth->seccionesFijadas().isEmpty());
        // The role is still there, so the empty reply did not replace the user.
        QCOMPARE(auth->role().value_or(QString()), QStringLiteral("ADMIN"));
    }

    void aFailedPinReachesTheCallerAndChangesNothing_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("mensaje");
        // The message in the server's body reaches the caller word for word.
        QTest::newRow("refused") << QJsonObject{{"status", 400},
                                                {"body", QJsonObject{{"message", "Máximo seis"}}}}
                                 << "Máximo seis";
        QTest::newRow("not an object")
            << QJsonObject{{"body", QJsonArray{"caja"}}} << "La respuesta del servidor no es válida.";
        // The key is there but holds a text, which must not be read as a list of one section.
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
        // The failure comes out of the task itself, while the user map stays as it was and no
        // signal is sent.
        QVERIFY(!r.ok());
        QCOMPARE(r.mensaje(), mensaje);
        QCOMPARE(*auth->user(), antes);
        QCOMPARE(cambios.count(), 0);
    }

    void pinsThatArriveAfterSignOutSignNobodyIn() {
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        // The reply is a valid list, so the sign-out alone is the reason to drop it.
        const QString fijadas = b.script({{"method", "PATCH"},
                                          {"path", "/users/me/secciones-fijadas"},
                                          {"hold", true},
                                          {"times", 1},
                                          {"body", QJsonObject{{"seccionesFijadas", QJsonArray{"caja"}}}}});
        auto fijar = auth->fijarSecciones({QStringLiteral("caja")});
        // Makes sure the request has left before the session ends; otherwise the call could be
        // refused for being signed out.
        QTRY_COMPARE(b.held(fijadas), 1);
        QVERIFY(esperar(auth->logout()).ok());
        QCOMPARE(b.release(fijadas), 1);
        // The server did save the pins, so the call ends without an error although there is no
        // user left to update.
        QVERIFY(esperar(std::move(fijar)).ok());
        QVERIFY(!auth->user());
        // Writing the pins into an absent user would create a map with that one key and look like
        // a session, so both the user and the signed-in state are checked.
        QVERIFY(!auth->signedIn());
    }
};

// As the class is defined in this .cpp file, the moc output has to be included after it for its
// signals and slots to link.
FOG_QTEST_GUILESS_MAIN(TestAuthSignOutAndProfile)
#include "tst_auth_sign_out_and_profile.moc"
