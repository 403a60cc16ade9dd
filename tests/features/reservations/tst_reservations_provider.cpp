// The reservations state against the fake back end: the load's query with and without a window, the
// strict reading of each element, a failed load keeping the list, and the sign-out; the four changes
// with their bodies in order, their reloads, and a stored change whose reload fails.
#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "features/reservations/reservations_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <memory>

using namespace std::chrono_literals;

namespace {
// Keeps the list's order, so one QCOMPARE against a QStringList checks which reservations are
// there and in what sequence.
QStringList ids(const QList<ReservationModel> &lista) {
    QStringList out;
    for (const ReservationModel &r : lista)
        out << r.id();
    return out;
}
// A complete element that the load accepts; tests damage or remove one key of it, so a failure can
// only come from that key. "notes" is present with a null, which is not the same as a missing key.
QJsonObject reserva(const char *id) {
    return QJsonObject{{"id", id},
                       {"tableId", "table-centro-1"},
                       {"table", QJsonObject{{"id", "table-centro-1"}, {"name", "1"}}},
                       {"customerName", "Ana"},
                       {"customerPhone", "300"},
                       {"partySize", 2},
                       {"reservedFor", "2024-05-12T19:30:00.000Z"},
                       {"status", "CONFIRMED"},
                       {"notes", QJsonValue()}};
}
} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so every row starts
// with fresh providers and a reset back end. The ApiClient, the channel and the store are built
// once and shared by all rows, which is why init has to put the client back in a known state.
class TestReservationsProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    // Declared after the client, channel and store they are built from, so they are also destroyed
    // before them.
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<ReservationsProvider> reservas;

    // Loads recorded by the back end, oldest first: at(0) is the first since init and last() the
    // most recent. The filter matches the path without its query string, so loads with and without
    // a window both count.
    QJsonArray pedidos() { return b.requests(QStringLiteral("method=GET&path=/reservations")); }

private slots:
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }
    void init() {
        // Tests that read at(0), or expect no load at all, count on the record of requests
        // starting empty here.
        b.reset();
        ServerAddress::set(b.address());
        // The client outlives each test, so without this the token of the previous session would
        // still be set when the next login is sent.
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        reservas = std::make_unique<ReservationsProvider>(api, *auth);
        // value_or(false) makes a login that threw and one that answered false fail alike. The
        // session is the waiter's; a test that needs to delete logs in again as administrator.
        QVERIFY(esperar(auth->login(kMesero, kClaveDemo)).valor.value_or(false));
    }
    // The reservations provider was built from *auth, so it goes first. Leaving this to init would
    // replace auth while the old reservations provider still existed.
    void cleanup() {
        reservas.reset();
        auth.reset();
    }

    // The branch id holds a space and an "&" on purpose: left raw, the "&" would end the value and
    // begin another parameter. Bogotá is five hours behind UTC, so local 00:00 on 12 May becomes
    // 05:00Z, and 23:59:59 becomes 04:59:59Z on the 13th.
    void theQueryCarriesTheBranchAndTheWindowEncoded_data() {
        QTest::addColumn<bool>("conVentana");
        QTest::addColumn<QString>("url");
        QTest::newRow("no window") << false << "/reservations?branchId=branch%20centro%26x";
        QTest::newRow("window")
            << true
            << "/reservations?branchId=branch%20centro%26x&from=2024-05-12T05%3A00%3A00.000Z"
               "&to=2024-05-13T04%3A59%3A59.000Z";
    }
    void theQueryCarriesTheBranchAndTheWindowEncoded() {
        QFETCH(bool, conVentana);
        QFETCH(QString, url);
        // A named zone, not the machine's local time, keeps the expected URLs the same wherever
        // the test runs.
        const QTimeZone bogota(QByteArrayLiteral("America/Bogota"));
        std::optional<QDateTime> desde, hasta;
        if (conVentana) {
            desde = QDateTime(QDate(2024, 5, 12), QTime(0, 0), bogota);
            hasta = QDateTime(QDate(2024, 5, 12), QTime(23, 59, 59), bogota);
        }
        // The path builder is checked alone first, then the request really sent, so a failure
        // tells a wrong path from a wrong call.
        QCOMPARE(ReservationsProvider::rutaDeCarga(QStringLiteral("branch centro&x"), desde, hasta), url);
        b.script({{"method", "GET"}, {"path", "/reservations"}, {"body", QJsonArray{}}});
        QVERIFY(esperar(reservas->loadForBranch(QStringLiteral("branch centro&x"), desde, hasta)).ok());
        // The recorded URL includes the "/api" prefix, which rutaDeCarga leaves out.
        QCOMPARE(pedidos().at(0).toObject().value("url").toString(), QStringLiteral("/api") + url);
    }

    // The demo day from the server, read whole and in the reply's order.
    void aLoadReplacesTheListInTheRepliesOrder() {
        QSignalSpy cambios(reservas.get(), &ReservationsProvider::changed);
        // The task is kept without waiting for it, so the next line can see the loading state
        // while the request is still under way.
        auto tarea = reservas->loadForBranch(QStringLiteral("branch-centro"));
        QVERIFY(reservas->isLoading());
        QVERIFY(esperar(std::move(tarea)).ok());
        QVERIFY(!reservas->isLoading());
        // Two signals cover the whole load, although seven reservations arrive: the count does not
        // grow with the elements.
        QCOMPARE(cambios.count(), 2);
        // The expected order follows neither the ids nor the table numbers, so any sorting done by
        // the provider would show up here.
        QCOMPARE(ids(reservas->reservations()),
                 (QStringList{"res-centro-3-almuerzo", "res-centro-2-no-vino", "res-centro-1-sentada",
                              "res-centro-sin-mesa", "res-centro-5-cena", "res-centro-3-cena",
                              "res-centro-4-cancelada"}));
        const ReservationModel &primera = reservas->reservations().at(0);
        QCOMPARE(primera.tableId().value_or(QString()), QStringLiteral("table-centro-3"));
        QCOMPARE(primera.tableName().value_or(QString()), QStringLiteral("3"));
        QCOMPARE(primera.customerName(), QStringLiteral("Valentina Ríos"));
        QCOMPARE(primera.partySize(), 4);
        // The demo bookings fall on the current day, so the date comes from the clock and only the
        // time is a literal.
        QCOMPARE(primera.reservedFor().date(), QDate::currentDate());
        QCOMPARE(primera.reservedFor().time(), QTime(12, 0));
        QCOMPARE(primera.notes().value_or(QString()), QStringLiteral("Cumpleaños"));
        const ReservationModel &sinMesa = reservas->reservations().at(3);
        // The negation tests for an empty optional; a value present but holding an empty string
        // would fail here.
        QVERIFY(!sinMesa.tableId() && !sinMesa.tableName() && !sinMesa.notes());
    }

    // Only the nested object is removed and "tableId" stays, which shows that the two are read
    // independently and that a missing "table" is accepted.
    void aTableIdWithoutTheTableObjectHasNoName() {
        QJsonObject r = reserva("r1");
        r.remove("table");
        b.script({{"method", "GET"}, {"path", "/reservations"}, {"body", QJsonArray{r}}});
        QVERIFY(esperar(reservas->loadForBranch(QStringLiteral("branch-centro"))).ok());
        // value_or turns a missing id into a failed comparison instead of a read from an empty
        // optional.
        QCOMPARE(reservas->reservations().at(0).tableId().value_or(QString()),
                 QStringLiteral("table-centro-1"));
        QVERIFY(!reservas->reservations().at(0).tableName());
        QCOMPARE(reservas->reservations().at(0).reservedFor().toUTC(),
                 QDateTime(QDate(2024, 5, 12), QTime(19, 30), Qt::UTC));
    }

    // One bad element fails the whole load, which leaves the previous list.
    void aBadElementFailsTheLoadAndKeepsTheList_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QJsonValue>("valor");
        // What the reason names.
        QTest::addColumn<QString>("nombra");
        // Undefined is the signal to remove the key; QJsonValue() would instead leave it present
        // with a null, which is a different case.
        QTest::newRow("partySize missing") << "partySize" << QJsonValue(QJsonValue::Undefined) << "partySize";
        // QJsonValue::toInt() would quietly return its default for a text, for 2.5 and for a
        // missing value, so these three rows catch a reading that falls back on it.
        QTest::newRow("partySize as text") << "partySize" << QJsonValue("2") << "partySize";
        QTest::newRow("partySize 2.5") << "partySize" << QJsonValue(2.5) << "partySize";
        QTest::newRow("reservedFor unreadable") << "reservedFor" << QJsonValue("mañana") << "reservedFor";
        QTest::newRow("customerName missing")
            << "customerName" << QJsonValue(QJsonValue::Undefined) << "customerName";
        QTest::newRow("status a number") << "status" << QJsonValue(1) << "status";
        QTest::newRow("tableId a number") << "tableId" << QJsonValue(7) << "tableId";
        // The reason for this key uses words instead of the key itself, hence a column separate
        // from "clave".
        QTest::newRow("table a text") << "table" << QJsonValue("1") << "mesa de la reserva";
    }
    void aBadElementFailsTheLoadAndKeepsTheList() {
        QFETCH(QString, clave);
        QFETCH(QJsonValue, valor);
        QFETCH(QString, nombra);
        QVERIFY(esperar(reservas->loadForBranch(QStringLiteral("branch-centro"))).ok());
        // A copy, not a reference: it has to keep the first load's content whatever the provider
        // does to its own list later.
        const QList<ReservationModel> antes = reservas->reservations();
        QJsonObject mala = reserva("r2");
        if (valor.isUndefined())
            mala.remove(clave);
        else
            mala.insert(clave, valor);
        // The valid element comes before the bad one, so a load that stored elements as it read
        // them would leave "r1" in the list and fail the comparison below. The script is set after
        // the first load, which therefore gets the demo data.
        b.script({{"method", "GET"},
                  {"path", "/reservations"},
                  {"times", 1},
                  {"body", QJsonArray{reserva("r1"), mala}}});
        QSignalSpy cambios(reservas.get(), &ReservationsProvider::changed);
        const auto r = esperar(reservas->loadForBranch(QStringLiteral("branch-centro")));
        QVERIFY(r.lanzo<DecodingException>());
        QVERIFY2(r.mensaje().contains(nombra), qPrintable(r.mensaje()));
        QCOMPARE(reservas->reservations(), antes);
        QVERIFY(!reservas->isLoading());
        // A failed load signals as often as a successful one, so whoever listens also learns that
        // loading has ended.
        QCOMPARE(cambios.count(), 2);
    }

    void aRefusalOrNoAnswerReachesTheCaller_data() {
        QTest::addColumn<QJsonObject>("respuesta");
        // Rows hold only the reply; the test adds the method and path before scripting it.
        QTest::newRow("refused") << QJsonObject{{"status", 500}, {"body", QJsonObject{{"message", "Caído"}}}};
        QTest::newRow("dropped") << QJsonObject{{"drop", true}};
    }
    void aRefusalOrNoAnswerReachesTheCaller() {
        QFETCH(QJsonObject, respuesta);
        QVERIFY(esperar(reservas->loadForBranch(QStringLiteral("branch-centro"))).ok());
        respuesta.insert("method", "GET");
        respuesta.insert("path", "/reservations");
        b.script(respuesta);
        const auto r = esperar(reservas->loadForBranch(QStringLiteral("branch-centro")));
        // Either exception is accepted for both rows: what matters here is that the failure
        // reaches whoever awaits the load.
        QVERIFY(r.lanzo<ApiException>() || r.lanzo<NetworkException>());
        // The seven demo reservations from the first load are still there.
        QCOMPARE(reservas->reservations().size(), 7);
    }

    // The bodies in their order: no "tableId" without a table and no "notes" when empty on creation;
    // an edit always carries both, a null taking the table away.
    void theChangesSendTheirKeysInOrder_data() {
        // The body is compared as raw text because QJsonObject sorts its keys, so parsing it would
        // lose the order being checked. The expected order is not alphabetical: "tableId" comes
        // before "customerName".
        QTest::addColumn<bool>("editar");
        QTest::addColumn<QString>("mesa");
        QTest::addColumn<QString>("notas");
        QTest::addColumn<QString>("cuerpo");
        // 19:30 in Bogotá on 12 May is 00:30Z on the 13th, so the date changes as well as the
        // hour.
        const QString at = QStringLiteral("\"reservedFor\":\"2024-05-13T00:30:00.000Z\"");
        QTest::newRow("create, table, notes")
            << false << "table-centro-2"
            << "Ventana"
            << "{\"branchId\":\"branch-centro\",\"tableId\":\"table-centro-2\",\"customerName\":\"Sara\","
               "\"customerPhone\":\"300\",\"partySize\":3," +
                   at + ",\"notes\":\"Ventana\"}";
        QTest::newRow("create, bare")
            << false << ""
            << ""
            << "{\"branchId\":\"branch-centro\",\"customerName\":\"Sara\",\"customerPhone\":\"300\","
               "\"partySize\":3," +
                   at + "}";
        QTest::newRow("edit, table")
            << true << "table-centro-2"
            << "Ventana"
            << "{\"tableId\":\"table-centro-2\",\"customerName\":\"Sara\",\"customerPhone\":\"300\","
               "\"partySize\":3," +
                   at + ",\"notes\":\"Ventana\"}";
        QTest::newRow("edit, no table, no notes")
            << true << ""
            << ""
            << "{\"tableId\":null,\"customerName\":\"Sara\",\"customerPhone\":\"300\",\"partySize\":3," + at +
                   ",\"notes\":\"\"}";
    }
    void theChangesSendTheirKeysInOrder() {
        QFETCH(bool, editar);
        QFETCH(QString, mesa);
        QFETCH(QString, notas);
        QFETCH(QString, cuerpo);
        const QTimeZone bogota(QByteArrayLiteral("America/Bogota"));
        const QDateTime cuando(QDate(2024, 5, 12), QTime(19, 30), bogota);
        // The data rows write "no table" as an empty text; the provider expects an empty optional,
        // which an edit sends as null and a creation leaves out.
        const std::optional<QString> tabla = mesa.isEmpty() ? std::nullopt : std::optional<QString>(mesa);
        const QDateTime desde(QDate(2024, 5, 12), QTime(0, 0), bogota);
        const QDateTime hasta(QDate(2024, 6, 11), QTime(23, 59, 59), bogota);
        if (editar) {
            // Three QDateTime arguments go in: the window's two ends before the notes, and the
            // booking's own moment after the party size. The compiler would not notice them
            // swapped.
            QVERIFY(esperar(reservas->editar("branch-centro", "res-centro-3-cena", "Sara", "300", desde,
                                             hasta, notas, 3, cuando, tabla))
                        .ok());
            // This local hides the method of the same name, which is why the loads are read
            // through this->pedidos() below.
            const QJsonArray pedidos =
                b.requests(QStringLiteral("method=PATCH&path=/reservations/res-centro-3-cena"));
            QCOMPARE(pedidos.size(), 1);
            QCOMPARE(pedidos.at(0).toObject().value("rawBody").toString(), cuerpo);
            // The reload asks for the agenda's window.
            QCOMPARE(
                this->pedidos().last().toObject().value("url").toString(),
                QStringLiteral("/api/reservations?branchId=branch-centro&from=2024-05-12T05%3A00%3A00.000Z"
                               "&to=2024-06-12T04%3A59%3A59.000Z"));
        } else {
            QVERIFY(esperar(reservas->create("branch-centro", "Sara", "300", notas, 3, cuando, tabla)).ok());
            const QJsonArray pedidos = b.requests(QStringLiteral("method=POST&path=/reservations"));
            QCOMPARE(pedidos.size(), 1);
            QCOMPARE(pedidos.at(0).toObject().value("rawBody").toString(), cuerpo);
            // Reloaded without a window: the new one is in the list.
            QCOMPARE(this->pedidos().last().toObject().value("url").toString(),
                     QStringLiteral("/api/reservations?branchId=branch-centro"));
            // The test does not know the id of the new reservation, so it looks for it by the
            // customer's name.
            QVERIFY(std::any_of(reservas->reservations().cbegin(), reservas->reservations().cend(),
                                [](const ReservationModel &r) { return r.customerName() == "Sara"; }));
        }
    }

    // Status and deletion reload the window they were given and the list shows the change.
    void statusAndDeletionReloadTheirWindow() {
        // The window starts today because the demo reservations do; a fixed date would leave the
        // changed one outside the reload.
        const QDateTime desde = QDateTime(QDate::currentDate(), QTime(0, 0));
        const QDateTime hasta = QDateTime(QDate::currentDate(), QTime(23, 59, 59)).addDays(30);
        QVERIFY(esperar(reservas->updateStatus("res-centro-3-cena", "SEATED", "branch-centro", desde, hasta))
                    .ok());
        QCOMPARE(b.requests(QStringLiteral("method=PATCH&path=/reservations/res-centro-3-cena/status"))
                     .at(0)
                     .toObject()
                     .value("rawBody")
                     .toString(),
                 QStringLiteral("{\"status\":\"SEATED\"}"));
        const auto sentada =
            std::find_if(reservas->reservations().cbegin(), reservas->reservations().cend(),
                         [](const ReservationModel &r) { return r.id() == "res-centro-3-cena"; });
        // Has to come before the dereference: if the reservation were missing, the iterator would
        // be the end.
        QVERIFY(sentada != reservas->reservations().cend());
        QCOMPARE(sentada->status(), QStringLiteral("SEATED"));
        // The window moves with the current date, so the expected URL is built with rutaDeCarga,
        // whose exact text has its own test with fixed dates.
        QCOMPARE(pedidos().last().toObject().value("url").toString(),
                 QStringLiteral("/api") + ReservationsProvider::rutaDeCarga("branch-centro", desde, hasta));

        // Deleting needs "reservations.delete": the waiter's refusal reloads nothing.
        const int cargas = pedidos().size();
        const auto negada =
            esperar(reservas->eliminar("res-centro-4-cancelada", "branch-centro", desde, hasta));
        QVERIFY(negada.lanzo<ApiException>());
        QCOMPARE(pedidos().size(), cargas);
        // The same provider goes on working under the new session; only the account behind the
        // client changes.
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        QVERIFY(esperar(reservas->eliminar("res-centro-4-cancelada", "branch-centro", desde, hasta)).ok());
        QVERIFY(std::none_of(reservas->reservations().cbegin(), reservas->reservations().cend(),
                             [](const ReservationModel &r) { return r.id() == "res-centro-4-cancelada"; }));
    }

    // A stored change whose reload fails is not a failed change (a retry would book it twice): the
    // caller sees success, the list keeps what it had and the reload's reason waits in the carga,
    // until a load succeeds.
    void aStoredChangeWhoseReloadFailsStaysStored_data() {
        QTest::addColumn<QString>("cambio");
        QTest::newRow("create") << "create";
        QTest::newRow("edit") << "editar";
        QTest::newRow("status") << "estado";
        QTest::newRow("delete") << "eliminar";
    }
    void aStoredChangeWhoseReloadFailsStaysStored() {
        QFETCH(QString, cambio);
        // The delete row needs the administrator's permission; the other rows use the same account
        // for simplicity of setup.
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        QVERIFY(esperar(reservas->loadForBranch(QStringLiteral("branch-centro"))).ok());
        const QList<ReservationModel> antes = reservas->reservations();
        // Set after the first load and limited to one use, so the 503 falls on the change's own
        // reload and the last load of the test gets a real reply.
        b.script({{"method", "GET"},
                  {"path", "/reservations"},
                  {"times", 1},
                  {"status", 503},
                  {"body", QJsonObject{{"message", "Servidor ocupado"}}}});
        const QDateTime desde = QDateTime(QDate::currentDate(), QTime(0, 0));
        const QDateTime hasta = desde.addDays(31);
        // Filled by exactly one branch below and then moved into esperar; every value of "cambio"
        // in the data reaches one of them.
        std::optional<QCoro::Task<void>> tarea;
        if (cambio == "create")
            tarea = reservas->create("branch-centro", "Sara", "300", "", 2, desde.addSecs(20 * 3600),
                                     std::nullopt);
        else if (cambio == "editar")
            tarea = reservas->editar("branch-centro", "res-centro-3-cena", "Andrés", "300", desde, hasta, "",
                                     2, desde.addSecs(21 * 3600), std::nullopt);
        else if (cambio == "estado")
            tarea = reservas->updateStatus("res-centro-3-cena", "NO_SHOW", "branch-centro", desde, hasta);
        else
            tarea = reservas->eliminar("res-centro-3-cena", "branch-centro", desde, hasta);
        QVERIFY(esperar(std::move(*tarea)).ok());
        QCOMPARE(reservas->reservations(), antes);
        // The text is the "message" of the 503's body, kept for display even though the task
        // itself ended well.
        QCOMPARE(reservas->carga()->error(), QStringLiteral("Servidor ocupado"));
        QVERIFY(!reservas->isLoading());
        QVERIFY(esperar(reservas->loadForBranch(QStringLiteral("branch-centro"))).ok());
        QCOMPARE(reservas->carga()->error(), QString());
        // The fresh load differs from the first, which proves that the back end did store the
        // change in each of the four rows.
        QVERIFY(reservas->reservations() != antes);
    }

    // A refused or unanswered change reaches the caller and sends no reload.
    void aFailedChangeReachesTheCallerWithoutReload_data() {
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::newRow("refused") << QJsonObject{{"status", 409}, {"body", QJsonObject{{"message", "Ya no"}}}};
        QTest::newRow("dropped") << QJsonObject{{"drop", true}};
    }
    void aFailedChangeReachesTheCallerWithoutReload() {
        QFETCH(QJsonObject, respuesta);
        respuesta.insert("method", "PATCH");
        respuesta.insert("path", "/reservations/res-centro-3-cena/status");
        b.script(respuesta);
        const QDateTime desde = QDateTime(QDate::currentDate(), QTime(0, 0));
        const auto r = esperar(
            reservas->updateStatus("res-centro-3-cena", "SEATED", "branch-centro", desde, desde.addDays(31)));
        QVERIFY(r.lanzo<ApiException>() || r.lanzo<NetworkException>());
        // This test never loads by itself, so a single GET here would have to be a reload sent
        // after the failure.
        QVERIFY(pedidos().isEmpty());
    }

    // An id is one path segment: a "/" inside it cannot reach another resource.
    void anIdStaysOnePathSegment() {
        const QDateTime desde = QDateTime(QDate::currentDate(), QTime(0, 0));
        const auto r =
            esperar(reservas->updateStatus("x/../../tables", "SEATED", "branch-centro", desde, desde));
        // The server answered and refused: the request did go out, with the id encoded, instead of
        // being stopped before sending.
        QVERIFY(r.lanzo<ApiException>());
        // Filtered by method alone, so a PATCH that had escaped to another path would be found
        // too.
        const QJsonArray todos = b.requests(QStringLiteral("method=PATCH"));
        QCOMPARE(todos.size(), 1);
        // Each "/" becomes %2F. Left raw, the two ".." would climb out of "reservations" and the
        // path would resolve to /api/tables/status.
        QCOMPARE(todos.at(0).toObject().value("url").toString(),
                 QStringLiteral("/api/reservations/x%2F..%2F..%2Ftables/status"));
    }

    void signOutEmptiesTheListAndDropsALateReply() {
        QVERIFY(esperar(reservas->loadForBranch(QStringLiteral("branch-centro"))).ok());
        // The reload's reply is kept back until the session has ended.
        const QString retenida = b.script({{"method", "GET"},
                                           {"path", "/reservations"},
                                           {"times", 1},
                                           {"passthrough", true},
                                           {"holdReply", true}});
        auto tarde = reservas->loadForBranch(QStringLiteral("branch-centro"));
        // Waits until the back end really holds the reply; signing out earlier could end the
        // session before the request had arrived, and nothing late would be tested.
        QTRY_COMPARE(b.held(retenida), 1);
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(reservas->reservations().isEmpty());
        // Signing out ends the loading state at once, although the reply is still held back.
        QVERIFY(!reservas->isLoading());
        QCOMPARE(b.release(retenida), 1);
        // The late load ends without an exception: its reply is discarded, not reported as an
        // error.
        QVERIFY(esperar(std::move(tarde)).ok());
        // Repeated after the release, because only now has the late reply had the chance to fill
        // the list again.
        QVERIFY(reservas->reservations().isEmpty());
        QVERIFY(!reservas->isLoading());
    }
};

FOG_QTEST_GUILESS_MAIN(TestReservationsProvider)
#include "tst_reservations_provider.moc"
