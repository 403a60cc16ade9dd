// The sync badge and the sync issues page: their state classes over a real outbox file and the fake
// back end, then the QML loaded offscreen in a window like the application's and driven by clicks.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "features/sync/sync_issues_state.h"
#include "features/sync/sync_status_badge_state.h"
#include "support/await_task.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/ventana_qml.h"

#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The fake back end issues a token for this account; conSesion() pairs that token with kDelCajero
// on the engine, so the two must stand for the same user.
const QString kCajero = QStringLiteral("cajero@demo.fogonaro.co");
// Scripted as the message of a 400 reply and then expected as the refused row's subtitle, so it
// proves that the server's own words travel through the outbox to the page.
const QString kRechazo = QStringLiteral("La sede está cerrada");
// The demo restaurant's cashier, and a restaurant that shares this computer with it.
const SelloDeCola kDelCajero{QStringLiteral("tenant-demo"), QStringLiteral("user-cajero")};
// Entries stamped with this seal stay in the queue while the cashier is signed in, which lets the
// tests tell a skipped entry from a sent one.
const SelloDeCola kDeOtro{QStringLiteral("tenant-otra-cocina"), QStringLiteral("user-otra")};
// Expected when somebody is signed in and the entry belongs to another restaurant. With nobody
// signed in, the same entry reads "Pendiente de conexión".
const QString kEsperaSuRestaurante = QStringLiteral("Espera a que entre alguien de su restaurante");
// Expected on a change whose target order was refused, with or without a session.
const QString kEsperaSuPedido = QStringLiteral("Espera al pedido que no se pudo enviar");

// Body of an addLines entry with a single line. The caller passes the line's own request id:
// encolarLineas("AL", ...) gives "AL-l", distinct from the entry's id.
QString lineas(const QString &crid) {
    const QJsonObject o{
        {"lines",
         QJsonArray{QJsonObject{{"productId", "prod-gaseosa"}, {"quantity", 1}, {"clientRequestId", crid}}}}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Body of a createOrder entry. Its clientRequestId equals the outbox id it is queued under, so a
// request that reached the fake back end can be matched to its entry, as retryingOnScreen does
// with "U-1".
QString pedido(const QString &id) {
    const QJsonObject o{{"clientRequestId", id},
                        {"branchId", "branch-centro"},
                        {"channel", "COUNTER"},
                        {"lines", QJsonArray{}}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// An address where nobody listens.
QString servidorCaido() {
    // Port 0 lets the system pick a free port. Closing the probe again leaves a local port where a
    // connection is refused instead of waiting for a time limit.
    QTcpServer sonda;
    if (!sonda.listen(QHostAddress::LocalHost, 0)) return {};
    // The port has to be read before close(), because a server that no longer listens reports port
    // 0.
    const quint16 puerto = sonda.serverPort();
    sonda.close();
    return QStringLiteral("http://127.0.0.1:%1/api").arg(puerto);
}

// A window like the application's: the stack of pages, whose first page carries the badge in its
// top bar, and the snack-bar host. With `conNavegador` false the stack is a plain StackView.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Fogonaro

ApplicationWindow {
    id: ventana
    property bool conNavegador: true
    width: 800
    height: 600
    visible: true

    Component {
        id: inicio
        Page {
            objectName: "inicio"
            header: ToolBar {
                Material.foreground: AppTheme.appBarForeground
                RowLayout {
                    anchors.fill: parent
                    Label {
                        Layout.fillWidth: true
                        text: "Inicio"
                    }
                    SyncStatusBadge {}
                }
            }
        }
    }
    Component {
        id: pilaDeLaApp
        Navegador {
            objectName: "navegador"
            initialItem: inicio
        }
    }
    Component {
        id: pilaSimple
        StackView {
            objectName: "navegador"
            initialItem: inicio
        }
    }
    Loader {
        anchors.fill: parent
        sourceComponent: ventana.conNavegador ? pilaDeLaApp : pilaSimple
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// An attached property as QML reads it ("ToolTip.text").
QVariant adjunta(QObject *objeto, const QString &nombre) {
    // QObject::property() does not resolve a dotted attached name. The object's own QML context
    // supplies the imports through which "ToolTip" or "Accessible" is found.
    return QQmlProperty(objeto, nombre, qmlContext(objeto)).read();
}
} // namespace

// Drives the window of kVentana and reads it back as plain text. The methods look items up by
// object name on each call instead of keeping pointers, so a test can call them again after a
// reload or a page change and compare what is drawn at that moment.
struct Ventana : VentanaQml {
    // The flag goes to the window's property of the same name, from which the Loader picks
    // Navegador or the plain StackView. Both carry the object name "navegador", so the other
    // helpers work the same with either.
    bool abrir(bool conNavegador = true) {
        return VentanaQml::abrir(kVentana, QStringLiteral("qrc:/tst_sync_screens/Ventana.qml"),
                                 {{QStringLiteral("conNavegador"), conNavegador}}, false);
    }
    // Searches from the window's content and not from the current page: the badge sits in the
    // first page's bar, and the tests go on reading it while the issues page lies on top.
    QQuickItem *insignia() const {
        return VentanaQml::buscarItem(window->contentItem(), QStringLiteral("syncStatusBadge"));
    }
    // Limits the search to the badge's own items, so short names such as "icono" or "cuenta"
    // cannot match an item elsewhere in the window.
    QQuickItem *enLaInsignia(const QString &nombre) const {
        return VentanaQml::buscarItem(insignia(), nombre);
    }
    // The page's state object is not a visual item, so it is found with findChild among the page's
    // QObject children. Null when there is no current page or it has no such child.
    QObject *estado() const {
        QQuickItem *pagina = paginaActual();
        return pagina ? pagina->findChild<QObject *>(QStringLiteral("estado")) : nullptr;
    }
    // The snack-bar host belongs to the window and not to a page, hence the search from the root
    // object.
    QObject *avisos() const { return raiz->findChild<QObject *>(QStringLiteral("snackBarHost")); }
    // The actions each row offers, in order: "reintentar descartar" or "-".
    QStringList acciones() const {
        // Walks the rows as filas() does and uses the accessible names as the QML gives them. With
        // four rows of which only the first is refused, the result is "Reintentar Descartar", "-",
        // "-", "-".
        QStringList out;
        QQuickItem *lista = enLaPagina(QStringLiteral("lista"));
        // A missing or hidden list gives the same empty result as a list without rows. Tests of
        // the empty page therefore also look at "textoVacio".
        if (!lista || !lista->isVisible()) return out;
        for (int i = 0;; ++i) {
            QQuickItem *fila = VentanaQml::buscarItem(lista, QStringLiteral("fila%1").arg(i));
            // Rows are named by position, fila0, fila1 and so on; the first index without an item
            // ends the walk.
            if (!fila) break;
            QStringList botones;
            // The order of this array sets the order of the names in the result, whatever the
            // layout of the buttons on screen.
            for (const char *nombre : {"botonReintentarEntrada", "botonDescartar"}) {
                QQuickItem *boton = VentanaQml::buscarItem(fila, QString::fromLatin1(nombre));
                // isVisible() also takes hidden parents into account, so a button counts as
                // offered only if it can really be seen.
                if (boton && boton->isVisible())
                    botones << adjunta(boton, QStringLiteral("Accessible.name")).toString();
            }
            out << (botones.isEmpty() ? QStringLiteral("-") : botones.join(QLatin1Char(' ')));
        }
        return out;
    }
    // Rows of the list, in order: "kind | subtitle | icon | discard?".
    QStringList filas() const {
        // Builds a line per row from what the items hold, not from SyncIssuesState, so the
        // comparison covers the QML bindings too. A pending order reads "createOrder | Pendiente
        // de conexión | hourglass_empty | -".
        QStringList out;
        QQuickItem *lista = enLaPagina(QStringLiteral("lista"));
        if (!lista || !lista->isVisible()) return out;
        for (int i = 0;; ++i) {
            QQuickItem *fila = VentanaQml::buscarItem(lista, QStringLiteral("fila%1").arg(i));
            if (!fila) break;
            // May be null or merely hidden; both end as "-" in the last column.
            QQuickItem *descartar = VentanaQml::buscarItem(fila, QStringLiteral("botonDescartar"));
            // The four values go in through one arg() call, which replaces the markers in a single
            // pass: a percent sign with a digit inside a server message would not be taken for a
            // marker.
            out << QStringLiteral("%1 | %2 | %3 | %4")
                       .arg(VentanaQml::buscarItem(fila, QStringLiteral("tipo"))->property("text").toString(),
                            VentanaQml::buscarItem(fila, QStringLiteral("subtitulo"))
                                ->property("text")
                                .toString(),
                            VentanaQml::buscarItem(fila, QStringLiteral("iconoDeEstado"))
                                ->property("nombre")
                                .toString(),
                            descartar && descartar->isVisible() ? QStringLiteral("descartar")
                                                                : QStringLiteral("-"));
        }
        return out;
    }
    // Presses the badge and waits for the page to settle on top.
    void abrirPantalla() const {
        // The page counts as open only when the stack is two deep and has come to rest, since a
        // click during the transition could miss its button. A failed check here returns from this
        // helper only; the test is marked as failed but its body goes on.
        pulsar(insignia());
        QTRY_COMPARE(profundidad(), 2);
        QTRY_VERIFY(quieto());
        QCOMPARE(paginaActual()->objectName(), QStringLiteral("syncIssuesScreen"));
    }
};

// Keeps a single FogonaroApp for the whole run. Since database, engine, client and server address
// are shared by the tests, init() and cleanup() have to put them back. A typical test fills the
// outbox with the helpers, acts on a state object or a window, waits for the load signal, and then
// compares three views: the state's list, the rows in the file and the requests the fake back end
// received.
class TestSyncScreens : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before root, so that it is destroyed after it and the application never outlives
    // the folder it was given.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    AppDatabase &db() { return root->database(); }
    SyncEngine &sync() { return root->sync(); }
    // The cashier signed in: the client's token and the engine's user, as the root keeps them.
    void conSesion() {
        // Both halves are needed: the client's token identifies the requests, while the engine's
        // user decides which entries are sent at all, by comparing it with their seal.
        root->api().setAccessToken(b.token(kCajero));
        sync().setUsuario(kDelCajero);
    }
    void sinSesion() {
        // Takes back both halves of conSesion(). Entries queued afterwards stay pending, even if
        // something asks for a drain.
        root->api().setAccessToken(std::nullopt);
        sync().setUsuario(std::nullopt);
    }
    // Queues an order without sending it. There is no target, because an order does not hang on
    // another entry. The seal defaults to the cashier's, the user that conSesion() signs in.
    void encolar(const QString &id, const SelloDeCola &sello = kDelCajero) {
        auto r = esperar(db().enqueue(id, QStringLiteral("createOrder"), pedido(id), std::nullopt, sello));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }
    // The target names the order by its local id, "local-" plus the order's outbox id: "local-A"
    // for order "A". Through it the lines wait for that order, or fail when it is discarded.
    void encolarLineas(const QString &id, const QString &target) {
        auto r = esperar(db().enqueue(id, QStringLiteral("addLines"), lineas(id + "-l"), target, kDelCajero));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }
    // A computer shared by two restaurants, with the cashier's order refused: another restaurant's
    // order, the refused one, a batch of lines for it and an order of the cashier's waiting.
    void encolarDosRestaurantes() {
        // The order of these calls matters. "A" is refused while it is alone in the queue, so
        // exactly one request goes out; the other three come later, with nobody signed in, and
        // stay pending. Tests rely on the resulting positions: 0 is A, 1 is O, 2 is AL and 3 is B.
        // They call conSesion() themselves when they need the cashier.
        encolarRechazado(QStringLiteral("A"), kRechazo);
        encolar(QStringLiteral("O"), kDeOtro);
        encolarLineas(QStringLiteral("AL"), QStringLiteral("local-A"));
        encolar(QStringLiteral("B"));
    }
    // Queues an order that the server then refuses with `mensaje`.
    void encolarRechazado(const QString &id, const QString &mensaje) {
        // Runs a real drain, which would also send other pending orders of the cashier's, and the
        // first of them would take the scripted refusal. Call it before queuing entries that have
        // to stay pending.
        encolar(id);
        // Limited to one use, so the next order posted, a retry for instance, gets the back end's
        // normal answer.
        b.script({{"method", "POST"},
                  {"path", "/orders"},
                  {"status", 400},
                  {"times", 1},
                  {"body", QJsonObject{{"message", mensaje}}}});
        conSesion();
        // A refused order does not make the drain fail: the refusal is recorded on the entry and
        // the drain still ends ok.
        QVERIFY(esperar(sync().drain()).ok());
        // Signed out again, so that what a test queues next is not sent behind its back.
        sinSesion();
    }
    // Reads the file through the database, independently of what a state object holds, and gives
    // "id=status" in queue order, such as "F-1=failed". A read that brings no value gives an empty
    // list.
    QStringList estados() {
        QStringList out;
        for (const OutboxEntry &e : esperar(db().allEntries()).valor.value_or(QVector<OutboxEntry>()))
            out << e.id() + QLatin1Char('=') + e.status();
        return out;
    }
    // Counts posts to /orders itself, refused ones included. Lines go to /orders/<id>/lines and
    // are not counted here.
    int pedidosEnviados() { return b.requests(QStringLiteral("method=POST&path=/orders")).size(); }
    // Another program's hand on the file: the outbox table goes away, or comes back.
    void apartarLaCola(bool apartar) {
        // Uses a second connection. Renaming makes the application's statements on outbox_entries
        // fail while the rows survive under the other name, so renaming back restores the queue
        // exactly as it was.
        SQLite::Database otra(db().filePath().toStdString(), SQLite::OPEN_READWRITE);
        otra.exec(apartar ? "ALTER TABLE outbox_entries RENAME TO outbox_aparte"
                          : "ALTER TABLE outbox_aparte RENAME TO outbox_entries");
    }
    // Lets cleanup() rename back only when a test ended between the two renames; renaming a table
    // that is not there would throw.
    bool colaApartada() {
        SQLite::Database otra(db().filePath().toStdString(), SQLite::OPEN_READONLY);
        return otra.tableExists("outbox_aparte");
    }

private slots:
    void initTestCase() {
        // Test mode moves the standard paths to separate locations, away from the user's real
        // settings and data. It has to be on before the application is built.
        QStandardPaths::setTestModeEnabled(true);
        // The style of Qt Quick Controls has to be chosen before any QML that imports them is
        // loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        // Built once, after the back end has started, and kept for all the tests; opening a fresh
        // application for each one is replaced by the emptying done in init().
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
    }
    // Shuts the application down while the fake back end and the temporary folder still exist.
    void cleanupTestCase() { root.reset(); }

    void init() {
        // Drops the replies scripted and the requests recorded by the previous test, so that the
        // counts start from zero.
        b.reset();
        // Some tests point the client at an address where nobody listens; this brings it back to
        // the fake back end.
        ServerAddress::set(b.address());
        // Without a session nothing is sent, even when the window coming to the front asks for it.
        sinSesion();
        root->api().setTimeLimits(3s, 30s);
        // A drain left over from the previous test could still write to the rows, so it has to end
        // before the table is emptied.
        QTRY_VERIFY(!sync().running());
        auto todas = esperar(db().allEntries());
        QVERIFY2(todas.ok(), qPrintable(todas.mensaje()));
        // The database removes an entry whatever its status. SyncIssuesState::descartar() would
        // not do here, since it leaves pending entries alone.
        for (const OutboxEntry &e : *todas.valor)
            QVERIFY(esperar(db().discardEntry(e.id())).ok());
    }
    void cleanup() {
        // Runs after a failed test too. Without it the outbox table would stay renamed and the
        // next init() could not read it.
        if (colaApartada()) apartarLaCola(false);
    }

    // --- SyncStatusBadgeState ---

    void theBadgeShowsTheQueue_data() {
        QTest::addColumn<int>("entradas");
        QTest::addColumn<QString>("icono");
        QTest::addColumn<QString>("ayuda");
        QTest::newRow("empty") << 0 << "cloud_done"
                               << "Todo sincronizado";
        QTest::newRow("one") << 1 << "cloud_off"
                             << "1 operación(es) sin sincronizar";
        QTest::newRow("three") << 3 << "cloud_off"
                               << "3 operación(es) sin sincronizar";
    }
    void theBadgeShowsTheQueue() {
        QFETCH(int, entradas);
        QFETCH(QString, icono);
        QFETCH(QString, ayuda);
        // Queued before the badge's state exists, so the number comes from its first read and not
        // from following later writes.
        for (int i = 0; i < entradas; ++i)
            encolar(QStringLiteral("B-%1").arg(i));
        SyncStatusBadgeState estado(db());
        // Until its own count arrives the badge says 0.
        QCOMPARE(estado.cuenta(), 0);
        QCOMPARE(estado.icono(), QStringLiteral("cloud_done"));
        // The spy is connected before the event loop runs again, so it cannot miss the signal of
        // the first count.
        QSignalSpy cambios(&estado, &SyncStatusBadgeState::changed);
        QTRY_COMPARE(estado.cuenta(), entradas);
        QCOMPARE(estado.mostrarCuenta(), entradas > 0);
        QCOMPARE(estado.icono(), icono);
        QCOMPARE(estado.textoDeAyuda(), ayuda);
        // The count jumps from 0 to its value in one step: three entries give one signal, not
        // three. An empty queue leaves the 0 it started with and gives none.
        QCOMPARE(cambios.count(), entradas > 0 ? 1 : 0);
    }

    void theBadgeFollowsEveryWrite() {
        // The same object lives through all the writes below and is never asked to reload; the
        // count has to follow the database by itself.
        SyncStatusBadgeState estado(db());
        QTRY_COMPARE(estado.cuenta(), 0);
        encolarRechazado(QStringLiteral("F-1"), kRechazo);
        // Refused changes are counted too, until they are discarded.
        QTRY_COMPARE(estado.cuenta(), 1);
        encolar(QStringLiteral("F-2"));
        QTRY_COMPARE(estado.cuenta(), 2);
        QCOMPARE(estados(), (QStringList{"F-1=failed", "F-2=pending"}));
        // Discarded directly in the database, not through a page, to show that the badge does not
        // depend on who makes the change.
        QVERIFY(esperar(db().discardEntry(QStringLiteral("F-1"))).ok());
        QTRY_COMPARE(estado.cuenta(), 1);
        QCOMPARE(estado.textoDeAyuda(), QStringLiteral("1 operación(es) sin sincronizar"));
        QVERIFY(esperar(db().discardEntry(QStringLiteral("F-2"))).ok());
        QTRY_COMPARE(estado.cuenta(), 0);
        QCOMPARE(estado.textoDeAyuda(), QStringLiteral("Todo sincronizado"));
        QVERIFY(!estado.mostrarCuenta());
    }

    // --- SyncIssuesState ---

    void rowsTellPendingFromRefused_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QVariant>("lastError"); // null: NULL in the file
        QTest::addColumn<QString>("subtitulo");
        QTest::addColumn<QString>("icono");
        QTest::newRow("pending") << "pending" << QVariant() << "Pendiente de conexión"
                                 << "hourglass_empty";
        // The status alone decides: an error text left on a pending entry is not shown.
        QTest::newRow("pending, stray error text")
            << "pending" << QVariant(QStringLiteral("viejo")) << "Pendiente de conexión"
            << "hourglass_empty";
        QTest::newRow("failed with message") << "failed" << QVariant(kRechazo) << kRechazo << "error";
        // NULL and an empty text are separate cases in the file, but both have to fall back to
        // "Falló" so that a refused row never has a blank subtitle.
        QTest::newRow("failed, no message") << "failed" << QVariant() << "Falló"
                                            << "error";
        QTest::newRow("failed, empty message") << "failed" << QVariant(QStringLiteral("")) << "Falló"
                                               << "error";
    }
    void rowsTellPendingFromRefused() {
        QFETCH(QString, status);
        QFETCH(QVariant, lastError);
        QFETCH(QString, subtitulo);
        QFETCH(QString, icono);
        encolar(QStringLiteral("R-1"));
        // A payment aimed at order R-1, which is pending and not refused. That is why its row says
        // "Pendiente de conexión" and not that it waits for an order that could not be sent.
        QVERIFY(esperar(db().enqueue(QStringLiteral("R-2"), QStringLiteral("addPayment"),
                                     QStringLiteral("{}"), QStringLiteral("local-R-1"), kDelCajero))
                    .ok());
        {
            // Status and error are written straight into the file to reach combinations a drain
            // may not produce. The inner block closes this connection before the page reads.
            SQLite::Database otra(db().filePath().toStdString(), SQLite::OPEN_READWRITE);
            SQLite::Statement q(otra,
                                "UPDATE outbox_entries SET status = ?, last_error = ? WHERE id = 'R-2'");
            q.bind(1, status.toStdString());
            // bind() with only the index stores NULL, which is how a missing message is told from
            // an empty one.
            if (!lastError.isValid())
                q.bind(2);
            else
                q.bind(2, lastError.toString().toStdString());
            q.exec();
        }
        SyncIssuesState estado(db(), sync());
        QVERIFY(estado.vacia()); // the list starts empty
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);
        QCOMPARE(estado.entradas().size(), 2);
        // R-1 was not touched by the update, so it checks that the status of one row does not leak
        // into another.
        const auto primera = estado.entradas().at(0);
        QCOMPARE(primera.id(), QStringLiteral("R-1"));
        QCOMPARE(primera.kind(), QStringLiteral("createOrder"));
        QCOMPARE(primera.subtitulo(), QStringLiteral("Pendiente de conexión"));
        QVERIFY(!primera.fallida());
        const auto segunda = estado.entradas().at(1);
        QCOMPARE(segunda.kind(), QStringLiteral("addPayment"));
        QCOMPARE(segunda.subtitulo(), subtitulo);
        QCOMPARE(segunda.icono(), icono);
        QCOMPARE(segunda.fallida(), status == QLatin1String("failed"));
        QVERIFY(!estado.vacia());
    }

    // Each pending row says what it waits for, the way the engine decides to skip it.
    void rowsSayWhatAChangeWaitsFor_data() {
        QTest::addColumn<bool>("conSesion");
        QTest::addColumn<QStringList>("subtitulos");
        // The texts follow the queue order A, O, AL, B. Signing in changes only the second one: O
        // then waits for its restaurant, while AL waits for the refused A in both cases.
        QTest::newRow("the cashier is signed in")
            << true << QStringList{kRechazo, kEsperaSuRestaurante, kEsperaSuPedido, "Pendiente de conexión"};
        // Nobody of any restaurant: everything waits for a sign-in and the connection alike.
        QTest::newRow("nobody signed in")
            << false
            << QStringList{kRechazo, "Pendiente de conexión", kEsperaSuPedido, "Pendiente de conexión"};
    }
    void rowsSayWhatAChangeWaitsFor() {
        QFETCH(bool, conSesion);
        QFETCH(QStringList, subtitulos);
        encolarDosRestaurantes();
        // The fetched bool hides the method of the same name, hence the explicit this.
        if (conSesion) this->conSesion();
        SyncIssuesState estado(db(), sync());
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);
        QStringList vistos;
        QList<bool> fallidas;
        for (const SyncIssueRow &fila : estado.entradas().valores()) {
            vistos << fila.subtitulo();
            fallidas << fila.fallida();
        }
        QCOMPARE(vistos, subtitulos);
        // Only A was refused. AL hangs on it but is still pending, so it must not offer to be
        // retried or discarded.
        QCOMPARE(fallidas, (QList<bool>{true, false, false, false}));
        QCOMPARE(estado.entradas().at(1).icono(), QStringLiteral("hourglass_empty"));
    }

    void retryingARefusedOrderLetsItsChangesGo() {
        encolarDosRestaurantes();
        conSesion();
        SyncIssuesState estado(db(), sync());
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);
        // A pending change has nothing to retry.
        estado.entradas().at(2).reintentar();
        // The same rule reached by id, without going through a row object: B is pending, so
        // nothing is sent and nothing is reloaded.
        estado.reintentarEntrada(QStringLiteral("B"));
        // Nothing should happen, so there is no signal to wait for; the pause gives an unwanted
        // reload or request time to show up.
        QTest::qWait(100);
        QCOMPARE(cargas.count(), 1);
        QCOMPARE(pedidosEnviados(), 1); // the refused attempt only

        estado.entradas().at(0).reintentar();
        // The state is busy as soon as the call returns, before the event loop has run.
        QVERIFY(estado.ocupado());
        QTRY_COMPARE(cargas.count(), 2);
        QVERIFY(!estado.ocupado());
        // The order, its lines and the cashier's other order went; the other restaurant's waits.
        QCOMPARE(estados(), QStringList{"O=pending"});
        QCOMPARE(estado.entradas().size(), 1);
        QCOMPARE(estado.entradas().at(0).subtitulo(), kEsperaSuRestaurante);
        // The lines must go to the id the server gave the order. Once A has been accepted,
        // resolveOrderId() turns "local-A" into that id.
        const QJsonArray lineasEnviadas = b.requests(QStringLiteral("method=POST&path=/orders/") +
                                                     root->sync().resolveOrderId("local-A") + "/lines");
        QCOMPARE(lineasEnviadas.size(), 1);
        // One refused attempt of A, its retry, and B, which went in the same drain: 1 + 1 + 1 = 3.
        QCOMPARE(pedidosEnviados(), 3);
    }

    void discardingARefusedOrderFailsItsChanges() {
        encolarDosRestaurantes();
        conSesion();
        SyncIssuesState estado(db(), sync());
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);
        // Discarding A removes it, so the rows move up: AL goes from position 2 to 1. Its order no
        // longer exists, so AL turns from waiting to failed, with a reason of its own.
        estado.entradas().at(0).descartar();
        QTRY_COMPARE(cargas.count(), 2);
        QCOMPARE(estados(), (QStringList{"O=pending", "AL=failed", "B=pending"}));
        const SyncIssueRow lineas = estado.entradas().at(1);
        QVERIFY(lineas.fallida());
        QCOMPARE(lineas.subtitulo(), QStringLiteral("Se descartó el pedido al que pertenecía"));
        // Still the one attempt made while preparing the queue: discarding sends nothing to the
        // server, even with the cashier signed in.
        QCOMPARE(pedidosEnviados(), 1);
    }

    void onlyRefusedChangesAreDiscarded() {
        encolarRechazado(QStringLiteral("D-1"), kRechazo);
        encolar(QStringLiteral("D-2"));
        SyncIssuesState estado(db(), sync());
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        QSignalSpy fallos(&estado, &SyncIssuesState::fallo);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);
        // A pending change is on its way to the server: nothing discards it from here.
        estado.entradas().at(1).descartar();
        estado.descartar(QStringLiteral("D-2"));
        // An unknown id is ignored in silence: neither a reload nor, as checked at the end, an
        // error message.
        estado.descartar(QStringLiteral("no-existe"));
        QTest::qWait(100);
        QCOMPARE(cargas.count(), 1);
        QCOMPARE(estados(), (QStringList{"D-1=failed", "D-2=pending"}));

        estado.entradas().at(0).descartar();
        QTRY_COMPARE(cargas.count(), 2);
        QCOMPARE(estado.entries().size(), 1);
        QCOMPARE(estado.entries()[0].id(), QStringLiteral("D-2"));
        QCOMPARE(estados(), QStringList{"D-2=pending"});
        QCOMPARE(fallos.count(), 0);
    }

    void aRetryReloadsWhateverTheServerDid_data() {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QStringList>("quedan");
        QTest::addColumn<int>("enviados");
        // With no connection the drain stops and both orders stay pending, and none reaches the
        // fake back end. When the first is refused, the drain goes on to the second, so two
        // requests arrive and only T-1 remains.
        QTest::newRow("unreachable") << "caido" << QStringList{"T-1=pending", "T-2=pending"} << 0;
        QTest::newRow("refuses the first") << "rechaza" << QStringList{"T-1=failed"} << 2;
        QTest::newRow("takes both") << "arriba" << QStringList{} << 2;
    }
    void aRetryReloadsWhateverTheServerDid() {
        QFETCH(QString, servidor);
        QFETCH(QStringList, quedan);
        QFETCH(int, enviados);
        encolar(QStringLiteral("T-1"));
        encolar(QStringLiteral("T-2"));
        SyncIssuesState estado(db(), sync());
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        // Loaded while signed out, so both entries are still in the list before the server's
        // behaviour is chosen.
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);

        conSesion();
        if (servidor == QLatin1String("caido")) ServerAddress::set(servidorCaido());
        if (servidor == QLatin1String("rechaza"))
            b.script({{"method", "POST"},
                      {"path", "/orders"},
                      {"status", 400},
                      {"times", 1},
                      {"body", QJsonObject{{"message", kRechazo}}}});
        estado.reintentar();
        QVERIFY(estado.ocupado());
        // The first load was the test's own; the second comes from the retry, whatever the outcome
        // of the drain.
        QTRY_COMPARE(cargas.count(), 2);
        QVERIFY(!estado.ocupado());
        QStringList vistas;
        for (const OutboxEntry &e : estado.entries())
            vistas << e.id() + QLatin1Char('=') + e.status();
        // The page's list and the file are compared with the same expectation, which catches a
        // reload that reads before the drain has finished writing.
        QCOMPARE(vistas, quedan);
        QCOMPARE(estados(), quedan);
        QCOMPARE(pedidosEnviados(), enviados);
        if (servidor == QLatin1String("rechaza")) QCOMPARE(estado.entradas().at(0).subtitulo(), kRechazo);
    }

    void aRetryDuringADrainWaitsForIt() {
        encolar(QStringLiteral("W-1"));
        conSesion();
        // The delayed reply keeps the drain running long enough for the retry to arrive in the
        // middle of it, and for the check after the 200 ms pause to fall before its end.
        b.script(
            {{"method", "POST"}, {"path", "/orders"}, {"passthrough", true}, {"delay", 600}, {"times", 1}});
        SyncIssuesState estado(db(), sync());
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);
        QCOMPARE(estado.entries().size(), 1);

        // Started without waiting for its result: control comes back with the drain under way.
        sync().drain(); // another trigger got there first
        QVERIFY(sync().running());
        estado.reintentar();
        QTest::qWait(200);
        QCOMPARE(cargas.count(), 1); // still sending: the list would only repeat itself
        // The reload comes once the running drain has finished, so it already shows the queue
        // without W-1.
        QTRY_COMPARE(cargas.count(), 2);
        QVERIFY(!sync().running());
        QVERIFY(estado.vacia());
        // The retry joined the drain under way instead of sending W-1 a second time.
        QCOMPARE(pedidosEnviados(), 1);
    }

    void aFailingFileKeepsTheList() {
        encolarRechazado(QStringLiteral("X-1"), kRechazo);
        encolar(QStringLiteral("X-2"));
        SyncIssuesState estado(db(), sync());
        QSignalSpy cargas(&estado, &SyncIssuesState::cargada);
        QSignalSpy fallos(&estado, &SyncIssuesState::fallo);
        estado.cargar();
        QTRY_COMPARE(cargas.count(), 1);
        const QList<SyncIssueRow> antes = estado.entradas().valores();

        // From here on, reads and writes of the queue fail. Since the rows are only set aside, the
        // last part can check that the page recovers.
        apartarLaCola(true);
        estado.cargar();
        QTRY_COMPARE(fallos.count(), 1);
        QVERIFY2(fallos[0][0].toString().startsWith(QStringLiteral("No se pudo leer la cola de cambios")),
                 qPrintable(fallos[0][0].toString()));
        // The row can still be discarded after the failed load because the earlier list was kept.
        // The failure comes with a text of its own, for updating instead of reading.
        estado.descartar(QStringLiteral("X-1"));
        QTRY_COMPARE(fallos.count(), 2);
        QVERIFY2(
            fallos[1][0].toString().startsWith(QStringLiteral("No se pudo actualizar la cola de cambios")),
            qPrintable(fallos[1][0].toString()));
        conSesion();
        estado.reintentar();
        // One message and not two: the page tells of the failed reload only.
        QTRY_COMPARE(fallos.count(), 3); // the drain stops on the file, the reload fails the same way
        QTRY_VERIFY(!estado.ocupado());
        // The load signal stands for a successful read, so the three failures have not added to
        // it.
        QCOMPARE(cargas.count(), 1);
        QCOMPARE(estado.entries().size(), 2);
        QCOMPARE(estado.entradas().size(), antes.size());

        apartarLaCola(false);
        estado.descartar(QStringLiteral("X-1"));
        QTRY_COMPARE(cargas.count(), 2);
        QCOMPARE(estado.entries().size(), 1);
        QCOMPARE(fallos.count(), 3);
    }

    void aPageClosedMidwayIsLeftAlone_data() {
        QTest::addColumn<QString>("operacion");
        QTest::newRow("load") << "cargar";
        QTest::newRow("retry") << "reintentar";
        QTest::newRow("discard") << "descartar";
    }
    void aPageClosedMidwayIsLeftAlone() {
        QFETCH(QString, operacion);
        encolarRechazado(QStringLiteral("C-1"), kRechazo);
        encolar(QStringLiteral("C-2"));
        // Held by pointer so that it can be destroyed at a chosen moment, in the middle of its
        // work.
        auto estado = std::make_unique<SyncIssuesState>(db(), sync());
        QSignalSpy cargas(estado.get(), &SyncIssuesState::cargada);
        estado->cargar();
        QTRY_COMPARE(cargas.count(), 1);
        conSesion();
        // Slows the order down, so that in the retry case the drain is still sending when the page
        // goes away.
        b.script(
            {{"method", "POST"}, {"path", "/orders"}, {"passthrough", true}, {"delay", 300}, {"times", 1}});
        if (operacion == QLatin1String("cargar")) estado->cargar();
        if (operacion == QLatin1String("reintentar")) estado->reintentar();
        if (operacion == QLatin1String("descartar")) estado->descartar(QStringLiteral("C-1"));
        // Destroyed before the event loop runs again, so the answer to the operation just started
        // comes back when its object no longer exists.
        estado.reset();
        // The work goes on without the page.
        if (operacion == QLatin1String("reintentar")) {
            QTRY_VERIFY(!sync().running());
            // C-2 was sent although the page had gone. C-1 remains because a general retry sends
            // what is pending and does not take up refused entries again.
            QTRY_COMPARE(estados(), QStringList{"C-1=failed"});
        } else if (operacion == QLatin1String("descartar")) {
            QTRY_COMPARE(estados(), QStringList{"C-2=pending"});
        } else {
            // Statements run in order: once this read is back, the page's has been answered.
            QCOMPARE(estados(), (QStringList{"C-1=failed", "C-2=pending"}));
        }
        // Keeps the event loop running a little longer, so that an answer still due to the
        // destroyed object arrives within this test and not in a later one.
        QTest::qWait(100);
    }

    void theScreensUseTheApplicationsServices() {
        // Loaded in the application's engine, the badge and the page are handed the root's database
        // and engine.
        encolar(QStringLiteral("A-1"));
        Ventana v;
        QVERIFY(v.abrir());
        // Found by type, which also shows that the QML created the real state class.
        auto *insignia = v.insignia()->findChild<SyncStatusBadgeState *>();
        QVERIFY(insignia);
        // Comparing addresses makes sure that the badge works on the application's own database
        // and not on another one opened on the same file.
        QCOMPARE(insignia->database(), &db());
        QTRY_COMPARE(insignia->cuenta(), 1);
        v.abrirPantalla();
        auto *estado = qobject_cast<SyncIssuesState *>(v.estado());
        QVERIFY(estado);
        QCOMPARE(estado->database(), &db());
        QCOMPARE(estado->sync(), &sync());
        // The page loads by itself when it opens. Waiting for its row keeps that load out of the
        // spy created next.
        QTRY_COMPARE(v.filas().size(), 1); // the read on opening is over
        QSignalSpy cargas(estado, &SyncIssuesState::cargada);
        estado->cargar();
        QTRY_COMPARE(cargas.count(), 1);
        QCOMPARE(estado->entries().size(), 1);
        conSesion();
        estado->reintentar();
        QTRY_COMPARE(cargas.count(), 2);
        QVERIFY(estado->vacia());
        // The badge gets the news from the database on its own, so its count may change a moment
        // after the page's reload.
        QTRY_COMPARE(insignia->cuenta(), 0);
        QCOMPARE(pedidosEnviados(), 1);
    }

    // --- the screens, offscreen ---

    void anEmptyOutboxOnScreen_data() {
        QTest::addColumn<bool>("conNavegador");
        // The page also has to open and close in a StackView that is not the application's
        // Navegador.
        QTest::newRow("in the application's navigator") << true;
        QTest::newRow("in a plain stack") << false;
    }
    void anEmptyOutboxOnScreen() {
        QFETCH(bool, conNavegador);
        Ventana v;
        QVERIFY(v.abrir(conNavegador));
        QQuickItem *insignia = v.insignia();
        QVERIFY(insignia);
        QCOMPARE(v.enLaInsignia(QStringLiteral("icono"))->property("nombre").toString(),
                 QStringLiteral("cloud_done"));
        QVERIFY(!v.enLaInsignia(QStringLiteral("cuenta"))->isVisible());
        QCOMPARE(adjunta(insignia, QStringLiteral("ToolTip.text")).toString(),
                 QStringLiteral("Todo sincronizado"));
        // The icon takes the bar's foreground.
        QCOMPARE(v.enLaInsignia(QStringLiteral("icono"))->property("color").value<QColor>(),
                 QQmlExpression(qmlContext(insignia), insignia, QStringLiteral("AppTheme.appBarForeground"))
                     .evaluate()
                     .value<QColor>());

        v.abrirPantalla();
        QCOMPARE(v.paginaActual()->property("title").toString(), QStringLiteral("Sincronización"));
        QCOMPARE(v.texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Sincronización"));
        QQuickItem *reintentar = v.enLaPagina(QStringLiteral("botonReintentar"));
        QCOMPARE(adjunta(reintentar, QStringLiteral("ToolTip.text")).toString(),
                 QStringLiteral("Reintentar ahora"));
        QCOMPARE(reintentar->property("contentItem").value<QQuickItem *>()->property("nombre").toString(),
                 QStringLiteral("sync"));
        // The text appears once the opening read has finished, so it has to be waited for; the
        // list must then be hidden.
        QTRY_VERIFY(v.visible(QStringLiteral("textoVacio")));
        QCOMPARE(v.texto(QStringLiteral("textoVacio")), QStringLiteral("No hay operaciones pendientes."));
        QVERIFY(!v.visible(QStringLiteral("lista")));

        v.pulsar(v.enLaPagina(QStringLiteral("botonVolver")));
        QTRY_COMPARE(v.profundidad(), 1);
    }

    void aQueuedOrderOnScreen() {
        encolar(QStringLiteral("Q-1"));
        Ventana v;
        QVERIFY(v.abrir());
        QTRY_VERIFY(v.enLaInsignia(QStringLiteral("cuenta"))->isVisible());
        QCOMPARE(v.enLaInsignia(QStringLiteral("cuenta"))->property("text").toString(), QStringLiteral("1"));
        QCOMPARE(v.enLaInsignia(QStringLiteral("icono"))->property("nombre").toString(),
                 QStringLiteral("cloud_off"));
        QCOMPARE(adjunta(v.insignia(), QStringLiteral("ToolTip.text")).toString(),
                 QStringLiteral("1 operación(es) sin sincronizar"));

        v.abrirPantalla();
        QTRY_COMPARE(v.filas(), QStringList{"createOrder | Pendiente de conexión | hourglass_empty | -"});
        QVERIFY(!v.visible(QStringLiteral("textoVacio")));
        // The page does not follow the table by itself; the badge does.
        encolar(QStringLiteral("Q-2"));
        // Once the badge shows 2, the write is known to be in the file, so the page had its chance
        // to react before the row count is checked.
        QTRY_COMPARE(v.enLaInsignia(QStringLiteral("cuenta"))->property("text").toString(),
                     QStringLiteral("2"));
        QTest::qWait(100);
        QCOMPARE(v.filas().size(), 1);
    }

    void discardingARefusedChangeOnScreen() {
        encolarRechazado(QStringLiteral("S-1"), kRechazo);
        encolar(QStringLiteral("S-2"));
        Ventana v;
        QVERIFY(v.abrir());
        QTRY_COMPARE(v.enLaInsignia(QStringLiteral("cuenta"))->property("text").toString(),
                     QStringLiteral("2"));
        v.abrirPantalla();
        // Two rows are expected, but the badge and the page read separately, so the list is waited
        // for even though the badge already shows 2.
        QTRY_COMPARE(v.filas(), (QStringList{"createOrder | " + kRechazo + " | error | descartar",
                                             "createOrder | Pendiente de conexión | hourglass_empty | -"}));
        QQuickItem *fila = v.enLaPagina(QStringLiteral("fila0"));
        QQuickItem *icono = VentanaQml::buscarItem(fila, QStringLiteral("iconoDeEstado"));
        QCOMPARE(icono->property("color").value<QColor>(),
                 QQmlExpression(qmlContext(icono), icono, QStringLiteral("Estados.alerta"))
                     .evaluate()
                     .value<QColor>());
        QQuickItem *descartar = VentanaQml::buscarItem(fila, QStringLiteral("botonDescartar"));
        QCOMPARE(adjunta(descartar, QStringLiteral("ToolTip.text")).toString(), QStringLiteral("Descartar"));

        v.pulsar(descartar);
        // S-2 takes the first position. The button found earlier belonged to the removed row and
        // must not be used after this.
        QTRY_COMPARE(v.filas(), QStringList{"createOrder | Pendiente de conexión | hourglass_empty | -"});
        QTRY_COMPARE(v.enLaInsignia(QStringLiteral("cuenta"))->property("text").toString(),
                     QStringLiteral("1"));
        QCOMPARE(adjunta(v.insignia(), QStringLiteral("ToolTip.text")).toString(),
                 QStringLiteral("1 operación(es) sin sincronizar"));
        QCOMPARE(estados(), QStringList{"S-2=pending"});
        // A discard that works is silent; the snack bar is kept for failures.
        QVERIFY(!v.avisos()->property("abierto").toBool());
    }

    // The page of a computer shared by two restaurants, with a refused order and a change behind it.
    void waitingChangesOnScreen() {
        encolarDosRestaurantes();
        conSesion();
        Ventana v;
        QVERIFY(v.abrir());
        v.abrirPantalla();
        QTRY_COMPARE(v.filas(),
                     (QStringList{"createOrder | " + kRechazo + " | error | descartar",
                                  "createOrder | " + kEsperaSuRestaurante + " | hourglass_empty | -",
                                  "addLines | " + kEsperaSuPedido + " | hourglass_empty | -",
                                  "createOrder | Pendiente de conexión | hourglass_empty | -"}));
        // Only the refused row has actions. The three waiting ones offer none, in agreement with
        // the state class, which ignores such requests for pending entries.
        QCOMPARE(v.acciones(), (QStringList{"Reintentar Descartar", "-", "-", "-"}));
        QQuickItem *reintentar = VentanaQml::buscarItem(v.enLaPagina(QStringLiteral("fila0")),
                                                        QStringLiteral("botonReintentarEntrada"));
        QCOMPARE(adjunta(reintentar, QStringLiteral("ToolTip.text")).toString(),
                 QStringLiteral("Reintentar"));
        QCOMPARE(reintentar->property("contentItem").value<QQuickItem *>()->property("nombre").toString(),
                 QStringLiteral("replay"));

        // The helper returns a plain QObject, so the signal is named by its text instead of
        // through a member pointer.
        QSignalSpy cargas(v.estado(), SIGNAL(cargada()));
        v.pulsar(reintentar);
        QTRY_COMPARE(cargas.count(), 1);
        // Retrying A also let AL and B go, so a single click leaves just the other restaurant's
        // order.
        QTRY_COMPARE(v.filas(),
                     QStringList{"createOrder | " + kEsperaSuRestaurante + " | hourglass_empty | -"});
        QCOMPARE(v.acciones(), QStringList{"-"});
        QTRY_COMPARE(v.enLaInsignia(QStringLiteral("cuenta"))->property("text").toString(),
                     QStringLiteral("1"));
        QCOMPARE(estados(), QStringList{"O=pending"});
        QVERIFY(!v.avisos()->property("abierto").toBool());
    }

    void retryingOnScreen() {
        encolar(QStringLiteral("U-1"));
        conSesion();
        // Set before the window opens: with the cashier signed in, a window coming to the front
        // may start a drain, which must not deliver U-1 yet.
        ServerAddress::set(servidorCaido());
        Ventana v;
        QVERIFY(v.abrir());
        v.abrirPantalla();
        const QStringList pendiente{"createOrder | Pendiente de conexión | hourglass_empty | -"};
        QTRY_COMPARE(v.filas(), pendiente);
        QSignalSpy cargas(v.estado(), SIGNAL(cargada()));
        // A guarded pointer turns null if the row is destroyed, so the checks below can tell a row
        // that was kept from a new one with the same text.
        QPointer<QQuickItem> fila = v.enLaPagina(QStringLiteral("fila0"));

        // Still unreachable: the rows stay as they were, read again, and the list keeps drawing them
        // with the same rows (a rebuilt list would lose its scroll position).
        v.pulsar(v.enLaPagina(QStringLiteral("botonReintentar")));
        QTRY_COMPARE(cargas.count(), 1);
        QTRY_VERIFY(!v.visible(QStringLiteral("progreso")));
        QCOMPARE(v.filas(), pendiente);
        QVERIFY(fila);
        QCOMPARE(v.enLaPagina(QStringLiteral("fila0")), fila.data());
        QCOMPARE(estados(), QStringList{"U-1=pending"});
        QVERIFY(!v.avisos()->property("abierto").toBool()); // a stopped drain is not reported here

        // The server is back: the queue goes and the page empties.
        ServerAddress::set(b.address());
        v.pulsar(v.enLaPagina(QStringLiteral("botonReintentar")));
        QTRY_COMPARE(cargas.count(), 2);
        QTRY_VERIFY(v.visible(QStringLiteral("textoVacio")));
        QVERIFY(v.filas().isEmpty());
        // The attempt made while the server was unreachable never arrived, so only the successful
        // one is counted.
        QCOMPARE(pedidosEnviados(), 1);
        QCOMPARE(b.requests(QStringLiteral("method=POST&path=/orders"))
                     .at(0)["body"]["clientRequestId"]
                     .toString(),
                 QStringLiteral("U-1"));
        QTRY_COMPARE(v.enLaInsignia(QStringLiteral("icono"))->property("nombre").toString(),
                     QStringLiteral("cloud_done"));
        QVERIFY(!v.enLaInsignia(QStringLiteral("cuenta"))->isVisible());
    }

    void aFailingFileOnScreenShowsInTheSnackBar() {
        encolarRechazado(QStringLiteral("E-1"), kRechazo);
        Ventana v;
        QVERIFY(v.abrir());
        v.abrirPantalla();
        const QStringList filas{"createOrder | " + kRechazo + " | error | descartar"};
        QTRY_COMPARE(v.filas(), filas);

        // Set aside after the rows are on screen, so the failure hits the actions and not the
        // opening of the page. The test leaves the table renamed; cleanup() brings it back.
        apartarLaCola(true);
        v.pulsar(
            VentanaQml::buscarItem(v.enLaPagina(QStringLiteral("fila0")), QStringLiteral("botonDescartar")));
        QObject *avisos = v.avisos();
        QTRY_VERIFY(avisos->property("abierto").toBool());
        QVERIFY2(
            avisos->property("texto").toString().startsWith(QStringLiteral("No se pudo actualizar la cola")),
            qPrintable(avisos->property("texto").toString()));
        QCOMPARE(avisos->findChild<QObject *>(QStringLiteral("reloj"))->property("interval").toInt(), 4000);
        // The discard did not reach the file, so the row stays on screen and can be tried again.
        QCOMPARE(v.filas(), filas);

        // Cleared so that the next wait can only be met by a message written after the second
        // click.
        avisos->setProperty("texto", QString());
        v.pulsar(v.enLaPagina(QStringLiteral("botonReintentar")));
        QTRY_VERIFY(
            avisos->property("texto").toString().startsWith(QStringLiteral("No se pudo leer la cola")));
        QCOMPARE(v.filas(), filas);
        // The failures neither close the page nor put another one on top of it.
        QCOMPARE(v.profundidad(), 2);
    }
};

QTEST_MAIN(TestSyncScreens)
#include "tst_sync_screens.moc"
