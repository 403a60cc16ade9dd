// The receipt page over a root's own holders against the fake back end: a table of receipt documents
// laid out as the page shows them (malformed ones included), the one fetch and its retry, the reprint
// caught by a printer listening on loopback (dine-in and takeout table lines), no receipt printer,
// and the page itself loaded offscreen and driven as a person would.
#include "app/fogonaro_app.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/printing/printer_config.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/orders/impresora_de_recibos.h"
#include "features/orders/orders_provider.h"
#include "features/orders/receipt_view_state.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/sin_servidor.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QJsonArray>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// A receipt printer on the network: keeps what each connection sent until it closed.
class ImpresoraEnLoopback : public QObject {
public:
    // Every connection gets its own entry in recibidos, in order of arrival, so a test can tell
    // one print job from another. The handlers use this object as their context, so Qt drops them
    // together with it.
    ImpresoraEnLoopback() {
        connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so the loop takes
            // them until nextPendingConnection() returns null.
            while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
                // The handlers capture the index and not a reference: a later push_back may move
                // the list's storage, and a reference to the entry would then dangle.
                const qsizetype i = recibidos.size();
                recibidos.push_back({});
                connect(s, &QTcpSocket::readyRead, this, [this, s, i] { recibidos[i] += s->readAll(); });
                // The last bytes are read before cerradas goes up, so a test that sees the count
                // reach 1 can read the first entry as a complete job.
                connect(s, &QTcpSocket::disconnected, this, [this, s, i] {
                    recibidos[i] += s->readAll();
                    ++cerradas;
                    s->deleteLater();
                });
            }
        });
        // No port is given, so the system picks a free one and puerto() reports it. Tests can then
        // run side by side without fighting over a fixed port.
        if (!m_servidor.listen(QHostAddress::LocalHost)) qFatal("no se pudo escuchar en 127.0.0.1");
    }
    [[nodiscard]] int puerto() const { return m_servidor.serverPort(); }
    QList<QByteArray> recibidos;
    // Counts connections that have ended, not those opened. Wait on this before reading recibidos.
    int cerradas = 0;

private:
    // Declared after recibidos, so it is destroyed first. The sockets it handed out are its
    // children and go with it while the list their handlers write to still exists.
    QTcpServer m_servidor;
};

// A paid dine-in order with a promotion, cash and change: every key of the document.
const char *kReciboCompleto = R"({
    "business": {"name": "  Fogonaro Demo ", "branchAddress": "Cra 7 # 12-40", "address": "Calle 12 # 4-35",
                 "nit": "900123456-7", "phone": "601 3456789"},
    "orderNumber": 31, "channel": "DINE_IN", "tableName": "5", "customerName": null, "platformName": null,
    "waiterName": "Andrés Castaño",
    "lines": [
        {"quantity": 2, "productName": "Churrasco", "unitPrice": "37000.00", "originalUnitPrice": "42000.00",
         "lineDiscount": "10000.00", "lineTotal": "81000.00",
         "modifiers": [{"name": "Tres cuartos"}, {"name": "Aguacate"}]},
        {"quantity": "1", "productName": "Limonada de coco", "unitPrice": 9000, "lineDiscount": "0.00",
         "lineTotal": 9000, "modifiers": []}
    ],
    "total": "90000.00",
    "payments": [{"method": "CASH", "amount": 90000, "tenderedAmount": 100000, "changeDue": 10000, "nota": null}],
    "changeDue": 10000
})";

// Text that is not a JSON object comes out as an empty object, since toObject() does not fail.
QJsonObject recibo(const char *texto) {
    return json(texto).toObject();
}

// Builds a variant of a document; base is taken by value, so the caller's object stays as it was.
// QJsonValue::Undefined removes the key, while QJsonValue::Null keeps it with a null value, which
// are two different documents for the code under test.
QJsonObject con(QJsonObject base, const QString &clave, const QJsonValue &valor) {
    if (valor.isUndefined())
        base.remove(clave);
    else
        base.insert(clave, valor);
    return base;
}

// Reads a property of the first element through its meta-object, so one helper serves both the
// lines and the payments. An empty list gives "<ninguna>", which keeps "no element" apart from "an
// element whose text is empty". clave must be an exact property name: an unknown one reads as
// empty text and would match an expected "".
template <class T> QString campo(const QList<T> &lista, const char *clave) {
    if (lista.isEmpty()) return QStringLiteral("<ninguna>");
    const QMetaObject &tipo = T::staticMetaObject;
    return tipo.property(tipo.indexOfProperty(clave)).readOnGadget(&lista.first()).toString();
}

// The smallest window that can host the page. The orderId given when the window is opened reaches
// the screen through the binding in initialItem, and SnackBarHost is there to show the page's
// notices. The tests find items by objectName, so those names must match the lookups.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import Fogonaro

ApplicationWindow {
    id: ventana
    property string orderId
    width: 900
    height: 760
    visible: true

    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: Component {
            ReceiptViewScreen { orderId: ventana.orderId }
        }
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// Finds items that live outside the page, such as the content of a popup, which is shown in the
// window's overlay. The search therefore starts from the highest item available: the parent of
// contentItem if it has one, otherwise contentItem itself.
QQuickItem *enLaVentana(const VentanaQml &v, const QString &nombre) {
    QQuickItem *raiz = v.window->contentItem()->parentItem() ? v.window->contentItem()->parentItem()
                                                             : v.window->contentItem();
    return VentanaQml::buscarItem(raiz, nombre);
}

} // namespace

// One back end and one logged-in root serve all the tests, since starting them for each would be
// slow. What a test leaves behind in scripts, recorded requests and preferences is wiped by
// init(), so a test must set up its answers and its printer itself.
class TestReceiptView : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before root, so the folder outlives the application object that was built over it.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    OrdersProvider &orders() { return *root->get<OrdersProvider>(); }
    // The cast is unchecked. It holds as long as plataformaDePrueba() gives the root a
    // PreferenciasEnMemoria; with another type, clearing datos in init() would be undefined
    // behaviour.
    PreferenciasEnMemoria &preferencias() {
        return static_cast<PreferenciasEnMemoria &>(root->preferencias());
    }
    // The receipt fetches recorded since init() cleared the list. The count tells a page that
    // fetched again from one that used what it held.
    QJsonArray pedidosDelRecibo() {
        return b.requests(QStringLiteral("method=GET&path=/orders/o-1/receipt"));
    }
    // Has no "times" limit, so it goes on answering receipt requests for whatever order id. A test
    // that needs a different first answer scripts that one before calling this, with "times" set
    // to 1; the next request then falls through to this one.
    void servir(const QJsonObject &documento) {
        b.script(QJsonObject{{"method", "GET"}, {"path", "/orders/:id/receipt"}, {"body", documento}});
    }
    // Saves the printer into the preferences of the root, which init() empties, so it has to be
    // called inside the test and before the reprint.
    void conImpresora(int puerto, int papel = 80) {
        PrinterConfig c;
        c.host = QStringLiteral("127.0.0.1");
        c.port = puerto;
        c.paperWidthMm = papel;
        PrinterConfigStore(preferencias()).saveReceiptConfig(c);
    }
    // The state of a page over the receipt of "o-1", loaded.
    std::unique_ptr<ReceiptViewState> cargado() {
        // Returns null if the load is still running after 20 seconds, so callers check the pointer
        // before using it. A load that failed is also finished: a non-null result does not mean
        // there is a receipt, and tieneRecibo() has to be asked separately.
        auto estado =
            std::make_unique<ReceiptViewState>(orders(), root->impresoraDeRecibos(), QStringLiteral("o-1"));
        estado->cargar();
        if (!QTest::qWaitFor([&] { return !estado->carga()->ocupado(); }, 20000)) return nullptr;
        return estado;
    }

private slots:
    void initTestCase() {
        // Sends the standard paths to test locations, so a run does not touch the real settings of
        // whoever launches it.
        QStandardPaths::setTestModeEnabled(true);
        // The style has to be chosen before any QML that imports Qt Quick Controls is loaded;
        // later calls have no effect.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        // Set before the root is created and logs in, because the login below has to reach the
        // fake back end, whose address is known once start() has succeeded.
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
        root->api().setTimeLimits(8s, 60s);
        // A login that ends without a value counts as a refusal through value_or(false), so the
        // suite stops here instead of failing in every test.
        QVERIFY(esperar(root->get<AuthProvider>()->login(kCajero, kClaveDemo)).valor.value_or(false));
        Money::restablecer();
    }
    void cleanupTestCase() { root.reset(); }
    void init() {
        b.control("DELETE", "/__test/scripts");
        b.clearRequests();
        preferencias().datos.clear();
    }

    // Each row gives a document and the texts expected from it. "<no se mira>" means the column is
    // not compared in that row, while "" is a real expectation of empty text. Expected amounts go
    // through Money::format, so the table does not depend on how money is written.
    void theReceiptAsThePageShowsIt_data() {
        QTest::addColumn<QJsonObject>("documento");
        QTest::addColumn<QString>("negocio");
        QTest::addColumn<QString>("detalles");
        QTest::addColumn<QString>("notas");
        QTest::addColumn<QString>("detalleDelPago");
        QTest::addColumn<QString>("vuelto");
        const QJsonObject completo = recibo(kReciboCompleto);
        const QString mesa = QStringLiteral("Mesa: 5 · Mesero: Andrés Castaño");
        // The name loses its outer blanks, and the branch address "Cra 7 # 12-40" wins over "Calle
        // 12 # 4-35". The notes join the modifiers, the earlier price of 42000 and the line
        // discount of 10000.
        QTest::newRow("paid with a promotion and change")
            << completo << "Fogonaro Demo"
            << "NIT 900123456-7 · Cra 7 # 12-40 · Tel. 601 3456789"
            << QStringLiteral("Tres cuartos, Aguacate · Antes %1 c/u · Promoción: -%2")
                   .arg(Money::format(42000), Money::format(10000))
            << "Recibido: " + Money::format(100000) << Money::format(10000);
        // A name of three blanks trims to nothing and takes the whole header with it: the phone
        // "601" is not shown either.
        QTest::newRow("an empty business name: no header")
            << con(completo, "business", QJsonObject{{"name", "   "}, {"phone", "601"}}) << ""
            << ""
            << QStringLiteral("Tres cuartos, Aguacate · Antes %1 c/u · Promoción: -%2")
                   .arg(Money::format(42000), Money::format(10000))
            << "Recibido: " + Money::format(100000) << Money::format(10000);
        // Empty and blank fields drop out together with their separators, so the text is "Tel. 310
        // 555" with no leading dot.
        QTest::newRow("only a phone")
            << con(completo, "business",
                   QJsonObject{
                       {"name", "La Brasa"}, {"phone", "310 555"}, {"nit", ""}, {"branchAddress", "  "}})
            << "La Brasa"
            << "Tel. 310 555"
            << "<no se mira>"
            << "<no se mira>"
            << "<no se mira>";
        QTest::newRow("a blank branch address gives way to the address")
            << con(completo, "business",
                   QJsonObject{{"name", "La Brasa"}, {"branchAddress", " "}, {"address", "Calle 1"}})
            << "La Brasa"
            << "Calle 1"
            << "<no se mira>"
            << "<no se mira>"
            << "<no se mira>";
        // The discount arrives as the non-empty text "0.00", so it has to be judged as an amount;
        // testing for text would print a promotion of zero.
        QTest::newRow("a lineDiscount of 0.00 and no modifiers")
            << con(completo, "lines",
                   json(R"([{"quantity": 1, "productName": "Ajiaco", "unitPrice": "28000.00",
                                               "lineDiscount": "0.00", "lineTotal": "28000.00", "modifiers": []}])"))
            << "Fogonaro Demo"
            << "<no se mira>"
            << ""
            << "<no se mira>"
            << "<no se mira>";
        // The note of the payment takes the place of the cash received. The document's changeDue
        // is removed as well, so no change is shown.
        QTest::newRow("a courtesy with its note")
            << con(con(completo, "payments",
                       json(R"([{"method": "CORTESIA", "amount": 90000, "nota": "Cumpleaños"}])")),
                   "changeDue", QJsonValue::Undefined)
            << "Fogonaro Demo"
            << "<no se mira>"
            << "<no se mira>"
            << "Cumpleaños"
            << "";
        // The payment carries no change of its own, yet 10000 is still expected: the figure comes
        // from the changeDue of the document.
        QTest::newRow("a payment with neither")
            << con(completo, "payments", json(R"([{"method": "CARD", "amount": "90000.00"}])"))
            << "Fogonaro Demo"
            << "<no se mira>"
            << "<no se mira>"
            << "" << Money::format(10000);
        // The reverse case. The payment still says changeDue 10000, but without the document's own
        // key no change is shown.
        QTest::newRow("no changeDue") << con(completo, "changeDue", QJsonValue::Undefined) << "Fogonaro Demo"
                                      << "<no se mira>"
                                      << "<no se mira>"
                                      << "<no se mira>"
                                      << "";
        // Wrong types read as empty instead of failing the load. A changeDue that is present but
        // unreadable, "nada", still counts as change and shows as zero, unlike an absent key,
        // which hides it.
        QTest::newRow("malformed: lists that are not lists, amounts that do not read")
            << recibo(R"({"business": "Fogonaro", "orderNumber": 31, "lines": {"x": 1},
                          "payments": "CASH", "total": "mucho", "changeDue": "nada"})")
            << ""
            << ""
            << "<ninguna>"
            << "<ninguna>" << Money::format(0);
    }
    void theReceiptAsThePageShowsIt() {
        QFETCH(QJsonObject, documento);
        QFETCH(QString, negocio);
        QFETCH(QString, detalles);
        QFETCH(QString, notas);
        QFETCH(QString, detalleDelPago);
        QFETCH(QString, vuelto);
        servir(documento);
        const auto estado = cargado();
        QVERIFY(estado);
        QVERIFY2(estado->tieneRecibo(), qPrintable(estado->carga()->error()));
        QCOMPARE(estado->negocio(), negocio);
        if (detalles != "<no se mira>") QCOMPARE(estado->detallesDelNegocio(), detalles);
        if (notas != "<no se mira>") QCOMPARE(campo(estado->lineas(), "notas"), notas);
        if (detalleDelPago != "<no se mira>") QCOMPARE(campo(estado->pagos(), "detalle"), detalleDelPago);
        if (vuelto != "<no se mira>") {
            // The flag and the text have to agree: an empty expected text means the change row is
            // hidden.
            QCOMPARE(estado->hayVuelto(), !vuelto.isEmpty());
            QCOMPARE(estado->vuelto(), vuelto);
        }
        // Compared in every row, as all the documents keep orderNumber 31, the malformed one
        // included.
        QCOMPARE(estado->pedido(), QStringLiteral("Pedido #31"));
    }

    void theLinesTotalsAndPaymentsOfAFullReceipt() {
        servir(recibo(kReciboCompleto));
        const auto estado = cargado();
        QVERIFY(estado && estado->tieneRecibo());
        QCOMPARE(estado->mesaYMesero(), QStringLiteral("Mesa: 5 · Mesero: Andrés Castaño"));
        QCOMPARE(estado->lineas().size(), 2);
        const LineaDelRecibo primera = estado->lineas().at(0);
        QCOMPARE(primera.titulo, QStringLiteral("2x Churrasco"));
        QCOMPARE(primera.total, Money::format(81000));
        QCOMPARE(primera.unitario, Money::format(37000) + " c/u");
        const LineaDelRecibo segunda = estado->lineas().at(1);
        // This quantity comes as the text "1" and the first line's as the number 2; both must read
        // as a count.
        QCOMPARE(segunda.titulo, QStringLiteral("1x Limonada de coco"));
        QCOMPARE(segunda.notas, QString());
        QCOMPARE(estado->total(), Money::format(90000));
        QCOMPARE(estado->pagos().size(), 1);
        QCOMPARE(campo(estado->pagos(), "titulo"), QStringLiteral("Efectivo"));
        QCOMPARE(campo(estado->pagos(), "monto"), Money::format(90000));
        // One fetch: once a page opened afterwards has read the receipt, the server saw two.
        estado->cargar();
        // Not being busy right after the call shows that cargar() started nothing, since the
        // receipt is already held. A third request in the count below would mean it had fetched
        // again.
        QVERIFY(!estado->carga()->ocupado());
        QVERIFY(cargado());
        QCOMPARE(pedidosDelRecibo().size(), 2);
    }

    void aFailedFetchSaysWhyAndRetries() {
        // Scripted before the good answer and limited to one use, so the first fetch fails and the
        // retry succeeds.
        b.script(QJsonObject{{"method", "GET"},
                             {"path", "/orders/:id/receipt"},
                             {"status", 500},
                             {"body", QJsonObject{{"message", "Servidor caído"}}},
                             {"times", 1}});
        servir(recibo(kReciboCompleto));
        auto estado = cargado();
        QVERIFY(estado);
        QVERIFY(!estado->tieneRecibo());
        QVERIFY(estado->carga()->fallida());
        QCOMPARE(estado->carga()->error(), QStringLiteral("Servidor caído"));
        // With no receipt held there is nothing to print, so the call must not leave the page
        // busy.
        estado->reimprimir();
        QVERIFY(!estado->ocupado());
        estado->cargar();
        // After a failure, cargar() does start again, and the old error is cleared at once rather
        // than when the reply arrives.
        QVERIFY(estado->carga()->ocupado());
        QVERIFY(!estado->carga()->fallida());
        QTRY_VERIFY(estado->tieneRecibo());
        QCOMPARE(pedidosDelRecibo().size(), 2);
    }

    void theReprintPrintsTheTableLineOfItsChannel_data() {
        QTest::addColumn<QJsonObject>("documento");
        QTest::addColumn<QByteArray>("lineaDeMesa");
        const QJsonObject completo = recibo(kReciboCompleto);
        // The printer receives one byte per accented letter, so the expected name is converted to
        // Latin-1; the UTF-8 bytes of "é" and "ñ" would not match.
        QTest::newRow("dine-in") << completo
                                 << QByteArray("Mesa: 5   Mesero: ") + QString("Andrés Castaño").toLatin1();
        // The table is null here, so the customer's name has to fill the line. The expected bytes
        // stop before the waiter's name because the check is a contains().
        QTest::newRow("takeout") << con(con(con(completo, "channel", "TAKEOUT"), "tableName",
                                            QJsonValue::Null),
                                        "customerName", "Ana Rojas")
                                 << QByteArray("Para llevar: Ana Rojas   Mesero: ");
    }
    void theReprintPrintsTheTableLineOfItsChannel() {
        QFETCH(QJsonObject, documento);
        QFETCH(QByteArray, lineaDeMesa);
        ImpresoraEnLoopback impresora;
        conImpresora(impresora.puerto());
        servir(documento);
        const auto estado = cargado();
        QVERIFY(estado && estado->tieneRecibo());
        QSignalSpy avisos(estado.get(), &ReceiptViewState::aviso);
        estado->reimprimir();
        QVERIFY(estado->ocupado());
        QTRY_VERIFY(!estado->ocupado());
        QCOMPARE(avisos.count(), 0);
        // The page can finish before the listener's event handlers have run. Waiting for the
        // closed connection ensures that first() has an entry and that it is whole.
        QTRY_COMPARE(impresora.cerradas, 1);
        const QByteArray papel = impresora.recibidos.first();
        QVERIFY2(papel.contains(lineaDeMesa), papel.constData());
        QVERIFY(papel.contains("Pedido #31"));
        // The page keeps the document as it came.
        QCOMPARE(estado->recibo()->value("tableName"), documento.value("tableName"));
    }

    // Every receipt page prints through the same service.
    void theReceiptPagesShareOnePrinter() {
        ImpresoraDeRecibos &una = root->impresoraDeRecibos();
        QCOMPARE(&root->impresoraDeRecibos(), &una);
        QCOMPARE(&una.servicio(), &root->impresoraDeRecibos().servicio());
    }

    // Relies on init() having emptied the preferences, so no printer is configured.
    void withoutAReceiptPrinterThePageSaysSo() {
        servir(recibo(kReciboCompleto));
        const auto estado = cargado();
        QVERIFY(estado && estado->tieneRecibo());
        QSignalSpy avisos(estado.get(), &ReceiptViewState::aviso);
        estado->reimprimir();
        QTRY_COMPARE(avisos.count(), 1);
        QCOMPARE(avisos.first().first().toString(),
                 QStringLiteral("No se pudo imprimir: No hay impresora de recibos configurada"));
        // The failure must release the page, or a second attempt would be blocked.
        QVERIFY(!estado->ocupado());
    }

    void aPrinterThatIsNotThereIsAPrintingFailure() {
        const int puerto = puertoSinServidor();
        conImpresora(puerto);
        servir(recibo(kReciboCompleto));
        const auto estado = cargado();
        QVERIFY(estado && estado->tieneRecibo());
        QSignalSpy avisos(estado.get(), &ReceiptViewState::aviso);
        estado->reimprimir();
        QTRY_COMPARE(avisos.count(), 1);
        // Just the prefix is compared, because the rest describes the network failure and can vary
        // between systems.
        QVERIFY(avisos.first().first().toString().startsWith(QStringLiteral("No se pudo imprimir: ")));
    }

    void aPageClosedWhileLoadingIsLeftAlone() {
        const QString tardio = b.script(QJsonObject{{"method", "GET"},
                                                    {"path", "/orders/:id/receipt"},
                                                    {"hold", true},
                                                    {"times", 1},
                                                    {"body", recibo(kReciboCompleto)}});
        servir(recibo(kReciboCompleto));
        auto estado =
            std::make_unique<ReceiptViewState>(orders(), root->impresoraDeRecibos(), QStringLiteral("o-1"));
        estado->cargar();
        // Waits until the back end really holds the request, so the page is destroyed with a fetch
        // in flight and not before it was sent.
        QTRY_COMPARE(b.held(tardio), 1);
        estado.reset();
        // Its reply comes for a page that is gone; a page opened afterwards still reads its own.
        QCOMPARE(b.release(tardio), 1);
        // Loading a second page also runs the event loop, which gives the late reply its chance to
        // arrive and do harm if something still pointed at the destroyed page.
        QVERIFY(cargado());
        QCOMPARE(pedidosDelRecibo().size(), 2);
    }

    // --- the page itself ---

    void thePageShowsTheReceiptOnceItIsHeld() {
        // The first reading waits until the page was seen loading.
        const QString lectura = b.script(QJsonObject{{"method", "GET"},
                                                     {"path", "/orders/:id/receipt"},
                                                     {"hold", true},
                                                     {"times", 1},
                                                     {"body", recibo(kReciboCompleto)}});
        servir(recibo(kReciboCompleto));
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_receipt_view/Ventana.qml"),
                        {{QStringLiteral("orderId"), QStringLiteral("o-1")}}, true));
        QCOMPARE(v.texto("tituloDeLaBarra"), QStringLiteral("Recibo"));
        QTRY_COMPARE(b.held(lectura), 1);
        QVERIFY(v.visible("progresoDeCarga"));
        QVERIFY(!v.enLaPagina("botonReimprimir")->isEnabled());
        QCOMPARE(v.enLaPagina("botonReimprimir")->property("ayuda").toString(), QStringLiteral("Reimprimir"));
        QCOMPARE(b.release(lectura), 1);
        QTRY_VERIFY(v.visible("recibo"));
        QVERIFY(!v.visible("progresoDeCarga"));
        QVERIFY(v.enLaPagina("botonReimprimir")->isEnabled());
        QCOMPARE(v.texto("negocio"), QStringLiteral("Fogonaro Demo"));
        QCOMPARE(v.texto("pedido"), QStringLiteral("Pedido #31"));
        QCOMPARE(v.texto("mesaYMesero"), QStringLiteral("Mesa: 5 · Mesero: Andrés Castaño"));
        QCOMPARE(v.texto("vuelto"), Money::format(10000));
        // The search for "titulo" starts inside this line, since other lines of the receipt have
        // an item for their own title.
        QQuickItem *linea = v.enLaPagina("linea0");
        QVERIFY(linea);
        QCOMPARE(VentanaQml::buscarItem(linea, "titulo")->property("text").toString(),
                 QStringLiteral("2x Churrasco"));

        // Without a receipt printer the reprint's failure reaches the snack bar.
        v.pulsar("botonReimprimir");
        QQuickItem *host = v.buscar("snackBarHost");
        QTRY_VERIFY(host->property("abierto").toBool());
        QCOMPARE(host->property("texto").toString(),
                 QStringLiteral("No se pudo imprimir: No hay impresora de recibos configurada"));
        // The reprint used the receipt already held; it did not fetch it again.
        QCOMPARE(pedidosDelRecibo().size(), 1);
    }

    void aFailedFetchOffersARetryOnThePage() {
        // Here the connection is dropped with no reply, so there is no message from the server to
        // show. The test therefore asks just for some text, not for a given one.
        b.script(
            QJsonObject{{"method", "GET"}, {"path", "/orders/:id/receipt"}, {"drop", true}, {"times", 1}});
        servir(recibo(kReciboCompleto));
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_receipt_view/Ventana.qml"),
                        {{QStringLiteral("orderId"), QStringLiteral("o-1")}}, true));
        QTRY_VERIFY(v.visible("botonReintentar"));
        QVERIFY(!v.visible("progresoDeCarga"));
        QVERIFY(!v.texto("textoDelFallo").isEmpty());
        QVERIFY(!v.enLaPagina("botonReimprimir")->isEnabled());
        v.pulsar("botonReintentar");
        QTRY_VERIFY(v.visible("recibo"));
        QVERIFY(!v.visible("botonReintentar"));
        QCOMPARE(pedidosDelRecibo().size(), 2);
    }

    void theInvoiceActionOpensTheChoiceForTheOrder() {
        servir(recibo(kReciboCompleto));
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_receipt_view/Ventana.qml"),
                        {{QStringLiteral("orderId"), QStringLiteral("o-1")}}, true));
        QTRY_VERIFY(v.enLaPagina("botonEmitirFactura")->isEnabled());
        QCOMPARE(v.enLaPagina("botonEmitirFactura")->property("ayuda").toString(),
                 QStringLiteral("Emitir factura"));
        v.pulsar("botonEmitirFactura");
        QObject *hoja = nullptr;
        // The assignment is inside the macro so that the search is repeated until the sheet
        // exists; the extra parentheses mark it as intended. It goes by QObject children because a
        // popup is not an item in the visual tree.
        QTRY_VERIFY((hoja = v.raiz->findChild<QObject *>(QStringLiteral("invoiceTypeSheet"))));
        QTRY_VERIFY(hoja->property("opened").toBool());
        QQuickItem *emitir = enLaVentana(v, "botonEmitir");
        QVERIFY(emitir && emitir->isVisible());
        QCOMPARE(hoja->property("orderId").toString(), QStringLiteral("o-1"));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
FOG_QTEST_MAIN(TestReceiptView)
#include "tst_receipt_view.moc"
