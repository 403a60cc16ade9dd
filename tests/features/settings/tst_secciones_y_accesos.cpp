// "Secciones" and "Mis accesos" against the fake back end, each screen loaded offscreen beside the
// home panel of the same session: a switch or box shows its new state at once, sends the whole list,
// and is put back with the failure's message when the server refuses or cannot be reached; the seventh
// pin is refused here; a pinned key the restaurant hid still counts and is sent. After each change
// the panel drops, restores or pins the section without being built again. With FOGONARO_CAPTURAS set
// to a folder it saves "Mis accesos" at six of six with the limit's message.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/settings/tenant_settings_provider.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/sin_servidor.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// PANTALLA is replaced by the settings screen under test.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Fogonaro

ApplicationWindow {
    width: 1500
    height: 1700
    visible: true
    Material.theme: AppTheme.oscuro ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.background: AppTheme.background
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyMedium
    Row {
        anchors.fill: parent
        PanelScreen {
            width: 1000
            height: parent.height
            auth: AuthProvider
            ocultas: TenantSettingsProvider.seccionesOcultas
        }
        Navegador {
            objectName: "navegador"
            width: 500
            height: parent.height
            initialItem: Component { PANTALLA }
        }
    }
    SnackBarHost { objectName: "snackBarHost" }
}
)";

const QString kLimite = QStringLiteral("Hasta 6 accesos. Quita uno para agregar otro.");

struct Ventana : VentanaQml {
    // Opens the screen and waits until its rows are laid out (at a frame after the first), or a
    // press would land on another row: `arriba` is a row above `abajo`.
    bool abrir(const char *pantalla, const char *arriba, const char *abajo) {
        QByteArray qml(kVentana);
        qml.replace("PANTALLA", pantalla);
        if (!VentanaQml::abrir(qml, QStringLiteral("qrc:/tst_secciones_y_accesos.qml"), {}, false))
            return false;
        return !arriba || enFila(arriba, abajo);
    }
    bool enFila(const char *arriba, const char *abajo) const {
        return QTest::qWaitFor([&] {
            QQuickItem *a = enLaPagina(QString::fromUtf8(arriba));
            QQuickItem *b = enLaPagina(QString::fromUtf8(abajo));
            return a && b && a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
    }
    [[nodiscard]] QQuickItem *panel() const { return buscar(QStringLiteral("panelScreen")); }
    // The side bar's rows: "HEADING/key", in order.
    [[nodiscard]] QStringList barra() const {
        QStringList out;
        for (QQuickItem *item : visiblesQueEmpiezan(buscarItem(panel(), QStringLiteral("listaDeSecciones")),
                                                    QStringLiteral("entrada:")))
            out << item->objectName().mid(8);
        return out;
    }
    [[nodiscard]] QStringList fijadasEnLaBarra() const {
        QStringList out;
        for (const QString &fila : barra())
            if (fila.startsWith(QLatin1String("TUS ACCESOS/"))) out << fila.mid(12);
        return out;
    }
    [[nodiscard]] QQuickItem *control(const QString &nombre) const { return enLaPagina(nombre); }
    [[nodiscard]] bool marcado(const QString &nombre) const {
        QQuickItem *c = control(nombre);
        return c && c->property("checked").toBool();
    }
};

QStringList claves(const QJsonValue &lista) {
    QStringList out;
    for (const QJsonValue &v : lista.toArray())
        out << v.toString();
    return out;
}

} // namespace

class TestSeccionesYAccesos : public QObject {
    Q_OBJECT
    TestBackend b;
    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    AuthProvider &auth() { return *root->get<AuthProvider>(); }
    TenantSettingsProvider &ajustes() { return *root->get<TenantSettingsProvider>(); }
    void entrar(const QString &email) {
        QVERIFY2(esperar(auth().login(email, kClaveDemo)).valor.value_or(false), qPrintable(email));
        QVERIFY(esperar(ajustes().load()).ok());
    }
    // The lists the screens sent, in order.
    QList<QStringList> enviadas(const QString &method, const QString &path, const QString &clave) {
        QList<QStringList> out;
        for (const QJsonValue &r : b.requests(QStringLiteral("method=%1&path=%2").arg(method, path)))
            out << claves(r.toObject().value(QLatin1String("body")).toObject().value(clave));
        return out;
    }
    QList<QStringList> ocultasEnviadas() {
        return enviadas(QStringLiteral("PUT"), QStringLiteral("/tenants/settings"),
                        QStringLiteral("seccionesOcultas"));
    }
    QList<QStringList> fijadasEnviadas() {
        return enviadas(QStringLiteral("PATCH"), QStringLiteral("/users/me/secciones-fijadas"),
                        QStringLiteral("claves"));
    }
    QStringList ocultasEnElServidor() {
        return claves(esperar(root->api().get(QStringLiteral("/tenants/settings")))
                          .valor.value_or(QJsonValue())
                          .toObject()
                          .value(QLatin1String("seccionesOcultas")));
    }
    QStringList fijadasEnElServidor() {
        return claves(esperar(root->api().get(QStringLiteral("/users/me")))
                          .valor.value_or(QJsonValue())
                          .toObject()
                          .value(QLatin1String("seccionesFijadas")));
    }
    // The settings page alone, as tall as its content.
    void capturar(Ventana &v, const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        QTest::mouseMove(v.window, QPoint(v.window->width() - 2, v.window->height() - 2));
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(300);
        QQuickItem *navegador = v.navegador();
        QQuickItem *pagina = v.paginaActual();
        const qreal alto = pagina->property("header").value<QQuickItem *>()->height() +
                           v.enLaPagina(QStringLiteral("listaDeAccesos"))->property("contentHeight").toReal();
        const qreal escala = v.window->effectiveDevicePixelRatio();
        const QPointF origen = navegador->mapToScene(QPointF(0, 0));
        const QImage imagen = v.window->grabWindow().copy(
            QRectF(origen * escala, QSizeF(navegador->width(), std::min(alto, navegador->height())) * escala)
                .toRect());
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
    }
    // The faults a change meets: the server refuses it with its message, or nothing answers.
    void fallos() {
        QTest::addColumn<bool>("sinServidor");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("refused with a message") << false << "La base de datos no responde";
        QTest::newRow("server unreachable") << true << "";
    }
    // Sets up the fault; returns the message the failing request gives.
    QString provocar(bool sinServidor, const QString &method, const QString &path, const QString &mensaje) {
        if (!sinServidor) {
            b.script({{"method", method},
                      {"path", path},
                      {"status", 500},
                      {"body", QJsonObject{{"message", mensaje}}},
                      {"times", 1}});
            return mensaje;
        }
        ServerAddress::set(direccionSinServidor());
        // What the unreachable server's failure reads as, from the same request.
        const auto r = esperar(root->api().get(QStringLiteral("/tenants/settings")));
        return r.mensaje();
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
        ServerAddress::set(b.address());
        b.reset();
    }
    void cleanup() {
        ServerAddress::set(b.address());
        if (auth().signedIn()) QVERIFY(esperar(auth().logout()).ok());
    }

    // Off sends the list with the key and the panel drops the section; on sends it without and the
    // panel shows it again. While a change runs every switch is off and the thin bar runs.
    void apagarYEncender_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("fila");
        QTest::newRow("Turnos") << "turnos"
                                << "ADMINISTRACIÓN/turnos";
        QTest::newRow("Reservas") << "reservas"
                                  << "OPERACIÓN/reservas";
        QTest::newRow("Promociones") << "promociones"
                                     << "CATÁLOGO/promociones";
    }
    void apagarYEncender() {
        QFETCH(QString, clave);
        QFETCH(QString, fila);
        entrar(kAdmin);
        b.clearRequests();
        Ventana v;
        QVERIFY(v.abrir("SeccionesScreen {}", "interruptor:reservas", "interruptor:turnos"));
        QTRY_VERIFY(v.barra().contains(fila));
        QPointer<QQuickItem> panel = v.panel();
        const QString interruptor = QStringLiteral("interruptor:") + clave;
        QVERIFY(v.marcado(interruptor));
        // Sections that cannot be switched off are chips, without a switch.
        QVERIFY(v.visible(QStringLiteral("chip:mesas")));
        QVERIFY(!v.control(QStringLiteral("interruptor:mesas")));
        QVERIFY(!v.control(QStringLiteral("chip:") + clave));

        // The save waits at the server while the page is looked at.
        const QString guardado = b.script({{"method", "PUT"},
                                           {"path", "/tenants/settings"},
                                           {"passthrough", true},
                                           {"hold", true},
                                           {"times", 1}});
        v.pulsar(interruptor);
        QVERIFY(!v.marcado(interruptor));
        QTRY_VERIFY(v.visible(QStringLiteral("progreso")));
        QTRY_COMPARE(b.held(guardado), 1);
        QVERIFY(v.visible(QStringLiteral("progreso")));
        QVERIFY(!v.control(interruptor)->isEnabled());
        QVERIFY(!v.control(QStringLiteral("interruptor:auditoria"))->isEnabled());
        QCOMPARE(b.release(guardado), 1);
        QTRY_VERIFY(!v.visible(QStringLiteral("progreso")));
        QVERIFY(v.control(interruptor)->isEnabled());
        QVERIFY(!v.marcado(interruptor));
        QTRY_VERIFY(!v.barra().contains(fila));

        v.pulsar(interruptor);
        QVERIFY(v.marcado(interruptor));
        QTRY_VERIFY(v.barra().contains(fila));
        QTRY_VERIFY(!v.visible(QStringLiteral("progreso")));
        QCOMPARE(ocultasEnviadas(), (QList<QStringList>{{clave}, {}}));
        QCOMPARE(ocultasEnElServidor(), QStringList());
        QVERIFY(!v.visible(QStringLiteral("textoDelError")));
        QCOMPARE(v.panel(), panel.data());

        const nombres_accesibles::Revision r = nombres_accesibles::revisar(v.paginaActual());
        QVERIFY2(r.sinNombre.isEmpty(), qPrintable(r.sinNombre.join(", ")));
        QVERIFY(r.nombres.contains(QStringLiteral("Turnos")));
    }

    // Every change sends the whole list, so it is never built from keys this session did not read:
    // while the restaurant's settings are unread (their reading failed) there is no switch, the reason
    // shows, and nothing is sent; once they are read the switches start from the restaurant's keys.
    void sinLasSeccionesDelRestauranteNoHayInterruptores() {
        entrar(kAdmin);
        QVERIFY(esperar(ajustes().guardarSecciones({QStringLiteral("auditoria")})).ok());
        QVERIFY(esperar(auth().logout()).ok());
        QVERIFY(esperar(auth().login(kAdmin, kClaveDemo)).valor.value_or(false));
        QVERIFY(!ajustes().loaded());
        QVERIFY(ajustes().seccionesOcultas().isEmpty());
        b.script({{"method", "GET"},
                  {"path", "/tenants/settings"},
                  {"status", 503},
                  {"body", QJsonObject{{"message", "Servidor en mantenimiento"}}},
                  {"times", 1}});
        b.clearRequests();

        Ventana v;
        QVERIFY(v.abrir("SeccionesScreen {}", nullptr, nullptr));
        QTRY_COMPARE(v.texto(QStringLiteral("textoDelError")),
                     QStringLiteral("No se pudo cargar: Servidor en mantenimiento"));
        QVERIFY(v.visible(QStringLiteral("textoDelError")));
        QVERIFY(!v.control(QStringLiteral("interruptor:turnos")));
        QVERIFY(v.visible(QStringLiteral("chip:mesas")));
        QCOMPARE(ocultasEnviadas(), QList<QStringList>());

        QVERIFY(esperar(ajustes().load()).ok());
        QVERIFY(v.enFila("interruptor:reservas", "interruptor:turnos"));
        QVERIFY(!v.marcado(QStringLiteral("interruptor:auditoria")));
        QVERIFY(v.marcado(QStringLiteral("interruptor:turnos")));
        QVERIFY(!v.visible(QStringLiteral("textoDelError")));
        v.pulsar(QStringLiteral("interruptor:turnos"));
        QTRY_VERIFY(!v.barra().contains(QStringLiteral("ADMINISTRACIÓN/turnos")));
        QCOMPARE(ocultasEnviadas(),
                 (QList<QStringList>{{QStringLiteral("auditoria"), QStringLiteral("turnos")}}));
    }

    // A switch the server did not store goes back on, with the failure's message; the panel keeps the
    // section, and the next switch works and sends only what is really off.
    void unApagadoQueNoSeGuardaVuelve_data() { fallos(); }
    void unApagadoQueNoSeGuardaVuelve() {
        QFETCH(bool, sinServidor);
        QFETCH(QString, mensaje);
        entrar(kAdmin);
        QVERIFY(esperar(ajustes().guardarSecciones({QStringLiteral("auditoria")})).ok());
        b.clearRequests();
        Ventana v;
        QVERIFY(v.abrir("SeccionesScreen {}", "interruptor:reservas", "interruptor:turnos"));
        QTRY_VERIFY(v.barra().contains(QStringLiteral("ADMINISTRACIÓN/turnos")));
        QVERIFY(!v.marcado(QStringLiteral("interruptor:auditoria")));

        const QString esperado =
            provocar(sinServidor, QStringLiteral("PUT"), QStringLiteral("/tenants/settings"), mensaje);
        QVERIFY(!esperado.isEmpty());
        v.pulsar(QStringLiteral("interruptor:turnos"));
        QTRY_VERIFY(v.visible(QStringLiteral("textoDelError")));
        QCOMPARE(v.texto(QStringLiteral("textoDelError")), esperado);
        QVERIFY(v.marcado(QStringLiteral("interruptor:turnos")));
        QTRY_VERIFY(v.control(QStringLiteral("interruptor:turnos"))->isEnabled());
        QVERIFY(v.barra().contains(QStringLiteral("ADMINISTRACIÓN/turnos")));

        ServerAddress::set(b.address());
        QCOMPARE(ocultasEnElServidor(), QStringList{QStringLiteral("auditoria")});
        v.pulsar(QStringLiteral("interruptor:reservas"));
        QTRY_VERIFY(!v.barra().contains(QStringLiteral("OPERACIÓN/reservas")));
        QTRY_VERIFY(!v.visible(QStringLiteral("textoDelError")));
        QCOMPARE(ocultasEnElServidor(),
                 (QStringList{QStringLiteral("auditoria"), QStringLiteral("reservas")}));
        QVERIFY(v.barra().contains(QStringLiteral("ADMINISTRACIÓN/turnos")));
    }

    // With six pins a seventh is refused here, with nothing sent and the counter at six; unpinning
    // one and pinning another then works, in the order pinned, and the panel's own pins follow.
    void elSeptimoAcceso() {
        entrar(kAdmin);
        const QStringList seis{QStringLiteral("mesas"),     QStringLiteral("caja"),
                               QStringLiteral("cocina"),    QStringLiteral("clientes"),
                               QStringLiteral("historial"), QStringLiteral("turnos")};
        QVERIFY(esperar(auth().fijarSecciones(seis)).ok());
        b.clearRequests();
        Ventana v;
        QVERIFY(v.abrir("MisAccesosScreen {}", "casilla:mesas", "casilla:turnos"));
        QTRY_COMPARE(v.fijadasEnLaBarra(), seis);
        QCOMPARE(v.texto(QStringLiteral("contador")), QStringLiteral("6 de 6"));
        QVERIFY(v.marcado(QStringLiteral("casilla:turnos")));

        v.pulsar(QStringLiteral("casilla:reportes"));
        QTRY_VERIFY(v.visible(QStringLiteral("textoDelError")));
        QCOMPARE(v.texto(QStringLiteral("textoDelError")), kLimite);
        QCOMPARE(v.texto(QStringLiteral("contador")), QStringLiteral("6 de 6"));
        QVERIFY(!v.marcado(QStringLiteral("casilla:reportes")));
        QVERIFY(!v.visible(QStringLiteral("progreso")));
        capturar(v, QStringLiteral("mis-accesos-seis-de-seis.png"));
        QCOMPARE(fijadasEnviadas(), QList<QStringList>());

        v.pulsar(QStringLiteral("casilla:caja"));
        QVERIFY(!v.marcado(QStringLiteral("casilla:caja")));
        QTRY_COMPARE(v.texto(QStringLiteral("contador")), QStringLiteral("5 de 6"));
        QVERIFY(!v.visible(QStringLiteral("textoDelError")));
        QTRY_VERIFY(v.control(QStringLiteral("casilla:reportes"))->isEnabled());
        v.pulsar(QStringLiteral("casilla:reportes"));
        QTRY_COMPARE(v.texto(QStringLiteral("contador")), QStringLiteral("6 de 6"));
        const QStringList despues{QStringLiteral("mesas"),    QStringLiteral("cocina"),
                                  QStringLiteral("clientes"), QStringLiteral("historial"),
                                  QStringLiteral("turnos"),   QStringLiteral("reportes")};
        QTRY_COMPARE(v.fijadasEnLaBarra(), despues);
        QVERIFY(v.marcado(QStringLiteral("casilla:reportes")));
        const QStringList cinco{QStringLiteral("mesas"), QStringLiteral("cocina"), QStringLiteral("clientes"),
                                QStringLiteral("historial"), QStringLiteral("turnos")};
        QCOMPARE(fijadasEnviadas(), (QList<QStringList>{cinco, despues}));
        QCOMPARE(fijadasEnElServidor(), despues);
    }

    // A key pinned before the restaurant hid its section is not listed, but it still counts and goes
    // with every change: the person did not unpin it. The panel shows only the visible pins.
    void unaFijadaOcultaSigueContando() {
        // The waiter pinned "Reservas"; then the administrator switched it off for the restaurant.
        entrar(kMesero);
        QVERIFY(esperar(auth().fijarSecciones({QStringLiteral("reservas"), QStringLiteral("mesas")})).ok());
        QVERIFY(esperar(auth().logout()).ok());
        entrar(kAdmin);
        QVERIFY(esperar(ajustes().guardarSecciones({QStringLiteral("reservas")})).ok());
        QVERIFY(esperar(auth().logout()).ok());
        entrar(kMesero);
        QCOMPARE(auth().seccionesFijadas(),
                 (QStringList{QStringLiteral("reservas"), QStringLiteral("mesas")}));
        QCOMPARE(ajustes().seccionesOcultas(), QStringList{QStringLiteral("reservas")});
        b.clearRequests();

        Ventana v;
        QVERIFY(v.abrir("MisAccesosScreen {}", "casilla:mesas", "casilla:turnos"));
        QTRY_COMPARE(v.fijadasEnLaBarra(), QStringList{QStringLiteral("mesas")});
        QCOMPARE(v.texto(QStringLiteral("contador")), QStringLiteral("2 de 6"));
        QVERIFY(!v.control(QStringLiteral("casilla:reservas")));
        QVERIFY(v.marcado(QStringLiteral("casilla:mesas")));
        // A group with no listed section has no heading: a waiter has nothing in the catalogue group.
        QStringList grupos;
        for (QQuickItem *g : visiblesQueEmpiezan(v.paginaActual(), QStringLiteral("grupo:")))
            grupos << g->property("text").toString();
        QCOMPARE(grupos, (QStringList{QStringLiteral("OPERACIÓN"), QStringLiteral("INVENTARIO"),
                                      QStringLiteral("ADMINISTRACIÓN")}));

        v.pulsar(QStringLiteral("casilla:turnos"));
        QTRY_COMPARE(v.texto(QStringLiteral("contador")), QStringLiteral("3 de 6"));
        QTRY_COMPARE(v.fijadasEnLaBarra(), (QStringList{QStringLiteral("mesas"), QStringLiteral("turnos")}));
        v.pulsar(QStringLiteral("casilla:mesas"));
        QTRY_COMPARE(v.fijadasEnLaBarra(), QStringList{QStringLiteral("turnos")});
        QCOMPARE(v.texto(QStringLiteral("contador")), QStringLiteral("2 de 6"));
        QCOMPARE(fijadasEnviadas(),
                 (QList<QStringList>{
                     {QStringLiteral("reservas"), QStringLiteral("mesas"), QStringLiteral("turnos")},
                     {QStringLiteral("reservas"), QStringLiteral("turnos")}}));
        QCOMPARE(fijadasEnElServidor(), (QStringList{QStringLiteral("reservas"), QStringLiteral("turnos")}));
    }

    // A pin the server did not store is taken back with the failure's message; the panel keeps its pins.
    void unaFijadaQueNoSeGuardaVuelve_data() { fallos(); }
    void unaFijadaQueNoSeGuardaVuelve() {
        QFETCH(bool, sinServidor);
        QFETCH(QString, mensaje);
        entrar(kMesero);
        QVERIFY(esperar(auth().fijarSecciones({QStringLiteral("mesas")})).ok());
        b.clearRequests();
        Ventana v;
        QVERIFY(v.abrir("MisAccesosScreen {}", "casilla:mesas", "casilla:turnos"));
        QTRY_COMPARE(v.fijadasEnLaBarra(), QStringList{QStringLiteral("mesas")});

        const QString esperado = provocar(sinServidor, QStringLiteral("PATCH"),
                                          QStringLiteral("/users/me/secciones-fijadas"), mensaje);
        QVERIFY(!esperado.isEmpty());
        v.pulsar(QStringLiteral("casilla:reservas"));
        QTRY_VERIFY(v.visible(QStringLiteral("textoDelError")));
        QCOMPARE(v.texto(QStringLiteral("textoDelError")), esperado);
        QVERIFY(!v.marcado(QStringLiteral("casilla:reservas")));
        QCOMPARE(v.texto(QStringLiteral("contador")), QStringLiteral("1 de 6"));
        QTRY_VERIFY(v.control(QStringLiteral("casilla:reservas"))->isEnabled());
        QCOMPARE(v.fijadasEnLaBarra(), QStringList{QStringLiteral("mesas")});
        ServerAddress::set(b.address());
        QCOMPARE(fijadasEnElServidor(), QStringList{QStringLiteral("mesas")});

        // Unpinning works again, and undoes nothing of what the server holds.
        v.pulsar(QStringLiteral("casilla:mesas"));
        QTRY_COMPARE(v.texto(QStringLiteral("contador")), QStringLiteral("0 de 6"));
        QTRY_COMPARE(v.fijadasEnLaBarra(), QStringList());
        QTRY_VERIFY(!v.visible(QStringLiteral("textoDelError")));
        QCOMPARE(fijadasEnElServidor(), QStringList());
    }
};

FOG_QTEST_MAIN(TestSeccionesYAccesos)
#include "tst_secciones_y_accesos.moc"
