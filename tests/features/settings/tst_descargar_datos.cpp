// "Descargar mis datos" against the fake back end: the file name (slug and the local day at the moment
// of saving, on a clock and zone of the test's own), the refusals with and without a message, a reply
// that never starts, a folder that cannot be written, and the page offscreen: its texts while the
// server packs the file, the saved path, and a download that still saves and opens after the page
// closed. With FOGONARO_CAPTURAS naming a folder it saves the page while the file is
// packed and after it was saved.
#include "app/fogonaro_app.h"
#include "core/file_saver_io.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/reloj.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/settings/descargar_datos_state.h"
#include "features/settings/tenant_settings_provider.h"
#include "support/abridor_falso.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QDir>
#include <QFile>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <ctime>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The page under test is opened over a plain page named "debajo", so closing it leaves the
// Navegador a page to return to. It is declared as a Component and goes up when the test calls
// abrirDescargar by name, which lets the test set things up first.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import Fogonaro

ApplicationWindow {
    width: 720
    height: 900
    visible: true

    Navegador {
        id: navegador
        objectName: "navegador"
        anchors.fill: parent
        initialItem: Page { objectName: "debajo" }
    }
    Component { id: descargar; DescargarDatosScreen {} }
    function abrirDescargar() { navegador.abrir(descargar) }
    SnackBarHost { objectName: "snackBarHost" }
}
)";

// An unreadable file gives a marker text and not empty bytes. exportDelServidor gives empty bytes
// when its request fails, so without the marker a missing file and a failed request would compare
// as equal.
QByteArray leer(const QString &ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se pudo leer>");
}

} // namespace

// One fake back end and one app serve all the tests of the class; init() puts back the scripts,
// the clock, the time limits and the session between them. A test that changes one of these can
// leave it changed, but anything else it alters in the app has to be undone by the test itself.
class TestDescargarDatos : public QObject {
    Q_OBJECT
    TestBackend b;
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    TenantSettingsProvider &ajustes() { return *root->get<TenantSettingsProvider>(); }
    AuthProvider &auth() { return *root->get<AuthProvider>(); }

    // What the server packs, as the client received it.
    QByteArray exportDelServidor() {
        // A fresh request through the app's own client, so it also uses up a script with times 1
        // that is still waiting for this path. Call it after the download under test has taken its
        // scripted reply.
        const auto r = esperar(root->api().getBytes(QStringLiteral("/tenants/export")));
        return r.ok() ? *r.valor : QByteArray();
    }
    // Saves into `destino` with `abridor`, as saveAndOpenFile does into Downloads.
    static DescargarDatosState::Guardar en(const QString &destino, AbridorFalso &abridor) {
        // The folder is copied into the function, but the opener is held by reference. The opener
        // must therefore outlive any download started with it, including one that goes on after
        // its page is gone.
        return [destino, &abridor](QByteArray bytes, QString nombre) {
            return descargas::saveAndOpenFileEn(std::move(bytes), std::move(nombre), destino, abridor);
        };
    }
    static void capturar(VentanaQml &v, const QString &nombre) {
        // Without the variable it returns at once, so an ordinary run does not pay for the wait
        // below.
        const QString dir = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (dir.isEmpty()) return;
        // The pointer goes outside the window so that no hover effect shows in the picture.
        QTest::mouseMove(v.window, QPoint(-20, -20));
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(400);
        // A failed check here returns from this helper alone; the failure is recorded, but the
        // calling test runs on.
        QVERIFY(v.window->grabWindow().save(QDir(dir).filePath(nombre)));
    }
    // Runs the event loop until the state is idle and gives false after 20 seconds. That is well
    // above the 8 second limit set in init(), so a request cut off by that limit still ends within
    // the wait.
    static bool termina(DescargarDatosState &e) {
        return QTest::qWaitFor([&] { return !e.ocupado(); }, 20000);
    }

private slots:
    void initTestCase() {
        // The zone is set before any local time is used, and tzset() makes the C library read it
        // again. Bogotá is five hours behind UTC all year, so the dates expected below do not
        // depend on the zone of the machine.
        qputenv("TZ", "America/Bogota");
        tzset();
        // Test mode moves the standard folders to places of their own, away from the user's real
        // data.
        QStandardPaths::setTestModeEnabled(true);
        // Qt Quick Controls takes its style when the first QML that imports it is loaded, so the
        // style has to be chosen before any window opens.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        // The address is read after this check, because it means something only once the server
        // has started.
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
        root->api().setTimeLimits(8s, 60s);
    }
    void cleanupTestCase() {
        reloj::fijar({});
        // The app is destroyed here explicitly, while the back end and the temporary folder it was
        // given still exist.
        root.reset();
    }
    void init() {
        // The reset comes before the login, so a script left over from an earlier test cannot
        // answer this session's requests.
        b.reset();
        reloj::fijar({});
        // failuresShowTheirMessageAndWriteNothing shortens the first limit to 1500 ms, so it is
        // put back for the test that follows.
        root->api().setTimeLimits(8s, 60s);
        QVERIFY(esperar(auth().login(kAdmin, kClaveDemo)).valor.value_or(false));
        // The file name is built from the business name held by this provider, so the settings
        // must be loaded before a download.
        QVERIFY(esperar(ajustes().load()).ok());
    }
    void cleanup() {
        if (auth().signedIn()) QVERIFY(esperar(auth().logout()).ok());
    }

    // The rows fix the rule: lower case first, then every run of characters other than a-z and 0-9
    // becomes one dash, dashes at the ends go, and an empty result becomes "restaurante".
    void theSlugOfTheBusinessName_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("slug");
        QTest::newRow("words") << "La Esquina del Sabor"
                               << "la-esquina-del-sabor";
        // In "café ñandú" the run "é ñ" becomes a single dash and the closing "ú" is dropped with
        // the end, which leaves "caf-and".
        QTest::newRow("accents and eñe become dashes") << "Café Ñandú"
                                                       << "caf-and";
        QTest::newRow("digits and punctuation") << "Pizza 24/7!!"
                                                << "pizza-24-7";
        // All of it is separators, so nothing is left after trimming and the fallback applies.
        QTest::newRow("only spaces and dashes") << "  - -- "
                                                << "restaurante";
        QTest::newRow("empty") << ""
                               << "restaurante";
        QTest::newRow("only accents") << "Ñáé"
                                      << "restaurante";
        // The leading "--¡" and the trailing "!--" vanish, while the comma and the space between
        // the words make one dash.
        QTest::newRow("runs at both ends") << "--¡Hola, Mundo!--"
                                           << "hola-mundo";
        QTest::newRow("upper case and underscores") << "EL_FOGÓN 2"
                                                    << "el-fog-n-2";
    }
    void theSlugOfTheBusinessName() {
        QFETCH(QString, nombre);
        QFETCH(QString, slug);
        QCOMPARE(DescargarDatosState::slug(nombre), slug);
    }

    // The day in the name is the local calendar day when the file is saved: at 23:59 in Bogotá the
    // UTC day is already the next one.
    void theNameCarriesTheLocalDayOfSaving_data() {
        QTest::addColumn<QDateTime>("ahora");
        QTest::addColumn<QString>("negocio");
        QTest::addColumn<QString>("archivo");
        // A QDateTime built without a zone is local time; 23:59 on the 7th in Bogotá is 04:59 UTC
        // on the 8th.
        QTest::newRow("local 23:59, UTC already the 8th")
            << QDateTime(QDate(2025, 3, 7), QTime(23, 59)) << "La Esquina del Sabor"
            << "fogonaro-la-esquina-del-sabor-2025-03-07.zip";
        // The value itself holds the date 8, so the 7 in the name appears only if the time is
        // converted to local before its day is taken.
        QTest::newRow("the same instant given in UTC")
            << QDateTime(QDate(2025, 3, 8), QTime(4, 59), Qt::UTC) << "La Esquina del Sabor"
            << "fogonaro-la-esquina-del-sabor-2025-03-07.zip";
        // The other side of the boundary: thirty seconds into the new local year the name already
        // carries 2026-01-01.
        QTest::newRow("just after local midnight")
            << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 30)) << "Pizza 24/7!!"
            << "fogonaro-pizza-24-7-2026-01-01.zip";
        QTest::newRow("no name") << QDateTime(QDate(2025, 12, 31), QTime(12, 0)) << ""
                                 << "fogonaro-restaurante-2025-12-31.zip";
    }
    void theNameCarriesTheLocalDayOfSaving() {
        QFETCH(QDateTime, ahora);
        QFETCH(QString, negocio);
        QFETCH(QString, archivo);
        // The current settings are the base of the scripted reply, so only the business name
        // differs from what the back end would send.
        const QJsonObject actuales = esperar(root->api().get(QStringLiteral("/tenants/settings")))
                                         .valor.value_or(QJsonValue())
                                         .toObject();
        QJsonObject cambiados = actuales;
        cambiados.insert(QStringLiteral("businessName"), negocio);
        // The script answers a single request, the load() below; later reads of the settings get
        // the back end's own reply again.
        b.script(
            QJsonObject{{"method", "GET"}, {"path", "/tenants/settings"}, {"body", cambiados}, {"times", 1}});
        QVERIFY(esperar(ajustes().load()).ok());
        QCOMPARE(ajustes().businessName(), negocio);
        reloj::fijar([ahora] { return ahora; });

        QTemporaryDir destino;
        AbridorFalso abridor;
        DescargarDatosState estado(root->api(), ajustes());
        estado.setGuardar(en(destino.path(), abridor));
        estado.descargar();
        // The state is busy as soon as descargar() returns, before the event loop has run.
        QVERIFY(estado.ocupado());
        QVERIFY(termina(estado));
        QVERIFY2(!estado.hayError(), qPrintable(estado.error().value_or(QString())));
        const QString ruta = QDir(destino.path()).filePath(archivo);
        QCOMPARE(estado.ruta().value_or(QString()), ruta);
        QCOMPARE(abridor.abiertos, QStringList{ruta});
        QCOMPARE(leer(ruta), exportDelServidor());
        // These four bytes open a ZIP entry. The check also rules out two equal but empty or
        // non-ZIP bodies.
        QVERIFY(leer(ruta).startsWith("PK\x03\x04"));
    }

    // Two downloads on one day write one file; the second replaces the first.
    void aSecondDownloadTheSameDayReplacesTheFirst() {
        // With the clock fixed, both downloads get the same name even if the real day changes
        // during the test.
        reloj::fijar([] { return QDateTime(QDate(2025, 3, 7), QTime(10, 0)); });
        QTemporaryDir destino;
        AbridorFalso abridor;
        DescargarDatosState estado(root->api(), ajustes());
        estado.setGuardar(en(destino.path(), abridor));
        // A body unlike the real export, so that the contents show which of the two downloads
        // wrote the file.
        const QByteArray primero("PK\x05\x06 primero", 13);
        // The body travels as base64 because it holds control bytes. It is served once, so the
        // second download gets the real export.
        b.script({{"method", "GET"},
                  {"path", "/tenants/export"},
                  {"rawBodyBase64", QString::fromLatin1(primero.toBase64())},
                  {"contentType", "application/zip"},
                  {"times", 1}});
        estado.descargar();
        QVERIFY(termina(estado));
        const QString ruta = estado.ruta().value_or(QString());
        QCOMPARE(leer(ruta), primero);
        estado.descargar();
        QVERIFY(estado.ocupado());
        // The old path is dropped when the new download starts, not when it ends, so the page
        // cannot show a stale place while it waits.
        QVERIFY(!estado.hayRuta());
        QVERIFY(termina(estado));
        QCOMPARE(estado.ruta().value_or(QString()), ruta);
        QCOMPARE(leer(ruta), exportDelServidor());
        // One entry in the folder means the second file took the name of the first and no numbered
        // copy was made.
        QCOMPARE(QDir(destino.path()).entryList(QDir::Files), QStringList{QFileInfo(ruta).fileName()});
    }

    // Nothing is written when the server refuses or does not answer; the button is usable again.
    void failuresShowTheirMessageAndWriteNothing_data() {
        // The server's message is shown when it has text; otherwise the error carries the HTTP
        // status, as in "Error de red (500)".
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused with a message")
            << QJsonObject{{"status", 403},
                           {"body", QJsonObject{{"message", "Solo un administrador puede descargar"}}}}
            << "Solo un administrador puede descargar";
        QTest::newRow("refused without a message") << QJsonObject{{"status", 500},
                                                                  {"rawBody", "Internal Server Error"},
                                                                  {"contentType", "text/plain"}}
                                                   << "Error de red (500)";
        // Two spaces count as no message, so the status is shown instead of an empty-looking
        // error.
        QTest::newRow("a blank message")
            << QJsonObject{{"status", 503}, {"body", QJsonObject{{"message", "  "}}}} << "Error de red (503)";
        QTest::newRow("a reply that never starts")
            << QJsonObject{{"hang", true}} << "Tiempo de espera agotado";
    }
    void failuresShowTheirMessageAndWriteNothing() {
        QFETCH(QJsonObject, guion);
        QFETCH(QString, error);
        // The row that hangs ends when this first limit runs out, so it costs 1.5 seconds and not
        // 8.
        root->api().setTimeLimits(1500ms, 60s);
        guion.insert("method", "GET");
        guion.insert("path", "/tenants/export");
        // One use only: the retry at the end of the test must reach the real export.
        guion.insert("times", 1);
        b.script(guion);
        QTemporaryDir destino;
        AbridorFalso abridor;
        DescargarDatosState estado(root->api(), ajustes());
        estado.setGuardar(en(destino.path(), abridor));
        estado.descargar();
        QVERIFY(termina(estado));
        QCOMPARE(estado.error().value_or(QStringLiteral("<sin error>")), error);
        QVERIFY(!estado.hayRuta());
        // Hidden files are listed too, so a partial file under a dotted name would also be found.
        QVERIFY(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(abridor.abiertos.isEmpty());
        // The next try clears the error and succeeds.
        estado.descargar();
        QVERIFY(!estado.hayError());
        QVERIFY(termina(estado));
        QVERIFY2(estado.hayRuta(), qPrintable(estado.error().value_or(QString())));
    }

    // A folder that cannot be written, or an opener that fails, is a saving failure with its reason.
    void aFileThatCannotBeSavedSaysWhy() {
        QTemporaryDir destino;
        const QString bloqueo = QDir(destino.path()).filePath(QStringLiteral("no-es-carpeta"));
        {
            // The inner block closes the file, so its byte is written out before the download
            // tries to use the path as a folder.
            QFile f(bloqueo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        AbridorFalso abridor;
        DescargarDatosState estado(root->api(), ajustes());
        // The "folder" is a file: nothing can be written under it.
        estado.setGuardar(en(QDir(bloqueo).filePath(QStringLiteral("dentro")), abridor));
        estado.descargar();
        QVERIFY(termina(estado));
        QVERIFY2(
            estado.error().value_or(QString()).startsWith(QStringLiteral("No se pudo guardar el archivo: ")),
            qPrintable(estado.error().value_or(QStringLiteral("<sin error>"))));
        // Something must follow the fixed prefix. Its wording is not compared, since only the
        // presence of a reason matters here. The check above has already proved that an error is
        // set.
        QVERIFY(estado.error()->size() > QStringLiteral("No se pudo guardar el archivo: ").size());
        QVERIFY(!estado.hayRuta());
        QVERIFY(abridor.abiertos.isEmpty());
    }

    // The page as a person sees it: the button's own label while the file is packed, the note, then
    // the place it was saved; closing the page mid-download still saves and opens the file.
    void thePageWhileDownloadingAndAfterLeavingIt() {
        reloj::fijar([] { return QDateTime(QDate(2025, 3, 7), QTime(9, 30)); });
        // The folder and the opener are declared before the window, so they are destroyed after
        // it; the saving function keeps a reference to the opener.
        QTemporaryDir destino;
        AbridorFalso abridor;
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_descargar_datos/Ventana.qml"), {}, false));
        QMetaObject::invokeMethod(v.raiz.get(), "abrirDescargar");
        QTRY_COMPARE(v.paginaActual()->objectName(), QStringLiteral("descargarDatosScreen"));
        QTRY_VERIFY(v.quieto());
        auto *estado = v.paginaActual()->findChild<DescargarDatosState *>(QStringLiteral("estado"));
        QVERIFY(estado);
        // The replacement goes in before the button is pressed; otherwise the page would save into
        // the real Downloads folder.
        estado->setGuardar(en(destino.path(), abridor));

        const nombres_accesibles::Revision r = nombres_accesibles::revisar(v.window->contentItem());
        QVERIFY2(r.sinNombre.isEmpty(), qPrintable(r.sinNombre.join(", ")));
        QVERIFY(r.nombres.contains(QStringLiteral("Descargar mis datos")));
        QCOMPARE(v.texto("etiquetaDescargar"), QStringLiteral("Descargar mis datos"));
        QVERIFY(!v.visible("notaDeEspera"));
        QVERIFY(!v.visible("filaListo"));
        // Every icon of the page is one glyph of the icon font, not its name spelled out.
        for (const char *punto : {"puntoFotos", "puntoSinClaves", "puntoArchivos", "puntoSoloLectura"}) {
            QQuickItem *icono = VentanaQml::buscarItem(v.enLaPagina(punto), QStringLiteral("icono"));
            QVERIFY2(icono, punto);
            const double ancho = icono->property("contentWidth").toDouble();
            // For a nominal size of 19 the width must lie between 9.5 and 28.5. A name written out
            // in letters would be several characters wide and exceed that.
            QVERIFY2(ancho > 19 / 2.0 && ancho < 19 * 1.5,
                     qPrintable(QStringLiteral("%1: %2").arg(punto).arg(ancho)));
        }

        // The server packs the file while the page is looked at.
        const QString empaque = b.script({{"method", "GET"},
                                          {"path", "/tenants/export"},
                                          {"passthrough", true},
                                          {"hold", true},
                                          {"times", 1}});
        v.pulsar(QStringLiteral("botonDescargar"));
        QTRY_COMPARE(v.texto("etiquetaDescargar"), QStringLiteral("Preparando el archivo…"));
        QVERIFY(!v.enLaPagina("botonDescargar")->isEnabled());
        QVERIFY(v.visible("progresoDescargar"));
        QVERIFY(v.visible("notaDeEspera"));
        // The request must have reached the back end before release(), or there would be nothing
        // to let go and the count of 1 below would fail.
        QTRY_COMPARE(b.held(empaque), 1);
        capturar(v, QStringLiteral("descargar-mis-datos-preparando.png"));
        QCOMPARE(v.texto("etiquetaDescargar"), QStringLiteral("Preparando el archivo…"));
        QCOMPARE(b.release(empaque), 1);
        // The first "fogonaro-" is the fixed prefix; "fogonaro-demo" is the slug of the demo
        // business name.
        const QString ruta =
            QDir(destino.path()).filePath(QStringLiteral("fogonaro-fogonaro-demo-2025-03-07.zip"));
        QTRY_VERIFY(v.visible("filaListo"));
        QCOMPARE(v.texto("textoListo"), QStringLiteral("Listo. Quedó en ") + ruta);
        QCOMPARE(v.texto("etiquetaDescargar"), QStringLiteral("Descargar mis datos"));
        QVERIFY(v.enLaPagina("botonDescargar")->isEnabled());
        QVERIFY(!v.visible("notaDeEspera"));
        QCOMPARE(abridor.abiertos, QStringList{ruta});
        capturar(v, QStringLiteral("descargar-mis-datos.png"));

        // Again, and the page closes while the server is still packing.
        QVERIFY(QFile::remove(ruta));
        abridor.abiertos.clear();
        const QString segundo = b.script({{"method", "GET"},
                                          {"path", "/tenants/export"},
                                          {"passthrough", true},
                                          {"hold", true},
                                          {"times", 1}});
        v.pulsar(QStringLiteral("botonDescargar"));
        QTRY_VERIFY(v.visible("notaDeEspera"));
        QTRY_COMPARE(b.held(segundo), 1);
        // The QPointer turns null when the state is destroyed, which is how the test knows that
        // the page is really gone and not just hidden.
        const QPointer<DescargarDatosState> vivo(estado);
        QVariant cerro;
        // A QML function takes and returns QVariant when called from C++, hence the empty argument
        // and the variant for the result.
        QVERIFY(QMetaObject::invokeMethod(v.navegador(), "cerrar", Q_RETURN_ARG(QVariant, cerro),
                                          Q_ARG(QVariant, QVariant())));
        QVERIFY(cerro.toBool());
        QTRY_COMPARE(v.paginaActual()->objectName(), QStringLiteral("debajo"));
        // The state must be gone before the reply is released. Otherwise the download could finish
        // while the page still existed and the case would not be tested.
        QTRY_VERIFY(!vivo);
        QVERIFY(abridor.abiertos.isEmpty());
        QCOMPARE(b.release(segundo), 1);
        // The file is saved and opened with the state already destroyed, so the running download
        // must not depend on it.
        QTRY_COMPARE(abridor.abiertos, QStringList{ruta});
        QCOMPARE(leer(ruta), exportDelServidor());
    }
};

// The class with Q_OBJECT lives in a .cpp, so its moc output is included at the end, where the
// class is already defined.
FOG_QTEST_MAIN(TestDescargarDatos)
#include "tst_descargar_datos.moc"
