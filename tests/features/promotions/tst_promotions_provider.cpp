// The promotions state against the fake back end: loading and its failures, the bodies of a creation
// and a change, a creation whose reload fails or whose answer never came, replacing by id, the
// sign-out, and the price queries over the provider's own index matching the plain engine.
#include "core/app_exceptions.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "features/promotions/promotions_provider.h"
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
// The ids the back end holds after a reset, in the order it lists them. Tests rely on the
// positions too: "promo-jugos" comes first and "promo-navidad" last, and a created promotion is
// expected after them.
const QStringList kSembradas{"promo-jugos", "promo-churrasco", "promo-gaseosa-2x1", "promo-postres-finde",
                             "promo-navidad"};

// Keeps the order of the list, so comparing with kSembradas checks positions as well as contents.
QStringList ids(const QList<Promotion> &lista) {
    QStringList out;
    for (const Promotion &p : lista)
        out << p.id();
    return out;
}

QJsonObject objeto(const char *json) {
    return QJsonDocument::fromJson(json).object();
}
} // namespace

class TestPromotionsProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    // One client serves all the tests, and the two providers built in init() are given it by
    // reference. It is declared before them so that it outlives them, and its token and time
    // limits have to be set again for each test.
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    // What the provider's clock reads. Assigning it moves time for the next query without
    // rebuilding anything.
    QDateTime ahora;
    int lecturasDelReloj = 0;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<PromotionsProvider> promos;

    // Asks the back end for the requests it recorded with this method and path, so a test can
    // check what was really sent and not only what the provider shows.
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // With no such request the body is an empty object, and a check that a key is absent would
    // then pass. Pair such checks with one for a key that must be there.
    QJsonObject ultimoCuerpo(const QString &method, const QString &path) {
        const QJsonArray lista = pedidos(method, path);
        return lista.isEmpty() ? QJsonObject() : lista.last().toObject().value("body").toObject();
    }
    // Counts what the server stores, which may differ from the provider's list: a creation can be
    // stored while the list stays old.
    int enElServidor() { return b.state().value("promotions").toArray().size(); }
    // QVERIFY2 returns from this helper only. After a failed load the calling test runs on,
    // already marked as failed, so its later messages may be mere consequences.
    void cargar() {
        const auto r = esperar(promos->load());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }

private slots:
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }

    void init() {
        // Tests add, change and remove promotions, and checks such as kSembradas.size() + 1 hold
        // only when each one starts from the seeded list.
        b.reset();
        ServerAddress::set(b.address());
        api.setAccessToken(std::nullopt);
        // Put back for each test, because one of them shortens the first limit to two seconds on
        // the shared client.
        api.setTimeLimits(8s, 60s);
        ahora = QDateTime(QDate(2024, 3, 13), QTime(12, 0)); // a Wednesday
        lecturasDelReloj = 0;
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        // The clock is passed in as a function that reads `ahora` at each call, so a test can
        // change the time after construction. It also counts the readings, which
        // eachQueryReadsTheClockOnce depends on.
        promos = std::make_unique<PromotionsProvider>(api, *auth, [this] {
            ++lecturasDelReloj;
            return ahora;
        });
        // The providers exist before the login, so the promotions provider is already tied to this
        // session. value_or(false) makes a call without a value fail in the same way as a refused
        // login.
        QVERIFY(esperar(auth->login(kGerente, kClaveDemo)).valor.value_or(false));
    }
    void cleanup() {
        // The promotions provider was given *auth, so it has to go first. The other order would
        // leave it with a dangling reference.
        promos.reset();
        auth.reset();
    }

    void loadReadsTheServersList() {
        QSignalSpy cambios(promos.get(), &PromotionsProvider::changed);
        QVERIFY(!promos->loading());
        // The load starts when it is called and not when it is awaited: the next line sees
        // loading() on before the event loop has run. The task is kept and then moved into
        // esperar, which waits for its end.
        auto tarea = promos->load();
        QVERIFY(promos->loading());
        const auto r = esperar(std::move(tarea));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(!promos->loading());
        // One notification when loading goes on and one when it ends with the new list. More would
        // mean needless repainting of whatever is bound to it, fewer a state nobody hears about.
        QCOMPARE(cambios.count(), 2);
        QCOMPARE(ids(promos->promotions()), kSembradas);
        // The decimal texts, the offer without a value, the category's weekdays, the past dates.
        const QList<Promotion> &l = promos->promotions();
        QCOMPARE(l[0].discountValue(), 10.0);
        QCOMPARE(l[0].nombreDelObjetivo(), QStringLiteral("Jugo de lulo, Limonada de coco"));
        QCOMPARE(l[2].etiquetaDeOferta(), QStringLiteral("2x1"));
        QCOMPARE(l[3].nombreDelObjetivo(), QStringLiteral("Postres"));
        QCOMPARE(l[3].weekdays(), (QList<int>{6, 7}));
        QVERIFY(!l[4].active());
        // 04:59:59 UTC on 1 January is 23:59:59 on 31 December at five hours behind UTC. Comparing
        // in UTC keeps the check independent of the machine's zone.
        QCOMPARE(l[4].endsAt()->toUTC(), QDateTime(QDate(2024, 1, 1), QTime(4, 59, 59), Qt::UTC));
        // And QML sees the same rows.
        auto *modelo = qvariant_cast<ModeloDeListaBase *>(promos->property("promotions"));
        QVERIFY(modelo);
        QCOMPARE(modelo->count(), 5);
        QCOMPARE(modelo->get(2).value<Promotion>().id(), QStringLiteral("promo-gaseosa-2x1"));
    }

    // Every failure of a load keeps the list, turns loading off with a second notification and
    // reaches the caller.
    void aFailedLoadKeepsTheList_data() {
        // Each script holds only the reply. The test adds the method and path, so the rows stay
        // limited to what goes wrong, with the expected kind of failure beside it.
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("no answer") << QJsonObject{{"drop", true}} << "red";
        QTest::newRow("refused") << QJsonObject{{"status", 500}, {"body", QJsonObject{{"message", "Caído"}}}}
                                 << "api";
        QTest::newRow("not a list") << QJsonObject{{"body", QJsonObject{{"id", "x"}}}} << "lectura";
        QTest::newRow("an element that is not an object")
            << QJsonObject{{"body", QJsonArray{5}}} << "lectura";
        // The object is well formed but a fixed amount needs a value. One bad element fails the
        // whole load; the list is not filled with the readable ones.
        QTest::newRow("an unreadable promotion")
            << QJsonObject{{"body",
                            QJsonArray{QJsonObject{{"id", "p"}, {"name", "P"}, {"discountType", "FIXED"}}}}}
            << "lectura";
    }
    void aFailedLoadKeepsTheList() {
        QFETCH(QJsonObject, guion);
        QFETCH(QString, tipo);
        // A successful load first, so that there is a list to keep. Starting from an empty one,
        // "unchanged" would prove little.
        cargar();
        QJsonObject s = guion;
        s.insert("method", "GET");
        s.insert("path", "/promotions");
        b.script(s);
        // Created after the first load, so the count covers the failing one alone: on, then off.
        QSignalSpy cambios(promos.get(), &PromotionsProvider::changed);
        const auto r = esperar(promos->load());
        QVERIFY(!r.ok());
        if (tipo == "red") QVERIFY(r.lanzo<NetworkException>());
        if (tipo == "api") {
            QVERIFY(r.lanzo<ApiException>());
            QCOMPARE(r.mensaje(), QStringLiteral("Caído"));
        }
        if (tipo == "lectura") QVERIFY(r.lanzo<DecodingException>());
        QCOMPARE(cambios.count(), 2);
        QVERIFY(!promos->loading());
        QCOMPARE(ids(promos->promotions()), kSembradas);
        // The same message goes two ways, to the caller as an exception and into the state for
        // whoever only watches the list.
        QCOMPARE(promos->carga()->error(), r.mensaje());
    }

    void theBodyOfACreation_data() {
        QTest::addColumn<QString>("que");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        // Each row names keys that must be sent and keys that must be left out altogether. For a
        // creation, an empty list or date is omitted and not sent as null, the opposite of what a
        // change does.
        QTest::newRow("for a category")
            << "categoria" << QStringList{"categoryId", "discountValue"}
            << QStringList{"productIds", "buyQuantity", "weekdays", "startsAt", "endsAt"};
        QTest::newRow("for chosen products")
            << "productos" << QStringList{"productIds"} << QStringList{"categoryId"};
        // An offer is described by its two quantities, so the discount value must not go along,
        // not even as 0.
        QTest::newRow("take 2 pay 1") << "oferta" << QStringList{"buyQuantity", "payQuantity", "productIds"}
                                      << QStringList{"discountValue"};
        QTest::newRow("with days and dates")
            << "fechas" << QStringList{"weekdays", "startsAt", "endsAt"} << QStringList{};
    }
    void theBodyOfACreation() {
        QFETCH(QString, que);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        PromocionAEnviar d;
        d.name = QStringLiteral("Nueva ") + que;
        d.discountType = QStringLiteral("PERCENTAGE");
        d.discountValue = 20;
        if (que == "categoria") d.categoryId = QStringLiteral("cat-postres");
        if (que == "productos") d.productIds = QStringList{"prod-bandeja", "prod-ajiaco"};
        if (que == "oferta") {
            d.discountType = QStringLiteral("BUY_X_PAY_Y");
            // The value set above for all cases has to be emptied here, because an offer with a
            // leftover 20 would send it.
            d.discountValue.reset();
            d.buyQuantity = 3;
            d.payQuantity = 2;
            d.productIds = QStringList{"prod-ajiaco"};
        }
        if (que == "fechas") {
            d.productIds = QStringList{"prod-ajiaco"};
            d.weekdays = {5, 6};
            // Given in local time, as a form would hold it. The check further down expects UTC
            // text with milliseconds, so the conversion is tested in whatever zone the machine
            // uses.
            d.startsAt = QDateTime(QDate(2024, 3, 1), QTime(5, 0), Qt::UTC).toLocalTime();
            d.endsAt = QDateTime(QDate(2024, 4, 1), QTime(4, 59, 59), Qt::UTC).toLocalTime();
        }
        const auto r = esperar(promos->create(d));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // Two optionals, one inside the other: the outer one says the creation finished with a
        // value, the inner one carries the message of a failed reload. Empty inside means the list
        // is fresh.
        QCOMPARE(r.valor->has_value(), false); // the reload worked
        const QJsonObject body = ultimoCuerpo("POST", "/promotions");
        QCOMPARE(body.value("name").toString(), d.name);
        QCOMPARE(body.value("discountType").toString(), d.discountType);
        for (const QString &k : presentes)
            QVERIFY2(body.contains(k), qPrintable(k));
        for (const QString &k : ausentes)
            QVERIFY2(!body.contains(k), qPrintable(k));
        if (que == "productos")
            QCOMPARE(body.value("productIds").toArray(), (QJsonArray{"prod-bandeja", "prod-ajiaco"}));
        // Compared as a JSON value and not through toInt(), so a quantity sent as the text "3"
        // would fail.
        if (que == "oferta") QCOMPARE(body.value("buyQuantity"), QJsonValue(3));
        if (que == "fechas") {
            QCOMPARE(body.value("weekdays").toArray(), (QJsonArray{5, 6}));
            QCOMPARE(body.value("startsAt").toString(), QStringLiteral("2024-03-01T05:00:00.000Z"));
            QCOMPARE(body.value("endsAt").toString(), QStringLiteral("2024-04-01T04:59:59.000Z"));
        }
        // The list was reloaded and holds the new promotion at the end.
        QCOMPARE(promos->promotions().size(), kSembradas.size() + 1);
        // This test never loads by itself. All six promotions in the list come from the reload
        // that create() does after the POST.
        QCOMPARE(promos->promotions().last().name(), d.name);
    }

    // The promotion was stored; only the reload failed: the creation is done, the list says why it is old.
    void aCreationWhoseReloadFailsIsStillACreation() {
        cargar();
        // Only the next GET is answered with 503. The POST is not touched by this script, so the
        // promotion is really stored before the reload fails.
        b.script({{"method", "GET"},
                  {"path", "/promotions"},
                  {"status", 503},
                  {"body", QJsonObject{{"message", "Mantenimiento"}}},
                  {"times", 1}});
        PromocionAEnviar d{QStringLiteral("Jueves de ajiaco"), QStringLiteral("FIXED"), 2000.0};
        d.productIds = QStringList{"prod-ajiaco"};
        const auto r = esperar(promos->create(d));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // The first * takes the finished result, and what is left is the optional message. Success
        // with a message is how the caller learns that the list is old.
        QCOMPARE(*r.valor, std::optional<QString>(QStringLiteral("Mantenimiento")));
        QCOMPARE(promos->carga()->error(), QStringLiteral("Mantenimiento"));
        QCOMPARE(ids(promos->promotions()), kSembradas);
        QCOMPARE(enElServidor(), kSembradas.size() + 1);
        // One POST and no more: a failed reload must not lead to sending the creation again, which
        // would store the promotion twice.
        QCOMPARE(pedidos("POST", "/promotions").size(), 1);
    }

    // The server stored it but its answer never came in time: the failure reaches the caller as it
    // came, whose form looks for the promotion before anything is sent again.
    void aCreationWhoseAnswerNeverCameReachesTheCaller() {
        cargar();
        // The answer is held until the test releases it, so the client must run out of time. Two
        // seconds keep the test from waiting the usual eight.
        api.setTimeLimits(2s, 60s);
        // Stored at once; the answer waits until the client has given up.
        const QString retenida = b.script({{"method", "POST"},
                                           {"path", "/promotions"},
                                           {"passthrough", true},
                                           {"holdReply", true},
                                           {"times", 1}});
        PromocionAEnviar d{QStringLiteral("Lulo al 15 %"), QStringLiteral("PERCENTAGE"), 15.0};
        d.productIds = QStringList{"prod-jugo-lulo"};
        const auto r = esperar(promos->create(d));
        QVERIFY(r.lanzo<NetworkException>());
        // A count of 1 proves that the server did process the request and was holding a reply.
        // Otherwise the failure could have been a request that never arrived.
        QCOMPARE(b.release(retenida), 1);
        // No reload follows a failed POST, so the list stays at five while the server has six. The
        // caller gets the network failure and has to find out for itself.
        QCOMPARE(ids(promos->promotions()), kSembradas);
        QCOMPARE(enElServidor(), kSembradas.size() + 1);
    }

    void aCreationThatDidNotHappenFails_data() {
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<bool>("deRed");
        QTest::newRow("refused") << QJsonObject{{"status", 400},
                                                {"body", QJsonObject{{"message", "Nombre repetido"}}}}
                                 << false;
        // To the client this looks like the previous test, a network failure. The difference is on
        // the server: there the count rose by one, here it stays the same.
        QTest::newRow("no answer and nothing stored") << QJsonObject{{"drop", true}} << true;
    }
    void aCreationThatDidNotHappenFails() {
        QFETCH(QJsonObject, guion);
        QFETCH(bool, deRed);
        cargar();
        QJsonObject s = guion;
        s.insert("method", "POST");
        s.insert("path", "/promotions");
        b.script(s);
        PromocionAEnviar d{QStringLiteral("X"), QStringLiteral("FIXED"), 100.0};
        d.productIds = QStringList{"prod-ajiaco"};
        const auto r = esperar(promos->create(d));
        QVERIFY(!r.ok());
        // Both directions are checked: a lost connection must be a network failure, and a refusal
        // with status 400 must not be one.
        QCOMPARE(r.lanzo<NetworkException>(), deRed);
        if (!deRed) QCOMPARE(r.mensaje(), QStringLiteral("Nombre repetido"));
        QCOMPARE(ids(promos->promotions()), kSembradas);
        QCOMPARE(enElServidor(), kSembradas.size());
    }

    void aChangeSendsEveryDayAndBothDatesAndNeverATarget() {
        cargar();
        PromocionAEnviar d{QStringLiteral("Navidad"), QStringLiteral("PERCENTAGE"), 12.5};
        // Both targets are filled in on purpose, so that their absence from the body below shows
        // that the change leaves them out and not that they were empty.
        d.productIds = QStringList{"prod-ajiaco"};
        d.categoryId = QStringLiteral("cat-fuertes");
        const auto r = esperar(promos->update(QStringLiteral("promo-navidad"), d));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        const QJsonObject body = ultimoCuerpo("PATCH", "/promotions/promo-navidad");
        // In a change an absent key means "leave as it is", so going back to all days needs an
        // explicit empty list, and clearing a date an explicit null. Omitting them, as a creation
        // does, would keep the old restriction.
        QCOMPARE(body.value("weekdays"), QJsonValue(QJsonArray()));
        QCOMPARE(body.value("startsAt"), QJsonValue(QJsonValue::Null));
        QCOMPARE(body.value("endsAt"), QJsonValue(QJsonValue::Null));
        QCOMPARE(body.value("discountValue"), QJsonValue(12.5));
        QVERIFY(!body.contains("productIds"));
        QVERIFY(!body.contains("categoryId"));
        QVERIFY(!body.contains("buyQuantity"));
        // The reply takes the promotion's place; the rest keep theirs.
        QCOMPARE(ids(promos->promotions()), kSembradas);
        // A reference into the provider's list, valid as long as nothing below changes that list.
        const Promotion &cambiada = promos->promotions().last();
        QCOMPARE(cambiada.name(), QStringLiteral("Navidad"));
        QCOMPARE(cambiada.discountValue(), 12.5);
        QVERIFY(!cambiada.startsAt());
        // The target is still the one the server had and not "prod-ajiaco": the list shows the
        // server's reply, not the values that were sent.
        QCOMPARE(cambiada.productIds(), QStringList{"prod-tres-leches"});
    }

    void aSwitchShowsTheServersAnswer() {
        cargar();
        // The server keeps it on, whatever the switch asked.
        b.script({{"method", "PATCH"},
                  {"path", "/promotions/promo-jugos"},
                  {"body", objeto(R"({"id":"promo-jugos","name":"Jugos","discountType":"PERCENTAGE",
                       "discountValue":"10.00","products":[{"productId":"prod-jugo-lulo"}],"active":true})")}});
        QVERIFY(esperar(promos->setActive(QStringLiteral("promo-jugos"), false)).ok());
        // The whole body is compared, so a switch sends the one flag and cannot overwrite a name
        // or date that someone else changed in the meantime.
        QCOMPARE(ultimoCuerpo("PATCH", "/promotions/promo-jugos"), (QJsonObject{{"active", false}}));
        // Asked for off, answered with on, and shown on. Setting the flag locally before or after
        // the reply would fail here.
        QVERIFY(promos->promotions().first().active());
        QCOMPARE(promos->promotions().first().name(), QStringLiteral("Jugos"));
    }

    void removeDropsThePromotion() {
        cargar();
        QVERIFY(esperar(promos->remove(QStringLiteral("promo-churrasco"))).ok());
        QCOMPARE(ids(promos->promotions()),
                 (QStringList{"promo-jugos", "promo-gaseosa-2x1", "promo-postres-finde", "promo-navidad"}));
        // An id the list does not hold is still sent; the list stays as it is.
        b.script({{"method", "DELETE"}, {"path", "/promotions/promo-x"}, {"status", 204}});
        // The reply is scripted with 204 because the seeded server has no such id. The provider
        // must not skip the request just because its own list lacks the promotion.
        QVERIFY(esperar(promos->remove(QStringLiteral("promo-x"))).ok());
        QCOMPARE(pedidos("DELETE", "/promotions/promo-x").size(), 1);
        QCOMPARE(promos->promotions().size(), 4);
    }

    void aFailedWriteLeavesTheList_data() {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QJsonObject>("guion");
        const QJsonObject rechazo{{"status", 403}, {"body", QJsonObject{{"message", "No"}}}};
        // An id alone lacks the name, the kind and the value, so the status is fine and the
        // failure comes from decoding. The list must not be touched before decoding has worked.
        const QJsonObject ilegible{{"body", QJsonObject{{"id", "promo-jugos"}}}};
        QTest::newRow("change refused") << "update" << rechazo;
        QTest::newRow("change answered with an unreadable promotion") << "update" << ilegible;
        QTest::newRow("switch refused") << "setActive" << rechazo;
        QTest::newRow("switch answered with a list") << "setActive" << QJsonObject{{"body", QJsonArray()}};
        QTest::newRow("removal refused") << "remove" << rechazo;
        QTest::newRow("removal without an answer") << "remove" << QJsonObject{{"drop", true}};
    }
    void aFailedWriteLeavesTheList() {
        QFETCH(QString, operacion);
        QFETCH(QJsonObject, guion);
        cargar();
        // A copy and not a reference: it has to keep the old contents to compare with, even if the
        // provider changes its list.
        const QList<Promotion> antes = promos->promotions();
        QJsonObject s = guion;
        // The wildcard lets one script serve the change, the switch and the removal, which use
        // different methods on the same path.
        s.insert("method", "*");
        s.insert("path", "/promotions/promo-jugos");
        b.script(s);
        QSignalSpy cambios(promos.get(), &PromotionsProvider::changed);
        PromocionAEnviar d{QStringLiteral("Otra"), QStringLiteral("FIXED"), 1.0};
        Resultado<void> r;
        if (operacion == "update") r = esperar(promos->update(QStringLiteral("promo-jugos"), d));
        if (operacion == "setActive") r = esperar(promos->setActive(QStringLiteral("promo-jugos"), false));
        if (operacion == "remove") r = esperar(promos->remove(QStringLiteral("promo-jugos")));
        QVERIFY(r.terminado);
        QVERIFY(!r.ok());
        QCOMPARE(promos->promotions(), antes);
        // Unlike a load, a write that fails gives no notification at all, since nothing in the
        // visible state has changed.
        QCOMPARE(cambios.count(), 0);
    }

    void anOlderAnswerNeverReplacesANewerOne() {
        // The first load's answer comes late, after the second one's.
        const QString retenida = b.script(
            {{"method", "GET"},
             {"path", "/promotions"},
             {"hold", true},
             {"times", 1},
             {"body",
              QJsonArray{objeto(R"({"id":"vieja","name":"V","discountType":"FIXED","discountValue":1})")}}});
        auto primera = promos->load();
        // Waits until the first request is the one being held. Without this the second load could
        // reach the server first, use up the script's single turn and swap the roles.
        QTRY_COMPARE(b.held(retenida), 1);
        auto segunda = esperar(promos->load());
        QVERIFY(segunda.ok());
        // The newer answer is in, but the first request is still open, so loading stays on until
        // both have ended.
        QVERIFY(promos->loading());
        QCOMPARE(ids(promos->promotions()), kSembradas);
        QCOMPARE(b.release(retenida), 1);
        // The overtaken load ends without an error; its answer, the lone "vieja", is dropped. The
        // order of starting decides which answer counts, not the order of arrival.
        QVERIFY(esperar(std::move(primera)).ok());
        QVERIFY(!promos->loading());
        QCOMPARE(ids(promos->promotions()), kSembradas);
    }

    void theSignOutEmptiesTheListAndDropsLateAnswers() {
        cargar();
        QVERIFY(!promos->promotions().isEmpty());
        const QString retenida = b.script({{"method", "GET"},
                                           {"path", "/promotions"},
                                           {"passthrough", true},
                                           {"holdReply", true},
                                           {"times", 1}});
        auto tarde = promos->load();
        // Set up after the load has begun, so its first notification is not counted and the ones
        // seen belong to the sign-out.
        QSignalSpy cambios(promos.get(), &PromotionsProvider::changed);
        QTRY_COMPARE(b.held(retenida), 1);
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(promos->promotions().isEmpty());
        // Loading goes off at once although the request is still waiting for its answer. A new
        // session would otherwise start with a spinner left over from the old one.
        QVERIFY(!promos->loading());
        QVERIFY(cambios.count() >= 1);
        // Only now does the full list of the signed-out session arrive. The result of that task is
        // ignored on purpose; what matters is that the list is still empty afterwards.
        QCOMPARE(b.release(retenida), 1);
        (void)esperar(std::move(tarde));
        QVERIFY(promos->promotions().isEmpty());
        // The price queries work from the index, so clearing the list alone is not enough. With a
        // stale index this product would still get the reduction it has in the seeded data.
        QVERIFY(!promos->priceFor(std::nullopt, QStringLiteral("prod-churrasco"), 42000).hasPromo());
    }

    // The provider walks an index instead of the list: its answers must be the engine's, for every
    // product, at instants inside and outside the promotions' days and dates. The index has to handle
    // a promotion that names a product twice, one that reaches a product by both its id and its category,
    // and a category promotion placed between product ones (the order decides ties).
    void theIndexAnswersLikeTheEngine() {
        QJsonArray lista;
        const auto agregar = [&](const char *json) { lista.append(objeto(json)); };
        agregar(R"({"id":"a","name":"A","discountType":"PERCENTAGE","discountValue":15,
            "products":[{"productId":"p1"},{"productId":"p1"},{"productId":"p2"}]})");
        agregar(R"({"id":"b","name":"B","discountType":"FIXED","discountValue":1500,"categoryId":"c1"})");
        agregar(R"({"id":"c","name":"C","discountType":"PERCENTAGE","discountValue":15,"categoryId":"c1",
            "products":[{"productId":"p3"}]})");
        agregar(R"({"id":"d","name":"D","discountType":"BUY_X_PAY_Y","buyQuantity":2,"payQuantity":1,
            "products":[{"productId":"p2"},{"productId":"p4"}],"weekdays":[3]})");
        agregar(
            R"({"id":"e","name":"E","discountType":"BUY_X_PAY_Y","buyQuantity":3,"payQuantity":1,"categoryId":"c2"})");
        agregar(R"({"id":"f","name":"F","discountType":"FIXED","discountValue":4000,"categoryId":"c2",
            "startsAt":"2024-03-10T00:00:00","endsAt":"2024-03-14T00:00:00"})");
        agregar(R"({"id":"g","name":"G","discountType":"PERCENTAGE","discountValue":80,"active":false,
            "products":[{"productId":"p1"}]})");
        agregar(R"({"id":"h","name":"H","discountType":"FIXED","discountValue":1500,
            "products":[{"productId":"p3"},{"productId":"p5"}]})");
        // Installs the list directly, without a request, and builds the index from it. The engine
        // below is given the same decoded list, so any difference comes from the index.
        promos->aplicar(lista);
        const QList<Promotion> &todas = promos->promotions();

        // "c3" and "p6" appear in no promotion, so the combinations include products reached by
        // nothing, by id only, by category only and by both.
        const QList<std::optional<QString>> categorias{std::nullopt, QStringLiteral("c1"),
                                                       QStringLiteral("c2"), QStringLiteral("c3")};
        const QStringList productos{"p1", "p2", "p3", "p4", "p5", "p6"};
        // A Wednesday and a Saturday. On the first, "d" (weekday 3) and "f" (10 to 14 March) are
        // in force; on the second, both are out.
        const QList<QDateTime> instantes{QDateTime(QDate(2024, 3, 13), QTime(12, 0)),
                                         QDateTime(QDate(2024, 3, 16), QTime(12, 0))};
        int comparadas = 0;
        for (const QDateTime &t : instantes) {
            ahora = t;
            for (const auto &cat : categorias)
                for (const QString &p : productos) {
                    // 0 leaves nothing to discount, 999.99 lies below the fixed amounts and needs
                    // rounding, and at 10000 a discount of 15 % equals the fixed 1500, so ties
                    // arise.
                    for (double precio : {0.0, 999.99, 10000.0}) {
                        QCOMPARE(promos->priceFor(cat, p, precio),
                                 resolvePromotionalPrice(cat, p, todas, precio, t));
                        // One unit completes no group, 2 completes a 2x1, 3 completes a 3x1 and
                        // leaves one over for 2x1, and 7 has several groups with a remainder for
                        // both.
                        for (int q : {1, 2, 3, 7})
                            QCOMPARE(promos->lineaDe(q, cat, p, precio),
                                     resolverLinea(q, cat, p, todas, precio, t));
                    }
                    const auto oferta = promos->ofertaDe(cat, p);
                    const auto esperada = ofertaDe(cat, p, todas, t);
                    QCOMPARE(oferta.has_value(), esperada.has_value());
                    // Compared by id, because which of two equal offers is returned matters here
                    // and not just what it is worth. The presence check above keeps both optionals
                    // from being read while empty.
                    if (oferta) QCOMPARE(oferta->id(), esperada->id());
                    const auto vigente = promos->promocionVigenteDe(cat, p);
                    const auto vigenteEsperada = promocionVigenteDe(cat, p, todas, t);
                    QCOMPARE(vigente.has_value(), vigenteEsperada.has_value());
                    if (vigente) QCOMPARE(vigente->id(), vigenteEsperada->id());
                    ++comparadas;
                }
        }
        // A few answers worked out by hand, so that both sides agreeing on a wrong one shows.
        ahora = instantes[0];
        // "b" and "h" both score 1500 and "c" only 15. "b" stands earlier in the list and wins,
        // though it is reached by category and "h" by product: merging the two index entries has
        // to restore the list's order.
        QCOMPARE(promos->promocionVigenteDe(std::optional<QString>("c1"), QStringLiteral("p3"))->id(),
                 QStringLiteral("b"));
        // QML passes "" for no category and gets the same answers.
        QCOMPARE(
            promos->promocionVigenteDe(QStringLiteral("c1"), QStringLiteral("p3")).value<Promotion>().id(),
            QStringLiteral("b"));
        // The variant holds a null pointer, which QML sees as null, and not an invalid variant,
        // which it would see as undefined.
        QCOMPARE(promos->ofertaDe(QString(), QStringLiteral("p6")), QVariant::fromValue(nullptr));
        // Without a category only "c" and "h" reach p3, each worth 1500 on 10000, which leaves
        // 8500.
        QCOMPARE(promos->priceFor(QString(), QStringLiteral("p3"), 10000), PromotionalPrice(8500, 10000));
        // The inactive "g" names p1 as well; were it counted, its 80 % would leave 2000. "a", "b"
        // and "c" each take 1500, and naming p1 twice in "a" does not double it.
        QCOMPARE(promos->priceFor(QStringLiteral("c1"), QStringLiteral("p1"), 10000).finalPrice(), 8500.0);
        // On three units "d" frees one (10000), "f" takes 4000 from each (12000) and "e" frees two
        // of three (20000). "e" wins and the unit price stays whole.
        QCOMPARE(promos->lineaDe(3, QStringLiteral("c2"), QStringLiteral("p4"), 10000),
                 PrecioDeLinea(10000, 10000, 20000));
        ahora = instantes[1];
        // On Saturday "d" and "f" are gone, but "e" has no dates, so the result is the same as on
        // Wednesday. The next check, without the category, is left with "d" alone and gets
        // nothing.
        QCOMPARE(promos->lineaDe(3, QStringLiteral("c2"), QStringLiteral("p4"), 10000),
                 PrecioDeLinea(10000, 10000, 20000));
        QCOMPARE(promos->lineaDe(2, std::nullopt, QStringLiteral("p4"), 10000),
                 PrecioDeLinea(10000, 10000, 0));
        QVERIFY(comparadas > 0);
    }

    void eachQueryReadsTheClockOnce() {
        cargar();
        const std::optional<QString> fuertes(QStringLiteral("cat-fuertes"));
        // Set to 0 after the load, so that only the queries below are counted.
        lecturasDelReloj = 0;
        (void)promos->priceFor(fuertes, QStringLiteral("prod-churrasco"), 42000);
        // One reading per query means that all promotions are judged at the same instant. With a
        // reading for each promotion, a query running over midnight could mix two weekdays.
        QCOMPARE(lecturasDelReloj, 1);
        (void)promos->lineaDe(3, fuertes, QStringLiteral("prod-churrasco"), 42000);
        QCOMPARE(lecturasDelReloj, 2);
        (void)promos->ofertaDe(fuertes, QStringLiteral("prod-gaseosa"));
        QCOMPARE(lecturasDelReloj, 3);
        (void)promos->promocionVigenteDe(fuertes, QStringLiteral("prod-churrasco"));
        QCOMPARE(lecturasDelReloj, 4);
    }

    // The seeded promotions priced at two moments: the weekend one shows only on its days.
    void theSeededPromotionsPriced() {
        cargar();
        const std::optional<QString> postres(QStringLiteral("cat-postres"));
        QCOMPARE(promos->priceFor(QStringLiteral("cat-fuertes"), QStringLiteral("prod-churrasco"), 42000)
                     .finalPrice(),
                 37000.0);
        // Three units at 4500 with 2x1 hold one complete pair: one unit free, 4500 off the line,
        // and the unit price is unchanged.
        QCOMPARE(promos->lineaDe(3, QStringLiteral("cat-bebidas"), QStringLiteral("prod-gaseosa"), 4500),
                 PrecioDeLinea(4500, 4500, 4500));
        QVERIFY(!promos->priceFor(postres, QStringLiteral("prod-tres-leches"), 9500).hasPromo());
        ahora = QDateTime(QDate(2024, 3, 16), QTime(20, 0)); // Saturday
        // 15 % of 9500 is 1425, which leaves 8075. On the Wednesday just above, the same query
        // found no promotion.
        QCOMPARE(promos->priceFor(postres, QStringLiteral("prod-tres-leches"), 9500).finalPrice(), 8075.0);
        // The switched-off Christmas promotion counts at no time, its own dates included.
        ahora = QDateTime(QDate(2023, 12, 20), QTime(12, 0));
        // The date is a Wednesday, so the weekend promotion on this product's category is out as
        // well, and the full price can be expected.
        QCOMPARE(promos->priceFor(postres, QStringLiteral("prod-tres-leches"), 9500).finalPrice(), 9500.0);
    }
};

FOG_QTEST_GUILESS_MAIN(TestPromotionsProvider)
#include "tst_promotions_provider.moc"
