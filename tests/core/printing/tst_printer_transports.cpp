// The tickets as they leave the program: over TCP to a printer played by a server in this test,
// and to an installed printer through stand-in `lp` and `lpstat` programs that record what they
// were given. Each print goes through PrinterService with a stored setting, as the screens do.
#include "core/app_exceptions.h"
#include "core/money.h"
#include "core/printing/network_printer_transport.h"
#include "core/printing/printer_config.h"
#include "core/printing/printer_service.h"
#include "core/printing/ticket_builder.h"
#include "core/printing/windows_printer_transport.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/impresoras_de_red.h"
#include "support/plataforma_de_prueba.h"
#include "support/sin_servidor.h"
#include "tickets_de_muestra.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A network printer: accepts connections and keeps what each one sent until it closed.
class ImpresoraDeRed : public QObject {
public:
    ImpresoraDeRed() {
        QObject::connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained until
            // it returns null.
            while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
                // The handlers capture this index and not a reference, because a later connection
                // appends to the list and may move its elements. Entries are not removed, so the
                // index stays right.
                const qsizetype i = recibidos.size();
                recibidos.push_back({});
                abiertas++;
                QObject::connect(s, &QTcpSocket::readyRead, this,
                                 [this, s, i] { recibidos[i] += s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, this, [this, s, i] {
                    // Bytes may still sit in the socket when it closes. They are taken before
                    // cerradas goes up, so a test that has waited for the count can compare the
                    // whole ticket.
                    recibidos[i] += s->readAll();
                    cerradas++;
                    // Deletion waits for the event loop because this runs inside one of the
                    // socket's own signals.
                    s->deleteLater();
                });
            }
        });
        // With no port given the system picks a free one, which puerto() then reports, so no fixed
        // port has to be free on the machine.
        if (!m_servidor.listen(QHostAddress::LocalHost)) qFatal("no se pudo escuchar en 127.0.0.1");
    }
    [[nodiscard]] int puerto() const { return m_servidor.serverPort(); }

    QList<QByteArray> recibidos;
    int abiertas = 0;
    int cerradas = 0;

private:
    // Declared after the lists and counters, so it is destroyed before them: its accepted sockets
    // are its children, and a handler that runs while they close still finds those members alive.
    QTcpServer m_servidor;
};

// Saves through the real store, so the tests read back what it wrote. A key other than the
// kitchen's goes to the receipt setting.
void guardar(Preferencias &prefs, const QString &clave, const PrinterConfig &config) {
    PrinterConfigStore store(prefs);
    if (clave == PrinterConfigStore::kClaveCocina)
        store.saveKitchenConfig(config);
    else
        store.saveReceiptConfig(config);
}

// The paper width goes in as given, without a check, which lets a test store a width that has no
// layout of its own.
PrinterConfig red(int puerto, int papel) {
    return PrinterConfig{PrinterTransportType::network, QStringLiteral("127.0.0.1"), puerto, std::nullopt,
                         papel};
}

PrinterConfig instalada(const QString &nombre, int papel = 80) {
    return PrinterConfig{PrinterTransportType::windowsUsb, std::nullopt, 9100, nombre, papel};
}

// Leaves a shell script that a PATH search can find under the file's name. A file that cannot be
// written ends the run, since a real program of the same name might otherwise be started.
void escribirPrograma(const QString &ruta, const QByteArray &cuerpo) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) qFatal("no se pudo escribir %s", qPrintable(ruta));
    f.write("#!/bin/sh\n" + cuerpo);
    // Closed before anyone runs it: this flushes the text, and Linux refuses to execute a file
    // that is still open for writing.
    f.close();
    // Without the execute permission a PATH search would pass over the script.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray leer(const QString &ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstPrinterTransports : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row. PATH and the current folder belong to the whole process, so both
    // are noted here before a test changes them.
    void init() {
        Money::restablecer();
        m_pathOriginal = qgetenv("PATH");
        m_carpetaOriginal = QDir::currentPath();
    }
    // Qt Test calls this even after a failed check has left the test early. The test's temporary
    // folder is already gone by then, so the current folder must not stay there.
    void cleanup() {
        qputenv("PATH", m_pathOriginal);
        QDir::setCurrent(m_carpetaOriginal);
    }

    // The ticket's bytes arrive whole and unchanged, on the paper the setting names.
    void impresoraDeRedRecibeElTicket_data() {
        QTest::addColumn<bool>("cocina");
        QTest::addColumn<int>("papel");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("comanda en 80") << true << 80 << "comanda_80mm.hex";
        QTest::newRow("recibo en 58") << false << 58 << "recibo_58mm.hex";
        // The builder has layouts for 58 and 80 only. A stored 72 must come out byte for byte as
        // the 80 receipt; the test does not tell whether the store or the service makes that
        // choice.
        QTest::newRow("recibo con papel 72: 80") << false << 72 << "recibo_80mm.hex";
    }
    void impresoraDeRedRecibeElTicket() {
        QFETCH(bool, cocina);
        QFETCH(int, papel);
        QFETCH(QString, fixture);
        ImpresoraDeRed impresora;
        PreferenciasEnMemoria prefs;
        guardar(prefs, cocina ? PrinterConfigStore::kClaveCocina : PrinterConfigStore::kClaveRecibos,
                red(impresora.puerto(), papel));
        PrinterService service(prefs);

        // Neither call is given a paper width, so the layout in the received bytes can only come
        // from the stored setting.
        const Resultado<void> r =
            cocina ? esperar(service.printKitchenTicket(muestras::lineasDeCocina(), 57,
                                                        QStringLiteral("Mesa: 4")))
                   : esperar(service.printReceipt(papel == 58 ? muestras::recibo58() : muestras::recibo80()));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // The print can finish before the server has handled the close, so this keeps the event
        // loop turning until it has. After that the received bytes are complete.
        QTRY_COMPARE(impresora.cerradas, 1);
        // A single connection also means that the ticket was not sent twice.
        QCOMPARE(impresora.abiertas, 1);
        const QByteArray esperado = muestras::fixture(fixture);
        QVERIFY2(impresora.recibidos.at(0) == esperado,
                 muestras::diferencia(impresora.recibidos.at(0), esperado).constData());
    }

    // Two kitchen events at once: two connections, each with its whole ticket.
    void dosImpresionesALaVez() {
        ImpresoraDeRed impresora;
        PreferenciasEnMemoria prefs;
        guardar(prefs, PrinterConfigStore::kClaveCocina, red(impresora.puerto(), 58));
        PrinterService service(prefs);
        // Both prints are under way before the event loop is allowed to run; waiting for the first
        // one here would turn this into two prints in a row.
        auto a = esperarEnSegundoPlano(service.printKitchenTicket({}, 1, QStringLiteral("Mesa: 1")));
        auto b = esperarEnSegundoPlano(service.printKitchenTicket({}, 2, QStringLiteral("Mesa: 2")));
        QTRY_VERIFY(a->terminado && b->terminado);
        QVERIFY2(a->ok() && b->ok(), qPrintable(a->mensaje() + b->mensaje()));
        QTRY_COMPARE(impresora.cerradas, 2);
        QList<QByteArray> esperados{
            TicketBuilder(TicketBuilder::Papel::mm58).buildKitchenTicket({}, 1, "Mesa: 1"),
            TicketBuilder(TicketBuilder::Papel::mm58).buildKitchenTicket({}, 2, "Mesa: 2")};
        QList<QByteArray> recibidos = impresora.recibidos;
        // Which connection is accepted first is not fixed, so both lists are sorted. The tickets
        // differ in order number and table, so mixed bytes or a ticket sent twice would still fail
        // the comparison.
        std::sort(recibidos.begin(), recibidos.end());
        std::sort(esperados.begin(), esperados.end());
        QCOMPARE(recibidos, esperados);
    }

    void conexionRechazada() {
        const int puerto = puertoSinServidor();
        PreferenciasEnMemoria prefs;
        guardar(prefs, PrinterConfigStore::kClaveRecibos, red(puerto, 80));
        PrinterService service(prefs);
        const Resultado<void> r =
            esperar(service.printReceipt(muestras::recibo80()), std::chrono::seconds(20));
        // Checked first, so a print that hangs for the whole wait is told apart from one that
        // failed with the wrong error.
        QVERIFY(r.terminado);
        QVERIFY(r.lanzo<PrinterException>());
        const QString prefijo =
            QStringLiteral("No se pudo conectar a la impresora de red 127.0.0.1:%1 — ").arg(puerto);
        QVERIFY2(r.mensaje().startsWith(prefijo), qPrintable(r.mensaje()));
        // The reason is the socket's own untranslated text, placed after the host and port.
        QCOMPARE(r.mensaje().mid(prefijo.size()), QStringLiteral("Connection refused"));
    }

    // A printer that hangs up half-way: what the system had not taken yet is lost, and the print
    // fails instead of being reported as sent. (Far more than the loopback buffers hold.)
    void impresoraQueCuelgaAMitad() {
        // A bare server, because ImpresoraDeRed reads everything it is sent and the write would
        // then go through.
        QTcpServer servidor;
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        connect(&servidor, &QTcpServer::newConnection, this, [&servidor] {
            QTcpSocket *s = servidor.nextPendingConnection();
            // Reads (almost) nothing, like a printer whose buffer is full.
            s->setReadBufferSize(1024);
            // After 200 ms the ticket is still partly unsent, as the reader holds 1024 bytes of 64
            // MB. The socket is the timer's context, so the timer does nothing if the socket is
            // already gone.
            QTimer::singleShot(200, s, [s] { s->abort(); });
        });
        const QByteArray enorme(64 * 1024 * 1024, 'x');
        // Goes straight to the transport because the test needs a payload of a chosen size, while
        // the service's print calls build their own bytes.
        const Resultado<void> r = esperar(
            NetworkPrinterTransport(QStringLiteral("127.0.0.1"), servidor.serverPort()).writeBytes(enorme));
        QVERIFY(r.terminado);
        QVERIFY(r.lanzo<PrinterException>());
        const QString prefijo = QStringLiteral("No se pudo conectar a la impresora de red 127.0.0.1:%1 — ")
                                    .arg(servidor.serverPort());
        QVERIFY2(r.mensaje().startsWith(prefijo), qPrintable(r.mensaje()));
        // Just the presence of a reason is checked, since its wording can depend on how the system
        // reports the broken connection.
        QVERIFY(r.mensaje().size() > prefijo.size());
    }

    // A printer that is off, or that took the connection and stopped reading, fails the print within
    // the transport's own limits (not the system's, which are minutes or never) with its reason, and
    // the connection is let go.
    void unaImpresoraMuertaFallaATiempo_data() {
        QTest::addColumn<QString>("cual");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<qint64>("limite");
        QTest::newRow("refuses") << "rechaza"
                                 << "Connection refused"
                                 << qint64(NetworkPrinterTransport::kLimiteDeConexion.count());
        QTest::newRow("never answers the connection")
            << "noContesta"
            << "No respondió a tiempo (¿está encendida y en la red?)"
            << qint64(NetworkPrinterTransport::kLimiteDeConexion.count());
        // Here the connection succeeds and the write stalls, so the time allowed is the sum of
        // both limits.
        QTest::newRow("accepts and never reads")
            << "noLee"
            << "No recibió el ticket a tiempo (¿tiene papel y está lista?)"
            << qint64(
                   (NetworkPrinterTransport::kLimiteDeConexion + NetworkPrinterTransport::kLimiteDeEscritura)
                       .count());
    }
    void unaImpresoraMuertaFallaATiempo() {
        QFETCH(QString, cual);
        QFETCH(QString, motivo);
        QFETCH(qint64, limite);
        // Only the printer the row needs is created, and it lives until the test ends, so its port
        // stays taken during the print. In the refused row both pointers stay null.
        std::unique_ptr<ImpresoraQueNoContesta> apagada;
        std::unique_ptr<ImpresoraQueNoLee> atascada;
        quint16 puerto = 0;
        if (cual == QLatin1String("rechaza")) {
            puerto = puertoSinServidor();
        } else if (cual == QLatin1String("noContesta")) {
            apagada = std::make_unique<ImpresoraQueNoContesta>();
            puerto = apagada->puerto();
        } else {
            atascada = std::make_unique<ImpresoraQueNoLee>();
            puerto = atascada->puerto();
        }
        // Far more than the loopback buffers hold, so a printer that does not read stops the write.
        const QByteArray ticket(64 * 1024 * 1024, 'x');
        // The wait is longer than the time accepted below. A print that fails at limite + 2000 ms
        // still finishes and is reported with its real duration, while one that hangs is caught by
        // the terminado check.
        const Resultado<void> r =
            esperar(NetworkPrinterTransport(QStringLiteral("127.0.0.1"), puerto).writeBytes(ticket),
                    std::chrono::milliseconds(limite + 3000));
        QVERIFY2(r.terminado, "la impresión sigue esperando a la impresora");
        QVERIFY(r.lanzo<PrinterException>());
        QCOMPARE(r.mensaje(), QStringLiteral("No se pudo conectar a la impresora de red 127.0.0.1:%1 — %2")
                                  .arg(puerto)
                                  .arg(motivo));
        QVERIFY2(r.ms < limite + 1500, qPrintable(QString::number(r.ms)));
        // The other two rows have no accepted connection to look at.
        if (atascada) {
            QCOMPARE(atascada->abiertas, 1);
            // A peer that is not reading does not notice the close behind the queued bytes.
            // Reading again drains them, and the released connection can then be counted.
            atascada->leerDeNuevo();
            QTRY_COMPARE(atascada->soltadas, 1);
        }
    }

    // A port outside TCP's range is refused before any connection (it would wrap to another one).
    void puertoFueraDeRango_data() {
        QTest::addColumn<int>("puerto");
        QTest::newRow("0") << 0;
        QTest::newRow("negativo") << -1;
        // This is 74636, which cut to 16 bits would become 9100, a valid port that could belong to
        // another printer. In the same way -1 would become 65535.
        QTest::newRow("65536 + 9100") << 65536 + 9100;
    }
    void puertoFueraDeRango() {
        QFETCH(int, puerto);
        const Resultado<void> r =
            esperar(NetworkPrinterTransport(QStringLiteral("127.0.0.1"), puerto).writeBytes("x"));
        QVERIFY(r.lanzo<PrinterException>());
        // The message carries the number as it was configured, 74636 and not 9100, so the user can
        // recognise the wrong setting.
        QCOMPARE(r.mensaje(),
                 QStringLiteral("No se pudo conectar a la impresora de red 127.0.0.1:%1 — Puerto no válido")
                     .arg(puerto));
    }

    // The installed printer over the stand-in `lp`: its arguments, one by one, never through a
    // shell, and the ticket's bytes on its standard input.
    void impresoraInstaladaRecibeElTicket_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("simple") << QStringLiteral("Cocina");
        QTest::newRow("con blancos y ñ") << QStringLiteral("Impresora de Cocina ñ");
        // Quote, semicolon, $() and backticks each give a shell a way to run a touch, and each
        // touch has its own file name, so the file left behind shows which one was run.
        QTest::newRow("con signos de shell")
            << QStringLiteral("Caja'; touch pwned; $(touch pwned2) `touch pwned3`");
        // The name equals an option that the transport passes itself. The expected record is -d,
        // -o, -o, raw: the first -o is the printer, the second the option.
        QTest::newRow("que empieza con guion") << QStringLiteral("-o");
    }
    void impresoraInstaladaRecibeElTicket() {
        QFETCH(QString, nombre);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString args = dir.filePath(QStringLiteral("lp.args"));
        const QString entrada = dir.filePath(QStringLiteral("lp.stdin"));
        // A zero byte ends each recorded argument, so a name with blanks can be told from several
        // arguments. Then cat stores the ticket, and the echo gives the kind of answer a
        // successful lp prints.
        escribirPrograma(dir.filePath(QStringLiteral("lp")),
                         "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + args.toUtf8() +
                             "'\ncat > '" + entrada.toUtf8() + "'\necho 'request id is x-1 (1 file(s))'\n");
        ponerPrimeroEnElPath(dir.path());
        PreferenciasEnMemoria prefs;
        guardar(prefs, PrinterConfigStore::kClaveCocina, instalada(nombre));
        PrinterService service(prefs);

        // Where a shell, had one been used, would have created its files.
        QDir::setCurrent(dir.path());
        const Resultado<void> r =
            esperar(service.printKitchenTicket(muestras::lineasDeCocina(), 57, QStringLiteral("Mesa: 4")));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // The zero bytes are built as arrays because one inside a string literal would end the
        // text there.
        QCOMPARE(leer(args), "-d" + QByteArray(1, '\0') + nombre.toUtf8() + QByteArray(1, '\0') + "-o" +
                                 QByteArray(1, '\0') + "raw" + QByteArray(1, '\0'));
        const QByteArray esperado = muestras::fixture(QStringLiteral("comanda_80mm.hex"));
        QVERIFY2(leer(entrada) == esperado, muestras::diferencia(leer(entrada), esperado).constData());
        for (const char *f : {"pwned", "pwned2", "pwned3"})
            QVERIFY(!QFile::exists(dir.filePath(QLatin1String(f))));
    }

    void impresoraInstaladaQueFalla_data() {
        QTest::addColumn<QByteArray>("lp");
        QTest::addColumn<QString>("mensaje");
        // The script takes the whole ticket before failing, so the error comes from its exit code
        // and not from a broken pipe. What it wrote on its error output becomes the reason.
        QTest::newRow("lp rechaza la impresora")
            << QByteArray("cat > /dev/null\necho 'lp: The printer or class does not exist.' >&2\nexit 1\n")
            << QStringLiteral(
                   "No se pudo iniciar el trabajo de impresión en \"Cocina\" — lp: The printer or class "
                   "does not exist.");
        // With nothing on the error output, the message ends at the printer's name, without a
        // dash.
        QTest::newRow("lp falla sin decir nada")
            << QByteArray("exit 3\n")
            << QStringLiteral("No se pudo iniciar el trabajo de impresión en "
                              "\"Cocina\"");
        // The shell kills itself, so the process ends by a signal and not with an exit code. That
        // must count as a failure too.
        QTest::newRow("lp muere") << QByteArray("kill -9 $$\n")
                                  << QStringLiteral(
                                         "No se pudo iniciar el trabajo de impresión en \"Cocina\"");
    }
    void impresoraInstaladaQueFalla() {
        QFETCH(QByteArray, lp);
        QFETCH(QString, mensaje);
        QTemporaryDir dir;
        escribirPrograma(dir.filePath(QStringLiteral("lp")), lp);
        ponerPrimeroEnElPath(dir.path());
        const Resultado<void> r =
            esperar(WindowsPrinterTransport(QStringLiteral("Cocina")).writeBytes("ticket"));
        QVERIFY(r.lanzo<PrinterException>());
        // The echo above ends in a newline and the expected text does not, so the comparison also
        // covers trimming the reason.
        QCOMPARE(r.mensaje(), mensaje);
    }

    void sinLp() {
        QTemporaryDir dir;
        // PATH is replaced, not extended, so an lp installed on the machine cannot be found
        // either.
        qputenv("PATH", dir.path().toUtf8());
        const Resultado<void> r =
            esperar(WindowsPrinterTransport(QStringLiteral("Cocina")).writeBytes("ticket"));
        QVERIFY(r.lanzo<PrinterException>());
        const QString prefijo = QStringLiteral("No se pudo iniciar el trabajo de impresión en \"Cocina\" — ");
        QVERIFY2(r.mensaje().startsWith(prefijo), qPrintable(r.mensaje()));
        QVERIFY(r.mensaje().size() > prefijo.size());
        // Guards against sitting out a timeout meant for a slow program when there is no process
        // at all.
        QVERIFY2(r.ms < 5000, "un programa que falta no se espera");
    }

    void listaDeImpresoras_data() {
        QTest::addColumn<QByteArray>("lpstat");
        QTest::addColumn<QStringList>("nombres");
        QTest::newRow("en orden, recortadas, sin vacías")
            << QByteArray("printf 'Cocina\\n  Caja 1  \\r\\n\\n\\t\\nBarra \\303\\261\\n'\n")
            << QStringList{QStringLiteral("Cocina"), QStringLiteral("Caja 1"), QStringLiteral("Barra ñ")};
        QTest::newRow("sin impresoras") << QByteArray("exit 0\n") << QStringList();
        // A name is printed before the failure and must not reach the list. The call itself still
        // succeeds: trouble in lpstat reads as no printers, not as an error.
        QTest::newRow("lpstat falla")
            << QByteArray("echo Cocina\necho 'lpstat: No destinations added.' >&2\nexit 1\n")
            << QStringList();
        QTest::newRow("lpstat muere") << QByteArray("echo Cocina\nkill -9 $$\n") << QStringList();
    }
    void listaDeImpresoras() {
        QFETCH(QByteArray, lpstat);
        QFETCH(QStringList, nombres);
        QTemporaryDir dir;
        const QString args = dir.filePath(QStringLiteral("lpstat.args"));
        escribirPrograma(dir.filePath(QStringLiteral("lpstat")),
                         "echo \"$@\" > '" + args.toUtf8() + "'\n" + lpstat);
        ponerPrimeroEnElPath(dir.path());
        PreferenciasEnMemoria prefs;
        // Nothing is stored beforehand, as listing the printers must work without any setting.
        PrinterService service(prefs);
        const Resultado<QStringList> r = esperar(service.listInstalledPrinters());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(*r.valor, nombres);
        QCOMPARE(leer(args), QByteArray("-e\n"));
    }

    void sinLpstat() {
        QTemporaryDir dir;
        qputenv("PATH", dir.path().toUtf8());
        // A missing lpstat gives an empty list, whereas a missing lp makes the print throw.
        const Resultado<QStringList> r = esperar(WindowsPrinterTransport::listInstalledPrinters());
        QVERIFY(r.ok());
        QVERIFY(r.valor->isEmpty());
    }

private:
    // Builds on the PATH saved by init(), so repeated calls do not pile up folders. The original
    // stays behind the new folder because the scripts need cat and the shell's other tools.
    void ponerPrimeroEnElPath(const QString &carpeta) {
        qputenv("PATH", carpeta.toUtf8() + ':' + m_pathOriginal);
    }

    // Starts the task and returns without waiting; the caller watches terminado while the event
    // loop runs. The result is shared with the running coroutine, so it stays valid whichever of
    // the two lets go first.
    template <class T> std::shared_ptr<Resultado<T>> esperarEnSegundoPlano(QCoro::Task<T> &&task) {
        auto out = std::make_shared<Resultado<T>>();
        m_enCurso.push_back(detalle::correr<T>(std::move(task), out, nullptr));
        return out;
    }

    QByteArray m_pathOriginal;
    QString m_carpetaOriginal;
    // Holds the wrapper tasks until the test object is destroyed, so a test that leaves early does
    // not drop one half-way.
    std::vector<QCoro::Task<void>> m_enCurso;
};

FOG_QTEST_GUILESS_MAIN(TstPrinterTransports)
#include "tst_printer_transports.moc"
