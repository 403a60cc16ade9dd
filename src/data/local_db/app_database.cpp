#include "data/local_db/app_database.h"

#include "core/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QStandardPaths>
#include <QStringList>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <coroutine>
#include <mutex>
#include <type_traits>

namespace {

const char *const kFileName = "fogonaro_db.sqlite";

const char *const kCreateCache = "CREATE TABLE key_value_cache ("
                                 "cache_key TEXT NOT NULL PRIMARY KEY, "
                                 "value TEXT NOT NULL, "
                                 "updated_at INTEGER NOT NULL)";
const char *const kCreateOutbox =
    "CREATE TABLE outbox_entries ("
    "sequence INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "id TEXT NOT NULL UNIQUE, "
    "kind TEXT NOT NULL, "
    "payload TEXT NOT NULL, "
    "target_id TEXT NULL, "
    "status TEXT NOT NULL DEFAULT 'pending', "
    "last_error TEXT NULL, "
    "attempts INTEGER NOT NULL DEFAULT 0, "
    "created_at INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)))";

// Version 2's columns, in the order its step adds them.
const char *const kColumnasVersionDos[] = {"tenant_id TEXT NULL", "user_id TEXT NULL",
                                           "server_errors INTEGER NOT NULL DEFAULT 0"};

// The outbox as the top of the ladder leaves it, in one statement (for tools; see sqlCrearCola).
const char *const kCreateOutboxActual =
    "CREATE TABLE outbox_entries ("
    "sequence INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "id TEXT NOT NULL UNIQUE, "
    "kind TEXT NOT NULL, "
    "payload TEXT NOT NULL, "
    "target_id TEXT NULL, "
    "status TEXT NOT NULL DEFAULT 'pending', "
    "last_error TEXT NULL, "
    "attempts INTEGER NOT NULL DEFAULT 0, "
    "created_at INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), "
    "tenant_id TEXT NULL, "
    "user_id TEXT NULL, "
    "server_errors INTEGER NOT NULL DEFAULT 0, "
    "branch_id TEXT NULL)";

const char *const kSelectOutbox =
    "SELECT sequence, id, kind, payload, target_id, status, last_error, attempts, "
    "created_at, tenant_id, user_id, server_errors, branch_id FROM outbox_entries";

// Version 1: both tables, the cache first.
void crearVersionUno(SQLite::Database &db) {
    db.exec(kCreateCache);
    db.exec(kCreateOutbox);
}

// Version 2: whose each change is (tenant and user, unknown for the changes already queued) and how
// many drains in a row met a server error on it.
void crearVersionDos(SQLite::Database &db) {
    for (const char *columna : kColumnasVersionDos)
        db.exec(std::string("ALTER TABLE outbox_entries ADD COLUMN ") + columna);
}

// The branch a stored order-creation body names, if it names one.
std::optional<QString> sucursalDelCuerpo(const std::string &payload) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(payload));
    const QJsonValue v = doc.object().value(QLatin1String("branchId"));
    if (!v.isString() || v.toString().isEmpty()) return std::nullopt;
    return v.toString();
}

// Version 3: the branch of each change's order, which says whose restaurant it is even when the user
// record names no tenant. The changes already queued get it from what they carry: an order's own body,
// and for lines and payments of an order created here, that order's. A change for an order the server
// already had names no branch; it keeps going by its tenant. The menu's copy was kept under keys of no
// restaurant at all: it is dropped, never shown to whoever signs in next.
void crearVersionTres(SQLite::Database &db) {
    db.exec("ALTER TABLE outbox_entries ADD COLUMN branch_id TEXT NULL");
    QHash<QString, QString> sucursalDelPedido;
    {
        SQLite::Statement q(db, "SELECT id, payload FROM outbox_entries WHERE kind = 'createOrder'");
        while (q.executeStep())
            if (std::optional<QString> b = sucursalDelCuerpo(q.getColumn(1).getString()))
                sucursalDelPedido.insert(QString::fromStdString(q.getColumn(0).getString()), *b);
    }
    SQLite::Statement poner(db, "UPDATE outbox_entries SET branch_id = ? WHERE id = ? OR target_id = ?");
    for (auto it = sucursalDelPedido.cbegin(); it != sucursalDelPedido.cend(); ++it) {
        poner.bind(1, it.value().toStdString());
        poner.bind(2, it.key().toStdString());
        poner.bind(3, (QStringLiteral("local-") + it.key()).toStdString());
        poner.exec();
        poner.reset();
    }
    db.exec("DELETE FROM key_value_cache WHERE cache_key IN ('menu.categories', 'menu.products')");
}

// The ladder: rung i takes a file of version i to version i + 1, so an empty file climbs it all. A new
// version is one more function here and kSchemaVersion raised by one; files of every older version
// climb to it on their next open.
const PasoDeEsquema kEscalera[] = {crearVersionUno, crearVersionDos, crearVersionTres};
static_assert(std::extent_v<decltype(kEscalera)> == AppDatabase::kSchemaVersion,
              "kSchemaVersion is the top of the ladder");

// A file that is not of our schema: never written to, reported like any other failure.
class EsquemaAjeno : public std::runtime_error {
public:
    explicit EsquemaAjeno(const QString &why) : std::runtime_error(why.toStdString()) {}
};

// A rung that failed: its transaction was rolled back and the file stays at the version below.
class PasoFallido : public std::runtime_error {
public:
    PasoFallido(int hacia, int sqliteCode, const std::string &why)
        : std::runtime_error(why), m_hacia(hacia), m_code(sqliteCode) {}
    [[nodiscard]] int hacia() const { return m_hacia; }
    [[nodiscard]] int sqliteCode() const { return m_code; }

private:
    int m_hacia;
    int m_code;
};

std::string utf8(const QString &s) {
    return s.toStdString();
}
QString texto(const SQLite::Column &c) {
    return QString::fromStdString(c.getString());
}
std::optional<QString> textoOpcionalDeColumna(const SQLite::Column &c) {
    if (c.isNull()) return std::nullopt;
    return texto(c);
}

// SQLite's temporary files go to the operating system's temporary folder. Done once, before the
// first connection: the Windows call is the documented replacement of the old global variable, and
// the Unix build reads SQLITE_TMPDIR when the library initialises.
void fijarCarpetaTemporal() {
    static std::once_flag once;
    std::call_once(once, [] {
        const QString temp = QDir::tempPath();
#ifdef Q_OS_WIN
        const int rc = sqlite3_win32_set_directory8(SQLITE_WIN32_TEMP_DIRECTORY_TYPE,
                                                    QDir::toNativeSeparators(temp).toUtf8().constData());
        if (rc != SQLITE_OK) qCWarning(lcDb) << "no se pudo fijar la carpeta temporal de SQLite:" << rc;
#else
        if (qEnvironmentVariableIsEmpty("SQLITE_TMPDIR")) qputenv("SQLITE_TMPDIR", QFile::encodeName(temp));
#endif
    });
}

OutboxEntry leerEntrada(SQLite::Statement &q) {
    return OutboxEntry(q.getColumn(0).getInt64(), texto(q.getColumn(1)), texto(q.getColumn(2)),
                       texto(q.getColumn(3)), textoOpcionalDeColumna(q.getColumn(4)), texto(q.getColumn(5)),
                       textoOpcionalDeColumna(q.getColumn(6)), q.getColumn(7).getInt(),
                       QDateTime::fromSecsSinceEpoch(q.getColumn(8).getInt64()),
                       textoOpcionalDeColumna(q.getColumn(9)), textoOpcionalDeColumna(q.getColumn(10)),
                       q.getColumn(11).getInt(), textoOpcionalDeColumna(q.getColumn(12)));
}

QStringList columnasDe(SQLite::Database &db, const QString &table) {
    SQLite::Statement q(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
    q.bind(1, utf8(table));
    QStringList names;
    while (q.executeStep())
        names << texto(q.getColumn(0));
    return names;
}

int versionDe(SQLite::Database &db) {
    return db.execAndGet("PRAGMA user_version").getInt();
}

QString deOtraVersion(int version) {
    return QStringLiteral("el archivo es de otra versión del programa (versión %1)").arg(version);
}

} // namespace

QString DatabaseException::causa(int code) {
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
        return QStringLiteral("no se pudo abrir ni crear el archivo");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("el archivo o su carpeta no admite escritura");
    case SQLITE_FULL:
        return QStringLiteral("el disco está lleno");
    case SQLITE_NOTADB:
        return QStringLiteral("el archivo está dañado o no es una base de datos");
    case SQLITE_CORRUPT:
        return QStringLiteral("el archivo está dañado");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("el archivo está en uso por otro programa");
    case SQLITE_IOERR:
        return QStringLiteral("falló la lectura o la escritura en el disco");
    case SQLITE_NOMEM:
        return QStringLiteral("no hay memoria suficiente");
    default:
        return QStringLiteral("error %1 de la base de datos").arg(code);
    }
}

// The connection and everything done with it; used only on the worker thread.
class AppDatabase::Conexion {
public:
    Conexion(QString path, std::vector<PasoDeEsquema> escalera)
        : m_path(std::move(path)), m_escalera(std::move(escalera)) {}
    // At rest the file goes back to the rollback journal: one file holds everything, so a copy of the
    // folder, or a folder that has become read-only, still reads the queue whole. A program that dies
    // first leaves the log beside the file, and the next open replays it.
    ~Conexion() {
        if (!m_db || !m_wal) return;
        try {
            m_db->exec("PRAGMA journal_mode = DELETE");
        } catch (const std::exception &e) {
            qCWarning(lcDb) << "el archivo queda con su diario anticipado:" << e.what() << m_path;
        }
    }

    [[nodiscard]] const QString &path() const { return m_path; }

    // Opens on first use; after a failure the next call tries again from the start.
    SQLite::Database &db() {
        if (!m_db) {
            try {
                abrir();
            } catch (...) {
                m_db.reset();
                throw;
            }
        }
        return *m_db;
    }

    int contar() {
        SQLite::Statement q(db(), "SELECT COUNT(id) FROM outbox_entries");
        return q.executeStep() ? q.getColumn(0).getInt() : 0;
    }

private:
    [[nodiscard]] int cima() const { return int(m_escalera.size()); }

    void abrir() {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        m_db = std::make_unique<SQLite::Database>(utf8(m_path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                  5000);
        SQLite::Database &db = *m_db;
        // Read before anything is set, so a file of a newer program stays byte for byte as it was.
        const int version = versionDe(db);
        if (version > cima()) throw EsquemaAjeno(deOtraVersion(version));
        comprobarTablas(db, version);
        // Only a file known to be ours changes its journal (the switch rewrites the header). With the
        // write-ahead log a commit that need not survive a power cut costs a write, not a sync: the
        // drain removes each sent entry that way, because a removal lost with the power only sends the
        // entry again, and its clientRequestId gets the same answer. What must survive is synced at
        // its commit (see duradero); where the log cannot be used, every commit is.
        try {
            m_wal = db.execAndGet("PRAGMA journal_mode = WAL").getString() == "wal";
        } catch (const SQLite::Exception &e) {
            // A folder that takes no new files (the log lives beside the file): the queue can still be
            // read, and every write fails with its own clear message.
            qCInfo(lcDb) << "sin diario anticipado:" << e.getExtendedErrorCode() << e.what() << m_path;
            m_wal = false;
        }
        db.exec(m_wal ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
        subir(db, version);
    }

public:
    // Runs `escritura` so that its commit is on disk before it returns: a queued change must be
    // there before the interface calls it queued. The level cannot change inside a transaction, so
    // `escritura` begins and ends its own.
    template <class F> auto duradero(F &&escritura) {
        SQLite::Database &base = db();
        if (!m_wal) return escritura(base);
        base.exec("PRAGMA synchronous = FULL");
        struct Restaurar {
            SQLite::Database &db;
            ~Restaurar() {
                try {
                    db.exec("PRAGMA synchronous = NORMAL");
                } catch (const std::exception &e) {
                    // Left at FULL, every commit is synced: slower, never less safe.
                    qCWarning(lcDb) << "no se pudo volver a la sincronización normal:" << e.what();
                }
            }
        } restaurar{base};
        return escritura(base);
    }
    [[nodiscard]] bool conDiarioAnticipado() const { return m_wal; }

private:
    // A file is only written to when its tables are the ones its version had.
    void comprobarTablas(SQLite::Database &db, int version) {
        if (version == 0) {
            SQLite::Statement ours(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                       "('key_value_cache', 'outbox_entries')");
            ours.executeStep();
            if (ours.getColumn(0).getInt() != 0)
                throw EsquemaAjeno(QStringLiteral("el archivo tiene tablas de una versión desconocida"));
            return;
        }
        // What that version looks like is what the ladder builds up to it, on a scratch database in
        // memory: no column list to keep beside the steps.
        SQLite::Database muestra(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        for (int v = 0; v < version; ++v)
            m_escalera[v](muestra);
        SQLite::Statement tablas(muestra, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                          "LIKE 'sqlite_%' ORDER BY name");
        while (tablas.executeStep()) {
            const QString tabla = texto(tablas.getColumn(0));
            if (columnasDe(db, tabla) != columnasDe(muestra, tabla))
                throw EsquemaAjeno(QStringLiteral("las tablas del archivo no son las esperadas"));
        }
    }

    // One transaction per rung, user_version raised inside it: a failure leaves the file on the last
    // rung that worked, and the next open climbs on from there.
    void subir(SQLite::Database &db, int version) {
        const bool nuevo = version == 0;
        while (version < cima()) {
            SQLite::Transaction t(db, SQLite::TransactionBehavior::IMMEDIATE);
            // Another copy of the program may have climbed first; with the write lock held, read again.
            if (const int ahora = versionDe(db); ahora != version) {
                if (ahora > cima()) throw EsquemaAjeno(deOtraVersion(ahora));
                version = ahora;
                continue;
            }
            try {
                m_escalera[version](db);
                db.exec("PRAGMA user_version = " + std::to_string(version + 1));
                t.commit();
            } catch (const SQLite::Exception &e) {
                // Creating a new file reports the plain cause (disk full, ...): there was nothing to upgrade.
                if (version == 0) throw;
                throw PasoFallido(version + 1, e.getExtendedErrorCode(), e.what());
            } catch (const std::exception &e) {
                if (version == 0) throw;
                throw PasoFallido(version + 1, -1, e.what());
            }
            ++version;
            if (!nuevo) qCInfo(lcDb) << "archivo pasado a la versión" << version << m_path;
        }
        if (nuevo) qCInfo(lcDb) << "base de datos creada en" << m_path;
    }

    QString m_path;
    std::vector<PasoDeEsquema> m_escalera;
    std::unique_ptr<SQLite::Database> m_db;
    bool m_wal = false;
};

namespace {

// What the caller sees of a failure on the worker: one Spanish message, the SQLite code kept.
std::exception_ptr traducir(std::exception_ptr error, const QString &queNoSePudo, const QString &path) {
    try {
        std::rethrow_exception(error);
    } catch (const SQLite::Exception &e) {
        qCWarning(lcDb) << queNoSePudo << "-" << e.getExtendedErrorCode() << e.what() << path;
        return std::make_exception_ptr(
            DatabaseException(QStringLiteral("%1: %2 (%3).")
                                  .arg(queNoSePudo, DatabaseException::causa(e.getExtendedErrorCode()),
                                       QDir::toNativeSeparators(path)),
                              e.getExtendedErrorCode()));
    } catch (const PasoFallido &e) {
        qCWarning(lcDb) << queNoSePudo << "- versión" << e.hacia() << "-" << e.sqliteCode() << e.what()
                        << path;
        QString causa = QStringLiteral("no se pudo actualizar el archivo a la versión %1").arg(e.hacia());
        if (e.sqliteCode() >= 0) causa += QStringLiteral(", ") + DatabaseException::causa(e.sqliteCode());
        return std::make_exception_ptr(DatabaseException(
            QStringLiteral("%1: %2 (%3).").arg(queNoSePudo, causa, QDir::toNativeSeparators(path)),
            e.sqliteCode()));
    } catch (const EsquemaAjeno &e) {
        qCWarning(lcDb) << queNoSePudo << "-" << e.what() << path;
        return std::make_exception_ptr(DatabaseException(
            QStringLiteral("%1: %2 (%3).")
                .arg(queNoSePudo, QString::fromStdString(e.what()), QDir::toNativeSeparators(path)),
            -1));
    } catch (const std::exception &e) {
        qCWarning(lcDb) << queNoSePudo << "-" << e.what() << path;
        return std::make_exception_ptr(
            DatabaseException(QStringLiteral("%1: %2.").arg(queNoSePudo, QString::fromUtf8(e.what())), -1));
    } catch (...) {
        return std::make_exception_ptr(DatabaseException(queNoSePudo + QStringLiteral("."), -1));
    }
}

const QString kNoSeGuardo = QStringLiteral("No se pudo guardar el cambio en este equipo");
const QString kNoSeActualizo = QStringLiteral("No se pudo actualizar la cola de cambios de este equipo");
const QString kNoSeLeyo = QStringLiteral("No se pudo leer la cola de cambios de este equipo");
const QString kNoSeLeyoCopia = QStringLiteral("No se pudo leer la copia guardada en este equipo");
const QString kNoSeGuardoCopia = QStringLiteral("No se pudo guardar la copia local en este equipo");

} // namespace

// The awaitable behind every operation: posts the job to the worker and resumes the coroutine on the
// database object's thread with the value or the failure.
template <class T> class AppDatabase::Trabajo {
    struct Estado {
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> valor;
        std::exception_ptr error;
        std::optional<int> cuenta; // the outbox count after a write, when it could be read
    };

public:
    Trabajo(AppDatabase *db, QString queNoSePudo, std::function<T(Conexion &)> job, bool escribeLaCola)
        : m_db(db), m_que(std::move(queNoSePudo)), m_job(std::move(job)), m_escribe(escribeLaCola),
          m_estado(std::make_shared<Estado>()) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> h) {
        Q_ASSERT_X(QThread::currentThread() == m_db->thread(), "AppDatabase",
                   "operations are awaited on the thread that owns the database");
        AppDatabase *db = m_db;
        Conexion *cx = db->m_conexion.get();
        QMetaObject::invokeMethod(
            db->m_worker,
            [db, cx, h, estado = m_estado, job = std::move(m_job), que = m_que, escribe = m_escribe] {
                try {
                    if constexpr (std::is_void_v<T>) {
                        job(*cx);
                        estado->valor = true;
                    } else {
                        estado->valor = job(*cx);
                    }
                } catch (...) {
                    estado->error = traducir(std::current_exception(), que, cx->path());
                }
                if (escribe && !estado->error) {
                    // The write is done and stays done; a count that cannot be read is only logged.
                    try {
                        estado->cuenta = cx->contar();
                    } catch (const std::exception &e) {
                        qCWarning(lcDb) << "no se pudo contar la cola:" << e.what();
                    }
                }
                // Back on the database object's thread. If that object is gone the event is dropped
                // with it, and so is the coroutine that waited.
                QMetaObject::invokeMethod(
                    db,
                    [db, h, estado] {
                        if (estado->cuenta) db->publicarCuenta(*estado->cuenta);
                        h.resume();
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }

    T await_resume() {
        if (m_estado->error) std::rethrow_exception(m_estado->error);
        if constexpr (!std::is_void_v<T>) return std::move(*m_estado->valor);
    }

private:
    AppDatabase *m_db;
    QString m_que;
    std::function<T(Conexion &)> m_job;
    bool m_escribe;
    std::shared_ptr<Estado> m_estado;
};

template <class T>
AppDatabase::Trabajo<T> AppDatabase::enElTrabajador(QString queNoSePudo, std::function<T(Conexion &)> job,
                                                    bool escribeLaCola) {
    return Trabajo<T>(this, std::move(queNoSePudo), std::move(job), escribeLaCola);
}

QString AppDatabase::defaultPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QString::fromLatin1(kFileName));
}

AppDatabase::AppDatabase(QObject *parent) : AppDatabase(defaultPath(), parent) {}

AppDatabase::AppDatabase(QString filePath, QObject *parent) : AppDatabase(std::move(filePath), {}, parent) {}

AppDatabase::AppDatabase(QString filePath, std::vector<PasoDeEsquema> pasosSiguientes, QObject *parent)
    : QObject(parent), m_path(std::move(filePath)) {
    std::vector<PasoDeEsquema> escalera(std::begin(kEscalera), std::end(kEscalera));
    for (PasoDeEsquema &paso : pasosSiguientes)
        escalera.push_back(std::move(paso));
    m_conexion = std::make_unique<Conexion>(m_path, std::move(escalera));
    fijarCarpetaTemporal();
    m_thread.setObjectName(QStringLiteral("fogonaro-db"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

const char *AppDatabase::sqlCrearCola() {
    return kCreateOutboxActual;
}

QString AppDatabase::mensajePedidoDescartado() {
    return QStringLiteral("Se descartó el pedido al que pertenecía");
}

AppDatabase::~AppDatabase() {
    // Posted after every job already issued, so those still reach the file before the thread ends.
    QThread *thread = &m_thread;
    QMetaObject::invokeMethod(
        m_worker, [thread] { thread->quit(); }, Qt::QueuedConnection);
    m_thread.wait();
    delete m_worker;
    m_conexion.reset();
}

void AppDatabase::publicarCuenta(int count) {
    m_outboxCount = count;
    emit outboxCountChanged(count);
}

// GCC 12 destroys a capturing lambda twice when it is written inside a co_await expression, so
// every operation builds its awaiter in a statement of its own and then awaits it.
QCoro::Task<void> AppDatabase::enqueue(QString id, QString kind, QString payload,
                                       std::optional<QString> targetId, SelloDeCola sello) {
    if (sello.tenantId.isEmpty() && sello.branchId.isEmpty())
        throw DatabaseException(kNoSeGuardo + QStringLiteral(": no se sabe de qué restaurante es el cambio."),
                                -1);
    Trabajo<void> trabajo = enElTrabajador<void>(
        kNoSeGuardo,
        [id, kind, payload, targetId, sello](Conexion &cx) {
            cx.duradero([&](SQLite::Database &db) {
                SQLite::Statement q(
                    db, "INSERT OR IGNORE INTO outbox_entries (id, kind, payload, target_id, tenant_id, "
                        "user_id, branch_id) VALUES (?, ?, ?, ?, ?, ?, ?)");
                q.bind(1, utf8(id));
                q.bind(2, utf8(kind));
                q.bind(3, utf8(payload));
                if (targetId)
                    q.bind(4, utf8(*targetId));
                else
                    q.bind(4);
                if (sello.tenantId.isEmpty())
                    q.bind(5);
                else
                    q.bind(5, utf8(sello.tenantId));
                if (sello.userId.isEmpty())
                    q.bind(6);
                else
                    q.bind(6, utf8(sello.userId));
                if (sello.branchId.isEmpty())
                    q.bind(7);
                else
                    q.bind(7, utf8(sello.branchId));
                q.exec();
            });
        },
        true);
    co_await trabajo;
}

QCoro::Task<QVector<OutboxEntry>> AppDatabase::pendingEntriesInOrder() {
    Trabajo<QVector<OutboxEntry>> trabajo = enElTrabajador<QVector<OutboxEntry>>(kNoSeLeyo, [](Conexion &cx) {
        SQLite::Statement q(cx.db(),
                            std::string(kSelectOutbox) + " WHERE status = 'pending' ORDER BY sequence ASC");
        QVector<OutboxEntry> entries;
        while (q.executeStep())
            entries.push_back(leerEntrada(q));
        return entries;
    });
    co_return co_await trabajo;
}

QCoro::Task<QVector<OutboxEntry>> AppDatabase::allEntries() {
    Trabajo<QVector<OutboxEntry>> trabajo = enElTrabajador<QVector<OutboxEntry>>(kNoSeLeyo, [](Conexion &cx) {
        SQLite::Statement q(cx.db(), kSelectOutbox);
        QVector<OutboxEntry> entries;
        while (q.executeStep())
            entries.push_back(leerEntrada(q));
        return entries;
    });
    co_return co_await trabajo;
}

QCoro::Task<void> AppDatabase::markFailed(QString id, QString error) {
    Trabajo<void> trabajo = enElTrabajador<void>(
        kNoSeActualizo,
        [id, error](Conexion &cx) {
            SQLite::Statement q(cx.db(),
                                "UPDATE outbox_entries SET status = 'failed', last_error = ? WHERE id = ?");
            q.bind(1, utf8(error));
            q.bind(2, utf8(id));
            q.exec();
        },
        true);
    co_await trabajo;
}

namespace {
void borrarEntrada(SQLite::Database &db, const QString &id) {
    SQLite::Statement q(db, "DELETE FROM outbox_entries WHERE id = ?");
    q.bind(1, utf8(id));
    q.exec();
}
} // namespace

QCoro::Task<void> AppDatabase::markSynced(QString id) {
    Trabajo<void> trabajo = enElTrabajador<void>(
        kNoSeActualizo, [id](Conexion &cx) { borrarEntrada(cx.db(), id); }, true);
    co_await trabajo;
}

QCoro::Task<void> AppDatabase::discardEntry(QString id) {
    Trabajo<void> trabajo = enElTrabajador<void>(
        kNoSeActualizo,
        [id](Conexion &cx) {
            // A discarded change must not come back after a power cut and be sent after all.
            cx.duradero([&](SQLite::Database &db) {
                SQLite::Transaction t(db);
                bool eraPedido = false;
                {
                    SQLite::Statement k(db, "SELECT kind FROM outbox_entries WHERE id = ?");
                    k.bind(1, utf8(id));
                    eraPedido = k.executeStep() && k.getColumn(0).getString() == "createOrder";
                }
                borrarEntrada(db, id);
                if (eraPedido) {
                    SQLite::Statement q(db, "UPDATE outbox_entries SET status = 'failed', last_error = ? "
                                            "WHERE target_id = ? AND status = 'pending'");
                    q.bind(1, utf8(mensajePedidoDescartado()));
                    q.bind(2, utf8(QStringLiteral("local-") + id));
                    q.exec();
                }
                t.commit();
            });
        },
        true);
    co_await trabajo;
}

QCoro::Task<void> AppDatabase::retryEntry(QString id) {
    Trabajo<void> trabajo = enElTrabajador<void>(
        kNoSeActualizo,
        [id](Conexion &cx) {
            cx.duradero([&](SQLite::Database &db) {
                SQLite::Statement q(db, "UPDATE outbox_entries SET status = 'pending', last_error = NULL, "
                                        "server_errors = 0 WHERE id = ? AND status = 'failed'");
                q.bind(1, utf8(id));
                q.exec();
            });
        },
        true);
    co_await trabajo;
}

QCoro::Task<int> AppDatabase::countServerError(QString id) {
    Trabajo<int> trabajo = enElTrabajador<int>(kNoSeActualizo, [id](Conexion &cx) {
        SQLite::Database &db = cx.db();
        SQLite::Transaction t(db);
        SQLite::Statement q(db, "UPDATE outbox_entries SET server_errors = server_errors + 1 WHERE id = ?");
        q.bind(1, utf8(id));
        q.exec();
        SQLite::Statement r(db, "SELECT server_errors FROM outbox_entries WHERE id = ?");
        r.bind(1, utf8(id));
        const int cuenta = r.executeStep() ? r.getColumn(0).getInt() : 0;
        t.commit();
        return cuenta;
    });
    co_return co_await trabajo;
}

QCoro::Task<void> AppDatabase::clearServerErrors(QString id) {
    Trabajo<void> trabajo = enElTrabajador<void>(kNoSeActualizo, [id](Conexion &cx) {
        SQLite::Statement q(
            cx.db(), "UPDATE outbox_entries SET server_errors = 0 WHERE id = ? AND server_errors <> 0");
        q.bind(1, utf8(id));
        q.exec();
    });
    co_await trabajo;
}

QCoro::Task<void> AppDatabase::stampUnownedEntries(QString tenantId) {
    Trabajo<void> trabajo = enElTrabajador<void>(kNoSeActualizo, [tenantId](Conexion &cx) {
        SQLite::Statement q(cx.db(), "UPDATE outbox_entries SET tenant_id = ? WHERE tenant_id IS NULL AND "
                                     "branch_id IS NULL");
        q.bind(1, utf8(tenantId));
        q.exec();
    });
    co_await trabajo;
}

QCoro::Task<void> AppDatabase::markSyncedAndRetarget(QString id, QString oldTargetId, QString newTargetId) {
    Trabajo<void> trabajo = enElTrabajador<void>(
        kNoSeActualizo,
        [id, oldTargetId, newTargetId](Conexion &cx) {
            SQLite::Database &db = cx.db();
            SQLite::Transaction t(db);
            borrarEntrada(db, id);
            SQLite::Statement q(db, "UPDATE outbox_entries SET target_id = ? WHERE target_id = ?");
            q.bind(1, utf8(newTargetId));
            q.bind(2, utf8(oldTargetId));
            q.exec();
            t.commit();
        },
        true);
    co_await trabajo;
}

QCoro::Task<int> AppDatabase::watchOutboxCount() {
    Trabajo<int> trabajo = enElTrabajador<int>(kNoSeLeyo, [](Conexion &cx) { return cx.contar(); });
    const int count = co_await trabajo;
    publicarCuenta(count);
    co_return count;
}

QCoro::Task<std::optional<KeyValueCacheData>> AppDatabase::readCacheEntry(QString key) {
    Trabajo<std::optional<KeyValueCacheData>> trabajo = enElTrabajador<std::optional<KeyValueCacheData>>(
        kNoSeLeyoCopia, [key](Conexion &cx) -> std::optional<KeyValueCacheData> {
            SQLite::Statement q(
                cx.db(), "SELECT cache_key, value, updated_at FROM key_value_cache WHERE cache_key = ?");
            q.bind(1, utf8(key));
            if (!q.executeStep()) return std::nullopt;
            return KeyValueCacheData(texto(q.getColumn(0)), texto(q.getColumn(1)),
                                     QDateTime::fromSecsSinceEpoch(q.getColumn(2).getInt64()));
        });
    co_return co_await trabajo;
}

QCoro::Task<std::optional<QString>> AppDatabase::readCache(QString key) {
    const std::optional<KeyValueCacheData> entry = co_await readCacheEntry(std::move(key));
    if (!entry) co_return std::nullopt;
    co_return entry->value();
}

QCoro::Task<void> AppDatabase::putCache(QString key, QString value) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    Trabajo<void> trabajo = enElTrabajador<void>(kNoSeGuardoCopia, [key, value, now](Conexion &cx) {
        SQLite::Statement q(cx.db(),
                            "INSERT INTO key_value_cache (cache_key, value, updated_at) VALUES (?, ?, ?) "
                            "ON CONFLICT (cache_key) DO UPDATE SET cache_key = excluded.cache_key, "
                            "value = excluded.value, updated_at = excluded.updated_at");
        q.bind(1, utf8(key));
        q.bind(2, utf8(value));
        q.bind(3, static_cast<int64_t>(now));
        q.exec();
    });
    co_await trabajo;
}
