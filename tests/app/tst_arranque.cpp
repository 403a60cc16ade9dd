#include "app/arranque.h"
#include "core/net/server_address.h"

#include <QCoro/QCoroTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
const QString kFabrica = QStringLiteral(FOGONARO_SERVER_ADDRESS);

QCoro::Task<std::optional<QString>> pasoQueFalla() {
    co_await QCoro::sleepFor(1ms);
    throw std::runtime_error("disco ilegible");
}
QCoro::Task<std::optional<QString>> pasoEterno() {
    co_await QCoro::sleepFor(10s);
    co_return QStringLiteral("http://tarde:1/api");
}
} // namespace

class TestArranque : public QObject {
    Q_OBJECT
private slots:
    void init() {
        ServerAddress::set(kFabrica);
        qunsetenv("FOGONARO_API_URL");
    }

    void overrideFromEnvironment() {
        qputenv("FOGONARO_API_URL", "http://127.0.0.1:4555/api");
        QVERIFY(ejecutarPasoDeArranque(leerDireccionGuardada));
        QCOMPARE(ServerAddress::value(), QStringLiteral("http://127.0.0.1:4555/api"));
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
            QVERIFY(t.elapsed() < 3000);
        }
        QVERIFY(!applied);
        QCOMPARE(ServerAddress::value(), kFabrica);
    }
};

QTEST_GUILESS_MAIN(TestArranque)
#include "tst_arranque.moc"
