// The outbox and the cache through AppDatabase's statements: what each one writes and reads, in
// the order they were called, and a queued change that survives the program being cut off.
#include "support/base_de_datos_de_prueba.h"

#include "support/await_task.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// First argument of the child run. The test about the process dying starts this same binary with
// it, followed by the database path and the id to queue, and main() looks for it before setting up
// any test.
const char *const kHijo = "--encolar-y-terminar";

// The child run of this binary: queues one entry and dies at once, without closing anything, the
// way a program is cut off right after it said "queued".
int encolarYTerminar(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The flag, the file and the id make four arguments with the program's name. This 2, and the 3
    // for an enqueue that failed, reach the parent as the exit code, where it expects 0.
    if (argc < 4) return 2;
    AppDatabase db(QString::fromLocal8Bit(argv[2]));
    auto r =
        esperar(db.enqueue(QString::fromLocal8Bit(argv[3]), QStringLiteral("addPayment"),
                           QStringLiteral(R"({"method":"CASH","amount":5000})"), QStringLiteral("order-7"),
                           SelloDeCola{QStringLiteral("tenant-demo"), QStringLiteral("user-cajero")}));
    if (!r.ok()) return 3;
    // _Exit runs no destructors and no exit handlers, so db is never closed. A plain return would
    // destroy it, and SQLite normally folds the log into the file and deletes it when the last
    // connection closes, leaving the parent no "-wal" file to find. The 0 tells the parent that
    // the enqueue had already succeeded.
    std::_Exit(0);
}

} // namespace

// Tests of single statements, each run against the file at path. Several compare the whole queue,
// so they rely on starting without rows from another test. Results come back through esperar(),
// which holds either the value or the exception of the awaited task.
class TestAppDatabaseStatements : public BaseDeDatosDePrueba {
    Q_OBJECT

    OutboxEntry entradaDe(AppDatabase &db, const QString &id) {
        // Searches the whole table, failed changes included, where pending() would miss them. An
        // id that is not there gives a default-constructed entry and no error, so the caller
        // notices only through the fields it compares.
        for (const OutboxEntry &e : all(db))
            if (e.id() == id) return e;
        return {};
    }

private slots:
    void everyChangeCarriesWhoseItIs() {
        AppDatabase db(path);
        enqueueOk(db, "a", "createOrder", "{}", {}, SelloDeCola{"tenant-demo", "user-mesero"});
        // The empty user is stored as no user at all: it must read back as nullopt below, not as
        // an empty string.
        enqueueOk(db, "b", "addLines", "{}", QStringLiteral("local-a"), SelloDeCola{"tenant-otro", ""});
        // The first stamp stays, like the first payload.
        enqueueOk(db, "a", "createOrder", "{}", {}, SelloDeCola{"tenant-otro", "user-x"});
        const QVector<OutboxEntry> entries = pending(db);
        // The repeated "a" neither adds a row nor moves the change to the back of the queue.
        QCOMPARE(ids(entries), (QStringList{"a", "b"}));
        QCOMPARE(entries[0].tenantId(), std::optional<QString>(QStringLiteral("tenant-demo")));
        QCOMPARE(entries[0].userId(), std::optional<QString>(QStringLiteral("user-mesero")));
        QCOMPARE(entries[1].tenantId(), std::optional<QString>(QStringLiteral("tenant-otro")));
        QCOMPARE(entries[1].userId(), std::nullopt);
        QCOMPARE(entries[0].serverErrors(), 0);
        QCOMPARE(entries[0].branchId(), std::nullopt);

        // A server that names no tenant: the order's branch says whose the change is.
        enqueueOk(db, "d", "addPayment", "{}", QStringLiteral("order-1"),
                  SelloDeCola{"", "user-mesero", "branch-centro"});
        const OutboxEntry d = entradaDe(db, "d");
        QCOMPARE(d.branchId(), std::optional<QString>(QStringLiteral("branch-centro")));
        QCOMPARE(d.tenantId(), std::nullopt);
        QCOMPARE(d.userId(), std::optional<QString>(QStringLiteral("user-mesero")));

        // Nobody can tell which restaurant a change of neither a tenant nor a branch is for: it is not
        // queued.
        auto sin = esperar(db.enqueue("c", "createOrder", "{}", {}, SelloDeCola{"", "user-mesero"}));
        QVERIFY(sin.lanzo<DatabaseException>());
        QCOMPARE(sin.mensaje(), QStringLiteral("No se pudo guardar el cambio en este equipo: no se sabe de "
                                               "qué restaurante es el cambio."));
        // Read with all() and not pending(), so a refused "c" would show here whatever status it
        // had been stored with.
        QCOMPARE(ids(all(db)), (QStringList{"a", "b", "d"}));
    }

    // Stamping gives a tenant only to changes that have neither a tenant nor a branch. The four
    // planted ones qualify, since they were queued before the file knew tenants and their bodies
    // name no branch; the two queued here do not.
    void unownedChangesAreStampedOnceAndOthersKeepTheirs() {
        plantar(path, kArchivoVersionUno);
        AppDatabase db(path);
        enqueueOk(db, "propio", "createOrder", "{}", {}, SelloDeCola{"tenant-otro", "user-x"});
        // A branch says whose it is already.
        enqueueOk(db, "de-sede", "createOrder", "{}", {}, SelloDeCola{"", "user-y", "branch-otra"});
        QVERIFY(esperar(db.stampUnownedEntries(QStringLiteral("tenant-demo"))).ok());
        // The first call left nothing unowned, so this one succeeds and changes nothing:
        // "tenant-tercero" must appear nowhere in the map.
        QVERIFY(esperar(db.stampUnownedEntries(QStringLiteral("tenant-tercero"))).ok());
        QMap<QString, QString> duenos;
        for (const OutboxEntry &e : all(db))
            duenos.insert(e.id(), e.tenantId().value_or("-") + "/" + e.userId().value_or("-"));
        // "tenant/user" for each id, with "-" for none. The old changes keep "-" as their user,
        // because stamping fills in the tenant alone, and the failed ones (alfa, beta) are stamped
        // like the pending ones.
        QCOMPARE(duenos, (QMap<QString, QString>{{"zeta", "tenant-demo/-"},
                                                 {"alfa", "tenant-demo/-"},
                                                 {"mu", "tenant-demo/-"},
                                                 {"beta", "tenant-demo/-"},
                                                 {"propio", "tenant-otro/user-x"},
                                                 {"de-sede", "-/user-y"}}));
    }

    void serverErrorsAreCountedUntilAnotherAnswer() {
        AppDatabase db(path);
        enqueueOk(db, "a");
        enqueueOk(db, "b");
        // The call returns the count after adding one, and each change has its own: two errors of
        // "a" leave the first of "b" at 1.
        QCOMPARE(esperar(db.countServerError("a")).valor, std::optional<int>(1));
        QCOMPARE(esperar(db.countServerError("a")).valor, std::optional<int>(2));
        QCOMPARE(esperar(db.countServerError("b")).valor, std::optional<int>(1));
        {
            // Kept in the file: a restart does not start the count again.
            AppDatabase otra(path);
            // A second object on the same file while db is still open: it answers 3, the 2 that db
            // stored plus one, so the count cannot live in the memory of either object.
            QCOMPARE(esperar(otra.countServerError("a")).valor, std::optional<int>(3));
        }
        // Clearing takes "a" from 3 back to 0, so the next error counts as 1. "b" keeps its own 1,
        // as the map at the end shows.
        QVERIFY(esperar(db.clearServerErrors("a")).ok());
        QCOMPARE(esperar(db.countServerError("a")).valor, std::optional<int>(1));
        // An id that is not queued is no error: the answer is 0 and no row is made for it, so the
        // map below has just two keys.
        QCOMPARE(esperar(db.countServerError("nadie")).valor, std::optional<int>(0));
        QMap<QString, int> cuentas;
        for (const OutboxEntry &e : all(db))
            cuentas.insert(e.id(), e.serverErrors());
        QCOMPARE(cuentas, (QMap<QString, int>{{"a", 1}, {"b", 1}}));
    }

    void aRetriedChangeIsPendingAgainWithACleanSlate() {
        AppDatabase db(path);
        enqueueOk(db, "a");
        enqueueOk(db, "b");
        enqueueOk(db, "c");
        // "a" will be failed with one server error and "c" pending with one. Retrying both tells
        // apart a retry that resets a failed change from one that must leave a pending change
        // alone.
        QVERIFY(esperar(db.countServerError("a")).ok());
        QVERIFY(esperar(db.countServerError("c")).ok());
        QVERIFY(esperar(db.markFailed("a", "Error de red (500)")).ok());
        QVERIFY(esperar(db.retryEntry("a")).ok());
        QVERIFY(esperar(db.retryEntry("c")).ok()); // pending: left as it is
        const QVector<OutboxEntry> entries = porSecuencia(all(db));
        // "a" comes first again: a retry keeps the change's sequence, so it does not go behind
        // those queued after it.
        QCOMPARE(ids(pending(db)), (QStringList{"a", "b", "c"}));
        QCOMPARE(entries[0].lastError(), std::nullopt);
        QCOMPARE(entries[0].serverErrors(), 0);
        // Index 2 is "c", by order of sequence. Its count is still 1 because the retry found it
        // pending and did not reset it.
        QCOMPARE(entries[2].serverErrors(), 1);
    }

    // Changes point at an order that has no server id yet as "local-" plus the id of its
    // createOrder. Discarding looks for that exact target, and only when the discarded change is a
    // createOrder.
    void discardingAnOrderFailsWhatWaitsForIt() {
        AppDatabase db(path);
        enqueueOk(db, "A", "createOrder", "{}");
        enqueueOk(db, "L", "addLines", "{}", QStringLiteral("local-A"));
        enqueueOk(db, "P", "addPayment", "{}", QStringLiteral("local-A"));
        enqueueOk(db, "Q", "addPayment", "{}", QStringLiteral("local-B"));
        enqueueOk(db, "R", "addPayment", "{}", QStringLiteral("A")); // a server id that happens to match
        enqueueOk(db, "X", "addLines", "{}", QStringLiteral("local-L"));
        // P fails for a reason of its own before its order is discarded, so the final list shows
        // whether the discard writes over that message.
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
        // L and A are gone. P names local-A but had failed already and keeps its message; Q names
        // another order, R has the bare "A" without the prefix, and X names a batch of lines, so
        // those three stay pending.
        QCOMPARE(estado,
                 (QStringList{"P failed Producto agotado", "Q pending -", "R pending -", "X pending -"}));
        // Read without awaiting anything: the object keeps the count up to date after its writes.
        // Six queued less two discarded is 4, the failed P included.
        QCOMPARE(db.outboxCount(), 4);
    }

    void pendingComeInEnqueueOrder() {
        AppDatabase db(path);
        // The ids are out of alphabetical order on purpose: sorted by id they would come as alfa,
        // mu, zeta, so the list below can only match if the sequence decides.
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
        std::vector<QCoro::Task<void>> tasks;
        QStringList expected;
        for (int i = 0; i < 20; ++i) {
            // Ids run down from e19 to e0, so an order taken from the id, rising as text or as a
            // number, would not match the order of the calls.
            const QString id = QStringLiteral("e%1").arg(19 - i);
            expected << id;
            // The task is kept, not awaited: all 22 operations are called before the first result
            // is waited for, which leaves their order to AppDatabase.
            tasks.push_back(db.enqueue(id, QStringLiteral("createOrder"), QStringLiteral("{}"), {}, kSello));
        }
        // Both calls on e5 need its enqueue to have run before them. Had they run earlier they
        // would have found no row and done nothing, and e5 would still be pending at the end.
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
        // Other amount and other order under the same id: the repeat is ignored as a whole, so
        // neither field may leak into the row already queued.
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
        // Found by id, so the check does not depend on the order in which all() returns the rows.
        const auto failed =
            std::find_if(entries.begin(), entries.end(), [](auto &e) { return e.id() == "a"; });
        QCOMPARE(failed->status(), QStringLiteral("failed"));
        QCOMPARE(failed->lastError(), std::optional<QString>(QStringLiteral("Producto agotado")));
        QCOMPARE(failed->attempts(), 0);
        // The count is of rows in the table, not of pending changes: the failed "a" still counts.
        QCOMPARE(esperar(db.watchOutboxCount()).valor, std::optional<int>(2));
    }

    // The numbers pick the case in the switch of the test below; 3 is the one that lands in its
    // default, so a new row needs a case of its own.
    void unknownIdsChangeNothing_data() {
        QTest::addColumn<int>("operation");
        QTest::newRow("markFailed") << 0;
        QTest::newRow("markSynced") << 1;
        QTest::newRow("discardEntry") << 2;
        QTest::newRow("markSyncedAndRetarget") << 3;
    }

    void unknownIdsChangeNothing() {
        QFETCH(int, operation);
        AppDatabase db(path);
        // The change waits for "local-x" while the retarget below asks for "local-y", so neither
        // the id nor the target of that call matches anything.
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
        QCOMPARE(all(db), before);
    }

    void markSyncedAndDiscardRemove() {
        AppDatabase db(path);
        enqueueOk(db, "a");
        enqueueOk(db, "b");
        enqueueOk(db, "c");
        // A synced change is deleted and not kept under another status, which is why only "b" is
        // left at the end.
        QVERIFY(esperar(db.markSynced(QStringLiteral("a"))).ok());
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
        // P is failed beforehand to show that retargeting reaches failed changes too: a later
        // retry of P will then name the order by its server id.
        QVERIFY(esperar(db.markFailed(QStringLiteral("P"), QStringLiteral("x"))).ok());
        // Created after the setup, so it records only what the next call announces.
        QSignalSpy counts(&db, &AppDatabase::outboxCountChanged);
        QVERIFY(esperar(db.markSyncedAndRetarget(QStringLiteral("A"), QStringLiteral("local-A"),
                                                 QStringLiteral("order-42")))
                    .ok());
        // Removing A and moving L and P are announced as one write: a single signal, with the 3
        // changes left of 4.
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts.at(0).at(0).toInt(), 3);
        QMap<QString, QString> targets;
        for (const OutboxEntry &e : all(db))
            targets.insert(e.id(), e.targetId().value_or(QStringLiteral("-")));
        QCOMPARE(targets, (QMap<QString, QString>{{"L", "order-42"}, {"P", "order-42"}, {"Q", "local-B"}}));
    }

    void countFollowsEveryWrite() {
        AppDatabase db(path);
        // Must be in place before the first use of the database, because the initial 0 is
        // announced as well and is the first value expected below.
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
        // In order: 0 from the first read, 1 and 2 for "a" and "b", 2 for the ignored repeat, 2
        // for the failure, which keeps the row, 1 after the sync and 0 after the discard. The
        // cache write adds no signal.
        QCOMPARE(seen, (QList<int>{0, 1, 2, 2, 2, 1, 0}));
        QCOMPARE(db.outboxCount(), 0);
    }

    void createdAtIsFilledByTheDatabase() {
        AppDatabase db(path);
        // Taken in whole seconds like the stored time. With milliseconds, a change queued at 4.7 s
        // and stored as 4 would seem older than a start of 4.6 s.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        enqueueOk(db, "a");
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        // value(0) gives a default entry if the list is empty, where an index would read out of
        // range.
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
        // Two layers: the outer optional says that the read itself gave an answer, the inner
        // nullopt that this key was never written.
        QCOMPARE(*nunca.valor, std::nullopt);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QVERIFY(esperar(db.putCache(QStringLiteral("tables.branch-centro"), QStringLiteral("[1]"))).ok());
        QVERIFY(esperar(db.putCache(QStringLiteral("tables.branch-centro"), QStringLiteral("[1,2]"))).ok());
        // The ñ checks that text outside ASCII comes back unchanged.
        QVERIFY(
            esperar(db.putCache(QStringLiteral("menu.products"), QStringLiteral("{\"ñ\":\"ajiaco\"}"))).ok());
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        const auto tables = esperar(db.readCache(QStringLiteral("tables.branch-centro")));
        QVERIFY2(tables.ok(), qPrintable(tables.mensaje()));
        QCOMPARE(*tables.valor, std::optional<QString>(QStringLiteral("[1,2]")));
        const auto entry = esperar(db.readCacheEntry(QStringLiteral("menu.products")));
        QVERIFY(entry.ok() && entry.valor->has_value());
        const KeyValueCacheData &data = **entry.valor;
        // The entry's own time is passed back in, so this compares only the key and the value; the
        // time is checked against the before and after window next.
        QCOMPARE(data, KeyValueCacheData(QStringLiteral("menu.products"),
                                         QStringLiteral("{\"ñ\":\"ajiaco\"}"), data.updatedAt()));
        QVERIFY(data.updatedAt().toSecsSinceEpoch() >= before &&
                data.updatedAt().toSecsSinceEpoch() <= after);
        QCOMPARE(data.updatedAt().time().msec(), 0);
        SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
        // Three writes under two keys leave two rows: the second write of the tables replaced the
        // first.
        QCOMPARE(raw.execAndGet("SELECT COUNT(*) FROM key_value_cache").getInt(), 2);
    }

    void aNewDatabaseObjectFindsTheQueue() {
        QVector<OutboxEntry> before;
        {
            AppDatabase db(path);
            enqueueOk(db, "A", "createOrder", R"({"clientRequestId":"A"})");
            enqueueOk(db, "L", "addLines", R"({"lines":[]})", QStringLiteral("local-A"));
            QVERIFY(esperar(db.markFailed(QStringLiteral("L"), QStringLiteral("Pedido no encontrado"))).ok());
            before = all(db);
        }
        AppDatabase again(path);
        // The first object was destroyed at the end of its block, so this list can only come from
        // the file. Whole entries are compared, with their sequence, status and error.
        QCOMPARE(all(again), before);
        QCOMPARE(ids(pending(again)), QStringList{"A"});
    }

    void aQueuedChangeSurvivesTheProcessDyingRightAfter() {
        QProcess child;
        // Lets the child's own output appear in this test's, where a failed enqueue can be traced.
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kHijo), path, QStringLiteral("P-1")});
        QVERIFY(child.waitForFinished(30000));
        // Checked before the code, which means nothing after a crash. _Exit counts as a normal
        // exit, so 0 proves that the child got past its enqueue.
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
};

int main(int argc, char **argv) {
    // Has to come before enCasaVacia(), or the child would run the test suite instead of queueing
    // its one change. The child skips that setup and so gets the database path as an argument.
    if (argc >= 2 && qstrcmp(argv[1], kHijo) == 0) return encolarYTerminar(argc, argv);
    return BaseDeDatosDePrueba::enCasaVacia<TestAppDatabaseStatements>(argc, argv);
}

#include "tst_app_database_statements.moc"
