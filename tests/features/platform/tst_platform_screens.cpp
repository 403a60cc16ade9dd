// The operator's two pages as QML, offscreen in the application's own shell over the fake back end:
// the console's rows, search, failure with "Reintentar" and sign-out back to the sign-in; the backups
// page's alert, summary, copies, restore steps, a copy made and a copy downloaded from its button.
// With FOGONARO_CAPTURAS naming a folder it saves the console (light), the backups page with its
// alert (dark), the console in a narrow window at text scale 1.3 and both pages' failed loads in
// both themes.
#include "app/fogonaro_app.h"
#include "core/file_saver_io.h"
#include "core/net/server_address.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/platform/backups_state.h"
#include "support/abridor_falso.h"
#include "support/await_task.h"
#include "support/cara_del_fallo.h"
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
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace {

// The application's shell, as main() loads it.
const char *kVentana = R"(
import Fogonaro
Main {}
)";

// The comparison is exact, blank lines and the three-space indents included. The adjacent literals
// join into one string with no line break at the end, so an extra one in the page's text would
// fail the test.
const QString kPasos =
    QStringLiteral("1. Ensayar sin riesgo, en una base aparte:\n"
                   "   node scripts/restaurar copias/ARCHIVO.backup --base=prueba_restauracion\n"
                   "\n"
                   "2. Restaurar de verdad:\n"
                   "   node scripts/restaurar copias/ARCHIVO.backup --confirmar\n"
                   "\n"
                   "3. Devolverle los permisos a la aplicación:\n"
                   "   node scripts/preparar-rol-app");

} // namespace

// One back end and one application object serve the whole run, while the window is a local of each
// test. State kept in the application, such as the session, theme and text scale, would therefore
// carry over if init() and cleanup() did not put it back.
class TestPlatformScreens : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before root, which is built from it, so on destruction the folder outlives the
    // application object.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    // The row helpers look only inside the current page, so rows on a page lower in the stack are
    // not counted.
    struct Ventana : VentanaQml {
        // A missing item gives a marker instead of an empty string, so a failed comparison tells
        // "not there" apart from "there but blank".
        QString textoEn(QQuickItem *desde, const QString &nombre) const {
            QQuickItem *i = buscarItem(desde, nombre);
            return i ? i->property("text").toString() : QStringLiteral("<no está>");
        }
        // Looks from the root, not the current page. A closed snack bar gives an empty string even
        // if its last text is still set, so waiting on this value waits for a message that is
        // showing.
        QString aviso() const {
            auto *host = raiz->findChild<QQuickItem *>(QStringLiteral("snackBarHost"));
            return host && host->property("abierto").toBool() ? host->property("texto").toString()
                                                              : QString();
        }
        // Callers index this list, so its order matters as well as its size: the first row is
        // expected to be the demo restaurant.
        QList<QQuickItem *> filas() const {
            return visiblesQueEmpiezan(paginaActual(), QStringLiteral("restaurante"));
        }
        QList<QQuickItem *> copias() const {
            return visiblesQueEmpiezan(paginaActual(), QStringLiteral("filaDeCopia"));
        }
    };

    // Needs a session, so the tests call entrar() first. It returns the outcome instead of
    // asserting, because a failed QVERIFY in a helper leaves only the helper, while one in the
    // caller ends the test.
    bool abrir(Ventana &v) {
        if (!v.abrir(kVentana, QStringLiteral("qrc:/tst_platform_screens/Ventana.qml"), {}, true))
            return false;
        // Loading the shell is not enough: the console must also be reached, with up to 20 seconds
        // allowed for it.
        return QTest::qWaitFor([&] { return v.enLaPagina(QStringLiteral("platformScreen")) != nullptr; },
                               20000);
    }
    void entrar() {
        // A login that ends without a value counts as a failure, the same as one that gives false.
        QVERIFY(esperar(root->get<AuthProvider>()->login(kPlataforma, kClaveDemo)).valor.value_or(false));
    }
    // Does nothing unless the variable is set, so ordinary runs skip the wait below and write no
    // files.
    void capturar(Ventana &v, const QString &nombre) {
        const QString dir = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (dir.isEmpty()) return;
        // The pointer goes outside the window so that no control is drawn as hovered.
        QTest::mouseMove(v.window, QPoint(-20, -20));
        // Only for the picture: the hover fade ends; nothing is asserted on it.
        QTest::qWait(400);
        // The save reports failure when the picture cannot be written, for example because the
        // folder does not exist, and that fails the test.
        QVERIFY(v.window->grabWindow().save(QDir(dir).filePath(nombre)));
    }
    // Walks the window's whole content, not just the page. The expected names are a minimum:
    // further named controls pass, but one without a name or with a bad one fails.
    static void conNombres(Ventana &v, const QStringList &esperados) {
        const nombres_accesibles::Revision r = nombres_accesibles::revisar(v.window->contentItem());
        QVERIFY2(r.sinNombre.isEmpty(),
                 qPrintable("without a name: " + r.sinNombre.join(QStringLiteral(", "))));
        QVERIFY2(r.malNombrados.isEmpty(), qPrintable(r.malNombrados.join(QStringLiteral(", "))));
        for (const QString &esperado : esperados)
            QVERIFY2(r.nombres.contains(esperado),
                     qPrintable("no control named " + esperado + " among " + r.nombres.join(", ")));
    }
    // Shared by the data functions of both failed-load tests. The value is what ponerTema()
    // receives and also ends the picture's file name.
    static void temas() {
        QTest::addColumn<QString>("tema");
        QTest::newRow("light") << "claro";
        QTest::newRow("dark") << "oscuro";
    }
    // The failure takes the body's place as the operator's pages draw it: the message in the error
    // colour over the filled accent "Reintentar".
    static void caraEnfatica(Ventana &v, const QString &tema) {
        // The items are looked up again on each retry, so the page may still be replacing its body
        // when this starts. Only "oscuro" picks the dark palette, and it must match the theme the
        // test set beforehand.
        QTRY_COMPARE(caraDelFallo(v.enLaPagina(QStringLiteral("textoDelFallo")),
                                  v.enLaPagina(QStringLiteral("botonReintentar")),
                                  tema == "oscuro" ? AppTheme::dark() : AppTheme::light()),
                     QStringLiteral("enfatico"));
    }
    // Starts from the console, where the button is. It waits for the page to become current and
    // then for the window to settle, so callers do not read or press things in mid-transition.
    void abrirCopias(Ventana &v) {
        v.pulsar(QStringLiteral("botonCopias"));
        QTRY_COMPARE(v.paginaActual()->objectName(), QStringLiteral("backupsScreen"));
        QTRY_VERIFY(v.quieto());
    }

private slots:
    void initTestCase() {
        // The zone is fixed before the back end starts and the application is built, so local
        // dates do not depend on the machine. tzset() makes the C library take up the new value.
        qputenv("TZ", "America/Bogota");
        tzset();
        // Test mode moves the standard paths to separate locations, which keeps a run away from
        // the user's own settings and data.
        QStandardPaths::setTestModeEnabled(true);
        // The style has to be chosen before any QML that uses Qt Quick Controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        // The address is read only after the start has succeeded, and is set before the
        // application object is created.
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
    }
    // Ends the application while the back end and the folder it was built on still exist.
    void cleanupTestCase() { root.reset(); }
    // Runs before each test, data rows included. The restaurants, orders and copies the tests
    // count come from this seeding, and the look returns to light at scale 1.0 because some tests
    // change it.
    void init() {
        b.reset();
        b.control("POST", QStringLiteral("/__test/demo/plataforma"));
        b.control("POST", QStringLiteral("/__test/demo/domicilios"));
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        root->get<AparienciaProvider>()->ponerEscala(1.0);
    }
    // Also runs after a failed test, so the next one starts signed out. The tests that end the
    // session themselves leave nothing to do here.
    void cleanup() {
        if (root->get<AuthProvider>()->signedIn()) QVERIFY(esperar(root->get<AuthProvider>()->logout()).ok());
    }

    // Every restaurant with its figures and its menu's label; the search narrows them by NIT or name.
    void theConsoleListsAndSearchesTheRestaurants() {
        entrar();
        Ventana v;
        QVERIFY(abrir(v));
        QCOMPARE(v.texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Restaurantes"));
        // The rows arrive after the page does, hence the wait. The progress check below is made
        // only once they are there.
        QTRY_COMPARE(v.filas().size(), 2);
        QVERIFY(!v.visible(QStringLiteral("progresoDeLaCarga")));
        const QList<QQuickItem *> filas = v.filas();
        QCOMPARE(v.textoEn(filas[0], "titulo"), QStringLiteral("Fogonaro Demo"));
        const QString demo = v.textoEn(filas[0], "subtitulo");
        QVERIFY2(demo.startsWith(QStringLiteral(
                     "NIT 900123456-7 · 6 usuario(s) · 2 sucursal(es) · 6 pedido(s) · último ")),
                 qPrintable(demo));
        // The date changes with the day of the run, so it is left out of the fixed prefix and
        // compared here. Its format has no spaces, so it is all the text after the last one.
        QCOMPARE(demo.mid(demo.lastIndexOf(QLatin1Char(' ')) + 1),
                 QDate::currentDate().toString(QStringLiteral("d/M/yyyy")));
        QCOMPARE(v.textoEn(filas[0], "textoDelMenu"), QStringLiteral("Menú sin publicar"));
        QCOMPARE(v.textoEn(filas[1], "titulo"), QStringLiteral("Asadero La Brasa"));
        QCOMPARE(v.textoEn(filas[1], "textoDelMenu"), QStringLiteral("Menú publicado"));
        // The light palette is right here because init() set that theme. The published label must
        // carry the "ok" colour, not only the words.
        QCOMPARE(VentanaQml::buscarItem(filas[1], "etiquetaDelMenu")->property("tono").value<QColor>(),
                 AppTheme::light().estados.ok);
        conNombres(v, {"Actualizar", "Copias de seguridad", "Cerrar sesión", "Buscar por nombre o NIT"});
        capturar(v, QStringLiteral("consola-de-plataforma.png"));

        // The digits 901456 do not occur in the demo's 900123456-7, so only the other restaurant
        // stays.
        v.escribir(QStringLiteral("campoDeBusqueda"), QStringLiteral("901456"));
        QTRY_COMPARE(v.filas().size(), 1);
        QCOMPARE(v.textoEn(v.filas()[0], "titulo"), QStringLiteral("Asadero La Brasa"));
        // Capitals against the title "Fogonaro Demo" show that the search ignores case.
        v.escribir(QStringLiteral("campoDeBusqueda"), QStringLiteral("FOGONARO"));
        QTRY_COMPARE(v.filas().size(), 1);
        QCOMPARE(v.textoEn(v.filas()[0], "titulo"), QStringLiteral("Fogonaro Demo"));
        QVERIFY(!v.visible(QStringLiteral("sinCoincidencias")));
        v.escribir(QStringLiteral("campoDeBusqueda"), QStringLiteral("zzz"));
        QTRY_VERIFY(v.visible(QStringLiteral("sinCoincidencias")));
        QCOMPARE(v.texto(QStringLiteral("sinCoincidencias")), QStringLiteral("Ningún restaurante coincide."));
        QCOMPARE(v.filas().size(), 0);
    }

    // Unreachable: the body is the reason in the error colour and a filled "Reintentar", which loads
    // again; in both themes.
    void unreachableShowsTheReasonAndRetries_data() { temas(); }
    void unreachableShowsTheReasonAndRetries() {
        QFETCH(QString, tema);
        root->get<AparienciaProvider>()->ponerTema(tema);
        // Scripted before the window opens, since the console loads as it appears. With one drop
        // only, the retry further down reaches the seeded data and finds two rows.
        b.script({{"method", "GET"}, {"path", "/platform/tenants"}, {"drop", true}, {"times", 1}});
        entrar();
        Ventana v;
        QVERIFY(abrir(v));
        QTRY_VERIFY(v.visible(QStringLiteral("falloDeCarga")));
        QCOMPARE(v.texto(QStringLiteral("textoDelFallo")),
                 QStringLiteral("No hay conexión con el servidor."));
        caraEnfatica(v, tema);
        capturar(v, QStringLiteral("fallo-de-carga-consola-") + tema + QStringLiteral(".png"));
        // The search goes away with the list, but the bar's refresh stays usable.
        QVERIFY(!v.visible(QStringLiteral("campoDeBusqueda")));
        QVERIFY(v.enLaPagina(QStringLiteral("botonActualizar"))->isEnabled());
        v.pulsar(QStringLiteral("botonReintentar"));
        QTRY_COMPARE(v.filas().size(), 2);
        QVERIFY(!v.visible(QStringLiteral("falloDeCarga")));
    }

    // An empty list is a successful answer, so it must end the progress and show the same item as
    // a search without matches, not the failure.
    void noTenantsAtAll() {
        b.script({{"method", "GET"}, {"path", "/platform/tenants"}, {"body", QJsonArray{}}});
        entrar();
        Ventana v;
        QVERIFY(abrir(v));
        QTRY_VERIFY(v.visible(QStringLiteral("sinCoincidencias")));
        QVERIFY(!v.visible(QStringLiteral("progresoDeLaCarga")));
    }

    void signingOutReturnsToTheSignIn() {
        entrar();
        Ventana v;
        QVERIFY(abrir(v));
        v.pulsar(QStringLiteral("botonCerrarSesion"));
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("loginScreen")));
        QVERIFY(!root->get<AuthProvider>()->signedIn());
    }

    // The session ending while the backups show (it expired, say) takes the page along: the sign-in
    // is what shows, with nothing over it.
    void theBackupsPageGoesWithTheSession() {
        entrar();
        Ventana v;
        QVERIFY(abrir(v));
        abrirCopias(v);
        // Called on the provider directly, not through a button, so the page has to react to a
        // change it did not start.
        QVERIFY(esperar(root->get<AuthProvider>()->logout()).ok());
        QTRY_VERIFY(v.enLaPagina(QStringLiteral("loginScreen")));
        QTRY_VERIFY(v.quieto());
        // Depth 1 means the sign-in stands alone, with neither the console nor the backups left in
        // the stack. It is read after the window settles, when the transition is over.
        QCOMPARE(v.profundidad(), 1);
    }

    // The shield opens the backups: the alert, the summary, the copies and the restore steps; a copy
    // made from its button, and one downloaded from its row.
    void theBackupsPage() {
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("oscuro"));
        entrar();
        Ventana v;
        QVERIFY(abrir(v));
        abrirCopias(v);
        QTRY_COMPARE(v.copias().size(), 3);
        QCOMPARE(v.texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Copias de seguridad"));
        QVERIFY(v.visible(QStringLiteral("alerta")));
        // The age depends on when the test runs, so only the fixed wording around the number is
        // compared here and in the summary.
        QVERIFY(v.texto(QStringLiteral("motivoDeAlerta"))
                    .startsWith(QStringLiteral("La última copia es de hace ")));
        QVERIFY(v.texto(QStringLiteral("ultimaCopia")).endsWith(QStringLiteral(" día(s)")));
        QCOMPARE(v.texto(QStringLiteral("copiasGuardadas")), QStringLiteral("3 (se conservan 14)"));
        QCOMPARE(v.texto(QStringLiteral("carpeta")), QStringLiteral("/srv/fogonaro/copias"));
        QCOMPARE(v.texto(QStringLiteral("notaDiaria")),
                 QStringLiteral("Se hace una copia automática todos los días a las 3 de la mañana."));
        QVERIFY(!v.visible(QStringLiteral("sinCopias")));
        QCOMPARE(v.enLaPagina(QStringLiteral("botonCrearCopia"))->property("texto").toString(),
                 QStringLiteral("Crear copia ahora"));
        // The restore steps exactly, selectable, and copied as the plain lines they are.
        QQuickItem *pasos = v.enLaPagina(QStringLiteral("pasosParaRestaurar"));
        // The steps are checked twice: the property holds the source text, while getText() below
        // reads what the control really contains and a user would copy.
        QCOMPARE(pasos->property("pasos").toString(), kPasos);
        QVERIFY(pasos->property("readOnly").toBool());
        QVERIFY(pasos->property("selectByMouse").toBool());
        QString copiado;
        // The end position is the control's own length, so the whole text is taken. The return and
        // argument types must match the QML method's, or the call fails.
        QVERIFY(QMetaObject::invokeMethod(pasos, "getText", Q_RETURN_ARG(QString, copiado), Q_ARG(int, 0),
                                          Q_ARG(int, pasos->property("length").toInt())));
        // getText gives the document's paragraph separators, which a copy turns into line breaks.
        copiado.replace(QChar(0x2029), QLatin1Char('\n'));
        QCOMPARE(copiado, kPasos);
        conNombres(v, {"Volver", "Actualizar", "Crear copia ahora", "Descargar", "Cómo restaurar"});
        capturar(v, QStringLiteral("copias-de-seguridad-oscuro.png"));

        v.pulsar(QStringLiteral("botonCrearCopia"));
        QTRY_VERIFY2(v.aviso().startsWith(QStringLiteral("Copia creada y verificada: fogonaro-")),
                     qPrintable(v.aviso()));
        // Three seeded copies plus the new one. As the newest is now minutes old at most, the
        // alert goes and the summary changes with it.
        QTRY_COMPARE(v.copias().size(), 4);
        QVERIFY(!v.visible(QStringLiteral("alerta")));
        QCOMPARE(v.texto(QStringLiteral("ultimaCopia")), QStringLiteral("hace menos de una hora"));
        // The file name is whatever follows the fixed prefix. The snack bar must still be open,
        // since aviso() is empty otherwise.
        const QString nueva = v.aviso().mid(QStringLiteral("Copia creada y verificada: ").size());
        // The new copy comes first in the list, which is why the download below presses the button
        // of row 0.
        QCOMPARE(v.textoEn(v.copias()[0], "nombre"), nueva);

        // Its download, into a folder of the test's own.
        AbridorFalso abridor;
        const QString descargas = carpeta.filePath(QStringLiteral("Descargas"));
        // Gives null if the property holds no BackupsState, which the next check catches before it
        // is used.
        auto *estado = v.paginaActual()->property("estadoDeLaPagina").value<BackupsState *>();
        QVERIFY(estado);
        // Replaced before the button is pressed, so the file goes to the test's folder and the
        // opening is only recorded. The folder and the opener are locals captured by reference, so
        // this function must not run after the test ends.
        estado->setGuardar([&](QByteArray bytes, QString nombre) {
            return descargas::saveAndOpenFileEn(std::move(bytes), std::move(nombre), descargas, abridor);
        });
        v.pulsar(VentanaQml::buscarItem(v.copias()[0], QStringLiteral("botonDescargar")));
        const QString ruta = QDir::toNativeSeparators(QDir(descargas).filePath(nueva));
        // The creation message may still be showing, so this waits until the new one has taken its
        // place.
        QTRY_COMPARE(v.aviso(), QStringLiteral("Guardada en ") + ruta);
        QVERIFY(QFile::exists(ruta));
        // Comparing the whole list proves the file was opened exactly once, with the same native
        // path the message shows.
        QCOMPARE(abridor.abiertos, QStringList{ruta});
    }

    // "alerta" false shows no box even with a reason; no copies reads "Ninguna" and the empty text.
    void noAlertBoxForFalseAndNoCopies() {
        // The reason is filled in on purpose, so a page that decided by the text instead of the
        // flag would fail. The null hours go with the summary's "Ninguna".
        b.script(
            {{"method", "GET"},
             {"path", "/platform/backups"},
             {"body",
              json(
                  R"({"estado":{"alerta":false,"motivoDeAlerta":"Todo bien, pero...","horasDesdeLaUltima":null,
                                   "cantidad":0,"conservar":14,"carpeta":"/copias"},"copias":[]})")}});
        entrar();
        Ventana v;
        QVERIFY(abrir(v));
        abrirCopias(v);
        QTRY_VERIFY(v.visible(QStringLiteral("sinCopias")));
        QCOMPARE(v.texto(QStringLiteral("sinCopias")), QStringLiteral("Todavía no hay ninguna copia."));
        QVERIFY(v.visible(QStringLiteral("resumen")));
        QVERIFY(!v.visible(QStringLiteral("alerta")));
        QCOMPARE(v.texto(QStringLiteral("ultimaCopia")), QStringLiteral("Ninguna"));
        QCOMPARE(v.copias().size(), 0);
    }

    void theBackupsPageUnreachable_data() { temas(); }
    void theBackupsPageUnreachable() {
        QFETCH(QString, tema);
        root->get<AparienciaProvider>()->ponerTema(tema);
        entrar();
        Ventana v;
        QVERIFY(abrir(v));
        // Scripted after the console is up and before the page opens, because opening it sends the
        // request. The single drop lets the retry succeed with the three seeded copies.
        b.script({{"method", "GET"}, {"path", "/platform/backups"}, {"drop", true}, {"times", 1}});
        abrirCopias(v);
        QTRY_VERIFY(v.visible(QStringLiteral("falloDeCarga")));
        QCOMPARE(v.texto(QStringLiteral("textoDelFallo")),
                 QStringLiteral("No hay conexión con el servidor."));
        caraEnfatica(v, tema);
        capturar(v, QStringLiteral("fallo-de-carga-copias-") + tema + QStringLiteral(".png"));
        v.pulsar(QStringLiteral("botonReintentar"));
        QTRY_COMPARE(v.copias().size(), 3);
    }

    // A narrow window at the largest text: every row within the window, its menu label under its
    // figures.
    void theConsoleInANarrowWindow() {
        root->get<AparienciaProvider>()->ponerEscala(1.3);
        entrar();
        Ventana v;
        QVERIFY(abrir(v));
        // Resized after loading, so the rows must adapt to a change of width and not just start
        // out narrow.
        v.window->resize(380, 760);
        QTRY_COMPARE(v.filas().size(), 2);
        // The rows settle into the narrow width once the window's layouts have run.
        const auto dentro = [&v] {
            for (QQuickItem *fila : v.filas()) {
                // Scene coordinates are measured from the window's left edge, so 380 below must
                // stay equal to the width set above. A row starting at 12 and 356 wide ends at 368
                // and passes; one 380 wide would end at 392 and fail. With no rows this returns
                // true, which is why their count is awaited first.
                const QRectF r = fila->mapRectToScene(QRectF(0, 0, fila->width(), fila->height()));
                if (r.left() < 0 || r.right() > 380) return false;
            }
            return true;
        };
        QTRY_VERIFY(dentro());
        for (QQuickItem *fila : v.filas()) {
            QQuickItem *chip = VentanaQml::buscarItem(fila, QStringLiteral("etiquetaDelMenu"));
            QQuickItem *subtitulo = VentanaQml::buscarItem(fila, QStringLiteral("subtitulo"));
            // Compares the label's top with the bottom edge of the figures. If the figures end at
            // 60, a label at 64 passes and one beside them at 40 does not.
            QTRY_VERIFY(chip->mapToScene(QPointF()).y() >=
                        subtitulo->mapToScene(QPointF(0, subtitulo->height())).y());
        }
        capturar(v, QStringLiteral("consola-angosta-escala-1-3.png"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so its generated moc code is included below, after
// the full definition it needs.
FOG_QTEST_MAIN(TestPlatformScreens)
#include "tst_platform_screens.moc"
