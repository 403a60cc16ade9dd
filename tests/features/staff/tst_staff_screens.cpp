// The employees pages loaded offscreen over the application's own holders and the fake back end, used
// as a person uses them: the search, the groups, the chips and the avatar, the four-entry menu,
// deactivating and reactivating, the account form's checks and bodies, the permissions page's count,
// badges and buttons, and the preview. With FOGONARO_CAPTURAS set it saves pictures there.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "features/audit/audit_provider.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/staff/staff_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/pantalla_sobre_la_app.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QDir>
#include <QJsonArray>
#include <QPointer>
#include <QTest>
#include <ctime>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The list page is the first item of the Navegador, so the form, the permissions and the preview
// open above it and closing them uncovers it again. The tests look things up by objectName, so the
// names given here must match the strings they pass. The colours are bound to AppTheme, which lets
// a change of theme reach a window that is already open.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro
ApplicationWindow {
    id: ventana
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.foreground: AppTheme.text
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.appBarBackground
    color: AppTheme.background
    font: AppTheme.bodyMedium
    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: StaffScreen {}
    }
    SnackBarHost {
        objectName: "snackBarHost"
    }
}
)";
} // namespace

// Each test signs in with entrar(), opens the window with abrir(), works the page through v and
// then compares both what the page shows and what the fake back end b received. The sign-in comes
// first because the page loads its list as the signed-in person. Scripted answers are put in place
// just before the step that should meet them. Helpers that contain QVERIFY or QTRY_ macros return
// void, since a failed check expands to a plain return.
class TestStaffScreens : public PantallaSobreLaApp {
    Q_OBJECT
    StaffProvider &staff() { return *root->get<StaffProvider>(); }
    // Signs in and loads the branches, choosing none.
    void entrar(const QString &email) { PantallaSobreLaApp::entrar(email, false); }
    // Tall enough for the whole account form, its save button included, without scrolling.
    void abrir(bool esperarLista = true, int alto = 1000) {
        // The new window object is built before the assignment destroys the old one. A test that
        // needs the old page gone first resets v itself, as branchesAndUnknownRoles does.
        v = std::make_unique<VentanaQml>();
        QVERIFY(v->abrir(kVentana, QStringLiteral("qrc:/tst_staff_screens/Ventana.qml"),
                         {{QStringLiteral("width"), 1000}, {QStringLiteral("height"), alto}}, true));
        // The waiter's row is the sign that the list has been drawn, not merely fetched. A test
        // whose answer leaves him out must pass false, or this wait runs to its timeout.
        if (esperarLista) QTRY_VERIFY(v->buscar(QStringLiteral("empleado:") + kMesero));
        QTRY_VERIFY(!staff().loading());
    }
    // Asks the fake back end for the requests it recorded with this method and path. The path goes
    // into the query as it is, so it must hold no character such as & that would split it.
    QJsonArray pedidos(const char *method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(QLatin1String(method), path));
    }
    // Gives the last body as raw text, so comparisons with it also fix the order of the keys and
    // whether a key is there at all. When nothing was sent it returns a marker that no JSON body
    // can equal, and the failure message then shows the reason.
    QString ultimoCuerpo(const char *method, const QString &path) {
        const QJsonArray p = pedidos(method, path);
        return p.isEmpty() ? QStringLiteral("<nada>") : p.last().toObject().value("rawBody").toString();
    }
    // The list as a person reads it: each group's title, then "name [chips] <letter>".
    QStringList lista() const {
        QStringList out;
        QQuickItem *l = v->enLaPagina(QStringLiteral("listaDeEmpleados"));
        // A hidden or absent list gives this marker and a visible list without rows gives an empty
        // QStringList. Comparing lista() with QStringList() therefore also proves that the list is
        // on screen.
        if (!l || !l->isVisible()) return {QStringLiteral("<sin lista>")};
        // The empty prefix lets titles and rows come out of one walk, which keeps each row under
        // its group's title. Items with other names are passed over below.
        for (QQuickItem *i : visiblesQueEmpiezan(l, QString())) {
            const QString n = i->objectName();
            if (n == QLatin1String("tituloDelGrupo")) out << i->property("text").toString();
            if (!n.startsWith(QLatin1String("empleado:"))) continue;
            QString fila = VentanaQml::buscarItem(i, "nombre")->property("text").toString();
            // A chip counts only when it is visible, as the row may hold it hidden. An inactive
            // account without a name reads " [Inactivo] <?>": an empty name, the chip, then the
            // letter.
            if (buscarVisible(i, "chipTu")) fila += QStringLiteral(" [Tú]");
            if (buscarVisible(i, "chipInactivo")) fila += QStringLiteral(" [Inactivo]");
            fila += QStringLiteral(" <") + VentanaQml::buscarItem(i, "inicial")->property("text").toString() +
                    QLatin1Char('>');
            out << fila;
        }
        return out;
    }
    // Returns null when the page has no such row, so callers can poll it inside QTRY_VERIFY until
    // a reload brings the row.
    QQuickItem *fila(const QString &email) const {
        return v->enLaPagina(QStringLiteral("empleado:") + email);
    }
    // Opens a row's menu and picks the entry.
    void menu(const QString &email, const char *entrada) {
        // Rows of the list before its last reload may still wait for their deletion.
        QTRY_VERIFY(!staff().loading());
        // Old and new rows carry the same objectName, built from the e-mail. Without this flush
        // the search below could return a row about to be destroyed, and the press would go to its
        // button.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QQuickItem *f = fila(email);
        QVERIFY2(f, qPrintable(email));
        v->pulsar(VentanaQml::buscarItem(f, QStringLiteral("botonMenu")));
        // A Menu is a popup and not a visual item, so it is looked for among the row's QObject
        // children and not with buscarItem.
        QObject *m = f->findChild<QObject *>(QStringLiteral("menuDeEmpleado"));
        QVERIFY(m);
        // "opened" turns true only when the entering transition has ended. Pressing earlier could
        // miss an entry that is still moving.
        QTRY_VERIFY(m->property("opened").toBool());
        QQuickItem *item = nullptr;
        // If several items bear the name, the last one found is used. If none does, item stays
        // null and the check below prints the entry that was asked for.
        for (QQuickItem *i : m->findChildren<QQuickItem *>(QString::fromLatin1(entrada)))
            item = i;
        QVERIFY2(item, entrada);
        v->pulsar(item);
        // Until its closing transition ends the menu still takes clicks: the next press would land on
        // one of its entries instead of the page that just opened.
        // The row, and its menu with it, may already be gone with a reload that the choice started.
        const QPointer<QObject> vivo(m);
        // The QPointer turns null when the menu is destroyed, so it is tested before the property
        // on every poll.
        QTRY_VERIFY(!vivo || !vivo->property("visible").toBool());
    }
    // Waits for a page by its objectName. The first wait lets a running transition end, the second
    // covers one that began while the name was being polled, so that the next press lands on a
    // page at rest.
    void enPagina(const char *nombre) {
        QTRY_VERIFY(v->quieto());
        QTRY_COMPARE(v->paginaActual()->objectName(), QString::fromLatin1(nombre));
        QTRY_VERIFY(v->quieto());
    }
    // Without the variable this returns at once and the tests run without the pause. With it, the
    // folder must already exist: save() creates none and its failure fails the check. The
    // picture's format comes from the file name's suffix.
    void capturar(const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(400);
        QVERIFY(v->window->grabWindow().save(QDir(destino).filePath(nombre)));
    }

    // The restaurant's zone: the audit log is read by its calendar dates.
    void antesDeArrancar() override {
        // qputenv changes only the environment; tzset makes the C library read the zone again. The
        // zone decides which day "today" is: 02:00 UTC is still 21:00 of the day before in Bogotá.
        qputenv("TZ", "America/Bogota");
        tzset();
    }

private slots:

    // Grouped by role in the roles' order, "Tú" on one's own row, the first whole letter, and the
    // search in capitals finding lower-case letters anywhere in a name or an e-mail.
    void theListGroupsByRoleAndTheSearchFilters() {
        // Three accounts are added before signing in, each for one edge: a waiter who is inactive
        // and has no name, a role outside the six, and a name whose first letter is two code
        // points, an "e" followed by a combining accent.
        b.control(
            "POST", QStringLiteral("/__test/seed"),
            QJsonObject{{"users", QJsonArray{QJsonObject{{"id", "user-sin-nombre"},
                                                         {"tenantId", "tenant-demo"},
                                                         {"email", "sinnombre@demo.fogonaro.co"},
                                                         {"password", "x"},
                                                         {"fullName", ""},
                                                         {"role", "WAITER"},
                                                         {"active", false}},
                                             QJsonObject{{"id", "user-raro"},
                                                         {"tenantId", "tenant-demo"},
                                                         {"email", "raro@demo.fogonaro.co"},
                                                         {"password", "x"},
                                                         {"fullName", "Raro"},
                                                         {"role", "SOMMELIER"}},
                                             QJsonObject{{"id", "user-edgar"},
                                                         {"tenantId", "tenant-demo"},
                                                         {"email", "edgar@demo.fogonaro.co"},
                                                         {"password", "x"},
                                                         {"fullName", QStringLiteral("e\u0301dgar Ruiz")},
                                                         {"role", "KITCHEN"}}}}});
        entrar(kAdmin);
        abrir();
        // Raro appears nowhere, as his role has no group. The initial of "édgar" keeps its accent
        // when it is capitalised, which taking a single code unit would lose, and an empty name
        // gives "?".
        QCOMPARE(
            lista(),
            (QStringList{"Administrador", QStringLiteral("Valentina Ríos [Tú] <V>"), "Gerente",
                         QStringLiteral("Andrés Castaño <A>"), "Cajero", "Luisa Fernanda Mora <L>", "Mesero",
                         QStringLiteral("Julián Ospina <J>"), " [Inactivo] <?>", "Cocina",
                         QStringLiteral("Doña Marleny Gutiérrez <D>"),
                         QStringLiteral("e\u0301dgar Ruiz <E\u0301>"), "Contador", "Camilo Restrepo <C>"}));
        QCOMPARE(VentanaQml::buscarItem(fila(kAdmin), "avatar")->property("color").value<QColor>(),
                 AppTheme::light().estados.ok);
        // The expected colour is written out here and not read from AppTheme, so changing it in
        // the application means changing it here too.
        QCOMPARE(VentanaQml::buscarItem(fila("sinnombre@demo.fogonaro.co"), "avatar")
                     ->property("color")
                     .value<QColor>(),
                 QColor(0xE4, 0xE1, 0xDA));
        capturar(QStringLiteral("empleados.png"));

        // The rows a search leaves out go at the list's next layout.
        v->escribir(QStringLiteral("campoBusqueda"), QStringLiteral("OSPI"));
        // "OSPI" is found inside "Ospina". Groups left without rows lose their title as well, so
        // one title and one row remain.
        QTRY_COMPARE(lista(), (QStringList{"Mesero", QStringLiteral("Julián Ospina <J>")}));
        v->escribir(QStringLiteral("campoBusqueda"), QStringLiteral("DEMO.FOGONARO.CO"));
        // Every seeded address contains this text, so the whole list returns: 6 titles and 8 rows
        // make 14. Raro's address matches too, but he still has no group to appear in.
        QTRY_COMPARE(lista().size(), 14);
        v->escribir(QStringLiteral("campoBusqueda"), QStringLiteral("nadie así"));
        // The list stays visible with no rows. The empty state must not appear, because there are
        // employees and only the search left them out.
        QTRY_COMPARE(lista(), QStringList());
        QVERIFY(!v->visible(QStringLiteral("estadoVacio")));
    }

    // Nobody of the six roles: no row and no empty state either. Nobody at all: the empty state. A
    // failed first load: its message and "Reintentar", never "Todavía no hay empleados".
    void theEmptyStateOnlyWhenThereIsReallyNobody() {
        entrar(kAdmin);
        // The answer holds a single account whose role is outside the six, and it serves one
        // request only. The later steps each script their own answer.
        b.script(
            {{"method", "GET"},
             {"path", "/users"},
             {"times", 1},
             {"body", QJsonArray{QJsonObject{{"id", "u"}, {"role", "SOMMELIER"}, {"fullName", "Raro"}}}}});
        // The waiter is not in this answer, so waiting for his row would never end. The next line
        // waits for the holder to report a finished load instead, since loading() is also false
        // before a load begins.
        abrir(false);
        QTRY_VERIFY(staff().cargado());
        QCOMPARE(lista(), QStringList());
        QVERIFY(!v->visible(QStringLiteral("estadoVacio")));

        b.script({{"method", "GET"}, {"path", "/users"}, {"times", 1}, {"body", QJsonArray{}}});
        v->pulsar(QStringLiteral("botonActualizar"));
        QTRY_VERIFY(v->visible(QStringLiteral("estadoVacio")));
        QCOMPARE(v->texto(QStringLiteral("tituloVacio")), QStringLiteral("Todavía no hay empleados"));

        // The answer before this one was an empty list, so the page has no rows to keep and must
        // choose between two messages: the server's error has to win over the empty state.
        b.script({{"method", "GET"},
                  {"path", "/users"},
                  {"times", 1},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "No se pudo leer la lista"}}}});
        v->pulsar(QStringLiteral("botonActualizar"));
        QTRY_VERIFY(v->visible(QStringLiteral("falloDeCarga")));
        QCOMPARE(v->texto(QStringLiteral("errorDeCarga")), QStringLiteral("No se pudo leer la lista"));
        QVERIFY(!v->visible(QStringLiteral("estadoVacio")));
        capturar(QStringLiteral("fallo-de-carga-empleados.png"));
        // The scripted failure was spent on the refresh, so this request gets the demo
        // restaurant's own employees and the waiter's row comes back.
        v->pulsar(QStringLiteral("botonReintentar"));
        QTRY_VERIFY(fila(kMesero));
        QVERIFY(!v->visible(QStringLiteral("falloDeCarga")));
    }

    // Deactivating asks first ("Cancelar" sends nothing); reactivating goes at once; each sends
    // {"active": ...} alone and the list follows.
    void deactivatingAsksAndReactivatingDoesNot() {
        entrar(kGerente);
        abrir();
        // One entry serves both directions: on an active account it opens the dialog, on an
        // inactive one it sends the change directly.
        menu(kMesero, "menuActivo");
        // The dialog belongs to the page and not to a row, so this pointer stays good through the
        // list's reloads and is used for all the rounds below.
        QObject *dialogo = v->raiz->findChild<QObject *>(QStringLiteral("dialogoDesactivar"));
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QCOMPARE(dialogo->property("title").toString(), QStringLiteral("¿Desactivar a Julián Ospina?"));
        // Calls the dialog's own reject() in place of pressing its button, so the test does not
        // depend on where or how the buttons are drawn.
        QMetaObject::invokeMethod(dialogo, "reject");
        QTRY_VERIFY(!dialogo->property("visible").toBool());
        QCOMPARE(pedidos("PATCH", "/users/user-mesero").size(), 0);

        menu(kMesero, "menuActivo");
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QMetaObject::invokeMethod(dialogo, "accept");
        QTRY_COMPARE(pedidos("PATCH", "/users/user-mesero").size(), 1);
        QCOMPARE(ultimoCuerpo("PATCH", "/users/user-mesero"), QStringLiteral(R"({"active":false})"));
        QTRY_VERIFY(buscarVisible(fila(kMesero), "chipInactivo"));
        // While the dialog is still closing it could take the next press, which is meant for the
        // row's menu button.
        QTRY_VERIFY(!dialogo->property("visible").toBool());

        menu(kMesero, "menuActivo");
        // The count goes from 1 to 2 without any dialog being accepted, which shows that
        // reactivating does not ask.
        QTRY_COMPARE(pedidos("PATCH", "/users/user-mesero").size(), 2);
        QCOMPARE(ultimoCuerpo("PATCH", "/users/user-mesero"), QStringLiteral(R"({"active":true})"));
        QTRY_VERIFY(!buscarVisible(fila(kMesero), "chipInactivo"));

        // A refused change says why in a snack bar, and the list stays.
        b.script({{"method", "PATCH"},
                  {"path", "/users/:id"},
                  {"times", 1},
                  {"status", 400},
                  {"body", QJsonObject{{"message", "No puedes desactivar tu propia cuenta"}}}});
        // The manager picks his own row: the page still offers the entry and asks, and it is the
        // server's answer that refuses. The snack bar must carry that answer's message word for
        // word.
        menu(kGerente, "menuActivo");
        QTRY_VERIFY(dialogo->property("opened").toBool());
        QMetaObject::invokeMethod(dialogo, "accept");
        QObject *avisos = v->raiz->findChild<QObject *>(QStringLiteral("snackBarHost"));
        QTRY_COMPARE(avisos->property("texto").toString(),
                     QStringLiteral("No puedes desactivar tu propia cuenta"));
    }

    // The form's checks and bodies.
    void theFormChecksAndSends_data() {
        // "errores" holds the messages expected for name, e-mail and password, in that order and
        // split by "|". When it is empty the form must be accepted and "cuerpo" is the exact body;
        // otherwise "cuerpo" is not read.
        QTest::addColumn<bool>("nuevo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("correo");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("errores");
        QTest::addColumn<QString>("cuerpo");
        // Exactly 8 characters is the shortest password accepted. The name is trimmed like the
        // e-mail, and with no branch checked a new account's body has no branchIds key.
        QTest::newRow("new, e-mail trimmed, 8 characters")
            << true << "  Ana Gómez "
            << "  ana@demo.co "
            << "12345678"
            << ""
            << R"({"email":"ana@demo.co","password":"12345678","fullName":"Ana Gómez","role":"WAITER"})";
        // All three messages show together, so the checks do not stop at the first field that
        // fails.
        QTest::newRow("new, nothing typed") << true << ""
                                            << ""
                                            << ""
                                            << "Escribe el nombre|Escribe el correo|Mínimo 8 caracteres"
                                            << "";
        // "1234 678" has 8 characters counting its space, so the password passes and only the
        // e-mail is refused.
        QTest::newRow("new, no dot") << true << "Ana"
                                     << "ana@demo"
                                     << "1234 678"
                                     << "|Correo inválido|"
                                     << "";
        QTest::newRow("new, no at") << true << "Ana"
                                    << "ana.demo.co"
                                    << "12345678"
                                    << "|Correo inválido|"
                                    << "";
        QTest::newRow("new, 7 characters") << true << "Ana"
                                           << "ana@demo.co"
                                           << "1234567"
                                           << "||Mínimo 8 caracteres"
                                           << "";
        // An empty password means "keep the present one", so its key is left out of the body. The
        // e-mail is not sent either, while branchIds goes even when it is empty, unlike for a new
        // account.
        QTest::newRow("edit, empty password")
            << false << "Julián Ospina"
            << ""
            << ""
            << ""
            << R"({"fullName":"Julián Ospina","role":"WAITER","branchIds":[]})";
        // Optional does not mean unchecked: once something is typed, the minimum of 8 applies to
        // an edit too.
        QTest::newRow("edit, 7 characters") << false << "Julián"
                                            << ""
                                            << "1234567"
                                            << "||Mínimo 8 caracteres"
                                            << "";
        QTest::newRow("edit, name blank") << false << "   "
                                          << ""
                                          << ""
                                          << "Escribe el nombre||"
                                          << "";
        // Only a typed password adds its key, and it goes last. The body is compared as text, so
        // that place matters.
        QTest::newRow("edit, new password")
            << false << "Julián O."
            << ""
            << "nueva-clave"
            << ""
            << R"({"fullName":"Julián O.","role":"WAITER","branchIds":[],"password":"nueva-clave"})";
    }
    void theFormChecksAndSends() {
        QFETCH(bool, nuevo);
        QFETCH(QString, nombre);
        QFETCH(QString, correo);
        QFETCH(QString, clave);
        QFETCH(QString, errores);
        QFETCH(QString, cuerpo);
        entrar(kAdmin);
        abrir();
        if (nuevo)
            v->pulsar(QStringLiteral("botonNuevoEmpleado"));
        else
            menu(kMesero, "menuEditar");
        enPagina("createStaffScreen");
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")),
                 nuevo ? QStringLiteral("Nuevo empleado") : QStringLiteral("Editar empleado"));
        // The e-mail can be typed only for a new account. This is why the edit rows leave that
        // column empty and the field is not written to below.
        QCOMPARE(v->enLaPagina(QStringLiteral("campoCorreo"))->isEnabled(), nuevo);
        QCOMPARE(v->texto(QStringLiteral("notaCorreo")),
                 nuevo ? QStringLiteral("Con este correo va a iniciar sesión")
                       : QStringLiteral("El correo no se puede cambiar"));
        QCOMPARE(v->enLaPagina(QStringLiteral("campoClave"))->property("placeholderText").toString(),
                 nuevo ? QStringLiteral("Contraseña") : QStringLiteral("Nueva contraseña (opcional)"));
        // A new account starts as a waiter; an existing one shows its own role.
        QVERIFY(v->enLaPagina(QStringLiteral("rol:WAITER"))->property("checked").toBool());
        QCOMPARE(v->enLaPagina(QStringLiteral("botonGuardar"))->property("texto").toString(),
                 nuevo ? QStringLiteral("Crear empleado") : QStringLiteral("Guardar cambios"));
        // The demo restaurant has two branches: the boxes show.
        QVERIFY(v->visible(QStringLiteral("seccionSucursales")));
        v->escribir(QStringLiteral("campoNombre"), nombre);
        if (nuevo) v->escribir(QStringLiteral("campoCorreo"), correo);
        if (!clave.isEmpty()) v->escribir(QStringLiteral("campoClave"), clave);
        // The count is taken before pressing save, so the later comparison holds whatever requests
        // were recorded earlier.
        const int antes = pedidos(nuevo ? "POST" : "PATCH", nuevo ? "/users" : "/users/user-mesero").size();
        v->pulsar(QStringLiteral("botonGuardar"));
        if (!errores.isEmpty()) {
            // split() keeps empty parts: "||Mínimo 8 caracteres" gives two empty strings and the
            // message, so the fields without an error are checked to be clear as well.
            const QStringList e = errores.split(QLatin1Char('|'));
            QTRY_COMPARE(v->texto(QStringLiteral("errorNombre")), e.value(0));
            QCOMPARE(v->texto(QStringLiteral("errorCorreo")), e.value(1));
            QCOMPARE(v->texto(QStringLiteral("errorClave")), e.value(2));
            // A later round trip through the same client comes back after anything sent before it.
            QVERIFY(esperar(root->api().get(QStringLiteral("/users/me"))).ok());
            QCOMPARE(pedidos(nuevo ? "POST" : "PATCH", nuevo ? "/users" : "/users/user-mesero").size(),
                     antes);
            // A refused form must stay open, with what was typed still there to be corrected.
            QCOMPARE(v->paginaActual()->objectName(), QStringLiteral("createStaffScreen"));
            return;
        }
        // The form closes only after the server has accepted the account, so once the list is on
        // top the request is already recorded and its body can be read without polling.
        enPagina("staffScreen");
        QCOMPARE(ultimoCuerpo(nuevo ? "POST" : "PATCH", nuevo ? "/users" : "/users/user-mesero"), cuerpo);
        QTRY_VERIFY(!staff().loading());
        if (nuevo) QTRY_VERIFY(fila(QStringLiteral("ana@demo.co")));
    }

    // Branches checked go in the order they were checked; a tenant with one branch shows no boxes, and
    // an edited account then sends its stored list unchanged. A role outside the six shows no chosen
    // row and goes back unchanged.
    void branchesAndUnknownRoles() {
        entrar(kAdmin);
        abrir();
        v->pulsar(QStringLiteral("botonNuevoEmpleado"));
        enPagina("createStaffScreen");
        v->escribir(QStringLiteral("campoNombre"), QStringLiteral("Pía"));
        v->escribir(QStringLiteral("campoCorreo"), QStringLiteral("pia@demo.co"));
        v->escribir(QStringLiteral("campoClave"), QStringLiteral("12345678"));
        v->pulsar(QStringLiteral("rol:CASHIER"));
        // Norte is checked before Centro on purpose: a body that sorted the branches by name would
        // put branch-centro first and fail the comparison.
        v->pulsar(QStringLiteral("sucursal:branch-norte"));
        v->pulsar(QStringLiteral("sucursal:branch-centro"));
        v->pulsar(QStringLiteral("botonGuardar"));
        enPagina("staffScreen");
        QCOMPARE(ultimoCuerpo("POST", "/users"),
                 QStringLiteral(
                     R"({"email":"pia@demo.co","password":"12345678","fullName":"Pía","role":"CASHIER",)"
                     R"("branchIds":["branch-norte","branch-centro"]})"));
        QTRY_VERIFY(fila(QStringLiteral("pia@demo.co")));
        // The first window goes away before the branches change, so no open page reacts to the
        // scripted answers and the next one starts from them.
        v.reset();

        // One branch only.
        b.script({{"method", "GET"},
                  {"path", "/branches"},
                  {"body", QJsonArray{QJsonObject{{"id", "branch-centro"}, {"name", "Centro"}}}}});
        // Raro's stored branch is not among the branches scripted above, which proves that the
        // form sends back the stored list and does not rebuild it from what it can show. The
        // waiter is included because abrir() waits for his row.
        b.script(
            {{"method", "GET"},
             {"path", "/users"},
             {"times", 1},
             {"body", json(R"([{"id":"user-raro","email":"raro@demo.co","fullName":"Raro","role":"SOMMELIER",
                                     "branches":["branch-norte"]},
                                    {"id":"user-mesero","email":"mesero@demo.fogonaro.co","fullName":"Julián","role":"WAITER"}])")}});
        // The holder still has the two branches loaded at sign-in. They must be replaced before
        // the form opens, since their number decides whether the boxes appear.
        QVERIFY(esperar(root->get<BranchProvider>()->loadBranches()).ok());
        abrir();
        // Not listed, but its form can be reached through the holder: open it as the list would.
        QQuickItem *pantalla = v->paginaActual();
        // Calls the page's own function with the account as a QVariant, the type a QML function
        // takes. porId() is dereferenced, so the account must already be loaded, which abrir() has
        // waited for.
        QVERIFY(QMetaObject::invokeMethod(pantalla, "abrirFormulario",
                                          Q_ARG(QVariant, QVariant::fromValue(*staff().porId("user-raro")))));
        enPagina("createStaffScreen");
        QVERIFY(!v->visible(QStringLiteral("seccionSucursales")));
        // None of the six may be checked: a role preselected here would replace SOMMELIER when the
        // form is saved.
        for (const char *r : {"ADMIN", "MANAGER", "CASHIER", "WAITER", "KITCHEN", "ACCOUNTANT"})
            QVERIFY2(!v->enLaPagina(QStringLiteral("rol:") + r)->property("checked").toBool(), r);
        v->pulsar(QStringLiteral("botonGuardar"));
        QTRY_COMPARE(pedidos("PATCH", "/users/user-raro").size(), 1);
        QCOMPARE(ultimoCuerpo("PATCH", "/users/user-raro"),
                 QStringLiteral(R"({"fullName":"Raro","role":"SOMMELIER","branchIds":["branch-norte"]})"));
        // The server refuses the role: the form stays with the message.
        QTRY_COMPARE(v->texto(QStringLiteral("textoDeError")), QStringLiteral("Empleado no encontrado"));
        QCOMPARE(v->enLaPagina(QStringLiteral("botonGuardar"))->property("texto").toString(),
                 QStringLiteral("Guardar cambios"));
    }

    // The permissions page: exact role, one off, badges, buttons; saving closes it and the list shows
    // the change; with both badges it is pictured in the dark theme.
    void thePermissionsPageCountsAndSaves() {
        entrar(kAdmin);
        // Tall enough for the whole page, its save button included.
        abrir(true, 2000);
        menu(kMesero, "menuPermisos");
        enPagina("staffPermissionsScreen");
        // The rows may come after the page itself, so one of them is waited for before the text
        // and the buttons are read.
        QTRY_VERIFY(v->visible(QStringLiteral("permiso:orders.dine_in")));
        QCOMPARE(v->texto(QStringLiteral("textoDeCambios")),
                 QStringLiteral("Tiene exactamente lo que trae su rol."));
        QVERIFY(!v->enLaPagina(QStringLiteral("botonDejarComoElRol"))->isEnabled());
        QVERIFY(!v->enLaPagina(QStringLiteral("botonGuardarPermisos"))->isEnabled());
        QVERIFY(!buscarVisible(v->enLaPagina(QStringLiteral("permiso:reservations.manage")), "insignia"));

        // The waiter's role includes this permission, so the press takes it away. It counts as one
        // difference from the role, gets the "quitado" badge and enables both buttons.
        v->pulsar(QStringLiteral("permiso:reservations.manage"));
        QTRY_COMPARE(v->texto(QStringLiteral("textoDeCambios")),
                     QStringLiteral("1 función cambiada respecto de su rol."));
        QCOMPARE(VentanaQml::buscarItem(v->enLaPagina("permiso:reservations.manage"), "textoInsignia")
                     ->property("text")
                     .toString(),
                 QStringLiteral("quitado"));
        QVERIFY(v->enLaPagina(QStringLiteral("botonDejarComoElRol"))->isEnabled());
        QVERIFY(v->enLaPagina(QStringLiteral("botonGuardarPermisos"))->isEnabled());
        // A second press brings the permission back to what the role gives. No difference is left,
        // so there is nothing to save and the button goes off again.
        v->pulsar(QStringLiteral("permiso:reservations.manage"));
        QTRY_VERIFY(!v->enLaPagina(QStringLiteral("botonGuardarPermisos"))->isEnabled());

        v->pulsar(QStringLiteral("permiso:reservations.manage"));
        // This permission is not in the waiter's role, so the change now has one of each kind: one
        // removed and one added.
        v->pulsar(QStringLiteral("permiso:payments.charge"));
        QTRY_COMPARE(VentanaQml::buscarItem(v->enLaPagina("permiso:payments.charge"), "textoInsignia")
                         ->property("text")
                         .toString(),
                     QStringLiteral("añadido"));
        if (!qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) {
            root->get<AparienciaProvider>()->ponerTema(QStringLiteral("oscuro"));
            capturar(QStringLiteral("permisos-oscuro.png"));
            // The theme goes back to light after the picture, so the rest of the test runs the
            // same with or without captures.
            root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        }
        v->pulsar(QStringLiteral("botonGuardarPermisos"));
        enPagina("staffScreen");
        // Only the differences from the role are sent, and they go in the order of their names:
        // payments.charge comes first although it was pressed last.
        QCOMPARE(ultimoCuerpo("PATCH", "/users/user-mesero/permissions"),
                 QStringLiteral(R"({"overrides":[{"granted":true,"permission":"payments.charge"},)"
                                R"({"granted":false,"permission":"reservations.manage"}]})"));
        // The role gives orders.dine_in and reservations.manage. Taking the second away and adding
        // payments.charge leaves these two. They are read from the holder, so the saved change has
        // reached the list and not only the page.
        QTRY_COMPARE(staff().porId("user-mesero")->effectivePermissions(),
                     (QStringList{"orders.dine_in", "payments.charge"}));
    }

    // The preview of a waiter: the banner, where the panel opens, the chips and what is missing; at
    // text scale 1.3 it is pictured.
    void theWaitersPreview() {
        entrar(kAdmin);
        abrir();
        menu(kMesero, "menuVerLoQueVe");
        enPagina("vistaPreviaScreen");
        QCOMPARE(v->texto(QStringLiteral("tituloDeLaBarra")), QStringLiteral("Lo que ve Julián Ospina"));
        QCOMPARE(v->texto(QStringLiteral("alEntrar")), QStringLiteral("Mesas"));
        QCOMPARE(v->texto(QStringLiteral("tituloDeSecciones")),
                 QStringLiteral("SECCIONES QUE LE APARECEN (5)"));
        QStringList chips;
        // "seccion:" has 8 characters, so mid(8) leaves the section's own key. The five keys must
        // agree with the (5) of the title above.
        for (QQuickItem *c : visiblesQueEmpiezan(v->paginaActual(), QStringLiteral("seccion:")))
            chips << c->objectName().mid(8);
        QCOMPARE(chips, (QStringList{"mesas", "reservas", "inventario", "turnos", "configuracion"}));
        QVERIFY(!v->visible(QStringLiteral("lineaInactivo")));
        QVERIFY(!v->visible(QStringLiteral("ninguna")));
        // Only the start of the line is fixed, enough to show its alphabetical order. Sections
        // added further on do not break the check.
        QVERIFY(v->texto(QStringLiteral("loQueNoVe"))
                    .startsWith(QStringLiteral("Ajuste de inventario · Auditoría · Caja")));
        if (!qEnvironmentVariable("FOGONARO_CAPTURAS").isEmpty()) {
            root->get<AparienciaProvider>()->ponerEscala(1.3);
            capturar(QStringLiteral("vista-previa-mesero-escala-1.3.png"));
            // The scale returns to 1.0 so that the enlarged text lasts no longer than the picture.
            root->get<AparienciaProvider>()->ponerEscala(1.0);
        }
    }

    // The road of the demo: create a waiter, take one permission away, see the preview change, and
    // find both changes in the audit log.
    void createAWaiterTakeAPermissionAndFindBothInTheLog() {
        entrar(kAdmin);
        // The permissions page is visited further down and its save button must be within the
        // window, hence the greater height.
        abrir(true, 2000);
        v->pulsar(QStringLiteral("botonNuevoEmpleado"));
        enPagina("createStaffScreen");
        v->escribir(QStringLiteral("campoNombre"), QStringLiteral("Tomás Pardo"));
        v->escribir(QStringLiteral("campoCorreo"), QStringLiteral("tomas@demo.fogonaro.co"));
        v->escribir(QStringLiteral("campoClave"), QStringLiteral("tomas1234"));
        // No role is pressed, so the account keeps the form's initial one. The log entry at the
        // end confirms it with "como WAITER".
        v->pulsar(QStringLiteral("botonGuardar"));
        enPagina("staffScreen");
        QTRY_VERIFY(fila(QStringLiteral("tomas@demo.fogonaro.co")));

        menu(QStringLiteral("tomas@demo.fogonaro.co"), "menuVerLoQueVe");
        enPagina("vistaPreviaScreen");
        // Five sections, as for the demo's own waiter: this is the starting number that the second
        // preview is compared with.
        QCOMPARE(v->texto(QStringLiteral("tituloDeSecciones")),
                 QStringLiteral("SECCIONES QUE LE APARECEN (5)"));
        v->pulsar(QStringLiteral("botonVolver"));
        enPagina("staffScreen");

        menu(QStringLiteral("tomas@demo.fogonaro.co"), "menuPermisos");
        enPagina("staffPermissionsScreen");
        QTRY_VERIFY(v->visible(QStringLiteral("permiso:reservations.manage")));
        v->pulsar(QStringLiteral("permiso:reservations.manage"));
        v->pulsar(QStringLiteral("botonGuardarPermisos"));
        enPagina("staffScreen");

        // The menu is opened again from the list, so this preview is built from the account as it
        // is after the save. Without reservations.manage one section goes, and 5 becomes 4.
        menu(QStringLiteral("tomas@demo.fogonaro.co"), "menuVerLoQueVe");
        enPagina("vistaPreviaScreen");
        QCOMPARE(v->texto(QStringLiteral("tituloDeSecciones")),
                 QStringLiteral("SECCIONES QUE LE APARECEN (4)"));
        // The chip may be absent or merely hidden; either is accepted, because what counts is that
        // nobody sees it.
        QVERIFY(!v->enLaPagina(QStringLiteral("seccion:reservas")) ||
                !v->enLaPagina(QStringLiteral("seccion:reservas"))->isVisible());
        QVERIFY(v->texto(QStringLiteral("loQueNoVe")).contains(QStringLiteral("Reservas")));

        AuditProvider &audit = *root->get<AuditProvider>();
        QVERIFY(esperar(audit.hoy()).ok());
        QStringList acciones;
        for (const AuditEntry &e : audit.entries())
            acciones << e.action() + QLatin1Char(' ') + e.summary();
        // The newest entry comes first, so the permission change stands before the creation. The
        // comparison is of the whole list, which also proves that signing in and opening previews
        // add nothing to today's log.
        QCOMPARE(
            acciones,
            (QStringList{
                QStringLiteral(
                    "user.permissions_changed Cambió los permisos de Tomás Pardo: sin «Manejar reservas»"),
                QStringLiteral(
                    "user.created Creó la cuenta de Tomás Pardo (tomas@demo.fogonaro.co) como WAITER")}));
    }

    // The controls follow the live session: a notice that removes the role disables them at once.
    void theControlsFollowTheSession() {
        entrar(kGerente);
        abrir();
        QVERIFY(v->enLaPagina(QStringLiteral("botonNuevoEmpleado"))->isEnabled());
        // The next profile read, and only that one, says that the manager is now a waiter without
        // permissions. refreshProfile() then brings it into the live session while the page stays
        // open.
        b.script(
            {{"method", "GET"},
             {"path", "/users/me"},
             {"times", 1},
             {"body",
              json(R"({"id":"user-gerente","userId":"user-gerente","role":"WAITER","permissions":[]})")}});
        QVERIFY(esperar(auth().refreshProfile()).ok());
        QTRY_VERIFY(!v->visible(QStringLiteral("botonNuevoEmpleado")));
        QVERIFY(!v->visible(QStringLiteral("botonActualizar")));
        // The rows remain readable but are disabled and lose their menu button, whereas the two
        // buttons of the page disappear altogether.
        QVERIFY(!fila(kMesero)->isEnabled());
        QVERIFY(!buscarVisible(fila(kMesero), QStringLiteral("botonMenu")));
        // Opening the form tests the right again, whoever asks.
        QVariant abierta;
        // The null QVariant asks for the form of a new account. Calling the function directly goes
        // round the hidden button, so what is tested is the function's own check.
        QVERIFY(QMetaObject::invokeMethod(v->paginaActual(), "abrirFormulario",
                                          Q_RETURN_ARG(QVariant, abierta), Q_ARG(QVariant, QVariant())));
        // QML can hand back "nothing" as an empty value or as a null object, and both count as
        // refused. The depth of 1 then confirms that the list is still the only page.
        QVERIFY(abierta.isNull() || abierta.value<QObject *>() == nullptr);
        QCOMPARE(v->profundidad(), 1);
    }
};

// The class is declared in a .cpp file, so the code that moc generates for its Q_OBJECT has to be
// included here, after the declaration it refers to.
FOG_QTEST_MAIN(TestStaffScreens)
#include "tst_staff_screens.moc"
