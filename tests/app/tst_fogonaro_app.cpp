/*
 * Runs the whole application root against a local test backend: its on-demand state holders, its
 * outbox, its realtime channel and its QML shell. The backend is started once and reset before
 * each test, while each test builds its own FogonaroApp over its own temporary folder. Several
 * tests put a stamped order straight into the outbox, then cause a sign-in, a connection or a
 * return to the foreground, and compare what is left queued with what the backend received. Others
 * load the real main window or a small inline component and read back named items and properties,
 * before and after the session changes.
 */
#include "app/fogonaro_app.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/net/socket_client.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/home/secciones_del_usuario.h"
#include "features/menu/menu_provider.h"
#include "features/menu_publico/menu_publico_provider.h"
#include "features/orders/orders_provider.h"
#include "features/promotions/promotions_provider.h"
#include "features/reservations/reservations_provider.h"
#include "features/settings/tenant_settings_provider.h"
#include "features/tables/tables_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QGuiApplication>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>

namespace {
// A stamp says which tenant and person queued a change. The ids must be the ones the demo backend
// gives these users, since the sign-in test compares this value with the stamp the sync engine
// takes from the session.
const SelloDeCola kDelCajero{QStringLiteral("tenant-demo"), QStringLiteral("user-cajero")};
const SelloDeCola kDelMesero{QStringLiteral("tenant-demo"), QStringLiteral("user-mesero")};
const QString kClave = QStringLiteral("demo1234");

// Every QML file the engine reads, in the order it asks for them: what a start-up loads shows here.
class ArchivosLeidos final : public QQmlAbstractUrlInterceptor {
public:
    // Full URLs, each kept once at its first request. The check on the panel's sections needs them
    // whole, because a section gives its screen as a URL.
    QStringList archivos;
    QUrl intercept(const QUrl &url, DataType tipo) override {
        // The engine also passes qmldir files, scripts and plain URLs through the interceptor, so
        // the type is checked to keep only QML documents.
        if (tipo == QmlFile && !archivos.contains(url.toString())) archivos << url.toString();
        // The address goes back unchanged: the interceptor only watches, and what gets loaded
        // stays as it would be without it.
        return url;
    }
    // Drops what Qt's own modules load and shortens the rest to a path inside the module:
    // "qrc:/qt/qml/Fogonaro/app/Main.qml" becomes "app/Main.qml".
    [[nodiscard]] QStringList deFogonaro() const {
        QStringList propios;
        for (const QString &a : archivos)
            if (a.startsWith(QLatin1String("qrc:/qt/qml/Fogonaro/")))
                propios << a.mid(int(qstrlen("qrc:/qt/qml/Fogonaro/")));
        return propios;
    }
};
} // namespace

class TestFogonaroApp : public QObject {
    Q_OBJECT
    TestBackend backend;

    // One queued order, as an offline sale leaves it.
    static void encolarPedido(FogonaroApp &app, const QString &id, const SelloDeCola &sello = kDelCajero) {
        // The same id serves as the outbox entry's id and as the clientRequestId in the body, so
        // an order found on the server can be traced to the entry that sent it.
        const QString payload = QStringLiteral(R"({"clientRequestId":"%1","branchId":"branch-centro",)"
                                               R"("channel":"COUNTER","lines":[]})")
                                    .arg(id);
        auto r =
            esperar(app.database().enqueue(id, QStringLiteral("createOrder"), payload, std::nullopt, sello));
        // A failed QVERIFY2 marks the running test as failed but returns from this helper only. It
        // returns without a value, which is why the helper has to be void.
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }
    // Counts attempts, not results: a request the server refused is included. Compare with
    // pedidosConCrid, which looks at the orders the server really holds; after a refused attempt
    // the first gives 1 and the second 0.
    int pedidosRecibidos() { return backend.requests(QStringLiteral("path=/orders&method=POST")).size(); }
    // Orders the server holds with this clientRequestId (made by `autor` when one is given).
    int pedidosConCrid(const QString &crid, const QString &autor = {}) {
        // A count rather than a yes or no, so that an order registered twice shows up as 2. An
        // empty `autor` accepts an order made by anyone.
        int n = 0;
        for (const QJsonValue &o : backend.state()[QStringLiteral("orders")].toArray())
            if (o[QStringLiteral("clientRequestId")].toString() == crid &&
                (autor.isEmpty() || o[QStringLiteral("createdBy")].toString() == autor))
                ++n;
        return n;
    }

private slots:
    void initTestCase() {
        // Qt Quick Controls takes its style when it is first loaded, so this must come before any
        // engine reads a QML file that imports the controls.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // Lets QML work with the tasks that C++ coroutines return; the registration has to be in
        // place before the engines load the screens.
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        // The backend has to be up before its address is handed to ServerAddress, which is set
        // once here and holds for all the tests below.
        QVERIFY2(backend.start(), qPrintable(backend.error()));
        ServerAddress::set(backend.address());
    }
    // QtTest calls this before each test. The exact request counts further down, such as one order
    // received, rely on starting from a clean log.
    void init() { backend.reset(); }

    void holdersAreBuiltOnFirstLookupOnly() {
        QTemporaryDir carpeta;
        FogonaroApp app(plataformaDePrueba(carpeta));
        QVERIFY(app.construidos().isEmpty());
        auto *primera = app.get<AparienciaProvider>();
        // A second lookup must give the same object, since screens and services share state
        // through it.
        QCOMPARE(app.get<AparienciaProvider>(), primera);
        // One name alone also shows that this holder pulls no other one in when it is built.
        QCOMPARE(app.construidos(), QStringList{QStringLiteral("AparienciaProvider")});
        // Registry order: a holder keeps its place whatever is built first.
        const QStringList orden = app.registrados();
        // Only the relative order of these names is checked, so a holder registered between two of
        // them does not break the test.
        const QStringList enOrden{
            "ConnectivityProvider", "AuthProvider",        "BranchProvider",      "MenuProvider",
            "TablesProvider",       "OrdersProvider",      "CashSessionProvider", "InventoryProvider",
            "ExpensesProvider",     "SuppliersProvider",   "ReportsProvider",     "InvoiceProvider",
            "ReservationsProvider", "CustomersProvider",   "ShiftsProvider",      "TenantSettingsProvider",
            "PromotionsProvider",   "MenuPublicoProvider", "SaleHistoryProvider", "AparienciaProvider"};
        // Each name is compared with the one before it. A missing name gives -1: as the earlier of
        // a pair it fails the first condition, and as the later one it cannot be greater than an
        // index of 0 or more, so the last name is covered too.
        for (qsizetype i = 1; i < enOrden.size(); ++i)
            QVERIFY2(orden.indexOf(enOrden[i - 1]) >= 0 &&
                         orden.indexOf(enOrden[i - 1]) < orden.indexOf(enOrden[i]),
                     qPrintable(enOrden[i]));
        // The pairs above would still accept another holder after this one; here the last place
        // itself is fixed.
        QCOMPARE(orden.constLast(), QStringLiteral("AparienciaProvider"));
    }

    // The public menu's business address and phone are the restaurant's settings too: a stored save
    // reloads them, so receipts print the new ones.
    void savingThePublicMenusAddressReloadsTheSettings() {
        QTemporaryDir carpeta;
        FogonaroApp app(plataformaDePrueba(carpeta));
        AuthProvider *auth = app.get<AuthProvider>();
        QVERIFY(
            esperar(auth->login(QStringLiteral("admin@demo.fogonaro.co"), QStringLiteral("demo1234"))).ok());
        auto *ajustes = app.get<TenantSettingsProvider>();
        QVERIFY(esperar(ajustes->load()).ok());
        // The address must differ before the save. Otherwise the wait at the end would succeed at
        // once and prove nothing about the reload.
        QVERIFY(ajustes->address() != std::optional<QString>(QStringLiteral("Cra 7 # 45-10")));
        auto *menu = app.get<MenuPublicoProvider>();
        QVERIFY(esperar(menu->cargar()).ok());
        const auto guardado = esperar(menu->guardar(
            {.direccion = QStringLiteral("Cra 7 # 45-10"), .telefono = QStringLiteral("3104445566")}));
        QVERIFY2(guardado.ok(), qPrintable(guardado.mensaje()));
        // The settings may reload after the save has already returned, hence the wait. Once the
        // address has arrived the phone is compared without waiting, so both must come in
        // together.
        QTRY_COMPARE(ajustes->address(), std::optional<QString>(QStringLiteral("Cra 7 # 45-10")));
        QCOMPARE(ajustes->phone(), std::optional<QString>(QStringLiteral("3104445566")));
    }

    // The registry's own holders share the registry's session: its sign-out empties the branches, the
    // settings, the menu and the promotions, so the next person starts clean.
    void theRestaurantsDataGoesWithTheSession() {
        QTemporaryDir carpeta;
        FogonaroApp app(plataformaDePrueba(carpeta));
        auto *branches = app.get<BranchProvider>();
        // Asking for the branches also builds the session holder they depend on, and nothing else.
        // The names come in registry order, with the session first.
        QCOMPARE(app.construidos(), (QStringList{"AuthProvider", "BranchProvider"}));
        auto *ajustes = app.get<TenantSettingsProvider>();
        auto *menu = app.get<MenuProvider>();
        auto *promos = app.get<PromotionsProvider>();
        auto *mesas = app.get<TablesProvider>();
        auto *reservas = app.get<ReservationsProvider>();
        AuthProvider *auth = app.get<AuthProvider>();
        QVERIFY(
            esperar(auth->login(QStringLiteral("admin@demo.fogonaro.co"), QStringLiteral("demo1234"))).ok());
        QVERIFY(esperar(branches->loadBranches()).ok());
        QVERIFY(esperar(ajustes->setCurrency(QStringLiteral("USD"))).ok());
        QVERIFY(esperar(menu->loadAll()).ok());
        QVERIFY(esperar(promos->load()).ok());
        QVERIFY(esperar(mesas->loadTables(QStringLiteral("branch-centro"))).ok());
        QVERIFY(esperar(reservas->loadForBranch(QStringLiteral("branch-centro"))).ok());
        // The lists must hold something now, or finding them empty after the sign-out would say
        // nothing.
        QVERIFY(!mesas->tables().isEmpty() && !reservas->reservations().isEmpty());
        branches->selectBranch(QStringLiteral("branch-norte"));
        // Changing the currency to USD also changes how amounts are written: two decimals here,
        // and none again once the session is gone.
        QCOMPARE(Money::decimales(), 2);

        // What the screens read, as QML sees it.
        QQmlEngine engine;
        // The module is compiled into the program's resources, so the engine needs this path to
        // resolve "import Fogonaro".
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent componente(&engine);
        componente.setData(QByteArrayLiteral(R"(
            import QtQml
            import Fogonaro
            QtObject {
                property string primera: BranchProvider.branches[0].name
                property string ciudad: BranchProvider.branches[1].city
                property string elegida: BranchProvider.selectedBranch ? BranchProvider.selectedBranch.name : ""
                property string simbolo: TenantSettingsProvider.supportedCurrencies[1].symbol
                property string moneda: TenantSettingsProvider.currencyCode
                property int categorias: MenuProvider.categories.count
                property string churrasco: MenuProvider.products.get(2).name
                property string grupo: MenuProvider.products.get(2).modifierGroups[0].name
                readonly property var precio: PromotionsProvider.priceFor("cat-fuertes", "prod-churrasco", 42000)
                property real precioFinal: precio.finalPrice
                property bool conPromo: precio.hasPromo
                readonly property var linea: PromotionsProvider.lineaDe(3, "cat-bebidas", "prod-gaseosa", 4500)
                property real descuento: linea.lineDiscount
                property string oferta: PromotionsProvider.ofertaDe("", "prod-gaseosa").etiquetaDeOferta
                property bool sinOferta: PromotionsProvider.ofertaDe("", "prod-bandeja") === null
                property int promociones: PromotionsProvider.promotions.count
                property string dias: PromotionsProvider.nombreDeDias([6, 7])
            })"),
                           QUrl(QStringLiteral("lectura.qml")));
        // The caller owns what create() returns. Being declared after the engine and the
        // component, the object is destroyed before them.
        std::unique_ptr<QObject> lectura(componente.create());
        QVERIFY2(lectura, qPrintable(componente.errorString()));
        QCOMPARE(lectura->property("primera").toString(), QStringLiteral("Centro"));
        QCOMPARE(lectura->property("ciudad").toString(), QStringLiteral("Bogotá"));
        QCOMPARE(lectura->property("elegida").toString(), QStringLiteral("Norte"));
        QCOMPARE(lectura->property("simbolo").toString(), QStringLiteral("US$"));
        QCOMPARE(lectura->property("moneda").toString(), QStringLiteral("USD"));
        QCOMPARE(lectura->property("categorias").toInt(), 3);
        QCOMPARE(lectura->property("churrasco").toString(), QStringLiteral("Churrasco"));
        QCOMPARE(lectura->property("grupo").toString(), QStringLiteral("Término"));
        // The promotion takes 5000 off the list price of 42000 passed in the QML above.
        QCOMPARE(lectura->property("precioFinal").toDouble(), 37000.0);
        QVERIFY(lectura->property("conPromo").toBool());
        // Three sodas at 4500 under the 2x1 offer make one pair with one free unit, and the third
        // is paid in full: the discount is 4500 out of 13500.
        QCOMPARE(lectura->property("descuento").toDouble(), 4500.0);
        QCOMPARE(lectura->property("oferta").toString(), QStringLiteral("2x1"));
        QVERIFY(lectura->property("sinOferta").toBool());
        QCOMPARE(lectura->property("promociones").toInt(), 5);
        // Days 6 and 7 read as Saturday and Sunday, so the numbering starts with Monday as 1.
        QCOMPARE(lectura->property("dias").toString(), QStringLiteral("sábado y domingo"));

        QVERIFY(esperar(auth->logout()).ok());
        // Checked with no wait: the holders must already be empty when the sign-out's task
        // finishes.
        QVERIFY(menu->categories().isEmpty());
        QVERIFY(menu->products().isEmpty());
        QVERIFY(promos->promotions().isEmpty());
        QVERIFY(mesas->tables().isEmpty());
        QVERIFY(reservas->reservations().isEmpty());
        // The tables' copy stays for the next time the server cannot be reached.
        QVERIFY(esperar(app.database().readCache(QStringLiteral("tables.branch-centro"))).valor->has_value());
        // The QML object from before the sign-out is still alive, so its bindings have to follow
        // the change: the categories go from 3 to 0 and the promotions from 5 to 0.
        QCOMPARE(lectura->property("categorias").toInt(), 0);
        QCOMPARE(lectura->property("promociones").toInt(), 0);
        QVERIFY(branches->branches().isEmpty());
        QVERIFY(!branches->hasSelectedBranch());
        // Compared with a default-constructed value, so any setting left over from the previous
        // restaurant fails here, not just the currency.
        QCOMPARE(ajustes->ajustes(), TenantSettingsProvider::Ajustes{});
        // The number of decimals is static, outside any FogonaroApp, so a leftover 2 would reach
        // the next session and the next test.
        QCOMPARE(Money::decimales(), 0);
        app.socket().disconnect();
    }

    // Every (re)connection of the realtime channel sends the outbox, without any call from a screen.
    void eachConnectionDrainsTheOutbox() {
        QTemporaryDir carpeta;
        FogonaroApp app(plataformaDePrueba(carpeta));
        const QString token = backend.token(QStringLiteral("cajero@demo.fogonaro.co"));
        // The token and the stamp are set by hand instead of signing in, because a sign-in sends
        // the outbox by itself and would hide whether the connection does.
        app.api().setAccessToken(token);
        app.sync().setUsuario(kDelCajero);
        encolarPedido(app, QStringLiteral("11111111-1111-4111-8111-111111111111"));

        // The spy exists before the connection is opened, so the first signal cannot be missed.
        QSignalSpy conectado(&app.socket(), &SocketClient::connected);
        app.socket().connect(token);
        QTRY_COMPARE_WITH_TIMEOUT(conectado.count(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(app.database().outboxCount(), 0, 10000);
        QCOMPARE(pedidosRecibidos(), 1);

        // A blip: the server cuts the transport, the channel comes back and drains what was queued since.
        encolarPedido(app, QStringLiteral("22222222-2222-4222-8222-222222222222"));
        backend.control("POST", QStringLiteral("/__test/disconnect-sockets"), QJsonObject{});
        // The spy keeps counting from the first connection, so 2 means exactly one reconnection.
        QTRY_COMPARE_WITH_TIMEOUT(conectado.count(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(app.database().outboxCount(), 0, 10000);
        // The total is 2 and not 3: the first order is not sent again on the second connection.
        QCOMPARE(pedidosRecibidos(), 2);
        app.socket().disconnect();
    }

    // The realtime channel is never opened here and nobody signs in, so the return to the
    // foreground is what has to send the order.
    void comingBackToTheForegroundDrainsTheOutbox() {
        QTemporaryDir carpeta;
        FogonaroApp app(plataformaDePrueba(carpeta));
        app.api().setAccessToken(backend.token(QStringLiteral("mesero@demo.fogonaro.co")));
        app.sync().setUsuario(kDelMesero);
        encolarPedido(app, QStringLiteral("33333333-3333-4333-8333-333333333333"), kDelMesero);
        // What the platform reports when the window is raised again.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        // The request reaches the server before its entry leaves the outbox, so each is waited for
        // in turn.
        QTRY_COMPARE_WITH_TIMEOUT(pedidosRecibidos(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(app.database().outboxCount(), 0, 10000);
    }

    // A start-up reads the screens it shows and nothing more: the sign-in's files, not the other
    // routes', not the pages the sign-in opens, not the panel's. Nor are the state holders of the
    // other screens built. Once signed in, the panel reads its own files and the shown section's
    // screen only.
    void theStartUpLoadsOnlyWhatItShows() {
        QTemporaryDir carpeta;
        FogonaroApp app(plataformaDePrueba(carpeta));
        QQmlApplicationEngine engine;
        ArchivosLeidos leidos;
        // Installed before the load, so that the main file and everything it pulls in are
        // recorded.
        engine.addUrlInterceptor(&leidos);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Fogonaro/app/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        QObject *window = engine.rootObjects().constFirst();
        // Looks the item up by objectName on every call instead of keeping a pointer, because
        // screens come and go; a null result means the screen is not there.
        auto buscar = [window](const char *nombre) { return window->findChild<QQuickItem *>(nombre); };
        QTRY_VERIFY(buscar("loginScreen"));
        // Not an order: what must not happen is a file read nobody asks for, and nothing the start-up
        // must do afterwards would show it; a short look lets a stray read show up.
        QTest::qWait(100);

        // A copy taken before the sign-in. The interceptor keeps adding to its own list, which by
        // the end also holds the panel's files.
        const QStringList alArrancar = leidos.deFogonaro();
        // This comes before the absences: if the interceptor recorded nothing, the checks that
        // follow would all pass.
        QVERIFY2(alArrancar.contains(QStringLiteral("features/auth/LoginScreen.qml")),
                 qPrintable(alArrancar.join(", ")));
        const QStringList noMostrados{
            "features/platform/PlatformScreen.qml",
            "features/platform/BackupsScreen.qml",
            "app/CargandoSucursales.qml",
            "app/FalloDeCargaDeSucursales.qml",
            "app/PanelConAviso.qml",
            "features/auth/RegisterTenantScreen.qml",
            "features/auth/ForgotPasswordScreen.qml",
            "features/branch/BranchPickerScreen.qml",
            "features/branch/CreateFirstBranchScreen.qml",
            "features/home/PanelScreen.qml",
            "features/home/HomeScreen.qml",
            "features/home/SeccionNoDisponible.qml",
            "core/ui/ConAvisoDeVersion.qml",
            "features/sync/SyncStatusBadge.qml",
            "features/sync/SyncIssuesScreen.qml",
        };
        for (const QString &archivo : noMostrados)
            QVERIFY2(!alArrancar.contains(archivo), qPrintable(archivo + " se leyó al arrancar"));
        // The theme follows the appearance, the sign-in restores the session: nothing else yet.
        QCOMPARE(app.construidos(), (QStringList{"AparienciaProvider", "AuthProvider"}));

        AuthProvider *auth = app.get<AuthProvider>();
        auto r = esperar(auth->login(QStringLiteral("mesero@demo.fogonaro.co"), QStringLiteral("demo1234")));
        // Two different failures: the task itself may fail, or it may finish with false when the
        // sign-in is not accepted.
        QVERIFY2(r.ok() && *r.valor, qPrintable(auth->error().value_or(QString())));
        QTRY_VERIFY(buscar("branchPickerScreen"));
        app.get<BranchProvider>()->selectBranch(QStringLiteral("branch-centro"));
        QTRY_VERIFY(buscar("panelScreen"));
        // The panel exists before its section's screen does. Waiting for the screen makes sure its
        // file is on the list before the list is examined.
        QTRY_VERIFY(buscar("panelScreen")->property("pantallaMostrada").value<QQuickItem *>());
        const QStringList enElPanel = leidos.deFogonaro();
        QVERIFY(enElPanel.contains(QStringLiteral("features/home/PanelScreen.qml")));
        // Of the sections' own screens, the shown one's alone.
        QObject *navegacion = buscar("navegacionDelPanel");
        QVERIFY(navegacion);
        const QString mostrada = navegacion->property("tituloMostrado").toString();
        // A second list of sections over the same session, so it offers what this person's panel
        // offers.
        SeccionesDelUsuario usuario;
        usuario.setAuth(auth);
        for (const Seccion &seccion : usuario.secciones()) {
            if (!seccion.disponible()) continue;
            const bool leida = leidos.archivos.contains(seccion.pantalla().toString());
            // The comparison works both ways: the shown section's file must have been read, and no
            // other available section's file may have been.
            QVERIFY2(leida == (seccion.titulo() == mostrada), qPrintable(seccion.pantalla().toString()));
        }
        QVERIFY(!enElPanel.contains(QStringLiteral("features/home/HomeScreen.qml")));
        // The waiter's floor plan reads the tables, the open orders and the reservations; the menu and
        // its offers wait for an order screen.
        QCOMPARE(mostrada, QStringLiteral("Mesas"));
        for (const char *ajeno :
             {"MenuProvider", "PromotionsProvider", "CustomersProvider", "InvoiceProvider"})
            QVERIFY2(!app.construidos().contains(QLatin1String(ajeno)),
                     qPrintable(app.construidos().join(", ")));
        QVERIFY(esperar(auth->logout()).ok());
        app.socket().disconnect();
    }

    // The road a person takes at launch: the sign-in, the branch picker, the chosen branch's page
    // (with the outbox badge), then back to the sign-in on sign-out.
    void theShellFollowsTheSession() {
        QTemporaryDir carpeta;
        FogonaroApp app(plataformaDePrueba(carpeta));
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Fogonaro/app/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        QObject *window = engine.rootObjects().constFirst();
        auto buscar = [window](const char *nombre) { return window->findChild<QQuickItem *>(nombre); };
        QTRY_VERIFY(buscar("loginScreen"));
        QVERIFY(!buscar("branchPickerScreen"));

        AuthProvider *auth = app.get<AuthProvider>();
        auto r = esperar(auth->login(QStringLiteral("mesero@demo.fogonaro.co"), QStringLiteral("demo1234")));
        QVERIFY2(r.ok() && *r.valor, qPrintable(auth->error().value_or(QString())));
        QTRY_VERIFY(buscar("branchPickerScreen"));
        // The old screen may outlive the arrival of the new one for a moment, so its departure is
        // waited for.
        QTRY_VERIFY(!buscar("loginScreen"));
        app.get<BranchProvider>()->selectBranch(QStringLiteral("branch-centro"));
        QTRY_VERIFY(buscar("panelScreen"));
        QVERIFY(!buscar("branchPickerScreen"));
        QVERIFY(buscar("syncStatusBadge"));

        auto fuera = esperar(auth->logout());
        QVERIFY2(fuera.ok(), qPrintable(fuera.mensaje()));
        QTRY_VERIFY(buscar("loginScreen"));
        QTRY_VERIFY(!buscar("panelScreen"));
    }

    // The session tells the engine whose queue to send: the waiter's order, queued before the waiter
    // left, goes as soon as the cashier of the same restaurant signs in; the engine follows each
    // sign-in and sign-out.
    void aSignInSendsWhatItsRestaurantQueued() {
        QTemporaryDir carpeta;
        FogonaroApp app(plataformaDePrueba(carpeta));
        AuthProvider *auth = app.get<AuthProvider>();
        // Queued under the waiter's stamp while nobody is signed in; the engine has no person yet
        // and therefore no queue to send.
        encolarPedido(app, QStringLiteral("44444444-4444-4444-8444-444444444444"), kDelMesero);
        QCOMPARE(app.sync().usuario(), std::nullopt);

        auto r = esperar(auth->login(QStringLiteral("cajero@demo.fogonaro.co"), kClave));
        QVERIFY2(r.ok() && *r.valor, qPrintable(auth->error().value_or(QString())));
        QCOMPARE(app.sync().usuario(), std::optional<SelloDeCola>(kDelCajero));
        // Sent by the sign-in itself, not only once the realtime channel is up (it may never be).
        QVERIFY(app.sync().running());
        QTRY_COMPARE_WITH_TIMEOUT(app.database().outboxCount(), 0, 10000);
        QCOMPARE(pedidosRecibidos(), 1);
        // The order was stamped by the waiter but travels with the cashier's session, so the
        // server records the cashier as its author. The tenant, shared by both, is what lets it
        // go.
        QCOMPARE(pedidosConCrid(QStringLiteral("44444444-4444-4444-8444-444444444444"),
                                QStringLiteral("user-cajero")),
                 1);

        QVERIFY(esperar(auth->logout()).ok());
        QCOMPARE(app.sync().usuario(), std::nullopt);
        app.socket().disconnect();
    }

    // The server stops honouring the session while changes wait: the person is signed out and told
    // why, the changes stay queued, and signing in again sends them.
    void anExpiredSessionSignsOutWithANoticeAndTheQueueWaits() {
        QTemporaryDir carpeta;
        FogonaroApp app(plataformaDePrueba(carpeta));
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Fogonaro/app/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        QObject *window = engine.rootObjects().constFirst();
        auto buscar = [window](const char *nombre) { return window->findChild<QQuickItem *>(nombre); };
        QObject *avisos = window->findChild<QObject *>(QStringLiteral("snackBarHost"));
        QVERIFY(avisos);
        AuthProvider *auth = app.get<AuthProvider>();
        auto r = esperar(auth->login(QStringLiteral("mesero@demo.fogonaro.co"), kClave));
        QVERIFY2(r.ok() && *r.valor, qPrintable(auth->error().value_or(QString())));
        QTRY_VERIFY(buscar("branchPickerScreen")); // two branches: the picker follows the sign-in
        // The sign-in starts a pass over the outbox of its own. It must be over before the next
        // order is queued, or it could send that order while the session is still good.
        QTRY_VERIFY(!app.sync().running());

        // Queued offline; by the time the connection is back the server has forgotten the session.
        encolarPedido(app, QStringLiteral("55555555-5555-4555-8555-555555555555"), kDelMesero);
        backend.control("POST", QStringLiteral("/__test/reset"), QJsonObject{{"tokens", true}});
        // Created after the sign-in, so the count covers only the notice caused by the refused
        // request.
        QSignalSpy aviso(auth, &AuthProvider::avisoDeSesion);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE_WITH_TIMEOUT(aviso.count(), 1, 10000);
        QCOMPARE(
            aviso.at(0).at(0).toString(),
            QStringLiteral("La sesión venció. Vuelve a iniciar sesión para enviar los cambios pendientes."));
        QVERIFY(!auth->signedIn());
        // The token must go along with the session, or later requests would still carry one the
        // server rejects.
        QCOMPARE(app.api().accessToken(), std::nullopt);
        QTRY_VERIFY(buscar("loginScreen"));
        QTRY_VERIFY(avisos->property("abierto").toBool());
        QCOMPARE(avisos->property("texto").toString(), aviso.at(0).at(0).toString());
        // The refusal concerned the session and not the order, so the entry must stay for the next
        // sign-in.
        QCOMPARE(app.database().outboxCount(), 1);
        QCOMPARE(pedidosRecibidos(), 1); // the refused attempt, nothing registered
        QCOMPARE(pedidosConCrid(QStringLiteral("55555555-5555-4555-8555-555555555555")), 0);

        auto otra = esperar(auth->login(QStringLiteral("mesero@demo.fogonaro.co"), kClave));
        QVERIFY2(otra.ok() && *otra.valor, qPrintable(auth->error().value_or(QString())));
        QTRY_COMPARE_WITH_TIMEOUT(app.database().outboxCount(), 0, 10000);
        QTRY_VERIFY(!app.sync().running());
        // Two requests for a single order: the refused one and the one after signing in again. The
        // server ends up holding it once.
        QCOMPARE(pedidosRecibidos(), 2);
        QCOMPARE(pedidosConCrid(QStringLiteral("55555555-5555-4555-8555-555555555555")), 1);
        QVERIFY(esperar(auth->logout()).ok());
        app.socket().disconnect();
    }

    // The open orders reach QML as rows, built over the root's services, and go with the session.
    void theOpenOrdersReachQmlRowByRow() {
        QTemporaryDir carpeta;
        FogonaroApp app(plataformaDePrueba(carpeta));
        AuthProvider *auth = app.get<AuthProvider>();
        QVERIFY(esperar(auth->login(QStringLiteral("mesero@demo.fogonaro.co"), kClave)).ok());
        OrdersProvider *orders = app.get<OrdersProvider>();
        const CartLineDraft linea({"prod-gaseosa", "Gaseosa", "BAR", 4500}, 2, {}, {}, 0);
        auto creado =
            esperar(orders->createOrder(QStringLiteral("branch-centro"), {linea}, QStringLiteral("TAKEOUT")));
        QVERIFY2(creado.ok(), qPrintable(creado.mensaje()));

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent componente(&engine);
        // The -1 values stand for "no row", which keeps a missing order apart from one with a
        // total of 0 or without lines.
        componente.setData(QByteArrayLiteral(R"(
            import QtQml
            import Fogonaro
            QtObject {
                property int filas: OrdersProvider.orders.count
                property var primero: OrdersProvider.orders.get(0)
                property double total: primero ? primero.total : -1
                property string lugar: primero ? primero.displayLabel : ""
                property int lineas: primero ? primero.lines.length : -1
                property int domicilios: OrdersProvider.domiciliosSinTerminar.length
            })"),
                           QUrl(QStringLiteral("pedidos.qml")));
        std::unique_ptr<QObject> lectura(componente.create());
        QVERIFY2(lectura, qPrintable(componente.errorString()));
        QCOMPARE(lectura->property("filas").toInt(), 1);
        QCOMPARE(lectura->property("total").toDouble(), 4500.0); // two sodas at the demo's 2x1
        // The order was created without any further data, so the label ends right after its
        // separator.
        QCOMPARE(lectura->property("lugar").toString(), QStringLiteral("Para llevar: "));
        QCOMPARE(lectura->property("lineas").toInt(), 1);
        // The takeout order is the only open one, and it appears in this list as well as among the
        // rows.
        QCOMPARE(lectura->property("domicilios").toInt(), 1);

        QVERIFY(esperar(auth->logout()).ok());
        // The model empties in place, and the binding made before the sign-out sees it without
        // reading the component again.
        QCOMPARE(lectura->property("filas").toInt(), 0);
        app.socket().disconnect();
    }
};

// A GUI application is needed here, unlike in tests that only use services: these load windows and
// emit a signal of qGuiApp. The include that follows brings in the meta-object code, as the class
// is defined in this source and not in a header.
FOG_QTEST_MAIN(TestFogonaroApp)
#include "tst_fogonaro_app.moc"
