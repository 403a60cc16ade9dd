// This computer's own settings over a root built of fakes: the two printer cards (what they load, what
// "Guardar" stores, what "Probar" sends to a loopback network printer or through stand-in `lpstat` and
// `lp`), and the appearance page (the size chosen from the stored scale, the theme applied at once).
// Both pages are also loaded offscreen and driven as a person would. With FOGONARO_CAPTURAS naming a
// folder it saves the printers in a narrow window and "Aspecto" at text scale 1.3.
#include "app/fogonaro_app.h"
#include "core/platform/preferencias.h"
#include "core/printing/printer_config.h"
#include "core/printing/ticket_builder.h"
#include "core/ui/apariencia.h"
#include "core/ui/app_theme.h"
#include "core/ui/iconos.h"
#include "features/settings/aspecto_state.h"
#include "features/settings/printer_settings_state.h"
#include "support/await_task.h"
#include "support/nombres_accesibles.h"
#include "support/plataforma_de_prueba.h"
#include "support/sin_servidor.h"
#include "support/ventana_qml.h"

#include "features/kitchen/cocina_de_prueba.h"
#include "support/grupo_de_pruebas.h"

#include <QCoro/QCoroQml>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The page is picked by `pagina`: "aspecto" opens the appearance page and anything else opens the
// printers. `oscuro` and `escala` mirror AppTheme on the root object, so a test can read the theme
// in use through `v.raiz->property(...)`.
const char *kVentana = R"(
import QtQuick
import QtQuick.Controls
import Fogonaro

ApplicationWindow {
    id: ventana
    property string pagina
    property int ancho: 720
    readonly property bool oscuro: AppTheme.oscuro
    readonly property real escala: AppTheme.escala
    width: ancho
    height: 1000
    visible: true

    Navegador {
        objectName: "navegador"
        anchors.fill: parent
        initialItem: ventana.pagina === "aspecto" ? aspecto : impresoras
    }
    Component { id: impresoras; PrinterSettingsScreen {} }
    Component { id: aspecto; AspectoScreen {} }
    SnackBarHost { objectName: "snackBarHost" }
}
)";

using Impresora = PrinterSettingsState::Impresora;

// Gives the preference key a card's setting is stored under, so the tests can plant and read the
// raw value without going through the card. Anything other than Cocina maps to the receipts key.
QString claveDe(Impresora cual) {
    return cual == PrinterSettingsState::Cocina ? PrinterConfigStore::kClaveCocina
                                                : PrinterConfigStore::kClaveRecibos;
}

// The receipt that "Probar" is expected to print. The tests compare bytes, so a change to the test
// receipt in the application has to be made here too, down to the total being the text "0.00".
QJsonObject reciboDePrueba() {
    return QJsonObject{{"orderNumber", 0},      {"tableName", "PRUEBA"}, {"waiterName", "-"},
                       {"lines", QJsonArray()}, {"total", "0.00"},       {"payments", QJsonArray()}};
}

// The expected bytes come from the same TicketBuilder the application prints with. A match
// therefore proves which ticket was sent and on which paper, not that the ticket's layout is
// right.
QByteArray bytesDePrueba(Impresora cual, int papel) {
    TicketBuilder t(TicketBuilder::papelPara(papel));
    return cual == PrinterSettingsState::Cocina ? t.buildKitchenTicket({}, 0, QStringLiteral("PRUEBA"))
                                                : t.buildReceiptTicket(reciboDePrueba());
}

// Writes an executable shell script, replacing one already at that path, because WriteOnly
// truncates. A failed QVERIFY leaves only this helper: the test is marked as failed but its caller
// goes on.
void escribirPrograma(const QString &ruta, const QByteArray &cuerpo) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + cuerpo);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A file that cannot be opened reads as empty, so a comparison with a real ticket fails in the
// test itself.
QByteArray leer(const QString &ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestAjustesDelEquipo : public QObject {
    Q_OBJECT
    QTemporaryDir carpeta;
    // Holds the `lpstat` and `lp` scripts and the files `lp` writes, lp.nombre and lp.stdin. It
    // goes first in PATH and lasts for the whole run.
    QTemporaryDir programas;
    // Built once in initTestCase over `carpeta` and dropped in cleanupTestCase, while that folder
    // still exists.
    std::unique_ptr<FogonaroApp> root;
    QByteArray m_pathOriginal;

    // The cast is unchecked: it holds only while `plataformaDePrueba` gives the root the in-memory
    // preferences. `datos` is the raw map behind them, which lets a test plant values no card
    // would write.
    PreferenciasEnMemoria &prefs() { return static_cast<PreferenciasEnMemoria &>(root->preferencias()); }
    // "<nada>" tells a key that holds no text apart from one that holds an empty text, and it
    // shows up readably in a failed comparison.
    QString guardado(Impresora cual) {
        return prefs().texto(claveDe(cual)).value_or(QStringLiteral("<nada>"));
    }
    // Stores a setting directly, as if saved in an earlier session: no card takes part and no
    // notice is raised.
    void guardar(Impresora cual, const PrinterConfig &config) {
        prefs().datos.insert(claveDe(cual), config.toJsonText());
    }
    // A card as the page makes it, loaded.
    static std::unique_ptr<PrinterConfigCardState> tarjeta(PrinterSettingsState &pantalla, Impresora cual) {
        // The card keeps working with `pantalla`, so the caller must keep that screen alive for
        // longer than the card.
        auto t = std::make_unique<PrinterConfigCardState>(pantalla, cual);
        t->cargar();
        // QVERIFY cannot be used here, since it expands to a bare `return` and this function
        // returns a value. After 20 seconds the card is handed back unloaded with only a warning,
        // which is why several tests check `cargada()` themselves.
        if (!QTest::qWaitFor([&] { return t->cargada(); }, 20000))
            qWarning("la tarjeta no terminó de cargar");
        return t;
    }
    // The system's printers as the stand-in `lpstat` lists them; `lp` keeps its input in lp.stdin.
    void instalarProgramas(const QByteArray &lpstat) {
        // Calling this again in a test replaces the listing `init` installed; `lpstat` is the body
        // of a shell script, not the list itself.
        escribirPrograma(programas.filePath(QStringLiteral("lpstat")), lpstat);
        // The script keeps its second argument as the printer's name, so the name must stay in
        // that place on the `lp` command line. `printf '%s'` adds no newline, which lets the test
        // compare the name exactly. The reply is echoed after `cat` has seen the end of the input,
        // so lp.stdin is complete by then.
        escribirPrograma(programas.filePath(QStringLiteral("lp")),
                         "printf '%s' \"$2\" > '" + programas.filePath(QStringLiteral("lp.nombre")).toUtf8() +
                             "'\ncat > '" + programas.filePath(QStringLiteral("lp.stdin")).toUtf8() +
                             "'\necho 'request id is x-1 (1 file(s))'\n");
    }
    // The text is the first argument of the last notice. With none yet it returns a placeholder,
    // so it can be polled by QTRY_COMPARE before any notice arrives.
    static QString ultimoAviso(const QSignalSpy &avisos) {
        return avisos.isEmpty() ? QStringLiteral("<sin aviso>") : avisos.last().at(0).toString();
    }
    // Scrolls the page's list until `item` is in sight, as a person would before pressing it.
    static void alaVista(QQuickItem *item) {
        // Climbs the parents up to the nearest flickable, the base type of Qt Quick's scrolling
        // views. An item outside such a view fails the check below.
        QQuickItem *lista = item;
        while (lista && !lista->inherits("QQuickFlickable"))
            lista = lista->parentItem();
        QVERIFY(lista);
        auto *contenido = lista->property("contentItem").value<QQuickItem *>();
        // Measured against the content item, so the position does not depend on how far the list
        // is already scrolled.
        const double y = item->mapToItem(contenido, QPointF(0, 0)).y();
        // The floor of 0 matters when the content is shorter than the list: a negative upper limit
        // would make `std::clamp` undefined.
        const double maximo = std::max(0.0, lista->property("contentHeight").toDouble() - lista->height());
        // Aims to put the item's top at mid-height, within the scroll range. With a list 900 high,
        // content of 1400 and the item at 1200, 1200 - 450 = 750 is held at 500, and the item ends
        // up 700 down the view.
        lista->setProperty("contentY", std::clamp(y - lista->height() / 2, 0.0, maximo));
        // Checks the item's bottom edge after scrolling, since a press on a part below the view
        // would not reach it.
        const QPointF enLaLista = item->mapToItem(lista, QPointF(0, item->height()));
        QVERIFY(enLaLista.y() <= lista->height());
    }
    // Without the variable it returns at once, so ordinary runs do not pay for the half-second
    // wait.
    void capturar(VentanaQml &v, const QString &nombre) {
        const QString dir = qEnvironmentVariable("FOGONARO_CAPTURAS");
        if (dir.isEmpty()) return;
        // Moves the pointer out of the window so that no control is pictured as hovered.
        QTest::mouseMove(v.window, QPoint(-20, -20));
        // Only for the picture (animations settle); nothing is asserted on it.
        QTest::qWait(500);
        QVERIFY(v.window->grabWindow().save(QDir(dir).filePath(nombre)));
    }

private slots:
    // The order counts. Test mode comes before the root so that standard paths resolve to the test
    // locations, and the style has to be chosen before any Qt Quick Controls are loaded. Icons and
    // fonts come before any page, because the appearance test measures glyphs.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QCoro::Qml::registerTypes();
        cargarIconos();
        cargarFuentes();
        m_pathOriginal = qgetenv("PATH");
        root = std::make_unique<FogonaroApp>(plataformaDePrueba(carpeta));
    }
    // PATH belongs to the process, so it is put back before the root goes.
    void cleanupTestCase() {
        qputenv("PATH", m_pathOriginal);
        root.reset();
    }
    // Runs before every test function and again before every data row. The appearance provider
    // lives in the root and outlasts a test, so clearing the stored values would not be enough:
    // the last theme and scale would stay in use.
    void init() {
        prefs().datos.clear();
        // The order of these two names is relied on throughout: index 0 is "Cocina" and index 1 is
        // "Caja principal". The space in the second checks that a listing is split by lines and
        // that a name travels as one argument.
        instalarProgramas("echo Cocina\necho 'Caja principal'\n");
        qputenv("PATH", programas.path().toUtf8() + ':' + m_pathOriginal);
        root->get<AparienciaProvider>()->ponerTema(QStringLiteral("claro"));
        root->get<AparienciaProvider>()->ponerEscala(1.0);
    }

    // --- Printers ---

    // What a card shows from what is stored; a value that cannot be read opens with the defaults.
    void aCardLoadsTheSavedSetting_data() {
        QTest::addColumn<QVariant>("almacenado");
        QTest::addColumn<int>("transporte");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("puerto");
        QTest::addColumn<int>("papel");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("indice");
        QTest::newRow("nothing saved") << QVariant() << 0 << ""
                                       << "9100" << 80 << "" << -1;
        QTest::newRow("a network printer")
            << QVariant(
                   R"({"transport":"network","host":"192.168.1.50","port":9101,"windowsPrinterName":null,"paperWidthMm":58})")
            << 0 << "192.168.1.50"
            << "9101" << 58 << "" << -1;
        // The host is loaded even though this transport does not use it, so switching back to the
        // network shows the old address.
        QTest::newRow("an installed printer, listed")
            << QVariant(
                   R"({"transport":"windowsUsb","host":"10.0.0.2","port":9100,"windowsPrinterName":"Caja principal","paperWidthMm":80})")
            << 1 << "10.0.0.2"
            << "9100" << 80 << "Caja principal" << 1;
        // The name is kept although the list has no such printer, hence "Vieja" with index -1. The
        // port and paper width are absent from the JSON and come out as 9100 and 80.
        QTest::newRow("an installed printer no longer there")
            << QVariant(R"({"transport":"windowsUsb","host":null,"windowsPrinterName":"Vieja"})") << 1 << ""
            << "9100" << 80 << "Vieja" << -1;
        QTest::newRow("other paper widths print on 80")
            << QVariant(R"({"transport":"network","host":"h","port":1,"paperWidthMm":72})") << 0 << "h"
            << "1" << 80 << "" << -1;
        QTest::newRow("not JSON") << QVariant("{transport: network") << 0 << ""
                                  << "9100" << 80 << "" << -1;
        // One unusable field discards the whole value: the stored host "h" is not shown either.
        QTest::newRow("an unknown transport")
            << QVariant(R"({"transport":"bluetooth","host":"h"})") << 0 << ""
            << "9100" << 80 << "" << -1;
        // The port must be a JSON number. Written as "9100" it makes the whole value unreadable,
        // so the host comes out empty and the port shown is the default, not the one stored.
        QTest::newRow("a port written as text")
            << QVariant(R"({"transport":"network","host":"h","port":"9100"})") << 0 << ""
            << "9100" << 80 << "" << -1;
    }
    void aCardLoadsTheSavedSetting() {
        QFETCH(QVariant, almacenado);
        QFETCH(int, transporte);
        QFETCH(QString, host);
        QFETCH(QString, puerto);
        QFETCH(int, papel);
        QFETCH(QString, nombre);
        QFETCH(int, indice);
        for (const Impresora cual : {PrinterSettingsState::Cocina, PrinterSettingsState::Recibos}) {
            prefs().datos.clear();
            // Nothing is inserted for an invalid value, because a key holding an invalid QVariant
            // is not the same as a missing key.
            if (almacenado.isValid()) prefs().datos.insert(claveDe(cual), almacenado);
            PrinterSettingsState pantalla(root->preferencias());
            // Declared after `pantalla`, so it is destroyed before the screen it refers to.
            PrinterConfigCardState t(pantalla, cual);
            QVERIFY(!t.cargada());
            t.cargar();
            // Loading ends after `cargar()` has returned, so the event loop must run before the
            // fields can be compared.
            QTRY_VERIFY(t.cargada());
            QCOMPARE(t.transporte(), transporte);
            QCOMPARE(t.host(), host);
            QCOMPARE(t.puerto(), puerto);
            QCOMPARE(t.papel(), papel);
            QCOMPARE(t.nombreDeImpresora().value_or(QString()), nombre);
            // The printers are listed whatever the stored transport is, so the list is ready if
            // the user switches to an installed one.
            QCOMPARE(t.instaladas(), (QStringList{"Cocina", "Caja principal"}));
            QCOMPARE(t.indiceDeInstalada(), indice);
            // Loading never writes: a damaged value stays until the card is saved over it.
            QCOMPARE(prefs().datos.value(claveDe(cual)), almacenado);
        }
    }

    // When the system cannot list its printers the list is empty; the held name stays and is saved.
    void aFailedListingKeepsTheHeldName() {
        // The script prints a good name and then exits with 1. The name must be ignored, since a
        // failed listing counts as no listing even when part of it came out.
        instalarProgramas("echo Cocina\necho 'lpstat: No destinations added.' >&2\nexit 1\n");
        guardar(PrinterSettingsState::Recibos, PrinterConfig{PrinterTransportType::windowsUsb, std::nullopt,
                                                             9100, QStringLiteral("Caja"), 58});
        PrinterSettingsState pantalla(root->preferencias());
        auto t = tarjeta(pantalla, PrinterSettingsState::Recibos);
        QVERIFY(t->cargada());
        QVERIFY(t->instaladas().isEmpty());
        QCOMPARE(t->indiceDeInstalada(), -1);
        // Nothing was edited, so this shows what a plain load and save does: the name survives,
        // and the host, stored as absent, comes back as an empty text and not as null.
        t->guardar();
        QCOMPARE(
            guardado(PrinterSettingsState::Recibos),
            QStringLiteral(
                R"({"transport":"windowsUsb","host":"","port":9100,"windowsPrinterName":"Caja","paperWidthMm":58})"));
    }

    // "Guardar" stores every field whatever the transport: the host trimmed, the port a TCP port or 9100.
    void saveStoresEveryField_data() {
        QTest::addColumn<int>("transporte");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("puerto");
        QTest::addColumn<int>("instalada");
        QTest::addColumn<int>("papel");
        QTest::addColumn<QString>("json");
        // Builds the expected JSON of a network row on 80 mm paper. It is compared as text, so the
        // order of the fields and the lack of spaces are part of what is tested.
        const auto red = [](const char *host, int puerto) {
            return QStringLiteral(
                       R"({"transport":"network","host":"%1","port":%2,"windowsPrinterName":null,"paperWidthMm":80})")
                .arg(QLatin1String(host))
                .arg(puerto);
        };
        QTest::newRow("a plain port") << 0 << "192.168.1.50"
                                      << "9101" << -1 << 80 << red("192.168.1.50", 9101);
        QTest::newRow("spaces trimmed") << 0 << "  10.0.0.7 "
                                        << " 9102 " << -1 << 80 << red("10.0.0.7", 9102);
        QTest::newRow("letters") << 0 << "h"
                                 << "abc" << -1 << 80 << red("h", 9100);
        QTest::newRow("empty") << 0 << "h"
                               << "" << -1 << 80 << red("h", 9100);
        QTest::newRow("only spaces") << 0 << "h"
                                     << "   " << -1 << 80 << red("h", 9100);
        // 70000 is a valid integer but no TCP port. The accepted range is 1 to 65535, and the next
        // rows test both sides of its upper end.
        QTest::newRow("above the TCP ports") << 0 << "h"
                                             << "70000" << -1 << 80 << red("h", 9100);
        QTest::newRow("one above the last port") << 0 << "h"
                                                 << "65536" << -1 << 80 << red("h", 9100);
        QTest::newRow("the last port") << 0 << "h"
                                       << "65535" << -1 << 80 << red("h", 65535);
        QTest::newRow("zero") << 0 << "h"
                              << "0" << -1 << 80 << red("h", 9100);
        QTest::newRow("negative") << 0 << "h"
                                  << "-5" << -1 << 80 << red("h", 9100);
        // The fallback is the default port, not the whole part: "9101.5" gives 9100 and not 9101.
        QTest::newRow("a decimal") << 0 << "h"
                                   << "9101.5" << -1 << 80 << red("h", 9100);
        // The whole text has to be a number; the leading digits are not taken as port 91.
        QTest::newRow("digits then letters") << 0 << "h"
                                             << "91a" << -1 << 80 << red("h", 9100);
        QTest::newRow("beyond any integer") << 0 << "h"
                                            << "99999999999999999999" << -1 << 80 << red("h", 9100);
        // The host is trimmed to an empty text and still saved with "Guardado". An absent host is
        // refused only when a test print is asked for.
        QTest::newRow("no host is stored as typed") << 0 << "   "
                                                    << "9100" << -1 << 80 << red("", 9100);
        // Index 0 of the listing becomes the name "Cocina"; the index itself is not stored. The
        // network fields are trimmed and kept just as for a network printer.
        QTest::newRow("installed printer keeps host and port")
            << 1 << " 192.168.1.50 "
            << "9101" << 0 << 58
            << R"({"transport":"windowsUsb","host":"192.168.1.50","port":9101,"windowsPrinterName":"Cocina","paperWidthMm":58})";
        // Index -1 chooses nothing and the name is stored as null, which the save accepts.
        QTest::newRow("installed printer never chosen")
            << 1 << ""
            << "9100" << -1 << 80
            << R"({"transport":"windowsUsb","host":"","port":9100,"windowsPrinterName":null,"paperWidthMm":80})";
    }
    void saveStoresEveryField() {
        QFETCH(int, transporte);
        QFETCH(QString, host);
        QFETCH(QString, puerto);
        QFETCH(int, instalada);
        QFETCH(int, papel);
        QFETCH(QString, json);
        for (const Impresora cual : {PrinterSettingsState::Cocina, PrinterSettingsState::Recibos}) {
            // Also removes anything that setting the theme and scale in `init` may have stored,
            // which the count of one key below depends on.
            prefs().datos.clear();
            PrinterSettingsState pantalla(root->preferencias());
            auto t = tarjeta(pantalla, cual);
            // Attached after loading, so it records only what happens from here on.
            QSignalSpy avisos(t.get(), &PrinterConfigCardState::aviso);
            t->setHost(host);
            t->setPuerto(puerto);
            t->setPapel(papel);
            // The network fields first, then the switch: what was typed before it is kept.
            t->setTransporte(transporte);
            t->elegirInstalada(instalada);
            t->guardar();
            // Compared without waiting: the save and its notice are finished when `guardar()`
            // returns.
            QCOMPARE(ultimoAviso(avisos), QStringLiteral("Guardado"));
            QCOMPARE(guardado(cual), json);
            // Each save writes its own key only.
            QCOMPARE(prefs().datos.size(), 1);
            // What was stored reads back as the card built it.
            PrinterConfigStore store(root->preferencias());
            const auto leida =
                cual == PrinterSettingsState::Cocina ? store.loadKitchenConfig() : store.loadReceiptConfig();
            QVERIFY(leida);
            QCOMPARE(*leida, t->configuracion());
        }
    }

    // A damaged stored value is overwritten by the card's save.
    void aDamagedSettingIsSavedOver() {
        // Planted straight into the map, because the `guardar` helper can only write well-formed
        // settings.
        prefs().datos.insert(PrinterConfigStore::kClaveCocina, QStringLiteral("{no es json"));
        PrinterSettingsState pantalla(root->preferencias());
        auto t = tarjeta(pantalla, PrinterSettingsState::Cocina);
        QVERIFY(t->cargada());
        // The unreadable value opened the card with the defaults, so this host is the only field
        // of the saved JSON that differs from them.
        t->setHost(QStringLiteral("10.1.1.1"));
        t->guardar();
        QCOMPARE(
            guardado(PrinterSettingsState::Cocina),
            QStringLiteral(
                R"({"transport":"network","host":"10.1.1.1","port":9100,"windowsPrinterName":null,"paperWidthMm":80})"));
    }

    // "Probar" sends exactly the test ticket of the saved printer, on the saved paper, over the network
    // or through the installed printer's spooler.
    void probarSendsTheTestTicketOfWhatWasSaved_data() {
        // The printer travels as an int and is cast back in the test, which spares registering the
        // enum as a test data type.
        QTest::addColumn<int>("cual");
        QTest::addColumn<bool>("porRed");
        QTest::addColumn<int>("papel");
        QTest::newRow("kitchen, network, 80") << int(PrinterSettingsState::Cocina) << true << 80;
        QTest::newRow("kitchen, network, 58") << int(PrinterSettingsState::Cocina) << true << 58;
        QTest::newRow("receipt, network, 80") << int(PrinterSettingsState::Recibos) << true << 80;
        QTest::newRow("receipt, network, 58") << int(PrinterSettingsState::Recibos) << true << 58;
        QTest::newRow("kitchen, installed, 80") << int(PrinterSettingsState::Cocina) << false << 80;
        QTest::newRow("receipt, installed, 58") << int(PrinterSettingsState::Recibos) << false << 58;
    }
    void probarSendsTheTestTicketOfWhatWasSaved() {
        QFETCH(int, cual);
        QFETCH(bool, porRed);
        QFETCH(int, papel);
        const auto impresora = Impresora(cual);
        // It listens in the installed rows too, so the test can show that nothing was sent to it.
        ImpresoraDePrueba red;
        QVERIFY(red.escuchar());
        PrinterSettingsState pantalla(root->preferencias());
        auto t = tarjeta(pantalla, impresora);
        QSignalSpy avisos(t.get(), &PrinterConfigCardState::aviso);
        t->setHost(QStringLiteral("127.0.0.1"));
        t->setPuerto(QString::number(red.puerto()));
        t->setPapel(papel);
        if (!porRed) {
            // The host and port of a listening printer are already set. If the saved transport
            // were ignored, the ticket would arrive there and the last count of this branch would
            // fail.
            t->setTransporte(1);
            t->elegirInstalada(1);
        }
        t->guardar();
        t->probar();
        // Two notices are expected: "Guardado" from the save, then "Prueba enviada" once the print
        // has gone out. Waiting for the second also means `lp` has done its work before its files
        // are read.
        QTRY_COMPARE(avisos.size(), 2);
        QCOMPARE(ultimoAviso(avisos), QStringLiteral("Prueba enviada"));
        const QByteArray esperado = bytesDePrueba(impresora, papel);
        if (porRed) {
            // Polled, because the loopback printer may finish receiving a little after the notice.
            QTRY_COMPARE(red.tickets.size(), 1);
            QVERIFY(red.tickets.at(0) == esperado);
            // Holds only if no earlier row left its file behind, which is why the installed branch
            // removes it at the end.
            QVERIFY(!QFile::exists(programas.filePath(QStringLiteral("lp.stdin"))));
        } else {
            QVERIFY(leer(programas.filePath(QStringLiteral("lp.stdin"))) == esperado);
            QCOMPARE(leer(programas.filePath(QStringLiteral("lp.nombre"))), QByteArray("Caja principal"));
            QCOMPARE(red.tickets.size(), 0);
            QVERIFY(QFile::remove(programas.filePath(QStringLiteral("lp.stdin"))));
        }
    }

    // What is on screen and not saved is not what a test prints.
    void anUnsavedChangeIsNotPrinted() {
        // One printer is on the saved port and the other on the port that is only typed, so the
        // ticket's destination tells which setting was used.
        ImpresoraDePrueba guardada, otra;
        QVERIFY(guardada.escuchar());
        QVERIFY(otra.escuchar());
        PrinterSettingsState pantalla(root->preferencias());
        auto t = tarjeta(pantalla, PrinterSettingsState::Cocina);
        QSignalSpy avisos(t.get(), &PrinterConfigCardState::aviso);
        t->setHost(QStringLiteral("127.0.0.1"));
        t->setPuerto(QString::number(guardada.puerto()));
        t->guardar();
        const QString antes = guardado(PrinterSettingsState::Cocina);
        t->setPuerto(QString::number(otra.puerto()));
        t->setPapel(58);
        t->probar();
        QTRY_COMPARE(guardada.tickets.size(), 1);
        // The card shows 58 by now; a ticket built for 80 shows that the paper, too, comes from
        // what was saved.
        QCOMPARE(guardada.tickets.at(0), bytesDePrueba(PrinterSettingsState::Cocina, 80));
        QTRY_COMPARE(ultimoAviso(avisos), QStringLiteral("Prueba enviada"));
        // Checked after the notice that the print is done, when a ticket sent to the wrong port
        // would already have been tried.
        QCOMPARE(otra.tickets.size(), 0);
        QCOMPARE(guardado(PrinterSettingsState::Cocina), antes);
    }

    // Nothing usable saved: the service's own message; a refused connection: its reason. A failed
    // test changes nothing stored.
    void probarFailuresSayWhy_data() {
        QTest::addColumn<int>("cual");
        QTest::addColumn<QVariant>("almacenado");
        QTest::addColumn<QString>("aviso");
        // The same port goes into the stored setting and the expected message. It is picked once,
        // before the rows run, and has to stay without a server until the last one.
        const int libre = puertoSinServidor();
        QTest::newRow("kitchen never saved")
            << int(PrinterSettingsState::Cocina) << QVariant() << "No hay impresora de cocina configurada";
        QTest::newRow("receipt never saved")
            << int(PrinterSettingsState::Recibos) << QVariant() << "No hay impresora de recibos configurada";
        // A network printer needs a host; the valid port and paper do not make the setting usable.
        QTest::newRow("kitchen saved without a host")
            << int(PrinterSettingsState::Cocina)
            << QVariant(PrinterConfig{PrinterTransportType::network, QString(), 9100, std::nullopt, 80}
                            .toJsonText())
            << "No hay impresora de cocina configurada";
        // An installed printer needs a name. The host "h" is there to show that the print does not
        // fall back to the network.
        QTest::newRow("receipt installed without a name")
            << int(PrinterSettingsState::Recibos)
            << QVariant(PrinterConfig{PrinterTransportType::windowsUsb, QStringLiteral("h"), 9100,
                                      std::nullopt, 80}
                            .toJsonText())
            << "No hay impresora de recibos configurada";
        QTest::newRow("connection refused")
            << int(PrinterSettingsState::Recibos)
            << QVariant(PrinterConfig{PrinterTransportType::network, QStringLiteral("127.0.0.1"), libre,
                                      std::nullopt, 80}
                            .toJsonText())
            << QStringLiteral("No se pudo conectar a la impresora de red 127.0.0.1:%1").arg(libre);
    }
    void probarFailuresSayWhy() {
        QFETCH(int, cual);
        QFETCH(QVariant, almacenado);
        QFETCH(QString, aviso);
        const auto impresora = Impresora(cual);
        if (almacenado.isValid()) prefs().datos.insert(claveDe(impresora), almacenado);
        PrinterSettingsState pantalla(root->preferencias());
        auto t = tarjeta(pantalla, impresora);
        QSignalSpy avisos(t.get(), &PrinterConfigCardState::aviso);
        // A host typed and not saved changes nothing.
        t->setHost(QStringLiteral("127.0.0.1"));
        t->probar();
        QTRY_VERIFY_WITH_TIMEOUT(!avisos.isEmpty(), 20000);
        // Only the start is compared, because the reason for a failed connection follows the
        // address. The actual notice is printed when the check fails.
        QVERIFY2(ultimoAviso(avisos).startsWith(aviso), qPrintable(ultimoAviso(avisos)));
        // In the rows with nothing saved both sides are invalid, so this also proves that the
        // failed test did not create the key.
        QCOMPARE(prefs().datos.value(claveDe(impresora)), almacenado);
    }

    // A card closed before its test print answers is not touched; the print still goes out.
    void aCardGoneBeforeTheAnswer() {
        ImpresoraDePrueba red;
        QVERIFY(red.escuchar());
        guardar(PrinterSettingsState::Cocina,
                PrinterConfig{PrinterTransportType::network, QStringLiteral("127.0.0.1"), red.puerto(),
                              std::nullopt, 80});
        auto pantalla = std::make_unique<PrinterSettingsState>(root->preferencias());
        auto t = tarjeta(*pantalla, PrinterSettingsState::Cocina);
        t->probar();
        // The card goes first, since it refers to the screen. The test does not run the event loop
        // between `probar()` and these resets, so what is left of the print has to finish without
        // either object.
        t.reset();
        pantalla.reset();
        QTRY_COMPARE(red.tickets.size(), 1);
        QCOMPARE(red.tickets.at(0), bytesDePrueba(PrinterSettingsState::Cocina, 80));
    }

    // The page as a person uses it, in a narrow window: both cards load, the kitchen printer is typed
    // and saved through the form, the receipt printer switched to an installed one and saved.
    void thePrinterPageInANarrowWindow() {
        ImpresoraDePrueba red;
        QVERIFY(red.escuchar());
        VentanaQml v;
        // The map sets properties of the QML root; 380 replaces the default width of 720.
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_ajustes_del_equipo/Ventana.qml"),
                        {{"pagina", "impresoras"}, {"ancho", 380}}, true));
        QTRY_COMPARE(v.paginaActual()->objectName(), QStringLiteral("printerSettingsScreen"));
        QQuickItem *cocina = v.enLaPagina(QStringLiteral("tarjetaCocina"));
        QQuickItem *recibos = v.enLaPagina(QStringLiteral("tarjetaRecibos"));
        QVERIFY(cocina && recibos);
        // Both cards use the same object names inside, so every search starts from its own card
        // and not from the page.
        auto *estadoCocina = cocina->findChild<PrinterConfigCardState *>(QStringLiteral("estado"));
        auto *estadoRecibos = recibos->findChild<PrinterConfigCardState *>(QStringLiteral("estado"));
        QVERIFY(estadoCocina && estadoRecibos);
        QTRY_VERIFY(estadoCocina->cargada() && estadoRecibos->cargada());
        QVERIFY(!VentanaQml::buscarItem(cocina, QStringLiteral("progresoDeCarga"))->isVisible());
        QCOMPARE(VentanaQml::buscarItem(cocina, QStringLiteral("titulo"))->property("text").toString(),
                 QStringLiteral("Impresora de cocina"));
        QCOMPARE(VentanaQml::buscarItem(recibos, QStringLiteral("titulo"))->property("text").toString(),
                 QStringLiteral("Impresora de recibos"));
        QCOMPARE(VentanaQml::buscarItem(cocina, QStringLiteral("campoPuerto"))->property("text").toString(),
                 QStringLiteral("9100"));
        QCOMPARE(VentanaQml::buscarItem(cocina, QStringLiteral("anchoDePapel"))
                     ->property("currentText")
                     .toString(),
                 QStringLiteral("80mm"));
        // The form fits the narrow window: nothing wider than the page.
        QVERIFY(cocina->width() <= v.window->width());
        // Being inside the page is not enough: a squeezed row would fit as well, so the button
        // must also keep a usable width.
        QVERIFY(VentanaQml::buscarItem(cocina, QStringLiteral("botonProbar"))->width() > 60);

        // Walks the items in the window and gathers their accessible names. `sinNombre` must be
        // empty, and its entries are printed if it is not.
        const nombres_accesibles::Revision r = nombres_accesibles::revisar(v.window->contentItem());
        QVERIFY2(r.sinNombre.isEmpty(), qPrintable(r.sinNombre.join(", ")));
        for (const QString &nombre : {"Tipo de conexión", "IP de la impresora", "Puerto (9100 por defecto)",
                                      "Ancho de papel", "Guardar", "Probar"})
            QVERIFY2(r.nombres.contains(nombre), qPrintable(nombre));

        // The kitchen printer typed in and saved.
        QQuickItem *host = VentanaQml::buscarItem(cocina, QStringLiteral("campoHost"));
        QQuickItem *puerto = VentanaQml::buscarItem(cocina, QStringLiteral("campoPuerto"));
        host->forceActiveFocus();
        QTRY_VERIFY(host->hasActiveFocus());
        v.teclear(QStringLiteral(" 127.0.0.1 "));
        puerto->forceActiveFocus();
        QTRY_VERIFY(puerto->hasActiveFocus());
        // The field already holds 9100. Selecting everything makes the typed port replace it
        // instead of being added to it.
        QTest::keyClick(v.window, Qt::Key_A, Qt::ControlModifier);
        v.teclear(QString::number(red.puerto()));
        // The card holds the host as typed, spaces included; the stored JSON below has it trimmed,
        // so trimming belongs to the save.
        QCOMPARE(estadoCocina->host(), QStringLiteral(" 127.0.0.1 "));
        v.pulsar(VentanaQml::buscarItem(cocina, QStringLiteral("botonGuardar")));
        auto *aviso = v.raiz->findChild<QQuickItem *>(QStringLiteral("snackBarHost"));
        QTRY_COMPARE(aviso->property("texto").toString(), QStringLiteral("Guardado"));
        QCOMPARE(
            guardado(PrinterSettingsState::Cocina),
            QStringLiteral(
                R"({"transport":"network","host":"127.0.0.1","port":%1,"windowsPrinterName":null,"paperWidthMm":80})")
                .arg(red.puerto()));
        v.pulsar(VentanaQml::buscarItem(cocina, QStringLiteral("botonProbar")));
        QTRY_COMPARE(red.tickets.size(), 1);
        QTRY_COMPARE(aviso->property("texto").toString(), QStringLiteral("Prueba enviada"));

        // The receipt printer: an installed one, chosen from the system's list.
        auto *tipo = VentanaQml::buscarItem(recibos, QStringLiteral("tipoDeConexion"));
        // Emits the combo's signal directly, without opening its list. In Qt Quick Controls
        // `activated` means a choice by the user, so setting `currentIndex` from here would not
        // run the page's handler. Index 1 is the installed printer.
        QMetaObject::invokeMethod(tipo, "activated", Q_ARG(int, 1));
        QTRY_VERIFY(!VentanaQml::buscarItem(recibos, QStringLiteral("campoHost"))->isVisible());
        auto *instalada = VentanaQml::buscarItem(recibos, QStringLiteral("impresoraInstalada"));
        QTRY_VERIFY(instalada->isVisible());
        QCOMPARE(instalada->property("count").toInt(), 2);
        QCOMPARE(instalada->property("currentIndex").toInt(), -1);
        // Emitting the signal does not move the combo by itself. The text becomes "Cocina" only if
        // the page passes the choice to the card and shows the card's value back.
        QMetaObject::invokeMethod(instalada, "activated", Q_ARG(int, 0));
        QTRY_COMPARE(instalada->property("currentText").toString(), QStringLiteral("Cocina"));
        QMetaObject::invokeMethod(VentanaQml::buscarItem(recibos, QStringLiteral("anchoDePapel")),
                                  "activated", Q_ARG(int, 0));
        QTRY_COMPARE(estadoRecibos->papel(), 58);
        capturar(v, QStringLiteral("impresoras-ventana-angosta.png"));
        // The notice at the foot of the window would take the press meant for the button under it.
        QMetaObject::invokeMethod(aviso, "cerrar");
        QTRY_VERIFY(!aviso->property("abierto").toBool());
        QQuickItem *guardarRecibos = VentanaQml::buscarItem(recibos, QStringLiteral("botonGuardar"));
        // In this window the second card's button can lie below the visible part, and the press is
        // delivered at a position on screen.
        alaVista(guardarRecibos);
        v.pulsar(guardarRecibos);
        // This card's host was never typed, so it is saved as an empty text, with the default port
        // beside it.
        QTRY_COMPARE(
            guardado(PrinterSettingsState::Recibos),
            QStringLiteral(
                R"({"transport":"windowsUsb","host":"","port":9100,"windowsPrinterName":"Cocina","paperWidthMm":58})"));
    }

    // --- Appearance ---

    // The chosen size is the first within 0.01 of the scale in use; otherwise "Normal", while the
    // application keeps the scale it has.
    void theSizeShownForTheStoredScale_data() {
        // The sizes stand at 1.0, 1.15 and 1.3. 1.159 is 0.009 away from 1.15 and matches, while
        // 1.139 is 0.011 away and does not.
        QTest::addColumn<double>("escala");
        QTest::addColumn<QString>("tamano");
        QTest::newRow("1.0") << 1.0 << "Normal";
        QTest::newRow("1.149 is Grande") << 1.149 << "Grande";
        QTest::newRow("1.15") << 1.15 << "Grande";
        QTest::newRow("1.159") << 1.159 << "Grande";
        // 0.05 from "Grande" and 0.1 from "Más grande", so neither matches. "Normal" is then the
        // fallback and not the nearest size.
        QTest::newRow("1.2 is none: Normal") << 1.2 << "Normal";
        QTest::newRow("1.139 is none: Normal") << 1.139 << "Normal";
        QTest::newRow("1.295") << 1.295 << "Más grande";
        QTest::newRow("1.3") << 1.3 << "Más grande";
        QTest::newRow("above the range: held at 1.3") << 2.0 << "Más grande";
    }
    void theSizeShownForTheStoredScale() {
        QFETCH(double, escala);
        QFETCH(QString, tamano);
        // Put in the map and then loaded, as at start-up, so values outside the range reach the
        // provider the way a stored one would.
        prefs().datos.insert(AparienciaProvider::kClaveEscala, escala);
        AparienciaProvider &apariencia = *root->get<AparienciaProvider>();
        apariencia.cargar();
        // The function stands for the system's scheme and answers "not dark", which keeps the
        // result independent of the machine running the tests.
        AppTheme tema(apariencia, [] { return false; });
        AspectoState estado(apariencia);
        QCOMPARE(estado.tamanos().at(estado.tamano()), tamano);
        // Reading the page changes nothing in use.
        QCOMPARE(apariencia.escala(), std::clamp(escala, 1.0, 1.3));
        QCOMPARE(tema.escala(), std::clamp(escala, 1.0, 1.3));
    }

    // The theme is an index: 0 follows the system, 1 is light and 2 is dark. The stored word for
    // the first is "sistema", not the label "Automático" shown on the page.
    void choicesApplyAtOnceAndAreStored_data() {
        QTest::addColumn<int>("tema");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("sigueAlSistema");
        QTest::newRow("Oscuro") << 2 << "oscuro" << true << false;
        QTest::newRow("Claro") << 1 << "claro" << false << false;
        QTest::newRow("Automático") << 0 << "sistema" << false << true;
    }
    void choicesApplyAtOnceAndAreStored() {
        QFETCH(int, tema);
        QFETCH(QString, guardado);
        QFETCH(bool, oscuro);
        QFETCH(bool, sigueAlSistema);
        AparienciaProvider &apariencia = *root->get<AparienciaProvider>();
        // Starts from a theme other than the one to be chosen, since choosing the theme already in
        // use might not signal a change. Only "Claro" has to start from dark.
        apariencia.ponerTema(tema == 1 ? QStringLiteral("oscuro") : QStringLiteral("claro"));
        // Shares the provider with `estado` but not the choice itself, so its `oscuro()` shows
        // that the change reaches the application through the provider.
        AppTheme aplicacion(apariencia, [] { return false; });
        AspectoState estado(apariencia);
        QSignalSpy cambios(&estado, &AspectoState::changed);
        estado.elegirTema(tema);
        QCOMPARE(estado.tema(), tema);
        QVERIFY(!cambios.isEmpty());
        QCOMPARE(apariencia.themeMode(), guardado);
        QCOMPARE(prefs().texto(AparienciaProvider::kClaveTema).value_or(QString()), guardado);
        // The system's scheme is light here, so following it is light.
        QCOMPARE(aplicacion.oscuro(), oscuro);
        QCOMPARE(estado.notaDelTema(),
                 sigueAlSistema ? QStringLiteral("Automático sigue al sistema: claro de día si el equipo "
                                                 "está en claro, oscuro si lo pusiste en oscuro.")
                                : QStringLiteral("La aplicación se va a ver siempre así en este equipo."));
    }

    // The page offscreen: "Grande" at a stored 1.149, "Normal" at 1.2 while 1.2 stays in use; choosing
    // "Oscuro" and "Más grande" changes the whole application at once.
    void theAppearancePage() {
        // The page opens with a scale that matches no size, so the selector says "Normal" while
        // the window is drawn at 1.2. Opening it must not pull the scale to 1.0.
        prefs().datos.insert(AparienciaProvider::kClaveEscala, 1.2);
        root->get<AparienciaProvider>()->cargar();
        VentanaQml v;
        QVERIFY(v.abrir(kVentana, QStringLiteral("qrc:/tst_ajustes_del_equipo/Ventana.qml"),
                        {{"pagina", "aspecto"}}, true));
        QTRY_COMPARE(v.paginaActual()->objectName(), QStringLiteral("aspectoScreen"));
        QQuickItem *tamanos = v.enLaPagina(QStringLiteral("selectorDeTamano"));
        QQuickItem *temas = v.enLaPagina(QStringLiteral("selectorDeTema"));
        QCOMPARE(tamanos->property("seleccion").toInt(), 0);
        QCOMPARE(v.raiz->property("escala").toDouble(), 1.2);
        // Index 1 is "Claro", the theme set by `init`.
        QCOMPARE(temas->property("seleccion").toInt(), 1);
        // Every icon is one glyph of the icon font, not its name spelled out.
        for (int i = 0; i < 3; ++i) {
            QQuickItem *segmento = VentanaQml::buscarItem(temas, QStringLiteral("segmento%1").arg(i));
            QQuickItem *icono = VentanaQml::buscarItem(segmento, QStringLiteral("icono"));
            QVERIFY(icono && icono->isVisible());
            const double ancho = icono->property("contentWidth").toDouble();
            // The bounds are 9 and 27, around a nominal 18. One glyph falls between them, while a
            // name drawn letter by letter would be wider.
            QVERIFY2(ancho > 18 / 2.0 && ancho < 18 * 1.5, qPrintable(icono->property("text").toString()));
        }

        const nombres_accesibles::Revision r = nombres_accesibles::revisar(v.window->contentItem());
        QVERIFY2(r.sinNombre.isEmpty(), qPrintable(r.sinNombre.join(", ")));
        for (const QString &nombre : {"Automático", "Claro", "Oscuro", "Normal", "Grande", "Más grande"})
            QVERIFY2(r.nombres.contains(nombre), qPrintable(nombre));

        // Pressed on the real segment, so the click, the choice, the provider and AppTheme are all
        // tested together; the window's `oscuro` property is the far end of that path.
        v.pulsar(VentanaQml::buscarItem(temas, QStringLiteral("segmento2")));
        QTRY_VERIFY(v.raiz->property("oscuro").toBool());
        QCOMPARE(v.texto(QStringLiteral("notaDelTema")),
                 QStringLiteral("La aplicación se va a ver siempre así en este equipo."));
        QCOMPARE(prefs().texto(AparienciaProvider::kClaveTema).value_or(QString()), QStringLiteral("oscuro"));
        v.pulsar(VentanaQml::buscarItem(tamanos, QStringLiteral("segmento2")));
        QTRY_COMPARE(v.raiz->property("escala").toDouble(), 1.3);
        // The exact 1.3 is stored, which replaces the 1.2 that had stayed untouched until a size
        // was chosen.
        QCOMPARE(prefs().numero(AparienciaProvider::kClaveEscala).value_or(0), 1.3);
        QCOMPARE(tamanos->property("seleccion").toInt(), 2);
        v.pulsar(VentanaQml::buscarItem(temas, QStringLiteral("segmento1")));
        QTRY_VERIFY(!v.raiz->property("oscuro").toBool());
        capturar(v, QStringLiteral("aspecto-letra-1-3.png"));

        // A stored 1.149 reads as "Grande".
        root->get<AparienciaProvider>()->ponerEscala(1.149);
        // The scale was changed behind the open page. The selector has to follow the provider,
        // moving from index 2 to 1 because 1.149 is within 0.01 of 1.15.
        QTRY_COMPARE(tamanos->property("seleccion").toInt(), 1);
    }
};

FOG_QTEST_MAIN(TestAjustesDelEquipo)
#include "tst_ajustes_del_equipo.moc"
