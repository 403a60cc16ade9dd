// A file that cannot be used: damaged, in a place nobody may write to, or held by another program.
// The error says why in Spanish, the file is left alone, and the next call tries again.
#include "support/base_de_datos_de_prueba.h"

#include "support/await_task.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <memory>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

using namespace std::chrono_literals;

namespace {

// A folder nobody can create files in. Root ignores permissions, so it gets the immutable flag.
class CarpetaCerrada {
public:
    // The old permissions are read before they are replaced, because abrir() needs them to put the
    // folder back. A flag is set only if its change took effect, so a failed attempt leaves
    // nothing to undo.
    explicit CarpetaCerrada(QString dir) : m_dir(std::move(dir)) {
#ifdef Q_OS_LINUX
        if (::geteuid() == 0) {
            m_inmutable = marcar(true);
        } else {
            m_permisos = QFile::permissions(m_dir);
            m_cerrada = QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
#else
        m_permisos = QFile::permissions(m_dir);
        m_cerrada = QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
#endif
    }
    // Runs on early exits too, such as a failed QVERIFY or a skip, so the folder doesn't stay
    // locked. After an explicit abrir() that worked, both flags are false and this does nothing.
    ~CarpetaCerrada() {
        abrir();
    }
    // True when a file really cannot be created there.
    [[nodiscard]] bool cerrada() const {
        if (!m_cerrada && !m_inmutable) return false;
        // Tries a real file instead of relying on the flags, since a file system may accept the
        // permission change and still allow writing. A probe that gets created is removed again.
        QFile probe(QDir(m_dir).filePath(QStringLiteral("sonda")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            return false;
        }
        return true;
    }
    // Each flag is cleared only when its undo succeeds, so a later call, or the destructor, tries
    // again whatever is still locked.
    void abrir() {
#ifdef Q_OS_LINUX
        if (m_inmutable) m_inmutable = !marcar(false);
#endif
        if (m_cerrada) m_cerrada = !QFile::setPermissions(m_dir, m_permisos);
    }

private:
#ifdef Q_OS_LINUX
    // Returns false if the folder can't be opened or either ioctl fails, for example on a file
    // system without these flags.
    bool marcar(bool on) {
        const int fd = ::open(QFile::encodeName(m_dir).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            // Changes one bit of the flags just read and keeps the others, because the second
            // ioctl writes the whole set back.
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
#endif
    QString m_dir;
    // Holds a value only on the permissions path; abrir() reads it only when m_cerrada is true.
    QFileDevice::Permissions m_permisos;
    bool m_cerrada = false;
    bool m_inmutable = false;
};

// The file closes when f goes out of scope, so the bytes are written out before the caller opens
// the same path.
void escribir(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name plus _data.
class TestAppDatabaseFailures : public BaseDeDatosDePrueba {
    Q_OBJECT

private slots:
    void damagedFileGivesAClearErrorAndIsLeftAlone_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray texto;
        // Each line is 29 bytes, so the loop stops at 283 lines, 8207 bytes.
        while (texto.size() < 8192)
            texto += "esto no es una base de datos\n";
        QTest::newRow("texto") << texto;
        QByteArray basura(4096, '\0');
        // A fixed pattern, the same on every run: 7, 138, 18 and so on, repeating every 251 bytes.
        // It doesn't begin with the SQLite header text.
        for (int i = 0; i < basura.size(); ++i)
            basura[i] = char((i * 131 + 7) % 251);
        QTest::newRow("bytes al azar") << basura;
    }

    void damagedFileGivesAClearErrorAndIsLeftAlone() {
        QFETCH(QByteArray, bytes);
        escribir(path, bytes);
        AppDatabase db(path);
        // The failure is expected from the awaited task, not from the constructor above.
        auto w = esperar(
            db.enqueue(QStringLiteral("a"), QStringLiteral("createOrder"), QStringLiteral("{}"), {}, kSello));
        QVERIFY(w.lanzo<DatabaseException>());
        QVERIFY2(w.mensaje().startsWith(
                     QStringLiteral("No se pudo guardar el cambio en este equipo: el archivo está "
                                    "dañado o no es una base de datos")),
                 qPrintable(w.mensaje()));
        QVERIFY(w.mensaje().contains(QDir::toNativeSeparators(path)));
        auto r = esperar(db.pendingEntriesInOrder());
        QVERIFY(r.lanzo<DatabaseException>());
        QVERIFY2(
            r.mensaje().startsWith(QStringLiteral("No se pudo leer la cola de cambios de este equipo: ")),
            qPrintable(r.mensaje()));
        QVERIFY(esperar(db.readCache(QStringLiteral("menu.products"))).lanzo<DatabaseException>());
        // Compared after one write and two reads have failed, so none of them may repair, replace
        // or empty the file.
        QCOMPARE(leer(path), bytes);

        // Once the file is dealt with, the next call opens again.
        QVERIFY(QFile::remove(path));
        enqueueOk(db, "b");
        // Only "b" is there: the "a" that failed earlier must not turn up once the file opens.
        QCOMPARE(ids(pending(db)), QStringList{"b"});
    }

    void unwritablePlaceGivesAClearError_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("read-only folder, new file") << "carpeta";
        QTest::newRow("read-only folder, existing file") << "existente";
        QTest::newRow("folder that is a file") << "archivo";
    }

    void unwritablePlaceGivesAClearError() {
        QFETCH(QString, where);
        const QString folder = dir->filePath(QStringLiteral("Documents"));
        QVERIFY(QDir().mkpath(folder));
        QString file = QDir(folder).filePath(QStringLiteral("fogonaro_db.sqlite"));
        // The inner scope destroys this database before the folder is locked, so the row starts
        // from a closed file with one entry.
        if (where == QLatin1String("existente")) {
            AppDatabase first(file);
            enqueueOk(first, "antes");
        }
        // Stays null for the "archivo" row. Declared before db, so db is destroyed first and the
        // folder reopened afterwards.
        std::unique_ptr<CarpetaCerrada> cerrada;
        if (where == QLatin1String("archivo")) {
            const QString blocker = dir->filePath(QStringLiteral("Bloqueo"));
            escribir(blocker, "no soy una carpeta");
            // A path below a regular file can't be created by any user, root included, so this row
            // needs no locked folder.
            file = QDir(blocker).filePath(QStringLiteral("fogonaro_db.sqlite"));
        } else {
            cerrada = std::make_unique<CarpetaCerrada>(folder);
            if (!cerrada->cerrada()) QSKIP("this file system lets anyone write here");
        }

        AppDatabase db(file);
        auto w = esperar(
            db.enqueue(QStringLiteral("a"), QStringLiteral("createOrder"), QStringLiteral("{}"), {}, kSello));
        QVERIFY(w.lanzo<DatabaseException>());
        QVERIFY2(w.mensaje().startsWith(QStringLiteral("No se pudo guardar el cambio en este equipo: ")),
                 qPrintable(w.mensaje()));
        // Two causes are accepted because a new file can't be created at all, while an existing
        // one may open and be refused only when written.
        const bool causaClara =
            w.mensaje().contains(QStringLiteral("no se pudo abrir ni crear el archivo")) ||
            w.mensaje().contains(QStringLiteral("no admite escritura"));
        QVERIFY2(causaClara, qPrintable(w.mensaje()));
        if (where == QLatin1String("existente"))
            QCOMPARE(ids(pending(db)), QStringList{"antes"}); // reads still work

        // When the place becomes writable, the next call succeeds: a failed open is retried.
        if (cerrada)
            cerrada->abrir();
        else
            QVERIFY(QFile::remove(dir->filePath(QStringLiteral("Bloqueo"))));
        enqueueOk(db, "a");
        // Uses contains because the "existente" row also still holds "antes".
        QVERIFY(ids(pending(db)).contains(QStringLiteral("a")));
    }

    void causesAreSpanish_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << SQLITE_FULL << "el disco está lleno";
        // An extended code, 778, whose low byte is the general I/O error 10, so causa() must
        // recognise more than the basic codes.
        QTest::newRow("io write") << SQLITE_IOERR_WRITE << "falló la lectura o la escritura en el disco";
        QTest::newRow("read-only") << SQLITE_READONLY << "el archivo o su carpeta no admite escritura";
        QTest::newRow("corrupt") << SQLITE_CORRUPT << "el archivo está dañado";
        QTest::newRow("busy") << SQLITE_BUSY << "el archivo está en uso por otro programa";
        // SQLITE_MISMATCH is 20; a code without its own text is reported by number.
        QTest::newRow("other") << SQLITE_MISMATCH << "error 20 de la base de datos";
    }

    void causesAreSpanish() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(DatabaseException::causa(code), text);
    }

    void theInterfaceThreadKeepsRunningWhileTheFileIsBusy() {
        AppDatabase db(path);
        // Makes the database open first, so the file exists for the second connection, which lacks
        // the create flag and would throw on a missing file.
        QVERIFY(esperar(db.watchOutboxCount()).ok());
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        // EXCLUSIVE takes the lock at once; a plain BEGIN would wait for the first statement that
        // needs it.
        other.exec("BEGIN EXCLUSIVE");
        int ticks = 0;
        bool soltado = false;
        QTimer ticker;
        ticker.setInterval(10);
        // The other program lets go only after this thread has ticked fifteen times while the write
        // waits: a write that held the interface thread would never see the lock go.
        connect(&ticker, &QTimer::timeout, this, [&] {
            // Equality makes COMMIT run once; a second one, with no transaction open, would throw.
            // At 10 ms a tick, the lock lasts about 150 ms.
            if (++ticks == 15) {
                other.exec("COMMIT");
                soltado = true;
            }
        });
        ticker.start();
        auto r = esperar(
            db.enqueue(QStringLiteral("a"), QStringLiteral("createOrder"), QStringLiteral("{}"), {}, kSello));
        ticker.stop();
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // Shows that the write finished after the release and did not slip past the lock.
        QVERIFY(soltado);
        QVERIFY2(ticks >= 15, qPrintable(QString::number(ticks)));
        QCOMPARE(ids(pending(db)), QStringList{"a"});
    }
};

int main(int argc, char **argv) {
    return BaseDeDatosDePrueba::enCasaVacia<TestAppDatabaseFailures>(argc, argv);
}

#include "tst_app_database_failures.moc"
