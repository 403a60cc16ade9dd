// The order screens' catalogue state over a small menu and a fixed clock: which view the dish area
// shows for each search text, the sections and rows it draws, the load it starts (slow, refused,
// retried) against the fake back end, and the rebuilds when either provider notifies.
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "data/local_db/app_database.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/menu/menu_provider.h"
#include "features/orders/carta_para_pedir_state.h"
#include "features/promotions/promotions_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;
using Vista = CartaParaPedirState::Vista;

namespace {

// The price travels as a decimal string, so 25000 becomes "25000.00". An empty category leaves the
// key out instead of sending an empty id.
QJsonObject plato(const QString &id, const QString &nombre, const QString &categoria, int precio) {
    QJsonObject o{
        {"id", id}, {"name", nombre}, {"price", QString::number(precio) + ".00"}, {"station", "KITCHEN"}};
    if (!categoria.isEmpty()) o.insert("categoryId", categoria);
    return o;
}

// A small restaurant: the "cat-vieja" of POLLO was deleted; every dessert is promoted.
QJsonArray categorias(bool conPromociones) {
    // The order matters to the expected sections: the optional promotions category sits second, so
    // a test can tell "kept in its own place" from "moved to the front". Its blanks and capitals
    // are deliberate input for the name matching, and the title is expected back unchanged. No
    // entry has the id "cat-vieja", so POLLO ends up under "Sin categoría".
    QJsonArray out{QJsonObject{{"id", "cat-fuertes"}, {"name", "Platos fuertes"}}};
    if (conPromociones) out.append(QJsonObject{{"id", "cat-promos"}, {"name", " PROMOCIONES "}});
    out.append(QJsonObject{{"id", "cat-bebidas"}, {"name", "Bebidas"}});
    out.append(QJsonObject{{"id", "cat-postres"}, {"name", "Postres"}});
    return out;
}

QJsonArray platos(bool conPromociones) {
    // Search results are expected in this order, and so are the rows inside each section. Adding,
    // moving or renaming a dish changes the expected lists below, since "pollo" and "a" are
    // matched against these names.
    QJsonArray out{plato("p-pollo", "Pollo asado", "cat-fuertes", 25000),
                   plato("p-arroz", "Arroz con pollo", "cat-fuertes", 22000),
                   plato("p-limonada", "Limonada", "cat-bebidas", 8000),
                   plato("p-gaseosa", "Gaseosa", "cat-bebidas", 4500),
                   plato("p-agua", "Agua", "cat-bebidas", 3000),
                   plato("p-torta", "Torta tres leches", "cat-postres", 9500),
                   plato("p-obleas", "Obleas", "cat-postres", 6000),
                   plato("p-mayus", "POLLO", "cat-vieja", 18000)};
    // This dish belongs to the promotions category but no promotion covers it, so it must appear
    // there at its plain price, after the promoted ones.
    if (conPromociones) out.append(plato("p-combo", "Combo del día", "cat-promos", 30000));
    return out;
}

QJsonArray promociones() {
    // The three promotions cover different paths: a percentage on one product, a buy-two-pay-one
    // on one product, and a percentage on a whole category. The percentage is written once as the
    // string "10.00" and once as the number 20, and both forms must price correctly.
    return QJsonArray{QJsonObject{{"id", "promo-limonada"},
                                  {"name", "Limonada al 10 %"},
                                  {"discountType", "PERCENTAGE"},
                                  {"discountValue", "10.00"},
                                  {"products", QJsonArray{QJsonObject{{"productId", "p-limonada"}}}}},
                      QJsonObject{{"id", "promo-gaseosa"},
                                  {"name", "Gaseosa 2x1"},
                                  {"discountType", "BUY_X_PAY_Y"},
                                  {"buyQuantity", 2},
                                  {"payQuantity", 1},
                                  {"products", QJsonArray{QJsonObject{{"productId", "p-gaseosa"}}}}},
                      QJsonObject{{"id", "promo-postres"},
                                  {"name", "Postres al 20 %"},
                                  {"discountType", "PERCENTAGE"},
                                  {"discountValue", 20},
                                  {"categoryId", "cat-postres"}}};
}

// A row as a person reads it: the name, the offer label, the struck list price, the price.
QString leer(const FilaDePlato &f) {
    QString s = f.nombre();
    // A percentage gives a struck price and no label, as in "Limonada ~$8.000~ $7.200", while the
    // 2x1 gives a label and keeps its unit price, as in "Gaseosa [2x1] $4.500".
    if (!f.etiquetaDeOferta().isEmpty()) s += " [" + f.etiquetaDeOferta() + "]";
    if (f.conPromocion()) s += " ~" + f.textoPrecioDeLista() + "~";
    return s + " " + f.textoPrecio();
}

QStringList leer(const FilasDePlatos &filas) {
    QStringList out;
    for (const FilaDePlato &f : filas.valores())
        out << leer(f);
    return out;
}

// What the dish area shows: its centred text, the search's rows, or each section with its rows.
QStringList leer(const CartaParaPedirState &estado) {
    switch (estado.vista()) {
    case Vista::Cargando:
        // This marker is the test's own text, so a state still loading can't be mistaken for one
        // of its centred messages.
        return {"(cargando)"};
    case Vista::Coincidencias:
        return leer(estado.coincidencias());
    case Vista::Grupos: {
        QStringList out;
        for (const auto &g : estado.grupos())
            out << g->titulo() + ": " + leer(g->filas()).join(" | ");
        return out;
    }
    default:
        // The remaining views, such as no dishes, no matches and failure, have no rows and are
        // read through their centred text.
        return {estado.textoCentral()};
    }
}

} // namespace

// Each test gets fresh providers, database and folder, while the back end, the API client, the
// channel and the store live as long as the class. Whatever a test changes in the shared objects
// has to be put back by init().
class TestCartaParaPedirState : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<QTemporaryDir> carpeta;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<BranchProvider> branches;
    std::unique_ptr<MenuProvider> menu;
    std::unique_ptr<PromotionsProvider> promos;
    // The promotions provider reads this through a lambda, so assigning a new value moves its time
    // without rebuilding anything.
    QDateTime reloj;

    void conMenu(bool conPromociones) {
        // Data goes straight into the providers with no request, so tests that use only this
        // helper don't depend on replies or timing.
        menu->aplicar(categorias(conPromociones), platos(conPromociones));
        promos->aplicar(promociones());
    }

private slots:
    // Qt Test runs none of the test functions if this check fails, so a back end that didn't start
    // is reported once with its own error.
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }

    // Qt Test calls this before every test function and again for each data row, so no row sees
    // the menu, promotions or clock of the one before.
    void init() {
        b.reset();
        // The address is global and one test points it at a port with no server, so it is set
        // again here, before the login needs it.
        ServerAddress::set(b.address());
        // The client outlives each test, so the token of the previous login is dropped first.
        api.setAccessToken(std::nullopt);
        api.setTimeLimits(8s, 60s);
        Money::restablecer();
        carpeta = std::make_unique<QTemporaryDir>();
        QVERIFY(carpeta->isValid());
        db = std::make_unique<AppDatabase>(carpeta->filePath(QStringLiteral("fogonaro_db.sqlite")));
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        branches = std::make_unique<BranchProvider>(api, *auth);
        menu = std::make_unique<MenuProvider>(api, *db, *auth, *branches);
        // A Wednesday at noon.
        reloj = QDateTime(QDate(2024, 3, 13), QTime(12, 0));
        promos = std::make_unique<PromotionsProvider>(api, *auth, [this] { return reloj; });
        // A login without a value counts as failed, which stops the test here instead of letting
        // later loads fail for an unrelated reason.
        QVERIFY(esperar(auth->login(kMesero, kClaveDemo)).valor.value_or(false));
    }
    void cleanup() {
        // The order is the reverse of construction: each object goes before the ones it was built
        // with, and the database goes before the folder that holds its file.
        promos.reset();
        menu.reset();
        branches.reset();
        auth.reset();
        db.reset();
        carpeta.reset();
    }

    void muestra_data() {
        QTest::addColumn<bool>("categoriaDePromociones");
        QTest::addColumn<bool>("conPlatos");
        QTest::addColumn<QString>("busqueda");
        // The view is carried as an int, which QTest stores and prints without knowing the enum;
        // muestra() casts the real value the same way.
        QTest::addColumn<int>("vista");
        QTest::addColumn<QStringList>("esperado");

        // 10 % off 8.000 leaves 7.200.
        const QString limonada = "Limonada ~$8.000~ $7.200";
        const QString gaseosa = "Gaseosa [2x1] $4.500";
        // 20 % off through the category: 9.500 becomes 7.600 and 6.000 becomes 4.800.
        const QString postres = "Torta tres leches ~$9.500~ $7.600 | Obleas ~$6.000~ $4.800";
        // Promoted dishes leave their own category. Bebidas keeps only Agua, and Postres loses
        // both its dishes, so it has no section at all.
        const QStringList agrupado{"Promociones: " + limonada + " | " + gaseosa + " | " + postres,
                                   "Platos fuertes: Pollo asado $25.000 | Arroz con pollo $22.000",
                                   "Bebidas: Agua $3.000", "Sin categoría: POLLO $18.000"};

        QTest::newRow("nothing typed: the sections, the promoted first, all-promoted desserts absent")
            << false << true << "" << int(Vista::Grupos) << agrupado;
        // Text made only of blanks counts as no search, although blanks around a word are kept and
        // matched, as the rows further down show.
        QTest::newRow("blanks only show the sections")
            << false << true << "   " << int(Vista::Grupos) << agrupado;
        QTest::newRow("pollo: every name that holds it, in any case, in the menu's order")
            << false << true << "pollo" << int(Vista::Coincidencias)
            << QStringList{"Pollo asado $25.000", "Arroz con pollo $22.000", "POLLO $18.000"};
        QTest::newRow("typed in capitals: the same")
            << false << true << "POLLO" << int(Vista::Coincidencias)
            << QStringList{"Pollo asado $25.000", "Arroz con pollo $22.000", "POLLO $18.000"};
        // "Pollo asado" and "POLLO" start with the word, so neither has a blank before it.
        QTest::newRow("a leading blank: only names holding it")
            << false << true << " pollo" << int(Vista::Coincidencias)
            << QStringList{"Arroz con pollo $22.000"};
        // Only "Pollo asado" has a blank after the word; the other two names end with it.
        QTest::newRow("a trailing blank too")
            << false << true << "pollo " << int(Vista::Coincidencias) << QStringList{"Pollo asado $25.000"};
        // Every name except POLLO holds an "a". The results are one flat list in menu order, so
        // promoted dishes don't move to the front here.
        QTest::newRow("found dishes keep their promotion and offer")
            << false << true << "a" << int(Vista::Coincidencias)
            << QStringList{"Pollo asado $25.000",
                           "Arroz con pollo $22.000",
                           limonada,
                           gaseosa,
                           "Agua $3.000",
                           "Torta tres leches ~$9.500~ $7.600",
                           "Obleas ~$6.000~ $4.800"};
        QTest::newRow("nothing found") << false << true << "pizza" << int(Vista::SinCoincidencias)
                                       << QStringList{"Ningún plato coincide"};
        // The name is matched despite its capitals and outer blanks. No extra "Promociones"
        // section is added, and the promoted dishes come before the category's own Combo.
        QTest::newRow("a category named promociones takes the promoted, in its own place")
            << true << true << "" << int(Vista::Grupos)
            << QStringList{"Platos fuertes: Pollo asado $25.000 | Arroz con pollo $22.000",
                           " PROMOCIONES : " + limonada + " | " + gaseosa + " | " + postres +
                               " | Combo del día $30.000",
                           "Bebidas: Agua $3.000", "Sin categoría: POLLO $18.000"};
        // The menu is never filled or loaded in this row, and that must read as an empty menu, not
        // as one still loading.
        QTest::newRow("no products") << false << false << "" << int(Vista::SinPlatos)
                                     << QStringList{"Sin platos en el menú"};
        // With a search typed, the "no match" message takes precedence over the "no dishes" one.
        QTest::newRow("no products, searching") << false << false << "pollo" << int(Vista::SinCoincidencias)
                                                << QStringList{"Ningún plato coincide"};
    }
    void muestra() {
        QFETCH(bool, categoriaDePromociones);
        QFETCH(bool, conPlatos);
        QFETCH(QString, busqueda);
        QFETCH(int, vista);
        QFETCH(QStringList, esperado);

        // Without dishes the promotions are still applied, which checks that they create no
        // section or row by themselves.
        if (conPlatos)
            conMenu(categoriaDePromociones);
        else
            promos->aplicar(promociones());
        // The state is built after the providers are filled, so this exercises its first build
        // rather than a rebuild on notification.
        CartaParaPedirState estado(*menu, *promos);
        estado.setBusqueda(busqueda);
        QCOMPARE(int(estado.vista()), vista);
        QCOMPARE(leer(estado), esperado);
        for (const auto &g : estado.grupos())
            QCOMPARE(g->textoVacio(), QStringLiteral("Sin platos"));
    }

    // The load the embedding screen asks for, against the server: slow, refused with and without
    // dishes on hand, and retried.
    void carga_data() {
        QTest::addColumn<bool>("conPlatos");
        QTest::addColumn<int>("estadoDelMenu");
        QTest::addColumn<int>("vistaDuranteLaCarga");
        QTest::addColumn<int>("vistaAlFinal");
        QTest::addColumn<QString>("error");

        QTest::newRow("slow: the progress while it loads, then the server's menu")
            << false << 200 << int(Vista::Cargando) << int(Vista::Grupos) << "";
        QTest::newRow("refused, no dish yet: the failure, not an empty menu")
            << false << 500 << int(Vista::Cargando) << int(Vista::Fallo) << "La cocina está cerrada";
        // The dishes on hand give way to the progress view during the load and come back once it
        // fails, with the error still readable from carga().
        QTest::newRow("refused with dishes on hand: they stay usable")
            << true << 500 << int(Vista::Cargando) << int(Vista::Grupos) << "La cocina está cerrada";
    }
    void carga() {
        QFETCH(bool, conPlatos);
        QFETCH(int, estadoDelMenu);
        QFETCH(int, vistaDuranteLaCarga);
        QFETCH(int, vistaAlFinal);
        QFETCH(QString, error);

        if (conPlatos) conMenu(false);
        // The menu's reply waits until the face during the load was seen.
        QJsonObject respuesta{{"method", "GET"},
                              {"path", "/menu/products"},
                              {"status", estadoDelMenu},
                              {"times", 1},
                              {"body", QJsonObject{{"message", "La cocina está cerrada"}}}};
        // A successful reply has to carry the server's own menu, so the request passes through and
        // only its answer is held. A refusal uses the scripted status and message, so the request
        // itself is held.
        if (estadoDelMenu == 200) {
            respuesta.insert("passthrough", true);
            respuesta.insert("holdReply", true);
        } else {
            respuesta.insert("hold", true);
        }
        const QString menuRetenido = b.script(respuesta);
        CartaParaPedirState estado(*menu, *promos);
        // The spy is attached before the load starts; otherwise the change to the loading view
        // would go uncounted.
        QSignalSpy cambios(&estado, &CartaParaPedirState::changed);
        estado.cargar();
        // No event loop has run since cargar(), so this proves the view switches at once, before
        // any reply could arrive.
        QCOMPARE(int(estado.vista()), vistaDuranteLaCarga);
        QVERIFY(cambios.count() > 0);
        // Waiting runs the event loop until the back end holds the request. The next check then
        // sees the view with the request really in flight.
        QTRY_COMPARE(b.held(menuRetenido), 1);
        QCOMPARE(int(estado.vista()), vistaDuranteLaCarga);
        QCOMPARE(b.release(menuRetenido), 1);
        QTRY_VERIFY(!menu->loading());
        // The menu provider can finish before the whole load does, so the error is waited for
        // instead of compared at once.
        QTRY_COMPARE(estado.carga()->error(), error);
        QCOMPARE(int(estado.vista()), vistaAlFinal);
        if (vistaAlFinal == int(Vista::Fallo)) {
            QCOMPARE(estado.textoCentral(), error);
            // "Reintentar": both loads again; this time the server answers.
            b.clearRequests();
            // The scripted refusal was limited to one use, so this second request gets the
            // server's own answer.
            estado.cargar();
            QTRY_COMPARE(int(estado.vista()), int(Vista::Grupos));
            // The recorded requests were cleared just before the retry, so this one request proves
            // that the retry asks for the promotions too, not only the menu.
            QTRY_COMPARE(b.requests("method=GET&path=/promotions").size(), 1);
            QCOMPARE(estado.carga()->error(), QString());
            QCOMPARE(estado.grupos().front()->titulo(), QStringLiteral("Promociones"));
        } else if (!conPlatos) {
            // The demo menu with its promotions priced.
            QVERIFY(leer(estado).join('\n').contains("Gaseosa [2x1] $4.500"));
        } else {
            // conMenu(false) gives four sections, and the refused reply must not have emptied the
            // menu. The cast gives both sides the same type, as QCOMPARE requires.
            QCOMPARE(estado.grupos().size(), size_t(4));
        }
    }

    // A first start offline with no copy is an empty menu, as there is nothing else to say.
    void cargaSinServidorNiCopia() {
        // init() has already logged in against the real back end, so only the loads meet the dead
        // address. The database is new, so it holds no saved menu to fall back on.
        ServerAddress::set(QStringLiteral("http://127.0.0.1:9/api"));
        CartaParaPedirState estado(*menu, *promos);
        estado.cargar();
        QTRY_VERIFY(!menu->loading());
        QTRY_VERIFY(!promos->loading());
        // Failing to connect leaves no error, unlike the refusal with status 500 in carga(), whose
        // message is shown.
        QCOMPARE(estado.carga()->error(), QString());
        QCOMPARE(int(estado.vista()), int(Vista::SinPlatos));
    }

    // Either provider notifying rebuilds; a change of prices keeps the sections' objects (and so the
    // view's scroll positions), a section that comes or goes replaces the list.
    void seRehaceCuandoAvisan() {
        conMenu(false);
        CartaParaPedirState estado(*menu, *promos);
        // Created after the state, so the first build isn't counted and the totals below start
        // from zero.
        QSignalSpy grupos(&estado, &CartaParaPedirState::gruposChanged);
        // Kept only to compare identity: an equal title would not show that the section object
        // survived.
        const GrupoParaPedir *promocionesAntes = estado.grupos().front().get();

        // A price changes: same sections.
        QJsonArray otra = promociones();
        // toObject() returns a copy, so the edited promotion has to be written back into the
        // array.
        QJsonObject limonada = otra[0].toObject();
        limonada["discountValue"] = 50;
        otra[0] = limonada;
        promos->aplicar(otra);
        QCOMPARE(grupos.count(), 0);
        QCOMPARE(estado.grupos().front().get(), promocionesAntes);
        QCOMPARE(leer(estado.grupos().front()->filas()).first(), QStringLiteral("Limonada ~$8.000~ $4.000"));

        // The promotions go: the dishes return to their categories and the desserts show.
        promos->aplicar(QJsonArray{});
        // Promociones disappears and Postres appears in the same rebuild, yet the list is
        // announced once.
        QCOMPARE(grupos.count(), 1);
        // Limonada and Gaseosa return ahead of Agua, to their menu positions and not to the end of
        // the section.
        QCOMPARE(leer(estado), (QStringList{"Platos fuertes: Pollo asado $25.000 | Arroz con pollo $22.000",
                                            "Bebidas: Limonada $8.000 | Gaseosa $4.500 | Agua $3.000",
                                            "Postres: Torta tres leches $9.500 | Obleas $6.000",
                                            "Sin categoría: POLLO $18.000"}));

        // The menu changes under a search: the results follow.
        estado.setBusqueda(QStringLiteral("pollo"));
        QJsonArray menos = platos(false);
        // Index 0 is "Pollo asado", so the search should lose exactly that row without being typed
        // again.
        menos.removeAt(0);
        menu->aplicar(categorias(false), menos);
        QCOMPARE(leer(estado), (QStringList{"Arroz con pollo $22.000", "POLLO $18.000"}));
        // Same sections, but one row fewer in one of them: the narrow list's counts must follow.
        QCOMPARE(grupos.count(), 2);

        // The clock is read at each rebuild: a promotion that ended is gone at the next notification.
        QJsonArray hastaLaUna = promociones();
        QJsonObject corta = hastaLaUna[0].toObject();
        // One in the afternoon local time is sent as UTC with its zone mark, so it compares
        // correctly with the local clock whatever the machine's time zone.
        corta["endsAt"] = QDateTime(QDate(2024, 3, 13), QTime(13, 0)).toUTC().toString(Qt::ISODate);
        hastaLaUna[0] = corta;
        promos->aplicar(hastaLaUna);
        estado.setBusqueda(QStringLiteral("limonada"));
        QCOMPARE(leer(estado), QStringList{"Limonada ~$8.000~ $7.200"});
        // Moving the clock notifies nobody. The same promotions are applied again to force the
        // rebuild, which now finds 13:30 past the 13:00 end and returns to the list price.
        reloj = QDateTime(QDate(2024, 3, 13), QTime(13, 30));
        promos->aplicar(hastaLaUna);
        QCOMPARE(leer(estado), QStringList{"Limonada $8.000"});
    }
};

FOG_QTEST_GUILESS_MAIN(TestCartaParaPedirState)
#include "tst_carta_para_pedir_state.moc"
