// The sign-in, sign-up and password-reset screens: their state classes against the fake back end,
// then the QML screens loaded offscreen and driven like a person would.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/auth/forgot_password_state.h"
#include "features/auth/login_state.h"
#include "features/auth/register_tenant_state.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QCoro/QCoroQmlTask>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The demo account that the fake back end knows. theWholeResetChangesThePassword gives it another
// password, yet later tests sign in with kClaveDemo again, so they rely on the b.reset() in init()
// to bring the account back.
const QString kAdmin = QStringLiteral("admin@demo.fogonaro.co");
const QString kClaveDemo = QStringLiteral("demo1234");

// A window like the application's: the navigator of pages and the snack-bar host. The sign-in page
// is either the navigator's first page or nested in one, as the root screen shows it.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import Fogonaro

ApplicationWindow {
    id: ventana
    property AuthProvider auth
    property bool anidada: false
    width: 1000
    height: 900
    visible: true

    Navegador {
        id: navegador
        objectName: "navegador"
        anchors.fill: parent
        initialItem: ventana.anidada ? raiz : sola
    }
    Component {
        id: sola
        LoginScreen { auth: ventana.auth }
    }
    Component {
        id: raiz
        Page {
            objectName: "raiz"
            LoginScreen {
                anchors.fill: parent
                auth: ventana.auth
            }
        }
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";
} // namespace

// One window of the application over the test's session.
struct Ventana : VentanaQml {
    // Hides the base's abrir, so the call has to be qualified: an unqualified one would find this
    // two-argument version. The session travels in a variant as a plain QObject pointer, to fill
    // the window's typed auth property, and anidada chooses which of the two components becomes
    // the navigator's first page.
    bool abrir(AuthProvider *auth, bool anidada) {
        return VentanaQml::abrir(kVentana, QStringLiteral("qrc:/tst_auth_screens/Ventana.qml"),
                                 {{QStringLiteral("auth"), QVariant::fromValue<QObject *>(auth)},
                                  {QStringLiteral("anidada"), anidada}},
                                 true);
    }
    // The key goes to the window and not to an item, so whatever has active focus receives it. A
    // test must put the focus on the right field first, by typing into it or with
    // forceActiveFocus().
    void enter() const { QTest::keyClick(window, Qt::Key_Return); }
};

// Qt Test runs the private slots in order: initTestCase() once, then init() and cleanup() around
// each test and each of its data rows. The back end, the application root and its client last for
// the whole run, while the session is made anew for each row. Anything a test changes in the
// shared objects has to be put back by init() or by the test itself.
class TestAuthScreens : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before root, which is built over it. Members are destroyed in reverse order, so the
    // folder outlives the application that uses it.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    // The constructor takes the client, the channel and the store, which are declared above it, so
    // the session is destroyed before them. The client belongs to root, which is why root must not
    // be reset while a session exists.
    std::unique_ptr<AuthProvider> auth;

    ApiClient &api() { return root->api(); }
    // Asks the back end for the requests it recorded, narrowed by a filter such as
    // "method=POST&path=/auth/login". Tests count the array and read each entry's "body", in order
    // of arrival: [0] is the first request and last() the newest. The counts start from nothing in
    // each test because init() resets the back end.
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // Stands in for reading the mail: a control route returns an object that maps addresses to
    // reset codes. An address without a code gives an empty string, so callers first wait until
    // the back end has handled the request for one.
    QString codigoPara(const QString &email) {
        return b.control("GET", QStringLiteral("/__test/reset-codes")).toObject().value(email).toString();
    }

private slots:
    // The order matters. Test mode is switched on first so that standard paths no longer point at
    // the user's own folders, and the Material style is chosen before Qt Quick Controls is loaded,
    // after which it could not change. The QCoro types must be registered before QML receives a
    // task. If the back end fails to start, QVERIFY2 ends here with its error and root is not
    // built.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
    }
    void cleanupTestCase() {
        // The screens were given the test's session: the application's own (over the machine's real
        // protected store) must never have been built.
        QVERIFY(!root->construidos().contains(QStringLiteral("AuthProvider")));
        // The session refers to the client that root owns, so it goes first. After a normal run
        // cleanup() has already emptied it and this does nothing.
        auth.reset();
        root.reset();
    }

    // Restores what the previous test may have left behind: scripted replies and recorded
    // requests, the client's token, the time limits that aFailedRequestKeepsItsStep shortens, and
    // a store told to fail its deletions. The store is assigned in place, so its address stays the
    // same, and at that moment no session is using it because cleanup() destroyed the last one.
    // The new session comes at the end, once everything it is given is in its starting state.
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        api().setAccessToken(std::nullopt);
        api().setTimeLimits(8s, 60s);
        canal.llamadas.clear();
        almacen = AlmacenEnMemoria();
        auth = std::make_unique<AuthProvider>(api(), canal, almacen);
    }
    // Qt Test calls this after a failed test too. By then the test function has returned, so its
    // local states and windows are gone before the session they point to.
    void cleanup() { auth.reset(); }

    // --- LoginState ---

    void signInTrimsTheAddressOnly_data() {
        // The first row mixes leading blanks, a trailing blank and a tab; all of them must go from
        // the address. The second puts blanks around the password, which must reach the server
        // untouched. The third shows that the sign-in state has no check of its own for empty
        // fields: the request is sent and the answer is the server's.
        QTest::addColumn<QString>("correo");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("correoEnviado");
        QTest::newRow("spaces around the address") << "  admin@demo.fogonaro.co \t" << kClaveDemo << kAdmin;
        QTest::newRow("password keeps its spaces") << kAdmin << " demo1234 " << kAdmin;
        QTest::newRow("empty fields go as they are") << ""
                                                     << ""
                                                     << "";
    }
    // Compares the whole request body, so an extra or missing key fails as well as a wrong value.
    // Whether the sign-in succeeds is not examined, because some rows are bound to be refused.
    void signInTrimsTheAddressOnly() {
        QFETCH(QString, correo);
        QFETCH(QString, clave);
        QFETCH(QString, correoEnviado);
        LoginState estado;
        estado.setAuth(auth.get());
        estado.setCorreo(correo);
        estado.setContrasena(clave);
        estado.entrar();
        // The busy flag must be up as soon as entrar() returns. Otherwise the wait on the next
        // line could pass at once, before the request had been sent.
        QVERIFY(estado.ocupado());
        QTRY_VERIFY(!estado.ocupado());
        const QJsonArray enviados = pedidos("POST", "/auth/login");
        QCOMPARE(enviados.size(), 1);
        QCOMPARE(enviados[0]["body"].toObject(),
                 (QJsonObject{{"email", correoEnviado}, {"password", clave}}));
    }

    // The scripted 400 ms delay keeps the first request in flight while the other two calls are
    // made. They come in the same turn of the event loop, so the guard has to be set before
    // entrar() returns, not when the reply arrives.
    void aSecondSignInWhileOneRunsSendsNothing() {
        b.script({{"method", "POST"},
                  {"path", "/auth/login"},
                  {"delay", 400},
                  {"times", 1},
                  {"status", 401},
                  {"body", QJsonObject{{"message", "Correo o contraseña incorrectos"}}}});
        LoginState estado;
        estado.setAuth(auth.get());
        estado.setCorreo(kAdmin);
        estado.setContrasena(QStringLiteral("mala"));
        // Created after the setters, so that their notifications are not counted. What remains
        // comes from the sign-in, which must notify at least when it starts and when it ends; the
        // check is a minimum, not an exact number.
        QSignalSpy cambios(&estado, &LoginState::changed);
        estado.entrar();
        estado.entrar();
        estado.entrar();
        QTRY_VERIFY(!estado.ocupado());
        QCOMPARE(pedidos("POST", "/auth/login").size(), 1);
        // The session's busy flag and error show through the screen's state.
        QVERIFY(estado.hayError());
        QCOMPARE(estado.error(), QStringLiteral("Correo o contraseña incorrectos"));
        QVERIFY(cambios.count() >= 2);
    }

    // Both states are given the same session and read its error, so a failure caused by one shows
    // in the other, although the sign-up state has sent nothing.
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

    // Neither state has been given a session, so entrar() and crear() must return without using
    // the null pointer. The 50 ms wait lets the event loop run, so that a request sent by mistake
    // would have time to reach the back end and be counted.
    void withoutASessionNothingHappens() {
        LoginState login;
        login.entrar();
        RegisterTenantState registro;
        registro.crear();
        QTest::qWait(50);
        QVERIFY(b.requests().isEmpty());
        QVERIFY(!login.ocupado());
        QCOMPARE(login.error(), QString());
    }

    // --- RegisterTenantState ---

    void signUpTrimsEverythingButThePassword_data() {
        // The second NIT is not empty as typed but becomes so once trimmed, and that is the case
        // in which the key has to disappear from the request.
        QTest::addColumn<QString>("nit");
        QTest::newRow("with NIT") << "  900123456-7 ";
        QTest::newRow("NIT of spaces is left out") << "   ";
    }
    // Puts blanks around each value and then compares the whole body: "  La Brasa " must arrive as
    // "La Brasa", while the password " secreta 123 " keeps both outer spaces. The reply also opens
    // the session, with the role of administrator, so no separate sign-in follows a sign-up.
    void signUpTrimsEverythingButThePassword() {
        QFETCH(QString, nit);
        RegisterTenantState estado;
        estado.setAuth(auth.get());
        estado.setNombreRestaurante(QStringLiteral("  La Brasa "));
        estado.setNit(nit);
        estado.setNombreAdministrador(QStringLiteral(" Lucía Pérez  "));
        estado.setCorreoAdministrador(QStringLiteral(" duena@labrasa.co "));
        estado.setContrasena(QStringLiteral(" secreta 123 "));
        QSignalSpy registrado(&estado, &RegisterTenantState::registrado);
        estado.crear();
        QTRY_COMPARE(registrado.count(), 1);
        QJsonObject esperado{{"businessName", "La Brasa"},
                             {"adminEmail", "duena@labrasa.co"},
                             {"adminPassword", " secreta 123 "},
                             {"adminFullName", "Lucía Pérez"}};
        // For "  900123456-7 " the body must hold "900123456-7". For "   " it must hold no "nit"
        // at all; since complete objects are compared, an empty string under that key would fail.
        if (!nit.trimmed().isEmpty()) esperado.insert("nit", nit.trimmed());
        QCOMPARE(pedidos("POST", "/auth/register-tenant").last()["body"].toObject(), esperado);
        QVERIFY(auth->signedIn());
        QCOMPARE(auth->role().value_or(QString()), QStringLiteral("ADMIN"));
    }

    // No reply is scripted here, so the refusal comes from the fake back end's own rule: "corta"
    // has 5 characters and the minimum is 8. The page closes on the registrado signal, so a count
    // of 0 is what keeps the user on the form.
    void aRefusedSignUpStaysOnThePage() {
        RegisterTenantState estado;
        estado.setAuth(auth.get());
        estado.setNombreRestaurante(QStringLiteral("La Brasa"));
        estado.setNombreAdministrador(QStringLiteral("Lucía"));
        estado.setCorreoAdministrador(QStringLiteral("duena@labrasa.co"));
        estado.setContrasena(QStringLiteral("corta"));
        QSignalSpy registrado(&estado, &RegisterTenantState::registrado);
        estado.crear();
        QTRY_VERIFY(estado.hayError());
        QCOMPARE(estado.error(), QStringLiteral("La contraseña debe tener al menos 8 caracteres"));
        QVERIFY(!estado.ocupado());
        QCOMPARE(registrado.count(), 0);
        QCOMPARE(estado.contrasena(), QStringLiteral("corta")); // what was typed stays
    }

    // The operation belongs to the session, not to the page's state, so it has to finish even
    // though the state is gone.
    void aSignUpThatEndsAfterThePageClosedTouchesNothing() {
        // The scripted body is a token reply for the demo account, obtained from a control route
        // beforehand, so the session can complete the sign-in with it. The 300 ms delay guarantees
        // that the state is destroyed while the request is still waiting.
        b.script({{"method", "POST"},
                  {"path", "/auth/register-tenant"},
                  {"delay", 300},
                  {"times", 1},
                  {"status", 201},
                  {"body", b.control("POST", "/__test/token", QJsonObject{{"email", kAdmin}})}});
        auto estado = std::make_unique<RegisterTenantState>();
        estado->setAuth(auth.get());
        estado->setNombreRestaurante(QStringLiteral("La Brasa"));
        estado->crear();
        // From here on, whatever resumes when the reply arrives must not touch the state. The
        // session should still end up signed in and with its busy flag down.
        estado.reset();
        QTRY_VERIFY(auth->signedIn());
        QVERIFY(!auth->isLoading());
    }

    // --- ForgotPasswordState ---

    void askingWithoutAnAddressSendsNothing_data() {
        QTest::addColumn<QString>("correo");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces") << "   ";
    }
    // The check is made before anything is sent: the error is there as soon as accionPrincipal()
    // returns, without waiting. An address of spaces counts as empty because it is trimmed first.
    void askingWithoutAnAddressSendsNothing() {
        QFETCH(QString, correo);
        ForgotPasswordState estado(api());
        estado.setCorreo(correo);
        estado.accionPrincipal();
        QCOMPARE(estado.error(), QStringLiteral("Escribe tu correo"));
        QVERIFY(!estado.ocupado());
        QVERIFY(!estado.codigoEnviado());
        QTest::qWait(50);
        QVERIFY(b.requests().isEmpty());
    }

    void theFirstStepShowsTheServersNote_data() {
        // A null value here means "script nothing", so the back end's own route answers and the
        // test replaces the expected text. In the other rows the value is the body of the reply. A
        // body without "mensaje", or with a null one, must fall back to the fixed text "Revisa tu
        // correo.".
        QTest::addColumn<QJsonValue>("respuesta");
        QTest::addColumn<QString>("info");
        QTest::newRow("real route") << QJsonValue() << "";
        QTest::newRow("own note") << QJsonValue(QJsonObject{{"mensaje", "Mira tu bandeja"}})
                                  << "Mira tu bandeja";
        QTest::newRow("no note") << QJsonValue(QJsonObject{}) << "Revisa tu correo.";
        QTest::newRow("null note") << QJsonValue(QJsonObject{{"mensaje", QJsonValue::Null}})
                                   << "Revisa tu correo.";
    }
    // Follows the first step from its initial texts to the second step's. The same
    // accionPrincipal() serves both steps, so the title and the button's text are checked before
    // and after as the visible sign of which one is active.
    void theFirstStepShowsTheServersNote() {
        QFETCH(QJsonValue, respuesta);
        QFETCH(QString, info);
        // The "null note" row is an object that contains a null, not a null itself, so it does get
        // scripted. The script answers once.
        if (!respuesta.isUndefined() && !respuesta.isNull())
            b.script(
                {{"method", "POST"}, {"path", "/auth/forgot-password"}, {"body", respuesta}, {"times", 1}});
        else
            info = QStringLiteral("Si el correo está registrado, te enviamos un código. Vence en una hora.");
        ForgotPasswordState estado(api());
        QCOMPARE(estado.titulo(), QStringLiteral("Te enviamos un código por correo"));
        QCOMPARE(estado.textoDelBoton(), QStringLiteral("Enviarme el código"));
        estado.setCorreo(QStringLiteral("  admin@demo.fogonaro.co "));
        estado.accionPrincipal();
        QVERIFY(estado.ocupado());
        QTRY_VERIFY(!estado.ocupado());
        QCOMPARE(pedidos("POST", "/auth/forgot-password").last()["body"].toObject(),
                 (QJsonObject{{"email", kAdmin}}));
        QVERIFY(estado.codigoEnviado());
        QCOMPARE(estado.info(), info);
        QVERIFY(estado.mostrarInfo());
        QVERIFY(!estado.hayError());
        QCOMPARE(estado.titulo(), QStringLiteral("Escribe el código que te llegó"));
        QCOMPARE(estado.textoDelBoton(), QStringLiteral("Cambiar contraseña"));
    }

    void aFailedRequestKeepsItsStep_data() {
        // "caso" chooses how the request fails: "refused" scripts a 429 with a message, "drop"
        // cuts the connection and "hang" leaves it without an answer. "real" matches none of the
        // script branches, so the back end itself rejects the invented code. A lost connection and
        // a time-out must give the same text.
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
    // One body covers both steps. A failure in the first must leave the state without a code sent,
    // and one in the second must not throw the user back to the first, hence the comparison of
    // codigoEnviado() with segundoPaso. What was typed has to survive in both.
    void aFailedRequestKeepsItsStep() {
        QFETCH(QString, ruta);
        QFETCH(QString, caso);
        QFETCH(QString, error);
        // The "hang" row ends only when the client gives up. With the 8 s set in init() that would
        // come after the 5 s that QTRY_VERIFY waits by default, so the limit drops to 300 ms; the
        // next init() restores it.
        api().setTimeLimits(300ms, 60s);
        ForgotPasswordState estado(api());
        estado.setCorreo(kAdmin);
        const bool segundoPaso = ruta == QLatin1String("/auth/reset-password");
        // The second step is reached with a normal request for a code, which the back end answers
        // itself. The scripts below are tied to the route under test, so they do not affect it.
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
        QSignalSpy cambiada(&estado, &ForgotPasswordState::claveCambiada);
        estado.accionPrincipal();
        QTRY_VERIFY(!estado.ocupado());
        QCOMPARE(estado.error(), error);
        QCOMPARE(estado.codigoEnviado(), segundoPaso);
        QVERIFY(!estado.mostrarInfo()); // the note hides behind the error
        QCOMPARE(cambiada.count(), 0);
        QCOMPARE(estado.correo(), kAdmin);
        if (segundoPaso) QCOMPARE(estado.nuevaClave(), QStringLiteral("otra-clave-9"));
    }

    // Takes the second step through a refusal and a new request for a code. The note from the
    // first request is kept in nota to show that the second one brings back the same text.
    void aRefusedCodeKeepsTheSecondStepUntilANewRequest() {
        ForgotPasswordState estado(api());
        estado.setCorreo(kAdmin);
        estado.pedirCodigo();
        QTRY_VERIFY(estado.codigoEnviado());
        const QString nota = estado.info();
        estado.setCodigo(QStringLiteral("999999x"));
        estado.setNuevaClave(QStringLiteral("otra-clave-9"));
        estado.cambiarClave();
        QTRY_VERIFY(estado.hayError());
        QVERIFY(estado.codigoEnviado());
        QVERIFY(!estado.mostrarInfo());
        QCOMPARE(estado.titulo(), QStringLiteral("Escribe el código que te llegó"));

        // "No me llegó, enviar otro": the same address, and the note comes back once the error clears.
        estado.setCorreo(QStringLiteral("otro@demo.fogonaro.co"));
        // Once a code has been sent the address is locked and setCorreo() has no effect. Otherwise
        // the new code could go to a different account from the one on the screen.
        QCOMPARE(estado.correo(), kAdmin);
        estado.pedirCodigo();
        // The error must clear when the new request starts, not when its reply arrives, so this is
        // checked without waiting.
        QVERIFY(!estado.hayError());
        QTRY_VERIFY(!estado.ocupado());
        QVERIFY(estado.mostrarInfo());
        QCOMPARE(estado.info(), nota);
        QTRY_COMPARE(pedidos("POST", "/auth/forgot-password").size(), 2);
        const QJsonArray pedidosDeCodigo = pedidos("POST", "/auth/forgot-password");
        QCOMPARE(pedidosDeCodigo[1]["body"].toObject(), (QJsonObject{{"email", kAdmin}}));
    }

    void anIncompleteSecondStepSendsNothing_data() {
        // Blanks are treated differently in the two fields: a code of spaces is empty once
        // trimmed, while a password is missing just when it has no characters. The row of spaces
        // in theWholeResetChangesThePassword_data() shows the other side of that rule.
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("clave");
        QTest::newRow("code of spaces") << "   "
                                        << "otra-clave-9";
        QTest::newRow("no password") << "123456"
                                     << "";
    }
    // Asks for a code normally to reach the second step, then checks that the incomplete form is
    // stopped locally. The filter is on the reset route because the request for the code is
    // already in the record.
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
        QTest::qWait(50);
        QVERIFY(pedidos("POST", "/auth/reset-password").isEmpty());
    }

    void theWholeResetChangesThePassword_data() {
        // The second password is eight spaces. It must be neither trimmed nor taken for an empty
        // field, and it has to work afterwards for signing in.
        QTest::addColumn<QString>("nueva");
        QTest::newRow("plain") << "nueva-clave-1";
        QTest::newRow("spaces are characters") << "        ";
    }
    // Goes through the reset with the back end's own routes and then proves the result by signing
    // in, instead of trusting the success signal alone.
    void theWholeResetChangesThePassword() {
        QFETCH(QString, nueva);
        ForgotPasswordState estado(api());
        estado.setCorreo(kAdmin);
        estado.pedirCodigo();
        QTRY_VERIFY(estado.codigoEnviado());
        // Read after codigoEnviado() turns true, since the code exists only once the back end has
        // handled the request. It is then typed with blanks around it, and the body checked below
        // must carry the bare six characters.
        const QString codigo = codigoPara(kAdmin);
        QCOMPARE(codigo.size(), 6);
        estado.setCodigo(QStringLiteral("  ") + codigo + QStringLiteral(" "));
        estado.setNuevaClave(nueva);
        QSignalSpy cambiada(&estado, &ForgotPasswordState::claveCambiada);
        estado.accionPrincipal();
        QVERIFY(estado.ocupado());
        QTRY_COMPARE(cambiada.count(), 1);
        // The signal carries the notice as its first argument, because the page that emits it is
        // about to close and another part of the window has to show it.
        QCOMPARE(cambiada[0][0].toString(), QStringLiteral("Contraseña cambiada. Entra con la nueva."));
        QCOMPARE(estado.duracionDelAviso(), 4000);
        QCOMPARE(pedidos("POST", "/auth/reset-password").last()["body"].toObject(),
                 (QJsonObject{{"codigo", codigo}, {"nuevaClave", nueva}}));
        // Nobody is signed in by this; the new password opens the account, the old one no longer does.
        QVERIFY(!auth->signedIn());
        // The defaults are chosen so that a missing result fails the test. The old password must
        // be refused, so no value counts as true here; the new one must work, so on the next line
        // no value counts as false.
        QVERIFY(!esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(true));
        QVERIFY(esperar(auth->login(kAdmin, nueva)).valor.value_or(false));
    }

    // Both bodies are announced as JSON and neither is: "<html>" and "ok" do not parse. The first
    // step must still move on, with the fallback note since no message can be read, and the second
    // must still report the password as changed.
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
        QCOMPARE(estado.info(), QStringLiteral("Revisa tu correo."));
        estado.setCodigo(QStringLiteral("123456"));
        estado.setNuevaClave(QStringLiteral("nueva-clave-1"));
        QSignalSpy cambiada(&estado, &ForgotPasswordState::claveCambiada);
        estado.cambiarClave();
        QTRY_COMPARE(cambiada.count(), 1);
        QVERIFY(!estado.hayError());
    }

    // Calls the same operation by both of its entrances, pedirCodigo() and accionPrincipal(),
    // while the first request is held for 300 ms. In that interval no code has been sent yet, so
    // accionPrincipal() would ask for one as well if the busy guard did not stop it.
    void oneRequestAtATime() {
        b.script({{"method", "POST"},
                  {"path", "/auth/forgot-password"},
                  {"delay", 300},
                  {"times", 1},
                  {"body", QJsonObject{}}});
        ForgotPasswordState estado(api());
        estado.setCorreo(kAdmin);
        estado.pedirCodigo();
        estado.pedirCodigo();
        estado.accionPrincipal();
        QTRY_VERIFY(!estado.ocupado());
        QCOMPARE(pedidos("POST", "/auth/forgot-password").size(), 1);
    }

    // Unlike the sign-up, this request is started by the page's own state and not by the session.
    // The state is destroyed while the reply is held back for 300 ms; the final wait of 500 ms is
    // longer, so the reply is handled within the test, where touching the destroyed state could
    // show up as a crash.
    void aResetThatEndsAfterThePageClosedTouchesNothing() {
        b.script({{"method", "POST"},
                  {"path", "/auth/forgot-password"},
                  {"delay", 300},
                  {"times", 1},
                  {"body", QJsonObject{}}});
        auto estado = std::make_unique<ForgotPasswordState>(api());
        estado->setCorreo(kAdmin);
        estado->pedirCodigo();
        estado.reset();
        QTRY_COMPARE(pedidos("POST", "/auth/forgot-password").size(), 1);
        QTest::qWait(500); // the reply arrives for a page that is gone
    }

    void theResetPageUsesTheApplicationsClient() {
        // Loaded in the application's engine, the page hands its state the root's client.
        Ventana v;
        QVERIFY(v.abrir(auth.get(), false));
        v.pulsar(QStringLiteral("botonOlvide"));
        QTRY_COMPARE(v.profundidad(), 2);
        // Looked up by type, so the page must own its state as a QObject child. Comparing pointers
        // on api() proves that it is the root's client itself, with its token and limits, and not
        // another one with the same settings.
        auto *estado = v.paginaActual()->findChild<ForgotPasswordState *>();
        QVERIFY(estado);
        QCOMPARE(estado->api(), &api());
        estado->setCorreo(kAdmin);
        estado->pedirCodigo();
        QTRY_VERIFY(estado->codigoEnviado());
        QCOMPARE(pedidos("POST", "/auth/forgot-password").size(), 1);
    }

    // The default constructor leaves the state without a client, as it is before QML assigns one.
    // Asking for a code must then log a warning and change nothing: no busy flag, no error and no
    // notification beyond the one from setCorreo().
    void withoutAClientNothingIsSent() {
        ForgotPasswordState estado;
        QSignalSpy cambios(&estado, &ForgotPasswordState::changed);
        estado.setCorreo(kAdmin);
        // Has to come before the call that logs. It also works as a check, because Qt Test fails
        // the test if the announced message does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("sin cliente")));
        estado.pedirCodigo();
        QVERIFY(!estado.ocupado());
        QVERIFY(!estado.hayError());
        QCOMPARE(cambios.count(), 1); // the address only
        QTest::qWait(100);
        QVERIFY(!estado.codigoEnviado());
        QVERIFY(pedidos("POST", "/auth/forgot-password").isEmpty());
    }

    // --- what QML awaits from the session ---

    void theSessionsQmlTasksResolveToAResult_data() {
        // The names steer the test: the part before "-falla" picks the task and the ending picks
        // the failure to prepare. In the last row the profile route answers 500 and the task must
        // still report ok with an empty error, unlike the refused sign-out and pins.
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
    // QML cannot await a C++ coroutine directly, so the session wraps its operations as tasks that
    // resolve to an object with "ok" and "error". The test plays the part of QML with a bare
    // JavaScript engine and looks at that object.
    void theSessionsQmlTasksResolveToAResult() {
        QFETCH(QString, operacion);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        // Makes the store refuse one deletion. The sign-in above comes first, so that there is
        // something to delete.
        if (operacion == "logout-falla") almacen.fallosDeBorrado = 1;
        if (operacion == "fijar-falla")
            b.script({{"method", "PATCH"},
                      {"path", "/users/me/secciones-fijadas"},
                      {"status", 400},
                      {"body", QJsonObject{{"message", "Máximo seis"}}}});
        if (operacion == "perfil-falla")
            b.script({{"method", "GET"}, {"path", "/users/me"}, {"status", 500}});

        QJSEngine js;
        // Evaluates to the function in parentheses, which saves its argument in caja.r. As caja is
        // declared with var at the top level it becomes a property of the global object, and that
        // is how the C++ side can read the result later.
        const QJSValue recoger = js.evaluate(QStringLiteral("var caja = {}; (function (r) { caja.r = r; })"));
        QVERIFY(recoger.isCallable());
        QCoro::QmlTask tarea = operacion.startsWith("logout") ? auth->logoutDesdeQml()
                               : operacion.startsWith("fijar")
                                   ? auth->fijarSeccionesDesdeQml({QStringLiteral("caja")})
                                   : auth->refreshProfileDesdeQml();
        tarea.then(recoger);
        // The task finishes later, in the event loop. Until the callback has run, caja.r is
        // undefined, so waiting for an object is waiting for the result.
        QTRY_VERIFY(js.globalObject().property("caja").property("r").isObject());
        const QJSValue r = js.globalObject().property("caja").property("r");
        QCOMPARE(r.property("ok").toBool(), ok);
        QCOMPARE(r.property("error").toString(), error);
        // Just the plain "logout" ends the session. With "logout-falla" the store could not be
        // cleared, and the user must remain signed in.
        QCOMPARE(auth->signedIn(), operacion != "logout");
    }

    // --- the screens, offscreen ---

    void theSignInPageLooksAsDesigned() {
        // Reads the sizes, colours and texts from the loaded items instead of comparing images.
        // The window is 1000 wide, so a card of at most 390 shows that it has a limit of its own
        // and does not stretch.
        Ventana v;
        QVERIFY(v.abrir(auth.get(), false));
        QQuickItem *pagina = v.paginaActual();
        QCOMPARE(pagina->objectName(), QStringLiteral("loginScreen"));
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
        QCOMPARE(v.enLaPagina(QStringLiteral("campoContrasena"))->property("echoMode").toInt(),
                 2); // Password
        QVERIFY(!v.visible(QStringLiteral("cajaDeError")));
    }

    // The first Enter must move the focus without submitting; the single recorded request proves
    // it. teclear() sends the password to whatever has focus, so the check on campoContrasena
    // comes before it.
    void typingAndEnterSignIn() {
        Ventana v;
        QVERIFY(v.abrir(auth.get(), false));
        v.escribir(QStringLiteral("campoCorreo"), QStringLiteral("  admin@demo.fogonaro.co "));
        v.enter(); // moves on to the password
        QVERIFY(v.enLaPagina(QStringLiteral("campoContrasena"))->hasActiveFocus());
        v.teclear(kClaveDemo);
        v.enter();
        QTRY_VERIFY(auth->signedIn());
        const QJsonArray enviados = pedidos("POST", "/auth/login");
        QCOMPARE(enviados.size(), 1);
        QCOMPARE(enviados[0]["body"].toObject(), (QJsonObject{{"email", kAdmin}, {"password", kClaveDemo}}));
    }

    // Tries to get a second request through the keyboard while the button is disabled, since Enter
    // in the password field is a separate way in. The 800 ms delay leaves room for the checks on
    // the busy button and for both key presses before the reply arrives.
    void enterWhileASignInRunsSendsNothing() {
        b.script({{"method", "POST"},
                  {"path", "/auth/login"},
                  {"delay", 800},
                  {"times", 1},
                  {"status", 401},
                  {"body", QJsonObject{{"message", "Correo o contraseña incorrectos"}}}});
        Ventana v;
        QVERIFY(v.abrir(auth.get(), false));
        v.escribir(QStringLiteral("campoCorreo"), kAdmin);
        v.escribir(QStringLiteral("campoContrasena"), QStringLiteral(" con espacios "));
        v.pulsar(QStringLiteral("botonEntrar"));
        // Waits for the session to start before looking at the button. While it is busy the button
        // loses its text and the progress indicator appears, and both return to normal with the
        // reply.
        QTRY_VERIFY(auth->isLoading());
        QQuickItem *entrar = v.enLaPagina(QStringLiteral("botonEntrar"));
        QVERIFY(!entrar->isEnabled());
        QCOMPARE(entrar->property("text").toString(), QString());
        QVERIFY(v.visible(QStringLiteral("progresoEntrar")));
        // The click on the button may have moved the focus, so it is put back on the password
        // field; otherwise the two Enter presses would not exercise the field's own handler.
        v.enLaPagina(QStringLiteral("campoContrasena"))->forceActiveFocus();
        v.enter();
        v.enter();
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
        // Two positions by two buttons give four rows. The nested position matters because the
        // sign-in page is then not itself an item of the navigator, yet its buttons must still
        // reach it.
        for (bool anidada : {false, true}) {
            const char *donde = anidada ? "nested in the root page" : "as the first page";
            QTest::addRow("reset, %s", donde) << anidada << "botonOlvide"
                                              << "forgotPasswordScreen";
            QTest::addRow("sign-up, %s", donde) << anidada << "botonCrear"
                                                << "registerTenantScreen";
        }
    }
    // Goes in and back for each row. The depth rises from 1 to 2 and returns to 1, and the object
    // name shows which page was opened.
    void theSignInPageOpensTheOtherTwo() {
        QFETCH(bool, anidada);
        QFETCH(QString, boton);
        QFETCH(QString, pagina);
        Ventana v;
        QVERIFY(v.abrir(auth.get(), anidada));
        QCOMPARE(v.paginaActual()->objectName(),
                 anidada ? QStringLiteral("raiz") : QStringLiteral("loginScreen"));
        v.pulsar(boton);
        QTRY_COMPARE(v.profundidad(), 2);
        // The depth changes as soon as the page is pushed, while the navigator may still be busy
        // with the change. Waiting for it to settle keeps the click on the back button from
        // landing while the page is moving.
        QTRY_VERIFY(!v.navegador()->property("busy").toBool());
        QCOMPARE(v.paginaActual()->objectName(), pagina);
        v.pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v.profundidad(), 1);
    }

    // Follows the sign-up in the window: a refused attempt keeps the page open at depth 2 with the
    // error, and a successful one closes it without any further click. The session checked at the
    // end is the same object that the sign-in page passed on.
    void theSignUpPageClosesOnceSignedIn() {
        Ventana v;
        QVERIFY(v.abrir(auth.get(), false));
        v.pulsar(QStringLiteral("botonCrear"));
        QTRY_COMPARE(v.profundidad(), 2);
        QTRY_VERIFY(!v.navegador()->property("busy").toBool());
        QCOMPARE(v.paginaActual()->property("title").toString(), QStringLiteral("Registrar restaurante"));
        QCOMPARE(v.paginaActual()->property("auth").value<QObject *>(), auth.get());
        QQuickItem *logo = v.enLaPagina(QStringLiteral("logo"));
        QCOMPARE(logo->property("ancho").toReal(), 190.0);
        QVERIFY(!logo->property("sobreFondoOscuro").toBool());
        QVERIFY(!logo->property("conSlogan").toBool());
        // On the dark theme the wordmark switches to its light-on-dark form, or it could not be read.
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("oscuro"));
        // The page follows the theme through bindings, so the change is awaited. The next line
        // goes back to the light theme, because the appearance belongs to the root shared by the
        // whole run and would carry over into later tests.
        QTRY_VERIFY(logo->property("sobreFondoOscuro").toBool());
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

        // Written over the earlier "corta", not after it, as the final body shows: the password
        // sent is "cortaNOMAS", whose 10 characters pass the minimum of 8. The other fields are
        // not typed again, so this also proves that the refusal kept them.
        v.escribir(QStringLiteral("campoContrasena"), QStringLiteral("cortaNOMAS"));
        v.escribir(QStringLiteral("campoNit"), QStringLiteral(" 900123456 "));
        v.pulsar(QStringLiteral("botonCrearRestaurante"));
        QTRY_COMPARE(v.profundidad(), 1);
        QVERIFY(auth->signedIn());
        // last() is needed because the refused attempt was sent and recorded too. The blanks typed
        // around the name, the NIT and the address must be gone.
        QCOMPARE(pedidos("POST", "/auth/register-tenant").last()["body"].toObject(),
                 (QJsonObject{{"businessName", "La Brasa"},
                              {"nit", "900123456"},
                              {"adminEmail", "duena@labrasa.co"},
                              {"adminPassword", "cortaNOMAS"},
                              {"adminFullName", "Lucía Pérez"}}));
    }

    // Walks the whole recovery as a user would: empty address, code sent, blank code, refused
    // code, another code and finally the right one. Each stage starts from what the previous one
    // left on the page, so the order cannot be changed.
    void theResetPageInTwoSteps() {
        Ventana v;
        QVERIFY(v.abrir(auth.get(), false));
        v.pulsar(QStringLiteral("botonOlvide"));
        QTRY_COMPARE(v.profundidad(), 2);
        QTRY_VERIFY(!v.navegador()->property("busy").toBool());
        QCOMPARE(v.paginaActual()->property("title").toString(), QStringLiteral("Recuperar contraseña"));

        // First step.
        QCOMPARE(v.texto(QStringLiteral("titulo")), QStringLiteral("Te enviamos un código por correo"));
        QCOMPARE(v.texto(QStringLiteral("botonPrincipal")), QStringLiteral("Enviarme el código"));
        QVERIFY(!v.visible(QStringLiteral("campoCodigo")));
        QVERIFY(!v.visible(QStringLiteral("campoClaveNueva")));
        QVERIFY(!v.visible(QStringLiteral("botonOtroCodigo")));
        QVERIFY(!v.visible(QStringLiteral("textoInfo")));
        // Pressed with an empty field. The error is set without a request, which is why the next
        // lines compare at once instead of waiting.
        v.pulsar(QStringLiteral("botonPrincipal"));
        QCOMPARE(v.texto(QStringLiteral("textoDeError")), QStringLiteral("Escribe tu correo"));
        QVERIFY(v.visible(QStringLiteral("textoDeError")));
        QVERIFY(pedidos("POST", "/auth/forgot-password").isEmpty());

        v.escribir(QStringLiteral("campoCorreo"), QStringLiteral(" admin@demo.fogonaro.co"));
        v.pulsar(QStringLiteral("botonPrincipal"));

        // Second step.
        QTRY_COMPARE(v.texto(QStringLiteral("titulo")), QStringLiteral("Escribe el código que te llegó"));
        // The title can change before the request has completely ended, and the button is disabled
        // while it runs. Without this wait the next click could fall on a disabled button and be
        // lost.
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("botonPrincipal"))->isEnabled());
        QCOMPARE(v.texto(QStringLiteral("botonPrincipal")), QStringLiteral("Cambiar contraseña"));
        QVERIFY(!v.enLaPagina(QStringLiteral("campoCorreo"))->isEnabled());
        QVERIFY(v.visible(QStringLiteral("campoCodigo")));
        QVERIFY(v.visible(QStringLiteral("campoClaveNueva")));
        QVERIFY(!v.visible(QStringLiteral("textoDeError")));
        QVERIFY(v.visible(QStringLiteral("textoInfo")));
        QCOMPARE(v.texto(QStringLiteral("textoInfo")),
                 QStringLiteral("Si el correo está registrado, te enviamos un código. Vence en una hora."));
        QCOMPARE(v.texto(QStringLiteral("botonOtroCodigo")), QStringLiteral("No me llegó, enviar otro"));

        // A code of blanks with no password stops at the local check. Its error takes the place of
        // the note, which remains stored and comes back later.
        v.escribir(QStringLiteral("campoCodigo"), QStringLiteral("   "));
        v.pulsar(QStringLiteral("botonPrincipal"));
        QCOMPARE(v.texto(QStringLiteral("textoDeError")),
                 QStringLiteral("Completa el código y la contraseña nueva"));
        QVERIFY(!v.visible(QStringLiteral("textoInfo")));

        // A refused code keeps this step with the server's message.
        v.escribir(QStringLiteral("campoCodigo"), QStringLiteral("no-es-un-codigo"));
        v.escribir(QStringLiteral("campoClaveNueva"), QStringLiteral("nueva-clave-1"));
        v.pulsar(QStringLiteral("botonPrincipal"));
        // The refusal comes from the back end, so it has to be awaited, unlike the local errors
        // above. The title and the depth then show that neither the step nor the page has changed.
        QTRY_COMPARE(v.texto(QStringLiteral("textoDeError")),
                     QStringLiteral("El código no es válido o ya venció"));
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("botonPrincipal"))->isEnabled());
        QCOMPARE(v.texto(QStringLiteral("titulo")), QStringLiteral("Escribe el código que te llegó"));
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
        v.escribir(QStringLiteral("campoCodigo"),
                   QStringLiteral(" ") + codigoPara(kAdmin) + QStringLiteral(" "));
        v.pulsar(QStringLiteral("botonPrincipal"));
        QTRY_COMPARE(v.profundidad(), 1);
        // The host belongs to the window and not to the page, so the notice can be shown after the
        // page has closed. Its timer must hold the 4000 ms that the state gives in
        // duracionDelAviso().
        QObject *aviso = v.buscar(QStringLiteral("snackBarHost"));
        QTRY_VERIFY(aviso->property("abierto").toBool());
        QCOMPARE(aviso->property("texto").toString(),
                 QStringLiteral("Contraseña cambiada. Entra con la nueva."));
        QCOMPARE(aviso->findChild<QObject *>(QStringLiteral("reloj"))->property("interval").toInt(), 4000);
        QVERIFY(!auth->signedIn());
        QVERIFY(esperar(auth->login(kAdmin, QStringLiteral("nueva-clave-1"))).valor.value_or(false));
    }
};

// Creates the application object that the windows and the event loop need, then runs the slots.
// The class with Q_OBJECT is declared in this source file, so its generated .moc has to be
// included after it.
QTEST_MAIN(TestAuthScreens)
#include "tst_auth_screens.moc"
