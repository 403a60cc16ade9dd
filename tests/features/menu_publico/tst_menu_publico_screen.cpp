// The public menu page as QML, offscreen in a window like the application's, over the root's holder
// and the fake back end: the cards as drawn with and without an address, the address dialog (its
// prefix, its texts, an empty or taken address), publishing, copying and opening the link, the first
// load that fails, a reload that keeps the page, and the QR code read back by a real decoder. With
// FOGONARO_CAPTURAS naming a folder it saves the published menu with its QR code (light).
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/menu_publico/codigo_qr.h"
#include "features/menu_publico/menu_publico_provider.h"
#include "features/menu_publico/menu_publico_state.h"
#include "sin_respuesta.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/sin_servidor.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QDir>
#include <QProcess>
#include <QQmlProperty>
#include <QQuickItemGrabResult>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The page sits inside a Navegador because its cards push other pages, and beside a SnackBarHost
// because its notices appear there. The two objectName values are part of the contract: the
// helpers below find the stack and the notice through them. The theme and colours are bound to
// AppTheme, so the theme that init() picks also reaches this window.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    width: 900
    height: 1000
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    color: AppTheme.background

    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: MenuPublicoScreen {}
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";

// Reads attached properties such as "Accessible.name", which QObject::property() does not resolve.
// The object's own QML context is passed along because the attached type's name is looked up
// through the imports of the file that created the object.
QVariant adjunta(QObject *objeto, const QString &nombre) {
    return QQmlProperty(objeto, nombre, qmlContext(objeto)).read();
}

} // namespace

// One back end and one application root serve all the cases, so what a case leaves in them reaches
// the next one unless init() or the case itself undoes it. Each case opens its own window over
// that shared root.
class TestMenuPublicoScreen : public QObject {
    Q_OBJECT
    TestBackend b;
    // Declared before root, so it is destroyed after it: the platform handed to the application is
    // built on this folder. The QR case also writes its picture here.
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    // Finds things by objectName from the page downwards. Apart from textoDe(), the helpers expect
    // the page and the named item to exist, which is why abrir() checks pantalla() before a case
    // goes on.
    struct Ventana : VentanaQml {
        QQuickItem *pantalla() const {
            return navegador()->findChild<QQuickItem *>(QStringLiteral("menuPublicoScreen"));
        }
        MenuPublicoState *estado() const { return pantalla()->findChild<MenuPublicoState *>(); }
        // Returns the item even when it is hidden, so a case can ask it for isVisible() or
        // isEnabled(). For "is it on screen" use seVe(), which also takes a missing item as not
        // seen.
        QQuickItem *en(const QString &nombre) const { return buscarItem(pantalla(), nombre); }
        bool seVe(const QString &nombre) const { return buscarVisible(pantalla(), nombre) != nullptr; }
        // A missing item gives a marker text and not a null access, so a comparison fails with a
        // readable difference.
        QString textoDe(const QString &nombre) const {
            QQuickItem *i = en(nombre);
            return i ? i->property("text").toString() : QStringLiteral("<no está>");
        }
        // The search starts inside the entry card because the cards share the inner name
        // "resumen"; a search from the page could not tell one card's summary from another's.
        QString resumen(const QString &entrada) const {
            return buscarItem(en(entrada), QStringLiteral("resumen"))->property("text").toString();
        }
        QObject *dialogo() const { return pantalla()->property("dialogoDeDireccion").value<QObject *>(); }
        // A popup is not an item of the page's tree, so en() does not reach what it holds. The
        // content is searched first and the footer after it; the result is null when neither has
        // the name.
        QQuickItem *enElDialogo(const QString &nombre) const {
            auto *popup = dialogo();
            if (auto *i = buscarItem(popup->property("contentItem").value<QQuickItem *>(), nombre)) return i;
            return buscarItem(popup->property("footer").value<QQuickItem *>(), nombre);
        }
        // A closed notice counts as no text, even if the host still holds its last words. An empty
        // result therefore means that nothing is being shown, and a case waiting for a notice has
        // to compare with a text that is not empty.
        QString aviso() const {
            auto *host = raiz->findChild<QQuickItem *>(QStringLiteral("snackBarHost"));
            return host && host->property("abierto").toBool() ? host->property("texto").toString()
                                                              : QString();
        }
    };

    // The page is looked up only once the window has opened, since pantalla() needs the navigator
    // to be there.
    bool abrir(Ventana &v) {
        return v.abrir(kVentana, QStringLiteral("qrc:/tst_menu_publico_screen/Ventana.qml"), {}, true) &&
               v.pantalla();
    }
    // The same holder the page is drawn from. A case can prepare data through it before opening
    // the window, and afterwards compare the page with what it keeps.
    MenuPublicoProvider &menu() { return *root->get<MenuPublicoProvider>(); }
    // Gives the requests recorded since the last clearRequests(), so both the size() and the
    // first() of the result depend on where that was called. Both values go into one arg() call,
    // so a percent sign in the path would not be taken for a placeholder.
    QJsonArray pedidos(const QString &method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(method, path));
    }
    // Builds the expected link apart from the holder's own enlacePublico(): the slug "mi-fogon"
    // gives the site's base followed by "/m/mi-fogon".
    QString enlace(const QString &slug) { return kSitioBaseUrl() + QStringLiteral("/m/") + slug; }
    // Saves through the holder and waits for the reply, then forgets the requests made. Without
    // that last step pedidos("PUT", ...).first() would be this preparation and not the change made
    // on the page.
    void conSlug(const QString &slug, bool publicado) {
        QVERIFY(esperar(menu().guardar({.slug = slug, .publicado = publicado})).ok());
        b.clearRequests();
    }
    // Does nothing unless the folder is named. The pointer is moved outside the window so that no
    // control is drawn as hovered, and the pause gives running animations time to end before the
    // grab.
    void capturar(Ventana &v, const QString &nombre) {
        const QString dir = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (dir.isEmpty()) return;
        QTest::mouseMove(v.window, QPoint(-20, -20));
        QTest::qWait(400);
        QVERIFY(v.window->grabWindow().save(QDir(dir).filePath(nombre)));
    }
    // Loaded and laid out: the cards stand below the opening text, where a tap finds them.
    void cargada(Ventana &v) {
        QTRY_VERIFY(menu().cargado());
        // An item that its layout has not placed yet still has y at 0, and a tap worked out from
        // that position would land elsewhere.
        QTRY_VERIFY(v.en(QStringLiteral("tarjetaDeDireccion"))->y() > 0);
    }
    // Types with real key events, which go to whichever item has the focus; keys sent before the
    // field has it would be lost. The proposal is cleared first so that the typed text replaces
    // it, and the final comparison shows that spaces and accented letters arrived whole.
    void escribirDireccion(Ventana &v, const QString &texto) {
        QQuickItem *campo = v.enElDialogo(QStringLiteral("campoDeDireccion"));
        QTRY_VERIFY(campo->hasActiveFocus());
        campo->setProperty("text", QString());
        v.teclear(texto);
        QCOMPARE(campo->property("text").toString(), texto);
    }

private slots:
    void initTestCase() {
        // Comes first so that the standard paths asked for later point to the test locations and
        // not to the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        // The style has to be chosen before any QML that imports Qt Quick Controls is loaded;
        // afterwards the call has no effect.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
    }
    // Takes the application down while the back end and the folder, both members of this object,
    // still exist.
    void cleanupTestCase() { root.reset(); }
    void init() {
        // The case about changes without an answer puts the address back itself, but only if it
        // gets that far. Setting it here keeps a failure there from spreading to the cases after
        // it.
        ServerAddress::set(b.address());
        b.reset();
        auto *auth = root->get<AuthProvider>();
        // Each case starts from a new session, which puts the holder back at its start.
        if (auth->signedIn()) QVERIFY(esperar(auth->logout()).ok());
        // The login must both end and say yes: a result with no value counts as a refusal.
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        // Checks that the new session really emptied the holder. With data left from the case
        // before, the cases on the first load would pass or fail for the wrong reason.
        QVERIFY(!menu().cargado());
        // The light theme and scale 1 are fixed because later cases compare colours with
        // AppTheme::light() and sizes in exact pixels, such as the 210 of the QR code.
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        root->get<AparienciaProvider>()->ponerEscala(1.0);
        // Drops the requests of the logout and login, so the counts in each case start from zero.
        b.clearRequests();
    }

    // No address yet: the link row says so, no buttons, no QR card, the switch waits for one.
    void withoutAnAddressTheLinkAndQrWait() {
        Ventana v;
        QVERIFY(abrir(v));
        cargada(v);
        // Opening the page asks for the menu exactly once.
        QCOMPARE(pedidos("GET", "/menu-publico").size(), 1);
        QCOMPARE(v.textoDe(QStringLiteral("subtituloDeDireccion")), QStringLiteral("Todavía sin elegir"));
        QVERIFY(!v.seVe(QStringLiteral("botonCopiar")));
        QVERIFY(!v.seVe(QStringLiteral("botonAbrir")));
        QVERIFY(!v.seVe(QStringLiteral("tarjetaDelQr")));
        // Unlike the buttons and the QR card, the switch stays on the page without an address and
        // is only disabled, so it is checked with isEnabled().
        QVERIFY(!v.en(QStringLiteral("interruptorDePublicacion"))->isEnabled());
        QCOMPARE(v.textoDe(QStringLiteral("subtituloDePublicacion")),
                 QStringLiteral("Elige primero la dirección"));
        QCOMPARE(v.en(QStringLiteral("iconoDePublicacion"))->property("nombre").toString(),
                 QStringLiteral("visibility_off"));
        QCOMPARE(v.resumen(QStringLiteral("entradaComoSeVe")), QStringLiteral("Fondo automático"));
        // The demo restaurant has both: the summary is the address, not the phone.
        QCOMPARE(v.resumen(QStringLiteral("entradaContacto")), QStringLiteral("Calle 12 # 4-35, Bogotá"));
        QCOMPARE(v.resumen(QStringLiteral("entradaHorario")), QStringLiteral("Sin definir — no se muestra"));
        QVERIFY(v.en(QStringLiteral("filaDeDireccion"))->isEnabled());
        QVERIFY(!v.seVe(QStringLiteral("tarjetaDeFallo")));
    }

    // Each row is a whole reply to the load, with the three summaries it should give. The fields
    // left out of a reply matter as much as those present.
    void theSummariesFollowTheConfiguration_data() {
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<QString>("comoSeVe");
        QTest::addColumn<QString>("contacto");
        QTest::addColumn<QString>("horario");
        // The reply has both the opening lines and the note: the lines win and are joined with a
        // dot. The empty address and the phone that is not sent both count as missing.
        QTest::newRow("white, cover, no photos, nothing of contact, lines")
            << json(
                   R"({"apariencia":{"tema":"claro","mostrarFotos":false},"negocio":{"portada":"/p.jpg","direccion":""},
                       "horario":{"lineas":["Lunes: 9 a 5","Martes: 9 a 6"]},"horarioTexto":"Nota"})")
                   .toObject()
            << "Fondo blanco, con portada, sin fotos de platos"
            << "Falta la dirección y el teléfono"
            << "Lunes: 9 a 5 · Martes: 9 a 6";
        // Nothing is said about the photos, and the summary does not mention them: only an
        // explicit false adds "sin fotos de platos". With no lines, the note becomes the summary
        // of the hours. The address is known, but the missing phone takes its place in the
        // summary.
        QTest::newRow("black, only the phone missing, the note")
            << json(
                   R"({"apariencia":{"tema":"oscuro"},"negocio":{"direccion":"Cra 7","telefono":""},"horarioTexto":"Abrimos tarde"})")
                   .toObject()
            << "Fondo negro"
            << "Falta el teléfono"
            << "Abrimos tarde";
        // A theme the page does not know reads as the automatic one. The address of two spaces is
        // not trimmed, so it counts as present and the expected summary is those same two spaces.
        QTest::newRow("unknown theme, only the address missing, untrimmed")
            << json(
                   R"({"apariencia":{"tema":"rosado"},"negocio":{"direccion":"  ","telefono":"300"},"horarioTexto":""})")
                   .toObject()
            << "Fondo automático"
            << "  "
            << "Sin definir — no se muestra";
    }
    void theSummariesFollowTheConfiguration() {
        QFETCH(QJsonObject, respuesta);
        QFETCH(QString, comoSeVe);
        QFETCH(QString, contacto);
        QFETCH(QString, horario);
        // Has to be in place before the window opens, because the page loads as soon as it is
        // shown.
        b.script({{"method", "GET"}, {"path", "/menu-publico"}, {"body", respuesta}});
        Ventana v;
        QVERIFY(abrir(v));
        cargada(v);
        QTRY_COMPARE(v.resumen(QStringLiteral("entradaComoSeVe")), comoSeVe);
        QCOMPARE(v.resumen(QStringLiteral("entradaContacto")), contacto);
        QCOMPARE(v.resumen(QStringLiteral("entradaHorario")), horario);
    }

    // The dialog starts from the server's proposal with the site's host as its prefix; what is typed
    // goes out trimmed and otherwise as typed, and the server's slug makes the link.
    void choosingTheAddressMakesTheLinkAndTheQrCode() {
        Ventana v;
        QVERIFY(abrir(v));
        cargada(v);
        v.pulsar(v.en(QStringLiteral("filaDeDireccion")));
        QTRY_VERIFY(v.dialogo()->property("opened").toBool());
        QCOMPARE(v.dialogo()->property("title").toString(), QStringLiteral("Dirección del menú"));
        QCOMPARE(v.enElDialogo(QStringLiteral("campoDeDireccion"))->property("text").toString(),
                 QStringLiteral("fogonaro-demo"));
        QTRY_VERIFY(v.enElDialogo(QStringLiteral("campoDeDireccion"))->hasActiveFocus());
        // The prefix shows host, port and "/m/" without the scheme. The expected text needs a base
        // URL with an explicit port, since QUrl::port() gives -1 when there is none.
        const QUrl sitio(kSitioBaseUrl());
        QCOMPARE(v.enElDialogo(QStringLiteral("prefijoDeDireccion"))->property("text").toString(),
                 QStringLiteral("%1:%2/m/").arg(sitio.host()).arg(sitio.port()));
        QVERIFY(v.enElDialogo(QStringLiteral("ayudaDeDireccion"))->isVisible());
        QVERIFY(!v.enElDialogo(QStringLiteral("avisoDeCambio"))->isVisible());

        // The same name in its three forms: "  Doña Rosa " is typed, "Doña Rosa" goes out, and
        // "dona-rosa" comes back from the server and makes the link.
        escribirDireccion(v, QStringLiteral("  Doña Rosa "));
        v.pulsar(v.enElDialogo(QStringLiteral("aceptar")));
        QTRY_VERIFY(!v.dialogo()->property("visible").toBool());
        QTRY_COMPARE(v.textoDe(QStringLiteral("subtituloDeDireccion")), enlace(QStringLiteral("dona-rosa")));
        // The body holds the slug alone: the change of address does not send the publishing state
        // along.
        QCOMPARE(pedidos("PUT", "/menu-publico").first()["body"].toObject(),
                 json(R"({"slug":"Doña Rosa"})").toObject());
        QVERIFY(v.seVe(QStringLiteral("botonCopiar")));
        QVERIFY(v.seVe(QStringLiteral("tarjetaDelQr")));
        // Unpublished with an address: the code is there, with the amber warning.
        QCOMPARE(v.textoDe(QStringLiteral("textoDelQr")),
                 QStringLiteral("El menú está sin publicar: quien lo escanee ahora no verá nada."));
        QCOMPARE(v.en(QStringLiteral("textoDelQr"))->property("color").value<QColor>(),
                 AppTheme::light().estados.aviso);
        QCOMPARE(v.en(QStringLiteral("codigoQr"))->property("texto").toString(),
                 enlace(QStringLiteral("dona-rosa")));
        // The page also keeps the switch closed while a save runs, so this waits and does not
        // check at once.
        QTRY_VERIFY(v.en(QStringLiteral("interruptorDePublicacion"))->isEnabled());

        // With an address, the dialog warns that printed codes stop working.
        v.pulsar(v.en(QStringLiteral("filaDeDireccion")));
        QTRY_VERIFY(v.dialogo()->property("opened").toBool());
        QCOMPARE(v.enElDialogo(QStringLiteral("campoDeDireccion"))->property("text").toString(),
                 QStringLiteral("dona-rosa"));
        QVERIFY(v.enElDialogo(QStringLiteral("avisoDeCambio"))->isVisible());
        QVERIFY(!v.enElDialogo(QStringLiteral("ayudaDeDireccion"))->isVisible());
        v.pulsar(v.enElDialogo(QStringLiteral("cancelar")));
        QTRY_VERIFY(!v.dialogo()->property("visible").toBool());
        // Still the one request of the first acceptance: cancelling sent nothing.
        QCOMPARE(pedidos("PUT", "/menu-publico").size(), 1);
    }

    // An empty field is sent as it is; the server's refusals show as notices and change nothing.
    void aRefusedAddressShowsTheServersMessage_data() {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("empty") << ""
                               << "Escribe una dirección para el menú";
        QTest::newRow("another restaurant's")
            << "El Vecino"
            << "La dirección \"el-vecino\" ya la usa otro restaurante. Prueba con otra.";
    }
    void aRefusedAddressShowsTheServersMessage() {
        QFETCH(QString, escrito);
        QFETCH(QString, aviso);
        // Gives another restaurant the slug "el-vecino", so that the typed "El Vecino", once the
        // server has turned it into a slug, runs into it.
        b.control(
            "POST", QStringLiteral("/__test/seed"),
            json(
                R"({"tenants":[{"id":"tenant-vecino","businessName":"El Vecino","menuPublico":{"slug":"el-vecino"}}]})")
                .toObject());
        // The restaurant needs an address of its own beforehand; only then can the case tell that
        // a refusal kept the old link.
        conSlug(QStringLiteral("la-mia"), false);
        Ventana v;
        QVERIFY(abrir(v));
        cargada(v);
        v.pulsar(v.en(QStringLiteral("filaDeDireccion")));
        QTRY_VERIFY(v.dialogo()->property("opened").toBool());
        QQuickItem *campo = v.enElDialogo(QStringLiteral("campoDeDireccion"));
        QTRY_VERIFY(campo->hasActiveFocus());
        campo->setProperty("text", QString());
        v.teclear(escrito);
        v.pulsar(v.enElDialogo(QStringLiteral("aceptar")));
        QTRY_COMPARE(v.aviso(), aviso);
        // The text goes out as written, "El Vecino" and not "el-vecino": making the slug and
        // refusing it are both the server's work.
        QCOMPARE(pedidos("PUT", "/menu-publico").first()["body"].toObject(),
                 (QJsonObject{{"slug", escrito}}));
        QCOMPARE(v.textoDe(QStringLiteral("subtituloDeDireccion")), enlace(QStringLiteral("la-mia")));
        QTRY_VERIFY(!v.estado()->ocupado());
        QVERIFY(v.en(QStringLiteral("filaDeDireccion"))->isEnabled());
    }

    void publishingAndWithdrawing() {
        conSlug(QStringLiteral("mi-fogon"), false);
        Ventana v;
        QVERIFY(abrir(v));
        cargada(v);
        QQuickItem *interruptor = v.en(QStringLiteral("interruptorDePublicacion"));
        QTRY_VERIFY(interruptor->isEnabled());
        QVERIFY(!interruptor->property("checked").toBool());
        QVERIFY2(v.textoDe(QStringLiteral("subtituloDePublicacion"))
                     .startsWith(QStringLiteral("Nadie puede verlo todavía.")),
                 qPrintable(v.textoDe(QStringLiteral("subtituloDePublicacion"))));

        // The server holds the reply a moment: meanwhile the row, the switch and the cards wait,
        // while "Copiar" and "Abrir" still work.
        const QString publicar = b.script({{"method", "PUT"},
                                           {"path", "/menu-publico"},
                                           {"passthrough", true},
                                           {"holdReply", true},
                                           {"times", 1}});
        v.pulsar(interruptor);
        QTRY_VERIFY(v.estado()->ocupado());
        QTRY_COMPARE(b.held(publicar), 1);
        // Asked again once the back end is known to hold the reply. From here until release() the
        // save cannot end, so the checks on what is enabled do not race with it.
        QVERIFY(v.estado()->ocupado());
        QVERIFY(!interruptor->isEnabled());
        QVERIFY(!v.en(QStringLiteral("filaDeDireccion"))->isEnabled());
        QVERIFY(!v.en(QStringLiteral("entradaHorario"))->isEnabled());
        QVERIFY(v.en(QStringLiteral("botonCopiar"))->isEnabled());
        QVERIFY(v.en(QStringLiteral("botonAbrir"))->isEnabled());
        QCOMPARE(b.release(publicar), 1);
        QTRY_VERIFY(!v.estado()->ocupado());
        // Only the publishing state is sent; the address is not repeated.
        QCOMPARE(pedidos("PUT", "/menu-publico").first()["body"].toObject(),
                 json(R"({"publicado":true})").toObject());
        QVERIFY(interruptor->property("checked").toBool());
        QCOMPARE(v.textoDe(QStringLiteral("subtituloDePublicacion")),
                 QStringLiteral("Cualquiera con el enlace puede ver tu carta"));
        QCOMPARE(v.en(QStringLiteral("iconoDePublicacion"))->property("nombre").toString(),
                 QStringLiteral("visibility"));
        QCOMPARE(v.en(QStringLiteral("iconoDePublicacion"))->property("color").value<QColor>(),
                 AppTheme::light().estados.ok);
        QCOMPARE(v.textoDe(QStringLiteral("textoDelQr")), QStringLiteral("Imprímelo y ponlo en las mesas."));

        // A refusal: the notice, and the switch back on what the server keeps.
        b.script({{"method", "PUT"},
                  {"path", "/menu-publico"},
                  {"status", 403},
                  {"body", QJsonObject{{"message", "Sin permiso para eso"}}},
                  {"times", 1}});
        // The menu is published at this point, so the tap asks to withdraw it.
        v.pulsar(interruptor);
        QTRY_COMPARE(v.aviso(), QStringLiteral("Sin permiso para eso"));
        QTRY_VERIFY(!v.estado()->ocupado());
        // A tap flips a switch on its own, before any answer. It being on again shows that the
        // page set it back from the holder.
        QVERIFY(interruptor->property("checked").toBool());
        QVERIFY(menu().config().publicado);

        // No answer at all: the page wakes again (what it says is aChangeWithoutAnAnswerSaysSo).
        b.script({{"method", "PUT"}, {"path", "/menu-publico"}, {"drop", true}, {"times", 1}});
        v.pulsar(interruptor);
        QTRY_VERIFY(!v.estado()->ocupado());
        QVERIFY(interruptor->property("checked").toBool());
        QVERIFY(interruptor->isEnabled());
    }

    // The address and the publish switch saved without an answer (the server gone, or the connection
    // dropped): the connection's own words as the notice, the link and the switch on what the holder
    // keeps, and the page ready for the same change again, which goes through once the server answers.
    void aChangeWithoutAnAnswerSaysSo_data() {
        QTest::addColumn<bool>("direccion");
        QTest::addColumn<bool>("servidorIdo");
        QTest::newRow("address, no server") << true << true;
        QTest::newRow("address, dropped") << true << false;
        QTest::newRow("publishing, no server") << false << true;
        QTest::newRow("publishing, dropped") << false << false;
    }
    // Makes the same change twice, first with no answer and then with the server back. The second
    // time shows that the failure left neither the page nor the dialog stuck.
    void aChangeWithoutAnAnswerSaysSo() {
        QFETCH(bool, direccion);
        QFETCH(bool, servidorIdo);
        conSlug(QStringLiteral("la-mia"), false);
        Ventana v;
        QVERIFY(abrir(v));
        cargada(v);
        QQuickItem *interruptor = v.en(QStringLiteral("interruptorDePublicacion"));
        QTRY_VERIFY(interruptor->isEnabled());

        // Called only after the page has loaded, because from here on the server does not answer:
        // nothing else in the case arranges the failure. The words it returns are what the notice
        // must say.
        const QString esperado = palabrasSinRespuesta(b, servidorIdo);
        // aviso() is empty while no notice shows, so an empty expected text would match at once
        // and prove nothing.
        QVERIFY(!esperado.isEmpty());

        // One function for both tries, so that the second is exactly the change that failed. The
        // address takes the whole way through the dialog; publishing is a single tap.
        const auto cambiar = [&] {
            if (direccion) {
                // The dialog of the last try has finished closing.
                QTRY_VERIFY(!v.dialogo()->property("visible").toBool());
                v.pulsar(v.en(QStringLiteral("filaDeDireccion")));
                QTRY_VERIFY(v.dialogo()->property("opened").toBool());
                escribirDireccion(v, QStringLiteral("El Fogon"));
                v.pulsar(v.enElDialogo(QStringLiteral("aceptar")));
            } else {
                v.pulsar(interruptor);
            }
        };
        cambiar();
        QTRY_COMPARE(v.aviso(), esperado);
        // The notice may show before the save has finished, and the controls stay disabled until
        // it has.
        QTRY_VERIFY(!v.estado()->ocupado());
        QCOMPARE(v.textoDe(QStringLiteral("subtituloDeDireccion")), enlace(QStringLiteral("la-mia")));
        QVERIFY(!interruptor->property("checked").toBool());
        QVERIFY(interruptor->isEnabled());
        QVERIFY(v.en(QStringLiteral("filaDeDireccion"))->isEnabled());

        // Ends the failure for the rows where the server was gone, so the next change can get its
        // answer.
        ServerAddress::set(b.address());
        cambiar();
        if (direccion) {
            // The typed "El Fogon" comes back as the slug "el-fogon".
            QTRY_COMPARE(v.textoDe(QStringLiteral("subtituloDeDireccion")),
                         enlace(QStringLiteral("el-fogon")));
        } else {
            QTRY_VERIFY(menu().config().publicado);
            QTRY_VERIFY(interruptor->property("checked").toBool());
        }
    }

    void copyingAndOpeningTheLink() {
        conSlug(QStringLiteral("mi-fogon"), true);
        Ventana v;
        QVERIFY(abrir(v));
        // The button shows only with an address, so waiting for it is enough here.
        QTRY_VERIFY(v.seVe(QStringLiteral("botonCopiar")));
        v.pulsar(v.en(QStringLiteral("botonCopiar")));
        auto &portapapeles = dynamic_cast<PortapapelesFalso &>(root->portapapeles());
        QCOMPARE(portapapeles.copiados, QStringList{enlace(QStringLiteral("mi-fogon"))});
        QTRY_COMPARE(v.aviso(), QStringLiteral("Enlace copiado"));
        v.pulsar(v.en(QStringLiteral("botonAbrir")));
        auto &navegador = dynamic_cast<NavegadorFalso &>(root->navegadorWeb());
        QCOMPARE(navegador.abiertas, QStringList{enlace(QStringLiteral("mi-fogon"))});
        // The two lists live as long as the root, across cases, and the comparisons above are with
        // the whole list. Left full, they would break a repeated run of this case.
        portapapeles.copiados.clear();
        navegador.abiertas.clear();
    }

    // Nothing is saved over data never loaded: until a load succeeds the page offers a retry and
    // keeps its changes closed.
    void aFailedFirstLoadOffersARetryAndKeepsChangesClosed() {
        // Used for one request only, so the retry further down gets the back end's normal reply.
        b.script({{"method", "GET"},
                  {"path", "/menu-publico"},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Base de datos caída"}}},
                  {"times", 1}});
        Ventana v;
        QVERIFY(abrir(v));
        QTRY_VERIFY(v.seVe(QStringLiteral("tarjetaDeFallo")));
        QCOMPARE(v.textoDe(QStringLiteral("errorDeCarga")), QStringLiteral("Base de datos caída"));
        QCOMPARE(v.textoDe(QStringLiteral("subtituloDeDireccion")), QStringLiteral("Todavía sin elegir"));
        for (const char *nombre : {"filaDeDireccion", "interruptorDePublicacion", "entradaComoSeVe",
                                   "entradaContacto", "entradaHorario"})
            QVERIFY2(!v.en(QString::fromLatin1(nombre))->isEnabled(), nombre);
        // A tap on a disabled card opens nothing.
        QTest::mouseClick(v.window, Qt::LeftButton, {},
                          v.en(QStringLiteral("entradaHorario"))->mapToScene(QPointF(40, 20)).toPoint());
        // Not an order: a page that must not open has nothing after it to wait for.
        QTest::qWait(100);
        // A depth of 1 means the menu page is still alone on the stack.
        QCOMPARE(v.profundidad(), 1);

        v.pulsar(v.en(QStringLiteral("botonReintentar")));
        cargada(v);
        QTRY_VERIFY(!v.seVe(QStringLiteral("tarjetaDeFallo")));
        // The switch is missing from this second list because the restaurant still has no address,
        // and that alone keeps it disabled after a good load.
        for (const char *nombre : {"filaDeDireccion", "entradaComoSeVe", "entradaContacto", "entradaHorario"})
            QVERIFY2(v.en(QString::fromLatin1(nombre))->isEnabled(), nombre);
    }

    // A later failed load leaves what was loaded on screen, and says nothing.
    void aReloadKeepsThePageOnScreen() {
        conSlug(QStringLiteral("mi-fogon"), true);
        // Loads before the window exists, so the request the page makes on opening is a reload and
        // not a first load.
        QVERIFY(esperar(menu().cargar()).ok());
        // The failing reply is held back, which gives time to look at the page while the reload
        // runs and again after it has failed.
        const QString caido = b.script({{"method", "GET"},
                                        {"path", "/menu-publico"},
                                        {"hold", true},
                                        {"status", 500},
                                        {"body", QJsonObject{{"message", "Caído"}}},
                                        {"times", 1}});
        Ventana v;
        QVERIFY(abrir(v));
        QTRY_VERIFY(menu().loading());
        QTRY_COMPARE(b.held(caido), 1);
        QVERIFY(menu().loading());
        // The spinner belongs to a load with nothing to show yet; here the list stays in its
        // place.
        QVERIFY(!v.en(QStringLiteral("progresoDeCarga"))->isVisible());
        QVERIFY(v.en(QStringLiteral("lista"))->isVisible());
        QCOMPARE(b.release(caido), 1);
        QTRY_VERIFY(!menu().loading());
        QVERIFY(!v.seVe(QStringLiteral("tarjetaDeFallo")));
        QCOMPARE(v.textoDe(QStringLiteral("subtituloDeDireccion")), enlace(QStringLiteral("mi-fogon")));
        QVERIFY(v.en(QStringLiteral("entradaHorario"))->isEnabled());
    }

    // While the first load runs without an address the page is a spinner.
    void theFirstLoadWithoutAnAddressIsASpinner() {
        // The request is held and, once released, answered as usual, so the same load goes from
        // spinner to list.
        const QString carga = b.script({{"method", "GET"},
                                        {"path", "/menu-publico"},
                                        {"passthrough", true},
                                        {"hold", true},
                                        {"times", 1}});
        Ventana v;
        QVERIFY(abrir(v));
        QTRY_VERIFY(v.en(QStringLiteral("progresoDeCarga"))->isVisible());
        QVERIFY(!v.en(QStringLiteral("lista"))->isVisible());
        QTRY_COMPARE(b.held(carga), 1);
        // Repeats the two checks now that the request is known to be waiting at the back end. The
        // first pair could have passed before it was even sent.
        QVERIFY(v.en(QStringLiteral("progresoDeCarga"))->isVisible());
        QVERIFY(!v.en(QStringLiteral("lista"))->isVisible());
        QCOMPARE(b.release(carga), 1);
        QTRY_VERIFY(v.en(QStringLiteral("lista"))->isVisible());
        QVERIFY(!v.en(QStringLiteral("progresoDeCarga"))->isVisible());
    }

    void theEntryCardsOpenTheirPages_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("pagina");
        QTest::newRow("appearance") << "entradaComoSeVe"
                                    << "aparienciaDelMenuScreen";
        QTest::newRow("contact") << "entradaContacto"
                                 << "datosDelMenuScreen";
        QTest::newRow("hours") << "entradaHorario"
                               << "horarioDelMenuScreen";
    }
    void theEntryCardsOpenTheirPages() {
        QFETCH(QString, entrada);
        QFETCH(QString, pagina);
        Ventana v;
        QVERIFY(abrir(v));
        cargada(v);
        v.pulsar(v.en(entrada));
        QTRY_COMPARE(v.profundidad(), 2);
        // The depth can already be 2 while the new page is still moving in, so the stack is left
        // to settle before the page is read and the back button tapped.
        QTRY_VERIFY(v.quieto());
        QCOMPARE(v.paginaActual()->objectName(), pagina);
        QVERIFY(v.visible(QStringLiteral("botonVolver")));
        v.pulsar(QStringLiteral("botonVolver"));
        QTRY_COMPARE(v.profundidad(), 1);
        // The pages read what the menu page loaded; none loads again.
        QCOMPARE(pedidos("GET", "/menu-publico").size(), 1);
    }

    // The card grabbed as a person sees it decodes, with a real reader, to exactly the link.
    void theQrCodeReadsBackAsTheLink() {
        // The reader is a separate program, so the check does not rely on the code that draws the
        // symbol.
        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        QVERIFY2(!zbarimg.isEmpty(), "zbarimg (zbar-tools) is needed: ./scripts/install-deps installs it");
        // A long address makes a dense symbol, which is harder to read than a short one at the
        // same 210 pixels.
        conSlug(QStringLiteral("la-casa-de-doña-ana-y-sus-hijos-desde-1998"), true);
        Ventana v;
        QVERIFY(abrir(v));
        QTRY_VERIFY(v.seVe(QStringLiteral("tarjetaDelQr")));
        QQuickItem *placa = v.en(QStringLiteral("placaDelQr"));
        auto *codigo = qobject_cast<CodigoQr *>(v.en(QStringLiteral("codigoQr")));
        QVERIFY(codigo);
        QCOMPARE(codigo->width(), 210.0);
        QCOMPARE(codigo->height(), 210.0);
        // The plate is 28 pixels wider than the code. A reader needs that light margin around the
        // symbol to find its edges.
        QCOMPARE(placa->width(), 210.0 + 28);
        // A QR symbol of version v has 17 + 4v modules a side: 21 is version 1, the smallest, and
        // 29 is version 3. More than 29 therefore means at least 33, version 4.
        QVERIFY(codigo->modulos() >= 21);
        // Level H needs a larger symbol than level L would for the same text.
        QVERIFY(codigo->modulos() > 29);

        QSharedPointer<QQuickItemGrabResult> foto = placa->grabToImage();
        QVERIFY(foto);
        // The grab finishes later, in the event loop. The spy is connected before control returns
        // to that loop, so the signal cannot be missed.
        QSignalSpy listo(foto.data(), &QQuickItemGrabResult::ready);
        QVERIFY(listo.wait(20000));
        // The saved picture is three times the plate's size, 238 × 3 = 714 pixels a side if the
        // plate is square.
        const QString archivo = carpeta.filePath(QStringLiteral("qr.png"));
        // Scaled up without smoothing, as a phone camera would see it printed large.
        QVERIFY(foto->image().scaled(placa->width() * 3, placa->height() * 3).save(archivo));
        QProcess lector;
        // The raw option prints the content without the name of the code type in front, and the
        // binary setting keeps the reader from converting the text's encoding.
        lector.start(zbarimg,
                     {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), archivo});
        QVERIFY(lector.waitForFinished(20000));
        // The reader ends with another code when it finds no symbol, so this separates "not
        // readable" from "reads as something else".
        QCOMPARE(lector.exitCode(), 0);
        const QString leido = QString::fromUtf8(lector.readAllStandardOutput()).trimmed();
        // The slug is taken from the holder and not from the text above because the server
        // rewrites what it is sent, as it turns "Doña Rosa" into "dona-rosa".
        QCOMPARE(leido, enlace(menu().config().slug.value_or(QString())));
        QCOMPARE(leido, menu().enlacePublico().value_or(QString()));
    }

    void everyControlHasAName() {
        conSlug(QStringLiteral("mi-fogon"), true);
        Ventana v;
        QVERIFY(abrir(v));
        cargada(v);
        // With an address the page shows its buttons and the QR card as well, so the names are
        // reviewed with those on screen.
        QTRY_VERIFY(v.seVe(QStringLiteral("tarjetaDelQr")));
        const nombres_accesibles::Revision r = nombres_accesibles::revisar(v.window->contentItem());
        QVERIFY2(r.sinNombre.isEmpty(),
                 qPrintable("without a name: " + r.sinNombre.join(QStringLiteral(", "))));
        // The list of unnamed controls would also be empty if the review had found no controls, so
        // the names expected on the page are looked for one by one.
        for (const char *esperado : {"Dirección del menú", "Copiar", "Abrir", "Menú publicado", "Cómo se ve",
                                     "Datos de contacto", "Horario de atención"})
            QVERIFY2(r.nombres.contains(QString::fromUtf8(esperado)),
                     qPrintable(QString::fromUtf8(esperado) + " not among " + r.nombres.join(", ")));
        // A code is only a picture to a screen reader, so its name has to carry the link itself.
        QCOMPARE(adjunta(v.en(QStringLiteral("codigoQr")), QStringLiteral("Accessible.name")).toString(),
                 QStringLiteral("Código QR de ") + enlace(QStringLiteral("mi-fogon")));
    }

    void screenshotOfThePublishedMenu() {
        if (qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) QSKIP("FOGONARO_CAPTURAS names no folder");
        conSlug(QStringLiteral("fogonaro-demo"), true);
        // Saves the hours and the theme alone, leaving the address and the publishing state set
        // just before. Day 1 gets two shifts, 11:00 to 15:00 and 18:00 to 23:00, so the hours card
        // has something to show.
        QVERIFY(esperar(menu().guardar(
                            {.horario = QList<DiaDeAtencion>{DiaDeAtencion(
                                 1, {TurnoDeAtencion("11:00", "15:00"), TurnoDeAtencion("18:00", "23:00")})},
                             .tema = QStringLiteral("claro")}))
                    .ok());
        Ventana v;
        QVERIFY(abrir(v));
        QTRY_VERIFY(v.seVe(QStringLiteral("tarjetaDelQr")));
        // The page reloads when it opens; the picture is taken after that has ended.
        QTRY_VERIFY(!menu().loading());
        capturar(v, QStringLiteral("menu-digital-publicado.png"));
    }
};

// The class is declared in a .cpp file, so the code moc generates for it has to be included here,
// after the declaration, for its slots to be found and run.
FOG_QTEST_MAIN(TestMenuPublicoScreen)
#include "tst_menu_publico_screen.moc"
