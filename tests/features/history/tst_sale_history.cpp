// The sales history: the entry's texts (origin, payment methods, closing time), the range label, the
// page query, paging 45 sales at 30 a page against the fake back end, a number search, replies
// without "ventas" or "total", a failed page, a superseded search's late reply, the sign-out, and the
// screen state's criteria without a branch.
#include "core/fechas.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/history/sale_history_models.h"
#include "features/history/sale_history_provider.h"
#include "features/history/sale_history_state.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The total travels as text, "1000.00", and theRowsTexts expects it to come out as
// Money::format(1000). The keys left out here (channel, table, closing time) make this the barest
// sale, and each test adds the ones it needs.
QJsonObject venta(const char *id, int numero) {
    return QJsonObject{{"id", id}, {"orderNumber", numero}, {"total", "1000.00"}};
}
const QString kCentro = QStringLiteral("branch-centro");
} // namespace

// The back end, the client, the channel and the store live for the whole run, while the two
// providers are rebuilt by init() for each test. The providers are declared after the objects they
// are built on, so even without cleanup() they would be destroyed first.
class TestSaleHistory : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<SaleHistoryProvider> historial;
    // Yesterday at 00:00 to today at 23:59:59.999, set by init() for the tests that call the
    // provider directly instead of going through the screen state.
    QDateTime desde, hasta;

    // Holds the history requests recorded since the last clearRequests(), so its size is how many
    // pages the test really asked for.
    QJsonArray pedidos() { return b.requests(QStringLiteral("method=GET&path=/orders/historial")); }
    // An index with no request behind it gives an empty string, because QJsonArray::at returns
    // Undefined out of range. A check that something is absent from the URL therefore proves
    // something only beside one that finds text in it.
    QString url(qsizetype i) { return pedidos().at(i).toObject().value("url").toString(); }
    // `retenida`: the page waits until the test releases the script whose id this answers.
    QString servir(const QJsonObject &pagina, bool retenida = false) {
        // One script answers one request, so tests that need several replies queue one for each.
        // The returned id is what held() and release() take for a retained page.
        return b.script({{"method", "GET"},
                         {"path", "/orders/historial"},
                         {"times", 1},
                         {"body", pagina},
                         {"hold", retenida}});
    }

private slots:
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }
    // The order counts: the client gets its address and loses the previous test's token before the
    // login uses it, and the request log is emptied only after the login.
    void init() {
        b.reset();
        // A scripted reply that an earlier test left unused would otherwise answer this test's
        // first matching request.
        b.control("DELETE", "/__test/scripts");
        ServerAddress::set(b.address());
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        historial = std::make_unique<SaleHistoryProvider>(api, *auth);
        // The history is asked for as a signed-in cashier. A login that brings no value counts as
        // false here, so a failed sign-in stops the test in init() instead of showing up later as
        // a puzzling history error.
        QVERIFY(esperar(auth->login(kCajero, kClaveDemo)).valor.value_or(false));
        std::tie(desde, hasta) =
            SaleHistoryState::limitesDe(QDate::currentDate().addDays(-1), QDate::currentDate());
        // Drops what the login sent, so that the recorded requests are the test's own.
        b.clearRequests();
        Money::restablecer();
    }
    void cleanup() {
        // The history was built with a reference to *auth, so it has to go before the provider it
        // refers to.
        historial.reset();
        auth.reset();
    }

    // The rows fix the precedence: a table name wins over the channel, then a known channel gives
    // its own text, and anything else ends as "Salón".
    void origen_data() {
        QTest::addColumn<QJsonValue>("canal");
        QTest::addColumn<QJsonValue>("mesa");
        QTest::addColumn<QString>("origen");
        // Undefined stands for a key missing from the reply, which is a different case from a key
        // present with null; the delivery row uses null for its table.
        const QJsonValue nada(QJsonValue::Undefined);
        QTest::newRow("no channel, no table") << nada << nada << "Salón";
        // A bare "5" gets the word in front and becomes "Mesa 5", while "Mesa terraza" in the next
        // row already carries it and is not given a second one.
        QTest::newRow("dine-in with a table") << QJsonValue("DINE_IN") << QJsonValue("5") << "Mesa 5";
        QTest::newRow("a table whatever the channel")
            << QJsonValue("DELIVERY") << QJsonValue("Mesa terraza") << "Mesa terraza";
        QTest::newRow("delivery") << QJsonValue("DELIVERY") << QJsonValue(QJsonValue::Null) << "Domicilio";
        QTest::newRow("takeout") << QJsonValue("TAKEOUT") << nada << "Para llevar";
        QTest::newRow("platform") << QJsonValue("PLATFORM") << nada << "Plataforma";
        QTest::newRow("counter without a table") << QJsonValue("COUNTER") << nada << "Mostrador";
        QTest::newRow("an unknown channel") << QJsonValue("OTRO") << nada << "Salón";
    }
    void origen() {
        QFETCH(QJsonValue, canal);
        QFETCH(QJsonValue, mesa);
        QFETCH(QString, origen);
        QJsonObject o = venta("v", 1);
        // Null passes this check and is sent as null; only Undefined leaves the key out, so the
        // reader meets both forms.
        if (!canal.isUndefined()) o.insert("channel", canal);
        if (!mesa.isUndefined()) o.insert("tableName", mesa);
        QCOMPARE(SaleHistoryEntry::fromJson(o).origen(), origen);
    }

    void theRowsTexts_data() {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("primera");
        QTest::addColumn<QString>("segunda");
        // One item takes the singular, "1 artículo", and the payment methods are joined with " + "
        // in the order they arrive.
        QTest::newRow("one item, two methods, a waiter")
            << QJsonObject{{"articulos", 1},
                           {"paymentMethods", QJsonArray{"CASH", "CARD"}},
                           {"waiterName", "Andrés"},
                           {"customerName", "Ana"}}
            << "Salón · Ana"
            << "1 artículo · Efectivo + Tarjeta · Andrés";
        // A missing count reads as 0, and absent parts leave no stray " · " behind in either line.
        QTest::newRow("nothing") << QJsonObject{} << "Salón"
                                 << "0 artículos";
        QTest::newRow("an unknown method")
            << QJsonObject{{"articulos", 3}, {"paymentMethods", QJsonArray{"BITCOIN"}}} << "Salón"
            << "3 artículos · Otro";
    }
    void theRowsTexts() {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, primera);
        QFETCH(QString, segunda);
        QJsonObject o = venta("v", 1);
        // None of the rows has a "closedAt", so the second line begins with the item count;
        // fechaYHora covers the line that begins with the time.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            o.insert(it.key(), it.value());
        const SaleHistoryEntry e = SaleHistoryEntry::fromJson(o);
        QCOMPARE(e.primeraLinea(), primera);
        QCOMPARE(e.segundaLinea(), segunda);
        QCOMPARE(e.totalEscrito(), Money::format(1000));
    }

    void fechaYHora_data() {
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<QString>("texto");
        // The twelve-hour clock has no hour 0: 00:30 is written 12:30 a. m. and 12:05 stays 12:05
        // but p. m., while 13:07 turns into 1:07. The minutes keep two digits and the hour is not
        // padded.
        QTest::newRow("00:30") << QTime(0, 30) << "7/3 12:30 a. m.";
        QTest::newRow("09:05") << QTime(9, 5) << "7/3 9:05 a. m.";
        QTest::newRow("12:05") << QTime(12, 5) << "7/3 12:05 p. m.";
        QTest::newRow("13:07") << QTime(13, 7) << "7/3 1:07 p. m.";
        QTest::newRow("23:59") << QTime(23, 59) << "7/3 11:59 p. m.";
    }
    void fechaYHora() {
        QFETCH(QTime, hora);
        QFETCH(QString, texto);
        QCOMPARE(::diaYMesConHoraDoce(QDateTime(QDate(2024, 3, 7), hora)), texto);
        // An instant from the server is shown in local time.
        QJsonObject o = venta("v", 1);
        // The local time is turned into UTC before it is sent, so the row holds whatever the time
        // zone of the machine running the test.
        o.insert("closedAt", QDateTime(QDate(2024, 3, 7), hora).toUTC().toString(Qt::ISODateWithMs));
        // The closing time leads the second line, so only its start is compared; the item count
        // follows the separator.
        QVERIFY(SaleHistoryEntry::fromJson(o).segundaLinea().startsWith(texto + " · "));
    }

    void rangoLegible_data() {
        QTest::addColumn<QDate>("primero");
        QTest::addColumn<QDate>("ultimo");
        QTest::addColumn<QString>("texto");
        // A range whose ends fall on the same day is written once, not as "7/3 — 7/3". The year is
        // never written, not even when the range crosses it.
        QTest::newRow("one day") << QDate(2024, 3, 7) << QDate(2024, 3, 7) << "7/3";
        QTest::newRow("a week") << QDate(2024, 3, 1) << QDate(2024, 3, 7) << "1/3 — 7/3";
        QTest::newRow("across the year") << QDate(2023, 12, 28) << QDate(2024, 1, 2) << "28/12 — 2/1";
    }
    void rangoLegible() {
        QFETCH(QDate, primero);
        QFETCH(QDate, ultimo);
        QFETCH(QString, texto);
        // The limits take in both days whole: the first from midnight and the last up to its final
        // millisecond, so a sale closed at 23:59:30 on the last day still belongs to the range.
        const auto [a, z] = SaleHistoryState::limitesDe(primero, ultimo);
        QCOMPARE(a.time(), QTime(0, 0));
        QCOMPARE(z.time(), QTime(23, 59, 59, 999));
        QCOMPARE(SaleHistoryState::rangoLegible(a, z), texto);
    }

    // 45 closed sales at 30 a page: the first page sets hayMas, the second ends it, each sale once.
    void pagingFortyFiveAtThirty() {
        b.control("POST", "/__test/demo/ventas", QJsonObject{{"cuantas", 45}});
        SaleHistoryState estado;
        BranchProvider branches(api, *auth);
        QVERIFY(esperar(branches.loadBranches()).ok());
        // The state takes the branch from this provider, so it must be chosen before buscar();
        // withoutABranchNothingIsSent shows that otherwise no request leaves.
        branches.selectBranch(kCentro);
        estado.setHistorial(historial.get());
        estado.setBranches(&branches);
        estado.buscar();
        // This wait relies on buscar() marking the fetch as running before it returns. If it did
        // not, the condition would hold at once and the next line would find an empty list.
        QTRY_VERIFY(!historial->cargando());
        QCOMPARE(historial->ventas().size(), 30);
        QVERIFY(historial->hayMas());
        // The total is the server's count for the whole search, not the 30 sales loaded so far.
        QCOMPARE(historial->total(), 45);
        QVERIFY(url(0).contains("branchId=branch-centro&pagina=1&from="));
        QVERIFY(!url(0).contains("numero"));
        estado.mas();
        estado.mas(); // ignored while the fetch runs
        QTRY_VERIFY(!historial->cargando());
        // Page 1 and one page 2. If the second mas() had gone out as well, there would be a third
        // request and the sales of a page could appear twice.
        QCOMPARE(pedidos().size(), 2);
        QVERIFY(url(1).contains("&pagina=2&"));
        QCOMPARE(historial->ventas().size(), 45);
        QVERIFY(!historial->hayMas());
        QCOMPARE(estado.textoDelCierre(), QStringLiteral("45 de 45 ventas"));
        estado.mas();
        QCOMPARE(pedidos().size(), 2);
    }

    void aNumberSearchReplacesTheDates_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("porNumero");
        // The spaces around the number are dropped, so the query carries numero=17. Text that is
        // no number, like empty text, falls back to searching by date.
        QTest::newRow("a number") << " 17 " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not a number") << "diez" << false;
    }
    void aNumberSearchReplacesTheDates() {
        QFETCH(QString, texto);
        QFETCH(bool, porNumero);
        SaleHistoryState estado;
        BranchProvider branches(api, *auth);
        QVERIFY(esperar(branches.loadBranches()).ok());
        branches.selectBranch(kCentro);
        estado.setHistorial(historial.get());
        estado.setBranches(&branches);
        estado.buscarPorNumero(texto);
        QTRY_VERIFY(!historial->cargando());
        QCOMPARE(estado.buscandoPorNumero(), porNumero);
        const QString u = url(0);
        QCOMPARE(u.contains("&numero=17"), porNumero);
        // A number search leaves both dates out, so the chosen range cannot hide the sale being
        // looked for.
        QCOMPARE(u.contains("from="), !porNumero);
        QCOMPARE(u.contains("to="), !porNumero);
        // The texts follow the search that was really made: "diez" was typed in the number box,
        // yet it gets the messages of a date search.
        QCOMPARE(estado.textoVacio(), porNumero ? QStringLiteral("No hay ninguna venta con ese número.")
                                                : QStringLiteral("No hay ventas cerradas en estas fechas."));
        QCOMPARE(estado.textoDelRango(),
                 porNumero ? QStringLiteral("Buscando por número")
                           : SaleHistoryState::rangoLegible(estado.desde(), estado.hasta()));
    }

    // The branches are never loaded here, so none is selected, and both the plain search and the
    // "hoy" shortcut have to stop before the network.
    void withoutABranchNothingIsSent() {
        SaleHistoryState estado;
        BranchProvider branches(api, *auth);
        estado.setHistorial(historial.get());
        estado.setBranches(&branches);
        estado.buscar();
        estado.hoy();
        QCOMPARE(pedidos().size(), 0);
        // Nothing went out: a search made next through the same history is all the server saw.
        QVERIFY(esperar(historial->buscar(kCentro, desde, hasta, std::nullopt)).ok());
        // A request from buscar() or hoy() would be recorded as well and push the count above one.
        QCOMPARE(pedidos().size(), 1);
        QVERIFY2(url(0).contains(QStringLiteral("branchId=") + kCentro), qPrintable(url(0)));
    }

    void repliesMissingTheirCounts_data() {
        QTest::addColumn<QJsonObject>("pagina");
        QTest::addColumn<int>("cuantas");
        QTest::addColumn<bool>("hayMas");
        // The total claims 5 sales but the page brings none, and the paging still ends; trusting
        // the total alone would offer a next page for ever.
        QTest::newRow("no ventas") << QJsonObject{{"total", 5}, {"pagina", 1}, {"porPagina", 30}} << 0
                                   << false;
        QTest::newRow("no total ends the paging")
            << QJsonObject{{"ventas", QJsonArray{venta("a", 1)}}, {"pagina", 1}} << 1 << false;
        // One sale loaded out of 2, at one a page, leaves a second page to ask for. The reply also
        // lacks "pagina", which must not matter.
        QTest::newRow("more to come")
            << QJsonObject{{"ventas", QJsonArray{venta("a", 1)}}, {"total", 2}, {"porPagina", 1}} << 1
            << true;
    }
    void repliesMissingTheirCounts() {
        QFETCH(QJsonObject, pagina);
        QFETCH(int, cuantas);
        QFETCH(bool, hayMas);
        servir(pagina);
        QVERIFY(esperar(historial->buscar(kCentro, desde, hasta, std::nullopt)).ok());
        QCOMPARE(historial->ventas().size(), cuantas);
        QCOMPARE(historial->hayMas(), hayMas);
        // A missing field is read as a default and is not reported to the user as a failure.
        QVERIFY(!historial->hayError());
    }

    // A failed further page keeps the list and shows its message; a new search clears it.
    void aFailedPageKeepsTheList() {
        // One sale out of two leaves hayMas true, so there is a further page for traerMas to ask
        // for and fail at.
        servir(QJsonObject{{"ventas", QJsonArray{venta("a", 1)}}, {"total", 2}, {"porPagina", 1}});
        QVERIFY(esperar(historial->buscar(kCentro, desde, hasta, std::nullopt)).ok());
        b.script({{"method", "GET"},
                  {"path", "/orders/historial"},
                  {"times", 1},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Se cayó"}}}});
        // The task itself ends well although the server answers 500: the failure is kept in
        // error() for the screen, so a caller that looks only at ok() would miss it.
        QVERIFY(esperar(historial->traerMas(kCentro, desde, hasta, std::nullopt)).ok());
        QCOMPARE(historial->error().value_or(QString()), QStringLiteral("Se cayó"));
        QCOMPARE(historial->ventas().size(), 1);
        // The paging stays open after the failure, so the same page can be asked for again.
        QVERIFY(historial->hayMas());
        // The new search must replace the list, not add to it: afterwards only "b" is left,
        // without the "a" loaded before.
        servir(QJsonObject{{"ventas", QJsonArray{venta("b", 2)}}, {"total", 1}});
        QVERIFY(esperar(historial->buscar(kCentro, desde, hasta, std::nullopt)).ok());
        QVERIFY(!historial->hayError());
        QCOMPARE(historial->ventas().size(), 1);
        QCOMPARE(historial->ventas().at(0).id(), QStringLiteral("b"));
    }

    // The earlier search's reply arrives after the new one's: it neither adds sales nor ends the new
    // search's fetch.
    void aSupersededSearchsLateReplyIsSetAside() {
        const QString vieja =
            servir(QJsonObject{{"ventas", QJsonArray{venta("vieja", 1)}}, {"total", 1}}, true);
        auto primera = historial->buscar(kCentro, desde, hasta, std::nullopt);
        // Both scripts match the same method and path, so the first request has to be held before
        // the second script exists; otherwise the replies could go to the wrong searches.
        QTRY_COMPARE(b.held(vieja), 1);
        const QString nueva =
            servir(QJsonObject{{"ventas", QJsonArray{venta("nueva", 2)}}, {"total", 1}}, true);
        auto segunda = historial->buscar(kCentro, desde, hasta, 2);
        QTRY_COMPARE(b.held(nueva), 1);
        // The older reply first, while the newer search still waits for its own.
        QCOMPARE(b.release(vieja), 1);
        // A superseded search still finishes without error; its result is simply not applied.
        QVERIFY(esperar(std::move(primera)).ok());
        QVERIFY(historial->ventas().isEmpty());
        // The newer search is still waiting, so the old reply must not switch off the loading mark
        // that now belongs to it.
        QVERIFY(historial->cargando());
        QCOMPARE(b.release(nueva), 1);
        QVERIFY(esperar(std::move(segunda)).ok());
        QVERIFY(!historial->cargando());
        QCOMPARE(historial->ventas().size(), 1);
        QCOMPARE(historial->ventas().at(0).id(), QStringLiteral("nueva"));
    }

    void signOutEmptiesIt() {
        // One sale out of three gives a filled list, a further page and a total of 3, so each of
        // the values checked after the sign-out had something to lose.
        servir(QJsonObject{{"ventas", QJsonArray{venta("a", 1)}}, {"total", 3}, {"porPagina", 1}});
        QVERIFY(esperar(historial->buscar(kCentro, desde, hasta, std::nullopt)).ok());
        // The test never tells the history to clear itself: it learns of the sign-out through the
        // auth provider it was built with, and is already empty when logout() ends.
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(historial->ventas().isEmpty());
        QVERIFY(!historial->hayMas());
        QCOMPARE(historial->total(), 0);
    }
};

// The test class is declared in this .cpp, so the generated .moc has to be included below it;
// without that its meta-object code would be missing at link time.
FOG_QTEST_GUILESS_MAIN(TestSaleHistory)
#include "tst_sale_history.moc"
