/*
 * Checks the start-up step that may replace the built-in server address with the one in
 * FOGONARO_API_URL. Each case sets the variable or passes a substitute coroutine, runs
 * ejecutarPasoDeArranque, and compares both its result and ServerAddress::value(). Whatever goes
 * wrong, be it a refused address, an exception or a timeout, must end in false, one warning line
 * and the built-in address. The address and the environment belong to the whole process, so init()
 * resets both before every case.
 */
#include "app/arranque.h"
#include "core/net/server_address.h"
#include "support/grupo_de_pruebas.h"

#include <QCoro/QCoroTimer>
#include <QTest>

using namespace std::chrono_literals;

namespace {
const QString kFabrica = QStringLiteral(FOGONARO_SERVER_ADDRESS);

// Sleeps first, so the exception is thrown after the coroutine has suspended and not during the
// initial call.
QCoro::Task<std::optional<QString>> pasoQueFalla() {
    co_await QCoro::sleepFor(1ms);
    throw std::runtime_error("disco ilegible");
}
// Far longer than the 300 ms limit it is run with. Its address differs from kFabrica, so applying
// it would show in the final comparison.
QCoro::Task<std::optional<QString>> pasoEterno() {
    co_await QCoro::sleepFor(10s);
    co_return QStringLiteral("http://tarde:1/api");
}
} // namespace

class TestArranque : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row too, so an address applied by one row cannot make
    // the next one pass.
    void init() {
        ServerAddress::set(kFabrica);
        qunsetenv("FOGONARO_API_URL");
    }

    // Honoured only where the saved token cannot leave the machine in the clear: https anywhere, plain
    // http to this machine. Anything else is reported on the start-up line and the built-in address stays.
    void overrideFromEnvironment_data() {
        // Every row fills exactly one of the last two columns: an address when the override is
        // taken, a cause when it is refused.
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<QString>("aplicada"); // the address in force afterwards, or "" for the built-in
        QTest::addColumn<QString>("causa");    // the reason on the start-up line when refused
        const QString inseguro =
            QStringLiteral("FOGONARO_API_URL usa http sin cifrar hacia otro equipo (solo se acepta https o "
                           "este equipo): ");
        const QString invalido = QStringLiteral("FOGONARO_API_URL no es una dirección http(s): ");
        QTest::newRow("loopback") << QByteArray("http://127.0.0.1:4555/api") << "http://127.0.0.1:4555/api"
                                  << "";
        QTest::newRow("anywhere in 127/8")
            << QByteArray("http://127.45.0.9:3210/api") << "http://127.45.0.9:3210/api"
            << "";
        QTest::newRow("ipv6 loopback") << QByteArray("http://[::1]:3210/api") << "http://[::1]:3210/api"
                                       << "";
        QTest::newRow("localhost") << QByteArray("http://localhost:3210/api") << "http://localhost:3210/api"
                                   << "";
        QTest::newRow("localhost in capitals")
            << QByteArray("http://LOCALHOST:3210/api") << "http://LOCALHOST:3210/api"
            << "";
        // The surrounding spaces are trimmed, so the address in force differs from the raw value.
        QTest::newRow("spaces around")
            << QByteArray("  http://127.0.0.1:4555/api ") << "http://127.0.0.1:4555/api"
            << "";
        QTest::newRow("https elsewhere")
            << QByteArray("https://servidor.ejemplo.co/api") << "https://servidor.ejemplo.co/api"
            << "";
        QTest::newRow("https to an address")
            << QByteArray("https://10.0.0.5:8443/api") << "https://10.0.0.5:8443/api"
            << "";
        for (const char *v : {"http://servidor.ejemplo.co/api", "http://192.168.1.20:3210/api",
                              "http://localhost.ejemplo.co/api", "http://127.0.0.1.ejemplo.co/api",
                              "http://0.0.0.0:3210/api", "http://[2001:db8::1]:3210/api",
                              "http://127.0.0.1@servidor.ejemplo.co/api", "HTTP://servidor.ejemplo.co/api"})
            QTest::newRow(v) << QByteArray(v) << "" << inseguro + QString::fromLatin1(v);
        for (const char *v : {"ftp://127.0.0.1/api", "ws://127.0.0.1:3210/api", "http:///api",
                              "servidor sin esquema", "127.0.0.1:3210/api"})
            QTest::newRow(v) << QByteArray(v) << "" << invalido + QString::fromLatin1(v);
    }
    void overrideFromEnvironment() {
        QFETCH(QByteArray, valor);
        QFETCH(QString, aplicada);
        QFETCH(QString, causa);
        qputenv("FOGONARO_API_URL", valor);
        // The expected warning must be registered before the step runs, and Qt Test fails the case
        // if it never arrives. Accepted rows register none.
        if (!causa.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable("No se pudo leer la dirección guardada del servidor (" + causa +
                                            "). Se sigue con la de fábrica."));
        QCOMPARE(ejecutarPasoDeArranque(leerDireccionGuardada), !aplicada.isEmpty());
        QCOMPARE(ServerAddress::value(), aplicada.isEmpty() ? kFabrica : aplicada);
    }

    void noOverrideKeepsTheBuiltInAddress() {
        QVERIFY(!ejecutarPasoDeArranque(leerDireccionGuardada));
        QCOMPARE(ServerAddress::value(), kFabrica);
    }

    void failuresOnlyWriteOneLine_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("causa");
        QTest::newRow("bad override") << 0 << "FOGONARO_API_URL no es una dirección http(s): ftp://x";
        QTest::newRow("step throws") << 1 << "disco ilegible";
        QTest::newRow("step too slow") << 2 << "Tiempo de espera agotado";
    }
    void failuresOnlyWriteOneLine() {
        QFETCH(int, caso);
        QFETCH(QString, causa);
        QTest::ignoreMessage(QtWarningMsg, qPrintable("No se pudo leer la dirección guardada del servidor (" +
                                                      causa + "). Se sigue con la de fábrica."));
        // Starts as true, so the last check passes only if the chosen branch really got false
        // back.
        bool applied = true;
        if (caso == 0) {
            qputenv("FOGONARO_API_URL", "ftp://x");
            applied = ejecutarPasoDeArranque(leerDireccionGuardada);
        } else if (caso == 1) {
            applied = ejecutarPasoDeArranque(pasoQueFalla);
        } else {
            QElapsedTimer t;
            t.start();
            applied = ejecutarPasoDeArranque(pasoEterno, 300ms);
            // The bound lies between the 300 ms limit and the step's 10 s: it leaves room for a
            // slow machine, yet fails if the step is waited out.
            QVERIFY(t.elapsed() < 3000);
        }
        QVERIFY(!applied);
        QCOMPARE(ServerAddress::value(), kFabrica);
    }
};

FOG_QTEST_GUILESS_MAIN(TestArranque)
#include "tst_arranque.moc"
