// The home panel and the narrow home, loaded offscreen in a window like the application's over a
// session of the test's own against the fake back end, and used the way a person uses them: by
// resizing the window, tapping entries and tiles, and reading what is on show.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/home/catalogo_de_secciones.h"
#include "features/home/seccion.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QFont>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The sections whose screen is built, by title: the object name of that screen.
QHash<QString, QString> pantallasConstruidas() {
    return {{QStringLiteral("Auditoría"), QStringLiteral("auditScreen")},
            {QStringLiteral("Ajuste de inventario"), QStringLiteral("inventoryAdjustmentScreen")},
            {QStringLiteral("Caja"), QStringLiteral("cashierHomeScreen")},
            {QStringLiteral("Clientes"), QStringLiteral("customersScreen")},
            {QStringLiteral("Configuración"), QStringLiteral("configuracionScreen")},
            {QStringLiteral("Cuentas por pagar"), QStringLiteral("cuentasPorPagarScreen")},
            {QStringLiteral("Domicilios"), QStringLiteral("takeoutDeliveryScreen")},
            {QStringLiteral("Empleados"), QStringLiteral("staffScreen")},
            {QStringLiteral("Gastos"), QStringLiteral("expensesScreen")},
            {QStringLiteral("Historial"), QStringLiteral("saleHistoryScreen")},
            {QStringLiteral("Insumos"), QStringLiteral("ingredientsScreen")},
            {QStringLiteral("Menú digital"), QStringLiteral("menuPublicoScreen")},
            {QStringLiteral("Menú"), QStringLiteral("menuScreen")},
            {QStringLiteral("Mesas"), QStringLiteral("floorPlanScreen")},
            {QStringLiteral("Mostrador"), QStringLiteral("mostradorScreen")},
            {QStringLiteral("Preparaciones"), QStringLiteral("preparationsScreen")},
            {QStringLiteral("Promociones"), QStringLiteral("promotionsScreen")},
            {QStringLiteral("Reportes"), QStringLiteral("reportsScreen")},
            {QStringLiteral("Reservas"), QStringLiteral("reservationsScreen")},
            {QStringLiteral("Turnos"), QStringLiteral("shiftsScreen")}};
}

// A window like the application's: the stack of pages whose first page holds the panel, and the
// snack-bar host.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    property AuthProvider auth
    property var ocultas: []
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium

    Navegador {
        id: navegador
        objectName: "navegador"
        anchors.fill: parent
        initialItem: Page {
            objectName: "raiz"
            PanelScreen {
                anchors.fill: parent
                auth: ventana.auth
                ocultas: ventana.ocultas
            }
        }
    }
    SnackBarHost {}
}
)";

// The same window with the panel under the new-version notice, as the root screen shows it.
const char *kVentanaConAviso = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    property AuthProvider auth
    property var ocultas: []
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium

    Navegador {
        id: navegador
        objectName: "navegador"
        anchors.fill: parent
        initialItem: Page {
            objectName: "raiz"
            ConAvisoDeVersion {
                anchors.fill: parent
                PanelScreen {
                    auth: ventana.auth
                    ocultas: ventana.ocultas
                }
            }
        }
    }
    SnackBarHost {}
}
)";

QStringList lista(const char *separadaPorComas) {
    return QString::fromUtf8(separadaPorComas).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QVariant adjunta(QObject *objeto, const QString &nombre) {
    return QQmlProperty(objeto, nombre, qmlContext(objeto)).read();
}

QColor color(const QQuickItem *item) {
    return item->property("color").value<QColor>();
}
} // namespace

struct Ventana : VentanaQml {
    bool abrir(AuthProvider *auth, int ancho, int alto = 800, const char *qml = kVentana) {
        return VentanaQml::abrir(qml, QStringLiteral("qrc:/tst_panel_screen/Ventana.qml"),
                                 {{QStringLiteral("auth"), QVariant::fromValue<QObject *>(auth)},
                                  {QStringLiteral("width"), ancho},
                                  {QStringLiteral("height"), alto}},
                                 false);
    }
    [[nodiscard]] QQuickItem *panel() const {
        return VentanaQml::buscarItem(window->contentItem(), QStringLiteral("panelScreen"));
    }
    [[nodiscard]] QQuickItem *visible(const QString &nombre) const {
        return buscarVisible(window->contentItem(), nombre);
    }
    [[nodiscard]] QObject *navegacion() const {
        return VentanaQml::buscarItem(panel(), QStringLiteral("navegacionDelPanel"));
    }
    [[nodiscard]] QString mostrada() const { return navegacion()->property("tituloMostrado").toString(); }
    // The shown section's screen inside the panel (null before the panel was shown wide).
    [[nodiscard]] QQuickItem *contenido() const {
        return panel()->property("pantallaMostrada").value<QQuickItem *>();
    }
    [[nodiscard]] QQuickItem *inicioAngosto() const {
        return VentanaQml::buscarItem(panel(), QStringLiteral("homeScreen"));
    }
    void ponerOcultas(const QStringList &ocultas) const {
        raiz->setProperty("ocultas", QVariant::fromValue(ocultas));
    }
    void redimensionar(int ancho) const {
        window->setWidth(ancho);
        QTRY_COMPARE(panel()->width(), qreal(ancho));
    }
    void tocar(const QString &nombre) const {
        QQuickItem *item = visible(nombre);
        QVERIFY2(item, qPrintable(nombre + " no está a la vista"));
        pulsar(item);
    }
    // The side bar as a person reads it: each heading, then its entries; the highlighted ones with "*".
    [[nodiscard]] QStringList barra() const {
        QQuickItem *lista = visible(QStringLiteral("listaDeSecciones"));
        if (!lista) return {QStringLiteral("<sin barra>")};
        // Rows out of sight are not built: a test that reads the whole bar opens a window tall enough.
        if (!lista->property("atYEnd").toBool() || !lista->property("atYBeginning").toBool())
            return {QStringLiteral("<la barra no cabe>")};
        QStringList out;
        for (QQuickItem *item : visiblesQueEmpiezan(lista, QString())) {
            const QString nombre = item->objectName();
            if (nombre.startsWith(QLatin1String("encabezado:")))
                out << item->property("text").toString();
            else if (nombre.startsWith(QLatin1String("entrada:")))
                out << (item->property("elegida").toBool() ? QStringLiteral("*") : QString()) +
                           item->property("text").toString();
        }
        return out;
    }
    // The narrow home's tiles, in reading order.
    [[nodiscard]] QList<QQuickItem *> tiles() const {
        QQuickItem *inicio = inicioAngosto();
        return inicio ? visiblesQueEmpiezan(inicio, QStringLiteral("tile:")) : QList<QQuickItem *>();
    }
    [[nodiscard]] QStringList titulosDeTiles() const {
        QStringList out;
        for (QQuickItem *tile : tiles())
            out << tile->property("text").toString();
        return out;
    }
};

class TestPanelScreen : public QObject {
    Q_OBJECT
    TestBackend b;
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;

    void entrar(const QString &email) {
        QVERIFY2(esperar(auth->login(email, kClaveDemo)).valor.value_or(false), qPrintable(email));
    }
    // A sign-in whose reply carries exactly this user object.
    void entrarComo(const QJsonObject &user) {
        b.script({{"method", "POST"},
                  {"path", "/auth/login"},
                  {"status", 200},
                  {"body", QJsonObject{{"accessToken", "tok-panel"}, {"user", user}}},
                  {"times", 1}});
        QVERIFY(esperar(auth->login(QStringLiteral("x@y.co"), QStringLiteral("z"))).valor.value_or(false));
    }
    void fijar(const QStringList &claves) {
        const auto r = esperar(auth->fijarSecciones(claves));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }

private slots:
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
        // The panel and the narrow home were handed the test's session: the application's own, which
        // the built section screens' holders stand on, never signed anybody in.
        if (root->construidos().contains(QStringLiteral("AuthProvider")))
            QVERIFY(!root->get<AuthProvider>()->signedIn());
        auth.reset();
        root.reset();
    }
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        root->api().setAccessToken(std::nullopt);
        root->api().setTimeLimits(8s, 60s);
        canal.llamadas.clear();
        almacen = AlmacenEnMemoria();
        auth = std::make_unique<AuthProvider>(root->api(), canal, almacen);
    }
    void cleanup() { auth.reset(); }

    // From 900 wide the panel, below it the narrow home; neither form is built while the other shows,
    // and a window that opens narrow builds no section screen.
    void elAnchoDecideLaForma_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("panel");
        QTest::newRow("900") << 900 << true;
        QTest::newRow("899") << 899 << false;
        QTest::newRow("1280") << 1280 << true;
        QTest::newRow("720") << 720 << false;
        QTest::newRow("360") << 360 << false;
    }
    void elAnchoDecideLaForma() {
        QFETCH(int, ancho);
        QFETCH(bool, panel);
        entrar(kMesero);
        Ventana v;
        QVERIFY(v.abrir(auth.get(), ancho));
        QTRY_COMPARE(v.panel()->property("angosta").toBool(), !panel);
        QCOMPARE(v.visible(QStringLiteral("panelAncho")) != nullptr, panel);
        QCOMPARE(v.visible(QStringLiteral("homeScreen")) != nullptr, !panel);
        QCOMPARE(v.inicioAngosto() != nullptr, !panel);
        QCOMPARE(v.contenido() != nullptr, panel);
        // One sync badge in sight: the strip's or the narrow home's.
        QCOMPARE(visiblesQueEmpiezan(v.window->contentItem(), QStringLiteral("syncStatusBadge")).size(), 1);
    }

    // Each role opens on its own section when it sees it; the others on their first section.
    void abreEnLaSeccionDeSuRol_data() {
        QTest::addColumn<QJsonObject>("usuario"); // empty: sign in with `email`
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("waiter") << QJsonObject() << kMesero << "Mesas";
        // The cook's "Cocina" is a built screen, which reaches the application's own holders: it is
        // checked with that screen (tst_kitchen_display_screen).
        QTest::newRow("cashier") << QJsonObject() << "cajero@demo.fogonaro.co"
                                 << "Caja";
        QTest::newRow("administrator") << QJsonObject() << kAdmin << "Mostrador";
        QTest::newRow("manager") << QJsonObject() << "gerente@demo.fogonaro.co"
                                 << "Mostrador";
        QTest::newRow("accountant") << QJsonObject() << "contador@demo.fogonaro.co"
                                    << "Stock";
        QTest::newRow("cashier who cannot see Caja")
            << QJsonObject{{"role", "CASHIER"}, {"permissions", QJsonArray{"reports.view"}}} << QString()
            << "Stock";
    }
    void abreEnLaSeccionDeSuRol() {
        QFETCH(QJsonObject, usuario);
        QFETCH(QString, email);
        QFETCH(QString, titulo);
        if (usuario.isEmpty())
            entrar(email);
        else
            entrarComo(usuario);
        Ventana v;
        QVERIFY(v.abrir(auth.get(), 1280, 1400));
        QTRY_VERIFY(v.contenido());
        QCOMPARE(v.mostrada(), titulo);
        QVERIFY(v.navegacion()->property("tituloElegido").isNull());
        // The cashier's section is titled by its place in the day: "Inicio".
        QCOMPARE(v.contenido()->property("title").toString(),
                 titulo == QLatin1String("Caja") ? QStringLiteral("Inicio") : titulo);
        const QStringList barra = v.barra();
        QCOMPARE(barra.filter(QStringLiteral("*")), QStringList{"*" + titulo});
    }

    // The waiter's side bar top to bottom: the logo, the groups that have sections, the help link and
    // the footer; the shown entry highlighted in the accent, the others dimmed.
    void laBarraLateral() {
        entrar(kMesero);
        Ventana v;
        QVERIFY(v.abrir(auth.get(), 1280));
        QTRY_VERIFY(v.contenido());
        QCOMPARE(v.barra(), (QStringList{"OPERACIÓN", "*Mesas", "Reservas", "INVENTARIO", "Stock",
                                         "ADMINISTRACIÓN", "Turnos", "Configuración"}));

        QQuickItem *barra = v.visible(QStringLiteral("barraLateral"));
        QCOMPARE(barra->width(), 244.0);
        QCOMPARE(barra->height(), v.panel()->height());
        QCOMPARE(color(barra), AppTheme::light().appBarBackground);
        QQuickItem *logo = v.visible(QStringLiteral("logo"));
        QCOMPARE(logo->property("ancho").toReal(), 150.0);
        QVERIFY(logo->property("sobreFondoOscuro").toBool());
        QVERIFY(!logo->property("conSlogan").toBool());
        QVERIFY(logo->mapToItem(barra, QPointF()).x() < 30); // aligned left

        // From the top: logo, the list, "Cómo funciona", the divider, the footer.
        const auto arriba = [&](const QString &nombre) {
            QQuickItem *item = v.visible(nombre);
            return item ? item->mapToItem(barra, QPointF()).y() : -1.0;
        };
        QVERIFY(arriba("logo") < arriba("listaDeSecciones"));
        QVERIFY(arriba("listaDeSecciones") < arriba("botonAyuda"));
        QVERIFY(arriba("botonAyuda") < arriba("divisor"));
        QVERIFY(arriba("divisor") < arriba("pie"));
        QCOMPARE(v.visible(QStringLiteral("botonAyuda"))->property("text").toString(),
                 QStringLiteral("Cómo funciona"));
        QVERIFY(v.visible(QStringLiteral("marcaExterna")));
        QCOMPARE(v.visible(QStringLiteral("nombreDelNegocio"))->property("text").toString(),
                 QStringLiteral("Fogonaro Demo"));
        QCOMPARE(v.visible(QStringLiteral("nombreDelNegocio"))->property("font").value<QFont>().weight(),
                 QFont::Bold);
        QCOMPARE(v.visible(QStringLiteral("correo"))->property("text").toString(), kMesero);
        QCOMPARE(adjunta(v.visible(QStringLiteral("botonCerrarSesion")), QStringLiteral("ToolTip.text")),
                 QVariant(QStringLiteral("Cerrar sesión")));

        QQuickItem *mesas = v.visible(QStringLiteral("entrada:OPERACIÓN/mesas"));
        QQuickItem *reservas = v.visible(QStringLiteral("entrada:OPERACIÓN/reservas"));
        QCOMPARE(color(VentanaQml::buscarItem(mesas, QStringLiteral("icono"))), QColor(0xFB, 0x4C, 0x13));
        QCOMPARE(color(mesas->property("background").value<QQuickItem *>()).rgba(), 0x1FFB4C13u);
        QQuickItem *tituloMesas = VentanaQml::buscarItem(mesas, QStringLiteral("titulo"));
        QCOMPARE(tituloMesas->property("font").value<QFont>().weight(), QFont::Bold);
        QCOMPARE(tituloMesas->opacity(), 1.0);
        QCOMPARE(color(tituloMesas), AppTheme::light().appBarForeground);
        QCOMPARE(color(reservas->property("background").value<QQuickItem *>()).alpha(), 0);
        QQuickItem *tituloReservas = VentanaQml::buscarItem(reservas, QStringLiteral("titulo"));
        QVERIFY(tituloReservas->property("font").value<QFont>().weight() < QFont::Bold);
        QVERIFY(tituloReservas->opacity() < 1.0);
        QVERIFY(VentanaQml::buscarItem(reservas, QStringLiteral("icono"))->opacity() < 1.0);
        QVERIFY(color(VentanaQml::buscarItem(reservas, QStringLiteral("icono"))) != QColor(0xFB, 0x4C, 0x13));
        // A long title stays on one line.
        QCOMPARE(tituloReservas->property("elide").toInt(), int(Qt::ElideRight));

        // Every icon of the bar is one glyph of the icon font: a name it lacks would show as text.
        for (QQuickItem *icono : visiblesQueEmpiezan(barra, QStringLiteral("icono")) +
                                     QList<QQuickItem *>{v.visible(QStringLiteral("marcaExterna"))}) {
            const qreal tamano = icono->property("tamano").toReal();
            const qreal ancho = icono->property("contentWidth").toReal();
            QVERIFY2(ancho > 0.5 * tamano && ancho < 1.5 * tamano,
                     qPrintable(icono->property("nombre").toString()));
        }
    }

    // Pinned sections lead the bar under "TUS ACCESOS" in the user's order, and stay in their groups.
    void lasSeccionesFijadas_data() {
        QTest::addColumn<QStringList>("fijadas");
        QTest::addColumn<QStringList>("ocultas");
        QTest::addColumn<QStringList>("comienzo");
        QTest::newRow("in the user's order")
            << lista("reportes,mesas") << QStringList()
            << QStringList{"TUS ACCESOS", "Reportes", "Mesas", "OPERACIÓN", "*Mostrador", "Mesas"};
        QTest::newRow("a hidden one is skipped")
            << lista("auditoria,caja") << lista("auditoria")
            << QStringList{"TUS ACCESOS", "Caja", "OPERACIÓN", "*Mostrador"};
        QTest::newRow("none of them visible") << lista("auditoria,no-existe") << lista("auditoria")
                                              << QStringList{"OPERACIÓN", "*Mostrador", "Mesas"};
    }
    void lasSeccionesFijadas() {
        QFETCH(QStringList, fijadas);
        QFETCH(QStringList, ocultas);
        QFETCH(QStringList, comienzo);
        entrar(kAdmin);
        Ventana v;
        QVERIFY(v.abrir(auth.get(), 1280, 1600));
        v.ponerOcultas(ocultas);
        QTRY_VERIFY(v.contenido());
        QVERIFY(!v.barra().contains(QStringLiteral("TUS ACCESOS")));
        // Pinning shows at once, without rebuilding the panel.
        QPointer<QQuickItem> pantalla = v.contenido();
        fijar(fijadas);
        QTRY_COMPARE(v.barra().mid(0, comienzo.size()), comienzo);
        QCOMPARE(v.contenido(), pantalla.data());
        const QStringList barra = v.barra();
        if (ocultas.contains(QStringLiteral("auditoria")))
            QVERIFY(!barra.contains(QStringLiteral("Auditoría")));
        if (fijadas.contains(QStringLiteral("reportes")))
            QCOMPARE(barra.count(QStringLiteral("Reportes")), 2);
    }

    // Tapping the shown entry, or its pinned twin, keeps the very screen; another entry builds its
    // own and drops the previous one.
    void tocarLaEntradaMostradaConservaSuPantalla() {
        entrar(kAdmin);
        fijar(lista("reportes"));
        Ventana v;
        QVERIFY(v.abrir(auth.get(), 1280, 1600));
        QTRY_VERIFY(v.contenido());
        QPointer<QQuickItem> mostrador = v.contenido();
        QSignalSpy cambios(v.navegacion(), SIGNAL(mostradaCambio()));

        v.tocar(QStringLiteral("entrada:OPERACIÓN/mostrador"));
        // Not an order: a screen that must not be rebuilt has nothing after it to wait for.
        QTest::qWait(50);
        QCOMPARE(v.contenido(), mostrador.data());
        QCOMPARE(cambios.count(), 0);

        v.tocar(QStringLiteral("entrada:ADMINISTRACIÓN/reportes"));
        QTRY_COMPARE(v.mostrada(), QStringLiteral("Reportes"));
        QTRY_VERIFY(mostrador.isNull());
        QPointer<QQuickItem> reportes = v.contenido();
        QVERIFY(reportes);
        QCOMPARE(reportes->objectName(), QStringLiteral("reportsScreen"));
        QCOMPARE(reportes->property("title").toString(), QStringLiteral("Reportes"));
        QCOMPARE(v.barra().filter(QStringLiteral("*")), (QStringList{"*Reportes", "*Reportes"}));

        v.tocar(QStringLiteral("entrada:TUS ACCESOS/reportes"));
        QTest::qWait(50); // not an order, as above
        QCOMPARE(v.contenido(), reportes.data());
        QCOMPARE(cambios.count(), 1);
    }

    // Narrowing the window and widening it again comes back to the same section and the same screen.
    void angostarYEnsancharConservaLaSeccion() {
        entrar(kAdmin);
        Ventana v;
        QVERIFY(v.abrir(auth.get(), 1280, 1600));
        QTRY_VERIFY(v.contenido());
        v.tocar(QStringLiteral("entrada:ADMINISTRACIÓN/reportes"));
        QTRY_COMPARE(v.mostrada(), QStringLiteral("Reportes"));
        QPointer<QQuickItem> reportes = v.contenido();
        QSignalSpy cambios(v.navegacion(), SIGNAL(mostradaCambio()));

        v.redimensionar(899);
        QTRY_VERIFY(v.visible(QStringLiteral("homeScreen")));
        QVERIFY(!v.visible(QStringLiteral("panelAncho")));
        QVERIFY(reportes);
        QCOMPARE(v.contenido(), reportes.data());

        v.redimensionar(900);
        QTRY_VERIFY(v.visible(QStringLiteral("panelAncho")));
        QTRY_VERIFY(!v.inicioAngosto());
        QCOMPARE(v.contenido(), reportes.data());
        QCOMPARE(v.mostrada(), QStringLiteral("Reportes"));
        QVERIFY(v.barra().contains(QStringLiteral("*Reportes")));
        QCOMPARE(cambios.count(), 0);
    }

    // The new-version notice coming and going above the panel moves it down and back without
    // rebuilding it: the chosen section and its very screen stay, also across a narrow spell while
    // the notice shows.
    void elAvisoDeVersionNoReconstruyeElPanel() {
        entrar(kAdmin);
        // Held until a section has been chosen.
        const QString manifiesto =
            b.script({{"method", "GET"},
                      {"path", "/descargas/version.json"},
                      {"sitio", true},
                      {"hold", true},
                      {"body", QJsonObject{{"version", "9.0.0"}, {"url", "https://cdn.fogonaro.co/s.exe"}}}});
        Ventana v;
        QVERIFY(v.abrir(auth.get(), 1280, 1600, kVentanaConAviso));
        QQuickItem *franja = v.buscar(QStringLiteral("franjaDeVersion"));
        QVERIFY(franja);
        QTRY_VERIFY(v.contenido());
        v.tocar(QStringLiteral("entrada:ADMINISTRACIÓN/reportes"));
        QTRY_COMPARE(v.mostrada(), QStringLiteral("Reportes"));
        QVERIFY2(!franja->isVisible(), "the notice came before the section was chosen");
        QPointer<QQuickItem> panel = v.panel();
        QPointer<QQuickItem> reportes = v.contenido();
        QSignalSpy cambios(v.navegacion(), SIGNAL(mostradaCambio()));
        const qreal arriba = panel->mapToScene(QPointF(0, 0)).y();
        QTRY_COMPARE(b.held(manifiesto), 1);
        QVERIFY(!franja->isVisible());
        QCOMPARE(b.release(manifiesto), 1);

        QTRY_VERIFY(franja->isVisible());
        QTRY_VERIFY(franja->height() > 0);
        QTRY_COMPARE(panel->mapToScene(QPointF(0, 0)).y(), arriba + franja->height());
        QVERIFY(panel && reportes);
        QCOMPARE(v.panel(), panel.data());
        QCOMPARE(v.contenido(), reportes.data());
        QCOMPARE(v.mostrada(), QStringLiteral("Reportes"));
        QVERIFY(v.barra().contains(QStringLiteral("*Reportes")));

        v.redimensionar(800);
        QTRY_VERIFY(v.visible(QStringLiteral("homeScreen")));
        QVERIFY(franja->isVisible());
        v.redimensionar(1280);
        QTRY_VERIFY(v.visible(QStringLiteral("panelAncho")));
        QCOMPARE(v.contenido(), reportes.data());

        v.pulsar(v.buscar(QStringLiteral("ahoraNo")));
        QTRY_VERIFY(!franja->isVisible());
        QTRY_COMPARE(panel->mapToScene(QPointF(0, 0)).y(), arriba);
        QVERIFY(panel && reportes);
        QCOMPARE(v.panel(), panel.data());
        QCOMPARE(v.contenido(), reportes.data());
        QCOMPARE(v.mostrada(), QStringLiteral("Reportes"));
        QCOMPARE(cambios.count(), 0);
    }

    // What changes while the window is narrow shows when it is wide again: a hidden shown section
    // gives way to the first one, and returns once the restaurant shows it again.
    void loQueCambiaMientrasEstaAngostaSeVeAlEnsanchar() {
        entrar(kAdmin);
        Ventana v;
        QVERIFY(v.abrir(auth.get(), 1280, 1600));
        QTRY_VERIFY(v.contenido());
        v.tocar(QStringLiteral("entrada:ADMINISTRACIÓN/auditoria"));
        QTRY_COMPARE(v.mostrada(), QStringLiteral("Auditoría"));
        QPointer<QQuickItem> auditoria = v.contenido();

        v.redimensionar(800);
        v.ponerOcultas(lista("auditoria"));
        QTRY_VERIFY(!v.titulosDeTiles().contains(QStringLiteral("Auditoría")));
        QCOMPARE(v.mostrada(), QStringLiteral("Mostrador"));
        // Hidden from sight, the panel builds nothing until it shows again.
        QCOMPARE(v.contenido(), auditoria.data());

        v.redimensionar(1280);
        QTRY_COMPARE(v.contenido()->property("title").toString(), QStringLiteral("Mostrador"));
        QVERIFY(auditoria.isNull());
        QCOMPARE(v.navegacion()->property("tituloElegido").toString(), QStringLiteral("Auditoría"));
        QVERIFY(!v.barra().contains(QStringLiteral("Auditoría")));

        v.ponerOcultas({});
        QTRY_COMPARE(v.contenido()->property("title").toString(), QStringLiteral("Auditoría"));
        // The row comes back at the list's next layout.
        QTRY_VERIFY2(v.barra().contains(QStringLiteral("*Auditoría")), qPrintable(v.barra().join(", ")));
    }

    // A section whose screen is not built yet shows, inside the panel, its title and the line that
    // says so, without a back arrow. A built one shows its screen, without a back arrow either; from
    // the narrow home it opens as a page of its own, with the arrow back.
    void unaSeccionSinPantallaDiceQueNoEstaDisponible() {
        entrar(kAdmin);
        Ventana v;
        QVERIFY(v.abrir(auth.get(), 1280, 1600));
        QTRY_VERIFY(v.contenido());
        QStringList entradas;
        for (QQuickItem *entrada :
             visiblesQueEmpiezan(v.visible(QStringLiteral("listaDeSecciones")), QStringLiteral("entrada:")))
            entradas << entrada->objectName();
        QCOMPARE(entradas.size(), 21);
        QSet<QString> conPantalla;
        for (const Seccion &s : seccionesVisibles(*auth))
            if (s.disponible()) conPantalla.insert(s.titulo());
        QSet<QString> construidas{QStringLiteral("Cocina")};
        for (const QString &titulo : pantallasConstruidas().keys())
            construidas.insert(titulo);
        QCOMPARE(conPantalla, construidas);
        for (const QString &entrada : std::as_const(entradas)) {
            const QString titulo = v.visible(entrada)->property("text").toString();
            // The kitchen display starts printing from the application's own realtime channel; it is
            // checked in the panel by its own screen test.
            if (titulo == QLatin1String("Cocina")) continue;
            v.tocar(entrada);
            QTRY_COMPARE(v.mostrada(), titulo);
            QQuickItem *pantalla = v.contenido();
            QVERIFY(pantalla);
            QVERIFY(!buscarVisible(pantalla, QStringLiteral("botonVolver")));
            if (const QString construida = pantallasConstruidas().value(titulo); !construida.isEmpty()) {
                QCOMPARE(pantalla->objectName(), construida);
                continue;
            }
            QCOMPARE(pantalla->objectName(), QStringLiteral("seccionNoDisponible"));
            QCOMPARE(
                buscarVisible(pantalla, QStringLiteral("tituloDeLaSeccion"))->property("text").toString(),
                titulo);
            QCOMPARE(
                buscarVisible(pantalla, QStringLiteral("textoNoDisponible"))->property("text").toString(),
                QStringLiteral("Esta sección todavía no está disponible."));
            QVERIFY(!buscarVisible(pantalla, QStringLiteral("botonVolver")));
        }
        QCOMPARE(v.profundidad(), 1);

        v.redimensionar(800);
        QTRY_VERIFY(v.visible(QStringLiteral("tile:reportes")));
        v.tocar(QStringLiteral("tile:reportes"));
        QTRY_COMPARE(v.profundidad(), 2);
        QTRY_VERIFY(v.quieto());
        QQuickItem *pagina = v.paginaActual();
        QCOMPARE(pagina->objectName(), QStringLiteral("reportsScreen"));
        QCOMPARE(v.texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Reportes"));
        // A page of its own over the narrow home: its arrow leads back there.
        QVERIFY(v.visible(QStringLiteral("botonVolver")));
        // The page does not switch the panel, which keeps its own section.
        QCOMPARE(v.mostrada(), QStringLiteral("Configuración"));

        v.pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v.profundidad(), 1);
        QTRY_VERIFY(v.quieto());
        QVERIFY(v.visible(QStringLiteral("tile:reportes")));
    }

    // "Cerrar sesión" in the side bar and in the narrow home ends the session.
    void cerrarSesion_data() {
        QTest::addColumn<int>("ancho");
        QTest::newRow("side bar") << 1280;
        QTest::newRow("narrow home") << 600;
    }
    void cerrarSesion() {
        QFETCH(int, ancho);
        entrar(kMesero);
        QVERIFY(almacen.valores.contains(AuthProvider::kClaveDelToken));
        Ventana v;
        QVERIFY(v.abrir(auth.get(), ancho));
        QTRY_VERIFY(v.visible(QStringLiteral("botonCerrarSesion")));
        QSignalSpy cambios(auth.get(), &AuthProvider::changed);
        v.tocar(QStringLiteral("botonCerrarSesion"));
        QTRY_VERIFY(!auth->signedIn());
        QVERIFY(!almacen.valores.contains(AuthProvider::kClaveDelToken));
        QCOMPARE(canal.llamadas.last(), QStringLiteral("desconectar"));
        QVERIFY(cambios.count() >= 1);
    }

    // "Cómo funciona" asks for the help page from either form.
    void comoFunciona_data() {
        QTest::addColumn<int>("ancho");
        QTest::newRow("side bar") << 1280;
        QTest::newRow("narrow home") << 600;
    }
    void comoFunciona() {
        QFETCH(int, ancho);
        entrar(kMesero);
        Ventana v;
        QVERIFY(v.abrir(auth.get(), ancho));
        QTRY_VERIFY(v.visible(QStringLiteral("botonAyuda")));
        QSignalSpy pedidos(v.panel(), SIGNAL(ayudaPedida()));
        v.tocar(QStringLiteral("botonAyuda"));
        QTRY_COMPARE(pedidos.count(), 1);
        QCOMPARE(v.profundidad(), 1);
    }

    // The sync badge sits at the right end of the strip over the content, and opens the sync page.
    void laInsigniaEstaEnLaFranjaSuperior() {
        entrar(kMesero);
        Ventana v;
        QVERIFY(v.abrir(auth.get(), 1280));
        QTRY_VERIFY(v.contenido());
        QQuickItem *franja = v.visible(QStringLiteral("franjaSuperior"));
        QVERIFY(franja);
        QCOMPARE(franja->mapToItem(v.panel(), QPointF()), QPointF(244, 0));
        QCOMPARE(franja->width(), 1280.0 - 244);
        QVERIFY(franja->height() <= 48);
        QQuickItem *insignia = buscarVisible(franja, QStringLiteral("syncStatusBadge"));
        QVERIFY(insignia);
        const QRectF caja =
            insignia->mapRectToItem(franja, QRectF(0, 0, insignia->width(), insignia->height()));
        QVERIFY2(franja->width() - caja.right() <= 16, qPrintable(QString::number(caja.right())));
        QVERIFY(caja.top() >= 0 && caja.bottom() <= franja->height());
        // The content starts under the strip.
        QVERIFY(v.contenido()->mapToItem(franja, QPointF()).y() >= franja->height());

        v.pulsar(insignia);
        QTRY_COMPARE(v.profundidad(), 2);
        QTRY_VERIFY(v.quieto());
        QCOMPARE(v.paginaActual()->objectName(), QStringLiteral("syncIssuesScreen"));
    }

    // The narrow home: the business and who is signed in, then one tile per section in catalogue order,
    // in centred rows 10 apart; in its bar the mark, "Fogonaro", the badge, help and signing out.
    void elInicioAngosto_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<QString>("linea");
        QTest::addColumn<qreal>("anchoDeTile");
        QTest::addColumn<int>("porFila");
        QTest::newRow("waiter, 600") << kMesero << 600 << "WAITER · mesero@demo.fogonaro.co" << 104.0 << 5;
        QTest::newRow("administrator, 899")
            << kAdmin << 899 << "ADMIN · admin@demo.fogonaro.co" << 132.0 << 4;
        QTest::newRow("administrator, 360")
            << kAdmin << 360 << "ADMIN · admin@demo.fogonaro.co" << 104.0 << 2;
    }
    void elInicioAngosto() {
        QFETCH(QString, email);
        QFETCH(int, ancho);
        QFETCH(QString, linea);
        QFETCH(qreal, anchoDeTile);
        QFETCH(int, porFila);
        entrar(email);
        Ventana v;
        QVERIFY(v.abrir(auth.get(), ancho, 1400));
        QTRY_VERIFY(v.visible(QStringLiteral("homeScreen")));
        QCOMPARE(v.texto(QStringLiteral("nombreDelNegocio")), QStringLiteral("Fogonaro Demo"));
        QCOMPARE(v.texto(QStringLiteral("rolYCorreo")), linea);
        QCOMPARE(v.texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Fogonaro"));
        QCOMPARE(v.visible(QStringLiteral("isotipo"))->height(), 26.0);

        QStringList catalogo;
        for (const QVariant &s : v.navegacion()->property("secciones").toList())
            catalogo << s.value<Seccion>().titulo();
        QCOMPARE(v.titulosDeTiles(), catalogo);

        // Rows of `porFila` tiles (the last may hold fewer), each centred in the body, 10 apart.
        QQuickItem *mosaico = v.visible(QStringLiteral("mosaico"));
        const QList<QQuickItem *> tiles = v.tiles();
        QCOMPARE(tiles.size(), catalogo.size());
        QMap<qreal, QList<QQuickItem *>> filas;
        for (QQuickItem *tile : tiles) {
            QCOMPARE(tile->width(), anchoDeTile);
            filas[tile->mapToItem(mosaico, QPointF()).y()] << tile;
        }
        QCOMPARE(filas.first().size(), porFila);
        const QQuickItem *pagina = v.visible(QStringLiteral("homeScreen"));
        qreal arribaAnterior = -1, abajoAnterior = -1;
        for (const QList<QQuickItem *> &fila : std::as_const(filas)) {
            QVERIFY(fila.size() <= porFila);
            const QRectF primera =
                fila.first()->mapRectToItem(pagina, QRectF(0, 0, anchoDeTile, fila.first()->height()));
            const QRectF ultima =
                fila.last()->mapRectToItem(pagina, QRectF(0, 0, anchoDeTile, fila.last()->height()));
            QVERIFY2(qAbs(primera.left() - (pagina->width() - ultima.right())) <= 1,
                     qPrintable(QStringLiteral("%1 / %2").arg(primera.left()).arg(ultima.right())));
            for (int i = 1; i < fila.size(); ++i)
                QCOMPARE(fila[i]->mapToItem(fila[i - 1], QPointF()).x(), anchoDeTile + 10);
            if (arribaAnterior >= 0) QCOMPARE(primera.top() - abajoAnterior, 10.0);
            arribaAnterior = primera.top();
            abajoAnterior = primera.bottom();
        }

        // The bar's three actions, in order.
        QStringList acciones;
        for (const QString &nombre : {QStringLiteral("syncStatusBadge"), QStringLiteral("botonAyuda"),
                                      QStringLiteral("botonCerrarSesion")})
            acciones << adjunta(v.visible(nombre), QStringLiteral("ToolTip.text")).toString();
        QCOMPARE(acciones, (QStringList{"Todo sincronizado", "Cómo funciona", "Cerrar sesión"}));
        const auto x = [&](const char *nombre) {
            return v.visible(QString::fromLatin1(nombre))->mapToItem(pagina, QPointF()).x();
        };
        QVERIFY(x("tituloDeLaBarra") < x("syncStatusBadge"));
        QVERIFY(x("syncStatusBadge") < x("botonAyuda"));
        QVERIFY(x("botonAyuda") < x("botonCerrarSesion"));
    }

    // The restaurant's hidden sections leave both forms; the ones that cannot be hidden stay.
    void lasSeccionesOcultas() {
        entrar(kAdmin);
        Ventana v;
        QVERIFY(v.abrir(auth.get(), 1280, 1600));
        QTRY_VERIFY(v.contenido());
        v.ponerOcultas(lista("reservas,caja,turnos"));
        QTRY_VERIFY(!v.barra().contains(QStringLiteral("Reservas")));
        QVERIFY(!v.barra().contains(QStringLiteral("Turnos")));
        QVERIFY(v.barra().contains(QStringLiteral("Caja")));
        v.redimensionar(700);
        QTRY_VERIFY(v.visible(QStringLiteral("homeScreen")));
        const QStringList tiles = v.titulosDeTiles();
        QVERIFY(!tiles.contains(QStringLiteral("Reservas")));
        QVERIFY(!tiles.contains(QStringLiteral("Turnos")));
        QVERIFY(tiles.contains(QStringLiteral("Caja")));
    }

    // Every control of both forms has a name a screen reader can say.
    void cadaControlTieneNombre_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("panel") << 1280
                               << QStringList{"Mostrador", "Configuración", "Cómo funciona", "Cerrar sesión",
                                              "Todo sincronizado"};
        QTest::newRow("narrow home") << 800
                                     << QStringList{"Mostrador", "Configuración", "Cómo funciona",
                                                    "Cerrar sesión", "Todo sincronizado"};
    }
    void cadaControlTieneNombre() {
        QFETCH(int, ancho);
        QFETCH(QStringList, esperados);
        entrar(kAdmin);
        Ventana v;
        QVERIFY(v.abrir(auth.get(), ancho, 1600));
        QTRY_VERIFY(v.visible(QStringLiteral("botonCerrarSesion")));
        const nombres_accesibles::Revision r = nombres_accesibles::revisar(v.window->contentItem());
        QVERIFY2(r.sinNombre.isEmpty(),
                 qPrintable("without a name: " + r.sinNombre.join(QStringLiteral(", "))));
        QVERIFY2(r.malNombrados.isEmpty(), qPrintable(r.malNombrados.join(QStringLiteral(", "))));
        for (const QString &esperado : esperados)
            QVERIFY2(r.nombres.contains(esperado),
                     qPrintable("no control named " + esperado + " among " + r.nombres.join(", ")));
    }
};

FOG_QTEST_MAIN(TestPanelScreen)
#include "tst_panel_screen.moc"
