// The reports' holder against the fake back end, its replies scripted: the ten requests with and
// without a branch and their day bounds, all in flight before any is read, a load applied whole or not
// at all (a failed request or an unreadable reply keeps every earlier result), overlapping loads, the
// sign-out, and the five spreadsheets saved as the server sent them.
#include "app/fogonaro_app.h"
#include "core/app_exceptions.h"
#include "core/file_saver_io.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/net/socket_client.h"
#include "core/reloj.h"
#include "features/auth/auth_provider.h"
#include "features/reports/reports_provider.h"
#include "support/abridor_falso.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <ctime>
#include <memory>

using namespace std::chrono_literals;
using Reporte = ReportsProvider::Reporte;
using Exportacion = ReportsProvider::Exportacion;

namespace {
// Switches the process's local time zone. qputenv changes only the environment; tzset makes the C
// library read TZ again, and the local dates and day bounds in the tests are worked out by that
// zone.
void zona(const QByteArray &tz) {
    qputenv("TZ", tz);
    tzset();
}

// The ten paths in the order of the load.
const QStringList kRutas{"/reports/sales-summary",         "/reports/sales-by-product",
                         "/reports/expenses-summary",      "/reports/profit-and-loss",
                         "/reports/cash-sessions-summary", "/reports/inventory-valuation",
                         "/reports/cash-ledger",           "/reports/sales-ledger",
                         "/reports/expenses-ledger",       "/reports/inventory-movements"};

// A valid reply of report `i` whose one figure is `marca`, so that a test tells which load's
// results are shown.
QJsonValue respuesta(int i, double marca) {
    // Report `i` takes its path from kRutas[i] and its body from here, so the values of Reporte
    // must follow the order of kRutas. With i = 1 the path is "/reports/sales-by-product" and the
    // body the one-row product list; swap two entries on one side only and a route answers with
    // the shape of another report.
    switch (Reporte(i)) {
    case Reporte::SalesSummary:
        // The breakdowns stay empty and both optional blocks null, since only the total is
        // compared. The null "cortesias" also matters to theReportsReachQml, which expects its
        // `monto` to read as 0.
        return QJsonObject{{"totalSales", marca},
                           {"orderCount", 3},
                           {"averageTicket", 1},
                           {"byPaymentMethod", QJsonArray{}},
                           {"byDay", QJsonArray{}},
                           {"byBranch", QJsonArray{}},
                           {"cortesias", QJsonValue::Null},
                           {"noPagado", QJsonValue::Null}};
    case Reporte::SalesByProduct:
        // The list reports answer with exactly one row carrying `marca`, because figuras looks at
        // the first row of each list.
        return QJsonArray{QJsonObject{
            {"productId", "p1"}, {"productName", "Limonada"}, {"quantity", 2}, {"revenue", marca}}};
    case Reporte::ExpensesSummary:
        return QJsonObject{
            {"total", marca}, {"byCategory", QJsonArray{}}, {"byBranch", QJsonArray{}}, {"porPagar", 0}};
    case Reporte::ProfitAndLoss:
        return QJsonObject{
            {"sales", marca}, {"expenses", 0}, {"netProfit", marca},          {"byBranch", QJsonArray{}},
            {"cortesias", 0}, {"noPagado", 0}, {"porPagar", QJsonValue::Null}};
    case Reporte::CashSessions:
        // Seen from Bogotá, five hours behind UTC, this session opens at 08:00 and closes at 22:00
        // on the same day, 7 March, though its UTC dates differ.
        return QJsonArray{QJsonObject{{"id", "cs1"},
                                      {"branchId", "b1"},
                                      {"branchName", "Centro"},
                                      {"openedAt", "2025-03-07T13:00:00.000Z"},
                                      {"closedAt", "2025-03-08T03:00:00.000Z"},
                                      {"expectedClosingAmount", 0},
                                      {"countedClosingAmount", 0},
                                      {"difference", marca}}};
    case Reporte::InventoryValuation:
        return QJsonObject{{"total", marca}, {"byBranch", QJsonArray{}}, {"items", QJsonArray{}}};
    case Reporte::CashLedger:
        return QJsonArray{QJsonObject{{"id", "pay1"},
                                      {"createdAt", "2025-03-07T18:00:00.000Z"},
                                      {"method", "CASH"},
                                      {"amount", marca},
                                      {"orderNumber", 41},
                                      {"branchName", "Centro"},
                                      {"receivedByName", "Carla"},
                                      {"nota", QJsonValue::Null}}};
    case Reporte::SalesLedger:
        // A counter sale without a customer name. theReportsReachQml turns a copy of this row into
        // a delivery to test the place label.
        return QJsonArray{QJsonObject{{"orderNumber", 41},
                                      {"closedAt", "2025-03-07T18:00:00.000Z"},
                                      {"productName", "Limonada"},
                                      {"quantity", 2},
                                      {"lineTotal", marca},
                                      {"channel", "COUNTER"},
                                      {"waiterName", "Mario"},
                                      {"branchName", "Centro"}}};
    case Reporte::ExpensesLedger:
        // Neither a supplier nor a subtotal is given; theReportsReachQml relies on that when it
        // expects `hasSubtotal` to be false and `supplierName` to be an empty text.
        return QJsonArray{QJsonObject{{"expenseDate", "2025-03-07T15:00:00.000Z"},
                                      {"createdAt", "2025-03-07T15:05:00.000Z"},
                                      {"categoryName", "Insumos"},
                                      {"description", "Tomates"},
                                      {"total", marca},
                                      {"createdByName", "Gerente"},
                                      {"branchName", "Centro"},
                                      {"saldo", 0}}};
    case Reporte::InventoryMovements:
        return QJsonArray{QJsonObject{{"id", "m1"},
                                      {"createdAt", "2025-03-07T15:00:00.000Z"},
                                      {"ingredientName", "Tomate"},
                                      {"type", "ENTRADA"},
                                      {"quantity", 5},
                                      {"unit", "kg"},
                                      {"value", marca}}};
    }
    // Reached only by an index that matches no case; the ten the tests pass, 0 to 9, are meant to
    // end in the switch.
    return {};
}

// The one figure of each result, NaN for a result that is not there.
QList<double> figuras(const ReportsProvider &p) {
    // NaN marks a missing result because 0 could be a figure the server really sent.
    const double no = std::nan("");
    // Takes the getter as a pointer to member, so one lambda serves the six list reports whatever
    // their row type. An empty list counts as not there, the same as a summary that was not
    // loaded.
    const auto primera = [no](const auto &lista, auto campo) {
        return lista.isEmpty() ? no : (lista.first().*campo)();
    };
    // Same order as kRutas, so a position in the printed line points to its route: in "1 1 - 1 1 1
    // 1 1 1 1" the third report, the expenses summary, is the missing one.
    return {p.salesSummary() ? p.salesSummary()->totalSales() : no,
            primera(p.salesByProduct(), &ProductSales::revenue),
            p.expensesSummary() ? p.expensesSummary()->total() : no,
            p.profitAndLoss() ? p.profitAndLoss()->sales() : no,
            primera(p.cashSessions(), &CashSessionSummary::difference),
            p.inventoryValuation() ? p.inventoryValuation()->total() : no,
            primera(p.cashLedger(), &CashLedgerEntry::amount),
            primera(p.salesLedger(), &SalesLedgerEntry::lineTotal),
            primera(p.expensesLedger(), &ExpenseLedgerEntry::total),
            primera(p.inventoryMovements(), &InventoryMovementEntry::value)};
}
// The figures are compared as text because NaN is not equal to itself: two lists with the same
// gaps would differ under ==. {1, NaN, 2} becomes "1 - 2", and a failed comparison prints all the
// figures at once.
QString comoTexto(const QList<double> &f) {
    QStringList out;
    for (double d : f)
        out << (std::isnan(d) ? QStringLiteral("-") : QString::number(d));
    return out.join(QLatin1Char(' '));
}
// What figuras must give when all ten results come from the load scripted with `marca`: todas(2)
// is ten times "2". One figure left from another load, or one missing, makes the texts differ.
QString todas(double marca) {
    return comoTexto(QList<double>(10, marca));
}
} // namespace

// The back end, the client and the fakes last for the whole run, while the session, the holder and
// the save folder are made anew before each test. A typical test scripts the ten replies with one
// figure, starts a load through the holder, waits for `loading` to end and compares figuras with
// todas. Where scripts for the same route overlap, the earlier one answers first, so those meant
// for a single load carry "times": 1 to make way for the next set.
class TestReportsProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    // Notes the paths it was asked to open. It is not emptied between tests, so a test looks at
    // the last entry and not at the count.
    AbridorFalso abridor;
    // Replaced in init, which deletes the previous folder with its files.
    // anExportsFailureReachesTheCaller depends on that: it checks that no "ventas.xlsx" exists, a
    // name other tests save under too.
    std::unique_ptr<QTemporaryDir> carpeta;
    // The holder is built on this session, so it is made after it in init and dropped before it in
    // cleanup.
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<ReportsProvider> reportes;

    // What reached the server since the last clearRequests, as "METHOD url" (the base path removed).
    QStringList trafico() {
        QStringList out;
        for (const QJsonValue &v : b.requests()) {
            const QJsonObject o = v.toObject();
            // mid(4) cuts a fixed four characters, so the length of the base path is built in
            // here. The query stays percent-encoded, as the expected texts are written.
            out << o.value("method").toString() + QLatin1Char(' ') + o.value("url").toString().mid(4);
        }
        return out;
    }
    // Every report answers with `marca`; `extra` goes into each script (a hold, a count). Answers the
    // scripts' ids.
    // With `retenidas`, only the first that many routes get `extra` (a hold, say): the client opens
    // six connections to one host, so ten held replies would keep the rest of the load from leaving.
    QStringList guionDeTodos(double marca, const QJsonObject &extra = {}, int retenidas = -1) {
        // Two ways to use it. With the default -1 every route gets `extra` and all ten ids come
        // back. With a limit, the routes past it get a plain reply good for one request and their
        // ids are left out: guionDeTodos(2, {times 1, hold}, 4) holds routes 0 to 3, lets 4 to 9
        // answer at once and returns four ids.
        QStringList ids;
        for (int i = 0; i < kRutas.size(); ++i) {
            // The path carries no query, so the same script answers whatever period and branch the
            // holder asks for. Without "times" it goes on answering, which the tests that load
            // twice on one set need.
            QJsonObject s{{"method", "GET"}, {"path", kRutas[i]}, {"body", respuesta(i, marca)}};
            if (retenidas < 0 || i < retenidas)
                for (auto it = extra.begin(); it != extra.end(); ++it)
                    s.insert(it.key(), it.value());
            else
                s.insert("times", 1);
            const QString id = b.script(s);
            if (retenidas < 0 || i < retenidas) ids << id;
        }
        return ids;
    }
    // How many requests the scripts `ids` keep now.
    int retenidos(const QStringList &ids) {
        // Adds up the requests and not the scripts, since one script may hold several. Callers
        // poll it until it reaches the number they expect, and only then release.
        int n = 0;
        for (const QString &id : ids)
            n += b.held(id);
        return n;
    }
    // Each script must have held exactly one request; 0 would mean that the request had not
    // arrived yet. A failed check returns from this helper only: the failure is recorded, but the
    // calling test runs on.
    void soltar(const QStringList &ids) {
        for (const QString &id : ids)
            QCOMPARE(b.release(id), 1);
    }
    // A round trip through the same client: it comes back after the replies to what was sent before.
    void idaYVuelta() { QVERIFY(esperar(api.get(QStringLiteral("/users/me"))).ok()); }
    // A good result here says only that the task ended without throwing. A failed report does not
    // throw out of loadAll but lands in the holder's error(), so the tests of failures call this
    // as well and look at error() afterwards.
    void cargar() {
        const auto r = esperar(reportes->loadAll());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }

private slots:
    // Runs once, before the first init, which needs the back end's address.
    void initTestCase() {
        zona("America/Bogota");
        QVERIFY2(b.start(), qPrintable(b.error()));
    }
    // The order counts. The back end is reset before anything is sent, the address and the empty
    // token are set before the login, and the holder is built on the session before its save
    // function is replaced. The login comes last because it goes through everything set up above.
    void init() {
        // Set again for each test because aSingleDayLateInTheEvening may leave the process in
        // Madrid's zone.
        zona("America/Bogota");
        // Drops a clock fixed by an earlier test before the holder is built, since the holder
        // takes its first period from the clock.
        reloj::fijar({});
        b.reset();
        ServerAddress::set(b.address());
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        carpeta = std::make_unique<QTemporaryDir>();
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        reportes = std::make_unique<ReportsProvider>(api, *auth);
        // Exports are saved in the test's own folder and handed to the fake opener. The folder is
        // asked for its path at each call, so the function follows whatever `carpeta` holds then.
        reportes->setGuardar([this](QByteArray bytes, QString nombre) {
            return descargas::saveAndOpenFileEn(std::move(bytes), std::move(nombre), carpeta->path(),
                                                abridor);
        });
        // value_or(false) makes both failures show: a login that threw leaves no value, and one
        // that was refused may answer false.
        QVERIFY(esperar(auth->login(kGerente, kClaveDemo)).valor.value_or(false));
        // Without this the login's own request would be counted among those that trafico and the
        // request counts report.
        b.clearRequests();
    }
    void cleanup() {
        // The holder goes first because it was built on *auth; the other order would leave it for
        // a moment with a session that no longer exists.
        reportes.reset();
        auth.reset();
        reloj::fijar({});
    }

    // Built with the month so far, all branches, nothing loaded; the end's time of day never reaches
    // the query.
    void startsWithTheMonthSoFar() {
        // The clock must be fixed before the holder is built, and the one from init was built
        // without it. That is why this test makes a second holder of its own.
        reloj::fijar([] { return QDateTime(QDate(2025, 3, 19), QTime(21, 45, 10)); });
        const ReportsProvider p(api, *auth);
        QCOMPARE(p.start(), QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
        QCOMPARE(p.end(), QDateTime(QDate(2025, 3, 19), QTime(21, 45, 10)));
        QCOMPARE(p.branchId(), std::nullopt);
        QVERIFY(!p.loading());
        QCOMPARE(p.error(), std::nullopt);
        QCOMPARE(comoTexto(figuras(p)), comoTexto(QList<double>(10, std::nan(""))));
        // Bogotá is five hours behind UTC: midnight of 1 March is 05:00Z, and the last millisecond
        // of 19 March is 04:59:59.999Z on the 20th. The 21:45:10 of the end plays no part. %3A is
        // the encoded colon.
        QCOMPARE(p.query(),
                 QStringLiteral("from=2025-03-01T05%3A00%3A00.000Z&to=2025-03-20T04%3A59%3A59.999Z"));
        // A result not loaded yet reaches QML as an invalid QVariant, which is undefined there, so
        // a binding can test it with `resumen ? ... : ...`.
        QCOMPARE(p.property("salesSummary"), QVariant());
    }

    // Every request of a load as the server received it.
    void everyRequestWithAndWithoutABranch_data() {
        QTest::addColumn<QString>("branchId");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("valoracion");
        // The test asks for 7 March 10:00 to 9 March 08:00. Both times of day are dropped: the
        // period runs from local midnight of the 7th, 05:00Z, to the last millisecond of the 9th,
        // 04:59:59.999Z on the 10th.
        const QString periodo =
            QStringLiteral("from=2025-03-07T05%3A00%3A00.000Z&to=2025-03-10T04%3A59%3A59.999Z");
        QTest::newRow("all branches")
            << QString() << periodo << QStringLiteral("/reports/inventory-valuation");
        // The valuation takes the branch but not the period, so it has a column of its own.
        QTest::newRow("one branch") << "branch-centro" << periodo + "&branchId=branch-centro"
                                    << QStringLiteral("/reports/inventory-valuation?branchId=branch-centro");
        // An id is one piece of the query, whatever it holds.
        QTest::newRow("an id that could reach another key")
            << "b 1&to=x" << periodo + "&branchId=b%201%26to%3Dx"
            << QStringLiteral("/reports/inventory-valuation?branchId=b%201%26to%3Dx");
    }
    void everyRequestWithAndWithoutABranch() {
        QFETCH(QString, branchId);
        QFETCH(QString, consulta);
        // In the row with the id "b 1&to=x" the space, the & and the = must arrive as %20, %26 and
        // %3D. Unencoded, the & would end the id and add a second `to` to the query.
        QFETCH(QString, valoracion);
        // No "times" here, because these scripts serve two loads: the one setDateRange starts and
        // the one setBranchId starts.
        guionDeTodos(1);
        reportes->setDateRange(QDateTime(QDate(2025, 3, 7), QTime(10, 0)),
                               QDateTime(QDate(2025, 3, 9), QTime(8, 0)));
        QTRY_VERIFY(!reportes->loading());
        // Only the second load is compared, so the first must have ended before its requests are
        // cleared.
        b.clearRequests();
        reportes->setBranchId(branchId);
        // value_or makes no branch and an empty id look alike, so the row for all branches can
        // share this check.
        QCOMPARE(reportes->branchId().value_or(QString()), branchId);
        QCOMPARE(reportes->property("branchId").toString(), branchId);
        // Setting the branch starts a load at once, also in the row where the empty id leaves the
        // filter as it was.
        QVERIFY(reportes->loading());
        QTRY_VERIFY(!reportes->loading());
        QStringList esperado;
        // Nine routes get the period, plus the branch if there is one; the valuation's whole path
        // comes from its column. Comparing the full lists also shows that each route was asked
        // exactly once.
        for (const QString &ruta : kRutas)
            esperado << (ruta.endsWith("inventory-valuation") ? "GET " + valoracion
                                                              : "GET " + ruta + "?" + consulta);
        QStringList recibido = trafico();
        // In flight together, they may arrive in any order.
        recibido.sort();
        esperado.sort();
        QCOMPARE(recibido, esperado);
        QCOMPARE(reportes->error(), std::nullopt);
        QCOMPARE(comoTexto(figuras(*reportes)), todas(1));
    }

    // One day chosen late in the evening: both ends are that date at midnight, and the query spans
    // the whole local day.
    void aSingleDayLateInTheEvening_data() {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QString>("consulta");
        // In UTC this moment is already 04:30 on 8 March, so a day taken from the UTC date would
        // be one too late. The next row gives 03:30Z on the 8th, which is 22:30 on the 7th in
        // Bogotá, and expects the same query.
        QTest::newRow("Bogotá, 23:30")
            << QByteArray("America/Bogota") << QDateTime(QDate(2025, 3, 7), QTime(23, 30))
            << QDate(2025, 3, 7) << "from=2025-03-07T05%3A00%3A00.000Z&to=2025-03-08T04%3A59%3A59.999Z";
        // Given in UTC, already the next day there: the local date counts.
        QTest::newRow("Bogotá, given in UTC")
            << QByteArray("America/Bogota") << QDateTime(QDate(2025, 3, 8), QTime(3, 30), Qt::UTC)
            << QDate(2025, 3, 7) << "from=2025-03-07T05%3A00%3A00.000Z&to=2025-03-08T04%3A59%3A59.999Z";
        // East of UTC the shift goes the other way. Madrid is at +2 in July, so its 1 July starts
        // at 22:00Z on 30 June and ends at 21:59:59.999Z on 1 July.
        QTest::newRow("Madrid, 23:59")
            << QByteArray("Europe/Madrid") << QDateTime(QDate(2025, 7, 1), QTime(23, 59, 59, 999))
            << QDate(2025, 7, 1) << "from=2025-06-30T22%3A00%3A00.000Z&to=2025-07-01T21%3A59%3A59.999Z";
    }
    void aSingleDayLateInTheEvening() {
        QFETCH(QByteArray, tz);
        QFETCH(QDateTime, momento);
        QFETCH(QDate, dia);
        QFETCH(QString, consulta);
        // Must come before setSingleDay and before startOfDay below, as both work in the zone in
        // force when they are called.
        zona(tz);
        guionDeTodos(1);
        reportes->setSingleDay(momento);
        // Start and end are the same midnight; only the query stretches the end to the last
        // millisecond of the day. A holder that kept 23:30 as its end would fail here.
        QCOMPARE(reportes->start(), dia.startOfDay());
        QCOMPARE(reportes->end(), dia.startOfDay());
        QCOMPARE(reportes->query(), consulta);
        QTRY_VERIFY(!reportes->loading());
        // One route is enough to show that the query really left with the load;
        // everyRequestWithAndWithoutABranch compares all ten.
        QVERIFY(trafico().contains("GET /reports/sales-ledger?" + consulta));
    }

    // The ten are in flight before the first reply is read, and nothing is assigned until the last.
    void allTenInFlightAndReadAfterTheLast() {
        // Good for one request each, so this load uses them up and the next one meets the scripts
        // with the figure 2. Left in place they would answer first again, and the two loads could
        // not be told apart.
        guionDeTodos(1, {{"times", 1}});
        cargar();
        b.clearRequests();
        // The first report waits at the server; the other nine answer at once.
        QString primera;
        for (int i = 0; i < kRutas.size(); ++i) {
            QJsonObject s{{"method", "GET"}, {"path", kRutas[i]}, {"body", respuesta(i, 2)}};
            if (i == 0) s.insert("hold", true);
            const QString id = b.script(s);
            if (i == 0) primera = id;
        }
        // Set up after the first load has ended, so it counts the signals of the second one alone.
        QSignalSpy cambios(reportes.get(), &ReportsProvider::changed);
        reportes->cargarTodo();
        QVERIFY(reportes->loading());
        // This is the proof that the requests go out together: if each waited for the reply before
        // it, the held first one would block the rest and the count would stop at 1.
        QTRY_COMPARE(b.requests().size(), 10);
        QTRY_COMPARE(b.held(primera), 1);
        // Nine replies are in, but nothing of this load is shown yet.
        idaYVuelta();
        QVERIFY(reportes->loading());
        // The round trip has given the client time to read the nine replies, so the old figures
        // show that they are being kept back and not merely that they have not arrived.
        QCOMPARE(comoTexto(figuras(*reportes)), todas(1));
        QCOMPARE(b.release(primera), 1);
        QTRY_VERIFY(!reportes->loading());
        QCOMPARE(comoTexto(figuras(*reportes)), todas(2));
        // Once when it started, once when it was applied.
        QCOMPARE(cambios.size(), 2);
    }

    // A failing request leaves every result of the load unassigned; the error is the first failure
    // that occurred, in time, not in the table's order.
    void aFailedRequestKeepsEveryEarlierResult_data() {
        // `fallos` holds the scripts of the failing routes. An empty `error` stands for a failure
        // whose text is not fixed here; the test then only asks for some text.
        QTest::addColumn<QJsonArray>("fallos");
        QTest::addColumn<QString>("error");
        QTest::newRow("a refusal") << QJsonArray{QJsonObject{
                                          {"path", "/reports/expenses-ledger"},
                                          {"status", 500},
                                          {"body", QJsonObject{{"message", "Falla del reporte"}}}}}
                                   << "Falla del reporte";
        // The other nine reports, all before this one in the table, have good replies, and still
        // none of them may be shown.
        QTest::newRow("the last one refused")
            << QJsonArray{QJsonObject{{"path", "/reports/inventory-movements"},
                                      {"status", 403},
                                      {"body", QJsonObject{{"message", "Sin permiso"}}}}}
            << "Sin permiso";
        // The summary is row 0 of the table but is held, while the cash ledger, row 6, answers at
        // once. The ledger's failure therefore occurs first, and "Pronto" is expected although
        // "Tarde" belongs to the earlier row.
        QTest::newRow("the earlier failure wins, not the earlier row")
            << QJsonArray{QJsonObject{{"path", "/reports/sales-summary"},
                                      {"status", 500},
                                      {"hold", true},
                                      {"body", QJsonObject{{"message", "Tarde"}}}},
                          QJsonObject{{"path", "/reports/cash-ledger"},
                                      {"status", 500},
                                      {"body", QJsonObject{{"message", "Pronto"}}}}}
            << "Pronto";
        QTest::newRow("a dropped connection")
            << QJsonArray{QJsonObject{{"path", "/reports/sales-by-product"}, {"drop", true}}} << "";
    }
    void aFailedRequestKeepsEveryEarlierResult() {
        QFETCH(QJsonArray, fallos);
        QFETCH(QString, error);
        // One load's worth of good replies, so that there is something to keep when the next load
        // fails.
        guionDeTodos(1, {{"times", 1}});
        cargar();
        QCOMPARE(comoTexto(figuras(*reportes)), todas(1));
        // The failures come first, so they answer before the good replies scripted after them.
        // A failure that holds comes after the others: it is let go once they have been read.
        QStringList tardias;
        // Each failure is good for one request: it spoils the next load, and the load after that
        // finds only good replies on the same route.
        for (const QJsonValue &f : fallos) {
            QJsonObject s = f.toObject();
            s.insert("method", "GET");
            s.insert("times", 1);
            const QString id = b.script(s);
            if (s.value("hold").toBool()) tardias << id;
        }
        // Kept without a limit because they serve twice: now for the routes that do not fail, and
        // at the end for all ten in the load that recovers.
        guionDeTodos(2);
        if (tardias.isEmpty()) {
            cargar();
        } else {
            // Awaiting this load straight away would never end, since it waits for a reply that
            // only the test can release. The task is kept, the late failure let go, and only then
            // is it awaited.
            auto carga = reportes->loadAll();
            QTRY_COMPARE(retenidos(tardias), int(tardias.size()));
            // Makes sure that the early failure has been read before the late one is released;
            // otherwise both could be on their way at once and the order under test would be left
            // to chance.
            idaYVuelta();
            soltar(tardias);
            const auto r = esperar(std::move(carga));
            QVERIFY(r.terminado);
        }
        QVERIFY(!reportes->loading());
        QCOMPARE(comoTexto(figuras(*reportes)), todas(1));
        QVERIFY(reportes->error().has_value());
        if (!error.isEmpty())
            QCOMPARE(*reportes->error(), error);
        else
            QVERIFY(!reportes->error()->isEmpty());
        QCOMPARE(reportes->property("error").toString(), *reportes->error());
        // The next load clears the error at its start and, all good, shows its own results.
        reportes->cargarTodo();
        QCOMPARE(reportes->error(), std::nullopt);
        QTRY_VERIFY(!reportes->loading());
        QCOMPARE(reportes->error(), std::nullopt);
        // Nothing of the failed load lingers: the same holder shows the new figures without being
        // rebuilt.
        QCOMPARE(comoTexto(figuras(*reportes)), todas(2));
    }

    // A reply that does not read assigns nothing of its load, the reports before it in the table
    // included.
    void aMalformedReplyAssignsNothing_data() {
        // `cuerpo` is raw text because a QJsonObject could not carry these cases: it would write
        // 12.0 as 12, and it cannot hold broken or empty text. `motivo` is a piece the error must
        // contain, so that a load failing for some other reason does not pass.
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("orders written 12.0")
            << "/reports/sales-summary"
            << R"({"totalSales":5,"orderCount":12.0,"averageTicket":1,"byPaymentMethod":[],"byDay":[],"byBranch":[]})"
            << "orderCount";
        QTest::newRow("orders as the text 12")
            << "/reports/sales-summary"
            << R"({"totalSales":5,"orderCount":"12","averageTicket":1,"byPaymentMethod":[],"byDay":[],"byBranch":[]})"
            << "orderCount";
        // The same rule inside a list's row: a whole number written with decimals is refused there
        // as well.
        QTest::newRow("a line's quantity 2.0")
            << "/reports/sales-ledger"
            << R"([{"orderNumber":1,"closedAt":"2025-03-07T18:00:00Z","productName":"A","quantity":2.0,)"
               R"("lineTotal":1,"channel":"COUNTER","waiterName":"M","branchName":"C"}])"
            << "quantity";
        // The nine reports before it read well, so this row shows that they are not assigned one
        // by one as they are read.
        QTest::newRow("the last report, a bad movement") << "/reports/inventory-movements"
                                                         << R"([{"id":"m1","createdAt":"nunca"}])"
                                                         << "createdAt";
        QTest::newRow("an empty body") << "/reports/expenses-summary"
                                       << ""
                                       << "vacía";
        QTest::newRow("an object where a list goes") << "/reports/cash-ledger"
                                                     << "{}"
                                                     << "lista";
        QTest::newRow("broken text") << "/reports/inventory-valuation"
                                     << R"({"total": )"
                                     << "JSON";
    }
    void aMalformedReplyAssignsNothing() {
        QFETCH(QString, ruta);
        QFETCH(QString, cuerpo);
        QFETCH(QString, motivo);
        guionDeTodos(1, {{"times", 1}});
        cargar();
        // Scripted before the good replies, so it takes its route's next request; the other nine
        // routes are answered with the figure 2.
        b.script({{"method", "GET"},
                  {"path", ruta},
                  {"rawBody", cuerpo},
                  {"contentType", "application/json"},
                  {"times", 1}});
        guionDeTodos(2);
        // Equal figures alone would not show that a list was filled again with the same rows. The
        // model's reset signal does, so none may come during the load that fails.
        QSignalSpy reinicios(reportes->property("salesByProduct").value<ModeloDeListaBase *>(),
                             &QAbstractItemModel::modelReset);
        // Passes although a reply is unreadable, since the holder turns that into its error() and
        // does not throw.
        cargar();
        QCOMPARE(comoTexto(figuras(*reportes)), todas(1));
        QVERIFY(reportes->error().has_value());
        QVERIFY2(reportes->error()->contains(motivo), qPrintable(*reportes->error()));
        QCOMPARE(reinicios.size(), 0);
        QVERIFY(!reportes->loading());
    }

    // Of two loads in flight only the latest started assigns its results and ends `loading`, whichever
    // finishes first.
    void twoOverlappingLoads_data() {
        QTest::addColumn<bool>("primeraMasLenta");
        QTest::newRow("the first is slower") << true;
        QTest::newRow("the second is slower") << false;
    }
    void twoOverlappingLoads() {
        QFETCH(bool, primeraMasLenta);
        // One reply of each load (the summary's) waits at the server until the test lets it go, in
        // the order the row names; the other nine answer at once. Holding all ten would keep every
        // connection the client opens to one host busy, and the second load could not even be sent.
        const auto guionConUnaRetenida = [this](double marca) {
            QString retenida;
            for (int i = 0; i < kRutas.size(); ++i) {
                QJsonObject s{
                    {"method", "GET"}, {"path", kRutas[i]}, {"body", respuesta(i, marca)}, {"times", 1}};
                if (i == 0) s.insert("hold", true);
                const QString id = b.script(s);
                if (i == 0) retenida = id;
            }
            return retenida;
        };
        // Counts only GETs to the ten routes, so that any other request in the server's log does
        // not disturb the waits below.
        const auto pedidos = [this] {
            int n = 0;
            for (const QJsonValue &r : b.requests(QStringLiteral("method=GET")))
                n += kRutas.contains(r.toObject().value("path").toString()) ? 1 : 0;
            return n;
        };
        const int antes = pedidos();
        const QString primera = guionConUnaRetenida(1);
        const QString segunda = guionConUnaRetenida(2);
        // Shared between the test and the coroutine: a failed check returns from the test while a
        // load may still be waiting, and the coroutine must still have somewhere to write.
        auto uno = std::make_shared<Resultado<void>>();
        auto dos = std::make_shared<Resultado<void>>();
        // Wraps a load so that its end can be watched without awaiting it. A QCoro task starts
        // running when it is created, so both loads go on side by side while the test polls
        // `terminado`. The parameters are taken by value because the coroutine's frame keeps them
        // across its suspensions; references could outlive what they refer to.
        const auto correr = [](QCoro::Task<void> t,
                               std::shared_ptr<Resultado<void>> out) -> QCoro::Task<void> {
            try {
                co_await std::move(t);
            } catch (...) {
                out->error = std::current_exception();
            }
            // Set after a failure too, so waiting on it cannot hang when the load throws; `error`
            // tells the two endings apart.
            out->terminado = true;
        };
        auto t1 = correr(reportes->loadAll(), uno);
        // The second load's requests must take the second scripts.
        QTRY_COMPARE(pedidos(), antes + 10);
        // The first summary must be waiting at the server before the second load starts, or the
        // wrong load could be the one held.
        QTRY_COMPARE(b.held(primera), 1);
        auto t2 = correr(reportes->loadAll(), dos);
        QVERIFY(reportes->loading());
        // Ten more requests show that the second load goes out in full and does not wait for the
        // first.
        QTRY_COMPARE(pedidos(), antes + 20);
        QTRY_COMPARE(b.held(segunda), 1);
        if (primeraMasLenta) {
            // The newer load ends first: its figures show and `loading` goes off although the
            // older one is still waiting. When that one is released its figure 1 must change
            // nothing, which the checks after the branches confirm.
            QCOMPARE(b.release(segunda), 1);
            QTRY_VERIFY(dos->terminado);
            QVERIFY(!uno->terminado);
            QVERIFY(!reportes->loading());
            QCOMPARE(comoTexto(figuras(*reportes)), todas(2));
            QCOMPARE(b.release(primera), 1);
            QTRY_VERIFY(uno->terminado);
        } else {
            QCOMPARE(b.release(primera), 1);
            QTRY_VERIFY(uno->terminado);
            QVERIFY(!dos->terminado);
            // The first has all its replies, but the second is awaited and nothing of the first shows.
            QVERIFY(reportes->loading());
            // All gaps, because nothing has been applied yet in this test: the holder is new and
            // the first load has been overtaken.
            QCOMPARE(comoTexto(figuras(*reportes)), comoTexto(QList<double>(10, std::nan(""))));
            QCOMPARE(b.release(segunda), 1);
            QTRY_VERIFY(dos->terminado);
        }
        QCOMPARE(comoTexto(figuras(*reportes)), todas(2));
        QVERIFY(!reportes->loading());
        // The overtaken load ends quietly, with no exception for its caller and no error in the
        // holder.
        QVERIFY(!uno->error && !dos->error);
        QCOMPARE(reportes->error(), std::nullopt);
    }

    // A sign-out puts back the results, the error and the branch filter; a load still on its way
    // assigns nothing afterwards.
    void theSignOutPutsBackTheStartValues() {
        guionDeTodos(1, {{"times", 1}});
        // Sets a filter that the sign-out has to undo, and at the same time starts the load that
        // uses up the first ten scripts.
        reportes->setBranchId("branch-centro");
        QTRY_VERIFY(!reportes->loading());
        QCOMPARE(comoTexto(figuras(*reportes)), todas(1));
        // The load's replies wait until the session has ended.
        const QStringList tardias = guionDeTodos(2, {{"times", 1}, {"hold", true}}, 4);
        reportes->cargarTodo();
        QVERIFY(reportes->loading());
        // Created after the load has started, so the signal that announces the start is not
        // counted and the one required below has to come later.
        QSignalSpy cambios(reportes.get(), &ReportsProvider::changed);
        // The sign-out must find the load under way, so the test waits until the server holds the
        // four replies; the other six routes answer at once.
        QTRY_COMPARE(retenidos(tardias), 4);
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(cambios.size() >= 1);
        QCOMPARE(reportes->branchId(), std::nullopt);
        QCOMPARE(reportes->error(), std::nullopt);
        QVERIFY(!reportes->loading());
        QCOMPARE(comoTexto(figuras(*reportes)), comoTexto(QList<double>(10, std::nan(""))));
        // The list models are separate from the getters that figuras reads, so the one QML shows
        // is checked too.
        QCOMPARE(reportes->property("salesLedger").value<ModeloDeListaBase *>()->count(), 0);
        soltar(tardias);
        // The released replies come before the reply of a later round trip through the same client.
        QVERIFY(esperar(api.get(QStringLiteral("/branches"))).terminado);
        // The late replies carry valid figures for a session that has ended; applying them would
        // show 2s here instead of gaps.
        QCOMPARE(comoTexto(figuras(*reportes)), comoTexto(QList<double>(10, std::nan(""))));
        QVERIFY(!reportes->loading());
    }

    // What the screens read, as QML sees it: the holder from the root's registry, the records with
    // their fields and derived labels, the lists as models, an export resolving to its result even
    // when it fails, and a sign-out emptying it all.
    void theReportsReachQml() {
        QTemporaryDir raiz;
        // A whole app with its own client, session and holder; the members `auth` and `reportes`
        // take no part. `raiz` is declared first so that its folder outlives the app.
        FogonaroApp app(plataformaDePrueba(raiz));
        AuthProvider *sesion = app.get<AuthProvider>();
        QVERIFY(esperar(sesion->login(kGerente, kClaveDemo)).ok());
        auto *registrado = app.get<ReportsProvider>();
        // The app's holder has its own save function, so it is replaced here as init does for the
        // member.
        registrado->setGuardar([this](QByteArray bytes, QString nombre) {
            return descargas::saveAndOpenFileEn(std::move(bytes), std::move(nombre), carpeta->path(),
                                                abridor);
        });
        for (int i = 0; i < kRutas.size(); ++i) {
            // Every report starts from the plain reply with the figure 7; three of them get what
            // the QML below reads: a day for the sales, a supplier for the balance and a customer
            // for the ledger.
            QJsonValue cuerpo = respuesta(i, 7);
            if (Reporte(i) == Reporte::SalesSummary) {
                QJsonObject o = cuerpo.toObject();
                // The amount is sent as text. The load must still be applied, or `ventas` would
                // read -1 below.
                o.insert("byDay", QJsonArray{QJsonObject{{"day", "2025-03-07"}, {"amount", "7.5"}}});
                cuerpo = o;
            } else if (Reporte(i) == Reporte::ProfitAndLoss) {
                QJsonObject o = cuerpo.toObject();
                o.insert("porPagar", QJsonObject{{"total", 9},
                                                 {"porProveedor", QJsonArray{QJsonObject{{"nombre", "Fruver"},
                                                                                         {"saldo", 9}}}}});
                cuerpo = o;
            } else if (Reporte(i) == Reporte::SalesLedger) {
                // The row goes in twice, so that `count` and `get(1)` look past the first row. A
                // delivery with the customer "Ana" gives the label "Domicilio: Ana".
                QJsonObject o = cuerpo.toArray().first().toObject();
                o.insert("channel", "DELIVERY");
                o.insert("customerName", "Ana");
                cuerpo = QJsonArray{o, o};
            }
            b.script({{"method", "GET"}, {"path", kRutas[i]}, {"body", cuerpo}});
        }
        b.script({{"method", "GET"},
                  {"path", "/reports/expenses-summary/export"},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "No se pudo generar"}}}});
        b.script({{"method", "GET"},
                  {"path", "/reports/sales-summary/export"},
                  {"rawBody", "xlsx"},
                  {"contentType", "application/octet-stream"}});
        // Loaded before the QML object exists, so its bindings find the results at their first
        // evaluation.
        QVERIFY(esperar(registrado->loadAll()).ok());

        // Declared after the app, and `lectura` later still, so they are destroyed in the reverse
        // order: the bindings go first and the app they read last.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent componente(&engine);
        // The -1 stands for no summary, which a total of 0 could not be told from. The properties
        // are bindings, so they follow the holder without being asked again; `fallida` and
        // `lograda` stay undefined until their promises resolve.
        componente.setData(QByteArrayLiteral(R"(
            import QtQml
            import Fogonaro
            QtObject {
                readonly property var resumen: ReportsProvider.salesSummary
                readonly property var dias: resumen ? resumen.byDay : []
                property real ventas: resumen ? resumen.totalSales : -1
                property string dia: dias.length > 0 ? dias[0].day : ""
                property real cortesias: resumen ? resumen.cortesias.monto : -1
                readonly property var balance: ReportsProvider.profitAndLoss
                property string proveedor: balance ? balance.porPagar.porProveedor[0].nombre : ""
                property int lineas: ReportsProvider.salesLedger.count
                property string lugar: ReportsProvider.salesLedger.get(1).placeLabel
                property bool entrada: ReportsProvider.inventoryMovements.get(0).isEntrada
                property string tipo: ReportsProvider.inventoryMovements.get(0).typeLabel
                property bool conSubtotal: ReportsProvider.expensesLedger.get(0).hasSubtotal
                property string sinProveedor: ReportsProvider.expensesLedger.get(0).supplierName
                property bool cargando: ReportsProvider.loading
                property string error: ReportsProvider.error
                property string sucursal: ReportsProvider.branchId
                property var fallida
                property var lograda
                function exportar() {
                    ReportsProvider.exportExpensesSummaryDesdeQml().then(function(r) { fallida = r })
                    ReportsProvider.exportSalesSummaryDesdeQml().then(function(r) { lograda = r })
                }
            })"),
                           QUrl(QStringLiteral("reportes.qml")));
        // create() gives null when the QML does not compile or a type is missing; errorString then
        // holds the reason.
        std::unique_ptr<QObject> lectura(componente.create());
        QVERIFY2(lectura, qPrintable(componente.errorString()));
        QCOMPARE(lectura->property("ventas").toDouble(), 7.0);
        QCOMPARE(lectura->property("dia").toString(), QStringLiteral("2025-03-07"));
        // The reply had null for "cortesias", and QML still finds an object there whose amount is
        // 0.
        QCOMPARE(lectura->property("cortesias").toDouble(), 0.0);
        QCOMPARE(lectura->property("proveedor").toString(), QStringLiteral("Fruver"));
        QCOMPARE(lectura->property("lineas").toInt(), 2);
        QCOMPARE(lectura->property("lugar").toString(), QStringLiteral("Domicilio: Ana"));
        QVERIFY(lectura->property("entrada").toBool());
        QCOMPARE(lectura->property("tipo").toString(), QStringLiteral("Entrada"));
        QVERIFY(!lectura->property("conSubtotal").toBool());
        QCOMPARE(lectura->property("sinProveedor").toString(), QString());
        QVERIFY(!lectura->property("cargando").toBool());
        // The holder's error and branch are optionals in C++; without a value they reach QML as
        // empty text, so the screens need no test for undefined.
        QCOMPARE(lectura->property("error").toString(), QString());
        QCOMPARE(lectura->property("sucursal").toString(), QString());

        QMetaObject::invokeMethod(lectura.get(), "exportar");
        // The call returns before the exports end. An undefined `var` reads as an invalid
        // QVariant, so isValid tells that the result has come.
        QTRY_VERIFY(lectura->property("fallida").isValid() && lectura->property("lograda").isValid());
        const QVariantMap fallida = lectura->property("fallida").toMap();
        // A failed export resolves like a good one, with `ok` false, the server's message and an
        // empty path, so the screen needs only one handler.
        QCOMPARE(fallida.value("ok"), QVariant(false));
        QCOMPARE(fallida.value("error").toString(), QStringLiteral("No se pudo generar"));
        QCOMPARE(fallida.value("path").toString(), QString());
        const QVariantMap lograda = lectura->property("lograda").toMap();
        QCOMPARE(lograda.value("ok"), QVariant(true));
        QCOMPARE(lograda.value("path").toString(), carpeta->filePath("ventas.xlsx"));
        QCOMPARE(lograda.value("error").toString(), QString());

        QVERIFY(esperar(sesion->logout()).ok());
        // Nothing is read again by hand: the sign-out's change signals alone bring the bindings
        // back to 0 rows and to the -1 of no summary.
        QCOMPARE(lectura->property("lineas").toInt(), 0);
        QCOMPARE(lectura->property("ventas").toDouble(), -1.0);
        app.socket().disconnect();
    }

    // The fake back end's own report routes over its demo month: every reply reads, the branch filter
    // narrows the figures to one branch, and a spreadsheet arrives as a workbook.
    void theServersOwnReportsRead() {
        // In Bogotá this is 20 March 21:00, which is sent as 02:00Z on the 21st. The demo data and
        // the period asked for use the same moment, so the result does not depend on the day the
        // test runs.
        const QDateTime ahora(QDate(2025, 3, 20), QTime(21, 0));
        b.control("POST", QStringLiteral("/__test/demo/reportes"),
                  QJsonObject{{"ahora", ahora.toUTC().toString(Qt::ISODateWithMs)}});
        reportes->setDateRange(QDateTime(QDate(2025, 3, 1), QTime(0, 0)), ahora);
        QTRY_VERIFY(!reportes->loading());
        QVERIFY2(!reportes->error(), qPrintable(reportes->error().value_or(QString())));
        QVERIFY(reportes->salesSummary() && reportes->salesSummary()->orderCount() > 0);
        // Both demo branches must show while there is no filter; this is the figure that falls to
        // 1 once a branch is set.
        QCOMPARE(reportes->salesSummary()->byBranch().size(), 2);
        QVERIFY(!reportes->salesLedger().isEmpty());
        QVERIFY(!reportes->cashLedger().isEmpty());
        QVERIFY(!reportes->expensesLedger().isEmpty());
        QVERIFY(!reportes->cashSessions().isEmpty());
        QVERIFY(reportes->expensesSummary() && reportes->profitAndLoss() && reportes->inventoryValuation());
        // Kept as a plain number because the next load replaces the summary. Inside this test the
        // name hides the helper todas.
        const int todas = reportes->salesSummary()->orderCount();

        reportes->setBranchId("branch-norte");
        QTRY_VERIFY(!reportes->loading());
        QVERIFY2(!reportes->error(), qPrintable(reportes->error().value_or(QString())));
        QCOMPARE(reportes->salesSummary()->byBranch().size(), 1);
        QVERIFY(reportes->salesSummary()->orderCount() > 0);
        // More than zero and fewer than all: an ignored filter would leave the count equal, and
        // one that matched nothing would give 0.
        QVERIFY(reportes->salesSummary()->orderCount() < todas);
        for (const SalesLedgerEntry &l : reportes->salesLedger())
            QVERIFY(!l.placeLabel().isEmpty());

        const auto r = esperar(reportes->exportSalesSummary());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QFile f(*r.valor);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // An .xlsx file is a ZIP archive, and these begin with the letters PK.
        QVERIFY(f.readAll().startsWith("PK"));
    }

    // Each spreadsheet: its path with the period and the branch (the inventory's too), the bytes saved
    // unchanged under its name, the path returned.
    void theFiveSpreadsheets_data() {
        // The enum travels as an int, which QTest can keep without registering the type, and it
        // doubles as the index into `llamadas`.
        QTest::addColumn<int>("exportacion");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("sales") << int(Exportacion::SalesSummary) << "/reports/sales-summary/export"
                               << "ventas.xlsx";
        QTest::newRow("expenses") << int(Exportacion::ExpensesSummary) << "/reports/expenses-summary/export"
                                  << "gastos.xlsx";
        QTest::newRow("balance") << int(Exportacion::ProfitAndLoss) << "/reports/profit-and-loss/export"
                                 << "ganancias_y_perdidas.xlsx";
        QTest::newRow("cash") << int(Exportacion::CashSessions) << "/reports/cash-sessions-summary/export"
                              << "caja.xlsx";
        QTest::newRow("inventory") << int(Exportacion::Inventory) << "/reports/inventory-valuation/export"
                                   << "inventario.xlsx";
    }
    void theFiveSpreadsheets() {
        QFETCH(int, exportacion);
        QFETCH(QString, ruta);
        QFETCH(QString, nombre);
        guionDeTodos(1);
        // From 1 March, 05:00Z, to the end of 31 March, which is 04:59:59.999Z on 1 April. That is
        // the period the export's address must carry.
        reportes->setDateRange(QDateTime(QDate(2025, 3, 1), QTime(0, 0)),
                               QDateTime(QDate(2025, 3, 31), QTime(12, 0)));
        reportes->setBranchId("branch-norte");
        // The two setters above each start a load, and `loading` ends with the later one. The log
        // is cleared after that, so that only the export's request is compared.
        QTRY_VERIFY(!reportes->loading());
        b.clearRequests();
        // Bytes no reading would keep: a zero, a high byte, a lone CR.
        const QByteArray bytes = QByteArray("PK\x03\x04\x00\xff\r", 7) + nombre.toUtf8();
        // Sent as base64 because a JSON text cannot carry a byte like 0xff as it stands. The
        // explicit length 7 keeps what follows the zero, and the file name at the end makes each
        // row's content different.
        b.script({{"method", "GET"},
                  {"path", ruta},
                  {"rawBodyBase64", QString::fromLatin1(bytes.toBase64())},
                  {"contentType", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"}});
        // Indexed by the value of Exportacion, so the order here must follow the enum; a mismatch
        // would call another export and fail on the path and the name.
        const std::function<QCoro::Task<QString>()> llamadas[] = {
            [this] { return reportes->exportSalesSummary(); },
            [this] { return reportes->exportExpensesSummary(); },
            [this] { return reportes->exportProfitAndLoss(); },
            [this] { return reportes->exportCashSessions(); },
            [this] { return reportes->exportInventory(); }};
        const auto r = esperar(llamadas[exportacion]());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(*r.valor, carpeta->filePath(nombre));
        QFile f(*r.valor);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        // Exactly one request. The inventory's export carries the period as well, unlike the
        // valuation report, which takes only the branch.
        QCOMPARE(trafico(), QStringList{"GET " + ruta +
                                        "?from=2025-03-01T05%3A00%3A00.000Z&to=2025-04-01T04%3A59%3A59.999Z"
                                        "&branchId=branch-norte"});
        // The file opened is the one just saved; the last entry is taken because earlier rows have
        // left theirs.
        QCOMPARE(abridor.abiertos.last(), *r.valor);
    }

    // An export's failure reaches its caller and writes nothing; a second export overwrites the first.
    void anExportsFailureReachesTheCaller() {
        // Good for one request, so the exports in the loop below meet their own replies and not
        // this refusal.
        b.script({{"method", "GET"},
                  {"path", "/reports/sales-summary/export"},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "No se pudo generar"}}},
                  {"times", 1}});
        const auto fallo = esperar(reportes->exportSalesSummary());
        // The exception passes through the export's task with its type kept, and its text is the
        // server's message.
        QVERIFY(fallo.lanzo<ApiException>());
        QCOMPARE(fallo.mensaje(), QStringLiteral("No se pudo generar"));
        QVERIFY(!QFile::exists(carpeta->filePath("ventas.xlsx")));
        // The longer content comes first on purpose: if the second save did not cut the file, the
        // tail of the first would follow "segundo" and the comparison would fail.
        for (const QByteArray &contenido : {QByteArray("primero, más largo"), QByteArray("segundo")}) {
            b.script({{"method", "GET"},
                      {"path", "/reports/sales-summary/export"},
                      {"rawBodyBase64", QString::fromLatin1(contenido.toBase64())},
                      {"contentType", "application/octet-stream"},
                      {"times", 1}});
            const auto r = esperar(reportes->exportSalesSummary());
            QVERIFY2(r.ok(), qPrintable(r.mensaje()));
            QFile f(*r.valor);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), contenido);
        }
    }
};

// The .moc file is included after it because the class with Q_OBJECT is declared in this source
// and not in a header, so the code that moc generates has to be compiled here.
FOG_QTEST_GUILESS_MAIN(TestReportsProvider)
#include "tst_reports_provider.moc"
