// The branch picker and the first-branch screen, loaded offscreen over a root's own holders (its
// machine faked) against the fake back end, and driven the way a person would.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QColor>
#include <QCoro/QCoroQml>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// A window of the application's kind (navigator and snack-bar host) whose first page is the screen
// named by `pantalla`, handed the root's holders.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import Fogonaro

ApplicationWindow {
    id: ventana
    property string pantalla
    width: 1000
    height: 800
    visible: true

    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: ventana.pantalla === "elegir" ? elegir : primera
    }
    Component {
        id: elegir
        BranchPickerScreen { branches: BranchProvider }
    }
    Component {
        id: primera
        CreateFirstBranchScreen {
            branches: BranchProvider
            auth: AuthProvider
        }
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// The buttons of every kind on show below `desde`.
void botonesVisibles(QQuickItem *desde, QList<QQuickItem *> &out) {
    // Walks the visual children, so it sees the items drawn inside one another whatever their
    // QObject parent. A hidden item is skipped with everything under it, and `desde` itself is not
    // tested.
    for (QQuickItem *hijo : desde->childItems()) {
        if (!hijo->isVisible()) continue;
        // The class name is matched as text because the common base of the Controls buttons lives
        // in a private Qt header. List rows made from button types count too.
        if (hijo->inherits("QQuickAbstractButton")) out << hijo;
        // The search goes on inside a button that was just counted, so a button nested in another
        // adds one more.
        botonesVisibles(hijo, out);
    }
}
} // namespace

// One root and one back end serve the whole class. What separates the tests is init(), which
// resets the back end and signs out whoever the last test left signed in, so each test starts by
// signing in the user it needs. The window is a local of each test and closes with it, while the
// holders behind it live on.
class TestBranchScreens : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before the root, so the folder the fake platform was built on is still there when
    // the root goes.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;
    // Borrowed, not owned: the store itself moves into the platform given to the root. Use it only
    // between initTestCase() and cleanupTestCase().
    AlmacenEnMemoria *almacen = nullptr;

    // Looked up in the root at each call, so these accessors work only once initTestCase() has
    // built it.
    AuthProvider &auth() { return *root->get<AuthProvider>(); }
    BranchProvider &branches() { return *root->get<BranchProvider>(); }
    // A login that ends without a value counts as a failure, the same as one that answers false.
    void entrar(const QString &email) {
        QVERIFY(esperar(auth().login(email, kClaveDemo)).valor.value_or(false));
    }
    // A restaurant of its own, with no branch yet, signed in as its administrator.
    void entrarEnRestauranteNuevo() {
        // Registering leaves the new administrator signed in, so no login follows. Several tests
        // register the same email, each after init() has reset the back end.
        QVERIFY(esperar(auth().registerTenant(QStringLiteral("La Brasa"), {}, QStringLiteral("ana@brasa.co"),
                                              QStringLiteral("clave1234"), QStringLiteral("Ana")))
                    .valor.value_or(false));
    }
    // The back end's request log, filtered by exact method and path, for instance
    // "method=POST&path=/branches". Tests count its entries to prove what was sent or not sent.
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // The URL only names the inline document. `pantalla` is set as the window is created, because
    // it picks the navigator's initial page: "elegir" gives the picker, and any other text gives
    // the first-branch screen.
    static bool abrir(VentanaQml &v, const char *pantalla) {
        return v.abrir(kVentana, QStringLiteral("qrc:/tst_branch_screens/Ventana.qml"),
                       {{QStringLiteral("pantalla"), QString::fromLatin1(pantalla)}}, true);
    }
    // The top edge in scene coordinates, so items with different parents can be compared. An item
    // that is not on the page gives -1, which is above everything in the window.
    static qreal arriba(VentanaQml &v, const QString &nombre) {
        QQuickItem *i = v.enLaPagina(nombre);
        return i ? i->mapToScene(QPointF(0, 0)).y() : -1;
    }

private slots:
    // The order matters. Test mode comes before anything asks for a standard path, and the
    // Controls style has to be chosen before the first QML that imports Controls is loaded.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        // The address is known only once the back end has started, and it is set before the root
        // is built so that the root's client never starts with another one.
        ServerAddress::set(b.address());
        Plataforma plataforma = plataformaDePrueba(carpeta);
        auto propio = std::make_unique<AlmacenEnMemoria>();
        // The pointer is taken before the move, since `propio` is empty afterwards.
        almacen = propio.get();
        plataforma.almacenSeguro = std::move(propio);
        root = std::make_unique<FogonaroApp>(std::move(plataforma));
        root->api().setTimeLimits(8s, 60s);
    }
    // Ends the root while the back end and the folder still exist. `almacen` must not be used
    // after this.
    void cleanupTestCase() { root.reset(); }
    void init() {
        b.reset();
        // Cleared before the logout below: signing out erases the session from this store, and a
        // refusal left over from an earlier test would make that logout fail.
        almacen->fallosDeBorrado = 0;
        if (auth().signedIn()) QVERIFY(esperar(auth().logout()).ok());
    }

    // --- the picker ---

    void thePickerListsTheBranchesInTheServersOrder() {
        // The order is not alphabetical by name or by id, so a picker that sorted would put Centro
        // first and be caught. The three rows also cover the three states of a city: given,
        // missing, and made of spaces alone.
        b.script(
            {{"method", "GET"},
             {"path", "/branches"},
             {"body", json(R"([{"id":"b-sur","name":"Sur","city":"Cali"},{"id":"b-centro","name":"Centro"},
                                    {"id":"b-norte","name":"Norte","city":"  "}])")}});
        entrar(kCajero);
        // The list is loaded before the window opens, so the rows can be looked up at once without
        // waiting.
        QVERIFY(esperar(branches().loadBranches()).ok());
        VentanaQml v;
        QVERIFY(abrir(v, "elegir"));
        QCOMPARE(v.paginaActual()->objectName(), QStringLiteral("branchPickerScreen"));
        QCOMPARE(v.texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Selecciona una sucursal"));
        // The picker is the navigator's first page, so there is nothing to go back to.
        QVERIFY(!v.visible(QStringLiteral("botonVolver")));

        const QStringList nombres{"Sur", "Centro", "Norte"};
        // What the row should show, not what was sent: the two spaces sent for Norte count as no
        // city.
        const QStringList ciudades{"Cali", "", ""};
        // Below any real position, so a first row at y 0 still passes the strict comparison.
        qreal anterior = -1;
        for (int i = 0; i < nombres.size(); ++i) {
            // Rows are named by their position from 0, so sucursal0 must hold the first branch the
            // server sent.
            QQuickItem *fila = VentanaQml::buscarItem(v.paginaActual(), QStringLiteral("sucursal%1").arg(i));
            QVERIFY2(fila && fila->isVisible(), qPrintable(nombres[i]));
            QCOMPARE(VentanaQml::buscarItem(fila, QStringLiteral("nombre"))->property("text").toString(),
                     nombres[i]);
            // Without a city, no subtitle.
            QQuickItem *ciudad = VentanaQml::buscarItem(fila, QStringLiteral("ciudad"));
            // The subtitle item exists in every row and is only hidden when there is no city,
            // which is why it is looked up without a condition.
            QCOMPARE(ciudad->isVisible(), !ciudades[i].isEmpty());
            if (!ciudades[i].isEmpty()) QCOMPARE(ciudad->property("text").toString(), ciudades[i]);
            const qreal y = fila->mapToScene(QPointF(0, 0)).y();
            // Strictly greater, so two rows drawn on top of each other fail as well as rows out of
            // order.
            QVERIFY(y > anterior);
            anterior = y;
            // One readable column, centred.
            QVERIFY(fila->width() <= 560);
            // The window is 1000 wide, so the middle of the row must fall at 500. A row of the
            // full 560 would run from 220 to 780.
            QCOMPARE(fila->mapToScene(QPointF(fila->width() / 2, 0)).x(), v.window->width() / 2.0);
        }
        // The rows are all the page offers.
        QList<QQuickItem *> botones;
        botonesVisibles(v.paginaActual(), botones);
        // Each row is itself a button, so three branches give exactly three. A back or sign-out
        // button anywhere on the page would make it four.
        QCOMPARE(botones.size(), nombres.size());
    }

    void tappingARowChoosesThatBranchAndSendsNothing() {
        entrar(kCajero);
        QVERIFY(esperar(branches().loadBranches()).ok());
        // Starting with nothing chosen is what makes the check after the tap mean something.
        QVERIFY(!branches().hasSelectedBranch());
        // Cleared after the sign-in and the list load, so that only what happens from the opening
        // of the window onwards is judged.
        b.clearRequests();
        VentanaQml v;
        QVERIFY(abrir(v, "elegir"));
        // The second row, which in the demo data is branch-norte. The choice is expected at once,
        // with no wait for a server answer.
        v.pulsar(QStringLiteral("sucursal1"));
        QCOMPARE(branches().selectedBranchId().value_or(QString()), QStringLiteral("branch-norte"));
        // A round trip of our own through the same client: what the picker sent before it is logged
        // by now. It is left out of what the picker sent.
        (void)esperar(root->api().get(QStringLiteral("/users/me")));
        // The realtime channel that the sign-in opens may shake hands at any moment, on a busy machine
        // after the list was cleared: that is no request of the picker's.
        QJsonArray enviadas;
        // Only the first GET of /users/me is taken as ours. If the picker sent one too, the second
        // would land in `enviadas` and fail the test.
        bool laNuestra = false;
        for (const QJsonValue &r : b.requests()) {
            if (r.toObject().value(QStringLiteral("handshake")).toBool()) continue;
            if (!laNuestra &&
                r.toObject().value(QStringLiteral("method")).toString() == QLatin1String("GET") &&
                r.toObject().value(QStringLiteral("path")).toString().endsWith(QLatin1String("/users/me"))) {
                laNuestra = true;
                continue;
            }
            enviadas.append(r);
        }
        // Proves that the log really reached our own request, so the empty list below means that
        // nothing else was sent.
        QVERIFY(laNuestra);
        QCOMPARE(enviadas, QJsonArray());
    }

    // --- the first-branch screen ---

    void onlyAdministratorsAndManagersGetTheForm_data() {
        // One row per role. The same flag decides both which half of the screen must show and
        // which must not.
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("formulario");
        QTest::newRow("administrator") << kAdmin << true;
        QTest::newRow("manager") << kGerente << true;
        QTest::newRow("cashier") << kCajero << false;
        QTest::newRow("waiter") << kMesero << false;
    }
    void onlyAdministratorsAndManagersGetTheForm() {
        QFETCH(QString, email);
        QFETCH(bool, formulario);
        // init() runs before each row, so the user of the previous row is already signed out here.
        entrar(email);
        VentanaQml v;
        QVERIFY(abrir(v, "primera"));
        // The form and the notice exclude each other: exactly one is visible for any role.
        QCOMPARE(v.visible(QStringLiteral("formulario")), formulario);
        QCOMPARE(v.visible(QStringLiteral("avisoSinSucursales")), !formulario);
        QCOMPARE(v.texto(QStringLiteral("tituloDeLaBarra")),
                 formulario ? QStringLiteral("Crea tu primera sucursal") : QStringLiteral("Fogonaro"));
        QVERIFY(!v.visible(QStringLiteral("botonVolver")));
        // The rest concerns the notice, which the roles with the form never see.
        if (formulario) return;
        QCOMPARE(v.texto(QStringLiteral("sinSucursales")),
                 QStringLiteral("Tu restaurante todavía no tiene sucursales creadas."));
        QCOMPARE(v.texto(QStringLiteral("pideAUnAdministrador")),
                 QStringLiteral("Pide a un administrador que cree la primera sucursal."));
        QCOMPARE(v.texto(QStringLiteral("botonCerrarSesion")), QStringLiteral("Cerrar sesión"));
        // The notice and its button are all there is.
        QList<QQuickItem *> botones;
        botonesVisibles(v.paginaActual(), botones);
        // The one button is botonCerrarSesion, checked just above. The form's own button must not
        // be on show here.
        QCOMPARE(botones.size(), 1);
    }

    void theFormLooksAsDesigned() {
        entrarEnRestauranteNuevo();
        VentanaQml v;
        QVERIFY(abrir(v, "primera"));
        QCOMPARE(v.texto(QStringLiteral("bienvenida")), QStringLiteral("¡Bienvenido a Fogonaro!"));
        QCOMPARE(v.texto(QStringLiteral("indicacion")),
                 QStringLiteral("Antes de continuar, crea la primera sucursal de tu restaurante."));
        // The alignment is read as a number because QML exposes it as an enumeration, whose values
        // are those of Qt::Alignment.
        for (const char *centrado : {"bienvenida", "indicacion"})
            QCOMPARE(v.enLaPagina(QString::fromLatin1(centrado))->property("horizontalAlignment").toInt(),
                     int(Qt::AlignHCenter));
        QCOMPARE(v.enLaPagina(QStringLiteral("campoNombre"))->property("placeholderText").toString(),
                 QStringLiteral("Nombre *"));
        QCOMPARE(v.enLaPagina(QStringLiteral("campoDireccion"))->property("placeholderText").toString(),
                 QStringLiteral("Dirección (opcional)"));
        QCOMPARE(v.enLaPagina(QStringLiteral("campoCiudad"))->property("placeholderText").toString(),
                 QStringLiteral("Ciudad (opcional)"));
        // The label is read from `texto`, a property of the application's own button, not from the
        // `text` of a Controls button.
        QCOMPARE(v.enLaPagina(QStringLiteral("botonCrearSucursal"))->property("texto").toString(),
                 QStringLiteral("Crear sucursal"));
        // No error may show before the first attempt to save.
        QVERIFY(!v.visible(QStringLiteral("textoDeError")));

        // In this order, down the page.
        const QStringList orden{"bienvenida",     "indicacion",  "campoNombre",
                                "campoDireccion", "campoCiudad", "botonCrearSucursal"};
        // Compares each item with the one before it, so six names give five comparisons and the
        // message names the lower item of the pair that failed.
        for (qsizetype i = 1; i < orden.size(); ++i)
            QVERIFY2(arriba(v, orden[i - 1]) < arriba(v, orden[i]), qPrintable(orden[i]));
        // At most 420 wide, centred in the window.
        QQuickItem *campo = v.enLaPagina(QStringLiteral("campoNombre"));
        // The window is 1000 wide, so the limit of 420 applies and the field runs from 290 to 710,
        // with its middle at 500.
        QCOMPARE(campo->width(), 420.0);
        QCOMPARE(campo->mapToScene(QPointF(campo->width() / 2, 0)).x(), v.window->width() / 2.0);
        // A narrow window keeps a margin on each side.
        v.window->setWidth(360);
        // At 360 the limit no longer applies: 360 less 32 of margins leaves 328. The wait is
        // needed because the new size reaches the layout through the event loop.
        QTRY_COMPARE(campo->width(), 360.0 - 32);
    }

    void aBlankNameShowsWhyAndSendsNothing() {
        entrarEnRestauranteNuevo();
        VentanaQml v;
        QVERIFY(abrir(v, "primera"));
        // Three spaces, so the field is not empty as typed. The check has to look at the trimmed
        // name.
        v.escribir(QStringLiteral("campoNombre"), QStringLiteral("   "));
        // The city is filled in, so the name is the only thing left to complain about.
        v.escribir(QStringLiteral("campoCiudad"), QStringLiteral("Bogotá"));
        v.pulsar(QStringLiteral("botonCrearSucursal"));
        QTRY_VERIFY(v.visible(QStringLiteral("textoDeError")));
        QCOMPARE(v.texto(QStringLiteral("textoDeError")),
                 QStringLiteral("Ingresa un nombre para la sucursal"));
        QCOMPARE(v.enLaPagina(QStringLiteral("textoDeError"))->property("color").value<QColor>(),
                 AppTheme::light().error);
        // The error sits between the fields and the button.
        QTRY_VERIFY(arriba(v, "campoCiudad") < arriba(v, "textoDeError"));
        // Waits because the item that has just appeared pushes the button down only when the
        // column is laid out again.
        QTRY_VERIFY(arriba(v, "textoDeError") < arriba(v, "botonCrearSucursal"));
        // A round trip through the same client: a save sent before it is logged by now.
        (void)esperar(root->api().get(QStringLiteral("/users/me")));
        // Absence can be checked only after the round trip above. Counting straight after the tap
        // would pass even if a save were still on its way.
        QCOMPARE(pedidos("POST", "/branches").size(), 0);
    }

    // What was typed goes trimmed, blank fields left out; the button shows the save while it runs,
    // and the new branch becomes the selected one.
    void aSaveSendsWhatWasTypedAndShowsItsProgress() {
        entrarEnRestauranteNuevo();
        // The back end really creates the branch but keeps its answer until released, which holds
        // the screen in its busy state for as long as the checks need. It applies to one request.
        const QString alta = b.script({{"method", "POST"},
                                       {"path", "/branches"},
                                       {"passthrough", true},
                                       {"holdReply", true},
                                       {"times", 1}});
        VentanaQml v;
        QVERIFY(abrir(v, "primera"));
        // The three fields cover the three cases: "  Centro " must go as "Centro", a blank address
        // must be left out, and " Bogotá" must go as "Bogotá".
        v.escribir(QStringLiteral("campoNombre"), QStringLiteral("  Centro "));
        v.escribir(QStringLiteral("campoDireccion"), QStringLiteral("   "));
        v.escribir(QStringLiteral("campoCiudad"), QStringLiteral(" Bogotá"));
        v.pulsar(QStringLiteral("botonCrearSucursal"));
        QQuickItem *boton = v.enLaPagina(QStringLiteral("botonCrearSucursal"));
        // Checked with no wait after the tap: the button must go busy within the click itself, so
        // that a second tap cannot start a second save.
        QVERIFY(!boton->isEnabled());
        QVERIFY(v.visible(QStringLiteral("progresoCrearSucursal")));
        // Busy, it keeps its label readable beside the spinner.
        QCOMPARE(v.texto(QStringLiteral("rotuloCrearSucursal")), QStringLiteral("Crear sucursal"));
        QVERIFY(!v.enLaPagina(QStringLiteral("campoNombre"))->isEnabled());
        // Once the back end holds the request, the busy state is checked again, this time with the
        // save truly under way.
        QTRY_COMPARE(b.held(alta), 1);
        QVERIFY(!boton->isEnabled());
        QVERIFY(v.visible(QStringLiteral("progresoCrearSucursal")));
        // Answers how many replies were let go, so 1 confirms that the one save was waiting.
        QCOMPARE(b.release(alta), 1);

        QTRY_VERIFY(branches().hasSelectedBranch());
        const QJsonArray enviados = pedidos("POST", "/branches");
        QCOMPARE(enviados.size(), 1);
        // The whole object is compared, so an address sent as an empty text would fail just as a
        // wrong name would.
        QCOMPARE(enviados[0]["body"].toObject(), (QJsonObject{{"name", "Centro"}, {"city", "Bogotá"}}));
        QCOMPARE(branches().selectedBranch()->name(), QStringLiteral("Centro"));
        // The button comes back on the same page: a finished save frees the form.
        QTRY_VERIFY(boton->isEnabled());
        QVERIFY(!v.visible(QStringLiteral("textoDeError")));
    }

    void aFailedSaveShowsTheMessageUntilTheNextSave() {
        entrarEnRestauranteNuevo();
        // Refuses one save only, so the retry further down is not answered by this script.
        b.script(
            {{"method", "POST"},
             {"path", "/branches"},
             {"status", 403},
             {"body", QJsonObject{{"message", "Solo un administrador o un gerente puede crear sucursales"}}},
             {"times", 1}});
        VentanaQml v;
        QVERIFY(abrir(v, "primera"));
        v.escribir(QStringLiteral("campoNombre"), QStringLiteral("Centro"));
        v.pulsar(QStringLiteral("botonCrearSucursal"));
        QTRY_VERIFY(v.visible(QStringLiteral("textoDeError")));
        // The screen's own words followed by the message from the server's body, not by the status
        // code.
        QCOMPARE(
            v.texto(QStringLiteral("textoDeError")),
            QStringLiteral("No se pudo crear la sucursal: Solo un administrador o un gerente puede crear "
                           "sucursales"));
        // The typed name survives the failure, so the retry below types nothing.
        QCOMPARE(v.texto(QStringLiteral("campoNombre")), QStringLiteral("Centro"));

        const QString segunda = b.script({{"method", "POST"},
                                          {"path", "/branches"},
                                          {"passthrough", true},
                                          {"holdReply", true},
                                          {"times", 1}});
        // A tap on a button that is still disabled would be lost, so the end of the first save is
        // awaited.
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("botonCrearSucursal"))->isEnabled());
        v.pulsar(QStringLiteral("botonCrearSucursal"));
        QVERIFY(v.visible(QStringLiteral("progresoCrearSucursal")));
        // The old error goes as the new save starts, not when it ends: its reply is still held at
        // this point.
        QVERIFY(!v.visible(QStringLiteral("textoDeError")));
        QTRY_COMPARE(b.held(segunda), 1);
        QVERIFY(v.visible(QStringLiteral("progresoCrearSucursal")));
        QCOMPARE(b.release(segunda), 1);
        QTRY_VERIFY(branches().hasSelectedBranch());
        // The refused save and the accepted one. Neither was repeated behind the user's back.
        QCOMPARE(pedidos("POST", "/branches").size(), 2);
    }

    void theNoticesButtonSignsOut() {
        entrar(kCajero);
        VentanaQml v;
        QVERIFY(abrir(v, "primera"));
        // A protected store that refuses to forget the session: still signed in, and told why.
        almacen->fallosDeBorrado = 1;
        v.pulsar(QStringLiteral("botonCerrarSesion"));
        // The snack-bar host belongs to the window and not to the page, so it is searched for from
        // the window.
        QObject *aviso = v.buscar(QStringLiteral("snackBarHost"));
        QTRY_VERIFY(aviso->property("abierto").toBool());
        QCOMPARE(aviso->property("texto").toString(),
                 QStringLiteral("No se pudo borrar del almacén seguro de este equipo."));
        QVERIFY(auth().signedIn());
        // The button must be usable again after the failure, and the second tap needs it enabled.
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("botonCerrarSesion"))->isEnabled());

        v.pulsar(QStringLiteral("botonCerrarSesion"));
        QTRY_VERIFY(!auth().signedIn());
    }
};

// The class is declared in a .cpp, so its meta-object code comes in through the .moc include
// below. Without it the program does not link.
FOG_QTEST_MAIN(TestBranchScreens)
#include "tst_branch_screens.moc"
