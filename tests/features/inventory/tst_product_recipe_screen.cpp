// A dish's recipe page loaded offscreen in a window like the application's, over the application's
// own inventory holder against the fake back end: the lines and the cost card read as a person reads
// them, the line form when adding and when changing with what it sends, the removal, and the failures
// it says. With FOGONARO_CAPTURAS set to a folder it also saves a recipe with its cost card there.
#include "app/fogonaro_app.h"
#include "core/carga.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "features/auth/auth_provider.h"
#include "features/inventory/inventory_provider.h"
#include "features/inventory/product_recipe_state.h"
#include "features/menu/menu_models.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/pantalla_sobre_la_app.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTest>
#include <memory>

namespace {
// Window source for these tests. It binds the theme, colours and font to AppTheme and hosts the
// page inside a Navegador, with a SnackBarHost beside it where avisos() finds the messages. The
// dish arrives through the plato property, which abrir() sets together with the size.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    property var plato
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium

    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: ProductRecipeScreen { product: ventana.plato }
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// Builds the dish through fromJson. The default id has to match the one in ruta() and in linea(),
// otherwise the page would ask for a recipe that these tests neither script nor count.
Product plato(double precio, const QString &id = QStringLiteral("prod-bandeja")) {
    return Product::fromJson(
        QJsonObject{{"id", id}, {"name", "Bandeja paisa"}, {"price", precio}, {"station", "COCINA"}});
}

// One recipe line in the shape the server sends, with the ingredient nested inside. Quantity and
// cost are QJsonValue so that a row can give them as text ("0.150") or as a number (1); the tests
// mix both and expect the same reading.
QJsonObject linea(const char *id, const char *nombre, const char *unidad, QJsonValue cantidad,
                  QJsonValue costo) {
    return QJsonObject{
        {"productId", "prod-bandeja"},
        {"ingredientId", id},
        {"quantityPerUnit", cantidad},
        {"ingredient", QJsonObject{{"id", id}, {"name", nombre}, {"unit", unidad}, {"costPerUnit", costo}}}};
}
} // namespace

// A test scripts the answers it needs, opens the page with abrir(), presses and types as a person
// would, then checks both what is drawn and which requests reached the fake back end. The helpers
// use QVERIFY and QTRY macros, which on failure return only from the helper itself, so the calling
// test runs on with the failure already recorded.
class TestProductRecipeScreen : public PantallaSobreLaApp {
    Q_OBJECT

    InventoryProvider &inventario() { return *root->get<InventoryProvider>(); }
    // Opens the page for a dish at the given price. By default it returns only once everything the
    // line form depends on has arrived; a script for the first load must therefore be in place
    // before the call.
    void abrir(double precio = 24000, bool esperarLineas = true) {
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_product_recipe_screen/Ventana.qml"),
                         {{QStringLiteral("width"), 900},
                          {QStringLiteral("height"), 900},
                          {QStringLiteral("plato"), QVariant::fromValue(plato(precio))}},
                         true));
        // A test that makes the first load fail waits for the failure itself, so it skips the
        // waits for data.
        if (!esperarLineas) return;
        QTRY_VERIFY(!estado()->property("carga").value<EstadoDeCarga *>()->ocupado());
        // The catalogue and its categories belong to the shared inventory holder, not to the
        // recipe's own load, so an idle carga does not mean they are there. Without these two
        // waits the form could open with nothing to offer.
        QTRY_VERIFY(!inventario().ingredients().isEmpty());
        QTRY_VERIFY(!inventario().categories().isEmpty());
    }
    // Read again from the current page on each call instead of being kept, so it follows whatever
    // window abrir() made last. It needs a page to be up.
    QObject *estado() const { return v->paginaActual()->property("estado").value<QObject *>(); }
    QObject *avisos() const { return v->raiz->findChild<QObject *>(QStringLiteral("snackBarHost")); }
    QString aviso() const { return avisos()->property("texto").toString(); }
    // Takes the singleton from the window's own engine, so the colours compared are the ones its
    // QML sees.
    EstadosQml *estados() const {
        return v->engine.singletonInstance<EstadosQml *>(qmlTypeId("Fogonaro", 1, 0, "Estados"));
    }
    // Turns a drawn colour into the name of the state it stands for, so that a data row can say
    // "ok" or "alerta" without fixing a colour value. "?" means it matches none of the three,
    // which makes the comparison fail with a readable value.
    QString colorDe(const QString &nombre) const {
        const QColor c = v->enLaPagina(nombre)->property("color").value<QColor>();
        return c == estados()->ok()       ? "ok"
               : c == estados()->alerta() ? "alerta"
               : c == estados()->aviso()  ? "aviso"
                                          : "?";
    }
    // Finds an item anywhere in the window, including those of an open sheet or list that are not
    // inside the page. With aLaVista it returns null for an item that exists but is hidden, which
    // is what the tests rely on when they check that something is not shown; pass false to reach
    // hidden ones too.
    QQuickItem *enLaVentana(const QString &nombre, bool aLaVista = true) const {
        QQuickItem *arriba = v->window->contentItem();
        // Climbs to the topmost ancestor so that the search does not depend on which branch of the
        // window a popup hangs its items from.
        while (arriba->parentItem())
            arriba = arriba->parentItem();
        return aLaVista ? buscarVisible(arriba, nombre) : VentanaQml::buscarItem(arriba, nombre);
    }
    // The sheet is a popup, not an item: it hangs from the page that made it, not from the window's items.
    QObject *formulario() const {
        // Null is a normal answer here: abrirFormulario() polls until the sheet exists, and
        // nothingToOffer() checks that none was made.
        QQuickItem *pagina = v->paginaActual();
        return pagina ? pagina->findChild<QObject *>(QStringLiteral("formularioDeInsumo")) : nullptr;
    }
    // A missing item gives a marker text instead of a null access, so the comparison fails and
    // shows the reason.
    QString textoEnLaVentana(const QString &nombre) const {
        QQuickItem *i = enLaVentana(nombre);
        return i ? i->property("text").toString() : QStringLiteral("<no está>");
    }
    // Requests the fake back end has received with this method and path. Tests compare its size
    // before and after an action to prove that something was sent, or was not.
    QJsonArray pedidos(const char *metodo, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(QLatin1String(metodo), path));
    }
    QString ruta() const { return QStringLiteral("/inventory/products/prod-bandeja/ingredients"); }
    // Replaces the demo's recipe for this dish. Call it before abrir(), because the page asks for
    // its lines as it opens.
    void conReceta(const QJsonArray &lineas) {
        b.script({{"method", "GET"}, {"path", ruta()}, {"body", lineas}});
    }
    // The line form after a press on `boton` (a page control) or a row.
    QObject *abrirFormulario(QQuickItem *desde) {
        v->pulsar(desde);
        QObject *hoja = nullptr;
        // The QTRY macros leave with a plain return, which does not compile in a function that
        // returns a pointer; the void lambda gives them something to return from. If the sheet
        // never appears this function returns null, so callers check the result before using it.
        [&] { QTRY_VERIFY((hoja = formulario())); }();
        if (hoja) [&] { QTRY_VERIFY(hoja->property("opened").toBool()); }();
        return hoja;
    }
    // Picks entry `texto` of a combo box of the form, as a person does.
    void elegir(const char *selector, const QString &texto) {
        QQuickItem *combo = enLaVentana(QString::fromLatin1(selector));
        QVERIFY2(combo, selector);
        v->pulsar(combo);
        // The list belongs to the combo's popup, so the entries can be pressed only after it has
        // opened.
        QObject *lista = combo->property("popup").value<QObject *>();
        QTRY_VERIFY(lista->property("opened").toBool());
        QQuickItem *entrada = nullptr;
        // Looked up repeatedly because the entries are created by the list as it is shown and may
        // not exist at the first try.
        QTRY_VERIFY2((entrada = entradaDe(combo, texto)), qPrintable(texto));
        v->pulsar(entrada);
        // The guarded pointer turns null if the popup is destroyed while closing, and that counts
        // as closed too.
        QPointer<QObject> cerrando(lista);
        QTRY_VERIFY(!cerrando || !cerrando->property("visible").toBool());
        // A closed list does not prove that the press chose anything; the text the combo now
        // displays does.
        QTRY_COMPARE(combo->property("displayText").toString(), texto);
    }
    // Depth-first search through the popup's items for the entry with exactly this text. Only
    // entries the list has already created can be found, and null means not yet or not at all,
    // which elegir() handles by retrying.
    QQuickItem *entradaDe(QQuickItem *combo, const QString &texto) const {
        QQuickItem *contenido =
            combo->property("popup").value<QObject *>()->property("contentItem").value<QQuickItem *>();
        // A lambda cannot call itself by name, so it receives itself as its first argument.
        const auto buscarEn = [&](auto &&self, QQuickItem *desde) -> QQuickItem * {
            for (QQuickItem *h : desde->childItems()) {
                // inherits() goes by the C++ base class, so it also matches delegates whose own
                // type is defined in QML. Without this test, a label inside the entry with the
                // same text could be returned instead.
                if (h->inherits("QQuickItemDelegate") && h->property("text").toString() == texto) return h;
                if (QQuickItem *e = self(self, h)) return e;
            }
            return nullptr;
        };
        return contenido ? buscarEn(buscarEn, contenido) : nullptr;
    }
    // Texts a combo would list, read from its model instead of its drawn entries, so the list can
    // stay closed and no entry is missed for not having been created. The combo itself must exist.
    QStringList entradas(const char *selector) const {
        QQuickItem *combo = enLaVentana(QString::fromLatin1(selector), false);
        QStringList out;
        const QVariantList modelo = combo->property("model").toList();
        const QByteArray rol = combo->property("textRole").toString().toUtf8();
        // Each entry is a typed value: its property of that name.
        for (const QVariant &m : modelo) {
            const QMetaObject *tipo = m.metaType().metaObject();
            // A value without a meta-object or without that property gives an empty text instead
            // of being skipped, so the result keeps one text per model entry and the mismatch
            // shows in the comparison.
            const int propiedad = tipo ? tipo->indexOfProperty(rol.constData()) : -1;
            out << (propiedad < 0 ? QString()
                                  : tipo->property(propiedad).readOnGadget(m.constData()).toString());
        }
        return out;
    }
    // Leaves the field with exactly this text, typed key by key. The last check proves that the
    // field accepted every character, so a refusal seen later comes from the confirmation and not
    // from text the field dropped.
    void escribirCantidad(const QString &texto) {
        QQuickItem *campo = enLaVentana(QStringLiteral("campoCantidad"));
        QVERIFY(campo);
        // Emptied first because a changed line opens with its present quantity, and the keys would
        // otherwise be added to it: typing 0,2 over 0.15 must not leave both.
        campo->setProperty("text", QString());
        v->pulsar(campo);
        QTRY_VERIFY(campo->hasActiveFocus());
        v->teclear(texto);
        QCOMPARE(campo->property("text").toString(), texto);
    }
    void pulsarEnLaVentana(const char *nombre) {
        QQuickItem *i = nullptr;
        // Waits for the item to become visible, since a sheet or dialog may still be on its way in
        // when this is called.
        QTRY_VERIFY2((i = enLaVentana(QString::fromLatin1(nombre))), nombre);
        v->pulsar(i);
    }
    // Accepts either a hidden popup or a destroyed one. After this call the caller's raw pointer
    // may dangle, so it must not be used again.
    void esperarQueSeCierre(QObject *popup) {
        QPointer<QObject> p(popup);
        QTRY_VERIFY(!p || !p->property("visible").toBool());
    }
    // Ingredient ids in the order of the page's model. It reads the model, not the drawn rows, and
    // gives an empty list when there is no model, so tests that need lines compare against the
    // expected ids or count.
    QStringList filas() const {
        QStringList out;
        auto *modelo = estado()->property("lineas").value<ModeloDeListaBase *>();
        for (int i = 0; modelo && i < modelo->count(); ++i)
            out << modelo->get(i).value<LineaDeReceta>().ingredientId;
        return out;
    }
    void capturar(const QString &nombre) {
        // Without the variable nothing is drawn or saved. The folder has to exist already, because
        // saving an image does not create it and the check below would fail.
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(300);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }

    // Hook of the base class. No test here signs in for itself: the requests they make count on
    // this session.
    void alEmpezarCaso() override { iniciarSesion(kGerente); }

private slots:
    // What the page says for a recipe, from the server's lines and the dish's price.
    void theRecipeAndItsCost_data() {
        QTest::addColumn<QJsonArray>("lineas");
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("resumen");
        QTest::addColumn<QStringList>("porPlato");
        QTest::addColumn<QString>("costo");      // "" without a cost card
        QTest::addColumn<QString>("diferencia"); // "" without a price
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("participacion");
        QTest::addColumn<QString>("nota");
        // 0.150 kg at 20000 is 3000 and one unit at 800 is 800, so this recipe costs 3800. The
        // next rows change only the price around that figure.
        const QJsonArray dos{linea("i-carne", "Carne", "kg", "0.150", "20000.0000"),
                             linea("i-pan", "Pan", "und", 1, 800)};
        QTest::newRow("empty") << QJsonArray() << 12000.0 << "Todavía no descuenta nada del inventario."
                               << QStringList() << ""
                               << ""
                               << ""
                               << ""
                               << "";
        // 800 of 12000 is 6.67 %, shown as 7, and 11200 is left. The sentence has no singular
        // form, so one line still reads "estos 1 insumos".
        QTest::newRow("one line keeps the plural")
            << QJsonArray{linea("i-pan", "Pan", "und", 1, 800)} << 12000.0
            << "Cada vez que se vende, descuenta estos 1 insumos." << QStringList{"por plato · $800"}
            << "$800"
            << "quedan $11.200"
            << "ok"
            << "7"
            << "";
        // 12000 less 3800 leaves 8200, and 3800 of 12000 is 31.67 %, shown as 32.
        QTest::newRow("what is left") << dos << 12000.0 << "Cada vez que se vende, descuenta estos 2 insumos."
                                      << QStringList{"por plato · $3.000", "por plato · $800"} << "$3.800"
                                      << "quedan $8.200"
                                      << "ok"
                                      << "32"
                                      << "";
        // Below cost the text changes from "quedan" to "pierde" and gives the loss without a sign:
        // 3000 less 3800 is shown as $800. The share is not capped at 100: 3800 of 3000 is 126.67
        // %, shown as 127.
        QTest::newRow("what is lost") << dos << 3000.0 << "Cada vez que se vende, descuenta estos 2 insumos."
                                      << QStringList{"por plato · $3.000", "por plato · $800"} << "$3.800"
                                      << "pierde $800"
                                      << "alerta"
                                      << "127"
                                      << "";
        // The boundary between the two wordings: a difference of exactly zero still counts as what
        // is left, in the "ok" colour.
        QTest::newRow("sold at cost") << dos << 3800.0 << "Cada vez que se vende, descuenta estos 2 insumos."
                                      << QStringList{"por plato · $3.000", "por plato · $800"} << "$3.800"
                                      << "quedan $0"
                                      << "ok"
                                      << "100"
                                      << "";
        // A price of 0 is treated as no price, so the comparison disappears and no share is
        // divided by zero. A cost of "0.0000" is treated as not loaded: the row gives no amount,
        // and the note names the ingredient because it is the only one.
        QTest::newRow("no price, one line without cost")
            << QJsonArray{linea("i-pan", "Pan", "und", 1, 800),
                          linea("i-sal", "Sal", "kg", "0.010", "0.0000")}
            << 0.0 << "Cada vez que se vende, descuenta estos 2 insumos."
            << QStringList{"por plato · $800", "por plato"} << "$800"
            << ""
            << ""
            << ""
            << "Sal no tiene costo cargado, así que el total es más bajo que el real.";
        // Zero and a negative cost both count as not loaded. The -1 must not lower the total,
        // which stays at the 800 of the bread: 200 left of 1000, and a share of 80 %.
        QTest::newRow("two without cost give their count")
            << QJsonArray{linea("i-sal", "Sal", "kg", "0.010", 0), linea("i-agua", "Agua", "l", "0.5", -1),
                          linea("i-pan", "Pan", "und", 1, 800)}
            << 1000.0 << "Cada vez que se vende, descuenta estos 3 insumos."
            << QStringList{"por plato", "por plato", "por plato · $800"} << "$800"
            << "quedan $200"
            << "ok"
            << "80"
            << "2 insumos no tienen costo cargado, así que el total es más bajo que el real.";
        // Three half pesos make one and a half, shown as 2: the sum is rounded once, not each line,
        // and what is left comes from that same 2.
        QTest::newRow("the cost is rounded once")
            << QJsonArray{linea("a", "A", "g", "0.5", 1), linea("b", "B", "g", "0.5", 1),
                          linea("c", "C", "g", "0.5", 1)}
            << 5.0 << "Cada vez que se vende, descuenta estos 3 insumos."
            << QStringList{"por plato · $1", "por plato · $1", "por plato · $1"} << "$2"
            << "quedan $3"
            << "ok"
            << "40"
            << "";
        // 1 of 8 is 12.5 %, shown as 13; 3 of 8 is 37.5 %, shown as 38.
        QTest::newRow("a half share goes up")
            << QJsonArray{linea("a", "A", "und", 1, 1)} << 8.0
            << "Cada vez que se vende, descuenta estos 1 insumos." << QStringList{"por plato · $1"} << "$1"
            << "quedan $7"
            << "ok"
            << "13"
            << "";
        QTest::newRow("another half")
            << QJsonArray{linea("a", "A", "und", 3, 1)} << 8.0
            << "Cada vez que se vende, descuenta estos 1 insumos." << QStringList{"por plato · $3"} << "$3"
            << "quedan $5"
            << "ok"
            << "38"
            << "";
    }
    void theRecipeAndItsCost() {
        QFETCH(QJsonArray, lineas);
        QFETCH(double, precio);
        QFETCH(QString, resumen);
        QFETCH(QStringList, porPlato);
        QFETCH(QString, costo);
        QFETCH(QString, diferencia);
        QFETCH(QString, color);
        QFETCH(QString, participacion);
        QFETCH(QString, nota);
        conReceta(lineas);
        abrir(precio);
        // The only wait for the drawing in this test. Once the summary shows the right count, the
        // checks that follow read the page without retrying.
        QTRY_COMPARE(v->texto(QStringLiteral("resumen")), resumen);
        QCOMPARE(v->texto(QStringLiteral("nombreDelPlato")), QStringLiteral("Bandeja paisa"));
        QCOMPARE(v->visible(QStringLiteral("vacio")), lineas.isEmpty());
        QCOMPARE(v->visible(QStringLiteral("costoDelPlato")), !costo.isEmpty());
        QStringList leidos;
        for (const QJsonValue &l : lineas) {
            // Rows are found by ingredient id, and the amount is then searched inside its own row,
            // because each row has an item called "porPlato".
            QQuickItem *fila = v->enLaPagina(QStringLiteral("fila_") + l["ingredientId"].toString());
            QVERIFY(fila && fila->isVisible());
            leidos << VentanaQml::buscarItem(fila, QStringLiteral("porPlato"))->property("text").toString();
        }
        QCOMPARE(leidos, porPlato);
        // An empty recipe has no cost card, so there is nothing more to read.
        if (costo.isEmpty()) return;
        QCOMPARE(v->texto(QStringLiteral("costo")), costo);
        // Difference, price and share appear and vanish together, as all three need a price.
        QCOMPARE(v->visible(QStringLiteral("diferencia")), !diferencia.isEmpty());
        QCOMPARE(v->visible(QStringLiteral("precio")), !diferencia.isEmpty());
        QCOMPARE(v->visible(QStringLiteral("participacion")), !diferencia.isEmpty());
        if (!diferencia.isEmpty()) {
            QCOMPARE(v->texto(QStringLiteral("precio")), "Se vende a " + Money::format(precio));
            QCOMPARE(v->texto(QStringLiteral("diferencia")), diferencia);
            QCOMPARE(colorDe(QStringLiteral("diferencia")), color);
            QCOMPARE(v->texto(QStringLiteral("participacion")),
                     "El insumo se lleva el " + participacion + "% de lo que cobras.");
        }
        QCOMPARE(v->visible(QStringLiteral("notaSinCosto")), !nota.isEmpty());
        if (!nota.isEmpty()) {
            QCOMPARE(v->texto(QStringLiteral("notaSinCosto")), nota);
            QCOMPARE(colorDe(QStringLiteral("notaSinCosto")), QStringLiteral("aviso"));
        }
    }

    // The quantity as the row and the form write it.
    void theQuantityText_data() {
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("texto");
        QTest::newRow("1") << 1.0 << "1";
        QTest::newRow("0.15") << 0.15 << "0.15";
        QTest::newRow("2.5") << 2.5 << "2.5";
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("1200") << 1200.0 << "1200";
        QTest::newRow("0.0001") << 0.0001 << "0.0001";
    }
    void theQuantityText() {
        QFETCH(double, cantidad);
        QFETCH(QString, texto);
        QCOMPARE(ProductRecipeState::cantidad(cantidad), texto);
        // The form writes this text and later reads a number from its field, so both directions
        // must agree. QCOMPARE on doubles tolerates tiny differences; it is the text comparison
        // above that fixes the exact digits.
        QCOMPARE(texto.toDouble(), cantidad);
    }

    // The ingredients of a deleted category keep its id: the form offers them under "Sin categoría".
    void aDeletedCategorysIngredientsAreStillOffered() {
        abrir();
        // The deletion goes through the shared holder after the page has loaded, so this also
        // covers a page already open when the category disappears.
        QVERIFY(esperar(inventario().deleteIngredientCategory("icat-verduras")).ok());
        QVariantList candidatos;
        // Called by name, as QML does. A call within the same thread runs at once, so the list is
        // filled when the line ends.
        QMetaObject::invokeMethod(estado(), "candidatosParaQml", Q_RETURN_ARG(QVariantList, candidatos),
                                  Q_ARG(QString, QString()));
        QVariantList categorias;
        QMetaObject::invokeMethod(estado(), "categoriasParaQml", Q_RETURN_ARG(QVariantList, categorias),
                                  Q_ARG(QVariantList, candidatos));
        QStringList nombres;
        for (const QVariant &c : categorias)
            nombres << c.value<IngredientCategoryModel>().name();
        // "Verduras" is gone, and the group without category comes last, after the named ones.
        QCOMPARE(nombres, (QStringList{"Carnes", "Lácteos", "Bebidas", "Sin categoría"}));
        QStringList sin;
        for (const QVariant &c : candidatos)
            if (c.value<CandidatoDeReceta>().categoryId.isEmpty()) sin << c.value<CandidatoDeReceta>().name;
        // Checked with contains and not with equality, because the group also holds ingredients
        // that never had a category.
        QVERIFY2(sin.contains("Tomate") && sin.contains("Cebolla cabezona"), qPrintable(sin.join(',')));
    }

    // The demo's bandeja takes 0.15 kg of beef and 1 egg; the form offers the rest of the catalogue.
    void addingALine_data() {
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QStringList>("insumos");
        QTest::addColumn<QString>("insumo");
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<double>("enviada");
        QTest::newRow("Verduras") << "Verduras" << QStringList{"Cebolla cabezona", "Tomate"} << "Tomate"
                                  << "kg"
                                  << "0,05" << 0.05;
        // Beef is the other ingredient of this category. It is missing from the list because the
        // recipe already uses it, so each ingredient can be added only once.
        QTest::newRow("Carnes, beef already in")
            << "Carnes" << QStringList{"Pechuga de pollo"} << "Pechuga de pollo"
            << "kg"
            << " 0.2 " << 0.2;
        // A preparation carries "(preparación)" after its name in the list, and it is offered like
        // any other ingredient.
        QTest::newRow("Sin categoría, a preparation")
            << "Sin categoría" << QStringList{"Aceite vegetal", "Hogao de la casa (preparación)"}
            << "Hogao de la casa (preparación)"
            << "l"
            << "2,5" << 2.5;
    }
    void addingALine() {
        QFETCH(QString, categoria);
        QFETCH(QStringList, insumos);
        QFETCH(QString, insumo);
        QFETCH(QString, unidad);
        QFETCH(QString, cantidad);
        QFETCH(double, enviada);
        abrir();
        // The candidates are the catalogue less these two lines, so the counts below hold only for
        // this starting recipe.
        QTRY_COMPARE(filas(), (QStringList{"ing-carne-res", "ing-huevo"}));
        QObject *hoja = abrirFormulario(v->enLaPagina(QStringLiteral("botonAgregarInsumo")));
        QVERIFY(hoja);
        QCOMPARE(hoja->property("titulo").toString(), QStringLiteral("Agregar insumo"));
        QCOMPARE(textoEnLaVentana(QStringLiteral("subtitulo")),
                 QStringLiteral("Lo que gasta una unidad de Bandeja paisa"));
        // All the categories are listed in full before one is chosen, with "Sin categoría" at the
        // end.
        QCOMPARE(entradas("selectorDeCategoria"),
                 (QStringList{"Carnes", "Lácteos", "Verduras", "Bebidas", "Sin categoría"}));
        // Before a category every candidate is offered, with the note.
        QCOMPARE(entradas("selectorDeInsumo").size(), 8);
        QVERIFY(!entradas("selectorDeInsumo").contains("Carne de res"));
        QVERIFY(enLaVentana(QStringLiteral("eligeLaCategoria")));
        QCOMPARE(enLaVentana(QStringLiteral("botonConfirmar"))->property("texto").toString(),
                 QStringLiteral("Agregar"));
        // Choosing a category narrows the second list to its ingredients and takes the note away.
        elegir("selectorDeCategoria", categoria);
        QCOMPARE(entradas("selectorDeInsumo"), insumos);
        QVERIFY(!enLaVentana(QStringLiteral("eligeLaCategoria")));
        // Nothing chosen yet: the form stays with its message.
        escribirCantidad(cantidad);
        // The quantity is already valid, so the refusal can come only from the missing ingredient.
        // The text stays in the field and is what the second confirmation sends.
        pulsarEnLaVentana("botonConfirmar");
        QTRY_COMPARE(aviso(), QStringLiteral("Elige el insumo y escribe una cantidad mayor que cero."));
        QVERIFY(hoja->property("opened").toBool());
        elegir("selectorDeInsumo", insumo);
        QCOMPARE(textoEnLaVentana(QStringLiteral("unidad")), unidad);
        // Counted just before confirming, so that one more read afterwards shows that the page
        // fetched the recipe again after saving.
        const qsizetype lecturas = pedidos("GET", ruta()).size();
        pulsarEnLaVentana("botonConfirmar");
        esperarQueSeCierre(hoja);
        // Exactly one in the whole test, which also proves that the refused confirmation sent
        // nothing.
        QTRY_COMPARE(pedidos("POST", ruta()).size(), 1);
        const QJsonObject cuerpo = pedidos("POST", ruta()).first()["body"].toObject();
        QCOMPARE(cuerpo["quantityPerUnit"].toDouble(), enviada);
        QTRY_COMPARE(pedidos("GET", ruta()).size(), lecturas + 1);
        QTRY_COMPARE(filas().size(), 3);
        // The test picks the ingredient by its name and does not know its id, so it checks that
        // the id sent is now among the lines.
        QVERIFY(filas().contains(cuerpo["ingredientId"].toString()));
    }

    // Changing a line offers no choice, keeps its ingredient and sends only its new quantity.
    void changingALine_data() {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<double>("enviada"); // 0: refused, the form stays
        QTest::newRow("0,2") << "0,2" << 0.2;
        QTest::newRow("0.25") << "0.25" << 0.25;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("negative") << "-1" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("words") << "poco" << 0.0;
        // "inf" is a case of its own because Qt's text-to-number conversion accepts it as a valid
        // number greater than zero; being positive is not enough to pass.
        QTest::newRow("infinity") << "inf" << 0.0;
    }
    void changingALine() {
        QFETCH(QString, tecleado);
        QFETCH(double, enviada);
        abrir();
        QTRY_VERIFY(v->enLaPagina(QStringLiteral("fila_ing-carne-res")));
        QObject *hoja = abrirFormulario(v->enLaPagina(QStringLiteral("fila_ing-carne-res")));
        QVERIFY(hoja);
        QCOMPARE(hoja->property("titulo").toString(), QStringLiteral("Cambiar cantidad"));
        QCOMPARE(textoEnLaVentana(QStringLiteral("subtitulo")), QStringLiteral("Carne de res"));
        // These must not be visible: the ingredient of an existing line is fixed, and only its
        // quantity can change.
        QVERIFY(!enLaVentana(QStringLiteral("selectorDeCategoria")));
        QVERIFY(!enLaVentana(QStringLiteral("selectorDeInsumo")));
        QVERIFY(!enLaVentana(QStringLiteral("eligeLaCategoria")));
        QQuickItem *campo = enLaVentana(QStringLiteral("campoCantidad"));
        // The field starts with the present quantity, written with a decimal point as
        // theQuantityText() fixes it.
        QCOMPARE(campo->property("text").toString(), QStringLiteral("0.15"));
        // The sheet gives the focus to the quantity without a press, so a person can type at once.
        QTRY_VERIFY(campo->hasActiveFocus());
        QCOMPARE(textoEnLaVentana(QStringLiteral("unidad")), QStringLiteral("kg"));
        QCOMPARE(enLaVentana(QStringLiteral("botonConfirmar"))->property("texto").toString(),
                 QStringLiteral("Guardar"));
        escribirCantidad(tecleado);
        pulsarEnLaVentana("botonConfirmar");
        if (enviada == 0) {
            // The same message serves for a bad quantity and for a missing ingredient, so its text
            // does not tell which one was wrong.
            QTRY_COMPARE(aviso(), QStringLiteral("Elige el insumo y escribe una cantidad mayor que cero."));
            QVERIFY(hoja->property("opened").toBool());
            // A later round trip through the same client comes back after anything sent before it.
            QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
            QVERIFY(pedidos("POST", ruta()).isEmpty());
            return;
        }
        esperarQueSeCierre(hoja);
        // A change uses the same POST as an addition; the server tells them apart by the
        // ingredient id, which therefore has to be the one of the line.
        QTRY_COMPARE(pedidos("POST", ruta()).size(), 1);
        const QJsonObject cuerpo = pedidos("POST", ruta()).first()["body"].toObject();
        QCOMPARE(cuerpo["ingredientId"].toString(), QStringLiteral("ing-carne-res"));
        QCOMPARE(cuerpo["quantityPerUnit"].toDouble(), enviada);
        // The unit is drawn in bold inside the same text, so the markup is part of what is
        // compared: 0.2 gives "0.2 <b>kg</b>".
        QTRY_COMPARE(VentanaQml::buscarItem(v->enLaPagina(QStringLiteral("fila_ing-carne-res")),
                                            QStringLiteral("cantidad"))
                         ->property("text")
                         .toString(),
                     ProductRecipeState::cantidad(enviada) + " <b>kg</b>");
    }

    // Nothing left to offer: a message and no form, for adding and for a line whose ingredient went.
    void nothingToOffer_data() {
        QTest::addColumn<QString>("desde");
        QTest::newRow("every ingredient is in") << "botonAgregarInsumo";
        QTest::newRow("the line's ingredient is gone") << "fila_ing-fantasma";
    }
    void nothingToOffer() {
        QFETCH(QString, desde);
        // The catalogue is cut down to beef alone, and the recipe below already uses it. Adding
        // finds nothing free; the other line finds neither its own ingredient, which is not in the
        // catalogue, nor any free one.
        b.script({{"method", "GET"},
                  {"path", "/inventory/ingredients"},
                  {"body", QJsonArray{QJsonObject{{"id", "ing-carne-res"},
                                                  {"name", "Carne de res"},
                                                  {"unit", "kg"},
                                                  {"costPerUnit", 32000},
                                                  {"categoryId", QJsonValue()},
                                                  {"isPreparation", false}}}}});
        conReceta({linea("ing-carne-res", "Carne de res", "kg", "0.150", 32000),
                   linea("ing-fantasma", "Ya no existe", "kg", "0.100", 1000)});
        abrir();
        QTRY_VERIFY(v->enLaPagina(desde));
        // The data row names either the add button or a recipe row, since both lead to the same
        // form.
        v->pulsar(desde);
        QTRY_COMPARE(aviso(), QStringLiteral("Ya usaste todos los insumos que tienes creados."));
        // Checked after the message has appeared, when the press has already been handled.
        QVERIFY(!formulario());
    }

    // Taking a line out asks first, then reads the recipe again; "Volver" sends nothing.
    void removingALine_data() {
        QTest::addColumn<QString>("boton");
        QTest::newRow("Quitar") << "aceptar";
        QTest::newRow("Volver") << "cancelar";
    }
    void removingALine() {
        QFETCH(QString, boton);
        abrir();
        QTRY_VERIFY(v->enLaPagina(QStringLiteral("fila_ing-huevo")));
        // Searched inside the row of the egg, because each row has its own remove button.
        v->pulsar(VentanaQml::buscarItem(v->enLaPagina(QStringLiteral("fila_ing-huevo")),
                                         QStringLiteral("botonQuitar")));
        QObject *dialogo = v->paginaActual()->findChild<QObject *>(QStringLiteral("dialogoQuitar"));
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QCOMPARE(dialogo->property("texto").toString(),
                 QStringLiteral("Huevos deja de descontarse cuando se venda Bandeja paisa."));
        // The button sits inside a row that opens the form when pressed; the press must not reach
        // the row as well.
        QVERIFY(!formulario());
        const QString borrar = ruta() + QStringLiteral("/ing-huevo");
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = enLaVentana(boton)));
        v->pulsar(item);
        esperarQueSeCierre(dialogo);
        if (boton == QLatin1String("cancelar")) {
            // A later round trip through the same client comes back after anything sent before it.
            QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
            QVERIFY(pedidos("DELETE", borrar).isEmpty());
            // Cancelling leaves both lines in their original order.
            QCOMPARE(filas(), (QStringList{"ing-carne-res", "ing-huevo"}));
            return;
        }
        // The request must go out once, with the ingredient id in its path; only then is the row
        // expected to disappear.
        QTRY_COMPARE(pedidos("DELETE", borrar).size(), 1);
        QTRY_COMPARE(filas(), QStringList{"ing-carne-res"});
    }

    // A change the server refuses or never answers says why and leaves the lines as they were.
    void aFailedChangeIsSaid_data() {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<int>("status"); // 0: the connection is dropped
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("save refused") << "POST" << 409 << "El insumo está inactivo";
        QTest::newRow("removal refused") << "DELETE" << 404 << "El plato no lleva ese insumo";
        QTest::newRow("save unanswered") << "POST" << 0 << "";
    }
    void aFailedChangeIsSaid() {
        QFETCH(QString, metodo);
        QFETCH(int, status);
        QFETCH(QString, mensaje);
        abrir();
        QTRY_COMPARE(filas(), (QStringList{"ing-carne-res", "ing-huevo"}));
        // The path depends on the action: saving posts to the recipe itself, while removing names
        // the ingredient at the end. The script answers a single time, so only the change under
        // test fails.
        QJsonObject guion{
            {"method", metodo}, {"path", metodo == "POST" ? ruta() : ruta() + "/ing-huevo"}, {"times", 1}};
        if (status == 0)
            guion.insert("drop", true);
        else {
            guion.insert("status", status);
            guion.insert("body", QJsonObject{{"message", mensaje}});
        }
        // Set only after the page has loaded, so the first reading of the recipe is not part of
        // the failure.
        b.script(guion);
        const qsizetype lecturas = pedidos("GET", ruta()).size();
        if (metodo == "POST") {
            QObject *hoja = abrirFormulario(v->enLaPagina(QStringLiteral("fila_ing-huevo")));
            QVERIFY(hoja);
            escribirCantidad(QStringLiteral("2"));
            pulsarEnLaVentana("botonConfirmar");
            // The sheet closes even though the save fails; the reason is told in the message on
            // the page, not in the form.
            esperarQueSeCierre(hoja);
        } else {
            v->pulsar(VentanaQml::buscarItem(v->enLaPagina(QStringLiteral("fila_ing-huevo")),
                                             QStringLiteral("botonQuitar")));
            pulsarEnLaVentana("aceptar");
        }
        QTRY_VERIFY(!aviso().isEmpty());
        // For a dropped connection the wording is left open: it is enough that some message
        // appears.
        if (!mensaje.isEmpty()) QCOMPARE(aviso(), mensaje);
        QCOMPARE(filas(), (QStringList{"ing-carne-res", "ing-huevo"}));
        // A failed change does not read the recipe again, so the lines compared above are the ones
        // already held, not a fresh copy.
        QCOMPARE(pedidos("GET", ruta()).size(), lecturas);
        // The page must not stay busy after a failure, or it would look as if the change were
        // still under way.
        QVERIFY(!estado()->property("carga").value<EstadoDeCarga *>()->ocupado());
    }

    // A recipe that cannot be read says why with "Reintentar", which then shows it.
    void aFailedLoadOffersToRetry_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("refused") << 500 << "Base de datos caída";
        QTest::newRow("unanswered") << 0 << "";
        QTest::newRow("unreadable") << 200 << "";
    }
    void aFailedLoadOffersToRetry() {
        QFETCH(int, status);
        QFETCH(QString, mensaje);
        // Limited to one answer so that the press on "Reintentar" reaches the demo's own recipe.
        QJsonObject guion{{"method", "GET"}, {"path", ruta()}, {"times", 1}};
        // Three ways to fail: the connection drops, the server refuses with a reason, or it
        // answers 200 with an object where a list is expected. The last one checks that a
        // successful status is not enough for the page to show a recipe.
        if (status == 0)
            guion.insert("drop", true);
        else if (status == 200)
            guion.insert("body", QJsonObject{{"no", "es una lista"}});
        else {
            guion.insert("status", status);
            guion.insert("body", QJsonObject{{"message", mensaje}});
        }
        b.script(guion);
        // Returns without waiting for the data, as the recipe is not going to arrive on this first
        // try.
        abrir(24000, false);
        QTRY_VERIFY(v->visible(QStringLiteral("falloDeCarga")));
        QVERIFY(!v->texto(QStringLiteral("textoDelFallo")).isEmpty());
        if (!mensaje.isEmpty()) QCOMPARE(v->texto(QStringLiteral("textoDelFallo")), mensaje);
        // A failed load replaces both the progress and the content, so a person sees neither an
        // endless wait nor an empty recipe that could be taken for a real one.
        QVERIFY(!v->visible(QStringLiteral("progresoDeCarga")));
        QVERIFY(!v->visible(QStringLiteral("contenido")));
        // Reloading stays possible from the usual button too, not only from "Reintentar".
        QVERIFY(v->enLaPagina(QStringLiteral("botonActualizar"))->isEnabled());
        v->pulsar(QStringLiteral("botonReintentar"));
        QTRY_VERIFY(v->visible(QStringLiteral("contenido")));
        QVERIFY(!v->visible(QStringLiteral("falloDeCarga")));
        QCOMPARE(filas(), (QStringList{"ing-carne-res", "ing-huevo"}));
    }

    // The demo's bandeja with its cost card, in the light theme.
    void theCapture() {
        // Set before the window exists, so that it is drawn in the light theme from the start.
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        abrir(24000);
        QTRY_COMPARE(filas().size(), 2);
        // With the demo's own costs the dish takes 5350: 24000 less that leaves 18650, and the
        // share is 22.29 %, shown as 22. A change in the demo's costs for beef or eggs changes
        // these three texts.
        QCOMPARE(v->texto(QStringLiteral("costo")), QStringLiteral("$5.350"));
        QCOMPARE(v->texto(QStringLiteral("diferencia")), QStringLiteral("quedan $18.650"));
        QCOMPARE(v->texto(QStringLiteral("participacion")),
                 QStringLiteral("El insumo se lleva el 22% de lo que cobras."));
        // Saved last, once the texts are known to be right. In an ordinary run without the folder
        // this does nothing, and the checks above are the whole test.
        capturar(QStringLiteral("receta-del-plato.png"));
    }
};

FOG_QTEST_MAIN(TestProductRecipeScreen)
#include "tst_product_recipe_screen.moc"
