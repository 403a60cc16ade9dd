// The permissions page's and the preview's logic over the real staff holder and the fake back end:
// the count and badges, the two buttons, saving the difference (and one's own profile after it),
// the session losing the right, and what the preview says a person meets.
#include "core/app_exceptions.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "features/staff/staff_permissions_state.h"
#include "features/staff/staff_provider.h"
#include "features/staff/vista_previa_state.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The badge of one switch row, or "<no está>".
QString insigniaDe(const StaffPermissionsState &estado, const QString &key) {
    if (const std::optional<FilaDePermiso> fila = estado.filas().valor(key)) return fila->insignia();
    return QStringLiteral("<no está>");
}
// The titles of the groups shown, in order.
QStringList titulosDeGrupos(const StaffPermissionsState &estado) {
    QStringList out;
    for (const FilaDePermiso &f : estado.filas().valores())
        if (f.primeraDelGrupo()) out << f.grupo();
    return out;
}
StaffUser persona(const char *texto) {
    return StaffUser::fromJson(json(texto));
}
QStringList titulosDe(const VistaPreviaState &vista) {
    QStringList out;
    for (const Seccion &s : vista.visibles())
        out << s.titulo();
    return out;
}
} // namespace

class TestStaffStates : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<StaffProvider> staff;

    QJsonArray pedidos(const char *method, const QString &path) {
        return b.requests(QStringLiteral("method=%1&path=%2").arg(QLatin1String(method), path));
    }
    StaffUser delServidor(const QString &id) {
        std::optional<StaffUser> u = staff->porId(id);
        if (!u) qWarning() << "no está" << id;
        return u.value_or(StaffUser());
    }
    std::unique_ptr<StaffPermissionsState> pagina(const StaffUser &u) {
        auto e = std::make_unique<StaffPermissionsState>();
        e->setStaff(staff.get());
        e->setAuth(auth.get());
        e->setUsuario(u);
        return e;
    }

private slots:
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        api.setAccessToken(std::nullopt);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        staff = std::make_unique<StaffProvider>(api, *auth);
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        QVERIFY(esperar(staff->loadStaff()).ok());
        b.clearRequests();
    }
    void cleanup() {
        staff.reset();
        auth.reset();
    }

    // Exactly the role: nothing to undo, nothing to save. One default off: count 1, "quitado", both
    // buttons; on again: nothing to save again.
    void theCountAndTheBadgesFollowTheSwitches() {
        auto e = pagina(delServidor("user-mesero"));
        QVERIFY(e->catalogoListo());
        QCOMPARE(e->lineaDeRol(), QStringLiteral("Mesero · Plano de mesas, toma pedidos y los entrega"));
        QCOMPARE(e->cambiadas(), 0);
        QCOMPARE(e->textoDeCambios(), QStringLiteral("Tiene exactamente lo que trae su rol."));
        QVERIFY(e->comoElRol());
        QVERIFY(!e->hayCambios());
        QCOMPARE(insigniaDe(*e, "reservations.manage"), QString());

        e->poner("reservations.manage", false);
        QCOMPARE(e->cambiadas(), 1);
        QCOMPARE(e->textoDeCambios(), QStringLiteral("1 función cambiada respecto de su rol."));
        QCOMPARE(insigniaDe(*e, "reservations.manage"), QStringLiteral("quitado"));
        QVERIFY(!e->comoElRol());
        QVERIFY(e->hayCambios());

        e->poner("payments.charge", true);
        QCOMPARE(e->textoDeCambios(), QStringLiteral("2 funciones cambiadas respecto de su rol."));
        QCOMPARE(insigniaDe(*e, "payments.charge"), QStringLiteral("añadido"));

        e->poner("payments.charge", false);
        e->poner("reservations.manage", true);
        QVERIFY(!e->hayCambios());
        QCOMPARE(e->cambiadas(), 0);
    }

    // Groups in the catalogue's order, only those with permissions, and a permission of a group the
    // catalogue does not list is not shown.
    void theGroupsAreTheCataloguesWithPermissions() {
        b.script({{"method", "GET"},
                  {"path", "/users/permissions/catalog"},
                  {"times", 1},
                  {"body", json(R"({"groups":["Vacío","Caja","Menú"],
                      "permissions":[{"key":"menu.manage","group":"Menú"},{"key":"cash.manage","group":"Caja"},
                                     {"key":"x.y","group":"Suelto"}],"roleDefaults":{}})")}});
        staff = std::make_unique<StaffProvider>(api, *auth);
        QVERIFY(esperar(staff->loadStaff()).ok());
        auto e = pagina(delServidor("user-cajero"));
        QCOMPARE(titulosDeGrupos(*e), (QStringList{"Caja", "Menú"}));
        QCOMPARE(insigniaDe(*e, "x.y"), QStringLiteral("<no está>"));
        // The cashier's role has no defaults in this catalogue: its "cash.manage" shows as added.
        QCOMPARE(insigniaDe(*e, "cash.manage"), QStringLiteral("añadido"));
    }

    // Keys the catalogue does not list stay in the wanted set and are never sent; "Dejar como el
    // rol" drops them, and that alone is a change to save, which then sends an empty list.
    void backToTheRoleDropsUnknownKeysAndSendsAnEmptyList() {
        const StaffUser u = persona(R"({"id":"user-mesero","role":"WAITER","fullName":"Julián",
            "effectivePermissions":["orders.dine_in","reservations.manage","legacy.thing"]})");
        auto e = pagina(u);
        QCOMPARE(e->cambiadas(), 0);
        QVERIFY(!e->comoElRol());
        QVERIFY(!e->hayCambios());
        e->dejarComoElRol();
        QVERIFY(e->comoElRol());
        QVERIFY(e->hayCambios());
        QCOMPARE(e->desired(), (QStringList{"orders.dine_in", "reservations.manage"}));
        QSignalSpy cierre(e.get(), &StaffPermissionsState::cerrar);
        e->guardar();
        QVERIFY(e->ocupado());
        QTRY_COMPARE(cierre.size(), 1);
        QVERIFY(!e->ocupado());
        QCOMPARE(
            pedidos("PATCH", "/users/user-mesero/permissions").last().toObject().value("rawBody").toString(),
            QStringLiteral(R"({"overrides":[]})"));
    }

    // Saving one's own permissions refreshes the signed-in profile before the page closes, so the
    // panel changes at once; saving someone else's does not.
    void savingOnesOwnRefreshesTheProfile_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("perfiles");
        QTest::newRow("own") << "user-admin" << 1;
        QTest::newRow("someone else's") << "user-gerente" << 0;
    }
    void savingOnesOwnRefreshesTheProfile() {
        QFETCH(QString, id);
        QFETCH(int, perfiles);
        auto e = pagina(delServidor(id));
        e->poner("reports.view", false);
        QSignalSpy cierre(e.get(), &StaffPermissionsState::cerrar);
        e->guardar();
        QTRY_COMPARE(cierre.size(), 1);
        QCOMPARE(pedidos("GET", "/users/me").size(), perfiles);
        QCOMPARE(auth->can("reports.view"), perfiles == 0);
        if (perfiles == 1) {
            // The profile came after the change was stored.
            const qint64 cambio =
                pedidos("PATCH", "/users/" + id + "/permissions").last()["receivedAt"].toInteger();
            QVERIFY(pedidos("GET", "/users/me").last()["receivedAt"].toInteger() >= cambio);
        }
    }

    // A refused save stays on the page with the message and the switches as set; the list is not
    // reloaded.
    void aRefusedSaveKeepsTheSwitches() {
        auto e = pagina(delServidor("user-mesero"));
        e->poner("reservations.manage", false);
        b.script({{"method", "PATCH"},
                  {"path", "/users/:id/permissions"},
                  {"times", 1},
                  {"status", 400},
                  {"body", QJsonObject{{"message", "Permiso desconocido"}}}});
        QSignalSpy cierre(e.get(), &StaffPermissionsState::cerrar);
        e->guardar();
        QTRY_VERIFY(!e->ocupado());
        QCOMPARE(e->error().value_or(QString()), QStringLiteral("Permiso desconocido"));
        QCOMPARE(cierre.size(), 0);
        QVERIFY(!e->desired().contains("reservations.manage"));
        QCOMPARE(pedidos("GET", "/users").size(), 0);
    }

    // The session that loses the right while the page is open: the page says so, and the save tests
    // the right again and sends nothing.
    void theSaveTestsTheRightAgainWhenItRuns() {
        auto e = pagina(delServidor("user-mesero"));
        e->poner("reservations.manage", false);
        QVERIFY(e->puedeGestionar());
        QSignalSpy avisos(e.get(), &StaffPermissionsState::changed);
        b.script({{"method", "GET"},
                  {"path", "/users/me"},
                  {"times", 1},
                  {"body", json(R"({"id":"user-admin","role":"CASHIER","permissions":[]})")}});
        QVERIFY(esperar(auth->refreshProfile()).ok());
        QVERIFY(!avisos.isEmpty());
        QVERIFY(!e->puedeGestionar());
        e->guardar();
        QCOMPARE(e->error().value_or(QString()),
                 QStringLiteral("Ya no tienes permiso para manejar empleados."));
        QCOMPARE(pedidos("PATCH", "/users/user-mesero/permissions").size(), 0);
    }

    // Without a catalogue the page waits, asking nothing itself.
    void withoutACatalogueThePageWaits() {
        staff = std::make_unique<StaffProvider>(api, *auth);
        auto e = pagina(persona(R"({"id":"user-mesero","role":"WAITER"})"));
        QVERIFY(!e->catalogoListo());
        QVERIFY(e->filas().isEmpty());
        // A later round trip through the same client comes back after anything sent before it: it is
        // the only request the server saw.
        QVERIFY(esperar(api.get(QStringLiteral("/users/me"))).ok());
        QCOMPARE(b.requests().size(), 1);
    }

    // What the preview says a person meets after signing in.
    void thePreviewSaysWhereThePanelOpens_data() {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QStringList>("ocultas");
        QTest::addColumn<QString>("alEntrar");
        QTest::addColumn<QStringList>("secciones");
        QTest::newRow("waiter")
            << R"({"id":"u","role":"WAITER","effectivePermissions":["orders.dine_in","reservations.manage"]})"
            << QStringList() << "Mesas"
            << QStringList{"Mesas", "Reservas", "Stock", "Turnos", "Configuración"};
        QTest::newRow("manager")
            << R"({"id":"u","role":"MANAGER","effectivePermissions":["reports.view"]})" << QStringList()
            << "El panel completo. Los roles de administración no tienen una única pantalla de trabajo."
            << QStringList{"Stock", "Reportes", "Turnos", "Empleados", "Configuración"};
        QTest::newRow("cashier without the cash")
            << R"({"id":"u","role":"CASHIER","effectivePermissions":["orders.counter"]})" << QStringList()
            << "Mostrador" << QStringList{"Mostrador", "Stock", "Turnos", "Configuración"};
        QTest::newRow("no permission at all") << R"({"id":"u","role":"KITCHEN"})" << QStringList() << "Stock"
                                              << QStringList{"Stock", "Turnos", "Configuración"};
        QTest::newRow("the restaurant hid shifts and bookings")
            << R"({"id":"u","role":"WAITER","effectivePermissions":["orders.dine_in","reservations.manage"]})"
            << QStringList{"turnos", "reservas", "mesas"} << "Mesas"
            << QStringList{"Mesas", "Stock", "Configuración"};
    }
    void thePreviewSaysWhereThePanelOpens() {
        QFETCH(QString, usuario);
        QFETCH(QStringList, ocultas);
        QFETCH(QString, alEntrar);
        QFETCH(QStringList, secciones);
        VistaPreviaState vista;
        vista.setUsuario(persona(usuario.toUtf8().constData()));
        vista.setOcultas(ocultas);
        vista.setStaff(staff.get());
        QCOMPARE(vista.alEntrar(), alEntrar);
        QCOMPARE(titulosDe(vista), secciones);
        QCOMPARE(vista.tituloDeSecciones(),
                 QStringLiteral("SECCIONES QUE LE APARECEN (%1)").arg(secciones.size()));
    }

    // "LO QUE NO VE" measures against everything an administrator with every key would see in this
    // restaurant, by key: a person who sees "Stock" does not miss "Insumos".
    void whatTheyDoNotSeeIsMeasuredByKey() {
        VistaPreviaState vista;
        vista.setStaff(staff.get());
        vista.setUsuario(persona(R"({"id":"u","role":"WAITER","fullName":"Julián","email":"j@d.co",
            "effectivePermissions":["orders.dine_in","reservations.manage"]})"));
        QCOMPARE(vista.titulo(), QStringLiteral("Lo que ve Julián"));
        QCOMPARE(vista.lineaDeRol(), QStringLiteral("Mesero · j@d.co"));
        QCOMPARE(vista.loQueNoVe(),
                 QStringLiteral(
                     "Ajuste de inventario · Auditoría · Caja · Clientes · Cocina · Cuentas por pagar · "
                     "Domicilios · Empleados · Gastos · Historial · Menú · Menú digital · Mostrador · "
                     "Preparaciones · Promociones · Reportes"));
        vista.setOcultas({"auditoria", "promociones", "gastos"});
        QVERIFY(!vista.loQueNoVe().contains(QStringLiteral("Auditoría")));
        vista.setUsuario(persona(R"({"id":"u","role":"ADMIN","effectivePermissions":[
            "orders.counter","orders.dine_in","kitchen.display","cash.manage","payments.charge","orders.delivery",
            "reservations.manage","menu.manage","inventory.manage","inventory.adjust","customers.manage",
            "expenses.manage","reports.view"]})"));
        // The three hidden sections are not missed: nobody there sees them.
        QCOMPARE(vista.loQueNoVe(), QStringLiteral("Nada: ve todo lo que hay."));
        QCOMPARE(vista.cuantas(), 18);
        QStringList grupos;
        for (const GrupoDeSecciones &g : vista.grupos().valores())
            grupos << g.titulo();
        QCOMPARE(grupos, (QStringList{"Operación", "Catálogo", "Inventario", "Administración"}));
    }
};

FOG_QTEST_GUILESS_MAIN(TestStaffStates)
#include "tst_staff_states.moc"
