// A busy night, compressed: the fake back end, a kitchen display with a loopback printer and several
// tills (waiters, a counter, deliveries), each a process of its own, while the network, the server, a
// till and the printer fail at seeded moments. Every clock of the run is moved so that the kitchen's
// working day turns halfway through: two compressed days. At the end the server's state is compared
// with what the tills' journals say they were asked to do: every order, line and payment exactly once,
// every outbox empty, every kitchen ticket printed once or reported.
//
//   soak_noche [--semilla N] [--minutos M] [--carpeta DIR]
// Without --minutos it is the short run (about a minute) that CTest runs. The seed is printed first;
// giving it back replays the same decisions.
#include "soak/comandas.h"
#include "soak/diario.h"
#include "soak/sin_pantalla.h"
#include "support/test_backend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <memory>

#ifndef SOAK_PUESTO
#error "SOAK_PUESTO must name the till program"
#endif

namespace {

// The demo restaurant's kitchenDayStartHour (tests/backend/fixture.json); checked against the server.
constexpr int kHoraDeCocina = 5;
// About how long the server and the kitchen take to start before the service does.
constexpr int kArranqueSeg = 2;
// Limits of the waits for a condition, sized for a sanitizer build on a machine busy with other builds:
// there a start of the fake back end has taken over 15 s.
constexpr int kArranqueDelServidorMs = 90000;
constexpr int kLlamadaDeControlMs = 60000;
constexpr int kPuestoListoMs = 180000;
// From the end of the service until every line on the server came out on paper or was reported.
constexpr int kComandasAlCierreMs = 120000;

QTextStream &out() {
    static QTextStream s(stdout);
    return s;
}
void decir(const QString &texto) {
    out() << QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")) << "  " << texto
          << Qt::endl;
}

// The kitchen's network printer. Each connection is one ticket, kept once the client closes it; while
// refusing, nothing listens on its port, so connections are refused at once.
class Impresora : public QObject {
public:
    QTcpServer servidor;
    QList<QByteArray> tickets;
    QList<QDateTime> llegadas;
    // Connections not closed yet: tickets still on their way.
    int abiertas = 0;
    quint16 puerto = 0;

    bool escuchar() {
        connect(&servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = servidor.nextPendingConnection()) {
                ++abiertas;
                auto *bytes = new QByteArray;
                connect(s, &QTcpSocket::readyRead, s, [s, bytes] { bytes->append(s->readAll()); });
                connect(s, &QTcpSocket::disconnected, this, [this, s, bytes] {
                    bytes->append(s->readAll());
                    tickets << *bytes;
                    llegadas << QDateTime::currentDateTimeUtc();
                    --abiertas;
                    delete bytes;
                    s->deleteLater();
                });
            }
        });
        if (!servidor.listen(QHostAddress::LocalHost, puerto)) return false;
        puerto = servidor.serverPort();
        return true;
    }
    // A connection the system had already taken for the printer is a ticket on its way: closing the
    // door with it still queued would throw it away unread while the kitchen saw it leave, which no
    // printer that merely stops answering does. What was queued is read, then new ones are refused.
    void rechazar() {
        bool sinMas = false;
        while (servidor.waitForNewConnection(0, &sinMas) && !sinMas) {
        }
        servidor.close();
    }
    bool aceptar() { return servidor.isListening() || servidor.listen(QHostAddress::LocalHost, puerto); }

    // The note tag of one line ("sin sal [mes1-3.0.2]" → "mes1-3.0.2").
    static QString etiqueta(const QString &notas) {
        const qsizetype abre = notas.lastIndexOf(QLatin1Char('['));
        const qsizetype cierra = notas.lastIndexOf(QLatin1Char(']'));
        return abre < 0 || cierra < abre ? QString() : notas.mid(abre + 1, cierra - abre - 1);
    }
    // The note tags ("[mes1-3.0.2]") of every line of a ticket.
    static QStringList etiquetas(const QByteArray &ticket) {
        QStringList out;
        const QString texto = QString::fromLatin1(ticket);
        qsizetype desde = 0;
        while ((desde = texto.indexOf(QLatin1String("Nota: "), desde)) >= 0) {
            const qsizetype abre = texto.indexOf(QLatin1Char('['), desde);
            const qsizetype cierra = texto.indexOf(QLatin1Char(']'), abre);
            if (abre < 0 || cierra < 0) break;
            out << texto.mid(abre + 1, cierra - abre - 1);
            desde = cierra;
        }
        return out;
    }
};

struct Puesto {
    QString nombre;
    QString rol;
    QString perfil;
    QStringList argumentos;
    std::unique_ptr<QProcess> proceso;
    int arranques = 0;
    int muertes = 0;
};

class Noche {
public:
    Noche(quint64 semilla, int segundos, QString carpeta, bool largo)
        : m_semilla(semilla), m_segundos(segundos), m_carpeta(std::move(carpeta)), m_largo(largo),
          m_azar(semilla) {}

    int correr() {
        decir(QStringLiteral("semilla %1, %2 s de servicio; para repetir: soak_noche --semilla %1%3")
                  .arg(m_semilla)
                  .arg(m_segundos)
                  .arg(m_largo ? QStringLiteral(" --minutos %1").arg(m_segundos / 60) : QString()));
        // The kitchen's day turns halfway through the service, on the date the run is on, so that the
        // weekday (which the promotions read, on the tills from the system's clock) stays the same.
        const QDateTime mitad = QDateTime::currentDateTime().addSecs(kArranqueSeg + m_segundos / 2);
        m_vuelta = QDateTime(mitad.date(), QTime(kHoraDeCocina, 0));
        m_desfaseMs = mitad.msecsTo(m_vuelta);
        decir(QStringLiteral("relojes movidos %1 s: el día de cocina da la vuelta a las %2")
                  .arg(double(m_desfaseMs) / 1000, 0, 'f', 1)
                  .arg(m_vuelta.toString(QStringLiteral("HH:mm"))));
        qputenv("FOGONARO_BACKEND_STATE_FILE",
                QDir(m_carpeta).filePath(QStringLiteral("servidor.json")).toUtf8());
        qputenv("FOGONARO_BACKEND_CLOCK_OFFSET_MS", QByteArray::number(m_desfaseMs));
        m_backend.setControlTimeout(kLlamadaDeControlMs);
        if (!m_backend.start(0, kArranqueDelServidorMs))
            return fallar(QStringLiteral("el servidor no arrancó: ") + m_backend.error());
        m_puerto = m_backend.port();
        m_backend.reset();
        {
            const QJsonArray tenants = m_backend.state()[QStringLiteral("tenants")].toArray();
            const auto demo = std::find_if(tenants.begin(), tenants.end(), [](const QJsonValue &t) {
                return t[QStringLiteral("id")] == QLatin1String("tenant-demo");
            });
            if (demo == tenants.end() ||
                (*demo)[QStringLiteral("kitchenDayStartHour")].toInt(-1) != kHoraDeCocina)
                return fallar(
                    QStringLiteral("el restaurante de prueba no empieza el día a las %1").arg(kHoraDeCocina));
        }
        if (!m_impresora.escuchar()) return fallar(QStringLiteral("la impresora no escucha"));

        preparar(QStringLiteral("cocina"), QStringLiteral("cocina"), {});
        preparar(QStringLiteral("mesero1"), QStringLiteral("mesero"),
                 {QStringLiteral("table-centro-1:1"), QStringLiteral("table-centro-2:2"),
                  QStringLiteral("table-centro-3:3")});
        preparar(QStringLiteral("mesero2"), QStringLiteral("mesero"),
                 {QStringLiteral("table-centro-4:4"), QStringLiteral("table-centro-5:5"),
                  QStringLiteral("table-centro-terraza-1:Terraza 1")});
        preparar(QStringLiteral("mostrador"), QStringLiteral("mostrador"), {});
        preparar(QStringLiteral("domicilios"), QStringLiteral("domicilios"), {});

        // The kitchen opens first, as in a restaurant, so it hears the first order.
        arrancar(m_puestos[0]);
        if (!esperarListo(m_puestos[0])) return fallar(QStringLiteral("la cocina no quedó lista"));
        for (int i = 1; i < m_puestos.size(); ++i)
            arrancar(m_puestos[i]);

        servicio();
        if (!cierre()) return 1;
        return comparar();
    }

private:
    int fallar(const QString &motivo) {
        decir(QStringLiteral("FALLO: ") + motivo);
        decir(QStringLiteral("semilla %1 (para repetir: --semilla %1)").arg(m_semilla));
        return 1;
    }

    void preparar(const QString &nombre, const QString &rol, const QStringList &mesas) {
        Puesto p;
        p.nombre = nombre;
        p.rol = rol;
        p.perfil = QDir(m_carpeta).filePath(nombre);
        QDir().mkpath(p.perfil);
        p.argumentos = {QStringLiteral("--servidor"), m_backend.address(),
                        QStringLiteral("--perfil"),   p.perfil,
                        QStringLiteral("--rol"),      rol,
                        QStringLiteral("--semilla"),  QString::number(m_semilla ^ qHash(nombre, 0)),
                        QStringLiteral("--numero"),   QString::number(m_puestos.size()),
                        QStringLiteral("--desfase"),  QString::number(m_desfaseMs)};
        if (!mesas.isEmpty()) p.argumentos << QStringLiteral("--mesas") << mesas.join(QLatin1Char(','));
        if (rol == QLatin1String("cocina"))
            p.argumentos << QStringLiteral("--impresora") << QString::number(m_impresora.puerto);
        m_puestos.push_back(std::move(p));
    }

    void arrancar(Puesto &p) {
        p.proceso = std::make_unique<QProcess>();
        p.proceso->setProcessChannelMode(QProcess::ForwardedChannels);
        p.proceso->start(QStringLiteral(SOAK_PUESTO), p.argumentos);
        p.proceso->waitForStarted(30000);
        ++p.arranques;
    }

    QList<QJsonObject> diario(const Puesto &p) const {
        return Diario::leer(QDir(p.perfil).filePath(QStringLiteral("diario.jsonl")));
    }
    static int cuenta(const QList<QJsonObject> &d, const QString &k) {
        return int(std::count_if(d.begin(), d.end(),
                                 [&](const QJsonObject &r) { return r[QStringLiteral("k")] == k; }));
    }
    bool esperarListo(const Puesto &p, int ms = kPuestoListoMs) {
        const int antes = p.arranques;
        return QTest::qWaitFor([&] { return cuenta(diario(p), QStringLiteral("listo")) >= antes; }, ms);
    }

    // --- faults ---

    enum class Falla {
        CorteTrasGuardar,
        Error500,
        Cuelgue,
        CanalCaido,
        ServidorMuerto,
        PuestoMuerto,
        ImpresoraRechaza
    };
    static QString nombre(Falla f) {
        switch (f) {
        case Falla::CorteTrasGuardar:
            return QStringLiteral("respuesta perdida tras guardar");
        case Falla::Error500:
            return QStringLiteral("error 500");
        case Falla::Cuelgue:
            return QStringLiteral("respuesta colgada más de 8 s");
        case Falla::CanalCaido:
            return QStringLiteral("canal en vivo cortado");
        case Falla::ServidorMuerto:
            return QStringLiteral("servidor muerto y vuelto a arrancar");
        case Falla::PuestoMuerto:
            return QStringLiteral("puesto muerto con SIGKILL a mitad de envío");
        case Falla::ImpresoraRechaza:
            return QStringLiteral("impresora rechaza conexiones");
        }
        return {};
    }
    QString rutaAlAzar() {
        static const QStringList kRutas{QStringLiteral("/orders"), QStringLiteral("/orders/*/lines"),
                                        QStringLiteral("/orders/*/payments")};
        return kRutas.at(int(m_azar.bounded(kRutas.size())));
    }

    void provocar(Falla f) {
        ++m_fallas[nombre(f)];
        switch (f) {
        case Falla::CorteTrasGuardar: {
            const QString ruta = rutaAlAzar();
            decir(nombre(f) + QStringLiteral(" en POST ") + ruta);
            m_backend.script(
                {{"method", "POST"}, {"path", ruta}, {"passthrough", true}, {"drop", true}, {"times", 1}});
            break;
        }
        case Falla::Error500: {
            const QString ruta = rutaAlAzar();
            decir(nombre(f) + QStringLiteral(" en POST ") + ruta);
            m_backend.script({{"method", "POST"},
                              {"path", ruta},
                              {"status", 500},
                              {"body", QJsonObject{{"message", "Error interno"}}},
                              {"times", 1}});
            break;
        }
        case Falla::Cuelgue: {
            const QString ruta = rutaAlAzar();
            decir(nombre(f) + QStringLiteral(" en POST ") + ruta);
            m_backend.script({{"method", "POST"}, {"path", ruta}, {"hang", true}, {"times", 1}});
            break;
        }
        case Falla::CanalCaido:
            decir(nombre(f));
            m_backend.control("POST", QStringLiteral("/__test/disconnect-sockets"), QJsonObject{});
            break;
        case Falla::ServidorMuerto: {
            const int ms = 1000 + int(m_azar.bounded(2500));
            decir(nombre(f) + QStringLiteral(" (%1 ms fuera)").arg(ms));
            m_backend.kill();
            // The outage's length is the fault itself: the tills queue meanwhile, nothing waits on it.
            QTest::qWait(ms);
            volverAArrancarElServidor();
            break;
        }
        case Falla::PuestoMuerto:
            matarAMitadDeEnvio();
            break;
        case Falla::ImpresoraRechaza: {
            const int ms = 1500 + int(m_azar.bounded(2500));
            decir(nombre(f) + QStringLiteral(" (%1 ms)").arg(ms));
            m_impresora.rechazar();
            // How long the printer stays away: the fault itself, not an order.
            QTest::qWait(ms);
            if (!m_impresora.aceptar()) decir(QStringLiteral("la impresora no volvió a escuchar"));
            break;
        }
        }
    }

    void volverAArrancarElServidor() {
        // Each start waits for the server to say it listens. One that stops at once (its port not free
        // yet after the kill) is tried again a moment later, until the deadline.
        const QDeadlineTimer plazo(2 * kArranqueDelServidorMs);
        while (!plazo.hasExpired()) {
            if (m_backend.start(m_puerto, int(std::max<qint64>(1000, plazo.remainingTime())))) return;
            QTest::qWait(250); // the kernel's moment to let the port go, not an order
        }
        decir(QStringLiteral("el servidor no volvió a arrancar en su puerto: ") + m_backend.error());
    }

    // The server goes away long enough for the tills to queue, comes back with slow answers, and one
    // till is killed while its outbox is being sent; it starts again on its own profile.
    void matarAMitadDeEnvio() {
        QList<int> candidatos;
        for (int i = 1; i < m_puestos.size(); ++i)
            candidatos << i;
        Puesto &p = m_puestos[candidatos.at(int(m_azar.bounded(candidatos.size())))];
        decir(nombre(Falla::PuestoMuerto) + QStringLiteral(": ") + p.nombre);
        m_backend.kill();
        // The outage, long enough for the tills to queue: the fault itself.
        QTest::qWait(2500 + int(m_azar.bounded(1500)));
        const int enviosAntes = cuenta(diario(p), QStringLiteral("drenando"));
        volverAArrancarElServidor();
        // Slow answers make it likelier that the kill lands with a reply still owed. Nothing relies on
        // it: whether the request was stored or not, answered or not, the journal (written before the
        // send, confirmed after the screen said so) and the outbox that survives the kill settle it.
        for (const char *ruta : {"/orders", "/orders/*/lines", "/orders/*/payments"})
            m_backend.script(
                {{"method", "POST"}, {"path", ruta}, {"passthrough", true}, {"delay", 600}, {"times", 4}});
        const bool aMitad = QTest::qWaitFor(
            [&] { return cuenta(diario(p), QStringLiteral("drenando")) > enviosAntes; }, 30000);
        // A seeded point inside the send: any point is as good, so no order is waited for.
        QTest::qWait(int(m_azar.bounded(500)));
        ::kill(pid_t(p.proceso->processId()), SIGKILL);
        p.proceso->waitForFinished(30000);
        ++p.muertes;
        if (aMitad) ++m_muertesAMitad;
        decir(QStringLiteral("%1 muerto %2")
                  .arg(p.nombre, aMitad ? QStringLiteral("a mitad de un envío")
                                        : QStringLiteral("(sin envío en curso)")));
        // The till stays off a moment, as one started again by hand: the fault's length, not an order.
        QTest::qWait(500 + int(m_azar.bounded(1000)));
        arrancar(p);
    }

    void servicio() {
        QList<Falla> todas{Falla::CorteTrasGuardar, Falla::Error500,       Falla::Cuelgue,
                           Falla::CanalCaido,       Falla::ServidorMuerto, Falla::PuestoMuerto,
                           Falla::ImpresoraRechaza};
        // Each fault at least once; the long run repeats the set every two minutes or so.
        const int rondas = std::max(1, m_segundos / 120);
        struct Momento {
            qint64 ms;
            Falla falla;
        };
        QList<Momento> plan;
        const qint64 desde = 4000, hasta = qint64(m_segundos) * 1000 - 8000;
        for (int r = 0; r < rondas; ++r)
            for (Falla f : todas)
                plan << Momento{desde + qint64(m_azar.bounded(quint64(hasta - desde))), f};
        std::sort(plan.begin(), plan.end(), [](const Momento &a, const Momento &b) { return a.ms < b.ms; });

        QElapsedTimer reloj;
        reloj.start();
        bool marcado = false;
        for (const Momento &m : std::as_const(plan)) {
            while (reloj.elapsed() < m.ms) {
                // The plan is by the clock: this waits for time itself.
                QTest::qWait(100);
                marcar(reloj, marcado);
            }
            provocar(m.falla);
            // On a loaded machine a fault can hold this loop past the next moments of the plan (a
            // restart, a till that takes long to drain), so the clock's marks are looked at after each.
            marcar(reloj, marcado);
        }
        while (reloj.elapsed() < qint64(m_segundos) * 1000) {
            QTest::qWait(100); // as above, until the service's length
            marcar(reloj, marcado);
        }
        marcar(reloj, marcado);
    }

    void marcar(const QElapsedTimer &reloj, bool &marcado) {
        // The first day ends: each till notes its memory then, as it does after the first fifth.
        if (!m_dosDias && QDateTime::currentDateTime().addMSecs(m_desfaseMs) >= m_vuelta) {
            m_dosDias = true;
            decir(QStringLiteral("vuelta del día de cocina a los %1 s de servicio")
                      .arg(reloj.elapsed() / 1000));
            for (const Puesto &p : m_puestos)
                QFile(QDir(p.perfil).filePath(QStringLiteral("dia"))).open(QIODevice::WriteOnly);
        }
        if (marcado || reloj.elapsed() < qint64(m_segundos) * 200) return;
        marcado = true;
        for (const Puesto &p : m_puestos)
            QFile(QDir(p.perfil).filePath(QStringLiteral("marca"))).open(QIODevice::WriteOnly);
    }

    // The night ends: the server and the printer are whole again, the tills finish what they hold and
    // close, then the kitchen.
    bool cierre() {
        decir(QStringLiteral("fin del servicio: los puestos terminan lo que tienen"));
        if (!m_backend.running()) volverAArrancarElServidor();
        m_backend.control("DELETE", QStringLiteral("/__test/scripts"));
        m_impresora.aceptar();
        for (int i = 1; i < m_puestos.size(); ++i)
            QFile(QDir(m_puestos[i].perfil).filePath(QStringLiteral("fin"))).open(QIODevice::WriteOnly);
        bool bien = true;
        for (int i = 1; i < m_puestos.size(); ++i) {
            Puesto &p = m_puestos[i];
            if (!p.proceso->waitForFinished(240000)) {
                decir(p.nombre + QStringLiteral(" no terminó"));
                p.proceso->kill();
                bien = false;
            } else if (p.proceso->exitStatus() != QProcess::NormalExit || p.proceso->exitCode() != 0) {
                decir(p.nombre + QStringLiteral(" terminó mal (código %1)").arg(p.proceso->exitCode()));
                bien = false;
            }
        }
        // The last orders' tickets come out, or are reported, before the kitchen closes.
        Puesto &cocina = m_puestos[0];
        QString faltan;
        if (!QTest::qWaitFor([&] { return todoEnPapelOAvisado(faltan); }, kComandasAlCierreMs))
            decir(QStringLiteral("al cierre siguen sin comanda ni aviso: ") + faltan);
        QFile(QDir(cocina.perfil).filePath(QStringLiteral("fin"))).open(QIODevice::WriteOnly);
        if (!cocina.proceso->waitForFinished(60000) || cocina.proceso->exitCode() != 0) {
            decir(QStringLiteral("la cocina no terminó bien"));
            bien = false;
        }
        // Whatever ticket the kitchen had on its way is read to its end.
        if (!QTest::qWaitFor([&] { return m_impresora.abiertas == 0; }, 10000))
            decir(QStringLiteral("%1 comandas quedaron a medio llegar").arg(m_impresora.abiertas));
        if (!bien) fallar(QStringLiteral("algún puesto no cerró bien"));
        return bien;
    }

    // Every line on the server is on a ticket, or in a failed one the kitchen reported. Looked at once
    // a second, as each look reads the server's whole state; `faltan` says what is still missing.
    bool todoEnPapelOAvisado(QString &faltan) {
        if (m_ultimaMirada.isValid() && m_ultimaMirada.elapsed() < 1000) return false;
        m_ultimaMirada.start();
        QSet<QString> enPapel;
        for (const QByteArray &t : std::as_const(m_impresora.tickets))
            for (const QString &e : Impresora::etiquetas(t))
                enPapel.insert(e);
        const QSet<QString> avisadas = comandas::lineasAvisadas(diario(m_puestos[0]));
        // A look the server did not answer shows nothing missing, and proves nothing.
        const QJsonObject estado = m_backend.state();
        if (!estado[QStringLiteral("lines")].isArray()) return false;
        QStringList sinNada;
        for (const QJsonValue &v : estado[QStringLiteral("lines")].toArray())
            if (!enPapel.contains(Impresora::etiqueta(v[QStringLiteral("notes")].toString())) &&
                !avisadas.contains(v[QStringLiteral("id")].toString()))
                sinNada << v[QStringLiteral("notes")].toString();
        faltan =
            QStringLiteral("%1 (%2)").arg(sinNada.size()).arg(sinNada.mid(0, 6).join(QStringLiteral(", ")));
        return sinNada.isEmpty();
    }

    // --- the comparison ---

    int comparar();

    quint64 m_semilla;
    int m_segundos;
    QString m_carpeta;
    bool m_largo;
    QRandomGenerator m_azar;
    TestBackend m_backend;
    int m_puerto = 0;
    Impresora m_impresora;
    std::vector<Puesto> m_puestos;
    QMap<QString, int> m_fallas;
    QElapsedTimer m_ultimaMirada;
    int m_muertesAMitad = 0;
    // What every clock of the run is moved by, and the moment (on the moved clocks) the kitchen's
    // working day turns.
    qint64 m_desfaseMs = 0;
    QDateTime m_vuelta;
    bool m_dosDias = false;
};

double mediana(QList<double> v) {
    if (v.isEmpty()) return std::nan("");
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int Noche::comparar() {
    QStringList errores;
    const auto error = [&](const QString &e) {
        if (errores.size() < 40) errores << e;
    };
    const QJsonObject estado = m_backend.state();

    // What the tills asked for, from their journals.
    struct LineaPedida {
        QString pedido;
        int lote = 0;
        QJsonObject registro;
        bool confirmada = false;
    };
    struct PagoPedido {
        QString pedido;
        QString metodo;
        double monto = 0;
        bool confirmado = false;
    };
    struct PedidoPedido {
        QString puesto;
        QJsonObject registro;
        bool cobrado = false;
        bool entregado = false;
        bool incierto = false; // its till was killed while it was being taken
    };
    QHash<QString, LineaPedida> lineas;
    QHash<QString, PagoPedido> pagos;
    QHash<QString, PedidoPedido> pedidos;
    QHash<QString, QString> pedidoPorEtiqueta;
    QList<double> latencias, idas;
    struct Memoria {
        qint64 quinto = 0;
        qint64 primerDia = 0;
        qint64 fin = 0;
    };
    QHash<QString, Memoria> memoria;
    int fallosDeImpresion = 0;
    int fallosAvisados = 0;
    for (const Puesto &p : m_puestos) {
        const QList<QJsonObject> d = diario(p);
        QSet<QString> loteConfirmado;
        QString ultimo;
        for (const QJsonObject &r : d) {
            const QString k = r[QStringLiteral("k")].toString();
            const QString pedido = r[QStringLiteral("pedido")].toString();
            if (k == QLatin1String("arranque") && !ultimo.isEmpty()) {
                if (!pedidos[ultimo].cobrado) pedidos[ultimo].incierto = true;
            } else if (k == QLatin1String("pedido")) {
                pedidos[pedido] = {p.nombre, r};
                ultimo = pedido;
            } else if (k == QLatin1String("linea")) {
                lineas[r[QStringLiteral("crid")].toString()] = {pedido, r[QStringLiteral("lote")].toInt(), r};
            } else if (k == QLatin1String("enviado")) {
                loteConfirmado.insert(pedido + QLatin1Char('/') +
                                      QString::number(r[QStringLiteral("lote")].toInt()));
            } else if (k == QLatin1String("pago")) {
                pagos[r[QStringLiteral("crid")].toString()] = {pedido, r[QStringLiteral("metodo")].toString(),
                                                               r[QStringLiteral("monto")].toDouble()};
            } else if (k == QLatin1String("pagado")) {
                pagos[r[QStringLiteral("crid")].toString()].confirmado = true;
            } else if (k == QLatin1String("cobrado")) {
                pedidos[pedido].cobrado = true;
            } else if (k == QLatin1String("entregado")) {
                pedidos[pedido].entregado = true;
            } else if (k == QLatin1String("retomado")) {
                // A bill of an earlier run charged now: its payments belong to the order at that table.
                pedidos[pedido] = {p.nombre, QJsonObject{{"orderId", r[QStringLiteral("orderId")]}}};
                pedidos[pedido].incierto = true;
            } else if (k == QLatin1String("latencia")) {
                latencias << r[QStringLiteral("ms")].toDouble();
            } else if (k == QLatin1String("ida")) {
                idas << r[QStringLiteral("ms")].toDouble();
            } else if (k == QLatin1String("memoria")) {
                Memoria &m = memoria[p.nombre];
                const QString momento = r[QStringLiteral("momento")].toString();
                (momento == QLatin1String("quinto") ? m.quinto
                 : momento == QLatin1String("dia")  ? m.primerDia
                                                    : m.fin) = r[QStringLiteral("kib")].toInteger();
            } else if (k == QLatin1String("comanda") && !r[QStringLiteral("impresa")].toBool()) {
                ++fallosDeImpresion;
            } else if (k == QLatin1String("sin_imprimir")) {
                ++fallosAvisados;
            } else if (k == QLatin1String("fin")) {
                if (r[QStringLiteral("filas")].toInt() != 0)
                    error(QStringLiteral("%1 cerró con %2 cambios en su outbox (%3 pendientes)")
                              .arg(p.nombre)
                              .arg(r[QStringLiteral("filas")].toInt())
                              .arg(r[QStringLiteral("pendientes")].toInt()) +
                          QStringLiteral(": ") +
                          QString::fromUtf8(QJsonDocument(r[QStringLiteral("entradas")].toArray())
                                                .toJson(QJsonDocument::Compact)));
            }
        }
        if (p.rol != QLatin1String("cocina") && cuenta(d, QStringLiteral("fin")) == 0)
            error(p.nombre + QStringLiteral(" no anotó su cierre"));
        for (auto it = lineas.begin(); it != lineas.end(); ++it)
            if (loteConfirmado.contains(it->pedido + QLatin1Char('/') + QString::number(it->lote)))
                it->confirmada = true;
    }
    for (auto it = lineas.begin(); it != lineas.end(); ++it) {
        const QString notas = it->registro[QStringLiteral("notas")].toString();
        const qsizetype a = notas.indexOf(QLatin1Char('['));
        pedidoPorEtiqueta[notas.mid(a + 1, notas.size() - a - 2)] = it.key();
    }

    // The server's side.
    const QJsonArray lineasDelServidor = estado[QStringLiteral("lines")].toArray();
    const QJsonArray pedidosDelServidor = estado[QStringLiteral("orders")].toArray();
    const QJsonArray pagosDelServidor = estado[QStringLiteral("payments")].toArray();
    QHash<QString, QJsonObject> pedidoPorId;
    for (const QJsonValue &o : pedidosDelServidor)
        pedidoPorId[o[QStringLiteral("id")].toString()] = o.toObject();
    QHash<QString, int> vecesPorCrid;
    QHash<QString, QString> ordenDeLaClave; // journal order key → server order id
    QHash<QString, QString> claveDeLaOrden;
    QHash<QString, QJsonObject> lineaPorCrid;
    for (const QJsonValue &v : lineasDelServidor) {
        const QString crid = v[QStringLiteral("clientRequestId")].toString();
        lineaPorCrid[crid] = v.toObject();
        if (++vecesPorCrid[crid] == 2) error(QStringLiteral("línea doble en el servidor: ") + crid);
        if (!lineas.contains(crid)) {
            error(QStringLiteral("línea que nadie pidió: %1 %2")
                      .arg(crid, v[QStringLiteral("notes")].toString()));
            continue;
        }
        const LineaPedida &l = lineas[crid];
        const QString orderId = v[QStringLiteral("orderId")].toString();
        if (ordenDeLaClave.contains(l.pedido) && ordenDeLaClave[l.pedido] != orderId)
            error(QStringLiteral("las líneas de %1 quedaron en dos pedidos").arg(l.pedido));
        ordenDeLaClave[l.pedido] = orderId;
        if (claveDeLaOrden.contains(orderId) && claveDeLaOrden[orderId] != l.pedido &&
            !claveDeLaOrden[orderId].startsWith(QLatin1String("mesa:")) &&
            !l.pedido.startsWith(QLatin1String("mesa:")))
            error(
                QStringLiteral("%1 y %2 quedaron en un mismo pedido").arg(claveDeLaOrden[orderId], l.pedido));
        claveDeLaOrden[orderId] = l.pedido;
        const QJsonObject &pedida = l.registro;
        QStringList opciones;
        for (const QJsonValue &m : v[QStringLiteral("modifiers")].toArray())
            opciones << m[QStringLiteral("name")].toString();
        if (v[QStringLiteral("productId")] != pedida[QStringLiteral("producto")] ||
            v[QStringLiteral("quantity")].toInt() != pedida[QStringLiteral("cantidad")].toInt() ||
            v[QStringLiteral("notes")].toString() != pedida[QStringLiteral("notas")].toString() ||
            opciones != pedida[QStringLiteral("opciones")].toVariant().toStringList())
            error(QStringLiteral("la línea %1 llegó distinta de como se pidió")
                      .arg(pedida[QStringLiteral("notas")].toString()));
    }
    int lineasConfirmadas = 0;
    for (auto it = lineas.begin(); it != lineas.end(); ++it) {
        if (!it->confirmada) continue;
        ++lineasConfirmadas;
        if (!vecesPorCrid.contains(it.key()))
            error(QStringLiteral("línea confirmada que no llegó: ") +
                  it->registro[QStringLiteral("notas")].toString());
    }

    // Orders: each one the tills made is on the server once, on its channel and table.
    int pedidosComparados = 0;
    for (auto it = pedidos.begin(); it != pedidos.end(); ++it) {
        if (it.key().startsWith(QLatin1String("mesa:"))) continue;
        const QString id = ordenDeLaClave.value(it.key());
        if (id.isEmpty()) continue; // none of its lines arrived: checked line by line above
        ++pedidosComparados;
        const QJsonObject o = pedidoPorId.value(id);
        if (o[QStringLiteral("channel")] != it->registro[QStringLiteral("canal")])
            error(QStringLiteral("%1 llegó por el canal %2")
                      .arg(it.key(), o[QStringLiteral("channel")].toString()));
        if (it->registro.contains(QStringLiteral("mesa")) &&
            o[QStringLiteral("tableId")] != it->registro[QStringLiteral("mesa")])
            error(QStringLiteral("%1 llegó a otra mesa").arg(it.key()));
        if (it->entregado && o[QStringLiteral("deliveredAt")].isNull())
            error(QStringLiteral("%1 se entregó y el servidor no lo sabe").arg(it.key()));
    }
    for (const QJsonValue &o : pedidosDelServidor)
        if (!claveDeLaOrden.contains(o[QStringLiteral("id")].toString()) &&
            o[QStringLiteral("branchId")] == QLatin1String("branch-centro"))
            error(QStringLiteral("pedido que nadie hizo: #%1").arg(o[QStringLiteral("orderNumber")].toInt()));

    // Payments: each confirmed one once, with its method and amount; none that nobody asked for; a bill
    // that was charged is paid in full.
    QHash<QString, double> pagadoPorOrden;
    QSet<QString> pagosVistos;
    for (const QJsonValue &v : pagosDelServidor) {
        const QString crid = v[QStringLiteral("clientRequestId")].toString();
        if (pagosVistos.contains(crid)) error(QStringLiteral("pago doble: ") + crid);
        pagosVistos.insert(crid);
        pagadoPorOrden[v[QStringLiteral("orderId")].toString()] += v[QStringLiteral("amount")].toDouble();
        if (!pagos.contains(crid)) {
            error(QStringLiteral("pago que nadie hizo: ") + crid);
            continue;
        }
        const PagoPedido &p = pagos[crid];
        if (v[QStringLiteral("method")].toString() != p.metodo ||
            std::abs(v[QStringLiteral("amount")].toDouble() - p.monto) > 0.005)
            error(QStringLiteral("el pago %1 llegó distinto").arg(crid));
    }
    int pagosConfirmados = 0;
    for (auto it = pagos.begin(); it != pagos.end(); ++it) {
        if (!it->confirmado) continue;
        ++pagosConfirmados;
        if (!pagosVistos.contains(it.key()))
            error(QStringLiteral("pago confirmado que no llegó: ") + it.key());
    }
    for (auto it = pedidos.begin(); it != pedidos.end(); ++it) {
        if (!it->cobrado) continue;
        QString id = ordenDeLaClave.value(it.key());
        if (id.isEmpty()) id = it->registro[QStringLiteral("orderId")].toString();
        const QJsonObject o = pedidoPorId.value(id);
        if (o.isEmpty()) {
            error(QStringLiteral("%1 se cobró y no está en el servidor").arg(it.key()));
            continue;
        }
        if (o[QStringLiteral("status")] != QLatin1String("CLOSED"))
            error(QStringLiteral("%1 se cobró y quedó %2 (pagado %3)")
                      .arg(it.key(), o[QStringLiteral("status")].toString())
                      .arg(pagadoPorOrden.value(id)));
    }

    // Kitchen tickets: every line that reached the server printed once, or its ticket reported failed;
    // a ticket holds the lines of one order.
    QHash<QString, int> impresas;
    // A batch of lines is one request: its lines come out on one ticket (several missed batches of an
    // order may share one).
    QHash<QString, int> comandaDelLote;
    for (int n = 0; n < m_impresora.tickets.size(); ++n) {
        const QStringList etiquetas = Impresora::etiquetas(m_impresora.tickets[n]);
        QSet<QString> ordenes;
        for (const QString &e : etiquetas) {
            const QString lote = e.section(QLatin1Char('.'), 0, 1);
            if (comandaDelLote.contains(lote) && comandaDelLote[lote] != n)
                error(QStringLiteral("el lote %1 salió en dos comandas").arg(lote));
            comandaDelLote[lote] = n;
            const QString crid = pedidoPorEtiqueta.value(e);
            if (crid.isEmpty()) {
                error(QStringLiteral("comanda con una línea desconocida: ") + e);
                continue;
            }
            ++impresas[crid];
            if (impresas[crid] == 2) error(QStringLiteral("línea impresa dos veces: ") + e);
            ordenes.insert(lineaPorCrid.value(crid)[QStringLiteral("orderId")].toString());
        }
        if (ordenes.size() > 1) error(QStringLiteral("una comanda mezcla %1 pedidos").arg(ordenes.size()));
    }
    {
        // What came out of the printer, for a person reading a failed night.
        QFile f(QDir(m_carpeta).filePath(QStringLiteral("comandas.txt")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            for (int i = 0; i < m_impresora.tickets.size(); ++i)
                f.write((m_impresora.llegadas.value(i).toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                         Impresora::etiquetas(m_impresora.tickets[i]).join(QLatin1Char(' ')) +
                         QLatin1Char('\n'))
                            .toUtf8());
    }
    // A line without paper is no silent loss when the kitchen display told the staff its ticket failed
    // ("No se pudo imprimir: ..."), whatever the printer's fault; one nobody was told about fails.
    const comandas::Cuenta papel =
        comandas::contar(lineasDelServidor, QSet<QString>(impresas.keyBegin(), impresas.keyEnd()),
                         comandas::lineasAvisadas(diario(m_puestos[0])));
    if (!papel.sinAviso.isEmpty())
        error(QStringLiteral("%1 líneas sin comanda y sin aviso a la cocina: ").arg(papel.sinAviso.size()) +
              papel.sinAviso.mid(0, 12).join(QStringLiteral(", ")));

    // --- the report ---
    decir(QStringLiteral("fallas provocadas:"));
    for (auto it = m_fallas.begin(); it != m_fallas.end(); ++it)
        decir(QStringLiteral("  %1 × %2").arg(it.value()).arg(it.key()));
    decir(QStringLiteral("  puestos muertos a mitad de un envío: %1").arg(m_muertesAMitad));
    decir(
        QStringLiteral("comparado: %1 pedidos, %2 líneas (%3 confirmadas), %4 pagos (%5 confirmados); en el "
                       "servidor %6 pedidos, %7 líneas, %8 pagos")
            .arg(pedidosComparados)
            .arg(lineas.size())
            .arg(lineasConfirmadas)
            .arg(pagos.size())
            .arg(pagosConfirmados)
            .arg(pedidosDelServidor.size())
            .arg(lineasDelServidor.size())
            .arg(pagosDelServidor.size()));
    decir(QStringLiteral("comandas: %1 impresas, %2 sin imprimir, %3 que fallaron y se avisaron")
              .arg(m_impresora.tickets.size())
              .arg(fallosDeImpresion)
              .arg(fallosAvisados));
    decir(QStringLiteral("líneas de cocina: %1 en comanda, %2 de tickets que fallaron y se avisaron, %3 sin "
                         "comanda ni aviso")
              .arg(papel.impresas)
              .arg(papel.avisadas)
              .arg(papel.sinAviso.size()));
    const double lat = mediana(latencias), ida = mediana(idas);
    decir(QStringLiteral("evento → otro puesto: mediana %1 ms; ida y vuelta: mediana %2 ms; razón %3")
              .arg(lat, 0, 'f', 1)
              .arg(ida, 0, 'f', 1)
              .arg(lat / ida, 0, 'f', 2));
    for (auto it = memoria.begin(); it != memoria.end(); ++it) {
        if (it->quinto > 0)
            decir(QStringLiteral("memoria de %1: pico %2 KiB al quinto, %3 KiB al final, razón %4")
                      .arg(it.key())
                      .arg(it->quinto)
                      .arg(it->fin)
                      .arg(double(it->fin) / double(it->quinto), 0, 'f', 3));
        if (it->primerDia > 0)
            decir(QStringLiteral("memoria de %1: pico %2 KiB al fin del primer día, %3 KiB al fin del "
                                 "segundo, razón %4")
                      .arg(it.key())
                      .arg(it->primerDia)
                      .arg(it->fin)
                      .arg(double(it->fin) / double(it->primerDia), 0, 'f', 3));
    }
    if (!m_dosDias) error(QStringLiteral("el día de cocina no dio la vuelta durante el servicio"));
    // Only the long run is held to it: the short one is mostly start-up, and it also runs under the
    // sanitizers, whose quarantine keeps freed memory.
    if (m_largo) {
        for (auto it = memoria.begin(); it != memoria.end(); ++it)
            if (it->quinto > 0 && double(it->fin) / double(it->quinto) > 1.1)
                error(QStringLiteral("la memoria de %1 creció más de 1,1 veces").arg(it.key()));
        const Memoria cocina = memoria.value(QStringLiteral("cocina"));
        if (cocina.primerDia <= 0)
            error(QStringLiteral("la cocina no anotó su memoria al fin del primer día"));
        else if (double(cocina.fin) / double(cocina.primerDia) > 1.1)
            error(QStringLiteral(
                "la cocina terminó el segundo día con más de 1,1 veces la memoria del primero"));
    }
    if (lineasConfirmadas == 0 || pagosConfirmados == 0) error(QStringLiteral("la noche no tuvo servicio"));

    if (!errores.isEmpty()) {
        for (const QString &e : std::as_const(errores))
            decir(QStringLiteral("  ✗ ") + e);
        return fallar(QStringLiteral("%1 diferencias").arg(errores.size()));
    }
    decir(QStringLiteral("BIEN: nada perdido, nada doble, cada comanda una vez (semilla %1)").arg(m_semilla));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // The tills inherit it.
    plataformaSinPantalla();
    QCoreApplication app(argc, argv);
    QCommandLineParser cl;
    cl.addOptions({{"semilla", "seed", "n"},
                   {"minutos", "long run, minutes", "m"},
                   {"carpeta", "keep files here", "dir"}});
    cl.process(app);
    const quint64 semilla = cl.isSet("semilla") ? cl.value("semilla").toULongLong()
                                                : QRandomGenerator::system()->bounded(1u, 1000000u);
    const bool largo = cl.isSet("minutos");
    const int segundos = largo ? cl.value("minutos").toInt() * 60 : 40;
    QTemporaryDir temporal;
    QString carpeta = cl.value("carpeta");
    if (carpeta.isEmpty()) carpeta = temporal.path();
    QDir(carpeta).removeRecursively();
    QDir().mkpath(carpeta);
    Noche noche(semilla, segundos, carpeta, largo);
    const int r = noche.correr();
    if (r != 0 && cl.value("carpeta").isEmpty()) {
        temporal.setAutoRemove(false);
        decir(QStringLiteral("los diarios quedan en ") + carpeta);
    }
    return r;
}
