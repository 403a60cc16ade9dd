// The product editor and the combo editor, through their states over a manager's catalogue on the
// fake back end: what each save sends (as request bodies), the combo's figures on a catalogue of
// its own, the prices kept as stored, and a creation that fails half way and is finished by the next
// "Guardar" without a second dish.
#include "app/fogonaro_app.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/menu/combo_items_state.h"
#include "features/menu/create_product_state.h"
#include "features/menu/menu_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/imagenes_de_prueba.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QDir>
#include <QQuickStyle>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {
// The JSON texts wrap their array in an object under "v", and this unwraps it into the QJsonValue
// that aplicar() takes. A text that doesn't parse gives an undefined value, not an error, so a
// typo in a literal shows up as an empty catalogue.
QJsonValue lista(const char *texto) {
    return QJsonDocument::fromJson(texto).object().value("v");
}
const char *kCategorias = R"({"v": [{"id": "cat-a", "name": "Platos"}, {"id": "cat-b", "name": "Bebidas"}]})";
// Each entry serves a case: a price stored as text (p-65), a category that is not in kCategorias
// (p-1), a null category (p-sin), and a second combo that must not be offered as a component
// (c-otro). Combo c-1 holds one p-12 and two p-65, so apart they cost 12000 + 2 x 6500 = 25000
// against its price of 24000. The figures expected below depend on these numbers.
const char *kProductos = R"({"v": [
    {"id": "p-12", "name": "Churrasco", "price": 12000, "categoryId": "cat-a", "station": "KITCHEN"},
    {"id": "p-65", "name": "Jugo", "price": "6500", "categoryId": "cat-b", "station": "BAR"},
    {"id": "p-1", "name": "Pan", "price": 1000, "categoryId": "cat-vieja", "station": "KITCHEN"},
    {"id": "p-sin", "name": "Agua", "price": 3000, "categoryId": null, "station": "BAR"},
    {"id": "c-otro", "name": "Otro combo", "price": 20000, "isCombo": true, "station": "KITCHEN"},
    {"id": "c-1", "name": "Combo", "price": 24000, "isCombo": true, "station": "KITCHEN", "categoryId": "cat-a",
     "comboItems": [{"componentProductId": "p-12", "quantity": 1, "componentProduct": {"name": "Churrasco"}},
                    {"componentProductId": "p-65", "quantity": 2, "componentProduct": {"name": "Jugo"}}]}
]})";
// The two functions reach the Navegador as contentItem.children[0], so it has to stay the first
// visual child of the window. Its initial page counts as depth 1, and an editor opened over it
// makes 2.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    property var combo: null
    width: 760
    height: 1100
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium
    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: Component {
            PaginaBase { title: "Menú" }
        }
    }
    Component { id: editor; CreateProductScreen {} }
    Component { id: comboEditor; ComboItemsScreen {} }
    function abrirEditor() { return Navegacion.abrir(contentItem.children[0], editor, {}, null) }
    function abrirCombo(p) { return Navegacion.abrir(contentItem.children[0], comboEditor, {product: p}, null) }
    SnackBarHost { objectName: "snackBarHost" }
}
)";
} // namespace

// One back end and one logged-in app serve the whole class. The provider's catalogue therefore
// outlives a test, and a test that needs a given catalogue first loads it from the server or
// applies its own. Members are destroyed in reverse order, so root, declared last, goes before the
// folder and the back end it was built with.
class TestEditoresDeProducto : public QObject {
    Q_OBJECT
    TestBackend b;
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    MenuProvider &menu() { return *root->get<MenuProvider>(); }
    // An unknown id gives a default Product, so a wrong id surfaces later as a failed comparison.
    Product producto(const QString &id) {
        for (const Product &p : menu().products())
            if (p.id() == id) return p;
        return {};
    }
    // Filters the back end's request log. The counts rely on the path matching whole: posts to a
    // dish's modifier-groups must not be counted as posts to /menu/products.
    QJsonArray pedidos(const QString &metodo, const QString &path) {
        return b.requests("method=" + metodo + "&path=" + path);
    }
    // If there is no request at i, QJsonArray::at gives an undefined value and the result is an
    // empty object, so the checks on its fields fail without a crash.
    QJsonObject cuerpo(const QString &metodo, const QString &path, int i = 0) {
        return pedidos(metodo, path).at(i).toObject().value("body").toObject();
    }
    void cargarDelServidor() { QVERIFY(esperar(menu().loadAll()).ok()); }

private slots:
    // The order matters: the Quick Controls style has to be chosen before any QML that imports the
    // controls is loaded, and the back end has to be running before its address can be handed to
    // the client. The login as manager comes last and is shared by all the tests.
    void initTestCase() {
        // Sends QStandardPaths to test locations, so the run doesn't touch the user's own settings
        // or data.
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
        // value_or(false) turns a login without a result into a failure as well.
        QVERIFY(esperar(root->get<AuthProvider>()->login(kGerente, kClaveDemo)).valor.value_or(false));
    }
    void cleanupTestCase() { root.reset(); }
    // Runs before each test and each data row, so request counts start from zero and no scripted
    // reply or decimal setting carries over from the row before.
    void init() {
        b.reset();
        b.clearRequests();
        Money::restablecer();
    }
    // The reset in init() is not enough alone: Qt Test calls a _data function before init(), and
    // cifrasDelCombo_data() formats its expected texts there. Restoring after each row, failed
    // ones included, keeps those texts on the default decimals.
    void cleanup() { Money::restablecer(); }

    // The combo's figures on a catalogue of its own: 12000 and 2 x 6500 cost 25000 apart.
    void cifrasDelCombo_data() {
        QTest::addColumn<QString>("precio");
        QTest::addColumn<bool>("conSugerencia");
        QTest::addColumn<QString>("ahorro");
        const QString sinAhorro = "Así el combo no le sale más barato que pedir los platos sueltos.";
        // Apart the dishes cost 25000, so the stored 24000 saves 1000.
        QTest::newRow("precio guardado") << "24000" << true << "El cliente ahorra " + Money::format(1000);
        // The typed price equals the suggestion, so there is nothing left to suggest, and the
        // saving is 25000 - 22000 = 3000.
        QTest::newRow("22000 escrito") << "22000" << false << "El cliente ahorra " + Money::format(3000);
        // The dot groups thousands, so this reads as 25000. A saving of zero gets the warning
        // text, while the suggestion of 22000 is still offered.
        QTest::newRow("igual a separado") << "25.000" << true << sinAhorro;
        // A text that is not an amount counts as the stored price.
        QTest::newRow("no es monto") << "abc" << true << "El cliente ahorra " + Money::format(1000);
    }
    void cifrasDelCombo() {
        QFETCH(QString, precio);
        QFETCH(bool, conSugerencia);
        QFETCH(QString, ahorro);
        menu().aplicar(lista(kCategorias), lista(kProductos));
        ComboItemsState e(menu(), producto("c-1"));
        // The field starts with the stored price as plain digits, before the row's own text
        // replaces it.
        QCOMPARE(e.precio(), QString("24000"));
        e.setPrecio(precio);
        QCOMPARE(e.totalPorSeparado(), 25000.0);
        // Ten per cent off 25000 is 22500, and the suggestion is the whole thousand below it. It
        // comes from the components, so it is the same whatever price the row typed.
        QCOMPARE(e.sugerido(), 22000.0);
        QCOMPARE(e.textoDeSugerencia(), "Usar " + Money::format(22000) + " · un 10% menos que por separado");
        QCOMPARE(e.conSugerencia(), conSugerencia);
        QCOMPARE(e.textoDeAhorro(), ahorro);
        // Taking the suggestion writes it into the price field, which then equals it, so the offer
        // disappears in every row.
        e.usarSugerencia();
        QCOMPARE(e.precio(), QString("22000"));
        QVERIFY(!e.conSugerencia());
    }

    void cantidadesYElegibles() {
        menu().aplicar(lista(kCategorias), lista(kProductos));
        ComboItemsState e(menu(), producto("c-1"));
        e.cambiarCantidad(0, -1); // 1 stays 1
        QCOMPARE(e.items().at(0).quantity(), 1);
        e.cambiarCantidad(1, 1);
        QCOMPARE(e.items().at(1).quantity(), 3);
        // Never combos, the combo itself or what is already in; a deleted category's dish is
        // offered under "Sin categoría".
        QStringList nombres;
        // The sections and their dishes arrive as QVariants, ready for QML, so each level is
        // unwrapped to its own type before its name can be read.
        for (const QVariant &s : e.porCategoria()) {
            const SeccionDeElegibles seccion = s.value<SeccionDeElegibles>();
            QStringList platos;
            for (const QVariant &p : seccion.platos)
                platos << p.value<PlatoElegible>().name;
            nombres << seccion.nombre + ": " + platos.join(", ");
        }
        // Churrasco and Jugo are already in and the other two entries are combos, which leaves Pan
        // and Agua. Platos and Bebidas have nothing to offer and are not listed as empty sections.
        QCOMPARE(nombres, QStringList{"Sin categoría: Pan, Agua"});
        // The ids are passed with Agua first, yet the rows come out as Pan, then Agua: they follow
        // the catalogue's order, not the order of the selection.
        e.agregar({"p-sin", "p-1"});
        QCOMPARE(e.items().at(2).name(), QString("Pan"));
        QCOMPARE(e.items().at(3).name(), QString("Agua"));
        // 12000 + 3 x 6500 + 1000 + 3000 = 35500, with the third Jugo added above.
        QCOMPARE(e.totalPorSeparado(), 12000 + 3 * 6500 + 1000 + 3000.0);
        QVERIFY(!e.puedeAgregar());
        QCOMPARE(e.error(), QString("No quedan platos para agregar"));
        // A component whose dish left the catalogue keeps its row and adds nothing.
        menu().aplicar(lista(kCategorias),
                       lista(R"({"v": [{"id": "c-1", "name": "Combo", "price": 1, "isCombo": true,
                                                       "station": "KITCHEN"}]})"));
        // The editor holds its own rows, so replacing the catalogue under it leaves all four in
        // place. Their prices are looked up in the current catalogue, where none of the four
        // remains, so the total and the suggestion fall to 0 and nothing is offered.
        QCOMPARE(e.items().size(), 4);
        QCOMPARE(e.totalPorSeparado(), 0.0);
        QCOMPARE(e.sugerido(), 0.0);
        QVERIFY(!e.conSugerencia());
    }

    // Saving a combo: the components always; the price only when its text changed by a cent or more.
    void guardarCombo_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<double>("enviado"); // -1: no price update
        // An empty text here means that the field is not touched, not that it is cleared.
        QTest::newRow("sin cambiar") << 0 << "" << -1.0;
        QTest::newRow("no es monto") << 0 << "abc" << -1.0;
        QTest::newRow("30.000") << 0 << "30.000" << 30000.0;
        // The text "34000" differs from how a price with two decimals is prefilled, but the amount
        // is within a cent of the stored one, so no price update goes out. Comparing texts instead
        // of amounts would send one.
        QTest::newRow("menos de un centavo") << 2 << "34000" << -1.0;
        // The dot groups thousands and the comma marks decimals: 33999.5, which must be sent
        // without rounding.
        QTest::newRow("con decimales") << 2 << "33.999,50" << 33999.5;
    }
    void guardarCombo() {
        QFETCH(int, decimales);
        QFETCH(QString, precio);
        QFETCH(double, enviado);
        Money::setDecimales(decimales);
        cargarDelServidor();
        const Product combo = producto("prod-combo-ajiaco");
        QVERIFY(combo.isCombo());
        ComboItemsState e(menu(), combo);
        if (!precio.isEmpty()) e.setPrecio(precio);
        QSignalSpy guardado(&e, &ComboItemsState::guardado);
        e.guardar();
        // guardar() returns before the requests are done. The guardado signal marks the end of the
        // whole save, so the log can be counted from here on.
        QTRY_COMPARE(guardado.count(), 1);
        const QString path = "/menu/products/prod-combo-ajiaco";
        // The components go out in all five rows, including those where the price stays as it was.
        QCOMPARE(pedidos("PUT", path + "/combo-items").size(), 1);
        const QJsonArray parches = pedidos("PATCH", path);
        QCOMPARE(parches.size(), enviado < 0 ? 0 : 1);
        if (enviado >= 0) {
            const QJsonObject body = parches.first().toObject().value("body").toObject();
            QCOMPARE(body.value("price").toDouble(), enviado);
            // The price update also carries the category, and it must be the one the combo already
            // has, so that changing a price doesn't move the combo elsewhere on the menu.
            QCOMPARE(body.value("categoryId").toVariant(),
                     combo.categoryId() ? QVariant(*combo.categoryId()) : QVariant());
        }
    }

    void comboSinPlatosOFallido() {
        cargarDelServidor();
        ComboItemsState e(menu(), producto("prod-combo-ajiaco"));
        // Removing row 0 shifts the next component into its place, so the same call twice empties
        // this combo of two.
        e.quitar(0);
        e.quitar(0);
        e.guardar();
        QCOMPARE(e.error(), QString("Un combo tiene que incluir al menos un plato"));
        QCOMPARE(pedidos("PUT", "/menu/products/prod-combo-ajiaco/combo-items").size(), 0);
        // Adding a dish clears the error left by the refused save, and the combo can be saved
        // again.
        e.agregar({"prod-gaseosa"});
        QVERIFY(e.error().isEmpty());
        // The scripted refusal carries an "Exception: " prefix, which the editor must strip before
        // showing the message.
        b.script(QJsonObject{{"method", "PUT"},
                             {"path", "/menu/products/:id/combo-items"},
                             {"status", 400},
                             {"body", QJsonObject{{"message", "Exception: Componente inválido"}}}});
        e.guardar();
        // A refused save is awaited through ocupado(), and its outcome is then read from error().
        QTRY_VERIFY(!e.ocupado());
        QCOMPARE(e.error(), QString("Componente inválido"));
    }

    // Creating: the name trimmed, typed money read as people type it, and the group forms sent one by
    // one as typed (blank names skipped, blank options dropped, blank bounds 0 and 1, 3 and 1 as is).
    void crearConGrupos() {
        cargarDelServidor();
        // Without a product the state creates one; editarConservaElPrecio passes a product to edit
        // it.
        CreateProductState e(menu(), std::nullopt);
        e.ponerCampos("  Arepa rellena ", "8.500", "  Con queso  ");
        // A new group already contains one blank option, which is why option 0 can be filled below
        // without calling agregarOpcion() first.
        e.agregarGrupo(); // a name and only blank options, blank bounds
        e.ponerDelGrupo(0, "nombre", "Salsas");
        e.ponerDelGrupo(0, "minimo", " ");
        e.ponerDelGrupo(0, "maximo", "");
        e.agregarGrupo(); // no name: not sent
        e.ponerDeOpcion(1, 0, "nombre", "Suelta");
        e.agregarGrupo(); // 3 and 1, sent as typed (this back end refuses them, as the service may)
        e.ponerDelGrupo(2, "nombre", " Punto ");
        e.ponerDelGrupo(2, "minimo", "3");
        e.ponerDelGrupo(2, "maximo", "1");
        e.ponerDeOpcion(2, 0, "nombre", " Término medio ");
        e.ponerDeOpcion(2, 0, "precio", "1.500");
        e.agregarOpcion(2);
        e.ponerDeOpcion(2, 1, "nombre", "Bien asado");
        // A text that is not an amount counts as no extra charge, so this option is sent with a
        // priceDelta of 0.
        e.ponerDeOpcion(2, 1, "precio", "gratis");
        QSignalSpy avisos(&e, &CreateProductState::aviso);
        e.guardar();
        // The refusal of the 3 and 1 group ends the save with one notice. By then the dish and the
        // Salsas group have been sent.
        QTRY_COMPARE(avisos.count(), 1);
        QVERIFY(avisos.at(0).at(0).toString().startsWith("No se pudo guardar: El mínimo"));
        const QJsonObject p = cuerpo("POST", "/menu/products");
        QCOMPARE(p.value("name").toString(), QString("Arepa rellena"));
        QCOMPARE(p.value("price").toDouble(), 8500.0);
        QCOMPARE(p.value("description").toString(), QString("Con queso"));
        QCOMPARE(p.value("station").toString(), QString("KITCHEN"));
        // The created dish stays available after the failed save, and its id leads to the group
        // requests.
        const QString id = e.productoCreado()->id();
        const QJsonArray grupos = pedidos("POST", "/menu/products/" + id + "/modifier-groups");
        QCOMPARE(grupos.size(), 2);
        // The requests are logged in the order of the form, without the unnamed group: Salsas at
        // 0, Punto at 1. The variable g0 therefore holds the second request.
        const QJsonObject g0 = grupos.at(1).toObject().value("body").toObject();
        QCOMPARE(g0.value("name").toString(), QString("Punto"));
        QCOMPARE(g0.value("minSelect").toInt(), 3);
        QCOMPARE(g0.value("maxSelect").toInt(), 1);
        // QJsonObject keeps its keys sorted, so the compact text is stable and can be compared
        // whole. It also shows the trimmed name and "1.500" read as 1500.
        QCOMPARE(QJsonDocument(g0.value("modifiers").toArray()).toJson(QJsonDocument::Compact),
                 QByteArray(
                     R"([{"name":"Término medio","priceDelta":1500},{"name":"Bien asado","priceDelta":0}])"));
        const QJsonObject g1 = grupos.at(0).toObject().value("body").toObject();
        QCOMPARE(g1.value("name").toString(), QString("Salsas"));
        QCOMPARE(g1.value("minSelect").toInt(), 0);
        QCOMPARE(g1.value("maxSelect").toInt(), 1);
        // The blank option is dropped but the group itself is still sent, with an empty list.
        QCOMPARE(g1.value("modifiers").toArray().size(), 0);
        // Shown on the public menu by default: no visibility update.
        QCOMPARE(pedidos("PATCH", "/menu/products/" + id).size(), 0);
    }

    // A failure after the dish exists says so; the next "Guardar" finishes what was missing on the
    // same dish.
    void fallaDespuesDeCrear() {
        cargarDelServidor();
        CreateProductState e(menu(), std::nullopt);
        e.ponerCampos("Mazorcada", "21000", "");
        e.agregarGrupo();
        e.ponerDelGrupo(0, "nombre", "Salsas");
        // With "times" 1 just the first group request fails; the second press of "Guardar" reaches
        // the normal back end.
        b.script(QJsonObject{{"method", "POST"},
                             {"path", "/menu/products/:id/modifier-groups"},
                             {"status", 500},
                             {"body", QJsonObject{{"message", "Servidor ocupado"}}},
                             {"times", 1}});
        QSignalSpy avisos(&e, &CreateProductState::aviso);
        QSignalSpy terminado(&e, &CreateProductState::terminado);
        e.guardar();
        QTRY_COMPARE(avisos.count(), 1);
        QCOMPARE(avisos.at(0).at(0).toString(), QString("No se pudo guardar: Servidor ocupado"));
        // The form remembers the dish and is free again, the two conditions for the next press to
        // carry on instead of starting over.
        QVERIFY(e.creado());
        QVERIFY(!e.ocupado());
        e.guardar();
        QTRY_COMPARE(terminado.count(), 1);
        // Two saves, one creation: the second goes straight to the group. The two group requests
        // are the refused one and its retry.
        QCOMPARE(pedidos("POST", "/menu/products").size(), 1);
        QCOMPARE(pedidos("POST", "/menu/products/" + e.productoCreado()->id() + "/modifier-groups").size(),
                 2);
        int mazorcadas = 0;
        for (const Product &p : menu().products())
            mazorcadas += p.name() == QLatin1String("Mazorcada");
        QCOMPARE(mazorcadas, 1);
    }

    // The dish's own reply is lost. The form says the outcome is unknown and reads the server's
    // products: stored, the dish found is the one created and the steps after it follow on it (its
    // group); not stored, it says so and the same press creates it. Never two dishes.
    void unaCreacionSinRespuesta_data() {
        QTest::addColumn<bool>("guardado");
        QTest::newRow("stored, reply dropped") << true;
        QTest::newRow("not stored, connection dropped") << false;
    }
    void unaCreacionSinRespuesta() {
        QFETCH(bool, guardado);
        cargarDelServidor();
        CreateProductState e(menu(), std::nullopt);
        e.ponerCampos("Mazorcada", "21.000", "");
        e.agregarGrupo();
        e.ponerDelGrupo(0, "nombre", "Salsas");
        // "drop" cuts the connection without a reply. Adding "passthrough" lets the back end store
        // the dish first, so the client sees the same failure in both rows while the server's
        // state differs.
        QJsonObject guion{{"method", "POST"}, {"path", "/menu/products"}, {"drop", true}, {"times", 1}};
        if (guardado) guion.insert("passthrough", true);
        b.script(guion);
        // The products read after it are held, so that the form can be seen not knowing.
        const QString relectura = b.script(QJsonObject{{"method", "GET"},
                                                       {"path", "/menu/products"},
                                                       {"passthrough", true},
                                                       {"hold", true},
                                                       {"times", 1}});
        QSignalSpy avisos(&e, &CreateProductState::aviso);
        QSignalSpy terminado(&e, &CreateProductState::terminado);
        e.guardar();
        // From here until the products have been read again, the form can't tell the two cases
        // apart and must block sending.
        QTRY_VERIFY(e.incierto()->bloqueaEnvio());
        QVERIFY(e.incierto()->mensaje().startsWith("No se sabe si quedó guardado: "));
        // No second dish while nobody knows.
        e.guardar();
        // Waiting for the read to be held proves that the check is under way, so the press after
        // it tests the block during the check and the one before tests it from the start.
        QTRY_COMPARE(b.held(relectura), 1);
        QVERIFY(e.incierto()->bloqueaEnvio());
        e.guardar();
        QCOMPARE(pedidos("POST", "/menu/products").size(), 1);
        QCOMPARE(b.release(relectura), 1);
        if (guardado) {
            // The dish was found on the server, so the save runs on to its end, group included,
            // without another press.
            QTRY_COMPARE(terminado.count(), 1);
        } else {
            QTRY_VERIFY(!e.incierto()->bloqueaEnvio());
            QCOMPARE(e.incierto()->mensaje(), QString("No quedó guardado. Puede intentarlo de nuevo."));
            QVERIFY(!e.creado());
            QCOMPARE(terminado.count(), 0);
            // The read showed no such dish, which lifts the block. The drop was scripted for one
            // request, so this creation goes through.
            e.guardar();
            QTRY_COMPARE(terminado.count(), 1);
        }
        // An unknown outcome is reported through incierto(), not as a failure notice.
        QCOMPARE(avisos.count(), 0);
        QCOMPARE(pedidos("POST", "/menu/products").size(), guardado ? 1 : 2);
        int mazorcadas = 0;
        // Counts in the back end's own store, since the client's list alone would not reveal a
        // duplicate it hadn't read.
        for (const QJsonValue &p : b.state().value("products").toArray())
            mazorcadas += p.toObject().value("name").toString() == QLatin1String("Mazorcada");
        QCOMPARE(mazorcadas, 1);
        QCOMPARE(pedidos("POST", "/menu/products/" + e.productoCreado()->id() + "/modifier-groups").size(),
                 1);
    }

    // Off the public menu, with a held photo, as a combo: the photo goes up and the combo editor follows.
    void crearComboConFoto() {
        cargarDelServidor();
        CreateProductState e(menu(), std::nullopt);
        e.ponerCampos("Combo familiar", "50000", "");
        // Set by property name, the way a QML binding writes it.
        e.setProperty("esCombo", true);
        e.setProperty("visibleEnMenuPublico", false);
        const QByteArray png = imagenes_de_prueba::codificar(imagenes_de_prueba::cuadrantes(20, 20), "png");
        // Before the dish exists there is no id to upload to, so a photo can be chosen and held
        // but not sent. Saving sends it once the dish has been created.
        QVERIFY(e.operacionesDeFoto()->puedeElegir());
        QVERIFY(!e.operacionesDeFoto()->puedeSubir());
        e.operacionesDeFoto()->elegir(png, "familia.png");
        QSignalSpy combo(&e, &CreateProductState::abrirCombo);
        e.guardar();
        // For a combo the save ends by asking for the combo editor, and the signal carries the
        // created product, whose id the following checks use.
        QTRY_COMPARE(combo.count(), 1);
        const Product creado = combo.at(0).at(0).value<Product>();
        QVERIFY(creado.isCombo());
        QCOMPARE(cuerpo("POST", "/menu/products").value("isCombo").toBool(), true);
        // The creation is followed by a separate update for the visibility. With the default,
        // visible, that update is left out, as crearConGrupos checks.
        QCOMPARE(cuerpo("PATCH", "/menu/products/" + creado.id()).value("visibleEnMenuPublico").toBool(),
                 false);
        QCOMPARE(pedidos("POST", "/menu/products/" + creado.id() + "/foto").size(), 1);
    }

    // Editing keeps the stored price: 18500.50 saved unchanged is sent as 18500.5, not 18501.
    void editarConservaElPrecio_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("prellenado");
        QTest::newRow("2 decimales") << 2 << "18500,50";
        // Without decimals the field can show just a rounded 18501. Reading the price back from
        // that text would change it, so an untouched field has to send the stored amount.
        QTest::newRow("sin decimales") << 0 << "18501";
    }
    void editarConservaElPrecio() {
        QFETCH(int, decimales);
        QFETCH(QString, prellenado);
        Money::setDecimales(decimales);
        cargarDelServidor();
        auto creado = esperar(menu().createProduct("Sancocho", 18500.5, "KITCHEN", "", std::nullopt));
        QVERIFY(creado.ok());
        // Drops the log of the setup, so that what follows comes from the editor alone.
        b.clearRequests();
        CreateProductState e(menu(), *creado.valor);
        QCOMPARE(e.property("precio").toString(), prellenado);
        // An existing dish has an id, so a photo is uploaded or removed directly and there is no
        // step of choosing one to hold.
        QVERIFY(!e.operacionesDeFoto()->puedeElegir());
        QVERIFY(e.operacionesDeFoto()->puedeSubir() && e.operacionesDeFoto()->puedeQuitar());
        // Just the name changes; the price text stays as it was prefilled, which is the case under
        // test.
        e.setProperty("nombre", "  Sancocho de gallina ");
        QSignalSpy terminado(&e, &CreateProductState::terminado);
        e.guardar();
        QTRY_COMPARE(terminado.count(), 1);
        const QJsonObject body = cuerpo("PATCH", "/menu/products/" + creado.valor->id());
        QCOMPARE(body.value("price").toDouble(), 18500.5);
        QCOMPARE(body.value("name").toString(), QString("Sancocho de gallina"));
        QCOMPARE(body.value("station").toString(), QString("KITCHEN"));
    }

    // The pages themselves: the product editor with two group cards (at text scale 1.3 for the
    // screenshots) saving what was typed on it, and the combo editor over a stored combo.
    void enPantalla() {
        cargarDelServidor();
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/prueba/editor.qml"), {}, false));
        QVERIFY(QMetaObject::invokeMethod(v.raiz.get(), "abrirEditor"));
        QTRY_COMPARE(v.profundidad(), 2);
        // The page transition has to settle first, or the press could land on a button that is
        // still moving.
        QTRY_VERIFY(v.quieto());
        QCOMPARE(v.paginaActual()->property("title").toString(), QString("Nuevo producto"));
        v.pulsar("botonAgregarGrupo");
        v.pulsar("botonAgregarGrupo");
        QTRY_VERIFY(v.enLaPagina("grupo1"));
        v.escribir("campoNombre", "Hamburguesa");
        v.escribir("campoPrecio", "24.000");
        QQuickItem *grupo0 = v.enLaPagina("grupo0");
        // Both cards use the same object names for their fields, so the search starts from grupo0
        // and not from the page.
        QQuickItem *nombreDelGrupo = VentanaQml::buscarItem(grupo0, "campoNombreDelGrupo");
        // Keys go to the item that has the focus, so it must be set before typing.
        nombreDelGrupo->forceActiveFocus();
        v.teclear("Punto de la carne");
        QQuickItem *opcion = VentanaQml::buscarItem(grupo0, "campoOpcion");
        opcion->forceActiveFocus();
        v.teclear("Tres cuartos");
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (!destino.isEmpty()) {
            AparienciaProvider &apariencia = *root->get<AparienciaProvider>();
            apariencia.ponerEscala(1.3);
            // Pacing for the picture only (taken when asked for); no check depends on it.
            QTest::qWait(200);
            // Both group cards in sight.
            QQuickItem *lista = v.enLaPagina("desplazable");
            const QPointF arriba =
                v.enLaPagina("grupo0")->mapToItem(lista->childItems().first(), QPointF(0, 0));
            // Scrolls the first card to 120 units below the top, and not above the start of the
            // page when the card is already nearer than that.
            lista->setProperty("contentY", std::max(0.0, arriba.y() - 120));
            QTest::qWait(300);
            QVERIFY(v.window->grabWindow().save(
                QDir(destino).filePath("editor-de-producto-dos-grupos-escala-1.3.png")));
            // Back to the normal scale, so the rest of the test runs the same with or without the
            // picture.
            apariencia.ponerEscala(1.0);
        }
        QQuickItem *desplazable = v.enLaPagina("desplazable");
        // contentHeight minus the visible height is the furthest scroll position. It brings the
        // end of the form, with the save button, into view before the press.
        desplazable->setProperty("contentY",
                                 desplazable->property("contentHeight").toReal() - desplazable->height());
        v.pulsar("botonGuardar");
        // The editor closes itself after a successful save, which leaves the initial page.
        QTRY_COMPARE(v.profundidad(), 1);
        const QJsonObject p = cuerpo("POST", "/menu/products");
        QCOMPARE(p.value("name").toString(), QString("Hamburguesa"));
        QCOMPARE(p.value("price").toDouble(), 24000.0);
        QCOMPARE(b.requests("method=POST").size(), 2); // the product and the one named group

        // Functions declared in QML take their arguments as QVariant, so the product is wrapped
        // before the call.
        QVERIFY(QMetaObject::invokeMethod(
            v.raiz.get(), "abrirCombo", Q_ARG(QVariant, QVariant::fromValue(producto("prod-combo-ajiaco")))));
        QTRY_COMPARE(v.profundidad(), 2);
        QTRY_VERIFY(v.quieto());
        QTRY_COMPARE(v.texto("porSeparado"), Money::format(37000));
        QVERIFY(v.visible("botonUsarSugerencia"));
    }

    void nombreOPrecioVacioNoEnvia() {
        cargarDelServidor();
        CreateProductState e(menu(), std::nullopt);
        // First a name of nothing but blanks with a valid price, then a valid name with a text
        // that is not an amount: each fault alone must stop the save.
        e.ponerCampos("   ", "5000", "");
        e.guardar();
        e.ponerCampos("Algo", "abc", "");
        e.guardar();
        QVERIFY(!e.ocupado());
        // A round trip through the same client: whatever the form sent before it is logged by now.
        const qsizetype lecturas = pedidos("GET", "/menu/categories").size();
        QVERIFY(esperar(root->api().get(QStringLiteral("/menu/categories"))).ok());
        QCOMPARE(pedidos("GET", "/menu/categories").size(), lecturas + 1);
        // The read above has been logged, so a creation sent earlier through the same client would
        // show up here too. Checking without that round trip could pass simply by looking too
        // soon.
        QCOMPARE(pedidos("POST", "/menu/products").size(), 0);
    }
};

FOG_QTEST_MAIN(TestEditoresDeProducto)
#include "tst_editores_de_producto.moc"
