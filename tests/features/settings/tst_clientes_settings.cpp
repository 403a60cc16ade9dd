// The customer balance and loyalty page against the fake back end: the reading of "/loyalty-config"
// (the amount rounded, the switches true only for true), the body of a save read from the fake's
// request log (key order, the amount read as money, left out when blank), the tenant settings read
// again after it, the failures and their notices, a page that closes mid-way, and the page itself
// loaded offscreen.
#include "app/fogonaro_app.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/settings/clientes_settings_state.h"
#include "features/settings/tenant_settings_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QJsonArray>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The page is the first one of a Navegador, and notices land in a SnackBarHost beside it, outside
// the page. thePageAsAPersonUsesIt finds that host by its object name, so a new name here has to
// be changed there too.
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
        initialItem: Component { ClientesSettingsScreen {} }
    }
    SnackBarHost { objectName: "snackBarHost" }
}
)";

} // namespace

// The tests share one fake back end and one application, both set up in initTestCase; init resets
// the back end and signs in again before each test. Most tests drive ClientesSettingsState
// directly, while the last two go through the page in a window.
class TestClientesSettings : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared ahead of root because members are destroyed in reverse order: the folder is removed
    // from disk when this object goes, so it has to outlive the application built on it.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    TenantSettingsProvider &ajustes() { return *root->get<TenantSettingsProvider>(); }
    AuthProvider &auth() { return *root->get<AuthProvider>(); }
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // Gives the body as the text that was sent, not as parsed JSON, because a QJsonObject sorts
    // its keys and would hide their order. "<nada>" tells a request that never went from one with
    // an empty body.
    QString ultimoTexto(const QString &method, const QString &path) {
        const QJsonArray lista = pedidos(method, path);
        return lista.isEmpty() ? QStringLiteral("<nada>")
                               : lista.last().toObject().value("rawBody").toString();
    }
    // Asks through the API, so the answer is what the server holds and not what the state
    // remembers. A failed request becomes an empty object, whose amount reads as 0 and so matches
    // neither 1000 nor 4000.
    QJsonObject configEnElServidor() {
        return esperar(root->api().get(QStringLiteral("/loyalty-config")))
            .valor.value_or(QJsonValue())
            .toObject();
    }
    // Null means that the load did not end within 20 seconds. A load that ended in failure still
    // returns a state, which is why callers that depend on the loaded values also check
    // carga()->cargado().
    std::unique_ptr<ClientesSettingsState> cargado() {
        auto estado = std::make_unique<ClientesSettingsState>(root->api(), ajustes());
        estado->cargar();
        if (!QTest::qWaitFor([&] { return !estado->carga()->ocupado(); }, 20000)) return nullptr;
        return estado;
    }
    // Watches the state's own ocupado(), which covers a save; the load has a separate one in
    // carga(). Running out of time gives false instead of failing here, so the caller has to check
    // the result.
    static bool termina(ClientesSettingsState &e) {
        return QTest::qWaitFor([&] { return !e.ocupado(); }, 20000);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // Qt Quick Controls needs the style chosen before the first QML that imports it is loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        // The address is known only after start() has succeeded, and it is set before the
        // application is built, so that code run by the constructor already finds the fake server.
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
        root->api().setTimeLimits(8s, 60s);
    }
    void cleanupTestCase() { root.reset(); }
    // The log is cleared last, so the login and the first reading of the settings stay out of the
    // counts: the save test expects exactly one GET of "/tenants/settings", its own.
    void init() {
        b.reset();
        QVERIFY(esperar(auth().login(kAdmin, kClaveDemo)).valor.value_or(false));
        QVERIFY(esperar(ajustes().load()).ok());
        b.clearRequests();
    }
    void cleanup() {
        if (auth().signedIn()) QVERIFY(esperar(auth().logout()).ok());
    }

    // The amount is expected as text because it fills an editable field. A row that leaves a key
    // out also checks its default: off for a switch, "1000" for the amount.
    void theLoadedOptions_data() {
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<bool>("puntos");
        QTest::addColumn<bool>("saldo");
        QTest::addColumn<QString>("monto");
        QTest::newRow("both on, a whole number")
            << QJsonObject{{"active", true}, {"usarSaldoAlCobrar", true}, {"amountPerPoint", 2500}} << true
            << true << "2500";
        QTest::newRow("the text 1000") << QJsonObject{{"amountPerPoint", "1000"}} << false << false << "1000";
        QTest::newRow("the text 1000.00")
            << QJsonObject{{"amountPerPoint", "1000.00"}} << false << false << "1000";
        QTest::newRow("999.6 rounds up")
            << QJsonObject{{"amountPerPoint", 999.6}} << false << false << "1000";
        // Together with the row below for -2.5, this fixes the rounding: halves move away from
        // zero. Taking the floor after adding 0.5 would also give 1501 here, but -2 there instead
        // of -3.
        QTest::newRow("1500.5 rounds half up")
            << QJsonObject{{"amountPerPoint", 1500.5}} << false << false << "1501";
        // In a reply the point is the decimal mark, so this is 1500 and a fraction. In the field
        // the point groups thousands, as the save rows show with "2.000".
        QTest::newRow("the text 1500.4")
            << QJsonObject{{"amountPerPoint", "1500.4"}} << false << false << "1500";
        QTest::newRow("a negative half goes away from zero")
            << QJsonObject{{"amountPerPoint", -2.5}} << false << false << "-3";
        QTest::newRow("missing") << QJsonObject{{"active", true}} << true << false << "1000";
        QTest::newRow("null") << QJsonObject{{"amountPerPoint", QJsonValue::Null}} << false << false
                              << "1000";
        QTest::newRow("letters") << QJsonObject{{"amountPerPoint", "mil"}} << false << false << "1000";
        QTest::newRow("a boolean amount")
            << QJsonObject{{"amountPerPoint", true}} << false << false << "1000";
        QTest::newRow("the text true is not true")
            << QJsonObject{{"active", "true"}, {"usarSaldoAlCobrar", 1}, {"amountPerPoint", 1000}} << false
            << false << "1000";
    }
    void theLoadedOptions() {
        QFETCH(QJsonObject, respuesta);
        QFETCH(bool, puntos);
        QFETCH(bool, saldo);
        QFETCH(QString, monto);
        b.script(QJsonObject{{"method", "GET"}, {"path", "/loyalty-config"}, {"body", respuesta}});
        auto estado = std::make_unique<ClientesSettingsState>(root->api(), ajustes());
        // A state is busy from its construction, before cargar() is called, so a page bound to it
        // can start with its loading view rather than with an empty form.
        QVERIFY(estado->carga()->ocupado());
        estado->cargar();
        QTRY_VERIFY(!estado->carga()->ocupado());
        QVERIFY(estado->carga()->cargado());
        QCOMPARE(estado->puntos(), puntos);
        QCOMPARE(estado->saldo(), saldo);
        QCOMPARE(estado->monto(), monto);
    }

    void aSaveSendsItsKeysInOrder_data() {
        QTest::addColumn<bool>("puntos");
        QTest::addColumn<bool>("saldo");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<QString>("cuerpo");
        QTest::newRow("2500") << true << false << "2500"
                              << R"({"active":true,"usarSaldoAlCobrar":false,"amountPerPoint":2500})";
        QTest::newRow("grouped as money: 2.000 is two thousand")
            << true << true << "2.000"
            << R"({"active":true,"usarSaldoAlCobrar":true,"amountPerPoint":2000})";
        QTest::newRow("with the symbol and blanks")
            << true << false << " $ 3.500 "
            << R"({"active":true,"usarSaldoAlCobrar":false,"amountPerPoint":3500})";
        // Text that cannot be read as an amount sends 1000, whereas the two rows below, with
        // nothing typed or just blanks, leave the key out.
        QTest::newRow("letters keep the fallback of 1000")
            << true << false << "mil"
            << R"({"active":true,"usarSaldoAlCobrar":false,"amountPerPoint":1000})";
        QTest::newRow("an empty field sends no amount") << true << true << ""
                                                        << R"({"active":true,"usarSaldoAlCobrar":true})";
        QTest::newRow("a blank field sends no amount") << false << true << "   "
                                                       << R"({"active":false,"usarSaldoAlCobrar":true})";
        // The page hides the amount while points are off, yet the save still carries the 1200 held
        // by the state.
        QTest::newRow("points off still send the amount held")
            << false << false << "1200"
            << R"({"active":false,"usarSaldoAlCobrar":false,"amountPerPoint":1200})";
    }
    void aSaveSendsItsKeysInOrder() {
        QFETCH(bool, puntos);
        QFETCH(bool, saldo);
        QFETCH(QString, monto);
        QFETCH(QString, cuerpo);
        auto estado = cargado();
        QVERIFY(estado && estado->carga()->cargado());
        QCOMPARE(estado->monto(), QStringLiteral("1000"));
        QSignalSpy avisos(estado.get(), &ClientesSettingsState::aviso);
        estado->setPuntos(puntos);
        estado->setSaldo(saldo);
        estado->setMonto(monto);
        // Flipping and typing send nothing.
        QCOMPARE(pedidos("PUT", "/loyalty-config").size(), 0);
        estado->guardar();
        // Checked with no wait in between: guardar() has to mark the state busy before it returns,
        // or termina() could see it idle and stop too early.
        QVERIFY(estado->ocupado());
        QVERIFY(termina(*estado));
        QCOMPARE(ultimoTexto("PUT", "/loyalty-config"), cuerpo);
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos.first().first().toString(), QStringLiteral("Guardado"));
        // The tenant settings were read again after the save, and follow it.
        QCOMPARE(pedidos("GET", "/tenants/settings").size(), 1);
        // Read without waiting, because the save counts as finished only after the settings have
        // been read again. The values come from the shared provider, not from the state that sent
        // them.
        QCOMPARE(ajustes().puntosActivos(), puntos);
        QCOMPARE(ajustes().usarSaldoAlCobrar(), saldo);
        // The switches and the field stay as set.
        QCOMPARE(estado->puntos(), puntos);
        // The text stays as typed: "2.000" is not rewritten as "2000", and a blank field is not
        // filled with the fallback.
        QCOMPARE(estado->monto(), monto);
    }

    void aFailedLoadOffersARetryAndSavesNothing() {
        b.script(QJsonObject{{"method", "GET"},
                             {"path", "/loyalty-config"},
                             {"status", 500},
                             {"body", QJsonObject{{"message", "Servidor caído"}}},
                             {"times", 1}});
        // The stored switches are turned on so that they differ from the defaults left by a failed
        // load, and the retry at the end has something to show. The script above matches GET, so
        // this PUT goes through.
        QVERIFY(esperar(root->api().put(QStringLiteral("/loyalty-config"),
                                        QJsonObject{{"active", true}, {"usarSaldoAlCobrar", true}}))
                    .ok());
        b.clearRequests();
        auto estado = std::make_unique<ClientesSettingsState>(root->api(), ajustes());
        QSignalSpy avisos(estado.get(), &ClientesSettingsState::aviso);
        estado->cargar();
        QTRY_VERIFY(!estado->carga()->ocupado());
        QVERIFY(!estado->carga()->cargado());
        QCOMPARE(estado->carga()->error(), QStringLiteral("No se pudo cargar: Servidor caído"));
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos.first().first().toString(), QStringLiteral("No se pudo cargar: Servidor caído"));
        // The amount is empty here, not "1000": that fallback belongs to a reply that arrived
        // without a usable amount.
        QVERIFY(!estado->puntos() && !estado->saldo() && estado->monto().isEmpty());
        // The defaults shown would switch off what the restaurant uses: nothing goes.
        estado->guardar();
        QVERIFY(!estado->ocupado());
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        QCOMPARE(pedidos("PUT", "/loyalty-config").size(), 0);
        // "Reintentar".
        estado->cargar();
        QVERIFY(estado->carga()->ocupado());
        QVERIFY(!estado->carga()->fallida());
        QTRY_VERIFY(!estado->carga()->ocupado());
        QVERIFY(estado->carga()->cargado());
        // The scripted failure was good for one request, so the retry reads the switches stored at
        // the start of the test.
        QVERIFY(estado->puntos() && estado->saldo());
    }

    // In the first two rows the PUT itself fails; in the last it is stored and the GET after it
    // fails, so the notice must not say that the save was lost. guardadoEnElServidor decides which
    // amount the server must end with.
    void aFailedSaveSaysWhyAndKeepsTheForm_data() {
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<bool>("guardadoEnElServidor");
        QTest::newRow("refused") << QJsonObject{{"method", "PUT"},
                                                {"path", "/loyalty-config"},
                                                {"status", 403},
                                                {"body", QJsonObject{{"message", "Sin permiso"}}}}
                                 << "No se pudo guardar: Sin permiso" << false;
        QTest::newRow("no answer") << QJsonObject{{"method", "PUT"},
                                                  {"path", "/loyalty-config"},
                                                  {"drop", true}}
                                   << "<empieza>No se pudo guardar: " << false;
        QTest::newRow("stored, and only the reading of the settings failed")
            << QJsonObject{{"method", "GET"},
                           {"path", "/tenants/settings"},
                           {"status", 500},
                           {"body", QJsonObject{{"message", "Caído"}}}}
            << "Guardado, pero no se pudo recargar la configuración: Caído" << true;
    }
    void aFailedSaveSaysWhyAndKeepsTheForm() {
        QFETCH(QJsonObject, guion);
        QFETCH(QString, aviso);
        QFETCH(bool, guardadoEnElServidor);
        auto estado = cargado();
        QVERIFY(estado && estado->carga()->cargado());
        QSignalSpy avisos(estado.get(), &ClientesSettingsState::aviso);
        // The script is added after the load and answers once, so it meets the save and not what
        // the test reads before it.
        guion.insert("times", 1);
        b.script(guion);
        estado->setPuntos(true);
        estado->setMonto(QStringLiteral("4000"));
        estado->guardar();
        QVERIFY(termina(*estado));
        QCOMPARE(avisos.size(), 1);
        const QString recibido = avisos.first().first().toString();
        // "<empieza>" is 9 characters long, so mid(9) leaves the 20 of "No se pudo guardar: ". The
        // notice must be longer than those 20, that is, it must give some reason.
        if (aviso.startsWith("<empieza>"))
            QVERIFY2(recibido.startsWith(aviso.mid(9)) && recibido.size() > aviso.size() - 9,
                     qPrintable(recibido));
        else
            QCOMPARE(recibido, aviso);
        QVERIFY(estado->puntos());
        QCOMPARE(estado->monto(), QStringLiteral("4000"));
        QCOMPARE(configEnElServidor().value("amountPerPoint").toInt(), guardadoEnElServidor ? 4000 : 1000);
    }

    void leavingDuringTheLoadChangesNothing() {
        const QString retenida = b.script(QJsonObject{{"method", "GET"},
                                                      {"path", "/loyalty-config"},
                                                      {"hold", true},
                                                      {"body", QJsonObject{{"active", true}}},
                                                      {"times", 1}});
        auto estado = std::make_unique<ClientesSettingsState>(root->api(), ajustes());
        estado->cargar();
        // Waiting for the fake to hold the request makes sure it is under way; destroying the
        // state sooner might test a load that was never sent.
        QTRY_COMPARE(b.held(retenida), 1);
        estado.reset();
        QCOMPARE(b.release(retenida), 1);
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        QCOMPARE(pedidos("GET", "/loyalty-config").size(), 1);
        QCOMPARE(pedidos("GET", "/tenants/settings").size(), 0);
    }

    void leavingDuringASaveShowsNothingButTheSettingsFollow() {
        auto estado = cargado();
        QVERIFY(estado);
        // The spy outlives the state it listens to and keeps its count, so it can be read after
        // the reset.
        QSignalSpy avisos(estado.get(), &ClientesSettingsState::aviso);
        // The change is stored at once; its reply waits until the page is gone.
        const QString retenida = b.script(QJsonObject{{"method", "PUT"},
                                                      {"path", "/loyalty-config"},
                                                      {"passthrough", true},
                                                      {"holdReply", true},
                                                      {"times", 1}});
        estado->setPuntos(true);
        estado->guardar();
        QTRY_COMPARE(b.held(retenida), 1);
        estado.reset();
        QCOMPARE(b.release(retenida), 1);
        QCOMPARE(avisos.size(), 0);
        // The provider belongs to the application, so the reading of the settings that follows the
        // save goes on without the state; it ends later, hence the wait.
        QTRY_VERIFY(ajustes().puntosActivos());
    }

    void thePageAsAPersonUsesIt() {
        // The reply is held so that the loading view lasts as long as the test needs to look at
        // it. Its "1000.00" must reach the field as "1000".
        const QString carga = b.script(QJsonObject{
            {"method", "GET"},
            {"path", "/loyalty-config"},
            {"hold", true},
            {"times", 1},
            {"body",
             QJsonObject{{"active", false}, {"usarSaldoAlCobrar", true}, {"amountPerPoint", "1000.00"}}}});
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, "qrc:/tst_clientes_settings.qml", {}, true));
        QTRY_VERIFY(v.paginaActual());
        // A ring and nothing else while it loads.
        QTRY_VERIFY(v.visible("progresoDeCarga"));
        QVERIFY(!v.visible("formulario"));
        QTRY_COMPARE(b.held(carga), 1);
        QVERIFY(v.visible("progresoDeCarga") && !v.visible("formulario"));
        QCOMPARE(b.release(carga), 1);
        QTRY_VERIFY(v.visible("formulario"));
        QVERIFY(!v.visible("progresoDeCarga"));
        QVERIFY(v.enLaPagina("interruptorSaldoControl")->property("checked").toBool());
        QVERIFY(!v.enLaPagina("interruptorPuntosControl")->property("checked").toBool());
        QVERIFY(!v.visible("campoMonto"));
        v.pulsar("interruptorPuntosControl");
        QTRY_VERIFY(v.visible("campoMonto"));
        QCOMPARE(v.texto("textoMonto"), QStringLiteral("1000"));
        {
            // Done after the amount has appeared, so that its field is on the page when the
            // accessible names are checked.
            const nombres_accesibles::Revision r = nombres_accesibles::revisar(v.window->contentItem());
            QVERIFY2(r.sinNombre.isEmpty(), qPrintable(r.sinNombre.join(", ")));
            QVERIFY2(r.malNombrados.isEmpty(), qPrintable(r.malNombrados.join(", ")));
        }
        v.escribir("textoMonto", QStringLiteral("2.500"));
        v.pulsar("interruptorSaldoControl");
        QCOMPARE(pedidos("PUT", "/loyalty-config").size(), 0);
        v.pulsar("botonGuardar");
        QObject *avisos = v.raiz->findChild<QObject *>(QStringLiteral("snackBarHost"));
        QVERIFY(avisos);
        QTRY_COMPARE(avisos->property("texto").toString(), QStringLiteral("Guardado"));
        QCOMPARE(ultimoTexto("PUT", "/loyalty-config"),
                 QStringLiteral(R"({"active":true,"usarSaldoAlCobrar":false,"amountPerPoint":2500})"));
        // No wait is needed: "Guardado" appears after the settings have been read again, since a
        // failed reading gives a different notice.
        QVERIFY(ajustes().puntosActivos());
        QVERIFY(!ajustes().usarSaldoAlCobrar());
    }

    void thePageAfterAFailedLoad() {
        b.script(QJsonObject{{"method", "GET"},
                             {"path", "/loyalty-config"},
                             {"status", 503},
                             {"body", QJsonObject{{"message", "En mantenimiento"}}},
                             {"times", 1}});
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, "qrc:/tst_clientes_settings.qml", {}, true));
        QTRY_VERIFY(v.paginaActual());
        QTRY_VERIFY(v.visible("falloDeCarga"));
        QCOMPARE(v.texto("textoDelFallo"), QStringLiteral("No se pudo cargar: En mantenimiento"));
        QVERIFY(!v.visible("formulario"));
        // The script answered once, so this second request gets the fake's usual reply.
        v.pulsar("botonReintentar");
        QTRY_VERIFY(v.visible("formulario"));
        QVERIFY(v.enLaPagina("botonGuardar")->isEnabled());
    }
};

FOG_QTEST_MAIN(TestClientesSettings)
#include "tst_clientes_settings.moc"
