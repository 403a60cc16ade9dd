// The physical count loaded offscreen in a window like the application's, over the application's own
// inventory holder against the fake back end, used as a person uses it: counts typed row by row with
// their marks and the summary, a search that hides rows without losing their counts, the groups by
// category, the confirmation and the save with what it sends, and the failures it says. With
// FOGONARO_CAPTURAS set to a folder it also saves the count with its marks as a picture there.
#include "app/fogonaro_app.h"
#include "core/ui/app_theme.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/inventory/inventory_adjustment_state.h"
#include "features/inventory/inventory_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/pantalla_sobre_la_app.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <memory>

namespace {
// The window holds the screen under test as the first page of a Navegador, next to a SnackBarHost.
// The helpers below find the parts by objectName, so renaming "snackBarHost" here breaks avisos()
// and every check on a notice.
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
        initialItem: InventoryAdjustmentScreen {}
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// Stock and category are QJsonValue so that a row can carry a quantity as text ("10.000") or as a
// number (2), and a null category. The id goes in twice, at the row's top level and inside its
// ingredient, and both must agree.
QJsonObject fila(const char *id, const char *nombre, const char *unidad, QJsonValue stock,
                 QJsonValue categoria) {
    return QJsonObject{
        {"ingredientId", id},
        {"branchId", "branch-centro"},
        {"currentStock", stock},
        {"minStockAlert", QJsonValue()},
        {"ingredient",
         QJsonObject{{"id", id}, {"name", nombre}, {"unit", unidad}, {"categoryId", categoria}}}};
}

// Stock rows of 10, 2 and 0, for the cases that need those quantities.
QJsonArray stockDePrueba() {
    // The three rows mix quantities sent as text and as a number on purpose. Sal has a null
    // category, which the grouping case expects to see under "Sin categoría".
    return {fila("i-diez", "Arroz", "kg", "10.000", "icat-carnes"),
            fila("i-dos", "Queso", "kg", 2, "icat-lacteos"),
            fila("i-cero", "Sal", "kg", "0.000", QJsonValue())};
}
} // namespace

// The window v, the fake back end b and the holder root come from the base class. The helpers stay
// outside the private slots section because QtTest runs each private slot as a case, with a slot
// ending in _data feeding the one of the same name. Most cases script the server first, then open
// the window, type counts, and read back marks, summary, dialog and requests.
class TestInventoryAdjustmentScreen : public PantallaSobreLaApp {
    Q_OBJECT

    InventoryProvider &inventario() { return *root->get<InventoryProvider>(); }
    // Waits in order: the stock request first, then the end of loading, since loading() can also
    // be false before the load begins. Pass false when the load is meant to fail, as no rows will
    // come. A failed check in here returns only from this helper, not from the case that called
    // it.
    void abrir(bool esperarFilas = true) {
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_inventory_adjustment_screen/Ventana.qml"),
                         {{QStringLiteral("width"), 900}, {QStringLiteral("height"), 1100}}, true));
        QTRY_VERIFY(b.requests(QStringLiteral("method=GET&path=/inventory/stock")).size() >= 1);
        QTRY_VERIFY(!inventario().loading());
        if (esperarFilas) QTRY_VERIFY(!filasDelEstado().isEmpty());
    }
    // Reads the state from whatever page is on top, so the window must be open and the count must
    // be the current page.
    QObject *estado() const { return v->paginaActual()->property("estado").value<QObject *>(); }
    // Copies a list model's values out as a typed list. A variant that holds no such model gives
    // an empty list, because the loop's condition tests the pointer before asking for the count.
    template <class T> static QList<T> valoresDe(const QVariant &modelo) {
        auto *m = modelo.value<ModeloDeListaBase *>();
        QList<T> out;
        for (int i = 0; m && i < m->count(); ++i)
            out << m->get(i).value<T>();
        return out;
    }
    QList<FilaDelConteo> filasDelEstado() const {
        return valoresDe<FilaDelConteo>(estado()->property("filas"));
    }
    // Looks the row up afresh on each call rather than keeping the item, as rows come and go with
    // the search and with reloads. Null means the row is not there, and the search case relies on
    // that.
    QQuickItem *renglon(const QString &id) const { return v->buscar(QStringLiteral("fila_") + id); }
    QQuickItem *campo(const QString &id) const {
        return VentanaQml::buscarItem(renglon(id), QStringLiteral("contado"));
    }
    QQuickItem *marca(const QString &id) const {
        return VentanaQml::buscarItem(renglon(id), QStringLiteral("marca"));
    }
    // Types into a row's field as a person does.
    void contar(const QString &id, const QString &texto) {
        QQuickItem *c = campo(id);
        QVERIFY2(c, qPrintable(id));
        // Emptied first so that the keystrokes replace an earlier count instead of adding to it.
        c->setProperty("text", QString());
        // A press on the field, as a person gives it the focus.
        v->pulsar(c);
        QTRY_VERIFY2(c->hasActiveFocus(), qPrintable(id));
        v->teclear(texto);
        // The field must hold exactly what was typed, spaces and letters included. That way the
        // rows for "diez" or " 9,25 " test how the count is read, not a filter in the field.
        QCOMPARE(c->property("text").toString(), texto);
    }
    QString resumen() const { return v->texto(QStringLiteral("resumen")); }
    bool puedeGuardar() const { return v->enLaPagina(QStringLiteral("botonGuardar"))->isEnabled(); }
    QObject *avisos() const { return v->raiz->findChild<QObject *>(QStringLiteral("snackBarHost")); }
    QString aviso() const { return avisos()->property("texto").toString(); }
    // The status colours of the theme in force, as the window's engine has them.
    EstadosQml *estados() const {
        return v->engine.singletonInstance<EstadosQml *>(qmlTypeId("Fogonaro", 1, 0, "Estados"));
    }
    // Searched through the page's QObject children, not its visual items, so the dialog is found
    // even while it is closed.
    QObject *confirmacion() const {
        return v->paginaActual()->findChild<QObject *>(QStringLiteral("confirmacion"));
    }
    // The confirmation's lines as read: "name: 7.750 → 5 kg (ok|alerta)".
    QStringList lineas() const {
        // The text comes from the dialog's model and the ending from its sube flag, so 12 counted
        // on 10 reads "Arroz: 10 → 12 kg (sube)". lineasEnPantalla() checks the same lines as they
        // are drawn.
        QStringList out;
        for (const LineaDeAjuste &l : valoresDe<LineaDeAjuste>(confirmacion()->property("lineas")))
            out << l.name + ": " + l.texto + (l.sube ? " (sube)" : " (baja)");
        return out;
    }
    // Anywhere in the window, the popups' layer included.
    QQuickItem *enLaVentana(const QString &nombre, bool aLaVista = false) const {
        // Climbs to the item that has no parent before searching, so that the search also covers
        // what hangs beside the page's own content.
        QQuickItem *arriba = v->window->contentItem();
        while (arriba->parentItem())
            arriba = arriba->parentItem();
        return aLaVista ? buscarVisible(arriba, nombre) : VentanaQml::buscarItem(arriba, nombre);
    }
    // What the dialog shows on screen, line by line, with the colour of its change.
    QStringList lineasEnPantalla() const {
        // Asks for linea_0, linea_1 and so on until one is missing, so the names must be numbered
        // without gaps. A colour that is neither of the two expected ones ends in " ?", which
        // makes the comparison fail and shows which line was wrong.
        QStringList out;
        for (int i = 0;; ++i) {
            QQuickItem *linea = enLaVentana(QStringLiteral("linea_") + QString::number(i));
            if (!linea) break;
            QQuickItem *cambio = VentanaQml::buscarItem(linea, QStringLiteral("cambio"));
            const QColor color = cambio->property("color").value<QColor>();
            out << cambio->property("text").toString() + (color == estados()->ok()       ? " ok"
                                                          : color == estados()->alerta() ? " alerta"
                                                                                         : " ?");
        }
        return out;
    }
    // Waits for opened rather than visible: a popup is visible from the start of its opening
    // transition but opened only at its end, so nothing is pressed halfway. The save button must
    // be enabled, which takes at least one difference.
    void abrirConfirmacion() {
        v->pulsar(QStringLiteral("botonGuardar"));
        QTRY_VERIFY(confirmacion()->property("opened").toBool());
    }
    // The assignment sits inside the retried condition so that item keeps the result of the last
    // lookup, once the button is in view. The final wait lets the dialog finish closing before the
    // case goes on to use the page beneath.
    void pulsarEnElDialogo(const char *boton) {
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = enLaVentana(QString::fromLatin1(boton), true)));
        v->pulsar(item);
        QTRY_VERIFY(!confirmacion()->property("visible").toBool());
    }
    // An empty object means that no adjustment was sent, which is how the cancel case proves that
    // nothing left the screen.
    QJsonObject ultimoAjuste() {
        const QJsonArray ajustes = b.requests(QStringLiteral("method=POST&path=/inventory/adjustments"));
        return ajustes.isEmpty() ? QJsonObject() : ajustes.last().toObject();
    }
    // Does nothing unless the variable is set. The folder must already exist, because saving an
    // image does not create it and the check on save would then fail the case.
    void capturar(const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(300);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }
    // Call it before abrir(), as the screen asks for its stock when it opens.
    void conStockDePrueba() {
        b.script({{"method", "GET"}, {"path", "/inventory/stock"}, {"body", stockDePrueba()}});
    }

    // Every case starts signed in. The case without a branch has to log out first and enter again
    // with its own arguments.
    void alEmpezarCaso() override { entrar(kGerente); }

    // The load's face under the search (the page's own is not used here).
    QQuickItem *enLaVista(const char *nombre) const {
        return VentanaQml::buscarItem(v->enLaPagina(QStringLiteral("vistaDelConteo")), QLatin1String(nombre));
    }

private slots:
    // Each keystroke moves the row's mark, the summary and the button.
    void theMarkFollowsWhatIsTyped_data() {
        // An empty expected mark stands both for a count equal to the stock and for text that is
        // not a count. The colour column is read only when a mark is expected, so it stays empty
        // in those rows.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("marcaEsperada");
        QTest::addColumn<QString>("color");
        QTest::newRow("10 on 10: none") << "i-diez"
                                        << "10"
                                        << ""
                                        << "";
        // A comma works as the decimal separator: 10.5 - 10 = 0.5, written with its plus sign and
        // three decimals.
        QTest::newRow("10,5 on 10") << "i-diez"
                                    << "10,5"
                                    << "+0.500"
                                    << "ok";
        // A whole difference has no decimals, so 9 - 10 gives "-1" and not "-1.000".
        QTest::newRow("9 on 10") << "i-diez"
                                 << "9"
                                 << "-1"
                                 << "alerta";
        // Spaces around the number are ignored: 9.25 - 10 = -0.75, written "-0.750".
        QTest::newRow(" 9,25  on 10") << "i-diez"
                                      << " 9,25 "
                                      << "-0.750"
                                      << "alerta";
        // Together with the next row this fixes where a difference begins. Here it is 0.0004,
        // which rounds to 0.000 at three decimals and so counts as none.
        QTest::newRow("2.0004 on 2: none") << "i-dos"
                                           << "2.0004"
                                           << ""
                                           << "";
        // A difference of 0.0005 rounds up to 0.001 and is the smallest that gets a mark.
        QTest::newRow("2.0005 on 2") << "i-dos"
                                     << "2.0005"
                                     << "+0.001"
                                     << "ok";
        // The same limit against a stock of zero, where the difference is the count itself.
        QTest::newRow("0.0005 on 0") << "i-cero"
                                     << "0.0005"
                                     << "+0.001"
                                     << "ok";
        // Zero is a valid count, not an empty field; it has no mark here only because the stock is
        // zero too.
        QTest::newRow("0 on 0: none") << "i-cero"
                                      << "0"
                                      << ""
                                      << "";
        // Read as a number it would be a difference of -11, so the empty mark shows that a count
        // below zero is discarded.
        QTest::newRow("negative: not counted") << "i-diez"
                                               << "-1"
                                               << ""
                                               << "";
        QTest::newRow("a word: not counted") << "i-diez"
                                             << "diez"
                                             << ""
                                             << "";
        QTest::newRow("two separators: not counted") << "i-diez"
                                                     << "1,5,2"
                                                     << ""
                                                     << "";
        // Qt's own text to double conversion accepts "inf", so a successful conversion is not
        // enough to make a count.
        QTest::newRow("inf: not counted") << "i-diez"
                                          << "inf"
                                          << ""
                                          << "";
        QTest::newRow("spaces: not counted") << "i-diez"
                                             << "   "
                                             << ""
                                             << "";
    }
    void theMarkFollowsWhatIsTyped() {
        QFETCH(QString, id);
        QFETCH(QString, tecleado);
        QFETCH(QString, marcaEsperada);
        QFETCH(QString, color);
        conStockDePrueba();
        abrir();
        // Checked before typing, so that a change seen later can only come from the keystrokes.
        QCOMPARE(resumen(), QStringLiteral("Todavía no hay diferencias"));
        QVERIFY(!puedeGuardar());
        contar(id, tecleado);
        QTRY_COMPARE(marca(id)->property("text").toString(), marcaEsperada);
        const bool hay = !marcaEsperada.isEmpty();
        QCOMPARE(resumen(), hay ? QStringLiteral("1 insumo(s) con diferencia")
                                : QStringLiteral("Todavía no hay diferencias"));
        QCOMPARE(puedeGuardar(), hay);
        if (hay) {
            // If both colours were equal in this theme, the comparison below would pass whichever
            // one the mark used.
            QVERIFY(estados()->ok() != estados()->alerta());
            const QColor esperado = color == "ok" ? estados()->ok() : estados()->alerta();
            QCOMPARE(marca(id)->property("color").value<QColor>(), esperado);
        }
        // The other rows are untouched.
        for (const char *otra : {"i-diez", "i-dos", "i-cero"})
            if (id != otra) QCOMPARE(marca(otra)->property("text").toString(), QString());
    }

    // Groups follow the categories' order; rows without a known category close the list.
    void rowsAreGroupedByTheCategoriesOrder() {
        QJsonArray filas = stockDePrueba();
        // A category id that the category list does not have must end up in the same group as a
        // null one.
        filas.append(fila("i-raro", "Azafrán", "g", 3, "icat-que-no-existe"));
        b.script({{"method", "GET"}, {"path", "/inventory/stock"}, {"body", filas}});
        abrir();
        // The titles depend on the categories, which abrir() does not wait for.
        QTRY_VERIFY(!inventario().categories().isEmpty());
        // Flattens the rows into one list, adding a "# " title each time the group changes. A
        // group split in two places would therefore show its title twice and fail the comparison.
        // The isEmpty() test gives the first row a title even if its group has no name.
        const auto leer = [this] {
            // Each group's title before its first row, as the list's sections show it.
            QStringList out;
            QString grupo;
            for (const FilaDelConteo &f : filasDelEstado()) {
                if (out.isEmpty() || f.grupo != grupo) out << "# " + f.grupo;
                grupo = f.grupo;
                out << f.name;
            }
            return out;
        };
        // Sal and Azafrán share the last group and keep the order in which the server sent them.
        QTRY_COMPARE(leer(), (QStringList{"# Carnes", "Arroz", "# Lácteos", "Queso", "# Sin categoría", "Sal",
                                          "Azafrán"}));
        // The server sent "10.000" as text, yet it is shown as a whole quantity without decimals.
        QCOMPARE(VentanaQml::buscarItem(renglon("i-diez"), QStringLiteral("registrado"))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Registrado: 10 kg"));
        // Upper case finds "Queso", so the search ignores case, and the title of a group left
        // without rows goes away with them.
        v->escribir(QStringLiteral("campoBuscar"), QStringLiteral("QUE"));
        QTRY_COMPARE(leer(), (QStringList{"# Lácteos", "Queso"}));
        v->escribir(QStringLiteral("campoBuscar"), QStringLiteral("nada así"));
        QTRY_VERIFY(enLaVista("textoVacio")->isVisible());
        QCOMPARE(enLaVista("textoVacio")->property("text").toString(),
                 QStringLiteral("Sin insumos para contar"));
    }

    // A count hidden by the search still counts, is confirmed, and is back when the search is cleared.
    void aHiddenCountStillCountsAndIsConfirmed() {
        conStockDePrueba();
        abrir();
        contar("i-diez", "12");
        contar("i-dos", "1,5");
        QTRY_COMPARE(resumen(), QStringLiteral("2 insumo(s) con diferencia"));
        v->escribir(QStringLiteral("campoBuscar"), QStringLiteral("arroz"));
        // The row's item is gone, not just hidden, so its count has to live in the state and not
        // in the field.
        QTRY_VERIFY(!renglon("i-dos"));
        QCOMPARE(resumen(), QStringLiteral("2 insumo(s) con diferencia"));
        // Every control on show, the page's and the dialog's, has a name a screen reader says.
        const nombres_accesibles::Revision enLaPagina = nombres_accesibles::revisar(v->window->contentItem());
        QVERIFY2(enLaPagina.sinNombre.isEmpty(), qPrintable(enLaPagina.sinNombre.join(", ")));
        QVERIFY2(enLaPagina.malNombrados.isEmpty(), qPrintable(enLaPagina.malNombrados.join(", ")));
        // Makes sure the walk really reached the page's controls; the two empty lists above would
        // also come from a walk that found nothing.
        QVERIFY(enLaPagina.nombres.contains(QStringLiteral("Guardar ajuste")));
        abrirConfirmacion();
        QQuickItem *arriba = v->window->contentItem();
        while (arriba->parentItem())
            arriba = arriba->parentItem();
        // Walks from the topmost item so that the dialog's controls are included, which is why it
        // runs only once the dialog is open.
        const QStringList sinNombreEnElDialogo = nombres_accesibles::revisar(arriba).sinNombre;
        QVERIFY2(sinNombreEnElDialogo.isEmpty(), qPrintable(sinNombreEnElDialogo.join(", ")));
        // Both lines appear although the search still shows only Arroz.
        QCOMPARE(lineas(), (QStringList{"Arroz: 10 → 12 kg (sube)", "Queso: 2 → 1.500 kg (baja)"}));
        pulsarEnElDialogo("cancelar");
        QVERIFY(ultimoAjuste().isEmpty());
        v->escribir(QStringLiteral("campoBuscar"), QString());
        QTRY_VERIFY(renglon("i-dos"));
        // The field gets back the text as typed, with its comma, and not a rewritten "1.500".
        QCOMPARE(campo("i-dos")->property("text").toString(), QStringLiteral("1,5"));
        QCOMPARE(marca("i-dos")->property("text").toString(), QStringLiteral("-0.500"));
        // A reload of the stock keeps the counts too.
        QVERIFY(esperar(inventario().loadStock(QStringLiteral("branch-centro"))).ok());
        // The reload may rebuild the rows, so the row is awaited again before its field is read.
        QTRY_VERIFY(renglon("i-dos"));
        QCOMPARE(campo("i-dos")->property("text").toString(), QStringLiteral("1,5"));
        QCOMPARE(resumen(), QStringLiteral("2 insumo(s) con diferencia"));
    }

    // The save against the demo stock: what is sent, the busy button, the notice, the emptied fields
    // and the new stock.
    void theCountIsSavedAndTheFieldsEmptied_data() {
        // An empty enviado means that the request must carry no reason key at all, rather than an
        // empty one.
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("enviado");
        QTest::newRow("no reason") << ""
                                   << "";
        QTest::newRow("spaces: no reason") << "   "
                                           << "";
        QTest::newRow("trimmed reason") << "  Conteo de fin de mes "
                                        << "Conteo de fin de mes";
    }
    void theCountIsSavedAndTheFieldsEmptied() {
        QFETCH(QString, motivo);
        QFETCH(QString, enviado);
        // No stock is scripted here, so the screen works on the demo data and the save can really
        // change it.
        abrir();
        QTRY_VERIFY(renglon("ing-leche"));
        // Demo stock: beef 12.5, milk 18, tomato 7.75, eggs 60.
        contar("ing-tomate", "5");
        contar("ing-leche", "20,5");
        // Equal to the recorded 12.5, so it is typed but makes no difference: the summary says 3,
        // not 4, and beef is missing from both the dialog and the request.
        contar("ing-carne-res", "12.5");
        contar("ing-huevo", "48");
        if (!motivo.isEmpty()) v->escribir(QStringLiteral("campoMotivo"), motivo);
        QTRY_COMPARE(resumen(), QStringLiteral("3 insumo(s) con diferencia"));
        QCOMPARE(marca("ing-leche")->property("text").toString(), QStringLiteral("+2.500"));
        QCOMPARE(marca("ing-tomate")->property("text").toString(), QStringLiteral("-2.750"));
        // The picture's name is fixed, so only one of the data rows takes it.
        if (motivo.isEmpty()) capturar(QStringLiteral("ajuste-de-inventario.png"));
        abrirConfirmacion();
        // In the stock's order (by name), not the order typed.
        QCOMPARE(lineas(), (QStringList{"Huevos: 60 → 48 und (baja)", "Leche entera: 18 → 20.500 l (sube)",
                                        "Tomate: 7.750 → 5 kg (baja)"}));
        QCOMPARE(lineasEnPantalla(),
                 (QStringList{"60 → 48 und alerta", "18 → 20.500 l ok", "7.750 → 5 kg alerta"}));
        // The adjustment waits at the server while the busy page is looked at.
        const QString ajuste = b.script({{"method", "POST"},
                                         {"path", "/inventory/adjustments"},
                                         {"passthrough", true},
                                         {"hold", true},
                                         {"times", 1}});
        // The hold must be scripted before this press; otherwise the answer could arrive before
        // the busy state is seen.
        pulsarEnElDialogo("aceptar");
        QTRY_VERIFY(estado()->property("ocupado").toBool());
        QTRY_COMPARE(b.held(ajuste), 1);
        QVERIFY(!puedeGuardar());
        QVERIFY(v->visible(QStringLiteral("progresoGuardar")));
        QVERIFY(!v->visible(QStringLiteral("iconoGuardar")));
        QCOMPARE(b.release(ajuste), 1);
        QTRY_COMPARE(aviso(), QStringLiteral("Se ajustaron 3 insumo(s)"));
        QVERIFY(!estado()->property("ocupado").toBool());
        const QJsonObject pedido = ultimoAjuste();
        // The request carries the quantities counted, not the differences: milk goes as 20.5 and
        // not as 2.5. Comparing whole objects also fails on an unexpected key, such as a reason
        // when none was written.
        QJsonObject esperado{
            {"branchId", "branch-centro"},
            {"items", QJsonArray{QJsonObject{{"ingredientId", "ing-huevo"}, {"countedQuantity", 48}},
                                 QJsonObject{{"ingredientId", "ing-leche"}, {"countedQuantity", 20.5}},
                                 QJsonObject{{"ingredientId", "ing-tomate"}, {"countedQuantity", 5}}}}};
        if (!enviado.isEmpty()) esperado.insert("reason", enviado);
        QCOMPARE(pedido.value("body").toObject(), esperado);
        // Comparing JSON objects ignores the order of their keys, so the order sent is checked on
        // the raw text: branchId, then reason if there is one, then items.
        QVERIFY(pedido.value("rawBody").toString().startsWith(
            enviado.isEmpty() ? R"({"branchId":"branch-centro","items")"
                              : R"({"branchId":"branch-centro","reason")"));
        // Every field is empty, the reason too, and the rows show the stock as it is now.
        QTRY_COMPARE(VentanaQml::buscarItem(renglon("ing-leche"), QStringLiteral("registrado"))
                         ->property("text")
                         .toString(),
                     QStringLiteral("Registrado: 20.500 l"));
        // Beef is in the list too: its field must be emptied even though it was not part of the
        // adjustment.
        for (const char *id : {"ing-tomate", "ing-leche", "ing-carne-res", "ing-huevo"}) {
            QCOMPARE(campo(id)->property("text").toString(), QString());
            QCOMPARE(marca(id)->property("text").toString(), QString());
        }
        QCOMPARE(v->texto(QStringLiteral("campoMotivo")), QString());
        QCOMPARE(resumen(), QStringLiteral("Todavía no hay diferencias"));
        QVERIFY(!puedeGuardar());
    }

    // A refusal and a request without an answer both say why, and the counts stay for another try.
    void aFailedSaveSaysWhyAndKeepsTheCounts_data() {
        // guion holds only the way to fail; the case adds the method and path. An empty mensaje
        // means that some notice must appear, whatever its words.
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("refused") << QJsonObject{{"status", 409},
                                                {"body", QJsonObject{{"message", "Hay un conteo en curso"}}}}
                                 << "Hay un conteo en curso";
        QTest::newRow("no answer") << QJsonObject{{"drop", true}} << "";
    }
    void aFailedSaveSaysWhyAndKeepsTheCounts() {
        QFETCH(QJsonObject, guion);
        QFETCH(QString, mensaje);
        abrir();
        QTRY_VERIFY(renglon("ing-leche"));
        contar("ing-leche", "3");
        QTRY_COMPARE(resumen(), QStringLiteral("1 insumo(s) con diferencia"));
        guion.insert("method", "POST");
        guion.insert("path", "/inventory/adjustments");
        // Lets the same failure answer further requests too, should the save be sent more than
        // once.
        guion.insert("times", 5);
        b.script(guion);
        abrirConfirmacion();
        pulsarEnElDialogo("aceptar");
        QTRY_VERIFY(!aviso().isEmpty());
        if (!mensaje.isEmpty()) QCOMPARE(aviso(), mensaje);
        // For the request without an answer this is what tells the notice apart from a successful
        // one, as its text is not fixed.
        QVERIFY(!aviso().startsWith(QStringLiteral("Se ajustaron")));
        // Enabled again means that the save is no longer busy and the difference is still there,
        // so the person can press once more.
        QTRY_VERIFY(puedeGuardar());
        QCOMPARE(campo("ing-leche")->property("text").toString(), QStringLiteral("3"));
        QCOMPARE(resumen(), QStringLiteral("1 insumo(s) con diferencia"));
        // Nothing changed on the server.
        const QJsonObject inventario = b.state().value("inventory").toObject();
        for (const QJsonValue &s : inventario.value("stock").toArray())
            if (s["branchId"] == "branch-centro" && s["ingredientId"] == "ing-leche")
                QCOMPARE(s["currentStock"].toDouble(), 18.0);
    }

    // A first load that fails says why with "Reintentar", which then shows the rows. The stock another
    // screen left in the holder is no count of this screen's: the failure shows over it too, instead of
    // offering those rows to count against.
    void aFailedFirstLoadOffersToRetry_data() {
        QTest::addColumn<bool>("otraPantallaDejoFilas");
        QTest::newRow("nothing kept") << false;
        QTest::newRow("rows another screen left") << true;
    }
    void aFailedFirstLoadOffersToRetry() {
        QFETCH(bool, otraPantallaDejoFilas);
        if (otraPantallaDejoFilas) {
            // Fills the shared holder before the window exists, as another screen would have done.
            QVERIFY(esperar(inventario().loadStock(QStringLiteral("branch-centro"))).ok());
            QVERIFY(!inventario().stock().isEmpty());
        }
        // Scripted after the load above, since it answers only once and that load would have used
        // it up.
        b.script({{"method", "GET"},
                  {"path", "/inventory/stock"},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Base de datos caída"}}},
                  {"times", 1}});
        // No rows are expected from a load that fails, so only the request and the end of loading
        // are awaited.
        abrir(false);
        QTRY_VERIFY(enLaVista("falloDeCarga")->isVisible());
        QCOMPARE(enLaVista("textoDelFallo")->property("text").toString(),
                 QStringLiteral("Base de datos caída"));
        // A failed load must not pass for an empty inventory, so the two texts never show together
        // here.
        QVERIFY(!enLaVista("textoVacio")->isVisible());
        // The scripted failure is already spent, so this second request gets the demo stock.
        v->pulsar(enLaVista("botonReintentar"));
        QTRY_VERIFY(renglon("ing-leche"));
        QVERIFY(!enLaVista("falloDeCarga")->isVisible());
        // A later failed reload keeps the rows and shows nothing.
        b.script({{"method", "GET"},
                  {"path", "/inventory/stock"},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Otra vez"}}},
                  {"times", 1}});
        // The caller still receives the exception; it is only the screen that stays quiet, because
        // it already has rows to show.
        QVERIFY(esperar(inventario().loadStock(QStringLiteral("branch-centro"))).lanzo<ApiException>());
        QVERIFY(renglon("ing-leche"));
        QVERIFY(!enLaVista("falloDeCarga")->isVisible());
    }

    // With no branch chosen there is nothing to count: the state does not wait for a load that never
    // starts, and its page shows the empty text instead of spinning.
    void withoutABranchNothingIsLoaded() {
        // The session opened at the start of the case has a branch, so it is closed before
        // entering without one.
        QVERIFY(esperar(auth().logout()).ok());
        entrar(kGerente, false);
        QVERIFY(!root->get<BranchProvider>()->hasSelectedBranch());
        {
            // The state is first tried alone, without a page, and the block destroys it before the
            // window creates its own.
            InventoryAdjustmentState estado;
            estado.setInventory(&inventario());
            // Busy from the start, as a page that loads when it opens is.
            QVERIFY(estado.carga()->ocupado());
            // With no branch it must settle within the call itself, neither busy nor failed, so
            // the next two lines check it without waiting.
            estado.carga()->cargar();
            QVERIFY(!estado.carga()->ocupado());
            QVERIFY(!estado.carga()->fallida());
            QTRY_VERIFY(!inventario().loading());
            QCOMPARE(estado.property("filas").value<ModeloDeListaBase *>()->count(), 0);
        }
        // Opened by hand because abrir() waits for a stock request, and this case requires that
        // none is made.
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_inventory_adjustment_screen/Ventana.qml"),
                         {{QStringLiteral("width"), 900}, {QStringLiteral("height"), 1100}}, true));
        QTRY_VERIFY(enLaVista("textoVacio")->isVisible());
        QCOMPARE(enLaVista("textoVacio")->property("text").toString(),
                 QStringLiteral("Sin insumos para contar"));
        QVERIFY(!enLaVista("progresoDeCarga")->isVisible());
        QVERIFY(b.requests(QStringLiteral("method=GET&path=/inventory/stock")).isEmpty());
        capturar(QStringLiteral("ajuste-sin-sucursal.png"));
    }

    void theQuantityText_data() {
        // Whole quantities have no decimals and the rest have three, with a point and no thousands
        // separator. 0.0004 is not whole, so it reads "0.000" and not "0".
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("texto");
        QTest::newRow("3") << 3.0 << "3";
        QTest::newRow("3.25") << 3.25 << "3.250";
        QTest::newRow("0.0004") << 0.0004 << "0.000";
        QTest::newRow("-0.25") << -0.25 << "-0.250";
        QTest::newRow("12000.5") << 12000.5 << "12000.500";
    }
    void theQuantityText() {
        QFETCH(double, cantidad);
        QFETCH(QString, texto);
        QCOMPARE(InventoryAdjustmentState::cantidad(cantidad), texto);
    }
};

// The class with Q_OBJECT lives in this .cpp, so its generated moc code has to be included here,
// after the class.
FOG_QTEST_MAIN(TestInventoryAdjustmentScreen)
#include "tst_inventory_adjustment_screen.moc"
