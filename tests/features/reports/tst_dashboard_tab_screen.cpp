// The dashboard tab loaded offscreen over a real reports holder: the indicator while the first load
// runs and the failure text when it cannot finish (a server that accepts and never answers), then
// the tiles and panels of a loaded period as a person reads them, the columns at two widths, a pie
// with nothing to share, and the day under the pointer on the sales line. With FOGONARO_CAPTURAS
// set to a folder it saves the tab there in light, dark and at text scale 1.3.
#include "app/fogonaro_app.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/reports/dashboard_tab.h"
#include "features/reports/reports_provider.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QDir>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The markup is compiled from this string when a test opens it. `reportes` is a required property,
// so the window cannot be created unless abrir() passes a value under exactly that name, and tab()
// finds the dashboard by the objectName "tab". Renaming either one means changing the C++ side
// too. The 1280 width matters as well: the test of a loaded period counts its columns at that
// size.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    required property ReportsProvider reportes
    width: 1280
    height: 1000
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium

    DashboardTab {
        objectName: "tab"
        anchors.fill: parent
        provider: ventana.reportes
    }
}
)";

// Turns a value into the bytes of a JSON body. Only arrays and objects make sense here: a number
// or a string has no object form and would come out as an empty object.
QByteArray json(const QJsonValue &v) {
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}
// An amount and its number of orders, the shape that both `cortesias` and `noPagado` take inside
// the summary and the profit report.
QJsonObject sinCobro(double monto, int pedidos) {
    return {{"monto", monto}, {"pedidos", pedidos}};
}

// A fortnight of two branches, as a manager reads it at the end of it.
struct Periodo {
    // The four amounts add up to 18,900,000, the same figure as totalSales. The legend percentages
    // asserted below come from them: 9,800,000 of 18,900,000 is 51.9%, shown as 52%, and 700,000
    // is 3.7%.
    QJsonArray metodos{QJsonObject{{"method", "CASH"}, {"amount", 9800000}},
                       QJsonObject{{"method", "CARD"}, {"amount", 6300000}},
                       QJsonObject{{"method", "TRANSFER"}, {"amount", 2100000}},
                       QJsonObject{{"method", "OTHER"}, {"amount", 700000}}};
    // The two rows add up to the totals that cuerpos() writes in the profit report: sales of
    // 12,600,000 + 6,300,000 = 18,900,000, expenses of 12,400,000 and a net profit of 6,500,000.
    // Those totals are literals, so a change here has to be carried there by hand.
    QJsonArray sucursalesPyG{QJsonObject{{"branchId", "branch-centro"},
                                         {"branchName", "Centro"},
                                         {"sales", 12600000},
                                         {"expenses", 7100000},
                                         {"netProfit", 5500000}},
                             QJsonObject{{"branchId", "branch-norte"},
                                         {"branchName", "Norte"},
                                         {"sales", 6300000},
                                         {"expenses", 5300000},
                                         {"netProfit", 1000000}}};
    // 2,450,000 + 1,320,000 gives the 3,770,000 that cuerpos() writes as the inventory total.
    QJsonArray sucursalesInventario{
        QJsonObject{{"branchId", "branch-centro"}, {"branchName", "Centro"}, {"amount", 2450000}},
        QJsonObject{{"branchId", "branch-norte"}, {"branchName", "Norte"}, {"amount", 1320000}}};
    // The header agrees with its suppliers: balances of 980,000 + 870,000 = 1,850,000 over 2 + 3 =
    // 5 accounts. Only the first supplier has an overdue amount, so the header's 420,000 is
    // entirely theirs. The tile label takes its "2 vencidas" from here.
    QJsonObject porPagar{{"total", 1850000},
                         {"vencido", 420000},
                         {"cuentas", 5},
                         {"vencidas", 2},
                         {"porProveedor", QJsonArray{QJsonObject{{"supplierId", "s1"},
                                                                 {"nombre", "Lácteos del Valle"},
                                                                 {"cuentas", 2},
                                                                 {"saldo", 980000},
                                                                 {"vencido", 420000}},
                                                     QJsonObject{{"supplierId", "s2"},
                                                                 {"nombre", "Carnes La Sabana"},
                                                                 {"cuentas", 3},
                                                                 {"saldo", 870000},
                                                                 {"vencido", 0}}}}};
    // One amount per consecutive day, starting on the first of March, so the length of this list
    // sets the length of the period. The tests lean on three of them: the first (1,150,000) and
    // the last (1,050,000) for the pointer, and the highest (2,400,000) for the scale.
    QList<double> montos{1150000, 980000,  1320000, 1410000, 2400000, 2210000, 1030000,
                         1190000, 1010000, 1280000, 1390000, 1860000, 1620000, 1050000};
    // The 4 orders are what the tile label "Cortesías (4)" counts.
    QJsonObject cortesias = sinCobro(86000, 4);
    // Left at zero: the tile lists that the tests expect have no entry for it.
    QJsonObject noPagado = sinCobro(0, 0);

    // Builds one body for each of the ten reports from the fields above, so a test changes a field
    // first and calls this afterwards. The fields feed the breakdowns only. The totals are fixed
    // here and stay put when, for example, a test cuts the branches down to one.
    ReportsProvider::Cuerpos cuerpos() const {
        QJsonArray dias;
        for (qsizetype i = 0; i < montos.size(); ++i)
            dias.append(QJsonObject{{"day", QDate(2025, 3, 1).addDays(i).toString(Qt::ISODate)},
                                    {"amount", montos.at(i)}});
        const QStringList nombres{"Bandeja paisa", "Ajiaco",        "Churrasco",    "Limonada de coco",
                                  "Sancocho",      "Arepa rellena", "Jugo de lulo", "Postre de natas",
                                  "Café",          "Empanadas"};
        QJsonArray productos;
        // Revenue falls by 390,000 per product, from 4,200,000 down to 690,000 for the tenth, so
        // the rows are already in descending order and none reaches zero. Ten names are enough to
        // overflow the pie into its grouped slice.
        for (qsizetype i = 0; i < nombres.size(); ++i)
            productos.append(QJsonObject{{"productId", QStringLiteral("p%1").arg(i)},
                                         {"productName", nombres.at(i)},
                                         {"quantity", int(210 - 18 * i)},
                                         {"revenue", 4200000 - 390000 * double(i)}});
        QJsonArray categorias;
        const QStringList cats{"Compra de insumos", "Nómina",     "Arriendo", "Servicios públicos",
                               "Mantenimiento",     "Publicidad", "Aseo"};
        // Amounts shrink as 5,200,000 divided by 1, 2, 3 and so on, which gives seven distinct
        // values in descending order.
        for (qsizetype i = 0; i < cats.size(); ++i)
            categorias.append(QJsonObject{{"categoryId", QStringLiteral("c%1").arg(i)},
                                          {"categoryName", cats.at(i)},
                                          {"amount", 5200000 / double(i + 1)}});
        ReportsProvider::Cuerpos c;
        // The average ticket is the total over the orders: 18,900,000 / 412 = 45,873.8, rounded to
        // 45,874.
        c[int(ReportsProvider::Reporte::SalesSummary)] = json(QJsonObject{{"totalSales", 18900000},
                                                                          {"orderCount", 412},
                                                                          {"averageTicket", 45874},
                                                                          {"byPaymentMethod", metodos},
                                                                          {"byDay", dias},
                                                                          {"byBranch", QJsonArray{}},
                                                                          {"cortesias", cortesias},
                                                                          {"noPagado", noPagado}});
        c[int(ReportsProvider::Reporte::SalesByProduct)] = json(productos);
        c[int(ReportsProvider::Reporte::ExpensesSummary)] = json(QJsonObject{{"total", 12400000},
                                                                             {"byCategory", categorias},
                                                                             {"byBranch", QJsonArray{}},
                                                                             {"porPagar", 1850000}});
        c[int(ReportsProvider::Reporte::ProfitAndLoss)] = json(QJsonObject{{"sales", 18900000},
                                                                           {"expenses", 12400000},
                                                                           {"netProfit", 6500000},
                                                                           {"byBranch", sucursalesPyG},
                                                                           {"cortesias", cortesias},
                                                                           {"noPagado", noPagado},
                                                                           {"porPagar", porPagar}});
        // An empty list is still a body that parses, with no rows in it. The same goes for the
        // ledgers and movements below, whose contents no test here looks at.
        c[int(ReportsProvider::Reporte::CashSessions)] = "[]";
        c[int(ReportsProvider::Reporte::InventoryValuation)] = json(
            QJsonObject{{"total", 3770000}, {"byBranch", sucursalesInventario}, {"items", QJsonArray{}}});
        c[int(ReportsProvider::Reporte::CashLedger)] = "[]";
        c[int(ReportsProvider::Reporte::SalesLedger)] = "[]";
        c[int(ReportsProvider::Reporte::ExpensesLedger)] = "[]";
        c[int(ReportsProvider::Reporte::InventoryMovements)] = "[]";
        return c;
    }
};

// The text of an item's first descendant of that name.
QString textoDe(QQuickItem *dentro, const char *nombre) {
    QQuickItem *i = VentanaQml::buscarItem(dentro, QString::fromLatin1(nombre));
    // A missing item yields a text no screen would show, so a comparison fails with a readable
    // message instead of dereferencing a null pointer.
    return i ? i->property("text").toString() : QStringLiteral("<no está>");
}
} // namespace

// One application root serves all the tests, while the reports holder is made anew for each one
// and the window only by the tests that call abrir(). Most tests skip the network: aplicar() hands
// the holder ready-made bodies, and the checks then read the items of the QML tree by objectName.
// Anything a test changes on the shared root outlives it unless cleanup() puts it back.
class TestDashboardTabScreen : public QObject {
    Q_OBJECT
    QTemporaryDir carpeta;
    // The declaration order is also a lifetime order. Members are destroyed from the last to the
    // first, so the window goes before the holder it points to, the holder before the root whose
    // services it was given, and the temporary folder last.
    std::unique_ptr<FogonaroApp> root;
    std::unique_ptr<ReportsProvider> reportes;
    std::unique_ptr<VentanaQml> v;

    void abrir() {
        v = std::make_unique<VentanaQml>();
        // The window receives a plain pointer to the holder and does not keep it alive, so
        // `reportes` must exist before this call and outlast the window.
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_dashboard_tab_screen/Ventana.qml"),
                         {{QStringLiteral("reportes"), QVariant::fromValue(reportes.get())}}, false));
    }
    QQuickItem *tab() const { return v->raiz->findChild<QQuickItem *>(QStringLiteral("tab")); }
    // Searches the tree afresh on every call. That is what lets the QTRY macros poll it: they
    // evaluate the whole expression again on each attempt and so see items created or shown since
    // the last one.
    QList<QQuickItem *> visibles(const QString &prefijo) const { return visiblesQueEmpiezan(tab(), prefijo); }
    QStringList textos(const QString &prefijo, const char *hijo) const {
        QStringList out;
        for (QQuickItem *i : visibles(prefijo))
            out << textoDe(i, hijo);
        return out;
    }
    QQuickItem *panel(const QString &clave) const {
        return VentanaQml::buscarItem(tab(), QStringLiteral("panel:") + clave);
    }
    void aplicar(const Periodo &p) {
        // Feeds all the reports in one step, as a finished load would, without a server. The check
        // after it catches a summary body that did not get through; a failure there leaves only
        // this helper, with the test already marked as failed.
        reportes->aplicarCuerpos(p.cuerpos());
        QVERIFY(reportes->salesSummary());
    }
    // Whether the item and everything above it have been laid out.
    static bool colocado(const QQuickItem *item) {
        // Positioners and layouts place their children when they are polished, so a polish still
        // pending on any ancestor can move this item later, even if its own is done.
        for (const QQuickItem *a = item; a; a = a->parentItem())
            if (QQuickTest::qIsPolishScheduled(a)) return false;
        return true;
    }
    // How many of these items stand on the first line.
    static int enLaPrimeraLinea(const QList<QQuickItem *> &items) {
        // Having no items gives 0 instead of reading a first one that isn't there, so a polled
        // comparison simply tries again until the items appear.
        if (items.isEmpty()) return 0;
        const qreal y = items.first()->mapToScene({}).y();
        // qFuzzyCompare measures a relative difference and practically never matches when one side
        // is 0. Adding 1 to both sides avoids that: 0 against 0.000000000000001 fails as it is,
        // but 1 against 1.000000000000001 passes.
        return int(std::count_if(items.begin(), items.end(), [y](QQuickItem *i) {
            return qFuzzyCompare(i->mapToScene({}).y() + 1, y + 1);
        }));
    }
    void capturar(const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        // Without the variable, or with an empty name, nothing is saved and the wait below is not
        // paid, so ordinary runs stay fast.
        if (destino.isEmpty() || nombre.isEmpty()) return;
        // The charts animate every change, a theme change included: a slow build needs well over their 150
        // ms. Only for the picture: nothing is asserted on it.
        QTest::qWait(1500);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }

private slots:
    void initTestCase() {
        // The process-wide settings come before the application is built: test mode redirects the
        // standard paths away from the user's own folders, and the Controls style has to be chosen
        // before any QML that imports Controls is loaded.
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
    }
    void cleanupTestCase() {
        // Users go before what they use: the window, then the holder, then the root. Resetting a
        // pointer that cleanup() has already emptied does nothing.
        v.reset();
        reportes.reset();
        root.reset();
    }
    void init() {
        Money::restablecer();
        // A new holder for each test, so that no period loaded by an earlier one is taken for the
        // current one.
        reportes = std::make_unique<ReportsProvider>(root->api(), *root->get<AuthProvider>());
    }
    void cleanup() {
        // This runs even when a test stops at a failed check. The window goes first because it
        // points to the holder. The theme and the text scale belong to the shared root, so they
        // are put back here for the next test.
        v.reset();
        reportes.reset();
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        root->get<AparienciaProvider>()->ponerEscala(1.0);
    }

    // The state follows the holder's notifications and the width it is given, without a window.
    void theStateFollowsTheHolderAndTheWidth() {
        DashboardTabState estado;
        QSignalSpy cambios(&estado, &DashboardTabState::changed);
        QSignalSpy anchos(&estado, &DashboardTabState::anchoChanged);
        estado.setProvider(reportes.get());
        QVERIFY(!estado.cargado());
        QVERIFY(estado.tiles().isEmpty());
        // Drops whatever setProvider() raised, so that the count below covers only the arrival of
        // the data.
        cambios.clear();
        aplicar(Periodo{});
        // Ten reports arrive together and must cause a single notification, not one for each.
        QCOMPARE(cambios.size(), 1);
        QVERIFY(estado.cargado());
        QCOMPARE(estado.tiles().size(), 8);
        // Eight panels because the default period has two branches; with one branch the tab shows
        // six.
        QCOMPARE(estado.paneles().size(), 8);
        QCOMPARE(estado.linea().puntos.size(), 14);
        // 1180 is the narrowest width with four tiles and three panels. One pixel less, below,
        // drops both counts at once, so the pair pins the exact edge.
        estado.setAncho(1180);
        QCOMPARE(anchos.size(), 1);
        QCOMPARE(estado.columnasDeTiles(), 4);
        QCOMPARE(estado.columnasDePaneles(), 3);
        estado.setAncho(1179);
        QCOMPARE(estado.columnasDeTiles(), 3);
        QCOMPARE(estado.columnasDePaneles(), 2);
        // A holder that goes away leaves the state as it was, and nothing dangling.
        reportes.reset();
        QVERIFY(!estado.provider());
        QVERIFY(estado.cargado());
    }

    // Before the first period arrives the tab waits with an indicator, and says so when the load
    // gives up; it shows no tile meanwhile.
    void theIndicatorShowsUntilTheFirstLoadEnds() {
        // Listening is enough for the system to complete a client's connection, and nothing here
        // reads or writes, so every request waits until its time limit. No port is given, so the
        // system picks a free one, which is read back for the address.
        QTcpServer mudo;
        QVERIFY(mudo.listen(QHostAddress::LocalHost));
        ServerAddress::set(QStringLiteral("http://127.0.0.1:%1/api").arg(mudo.serverPort()));
        // Short limits make the load give up well inside the five seconds that a QTRY check waits
        // by default. They stay set on the shared client, which doesn't matter to the other tests,
        // since those load nothing over the network.
        root->api().setTimeLimits(1500ms, 1500ms);
        abrir();
        // Before any load has been asked for, the tab shows its text and not the indicator. The
        // two swap once when loading starts and swap back when it fails.
        QVERIFY(v->buscar(QStringLiteral("textoVacio"))->isVisible());
        reportes->cargarTodo();
        // The start has to be seen first: otherwise the later wait for loading() to be false could
        // pass before the load had even begun.
        QTRY_VERIFY(reportes->loading());
        QTRY_VERIFY(v->buscar(QStringLiteral("progresoDeCarga"))->isVisible());
        QVERIFY(!v->buscar(QStringLiteral("textoVacio"))->isVisible());
        QVERIFY(visibles(QStringLiteral("tile:")).isEmpty());
        QTRY_VERIFY(!reportes->loading());
        QVERIFY(reportes->error());
        QTRY_VERIFY(v->buscar(QStringLiteral("textoVacio"))->isVisible());
        QCOMPARE(v->buscar(QStringLiteral("textoVacio"))->property("text").toString(),
                 QStringLiteral("No se pudo cargar el panel"));
        QVERIFY(!v->buscar(QStringLiteral("progresoDeCarga"))->isVisible());
        QVERIFY(visibles(QStringLiteral("tile:")).isEmpty());
    }

    void aLoadedPeriodShowsItsTilesAndPanels_data() {
        QTest::addColumn<bool>("dosSucursales");
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<QStringList>("paneles");
        // The labels are compared as a list, so their order on the tab is tested along with their
        // wording. Both rows expect the same tiles, because the totals behind them don't depend on
        // how many branches there are.
        const QStringList tiles{"Ventas",          "Pedidos",
                                "Ticket promedio", "Gastos",
                                "Utilidad",        "Valor de inventario",
                                "Cortesías (4)",   "Por pagar · 2 vencidas"};
        const QStringList siempre{"Ventas por día", "Ventas por método de pago",
                                  "Peso de cada producto en la venta", "Top 5 productos por ingreso",
                                  "Gastos por categoría"};
        // The supplier debts stand between the two panels that compare branches. With a single
        // branch there is nothing to compare, so those two go and the debts follow straight after
        // the five constant panels.
        QTest::newRow("two branches")
            << true << tiles
            << siempre + QStringList{"Inventario por sucursal", "Lo que se debe a proveedores",
                                     "Utilidad por sucursal"};
        QTest::newRow("one branch") << false << tiles
                                    << siempre + QStringList{"Lo que se debe a proveedores"};
    }
    void aLoadedPeriodShowsItsTilesAndPanels() {
        QFETCH(bool, dosSucursales);
        QFETCH(QStringList, tiles);
        QFETCH(QStringList, paneles);
        Periodo p;
        if (!dosSucursales) {
            // Only the breakdowns shrink to the first branch. The report totals keep their values,
            // so the figures checked below hold for both rows.
            p.sucursalesPyG = {p.sucursalesPyG.first()};
            p.sucursalesInventario = {p.sucursalesInventario.first()};
        }
        abrir();
        aplicar(p);
        QTRY_VERIFY(v->buscar(QStringLiteral("listaDelPanel"))->isVisible());
        QVERIFY(!v->buscar(QStringLiteral("textoVacio"))->isVisible());
        QCOMPARE(textos(QStringLiteral("tile:"), "etiqueta"), tiles);
        QCOMPARE(textos(QStringLiteral("panel:"), "titulo"), paneles);

        QStringList valores = textos(QStringLiteral("tile:"), "valor");
        QCOMPARE(valores.mid(0, 3),
                 (QStringList{Money::format(18900000), QStringLiteral("412"), Money::format(45874)}));
        // The last tile is the one for what is owed, so its value is the total of `porPagar`.
        QCOMPARE(valores.last(), Money::format(1850000));

        // 1280 wide: four tiles and three panels to a line.
        QTRY_COMPARE(enLaPrimeraLinea(visibles(QStringLiteral("tile:"))), 4);
        // The tiles and panels are placed some time after the data arrives, so both counts are
        // polled rather than read once.
        QTRY_COMPARE(enLaPrimeraLinea(visibles(QStringLiteral("panel:"))), 3);

        // The payment pie's legend, and the percentages the largest slices carry.
        QQuickItem *pago = panel(QStringLiteral("ventasPorMetodo"));
        QVERIFY(pago);
        QCOMPARE(textoDe(VentanaQml::buscarItem(pago, QStringLiteral("leyenda:Efectivo")), "porcentaje"),
                 QStringLiteral("52%"));
        QCOMPARE(textoDe(VentanaQml::buscarItem(pago, QStringLiteral("leyenda:Otro")), "porcentaje"),
                 QStringLiteral("3.7%"));
        // The ten products: six slices and the rest.
        QQuickItem *peso = panel(QStringLiteral("pesoDeProductos"));
        QVERIFY(peso);
        QVERIFY(VentanaQml::buscarItem(peso, QStringLiteral("leyenda:Otros (4)")));
        // Supplier debts name what is overdue.
        QQuickItem *deudas = panel(QStringLiteral("deudaConProveedores"));
        QVERIFY(deudas);
        QCOMPARE(
            textoDe(VentanaQml::buscarItem(deudas, QStringLiteral("fila:Lácteos del Valle")), "secundario"),
            QStringLiteral("vencido ") + Money::format(420000));
        // The sales line's scale: the best day of 2,400,000 tops it at 2.9M.
        QStringList izquierda;
        for (QQuickItem *m : visiblesQueEmpiezan(panel(QStringLiteral("ventasPorDia")), "marcaIzquierda"))
            izquierda << m->property("text").toString();
        // The labels fit a top 1.2 times the best day, cut into quarters: 2,400,000 × 1.2 =
        // 2,880,000, then 2,160,000, 1,440,000, 720,000 and 0. Millions carry one decimal and
        // smaller values go in thousands, hence "2.9M" but "720k".
        QCOMPARE(izquierda, (QStringList{"2.9M", "2.2M", "1.4M", "720k", "0k"}));
        QStringList inferior;
        for (QQuickItem *m : visiblesQueEmpiezan(panel(QStringLiteral("ventasPorDia")), "marcaInferior"))
            inferior << m->property("text").toString();
        // Fourteen days get a label on every third one, starting with the first, so the last label
        // is the 13th and not the 14th.
        QCOMPARE(inferior, (QStringList{"03-01", "03-04", "03-07", "03-10", "03-13"}));

        capturar(dosSucursales ? QStringLiteral("reportes-panel-claro.png") : QString());
        // Checked here too, so that the theme and the scale are not switched when no picture is
        // wanted. The light theme returns before the scale grows, which leaves each picture with
        // one difference from the first.
        if (dosSucursales && !qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) {
            root->get<AparienciaProvider>()->ponerTema(QStringLiteral("oscuro"));
            capturar(QStringLiteral("reportes-panel-oscuro.png"));
            root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
            root->get<AparienciaProvider>()->ponerEscala(1.3);
            capturar(QStringLiteral("reportes-panel-escala-1.3.png"));
        }
    }

    void theColumnsFollowTheWindow_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<int>("paneles");
        // The tiles and the panels change at different widths: from 1000 to 700 only the panels
        // lose a column, and from 700 to 500 only the tiles do.
        QTest::newRow("1000") << 1000 << 3 << 2;
        QTest::newRow("700") << 700 << 3 << 1;
        QTest::newRow("500") << 500 << 2 << 1;
    }
    void theColumnsFollowTheWindow() {
        QFETCH(int, ancho);
        QFETCH(int, tiles);
        QFETCH(int, paneles);
        abrir();
        aplicar(Periodo{});
        v->window->resize(ancho, 1000);
        // The new size reaches the QML tree through events. Waiting for it first keeps the counts
        // below from being taken on the layout of the old width.
        QTRY_COMPARE(tab()->width(), qreal(ancho));
        QTRY_COMPARE(enLaPrimeraLinea(visibles(QStringLiteral("tile:"))), tiles);
        QTRY_COMPARE(enLaPrimeraLinea(visibles(QStringLiteral("panel:"))), paneles);
    }

    // Payments that add up to nothing have rows but no share to draw.
    void aPieWithNothingToShareSaysSo() {
        Periodo p;
        // Two rows whose total is 0: each share would be 0 divided by 0, so the panel must stay
        // but swap its chart and legend for a message.
        p.metodos = {QJsonObject{{"method", "CASH"}, {"amount", 0}},
                     QJsonObject{{"method", "CARD"}, {"amount", 0}}};
        abrir();
        aplicar(p);
        QQuickItem *pago = nullptr;
        // The assignment sits inside the polled condition, so the pointer comes from the latest
        // search and is only used once the panel is there and visible.
        QTRY_VERIFY((pago = panel(QStringLiteral("ventasPorMetodo"))) && pago->isVisible());
        QQuickItem *sinDatos = buscarVisible(pago, QStringLiteral("sinDatos"));
        QVERIFY(sinDatos);
        QCOMPARE(sinDatos->property("text").toString(), QStringLiteral("Sin datos en este período"));
        QVERIFY(!buscarVisible(pago, QStringLiteral("graficoDeTorta")));
        QVERIFY(visiblesQueEmpiezan(pago, QStringLiteral("leyenda:")).isEmpty());
        // The products' pie, which has revenue, draws.
        QVERIFY(buscarVisible(panel(QStringLiteral("pesoDeProductos")), QStringLiteral("graficoDeTorta")));
    }

    // The first and last days' dots stay whole inside the plot; a single day sits in its middle.
    void theLinesEndsAreNotCutByThePlot_data() {
        QTest::addColumn<QList<double>>("montos");
        QTest::newRow("a fortnight") << Periodo{}.montos;
        // With a single day there is no span to spread over the width, which is why its position
        // needs a case of its own.
        QTest::newRow("one day") << QList<double>{381500};
    }
    void theLinesEndsAreNotCutByThePlot() {
        QFETCH(QList<double>, montos);
        Periodo p;
        p.montos = montos;
        abrir();
        aplicar(p);
        QQuickItem *linea = nullptr;
        QTRY_VERIFY((linea = VentanaQml::buscarItem(panel(QStringLiteral("ventasPorDia")),
                                                    QStringLiteral("lineaDeVentas"))) &&
                    linea->isVisible());
        // The positions below are read as plain numbers, so the layout has to be settled before
        // they are taken.
        QTRY_VERIFY(colocado(linea));
        const QRectF area = linea->property("area").toRectF();
        QList<qreal> centros;
        // The centre of a bottom label stands in for the horizontal place of its day's dot, which
        // works as long as each label is centred under its day.
        for (QQuickItem *m : visiblesQueEmpiezan(linea, "marcaInferior"))
            centros << m->x() + m->width() / 2;
        QVERIFY(!centros.isEmpty());
        if (montos.size() == 1) {
            QCOMPARE(centros.size(), 1);
            // Less than one pixel of difference is accepted, since positions may be fractional or
            // rounded.
            QVERIFY2(qAbs(centros.first() - area.center().x()) < 1,
                     qPrintable(QString::number(centros.first())));
        } else {
            // A dot's radius is 5 with its ring: the first day is at least that far inside.
            QVERIFY2(centros.first() >= area.left() + 5, qPrintable(QString::number(centros.first())));
        }
    }

    // The pointer over the line shows the nearest day, as the bottom axis writes it, and its amount.
    void thePointerOverTheLineShowsItsDay() {
        abrir();
        aplicar(Periodo{});
        QQuickItem *linea = nullptr;
        QTRY_VERIFY((linea = VentanaQml::buscarItem(panel(QStringLiteral("ventasPorDia")),
                                                    QStringLiteral("lineaDeVentas"))) &&
                    linea->isVisible());
        QQuickItem *globo = VentanaQml::buscarItem(linea, QStringLiteral("globoDeLinea"));
        QVERIFY(globo);
        QVERIFY(!globo->isVisible());
        // The panels may still be moving into their lines: a press at a stale place lands elsewhere.
        QTRY_VERIFY(colocado(linea));
        // The right end of the plot area is the last day; its left end the first. A finger drags
        // from one to the other.
        const QPoint derecha = linea->mapToScene(QPointF(linea->width() - 10, linea->height() / 2)).toPoint();
        // Ten pixels in from the right edge and at mid-height, the press falls nearest to the
        // fourteenth day, whatever the height of its dot. The button stays down, so the later move
        // counts as a drag.
        QTest::mousePress(v->window, Qt::LeftButton, {}, derecha);
        QTRY_VERIFY(globo->isVisible());
        QCOMPARE(textoDe(globo, "textoDelGlobo"), QStringLiteral("03-14\n") + Money::format(1050000));
        // 50 pixels from the left is past the space of the axis labels and nearest to the first
        // day, whose amount is 1,150,000.
        const QPoint izquierda = linea->mapToScene(QPointF(50, linea->height() / 2)).toPoint();
        QTest::mouseMove(v->window, izquierda);
        // The balloon must change its text during the same press, so this polls until the move has
        // been handled.
        QTRY_COMPARE(textoDe(globo, "textoDelGlobo"), QStringLiteral("03-01\n") + Money::format(1150000));
        // Ends the press, so that no button is still held down when the test finishes.
        QTest::mouseRelease(v->window, Qt::LeftButton, {}, izquierda);
    }
};

// The class declares Q_OBJECT in a .cpp file, so the .moc file has to be included after it in this
// same file; the test slots are found and run through that information.
FOG_QTEST_MAIN(TestDashboardTabScreen)
#include "tst_dashboard_tab_screen.moc"
