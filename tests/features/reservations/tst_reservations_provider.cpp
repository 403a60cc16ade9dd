// The reservations state against the fake back end: the load's query with and without a window, the
// strict reading of each element, a failed load keeping the list, and the sign-out.
#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "features/reservations/reservations_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
QStringList ids(const QList<ReservationModel> &lista) {
    QStringList out;
    for (const ReservationModel &r : lista)
        out << r.id();
    return out;
}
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

class TestReservationsProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<ReservationsProvider> reservas;

    QJsonArray pedidos() { return b.requests(QStringLiteral("method=GET&path=/reservations")); }

private slots:
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        reservas = std::make_unique<ReservationsProvider>(api, *auth);
        QVERIFY(esperar(auth->login(kMesero, kClaveDemo)).valor.value_or(false));
    }
    void cleanup() {
        reservas.reset();
        auth.reset();
    }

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
        const QTimeZone bogota(QByteArrayLiteral("America/Bogota"));
        std::optional<QDateTime> desde, hasta;
        if (conVentana) {
            desde = QDateTime(QDate(2024, 5, 12), QTime(0, 0), bogota);
            hasta = QDateTime(QDate(2024, 5, 12), QTime(23, 59, 59), bogota);
        }
        QCOMPARE(ReservationsProvider::rutaDeCarga(QStringLiteral("branch centro&x"), desde, hasta), url);
        b.script({{"method", "GET"}, {"path", "/reservations"}, {"body", QJsonArray{}}});
        QVERIFY(esperar(reservas->loadForBranch(QStringLiteral("branch centro&x"), desde, hasta)).ok());
        QCOMPARE(pedidos().at(0).toObject().value("url").toString(), QStringLiteral("/api") + url);
    }

    // The demo day from the server, read whole and in the reply's order.
    void aLoadReplacesTheListInTheRepliesOrder() {
        QSignalSpy cambios(reservas.get(), &ReservationsProvider::changed);
        auto tarea = reservas->loadForBranch(QStringLiteral("branch-centro"));
        QVERIFY(reservas->isLoading());
        QVERIFY(esperar(std::move(tarea)).ok());
        QVERIFY(!reservas->isLoading());
        QCOMPARE(cambios.count(), 2);
        QCOMPARE(ids(reservas->reservations()),
                 (QStringList{"res-centro-3-almuerzo", "res-centro-2-no-vino", "res-centro-1-sentada",
                              "res-centro-sin-mesa", "res-centro-5-cena", "res-centro-3-cena",
                              "res-centro-4-cancelada"}));
        const ReservationModel &primera = reservas->reservations().at(0);
        QCOMPARE(primera.tableId().value_or(QString()), QStringLiteral("table-centro-3"));
        QCOMPARE(primera.tableName().value_or(QString()), QStringLiteral("3"));
        QCOMPARE(primera.customerName(), QStringLiteral("Valentina Ríos"));
        QCOMPARE(primera.partySize(), 4);
        QCOMPARE(primera.reservedFor().date(), QDate::currentDate());
        QCOMPARE(primera.reservedFor().time(), QTime(12, 0));
        QCOMPARE(primera.notes().value_or(QString()), QStringLiteral("Cumpleaños"));
        const ReservationModel &sinMesa = reservas->reservations().at(3);
        QVERIFY(!sinMesa.tableId() && !sinMesa.tableName() && !sinMesa.notes());
    }

    void aTableIdWithoutTheTableObjectHasNoName() {
        QJsonObject r = reserva("r1");
        r.remove("table");
        b.script({{"method", "GET"}, {"path", "/reservations"}, {"body", QJsonArray{r}}});
        QVERIFY(esperar(reservas->loadForBranch(QStringLiteral("branch-centro"))).ok());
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
        QTest::newRow("partySize missing") << "partySize" << QJsonValue(QJsonValue::Undefined) << "partySize";
        QTest::newRow("partySize as text") << "partySize" << QJsonValue("2") << "partySize";
        QTest::newRow("partySize 2.5") << "partySize" << QJsonValue(2.5) << "partySize";
        QTest::newRow("reservedFor unreadable") << "reservedFor" << QJsonValue("mañana") << "reservedFor";
        QTest::newRow("customerName missing")
            << "customerName" << QJsonValue(QJsonValue::Undefined) << "customerName";
        QTest::newRow("status a number") << "status" << QJsonValue(1) << "status";
        QTest::newRow("tableId a number") << "tableId" << QJsonValue(7) << "tableId";
        QTest::newRow("table a text") << "table" << QJsonValue("1") << "mesa de la reserva";
    }
    void aBadElementFailsTheLoadAndKeepsTheList() {
        QFETCH(QString, clave);
        QFETCH(QJsonValue, valor);
        QFETCH(QString, nombra);
        QVERIFY(esperar(reservas->loadForBranch(QStringLiteral("branch-centro"))).ok());
        const QList<ReservationModel> antes = reservas->reservations();
        QJsonObject mala = reserva("r2");
        if (valor.isUndefined())
            mala.remove(clave);
        else
            mala.insert(clave, valor);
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
        QCOMPARE(cambios.count(), 2);
    }

    void aRefusalOrNoAnswerReachesTheCaller_data() {
        QTest::addColumn<QJsonObject>("respuesta");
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
        QVERIFY(r.lanzo<ApiException>() || r.lanzo<NetworkException>());
        QCOMPARE(reservas->reservations().size(), 7);
    }

    void signOutEmptiesTheListAndDropsALateReply() {
        QVERIFY(esperar(reservas->loadForBranch(QStringLiteral("branch-centro"))).ok());
        b.script({{"method", "GET"},
                  {"path", "/reservations"},
                  {"times", 1},
                  {"delay", 400},
                  {"passthrough", true}});
        auto tarde = reservas->loadForBranch(QStringLiteral("branch-centro"));
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(reservas->reservations().isEmpty());
        QVERIFY(!reservas->isLoading());
        QVERIFY(esperar(std::move(tarde)).ok());
        QVERIFY(reservas->reservations().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReservationsProvider)
#include "tst_reservations_provider.moc"
