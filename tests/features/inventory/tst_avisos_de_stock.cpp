// The low-stock cards, fed by the fake back end's realtime events on the branch's room: which events
// make a card and what it says, the limit of three, each card's own timer, the end of the session,
// the stock text. Then the application's own window: the cards over the panel, 16 from the corner,
// above an open dialog, in both themes, closed by their button, and made only once the window has
// drawn. With FOGONARO_CAPTURAS set to a folder it saves the dark screenshot there.
#include "app/fogonaro_app.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/net/socket_client.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/inventory/avisos_de_stock.h"
#include "support/almacen_en_memoria.h"
#include "support/await_task.h"
#include "support/canal_grabador.h"
#include "support/cliente_en_vivo.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"
#include "support/ventana_qml.h"

#include <QCoro/QCoroQml>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

const QString kCentro = QStringLiteral("branch-centro");
const QString kBajo = QStringLiteral("inventory.low_stock");

QJsonObject bajo(const QJsonObject &campos) {
    QJsonObject evento = campos;
    evento.insert(QStringLiteral("type"), kBajo);
    return evento;
}

// One event to send: {"event", "payload"}.
QJsonObject evento(const QString &nombre, const QJsonObject &payload) {
    return {{"event", nombre}, {"payload", payload}};
}
QJsonObject deInsumo(const QString &id, const QString &nombre,
                     const QJsonValue &stock = QJsonValue::Undefined) {
    QJsonObject campos{{"ingredientId", id}, {"ingredientName", nombre}};
    if (!stock.isUndefined()) campos.insert(QStringLiteral("currentStock"), stock);
    return evento(kBajo, bajo(campos));
}

// The cards as "id|name|line under the name", top to bottom.
QStringList leidas(const QList<AvisosDeStockState::Aviso> &avisos) {
    QStringList out;
    for (const AvisosDeStockState::Aviso &a : avisos)
        out << a.ingredientId + QLatin1Char('|') + a.ingredientName + QLatin1Char('|') + a.quedan();
    return out;
}

QStringList idsOrdenados(const QStringList &tarjetas) {
    QStringList out;
    for (const QString &t : tarjetas)
        out << t.section(QLatin1Char('|'), 0, 0);
    std::sort(out.begin(), out.end());
    return out;
}

QColor colorDe(const QQuickItem *item) {
    return item->property("color").value<QColor>();
}

} // namespace

class TestAvisosDeStock : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<SocketClient> socket;
    std::unique_ptr<AvisosDeStockState> estado;
    std::unique_ptr<QSignalSpy> recibidos;
    int enviados = 0;

    QTemporaryDir carpeta;
    std::unique_ptr<FogonaroApp> root;

    // A sign-in whose reply carries a user with exactly these permissions.
    void entrarCon(const QJsonArray &permisos) {
        b.script({{"method", "POST"},
                  {"path", "/auth/login"},
                  {"status", 200},
                  {"body", QJsonObject{{"accessToken", "tok-avisos"},
                                       {"user", QJsonObject{{"id", "user-avisos"},
                                                            {"role", "MANAGER"},
                                                            {"tenantId", "tenant-demo"},
                                                            {"permissions", permisos}}}}},
                  {"times", 1}});
        QVERIFY(esperar(auth->login(QStringLiteral("x@y.co"), QStringLiteral("z"))).valor.value_or(false));
    }
    // Sends the event to the branch's room; llegaron() waits until this client has heard every one.
    void emitir(const QJsonObject &e) {
        QVERIFY(b.emitEvent(e[QStringLiteral("event")].toString(), e[QStringLiteral("payload")], kCentro) >=
                1);
        ++enviados;
    }
    void llegaron() { QTRY_COMPARE(int(recibidos->count()), enviados); }

    bool enLaSala(const QString &token) {
        for (const QJsonValue &s : b.sockets())
            if (s[QStringLiteral("token")].toString() == token &&
                s[QStringLiteral("rooms")].toArray().contains(QStringLiteral("branch:") + kCentro))
                return true;
        return false;
    }

    // The application's window over the shared root, signed in as the manager with "Centro" chosen,
    // once the cards' component has been made and the root's realtime channel is in the room.
    struct Ventana {
        QQmlApplicationEngine engine;
        QQuickWindow *window = nullptr;
        QQuickItem *capa = nullptr;
        AvisosDeStockState *estado = nullptr;

        [[nodiscard]] QList<QQuickItem *> tarjetas() const {
            return visiblesQueEmpiezan(window->contentItem(), QStringLiteral("tarjetaDeAviso:"));
        }
        [[nodiscard]] QStringList nombres() const {
            QStringList out;
            for (QQuickItem *t : tarjetas())
                out << VentanaQml::buscarItem(t, QStringLiteral("nombreDelInsumo"))
                           ->property("text")
                           .toString();
            return out;
        }
    };
    void abrirVentana(Ventana &v) {
        v.engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        v.engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Fogonaro/app/Main.qml")));
        QCOMPARE(v.engine.rootObjects().size(), 1);
        v.window = qobject_cast<QQuickWindow *>(v.engine.rootObjects().constFirst());
        QVERIFY(v.window);
        v.window->resize(1280, 800);
        QVERIFY(QTest::qWaitForWindowExposed(v.window));
        v.capa = v.window->findChild<QQuickItem *>(QStringLiteral("capaDeAvisos"));
        QVERIFY(v.capa);
        AuthProvider *sesion = root->get<AuthProvider>();
        QVERIFY(esperar(sesion->login(kGerente, kClaveDemo)).valor.value_or(false));
        QTRY_VERIFY(v.window->findChild<QQuickItem *>(QStringLiteral("branchPickerScreen")) ||
                    v.window->findChild<QQuickItem *>(QStringLiteral("panelScreen")));
        root->get<BranchProvider>()->selectBranch(kCentro);
        QTRY_VERIFY(v.window->findChild<QQuickItem *>(QStringLiteral("panelScreen")));
        QTRY_VERIFY(enLaSala(root->api().accessToken().value_or(QString())));
        QTRY_VERIFY(v.capa->property("avisos").value<QQuickItem *>());
        v.estado = v.capa->property("avisos").value<QQuickItem *>()->findChild<AvisosDeStockState *>();
        QVERIFY(v.estado);
    }
    void cerrarVentana(Ventana &v) {
        QVERIFY(esperar(root->get<AuthProvider>()->logout()).ok());
        root->socket().disconnect();
        QTRY_VERIFY(v.window->findChild<QQuickItem *>(QStringLiteral("loginScreen")));
    }
    void capturar(QQuickWindow *window, const QString &nombre) {
        const QString destino = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (destino.isEmpty()) return;
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(400);
        const QImage imagen = window->grabWindow();
        QVERIFY(!imagen.isNull());
        QVERIFY(imagen.save(QDir(destino).filePath(nombre)));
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
    }
    void cleanupTestCase() { root.reset(); }
    void init() {
        b.reset();
        api.setAccessToken(std::nullopt);
        almacen = AlmacenEnMemoria();
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
        // The channel of a signed-in manager, in the room of "Centro".
        socket = std::make_unique<SocketClient>(cliente_en_vivo::rapidas());
        const QString token = b.token(kGerente);
        socket->connect(token);
        socket->joinBranch(kCentro);
        QTRY_VERIFY(enLaSala(token));
        estado = std::make_unique<AvisosDeStockState>(*socket, *auth);
        recibidos = std::make_unique<QSignalSpy>(socket.get(), &SocketClient::event);
        enviados = 0;
    }
    void cleanup() {
        recibidos.reset();
        estado.reset();
        if (socket) socket->disconnect();
        socket.reset();
        auth.reset();
    }

    // What arrives, for whom, and the cards it leaves, top to bottom; only the cards shown keep a
    // timer.
    void lasTarjetasQueQuedan_data() {
        QTest::addColumn<QJsonArray>("permisos");
        QTest::addColumn<QJsonArray>("eventos");
        QTest::addColumn<QStringList>("tarjetas");
        const QJsonArray gestiona{"inventory.manage"};
        QTest::newRow("an order event with an ingredient id")
            << gestiona
            << QJsonArray{evento(
                   QStringLiteral("order.created"),
                   {{"type", "order.created"}, {"ingredientId", "ing-1"}, {"ingredientName", "Tomate"}})}
            << QStringList();
        QTest::newRow("the low-stock event name carrying another type")
            << gestiona
            << QJsonArray{evento(
                   kBajo, {{"type", "order.created"}, {"ingredientId", "ing-1"}, {"ingredientName", "T"}})}
            << QStringList();
        QTest::newRow("no type at all")
            << gestiona << QJsonArray{evento(kBajo, {{"ingredientId", "ing-1"}, {"ingredientName", "T"}})}
            << QStringList();
        QTest::newRow("only the ingredient id")
            << gestiona << QJsonArray{evento(kBajo, bajo({{"ingredientId", "ing-1"}}))}
            << QStringList{"ing-1|Un insumo|"};
        QTest::newRow("name and stock null")
            << gestiona
            << QJsonArray{evento(kBajo, bajo({{"ingredientId", "ing-1"},
                                              {"ingredientName", QJsonValue::Null},
                                              {"currentStock", QJsonValue::Null}}))}
            << QStringList{"ing-1|Un insumo|"};
        QTest::newRow("no ingredient id")
            << gestiona
            << QJsonArray{evento(kBajo, bajo({{"ingredientName", "Tomate"}, {"currentStock", 2}}))}
            << QStringList();
        QTest::newRow("a null ingredient id")
            << gestiona
            << QJsonArray{evento(kBajo,
                                 bajo({{"ingredientId", QJsonValue::Null}, {"ingredientName", "Tomate"}}))}
            << QStringList();
        QTest::newRow("a numeric id and stock")
            << gestiona
            << QJsonArray{evento(
                   kBajo, bajo({{"ingredientId", 42}, {"ingredientName", "Sal"}, {"currentStock", 2}}))}
            << QStringList{"42|Sal|Quedan 2"};
        QTest::newRow("stock as the text 2.0")
            << gestiona << QJsonArray{deInsumo("ing-1", "Papa", "2.0")} << QStringList{"ing-1|Papa|Quedan 2"};
        QTest::newRow("stock 2.5") << gestiona << QJsonArray{deInsumo("ing-1", "Papa", 2.5)}
                                   << QStringList{"ing-1|Papa|Quedan 2.5"};
        QTest::newRow("stock that is no number")
            << gestiona << QJsonArray{deInsumo("ing-1", "Papa", "casi nada")}
            << QStringList{"ing-1|Papa|Quedan casi nada"};
        QTest::newRow("four ingredients: the last three, newest on top")
            << gestiona
            << QJsonArray{deInsumo("a", "Arroz", 1), deInsumo("b", "Berenjena", 2),
                          deInsumo("c", "Cebolla", 3), deInsumo("d", "Durazno", 4)}
            << QStringList{"d|Durazno|Quedan 4", "c|Cebolla|Quedan 3", "b|Berenjena|Quedan 2"};
        QTest::newRow("a second event replaces its card and moves it up")
            << gestiona
            << QJsonArray{deInsumo("a", "Tomate", 5), deInsumo("b", "Leche", 2),
                          deInsumo("a", "Tomate chonto", 3)}
            << QStringList{"a|Tomate chonto|Quedan 3", "b|Leche|Quedan 2"};
        QTest::newRow("a repeated ingredient does not count twice towards three")
            << gestiona
            << QJsonArray{deInsumo("a", "A", 1), deInsumo("b", "B", 1), deInsumo("a", "A", 0),
                          deInsumo("c", "C", 1)}
            << QStringList{"c|C|Quedan 1", "a|A|Quedan 0", "b|B|Quedan 1"};
        QTest::newRow("only inventory.adjust") << QJsonArray{"inventory.adjust", "orders.create"}
                                               << QJsonArray{deInsumo("a", "A", 1)} << QStringList();
        QTest::newRow("no permissions") << QJsonArray() << QJsonArray{deInsumo("a", "A", 1)} << QStringList();
        QTest::newRow("only inventory.waste")
            << QJsonArray{"inventory.waste"} << QJsonArray{deInsumo("a", "A", 1)}
            << QStringList{"a|A|Quedan 1"};
        QTest::newRow("only inventory.produce")
            << QJsonArray{"inventory.produce"} << QJsonArray{deInsumo("a", "A", 1)}
            << QStringList{"a|A|Quedan 1"};
        QTest::newRow("a key that only starts like one")
            << QJsonArray{"inventory.manager"} << QJsonArray{deInsumo("a", "A", 1)} << QStringList();
    }
    void lasTarjetasQueQuedan() {
        QFETCH(QJsonArray, permisos);
        QFETCH(QJsonArray, eventos);
        QFETCH(QStringList, tarjetas);
        entrarCon(permisos);
        QSignalSpy cambios(estado.get(), &AvisosDeStockState::changed);
        for (const QJsonValue &e : eventos)
            emitir(e.toObject());
        llegaron();
        QCOMPARE(leidas(estado->avisos()), tarjetas);
        QCOMPARE(estado->conTemporizador(), idsOrdenados(tarjetas));
        // The list QML reads says the same.
        auto *paraQml = estado->property("avisos").value<ModeloDeListaBase *>();
        QVERIFY(paraQml);
        QCOMPARE(paraQml->count(), tarjetas.size());
        for (int i = 0; i < paraQml->count(); ++i) {
            const AvisoDeStock m = paraQml->get(i).value<AvisoDeStock>();
            QCOMPARE(m.ingredientId + "|" + m.ingredientName + "|" + m.quedan(), tarjetas[i]);
        }
        if (tarjetas.isEmpty()) QCOMPARE(cambios.count(), 0);
    }

    // Each card lasts its full time from its latest event: no earlier timer of the same ingredient
    // (restarted, pushed out, closed by hand) closes it sooner. Steps: "a" sends an event for
    // ingredient a, "700" waits 700 ms, "x:a" presses the close of a.
    void cadaTarjetaTieneSuTiempo_data() {
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QString>("vigilada");
        QTest::addColumn<QStringList>("despues"); // the ids shown right after the last step
        QTest::newRow("a second event 10 of 14 seconds later")
            << QStringList{"a", "b", "1070", "a"} << "a" << QStringList{"a", "b"};
        QTest::newRow("pushed out by a fourth, then back")
            << QStringList{"a", "b", "c", "d", "750", "a"} << "a" << QStringList{"a", "d", "c"};
        QTest::newRow("closed by hand, then back")
            << QStringList{"a", "b", "x:a", "750", "a"} << "a" << QStringList{"a", "b"};
    }
    void cadaTarjetaTieneSuTiempo() {
        QFETCH(QStringList, pasos);
        QFETCH(QString, vigilada);
        QFETCH(QStringList, despues);
        // Long beside the steps' waits, so a loaded machine's slower events still land well inside it;
        // an older timer would still close the card at least 10 % sooner than its latest event's.
        const int duracion = 4000;
        entrarCon({"inventory.manage"});
        estado->setDuracion(duracion);
        QElapsedTimer reloj;
        reloj.start();
        // When the watched ingredient's latest event reached the cards (they hear it before this
        // test does), and when its card went.
        std::optional<qint64> llegada, salida;
        const QMetaObject::Connection oido =
            connect(socket.get(), &SocketClient::event, this, [&](const QJsonObject &e) {
                if (e[QStringLiteral("ingredientId")].toString() != vigilada) return;
                llegada = reloj.elapsed();
                salida.reset();
            });
        const QMetaObject::Connection vigilancia =
            connect(estado.get(), &AvisosDeStockState::changed, this, [&] {
                const auto &avisos = estado->avisos();
                const bool esta = std::any_of(avisos.cbegin(), avisos.cend(),
                                              [&](const auto &a) { return a.ingredientId == vigilada; });
                if (!esta && llegada && !salida) salida = reloj.elapsed();
            });
        const auto fin = qScopeGuard([&] {
            disconnect(oido);
            disconnect(vigilancia);
        });
        for (const QString &paso : pasos) {
            bool esEspera = false;
            const int ms = paso.toInt(&esEspera);
            if (esEspera) {
                // The time a card's own timer measures: what is checked is how long after its latest
                // event it closed, however long this wait really took.
                QTest::qWait(ms);
            } else if (paso.startsWith(QLatin1String("x:"))) {
                const QString id = paso.mid(2);
                estado->cerrar(id);
                // At once, not on a later turn.
                for (const auto &a : estado->avisos())
                    QVERIFY(a.ingredientId != id);
                QVERIFY(!estado->conTemporizador().contains(id));
            } else {
                emitir(deInsumo(paso, paso.toUpper(), 1));
                llegaron();
            }
        }
        QStringList ids;
        for (const auto &a : estado->avisos())
            ids << a.ingredientId;
        QCOMPARE(ids, despues);
        QTRY_VERIFY_WITH_TIMEOUT(salida.has_value(), duracion + 8000);
        QVERIFY(llegada.has_value());
        // Qt's coarse timers may fire up to 5 % early, and the two readings of the clock round apart;
        // an older timer would have closed it at least 750 ms sooner.
        QVERIFY2(*salida - *llegada >= duracion * 9 / 10,
                 qPrintable(QStringLiteral("closed %1 ms after its last event").arg(*salida - *llegada)));
        QTRY_VERIFY_WITH_TIMEOUT(estado->avisos().isEmpty(), duracion + 8000);
        QVERIFY(estado->conTemporizador().isEmpty());
    }

    // The end of the session takes the cards and their timers with it (the next person may be of
    // another restaurant), and what arrives afterwards fails the permission test.
    void alCerrarLaSesionNoQuedaNada_data() {
        QTest::addColumn<bool>("vencida"); // the server ended the session rather than the person
        QTest::newRow("sign-out") << false;
        QTest::newRow("session ended by the server") << true;
    }
    void alCerrarLaSesionNoQuedaNada() {
        QFETCH(bool, vencida);
        QVERIFY(esperar(auth->login(kGerente, kClaveDemo)).valor.value_or(false));
        emitir(deInsumo("a", "Arroz", 1));
        emitir(deInsumo("b", "Berenjena", 2));
        llegaron();
        QCOMPARE(estado->avisos().size(), 2);
        if (vencida)
            auth->terminarSesionVencida(QStringLiteral("La sesión venció."));
        else
            QVERIFY(esperar(auth->logout()).ok());
        QVERIFY(estado->avisos().isEmpty());
        QVERIFY(estado->conTemporizador().isEmpty());
        emitir(deInsumo("c", "Cebolla", 3));
        llegaron();
        QVERIFY(estado->avisos().isEmpty());
        // The next person who looks after stock sees their own events only.
        QVERIFY(esperar(auth->login(kAdmin, kClaveDemo)).valor.value_or(false));
        emitir(deInsumo("d", "Durazno", 4));
        llegaron();
        QCOMPARE(leidas(estado->avisos()), QStringList{"d|Durazno|Quedan 4"});
    }

    void elStockLimpio_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("limpio");
        QTest::newRow("whole") << "2"
                               << "2";
        QTest::newRow("whole with a fraction of zeros") << "2.0"
                                                        << "2";
        QTest::newRow("trailing zero") << "2.50"
                                       << "2.5";
        QTest::newRow("three decimals") << "0.125"
                                        << "0.125";
        QTest::newRow("negative") << "-3"
                                  << "-3";
        QTest::newRow("negative zero") << "-0.0"
                                       << "0";
        QTest::newRow("leading point") << ".5"
                                       << "0.5";
        QTest::newRow("exponent") << "1e3"
                                  << "1000";
        QTest::newRow("small exponent") << "2.5e-4"
                                        << "0.00025";
        QTest::newRow("spaces around") << " 4 "
                                       << "4";
        QTest::newRow("shortest form kept") << "0.30000000000000004"
                                            << "0.30000000000000004";
        QTest::newRow("big whole") << "12345678901"
                                   << "12345678901";
        QTest::newRow("decimal comma is no number") << "12,5"
                                                    << "12,5";
        QTest::newRow("with a unit") << "3 kg"
                                     << "3 kg";
        QTest::newRow("a word") << "agotado"
                                << "agotado";
        QTest::newRow("NaN") << "NaN"
                             << "NaN";
        QTest::newRow("infinity") << "Infinity"
                                  << "Infinity";
        QTest::newRow("hexadecimal") << "0x10"
                                     << "0x10";
        QTest::newRow("empty") << ""
                               << "";
    }
    void elStockLimpio() {
        QFETCH(QString, texto);
        QFETCH(QString, limpio);
        QCOMPARE(AvisosDeStockState::limpio(texto), limpio);
    }

    // In the application's window: three cards over the panel, newest on top, right-aligned 16 from
    // the corner, in the card's fixed colours with the theme's warning colour, above an open dialog;
    // "Cerrar" takes its card away at once.
    void lasTarjetasEnLaVentana_data() {
        QTest::addColumn<QString>("tema");
        QTest::addColumn<double>("escala");
        QTest::newRow("light") << "claro" << 1.0;
        QTest::newRow("dark") << "oscuro" << 1.0;
        QTest::newRow("light, text scale 1.3") << "claro" << 1.3;
    }
    void lasTarjetasEnLaVentana() {
        QFETCH(QString, tema);
        QFETCH(double, escala);
        AparienciaProvider &apariencia = *root->get<AparienciaProvider>();
        apariencia.ponerTema(tema);
        apariencia.ponerEscala(escala);
        Ventana v;
        abrirVentana(v);
        // Someone is typing on the page when the cards come: they take no keys from them.
        QQuickItem *campo = buscarVisible(v.window->contentItem(), QStringLiteral("campoBuscar"));
        QVERIFY(campo);
        campo->forceActiveFocus();
        QVERIFY(campo->hasActiveFocus());
        QTest::sendKeyEvent(QTest::Click, v.window, Qt::Key_unknown, QStringLiteral("a"), Qt::NoModifier);
        // The application's own time, until a test says otherwise.
        QCOMPARE(v.estado->duracion(), 14000);
        v.estado->setDuracion(60000);
        QVERIFY(v.tarjetas().isEmpty());
        QCOMPARE(v.estado->avisos().size(), 0);

        for (const QJsonObject &e :
             {deInsumo("ing-tomate", "Tomate chonto", "2.0"), deInsumo("ing-leche", "Leche entera", 1.5),
              deInsumo("ing-queso",
                       "Queso campesino fresco para las arepas rellenas del desayuno de la mañana", 0)})
            QVERIFY(b.emitEvent(kBajo, e[QStringLiteral("payload")], kCentro) >= 1);
        QTRY_COMPARE(v.nombres(),
                     (QStringList{"Queso campesino fresco para las arepas rellenas del desayuno de la mañana",
                                  "Leche entera", "Tomate chonto"}));
        const QList<QQuickItem *> tarjetas = v.tarjetas();
        QVERIFY(campo->hasActiveFocus());
        QTest::sendKeyEvent(QTest::Click, v.window, Qt::Key_unknown, QStringLiteral("j"), Qt::NoModifier);
        QCOMPARE(campo->property("text").toString(), QStringLiteral("aj"));
        // The cards follow the text scale.
        QCOMPARE(VentanaQml::buscarItem(tarjetas[1], QStringLiteral("nombreDelInsumo"))
                     ->property("font")
                     .value<QFont>()
                     .pixelSize(),
                 qRound(14 * escala));
        const bool oscuro = tema == QLatin1String("oscuro");
        const Estados estados = oscuro ? AppTheme::dark().estados : AppTheme::light().estados;
        QTRY_COMPARE(colorDe(VentanaQml::buscarItem(tarjetas[0], QStringLiteral("iconoDeAviso"))),
                     estados.aviso);
        qreal arriba = -1;
        for (QQuickItem *t : tarjetas) {
            const QRectF r = t->mapRectToScene(QRectF(0, 0, t->width(), t->height()));
            QCOMPARE(r.right(), qreal(v.window->width() - 16));
            QVERIFY(r.width() <= 330);
            QVERIFY(r.top() > arriba);
            arriba = r.bottom();
            QCOMPARE(colorDe(t->property("background").value<QQuickItem *>()), QColor(0xFF2B2724));
            QCOMPARE(colorDe(VentanaQml::buscarItem(t, QStringLiteral("nombreDelInsumo"))),
                     QColor(0xFFF7F7F5));
            QCOMPARE(colorDe(VentanaQml::buscarItem(t, QStringLiteral("iconoDeAviso"))), estados.aviso);
            QCOMPARE(colorDe(VentanaQml::buscarItem(t, QStringLiteral("quedan"))), estados.aviso);
            QQuickItem *cerrar = VentanaQml::buscarItem(t, QStringLiteral("cerrarAviso"));
            QCOMPARE(cerrar->property("ayuda").toString(), QStringLiteral("Cerrar"));
        }
        QCOMPARE(arriba, qreal(v.window->height() - 16));
        // The long name takes two lines and no more.
        QQuickItem *largo = VentanaQml::buscarItem(tarjetas[0], QStringLiteral("nombreDelInsumo"));
        QCOMPARE(largo->property("lineCount").toInt(), 2);
        QVERIFY(largo->property("truncated").toBool());
        QCOMPARE(VentanaQml::buscarItem(tarjetas[2], QStringLiteral("quedan"))->property("text").toString(),
                 QStringLiteral("Quedan 2"));
        if (oscuro) {
            // The whole menu behind the cards.
            campo->setProperty("text", QString());
            capturar(v.window, QStringLiteral("avisos-de-stock-sobre-el-panel-oscuro.png"));
        }

        // The close button's tooltip opens above the cards' own layer, not under it.
        QQuickItem *cerrarArriba = VentanaQml::buscarItem(tarjetas[0], QStringLiteral("cerrarAviso"));
        QObject *ayuda = cerrarArriba->findChild<QObject *>(QStringLiteral("ayudaDeCerrar"));
        QVERIFY(ayuda);
        QObject *capaPropia = v.capa->findChild<QObject *>(QStringLiteral("capaDeLosAvisos"));
        QVERIFY(capaPropia);
        QTest::mouseMove(
            v.window, cerrarArriba->mapToScene(QPointF(cerrarArriba->width() / 2, cerrarArriba->height() / 2))
                          .toPoint());
        QTRY_VERIFY(ayuda->property("opened").toBool());
        QCOMPARE(ayuda->property("text").toString(), QStringLiteral("Cerrar"));
        QVERIFY(ayuda->property("z").toReal() > capaPropia->property("z").toReal());
        QTest::mouseMove(v.window, QPoint(400, 300));
        QTRY_VERIFY(!ayuda->property("visible").toBool());

        // A modal dialog opened over the page leaves the cards above it and their buttons working.
        QQmlComponent dialogo(&v.engine);
        dialogo.setData("import QtQuick\nimport QtQuick.Controls\nDialog { modal: true; title: \"Prueba\"; "
                        "anchors.centerIn: parent; width: 1280; height: 800; standardButtons: Dialog.Ok }",
                        QUrl(QStringLiteral("qrc:/tst_avisos_de_stock/Dialogo.qml")));
        std::unique_ptr<QObject> abierto(dialogo.createWithInitialProperties(
            {{"parent", QVariant::fromValue<QObject *>(v.window->contentItem())}}));
        QVERIFY2(abierto, qPrintable(dialogo.errorString()));
        QMetaObject::invokeMethod(abierto.get(), "open");
        QTRY_VERIFY(abierto->property("opened").toBool());

        QQuickItem *cerrarLeche = VentanaQml::buscarItem(tarjetas[1], QStringLiteral("cerrarAviso"));
        const QPointF centro =
            cerrarLeche->mapToScene(QPointF(cerrarLeche->width() / 2, cerrarLeche->height() / 2));
        QTest::mouseClick(v.window, Qt::LeftButton, {}, centro.toPoint());
        // At once: nothing waits for a timer.
        QCOMPARE(v.nombres(),
                 (QStringList{"Queso campesino fresco para las arepas rellenas del desayuno de la mañana",
                              "Tomate chonto"}));
        QVERIFY(abierto->property("visible").toBool());
        QMetaObject::invokeMethod(abierto.get(), "close");
        QTRY_VERIFY(!abierto->property("visible").toBool());
        abierto.reset();

        cerrarVentana(v);
        QTRY_VERIFY(v.tarjetas().isEmpty());
        apariencia.ponerTema(QStringLiteral("claro"));
        apariencia.ponerEscala(1.0);
    }

    // Before the window has drawn anything the cards' component is not made, so it costs the first
    // frame nothing; once the window shows, it is made and follows the events.
    void nadaAntesDelPrimerCuadro() {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties({{QStringLiteral("visible"), false}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Fogonaro/app/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        auto *capa = window->findChild<QQuickItem *>(QStringLiteral("capaDeAvisos"));
        QVERIFY(capa);
        QTRY_VERIFY(window->findChild<QQuickItem *>(QStringLiteral("loginScreen")));
        // Nothing later can be waited for here: a hidden window draws no frame, so a short wait is the
        // only way to say the layer did not build its cards on its own.
        QTest::qWait(300);
        QVERIFY(!capa->property("avisos").value<QQuickItem *>());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(capa->property("avisos").value<QQuickItem *>());
        QVERIFY(capa->property("avisos").value<QQuickItem *>()->findChild<AvisosDeStockState *>());
    }
};

FOG_QTEST_MAIN(TestAvisosDeStock)
#include "tst_avisos_de_stock.moc"
