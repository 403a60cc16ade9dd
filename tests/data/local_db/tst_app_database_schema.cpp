// The file's shape and its versions: what a new file holds, the ladder of upgrades from every
// older version (one transaction a rung, the queue kept), and files of a version or shape this
// program does not know, which are refused and left as they were.
#include "support/base_de_datos_de_prueba.h"

#include "support/await_task.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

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

int versionDelArchivo(const QString &path) {
    SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
    return raw.execAndGet("PRAGMA user_version").getInt();
}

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
// A file as version 2 left it: each change stamped with its tenant, none with a branch; the menu's
// copy under its keys of no restaurant.
const char *const kArchivoVersionDos =
    "CREATE TABLE key_value_cache (cache_key TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL, "
    "updated_at INTEGER NOT NULL);"
    "CREATE TABLE outbox_entries (sequence INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "id TEXT NOT NULL UNIQUE, kind TEXT NOT NULL, payload TEXT NOT NULL, target_id TEXT NULL, "
    "status TEXT NOT NULL DEFAULT 'pending', last_error TEXT NULL, attempts INTEGER NOT NULL DEFAULT 0, "
    "created_at INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "
    "tenant_id TEXT NULL, user_id TEXT NULL, server_errors INTEGER NOT NULL DEFAULT 0);"
    "INSERT INTO outbox_entries VALUES (3, 'pedido', 'createOrder', "
    "'{\"branchId\":\"branch-norte\",\"clientRequestId\":\"pedido\",\"lines\":[]}', NULL, 'pending', "
    "NULL, 0, 1700000003, 'tenant-demo', 'user-mesero', 0);"
    "INSERT INTO outbox_entries VALUES (5, 'lineas', 'addLines', '{\"lines\":[]}', 'local-pedido', "
    "'pending', NULL, 0, 1700000005, 'tenant-demo', 'user-mesero', 0);"
    "INSERT INTO outbox_entries VALUES (6, 'pago', 'addPayment', '{\"amount\":1}', 'local-pedido', "
    "'failed', 'Sin caja abierta', 0, 1700000006, 'tenant-demo', NULL, 2);"
    "INSERT INTO outbox_entries VALUES (8, 'otro', 'addPayment', '{\"amount\":2}', 'order-7', 'pending', "
    "NULL, 0, 1700000008, 'tenant-demo', 'user-cajero', 0);"
    "INSERT INTO outbox_entries VALUES (9, 'roto', 'createOrder', 'no es JSON', NULL, 'pending', NULL, 0, "
    "1700000009, 'tenant-demo', 'user-cajero', 0);"
    "INSERT INTO key_value_cache VALUES ('menu.categories', '[]', 1700000100);"
    "INSERT INTO key_value_cache VALUES ('menu.products', '[{\"id\":\"prod-gaseosa\"}]', 1700000100);"
    "INSERT INTO key_value_cache VALUES ('tables.branch-norte', '[]', 1700000200);"
    "PRAGMA user_version = 2;";

QStringList colaCrudaDeVersionUno() {
    return {"4 zeta pending -", "9 alfa failed Pedido no encontrado", "12 mu pending -",
            "15 beta failed Producto agotado"};
}

// Upgrades a test rehearses above the program's own ladder: the first gives every queued change the
// till it was made at, the second fills it and fails unless the first ran before it.
void agregarCaja(SQLite::Database &db) {
    db.exec("ALTER TABLE outbox_entries ADD COLUMN till_id TEXT NULL");
}
void llenarCaja(SQLite::Database &db) {
    db.exec("UPDATE outbox_entries SET till_id = 'caja-1'");
}
std::vector<PasoDeEsquema> pasosDeEnsayo(int cuantos) {
    const std::vector<PasoDeEsquema> todos = {agregarCaja, llenarCaja};
    return {todos.begin(), todos.begin() + cuantos};
}

enum class Falla { Excepcion, DiscoLleno };

// A rung that half does its work and then fails, the first time only: a column is added and every
// change marked failed before the failure, so a rollback that did not happen shows.
PasoDeEsquema fallaLaPrimeraVez(Falla falla, std::shared_ptr<int> veces) {
    return [falla, veces](SQLite::Database &db) {
        db.exec("ALTER TABLE outbox_entries ADD COLUMN device_id TEXT NULL");
        if ((*veces)++ > 0) return;
        db.exec("UPDATE outbox_entries SET status = 'failed', last_error = 'a medias'");
        if (falla == Falla::Excepcion) throw std::runtime_error("ensayo de un paso que falla");
        // The disk fills: the file may not grow by a single page.
        db.exec("PRAGMA max_page_count = 1");
        db.exec("INSERT INTO key_value_cache VALUES ('relleno', zeroblob(1000000), 0)");
    };
}

} // namespace

Q_DECLARE_METATYPE(Falla)

class TestAppDatabaseSchema : public BaseDeDatosDePrueba {
    Q_OBJECT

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

private slots:
    void freshMachineCreatesTheFileInDocuments() {
        // main() points HOME at an empty folder, so Documents does not exist yet either.
        const QString expected = QDir::home().filePath(QStringLiteral("Documents/fogonaro_db.sqlite"));
        QVERIFY(!QFile::exists(expected));
        AppDatabase db;
        QCOMPARE(db.filePath(), expected);
        QVERIFY(!QFile::exists(expected)); // nothing opens before the first use
        QSignalSpy counts(&db, &AppDatabase::outboxCountChanged);
        auto r = esperar(db.watchOutboxCount());
        QVERIFY2(r.ok(), qPrintable(r.mensaje()));
        QCOMPARE(*r.valor, 0);
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts.at(0).at(0).toInt(), 0);
        QVERIFY(QFile::exists(expected));
    }

    void schemaIsTheTopOfTheLadderWithBothTablesCacheFirst() {
        {
            AppDatabase db(path);
            QVERIFY(esperar(db.watchOutboxCount()).ok());
        }
        SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
        QCOMPARE(raw.execAndGet("PRAGMA user_version").getInt(), 3);
        QCOMPARE(AppDatabase::kSchemaVersion, 3);
        QCOMPARE(QString::fromStdString(raw.execAndGet("PRAGMA journal_mode").getString()),
                 QStringLiteral("delete"));
        QStringList tables;
        SQLite::Statement t(
            raw, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                 "ORDER BY rowid");
        while (t.executeStep())
            tables << QString::fromStdString(t.getColumn(0).getString());
        QCOMPARE(tables, (QStringList{"key_value_cache", "outbox_entries"}));

        QCOMPARE(forma(raw, "outbox_entries"),
                 (QStringList{"sequence INTEGER 1 - 1", "id TEXT 1 - 0", "kind TEXT 1 - 0",
                              "payload TEXT 1 - 0", "target_id TEXT 0 - 0", "status TEXT 1 'pending' 0",
                              "last_error TEXT 0 - 0", "attempts INTEGER 1 0 0",
                              "created_at INTEGER 1 CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER) 0",
                              "tenant_id TEXT 0 - 0", "user_id TEXT 0 - 0", "server_errors INTEGER 1 0 0",
                              "branch_id TEXT 0 - 0"}));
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
        SQLite::Database herramienta(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        herramienta.exec(AppDatabase::sqlCrearCola());
        QCOMPARE(forma(herramienta, "outbox_entries"), forma(programa, "outbox_entries"));
    }

    void fileOfAnotherSchemaIsNotTouched_data() {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QString>("why");
        QTest::newRow("newer version")
            << QByteArray("CREATE TABLE outbox_entries (x); PRAGMA user_version = 7;")
            << QStringLiteral("el archivo es de otra versión del programa (versión 7)");
        QTest::newRow("other columns")
            << QByteArray("CREATE TABLE key_value_cache (cache_key TEXT PRIMARY KEY, value TEXT, updated_at "
                          "INTEGER);"
                          "CREATE TABLE outbox_entries (id TEXT, body TEXT); PRAGMA user_version = 1;")
            << QStringLiteral("las tablas del archivo no son las esperadas");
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
        QCOMPARE(leer(path), before);
    }

    void anOlderFileClimbsToTheTopKeepingItsQueue_data() {
        QTest::addColumn<int>("subidoAntes"); // rehearsed steps a first run of a newer build climbed
        QTest::addColumn<int>("pasos");       // rehearsed steps of this run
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
            AppDatabase antes(path, pasosDeEnsayo(subidoAntes));
            QVERIFY(esperar(antes.watchOutboxCount()).ok());
            QCOMPARE(versionDelArchivo(path), AppDatabase::kSchemaVersion + subidoAntes);
        }

        AppDatabase db(path, pasosDeEnsayo(pasos));
        const auto todas = esperar(db.allEntries());
        QVERIFY2(todas.ok(), qPrintable(todas.mensaje()));
        QCOMPARE(porSecuencia(*todas.valor), colaDeVersionUno());
        QCOMPARE(ids(pending(db)), (QStringList{"zeta", "mu"}));
        // The menu's copy of no restaurant in particular is gone; a branch's tables are that branch's.
        QCOMPARE(esperar(db.readCacheEntry(QStringLiteral("menu.products"))).valor,
                 std::make_optional(std::optional<KeyValueCacheData>()));
        QCOMPARE(esperar(db.readCacheEntry(QStringLiteral("tables.branch-centro"))).valor,
                 std::optional(std::optional(KeyValueCacheData(QStringLiteral("tables.branch-centro"),
                                                               QStringLiteral("[]"),
                                                               QDateTime::fromSecsSinceEpoch(1700000200)))));
        QCOMPARE(versionDelArchivo(path), AppDatabase::kSchemaVersion + pasos);
        // The changes queued before the file knew tenants have none (nor a user, nor server errors, nor
        // a branch their bodies do not tell).
        QCOMPARE(columnasDeLaCola(path).mid(9, 4),
                 (QStringList{"tenant_id", "user_id", "server_errors", "branch_id"}));
        QCOMPARE(columnasDeLaCola(path).last(),
                 pasos == 0 ? QStringLiteral("branch_id") : QStringLiteral("till_id"));
        if (pasos == 2) {
            SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
            QCOMPARE(raw.execAndGet("SELECT COUNT(*) FROM outbox_entries WHERE till_id = 'caja-1'").getInt(),
                     4);
        }

        // The queue goes on where it was: a new change comes after the old ones, its sequence never reused.
        enqueueOk(db, "nuevo");
        const QVector<OutboxEntry> pendientes = pending(db);
        QCOMPARE(ids(pendientes), (QStringList{"zeta", "mu", "nuevo"}));
        QVERIFY(pendientes.last().sequence() > 15);
    }

    // Version 3 learns each change's branch from what it carries, so a server that names no tenant
    // still gets it as its restaurant's; nothing queued is lost or changed otherwise. The menu's copy
    // of no restaurant goes: shown to whoever signs in next, it could be another restaurant's.
    void aQueueOfVersionTwoLearnsItsBranchesAndTheMenuCopyOfNoRestaurantGoes() {
        plantar(path, kArchivoVersionDos);
        AppDatabase db(path);
        const auto todas = esperar(db.allEntries());
        QVERIFY2(todas.ok(), qPrintable(todas.mensaje()));
        QCOMPARE(versionDelArchivo(path), 3);
        const auto en = [](qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs); };
        const std::optional<QString> nada;
        const std::optional<QString> demo(QStringLiteral("tenant-demo"));
        const std::optional<QString> norte(QStringLiteral("branch-norte"));
        QCOMPARE(
            porSecuencia(*todas.valor),
            (QVector<OutboxEntry>{
                OutboxEntry(3, "pedido", "createOrder",
                            R"({"branchId":"branch-norte","clientRequestId":"pedido","lines":[]})", nada,
                            "pending", nada, 0, en(1700000003), demo, QStringLiteral("user-mesero"), 0,
                            norte),
                OutboxEntry(5, "lineas", "addLines", R"({"lines":[]})", QStringLiteral("local-pedido"),
                            "pending", nada, 0, en(1700000005), demo, QStringLiteral("user-mesero"), 0,
                            norte),
                OutboxEntry(6, "pago", "addPayment", R"({"amount":1})", QStringLiteral("local-pedido"),
                            "failed", QStringLiteral("Sin caja abierta"), 0, en(1700000006), demo, nada, 2,
                            norte),
                OutboxEntry(8, "otro", "addPayment", R"({"amount":2})", QStringLiteral("order-7"), "pending",
                            nada, 0, en(1700000008), demo, QStringLiteral("user-cajero"), 0, nada),
                OutboxEntry(9, "roto", "createOrder", "no es JSON", nada, "pending", nada, 0, en(1700000009),
                            demo, QStringLiteral("user-cajero"), 0, nada)}));
        QCOMPARE(esperar(db.readCache(QStringLiteral("menu.categories"))).valor,
                 std::make_optional(std::optional<QString>()));
        QCOMPARE(esperar(db.readCache(QStringLiteral("menu.products"))).valor,
                 std::make_optional(std::optional<QString>()));
        QCOMPARE(esperar(db.readCache(QStringLiteral("tables.branch-norte"))).valor,
                 std::optional(std::optional(QStringLiteral("[]"))));
    }

    void aNewFileClimbsTheWholeLadder() {
        AppDatabase db(path, pasosDeEnsayo(1));
        QCOMPARE(esperar(db.watchOutboxCount()).valor, std::optional<int>(0));
        QCOMPARE(versionDelArchivo(path), AppDatabase::kSchemaVersion + 1);
        QCOMPARE(columnasDeLaCola(path).last(), QStringLiteral("till_id"));
        enqueueOk(db, "a");
        QCOMPARE(ids(pending(db)), QStringList{"a"});
    }

    void aFailingStepLeavesTheFileOnTheRungBelow_data() {
        QTest::addColumn<int>("pasosBuenos"); // rehearsed steps that work, below the failing one
        QTest::addColumn<Falla>("falla");
        QTest::addColumn<QString>("causa");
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
        auto veces = std::make_shared<int>(0);
        escalera.push_back(fallaLaPrimeraVez(falla, veces));
        const int abajo = AppDatabase::kSchemaVersion + pasosBuenos;
        AppDatabase db(path, std::move(escalera));

        auto w = esperar(db.enqueue(QStringLiteral("nuevo"), QStringLiteral("createOrder"),
                                    QStringLiteral("{}"), {}, kSello));
        QVERIFY(w.lanzo<DatabaseException>());
        QCOMPARE(
            w.mensaje(),
            QStringLiteral("No se pudo guardar el cambio en este equipo: no se pudo actualizar el archivo "
                           "a la versión %1%2 (%3).")
                .arg(QString::number(abajo + 1), causa, QDir::toNativeSeparators(path)));
        QCOMPARE(versionDelArchivo(path), abajo);
        QCOMPARE(colaCruda(path), colaCrudaDeVersionUno());
        QVERIFY(!columnasDeLaCola(path).contains(QStringLiteral("device_id")));
        {
            // The tables' copy; the menu's went with the program's own rungs, the filler with the rollback.
            SQLite::Database raw(path.toStdString(), SQLite::OPEN_READONLY);
            QCOMPARE(QString::fromStdString(
                         raw.execAndGet("SELECT group_concat(cache_key) FROM key_value_cache").getString()),
                     QStringLiteral("tables.branch-centro"));
        }

        // The next open climbs on from the rung it stayed on, and the queue is all there.
        enqueueOk(db, "nuevo");
        QCOMPARE(versionDelArchivo(path), abajo + 1);
        QCOMPARE(columnasDeLaCola(path).last(), QStringLiteral("device_id"));
        QCOMPARE(porSecuencia(all(db)).mid(0, 4), colaDeVersionUno());
        QCOMPARE(ids(pending(db)), (QStringList{"zeta", "mu", "nuevo"}));
    }
};

int main(int argc, char **argv) {
    return BaseDeDatosDePrueba::enCasaVacia<TestAppDatabaseSchema>(argc, argv);
}

#include "tst_app_database_schema.moc"
