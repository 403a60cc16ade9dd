// The ingredient catalogue and the new-ingredient form loaded offscreen in a window like the
// application's, over the application's own inventory holder against the fake back end: the groups by
// category and the search, each ingredient's stock line and its low colour, the lots panel row by row,
// the edit, the deactivation and the category deletion with what they send and what they say when
// they fail, the first load that fails, and the form's save. With FOGONARO_CAPTURAS set to a folder it
// also saves the catalogue with an ingredient's lots open, wide and narrow.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/ui/app_theme.h"
#include "features/auth/auth_provider.h"
#include "features/inventory/ingredients_state.h"
#include "features/inventory/inventory_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/pantalla_sobre_la_app.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {
// The QML document that `abrir` loads. IngredientsScreen starts inside a navigator, so "Añadir"
// can put the form page on top of it and come back. The snack bar host is a sibling of the
// navigator, not part of a page, so its message can still be read after the page changes. `avisos`
// finds it by the object name "snackBarHost", so both have to change together.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium

    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: IngredientsScreen {}
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// One row of the scripted catalogue, active and not a preparation. The category is a QJsonValue so
// that a case can pass null for an ingredient without one, which is different from the id of a
// category that is not in the list.
QJsonObject insumo(const char *id, const char *nombre, double costo, QJsonValue categoria,
                   const char *unidad = "kg") {
    return {{"id", id},       {"categoryId", categoria}, {"name", nombre},
            {"unit", unidad}, {"costPerUnit", costo},    {"isPreparation", false},
            {"active", true}};
}

// Stock and alert are JSON values because the cases need numbers, null for "no alert" and decimals
// written as text, such as "5.000". The nested ingredient only repeats the id and carries a
// placeholder name.
QJsonObject filaDeStock(const char *id, QJsonValue stock, QJsonValue alerta) {
    return {
        {"ingredientId", id},
        {"branchId", "branch-centro"},
        {"currentStock", stock},
        {"minStockAlert", alerta},
        {"ingredient", QJsonObject{{"id", id}, {"name", "x"}, {"unit", "kg"}, {"categoryId", QJsonValue()}}}};
}

// The order counts: `groupsAndSearch` expects "Carnes" before "Verduras" and two delete buttons,
// one for each entry here.
QJsonArray categoriasDePrueba() {
    return {QJsonObject{{"id", "icat-carnes"}, {"name", "Carnes"}},
            QJsonObject{{"id", "icat-verduras"}, {"name", "Verduras"}}};
}

// Carne and Tomate in their categories, Sal without one, Azafrán in a category that is gone.
QJsonArray insumosDePrueba() {
    // "icat-borrada" is not among `categoriasDePrueba`, so Azafrán has to end up in the same last
    // group as Sal, whose category is null.
    return {insumo("i-carne", "Carne", 32000, "icat-carnes"),
            insumo("i-tomate", "Tomate", 3800, "icat-verduras"), insumo("i-sal", "Sal", 900, QJsonValue()),
            insumo("i-azafran", "Azafrán", 2500, "icat-borrada", "g")};
}

// A local date-time as the server writes it, in UTC.
QString instante(const QDateTime &local) {
    return local.toUTC().toString(Qt::ISODateWithMs);
}
QString instante(int anio, int mes, int dia) {
    // Local noon leaves twelve hours on either side before the date changes, so an expected label
    // such as "5 mar" for 5 March does not depend on the hour at which the test runs.
    return instante(QDateTime(QDate(anio, mes, dia), QTime(12, 0)));
}

// One entry of the lots answer. Unit cost and total are passed separately and nothing is
// calculated here, so each case must give figures that agree, such as 10 at 3800 and 38000. The
// defaults describe an ordinary lot without expiry, received on 5 March 2026. `faltante` marks the
// entry as a shortage, which the panel shows as a single line.
QJsonObject lote(double inicial, double restante, double costo, double total, QJsonValue vence = QJsonValue(),
                 QString recibido = instante(2026, 3, 5), bool faltante = false) {
    return {{"id", "l-1"},
            {"ingredientId", "i-tomate"},
            {"cantidadInicial", inicial},
            {"cantidadRestante", restante},
            {"costoPorUnidad", costo},
            {"costoTotal", total},
            {"venceEl", vence},
            {"recibidoEl", recibido},
            {"esFaltante", faltante}};
}
} // namespace

// Each case scripts what the back end `b` must answer, opens the window `v`, acts on its items and
// then compares the screen, the requests recorded by `b` and at times the server's own state.
// Scripts for the first load have to be set before `abrir`, because opening the page starts that
// load. Ids beginning with "i-" come from `conCatalogo`; cases that skip it work on the fake
// server's own data, with ids beginning with "ing-". Helpers that use QVERIFY return void, since
// the macro in its default form expands to a bare return.
class TestIngredientsScreen : public PantallaSobreLaApp {
    Q_OBJECT

    InventoryProvider &inventario() { return *root->get<InventoryProvider>(); }
    // Opens a fresh window and returns once the first load has ended. The default width is large
    // enough for the categories to stand as columns. Pass false in `esperarGrupos` when that load
    // is meant to fail, since no group may ever appear and the wait would run out.
    void abrir(int ancho = 1700, int alto = 900, bool esperarGrupos = true) {
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_ingredients_screen/Ventana.qml"),
                         {{QStringLiteral("width"), ancho}, {QStringLiteral("height"), alto}}, true));
        // The request is awaited before `loading`, because the holder is also not loading before
        // it starts, and that check alone could pass too early.
        QTRY_VERIFY(b.requests(QStringLiteral("method=GET&path=/inventory/ingredients")).size() >= 1);
        QTRY_VERIFY(!inventario().loading());
        if (esperarGrupos) QTRY_VERIFY(!gruposDelEstado().isEmpty());
    }
    // Scripts the three reads behind the catalogue: ingredients, categories and stock. Call it
    // before `abrir`. Without a second argument the stock is an empty list, so no tile has a stock
    // line.
    void conCatalogo(const QJsonArray &insumos, const QJsonArray &stock = {}) {
        b.script({{"method", "GET"}, {"path", "/inventory/ingredients"}, {"body", insumos}});
        b.script({{"method", "GET"},
                  {"path", "/inventory/ingredient-categories"},
                  {"body", categoriasDePrueba()}});
        b.script({{"method", "GET"}, {"path", "/inventory/stock"}, {"body", stock}});
    }
    // Reads the state of whichever page is on top, so `grupos` describes the catalogue only while
    // that page is the current one. `createAnIngredient` therefore waits for "ingredientsScreen"
    // to return before it reads the groups.
    QObject *estado() const { return v->paginaActual()->property("estado").value<QObject *>(); }
    // Looks the tile up again on each call and gives null when the ingredient is not shown, which
    // is what `deactivateAnIngredient` waits for at its end.
    QQuickItem *tile(const QString &id) const { return v->buscar(QStringLiteral("insumo_") + id); }
    // Tiles repeat the same inner names, such as "cabecera" and "lotes", so a search has to stay
    // inside one tile. A null tile gives null, which lets calls be nested as in `en(tile(id),
    // name)`.
    QQuickItem *en(QQuickItem *dentro, const char *nombre) const {
        return dentro ? VentanaQml::buscarItem(dentro, QString::fromLatin1(nombre)) : nullptr;
    }
    // Presses the tile's header and waits for its panel. The header is a toggle, so the tile must
    // be closed beforehand or this press would close it. Only the panel is awaited, not its lots:
    // callers wait for "entradas" or "sinEntradas" themselves.
    void abrirTile(const QString &id) {
        QQuickItem *t = nullptr;
        QTRY_VERIFY2((t = tile(id)), qPrintable(id));
        v->pulsar(en(t, "cabecera"));
        QTRY_VERIFY(en(t, "lotes")->isVisible());
    }
    QObject *avisos() const { return v->raiz->findChild<QObject *>(QStringLiteral("snackBarHost")); }
    // An empty string means that nothing has been announced, and several cases compare with it to
    // show that a step stayed silent.
    QString aviso() const { return avisos()->property("texto").toString(); }
    // The colours come from the singleton of this window's own engine. The engine goes away with
    // `v`, so the pointer must not be kept across another `abrir`.
    EstadosQml *estados() const {
        return v->engine.singletonInstance<EstadosQml *>(qmlTypeId("Fogonaro", 1, 0, "Estados"));
    }
    // Turns a colour into a word so that a failed comparison can be read. The first match wins: if
    // two state colours were equal, both would be reported under the earlier name, so the stock
    // case first checks that green and red differ.
    QString colorDe(QQuickItem *item) const {
        const QColor c = item->property("color").value<QColor>();
        return c == estados()->alerta()  ? "alerta"
               : c == estados()->ok()    ? "ok"
               : c == estados()->aviso() ? "aviso"
                                         : "otro";
    }
    // Climbs to the topmost item before searching, so that it also reaches what lies outside the
    // current page, such as the fields of an open dialog. Unless `aLaVista` is set, hidden items
    // are found too.
    QQuickItem *enLaVentana(const QString &nombre, bool aLaVista = false) const {
        QQuickItem *arriba = v->window->contentItem();
        while (arriba->parentItem())
            arriba = arriba->parentItem();
        return aLaVista ? buscarVisible(arriba, nombre) : VentanaQml::buscarItem(arriba, nombre);
    }
    // A Qt Quick dialog is a QObject but not an item, so the item searches cannot find it and the
    // object tree is used instead.
    QObject *dialogo(const char *nombre) const {
        return v->raiz->findChild<QObject *>(QString::fromLatin1(nombre));
    }
    // Presses a button of an open dialog and waits for it to be gone.
    void responder(const char *nombreDelDialogo, const char *boton) {
        QPointer<QObject> d = dialogo(nombreDelDialogo);
        QVERIFY(d);
        // `opened` turns true only when the opening transition has ended, so the press does not
        // aim at a button that is still moving.
        QTRY_VERIFY(d->property("opened").toBool());
        // The dialogs share the button names "aceptar" and "cancelar", so the search is limited to
        // the footer of this one.
        QQuickItem *pie = d->property("footer").value<QQuickItem *>();
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = buscarVisible(pie, QString::fromLatin1(boton))));
        v->pulsar(item);
        // The dialog has to be hidden but still exist. If it were destroyed, the QPointer would
        // turn null, the condition would stay false and the wait would fail.
        QTRY_VERIFY(d && !d->property("visible").toBool());
    }
    // The latest recorded request that matches the filter. No match gives an empty object, so the
    // comparison that follows fails with a readable difference instead of calling `last` on an
    // empty array.
    QJsonObject ultimo(const QString &filtro) {
        const QJsonArray pedidos = b.requests(filtro);
        return pedidos.isEmpty() ? QJsonObject() : pedidos.last().toObject();
    }
    // Looks in the fake server's own inventory, not at the screen, to tell a change that was
    // stored from one that is merely displayed. An unknown id gives an empty object.
    QJsonObject delServidor(const char *lista, const QString &id) {
        for (const QJsonValue &x : b.state().value("inventory").toObject().value(lista).toArray())
            if (x["id"].toString() == id) return x.toObject();
        return {};
    }
    // Callers need no guard of their own, because without the variable this returns at once. The
    // folder must already exist: saving an image does not create it, and a failed save fails the
    // case.
    void capturar(const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(300);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }
    // "Titulo: a, b" per group, as the state builds them.
    // The load's face under the search (the page's own is not used here).
    QQuickItem *enLaVista(const char *nombre) const {
        return VentanaQml::buscarItem(v->enLaPagina(QStringLiteral("vistaDeInsumos")), QLatin1String(nombre));
    }
    // Copies the groups out of the state's list model. A missing model gives an empty list, so
    // `abrir` can poll this while the page is still loading.
    QList<GrupoDeInsumos> gruposDelEstado() const {
        auto *modelo = estado()->property("grupos").value<ModeloDeListaBase *>();
        QList<GrupoDeInsumos> grupos;
        for (int i = 0; modelo && i < modelo->count(); ++i)
            grupos << modelo->get(i).value<GrupoDeInsumos>();
        return grupos;
    }
    // Flattens the groups to one string each so that a whole catalogue can be compared at once. A
    // group without rows ends in a colon and a space, as in "Carnes: ", and `groupsAndSearch`
    // relies on that ending to count the empty ones.
    QStringList grupos() const {
        QStringList out;
        for (const GrupoDeInsumos &g : gruposDelEstado()) {
            QStringList nombres;
            for (int i = 0; g.filas && i < g.filas->count(); ++i)
                nombres << g.filas->get(i).value<FilaDeInsumo>().name;
            out << g.titulo + ": " + nombres.join(", ");
        }
        return out;
    }

    void alEmpezarCaso() override { entrar(kGerente); }

private slots:
    // Every category keeps its group, in its order; the rows without a known category close the list.
    void groupsAndSearch_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QStringList>("esperados");
        // With nothing typed all four ingredients show. In the searches below, a category without
        // matches stays in the list as an empty group, while "Sin categoría" appears only when it
        // has rows: "zz" leaves two empty groups and no third one.
        QTest::newRow("nothing typed")
            << "" << QStringList{"Carnes: Carne", "Verduras: Tomate", "Sin categoría: Sal, Azafrán"};
        QTest::newRow("capitals find lower case") << "TOMATE" << QStringList{"Carnes: ", "Verduras: Tomate"};
        QTest::newRow("accented name")
            << "azaf" << QStringList{"Carnes: ", "Verduras: ", "Sin categoría: Azafrán"};
        QTest::newRow("inside the name")
            << "al" << QStringList{"Carnes: ", "Verduras: ", "Sin categoría: Sal"};
        QTest::newRow("nothing matches") << "zz" << QStringList{"Carnes: ", "Verduras: "};
    }
    void groupsAndSearch() {
        QFETCH(QString, busqueda);
        QFETCH(QStringList, esperados);
        conCatalogo(insumosDePrueba());
        abrir();
        QQuickItem *campo = v->buscar(QStringLiteral("campoBuscar"));
        campo->setProperty("text", busqueda);
        // Polled rather than compared once, so the case does not depend on whether the search is
        // applied at once or a moment after the text changes.
        QTRY_COMPARE(grupos(), esperados);
        // On a wide window an empty category shows its column with "Sin insumos".
        QStringList vacias;
        // Collects the texts of the visible items whose name begins with "vacio", so an
        // empty-group label that exists but is hidden does not count.
        for (QQuickItem *vacio :
             visiblesQueEmpiezan(v->buscar(QStringLiteral("grupos")), QStringLiteral("vacio")))
            vacias << vacio->property("text").toString();
        // The expected number comes from the same data: entries ending in ": " are the empty
        // groups. "al" leaves Carnes and Verduras empty, which makes two, while nothing typed
        // gives zero.
        QCOMPARE(vacias.size(), qsizetype(esperados.filter(QRegularExpression(": $")).size()));
        for (const QString &t : std::as_const(vacias))
            QCOMPARE(t, QStringLiteral("Sin insumos"));
        // Only the categories' groups bring "Eliminar categoría".
        QCOMPARE(
            visiblesQueEmpiezan(v->buscar(QStringLiteral("grupos")), QStringLiteral("botonEliminarCategoria"))
                .size(),
            2);
    }

    // The stock line under a name: red when nothing is left or the alert is reached, green above it.
    void theStockLineAndItsLowRule_data() {
        // An empty `texto` means that the line must be hidden; its colour is then not checked, so
        // that column stays empty too.
        QTest::addColumn<QJsonArray>("stock");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("color");
        QTest::newRow("no stock row: no line") << QJsonArray{} << ""
                                               << "";
        QTest::newRow("another ingredient's row: no line")
            << QJsonArray{filaDeStock("i-carne", 1, QJsonValue())} << ""
            << "";
        // Zero is low even without an alert, because nothing is left. With an alert, low also
        // covers being exactly at it, as the next row shows with 5 at 5.
        QTest::newRow("0 without alert") << QJsonArray{filaDeStock("i-tomate", 0, QJsonValue())} << "0 kg"
                                         << "alerta";
        QTest::newRow("5 at alert 5") << QJsonArray{filaDeStock("i-tomate", 5, 5)} << "5 kg"
                                      << "alerta";
        // Amounts may arrive as text. "5.000" and "5" have to be compared as numbers, which are
        // equal and therefore low, and shown as "5 kg". Compared as strings they would differ.
        QTest::newRow("5 at alert 5 as text") << QJsonArray{filaDeStock("i-tomate", "5.000", "5")} << "5 kg"
                                              << "alerta";
        // Whole amounts are written without decimals and the others with three, so 5.5 reads
        // "5.500 kg" while 5 reads "5 kg".
        QTest::newRow("5.5 over alert 5") << QJsonArray{filaDeStock("i-tomate", 5.5, 5)} << "5.500 kg"
                                          << "ok";
        QTest::newRow("0.25 without alert")
            << QJsonArray{filaDeStock("i-tomate", 0.25, QJsonValue())} << "0.250 kg"
            << "ok";
        // Selling more than there is leaves a negative stock. The sign is shown as it is, and the
        // line is red because the amount is not above zero.
        QTest::newRow("sold without stock")
            << QJsonArray{filaDeStock("i-tomate", -2.5, QJsonValue())} << "-2.500 kg"
            << "alerta";
        // An alert of 0 adds nothing to the zero rule: 0.001 is above both limits, so the line
        // stays green however little is left.
        QTest::newRow("alert 0, stock 0.001") << QJsonArray{filaDeStock("i-tomate", 0.001, 0)} << "0.001 kg"
                                              << "ok";
    }
    void theStockLineAndItsLowRule() {
        QFETCH(QJsonArray, stock);
        QFETCH(QString, texto);
        QFETCH(QString, color);
        conCatalogo(insumosDePrueba(), stock);
        abrir();
        QTRY_VERIFY(tile("i-tomate"));
        // The stock is awaited on its own, because `abrir` waits for the ingredients and the
        // groups. Without this, the "no line" case with another ingredient's row could pass merely
        // because the stock had not arrived.
        QTRY_COMPARE(inventario().stock().size(), stock.size());
        QQuickItem *linea = en(tile("i-tomate"), "subtitulo");
        // Checked for each case before the early return, so a missing stock row must really hide
        // the line and not leave an empty or zero amount.
        QCOMPARE(linea->isVisible(), !texto.isEmpty());
        if (texto.isEmpty()) return;
        QCOMPARE(linea->property("text").toString(), texto);
        QVERIFY(estados()->ok() != estados()->alerta());
        QCOMPARE(colorDe(linea), color);
    }

    // Each lot as its row reads, in the ingredient's unit, with its colours.
    void lotRowsAndCostReadings_data() {
        // Taken from the clock so that "yesterday" and "tomorrow" hold on whatever day the test
        // runs. The received dates are fixed, since their labels are compared in full.
        const QDateTime ahora = QDateTime::currentDateTime();
        QTest::addColumn<QJsonObject>("lote");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("apagado");
        QTest::addColumn<QString>("vence");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("total");
        // With 0 left the row stops counting what remains: it says how much came in, adds "se
        // acabó" and is dimmed. Its cost and total still show.
        QTest::newRow("used up") << lote(10, 0, 3800, 38000) << "5 mar"
                                 << "Entraron 10 kg · se acabó" << true << ""
                                 << "$3.800 / kg"
                                 << "$38.000";
        // A remainder of -1 reads just like 0. It is the shortage flag, not the sign, that turns
        // an entry into a "Faltan" line.
        QTest::newRow("below zero is used up") << lote(10, -1, 3800, 38000) << "5 mar"
                                               << "Entraron 10 kg · se acabó" << true << ""
                                               << "$3.800 / kg"
                                               << "$38.000";
        QTest::newRow("3 of 10 left") << lote(10, 3, 4000, 40000) << "5 mar"
                                      << "Quedan 3 de 10 kg" << false << ""
                                      << "$4.000 / kg"
                                      << "$40.000";
        // The dot has two roles here. In amounts it marks three decimals, as in "0.250 de 2.500
        // kg"; in money it separates thousands, as in "$3.500". The label "1 ene" carries neither
        // a leading zero nor a year.
        QTest::newRow("fractions") << lote(2.5, 0.25, 3500, 8750, QJsonValue(), instante(2026, 1, 1))
                                   << "1 ene"
                                   << "Quedan 0.250 de 2.500 kg" << false << ""
                                   << "$3.500 / kg"
                                   << "$8.750";
        // The expiry has its own colour and leaves the rest of the row alone: an expired lot still
        // reads as 4 of 4 left and is not dimmed. Red is for a date already past; the next row,
        // one day ahead, expects the warning colour instead.
        QTest::newRow("expired yesterday")
            << lote(4, 4, 3800, 15200, instante(ahora.addDays(-1)), instante(2025, 12, 31)) << "31 dic"
            << "Quedan 4 de 4 kg" << false << "alerta"
            << "$3.800 / kg"
            << "$15.200";
        QTest::newRow("expires tomorrow")
            << lote(4, 4, 3800, 15200, instante(ahora.addDays(1)), instante(2026, 10, 9)) << "9 oct"
            << "Quedan 4 de 4 kg" << false << "aviso"
            << "$3.800 / kg"
            << "$15.200";
        // A shortage has no purchase behind it, so date, cost and total are expected empty and the
        // whole entry is one sentence. The missing amount is shown without its sign: -2.5 reads
        // "Faltan 2.500 kg".
        QTest::newRow("shortage") << lote(0, -2.5, 3800, 0, QJsonValue(), instante(2026, 3, 5), true) << ""
                                  << "Faltan 2.500 kg: se vendieron sin tener. La próxima compra los cubre."
                                  << false << ""
                                  << ""
                                  << "";
        // The same sentence when the amount comes as a positive 1, so the text cannot be obtained
        // by simply flipping the sign.
        QTest::newRow("shortage written positive")
            << lote(0, 1, 3800, 0, QJsonValue(), instante(2026, 3, 5), true) << ""
            << "Faltan 1 kg: se vendieron sin tener. La próxima compra los cubre." << false << ""
            << ""
            << "";
    }
    void lotRowsAndCostReadings() {
        QFETCH(QJsonObject, lote);
        QFETCH(QString, fecha);
        QFETCH(QString, texto);
        QFETCH(bool, apagado);
        QFETCH(QString, vence);
        QFETCH(QString, costo);
        QFETCH(QString, total);
        conCatalogo(insumosDePrueba());
        b.script({{"method", "GET"}, {"path", "/inventory/lotes"}, {"body", QJsonArray{lote}}});
        abrir();
        abrirTile("i-tomate");
        QQuickItem *t = tile("i-tomate");
        QTRY_VERIFY(en(t, "entradas") && en(t, "entradas")->isVisible());
        // The whole query is compared, so an extra parameter fails as much as a missing one. The
        // lots asked for must be those of one ingredient in one branch.
        QCOMPARE(ultimo(QStringLiteral("method=GET&path=/inventory/lotes")).value("query").toObject(),
                 (QJsonObject{{"branchId", "branch-centro"}, {"ingredientId", "i-tomate"}}));
        QVERIFY(!en(t, "cargandoLotes")->isVisible());
        QVERIFY(!en(t, "sinEntradas")->isVisible());
        QQuickItem *fila = en(t, "lote_0");
        QVERIFY(fila);
        // One lot was scripted, so a second row would mean that the list repeats entries or keeps
        // some from before.
        QVERIFY(!en(t, "lote_1"));
        const bool faltante = lote.value("esFaltante").toBool();
        // The shortage line and the three parts of a lot share the names; only one is shown.
        QQuickItem *linea = nullptr;
        // Collects by visibility rather than by name alone, since a plain search could return the
        // hidden variant of the text and compare a line that nobody sees.
        for (QQuickItem *x : visiblesQueEmpiezan(fila, QStringLiteral("texto")))
            linea = x;
        QVERIFY(linea);
        QCOMPARE(linea->property("text").toString(), texto);
        if (faltante) {
            QCOMPARE(colorDe(linea), QStringLiteral("alerta"));
            // A shortage must not show a cost at all. The case goes no further into the parts of
            // an ordinary lot, which are checked in the other branch.
            QVERIFY(!buscarVisible(fila, QStringLiteral("costo")));
        } else {
            QCOMPARE(buscarVisible(fila, QStringLiteral("fecha"))->property("text").toString(), fecha);
            // Dimming is read from the opacity: anything under 1 counts, so the exact shade can
            // change without touching this test.
            QCOMPARE(linea->opacity() < 1, apagado);
            // `buscarItem` is used here instead of `buscarVisible`, because the item has to be
            // found even when hidden in order to check that it is hidden.
            QQuickItem *venceItem = VentanaQml::buscarItem(fila, QStringLiteral("vence"));
            QCOMPARE(venceItem->isVisible(), !vence.isEmpty());
            if (!vence.isEmpty()) {
                // Only the beginning is compared, since the date after it changes with the day of
                // the run.
                QVERIFY(venceItem->property("text").toString().startsWith(QStringLiteral("Vence el ")));
                QCOMPARE(colorDe(venceItem), vence);
            }
            QQuickItem *costoItem = buscarVisible(fila, QStringLiteral("costo"));
            // The lot's own unit cost, which may differ from the ingredient's: the lot bought at
            // 4000 shows "$4.000 / kg" here, while the average in the note below stays at
            // "$3.800", from the 3800 in `insumosDePrueba`.
            QCOMPARE(costoItem->property("text").toString(), costo);
            QCOMPARE(costoItem->opacity() < 1, apagado);
            QCOMPARE(buscarVisible(fila, QStringLiteral("total"))->property("text").toString(), total);
        }
        // The average cost is the ingredient's, not the lot's.
        QCOMPARE(
            en(t, "nota")->property("text").toString(),
            QStringLiteral("El promedio de lo que hay en bodega es $3.800 por kg. No es lo pagado dividido "
                           "lo comprado: pesa más lo que se compró cuando quedaba poco."));
        QVERIFY(en(t, "botonEditar")->isVisible());
        QVERIFY(en(t, "botonEliminar")->isVisible());
    }

    // The short date: the day without a leading zero and the month's three letters.
    void theShortDate_data() {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QString>("texto");
        const char *meses[] = {"ene", "feb", "mar", "abr", "may", "jun",
                               "jul", "ago", "sep", "oct", "nov", "dic"};
        // Day m + 9 runs from 10 to 21, so each month gets a different two-digit day: January
        // gives "10 ene" and December "21 dic". A single-digit day is left to the extra row after
        // the loop.
        for (int m = 1; m <= 12; ++m)
            QTest::addRow("%s", meses[m - 1])
                << QDate(2026, m, m + 9) << QString::number(m + 9) + ' ' + meses[m - 1];
        QTest::newRow("first day") << QDate(2026, 2, 1) << "1 feb";
    }
    void theShortDate() {
        QFETCH(QDate, dia);
        QFETCH(QString, texto);
        // The last minute of the local day is the strict case: west of UTC, a label taken from the
        // UTC time would already show the next day. The function is static, so no window is
        // needed.
        QCOMPARE(IngredientsState::fechaCorta(QDateTime(dia, QTime(23, 59))), texto);
    }

    // No lots yet says so; without a branch nothing is asked and the small indicator stays.
    void emptyLotsAndNoBranch() {
        conCatalogo(insumosDePrueba());
        b.script({{"method", "GET"}, {"path", "/inventory/lotes"}, {"body", QJsonArray{}}});
        abrir();
        abrirTile("i-sal");
        QQuickItem *t = tile("i-sal");
        QTRY_VERIFY(en(t, "sinEntradas")->isVisible());
        QCOMPARE(en(t, "sinEntradas")->property("text").toString(),
                 QStringLiteral("Todavía no hay entradas registradas de este insumo."));
        // The list and the note about the average cost stay hidden when there are no lots, since
        // there would be nothing to average. Editing remains possible.
        QVERIFY(!en(t, "entradas")->isVisible());
        QVERIFY(!en(t, "nota")->isVisible());
        QVERIFY(en(t, "botonEditar")->isVisible());

        // Opening Sal has already sent a lots request, so the check further down compares with
        // this count and not with zero.
        const qsizetype pedidos = b.requests(QStringLiteral("method=GET&path=/inventory/lotes")).size();
        // Clears the branch on the page itself after the load, so the catalogue stays and only the
        // next opening of a tile is affected. Another ingredient is opened so that Sal's finished
        // answer plays no part.
        v->paginaActual()->setProperty("branchId", QString());
        abrirTile("i-carne");
        QVERIFY(en(tile("i-carne"), "cargandoLotes")->isVisible());
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        QCOMPARE(b.requests(QStringLiteral("method=GET&path=/inventory/lotes")).size(), pedidos);
        QVERIFY(en(tile("i-carne"), "cargandoLotes")->isVisible());
    }

    // A lots load that fails leaves the indicator; opening the tile again tries again.
    void aFailedLotsLoadRetriesOnTheNextOpening() {
        conCatalogo(insumosDePrueba());
        // Limited to one use, so the first opening gets the error and the second falls through to
        // the answer scripted next.
        b.script({{"method", "GET"},
                  {"path", "/inventory/lotes"},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Caído"}}},
                  {"times", 1}});
        // The catalogue is scripted, so the server does not know "i-tomate": the retry's answer is scripted
        // too.
        b.script({{"method", "GET"},
                  {"path", "/inventory/lotes"},
                  {"body", QJsonArray{lote(10, 4, 3800, 38000)}}});
        abrir();
        abrirTile("i-tomate");
        QTRY_COMPARE(b.requests(QStringLiteral("method=GET&path=/inventory/lotes")).size(), 1);
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        QQuickItem *t = tile("i-tomate");
        QVERIFY(en(t, "cargandoLotes")->isVisible());
        // The failure is silent: no snack bar message, just the indicator that stays.
        QCOMPARE(aviso(), QString());
        // The tile has to be closed first, because it is the opening that asks for the lots. The
        // header toggles, and `abrirTile` expects a closed tile.
        v->pulsar(en(t, "cabecera"));
        QTRY_VERIFY(!en(t, "lotes")->isVisible());
        abrirTile("i-tomate");
        QTRY_VERIFY(!en(tile("i-tomate"), "cargandoLotes")->isVisible());
        // Exactly two: one request for each opening. A third would mean that the panel also
        // retries by itself.
        QCOMPARE(b.requests(QStringLiteral("method=GET&path=/inventory/lotes")).size(), 2);
        QVERIFY(en(tile("i-tomate"), "entradas")->isVisible());
        QQuickItem *fila = nullptr;
        QTRY_VERIFY((fila = en(tile("i-tomate"), "lote_0")));
        QCOMPARE(buscarVisible(fila, QStringLiteral("texto"))->property("text").toString(),
                 QStringLiteral("Quedan 4 de 10 kg"));
    }

    // The edit dialog starts from the ingredient; what is typed is checked and then sent.
    void editAnIngredient_data() {
        // The position in the category selector, not an id. 0 is "Sin categoría" and 1 is the
        // first category of the server's own data, icat-carnes.
        QTest::addColumn<int>("categoria");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QJsonObject>("enviado");
        // An empty object in the last column marks the cases that must be stopped on the screen,
        // with nothing sent.
        const QJsonObject nada;
        // "9800.0" is how the field first shows the cost, so accepting the dialog untouched must
        // pass its checks and send the number 9800.
        QTest::newRow("as it was") << 0 << "Aceite vegetal"
                                   << "9800.0"
                                   << QJsonObject{{"name", "Aceite vegetal"},
                                                  {"costPerUnit", 9800},
                                                  {"categoryId", QJsonValue()}};
        // This dialog takes a decimal comma, so "1500,5" is sent as 1500.5. The new-ingredient
        // form does not: see the same text in `createAnIngredient_data`.
        QTest::newRow("decimal comma")
            << 0 << "Aceite vegetal"
            << "1500,5"
            << QJsonObject{{"name", "Aceite vegetal"}, {"costPerUnit", 1500.5}, {"categoryId", QJsonValue()}};
        // Name and cost are both trimmed before use, and a cost of 0 is valid; the limit lies
        // below zero, as the next row shows with -1.
        QTest::newRow("into a category, trimmed")
            << 1 << "  Aceite de girasol "
            << " 0 "
            << QJsonObject{{"name", "Aceite de girasol"}, {"costPerUnit", 0}, {"categoryId", "icat-carnes"}};
        QTest::newRow("cost -1") << 0 << "Aceite vegetal"
                                 << "-1" << nada;
        QTest::newRow("empty name") << 0 << "   "
                                    << "100" << nada;
        QTest::newRow("cost a word") << 0 << "Aceite vegetal"
                                     << "mucho" << nada;
        QTest::newRow("cost empty") << 0 << "Aceite vegetal"
                                    << "" << nada;
        // "inf" is a text that QString's own number conversion accepts, so a successful conversion
        // is not enough. It has to be refused, because JSON has no way to write infinity.
        QTest::newRow("cost inf") << 0 << "Aceite vegetal"
                                  << "inf" << nada;
    }
    void editAnIngredient() {
        QFETCH(int, categoria);
        QFETCH(QString, nombre);
        QFETCH(QString, costo);
        QFETCH(QJsonObject, enviado);
        // No scripted catalogue here: the edit has to be stored by the fake server and read back,
        // so the case uses its own "ing-aceite", measured in litres and without a category.
        abrir();
        abrirTile("ing-aceite");
        v->pulsar(en(tile("ing-aceite"), "botonEditar"));
        QObject *d = dialogo("dialogoEditar");
        QTRY_VERIFY(d->property("opened").toBool());
        QQuickItem *campoNombre = enLaVentana(QStringLiteral("campoNombre"));
        QQuickItem *campoCosto = enLaVentana(QStringLiteral("campoCosto"));
        QQuickItem *selector = enLaVentana(QStringLiteral("selectorDeCategoria"));
        // The dialog must start from the ingredient's current values, checked before anything is
        // typed, so that untouched fields are sent back unchanged.
        QCOMPARE(campoNombre->property("text").toString(), QStringLiteral("Aceite vegetal"));
        QTRY_VERIFY(campoNombre->hasActiveFocus());
        QCOMPARE(campoCosto->property("text").toString(), QStringLiteral("9800.0"));
        QCOMPARE(campoCosto->property("placeholderText").toString(), QStringLiteral("Costo por l"));
        QCOMPARE(selector->property("currentIndex").toInt(), 0);
        QCOMPARE(selector->property("currentText").toString(), QStringLiteral("Sin categoría"));
        campoNombre->setProperty("text", nombre);
        campoCosto->setProperty("text", costo);
        selector->setProperty("currentIndex", categoria);
        // Counted before accepting, so that the reload caused by the edit can be told apart from
        // the first load.
        const qsizetype antes = b.requests(QStringLiteral("method=GET&path=/inventory/ingredients")).size();
        responder("dialogoEditar", "aceptar");
        const QString ruta = QStringLiteral("method=PATCH&path=/inventory/ingredients/ing-aceite");
        if (enviado.isEmpty()) {
            QTRY_COMPARE(aviso(), QStringLiteral("Revisa el nombre y el costo."));
            // A later round trip through the same client comes back after anything sent before it.
            QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
            QVERIFY(b.requests(ruta).isEmpty());
            return;
        }
        QTRY_COMPARE(b.requests(ruta).size(), 1);
        // The whole body is compared: name, cost and category go together even when only one
        // changed, and "Sin categoría" is sent as null, not left out.
        QCOMPARE(ultimo(ruta).value("body").toObject(), enviado);
        // The holder reloads the list, which shows the change.
        QTRY_VERIFY(b.requests(QStringLiteral("method=GET&path=/inventory/ingredients")).size() > antes);
        const QJsonObject servidor = delServidor("ingredients", QStringLiteral("ing-aceite"));
        // The tile is compared with the name the server holds, and the next check ties that name
        // to what was sent. Together they show that the change was stored and read again, not just
        // painted.
        QTRY_COMPARE(en(tile("ing-aceite"), "nombre")->property("text").toString(),
                     servidor["name"].toString());
        QCOMPARE(servidor["name"].toString(), enviado["name"].toString());
        QCOMPARE(aviso(), QString());
    }

    // "Eliminar" retires the ingredient after its own question, and says so.
    void deactivateAnIngredient() {
        abrir();
        abrirTile("ing-aceite");
        v->pulsar(en(tile("ing-aceite"), "botonEliminar"));
        QObject *d = dialogo("dialogoEliminar");
        QTRY_VERIFY(d->property("opened").toBool());
        // The title is the dialog's header itself.
        QQuickItem *titulo = d->property("header").value<QQuickItem *>();
        QVERIFY(titulo);
        QCOMPARE(titulo->objectName(), QStringLiteral("titulo"));
        QCOMPARE(titulo->property("text").toString(), QStringLiteral("Eliminar Aceite vegetal"));
        // "Volver" sends nothing.
        responder("dialogoEliminar", "cancelar");
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        QVERIFY(b.requests(QStringLiteral("method=PATCH&path=/inventory/ingredients/ing-aceite")).isEmpty());
        // After "Volver" the tile is still open with its button in place, so the question can be
        // asked again without reopening it.
        v->pulsar(en(tile("ing-aceite"), "botonEliminar"));
        responder("dialogoEliminar", "aceptar");
        QTRY_COMPARE(aviso(), QStringLiteral("Aceite vegetal ya no está en la lista"));
        // Removing is a PATCH that sets `active` to false and sends nothing else. The ingredient
        // stays in the server's list and only leaves the catalogue on the screen.
        QCOMPARE(ultimo(QStringLiteral("method=PATCH&path=/inventory/ingredients/ing-aceite"))
                     .value("body")
                     .toObject(),
                 (QJsonObject{{"active", false}}));
        QCOMPARE(delServidor("ingredients", QStringLiteral("ing-aceite"))["active"].toBool(), false);
        QTRY_VERIFY(!tile("ing-aceite"));
    }

    // Deleting a category moves its ingredients to "Sin categoría", whose edit starts there.
    void deleteACategory() {
        abrir();
        // An exact match of a whole group, so it also settles that the category holds just this
        // ingredient before it is deleted.
        QTRY_VERIFY(grupos().contains(QStringLiteral("Bebidas: Gaseosa 400 ml")));
        QQuickItem *boton = nullptr;
        for (QQuickItem *x : visiblesQueEmpiezan(v->buscar(QStringLiteral("grupos")),
                                                 QStringLiteral("botonEliminarCategoria")))
            if (!boton) boton = x;
        // The fourth column is "Bebidas".
        const QList<QQuickItem *> botones = visiblesQueEmpiezan(v->buscar(QStringLiteral("grupos")),
                                                                QStringLiteral("botonEliminarCategoria"));
        // The server's data has four categories. Checking the number first guards the fixed
        // position 3 used next and would point to changed data before the wrong category is
        // pressed.
        QCOMPARE(botones.size(), 4);
        v->pulsar(botones.at(3));
        QObject *d = dialogo("dialogoEliminarCategoria");
        QTRY_VERIFY(d->property("opened").toBool());
        QCOMPARE(
            d->property("texto").toString(),
            QStringLiteral("¿Eliminar \"Bebidas\"? Los insumos de esta categoría quedarán sin categoría."));
        responder("dialogoEliminarCategoria", "aceptar");
        // Joined into one string because `contains` on a list matches whole entries, while here
        // the title must be missing whatever rows follow it.
        QTRY_VERIFY(!grupos().join('|').contains(QStringLiteral("Bebidas:")));
        // The moved ingredient joins the others in the order the server lists them, by name.
        QTRY_COMPARE(
            grupos().last(),
            QStringLiteral("Sin categoría: Aceite vegetal, Gaseosa 400 ml, Hogao de la casa, Huevos"));
        // As with an ingredient, deleting a category only sets `active` to false. One request is
        // enough on the category's side, and the check after the cancelled edit shows that no
        // PATCH goes to the ingredient.
        QCOMPARE(ultimo(QStringLiteral("method=PATCH&path=/inventory/ingredient-categories/icat-bebidas"))
                     .value("body")
                     .toObject(),
                 (QJsonObject{{"active", false}}));
        abrirTile("ing-gaseosa");
        v->pulsar(en(tile("ing-gaseosa"), "botonEditar"));
        QTRY_VERIFY(dialogo("dialogoEditar")->property("opened").toBool());
        QCOMPARE(enLaVentana(QStringLiteral("selectorDeCategoria"))->property("currentText").toString(),
                 QStringLiteral("Sin categoría"));
        responder("dialogoEditar", "cancelar");
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        QVERIFY(b.requests(QStringLiteral("method=PATCH&path=/inventory/ingredients/ing-gaseosa")).isEmpty());
    }

    // Every change that the server refuses or never answers says why, and nothing changes.
    void aFailedChangeSaysWhy_data() {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("mensaje");
        const QJsonObject rechazo{{"status", 409},
                                  {"body", QJsonObject{{"message", "No se pudo: está en uso"}}}};
        // `drop` leaves the request unanswered. The wording for that case is not fixed here: an
        // empty `mensaje` means that some message has to appear, whichever it is.
        const QJsonObject sinRespuesta{{"drop", true}};
        // Three actions by two kinds of failure give six rows, such as "editar refused" and
        // "categoria unanswered".
        for (const char *accion : {"editar", "eliminar", "categoria"}) {
            QTest::addRow("%s refused", accion) << accion << rechazo << "No se pudo: está en uso";
            QTest::addRow("%s unanswered", accion) << accion << sinRespuesta << "";
        }
    }
    void aFailedChangeSaysWhy() {
        QFETCH(QString, accion);
        QFETCH(QJsonObject, guion);
        QFETCH(QString, mensaje);
        guion.insert("method", "PATCH");
        guion.insert("path", accion == "categoria" ? "/inventory/ingredient-categories/:id"
                                                   : "/inventory/ingredients/:id");
        // Up to five uses, so that a repeated attempt would meet the same failure and not slip
        // through to the server.
        guion.insert("times", 5);
        abrir();
        // Only the PATCH is scripted, so reads keep reaching the server's own data and the
        // catalogue can still be compared at the end.
        b.script(guion);
        if (accion == "categoria") {
            const QList<QQuickItem *> botones = visiblesQueEmpiezan(v->buscar(QStringLiteral("grupos")),
                                                                    QStringLiteral("botonEliminarCategoria"));
            // Position 0 is "Carnes", the category checked at the end in both the groups and the
            // server's state.
            v->pulsar(botones.at(0));
            responder("dialogoEliminarCategoria", "aceptar");
        } else {
            abrirTile("ing-carne-res");
            v->pulsar(en(tile("ing-carne-res"), accion == "editar" ? "botonEditar" : "botonEliminar"));
            // Nothing is typed: the values the edit dialog starts with are already valid, so
            // accepting goes straight to the request that fails.
            responder(accion == "editar" ? "dialogoEditar" : "dialogoEliminar", "aceptar");
        }
        QTRY_VERIFY(!aviso().isEmpty());
        if (!mensaje.isEmpty()) QCOMPARE(aviso(), mensaje);
        QVERIFY(!aviso().endsWith(QStringLiteral("ya no está en la lista")));
        // Both sides are checked: the group still lists its two ingredients on the screen, and the
        // server still holds the ingredient and the category as active.
        QVERIFY(grupos().contains(QStringLiteral("Carnes: Carne de res, Pechuga de pollo")));
        QCOMPARE(delServidor("ingredients", QStringLiteral("ing-carne-res"))["active"].toBool(), true);
        QCOMPARE(delServidor("categories", QStringLiteral("icat-carnes"))["active"].toBool(), true);
    }

    // A first load that fails says why with "Reintentar" instead of an empty catalogue. The catalogue
    // another screen left in the holder is no answer to this screen's load: the failure shows over it too.
    void aFailedFirstLoadOffersToRetry_data() {
        QTest::addColumn<bool>("otraPantallaDejoFilas");
        QTest::newRow("nothing kept") << false;
        QTest::newRow("a catalogue another screen left") << true;
    }
    void aFailedFirstLoadOffersToRetry() {
        QFETCH(bool, otraPantallaDejoFilas);
        // Fills the shared holder directly, before any window exists, which is the position of a
        // user who arrives from another screen that uses the same catalogue.
        if (otraPantallaDejoFilas) {
            QVERIFY(esperar(inventario().loadIngredientCategories()).ok());
            QVERIFY(esperar(inventario().loadIngredients()).ok());
            QVERIFY(!inventario().ingredients().isEmpty());
        }
        // This is 1 when the holder was filled beforehand and 0 otherwise, so the later count has
        // to be relative to it.
        const qsizetype pedidosAntes =
            b.requests(QStringLiteral("method=GET&path=/inventory/ingredients")).size();
        b.script({{"method", "GET"},
                  {"path", "/inventory/ingredients"},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Base de datos caída"}}},
                  {"times", 1}});
        b.script({{"method", "GET"},
                  {"path", "/inventory/ingredient-categories"},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Base de datos caída"}}},
                  {"times", 1}});
        // No groups are awaited, since this load is meant to fail. The failure panel is what the
        // next line waits for.
        abrir(1280, 900, false);
        QTRY_VERIFY(enLaVista("falloDeCarga")->isVisible());
        QCOMPARE(enLaVista("textoDelFallo")->property("text").toString(),
                 QStringLiteral("Base de datos caída"));
        QVERIFY(!enLaVista("textoVacio")->isVisible());
        if (otraPantallaDejoFilas) capturar(QStringLiteral("fallo-de-carga-insumos.png"));
        // Each scripted error was good for one use, so the retry reaches the server's own data.
        v->pulsar(enLaVista("botonReintentar"));
        QTRY_VERIFY(tile("ing-leche"));
        QVERIFY(!enLaVista("falloDeCarga")->isVisible());
        // A later failure keeps the list and says nothing.
        b.script({{"method", "GET"},
                  {"path", "/inventory/ingredients"},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Otra vez"}}},
                  {"times", 1}});
        v->pulsar(QStringLiteral("botonActualizar"));
        // Three requests since the count was taken: the first load, the retry and this refresh.
        // Waiting for the third makes sure that the checks below look at the screen after the
        // second failure.
        QTRY_COMPARE(b.requests(QStringLiteral("method=GET&path=/inventory/ingredients")).size(),
                     pedidosAntes + 3);
        QTRY_VERIFY(!inventario().loading());
        QVERIFY(tile("ing-leche"));
        QVERIFY(!enLaVista("falloDeCarga")->isVisible());
        // An empty catalogue that loaded is just empty.
        b.script({{"method", "GET"}, {"path", "/inventory/ingredients"}, {"body", QJsonArray{}}});
        b.script({{"method", "GET"}, {"path", "/inventory/ingredient-categories"}, {"body", QJsonArray{}}});
        v->pulsar(QStringLiteral("botonActualizar"));
        QTRY_VERIFY(enLaVista("textoVacio")->isVisible());
        QCOMPARE(enLaVista("textoVacio")->property("text").toString(),
                 QStringLiteral("Sin categorías ni insumos todavía"));
        QVERIFY(!enLaVista("falloDeCarga")->isVisible());
    }

    // The form sends only a complete ingredient, closes once stored and the catalogue shows it.
    void createAnIngredient_data() {
        // `chip` is the unit to press, empty for none, and `categoria` the name of a category to
        // create on the way, empty for none. An empty `enviado` means that saving must send
        // nothing.
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QJsonObject>("enviado");
        const QJsonObject nada;
        // Without a category the body has no `categoryId` at all, unlike the edit dialog, which
        // sends null.
        QTest::newRow("chip, no category")
            << " Comino "
            << "g"
            << "1500"
            << "" << QJsonObject{{"name", "Comino"}, {"unit", "g"}, {"costPerUnit", 1500}};
        // "nueva" stands for an id that exists only once the server has created the category. The
        // test replaces it with the real one before comparing.
        QTest::newRow("new category")
            << "Comino"
            << "porción"
            << "12.5"
            << "Especias"
            << QJsonObject{
                   {"name", "Comino"}, {"unit", "porción"}, {"costPerUnit", 12.5}, {"categoryId", "nueva"}};
        QTest::newRow("-1 goes as typed")
            << "Comino"
            << "kg"
            << "-1"
            << "" << QJsonObject{{"name", "Comino"}, {"unit", "kg"}, {"costPerUnit", -1}};
        // Unlike in the edit dialog, a decimal comma is not a number here, so "1500,5" leaves the
        // form incomplete and nothing is sent.
        QTest::newRow("decimal comma: nothing") << "Comino"
                                                << "kg"
                                                << "1500,5"
                                                << "" << nada;
        QTest::newRow("no unit: nothing") << "Comino"
                                          << ""
                                          << "10"
                                          << "" << nada;
        QTest::newRow("no name: nothing") << "  "
                                          << "kg"
                                          << "10"
                                          << "" << nada;
        QTest::newRow("empty cost: nothing") << "Comino"
                                             << "kg"
                                             << ""
                                             << "" << nada;
    }
    void createAnIngredient() {
        QFETCH(QString, nombre);
        QFETCH(QString, chip);
        QFETCH(QString, costo);
        QFETCH(QString, categoria);
        QFETCH(QJsonObject, enviado);
        abrir();
        v->pulsar(QStringLiteral("botonAnadirInsumo"));
        QTRY_COMPARE(v->paginaActual()->objectName(), QStringLiteral("createIngredientScreen"));
        QTRY_VERIFY(v->quieto());
        // Kept so that the cases that must not close the form can check that the very same page is
        // still on top, not another one of the same kind.
        QQuickItem *pagina = v->paginaActual();
        QCOMPARE(v->enLaPagina(QStringLiteral("campoCosto"))->property("text").toString(),
                 QStringLiteral("0"));
        v->enLaPagina(QStringLiteral("campoNombre"))->setProperty("text", nombre);
        if (!chip.isEmpty()) {
            v->pulsar(v->enLaPagina(QStringLiteral("chip_") + chip));
            // Pressing a chip writes its text into the unit field, which is the value that gets
            // sent.
            QCOMPARE(v->enLaPagina(QStringLiteral("campoUnidad"))->property("text").toString(), chip);
        }
        v->enLaPagina(QStringLiteral("campoCosto"))->setProperty("text", costo);
        if (!categoria.isEmpty()) {
            v->pulsar(v->enLaPagina(QStringLiteral("botonNuevaCategoria")));
            QTRY_VERIFY(dialogo("dialogoCategoria") ||
                        pagina->findChild<QObject *>(QStringLiteral("dialogoCategoria")));
            // The dialog belongs to the form page, so it is taken from that page's own object
            // tree.
            QObject *d = pagina->findChild<QObject *>(QStringLiteral("dialogoCategoria"));
            QTRY_VERIFY(d->property("opened").toBool());
            // The spaces in front are typed on purpose: the request checked below must carry the
            // name trimmed, as "Especias".
            enLaVentana(QStringLiteral("campoCategoria"))
                ->setProperty("text", QStringLiteral("  ") + categoria);
            QQuickItem *crear =
                buscarVisible(d->property("footer").value<QQuickItem *>(), QStringLiteral("aceptar"));
            v->pulsar(crear);
            QTRY_VERIFY(!d->property("visible").toBool());
            // The new category has to become the selected one without a further press, so that the
            // ingredient saved next goes into it.
            QTRY_COMPARE(
                v->enLaPagina(QStringLiteral("selectorDeCategoria"))->property("currentText").toString(),
                categoria);
            QCOMPARE(ultimo(QStringLiteral("method=POST&path=/inventory/ingredient-categories"))
                         .value("body")
                         .toObject(),
                     (QJsonObject{{"name", categoria}}));
        }
        const QString ruta = QStringLiteral("method=POST&path=/inventory/ingredients");
        const qsizetype cargas = b.requests(QStringLiteral("method=GET&path=/inventory/ingredients")).size();
        v->pulsar(v->enLaPagina(QStringLiteral("botonGuardar")));
        if (enviado.isEmpty()) {
            // A later round trip through the same client comes back after anything sent before it.
            QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
            QVERIFY(b.requests(ruta).isEmpty());
            QCOMPARE(v->paginaActual(), pagina);
            // An incomplete form is not announced through the snack bar: nothing is sent, the page
            // stays and no message appears.
            QCOMPARE(aviso(), QString());
            return;
        }
        QTRY_COMPARE(b.requests(ruta).size(), 1);
        if (enviado.value("costPerUnit").toDouble() < 0) {
            // No sign is checked here: the server refuses it and the form says why.
            QCOMPARE(ultimo(ruta).value("body").toObject(), enviado);
            QTRY_VERIFY(!aviso().isEmpty());
            QCOMPARE(v->paginaActual(), pagina);
            // Save has to be possible again after the refusal, so that the user can correct the
            // cost and retry.
            QTRY_VERIFY(v->enLaPagina(QStringLiteral("botonGuardar"))->isEnabled());
            return;
        }
        QTRY_COMPARE(v->paginaActual()->objectName(), QStringLiteral("ingredientsScreen"));
        QJsonObject cuerpo = ultimo(ruta).value("body").toObject();
        // The id must look like one from the server and is then copied into the expected body, so
        // that the remaining comparison can still be exact for all fields.
        if (enviado.value("categoryId") == QJsonValue("nueva")) {
            QVERIFY(cuerpo.value("categoryId").toString().startsWith(QStringLiteral("icat-")));
            enviado.insert("categoryId", cuerpo.value("categoryId"));
        }
        QCOMPARE(cuerpo, enviado);
        // Closing the form reloads the catalogue, which now lists it.
        QTRY_VERIFY(b.requests(QStringLiteral("method=GET&path=/inventory/ingredients")).size() > cargas);
        QTRY_VERIFY(grupos().join('|').contains(QStringLiteral("Comino")));
    }

    // A refused save says why; an unanswered one, once the ingredients read again show it is not
    // there, says it was not saved. Both keep the form open with what was typed.
    void aFailedCreationSaysWhyAndKeepsTheForm_data() {
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("refused") << QJsonObject{{"status", 409},
                                                {"body", QJsonObject{{"message", "Ya existe"}}}}
                                 << "Ya existe";
        QTest::newRow("unanswered") << QJsonObject{{"drop", true}} << ""; // "" : said in the form
    }
    void aFailedCreationSaysWhyAndKeepsTheForm() {
        QFETCH(QJsonObject, guion);
        QFETCH(QString, mensaje);
        // The data row says only how the request fails; method and path are added here so that
        // both rows hit the same save.
        guion.insert("method", "POST");
        guion.insert("path", "/inventory/ingredients");
        abrir();
        b.script(guion);
        v->pulsar(QStringLiteral("botonAnadirInsumo"));
        QTRY_COMPARE(v->paginaActual()->objectName(), QStringLiteral("createIngredientScreen"));
        QTRY_VERIFY(v->quieto());
        QQuickItem *pagina = v->paginaActual();
        v->enLaPagina(QStringLiteral("campoNombre"))->setProperty("text", QStringLiteral("Comino"));
        // The unit is typed directly, without a chip, and the cost keeps its initial "0". That is
        // already a complete ingredient, so the save gets as far as the server.
        v->enLaPagina(QStringLiteral("campoUnidad"))->setProperty("text", QStringLiteral("g"));
        v->pulsar(v->enLaPagina(QStringLiteral("botonGuardar")));
        if (!mensaje.isEmpty()) {
            QTRY_COMPARE(aviso(), mensaje);
        } else {
            // With no answer, the outcome is reported in the form's own text and not in the snack
            // bar, which has to stay empty.
            QTRY_COMPARE(v->texto(QStringLiteral("textoDeResultadoIncierto")),
                         QStringLiteral("No quedó guardado. Puede intentarlo de nuevo."));
            QVERIFY(aviso().isEmpty());
        }
        QCOMPARE(v->paginaActual(), pagina);
        QTRY_VERIFY(v->enLaPagina(QStringLiteral("botonGuardar"))->isEnabled());
        QCOMPARE(v->enLaPagina(QStringLiteral("campoNombre"))->property("text").toString(),
                 QStringLiteral("Comino"));
        // Ten is the number of ingredients in the server's own data, so neither failure may leave
        // a new one behind.
        QVERIFY(b.state().value("inventory").toObject().value("ingredients").toArray().size() == 10);
    }

    // The pictures: the lots of an ingredient open, wide and narrow.
    void pictures() {
        if (qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) QSKIP("FOGONARO_CAPTURAS is not set");
        abrir(1280, 800);
        abrirTile("ing-leche");
        QTRY_VERIFY(en(tile("ing-leche"), "entradas")->isVisible());
        capturar(QStringLiteral("insumos-con-entradas.png"));
        // Destroys the wide window before the narrow one is built. Inside `abrir` the new window
        // is created before the old one is released, so without this both would exist for a
        // moment.
        v.reset();
        abrir(420, 800);
        abrirTile("ing-leche");
        QTRY_VERIFY(en(tile("ing-leche"), "entradas")->isVisible());
        capturar(QStringLiteral("insumos-ventana-angosta.png"));
    }
};

FOG_QTEST_MAIN(TestIngredientsScreen)
#include "tst_ingredients_screen.moc"
