// The sync badge and the sync issues page as QML, loaded offscreen in a window like the
// application's and driven by clicks, over the root's real outbox file and the fake back end.
#include "core/net/server_address.h"
#include "features/sync/sync_issues_state.h"
#include "features/sync/sync_status_badge_state.h"
#include "support/grupo_de_pruebas.h"
#include "support/pantallas_de_sincronizacion.h"
#include "support/ventana_qml.h"

#include <QPointer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {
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
    // Attached names such as ToolTip resolve through the imports of the object's own QML file, so
    // its context must be passed. A name that does not resolve reads as an invalid QVariant, which
    // turns into an empty string and fails the comparison.
    return QQmlProperty(objeto, nombre, qmlContext(objeto)).read();
}
} // namespace

// Holds no item pointers of its own: the lookups below search the live item tree again on each
// call, so they follow pages and rows as these come and go.
struct Ventana : VentanaQml {
    bool abrir(bool conNavegador = true) {
        // The map's value reaches the Loader's condition in kVentana. Both stacks there carry the
        // objectName "navegador", so a lookup by that name works whichever one is loaded.
        return VentanaQml::abrir(kVentana, QStringLiteral("qrc:/tst_sync_screens_offscreen/Ventana.qml"),
                                 {{QStringLiteral("conNavegador"), conNavegador}}, false);
    }
    QQuickItem *insignia() const {
        return VentanaQml::buscarItem(window->contentItem(), QStringLiteral("syncStatusBadge"));
    }
    QQuickItem *enLaInsignia(const QString &nombre) const {
        return VentanaQml::buscarItem(insignia(), nombre);
    }
    QObject *estado() const {
        QQuickItem *pagina = paginaActual();
        // Comes back as a plain QObject, null when there is no current page. A test that needs the
        // state's methods casts it, and one that only watches a signal uses the string form of
        // SIGNAL.
        return pagina ? pagina->findChild<QObject *>(QStringLiteral("estado")) : nullptr;
    }
    QObject *avisos() const { return raiz->findChild<QObject *>(QStringLiteral("snackBarHost")); }
    // The actions each row offers, in order: "reintentar descartar" or "-".
    QStringList acciones() const {
        // A missing or hidden list gives an empty result, the same as a list without rows.
        QStringList out;
        QQuickItem *lista = enLaPagina(QStringLiteral("lista"));
        if (!lista || !lista->isVisible()) return out;
        // Rows are looked up as fila0, fila1 and so on until an index has no item, so the result
        // stops at the first gap in the numbering.
        for (int i = 0;; ++i) {
            QQuickItem *fila = VentanaQml::buscarItem(lista, QStringLiteral("fila%1").arg(i));
            if (!fila) break;
            QStringList botones;
            // The order of these names fixes the order of the words: a row showing both buttons
            // gives "Reintentar Descartar" whatever their layout. The words come from
            // Accessible.name, so the accessible labels are checked too.
            for (const char *nombre : {"botonReintentarEntrada", "botonDescartar"}) {
                QQuickItem *boton = VentanaQml::buscarItem(fila, QString::fromLatin1(nombre));
                if (boton && boton->isVisible())
                    botones << adjunta(boton, QStringLiteral("Accessible.name")).toString();
            }
            out << (botones.isEmpty() ? QStringLiteral("-") : botones.join(QLatin1Char(' ')));
        }
        return out;
    }
    // Rows of the list, in order: "kind | subtitle | icon | discard?".
    QStringList filas() const {
        QStringList out;
        QQuickItem *lista = enLaPagina(QStringLiteral("lista"));
        if (!lista || !lista->isVisible()) return out;
        for (int i = 0;; ++i) {
            QQuickItem *fila = VentanaQml::buscarItem(lista, QStringLiteral("fila%1").arg(i));
            if (!fila) break;
            QQuickItem *descartar = VentanaQml::buscarItem(fila, QStringLiteral("botonDescartar"));
            // The four values go in through a single arg call, which replaces all the markers at
            // once. With chained calls, a subtitle that itself held something like "%3" would be
            // altered by the next replacement.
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
        // The QTest macros leave with a bare return when they fail, so this helper has to stay
        // void.
        pulsar(insignia());
        // The depth is awaited before the stillness: a stack that has not begun to push yet could
        // also count as still, and the wait would end on the first page.
        QTRY_COMPARE(profundidad(), 2);
        QTRY_VERIFY(quieto());
        QCOMPARE(paginaActual()->objectName(), QStringLiteral("syncIssuesScreen"));
    }
};

// Tests usually put entries in the outbox first, then open the window, and compare the badge, the
// rows and the file. QTRY macros stand where a result arrives through the event loop; plain ones
// follow where an earlier wait already implies the value.
class TestSyncScreensOffscreen : public PantallasDeSincronizacion {
    Q_OBJECT

private slots:
    void theScreensUseTheApplicationsServices() {
        // Loaded in the application's engine, the badge and the page are handed the root's database
        // and engine.
        encolar(QStringLiteral("A-1"));
        Ventana v;
        QVERIFY(v.abrir());
        auto *insignia = v.insignia()->findChild<SyncStatusBadgeState *>();
        QVERIFY(insignia);
        // Compares addresses, not contents: a second connection to the same file would show the
        // same count but fail here.
        QCOMPARE(insignia->database(), &db());
        QTRY_COMPARE(insignia->cuenta(), 1);
        v.abrirPantalla();
        auto *estado = qobject_cast<SyncIssuesState *>(v.estado());
        QVERIFY(estado);
        QCOMPARE(estado->database(), &db());
        QCOMPARE(estado->sync(), &sync());
        QTRY_COMPARE(v.filas().size(), 1); // the read on opening is over
        // Created once the opening read has shown its row, so that read's signal is not counted.
        // The count then goes from 0 to 1 with cargar() and to 2 with reintentar().
        QSignalSpy cargas(estado, &SyncIssuesState::cargada);
        estado->cargar();
        QTRY_COMPARE(cargas.count(), 1);
        QCOMPARE(estado->entries().size(), 1);
        // Called only after the queued row has been checked, so that the retry below is what
        // empties the queue.
        conSesion();
        estado->reintentar();
        QTRY_COMPARE(cargas.count(), 2);
        QVERIFY(estado->vacia());
        // The badge keeps its own count and hears of the change separately from the page, so it
        // needs its own wait even though the page is already empty.
        QTRY_COMPARE(insignia->cuenta(), 0);
        QCOMPARE(pedidosEnviados(), 1);
    }

    // QTest pairs this with the test of the same name without "_data" and runs that test once per
    // row. The column name must match the one given to QFETCH.
    void anEmptyOutboxOnScreen_data() {
        QTest::addColumn<bool>("conNavegador");
        QTest::newRow("in the application's navigator") << true;
        QTest::newRow("in a plain stack") << false;
    }

    void anEmptyOutboxOnScreen() {
        QFETCH(bool, conNavegador);
        Ventana v;
        QVERIFY(v.abrir(conNavegador));
        QQuickItem *insignia = v.insignia();
        QVERIFY(insignia);
        // No wait here: with nothing queued, the icon, the hidden counter and the tooltip must
        // already be right when the window opens.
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
        // The page reads the outbox after it opens, so the empty text is awaited. Once it shows,
        // the list must already be hidden.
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
        // The counter stays hidden while nothing is queued, so its appearance means the count has
        // arrived and the plain comparisons below can follow.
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
        QTRY_COMPARE(v.enLaInsignia(QStringLiteral("cuenta"))->property("text").toString(),
                     QStringLiteral("2"));
        // A page told of the change with the badge would have asked the file first: this read comes
        // after its reply (the file's statements run in order).
        QCOMPARE(estados(), (QStringList{"Q-1=pending", "Q-2=pending"}));
        // The file holds Q-1 and Q-2 and the badge says 2, yet the page still draws only the row
        // from its opening read.
        QCOMPARE(v.filas().size(), 1);
    }

    void discardingARefusedChangeOnScreen() {
        // The order of these two calls fixes the rows: S-1 becomes fila0 with its refusal as
        // subtitle, S-2 becomes fila1. Both count for the badge, hence the 2.
        encolarRechazado(QStringLiteral("S-1"), kRechazo);
        encolar(QStringLiteral("S-2"));
        Ventana v;
        QVERIFY(v.abrir());
        QTRY_COMPARE(v.enLaInsignia(QStringLiteral("cuenta"))->property("text").toString(),
                     QStringLiteral("2"));
        v.abrirPantalla();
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

        // The row leaves with the click, so fila, icono and descartar must not be used after this
        // line.
        v.pulsar(descartar);
        QTRY_COMPARE(v.filas(), QStringList{"createOrder | Pendiente de conexión | hourglass_empty | -"});
        QTRY_COMPARE(v.enLaInsignia(QStringLiteral("cuenta"))->property("text").toString(),
                     QStringLiteral("1"));
        QCOMPARE(adjunta(v.insignia(), QStringLiteral("ToolTip.text")).toString(),
                 QStringLiteral("1 operación(es) sin sincronizar"));
        // The file is checked as well as the screen: S-1 is gone from it and S-2 is untouched.
        QCOMPARE(estados(), QStringList{"S-2=pending"});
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
        // Only the refused row offers actions. The three waiting rows give "-", as there is
        // nothing for the user to decide on them.
        QCOMPARE(v.acciones(), (QStringList{"Reintentar Descartar", "-", "-", "-"}));
        QQuickItem *reintentar = VentanaQml::buscarItem(v.enLaPagina(QStringLiteral("fila0")),
                                                        QStringLiteral("botonReintentarEntrada"));
        QCOMPARE(adjunta(reintentar, QStringLiteral("ToolTip.text")).toString(),
                 QStringLiteral("Reintentar"));
        QCOMPARE(reintentar->property("contentItem").value<QQuickItem *>()->property("nombre").toString(),
                 QStringLiteral("replay"));

        // estado() returns a plain QObject, so the signal is named by string. A misspelt name
        // would compile and leave the count at 0, failing the wait below.
        QSignalSpy cargas(v.estado(), SIGNAL(cargada()));
        v.pulsar(reintentar);
        QTRY_COMPARE(cargas.count(), 1);
        // Retrying one row lets go more than that row: the refused order, the addLines waiting on
        // it and the last createOrder all leave, so four rows become one. Only the entry waiting
        // for its restaurant stays, O in the file.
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
        // Set before the window opens, so that the first retry already meets the unreachable
        // server.
        ServerAddress::set(servidorCaido());
        Ventana v;
        QVERIFY(v.abrir());
        v.abrirPantalla();
        const QStringList pendiente{"createOrder | Pendiente de conexión | hourglass_empty | -"};
        QTRY_COMPARE(v.filas(), pendiente);
        QSignalSpy cargas(v.estado(), SIGNAL(cargada()));
        // A QPointer turns null when its item is destroyed. With a raw pointer, a rebuilt row
        // placed at the same address could pass for the old one.
        QPointer<QQuickItem> fila = v.enLaPagina(QStringLiteral("fila0"));

        // Still unreachable: the rows stay as they were, read again, and the list keeps drawing them
        // with the same rows (a rebuilt list would lose its scroll position).
        v.pulsar(v.enLaPagina(QStringLiteral("botonReintentar")));
        // The signal comes even though nothing could be sent, since the page reads the file again
        // after a failed attempt.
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
        // One order in all: the first attempt went to the other address and left nothing at this
        // server.
        QCOMPARE(pedidosEnviados(), 1);
        // The id given to encolar travels as clientRequestId, so the order sent after the failed
        // attempt still carries U-1.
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

        // Done after the opening read has drawn its row, so the failure falls on the discard and
        // not on opening the page.
        apartarLaCola(true);
        v.pulsar(
            VentanaQml::buscarItem(v.enLaPagina(QStringLiteral("fila0")), QStringLiteral("botonDescartar")));
        QObject *avisos = v.avisos();
        QTRY_VERIFY(avisos->property("abierto").toBool());
        // Only the start of the message is fixed; the whole text is printed if the check fails.
        QVERIFY2(
            avisos->property("texto").toString().startsWith(QStringLiteral("No se pudo actualizar la cola")),
            qPrintable(avisos->property("texto").toString()));
        QCOMPARE(avisos->findChild<QObject *>(QStringLiteral("reloj"))->property("interval").toInt(), 4000);
        QCOMPARE(v.filas(), filas);

        // Cleared so that the next text seen was written by the retry. The bar may still be open
        // from the first notice, so the wait is on the text and not on abierto.
        avisos->setProperty("texto", QString());
        v.pulsar(v.enLaPagina(QStringLiteral("botonReintentar")));
        QTRY_VERIFY(
            avisos->property("texto").toString().startsWith(QStringLiteral("No se pudo leer la cola")));
        // A failed read keeps the rows already drawn instead of emptying the list, and the page
        // stays on the stack.
        QCOMPARE(v.filas(), filas);
        QCOMPARE(v.profundidad(), 2);
    }
};

// The moc include after this line is needed because a class with Q_OBJECT is declared in a .cpp;
// without it the class's meta-object would be missing at link time.
FOG_QTEST_MAIN(TestSyncScreensOffscreen)
#include "tst_sync_screens_offscreen.moc"
