// The two stored printer settings: how they are read (strictly), written (five keys in order) and
// what the service makes of them before any byte is sent.
#include "core/app_exceptions.h"
#include "core/printing/printer_config.h"
#include "core/printing/printer_service.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/plataforma_de_prueba.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// Takes all five settings in the order of the struct, with no defaults, so that a data row states
// every value it expects, including those the reader fills in by itself.
PrinterConfig config(PrinterTransportType t, std::optional<QString> host, int port,
                     std::optional<QString> nombre, int papel) {
    return PrinterConfig{t, std::move(host), port, std::move(nombre), papel};
}
const auto kRed = PrinterTransportType::network;
const auto kUsb = PrinterTransportType::windowsUsb;
} // namespace

// Makes the struct known to Qt's meta-type system, which carries it through the data columns and
// QFETCH.
Q_DECLARE_METATYPE(PrinterConfig)

class TstPrinterConfig : public QObject {
    Q_OBJECT

private slots:
    // Rows with legible true give the expected configuration and whether it is enough to print
    // with. In rows with legible false the last two columns are filler, because lectura returns
    // before reading them.
    void lectura_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("legible");
        QTest::addColumn<PrinterConfig>("esperada");
        QTest::addColumn<bool>("completa");

        QTest::newRow("red completa")
            << QByteArray(
                   R"({"transport":"network","host":"192.168.1.50","port":9101,"windowsPrinterName":null,"paperWidthMm":58})")
            << true << config(kRed, QStringLiteral("192.168.1.50"), 9101, std::nullopt, 58) << true;
        // Readable and complete are separate questions: an empty host is read without complaint,
        // but a network printer cannot be used without one.
        QTest::newRow("host vacío no está completa")
            << QByteArray(
                   R"({"transport":"network","host":"","port":9100,"windowsPrinterName":null,"paperWidthMm":80})")
            << true << config(kRed, QString(), 9100, std::nullopt, 80) << false;
        // Just emptiness is tested, so a single blank passes as a host. The row also leaves out
        // the port and the paper width, which become 9100 and 80.
        QTest::newRow("host de blancos cuenta (no se recorta)")
            << QByteArray(R"({"transport":"network","host":" "})") << true
            << config(kRed, QStringLiteral(" "), 9100, std::nullopt, 80) << true;
        QTest::newRow("sin port: 9100")
            << QByteArray(R"({"transport":"network","host":"impresora.local"})") << true
            << config(kRed, QStringLiteral("impresora.local"), 9100, std::nullopt, 80) << true;
        // For port and paperWidthMm an explicit null means the same as a missing key: the default
        // applies.
        QTest::newRow("port null: 9100")
            << QByteArray(R"({"transport":"network","host":"h","port":null,"paperWidthMm":null})") << true
            << config(kRed, QStringLiteral("h"), 9100, std::nullopt, 80) << true;
        // JSON has one number type, so 9100.0 is the same value as 9100 and is accepted; 9100.5
        // further down has a fraction and is refused.
        QTest::newRow("port 9100.0 es entero")
            << QByteArray(R"({"transport":"network","host":"h","port":9100.0})") << true
            << config(kRed, QStringLiteral("h"), 9100, std::nullopt, 80) << true;
        // The width is kept as stored and not moved to the nearest of the usual 58 and 80.
        QTest::newRow("papel 72 se guarda como 72")
            << QByteArray(R"({"transport":"network","host":"h","paperWidthMm":72})") << true
            << config(kRed, QStringLiteral("h"), 9100, std::nullopt, 72) << true;
        // The host plays no part in a USB printer but is still read and kept.
        QTest::newRow("windowsUsb con nombre")
            << QByteArray(
                   R"({"transport":"windowsUsb","host":"10.0.0.9","port":9100,"windowsPrinterName":"POS-80 Cocina","paperWidthMm":80})")
            << true << config(kUsb, QStringLiteral("10.0.0.9"), 9100, QStringLiteral("POS-80 Cocina"), 80)
            << true;
        // Completeness follows the transport: for windowsUsb the printer name counts, and a
        // filled-in host does not make up for its absence.
        QTest::newRow("windowsUsb con host pero sin nombre")
            << QByteArray(
                   R"({"transport":"windowsUsb","host":"10.0.0.9","port":9100,"windowsPrinterName":null,"paperWidthMm":80})")
            << true << config(kUsb, QStringLiteral("10.0.0.9"), 9100, std::nullopt, 80) << false;
        QTest::newRow("windowsUsb con nombre vacío")
            << QByteArray(R"({"transport":"windowsUsb","windowsPrinterName":""})") << true
            << config(kUsb, std::nullopt, 9100, QString(), 80) << false;

        // Placeholder for the expected value in the rows where reading must throw.
        const PrinterConfig ninguna;
        QTest::newRow("transport desconocido")
            << QByteArray(R"({"transport":"bluetooth","host":"h"})") << false << ninguna << false;
        // Transport names are matched with their exact case.
        QTest::newRow("transport en mayúsculas")
            << QByteArray(R"({"transport":"NETWORK","host":"h"})") << false << ninguna << false;
        QTest::newRow("sin transport")
            << QByteArray(R"({"host":"h","port":9100})") << false << ninguna << false;
        // Unlike the port and the paper width, the transport has no default, so null is refused
        // just as a missing key is.
        QTest::newRow("transport null")
            << QByteArray(R"({"transport":null,"host":"h"})") << false << ninguna << false;
        // The digits are fine but the type is not: text is never converted to a number, here or in
        // the paper width below.
        QTest::newRow("port como texto")
            << QByteArray(R"({"transport":"network","host":"h","port":"9100"})") << false << ninguna << false;
        QTest::newRow("port con decimales")
            << QByteArray(R"({"transport":"network","host":"h","port":9100.5})") << false << ninguna << false;
        QTest::newRow("papel como texto")
            << QByteArray(R"({"transport":"network","host":"h","paperWidthMm":"58"})") << false << ninguna
            << false;
        // The strictness works both ways: a number is not turned into text for the host, nor a
        // list for the printer name.
        QTest::newRow("host numérico")
            << QByteArray(R"({"transport":"network","host":19216811})") << false << ninguna << false;
        QTest::newRow("nombre como lista")
            << QByteArray(R"({"transport":"windowsUsb","windowsPrinterName":["a"]})") << false << ninguna
            << false;
    }
    void lectura() {
        QFETCH(QByteArray, json);
        QFETCH(bool, legible);
        QFETCH(PrinterConfig, esperada);
        QFETCH(bool, completa);
        const QJsonObject objeto = QJsonDocument::fromJson(json).object();
        if (!legible) {
            // The exception type matters, because loQueGuardadoSignifica relies on it to tell
            // damaged settings from a missing printer.
            QVERIFY_THROWS_EXCEPTION(DecodingException, (void)PrinterConfig::fromJson(objeto));
            return;
        }
        const PrinterConfig leida = PrinterConfig::fromJson(objeto);
        QVERIFY(leida == esperada);
        QCOMPARE(leida.isConfigured(), completa);
    }

    // The expected texts are compared character by character, so they fix the key order, the
    // spacing and the way absent values are written.
    void escrituraConLasCincoClavesEnOrden_data() {
        QTest::addColumn<PrinterConfig>("config");
        QTest::addColumn<QString>("texto");
        QTest::newRow("red")
            << config(kRed, QStringLiteral("192.168.1.50"), 9100, std::nullopt, 80)
            << R"({"transport":"network","host":"192.168.1.50","port":9100,"windowsPrinterName":null,"paperWidthMm":80})";
        QTest::newRow("usb con host guardado")
            << config(kUsb, QStringLiteral("10.0.0.9"), 9101, QStringLiteral("Caja \"1\" ñ\\"), 58)
            // Quotes and a backslash in the name, escaped as JSON.
            << QStringLiteral("{\"transport\":\"windowsUsb\",\"host\":\"10.0.0.9\",\"port\":9101,"
                              "\"windowsPrinterName\":\"Caja \\\"1\\\" ñ\\\\\",\"paperWidthMm\":58}");
        // Absent host and name are written as null instead of being left out, which keeps the five
        // keys present in every row.
        QTest::newRow("nada")
            << config(kRed, std::nullopt, 9100, std::nullopt, 80)
            << R"({"transport":"network","host":null,"port":9100,"windowsPrinterName":null,"paperWidthMm":80})";
    }
    void escrituraConLasCincoClavesEnOrden() {
        QFETCH(PrinterConfig, config);
        QFETCH(QString, texto);
        PreferenciasEnMemoria prefs;
        PrinterConfigStore store(prefs);
        store.saveReceiptConfig(config);
        // The raw text has to be checked, since a parsed QJsonObject sorts its keys and would hide
        // a change of order.
        QCOMPARE(prefs.texto(QStringLiteral("printer.receipt")), std::optional<QString>(texto));
        QVERIFY(!prefs.datos.contains(QStringLiteral("printer.kitchen")));
        // Reading back through the store closes the circle: whatever is written must be accepted
        // by the strict reader and give an equal configuration.
        const std::optional<PrinterConfig> leida = store.loadReceiptConfig();
        QVERIFY(leida && *leida == config);
    }

    // Each printer has its own key; saving one replaces only it.
    void dosClavesIndependientes() {
        PreferenciasEnMemoria prefs;
        PrinterConfigStore store(prefs);
        // With nothing stored, loading gives an empty optional, not a default configuration and
        // not an exception.
        QVERIFY(!store.loadKitchenConfig());
        QVERIFY(!store.loadReceiptConfig());
        const PrinterConfig cocina = config(kRed, QStringLiteral("10.0.0.2"), 9100, std::nullopt, 58);
        // The two printers differ in transport, name and paper, so reading one in place of the
        // other would show.
        const PrinterConfig caja = config(kUsb, std::nullopt, 9100, QStringLiteral("Caja"), 80);
        store.saveKitchenConfig(cocina);
        store.saveReceiptConfig(caja);
        QVERIFY(*store.loadKitchenConfig() == cocina);
        QVERIFY(*store.loadReceiptConfig() == caja);
        const PrinterConfig otra = config(kRed, QStringLiteral("10.0.0.3"), 9100, std::nullopt, 80);
        store.saveKitchenConfig(otra);
        QVERIFY(*store.loadKitchenConfig() == otra);
        QVERIFY(*store.loadReceiptConfig() == caja);
    }

    // What the service does with each stored value: is there a printer, and what does a print say
    // before it reaches any transport.
    void loQueGuardadoSignifica_data() {
        // falla is the start of the message a print must fail with. esDeImpresora tells which
        // exception carries it: true for PrinterException, when there is no usable printer, and
        // false for DecodingException, when the stored value cannot be read.
        QTest::addColumn<QVariant>("guardado");
        QTest::addColumn<bool>("hay");
        QTest::addColumn<QString>("falla");
        QTest::addColumn<bool>("esDeImpresora");
        const QString sinCocina = QStringLiteral("No hay impresora de cocina configurada");
        // An invalid QVariant tells the test to leave the key out of the preferences altogether.
        QTest::newRow("nada") << QVariant() << false << sinCocina << true;
        // Readable but incomplete settings count as no printer at all, so the message is the same
        // as when nothing was stored.
        QTest::newRow("host vacío")
            << QVariant(QStringLiteral(
                   R"({"transport":"network","host":"","port":9100,"windowsPrinterName":null,"paperWidthMm":80})"))
            << false << sinCocina << true;
        QTest::newRow("usb sin nombre")
            << QVariant(QStringLiteral(
                   R"({"transport":"windowsUsb","host":"10.0.0.9","windowsPrinterName":null})"))
            << false << sinCocina << true;
        // Damaged settings answer "no printer" when asked, but a print reports the damage, so the
        // user learns that the stored value is at fault and not that a printer was never set up.
        QTest::newRow("texto que no es JSON")
            << QVariant(QStringLiteral("{transport: network")) << false
            << QStringLiteral("La configuración guardada de la impresora de cocina") << false;
        // This is valid JSON but not an object, and it is treated as damaged in the same way.
        QTest::newRow("una lista JSON")
            << QVariant(QStringLiteral("[1,2]")) << false
            << QStringLiteral("La configuración guardada de la impresora de cocina") << false;
        QTest::newRow("transport inválido")
            << QVariant(QStringLiteral(R"({"transport":"serial","host":"h"})")) << false
            << QStringLiteral("La configuración guardada de la impresora de cocina") << false;
        QTest::newRow("port como texto")
            << QVariant(QStringLiteral(R"({"transport":"network","host":"h","port":"9100"})")) << false
            << QStringLiteral("La configuración guardada de la impresora de cocina") << false;
        // A value of another kind in the preferences file reads as nothing stored.
        QTest::newRow("una lista en el archivo")
            << QVariant(QStringList{QStringLiteral("a")}) << false << sinCocina << true;
    }
    void loQueGuardadoSignifica() {
        QFETCH(QVariant, guardado);
        QFETCH(bool, hay);
        QFETCH(QString, falla);
        QFETCH(bool, esDeImpresora);
        PreferenciasEnMemoria prefs;
        if (guardado.isValid()) prefs.datos.insert(QStringLiteral("printer.kitchen"), guardado);
        PrinterService service(prefs);

        // The question must succeed even when the stored value is damaged: the answer is then
        // false, not an error the caller would have to handle.
        const Resultado<bool> r = esperar(service.hayImpresoraDeCocina());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(*r.valor, hay);
        // The other printer is untouched by this one's value.
        QCOMPARE(*esperar(service.hayImpresoraDeRecibos()).valor, false);

        // No lines and order 0 are enough, because the settings are checked before the ticket's
        // content could matter.
        const Resultado<void> impresion =
            esperar(service.printKitchenTicket({}, 0, QStringLiteral("PRUEBA")));
        QVERIFY(impresion.terminado);
        QVERIFY(impresion.error);
        // Compared in both directions: a PrinterException for damaged settings is as wrong as a
        // missing one when there is no printer.
        QCOMPARE(impresion.lanzo<PrinterException>(), esDeImpresora);
        if (!esDeImpresora) QVERIFY(impresion.lanzo<DecodingException>());
        // Just the beginning is compared, which leaves room for details after it in the message
        // about damaged settings.
        QVERIFY2(impresion.mensaje().startsWith(falla), qPrintable(impresion.mensaje()));
        // Neither asking nor a failed print may write: a damaged value stays in the preferences as
        // it was, and is not replaced by a default.
        QCOMPARE(prefs.escrituras, 0);
    }

    void reciboSinImpresora() {
        PreferenciasEnMemoria prefs;
        // Only the kitchen has settings, complete for a network printer although the name and the
        // paper width are missing. The receipt printer must not fall back on them.
        prefs.datos.insert(QStringLiteral("printer.kitchen"),
                           QStringLiteral(R"({"transport":"network","host":"127.0.0.1","port":9})"));
        PrinterService service(prefs);
        QCOMPARE(*esperar(service.hayImpresoraDeCocina()).valor, true);
        QCOMPARE(*esperar(service.hayImpresoraDeRecibos()).valor, false);
        // An empty receipt will do, since the missing printer has to be reported before its fields
        // are needed.
        const Resultado<void> r = esperar(service.printReceipt(QJsonObject{}));
        QVERIFY(r.lanzo<PrinterException>());
        QCOMPARE(r.mensaje(), QStringLiteral("No hay impresora de recibos configurada"));
    }

    // Nothing is cached: a setting saved after the service was made is the one it reads.
    void leeLaConfiguracionEnCadaLlamada() {
        // The service is built while the preferences are still empty, so an answer remembered from
        // then would show up as a false in the second check.
        PreferenciasEnMemoria prefs;
        PrinterService service(prefs);
        QCOMPARE(*esperar(service.hayImpresoraDeRecibos()).valor, false);
        // Saves through a separate store over the same preferences, without telling the service,
        // the way a settings screen might.
        PrinterConfigStore(prefs).saveReceiptConfig(
            config(kUsb, std::nullopt, 9100, QStringLiteral("Caja"), 80));
        QCOMPARE(*esperar(service.hayImpresoraDeRecibos()).valor, true);
        // An empty name makes the stored USB printer unusable again, so the answers run false,
        // true, false, and a cached "yes" would be caught as well as a cached "no".
        PrinterConfigStore(prefs).saveReceiptConfig(config(kUsb, std::nullopt, 9100, QString(), 80));
        QCOMPARE(*esperar(service.hayImpresoraDeRecibos()).valor, false);
    }
};

FOG_QTEST_GUILESS_MAIN(TstPrinterConfig)
#include "tst_printer_config.moc"
