// The order-taking catalogue and the product picker as QML, offscreen, in a window that embeds them
// as the order screens will: "Buscar plato" filters, a tapped dish is handed out and opens the
// picker, "Agregar" returns the cart line, and Esc or a click outside return nothing.
#include "app/fogonaro_app.h"
#include "core/money.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/menu/menu_provider.h"
#include "features/promotions/promotions_provider.h"
#include "support/carta_de_prueba.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace {

// What an order screen will do with the two pieces: the catalogue fills the window, a tapped dish
// opens the picker, and each closing of the picker is written down.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import Fogonaro

ApplicationWindow {
    id: ventana
    width: 1000
    height: 700
    visible: true

    property string elegido: ""
    property var respuestas: []

    CartaParaPedir {
        id: carta
        objectName: "carta"
        anchors.fill: parent
        onProduct: producto => {
            ventana.elegido = producto.id
            picker.showProductPicker(producto, linea => {
                ventana.respuestas = ventana.respuestas.concat([linea
                    ? linea.productId + " x" + linea.quantity + " [" + linea.modifierNames.join(", ") + "] '"
                      + linea.notes + "' " + linea.lineDiscount + " " + linea.unitPrice
                    : "nada"])
            })
        }
    }
    ProductPicker {
        id: picker
    }
}
)";

} // namespace

class TestPedirScreens : public QObject {
    Q_OBJECT
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;
    std::unique_ptr<VentanaQml> v;

    QQuickItem *item(const QString &nombre) const {
        return VentanaQml::buscarItem(v->window->contentItem(), nombre);
    }
    // Dishes drawn under `desde` and on show, in the order of the item tree.
    QStringList platosEn(QQuickItem *desde) const {
        QStringList out;
        if (!desde) return out;
        for (QQuickItem *hijo : desde->childItems()) {
            if (!hijo->isVisible()) continue;
            if (hijo->objectName().startsWith(QLatin1String("plato_"))) out << hijo->objectName().mid(6);
            out << platosEn(hijo);
        }
        return out;
    }
    QStringList respuestas() const { return v->raiz->property("respuestas").toStringList(); }
    QQuickItem *hoja() const { return item(QStringLiteral("botonAgregar")); }
    QObject *sheet() const { return v->raiz->findChild<QObject *>(QStringLiteral("productPickerSheet")); }
    void pulsarOpcion(const char *nombre) {
        // Lower options may sit below the sheet's fold: pressed as a screen reader would.
        QQuickItem *o = item(QString::fromLatin1(nombre));
        QVERIFY2(o && o->isEnabled(), nombre);
        QMetaObject::invokeMethod(o, "clicked");
    }
    void abrirHamburguesa() {
        QTRY_VERIFY(item(QStringLiteral("plato_p-hamburguesa")));
        v->pulsar(item(QStringLiteral("plato_p-hamburguesa")));
        QCOMPARE(v->raiz->property("elegido").toString(), QStringLiteral("p-hamburguesa"));
        QTRY_VERIFY(sheet() && sheet()->property("opened").toBool());
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
    }
    void cleanupTestCase() { root.reset(); }

    void init() {
        Money::restablecer();
        root->get<MenuProvider>()->aplicar(carta_de_prueba::categorias(), carta_de_prueba::platos());
        root->get<PromotionsProvider>()->aplicar(carta_de_prueba::promociones());
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_pedir_screens_offscreen/Ventana.qml"), {}, true));
    }
    void cleanup() { v.reset(); }

    void buscarFiltraYUnPlatoSeEntrega() {
        QQuickItem *grupos = item(QStringLiteral("grupos"));
        QTRY_VERIFY(grupos && grupos->isVisible());
        QCOMPARE(platosEn(grupos).first(), QStringLiteral("p-hamburguesa"));
        QVERIFY(platosEn(grupos).contains(QStringLiteral("p-obleas")));
        // The promoted dishes show once, at the head.
        QCOMPARE(platosEn(grupos).count(QStringLiteral("p-churrasco")), 1);
        // A name that fits its column stays on one line, with or without an offer label.
        for (const char *plato : {"plato_p-bandeja", "plato_p-hamburguesa", "plato_p-limonada"}) {
            QQuickItem *nombre =
                VentanaQml::buscarItem(item(QString::fromLatin1(plato)), QStringLiteral("nombre"));
            QVERIFY(nombre);
            QQuickItem *texto = VentanaQml::buscarItem(nombre, QStringLiteral("nombre"));
            QVERIFY2(texto, plato);
            QCOMPARE(texto->property("lineCount").toInt(), 1);
        }

        QQuickItem *campo = item(QStringLiteral("campoBuscar"));
        QVERIFY(campo);
        campo->forceActiveFocus();
        v->teclear(QStringLiteral("LULO"));
        QTRY_VERIFY(!grupos->isVisible());
        QQuickItem *coincidencias = item(QStringLiteral("coincidencias"));
        QTRY_COMPARE(platosEn(coincidencias), QStringList{QStringLiteral("p-lulo")});
        v->teclear(QStringLiteral("x"));
        QTRY_COMPARE(item(QStringLiteral("textoCentral"))->property("text").toString(),
                     QStringLiteral("Ningún plato coincide"));
        QVERIFY(!coincidencias->isVisible());

        campo->setProperty("text", QStringLiteral("a"));
        QTRY_VERIFY(platosEn(coincidencias).contains(QStringLiteral("p-limonada")));
        QQuickItem *limonada = VentanaQml::buscarItem(coincidencias, QStringLiteral("plato_p-limonada"));
        QCOMPARE(
            VentanaQml::buscarItem(limonada, QStringLiteral("precioDeLista"))->property("text").toString(),
            QStringLiteral("$9.000"));
        QCOMPARE(VentanaQml::buscarItem(limonada, QStringLiteral("precio"))->property("text").toString(),
                 QStringLiteral("$8.100"));
        v->pulsar(limonada);
        QCOMPARE(v->raiz->property("elegido").toString(), QStringLiteral("p-limonada"));
        QTRY_VERIFY(hoja() && hoja()->isVisible());

        const nombres_accesibles::Revision r = nombres_accesibles::revisar(v->window->contentItem());
        QVERIFY2(r.sinNombre.isEmpty(), qPrintable("without a name: " + r.sinNombre.join(", ")));
        QVERIFY2(r.malNombrados.isEmpty(), qPrintable(r.malNombrados.join(", ")));
        // At one dish the minus is disabled, and so out of a screen reader's list of what can be used.
        QVERIFY(!item(QStringLiteral("botonRestar"))->isEnabled());
        QVERIFY(!r.nombres.contains(QStringLiteral("Uno menos")));
        for (const QString &esperado : {"Agregar", "Uno más", "Notas (ej. sin cebolla)",
                                        "Limonada de coco, antes $9.000, ahora $8.100"})
            QVERIFY2(r.nombres.contains(esperado),
                     qPrintable(QString("no %1 among %2").arg(esperado, r.nombres.join(", "))));
    }

    void agregarDevuelveLaLinea() {
        abrirHamburguesa();
        QCOMPARE(item(QStringLiteral("cantidad"))->property("text").toString(), QStringLiteral("2"));
        QCOMPARE(item(QStringLiteral("llevanYPagan"))->property("text").toString(),
                 QStringLiteral("Se llevan 2 y se pagan 1"));
        QVERIFY(item(QStringLiteral("botonRestar"))->isEnabled());
        v->pulsar(item(QStringLiteral("botonRestar")));
        QTRY_VERIFY(!item(QStringLiteral("botonRestar"))->isEnabled());
        QTRY_COMPARE(item(QStringLiteral("faltan"))->property("text").toString(),
                     QStringLiteral("Con una más se lleva el 2x1"));
        v->pulsar(item(QStringLiteral("botonSumar")));
        v->pulsar(item(QStringLiteral("botonSumar")));
        QTRY_COMPARE(item(QStringLiteral("cantidad"))->property("text").toString(), QStringLiteral("3"));

        // The tick follows the state: a single choice replaces, a full group refuses.
        pulsarOpcion("opcion0_0");
        pulsarOpcion("opcion0_2");
        QTRY_VERIFY(item(QStringLiteral("opcion0_2"))->property("checked").toBool());
        QVERIFY(!item(QStringLiteral("opcion0_0"))->property("checked").toBool());
        QCOMPARE(item(QStringLiteral("opcion1_0"))->property("text").toString(),
                 QStringLiteral("Tocineta (+$3.000)"));
        QCOMPARE(item(QStringLiteral("grupo1"))->property("text").toString(),
                 QStringLiteral("Adiciones (min 0, max 2)"));
        for (const char *nombre : {"opcion1_2", "opcion1_0", "opcion1_1"})
            pulsarOpcion(nombre);
        QTRY_VERIFY(item(QStringLiteral("opcion1_0"))->property("checked").toBool());
        QVERIFY(!item(QStringLiteral("opcion1_1"))->property("checked").toBool());

        QQuickItem *notas = item(QStringLiteral("campoNotas"));
        notas->forceActiveFocus();
        v->teclear(QStringLiteral("  sin cebolla "));
        QMetaObject::invokeMethod(hoja(), "clicked");
        QTRY_COMPARE(
            respuestas(),
            QStringList{"p-hamburguesa x3 [Bien asada, Tocineta, Huevo frito] 'sin cebolla' 26000 26000"});
        // The sheet goes once it has closed.
        QTRY_VERIFY(!sheet());
    }

    void descartarNoDevuelveNada_data() {
        QTest::addColumn<bool>("conEscape");
        QTest::newRow("Esc") << true;
        QTest::newRow("a click outside") << false;
    }
    void descartarNoDevuelveNada() {
        QFETCH(bool, conEscape);
        abrirHamburguesa();
        v->pulsar(item(QStringLiteral("botonSumar")));
        if (conEscape)
            QTest::keyClick(v->window, Qt::Key_Escape);
        else
            QTest::mouseClick(v->window, Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_COMPARE(respuestas(), QStringList{QStringLiteral("nada")});
        QTRY_VERIFY(!sheet());
        // Once only (counted again once the next sheet is up, which comes after any late answer of
        // this one), and the catalogue is there again to pick another dish.
        QCOMPARE(respuestas().size(), 1);
        v->pulsar(item(QStringLiteral("plato_p-gaseosa")));
        QTRY_VERIFY(hoja() && hoja()->isVisible());
        QCOMPARE(respuestas().size(), 1);
        QCOMPARE(item(QStringLiteral("cantidad"))->property("text").toString(), QStringLiteral("1"));
    }
};

FOG_QTEST_MAIN(TestPedirScreens)
#include "tst_pedir_screens_offscreen.moc"
