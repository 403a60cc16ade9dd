// What reaches the operating system's opener: web addresses only, and the help page with the message
// for a browser that does not start.
#include "core/ayuda.h"
#include "core/platform/navegador_web.h"
#include "support/grupo_de_pruebas.h"
#include "support/navegador_falso.h"

#include <QTest>

// NavegadorFalso stands in for the system's opener: abiertas records the addresses that got as far
// as the system, and acepta is the answer the system gives. With both, a test can tell an address
// that was refused beforehand from one that was handed over and then failed.
class TestNavegadorWeb : public QObject {
    Q_OBJECT

private slots:
    void onlyWebAddressesReachTheSystem_data() {
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<bool>("entrega");
        QTest::newRow("https") << "https://fogonaro.co/m/la-brasa" << true;
        QTest::newRow("http with port") << "http://127.0.0.1:3210/descargas/FogonaroSetup.exe" << true;
        // URL schemes ignore case, so a plain text comparison with "https" would wrongly reject
        // this address.
        QTest::newRow("scheme in capitals") << "HTTPS://FOGONARO.CO/ayuda/" << true;
        QTest::newRow("a local file") << "file:///C:/Windows/System32/cmd.exe" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("another program's scheme") << "ms-settings:network" << false;
        // Without a scheme this reads as a relative path, not as a host, and nothing is added to
        // repair it.
        QTest::newRow("no scheme") << "fogonaro.co/ayuda/" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces inside the host") << "https://fogo naro.co/" << false;
    }
    void onlyWebAddressesReachTheSystem() {
        QFETCH(QString, direccion);
        QFETCH(bool, entrega);
        NavegadorFalso navegador;
        QCOMPARE(navegador.abrirEnElNavegador(direccion), entrega);
        // A false result alone could also mean that the opener failed; the empty list proves the
        // address never got that far.
        QCOMPARE(navegador.abiertas.size(), entrega ? 1 : 0);
    }

    void theSystemsAnswerIsTheResult() {
        NavegadorFalso navegador;
        // The address is valid but the system declines it: the result is false, yet the address
        // was handed over once.
        navegador.acepta = false;
        QVERIFY(!navegador.abrirEnElNavegador(QStringLiteral("https://fogonaro.co/")));
        QCOMPARE(navegador.abiertas, QStringList{QStringLiteral("https://fogonaro.co/")});
    }

    void helpOpensTheFixedPageOrSaysWhereItIs_data() {
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("the browser opened it") << true << "";
        QTest::newRow("no browser") << false << "Abre https://fogonaro.co/ayuda/ en tu navegador";
    }
    void helpOpensTheFixedPageOrSaysWhereItIs() {
        QFETCH(bool, acepta);
        QFETCH(QString, mensaje);
        NavegadorFalso navegador;
        navegador.acepta = acepta;
        const std::optional<QString> aviso = abrirAyuda(navegador);
        // value_or turns "no message" into an empty string, so the next check is needed to tell an
        // absent message from one that is present but empty.
        QCOMPARE(aviso.value_or(QString()), mensaje);
        QCOMPARE(aviso.has_value(), !acepta);
        // The page is tried exactly once in both rows, so the message follows a real attempt and
        // does not replace it.
        QCOMPARE(navegador.abiertas, QStringList{QStringLiteral("https://fogonaro.co/ayuda/")});
        QVERIFY(direccionDeAyuda().endsWith(QLatin1String("/ayuda/")));
    }
};

FOG_QTEST_GUILESS_MAIN(TestNavegadorWeb)
#include "tst_navegador_web.moc"
