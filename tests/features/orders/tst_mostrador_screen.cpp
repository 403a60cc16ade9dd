// The counter sale as QML, offscreen in a window like the application's, over the root's holders and
// the fake back end: the empty cart, the rows with their amounts and promotions, the total with its
// saving, the buttons while charging, a dish tapped in the catalogue reaching the cart through the
// picker, the charge sheet asked for (a stand-in that the test closes) and the real one opening. With
// FOGONARO_CAPTURAS naming a folder, it saves the picture of a cart holding a promotion (light).
#include "app/fogonaro_app.h"
#include "core/money.h"
#include "core/net/server_address.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/orders/mostrador_state.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QDir>
#include <QQmlProperty>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>

namespace {

// `conHoja` false: the charge sheet is the test's stand-in, which records what it was asked and
// closes when the test says.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    property bool conHoja: false
    property var pedida: null
    property var cerrarHoja: null
    function cerrar() {
        if (ventana.cerrarHoja)
            ventana.cerrarHoja()
    }
    width: 1100
    height: 760
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    color: AppTheme.background

    Component {
        id: conLaDeVerdad
        MostradorScreen {
            branchId: "branch-centro"
        }
    }
    Component {
        id: conLaDePrueba
        MostradorScreen {
            branchId: "branch-centro"
            abrirHojaDeCobro: (orderId, monto) => new Promise(resolver => {
                ventana.pedida = {orderId: orderId, monto: monto}
                ventana.cerrarHoja = resolver
            })
        }
    }
    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: ventana.conHoja ? conLaDeVerdad : conLaDePrueba
    }
    SnackBarHost {}
}
)";

// Whether the sheet holding an item has finished rising (Popup.opened): a press during the rise may
// land where the item was a moment before.
bool hojaDelMostradorArriba(QQuickItem *dentro) {
    // A popup is no item, so climbing parentItem() alone would miss it. Its items have it as
    // QObject parent, which is what each step looks at. The nearest parent object with an "opened"
    // property decides the answer.
    for (QQuickItem *i = dentro; i; i = i->parentItem())
        if (QObject *p = i->parent(); p && p->metaObject()->indexOfProperty("opened") >= 0)
            return p->property("opened").toBool();
    // An item under no popup, or a null one, gives false, so a QTRY_VERIFY on it runs into its
    // timeout.
    return false;
}

// Reads an attached property such as "ToolTip.text". The object's own QML context is passed
// because the attaching type's name is resolved through that context's imports. A name that can't
// be resolved reads as an invalid QVariant, whose toString() is empty.
QVariant adjunta(QObject *objeto, const QString &nombre) {
    return QQmlProperty(objeto, nombre, qmlContext(objeto)).read();
}

// With the demo 2x1, two sodas come to 4500 instead of 2 × 4500 = 9000. One soda completes no pair
// and costs the full 4500.
CartLineDraft gaseosa(int cantidad) {
    return CartLineDraft({"prod-gaseosa", "Gaseosa", "BAR", 4500}, cantidad, {}, {}, 0);
}
// Two juices at 7000 make 14000. The demo 10 % off brings them to 2 × 6300 = 12600.
CartLineDraft jugo() {
    return CartLineDraft({"prod-jugo-lulo", "Jugo de lulo", "BAR", 7000}, 2, {}, {}, 0);
}
// The promotion takes 5000 off the dish and the extra is charged in full: 42000 − 5000 + 3500 =
// 40500.
CartLineDraft churrasco() {
    return CartLineDraft({"prod-churrasco", "Churrasco", "KITCHEN", 42000}, 1, QStringLiteral("tres cuartos"),
                         {{"mod-aguacate", "Aguacate", 3500}}, 0);
}

} // namespace

// The back end, the application and its login are shared by the tests, while each test opens a
// window of its own. A cart belongs to the screen in that window, so no test inherits lines from
// another.
class TestMostradorScreen : public QObject {
    Q_OBJECT
    TestBackend b;
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    struct Ventana : VentanaQml {
        // Looked up by objectName on each call, below the navigator. It is null while the screen
        // does not exist, and the helpers built on it need it to exist, hence the check in
        // abrir().
        QQuickItem *pantalla() const {
            return navegador()->findChild<QQuickItem *>(QStringLiteral("mostradorScreen"));
        }
        // The very state the screen draws, found among its QObject children. Lines added through
        // it show up in the QML without going through the picker.
        MostradorState *estado() const { return pantalla()->findChild<MostradorState *>(); }
        // The search starts at the screen. An item inside a popup is drawn in the window's
        // overlay, so such items are looked for from the window's contentItem instead.
        QQuickItem *en(const QString &nombre) const { return buscarItem(pantalla(), nombre); }
        // A missing item yields a marker text, so the comparison fails with a readable message
        // instead of dereferencing null.
        QString texto(const QString &nombre) const {
            QQuickItem *i = en(nombre);
            return i ? i->property("text").toString() : QStringLiteral("<no está>");
        }
        // An item that was never created and one that is hidden both count as not seen, so a
        // negated check accepts either.
        bool visto(const QString &nombre) const {
            QQuickItem *i = en(nombre);
            return i && i->isVisible();
        }
    };

    // conHoja goes in with the opening because the navigator's initialItem is chosen from it. The
    // screen is then checked, so that a test may use v.pantalla() without testing for null.
    bool abrir(Ventana &v, bool conHoja = false) {
        if (!v.abrir(kVentana, QStringLiteral("qrc:/tst_mostrador_screen/Ventana.qml"),
                     {{QStringLiteral("conHoja"), conHoja}}, true))
            return false;
        return v.pantalla() != nullptr;
    }
    int pedidosEnviados() { return b.requests(QStringLiteral("method=POST&path=/orders")).size(); }

private slots:
    // The order matters: the style has to be set before any QML importing Controls is loaded, and
    // the server's address is known only once the back end has started, yet must be in place
    // before the login.
    void initTestCase() {
        // Sends the standard paths to Qt's test locations, so a run does not touch the settings or
        // data of the user's account.
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // Lets QML await the QCoro tasks that C++ methods return to it.
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
        // The colours compared below are those of the light theme, so the theme is fixed instead
        // of following the system.
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        QVERIFY(esperar(root->get<AuthProvider>()->login(kCajero, kClaveDemo)).valor.value_or(false));
    }
    // The application goes down here, while the back end and the folder it was given still exist.
    void cleanupTestCase() { root.reset(); }
    // Resets the back end only: the application stays logged in from initTestCase.
    void init() { b.reset(); }

    void anEmptyCartShowsTheHintNoVaciarAndADisabledCobrar() {
        Ventana v;
        QVERIFY(abrir(v));
        // The catalogue loads after the first frame.
        QTRY_VERIFY(VentanaQml::buscarItem(v.pantalla(), QStringLiteral("plato_prod-gaseosa")));
        QVERIFY(v.visto(QStringLiteral("carritoVacio")));
        QCOMPARE(v.texto(QStringLiteral("carritoVacio")), MostradorState::textoVacio());
        QCOMPARE(v.en(QStringLiteral("carritoVacio"))->property("opacity").toReal(), 0.65);
        QVERIFY(!v.visto(QStringLiteral("botonVaciar")));
        // With nothing to charge the button keeps its plain label and is only disabled, unlike
        // "Vaciar", which is not shown.
        QVERIFY(!v.en(QStringLiteral("botonCobrar"))->isEnabled());
        QCOMPARE(v.texto(QStringLiteral("botonCobrar")), QStringLiteral("Cobrar"));
        QCOMPARE(v.en(QStringLiteral("botonCobrar"))->height(), 50.0);
        QCOMPARE(v.texto(QStringLiteral("total")), QStringLiteral("Total: $0"));
        QVERIFY(!v.visto(QStringLiteral("ahorro")));
        QVERIFY(!v.visto(QStringLiteral("errorDelCobro")));
        QCOMPARE(v.texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Mostrador"));
    }

    // A dish tapped above opens the picker; "Agregar" puts its line in the cart.
    void aTappedDishReachesTheCartThroughThePicker() {
        Ventana v;
        QVERIFY(abrir(v));
        QTRY_VERIFY(VentanaQml::buscarItem(v.pantalla(), QStringLiteral("plato_prod-ajiaco")));
        QQuickItem *platoItem = VentanaQml::buscarItem(v.pantalla(), QStringLiteral("plato_prod-ajiaco"));
        // The item may exist before it is shown, and a press needs it on screen.
        QTRY_VERIFY(platoItem->isVisible());
        v.pulsar(platoItem);
        // QTRY_VERIFY evaluates its expression again on each try, so the assignment inside it
        // refreshes the pointer until the picker's button exists, is visible and is enabled. The
        // pointer is then used for the press.
        QQuickItem *agregar = nullptr;
        QTRY_VERIFY(
            (agregar = VentanaQml::buscarItem(v.window->contentItem(), QStringLiteral("botonAgregar"))) &&
            agregar->isVisible() && agregar->isEnabled());
        QTRY_VERIFY(hojaDelMostradorArriba(agregar));
        v.pulsar(agregar);
        QTRY_COMPARE(v.estado()->filas().size(), 1);
        QCOMPARE(v.estado()->filas().at(0).titulo(), QStringLiteral("1x Ajiaco santafereño"));
        QTRY_VERIFY(v.visto(QStringLiteral("botonVaciar")));
    }

    // The rows, the total with its saving in the accent colour, the buttons while charging (picking
    // still possible), and the cart emptied once the sheet closes.
    void theCartAsDrawnAndWhileCharging() {
        // The sale's reply waits until the buttons while charging were seen.
        const QString venta = b.script({{"method", "POST"},
                                        {"path", "/orders"},
                                        {"passthrough", true},
                                        {"holdReply", true},
                                        {"times", 1}});
        // The script above lets the server make the order and keeps back only the reply. The
        // charging state therefore lasts until release(), however fast the machine.
        Ventana v;
        QVERIFY(abrir(v));
        QTRY_VERIFY(VentanaQml::buscarItem(v.pantalla(), QStringLiteral("plato_prod-gaseosa")));
        // The state belongs to the screen, so this pointer is good for as long as the window v
        // lives.
        MostradorState *estado = v.estado();
        estado->agregar(gaseosa(2), QStringLiteral("cat-bebidas"));
        estado->agregar(jugo(), QStringLiteral("cat-bebidas"));
        estado->agregar(churrasco(), QStringLiteral("cat-fuertes"));
        // The row's name is made from the line's id. The view creates the row after the state
        // changes, hence the wait before the row is used.
        const QString idGaseosa = estado->filas().at(0).id();
        QTRY_VERIFY(v.en(QStringLiteral("linea:") + idGaseosa));
        QQuickItem *fila = v.en(QStringLiteral("linea:") + idGaseosa);
        QCOMPARE(VentanaQml::buscarItem(fila, QStringLiteral("titulo"))->property("text").toString(),
                 QStringLiteral("2x Gaseosa"));
        QCOMPARE(VentanaQml::buscarItem(fila, QStringLiteral("subtitulo"))->property("text").toString(),
                 QStringLiteral("Promoción −$4.500"));
        QCOMPARE(VentanaQml::buscarItem(fila, QStringLiteral("importe"))->property("text").toString(),
                 QStringLiteral("$4.500"));
        QQuickItem *quitar = VentanaQml::buscarItem(fila, QStringLiteral("botonQuitar"));
        QCOMPARE(adjunta(quitar, QStringLiteral("ToolTip.text")).toString(), QStringLiteral("Quitar"));
        // Three lines: 4500 + 12600 + 40500 = 57600. Here the text is only compared with the
        // state's own total; the figure itself is checked once the sheet is asked for.
        QCOMPARE(v.texto(QStringLiteral("total")),
                 QStringLiteral("Total: ") + Money::format(estado->total()));
        QVERIFY(v.visto(QStringLiteral("ahorro")));
        QCOMPARE(v.texto(QStringLiteral("ahorro")),
                 QStringLiteral("  ahorra ") + Money::format(estado->ahorro()));
        QCOMPARE(v.en(QStringLiteral("ahorro"))->property("color").value<QColor>(), QColor(0xFB, 0x4C, 0x13));
        const QString captura = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (!captura.isEmpty()) {
            // The pointer leaves the window and the wait lets transitions finish, so neither a
            // hover effect nor a half-done animation gets into the picture.
            QTest::mouseMove(v.window, QPoint(-20, -20));
            QTest::qWait(400);
            // save() returns false when the folder does not exist, and that fails the test.
            QVERIFY(v.window->grabWindow().save(
                QDir(captura).filePath(QStringLiteral("mostrador-con-promocion.png"))));
        }
        // Run with the cart full, because the rows' "Quitar" buttons exist only then.
        const nombres_accesibles::Revision r = nombres_accesibles::revisar(v.window->contentItem());
        QVERIFY2(r.sinNombre.isEmpty(),
                 qPrintable("without a name: " + r.sinNombre.join(QStringLiteral(", "))));
        for (const QString &esperado :
             {QStringLiteral("Vaciar"), QStringLiteral("Cobrar"), QStringLiteral("Quitar")})
            QVERIFY2(r.nombres.contains(esperado), qPrintable(esperado + " among " + r.nombres.join(", ")));

        v.pulsar(v.en(QStringLiteral("botonCobrar")));
        QTRY_COMPARE(v.texto(QStringLiteral("botonCobrar")), QStringLiteral("Cobrando…"));
        QVERIFY(v.visto(QStringLiteral("progresoCobrar")));
        QVERIFY(!v.en(QStringLiteral("botonCobrar"))->isEnabled());
        QVERIFY(!v.en(QStringLiteral("botonVaciar"))->isEnabled());
        QVERIFY(!quitar->isEnabled());
        QVERIFY(v.en(QStringLiteral("cartaParaPedir"))->isEnabled());
        // One held reply means the order has already reached the server. The label is compared
        // again after that, since it has to last as long as the reply is out.
        QTRY_COMPARE(b.held(venta), 1);
        QCOMPARE(v.texto(QStringLiteral("botonCobrar")), QStringLiteral("Cobrando…"));
        QCOMPARE(b.release(venta), 1);

        // The property starts as null, which can reach C++ as a valid QVariant, so isValid() alone
        // would not tell that the sheet was asked for.
        QTRY_VERIFY(v.raiz->property("pedida").isValid() && !v.raiz->property("pedida").isNull());
        const QVariantMap pedida = v.raiz->property("pedida").toMap();
        QVERIFY(pedida.value(QStringLiteral("orderId")).toString().startsWith(QStringLiteral("order-")));
        // The server prices the sale with the promotions the till applied: the sheet asks for the total
        // drawn under the cart (the soda 2x1, 10 % off the juices, $5.000 off the churrasco).
        QCOMPARE(pedida.value(QStringLiteral("monto")).toDouble(), 4500.0 + 2 * 6300.0 + 37000.0 + 3500.0);
        QCOMPARE(pedida.value(QStringLiteral("monto")).toDouble(), estado->total());
        // Receiving the order is not the end of the sale: the state stays busy until the sheet
        // closes.
        QVERIFY(estado->ocupado());
        QMetaObject::invokeMethod(v.raiz.get(), "cerrar");
        QTRY_VERIFY(v.visto(QStringLiteral("carritoVacio")));
        QVERIFY(!estado->ocupado());
        QCOMPARE(v.texto(QStringLiteral("botonCobrar")), QStringLiteral("Cobrar"));
        QCOMPARE(pedidosEnviados(), 1);
    }

    void aRefusalShowsUnderTheCartInTheAlertColour() {
        // Without "passthrough" the scripted refusal takes the place of the server's own handling,
        // and "times" limits it to one request.
        b.script({{"method", "POST"},
                  {"path", "/orders"},
                  {"times", 1},
                  {"status", 409},
                  {"body", QJsonObject{{"message", "No hay caja abierta"}}}});
        Ventana v;
        QVERIFY(abrir(v));
        v.estado()->agregar(jugo(), QStringLiteral("cat-bebidas"));
        QTRY_VERIFY(v.en(QStringLiteral("botonCobrar"))->isEnabled());
        v.pulsar(v.en(QStringLiteral("botonCobrar")));
        QTRY_VERIFY(v.visto(QStringLiteral("errorDelCobro")));
        QCOMPARE(v.texto(QStringLiteral("errorDelCobro")), QStringLiteral("No hay caja abierta"));
        // Compared with the light palette because initTestCase chose the light theme.
        QCOMPARE(v.en(QStringLiteral("errorDelCobro"))->property("color").value<QColor>(),
                 AppTheme::light().estados.alerta);
        // The line is still there and the button enabled again, so the cashier can retry without
        // picking anew.
        QCOMPARE(v.estado()->filas().size(), 1);
        QVERIFY(v.en(QStringLiteral("botonCobrar"))->isEnabled());
    }

    // "Cobrar" opens the real charge sheet for the new order.
    void cobrarOpensTheChargeSheet() {
        Ventana v;
        QVERIFY(abrir(v, true));
        v.estado()->agregar(gaseosa(1), QStringLiteral("cat-bebidas"));
        QTRY_VERIFY(v.en(QStringLiteral("botonCobrar"))->isEnabled());
        v.pulsar(v.en(QStringLiteral("botonCobrar")));
        QObject *hoja = nullptr;
        // The sheet is a popup and no item, so it is searched among the screen's QObject
        // descendants. The search is repeated because the sheet appears only after the order has
        // been created.
        QTRY_VERIFY((hoja = v.pantalla()->findChild<QObject *>(QStringLiteral("hojaDeCobro"))));
        QTRY_VERIFY(hoja->property("opened").toBool());
        QCOMPARE(hoja->property("total").toDouble(), 4500.0);
        QVERIFY(hoja->property("orderId").toString().startsWith(QStringLiteral("order-")));
        // Closed without registering a payment; the cart is emptied even so.
        QMetaObject::invokeMethod(hoja, "close");
        QTRY_VERIFY(v.estado()->vacio());
        QTRY_VERIFY(!v.estado()->ocupado());
    }
};

// The .moc file is included below because a class with Q_OBJECT defined in a .cpp has its
// generated code compiled in that same file.
FOG_QTEST_MAIN(TestMostradorScreen)
#include "tst_mostrador_screen.moc"
