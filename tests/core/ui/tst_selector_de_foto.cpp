// The photo field: its state with a fake file dialog and fake owner operations (every row of the
// failure table), the re-crop's plain download against the fake back end's web site, and the real
// field and crop view offscreen, driven as a person would (drag, wheel, "Usar esta parte").
#include "app/fogonaro_app.h"
#include "core/net/server_address.h"
#include "core/platform/descarga_sin_sesion.h"
#include "core/platform/selector_de_archivos.h"
#include "core/ui/ajustar_imagen.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "core/ui/operaciones_de_foto.h"
#include "core/ui/selector_de_foto_state.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/imagenes_de_prueba.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QJsonArray>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;
using namespace imagenes_de_prueba;

namespace {

// The file dialog as the test says: a file, nothing (cancelled) or a failure.
class SelectorFalso final : public SelectorDeArchivos {
public:
    // Empty stands for a cancelled dialog. The value stays set after a call, so a second call
    // would get the same file.
    std::optional<ArchivoElegido> archivo;
    // Looked at before `archivo`: with both set, the failure wins. Null means the dialog works.
    std::exception_ptr fallo;
    // Raised before the outcome is decided, so a call that fails or is cancelled counts too; tests
    // wait on it to know the dialog was reached.
    int veces = 0;
    // `co_return` makes this a coroutine, so the rethrown exception is kept in the task and comes
    // out where the caller awaits it, as a real dialog's failure would, not from the call itself.
    // It never suspends: the answer is ready when the call returns.
    QCoro::Task<std::optional<ArchivoElegido>> elegirImagen(QString) override {
        ++veces;
        if (fallo) std::rethrow_exception(fallo);
        co_return archivo;
    }
};

// The owner's operations, recording what the field asked of them.
class OperacionesFalsas final : public OperacionesDeFoto {
public:
    // The defaults describe an owner already on the server: it uploads and removes, and keeps
    // nothing locally. conElegirNoSeSube turns all three round.
    bool conSubir = true, conElegir = false, conQuitar = true;
    // What a successful upload answers. Reset it to play an upload that succeeds but gives no
    // address. The expected rows repeat this same path, so the two have to change together.
    std::optional<QString> direccion = QStringLiteral("/uploads/platos/nueva.png");
    // Null means success. Each is thrown after the operation has been recorded and has waited, so
    // a failing call still shows in the records.
    std::exception_ptr falloAlSubir, falloAlQuitar;
    // Bytes and file name of each call, in order. An entry in `subidas` means that the upload has
    // begun, not that it has ended.
    QList<QPair<QByteArray, QString>> subidas, elegidas;
    int quitadas = 0;

    [[nodiscard]] bool puedeSubir() const override { return conSubir; }
    [[nodiscard]] bool puedeElegir() const override { return conElegir; }
    [[nodiscard]] bool puedeQuitar() const override { return conQuitar; }
    // Records first, then pauses, then fails or answers. The 20 ms pause leaves the caller
    // suspended, so a test can see the busy state before it ends. The arguments are taken by value
    // because the coroutine lives on after the call returns. It reads its own fields again after
    // the pause, so this object has to outlive any upload under way.
    QCoro::Task<std::optional<QString>> subir(QByteArray bytes, QString nombre) override {
        subidas.append({bytes, nombre});
        co_await QCoro::sleepFor(20ms);
        if (falloAlSubir) std::rethrow_exception(falloAlSubir);
        co_return direccion;
    }
    // The local route has no task and no wait: the picture is on record when the call returns.
    void elegir(const QByteArray &bytes, const QString &nombre) override { elegidas.append({bytes, nombre}); }
    // Same shape as `subir`: count, pause, then fail or end. Because the count comes before the
    // pause, a second removal started while the first waits would be counted as well.
    QCoro::Task<void> quitar() override {
        ++quitadas;
        co_await QCoro::sleepFor(20ms);
        if (falloAlQuitar) std::rethrow_exception(falloAlQuitar);
    }
};

// Wraps an exception without throwing it, so that it can sit in a data row:
// `falla<ApiException>(413, texto)` gives a pointer which a fake rethrows later. E has to be
// named, since it cannot be deduced; the arguments are copied.
template <class E, class... A> std::exception_ptr falla(A... a) {
    return std::make_exception_ptr(E(a...));
}

// The state with its fakes; the crop view answers `respuesta` (bytes, or invalid for "left").
struct Campo {
    // The three collaborators are declared before `estado`, which is handed their addresses:
    // members are destroyed in reverse order, so the pointers stay good until the state is gone.
    SelectorFalso selector;
    OperacionesFalsas operaciones;
    DescargaSinSesion descarga;
    SelectorDeFotoState estado;
    // Used when `recortarLoRecibido` is false. Left untouched it is an invalid QVariant, that is,
    // the user leaves the crop view.
    QVariant respuesta;
    // When true the crop view hands back the very bytes it was given, so a test can compare what
    // is uploaded with what was chosen.
    bool recortarLoRecibido = false;
    // One entry per request for the crop view: the bytes to cut and the help text. An empty text
    // asks for the view's default.
    QList<QPair<QByteArray, QString>> ajustes;
    QStringList avisos;

    // Sets up the state in the order a screen would: collaborators, address and title first,
    // `iniciar` last. The signals are connected before `iniciar` too, so nothing it might emit is
    // missed.
    explicit Campo(const QString &urlActual = {}) {
        estado.setSelector(&selector);
        estado.setOperaciones(&operaciones);
        estado.setDescarga(&descarga);
        estado.setUrlActual(urlActual);
        estado.setTitulo(QStringLiteral("Foto del plato, para el menú digital"));
        // The state is both sender and context, so the connection ends with it. The lambda keeps
        // `this`, which ties it to this very Campo.
        QObject::connect(&estado, &SelectorDeFotoState::aviso, &estado,
                         [this](const QString &t) { avisos << t; });
        QObject::connect(&estado, &SelectorDeFotoState::pedirAjuste, &estado,
                         [this](const QByteArray &bytes, const QString &ayuda) {
                             ajustes.append({bytes, ayuda});
                             const QVariant r = recortarLoRecibido ? QVariant(bytes) : respuesta;
                             // The answer goes through the event loop: called directly,
                             // `terminarAjuste` would run inside the emission of `pedirAjuste`,
                             // before the state's own code had gone on, which no view waiting for
                             // a person does. `r` is settled now and copied; with `estado` as
                             // context, the call is dropped if the state dies first.
                             QTimer::singleShot(0, &estado, [this, r] { estado.terminarAjuste(r); });
                         });
        estado.iniciar();
    }
};

// The same small picture in two formats, so a test can tell by format what was sent. The preview
// test relies on the 30 x 20 size.
const QByteArray kPng = codificar(cuadrantes(30, 20), "png");
const QByteArray kJpeg = codificar(cuadrantes(30, 20), "jpeg");

// The window for the tests on screen. The root properties are the knobs that `ventana()` fills by
// name, so renaming one here means renaming it there. The field sits in the navigator's first
// page, which is why a depth of 1 means the field and 2 the crop view over it. The banner width of
// 500 fixes the 500 x 200 frame expected in `disposiciones_data`.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    id: ventana
    property OperacionesDeFoto operaciones
    property string urlActual
    property bool circular: false
    property real proporcion: 1
    property bool comoPortada: false
    width: 760
    height: 620
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium

    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: PaginaBase {
            title: "Foto"
            conVolver: false
            SelectorDeFoto {
                objectName: "campoDeFoto"
                x: 24
                y: 24
                width: ventana.comoPortada ? 500 : 420
                urlActual: ventana.urlActual
                operaciones: ventana.operaciones
                titulo: "Foto del plato, para el menú digital"
                circular: ventana.circular
                proporcion: ventana.proporcion
                comoPortada: ventana.comoPortada
            }
        }
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

} // namespace

// Works at two levels. The tests with a `Campo` drive the state alone, with its own fakes; those
// that call `ventana()` press real buttons, and their files come from the selector inside `root`.
// The back end, the root and that selector are shared by all tests, so `init` puts back what a
// test changes in them.
class TestSelectorDeFoto : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before `root`, which is built on it, so the folder is removed after the root has
    // gone.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;
    // Not owned: it points at the fake that was moved into `root`, and is good until
    // cleanupTestCase destroys the root.
    SelectorFalso *selectorDeLaRaiz = nullptr;

    // `cuelga`: the site never answers, so the download's own limit ends the wait.
    void guion(int status, const QByteArray &cuerpo, bool cuelga = false, const QString &tipo = "image/png") {
        // Scripts the back end's answer for the one stored picture. The body travels in base64
        // because a JSON string cannot hold arbitrary bytes, and the pictures are binary. A script
        // stays until `init` clears it, before the next row.
        QJsonObject g{{"method", "GET"},
                      {"path", "/uploads/platos/guardada.png"},
                      {"sitio", true},
                      {"status", status},
                      {"rawBodyBase64", QString::fromLatin1(cuerpo.toBase64())},
                      {"contentType", tipo}};
        if (cuelga) g.insert("hang", true);
        b.script(g);
    }

    // Opens kVentana with the given owner and any further root properties; `ops` wins over an
    // "operaciones" in `extra`. Returns null if the window does not open, so callers check it
    // first. The field keeps using `ops`, so callers declare it before the window, to be destroyed
    // after it.
    std::unique_ptr<VentanaQml> ventana(OperacionesDeFoto *ops, const QVariantMap &extra = {}) {
        auto v = std::make_unique<VentanaQml>();
        QVariantMap propiedades = extra;
        // Stored as a plain QObject pointer; the QML engine checks and converts it to the type
        // that the window's property declares.
        propiedades.insert("operaciones", QVariant::fromValue<QObject *>(ops));
        if (!v->abrir(kVentana, QStringLiteral("qrc:/prueba/foto.qml"), propiedades, false)) return nullptr;
        return v;
    }
    // Searches the whole window, not just the page on top. Null when nothing matches, which
    // `disposiciones` uses to show that a button is absent.
    static QQuickItem *enLaVentana(const VentanaQml &v, const QString &nombre) {
        return buscarVisible(v.window->contentItem(), nombre);
    }
    // Does nothing unless FOGONARO_CAPTURAS names a folder, which has to exist: saving an image
    // creates none. A QVERIFY that fails here marks the test as failed but returns from this
    // helper only, so the caller goes on.
    void capturar(VentanaQml &v, const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Lets running animations finish, so that the picture does not catch one half way.
        QTest::qWait(300);
        const QImage imagen = v.window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }

private slots:
    // The order matters: paths and style before any QML is loaded, the back end before its address
    // is known, and the address before the root is built.
    void initTestCase() {
        // Sends the standard folders to test locations, so the run neither reads nor writes the
        // user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        // Qt Quick Controls fixes its style when it is first loaded, so this has to come before
        // any window.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        Plataforma p = plataformaDePrueba(carpeta);
        auto selector = std::make_unique<SelectorFalso>();
        // Taken before the move, which leaves `selector` empty. It is the tests' way to the fake
        // once the root owns it.
        selectorDeLaRaiz = selector.get();
        p.selectorDeArchivos = std::move(selector);
        root = std::make_unique<FogonaroApp>(std::move(p));
    }
    // Drops the root while the back end and the folder are still there. `selectorDeLaRaiz` dangles
    // from here on.
    void cleanupTestCase() { root.reset(); }
    // Runs before every data row, not just every test. Clearing the requests lets `reencuadrar`
    // expect exactly one; clearing the selector goes back to a cancelled dialog. Its `veces` is
    // not reset, so count calls on a Campo's own selector, as `elegir` does.
    void init() {
        b.control("DELETE", "/__test/scripts");
        b.clearRequests();
        selectorDeLaRaiz->archivo.reset();
        selectorDeLaRaiz->fallo = nullptr;
    }

    // Choosing a picture, from the dialog to the owner's upload, for every outcome of each step.
    void elegir_data() {
        QTest::addColumn<int>("archivo"); // 0 cancelled, 1 a PNG, 2 no bytes
        QTest::addColumn<std::exception_ptr>("falloDelDialogo");
        QTest::addColumn<bool>("recortado"); // the crop view answers (else the user left it)
        QTest::addColumn<std::exception_ptr>("falloAlSubir");
        QTest::addColumn<bool>("subeNada"); // the upload answers no address
        QTest::addColumn<int>("subidas");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("mostrada");
        // A null pointer: this step does not fail.
        const std::exception_ptr nada;
        const QString nueva = "/uploads/platos/nueva.png";
        // The full path: a PNG is picked, the crop view gives it back, one upload is made and the
        // field shows the address it answered, with no notice.
        QTest::newRow("sube") << 1 << nada << true << nada << false << 1 << "" << nueva;
        QTest::newRow("dialogo cancelado") << 0 << nada << true << nada << false << 0 << ""
                                           << "";
        QTest::newRow("archivo sin bytes") << 2 << nada << true << nada << false << 0 << ""
                                           << "";
        // The crop view is asked, but its invalid answer ends the matter: no upload and no notice,
        // just like a cancelled dialog.
        QTest::newRow("recorte cancelado") << 1 << nada << false << nada << false << 0 << ""
                                           << "";
        QTest::newRow("el dialogo falla")
            << 0 << falla<AppException>(QStringLiteral("sin ventana")) << true << nada << false << 0
            << "No se pudo abrir el selector de archivos: sin ventana"
            << "";
        // The dialog's other failures get a prefix, as in the row above; this one shows its own
        // text alone.
        QTest::newRow("archivo de mas de 20 MB")
            << 0 << falla<ArchivoDemasiadoGrande>(imagenes::kDemasiadoPesada) << true << nada << false << 0
            << "La imagen pesa más de 20 MB. Elige una más liviana."
            << "";
        // A refusal by the server and a network failure show their text as it is; the "otra falla"
        // row gets a prefix. In all three the upload was tried, hence the 1, and the field still
        // shows nothing.
        QTest::newRow("el servidor la rechaza")
            << 1 << nada << true << falla<ApiException>(413, QStringLiteral("La foto no puede pasar de 5 MB"))
            << false << 1 << "La foto no puede pasar de 5 MB"
            << "";
        QTest::newRow("sin red") << 1 << nada << true
                                 << falla<NetworkException>(QStringLiteral("La subida tardó demasiado"))
                                 << false << 1 << "La subida tardó demasiado"
                                 << "";
        QTest::newRow("otra falla") << 1 << nada << true
                                    << falla<DecodingException>(QStringLiteral("respuesta ilegible")) << false
                                    << 1 << "No se pudo usar esa imagen: respuesta ilegible"
                                    << "";
        // Success without an address is not an error: no notice, and the field stays empty with
        // "Elegir" on its button.
        QTest::newRow("la subida no da direccion") << 1 << nada << true << nada << true << 1 << ""
                                                   << "";
    }
    void elegir() {
        QFETCH(int, archivo);
        QFETCH(std::exception_ptr, falloDelDialogo);
        QFETCH(bool, recortado);
        QFETCH(std::exception_ptr, falloAlSubir);
        QFETCH(bool, subeNada);
        QFETCH(int, subidas);
        QFETCH(QString, aviso);
        QFETCH(QString, mostrada);
        Campo c;
        if (archivo == 1) c.selector.archivo = ArchivoElegido{QStringLiteral("plato.png"), kPng};
        // A file was chosen but holds nothing. It has to end like a cancelled dialog, without
        // opening the crop view.
        if (archivo == 2) c.selector.archivo = ArchivoElegido{QStringLiteral("vacio.png"), {}};
        c.selector.fallo = falloDelDialogo;
        // When false, `respuesta` is still invalid, so the fake view answers as if the user had
        // left it.
        c.recortarLoRecibido = recortado;
        c.operaciones.falloAlSubir = falloAlSubir;
        if (subeNada) c.operaciones.direccion.reset();

        c.estado.elegir();
        QTRY_COMPARE(c.selector.veces, 1);
        if (subidas > 0) {
            // Both waits are needed. The crop's answer comes through the event loop, so the field
            // may not be busy yet; waiting only for "not busy" could pass before the upload had
            // begun.
            QTRY_VERIFY(c.estado.ocupado());
            QTRY_VERIFY(!c.estado.ocupado());
        } else {
            // Not an order: nothing is to start here, so there is nothing later to wait for.
            QTest::qWait(50);
            QVERIFY(!c.estado.ocupado());
        }
        // The view is asked once whenever a file with bytes arrives, even if the user then leaves
        // it: "recorte cancelado" expects 1 here and 0 uploads.
        QCOMPARE(c.ajustes.size(), archivo == 1 && !falloDelDialogo ? 1 : 0);
        if (!c.ajustes.isEmpty()) QCOMPARE(c.ajustes.first().second, QString()); // the default help text
        QCOMPARE(c.operaciones.subidas.size(), subidas);
        if (subidas > 0) {
            // The fake crop returned its input, so the upload has to carry the same bytes. The
            // name stays because a PNG already ends in .png.
            QCOMPARE(c.operaciones.subidas.first().first, kPng);
            QCOMPARE(c.operaciones.subidas.first().second, QString("plato.png"));
        }
        QCOMPARE(c.avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
        QCOMPARE(c.estado.direccionMostrada().value_or(QString()), mostrada);
        // The button's text and the two extra buttons follow from whether an address is shown. The
        // owner allows both upload and removal here, so the address alone decides.
        QCOMPARE(c.estado.textoDeElegir(), mostrada.isEmpty() ? QString("Elegir") : QString("Cambiar"));
        QCOMPARE(c.estado.conAjustar(), !mostrada.isEmpty());
        QCOMPARE(c.estado.conQuitar(), !mostrada.isEmpty());
    }

    // An owner not yet on the server keeps the cut picture: no upload, a local preview, "Elegir".
    void conElegirNoSeSube() {
        // Flips the default owner: it can keep a picture but neither upload nor remove one.
        Campo c;
        c.operaciones.conSubir = false;
        c.operaciones.conQuitar = false;
        c.operaciones.conElegir = true;
        c.selector.archivo = ArchivoElegido{QStringLiteral("hamburguesa.jpg"), kJpeg};
        c.recortarLoRecibido = true;
        c.estado.elegir();
        QTRY_COMPARE(c.operaciones.elegidas.size(), 1);
        QCOMPARE(c.operaciones.elegidas.first().first, kJpeg);
        QCOMPARE(c.operaciones.elegidas.first().second, QString("hamburguesa.jpg"));
        QVERIFY(c.operaciones.subidas.isEmpty());
        QVERIFY(c.estado.hayVistaPrevia());
        // That there is a preview is known at once; its decoded picture is waited for. 30 x 20 is
        // the size of kJpeg, so the preview comes from the cut bytes.
        QTRY_COMPARE(c.estado.vistaPrevia().size(), QSize(30, 20));
        // A preview is not a stored address: the button does not turn to "Cambiar", and there is
        // nothing to re-crop or remove.
        QCOMPARE(c.estado.textoDeElegir(), QString("Elegir"));
        QVERIFY(!c.estado.conAjustar());
        QVERIFY(!c.estado.conQuitar());
        QVERIFY(!c.estado.ocupado());
    }

    // The caller's address is taken once: a later one does not replace what the field shows.
    void laDireccionSeTomaUnaVez() {
        Campo c(QStringLiteral("/uploads/platos/a.png"));
        QCOMPARE(c.estado.direccionMostrada().value_or(QString()), QString("/uploads/platos/a.png"));
        // The shown address stays as the server gave it; the full one puts the site's root before
        // it, and that is what a download needs.
        QCOMPARE(c.estado.direccionCompleta(), kSitioBaseUrl() + "/uploads/platos/a.png");
        c.estado.setUrlActual(QStringLiteral("/uploads/platos/b.png"));
        // Starting again is the strongest attempt to take the new address, and it still has to be
        // ignored. Otherwise a screen that rebinds its old value could undo an upload just made.
        c.estado.iniciar();
        QCOMPARE(c.estado.direccionMostrada().value_or(QString()), QString("/uploads/platos/a.png"));
        QCOMPARE(c.estado.textoDeElegir(), QString("Cambiar"));
    }

    void quitar_data() {
        QTest::addColumn<std::exception_ptr>("fallo");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<bool>("quitada");
        // `quitada` says whether the address goes. Only success clears it, and only a refusal by
        // the server gives a notice.
        QTest::newRow("quitada") << std::exception_ptr() << "" << true;
        QTest::newRow("el servidor se niega")
            << falla<ApiException>(404, QStringLiteral("Producto no encontrado")) << "Producto no encontrado"
            << false;
        // A removal that fails for lack of network shows nothing and leaves the picture shown.
        QTest::newRow("sin red") << falla<NetworkException>(QStringLiteral("Tiempo de espera agotado")) << ""
                                 << false;
        QTest::newRow("otra falla") << falla<DecodingException>(QStringLiteral("ilegible")) << "" << false;
    }
    void quitar() {
        QFETCH(std::exception_ptr, fallo);
        QFETCH(QString, aviso);
        QFETCH(bool, quitada);
        Campo c(QStringLiteral("/uploads/platos/a.png"));
        c.operaciones.falloAlQuitar = fallo;
        c.estado.quitar();
        // Checked without waiting: the removal runs straight into the fake's 20 ms pause before
        // `quitar` returns, so the busy flag has to be up already.
        QVERIFY(c.estado.ocupado());
        c.estado.quitar(); // busy: a second press does nothing
        QTRY_VERIFY(!c.estado.ocupado());
        // One call for two presses: the fake counts before it waits, so a second call let through
        // would show here.
        QCOMPARE(c.operaciones.quitadas, 1);
        QCOMPARE(c.avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
        QCOMPARE(c.estado.hayDireccion(), !quitada);
    }

    // "Ajustar": the stored picture by a plain GET of its absolute address, then the crop view with its
    // help text, then the upload named after the bytes sent.
    void reencuadrar_data() {
        // An empty `nombre` marks the rows in which the download fails: no crop and no upload are
        // expected, and `aviso` holds the reason. With a name, the whole path is expected to work.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("cuelga");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("aviso");
        // The re-crop starts from the name "ajustada.jpg"; PNG bytes change its ending, JPEG bytes
        // leave it, as the "reencuadre png" row of nombreSegunLosBytes shows on its own.
        QTest::newRow("png") << 200 << kPng << false << "ajustada.png"
                             << "";
        QTest::newRow("jpeg") << 200 << kJpeg << false << "ajustada.jpg"
                              << "";
        // What no decoder reads goes back whole under the old name.
        QTest::newRow("ilegible") << 200 << heicFalso() << false << "ajustada.jpg"
                                  << "";
        QTest::newRow("404") << 404 << QByteArray("{}") << false << ""
                             << "No se pudo abrir la foto guardada: estado 404";
        // A redirect is not followed: it counts as a failed download and its status is reported
        // like the 404.
        QTest::newRow("redireccion") << 302 << QByteArray() << false << ""
                                     << "No se pudo abrir la foto guardada: estado 302";
        QTest::newRow("tarda") << 200 << kPng << true << ""
                               << "No se pudo abrir la foto guardada: Tiempo de espera agotado";
        // 5000 bytes against the limit of 4096 that the test sets. The status is 200, so size
        // alone makes it fail.
        QTest::newRow("demasiado grande")
            << 200 << QByteArray(5000, 'x') << false << ""
            << "No se pudo abrir la foto guardada: " + imagenes::kDemasiadoPesada;
    }
    void reencuadrar() {
        QFETCH(int, status);
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, cuelga);
        QFETCH(QString, nombre);
        QFETCH(QString, aviso);
        guion(status, cuerpo, cuelga);
        Campo c(QStringLiteral("/uploads/platos/guardada.png"));
        // Small limits keep the test short: the row that hangs ends after 800 ms, and a body of a
        // few kilobytes is already too large. The bodies of the successful rows have to stay under
        // 4096 bytes.
        c.descarga.setLimites(800ms, 4096);
        c.recortarLoRecibido = true;
        c.estado.ajustarLaActual();
        QVERIFY(c.estado.ocupado());
        // Busy may end with the download, while the crop view is open, and start again for the
        // upload. So this wait alone does not show that all is done; the successful branch waits
        // for the upload and then for quiet once more.
        QTRY_VERIFY(!c.estado.ocupado());
        if (!nombre.isEmpty()) {
            QTRY_COMPARE(c.operaciones.subidas.size(), 1);
            QTRY_VERIFY(!c.estado.ocupado());
            QCOMPARE(c.ajustes.size(), 1);
            // The downloaded bytes reach the crop view untouched, even those that no decoder
            // reads.
            QCOMPARE(c.ajustes.first().first, cuerpo);
            QCOMPARE(c.ajustes.first().second, SelectorDeFotoState::kAyudaAlReencuadrar);
            QCOMPARE(c.operaciones.subidas.first().second, nombre);
            QCOMPARE(c.estado.direccionMostrada().value_or(QString()), QString("/uploads/platos/nueva.png"));
        } else {
            // Not an order, as above: no crop and no upload are to start.
            QTest::qWait(50);
            QVERIFY(c.ajustes.isEmpty());
            QVERIFY(c.operaciones.subidas.isEmpty());
            // A failed download must not cost the owner the picture already there.
            QCOMPARE(c.estado.direccionMostrada().value_or(QString()),
                     QString("/uploads/platos/guardada.png"));
        }
        QCOMPARE(c.avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
        // The download goes to the site root, with none of the session's headers.
        const QJsonArray pedidos = b.requests(QStringLiteral("path=/uploads/platos/guardada.png"));
        // Exactly one request: a failure is not retried and a redirect leads to no second one.
        QCOMPARE(pedidos.size(), 1);
        const QJsonObject cabeceras = pedidos.first().toObject().value("headers").toObject();
        // The back end lists header names in lower case, and the lookup in a QJsonObject is
        // case-sensitive.
        QVERIFY(!cabeceras.contains("authorization"));
        QVERIFY(!cabeceras.contains("content-type"));
    }

    // After a re-crop, an upload refused by the server says why; any other failure shows nothing.
    void fallaAlSubirElReencuadre_data() {
        QTest::addColumn<std::exception_ptr>("fallo");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("api") << falla<ApiException>(400, QStringLiteral("Formato no admitido"))
                             << "Formato no admitido";
        QTest::newRow("red") << falla<NetworkException>(QStringLiteral("La subida tardó demasiado"))
                             << "La subida tardó demasiado";
        // Unlike a first choice, where the same failure shows a notice with a prefix, here it
        // stays silent.
        QTest::newRow("otra") << falla<DecodingException>(QStringLiteral("ilegible")) << "";
    }
    void fallaAlSubirElReencuadre() {
        QFETCH(std::exception_ptr, fallo);
        QFETCH(QString, aviso);
        guion(200, kPng);
        Campo c(QStringLiteral("/uploads/platos/guardada.png"));
        c.recortarLoRecibido = true;
        c.operaciones.falloAlSubir = fallo;
        c.estado.ajustarLaActual();
        // The upload is on record before the fake pauses, so it is seen first and the end of the
        // busy state after it. The failure comes between the two.
        QTRY_COMPARE(c.operaciones.subidas.size(), 1);
        QTRY_VERIFY(!c.estado.ocupado());
        QCOMPARE(c.avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
        // The old address stays, since the new picture was never accepted.
        QCOMPARE(c.estado.direccionMostrada().value_or(QString()), QString("/uploads/platos/guardada.png"));
    }

    void nombreSegunLosBytes_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("esperado");
        // The ending follows the format of the bytes, not the name: a crop of a WebP comes out as
        // PNG and must not keep .webp. An ending that already fits is kept as written, be it .jpeg
        // or .JPG; a name without one gets it added; bytes of no known format leave the name
        // alone.
        QTest::newRow("png cortado de un webp") << "plato.webp" << kPng << "plato.png";
        QTest::newRow("jpeg se queda") << "plato.jpeg" << kJpeg << "plato.jpeg";
        QTest::newRow("jpg se queda") << "plato.JPG" << kJpeg << "plato.JPG";
        QTest::newRow("reencuadre png") << "ajustada.jpg" << kPng << "ajustada.png";
        QTest::newRow("sin extension") << "foto" << kPng << "foto.png";
        QTest::newRow("ilegible se queda") << "IMG_1.heic" << heicFalso() << "IMG_1.heic";
    }
    void nombreSegunLosBytes() {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, esperado);
        QCOMPARE(SelectorDeFotoState::nombreSegunLosBytes(nombre, bytes), esperado);
    }

    // The real field and crop view: the picture framed by the fixed square, cut at its own
    // resolution; a wheel notch zooms by 5 %.
    void recorteEnPantalla_data() {
        // `lado` is the side of the cut in pixels of the picture. The square takes the whole short
        // side of a 300 x 200 picture, so 200 without zoom. Each notch divides it by 1.05: 200 /
        // 1.05 = 190.5 and 200 / 1.1025 = 181.4. The check allows one pixel either way for
        // rounding.
        QTest::addColumn<int>("muescas");
        QTest::addColumn<int>("lado");
        QTest::newRow("sin zoom") << 0 << 200;
        QTest::newRow("una muesca") << 1 << 190;
        QTest::newRow("dos muescas") << 2 << 181;
    }
    void recorteEnPantalla() {
        QFETCH(int, muescas);
        QFETCH(int, lado);
        OperacionesFalsas ops;
        auto v = ventana(&ops);
        QVERIFY(v);
        // PNG bytes under a .webp name: the upload further down has to be called plato.png.
        selectorDeLaRaiz->archivo =
            ArchivoElegido{QStringLiteral("plato.webp"), codificar(cuadrantes(300, 200), "png")};
        v->pulsar(enLaVentana(*v, "botonElegirFoto"));
        QTRY_COMPARE(v->profundidad(), 2);
        // The page must have stopped moving before a position is taken from it; while it slides
        // in, the centre computed below would be wrong.
        QTRY_VERIFY(v->quieto());
        QQuickItem *area = v->enLaPagina("areaDeAjuste");
        QVERIFY(area);
        // The picture shows up once it is decoded. Zooming or dragging sooner would have nothing
        // to act on.
        QTRY_VERIFY(v->enLaPagina("imagenAjustable")->isVisible());
        QVERIFY(!v->enLaPagina("progresoDelAjuste")->isVisible());
        QCOMPARE(v->texto("ayudaDelAjuste"),
                 QString("Arrastra la foto y haz zoom para elegir qué parte se ve."));
        const QPointF centro = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
        for (int i = 0; i < muescas; ++i) {
            // 120 is one notch of an ordinary wheel, in Qt's eighths of a degree (15 degrees).
            // Sending the event by hand gives exact notches at the centre of the area.
            QWheelEvent rueda(centro, v->window->mapToGlobal(centro), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(v->window, &rueda);
        }
        // A drag to the right shows the left edge of the picture, never beyond it.
        QTest::mousePress(v->window, Qt::LeftButton, {}, centro.toPoint());
        // Many small moves, as a hand makes, so the drag is recognised early and then followed.
        // The total is more than the picture can give: with two notches it is 1.5 x 1.1025 = 1.65
        // frames wide, so 0.33 of a frame lies hidden on the left, about 203 pixels even for a
        // frame as tall as the 620 window.
        for (int dx = 20; dx <= 340; dx += 20)
            QTest::mouseMove(v->window, (centro + QPointF(dx, 0)).toPoint());
        QTest::mouseRelease(v->window, Qt::LeftButton, {}, (centro + QPointF(340, 0)).toPoint());

        v->pulsar("botonUsarEstaParte");
        QTRY_COMPARE(ops.subidas.size(), 1);
        QTRY_COMPARE(v->profundidad(), 1);
        const QImage subida = leer(ops.subidas.first().first);
        QCOMPARE(ops.subidas.first().second, QString("plato.png"));
        // The cut is made at the picture's own resolution, so its size tells the zoom whatever
        // size the frame has on screen.
        QVERIFY2(std::abs(subida.width() - lado) <= 1 && std::abs(subida.height() - lado) <= 1,
                 qPrintable(QString("%1x%2").arg(subida.width()).arg(subida.height())));
        // Dragged to the left edge: its left side is the top-left and bottom-left quarters.
        QVERIFY(parecido(subida.pixelColor(1, 1), kArribaIzquierda, 2));
        // Taken one pixel in from the borders, where smoothing could mix colours, and with a small
        // tolerance. Both quarters on the left side prove that the cut spans the full height
        // around the middle.
        QVERIFY(parecido(subida.pixelColor(1, subida.height() - 2), kAbajoIzquierda, 2));
        // Also waits for the upload to end. The fake is suspended in its pause until then, and
        // `ops` goes away with this function.
        QTRY_COMPARE(enLaVentana(*v, "botonElegirFoto")->property("text").toString(), QString("Cambiar"));
    }

    // A picture no decoder reads, or one too large to decode, says why instead of spinning; "Usar
    // esta parte" then sends the file whole, after the crop-failure notice.
    void ilegibleEnPantalla_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("problema");
        QTest::newRow("heic") << heicFalso() << "IMG_0001.heic" << imagenes::kNoSePudoLeer;
        // 30000 x 30000 is 900 million pixels, about 3.6 GB at four bytes each. The picture has to
        // be turned down by the size it declares, before memory is asked for.
        QTest::newRow("30000 x 30000")
            << pngQueDeclara(30000, 30000) << "bomba.png" << imagenes::kDemasiadosPixeles;
        const QByteArray png = codificar(cuadrantes(64, 64), "png");
        // The first half of a real PNG: its header is intact and its size is modest, so only
        // reading the pixels shows the damage. A half-read picture counts as unreadable.
        QTest::newRow("png cortado") << png.left(png.size() / 2) << "cortado.png" << imagenes::kNoSePudoLeer;
    }
    void ilegibleEnPantalla() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, nombre);
        QFETCH(QString, problema);
        OperacionesFalsas ops;
        auto v = ventana(&ops);
        QVERIFY(v);
        selectorDeLaRaiz->archivo = ArchivoElegido{nombre, bytes};
        v->pulsar(enLaVentana(*v, "botonElegirFoto"));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        // The text is waited for because the verdict comes after the page is open. The spinner is
        // checked next: it has to give way to the message.
        QTRY_COMPARE(v->texto("problemaDelAjuste"), problema);
        QTRY_VERIFY(v->visible("problemaDelAjuste"));
        QVERIFY(!v->enLaPagina("progresoDelAjuste")->isVisible());
        v->pulsar("botonUsarEstaParte");
        QTRY_COMPARE(ops.subidas.size(), 1);
        // Nothing was cut, so the bytes and the name go out exactly as chosen, even with an ending
        // such as .heic.
        QCOMPARE(ops.subidas.first().first, bytes);
        QCOMPARE(ops.subidas.first().second, nombre);
        QTRY_COMPARE(v->profundidad(), 1);
        // The upload ends (the fake answers an address) before the fake goes.
        QTRY_COMPARE(enLaVentana(*v, "botonElegirFoto")->property("text").toString(), QString("Cambiar"));
        QObject *avisos = v->raiz->findChild<QObject *>("snackBarHost");
        QVERIFY(avisos);
        // The notice belongs to the window and not to the page, so it can still be read after the
        // crop view has closed.
        QTRY_COMPARE(avisos->property("texto").toString(),
                     QString("No se pudo ajustar esta foto. Se va a subir completa."));
    }

    // Leaving the crop view by its cross or by "Cancelar" uploads nothing.
    void salirSinRecortar_data() {
        // The name of the button pressed: the page's own back button, shown here as a cross, or
        // the one beside the crop.
        QTest::addColumn<QString>("boton");
        QTest::newRow("cerrar") << "botonVolver";
        QTest::newRow("cancelar") << "botonCancelarAjuste";
    }
    void salirSinRecortar() {
        QFETCH(QString, boton);
        OperacionesFalsas ops;
        auto v = ventana(&ops);
        QVERIFY(v);
        selectorDeLaRaiz->archivo = ArchivoElegido{QStringLiteral("plato.png"), kPng};
        v->pulsar(enLaVentana(*v, "botonElegirFoto"));
        QTRY_COMPARE(v->profundidad(), 2);
        QTRY_VERIFY(v->quieto());
        v->pulsar(boton);
        QTRY_COMPARE(v->profundidad(), 1);
        // Not an order: an upload that must not start has nothing after it to wait for.
        QTest::qWait(100);
        QVERIFY(ops.subidas.isEmpty());
        // The field is as it was: no address, so the button does not say "Cambiar".
        QCOMPARE(enLaVentana(*v, "botonElegirFoto")->property("text").toString(), QString("Elegir"));
    }

    // The layouts: the banner's frame is 2.5:1 whatever the crop's proportion; the thumbnail 76 x 76;
    // "Ajustar" only with an upload, "Quitar" only with a removal.
    void disposiciones_data() {
        // `marco` is the expected size of the picture's frame. The banner is 500 wide in kVentana,
        // and 500 / 2.5 = 200. The test passes a proportion of 1, so a frame that followed the
        // crop would come out square and fail.
        QTest::addColumn<bool>("comoPortada");
        QTest::addColumn<bool>("conQuitar");
        QTest::addColumn<QSizeF>("marco");
        QTest::newRow("miniatura") << false << true << QSizeF(76, 76);
        QTest::newRow("portada") << true << false << QSizeF(500, 200);
    }
    void disposiciones() {
        QFETCH(bool, comoPortada);
        QFETCH(bool, conQuitar);
        QFETCH(QSizeF, marco);
        OperacionesFalsas ops;
        // Set before the window opens, so that the field finds the final value when it is created.
        ops.conQuitar = conQuitar;
        // No answer is scripted for this address, so the picture cannot be loaded, yet the address
        // itself still counts: "Cambiar" and "Ajustar" are there.
        auto v = ventana(&ops, {{"comoPortada", comoPortada},
                                {"proporcion", 1.0},
                                {"urlActual", "/uploads/platos/no-esta.png"}});
        QVERIFY(v);
        QQuickItem *m = enLaVentana(*v, "marcoDeLaFoto");
        QVERIFY(m);
        QTRY_COMPARE(QSizeF(m->width(), m->height()), marco);
        QCOMPARE(enLaVentana(*v, "botonElegirFoto")->property("text").toString(), QString("Cambiar"));
        QVERIFY(enLaVentana(*v, "botonAjustarFoto"));
        // A button that is not offered is not found at all, so null stands for "not shown".
        QCOMPARE(enLaVentana(*v, "botonQuitarFoto") != nullptr, conQuitar);
        // The stored picture is not there: the not-available icon.
        QTRY_VERIFY(enLaVentana(*v, "iconoFotoNoDisponible"));
    }

    // The crop view with its circular guide, dark, for the pictures in docs/screenshots.
    void capturaCircularOscura() {
        if (qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) QSKIP("Sin FOGONARO_CAPTURAS");
        // The theme lives in the shared root, so changing it reaches every window opened after
        // this; it is put back at the end.
        AparienciaProvider &apariencia = *root->get<AparienciaProvider>();
        apariencia.ponerTema(QStringLiteral("oscuro"));
        OperacionesFalsas ops;
        auto v = ventana(&ops, {{"circular", true}});
        QVERIFY(v);
        QImage foto = cuadrantes(900, 600);
        {
            // The painter lives in its own block so that it has finished with the image before
            // this is encoded below. The circle, 360 across in the middle of 900 x 600, lies well
            // inside the centred 600 x 600 square, so it shows whole without any drag.
            QPainter p(&foto);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(250, 240, 225));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(450, 300), 180, 180);
        }
        selectorDeLaRaiz->archivo = ArchivoElegido{QStringLiteral("logo.jpg"), codificar(foto, "jpeg")};
        v->pulsar(enLaVentana(*v, "botonElegirFoto"));
        QTRY_COMPARE(v->profundidad(), 2);
        // Waits for the decoded picture, so that the capture shows it and not the progress
        // indicator.
        QTRY_VERIFY(v->enLaPagina("imagenAjustable")->isVisible());
        capturar(*v, QStringLiteral("ajustar-foto-circular-oscuro.png"));
        apariencia.ponerTema(QStringLiteral("claro"));
    }
};

FOG_QTEST_MAIN(TestSelectorDeFoto)
#include "tst_selector_de_foto.moc"
