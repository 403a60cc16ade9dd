// The backups page's logic against the fake back end: the status and the copies as the page writes
// them, a copy made and reloaded before its notice, downloads saved byte for byte into a test folder
// (the opener faked), several at once, names that try to leave the path or the folder, replies of
// another shape, and a server that refuses or is not there.
#include "core/file_saver_io.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "features/platform/backups_state.h"
#include "support/abridor_falso.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"
#include "support/sin_servidor.h"
#include "support/test_backend.h"
#include "support/usuarios_demo.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>
#include <memory>

using namespace std::chrono_literals;

namespace {

// One notice as the signal delivered it. The seconds are kept beside the text because the tests
// tell notices apart by both: a refusal by the server comes with 0, "Descargando…" and a lost
// connection with 4.
struct Aviso {
    QString texto;
    int segundos;
};

// A file that does not open yields a marker text instead of an empty array, so a missing download
// fails its comparison visibly and is not taken for an empty file.
QByteArray leer(const QString &ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se pudo leer>");
}

// Builds one copy in the form the fake server takes. The content travels as base64 because JSON
// cannot carry arbitrary bytes, and base64 is plain ASCII, so the Latin-1 conversion loses
// nothing. The default instant is 03:00 in Bogotá.
QJsonObject copia(const QString &nombre, const QByteArray &bytes,
                  const QString &creadaEn = "2026-03-05T08:00:00.000Z") {
    return {{"nombre", nombre}, {"creadaEn", creadaEn}, {"base64", QString::fromLatin1(bytes.toBase64())}};
}

} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around every test and around each
// row of a test that has a _data function. The server and the client are therefore shared by the
// whole run, while the folder, the opener and the page's state are new for each row.
class TestBackupsState : public QObject {
    Q_OBJECT
    TestBackend b;
    ApiClient api;
    std::unique_ptr<QTemporaryDir> carpeta;
    AbridorFalso abridor;
    // Declared after the client, the folder and the opener it uses, so that it is destroyed before
    // them.
    std::unique_ptr<BackupsState> estado;
    QList<Aviso> avisos;

    // Only names the folder inside the temporary one and does not create it. Several tests rely on
    // this: if the folder does not exist afterwards, nothing was saved.
    QString descargas() const { return carpeta->filePath(QStringLiteral("Descargas")); }
    // Replaces the page's state with a fresh one that talks through the given client and saves
    // into the test folder with the fake opener. The path and the opener are read when a file is
    // saved, not when the callback is set. In the callback, the name before "::" is looked up as a
    // namespace or type, so the member function descargas() does not hide the namespace.
    void nuevoEstado(ApiClient &cliente) {
        estado = std::make_unique<BackupsState>();
        estado->setApi(&cliente);
        estado->setGuardar([this](QByteArray bytes, QString nombre) {
            return descargas::saveAndOpenFileEn(std::move(bytes), std::move(nombre), descargas(), abridor);
        });
        // Cleared once the old state is gone, so the list holds notices of the new one alone.
        avisos.clear();
        // This slot is connected before any that a test adds, and Qt calls slots in the order of
        // connection, so a notice is already in the list when a test's own slot runs.
        connect(estado.get(), &BackupsState::aviso, this, [this](const QString &texto, int segundos) {
            avisos << Aviso{texto, segundos};
        });
    }
    // Replaces the server's whole list, so an empty array leaves it without copies and the three
    // demo ones are gone.
    void ponerCopias(const QJsonArray &copias) {
        b.control("PUT", QStringLiteral("/__test/backups"), QJsonObject{{"copias", copias}});
    }
    // ok() here means that the task ran to its end, not that the server answered well: a refused
    // load passes too, and aFailedLoadKeepsWhatWasShown depends on that. Check carga()->fallida()
    // for the outcome. A QVERIFY that fails in here returns from this helper, not from the test
    // that called it.
    void cargar() { QVERIFY(esperar(estado->cargarTarea()).ok()); }
    QStringList textos() const {
        QStringList out;
        for (const Aviso &a : avisos)
            out << a.texto;
        return out;
    }
    // The paths are compared as the server recorded them, still percent-encoded. With the prefix
    // "/platform/backups/" the final slash keeps downloads and leaves out the request for the
    // list, whose path ends before it.
    QStringList rutasPedidas(const QString &method, const QString &prefijo) {
        QStringList out;
        for (const QJsonValue &r : b.requests(QStringLiteral("method=") + method)) {
            const QString path = r[QStringLiteral("path")].toString();
            if (path.startsWith(prefijo)) out << path;
        }
        return out;
    }
    // Keeps the order of the list, so comparing two results also notices copies that changed
    // places.
    QStringList nombresDeLasCopias() const {
        QStringList out;
        for (const CopiaDeSeguridad &c : estado->copias().valores())
            out << c.nombre();
        return out;
    }

private slots:
    void initTestCase() {
        // Five hours behind UTC all year: the local times below are Bogotá's.
        qputenv("TZ", "America/Bogota");
        // Makes the C library read TZ again. Both calls come before any test turns an instant into
        // local time.
        tzset();
        QVERIFY2(b.start(), qPrintable(b.error()));
        // The address is shared by the whole process, so a test that points it elsewhere has to
        // put it back. It is read after start() has succeeded.
        ServerAddress::set(b.address());
        api.setTimeLimits(5s, 60s);
    }
    void init() {
        b.reset();
        // Set again for every test because the client is shared and some tests change to a
        // restaurant's session, which would otherwise carry over to the next one.
        api.setAccessToken(b.token(kPlataforma));
        carpeta = std::make_unique<QTemporaryDir>();
        // A new opener forgets the files opened before and starts normally again after a test that
        // set arranca to false.
        abridor = AbridorFalso();
        nuevoEstado(api);
    }
    // The state goes first, before the next init() replaces the folder and the opener that its
    // save callback uses.
    void cleanup() { estado.reset(); }

    // --- how the page writes what it shows ---

    void theAgeOfTheLatestCopy_data() {
        QTest::addColumn<double>("horas");
        QTest::addColumn<QString>("texto");
        QTest::newRow("0.4 hours") << 0.4 << "hace menos de una hora";
        QTest::newRow("none at all") << 0.0 << "hace menos de una hora";
        // Under one hour is decided on the raw number. Rounding first would turn 0.999 into 1 and
        // give "hace 1 hora(s)".
        QTest::newRow("just under one") << 0.999 << "hace menos de una hora";
        QTest::newRow("one") << 1.0 << "hace 1 hora(s)";
        QTest::newRow("5.5 rounds up") << 5.5 << "hace 6 hora(s)";
        QTest::newRow("23.4 rounds down") << 23.4 << "hace 23 hora(s)";
        // The unit is also chosen before rounding: 23.5 is below 24, so it stays in hours and then
        // rounds to 24.
        QTest::newRow("23.5 is 24 hours, not a day") << 23.5 << "hace 24 hora(s)";
        QTest::newRow("24 is a day") << 24.0 << "hace 1 día(s)";
        // Days are cut down, not rounded as hours are: 47.9 / 24 is 1.996 and gives 1, and 50 / 24
        // is 2.08 and gives 2.
        QTest::newRow("47.9 is still one day") << 47.9 << "hace 1 día(s)";
        QTest::newRow("50 is two days") << 50.0 << "hace 2 día(s)";
    }
    void theAgeOfTheLatestCopy() {
        QFETCH(double, horas);
        QFETCH(QString, texto);
        QCOMPARE(BackupsState::antiguedad(horas), texto);
    }

    void theSizeAndTheDateOfACopy_data() {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("tamano");
        // A megabyte here is 1,048,576 bytes: 1,572,864 divided by that is exactly 1.5. In the
        // next row 104,857 gives 0.09999…, which one decimal shows as 0.1.
        QTest::newRow("a megabyte and a half") << 1572864.0 << "1.5 MB";
        QTest::newRow("104,857 bytes") << 104857.0 << "0.1 MB";
        QTest::newRow("empty") << 0.0 << "0.0 MB";
        // Megabytes are the largest unit, so a gigabyte reads as 1024.0 MB.
        QTest::newRow("a gigabyte") << 1073741824.0 << "1024.0 MB";
    }
    void theSizeAndTheDateOfACopy() {
        QFETCH(double, bytes);
        QFETCH(QString, tamano);
        QCOMPARE(BackupsState::tamano(bytes), tamano);
    }

    void theDateAndTimeInLocalTime_data() {
        QTest::addColumn<QString>("creadaEn");
        QTest::addColumn<QString>("texto");
        QTest::newRow("the 3 a.m. copy") << "2026-03-05T08:00:00.000Z"
                                         << "05/03/2026 03:00";
        // 02:00 UTC less five hours is 21:00 of the day before, so the date has to be taken after
        // the conversion, not from the text.
        QTest::newRow("previous day in Bogotá") << "2026-03-05T02:00:00Z"
                                                << "04/03/2026 21:00";
        // The offset equals the local zone, so the clock reading stays the same. Ignoring it and
        // reading 23:30 as UTC would show 18:30, and showing the instant in UTC would move it to
        // 01/01/2027 04:30.
        QTest::newRow("with an offset") << "2026-12-31T23:30:00-05:00"
                                        << "31/12/2026 23:30";
        // A text that cannot be read as an instant is shown unchanged rather than blank or as a
        // made-up date.
        QTest::newRow("not an instant, as received") << "ayer a las 3"
                                                     << "ayer a las 3";
        QTest::newRow("empty") << ""
                               << "";
    }
    void theDateAndTimeInLocalTime() {
        QFETCH(QString, creadaEn);
        QFETCH(QString, texto);
        QCOMPARE(BackupsState::fechaHora(creadaEn), texto);
    }

    // The name is one path segment whatever it holds.
    void theDownloadPathEncodesTheName_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("ruta");
        QTest::newRow("plain") << "fogonaro-2026-03-05-080000.backup"
                               << "/platform/backups/fogonaro-2026-03-05-080000.backup";
        // The dots stay as they are; encoding the slash is what keeps ".." from being a path
        // segment of its own.
        QTest::newRow("parent reference") << "../x.backup"
                                          << "/platform/backups/..%2Fx.backup";
        QTest::newRow("separator and query") << "a/b?c"
                                             << "/platform/backups/a%2Fb%3Fc";
        QTest::newRow("fragment") << "a#b"
                                  << "/platform/backups/a%23b";
        QTest::newRow("backslash and blank") << "..\\copia 1"
                                             << "/platform/backups/..%5Ccopia%201";
        // The percent sign itself must be encoded, or a name holding "%2F" would reach the server
        // as a slash. The ñ becomes its two UTF-8 bytes, C3 and B1.
        QTest::newRow("percent and accent") << "50%ñ"
                                            << "/platform/backups/50%25%C3%B1";
    }
    void theDownloadPathEncodesTheName() {
        QFETCH(QString, nombre);
        QFETCH(QString, ruta);
        QCOMPARE(BackupsState::rutaDeDescarga(nombre), ruta);
    }

    // --- loading ---

    void theDemoStatusAndCopiesAreShown() {
        // A state that has not loaded yet already counts as busy, and sinCopias() stays false, so
        // the page does not say that there are no copies before it knows.
        QVERIFY(estado->ocupado());
        QVERIFY(!estado->sinCopias());
        cargar();
        QVERIFY(!estado->ocupado());
        QVERIFY(!estado->carga()->fallida());
        QVERIFY(estado->hayEstado());
        QVERIFY(estado->alerta());
        // The age of the demo copies depends on the day the test runs, so just the fixed parts of
        // the texts are compared. Ending in " día(s)" still proves an age of 24 hours or more.
        QVERIFY2(estado->motivoDeAlerta().startsWith(QStringLiteral("La última copia es de hace ")),
                 qPrintable(estado->motivoDeAlerta()));
        QVERIFY2(estado->ultimaCopia().startsWith(QStringLiteral("hace ")) &&
                     estado->ultimaCopia().endsWith(QStringLiteral(" día(s)")),
                 qPrintable(estado->ultimaCopia()));
        QCOMPARE(estado->copiasGuardadas(), QStringLiteral("3 (se conservan 14)"));
        QCOMPARE(estado->carpeta(), QStringLiteral("/srv/fogonaro/copias"));
        QCOMPARE(estado->copias().size(), 3);
        const CopiaDeSeguridad primera = estado->copias().at(0);
        QVERIFY(primera.nombre().endsWith(QStringLiteral(".backup")));
        // Written at 03:00 local time, a megabyte and a half or so.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^\d\d/\d\d/\d{4} 03:00 · 1\.\d MB$)"))
                     .match(primera.detalle())
                     .hasMatch(),
                 qPrintable(primera.detalle()));
        QVERIFY(!estado->sinCopias());
    }

    // An empty list is a successful load, and it is what makes sinCopias() true. A failed load
    // leaves it false, as aFailedLoadKeepsWhatWasShown checks.
    void aServerWithoutCopies() {
        ponerCopias({});
        cargar();
        QCOMPARE(estado->ultimaCopia(), QStringLiteral("Ninguna"));
        QCOMPARE(estado->copiasGuardadas(), QStringLiteral("0 (se conservan 14)"));
        QVERIFY(estado->copias().isEmpty());
        QVERIFY(estado->sinCopias());
        QVERIFY(!estado->carga()->fallida());
    }

    // Only the boolean true raises the alert box, whatever reason comes with the others.
    void theAlertIsForTrueAlone_data() {
        // The column holds a QJsonValue so that true, the text "true" and the number 1 reach the
        // reply with their own types.
        QTest::addColumn<QJsonValue>("alerta");
        QTest::addColumn<bool>("seMuestra");
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("false with a reason") << QJsonValue(false) << false;
        QTest::newRow("the text \"true\"") << QJsonValue(QStringLiteral("true")) << false;
        QTest::newRow("1") << QJsonValue(1) << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void theAlertIsForTrueAlone() {
        QFETCH(QJsonValue, alerta);
        QFETCH(bool, seMuestra);
        // Everything except the alert is well formed, so each row loads without failing and the
        // difference can come from "alerta" alone. The 5.5 hours round up to 6 and four copies are
        // counted although the list is empty: the count comes from the status, not from the list.
        QJsonObject e{{"motivoDeAlerta", "El disco del servidor está casi lleno."},
                      {"horasDesdeLaUltima", 5.5},
                      {"cantidad", 4},
                      {"conservar", 14},
                      {"carpeta", "/copias"}};
        // For the undefined value the key is left out altogether, which is how a missing field
        // looks in the reply.
        if (!alerta.isUndefined()) e.insert("alerta", alerta);
        b.script({{"method", "GET"},
                  {"path", "/platform/backups"},
                  {"body", QJsonObject{{"estado", e}, {"copias", QJsonArray{}}}}});
        cargar();
        QVERIFY(!estado->carga()->fallida());
        QCOMPARE(estado->alerta(), seMuestra);
        QCOMPARE(estado->ultimaCopia(), QStringLiteral("hace 6 hora(s)"));
        QCOMPARE(estado->copiasGuardadas(), QStringLiteral("4 (se conservan 14)"));
    }

    // A refusal, no answer, or a reply of another shape is a failed load: its reason shows and what
    // the page had stays.
    void aFailedLoadKeepsWhatWasShown_data() {
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("error");
        // A valid status for the rows whose fault lies in the copies. Its folder and its alert
        // differ from the demo ones, so a reply taken only in part would show.
        const QJsonObject bien{{"alerta", false}, {"cantidad", 1}, {"conservar", 14}, {"carpeta", "/c"}};
        QTest::newRow("refused") << QJsonObject{{"status", 503},
                                                {"body", QJsonObject{{"message", "En mantenimiento"}}}}
                                 << "En mantenimiento";
        QTest::newRow("refused without a message")
            << QJsonObject{{"status", 500}, {"body", "x"}} << "Error de red (500)";
        QTest::newRow("no answer") << QJsonObject{{"drop", true}} << "No hay conexión con el servidor.";
        QTest::newRow("a list") << QJsonObject{{"body", QJsonArray{}}}
                                << "Respuesta del servidor ilegible (copias de seguridad): no es un objeto.";
        QTest::newRow("estado is a list")
            << QJsonObject{{"body", QJsonObject{{"estado", QJsonArray{}}, {"copias", QJsonArray{}}}}}
            << "Respuesta del servidor ilegible (copias de seguridad): \"estado\" no es un objeto.";
        QTest::newRow("estado missing")
            << QJsonObject{{"body", QJsonObject{{"copias", QJsonArray{}}}}}
            << "Respuesta del servidor ilegible (copias de seguridad): \"estado\" no es un objeto.";
        QTest::newRow("copias is an object")
            << QJsonObject{{"body", QJsonObject{{"estado", bien}, {"copias", QJsonObject{}}}}}
            << "Respuesta del servidor ilegible (copias de seguridad): \"copias\" no es una lista.";
        // One bad element is enough to fail the whole load; the copy is not skipped.
        QTest::newRow("a copy without a name")
            << QJsonObject{{"body",
                            QJsonObject{{"estado", bien}, {"copias", QJsonArray{QJsonObject{{"bytes", 3}}}}}}}
            << "Respuesta del servidor ilegible (copia de seguridad): \"nombre\" falta o no es un texto.";
        QTest::newRow("a name that is a number")
            << QJsonObject{{"body", QJsonObject{{"estado", bien},
                                                {"copias", QJsonArray{QJsonObject{{"nombre", 7}}}}}}}
            << "Respuesta del servidor ilegible (copia de seguridad): \"nombre\" falta o no es un texto.";
        // The empty expectation means that some reason must be given, without fixing its wording.
        QTest::newRow("a body that is not JSON")
            << QJsonObject{{"rawBody", "<html>"}, {"contentType", "text/html"}} << "";
    }
    // Three loads: a good one that fills the page with the demo data, the scripted bad one, and a
    // good one again. Without the first there would be nothing whose survival could be checked.
    void aFailedLoadKeepsWhatWasShown() {
        QFETCH(QJsonObject, guion);
        QFETCH(QString, error);
        cargar();
        const QStringList antes = nombresDeLasCopias();
        const QString carpetaAntes = estado->carpeta();
        QCOMPARE(antes.size(), 3);
        guion.insert("method", "GET");
        guion.insert("path", "/platform/backups");
        // Spent by the second load, so the third reaches the ordinary answer of the server.
        guion.insert("times", 1);
        b.script(guion);
        cargar();
        QVERIFY(estado->carga()->fallida());
        if (!error.isEmpty()) QCOMPARE(estado->carga()->error(), error);
        QVERIFY(!estado->carga()->error().isEmpty());
        QVERIFY(!estado->ocupado());
        // The list, the folder and the alert are all the ones from the first load. In the rows
        // with a valid status but bad copies this shows that the reply is read completely before
        // any of it is taken over: neither "/c" nor the false alert gets through.
        QCOMPARE(nombresDeLasCopias(), antes);
        QCOMPARE(estado->carpeta(), carpetaAntes);
        QVERIFY(estado->alerta());
        QVERIFY(!estado->sinCopias());
        // "Reintentar" clears the reason once the server answers well.
        cargar();
        QVERIFY(!estado->carga()->fallida());
    }

    void unreachableFromTheStart() {
        ApiClient lejos;
        ServerAddress::set(direccionSinServidor());
        nuevoEstado(lejos);
        esperar(estado->cargarTarea());
        // Put back before the checks, because a failing one leaves the test at once and the later
        // tests would then look for the server at the dead address.
        ServerAddress::set(b.address());
        QCOMPARE(estado->carga()->error(), QStringLiteral("No hay conexión con el servidor."));
        QVERIFY(!estado->hayEstado());
        QVERIFY(!estado->alerta());
    }

    // --- making a copy ---

    void aCopyMadeReloadsBeforeItsNotice() {
        cargar();
        // Forgets the first load, so the requests counted below are those of making the copy.
        b.clearRequests();
        QStringList copiasAlAvisar;
        connect(estado.get(), &BackupsState::aviso, this, [&] { copiasAlAvisar = nombresDeLasCopias(); });
        QSignalSpy cambios(estado.get(), &BackupsState::changed);
        // The work starts with the call, not when it is awaited: creando() is already true before
        // the event loop has run.
        auto tarea = estado->crearTarea();
        QVERIFY(estado->creando());
        QVERIFY(esperar(std::move(tarea)).ok());
        QVERIFY(!estado->creando());
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos[0].texto.startsWith(QStringLiteral("Copia creada y verificada: fogonaro-")),
                 qPrintable(avisos[0].texto));
        const QString nombre = avisos[0].texto.mid(QStringLiteral("Copia creada y verificada: ").size());
        // The list already held the new copy when the notice named it.
        QVERIFY2(copiasAlAvisar.contains(nombre), qPrintable(copiasAlAvisar.join(", ")));
        // The three demo copies and the new one. Checking the list only after the task had ended
        // would not tell whether the reload came before the notice.
        QCOMPARE(copiasAlAvisar.size(), 4);
        QVERIFY(!estado->alerta());
        QCOMPARE(estado->ultimaCopia(), QStringLiteral("hace menos de una hora"));
        const QJsonArray pedidos = b.requests();
        // The creation and the reload, in that order. The status is replaced by the same reload,
        // which is why the alert is gone and the age is under an hour.
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(pedidos[0]["method"].toString() + pedidos[0]["path"].toString(),
                 QStringLiteral("POST/platform/backups"));
        QCOMPARE(pedidos[0]["body"].toObject(), QJsonObject{});
        QCOMPARE(pedidos[1]["method"].toString() + pedidos[1]["path"].toString(),
                 QStringLiteral("GET/platform/backups"));
    }

    // A copy made while a slow load runs loads again when it is done; the latest load is what stays.
    void aCopyMadeDuringALoadLoadsAgain() {
        // The first load reads the three copies there were, and its reply is kept back.
        const QString primera = b.script({{"method", "GET"},
                                          {"path", "/platform/backups"},
                                          {"passthrough", true},
                                          {"holdReply", true},
                                          {"times", 1}});
        estado->cargar();
        // Waits until the reply is being held. Going on earlier could let the server read the list
        // after the copy was made, and the late reply would then hold four copies and prove
        // nothing.
        QTRY_COMPARE(b.held(primera), 1);
        QVERIFY(esperar(estado->crearTarea()).ok());
        // The held request and the reload after the copy. The page has four copies and is no
        // longer busy although the first reply is still outstanding.
        QCOMPARE(b.requests(QStringLiteral("method=GET&path=/platform/backups")).size(), 2);
        QCOMPARE(estado->copias().size(), 4);
        QVERIFY(!estado->ocupado());
        // The first reply, older than the copy, arrives last and changes nothing.
        QCOMPARE(b.release(primera), 1);
        QTRY_VERIFY(!estado->carga()->enCurso());
        QCOMPARE(estado->copias().size(), 4);
        QVERIFY(!estado->ocupado());
    }

    void aFailedCopySaysWhy_data() {
        QTest::addColumn<QJsonObject>("guion");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("segundos");
        QTest::newRow("refused") << QJsonObject{{"status", 507},
                                                {"body",
                                                 QJsonObject{{"message", "No queda espacio en el disco"}}}}
                                 << "No queda espacio en el disco" << 0;
        QTest::newRow("no answer") << QJsonObject{{"drop", true}} << "No hay conexión con el servidor." << 4;
    }
    // The failure reaches the user as a notice and not through the task, which still ends with
    // ok().
    void aFailedCopySaysWhy() {
        QFETCH(QJsonObject, guion);
        QFETCH(QString, texto);
        QFETCH(int, segundos);
        cargar();
        guion.insert("method", "POST");
        guion.insert("path", "/platform/backups");
        b.script(guion);
        // Only the record of requests is emptied; the script set just before still answers the
        // creation.
        b.clearRequests();
        QVERIFY(esperar(estado->crearTarea()).ok());
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos[0].texto, texto);
        QCOMPARE(avisos[0].segundos, segundos);
        QVERIFY(!estado->creando());
        // Nothing reloaded, nothing lost.
        QCOMPARE(b.requests(QStringLiteral("method=GET")).size(), 0);
        QCOMPARE(estado->copias().size(), 3);
    }

    // The server said it made the copy; a reply that does not read takes nothing from that.
    void aCopyMadeWithAnUnreadableReplyStillCounts() {
        // Status 201 with a body that is not JSON. No name can be read from it, so the notice is
        // the short sentence without the colon and the name.
        b.script({{"method", "POST"}, {"path", "/platform/backups"}, {"status", 201}, {"rawBody", "{no"}});
        QVERIFY(esperar(estado->crearTarea()).ok());
        QCOMPARE(textos(), QStringList{QStringLiteral("Copia creada y verificada.")});
        // Reloaded all the same, so the list shows whatever the server holds now.
        QCOMPARE(b.requests(QStringLiteral("method=GET&path=/platform/backups")).size(), 1);
        QVERIFY(!estado->creando());
    }

    // --- downloading ---

    void aDownloadSavesTheExactBytes() {
        QByteArray bytes;
        // 3000 bytes go through all 256 values more than eleven times, including zero, line ends
        // and bytes that are not valid UTF-8, so any passage through text would change the file.
        for (int i = 0; i < 3000; ++i)
            bytes.append(char(i % 256));
        ponerCopias({copia(QStringLiteral("fogonaro-2026-03-05-080000.backup"), bytes)});
        QVERIFY(esperar(estado->descargarTarea(QStringLiteral("fogonaro-2026-03-05-080000.backup"))).ok());
        const QString ruta = QDir(descargas()).filePath(QStringLiteral("fogonaro-2026-03-05-080000.backup"));
        QCOMPARE(leer(ruta), bytes);
        QCOMPARE(avisos.size(), 2);
        QCOMPARE(avisos[0].texto, QStringLiteral("Descargando…"));
        QCOMPARE(avisos[0].segundos, 4);
        QCOMPARE(avisos[1].texto, QStringLiteral("Guardada en ") + QDir::toNativeSeparators(ruta));
        QCOMPARE(abridor.abiertos, QStringList{QDir::toNativeSeparators(ruta)});
        // Sent with the operator's session.
        const QJsonArray pedidos = b.requests(QStringLiteral("method=GET"));
        QCOMPARE(pedidos.size(), 1);
        // The token is compared with the client's own, which shows that a download carries the
        // same session as the other requests.
        QCOMPARE(pedidos[0]["headers"]["authorization"].toString(),
                 QStringLiteral("Bearer ") + *api.accessToken());
    }

    void severalDownloadsAtOnce() {
        ponerCopias({copia("uno.backup", "1111"), copia("dos.backup", QByteArray(200000, 'd')),
                     copia("tres.backup", "3")});
        // One script for each name, so every download can be held and released on its own. One of
        // the files is much larger than the others, so that mixing up the replies would show in
        // the contents.
        QStringList retenidas;
        for (const char *nombre : {"uno.backup", "dos.backup", "tres.backup"})
            retenidas << b.script({{"method", "GET"},
                                   {"path", QStringLiteral("/platform/backups/") + nombre},
                                   {"passthrough", true},
                                   {"hold", true}});
        for (const char *nombre : {"uno.backup", "dos.backup", "tres.backup"})
            estado->descargar(QString::fromLatin1(nombre));
        // All three asked before any answered: the three are at the server at once.
        QCOMPARE(textos(), QStringList(3, QStringLiteral("Descargando…")));
        for (const QString &id : std::as_const(retenidas))
            QTRY_COMPARE(b.held(id), 1);
        QCOMPARE(textos(), QStringList(3, QStringLiteral("Descargando…")));
        for (const QString &id : std::as_const(retenidas))
            QCOMPARE(b.release(id), 1);
        // Three starting notices and three endings. The order in which the downloads finish is not
        // fixed, so the endings are counted, not compared one by one.
        QTRY_COMPARE(avisos.size(), 6);
        QCOMPARE(textos().filter(QStringLiteral("Guardada en ")).size(), 3);
        QCOMPARE(leer(QDir(descargas()).filePath("uno.backup")), QByteArray("1111"));
        QCOMPARE(leer(QDir(descargas()).filePath("dos.backup")), QByteArray(200000, 'd'));
        QCOMPARE(leer(QDir(descargas()).filePath("tres.backup")), QByteArray("3"));
        QCOMPARE(abridor.abiertos.size(), 3);
    }

    void aDownloadWhileTheServerIsUnreachable() {
        ApiClient lejos;
        lejos.setAccessToken(QStringLiteral("tok"));
        ServerAddress::set(direccionSinServidor());
        nuevoEstado(lejos);
        esperar(estado->descargarTarea(QStringLiteral("uno.backup")));
        // Restored before the checks for the same reason as in unreachableFromTheStart.
        ServerAddress::set(b.address());
        QCOMPARE(textos(), (QStringList{"Descargando…", "No hay conexión con el servidor."}));
        QCOMPARE(avisos[1].segundos, 4);
        // The folder is made only when there is something to save, so a failed download does not
        // leave an empty one behind.
        QVERIFY(!QDir(descargas()).exists());
    }

    // A name is one segment of the request and a plain file name on disk: neither the authenticated
    // request nor the file can be pointed elsewhere.
    void namesThatTryToLeave_data() {
        // Each row gives the name, the path the server must see and the file that must appear. On
        // disk only what follows the last separator counts, with "/" and "\" both as separators:
        // "a/b?c" becomes "b?c" and "..\..\y.backup" becomes "y.backup".
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("archivo");
        QTest::newRow("parent reference") << "../x.backup"
                                          << "/platform/backups/..%2Fx.backup"
                                          << "x.backup";
        QTest::newRow("separator and query") << "a/b?c"
                                             << "/platform/backups/a%2Fb%3Fc"
                                             << "b?c";
        QTest::newRow("backslashes") << "..\\..\\y.backup"
                                     << "/platform/backups/..%5C..%5Cy.backup"
                                     << "y.backup";
        // The two rules differ here: "#" is encoded in the request but stays as it is in the file
        // name.
        QTest::newRow("fragment") << "z#1.backup"
                                  << "/platform/backups/z%231.backup"
                                  << "z#1.backup";
    }
    void namesThatTryToLeave() {
        QFETCH(QString, nombre);
        QFETCH(QString, ruta);
        QFETCH(QString, archivo);
        // The decoy a request cut at "?" or "#", or a path walked up, would reach instead.
        ponerCopias(
            {copia(nombre, "la pedida"), copia("x.backup", "otra"), copia("a", "otra"), copia("z", "otra")});
        QVERIFY(esperar(estado->descargarTarea(nombre)).ok());
        // Exactly one download was asked for, with the name still encoded as a single segment.
        QCOMPARE(rutasPedidas("GET", "/platform/backups/"), QStringList{ruta});
        QCOMPARE(textos().size(), 2);
        const QString guardada = QDir(descargas()).filePath(archivo);
        QCOMPARE(textos()[1], QStringLiteral("Guardada en ") + QDir::toNativeSeparators(guardada));
        // The decoys hold "otra", so the content tells which copy the server really served, even
        // when the file has the expected name.
        QCOMPARE(leer(guardada), QByteArray("la pedida"));
        // Nothing was written beside or above the Downloads folder.
        QCOMPARE(QDir(carpeta->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"Descargas"});
        QCOMPARE(QDir(descargas()).entryList(QDir::Files), QStringList{archivo});
    }

    // A name no file can take is refused before anything is asked of the server.
    void aNameNoFileCanTake_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("parent") << "..";
        // Nothing is left after the last separator, so there is no name for a file.
        QTest::newRow("a folder") << "copias/";
        // Windows reserves CON for a device even when an extension follows it.
        QTest::newRow("a device") << "CON.backup";
    }
    void aNameNoFileCanTake() {
        QFETCH(QString, nombre);
        QVERIFY(esperar(estado->descargarTarea(nombre)).ok());
        // The starting notice still comes first, then the refusal. The empty list of requests
        // below shows that the name is checked before the download is sent.
        QCOMPARE(textos().size(), 2);
        QCOMPARE(textos()[0], QStringLiteral("Descargando…"));
        QVERIFY2(textos()[1].startsWith(QStringLiteral("El nombre de archivo")), qPrintable(textos()[1]));
        QCOMPARE(rutasPedidas("GET", "/platform/backups/"), QStringList{});
    }

    // A copy that cannot be written or opened says why instead of leaving "Descargando…" unanswered.
    void aCopyThatCannotBeSavedOrOpened_data() {
        QTest::addColumn<bool>("carpetaOcupada");
        QTest::addColumn<QString>("empieza");
        QTest::newRow("the folder is a file") << true << "No se pudo crear la carpeta";
        QTest::newRow("the opener does not start") << false << "Se guardó";
    }
    void aCopyThatCannotBeSavedOrOpened() {
        QFETCH(bool, carpetaOcupada);
        QFETCH(QString, empieza);
        ponerCopias({copia("uno.backup", "1")});
        if (carpetaOcupada) {
            // An ordinary file takes the place of the folder, so the folder cannot be created. The
            // file is closed at the end of this block, before the download begins.
            QFile f(descargas());
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            // The copy is written and only opening it fails, so the message has to begin by saying
            // that it was saved.
            abridor.arranca = false;
        }
        QVERIFY(esperar(estado->descargarTarea(QStringLiteral("uno.backup"))).ok());
        QCOMPARE(textos().size(), 2);
        QVERIFY2(textos()[1].startsWith(empieza), qPrintable(textos()[1]));
    }

    void aDownloadRefused_data() {
        // The token column also decides which copy is asked for. The operator asks for one that
        // does not exist; the restaurant asks for "uno.backup", which does, so its refusal can
        // only come from the session.
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("texto");
        QTest::newRow("an unknown copy") << "operador"
                                         << "Copia no encontrada";
        QTest::newRow("a restaurant's session") << "restaurante"
                                                << "Solo los operadores de la plataforma pueden hacer esto";
    }
    void aDownloadRefused() {
        QFETCH(QString, token);
        QFETCH(QString, texto);
        if (token == QLatin1String("restaurante")) api.setAccessToken(b.token(kAdmin));
        ponerCopias({copia("uno.backup", "1")});
        QVERIFY(esperar(estado->descargarTarea(token == QLatin1String("restaurante") ? "uno.backup"
                                                                                     : "otra.backup"))
                    .ok());
        QCOMPARE(textos(), (QStringList{"Descargando…", texto}));
        QCOMPARE(avisos[1].segundos, 0);
        // The body of a refusal must not end up on disk as if it were the copy.
        QVERIFY(!QDir(descargas()).exists());
    }

    // A restaurant's session gets the server's refusal on the page, not an empty list.
    void aRestaurantsSessionIsRefused() {
        api.setAccessToken(b.token(kAdmin));
        cargar();
        QCOMPARE(estado->carga()->error(),
                 QStringLiteral("Solo los operadores de la plataforma pueden hacer esto"));
        QVERIFY(!estado->hayEstado());
        QVERIFY(estado->copias().isEmpty());
    }

    // A page closed while the server answers takes nothing more: no notice, no file.
    void aClosedPageDropsTheReplies() {
        ponerCopias({copia("uno.backup", "1")});
        // The load, the copy and the download are made at the server; their replies wait.
        const QString lista = b.script({{"method", "*"},
                                        {"path", "/platform/backups"},
                                        {"times", 2},
                                        {"passthrough", true},
                                        {"holdReply", true}});
        const QString descarga = b.script({{"method", "GET"},
                                           {"path", "/platform/backups/uno.backup"},
                                           {"passthrough", true},
                                           {"holdReply", true}});
        estado->cargar();
        estado->crear();
        estado->descargar(QStringLiteral("uno.backup"));
        QCOMPARE(textos(), QStringList{QStringLiteral("Descargando…")});
        // Both waits make sure that the three requests are at the server before the page is
        // closed; otherwise the test might close it with nothing pending.
        QTRY_COMPARE(b.held(lista), 2);
        QTRY_COMPARE(b.held(descarga), 1);
        // Destroys the state with its three tasks still waiting for their replies.
        estado.reset();
        QCOMPARE(b.release(lista), 2);
        QCOMPARE(b.release(descarga), 1);
        // A later round trip through the same client comes back after the three released replies.
        QVERIFY(esperar(api.get(QStringLiteral("/platform/backups"))).ok());
        // The list of notices belongs to the test and outlives the state, so a late notice would
        // have been added to it. The one it holds dates from before the page was closed.
        QCOMPARE(textos(), QStringList{QStringLiteral("Descargando…")});
        QVERIFY(!QDir(descargas()).exists());
    }
};

// The .moc file included below is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
FOG_QTEST_GUILESS_MAIN(TestBackupsState)
#include "tst_backups_state.moc"
