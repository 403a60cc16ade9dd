// The kitchen display on screen, offscreen in a window like the application's over a whole root
// against the fake back end: the board's two forms at 899 and 900 logical pixels, the cards' texts,
// the advance arrow offline and online, the earlier-days strip and its dialog, the past-day page, the
// display inside the home panel with "Mis turnos", and (under FOGONARO_CAPTURA) a screenshot.
#include "data/sync/connectivity_provider.h"
#include "features/kitchen/kitchen_display_state.h"
#include "support/nombres_accesibles.h"
#include "support/ventana_qml.h"

#include "cocina_de_prueba.h"

#include <QCoro/QCoroQml>
#include <QQuickItem>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <functional>

#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "support/grupo_de_pruebas.h"

namespace {

// The kitchen display as a page of the window's stack, or the home panel that holds it.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    property bool enElPanel: false
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium

    Navegador {
        id: navegador
        objectName: "navegador"
        anchors.fill: parent
        initialItem: ventana.enElPanel ? panel : cocina
    }
    Component {
        id: cocina
        KitchenDisplayScreen {}
    }
    Component {
        id: panel
        Page {
            objectName: "raiz"
            PanelScreen {
                anchors.fill: parent
            }
        }
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

} // namespace

struct Ventana : VentanaQml {
    bool abrir(int ancho, int alto = 800, bool enElPanel = false) {
        return VentanaQml::abrir(kVentana, QStringLiteral("qrc:/tst_kitchen_display_screen/Ventana.qml"),
                                 {{QStringLiteral("width"), ancho},
                                  {QStringLiteral("height"), alto},
                                  {QStringLiteral("enElPanel"), enElPanel}},
                                 false);
    }
    [[nodiscard]] QQuickItem *cocina() const {
        return buscarItem(window->contentItem(), QStringLiteral("kitchenDisplayScreen"));
    }
    [[nodiscard]] KitchenDisplayState *estado() const {
        return cocina() ? cocina()->findChild<KitchenDisplayState *>(QStringLiteral("estado")) : nullptr;
    }
    [[nodiscard]] QQuickItem *aLaVista(const QString &nombre) const {
        return buscarVisible(window->contentItem(), nombre);
    }
    [[nodiscard]] QString textoDe(QQuickItem *item) const {
        return item ? item->property("text").toString() : "<no está>";
    }
    // Every card on show, as "title | subtitle", column by column.
    [[nodiscard]] QStringList tarjetas() const {
        QStringList out;
        for (QQuickItem *t :
             visiblesQueEmpiezan(window->contentItem(), QStringLiteral("tarjeta:"), Lectura::porColumnas))
            out << textoDe(buscarVisible(t, "titulo")) + " | " + textoDe(buscarItem(t, "subtitulo"));
        return out;
    }
    // Waits for the day's load the screen started on opening.
    bool esperarCarga() {
        if (!QTest::qWaitFor([&] { return estado() != nullptr; }, 20000)) return false;
        QSignalSpy fin(estado(), &KitchenDisplayState::diaCargado);
        return fin.wait(20000);
    }
};

class TestKitchenDisplayScreen : public QObject {
    Q_OBJECT
    TestBackend b;
    std::unique_ptr<CocinaDePrueba> cocina;
    ImpresoraDePrueba impresora;

    // A takeout for Ana with a line of two options and a note, a table order with a line being
    // prepared and one ready, and a counter sale.
    void servicio() {
        QJsonObject churrasco = CocinaDePrueba::linea("prod-churrasco", 1, "sin cebolla");
        churrasco.insert("modifierIds", QJsonArray{"mod-medio", "mod-huevo"});
        cocina->pedir({{"channel", "TAKEOUT"}, {"customerName", "Ana"}}, {churrasco});
        const QJsonObject mesa =
            cocina->pedir({{"tableId", "table-centro-5"}}, {CocinaDePrueba::linea("prod-ajiaco", 2),
                                                            CocinaDePrueba::linea("prod-bandeja", 1)});
        esperar(cocina->mesero.patch("/orders/" + mesa["id"].toString() + "/lines/" +
                                         mesa["lines"][0]["id"].toString() + "/status",
                                     {{"status", "PREPARING"}}));
        esperar(cocina->mesero.patch("/orders/" + mesa["id"].toString() + "/lines/" +
                                         mesa["lines"][1]["id"].toString() + "/status",
                                     {{"status", "READY"}}));
        cocina->pedir({{"channel", "COUNTER"}}, {CocinaDePrueba::linea("prod-obleas", 3)});
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        QVERIFY(impresora.escuchar());
    }
    void init() {
        b.reset();
        impresora.tickets.clear();
        cocina = std::make_unique<CocinaDePrueba>(b);
        QVERIFY(cocina->arrancar());
        cocina->ponerImpresora(ImpresoraDePrueba::ajuste(impresora.puerto()));
    }
    void cleanup() {
        if (cocina) cocina->parar();
        cocina.reset();
    }

    // From a window 900 wide the three columns stand side by side, equally wide; at 899 three tabs,
    // each titled with its count, show one column at a time.
    void columnasOPestanas_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("columnas");
        QTest::newRow("900") << 900 << true;
        QTest::newRow("899") << 899 << false;
        QTest::newRow("1280") << 1280 << true;
        QTest::newRow("600") << 600 << false;
    }
    void columnasOPestanas() {
        QFETCH(int, ancho);
        QFETCH(bool, columnas);
        servicio();
        Ventana v;
        QVERIFY(v.abrir(ancho));
        QVERIFY(v.esperarCarga());
        const QStringList encabezados{"Pendiente (2)", "Preparando (1)", "Listo (1)"};
        if (columnas) {
            QTRY_VERIFY(v.aLaVista("columnas"));
            QVERIFY(!v.aLaVista("pestanas"));
            QList<qreal> anchos;
            QStringList titulos;
            for (int i = 0; i < 3; ++i) {
                QQuickItem *c = v.aLaVista("columna" + QString::number(i));
                QVERIFY(c);
                anchos << c->width();
                titulos << v.textoDe(buscarVisible(c, "encabezado"));
            }
            QCOMPARE(titulos, encabezados);
            QVERIFY(qAbs(anchos[0] - anchos[1]) < 1 && qAbs(anchos[1] - anchos[2]) < 1);
            QCOMPARE(v.tarjetas(),
                     (QStringList{
                         QStringLiteral(
                             "1x Churrasco | Para llevar: Ana · Término medio, Huevo frito · sin cebolla"),
                         "3x Obleas con arequipe | Para llevar: ",
                         QStringLiteral("2x Ajiaco santafereño | Mesa 5"),
                         QStringLiteral("1x Bandeja paisa | Mesa 5")}));
        } else {
            QTRY_VERIFY(v.aLaVista("pestanas"));
            QVERIFY(!v.aLaVista("columnas"));
            QStringList titulos;
            for (int i = 0; i < 3; ++i)
                titulos << v.textoDe(v.aLaVista("pestana" + QString::number(i)));
            QCOMPARE(titulos, encabezados);
            QCOMPARE(v.tarjetas().size(), 2); // the first tab only
            v.pulsar(v.aLaVista("pestana2"));
            QTRY_COMPARE(v.tarjetas(), QStringList{QStringLiteral("1x Bandeja paisa | Mesa 5")});
            v.pulsar(v.aLaVista("pestana1"));
            QTRY_COMPARE(v.tarjetas(), QStringList{QStringLiteral("2x Ajiaco santafereño | Mesa 5")});
        }
    }

    // A column without lines says so; the last column's cards have no arrow.
    void columnasVaciasYSinFlecha() {
        const QJsonObject mesa =
            cocina->pedir({{"tableId", "table-centro-1"}}, {CocinaDePrueba::linea("prod-ajiaco", 1)});
        esperar(cocina->mesero.patch("/orders/" + mesa["id"].toString() + "/lines/" +
                                         mesa["lines"][0]["id"].toString() + "/status",
                                     {{"status", "READY"}}));
        Ventana v;
        QVERIFY(v.abrir(1280));
        QVERIFY(v.esperarCarga());
        QTRY_VERIFY(v.aLaVista("columna2"));
        QCOMPARE(v.textoDe(buscarVisible(v.aLaVista("columna0"), "vacio")),
                 QStringLiteral("Nada en este estado"));
        QCOMPARE(v.textoDe(buscarVisible(v.aLaVista("columna1"), "vacio")),
                 QStringLiteral("Nada en este estado"));
        QVERIFY(!buscarVisible(v.aLaVista("columna2"), "vacio"));
        QQuickItem *tarjeta =
            buscarVisible(v.aLaVista("columna2"), "tarjeta:" + mesa["lines"][0]["id"].toString());
        QVERIFY(tarjeta);
        QVERIFY(!buscarVisible(tarjeta, "botonAvanzar"));
    }

    // Offline the arrow is disabled and says why; online a press moves the card to the next column.
    void laFlechaSinYConConexion() {
        const QJsonObject pedido =
            cocina->pedir({{"tableId", "table-centro-2"}}, {CocinaDePrueba::linea("prod-bandeja", 1)});
        const QString linea = pedido["lines"][0]["id"].toString();
        Ventana v;
        QVERIFY(v.abrir(1280));
        QVERIFY(v.esperarCarga());
        QTRY_VERIFY(buscarVisible(v.aLaVista("columna0"), "tarjeta:" + linea));
        QQuickItem *flecha =
            buscarVisible(buscarVisible(v.aLaVista("columna0"), "tarjeta:" + linea), "botonAvanzar");
        QVERIFY(flecha);
        QVERIFY(flecha->isEnabled());
        QCOMPARE(flecha->property("ayuda").toString(), QStringLiteral("Pasar a Preparando"));

        cocina->red->informar(false);
        QTRY_VERIFY(!flecha->isEnabled());
        QCOMPARE(flecha->property("ayuda").toString(),
                 QStringLiteral("Sin conexión — no se puede avanzar el estado"));
        // A screen reader says why as well.
        QCOMPARE(nombres_accesibles::nombreAccesible(flecha),
                 QStringLiteral("Sin conexión — no se puede avanzar el estado"));
        b.clearRequests();
        QTest::mouseClick(v.window, Qt::LeftButton, {},
                          flecha->mapToScene(QPointF(flecha->width() / 2, flecha->height() / 2)).toPoint());
        QCOMPARE(b.requests(QStringLiteral("method=PATCH")).size(), 0);

        // The press offline sent nothing: the change made once back online is the only one.
        cocina->red->informar(true);
        QTRY_VERIFY(flecha->isEnabled());
        v.pulsar(flecha);
        QTRY_VERIFY(buscarVisible(v.aLaVista("columna1"), "tarjeta:" + linea));
        QTRY_VERIFY(!b.requests(QStringLiteral("method=PATCH")).isEmpty());
        QCOMPARE(b.requests(QStringLiteral("method=PATCH")).size(), 1);
        QCOMPARE(v.textoDe(buscarVisible(v.aLaVista("columna1"), "encabezado")),
                 QStringLiteral("Preparando (1)"));
        QCOMPARE(v.textoDe(buscarVisible(v.aLaVista("columna0"), "encabezado")),
                 QStringLiteral("Pendiente (0)"));
    }

    // The strip of earlier days opens the dialog with each order; "Entendido" closes it.
    void pedidosDeDiasAnteriores() {
        const QString viejo =
            cocina
                ->pedir({{"tableId", "table-centro-4"}}, {CocinaDePrueba::linea("prod-ajiaco", 1),
                                                          CocinaDePrueba::linea("prod-obleas", 1)})["id"]
                .toString();
        cocina->fechar(viejo, QDateTime(QDate(2026, 3, 5), QTime(13, 0)));
        Ventana v;
        QVERIFY(v.abrir(1280));
        QVERIFY(v.esperarCarga());
        QQuickItem *aviso = v.aLaVista("avisoDeAnteriores");
        QVERIFY(aviso);
        QCOMPARE(v.textoDe(aviso),
                 QStringLiteral("1 pedido de días anteriores quedó sin cerrar. Toca para verlo."));
        v.pulsar(aviso);
        QTRY_VERIFY(v.aLaVista("botonEntendido"));
        QObject *dialogo = v.cocina()->findChild<QObject *>("dialogoDeAnteriores");
        QVERIFY(dialogo);
        QCOMPARE(dialogo->property("width").toReal(), 420.0);
        const QList<FilaDeAnterior> filas = v.estado()->filasDeAnteriores();
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0].lugar, QStringLiteral("Mesa 4"));
        QCOMPARE(filas[0].detalle, QStringLiteral("2 plato(s) · abierto el 5/3/2026"));
        v.pulsar(v.aLaVista("botonEntendido"));
        QTRY_VERIFY(!dialogo->property("visible").toBool());
    }

    // "Ver días anteriores" asks for a day and opens its page over the display.
    void unDiaAnteriorSinPedidos() {
        Ventana v;
        QVERIFY(v.abrir(1280));
        QVERIFY(v.esperarCarga());
        QVERIFY(!v.aLaVista("avisoDeAnteriores"));
        v.pulsar(v.aLaVista("botonDiasAnteriores"));
        QObject *selector = v.cocina()->findChild<QObject *>("selectorDeDia");
        QTRY_VERIFY(selector->property("opened").toBool());
        QCOMPARE(selector->property("titulo").toString(), QStringLiteral("Cocina de un día anterior"));
        QMetaObject::invokeMethod(selector, "accept");
        QTRY_COMPARE(v.profundidad(), 2);
        QTRY_VERIFY(v.quieto());
        QCOMPARE(v.paginaActual()->objectName(), QStringLiteral("cocinaDeUnDiaScreen"));
        QVERIFY(v.texto("tituloDeLaBarra").startsWith(QStringLiteral("Cocina del ")));
        QCOMPARE(v.texto("soloConsulta"), QStringLiteral("Solo consulta — un día cerrado no se modifica"));
        QCOMPARE(v.texto("textoVacio"), QStringLiteral("Ese día no hubo pedidos."));
    }

    // A printer failure shows in the window's snack bar.
    void elFalloDeImpresionEnElAviso() {
        cocina->ponerImpresora(ImpresoraDePrueba::ajuste(1, QStringLiteral("127.0.0.1")));
        Ventana v;
        QVERIFY(v.abrir(1280));
        QVERIFY(v.esperarCarga());
        cocina->pedir({{"channel", "COUNTER"}}, {CocinaDePrueba::linea("prod-obleas", 1)});
        QQuickItem *host = VentanaQml::buscarItem(v.window->contentItem(), "snackBarHost");
        QVERIFY(host);
        QTRY_VERIFY2(host->property("texto").toString().startsWith(QStringLiteral(
                         "No se pudo imprimir: No se pudo conectar a la impresora de red 127.0.0.1:1 — ")),
                     qPrintable(host->property("texto").toString()));
    }

    // Inside the home panel the display has no back arrow, and "Mis turnos" switches the panel to
    // "Turnos"; as a page of its own it opens that section over itself.
    void misTurnos() {
        {
            Ventana v;
            QVERIFY(v.abrir(1280, 800, true));
            QTRY_VERIFY(v.cocina());
            QVERIFY(v.esperarCarga());
            // The cook's panel opens on "Cocina", and the section's screen is the display itself.
            QQuickItem *navegacion = VentanaQml::buscarItem(v.window->contentItem(), "navegacionDelPanel");
            QCOMPARE(navegacion->property("tituloMostrado").toString(), QStringLiteral("Cocina"));
            QQuickItem *panel = VentanaQml::buscarItem(v.window->contentItem(), "panelScreen");
            QCOMPARE(panel->property("pantallaMostrada").value<QQuickItem *>(), v.cocina());
            QVERIFY(!v.aLaVista("botonVolver"));
            // The panel's strip shows the outbox; the display's bar does not repeat it.
            QCOMPARE(visiblesQueEmpiezan(v.window->contentItem(), QStringLiteral("syncStatusBadge")).size(),
                     1);
            QCOMPARE(v.textoDe(v.aLaVista("tituloDeLaBarra")), QStringLiteral("Cocina"));
            v.pulsar(v.aLaVista("botonMisTurnos"));
            QTRY_COMPARE(navegacion->property("tituloMostrado").toString(), QStringLiteral("Turnos"));
            QCOMPARE(v.profundidad(), 1);
        }
        {
            Ventana v;
            QVERIFY(v.abrir(1280));
            QVERIFY(v.esperarCarga());
            QVERIFY(v.aLaVista("botonVolver"));
            v.pulsar(v.aLaVista("botonMisTurnos"));
            QTRY_COMPARE(v.profundidad(), 2);
            QTRY_VERIFY(v.quieto());
            // The section's own screen, titled for a cook, who reads only their own shifts.
            QCOMPARE(v.paginaActual()->objectName(), QStringLiteral("shiftsScreen"));
            QCOMPARE(v.texto("tituloDeLaBarra"), QStringLiteral("Mis turnos"));
        }
    }

    // What a screen reader can say of every control on the display.
    void nombresAccesibles() {
        servicio();
        Ventana v;
        QVERIFY(v.abrir(1280));
        QVERIFY(v.esperarCarga());
        QTRY_VERIFY(!v.tarjetas().isEmpty());
        const QStringList sinNombre = nombres_accesibles::revisar(v.window->contentItem()).sinNombre;
        QVERIFY2(sinNombre.isEmpty(), qPrintable(sinNombre.join(", ")));
    }

    // With FOGONARO_CAPTURA set to a file, the display with a few orders in each column, inside the
    // home panel, is saved there (run under a real window system for a picture a person looks at).
    void captura() {
        const QString archivo = qEnvironmentVariable("FOGONARO_CAPTURA");
        if (archivo.isEmpty()) QSKIP("FOGONARO_CAPTURA no está definida");
        servicio();
        QJsonObject churrasco = CocinaDePrueba::linea("prod-churrasco", 2);
        churrasco.insert("modifierIds", QJsonArray{"mod-tres-cuartos", "mod-aguacate"});
        const QJsonObject terraza =
            cocina->pedir({{"tableId", "table-centro-terraza-1"}},
                          {churrasco, CocinaDePrueba::linea("prod-tres-leches", 2, "una sin arequipe")});
        esperar(cocina->mesero.patch("/orders/" + terraza["id"].toString() + "/lines/" +
                                         terraza["lines"][1]["id"].toString() + "/status",
                                     {{"status", "PREPARING"}}));
        const QJsonObject domicilio = cocina->pedir(
            {{"channel", "DELIVERY"}, {"customerName", "Marta Ruiz"}},
            {CocinaDePrueba::linea("prod-bandeja", 2), CocinaDePrueba::linea("prod-ajiaco", 1)});
        esperar(cocina->mesero.patch("/orders/" + domicilio["id"].toString() + "/lines/" +
                                         domicilio["lines"][0]["id"].toString() + "/status",
                                     {{"status", "READY"}}));
        const QString viejo =
            cocina
                ->pedir({{"tableId", "table-centro-barra"}}, {CocinaDePrueba::linea("prod-obleas", 1)})["id"]
                .toString();
        cocina->fechar(viejo, QDateTime::currentDateTime().addDays(-2));
        // FOGONARO_CAPTURA_ANCHO: the display alone in a window that wide (the tabs below 900).
        const int ancho = qEnvironmentVariableIntValue("FOGONARO_CAPTURA_ANCHO");
        Ventana v;
        QVERIFY(ancho > 0 ? v.abrir(ancho, 800) : v.abrir(1280, 800, true));
        QTRY_VERIFY(v.cocina());
        QVERIFY(v.esperarCarga());
        // Pacing for a picture a person looks at (transitions settle); no check depends on it.
        QTest::qWait(500);
        QVERIFY(v.window->grabWindow().save(archivo));
    }
};

FOG_QTEST_MAIN(TestKitchenDisplayScreen)
#include "tst_kitchen_display_screen.moc"
