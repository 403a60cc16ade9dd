// The new-version notice: comparing versions, choosing the installer's address, reading the site's
// manifest from the fake back end (every way it can go wrong, and its 6-second limit), the notice's
// state, and the wrapper keeping its content through showing and dismissing the banner.
#include "app/fogonaro_app.h"
#include "core/actualizaciones.h"
#include "core/con_aviso_de_version_state.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/navegador_falso.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QCoro/QCoroTimer>
#include <QJsonDocument>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
// Text that is not a JSON object yields an empty object and no error, so a typo in a row's literal
// would be published as a manifest without a version.
QJsonObject objeto(const QString &texto) {
    return QJsonDocument::fromJson(texto.toUtf8()).object();
}
} // namespace

// One fake back end and one app are built in initTestCase and shared by all the tests; init puts
// them back to a known state before each test and each data row. The look for a version reaches
// the back end through ServerAddress, and addresses opened from the notice end up in the fake
// browser's list. The tests climb from the plain comparison, through the request, to the state
// object and finally the QML wrapper.
class TestActualizaciones : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before root, so the folder is removed after the app that was given it is destroyed.
    QTemporaryDir carpeta;
    // Null until initTestCase has built it and again after cleanupTestCase; navegador()
    // dereferences it without a check.
    std::unique_ptr<FogonaroApp> root;

    // The expected fallback when a manifest gives no usable installer. It is put together on each
    // call because the address comes from the running back end.
    QString instaladorDelSitio() const { return b.root() + QStringLiteral("/descargas/FogonaroSetup.exe"); }
    void publicar(const QJsonObject &manifiesto) {
        b.control("PUT", QStringLiteral("/__test/version"), manifiesto);
    }
    // The cast is unchecked: it holds as long as plataformaDePrueba gives the app a
    // NavegadorFalso.
    NavegadorFalso &navegador() { return static_cast<NavegadorFalso &>(root->navegadorWeb()); }

private slots:
    void initTestCase() {
        // Qt Quick Controls takes its style when the first QML importing it loads, so this has to
        // come before any window is opened.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        // A failure returns from here before the app is built, and QTest then runs none of the
        // tests, so none of them meets a null root.
        QVERIFY2(b.start(), qPrintable(b.error()));
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
    }
    // Destroys the app while the back end and the folder still exist. If the back end did not
    // start, root is null and the reset does nothing.
    void cleanupTestCase() { root.reset(); }
    void init() {
        b.reset();
        // Set again each time because noSiteMeansNoNotice leaves the address pointing at a port
        // with no site.
        ServerAddress::set(b.address());
        // The fake browser lives as long as the app, so addresses opened by an earlier test, and
        // its refusal to open them, would otherwise carry over.
        navegador().abiertas.clear();
        navegador().acepta = true;
    }

    // --- comparing ---

    void versionsCompareOnePartAtATime_data() {
        QTest::addColumn<QString>("publicada");
        QTest::addColumn<QString>("instalada");
        // The exact result, not just its sign: the first differing part of the published version
        // minus the installed one, with missing parts taken as 0.
        QTest::addColumn<int>("resultado");
        QTest::newRow("the same") << "1.3.7"
                                  << "1.3.7" << 0;
        QTest::newRow("a zero part more is the same") << "1.3.7.0"
                                                      << "1.3.7" << 0;
        QTest::newRow("spaces around and inside") << " 1 . 3 . 7 "
                                                  << "1.3.7" << 0;
        // Parts are compared as numbers: 10 - 7 = 3. Compared as text, "10" would sort before "7"
        // and the newer version would be missed.
        QTest::newRow("ten is above seven, not below") << "1.3.10"
                                                       << "1.3.7" << 3;
        QTest::newRow("a newer minor") << "1.4"
                                       << "1.3.7" << 1;
        QTest::newRow("a newer major alone") << "2"
                                             << "1.3.7" << 1;
        // The installed version has no fourth part, so it counts as 0 and the result is 1 - 0 = 1.
        QTest::newRow("one part more") << "1.3.7.1"
                                       << "1.3.7" << 1;
        QTest::newRow("older") << "1.3.6"
                               << "1.3.7" << -1;
        // "7-beta" is not a number and counts as 0, giving 0 - 7 = -7. A pre-release therefore
        // ranks below its release, and also below any earlier 1.3.x whose last part is above 0.
        QTest::newRow("a dash and a word make the part 0") << "1.3.7-beta"
                                                           << "1.3.7" << -7;
        // "v2" counts as 0, so the first part already decides: 0 - 1 = -1. A version published
        // with a leading letter is not seen as newer.
        QTest::newRow("a letter before the first digit") << "v2.0"
                                                         << "1.3.7" << -1;
        // The empty second part gives 0 - 3 = -3, and the 9 after it is not reached.
        QTest::newRow("an empty part counts as 0") << "1..9"
                                                   << "1.3.7" << -3;
        QTest::newRow("nothing at all") << ""
                                        << "1.3.7" << -1;
        // Twenty digits do not fit in 64 bits, so the part counts as 0 instead of as something
        // huge: 0 - 3 = -3.
        QTest::newRow("a part too long for a number") << "1.99999999999999999999"
                                                      << "1.3.7" << -3;
        // 9000000000 is read in full, but the difference 8999999999 is beyond an int. It is held
        // at the maximum, since cutting off the high bits could change the sign.
        QTest::newRow("far apart parts stay within an int") << "9000000000"
                                                            << "1" << std::numeric_limits<int>::max();
    }
    void versionsCompareOnePartAtATime() {
        QFETCH(QString, publicada);
        QFETCH(QString, instalada);
        QFETCH(int, resultado);
        QCOMPARE(compararVersiones(publicada, instalada), resultado);
        // The program's own version is the one the site's versions are compared with.
        if (instalada == versionDeLaApp()) QCOMPARE(compararVersiones(publicada), resultado);
    }

    void theInstallerIsAnHttpsAddressOrTheSitesOwn_data() {
        QTest::addColumn<QString>("url"); // JSON text; "" for missing
        // True when the address comes back exactly as written, false when the site's own installer
        // takes its place.
        QTest::addColumn<bool>("usada");
        QTest::newRow("https") << R"("https://cdn.fogonaro.co/FogonaroSetup-1.4.exe")" << true;
        // The scheme is matched whatever its case, and the address is handed back without being
        // put in lower case.
        QTest::newRow("https in capitals") << R"("HTTPS://CDN.FOGONARO.CO/s.exe")" << true;
        QTest::newRow("plain http") << R"("http://cdn.fogonaro.co/s.exe")" << false;
        // A path is not resolved against the site, even though it would lead there; the fixed
        // installer address is used.
        QTest::newRow("a path of the site") << R"("/descargas/otro.exe")" << false;
        QTest::newRow("https without a host") << R"("https://")" << false;
        QTest::newRow("a file") << R"("file:///C:/setup.exe")" << false;
        // Unlike the version, the address is not trimmed, so a leading space is enough to discard
        // it.
        QTest::newRow("spaces before https") << R"(" https://cdn.fogonaro.co/s.exe")" << false;
        QTest::newRow("not a text") << "7" << false;
        QTest::newRow("missing") << "" << false;
    }
    void theInstallerIsAnHttpsAddressOrTheSitesOwn() {
        QFETCH(QString, url);
        QFETCH(bool, usada);
        // The row's text is wrapped in brackets because a QJsonDocument is read from an array or
        // an object, not from a bare value: 7 becomes [7], and its first element is the number. An
        // empty row becomes a null value.
        const QJsonValue valor =
            url.isEmpty() ? QJsonValue() : QJsonDocument::fromJson("[" + url.toUtf8() + "]").array().first();
        QCOMPARE(direccionDelInstalador(valor), usada ? valor.toString() : instaladorDelSitio());
    }

    // --- the manifest ---

    void theManifestDecides_data() {
        QTest::addColumn<QString>("manifiesto"); // a JSON object to publish, or a fault
        QTest::addColumn<QString>("version");    // "" for no notice
        QTest::addColumn<QString>("url");        // "sitio" for the site's installer
        QTest::newRow("newer with an https installer")
            << R"({"version":"1.4","url":"https://cdn.fogonaro.co/s-1.4.exe"})"
            << "1.4"
            << "https://cdn.fogonaro.co/s-1.4.exe";
        // The version is returned without its surrounding spaces, ready to be put in the notice's
        // text.
        QTest::newRow("newer, trimmed, no url") << R"({"version":" 1.3.10 "})"
                                                << "1.3.10"
                                                << "sitio";
        // An installer address that is refused does not silence the notice; it only changes where
        // the download comes from.
        QTest::newRow("newer with a plain http installer")
            << R"({"version":"2","url":"http://inseguro.co/s.exe"})"
            << "2"
            << "sitio";
        QTest::newRow("newer with a path as installer") << R"({"version":"1.3.7.1","url":"/descargas/x.exe"})"
                                                        << "1.3.7.1"
                                                        << "sitio";
        QTest::newRow("the same") << R"({"version":"1.3.7","url":"https://cdn.fogonaro.co/s.exe"})"
                                  << ""
                                  << "";
        QTest::newRow("the same with a zero more") << R"({"version":"1.3.7.0"})"
                                                   << ""
                                                   << "";
        QTest::newRow("older") << R"({"version":"1.3.6"})"
                               << ""
                               << "";
        // The third part counts as 0, so the result is -7 and there is nothing to offer.
        QTest::newRow("a pre-release of this one") << R"({"version":"1.3.7-beta"})"
                                                   << ""
                                                   << "";
        // The number 1.4 would be newer if it were turned into text; the version has to be a JSON
        // string.
        QTest::newRow("version a number") << R"({"version":1.4})"
                                          << ""
                                          << "";
        QTest::newRow("version blank") << R"({"version":"  "})"
                                       << ""
                                       << "";
        QTest::newRow("no version") << R"({"url":"https://cdn.fogonaro.co/s.exe"})"
                                    << ""
                                    << "";
        QTest::newRow("no manifest") << "ausente"
                                     << ""
                                     << "";
        QTest::newRow("status 500") << "500"
                                    << ""
                                    << "";
        // A 201 with a good body is refused too, so belonging to the 2xx range is not enough.
        QTest::newRow("status 201") << "201"
                                    << ""
                                    << "";
        QTest::newRow("a redirect") << "302"
                                    << ""
                                    << "";
        QTest::newRow("not JSON") << "texto"
                                  << ""
                                  << "";
        QTest::newRow("a JSON list") << "lista"
                                     << ""
                                     << "";
        QTest::newRow("connection dropped") << "drop"
                                            << ""
                                            << "";
    }
    void theManifestDecides() {
        QFETCH(QString, manifiesto);
        QFETCH(QString, version);
        QFETCH(QString, url);
        // Well above the program's version, so a fault that went unnoticed would produce a notice
        // and fail the row.
        const QJsonObject nuevo{{"version", "9.0"}};
        QJsonObject guion{{"method", "GET"}, {"path", "/descargas/version.json"}, {"sitio", true}};
        // Text starting with a brace is published as it is, "ausente" removes the manifest, and
        // any other word scripts a faulty reply.
        if (manifiesto.startsWith('{')) {
            publicar(objeto(manifiesto));
        } else if (manifiesto == "ausente") {
            b.control("DELETE", QStringLiteral("/__test/version"));
        } else {
            if (manifiesto == "500" || manifiesto == "201") guion.insert("status", manifiesto.toInt());
            if (manifiesto == "302") {
                guion.insert("status", 302);
                // The redirect leads back to the same path, so following it would show up as a
                // second request in the count below.
                guion.insert("headers", QJsonObject{{"Location", b.root() + "/descargas/version.json"}});
            }
            if (manifiesto == "texto") guion.insert("rawBody", "version=9.0");
            // The list holds a newer version, so looking inside it instead of refusing it would be
            // noticed.
            if (manifiesto == "lista")
                guion.insert("body", QJsonArray{nuevo});
            else if (manifiesto != "texto")
                guion.insert("body", nuevo);
            if (manifiesto == "drop") guion.insert("drop", true);
            b.script(guion);
        }

        auto r = esperar(buscarVersionNueva());
        // Checked for the faults as well: a look that goes wrong ends normally with no version,
        // and does not throw at its caller.
        QVERIFY(r.ok());
        const std::optional<VersionNueva> encontrada = *r.valor;
        QCOMPARE(encontrada.has_value(), !version.isEmpty());
        if (encontrada) {
            QCOMPARE(encontrada->version, version);
            QCOMPARE(encontrada->url, url == "sitio" ? instaladorDelSitio() : url);
        }
        // Read once (Qt itself sends a GET again when the connection closes before any reply),
        // without the session's or the JSON interface's headers.
        const QJsonArray pedidos = b.requests(QStringLiteral("path=/descargas/version.json"));
        // A single request also shows that the 302 was not followed and the 500 was not tried
        // again. The check stops the test on an empty list, before pedidos[0] is read.
        QCOMPARE(pedidos.size(), manifiesto == "drop" ? 2 : 1);
        const QJsonObject cabeceras = pedidos[0]["headers"].toObject();
        QVERIFY(!cabeceras.contains("authorization"));
        QVERIFY(!cabeceras.contains("content-type"));
    }

    void aSlowManifestIsGivenUpAfterSixSeconds() {
        b.script({{"method", "GET"},
                  {"path", "/descargas/version.json"},
                  {"sitio", true},
                  {"hang", true},
                  {"body", QJsonObject{{"version", "9.0"}}}});
        // The 30 seconds are the test's own patience and must stay well above the limit being
        // measured. The lower bound further down, 5900 ms, rules out a look that ended early for
        // another reason, with 100 ms of slack for the timer.
        auto r = esperar(buscarVersionNueva(), 30s);
        QVERIFY(r.ok());
        QVERIFY(!r.valor->has_value());
        // Six seconds, not the requests' usual eight: the upper bound leaves a loaded machine room.
        QVERIFY2(r.ms >= 5900 && r.ms < 7800, qPrintable(QString::number(r.ms)));
    }

    void aManifestWellWithinTheLimitCounts() {
        // The delay is what is checked (a reply a second and a half late still counts), not an order
        // between replies: nothing here needs it to be long enough.
        b.script({{"method", "GET"},
                  {"path", "/descargas/version.json"},
                  {"sitio", true},
                  {"delay", 1500},
                  {"body", QJsonObject{{"version", "9.0"}}}});
        auto r = esperar(buscarVersionNueva(), 15s);
        QVERIFY(r.ok());
        // With no version found, value_or supplies an empty one, so the comparison fails with a
        // readable message instead of reading an empty optional.
        QCOMPARE(r.valor->value_or(VersionNueva{}).version, QStringLiteral("9.0"));
    }

    void noSiteMeansNoNotice() {
        // Port 1 on the local machine is expected to have no listener, so the connection itself
        // fails and there is no status or body to judge.
        ServerAddress::set(QStringLiteral("http://127.0.0.1:1/api"));
        auto r = esperar(buscarVersionNueva());
        QVERIFY(r.ok());
        QVERIFY(!r.valor->has_value());
    }

    // --- the notice's state ---

    void theBannerOffersTheVersionUntilDismissed() {
        const VersionNueva nueva{QStringLiteral("1.4.0"), QStringLiteral("https://cdn.fogonaro.co/s.exe")};
        int busquedas = 0;
        ConAvisoDeVersionState estado(navegador(), [&]() -> QCoro::Task<std::optional<VersionNueva>> {
            // Counted when the look is called, before its 50 ms wait, so a second look would be
            // counted even if its answer were dropped.
            ++busquedas;
            // The coroutine captures nothing and takes the version by value, so its frame holds
            // its own copy. Captures would live in the lambda object, a temporary that is gone
            // before the wait ends.
            return [](VersionNueva v) -> QCoro::Task<std::optional<VersionNueva>> {
                co_await QCoro::sleepFor(50ms);
                co_return v;
            }(nueva);
        });
        // Attached before the start, so the count at the end covers the notice's whole life.
        QSignalSpy cambios(&estado, &ConAvisoDeVersionState::changed);
        QVERIFY(!estado.mostrarAviso());
        estado.iniciar();
        estado.iniciar(); // once per notice
        QTRY_VERIFY(estado.mostrarAviso());
        QCOMPARE(busquedas, 1);
        QCOMPARE(estado.texto(),
                 QStringLiteral("Hay una versión nueva de Fogonaro (1.4.0). Se instala encima de "
                                "la que tienes y no se pierde nada."));

        navegador().acepta = false; // the download ignores the browser's answer
        estado.descargar();
        QCOMPARE(navegador().abiertas, QStringList{nueva.url});
        // Downloading leaves the banner up; dismissing it is a separate step.
        QVERIFY(estado.mostrarAviso());

        estado.descartar();
        QVERIFY(!estado.mostrarAviso());
        // One change when the version arrives and one when it is dismissed. The repeated start and
        // the download announce nothing.
        QCOMPARE(cambios.count(), 2);
    }

    void noVersionNoBanner_data() {
        QTest::addColumn<bool>("lanza");
        QTest::newRow("nothing newer") << false;
        QTest::newRow("the look fails") << true;
    }
    void noVersionNoBanner() {
        QFETCH(bool, lanza);
        // Shared with the coroutine, which may still be waiting if a failed check ends this test
        // early.
        auto respondida = std::make_shared<bool>(false);
        ConAvisoDeVersionState estado(
            navegador(), [lanza, respondida]() -> QCoro::Task<std::optional<VersionNueva>> {
                return [](bool lanza,
                          std::shared_ptr<bool> respondida) -> QCoro::Task<std::optional<VersionNueva>> {
                    co_await QCoro::sleepFor(20ms);
                    // The notice reads the answer in the same turn, right after this.
                    *respondida = true;
                    // The failure has to stop inside the notice: the checks below expect the same
                    // silence as for no newer version.
                    if (lanza) throw NetworkException(QStringLiteral("sin red"));
                    co_return std::nullopt;
                }(lanza, respondida);
            });
        QSignalSpy cambios(&estado, &ConAvisoDeVersionState::changed);
        estado.iniciar();
        QTRY_VERIFY(*respondida);
        QVERIFY(!estado.mostrarAviso());
        // Nothing visible changed, so nothing is announced, not even that the look has ended.
        QCOMPARE(cambios.count(), 0);
        // Without a version there is no address to open, and asking for the download does nothing.
        estado.descargar();
        QVERIFY(navegador().abiertas.isEmpty());
    }

    void aNoticeGoneBeforeTheAnswerIsLeftAlone() {
        auto respondida = std::make_shared<bool>(false);
        auto estado = std::make_unique<ConAvisoDeVersionState>(
            navegador(), [respondida]() -> QCoro::Task<std::optional<VersionNueva>> {
                // The flag is passed as a parameter so that the coroutine's frame keeps it alive.
                // The notice and the function it was given may be gone when the wait ends.
                return [](std::shared_ptr<bool> respondida) -> QCoro::Task<std::optional<VersionNueva>> {
                    co_await QCoro::sleepFor(100ms);
                    *respondida = true;
                    co_return VersionNueva{QStringLiteral("9"), QStringLiteral("https://x.co/s.exe")};
                }(respondida);
            });
        estado->iniciar();
        // The start has returned at the look's 100 ms wait, so the notice is destroyed with its
        // answer still on the way.
        estado.reset();
        // The answer comes for a notice that is gone, and is read in the same turn.
        QTRY_VERIFY(*respondida);
        // Gives anything queued by the answer a turn to run. There is no value to compare here:
        // touching the destroyed notice would show as a crash.
        QCoreApplication::processEvents();
    }

    // --- the wrapper ---

    // The banner comes and goes above the content; the content is the same object throughout and
    // keeps what was typed in it.
    void theContentSurvivesTheBanner() {
        // Held until something has been typed.
        const QString manifiesto =
            b.script({{"method", "GET"},
                      {"path", "/descargas/version.json"},
                      {"sitio", true},
                      {"hold", true},
                      {"body", QJsonObject{{"version", "1.4.0"}, {"url", "https://cdn.fogonaro.co/s.exe"}}}});
        // The held reply must be scripted before this window opens, because loading the wrapper is
        // what starts the look; the test does not start one itself.
        VentanaQml ventana;
        // The field is written as a plain child, and the wrapper is expected to take it as its
        // "contenido", which is checked just below.
        QVERIFY(ventana.abrir(QByteArrayLiteral(R"(
            import QtQuick
            import QtQuick.Controls
            import Fogonaro
            Window {
                width: 900; height: 600; visible: true
                ConAvisoDeVersion {
                    objectName: "aviso"
                    anchors.fill: parent
                    TextField { objectName: "campo"; placeholderText: "Nota"; Accessible.name: placeholderText }
                }
            })"),
                              QStringLiteral("aviso.qml"), {}, true));
        QQuickItem *aviso = ventana.buscar(QStringLiteral("aviso"));
        QQuickItem *franja = ventana.buscar(QStringLiteral("franjaDeVersion"));
        // A QPointer turns null when its object is destroyed, so the later checks of campo catch a
        // field that was rebuilt or deleted along the way.
        QPointer<QQuickItem> campo = ventana.buscar(QStringLiteral("campo"));
        QVERIFY(aviso && franja && campo);
        QCOMPARE(aviso->property("contenido").value<QQuickItem *>(), campo.data());
        QVERIFY(!franja->isVisible());
        // With no banner the content takes the whole window: it starts at the top and is 900 wide.
        QCOMPARE(campo->mapToScene(QPointF(0, 0)).y(), 0.0);
        QCOMPARE(campo->width(), 900.0);

        // The typed keys need the field to have focus, and the same focus is checked again once
        // the banner is up, since its arrival must not take it away.
        campo->forceActiveFocus();
        ventana.teclear(QStringLiteral("Mesa 4 sin cebolla"));
        QCOMPARE(campo->property("text").toString(), QStringLiteral("Mesa 4 sin cebolla"));
        // One held request means the look has reached the back end and is waiting, so the hidden
        // banner is checked with the answer truly pending.
        QTRY_COMPARE(b.held(manifiesto), 1);
        QVERIFY(!franja->isVisible());
        QCOMPARE(b.release(manifiesto), 1);

        QTRY_VERIFY(franja->isVisible());
        QVERIFY(campo);
        QCOMPARE(aviso->property("contenido").value<QQuickItem *>(), campo.data());
        QCOMPARE(campo->property("text").toString(), QStringLiteral("Mesa 4 sin cebolla"));
        QVERIFY(campo->hasActiveFocus());
        // The banner can be visible before the layout has given it a height. Without this wait the
        // next comparison could pass as 0 against 0.
        QTRY_VERIFY(franja->height() > 0);
        QCOMPARE(campo->mapToScene(QPointF(0, 0)).y(), franja->height());
        QCOMPARE(
            ventana.buscar(QStringLiteral("textoDeVersion"))->property("text").toString(),
            QStringLiteral("Hay una versión nueva de Fogonaro (1.4.0). Se instala encima de la que tienes y "
                           "no se pierde nada."));

        ventana.pulsar(ventana.buscar(QStringLiteral("descargar")));
        // The wrapper was given no browser in the QML, yet the address lands in the app's fake
        // one, so both share the same browser.
        QCOMPARE(navegador().abiertas, QStringList{QStringLiteral("https://cdn.fogonaro.co/s.exe")});
        QVERIFY(franja->isVisible());

        ventana.pulsar(ventana.buscar(QStringLiteral("ahoraNo")));
        QTRY_VERIFY(!franja->isVisible());
        QVERIFY(campo);
        QCOMPARE(aviso->property("contenido").value<QQuickItem *>(), campo.data());
        QCOMPARE(campo->property("text").toString(), QStringLiteral("Mesa 4 sin cebolla"));
        // The content is back at the top, so the dismissed banner leaves no gap behind.
        QCOMPARE(campo->mapToScene(QPointF(0, 0)).y(), 0.0);
    }
};

FOG_QTEST_MAIN(TestActualizaciones)
#include "tst_actualizaciones.moc"
