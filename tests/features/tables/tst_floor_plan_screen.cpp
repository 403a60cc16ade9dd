// The floor plan loaded offscreen in a window like the application's, over the application's own
// holders against the fake back end, and used as a person uses it: reading the cards, tapping and
// long-pressing them, "+" with its dialog, "Reintentar". With FOGONARO_CAPTURAS set to a folder it
// also saves the plan as a picture there (run under Xvfb for the real look).
#include "app/fogonaro_app.h"
#include "app/root_state.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/socket_client.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/orders/orders_provider.h"
#include "features/tables/tables_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/pantalla_sobre_la_app.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <memory>

using namespace std::chrono_literals;

namespace {
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    property url pedido
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium

    Navegador {
        id: navegador
        objectName: "navegador"
        anchors.fill: parent
        initialItem: FloorPlanScreen {
            pantallaDelPedido: ventana.pedido
        }
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// Stands in for the order screen: it keeps what the plan handed it.
const char *kPedido = R"(
import QtQuick
import Fogonaro
PaginaBase {
    objectName: "pedidoDePrueba"
    property string tableId
    property string tableName
    property string channel
    title: tableName
}
)";
} // namespace

// Each test signs in first and opens the window afterwards, then drives it through v and reads the
// result from the screen, from the providers held by root or from the requests and state kept by
// the fake back end b. alArrancar leaves in carpeta the page that abrir hands to the plan as its
// order screen. Most checks wait with QTRY_, because replies, events and transitions arrive
// through the event loop; a plain check follows only where an earlier wait already covers it.
class TestFloorPlanScreen : public PantallaSobreLaApp {
    Q_OBJECT
    TablesProvider &mesas() { return *root->get<TablesProvider>(); }
    // Scripts one answer for the login that entrar makes right after, so the script has to come
    // first. The token and the role stay those of the waiter: between the rows that use this, only
    // the permission list changes.
    void entrarComo(const QJsonArray &permisos) {
        b.script({{"method", "POST"},
                  {"path", "/auth/login"},
                  {"times", 1},
                  {"body", QJsonObject{{"accessToken", b.token(kMesero)},
                                       {"user", QJsonObject{{"id", "user-mesero"},
                                                            {"tenantId", "tenant-demo"},
                                                            {"role", "WAITER"},
                                                            {"permissions", permisos}}}}}});
        entrar(kMesero);
    }
    void abrir(int ancho = 1000, int alto = 700) {
        v = std::make_unique<VentanaQml>();
        const QString pedido = carpeta.filePath(QStringLiteral("PedidoDePrueba.qml"));
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_floor_plan_screen/Ventana.qml"),
                         {{QStringLiteral("pedido"), QUrl::fromLocalFile(pedido)},
                          {QStringLiteral("width"), ancho},
                          {QStringLiteral("height"), alto}},
                         true));
        QTRY_VERIFY(tarjeta(QStringLiteral("Terraza 2")));
        QTRY_VERIFY(!mesas().loading());
    }
    // Cards are named "mesa:" plus the table's name. The result is null while there is no such
    // card, which lee handles and the deletion test waits for.
    QQuickItem *tarjeta(const QString &nombre) const { return v->buscar(QStringLiteral("mesa:") + nombre); }
    // A missing item and a hidden one both read as an empty text, so a chip that keeps some text
    // while hidden counts as no chip.
    QString textoEn(QQuickItem *desde, const char *nombre) const {
        QQuickItem *i = VentanaQml::buscarItem(desde, QString::fromLatin1(nombre));
        return i && i->isVisible() ? i->property("text").toString() : QString();
    }
    // What a card says, as a person reads it: "name | state | chip".
    QString lee(const QString &nombre) const {
        // A missing card gives a text of its own and not a null access, so QTRY_COMPARE can call
        // this over and over while the plan is still loading.
        QQuickItem *t = tarjeta(nombre);
        if (!t) return QStringLiteral("<no está>");
        return textoEn(t, "nombre") + QStringLiteral(" | ") + textoEn(t, "estado") + QStringLiteral(" | ") +
               textoEn(t, "textoDelChip");
    }
    // Gives the names in reading order as the cards are really placed on screen, not in the order
    // in which the items were created.
    QStringList nombresEnOrden() const {
        QList<QQuickItem *> tarjetas;
        // A std::function because the lambda calls itself, which a plain auto variable does not
        // allow in its own initializer. It goes down childItems(), the visual tree, where a view's
        // cards hang.
        std::function<void(QQuickItem *)> recorrer = [&](QQuickItem *item) {
            for (QQuickItem *hijo : item->childItems()) {
                if (hijo->objectName().startsWith(QLatin1String("mesa:")) && hijo->isVisible())
                    tarjetas << hijo;
                recorrer(hijo);
            }
        };
        recorrer(v->window->contentItem());
        // Top to bottom, then left to right. The y values are compared exactly, so cards of one
        // row must share the very same y: with (16, 100) and (200, 100) the x decides, but with y
        // at 100 and 101 it would not be looked at.
        std::sort(tarjetas.begin(), tarjetas.end(), [&](QQuickItem *a, QQuickItem *b) {
            const QPointF pa = a->mapToScene({}), pb = b->mapToScene({});
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        QStringList out;
        // mid(5) drops the five characters of "mesa:", so "mesa:Barra" becomes "Barra".
        for (QQuickItem *t : tarjetas)
            out << t->objectName().mid(5);
        return out;
    }
    // Held until the card's area says it was a long press, however slow the machine.
    void mantener(QQuickItem *item) {
        QVERIFY(item);
        // The press is sent to the middle of the card, but the signal comes from the "toque" area
        // inside it, so that is the object to spy on.
        QQuickItem *toque = VentanaQml::buscarItem(item, QStringLiteral("toque"));
        QVERIFY(toque);
        // The signal is looked up by its text at run time. indexOfSignal gives -1 when the
        // signature does not match exactly, so the check below has to pass before method() is
        // asked for that index.
        const int senal = toque->metaObject()->indexOfSignal("pressAndHold(QQuickMouseEvent*)");
        QVERIFY(senal >= 0);
        // The spy has to exist before the button goes down, or the signal could be missed.
        QSignalSpy sostenida(toque, toque->metaObject()->method(senal));
        QVERIFY(sostenida.isValid());
        const QPoint centro = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mousePress(v->window, Qt::LeftButton, {}, centro);
        // The wait runs the event loop with the button still down, which is what lets the hold
        // time pass. Releasing before the signal would turn the gesture into a plain tap, and a
        // tap opens the order.
        QTRY_COMPARE(sostenida.count(), 1);
        QTest::mouseRelease(v->window, Qt::LeftButton, {}, centro);
    }
    QObject *avisos() const { return v->raiz->findChild<QObject *>(QStringLiteral("snackBarHost")); }
    // Searches the object tree and not the visual one, so a closed dialog is found too: tests read
    // its "visible" while it is shut.
    QObject *dialogo(const char *nombre) const {
        return v->raiz->findChild<QObject *>(QString::fromLatin1(nombre));
    }
    void capturar(const QString &nombre) {
        // Without the variable this returns at once, so an ordinary run neither waits nor writes.
        // With it, a picture that cannot be saved fails the test; the folder must already exist,
        // since QImage::save creates none.
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Pacing for a picture a person looks at (transitions settle); no check depends on it.
        QTest::qWait(300);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }

    // The plan takes its order page as a url, so the QML text has to be a real file. The file name
    // must match the one abrir builds.
    void alArrancar() override {
        QFile pedido(carpeta.filePath(QStringLiteral("PedidoDePrueba.qml")));
        QVERIFY(pedido.open(QIODevice::WriteOnly));
        pedido.write(kPedido);
        pedido.close();
    }

private slots:

    // The cards in natural order, green and free, red and occupied once an order is opened there,
    // with the chip of today's first confirmed reservation.
    void theCardsTellFreeOccupiedAndReserved() {
        entrar(kAdmin);
        abrir();
        // The names are compared as one list, so a missing, extra or hidden card fails here as
        // well as a misplaced one.
        QCOMPARE(nombresEnOrden(), (QStringList{"1", "2", "3", "4", "5", "Barra", "Terraza 1", "Terraza 2"}));
        QCOMPARE(lee(QStringLiteral("1")), QStringLiteral("1 | Libre | "));
        // Only the first chip is waited for. The checks after it read at once and count on the
        // chips of one load showing together.
        QTRY_COMPARE(lee(QStringLiteral("3")), QStringLiteral("3 | Libre | 12:00 · Valentina Ríos"));
        QCOMPARE(lee(QStringLiteral("5")), QStringLiteral("5 | Libre | 19:30 · Lucía Herrera"));
        // Seated, no-show and cancelled reservations give no chip.
        QCOMPARE(lee(QStringLiteral("4")), QStringLiteral("4 | Libre | "));
        QCOMPARE(lee(QStringLiteral("2")), QStringLiteral("2 | Libre | "));
        QCOMPARE(tarjeta(QStringLiteral("1"))->property("color").value<QColor>(),
                 AppTheme::light().estados.ok);

        // The event goes straight into the provider, with no socket and no order in the back end,
        // so only the plan's reaction is tested. Mind the shape: "order.created" carries the table
        // inside "order", while "order.closed" further down carries "tableId" at the top level.
        mesas().applyRealtimeEvent(
            {{"type", "order.created"}, {"order", QJsonObject{{"tableId", "table-centro-2"}}}});
        mesas().applyRealtimeEvent(
            {{"type", "order.created"}, {"order", QJsonObject{{"tableId", "table-centro-terraza-1"}}}});
        QTRY_COMPARE(lee(QStringLiteral("2")), QStringLiteral("2 | Ocupada | "));
        QCOMPARE(tarjeta(QStringLiteral("2"))->property("color").value<QColor>(),
                 AppTheme::light().estados.alerta);
        // Square cells, 12 apart.
        QQuickItem *uno = tarjeta(QStringLiteral("1")), *dos = tarjeta(QStringLiteral("2"));
        // The positions are in scene coordinates, from the window's corner. If a card were 200
        // wide, the first would run from 16 to 216 and the second would start at 228.
        QCOMPARE(uno->width(), uno->height());
        QCOMPARE(dos->mapToScene({}).x() - (uno->mapToScene({}).x() + uno->width()), 12.0);
        QCOMPARE(uno->mapToScene({}).x(), 16.0);
        capturar(QStringLiteral("plano-de-mesas.png"));
        // The table is freed by the event alone, again without a request, and the card has to go
        // back to exactly what it said before.
        mesas().applyRealtimeEvent({{"type", "order.closed"}, {"tableId", "table-centro-2"}});
        QTRY_COMPARE(lee(QStringLiteral("2")), QStringLiteral("2 | Libre | "));
    }

    // A tap opens the table's order with its id, name and "DINE_IN"; closing it loads the plan again.
    void aTapOpensTheTablesOrderAndItsClosingReloads() {
        entrar(kMesero);
        abrir();
        // Taken once the first load is over, so the single extra request expected at the end can
        // only come from the return to the plan.
        const int antes = b.requests(QStringLiteral("method=GET&path=/tables")).size();
        v->pulsar(tarjeta(QStringLiteral("Terraza 1")));
        // The depth says that the page was pushed, and quieto is awaited after it, before the page
        // is read or its back button pressed. The other tests that change page keep the same
        // order.
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        QQuickItem *pagina = v->paginaActual();
        QCOMPARE(pagina->objectName(), QStringLiteral("pedidoDePrueba"));
        QCOMPARE(pagina->property("tableId").toString(), QStringLiteral("table-centro-terraza-1"));
        QCOMPARE(pagina->property("tableName").toString(), QStringLiteral("Terraza 1"));
        QCOMPARE(pagina->property("channel").toString(), QStringLiteral("DINE_IN"));
        v->pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v->profundidad(), 1);
        // One load asks for tables, reservations and orders. The tables are counted from the
        // number taken above; the other two are compared with a plain 2, one for the opening and
        // one for the return, so any further load before this point would break them.
        QTRY_COMPARE(b.requests(QStringLiteral("method=GET&path=/tables")).size(), antes + 1);
        QTRY_COMPARE(b.requests(QStringLiteral("method=GET&path=/reservations")).size(), 2);
        QTRY_COMPARE(b.requests(QStringLiteral("method=GET&path=/orders")).size(), 2);
    }

    // Without "tables.manage": no "+", and a long press does nothing. Without "reservations.manage":
    // no "Reservas". "Mis turnos" is always there.
    void permissionsDecideWhatIsOffered_data() {
        // The column names and types must match the QFETCH lines of the test below. The rows are
        // neither permission, only "reservations.manage" and only "tables.manage", so each button
        // is seen to follow its own permission and not the other one.
        QTest::addColumn<QJsonArray>("permisos");
        QTest::addColumn<bool>("gestiona");
        QTest::addColumn<bool>("reservas");
        QTest::newRow("dine in") << QJsonArray{"orders.dine_in"} << false << false;
        QTest::newRow("dine in, reservations")
            << QJsonArray{"orders.dine_in", "reservations.manage"} << false << true;
        QTest::newRow("tables") << QJsonArray{"tables.manage"} << true << false;
    }
    void permissionsDecideWhatIsOffered() {
        QFETCH(QJsonArray, permisos);
        QFETCH(bool, gestiona);
        QFETCH(bool, reservas);
        entrarComo(permisos);
        abrir();
        QCOMPARE(v->visible(QStringLiteral("botonNuevaMesa")), gestiona);
        QCOMPARE(v->visible(QStringLiteral("botonReservas")), reservas);
        QVERIFY(v->visible(QStringLiteral("botonMisTurnos")));
        QVERIFY(v->visible(QStringLiteral("syncStatusBadge")));
        QVERIFY(v->visible(QStringLiteral("botonVolver")));
        // Table "1" is free, so the permission is the only thing left to decide whether the
        // question appears.
        mantener(tarjeta(QStringLiteral("1")));
        // Read right after the hold without waiting, which counts on the dialog turning visible
        // while the signal is being handled.
        QCOMPARE(dialogo("dialogoEliminarMesa")->property("visible").toBool(), gestiona);
        // Closed in each row, for two reasons: with the permission a free table leads to the
        // dialog and not to a notice, and without it the long press is ignored in silence.
        QVERIFY(!avisos()->property("abierto").toBool());
    }

    // "Mis turnos" outside the panel opens its section as a page of its own.
    void myShiftsOpensAsAPage() {
        entrar(kMesero);
        abrir();
        v->pulsar(QStringLiteral("botonMisTurnos"));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        // The section's own screen, titled for a waiter, who reads only their own shifts.
        QCOMPARE(v->paginaActual()->objectName(), QStringLiteral("shiftsScreen"));
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Mis turnos"));
    }

    // A long press on an occupied table says it cannot go; on a free one asks, and "Eliminar" removes
    // it without a reload.
    void aLongPressDeletesAFreeTableOnly() {
        entrar(kAdmin);
        abrir();
        // The table is occupied for the plan only; the back end knows of no order there. The
        // refusal tested next therefore comes from the state the app holds.
        mesas().applyRealtimeEvent(
            {{"type", "order.created"}, {"order", QJsonObject{{"tableId", "table-centro-2"}}}});
        QTRY_COMPARE(lee(QStringLiteral("2")), QStringLiteral("2 | Ocupada | "));
        mantener(tarjeta(QStringLiteral("2")));
        QTRY_VERIFY(avisos()->property("abierto").toBool());
        QCOMPARE(avisos()->property("texto").toString(),
                 QStringLiteral("No se puede eliminar una mesa ocupada"));
        // The notice stays for four seconds: the interval is in milliseconds and belongs to the
        // timer inside the snack bar.
        QCOMPARE(avisos()->findChild<QObject *>(QStringLiteral("reloj"))->property("interval").toInt(), 4000);
        // Checked after the notice is up, when the answer to the long press has already been
        // given, so a dialog that opened along with it would be seen.
        QVERIFY(!dialogo("dialogoEliminarMesa")->property("visible").toBool());

        mantener(tarjeta(QStringLiteral("Barra")));
        QObject *pregunta = dialogo("dialogoEliminarMesa");
        // "opened" turns true only when the enter transition has ended, while "visible" is true
        // from its start. Waiting for "opened" keeps the press on "Eliminar" from landing on a
        // button that is still moving.
        QTRY_VERIFY(pregunta->property("opened").toBool());
        QCOMPARE(pregunta->property("titulo").toString(), QStringLiteral("Eliminar mesa"));
        QCOMPARE(pregunta->property("texto").toString(), QStringLiteral("¿Eliminar la mesa \"Barra\"?"));
        QCOMPARE(pregunta->property("textoConfirmar").toString(), QStringLiteral("Eliminar"));
        // Counted just before confirming. After it the card must be gone with one PATCH on the
        // table and this same number of GETs, which shows that the plan dropped the card itself
        // and did not load the list again.
        const int cargas = b.requests(QStringLiteral("method=GET&path=/tables")).size();
        v->pulsar(VentanaQml::buscarItem(v->window->contentItem(), QStringLiteral("aceptar")));
        QTRY_VERIFY(!tarjeta(QStringLiteral("Barra")));
        QCOMPARE(b.requests(QStringLiteral("method=PATCH&path=/tables/table-centro-barra")).size(), 1);
        QCOMPARE(b.requests(QStringLiteral("method=GET&path=/tables")).size(), cargas);
    }

    // "+": a blank name creates nothing; a name adds its card at its place; a refusal says why.
    void newTableDialog() {
        entrar(kAdmin);
        abrir();
        QObject *nueva = dialogo("dialogoNuevaMesa");
        // One round for each outcome: the blanks close the dialog without a request, "10" is
        // created, and "Barra" is sent and refused because that table exists. The refused name
        // goes last so that its notice is the one read at the end.
        for (const QString &nombre : {QStringLiteral("   "), QStringLiteral("10"), QStringLiteral("Barra")}) {
            v->pulsar(v->buscar(QStringLiteral("botonNuevaMesa")));
            QTRY_VERIFY(nueva->property("opened").toBool());
            QCOMPARE(nueva->property("title").toString(), QStringLiteral("Nueva mesa"));
            QQuickItem *campo =
                VentanaQml::buscarItem(v->window->contentItem(), QStringLiteral("campoNombre"));
            QCOMPARE(campo->property("placeholderText").toString(), QStringLiteral("Nombre"));
            // Typed keys go to the item with the focus, so typing has to wait until the field has
            // it.
            QTRY_VERIFY(campo->hasActiveFocus());
            v->teclear(nombre);
            QQuickItem *crear = nullptr;
            // "aceptar" is also the name of the button in the deletion dialog, so the search stays
            // inside this dialog and takes a visible match. If several were visible, the last one
            // found would be used.
            for (QQuickItem *i : nueva->findChildren<QQuickItem *>(QStringLiteral("aceptar")))
                if (i->isVisible()) crear = i;
            QVERIFY(crear);
            QCOMPARE(crear->property("text").toString(), QStringLiteral("Crear"));
            v->pulsar(crear);
            // Waits for the dialog to be gone and the provider to be idle, so the next round opens
            // it afresh and the requests counted after the loop are complete.
            QTRY_VERIFY(!nueva->property("visible").toBool());
            QTRY_VERIFY(!root->get<TablesProvider>()->loading());
        }
        // Three rounds but two requests: the blank name never left the app, and "Barra" did, so
        // its refusal comes from the server.
        const QJsonArray creadas = b.requests(QStringLiteral("method=POST&path=/tables"));
        QCOMPARE(creadas.size(), 2);
        QCOMPARE(creadas.at(0).toObject().value("body").toObject().value("name").toString(),
                 QStringLiteral("10"));
        // "10" belongs after "5" because numbers are compared as numbers. A plain text order would
        // put it right after "1".
        QTRY_COMPARE(nombresEnOrden(),
                     (QStringList{"1", "2", "3", "4", "5", "10", "Barra", "Terraza 1", "Terraza 2"}));
        QTRY_VERIFY(avisos()->property("abierto").toBool());
        QCOMPARE(avisos()->property("texto").toString(),
                 QStringLiteral("Ya existe una mesa llamada \"Barra\""));
    }

    // The main road of a table, as a cashier who serves tables: a free table, two dishes (one with
    // options), "Enviar a cocina"; the card turns occupied by the realtime event; another client moves
    // each line through the kitchen and the screen follows by realtime alone; "Entregar"; "Cobrar" in
    // cash with change, "Continuar", "Recibo simple", "Emitir"; the plan shows the table free again.
    void theMainRoadOfATable() {
        entrar(kCajero);
        RootState &rutas = root->rootState();
        // The sign-in has to be complete, with the socket in the branch's room, before any order
        // is sent. An event emitted before the socket joined would not reach the app, and the card
        // would never turn occupied.
        QTRY_COMPARE(rutas.ruta(), RootState::Panel);
        QTRY_VERIFY(root->socket().estaConectado());
        const auto enLaSala = [&] {
            for (const QJsonValue &socket : b.sockets())
                if (socket["rooms"].toArray().contains(QStringLiteral("branch:branch-centro"))) return true;
            return false;
        };
        QTRY_VERIFY(enLaSala());
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(QByteArray(kVentana).replace("pantallaDelPedido: ventana.pedido", ""),
                         QStringLiteral("qrc:/tst_floor_plan_screen/Ventana.qml"),
                         {{QStringLiteral("width"), 1000}, {QStringLiteral("height"), 900}}, true));
        QTRY_COMPARE(lee(QStringLiteral("4")), QStringLiteral("4 | Libre | "));

        v->pulsar(tarjeta(QStringLiteral("4")));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        QCOMPARE(v->paginaActual()->objectName(), QStringLiteral("waiterOrderScreen"));
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("4"));
        QCOMPARE(v->texto(QStringLiteral("encabezado")), QStringLiteral("Nuevo pedido"));
        QVERIFY(!v->visible(QStringLiteral("botonCobrar")));
        QVERIFY(!v->visible(QStringLiteral("barraDelCarrito")));

        // Picks a dish through its sheet. The options and the add button get their "clicked"
        // emitted directly and not through the mouse, so it does not matter whether they are
        // scrolled out of view. Each call leaves with the sheet gone, ready for the next one.
        const auto agregarPlato = [&](const char *id, QList<const char *> opciones) {
            QTRY_VERIFY(v->enLaPagina(QStringLiteral("plato_") + QString::fromLatin1(id)));
            v->pulsar(v->enLaPagina(QStringLiteral("plato_") + QString::fromLatin1(id)));
            QObject *hoja = nullptr;
            QTRY_VERIFY((hoja = v->raiz->findChild<QObject *>(QStringLiteral("productPickerSheet"))) &&
                        hoja->property("opened").toBool());
            for (const char *opcion : opciones) {
                QQuickItem *o = VentanaQml::buscarItem(v->window->contentItem(), QString::fromLatin1(opcion));
                QVERIFY2(o, opcion);
                QMetaObject::invokeMethod(o, "clicked");
            }
            QQuickItem *agregar =
                VentanaQml::buscarItem(v->window->contentItem(), QStringLiteral("botonAgregar"));
            QVERIFY(agregar);
            // Emitting "clicked" would run the handler even on a disabled button, so the wait is
            // what proves that the chosen options are enough to add the dish.
            QTRY_VERIFY(agregar->isEnabled());
            QMetaObject::invokeMethod(agregar, "clicked");
            // The sheet has to leave the object tree and not just hide, or the next call could
            // find this one by name while its own is still coming.
            QTRY_VERIFY(!v->raiz->findChild<QObject *>(QStringLiteral("productPickerSheet")));
        };
        agregarPlato("prod-ajiaco", {});
        agregarPlato("prod-churrasco", {"opcion0_0", "opcion1_0"});
        QTRY_VERIFY(v->visible(QStringLiteral("barraDelCarrito")));
        // Only the start is compared: two dishes give "Carrito: 2 · " whatever follows it. On a
        // failure the message shows the whole text.
        QVERIFY2(v->texto(QStringLiteral("textoDelCarrito")).startsWith(QStringLiteral("Carrito: 2 · ")),
                 qPrintable(v->texto(QStringLiteral("textoDelCarrito"))));
        QCOMPARE(v->enLaPagina(QStringLiteral("botonEnviar"))->property("texto").toString(),
                 QStringLiteral("Enviar a cocina"));
        v->pulsar(QStringLiteral("botonEnviar"));
        QTRY_VERIFY(v->visible(QStringLiteral("numeroDePedido")));
        QVERIFY(v->texto(QStringLiteral("numeroDePedido")).startsWith(QStringLiteral("Pedido #")));
        QTRY_VERIFY(!v->visible(QStringLiteral("barraDelCarrito")));
        QCOMPARE(v->texto(QStringLiteral("encabezado")), QStringLiteral("Agregar más ítems"));
        QVERIFY(v->visible(QStringLiteral("botonCobrar")));
        QVERIFY(v->visible(QStringLiteral("botonRecibo")));
        // The plan below (out of sight) heard of the new order through the room.
        const auto estadoDeLaCuatro = [&] {
            // Reads the provider and not the card, which is covered by the order page. A table
            // that is not listed gives an empty text, so the wait simply goes on.
            for (const RestaurantTableModel &m : mesas().tables())
                if (m.id() == QLatin1String("table-centro-4")) return m.status();
            return QString();
        };
        QTRY_COMPARE(estadoDeLaCuatro(), QStringLiteral("OCCUPIED"));

        // The kitchen, on another client, moves the lines.
        const OrderModel pedido =
            *root->get<OrdersProvider>()->findOpenOrderForTable(QStringLiteral("table-centro-4"));
        // A client of its own with another user's token, so its changes reach the app only by way
        // of the server. The order copied just above is a snapshot: its line ids, and later its
        // total, are used as they were at that moment.
        ApiClient cocina;
        cocina.setAccessToken(b.token(kAdmin));
        // i is the position in that snapshot. Each call waits for the server's reply, so the moves
        // reach it in the order written.
        const auto mover = [&](int i, const char *status) {
            QVERIFY(esperar(cocina.patch(QStringLiteral("/orders/%1/lines/%2/status")
                                             .arg(pedido.id(), pedido.lines().at(i).id()),
                                         QJsonObject{{"status", status}}))
                        .ok());
        };
        mover(0, "PREPARING");
        mover(1, "PREPARING");
        QTRY_COMPARE(
            VentanaQml::buscarItem(v->enLaPagina(QStringLiteral("linea0")), QStringLiteral("chipDeEstado"))
                ->property("text")
                .toString(),
            QStringLiteral("En cocina"));
        // Only the first line becomes ready. The second stays in preparation, and the delivery
        // further down is tried on "linea0" alone.
        mover(0, "READY");
        // A dish picked for the order already open goes as "Agregar".
        agregarPlato("prod-limonada", {});
        QTRY_VERIFY(v->visible(QStringLiteral("barraDelCarrito")));
        QCOMPARE(v->enLaPagina(QStringLiteral("botonEnviar"))->property("texto").toString(),
                 QStringLiteral("Agregar"));
        QTRY_VERIFY(
            VentanaQml::buscarItem(v->enLaPagina(QStringLiteral("linea0")), QStringLiteral("botonEntregar"))
                ->isVisible());
        // The pictures change theme, scale and window size. At the end they are set to light, 1.0
        // and the 1000 by 900 the window opened with, so the presses that follow meet the same
        // layout whether or not pictures were taken.
        if (!qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) {
            AparienciaProvider &apariencia = *root->get<AparienciaProvider>();
            apariencia.ponerTema(QStringLiteral("oscuro"));
            apariencia.ponerEscala(1.3);
            capturar(QStringLiteral("pedido-de-mesa-oscuro-escala-1.3.png"));
            apariencia.ponerTema(QStringLiteral("claro"));
            apariencia.ponerEscala(1.0);
            v->window->resize(420, 820);
            capturar(QStringLiteral("pedido-de-mesa-angosto.png"));
            v->window->resize(1000, 900);
        }
        // "Recibo" opens the order's receipt as a page of its own.
        v->pulsar(QStringLiteral("botonRecibo"));
        QTRY_COMPARE(v->profundidad(), 3);
        QTRY_VERIFY(v->quieto());
        QCOMPARE(v->paginaActual()->property("orderId").toString(), pedido.id());
        v->pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        // The button is looked up again on each try, inside the condition itself. A pointer kept
        // from before the visit to the receipt could belong to an item that has since been
        // rebuilt.
        QQuickItem *entregar = nullptr;
        QTRY_VERIFY((entregar = VentanaQml::buscarItem(v->enLaPagina(QStringLiteral("linea0")),
                                                       QStringLiteral("botonEntregar"))) &&
                    entregar->isVisible());
        v->pulsar(entregar);
        QTRY_COMPARE(
            VentanaQml::buscarItem(v->enLaPagina(QStringLiteral("linea0")), QStringLiteral("chipDeEstado"))
                ->property("text")
                .toString(),
            QStringLiteral("Entregado"));

        // "Cobrar" in cash with change: the sheet, "Continuar", then "Recibo simple" and "Emitir".
        v->pulsar(QStringLiteral("botonCobrar"));
        QObject *hoja = nullptr;
        QTRY_VERIFY((hoja = v->raiz->findChild<QObject *>(QStringLiteral("hojaDeCobro"))) &&
                    hoja->property("opened").toBool());
        // Takes the sheet as an argument because two are used one after the other, and searches
        // only inside its content, so an item of the same name elsewhere cannot be picked.
        const auto enLaHoja = [&](QObject *h, const char *nombre) {
            return VentanaQml::buscarItem(h->property("contentItem").value<QQuickItem *>(),
                                          QString::fromLatin1(nombre));
        };
        QCOMPARE(hoja->property("titulo").toString(),
                 QStringLiteral("Cobrar ") + Money::format(pedido.total()));
        QQuickItem *recibido = nullptr;
        QTRY_VERIFY(recibido = enLaHoja(hoja, "recibido"));
        recibido->forceActiveFocus();
        QTRY_VERIFY(recibido->hasActiveFocus());
        // Handing over the total plus 10000 makes the change 10000 whatever the dishes cost: for a
        // total of 50000, 60000 is typed.
        const double entregado = pedido.total() + 10000;
        // The amount is typed as the app writes it, with its separators but without the currency
        // sign and the space around it.
        v->teclear(Money::format(entregado).remove(Money::simbolo()).trimmed());
        QTRY_COMPARE(enLaHoja(hoja, "vuelto")->property("text").toString(),
                     QStringLiteral("Vuelto: ") + Money::format(10000));
        QCOMPARE(enLaHoja(hoja, "botonPrincipal")->property("texto").toString(),
                 QStringLiteral("Confirmar pago"));
        v->pulsar(enLaHoja(hoja, "botonPrincipal"));
        // One button serves both steps and changes its text once the payment is registered.
        // Pressing again before the change would not be "Continuar" yet.
        QTRY_COMPARE(enLaHoja(hoja, "botonPrincipal")->property("texto").toString(),
                     QStringLiteral("Continuar"));
        QCOMPARE(enLaHoja(hoja, "mensajeFinal")->property("text").toString(),
                 QStringLiteral("Pago registrado. Vuelto: ") + Money::format(10000));
        v->pulsar(enLaHoja(hoja, "botonPrincipal"));
        QObject *factura = nullptr;
        QTRY_VERIFY((factura = v->raiz->findChild<QObject *>(QStringLiteral("invoiceTypeSheet"))) &&
                    factura->property("opened").toBool());
        v->pulsar(enLaHoja(factura, "botonReciboSimple"));
        v->pulsar(enLaHoja(factura, "botonEmitir"));
        QTRY_VERIFY(enLaHoja(factura, "resultado") && enLaHoja(factura, "resultado")->isVisible());
        v->pulsar(enLaHoja(factura, "botonCerrar"));
        QTRY_VERIFY(!v->raiz->findChild<QObject *>(QStringLiteral("invoiceTypeSheet")));
        // These are the server's own records and not what the screen says. The lists are counted
        // whole, so the check also counts on the data starting without payments or invoices.
        const QJsonArray pagos = b.state()[QStringLiteral("payments")].toArray();
        QCOMPARE(pagos.size(), 1);
        QCOMPARE(pagos.at(0)[QStringLiteral("method")].toString(), QStringLiteral("CASH"));
        QCOMPARE(b.state()[QStringLiteral("invoices")].toArray().size(), 1);
        QTRY_COMPARE(v->texto(QStringLiteral("encabezado")), QStringLiteral("Nuevo pedido"));
        QVERIFY(!v->visible(QStringLiteral("botonCobrar")));
        // Awaited while the order page is still on top, so it cannot be the reload on the way back
        // that frees the table.
        QTRY_COMPARE(estadoDeLaCuatro(), QStringLiteral("AVAILABLE"));
        v->pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v->profundidad(), 1);
        QTRY_COMPARE(lee(QStringLiteral("4")), QStringLiteral("4 | Libre | "));
    }

    // The same road with the server gone after the plan loaded: two sends and a cash charge go to the
    // outbox; once the server is back on the same port the drain leaves one closed order for the table
    // with every line and the payment, the kitchen hears of it once, and the plan shows the table free.
    void theRoadOfATableWithoutTheServer() {
        // The server keeps its data, sessions included, in a file across its restarts, as a real one does.
        const int puerto = b.port();
        // The variable has to be set before the start, so that the server launched next finds it.
        // The same port is asked for because the app goes on using the address it already has.
        qputenv("FOGONARO_BACKEND_STATE_FILE", carpeta.filePath(QStringLiteral("servidor.json")).toUtf8());
        b.stop();
        QVERIFY2(b.start(puerto), qPrintable(b.error()));
        b.reset();
        entrar(kCajero);
        QTRY_VERIFY(root->socket().estaConectado());
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(QByteArray(kVentana).replace("pantallaDelPedido: ventana.pedido", ""),
                         QStringLiteral("qrc:/tst_floor_plan_screen/Ventana.qml"),
                         {{QStringLiteral("width"), 1000}, {QStringLiteral("height"), 900}}, true));
        QTRY_COMPARE(lee(QStringLiteral("4")), QStringLiteral("4 | Libre | "));
        // Stopped only after the card is on screen: from here on the app works with what it had
        // loaded by then.
        b.stop();

        v->pulsar(tarjeta(QStringLiteral("4")));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        QCOMPARE(v->paginaActual()->objectName(), QStringLiteral("waiterOrderScreen"));
        // As in the test above, except that the dish also gets its "clicked" emitted and no mouse
        // is involved at all.
        const auto agregarPlato = [&](const char *id, QList<const char *> opciones) {
            const QString nombre = QStringLiteral("plato_") + QString::fromLatin1(id);
            QTRY_VERIFY(v->enLaPagina(nombre));
            QMetaObject::invokeMethod(v->enLaPagina(nombre), "clicked");
            QObject *hoja = nullptr;
            QTRY_VERIFY((hoja = v->raiz->findChild<QObject *>(QStringLiteral("productPickerSheet"))) &&
                        hoja->property("opened").toBool());
            for (const char *opcion : opciones) {
                QQuickItem *o = VentanaQml::buscarItem(v->window->contentItem(), QString::fromLatin1(opcion));
                QVERIFY2(o, opcion);
                QMetaObject::invokeMethod(o, "clicked");
            }
            QQuickItem *agregar =
                VentanaQml::buscarItem(v->window->contentItem(), QStringLiteral("botonAgregar"));
            QVERIFY(agregar);
            QTRY_VERIFY(agregar->isEnabled());
            QMetaObject::invokeMethod(agregar, "clicked");
            QTRY_VERIFY(!v->raiz->findChild<QObject *>(QStringLiteral("productPickerSheet")));
        };
        agregarPlato("prod-ajiaco", {});
        agregarPlato("prod-churrasco", {"opcion0_0", "opcion1_0"});
        QTRY_VERIFY(v->visible(QStringLiteral("barraDelCarrito")));
        v->pulsar(QStringLiteral("botonEnviar"));
        QTRY_VERIFY(v->visible(QStringLiteral("numeroDePedido")));
        QTRY_VERIFY(!v->visible(QStringLiteral("barraDelCarrito")));
        agregarPlato("prod-limonada", {});
        QTRY_VERIFY(v->visible(QStringLiteral("barraDelCarrito")));
        QCOMPARE(v->enLaPagina(QStringLiteral("botonEnviar"))->property("texto").toString(),
                 QStringLiteral("Agregar"));
        v->pulsar(QStringLiteral("botonEnviar"));
        // The cart empties without a server too, which is the sign that the second send has been
        // taken over by the outbox.
        QTRY_VERIFY(!v->visible(QStringLiteral("barraDelCarrito")));

        const std::optional<OrderModel> local =
            root->get<OrdersProvider>()->findOpenOrderForTable(QStringLiteral("table-centro-4"));
        QVERIFY(local);
        // The "local-" id shows that the order was made on the device and has not been given the
        // server's id yet. Its three lines are the two of the first send plus the one of the
        // second.
        QVERIFY(local->id().startsWith(QStringLiteral("local-")));
        QCOMPARE(local->lines().size(), 3);
        v->pulsar(QStringLiteral("botonCobrar"));
        QObject *hoja = nullptr;
        QTRY_VERIFY((hoja = v->raiz->findChild<QObject *>(QStringLiteral("hojaDeCobro"))) &&
                    hoja->property("opened").toBool());
        const auto enLaHoja = [&](const char *nombre) {
            return VentanaQml::buscarItem(hoja->property("contentItem").value<QQuickItem *>(),
                                          QString::fromLatin1(nombre));
        };
        QQuickItem *recibido = nullptr;
        QTRY_VERIFY(recibido = enLaHoja("recibido"));
        recibido->forceActiveFocus();
        QTRY_VERIFY(recibido->hasActiveFocus());
        v->teclear(Money::format(local->total() + 5000).remove(Money::simbolo()).trimmed());
        v->pulsar(enLaHoja("botonPrincipal"));
        QTRY_VERIFY(enLaHoja("mensajeFinal") && enLaHoja("mensajeFinal")->isVisible());
        QVERIFY2(enLaHoja("mensajeFinal")
                     ->property("text")
                     .toString()
                     .startsWith(QStringLiteral("Pago registrado.")),
                 qPrintable(enLaHoja("mensajeFinal")->property("text").toString()));
        v->pulsar(enLaHoja("botonPrincipal"));
        // With the server the invoice sheet would follow. The charge sheet has to be completely
        // gone before its absence means anything.
        QTRY_VERIFY(!v->raiz->findChild<QObject *>(QStringLiteral("hojaDeCobro")));
        // Offline there is no invoice to choose (the choice would open as the charge sheet goes).
        QVERIFY(!v->raiz->findChild<QObject *>(QStringLiteral("invoiceTypeSheet")));
        {
            // One entry for each action, in the order they were made. The order matters: the added
            // line and the payment both rest on the order that the first entry creates.
            auto cola = esperar(root->database().pendingEntriesInOrder());
            QVERIFY(cola.ok());
            QStringList tipos;
            for (const OutboxEntry &e : *cola.valor)
                tipos << e.kind();
            QCOMPARE(tipos, (QStringList{"createOrder", "addLines", "addPayment"}));
        }

        // The server is back, with the kitchen following the branch. The queue waits (as it does with
        // nobody signed in) until the kitchen is in the room: the app drains on its own as soon as it
        // sees the server again, and the kitchen would not hear what was sent before it joined.
        const std::optional<SelloDeCola> sello = root->sync().usuario();
        QVERIFY(sello);
        // Cleared before the server starts, so there is no moment in which the app could see it
        // and begin to drain. The value kept above is handed back once the kitchen is listening.
        root->sync().setUsuario(std::nullopt);
        QVERIFY2(b.start(puerto), qPrintable(b.error()));
        SocketClient cocina;
        QList<QJsonObject> eventos;
        // The handler goes in before the connection is opened, so the list holds what arrives from
        // the very first event.
        connect(&cocina, &SocketClient::event, this, [&](const QJsonObject &e) { eventos << e; });
        // The app's own socket joins the same room as it comes back: wait for the kitchen's own.
        const QString tokenDeCocina = b.token(kAdmin);
        cocina.connect(tokenDeCocina);
        cocina.joinBranch(QStringLiteral("branch-centro"));
        const auto cocinaEnLaSala = [&] {
            const QJsonArray sockets = b.sockets();
            return std::any_of(sockets.cbegin(), sockets.cend(), [&](const QJsonValue &s) {
                return s["token"].toString() == tokenDeCocina &&
                       s["rooms"].toArray().contains(QStringLiteral("branch:branch-centro"));
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(cocinaEnLaSala(), 10000);
        const auto pendientes = [&] {
            // A queue that cannot be read gives -1 and not 0, so a failed read is not taken for an
            // empty outbox by the wait below.
            auto cola = esperar(root->database().pendingEntriesInOrder());
            return cola.ok() ? cola.valor->size() : -1;
        };
        // Still three: nothing was sent while the kitchen was joining, so it will hear the whole
        // drain.
        QCOMPARE(pendientes(), 3);
        root->sync().setUsuario(sello);
        // The outcome of this call is not looked at. What counts is the queue reaching zero, which
        // is given up to 20 seconds, with the engine's last error as the message if it does not.
        esperar(root->sync().drain());
        QTRY_VERIFY2_WITH_TIMEOUT(pendientes() == 0, qPrintable(root->sync().lastError()), 20000);

        // One copy taken after the queue is empty, so the orders, lines and payments compared
        // below belong to the same moment.
        const QJsonObject estado = b.state();
        QJsonArray deLaMesa;
        for (const QJsonValue &o : estado[QStringLiteral("orders")].toArray())
            if (o[QStringLiteral("tableId")] == QLatin1String("table-centro-4")) deLaMesa << o;
        // A single order means that the second send and the payment were attached to the one
        // created first and opened none of their own. Its id is now the server's, and the lines
        // and the payment are matched by it.
        QCOMPARE(deLaMesa.size(), 1);
        const QString id = deLaMesa[0][QStringLiteral("id")].toString();
        QCOMPARE(deLaMesa[0][QStringLiteral("status")].toString(), QStringLiteral("CLOSED"));
        int lineas = 0, pagos = 0;
        // The comparison adds 1 when it holds and 0 when it does not, so the sum is the number of
        // lines of this order.
        for (const QJsonValue &l : estado[QStringLiteral("lines")].toArray())
            lineas += l[QStringLiteral("orderId")] == id;
        for (const QJsonValue &p : estado[QStringLiteral("payments")].toArray())
            pagos += p[QStringLiteral("orderId")] == id;
        QCOMPARE(lineas, 3);
        QCOMPARE(pagos, 1);
        QTRY_VERIFY(std::any_of(eventos.cbegin(), eventos.cend(),
                                [](const QJsonObject &e) { return e["type"] == "order.closed"; }));
        // One connection delivers in order: once a mark sent now arrives, every event of the drain
        // has arrived too.
        QVERIFY(b.emitEvent(QStringLiteral("order.closed"), QJsonObject{{"type", "marca-de-la-prueba"}},
                            QStringLiteral("branch-centro")) >= 1);
        // The checks read the "type" inside the payload and not the name the event was emitted
        // under, so the mark cannot be mistaken for a real closing.
        QTRY_VERIFY(std::any_of(eventos.cbegin(), eventos.cend(),
                                [](const QJsonObject &e) { return e["type"] == "marca-de-la-prueba"; }));
        // Two sends reached the server, but the second only added lines, so a second
        // "order.created" would mean that the kitchen was told of the same order twice. The count
        // is final because the mark has already arrived.
        QCOMPARE(std::count_if(eventos.cbegin(), eventos.cend(),
                               [](const QJsonObject &e) { return e["type"] == "order.created"; }),
                 1);
        // eventos is declared after cocina and is therefore destroyed before it. Disconnecting
        // first keeps a late event from being written to a list that no longer exists.
        cocina.disconnect();

        v->pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v->profundidad(), 1);
        QTRY_COMPARE(lee(QStringLiteral("4")), QStringLiteral("4 | Libre | "));
    }

    // A failed load with no table listed says why and offers "Reintentar".
    void aFailedLoadOffersARetry() {
        entrar(kMesero);
        // Scripted after the sign-in and before the window opens, for one use only: the plan's
        // first request gets the 503 and the one from "Reintentar" gets the normal answer.
        b.script({{"method", "GET"},
                  {"path", "/tables"},
                  {"times", 1},
                  {"status", 503},
                  {"body", QJsonObject{{"message", "Servidor en mantenimiento"}}}});
        // abrir cannot be used, since it waits for a card that this load does not bring. The order
        // page is left unset because no table is opened here.
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_floor_plan_screen/Ventana.qml"),
                         {{QStringLiteral("width"), 800}, {QStringLiteral("height"), 600}}, false));
        QTRY_VERIFY(v->visible(QStringLiteral("textoDelFallo")));
        // The text shown is the message from the body of the reply, not a general one made up from
        // the status code.
        QCOMPARE(v->texto(QStringLiteral("textoDelFallo")), QStringLiteral("Servidor en mantenimiento"));
        v->pulsar(QStringLiteral("botonReintentar"));
        QTRY_VERIFY(tarjeta(QStringLiteral("1")));
        // Once the retry has brought the cards, the reason for the failure must not stay on screen
        // beside them.
        QVERIFY(!v->visible(QStringLiteral("textoDelFallo")));
    }
};

// The class has Q_OBJECT and lives in a .cpp, so the moc output has to be included after it;
// without that the private slots could not be found and run as tests.
FOG_QTEST_MAIN(TestFloorPlanScreen)
#include "tst_floor_plan_screen.moc"
