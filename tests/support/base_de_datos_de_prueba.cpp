/*
 * Supplies database tests with a fresh folder, a ready-made old database file and short calls to
 * the asynchronous queue. The queue helpers run each AppDatabase task to its end through esperar,
 * so a test reads as plain sequential code. The path must be set by init before a test uses it to
 * open or plant a file.
 */
#include "support/base_de_datos_de_prueba.h"

#include "support/await_task.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>

// The inserts name no columns, so their values must follow the column order of the CREATE TABLE
// statements. Sequences 4, 9, 12 and 15 leave gaps, and their ids zeta, alfa, mu and beta are not
// alphabetical, so sorting by id gives a visibly different order.
const char *const BaseDeDatosDePrueba::kArchivoVersionUno =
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

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray BaseDeDatosDePrueba::leer(const QString &archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the file if needed and runs all the statements in the script. The connection closes on
// return, and a failing statement throws SQLite::Exception.
void BaseDeDatosDePrueba::plantar(const QString &archivo, const char *sql) {
    SQLite::Database raw(archivo.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    raw.exec(sql);
}

QVector<OutboxEntry> BaseDeDatosDePrueba::porSecuencia(QVector<OutboxEntry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const OutboxEntry &a, const OutboxEntry &b) { return a.sequence() < b.sequence(); });
    return entries;
}

QStringList BaseDeDatosDePrueba::ids(const QVector<OutboxEntry> &entries) {
    QStringList out;
    for (const OutboxEntry &e : entries)
        out << e.id();
    return out;
}

// A failed QVERIFY2 returns only from this helper, so the calling test is marked as failed but
// keeps running.
void BaseDeDatosDePrueba::enqueueOk(AppDatabase &db, const QString &id, const QString &kind,
                                    const QString &payload, std::optional<QString> target,
                                    const SelloDeCola &sello) {
    auto r = esperar(db.enqueue(id, kind, payload, std::move(target), sello));
    QVERIFY2(r.ok(), qPrintable(r.mensaje()));
}

// An error also yields an empty list, so the warning is what tells a failed read from an empty
// queue.
QVector<OutboxEntry> BaseDeDatosDePrueba::pending(AppDatabase &db) {
    auto r = esperar(db.pendingEntriesInOrder());
    if (!r.ok()) qWarning() << r.mensaje();
    return r.ok() ? *r.valor : QVector<OutboxEntry>();
}

QVector<OutboxEntry> BaseDeDatosDePrueba::all(AppDatabase &db) {
    auto r = esperar(db.allEntries());
    if (!r.ok()) qWarning() << r.mensaje();
    return r.ok() ? *r.valor : QVector<OutboxEntry>();
}

void BaseDeDatosDePrueba::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // This only composes the name; no database file exists yet.
    path = dir->filePath(QStringLiteral("fogonaro_db.sqlite"));
}
