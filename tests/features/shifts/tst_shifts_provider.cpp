// The shifts state against the fake back end: the strict reading of a shift and of an employee, the
// load's query, the employees of a branch, a single shift and a weekly series with their bodies and
// result, the marks that keep the list's window, and the changes whose reload fails after storing.
#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "features/shifts/shifts_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
// Every mark is null, so the shift as it stands reads as "Programado". Cases overwrite or remove
// one key at a time; the start, 16:00Z on 16 December, is compared literally in
// aShiftIsReadStrictly and has to change together with it.
QJsonObject turno(const char *id) {
    return QJsonObject{{"id", id},
                       {"userId", "user-mesero"},
                       {"user", QJsonObject{{"id", "user-mesero"}, {"fullName", "Mesero Demo"}}},
                       {"startsAt", "2026-12-16T16:00:00.000Z"},
                       {"endsAt", "2026-12-17T00:00:00.000Z"},
                       {"notes", QJsonValue()},
                       {"checkedInAt", QJsonValue()},
                       {"checkedOutAt", QJsonValue()},
                       {"cancelledAt", QJsonValue()}};
}
// Keeps the list's order, so comparing the ids checks the order as well as which shifts are there.
QStringList ids(const QList<ShiftModel> &lista) {
    QStringList out;
    for (const ShiftModel &s : lista)
        out << s.id();
    return out;
}
QStringList ids(const QList<EmployeeOption> &lista) {
    QStringList out;
    for (const EmployeeOption &e : lista)
        out << e.id;
    return out;
}
} // namespace

// The back end and the api client last for the whole run, while auth and turnos are rebuilt for
// each case and each data row. Cases queue one-time replies with b.script, wait for the provider's
// tasks with esperar, then compare the provider's state with the requests the back end recorded.
class TestShiftsProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    // Held by pointer so that init can build a new one for each case; turnos is built over it and
    // has to be destroyed first.
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<ShiftsProvider> turnos;

    // Filtered by method as well as path, so the POST that creates a shift is not counted as a
    // load.
    QJsonArray cargas() { return b.requests(QStringLiteral("method=GET&path=/shifts")); }
    // The recorded url carries the "/api" prefix that rutaDeCarga leaves out, so comparisons with
    // that route put it in front. With no load recorded the text is empty and the comparison
    // fails.
    QString ultimaCarga() { return cargas().last().toObject().value("url").toString(); }
    // A QVERIFY in a helper returns from the helper only: a failed sign-in marks the case as
    // failed, but the caller goes on. An empty valor counts as a failure too.
    void entrar(const QString &email) {
        QVERIFY(esperar(auth->login(email, kClaveDemo)).valor.value_or(false));
    }

private slots:
    // When this fails, Qt Test runs none of the cases, and the back end's own error is what gets
    // printed.
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }
    // Runs before each data row too. The address and the cleared token have to be in place before
    // the sign-in at the end, which goes over the network; cases start as the administrator unless
    // they call entrar again.
    void init() {
        // Cases read recorded requests by fixed position, such as at(0), and count on none being
        // left over from the case before.
        b.reset();
        ServerAddress::set(b.address());
        // The client outlives the case, so a token from the previous session would otherwise still
        // be set here.
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        turnos = std::make_unique<ShiftsProvider>(api, *auth);
        entrar(kAdmin);
    }
    // turnos holds on to *auth, so it goes first. Without this, init's assignment to auth would
    // destroy the old AuthProvider while the old turnos still existed.
    void cleanup() {
        turnos.reset();
        auth.reset();
    }

    // The shown state comes from the marks, the first that holds.
    void theStateFollowsTheMarks_data() {
        QTest::addColumn<QJsonObject>("marcas");
        QTest::addColumn<QString>("estado");
        // All marks share one instant, so the rows differ only in which marks are present, not in
        // their times.
        const QJsonValue t("2026-12-16T16:05:00.000Z");
        QTest::newRow("none, nulls") << QJsonObject{} << "Programado";
        QTest::newRow("in") << QJsonObject{{"checkedInAt", t}} << "En curso";
        QTest::newRow("in and out") << QJsonObject{{"checkedInAt", t}, {"checkedOutAt", t}} << "Completado";
        // All three marks at once: the cancellation wins over a shift that was already completed.
        QTest::newRow("completed, cancelled")
            << QJsonObject{{"checkedInAt", t}, {"checkedOutAt", t}, {"cancelledAt", t}} << "Cancelado";
        QTest::newRow("cancelled only") << QJsonObject{{"cancelledAt", t}} << "Cancelado";
    }
    // insert replaces the null that turno put under the same key. The row "in" therefore ends with
    // checkedInAt set and the other two marks still null, which gives "En curso".
    void theStateFollowsTheMarks() {
        QFETCH(QJsonObject, marcas);
        QFETCH(QString, estado);
        QJsonObject j = turno("s1");
        for (auto it = marcas.begin(); it != marcas.end(); ++it)
            j.insert(it.key(), it.value());
        QCOMPARE(ShiftModel::fromJson(j).estado(), estado);
    }

    // Each row spoils one key of a readable shift. Null is accepted for the person and for a mark,
    // while a value of the wrong type or an unreadable date is refused even where null would do.
    void aShiftIsReadStrictly_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<bool>("lee");
        QTest::newRow("user null: no name") << "user" << QJsonValue() << true;
        QTest::newRow("checkedInAt null") << "checkedInAt" << QJsonValue() << true;
        // Undefined stands for a key that is missing altogether, as opposed to one that is present
        // and null.
        QTest::newRow("no userId") << "userId" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("startsAt unreadable") << "startsAt" << QJsonValue("mañana") << false;
        QTest::newRow("endsAt a number") << "endsAt" << QJsonValue(3) << false;
        QTest::newRow("checkedOutAt unreadable") << "checkedOutAt" << QJsonValue("luego") << false;
        QTest::newRow("user a text") << "user" << QJsonValue("Ana") << false;
    }
    void aShiftIsReadStrictly() {
        QFETCH(QString, clave);
        QFETCH(QJsonValue, valor);
        QFETCH(bool, lee);
        QJsonObject j = turno("s1");
        if (valor.isUndefined())
            j.remove(clave);
        else
            j.insert(clave, valor);
        if (!lee) {
            QVERIFY_THROWS_EXCEPTION(DecodingException, (void)ShiftModel::fromJson(j));
            // There is no shift to look at after a refusal; the checks below are for the rows that
            // do read.
            return;
        }
        const ShiftModel s = ShiftModel::fromJson(j);
        // A null user still gives a shift, only without a name; the row with a text in its place
        // has to throw instead.
        if (clave == "user") QVERIFY(!s.userFullName());
        if (clave == "checkedInAt") QCOMPARE(s.estado(), QStringLiteral("Programado"));
        QCOMPARE(s.startsAt().toUTC(), QDateTime(QDate(2026, 12, 16), QTime(16, 0), Qt::UTC));
    }

    // "branches" as the staff list writes it: ids or {"branchId"}; none at all means every branch.
    void anEmployeeWorksWhereItsBranchesSay_data() {
        QTest::addColumn<QJsonValue>("sucursales");
        QTest::addColumn<bool>("enB1");
        QTest::addColumn<bool>("enB3");
        // b3 is in neither object, so this row also shows that a non-empty list shuts out the
        // branches it does not name.
        QTest::newRow("objects b1, b2")
            << QJsonValue(QJsonArray{QJsonObject{{"branchId", "b1"}}, QJsonObject{{"branchId", "b2"}}})
            << true << false;
        QTest::newRow("ids b1") << QJsonValue(QJsonArray{"b1"}) << true << false;
        QTest::newRow("empty: every branch") << QJsonValue(QJsonArray{}) << true << true;
        QTest::newRow("missing: every branch") << QJsonValue(QJsonValue::Undefined) << true << true;
        QTest::newRow("null: every branch") << QJsonValue() << true << true;
    }
    void anEmployeeWorksWhereItsBranchesSay() {
        QFETCH(QJsonValue, sucursales);
        QFETCH(bool, enB1);
        QFETCH(bool, enB3);
        QJsonObject j{{"id", "u1"}, {"fullName", "Ana"}, {"role", "WAITER"}};
        // The Undefined row leaves the key out, which has to give the same answer as null and as
        // an empty array.
        if (!sucursales.isUndefined()) j.insert("branches", sucursales);
        const EmployeeOption e = EmployeeOption::fromJson(j);
        QCOMPARE(e.assignedToBranch("b1"), enB1);
        QCOMPARE(e.assignedToBranch("b3"), enB3);
    }

    // The three replies come in order: two scripted for one use each, then the demo's own once
    // both are spent. Adding a load in between would shift which reply each later step gets.
    void theEmployeeLoadKeepsThoseOfTheBranch() {
        const QJsonArray usuarios{
            QJsonObject{
                {"id", "u-todas"}, {"fullName", "Ana"}, {"role", "WAITER"}, {"branches", QJsonArray{}}},
            QJsonObject{{"id", "u-norte"},
                        {"fullName", "Beto"},
                        {"role", "CASHIER"},
                        {"branches", QJsonArray{"branch-norte"}}},
            QJsonObject{{"id", "u-centro"},
                        {"fullName", "Caro"},
                        {"role", "KITCHEN"},
                        {"branches", QJsonArray{QJsonObject{{"branchId", "branch-centro"}}}}}};
        b.script({{"method", "GET"}, {"path", "/users"}, {"times", 1}, {"body", usuarios}});
        QVERIFY(esperar(turnos->loadEmployeesForBranch("branch-centro")).ok());
        // Ana has no branches and so works in all of them, Caro matches through the object form,
        // and Beto is left out. The reply's order is kept.
        QCOMPARE(ids(turnos->employees()), (QStringList{"u-todas", "u-centro"}));
        // A failure keeps what the previous load gave.
        b.script({{"method", "GET"},
                  {"path", "/users"},
                  {"times", 1},
                  {"body", QJsonArray{QJsonObject{{"id", 1}}}}});
        // An id that is a number cannot be read. The load asked for Norte, yet the list below is
        // still the one for Centro, so the failure neither empties the list nor filters it again.
        QVERIFY(esperar(turnos->loadEmployeesForBranch("branch-norte")).lanzo<DecodingException>());
        QCOMPARE(ids(turnos->employees()), (QStringList{"u-todas", "u-centro"}));
        // The demo's own accounts, listed nowhere, all work in Centro.
        QVERIFY(esperar(turnos->loadEmployeesForBranch("branch-centro")).ok());
        // user-mesero was not in the scripted reply, so finding it shows that this load replaced
        // the kept list.
        QVERIFY(ids(turnos->employees()).contains("user-mesero"));
    }

    // The person's id holds a space and an "&" on purpose: unencoded, "&x" would begin another
    // parameter. They have to come out as %20 and %26, and the colons of the times as %3A.
    void theLoadAsksForItsWindowAndPersonEncoded() {
        FiltroDeTurnos f{QDateTime(QDate(2026, 12, 16), QTime(0, 0), Qt::UTC),
                         QDateTime(QDate(2026, 12, 23), QTime(0, 0), Qt::UTC),
                         QStringLiteral("user mesero&x")};
        QCOMPARE(ShiftsProvider::rutaDeCarga("branch-centro", f),
                 QStringLiteral("/shifts?branchId=branch-centro&from=2026-12-16T00%3A00%3A00.000Z"
                                "&to=2026-12-23T00%3A00%3A00.000Z&userId=user%20mesero%26x"));
        // An empty filter leaves out from, to and userId altogether instead of sending them blank.
        QCOMPARE(ShiftsProvider::rutaDeCarga("branch-centro", {}),
                 QStringLiteral("/shifts?branchId=branch-centro"));
        QSignalSpy cambios(turnos.get(), &ShiftsProvider::changed);
        auto tarea = turnos->loadForBranch("branch-centro");
        // Loading is already on before the task is awaited, so a view sees it as soon as the call
        // returns.
        QVERIFY(turnos->isLoading());
        QVERIFY(esperar(std::move(tarea)).ok());
        QVERIFY(!turnos->isLoading());
        QCOMPARE(cambios.count(), 2);
        // These five seeded shifts are the base for the counts further on: 5 after a failed load,
        // 6 after a creation.
        QCOMPARE(ids(turnos->shifts()),
                 (QStringList{"shift-cocina-ayer", "shift-cajero-hoy", "shift-mesero-hoy",
                              "shift-gerente-manana", "shift-mesero-manana"}));
        // A bad element fails the load, which keeps the list and says why.
        b.script({{"method", "GET"},
                  {"path", "/shifts"},
                  {"times", 1},
                  {"body", QJsonArray{turno("a"), QJsonObject{{"id", "b"}}}}});
        // The first element is readable and the second has only an id. One bad element rejects the
        // whole reply, so the list stays at five instead of shrinking to the one good shift.
        QVERIFY(esperar(turnos->loadForBranch("branch-centro")).lanzo<DecodingException>());
        QCOMPARE(turnos->shifts().size(), 5);
        QVERIFY(!turnos->carga()->error().isEmpty());
        QVERIFY(!turnos->isLoading());
    }

    void aSingleShiftSendsItsKeysInOrder_data() {
        QTest::addColumn<QString>("notas");
        // The end of the raw body after endsAt: with notes it holds the key, without them just the
        // closing brace, so empty notes are not sent as an empty text.
        QTest::addColumn<QString>("cola");
        QTest::newRow("notes") << "Cierre"
                               << ",\"notes\":\"Cierre\"}";
        QTest::newRow("no notes") << ""
                                  << "}";
    }
    void aSingleShiftSendsItsKeysInOrder() {
        QFETCH(QString, notas);
        QFETCH(QString, cola);
        const QDateTime inicio(QDate(2030, 3, 4), QTime(8, 0), Qt::UTC);
        QVERIFY(
            esperar(turnos->create("branch-centro", inicio, inicio.addSecs(8 * 3600), notas, "user-mesero"))
                .ok());
        // Compared as raw text because a parsed QJsonObject sorts its keys and would hide the
        // order they were sent in. Eight hours from 08:00Z give the 16:00Z of endsAt.
        QCOMPARE(b.requests("method=POST&path=/shifts").at(0).toObject().value("rawBody").toString(),
                 QStringLiteral(
                     "{\"branchId\":\"branch-centro\",\"userId\":\"user-mesero\","
                     "\"startsAt\":\"2030-03-04T08:00:00.000Z\",\"endsAt\":\"2030-03-04T16:00:00.000Z\"") +
                     cola);
        // Reloaded without window or person.
        QCOMPARE(ultimaCarga(), QStringLiteral("/api/shifts?branchId=branch-centro"));
        // The five seeded shifts plus the new one; a shift in 2030 shows up because this reload
        // has no window.
        QCOMPARE(turnos->shifts().size(), 6);
    }

    // Weekdays go out ascending, the last day as a local date; the reply's two lists are counted and
    // read.
    void aSeriesSendsSortedDaysAndTheLocalDate() {
        b.script(
            {{"method", "POST"},
             {"path", "/shifts/serie"},
             {"times", 1},
             {"status", 201},
             {"body",
              QJsonObject{{"creados", QJsonArray{QJsonObject{}, QJsonObject{}, QJsonObject{}}},
                          {"omitidos", QJsonArray{QJsonObject{{"startsAt", "2027-01-01T03:30:00.000Z"}}}}}}});
        // Local time, unlike the UTC start of the single shift. The text of startsAt then depends
        // on the machine's zone, so the checks below look only at the beginning and the end of the
        // body.
        const QDateTime inicio(QDate(2026, 12, 18), QTime(8, 0));
        const auto r = esperar(turnos->crearSerie("branch-centro", {5, 1, 3}, inicio, inicio.addSecs(3600),
                                                  QDate(2027, 1, 5), "  ", "user-mesero"));
        QVERIFY(r.ok());
        // Three empty objects count as three: the created shifts are counted, not read.
        QCOMPARE(r.valor->creados, 3);
        QCOMPARE(r.valor->omitidos.size(), 1);
        QCOMPARE(r.valor->omitidos.at(0).toUTC(), QDateTime(QDate(2027, 1, 1), QTime(3, 30), Qt::UTC));
        // QDateTime equality compares instants whatever their zone, so the line above would pass
        // for a UTC value too; the conversion to local time needs its own check.
        QCOMPARE(r.valor->omitidos.at(0).timeSpec(), Qt::LocalTime);
        const QString cuerpo =
            b.requests("method=POST&path=/shifts/serie").at(0).toObject().value("rawBody").toString();
        // {5, 1, 3} goes out as [1,3,5]. Notes of two blanks are sent as they are: the provider
        // does not trim, and only an empty text drops the key.
        QVERIFY2(
            cuerpo.endsWith(QStringLiteral(",\"dias\":[1,3,5],\"hasta\":\"2027-01-05\",\"notes\":\"  \"}")),
            qPrintable(cuerpo));
        QVERIFY(cuerpo.startsWith(
            QStringLiteral("{\"branchId\":\"branch-centro\",\"userId\":\"user-mesero\",\"startsAt\"")));

        // An object with neither list is still a valid reply and reads as nothing created and
        // nothing skipped, whereas the array further down is refused.
        b.script({{"method", "POST"},
                  {"path", "/shifts/serie"},
                  {"times", 1},
                  {"status", 201},
                  {"body", QJsonObject{}}});
        const auto vacia = esperar(turnos->crearSerie("branch-centro", {2}, inicio, inicio.addSecs(3600),
                                                      QDate(2027, 1, 5), "", "user-mesero"));
        QVERIFY(vacia.ok());
        QCOMPARE(vacia.valor->creados, 0);
        QVERIFY(vacia.valor->omitidos.isEmpty());
        QVERIFY(!b.requests("method=POST&path=/shifts/serie")
                     .at(1)
                     .toObject()
                     .value("rawBody")
                     .toString()
                     .contains("notes"));

        // A reply of another form fails, after the reload.
        const int antes = cargas().size();
        b.script({{"method", "POST"},
                  {"path", "/shifts/serie"},
                  {"times", 1},
                  {"status", 201},
                  {"body", QJsonArray{}}});
        QVERIFY(esperar(turnos->crearSerie("branch-centro", {2}, inicio, inicio.addSecs(3600),
                                           QDate(2027, 1, 5), "", "user-mesero"))
                    .lanzo<DecodingException>());
        // Exactly one more load: the list is reloaded even though the result could not be read.
        QCOMPARE(cargas().size(), antes + 1);
    }

    // Each mark reloads with the filter it was given, so the list keeps its window and person.
    void theMarksKeepTheListsFilter() {
        entrar(kMesero);
        // Midnight today in local time. With the person in the filter, it leaves the waiter's
        // shift of today first in the list, which is why the checks below use at(0).
        const QDateTime desde = QDateTime(QDate::currentDate(), QTime(0, 0));
        const FiltroDeTurnos f{desde, desde.addDays(7), QStringLiteral("user-mesero")};
        const QString ruta = QStringLiteral("/api") + ShiftsProvider::rutaDeCarga("branch-centro", f);
        QVERIFY(esperar(turnos->checkIn("shift-mesero-hoy", "branch-centro", f)).ok());
        QCOMPARE(ultimaCarga(), ruta);
        QCOMPARE(turnos->shifts().at(0).estado(), QStringLiteral("En curso"));
        QVERIFY(esperar(turnos->checkOut("shift-mesero-hoy", "branch-centro", f)).ok());
        QCOMPARE(ultimaCarga(), ruta);
        QCOMPARE(turnos->shifts().at(0).estado(), QStringLiteral("Completado"));
        // Twice is refused and reloads nothing.
        const int antes = cargas().size();
        // The reload follows an accepted mark only, so a refusal leaves the number of loads as it
        // was.
        QVERIFY(esperar(turnos->checkOut("shift-mesero-hoy", "branch-centro", f)).lanzo<ApiException>());
        QCOMPARE(cargas().size(), antes);
        entrar(kGerente);
        // No person this time, so the route has no userId; the cancellation has to reload with
        // this filter and not with the waiter's from before.
        const FiltroDeTurnos todos{desde, desde.addDays(7), std::nullopt};
        QVERIFY(esperar(turnos->cancel("shift-mesero-hoy", "branch-centro", todos)).ok());
        QCOMPARE(ultimaCarga(), QStringLiteral("/api") + ShiftsProvider::rutaDeCarga("branch-centro", todos));
        QCOMPARE(b.requests("method=PATCH&path=/shifts/shift-mesero-hoy/cancel")
                     .at(0)
                     .toObject()
                     .value("rawBody")
                     .toString(),
                 QStringLiteral("{}"));
    }

    // A stored mark or shift whose reload fails counts as done; the reason waits in the carga.
    void aStoredChangeWhoseReloadFailsStaysStored_data() {
        // These codes pick the branch in the test body, whose last else takes anything unknown as
        // a cancellation: a new kind of change needs a branch there as well as a row here.
        QTest::addColumn<QString>("cambio");
        QTest::newRow("create") << "create";
        QTest::newRow("series") << "serie";
        QTest::newRow("check-in") << "entrada";
        QTest::newRow("cancel") << "cancelar";
    }
    void aStoredChangeWhoseReloadFailsStaysStored() {
        QFETCH(QString, cambio);
        QVERIFY(esperar(turnos->loadForBranch("branch-centro")).ok());
        const QList<ShiftModel> antes = turnos->shifts();
        // Matches only the GET and only once, so the change itself reaches the back end and its
        // reload is the request that gets cut off. The baseline load above has to come first, or
        // it would use this up.
        b.script({{"method", "GET"}, {"path", "/shifts"}, {"times", 1}, {"drop", true}});
        // Three days ahead keeps clear of the seeded shifts of today and tomorrow, which could
        // clash with the new one.
        const QDateTime inicio = QDateTime(QDate::currentDate().addDays(3), QTime(8, 0));
        if (cambio == "create") {
            QVERIFY(esperar(turnos->create("branch-centro", inicio, inicio.addSecs(3600), "", "user-mesero"))
                        .ok());
        } else if (cambio == "serie") {
            const auto r = esperar(turnos->crearSerie("branch-centro", {inicio.date().dayOfWeek()}, inicio,
                                                      inicio.addSecs(3600), inicio.date().addDays(7), "",
                                                      "user-cocina"));
            QVERIFY(r.ok());
            // The series repeats on the start's own weekday until seven days later, and both ends
            // count: a start on Monday the 4th gives the 4th and the 11th.
            QCOMPARE(r.valor->creados, 2);
        } else if (cambio == "entrada") {
            QVERIFY(esperar(turnos->checkIn("shift-mesero-hoy", "branch-centro", {})).ok());
        } else {
            QVERIFY(esperar(turnos->cancel("shift-mesero-hoy", "branch-centro", {})).ok());
        }
        // The list stays as it was before the change, although the back end has stored it: without
        // a reload, the provider does not add or alter a shift by itself.
        QCOMPARE(turnos->shifts(), antes);
        QVERIFY(!turnos->carga()->error().isEmpty());
        QVERIFY(!turnos->isLoading());
    }

    void signOutEmptiesBothListsAndDropsALateReply() {
        QVERIFY(esperar(turnos->loadForBranch("branch-centro")).ok());
        QVERIFY(esperar(turnos->loadEmployeesForBranch("branch-centro")).ok());
        // The reload's reply is kept back until the session has ended.
        const QString retenida = b.script({{"method", "GET"},
                                           {"path", "/shifts"},
                                           {"times", 1},
                                           {"holdReply", true},
                                           {"passthrough", true}});
        auto tarde = turnos->loadForBranch("branch-centro");
        // Waits until the reply is really being held, so the sign-out is certain to fall in the
        // middle of the load.
        QTRY_COMPARE(b.held(retenida), 1);
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(turnos->shifts().isEmpty());
        QVERIFY(turnos->employees().isEmpty());
        // Loading is off at once, though the held request has not been answered yet.
        QVERIFY(!turnos->isLoading());
        QCOMPARE(b.release(retenida), 1);
        // The late load ends without an error, yet its shifts are dropped: the lists of a closed
        // session must not fill again.
        QVERIFY(esperar(std::move(tarde)).ok());
        QVERIFY(turnos->shifts().isEmpty());
        QVERIFY(!turnos->isLoading());
    }
};

// No window system is needed for these cases. The .moc included below is required because the
// Q_OBJECT class is declared in a .cpp.
FOG_QTEST_GUILESS_MAIN(TestShiftsProvider)
#include "tst_shifts_provider.moc"
