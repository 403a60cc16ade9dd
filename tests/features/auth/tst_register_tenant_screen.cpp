// The sign-up screen: its state against the fake back end, then the page reached from the sign-in
// page offscreen and driven like a person would.
#include "core/ui/apariencia.h"
#include "features/auth/register_tenant_state.h"
#include "support/grupo_de_pruebas.h"
#include "support/pantallas_de_acceso.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// Covers the sign-up from the form's state to the page. The state tests fill a
// RegisterTenantState, call crear() and watch for one of two ends: the registrado signal with the
// session signed in, or an error with the typed text kept. Another destroys the state while its
// request is held, since the session it shares outlives it. The page test walks the whole way in
// one go: open from the sign-in page, follow a theme change, be refused once, correct the password
// and see the page close.
class TestRegisterTenantScreen : public PantallasDeAcceso {
    Q_OBJECT

private slots:
    // --- RegisterTenantState ---

    void signUpTrimsEverythingButThePassword_data() {
        // Only the NIT varies, because it is the one optional field; the other four are fixed in
        // the test.
        QTest::addColumn<QString>("nit");
        QTest::newRow("with NIT") << "  900123456-7 ";
        QTest::newRow("NIT of spaces is left out") << "   ";
    }
    void signUpTrimsEverythingButThePassword() {
        QFETCH(QString, nit);
        RegisterTenantState estado;
        estado.setAuth(auth.get());
        estado.setNombreRestaurante(QStringLiteral("  La Brasa "));
        estado.setNit(nit);
        estado.setNombreAdministrador(QStringLiteral(" Lucía Pérez  "));
        estado.setCorreoAdministrador(QStringLiteral(" duena@labrasa.co "));
        estado.setContrasena(QStringLiteral(" secreta 123 "));
        // The spy is connected before crear(), so that no signal can be missed.
        QSignalSpy registrado(&estado, &RegisterTenantState::registrado);
        estado.crear();
        QTRY_COMPARE(registrado.count(), 1);
        QJsonObject esperado{{"businessName", "La Brasa"},
                             {"adminEmail", "duena@labrasa.co"},
                             {"adminPassword", " secreta 123 "},
                             {"adminFullName", "Lucía Pérez"}};
        // "  900123456-7 " is expected as "900123456-7", while "   " trims to nothing and the key
        // must be absent. The objects are compared whole, so an empty "nit" in the request would
        // fail.
        if (!nit.trimmed().isEmpty()) esperado.insert("nit", nit.trimmed());
        QCOMPARE(pedidos("POST", "/auth/register-tenant").last()["body"].toObject(), esperado);
        QVERIFY(auth->signedIn());
        // Signing up also signs in: no separate login is made, and the new session already holds
        // the administrator's role.
        QCOMPARE(auth->role().value_or(QString()), QStringLiteral("ADMIN"));
    }

    void aRefusedSignUpStaysOnThePage() {
        RegisterTenantState estado;
        estado.setAuth(auth.get());
        estado.setNombreRestaurante(QStringLiteral("La Brasa"));
        estado.setNombreAdministrador(QStringLiteral("Lucía"));
        estado.setCorreoAdministrador(QStringLiteral("duena@labrasa.co"));
        // Five characters, under the minimum of eight named in the message.
        estado.setContrasena(QStringLiteral("corta"));
        QSignalSpy registrado(&estado, &RegisterTenantState::registrado);
        estado.crear();
        QTRY_VERIFY(estado.hayError());
        QCOMPARE(estado.error(), QStringLiteral("La contraseña debe tener al menos 8 caracteres"));
        QVERIFY(!estado.ocupado());
        // registrado stands for success, so a refusal must not emit it.
        QCOMPARE(registrado.count(), 0);
        QCOMPARE(estado.contrasena(), QStringLiteral("corta")); // what was typed stays
    }

    void aSignUpThatEndsAfterThePageClosedTouchesNothing() {
        // The scripted reply needs a body the session can sign in with, so it is obtained from the
        // back end's control route for an existing person.
        const QString alta =
            b.script({{"method", "POST"},
                      {"path", "/auth/register-tenant"},
                      {"hold", true},
                      {"times", 1},
                      {"status", 201},
                      {"body", b.control("POST", "/__test/token", QJsonObject{{"email", kAdmin}})}});
        auto estado = std::make_unique<RegisterTenantState>();
        estado->setAuth(auth.get());
        estado->setNombreRestaurante(QStringLiteral("La Brasa"));
        estado->crear();
        QTRY_COMPARE(b.held(alta), 1);
        // The state is destroyed with its request still held. The session belongs to auth, so the
        // late reply must complete the sign-in without reaching for the state that is gone.
        estado.reset();
        QCOMPARE(b.release(alta), 1);
        QTRY_VERIFY(auth->signedIn());
        QVERIFY(!auth->isLoading());
    }

    // --- the screen, offscreen ---

    void theSignUpPageClosesOnceSignedIn() {
        Ventana v;
        QVERIFY(v.abrir(auth.get(), false));
        v.pulsar(QStringLiteral("botonCrear"));
        QTRY_COMPARE(v.profundidad(), 2);
        // The page is read and used only after the navigator has finished the change.
        QTRY_VERIFY(!v.navegador()->property("busy").toBool());
        QCOMPARE(v.paginaActual()->property("title").toString(), QStringLiteral("Registrar restaurante"));
        // The page must work on the very same session object, or signing up there would leave this
        // one signed out.
        QCOMPARE(v.paginaActual()->property("auth").value<QObject *>(), auth.get());
        QQuickItem *logo = v.enLaPagina(QStringLiteral("logo"));
        QCOMPARE(logo->property("ancho").toReal(), 190.0);
        QVERIFY(!logo->property("sobreFondoOscuro").toBool());
        QVERIFY(!logo->property("conSlogan").toBool());
        // On the dark theme the wordmark switches to its light-on-dark form, or it could not be read.
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("oscuro"));
        QTRY_VERIFY(logo->property("sobreFondoOscuro").toBool());
        // Going back to light shows that the logo follows the theme in both directions, not just
        // once.
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        QTRY_VERIFY(!logo->property("sobreFondoOscuro").toBool());
        QCOMPARE(v.texto(QStringLiteral("botonCrearRestaurante")), QStringLiteral("Crear restaurante"));

        v.escribir(QStringLiteral("campoNombreRestaurante"), QStringLiteral(" La Brasa "));
        v.escribir(QStringLiteral("campoNombreAdministrador"), QStringLiteral("Lucía Pérez"));
        v.escribir(QStringLiteral("campoCorreoAdministrador"), QStringLiteral("duena@labrasa.co "));
        v.escribir(QStringLiteral("campoContrasena"), QStringLiteral("corta"));
        v.pulsar(QStringLiteral("botonCrearRestaurante"));
        QTRY_VERIFY(v.visible(QStringLiteral("textoDeError")));
        QCOMPARE(v.texto(QStringLiteral("textoDeError")),
                 QStringLiteral("La contraseña debe tener al menos 8 caracteres"));
        QCOMPARE(v.profundidad(), 2);

        // The field still holds "corta", and the body below expects "cortaNOMAS", so escribir()
        // has to replace the text rather than add to it. Ten characters pass the minimum.
        v.escribir(QStringLiteral("campoContrasena"), QStringLiteral("cortaNOMAS"));
        v.escribir(QStringLiteral("campoNit"), QStringLiteral(" 900123456 "));
        v.pulsar(QStringLiteral("botonCrearRestaurante"));
        // Back at depth 1 without pressing any back button: the page closes by itself on success.
        QTRY_COMPARE(v.profundidad(), 1);
        QVERIFY(auth->signedIn());
        // last() takes the final attempt, whatever the refused one left in the record. The name,
        // NIT and address were typed with spaces around them and must arrive without.
        QCOMPARE(pedidos("POST", "/auth/register-tenant").last()["body"].toObject(),
                 (QJsonObject{{"businessName", "La Brasa"},
                              {"nit", "900123456"},
                              {"adminEmail", "duena@labrasa.co"},
                              {"adminPassword", "cortaNOMAS"},
                              {"adminFullName", "Lucía Pérez"}}));
    }
};

FOG_QTEST_MAIN(TestRegisterTenantScreen)
#include "tst_register_tenant_screen.moc"
