// The preview of what a person sees equals the panel they get: for each case the person signs in
// and their home panel is drawn offscreen; an administrator opens "Ver lo que ve" for the same person,
// read from "/users"; the sections and the section the panel opens on must be the same. Saving one's
// own permissions changes one's panel at once.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/home/catalogo_de_secciones.h"
#include "features/settings/tenant_settings_provider.h"
#include "features/staff/staff_permissions_state.h"
#include "features/staff/staff_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QJsonArray>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
// Window source that panelDe and the last test load. Its root properties are filled from the
// values given to abrir; ocultas starts as an empty list, so a caller that passes none, as the
// last test does, gets a panel with nothing hidden.
const char *kPanel = R"(
import QtQuick
import QtQuick.Controls
import Fogonaro
ApplicationWindow {
    id: ventana
    property AuthProvider auth
    property var ocultas: []
    visible: true
    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: Page {
            PanelScreen {
                anchors.fill: parent
                auth: ventana.auth
                ocultas: ventana.ocultas
            }
        }
    }
    SnackBarHost {}
}
)";

// Window source for the preview. It takes the person as plain data plus the two providers, and no
// AuthProvider, so the preview is drawn without any session of that person. usuario is a var
// because a StaffUser value is put in it, not an object.
const char *kVista = R"(
import QtQuick
import QtQuick.Controls
import Fogonaro
ApplicationWindow {
    id: ventana
    property var usuario
    property TenantSettingsProvider ajustes
    property StaffProvider staff
    visible: true
    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: VistaPreviaScreen {
            usuario: ventana.usuario
            ajustes: ventana.ajustes
            staffProvider: ventana.staff
        }
    }
    SnackBarHost {}
}
)";

// Compared whole with the preview's "alEntrar" text, so a change of wording on the screen has to
// be made here too.
const QString kPanelCompleto =
    QStringLiteral("El panel completo. Los roles de administración no tienen una única pantalla de trabajo.");

// What a panel or a preview shows: the section titles in reading order and where it opens.
struct Vista {
    // Order counts, since the lists are compared as they stand. When a helper cannot get as far as
    // reading the screen, this holds a single marker in angle brackets, such as "<no entró>", that
    // tells which step failed.
    QStringList secciones;
    QString abre;
};
} // namespace

// Two sessions run side by side on separate clients, each with its own access token, so signing
// the person in and out leaves the administrator's session alone. Data is prepared and the preview
// drawn with the administrator's client; panelDe draws the panel with the person's.
class TestVistaPreviaIgualAlPanel : public QObject {
    Q_OBJECT
    TestBackend b;
    QTemporaryDir carpeta;
    // Built once for all the tests. persona works on its ApiClient, so persona has to be destroyed
    // before it.
    std::unique_ptr<FogonaroApp> root;
    // The administrator who opens the preview, on a client of its own.
    ApiClient apiAdmin;
    CanalGrabador canalAdmin;
    AlmacenEnMemoria almacenAdmin;
    // staff and ajustes are built on a reference to this session, so it must outlive both.
    std::unique_ptr<AuthProvider> admin;
    std::unique_ptr<StaffProvider> staff;
    std::unique_ptr<TenantSettingsProvider> ajustes;
    // The person, on the application's client.
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> persona;

    // Sends one request as the administrator and waits for the answer. Any method other than
    // "PATCH" or "PUT" goes out as a POST. A failure is only logged and comes back as a null
    // value; it does not stop the test by itself.
    QJsonValue comoAdmin(const QByteArray &metodo, const QString &ruta, const QJsonObject &cuerpo = {}) {
        Resultado<QJsonValue> r;
        if (metodo == "PATCH")
            r = esperar(apiAdmin.patch(ruta, cuerpo));
        else if (metodo == "PUT")
            r = esperar(apiAdmin.put(ruta, cuerpo));
        else
            r = esperar(apiAdmin.post(ruta, cuerpo));
        if (!r.ok()) qWarning().noquote() << ruta << r.mensaje();
        return r.valor.value_or(QJsonValue());
    }

    // Signs the person in, draws their panel, reads it and signs out again. The hidden sections
    // come from the caller, so they must be the ones the restaurant has at that moment.
    Vista panelDe(const QString &email, const QString &clave, const QStringList &ocultas) {
        if (!esperar(persona->login(email, clave)).valor.value_or(false)) return {{"<no entró>"}, {}};
        VentanaQml v;
        if (!v.abrir(kPanel, QStringLiteral("qrc:/tst_vista_previa/Panel.qml"),
                     {{"auth", QVariant::fromValue<QObject *>(persona.get())},
                      {"ocultas", ocultas},
                      {"width", 1280},
                      {"height", 1700}},
                     false))
            return {{"<sin ventana>"}, {}};
        // The entries are looked for inside this list only, so nothing elsewhere in the window can
        // be counted as a section.
        QQuickItem *lista = buscarVisible(v.window->contentItem(), QStringLiteral("listaDeSecciones"));
        Vista out;
        if (!lista) return {{"<sin barra>"}, {}};
        for (QQuickItem *entrada : visiblesQueEmpiezan(lista, QStringLiteral("entrada:")))
            out.secciones << entrada->property("text").toString();
        QObject *navegacion =
            VentanaQml::buscarItem(v.window->contentItem(), QStringLiteral("navegacionDelPanel"));
        // Read before the logout below, because the window is bound to this same session and may
        // change when it ends.
        out.abre = navegacion ? navegacion->property("tituloMostrado").toString() : QStringLiteral("<nada>");
        (void)esperar(persona->logout());
        return out;
    }

    // Draws the preview from the user as the administrator received it; the person never signs in
    // here, which is what makes the comparison with panelDe meaningful.
    Vista previaDe(const StaffUser &u) {
        VentanaQml v;
        if (!v.abrir(kVista, QStringLiteral("qrc:/tst_vista_previa/Vista.qml"),
                     {{"usuario", QVariant::fromValue(u)},
                      {"ajustes", QVariant::fromValue<QObject *>(ajustes.get())},
                      {"staff", QVariant::fromValue<QObject *>(staff.get())},
                      {"width", 900},
                      {"height", 2400}},
                     false))
            return {{"<sin ventana>"}, {}};
        Vista out;
        QQuickItem *pagina = v.paginaActual();
        // A chip keeps its title in a child item, while a panel entry carries it in its own text
        // property.
        for (QQuickItem *chip : visiblesQueEmpiezan(pagina, QStringLiteral("seccion:")))
            out.secciones
                << VentanaQml::buscarItem(chip, QStringLiteral("titulo"))->property("text").toString();
        out.abre = v.texto(QStringLiteral("alEntrar"));
        return out;
    }

private slots:
    // The order matters: the controls style has to be chosen before any QML that uses the controls
    // is loaded, and the server must be running before its address can be set for the application
    // built last. Test mode moves the standard paths away from the user's real files.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
    }
    void cleanupTestCase() {
        persona.reset();
        staff.reset();
        ajustes.reset();
        admin.reset();
        root.reset();
    }
    // Each row starts from a reset server, no tokens and new holders. Only the administrator signs
    // in here; panelDe signs the person in when it needs to.
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        root->api().setAccessToken(std::nullopt);
        apiAdmin.setAccessToken(std::nullopt);
        persona = std::make_unique<AuthProvider>(root->api(), canal, almacen);
        admin = std::make_unique<AuthProvider>(apiAdmin, canalAdmin, almacenAdmin);
        staff = std::make_unique<StaffProvider>(apiAdmin, *admin);
        ajustes = std::make_unique<TenantSettingsProvider>(apiAdmin, *admin);
        QVERIFY(esperar(admin->login(kAdmin, kClaveDemo)).valor.value_or(false));
    }
    // The administrator's session goes last because staff and ajustes refer to it.
    void cleanup() {
        persona.reset();
        staff.reset();
        ajustes.reset();
        admin.reset();
    }

    // Both holders sit in the root's registry between the tenant settings and the promotions.
    void theHoldersJoinTheRootInOrder() {
        const QStringList orden = root->registrados();
        // A name that is not registered gives -1, which is caught before it is used as the start
        // of the slice.
        const qsizetype ajustesEn = orden.indexOf(QStringLiteral("TenantSettingsProvider"));
        QVERIFY(ajustesEn >= 0);
        QCOMPARE(orden.mid(ajustesEn, 4), (QStringList{"TenantSettingsProvider", "StaffProvider",
                                                       "AuditProvider", "PromotionsProvider"}));
    }

    // "preparar" names the change made on the server before anything is read; empty means the demo
    // account as it is. "ocultas" is what the restaurant hides.
    void thePreviewIsThePanel_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("preparar");
        QTest::addColumn<QStringList>("ocultas");
        for (const char *email :
             {"admin@demo.fogonaro.co", "gerente@demo.fogonaro.co", "cajero@demo.fogonaro.co",
              "mesero@demo.fogonaro.co", "cocina@demo.fogonaro.co", "contador@demo.fogonaro.co"})
            QTest::newRow(email) << email << "" << QStringList();
        QTest::newRow("no permission at all") << "nadie@demo.fogonaro.co"
                                              << "sin-permisos" << QStringList();
        QTest::newRow("unknown role") << "sommelier@demo.fogonaro.co"
                                      << "rol-desconocido" << QStringList();
        QTest::newRow("waiter with one added, one removed") << kMesero << "cambios" << QStringList();
        QTest::newRow("cashier without the cash") << kCajero << "sin-caja" << QStringList();
        // Hiding "mesas" from a waiter is deliberate: tst_staff_states expects a waiter to keep
        // "Mesas" even when it is hidden, and the panel must agree.
        QTest::newRow("the restaurant hid sections")
            << kMesero << "" << QStringList{"reservas", "turnos", "auditoria", "mesas"};
        QTest::newRow("administrator, sections hidden")
            << kAdmin << "" << QStringList{"mostrador", "menu-digital", "historial"};
    }
    void thePreviewIsThePanel() {
        QFETCH(QString, email);
        QFETCH(QString, preparar);
        QFETCH(QStringList, ocultas);
        if (preparar == QLatin1String("sin-permisos") || preparar == QLatin1String("rol-desconocido")) {
            // Both accounts are created here. "nadie" is a WAITER with an explicit empty
            // permission list; the other has a role outside the known ones, null permissions and a
            // single override granting "reports.view".
            const bool desconocido = preparar == QLatin1String("rol-desconocido");
            b.control("POST", QStringLiteral("/__test/seed"),
                      QJsonObject{{"users",
                                   QJsonArray{QJsonObject{
                                       {"id", desconocido ? "user-sommelier" : "user-nadie"},
                                       {"tenantId", "tenant-demo"},
                                       {"email", email},
                                       {"password", kClaveDemo},
                                       {"fullName", desconocido ? "Sara Vinos" : "Nadie"},
                                       {"role", desconocido ? "SOMMELIER" : "WAITER"},
                                       {"permissionOverrides",
                                        desconocido ? QJsonArray{QJsonObject{{"permission", "reports.view"},
                                                                             {"granted", true}}}
                                                    : QJsonArray{}},
                                       {"permissions", desconocido ? QJsonValue() : QJsonValue(QJsonArray{})},
                                       {"active", true}}}}});
        } else if (preparar == QLatin1String("cambios")) {
            // Overrides carry only the differences from the role: one key taken away and one
            // added, with the rest left as the role gives it.
            comoAdmin("PATCH", "/users/user-mesero/permissions",
                      {{"overrides",
                        QJsonArray{QJsonObject{{"permission", "reservations.manage"}, {"granted", false}},
                                   QJsonObject{{"permission", "customers.manage"}, {"granted", true}}}}});
        } else if (preparar == QLatin1String("sin-caja")) {
            comoAdmin("PATCH", "/users/user-cajero/permissions",
                      {{"overrides",
                        QJsonArray{QJsonObject{{"permission", "cash.manage"}, {"granted", false}},
                                   QJsonObject{{"permission", "payments.charge"}, {"granted", false}}}}});
        }
        // Stored on the server rather than handed to the screens, so ajustes reads it back like
        // any other setting.
        if (!ocultas.isEmpty())
            comoAdmin("PUT", "/tenants/settings",
                      {{"seccionesOcultas", QJsonArray::fromStringList(ocultas)}});
        // Both loads come after the preparation; done earlier, they would hold the state from
        // before the change.
        QVERIFY(esperar(ajustes->load()).ok());
        QVERIFY(esperar(staff->loadStaff()).ok());
        std::optional<StaffUser> u;
        for (const StaffUser &s : staff->staff())
            if (s.email() == email) u = s;
        QVERIFY2(u, qPrintable(email));

        const Vista previa = previaDe(*u);
        const Vista panel = panelDe(email, kClaveDemo, ajustes->seccionesOcultas());
        // Two empty lists would compare equal and prove nothing.
        QVERIFY(!panel.secciones.isEmpty());
        QCOMPARE(previa.secciones, panel.secciones);
        // A role with a starting section must show the same title on both sides.
        if (seccionInicialParaRol(u->role()))
            QCOMPARE(previa.abre, panel.abre);
        else {
            // Without one, the two sides differ by design: the preview shows the sentence, while
            // the panel still has to open somewhere and takes its first entry.
            QCOMPARE(previa.abre, kPanelCompleto);
            QCOMPARE(panel.abre, panel.secciones.constFirst());
        }
    }

    // The administrator takes a permission away from themself: their own panel drops the section at
    // once, without signing in again.
    void savingOnesOwnPermissionsChangesOnesPanelAtOnce() {
        QVERIFY(esperar(staff->loadStaff()).ok());
        VentanaQml v;
        QVERIFY(v.abrir(
            kPanel, QStringLiteral("qrc:/tst_vista_previa/Panel.qml"),
            {{"auth", QVariant::fromValue<QObject *>(admin.get())}, {"width", 1280}, {"height", 1700}},
            false));
        // Reads the list afresh on each call, so the QTRY checks can poll it while the panel
        // changes.
        const auto titulos = [&] {
            QStringList out;
            for (QQuickItem *e : visiblesQueEmpiezan(
                     buscarVisible(v.window->contentItem(), "listaDeSecciones"), QStringLiteral("entrada:")))
                out << e->property("text").toString();
            return out;
        };
        // The section has to be there first, or its absence later would mean nothing.
        QTRY_VERIFY(titulos().contains(QStringLiteral("Reportes")));
        StaffPermissionsState estado;
        estado.setStaff(staff.get());
        estado.setAuth(admin.get());
        estado.setUsuario(*staff->porId(QStringLiteral("user-admin")));
        estado.poner(QStringLiteral("reports.view"), false);
        // Attached before guardar so the closing signal cannot be missed.
        QSignalSpy cierre(&estado, &StaffPermissionsState::cerrar);
        estado.guardar();
        QTRY_COMPARE(cierre.size(), 1);
        QTRY_VERIFY(!titulos().contains(QStringLiteral("Reportes")));
        // Shows that one section went, not that the whole list was emptied.
        QVERIFY(titulos().contains(QStringLiteral("Empleados")));
    }
};

FOG_QTEST_MAIN(TestVistaPreviaIgualAlPanel)
#include "tst_vista_previa_igual_al_panel.moc"
