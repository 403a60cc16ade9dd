// The manager's menu screen over a signed-in manager and the fake back end's seeded menu, read as a
// person reads it (each column's title, delete button, rows or empty text): the sections with their
// promotions, prices and details in a table of catalogues, the progress while "Actualizar" loads, a
// refused load with "Reintentar", both confirmations (cancelled, accepted, refused), the photo dialog
// and each page with its reload when it closes. With FOGONARO_CAPTURAS naming a folder it saves the
// menu with its promotions, wide and narrow.
#include "app/fogonaro_app.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/platform/selector_de_archivos.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/menu/menu_provider.h"
#include "features/promotions/promotions_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/imagenes_de_prueba.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QBuffer>
#include <QCoro/QCoroQml>
#include <QDir>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>
#include <functional>

namespace {

// The test window, built from this text by abrir(). "ancho" and "alto" are properties of its own
// so that a test can pass a size in: the narrow cases open it 600 wide, the others 1280.
// "paginaDePromociones" holds a Component here, and unaPaginaQueNoCargaLoDice later puts a URL in
// the same property.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    property int ancho: 1280
    property int alto: 900
    width: ancho
    height: alto
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium
    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: Component {
            // As the home panel shows it: nothing under it to go back to.
            MenuScreen {
                conVolver: false
                paginaDePromociones: promociones
            }
        }
    }
    // The promotions list is a screen of its own; here only its closing matters.
    Component {
        id: promociones
        PaginaBase {
            objectName: "paginaDePromociones"
            title: "Promociones"
        }
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// The file dialog answers with the picture the test gives it.
class SelectorDePrueba final : public SelectorDeArchivos {
public:
    // What the next picks will answer. No value stands for a dialog closed without a choice, and
    // init() goes back to that before each test. elegirImagen copies it out, so the same picture
    // is given again until a test changes it.
    std::optional<ArchivoElegido> archivo;
    QCoro::Task<std::optional<ArchivoElegido>> elegirImagen(QString) override { co_return archivo; }
};

// Expected prices go through the same Money::format as the application's own code, so the tables
// below check which amount a row shows and not how an amount is written.
QString m(double monto) {
    return Money::format(monto);
}
// A price lowered by a promotion, as the row marks it up.
QString promo(double antes, double ahora) {
    // The rows are compared as raw text, markup included, so the tags, the single space and the
    // colour must match the screen's string character for character. promo(42000, 37000) gives
    // 42000 struck through, then 37000 in bold.
    return "<s>" + m(antes) + "</s> <font color=\"#FB4C13\"><b>" + m(ahora) + "</b></font>";
}

// Encodes a 200 by 200 test image in memory, giving the fake file dialog real picture bytes that
// the crop view can decode without a file on disk.
QByteArray png() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named outright because a buffer has no file name whose suffix QImageWriter
    // could use to choose one.
    QImageWriter escritor(&buffer, "png");
    escritor.write(imagenes_de_prueba::cuadrantes(200, 200));
    return bytes;
}

} // namespace

// One back end and one application serve the whole run, while the window is opened by each test
// and closed in cleanup(). What keeps the tests apart is init(), which reseeds the server, signs
// the manager in and empties the request log, so a test can count requests from zero.
class TestMenuScreen : public QObject {
    Q_OBJECT
    TestBackend b;
    // Handed to the test platform the application is built on. Members are destroyed in reverse
    // order, so being declared before "root" keeps the folder on disk for as long as the
    // application exists.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;
    std::unique_ptr<VentanaQml> v;
    // A view of the picker that initTestCase() moves into the application, which owns it. It is
    // valid from there until "root" is reset, and it is how a test changes the answer after the
    // move.
    SelectorDePrueba *selector = nullptr;

    AuthProvider &auth() { return *root->get<AuthProvider>(); }
    MenuProvider &menu() { return *root->get<MenuProvider>(); }
    // Asks the server's log for the requests with this method and path. The tests use the size to
    // prove that a load happened once, or that a removal was not sent, and the entries to read the
    // body that was sent.
    QJsonArray pedidos(const QString &metodo, const QString &path) {
        return b.requests("method=" + metodo + "&path=" + path);
    }
    void responder(const char *metodo, const char *path, const QByteArray &cuerpo) {
        // Empty bytes mean "keep the seeded answer", which is different from "[]": that text is
        // two bytes long, so it is scripted and the screen receives an empty list.
        if (cuerpo.isEmpty()) return;
        b.script({{"method", metodo}, {"path", path}, {"body", json(cuerpo.constData())}});
    }

    // Opens a fresh window and keeps its first page as the menu screen. It returns void because
    // QVERIFY and QCOMPARE leave the function with a bare return. Answers the first load should
    // get must be scripted before this call.
    void abrir(int ancho = 1280, int alto = 900) {
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_menu_screen.qml"),
                         {{"ancho", ancho}, {"alto", alto}}, false));
        QVERIFY(v->paginaActual());
        QCOMPARE(v->paginaActual()->objectName(), QString("menuScreen"));
        m_pantalla = v->paginaActual();
    }
    // Kept apart from paginaActual(), which changes as soon as another page is pushed over the
    // menu. The QPointer turns null when the window takes the page down with it, so no dangling
    // pointer is left between tests.
    QPointer<QQuickItem> m_pantalla;
    QQuickItem *pantalla() const { return m_pantalla; }
    QObject *estado() const { return v->raiz->findChild<QObject *>(QStringLiteral("estado")); }
    // A missing or hidden item reads as "<no está>" instead of crashing the test, so a comparison
    // fails with a text that shows which piece of the row or header was absent.
    static QString textoEn(QQuickItem *desde, const char *nombre) {
        QQuickItem *i = buscarVisible(desde, QString::fromLatin1(nombre));
        return i ? i->property("text").toString() : QStringLiteral("<no está>");
    }
    // This lookup finds the item even while it is hidden. lee() and the reload test depend on
    // that, since both ask the result for isVisible() to tell a shown list from one replaced by
    // the progress or by a centred text.
    QQuickItem *seccionesEnPantalla() const { return v->enLaPagina(QStringLiteral("secciones")); }
    // Rows carry the product's id in their object name. The row is searched for at each call
    // because a reload or a removal can replace it, and a null result is how the tests check that
    // a dish has left the screen.
    QQuickItem *fila(const QString &id) const {
        QQuickItem *s = seccionesEnPantalla();
        return s ? buscarVisible(s, "producto_" + id) : nullptr;
    }
    // "Churrasco | <price part> · Cocina · Término, Adiciones", with " [2x1]" after an offer's name.
    static QString leeFila(QQuickItem *f) {
        // The offer's label is looked for inside the name and not in the whole row. For the seeded
        // soda the name reads "Gaseosa", the label's "rotulo" reads "2x1", and the result starts
        // with "Gaseosa [2x1] | ".
        QQuickItem *nombre = buscarVisible(f, QStringLiteral("nombre"));
        QString texto = textoEn(nombre, "nombre");
        if (QQuickItem *etiqueta = buscarVisible(nombre, QStringLiteral("etiqueta")))
            texto += " [" + textoEn(etiqueta, "rotulo") + "]";
        // The subtitle is a single text holding price, station or combo contents, and modifier
        // groups. The Michelada of the test data, priced as the string "12000.00" with two groups,
        // reads as m(12000) followed by " · Bar · Cerveza, Escarchado".
        return texto + " | " + textoEn(f, "subtitulo");
    }
    // The body as a person reads it: each section as "Title [×]: row; row" or "Title: empty text"
    // (× for its delete button); the centred text instead of the sections, with "[Reintentar]".
    QStringList lee() const {
        // The page's face shows the load: busy, failed with "Reintentar", or the empty text.
        QQuickItem *pagina = v->paginaActual();
        // Has to be the first check: the sections are hidden during a reload too, so without it a
        // load in progress would be read below as an empty menu with a centred text.
        if (buscarVisible(pagina, QStringLiteral("progresoDeCarga"))) return {QStringLiteral("(cargando)")};
        QQuickItem *s = seccionesEnPantalla();
        if (!s->isVisible()) {
            // A failed load and an empty menu both hide the sections, and the presence of the
            // failure's text tells them apart. Reading the matching item matters, since a refused
            // load must not pass for "Sin categorías ni productos todavía".
            const bool fallida = buscarVisible(pagina, QStringLiteral("textoDelFallo"));
            QString texto = "(centro) " + textoEn(pagina, fallida ? "textoDelFallo" : "textoVacio");
            if (buscarVisible(pagina, QStringLiteral("botonReintentar"))) texto += " [Reintentar]";
            return {texto};
        }
        QStringList out;
        // The narrow layout is one list where headers and dishes follow each other, so the
        // grouping has to be rebuilt from their positions. The wide layout, read further down, has
        // one item per section that already contains its rows.
        if (s->property("angosta").toBool()) {
            if (QQuickItem *nada = buscarVisible(s, QStringLiteral("sinNada")))
                return {"(nada) " + nada->property("text").toString()};
            // Each header, then the rows under it until the next one.
            QList<QQuickItem *> piezas;
            // Walks down until it meets a header or a dish, and does not go inside those, so each
            // is collected once. A hidden item is skipped with everything under it. It is a
            // std::function because a lambda held in "auto" could not call itself through its own
            // name here.
            std::function<void(QQuickItem *)> recorrer = [&](QQuickItem *item) {
                for (QQuickItem *hijo : item->childItems()) {
                    if (!hijo->isVisible()) continue;
                    if (hijo->objectName() == QLatin1String("encabezado") ||
                        hijo->objectName().startsWith(QLatin1String("producto_")))
                        piezas << hijo;
                    else
                        recorrer(hijo);
                }
            };
            recorrer(s);
            // The order of childItems is not the order on screen, so the pieces are sorted by
            // height. Each y is mapped to the list first, because pieces with different parents
            // have coordinates that cannot be compared directly.
            std::sort(piezas.begin(), piezas.end(), [s](QQuickItem *a, QQuickItem *c) {
                return a->mapToItem(s, {}).y() < c->mapToItem(s, {}).y();
            });
            QString linea;
            QStringList filas;
            // Writes out the section gathered so far and empties the rows for the next. At the
            // first header "linea" is still empty, so nothing is written. With header A, two rows
            // and header B, reaching B writes "A: row; row".
            auto cerrar = [&] {
                if (!linea.isEmpty()) out << linea + ": " + filas.join("; ");
                filas.clear();
            };
            for (QQuickItem *p : std::as_const(piezas)) {
                if (p->objectName() == QLatin1String("encabezado")) {
                    cerrar();
                    // A narrow header also shows how many dishes it has, so the line begins like
                    // "POSTRES 2 [×]". The section made from promotions has no delete button and
                    // reads "PROMOCIONES 4".
                    linea = textoEn(p, "titulo") + " " + textoEn(p, "cantidad") +
                            (buscarVisible(p, QStringLiteral("botonEliminarCategoria")) ? " [×]" : "");
                } else {
                    filas << leeFila(p);
                }
            }
            // The last section has no header after it to close it, so without this call it would
            // be missing from the result.
            cerrar();
            return out;
        }
        // No sorting here, unlike the narrow list: the columns and their rows are taken in the
        // order visiblesQueEmpiezan returns them, and the expected lists compare that order as
        // well as the texts.
        for (QQuickItem *columna : visiblesQueEmpiezan(s, QStringLiteral("columna"), Lectura::porColumnas)) {
            // "columnas" holds them.
            if (columna->objectName() != QLatin1String("columna")) continue;
            QString linea = textoEn(columna, "titulo");
            if (buscarVisible(columna, QStringLiteral("botonEliminarCategoria"))) linea += " [×]";
            QStringList filas;
            for (QQuickItem *f : visiblesQueEmpiezan(columna, QStringLiteral("producto_")))
                filas << leeFila(f);
            // An empty column contributes its own empty text in the place of the rows, so "Bebidas
            // [×]: Sin platos" differs from a category called Promociones, which says "Ninguna
            // promoción corriendo".
            if (filas.isEmpty()) filas << textoEn(columna, "vacio");
            out << linea + ": " + filas.join("; ");
        }
        return out;
    }
    QString aviso() const {
        return v->raiz->findChild<QObject *>(QStringLiteral("snackBarHost"))->property("texto").toString();
    }
    // The content of an open dialog hangs from the window's overlay and not from the page's items,
    // so a search that starts at the page would miss it. This one starts at the root of the
    // window.
    QQuickItem *enLaVentana(const char *nombre) const {
        return VentanaQml::buscarItem(v->window->contentItem(), QString::fromLatin1(nombre));
    }
    // Opens the row's "Acciones" and picks one entry; waits for the menu to be gone, so that the next
    // press reaches what the entry opened.
    void elegir(const QString &id, const char *entrada, const QString &textoEsperado = {}) {
        QQuickItem *f = fila(id);
        QVERIFY2(f, qPrintable(id));
        v->pulsar(buscarVisible(f, QStringLiteral("botonAcciones")));
        QObject *menuDeAcciones = f->findChild<QObject *>(QStringLiteral("menuDeAcciones"));
        QVERIFY(menuDeAcciones);
        // "opened" turns true once the menu's opening transition has ended. Pressing an entry
        // before that could land where the entry is not yet in place.
        QTRY_VERIFY(menuDeAcciones->property("opened").toBool());
        QQuickItem *item = menuDeAcciones->findChild<QQuickItem *>(QString::fromLatin1(entrada));
        QVERIFY2(item, entrada);
        if (!textoEsperado.isEmpty()) QCOMPARE(item->property("text").toString(), textoEsperado);
        // Choosing an entry may end with the row, and its menu with it, being destroyed. The
        // QPointer lets the wait below count a destroyed menu as a closed one instead of reading a
        // dead object.
        const QPointer<QObject> vivo(menuDeAcciones);
        v->pulsar(item);
        QTRY_VERIFY(!vivo || !vivo->property("visible").toBool());
    }
    // Reads the labels without opening the menu, since its entries exist as children while it is
    // closed. The order is fixed by the list of names below, so index 1 is the photo entry, which
    // elDialogoDeLaFoto relies on.
    QStringList entradasDelMenu(const QString &id) {
        QQuickItem *f = fila(id);
        if (!f) return {QStringLiteral("<no está>")};
        QObject *menuDeAcciones = f->findChild<QObject *>(QStringLiteral("menuDeAcciones"));
        QStringList out;
        for (const char *e : {"accionContenido", "accionFoto", "accionEditar", "accionEliminar"})
            out << menuDeAcciones->findChild<QQuickItem *>(QString::fromLatin1(e))
                       ->property("text")
                       .toString();
        return out;
    }
    // Searches the tree of QObjects, because a dialog is not a visual item. It is found whether
    // open or closed, so a test can hold the pointer and wait for "visible" to turn false.
    QObject *dialogo(const char *nombre) const {
        return pantalla()->findChild<QObject *>(QString::fromLatin1(nombre));
    }
    // Does nothing unless FOGONARO_CAPTURAS is set, so a normal run neither waits nor writes. The
    // named folder has to exist already, because QImage::save does not create directories.
    void capturar(const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Gives animations and images still arriving time to settle, so that the grabbed frame
        // shows the finished screen.
        QTest::qWait(300);
        const QImage imagen = v->window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }
    // The first load of an opened screen has ended.
    // Both loads, since the promotions move dishes between sections when they arrive.
    void esperarCarga() {
        PromotionsProvider *promociones = root->get<PromotionsProvider>();
        // The logged request comes first because right after opening neither provider is loading
        // yet, and the other conditions alone could hold before the load began. After it, both
        // providers must be idle and the page must have dropped its progress.
        QTRY_VERIFY_WITH_TIMEOUT(!pedidos("GET", "/promotions").isEmpty() && !promociones->loading() &&
                                     !menu().loading() && lee() != QStringList{"(cargando)"},
                                 10000);
        QTRY_VERIFY(v->quieto());
    }

private slots:
    // The order counts. Test mode is set before anything asks for a standard path, the style
    // before the first QML using Controls is loaded, and the server's address before the
    // application is built, once the server has started and can tell it.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        Plataforma p = plataformaDePrueba(carpeta);
        auto elegido = std::make_unique<SelectorDePrueba>();
        // The raw pointer is taken before the move below, after which "elegido" is empty and the
        // application's platform owns the picker.
        selector = elegido.get();
        p.selectorDeArchivos = std::move(elegido);
        root = std::make_unique<FogonaroApp>(std::move(p));
    }
    void cleanupTestCase() {
        // The window goes before the application, because its screens work on the providers that
        // "root" owns.
        v.reset();
        root.reset();
    }
    void init() {
        // Each step needs the one before it: the reseeded server accepts the demo sign-in, and the
        // promotion is switched off within that session. A sign-in without a value counts as a
        // failure.
        b.reset();
        Money::restablecer();
        QVERIFY(esperar(auth().login(kGerente, kClaveDemo)).valor.value_or(false));
        // The weekend desserts' promotion would make the sections depend on the day the test runs.
        QVERIFY(esperar(root->get<PromotionsProvider>()->setActive("promo-postres-finde", false)).ok());
        // Comes after the sign-in and the promotion's change, so that those requests do not appear
        // in the counts of a test.
        b.clearRequests();
        selector->archivo.reset();
    }
    void cleanup() {
        // Closes the window first, so that signing out happens with no screen on show. The check
        // after it skips the sign-out when the test, or an init() that failed, left no session.
        v.reset();
        if (auth().signedIn()) QVERIFY(esperar(auth().logout()).ok());
    }

    void loQueMuestra_data() {
        QTest::addColumn<QByteArray>("categorias"); // "" keeps the seeded ones
        QTest::addColumn<QByteArray>("productos");
        QTest::addColumn<QByteArray>("promociones");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<QStringList>("esperado");

        // A dish on promotion is listed under "Promociones" and not in its own category as well.
        // That is why Churrasco is missing here, and why "Bebidas" is empty in the seeded case:
        // its three drinks are all on offer.
        const QString fuertes = "Platos fuertes [×]: Bandeja paisa | " + m(32000) +
                                " · Cocina; Ajiaco santafereño | " + m(28000) +
                                " · Cocina; Combo ajiaco y limonada | " + m(34000) +
                                " · Combo: Ajiaco santafereño + Limonada de coco";
        const QString postres = "Postres [×]: Torta tres leches | " + m(9500) +
                                " · Cocina; Obleas con arequipe | " + m(6000) + " · Cocina";
        // Churrasco with an amount off, the juices at 10 %, the soda's 2x1 at its list price.
        const QString promociones = "Promociones: Churrasco | " + promo(42000, 37000) +
                                    " · Cocina · Término, Adiciones; Limonada de coco | " +
                                    promo(9000, 8100) + " · Bar; Jugo de lulo | " + promo(7000, 6300) +
                                    " · Bar; Gaseosa [2x1] | " + m(4500) + " · Bar";
        // The lowered prices follow from the list prices: 42000 less 5000 is 37000, 9000 less 10 %
        // is 8100, and 7000 less 10 % is 6300. The soda has one price because a 2x1 leaves the
        // unit price alone.
        QTest::newRow("el menú sembrado con sus promociones")
            << QByteArray() << QByteArray() << QByteArray() << 1280
            << QStringList{promociones, fuertes, "Bebidas [×]: Sin platos", postres};

        // With no promotions each dish is back in its category at its list price. Churrasco
        // returns to its place between the Ajiaco and the combo and not to the end, so the menu's
        // order is kept.
        QTest::newRow("sin promociones no hay sección Promociones")
            << QByteArray() << QByteArray() << QByteArray("[]") << 1280
            << QStringList{"Platos fuertes [×]: Bandeja paisa | " + m(32000) +
                               " · Cocina; Ajiaco santafereño | " + m(28000) + " · Cocina; Churrasco | " +
                               m(42000) + " · Cocina · Término, Adiciones; Combo ajiaco y limonada | " +
                               m(34000) + " · Combo: Ajiaco santafereño + Limonada de coco",
                           "Bebidas [×]: Limonada de coco | " + m(9000) + " · Bar; Jugo de lulo | " +
                               m(7000) + " · Bar; Gaseosa | " + m(4500) + " · Bar",
                           postres};

        // The seeded promotions are still served here, but the dishes they name are not on the
        // menu, so no "Promociones" section is expected.
        QTest::newRow("categorías sin productos")
            << QByteArray() << QByteArray("[]") << QByteArray() << 1280
            << QStringList{"Platos fuertes [×]: Sin platos", "Bebidas [×]: Sin platos",
                           "Postres [×]: Sin platos"};
        // The narrow list leaves empty sections out.
        QTest::newRow("categorías sin productos, angosta")
            << QByteArray() << QByteArray("[]") << QByteArray() << 600
            << QStringList{"(nada) Nada que mostrar todavía"};
        // section(": ", 1) drops the wide title and keeps everything after the first ": ",
        // including later ones such as the one in "Combo: Ajiaco santafereño". The narrow titles
        // are in capitals with a count, and the empty "Bebidas" is left out.
        QTest::newRow("angosta con promociones")
            << QByteArray() << QByteArray() << QByteArray() << 600
            << QStringList{"PROMOCIONES 4: " + promociones.section(": ", 1),
                           "PLATOS FUERTES 3 [×]: " + fuertes.section(": ", 1),
                           "POSTRES 2 [×]: " + postres.section(": ", 1)};

        // Here "Promociones" is a real category of the menu. It therefore has a delete button and
        // stays visible while empty, unlike the section made from running promotions.
        const QByteArray conPromociones =
            R"([{"id": "cat-fuertes", "name": "Platos fuertes"}, {"id": "cat-promo", "name": "Promociones"}])";
        QTest::newRow("una categoría Promociones sin nada en promoción")
            << conPromociones
            << QByteArray(
                   R"([{"id": "p-1", "name": "Sancocho", "price": 21000, "categoryId": "cat-fuertes", "station": "KITCHEN"}])")
            << QByteArray("[]") << 1280
            << QStringList{"Platos fuertes [×]: Sancocho | " + m(21000) + " · Cocina",
                           "Promociones [×]: Ninguna promoción corriendo"};

        // Combos with and without contents, a drink at the bar with two groups, stations other than
        // exactly "BAR", and a dish whose category is gone.
        QTest::newRow("combos, estaciones y sin categoría")
            << QByteArray(R"([{"id": "cat-a", "name": "Carta"}])") << QByteArray(R"([
                {"id": "c-vacio", "name": "Combo vacío", "price": 20000, "isCombo": true, "station": "KITCHEN", "categoryId": "cat-a"},
                {"id": "c-lleno", "name": "Combo familiar", "price": 50000, "isCombo": true, "station": "BAR", "categoryId": "cat-a",
                 "comboItems": [{"componentProductId": "p-a", "quantity": 1, "componentProduct": {"name": "Arepa"}},
                                {"componentProductId": "p-g", "quantity": 2, "componentProduct": {"name": "Gaseosa"}}]},
                {"id": "p-michelada", "name": "Michelada", "price": "12000.00", "station": "BAR", "categoryId": "cat-a",
                 "modifierGroups": [
                    {"modifierGroup": {"id": "g1", "name": "Cerveza", "minSelect": 1, "maxSelect": 1, "modifiers": []}},
                    {"modifierGroup": {"id": "g2", "name": "Escarchado", "minSelect": 0, "maxSelect": 1, "modifiers": []}}]},
                {"id": "p-parrilla", "name": "Costilla", "price": 30000, "station": "PARRILLA", "categoryId": "cat-a"},
                {"id": "p-bar-minusculas", "name": "Tinto", "price": 2500, "station": "bar", "categoryId": "cat-a"},
                {"id": "p-huerfano", "name": "Arepa", "price": 3000, "station": "KITCHEN", "categoryId": "cat-borrada"}
               ])")
            << QByteArray("[]") << 1280
            << QStringList{"Carta [×]: Combo vacío | " + m(20000) + " · Combo sin platos; Combo familiar | " +
                               m(50000) + " · Combo: Arepa + 2x Gaseosa; Michelada | " + m(12000) +
                               " · Bar · Cerveza, Escarchado; Costilla | " + m(30000) +
                               " · Cocina; Tinto | " + m(2500) + " · Cocina",
                           "Sin categoría: Arepa | " + m(3000) + " · Cocina"};

        // The centred text needs both lists empty. With categories but no products, as in the
        // cases above, the wide screen still shows its columns.
        QTest::newRow("nada todavía") << QByteArray("[]") << QByteArray("[]") << QByteArray("[]") << 1280
                                      << QStringList{"(centro) Sin categorías ni productos todavía"};
    }
    void loQueMuestra() {
        QFETCH(QByteArray, categorias);
        QFETCH(QByteArray, productos);
        QFETCH(QByteArray, promociones);
        QFETCH(int, ancho);
        QFETCH(QStringList, esperado);
        // The answers are scripted before the window opens, because the screen asks for its lists
        // on its own soon after the first frame.
        responder("GET", "/menu/categories", categorias);
        responder("GET", "/menu/products", productos);
        responder("GET", "/promotions", promociones);
        abrir(ancho, 800);
        QTRY_COMPARE(lee(), esperado);
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), QString("Menú"));
        // One load of each after the first frame.
        QTRY_COMPARE(pedidos("GET", "/menu/products").size(), 1);
        QCOMPARE(pedidos("GET", "/menu/categories").size(), 1);
        QTRY_COMPARE(pedidos("GET", "/promotions").size(), 1);
        // The three tools in order, by their tooltips.
        QStringList herramientas;
        // The rows and columns have buttons whose names also start with "boton", so the height
        // tells them apart: those whose top is less than 64 from the window's top belong to the
        // bar. The back button is left out by name.
        for (QQuickItem *h : visiblesQueEmpiezan(pantalla(), QStringLiteral("boton")))
            if (h->objectName() != QLatin1String("botonVolver") && h->mapToScene({}).y() < 64)
                herramientas << h->property("ayuda").toString();
        QCOMPARE(herramientas, (QStringList{"Promociones", "Actualizar", "Añadir producto"}));
        // Two of the table's rows are worth a picture, so the row's tag decides, and the other
        // cases finish without one.
        const QString caso = QString::fromUtf8(QTest::currentDataTag());
        if (caso == QStringLiteral("el menú sembrado con sus promociones"))
            capturar(QStringLiteral("menu-con-promociones.png"));
        if (caso == QStringLiteral("angosta con promociones"))
            capturar(QStringLiteral("menu-con-promociones-angosto.png"));
    }

    // The actions of a row, by kind of product.
    void lasAccionesDeUnaFila_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("entradas");
        QTest::newRow("un plato") << "prod-bandeja"
                                  << QStringList{"Receta", "Poner foto", "Editar", "Eliminar"};
        QTest::newRow("un combo") << "prod-combo-ajiaco"
                                  << QStringList{"Qué incluye", "Poner foto", "Editar", "Eliminar"};
    }
    void lasAccionesDeUnaFila() {
        QFETCH(QString, id);
        QFETCH(QStringList, entradas);
        abrir();
        esperarCarga();
        // The two cases differ in the first entry: a dish has a recipe, while a combo lists what
        // it includes. The same "accionContenido" entry carries both texts.
        QCOMPARE(entradasDelMenu(id), entradas);
        QCOMPARE(buscarVisible(fila(id), QStringLiteral("botonAcciones"))->property("ayuda").toString(),
                 QString("Acciones"));
    }

    // "Actualizar" shows the progress in place of the list until the load ends, then the new lists.
    void actualizarMuestraElProgresoYLuegoLoNuevo() {
        abrir();
        esperarCarga();
        QVERIFY(fila("prod-bandeja"));
        // The answer is held by the server until the test releases it, which makes the loading
        // state last long enough to be checked without depending on timing. The returned id names
        // this answer in held() and release().
        const QString nuevos =
            b.script({{"method", "GET"},
                      {"path", "/menu/products"},
                      {"times", 1},
                      {"hold", true},
                      {"body", json(R"([{"id": "p-nuevo", "name": "Mute santandereano", "price": 27000,
                                     "categoryId": "cat-fuertes", "station": "KITCHEN"}])")}});
        v->pulsar(QStringLiteral("botonActualizar"));
        QTRY_COMPARE(lee(), QStringList{"(cargando)"});
        QVERIFY(!seccionesEnPantalla()->isVisible());
        // One held answer proves that the request has reached the server and is waiting there. The
        // progress is then read again, so it is known to last as long as the answer is missing.
        QTRY_COMPARE(b.held(nuevos), 1);
        QCOMPARE(lee(), QStringList{"(cargando)"});
        QCOMPARE(b.release(nuevos), 1);
        // The new dish is not on promotion, so "Promociones" disappears and "Platos fuertes" moves
        // up to index 0.
        QTRY_COMPARE(lee().value(0), "Platos fuertes [×]: Mute santandereano | " + m(27000) + " · Cocina");
        QVERIFY(!fila("prod-bandeja"));
    }

    // A refused load is not an empty menu: its message with "Reintentar", which loads again; a refused
    // reload leaves the shown list in place and says why.
    void unaCargaRechazadaOfreceReintentar() {
        // Refuses a single request, so the first load fails and the one sent by "Reintentar"
        // receives the seeded menu.
        b.script({{"method", "GET"},
                  {"path", "/menu/products"},
                  {"times", 1},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "La base de datos no responde"}}}});
        abrir();
        QTRY_COMPARE(lee(), QStringList{"(centro) La base de datos no responde [Reintentar]"});
        capturar(QStringLiteral("fallo-de-carga-carta.png"));
        v->pulsar(QStringLiteral("botonReintentar"));
        QTRY_VERIFY(fila("prod-bandeja"));
        // Exactly two: the refused load and the retry. A screen that retried by itself would have
        // sent more.
        QCOMPARE(pedidos("GET", "/menu/products").size(), 2);

        b.script({{"method", "GET"},
                  {"path", "/menu/products"},
                  {"times", 1},
                  {"status", 503},
                  {"body", QJsonObject{{"message", "Servicio en mantenimiento"}}}});
        const QStringList antes = lee();
        v->pulsar(QStringLiteral("botonActualizar"));
        // The notice is awaited first, since it shows that the refusal has arrived. Comparing the
        // list before that could succeed simply because the reload had not begun.
        QTRY_COMPARE(aviso(), QString("Servicio en mantenimiento"));
        QTRY_COMPARE(lee(), antes);
    }

    // Both confirmations: their texts; only "Eliminar" sends, and a refusal keeps the row and says why.
    void lasConfirmacionesDeEliminar_data() {
        QTest::addColumn<bool>("categoria");
        QTest::addColumn<QString>("respuesta"); // "aceptar", "cancelar" or "escape"
        QTest::addColumn<int>("rechazo");       // 0: the server accepts
        QTest::newRow("plato cancelado") << false << "cancelar" << 0;
        QTest::newRow("plato descartado con Esc") << false << "escape" << 0;
        QTest::newRow("plato eliminado") << false << "aceptar" << 0;
        QTest::newRow("plato rechazado") << false << "aceptar" << 404;
        QTest::newRow("categoría cancelada") << true << "cancelar" << 0;
        QTest::newRow("categoría eliminada") << true << "aceptar" << 0;
        QTest::newRow("categoría rechazada") << true << "aceptar" << 500;
    }
    void lasConfirmacionesDeEliminar() {
        QFETCH(bool, categoria);
        QFETCH(QString, respuesta);
        QFETCH(int, rechazo);
        // Both removals are a PATCH on the item's own path, so one variable serves to script the
        // refusal and to count what was sent.
        const QString ruta = categoria ? "/menu/categories/cat-postres" : "/menu/products/prod-bandeja";
        if (rechazo)
            b.script({{"method", "PATCH"},
                      {"path", ruta},
                      {"status", rechazo},
                      {"body", QJsonObject{{"message", "No se pudo eliminar"}}}});
        abrir();
        esperarCarga();
        const QStringList antes = lee();
        QObject *d = nullptr;
        if (categoria) {
            QQuickItem *columna = nullptr;
            // The prefix also matches the container "columnas", so the exact name is checked
            // before the title. Without that, a title found through the container could be taken
            // for the column's own.
            for (QQuickItem *c : visiblesQueEmpiezan(seccionesEnPantalla(), QStringLiteral("columna")))
                if (c->objectName() == QLatin1String("columna") &&
                    textoEn(c, "titulo") == QLatin1String("Postres"))
                    columna = c;
            QVERIFY(columna);
            QQuickItem *boton = buscarVisible(columna, QStringLiteral("botonEliminarCategoria"));
            QVERIFY(boton);
            QCOMPARE(boton->property("ayuda").toString(), QString("Eliminar categoría"));
            v->pulsar(boton);
            d = dialogo("dialogoEliminarCategoria");
            QTRY_VERIFY(d->property("opened").toBool());
            QCOMPARE(d->property("titulo").toString(), QString("Eliminar categoría"));
            QCOMPARE(
                d->property("texto").toString(),
                QString("¿Eliminar \"Postres\"? Los productos de esta categoría quedarán sin categoría."));
        } else {
            elegir("prod-bandeja", "accionEliminar", "Eliminar");
            d = dialogo("dialogoEliminarPlato");
            QTRY_VERIFY(d->property("opened").toBool());
            QCOMPARE(d->property("titulo").toString(), QString("Eliminar plato"));
            QCOMPARE(d->property("texto").toString(), QString("¿Eliminar \"Bandeja paisa\"? Los pedidos ya "
                                                              "hechos con este plato no se ven afectados."));
        }
        QCOMPARE(d->property("textoConfirmar").toString(), QString("Eliminar"));
        if (respuesta == QLatin1String("escape")) {
            QTest::keyClick(v->window, Qt::Key_Escape);
        } else {
            // "aceptar" and "cancelar" are also the object names of the footer's buttons, so the
            // value from the table finds the button to press. Esc has no button and is sent as a
            // key above.
            QQuickItem *boton = VentanaQml::buscarItem(
                qobject_cast<QQuickItem *>(d->property("footer").value<QObject *>()), respuesta);
            v->pulsar(boton);
        }
        QTRY_VERIFY(!d->property("visible").toBool());

        // Both ways of declining end here. Nothing visible follows a dismissed dialog, so there is
        // no change to wait for, and the absence of a removal has to be shown by other means.
        if (respuesta != QLatin1String("aceptar")) {
            // A round trip through the same client: a removal sent before it is logged by now.
            (void)esperar(root->api().get(QStringLiteral("/users/me")));
            QVERIFY(!pedidos("GET", "/users/me").isEmpty());
            QCOMPARE(pedidos("PATCH", ruta).size(), 0);
            QCOMPARE(lee(), antes);
            return;
        }
        QTRY_COMPARE(pedidos("PATCH", ruta).size(), 1);
        // Deleting does not erase the record: the request marks it inactive, and the body must
        // hold that one field and nothing else.
        QCOMPARE(pedidos("PATCH", ruta).at(0).toObject().value("body").toObject(),
                 (QJsonObject{{"active", false}}));
        // The row or column has to stay after a refusal, so the whole reading is compared with the
        // one taken before the dialog opened.
        if (rechazo) {
            QTRY_COMPARE(aviso(), QString("No se pudo eliminar"));
            QCOMPARE(lee(), antes);
            return;
        }
        if (categoria) {
            // The category goes at once; its dishes gather under "Sin categoría", which has no delete button.
            QTRY_COMPARE(lee().constLast(), "Sin categoría: Torta tres leches | " + m(9500) +
                                                " · Cocina; Obleas con arequipe | " + m(6000) + " · Cocina");
            // The number of sections stays at four: "Postres" goes and "Sin categoría" comes in.
            // The loop below then makes sure the deleted title is not among them.
            QCOMPARE(lee().size(), antes.size());
            for (const QString &s : lee())
                QVERIFY2(!s.startsWith("Postres"), qPrintable(s));
        } else {
            QTRY_VERIFY(!fila("prod-bandeja"));
            // "Promociones" is at index 0, so "Platos fuertes" is at 1. With the Bandeja gone, the
            // Ajiaco must be its first dish.
            QVERIFY(lee().value(1).startsWith("Platos fuertes [×]: Ajiaco santafereño"));
        }
        // Deleting reloads nothing.
        QCOMPARE(pedidos("GET", "/menu/products").size(), 1);
    }

    // The photo dialog: the product's name, the field 380 wide with its text; a picture chosen and
    // framed is uploaded at once and the row's entry becomes "Cambiar foto"; removing it brings
    // "Poner foto" back. "Listo" closes it.
    void elDialogoDeLaFoto() {
        abrir();
        esperarCarga();
        elegir("prod-bandeja", "accionFoto", "Poner foto");
        QObject *d = dialogo("dialogoDeFoto");
        QTRY_VERIFY(d->property("opened").toBool());
        QCOMPARE(d->property("header").value<QObject *>()->property("text").toString(),
                 QString("Bandeja paisa"));
        QQuickItem *campo = enLaVentana("fotoDelPlato");
        QVERIFY(campo);
        QCOMPARE(campo->width(), 380.0);
        QCOMPARE(campo->property("titulo").toString(), QString("Se ve en el menú digital, junto al plato"));
        // A ratio of 1 makes the picture square, and the two checks below rule out the field's
        // round and cover forms.
        QCOMPARE(campo->property("proporcion").toReal(), 1.0);
        QVERIFY(!campo->property("circular").toBool());
        QVERIFY(!campo->property("comoPortada").toBool());
        QCOMPARE(campo->property("urlActual").toString(), QString());

        // Set before the button is pressed, because the fake picker answers at once with whatever
        // it holds at that moment.
        selector->archivo = ArchivoElegido{QStringLiteral("bandeja.png"), png()};
        v->pulsar(enLaVentana("botonElegirFoto"));
        // The crop view opens over the menu with the dialog out of its way, then the dialog comes back.
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        // The dialog has to be out of the way before the next press, or it would receive the press
        // meant for the crop view.
        QTRY_VERIFY(!d->property("visible").toBool());
        v->pulsar(QStringLiteral("botonUsarEstaParte"));
        QTRY_COMPARE(v->profundidad(), 1);
        QTRY_VERIFY(d->property("opened").toBool());
        QTRY_COMPARE(pedidos("POST", "/menu/products/prod-bandeja/foto").size(), 1);
        QTRY_COMPARE(entradasDelMenu("prod-bandeja").value(1), QString("Cambiar foto"));
        // Looks at what the server stored and not at the screen. It reads the first product, so it
        // relies on the Bandeja being first in the seeded list.
        QVERIFY(b.state().value("products").toArray().at(0).toObject().value("imageUrl").isString());
        QTRY_COMPARE(enLaVentana("botonElegirFoto")->property("text").toString(), QString("Cambiar"));

        v->pulsar(enLaVentana("botonListo"));
        QTRY_VERIFY(!d->property("visible").toBool());

        // Opened again, the field shows the stored photo; removing it takes effect at once.
        elegir("prod-bandeja", "accionFoto", "Cambiar foto");
        QTRY_VERIFY(d->property("opened").toBool());
        // The field is looked up again after reopening instead of trusting the earlier pointer,
        // which may belong to content that was replaced.
        campo = enLaVentana("fotoDelPlato");
        QVERIFY(!campo->property("urlActual").toString().isEmpty());
        v->pulsar(enLaVentana("botonQuitarFoto"));
        QTRY_COMPARE(pedidos("DELETE", "/menu/products/prod-bandeja/foto").size(), 1);
        QTRY_COMPARE(entradasDelMenu("prod-bandeja").value(1), QString("Poner foto"));
        v->pulsar(enLaVentana("botonListo"));
        QTRY_VERIFY(!d->property("visible").toBool());
        // Another dish's dialog is its own.
        elegir("prod-ajiaco", "accionFoto", "Poner foto");
        QTRY_VERIFY(d->property("opened").toBool());
        // The same dialog serves each dish, so an empty address here shows that nothing of the
        // previous one is carried over.
        QCOMPARE(enLaVentana("fotoDelPlato")->property("urlActual").toString(), QString());
    }

    // A page that cannot be built leaves the menu as it was and says so.
    void unaPaginaQueNoCargaLoDice() {
        abrir();
        esperarCarga();
        // The property accepts a URL as well as a Component. This one names a resource that does
        // not exist, so the page fails when it is opened and not when the menu is built.
        pantalla()->setProperty("paginaDePromociones",
                                QUrl(QStringLiteral("qrc:/no/existe/PromotionsScreen.qml")));
        v->pulsar(QStringLiteral("botonPromociones"));
        // The starting count for the check at the end of the test, where a reload of the
        // promotions would mean that the failed opening had been treated as a page that closed.
        const int promociones = pedidos("GET", "/promotions").size();
        QTRY_COMPARE(aviso(), QString("Esta sección todavía no está disponible."));
        QCOMPARE(v->profundidad(), 1);
        QCOMPARE(v->paginaActual(), pantalla());
        // The stack still works, and the failed opening reports no closing of its own.
        v->pulsar(QStringLiteral("botonAnadirProducto"));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        v->pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v->profundidad(), 1);
        // Two loads: the one from opening the screen and the one that follows the product form's
        // closing. The promotions must not have been asked for again.
        QTRY_COMPARE(pedidos("GET", "/menu/products").size(), 2);
        QCOMPARE(pedidos("GET", "/promotions").size(), promociones);
        QVERIFY(fila("prod-bandeja"));
    }

    // Each page the screen opens, and what follows its closing: a reload of the menu after the product
    // form, of the promotions after their page, nothing after a combo's contents or a recipe.
    void lasPaginasYSusRecargas_data() {
        QTest::addColumn<QString>("id");      // "" for a tool of the bar
        QTest::addColumn<QString>("entrada"); // the entry of the row, or the tool
        QTest::addColumn<QString>("pagina");  // the opened page's object name
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("recarga"); // the path loaded again after it closes, or ""
        QTest::newRow("Añadir producto") << ""
                                         << "botonAnadirProducto"
                                         << "createProductScreen"
                                         << "Nuevo producto"
                                         << "/menu/products";
        QTest::newRow("Editar") << "prod-churrasco"
                                << "accionEditar"
                                << "createProductScreen"
                                << "Editar producto"
                                << "/menu/products";
        QTest::newRow("Promociones") << ""
                                     << "botonPromociones"
                                     << "paginaDePromociones"
                                     << "Promociones"
                                     << "/promotions";
        QTest::newRow("Qué incluye") << "prod-combo-ajiaco"
                                     << "accionContenido"
                                     << "comboItemsScreen"
                                     << "Combo ajiaco y limonada"
                                     << "";
        QTest::newRow("Receta") << "prod-bandeja"
                                << "accionContenido"
                                << "productRecipeScreen"
                                << "Receta"
                                << "";
    }
    void lasPaginasYSusRecargas() {
        QFETCH(QString, id);
        QFETCH(QString, entrada);
        QFETCH(QString, pagina);
        QFETCH(QString, titulo);
        QFETCH(QString, recarga);
        abrir();
        esperarCarga();
        QTRY_COMPARE(pedidos("GET", "/promotions").size(), 1);
        // Without an id, "entrada" names a button of the bar and is pressed directly. With one, it
        // names an entry in that row's menu.
        if (id.isEmpty())
            v->pulsar(entrada);
        else
            elegir(id, entrada.toLatin1().constData());
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        QCOMPARE(v->paginaActual()->objectName(), pagina);
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), titulo);
        // The recipe page got the dish itself: its name, and its recipe asked for by its id.
        if (pagina == QLatin1String("productRecipeScreen")) {
            QTRY_COMPARE(v->texto(QStringLiteral("nombreDelPlato")), QString("Bandeja paisa"));
            QTRY_COMPARE(pedidos("GET", "/inventory/products/prod-bandeja/ingredients").size(), 1);
        }
        // Counted once the page is open, so that requests the page makes for itself while opening
        // are not mistaken for the reload that follows its closing.
        const int menus = pedidos("GET", "/menu/products").size();
        const int promociones = pedidos("GET", "/promotions").size();
        v->pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v->profundidad(), 1);
        QTRY_VERIFY(v->quieto());
        // Each branch waits for the expected extra request and then checks that the other list was
        // not loaded again, so reloading both after any page would fail.
        if (recarga == QLatin1String("/menu/products")) {
            QTRY_COMPARE(pedidos("GET", "/menu/products").size(), menus + 1);
            QCOMPARE(pedidos("GET", "/promotions").size(), promociones);
        } else if (recarga == QLatin1String("/promotions")) {
            QTRY_COMPARE(pedidos("GET", "/promotions").size(), promociones + 1);
            QCOMPARE(pedidos("GET", "/menu/products").size(), menus);
        } else {
            // A round trip through the same client: a reload started on the way back is logged by now.
            (void)esperar(root->api().get(QStringLiteral("/users/me")));
            QVERIFY(!pedidos("GET", "/users/me").isEmpty());
            QCOMPARE(pedidos("GET", "/menu/products").size(), menus);
            QCOMPARE(pedidos("GET", "/promotions").size(), promociones);
        }
        QVERIFY(fila("prod-bandeja"));
    }
};

// The moc output is included right after this because the class with Q_OBJECT is declared in a
// source file and not in a header.
FOG_QTEST_MAIN(TestMenuScreen)
#include "tst_menu_screen.moc"
