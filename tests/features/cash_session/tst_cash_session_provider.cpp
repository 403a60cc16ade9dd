// The cash session state against the fake back end: the open-session load (empty, two open, another
// branch, overlapping loads, a failure before and after the drawer is known), the bodies of open and
// close, the strict reading of amounts, the recent sessions, and the sign-out.
#include "core/app_exceptions.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "features/cash_session/cash_session_provider.h"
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
#include <memory>

using namespace std::chrono_literals;

namespace {
// A session as the server lists it, with only the four keys used here. The amount is a JSON value
// and not a number, so that a test can pass a text, and it defaults to a decimal text.
QJsonObject sesion(const char *id, const QJsonValue &monto = QStringLiteral("50000.00"),
                   const char *estado = "OPEN") {
    return QJsonObject{
        {"id", id}, {"openingAmount", monto}, {"status", estado}, {"openedAt", "2024-05-12T13:00:00.000Z"}};
}
const QString kCentro = QStringLiteral("branch-centro");
const QString kNorte = QStringLiteral("branch-norte");
} // namespace

// The back end and the client are shared by all the tests, while both providers are rebuilt for
// each one, signed in as the cashier. Most tests drive CashSessionProvider directly and check
// three things: its state, how many times it signals a change, and what the back end logged.
class TestCashSessionProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    // Outlives the providers of each test, so init() has to clear the token the last one left in
    // it.
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;
    // Built over `auth` by reference, so it is created after it and destroyed before it.
    std::unique_ptr<CashSessionProvider> cajas;

    // The raw body of the last request to `path`.
    QByteArray cuerpo(const QString &method, const QString &path) {
        // The raw text is returned rather than a parsed object, so that key order and the form of
        // the numbers can be checked. With no request it answers a text that is not JSON and so
        // matches no expected body.
        const QJsonArray r = b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
        return r.isEmpty() ? QByteArray("<ninguno>")
                           : r.last().toObject().value("rawBody").toString().toUtf8();
    }
    // `retenida`: the list waits until the test releases the script whose id this answers.
    QString servirAbiertas(const QJsonValue &lista, bool retenida = false) {
        // Serves one load only, so each load in a test needs its own call. Without one, the
        // request goes to the back end's own data.
        return b.script({{"method", "GET"},
                         {"path", "/cash-sessions"},
                         {"times", 1},
                         {"body", lista},
                         {"hold", retenida}});
    }

private slots:
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }
    void init() {
        b.reset();
        // Removes every script, so that one left unused by a test that stopped early cannot answer
        // the loads of the next.
        b.control("DELETE", "/__test/scripts");
        ServerAddress::set(b.address());
        // Dropped before the new AuthProvider exists, so each test starts signed out.
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        cajas = std::make_unique<CashSessionProvider>(api, *auth);
        QVERIFY(esperar(auth->login(kCajero, kClaveDemo)).valor.value_or(false));
        // The requests of the sign-in are forgotten, so the log holds only what the test itself
        // causes.
        b.clearRequests();
    }
    void cleanup() {
        // In reverse order of creation, since the cash provider refers to the other.
        cajas.reset();
        auth.reset();
    }

    // An empty `actual` means no current session, which is what currentId() gives when none is
    // open.
    void theOpenSessionQueryDecidesCurrent_data() {
        QTest::addColumn<QJsonArray>("lista");
        QTest::addColumn<QString>("actual");
        QTest::newRow("none open") << QJsonArray{} << "";
        QTest::newRow("one") << QJsonArray{sesion("c1")} << "c1";
        QTest::newRow("two open: the first") << QJsonArray{sesion("c2"), sesion("c1")} << "c2";
    }
    void theOpenSessionQueryDecidesCurrent() {
        QFETCH(QJsonArray, lista);
        QFETCH(QString, actual);
        // A session is known first, so the "none open" row proves that an empty list clears it,
        // and not merely that nothing was ever there.
        servirAbiertas(QJsonArray{sesion("viejo")});
        QVERIFY(esperar(cajas->loadCurrent(kCentro)).ok());
        QCOMPARE(cajas->currentId(), QStringLiteral("viejo"));
        servirAbiertas(lista);
        // Created after the first load, so it counts only the signals of the second.
        QSignalSpy cambios(cajas.get(), &CashSessionProvider::changed);
        // The load runs up to its request as soon as it is called, so loading() can be checked
        // before the task is awaited.
        auto tarea = cajas->loadCurrent(kCentro);
        QVERIFY(cajas->loading());
        QVERIFY(esperar(std::move(tarea)).ok());
        QVERIFY(!cajas->loading());
        // One signal as the load starts and one as it ends, with the new session and the end of
        // loading announced together.
        QCOMPARE(cambios.count(), 2);
        QCOMPARE(cajas->currentId(), actual);
        // Holds for the empty list too: knowing that no drawer is open differs from not knowing.
        QVERIFY(cajas->conocida());
        const QJsonArray r = b.requests(QStringLiteral("method=GET&path=/cash-sessions"));
        // The server is asked for this branch's open sessions only. The logged URL carries the
        // /api prefix that the path filter leaves out.
        QCOMPARE(r.last().toObject().value("url").toString(),
                 QStringLiteral("/api/cash-sessions?branchId=branch-centro&status=OPEN"));
    }

    // Amounts are read strictly: a decimal text reads, a null or a word fails the whole load, which
    // keeps what was known.
    void amountsAreReadStrictly_data() {
        // The amount travels as a JSON value so that a row can hold a text, a number, a null or
        // nothing at all.
        QTest::addColumn<QJsonValue>("monto");
        QTest::addColumn<bool>("lee");
        QTest::addColumn<double>("valor");
        QTest::newRow("decimal text") << QJsonValue("95.50") << true << 95.5;
        // Zero is a valid amount and must not be taken for a missing one.
        QTest::newRow("number") << QJsonValue(0) << true << 0.0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false << 0.0;
        QTest::newRow("a word") << QJsonValue("mucho") << false << 0.0;
        // An undefined value stands for a key that is absent from the session.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false << 0.0;
    }
    void amountsAreReadStrictly() {
        QFETCH(QJsonValue, monto);
        QFETCH(bool, lee);
        QFETCH(double, valor);
        // Known before the load under test, so that the rows that fail can show it was kept.
        servirAbiertas(QJsonArray{sesion("antes")});
        QVERIFY(esperar(cajas->loadCurrent(kCentro)).ok());
        QJsonObject s = sesion("c1");
        if (monto.isUndefined())
            s.remove("openingAmount");
        else
            s.insert("openingAmount", monto);
        servirAbiertas(QJsonArray{s});
        const auto r = esperar(cajas->loadCurrent(kCentro));
        // A load with an unreadable amount must fail as a whole, and one with a readable amount
        // must succeed.
        QCOMPARE(r.ok(), lee);
        QVERIFY(!cajas->loading());
        if (lee) {
            // The text "95.50" must come out as the number 95.5.
            QCOMPARE(cajas->montoInicial(), valor);
        } else {
            // The failure is one of decoding, not of the network or the server. The session c1 is
            // not taken with its amount set to zero.
            QVERIFY(r.lanzo<DecodingException>());
            QCOMPARE(cajas->currentId(), QStringLiteral("antes"));
            QVERIFY(cajas->conocida());
            // The failure also stays in the load's own state, for a screen that does not await the
            // task.
            QVERIFY(!cajas->carga()->error().isEmpty());
        }
    }

    // A load for another branch forgets the old drawer as it starts, so a failure there shows
    // nothing known; the same branch's failure keeps it.
    void anotherBranchStartsUnknown() {
        servirAbiertas(QJsonArray{sesion("centro")});
        QVERIFY(esperar(cajas->loadCurrent(kCentro)).ok());
        // The failure is held back, so the state can be looked at between the start of the load
        // and its end.
        const QString caida = b.script({{"method", "GET"},
                                        {"path", "/cash-sessions"},
                                        {"times", 1},
                                        {"status", 500},
                                        {"body", QJsonObject{{"message", "Caída"}}},
                                        {"hold", true}});
        // Not awaited yet: the checks that follow see what the call did before any answer.
        auto tarea = cajas->loadCurrent(kNorte);
        QVERIFY(!cajas->abierta());
        QVERIFY(!cajas->conocida());
        // The branch changes at the start too, so the unknown state already belongs to Norte.
        QCOMPARE(cajas->branchId(), kNorte);
        // Still so while the other branch's answer is on its way.
        QTRY_COMPARE(b.held(caida), 1);
        QVERIFY(!cajas->abierta());
        QVERIFY(!cajas->conocida());
        QCOMPARE(b.release(caida), 1);
        const auto r = esperar(std::move(tarea));
        QVERIFY(r.lanzo<ApiException>());
        QVERIFY(!cajas->conocida());
        // The text comes from the message in the server's body.
        QCOMPARE(cajas->carga()->error(), QStringLiteral("Caída"));
        // Nothing held: closing sends nothing.
        b.clearRequests();
        // With no session known there is no id to close, so the call fails before any request is
        // made.
        QVERIFY(!esperar(cajas->close(std::nullopt, 0.0)).ok());
        QCOMPARE(b.requests(QStringLiteral("method=POST")).size(), 0);
    }

    // The latest load started decides, whichever ends last.
    void theLatestLoadStartedDecides() {
        const QString lento = servirAbiertas(QJsonArray{sesion("lento")}, true);
        auto primera = cajas->loadCurrent(kCentro);
        // Waits until the first request has taken the held script. The second script is added only
        // then, so the two answers cannot be swapped.
        QTRY_COMPARE(b.held(lento), 1);
        servirAbiertas(QJsonArray{sesion("rapido")});
        // The second load starts and ends while the first is still waiting for its answer.
        QVERIFY(esperar(cajas->loadCurrent(kCentro)).ok());
        QCOMPARE(cajas->currentId(), QStringLiteral("rapido"));
        QCOMPARE(b.release(lento), 1);
        // The overtaken load ends without an error. Only its result is dropped, so "lento" never
        // becomes the current session.
        QVERIFY(esperar(std::move(primera)).ok());
        QCOMPARE(cajas->currentId(), QStringLiteral("rapido"));
        // The late end of the first load must not leave the state loading.
        QVERIFY(!cajas->loading());
    }

    // The expected bodies are exact texts. Their keys are in alphabetical order, as QJsonObject
    // writes them, so "count" comes before "denomination" although the row names them the other
    // way round.
    void openSendsTheKeysInOrder_data() {
        QTest::addColumn<bool>("conDesglose");
        QTest::addColumn<QJsonArray>("desglose");
        QTest::addColumn<QJsonValue>("monto");
        QTest::addColumn<QByteArray>("enviado");
        QTest::newRow("amount 0") << false << QJsonArray{} << QJsonValue(0)
                                  << QByteArray(R"({"branchId":"branch-centro","openingAmount":0})");
        QTest::newRow("breakdown, no amount")
            << true << QJsonArray{QJsonObject{{"denomination", 50000}, {"count", 2}}} << QJsonValue()
            << QByteArray(
                   R"({"branchId":"branch-centro","openingBreakdown":[{"count":2,"denomination":50000}]})");
        // An empty breakdown is left out of the body and not sent as an empty list.
        QTest::newRow("empty breakdown, no amount")
            << true << QJsonArray{} << QJsonValue() << QByteArray(R"({"branchId":"branch-centro"})");
    }
    void openSendsTheKeysInOrder() {
        QFETCH(bool, conDesglose);
        QFETCH(QJsonArray, desglose);
        QFETCH(QJsonValue, monto);
        QFETCH(QByteArray, enviado);
        std::optional<DesgloseDeCaja> d;
        // Three cases are kept apart: no breakdown at all, an empty one, and one with rows.
        if (conDesglose) {
            d = DesgloseDeCaja{};
            for (const QJsonValue &f : desglose)
                d->push_back({f["denomination"].toDouble(), f["count"].toInt()});
        }
        std::optional<double> m;
        // A null in the row means that no amount is passed, while 0 is passed as an amount.
        if (!monto.isNull() && !monto.isUndefined()) m = monto.toDouble();
        QSignalSpy cambios(cajas.get(), &CashSessionProvider::changed);
        const auto r = esperar(cajas->open(kCentro, d, m));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // Compared byte by byte, so an amount of 0 must go as 0 and not as 0.0 or a text.
        QCOMPARE(cuerpo("POST", "/cash-sessions"), enviado);
        QCOMPARE(cajas->currentId(), r.valor->id());
        QVERIFY(cajas->abierta() && cajas->conocida());
        // One signal only: unlike a load, opening announces nothing as it starts.
        QCOMPARE(cambios.count(), 1);
    }

    void aSecondOpenIsRefusedAndChangesNothing() {
        QVERIFY(esperar(cajas->open(kCentro, std::nullopt, 1000.0)).ok());
        const QString primera = cajas->currentId();
        QSignalSpy cambios(cajas.get(), &CashSessionProvider::changed);
        // No script is set: the refusal is the back end's own rule of one open session per branch.
        const auto r = esperar(cajas->open(kCentro, std::nullopt, 5.0));
        QVERIFY(r.lanzo<ApiException>());
        QCOMPARE(r.mensaje(), QStringLiteral("Ya hay una caja abierta en esta sucursal"));
        QCOMPARE(cajas->currentId(), primera);
        // The refused attempt sends no signal, so a screen showing the first session has nothing
        // to redraw.
        QCOMPARE(cambios.count(), 0);
    }

    void closeSendsTheCountAndForgetsTheSession_data() {
        QTest::addColumn<bool>("conDesglose");
        QTest::addColumn<QByteArray>("enviado");
        // A typed zero is a real count and must be sent, not dropped as if nothing had been typed.
        QTest::newRow("typed 0") << false << QByteArray(R"({"countedClosingAmount":0})");
        QTest::newRow("counted") << true
                                 << QByteArray(R"({"closingBreakdown":[{"count":3,"denomination":20000}]})");
    }
    void closeSendsTheCountAndForgetsTheSession() {
        QFETCH(bool, conDesglose);
        QFETCH(QByteArray, enviado);
        QVERIFY(esperar(cajas->open(kCentro, std::nullopt, 0.0)).ok());
        const QString id = cajas->currentId();
        // Each row of a breakdown is the denomination and then the count: three notes of 20000.
        // The body carries these rows and no total of 60000.
        const auto r = conDesglose ? esperar(cajas->close(DesgloseDeCaja{{20000, 3}}, std::nullopt))
                                   : esperar(cajas->close(std::nullopt, 0.0));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(cuerpo("POST", "/cash-sessions/" + id + "/close"), enviado);
        // The result names the session that was closed, because the provider no longer holds it by
        // then.
        QCOMPARE(r.valor->sessionId, id);
        QCOMPARE(r.valor->result.value("status").toString(), QStringLiteral("CLOSED"));
        QVERIFY(!cajas->abierta());
        // After a close it is known that no drawer is open, so no new load is needed to say so.
        QVERIFY(cajas->conocida());
    }

    void closeWithoutTheExpectedSessionSendsNothing() {
        // The first case: nothing is open, so there is nothing to close.
        QVERIFY(!esperar(cajas->close(std::nullopt, 0.0)).ok());
        QVERIFY(esperar(cajas->open(kCentro, std::nullopt, 0.0)).ok());
        b.clearRequests();
        // The third argument is the session the caller believes is open. When it is not the
        // current one, the close is refused before any request, so a stale screen cannot close
        // another drawer.
        const auto r = esperar(cajas->close(std::nullopt, 0.0, QStringLiteral("otra-caja")));
        QVERIFY(!r.ok());
        QCOMPARE(b.requests(QStringLiteral("method=POST")).size(), 0);
        QVERIFY(cajas->abierta());
    }

    void aRefusedCloseKeepsTheSession() {
        QVERIFY(esperar(cajas->open(kCentro, std::nullopt, 0.0)).ok());
        const QString id = cajas->currentId();
        // The pattern stands for any session id, because the real one is made by the back end.
        b.script({{"method", "POST"},
                  {"path", "/cash-sessions/:id/close"},
                  {"times", 1},
                  {"status", 409},
                  {"body", QJsonObject{{"message", "La caja ya está cerrada"}}}});
        QSignalSpy cambios(cajas.get(), &CashSessionProvider::changed);
        const auto r = esperar(cajas->close(std::nullopt, 10.0));
        QCOMPARE(r.mensaje(), QStringLiteral("La caja ya está cerrada"));
        // The session is forgotten only when the server accepts the close, so after a refusal the
        // drawer is still there to try again.
        QCOMPARE(cajas->currentId(), id);
        QCOMPARE(cambios.count(), 0);
    }

    void summaryReportAndRecentSessions() {
        QVERIFY(esperar(cajas->open(kCentro, std::nullopt, 20000.0)).ok());
        const QString primera = cajas->currentId();
        const auto resumen = esperar(cajas->getSummary(primera));
        QVERIFY2(resumen.ok(), qPrintable(resumen.mensaje()));
        QCOMPARE(resumen.valor->openingAmount, 20000.0);
        // Nothing has been sold, so the cash expected is just the opening 20000 and the list by
        // payment method is empty.
        QCOMPARE(resumen.valor->expectedCash, 20000.0);
        QVERIFY(resumen.valor->byMethod.isEmpty());
        // Closed before the second one is opened, since a branch can have only one open session.
        QVERIFY(esperar(cajas->close(std::nullopt, 20000.0)).ok());
        const auto informe = esperar(cajas->getReport(primera));
        QVERIFY(informe.ok());
        QCOMPARE(informe.valor->value("session").toObject().value("branchName").toString(),
                 QStringLiteral("Centro"));
        QVERIFY(esperar(cajas->open(kCentro, std::nullopt, 1.0)).ok());
        const QString segunda = cajas->currentId();
        const auto recientes = esperar(cajas->loadRecentSessions(kCentro));
        QVERIFY(recientes.ok());
        QCOMPARE(recientes.valor->size(), 2);
        // The newest session comes first: the open one at 0, the closed one at 1.
        QCOMPARE(recientes.valor->at(0).id(), segunda);
        QVERIFY(recientes.valor->at(0).abierta());
        QCOMPARE(recientes.valor->at(1).id(), primera);
        QVERIFY(!recientes.valor->at(1).abierta());
        // Reading the recent sessions leaves the current one alone, although the list includes it.
        QCOMPARE(cajas->currentId(), segunda);
    }

    // A sign-out forgets the drawer at once, and a load still on its way when it happened changes
    // nothing afterwards.
    void signOutForgetsTheDrawer() {
        QVERIFY(esperar(cajas->open(kCentro, std::nullopt, 0.0)).ok());
        // Held, so that the sign-out happens while this load is still waiting for its answer.
        const QString tarde = servirAbiertas(QJsonArray{sesion("tarde")}, true);
        auto tarea = cajas->loadCurrent(kCentro);
        QTRY_COMPARE(b.held(tarde), 1);
        QVERIFY(esperar(auth->logout()).ok());
        // Checked before the held answer is let go: loading() is already false although the
        // request has not ended.
        QVERIFY(!cajas->abierta() && !cajas->conocida() && !cajas->loading());
        QVERIFY(cajas->branchId().isEmpty());
        QCOMPARE(b.release(tarde), 1);
        (void)esperar(std::move(tarea));
        // The late answer carried an open session, "tarde", which would show here if the load
        // still counted. How the task itself ends is not checked.
        QVERIFY(!cajas->abierta());
        QVERIFY(!cajas->conocida());
    }
};

// Nothing here opens a window or loads QML, so a main without a graphical application is enough.
FOG_QTEST_GUILESS_MAIN(TestCashSessionProvider)
#include "tst_cash_session_provider.moc"
