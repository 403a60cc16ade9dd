/*
 * Runs AppDatabase, the local SQLite file that holds a queue of unsent changes and a cache of
 * replies, through its public calls and checks what it leaves on disk. Most tests start from the
 * fresh folder and path that init() makes, call the database through esperar(), and compare the
 * answer with rows read back through the same object or through a separate raw SQLite connection.
 * Helpers at the top plant old or foreign files, lock a folder, and supply extra schema steps,
 * some of which fail on purpose. main() has two roles: with the child flag it queues one entry and
 * dies, otherwise it points HOME at an empty folder and runs the suite. That folder must be set up
 * before a database is opened on the default path.
 */
#include "data/local_db/app_database.h"

#include "support/await_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

using namespace std::chrono_literals;

namespace {

// First argument that turns this binary into the child run. main() compares argv[1] with it, and
// the test that needs a dying process passes it.
const char *const kHijo = "--encolar-y-terminar";

// The stamp enqueueOk() uses when a test does not care who owns a change. It has a tenant because
// enqueue refuses a change without one.
const SelloDeCola kSello{QStringLiteral("tenant-demo"), QStringLiteral("user-mesero")};

// The child run of this binary: queues one entry and dies at once, without closing anything, the
// way a program is cut off right after it said "queued".
int encolarYTerminar(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The arguments are the flag, the database path and the entry id, so with the program name
    // argc must be 4. Codes 2 and 3 keep a bad call and a failed enqueue apart when the parent
    // compares the exit code with 0.
    if (argc < 4) return 2;
    AppDatabase db(QString::fromLocal8Bit(argv[2]));
    auto r =
        esperar(db.enqueue(QString::fromLocal8Bit(argv[3]), QStringLiteral("addPayment"),
                           QStringLiteral(R"({"method":"CASH","amount":5000})"), QStringLiteral("order-7"),
                           SelloDeCola{QStringLiteral("tenant-demo"), QStringLiteral("user-cajero")}));
    if (!r.ok()) return 3;
    // _Exit runs no destructors and no exit handlers, so db is never closed and its write-ahead
    // log stays beside the file. A plain return would close the database and there would be
    // nothing left to recover.
    std::_Exit(0);
}

// A folder nobody can create files in. Root ignores permissions, so it gets the immutable flag.
class CarpetaCerrada {
public:
    // The folder must exist already. Only one of the two locks is tried, and the flag of the one
    // that took hold tells abrir() what to undo.
    explicit CarpetaCerrada(QString dir) : m_dir(std::move(dir)) {
#ifdef Q_OS_LINUX
        if (::geteuid() == 0) {
            m_inmutable = marcar(true);
        } else {
            m_permisos = QFile::permissions(m_dir);
            // Read and execute stay, so files already inside can still be found and opened.
            // Without the write bit no entry can be added, which also keeps SQLite from creating
            // its side files there.
            m_cerrada = QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
#else
        m_permisos = QFile::permissions(m_dir);
        m_cerrada = QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
#endif
    }
    // Puts the folder back even when a test returns early, since a folder left locked could not be
    // emptied when the temporary directory is deleted.
    ~CarpetaCerrada() {
        abrir();
    }
    // True when a file really cannot be created there.
    [[nodiscard]] bool cerrada() const {
        // Neither lock took hold, so there is nothing to probe.
        if (!m_cerrada && !m_inmutable) return false;
        // A file system may accept the change of permissions and still let files be created, so
        // the answer comes from trying. If the probe does get created it is removed, leaving the
        // folder as it was.
        QFile probe(QDir(m_dir).filePath(QStringLiteral("sonda")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            return false;
        }
        return true;
    }
    void abrir() {
#ifdef Q_OS_LINUX
        // The flag is cleared only when the undo worked. A failed undo is therefore tried again by
        // the destructor, and a second call after a good one does nothing.
        if (m_inmutable) m_inmutable = !marcar(false);
#endif
        if (m_cerrada) m_cerrada = !QFile::setPermissions(m_dir, m_permisos);
    }

private:
#ifdef Q_OS_LINUX
    // Returns true only if the flag was really changed. File systems without these flags make the
    // first ioctl fail, and the caller then sees the folder as not locked.
    bool marcar(bool on) {
        const int fd = ::open(QFile::encodeName(m_dir).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            // The flags are read first and written back whole, so the others on the folder
            // survive. For example 0x80000 becomes 0x80010 when locking and 0x80000 again when
            // unlocking.
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
#endif
    QString m_dir;
    // Holds the original permissions, saved before they are changed. abrir() reads it only when
    // m_cerrada is true.
    QFileDevice::Permissions m_permisos;
    bool m_cerrada = false;
    bool m_inmutable = false;
};

// A file that cannot be opened and an empty file both give empty bytes.
QByteArray leer(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed check here marks the running test as failed but returns only from this helper, so the
// caller goes on.
void escribir(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file as version 1 of the program left it, written out here rather than by the code, which moves
// on: both tables, pending and failed changes with gaps in their sequence, two cached replies.
const char *const kArchivoVersionUno =
    "CREATE TABLE key_value_cache (cache_key TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL, "
    "updated_at INTEGER NOT NULL);"
    "CREATE TABLE outbox_entries (sequence INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "id TEXT NOT NULL UNIQUE, kind TEXT NOT NULL, payload TEXT NOT NULL, target_id TEXT NULL, "
    "status TEXT NOT NULL DEFAULT 'pending', last_error TEXT NULL, attempts INTEGER NOT NULL DEFAULT 0, "
    "created_at INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)));"
    "INSERT INTO outbox_entries VALUES (4, 'zeta', 'createOrder', '{\"clientRequestId\":\"zeta\"}', NULL, "
    "'pending', NULL, 0, 1700000004);"
    "INSERT INTO outbox_entries VALUES (9, 'alfa', 'addLines', '{\"lines\":[]}', 'local-zeta', 'failed', "
    "'Pedido no encontrado', 0, 1700000009);"
    "INSERT INTO outbox_entries VALUES (12, 'mu', 'addPayment', '{\"amount\":5000}', 'order-9', "
    "'pending', NULL, 0, 1700000012);"
    "INSERT INTO outbox_entries VALUES (15, 'beta', 'addPayment', '{\"amount\":1}', 'order-9', 'failed', "
    "'Producto agotado', 0, 1700000015);"
    "INSERT INTO key_value_cache VALUES ('menu.products', '[{\"id\":\"prod-gaseosa\"}]', 1700000100);"
    "INSERT INTO key_value_cache VALUES ('tables.branch-centro', '[]', 1700000200);"
    "PRAGMA user_version = 1;";

// The rows of kArchivoVersionUno as the program should read them, in sequence order. Tenant, user
// and server errors are not passed, so the constructor's defaults must equal what a migrated row
// holds in those columns.
QVector<OutboxEntry> colaDeVersionUno() {
    const auto en = [](qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs); };
    const std::optional<QString> nada;
    return {OutboxEntry(4, "zeta", "createOrder", R"({"clientRequestId":"zeta"})", nada, "pending", nada, 0,
                        en(1700000004)),
            OutboxEntry(9, "alfa", "addLines", R"({"lines":[]})", QStringLiteral("local-zeta"), "failed",
                        QStringLiteral("Pedido no encontrado"), 0, en(1700000009)),
            OutboxEntry(12, "mu", "addPayment", R"({"amount":5000})", QStringLiteral("order-9"), "pending",
                        nada, 0, en(1700000012)),
            OutboxEntry(15, "beta", "addPayment", R"({"amount":1})", QStringLiteral("order-9"), "failed",
                        QStringLiteral("Producto agotado"), 0, en(1700000015))};
}

// Creates the file if needed and runs the statements in one go. The connection closes on return,
// so no lock is left for the AppDatabase opened next.
void plantar(const QString &path, const char *sql) {
    SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    raw.exec(sql);
}

// Opened read-only so that a missing file is an error and is not created by the check itself.
int versionDelArchivo(const QString &path) {
    SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
    return raw.execAndGet("PRAGMA user_version").getInt();
}

// In cid order, which is the order of the table. ALTER TABLE ADD COLUMN appends at the end, so
// last() names the column added by the latest step.
QStringList columnasDeLaCola(const QString &path) {
    SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement q(raw, "SELECT name FROM pragma_table_info('outbox_entries') ORDER BY cid");
    QStringList out;
    while (q.executeStep())
        out << QString::fromStdString(q.getColumn(0).getString());
    return out;
}

// The queue as the file holds it, read past the program: "sequence id status last_error".
QStringList colaCruda(const QString &path) {
    SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
    // A null error is shown as a dash, so an untouched pending row reads "4 zeta pending -".
    SQLite::Statement q(raw, "SELECT sequence, id, status, IFNULL(last_error, '-') FROM outbox_entries "
                             "ORDER BY sequence");
    QStringList out;
    while (q.executeStep())
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(q.getColumn(0).getInt64())
                   .arg(QString::fromStdString(q.getColumn(1).getString()),
                        QString::fromStdString(q.getColumn(2).getString()),
                        QString::fromStdString(q.getColumn(3).getString()));
    return out;
}
// The four planted rows in the format of colaCruda(), to prove that a failed upgrade left them as
// they were.
QStringList colaCrudaDeVersionUno() {
    return {"4 zeta pending -", "9 alfa failed Pedido no encontrado", "12 mu pending -",
            "15 beta failed Producto agotado"};
}

// Takes a copy, so the caller's list keeps its order. Tests use it with allEntries() where they
// need positions, so as not to lean on the order that call returns.
QVector<OutboxEntry> porSecuencia(QVector<OutboxEntry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const OutboxEntry &a, const OutboxEntry &b) { return a.sequence() < b.sequence(); });
    return entries;
}

// Upgrades a test rehearses above the program's own ladder: the first gives every queued change a
// branch, the second fills it and fails unless the first ran before it.
void agregarSucursal(SQLite::Database &db) {
    db.exec("ALTER TABLE outbox_entries ADD COLUMN branch_id TEXT NULL");
}
void llenarSucursal(SQLite::Database &db) {
    // There is no WHERE, so each row is filled. If branch_id does not exist yet SQLite rejects the
    // statement, which is how a wrong order of steps shows up.
    db.exec("UPDATE outbox_entries SET branch_id = 'branch-centro'");
}
// cuantos must be between 0 and 2, as the end of the range is computed without a check. With 1
// only the column is added, with 2 it is filled as well.
std::vector<PasoDeEsquema> pasosDeEnsayo(int cuantos) {
    const std::vector<PasoDeEsquema> todos = {agregarSucursal, llenarSucursal};
    return {todos.begin(), todos.begin() + cuantos};
}

// The two ways a rehearsed step breaks: an exception that does not come from SQLite, and a real
// SQLite error for a full disk.
enum class Falla { Excepcion, DiscoLleno };

// A rung that half does its work and then fails, the first time only: a column is added and every
// change marked failed before the failure, so a rollback that did not happen shows.
PasoDeEsquema fallaLaPrimeraVez(Falla falla, std::shared_ptr<int> veces) {
    // The counter is shared and not captured by value, because the step may be copied. Each copy
    // must see the same number of runs.
    return [falla, veces](SQLite::Database &db) {
        // Done on each run, the second one too. If the first run had not been rolled back, the
        // column would still exist and this statement would fail as a duplicate.
        db.exec("ALTER TABLE outbox_entries ADD COLUMN device_id TEXT NULL");
        // The old value is tested: the first run reads 0 and goes on to fail, the second reads 1
        // and ends here as a step that worked.
        if ((*veces)++ > 0) return;
        db.exec("UPDATE outbox_entries SET status = 'failed', last_error = 'a medias'");
        if (falla == Falla::Excepcion) throw std::runtime_error("ensayo de un paso que falla");
        // The disk fills: the file may not grow by a single page.
        db.exec("PRAGMA max_page_count = 1");
        // SQLite does not lower the page limit below the present size, so the limit becomes the
        // size of the file now. A blob of 1,000,000 bytes needs about 245 pages of 4096, more than
        // the file can take, and the insert ends with SQLITE_FULL.
        db.exec("INSERT INTO key_value_cache VALUES ('relleno', zeroblob(1000000), 0)");
    };
}

} // namespace

// QTest data columns travel as QVariant, so Falla has to be known to the meta-type system for
// addColumn and QFETCH.
Q_DECLARE_METATYPE(Falla)

class TestAppDatabase : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // The database file of the running test, inside dir. init() only sets the name, so the file
    // does not exist until a test plants it or opens a database.
    QString path;

    // Queues a change that is expected to be accepted. A duplicate id counts as accepted too. A
    // failure marks the test as failed but does not stop it, because the check returns only from
    // this helper.
    void enqueueOk(AppDatabase &db, const QString &id, const QString &kind = QStringLiteral("createOrder"),
                   const QString &payload = QStringLiteral("{}"), std::optional<QString> target = {},
                   const SelloDeCola &sello = kSello) {
        auto r = esperar(db.enqueue(id, kind, payload, std::move(target), sello));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }
    // A failed read is logged and comes back as an empty list, so the test fails on its
    // comparison. Callers compare the ids or the size before they index into the result.
    QVector<OutboxEntry> pending(AppDatabase &db) {
        auto r = esperar(db.pendingEntriesInOrder());
        if (!r.ok()) qWarning() << r.mensaje();
        return r.ok() ? *r.valor : QVector<OutboxEntry>();
    }
    QVector<OutboxEntry> all(AppDatabase &db) {
        auto r = esperar(db.allEntries());
        if (!r.ok()) qWarning() << r.mensaje();
        return r.ok() ? *r.valor : QVector<OutboxEntry>();
    }
    // An unknown id gives a default-constructed entry, not an error.
    OutboxEntry entradaDe(AppDatabase &db, const QString &id) {
        for (const OutboxEntry &e : all(db))
            if (e.id() == id) return e;
        return {};
    }
    // Each column as "name type notnull default pk".
    static QStringList forma(SQLite::Database &db, const char *table) {
        QStringList out;
        SQLite::Statement q(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)");
        q.bind(1, table);
        while (q.executeStep())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(QString::fromStdString(q.getColumn(0).getString()),
                            QString::fromStdString(q.getColumn(1).getString()))
                       .arg(q.getColumn(2).getInt())
                       .arg(q.getColumn(3).isNull() ? QStringLiteral("-")
                                                    : QString::fromStdString(q.getColumn(3).getString()))
                       .arg(q.getColumn(4).getInt());
        return out;
    }
    static QStringList ids(const QVector<OutboxEntry> &entries) {
        QStringList out;
        for (const OutboxEntry &e : entries)
            out << e.id();
        return out;
    }

private slots:
    // QtTest calls this before each test function and each data row. The new folder is made first,
    // then the old one is deleted along with its files.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        path = dir->filePath(QStringLiteral("fogonaro_db.sqlite"));
    }

    void freshMachineCreatesTheFileInDocuments() {
        // main() points HOME at an empty folder, so Documents does not exist yet either.
        const QString expected = QDir::home().filePath(QStringLiteral("Documents/fogonaro_db.sqlite"));
        // The home folder is made once in main() and init() does not renew it. This holds only as
        // long as no earlier test has opened the default path.
        QVERIFY(!QFile::exists(expected));
        AppDatabase db;
        QCOMPARE(db.filePath(), expected);
        QVERIFY(!QFile::exists(expected)); // nothing opens before the first use
        // Connected before the first call, because that call opens the file and announces the
        // first count.
        QSignalSpy counts(&db, &AppDatabase::outboxCountChanged);
        auto r = esperar(db.watchOutboxCount());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(*r.valor, 0);
        // The starting count is announced once even though it is 0, so a listener does not have to
        // treat an empty queue as a special case.
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts.at(0).at(0).toInt(), 0);
        QVERIFY(QFile::exists(expected));
    }

    void schemaIsTheTopOfTheLadderWithBothTablesCacheFirst() {
        {
            // The block closes this object before the raw connection looks at the file, so what is
            // read is the state left after closing.
            AppDatabase db(path);
            QVERIFY(esperar(db.watchOutboxCount()).ok());
        }
        SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
        // The literal sits beside the constant on purpose: adding a step to the ladder must also
        // bring someone to this test and its list of columns.
        QCOMPARE(raw.execAndGet("PRAGMA user_version").getInt(), 2);
        QCOMPARE(AppDatabase::kSchemaVersion, 2);
        // WAL mode is recorded in the file header and outlives the connection. The file is in that
        // mode while open, so reading "delete" here shows that it was switched back by the time it
        // was closed.
        QCOMPARE(QString::fromStdString(raw.execAndGet("PRAGMA journal_mode").getString()),
                 QStringLiteral("delete"));
        QStringList tables;
        // Ordered by rowid, the order in which the tables were created. Names starting with
        // sqlite_ are left out because AUTOINCREMENT makes SQLite add its own sqlite_sequence
        // table.
        SQLite::Statement t(
            raw, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                 "ORDER BY rowid");
        while (t.executeStep())
            tables << QString::fromStdString(t.getColumn(0).getString());
        QCOMPARE(tables, (QStringList{"key_value_cache", "outbox_entries"}));

        // Reads as name, type, not-null flag, default and key position, with a dash for no
        // default. The last three columns are not in version 1. server_errors is NOT NULL, so it
        // needs its default 0 to be added to a table that already has rows.
        QCOMPARE(forma(raw, "outbox_entries"),
                 (QStringList{"sequence INTEGER 1 - 1", "id TEXT 1 - 0", "kind TEXT 1 - 0",
                              "payload TEXT 1 - 0", "target_id TEXT 0 - 0", "status TEXT 1 'pending' 0",
                              "last_error TEXT 0 - 0", "attempts INTEGER 1 0 0",
                              "created_at INTEGER 1 CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER) 0",
                              "tenant_id TEXT 0 - 0", "user_id TEXT 0 - 0", "server_errors INTEGER 1 0 0"}));
        QCOMPARE(forma(raw, "key_value_cache"),
                 (QStringList{"cache_key TEXT 1 - 1", "value TEXT 1 - 0", "updated_at INTEGER 1 - 0"}));
        const QString sql = QString::fromStdString(
            raw.execAndGet("SELECT sql FROM sqlite_master WHERE name = 'outbox_entries'").getString());
        QVERIFY(sql.contains(QStringLiteral("AUTOINCREMENT")));
        QVERIFY(sql.contains(QStringLiteral("id TEXT NOT NULL UNIQUE")));
    }

    // Tools that write rows of the outbox (the benchmark's raw baseline) make it with sqlCrearCola():
    // the same table the ladder leaves.
    void theOutboxStatementForToolsHasTheLaddersShape() {
        {
            AppDatabase db(path);
            QVERIFY(esperar(db.watchOutboxCount()).ok());
        }
        SQLite::Database programa(path.toStdString(), SQLite::OPEN_READONLY);
        // An empty in-memory database, so the table compared below comes from the tools' statement
        // alone and owes nothing to the ladder.
        SQLite::Database herramienta(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        herramienta.exec(AppDatabase::sqlCrearCola());
        QCOMPARE(forma(herramienta, "outbox_entries"), forma(programa, "outbox_entries"));
    }

    void everyChangeCarriesWhoseItIs() {
        AppDatabase db(path);
        enqueueOk(db, "a", "createOrder", "{}", {}, SelloDeCola{"tenant-demo", "user-mesero"});
        enqueueOk(db, "b", "addLines", "{}", QStringLiteral("local-a"), SelloDeCola{"tenant-otro", ""});
        // The first stamp stays, like the first payload.
        enqueueOk(db, "a", "createOrder", "{}", {}, SelloDeCola{"tenant-otro", "user-x"});
        const QVector<OutboxEntry> entries = pending(db);
        QCOMPARE(ids(entries), (QStringList{"a", "b"}));
        QCOMPARE(entries[0].tenantId(), std::optional<QString>(QStringLiteral("tenant-demo")));
        QCOMPARE(entries[0].userId(), std::optional<QString>(QStringLiteral("user-mesero")));
        QCOMPARE(entries[1].tenantId(), std::optional<QString>(QStringLiteral("tenant-otro")));
        // An empty user is stored as no user. Only the tenant is required.
        QCOMPARE(entries[1].userId(), std::nullopt);
        QCOMPARE(entries[0].serverErrors(), 0);

        // Nobody can tell which restaurant a change without a tenant is for: it is not queued.
        auto sin = esperar(db.enqueue("c", "createOrder", "{}", {}, SelloDeCola{"", "user-mesero"}));
        // The refusal arrives as a DatabaseException held in the result, like the errors of the
        // file itself, so callers have one kind of failure to handle.
        QVERIFY(sin.lanzo<DatabaseException>());
        QCOMPARE(sin.mensaje(), QStringLiteral("No se pudo guardar el cambio en este equipo: no se sabe de "
                                               "qué restaurante es el cambio."));
        QCOMPARE(ids(all(db)), (QStringList{"a", "b"}));
    }

    void unownedChangesAreStampedOnceAndOthersKeepTheirs() {
        plantar(path, kArchivoVersionUno);
        AppDatabase db(path);
        // An owned change among four planted ones without a tenant, so the stamping has something
        // it must leave alone.
        enqueueOk(db, "propio", "createOrder", "{}", {}, SelloDeCola{"tenant-otro", "user-x"});
        QVERIFY(esperar(db.stampUnownedEntries(QStringLiteral("tenant-demo"))).ok());
        // By now no change lacks a tenant, so this call must alter nothing. If it overwrote,
        // tenant-tercero would show up in the map below.
        QVERIFY(esperar(db.stampUnownedEntries(QStringLiteral("tenant-tercero"))).ok());
        QMap<QString, QString> duenos;
        for (const OutboxEntry &e : all(db))
            duenos.insert(e.id(), e.tenantId().value_or("-") + "/" + e.userId().value_or("-"));
        // Only the tenant is filled in. The old changes still have no user, shown as a dash after
        // the slash.
        QCOMPARE(duenos, (QMap<QString, QString>{{"zeta", "tenant-demo/-"},
                                                 {"alfa", "tenant-demo/-"},
                                                 {"mu", "tenant-demo/-"},
                                                 {"beta", "tenant-demo/-"},
                                                 {"propio", "tenant-otro/user-x"}}));
    }

    void serverErrorsAreCountedUntilAnotherAnswer() {
        AppDatabase db(path);
        enqueueOk(db, "a");
        enqueueOk(db, "b");
        // The call returns the new count, so a caller can act on it without reading the entry
        // again.
        QCOMPARE(esperar(db.countServerError("a")).valor, std::optional<int>(1));
        QCOMPARE(esperar(db.countServerError("a")).valor, std::optional<int>(2));
        QCOMPARE(esperar(db.countServerError("b")).valor, std::optional<int>(1));
        {
            // Kept in the file: a restart does not start the count again.
            AppDatabase otra(path);
            // A second object on the same file goes on from the stored 2 and returns 3.
            QCOMPARE(esperar(otra.countServerError("a")).valor, std::optional<int>(3));
        }
        QVERIFY(esperar(db.clearServerErrors("a")).ok());
        QCOMPARE(esperar(db.countServerError("a")).valor, std::optional<int>(1));
        // An unknown id gives 0 and no error. The map below shows that no row was made for it.
        QCOMPARE(esperar(db.countServerError("nadie")).valor, std::optional<int>(0));
        QMap<QString, int> cuentas;
        for (const OutboxEntry &e : all(db))
            cuentas.insert(e.id(), e.serverErrors());
        // Counts belong to each entry: clearing a, which then counts one more error, leaves the 1
        // of b as it was.
        QCOMPARE(cuentas, (QMap<QString, int>{{"a", 1}, {"b", 1}}));
    }

    void aRetriedChangeIsPendingAgainWithACleanSlate() {
        AppDatabase db(path);
        enqueueOk(db, "a");
        enqueueOk(db, "b");
        enqueueOk(db, "c");
        // Both a and c get one server error but only a is then marked failed, so the two retries
        // below start from different states.
        QVERIFY(esperar(db.countServerError("a")).ok());
        QVERIFY(esperar(db.countServerError("c")).ok());
        QVERIFY(esperar(db.markFailed("a", "Error de red (500)")).ok());
        QVERIFY(esperar(db.retryEntry("a")).ok());
        QVERIFY(esperar(db.retryEntry("c")).ok()); // pending: left as it is
        const QVector<OutboxEntry> entries = porSecuencia(all(db));
        // A retried change keeps its sequence, so a returns to its old place ahead of b and c and
        // does not go to the end.
        QCOMPARE(ids(pending(db)), (QStringList{"a", "b", "c"}));
        QCOMPARE(entries[0].lastError(), std::nullopt);
        QCOMPARE(entries[0].serverErrors(), 0);
        // c was still pending, so the retry did not touch it and its count stays at 1, while that
        // of a went back to 0.
        QCOMPARE(entries[2].serverErrors(), 1);
    }

    void discardingAnOrderFailsWhatWaitsForIt() {
        AppDatabase db(path);
        // A change that waits for an order not yet synced names it as "local-" plus the id of its
        // createOrder entry. L and P name A, Q names another order, R has the bare id without the
        // prefix, and X names L, which is not an order.
        enqueueOk(db, "A", "createOrder", "{}");
        enqueueOk(db, "L", "addLines", "{}", QStringLiteral("local-A"));
        enqueueOk(db, "P", "addPayment", "{}", QStringLiteral("local-A"));
        enqueueOk(db, "Q", "addPayment", "{}", QStringLiteral("local-B"));
        enqueueOk(db, "R", "addPayment", "{}", QStringLiteral("A")); // a server id that happens to match
        enqueueOk(db, "X", "addLines", "{}", QStringLiteral("local-L"));
        // P fails for its own reason before A is discarded. The final state must still show that
        // reason, so discarding an order does not overwrite an earlier error.
        QVERIFY(esperar(db.markFailed("P", "Producto agotado")).ok());
        QVERIFY(esperar(db.markFailed("A", "Sucursal no encontrada")).ok());
        // A batch of lines is no order: discarding it leaves what names it alone.
        QVERIFY(esperar(db.markFailed("L", "x")).ok());
        QVERIFY(esperar(db.discardEntry("L")).ok());
        QCOMPARE(entradaDe(db, "X").status(), QStringLiteral("pending"));
        QVERIFY(esperar(db.discardEntry("A")).ok());

        QStringList estado;
        for (const OutboxEntry &e : porSecuencia(all(db)))
            estado << e.id() + " " + e.status() + " " + e.lastError().value_or("-");
        QCOMPARE(estado,
                 (QStringList{"P failed Producto agotado", "Q pending -", "R pending -", "X pending -"}));
        // Six were queued and two discarded. The failed P still counts.
        QCOMPARE(db.outboxCount(), 4);
    }

    void pendingComeInEnqueueOrder() {
        AppDatabase db(path);
        // The ids are chosen against the alphabet: sorting by id would give alfa, mu, zeta and
        // fail the comparison.
        enqueueOk(db, "zeta", "createOrder", R"({"n":1})");
        enqueueOk(db, "alfa", "addLines", R"({"lines":[]})", QStringLiteral("local-zeta"));
        enqueueOk(db, "mu", "addPayment", R"({"amount":1})", QStringLiteral("order-9"));
        const QVector<OutboxEntry> entries = pending(db);
        QCOMPARE(ids(entries), (QStringList{"zeta", "alfa", "mu"}));
        QVERIFY(entries[0].sequence() < entries[1].sequence() &&
                entries[1].sequence() < entries[2].sequence());
        QCOMPARE(entries[0].kind(), QStringLiteral("createOrder"));
        QCOMPARE(entries[0].payload(), QStringLiteral(R"({"n":1})"));
        QCOMPARE(entries[0].targetId(), std::nullopt);
        QCOMPARE(entries[1].targetId(), std::optional<QString>(QStringLiteral("local-zeta")));
        for (const OutboxEntry &e : entries) {
            QCOMPARE(e.status(), QStringLiteral("pending"));
            QCOMPARE(e.lastError(), std::nullopt);
            QCOMPARE(e.attempts(), 0);
        }
    }

    void operationsRunInTheOrderTheyWereCalled() {
        AppDatabase db(path);
        // Holds the calls while they run. None is awaited until the last one has been made, so
        // their order is up to the database and not to the test.
        std::vector<QCoro::Task<void>> tasks;
        QStringList expected;
        for (int i = 0; i < 20; ++i) {
            // Ids go down from e19 to e0, so that neither alphabetical nor numeric order matches
            // the order of the calls.
            const QString id = QStringLiteral("e%1").arg(19 - i);
            expected << id;
            tasks.push_back(db.enqueue(id, QStringLiteral("createOrder"), QStringLiteral("{}"), {}, kSello));
        }
        // Marking or discarding an unknown id does nothing. If either of these ran before the
        // enqueue of e5, no error would tell, but e5 would still be in the list at the end.
        tasks.push_back(db.markFailed(QStringLiteral("e5"), QStringLiteral("rechazado")));
        tasks.push_back(db.discardEntry(QStringLiteral("e5")));
        for (auto &t : tasks)
            QVERIFY(esperar(std::move(t)).ok());
        expected.removeOne(QStringLiteral("e5"));
        QCOMPARE(ids(pending(db)), expected);
    }

    void sameIdTwiceKeepsTheFirst() {
        AppDatabase db(path);
        enqueueOk(db, "p1", "addPayment", R"({"amount":1})", QStringLiteral("order-1"));
        // The repeat reports success, so sending the same change again is harmless to the caller,
        // but its new amount and target are dropped.
        enqueueOk(db, "p1", "addPayment", R"({"amount":2})", QStringLiteral("order-2"));
        const QVector<OutboxEntry> entries = all(db);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].payload(), QStringLiteral(R"({"amount":1})"));
        QCOMPARE(entries[0].targetId(), std::optional<QString>(QStringLiteral("order-1")));
    }

    void markFailedLeavesPendingButNotTheTable() {
        AppDatabase db(path);
        enqueueOk(db, "a");
        enqueueOk(db, "b");
        QVERIFY(esperar(db.markFailed(QStringLiteral("a"), QStringLiteral("Producto agotado"))).ok());
        QCOMPARE(ids(pending(db)), QStringList{"b"});
        const QVector<OutboxEntry> entries = all(db);
        QCOMPARE(entries.size(), 2);
        const auto failed =
            std::find_if(entries.begin(), entries.end(), [](auto &e) { return e.id() == "a"; });
        QCOMPARE(failed->status(), QStringLiteral("failed"));
        QCOMPARE(failed->lastError(), std::optional<QString>(QStringLiteral("Producto agotado")));
        // Marking as failed records the status and the reason only. It does not count as an
        // attempt.
        QCOMPARE(failed->attempts(), 0);
        // The count covers the whole table, so the failed change is still in it: 2, although only
        // b is pending.
        QCOMPARE(esperar(db.watchOutboxCount()).valor, std::optional<int>(2));
    }

    void unknownIdsChangeNothing_data() {
        // The number selects a case of the switch in the test below, where 3 falls to the default
        // branch. A new row needs its own case there.
        QTest::addColumn<int>("operation");
        QTest::newRow("markFailed") << 0;
        QTest::newRow("markSynced") << 1;
        QTest::newRow("discardEntry") << 2;
        QTest::newRow("markSyncedAndRetarget") << 3;
    }
    void unknownIdsChangeNothing() {
        QFETCH(int, operation);
        AppDatabase db(path);
        // The one entry has a target, so the retarget row also shows that a target other than the
        // one named is left alone.
        enqueueOk(db, "a", "addLines", "{}", QStringLiteral("local-x"));
        const QVector<OutboxEntry> before = all(db);
        const QString nobody = QStringLiteral("nadie");
        Resultado<void> r;
        switch (operation) {
        case 0:
            r = esperar(db.markFailed(nobody, QStringLiteral("x")));
            break;
        case 1:
            r = esperar(db.markSynced(nobody));
            break;
        case 2:
            r = esperar(db.discardEntry(nobody));
            break;
        default:
            r = esperar(db.markSyncedAndRetarget(nobody, QStringLiteral("local-y"), QStringLiteral("s")));
            break;
        }
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // Compares whole entries and not just ids, so a changed status, error or target would show
        // as well.
        QCOMPARE(all(db), before);
    }

    void markSyncedAndDiscardRemove() {
        AppDatabase db(path);
        enqueueOk(db, "a");
        enqueueOk(db, "b");
        enqueueOk(db, "c");
        QVERIFY(esperar(db.markSynced(QStringLiteral("a"))).ok());
        // c is marked failed first, so both ways out are covered: a pending change that was synced
        // and a failed one that was discarded.
        QVERIFY(esperar(db.markFailed(QStringLiteral("c"), QStringLiteral("x"))).ok());
        QVERIFY(esperar(db.discardEntry(QStringLiteral("c"))).ok());
        QCOMPARE(ids(all(db)), QStringList{"b"});
    }

    void retargetMovesEveryChangeOfTheOrder() {
        AppDatabase db(path);
        enqueueOk(db, "A", "createOrder", "{}");
        enqueueOk(db, "L", "addLines", "{}", QStringLiteral("local-A"));
        enqueueOk(db, "P", "addPayment", "{}", QStringLiteral("local-A"));
        enqueueOk(db, "Q", "addPayment", "{}", QStringLiteral("local-B"));
        // A failed change has to move too. If P kept local-A, a later retry would still name an
        // order by its local id.
        QVERIFY(esperar(db.markFailed(QStringLiteral("P"), QStringLiteral("x"))).ok());
        // Connected only now, so the signals of the setup above are not counted.
        QSignalSpy counts(&db, &AppDatabase::outboxCountChanged);
        QVERIFY(esperar(db.markSyncedAndRetarget(QStringLiteral("A"), QStringLiteral("local-A"),
                                                 QStringLiteral("order-42")))
                    .ok());
        // Removing A and moving L and P is announced as one write. The count drops from 4 to 3 in
        // a single step.
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts.at(0).at(0).toInt(), 3);
        QMap<QString, QString> targets;
        for (const OutboxEntry &e : all(db))
            targets.insert(e.id(), e.targetId().value_or(QStringLiteral("-")));
        QCOMPARE(targets, (QMap<QString, QString>{{"L", "order-42"}, {"P", "order-42"}, {"Q", "local-B"}}));
    }

    void countFollowsEveryWrite() {
        AppDatabase db(path);
        QSignalSpy counts(&db, &AppDatabase::outboxCountChanged);
        QCOMPARE(esperar(db.watchOutboxCount()).valor, std::optional<int>(0));
        enqueueOk(db, "a");
        QCOMPARE(db.outboxCount(), 1);
        enqueueOk(db, "b");
        enqueueOk(db, "b"); // ignored, yet a write: the count is read again
        QVERIFY(esperar(db.markFailed(QStringLiteral("a"), QStringLiteral("x"))).ok());
        QVERIFY(esperar(db.markSynced(QStringLiteral("b"))).ok());
        QCOMPARE(db.outboxCount(), 1);
        QVERIFY(esperar(db.discardEntry(QStringLiteral("a"))).ok());
        QVERIFY(esperar(db.putCache(QStringLiteral("menu.products"), QStringLiteral("[]")))
                    .ok()); // not the outbox
        QList<int> seen;
        for (const auto &args : counts)
            seen << args.at(0).toInt();
        // In order: the first watch gives 0, a gives 1, b gives 2, the repeated b gives 2, marking
        // a failed gives 2, syncing b gives 1 and discarding a gives 0. The cache write adds no
        // signal.
        QCOMPARE(seen, (QList<int>{0, 1, 2, 2, 2, 1, 0}));
        QCOMPARE(db.outboxCount(), 0);
    }

    void createdAtIsFilledByTheDatabase() {
        AppDatabase db(path);
        // Taken in whole seconds, as the column default also stores whole seconds. With
        // milliseconds the lower bound could fall after the stored time.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        enqueueOk(db, "a");
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        // value(0) gives a default entry if the list is empty, so a failed read ends at the
        // validity check and not in an index out of range.
        const QDateTime createdAt = all(db).value(0).createdAt();
        QVERIFY(createdAt.isValid());
        QCOMPARE(createdAt.timeSpec(), Qt::LocalTime);
        QVERIFY(createdAt.toSecsSinceEpoch() >= before && createdAt.toSecsSinceEpoch() <= after);
        QCOMPARE(createdAt.time().msec(), 0);
    }

    void cacheKeepsTheLastValuePerKey() {
        AppDatabase db(path);
        const auto nunca = esperar(db.readCache(QStringLiteral("menu.categories")));
        QVERIFY2(nunca.ok(), qPrintable(nunca.mensaje()));
        // A key never stored is a successful read without a value. That is different from a failed
        // read, where the result itself is not ok.
        QCOMPARE(*nunca.valor, std::nullopt);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QVERIFY(esperar(db.putCache(QStringLiteral("tables.branch-centro"), QStringLiteral("[1]"))).ok());
        QVERIFY(esperar(db.putCache(QStringLiteral("tables.branch-centro"), QStringLiteral("[1,2]"))).ok());
        QVERIFY(
            esperar(db.putCache(QStringLiteral("menu.products"), QStringLiteral("{\"ñ\":\"ajiaco\"}"))).ok());
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        const auto tables = esperar(db.readCache(QStringLiteral("tables.branch-centro")));
        QVERIFY2(tables.ok(), qPrintable(tables.mensaje()));
        QCOMPARE(*tables.valor, std::optional<QString>(QStringLiteral("[1,2]")));
        const auto entry = esperar(db.readCacheEntry(QStringLiteral("menu.products")));
        QVERIFY(entry.ok() && entry.valor->has_value());
        // Two levels are unwrapped: the value of the result, then the entry that may not exist.
        // The check above covers both.
        const KeyValueCacheData &data = **entry.valor;
        // The entry's own time is used on the right side, so this compares only key and value. The
        // time is checked against its range just below.
        QCOMPARE(data, KeyValueCacheData(QStringLiteral("menu.products"),
                                         QStringLiteral("{\"ñ\":\"ajiaco\"}"), data.updatedAt()));
        QVERIFY(data.updatedAt().toSecsSinceEpoch() >= before &&
                data.updatedAt().toSecsSinceEpoch() <= after);
        QCOMPARE(data.updatedAt().time().msec(), 0);
        SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
        // Three writes leave two rows, because the second write to tables.branch-centro replaced
        // the first.
        QCOMPARE(raw.execAndGet("SELECT COUNT(*) FROM key_value_cache").getInt(), 2);
    }

    void aNewDatabaseObjectFindsTheQueue() {
        QVector<OutboxEntry> before;
        {
            AppDatabase db(path);
            enqueueOk(db, "A", "createOrder", R"({"clientRequestId":"A"})");
            enqueueOk(db, "L", "addLines", R"({"lines":[]})", QStringLiteral("local-A"));
            QVERIFY(esperar(db.markFailed(QStringLiteral("L"), QStringLiteral("Pedido no encontrado"))).ok());
            // Taken after the failure was recorded, so the comparison with the reopened file
            // covers status and error as well as the payload.
            before = all(db);
        }
        AppDatabase again(path);
        QCOMPARE(all(again), before);
        QCOMPARE(ids(pending(again)), QStringList{"A"});
    }

    void aQueuedChangeSurvivesTheProcessDyingRightAfter() {
        QProcess child;
        // Whatever the child prints appears in the output of this run, which helps when it ends
        // with a code other than 0.
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kHijo), path, QStringLiteral("P-1")});
        QVERIFY(child.waitForFinished(30000));
        // Leaving through _Exit is a normal end for the system. A crash in the child would show
        // here, and an enqueue that failed would show in the exit code.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The open file writes ahead to its log: the child died with the change there, not yet folded
        // into the file, which is what the next open must replay.
        QVERIFY(QFile::exists(path + QStringLiteral("-wal")));
        AppDatabase db(path);
        const QVector<OutboxEntry> entries = pending(db);
        QCOMPARE(ids(entries), QStringList{"P-1"});
        QCOMPARE(entries[0].kind(), QStringLiteral("addPayment"));
        QCOMPARE(entries[0].targetId(), std::optional<QString>(QStringLiteral("order-7")));
    }

    void damagedFileGivesAClearErrorAndIsLeftAlone_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray texto;
        // Lines of 29 bytes are added until the size reaches 8192, which gives 283 lines and 8207
        // bytes. The text does not begin with the SQLite header.
        while (texto.size() < 8192)
            texto += "esto no es una base de datos\n";
        QTest::newRow("texto") << texto;
        QByteArray basura(4096, '\0');
        // A fixed formula, so the bytes are the same on each run: 7, 138, 18 and so on.
        for (int i = 0; i < basura.size(); ++i)
            basura[i] = char((i * 131 + 7) % 251);
        QTest::newRow("bytes al azar") << basura;
    }
    void damagedFileGivesAClearErrorAndIsLeftAlone() {
        QFETCH(QByteArray, bytes);
        escribir(path, bytes);
        AppDatabase db(path);
        auto w = esperar(
            db.enqueue(QStringLiteral("a"), QStringLiteral("createOrder"), QStringLiteral("{}"), {}, kSello));
        QVERIFY(w.lanzo<DatabaseException>());
        QVERIFY2(w.mensaje().startsWith(
                     QStringLiteral("No se pudo guardar el cambio en este equipo: el archivo está "
                                    "dañado o no es una base de datos")),
                 qPrintable(w.mensaje()));
        // The message carries the path in the form of the platform, so the user can find the file
        // it talks about.
        QVERIFY(w.mensaje().contains(QDir::toNativeSeparators(path)));
        auto r = esperar(db.pendingEntriesInOrder());
        QVERIFY(r.lanzo<DatabaseException>());
        QVERIFY2(
            r.mensaje().startsWith(QStringLiteral("No se pudo leer la cola de cambios de este equipo: ")),
            qPrintable(r.mensaje()));
        QVERIFY(esperar(db.readCache(QStringLiteral("menu.products"))).lanzo<DatabaseException>());
        // Three failed calls, one write and two reads, must not have changed a byte.
        QCOMPARE(leer(path), bytes);

        // Once the file is dealt with, the next call opens again.
        QVERIFY(QFile::remove(path));
        enqueueOk(db, "b");
        QCOMPARE(ids(pending(db)), QStringList{"b"});
    }

    void fileOfAnotherSchemaIsNotTouched_data() {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QString>("why");
        // The version is judged first here: the table would also be wrong, but the expected
        // message speaks only of the version.
        QTest::newRow("newer version")
            << QByteArray("CREATE TABLE outbox_entries (x); PRAGMA user_version = 7;")
            << QStringLiteral("el archivo es de otra versión del programa (versión 7)");
        QTest::newRow("other columns")
            << QByteArray("CREATE TABLE key_value_cache (cache_key TEXT PRIMARY KEY, value TEXT, updated_at "
                          "INTEGER);"
                          "CREATE TABLE outbox_entries (id TEXT, body TEXT); PRAGMA user_version = 1;")
            << QStringLiteral("las tablas del archivo no son las esperadas");
        // A file that was never given a version reads as 0, the same as a new one. The table
        // already in it is what makes it foreign.
        QTest::newRow("tables without version")
            << QByteArray("CREATE TABLE outbox_entries (id TEXT);")
            << QStringLiteral("el archivo tiene tablas de una versión desconocida");
        const int siguiente = AppDatabase::kSchemaVersion + 1;
        // Written ahead-of-log, as a newer program might: switching it to our journal would rewrite its
        // header.
        QTest::newRow("one version ahead, our tables and a queue")
            << QByteArray(kArchivoVersionUno) + "PRAGMA user_version = " + QByteArray::number(siguiente) +
                   "; PRAGMA journal_mode = WAL;"
            << QStringLiteral("el archivo es de otra versión del programa (versión %1)").arg(siguiente);
    }
    void fileOfAnotherSchemaIsNotTouched() {
        QFETCH(QByteArray, sql);
        QFETCH(QString, why);
        {
            // The block closes the connection before the bytes are taken. For the WAL row this
            // folds the log into the file, so the snapshot is complete.
            SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            raw.exec(sql.constData());
        }
        const QByteArray before = leer(path);
        AppDatabase db(path);
        auto w = esperar(
            db.enqueue(QStringLiteral("a"), QStringLiteral("createOrder"), QStringLiteral("{}"), {}, kSello));
        QVERIFY(w.lanzo<DatabaseException>());
        QCOMPARE(w.mensaje(), QStringLiteral("No se pudo guardar el cambio en este equipo: %1 (%2).")
                                  .arg(why, QDir::toNativeSeparators(path)));
        QVERIFY(esperar(db.watchOutboxCount()).lanzo<DatabaseException>());
        // Compares the bytes and not the rows, so a rewritten header would be noticed too.
        QCOMPARE(leer(path), before);
    }

    void anOlderFileClimbsToTheTopKeepingItsQueue_data() {
        QTest::addColumn<int>("subidoAntes"); // rehearsed steps a first run of a newer build climbed
        QTest::addColumn<int>("pasos");       // rehearsed steps of this run
        // From version 1, the rows end at versions 2, 3 and 4. The last row first climbs to 3 and
        // then opens with two steps, so only the second may run: repeating the first would fail on
        // a duplicate column.
        QTest::newRow("the program's own ladder") << 0 << 0;
        QTest::newRow("one step") << 0 << 1;
        QTest::newRow("two steps, in order") << 0 << 2;
        QTest::newRow("from the middle of the ladder") << 1 << 2;
    }
    void anOlderFileClimbsToTheTopKeepingItsQueue() {
        QFETCH(int, subidoAntes);
        QFETCH(int, pasos);
        plantar(path, kArchivoVersionUno);
        if (subidoAntes > 0) {
            // Plays the part of an earlier run and is closed at the end of the block, before the
            // object under test opens the same file.
            AppDatabase antes(path, pasosDeEnsayo(subidoAntes));
            QVERIFY(esperar(antes.watchOutboxCount()).ok());
            QCOMPARE(versionDelArchivo(path), AppDatabase::kSchemaVersion + subidoAntes);
        }

        AppDatabase db(path, pasosDeEnsayo(pasos));
        const auto todas = esperar(db.allEntries());
        QVERIFY2(todas.ok(), qPrintable(todas.mensaje()));
        QCOMPARE(porSecuencia(*todas.valor), colaDeVersionUno());
        QCOMPARE(ids(pending(db)), (QStringList{"zeta", "mu"}));
        // The outer optional is the value of the result and the inner one tells whether the key
        // was found.
        QCOMPARE(esperar(db.readCacheEntry(QStringLiteral("menu.products"))).valor,
                 std::optional(std::optional(KeyValueCacheData(QStringLiteral("menu.products"),
                                                               QStringLiteral(R"([{"id":"prod-gaseosa"}])"),
                                                               QDateTime::fromSecsSinceEpoch(1700000100)))));
        QCOMPARE(esperar(db.readCache(QStringLiteral("tables.branch-centro"))).valor,
                 std::optional(std::optional(QStringLiteral("[]"))));
        QCOMPARE(versionDelArchivo(path), AppDatabase::kSchemaVersion + pasos);
        // The changes queued before the file knew tenants have none (nor a user, nor server errors).
        QCOMPARE(columnasDeLaCola(path).mid(9, 3), (QStringList{"tenant_id", "user_id", "server_errors"}));
        QCOMPARE(columnasDeLaCola(path).last(),
                 pasos == 0 ? QStringLiteral("server_errors") : QStringLiteral("branch_id"));
        // With one rehearsed step the column exists but is empty. Only the second step fills it,
        // and it must reach the failed changes too, hence 4.
        if (pasos == 2) {
            SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
            QCOMPARE(raw.execAndGet("SELECT COUNT(*) FROM outbox_entries WHERE branch_id = 'branch-centro'")
                         .getInt(),
                     4);
        }

        // The queue goes on where it was: a new change comes after the old ones, its sequence never reused.
        enqueueOk(db, "nuevo");
        const QVector<OutboxEntry> pendientes = pending(db);
        QCOMPARE(ids(pendientes), (QStringList{"zeta", "mu", "nuevo"}));
        // The highest planted sequence is 15. AUTOINCREMENT goes on from the highest ever used, so
        // the new change sorts after the old ones.
        QVERIFY(pendientes.last().sequence() > 15);
    }

    void aNewFileClimbsTheWholeLadder() {
        AppDatabase db(path, pasosDeEnsayo(1));
        QCOMPARE(esperar(db.watchOutboxCount()).valor, std::optional<int>(0));
        // A new file does not stop at the program's own version: with one rehearsed step it must
        // reach 3, the same as an upgraded file.
        QCOMPARE(versionDelArchivo(path), AppDatabase::kSchemaVersion + 1);
        QCOMPARE(columnasDeLaCola(path).last(), QStringLiteral("branch_id"));
        enqueueOk(db, "a");
        QCOMPARE(ids(pending(db)), QStringList{"a"});
    }

    void aFailingStepLeavesTheFileOnTheRungBelow_data() {
        QTest::addColumn<int>("pasosBuenos"); // rehearsed steps that work, below the failing one
        QTest::addColumn<Falla>("falla");
        QTest::addColumn<QString>("causa");
        // The first row stays on version 2 and fails on the way to 3, with no cause in the
        // message. The second stays on 3 and fails on the way to 4.
        QTest::newRow("the only step throws") << 0 << Falla::Excepcion << QString();
        QTest::newRow("the disk fills during the second step")
            << 1 << Falla::DiscoLleno << QStringLiteral(", el disco está lleno");
    }
    void aFailingStepLeavesTheFileOnTheRungBelow() {
        QFETCH(int, pasosBuenos);
        QFETCH(Falla, falla);
        QFETCH(QString, causa);
        plantar(path, kArchivoVersionUno);
        std::vector<PasoDeEsquema> escalera = pasosDeEnsayo(pasosBuenos);
        // Kept by the step through a shared pointer, so the count lasts from the failed open to
        // the next one.
        auto veces = std::make_shared<int>(0);
        escalera.push_back(fallaLaPrimeraVez(falla, veces));
        const int abajo = AppDatabase::kSchemaVersion + pasosBuenos;
        AppDatabase db(path, std::move(escalera));

        auto w = esperar(db.enqueue(QStringLiteral("nuevo"), QStringLiteral("createOrder"),
                                    QStringLiteral("{}"), {}, kSello));
        QVERIFY(w.lanzo<DatabaseException>());
        // The three texts are put in with a single arg call, so a percent sign in the path cannot
        // be taken for a placeholder. The first row reads "a la versión 3 (path)", the second "a
        // la versión 4, el disco está lleno (path)".
        QCOMPARE(
            w.mensaje(),
            QStringLiteral("No se pudo guardar el cambio en este equipo: no se pudo actualizar el archivo "
                           "a la versión %1%2 (%3).")
                .arg(QString::number(abajo + 1), causa, QDir::toNativeSeparators(path)));
        // The file started at 1, so standing on this version shows that the steps below the
        // failing one were kept and not undone along with it.
        QCOMPARE(versionDelArchivo(path), abajo);
        // The step had marked each change as failed before it broke. Seeing the original states
        // proves that its updates were rolled back.
        QCOMPARE(colaCruda(path), colaCrudaDeVersionUno());
        QVERIFY(!columnasDeLaCola(path).contains(QStringLiteral("device_id")));
        {
            SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
            QCOMPARE(raw.execAndGet("SELECT COUNT(*) FROM key_value_cache").getInt(), 2);
        }

        // The next open climbs on from the rung it stayed on, and the queue is all there.
        enqueueOk(db, "nuevo");
        // On its second run the failing step adds its column and succeeds, so the same object
        // finishes the climb without being created again.
        QCOMPARE(versionDelArchivo(path), abajo + 1);
        QCOMPARE(columnasDeLaCola(path).last(), QStringLiteral("device_id"));
        // The first four by sequence are the old changes. The new one comes fifth and is left out
        // of the comparison.
        QCOMPARE(porSecuencia(all(db)).mid(0, 4), colaDeVersionUno());
        QCOMPARE(ids(pending(db)), (QStringList{"zeta", "mu", "nuevo"}));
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
        if (where == QLatin1String("existente")) {
            // Made while the folder is still open to writing, and closed at the end of the block
            // before the folder is locked.
            AppDatabase first(file);
            enqueueOk(first, "antes");
        }
        // Owned here so that the folder is unlocked on any way out of the test, an early return
        // from a check or a skip included. It stays null in the "archivo" case.
        std::unique_ptr<CarpetaCerrada> cerrada;
        if (where == QLatin1String("archivo")) {
            const QString blocker = dir->filePath(QStringLiteral("Bloqueo"));
            escribir(blocker, "no soy una carpeta");
            // The parent of this path is a regular file, so opening fails whatever rights the user
            // has, and no lock is needed.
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
        // Either text is accepted, because the failure may come when the file is opened or only
        // when it is written.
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
        // Looks for the id and not for the whole list, because in the "existente" case the earlier
        // change is in the queue as well.
        QVERIFY(ids(pending(db)).contains(QStringLiteral("a")));
    }

    void causesAreSpanish_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << SQLITE_FULL << "el disco está lleno";
        // An extended code: 778, whose low byte 10 is SQLITE_IOERR. The text is that of the
        // general disk error, so the detail must be reduced to its family.
        QTest::newRow("io write") << SQLITE_IOERR_WRITE << "falló la lectura o la escritura en el disco";
        QTest::newRow("read-only") << SQLITE_READONLY << "el archivo o su carpeta no admite escritura";
        QTest::newRow("corrupt") << SQLITE_CORRUPT << "el archivo está dañado";
        QTest::newRow("busy") << SQLITE_BUSY << "el archivo está en uso por otro programa";
        // SQLITE_MISMATCH is 20 and has no text of its own here, so the message falls back to the
        // number.
        QTest::newRow("other") << SQLITE_MISMATCH << "error 20 de la base de datos";
    }
    void causesAreSpanish() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(DatabaseException::causa(code), text);
    }

    void theInterfaceThreadKeepsRunningWhileTheFileIsBusy() {
        AppDatabase db(path);
        // Opens the file beforehand, so the wait measured below is that of the write and not of
        // the first open.
        QVERIFY(esperar(db.watchOutboxCount()).ok());
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        // A second connection takes the write lock, so the enqueue below has to wait until it is
        // released.
        other.exec("BEGIN EXCLUSIVE");
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(10);
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start();
        // The lock is released from this same thread. If enqueue blocked the thread, this timer
        // could not fire while it waited and the commit would not come in time.
        QTimer::singleShot(400ms, this, [&] { other.exec("COMMIT"); });
        auto r = esperar(
            db.enqueue(QStringLiteral("a"), QStringLiteral("createOrder"), QStringLiteral("{}"), {}, kSello));
        ticker.stop();
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        // The lock is held for about 400 ms, so a much earlier answer would mean that the write
        // had not waited. The 50 ms below that allow for timer precision.
        QVERIFY2(r.ms >= 350, qPrintable(QString::number(r.ms)));
        // About 40 ticks fit in 400 ms. Asking for 15 leaves room for a slow machine, while a
        // blocked event loop would give almost none.
        QVERIFY2(ticks >= 15, qPrintable(QString::number(ticks)));
        QCOMPARE(ids(pending(db)), QStringList{"a"});
    }
};

int main(int argc, char **argv) {
    // Decided before anything else, because the child makes its own QCoreApplication and a process
    // may hold only one. It needs no home folder, as its path comes in the arguments.
    if (argc >= 2 && qstrcmp(argv[1], kHijo) == 0) return encolarYTerminar(argc, argv);
    // Documents of a fresh user: an empty home of our own.
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    // Set before the application and the tests exist, so each later lookup of the home or
    // Documents folder sees the empty one.
    qputenv("HOME", QFile::encodeName(home.path()));
    // On Linux Qt may read the place of Documents from a settings file in this folder. Without the
    // variable it looks under the new HOME, where there is none, and uses the default name.
    qunsetenv("XDG_CONFIG_HOME");
    QCoreApplication app(argc, argv);
    // Declared after home, so it is destroyed first and the home folder goes only after the tests
    // have let go of their files.
    TestAppDatabase tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_app_database.moc"
