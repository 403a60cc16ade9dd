// The takeout and delivery list as QML, offscreen in a window like the application's, over the root's
// orders holder and the fake back end's demo orders: sections and rows as drawn, the empty and the
// failed list, "Entregado", the pages a row and the new-order dialog open (a page of the test's own
// that records what it was given) and the reload when they close. With FOGONARO_CAPTURAS naming a
// folder, it also saves the screenshots of the list (dark) and of the dialog (text scale 1.3).
#include "app/fogonaro_app.h"
#include "core/net/server_address.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/menu/menu_provider.h"
#include "features/orders/orders_provider.h"
#include "features/orders/takeout_delivery_state.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QQmlProperty>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Both screens the list can open get the one url in `pagina`, which the test hands over when it
// loads this text. The last case removes the text "pantallaDelPedido: ventana.pagina" with a plain
// replace, so that wording has to stay exactly as it is here. The object names are what the
// helpers below search for.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    property url pagina
    width: 1000
    height: 700
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    color: AppTheme.background

    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: TakeoutDeliveryScreen {
            branchId: "branch-centro"
            pantallaDelPedido: ventana.pagina
            pantallaDelRecibo: ventana.pagina
        }
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// What the order screen and the receipt are handed, kept as given (undefined when left out).
const char *kPagina = R"(
import QtQuick
import Fogonaro

PaginaBase {
    objectName: "paginaDePrueba"
    property var order
    property var orderId
    property var channel
    property var customerName
    property var customerPhone
    property var deliveryAddress
    property var platformName
    title: "Prueba"
}
)";

// Reads an attached property such as Accessible.name or ToolTip.text, which QObject::property
// cannot reach by that dotted name. The object's own QML context supplies the imports that resolve
// the type in front of the dot.
QVariant adjunta(QObject *objeto, const QString &nombre) {
    return QQmlProperty(objeto, nombre, qmlContext(objeto)).read();
}

} // namespace

// One fake server and one signed-in root serve the whole class, while each case opens a window of
// its own. What a case leaves in the root, such as listed orders, theme or text scale, is still
// there for the next one, so init() or the case itself has to put it right.
class TestTakeoutDeliveryScreen : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before the root, so the folder outlives it; the test page is written here too.
    QTemporaryDir carpeta;
    // Built in initTestCase() once the server address is known, and released in cleanupTestCase().
    std::unique_ptr<FogonaroApp> root;
    QString m_pagina;

    // Helpers that find items by object name at the moment of the call. Nothing is cached, because
    // a reload can replace the rows, and a pointer kept from before would then dangle.
    struct Ventana : VentanaQml {
        // Null when the navigator holds no such screen. The helpers that start from it dereference
        // it without asking, so abrir() checks it once for them.
        QQuickItem *pantalla() const {
            return navegador()->findChild<QQuickItem *>(QStringLiteral("takeoutDeliveryScreen"));
        }
        TakeoutDeliveryState *estado() const { return pantalla()->findChild<TakeoutDeliveryState *>(); }
        QQuickItem *en(const QString &nombre) const { return buscarItem(pantalla(), nombre); }
        // Names such as "titulo" repeat from row to row, so the search goes first to the row
        // "pedido:<id>" and then looks inside it.
        QQuickItem *enFila(const QString &orderId, const QString &nombre) const {
            return buscarItem(en(QStringLiteral("pedido:") + orderId), nombre);
        }
        // A missing item gives a readable marker instead of a null pointer, so a comparison fails
        // with a message rather than crashing the run.
        QString textoEnFila(const QString &orderId, const QString &nombre) const {
            QQuickItem *i = enFila(orderId, nombre);
            return i ? i->property("text").toString() : QStringLiteral("<no está>");
        }
        QObject *dialogo() const { return pantalla()->property("dialogo").value<QObject *>(); }
        // A popup's items are not visual children of the screen, so they are looked for in its
        // content first and in its footer after that. The result is null when there is no popup or
        // neither part has the name.
        QQuickItem *enElDialogo(const QString &nombre) const {
            auto *popup = dialogo();
            auto *contenido = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
            if (auto *i = buscarItem(contenido, nombre)) return i;
            auto *pie = popup ? popup->property("footer").value<QQuickItem *>() : nullptr;
            return buscarItem(pie, nombre);
        }
        // The snack bar's text while it is shown.
        QString aviso() const {
            auto *host = raiz->findChild<QQuickItem *>(QStringLiteral("snackBarHost"));
            // A closed or absent snack bar reads as an empty string, so QTRY_COMPARE on this waits
            // for the message to be on show and does not match the text of a bar already closed.
            return host && host->property("abierto").toBool() ? host->property("texto").toString()
                                                              : QString();
        }
    };

    // False when the QML does not load or the list screen is not in it, so the caller's QVERIFY
    // ends the case before a null screen is used.
    bool abrir(Ventana &v) {
        if (!v.abrir(kVentana, QStringLiteral("qrc:/tst_takeout_delivery_screen/Ventana.qml"),
                     {{QStringLiteral("pagina"), QUrl::fromLocalFile(m_pagina)}}, true))
            return false;
        return v.pantalla() != nullptr;
    }
    // The same holder the screen in the window reads, so a load made through it changes what the
    // screen starts with.
    OrdersProvider &orders() { return *root->get<OrdersProvider>(); }
    // Order reads the server has received since its last reset. One reload of the screen sends
    // two, which is why the cases below expect 2, 4, 6 or `antes + 2`.
    int lecturas() { return b.requests(QStringLiteral("method=GET&path=/orders")).size(); }
    // Without the variable it returns at once, so an ordinary run neither moves the pointer nor
    // waits.
    void capturar(Ventana &v, const QString &nombre) {
        const QString dir = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (dir.isEmpty()) return;
        // No row lit by a pointer resting on it.
        QTest::mouseMove(v.window, QPoint(-20, -20));
        // Time for the window to redraw without the hover before it is grabbed.
        QTest::qWait(400);
        // A failed QVERIFY leaves just this helper; the case is marked as failed but carries on
        // after the call.
        QVERIFY(v.window->grabWindow().save(QDir(dir).filePath(nombre)));
    }
    // The index follows the segments from the left: 0 takeout, 1 delivery, 2 platform. Waiting for
    // the selection matters because the visible fields depend on it, and the next step may type
    // into one of them.
    void elegirCanal(Ventana &v, int indice) {
        v.pulsar(v.enElDialogo(QStringLiteral("segmento%1").arg(indice)));
        QTRY_COMPARE(v.enElDialogo(QStringLiteral("selectorDeCanal"))->property("seleccion").toInt(), indice);
    }
    // Types through the keyboard with the focus on the field. The field has to start empty, since
    // the text afterwards must equal `texto` alone, outer spaces included: trimming happens later,
    // on "Continuar", and not in the field.
    void escribirEnElDialogo(Ventana &v, const QString &nombre, const QString &texto) {
        QQuickItem *campo = v.enElDialogo(nombre);
        // Checked before the focus call, which would dereference null if the dialog had no such
        // field.
        QVERIFY2(campo && campo->isVisible(), qPrintable(nombre));
        campo->forceActiveFocus();
        v.teclear(texto);
        QCOMPARE(campo->property("text").toString(), texto);
    }
    // Every control on show has a name a screen reader can say, among them the expected ones.
    static void conNombres(Ventana &v, const QStringList &esperados) {
        // Starts from the window's content item and not from the screen, so the controls of an
        // open dialog are reviewed as well.
        const nombres_accesibles::Revision r = nombres_accesibles::revisar(v.window->contentItem());
        QVERIFY2(r.sinNombre.isEmpty(),
                 qPrintable("without a name: " + r.sinNombre.join(QStringLiteral(", "))));
        QVERIFY2(r.malNombrados.isEmpty(), qPrintable(r.malNombrados.join(QStringLiteral(", "))));
        // `esperados` is a subset in no particular order; other named controls on show do not fail
        // the check.
        for (const QString &esperado : esperados)
            QVERIFY2(r.nombres.contains(esperado),
                     qPrintable("no control named " + esperado + " among " + r.nombres.join(", ")));
    }
    // Waits for "opened", which Qt Quick Controls sets once the enter transition is over.
    // "visible" turns true earlier, while the dialog may still be moving under a press.
    void abrirDialogo(Ventana &v) {
        v.pulsar(v.en(QStringLiteral("botonNuevoPedido")));
        QTRY_VERIFY(v.dialogo()->property("opened").toBool());
    }

private slots:
    // The order counts: the test paths and the style come before anything that uses them, the
    // server starts before its address is read, and the address is set before the root exists and
    // signs in.
    void initTestCase() {
        // Sends QStandardPaths to its test locations, so the run leaves the user's own settings
        // and data alone.
        QStandardPaths::setTestModeEnabled(true);
        // Qt takes the style before the first Controls QML is loaded, and the window's text relies
        // on the Material attached properties.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
        // The sign-in is done once for the class. The cases go straight to the list and would get
        // no orders without this session.
        QVERIFY(esperar(root->get<AuthProvider>()->login(kCajero, kClaveDemo)).valor.value_or(false));
        // The screens take a page as a url, so the text has to exist as a file. `f` is closed when
        // this function ends, which flushes it to disk before the first case loads it.
        m_pagina = carpeta.filePath(QStringLiteral("PaginaDePrueba.qml"));
        QFile f(m_pagina);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kPagina);
    }
    // The root goes while the server and the folder it was built on still exist.
    void cleanupTestCase() { root.reset(); }
    // Puts back the shared things a case may have changed: the server's orders and request log,
    // the dark theme of the first case and the 1.3 scale of the platform row.
    void init() {
        b.reset();
        // Adds the six demo orders, four in "En curso" and two charged ones awaiting delivery. A
        // case that wants an empty server resets it again.
        b.control("POST", QStringLiteral("/__test/demo/domicilios"));
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        root->get<AparienciaProvider>()->ponerEscala(1.0);
    }

    // After the first frame the list loads: the two sections with their counts, each row with its
    // label, number and total, its pills in the status colours on 12 % of the same colour, the
    // shop-front icon for platforms, the address line and "Entregado" while not handed over.
    void theListShowsBothSectionsAndEveryRowAsDrawn() {
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("oscuro"));
        Ventana v;
        QVERIFY(abrir(v));
        // Waits on the state first: the window is up before the replies are in, so the list starts
        // without these rows.
        QTRY_COMPARE(v.estado()->filasDeLaLista().size(), 6);
        // Having the rows in the state does not mean they are drawn. This header belongs to the
        // lower section, so once it exists the list has been laid out that far. Its object name is
        // the bare section title, while its text adds the count.
        QTRY_VERIFY(v.en(QStringLiteral("encabezado:Cobrados, falta marcar la entrega")));
        QCOMPARE(v.en(QStringLiteral("encabezado:En curso"))->property("text").toString(),
                 QStringLiteral("En curso  ·  4"));
        QCOMPARE(
            v.en(QStringLiteral("encabezado:Cobrados, falta marcar la entrega"))->property("text").toString(),
            QStringLiteral("Cobrados, falta marcar la entrega  ·  2"));

        // The expected tones come from the dark palette, matching the theme set at the top of the
        // case; with the light one the colour checks below would compare different palettes.
        const Estados estados = AppTheme::dark().estados;
        const QString cobrado = QStringLiteral("order-demo-domicilio-cobrado");
        QCOMPARE(v.textoEnFila(cobrado, QStringLiteral("titulo")), QStringLiteral("Domicilio: Julián Ortiz"));
        // Just the start is compared here. The full line with its formatted total is checked in
        // the state's own test.
        QVERIFY(v.textoEnFila(cobrado, QStringLiteral("lineaDelPedido"))
                    .startsWith(QStringLiteral("Pedido #4 · ")));
        QCOMPARE(v.textoEnFila(cobrado, QStringLiteral("textoDeDireccion")),
                 QStringLiteral("Carrera 7 # 72-15  ·  Tel. 3207778899"));
        QVERIFY(v.enFila(cobrado, QStringLiteral("botonEntregado"))->isVisible());
        QVERIFY(!v.enFila(cobrado, QStringLiteral("iconoDePlataforma"))->isVisible());
        // What one pill should show: its object name, its text and the status colour its text and
        // background share.
        struct Pildora {
            const char *nombre;
            QString texto;
            QColor tono;
        };
        for (const Pildora &p :
             {Pildora{"pildoraDeCobro", QStringLiteral("Cobrado"), estados.ok},
              Pildora{"pildoraDeEntrega", QStringLiteral("Sin entregar"), estados.aviso}}) {
            QQuickItem *pildora = v.enFila(cobrado, QString::fromLatin1(p.nombre));
            QQuickItem *texto = VentanaQml::buscarItem(pildora, QStringLiteral("texto"));
            QCOMPARE(texto->property("text").toString(), p.texto);
            QCOMPARE(texto->property("color").value<QColor>(), p.tono);
            const QColor fondo = pildora->property("color").value<QColor>();
            // QColor::rgb() leaves the alpha out, so this compares the hue of the background with
            // the text's colour, and the next line checks the transparency by itself.
            QCOMPARE(fondo.rgb(), p.tono.rgb());
            // The tolerance covers rounding: 0.12 kept in eight bits becomes 31/255, about 0.1216,
            // which is 0.0016 away.
            QVERIFY(qAbs(fondo.alphaF() - 0.12) < 0.01);
            // A radius of half the height makes the ends full half circles.
            QCOMPARE(pildora->property("radius").toReal(), pildora->height() / 2);
        }

        // Handed over but unpaid, so it is still listed. Its line gains the delivery time, its
        // button and address line are hidden, and its delivery pill goes from the warning colour
        // to the ok one.
        const QString entregado = QStringLiteral("order-demo-llevar-entregado");
        QVERIFY(v.textoEnFila(entregado, QStringLiteral("lineaDelPedido"))
                    .contains(QStringLiteral(" · Entregado ")));
        // The item is in the row but hidden. The check dereferences it, so a row that left it out
        // altogether would crash here and not pass.
        QVERIFY(!v.enFila(entregado, QStringLiteral("botonEntregado"))->isVisible());
        QVERIFY(!v.enFila(entregado, QStringLiteral("lineaDeDireccion"))->isVisible());
        QQuickItem *pildora = v.enFila(entregado, QStringLiteral("pildoraDeEntrega"));
        QCOMPARE(VentanaQml::buscarItem(pildora, QStringLiteral("texto"))->property("color").value<QColor>(),
                 estados.ok);

        QVERIFY(v.enFila(QStringLiteral("order-demo-plataforma-cobrado"), QStringLiteral("iconoDePlataforma"))
                    ->isVisible());
        // A platform order without a customer is titled with the platform's name alone.
        QCOMPARE(v.textoEnFila(QStringLiteral("order-demo-plataforma-abierto"), QStringLiteral("titulo")),
                 QStringLiteral("Rappi"));
        // The list keeps room under its last row for the floating button.
        auto *lista = v.en(QStringLiteral("listaDeDomicilios"));
        QVERIFY(lista->property("bottomMargin").toReal() >= 56 + 16);
        conNombres(v,
                   {"Volver", "Actualizar", "Nuevo pedido", "Entregado", "Domicilio: Julián Ortiz", "Rappi"});
        capturar(v, QStringLiteral("domicilios-oscuro.png"));
    }

    void anEmptyListSaysSoAndAFailedOneOffersARetry() {
        // The holder outlives the screens: it starts this case empty, as after a load of nothing.
        b.reset();
        // Both of the holder's lists are emptied against the reset server. Orders left by an
        // earlier case would stay listed when the reload fails, and then the failure is not shown
        // over them.
        QVERIFY(esperar(orders().loadOpenOrders(QStringLiteral("branch-centro"))).ok());
        QVERIFY(esperar(orders().cargarDomiciliosSinTerminar(QStringLiteral("branch-centro"))).ok());
        QVERIFY(orders().domiciliosSinTerminar().isEmpty());
        // Two answers, because one reload sends two reads: both fail, and the script is used up
        // when "Reintentar" asks again.
        b.script({{"method", "GET"},
                  {"path", "/orders"},
                  {"times", 2},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Base de datos caída"}}}});
        Ventana v;
        QVERIFY(abrir(v));
        QTRY_VERIFY(v.en(QStringLiteral("falloDeCarga"))->isVisible());
        QCOMPARE(v.en(QStringLiteral("textoDelFallo"))->property("text").toString(),
                 QStringLiteral("Base de datos caída"));
        // The failure and the "nothing pending" text exclude each other, so a failed load is not
        // mistaken for an empty branch.
        QVERIFY(!v.en(QStringLiteral("textoVacio"))->isVisible());
        capturar(v, QStringLiteral("fallo-de-carga-takeout-delivery.png"));
        QCOMPARE(
            adjunta(v.en(QStringLiteral("botonReintentar")), QStringLiteral("Accessible.name")).toString(),
            QStringLiteral("Reintentar"));

        // The retry reaches the real, empty data of the server, so the failure gives way to the
        // empty text and the list itself stays hidden.
        v.pulsar(v.en(QStringLiteral("botonReintentar")));
        QTRY_VERIFY(v.en(QStringLiteral("textoVacio"))->isVisible());
        QCOMPARE(v.en(QStringLiteral("textoVacio"))->property("text").toString(),
                 QStringLiteral("Sin pedidos pendientes"));
        QVERIFY(!v.en(QStringLiteral("falloDeCarga"))->isVisible());
        QVERIFY(!v.en(QStringLiteral("listaDeDomicilios"))->isVisible());
    }

    void refreshingAsksForBothListsAgain() {
        Ventana v;
        QVERIFY(abrir(v));
        QTRY_COMPARE(v.estado()->filasDeLaLista().size(), 6);
        // The load made on opening, counted exactly so that the next counts show one reload per
        // gesture.
        QTRY_COMPARE(lecturas(), 2);
        QQuickItem *actualizar = VentanaQml::buscarItem(v.pantalla(), QStringLiteral("botonActualizar"));
        QCOMPARE(adjunta(actualizar, QStringLiteral("ToolTip.text")).toString(),
                 QStringLiteral("Actualizar"));
        v.pulsar(actualizar);
        QTRY_COMPARE(lecturas(), 4);

        // Pulled down past its top and let go.
        QTRY_VERIFY(!v.estado()->carga()->ocupado());
        // The count above is reached when the requests arrive at the server, possibly before their
        // replies are handled. The wait for the load to end keeps the pull from landing in the
        // middle of it.
        QQuickItem *lista = v.en(QStringLiteral("listaDeDomicilios"));
        const QPoint desde = lista->mapToScene(QPointF(lista->width() / 2, 40)).toPoint();
        // A slow drag from 40 px below the list's top: 24 moves of 10 px, 16 ms apart, for 240 px
        // in about 0.4 s. The small steps let the list take it as a drag, which a single jump may
        // not be.
        QTest::mousePress(v.window, Qt::LeftButton, {}, desde);
        for (int dy = 10; dy <= 240; dy += 10)
            QTest::mouseMove(v.window, desde + QPoint(0, dy), 16);
        QTest::mouseRelease(v.window, Qt::LeftButton, {}, desde + QPoint(0, 240), 16);
        // Two reads on opening, two from the button and two from the pull.
        QTRY_COMPARE(lecturas(), 6);
    }

    void markingDeliveredRemovesAChargedOrderOrSaysWhyNot() {
        Ventana v;
        QVERIFY(abrir(v));
        QTRY_COMPARE(v.estado()->filasDeLaLista().size(), 6);
        const QString cobrado = QStringLiteral("order-demo-domicilio-cobrado");
        // This order is already charged, so the delivery was the last thing pending and its row
        // leaves the list.
        v.pulsar(v.enFila(cobrado, QStringLiteral("botonEntregado")));
        QTRY_VERIFY(!v.en(QStringLiteral("pedido:") + cobrado));
        QCOMPARE(
            v.en(QStringLiteral("encabezado:Cobrados, falta marcar la entrega"))->property("text").toString(),
            QStringLiteral("Cobrados, falta marcar la entrega  ·  1"));

        const QString otro = QStringLiteral("order-demo-plataforma-cobrado");
        // The path holds one order's id, so the refusal touches this order alone.
        b.script({{"method", "PATCH"},
                  {"path", "/orders/" + otro + "/delivered"},
                  {"status", 409},
                  {"body", QJsonObject{{"message", "Ese pedido ya lo entregó otro cajero"}}}});
        v.pulsar(v.enFila(otro, QStringLiteral("botonEntregado")));
        // The snack bar carries the server's own message word for word.
        QTRY_COMPARE(v.aviso(), QStringLiteral("Ese pedido ya lo entregó otro cajero"));
        QVERIFY(v.en(QStringLiteral("pedido:") + otro));
        // After a refusal the row is kept and its button works again, so the cashier can retry.
        QVERIFY(v.enFila(otro, QStringLiteral("botonEntregado"))->isEnabled());
    }

    // A charged order opens its receipt, an open one its order screen; closing either reloads.
    void aRowOpensItsPageAndClosingItReloads_data() {
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<bool>("recibo");
        QTest::newRow("charged: the receipt") << "order-demo-plataforma-cobrado" << true;
        QTest::newRow("open: the order") << "order-demo-domicilio-abierto" << false;
        // Payment and not delivery picks the page: this order is already with the customer but
        // still has to be charged, so it opens as an order.
        QTest::newRow("handed over, unpaid: the order") << "order-demo-llevar-entregado" << false;
    }
    void aRowOpensItsPageAndClosingItReloads() {
        QFETCH(QString, orderId);
        QFETCH(bool, recibo);
        Ventana v;
        QVERIFY(abrir(v));
        QTRY_COMPARE(v.estado()->filasDeLaLista().size(), 6);
        QTRY_VERIFY(!v.estado()->carga()->ocupado());
        // Taken once the first load is over, so none of its reads can be counted as part of the
        // reload checked at the end.
        const int antes = lecturas();
        v.pulsar(v.en(QStringLiteral("pedido:") + orderId));
        QTRY_COMPARE(v.profundidad(), 2);
        // The stack's depth changes before the page change has settled, so the current page is
        // read after this wait.
        QTRY_VERIFY(v.quieto());
        QQuickItem *pagina = v.paginaActual();
        QCOMPARE(pagina->objectName(), QStringLiteral("paginaDePrueba"));
        // The receipt is given the id alone and the order screen the whole order. A `var` that was
        // not passed stays undefined and reads as an invalid QVariant, which shows the other
        // parameter was left out and not sent empty.
        if (recibo) {
            QCOMPARE(pagina->property("orderId").toString(), orderId);
            QVERIFY(!pagina->property("order").isValid());
        } else {
            QCOMPARE(pagina->property("order").value<OrderModel>().id(), orderId);
            QVERIFY(!pagina->property("orderId").isValid());
        }
        // The channel belongs to new orders from the dialog; a row does not pass it.
        QVERIFY(!pagina->property("channel").isValid());
        // Opening a page leaves the list as it was; the two extra reads come on closing it.
        QCOMPARE(lecturas(), antes);
        v.pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v.profundidad(), 1);
        QTRY_COMPARE(lecturas(), antes + 2);
    }

    // The dialog's fields follow the channel; a refusal is a snack bar and nothing opens.
    void theDialogAsksForWhatEachChannelNeeds() {
        Ventana v;
        QVERIFY(abrir(v));
        abrirDialogo(v);
        // Gives a field's label, or "-" when it is hidden or missing, so one comparison covers
        // both its presence and its wording.
        auto etiqueta = [&](const char *nombre) {
            QQuickItem *i = v.enElDialogo(QString::fromLatin1(nombre));
            return i && i->isVisible() ? i->property("placeholderText").toString() : QStringLiteral("-");
        };
        QCOMPARE(v.enElDialogo(QStringLiteral("selectorDeCanal"))->property("seleccion").toInt(), 0);
        QCOMPARE(etiqueta("campoNombre"), QStringLiteral("Nombre del cliente"));
        QCOMPARE(etiqueta("campoTelefono"), QStringLiteral("Teléfono"));
        QCOMPARE(etiqueta("campoDireccion"), QStringLiteral("-"));
        QVERIFY(!v.enElDialogo(QStringLiteral("selectorDePlataforma"))->isVisible());
        // The hints are a set of flags, so the one for the dial pad is tested with a mask and
        // others may be set beside it.
        QVERIFY(v.enElDialogo(QStringLiteral("campoTelefono"))->property("inputMethodHints").toInt() &
                Qt::ImhDialableCharactersOnly);

        elegirCanal(v, 1);
        QCOMPARE(etiqueta("campoDireccion"), QStringLiteral("Dirección de entrega"));

        // With a platform the same two fields stay but become optional, the address goes, and the
        // platform selector and its note appear.
        elegirCanal(v, 2);
        QCOMPARE(etiqueta("campoNombre"), QStringLiteral("Nombre del cliente (opcional)"));
        QCOMPARE(etiqueta("campoTelefono"), QStringLiteral("Teléfono (opcional)"));
        QCOMPARE(etiqueta("campoDireccion"), QStringLiteral("-"));
        QCOMPARE(etiqueta("campoOtraPlataforma"), QStringLiteral("-"));
        QQuickItem *plataformas = v.enElDialogo(QStringLiteral("selectorDePlataforma"));
        QVERIFY(plataformas->isVisible());
        QCOMPARE(plataformas->property("currentText").toString(), QStringLiteral("Rappi"));
        QCOMPARE(v.enElDialogo(QStringLiteral("notaDePlataforma"))->property("text").toString(),
                 QStringLiteral(
                     "El nombre y el teléfono son opcionales: al cliente ya lo identifica la plataforma."));
        // Index 4 is "Otra", the last of the five platforms counted from 0, and it brings up the
        // field for the platform's name.
        plataformas->setProperty("currentIndex", 4);
        QCOMPARE(etiqueta("campoOtraPlataforma"), QStringLiteral("¿Cuál plataforma?"));
        conNombres(v, {"Para llevar", "Domicilio", "Plataforma", "¿Cuál plataforma?",
                       "Nombre del cliente (opcional)", "Teléfono (opcional)", "Cancelar", "Continuar"});

        // "Otra" is chosen and its name left blank, so the order is refused. The dialog closes all
        // the same, and the depth of 1 shows that no page was opened.
        v.pulsar(v.enElDialogo(QStringLiteral("aceptar")));
        QTRY_COMPARE(v.aviso(), QStringLiteral("Escribe de cuál plataforma es el pedido"));
        QTRY_VERIFY(!v.dialogo()->property("visible").toBool());
        QCOMPARE(v.profundidad(), 1);

        // What was typed is not kept for another try.
        abrirDialogo(v);
        // The dialog was closed on the platform channel and opens again on takeout.
        QCOMPARE(v.enElDialogo(QStringLiteral("selectorDeCanal"))->property("seleccion").toInt(), 0);
        // A name without a phone, which takeout does not accept.
        escribirEnElDialogo(v, QStringLiteral("campoNombre"), QStringLiteral("Ana"));
        v.pulsar(v.enElDialogo(QStringLiteral("aceptar")));
        QTRY_COMPARE(v.aviso(), QStringLiteral("Nombre y teléfono son obligatorios"));
        QCOMPARE(v.profundidad(), 1);
        QTRY_VERIFY(!v.dialogo()->property("visible").toBool());
        abrirDialogo(v);
        // The name typed before the refusal is gone, so one customer's data does not slip into the
        // next order.
        QCOMPARE(v.enElDialogo(QStringLiteral("campoNombre"))->property("text").toString(), QString());
        v.pulsar(v.enElDialogo(QStringLiteral("cancelar")));
        QTRY_VERIFY(!v.dialogo()->property("visible").toBool());
        QCOMPARE(v.profundidad(), 1);
    }

    // "Continuar" opens the order screen with the trimmed values (and nothing for what was left
    // empty); closing it reloads the list.
    void continuingOpensTheOrderScreenWithTheTrimmedValues_data() {
        // An empty text means the field is left untouched. `esperado` lists the parameters the
        // page must receive, and the others have to be undefined.
        QTest::addColumn<int>("canal");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<QVariantMap>("esperado");
        QTest::newRow("delivery") << 1 << " Marta "
                                  << " 311 "
                                  << " Cra 9 # 1-2 "
                                  << QVariantMap{{"channel", "DELIVERY"},
                                                 {"customerName", "Marta"},
                                                 {"customerPhone", "311"},
                                                 {"deliveryAddress", "Cra 9 # 1-2"}};
        // Nothing is typed or picked here: the platform name comes from the selector's first
        // entry.
        QTest::newRow("platform without name or phone")
            << 2 << ""
            << ""
            << "" << QVariantMap{{"channel", "PLATFORM"}, {"platformName", "Rappi"}};
    }
    void continuingOpensTheOrderScreenWithTheTrimmedValues() {
        QFETCH(int, canal);
        QFETCH(QString, nombre);
        QFETCH(QString, telefono);
        QFETCH(QString, direccion);
        QFETCH(QVariantMap, esperado);
        // The larger text is for the platform dialog and its screenshot. The scale lives in the
        // shared root until init() sets it back to 1.0.
        if (canal == 2) root->get<AparienciaProvider>()->ponerEscala(1.3);
        Ventana v;
        QVERIFY(abrir(v));
        QTRY_VERIFY(!v.estado()->carga()->ocupado());
        abrirDialogo(v);
        elegirCanal(v, canal);
        if (!nombre.isEmpty()) escribirEnElDialogo(v, QStringLiteral("campoNombre"), nombre);
        if (!telefono.isEmpty()) escribirEnElDialogo(v, QStringLiteral("campoTelefono"), telefono);
        if (!direccion.isEmpty()) escribirEnElDialogo(v, QStringLiteral("campoDireccion"), direccion);
        if (canal == 2) capturar(v, QStringLiteral("nuevo-pedido-plataforma-escala-1.3.png"));
        // Counted after the first load has ended and before the page opens, so the two reads at
        // the end can come just from closing it.
        const int antes = lecturas();
        v.pulsar(v.enElDialogo(QStringLiteral("aceptar")));
        QTRY_VERIFY(!v.dialogo()->property("visible").toBool());
        QTRY_COMPARE(v.profundidad(), 2);
        QTRY_VERIFY(v.quieto());
        QQuickItem *pagina = v.paginaActual();
        QCOMPARE(pagina->objectName(), QStringLiteral("paginaDePrueba"));
        for (const char *clave :
             {"channel", "customerName", "customerPhone", "deliveryAddress", "platformName"}) {
            const QVariant dado = pagina->property(clave);
            // "<nada>" stands for undefined, so an empty string is not accepted in its place. For
            // the platform row, customerName must be left out; passing "" would compare as ""
            // against "<nada>" and fail.
            QCOMPARE(dado.isValid() ? dado.toString() : QStringLiteral("<nada>"),
                     esperado.contains(clave) ? esperado.value(clave).toString() : QStringLiteral("<nada>"));
        }
        QVERIFY(!pagina->property("order").isValid());
        v.pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v.profundidad(), 1);
        QTRY_COMPARE(lecturas(), antes + 2);
    }

    // The real order screen opened by "Continuar": its first send creates the order with exactly the
    // dialog's values, the channel's among them.
    void theFirstSendCreatesTheOrderWithTheDialogsValues() {
        // The order screen takes the branch the person chose, as the list does in the program.
        root->get<BranchProvider>()->selectBranch(QStringLiteral("branch-centro"));
        Ventana v;
        // With its line cut from the text, the list falls back to its own order page instead of
        // the test's, while the receipt still uses the test page.
        QVERIFY(v.abrir(QByteArray(kVentana).replace("pantallaDelPedido: ventana.pagina", ""),
                        QStringLiteral("qrc:/tst_takeout_delivery_screen/Ventana.qml"),
                        {{QStringLiteral("pagina"), QUrl::fromLocalFile(m_pagina)}}, true));
        QTRY_VERIFY(!v.estado()->carga()->ocupado());
        abrirDialogo(v);
        elegirCanal(v, 1);
        // The outer spaces here and in the address have to be gone by the time the order reaches
        // the server.
        escribirEnElDialogo(v, QStringLiteral("campoNombre"), QStringLiteral(" Marta "));
        escribirEnElDialogo(v, QStringLiteral("campoTelefono"), QStringLiteral("311"));
        escribirEnElDialogo(v, QStringLiteral("campoDireccion"), QStringLiteral("Cra 9 # 1-2 "));
        v.pulsar(v.enElDialogo(QStringLiteral("aceptar")));
        QTRY_COMPARE(v.profundidad(), 2);
        QTRY_VERIFY(v.quieto());
        QCOMPARE(v.paginaActual()->objectName(), QStringLiteral("waiterOrderScreen"));

        // The screen loads the menu after its first frame; the dish is tapped once it is drawn.
        QTRY_VERIFY(!root->get<MenuProvider>()->loading());
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("plato_prod-ajiaco")) &&
                    v.enLaPagina(QStringLiteral("plato_prod-ajiaco"))->isVisible());
        // Emits the dish's signal directly, so the tap does not depend on where the dish lies in
        // the view.
        QMetaObject::invokeMethod(v.enLaPagina(QStringLiteral("plato_prod-ajiaco")), "clicked");
        // Assigned inside the waiting condition, which runs again on each try: the sheet does not
        // exist until the tap creates it, and it must also have finished opening.
        QObject *hoja = nullptr;
        QTRY_VERIFY((hoja = v.raiz->findChild<QObject *>(QStringLiteral("productPickerSheet"))) &&
                    hoja->property("opened").toBool());
        // Searched from the window's content, since the sheet is a popup and lies outside the
        // page.
        QQuickItem *agregar = VentanaQml::buscarItem(v.window->contentItem(), QStringLiteral("botonAgregar"));
        QVERIFY(agregar);
        QTRY_VERIFY(agregar->isEnabled());
        QMetaObject::invokeMethod(agregar, "clicked");
        // Waits until the sheet object no longer exists, not merely until it is closed, so it
        // cannot cover the send button.
        QTRY_VERIFY(!v.raiz->findChild<QObject *>(QStringLiteral("productPickerSheet")));
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("botonEnviar")) &&
                    v.enLaPagina(QStringLiteral("botonEnviar"))->isVisible());
        v.pulsar(v.enLaPagina(QStringLiteral("botonEnviar")));

        // Asks the server again on each call, so it can be polled until the send has arrived. The
        // name must match exactly: the demo data also has a delivery for "Marta Díaz", which is
        // not this one. An empty object means not yet.
        const auto creado = [&] {
            for (const QJsonValue &o : b.state()[QStringLiteral("orders")].toArray())
                if (o[QStringLiteral("channel")] == QLatin1String("DELIVERY") &&
                    o[QStringLiteral("customerName")] == QLatin1String("Marta"))
                    return o.toObject();
            return QJsonObject();
        };
        // On a timeout the failure shows the snack bar's text and the last order the server holds,
        // which tells a refused send from one that arrived with other values.
        QTRY_VERIFY2(
            !creado().isEmpty(),
            qPrintable(v.aviso() + " | " +
                       QString::fromUtf8(
                           QJsonDocument(b.state()[QStringLiteral("orders")].toArray().last().toObject())
                               .toJson(QJsonDocument::Compact))));
        const QJsonObject pedido = creado();
        QCOMPARE(pedido[QStringLiteral("customerPhone")].toString(), QStringLiteral("311"));
        QCOMPARE(pedido[QStringLiteral("deliveryAddress")].toString(), QStringLiteral("Cra 9 # 1-2"));
        // A delivery has no table and no platform; the server may say so with a null or by leaving
        // the key out.
        QVERIFY(pedido[QStringLiteral("tableId")].isNull() ||
                pedido[QStringLiteral("tableId")].isUndefined());
        QVERIFY(pedido[QStringLiteral("platformName")].isNull() ||
                pedido[QStringLiteral("platformName")].isUndefined());

        // Back on the list, the new delivery is there.
        v.pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v.profundidad(), 1);
        // Found by the id the server assigned, which shows that the reload on closing brought the
        // new order in.
        QTRY_VERIFY(v.en(QStringLiteral("pedido:") + pedido[QStringLiteral("id")].toString()));
    }
};

FOG_QTEST_MAIN(TestTakeoutDeliveryScreen)
#include "tst_takeout_delivery_screen.moc"
