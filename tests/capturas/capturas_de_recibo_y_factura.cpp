// Developer tool, not a test: shows the receipt page of a paid order with a promotion and change
// (light) and the invoice choice with the DIAN buyer's form (dark) over the fake back end, and saves
// each window to the folder given (docs/screenshots). Run under Xvfb with QT_QPA_PLATFORM=xcb.
#include "app/fogonaro_app.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "support/await_task.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QDir>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTest>

namespace {
// The page is opened for `order-demo-31`, the same id that `kVenta` below gives its order, lines
// and payment; change one and the other has to follow. The theme is set by each window as it
// completes because the appearance is kept by the root, which both windows share.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    property bool oscuro: false
    width: 1000
    height: 760
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.appBarBackground
    Material.background: AppTheme.background
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium
    Component.onCompleted: AparienciaProvider.ponerTema(oscuro ? "oscuro" : "claro")

    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: Component {
            ReceiptViewScreen { orderId: "order-demo-31" }
        }
    }
    SnackBarHost {}
}
)";

// A dine-in sale at table 5: the churrasco at its promotional price, sodas on a 2x1, cash with change.
const char *kVenta = R"({
  "orders": [{"id": "order-demo-31", "tenantId": "tenant-demo", "branchId": "branch-centro", "orderNumber": 31,
              "tableId": "table-centro-5", "channel": "DINE_IN", "status": "CLOSED", "createdBy": "user-mesero",
              "createdAt": "2024-03-01T19:00:00.000Z", "closedAt": "2024-03-01T20:05:00.000Z"}],
  "lines": [
    {"id": "l-31-1", "orderId": "order-demo-31", "productId": "prod-churrasco", "productName": "Churrasco",
     "quantity": 1, "unitPrice": 37000, "originalUnitPrice": 42000, "lineDiscount": 0, "status": "DELIVERED",
     "modifiers": [{"id": "mod-tres-cuartos", "name": "Tres cuartos", "priceDelta": 0},
                   {"id": "mod-aguacate", "name": "Aguacate", "priceDelta": 3500}]},
    {"id": "l-31-2", "orderId": "order-demo-31", "productId": "prod-gaseosa", "productName": "Gaseosa",
     "quantity": 2, "unitPrice": 4500, "lineDiscount": 4500, "status": "DELIVERED", "modifiers": []},
    {"id": "l-31-3", "orderId": "order-demo-31", "productId": "prod-limonada", "productName": "Limonada de coco",
     "quantity": 1, "unitPrice": 9000, "lineDiscount": 0, "status": "DELIVERED", "modifiers": []}
  ],
  "payments": [{"id": "p-31-1", "orderId": "order-demo-31", "method": "CASH", "amount": 54000,
                "tenderedAmount": 60000, "change": 6000, "nota": null, "createdBy": "user-cajero",
                "createdAt": "2024-03-01T20:05:00.000Z"}]
})";

// The fixed wait comes before the grab because the window is captured as it stands at that moment,
// halfway through a transition if need be. False means there was no image or the file could not be
// written.
bool guardar(VentanaQml &v, const QString &archivo) {
    QTest::qWait(700); // animations and the theme's transition settle
    const QImage imagen = v.window->grabWindow();
    if (imagen.isNull() || !imagen.save(archivo)) return false;
    qInfo().noquote() << "guardada" << archivo;
    return true;
}
} // namespace

// Exit codes name the step that failed: 1 a window did not open, 2 the receipt or the invoice
// button was not ready in time, 3 a picture was not saved, 4 the invoice sheet did not open, 5 a
// buyer's field was not found.
int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const QString carpetaDeSalida = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoro::Qml::registerTypes();
    cargarIconos();
    cargarFuentes();

    TestBackend b;
    if (!b.start()) qFatal("%s", qPrintable(b.error()));
    ServerAddress::set(b.address());
    QTemporaryDir carpeta;
    FogonaroApp root(plataformaDePrueba(carpeta));
    // The session is opened as the cashier, and both windows below work under it.
    if (!esperar(root.get<AuthProvider>()->login(kCajero, kClaveDemo)).valor.value_or(false))
        qFatal("no se pudo entrar");
    // Seeded before either window opens, since both ask for this order. The figures agree with
    // each other: churrasco 37000 + 3500 for the avocado, sodas 2 x 4500 - 4500, lemonade 9000,
    // together 54000, which is the payment's amount; 60000 tendered leaves the 6000 of change. An
    // edit to one line has to be carried through to the payment.
    b.control("POST", QStringLiteral("/__test/seed"), json(kVenta));

    {
        VentanaQml v;
        if (!v.abrir(kVentana, QStringLiteral("qrc:/capturas/Ventana.qml"), {{"oscuro", false}}, true))
            return 1;
        // The window opens before the order has been fetched, so the picture waits for the receipt
        // itself to show.
        if (!QTest::qWaitFor([&] { return v.visible(QStringLiteral("recibo")); }, 10000)) return 2;
        if (!guardar(v, carpetaDeSalida + QStringLiteral("/recibo-con-promocion.png"))) return 3;
    }
    {
        VentanaQml v;
        if (!v.abrir(kVentana, QStringLiteral("qrc:/capturas/Ventana.qml"), {{"oscuro", true}}, true))
            return 1;
        // The button has to be enabled before it is pressed, because a press on a disabled button
        // does nothing and the sheet would never come.
        if (!QTest::qWaitFor([&] { return v.enLaPagina(QStringLiteral("botonEmitirFactura"))->isEnabled(); },
                             10000))
            return 2;
        v.pulsar(QStringLiteral("botonEmitirFactura"));
        // The lambda assigns the pointer while it polls, so the wait ends as soon as the sheet is
        // found and leaves it here; after five seconds without it the pointer is still null.
        QObject *hoja = nullptr;
        // What the wait came to is read on the next line: the sheet, or none.
        (void)QTest::qWaitFor(
            [&] { return (hoja = v.raiz->findChild<QObject *>(QStringLiteral("invoiceTypeSheet"))); }, 5000);
        if (!hoja) return 4;
        QQuickItem *raiz = nullptr;
        // Finding the sheet only shows that it exists. `opened` turns true when its opening
        // transition has ended, and the form is filled after that.
        if (!QTest::qWaitFor([&] { return hoja->property("opened").toBool(); }, 5000)) return 4;
        // The buyer's type is set on the sheet's state object directly, without a press on the
        // choice. The short wait that follows gives the form time to appear for it.
        hoja->property("estado").value<QObject *>()->setProperty("tipo", QStringLiteral("DIAN"));
        QTest::qWait(300);
        // A popup is not an item itself and its contents are not children of the page, so the
        // search for the fields starts from its content item.
        raiz = hoja->property("contentItem").value<QQuickItem *>();
        QQuickItem *numero = VentanaQml::buscarItem(raiz, QStringLiteral("numeroDeDocumento"));
        QQuickItem *nombre = VentanaQml::buscarItem(raiz, QStringLiteral("nombreDelComprador"));
        if (!numero || !nombre) return 5;
        // `teclear` is given only the text, not a field: keys go to the item with the active
        // focus. Each field therefore takes the focus right before its text is typed, or both
        // texts would land in the same one.
        numero->forceActiveFocus();
        v.teclear(QStringLiteral("1020304050"));
        nombre->forceActiveFocus();
        v.teclear(QStringLiteral("Ana Rojas"));
        // This runs while the sheet is still open, so the grabbed window shows the filled form
        // over the receipt.
        if (!guardar(v, carpetaDeSalida + QStringLiteral("/factura-dian-oscuro.png"))) return 3;
    }
    return 0;
}
