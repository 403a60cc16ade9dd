// The electronic-invoicing page against the fake back end: the configuration read at creation (card
// text and the secret's hint by hasCredentials), the body of a save read from the fake's request log
// (trimmed ids, the secret only when something is left), the failures, and the secret itself: typed
// on the page while every logging category is captured, it reaches the server and nothing else.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/invoicing/invoice_provider.h"
#include "features/settings/invoicing_settings_state.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QDirIterator>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QMutex>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The settings page is the first page of the Navegador, so it is created, and reads its
// configuration, as soon as the window loads. A script for that read has to be in place before the
// window is opened.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import Fogonaro

ApplicationWindow {
    width: 900
    height: 760
    visible: true
    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: Component { InvoicingSettingsScreen {} }
    }
    SnackBarHost { objectName: "snackBarHost" }
}
)";

// The expected texts are written out here and not taken from the state, so a change of wording in
// the page makes the tests fail.
const QString kSinCredenciales = QStringLiteral(
    "Aún no hay credenciales de Factus configuradas — la facturación DIAN no estará disponible hasta que "
    "se guarden y se active abajo.");
const QString kConCredenciales =
    QStringLiteral("Credenciales guardadas. Deja el campo de secreto vacío para conservarlas.");

// Every line any category writes while it is installed, debug included.
class Bitacora {
public:
    // The list is emptied before the handler is installed, so each capture starts from nothing.
    // The rules switch on debug and info messages that categories may leave off by default. The
    // list and its lock are static, so two captures must not overlap.
    Bitacora() {
        s_lineas.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\n*.info=true"));
        m_anterior = qInstallMessageHandler(&Bitacora::anotar);
    }
    // Puts back the earlier handler and clears the filter rules, so the next test logs as before.
    // The collected lines stay until another capture starts.
    ~Bitacora() {
        qInstallMessageHandler(m_anterior);
        QLoggingCategory::setFilterRules(QString());
    }
    [[nodiscard]] static QStringList lineas() {
        // Messages can arrive from other threads, so the list is copied under the lock and the
        // caller goes through its own copy.
        QMutexLocker candado(&s_candado);
        return s_lineas;
    }

private:
    // Qt may call this from any thread, hence the lock. Nothing in here may log: the message would
    // come back into this function and wait on a mutex already held. Messages are stored and not
    // passed on to the earlier handler.
    static void anotar(QtMsgType, const QMessageLogContext &contexto, const QString &mensaje) {
        QMutexLocker candado(&s_candado);
        // The category pointer is checked because building a string from it relies on a real text;
        // the name is kept so that a failure shows which category wrote the line.
        s_lineas << QString::fromLatin1(contexto.category ? contexto.category : "") + QStringLiteral(": ") +
                        mensaje;
    }
    // The handler is a plain function pointer with no room for an object, so what it writes to has
    // to be static.
    static inline QStringList s_lineas;
    static inline QMutex s_candado;
    QtMessageHandler m_anterior = nullptr;
};

// Every property of `raiz` and of the objects below it, written as text, that holds `buscado`.
QStringList propiedadesCon(QObject *raiz, const QString &buscado) {
    // `buscado` must not be empty: every text contains the empty string, so each property would be
    // reported. An object reached by two routes is listed twice, which does not matter to callers
    // that ask only whether the result is empty.
    QStringList out;
    QList<QObject *> objetos{raiz};
    objetos += raiz->findChildren<QObject *>();
    // In Qt Quick the visual tree and the QObject tree are separate, and an item can be shown
    // under a parent that does not own it. When the root is itself an item, its visual children
    // are walked as well.
    if (auto *item = qobject_cast<QQuickItem *>(raiz)) {
        // A std::function, because the lambda has to call itself by name.
        std::function<void(QQuickItem *)> visuales = [&](QQuickItem *i) {
            for (QQuickItem *h : i->childItems()) {
                objetos << h;
                objetos += h->findChildren<QObject *>();
                visuales(h);
            }
        };
        visuales(item);
    }
    for (QObject *o : std::as_const(objetos)) {
        const QMetaObject *mo = o->metaObject();
        for (int i = 0; i < mo->propertyCount(); ++i) {
            // Reading a property runs its getter, so the search sees the value as it is at this
            // moment.
            const QVariant valor = mo->property(i).read(o);
            // A value that cannot be turned into text counts as empty and so never matches.
            const QString texto = valor.canConvert<QString>() ? valor.toString() : QString();
            if (texto.contains(buscado))
                out << QString::fromLatin1(mo->className()) + QLatin1Char('.') +
                           QLatin1String(mo->property(i).name());
        }
    }
    return out;
}

} // namespace

// The back end and the app are shared by all the tests; init() resets the first and signs in
// again. The states under test are made anew in each test, so no form contents pass from one to
// the next.
class TestInvoicingSettings : public QObject {
    Q_OBJECT
    TestBackend b;
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    AuthProvider &auth() { return *root->get<AuthProvider>(); }
    InvoiceProvider &facturas() { return *root->get<InvoiceProvider>(); }
    // The cast is not checked at run time. It holds as long as plataformaDePrueba supplies a
    // PreferenciasEnMemoria, whose stored values the secret test reads directly.
    PreferenciasEnMemoria &preferencias() {
        return static_cast<PreferenciasEnMemoria &>(root->preferencias());
    }
    // Asks the fake's log for the requests with this method and path, in the order the tests index
    // them. The values go into the query as they are, so they must not contain characters such as
    // "&".
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // Gives the exact text of the last body, so key order and missing keys can be compared. The
    // marker keeps "no request at all" apart from a request with an empty body.
    QString ultimoTexto(const QString &method, const QString &path) {
        const QJsonArray lista = pedidos(method, path);
        return lista.isEmpty() ? QStringLiteral("<nada>")
                               : lista.last().toObject().value("rawBody").toString();
    }
    // Replaces the answer to the next read of the configuration only; the one after it comes from
    // the back end.
    void servir(const QJsonObject &config) {
        b.script(QJsonObject{
            {"method", "GET"}, {"path", "/tenants/invoicing-config"}, {"body", config}, {"times", 1}});
    }
    // Returns a state whose load has ended, well or badly, and null only when it is still busy
    // after 20 seconds. Callers must check the pointer first and then cargado() or fallida().
    std::unique_ptr<InvoicingSettingsState> cargado() {
        auto estado = std::make_unique<InvoicingSettingsState>(facturas());
        estado->cargar();
        if (!QTest::qWaitFor([&] { return !estado->carga()->ocupado(); }, 20000)) return nullptr;
        return estado;
    }
    static bool termina(InvoicingSettingsState &e) {
        return QTest::qWaitFor([&] { return !e.ocupado(); }, 20000);
    }
    // Stores a full set of credentials through the provider, and then empties the request log so
    // that this PUT is not mistaken for one sent by the state under test.
    void conCredenciales() {
        CambioDeFacturacion c;
        c.factusClientId = QStringLiteral("cliente-1");
        c.factusClientSecret = QStringLiteral("secreto-anterior");
        c.factusNumberingRangeId = QStringLiteral("8");
        QVERIFY(esperar(facturas().updateConfig(c)).ok());
        b.clearRequests();
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // The style must be chosen before the first window loads Qt Quick Controls; later it would
        // have no effect.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
        root->api().setTimeLimits(8s, 60s);
    }
    void cleanupTestCase() { root.reset(); }
    void init() {
        b.reset();
        QVERIFY(esperar(auth().login(kAdmin, kClaveDemo)).valor.value_or(false));
        // The login leaves requests in the log. Clearing it lets a test count just what it causes
        // itself.
        b.clearRequests();
    }
    void cleanup() {
        // A test may end signed in as someone else or, after a failed login, not at all, so the
        // logout depends on the session.
        if (auth().signedIn()) QVERIFY(esperar(auth().logout()).ok());
    }

    void theLoadedConfiguration_data() {
        QTest::addColumn<QJsonObject>("config");
        QTest::addColumn<bool>("sandbox");
        QTest::addColumn<bool>("activa");
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QString>("rango");
        QTest::addColumn<QString>("tarjeta");
        QTest::addColumn<QString>("pista");
        // Null ids reach the fields as empty text. With no credentials the secret's hint is empty
        // too.
        QTest::newRow("nothing stored") << QJsonObject{{"provider", "FACTUS"},
                                                       {"sandbox", true},
                                                       {"active", false},
                                                       {"hasCredentials", false},
                                                       {"factusClientId", QJsonValue::Null},
                                                       {"factusNumberingRangeId", QJsonValue::Null}}
                                        << true << false << ""
                                        << "" << kSinCredenciales << "";
        // The hint "(sin cambios)" appears only when credentials are stored, since only then does
        // an empty secret field keep something.
        QTest::newRow("credentials stored, live") << QJsonObject{{"sandbox", false},
                                                                 {"active", true},
                                                                 {"hasCredentials", true},
                                                                 {"factusClientId", "cliente-1"},
                                                                 {"factusNumberingRangeId", "18764"}}
                                                  << false << true << "cliente-1"
                                                  << "18764" << kConCredenciales << "(sin cambios)";
        // A missing sandbox key means true, so a reply that leaves it out never switches the page
        // to live invoicing. The missing hasCredentials counts as false.
        QTest::newRow("no sandbox key: sandbox on") << QJsonObject{{"active", true}} << true << true << ""
                                                    << "" << kSinCredenciales << "";
        // With no keys at all the defaults are sandbox on, invoicing off, and no credentials.
        QTest::newRow("an empty object") << QJsonObject{} << true << false << ""
                                         << "" << kSinCredenciales << "";
    }
    void theLoadedConfiguration() {
        QFETCH(QJsonObject, config);
        QFETCH(bool, sandbox);
        QFETCH(bool, activa);
        QFETCH(QString, clientId);
        QFETCH(QString, rango);
        QFETCH(QString, tarjeta);
        QFETCH(QString, pista);
        servir(config);
        auto estado = std::make_unique<InvoicingSettingsState>(facturas());
        // The load counts as busy from construction, before cargar() is called. A page built on
        // this state therefore starts by waiting and not with an empty form.
        QVERIFY(estado->carga()->ocupado());
        // Before anything is held the card says there are no credentials.
        QCOMPARE(estado->textoDeLaTarjeta(), kSinCredenciales);
        estado->cargar();
        QTRY_VERIFY(!estado->carga()->ocupado());
        QVERIFY(estado->carga()->cargado());
        QCOMPARE(estado->sandbox(), sandbox);
        QCOMPARE(estado->activa(), activa);
        QCOMPARE(estado->clientId(), clientId);
        QCOMPARE(estado->rango(), rango);
        QCOMPARE(estado->textoDeLaTarjeta(), tarjeta);
        QCOMPARE(estado->pistaDelSecreto(), pista);
    }

    // Each expected body is the full text of the request, so a key that should be absent fails the
    // comparison as surely as a wrong value. Sandbox is true in all the rows because no row
    // changes the loaded default.
    void aSaveSendsTrimmedIdsAndTheSecretOnlyWhenTyped_data() {
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QString>("secreto");
        QTest::addColumn<QString>("rango");
        QTest::addColumn<QString>("cuerpo");
        QTest::newRow("everything, with blanks around")
            << "  cliente-2 "
            << "  s3cr3t  "
            << " 99 "
            << R"({"sandbox":true,"factusClientId":"cliente-2","factusClientSecret":"s3cr3t","factusNumberingRangeId":"99","active":true})";
        // The key is left out altogether; it is not sent as an empty string.
        QTest::newRow("an empty secret keeps the stored one")
            << "cliente-1"
            << ""
            << "8"
            << R"({"sandbox":true,"factusClientId":"cliente-1","factusNumberingRangeId":"8","active":true})";
        // Spaces and a tab trim down to nothing, so this sends the same body as the row above.
        QTest::newRow("a secret of only spaces is not sent")
            << "cliente-1"
            << "   \t"
            << "8"
            << R"({"sandbox":true,"factusClientId":"cliente-1","factusNumberingRangeId":"8","active":true})";
        // Ids and secret differ here: an id left blank is sent as "" and erases the stored one,
        // while a blank secret is not sent and erases nothing.
        QTest::newRow("cleared ids go as empty text")
            << "   "
            << ""
            << ""
            << R"({"sandbox":true,"factusClientId":"","factusNumberingRangeId":"","active":true})";
    }
    void aSaveSendsTrimmedIdsAndTheSecretOnlyWhenTyped() {
        QFETCH(QString, clientId);
        QFETCH(QString, secreto);
        QFETCH(QString, rango);
        QFETCH(QString, cuerpo);
        // The credentials go in before the state loads, so the form starts from a stored id, range
        // and secret, and the rows can show what a save keeps or clears.
        conCredenciales();
        auto estado = cargado();
        QVERIFY(estado && estado->carga()->cargado());
        QVERIFY(estado->tieneCredenciales());
        QSignalSpy limpiar(estado.get(), &InvoicingSettingsState::secretoGuardado);
        QSignalSpy avisos(estado.get(), &InvoicingSettingsState::aviso);
        estado->setClientId(clientId);
        estado->setRango(rango);
        estado->setActiva(true);
        // The secret is handed over as an argument of the call. The ids, in contrast, are set on
        // the state beforehand.
        estado->guardar(secreto);
        QVERIFY(estado->ocupado());
        QVERIFY(termina(*estado));
        QCOMPARE(ultimoTexto("PUT", "/tenants/invoicing-config"), cuerpo);
        // The signal comes once for a successful save even in the rows where no secret was sent.
        QCOMPARE(limpiar.size(), 1);
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos.first().first().toString(), QStringLiteral("Configuración guardada"));
        // The reply is kept: the card and the hint follow it. The fields keep what is on screen.
        const bool credenciales = !clientId.trimmed().isEmpty();
        // In the last row the client id is erased, so the reply reports no credentials and the
        // card goes back to its first text. In the other rows an id remains and the card says they
        // are stored.
        QCOMPARE(estado->tieneCredenciales(), credenciales);
        QCOMPARE(estado->textoDeLaTarjeta(), credenciales ? kConCredenciales : kSinCredenciales);
        // The field keeps "  cliente-2 " with its blanks although "cliente-2" was sent: trimming
        // applies to the request and not to the text on screen.
        QCOMPARE(estado->clientId(), clientId);
        QVERIFY(estado->activa());
    }

    void aFailedLoadSaysWhyAndSavesNothing_data() {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("error");
        QTest::newRow("the server fails") << kAdmin
                                          << QJsonObject{{"method", "GET"},
                                                         {"path", "/tenants/invoicing-config"},
                                                         {"status", 500},
                                                         {"body", QJsonObject{{"message", "Servidor caído"}}},
                                                         {"times", 1}}
                                          << "Servidor caído";
        // The text "sí" stands where a boolean is expected. The load must fail rather than fall
        // back to a default; the wording of the error is left open by the marker.
        QTest::newRow("an unreadable reply") << kAdmin
                                             << QJsonObject{{"method", "GET"},
                                                            {"path", "/tenants/invoicing-config"},
                                                            {"body", QJsonObject{{"sandbox", "sí"}}},
                                                            {"times", 1}}
                                             << "<cualquiera>";
        // No script is needed here, because the refusal comes from the role of the user and not
        // from a broken reply.
        QTest::newRow("not an administrator")
            << kCajero << QJsonObject{} << "Solo un administrador puede ver la facturación electrónica";
    }
    void aFailedLoadSaysWhyAndSavesNothing() {
        QFETCH(QString, quien);
        QFETCH(QJsonObject, guion);
        QFETCH(QString, error);
        // init() has signed in as the administrator, so another user needs a logout and a login
        // first.
        if (quien != kAdmin) {
            QVERIFY(esperar(auth().logout()).ok());
            QVERIFY(esperar(auth().login(quien, kClaveDemo)).valor.value_or(false));
        }
        if (!guion.isEmpty()) b.script(guion);
        auto estado = cargado();
        QVERIFY(estado);
        QVERIFY(!estado->carga()->cargado());
        // A failed load has ended without data, which differs from one still running. Both flags
        // are checked because the page shows its error and its form by them.
        QVERIFY(estado->carga()->fallida());
        if (error != "<cualquiera>") QCOMPARE(estado->carga()->error(), error);
        estado->guardar(QStringLiteral("algo"));
        // guardar() must turn back at once, since a save from here would send defaults over a
        // configuration that was never read. Not being busy right after the call shows that
        // nothing was started.
        QVERIFY(!estado->ocupado());
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        QCOMPARE(pedidos("PUT", "/tenants/invoicing-config").size(), 0);
        // The scripts serve one reply, so the administrator's second load gets the real
        // configuration and must clear the failure. The cashier would be refused again and is left
        // out.
        if (quien == kAdmin) {
            estado->cargar();
            QTRY_VERIFY(!estado->carga()->ocupado());
            QVERIFY(estado->carga()->cargado());
            QVERIFY(!estado->carga()->fallida());
        }
    }

    // After a refusal the typed values stay, so the user can correct one and save again without
    // filling in the form anew.
    void aFailedSaveSaysWhyAndKeepsEverything() {
        auto estado = cargado();
        QVERIFY(estado && estado->carga()->cargado());
        QSignalSpy limpiar(estado.get(), &InvoicingSettingsState::secretoGuardado);
        QSignalSpy avisos(estado.get(), &InvoicingSettingsState::aviso);
        b.script(QJsonObject{{"method", "PUT"},
                             {"path", "/tenants/invoicing-config"},
                             {"status", 400},
                             {"body", QJsonObject{{"message", "Rango de numeración desconocido"}}},
                             {"times", 1}});
        estado->setRango(QStringLiteral("77"));
        estado->setSandbox(false);
        estado->guardar(QStringLiteral("nuevo"));
        QVERIFY(termina(*estado));
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos.first().first().toString(), QStringLiteral("Rango de numeración desconocido"));
        // Without this signal the page is not told to empty the secret field, so the text typed
        // there survives the refusal.
        QCOMPARE(limpiar.size(), 0);
        QCOMPARE(estado->rango(), QStringLiteral("77"));
        QVERIFY(!estado->sandbox());
        // The state still holds the configuration from before the save, which had no credentials;
        // a refused change must not alter it.
        QVERIFY(!estado->tieneCredenciales());
    }

    void aReplyAfterThePageClosedIsDropped() {
        // The change is stored at once; its reply waits until the page is gone.
        const QString retenida = b.script(QJsonObject{{"method", "PUT"},
                                                      {"path", "/tenants/invoicing-config"},
                                                      {"passthrough", true},
                                                      {"holdReply", true},
                                                      {"times", 1}});
        auto estado = cargado();
        QVERIFY(estado);
        estado->setClientId(QStringLiteral("tarde"));
        estado->guardar(QStringLiteral("x"));
        // Waits until the answer is being held, which means the change is already stored when the
        // state is destroyed.
        QTRY_COMPARE(b.held(retenida), 1);
        // Destroys the state with its save still open. The reply released next finds no one, and
        // must not touch the freed object.
        estado.reset();
        QCOMPARE(b.release(retenida), 1);
        QCOMPARE(pedidos("PUT", "/tenants/invoicing-config").size(), 1);
        // This round trip keeps the event loop running after the release and also proves that the
        // change itself was kept, though the page never heard of it.
        const auto guardada = esperar(facturas().getConfig());
        QVERIFY(guardada.ok());
        QCOMPARE(guardada.valor->factusClientId().value_or(QString()), QStringLiteral("tarde"));
    }

    // The secret: typed on the page, sent once, then nowhere: no log line of any category, no
    // property, no preference, no file.
    void theSecretGoesToTheServerAndNowhereElse() {
        // An unusual text, so that finding it anywhere means the secret itself got there and not a
        // chance match.
        const QString secreto = QStringLiteral("Zq7-secreto-unico-81f3");
        // The capture starts before the window exists, so messages from loading the page are
        // included. Being declared first, it also outlasts the window.
        Bitacora bitacora;
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, "qrc:/tst_invoicing_settings.qml", {}, true));
        QTRY_VERIFY(v.visible("formulario"));
        QCOMPARE(v.texto("textoDeLaTarjeta"), kSinCredenciales);
        QQuickItem *campo = v.enLaPagina("textoSecreto");
        QVERIFY(campo);
        // No credentials are stored yet, so the field must not suggest that there is a secret to
        // keep.
        QCOMPARE(campo->property("placeholderText").toString(), QString());
        // TextInput.Password
        QCOMPARE(campo->property("echoMode").toInt(), 2);
        QCOMPARE(campo->property("passwordCharacter").toString(), QStringLiteral("•"));
        // The hints are a bit mask, so each flag is tested separately and others may be set
        // besides. Together they ask the on-screen keyboard not to capitalise, predict or remember
        // what is typed.
        const int pistas = campo->property("inputMethodHints").toInt();
        QVERIFY(pistas & Qt::ImhNoAutoUppercase);
        QVERIFY(pistas & Qt::ImhNoPredictiveText);
        QVERIFY(pistas & Qt::ImhSensitiveData);

        {
            const nombres_accesibles::Revision r = nombres_accesibles::revisar(v.window->contentItem());
            QVERIFY2(r.sinNombre.isEmpty(), qPrintable(r.sinNombre.join(", ")));
            QVERIFY2(r.malNombrados.isEmpty(), qPrintable(r.malNombrados.join(", ")));
        }
        v.escribir("textoClientId", QStringLiteral("cliente-9"));
        v.escribir("textoSecreto", secreto);
        v.pulsar("botonGuardar");
        QObject *avisos = v.raiz->findChild<QObject *>(QStringLiteral("snackBarHost"));
        // The notice appears after the reply has been handled, so it marks the point from which
        // the request log and the cleared field can be checked.
        QTRY_COMPARE(avisos->property("texto").toString(), QStringLiteral("Configuración guardada"));
        const QJsonArray enviados = pedidos("PUT", "/tenants/invoicing-config");
        QCOMPARE(enviados.size(), 1);
        QCOMPARE(enviados.first().toObject()["body"].toObject()["factusClientSecret"].toString(), secreto);

        QCOMPARE(campo->property("text").toString(), QString());
        QCOMPARE(campo->property("placeholderText").toString(), QStringLiteral("(sin cambios)"));
        QCOMPARE(v.texto("textoDeLaTarjeta"), kConCredenciales);

        // Proves that the capture is working; with an empty list the loop below would pass without
        // checking a single line.
        QVERIFY(!Bitacora::lineas().isEmpty());
        for (const QString &linea : Bitacora::lineas())
            QVERIFY2(!linea.contains(secreto), qPrintable(linea));
        // Runs after the field has been emptied. Earlier it would find the secret in the field's
        // own text property.
        const QStringList propiedades = propiedadesCon(v.raiz.get(), secreto);
        QVERIFY2(propiedades.isEmpty(), qPrintable(propiedades.join(", ")));
        // The provider and the client both took part in sending the secret, so they are searched
        // apart from the window's objects.
        QVERIFY(propiedadesCon(&facturas(), secreto).isEmpty());
        QVERIFY(propiedadesCon(&root->api(), secreto).isEmpty());
        for (auto it = preferencias().datos.cbegin(); it != preferencias().datos.cend(); ++it)
            QVERIFY2(!it.value().toString().contains(secreto), qPrintable(it.key()));
        // Goes through the folder given to the app with its subfolders and hidden files. Each file
        // must open, because one that cannot be read would otherwise count as free of the secret.
        QDirIterator archivos(carpeta.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (archivos.hasNext()) {
            QFile f(archivos.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(secreto.toUtf8()), qPrintable(f.fileName()));
        }

        // Saving again with the field empty, then blank, sends no secret.
        v.pulsar("botonGuardar");
        QTRY_COMPARE(pedidos("PUT", "/tenants/invoicing-config").size(), 2);
        v.escribir("textoSecreto", QStringLiteral("   "));
        // The button is disabled while a save is running. Pressing before the second save has
        // ended would do nothing, and the third request would never come.
        QTRY_VERIFY(v.enLaPagina("botonGuardar")->isEnabled());
        v.pulsar("botonGuardar");
        QTRY_COMPARE(pedidos("PUT", "/tenants/invoicing-config").size(), 3);
        const QJsonArray despues = pedidos("PUT", "/tenants/invoicing-config");
        // Position 0 is the first save, which did carry the secret; positions 1 and 2 are the
        // saves with an empty and a blank field.
        for (int i = 1; i < 3; ++i)
            QVERIFY(!despues.at(i).toObject()["body"].toObject().contains("factusClientSecret"));
        // Lets the third save finish before the configuration is read back and the window is
        // destroyed.
        QTRY_VERIFY(v.enLaPagina("botonGuardar")->isEnabled());
        // The stored secret was kept.
        QVERIFY(esperar(facturas().getConfig()).valor->hasCredentials());
    }

    void thePageAfterAFailedLoad() {
        // Scripted before the window opens, because the page loads its configuration as it is
        // created. It serves once, so the retry gets the real answer.
        b.script(QJsonObject{{"method", "GET"},
                             {"path", "/tenants/invoicing-config"},
                             {"status", 500},
                             {"body", QJsonObject{{"message", "Servidor caído"}}},
                             {"times", 1}});
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, "qrc:/tst_invoicing_settings.qml", {}, true));
        QTRY_VERIFY(v.visible("falloDeCarga"));
        QCOMPARE(v.texto("textoDelFallo"), QStringLiteral("Servidor caído"));
        // The title bar stays in place when the load fails; only the form gives way to the
        // message.
        QCOMPARE(v.texto("tituloDeLaBarra"), QStringLiteral("Facturación DIAN (Factus)"));
        QVERIFY(!v.visible("formulario"));
        v.pulsar("botonReintentar");
        // A successful retry brings up the form on the same page, without opening it again.
        QTRY_VERIFY(v.visible("formulario"));
    }
};

FOG_QTEST_MAIN(TestInvoicingSettings)
#include "tst_invoicing_settings.moc"
