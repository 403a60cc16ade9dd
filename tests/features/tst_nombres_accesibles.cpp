// What a screen reader meets on the sign-in, sign-up, password-reset, branch and sync pages, the home
// panel, a dish's option sheet, the charge sheet, the expense, report, reservation and promotion forms,
// the public menu's appearance page and the currency settings: the application's own shell is opened
// offscreen, each page is reached the way a person reaches it, and its accessibility tree, walked with
// accessibility switched on, must give every control on show a non-empty name, every choice row the role
// and state of a choice, and report nothing undrawn as shown.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QHash>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The application's shell, as main() loads it.
const char *kVentana = R"(
import Fogonaro
Main {}
)";
} // namespace

// All rows share one backend and one application, built in initTestCase(), while each row gets a
// window of its own. init() brings the shared part back to signed out with an empty queue, so rows
// do not depend on their order. The static helpers use QVERIFY, which returns only from the helper
// itself: after a failure inside one, the calling test runs on until it asks currentTestFailed().
class TestNombresAccesibles : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared after the backend and before root: members are destroyed in reverse order, so the
    // application goes before the folder it was given and before the server it talks to.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    // Dereferences root without a check, so it is valid only between initTestCase() and
    // cleanupTestCase().
    AuthProvider &auth() { return *root->get<AuthProvider>(); }

    // Queues an order that the server refuses, so the sync page shows it with its discard button.
    void dejarUnCambioRechazado() {
        // The same id serves as the key of the queue entry and as clientRequestId in the body.
        const QString id = QStringLiteral("A11Y-1");
        const QJsonObject pedido{{"clientRequestId", id},
                                 {"branchId", "branch-centro"},
                                 {"channel", "COUNTER"},
                                 {"lines", QJsonArray{}}};
        // The refusal is scripted before the queue is drained, so the 400 is already waiting when
        // the order is sent.
        b.script({{"method", "POST"},
                  {"path", "/orders"},
                  {"status", 400},
                  {"body", QJsonObject{{"message", "La sede está cerrada"}}}});
        // The entry goes straight into the local database instead of through the counter's
        // screens, stamped with the tenant and user it belongs to. The row that calls this has
        // signed in as the cashier beforehand.
        auto r = esperar(root->database().enqueue(
            id, QStringLiteral("createOrder"),
            QString::fromUtf8(QJsonDocument(pedido).toJson(QJsonDocument::Compact)), std::nullopt,
            SelloDeCola{QStringLiteral("tenant-demo"), QStringLiteral("user-cajero")}));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(esperar(root->sync().drain()).ok());
        // The entry is read only once the engine is idle, so its status is the final one and not
        // one seen halfway through a send.
        QTRY_VERIFY(!root->sync().running());
        const auto entradas = esperar(root->database().allEntries()).valor.value_or(QVector<OutboxEntry>());
        // Exactly one entry is expected because init() emptied the queue. A failed query becomes
        // an empty list and stops here too, before entradas[0] is read.
        QCOMPARE(entradas.size(), 1);
        QCOMPARE(entradas[0].status(), QStringLiteral("failed"));
    }

    // Presses and waits until the page it opens has settled on top.
    static void abrirPagina(VentanaQml &v, const QString &boton, const QString &pagina) {
        QQuickItem *item = VentanaQml::buscarItem(v.window->contentItem(), boton);
        QVERIFY2(item, qPrintable(boton));
        v.pulsar(item);
        QTRY_COMPARE(v.profundidad(), 2);
        QTRY_VERIFY(v.quieto());
        QCOMPARE(v.paginaActual()->objectName(), pagina);
    }

    // Taps a side-bar entry of the panel and waits for its screen.
    static void abrirSeccion(VentanaQml &v, const QString &entrada, const QString &pantalla) {
        QQuickItem *item = nullptr;
        // The search is repeated until the entry shows, and the assignment inside the polled
        // expression leaves the item found in the last pass ready for the press.
        QTRY_VERIFY2((item = buscarVisible(v.window->contentItem(), entrada)), qPrintable(entrada));
        v.pulsar(item);
        QTRY_VERIFY2(buscarVisible(v.window->contentItem(), pantalla), qPrintable(pantalla));
    }

    // A sheet opened over the window, once it has finished rising.
    static QQuickItem *hojaAbierta(VentanaQml &v, const QString &nombre) {
        auto *hoja = v.raiz->findChild<QObject *>(nombre);
        if (!hoja || !hoja->property("opened").toBool()) return nullptr;
        return hoja->property("contentItem").value<QQuickItem *>();
    }

    // What a screen reader hears of an option row once a press has gone through: no fresh switch-on of
    // accessibility in between, so the state heard is the one the row keeps up itself.
    static bool oidaElegida(VentanaQml &v, const QString &fila) {
        QQuickItem *item = VentanaQml::buscarItem(v.window->contentItem(), fila);
        QAccessibleInterface *interfaz = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return interfaz && interfaz->state().checked;
    }

private slots:
    // The order matters. Test mode comes before anything asks for a standard path, so the user's
    // own folders are left alone. The Controls style has to be set before QML that uses the
    // controls is loaded. The server address is known only after the backend has started, and it
    // is set before the application is built.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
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

    // Runs before each data row. The session goes first, then the sync engine is left to come to
    // rest, and only then is the queue emptied, so no send is under way while entries are
    // discarded. dejarUnCambioRechazado() counts on the empty queue when it expects a single
    // entry.
    void init() {
        b.reset();
        if (auth().signedIn()) QVERIFY(esperar(auth().logout()).ok());
        QTRY_VERIFY(!root->sync().running());
        // value_or() hands the loop a list of its own, which lives as long as the loop does, so
        // discarding entries does not disturb the walk.
        for (const OutboxEntry &e :
             esperar(root->database().allEntries()).valor.value_or(QVector<OutboxEntry>()))
            QVERIFY(esperar(root->database().discardEntry(e.id())).ok());
    }

    // "pagina" is the key on which the test chooses how to sign in and where to go, so a new row
    // also needs its branch there. "esperados" is a minimum, in no particular order: other
    // controls may be on show, but they must pass the same checks for name, role and drawing.
    void everyControlOnShowHasAName_data() {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("sign-in") << "ingreso"
                                 << QStringList{"Correo", "Contraseña", "Olvidé mi contraseña", "Entrar",
                                                "Crear mi restaurante"};
        QTest::newRow("sign-up") << "registro"
                                 << QStringList{"Volver",
                                                "Nombre del restaurante",
                                                "NIT o cédula del negocio",
                                                "Nombre del administrador",
                                                "Correo del administrador",
                                                "Contraseña",
                                                "Crear restaurante"};
        QTest::newRow("password reset, asking for the code")
            << "recuperar" << QStringList{"Volver", "Correo", "Enviarme el código"};
        QTest::newRow("password reset, with the code")
            << "recuperar-codigo"
            << QStringList{"Volver", "Código del correo", "Contraseña nueva", "Cambiar contraseña",
                           "No me llegó, enviar otro"};
        QTest::newRow("branch picker") << "sucursales" << QStringList{"Centro", "Norte"};
        QTest::newRow("first-branch form")
            << "primera-sucursal"
            << QStringList{"Nombre *", "Dirección (opcional)", "Ciudad (opcional)", "Crear sucursal"};
        // Shares its screen with the first-branch form, but a cashier is only expected to find the
        // way out.
        QTest::newRow("no branch yet, for a cashier") << "sin-sucursales" << QStringList{"Cerrar sesión"};
        QTest::newRow("branches that failed to load")
            << "fallo-de-carga" << QStringList{"Reintentar", "Cerrar sesión"};
        QTest::newRow("platform console")
            << "consola" << QStringList{"Copias de seguridad", "Cerrar sesión", "Buscar por nombre o NIT"};
        QTest::newRow("the branch's page, with the sync badge")
            << "sesion" << QStringList{"Todo sincronizado", "Cerrar sesión"};
        QTest::newRow("sync issues, with a refused change")
            << "sincronizacion" << QStringList{"Volver", "Reintentar ahora", "Descartar"};
        QTest::newRow("home panel") << "panel" << QStringList{"Mostrador", "Gastos", "Cerrar sesión"};
        QTest::newRow("a dish's option sheet")
            << "opciones"
            << QStringList{"Uno más", "Término medio", "Tres cuartos", "Notas (ej. sin cebolla)", "Agregar"};
        QTest::newRow("charge sheet")
            << "cobro" << QStringList{"Método de pago", "Monto recibido", "Confirmar pago"};
        QTest::newRow("expense form") << "gasto"
                                      << QStringList{"Categoría", "Proveedor (opcional)", "Descripción",
                                                     "Forma de pago (opcional)", "Guardar"};
        QTest::newRow("reports") << "reportes" << QStringList{"Hoy", "Sucursal"};
        QTest::newRow("reservation form") << "reserva" << QStringList{"Mesa (opcional)", "Notas (opcional)"};
        QTest::newRow("the public menu's appearance") << "apariencia-del-menu"
                                                      << QStringList{"Automático",
                                                                     "Blanco",
                                                                     "Negro",
                                                                     "Color por defecto",
                                                                     "Color #C0392B",
                                                                     "Clásica",
                                                                     "Mostrar las fotos de los platos"};
        QTest::newRow("promotion form, a day and a dish chosen")
            << "promocion" << QStringList{"Ej. 20% en bebidas los martes", "Lun", "Vie", "Crear promoción"};
        QTest::newRow("currency settings") << "moneda" << QStringList{"COP  $", "USD  US$"};
    }
    // Works in stages that must keep their order: replies are scripted and the session opened, the
    // window is loaded on that state, the row's page is reached by presses, the accessibility tree
    // is judged, and last come the presses that change a choice. Those stay at the end because
    // they alter what the earlier checks listen to.
    void everyControlOnShowHasAName() {
        QFETCH(QString, pagina);
        QFETCH(QStringList, esperados);

        // The page each route of the root screen shows, reached by signing in where it is shown.
        const QHash<QString, QString> paginaDeLaRuta{{"sucursales", "branchPickerScreen"},
                                                     {"primera-sucursal", "createFirstBranchScreen"},
                                                     {"sin-sucursales", "createFirstBranchScreen"},
                                                     {"fallo-de-carga", "falloDeCargaDeSucursales"},
                                                     {"consola", "platformScreen"},
                                                     {"sesion", "panelScreen"},
                                                     {"sincronizacion", "panelScreen"}};
        // The pages reached through the home panel of an administrator.
        const QStringList delPanel{
            "panel",     "opciones", "cobro", "gasto", "reportes", "reserva", "apariencia-del-menu",
            "promocion", "moneda"};
        // Scripted before the sign-in below, so the reply is in place whenever the branches are
        // first asked for. The cashier then gets an empty list here, and a 503 in the next case.
        if (pagina == QLatin1String("sin-sucursales"))
            b.script({{"method", "GET"}, {"path", "/branches"}, {"body", QJsonArray{}}});
        if (pagina == QLatin1String("fallo-de-carga"))
            b.script({{"method", "GET"}, {"path", "/branches"}, {"status", 503}});
        // This case and the console stand before the general one on purpose: both are also keys of
        // paginaDeLaRuta, and would otherwise be signed in as the cashier. Rows that match no
        // case, such as "ingreso" or "registro", stay signed out.
        if (pagina == QLatin1String("primera-sucursal")) {
            QVERIFY(
                esperar(auth().registerTenant(QStringLiteral("La Brasa"), {}, QStringLiteral("ana@brasa.co"),
                                              QStringLiteral("clave1234"), QStringLiteral("Ana")))
                    .valor.value_or(false));
        } else if (pagina == QLatin1String("consola")) {
            QVERIFY(esperar(auth().login(kPlataforma, kClaveDemo)).valor.value_or(false));
        } else if (paginaDeLaRuta.contains(pagina)) {
            QVERIFY(esperar(auth().login(kCajero, kClaveDemo)).valor.value_or(false));
        } else if (delPanel.contains(pagina)) {
            QVERIFY(esperar(auth().login(kAdmin, kClaveDemo)).valor.value_or(false));
        }
        // Done after the sign-in and before the window exists, so the shell opens with the refused
        // change already in the queue.
        if (pagina == QLatin1String("sincronizacion")) dejarUnCambioRechazado();

        // Local to the row, so the window is gone before init() logs out and clears the queue for
        // the next one.
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_nombres_accesibles/Ventana.qml"), {}, true));
        QTRY_VERIFY(v.quieto());
        if (pagina == QLatin1String("registro")) abrirPagina(v, "botonCrear", "registerTenantScreen");
        // The prefix takes in both "recuperar" and "recuperar-codigo"; the second then goes on to
        // ask for a code.
        if (pagina.startsWith(QLatin1String("recuperar")))
            abrirPagina(v, "botonOlvide", "forgotPasswordScreen");
        if (pagina == QLatin1String("recuperar-codigo")) {
            v.escribir(QStringLiteral("campoCorreo"), kCajero);
            v.pulsar(QStringLiteral("botonPrincipal"));
            // No page is pushed at this step, so there is no depth to wait for: the code field
            // coming on show is the sign that the form has moved on. The button is awaited
            // separately, as the field being visible does not say that the button is enabled.
            QTRY_VERIFY(v.visible(QStringLiteral("campoCodigo")));
            QTRY_VERIFY(v.enLaPagina(QStringLiteral("botonPrincipal"))->isEnabled());
        }
        if (pagina == QLatin1String("sesion") || pagina == QLatin1String("sincronizacion") ||
            delPanel.contains(pagina)) {
            // The branch is chosen through the provider and not by pressing the picker, and only
            // after the list has loaded, so that there is a branch to choose. The row "sucursales"
            // is left out of the condition because it needs the picker to stay on show.
            QTRY_VERIFY(root->get<BranchProvider>()->loaded());
            root->get<BranchProvider>()->selectBranch(QStringLiteral("branch-centro"));
        }
        // These pages belong to the root's routes, so they are looked up by object name: "sesion",
        // for instance, waits for "panelScreen". Rows in delPanel are not in this map and have
        // their own wait below.
        if (paginaDeLaRuta.contains(pagina)) QTRY_VERIFY(v.buscar(paginaDeLaRuta.value(pagina)));
        if (delPanel.contains(pagina)) {
            // Tall enough for the whole side bar.
            v.window->resize(1280, 1600);
            QTRY_VERIFY(v.buscar(QStringLiteral("panelScreen")));
        }
        if (pagina == QLatin1String("opciones") || pagina == QLatin1String("cobro")) {
            abrirSeccion(v, QStringLiteral("entrada:OPERACIÓN/mostrador"), QStringLiteral("mostradorScreen"));
            QQuickItem *plato = nullptr;
            // The option sheet is heard on a dish with options to choose. The charge sheet only
            // needs something in the order, so it takes a dish that is added below without
            // pressing any option.
            const QString cual =
                pagina == QLatin1String("opciones") ? "plato_prod-churrasco" : "plato_prod-gaseosa";
            QTRY_VERIFY((plato = buscarVisible(v.window->contentItem(), cual)));
            v.pulsar(plato);
            QTRY_VERIFY(hojaAbierta(v, QStringLiteral("productPickerSheet")));
        }
        if (pagina == QLatin1String("cobro")) {
            v.pulsar(VentanaQml::buscarItem(hojaAbierta(v, QStringLiteral("productPickerSheet")),
                                            QStringLiteral("botonAgregar")));
            // Waits until the sheet has left the object tree, not just begun to close, so that it
            // cannot catch the press meant for the charge button under it.
            QTRY_VERIFY(!v.raiz->findChild<QObject *>(QStringLiteral("productPickerSheet")));
            QQuickItem *cobrar = buscarVisible(v.window->contentItem(), QStringLiteral("botonCobrar"));
            QVERIFY(cobrar);
            v.pulsar(cobrar);
            QTRY_VERIFY(hojaAbierta(v, QStringLiteral("hojaDeCobro")));
        }
        if (pagina == QLatin1String("gasto")) {
            abrirSeccion(v, QStringLiteral("entrada:ADMINISTRACIÓN/gastos"),
                         QStringLiteral("expensesScreen"));
            abrirPagina(v, "botonAnadir", "createExpenseScreen");
            // A settled page may still be waiting for its data, so the selector is awaited on its
            // own. The reservation form does the same with its table selector.
            QTRY_VERIFY(v.visible(QStringLiteral("selectorDeCategoria")));
        }
        if (pagina == QLatin1String("reportes")) {
            abrirSeccion(v, QStringLiteral("entrada:ADMINISTRACIÓN/reportes"),
                         QStringLiteral("reportsScreen"));
            QTRY_VERIFY(buscarVisible(v.window->contentItem(), QStringLiteral("campoSucursal")));
        }
        if (pagina == QLatin1String("reserva")) {
            abrirSeccion(v, QStringLiteral("entrada:OPERACIÓN/reservas"),
                         QStringLiteral("reservationsScreen"));
            abrirPagina(v, "botonNuevaReserva", "createReservationScreen");
            QTRY_VERIFY(v.visible(QStringLiteral("selectorDeMesa")));
        }
        if (pagina == QLatin1String("apariencia-del-menu")) {
            abrirSeccion(v, QStringLiteral("entrada:CATÁLOGO/menu-digital"),
                         QStringLiteral("menuPublicoScreen"));
            QQuickItem *entrada = nullptr;
            QTRY_VERIFY(
                (entrada = buscarVisible(v.window->contentItem(), QStringLiteral("entradaComoSeVe"))));
            // Being visible is not enough: a press on a disabled entry would open nothing, and
            // abrirPagina() would wait in vain for the second page.
            QTRY_VERIFY(entrada->isEnabled());
            abrirPagina(v, "entradaComoSeVe", "aparienciaDelMenuScreen");
            QTRY_VERIFY(v.visible(QStringLiteral("muestra0")));
        }
        if (pagina == QLatin1String("promocion")) {
            abrirSeccion(v, QStringLiteral("entrada:CATÁLOGO/promociones"),
                         QStringLiteral("promotionsScreen"));
            abrirPagina(v, "botonNuevaPromocion", "createPromotionScreen");
            // A chosen chip is heard as a chosen check box: one day and one dish are pressed.
            QTRY_VERIFY(v.visible(QStringLiteral("plato:prod-ajiaco")));
            v.pulsar(QStringLiteral("dia:5"));
            v.pulsar(QStringLiteral("plato:prod-ajiaco"));
            // The controls' own state is awaited here, so the walk further down meets both chips
            // already chosen.
            QTRY_VERIFY(v.enLaPagina(QStringLiteral("dia:5"))->property("checked").toBool());
            QTRY_VERIFY(v.enLaPagina(QStringLiteral("plato:prod-ajiaco"))->property("checked").toBool());
        }
        if (pagina == QLatin1String("moneda")) {
            abrirSeccion(v, QStringLiteral("entrada:ADMINISTRACIÓN/configuracion"),
                         QStringLiteral("configuracionScreen"));
            QQuickItem *ajuste = nullptr;
            QTRY_VERIFY((ajuste = buscarVisible(v.window->contentItem(), QStringLiteral("ajuste:Moneda"))));
            v.pulsar(ajuste);
            // The currency settings open without a page being pushed, so the wait is for one of
            // the rows and then for stillness, instead of going through abrirPagina().
            QTRY_VERIFY(buscarVisible(v.window->contentItem(), QStringLiteral("monedaUSD")));
            QTRY_VERIFY(v.quieto());
        }
        if (pagina == QLatin1String("sin-sucursales"))
            QTRY_VERIFY(v.visible(QStringLiteral("avisoSinSucursales")));
        if (pagina == QLatin1String("sucursales")) QTRY_VERIFY(v.visible(QStringLiteral("sucursal1")));
        if (pagina == QLatin1String("sincronizacion")) {
            QTRY_VERIFY(v.buscar(QStringLiteral("syncStatusBadge")));
            // The badge doubles as the button that leads to the list. The refused order is the
            // only entry in the queue, so its row is the first, "fila0".
            abrirPagina(v, "syncStatusBadge", "syncIssuesScreen");
            QTRY_VERIFY(v.enLaPagina(QStringLiteral("fila0")));
        }
        // Failures inside the helpers end only the helper, not this function. Stopping here keeps
        // a page that was never reached from being judged, which would bury the first failure
        // under later ones.
        if (QTest::currentTestFailed()) return;

        QTRY_VERIFY(v.quieto());
        // A page is heard once what it must show has come: a dish's options, say, fill its sheet after
        // the sheet opened, later on a loaded machine.
        const auto oyeTodo = [&] {
            // Each poll walks the tree afresh, so names that arrive late are picked up. For
            // "sucursales" it holds once both "Centro" and "Norte" are heard, whatever else is on
            // show.
            const QStringList oidos = nombres_accesibles::oir(v.window).nombres;
            return std::all_of(esperados.cbegin(), esperados.cend(),
                               [&](const QString &e) { return oidos.contains(e); });
        };
        QTRY_VERIFY(oyeTodo());
        // One more walk, kept as a snapshot: the checks that follow all judge the same moment, and
        // the expected names are looked for in it again.
        const nombres_accesibles::Revision r = nombres_accesibles::oir(v.window);
        // Each of the four lists holds offenders and must be empty; joining them into the message
        // names every one found in that list at once.
        QVERIFY2(r.sinNombre.isEmpty(),
                 qPrintable("without a name: " + r.sinNombre.join(QStringLiteral(", "))));
        QVERIFY2(r.malNombrados.isEmpty(), qPrintable(r.malNombrados.join(QStringLiteral(", "))));
        QVERIFY2(r.malOidos.isEmpty(), qPrintable(r.malOidos.join(QStringLiteral(", "))));
        QVERIFY2(r.noDibujados.isEmpty(),
                 qPrintable("reported on show, not drawn: " + r.noDibujados.join(QStringLiteral(", "))));
        for (const QString &esperado : esperados)
            QVERIFY2(r.nombres.contains(esperado),
                     qPrintable("no control named " + esperado + " among " + r.nombres.join(", ")));

        // Closed as a person closes it: a window that goes with the sheet open takes it down half made.
        if (pagina == QLatin1String("cobro")) {
            QMetaObject::invokeMethod(v.raiz->findChild<QObject *>(QStringLiteral("hojaDeCobro")), "close");
            // Waits for the sheet to be gone from the tree, so that the window is not destroyed
            // while it is still closing.
            QTRY_VERIFY(!v.raiz->findChild<QObject *>(QStringLiteral("hojaDeCobro")));
        }
        // The currency in use is heard as the one chosen, and a press that only asks moves nothing.
        if (pagina == QLatin1String("moneda")) {
            QVERIFY(oidaElegida(v, QStringLiteral("monedaCOP")));
            QVERIFY(!oidaElegida(v, QStringLiteral("monedaUSD")));
            v.pulsar(VentanaQml::buscarItem(v.window->contentItem(), QStringLiteral("monedaUSD")));
            QObject *dialogo = v.raiz->findChild<QObject *>(QStringLiteral("dialogoDeMoneda"));
            QVERIFY(dialogo);
            // "opened" turns true only when the dialog has finished appearing, so the two checks
            // after it listen while the question is still unanswered.
            QTRY_VERIFY(dialogo->property("opened").toBool());
            QVERIFY(!oidaElegida(v, QStringLiteral("monedaUSD")));
            QVERIFY(oidaElegida(v, QStringLiteral("monedaCOP")));
            // Turns the question down, so the currency stays as it was, and then waits for the
            // dialog to disappear before the window goes.
            QVERIFY(QMetaObject::invokeMethod(dialogo, "reject"));
            QTRY_VERIFY(!dialogo->property("visible").toBool());
        }
        // On the option sheet what is heard as chosen follows the presses: "Término" takes one option,
        // so the second press moves the choice.
        if (pagina == QLatin1String("opciones")) {
            // Nothing is chosen at first. After the first press opcion0_0 is heard as chosen;
            // after the second, opcion0_1 is and opcion0_0 is not.
            QVERIFY(!oidaElegida(v, QStringLiteral("opcion0_0")) &&
                    !oidaElegida(v, QStringLiteral("opcion0_1")));
            v.pulsar(VentanaQml::buscarItem(v.window->contentItem(), QStringLiteral("opcion0_0")));
            QTRY_VERIFY(oidaElegida(v, QStringLiteral("opcion0_0")));
            v.pulsar(VentanaQml::buscarItem(v.window->contentItem(), QStringLiteral("opcion0_1")));
            QTRY_VERIFY(oidaElegida(v, QStringLiteral("opcion0_1")));
            // Checked at once and not awaited: by the time the new choice is heard, the old one
            // must already be gone.
            QVERIFY(!oidaElegida(v, QStringLiteral("opcion0_0")));
        }
        // A swatch is heard as chosen once its colour is the stored one, and the one before it no longer.
        if (pagina == QLatin1String("apariencia-del-menu")) {
            QVERIFY(oidaElegida(v, QStringLiteral("muestra0")));
            QVERIFY(!oidaElegida(v, QStringLiteral("muestra2")));
            v.pulsar(VentanaQml::buscarItem(v.window->contentItem(), QStringLiteral("muestra2")));
            // Awaited, as the press has to be stored before the swatch changes. The earlier swatch
            // is then checked without waiting, so two swatches heard as chosen together would
            // fail.
            QTRY_VERIFY(oidaElegida(v, QStringLiteral("muestra2")));
            QVERIFY(!oidaElegida(v, QStringLiteral("muestra0")));
        }
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class; without it the meta-object code would be missing at link time.
FOG_QTEST_MAIN(TestNombresAccesibles)
#include "tst_nombres_accesibles.moc"
