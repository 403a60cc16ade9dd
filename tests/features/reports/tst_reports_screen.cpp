// The reports page loaded offscreen as a manager uses it, over the application's own holders against
// the fake back end, whose "/reports" replies the tests script: the period bar ("Hoy", one branch or
// two, "Todas"), the tabs and what they show, the expense ledger and its totals row, the inventory at
// 899 and 900 wide, a failed load and "Reintentar", the payables page and back, the exports (also
// when the tab is left while one runs), and a year of rows that builds only the rows in view. With
// FOGONARO_CAPTURAS set to a folder it saves the pages there.
#include "app/fogonaro_app.h"
#include "core/fechas.h"
#include "core/file_saver_io.h"
#include "core/limites_del_dia.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/reloj.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/reports/reports_provider.h"
#include "features/reports/reports_screen_state.h"
#include "support/abridor_falso.h"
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
#include <QUrlQuery>
#include <ctime>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The typographic minus (U+2212), not the ASCII hyphen. The inventory texts are compared with it
// character by character, so a hyphen in its place would fail the comparison.
const QString kMenos = QStringLiteral("\u2212");

// Width and height are absent because abrir() passes them for each test. The three colours give
// the tests the value of Estados under the current theme, so no colour is written into an
// expectation. The SnackBarHost is a sibling of the Navegador, which is why avisos() looks for it
// from the window and not from the page.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium
    readonly property color ok: Estados.ok
    readonly property color aviso: Estados.aviso
    readonly property color alerta: Estados.alerta

    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: ReportsScreen {}
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// Writes the instant in UTC with milliseconds. Under the zone set in initTestCase, 11:30 local
// time goes out as 16:30:00.000Z of the same date.
QString iso(const QDateTime &t) {
    return t.toUTC().toString(Qt::ISODateWithMs);
}

// The ten replies of a small, plausible period; each test changes what it looks at.
struct Cuerpos {
    // Each field is the whole body of one route; responder() holds the pairing. The summaries and
    // the ledgers are separate replies that nothing reconciles, so a test may change one without
    // the others, and their figures need not agree.
    QJsonObject ventas;
    QJsonArray productos;
    QJsonObject gastos;
    QJsonObject balance;
    QJsonArray sesiones;
    QJsonObject inventario;
    // The payments ledger ("/reports/cash-ledger"). The closed cash sessions are in sesiones,
    // although both are shown on the "Caja" tab.
    QJsonArray caja;
    QJsonArray libroDeVentas;
    QJsonArray libroDeGastos;
    QJsonArray movimientos;
};

// `metodo` and `saldo` are QJsonValue and number so that a row can have no method (null) and can
// be on credit with nothing left to pay. The subtotal is worked back from a 19% tax: a total of
// 119000 gives 100000.
QJsonObject gastoDelLibro(const QDateTime &cuando, double total, bool aCredito, double saldo,
                          const QJsonValue &metodo) {
    return {{"expenseDate", iso(cuando)},
            {"createdAt", iso(cuando.addSecs(3600))},
            {"receiptNumber", "R-17"},
            {"categoryName", "Insumos"},
            {"supplierName", "Lácteos del Valle"},
            {"invoiceNumber", QJsonValue::Null},
            {"paymentMethod", metodo},
            {"description", "Queso campesino"},
            {"subtotal", total * 100 / 119},
            {"taxes", QJsonValue::Null},
            {"total", total},
            {"createdByName", "Gerente Demo"},
            {"paidFromCash", false},
            {"branchName", "Centro"},
            {"cashSessionLabel", QJsonValue::Null},
            {"aCredito", aCredito},
            {"saldo", saldo}};
}

// The id is made from the milliseconds and the type, so two movements of the same type at the same
// instant would share one. Callers keep them apart by time. `valor` is passed without a sign; the
// direction is in the sign of `cantidad` or in the type.
QJsonObject movimientoDe(const QDateTime &cuando, const QString &tipo, double cantidad, double valor) {
    return {{"id", "mov-" + QString::number(cuando.toMSecsSinceEpoch()) + tipo},
            {"createdAt", iso(cuando)},
            {"branchName", "Centro"},
            {"ingredientName", "Queso"},
            {"categoryName", "Lácteos"},
            {"type", tipo},
            {"quantity", cantidad},
            {"unit", "kg"},
            {"value", valor},
            {"reason", QJsonValue::Null},
            {"createdByName", "Gerente Demo"}};
}

// One product line of an order, not a whole order: lines that share `orden` belong to the same
// one. `mesa` and `cliente` may be null, and the channel settles which of them the page names.
QJsonObject lineaDeVenta(int orden, const QString &producto, int cantidad, double total, const QString &canal,
                         const QJsonValue &mesa, const QJsonValue &cliente) {
    return {{"orderNumber", orden},
            {"closedAt", iso(QDateTime::currentDateTime())},
            {"productName", producto},
            {"quantity", cantidad},
            {"lineTotal", total},
            {"channel", canal},
            {"tableName", mesa},
            {"customerName", cliente},
            {"paymentMethods", "Efectivo"},
            {"waiterName", "Mesero Demo"},
            {"branchName", "Centro"}};
}

// Builds new values on each call, so a test can alter its copy freely. The dates hang from today,
// and the amounts are chosen so that the texts expected further down can be worked out by hand.
Cuerpos cuerposDeMuestra() {
    // Late morning leaves room on both sides: a session opened eight hours earlier starts at
    // 03:30, and movements a minute or two later fall on the same local day. Near midnight, the
    // sums by day in the inventory test would split differently.
    const QDateTime hoy = QDateTime(QDate::currentDate(), QTime(11, 30));
    Cuerpos c;
    // The average is 1250000 / 42 = 29761.9, shown as $29.762. A single entry in byBranch is what
    // keeps the "Por sucursal" section away, and the null in noPagado stands for no unpaid orders,
    // whereas the balance reply says the same with zeros.
    c.ventas = {
        {"totalSales", 1250000},
        {"orderCount", 42},
        {"averageTicket", 29761.9},
        {"byPaymentMethod", QJsonArray{QJsonObject{{"method", "CASH"}, {"amount", 800000}},
                                       QJsonObject{{"method", "CARD"}, {"amount", 450000}}}},
        {"byDay", QJsonArray{QJsonObject{{"day", hoy.date().toString(Qt::ISODate)}, {"amount", 1250000}}}},
        {"byBranch", QJsonArray{QJsonObject{{"branchId", "branch-centro"},
                                            {"branchName", "Centro"},
                                            {"totalSales", 1250000},
                                            {"orderCount", 42}}}},
        {"cortesias", QJsonObject{{"monto", 18000}, {"pedidos", 1}}},
        {"noPagado", QJsonValue::Null}};
    c.productos = {
        QJsonObject{
            {"productId", "p1"}, {"productName", "Bandeja paisa"}, {"quantity", 12}, {"revenue", 420000}},
        QJsonObject{{"productId", "p2"}, {"productName", "Limonada"}, {"quantity", 30}, {"revenue", 150000}}};
    c.gastos = {
        {"total", 380000},
        {"byCategory",
         QJsonArray{QJsonObject{{"categoryId", "c1"}, {"categoryName", "Insumos"}, {"amount", 300000}},
                    QJsonObject{{"categoryId", "c2"}, {"categoryName", "Servicios"}, {"amount", 80000}}}},
        {"byBranch", QJsonArray{QJsonObject{
                         {"branchId", "branch-centro"}, {"branchName", "Centro"}, {"amount", 380000}}}},
        {"porPagar", 119000}};
    // The profit is 1250000 - 380000 = 870000. Here porPagar is all zeros, although the expenses
    // summary owes 119000: the balance tab must read this reply to arrive at "Nada".
    c.balance = {
        {"sales", 1250000},
        {"expenses", 380000},
        {"netProfit", 870000},
        {"byBranch", QJsonArray{}},
        {"cortesias", QJsonObject{{"monto", 18000}, {"pedidos", 1}}},
        {"noPagado", QJsonObject{{"monto", 0}, {"pedidos", 0}}},
        {"porPagar",
         QJsonObject{
             {"total", 0}, {"vencido", 0}, {"cuentas", 0}, {"vencidas", 0}, {"porProveedor", QJsonArray{}}}}};
    const auto sesion = [&](const QString &id, double esperado, double contado, double diferencia) {
        return QJsonObject{{"id", id},
                           {"branchId", "branch-centro"},
                           {"branchName", "Centro"},
                           {"openedAt", iso(hoy.addSecs(-8 * 3600))},
                           {"closedAt", iso(hoy)},
                           {"expectedClosingAmount", esperado},
                           {"countedClosingAmount", contado},
                           {"difference", diferencia}};
    };
    // The differences sit on both sides of the one-cent limit: -0.004 counts as balanced, while
    // -0.01 and 0.01 are a shortage and a surplus that must both be flagged. caja() checks the
    // colours in this same order.
    c.sesiones = {sesion("s1", 500000, 500000, -0.004), sesion("s2", 300000, 299999.99, -0.01),
                  sesion("s3", 200000, 200000.01, 0.01)};
    c.inventario = {
        {"total", 2450000},
        {"byBranch", QJsonArray{QJsonObject{
                         {"branchId", "branch-centro"}, {"branchName", "Centro"}, {"amount", 2450000}}}},
        {"items", QJsonArray{QJsonObject{{"branchId", "branch-centro"},
                                         {"branchName", "Centro"},
                                         {"ingredientId", "i1"},
                                         {"ingredientName", "Queso"},
                                         {"currentStock", 3},
                                         {"unit", "kg"},
                                         {"value", 45000}}}}};
    c.caja = {QJsonObject{{"id", "pay-1"},
                          {"createdAt", iso(hoy)},
                          {"method", "CASH"},
                          {"amount", 52000},
                          {"orderNumber", 12},
                          {"branchName", "Centro"},
                          {"receivedByName", "Cajero Demo"},
                          {"nota", "Propina aparte"}}};
    // The second line has both a table and a customer, so the test can tell that a dine-in order
    // is named by its table.
    c.libroDeVentas = {lineaDeVenta(12, "Bandeja paisa", 2, 70000, "DELIVERY", QJsonValue::Null, "Ana"),
                       lineaDeVenta(13, "Limonada", 3, 15000, "DINE_IN", "5", "Luis")};
    // Two credit purchases: one names a method and is fully paid, the other has no method and owes
    // its whole amount. Together they cover the method column, the empty debt cell and the totals
    // 169000 and 50000.
    c.libroDeGastos = {gastoDelLibro(hoy, 119000, true, 0, "TRANSFER"),
                       gastoDelLibro(hoy, 50000, true, 50000, QJsonValue::Null)};
    // The two AJUSTE rows differ in sign, so the type alone can't tell entries from exits. They
    // are a minute apart, which also gives them different ids. The ENTRADA of the day before makes
    // a second day group.
    c.movimientos = {movimientoDe(hoy, "MERMA", -1, 1500), movimientoDe(hoy.addSecs(60), "AJUSTE", -2, 800),
                     movimientoDe(hoy.addSecs(120), "AJUSTE", 3, 1200),
                     movimientoDe(hoy.addDays(-1), "ENTRADA", 5, 10000)};
    return c;
}
} // namespace

// One back end and one application serve the whole class, while each test gets a new window and a
// new sign-in. What lives in the application's holders, such as the period or the theme, therefore
// passes from one test to the next unless something sets it again.
class TestReportsScreen : public QObject {
    Q_OBJECT
    TestBackend b;
    // `carpeta` is handed to the application's test platform; `descargas` receives the exported
    // spreadsheets. Both live as long as the class, so a file exported by one data row is still
    // there for the next.
    QTemporaryDir carpeta;
    QTemporaryDir descargas;
    AbridorFalso abridor;
    std::unique_ptr<FogonaroApp> root;
    // Declared after root, so it is destroyed before it: the page reads holders that root owns.
    std::unique_ptr<VentanaQml> v;

    ReportsProvider &reportes() { return *root->get<ReportsProvider>(); }
    AuthProvider &auth() { return *root->get<AuthProvider>(); }
    BranchProvider &sucursales() { return *root->get<BranchProvider>(); }

    // Scripts a GET reply by path alone, so it answers whatever period or branch the query names.
    // With `veces` at 0 the "times" key is left out, which is how a script goes on serving later
    // loads; a positive number limits it to that many replies.
    void guion(const QString &ruta, const QJsonValue &cuerpo, int veces = 0) {
        QJsonObject g{{"method", "GET"}, {"path", ruta}, {"body", cuerpo}};
        if (veces > 0) g.insert("times", veces);
        b.script(g);
    }
    // Tells abrir() whether the replies are already settled. init() clears it, and a test that
    // wants the server's own routes sets it to true without scripting anything.
    bool m_respondido = false;
    // The ten routes' replies, after whatever the test scripted first (scripts answer in order).
    void responder(const Cuerpos &c) {
        m_respondido = true;
        guion("/reports/sales-summary", c.ventas);
        guion("/reports/sales-by-product", c.productos);
        guion("/reports/expenses-summary", c.gastos);
        guion("/reports/profit-and-loss", c.balance);
        guion("/reports/cash-sessions-summary", c.sesiones);
        guion("/reports/inventory-valuation", c.inventario);
        guion("/reports/cash-ledger", c.caja);
        guion("/reports/sales-ledger", c.libroDeVentas);
        guion("/reports/expenses-ledger", c.libroDeGastos);
        guion("/reports/inventory-movements", c.movimientos);
    }
    // The requests received for that exact path since the last clearRequests(). Tests clear the
    // record before an action so that a count of 1 means that action and not the first load.
    QJsonArray pedidos(const QString &ruta) {
        return b.requests(QStringLiteral("method=GET&path=%1").arg(ruta));
    }

    // Scripts the sample replies only if the test has not called responder() itself. It returns
    // once the reports page is the current one, with its load possibly still running; use it
    // directly when that load is meant to fail.
    void abrir(int ancho = 1280, int alto = 800) {
        if (!m_respondido) responder(cuerposDeMuestra());
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_reports_screen/Ventana.qml"),
                         {{QStringLiteral("width"), ancho}, {QStringLiteral("height"), alto}}, true));
        QTRY_VERIFY(v->paginaActual());
        QCOMPARE(v->paginaActual()->objectName(), QStringLiteral("reportsScreen"));
    }
    // Opened, with its first load over.
    void abrirCargada(int ancho = 1280, int alto = 800) {
        abrir(ancho, alto);
        // Waiting for the request comes first: before the load has started, loading() may still be
        // false, and the next wait would pass at once over an empty page.
        QTRY_COMPARE(pedidos("/reports/sales-summary").size(), 1);
        QTRY_VERIFY(!reportes().loading());
        QCOMPARE(reportes().error().value_or(QString()), QString());
    }
    QQuickItem *pagina() const { return v->paginaActual(); }
    QObject *estado() const { return pagina()->property("estado").value<QObject *>(); }
    QQuickItem *item(const QString &nombre) const { return v->enLaPagina(nombre); }
    // Waits until the tab is checked, so that what follows looks at the new tab's contents and not
    // at the one being left.
    void pestana(const QString &titulo) {
        v->pulsar(QStringLiteral("pestana:") + titulo);
        QTRY_VERIFY(item(QStringLiteral("pestana:") + titulo)->property("checked").toBool());
    }
    // The texts of the items on show called `nombre`, top to bottom.
    QStringList textos(QQuickItem *desde, const QString &nombre) const {
        // The search is by prefix, so the exact name is compared afterwards; otherwise a longer
        // name with the same beginning would slip in. Only visible items count, so rows outside
        // the view of a list are missing from the result.
        QStringList out;
        for (QQuickItem *i : visiblesQueEmpiezan(desde, nombre))
            if (i->objectName() == nombre) out << i->property("text").toString();
        return out;
    }
    // The rows of a list that exist at all (built, shown or not).
    static int filasHechas(QQuickItem *lista) {
        // Counts the children of the list's contentItem, where a ListView keeps its delegates,
        // including hidden ones. The class name is compared by its beginning because the QML
        // engine adds a suffix of its own to the names of types written in QML.
        auto *contenido = lista->property("contentItem").value<QQuickItem *>();
        int n = 0;
        for (QQuickItem *hijo : contenido->childItems())
            if (QByteArray(hijo->metaObject()->className()).startsWith("FilaDeReporte")) ++n;
        return n;
    }
    QColor color(const char *estado) const { return v->raiz->property(estado).value<QColor>(); }
    QObject *avisos() const { return v->raiz->findChild<QObject *>(QStringLiteral("snackBarHost")); }
    void capturar(const QString &nombre) {
        // Without the variable it returns before the wait, so normal runs pay nothing for the
        // pictures.
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(300);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }

private slots:
    void initTestCase() {
        // The zone is fixed before any date is made. Bogotá is five hours behind UTC all year, so
        // the local days and their UTC limits come out the same on any machine.
        qputenv("TZ", "America/Bogota");
        tzset();
        QStandardPaths::setTestModeEnabled(true);
        // Qt Quick Controls takes its style before the first QML that imports it is loaded; set
        // after that, it would have no effect. The QCoro types, the icons and the fonts are
        // likewise ready before any window is opened.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        // Built after the server address is set, so the application starts out pointing at the
        // fake back end.
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
    }
    void cleanupTestCase() {
        v.reset();
        root.reset();
    }
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        root->api().setTimeLimits(8s, 60s);
        // Signs in again for each test because cleanup() signs out. The steps depend on each
        // other: the branches are loaded with the session, and selectBranch needs the loaded list
        // to mean something.
        QVERIFY(esperar(auth().login(kGerente, kClaveDemo)).valor.value_or(false));
        QVERIFY(esperar(sucursales().loadBranches()).ok());
        sucursales().selectBranch(QStringLiteral("branch-centro"));
        // Spreadsheets go to a folder of the test's, handed to an opener that starts nothing.
        abridor.abiertos.clear();
        abridor.mostrados.clear();
        const QString destino = descargas.path();
        // Replaces the provider's way of saving. `destino` is copied into the lambda, but
        // `abridor` is reached through `this`, so the callback is valid only while the test object
        // lives. Clearing both lists above keeps one test's openings out of the next.
        reportes().setGuardar([this, destino](QByteArray bytes, QString nombre) {
            return descargas::saveAndOpenFileEn(std::move(bytes), std::move(nombre), destino, abridor);
        });
        m_respondido = false;
        // Last, so the requests made by signing in and loading the branches are not in the tests'
        // counts.
        b.clearRequests();
    }
    void cleanup() {
        // The window goes first, so no page is on show while the session closes. A test that has
        // already signed out skips the logout.
        v.reset();
        reloj::fijar({});
        Money::restablecer();
        if (auth().signedIn()) QVERIFY(esperar(auth().logout()).ok());
    }

    // Opening loads the period once, inside the panel's frame texts: the period button, the tabs in
    // their order, no back arrow needed on the first page.
    void abreYCargaElPeriodo() {
        abrirCargada();
        const QString periodo =
            reportes::fecha(reportes().start()) + " a " + reportes::fecha(reportes().end());
        // The expected text is built from the provider's own dates and not from today, because the
        // period survives from earlier tests.
        QCOMPARE(v->texto("botonPeriodo"), periodo);
        QStringList pestanas;
        for (QQuickItem *p : visiblesQueEmpiezan(item("pestanas"), "pestana:"))
            pestanas << p->property("text").toString();
        QCOMPARE(pestanas, (QStringList{"Dashboard", "Ventas", "Gastos", "Balance", "Caja", "Inventario"}));
        for (const char *ruta :
             {"/reports/sales-summary", "/reports/sales-by-product", "/reports/expenses-summary",
              "/reports/profit-and-loss", "/reports/cash-sessions-summary", "/reports/inventory-valuation",
              "/reports/cash-ledger", "/reports/sales-ledger", "/reports/expenses-ledger",
              "/reports/inventory-movements"})
            QCOMPARE(pedidos(ruta).size(), 1);
        QVERIFY(!v->visible("falloDeCarga"));
        QVERIFY(!v->visible("progreso"));
    }

    void ventas() {
        // The window is tall because textos() reads only what is on show: the summary, the card,
        // three sections and the ledger lines have to fit together for the full lists below to
        // match.
        abrirCargada(1280, 1200);
        pestana("Ventas");
        QQuickItem *lista = item("listaDeVentas");
        QTRY_VERIFY(lista && lista->isVisible());
        QTRY_COMPARE(textos(lista, "detalle"), QStringList{"42 órdenes · ticket promedio $29.762"});
        QCOMPARE(textos(lista, "monto").first(), QStringLiteral("$1.250.000"));
        // One courtesy, nothing unpaid: the card with its one row.
        QQuickItem *tarjeta = buscarVisible(lista, "sinCobro");
        QVERIFY(tarjeta);
        QVERIFY(buscarVisible(tarjeta, "cortesias"));
        QVERIFY(!buscarVisible(tarjeta, "noPagaron"));
        QCOMPARE(textos(tarjeta, "subtitulo"), QStringList{"1 pedido"});
        // One branch in the reply: no "Por sucursal".
        QTRY_COMPARE(textos(lista, "textoDeSeccion"),
                     (QStringList{"Por método de pago", "Productos más vendidos", "Detalle de ventas"}));
        // Two payment methods, two products and two ledger lines, in that order. The ledger lines
        // carry the quantity after the name, which tells the two "Bandeja paisa" rows apart.
        QTRY_COMPARE(textos(lista, "titulo"), (QStringList{"Efectivo", "Tarjeta", "Bandeja paisa", "Limonada",
                                                           "Bandeja paisa × 2", "Limonada × 3"}));
        // A delivery names its customer, and a dine-in order its table: "Luis" is in the reply for
        // order 13 but not in its line.
        QTRY_VERIFY(textos(lista, "subtitulo").contains("Orden #12 · Domicilio: Ana · Efectivo"));
        QTRY_VERIFY(textos(lista, "subtitulo").contains("Orden #13 · Mesa 5 · Efectivo"));
        capturar("reportes-ventas.png");
    }

    // A credit purchase reads "A crédito" although it names a method; nothing owed leaves "Se debe"
    // empty, and the totals row sums it all the same.
    void libroDeGastos() {
        abrirCargada(1280, 900);
        pestana("Gastos");
        QQuickItem *lista = item("listaDeGastos");
        QTRY_VERIFY(lista && lista->isVisible());
        // The $119.000 owed comes from the summary reply; the ledger below adds up its own debts
        // and gets $50.000.
        QTRY_COMPARE(textos(lista, "detalle"),
                     QStringList{"Total de gastos en el período · de estos se deben $119.000"});
        auto *libro =
            qobject_cast<QAbstractItemModel *>(estado()->property("libroDeGastos").value<QObject *>());
        QVERIFY(libro);
        // Two expenses and the totals row, which is part of the model. The model is asked
        // directly, so the count doesn't depend on which rows the view has built.
        QCOMPARE(libro->rowCount(), 3);
        QQuickItem *tabla = nullptr;
        // The assignment is inside the macro so that the search is repeated on each try; the table
        // may not have been built yet at the first. The extra parentheses mark it as an intended
        // assignment.
        QTRY_VERIFY((tabla = buscarVisible(lista, "tabla")));
        // A missing cell gives a text of its own and not an empty string; if it didn't, the check
        // that the debt of row 0 is empty would also pass when the cell isn't there.
        const auto celda = [&](int fila, int columna) {
            for (QQuickItem *c : visiblesQueEmpiezan(tabla, "celda:"))
                if (c->objectName() == QStringLiteral("celda:%1:%2").arg(fila).arg(columna))
                    return c->property("text").toString();
            return QStringLiteral("<no está>");
        };
        QTRY_COMPARE(celda(0, 6), QStringLiteral("A crédito"));
        // Row 0 owes 0 and leaves the cell empty; row 1 owes 50000. The totals row then gives 0 +
        // 50000 = 50000, and 119000 + 50000 = 169000 for the amounts.
        QCOMPARE(celda(0, 14), QString());
        QCOMPARE(celda(1, 14), QStringLiteral("$50.000"));
        QCOMPARE(celda(2, 0), QStringLiteral("Total"));
        QCOMPARE(celda(2, 10), QStringLiteral("$169.000"));
        QCOMPARE(celda(2, 14), QStringLiteral("$50.000"));
        // The ledger lies below the summary: scroll to it, then sideways to its last columns.
        QMetaObject::invokeMethod(lista, "positionViewAtEnd");
        auto *lados = buscarVisible(lista, "libroDeGastos");
        QVERIFY(lados);
        QTRY_VERIFY(lados->property("desplazamientoMaximo").toReal() > 0);
        // The argument travels as a QVariant because that is the parameter type the engine gives
        // an untyped function written in QML; a plain double would not match its signature.
        QVERIFY(QMetaObject::invokeMethod(lados, "desplazar", Q_ARG(QVariant, 700.0)));
        QTRY_VERIFY(lados->property("desplazamiento").toReal() > 0);
        capturar("reportes-gastos-libro-pocas-filas.png");
    }

    void unaODosSucursales_data() {
        QTest::addColumn<bool>("dos");
        QTest::newRow("una") << false;
        QTest::newRow("dos") << true;
    }
    void unaODosSucursales() {
        QFETCH(bool, dos);
        if (!dos) {
            // The scripted list stands in for the back end's two branches, and the provider has to
            // load it before the page opens. The "dos" row keeps the branches that init() loaded.
            guion("/branches", QJsonArray{QJsonObject{{"id", "branch-centro"}, {"name", "Centro"}}});
            QVERIFY(esperar(sucursales().loadBranches()).ok());
            QCOMPARE(sucursales().branches().size(), 1);
        }
        abrirCargada();
        QCOMPARE(v->visible("campoSucursal"), dos);
        if (!dos) return;
        QQuickItem *campo = item("campoSucursal");
        QCOMPARE(campo->property("model").toStringList(), (QStringList{"Todas", "Centro", "Norte"}));
        // init() selected "branch-centro" for the application, yet the field starts at "Todas":
        // the reports' filter is separate from the selected branch.
        QCOMPARE(campo->property("currentIndex").toInt(), 0);
        b.clearRequests();
        // The index is the position in the field's model, where "Todas" is 0 and "Centro" 1, so 2
        // is "Norte".
        QMetaObject::invokeMethod(estado(), "elegirSucursal", Q_ARG(int, 2));
        QTRY_COMPARE(pedidos("/reports/sales-summary").size(), 1);
        QCOMPARE(pedidos("/reports/sales-summary").first()["query"]["branchId"].toString(),
                 QStringLiteral("branch-norte"));
        // The whole URL is compared, which also shows that the valuation carries no dates: it
        // depends on the branch but not on the period.
        QCOMPARE(pedidos("/reports/inventory-valuation").first()["url"].toString(),
                 QStringLiteral("/api/reports/inventory-valuation?branchId=branch-norte"));
        QTRY_COMPARE(campo->property("currentIndex").toInt(), 2);
        QTRY_VERIFY(!reportes().loading());
        b.clearRequests();
        // "Todas" sends no branch at all, not an empty one.
        QMetaObject::invokeMethod(estado(), "elegirSucursal", Q_ARG(int, 0));
        QTRY_COMPARE(pedidos("/reports/sales-summary").size(), 1);
        QVERIFY(!pedidos("/reports/sales-summary").first()["query"].toObject().contains("branchId"));
        QCOMPARE(pedidos("/reports/inventory-valuation").first()["url"].toString(),
                 QStringLiteral("/api/reports/inventory-valuation"));
        QTRY_COMPARE(campo->property("currentIndex").toInt(), 0);
    }

    // "Hoy" is today alone, on both sides of " a ", and the requests span that whole local day.
    void hoy() {
        abrirCargada();
        b.clearRequests();
        v->pulsar("botonHoy");
        const QString hoy = reportes::fecha(QDateTime::currentDateTime());
        QTRY_COMPARE(v->texto("botonPeriodo"), hoy + " a " + hoy);
        QTRY_COMPARE(pedidos("/reports/sales-summary").size(), 1);
        const QJsonObject q = pedidos("/reports/sales-summary").first()["query"].toObject();
        // The local day starts at 05:00 UTC and ends at nearly 05:00 UTC of the following date, so
        // taking the limits from the UTC date would give another day's range.
        QCOMPARE(q["from"].toString(), startOfDayUtc(QDate::currentDate()));
        QCOMPARE(q["to"].toString(), endOfDayUtc(QDate::currentDate()));
    }

    // In a narrow window the period's dates are cut with an ellipsis inside their button, never over
    // "Un día" beside it.
    void elPeriodoCabeEnSuBoton_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("cortado");
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("1280") << 1280 << false << false;
        QTest::newRow("560") << 560 << true << false;
        QTest::newRow("1280, dark") << 1280 << false << true;
    }
    void elPeriodoCabeEnSuBoton() {
        QFETCH(int, ancho);
        QFETCH(bool, cortado);
        QFETCH(bool, oscuro);
        // The theme is set before the window opens, so the page is built with it. It belongs to
        // the application and cleanup() doesn't touch it, which is why the last line of the test
        // puts it back.
        if (oscuro) root->get<AparienciaProvider>()->ponerTema(QStringLiteral("oscuro"));
        abrirCargada(ancho);
        QQuickItem *boton = item("botonPeriodo");
        QVERIFY(boton);
        QQuickItem *texto = nullptr;
        // Walks the button's items level by level to find the label that draws its text. The
        // button's own text property stays complete even when it is cut; only the inner Text item,
        // recognised by its "truncated" property, knows about the ellipsis.
        QList<QQuickItem *> pendientes{boton};
        while (!pendientes.isEmpty() && !texto) {
            QQuickItem *i = pendientes.takeFirst();
            if (i->property("text").toString() == boton->property("text").toString() && i != boton &&
                i->property("truncated").isValid())
                texto = i;
            pendientes << i->childItems();
        }
        QVERIFY(texto);
        QTRY_COMPARE(texto->property("truncated").toBool(), cortado);
        // The label's right edge in the button's coordinates. Being cut is not enough: a label
        // wider than the button would still be painted over its neighbour.
        const qreal finDelTexto = texto->mapToItem(boton, QPointF(texto->width(), 0)).x();
        QVERIFY2(finDelTexto <= boton->width(), qPrintable(QString::number(finDelTexto)));
        if (oscuro) root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
    }

    void caja() {
        abrirCargada();
        pestana("Caja");
        QQuickItem *lista = item("cashTab");
        QTRY_COMPARE(textos(lista, "diferencia").size(), 3);
        QList<QColor> colores;
        for (QQuickItem *i : visiblesQueEmpiezan(lista, "diferencia"))
            colores << i->property("color").value<QColor>();
        // -0.004 is within tolerance, so it has the "ok" colour; a cent missing and a cent over
        // both give the alert colour, whatever the sign.
        QCOMPARE(colores, (QList<QColor>{color("ok"), color("alerta"), color("alerta")}));
        QTRY_VERIFY(textos(lista, "subtitulo").contains("Centro · Cajero Demo · Propina aparte"));
        QTRY_VERIFY(textos(lista, "titulo").contains("Orden #12 · Efectivo"));
    }

    // The tab's width decides: 899 is one list, 900 two columns; the day sums and row signs alike.
    void inventarioPorAncho_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("dosColumnas");
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }
    void inventarioPorAncho() {
        QFETCH(int, ancho);
        QFETCH(bool, dosColumnas);
        abrirCargada(ancho, 800);
        pestana("Inventario");
        QQuickItem *tab = item("inventoryTab");
        // Checks that the tab takes the whole window width, without which the 899 and 900 of the
        // data would not be the widths at which the layout decides.
        QTRY_COMPARE(tab->width(), qreal(ancho));
        QTRY_COMPARE(v->visible("dosColumnas"), dosColumnas);
        QCOMPARE(v->visible("listaDeInventario"), !dosColumnas);
        QQuickItem *movs = item(dosColumnas ? "columnaDeMovimientos" : "listaDeInventario");
        // In the single list the movements come after the valuation, so they are built and visible
        // only once it is scrolled to the end. Two columns need no scrolling.
        if (!dosColumnas) QMetaObject::invokeMethod(movs, "positionViewAtEnd");
        QTRY_COMPARE(textos(movs, "cantidad"),
                     (QStringList{kMenos + "1.00 kg", kMenos + "2.00 kg", "+3.00 kg", "+5.00 kg"}));
        // One sum for each day, today first. Today's entry is the positive adjustment, 1200, and
        // its exits are 1500 + 800 = 2300. Yesterday has one entry of 10000 and no exit, which
        // still shows as a zero with its sign.
        QCOMPARE(textos(movs, "entradas"), (QStringList{"+$1.200", "+$10.000"}));
        QCOMPARE(textos(movs, "salidas"), (QStringList{kMenos + "$2.300", kMenos + "$0"}));
        QList<QColor> barras;
        for (QQuickItem *i : visiblesQueEmpiezan(movs, "barraDeMovimiento"))
            if (i->objectName() == QLatin1String("barraDeMovimiento"))
                barras << i->property("color").value<QColor>();
        // The bar's colour goes by type and not by sign: the loss and both adjustments, including
        // the one that adds 3 kg, have the notice colour, and only the ENTRADA has the "ok" one.
        QCOMPARE(barras, (QList<QColor>{color("aviso"), color("aviso"), color("aviso"), color("ok")}));
        QQuickItem *val = item(dosColumnas ? "columnaDeValuacion" : "listaDeInventario");
        if (!dosColumnas) QMetaObject::invokeMethod(val, "positionViewAtBeginning");
        QTRY_VERIFY(textos(val, "subtitulo").contains("3.0 kg · Centro"));
        capturar(dosColumnas ? "reportes-inventario-900.png" : "reportes-inventario-angosto.png");
    }

    // A failed request shows the strip over the tabs, which keep the previous results; "Reintentar"
    // loads again, and the tab chosen stays chosen through it.
    void falloYReintentar() {
        const Cuerpos c = cuerposDeMuestra();
        // The order of the scripts is the plot: the first load uses up this good reply, the second
        // one gets the 500, and the retry falls to the unlimited reply that responder() adds
        // afterwards.
        guion("/reports/expenses-summary", c.gastos, 1);
        b.script({{"method", "GET"},
                  {"path", "/reports/expenses-summary"},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "El servidor no responde"}}},
                  {"times", 1}});
        responder(c);
        abrirCargada();
        pestana("Caja");
        b.clearRequests();
        QMetaObject::invokeMethod(estado(), "cargar");
        QTRY_VERIFY(v->visible("falloDeCarga"));
        QTRY_VERIFY(!reportes().loading());
        QCOMPARE(v->texto("errorDeCarga"),
                 QStringLiteral("No se pudieron cargar los reportes: El servidor no responde"));
        QCOMPARE(pagina()->property("pestanaElegida").toString(), QStringLiteral("Caja"));
        v->pulsar("botonReintentar");
        QTRY_VERIFY(!v->visible("falloDeCarga"));
        QTRY_VERIFY(!reportes().loading());
        // One for the failed load and one for the retry; the first load was cleared from the
        // record before "cargar".
        QCOMPARE(pedidos("/reports/expenses-summary").size(), 2);
        QCOMPARE(reportes().expensesSummary()->total(), 380000.0);
        QCOMPARE(pagina()->property("pestanaElegida").toString(), QStringLiteral("Caja"));
    }

    // Before any load has succeeded: the sales, expenses and balance tabs wait, the cash tab shows its
    // empty texts and the inventory says it could not be loaded.
    void sinNingunaCarga() {
        // Has no "times", so it goes on failing and the good cash-ledger reply scripted later by
        // abrir() is not reached. One failure among the ten is enough to leave the sales tab
        // waiting, even though its own replies arrived well.
        b.script({{"method", "GET"},
                  {"path", "/reports/cash-ledger"},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Falla"}}}});
        // Not abrirCargada(), which demands a load without errors.
        abrir();
        QTRY_VERIFY(v->visible("falloDeCarga"));
        QTRY_VERIFY(!reportes().loading());
        pestana("Ventas");
        QTRY_VERIFY(buscarVisible(item("salesTab"), "progresoDeCarga"));
        pestana("Caja");
        QTRY_COMPARE(textos(item("cashTab"), "vacio"),
                     (QStringList{"Sin sesiones de caja cerradas en este período",
                                  "Sin pagos registrados en este período"}));
        pestana("Inventario");
        QTRY_COMPARE(textos(item("inventoryTab"), "sinDatos"),
                     QStringList{"No se pudo cargar el inventario"});
    }

    // Nothing owed: "Nada", no accounts line, the button to the payables page, which opens over the
    // reports and comes back to them as they were, with nothing loaded again.
    void balanceYCuentasPorPagar() {
        abrirCargada();
        pestana("Balance");
        QQuickItem *lista = item("listaDeBalance");
        QQuickItem *tarjeta = nullptr;
        // The search is repeated until the card exists. It is then kept as the root for the next
        // lookups, so "total" and "cuentas" are read inside the card and not from the rest of the
        // list.
        QTRY_VERIFY((tarjeta = buscarVisible(lista, "porPagar")));
        QCOMPARE(textos(tarjeta, "total"), QStringList{"Nada"});
        QVERIFY(textos(tarjeta, "cuentas").isEmpty());
        QCOMPARE(tarjeta->property("color").value<QColor>(), color("ok"));
        // This sign is the ASCII hyphen, unlike the one in kMenos that the inventory uses; the two
        // expectations are not interchangeable.
        QCOMPARE(textos(lista, "gastos"), QStringList{"-$380.000"});
        b.clearRequests();
        v->pulsar(buscarVisible(tarjeta, "verCuentasPorPagar"));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_COMPARE(v->paginaActual()->objectName(), QStringLiteral("cuentasPorPagarScreen"));
        // The page is already the current one while the transition still runs, so the test waits
        // for it to settle before pressing "back", and again after returning.
        QTRY_VERIFY(v->quieto());
        v->pulsar("botonVolver");
        QTRY_COMPARE(v->profundidad(), 1);
        QTRY_VERIFY(v->quieto());
        QCOMPARE(pagina()->property("pestanaElegida").toString(), QStringLiteral("Balance"));
        QCOMPARE(pedidos("/reports/sales-summary").size(), 0);
    }

    // The file is saved and opened whatever happens to the tab; the message shows only while the tab
    // that asked is still on show.
    void exportar_data() {
        QTest::addColumn<bool>("cambiarDePestana");
        QTest::addColumn<int>("estadoHttp");
        QTest::addColumn<QString>("mensaje"); // "" for none; "{ruta}" stands for the saved file
        QTest::newRow("se queda") << false << 200 << "Exportado: {ruta}";
        QTest::newRow("se va") << true << 200 << "";
        QTest::newRow("falla") << false << 403 << "No se pudo exportar: Sin permiso para exportar";
        QTest::newRow("falla y se va") << true << 403 << "";
    }
    void exportar() {
        QFETCH(bool, cambiarDePestana);
        QFETCH(int, estadoHttp);
        QFETCH(QString, mensaje);
        // The explicit length takes in the zero that ends the literal, 19 characters and one more,
        // so the comparison with the saved file also covers a zero byte.
        const QByteArray hoja("PK\x03\x04 hoja de ventas", 20);
        // "hold" keeps the reply at the server until release(). It makes the order certain: the
        // request has arrived, the tab changes if the row asks for it, and only then does the
        // answer come.
        QJsonObject g{{"method", "GET"},
                      {"path", "/reports/sales-summary/export"},
                      {"status", estadoHttp},
                      {"hold", true}};
        if (estadoHttp == 200) {
            g.insert("rawBodyBase64", QString::fromLatin1(hoja.toBase64()));
            g.insert("contentType", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        } else {
            g.insert("body", QJsonObject{{"message", "Sin permiso para exportar"}});
        }
        // The spreadsheet waits at the server until the tab has changed, where the row says so.
        const QString hojaRetenida = b.script(g);
        const QString ruta = QDir(descargas.path()).filePath("ventas.xlsx");
        // Earlier rows save under this same name, so a file left by them would make the success
        // check pass early and the failure check at the end fail.
        QFile::remove(ruta);
        abrirCargada();
        pestana("Ventas");
        QQuickItem *boton = nullptr;
        QTRY_VERIFY((boton = buscarVisible(item("listaDeVentas"), "botonExportar")));
        // Created before the press so that no message is lost. The signal is given by its text
        // because estado() returns a plain QObject, without the type a member pointer would need.
        QSignalSpy dichos(estado(), SIGNAL(aviso(QString)));
        v->pulsar(boton);
        QTRY_COMPARE(pedidos("/reports/sales-summary/export").size(), 1);
        QTRY_COMPARE(b.held(hojaRetenida), 1);
        if (cambiarDePestana) pestana("Gastos");
        // The value returned is the number of replies let go; 1 confirms that this request was the
        // one waiting.
        QCOMPARE(b.release(hojaRetenida), 1);
        if (estadoHttp == 200) {
            QTRY_VERIFY(QFile::exists(ruta));
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), hoja);
            // Exactly one opening, with the path of the saved file. It is expected in the row that
            // leaves the tab too: only the message depends on the tab.
            QTRY_COMPARE(abridor.abiertos, QStringList{ruta});
        }
        if (mensaje.isEmpty()) {
            // The reply has come and gone: it comes before the reply of a later round trip through the
            // same client, and then nothing may have been said.
            QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
            QCOMPARE(dichos.count(), 0);
            QVERIFY(!avisos()->property("abierto").toBool());
        } else {
            QTRY_COMPARE(dichos.count(), 1);
            QCOMPARE(dichos.first().first().toString(), QString(mensaje).replace("{ruta}", ruta));
            QTRY_VERIFY(avisos()->property("abierto").toBool());
            QCOMPARE(avisos()->property("texto").toString(), QString(mensaje).replace("{ruta}", ruta));
        }
        if (estadoHttp != 200) QVERIFY(!QFile::exists(ruta));
    }

    // The fake back end's own routes over its demo month, as a manager opens the page: every tab
    // reads, the ledgers fill, and the two branches show as two.
    void conLosReportesDelServidor() {
        // Has the server build its demo month around the current instant, so the data falls inside
        // the period set below.
        b.control("POST", QStringLiteral("/__test/demo/reportes"),
                  QJsonObject{{"ahora", QDateTime::currentDateTime().toUTC().toString(Qt::ISODateWithMs)}});
        m_respondido = true; // nothing scripted: the routes answer
        // The period outlasts sign-outs: an earlier test may have left it at one day.
        const QDateTime ahora = QDateTime::currentDateTime();
        reportes().setDateRange(ahora.addDays(-20), ahora);
        // Changing the period sets off a load of its own. It has to end before the record is
        // cleared, or its requests would mix with the one counted after opening.
        QTRY_VERIFY(!reportes().loading());
        b.clearRequests();
        abrir(1280, 800);
        QTRY_COMPARE(pedidos("/reports/sales-summary").size(), 1);
        QTRY_VERIFY(!reportes().loading());
        QCOMPARE(reportes().error().value_or(QString()), QString());
        QVERIFY(!v->visible("falloDeCarga"));
        QVERIFY(reportes().salesSummary() && reportes().salesSummary()->orderCount() > 0);
        pestana("Ventas");
        QTRY_VERIFY(textos(item("listaDeVentas"), "textoDeSeccion").contains("Por sucursal"));
        pestana("Gastos");
        QQuickItem *tabla = nullptr;
        QMetaObject::invokeMethod(item("listaDeGastos"), "positionViewAtEnd");
        QTRY_VERIFY((tabla = buscarVisible(item("listaDeGastos"), "tabla")));
        // One row more than the ledger, for the totals. The check that follows requires at least
        // two expenses, so that the table is not passing with hardly anything in it.
        QTRY_COMPARE(tabla->property("rows").toInt(), int(reportes().expensesLedger().size()) + 1);
        QVERIFY(reportes().expensesLedger().size() > 1);
        if (auto *lados = buscarVisible(item("listaDeGastos"), "libroDeGastos"))
            QMetaObject::invokeMethod(lados, "desplazar", Q_ARG(QVariant, 640.0));
        capturar("reportes-gastos-libro.png");
        pestana("Caja");
        QTRY_VERIFY(!textos(item("cashTab"), "diferencia").isEmpty());
        pestana("Inventario");
        QTRY_VERIFY(!textos(item("columnaDeMovimientos"), "cantidad").isEmpty());
        capturar("reportes-inventario-ancho.png");
    }

    // A year of rows: each list makes only the rows in view, and the expense ledger's totals row is the
    // exact sum of what its rows show (every amount there rounds up at the peso).
    void unAnoDeFilas() {
        Cuerpos c = cuerposDeMuestra();
        // The dates don't follow the page's period, and they needn't: the scripts answer by path
        // whatever range is asked for. The steps below spread each kind of row over about a year.
        const QDateTime inicio(QDate(2025, 1, 1), QTime(10, 0));
        QJsonArray ventas, gastos, pagos, movimientos;
        qint64 pesos = 0;
        for (int i = 0; i < 20000; ++i)
            ventas << lineaDeVenta(1000 + i / 3, "Plato " + QString::number(i % 40), 1 + i % 3, 12000 + i,
                                   "COUNTER", QJsonValue::Null, QJsonValue::Null);
        for (int i = 0; i < 3000; ++i) {
            // The sum shows which way the total is made: 10000.5 is shown as 10001, and over 3000
            // rows the rounded amounts add up to 34501500, while the raw ones give 34500000.
            // Rounding only at the end would be 1500 pesos short of what the rows show. The .5 is
            // exact in a double.
            const double total = 10000.5 + i; // each row shows it rounded up
            gastos << gastoDelLibro(inicio.addSecs(qint64(i) * 10500), total, false, 0, "CASH");
            pesos += 10001 + i;
        }
        for (int i = 0; i < 8000; ++i)
            pagos << QJsonObject{{"id", "pay-" + QString::number(i)},
                                 {"createdAt", iso(inicio.addSecs(i * 3900))},
                                 {"method", "CARD"},
                                 {"amount", 30000},
                                 {"orderNumber", i},
                                 {"branchName", "Centro"},
                                 {"receivedByName", "Cajero Demo"},
                                 {"nota", QJsonValue::Null}};
        for (int i = 0; i < 10000; ++i)
            movimientos << movimientoDe(inicio.addSecs(qint64(i) * 3150), i % 2 ? "SALIDA" : "ENTRADA", 1,
                                        1000);
        c.libroDeVentas = ventas;
        c.libroDeGastos = gastos;
        c.caja = pagos;
        c.movimientos = movimientos;
        // Called before opening, so abrir() doesn't add the small sample on top.
        responder(c);
        abrirCargada(1280, 800);
        QCOMPARE(reportes().salesLedger().size(), 20000);

        const struct {
            const char *pestana;
            const char *lista;
        } listas[] = {
            {"Ventas", "listaDeVentas"}, {"Caja", "cashTab"}, {"Inventario", "columnaDeMovimientos"}};
        for (const auto &l : listas) {
            pestana(l.pestana);
            QQuickItem *lista = item(l.lista);
            QTRY_VERIFY(lista && lista->isVisible());
            // The lists are of one piece, with headings and summaries as rows too: "Caja" has
            // exactly 8000 payments and passes this count only with the rows of its other
            // sections.
            QTRY_VERIFY(lista->property("count").toInt() > 8000);
            // Checked at the start and again at the end of the list: a list that built everything,
            // or that kept what it had passed over, would have thousands.
            QVERIFY2(filasHechas(lista) < 80, l.lista);
            QMetaObject::invokeMethod(lista, "positionViewAtEnd");
            // Far down a list of thousands of rows: the rows made are still only those in view.
            QTRY_VERIFY(lista->property("contentY").toReal() > 100000);
            QVERIFY2(filasHechas(lista) < 80, l.lista);
        }

        pestana("Gastos");
        QQuickItem *lista = item("listaDeGastos");
        QMetaObject::invokeMethod(lista, "positionViewAtEnd");
        QQuickItem *tabla = nullptr;
        QTRY_VERIFY((tabla = buscarVisible(lista, "tabla")));
        QTRY_COMPARE(tabla->property("rows").toInt(), 3001);
        // positionViewAtEnd moved the outer list as far as the table; the table scrolls its 3001
        // rows by itself, and its end is the content height less the visible height.
        tabla->setProperty("contentY", tabla->property("contentHeight").toReal() - tabla->height());
        const QString suma = Money::format(double(pesos));
        // The rows are numbered from 0, so 3000 is the totals row after the expenses 0 to 2999.
        // The wait is needed because the cell is built only after the scroll.
        QTRY_VERIFY(buscarVisible(tabla, "celda:3000:10"));
        QCOMPARE(buscarVisible(tabla, "celda:3000:10")->property("text").toString(), suma);
        QCOMPARE(buscarVisible(tabla, "celda:3000:0")->property("text").toString(), QStringLiteral("Total"));
        int celdas = 0;
        for (QQuickItem *i : visiblesQueEmpiezan(tabla, "celda:"))
            if (i) ++celdas;
        // The cap is 600 cells, for a table whose 3001 rows would make tens of thousands if it
        // built them all.
        QVERIFY2(celdas < 40 * 15, qPrintable(QString::number(celdas)));
    }
};

FOG_QTEST_MAIN(TestReportsScreen)
#include "tst_reports_screen.moc"
