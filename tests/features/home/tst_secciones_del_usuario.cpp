// The signed-in user's sections as the home screens read them, over a real session with the fake back
// end: sign-in, hidden keys, pinning, profile refresh and sign-out.
#include "features/home/secciones_del_usuario.h"

#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/auth/auth_provider.h"
#include "features/home/catalogo_de_secciones.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/grupo_de_pruebas.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// Keeps the order of the input, so comparing its result checks the order of the sections as well
// as which ones are there.
QStringList titulos(const QList<Seccion> &secciones) {
    QStringList out;
    for (const Seccion &s : secciones)
        out << s.titulo();
    return out;
}
// The side bar as a person reads it: "HEADING: Title" per row.
QStringList barra(const SeccionesDelUsuario &s) {
    QStringList out;
    // The heading is part of each entry because one section can have two rows, for example "TUS
    // ACCESOS: Caja" and "OPERACIÓN: Caja".
    for (const FilaDeLaBarra &f : s.barra().valores())
        out << f.encabezado() + QStringLiteral(": ") + f.seccion().titulo();
    return out;
}
// Nothing is trimmed, so a space after a comma would become part of the next title. An empty text
// gives an empty list, not a list with one empty title.
QStringList lista(const char *separadaPorComas) {
    return QString::fromUtf8(separadaPorComas).split(QLatin1Char(','), Qt::SkipEmptyParts);
}
} // namespace

class TestSeccionesDelUsuario : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    // Declared after the three objects its constructor takes, so it is destroyed before them. It
    // is a pointer so that each test gets a new session and laSesionSeVaAntes can destroy it
    // halfway.
    std::unique_ptr<AuthProvider> auth;

    void entrar(const QString &email) {
        // A failed QVERIFY here returns only from this helper: the test is marked as failed, but
        // its caller carries on with the next line.
        QVERIFY(esperar(auth->login(email, kClaveDemo)).valor.value_or(false));
    }
    // A sign-in whose reply carries exactly this user object.
    void entrarComo(const QJsonObject &user) {
        b.script({{"method", "POST"},
                  {"path", "/auth/login"},
                  {"status", 200},
                  {"body", QJsonObject{{"accessToken", "tok-guion"}, {"user", user}}},
                  {"times", 1}});
        // The email and password are arbitrary, because the scripted reply decides who the user
        // is.
        QVERIFY(esperar(auth->login(QStringLiteral("x@y.co"), QStringLiteral("z"))).valor.value_or(false));
    }

private slots:
    void initTestCase() { QVERIFY2(b.start(), qPrintable(b.error())); }

    // Qt Test runs this before each test and before each data row, so no script, token or stored
    // session passes from one row to the next. The store is emptied before the provider that
    // receives it is built.
    void init() {
        b.reset();
        ServerAddress::set(b.address());
        api.setAccessToken(std::nullopt);
        almacen = AlmacenEnMemoria();
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
    }
    // Also runs after laSesionSeVaAntes, where the pointer is already null and the reset does
    // nothing.
    void cleanup() { auth.reset(); }

    void nadieHaEntrado() {
        SeccionesDelUsuario secciones(*auth);
        QCOMPARE(secciones.rol(), QString());
        QVERIFY(secciones.quien().permissions().isEmpty());
        // These three need neither role nor permission. The same list must come back after a
        // sign-out and after the session object is gone.
        QCOMPARE(titulos(secciones.secciones()), lista("Stock,Turnos,Configuración"));
        QVERIFY(secciones.fijadas().isEmpty());
        QCOMPARE(barra(secciones),
                 lista("INVENTARIO: Stock,ADMINISTRACIÓN: Turnos,ADMINISTRACIÓN: Configuración"));
    }

    // The viewer is read from the user as the server sent it.
    void quienMiraDeLaSesion_data() {
        QTest::addColumn<QJsonObject>("user");
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<QStringList>("secciones");
        // A missing role reads as an empty text, and the single permission still adds Cocina to
        // the three sections that everyone has.
        QTest::newRow("sin rol") << QJsonObject{{"email", "a@b.co"},
                                                {"permissions", QJsonArray{"kitchen.display"}}}
                                 << "" << lista("kitchen.display")
                                 << lista("Cocina,Stock,Turnos,Configuración");
        // The role alone opens Menú digital, Empleados and Auditoría, with no permission behind
        // them.
        QTest::newRow("sin permisos") << QJsonObject{{"role", "ADMIN"}} << "ADMIN" << QStringList()
                                      << lista("Menú digital,Stock,Turnos,Empleados,Auditoría,Configuración");
        // The number 5 becomes an empty role, not the text "5", and the repeated permission counts
        // once.
        QTest::newRow("rol que no es texto")
            << QJsonObject{{"role", 5}, {"permissions", QJsonArray{"reports.view", "reports.view"}}} << ""
            << lista("reports.view") << lista("Stock,Reportes,Turnos,Configuración");
        // A bare text is not taken as a list of one: menu.manage grants nothing here, so Menú
        // digital is missing, while the role still gives Empleados.
        QTest::newRow("permisos que no son una lista")
            << QJsonObject{{"role", "MANAGER"}, {"permissions", "menu.manage"}} << "MANAGER" << QStringList()
            << lista("Stock,Turnos,Empleados,Configuración");
    }
    void quienMiraDeLaSesion() {
        QFETCH(QJsonObject, user);
        QFETCH(QString, rol);
        QFETCH(QStringList, permisos);
        entrarComo(user);
        const QuienMira quien = QuienMira::deLaSesion(*auth);
        QCOMPARE(quien.role(), rol);
        QCOMPARE(quien.permissionsOrdenadas(), permisos);
        SeccionesDelUsuario secciones(*auth);
        QCOMPARE(secciones.quien(), quien);
        QTEST(titulos(secciones.secciones()), "secciones");
        // The free function and the object that follows the session must agree on the sections for
        // the same user.
        QCOMPARE(titulos(seccionesVisibles(*auth)), titulos(secciones.secciones()));
    }

    // Signing in, pinning, hiding and signing out each show at once; the side bar's rows that stay
    // are the same rows (a view keeps its place in them).
    void sigueALaSesionYALoOculto() {
        // Built before the sign-in, so what it shows afterwards can only come from following the
        // session.
        SeccionesDelUsuario secciones(*auth);
        QSignalSpy cambios(&secciones, &SeccionesDelUsuario::changed);

        entrar(kCajero);
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(secciones.rol(), QStringLiteral("CASHIER"));
        QCOMPARE(
            titulos(secciones.secciones()),
            lista("Mostrador,Mesas,Caja,Domicilios,Reservas,Stock,Historial,Clientes,Turnos,Configuración"));
        QVERIFY(secciones.fijadas().isEmpty());
        QCOMPARE(barra(secciones).first(), QStringLiteral("OPERACIÓN: Mostrador"));
        // A row's id is its heading, a slash and the section's key, which keeps the pinned row of
        // a section apart from its ordinary one.
        const int filaDeCaja = int(secciones.barra().filaDe(QStringLiteral("OPERACIÓN/caja")));
        QVERIFY(filaDeCaja >= 0);
        // A persistent index follows its row when others are inserted above it, but turns invalid
        // if the model is reset or the row is removed. Pinning two sections below moves this row
        // from 2 to 4.
        const QPersistentModelIndex caja(secciones.barra().index(filaDeCaja));

        // "cocina" is not the cashier's and "nada" is nobody's: both skipped.
        QVERIFY(esperar(auth->fijarSecciones(lista("historial,cocina,nada,caja"))).ok());
        QCOMPARE(cambios.count(), 2);
        // Pinned sections keep the order in which they were pinned: Historial comes first,
        // although Caja precedes it in the full list.
        QCOMPARE(titulos(secciones.fijadas()), lista("Historial,Caja"));
        QCOMPARE(barra(secciones),
                 lista("TUS ACCESOS: Historial,TUS ACCESOS: Caja,OPERACIÓN: Mostrador,OPERACIÓN: Mesas,"
                       "OPERACIÓN: Caja,OPERACIÓN: Domicilios,OPERACIÓN: Reservas,INVENTARIO: Stock,"
                       "ADMINISTRACIÓN: Historial,ADMINISTRACIÓN: Clientes,ADMINISTRACIÓN: Turnos,"
                       "ADMINISTRACIÓN: Configuración"));
        QVERIFY(caja.isValid());
        QCOMPARE(caja.data(ModeloDeListaBase::kRolValor).value<FilaDeLaBarra>().id(),
                 QStringLiteral("OPERACIÓN/caja"));

        // The restaurant hides the pinned "historial" (and tries "caja", which cannot be hidden).
        secciones.setOcultas(lista("historial,caja"));
        QCOMPARE(cambios.count(), 3);
        QCOMPARE(titulos(secciones.fijadas()), lista("Caja"));
        QVERIFY(!titulos(secciones.secciones()).contains(QStringLiteral("Historial")));
        QVERIFY(secciones.barra().filaDe(QStringLiteral("TUS ACCESOS/historial")) < 0);
        QVERIFY(secciones.barra().filaDe(QStringLiteral("ADMINISTRACIÓN/historial")) < 0);
        QVERIFY(secciones.barra().contiene(QStringLiteral("OPERACIÓN/caja")));
        // Setting the same hidden keys again must not announce a change.
        secciones.setOcultas(lista("historial,caja"));
        QCOMPARE(cambios.count(), 3);

        // A profile refresh that brings the same user changes nothing the screens would redraw.
        QSignalSpy cambiosDeLaSesion(auth.get(), &AuthProvider::changed);
        QVERIFY(esperar(auth->refreshProfile()).ok());
        // Shows that the session did announce the refresh, so the unchanged count on the next line
        // means the sections compared the user and stayed quiet.
        QCOMPARE(cambiosDeLaSesion.count(), 1);
        QCOMPARE(cambios.count(), 3);

        QVERIFY(esperar(auth->logout()).ok());
        QCOMPARE(cambios.count(), 4);
        QCOMPARE(secciones.rol(), QString());
        QCOMPARE(titulos(secciones.secciones()), lista("Stock,Turnos,Configuración"));
        QVERIFY(secciones.fijadas().isEmpty());
    }

    // The session object can go before the list that follows it.
    void laSesionSeVaAntes() {
        SeccionesDelUsuario secciones(*auth);
        entrar(kCajero);
        QCOMPARE(secciones.rol(), QStringLiteral("CASHIER"));
        QSignalSpy cambios(&secciones, &SeccionesDelUsuario::changed);
        // Locals are destroyed before cleanup() runs, so the session has to be dropped here for it
        // to go first.
        auth.reset();
        // The sections must let go of the destroyed session and announce it once, falling back to
        // what a signed-out person sees.
        QCOMPARE(secciones.auth(), nullptr);
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(secciones.rol(), QString());
        QCOMPARE(titulos(secciones.secciones()), lista("Stock,Turnos,Configuración"));
        // Hiding still works with no session: the list is worked out again for nobody, without
        // Turnos.
        secciones.setOcultas(lista("turnos"));
        QCOMPARE(titulos(secciones.secciones()), lista("Stock,Configuración"));
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it.
FOG_QTEST_GUILESS_MAIN(TestSeccionesDelUsuario)
#include "tst_secciones_del_usuario.moc"
