// What a screen reader can say on the sign-in, sign-up, password-reset, branch and sync pages: the
// application's own shell is opened offscreen, each page is reached the way a person reaches it, and
// every control on show that can be used must have a non-empty accessible name.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QHash>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The application's shell, as main() loads it.
const char *kVentana = R"(
import Fogonaro
Main {}
)";
} // namespace

class TestNombresAccesibles : public QObject {
    Q_OBJECT
    TestBackend b;
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    AuthProvider &auth() { return *root->get<AuthProvider>(); }

    // Queues an order that the server refuses, so the sync page shows it with its discard button.
    void dejarUnCambioRechazado() {
        const QString id = QStringLiteral("A11Y-1");
        const QJsonObject pedido{{"clientRequestId", id},
                                 {"branchId", "branch-centro"},
                                 {"channel", "COUNTER"},
                                 {"lines", QJsonArray{}}};
        b.script({{"method", "POST"},
                  {"path", "/orders"},
                  {"status", 400},
                  {"body", QJsonObject{{"message", "La sede está cerrada"}}}});
        auto r = esperar(root->database().enqueue(
            id, QStringLiteral("createOrder"),
            QString::fromUtf8(QJsonDocument(pedido).toJson(QJsonDocument::Compact)), std::nullopt,
            SelloDeCola{QStringLiteral("tenant-demo"), QStringLiteral("user-cajero")}));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QVERIFY(esperar(root->sync().drain()).ok());
        QTRY_VERIFY(!root->sync().running());
        const auto entradas = esperar(root->database().allEntries()).valor.value_or(QVector<OutboxEntry>());
        QCOMPARE(entradas.size(), 1);
        QCOMPARE(entradas[0].status(), QStringLiteral("failed"));
    }

    // Presses and waits until the page it opens has settled on top.
    static void abrirPagina(VentanaQml &v, const QString &boton, const QString &pagina) {
        QQuickItem *item = VentanaQml::buscarItem(v.window->contentItem(), boton);
        QVERIFY2(item, qPrintable(boton));
        v.pulsar(item);
        QTRY_COMPARE(v.profundidad(), 2);
        QTRY_VERIFY(v.quieto());
        QCOMPARE(v.paginaActual()->objectName(), pagina);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        QVERIFY2(b.start(), qPrintable(b.error()));
        ServerAddress::set(b.address());
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
        root->api().setTimeLimits(8s, 60s);
    }
    void cleanupTestCase() { root.reset(); }

    void init() {
        b.reset();
        if (auth().signedIn()) QVERIFY(esperar(auth().logout()).ok());
        QTRY_VERIFY(!root->sync().running());
        for (const OutboxEntry &e :
             esperar(root->database().allEntries()).valor.value_or(QVector<OutboxEntry>()))
            QVERIFY(esperar(root->database().discardEntry(e.id())).ok());
    }

    void everyControlOnShowHasAName_data() {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("sign-in") << "ingreso"
                                 << QStringList{"Correo", "Contraseña", "Olvidé mi contraseña", "Entrar",
                                                "Crear mi restaurante"};
        QTest::newRow("sign-up") << "registro"
                                 << QStringList{"Volver",
                                                "Nombre del restaurante",
                                                "NIT o cédula del negocio",
                                                "Nombre del administrador",
                                                "Correo del administrador",
                                                "Contraseña",
                                                "Crear restaurante"};
        QTest::newRow("password reset, asking for the code")
            << "recuperar" << QStringList{"Volver", "Correo", "Enviarme el código"};
        QTest::newRow("password reset, with the code")
            << "recuperar-codigo"
            << QStringList{"Volver", "Código del correo", "Contraseña nueva", "Cambiar contraseña",
                           "No me llegó, enviar otro"};
        QTest::newRow("branch picker") << "sucursales" << QStringList{"Centro", "Norte"};
        QTest::newRow("first-branch form")
            << "primera-sucursal"
            << QStringList{"Nombre *", "Dirección (opcional)", "Ciudad (opcional)", "Crear sucursal"};
        QTest::newRow("no branch yet, for a cashier") << "sin-sucursales" << QStringList{"Cerrar sesión"};
        QTest::newRow("branches that failed to load")
            << "fallo-de-carga" << QStringList{"Reintentar", "Cerrar sesión"};
        QTest::newRow("platform console")
            << "consola" << QStringList{"Copias de seguridad", "Cerrar sesión", "Buscar por nombre o NIT"};
        QTest::newRow("the branch's page, with the sync badge")
            << "sesion" << QStringList{"Todo sincronizado", "Cerrar sesión"};
        QTest::newRow("sync issues, with a refused change")
            << "sincronizacion" << QStringList{"Volver", "Reintentar ahora", "Descartar"};
    }
    void everyControlOnShowHasAName() {
        QFETCH(QString, pagina);
        QFETCH(QStringList, esperados);

        // The page each route of the root screen shows, reached by signing in where it is shown.
        const QHash<QString, QString> paginaDeLaRuta{{"sucursales", "branchPickerScreen"},
                                                     {"primera-sucursal", "createFirstBranchScreen"},
                                                     {"sin-sucursales", "createFirstBranchScreen"},
                                                     {"fallo-de-carga", "falloDeCargaDeSucursales"},
                                                     {"consola", "platformScreen"},
                                                     {"sesion", "panelScreen"},
                                                     {"sincronizacion", "panelScreen"}};
        if (pagina == QLatin1String("sin-sucursales"))
            b.script({{"method", "GET"}, {"path", "/branches"}, {"body", QJsonArray{}}});
        if (pagina == QLatin1String("fallo-de-carga"))
            b.script({{"method", "GET"}, {"path", "/branches"}, {"status", 503}});
        if (pagina == QLatin1String("primera-sucursal")) {
            QVERIFY(
                esperar(auth().registerTenant(QStringLiteral("La Brasa"), {}, QStringLiteral("ana@brasa.co"),
                                              QStringLiteral("clave1234"), QStringLiteral("Ana")))
                    .valor.value_or(false));
        } else if (pagina == QLatin1String("consola")) {
            QVERIFY(esperar(auth().login(kPlataforma, kClaveDemo)).valor.value_or(false));
        } else if (paginaDeLaRuta.contains(pagina)) {
            QVERIFY(esperar(auth().login(kCajero, kClaveDemo)).valor.value_or(false));
        }
        if (pagina == QLatin1String("sincronizacion")) dejarUnCambioRechazado();

        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_nombres_accesibles/Ventana.qml"), {}, true));
        QTRY_VERIFY(v.quieto());
        if (pagina == QLatin1String("registro")) abrirPagina(v, "botonCrear", "registerTenantScreen");
        if (pagina.startsWith(QLatin1String("recuperar")))
            abrirPagina(v, "botonOlvide", "forgotPasswordScreen");
        if (pagina == QLatin1String("recuperar-codigo")) {
            v.escribir(QStringLiteral("campoCorreo"), kCajero);
            v.pulsar(QStringLiteral("botonPrincipal"));
            QTRY_VERIFY(v.visible(QStringLiteral("campoCodigo")));
            QTRY_VERIFY(v.enLaPagina(QStringLiteral("botonPrincipal"))->isEnabled());
        }
        if (pagina == QLatin1String("sesion") || pagina == QLatin1String("sincronizacion")) {
            QTRY_VERIFY(root->get<BranchProvider>()->loaded());
            root->get<BranchProvider>()->selectBranch(QStringLiteral("branch-centro"));
        }
        if (paginaDeLaRuta.contains(pagina)) QTRY_VERIFY(v.buscar(paginaDeLaRuta.value(pagina)));
        if (pagina == QLatin1String("sin-sucursales"))
            QTRY_VERIFY(v.visible(QStringLiteral("avisoSinSucursales")));
        if (pagina == QLatin1String("sucursales")) QTRY_VERIFY(v.visible(QStringLiteral("sucursal1")));
        if (pagina == QLatin1String("sincronizacion")) {
            QTRY_VERIFY(v.buscar(QStringLiteral("syncStatusBadge")));
            abrirPagina(v, "syncStatusBadge", "syncIssuesScreen");
            QTRY_VERIFY(v.enLaPagina(QStringLiteral("fila0")));
        }
        if (QTest::currentTestFailed()) return;

        const nombres_accesibles::Revision r = nombres_accesibles::revisar(v.window->contentItem());
        QVERIFY2(r.sinNombre.isEmpty(),
                 qPrintable("without a name: " + r.sinNombre.join(QStringLiteral(", "))));
        QVERIFY2(r.malNombrados.isEmpty(), qPrintable(r.malNombrados.join(QStringLiteral(", "))));
        for (const QString &esperado : esperados)
            QVERIFY2(r.nombres.contains(esperado),
                     qPrintable("no control named " + esperado + " among " + r.nombres.join(", ")));
    }
};

FOG_QTEST_MAIN(TestNombresAccesibles)
#include "tst_nombres_accesibles.moc"
