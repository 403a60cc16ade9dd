// Branches against the fake back end: the model's reading, loads of zero, one and several branches,
// the selection rules, a failed load kept apart from an empty list, the sign-out, and the creation of
// a branch with the first-branch form's logic.
#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/branch/create_first_branch_state.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Keeps the order of the list, so comparing the result with a QStringList checks the order of the
// branches as well as their presence.
QStringList ids(const QList<Branch> &branches) {
    QStringList out;
    for (const Branch &b : branches)
        out << b.id();
    return out;
}
} // namespace

// Runs a BranchProvider on a real AuthProvider and ApiClient against the fake back end. A usual
// test signs in, scripts the replies it needs, starts a task and awaits it with esperar(), then
// checks the list, the selection, the load's status and the recorded requests. Scripts are matched
// by method and path, and those with times 1 are used up by one request, after which the back end
// answers from its own data. Held replies fix the order of overlapping events, so those tests do
// not depend on timing. The form tests put a CreateFirstBranchState on top of the same provider
// and session.
class TestBranchProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    // The client lives through the whole run, so its token and time limits carry over from one
    // test to the next unless init() sets them again.
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;
    // Built from *auth and declared after it, so it is also destroyed before it.
    std::unique_ptr<BranchProvider> branches;

    // An absent result, as after a failed task, and a plain false both count as a sign-in that did
    // not work.
    void entrar(const QString &email) {
        QVERIFY(esperar(auth->login(email, kClaveDemo)).valor.value_or(false));
    }
    // A restaurant of its own, with no branch yet, signed in as its administrator.
    void entrarEnRestauranteNuevo() {
        // The empty second argument is the NIT, which is optional.
        QVERIFY(esperar(auth->registerTenant(QStringLiteral("La Brasa"), {}, QStringLiteral("ana@brasa.co"),
                                             QStringLiteral("clave1234"), QStringLiteral("Ana")))
                    .valor.value_or(false));
    }
    // By default the script serves a single GET; later ones get the back end's own list again.
    void responderSucursales(const QJsonValue &body, int times = 1) {
        b.script({{"method", "GET"}, {"path", "/branches"}, {"body", body}, {"times", times}});
    }
    // Builds the filter of the request record, for instance "method=GET&path=/branches".
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    QJsonArray sucursalesEnElServidor() {
        QJsonArray out;
        for (const QJsonValue &s : b.state().value("branches").toArray())
            out << s;
        return out;
    }

private slots:
    // The back end is started once for the whole class; init() only resets it between tests.
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }

    // Runs before each test and data row. The address, token and limits are put back because
    // earlier tests change them, the store is emptied before the session that uses it is built,
    // and the provider comes last because it needs the session.
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        almacen = AlmacenEnMemoria();
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        branches = std::make_unique<BranchProvider>(api, *auth);
    }
    // The provider was built on *auth, so it has to go first.
    void cleanup() {
        branches.reset();
        auth.reset();
    }

    // --- the model ---

    void aBranchIsReadFromItsObject_data() {
        QTest::addColumn<QString>("objeto");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QString>("ciudad"); // "-" for none
        QTest::newRow("with city") << R"({"id":"b1","name":"Centro","city":"Bogotá"})" << true << "Bogotá";
        QTest::newRow("city missing") << R"({"id":"b1","name":"Centro"})" << true << "-";
        QTest::newRow("city null") << R"({"id":"b1","name":"Centro","city":null})" << true << "-";
        // Missing, null, blank and non-text cities all read as no city rather than as a fault: the
        // city is optional and must not cost the branch.
        QTest::newRow("city only spaces") << R"({"id":"b1","name":"Centro","city":"  "})" << true << "-";
        QTest::newRow("city not a text") << R"({"id":"b1","name":"Centro","city":5})" << true << "-";
        // An empty name is accepted while an empty id, two rows down, is not: the id is what
        // selection works with.
        QTest::newRow("empty name is still a name") << R"({"id":"b1","name":""})" << true << "-";
        // For invalid rows the city column is not looked at, since the test returns as soon as the
        // exception is seen.
        QTest::newRow("id missing") << R"({"name":"Centro"})" << false << "";
        QTest::newRow("id empty") << R"({"id":"","name":"Centro"})" << false << "";
        QTest::newRow("id a number") << R"({"id":7,"name":"Centro"})" << false << "";
        QTest::newRow("name missing") << R"({"id":"b1"})" << false << "";
        QTest::newRow("name null") << R"({"id":"b1","name":null})" << false << "";
        QTest::newRow("not an object") << R"(["b1","Centro"])" << false << "";
    }
    void aBranchIsReadFromItsObject() {
        QFETCH(QString, objeto);
        QFETCH(bool, valida);
        QFETCH(QString, ciudad);
        const QJsonValue valor = json(objeto.toUtf8().constData());
        if (!valida) {
            QVERIFY_THROWS_EXCEPTION(DecodingException, Branch::fromJson(valor));
            return;
        }
        const Branch branch = Branch::fromJson(valor);
        QCOMPARE(branch.id(), QStringLiteral("b1"));
        QCOMPARE(branch.city().value_or(QStringLiteral("-")), ciudad);
        // hasCity() has to agree with the optional in every valid row.
        QCOMPARE(branch.hasCity(), ciudad != "-");
    }

    // --- loading ---

    void loadsThePersonsOwnRestaurant() {
        entrar(kAdmin);
        QSignalSpy cambios(branches.get(), &BranchProvider::changed);
        // The load starts with the call and not when it is awaited, so the busy flag can be
        // checked in between.
        auto tarea = branches->loadBranches();
        QVERIFY(branches->isLoading());
        auto r = esperar(std::move(tarea));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(!branches->isLoading());
        QVERIFY(branches->loaded());
        QCOMPARE(ids(branches->branches()), (QStringList{"branch-centro", "branch-norte"}));
        QCOMPARE(branches->branches().at(1).name(), QStringLiteral("Norte"));
        QCOMPARE(branches->branches().at(1).city().value_or(QString()), QStringLiteral("Bogotá"));
        QVERIFY(!branches->hasSelectedBranch()); // two branches: the person chooses
        QCOMPARE(cambios.count(), 2);            // busy, then done
        // The list is read with the signed-in person's token; the back end decides from it which
        // restaurant's branches to return.
        const QJsonArray leidas = pedidos("GET", "/branches");
        QCOMPARE(leidas[0]["headers"]["authorization"].toString(),
                 QStringLiteral("Bearer ") + *api.accessToken());
    }

    void aNewRestaurantHasNoBranchesAndThatIsNotAFailure() {
        entrarEnRestauranteNuevo();
        QVERIFY(esperar(branches->loadBranches()).ok());
        QVERIFY(branches->branches().isEmpty());
        // loaded() is what tells a list that was read and found empty from one not read yet.
        QVERIFY(branches->loaded());
        QVERIFY(!branches->carga()->fallida());
        QVERIFY(!branches->hasSelectedBranch());
    }

    // The selection after a load, from what was selected before and what the reply holds.
    void theSelectionFollowsTheSingleBranchRule_data() {
        QTest::addColumn<QString>("antes"); // "" for none
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("despues");
        const QString una = R"([{"id":"b-sur","name":"Sur"}])";
        const QString dos = R"([{"id":"b-sur","name":"Sur"},{"id":"b-este","name":"Este"}])";
        // The rule behind the rows: a reply with exactly one branch selects it, even over another
        // selection; a reply with none or several leaves the selection as it was, even if its id
        // is not in the list.
        QTest::newRow("one branch, none selected") << "" << una << "b-sur";
        QTest::newRow("one branch replaces another selection") << "b-viejo" << una << "b-sur";
        QTest::newRow("two branches, none selected") << "" << dos << "";
        QTest::newRow("two branches keep the selection") << "b-este" << dos << "b-este";
        QTest::newRow("two branches keep one not in the list") << "b-viejo" << dos << "b-viejo";
        QTest::newRow("no branch keeps the selection") << "b-viejo"
                                                       << "[]"
                                                       << "b-viejo";
    }
    void theSelectionFollowsTheSingleBranchRule() {
        QFETCH(QString, antes);
        QFETCH(QString, respuesta);
        QFETCH(QString, despues);
        entrar(kAdmin);
        // Selected before any load, so there is no list yet to look the id up in: selectBranch()
        // stores it unchecked.
        if (!antes.isEmpty()) branches->selectBranch(antes);
        responderSucursales(json(respuesta.toUtf8().constData()));
        QVERIFY(esperar(branches->loadBranches()).ok());
        QCOMPARE(branches->selectedBranchId().value_or(QString()), despues);
        // The id can be set without a branch to show for it. "b-este" is in the list and gives a
        // branch; "b-viejo" stays as the id but matches nothing; with no selection there is
        // nothing to look up.
        QCOMPARE(branches->selectedBranch().has_value(), despues.startsWith("b-") && despues != "b-viejo");
    }

    void selectingStoresTheIdAndSendsNothing() {
        entrar(kAdmin);
        QVERIFY(esperar(branches->loadBranches()).ok());
        // Forgets the sign-in and the load, so that an empty record at the end speaks for the
        // selection alone.
        b.clearRequests();
        QSignalSpy cambios(branches.get(), &BranchProvider::changed);
        branches->selectBranch(QStringLiteral("branch-norte"));
        QCOMPARE(branches->selectedBranchId().value_or(QString()), QStringLiteral("branch-norte"));
        QCOMPARE(branches->selectedBranch()->name(), QStringLiteral("Norte"));
        QCOMPARE(cambios.count(), 1);
        branches->selectBranch(QString()); // not an id: nothing changes
        QCOMPARE(branches->selectedBranchId().value_or(QString()), QStringLiteral("branch-norte"));
        QVERIFY(b.requests().isEmpty());
    }

    // A load that fails is not "this restaurant has no branches": the list and the selection stay,
    // the message is kept for the screen, and the caller gets the failure.
    void aFailedLoadIsKeptApartFromAnEmptyList_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("refused") << "refused"
                                 << "Base de datos caída";
        QTest::newRow("time-out") << "timeout"
                                  << "Tiempo de espera agotado";
        QTest::newRow("not a list") << "object"
                                    << "La respuesta del servidor no es una lista de sucursales.";
        QTest::newRow("a branch without name")
            << "sinNombre"
            << "La lista de sucursales del servidor trae una sucursal sin nombre.";
        // The text for an unreachable server is not fixed here, so an empty expected message skips
        // that comparison; the load must still fail and keep the same message the caller got.
        QTest::newRow("server unreachable") << "unreachable"
                                            << "";
    }
    void aFailedLoadIsKeptApartFromAnEmptyList() {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        // Each failure is tried on a provider that has not loaded yet and on one with a list and a
        // selection, since both have to come through unchanged.
        for (const bool cargadaAntes : {false, true}) {
            // Qt calls init() once per data row, not per pass of this loop, so the second pass
            // would otherwise start with what the first one left.
            cleanup();
            init();
            entrar(kAdmin);
            if (cargadaAntes) {
                QVERIFY(esperar(branches->loadBranches()).ok());
                branches->selectBranch(QStringLiteral("branch-norte"));
            }
            if (caso == "refused")
                b.script({{"method", "GET"},
                          {"path", "/branches"},
                          {"status", 500},
                          {"body", QJsonObject{{"message", "Base de datos caída"}}}});
            if (caso == "timeout") {
                // The back end does not answer at all here, so the limit is cut to 300 ms to avoid
                // sitting out the usual 8 s.
                api.setTimeLimits(300ms, 60s);
                b.script({{"method", "GET"}, {"path", "/branches"}, {"hang", true}});
            }
            if (caso == "object") responderSucursales(QJsonObject{{"branches", QJsonArray{}}});
            // One branch without a name refuses the whole reply: "Sur" is well formed but must not
            // appear in the list either.
            if (caso == "sinNombre") responderSucursales(json(R"([{"id":"b1","name":"Sur"},{"id":"b2"}])"));
            // The address is changed after the sign-in, so only the load goes to a port where
            // nothing is expected to listen.
            if (caso == "unreachable") ServerAddress::set(QStringLiteral("http://127.0.0.1:1/api"));

            auto r = esperar(branches->loadBranches());
            QVERIFY(!r.ok());
            QVERIFY(branches->carga()->fallida());
            // The screen reads the failure from carga() and the caller from the exception; the two
            // texts must match.
            QCOMPARE(branches->carga()->error(), r.mensaje());
            if (!mensaje.isEmpty()) QCOMPARE(r.mensaje(), mensaje);
            QVERIFY(!branches->isLoading());
            // loaded() speaks of a list having been read at some time, so a failure neither sets
            // nor clears it.
            QCOMPARE(branches->loaded(), cargadaAntes);
            const QStringList esperadas =
                cargadaAntes ? QStringList{"branch-centro", "branch-norte"} : QStringList{};
            QCOMPARE(ids(branches->branches()), esperadas);
            QCOMPARE(branches->selectedBranchId().value_or(QString()),
                     cargadaAntes ? QStringLiteral("branch-norte") : QString());

            // "Reintentar": the message goes as soon as the new load starts, and a success replaces it.
            ServerAddress::set(b.address());
            api.setTimeLimits(8s, 60s);
            // The refusal and the hang were scripted without a count, so they would answer the
            // retry too unless removed.
            b.control("DELETE", QStringLiteral("/__test/scripts"));
            // Started and awaited in two steps, so that the cleared message can be seen before the
            // reply comes.
            auto otra = branches->loadBranches();
            QVERIFY(!branches->carga()->fallida());
            QVERIFY(esperar(std::move(otra)).ok());
            QVERIFY(branches->loaded());
            QCOMPARE(branches->branches().size(), 2);
        }
    }

    void whenLoadsOverlapTheLastOneStartedDecides() {
        entrar(kAdmin);
        // The older reply holds a single branch on purpose: if it were applied late it would
        // change both the list and the selection, as one branch selects itself.
        const QString vieja = b.script({{"method", "GET"},
                                        {"path", "/branches"},
                                        {"hold", true},
                                        {"times", 1},
                                        {"body", json(R"([{"id":"b-vieja","name":"Vieja"}])")}});
        responderSucursales(json(R"([{"id":"b-nueva","name":"Nueva"},{"id":"b-otra","name":"Otra"}])"));
        auto primera = branches->loadBranches();
        // The first load must have taken the held script before the second starts, or the two
        // replies could be swapped.
        QTRY_COMPARE(b.held(vieja), 1);
        auto segunda = branches->loadBranches();
        QVERIFY(esperar(std::move(segunda)).ok());
        QCOMPARE(ids(branches->branches()), (QStringList{"b-nueva", "b-otra"}));
        QVERIFY(branches->isLoading()); // the first is still on its way
        QCOMPARE(b.release(vieja), 1);
        // An overtaken load still ends well for its caller; only its list is dropped. Busy lasts
        // until both requests are back.
        QVERIFY(esperar(std::move(primera)).ok());
        QVERIFY(!branches->isLoading());
        QCOMPARE(ids(branches->branches()), (QStringList{"b-nueva", "b-otra"}));
        QVERIFY(!branches->hasSelectedBranch()); // the late single branch selected nothing
    }

    // --- the session ---

    void theNextSessionStartsWithoutTheBranches_data() {
        QTest::addColumn<bool>("otraPersonaSinSalir");
        QTest::newRow("sign-out") << false;
        QTest::newRow("someone else signs in over the session") << true;
    }
    void theNextSessionStartsWithoutTheBranches() {
        QFETCH(bool, otraPersonaSinSalir);
        entrar(kAdmin);
        QVERIFY(esperar(branches->loadBranches()).ok());
        branches->selectBranch(QStringLiteral("branch-centro"));
        // A failed reload leaves a message the next person must not see either.
        b.script({{"method", "GET"}, {"path", "/branches"}, {"status", 503}, {"times", 1}});
        QVERIFY(!esperar(branches->loadBranches()).ok());
        QVERIFY(branches->carga()->fallida());

        // The spy is made after the failed reload, so it counts just the change of session.
        QSignalSpy cambios(branches.get(), &BranchProvider::changed);
        if (otraPersonaSinSalir) {
            // Signs up a new restaurant with no sign-out in between. The provider must notice that
            // the person changed, not merely that someone is signed in.
            entrarEnRestauranteNuevo();
        } else {
            QVERIFY(esperar(auth->logout()).ok());
        }
        QVERIFY(cambios.count() >= 1);
        QVERIFY(branches->branches().isEmpty());
        QVERIFY(!branches->hasSelectedBranch());
        QVERIFY(!branches->loaded());
        QVERIFY(!branches->carga()->fallida());
        QVERIFY(!branches->isLoading());
    }

    void aReplyThatArrivesAfterSignOutIsDropped() {
        entrar(kAdmin);
        const QString tardia =
            b.script({{"method", "GET"}, {"path", "/branches"}, {"passthrough", true}, {"hold", true}});
        auto tarea = branches->loadBranches();
        QVERIFY(branches->isLoading());
        // The request has to be at the back end before the sign-out, so that its reply is truly
        // late and not simply unsent.
        QTRY_COMPARE(b.held(tardia), 1);
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(!branches->isLoading()); // the next session's root must not wait for it
        QCOMPARE(b.release(tardia), 1);
        // The dropped reply is no failure for whoever awaited the load: the task ends normally,
        // and the provider stays as the sign-out left it.
        QVERIFY(esperar(std::move(tarea)).ok());
        QVERIFY(branches->branches().isEmpty());
        QVERIFY(!branches->loaded());
        QVERIFY(!branches->hasSelectedBranch());
    }

    // --- creating ---

    void theBodyCarriesOnlyWhatWasTyped_data() {
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<QString>("ciudad");
        QTest::addColumn<QString>("cuerpo");
        // Empty texts must leave their keys out of the body altogether, not send them as "".
        QTest::newRow("name alone") << ""
                                    << ""
                                    << R"({"name":"Sur"})";
        QTest::newRow("with city") << ""
                                   << "Cali"
                                   << R"({"city":"Cali","name":"Sur"})";
        QTest::newRow("all three") << "Cra 1 # 2-3"
                                   << "Cali"
                                   << R"({"address":"Cra 1 # 2-3","city":"Cali","name":"Sur"})";
    }
    void theBodyCarriesOnlyWhatWasTyped() {
        QFETCH(QString, direccion);
        QFETCH(QString, ciudad);
        QFETCH(QString, cuerpo);
        entrarEnRestauranteNuevo();
        auto r = esperar(branches->createBranch(QStringLiteral("Sur"), direccion, ciudad));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        const QJsonArray enviados = pedidos("POST", "/branches");
        QCOMPARE(enviados.size(), 1);
        // Compared as parsed objects, so the order of keys in the expected text does not matter,
        // but an extra or missing key does.
        QCOMPARE(enviados[0]["body"].toObject(), json(cuerpo.toUtf8().constData()).toObject());
        // The reload after it makes the first branch the one this computer works in.
        QCOMPARE(branches->branches().size(), 1);
        // This is the single-branch rule at work: the restaurant had none, the creation made one,
        // and the reload selected it.
        QCOMPARE(branches->selectedBranchId(), branches->branches().constFirst().id());
        // With no city typed, both sides come down to the empty string.
        QCOMPARE(branches->branches().constFirst().city().value_or(QString()), ciudad);
    }

    void aRefusedCreationReachesTheCallerBeforeAnyReload() {
        entrar(kCajero);
        auto r = esperar(branches->createBranch(QStringLiteral("Sur")));
        // The server answered and said no, which is an ApiException; a missing answer is a
        // NetworkException, as in the next test.
        QVERIFY(r.lanzo<ApiException>());
        QCOMPARE(r.mensaje(), QStringLiteral("Solo un administrador o un gerente puede crear sucursales"));
        // The reload belongs to a creation that succeeded, so a refusal must leave no GET behind.
        QVERIFY(pedidos("GET", "/branches").isEmpty());
    }

    // No answer is passed on as it came: whether the branch was stored is the form's to find out.
    void aCreationWithoutAnAnswerReachesTheCaller() {
        entrarEnRestauranteNuevo();
        // Shortened after the sign-up, so that the sign-up itself keeps the usual limit.
        api.setTimeLimits(400ms, 60s);
        b.script({{"method", "POST"}, {"path", "/branches"}, {"hang", true}, {"times", 1}});
        auto r = esperar(branches->createBranch(QStringLiteral("Sur")));
        QVERIFY(r.lanzo<NetworkException>());
        QCOMPARE(r.mensaje(), QStringLiteral("Tiempo de espera agotado"));
        QVERIFY(branches->branches().isEmpty());
    }

    // Stored, but the reload failed: the creation is done (no retry may repeat it) and the list's
    // failure is the list's.
    void aFailedReloadAfterTheCreationIsTheListsFailure() {
        // The POST is answered normally and only the GET that createBranch() makes afterwards
        // meets the 502, so the task succeeds while carga() holds an error. The script has no
        // body, hence the general message with the status in it.
        entrarEnRestauranteNuevo();
        QVERIFY(esperar(branches->loadBranches()).ok());
        b.script({{"method", "GET"}, {"path", "/branches"}, {"status", 502}, {"times", 1}});
        auto r = esperar(branches->createBranch(QStringLiteral("Sur")));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(branches->carga()->error(), QStringLiteral("Error de red (502)"));
        QVERIFY(branches->branches().isEmpty());
        // The 502 is used up, so this load reads the real list and proves that the branch had been
        // stored.
        QVERIFY(esperar(branches->loadBranches()).ok());
        QCOMPARE(branches->branches().size(), 1);
    }

    // --- the first-branch form ---

    void onlyAdministratorsAndManagersGetTheForm_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("puede");
        QTest::newRow("ADMIN") << kAdmin << true;
        QTest::newRow("MANAGER") << "gerente@demo.fogonaro.co" << true;
        QTest::newRow("CASHIER") << kCajero << false;
        QTest::newRow("KITCHEN") << "cocina@demo.fogonaro.co" << false;
        QTest::newRow("nobody signed in") << "" << false;
    }
    void onlyAdministratorsAndManagersGetTheForm() {
        QFETCH(QString, email);
        QFETCH(bool, puede);
        // The form is created before anyone signs in, so the right to create has to follow the
        // session and cannot be read once at the start.
        CreateFirstBranchState estado(*branches, *auth);
        QSignalSpy cambios(&estado, &CreateFirstBranchState::changed);
        if (!email.isEmpty()) entrar(email);
        QCOMPARE(estado.puedeCrear(), puede);
        if (!email.isEmpty()) QVERIFY(cambios.count() >= 1); // the screen follows the session
        estado.setNombre(QStringLiteral("Sur"));
        estado.crear();
        // For those who may create, crear() is busy at once; for the others it returns without
        // starting, so the wait below passes immediately and no POST is recorded.
        QCOMPARE(estado.ocupado(), puede);
        QTRY_VERIFY(!estado.ocupado());
        QCOMPARE(pedidos("POST", "/branches").size(), puede ? 1 : 0);
    }

    void aBlankNameSendsNothing_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces and a tab") << "  \t ";
    }
    void aBlankNameSendsNothing() {
        QFETCH(QString, nombre);
        entrarEnRestauranteNuevo();
        CreateFirstBranchState estado(*branches, *auth);
        estado.setNombre(nombre);
        // The city is filled in so that the refusal can only be about the name.
        estado.setCiudad(QStringLiteral("Cali"));
        estado.crear();
        // The name is checked before anything starts, so the form is not busy even for a moment
        // and the test needs no wait.
        QVERIFY(!estado.ocupado());
        QCOMPARE(estado.error(), QStringLiteral("Ingresa un nombre para la sucursal"));
        QVERIFY(pedidos("POST", "/branches").isEmpty());
    }

    void theFormSendsTrimmedTextsAndLeavesOutBlankOnes() {
        entrarEnRestauranteNuevo();
        CreateFirstBranchState estado(*branches, *auth);
        QSignalSpy creada(&estado, &CreateFirstBranchState::creada);
        estado.setNombre(QStringLiteral("  Sur  "));
        // A blank address is treated like one left empty: its key is missing from the body, while
        // " Cali " goes as "Cali".
        estado.setDireccion(QStringLiteral("   "));
        estado.setCiudad(QStringLiteral(" Cali "));
        estado.crear();
        estado.crear(); // a second press while saving does nothing
        // creada comes after the reload that follows the creation, so the new branch is already
        // selected when it fires.
        QTRY_COMPARE(creada.count(), 1);
        QVERIFY(!estado.ocupado());
        QVERIFY(!estado.hayError());
        const QJsonArray enviados = pedidos("POST", "/branches");
        QCOMPARE(enviados.size(), 1);
        QCOMPARE(enviados[0]["body"].toObject(), (QJsonObject{{"name", "Sur"}, {"city", "Cali"}}));
        QVERIFY(branches->hasSelectedBranch());
    }

    void aFailedSaveShowsWhyAndTheNextSaveClearsIt() {
        entrarEnRestauranteNuevo();
        const QString rechazo =
            b.script({{"method", "POST"},
                      {"path", "/branches"},
                      {"status", 400},
                      {"times", 1},
                      {"hold", true},
                      {"body", QJsonObject{{"message", "Ya existe una sucursal con ese nombre"}}}});
        CreateFirstBranchState estado(*branches, *auth);
        estado.setNombre(QStringLiteral("Sur"));
        estado.crear();
        QTRY_COMPARE(b.held(rechazo), 1);
        QVERIFY(estado.ocupado());
        QCOMPARE(b.release(rechazo), 1);
        QTRY_VERIFY(!estado.ocupado());
        // The server's reason is put after the form's own opening words, so the person reads both
        // what failed and why.
        QCOMPARE(estado.error(),
                 QStringLiteral("No se pudo crear la sucursal: Ya existe una sucursal con ese nombre"));

        // Here the back end does the real work and only its answer is held, which keeps the form
        // busy long enough to see that the old error has gone.
        const QString segunda = b.script({{"method", "POST"},
                                          {"path", "/branches"},
                                          {"passthrough", true},
                                          {"holdReply", true},
                                          {"times", 1}});
        // The 400 was a clear refusal, so nothing is in doubt and the same form may send again
        // straight away.
        estado.crear();
        QVERIFY(estado.ocupado());
        QVERIFY(!estado.hayError()); // cleared as soon as the new save starts
        QTRY_COMPARE(b.held(segunda), 1);
        QVERIFY(estado.ocupado());
        QVERIFY(!estado.hayError());
        QCOMPARE(b.release(segunda), 1);
        QTRY_VERIFY(!estado.ocupado());
        QVERIFY(!estado.hayError());
    }

    // A save whose outcome is unknown (no answer in time, or a server failure) says so and reads the
    // list again: a new branch of that name there is the one created, and the form is done; none, and
    // it says so and lets the same press send again. Never two branches.
    void aSaveWithoutAKnownOutcomeLooksInTheList_data() {
        // Each row gives only how the back end behaves; the test adds the method, the path and the
        // count. guardada says whether the branch is really stored, which the form cannot know
        // when its save fails.
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<bool>("guardada");
        // Stored at once, its answer let go only after the client gave up waiting for it.
        QTest::newRow("stored, the answer came too late")
            << QJsonObject{{"passthrough", true}, {"holdReply", true}} << true;
        QTest::newRow("stored, the connection dropped")
            << QJsonObject{{"passthrough", true}, {"drop", true}} << true;
        QTest::newRow("not stored, no answer") << QJsonObject{{"hang", true}} << false;
        QTest::newRow("not stored, a server failure")
            << QJsonObject{{"status", 503}, {"body", QJsonObject{{"message", "Servicio no disponible"}}}}
            << false;
    }
    void aSaveWithoutAKnownOutcomeLooksInTheList() {
        QFETCH(QJsonObject, guion);
        QFETCH(bool, guardada);
        entrarEnRestauranteNuevo();
        // A short limit only where the client must give up on the save; the check's reload, held
        // below, must not be cut by it.
        const bool seRinde = guion.value("hang").toBool() || guion.value("holdReply").toBool();
        if (seRinde) api.setTimeLimits(400ms, 60s);
        QJsonObject s = guion;
        s.insert("method", "POST");
        s.insert("path", "/branches");
        s.insert("times", 1);
        // The id is kept because the row with a late answer has to release it further down.
        const QString guardado = b.script(s);
        // The list read after it is held, so that the form can be seen not knowing.
        const QString relectura = b.script(
            {{"method", "GET"}, {"path", "/branches"}, {"passthrough", true}, {"hold", true}, {"times", 1}});
        CreateFirstBranchState estado(*branches, *auth);
        QSignalSpy creada(&estado, &CreateFirstBranchState::creada);
        estado.setNombre(QStringLiteral(" Sur "));
        estado.crear();
        // The save has left with its short limit; the reload, which starts no sooner than that limit
        // after the save gave up, gets the usual one.
        QTRY_COMPARE(pedidos("POST", "/branches").size(), 1);
        api.setTimeLimits(8s, 60s);
        // While the outcome is open, sending is blocked but no error is shown: calling it a
        // failure would invite a second save of a branch that may already exist.
        QTRY_VERIFY(estado.incierto()->bloqueaEnvio());
        QVERIFY(estado.incierto()->mensaje().startsWith(QStringLiteral("No se sabe si quedó guardado: ")));
        QVERIFY(!estado.hayError());
        // The client has given up by now, so this answer reaches nobody; the form must settle the
        // matter from the list alone.
        if (guion.value("holdReply").toBool()) QCOMPARE(b.release(guardado), 1);
        // The held reload proves that the check is under way, and creada must not have fired on a
        // guess before its result.
        QTRY_COMPARE(b.held(relectura), 1);
        QVERIFY(estado.incierto()->bloqueaEnvio());
        QCOMPARE(creada.count(), 0);
        QCOMPARE(b.release(relectura), 1);
        if (guardada) {
            QTRY_COMPARE(creada.count(), 1);
            QCOMPARE(branches->branches().size(), 1);
            QCOMPARE(branches->branches().constFirst().name(), QStringLiteral("Sur"));
            QVERIFY(branches->hasSelectedBranch());
        } else {
            QTRY_VERIFY(!estado.incierto()->bloqueaEnvio());
            QCOMPARE(estado.incierto()->mensaje(),
                     QStringLiteral("No quedó guardado. Puede intentarlo de nuevo."));
            QCOMPARE(creada.count(), 0);
            QVERIFY(branches->branches().isEmpty());
            // The list showed that nothing was stored, so sending again cannot make a duplicate.
            // The failing script is used up and this save goes through, which also clears the
            // note.
            estado.crear();
            QTRY_COMPARE(creada.count(), 1);
            QVERIFY(estado.incierto()->mensaje().isEmpty());
        }
        // Stored rows: one POST, one branch. Rows not stored: the failed POST plus the repeated
        // one, two in all, and still one branch.
        QCOMPARE(pedidos("POST", "/branches").size(), guardada ? 1 : 2);
        QCOMPARE(branches->branches().size(), 1);
    }

    // While the list cannot be read the outcome stays unknown: only "Comprobar de nuevo", never a
    // second save.
    void aCheckThatCannotRunOffersToCheckAgain() {
        entrarEnRestauranteNuevo();
        // The branch is stored and the connection then dropped, so the save is in doubt; the 502
        // scripted next makes the first check fail as well.
        b.script(
            {{"method", "POST"}, {"path", "/branches"}, {"passthrough", true}, {"drop", true}, {"times", 1}});
        b.script({{"method", "GET"},
                  {"path", "/branches"},
                  {"status", 502},
                  {"body", QJsonObject{{"message", "Puerta de enlace caída"}}},
                  {"times", 1}});
        CreateFirstBranchState estado(*branches, *auth);
        QSignalSpy creada(&estado, &CreateFirstBranchState::creada);
        estado.setNombre(QStringLiteral("Sur"));
        estado.crear();
        // desconocido() is reached when the check itself failed. It differs from the "No quedó
        // guardado" case, where the list was read and sending is allowed again.
        QTRY_VERIFY(estado.incierto()->desconocido());
        QVERIFY(estado.incierto()->mensaje().contains(QStringLiteral("Puerta de enlace caída")));
        // Pressing save in this state must do nothing: the branch is in fact stored, and a second
        // POST could make another one.
        estado.crear();
        QCOMPARE(pedidos("POST", "/branches").size(), 1);
        // Repeats just the reading of the list. The 502 was for one request, so this time the
        // branch is found and the form ends as created, still with a single POST.
        estado.incierto()->comprobarDeNuevo();
        QTRY_COMPARE(creada.count(), 1);
        QCOMPARE(pedidos("POST", "/branches").size(), 1);
        QCOMPARE(branches->branches().size(), 1);
    }

    void aFormClosedWhileSavingIsLeftAlone() {
        entrarEnRestauranteNuevo();
        const QString alta = b.script({{"method", "POST"},
                                       {"path", "/branches"},
                                       {"passthrough", true},
                                       {"holdReply", true},
                                       {"times", 1}});
        // Held by pointer so that the form can be destroyed in the middle of its save.
        auto estado = std::make_unique<CreateFirstBranchState>(*branches, *auth);
        estado->setNombre(QStringLiteral("Sur"));
        estado->crear();
        QTRY_COMPARE(b.held(alta), 1);
        estado.reset();
        QCOMPARE(b.release(alta), 1);
        // The creation runs in the provider, which outlives the form: the late answer still leads
        // to the reload, and the new branch appears without the form being touched.
        QTRY_COMPARE(branches->branches().size(), 1);
    }
};

// These tests create no window or item, so the main without a GUI application is enough.
FOG_QTEST_GUILESS_MAIN(TestBranchProvider)
#include "tst_branch_provider.moc"
