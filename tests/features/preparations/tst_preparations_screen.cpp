// The preparations screen offscreen in a window like the application's, over the application's own
// inventory holder against the fake back end: what each card shows (cost of a batch rounded once,
// cost per unit, missing yield and costs, stock colours), which buttons each permission gives, the
// components a recipe may take (never one that leads back to the preparation), and production with
// what it sends and says, a failed reload after it included. With FOGONARO_CAPTURAS set to a folder
// it also saves the list in the dark theme, and the failed load in both themes, there.
#include "app/fogonaro_app.h"
#include "core/carga.h"
#include "core/net/api_client.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "features/auth/auth_provider.h"
#include "features/inventory/inventory_provider.h"
#include "features/preparations/preparations_state.h"
#include "support/await_task.h"
#include "support/cara_del_fallo.h"
#include "support/grupo_de_pruebas.h"
#include "support/pantalla_sobre_la_app.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QDir>
#include <QJsonArray>
#include <QTest>
#include <memory>

namespace {
// The page sits in a Navegador and the messages in a SnackBarHost beside it, so aviso() looks for
// them from the window's root and not in the page. Theme and colours are bound to AppTheme, so
// changing the theme repaints a window that is already open.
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
        initialItem: PreparationsScreen {}
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// One recipe line as the server sends it, with the component's own data nested inside. The cost is
// a raw JSON value so that a case can give 0 or a negative number, which the card counts as having
// no cost.
QJsonObject componente(const char *id, const char *nombre, const char *unidad, double cantidad,
                       QJsonValue costo) {
    return {
        {"componentId", id},
        {"quantity", cantidad},
        {"component", QJsonObject{{"id", id}, {"name", nombre}, {"unit", unidad}, {"costPerUnit", costo}}}};
}

// "costPerUnit" is fixed at 0, so any unit cost on the card must come from the components and the
// yield. The yield is a raw JSON value because cases need a number, a text and null.
QJsonObject preparacion(const char *id, const char *nombre, const char *unidad, QJsonValue rinde,
                        QJsonArray componentes) {
    return {{"id", id},
            {"name", nombre},
            {"unit", unidad},
            {"costPerUnit", 0},
            {"categoryId", QJsonValue()},
            {"isPreparation", true},
            {"batchYield", rinde},
            {"componentes", componentes},
            {"active", true}};
}
} // namespace

// The usual order in a test is permissions, entrar(), scripted answers and then abrir(), because
// opening the window starts the load. Checks then read the page by object name: en() and textoEn()
// inside one card, enLaVentana() for dialogs and the failure text, and aviso() for messages. The
// request log of the back end tells what was really sent.
class TestPreparationsScreen : public PantallaSobreLaApp {
    Q_OBJECT

    InventoryProvider &inventario() { return *root->get<InventoryProvider>(); }
    // Returns once the first load has ended, well or badly. Pass false when the load is meant to
    // fail, so that nothing waits for a stock request.
    void abrir(bool conStock = true) {
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_preparations_screen/Ventana.qml"),
                         {{QStringLiteral("width"), 900}, {QStringLiteral("height"), 1100}}, true));
        // Waiting for this request first keeps the next line from taking a load that has not got
        // this far for one that has finished.
        if (conStock) QTRY_VERIFY(b.requests(QStringLiteral("method=GET&path=/inventory/stock")).size() >= 1);
        QTRY_VERIFY(!estado()->property("carga").value<EstadoDeCarga *>()->ocupado());
    }
    QObject *estado() const { return v->paginaActual()->property("estado").value<QObject *>(); }
    QQuickItem *tarjeta(const QString &id) const { return v->buscar(QStringLiteral("tarjeta_") + id); }
    // Null when the card or the named item is not there. Callers that use the result directly must
    // first wait for the card.
    QQuickItem *en(const QString &id, const char *nombre) const {
        QQuickItem *t = tarjeta(id);
        return t ? VentanaQml::buscarItem(t, QString::fromLatin1(nombre)) : nullptr;
    }
    // A missing item and a hidden one both read "<oculto>", so a table row can ask for absence in
    // the same column that otherwise holds the text.
    QString textoEn(const QString &id, const char *nombre) const {
        QQuickItem *item = en(id, nombre);
        return item && item->isVisible() ? item->property("text").toString() : QStringLiteral("<oculto>");
    }
    QString aviso() const {
        return v->raiz->findChild<QObject *>(QStringLiteral("snackBarHost"))->property("texto").toString();
    }
    // Taken from the window's own engine, so it is the instance the cards read their colours from.
    EstadosQml *estados() const {
        return v->engine.singletonInstance<EstadosQml *>(qmlTypeId("Fogonaro", 1, 0, "Estados"));
    }
    // Returned as a QObject because a Qt Quick Controls dialog is not an item; only what it shows
    // can be found with enLaVentana().
    QObject *dialogo(const char *nombre) const {
        return v->paginaActual()->findChild<QObject *>(QString::fromLatin1(nombre));
    }
    QString textoEnLaVentana(const QString &nombre) const {
        QQuickItem *i = enLaVentana(nombre);
        return i ? i->property("text").toString() : QStringLiteral("<no está>");
    }
    // Climbs to the topmost item before searching, because an open dialog's content lives in the
    // window's overlay and not under the page. Only visible items count, so null also means "not
    // shown".
    QQuickItem *enLaVentana(const QString &nombre) const {
        QQuickItem *arriba = v->window->contentItem();
        while (arriba->parentItem())
            arriba = arriba->parentItem();
        return buscarVisible(arriba, nombre);
    }
    // Waits for the button to be visible, presses it and returns when the dialog has closed. It
    // suits only buttons that close their dialog, and "aceptar" does so even when the input is
    // then refused.
    void pulsarEnElDialogo(const char *dialogoNombre, const char *boton) {
        QQuickItem *item = nullptr;
        // The assignment is repeated at each poll, so the item is the one found at the moment the
        // condition held.
        QTRY_VERIFY((item = enLaVentana(QString::fromLatin1(boton))));
        v->pulsar(item);
        QTRY_VERIFY(!dialogo(dialogoNombre)->property("visible").toBool());
    }
    QStringList etiquetas(const QVariantList &candidatos) const {
        QStringList out;
        for (const QVariant &c : candidatos)
            out << c.value<CandidatoDeReceta>().etiqueta;
        return out;
    }
    // Replaces only the list of preparations. Ingredients and stock are still the demo's, which is
    // why cards with the id prep-hogao show 1.5 l whatever name they carry.
    void conPreparaciones(const QJsonArray &lista) {
        b.script({{"method", "GET"}, {"path", "/inventory/preparations"}, {"body", lista}});
    }
    // Changes the user on the server, so it is called before entrar().
    void conPermisos(const QStringList &permisos) {
        b.control("PATCH", QStringLiteral("/__test/users/user-gerente"),
                  QJsonObject{{"permissions", QJsonArray::fromStringList(permisos)}});
    }
    // Does nothing unless the folder is set, so ordinary runs neither wait nor write.
    void capturar(const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(300);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }

private slots:
    // What a card says about one preparation, as the server lists it.
    void theCardShowsCostYieldAndStock_data() {
        QTest::addColumn<QJsonObject>("prep");
        QTest::addColumn<QString>("rinde");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("porUnidad");
        QTest::addColumn<QString>("faltaRendimiento");
        QTest::addColumn<QString>("sinCosto");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<bool>("alerta");
        // 0.5 × 4000 plus 2 × 1500 makes 5000 a batch; divided by a yield of 4, that is 1250 a
        // unit.
        const QJsonArray dos{componente("ing-queso", "Queso", "kg", 0.5, 4000),
                             componente("ing-leche", "Leche", "l", 2, 1500)};
        QTest::newRow("5000 a batch, 1250 a unit")
            << preparacion("prep-hogao", "Salsa", "l", 4, dos) << "Una tanda rinde 4 l"
            << "$5.000"
            << "$1.250"
            << "<oculto>"
            << "<oculto>"
            << "1.5 l" << false;
        // A null yield hides only the cost per unit. The batch cost needs no yield, so it stays at
        // $5.000.
        QTest::newRow("no yield") << preparacion("prep-hogao", "Salsa", "l", QJsonValue(), dos)
                                  << "Falta decir cuánto rinde una tanda"
                                  << "$5.000"
                                  << "<oculto>"
                                  << "Falta el rendimiento para saber cuánto queda cada l."
                                  << "<oculto>"
                                  << "1.5 l" << false;
        // The yield comes as the text "3" and is still used. Only the third component counts: 0.01
        // × 2000 = 20 a batch and 20 / 3 = 6.67, shown as $7. Costs of 0 and -1 are both reported
        // as not loaded. No stock row reads as 0, in the alert colour.
        QTest::newRow("yield 3 shows as 3, two without cost, no stock row")
            << preparacion("prep-sin-fila", "Fondo", "kg", "3",
                           {componente("ing-a", "Hueso", "kg", 1.5, 0),
                            componente("ing-b", "Agua", "l", 0.15, -1),
                            componente("ing-c", "Sal", "kg", 0.01, 2000)})
            << "Una tanda rinde 3 kg"
            << "$20"
            << "$7"
            << "<oculto>"
            << "2 componentes no tienen costo cargado: la cuenta queda por debajo de lo real."
            << "0 kg" << true;
        // Two halves of a peso make one: the batch is rounded once, never component by component.
        QTest::newRow("rounded once, one without cost")
            << preparacion("prep-hogao", "Masa", "l", 2,
                           {componente("ing-a", "Harina", "kg", 0.5, 1),
                            componente("ing-b", "Azúcar", "kg", 0.5, 1),
                            componente("ing-c", "Agua", "l", 1, 0)})
            << "Una tanda rinde 2 l"
            << "$1"
            << "$1"
            << "<oculto>"
            << "Un componente no tiene costo cargado: la cuenta queda por debajo de lo real."
            << "1.5 l" << false;
    }
    void theCardShowsCostYieldAndStock() {
        QFETCH(QJsonObject, prep);
        QFETCH(QString, rinde);
        QFETCH(QString, costo);
        QFETCH(QString, porUnidad);
        QFETCH(QString, faltaRendimiento);
        QFETCH(QString, sinCosto);
        QFETCH(QString, stock);
        QFETCH(bool, alerta);
        entrar(kGerente);
        conPreparaciones({prep});
        abrir();
        const QString id = prep.value("id").toString();
        QTRY_VERIFY(tarjeta(id));
        QCOMPARE(textoEn(id, "rinde"), rinde);
        QCOMPARE(textoEn(id, "costo"), costo);
        QCOMPARE(textoEn(id, "costoPorUnidad"), porUnidad);
        QCOMPARE(textoEn(id, "faltaRendimiento"), faltaRendimiento);
        QCOMPARE(textoEn(id, "sinCosto"), sinCosto);
        QCOMPARE(textoEn(id, "stock"), stock);
        // Checked first because, if both colours were the same, the comparison below would pass
        // whatever the card showed.
        QVERIFY(estados()->ok() != estados()->alerta());
        QCOMPARE(en(id, "stock")->property("color").value<QColor>(),
                 alerta ? estados()->alerta() : estados()->ok());
        // Every case has components, so the note for a missing recipe must stay hidden.
        QCOMPARE(textoEn(id, "sinReceta"), QStringLiteral("<oculto>"));
        QVERIFY(VentanaQml::buscarItem(tarjeta(id), QStringLiteral("chip_0"))
                    ->property("texto")
                    .toString()
                    .contains(QStringLiteral(" · ")));
    }

    // Each permission gives its own buttons and nothing else.
    void thePermissionsDecideTheButtons_data() {
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<bool>("administra");
        QTest::addColumn<bool>("produce");
        QTest::newRow("produce only") << QStringList{"inventory.produce"} << false << true;
        QTest::newRow("manage only") << QStringList{"inventory.manage"} << true << false;
        QTest::newRow("both") << QStringList{"inventory.manage", "inventory.produce"} << true << true;
    }
    void thePermissionsDecideTheButtons() {
        QFETCH(QStringList, permisos);
        QFETCH(bool, administra);
        QFETCH(bool, produce);
        // Before entrar(), so that the session starts with these permissions and the page is built
        // with them.
        conPermisos(permisos);
        entrar(kGerente);
        abrir();
        QTRY_VERIFY(tarjeta("prep-hogao"));
        // A button that is not allowed is still in the card, only invisible, so isVisible() has an
        // item to ask in both cases.
        const auto visible = [this](const char *n) { return en("prep-hogao", n)->isVisible(); };
        QCOMPARE(visible("botonReceta"), administra);
        QCOMPARE(visible("botonEliminar"), administra);
        QCOMPARE(visible("botonProducir"), produce);
        // This button belongs to the page and not to a card, so it is looked for from the page.
        QCOMPARE(v->buscar(QStringLiteral("botonNueva"))->isVisible(), administra);
    }

    // A recipe never takes the preparation itself, nor one that already uses it through others.
    void noPreparationLeadsBackToItself() {
        entrar(kGerente);
        abrir();
        // Salsa uses Fondo, Fondo uses the demo's Hogao.
        const auto crear = [this](const char *nombre) {
            // Gives the new preparation's id, or an empty one if the server refused, which the
            // check below catches before the recipes are built on it.
            const auto r = esperar(inventario().createIngredient(nombre, "l", 0, std::nullopt, true, 2));
            return r.valor ? r.valor->id() : QString();
        };
        const QString idFondo = crear("Fondo");
        const QString idSalsa = crear("Salsa");
        QVERIFY(!idFondo.isEmpty() && !idSalsa.isEmpty());
        QVERIFY(esperar(inventario().setPreparationItems(idFondo, {{"prep-hogao", 1}}, std::nullopt)).ok());
        QVERIFY(esperar(inventario().setPreparationItems(idSalsa, {{idFondo, 0.5}}, std::nullopt)).ok());
        // Loaded again so that the candidates, and the count at the end, start from the recipes
        // the server has stored.
        QVERIFY(esperar(inventario().loadIngredients()).ok());
        const auto ofrecidos = [this](const QString &id) {
            QVariantList c;
            // Called by name because estado() is a plain QObject here. If the call did not go
            // through, the list would stay empty.
            QMetaObject::invokeMethod(estado(), "candidatos", Q_RETURN_ARG(QVariantList, c),
                                      Q_ARG(QString, id));
            return etiquetas(c);
        };
        // Fondo uses Hogao directly and Salsa reaches it through Fondo, so both must be missing:
        // the search for loops has to follow more than one step.
        const QStringList deHogao = ofrecidos("prep-hogao");
        QVERIFY2(!deHogao.contains("Hogao de la casa (preparación)"), qPrintable(deHogao.join(", ")));
        QVERIFY2(!deHogao.contains("Fondo (preparación)"), qPrintable(deHogao.join(", ")));
        QVERIFY2(!deHogao.contains("Salsa (preparación)"), qPrintable(deHogao.join(", ")));
        // An empty list would pass the three checks above, so an ordinary ingredient must be
        // present as well.
        QVERIFY(deHogao.contains("Tomate"));
        // The other way round there is no loop: Salsa may take Hogao, Hogao is offered as a preparation.
        const QStringList deSalsa = ofrecidos(idSalsa);
        QVERIFY2(deSalsa.contains("Hogao de la casa (preparación)"), qPrintable(deSalsa.join(", ")));
        QVERIFY(deSalsa.contains("Fondo (preparación)"));
        QVERIFY(!deSalsa.contains("Salsa (preparación)"));
        // Everything except Salsa itself is offered, since nothing else uses it. Leaving out one
        // candidate too many would fail here.
        QCOMPARE(deSalsa.size(), inventario().ingredients().size() - 1);
    }

    // The recipe dialog starts from the preparation's components and yield; when every candidate is
    // already in it, "Agregar insumo" opens nothing; an emptied list is refused without a request.
    void theRecipeDialogStartsFromWhatThePreparationTakes() {
        entrar(kGerente);
        conPreparaciones({preparacion("prep-hogao", "Hogao de la casa", "l", 3,
                                      {componente("ing-tomate", "Tomate", "kg", 1.5, 3800)})});
        abrir();
        QTRY_VERIFY(tarjeta("prep-hogao"));
        // The scripted yield is 3 while the demo's own is 2, so the "3.0" in the dialog below can
        // only come from the list the page loaded.
        QCOMPARE(textoEn("prep-hogao", "rinde"), QStringLiteral("Una tanda rinde 3 l"));
        v->pulsar(en("prep-hogao", "botonReceta"));
        QTRY_VERIFY(dialogo("dialogoReceta")->property("opened").toBool());
        // The field writes the number with a decimal, "3.0", where the card says "3".
        QCOMPARE(enLaVentana("campoRindeReceta")->property("text").toString(), QStringLiteral("3.0"));
        QCOMPARE(VentanaQml::buscarItem(enLaVentana("componente_0"), QStringLiteral("cantidad"))
                     ->property("text")
                     .toString(),
                 QStringLiteral("1.5 kg por tanda"));
        // Every other candidate goes in: then nothing is left to offer.
        QVariantList lista = dialogo("dialogoReceta")->property("lista").toList();
        // Adds each ingredient except the preparation itself, which is never a candidate, and
        // Tomate, which is already in the list.
        for (const Ingredient &i : inventario().ingredients())
            if (i.id() != "prep-hogao" && i.id() != "ing-tomate")
                lista.push_back(QVariant::fromValue(ComponenteDeReceta{i.id(), 1.0}));
        // property() returned a copy of the list, so it has to be written back whole for the
        // dialog to see the additions.
        dialogo("dialogoReceta")->setProperty("lista", lista);
        v->pulsar(enLaVentana("agregarInsumo"));
        // Kept as it was: without it the later "aceptar" was seen to go unanswered under load; its
        // cause is not yet known, so this wait is not yet an order.
        QTest::qWait(200);
        QVERIFY(!dialogo("dialogoComponente")->property("visible").toBool());
        dialogo("dialogoReceta")->setProperty("lista", QVariantList());
        QTRY_VERIFY(enLaVentana("sinComponentes"));
        pulsarEnElDialogo("dialogoReceta", "aceptar");
        QTRY_COMPARE(aviso(), QStringLiteral("Una preparación necesita al menos un insumo."));
        // Read after the message has appeared, when the recipe has already been refused; no PUT of
        // any kind was sent.
        QVERIFY(b.requests(QStringLiteral("method=PUT")).isEmpty());
    }

    // "Cuántas tandas" reads "," as "."; anything not above 0 sends nothing. A production is said
    // once it is stored, even when the reload after it fails, and is never sent twice.
    void producingSendsTheBatchesTyped_data() {
        QTest::addColumn<QString>("tandas");
        QTest::addColumn<QJsonValue>("enviado");
        QTest::addColumn<bool>("recargaFalla");
        QTest::addColumn<QString>("avisoEsperado");
        // The demo's batch yields 2 l, so 1.5 batches give 3.000 l and 2 batches give 4.000 l.
        QTest::newRow("1,5") << "1,5" << QJsonValue(1.5) << false << "Se produjeron 3.000 l.";
        QTest::newRow(" 2 ") << " 2 " << QJsonValue(2) << false << "Se produjeron 4.000 l.";
        // A null value means that no request is expected, and then no message either.
        QTest::newRow("0") << "0" << QJsonValue() << false << "";
        QTest::newRow("letters") << "dos" << QJsonValue() << false << "";
        QTest::newRow("reload fails") << "1" << QJsonValue(1) << true << "Se produjeron 2.000 l.";
    }
    void producingSendsTheBatchesTyped() {
        QFETCH(QString, tandas);
        QFETCH(QJsonValue, enviado);
        QFETCH(bool, recargaFalla);
        QFETCH(QString, avisoEsperado);
        entrar(kGerente);
        abrir();
        QTRY_VERIFY(tarjeta("prep-hogao"));
        // Scripted after abrir(), so the first load succeeds and the single failure falls on the
        // reload that follows the production.
        if (recargaFalla)
            b.script({{"method", "GET"},
                      {"path", "/inventory/ingredients"},
                      {"status", 500},
                      {"times", 1},
                      {"body", QJsonObject{{"message", "Base caída"}}}});
        v->pulsar(en("prep-hogao", "botonProducir"));
        QTRY_VERIFY(dialogo("dialogoProducir")->property("opened").toBool());
        // Yield and number of components come from the demo's recipe, as no list is scripted in
        // this test.
        QCOMPARE(enLaVentana("lineaDeTanda")->property("text").toString(),
                 QStringLiteral("Cada tanda rinde 2.0 l y gasta 3 insumo(s)."));
        QQuickItem *campo = enLaVentana("campoTandas");
        QCOMPARE(campo->property("text").toString(), QStringLiteral("1"));
        campo->setProperty("text", tandas);
        pulsarEnElDialogo("dialogoProducir", "aceptar");
        const QString ruta = QStringLiteral("method=POST&path=/inventory/preparations/prep-hogao/produce");
        // The empty QJsonValue() in the table is a null one. For it the test proves that nothing
        // was sent and stops here.
        if (enviado.isUndefined() || enviado.isNull()) {
            // A later round trip through the same client comes back after anything sent before it.
            QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
            QVERIFY(b.requests(ruta).isEmpty());
            QCOMPARE(aviso(), QString());
            return;
        }
        QTRY_COMPARE(aviso(), avisoEsperado);
        const QJsonArray pedidos = b.requests(ruta);
        QCOMPARE(pedidos.size(), 1);
        const QJsonObject cuerpo = pedidos.first().toObject().value("body").toObject();
        QCOMPARE(cuerpo.value("batches").toDouble(), enviado.toDouble());
        // The branch goes with the batches, although the dialog was given only a number.
        QCOMPARE(cuerpo.value("branchId").toString(), QStringLiteral("branch-centro"));
        if (recargaFalla) {
            // The failed reload takes the place of the list, yet the message above has already
            // said the production was stored.
            QTRY_VERIFY(enLaVentana(QStringLiteral("textoDelFallo")));
            QCOMPARE(textoEnLaVentana(QStringLiteral("textoDelFallo")), QStringLiteral("Base caída"));
            // Trying again loads, and produces nothing more.
            v->pulsar(enLaVentana(QStringLiteral("botonReintentar")));
            QTRY_VERIFY(tarjeta("prep-hogao"));
            QTRY_VERIFY(!estado()->property("carga").value<EstadoDeCarga *>()->ocupado());
            QCOMPARE(b.requests(ruta).size(), 1);
        } else {
            // The stock shown is the server's after the batches: 1.5 before.
            QTRY_COMPARE(textoEn("prep-hogao", "stock"),
                         QString::number(1.5 + 2 * enviado.toDouble()) + QStringLiteral(" l"));
        }
    }

    // A failed first load says why in place of the list, in the error colour over a filled
    // "Reintentar", which loads again; in both themes.
    void aFailedLoadSaysWhyAndRetries_data() {
        QTest::addColumn<QString>("tema");
        QTest::newRow("light") << "claro";
        QTest::newRow("dark") << "oscuro";
    }
    void aFailedLoadSaysWhyAndRetries() {
        QFETCH(QString, tema);
        root->get<AparienciaProvider>()->ponerTema(tema);
        entrar(kGerente);
        // Scripted before the window opens and for one request only, so the first load fails and
        // "Reintentar" gets the demo's list.
        b.script({{"method", "GET"},
                  {"path", "/inventory/preparations"},
                  {"status", 403},
                  {"times", 1},
                  {"body", QJsonObject{{"message", "Sin permiso para ver preparaciones"}}}});
        abrir(false);
        QTRY_COMPARE(textoEnLaVentana(QStringLiteral("textoDelFallo")),
                     QStringLiteral("Sin permiso para ver preparaciones"));
        // The card may be missing or merely hidden; either way the reason must not appear together
        // with the list.
        QVERIFY(!tarjeta("prep-hogao") || !tarjeta("prep-hogao")->isVisible());
        // The look is compared with the palette of the theme under test, so colours left over from
        // the other theme do not pass.
        QTRY_COMPARE(caraDelFallo(enLaVentana(QStringLiteral("textoDelFallo")),
                                  enLaVentana(QStringLiteral("botonReintentar")),
                                  tema == "oscuro" ? AppTheme::dark() : AppTheme::light()),
                     QStringLiteral("enfatico"));
        // Taken before the theme is set back and the load is repeated, since both change what the
        // window shows.
        capturar(QStringLiteral("fallo-de-carga-preparaciones-") + tema + QStringLiteral(".png"));
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        v->pulsar(enLaVentana(QStringLiteral("botonReintentar")));
        QTRY_VERIFY(tarjeta("prep-hogao") && tarjeta("prep-hogao")->isVisible());
        // After a good retry the reason is gone, not left above the list.
        QVERIFY(!enLaVentana(QStringLiteral("textoDelFallo")));
    }

    // Exists only for the picture: without the folder it is reported as skipped, and with it the
    // one check on the page is that the card appears.
    void capturaOscura() {
        if (qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) QSKIP("Sin carpeta de capturas");
        entrar(kGerente);
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("oscuro"));
        abrir();
        QTRY_VERIFY(tarjeta("prep-hogao"));
        capturar(QStringLiteral("preparaciones-oscuro.png"));
    }
};

// Needs a GUI application because it opens a real QML window, unlike a test of state alone.
FOG_QTEST_MAIN(TestPreparationsScreen)
#include "tst_preparations_screen.moc"
