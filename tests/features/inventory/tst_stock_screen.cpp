// The stock view loaded offscreen in a window like the application's, over the application's own
// inventory holder against the fake back end: the rows with their two-decimal figures and low marks,
// the banner of the lots about to expire, the switch that asks the server for the low rows only, the
// minimum alert's dialog with what it sends and what it says when refused, the actions each permission
// allows, and a first load that failed. With FOGONARO_CAPTURAS set to a folder it also saves the view
// with the banner, in the dark theme, as a picture there.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/inventory/inventory_provider.h"
#include "features/inventory/stock_state.h"
#include "support/await_task.h"
#include "support/cara_del_fallo.h"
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
// The window under test, compiled from this text by VentanaQml. StockScreen is the navigator's
// first page, so at depth 1 paginaActual() is the stock view. The helpers find things by
// objectName, so a name changed here or in the screens must change in them too.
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
        initialItem: StockScreen {}
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// The figures are QJsonValue so that a case can send a number, a decimal in a string such as
// "5.001", or null for a missing alert. The category is null, which puts the row in the "Sin
// categoría" group.
QJsonObject fila(const char *id, const char *nombre, const char *unidad, QJsonValue stock,
                 QJsonValue alerta) {
    return QJsonObject{
        {"ingredientId", id},
        {"branchId", "branch-centro"},
        {"currentStock", stock},
        {"minStockAlert", alerta},
        {"ingredient",
         QJsonObject{{"id", id}, {"name", nombre}, {"unit", unidad}, {"categoryId", QJsonValue()}}}};
}

// The date is the same for any lot while the expected texts change with `dias`, so the banner has
// to word itself from diasParaVencer: -1 gives "vencido", 0 "vence hoy", 3 "en 3 día(s)". Lots
// with the same name also share their id.
QJsonObject lote(const char *nombre, const char *unidad, QJsonValue restante, int dias) {
    return QJsonObject{{"id", QStringLiteral("lote-") + QLatin1String(nombre)},
                       {"ingredientId", QStringLiteral("ing-") + QLatin1String(nombre)},
                       {"ingredientName", nombre},
                       {"unit", unidad},
                       {"cantidadRestante", restante},
                       {"venceEl", "2026-12-20T14:00:00.000Z"},
                       {"diasParaVencer", dias}};
}
} // namespace

// A case scripts the answers it needs on the back end `b`, opens the window with abrir(), and then
// reads the items on screen, the page's state and the requests the back end logged. Scripts for
// the first load must come before abrir(), because the screen asks for its data as it opens. The
// window `v` and the application `root` are shared by the helpers, so those that go through `v`
// need an open window.
class TestStockScreen : public PantallaSobreLaApp {
    Q_OBJECT

    InventoryProvider &inventario() { return *root->get<InventoryProvider>(); }
    // A sign-in as the demo's cashier, given these permissions instead of the cashier's own.
    void entrarConPermisos(const QJsonArray &permisos) {
        // A case starts signed in as the manager, so that session is closed before the cashier's
        // begins.
        if (auth().signedIn()) QVERIFY(esperar(auth().logout()).ok());
        // The permissions are set before the sign-in, so the new session starts with them.
        b.control("PATCH", QStringLiteral("/__test/users/user-cajero"),
                  QJsonObject{{"permissions", permisos}});
        entrar(kCajero);
    }
    // Opens the window and returns when the first stock load is over. It needs a session with a
    // branch chosen: without one no stock is asked for and the first wait would time out.
    void abrir(int ancho = 1280, int alto = 800) {
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_stock_screen/Ventana.qml"),
                         {{QStringLiteral("width"), ancho}, {QStringLiteral("height"), alto}}, true));
        // The request is awaited before loading() is read, since loading() is also false before
        // the load has begun and the second wait would pass too early.
        QTRY_VERIFY(!pedidosDeStock().isEmpty());
        QTRY_VERIFY(!inventario().loading());
    }
    // The log grows through a case, so callers either look at its last entry or compare its size
    // with one taken earlier.
    QJsonArray pedidosDeStock() { return b.requests(QStringLiteral("method=GET&path=/inventory/stock")); }
    // The ingredient's id sits in the middle of the path, so the requests are picked by their
    // ending. The suffix also leaves out other PATCH calls, such as the one that sets a user's
    // permissions.
    QJsonArray cambiosDeAlerta() {
        QJsonArray out;
        for (const QJsonValue &r : b.requests(QStringLiteral("method=PATCH")))
            if (r.toObject().value("path").toString().endsWith(QStringLiteral("/min-alert")))
                out.push_back(r);
        return out;
    }
    QObject *estado() const { return v->paginaActual()->property("estado").value<QObject *>(); }
    // Reads the groups from the state's model and not from the items drawn, so columns out of
    // sight count as well. A page without that model gives an empty list.
    QList<GrupoDeStock> gruposDelEstado() const {
        auto *modelo = estado()->property("grupos").value<ModeloDeListaBase *>();
        QList<GrupoDeStock> grupos;
        for (int i = 0; modelo && i < modelo->count(); ++i)
            grupos << modelo->get(i).value<GrupoDeStock>();
        return grupos;
    }
    // The load's face below the switch (the page's own is not used here).
    QQuickItem *enLaVista(const char *nombre) const {
        return VentanaQml::buscarItem(v->enLaPagina(QStringLiteral("vistaDelStock")), QLatin1String(nombre));
    }
    // An item that does not exist counts as not visible, so a negated check passes both for a
    // hidden item and for one that was not created.
    bool visibleEnLaVista(const char *nombre) const {
        QQuickItem *i = enLaVista(nombre);
        return i && i->isVisible();
    }
    // Null when there is no such row, which the cases use to tell that an ingredient has left the
    // list.
    QQuickItem *renglon(const QString &id) const { return v->buscar(QStringLiteral("fila_") + id); }
    // The placeholder for a missing item keeps it apart from an item whose text is empty, and
    // shows up as such in a failed comparison.
    QString textoEn(const QString &id, const char *parte) const {
        QQuickItem *i = VentanaQml::buscarItem(renglon(id), QString::fromLatin1(parte));
        return i ? i->property("text").toString() : QStringLiteral("<no está>");
    }
    QObject *avisos() const { return v->raiz->findChild<QObject *>(QStringLiteral("snackBarHost")); }
    // Empty while no message has been shown, which is how a case checks that nothing was
    // announced.
    QString aviso() const { return avisos()->property("texto").toString(); }
    // Taken from the window's own engine, so the colours compared are those of the instance its
    // QML uses.
    EstadosQml *estados() const {
        return v->engine.singletonInstance<EstadosQml *>(qmlTypeId("Fogonaro", 1, 0, "Estados"));
    }
    // Turns a colour into a word so that it can sit in the expected rows as text. The match is
    // exact, and any other shade gives "otro", which no case expects.
    QString nombreDelColor(const QColor &c) const {
        if (c == estados()->alerta()) return QStringLiteral("alerta");
        if (c == estados()->aviso()) return QStringLiteral("aviso");
        return QStringLiteral("otro");
    }
    // A popup is a QObject and not an item, so it is looked up among the page's object children
    // instead of its visual ones.
    QObject *dialogo() const {
        return v->paginaActual()->findChild<QObject *>(QStringLiteral("dialogoDeAlerta"));
    }
    // Popups are drawn in the window's overlay, outside the page, so the search climbs to the
    // topmost item and goes down from there. The dialog has to be open for its field and footer to
    // be found this way.
    QQuickItem *enLaVentana(const QString &nombre) const {
        QQuickItem *arriba = v->window->contentItem();
        while (arriba->parentItem())
            arriba = arriba->parentItem();
        return buscarVisible(arriba, nombre);
    }
    // Taps a row and, when the dialog opens, types `texto` and presses "Guardar".
    void fijarAlerta(const QString &id, const QString &texto) {
        v->pulsar(renglon(id));
        QTRY_VERIFY(dialogo()->property("opened").toBool());
        QQuickItem *campo = enLaVentana(QStringLiteral("campoDeAlerta"));
        QVERIFY(campo);
        // Clears the pre-filled alert so that the keys typed make up the whole text; otherwise "1"
        // would be added to "2.0".
        campo->setProperty("text", QString());
        // Keys go to the item with the focus, so typing before the field has it would lose them.
        QTRY_VERIFY(campo->hasActiveFocus());
        v->teclear(texto);
        // The field must hold even "2,5" or "cinco" as typed. This way a case where nothing is
        // sent tests how the text is read, not a filter on the keys.
        QCOMPARE(campo->property("text").toString(), texto);
        QQuickItem *guardar = nullptr;
        // The assignment is inside the macro so that the lookup is repeated until the button is
        // there.
        QTRY_VERIFY((guardar = VentanaQml::buscarItem(enLaVentana(QStringLiteral("pieDeAlerta")),
                                                      QStringLiteral("aceptar"))));
        v->pulsar(guardar);
        // `opened` turns false as soon as the closing transition starts, while `visible` lasts
        // until it ends, so this waits for the dialog to be fully gone before the next tap.
        QTRY_VERIFY(!dialogo()->property("visible").toBool());
    }
    // Without the variable it returns at once, so an ordinary run neither waits nor writes. The
    // folder must already exist, since QImage::save does not create it and the case would fail.
    void capturar(const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(300);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }

    // The theme is put back to light because one case changes it to dark and another compares
    // colours with AppTheme::light(). The manager then signs in with a branch chosen, and may edit
    // alerts.
    void alEmpezarCaso() override {
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        entrar(kGerente);
    }

private slots:
    // Each row's figures with two decimals, and the red bold stock only at or under an alert it has.
    void aRowShowsItsFiguresAndItsLowMark_data() {
        QTest::addColumn<QJsonValue>("stock");
        QTest::addColumn<QJsonValue>("alerta");
        QTest::addColumn<QString>("subtitulo");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<bool>("bajo");
        QTest::newRow("4 under 5") << QJsonValue(4) << QJsonValue(5) << "Alerta mínima: 5.00 kg"
                                   << "4.00 kg" << true;
        // The limit itself is low: the comparison is "at or under", so 5 at an alert of 5 is
        // marked.
        QTest::newRow("5 at 5") << QJsonValue(5) << QJsonValue(5) << "Alerta mínima: 5.00 kg"
                                << "5.00 kg" << true;
        // Both figures read 5.00 on screen, yet the row is not low: the mark compares 5.001 with
        // 5.000 before rounding. It also covers decimals that arrive as strings.
        QTest::newRow("5.001 over 5")
            << QJsonValue("5.001") << QJsonValue("5.000") << "Alerta mínima: 5.00 kg"
            << "5.00 kg" << false;
        // With no alert a row is not low whatever its stock, even below zero, and the subtitle
        // shows a dash in place of the figure.
        QTest::newRow("-3 without alert") << QJsonValue(-3) << QJsonValue() << "Alerta mínima: - kg"
                                          << "-3.00 kg" << false;
        // An alert of 0 is an alert and not a missing one, so a stock of 0 is marked low.
        QTest::newRow("0 at 0") << QJsonValue(0) << QJsonValue(0) << "Alerta mínima: 0.00 kg"
                                << "0.00 kg" << true;
        QTest::newRow("2.5, no grouping")
            << QJsonValue(1234.5) << QJsonValue(2.25) << "Alerta mínima: 2.25 kg"
            << "1234.50 kg" << false;
        // Rounding -0.001 to two decimals would leave "-0.00"; the sign has to go.
        QTest::newRow("-0.001 reads as zero") << QJsonValue(-0.001) << QJsonValue() << "Alerta mínima: - kg"
                                              << "0.00 kg" << false;
    }
    void aRowShowsItsFiguresAndItsLowMark() {
        QFETCH(QJsonValue, stock);
        QFETCH(QJsonValue, alerta);
        QFETCH(QString, subtitulo);
        QFETCH(QString, cantidad);
        QFETCH(bool, bajo);
        // Scripted before the window opens, so the first load already brings this single row in
        // place of the demo's stock.
        b.script({{"method", "GET"},
                  {"path", "/inventory/stock"},
                  {"body", QJsonArray{fila("i-uno", "Arroz", "kg", stock, alerta)}}});
        abrir();
        QTRY_VERIFY(renglon("i-uno"));
        QCOMPARE(textoEn("i-uno", "nombre"), QStringLiteral("Arroz"));
        QCOMPARE(textoEn("i-uno", "subtitulo"), subtitulo);
        QCOMPARE(textoEn("i-uno", "cantidad"), cantidad);
        QQuickItem *cifra = VentanaQml::buscarItem(renglon("i-uno"), QStringLiteral("cantidad"));
        const QColor color = cifra->property("color").value<QColor>();
        const QFont letra = cifra->property("font").value<QFont>();
        // Compared as booleans so that the check works both ways: a low row must be red and bold,
        // and any other must be neither.
        QCOMPARE(color == estados()->alerta(), bajo);
        QCOMPARE(letra.weight() == QFont::Bold, bajo);
        // A row without a category goes to the last group.
        QVERIFY(v->buscar(QStringLiteral("grupos")));
        const QList<GrupoDeStock> grupos = gruposDelEstado();
        QCOMPARE(grupos.last().titulo, QStringLiteral("Sin categoría"));
    }

    // The banner from the server's list: its title and colour, at most six rows, and the count of the rest.
    void theBannerSaysWhatExpires_data() {
        QTest::addColumn<QJsonArray>("lotes");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("icono");
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<QString>("resto");
        QJsonArray siete;
        for (int i = 0; i < 7; ++i)
            siete.push_back(lote("Leche", "l", i + 1, i + 1));
        // The first six lots in the order sent, from "Leche — 1 l | en 1 día(s) | aviso" up to 6
        // l; the seventh is left to the closing line "y 1 más".
        QStringList seis;
        for (int i = 0; i < 6; ++i)
            seis << QStringLiteral("Leche — %1 l | en %1 día(s) | aviso").arg(i + 1);
        QTest::newRow("seven lots: six and one more") << siete << "Se vence pronto"
                                                      << "aviso"
                                                      << "schedule" << seis << "y 1 más";
        // The title counts the expired lots alone: two at -1 day out of four, while the one at 0
        // days still "vence hoy". Whole amounts drop their decimals, so "3.000" reads 3, and the
        // rest keep two, so 2.5 reads 2.50.
        QTest::newRow("two expired: red")
            << QJsonArray{lote("Queso", "kg", 2, -1), lote("Pollo", "kg", 2.25, -1),
                          lote("Leche", "l", 2.5, 0), lote("Carne", "kg", "3.000", 3)}
            << "Hay 2 tanda(s) vencida(s)"
            << "alerta"
            << "error"
            << QStringList{"Queso — 2 kg | vencido | alerta", "Pollo — 2.25 kg | vencido | alerta",
                           "Leche — 2.50 l | vence hoy | aviso", "Carne — 3 kg | en 3 día(s) | aviso"}
            << "";
        // Six is the most the banner lists, so nothing is left over to count. The expired lot
        // comes last and stays last, which shows that the server's order is kept, yet it is enough
        // to turn the title red. Its 0.126 rounds to 0.13.
        QTest::newRow("six lots: no closing line")
            << QJsonArray{lote("A", "kg", 1, 1), lote("B", "kg", 1, 1), lote("C", "kg", 1, 1),
                          lote("D", "kg", 1, 1), lote("E", "kg", 1, 1), lote("F", "kg", 0.126, -3)}
            << "Hay 1 tanda(s) vencida(s)"
            << "alerta"
            << "error" << QStringList{"A — 1 kg | en 1 día(s) | aviso", "B — 1 kg | en 1 día(s) | aviso",
                                      "C — 1 kg | en 1 día(s) | aviso", "D — 1 kg | en 1 día(s) | aviso",
                                      "E — 1 kg | en 1 día(s) | aviso", "F — 0.13 kg | vencido | alerta"}
            << "";
        QTest::newRow("nothing expires: no banner") << QJsonArray() << ""
                                                    << ""
                                                    << "" << QStringList() << "";
    }
    void theBannerSaysWhatExpires() {
        QFETCH(QJsonArray, lotes);
        QFETCH(QString, titulo);
        QFETCH(QString, color);
        QFETCH(QString, icono);
        QFETCH(QStringList, filas);
        QFETCH(QString, resto);
        b.script({{"method", "GET"}, {"path", "/inventory/vencimientos"}, {"body", lotes}});
        abrir();
        // abrir() waits for the stock alone; the lots are a separate request that has to be
        // awaited here.
        QTRY_VERIFY(b.requests(QStringLiteral("method=GET&path=/inventory/vencimientos")).size() >= 1);
        QQuickItem *banner = v->enLaPagina(QStringLiteral("bannerDeVencimientos"));
        QVERIFY(banner);
        // The demo's stock is on show whatever the banner holds.
        QTRY_VERIFY(renglon("ing-carne-res"));
        if (lotes.isEmpty()) {
            QTRY_VERIFY(!banner->isVisible());
            // No space left for it either: the search sits at the top.
            QVERIFY(v->enLaPagina(QStringLiteral("campoBuscar"))->y() <= 8.5);
            return;
        }
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(v->texto(QStringLiteral("tituloDelBanner")), titulo);
        QCOMPARE(nombreDelColor(
                     v->enLaPagina(QStringLiteral("tituloDelBanner"))->property("color").value<QColor>()),
                 color);
        QCOMPARE(v->enLaPagina(QStringLiteral("iconoDelBanner"))->property("nombre").toString(), icono);
        QStringList enPantalla;
        // Goes through lote_0, lote_1 and so on until one is missing, with no limit of its own. A
        // seventh row drawn by mistake would therefore be collected and break the comparison.
        for (int i = 0;; ++i) {
            QQuickItem *renglonDelLote =
                VentanaQml::buscarItem(banner, QStringLiteral("lote_") + QString::number(i));
            if (!renglonDelLote) break;
            QQuickItem *cuando = VentanaQml::buscarItem(renglonDelLote, QStringLiteral("cuandoVence"));
            // Joined in the same "text | when | colour" form as the expected rows.
            enPantalla << VentanaQml::buscarItem(renglonDelLote, QStringLiteral("textoDelLote"))
                                  ->property("text")
                                  .toString() +
                              " | " + cuando->property("text").toString() + " | " +
                              nombreDelColor(cuando->property("color").value<QColor>());
        }
        QCOMPARE(enPantalla, filas);
        // An empty `resto` means that the closing line must be hidden; its text is compared just
        // when there is one.
        QCOMPARE(v->visible(QStringLiteral("restoDelBanner")), !resto.isEmpty());
        if (!resto.isEmpty()) QCOMPARE(v->texto(QStringLiteral("restoDelBanner")), resto);
    }

    // The switch asks the server for the low rows; an alert changed with it on ends filtered again.
    void theSwitchFiltersOnTheServer() {
        abrir();
        QTRY_VERIFY(renglon("ing-carne-res"));
        // The parameter is sent even with the switch off, as "false", rather than left out.
        QCOMPARE(
            pedidosDeStock().last().toObject().value("query").toObject().value("lowStockOnly").toString(),
            QStringLiteral("false"));
        v->pulsar(QStringLiteral("interruptorStockBajo"));
        QTRY_COMPARE(
            pedidosDeStock().last().toObject().value("query").toObject().value("lowStockOnly").toString(),
            QStringLiteral("true"));
        QTRY_VERIFY(!inventario().loading());
        // Centro's demo: beef 12.5 over 5 leaves, chicken 3.2 under 4 and cheese 2 at 2 stay.
        QTRY_VERIFY(!renglon("ing-carne-res"));
        QVERIFY(renglon("ing-pollo"));
        QVERIFY(renglon("ing-queso"));
        // Cheese's alert down to 1: the list is asked again with the switch, and cheese leaves it.
        const qsizetype antes = pedidosDeStock().size();
        fijarAlerta(QStringLiteral("ing-queso"), QStringLiteral("1"));
        // At least two more stock requests are awaited, and then the last is examined. Stopping at
        // the first could catch the list before its final, filtered load.
        QTRY_VERIFY(pedidosDeStock().size() >= antes + 2);
        QTRY_VERIFY(!inventario().loading());
        QCOMPARE(
            pedidosDeStock().last().toObject().value("query").toObject().value("lowStockOnly").toString(),
            QStringLiteral("true"));
        // Its stock of 2 is now over the alert of 1, so the filtered list no longer holds it,
        // while chicken's 3.2 under 4 remains.
        QTRY_VERIFY(!renglon("ing-queso"));
        QVERIFY(renglon("ing-pollo"));
        v->pulsar(QStringLiteral("interruptorStockBajo"));
        QTRY_COMPARE(
            pedidosDeStock().last().toObject().value("query").toObject().value("lowStockOnly").toString(),
            QStringLiteral("false"));
        QTRY_VERIFY(renglon("ing-carne-res"));
        // Read after a fresh unfiltered load, so the new alert has to come back from the server.
        QCOMPARE(textoEn("ing-queso", "subtitulo"), QStringLiteral("Alerta mínima: 1.00 kg"));
    }

    // The dialog is pre-filled with the alert as a plain decimal; a point is the only separator read.
    void theAlertDialogReadsAPointedNumber_data() {
        // A null in `enviado` stands for "no request expected". `prellenado` is the text the field
        // opens with: one decimal, "5.0", unlike the row's "5.00", or empty when there is no
        // alert.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("prellenado");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QJsonValue>("enviado");
        QTest::addColumn<QString>("subtitulo");
        // Centro's demo: beef's alert is 5, oil has none.
        QTest::newRow("2.5 is sent") << "ing-carne-res"
                                     << "5.0"
                                     << "2.5" << QJsonValue(2.5) << "Alerta mínima: 2.50 kg";
        QTest::newRow("2,5 sends nothing") << "ing-carne-res"
                                           << "5.0"
                                           << "2,5" << QJsonValue() << "Alerta mínima: 5.00 kg";
        QTest::newRow("empty sends nothing") << "ing-carne-res"
                                             << "5.0"
                                             << "" << QJsonValue() << "Alerta mínima: 5.00 kg";
        QTest::newRow("a word sends nothing") << "ing-carne-res"
                                              << "5.0"
                                              << "cinco" << QJsonValue() << "Alerta mínima: 5.00 kg";
        QTest::newRow("inf sends nothing") << "ing-carne-res"
                                           << "5.0"
                                           << "inf" << QJsonValue() << "Alerta mínima: 5.00 kg";
        // The spaces around the number are ignored when it is read, and an ingredient without an
        // alert gets its first one.
        QTest::newRow("spaces around 7") << "ing-aceite"
                                         << ""
                                         << " 7 " << QJsonValue(7) << "Alerta mínima: 7.00 l";
        // Rounding belongs to the display: 0.129 is sent whole and the row then shows 0.13.
        QTest::newRow("0.129 sent as typed") << "ing-aceite"
                                             << ""
                                             << "0.129" << QJsonValue(0.129) << "Alerta mínima: 0.13 l";
    }
    void theAlertDialogReadsAPointedNumber() {
        QFETCH(QString, id);
        QFETCH(QString, prellenado);
        QFETCH(QString, tecleado);
        QFETCH(QJsonValue, enviado);
        QFETCH(QString, subtitulo);
        // Wide enough for the last column, "Sin categoría", to be in sight.
        abrir(1700);
        QTRY_VERIFY(renglon(id));
        // The dialog is opened once to look at it and cancelled, and fijarAlerta() then opens it
        // again. Since the changes are counted at the end, a request sent by the cancel would show
        // up there.
        v->pulsar(renglon(id));
        QTRY_VERIFY(dialogo()->property("opened").toBool());
        QQuickItem *campo = enLaVentana(QStringLiteral("campoDeAlerta"));
        QCOMPARE(campo->property("text").toString(), prellenado);
        QVERIFY(dialogo()->property("title").toString().startsWith(QStringLiteral("Alerta mínima — ")));
        QCOMPARE(campo->property("placeholderText").toString(), id == "ing-aceite"
                                                                    ? QStringLiteral("Cantidad mínima (l)")
                                                                    : QStringLiteral("Cantidad mínima (kg)"));
        // Every control of the dialog has a name a screen reader says.
        QQuickItem *arriba = v->window->contentItem();
        while (arriba->parentItem())
            arriba = arriba->parentItem();
        // Checked from the topmost item while the dialog is open, because its controls are in the
        // overlay and not under the page.
        const QStringList sinNombre = nombres_accesibles::revisar(arriba).sinNombre;
        QVERIFY2(sinNombre.isEmpty(), qPrintable(sinNombre.join(", ")));
        QQuickItem *cancelar =
            VentanaQml::buscarItem(enLaVentana(QStringLiteral("pieDeAlerta")), QStringLiteral("cancelar"));
        v->pulsar(cancelar);
        QTRY_VERIFY(!dialogo()->property("visible").toBool());
        fijarAlerta(id, tecleado);
        if (enviado.isUndefined() || enviado.isNull()) {
            // A later round trip through the same client comes back after anything sent before it.
            QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
            QCOMPARE(cambiosDeAlerta().size(), 0);
        } else {
            // Exactly one: the cancelled opening before it must not have sent anything.
            QTRY_COMPARE(cambiosDeAlerta().size(), 1);
            const QJsonObject cuerpo = cambiosDeAlerta().first().toObject().value("body").toObject();
            QCOMPARE(cuerpo.value("branchId").toString(), QStringLiteral("branch-centro"));
            QCOMPARE(cuerpo.value("minStockAlert").toDouble(), enviado.toDouble());
        }
        QTRY_COMPARE(textoEn(id, "subtitulo"), subtitulo);
        // No message in either outcome: a change that went through is seen in the row, and a text
        // that could not be read is dropped in silence.
        QCOMPARE(aviso(), QString());
    }

    // A refused or unanswered change says why, and the alert stays as it was.
    void aFailedAlertChangeSaysWhy_data() {
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("refused") << QJsonObject{{"status", 400},
                                                {"body",
                                                 QJsonObject{{"message", "La alerta no puede ser negativa"}}}}
                                 << "La alerta no puede ser negativa";
        // An empty message means that some text must appear without fixing which, as there is no
        // answer from the server to quote.
        QTest::newRow("dropped") << QJsonObject{{"drop", true}} << "";
    }
    void aFailedAlertChangeSaysWhy() {
        QFETCH(QJsonObject, respuesta);
        QFETCH(QString, mensaje);
        // The row gives just the outcome; the method and path added here tie it to the change of
        // beef's alert, so the loads still get their usual answers.
        QJsonObject guion = respuesta;
        guion.insert("method", "PATCH");
        guion.insert("path", "/inventory/stock/ing-carne-res/min-alert");
        b.script(guion);
        abrir();
        QTRY_VERIFY(renglon("ing-carne-res"));
        fijarAlerta(QStringLiteral("ing-carne-res"), QStringLiteral("8"));
        QTRY_VERIFY(!aviso().isEmpty());
        if (!mensaje.isEmpty()) QCOMPARE(aviso(), mensaje);
        // The row must not be left showing the 8 that was typed.
        QCOMPARE(textoEn("ing-carne-res", "subtitulo"), QStringLiteral("Alerta mínima: 5.00 kg"));
    }

    // Each permission shows its action; without "inventory.manage" a tap opens nothing.
    void theActionsFollowThePermissions_data() {
        QTest::addColumn<QJsonArray>("permisos");
        QTest::addColumn<bool>("ajuste");
        QTest::addColumn<bool>("movimiento");
        QTest::addColumn<bool>("editar");
        // Recording a movement and editing an alert are separate: waste allows the first and
        // leaves the tap on a row without effect.
        QTest::newRow("waste only") << QJsonArray{"inventory.waste"} << false << true << false;
        QTest::newRow("adjust only") << QJsonArray{"inventory.adjust"} << true << false << false;
        // Managing does not include adjusting: that button needs "inventory.adjust" as well, as
        // the next row shows.
        QTest::newRow("manage") << QJsonArray{"inventory.manage"} << false << true << true;
        QTest::newRow("manage and adjust")
            << QJsonArray{"inventory.manage", "inventory.adjust"} << true << true << true;
        QTest::newRow("a look only") << QJsonArray{"inventory.view"} << false << false << false;
    }
    void theActionsFollowThePermissions() {
        QFETCH(QJsonArray, permisos);
        QFETCH(bool, ajuste);
        QFETCH(bool, movimiento);
        QFETCH(bool, editar);
        // Done before abrir() so that the screen is built under the cashier's session.
        entrarConPermisos(permisos);
        abrir();
        QTRY_VERIFY(renglon("ing-carne-res"));
        QCOMPARE(v->visible(QStringLiteral("botonAjuste")), ajuste);
        QCOMPARE(v->visible(QStringLiteral("botonMovimiento")), movimiento);
        v->pulsar(renglon("ing-carne-res"));
        if (editar) {
            QTRY_VERIFY(dialogo()->property("opened").toBool());
        } else {
            // A dialog shows at the press itself: nothing to wait for after it.
            QVERIFY(!dialogo()->property("visible").toBool());
        }
    }

    // The count page opened from the bar; when it closes the stock and the lots are loaded again.
    void aClosedChildPageLoadsAgain() {
        abrir();
        QTRY_VERIFY(renglon("ing-carne-res"));
        // Both counts are taken before the child page opens and serve as the marks that later
        // requests must pass.
        const qsizetype stock = pedidosDeStock().size();
        const qsizetype lotes = b.requests(QStringLiteral("method=GET&path=/inventory/vencimientos")).size();
        v->pulsar(QStringLiteral("botonAjuste"));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        QCOMPARE(v->paginaActual()->objectName(), QStringLiteral("inventoryAdjustmentScreen"));
        QTRY_VERIFY(!inventario().loading());
        // Counted again once the count page has finished its own load. Without this second mark,
        // that load would pass for the one expected on the way back.
        const qsizetype delAjuste = pedidosDeStock().size();
        QVERIFY(delAjuste > stock);
        v->pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v->profundidad(), 1);
        QTRY_VERIFY(pedidosDeStock().size() > delAjuste);
        QTRY_VERIFY(b.requests(QStringLiteral("method=GET&path=/inventory/vencimientos")).size() > lotes);
    }

    // A first load that failed is no empty stock: it says why and offers to try again.
    void aFailedFirstLoadOffersRetry_data() {
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::newRow("refused") << QJsonObject{{"status", 500},
                                                {"body", QJsonObject{{"message", "Falla del servidor"}}}};
        QTest::newRow("dropped") << QJsonObject{{"drop", true}};
        // An answer that arrives but is an object where a list is expected counts as a failed load
        // too, not as an empty stock.
        QTest::newRow("unreadable") << QJsonObject{{"body", QJsonObject{{"no", "es una lista"}}}};
    }
    void aFailedFirstLoadOffersRetry() {
        QFETCH(QJsonObject, respuesta);
        QJsonObject guion = respuesta;
        guion.insert("method", "GET");
        guion.insert("path", "/inventory/stock");
        // Just the first request fails, so "Reintentar" gets the demo's stock.
        guion.insert("times", 1);
        b.script(guion);
        abrir();
        QTRY_VERIFY(visibleEnLaVista("falloDeCarga"));
        QVERIFY(!enLaVista("textoDelFallo")->property("text").toString().isEmpty());
        // The quiet face: the message in the text colour over an outlined "Reintentar".
        QCOMPARE(caraDelFallo(enLaVista("textoDelFallo"), enLaVista("botonReintentar"), AppTheme::light()),
                 QStringLiteral("sereno"));
        // The failure takes the place of both the empty text and the groups; showing either beside
        // it would pass off the stock as known.
        QVERIFY(!visibleEnLaVista("textoVacio"));
        QVERIFY(!v->visible(QStringLiteral("grupos")));
        // The rows would all write to the same file name, so just one of them takes the picture.
        if (QTest::currentDataTag() == QByteArrayLiteral("refused"))
            capturar(QStringLiteral("fallo-de-carga-stock.png"));
        v->pulsar(enLaVista("botonReintentar"));
        QTRY_VERIFY(renglon("ing-carne-res"));
        QVERIFY(!visibleEnLaVista("falloDeCarga"));
        // A later failure leaves the list shown as it was.
        b.script({{"method", "GET"}, {"path", "/inventory/stock"}, {"status", 500}, {"times", 1}});
        v->pulsar(QStringLiteral("interruptorStockBajo"));
        QTRY_COMPARE(
            pedidosDeStock().last().toObject().value("query").toObject().value("lowStockOnly").toString(),
            QStringLiteral("true"));
        QTRY_VERIFY(!inventario().loading());
        // Beef, at 12.5 over 5, is not low, so a filtered answer would have removed it. Its row
        // still being there shows that the earlier list was kept.
        QVERIFY(renglon("ing-carne-res"));
        QVERIFY(!visibleEnLaVista("falloDeCarga"));
    }

    // The search keeps the rows whose name holds it, whatever the case; an empty stock says so.
    void theSearchAndTheEmptyStock() {
        abrir();
        QTRY_VERIFY(renglon("ing-carne-res"));
        v->escribir(QStringLiteral("campoBuscar"), QStringLiteral("LECHE"));
        QTRY_VERIFY(!renglon("ing-carne-res"));
        QVERIFY(renglon("ing-leche"));
        // Every category keeps its column, with its empty text.
        QStringList titulos;
        for (const GrupoDeStock &g : gruposDelEstado())
            titulos << g.titulo + ":" + QString::number(g.filas->count());
        // The demo's categories keep their columns even with no match, while "Sin categoría",
        // where oil sits, disappears once none of its rows matches.
        QCOMPARE(titulos, (QStringList{"Carnes:0", "Lácteos:1", "Verduras:0", "Bebidas:0"}));
        const QJsonArray vacio;
        b.script({{"method", "GET"}, {"path", "/inventory/stock"}, {"body", vacio}});
        // The categories are emptied as well, because each would keep its column and the view
        // would not count as empty.
        b.script({{"method", "GET"}, {"path", "/inventory/ingredient-categories"}, {"body", vacio}});
        // The switch reloads the stock, so the categories are loaded again by hand before it is
        // pressed.
        QVERIFY(esperar(inventario().loadIngredientCategories()).ok());
        v->pulsar(QStringLiteral("interruptorStockBajo"));
        QTRY_VERIFY(visibleEnLaVista("textoVacio"));
        QCOMPARE(enLaVista("textoVacio")->property("text").toString(), QStringLiteral("Sin insumos todavía"));
        QVERIFY(!visibleEnLaVista("falloDeCarga"));
    }

    // With no branch chosen nothing is asked for: the state does not wait for a load that never
    // starts, and its screen shows the empty text instead of spinning.
    void withoutABranchNothingIsLoaded() {
        QVERIFY(esperar(auth().logout()).ok());
        // The false signs in without choosing a branch, which the next line confirms.
        entrar(kGerente, false);
        QVERIFY(!root->get<BranchProvider>()->hasSelectedBranch());
        // No categories either, so not even an empty column is shown.
        b.script({{"method", "GET"}, {"path", "/inventory/ingredient-categories"}, {"body", QJsonArray()}});
        {
            // A state of its own, with no screen, so that its flags can be read at each step. The
            // block ends its life before the window creates another over the same inventory.
            StockState estado;
            estado.setInventory(&inventario());
            // Busy from the start, as a page that loads when it opens is.
            QVERIFY(estado.carga()->ocupado());
            estado.carga()->cargar();
            // Read straight after cargar(), with no wait: without a branch the load has to end
            // there and then, and not as a failure.
            QVERIFY(!estado.carga()->ocupado());
            QVERIFY(!estado.carga()->fallida());
            // The categories are asked for even without a branch, so that request is awaited
            // before the groups are counted.
            QTRY_VERIFY(
                !b.requests(QStringLiteral("method=GET&path=/inventory/ingredient-categories")).isEmpty());
            QTRY_VERIFY(!inventario().loading());
            QCOMPARE(estado.grupos().count(), 0);
            // Changing the filter is another way into a load, and it must not leave the state busy
            // either.
            estado.fijarSoloStockBajo(true);
            QVERIFY(!estado.carga()->ocupado());
        }
        // Opened by hand because abrir() waits for a stock request, and here none is made.
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_stock_screen/Ventana.qml"),
                         {{QStringLiteral("width"), 1280}, {QStringLiteral("height"), 800}}, true));
        QTRY_VERIFY(visibleEnLaVista("textoVacio"));
        QCOMPARE(enLaVista("textoVacio")->property("text").toString(), QStringLiteral("Sin insumos todavía"));
        QVERIFY(!visibleEnLaVista("progresoDeCarga"));
        QVERIFY(!visibleEnLaVista("falloDeCarga"));
        // Checked at the end so that it covers both the state on its own and the screen.
        QVERIFY(pedidosDeStock().isEmpty());
        QVERIFY(b.requests(QStringLiteral("method=GET&path=/inventory/vencimientos")).isEmpty());
        capturar(QStringLiteral("stock-sin-sucursal.png"));
    }

    // Every control on show has a name; the dark view with the expiring lots, for a person to look at.
    void theDarkViewWithTheBanner() {
        // Set before the window opens, so the view is built dark from the start.
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("oscuro"));
        // Seven lots, one more than the banner lists, with one expired, one due today and the rest
        // still to come, so the picture shows the three wordings and the closing line.
        b.script(
            {{"method", "GET"},
             {"path", "/inventory/vencimientos"},
             {"body", QJsonArray{lote("Queso campesino", "kg", 0.75, -2), lote("Leche entera", "l", 6, 0),
                                 lote("Pechuga de pollo", "kg", 3.2, 3),
                                 lote("Hogao de la casa", "l", 1.5, 4), lote("Queso campesino", "kg", 2, 5),
                                 lote("Carne de res", "kg", 12.5, 6), lote("Leche entera", "l", 12, 7)}}});
        abrir();
        QTRY_VERIFY(renglon("ing-pollo"));
        QTRY_VERIFY(v->visible(QStringLiteral("bannerDeVencimientos")));
        QCOMPARE(v->texto(QStringLiteral("restoDelBanner")), QStringLiteral("y 1 más"));
        const nombres_accesibles::Revision revision = nombres_accesibles::revisar(v->window->contentItem());
        QVERIFY2(revision.sinNombre.isEmpty(), qPrintable(revision.sinNombre.join(", ")));
        QVERIFY2(revision.malNombrados.isEmpty(), qPrintable(revision.malNombrados.join(", ")));
        // Two names known to be on screen, which show that the check really went through the
        // controls: its two lists would also be empty if it had found none.
        QVERIFY(revision.nombres.contains(QStringLiteral("Registrar movimiento")));
        QVERIFY(revision.nombres.contains(QStringLiteral("Solo stock bajo")));
        capturar(QStringLiteral("stock-con-vencimientos-oscuro.png"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output has to be included here, after its
// definition.
FOG_QTEST_MAIN(TestStockScreen)
#include "tst_stock_screen.moc"
