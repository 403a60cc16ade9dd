// The catalogue state against the fake back end and a real database file: the load with its two
// requests in flight together, the offline copy, every way a load fails, each write's request and
// its effect on the lists, and the sign-out.
#include "core/app_exceptions.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "data/local_db/app_database.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/menu/menu_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/sin_servidor.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The demo restaurant's copy, as a server that names the tenant keys it.
const QString kCategoriasDelDemo = MenuProvider::claveDeCategorias(QStringLiteral("tenant/tenant-demo"));
const QString kProductosDelDemo = MenuProvider::claveDeProductos(QStringLiteral("tenant/tenant-demo"));
// In the order the server sends them. QStringList equality depends on order, so each comparison
// with this list checks the sequence as well as the members.
const QStringList kCategorias{"cat-fuertes", "cat-bebidas", "cat-postres"};
// Also in server order: tests rely on the dish at index 2 being prod-churrasco and on prod-bandeja
// coming first.
const QStringList kProductos{"prod-bandeja",     "prod-ajiaco",    "prod-churrasco",
                             "prod-limonada",    "prod-jugo-lulo", "prod-gaseosa",
                             "prod-tres-leches", "prod-obleas",    "prod-combo-ajiaco"};

// Works for any element type with an id(), so categories and products share it. It keeps the
// list's order, which lets one QCOMPARE catch a missing, extra or moved element.
template <class T> QStringList ids(const QList<T> &lista) {
    QStringList out;
    for (const T &x : lista)
        out << x.id();
    return out;
}

// The pointer refers to an element of the list passed in, so it holds only while that list lives
// unchanged; look the product up again after a write. An unknown id gives nullptr, so callers that
// dereference at once depend on the id being present.
const Product *buscar(const QList<Product> &lista, const QString &id) {
    for (const Product &p : lista)
        if (p.id() == id) return &p;
    return nullptr;
}
} // namespace

// The fake back end, the client, the channel and the store live as long as the class, while the
// database folder and the providers are built anew for each test. State kept in the first group
// must therefore be reset in init(), or it reaches the next test.
class TestMenuProvider : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    // Holds the database file, so it must outlive db.
    std::unique_ptr<QTemporaryDir> carpeta;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<BranchProvider> branches;
    std::unique_ptr<MenuProvider> menu;

    // Asks the back end for the requests it recorded with this method and path. Tests take the
    // size as "how often it was sent" and the last element as the newest request.
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // Gives an empty object when no such request was made, so a comparison with an expected body
    // fails cleanly instead of calling last() on an empty array.
    QJsonObject ultimoCuerpo(const QString &method, const QString &path) {
        const QJsonArray lista = pedidos(method, path);
        return lista.isEmpty() ? QJsonObject() : lista.last().toObject().value("body").toObject();
    }
    // Keeps two cases apart: nullopt means the key has no copy, while a failed read gives a marker
    // text. The marker is not JSON, so parsing it yields an empty array and the size checks that
    // follow fail.
    std::optional<QString> enCache(const QString &clave) {
        const auto r = esperar(db->readCache(clave));
        return r.ok() ? *r.valor : std::optional<QString>(QStringLiteral("<fallo>"));
    }
    // A failed check here marks the test as failed but returns only from this helper; the calling
    // test continues with its next line.
    void cargar() {
        const auto r = esperar(menu->loadAll());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }
    // An address where nothing answers: every request fails with NetworkException.
    void sinServidor() { ServerAddress::set(direccionSinServidor()); }

private slots:
    // Runs once for the whole class, so every test talks to the same back end and init() has to
    // bring it back to its starting state.
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }

    // Runs before every test and every data row. The order matters: the address must point at the
    // back end before the login, and each provider is built from the ones above it, with the menu
    // last. The test starts signed in as the demo administrator with no list loaded.
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        // The client outlives each test, so the token of the previous login is cleared before the
        // new one.
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        carpeta = std::make_unique<QTemporaryDir>();
        QVERIFY(carpeta->isValid());
        // A new file in a new folder: no test can find a copy stored by an earlier one.
        db = std::make_unique<AppDatabase>(carpeta->filePath(QStringLiteral("fogonaro_db.sqlite")));
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        branches = std::make_unique<BranchProvider>(api, *auth);
        menu = std::make_unique<MenuProvider>(api, *db, *auth, *branches);
        // value_or(false) folds two outcomes into one failure: a login that ended without a value
        // and one that answered false.
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
    }
    // The reverse of init(): the menu goes before the providers and the database it was built
    // from, and the database goes before its folder, so the file is no longer in use when the
    // directory is removed.
    void cleanup() {
        menu.reset();
        branches.reset();
        auth.reset();
        db.reset();
        carpeta.reset();
    }

    void loadAllReadsBothListsAndKeepsACopy() {
        QSignalSpy cambios(menu.get(), &MenuProvider::changed);
        auto tarea = menu->loadAll();
        // Checked before anything is awaited: the load starts within the call itself, so loading()
        // is already true when loadAll() returns.
        QVERIFY(menu->loading());
        const auto r = esperar(std::move(tarea));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(!menu->loading());
        // Two notifications cover the whole load, not one per list. A load that fails and leaves
        // both lists alone counts two as well.
        QCOMPARE(cambios.count(), 2);
        QCOMPARE(ids(menu->categories()), kCategorias);
        QCOMPARE(ids(menu->products()), kProductos);
        const Product *churrasco = buscar(menu->products(), QStringLiteral("prod-churrasco"));
        QCOMPARE(churrasco->price(), 42000.0); // sent as "42000.00"
        // The second group's second option: group and option order are kept from the reply too.
        QCOMPARE(churrasco->modifierGroups().at(1).modifiers().at(1).priceDelta(), 3500.0);
        QCOMPARE(buscar(menu->products(), QStringLiteral("prod-combo-ajiaco"))->comboResumen(),
                 QStringLiteral("Ajiaco santafereño + Limonada de coco"));

        // The copy is the server's reply, encoded again.
        const std::optional<QString> categorias = enCache(kCategoriasDelDemo);
        // The optional is checked first because the next statement dereferences it.
        QVERIFY(categorias);
        QCOMPARE(QJsonDocument::fromJson(categorias->toUtf8()).array(),
                 QJsonArray({QJsonObject{{"id", "cat-fuertes"}, {"name", "Platos fuertes"}},
                             QJsonObject{{"id", "cat-bebidas"}, {"name", "Bebidas"}},
                             QJsonObject{{"id", "cat-postres"}, {"name", "Postres"}}}));
        const std::optional<QString> productos = enCache(kProductosDelDemo);
        QVERIFY(productos);
        QCOMPARE(QJsonDocument::fromJson(productos->toUtf8()).array().size(), kProductos.size());

        // QML reads the same rows.
        auto *modelo = qvariant_cast<ModeloDeListaBase *>(menu->property("products"));
        // The property holds a model rather than a plain list. Its rows follow products(), so
        // index 2 is the third id of kProductos, the churrasco.
        QCOMPARE(modelo->count(), kProductos.size());
        QCOMPARE(modelo->get(2).value<Product>().name(), QStringLiteral("Churrasco"));
    }

    // Two replies applied by hand: both or neither, one notification.
    void aplicarTakesBothRepliesOrNeither() {
        QSignalSpy cambios(menu.get(), &MenuProvider::changed);
        const QJsonArray categorias{QJsonObject{{"id", "c"}, {"name", "C"}}};
        const QJsonArray productos{
            QJsonObject{{"id", "p"}, {"name", "P"}, {"price", "10.50"}, {"station", "BAR"}}};
        // The categories are readable and only the product is not, since it has neither price nor
        // station. The empty list checked next shows that the categories are not stored before the
        // products have been read.
        QVERIFY_THROWS_EXCEPTION(
            DecodingException,
            menu->aplicar(categorias, QJsonArray{QJsonObject{{"id", "p"}, {"name", "P"}}}));
        QVERIFY(menu->categories().isEmpty());
        QCOMPARE(cambios.count(), 0);
        // The price arrives as the text "10.50" and is read as the number 10.5.
        menu->aplicar(categorias, productos);
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(ids(menu->categories()), QStringList{"c"});
        QCOMPARE(menu->products().first().price(), 10.5);
    }

    // Both requests leave together: the products are asked for while the categories are still held.
    void bothRequestsAreInFlightTogether() {
        // With passthrough the back end gives its usual answer, and hold keeps that answer back
        // until release(). The returned id is what held() and release() take.
        const QString categorias = b.script(
            {{"method", "GET"}, {"path", "/menu/categories"}, {"passthrough", true}, {"hold", true}});
        auto carga = menu->loadAll();
        QTRY_COMPARE(b.held(categorias), 1);
        // This is the proof: a load that waited for the categories before asking for the products
        // would never send this request while the first reply is held, and the check would time
        // out.
        QTRY_COMPARE(pedidos("GET", "/menu/products").size(), 1);
        // Checked again after the products request was seen, to show that the categories had not
        // been answered in the meantime.
        QCOMPARE(b.held(categorias), 1);
        QVERIFY(menu->loading());
        QCOMPARE(b.release(categorias), 1);
        const auto r = esperar(std::move(carga));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(ids(menu->categories()), kCategorias);
        QCOMPARE(ids(menu->products()), kProductos);
    }

    // The folder is new, so there is neither a server nor a copy. That is not reported as a
    // failure: the load ends well with both lists empty.
    void theFirstStartWithoutAConnectionIsEmptyAndSilent() {
        sinServidor();
        const auto r = esperar(menu->loadAll());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(menu->categories().isEmpty());
        QVERIFY(menu->products().isEmpty());
        QVERIFY(!menu->loading());
    }

    // Writes change the lists, not the copy: the next load without the server brings back exactly
    // what the last good load received.
    void withoutAConnectionTheCopyComesBack() {
        // This load fills the lists and also stores the copy that the rest of the test reads back.
        cargar();
        const QList<MenuCategory> categorias = menu->categories();
        const QList<Product> productos = menu->products();
        // This write and the next one make the shown lists differ from the stored copy. Without
        // them the test could not tell a list read from the copy from one that was simply left
        // alone.
        QVERIFY(esperar(menu->deleteCategory(QStringLiteral("cat-bebidas"))).ok());
        QVERIFY(esperar(menu->updateProduct(QStringLiteral("prod-bandeja"), 1)).ok());
        QCOMPARE(menu->categories().size(), 2);

        sinServidor();
        // The copy is read by a provider that never saw the server: it comes from the file.
        auto otro = std::make_unique<MenuProvider>(api, *db, *auth, *branches);
        QVERIFY(esperar(otro->loadAll()).ok());
        QCOMPARE(otro->categories(), categorias);
        QCOMPARE(otro->products(), productos);
        // The provider that made the writes returns to the copy too: its two categories become
        // three again, and the changed price goes back to the loaded one.
        QVERIFY(esperar(menu->loadAll()).ok());
        QCOMPARE(menu->categories(), categorias);
        QCOMPARE(menu->products(), productos);
    }

    // A person of another restaurant signs in at this computer and the server goes: they are shown no
    // menu rather than the previous restaurant's, whether the server names tenants or not. Without a
    // tenant the copy is the restaurant's branches', read and written once their list is loaded.
    void anotherRestaurantsMenuIsNeverShownOffline_data() {
        QTest::addColumn<bool>("soloLasClaves");
        QTest::newRow("the user record names the tenant") << false;
        QTest::newRow("only the keys the client reads") << true;
    }
    // First shows that the demo restaurant can read its own copy offline, then changes restaurant
    // and expects nothing. Without the first half, empty lists at the end could just mean that no
    // copy was ever stored.
    void anotherRestaurantsMenuIsNeverShownOffline() {
        QFETCH(bool, soloLasClaves);
        if (soloLasClaves) {
            // Changes what the back end says about a user, so it takes effect only through a new
            // login; hence the sign-out and sign-in that follow.
            b.soloLasClavesDelUsuario();
            QVERIFY(esperar(auth->logout()).ok());
            QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
            // With no tenant and no branch list loaded yet there is nothing to tell restaurants
            // apart by, so there is no key for a copy.
            QCOMPARE(menu->restaurante(), std::nullopt);
        }
        QVERIFY(esperar(branches->loadBranches()).ok());
        // The key is "tenant/" and the tenant id when the server names one, else "sucursales/" and
        // the branch ids joined by commas. The demo's two branches give
        // "sucursales/branch-centro,branch-norte".
        QCOMPARE(menu->restaurante(), soloLasClaves
                                          ? std::optional<QString>("sucursales/branch-centro,branch-norte")
                                          : std::optional<QString>("tenant/tenant-demo"));
        cargar();
        sinServidor();
        QVERIFY(esperar(menu->loadAll()).ok());
        QCOMPARE(ids(menu->products()), kProductos);

        // The sign-out, the registration and the new branch all need a server that answers, so the
        // address is restored before them.
        ServerAddress::set(b.address());
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(
            esperar(auth->registerTenant(QStringLiteral("La Otra Cocina"), QString(),
                                         QStringLiteral("dueno@otracocina.co"),
                                         QStringLiteral("clave-larga-1"), QStringLiteral("Dueño de la Otra")))
                .valor.value_or(false));
        // Creating the branch is enough to make the branch list count as loaded, with no
        // loadBranches() call, so the new restaurant has a key even when no tenant is named.
        QVERIFY(esperar(branches->createBranch(QStringLiteral("Sede única"))).ok());
        QVERIFY(branches->loaded());
        // Rules out the easy explanation: the lists end up empty because no copy is stored under
        // this restaurant's key, not because the key is missing.
        QVERIFY(menu->restaurante());
        sinServidor();
        QVERIFY(esperar(menu->loadAll()).ok());
        QVERIFY(menu->categories().isEmpty());
        QVERIFY(menu->products().isEmpty());
    }

    // A copy stored for one key only: that list comes back, the other stays.
    void aCopyOfOneListOnly() {
        // Written straight into the database under the demo tenant's key, with no load before it,
        // so the products have no copy at all.
        QVERIFY(
            esperar(db->putCache(kCategoriasDelDemo, QStringLiteral(R"([{"id":"c-x","name":"Guardada"}])")))
                .ok());
        sinServidor();
        QVERIFY(esperar(menu->loadAll()).ok());
        QCOMPARE(menu->categories(),
                 (QList<MenuCategory>{MenuCategory(QStringLiteral("c-x"), QStringLiteral("Guardada"))}));
        QVERIFY(menu->products().isEmpty());
    }

    // Three depths of damage: text that stops in the middle, valid JSON that is an object instead
    // of an array, and an array whose product lacks its price and station.
    void aDamagedCopyIsAFailure_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("texto");
        QTest::newRow("not JSON") << kProductosDelDemo << "[{\"id\":";
        QTest::newRow("not a list") << kCategoriasDelDemo << "{\"id\":\"c\"}";
        QTest::newRow("an unreadable product") << kProductosDelDemo << R"([{"id":"p","name":"P"}])";
    }
    void aDamagedCopyIsAFailure() {
        QFETCH(QString, clave);
        QFETCH(QString, texto);
        // Must come before putCache(): a good load stores both copies and would overwrite the
        // damaged one. It also fills the lists, so that leaving them unchanged can be told from
        // emptying them.
        cargar();
        const QList<Product> antes = menu->products();
        QVERIFY(esperar(db->putCache(clave, texto)).ok());
        sinServidor();
        const auto r = esperar(menu->loadAll());
        QVERIFY(!r.ok());
        // What reaches the caller is the unreadable copy, not the network failure that led to
        // reading it.
        QVERIFY(r.lanzo<DecodingException>());
        QCOMPARE(ids(menu->categories()), kCategorias);
        QCOMPARE(menu->products(), antes);
        QVERIFY(!menu->loading());
    }

    // Refusals and unreadable replies reach the caller; both lists stay and the copy is not written.
    void aFailedLoadChangesNothing_data() {
        // The tipo column names the expected exception: "api" for a refusal with an error status,
        // "lectura" for a reply that arrives but cannot be read.
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("tipo");
        const QJsonObject rechazo{{"status", 500}, {"body", QJsonObject{{"message", "Caído"}}}};
        QTest::newRow("categories refused") << "/menu/categories" << rechazo << "api";
        QTest::newRow("products refused") << "/menu/products" << rechazo << "api";
        QTest::newRow("categories not a list")
            << "/menu/categories" << QJsonObject{{"body", QJsonObject()}} << "lectura";
        QTest::newRow("an unreadable category")
            << "/menu/categories" << QJsonObject{{"body", QJsonArray{QJsonObject{{"id", 1}}}}} << "lectura";
    }
    void aFailedLoadChangesNothing() {
        QFETCH(QString, ruta);
        QFETCH(QJsonObject, guion);
        QFETCH(QString, tipo);
        // What was loaded before, from a server with one category more.
        b.script({{"method", "GET"},
                  {"path", "/menu/categories"},
                  {"times", 1},
                  {"body", QJsonArray{QJsonObject{{"id", "c-vieja"}, {"name", "Vieja"}}}}});
        // Each of these two scripts serves one request, so this first load uses them up and the
        // next one meets the row's script, with the back end's usual answer for the other list.
        b.script({{"method", "GET"}, {"path", "/menu/products"}, {"times", 1}, {"body", QJsonArray()}});
        cargar();
        // Matches neither the earlier reply nor the one to come, so any write of the copy by the
        // failing load would show in the last check.
        QVERIFY(esperar(db->putCache(kCategoriasDelDemo, QStringLiteral("[]"))).ok());

        // The row's script lacks a method and a path; they are added to a copy of it here.
        QJsonObject s = guion;
        s.insert("method", "GET");
        s.insert("path", ruta);
        b.script(s);
        QSignalSpy cambios(menu.get(), &MenuProvider::changed);
        const auto r = esperar(menu->loadAll());
        QVERIFY(!r.ok());
        // The pair of checks demands one kind and excludes the other: in an "api" row the first
        // must be true and the second false, and the reverse in a "lectura" row.
        QCOMPARE(r.lanzo<ApiException>(), tipo == "api");
        QCOMPARE(r.lanzo<DecodingException>(), tipo == "lectura");
        QVERIFY(!menu->loading());
        QCOMPARE(cambios.count(), 2);
        // One good reply is not enough. When the products are refused the back end's three
        // readable categories are discarded, and when the categories fail its nine products are.
        QCOMPARE(ids(menu->categories()), QStringList{"c-vieja"});
        QVERIFY(menu->products().isEmpty());
        QCOMPARE(enCache(kCategoriasDelDemo), std::optional<QString>(QStringLiteral("[]")));
    }

    // An unreadable products reply: the categories just read replace the old ones beside the products
    // shown before, the failure reaches the caller and no copy is written.
    void anUnreadableProductsReplyKeepsTheNewCategories_data() {
        QTest::addColumn<QJsonValue>("productos");
        QTest::newRow("a product without a price")
            << QJsonValue(QJsonArray{QJsonObject{{"id", "p"}, {"name", "P"}, {"station", "BAR"}}});
        QTest::newRow("a price grouped with points") << QJsonValue(
            QJsonArray{QJsonObject{{"id", "p"}, {"name", "P"}, {"station", "BAR"}, {"price", "18.000,00"}}});
        QTest::newRow("not a list") << QJsonValue(QJsonObject{{"id", "p"}});
    }
    void anUnreadableProductsReplyKeepsTheNewCategories() {
        QFETCH(QJsonValue, productos);
        cargar();
        // Both copies are taken before the failing load, to be compared text for text afterwards.
        const std::optional<QString> copiaDeCategorias = enCache(kCategoriasDelDemo);
        const std::optional<QString> copiaDeProductos = enCache(kProductosDelDemo);
        QVERIFY(copiaDeCategorias && copiaDeProductos);

        b.script({{"method", "GET"},
                  {"path", "/menu/categories"},
                  {"times", 1},
                  {"body", QJsonArray{QJsonObject{{"id", "c-nueva"}, {"name", "Nueva"}}}}});
        b.script({{"method", "GET"}, {"path", "/menu/products"}, {"times", 1}, {"body", productos}});
        const auto r = esperar(menu->loadAll());
        QVERIFY(!r.ok());
        QVERIFY(r.lanzo<DecodingException>());
        QVERIFY(!r.mensaje().isEmpty());
        QVERIFY(!menu->loading());
        // Unlike a refused products reply, which leaves both lists alone, an unreadable one still
        // lets the new categories through. The copies keep the earlier pair, so offline the two
        // lists still come from the same load.
        QCOMPARE(ids(menu->categories()), QStringList{"c-nueva"});
        QCOMPARE(ids(menu->products()), kProductos);
        QCOMPARE(enCache(kCategoriasDelDemo), copiaDeCategorias);
        QCOMPARE(enCache(kProductosDelDemo), copiaDeProductos);
    }

    // The wait ends only when both have settled, and reports the failure that came first.
    void theFirstFailureIsTheOneReported() {
        // The categories will fail with 500, but only once released; the products are refused at
        // once with 403. The test therefore decides which failure comes first.
        const QString tarde = b.script({{"method", "GET"},
                                        {"path", "/menu/categories"},
                                        {"hold", true},
                                        {"status", 500},
                                        {"body", QJsonObject{{"message", "Tarde"}}}});
        b.script({{"method", "GET"},
                  {"path", "/menu/products"},
                  {"status", 403},
                  {"body", QJsonObject{{"message", "Primero"}}}});
        // The result is shared with the running task so that terminado can be looked at while the
        // load is still waiting, which esperar() would not allow.
        auto r = std::make_shared<Resultado<void>>();
        auto carga = detalle::correr<void>(menu->loadAll(), r, {});
        QTRY_COMPARE(b.held(tarde), 1);
        QTRY_COMPARE(pedidos("GET", "/menu/products").size(), 1);
        // A round trip through the same client after the refusal was sent: its reply is read by now.
        QVERIFY(esperar(api.get(QStringLiteral("/branches"))).ok());
        // One request has already failed, yet the load has not ended: it is still waiting for the
        // held one.
        QVERIFY(!r->terminado);
        QVERIFY(menu->loading());
        QCOMPARE(b.release(tarde), 1);
        QTRY_VERIFY(r->terminado);
        QVERIFY(r->lanzo<ApiException>());
        // The first failure in time wins: the products' "Primero" is reported although "Tarde" was
        // the last to arrive.
        QCOMPARE(r->mensaje(), QStringLiteral("Primero"));
        QVERIFY(!menu->loading());
    }

    // The categories answer well with "c-nueva" and only the products' connection is dropped. A
    // single network failure is enough to take both lists from the copy, so the fresh category is
    // not shown beside older products.
    void aNetworkFailureOfEitherRequestReadsTheCopy() {
        cargar();
        b.script({{"method", "GET"}, {"path", "/menu/products"}, {"drop", true}});
        b.script({{"method", "GET"},
                  {"path", "/menu/categories"},
                  {"body", QJsonArray{QJsonObject{{"id", "c-nueva"}, {"name", "Nueva"}}}}});
        const auto r = esperar(menu->loadAll());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(ids(menu->categories()), kCategorias);
        QCOMPARE(ids(menu->products()), kProductos);
    }

    void anOlderAnswerNeverReplacesANewerOne() {
        const QString vieja =
            b.script({{"method", "GET"},
                      {"path", "/menu/categories"},
                      {"hold", true},
                      {"times", 1},
                      {"body", QJsonArray{QJsonObject{{"id", "c-vieja"}, {"name", "Vieja"}}}}});
        auto primera = menu->loadAll();
        // The second load may start only after this: the script serves one request, and the first
        // load must be the one that takes it.
        QTRY_COMPARE(b.held(vieja), 1);
        QVERIFY(esperar(menu->loadAll()).ok());
        QCOMPARE(ids(menu->categories()), kCategorias);
        // The second load has finished, but loading() stays true as long as the overtaken one is
        // still in flight.
        QVERIFY(menu->loading());
        QCOMPARE(b.release(vieja), 1);
        // Being overtaken is not a failure: the older load ends well and its answer is dropped.
        QVERIFY(esperar(std::move(primera)).ok());
        QVERIFY(!menu->loading());
        QCOMPARE(ids(menu->categories()), kCategorias);
        const std::optional<QString> copia = enCache(kCategoriasDelDemo);
        QVERIFY(copia);
        // Three rows, not the single "c-vieja" of the late answer: an overtaken load does not
        // write the copy either.
        QCOMPARE(QJsonDocument::fromJson(copia->toUtf8()).array().size(), kCategorias.size());
    }

    // An overtaken load applies nothing, yet the one who started it still hears that its products
    // could not be read.
    void anOvertakenLoadStillReportsItsUnreadableProducts() {
        const QString vieja =
            b.script({{"method", "GET"},
                      {"path", "/menu/products"},
                      {"hold", true},
                      {"times", 1},
                      {"body", QJsonArray{QJsonObject{{"id", "p"}, {"name", "P"}, {"station", "BAR"}}}}});
        auto primera = std::make_shared<Resultado<void>>();
        // Started without waiting, so that a second load can overtake it. The held product has no
        // price, which makes the reply unreadable once it is released.
        auto carga = detalle::correr<void>(menu->loadAll(), primera, {});
        QTRY_COMPARE(b.held(vieja), 1);
        QVERIFY(esperar(menu->loadAll()).ok());
        QCOMPARE(b.release(vieja), 1);
        QTRY_VERIFY(primera->terminado);
        QVERIFY(primera->lanzo<DecodingException>());
        // The failure is reported to the first caller only; the lists still hold what the second
        // load brought.
        QCOMPARE(ids(menu->categories()), kCategorias);
        QCOMPARE(ids(menu->products()), kProductos);
        QVERIFY(!menu->loading());
    }

    void categoryWrites() {
        cargar();
        const auto creada = esperar(menu->createCategory(QStringLiteral("Entradas")));
        QVERIFY2(creada.ok(), qPrintable(creada.mensaje()));
        QCOMPARE(ultimoCuerpo("POST", "/menu/categories"), (QJsonObject{{"name", "Entradas"}}));
        QCOMPARE(creada.valor->name(), QStringLiteral("Entradas"));
        // The new category goes to the end of the list, built from the server's reply, which
        // supplies the id that the request did not have.
        QCOMPARE(menu->categories().last(), *creada.valor);

        // The category goes at once; its products stay, still naming it.
        QVERIFY(esperar(menu->deleteCategory(QStringLiteral("cat-bebidas"))).ok());
        // A removal is sent as a PATCH that sets active to false, not as a DELETE.
        QCOMPARE(ultimoCuerpo("PATCH", "/menu/categories/cat-bebidas"), (QJsonObject{{"active", false}}));
        QCOMPARE(ids(menu->categories()), (QStringList{"cat-fuertes", "cat-postres", creada.valor->id()}));
        QCOMPARE(buscar(menu->products(), QStringLiteral("prod-gaseosa"))->categoryId(),
                 std::optional<QString>(QStringLiteral("cat-bebidas")));
    }

    // QJsonObject::keys() returns the keys sorted, so the expected names must be written in
    // alphabetical order. The category and the combo mark are left out of the body when not given,
    // rather than sent as null or false.
    void createProductBodies_data() {
        QTest::addColumn<bool>("conCategoria");
        QTest::addColumn<bool>("combo");
        QTest::addColumn<QStringList>("claves");
        QTest::newRow("a dish without a category")
            << false << false << QStringList{"description", "name", "price", "station"};
        QTest::newRow("a combo in a category")
            << true << true
            << QStringList{"categoryId", "description", "isCombo", "name", "price", "station"};
    }
    void createProductBodies() {
        QFETCH(bool, conCategoria);
        QFETCH(bool, combo);
        QFETCH(QStringList, claves);
        cargar();
        const std::optional<QString> categoria =
            conCategoria ? std::optional<QString>(QStringLiteral("cat-fuertes")) : std::nullopt;
        const auto r = esperar(menu->createProduct(QStringLiteral("Arepa"), 3500.5, QStringLiteral("KITCHEN"),
                                                   QString(), categoria, combo));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        const QJsonObject body = ultimoCuerpo("POST", "/menu/products");
        QCOMPARE(body.keys(), claves);
        QCOMPARE(body.value("price"), QJsonValue(3500.5));
        // An empty description is still sent, as an empty string.
        QCOMPARE(body.value("description"), QJsonValue(QString()));
        if (combo) QCOMPARE(body.value("isCombo"), QJsonValue(true));
        QCOMPARE(menu->products().last(), *r.valor);
        QCOMPARE(r.valor->price(), 3500.5);
        QCOMPARE(r.valor->isCombo(), combo);
        QCOMPARE(r.valor->categoryId(), categoria);
    }

    void updateProductBodies_data() {
        QTest::addColumn<bool>("completo");
        QTest::addColumn<QJsonObject>("esperado");
        // Here a missing category is sent as null, unlike in a creation, where the key is absent.
        // Changing only the price therefore clears the category; a caller who wants to keep it
        // must pass it in the changes.
        QTest::newRow("only the price")
            << false << QJsonObject{{"price", 30000}, {"categoryId", QJsonValue(QJsonValue::Null)}};
        QTest::newRow("every field") << true
                                     << QJsonObject{{"name", "Bandeja"},
                                                    {"price", 30000},
                                                    {"station", "BAR"},
                                                    {"description", "Nueva"},
                                                    {"visibleEnMenuPublico", false},
                                                    {"categoryId", "cat-postres"}};
    }
    void updateProductBodies() {
        QFETCH(bool, completo);
        QFETCH(QJsonObject, esperado);
        cargar();
        CambiosDeProducto c;
        if (completo) {
            c.name = QStringLiteral("Bandeja");
            c.station = QStringLiteral("BAR");
            c.description = QStringLiteral("Nueva");
            c.visibleEnMenuPublico = false;
            c.categoryId = QStringLiteral("cat-postres");
        }
        const auto r = esperar(menu->updateProduct(QStringLiteral("prod-bandeja"), 30000, c));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(ultimoCuerpo("PATCH", "/menu/products/prod-bandeja"), esperado);
        // The reply takes the product's place; the order stays.
        QCOMPARE(ids(menu->products()), kProductos);
        QCOMPARE(menu->products().first(), *r.valor);
        QCOMPARE(r.valor->price(), 30000.0);
        // Holds for both rows: "cat-postres" when it was given, and no category at all when the
        // body carried null.
        QCOMPARE(r.valor->categoryId(), c.categoryId);
    }

    void deleteProductTakesItOff() {
        cargar();
        QVERIFY(esperar(menu->deleteProduct(QStringLiteral("prod-ajiaco"))).ok());
        QCOMPARE(ultimoCuerpo("PATCH", "/menu/products/prod-ajiaco"), (QJsonObject{{"active", false}}));
        QVERIFY(!buscar(menu->products(), QStringLiteral("prod-ajiaco")));
        // Nine products become eight: only the removed one has gone.
        QCOMPARE(menu->products().size(), kProductos.size() - 1);
    }

    void comboComponentsAndModifierGroups() {
        cargar();
        // The second item gives no quantity and is sent as 1. The names passed here do not travel:
        // the body carries just the component's id and its quantity.
        const auto combo = esperar(menu->setComboItems(
            QStringLiteral("prod-combo-ajiaco"),
            {ComboItem(QStringLiteral("prod-gaseosa"), QStringLiteral("Gaseosa"), 2),
             ComboItem(QStringLiteral("prod-bandeja"), QStringLiteral("Bandeja paisa"))}));
        QVERIFY2(combo.ok(), qPrintable(combo.mensaje()));
        QCOMPARE(ultimoCuerpo("PUT", "/menu/products/prod-combo-ajiaco/combo-items"),
                 (QJsonObject{
                     {"items",
                      QJsonArray{QJsonObject{{"componentProductId", "prod-gaseosa"}, {"quantity", 2}},
                                 QJsonObject{{"componentProductId", "prod-bandeja"}, {"quantity", 1}}}}}));
        // The summary puts a count before a component only when there is more than one: 2 gives
        // "2x Gaseosa", 1 gives just "Bandeja paisa".
        QCOMPARE(buscar(menu->products(), QStringLiteral("prod-combo-ajiaco"))->comboResumen(),
                 QStringLiteral("2x Gaseosa + Bandeja paisa"));

        // Passed on in the request as they are, so the same array serves as the argument and as
        // the expected body.
        const QJsonArray opciones{QJsonObject{{"name", "Aguacate"}, {"priceDelta", 3000.5}},
                                  QJsonObject{{"name", "Sin arroz"}, {"priceDelta", 0}}};
        QVERIFY(esperar(menu->createModifierGroupForProduct(QStringLiteral("prod-bandeja"),
                                                            QStringLiteral("Extras"), 0, 2, opciones))
                    .ok());
        QCOMPARE(
            ultimoCuerpo("POST", "/menu/products/prod-bandeja/modifier-groups"),
            (QJsonObject{{"name", "Extras"}, {"minSelect", 0}, {"maxSelect", 2}, {"modifiers", opciones}}));
        // Looked up after the write, because the reply has replaced the product in the list.
        const Product *bandeja = buscar(menu->products(), QStringLiteral("prod-bandeja"));
        QCOMPARE(bandeja->modifierGroups().size(), 1);
        QCOMPARE(bandeja->modifierGroups().first().modifiers().first().priceDelta(), 3000.5);
        QCOMPARE(ids(menu->products()), kProductos);
    }

    void theDishPhoto() {
        cargar();
        // The length is given because the fourth byte is zero, where a measured string would end.
        // Ten counts the nine bytes written here and the literal's closing zero; all of them must
        // come back in the download below.
        const QByteArray bytes("\xFF\xD8\xFF\x00 foto", 10);
        const auto subida = esperar(
            menu->subirFotoDePlato(QStringLiteral("prod-ajiaco"), bytes, QStringLiteral("ajiaco.jpg")));
        QVERIFY2(subida.ok(), qPrintable(subida.mensaje()));
        // Two optionals are nested: the outer one is the task's value, the inner one the photo's
        // address. Both are checked before the double dereference.
        QVERIFY(subida.valor->has_value());
        const QString url = **subida.valor;
        QVERIFY2(url.startsWith(QStringLiteral("/uploads/platos/")), qPrintable(url));
        QCOMPARE(buscar(menu->products(), QStringLiteral("prod-ajiaco"))->imageUrl(),
                 std::optional<QString>(url));
        const QJsonObject pedido = pedidos("POST", "/menu/products/prod-ajiaco/foto").last().toObject();
        QVERIFY(pedido.value("headers")
                    .toObject()
                    .value("content-type")
                    .toString()
                    .startsWith("multipart/form-data"));
        QVERIFY(pedido.value("rawBody").toString().contains(
            QStringLiteral("name=\"foto\"; filename=\"ajiaco.jpg\"")));

        // A plain manager instead of the client, so the photo is fetched without the session's
        // token. The address in the reply starts at the server's root, hence root() before it.
        QNetworkAccessManager red;
        // Declared after the manager, so the reply is deleted before the manager that made it.
        std::unique_ptr<QNetworkReply> servida(red.get(QNetworkRequest(QUrl(b.root() + url))));
        QTRY_VERIFY(servida->isFinished());
        QCOMPARE(servida->readAll(), bytes);

        QVERIFY(esperar(menu->quitarFotoDePlato(QStringLiteral("prod-ajiaco"))).ok());
        QCOMPARE(pedidos("DELETE", "/menu/products/prod-ajiaco/foto").size(), 1);
        QVERIFY(!buscar(menu->products(), QStringLiteral("prod-ajiaco"))->imageUrl());
    }

    // A reply for a product the list does not hold changes nothing: it is not added.
    void aReplyForAProductNotInTheListIsNotAdded() {
        cargar();
        const auto r =
            esperar(menu->createProduct(QStringLiteral("Nuevo"), 1, QStringLiteral("BAR"), QString()));
        QVERIFY(r.ok());
        // This provider has loaded nothing, so its list is empty while the server does know the
        // product. The change succeeds there and still adds no row here.
        auto otro = std::make_unique<MenuProvider>(api, *db, *auth, *branches);
        QVERIFY(esperar(otro->updateProduct(r.valor->id(), 2)).ok());
        QVERIFY(otro->products().isEmpty());
    }

    // The operacion column picks the call to make. The unreadable reply is a product without a
    // price, and for the photo's removal an array where an object is expected.
    void aFailedWriteChangesNoList_data() {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QJsonObject>("guion");
        const QJsonObject rechazo{{"status", 409}, {"body", QJsonObject{{"message", "No se puede"}}}};
        const QJsonObject ilegible{
            {"body", QJsonObject{{"id", "prod-bandeja"}, {"name", "Sin precio"}, {"station", "BAR"}}}};
        QTest::newRow("new category refused") << "createCategory" << rechazo;
        QTest::newRow("category removal refused") << "deleteCategory" << rechazo;
        QTest::newRow("new product unreadable") << "createProduct" << ilegible;
        QTest::newRow("product change refused") << "updateProduct" << rechazo;
        QTest::newRow("product change unreadable") << "updateProduct" << ilegible;
        QTest::newRow("product removal without an answer") << "deleteProduct" << QJsonObject{{"drop", true}};
        QTest::newRow("combo refused") << "setComboItems" << rechazo;
        QTest::newRow("modifier group unreadable") << "createModifierGroupForProduct" << ilegible;
        QTest::newRow("photo refused") << "subirFotoDePlato" << rechazo;
        QTest::newRow("photo removal unreadable")
            << "quitarFotoDePlato" << QJsonObject{{"body", QJsonArray()}};
    }
    void aFailedWriteChangesNoList() {
        QFETCH(QString, operacion);
        QFETCH(QJsonObject, guion);
        // Must come before the scripts: they match every method, so they would answer this load's
        // GET requests as well.
        cargar();
        const QList<MenuCategory> categorias = menu->categories();
        const QList<Product> productos = menu->products();
        // Every write of the menu gets the scripted answer, whatever its depth.
        for (const char *ruta : {"/menu/*", "/menu/*/*", "/menu/*/*/*"}) {
            // One script for each depth: "/menu/categories" meets the first pattern,
            // "/menu/products/prod-bandeja" the second and "/menu/products/prod-bandeja/foto" the
            // third.
            QJsonObject s = guion;
            s.insert("method", "*");
            s.insert("path", QLatin1String(ruta));
            b.script(s);
        }
        QSignalSpy cambios(menu.get(), &MenuProvider::changed);
        const QString id = QStringLiteral("prod-bandeja");
        // Both start at the value that fails the checks below, so a row whose operation matches
        // none of the branches cannot pass by doing nothing.
        bool termino = false;
        bool ok = true;
        // Generic because the operations return results of different types; only the two fields
        // they share are kept.
        const auto anotar = [&](const auto &r) {
            termino = r.terminado;
            ok = r.ok();
        };
        if (operacion == "createCategory") anotar(esperar(menu->createCategory(QStringLiteral("X"))));
        if (operacion == "deleteCategory")
            anotar(esperar(menu->deleteCategory(QStringLiteral("cat-fuertes"))));
        if (operacion == "createProduct")
            anotar(esperar(menu->createProduct(QStringLiteral("X"), 1, QStringLiteral("BAR"), QString())));
        if (operacion == "updateProduct") anotar(esperar(menu->updateProduct(id, 5)));
        if (operacion == "deleteProduct") anotar(esperar(menu->deleteProduct(id)));
        if (operacion == "setComboItems")
            anotar(esperar(menu->setComboItems(QStringLiteral("prod-combo-ajiaco"), {})));
        if (operacion == "createModifierGroupForProduct")
            anotar(esperar(menu->createModifierGroupForProduct(id, QStringLiteral("G"), 0, 1, {})));
        if (operacion == "subirFotoDePlato")
            anotar(esperar(menu->subirFotoDePlato(id, QByteArray("x"), QStringLiteral("x.png"))));
        if (operacion == "quitarFotoDePlato") anotar(esperar(menu->quitarFotoDePlato(id)));
        QVERIFY(termino);
        QVERIFY(!ok);
        QCOMPARE(menu->categories(), categorias);
        QCOMPARE(menu->products(), productos);
        // No notification at all, whereas a failed load still sends two.
        QCOMPARE(cambios.count(), 0);
    }

    // The next person must not see this restaurant's menu while theirs loads; the copy stays, and an
    // answer that arrives after the sign-out neither shows nor replaces it.
    void theSignOutEmptiesTheListsAndDropsLateAnswers() {
        cargar();
        // The held reply is an empty list, so if it were applied or stored after the sign-out, the
        // nine products of the copy would be gone.
        const QString productos = b.script({{"method", "GET"},
                                            {"path", "/menu/products"},
                                            {"hold", true},
                                            {"times", 1},
                                            {"body", QJsonArray()}});
        auto tarde = menu->loadAll();
        QTRY_COMPARE(b.held(productos), 1);
        QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(menu->categories().isEmpty());
        QVERIFY(menu->products().isEmpty());
        // The products request is still held, yet the sign-out ends the loading state at once
        // instead of waiting for it.
        QVERIFY(!menu->loading());
        // The model that QML reads is emptied together with the list.
        QCOMPARE(qvariant_cast<ModeloDeListaBase *>(menu->property("products"))->count(), 0);
        QCOMPARE(b.release(productos), 1);
        (void)esperar(std::move(tarde));
        QVERIFY(menu->categories().isEmpty());
        QVERIFY(menu->products().isEmpty());
        const std::optional<QString> copia = enCache(kProductosDelDemo);
        QVERIFY(copia);
        // Still the nine products of the first load: the sign-out does not delete the copy, and
        // the late empty answer did not overwrite it.
        QCOMPARE(QJsonDocument::fromJson(copia->toUtf8()).array().size(), kProductos.size());
    }
};

// The test class uses Q_OBJECT inside a source file, so the code moc generates for it has to be
// included after the class, as the last line does; without it the program does not link.
FOG_QTEST_GUILESS_MAIN(TestMenuProvider)
#include "tst_menu_provider.moc"
