/*
 * Saves byte arrays through the download routine into a temporary folder and checks three results:
 * the returned path or exception message, the files left on disk, and the calls made to the
 * opener. init() gives each test function and each data row a new root and points `descargas` at a
 * folder inside it that does not exist yet. A test then calls saveAndOpenFileEn with bytes, a
 * name, that folder and an opener, and waits for the result with esperar(). Most tests use an
 * opener that only records paths. The realOpener tests run AbridorDelSistema with a changed PATH,
 * which a guard object restores afterwards.
 */
#include "core/file_saver_io.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace {

// Records what would have been handed to the desktop.
class AbridorDePrueba final : public AbridorDeArchivos {
public:
    QStringList abiertos;
    QStringList mostrados;
    // Returned by both calls after the path is recorded, so a test that sets it to false still
    // sees what was attempted.
    bool arranca = true;
    bool abrir(const QString &ruta) override {
        abiertos << ruta;
        return arranca;
    }
    bool mostrarEnCarpeta(const QString &ruta) override {
        mostrados << ruta;
        return arranca;
    }
};

// A file that cannot be opened and an empty file both give an empty array, so a missing file fails
// any comparison with non-empty bytes.
QByteArray leer(const QString &ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the contents of an existing file. QFile does not create folders, so the parent must
// already exist.
bool escribir(const QString &ruta, const QByteArray &bytes) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every file under `raiz`, relative to it.
QStringList archivosBajo(const QString &raiz) {
    QStringList out;
    QDir d(raiz);
    // Hidden entries are included so that a leftover temporary file whose name starts with a dot
    // is also noticed.
    const auto infos = d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &i : infos) {
        if (i.isDir()) {
            // Paths grow from the inside out: "x.zip" becomes "Downloads/x.zip", then
            // "ana/Downloads/x.zip". A folder adds nothing of its own, so a tree of empty folders
            // gives an empty list.
            for (const QString &f : archivosBajo(i.absoluteFilePath()))
                out << i.fileName() + QLatin1Char('/') + f;
        } else {
            out << i.fileName();
        }
    }
    out.sort();
    return out;
}

// Puts an environment variable back when the test ends.
struct Variable {
    QByteArray nombre;
    QByteArray antes;
    // qgetenv() gives an empty array both for an unset variable and for an empty one. This flag
    // lets the destructor tell them apart.
    bool habia;
    Variable(const char *n, const QByteArray &valor)
        : nombre(n), antes(qgetenv(n)), habia(qEnvironmentVariableIsSet(n)) {
        // The initialisers have already copied the old value by the time the body overwrites it.
        qputenv(n, valor);
    }
    // Runs on early exits too, so a QVERIFY that fails halfway does not leave the changed variable
    // to later tests.
    ~Variable() {
        if (habia)
            qputenv(nombre.constData(), antes);
        else
            qunsetenv(nombre.constData());
    }
};

} // namespace

class TestFileSaver : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> raiz;
    // Shares its name with the namespace. In `descargas::x` the compiler looks only for namespaces
    // and types, so the field does not get in the way.
    QString descargas;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        // Assigning the new directory destroys the previous QTemporaryDir, which deletes its
        // folder and whatever the last test left there.
        raiz = std::make_unique<QTemporaryDir>();
        QVERIFY(raiz->isValid());
        // Only the path is built here. A successful save therefore has to create the three levels
        // perfil, ana and Downloads itself.
        descargas = raiz->filePath(QStringLiteral("perfil/ana/Downloads"));
    }

    void savesOpensAndReturnsThePath() {
        AbridorDePrueba abridor;
        auto r = esperar(descargas::saveAndOpenFileEn("PK\x03\x04", QStringLiteral("cierre_de_caja.xlsx"),
                                                      descargas, abridor));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        const QString esperado = QDir(descargas).filePath(QStringLiteral("cierre_de_caja.xlsx"));
        // Reading `valor` relies on the ok() check above, which leaves the test when there is no
        // result.
        QCOMPARE(*r.valor, esperado);
        QCOMPARE(leer(esperado), QByteArray("PK\x03\x04"));
        QCOMPARE(abridor.abiertos, QStringList{esperado});
        QVERIFY(abridor.mostrados.isEmpty());
    }

    void sameNameTwiceReplacesTheFirst() {
        AbridorDePrueba abridor;
        const QString nombre = QStringLiteral("reporte_ventas.xlsx");
        // The first content is far longer than the second. Writing "corto" over it without
        // truncating would leave 5000 bytes, which the content check below would catch.
        auto uno = esperar(descargas::saveAndOpenFileEn(QByteArray(5000, 'a'), nombre, descargas, abridor));
        auto dos = esperar(descargas::saveAndOpenFileEn("corto", nombre, descargas, abridor));
        QVERIFY2(uno.ok() && dos.ok(), qPrintable(uno.mensaje() + dos.mensaje()));
        // Equal paths show that the second save did not pick a numbered variant of the name.
        QCOMPARE(*uno.valor, *dos.valor);
        QCOMPARE(leer(*dos.valor), QByteArray("corto"));
        // No temporary file is left beside it.
        QCOMPARE(archivosBajo(descargas), QStringList{nombre});
        QCOMPARE(abridor.abiertos.size(), 2);
    }

    // Each row pairs the name handed in with the one expected in the folder. Slash, backslash and
    // colon all act as separators, whatever the platform, and only the last part is kept.
    void hostileNamesStayInTheFolder_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("parent steps") << "../../x.zip"
                                      << "x.zip";
        QTest::newRow("windows path") << "C:\\Windows\\x.zip"
                                      << "x.zip";
        QTest::newRow("folders") << "a/b/c.xlsx"
                                 << "c.xlsx";
        QTest::newRow("windows parent steps") << "..\\..\\respaldo.sql"
                                              << "respaldo.sql";
        QTest::newRow("absolute") << "/etc/cron.d/respaldo.gz"
                                  << "respaldo.gz";
        QTest::newRow("drive-relative") << "C:x.zip"
                                        << "x.zip";
        // The part after the colon wins here as well, so the file keeps its real .exe ending and
        // not the .zip in front of it.
        QTest::newRow("stream") << "x.zip:programa.exe"
                                << "programa.exe";
        // Control characters are removed, not replaced: taking \x01 and the line break out of the
        // name joins the pieces into "reporte.csv".
        QTest::newRow("control characters") << "re\x01por\nte.csv"
                                            << "reporte.csv";
        QTest::newRow("mixed separators") << "a\\b/..\\c/d.pdf"
                                          << "d.pdf";
        // "factura" + an override: shown as "factura" followed by "exe.pdf" reversed.
        QTest::newRow("right-to-left override") << QStringLiteral("factura\u202Efdp.exe") << "facturafdp.exe";
        QTest::newRow("every direction mark")
            << QStringLiteral(
                   "a\u200Eb\u200Fc\u202Ad\u202Be\u202Cf\u202Dg\u2066h\u2067i\u2068j\u2069k\u061C.pdf")
            << "abcdefghijk.pdf";
        QTest::newRow("isolate around the extension")
            << QStringLiteral("informe\u2067.pdf\u2069.exe") << "informe.pdf.exe";
        QTest::newRow("trailing dots and spaces") << "informe.pdf. . "
                                                  << "informe.pdf";
        QTest::newRow("trailing dots after a folder") << "respaldos/diario.sql..."
                                                      << "diario.sql";
        // This row and the next three mark the limit of the reserved-name rule: it needs the whole
        // part before the first dot to match, not a prefix, and it ignores the extension.
        QTest::newRow("device name inside a longer one") << "CONSOLA.xlsx"
                                                         << "CONSOLA.xlsx";
        QTest::newRow("port number past 9") << "com10.csv"
                                            << "com10.csv";
        QTest::newRow("device name as a prefix") << "nul_ventas.pdf"
                                                 << "nul_ventas.pdf";
        QTest::newRow("device name as the extension") << "reporte.con"
                                                      << "reporte.con";
    }
    void hostileNamesStayInTheFolder() {
        QFETCH(QString, nombre);
        QFETCH(QString, guardado);
        AbridorDePrueba abridor;
        auto r = esperar(descargas::saveAndOpenFileEn("datos", nombre, descargas, abridor));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(*r.valor, QDir(descargas).filePath(guardado));
        // Nothing anywhere else under the temporary root.
        QCOMPARE(archivosBajo(raiz->path()), QStringList{QStringLiteral("perfil/ana/Downloads/") + guardado});
    }

    void unusableNamesAreRefused_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("mensaje");
        // This message quotes the name with control characters and direction marks removed but
        // folders and trailing dots kept, as in "a/..". The reserved-name message quotes the final
        // file name instead: "exportes/Con.zip" gives "Con.zip" and "CON." gives "CON".
        const QString invalido = QStringLiteral("El nombre de archivo \"%1\" no es válido.");
        const QString reservado =
            QStringLiteral("El nombre de archivo \"%1\" está reservado por Windows y no se puede usar.");
        QTest::newRow("parent") << ".." << invalido.arg("..");
        QTest::newRow("current") << "." << invalido.arg(".");
        QTest::newRow("empty") << "" << invalido.arg("");
        QTest::newRow("ends in parent") << "a/.." << invalido.arg("a/..");
        QTest::newRow("ends in a separator") << "respaldos/" << invalido.arg("respaldos/");
        QTest::newRow("drive alone") << "C:" << invalido.arg("C:");
        QTest::newRow("only control characters") << "\x01\x02" << invalido.arg("");
        // The check has to come after the invisible characters are removed. Before that, the name
        // is not equal to "..".
        QTest::newRow("parent hidden by a control character") << "..\x7f" << invalido.arg("..");
        QTest::newRow("only dots") << "..." << invalido.arg("...");
        QTest::newRow("dots and spaces") << ". . ." << invalido.arg(". . .");
        QTest::newRow("only direction marks") << QStringLiteral("\u202E\u2066") << invalido.arg("");
        QTest::newRow("console with an extension") << "con.txt" << reservado.arg("con.txt");
        QTest::newRow("printer port") << "LPT1.xlsx" << reservado.arg("LPT1.xlsx");
        QTest::newRow("null device alone") << "Nul" << reservado.arg("Nul");
        // The name is compared up to its first dot: "aux", not "aux.tar".
        QTest::newRow("two extensions") << "aux.tar.gz" << reservado.arg("aux.tar.gz");
        QTest::newRow("serial port") << "COM9" << reservado.arg("COM9");
        QTest::newRow("printer") << "prn.pdf" << reservado.arg("prn.pdf");
        // The space before the dot is ignored in the comparison, yet the message still shows the
        // name with it.
        QTest::newRow("space before the extension") << "con .csv" << reservado.arg("con .csv");
        QTest::newRow("trailing dot") << "CON." << reservado.arg("CON");
        QTest::newRow("in a folder") << "exportes/Con.zip" << reservado.arg("Con.zip");
        // The superscript one counts as a port digit, just like a plain 1.
        QTest::newRow("superscript port")
            << QStringLiteral("com\u00B9.pdf") << reservado.arg(QStringLiteral("com\u00B9.pdf"));
        QTest::newRow("console output") << "CONOUT$.txt" << reservado.arg("CONOUT$.txt");
    }
    void unusableNamesAreRefused() {
        QFETCH(QString, nombre);
        QFETCH(QString, mensaje);
        AbridorDePrueba abridor;
        auto r = esperar(descargas::saveAndOpenFileEn("datos", nombre, descargas, abridor));
        QVERIFY(r.terminado);
        QVERIFY(r.lanzo<AppException>());
        QCOMPARE(r.mensaje(), mensaje);
        // Only files are listed, so this proves that nothing was written, not that no folder was
        // created.
        QVERIFY(archivosBajo(raiz->path()).isEmpty());
        QVERIFY(abridor.abiertos.isEmpty() && abridor.mostrados.isEmpty());
    }

    // The last extension decides, without regard to case: "r.XLS" is opened, while "x.xlsx.exe" is
    // only shown in its folder. Every row is saved either way.
    void onlyExpectedTypesAreOpened_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("abierto");
        // "x.xlsx." is saved as "x.xlsx" (Windows would drop the dot anyway), so it is opened.
        for (const char *n : {"r.xlsx", "r.XLS", "d.csv", "c.pdf", "datos.zip", "b.tar.gz", "b.sql", "b.dump",
                              "b.backup", "b.tar", "x.xlsx.", "x.pdf  "})
            QTest::newRow(n) << QString::fromLatin1(n) << true;
        for (const char *n :
             {"x.exe", "x.bat", "x.lnk", "x.html", "x.xlsx.exe", "sin_extension", "x.exe.", "x.bat "})
            QTest::newRow(n) << QString::fromLatin1(n) << false;
    }
    void onlyExpectedTypesAreOpened() {
        QFETCH(QString, nombre);
        QFETCH(bool, abierto);
        AbridorDePrueba abridor;
        auto r = esperar(descargas::saveAndOpenFileEn("datos", nombre, descargas, abridor));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // Comparing both lists in full means exactly one of the two calls was made, once, with the
        // returned path.
        QCOMPARE(abridor.abiertos, abierto ? QStringList{*r.valor} : QStringList());
        QCOMPARE(abridor.mostrados, abierto ? QStringList() : QStringList{*r.valor});
    }

    void folderThatCannotBeCreatedIsAnError() {
        // A file where a folder should be: no permission trick, so it also fails for root.
        QVERIFY(escribir(raiz->filePath(QStringLiteral("perfil")), "no soy carpeta"));
        AbridorDePrueba abridor;
        auto r = esperar(descargas::saveAndOpenFileEn("datos", QStringLiteral("x.zip"), descargas, abridor));
        QVERIFY(r.lanzo<AppException>());
        QVERIFY2(r.mensaje().startsWith(QStringLiteral("No se pudo crear la carpeta")),
                 qPrintable(r.mensaje()));
        QVERIFY(abridor.abiertos.isEmpty() && abridor.mostrados.isEmpty());
    }

    void targetThatCannotBeReplacedIsAnError() {
        // Creating x.zip as a folder also creates Downloads, so the save gets past the folder step
        // and fails only when it puts the file in place.
        QVERIFY(QDir().mkpath(QDir(descargas).filePath(QStringLiteral("x.zip"))));
        AbridorDePrueba abridor;
        auto r = esperar(descargas::saveAndOpenFileEn("datos", QStringLiteral("x.zip"), descargas, abridor));
        QVERIFY(r.lanzo<AppException>());
        QVERIFY2(r.mensaje().startsWith(QStringLiteral("No se pudo escribir")), qPrintable(r.mensaje()));
        QVERIFY(QFileInfo(QDir(descargas).filePath(QStringLiteral("x.zip"))).isDir());
        // The listing skips empty folders, so an empty result means no temporary file beside x.zip
        // and nothing inside it.
        QCOMPARE(archivosBajo(descargas), QStringList());
        QVERIFY(abridor.abiertos.isEmpty());
    }

    void failedWriteKeepsThePreviousFileWhole() {
        // A file-size limit fails the write the way a full disk does, also for root.
        const QString ruta = QDir(descargas).filePath(QStringLiteral("respaldo.sql"));
        QVERIFY(QDir().mkpath(descargas));
        QVERIFY(escribir(ruta, "respaldo anterior"));
        // By default SIGXFSZ ends the process. Once ignored, the write past the limit returns an
        // error that the saver can report.
        auto *anterior = std::signal(SIGXFSZ, SIG_IGN);
        rlimit antes{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &antes), 0);
        // Copying keeps the hard limit and lowers only the soft one, which a process without
        // privileges may raise again.
        rlimit chico = antes;
        // The new content is 262144 bytes, 64 times this limit, so it cannot be written whole.
        chico.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &chico), 0);
        AbridorDePrueba abridor;
        auto r = esperar(descargas::saveAndOpenFileEn(QByteArray(256 * 1024, 'x'),
                                                      QStringLiteral("respaldo.sql"), descargas, abridor));
        // Restored before any check on the result, because a failing check returns at once and
        // would leave the limit on for the rest of the run.
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, anterior);
        QVERIFY(r.lanzo<AppException>());
        QVERIFY2(r.mensaje().startsWith(QStringLiteral("No se pudo escribir")), qPrintable(r.mensaje()));
        QCOMPARE(leer(ruta), QByteArray("respaldo anterior"));
        QCOMPARE(archivosBajo(descargas), QStringList{QStringLiteral("respaldo.sql")});
        QVERIFY(abridor.abiertos.isEmpty());
    }

    void openerThatDoesNotStartIsAnErrorAndTheFileStays() {
        AbridorDePrueba abridor;
        abridor.arranca = false;
        auto r = esperar(
            descargas::saveAndOpenFileEn("datos", QStringLiteral("cierre_de_caja.xlsx"), descargas, abridor));
        QVERIFY(r.lanzo<AppException>());
        const QString ruta = QDir(descargas).filePath(QStringLiteral("cierre_de_caja.xlsx"));
        // The message carries the full path, since the file exists and the user can still open it
        // by hand.
        QCOMPARE(r.mensaje(), QStringLiteral("Se guardó \"%1\", pero no se pudo abrir.").arg(ruta));
        QCOMPARE(leer(ruta), QByteArray("datos"));
    }

    void realOpenerPassesThePathAsItsOnlyArgument() {
        // A stand-in for xdg-open first on PATH records the arguments it was given.
        QTemporaryDir bin;
        const QString guion = bin.filePath(QStringLiteral("xdg-open"));
        // The script writes the argument count, then each argument ended by a zero byte, so spaces
        // and line breaks inside an argument stay visible. It renames the record at the end, so
        // once "args" exists it is complete.
        QVERIFY(escribir(
            guion,
            "#!/bin/sh\n"
            "d=$(dirname \"$0\")\n"
            "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$d/args.part\"\n"
            "mv \"$d/args.part\" \"$d/args\"\n"));
        QVERIFY(QFile::setPermissions(guion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The old PATH stays behind the new folder because the script itself needs dirname and mv.
        Variable path("PATH", bin.path().toUtf8() + ':' + qgetenv("PATH"));
        const QString trabajo = QDir::currentPath();
        // If a shell ever interpreted the file name, its touch command would create INYECTADO in
        // the current directory. Moving that into the root gives the later check a known place to
        // look.
        QVERIFY(QDir::setCurrent(raiz->path()));

        const QString nombre = QStringLiteral("Ventas de 'hoy'; $(touch INYECTADO) & más.xlsx");
        AbridorDelSistema sistema;
        auto r = esperar(descargas::saveAndOpenFileEn("datos", nombre, descargas, sistema));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        const QString registro = bin.filePath(QStringLiteral("args"));
        // The opener is a separate process that may still be running when the save returns, so the
        // record is polled for.
        QTRY_VERIFY(QFile::exists(registro));
        const QByteArray args = leer(registro);
        QDir::setCurrent(trabajo);
        QCOMPARE(args, "1\n" + r.valor->toUtf8() + '\0');
        QVERIFY(!QFile::exists(raiz->filePath(QStringLiteral("INYECTADO"))));

        // Without removing the first record, the next wait would succeed at once and read the old
        // arguments.
        QVERIFY(QFile::remove(registro));
        QVERIFY(sistema.mostrarEnCarpeta(*r.valor));
        QTRY_VERIFY(QFile::exists(registro));
        QCOMPARE(leer(registro), "1\n" + descargas.toUtf8() + '\0');
    }

    void realOpenerThatCannotStartIsAnError() {
        QTemporaryDir vacio;
        // PATH is replaced, not extended, so that no installed xdg-open can be found.
        Variable path("PATH", vacio.path().toUtf8());
        AbridorDelSistema sistema;
        auto r = esperar(
            descargas::saveAndOpenFileEn("datos", QStringLiteral("respaldo.zip"), descargas, sistema));
        QVERIFY(r.lanzo<AppException>());
        QVERIFY2(r.mensaje().contains(QStringLiteral("no se pudo abrir")), qPrintable(r.mensaje()));
        QCOMPARE(leer(QDir(descargas).filePath(QStringLiteral("respaldo.zip"))), QByteArray("datos"));
    }

    void windowsFolderRule() {
        QCOMPARE(descargas::carpetaDeWindows(QStringLiteral("C:\\Users\\ana")),
                 QStringLiteral("C:\\Users\\ana\\Downloads"));
        // With no profile folder the result is the temporary directory itself, with no Downloads
        // added.
        QCOMPARE(descargas::carpetaDeWindows(QString()), QDir::toNativeSeparators(QDir::tempPath()));
    }

    void defaultFolderIsThePlatformsDownloads() {
        // Home moved into the temporary root, so the user's own Downloads is never touched.
        Variable home("HOME", raiz->path().toUtf8());
        // XDG_CONFIG_HOME takes precedence over the .config folder in HOME, so moving HOME alone
        // could leave the user's own settings in effect.
        Variable xdg("XDG_CONFIG_HOME", raiz->filePath(QStringLiteral("config")).toUtf8());
        const QString carpeta = descargas::carpetaDeDescargas();
        // Stops the test before anything is saved if the folder turns out to lie outside the
        // temporary root.
        QVERIFY2(carpeta.startsWith(raiz->path()), qPrintable(carpeta));
        AbridorDePrueba abridor;
        auto r = esperar(saveAndOpenFile("datos", QStringLiteral("datos_restaurante.zip"), abridor));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(*r.valor, QDir(carpeta).filePath(QStringLiteral("datos_restaurante.zip")));
        QCOMPARE(leer(*r.valor), QByteArray("datos"));
        QCOMPARE(abridor.abiertos, QStringList{*r.valor});
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file and
// not in a header.
FOG_QTEST_GUILESS_MAIN(TestFileSaver)
#include "tst_file_saver.moc"
