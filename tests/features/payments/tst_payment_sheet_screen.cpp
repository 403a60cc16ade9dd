// The charge sheet as a person uses it, loaded offscreen over the application's own state holders and
// the fake back end: opened from a screen, rows added and typed, a customer linked through the dialog,
// the payment confirmed, and what follows it closing (the invoice choice, or nothing). With
// FOGONARO_CAPTURAS set to a folder it also saves the two pictures of the sheet for people.
#include "app/fogonaro_app.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/platform/preferencias.h"
#include "core/printing/network_printer_transport.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/orders/orders_provider.h"
#include "features/payments/payment_sheet_state.h"
#include "features/settings/tenant_settings_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/impresoras_de_red.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// The window the cases run in. Its cobrar() clears terminado before the sheet opens and sets it
// when the promise of showPaymentSheet resolves, so polling terminado tells a case that the whole
// flow has ended, the invoice choice included, and not merely that the sheet has closed.
const QByteArray kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    width: 900
    height: 860
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.background: AppTheme.background
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium
    property bool terminado: false
    property alias abridor: abridor

    Item {
        id: abridor
        objectName: "abridor"
        anchors.fill: parent
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
    function cobrar(orderId, total, yaPagado) {
        terminado = false
        Cobro.showPaymentSheet(abridor, orderId, total, yaPagado).then(() => { ventana.terminado = true })
    }
}
)";
} // namespace

// One server and one application serve all the cases, while the window is made anew for each. What
// a case changes in the application therefore outlives its window, and init() and cleanup() have
// to put it back.
class TestPaymentSheetScreen : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before root, so it is destroyed after it: the application was built on this folder
    // and must not outlive it.
    QTemporaryDir carpeta;
    // Built in initTestCase(), once the server runs and its address is set.
    std::unique_ptr<FogonaroApp> root;
    std::unique_ptr<VentanaQml> v;
    // Folder for the pictures; while it is empty capturar() returns at once.
    QString m_capturas;

    AuthProvider &auth() { return *root->get<AuthProvider>(); }
    QObject *abridor() { return v->raiz->property("abridor").value<QObject *>(); }
    // Looked up again on every call, because the sheet comes and goes during a case. Null means
    // that there is no sheet under the opener, which is how the cases wait for it to be gone.
    QObject *hoja() {
        return abridor() ? abridor()->findChild<QObject *>(QStringLiteral("hojaDeCobro")) : nullptr;
    }
    // Null without a sheet. The first read after opening or dismissing has to allow for that, as
    // dismissedWhileSending() does.
    PaymentSheetState *estado() {
        return hoja() ? hoja()->property("estado").value<PaymentSheetState *>() : nullptr;
    }
    // Searched from the opener, so it can still be found when the sheet is no longer there. It
    // needs a loaded window.
    QObject *factura() { return abridor()->findChild<QObject *>(QStringLiteral("invoiceTypeSheet")); }
    // The search starts at contentItem because a popup is not itself an item of the visual tree.
    // Null when there is no sheet, which texto() turns into readable text.
    QQuickItem *en(const QString &nombre) {
        QObject *h = hoja();
        return h ? VentanaQml::buscarItem(h->property("contentItem").value<QQuickItem *>(), nombre) : nullptr;
    }
    // Walks the visual tree depth first, a parent before its children, and gathers the items with
    // that name that can be seen. The order is that of childItems(), and the row indexes used by
    // enFila() follow it. Without a starting item the list is empty.
    QList<QQuickItem *> todos(QQuickItem *desde, const QString &nombre) {
        QList<QQuickItem *> out;
        if (!desde) return out;
        for (QQuickItem *hijo : desde->childItems()) {
            // isVisible() also takes the parents into account, so an item inside a hidden one is
            // not counted.
            if (hijo->objectName() == nombre && hijo->isVisible()) out << hijo;
            out << todos(hijo, nombre);
        }
        return out;
    }
    // Needs an open sheet, since it reads contentItem without checking for null; enFila() has the
    // same precondition.
    QList<QQuickItem *> filas() {
        return todos(hoja()->property("contentItem").value<QQuickItem *>(), QStringLiteral("fila"));
    }
    // Collects the rows again each time, so index 0 is the first row shown now, even after another
    // was added or removed. An index past the end gives null.
    QQuickItem *enFila(int i, const QString &nombre) {
        const QList<QQuickItem *> f = filas();
        return i < f.size() ? VentanaQml::buscarItem(f[i], nombre) : nullptr;
    }
    // A missing item yields a text that no expected value equals, so the comparison fails and its
    // message says why.
    QString texto(QQuickItem *i) { return i ? i->property("text").toString() : QStringLiteral("<no está>"); }
    void escribirEn(QQuickItem *campo, const QString &t) {
        QVERIFY(campo);
        campo->forceActiveFocus();
        // teclear() is given no field: the keys go to whatever holds the focus, so this is checked
        // before typing.
        QVERIFY(campo->hasActiveFocus());
        v->teclear(t);
    }
    // Opens a row's method list and clicks the entry with that label.
    void elegir(QQuickItem *lista, const QString &etiqueta) {
        QVERIFY(lista);
        v->pulsar(lista);
        QObject *popup = lista->property("popup").value<QObject *>();
        // opened becomes true when the opening transition has ended; before that the entries may
        // still be moving under the click.
        QTRY_VERIFY(popup->property("opened").toBool());
        QQuickItem *entrada = nullptr;
        // A std::function, because the search calls itself by name for the children.
        std::function<void(QQuickItem *)> buscar = [&](QQuickItem *i) {
            for (QQuickItem *h : i->childItems()) {
                // Asking for a button leaves out a plain label with the same text inside the
                // entry. The first match is kept.
                if (!entrada && h->isVisible() && h->inherits("QQuickAbstractButton") &&
                    h->property("text").toString() == etiqueta)
                    entrada = h;
                buscar(h);
            }
        };
        buscar(popup->property("contentItem").value<QQuickItem *>());
        QVERIFY2(entrada, qPrintable(etiqueta));
        v->pulsar(entrada);
        // visible stays true during the closing transition, so this waits until the list no longer
        // covers the sheet.
        QTRY_VERIFY(!popup->property("visible").toBool());
    }
    // Places an order for the given number of dishes at 28,000 each, so pedido(2) totals 56,000.
    // If the order cannot be created an empty OrderModel comes back.
    OrderModel pedido(int ajiacos) {
        DatosDelPedido datos;
        datos.tableId = QStringLiteral("table-centro-1");
        auto r = esperar(root->get<OrdersProvider>()->createOrder(
            QStringLiteral("branch-centro"),
            {CartLineDraft({"prod-ajiaco", "Ajiaco", "KITCHEN", 28000}, ajiacos, {}, {}, 0)},
            QStringLiteral("DINE_IN"), datos));
        return r.valor.value_or(OrderModel());
    }
    // Opens the sheet for the order's total as the pending amount, and returns when it is fully
    // open. What was already paid is not taken off that total: a total of 56,000 with 20,000 paid
    // is shown as a bill of 76,000.
    void cobrar(const OrderModel &o, double yaPagado = 0) {
        // The arguments travel as QVariant because that is how the untyped parameters of a QML
        // function are declared to C++.
        QMetaObject::invokeMethod(v->raiz.get(), "cobrar", Q_ARG(QVariant, o.id()),
                                  Q_ARG(QVariant, o.total()), Q_ARG(QVariant, yaPagado));
        QTRY_VERIFY(hoja() && hoja()->property("opened").toBool());
    }
    // This computer's receipt printer: a network printer at that loopback port.
    void impresoraDeRecibosEn(quint16 puerto) {
        // The preference belongs to the shared application, so it would reach the next case if
        // cleanup() did not overwrite it.
        root->preferencias().ponerTexto(
            QStringLiteral("printer.receipt"),
            QStringLiteral("{\"transport\":\"network\",\"host\":\"127.0.0.1\",\"port\":%1,"
                           "\"windowsPrinterName\":null,\"paperWidthMm\":80}")
                .arg(puerto));
    }
    void capturar(const QString &nombre) {
        if (m_capturas.isEmpty()) return;
        // No hover or focus highlight on the last button pressed.
        QTest::mouseMove(v->window, QPoint(4, 4));
        // A focused button hands the focus to the sheet's content; a focused text field keeps it
        // and is pictured that way.
        if (QQuickItem *foco = v->window->activeFocusItem(); foco && foco->inherits("QQuickAbstractButton"))
            hoja()->property("contentItem").value<QQuickItem *>()->forceActiveFocus();
        // Pacing for a picture a person looks at (the highlight fades); no check depends on it.
        QTest::qWait(300);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(imagen.save(QDir(m_capturas).filePath(nombre)));
    }

private slots:
    void initTestCase() {
        // Must come before anything asks for a standard path, so that the run keeps away from the
        // user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        // The style has to be chosen before the first QML that imports the controls is loaded; the
        // window uses the Material attached properties.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // Makes QCoro's task type known to QML, where then() can be called on a coroutine started
        // in C++.
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        m_capturas = qEnvironmentVariable("FOGONARO_CAPTURAS");
        QVERIFY2(b.start(), qPrintable(b.error()));
        // The server has to be running before its address can be read, and the application is
        // built after both steps.
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
    }
    void cleanupTestCase() {
        // The window goes first because its QML works on objects that the application holds. It
        // can still be here if the last case left one behind.
        v.reset();
        root.reset();
    }
    void init() {
        // Back to the server's starting data, so the orders and payments of one case do not count
        // in another.
        b.reset();
        ServerAddress::set(b.address());
        QVERIFY(esperar(auth().login(kAdmin, kClaveDemo)).valor.value_or(false));
        QVERIFY(esperar(root->get<TenantSettingsProvider>()->load()).ok());
        // The theme and the scale live in the shared application, and
        // aRefusalListsWhatWasAccepted() changes both, so they are set again here.
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        root->get<AparienciaProvider>()->ponerEscala(1.0);
        // Created last, so the QML starts with the session, the tenant's settings and the theme
        // already in place.
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_payment_sheet_screen/Ventana.qml"), {}, true));
    }
    void cleanup() {
        // The window is dropped before the session ends, so no open sheet is left reacting to the
        // logout. Qt Test runs this after a failed case too.
        v.reset();
        esperar(auth().logout());
        // No receipt printer for the next case (a setting cannot be deleted: an incomplete one is none).
        root->preferencias().ponerTexto(QStringLiteral("printer.receipt"),
                                        QStringLiteral("{\"transport\":\"network\",\"host\":\"\"}"));
    }

    // Two rows, the amount typed, the change, a customer linked through the dialog; then "Confirmar
    // pago", "Continuar", and the invoice choice opens over the screen that opened the sheet.
    void chargingWithTwoRowsAndACustomer() {
        const OrderModel o = pedido(2); // 56,000
        cobrar(o, 20000);
        QCOMPARE(hoja()->property("titulo").toString(), QStringLiteral("Cobrar $56.000"));
        QCOMPARE(texto(en("yaPagado")), QStringLiteral("Ya se pagaron $20.000 de $76.000."));
        QCOMPARE(filas().size(), 1);
        // A single row takes the whole 56,000, so it shows no rest, no amount to type and no
        // button to remove it.
        QVERIFY(!enFila(0, "resto")->isVisible());
        QVERIFY(!enFila(0, "monto")->isVisible());
        QVERIFY(!enFila(0, "quitar")->isVisible());

        v->pulsar(en("botonAgregar"));
        QTRY_COMPARE(filas().size(), 2);
        // The new row's amount takes the focus.
        QTRY_VERIFY(v->window->activeFocusItem() == enFila(1, "monto"));
        // From here the first row is the rest: 56,000 - 16,000 = 40,000. The 50,000 handed over
        // below therefore gives 10,000 in change.
        v->teclear(QStringLiteral("16.000"));
        QCOMPARE(texto(enFila(0, "resto")), QStringLiteral("$40.000"));
        QVERIFY(enFila(0, "quitar")->isVisible());
        escribirEn(enFila(0, "recibido"), QStringLiteral("50.000"));
        QTRY_COMPARE(texto(enFila(0, "vuelto")), QStringLiteral("Vuelto: $10.000"));
        // The case never chose this method; it is the one the second row was added with.
        QCOMPARE(enFila(1, "metodo")->property("displayText").toString(), QStringLiteral("Transferencia"));

        v->pulsar(en("botonVincular"));
        QObject *dialogo = hoja()->findChild<QObject *>(QStringLiteral("dialogoDeClientes"));
        QVERIFY(dialogo);
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QCOMPARE(dialogo->property("title").toString(), QStringLiteral("Vincular cliente"));
        // Looks the item up on each call, starting at the dialog's contentItem for the same reason
        // as en().
        const auto enElDialogo = [dialogo](const QString &nombre) {
            return VentanaQml::buscarItem(dialogo->property("contentItem").value<QQuickItem *>(), nombre);
        };
        QQuickItem *lista = enElDialogo(QStringLiteral("listaDeClientes"));
        QVERIFY(lista);
        // The list is filled by an answer from the server, so the count is waited for and not read
        // once. Two is the unfiltered number.
        QTRY_COMPARE(lista->property("count").toInt(), 2);
        QCOMPARE(enElDialogo(QStringLiteral("busquedaDeClientes"))->property("placeholderText").toString(),
                 QStringLiteral("Buscar por nombre o teléfono"));
        // The search field asks the server again.
        escribirEn(enElDialogo(QStringLiteral("busquedaDeClientes")), QStringLiteral("ana"));
        QTest::keyClick(v->window, Qt::Key_Return);
        QTRY_COMPARE(lista->property("count").toInt(), 1);
        QQuickItem *ana = nullptr;
        // The assignment is inside the macro on purpose: the expression runs again on every
        // attempt, so ana ends as the item found last and not as one from before the list was
        // filled again.
        QTRY_VERIFY((ana = enElDialogo(QStringLiteral("cliente_cust-ana"))) && ana->isVisible());
        QCOMPARE(texto(VentanaQml::buscarItem(ana, QStringLiteral("detalleDeCliente"))),
                 QStringLiteral("300 1234567 · 120 pts"));
        v->pulsar(ana);
        QTRY_COMPARE(texto(en("cliente")), QStringLiteral("Cliente: Ana Rojas"));
        // The dialog has to be out of the way before the picture is taken and the sheet's main
        // button is pressed.
        QTRY_VERIFY(!dialogo->property("visible").toBool());
        capturar(QStringLiteral("cobro-dos-formas-claro.png"));

        QCOMPARE(en("botonPrincipal")->property("texto").toString(), QStringLiteral("Confirmar pago"));
        // The same button serves two steps: this press registers the payment, and the later one,
        // labelled "Continuar", closes the sheet.
        v->pulsar(en("botonPrincipal"));
        QTRY_VERIFY(estado()->hecho());
        // Waited for apart from hecho(), because the state may still be busy when the payment is
        // already done.
        QTRY_VERIFY(!estado()->ocupado());
        QCOMPARE(texto(en("mensajeFinal")), QStringLiteral("Pago registrado. Vuelto: $10.000"));
        // Once the payment is registered nothing about it can be altered: the rows are locked, no
        // row can be added and the customer stays as linked.
        QVERIFY(!enFila(0, "metodo")->isEnabled());
        QVERIFY(!enFila(1, "monto")->isEnabled());
        QVERIFY(!en("botonAgregar")->isVisible());
        QVERIFY(!en("botonVincular")->isEnabled());
        QTRY_VERIFY(en("botonImprimir")->isVisible());
        QCOMPARE(en("botonPrincipal")->property("texto").toString(), QStringLiteral("Continuar"));
        v->pulsar(en("botonPrincipal"));
        QTRY_VERIFY(factura() && factura()->property("opened").toBool());
        // The promise also covers the invoice choice, so it must still be pending while that one
        // is open.
        QVERIFY(!v->raiz->property("terminado").toBool());
        QMetaObject::invokeMethod(factura(), "close");
        QTRY_VERIFY(v->raiz->property("terminado").toBool());
    }

    // A receipt printer that is off: "Continuar" is there as soon as the payment is registered, the
    // sheet and the invoice choice close, and the failure shows afterwards over the window with
    // "Reimprimir", which prints the same receipt once the printer works.
    void aDeadPrinterToldAfterTheCharge() {
        ImpresoraQueNoContesta apagada;
        impresoraDeRecibosEn(apagada.puerto());
        const OrderModel o = pedido(1);
        cobrar(o);
        v->pulsar(en("botonPrincipal"));
        // Three seconds are for the payment alone. The time the printer may take to fail is waited
        // for further down, once the sheet is gone.
        QTRY_VERIFY_WITH_TIMEOUT(estado()->hecho() && !estado()->ocupado(), 3000);
        QCOMPARE(en("botonPrincipal")->property("texto").toString(), QStringLiteral("Continuar"));
        QTRY_VERIFY(en("botonImprimir")->isVisible());
        v->pulsar(en("botonPrincipal"));
        QTRY_VERIFY(factura() && factura()->property("opened").toBool());
        QMetaObject::invokeMethod(factura(), "close");
        QTRY_VERIFY(v->raiz->property("terminado").toBool());
        QTRY_VERIFY(!hoja());

        auto *host = v->raiz->findChild<QQuickItem *>(QStringLiteral("snackBarHost"));
        // The wait is derived from the transport's own connection limit plus two seconds, so it
        // follows if that limit is changed.
        QTRY_VERIFY_WITH_TIMEOUT(host->property("abierto").toBool(),
                                 int(NetworkPrinterTransport::kLimiteDeConexion.count()) + 2000);
        const QString aviso = host->property("texto").toString();
        // Just the beginning is compared. What comes after the dash is the reason for the failure,
        // which this case leaves open.
        QVERIFY2(aviso.startsWith(QStringLiteral("No se pudo imprimir el recibo: No se pudo conectar a la "
                                                 "impresora de red 127.0.0.1:%1 — ")
                                      .arg(apagada.puerto())),
                 qPrintable(aviso));
        QCOMPARE(host->property("textoDeAccion").toString(), QStringLiteral("Reimprimir"));

        ImpresoraQueRecibe buena;
        // The setting is changed after the failure, so the ticket can arrive here only if
        // reprinting uses the printer configured now and not the one that failed.
        impresoraDeRecibosEn(buena.puerto());
        QObject *popup = host->findChild<QObject *>(QStringLiteral("aviso"));
        QQuickItem *reimprimir = nullptr;
        // The same search as in elegir(), here for the button of the notice.
        std::function<void(QQuickItem *)> buscar = [&](QQuickItem *i) {
            for (QQuickItem *h : i->childItems()) {
                if (!reimprimir && h->isVisible() && h->inherits("QQuickAbstractButton") &&
                    h->property("text").toString() == QLatin1String("Reimprimir"))
                    reimprimir = h;
                buscar(h);
            }
        };
        buscar(popup->property("contentItem").value<QQuickItem *>());
        QVERIFY(reimprimir);
        v->pulsar(reimprimir);
        // One press must give exactly one ticket.
        QTRY_COMPARE(buena.tickets.size(), 1);
        QVERIFY(buena.tickets[0].contains("Mesa: 1"));
        QTRY_VERIFY(!host->property("abierto").toBool());
    }

    void aCourtesyOffersNoInvoice() {
        const OrderModel o = pedido(1);
        cobrar(o);
        elegir(enFila(0, "metodo"), QStringLiteral("Cortesía (la casa invita)"));
        QTRY_VERIFY(enFila(0, "motivo") && enFila(0, "motivo")->isVisible());
        QCOMPARE(enFila(0, "motivo")->property("placeholderText").toString(),
                 QStringLiteral("Ej.: invitado del dueño"));
        // A courtesy takes no cash, so the field for the money received goes away and the field
        // for the reason appears.
        QVERIFY(!enFila(0, "recibido")->isVisible());
        QCOMPARE(en("botonPrincipal")->property("texto").toString(), QStringLiteral("Cerrar como cortesía"));
        v->pulsar(en("botonPrincipal"));
        QTRY_COMPARE(texto(en("mensajeFinal")), QStringLiteral("Cuenta cerrada como cortesía de la casa."));
        QVERIFY(!en("botonImprimir")->isVisible());
        v->pulsar(en("botonPrincipal"));
        QTRY_VERIFY(v->raiz->property("terminado").toBool());
        // Checked after the promise has resolved, so an invoice choice that was still to open
        // could not be missed.
        QVERIFY(!factura());
    }

    // Dismissed while sending: the payment is booked, but nothing more is shown or offered.
    void dismissedWhileSending() {
        const OrderModel o = pedido(1);
        cobrar(o);
        // Booked at once; its answer waits until the sheet was dismissed.
        const QString registro = b.script({{"method", "POST"},
                                           {"path", "/orders/:id/payments"},
                                           {"passthrough", true},
                                           {"holdReply", true},
                                           {"times", 1}});
        v->pulsar(en("botonPrincipal"));
        QTRY_VERIFY(estado() && estado()->ocupado());
        QVERIFY(!enFila(0, "metodo")->isEnabled());
        QVERIFY(!en("botonAgregar")->isEnabled());
        QVERIFY(en("progresoPrincipal")->isVisible());
        // Waits until the server holds the answer, which means that the payment is booked before
        // Escape is pressed. Escaping earlier would test a different situation.
        QTRY_COMPARE(b.held(registro), 1);
        QTest::keyClick(v->window, Qt::Key_Escape);
        QTRY_VERIFY(v->raiz->property("terminado").toBool());
        QTRY_VERIFY(!hoja());
        QCOMPARE(b.release(registro), 1);
        // The answer reached the orders (the bill left the open ones); what the sheet would have done
        // with it would have begun then, and a round trip through the same client comes after.
        OrdersProvider *orders = root->get<OrdersProvider>();
        // The order is no longer found among the open ones once the released answer has been
        // handled.
        QTRY_VERIFY(!orders->buscar(o.id()));
        QVERIFY(esperar(orders->pedidosDelDia(QStringLiteral("branch-centro"),
                                              QDateTime::currentDateTime().addDays(-1),
                                              QDateTime::currentDateTime().addDays(1)))
                    .ok());
        QVERIFY(!factura());
        // No request for this order's receipt may have reached the server, so nothing was printed
        // or prepared behind the closed sheet.
        QCOMPARE(b.requests(QStringLiteral("method=GET&path=/orders/") + o.id() + QStringLiteral("/receipt"))
                     .size(),
                 0);
        bool cerrada = false;
        // Read from the server's own data, not from the application. If the order were missing,
        // cerrada would stay false and the check would fail.
        for (const QJsonValue &x : b.state()[QStringLiteral("orders")].toArray())
            if (x[QStringLiteral("id")].toString() == o.id())
                cerrada = x[QStringLiteral("status")].toString() == "CLOSED";
        QVERIFY(cerrada);
    }

    // After a refusal the accepted payment is listed and its row gone (the dark picture, text at 1.3).
    void aRefusalListsWhatWasAccepted() {
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("oscuro"));
        root->get<AparienciaProvider>()->ponerEscala(1.3);
        const OrderModel o = pedido(2);
        cobrar(o);
        v->pulsar(en("botonAgregar"));
        QTRY_COMPARE(filas().size(), 2);
        QTRY_VERIFY(v->window->activeFocusItem() == enFila(1, "monto"));
        v->teclear(QStringLiteral("20.000"));
        const QString path = QStringLiteral("/orders/") + o.id() + QStringLiteral("/payments");
        // Two scripted answers, each good for one request. The first row's 56,000 - 20,000 =
        // 36,000 goes through, and the second row's 20,000 gets the 409.
        b.script({{"method", "POST"}, {"path", path}, {"passthrough", true}, {"times", 1}});
        b.script({{"method", "POST"},
                  {"path", path},
                  {"status", 409},
                  {"body", QJsonObject{{"message", "La transferencia no se pudo confirmar"}}},
                  {"times", 1}});
        v->pulsar(en("botonPrincipal"));
        QTRY_COMPARE(texto(en("error")), QStringLiteral("La transferencia no se pudo confirmar"));
        // The accepted row has left the list, so a new attempt cannot send it again; index 0 is
        // now the transfer that was refused.
        QTRY_COMPARE(filas().size(), 1);
        QCOMPARE(hoja()->property("titulo").toString(), QStringLiteral("Cobrar $20.000"));
        const QList<QQuickItem *> aceptados =
            todos(hoja()->property("contentItem").value<QQuickItem *>(), "aceptado");
        QCOMPARE(aceptados.size(), 1);
        QCOMPARE(texto(en("yaPagado")), QStringLiteral("Ya se pagaron $36.000 de $56.000."));
        // After a refusal the row is open again, so the person can change the method or try once
        // more.
        QVERIFY(enFila(0, "metodo")->isEnabled());
        capturar(QStringLiteral("cobro-rechazo-oscuro-escala-1.3.png"));
        QTest::keyClick(v->window, Qt::Key_Escape);
        QTRY_VERIFY(v->raiz->property("terminado").toBool());
    }
};

FOG_QTEST_MAIN(TestPaymentSheetScreen)
#include "tst_payment_sheet_screen.moc"
