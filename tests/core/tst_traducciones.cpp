#include "core/app_exceptions.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/printing/network_printer_transport.h"
#include "core/traducciones.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/sin_servidor.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

namespace {
const QString kRechazadaEnIngles = QStringLiteral("Connection refused");

// What a plain socket says of a connection to a loopback port where nothing listens.
QString razonDelSocket() {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, puertoSinServidor());
    if (socket.waitForConnected(5000)) return QStringLiteral("<se conectó>");
    return socket.errorString();
}
} // namespace

// Qt's own words in the client's Spanish: once Qt's catalogues are loaded, the reason a refused
// connection gives, which the client's messages carry as it is, reads in Spanish on every road.
class TestTraducciones : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Without the catalogues Qt speaks English: what the loading below has to change.
        QCOMPARE(razonDelSocket(), kRechazadaEnIngles);
        const QStringList cargados = cargarTraduccionesDeQt();
        QVERIFY2(cargados.contains(QStringLiteral("qtbase")), qPrintable(cargados.join(u',')));
    }

    void unaConexionRechazadaSeDiceEnEspanol_data() {
        QTest::addColumn<QString>("camino");
        // The context Qt translates the reason in on that road.
        QTest::addColumn<QString>("contexto");
        QTest::newRow("socket") << "socket"
                                << "QNativeSocketEngine";
        QTest::newRow("impresora de red") << "impresora"
                                          << "QNativeSocketEngine";
        QTest::newRow("servidor") << "servidor"
                                  << "QHttp";
    }
    void unaConexionRechazadaSeDiceEnEspanol() {
        QFETCH(QString, camino);
        QFETCH(QString, contexto);
        const QString esperado = QCoreApplication::translate(qPrintable(contexto), "Connection refused");
        QVERIFY2(esperado != kRechazadaEnIngles, qPrintable(contexto));

        QString mensaje;
        if (camino == u"socket") {
            mensaje = razonDelSocket();
        } else if (camino == u"impresora") {
            const quint16 puerto = puertoSinServidor();
            NetworkPrinterTransport impresora(QStringLiteral("127.0.0.1"), puerto);
            const auto r = esperar(impresora.writeBytes(QByteArray("\x1b@", 2)), std::chrono::seconds(20));
            QVERIFY(r.lanzo<PrinterException>());
            mensaje = r.mensaje();
            const QString prefijo =
                QStringLiteral("No se pudo conectar a la impresora de red 127.0.0.1:%1 — ").arg(puerto);
            QVERIFY2(mensaje.startsWith(prefijo), qPrintable(mensaje));
        } else {
            ServerAddress::set(direccionSinServidor());
            ApiClient api;
            const auto r = esperar(api.get(QStringLiteral("/branches")));
            QVERIFY(r.lanzo<NetworkException>());
            mensaje = r.mensaje();
        }
        QVERIFY2(!mensaje.contains(kRechazadaEnIngles), qPrintable(mensaje));
        QVERIFY2(mensaje.endsWith(esperado), qPrintable(mensaje + QStringLiteral(" / ") + esperado));
    }
};

FOG_QTEST_GUILESS_MAIN(TestTraducciones)
#include "tst_traducciones.moc"
