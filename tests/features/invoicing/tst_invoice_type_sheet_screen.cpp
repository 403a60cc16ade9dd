// The invoice choice sheet loaded offscreen over a root's own holders against the fake back end and
// driven as a person would: an incomplete DIAN buyer sends nothing, "Consumidor Final" fills the
// fields on show, every change reaches the state whole, and after an outcome only "Cerrar" is left.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/invoicing/invoice_provider.h"
#include "features/invoicing/invoice_type_sheet_state.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QJsonArray>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
// A button opens the sheet for the seeded order, and `cierres` counts the calls to its closing
// callback. The `if (ventana)` is for a callback that runs when the window is already being
// destroyed, as when cleanup() closes it with the sheet open. The notices of the sheet need the
// SnackBarHost to appear on.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import Fogonaro

ApplicationWindow {
    id: ventana
    property int cierres: 0
    width: 900
    height: 760
    visible: true

    Button {
        objectName: "abrir"
        text: "Factura"
        onClicked: Facturas.showInvoiceTypeSheet(this, "o-pagado", () => { if (ventana) ventana.cierres++ })
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";
} // namespace

// The application root is built once and kept for the whole class, while each test gets its own
// window with the sheet already open. Tests act through clicks and keys on items found by
// objectName, then check three places: what is on show, the C++ state behind the sheet and the
// requests the server received.
class TestInvoiceTypeSheetScreen : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before `root`, so the folder outlives the application that was given it.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;
    // The same object as `ventana`, which owns it: only valid between init() and cleanup().
    VentanaQml *v = nullptr;
    std::unique_ptr<VentanaQml> ventana;
    // Not owned: it belongs to the QML side and goes with the window, or sooner when the sheet is
    // closed.
    QObject *hoja = nullptr;

    QJsonArray pedidos() { return b.requests(QStringLiteral("method=POST&path=/orders/o-pagado/invoice")); }
    // Starts one level above the content item when there is one, so that items beside it are
    // searched as well. Callers must be ready for a null.
    QQuickItem *item(const QString &nombre) {
        QQuickItem *raiz = v->window->contentItem()->parentItem() ? v->window->contentItem()->parentItem()
                                                                  : v->window->contentItem();
        return VentanaQml::buscarItem(raiz, nombre);
    }
    // Read from the sheet's own property, so what the tests compare is the very state the QML is
    // bound to.
    InvoiceTypeSheetState *estado() { return hoja->property("estado").value<InvoiceTypeSheetState *>(); }
    void pulsar(const QString &nombre) {
        QQuickItem *i = item(nombre);
        QVERIFY2(i, qPrintable(nombre));
        v->pulsar(i);
    }
    // The keys go to whichever item has the focus, so it is taken and checked first. Typing,
    // unlike setting "text", goes through the same path as a person's input and so reaches the
    // state.
    void escribir(const QString &nombre, const QString &texto) {
        QQuickItem *i = item(nombre);
        QVERIFY2(i, qPrintable(nombre));
        i->forceActiveFocus();
        QVERIFY(i->hasActiveFocus());
        v->teclear(texto);
    }
    // isVisible() is false too when a parent is hidden. An item that doesn't exist counts as not
    // on show, so a misspelt name would satisfy a negative check; the names denied here are all
    // expected on show in some other check.
    [[nodiscard]] bool visible(const QString &nombre) {
        QQuickItem *i = item(nombre);
        return i && i->isVisible();
    }

private slots:
    void initTestCase() {
        // Before the root is built, so that standard paths already point to the test locations
        // when it asks for them.
        QStandardPaths::setTestModeEnabled(true);
        // The style has to be chosen before any QML that uses Qt Quick Controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // Lets QML use the coroutine tasks that C++ methods return.
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
        root->api().setTimeLimits(8s, 60s);
    }
    // Done here and not left to the destructor, so the application root goes while Qt is still
    // running.
    void cleanupTestCase() { root.reset(); }
    void init() {
        b.reset();
        // Logs in after each reset. value_or(false) makes an exception and a refused login fail
        // alike.
        QVERIFY(esperar(root->get<AuthProvider>()->login(kCajero, kClaveDemo)).valor.value_or(false));
        b.control("POST", "/__test/seed", json(R"({"orders": [
            {"id": "o-pagado", "tenantId": "tenant-demo", "branchId": "branch-centro", "orderNumber": 3,
             "channel": "COUNTER", "status": "CLOSED", "createdAt": "2024-03-01T19:00:00.000Z",
             "closedAt": "2024-03-01T19:10:00.000Z"}]})"));
        // The login and the seeding come before this, so the first request a test finds is its
        // own.
        b.clearRequests();
        ventana = std::make_unique<VentanaQml>();
        v = ventana.get();
        QVERIFY(
            v->abrir(kVentana, QStringLiteral("qrc:/tst_invoice_type_sheet_screen/Ventana.qml"), {}, true));
        v->pulsar(v->buscar(QStringLiteral("abrir")));
        // The assignment is meant: the search is repeated until it finds the sheet, and `hoja`
        // keeps it.
        QTRY_VERIFY((hoja = v->raiz->findChild<QObject *>(QStringLiteral("invoiceTypeSheet"))));
        // "opened" turns true when the opening animation has ended, so clicks don't land on items
        // still moving.
        QTRY_VERIFY(hoja->property("opened").toBool());
    }
    void cleanup() {
        // The sheet is destroyed with its window, so the pointer is dropped first.
        hoja = nullptr;
        ventana.reset();
    }

    void theChoiceAtStart() {
        QCOMPARE(item("titulo")->property("text").toString(),
                 QStringLiteral("¿Recibo simple o factura DIAN?"));
        QVERIFY(visible("botonReciboSimple") && visible("botonFacturaDian") && visible("botonEmitir"));
        QVERIFY(item("botonReciboSimple")->property("elegido").toBool());
        QVERIFY(!visible("formularioDian"));
        QVERIFY(!visible("botonCerrar"));
        // Every control on show has a name a screen reader can say, the form's fields included.
        pulsar("botonFacturaDian");
        QTRY_VERIFY(visible("formularioDian"));
        const auto revision =
            nombres_accesibles::revisar(hoja->property("contentItem").value<QQuickItem *>());
        QVERIFY2(revision.sinNombre.isEmpty(), qPrintable(revision.sinNombre.join(", ")));
        QVERIFY2(revision.malNombrados.isEmpty(), qPrintable(revision.malNombrados.join(", ")));
        for (const char *nombre : {"Recibo simple", "Factura DIAN", "Emitir", "Tipo de documento",
                                   "Número de documento", "Nombre / razón social", "Correo (opcional)"})
            QVERIFY2(revision.nombres.contains(QString::fromUtf8(nombre)), nombre);
    }

    void anIncompleteDianBuyerSendsNothing() {
        pulsar("botonFacturaDian");
        QTRY_VERIFY(visible("formularioDian"));
        QVERIFY(item("botonFacturaDian")->property("elegido").toBool());
        escribir("numeroDeDocumento", "1234");
        escribir("nombreDelComprador", "   ");
        // The state holds the name as typed, blanks included, and the document type it started
        // with.
        QCOMPARE(estado()->comprador(), DianCustomerFormValue("CC", "1234", "   ", ""));
        pulsar("botonEmitir");
        QQuickItem *host = v->buscar(QStringLiteral("snackBarHost"));
        QTRY_VERIFY(host->property("abierto").toBool());
        QCOMPARE(host->property("texto").toString(),
                 QStringLiteral("Completa documento y nombre, o usa \"Consumidor Final\""));
        // A later round trip through the same client comes back after anything sent before it.
        QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
        QCOMPARE(pedidos().size(), 0);
        // A refusal by the sheet is not an outcome: the choice stays open.
        QVERIFY(visible("botonEmitir"));
    }

    void consumidorFinalFillsTheFieldsAndIsSent() {
        pulsar("botonFacturaDian");
        QTRY_VERIFY(visible("formularioDian"));
        // A type chosen and an e-mail typed first: "Consumidor Final" keeps the e-mail.
        QObject *tipo = item("tipoDeDocumento");
        QVERIFY(tipo);
        QCOMPARE(tipo->property("count").toInt(), 4);
        QCOMPARE(tipo->property("currentText").toString(), QStringLiteral("Cédula de ciudadanía"));
        // Setting the index from code doesn't emit activated(), which a ComboBox keeps for a
        // choice made by the user. It is invoked by hand so that the change reaches the state.
        tipo->setProperty("currentIndex", 1);
        QMetaObject::invokeMethod(tipo, "activated", Q_ARG(int, 1));
        QCOMPARE(estado()->comprador().docType(), QStringLiteral("NIT"));
        escribir("correoDelComprador", " ana@correo.co ");
        QCOMPARE(estado()->comprador().email(), QStringLiteral(" ana@correo.co "));

        pulsar("botonConsumidorFinal");
        QCOMPARE(item("numeroDeDocumento")->property("text").toString(), QStringLiteral("222222222222"));
        QCOMPARE(item("nombreDelComprador")->property("text").toString(), QStringLiteral("Consumidor Final"));
        QCOMPARE(tipo->property("currentText").toString(), QStringLiteral("Cédula de ciudadanía"));
        // The fields and the state are both checked, since the button must change the two
        // together.
        QCOMPARE(estado()->comprador(),
                 DianCustomerFormValue("CC", "222222222222", "Consumidor Final", " ana@correo.co "));

        pulsar("botonEmitir");
        QTRY_VERIFY(visible("resultado"));
        const QJsonObject cuerpo = pedidos().first().toObject().value("body").toObject();
        // The state above keeps the spaces around the e-mail, and the body has it trimmed.
        QCOMPARE(cuerpo.value("customer").toObject(), (QJsonObject{{"docType", "CC"},
                                                                   {"docNumber", "222222222222"},
                                                                   {"name", "Consumidor Final"},
                                                                   {"email", "ana@correo.co"}}));
        // Invoicing is off after the reset, so the real answer is a document not issued. Only the
        // beginning is compared, without the advice on trying again.
        QVERIFY(item("resultado")
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral(
                        "No se pudo emitir la factura DIAN (La facturación electrónica no está activa)")));
    }

    void afterAnOutcomeOnlyCerrarIsLeft() {
        // The receipt is chosen from the start, so nothing else has to be pressed.
        pulsar("botonEmitir");
        QTRY_VERIFY(visible("resultado"));
        QCOMPARE(item("resultado")->property("text").toString(), QStringLiteral("Recibo emitido."));
        QVERIFY(visible("botonCerrar"));
        for (const char *nombre : {"botonReciboSimple", "botonFacturaDian", "botonEmitir", "formularioDian"})
            QVERIFY2(!visible(nombre), nombre);
        QCOMPARE(pedidos().size(), 1);
        QCOMPARE(pedidos().first().toObject().value("body").toObject().value("type").toString(),
                 QStringLiteral("RECEIPT"));
        pulsar("botonCerrar");
        // The callback given to showInvoiceTypeSheet() has run, and only once.
        QTRY_COMPARE(v->raiz->property("cierres").toInt(), 1);
        // The sheet must be destroyed, not just hidden. From here on `hoja` points to nothing
        // valid, and cleanup() only clears it.
        QTRY_VERIFY(!v->raiz->findChild<QObject *>(QStringLiteral("invoiceTypeSheet")));
    }
};

FOG_QTEST_MAIN(TestInvoiceTypeSheetScreen)
#include "tst_invoice_type_sheet_screen.moc"
