// The expense and supplier holders against the fake back end: the stored filter in the query with its
// day bounds, every request's path and body with the reload that follows it, the whole-list reading,
// a stored change whose reload fails, the latest request winning each list, and the sign-out.
#include "app/fogonaro_app.h"
#include "core/app_exceptions.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/net/socket_client.h"
#include "features/auth/auth_provider.h"
#include "features/cash_session/cash_session_provider.h"
#include "features/expenses/expenses_provider.h"
#include "features/expenses/suppliers_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <ctime>
#include <memory>

using namespace std::chrono_literals;

namespace {
// Changes the zone of this whole process: the environment variable alone is not enough, tzset
// makes the C library read it again. The setting outlasts the test that made it, which is why init
// puts Bogota back before each row.
void zona(const QByteArray &tz) {
    qputenv("TZ", tz);
    tzset();
}

// Keeps the order of the list, so comparing two results checks the order of the rows as well as
// which ones are there.
QStringList idsDe(const QList<ExpenseModel> &lista) {
    QStringList out;
    for (const ExpenseModel &e : lista)
        out << e.id();
    return out;
}
// The same reading for the payables, so a test can take the ids of either list with one name.
QStringList idsDe(const QList<CuentaPorPagar> &lista) {
    QStringList out;
    for (const CuentaPorPagar &c : lista)
        out << c.id();
    return out;
}

// An expense with enough keys to be read as a row. The amount is a JSON value and not a text, so a
// row can put an unreadable one in its place, as "12.000,50" does in the bad element test.
QJsonObject gasto(const char *id, const QJsonValue &amount = QStringLiteral("1000.00")) {
    return QJsonObject{{"id", id},
                       {"categoryId", "expcat-arriendo"},
                       {"description", "Gasto " + QString::fromLatin1(id)},
                       {"amount", amount},
                       {"expenseDate", "2024-05-01T15:00:00.000Z"},
                       {"category", QJsonObject{{"id", "expcat-arriendo"}, {"name", "Arriendo"}}}};
}

const QString kCentro = QStringLiteral("branch-centro");
} // namespace

// One back end and one client serve the whole run, while the three providers are made anew for
// each test row. The providers are built on the client and on the session, so they are made after
// both and let go before the session.
class TestExpensesProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    // Lives as long as the test object, so a token left by one row would still be here in the
    // next; init clears it before logging in.
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    // The two holders below are given a reference to this object, so it has to outlast them.
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<ExpensesProvider> gastos;
    std::unique_ptr<SuppliersProvider> proveedores;

    // What reached the server since the last clearRequests, as "METHOD url" (the base path removed).
    QStringList trafico() {
        // The cut at 4 counts on a base path of exactly four characters; with another length every
        // expected url in these tests would be off. Method and url are joined by one space, the
        // form the expected lists are written in.
        QStringList out;
        for (const QJsonValue &v : b.requests()) {
            const QJsonObject o = v.toObject();
            out << o.value("method").toString() + QLatin1Char(' ') + o.value("url").toString().mid(4);
        }
        return out;
    }
    // Gives the raw text of the last matching request, not parsed JSON, so a comparison also
    // catches keys in another order or a number written differently. The marker for no request
    // cannot be mistaken for a JSON body.
    QString cuerpoDe(const QString &method, const QString &path) {
        // The path as the server logged it, itself encoded for the query of the control API.
        const QString camino = QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
        // A logged path may already hold percent signs: x%2F..%2Fcategories travels here as
        // x%252F..%252Fcategories and is the logged text again once decoded. Both values go into
        // one arg call, so those percent signs are not taken for placeholders.
        const QJsonArray r = b.requests(QStringLiteral("method=%1&path=%2").arg(method, camino));
        return r.isEmpty() ? QStringLiteral("<ninguno>") : r.last().toObject().value("rawBody").toString();
    }

private slots:
    // Runs once before the first test. If the back end does not start, QtTest runs none of the
    // tests, and the message shown is the back end's own error.
    void initTestCase() {
        zona("America/Bogota");
        QVERIFY2(b.start(), qPrintable(b.error()));
    }
    // Runs before every data row, not just every test. The order matters: the address and the
    // empty token must be in place before the login, and the providers must exist by then because
    // the login goes through one of them.
    void init() {
        // A row of the filter test may have left the process in New York time, which would shift
        // the hours expected everywhere else.
        zona("America/Bogota");
        b.reset();
        ServerAddress::set(b.address());
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        gastos = std::make_unique<ExpensesProvider>(api, *auth);
        proveedores = std::make_unique<SuppliersProvider>(api, *auth);
        // The login has to end with the value true: an error leaves no value and a refusal gives
        // false, and value_or turns both into a failed check.
        QVERIFY(esperar(auth->login(kGerente, kClaveDemo)).valor.value_or(false));
        // Drops the login's own requests from the log, so a test that compares the whole traffic
        // sees just what it caused.
        b.clearRequests();
    }
    // Lets go in the reverse order of init, so neither holder is left with a reference to a
    // session that is already gone.
    void cleanup() {
        proveedores.reset();
        gastos.reset();
        auth.reset();
    }

    // Each step names a call; the queries sent are the stored filter at that moment, in its order.
    void theFilterStaysUntilItIsCleared_data() {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("consultas");
        // The part every query starts with. What follows it has a fixed order, categoryId, from,
        // to, whatever order the steps gave them in.
        const QString base = QStringLiteral("/expenses?branchId=b1");
        QTest::newRow("nothing stored")
            << QByteArray("America/Bogota") << QStringList{"load"} << QStringList{base};
        // The second load names no category and still sends c7, since an argument left out means
        // "keep what is stored". Clearing makes its own load, so three steps give three queries.
        QTest::newRow("a category sticks")
            << QByteArray("America/Bogota") << QStringList{"load cat=c7", "load", "clearCategory"}
            << QStringList{base + "&categoryId=c7", base + "&categoryId=c7", base};
        // A plain date becomes the two ends of the local day. Midnight in Bogota is 05:00 UTC, and
        // 23:59:59.999 on May 1 is 04:59:59.999 UTC on May 2, so both bounds are sent in UTC and
        // the last one falls on the next date.
        QTest::newRow("one day, five hours behind UTC")
            << QByteArray("America/Bogota") << QStringList{"load from=2024-05-01 to=2024-05-01"}
            << QStringList{base + "&from=2024-05-01T05%3A00%3A00.000Z&to=2024-05-02T04%3A59%3A59.999Z"};
        // The end date comes from the first step and the start and category from the second, yet
        // the query puts the category first and the end last. May 3 ends at 04:59:59.999 UTC on
        // May 4.
        QTest::newRow("the pieces keep their order")
            << QByteArray("America/Bogota")
            << QStringList{"load to=2024-05-03", "load from=2024-05-01 cat=c2"}
            << QStringList{
                   base + "&to=2024-05-04T04%3A59%3A59.999Z",
                   base + "&categoryId=c2&from=2024-05-01T05%3A00%3A00.000Z&to=2024-05-04T04%3A59%3A59.999Z"};
        // One call drops both bounds together, and the category stored by the same load stays.
        QTest::newRow("clearing the dates keeps the category")
            << QByteArray("America/Bogota")
            << QStringList{"load cat=c7 from=2024-05-01 to=2024-05-02", "clearDate"}
            << QStringList{
                   base + "&categoryId=c7&from=2024-05-01T05%3A00%3A00.000Z&to=2024-05-03T04%3A59%3A59.999Z",
                   base + "&categoryId=c7"};
        // An empty text is treated like an argument that was left out: it neither filters by an
        // empty category nor clears c7. Removing the category takes the clearing call.
        QTest::newRow("an empty category is not a filter")
            << QByteArray("America/Bogota") << QStringList{"load cat=c7", "load cat="}
            << QStringList{base + "&categoryId=c7", base + "&categoryId=c7"};
        // The two bounds have different offsets. The day starts at UTC-5, which is 05:00, and ends
        // at UTC-4, which is 03:59:59.999 the next day: 23 hours. Adding 24 hours to the start
        // would run an hour into March 11.
        QTest::newRow("New York, the day clocks go forward")
            << QByteArray("America/New_York") << QStringList{"load from=2024-03-10 to=2024-03-10"}
            << QStringList{base + "&from=2024-03-10T05%3A00%3A00.000Z&to=2024-03-11T03%3A59%3A59.999Z"};
        // The opposite case: the start is at UTC-4, 04:00, and the end at UTC-5, 04:59:59.999 the
        // next day, so the day has 25 hours. Adding 24 hours to the start would lose the last one.
        QTest::newRow("New York, the day clocks go back")
            << QByteArray("America/New_York") << QStringList{"load from=2024-11-03 to=2024-11-03"}
            << QStringList{base + "&from=2024-11-03T04%3A00%3A00.000Z&to=2024-11-04T04%3A59%3A59.999Z"};
    }
    void theFilterStaysUntilItIsCleared() {
        QFETCH(QByteArray, tz);
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, consultas);
        // Has to come before the first step, because the day bounds are worked out in whatever
        // zone the process has when the load is called.
        zona(tz);
        // Answers with an empty list and sets no number of times, because a row may load up to
        // three times. The rows are about the query sent, not about what comes back.
        b.script({{"method", "GET"}, {"path", "/expenses"}, {"body", QJsonArray{}}});
        for (const QString &paso : std::as_const(pasos)) {
            // A step is a call followed by key=value pieces. "load from=2024-05-01 cat=c2" gives
            // three parts: the first picks the method, the others fill its arguments.
            const QStringList partes = paso.split(QLatin1Char(' '));
            // Stays without a value unless the step names it. That keeps "load" apart from "load
            // cat=", which passes a category that is there but empty.
            std::optional<QString> cat;
            std::optional<QDate> from, to;
            for (const QString &p : partes.mid(1)) {
                // Everything after the first equals sign; for "cat=" that is an empty text, which
                // still gets assigned below.
                const QString valor = p.section(QLatin1Char('='), 1);
                if (p.startsWith("cat=")) cat = valor;
                if (p.startsWith("from=")) from = QDate::fromString(valor, Qt::ISODate);
                if (p.startsWith("to=")) to = QDate::fromString(valor, Qt::ISODate);
            }
            Resultado<void> r;
            if (partes.first() == "load")
                r = esperar(gastos->loadExpenses("b1", cat, from, to));
            else if (partes.first() == "clearCategory")
                r = esperar(gastos->clearCategoryFilter("b1"));
            else
                r = esperar(gastos->clearDateFilter("b1"));
            // Names the step in the message, since a row with several steps would otherwise not
            // tell which one failed.
            QVERIFY2(r.ok(), qPrintable(paso + ": " + r.mensaje()));
        }
        QStringList esperado;
        for (const QString &c : std::as_const(consultas))
            esperado << "GET " + c;
        // Compares the whole traffic, so a request too many fails the row just as a missing or
        // different one does.
        QCOMPARE(trafico(), esperado);
    }

    // Every change with its path and body, keys in their order, and the one reload it makes: of its
    // own list only, under the filter and the switch stored before it.
    void everyChangeSendsItsBodyThenReloadsItsList_data() {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("pedido");
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QString>("recarga");
        // The category here has to be the one the test loads with before the change, because the
        // reload takes it from the stored filter and not from the change.
        const QString gastosFiltrados =
            QStringLiteral("GET /expenses?branchId=branch-centro&categoryId=expcat-insumos");
        // The switch is true because the test turns it on beforehand; the payment calls take no
        // such argument, so its presence in the query shows that the reload used the stored one.
        const QString cuentasConPagadas =
            QStringLiteral("GET /cuentas-por-pagar?branchId=branch-centro&incluirPagadas=true");
        // The expected body is compared as text, so the order of the keys counts. 12:30 in Bogota
        // is sent as 17:30 UTC, and the amounts go out as numbers, with 10084.45 and 1916.05
        // adding up to 12000.5.
        QTest::newRow("paid expense, every key")
            << "pagado"
            << "POST /expenses"
            << R"({"clientRequestId":"crid-1","branchId":"branch-centro","categoryId":"expcat-insumos",)"
               R"("supplierId":"sup-fruver","description":"Tomates","amount":12000.5,)"
               R"("expenseDate":"2024-05-01T17:30:00.000Z","receiptNumber":"R-9","invoiceNumber":"F-3",)"
               R"("paymentMethod":"CASH","subtotal":10084.45,"taxes":1916.05,"paidFromCash":true,)"
               R"("cashSessionId":"caja-1"})"
            << gastosFiltrados;
        // Optional fields without a value are left out, not sent as null or empty. The cash flag
        // is no such field: it goes out even when false.
        QTest::newRow("paid expense, nothing optional; a due date given is not sent")
            << "minimo"
            << "POST /expenses"
            << R"({"clientRequestId":"crid-2","branchId":"branch-centro","categoryId":"expcat-insumos",)"
               R"("description":"Hielo","amount":3000,"expenseDate":"2024-05-01T17:30:00.000Z","paidFromCash":false})"
            << gastosFiltrados;
        // The due date is the end of May 31 in Bogota, which in UTC is already June 1,
        // 04:59:59.999.
        QTest::newRow("owed with a due date: aCredito and venceEl right after the request id")
            << "credito"
            << "POST /expenses"
            << R"({"clientRequestId":"crid-3","aCredito":true,"venceEl":"2024-06-01T04:59:59.999Z",)"
               R"("branchId":"branch-centro","categoryId":"expcat-insumos","supplierId":"sup-carnes",)"
               R"("description":"Res","amount":480000,"expenseDate":"2024-05-01T17:30:00.000Z","paidFromCash":false})"
            << gastosFiltrados;
        // Neither a due date nor a supplier was given, so neither key appears, while aCredito is
        // still sent.
        QTest::newRow("owed without a due date")
            << "creditoSinFecha"
            << "POST /expenses"
            << R"({"clientRequestId":"crid-4","aCredito":true,"branchId":"branch-centro",)"
               R"("categoryId":"expcat-insumos","description":"Res","amount":480000,)"
               R"("expenseDate":"2024-05-01T17:30:00.000Z","paidFromCash":false})"
            << gastosFiltrados;
        // A void has nothing to say, but its body is an empty JSON object and not an empty text.
        QTest::newRow("void an expense") << "anular"
                                         << "PATCH /expenses/exp-demo-gas/void"
                                         << "{}" << gastosFiltrados;
        // The slashes in the id are encoded. Sent as they are, x/../categories could be resolved
        // as a path and reach /expenses/categories/void, a different address from the one meant.
        QTest::newRow("an id stays one path segment") << "anularRaro"
                                                      << "PATCH /expenses/x%2F..%2Fcategories/void"
                                                      << "{}" << gastosFiltrados;
        // A payment changes what is owed, so the list asked for again is that of the payables; the
        // expenses are not reloaded.
        QTest::newRow("a payment")
            << "abonar"
            << "POST /expenses/exp-demo-fruver/abonos"
            << R"({"amount":50000.5,"paymentMethod":"CASH","paidFromCash":false,"clientRequestId":"crid-abono"})"
            << cuentasConPagadas;
        // Two ids go into the path, the purchase first and its payment after it.
        QTest::newRow("void a payment") << "anularAbono"
                                        << "PATCH /expenses/exp-demo-carnes/abonos/abono-demo-carnes-1/anular"
                                        << "{}" << cuentasConPagadas;
    }
    void everyChangeSendsItsBodyThenReloadsItsList() {
        QFETCH(QString, cambio);
        QFETCH(QString, pedido);
        QFETCH(QString, cuerpo);
        QFETCH(QString, recarga);
        // Stores the category filter, and the next line the switch for paid ones. Every row's
        // reload is expected to carry one of the two, though the change itself does not mention
        // them.
        QVERIFY(esperar(gastos->loadExpenses(kCentro, QStringLiteral("expcat-insumos"))).ok());
        QVERIFY(esperar(gastos->cargarCuentasPorPagar(kCentro, true)).ok());
        // Splits the expected request at its space: the same text serves to script the answer, to
        // check the traffic and to find the body.
        const QString metodo = pedido.section(QLatin1Char(' '), 0, 0);
        const QString ruta = pedido.section(QLatin1Char(' '), 1);
        // The server's own checks are tested with the server; here it takes whatever is sent.
        b.script(
            {{"method", metodo}, {"path", ruta}, {"times", 1}, {"status", 201}, {"body", QJsonObject{}}});
        // The two loads above must not count as part of the change.
        b.clearRequests();

        // The fields common to the expenses of all rows; each branch adds its own. The rows for
        // voids and payments leave it unused.
        NuevoGasto g;
        g.branchId = kCentro;
        g.categoryId = QStringLiteral("expcat-insumos");
        // Local noon and a half, with Bogota set by init, which gives the 17:30 UTC in the
        // expected bodies.
        g.expenseDate = QDateTime(QDate(2024, 5, 1), QTime(12, 30), Qt::LocalTime);
        // Has two layers to read. The outer optional is filled by whichever branch runs; inside
        // the result, the value is itself an optional text that holds the reason a reload failed,
        // and is empty when it worked.
        std::optional<Resultado<std::optional<QString>>> r;
        if (cambio == "pagado") {
            g.clientRequestId = "crid-1";
            g.supplierId = QStringLiteral("sup-fruver");
            g.description = "Tomates";
            g.amount = 12000.5;
            g.receiptNumber = "R-9";
            g.invoiceNumber = "F-3";
            g.paymentMethod = QStringLiteral("CASH");
            g.subtotal = 10084.45;
            g.taxes = 1916.05;
            g.paidFromCash = true;
            g.cashSessionId = QStringLiteral("caja-1");
            r = esperar(gastos->createExpense(g));
        } else if (cambio == "minimo") {
            g.clientRequestId = "crid-2";
            g.description = "Hielo";
            g.amount = 3000;
            // Set without aCredito on purpose: the expected body of this row has no venceEl key.
            g.venceEl = QDateTime(QDate(2024, 6, 1), QTime(10, 0));
            r = esperar(gastos->createExpense(g));
        } else if (cambio == "credito" || cambio == "creditoSinFecha") {
            g.aCredito = true;
            g.clientRequestId = cambio == "credito" ? "crid-3" : "crid-4";
            if (cambio == "credito") {
                g.supplierId = QStringLiteral("sup-carnes");
                // The last instant of the local day, so the purchase is not overdue at any time on
                // May 31 itself.
                g.venceEl = QDate(2024, 5, 31).endOfDay(Qt::LocalTime);
            }
            g.description = "Res";
            g.amount = 480000;
            r = esperar(gastos->createExpense(g));
        } else if (cambio == "anular") {
            r = esperar(gastos->voidExpense("exp-demo-gas", kCentro));
        } else if (cambio == "anularRaro") {
            r = esperar(gastos->voidExpense("x/../categories", kCentro));
        } else if (cambio == "abonar") {
            // The order of the arguments is not that of the body: branch, request id, purchase,
            // method, cash flag and then amount. The branch is not in the body; it is the one the
            // payables are reloaded for.
            r = esperar(gastos->abonar(kCentro, "crid-abono", "exp-demo-fruver", "CASH", false, 50000.5));
        } else {
            r = esperar(gastos->anularAbono(kCentro, "exp-demo-carnes", "abono-demo-carnes-1"));
        }
        QVERIFY2(r->ok(), qPrintable(r->mensaje()));
        // Two conditions: the change gave a value, and the optional text in it is empty. A text in
        // there would be the reason the reload failed.
        QVERIFY2(r->valor && !*r->valor, "the reload after it worked");
        // Exactly these two and in this order. A reload sent before the change had ended could
        // bring back the list without it.
        QCOMPARE(trafico(), (QStringList{pedido, recarga}));
        QCOMPARE(cuerpoDe(metodo, ruta), cuerpo);
    }

    // With the real routes: a category, a supplier and an owed purchase made here come back in the
    // lists; a payment lowers what is owed, voiding it raises it again, and a voided expense stays.
    void aPurchaseOnCreditRunsItsCourse() {
        // Made after the login in init, so the count starts at zero and the one signal below
        // belongs to loading the categories.
        QSignalSpy cambios(gastos.get(), &ExpensesProvider::changed);
        QVERIFY(esperar(gastos->loadCategories()).ok());
        QCOMPARE(cambios.count(), 1);
        // Taken before the new one is made, so the check does not depend on how many categories
        // the demo data has.
        const qsizetype categorias = gastos->categories().size();
        const auto cat = esperar(gastos->createCategory("Publicidad"));
        QVERIFY2(cat.ok(), qPrintable(cat.mensaje()));
        QCOMPARE(gastos->categories().size(), categorias + 1);
        // The returned category and the one at the end of the list must be equal as a whole, not
        // just by id.
        QCOMPARE(gastos->categories().constLast(), *cat.valor);
        QCOMPARE(cuerpoDe("POST", "/expenses/categories"), QStringLiteral(R"({"name":"Publicidad"})"));

        // The empty phone and e-mail stand for fields left blank; the name is enough for the
        // server to take the supplier.
        const auto prov = esperar(proveedores->createSupplier("Imprenta Sur", "", ""));
        QVERIFY2(prov.ok(), qPrintable(prov.mensaje()));

        NuevoGasto g;
        g.aCredito = true;
        g.branchId = kCentro;
        g.categoryId = cat.valor->id();
        g.clientRequestId = QStringLiteral("crid-volantes");
        g.amount = 90000;
        g.description = "Volantes";
        g.expenseDate = QDateTime::currentDateTime();
        g.supplierId = prov.valor->id();
        // Three days from today at the end of the local day, so the days left are counted as 3
        // whatever the hour the test runs at.
        g.venceEl = QDate::currentDate().addDays(3).endOfDay(Qt::LocalTime);
        const auto creado = esperar(gastos->createExpense(g));
        QVERIFY2(creado.ok(), qPrintable(creado.mensaje()));
        // The reload worked, so the list read next already comes from the server and holds the new
        // purchase.
        QVERIFY(!*creado.valor);
        // Searched by its description because creating an expense returns the outcome of the
        // reload and not the new id.
        const auto nuevo = std::find_if(gastos->expenses().cbegin(), gastos->expenses().cend(),
                                        [](const ExpenseModel &e) { return e.description() == "Volantes"; });
        QVERIFY(nuevo != gastos->expenses().cend());
        QVERIFY(nuevo->aCredito());
        // Nothing has been paid yet, so the balance is the full amount.
        QCOMPARE(nuevo->saldo(), 90000.0);
        QCOMPARE(nuevo->supplierName().value_or(QString()), QStringLiteral("Imprenta Sur"));
        QCOMPARE(nuevo->categoryName(), QStringLiteral("Publicidad"));
        // Kept as a copy: the void further down loads the expenses again, and the iterator points
        // into the list as it was before that.
        const QString id = nuevo->id();

        // Looks the purchase up again on every call and returns a copy, so each check sees the
        // list after the latest reload. No value means the purchase is not in the list.
        const auto cuenta = [this, &id]() -> std::optional<CuentaPorPagar> {
            for (const CuentaPorPagar &c : gastos->cuentasPorPagar())
                if (c.id() == id) return c;
            return std::nullopt;
        };
        QVERIFY(esperar(gastos->cargarCuentasPorPagar(kCentro)).ok());
        QVERIFY(cuenta());
        // If there is no count of days the comparison shows -999, a number this purchase cannot
        // give.
        QCOMPARE(cuenta()->diasParaVencer().value_or(-999), 3);
        QVERIFY(cuenta()->pendiente() && !cuenta()->vencida());
        // The demo's overdue purchase is there too.
        QVERIFY(std::any_of(gastos->cuentasPorPagar().cbegin(), gastos->cuentasPorPagar().cend(),
                            [](const CuentaPorPagar &c) { return c.vencida(); }));

        // Pays the whole 90000. The switch is still off from the load above, so the reload after
        // the payment leaves the settled purchase out.
        QVERIFY(esperar(gastos->abonar(kCentro, "crid-abono-v", id, "TRANSFER", false, 90000)).ok());
        // Paid off: no longer among the pending ones; with the switch on it is there, settled.
        QVERIFY(!cuenta());
        // The switch stays stored as true from here on, so the reload that follows voiding the
        // payment uses it too.
        QVERIFY(esperar(gastos->cargarCuentasPorPagar(kCentro, true)).ok());
        QVERIFY(cuenta() && !cuenta()->pendiente());
        // The payment's id is given by the server and the payment call does not return it, so it
        // is read from the reloaded row.
        const QString abonoId = cuenta()->abonos().at(0).id();
        QVERIFY(esperar(gastos->anularAbono(kCentro, id, abonoId)).ok());
        QVERIFY(cuenta());
        // The void gives back exactly what the payment took, and the payment stays in the row
        // marked as void, which keeps its position 0.
        QCOMPARE(cuenta()->saldo(), 90000.0);
        QVERIFY(cuenta()->abonos().at(0).anulado());

        // Comes after the payment has been voided, because the server refuses to void a purchase
        // that still has payments in force.
        QVERIFY(esperar(gastos->voidExpense(id, kCentro)).ok());
        const auto anulado = std::find_if(gastos->expenses().cbegin(), gastos->expenses().cend(),
                                          [&id](const ExpenseModel &e) { return e.id() == id; });
        QVERIFY(anulado != gastos->expenses().cend() && anulado->voided());
    }

    // An expense paid out of the drawer is money the count will miss: its session's expected cash
    // drops by it and the report lists it, until it is voided.
    void aCashExpenseLeavesItsDrawer() {
        // Local to the test, so it is gone before cleanup lets go of the session it was built on.
        CashSessionProvider caja(api, *auth);
        // Opens with 100000 in the drawer, the starting point of the two sums checked below.
        const auto abierta = esperar(caja.open(kCentro, std::nullopt, 100000.0));
        QVERIFY2(abierta.ok(), qPrintable(abierta.mensaje()));
        const QString sesion = abierta.valor->id();
        NuevoGasto g;
        g.branchId = kCentro;
        // Ties the expense to the drawer just opened; together with the cash flag further down it
        // makes the expense count against this session.
        g.cashSessionId = sesion;
        g.categoryId = QStringLiteral("expcat-mantenimiento");
        g.clientRequestId = QStringLiteral("crid-caja");
        g.amount = 30000.5;
        g.description = QStringLiteral("Bombillos");
        g.expenseDate = QDateTime::currentDateTime();
        g.paidFromCash = true;
        g.paymentMethod = QStringLiteral("CASH");
        // The same object, with the same request id, is sent twice. The second call also succeeds,
        // so a form sent again does not show an error to the person using it.
        QVERIFY(esperar(gastos->createExpense(g)).ok());
        // Sent again from the same form: booked once.
        QVERIFY(esperar(gastos->createExpense(g)).ok());
        // Counts instead of searching: a search would find the first one and miss a second
        // booking.
        QCOMPARE(std::count_if(gastos->expenses().cbegin(), gastos->expenses().cend(),
                               [](const ExpenseModel &e) { return e.description() == "Bombillos"; }),
                 1);
        const auto resumen = esperar(caja.getSummary(sesion));
        QVERIFY(resumen.ok());
        // 100000 less 30000.5. Had the repeated request been booked as well, this would be 39999.
        QCOMPARE(resumen.valor->expectedCash, 69999.5);
        const auto informe = esperar(caja.getReport(sesion));
        QVERIFY(informe.ok());
        const QJsonObject salidas = informe.valor->value("cashOut").toObject();
        // In the report the total is a text with two decimals, whereas the summary gives a number,
        // so the two are compared in different forms.
        QCOMPARE(salidas.value("total").toString(), QStringLiteral("30000.50"));
        QCOMPARE(salidas.value("expenses").toArray().at(0).toObject().value("description").toString(),
                 QStringLiteral("Bombillos"));
        // The count above has already shown that there is one such row, so the search finds it and
        // the result can be read directly.
        const QString id =
            std::find_if(gastos->expenses().cbegin(), gastos->expenses().cend(), [](const ExpenseModel &e) {
                return e.description() == "Bombillos";
            })->id();
        QVERIFY(esperar(gastos->voidExpense(id, kCentro)).ok());
        // The summary is asked for again and not kept from before; the voided expense no longer
        // lowers it and the opening amount is back.
        QCOMPARE(esperar(caja.getSummary(sesion)).valor->expectedCash, 100000.0);
    }

    // One bad element fails the whole load: the list stays, the flag is down, the listeners heard
    // both the start and the end, and the reason names the key.
    void aBadElementFailsTheWholeLoad_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QJsonValue>("respuesta");
        QTest::addColumn<QString>("nombra");
        // The first element is good and the second is not, which shows that the good one is not
        // let into the list by itself.
        QTest::newRow("an expense amount with grouping and a comma")
            << "gastos" << QJsonValue(QJsonArray{gasto("e1"), gasto("e2", "12.000,50")}) << "amount";
        // This element has nothing but its id, and the reason names the missing category.
        QTest::newRow("an expense without its category")
            << "gastos" << QJsonValue(QJsonArray{QJsonObject{{"id", "e3"}}}) << "categoryId";
        QTest::newRow("expenses not a list") << "gastos" << QJsonValue(QJsonObject{}) << "lista de gastos";
        // The fault is one level down: the purchase has its id and date, but its payment has no
        // date of payment. That is enough to refuse the whole list.
        QTest::newRow("a payable with an unreadable payment")
            << "cuentas"
            << QJsonValue(QJsonArray{QJsonObject{{"id", "p1"},
                                                 {"expenseDate", "2024-05-01T15:00:00Z"},
                                                 {"abonos", QJsonArray{QJsonObject{{"id", "a1"}}}}}})
            << "pagadoEl";
        QTest::newRow("a payable that is a text")
            << "cuentas" << QJsonValue(QJsonArray{"p1"}) << "cuenta por pagar";
        // The key is there with a null value, which is refused although the supplier does have a
        // name key.
        QTest::newRow("a supplier named null")
            << "proveedores" << QJsonValue(QJsonArray{QJsonObject{{"id", "s1"}, {"name", QJsonValue()}}})
            << "name";
        QTest::newRow("a category without id")
            << "categorias" << QJsonValue(QJsonArray{QJsonObject{{"name", "X"}}}) << "id";
    }
    void aBadElementFailsTheWholeLoad() {
        QFETCH(QString, lista);
        QFETCH(QJsonValue, respuesta);
        QFETCH(QString, nombra);
        // Which address serves each list, so the bad answer is scripted for the very request the
        // load will make.
        const QHash<QString, QString> rutas{{"gastos", "/expenses"},
                                            {"cuentas", "/cuentas-por-pagar"},
                                            {"proveedores", "/suppliers"},
                                            {"categorias", "/expenses/categories"}};
        // Used twice with the same arguments, first against the real route and then against the
        // scripted answer, so the answer is the one thing that differs.
        const auto cargar = [&]() -> Resultado<void> {
            if (lista == "gastos") return esperar(gastos->loadExpenses(kCentro));
            if (lista == "cuentas") return esperar(gastos->cargarCuentasPorPagar(kCentro, true));
            if (lista == "proveedores") return esperar(proveedores->loadSuppliers());
            return esperar(gastos->loadCategories());
        };
        // The ids of the list under test, taken before and after the bad load.
        const auto foto = [&]() -> QStringList {
            if (lista == "gastos") return idsDe(gastos->expenses());
            if (lista == "cuentas") return idsDe(gastos->cuentasPorPagar());
            QStringList out;
            if (lista == "proveedores")
                for (const SupplierModel &s : proveedores->suppliers())
                    out << s.id();
            else
                for (const ExpenseCategoryModel &c : gastos->categories())
                    out << c.id();
            return out;
        };
        QVERIFY(cargar().ok());
        const QStringList antes = foto();
        // An empty list would look the same whether it was kept or wiped, so the check needs at
        // least one row to start with.
        QVERIFY(!antes.isEmpty());
        b.script({{"method", "GET"}, {"path", rutas.value(lista)}, {"times", 1}, {"body", respuesta}});
        // Both spies are made after the good load, so they count the signals of the bad one alone.
        QSignalSpy cambiosGastos(gastos.get(), &ExpensesProvider::changed);
        QSignalSpy cambiosProveedores(proveedores.get(), &SuppliersProvider::changed);
        const Resultado<void> r = cargar();
        // The answer did arrive and was valid JSON, so the failure has to be one of decoding, not
        // of the network or of a refusal by the server.
        QVERIFY(r.lanzo<DecodingException>());
        QVERIFY2(r.mensaje().contains(nombra), qPrintable(r.mensaje()));
        QCOMPARE(foto(), antes);
        QVERIFY(!gastos->isLoading() && !gastos->cargandoCuentas() && !proveedores->isLoading());
        // Categories have no busy flag and a failed load of them tells nobody.
        const int esperados = lista == "categorias" ? 0 : 2;
        // The two counts are added because just one of the holders takes part in a row; a signal
        // from the other would raise the sum and fail it.
        QCOMPARE(cambiosGastos.count() + cambiosProveedores.count(), esperados);
        // The provider keeps the same text the caller received, each of its two lists in its own
        // place.
        if (lista == "gastos") QCOMPARE(gastos->errorDeGastos(), r.mensaje());
        if (lista == "cuentas") QCOMPARE(gastos->errorDeCuentas(), r.mensaje());
    }

    // Stored on the server, then the reload fails: the change is reported as done (a retry would book
    // it twice) with the reload's reason apart, and the list keeps what it showed until a load works.
    void aStoredChangeWhoseReloadFailsIsReportedStored_data() {
        QTest::addColumn<QString>("cambio");
        QTest::newRow("new expense") << "crear";
        QTest::newRow("void an expense") << "anular";
        QTest::newRow("a payment") << "abonar";
        QTest::newRow("void a payment") << "anularAbono";
    }
    void aStoredChangeWhoseReloadFailsIsReportedStored() {
        QFETCH(QString, cambio);
        // Payments reload the payables and the rest reload the expenses. This decides which list
        // is made to fail and which reason is read afterwards.
        const bool deCuentas = cambio == "abonar" || cambio == "anularAbono";
        QVERIFY(esperar(gastos->loadExpenses(kCentro)).ok());
        QVERIFY(esperar(gastos->cargarCuentasPorPagar(kCentro)).ok());
        const QStringList gastosAntes = idsDe(gastos->expenses());
        // Whole rows and not just ids: a payment leaves the ids as they are and changes the
        // amounts in the row, so ids alone would not show a change.
        const QList<CuentaPorPagar> cuentasAntes = gastos->cuentasPorPagar();
        // Just the GET is scripted, so the change goes to the real route and is stored. It applies
        // once, which lets the later load get through.
        b.script({{"method", "GET"},
                  {"path", deCuentas ? "/cuentas-por-pagar" : "/expenses"},
                  {"times", 1},
                  {"status", 503},
                  {"body", QJsonObject{{"message", "Servidor ocupado"}}}});
        Resultado<std::optional<QString>> r;
        if (cambio == "crear") {
            NuevoGasto g;
            g.branchId = kCentro;
            g.categoryId = QStringLiteral("expcat-mantenimiento");
            g.clientRequestId = QStringLiteral("crid-una-vez");
            g.amount = 45000;
            g.description = QStringLiteral("Plomero");
            g.expenseDate = QDateTime::currentDateTime();
            r = esperar(gastos->createExpense(g));
        } else if (cambio == "anular") {
            r = esperar(gastos->voidExpense("exp-demo-gas", kCentro));
        } else if (cambio == "abonar") {
            r = esperar(
                gastos->abonar(kCentro, "crid-abono-una-vez", "exp-demo-fruver", "CASH", false, 1000));
        } else {
            r = esperar(gastos->anularAbono(kCentro, "exp-demo-carnes", "abono-demo-carnes-1"));
        }
        // No error in the outer result, even though the reload failed; that failure is looked for
        // inside the value on the next line.
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(r.valor->value_or(QStringLiteral("<sin fallo>")), QStringLiteral("Servidor ocupado"));
        QCOMPARE(deCuentas ? gastos->errorDeCuentas() : gastos->errorDeGastos(),
                 QStringLiteral("Servidor ocupado"));
        // The list of the failed reload keeps its old rows, and the other one was not asked for
        // again, so both must match what was there before.
        QCOMPARE(idsDe(gastos->expenses()), gastosAntes);
        QCOMPARE(gastos->cuentasPorPagar(), cuentasAntes);
        QVERIFY(!gastos->isLoading() && !gastos->cargandoCuentas());
        // The next load shows what was stored, and the reason goes.
        if (deCuentas) {
            QVERIFY(esperar(gastos->cargarCuentasPorPagar(kCentro)).ok());
            // The rows differ now, so the payment or its void had been stored although the screen
            // could not show it at the time.
            QVERIFY(gastos->cuentasPorPagar() != cuentasAntes);
            QCOMPARE(gastos->errorDeCuentas(), QString());
        } else {
            QVERIFY(esperar(gastos->loadExpenses(kCentro)).ok());
            QCOMPARE(gastos->errorDeGastos(), QString());
            if (cambio == "crear") {
                // One more than before and no other: the new expense was booked once.
                QCOMPARE(gastos->expenses().size(), gastosAntes.size() + 1);
            } else {
                // A voided expense stays in the list, so the proof is its mark and not a smaller
                // count.
                const auto gas = std::find_if(gastos->expenses().cbegin(), gastos->expenses().cend(),
                                              [](const ExpenseModel &e) { return e.id() == "exp-demo-gas"; });
                QVERIFY(gas != gastos->expenses().cend() && gas->voided());
            }
        }
    }

    // A refused or unanswered change reaches the caller and reloads nothing.
    void aFailedChangeReachesTheCallerWithoutReload_data() {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<QString>("mensaje");
        // An empty object in the second column means nothing is scripted and the real route
        // answers. An empty text in the third means that a network failure is expected instead of
        // a message from the server.
        QTest::newRow("expense refused by the server's own check")
            << "crear" << QJsonObject{} << "La categoría del gasto no existe";
        QTest::newRow("expense without an answer") << "crear" << QJsonObject{{"drop", true}} << "";
        QTest::newRow("payment over the balance")
            << "abonar" << QJsonObject{} << "El abono supera el saldo de la cuenta";
        QTest::newRow("payment without an answer") << "abonar" << QJsonObject{{"drop", true}} << "";
        // The demo's meat purchase already has a payment, and the server wants that one voided
        // first.
        QTest::newRow("void refused")
            << "anular" << QJsonObject{} << "Anula primero los abonos de esta compra";
    }
    void aFailedChangeReachesTheCallerWithoutReload() {
        QFETCH(QString, cambio);
        QFETCH(QJsonObject, respuesta);
        QFETCH(QString, mensaje);
        // Completes the scripted answer with the method and path of the change. For payments the
        // path has :id in the place of the purchase, so the row does not have to name it.
        if (!respuesta.isEmpty()) {
            respuesta.insert("method", cambio == "anular" ? "PATCH" : "POST");
            respuesta.insert("path", cambio == "crear" ? "/expenses" : "/expenses/:id/abonos");
            b.script(respuesta);
        }
        Resultado<std::optional<QString>> r;
        if (cambio == "crear") {
            NuevoGasto g;
            g.branchId = kCentro;
            g.categoryId = QStringLiteral("no-existe");
            g.clientRequestId = QStringLiteral("crid-malo");
            g.amount = 1000;
            g.description = QStringLiteral("X");
            g.expenseDate = QDateTime::currentDateTime();
            r = esperar(gastos->createExpense(g));
        } else if (cambio == "abonar") {
            // The hundredth makes the amount go over the balance, so the refusal comes from the
            // server's own sum and not from a script.
            r = esperar(gastos->abonar(kCentro, "crid-de-mas", "exp-demo-fruver", "CASH", false, 250000.01));
        } else {
            r = esperar(gastos->voidExpense("exp-demo-carnes", kCentro));
        }
        // Two kinds of failure that a caller has to tell apart: without an answer it is not known
        // whether the change was stored, while a refusal carries the server's reason.
        if (mensaje.isEmpty()) {
            QVERIFY(r.lanzo<NetworkException>());
        } else {
            QVERIFY(r.lanzo<ApiException>());
            QCOMPARE(r.mensaje(), mensaje);
        }
        // The network layer may send a dropped POST again by itself; no list is asked for either way.
        const QStringList enviados = trafico();
        // Without this the next check would pass on an empty log, because none_of is true when
        // there is nothing to look at.
        QVERIFY(!enviados.isEmpty());
        QVERIFY2(std::none_of(enviados.cbegin(), enviados.cend(),
                              [](const QString &p) { return p.startsWith("GET"); }),
                 qPrintable(enviados.join(", ")));
    }

    // Two loads of one list overlap: the list shows the reply of the one started last, and its busy
    // flag stays up until that one ends, whichever answers first.
    void theLatestRequestWinsItsList_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<bool>("primeroMasLento");
        QTest::addColumn<bool>("primeroFalla");
        QTest::newRow("expenses, the first answers last") << "gastos" << true << false;
        // The older load fails after the newer one has ended. Its reason must not appear over a
        // list that loaded well.
        QTest::newRow("expenses, the first fails last") << "gastos" << true << true;
        QTest::newRow("expenses, the second answers last") << "gastos" << false << false;
        QTest::newRow("payables, the first answers last") << "cuentas" << true << false;
        QTest::newRow("payables, the second answers last") << "cuentas" << false << false;
        QTest::newRow("suppliers, the first answers last") << "proveedores" << true << false;
    }
    void theLatestRequestWinsItsList() {
        QFETCH(QString, lista);
        QFETCH(bool, primeroMasLento);
        QFETCH(bool, primeroFalla);
        QString primera, segunda;
        QJsonValue cuerpoPrimera, cuerpoSegunda;
        if (lista == "gastos") {
            // Each load has its own query, so each scripted answer belongs to one of them whatever
            // the order they arrive in. The category ids have to match those the loads below pass.
            primera = "/expenses?branchId=branch-centro&categoryId=c-primera";
            segunda = "/expenses?branchId=branch-centro&categoryId=c-segunda";
            cuerpoPrimera = QJsonArray{gasto("de-la-primera")};
            cuerpoSegunda = QJsonArray{gasto("de-la-segunda")};
        } else if (lista == "cuentas") {
            // For the payables the two loads are told apart by the switch: on for the first and
            // off for the second.
            primera = "/cuentas-por-pagar?branchId=branch-centro&incluirPagadas=true";
            segunda = "/cuentas-por-pagar?branchId=branch-centro&incluirPagadas=false";
            const auto cuenta = [](const char *id) {
                return QJsonArray{QJsonObject{{"id", id}, {"expenseDate", "2024-05-01T15:00:00Z"}}};
            };
            cuerpoPrimera = cuenta("de-la-primera");
            cuerpoSegunda = cuenta("de-la-segunda");
        } else {
            // Suppliers have no filter, so both requests look the same, and it is the order of the
            // scripts that decides which answer each one gets.
            primera = segunda = "/suppliers";
            cuerpoPrimera = QJsonArray{QJsonObject{{"id", "de-la-primera"}, {"name", "A"}}};
            cuerpoSegunda = QJsonArray{QJsonObject{{"id", "de-la-segunda"}, {"name", "B"}}};
        }
        // The held answer belongs to the first load or to the second according to the row; the
        // quick one gets the other. Each is for one request.
        QJsonObject lenta{
            {"method", "GET"}, {"path", primeroMasLento ? primera : segunda}, {"times", 1}, {"hold", true}};
        QJsonObject rapida{{"method", "GET"}, {"path", primeroMasLento ? segunda : primera}, {"times", 1}};
        lenta.insert("body", primeroMasLento ? cuerpoPrimera : cuerpoSegunda);
        rapida.insert("body", primeroMasLento ? cuerpoSegunda : cuerpoPrimera);
        // The rows that set this also have the slow first load, so the failure goes to the first.
        // Inserting the body again replaces the list put there before.
        if (primeroFalla) {
            lenta.insert("status", 500);
            lenta.insert("body", QJsonObject{{"message", "Tarde y mal"}});
        }
        // Scripts answer in the order they were given: for one path, the first asked gets the first.
        // The slow one's reply waits until the quick one's has been seen.
        QString retenida;
        // The first supplier load has to meet the held answer, so that script goes in first. In
        // the other rows the paths differ or the quick answer is the one due first.
        if (lista == "proveedores" && primeroMasLento) {
            retenida = b.script(lenta);
            b.script(rapida);
        } else {
            b.script(rapida);
            retenida = b.script(lenta);
        }

        const auto ids = [&]() -> QStringList {
            if (lista == "gastos") return idsDe(gastos->expenses());
            if (lista == "cuentas") return idsDe(gastos->cuentasPorPagar());
            QStringList out;
            for (const SupplierModel &s : proveedores->suppliers())
                out << s.id();
            return out;
        };
        // Each list has its own flag, so the test reads the one that belongs to the row.
        const auto ocupado = [&]() {
            return lista == "gastos"    ? gastos->isLoading()
                   : lista == "cuentas" ? gastos->cargandoCuentas()
                                        : proveedores->isLoading();
        };
        // Hands back the provider's own task without waiting for it, so that two loads can be
        // under way at once.
        const auto cargar = [&](bool laPrimera) -> QCoro::Task<void> {
            if (lista == "gastos")
                return gastos->loadExpenses(kCentro, laPrimera ? QStringLiteral("c-primera")
                                                               : QStringLiteral("c-segunda"));
            if (lista == "cuentas") return gastos->cargarCuentasPorPagar(kCentro, laPrimera);
            return proveedores->loadSuppliers();
        };
        // Shared with the coroutine that fills it. If a check fails and the test returns early, a
        // load that ends later still has somewhere to write.
        auto uno = std::make_shared<Resultado<void>>();
        auto dos = std::make_shared<Resultado<void>>();
        // Captures nothing and takes both arguments by value, so what the coroutine needs lives in
        // its own frame. The error is caught and kept, because the test waits for the end by
        // polling and not by awaiting.
        const auto correr = [](QCoro::Task<void> t,
                               std::shared_ptr<Resultado<void>> out) -> QCoro::Task<void> {
            try {
                co_await std::move(t);
            } catch (...) {
                out->error = std::current_exception();
            }
            // Set after the error has been stored and on both ways out, so whoever sees it true
            // can already read the result.
            out->terminado = true;
        };
        // A QCoro task starts running when it is called, up to its first wait, so the first load
        // is asked for before the second and both are open from here.
        auto t1 = correr(cargar(true), uno);
        auto t2 = correr(cargar(false), dos);
        QVERIFY(ocupado());
        if (primeroMasLento) {
            // Waits while the event loop runs, which the replies need in order to arrive.
            QTRY_VERIFY(dos->terminado);
            QVERIFY(!uno->terminado);
            // The first load is still open, yet the flag is down: it follows the latest load and
            // not the number of open ones.
            QVERIFY(!ocupado());
            QCOMPARE(ids(), QStringList{"de-la-segunda"});
            // Makes sure the server really has the request on hold before letting it go; a release
            // that came too early would find none to free.
            QTRY_COMPARE(b.held(retenida), 1);
            QCOMPARE(b.release(retenida), 1);
            QTRY_VERIFY(uno->terminado);
        } else {
            // The older load ends first here, with a good answer that has already been overtaken.
            QTRY_VERIFY(uno->terminado);
            QVERIFY(!dos->terminado);
            // The first has answered, but the list is waiting for the second and shows nothing of it.
            QVERIFY(ocupado());
            QVERIFY(!ids().contains("de-la-primera"));
            QTRY_COMPARE(b.held(retenida), 1);
            QCOMPARE(b.release(retenida), 1);
            QTRY_VERIFY(dos->terminado);
        }
        QCOMPARE(ids(), QStringList{"de-la-segunda"});
        QVERIFY(!ocupado());
        // Neither caller gets an error, not even the one whose answer was a 500: the failure of an
        // overtaken load is set aside along with its contents.
        QVERIFY(!uno->error && !dos->error);
        if (lista == "gastos") QCOMPARE(gastos->errorDeGastos(), QString());
    }

    // A sign-out puts back every start value, the stored filter and the switch included, and a reply
    // still on its way is set aside.
    void signOutReturnsEverythingToItsStart() {
        QVERIFY(esperar(gastos->loadCategories()).ok());
        // The early start date puts a bound in the stored filter and still lets the demo's
        // expenses through, so the list has something to lose.
        QVERIFY(esperar(gastos->loadExpenses(kCentro, QStringLiteral("expcat-servicios"), QDate(2020, 1, 1)))
                    .ok());
        QVERIFY(esperar(gastos->cargarCuentasPorPagar(kCentro, true)).ok());
        QVERIFY(esperar(proveedores->loadSuppliers()).ok());
        // Shows that there is something to clear; otherwise empty lists after the sign-out would
        // prove nothing.
        QVERIFY(!gastos->expenses().isEmpty() && !gastos->cuentasPorPagar().isEmpty());
        // Both replies are kept back until the session has ended.
        const QString gastosRetenidos = b.script({{"method", "GET"},
                                                  {"path", "/expenses"},
                                                  {"times", 1},
                                                  {"holdReply", true},
                                                  {"passthrough", true}});
        const QString proveedoresRetenidos = b.script({{"method", "GET"},
                                                       {"path", "/suppliers"},
                                                       {"times", 1},
                                                       {"holdReply", true},
                                                       {"passthrough", true}});
        // Started and not awaited: both loads must still be open when the session ends.
        auto tarde = gastos->loadExpenses(kCentro);
        auto tardeProveedores = proveedores->loadSuppliers();
        // Waits until the server has each reply ready and held, so the sign-out is certain to fall
        // between request and reply.
        QTRY_COMPARE(b.held(gastosRetenidos), 1);
        QTRY_COMPARE(b.held(proveedoresRetenidos), 1);
        QVERIFY(esperar(auth->logout()).ok());
        // Checked twice, right after the sign-out and again when the late replies have come in,
        // since either moment could leave something behind.
        const auto alEmpezar = [this] {
            QVERIFY(gastos->categories().isEmpty());
            QVERIFY(gastos->expenses().isEmpty());
            QVERIFY(gastos->cuentasPorPagar().isEmpty());
            QVERIFY(!gastos->isLoading() && !gastos->cargandoCuentas() && !gastos->verPagadas());
            QVERIFY(!gastos->categoryId() && !gastos->from() && !gastos->to());
            QVERIFY(proveedores->suppliers().isEmpty() && !proveedores->isLoading());
        };
        alEmpezar();
        QCOMPARE(b.release(gastosRetenidos), 1);
        QCOMPARE(b.release(proveedoresRetenidos), 1);
        // The late loads end without an error, so nobody is shown a failure for a session that is
        // over; what they brought is not kept.
        QVERIFY(esperar(std::move(tarde)).ok());
        QVERIFY(esperar(std::move(tardeProveedores)).ok());
        alEmpezar();
        // The next person's first loads carry no filter and the switch off.
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        b.clearRequests();
        // Called with no filter at all, so a category or date left from the person before would
        // show up in the query below.
        QVERIFY(esperar(gastos->loadExpenses(kCentro)).ok());
        QVERIFY(esperar(gastos->cargarCuentasPorPagar(kCentro)).ok());
        QCOMPARE(trafico(),
                 (QStringList{"GET /expenses?branchId=branch-centro",
                              "GET /cuentas-por-pagar?branchId=branch-centro&incluirPagadas=false"}));
    }

    // What the later screens read, as QML sees it: both holders come from the root's registry, the
    // rows carry their fields, and a sign-out empties them.
    void theRecordsReachQml() {
        // Declared before the application that uses it, so the folder is removed after the
        // application is gone.
        QTemporaryDir carpeta;
        // A complete application with its own session and holders, separate from the ones in the
        // fixture; that is why it needs its own login.
        FogonaroApp app(plataformaDePrueba(carpeta));
        AuthProvider *sesion = app.get<AuthProvider>();
        QVERIFY(esperar(sesion->login(kGerente, kClaveDemo)).ok());
        auto *registrados = app.get<ExpensesProvider>();
        QVERIFY(esperar(registrados->loadCategories()).ok());
        QVERIFY(esperar(registrados->loadExpenses(kCentro)).ok());
        QVERIFY(esperar(registrados->cargarCuentasPorPagar(kCentro)).ok());
        QVERIFY(esperar(app.get<SuppliersProvider>()->loadSuppliers()).ok());

        // Created after the application and so destroyed before it, while the objects its bindings
        // read still exist.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent componente(&engine);
        // The properties are bindings, not copies, so they follow the lists after the object has
        // been made. The ones that read the first payable check that it exists, because the list
        // becomes empty at the sign-out.
        componente.setData(QByteArrayLiteral(R"(
            import QtQml
            import Fogonaro
            QtObject {
                property int gastos: ExpensesProvider.expenses.count
                property string ultimo: ExpensesProvider.expenses.get(0).description
                property string categoria: ExpensesProvider.categories.get(0).name
                property var vencida: ExpensesProvider.cuentasPorPagar.get(0)
                property bool estaVencida: vencida ? vencida.vencida : false
                property int dias: vencida ? vencida.diasParaVencer : 0
                property real abonado: vencida ? vencida.abonos[0].amount : 0
                property bool sinVencer: ExpensesProvider.cuentasPorPagar.get(1).vencida
                property string telefono: SuppliersProvider.suppliers.get(2).phone
                property string proveedor: SuppliersProvider.suppliers.get(0).name
                property bool conPagadas: ExpensesProvider.verPagadas
            })"),
                           QUrl(QStringLiteral("gastos.qml")));
        // Gives null if the text does not compile or an import is not found, and the next check
        // then prints the reasons.
        std::unique_ptr<QObject> lectura(componente.create());
        QVERIFY2(lectura, qPrintable(componente.errorString()));
        QCOMPARE(lectura->property("gastos").toInt(), 4);
        QCOMPARE(lectura->property("ultimo").toString(), QStringLiteral("Frutas y verduras"));
        QCOMPARE(lectura->property("categoria").toString(), QStringLiteral("Compra de insumos"));
        QVERIFY(lectura->property("estaVencida").toBool());
        // Negative means past its date: -5 is five days overdue, in line with the flag checked
        // above it.
        QCOMPARE(lectura->property("dias").toInt(), -5);
        QCOMPARE(lectura->property("abonado").toDouble(), 180000.0);
        QVERIFY(!lectura->property("sinVencer").toBool());
        // This supplier has no phone, and QML sees that as an empty text and not as undefined.
        QCOMPARE(lectura->property("telefono").toString(), QString());
        QCOMPARE(lectura->property("proveedor").toString(), QStringLiteral("Carnes El Llano"));
        QVERIFY(!lectura->property("conPagadas").toBool());

        QVERIFY(esperar(sesion->logout()).ok());
        // The same QML object is read again without being rebuilt, so the new count shows that the
        // sign-out reached the binding.
        QCOMPARE(lectura->property("gastos").toInt(), 0);
        app.socket().disconnect();
    }

    // Only what was typed goes out; the new supplier joins the end of the list.
    void aNewSupplierSendsOnlyWhatWasTyped_data() {
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("correo");
        QTest::addColumn<QString>("cuerpo");
        // The blank phone and e-mail are left out of the body altogether, not sent as empty texts;
        // the other rows add one key for each field that was filled in.
        QTest::newRow("name only") << ""
                                   << ""
                                   << R"({"name":"Gas Sur"})";
        QTest::newRow("with a phone") << "3001234567"
                                      << ""
                                      << R"({"name":"Gas Sur","phone":"3001234567"})";
        QTest::newRow("with an e-mail") << ""
                                        << "gas@sur.co"
                                        << R"({"name":"Gas Sur","email":"gas@sur.co"})";
        QTest::newRow("with both") << "300"
                                   << "gas@sur.co"
                                   << R"({"name":"Gas Sur","phone":"300","email":"gas@sur.co"})";
    }
    void aNewSupplierSendsOnlyWhatWasTyped() {
        QFETCH(QString, telefono);
        QFETCH(QString, correo);
        QFETCH(QString, cuerpo);
        // The list is loaded first, so that the new supplier has rows to come after.
        QVERIFY(esperar(proveedores->loadSuppliers()).ok());
        const QList<SupplierModel> antes = proveedores->suppliers();
        QSignalSpy cambios(proveedores.get(), &SuppliersProvider::changed);
        const auto r = esperar(proveedores->createSupplier("Gas Sur", telefono, correo));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // Compared as raw text, so an extra empty key or another order would fail the row.
        QCOMPARE(cuerpoDe("POST", "/suppliers"), cuerpo);
        QCOMPARE(cambios.count(), 1);
        // The first rows, as many as there were before, must be equal to the old list: the new one
        // is added without moving or altering them.
        QCOMPARE(proveedores->suppliers().mid(0, antes.size()), antes);
        QCOMPARE(proveedores->suppliers().constLast(), *r.valor);
        // A phone that was not typed comes back as no value at all. The marker keeps that apart
        // from an empty text, which would fail the comparison.
        QCOMPARE(r.valor->phone().value_or(QStringLiteral("<sin>")),
                 telefono.isEmpty() ? QStringLiteral("<sin>") : telefono);
        QCOMPARE(r.valor->email().value_or(QStringLiteral("<sin>")),
                 correo.isEmpty() ? QStringLiteral("<sin>") : correo);
        // A refusal changes nothing.
        const auto mal = esperar(proveedores->createSupplier("", "", ""));
        // An empty name is still sent, and it is the server that refuses it; the size below then
        // still counts just the one supplier added above.
        QVERIFY(mal.lanzo<ApiException>());
        QCOMPARE(proveedores->suppliers().size(), antes.size() + 1);
    }
};

// The class is declared in a source file, so the code moc generates for its Q_OBJECT has to be
// included here, after the class itself.
FOG_QTEST_MAIN(TestExpensesProvider)
#include "tst_expenses_provider.moc"
