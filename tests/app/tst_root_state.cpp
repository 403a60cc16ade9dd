// The root screen's routing: the route table on its own, then whole roots over fakes of the machine
// against the fake back end (what is asked once per sign-in, which branch room the realtime channel
// is in, what reaches the forwarding), and the shell's pages for each route, offscreen.
#include "app/fogonaro_app.h"
#include "app/root_state.h"
#include "core/carga.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/net/socket_client.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/branch/create_first_branch_state.h"
#include "features/orders/orders_provider.h"
#include "features/tables/tables_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
const QString kSalaCentro = QStringLiteral("branch:branch-centro");
const QString kSalaNorte = QStringLiteral("branch:branch-norte");

// The application's shell, as main() loads it.
const char *kVentana = R"(
import Fogonaro
Main {}
)";
} // namespace

Q_DECLARE_METATYPE(RootState::Ruta)

class TestRootState : public QObject {
    Q_OBJECT
    TestBackend b;
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> app;
    RootState *estado = nullptr;
    // Each route the state went through, in order, from its first one.
    QList<RootState::Ruta> recorrido;

    // A root over fakes of the machine; with `tokenGuardado`, a session saved by an earlier run; with
    // `marca`, what the preferences say about a session left saved ("1", "0").
    // `fallosDeLectura` reads of the store fail first.
    void arrancar(const std::optional<QString> &tokenGuardado = std::nullopt,
                  const std::optional<QString> &marca = std::nullopt, int fallosDeLectura = 0) {
        Plataforma plataforma = plataformaDePrueba(carpeta);
        if (marca)
            plataforma.preferencias->ponerTexto(QLatin1String(RootState::kClaveSesionGuardada), *marca);
        if (tokenGuardado || fallosDeLectura > 0) {
            auto almacen = std::make_unique<AlmacenEnMemoria>();
            if (tokenGuardado) almacen->valores.insert(AuthProvider::kClaveDelToken, *tokenGuardado);
            almacen->fallosDeLectura = fallosDeLectura;
            plataforma.almacenSeguro = std::move(almacen);
        }
        app = std::make_unique<FogonaroApp>(std::move(plataforma));
        app->api().setTimeLimits(8s, 60s);
        estado = &app->rootState();
        recorrido = {estado->ruta()};
        connect(estado, &RootState::changed, this, [this] {
            if (recorrido.constLast() != estado->ruta()) recorrido << estado->ruta();
        });
    }
    AuthProvider &auth() { return *app->get<AuthProvider>(); }
    BranchProvider &branches() { return *app->get<BranchProvider>(); }
    void entrar(const QString &email) {
        auto r = esperar(auth().login(email, kClaveDemo));
        QVERIFY2(r.valor.value_or(false), qPrintable(auth().error().value_or(QString())));
    }
    [[nodiscard]] QString marca() const {
        return app->preferencias()
            .texto(QLatin1String(RootState::kClaveSesionGuardada))
            .value_or(QStringLiteral("<nada>"));
    }
    void salir() {
        auto r = esperar(auth().logout());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }
    // A restaurant of its own, with no branch yet, signed in as its administrator.
    void entrarEnRestauranteNuevo() {
        QVERIFY(esperar(auth().registerTenant(QStringLiteral("La Brasa"), {}, QStringLiteral("ana@brasa.co"),
                                              QStringLiteral("clave1234"), QStringLiteral("Ana")))
                    .valor.value_or(false));
    }
    int pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path)).size();
    }
    // The rooms the server has the current session's realtime connection in; "<sin conexión>" while
    // the server knows no connection of it.
    QStringList salas() {
        const QString token = app->api().accessToken().value_or(QString());
        for (const QJsonValue &s : b.sockets()) {
            if (s["token"].toString() != token) continue;
            QStringList out;
            for (const QJsonValue &sala : s["rooms"].toArray())
                out << sala.toString();
            return out;
        }
        return {QStringLiteral("<sin conexión>")};
    }
    int emitirPedidoCreado(const QString &branchId, const QString &orderId) {
        return b.emitEvent(
            QStringLiteral("order.created"),
            QJsonObject{{"type", "order.created"}, {"orderId", orderId}, {"branchId", branchId}}, branchId);
    }
    // Lets whatever was going to happen happen, so that a count that must stay the same is read late.
    // Not an order: what it guards against is a request nobody should send, and nothing the client
    // must do afterwards would show that it was not sent. A loaded machine can only make this look
    // miss a fault, never fail a sound program.
    static void dejarPasar() { QTest::qWait(300); }
    // The ids of the "order.created" events forwarded so far, read after one more event of the same
    // room has come through: the realtime channel delivers in order, so an extra copy of an earlier
    // event would have arrived before it.
    QStringList reenviadosHastaLaMarca(QSignalSpy &reenviados, const QString &branchId) {
        const QString marcaFinal = QStringLiteral("o-marca-final");
        if (emitirPedidoCreado(branchId, marcaFinal) != 1) return {QStringLiteral("<la marca no llegó>")};
        QStringList ids;
        const auto ultimo = [&] {
            return reenviados.isEmpty()
                       ? QString()
                       : reenviados.constLast().at(0).toJsonObject().value("orderId").toString();
        };
        if (!QTest::qWaitFor([&] { return ultimo() == marcaFinal; }, 20000))
            return {QStringLiteral("<la marca no llegó>")};
        for (const QList<QVariant> &senal : std::as_const(reenviados))
            ids << senal.at(0).toJsonObject().value("orderId").toString();
        ids.removeLast();
        return ids;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
    }
    void init() {
        b.reset();
        recorrido.clear();
    }
    void cleanup() {
        estado = nullptr;
        app.reset();
    }

    // --- the route table ---

    void theRouteTable_data() {
        QTest::addColumn<bool>("conSesion");
        QTest::addColumn<bool>("operador");
        QTest::addColumn<bool>("cargando");
        QTest::addColumn<bool>("cargada");
        QTest::addColumn<bool>("fallo");
        QTest::addColumn<int>("sucursales");
        QTest::addColumn<bool>("elegida");
        QTest::addColumn<RootState::Ruta>("anterior");
        QTest::addColumn<RootState::Ruta>("esperada");
        using R = RootState;
        // clang-format off
        //                                                            sesión   operador cargando cargada  fallo    n    elegida  anterior      esperada
        QTest::newRow("nobody signed in")                          << false << false << false << false << false << 0 << false << R::Ingreso << R::Ingreso;
        QTest::newRow("nobody signed in, a list left in hand")     << false << false << false << true  << false << 2 << true  << R::Panel   << R::Ingreso;
        QTest::newRow("platform operator")                         << true  << true  << false << false << false << 0 << false << R::Ingreso << R::Consola;
        QTest::newRow("platform operator, whatever the branches")  << true  << true  << true  << true  << true  << 2 << true  << R::Panel   << R::Consola;
        QTest::newRow("signed in, the first load not started yet") << true  << false << false << false << false << 0 << false << R::Ingreso << R::Cargando;
        QTest::newRow("the first load runs")                       << true  << false << true  << false << false << 0 << false << R::Cargando << R::Cargando;
        QTest::newRow("the first load failed")                     << true  << false << false << false << true  << 0 << false << R::Cargando << R::FalloDeCarga;
        QTest::newRow("a failed reload with a list in hand")       << true  << false << false << true  << true  << 2 << false << R::ElegirSucursal << R::ElegirSucursal;
        QTest::newRow("no branch yet")                             << true  << false << false << true  << false << 0 << false << R::Cargando << R::PrimeraSucursal;
        QTest::newRow("the form's reload after its save")          << true  << false << true  << true  << false << 0 << false << R::PrimeraSucursal << R::PrimeraSucursal;
        QTest::newRow("the reload after a created branch failed")  << true  << false << false << true  << true  << 0 << false << R::PrimeraSucursal << R::FalloDeCarga;
        QTest::newRow("a retry of that reload")                    << true  << false << true  << true  << false << 0 << false << R::FalloDeCarga << R::Cargando;
        QTest::newRow("one branch, selected by the load")          << true  << false << false << true  << false << 1 << true  << R::Cargando << R::Panel;
        QTest::newRow("several, none chosen")                      << true  << false << false << true  << false << 2 << false << R::Cargando << R::ElegirSucursal;
        QTest::newRow("several, one chosen")                       << true  << false << false << true  << false << 2 << true  << R::ElegirSucursal << R::Panel;
        QTest::newRow("a chosen id that is not in the list")       << true  << false << false << true  << false << 1 << false << R::Cargando << R::ElegirSucursal;
        QTest::newRow("a reload while the panel shows")            << true  << false << true  << true  << false << 2 << true  << R::Panel   << R::Panel;
        // clang-format on
    }
    void theRouteTable() {
        QFETCH(bool, conSesion);
        QFETCH(bool, operador);
        QFETCH(bool, cargando);
        QFETCH(bool, cargada);
        QFETCH(bool, fallo);
        QFETCH(int, sucursales);
        QFETCH(bool, elegida);
        QFETCH(RootState::Ruta, anterior);
        QFETCH(RootState::Ruta, esperada);
        RootState::Situacion s;
        s.conSesion = conSesion;
        s.operadorDePlataforma = operador;
        s.cargando = cargando;
        s.cargada = cargada;
        s.falloLaCarga = fallo;
        s.sucursales = sucursales;
        s.hayElegida = elegida;
        QCOMPARE(RootState::rutaPara(s, anterior), esperada);
    }

    // Nobody is signed in yet while a session left saved is restored: the wait, not the sign-in;
    // once someone is signed in the wait no longer counts.
    void theWaitForASavedSession_data() {
        QTest::addColumn<bool>("conSesion");
        QTest::addColumn<bool>("esperando");
        QTest::addColumn<bool>("cargada");
        QTest::addColumn<RootState::Ruta>("esperada");
        using R = RootState;
        QTest::newRow("restoring") << false << true << false << R::Cargando;
        QTest::newRow("restored, the branches not asked for yet") << true << true << false << R::Cargando;
        QTest::newRow("restored, one branch selected") << true << true << true << R::Panel;
        QTest::newRow("not restoring") << false << false << false << R::Ingreso;
    }
    void theWaitForASavedSession() {
        QFETCH(bool, conSesion);
        QFETCH(bool, esperando);
        QFETCH(bool, cargada);
        QFETCH(RootState::Ruta, esperada);
        RootState::Situacion s;
        s.conSesion = conSesion;
        s.esperandoSesionGuardada = esperando;
        s.cargada = cargada;
        s.sucursales = cargada ? 1 : 0;
        s.hayElegida = cargada;
        QCOMPARE(RootState::rutaPara(s, RootState::Ingreso), esperada);
    }

    // --- routing against the fake back end ---

    // When the last run left a session saved, its restore shows the wait instead of building the
    // sign-in; whatever ends the restore without a session (nothing in the store, a store that cannot
    // be read, a refused token, a server slower than the wait's limit) brings the sign-in, and the
    // mark follows what was found.
    void aSessionLeftSavedShowsTheWaitInsteadOfTheSignIn_data() {
        QTest::addColumn<QString>("marcaAntes");
        QTest::addColumn<bool>("conToken");
        QTest::addColumn<int>("fallosDelAlmacen");
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<QList<RootState::Ruta>>("rutas");
        QTest::addColumn<QString>("marcaDespues");
        using R = RootState;
        // Held until the test has seen the wait (or the sign-in) the restore shows meanwhile.
        const QJsonObject lenta{{"passthrough", true}, {"hold", true}};
        QTest::newRow("left saved and restored")
            << "1" << true << 0 << lenta << QList<R::Ruta>{R::Cargando, R::ElegirSucursal} << "1";
        QTest::newRow("left saved, nothing in the store")
            << "1" << false << 0 << QJsonObject{} << QList<R::Ruta>{R::Cargando, R::Ingreso} << "0";
        QTest::newRow("left saved, the store cannot be read")
            << "1" << true << 1 << QJsonObject{} << QList<R::Ruta>{R::Cargando, R::Ingreso} << "0";
        QTest::newRow("left saved, the token refused")
            << "1" << true << 0
            << QJsonObject{{"status", 401}, {"body", QJsonObject{{"message", "Token vencido"}}}}
            << QList<R::Ruta>{R::Cargando, R::Ingreso} << "0";
        QTest::newRow("left saved, the server slower than the wait")
            << "1" << true << 0
            << QJsonObject{{"passthrough", true}, {"hold", true}, {"soltarTrasElLimite", true}}
            << QList<R::Ruta>{R::Cargando, R::Ingreso, R::Cargando, R::ElegirSucursal} << "1";
        QTest::newRow("not marked: the sign-in until restored")
            << "0" << true << 0 << lenta << QList<R::Ruta>{R::Ingreso, R::Cargando, R::ElegirSucursal} << "1";
    }
    void aSessionLeftSavedShowsTheWaitInsteadOfTheSignIn() {
        QFETCH(QString, marcaAntes);
        QFETCH(bool, conToken);
        QFETCH(int, fallosDelAlmacen);
        QFETCH(QJsonObject, respuesta);
        QFETCH(QList<RootState::Ruta>, rutas);
        QFETCH(QString, marcaDespues);
        // The slow server answers only once the wait's limit has passed and the sign-in shows.
        const bool soltarTrasElLimite = respuesta.take("soltarTrasElLimite").toBool();
        QString retenida;
        if (!respuesta.isEmpty()) {
            respuesta.insert("method", "GET");
            respuesta.insert("path", "/users/me");
            respuesta.insert("times", 1);
            retenida = b.script(respuesta);
        }
        arrancar(conToken ? std::optional<QString>(b.token(kCajero)) : std::nullopt, marcaAntes,
                 fallosDelAlmacen);
        if (respuesta.value("hold").toBool()) {
            QTRY_COMPARE(b.held(retenida), 1);
            if (soltarTrasElLimite)
                QTRY_COMPARE_WITH_TIMEOUT(recorrido, rutas.first(2),
                                          RootState::kEsperaMaximaDeLaSesionGuardadaMs + 20000);
            else
                QCOMPARE(recorrido, rutas.first(1));
            QCOMPARE(b.release(retenida), 1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(recorrido, rutas, RootState::kEsperaMaximaDeLaSesionGuardadaMs + 20000);
        dejarPasar();
        QCOMPARE(recorrido, rutas);
        QCOMPARE(marca(), marcaDespues);
        QCOMPARE(auth().signedIn(), rutas.constLast() != RootState::Ingreso);
    }

    // A sign-in leaves the mark for the next start; a sign-out takes it away.
    void theMarkFollowsTheSession() {
        arrancar();
        QCOMPARE(marca(), QStringLiteral("<nada>"));
        entrar(kCajero);
        QTRY_COMPARE(marca(), QStringLiteral("1"));
        salir();
        QTRY_COMPARE(estado->ruta(), RootState::Ingreso);
        QCOMPARE(marca(), QStringLiteral("0"));
    }

    // With the mark, the shell never builds the sign-in while the saved session is restored: the
    // wait's page shows, and then the branch picker.
    void theShellWaitsForASessionLeftSaved() {
        const QString perfil = b.script(
            {{"method", "GET"}, {"path", "/users/me"}, {"passthrough", true}, {"hold", true}, {"times", 1}});
        arrancar(b.token(kCajero), QStringLiteral("1"));
        // The profile is held while the window loads and its indicator comes: a loaded machine must
        // not see the request's own limit cut it meanwhile (the restore asks once the store answers).
        app->api().setTimeLimits(60s, 60s);
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_root_state/Ventana.qml"), {}, false));
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("cargandoSucursales")));
        // The wait draws only the background at first; its indicator comes once the wait lasts: it
        // is hidden for as long as the page's half-second timer runs, however slow the machine.
        QObject *reloj = nullptr;
        for (QObject *o : v.enLaPagina(QStringLiteral("cargandoSucursales"))->findChildren<QObject *>())
            if (QByteArrayView(o->metaObject()->className()) == "QQmlTimer") reloj = o;
        QVERIFY(reloj);
        QCOMPARE(reloj->property("interval").toInt(), 500);
        QCOMPARE(v.visible(QStringLiteral("progresoDeCarga")), !reloj->property("running").toBool());
        QTRY_VERIFY(v.visible(QStringLiteral("progresoDeCarga")));
        QCOMPARE(b.held(perfil), 1);
        QCOMPARE(b.release(perfil), 1);
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("branchPickerScreen")));
        QVERIFY(!recorrido.contains(RootState::Ingreso));
        QVERIFY(!v.window->findChild<QQuickItem *>(QStringLiteral("loginScreen")));
    }

    // Until the saved session is restored the sign-in shows; then the restaurant's branches.
    void aSavedSessionShowsTheSignInUntilItIsRestored() {
        const QString token = b.token(kCajero);
        const QString perfil = b.script(
            {{"method", "GET"}, {"path", "/users/me"}, {"passthrough", true}, {"hold", true}, {"times", 1}});
        arrancar(token);
        QCOMPARE(estado->ruta(), RootState::Ingreso);
        QCOMPARE(app->construidos(), QStringList{QStringLiteral("AuthProvider")});
        QTRY_COMPARE(b.held(perfil), 1);
        QCOMPARE(estado->ruta(), RootState::Ingreso);
        QCOMPARE(b.release(perfil), 1);
        QTRY_COMPARE(estado->ruta(), RootState::ElegirSucursal);
        QCOMPARE(recorrido, (QList<RootState::Ruta>{RootState::Ingreso, RootState::Cargando,
                                                    RootState::ElegirSucursal}));
        QCOMPARE(auth().email(), kCajero);
        QCOMPARE(pedidos("GET", "/branches"), 1);
        QTRY_COMPARE(pedidos("GET", "/tenants/settings"), 1);
    }

    void aPlatformOperatorGetsTheConsoleOnly() {
        arrancar();
        entrar(kPlataforma);
        QTRY_COMPARE(estado->ruta(), RootState::Consola);
        QTRY_COMPARE(pedidos("GET", "/tenants/settings"), 1);
        QTRY_VERIFY(app->socket().estaConectado());
        dejarPasar();
        QCOMPARE(pedidos("GET", "/tenants/settings"), 1);
        QCOMPARE(pedidos("GET", "/branches"), 0);
        QVERIFY(!app->construidos().contains(QStringLiteral("BranchProvider")));
        QCOMPARE(salas(), QStringList{});
        QVERIFY(!estado->sucursalUnida());
        QCOMPARE(recorrido, (QList<RootState::Ruta>{RootState::Ingreso, RootState::Consola}));
    }

    // The console is for the boolean true alone: false, a missing flag, the text "true" or 1 sign a
    // restaurant's user in to the branches, however the server spelt it.
    void onlyTheBooleanTrueOpensTheConsole_data() {
        QTest::addColumn<QJsonValue>("marca");
        QTest::addColumn<bool>("operador");
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("false") << QJsonValue(false) << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("the text \"true\"") << QJsonValue(QStringLiteral("true")) << false;
        QTest::newRow("the number 1") << QJsonValue(1) << false;
    }
    void onlyTheBooleanTrueOpensTheConsole() {
        QFETCH(QJsonValue, marca);
        QFETCH(bool, operador);
        // A session the server knows, whose sign-in reply carries the flag as the row gives it.
        const QJsonObject sesion =
            b.control("POST", QStringLiteral("/__test/token"), QJsonObject{{"email", kCajero}}).toObject();
        QJsonObject user = sesion["user"].toObject();
        user.remove(QStringLiteral("isPlatformAdmin"));
        if (!marca.isUndefined()) user.insert(QStringLiteral("isPlatformAdmin"), marca);
        b.script({{"method", "POST"},
                  {"path", "/auth/login"},
                  {"body", QJsonObject{{"accessToken", sesion["accessToken"]}, {"user", user}}},
                  {"times", 1}});
        arrancar();
        entrar(kCajero);
        const RootState::Ruta esperada = operador ? RootState::Consola : RootState::ElegirSucursal;
        QTRY_COMPARE(estado->ruta(), esperada);
        dejarPasar();
        QCOMPARE(estado->ruta(), esperada);
        QCOMPARE(pedidos("GET", "/branches"), operador ? 0 : 1);
        QCOMPARE(app->construidos().contains(QStringLiteral("BranchProvider")), !operador);
        QCOMPARE(recorrido.contains(RootState::Consola), operador);
    }

    void theBranchCountDecidesTheRoute_data() {
        QTest::addColumn<QString>("email");
        // The server's list, or null for the demo restaurant's own two branches.
        QTest::addColumn<QJsonValue>("lista");
        QTest::addColumn<RootState::Ruta>("esperada");
        QTest::addColumn<QStringList>("salasEsperadas");
        QTest::newRow("none") << kAdmin << json("[]") << RootState::PrimeraSucursal << QStringList{};
        QTest::newRow("none, for a cashier")
            << kCajero << json("[]") << RootState::PrimeraSucursal << QStringList{};
        QTest::newRow("exactly one: straight to its panel")
            << kCajero << json(R"([{"id":"branch-norte","name":"Norte","city":"Bogotá"}])")
            << RootState::Panel << QStringList{kSalaNorte};
        QTest::newRow("several: the picker")
            << kCajero << QJsonValue() << RootState::ElegirSucursal << QStringList{};
    }
    void theBranchCountDecidesTheRoute() {
        QFETCH(QString, email);
        QFETCH(QJsonValue, lista);
        QFETCH(RootState::Ruta, esperada);
        QFETCH(QStringList, salasEsperadas);
        if (!lista.isNull()) b.script({{"method", "GET"}, {"path", "/branches"}, {"body", lista}});
        arrancar();
        entrar(email);
        QTRY_COMPARE(estado->ruta(), esperada);
        // Straight from the wait to the page: the first-branch form never flashes on the way.
        QCOMPARE(recorrido, (QList<RootState::Ruta>{RootState::Ingreso, RootState::Cargando, esperada}));
        QTRY_VERIFY(app->socket().estaConectado());
        QTRY_COMPARE(salas(), salasEsperadas);
        dejarPasar();
        // Asked once for the sign-in, an empty list included.
        QCOMPARE(pedidos("GET", "/branches"), 1);
        QCOMPARE(pedidos("GET", "/tenants/settings"), 1);
        QCOMPARE(salas(), salasEsperadas);
        QCOMPARE(estado->sucursalUnida().value_or(QString()),
                 salasEsperadas.isEmpty() ? QString() : QStringLiteral("branch-norte"));
    }

    // Another branch is chosen while the panel shows: its room replaces the old one, and every event
    // reaches the forwarding once, through the one listener of the run.
    void changingTheBranchJoinsItsRoomThroughOneListener() {
        arrancar();
        entrar(kAdmin);
        QTRY_COMPARE(estado->ruta(), RootState::ElegirSucursal);
        QSignalSpy reenviados(estado, &RootState::eventoReenviado);
        branches().selectBranch(QStringLiteral("branch-centro"));
        QTRY_COMPARE(estado->ruta(), RootState::Panel);
        QTRY_COMPARE(salas(), QStringList{kSalaCentro});
        QCOMPARE(emitirPedidoCreado(QStringLiteral("branch-centro"), QStringLiteral("o-1")), 1);
        QTRY_COMPARE(reenviados.count(), 1);
        QCOMPARE(reenviados.at(0).at(0).toJsonObject().value("orderId").toString(), QStringLiteral("o-1"));

        const int rutasAntes = recorrido.size();
        branches().selectBranch(QStringLiteral("branch-norte"));
        QTRY_COMPARE(salas(), QStringList{kSalaNorte});
        QCOMPARE(estado->sucursalUnida().value_or(QString()), QStringLiteral("branch-norte"));
        // The panel stays: choosing another branch is not a new route.
        QCOMPARE(recorrido.size(), rutasAntes);
        QCOMPARE(emitirPedidoCreado(QStringLiteral("branch-centro"), QStringLiteral("o-2")), 0);
        QCOMPARE(emitirPedidoCreado(QStringLiteral("branch-norte"), QStringLiteral("o-3")), 1);
        QTRY_COMPARE(reenviados.count(), 2);
        QCOMPARE(reenviadosHastaLaMarca(reenviados, QStringLiteral("branch-norte")),
                 (QStringList{QStringLiteral("o-1"), QStringLiteral("o-3")}));
    }

    // Each event of the room reaches the tables and then the orders: by the time the orders hear of a
    // new order at a table, that table already shows occupied; its closing frees it.
    void theTablesGetEachEventBeforeTheOrders() {
        arrancar();
        entrar(kAdmin);
        QTRY_COMPARE(estado->ruta(), RootState::ElegirSucursal);
        branches().selectBranch(QStringLiteral("branch-centro"));
        QTRY_COMPARE(salas(), QStringList{kSalaCentro});
        auto *mesas = app->get<TablesProvider>();
        auto *pedidos = app->get<OrdersProvider>();
        QVERIFY(esperar(mesas->loadTables(QStringLiteral("branch-centro"))).ok());
        QStringList orden;
        QString estadoAlOirlo;
        connect(mesas, &TablesProvider::changed, this, [&] { orden << QStringLiteral("mesas"); });
        connect(pedidos, &OrdersProvider::changed, this, [&] {
            orden << QStringLiteral("pedidos");
            estadoAlOirlo = mesas->tables().at(1).status();
        });
        const QJsonObject pedido{{"id", "o-mesa-2"},
                                 {"orderNumber", 7},
                                 {"branchId", "branch-centro"},
                                 {"tableId", "table-centro-2"},
                                 {"channel", "DINE_IN"},
                                 {"status", "OPEN"},
                                 {"lines", QJsonArray{}},
                                 {"payments", QJsonArray{}}};
        QCOMPARE(b.emitEvent(QStringLiteral("order.created"),
                             QJsonObject{{"type", "order.created"},
                                         {"orderId", "o-mesa-2"},
                                         {"branchId", "branch-centro"},
                                         {"order", pedido}},
                             QStringLiteral("branch-centro")),
                 1);
        QTRY_VERIFY(orden.contains(QStringLiteral("pedidos")));
        QCOMPARE(orden.first(), QStringLiteral("mesas"));
        QCOMPARE(estadoAlOirlo, QStringLiteral("OCCUPIED"));
        QCOMPARE(b.emitEvent(QStringLiteral("order.closed"),
                             QJsonObject{{"type", "order.closed"},
                                         {"orderId", "o-mesa-2"},
                                         {"branchId", "branch-centro"},
                                         {"tableId", "table-centro-2"}},
                             QStringLiteral("branch-centro")),
                 1);
        QTRY_COMPARE(mesas->tables().at(1).status(), QStringLiteral("AVAILABLE"));
    }

    // The same person, the same branch: the next session's channel is in no room until its panel
    // shows, and then joins again; events still arrive once.
    void signingOutAndInAgainJoinsTheRoomAgain() {
        arrancar();
        entrar(kAdmin);
        QTRY_COMPARE(estado->ruta(), RootState::ElegirSucursal);
        branches().selectBranch(QStringLiteral("branch-centro"));
        QTRY_COMPARE(salas(), QStringList{kSalaCentro});
        QTRY_COMPARE(pedidos("GET", "/tenants/settings"), 1);

        salir();
        QTRY_COMPARE(estado->ruta(), RootState::Ingreso);
        QVERIFY(!estado->sucursalUnida());
        QTRY_COMPARE(b.sockets().size(), 0);

        QSignalSpy reenviados(estado, &RootState::eventoReenviado);
        entrar(kAdmin);
        // The previous session's list and choice went with it.
        QTRY_COMPARE(estado->ruta(), RootState::ElegirSucursal);
        QTRY_VERIFY(app->socket().estaConectado());
        QCOMPARE(salas(), QStringList{});
        QCOMPARE(pedidos("GET", "/branches"), 2);
        QTRY_COMPARE(pedidos("GET", "/tenants/settings"), 2);
        branches().selectBranch(QStringLiteral("branch-centro"));
        QTRY_COMPARE(estado->ruta(), RootState::Panel);
        QTRY_COMPARE(salas(), QStringList{kSalaCentro});
        QCOMPARE(emitirPedidoCreado(QStringLiteral("branch-centro"), QStringLiteral("o-4")), 1);
        QTRY_COMPARE(reenviados.count(), 1);
        QCOMPARE(reenviadosHastaLaMarca(reenviados, QStringLiteral("branch-centro")),
                 QStringList{QStringLiteral("o-4")});
    }

    // Someone else signs in while a session is open: nothing of the previous session's room stays.
    void anotherPersonSigningInStartsOutsideTheRoom() {
        arrancar();
        entrar(kAdmin);
        QTRY_COMPARE(estado->ruta(), RootState::ElegirSucursal);
        branches().selectBranch(QStringLiteral("branch-norte"));
        QTRY_COMPARE(salas(), QStringList{kSalaNorte});

        entrar(kGerente);
        QCOMPARE(auth().email(), kGerente);
        QTRY_COMPARE(estado->ruta(), RootState::ElegirSucursal);
        QVERIFY(!estado->sucursalUnida());
        QTRY_VERIFY(app->socket().estaConectado());
        QTRY_COMPARE(b.sockets().size(), 1);
        dejarPasar();
        QCOMPARE(salas(), QStringList{});
        QCOMPARE(emitirPedidoCreado(QStringLiteral("branch-norte"), QStringLiteral("o-5")), 0);
        branches().selectBranch(QStringLiteral("branch-centro"));
        QTRY_COMPARE(salas(), QStringList{kSalaCentro});
    }

    // The channel comes back by itself after a cut, in the same room, and events still arrive once.
    void aLostConnectionComesBackInTheSameRoom() {
        arrancar();
        b.script({{"method", "GET"},
                  {"path", "/branches"},
                  {"body", json(R"([{"id":"branch-centro","name":"Centro"}])")}});
        entrar(kCajero);
        QTRY_COMPARE(estado->ruta(), RootState::Panel);
        QTRY_COMPARE(salas(), QStringList{kSalaCentro});
        QSignalSpy conexiones(&app->socket(), &SocketClient::connected);
        QSignalSpy reenviados(estado, &RootState::eventoReenviado);
        b.control("POST", QStringLiteral("/__test/disconnect-sockets"), QJsonObject{});
        QTRY_COMPARE_WITH_TIMEOUT(conexiones.count(), 1, 15000);
        QTRY_COMPARE(salas(), QStringList{kSalaCentro});
        QCOMPARE(emitirPedidoCreado(QStringLiteral("branch-centro"), QStringLiteral("o-6")), 1);
        QTRY_COMPARE(reenviados.count(), 1);
        QCOMPARE(reenviadosHastaLaMarca(reenviados, QStringLiteral("branch-centro")),
                 QStringList{QStringLiteral("o-6")});
        QCOMPARE(recorrido.constLast(), RootState::Panel);
    }

    // A failed load never leads to the first-branch form, and is asked again only by "Reintentar".
    void aFailedLoadOffersARetryNeverTheForm_data() {
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("refused") << QJsonObject{{"status", 503},
                                                {"body",
                                                 QJsonObject{{"message", "Servidor en mantenimiento"}}}}
                                 << "Servidor en mantenimiento";
        QTest::newRow("no answer in time") << QJsonObject{{"hang", true}} << "Tiempo de espera agotado";
        QTest::newRow("not a list") << QJsonObject{{"body", QJsonObject{{"branches", QJsonArray{}}}}}
                                    << "La respuesta del servidor no es una lista de sucursales.";
    }
    void aFailedLoadOffersARetryNeverTheForm() {
        QFETCH(QJsonObject, respuesta);
        QFETCH(QString, mensaje);
        respuesta.insert("method", "GET");
        respuesta.insert("path", "/branches");
        respuesta.insert("times", 1);
        b.script(respuesta);
        arrancar();
        app->api().setTimeLimits(1s, 60s);
        entrar(kAdmin);
        QTRY_COMPARE_WITH_TIMEOUT(estado->ruta(), RootState::FalloDeCarga, 10000);
        QVERIFY2(branches().carga()->error().startsWith(mensaje), qPrintable(branches().carga()->error()));
        dejarPasar();
        QCOMPARE(pedidos("GET", "/branches"), 1);

        estado->reintentar();
        QTRY_COMPARE(estado->ruta(), RootState::ElegirSucursal);
        QCOMPARE(pedidos("GET", "/branches"), 2);
        QCOMPARE(recorrido,
                 (QList<RootState::Ruta>{RootState::Ingreso, RootState::Cargando, RootState::FalloDeCarga,
                                         RootState::Cargando, RootState::ElegirSucursal}));
        // Nothing to retry any more.
        estado->reintentar();
        dejarPasar();
        QCOMPARE(pedidos("GET", "/branches"), 2);
    }

    // The branch was stored, only the list after it failed: the failure page, not a fresh form on
    // which the same branch would be created again.
    void aCreatedBranchWhoseReloadFailsIsNotOfferedAgain() {
        arrancar();
        entrarEnRestauranteNuevo();
        QTRY_COMPARE(estado->ruta(), RootState::PrimeraSucursal);
        b.script({{"method", "GET"},
                  {"path", "/branches"},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Error interno"}}},
                  {"times", 1}});
        CreateFirstBranchState formulario(branches(), auth());
        QSignalSpy creada(&formulario, &CreateFirstBranchState::creada);
        formulario.setNombre(QStringLiteral("Centro"));
        formulario.crear();
        QTRY_COMPARE(creada.count(), 1);
        QTRY_COMPARE(estado->ruta(), RootState::FalloDeCarga);
        QCOMPARE(recorrido, (QList<RootState::Ruta>{RootState::Ingreso, RootState::Cargando,
                                                    RootState::PrimeraSucursal, RootState::FalloDeCarga}));
        QCOMPARE(branches().carga()->error(), QStringLiteral("Error interno"));

        estado->reintentar();
        QTRY_COMPARE(estado->ruta(), RootState::Panel);
        QCOMPARE(pedidos("POST", "/branches"), 1);
        QCOMPARE(branches().branches().size(), 1);
        QTRY_COMPARE(salas(), QStringList{QStringLiteral("branch:") + branches().branches()[0].id()});
    }

    // A save that got no answer reloads the list to see whether the branch was stored; meanwhile
    // the form stays on show, so what it then finds (nothing stored) is there to read.
    void theFormStaysOnShowWhileItsSaveReloads() {
        arrancar();
        entrarEnRestauranteNuevo();
        QTRY_COMPARE(estado->ruta(), RootState::PrimeraSucursal);
        app->api().setTimeLimits(1s, 60s);
        b.script({{"method", "POST"}, {"path", "/branches"}, {"hang", true}, {"times", 1}});
        CreateFirstBranchState formulario(branches(), auth());
        formulario.setNombre(QStringLiteral("Centro"));
        formulario.crear();
        QTRY_COMPARE_WITH_TIMEOUT(formulario.incierto()->mensaje(),
                                  QStringLiteral("No quedó guardado. Puede intentarlo de nuevo."), 10000);
        QVERIFY(!formulario.ocupado());
        QVERIFY(!formulario.hayError());
        // The reload ran, and the route never left the form.
        QCOMPARE(pedidos("GET", "/branches"), 2);
        QCOMPARE(recorrido, (QList<RootState::Ruta>{RootState::Ingreso, RootState::Cargando,
                                                    RootState::PrimeraSucursal}));
    }

    // The window raised again with a change in the outbox sends it, once, while the panel shows.
    void comingBackToTheForegroundSendsTheQueueOnce() {
        arrancar();
        b.script({{"method", "GET"},
                  {"path", "/branches"},
                  {"body", json(R"([{"id":"branch-centro","name":"Centro"}])")}});
        entrar(kCajero);
        QTRY_COMPARE(estado->ruta(), RootState::Panel);
        QTRY_VERIFY(app->socket().estaConectado());
        // The drain of the connection itself has run, with nothing to send.
        QTRY_VERIFY(!app->sync().running());
        const QString id = QStringLiteral("44444444-4444-4444-8444-444444444444");
        const QString payload = QStringLiteral(R"({"clientRequestId":"%1","branchId":"branch-centro",)"
                                               R"("channel":"COUNTER","lines":[]})")
                                    .arg(id);
        QVERIFY(esperar(app->database().enqueue(id, QStringLiteral("createOrder"), payload, std::nullopt,
                                                SelloDeCola{auth().tenantId().value_or(QString()),
                                                            auth().userId().value_or(QString())}))
                    .ok());
        dejarPasar();
        QCOMPARE(pedidos("POST", "/orders"), 0);

        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(pedidos("POST", "/orders"), 1);
        QTRY_COMPARE(app->database().outboxCount(), 0);
        dejarPasar();
        QCOMPARE(pedidos("POST", "/orders"), 1);
    }

    // --- the shell's page for each route ---

    void eachRouteShowsItsPage_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QJsonObject>("sucursales");
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("elemento");
        QTest::addColumn<QString>("texto");
        QTest::newRow("the platform console") << kPlataforma << QJsonObject{} << "platformScreen"
                                              << "tituloDeLaBarra"
                                              << "Restaurantes";
        QTest::newRow("a failed load")
            << kAdmin
            << QJsonObject{{"status", 503}, {"body", QJsonObject{{"message", "Servidor en mantenimiento"}}}}
            << "falloDeCargaDeSucursales"
            << "mensajeDelFallo"
            << "Servidor en mantenimiento";
        QTest::newRow("no branch yet")
            << kGerente << QJsonObject{{"body", json("[]")}} << "createFirstBranchScreen"
            << "bienvenida"
            << "¡Bienvenido a Fogonaro!";
        QTest::newRow("several branches") << kCajero << QJsonObject{} << "branchPickerScreen"
                                          << "nombre"
                                          << "Centro";
        QTest::newRow("one branch")
            << kCajero
            << QJsonObject{{"body", json(R"([{"id":"branch-norte","name":"Norte","city":"Bogotá"}])")}}
            << "panelScreen"
            << "nombreDelNegocio"
            << "Fogonaro Demo";
    }
    void eachRouteShowsItsPage() {
        QFETCH(QString, email);
        QFETCH(QJsonObject, sucursales);
        QFETCH(QString, pagina);
        QFETCH(QString, elemento);
        QFETCH(QString, texto);
        if (!sucursales.isEmpty()) {
            sucursales.insert("method", "GET");
            sucursales.insert("path", "/branches");
            b.script(sucursales);
        }
        arrancar();
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_root_state/Ventana.qml"), {}, false));
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("loginScreen")));
        entrar(email);
        QTRY_VERIFY(v.enLaPagina(pagina));
        QVERIFY(!v.enLaPagina(QStringLiteral("loginScreen")));
        QTRY_COMPARE(v.texto(elemento), texto);
        // Shown in place of the sign-in: the navigator still holds one page, with no way back.
        QCOMPARE(v.profundidad(), 1);
        QQuickItem *volver = VentanaQml::buscarItem(v.enLaPagina(pagina), QStringLiteral("botonVolver"));
        QVERIFY(!volver || !volver->isVisible());
    }

    // "Reintentar" on the failure page asks again, and the person reaches the picker.
    void theRetryButtonLoadsTheBranches() {
        b.script({{"method", "GET"}, {"path", "/branches"}, {"status", 503}, {"times", 1}});
        arrancar();
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_root_state/Ventana.qml"), {}, false));
        entrar(kCajero);
        QTRY_VERIFY(v.visible(QStringLiteral("botonReintentar")));
        v.pulsar(QStringLiteral("botonReintentar"));
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("branchPickerScreen")));
        QCOMPARE(pedidos("GET", "/branches"), 2);
    }

    // From the picker to the branch's page and back to the sign-in; choosing another branch while
    // the page shows, or a new version being announced above it, leaves the page as it is.
    void thePanelsPlaceIsBuiltOncePerSignIn() {
        b.control("PUT", QStringLiteral("/__test/version"),
                  QJsonObject{{"version", "9.0.0"}, {"url", "https://descargas.example/FogonaroSetup.exe"}});
        arrancar();
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_root_state/Ventana.qml"), {}, false));
        entrar(kCajero);
        QTRY_VERIFY(v.visible(QStringLiteral("sucursal1")));
        QCOMPARE(v.texto(QStringLiteral("nombre")), QStringLiteral("Centro"));
        v.pulsar(QStringLiteral("sucursal1"));
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("panelScreen")));
        QPointer<QQuickItem> pagina = v.enLaPagina(QStringLiteral("panelScreen"));
        QCOMPARE(branches().selectedBranchId(), std::optional<QString>(QStringLiteral("branch-norte")));
        QVERIFY(v.enLaPagina(QStringLiteral("syncStatusBadge")));

        QTRY_VERIFY(v.visible(QStringLiteral("franjaDeVersion")));
        QCOMPARE(v.enLaPagina(QStringLiteral("panelScreen")), pagina.data());
        branches().selectBranch(QStringLiteral("branch-centro"));
        QCOMPARE(branches().selectedBranchId(), std::optional<QString>(QStringLiteral("branch-centro")));
        QCOMPARE(v.enLaPagina(QStringLiteral("panelScreen")), pagina.data());
        QTRY_COMPARE(salas(), QStringList{kSalaCentro});

        v.pulsar(QStringLiteral("botonCerrarSesion"));
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("loginScreen")));
        QVERIFY(!auth().signedIn());
        QVERIFY(!pagina);
    }
};

FOG_QTEST_MAIN(TestRootState)
#include "tst_root_state.moc"
