// How the outbox file reaches the disk: written ahead to a log while it is open and one plain file at
// rest; a queued change (and a discard or a retry the person asked for) synced before its call
// returns, and the drain's removals and id rewrites committed without waiting for the disk. The syncs
// are counted by a thin layer over SQLite's own file system layer, installed as the default for this
// process, so what is counted is what SQLite asks of the disk.
#include "data/local_db/app_database.h"
#include "support/await_task.h"
#include "support/grupo_de_pruebas.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <atomic>

namespace {

const SelloDeCola kSello{QStringLiteral("tenant-demo"), QStringLiteral("user-mesero")};

// --- a file system layer that counts syncs and forwards everything else ---

std::atomic<int> g_sincronizaciones{0};
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_contador;
sqlite3_io_methods g_metodos;

// SQLite holds a sqlite3_file pointer and the functions below cast it back to this type, so `base`
// has to stay the first member.
struct Archivo {
    sqlite3_file base;
    sqlite3_file *real; // follows this header in the same allocation
};
sqlite3_file *realDe(sqlite3_file *f) {
    return reinterpret_cast<Archivo *>(f)->real;
}
const sqlite3_io_methods *m(sqlite3_file *f) {
    return realDe(f)->pMethods;
}

int xClose(sqlite3_file *f) {
    return m(f)->xClose(realDe(f));
}
int xRead(sqlite3_file *f, void *p, int n, sqlite3_int64 o) {
    return m(f)->xRead(realDe(f), p, n, o);
}
int xWrite(sqlite3_file *f, const void *p, int n, sqlite3_int64 o) {
    return m(f)->xWrite(realDe(f), p, n, o);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 s) {
    return m(f)->xTruncate(realDe(f), s);
}
// Counts the request before passing it on, so a sync that fails counts too. Main file, log and
// journal all add to the same total.
int xSync(sqlite3_file *f, int flags) {
    ++g_sincronizaciones;
    return m(f)->xSync(realDe(f), flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *s) {
    return m(f)->xFileSize(realDe(f), s);
}
int xLock(sqlite3_file *f, int l) {
    return m(f)->xLock(realDe(f), l);
}
int xUnlock(sqlite3_file *f, int l) {
    return m(f)->xUnlock(realDe(f), l);
}
int xCheckReservedLock(sqlite3_file *f, int *r) {
    return m(f)->xCheckReservedLock(realDe(f), r);
}
int xFileControl(sqlite3_file *f, int op, void *a) {
    return m(f)->xFileControl(realDe(f), op, a);
}
int xSectorSize(sqlite3_file *f) {
    return m(f)->xSectorSize(realDe(f));
}
int xDeviceCharacteristics(sqlite3_file *f) {
    return m(f)->xDeviceCharacteristics(realDe(f));
}
int xShmMap(sqlite3_file *f, int i, int s, int e, void volatile **p) {
    return m(f)->xShmMap(realDe(f), i, s, e, p);
}
int xShmLock(sqlite3_file *f, int o, int n, int fl) {
    return m(f)->xShmLock(realDe(f), o, n, fl);
}
void xShmBarrier(sqlite3_file *f) {
    m(f)->xShmBarrier(realDe(f));
}
int xShmUnmap(sqlite3_file *f, int d) {
    return m(f)->xShmUnmap(realDe(f), d);
}
int xFetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p) {
    return m(f)->xFetch(realDe(f), o, n, p);
}
int xUnfetch(sqlite3_file *f, sqlite3_int64 o, void *p) {
    return m(f)->xUnfetch(realDe(f), o, p);
}

// `f` points at a block of szOsFile bytes: this header, then the room the real layer asked for,
// starting at `a + 1`. The real open is given g_real because it must run with its own layer, not
// the counter.
int xOpen(sqlite3_vfs *, const char *nombre, sqlite3_file *f, int flags, int *salida) {
    auto *a = reinterpret_cast<Archivo *>(f);
    a->real = reinterpret_cast<sqlite3_file *>(a + 1);
    // After an open, even a failed one, SQLite calls xClose if pMethods is set. Starting from null
    // and filling it only when the real layer filled its own keeps both in step: a real handle
    // left by a failed open still gets closed, and an absent one is not touched.
    a->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, nombre, a->real, flags, salida);
    if (a->real->pMethods) {
        // The table forwards the shared memory methods (version 2) and the fetch pair (version 3).
        // An older real table lacks those members and a forwarder would read past its end, so the
        // run stops here.
        if (a->real->pMethods->iVersion < 3)
            qFatal("this SQLite file layer is older than the counter expects");
        a->base.pMethods = &g_metodos;
    }
    return rc;
}

// Must run once, before a database is opened. A second call would find the counter as the default
// and take it for the real layer, so xOpen would call itself without end; a connection opened
// earlier would keep the plain layer and go uncounted.
void instalarContador() {
    g_real = sqlite3_vfs_find(nullptr);
    // The copy keeps the real layer's remaining functions and private data, so only opening a file
    // takes a new path.
    g_contador = *g_real;
    g_contador.zName = "fogonaro-contador";
    // SQLite allocates this much per file. With 8-byte pointers the header takes 16 bytes, so the
    // real handle starts at byte 16.
    g_contador.szOsFile = int(sizeof(Archivo)) + g_real->szOsFile;
    g_contador.xOpen = xOpen;
    g_metodos = {3,
                 xClose,
                 xRead,
                 xWrite,
                 xTruncate,
                 xSync,
                 xFileSize,
                 xLock,
                 xUnlock,
                 xCheckReservedLock,
                 xFileControl,
                 xSectorSize,
                 xDeviceCharacteristics,
                 xShmMap,
                 xShmLock,
                 xShmBarrier,
                 xShmUnmap,
                 xFetch,
                 xUnfetch};
    sqlite3_vfs_register(&g_contador, 1);
}

// Asks through a second, read-only connection. Write-ahead mode is recorded in the file, so a new
// connection reports `wal` for it; for a file in rollback form it reports its own default,
// `delete`.
QString modoDelDiario(const QString &path) {
    SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
    return QString::fromStdString(raw.execAndGet("PRAGMA journal_mode").getString());
}

} // namespace

class TestDiarioDeLaCola : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString path;

    void encolar(AppDatabase &db, const QString &id, const QString &kind = QStringLiteral("createOrder"),
                 std::optional<QString> target = std::nullopt) {
        auto r = esperar(
            db.enqueue(id, kind, QStringLiteral(R"({"clientRequestId":"%1"})").arg(id), target, kSello));
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
    }

private slots:
    void initTestCase() { instalarContador(); }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        path = dir->filePath(QStringLiteral("fogonaro_db.sqlite"));
    }

    void whileOpenTheFileWritesAheadAndAtRestItIsOneFile() {
        {
            AppDatabase db(path);
            encolar(db, QStringLiteral("A"));
            QCOMPARE(modoDelDiario(path), QStringLiteral("wal"));
            QVERIFY(QFile::exists(path + QStringLiteral("-wal")));
        }
        // The database object is gone by now, so these checks see what its closing left behind.
        // The same checks inside the block would find the log still in use.
        QCOMPARE(modoDelDiario(path), QStringLiteral("delete"));
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
        QVERIFY(!QFile::exists(path + QStringLiteral("-shm")));
        // Everything is in the one file.
        const QString copia = dir->filePath(QStringLiteral("copia.sqlite"));
        // Only the main file is copied, and under another name, so an entry left in a log beside
        // the original could not be read through the copy.
        QVERIFY(QFile::copy(path, copia));
        AppDatabase otra(copia);
        auto r = esperar(otra.pendingEntriesInOrder());
        QVERIFY(r.ok());
        QCOMPARE(r.valor->size(), 1);
        QCOMPARE(r.valor->at(0).id(), QStringLiteral("A"));
    }

    void whatMustSurviveAPowerCutIsSyncedAndNothingElse_data() {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<bool>("sincroniza");
        QTest::newRow("enqueue") << "enqueue" << true;
        QTest::newRow("discard") << "discardEntry" << true;
        QTest::newRow("retry") << "retryEntry" << true;
        QTest::newRow("removal after a send") << "markSynced" << false;
        QTest::newRow("removal and id rewrite") << "markSyncedAndRetarget" << false;
        QTest::newRow("refusal") << "markFailed" << false;
        QTest::newRow("server error count") << "countServerError" << false;
        QTest::newRow("cache") << "putCache" << false;
    }
    void whatMustSurviveAPowerCutIsSyncedAndNothingElse() {
        QFETCH(QString, operacion);
        QFETCH(bool, sincroniza);
        AppDatabase db(path);
        for (int i = 0; i < 20; ++i)
            encolar(db, QStringLiteral("E%1").arg(i));
        encolar(db, QStringLiteral("L"), QStringLiteral("addLines"), QStringLiteral("local-E0"));
        // Marks E0, E2 ... E18 as failed, which gives retryEntry ten failed entries to work on and
        // leaves the ten odd ones pending. With L, the queue holds 21 entries.
        for (int i = 0; i < 20; i += 2)
            QVERIFY(esperar(db.markFailed(QStringLiteral("E%1").arg(i), QStringLiteral("no"))).ok());

        // Ten operations of the kind: ten syncs at least, or none at all.
        const int antes = g_sincronizaciones;
        for (int i = 0; i < 10; ++i) {
            // Each pass takes a different entry: for i = 3 a retry uses E6, which was marked
            // failed, and the other operations that take an id use E7, still pending.
            const QString id = QStringLiteral("E%1").arg(operacion == "retryEntry" ? 2 * i : 2 * i + 1);
            Resultado<void> r;
            if (operacion == "enqueue")
                r = esperar(db.enqueue(QStringLiteral("N%1").arg(i), QStringLiteral("addPayment"),
                                       QStringLiteral("{}"), QStringLiteral("order-1"), kSello));
            else if (operacion == "discardEntry")
                r = esperar(db.discardEntry(id));
            else if (operacion == "retryEntry")
                r = esperar(db.retryEntry(id));
            else if (operacion == "markSynced")
                r = esperar(db.markSynced(id));
            else if (operacion == "markSyncedAndRetarget")
                r = esperar(
                    db.markSyncedAndRetarget(id, QStringLiteral("local-") + id, QStringLiteral("order-x")));
            else if (operacion == "markFailed")
                r = esperar(db.markFailed(id, QStringLiteral("rechazado")));
            else if (operacion == "countServerError") {
                // This call returns another result type, so only its error is carried into `r` for
                // the shared check below.
                auto c = esperar(db.countServerError(id));
                r.error = c.error;
            } else
                r = esperar(db.putCache(QStringLiteral("tables.%1").arg(i), QStringLiteral("[]")));
            QVERIFY2(!r.error, qPrintable(r.mensaje()));
        }
        // Taken before the read below and before `db` closes, so that neither can add to the
        // count. Setup is left out by the earlier snapshot. The bound is a minimum because one
        // commit may sync more than once.
        const int hechas = g_sincronizaciones - antes;
        if (sincroniza)
            QVERIFY2(hechas >= 10, qPrintable(QString::number(hechas)));
        else
            QCOMPARE(hechas, 0);

        // And the file still reads back what was done.
        auto todas = esperar(db.allEntries());
        QVERIFY(todas.ok());
        const qsizetype quedan = todas.valor->size();
        // From 21 entries, ten more make 31 and ten fewer make 11. The prefix test covers both
        // markSynced and markSyncedAndRetarget.
        if (operacion == "enqueue") QCOMPARE(quedan, 31);
        if (operacion == "discardEntry" || operacion.startsWith("markSynced")) QCOMPARE(quedan, 11);
    }
};

FOG_QTEST_GUILESS_MAIN(TestDiarioDeLaCola)
#include "tst_diario_de_la_cola.moc"
