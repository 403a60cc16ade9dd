// The settings hub: the groups and entries each role gets (and the catalogue's "Configuración" that
// follows from them), the open page following a role that changed on the server, and every entry
// opening its screen over the hub and coming back. With FOGONARO_CAPTURAS set to a folder it saves
// the hub of an administrator (light) and of an accountant (dark).
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/home/catalogo_de_secciones.h"
#include "features/home/hay_configuracion.h"
#include "features/settings/configuracion_screen.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The Material colours are bound to AppTheme, so the standard controls follow the theme in use.
// The hub is the first page, which makes the depth 1 while it shows and 2 once an entry is open.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    width: 720
    height: 900
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.background: AppTheme.background
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium
    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: Component { ConfiguracionScreen {} }
    }
    SnackBarHost { objectName: "snackBarHost" }
}
)";

// The application's window with the home panel, where "Configuración" is one of the sections.
const char *kVentanaConPanel = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    width: 1280
    height: 800
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.background: AppTheme.background
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium
    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: Page {
            PanelScreen {
                anchors.fill: parent
                ocultas: TenantSettingsProvider.seccionesOcultas
            }
        }
    }
    SnackBarHost { objectName: "snackBarHost" }
}
)";

// Written in the form comoTexto gives, "Group: entry, entry", so that one comparison checks the
// groups, their entries and the order of both.
const QString kRestaurante =
    QStringLiteral("El restaurante: Datos del restaurante, Moneda, Facturación electrónica, "
                   "Clientes, Secciones, Descargar mis datos");
const QString kVos = QStringLiteral("Vos: Mis accesos");
const QString kDispositivo = QStringLiteral("Este dispositivo: Aspecto, Impresoras");
const QString kDispositivoSinImpresoras = QStringLiteral("Este dispositivo: Aspecto");

// Works on the groups as data, with no page. The titles come as the data has them, "El
// restaurante", whereas loQueSeVe reads the headings drawn in capitals, "EL RESTAURANTE"; the
// expected texts of the two are not interchangeable.
QStringList comoTexto(const QList<GrupoDeAjustes> &grupos) {
    QStringList out;
    for (const GrupoDeAjustes &g : grupos) {
        QStringList titulos;
        for (const Ajuste &a : g.ajustes())
            titulos << a.titulo();
        out << g.titulo() + QStringLiteral(": ") + titulos.join(QStringLiteral(", "));
    }
    return out;
}

// The hub as a person reads it: each heading, then its rows' titles.
QStringList loQueSeVe(QQuickItem *pagina) {
    QStringList out;
    for (QQuickItem *item : visiblesQueEmpiezan(pagina, QString())) {
        // Headings and rows go into one list in the order the search yields them, so a row that
        // moved under another heading changes the result. Items with other names are passed over.
        const QString nombre = item->objectName();
        if (nombre.startsWith(QLatin1String("grupo:")))
            out << item->property("text").toString();
        else if (nombre.startsWith(QLatin1String("ajuste:")))
            out << item->property("text").toString();
    }
    return out;
}

} // namespace

// One back end and one application serve the whole class. The hub depends on who is signed in, so
// init just resets the back end, and the tests that need a session sign in themselves with the
// account they are about.
class TestConfiguracion : public QObject {
    Q_OBJECT
    TestBackend b;
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    AuthProvider &auth() { return *root->get<AuthProvider>(); }
    // An error and a refused login both count as failure through value_or(false), and the message
    // names the account, since the same test runs for several.
    void entrar(const QString &email) {
        QVERIFY2(esperar(auth().login(email, kClaveDemo)).valor.value_or(false), qPrintable(email));
    }
    void capturar(VentanaQml &v, const QString &nombre) {
        // Without the variable there is no picture and no waiting. The folder has to exist
        // already, because QImage::save does not create it, and the ending of the name chooses the
        // format.
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(300);
        const QImage imagen = v.window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }

private slots:
    void initTestCase() {
        // Three steps have a fixed place: test mode before the application can ask for standard
        // paths, the style before the first QML with controls is loaded, and the server address
        // after start() and before the application is built.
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
    void init() { b.reset(); }
    void cleanup() {
        // The application outlives each test, so the dark theme set by elHubEnElPanel would
        // otherwise stay on for whatever runs next.
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        if (auth().signedIn()) QVERIFY(esperar(auth().logout()).ok());
    }

    // The role is compared whole and case-sensitively; a missing or unknown role gets the hub of
    // anyone who is neither an administrator nor an accountant. Every viewer has a hub, so the
    // catalogue lists "Configuración" for each.
    void losAjustesDeCadaRol_data() {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("grupos");
        QTest::newRow("ADMIN") << "ADMIN" << QStringList{kRestaurante, kVos, kDispositivo};
        QTest::newRow("MANAGER") << "MANAGER" << QStringList{kVos, kDispositivo};
        QTest::newRow("CASHIER") << "CASHIER" << QStringList{kVos, kDispositivo};
        QTest::newRow("WAITER") << "WAITER" << QStringList{kVos, kDispositivo};
        QTest::newRow("KITCHEN") << "KITCHEN" << QStringList{kVos, kDispositivo};
        // The accountant differs from a manager by the missing "Impresoras". The rows in lower
        // case below show the exact comparison from both sides: "admin" loses the restaurant's
        // group, while "accountant" gains the printers.
        QTest::newRow("ACCOUNTANT") << "ACCOUNTANT" << QStringList{kVos, kDispositivoSinImpresoras};
        QTest::newRow("admin in lower case") << "admin" << QStringList{kVos, kDispositivo};
        QTest::newRow("accountant in lower case") << "accountant" << QStringList{kVos, kDispositivo};
        QTest::newRow("no role") << "" << QStringList{kVos, kDispositivo};
        QTest::newRow("another text") << "SUPERVISOR" << QStringList{kVos, kDispositivo};
    }
    void losAjustesDeCadaRol() {
        QFETCH(QString, rol);
        QFETCH(QStringList, grupos);
        // Permissions never open an entry: an accountant with every key still has no printers.
        const QuienMira sinPermisos(rol, QStringList());
        const QuienMira conTodos(rol,
                                 QStringList{QStringLiteral("menu.manage"), QStringLiteral("cash.manage"),
                                             QStringLiteral("reports.view")});
        QCOMPARE(comoTexto(ajustesVisibles(sinPermisos)), grupos);
        QCOMPARE(comoTexto(ajustesVisibles(conTodos)), grupos);
        QVERIFY(hayConfiguracion(sinPermisos));
        // A loop over a catalogue without the section would run no check and pass, so the flag
        // records that it was found.
        bool enElCatalogo = false;
        for (const Seccion &s : seccionesPara(sinPermisos))
            if (s.clave() == QLatin1String("configuracion")) {
                enElCatalogo = true;
                QCOMPARE(s.titulo(), QStringLiteral("Configuración"));
                QCOMPARE(s.grupo(), QStringLiteral("Administración"));
                QVERIFY(s.disponible());
            }
        QVERIFY(enElCatalogo);
    }

    // A user record without "role" is nobody's administrator.
    void unUsuarioSinRolTieneLosAjustesPersonales() {
        // The scripted reply to the login carries a user with an id and an email but no role, so
        // the session starts without one and no such account has to exist in the back end.
        b.script({{"method", "POST"},
                  {"path", "/auth/login"},
                  {"body", QJsonObject{{"accessToken", "tok-sin-rol"},
                                       {"user", QJsonObject{{"id", "u-1"}, {"email", "x@y.co"}}}}},
                  {"times", 1}});
        QVERIFY(esperar(auth().login(QStringLiteral("x@y.co"), QStringLiteral("z"))).valor.value_or(false));
        ConfiguracionState estado(auth());
        QCOMPARE(comoTexto(estado.grupos()), (QStringList{kVos, kDispositivo}));
    }

    // The open hub follows the role the server now gives the signed-in user, at once.
    void unRolCambiadoCambiaElHubAbierto_data() {
        // antes and despues are flat lists as loQueSeVe returns them, the headings in capitals
        // mixed with the rows under them.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("nuevoRol");
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QStringList>("despues");
        const QStringList admin{QStringLiteral("EL RESTAURANTE"),
                                QStringLiteral("Datos del restaurante"),
                                QStringLiteral("Moneda"),
                                QStringLiteral("Facturación electrónica"),
                                QStringLiteral("Clientes"),
                                QStringLiteral("Secciones"),
                                QStringLiteral("Descargar mis datos"),
                                QStringLiteral("VOS"),
                                QStringLiteral("Mis accesos"),
                                QStringLiteral("ESTE DISPOSITIVO"),
                                QStringLiteral("Aspecto"),
                                QStringLiteral("Impresoras")};
        const QStringList contador{QStringLiteral("VOS"), QStringLiteral("Mis accesos"),
                                   QStringLiteral("ESTE DISPOSITIVO"), QStringLiteral("Aspecto")};
        const QStringList gerente{QStringLiteral("VOS"), QStringLiteral("Mis accesos"),
                                  QStringLiteral("ESTE DISPOSITIVO"), QStringLiteral("Aspecto"),
                                  QStringLiteral("Impresoras")};
        QTest::newRow("administrator made accountant") << kAdmin << "ACCOUNTANT" << admin << contador;
        QTest::newRow("accountant made administrator")
            << QStringLiteral("contador@demo.fogonaro.co") << "ADMIN" << contador << admin;
        QTest::newRow("manager made accountant") << kGerente << "ACCOUNTANT" << gerente << contador;
    }
    void unRolCambiadoCambiaElHubAbierto() {
        QFETCH(QString, email);
        QFETCH(QString, nuevoRol);
        QFETCH(QStringList, antes);
        QFETCH(QStringList, despues);
        entrar(email);
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_configuracion.qml"), {}, false));
        QTRY_COMPARE(loQueSeVe(v.paginaActual()), antes);
        // New pins change nothing here: the rows stay the same items, not rebuilt under the pointer.
        const QPointer<QQuickItem> fila =
            buscarVisible(v.paginaActual(), QStringLiteral("ajuste:Mis accesos"));
        // A QPointer turns null when its item is destroyed, so the second look at fila below tells
        // whether the row was rebuilt. A plain pointer could not show it.
        QVERIFY(fila);
        QVERIFY(esperar(auth().fijarSecciones({QStringLiteral("turnos")})).ok());
        QCOMPARE(auth().seccionesFijadas(), QStringList{QStringLiteral("turnos")});
        // Lets updates queued by the new pins run before the row is looked at again; otherwise the
        // check could pass too early.
        QCoreApplication::processEvents();
        QVERIFY(fila);
        QCOMPARE(loQueSeVe(v.paginaActual()), antes);

        // A copy of the signed-in user with just the role replaced, so a difference in the hub can
        // come from nothing else. It is taken after the pinning and needs a session, as user() is
        // dereferenced.
        QJsonObject usuario = *auth().user();
        usuario.insert(QStringLiteral("role"), nuevoRol);
        // The script changes one reply to "/users/me", not the account stored in the back end;
        // that is why the second refreshProfile() below brings the old role back.
        b.script({{"method", "GET"}, {"path", "/users/me"}, {"body", usuario}, {"times", 1}});
        QVERIFY(esperar(auth().refreshProfile()).ok());
        // The window is not reopened: the page has to follow the session by itself, and gets some
        // time to do it.
        QTRY_COMPARE(loQueSeVe(v.paginaActual()), despues);
        // The next reading comes from the server's own record again.
        QVERIFY(esperar(auth().refreshProfile()).ok());
        QTRY_COMPARE(loQueSeVe(v.paginaActual()), antes);
    }

    // Each row opens its screen as a page over the hub (the one of an entry whose screen this program
    // does not have says so), and its back arrow comes back to the same hub. Each row's icon is drawn
    // as one glyph of the icon font, not as its name in letters.
    void cadaAjusteAbreSuPantalla_data() {
        // archivo is the name without folder or ending, and pantalla the objectName the opened
        // page must have. The nine rows match the nine entries of the administrator's hub, so a
        // new entry needs its own row to be covered.
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("pantalla");
        QTest::newRow("business") << "Datos del restaurante"
                                  << "BusinessSettingsScreen"
                                  << "businessSettingsScreen";
        QTest::newRow("currency") << "Moneda"
                                  << "CurrencySettingsScreen"
                                  << "currencySettingsScreen";
        QTest::newRow("invoicing") << "Facturación electrónica"
                                   << "InvoicingSettingsScreen"
                                   << "invoicingSettingsScreen";
        QTest::newRow("customers") << "Clientes"
                                   << "ClientesSettingsScreen"
                                   << "clientesSettingsScreen";
        QTest::newRow("sections") << "Secciones"
                                  << "SeccionesScreen"
                                  << "seccionesScreen";
        QTest::newRow("export") << "Descargar mis datos"
                                << "DescargarDatosScreen"
                                << "descargarDatosScreen";
        QTest::newRow("pins") << "Mis accesos"
                              << "MisAccesosScreen"
                              << "misAccesosScreen";
        QTest::newRow("appearance") << "Aspecto"
                                    << "AspectoScreen"
                                    << "aspectoScreen";
        QTest::newRow("printers") << "Impresoras"
                                  << "PrinterSettingsScreen"
                                  << "printerSettingsScreen";
    }
    void cadaAjusteAbreSuPantalla() {
        QFETCH(QString, titulo);
        QFETCH(QString, archivo);
        QFETCH(QString, pantalla);
        // The administrator's hub has the restaurant's entries as well as the personal ones and
        // the printers, so this one account reaches the entry of each row.
        entrar(kAdmin);
        // For "Moneda" this is "features/settings/CurrencySettingsScreen.qml". The relative path
        // is then used twice, behind "qrc:/" as the URL that QML loads and behind ":/" as the name
        // QFile understands for the same resource.
        const QString ruta = QStringLiteral("features/settings/%1.qml").arg(archivo);
        bool hallado = false;
        for (const GrupoDeAjustes &g : ajustesVisibles(QuienMira::deLaSesion(auth())))
            for (const Ajuste &a : g.ajustes())
                if (a.titulo() == titulo) {
                    hallado = true;
                    QCOMPARE(a.archivo(), ruta);
                    QCOMPARE(a.pantalla(), QUrl(QStringLiteral("qrc:/qt/qml/Fogonaro/") + ruta));
                    QCOMPARE(a.disponible(), QFile::exists(QStringLiteral(":/qt/qml/Fogonaro/") + ruta));
                }
        QVERIFY(hallado);
        // Decides which of two outcomes is right further down: the entry's own screen, or the page
        // that says it is not available.
        const bool construida = QFile::exists(QStringLiteral(":/qt/qml/Fogonaro/") + ruta);

        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_configuracion.qml"), {}, false));
        // Kept as a QPointer to prove at the end that going back shows the very same hub: had it
        // been destroyed, this would be null and the comparison would fail.
        QPointer<QQuickItem> hub = v.paginaActual();
        QQuickItem *fila = buscarVisible(hub, QStringLiteral("ajuste:") + titulo);
        QVERIFY(fila);
        // The rows are laid out at the next frame.
        QTRY_VERIFY(buscarVisible(hub, QStringLiteral("ajuste:Impresoras"))->mapToScene(QPointF()).y() >
                    buscarVisible(hub, QStringLiteral("ajuste:Aspecto"))->mapToScene(QPointF()).y());
        QCOMPARE(nombres_accesibles::nombreAccesible(fila), titulo);
        QQuickItem *icono = buscarVisible(fila, QStringLiteral("icono"));
        QVERIFY(icono);
        // The width tells a glyph from a word: an icon name drawn in letters would take the room
        // of several characters, which the upper limit of 36 is there to catch. The lower limit
        // catches an icon that draws nothing.
        const qreal ancho = icono->property("contentWidth").toReal();
        QVERIFY2(ancho > 12 && ancho < 36,
                 qPrintable(icono->property("text").toString() + " mide " + QString::number(ancho)));
        const QStringList antes = loQueSeVe(hub);

        v.pulsar(fila);
        QTRY_COMPARE(v.navegador()->property("depth").toInt(), 2);
        // The depth changes before the transition ends, so the page is examined and pressed only
        // when the navigator is no longer busy.
        QTRY_VERIFY(!v.navegador()->property("busy").toBool());
        QQuickItem *abierta = v.paginaActual();
        QCOMPARE(abierta->objectName(), construida ? pantalla : QStringLiteral("seccionNoDisponible"));
        if (!construida) QCOMPARE(abierta->property("titulo").toString(), titulo);
        QVERIFY(buscarVisible(abierta, QStringLiteral("botonVolver")));

        v.pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v.navegador()->property("depth").toInt(), 1);
        QTRY_VERIFY(!v.navegador()->property("busy").toBool());
        QCOMPARE(v.paginaActual(), hub.data());
        QCOMPARE(loQueSeVe(hub), antes);
    }

    // The hub as the panel's section, for each role: its headings in capitals, no back arrow there;
    // an entry opens over the panel with its own arrow, which comes back to the panel on the hub.
    // The two screenshots.
    void elHubEnElPanel_data() {
        // The headings are given in order and without their entries. captura is the file name of
        // the picture, and a row without one takes none.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("tema");
        QTest::addColumn<QStringList>("encabezados");
        QTest::addColumn<QString>("captura");
        QTest::newRow("administrator, light")
            << kAdmin << "claro"
            << QStringList{QStringLiteral("EL RESTAURANTE"), QStringLiteral("VOS"),
                           QStringLiteral("ESTE DISPOSITIVO")}
            << "configuracion-administrador-claro.png";
        QTest::newRow("accountant, dark")
            << QStringLiteral("contador@demo.fogonaro.co") << "oscuro"
            << QStringList{QStringLiteral("VOS"), QStringLiteral("ESTE DISPOSITIVO")}
            << "configuracion-contador-oscuro.png";
        QTest::newRow("waiter, light")
            << kMesero << "claro" << QStringList{QStringLiteral("VOS"), QStringLiteral("ESTE DISPOSITIVO")}
            << "";
    }
    void elHubEnElPanel() {
        QFETCH(QString, email);
        QFETCH(QString, tema);
        QFETCH(QStringList, encabezados);
        QFETCH(QString, captura);
        entrar(email);
        // The theme is set before the window opens, so its first frame and the picture already
        // have it.
        root->get<AparienciaProvider>()->ponerTema(tema);
        VentanaQml v;
        QVERIFY(v.abrir(kVentanaConPanel, QStringLiteral("qrc:/tst_configuracion_panel.qml"), {}, false));
        QQuickItem *panel = v.buscar(QStringLiteral("panelScreen"));
        QVERIFY(panel);
        // The administrator's side bar scrolls before it reaches the section: chosen as its row would.
        QObject *navegacion = nullptr;
        // The assignment sits inside the retried condition: the search is repeated until the panel
        // has made its navigation, and the last result stays in the variable.
        QTRY_VERIFY((navegacion = VentanaQml::buscarItem(panel, QStringLiteral("navegacionDelPanel"))));
        // invokeMethod returns false when there is no method "abrir" taking a string, so this
        // check catches a renamed method, not a section that fails to open; the wait below covers
        // that.
        QVERIFY(
            QMetaObject::invokeMethod(navegacion, "abrir", Q_ARG(QString, QStringLiteral("Configuración"))));
        QQuickItem *hub = nullptr;
        // The panel may still be showing another screen, so the name is part of what is retried.
        // The test for null comes first and keeps objectName() from being called on nothing.
        QTRY_VERIFY((hub = panel->property("pantallaMostrada").value<QQuickItem *>()) &&
                    hub->objectName() == QLatin1String("configuracionScreen"));
        QVERIFY(!buscarVisible(hub, QStringLiteral("botonVolver")));
        QCOMPARE(buscarVisible(hub, QStringLiteral("tituloDeLaBarra"))->property("text").toString(),
                 QStringLiteral("Configuración"));
        QStringList vistos;
        for (QQuickItem *item : visiblesQueEmpiezan(hub, QStringLiteral("grupo:")))
            vistos << item->property("text").toString();
        QCOMPARE(vistos, encabezados);
        // Every control carries its name for a screen reader.
        const nombres_accesibles::Revision r = nombres_accesibles::revisar(hub);
        QVERIFY2(r.sinNombre.isEmpty(), qPrintable(r.sinNombre.join(", ")));
        if (!captura.isEmpty()) {
            // No row under the pointer.
            QTest::mouseMove(v.window, QPoint(v.window->width() - 2, v.window->height() - 2));
            // The picture is taken before a row is pressed, while the hub is still on screen.
            capturar(v, captura);
        }

        // The rows are laid out at the next frame: pressed before, "Mis accesos" would be under another.
        QTRY_VERIFY(buscarVisible(hub, QStringLiteral("ajuste:Aspecto"))->mapToScene(QPointF()).y() >
                    buscarVisible(hub, QStringLiteral("ajuste:Mis accesos"))->mapToScene(QPointF()).y());
        v.pulsar(buscarVisible(hub, QStringLiteral("ajuste:Mis accesos")));
        // The entry goes on the window's Navegador, over the whole panel: depth 1 is the page with
        // the panel, 2 the opened screen.
        QTRY_COMPARE(v.profundidad(), 2);
        QTRY_VERIFY(v.quieto());
        QCOMPARE(v.paginaActual()->objectName(), QStringLiteral("misAccesosScreen"));
        v.pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v.profundidad(), 1);
        QTRY_VERIFY(v.quieto());
        // Compares the item itself, so a panel that came back to another section, or built a
        // second hub, would fail.
        QCOMPARE(panel->property("pantallaMostrada").value<QQuickItem *>(), hub);
        QVERIFY(buscarVisible(hub, QStringLiteral("ajuste:Aspecto")));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its .moc has to be included here, after the
// class; without it the program would not link.
FOG_QTEST_MAIN(TestConfiguracion)
#include "tst_configuracion.moc"
