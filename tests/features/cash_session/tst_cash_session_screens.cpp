// The cashier's screens loaded offscreen over a root's own holders against the fake back end: the
// home's tiles by permission and its failed first load, opening and closing with the bodies the
// server received, the close handing over to the report and back to a closed drawer, a table of
// report documents (a missing part and an unreadable amount included), the export saved twice into
// one file with the server's bytes and a refused one, and the history in a narrow window. With
// FOGONARO_CAPTURAS set to a folder it saves the screenshots there.
#include "app/fogonaro_app.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/platform/abridor_de_archivos.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/cash_session/cash_session_provider.h"
#include "features/cash_session/cash_session_report_state.h"
#include "features/history/sale_history_provider.h"
#include "features/settings/tenant_settings_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Both methods log the path into the same list and return true, so an export carries on as if the
// file had opened while no outside program starts. The list can't tell opening a file from showing
// it in its folder.
class AbridorQueAnota final : public AbridorDeArchivos {
public:
    bool abrir(const QString &ruta) override {
        abiertos << ruta;
        return true;
    }
    bool mostrarEnCarpeta(const QString &ruta) override {
        abiertos << ruta;
        return true;
    }
    // Kept in call order with repeats, so two exports of one file leave the same path twice.
    QStringList abiertos;
};

// PANTALLA is replaced by the first page's QML ("CashierHomeScreen {}").
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    width: 1000
    height: 760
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
        initialItem: Component {
            PANTALLA
        }
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// A report with every part, as the server writes it.
QJsonObject informeCompleto() {
    // The amounts mix strings ("50000.00") and plain numbers (5000), and one count is 1.0, so both
    // spellings are read. BITCOIN, RARO and OTRO stand for codes the client has no label for. The
    // closing figures agree: 101999.99 counted less 102000.00 expected is -0.01. A typo in this
    // text would give an empty object, not a parse error, and show up as failed checks later.
    return QJsonDocument::fromJson(R"({
      "session": {"branchName": "Centro", "openedAt": "2024-03-07T13:05:00.000Z", "openedByName": "Carla Cajera",
                  "closedAt": "2024-03-07T23:40:00.000Z", "closedByName": null},
      "opening": {"amount": "50000.00", "breakdown": [{"denomination": 20000, "count": 2}, {"denomination": 10000, "count": 1.0}]},
      "cashIn": {"byMethod": [{"method": "CASH", "count": 3, "amount": "90000.00"}, {"method": "BITCOIN", "count": 1, "amount": 5000}],
                 "total": "95000.00", "sinCobro": [{"method": "CORTESIA", "count": 1, "amount": "12000.00"}, {"method": "RARO", "count": 2, "amount": 1}]},
      "cashOut": {"expenses": [{"description": "Hielo", "categoryName": "Insumos", "createdByName": "Carla Cajera", "amount": "8000.00"},
                               {"description": "Gas", "categoryName": "Servicios", "supplierName": "Gases SA", "createdByName": "Ana", "amount": 30000}],
                  "total": "38000.00"},
      "closing": {"countedAmount": "101999.99", "difference": "-0.01", "breakdown": []},
      "expectedCash": "102000.00",
      "inventory": {"movements": [{"ingredientName": "Papa", "quantity": "2.5", "unit": "kg", "type": "MERMA", "createdAt": "2024-03-07T15:00:00.000Z", "reason": "Dañada"},
                                  {"ingredientName": "Pollo", "quantity": 1, "unit": "kg", "type": "SALIDA", "createdAt": "2024-03-07T16:00:00.000Z", "reason": ""},
                                  {"ingredientName": "Sal", "quantity": 1, "unit": "kg", "type": "OTRO"}]}
    })")
        .object();
}

// `base` with `parte`.`clave` set to `valor` (removed when undefined); an empty `clave` sets the part.
QJsonObject con(QJsonObject base, const QString &parte, const QString &clave, const QJsonValue &valor) {
    // `base` is taken by value, so the caller's document stays as it was and calls can be nested
    // to change several parts.
    if (clave.isEmpty()) {
        // Undefined and Null differ here: Undefined takes the key out of the document, Null leaves
        // it there holding null.
        if (valor.isUndefined())
            base.remove(parte);
        else
            base.insert(parte, valor);
        return base;
    }
    // toObject() gives a copy, which is why the part is inserted back at the end. A part that is
    // absent or not an object starts as an empty one.
    QJsonObject p = base.value(parte).toObject();
    if (valor.isUndefined())
        p.remove(clave);
    else
        p.insert(clave, valor);
    base.insert(parte, p);
    return base;
}

// One text of every row of a report's list.
template <class Fila> QStringList etiquetas(const QList<Fila> &filas, QString Fila::*campo) {
    // The field is chosen by a pointer to member, so one helper serves the different row types.
    // The order of the rows is kept, and comparing the result therefore checks order and count
    // too.
    QStringList out;
    for (const Fila &f : filas)
        out << f.*campo;
    return out;
}

} // namespace

// The back end and the root live for the whole run, while each test builds its own window.
// Whatever a test changes in the root or in global settings therefore has to be undone in
// cleanup(), or the next data row starts with it.
class TestCashSessionScreens : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before `root`, so it is destroyed after it and the folder outlasts the app that was
    // given it.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;
    // Null until abrir() runs; helpers that read the page need a window opened first.
    std::unique_ptr<VentanaQml> v;

    // Dereferences `root` unchecked, so it is valid only between initTestCase() and
    // cleanupTestCase().
    AuthProvider &auth() { return *root->get<AuthProvider>(); }
    CashSessionProvider &cajas() { return *root->get<CashSessionProvider>(); }
    // Leaves the app as the screens expect it: signed in, branches loaded, "branch-centro"
    // selected and the tenant's settings read, in that order. By default a failed QVERIFY leaves
    // only the function it stands in, so a failure here marks the test as failed but the calling
    // test goes on.
    void entrar(const QString &email) {
        // value_or(false) makes a login without a result fail like a refused one; the message
        // names the account, which tells data rows apart.
        QVERIFY2(esperar(auth().login(email, kClaveDemo)).valor.value_or(false), qPrintable(email));
        BranchProvider &sucursales = *root->get<BranchProvider>();
        QVERIFY(esperar(sucursales.loadBranches()).ok());
        sucursales.selectBranch(QStringLiteral("branch-centro"));
        QVERIFY(esperar(root->get<TenantSettingsProvider>()->load()).ok());
    }
    // A window whose first page is the QML in `pantalla`.
    void abrir(const QByteArray &pantalla, int ancho = 1000, int alto = 760) {
        v = std::make_unique<VentanaQml>();
        // The swap is plain text replacement, so `pantalla` must be one complete QML object, with
        // its properties if it needs them, as in CashSessionReportScreen { sessionId: "caja-1" }.
        QByteArray qml(kVentana);
        qml.replace("PANTALLA", pantalla);
        QVERIFY(v->abrir(qml, QStringLiteral("qrc:/tst_cash_session_screens/Ventana.qml"), {}, false));
        // The size written in the QML is only the starting one; this sets what the test asked for,
        // such as 420 wide for the narrow history.
        v->window->resize(ancho, alto);
        QTRY_VERIFY(v->paginaActual());
    }
    // Returns the raw body of the latest POST to `path` in the back end's log. Tests compare it as
    // bytes, so key order and number format count: 0 and 0.0 would differ. "<ninguno>" tells "no
    // request" from "a request with an empty body".
    QByteArray cuerpo(const QString &path) {
        const QJsonArray r = b.requests(QStringLiteral("method=POST&path=%1").arg(path));
        return r.isEmpty() ? QByteArray("<ninguno>")
                           : r.last().toObject().value("rawBody").toString().toUtf8();
    }
    // "<no está>" keeps a missing item apart from one whose text is empty. A check against
    // QString() thus also proves that the item exists.
    QString textoDe(const QString &nombre) {
        QQuickItem *i = v->enLaPagina(nombre);
        return i ? i->property("text").toString() : QStringLiteral("<no está>");
    }
    // Without the variable it returns before the wait, so ordinary runs lose no time. The folder
    // has to exist already, because saving an image doesn't create it.
    void capturar(const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Pacing for a picture a person looks at (transitions settle); no check depends on it.
        QTest::qWait(400);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }
    // A tall window shows every denomination row and the button under them without scrolling.
    void enElInicio(int alto = 760) {
        // Waits for the drawer's card, which stays hidden when the first load fails. A test of
        // that failure has to call abrir() itself, as this wait would run out.
        abrir("CashierHomeScreen {}", 1000, alto);
        QTRY_VERIFY(v->visible(QStringLiteral("tarjetaDeLaCaja")));
    }
    // The home and the page it leads to use the same objectName for their buttons
    // ("botonAbrirCaja", "botonCerrarCaja"). Waiting for the new page's name and then for the
    // window to be quiet makes sure that the caller's next tap is meant for the new page.
    void abrirDesdeElInicio(const QString &boton, const QString &pagina) {
        QTRY_VERIFY(v->quieto());
        v->pulsar(boton);
        QTRY_COMPARE(v->paginaActual()->objectName(), pagina);
        QTRY_VERIFY(v->quieto());
    }

private slots:
    void initTestCase() {
        // Sends QStandardPaths to test locations, so the run doesn't touch the settings or data of
        // the person running it.
        QStandardPaths::setTestModeEnabled(true);
        // Qt Quick Controls takes its style when its QML is first loaded, so this has to come
        // before any window.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        // The server must be up before its address is read, and the address set before the root is
        // built. If it can't start, the run stops here with the server's own error text.
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
        root->api().setTimeLimits(8s, 60s);
    }
    // The window shows the root's holders, so it has to go first.
    void cleanupTestCase() {
        v.reset();
        root.reset();
    }
    // Runs before each data row as well as each test. The opening rows, for example, each need a
    // branch without an open drawer. Scripts left unused by a test that stopped early are dropped
    // too, so they can't answer a later test's request.
    void init() {
        b.reset();
        b.control("DELETE", "/__test/scripts");
        ServerAddress::set(b.address());
    }
    // Also runs after a failed test. The window goes before the sign-out, so no page is alive
    // while the session ends.
    void cleanup() {
        v.reset();
        // A test that failed while signing in may leave nobody signed in, and then there is
        // nothing to log out.
        if (auth().signedIn()) QVERIFY(esperar(auth().logout()).ok());
        // Theme, text scale and the money format outlive a test: the dark report row, the 1.3
        // scale of the "typed 0" closing and the two decimals of the report table would otherwise
        // reach whatever runs next.
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        root->get<AparienciaProvider>()->ponerEscala(1.0);
        Money::restablecer();
    }

    // Each list holds the exact tiles in screen order, so both an extra and a missing one fail the
    // row. "Mis turnos" is in each list; the cashier has three more, the waiter only "Reservas" of
    // those.
    void theTilesFollowThePermissions_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("tiles");
        QTest::newRow("cashier") << kCajero
                                 << QStringList{"Domicilios / Para llevar", "Reservas", "Clientes",
                                                "Mis turnos"};
        QTest::newRow("waiter") << kMesero << QStringList{"Reservas", "Mis turnos"};
        QTest::newRow("kitchen: none of the three")
            << QStringLiteral("cocina@demo.fogonaro.co") << QStringList{"Mis turnos"};
    }
    void theTilesFollowThePermissions() {
        QFETCH(QString, email);
        QFETCH(QStringList, tiles);
        entrar(email);
        enElInicio();
        QStringList vistas;
        // Finds the tiles by the prefix of their objectName, so a new tile named that way is
        // checked without a change here.
        for (QQuickItem *t : visiblesQueEmpiezan(v->paginaActual(), QStringLiteral("tile")))
            vistas << t->property("text").toString();
        QCOMPARE(vistas, tiles);
        QCOMPARE(textoDe("lineaDeLaCaja"), QStringLiteral("Caja cerrada"));
        // Checked for the waiter and the kitchen as well: with the drawer closed, the button to
        // open it shows for all three accounts.
        QVERIFY(v->visible("botonAbrirCaja"));
        QVERIFY(!v->visible("botonCerrarCaja"));
        // "Mis turnos" opens the person's shift list as a page of its own.
        QTRY_VERIFY(v->quieto());
        v->pulsar(QStringLiteral("tileTurnos"));
        QTRY_COMPARE(v->paginaActual()->objectName(), QStringLiteral("shiftsScreen"));
        QCOMPARE(v->paginaActual()->property("title").toString(), QStringLiteral("Mis turnos"));
    }

    // Before this branch's drawer was ever loaded, a failed load says why and offers a retry; the
    // retry that works shows the drawer.
    void aFailedFirstLoadOffersARetry() {
        entrar(kCajero);
        // Scripted before the window opens, since the page loads on its own when shown. It serves
        // one request, so the retry gets the back end's normal answer.
        b.script({{"method", "GET"},
                  {"path", "/cash-sessions"},
                  {"times", 1},
                  {"status", 503},
                  {"body", QJsonObject{{"message", "Servidor en mantenimiento"}}}});
        abrir("CashierHomeScreen {}");
        QTRY_VERIFY(v->visible(QStringLiteral("falloDeCarga")));
        QCOMPARE(textoDe("textoDelFallo"), QStringLiteral("Servidor en mantenimiento"));
        // The failure takes the card's place; showing both would present a drawer state that was
        // not loaded.
        QVERIFY(!v->visible(QStringLiteral("tarjetaDeLaCaja")));
        capturar(QStringLiteral("fallo-de-carga-cashier-home.png"));
        v->pulsar(QStringLiteral("botonReintentar"));
        QTRY_VERIFY(v->visible(QStringLiteral("tarjetaDeLaCaja")));
        QCOMPARE(textoDe("lineaDeLaCaja"), QStringLiteral("Caja cerrada"));
    }

    // `escrito` is what is typed, either as a total or as a number of notes depending on `contar`;
    // `monto` is the amount the home must show afterwards.
    void openingSendsWhatWasCounted_data() {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<bool>("contar");
        QTest::addColumn<QByteArray>("enviado");
        QTest::addColumn<double>("monto");
        QTest::newRow("nothing typed: 0")
            << "" << false << QByteArray(R"({"branchId":"branch-centro","openingAmount":0})") << 0.0;
        // The dots group thousands: "150.000" goes out as the number 150000.
        QTest::newRow("typed with dots")
            << "150.000" << false << QByteArray(R"({"branchId":"branch-centro","openingAmount":150000})")
            << 150000.0;
        // Three notes of 50000 make 150000. The body carries only the breakdown and no
        // openingAmount, so the amount on the home has to come from the count.
        QTest::newRow("counted")
            << "3" << true
            << QByteArray(
                   R"({"branchId":"branch-centro","openingBreakdown":[{"count":3,"denomination":50000}]})")
            << 150000.0;
    }
    void openingSendsWhatWasCounted() {
        QFETCH(QString, escrito);
        QFETCH(bool, contar);
        QFETCH(QByteArray, enviado);
        QFETCH(double, monto);
        entrar(kCajero);
        // Counting needs the tall window, so that the denomination rows and the button fit without
        // scrolling.
        enElInicio(contar ? 1500 : 760);
        abrirDesdeElInicio(QStringLiteral("botonAbrirCaja"), QStringLiteral("openCashSessionScreen"));
        if (contar) {
            // Switches the form from typing a total to counting notes. Row 1 is the 50000 note, as
            // the body expected by the "counted" row shows.
            v->pulsar(QStringLiteral("segmento1"));
            QTRY_VERIFY(v->visible(QStringLiteral("cuenta1")));
            v->escribir(QStringLiteral("cuenta1"), escrito);
            QCOMPARE(textoDe("totalContado"), Money::format(150000));
            QCOMPARE(textoDe("linea1"), Money::format(150000));
        } else if (!escrito.isEmpty()) {
            // With an empty `escrito` the field isn't touched at all, which is the case sent as 0.
            v->escribir(QStringLiteral("campoDelTotal"), escrito);
        }
        v->pulsar(QStringLiteral("botonAbrirCaja"));
        QTRY_COMPARE(v->paginaActual()->objectName(), QStringLiteral("cashierHomeScreen"));
        // Safe to read at once, because the page only goes back home after the server has answered
        // the POST.
        QCOMPARE(cuerpo("/cash-sessions"), enviado);
        QTRY_COMPARE(textoDe("lineaDeLaCaja"), "Caja abierta · monto inicial " + Money::format(monto));
        QVERIFY(v->visible("botonVerMesas"));
        QVERIFY(v->visible("botonCerrarCaja"));
        if (contar) capturar(QStringLiteral("inicio-de-caja-abierta.png"));
    }

    // Text that holds no amount opens nothing; a refusal shows the server's words above the button.
    void aBadOpeningSendsNothingOrShowsTheRefusal() {
        entrar(kCajero);
        enElInicio();
        abrirDesdeElInicio(QStringLiteral("botonAbrirCaja"), QStringLiteral("openCashSessionScreen"));
        // Forgets what signing in and loading sent, because the check below counts POSTs to any
        // path.
        b.clearRequests();
        v->escribir(QStringLiteral("campoDelTotal"), QStringLiteral("mucho"));
        v->pulsar(QStringLiteral("botonAbrirCaja"));
        // Waiting for the message first gives the zero count its meaning: by then the tap has been
        // handled.
        QTRY_COMPARE(textoDe("errorDeApertura"),
                     QStringLiteral("Escribe cuánto hay en la caja, o cuenta los billetes."));
        QCOMPARE(b.requests(QStringLiteral("method=POST")).size(), 0);
        // Set only after the first half, so the refusal is kept for the valid amount "10", which
        // does reach the server.
        b.script({{"method", "POST"},
                  {"path", "/cash-sessions"},
                  {"times", 1},
                  {"status", 409},
                  {"body", QJsonObject{{"message", "Ya hay una caja abierta en esta sucursal"}}}});
        v->escribir(QStringLiteral("campoDelTotal"), QStringLiteral("10"));
        v->pulsar(QStringLiteral("botonAbrirCaja"));
        QTRY_COMPARE(textoDe("errorDeApertura"), QStringLiteral("Ya hay una caja abierta en esta sucursal"));
        QCOMPARE(v->paginaActual()->objectName(), QStringLiteral("openCashSessionScreen"));
        // After a clear refusal nothing was stored, so the cashier may try again. When the outcome
        // is unknown, the button stays disabled instead.
        QVERIFY(v->enLaPagina(QStringLiteral("botonAbrirCaja"))->isEnabled());
    }

    // An opening whose reply is lost: the page says the outcome is unknown, reloads the branch's
    // drawer and, finding it open, goes back as opened; "Abrir caja" never sends a second one.
    void aLostOpeningReplyOpensOneDrawer() {
        entrar(kCajero);
        enElInicio();
        abrirDesdeElInicio(QStringLiteral("botonAbrirCaja"), QStringLiteral("openCashSessionScreen"));
        b.clearRequests();
        // The request is carried out but its reply is thrown away, so the drawer exists while the
        // client can't know it. Both scripts are added after the home has loaded: the GET one
        // serves a single request, and the home's own load would use it up.
        b.script({{"method", "POST"},
                  {"path", "/cash-sessions"},
                  {"times", 1},
                  {"passthrough", true},
                  {"drop", true}});
        // The reload that tells whether it was stored waits until the notice was seen.
        const QString recarga = b.script({{"method", "GET"},
                                          {"path", "/cash-sessions"},
                                          {"times", 1},
                                          {"passthrough", true},
                                          {"holdReply", true}});
        v->escribir(QStringLiteral("campoDelTotal"), QStringLiteral("10.000"));
        v->pulsar(QStringLiteral("botonAbrirCaja"));
        QTRY_VERIFY(
            textoDe("textoDeResultadoIncierto").startsWith(QStringLiteral("No se sabe si quedó guardado: ")));
        // Empty rather than "<no está>": the error text is on the page but blank, since an unknown
        // outcome is not a refusal.
        QCOMPARE(textoDe("errorDeApertura"), QString());
        QVERIFY(!v->enLaPagina(QStringLiteral("botonAbrirCaja"))->isEnabled());
        // The reload must have reached the server before it is released; releasing earlier would
        // find nothing held and return 0.
        QTRY_COMPARE(b.held(recarga), 1);
        QCOMPARE(b.release(recarga), 1);
        QTRY_COMPARE(v->paginaActual()->objectName(), QStringLiteral("cashierHomeScreen"));
        QCOMPARE(b.requests(QStringLiteral("method=POST&path=/cash-sessions")).size(), 1);
        // Counts in the server's own state, not in the client's. A drawer is open when its
        // closedAt is not a string, which covers both null and an absent key.
        int abiertas = 0;
        for (const QJsonValue &c :
             b.control("GET", "/__test/state").toObject().value("cashSessions").toArray())
            if (c.toObject().value("branchId") == "branch-centro" &&
                !c.toObject().value("closedAt").isString())
                ++abiertas;
        QCOMPARE(abiertas, 1);
        QTRY_COMPARE(textoDe("lineaDeLaCaja"), "Caja abierta · monto inicial " + Money::format(10000));
    }

    // The close screen's summary that fails says why where the card would be, instead of waiting for
    // ever; "Reintentar" brings the card.
    void theCloseScreensFailedSummaryOffersARetry() {
        entrar(kCajero);
        // Opens the drawer through the provider, without the form, since only the closing page is
        // under test. No breakdown is passed, just the amount.
        QVERIFY(esperar(cajas().open(QStringLiteral("branch-centro"), std::nullopt, 20000.0)).ok());
        // ":id" stands for whichever drawer was just opened, and the script answers once, so the
        // retry gets the real summary.
        b.script({{"method", "GET"},
                  {"path", "/cash-sessions/:id/summary"},
                  {"times", 1},
                  {"status", 503},
                  {"body", QJsonObject{{"message", "Servidor en mantenimiento"}}}});
        enElInicio(900);
        QTRY_VERIFY(v->visible("botonCerrarCaja"));
        abrirDesdeElInicio(QStringLiteral("botonCerrarCaja"), QStringLiteral("closeCashSessionScreen"));
        QTRY_VERIFY(v->visible(QStringLiteral("falloDeCarga")));
        QCOMPARE(textoDe("errorDeCarga"),
                 QStringLiteral("No se pudo cargar el cuadre de caja: Servidor en mantenimiento"));
        // Waiting, failure and card exclude one another; a waiting sign left on would hide that
        // the load has ended.
        QVERIFY(!v->visible(QStringLiteral("esperandoCuadre")));
        QVERIFY(!v->visible(QStringLiteral("cuadreDeCaja")));
        capturar(QStringLiteral("fallo-de-carga-cierre-de-caja.png"));
        v->pulsar(QStringLiteral("botonReintentar"));
        QTRY_VERIFY(v->visible(QStringLiteral("cuadreDeCaja")));
        QVERIFY(!v->visible(QStringLiteral("falloDeCarga")));
        QCOMPARE(textoDe("esperado"), Money::format(20000));
    }

    // A typed 0 is a real count of an empty drawer and must be sent, unlike a field left blank. In
    // the other row two notes of 100000 go out as a breakdown, without a total.
    void closingHandsOverToTheReport_data() {
        QTest::addColumn<bool>("contar");
        QTest::addColumn<QByteArray>("enviado");
        QTest::newRow("typed 0") << false << QByteArray(R"({"countedClosingAmount":0})");
        QTest::newRow("counted") << true
                                 << QByteArray(R"({"closingBreakdown":[{"count":2,"denomination":100000}]})");
    }
    void closingHandsOverToTheReport() {
        QFETCH(bool, contar);
        QFETCH(QByteArray, enviado);
        entrar(kCajero);
        // The typed row also runs with text at 1.3, so the form is driven once with large letters;
        // cleanup() puts the scale back.
        if (!contar) root->get<AparienciaProvider>()->ponerEscala(1.3);
        QVERIFY(esperar(cajas().open(QStringLiteral("branch-centro"), std::nullopt, 20000.0)).ok());
        // Taken while the drawer is still open, to check later that the close request and the
        // report are about this same one.
        const QString id = cajas().currentId();
        enElInicio(contar ? 1500 : 900);
        QTRY_VERIFY(v->visible("botonCerrarCaja"));
        abrirDesdeElInicio(QStringLiteral("botonCerrarCaja"), QStringLiteral("closeCashSessionScreen"));
        QTRY_VERIFY(v->visible(QStringLiteral("cuadreDeCaja")));
        QStringList filas;
        for (QQuickItem *f : visiblesQueEmpiezan(v->paginaActual(), QStringLiteral("filaDelCuadre")))
            filas << f->objectName();
        QCOMPARE(filas, QStringList{"filaDelCuadre0"}); // "Apertura" alone: no sales yet
        QCOMPARE(textoDe("esperado"), Money::format(20000));
        // Nothing typed or counted: the button waits and the hint shows.
        QVERIFY(v->visible(QStringLiteral("pistaDeCierre")));
        QVERIFY(!v->enLaPagina(QStringLiteral("botonCerrarCaja"))->isEnabled());
        if (contar) {
            v->pulsar(QStringLiteral("segmento1"));
            QTRY_VERIFY(v->visible(QStringLiteral("cuenta0")));
            // Switching to the count is not counting: with no notes entered the button still
            // waits.
            QVERIFY(!v->enLaPagina(QStringLiteral("botonCerrarCaja"))->isEnabled());
            v->escribir(QStringLiteral("cuenta0"), QStringLiteral("2"));
        } else {
            // Text that holds no amount counts as nothing typed, so the button stays disabled
            // until the 0 replaces it.
            v->escribir(QStringLiteral("campoDelTotal"), QStringLiteral("abc"));
            QVERIFY(!v->enLaPagina(QStringLiteral("botonCerrarCaja"))->isEnabled());
            v->escribir(QStringLiteral("campoDelTotal"), QStringLiteral("0"));
            capturar(QStringLiteral("cerrar-caja-texto-grande.png"));
        }
        QTRY_VERIFY(!v->visible(QStringLiteral("pistaDeCierre")));
        // The depth is read on the closing page and must be the same on the report: the report
        // replaces that page instead of lying on top. Going back then leads to the home and not to
        // the form of a drawer already closed.
        const int antes = v->profundidad();
        v->pulsar(QStringLiteral("botonCerrarCaja"));
        QTRY_COMPARE(v->paginaActual()->objectName(), QStringLiteral("cashSessionReportScreen"));
        QCOMPARE(v->profundidad(), antes);
        QCOMPARE(v->paginaActual()->property("sessionId").toString(), id);
        QCOMPARE(cuerpo("/cash-sessions/" + id + "/close"), enviado);
        QTRY_VERIFY(v->visible(QStringLiteral("informe")));
        QTRY_VERIFY(v->quieto());
        v->pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v->paginaActual()->objectName(), QStringLiteral("cashierHomeScreen"));
        QCOMPARE(textoDe("lineaDeLaCaja"), QStringLiteral("Caja cerrada"));
        QVERIFY(v->visible("botonAbrirCaja"));
    }

    // Each row is a variation of the full report, with the texts expected for it. Parts that no
    // row changes are compared with fixed values in the test itself.
    void theReportAsThePageShowsIt_data() {
        QTest::addColumn<QJsonObject>("documento");
        QTest::addColumn<QString>("cierre");
        QTest::addColumn<QString>("contado");
        QTest::addColumn<QString>("diferencia");
        QTest::addColumn<bool>("descuadre");
        QTest::addColumn<QStringList>("entradas");
        QTest::addColumn<QStringList>("gastos");
        QTest::addColumn<QStringList>("movimientos");
        // The expected amounts are formatted here, before init() and the test body run, so the two
        // decimals must already be set or -0.01 would be rounded.
        Money::setDecimales(2);
        const QJsonObject c = informeCompleto();
        // The label joins the method's name and its count; BITCOIN has no name of its own and
        // falls under "Otro".
        const QStringList entradas{"Efectivo (3)", "Otro (1)"};
        // Category, supplier and author, in that order; the first expense has no supplier and
        // skips it.
        const QStringList gastos{"Insumos · Carla Cajera", "Servicios · Gases SA · Ana"};
        // An empty reason adds nothing to the line, a missing date shows as "—", and a type
        // without a label (OTRO) appears as the server wrote it.
        const QStringList movimientos{
            "Merma · " + CashSessionReportState::fechaDelInforme("2024-03-07T15:00:00.000Z") + " · Dañada",
            "Salida por venta · " + CashSessionReportState::fechaDelInforme("2024-03-07T16:00:00.000Z"),
            "OTRO · —"};
        const QString cerrada =
            "Cerrada " + CashSessionReportState::fechaDelInforme("2024-03-07T23:40:00.000Z") + " por ";
        const QString contado = Money::format(101999.99);
        const QString centavo = Money::format(-0.01);
        QTest::newRow("every part, -0.01 is off")
            << c << cerrada << contado << centavo << true << entradas << gastos << movimientos;
        // Nulls stay in the document here, as for a drawer in use. Both amounts show "—", and an
        // absent difference doesn't count as off.
        QTest::newRow("still open, nothing counted")
            << con(con(con(c, "session", "closedAt", QJsonValue::Null), "closing", "countedAmount",
                       QJsonValue::Null),
                   "closing", "difference", QJsonValue::Null)
            << "Caja todavía abierta"
            << "—"
            << "—" << false << entradas << gastos << movimientos;
        // Together with the first row this fixes the limit: -0.01 is off, half a cent is not.
        QTest::newRow("-0.005 is not off")
            << con(c, "closing", "difference", "-0.005") << cerrada << contado << Money::format(-0.005)
            << false << entradas << gastos << movimientos;
        QTest::newRow("empty lists") << con(con(con(c, "cashIn", "byMethod", QJsonArray{}), "cashOut",
                                                "expenses", QJsonArray{}),
                                            "inventory", "movements", QJsonArray{})
                                     << cerrada << contado << centavo << true << QStringList{}
                                     << QStringList{} << QStringList{};
        // The damage stays local: the missing part gives an empty list and the unreadable amount a
        // "—", while the rest is shown as usual. The difference still reads -0.01, so it comes
        // from the document and isn't worked out from the counted amount.
        QTest::newRow("a missing part and an unreadable amount")
            << con(con(c, "cashOut", "", QJsonValue::Undefined), "closing", "countedAmount", "mucho")
            << cerrada << "—" << centavo << true << entradas << QStringList{} << movimientos;
        // No cleanup() runs after a data function, so it has to restore the format itself.
        Money::restablecer();
    }
    void theReportAsThePageShowsIt() {
        QFETCH(QJsonObject, documento);
        QFETCH(QString, cierre);
        QFETCH(QString, contado);
        QFETCH(QString, diferencia);
        QFETCH(bool, descuadre);
        QFETCH(QStringList, entradas);
        QFETCH(QStringList, gastos);
        QFETCH(QStringList, movimientos);
        entrar(kCajero);
        // Must match the decimals used in the data function, or the expected texts and the state's
        // would be formatted differently.
        Money::setDecimales(2);
        b.script(
            {{"method", "GET"}, {"path", "/cash-sessions/:id/report"}, {"times", 1}, {"body", documento}});
        // Drives the page's state object directly, without a window. It needs the holders and the
        // session id before cargar(); the id can be any text, because the script answers for every
        // one.
        CashSessionReportState estado;
        estado.setCajas(&cajas());
        estado.setApi(&root->api());
        estado.setSessionId(QStringLiteral("caja-1"));
        estado.cargar();
        QTRY_VERIFY(estado.tieneInforme());
        QVERIFY(!estado.carga()->fallida());
        QCOMPARE(estado.sucursal(), QStringLiteral("Centro"));
        QCOMPARE(estado.lineaDeApertura(),
                 "Abierta " + CashSessionReportState::fechaDelInforme("2024-03-07T13:05:00.000Z") +
                     " por Carla Cajera");
        QCOMPARE(estado.lineaDeCierre(), cierre);
        QCOMPARE(estado.contado(), contado);
        QCOMPARE(estado.diferencia(), diferencia);
        QCOMPARE(estado.descuadre(), descuadre);
        QCOMPARE(etiquetas(estado.entradas(), &FilaDelInforme::etiqueta), entradas);
        QCOMPARE(etiquetas(estado.gastos(), &GastoDelInforme::detalle), gastos);
        QCOMPARE(etiquetas(estado.movimientos(), &MovimientoDelInforme::segunda), movimientos);
        // The same in each row, since none of them touches "sinCobro". These lines are marked as
        // not being sales.
        QCOMPARE(etiquetas(estado.sinCobro(), &FilaDelInforme::etiqueta),
                 (QStringList{"Cortesía (1) · no es venta", "Otro (2) · no es venta"}));
        // The count written as 1.0 must show as "× 1", without decimals.
        QCOMPARE(etiquetas(estado.desgloseDeApertura(), &FilaDeDesglose::cuenta),
                 (QStringList{"× 2", "× 1"}));
        // Denomination times count: 20000 × 2 is 40000 and 10000 × 1 is 10000.
        QCOMPARE(etiquetas(estado.desgloseDeApertura(), &FilaDeDesglose::monto),
                 (QStringList{Money::format(40000), Money::format(10000)}));
        QVERIFY(estado.desgloseDeCierre().isEmpty());
    }

    // Two exports leave one file holding the server's bytes; a refused one says why.
    void theExportSavesTheServersBytes() {
        entrar(kCajero);
        QVERIFY(esperar(cajas().open(QStringLiteral("branch-centro"), std::nullopt, 1000.0)).ok());
        const QString id = cajas().currentId();
        QVERIFY(esperar(cajas().close(std::nullopt, 900.0)).ok());
        // Fetches the file once directly, as the reference for what the export must save. An xlsx
        // is a zip archive, hence the "PK" at its start.
        const auto bytes = esperar(root->api().getBytes(CashSessionProvider::rutaDeExportacion(id)));
        QVERIFY(bytes.ok());
        QVERIFY(bytes.valor->startsWith("PK"));
        QTemporaryDir descargas;
        // Declared before `estado`, which is handed its address, so it is destroyed later.
        AbridorQueAnota abridor;
        CashSessionReportState estado;
        estado.setCajas(&cajas());
        estado.setApi(&root->api());
        estado.setSessionId(id);
        estado.setDescargas(descargas.path(), &abridor);
        QSignalSpy avisos(&estado, &CashSessionReportState::aviso);
        estado.exportar(); // not before the report is held
        estado.cargar();
        QTRY_VERIFY(estado.tieneInforme());
        // Two calls in a row, without waiting for the first. Both must end in a notice, and the
        // early call before the load in none, which is why exactly 2 are awaited.
        estado.exportar();
        estado.exportar();
        QTRY_COMPARE(avisos.count(), 2);
        const QString ruta = QDir(descargas.path()).filePath(QStringLiteral("cierre_de_caja.xlsx"));
        QCOMPARE(avisos.at(1).at(0).toString(), "Exportado: " + ruta);
        // The second export writes over the first instead of adding a numbered copy.
        QCOMPARE(QDir(descargas.path()).entryList(QDir::Files), QStringList{"cierre_de_caja.xlsx"});
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QCOMPARE(archivo.readAll(), *bytes.valor);
        // One entry for each finished export.
        QCOMPARE(abridor.abiertos, (QStringList{ruta, ruta}));
        // The refusal's text comes from the server and follows the page's own "No se pudo
        // exportar: ".
        b.script({{"method", "GET"},
                  {"path", "/cash-sessions/:id/report/export"},
                  {"times", 1},
                  {"status", 404},
                  {"body", QJsonObject{{"message", "Caja no encontrada"}}}});
        estado.exportar();
        QTRY_COMPARE(avisos.count(), 3);
        QCOMPARE(avisos.at(2).at(0).toString(), QStringLiteral("No se pudo exportar: Caja no encontrada"));
    }

    // The report page itself, in the light and the dark theme.
    void theReportPage_data() {
        QTest::addColumn<QString>("tema");
        QTest::newRow("light") << "claro";
        QTest::newRow("dark") << "oscuro";
    }
    void theReportPage() {
        QFETCH(QString, tema);
        entrar(kCajero);
        // Set before the window is opened, so the page is built in the theme under test.
        root->get<AparienciaProvider>()->ponerTema(tema);
        b.script({{"method", "GET"},
                  {"path", "/cash-sessions/:id/report"},
                  {"times", 1},
                  {"body", informeCompleto()}});
        abrir(R"(CashSessionReportScreen { sessionId: "caja-1" })");
        QTRY_VERIFY(v->visible(QStringLiteral("informe")));
        QTRY_VERIFY(v->visible(QStringLiteral("botonExportar")));
        QTRY_COMPARE(textoDe("sucursal"), QStringLiteral("Centro"));
        QQuickItem *tarjeta = v->enLaPagina(QStringLiteral("tarjetaDeCierre"));
        QVERIFY(tarjeta);
        // The document's difference is -0.01, which counts as off, so the closing card must take
        // the alert colour of the palette in use.
        QTRY_COMPARE(tarjeta->property("color").value<QColor>(),
                     tema == "oscuro" ? AppTheme::dark().estados.alerta : AppTheme::light().estados.alerta);
        capturar(QStringLiteral("informe-de-caja-") + tema + QStringLiteral(".png"));
    }

    // The history in a narrow window: the demo's closed sales, and a tap opens a receipt.
    void theHistoryInANarrowWindow() {
        // Adds the demo's sales before signing in, so they are there when the history first loads;
        // the 3 expected below are these.
        b.control("POST", "/__test/demo/ventas", QJsonObject{});
        entrar(kCajero);
        abrir("SaleHistoryScreen {}", 420, 760);
        QTRY_VERIFY(v->visible(QStringLiteral("venta0")));
        QTRY_VERIFY(!root->get<SaleHistoryProvider>()->cargando());
        QCOMPARE(root->get<SaleHistoryProvider>()->ventas().size(), 3);
        QQuickItem *lista = v->enLaPagina(QStringLiteral("listaDeVentas"));
        QVERIFY(lista);
        // The list creates its footer itself, so the test waits for it and searches inside it
        // rather than in the page.
        QTRY_VERIFY(lista->property("footerItem").value<QQuickItem *>());
        QQuickItem *cierre = VentanaQml::buscarItem(lista->property("footerItem").value<QQuickItem *>(),
                                                    QStringLiteral("cierreDeLaLista"));
        QVERIFY(cierre);
        // Sales shown out of the total: with all three loaded, both numbers agree.
        QTRY_COMPARE(cierre->property("text").toString(), QStringLiteral("3 de 3 ventas"));
        capturar(QStringLiteral("historial-angosto.png"));
        QTRY_VERIFY(v->quieto());
        v->pulsar(QStringLiteral("venta0"));
        QTRY_COMPARE(v->paginaActual()->objectName(), QStringLiteral("receiptViewScreen"));
        // The tapped row and the provider's list must share their order: row 0 opens the receipt
        // of the first sale.
        QCOMPARE(v->paginaActual()->property("orderId").toString(),
                 root->get<SaleHistoryProvider>()->ventas().at(0).id());
    }
};

// The class uses Q_OBJECT inside a .cpp, so the moc file included below has to stay or the test
// won't link.
FOG_QTEST_MAIN(TestCashSessionScreens)
#include "tst_cash_session_screens.moc"
