// The offline outbox against the two costs it cannot avoid, each measured in the same run:
//  - a drain of 1,000 queued orders to the fake back end against 1,000 bare sequential POSTs of the
//    same bodies to the same route (one connection each, as the client does);
//  - 1,000 enqueue calls, each awaited before the next, against a raw SQLite loop doing the same
//    INSERT OR IGNORE (the same columns, stamp included) with one prepared statement, one transaction per
//    row, the same journal and syncing (write-ahead log, every insert synced), on a file in the same
//    folder.
// Each iteration runs both sides, the order alternating, so machine noise hits both alike.
#include "banco.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "data/local_db/app_database.h"
#include "data/sync/pending_mutation.h"
#include "data/sync/sync_engine.h"
#include "support/await_task.h"
#include "support/test_backend.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A tenth of the queue in the short run.
const int kEntries = banco::breve() ? 100 : 1000;
const QString kEmail = QStringLiteral("cajero@demo.fogonaro.co");

// One fake back end and one temporary folder for the whole run: starting node costs more than a
// benchmark iteration should carry.
struct Entorno {
    TestBackend backend;
    QTemporaryDir dir;
    QString token;
    QString error;
    int archivos = 0;

    bool listo() {
        if (!token.isEmpty() || !error.isEmpty()) return error.isEmpty();
        if (!dir.isValid()) {
            error = QStringLiteral("no temporary folder");
            return false;
        }
        if (!backend.start()) {
            error = backend.error();
            return false;
        }
        ServerAddress::set(backend.address());
        token = backend.token(kEmail);
        if (token.isEmpty()) error = QStringLiteral("the back end issued no token");
        return error.isEmpty();
    }
    // A file name not used before in this run.
    QString archivoNuevo(const char *prefijo) {
        return dir.filePath(QStringLiteral("%1-%2.sqlite").arg(QLatin1String(prefijo)).arg(++archivos));
    }
};
Entorno *g_entorno = nullptr;

struct Pedido {
    QString id;
    QJsonObject cuerpo;
    QByteArray bytes;
    QString texto;
};

// Fresh ids every time: a repeated clientRequestId would get the server's stored reply back and skip
// the work a real order costs, on one side only.
std::vector<Pedido> pedidos(int n) {
    std::vector<Pedido> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        Pedido p;
        p.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        p.cuerpo = QJsonObject{{"clientRequestId", p.id},
                               {"branchId", "branch-centro"},
                               {"channel", "COUNTER"},
                               {"lines", QJsonArray{}}};
        p.bytes = QJsonDocument(p.cuerpo).toJson(QJsonDocument::Compact);
        p.texto = QString::fromUtf8(p.bytes);
        out.push_back(std::move(p));
    }
    return out;
}

// How many of these ids the server holds an order for, and how many orders it holds per id at most.
struct Registro {
    int distintos = 0;
    int repetidos = 0;
};
Registro registrados(TestBackend &backend, const std::vector<Pedido> &lote) {
    QSet<QString> ids;
    for (const Pedido &p : lote)
        ids.insert(p.id);
    QHash<QString, int> vistos;
    for (const QJsonValue &o : backend.state().value(QStringLiteral("orders")).toArray()) {
        const QString crid = o[QStringLiteral("clientRequestId")].toString();
        if (ids.contains(crid)) vistos[crid] += 1;
    }
    Registro r;
    r.distintos = int(vistos.size());
    for (int v : vistos)
        if (v > 1) r.repetidos += v - 1;
    return r;
}
qsizetype postsRecibidos(TestBackend &backend) {
    return backend.requests(QStringLiteral("path=/orders&method=POST")).size();
}

// The bare round trip: the client's request settings, each POST sent when the previous reply is in.
// Returns the seconds taken, or a negative value when a reply was not a 201.
double postsDesnudos(const std::vector<Pedido> &lote, const QString &token, QString *fallo) {
    QNetworkAccessManager nam;
    const QUrl url(ServerAddress::value() + QStringLiteral("/orders"));
    const QByteArray autorizacion = "Bearer " + token.toUtf8();
    QEventLoop loop;
    size_t siguiente = 0;
    bool mal = false;
    std::function<void()> enviar = [&] {
        QNetworkRequest request(url);
        request.setRawHeader("Content-Type", "application/json");
        request.setRawHeader("Authorization", autorizacion);
        request.setRawHeader("Connection", "close");
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = nam.post(request, lote[siguiente].bytes);
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            reply->readAll();
            if (status != 201) {
                *fallo = QStringLiteral("bare POST %1 answered %2: %3")
                             .arg(siguiente)
                             .arg(status)
                             .arg(reply->errorString());
                mal = true;
                loop.quit();
                return;
            }
            if (++siguiente == lote.size()) {
                loop.quit();
                return;
            }
            enviar();
        });
    };
    QTimer::singleShot(120s, &loop, [&] {
        *fallo = QStringLiteral("bare POSTs did not finish in time");
        mal = true;
        loop.quit();
    });
    QElapsedTimer reloj;
    reloj.start();
    enviar();
    loop.exec();
    const double segundos = double(reloj.nsecsElapsed()) / 1e9;
    return mal ? -1 : segundos;
}

// Whose the benchmark's changes are: the demo restaurant's cashier.
const SelloDeCola kSello{QStringLiteral("tenant-demo"), QStringLiteral("user-cajero")};

QCoro::Task<void> encolarTodos(AppDatabase &db, const std::vector<Pedido> &lote) {
    const QString kind = mutationKindName(MutationKind::createOrder);
    for (const Pedido &p : lote) {
        QCoro::Task<void> t = db.enqueue(p.id, kind, p.texto, std::nullopt, kSello);
        co_await std::move(t);
    }
}

void BM_DrainOutbox(benchmark::State &state) {
    Entorno &env = *g_entorno;
    if (!env.listo()) {
        state.SkipWithError(qPrintable(QStringLiteral("back end: ") + env.error));
        return;
    }
    TestBackend &backend = env.backend;
    double drenado = 0, desnudo = 0;
    int vueltas = 0;
    for (auto _ : state) {
        double tDrain = 0, tBare = 0;
        // Alternating which side goes first spreads drift (server heap, page cache) over both.
        for (int lado = 0; lado < 2; ++lado) {
            const bool drainAhora = (lado == 0) == (vueltas % 2 == 0);
            backend.reset();
            const std::vector<Pedido> lote = pedidos(kEntries);
            if (!drainAhora) {
                QString fallo;
                tBare = postsDesnudos(lote, env.token, &fallo);
                if (tBare < 0) {
                    state.SkipWithError(qPrintable(fallo));
                    return;
                }
                const Registro r = registrados(backend, lote);
                if (r.distintos != kEntries || r.repetidos != 0 || postsRecibidos(backend) != kEntries) {
                    state.SkipWithError("the server did not register every bare POST exactly once");
                    return;
                }
                continue;
            }

            ApiClient api;
            api.setAccessToken(env.token);
            AppDatabase db(env.archivoNuevo("drain"));
            SyncEngine engine(api, db);
            engine.setUsuario(kSello);
            auto encolado = esperar(encolarTodos(db, lote), 120s);
            if (!encolado.ok()) {
                state.SkipWithError(qPrintable(QStringLiteral("enqueue: ") + encolado.mensaje()));
                return;
            }
            QElapsedTimer reloj;
            reloj.start();
            auto r = esperar(engine.drain(), 120s);
            tDrain = double(reloj.nsecsElapsed()) / 1e9;
            if (!r.terminado) {
                state.SkipWithError("the drain did not finish in time");
                return;
            }
            if (!engine.lastError().isEmpty()) {
                state.SkipWithError(qPrintable(QStringLiteral("drain stopped: ") + engine.lastError()));
                return;
            }
            auto quedan = esperar(db.allEntries());
            if (!quedan.ok() || !quedan.valor->isEmpty()) {
                state.SkipWithError("the outbox is not empty after the drain");
                return;
            }
            const Registro reg = registrados(backend, lote);
            if (reg.distintos != kEntries || reg.repetidos != 0 || postsRecibidos(backend) != kEntries) {
                state.SkipWithError("the server did not register every drained order exactly once");
                return;
            }
        }
        state.SetIterationTime(tDrain);
        drenado += tDrain;
        desnudo += tBare;
        ++vueltas;
    }
    if (vueltas == 0) return;
    state.counters["drain_entries_per_s"] = kEntries * vueltas / drenado;
    state.counters["bare_entries_per_s"] = kEntries * vueltas / desnudo;
    state.counters["ratio_vs_bare_roundtrip"] = drenado / desnudo;
}

// Seconds for the raw loop, or a negative value with the reason in `fallo`.
double insercionesCrudas(const QString &path, const std::vector<Pedido> &lote, QString *fallo) {
    sqlite3 *db = nullptr;
    const QByteArray nombre = path.toUtf8();
    if (sqlite3_open_v2(nombre.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        *fallo = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return -1;
    }
    const auto ejecutar = [&](const char *sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        *fallo = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    };
    // The file as the program keeps it while it runs: written ahead to a log, each insert synced.
    if (!ejecutar("PRAGMA journal_mode = WAL") || !ejecutar("PRAGMA synchronous = FULL") ||
        !ejecutar(AppDatabase::sqlCrearCola())) {
        sqlite3_close(db);
        return -1;
    }
    const std::string kind = mutationKindName(MutationKind::createOrder).toStdString();
    const std::string tenant = kSello.tenantId.toStdString(), user = kSello.userId.toStdString();
    std::vector<std::string> ids, cuerpos;
    for (const Pedido &p : lote) {
        ids.push_back(p.id.toStdString());
        cuerpos.push_back(p.texto.toStdString());
    }
    sqlite3_stmt *q = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT OR IGNORE INTO outbox_entries (id, kind, payload, target_id, tenant_id, user_id) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        -1, &q, nullptr);
    QElapsedTimer reloj;
    reloj.start();
    bool ok = q != nullptr;
    for (size_t i = 0; ok && i < lote.size(); ++i) {
        sqlite3_bind_text(q, 1, ids[i].data(), int(ids[i].size()), SQLITE_STATIC);
        sqlite3_bind_text(q, 2, kind.data(), int(kind.size()), SQLITE_STATIC);
        sqlite3_bind_text(q, 3, cuerpos[i].data(), int(cuerpos[i].size()), SQLITE_STATIC);
        sqlite3_bind_null(q, 4);
        sqlite3_bind_text(q, 5, tenant.data(), int(tenant.size()), SQLITE_STATIC);
        sqlite3_bind_text(q, 6, user.data(), int(user.size()), SQLITE_STATIC);
        // Autocommit: each step is its own transaction, synced before it returns.
        ok = sqlite3_step(q) == SQLITE_DONE;
        sqlite3_reset(q);
    }
    const double segundos = double(reloj.nsecsElapsed()) / 1e9;
    if (!ok) *fallo = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(q);
    sqlite3_close(db);
    return ok ? segundos : -1;
}

void BM_EnqueueLatency(benchmark::State &state) {
    Entorno &env = *g_entorno;
    if (!env.dir.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    double app = 0, crudo = 0;
    int vueltas = 0;
    for (auto _ : state) {
        const std::vector<Pedido> lote = pedidos(kEntries);
        double tApp = 0, tRaw = 0;
        for (int lado = 0; lado < 2; ++lado) {
            const bool appAhora = (lado == 0) == (vueltas % 2 == 0);
            if (!appAhora) {
                QString fallo;
                tRaw = insercionesCrudas(env.archivoNuevo("raw"), lote, &fallo);
                if (tRaw < 0) {
                    state.SkipWithError(qPrintable(QStringLiteral("raw SQLite: ") + fallo));
                    return;
                }
                continue;
            }
            AppDatabase db(env.archivoNuevo("enqueue"));
            // The file and its schema are made by the first operation; that is not an insert.
            auto abierta = esperar(db.watchOutboxCount());
            if (!abierta.ok()) {
                state.SkipWithError(qPrintable(abierta.mensaje()));
                return;
            }
            QElapsedTimer reloj;
            reloj.start();
            auto r = esperar(encolarTodos(db, lote), 120s);
            tApp = double(reloj.nsecsElapsed()) / 1e9;
            if (!r.ok()) {
                state.SkipWithError(qPrintable(QStringLiteral("enqueue: ") + r.mensaje()));
                return;
            }
            if (db.outboxCount() != kEntries) {
                state.SkipWithError("the outbox does not hold every entry");
                return;
            }
        }
        state.SetIterationTime(tApp);
        app += tApp;
        crudo += tRaw;
        ++vueltas;
    }
    if (vueltas == 0) return;
    state.counters["app_us_per_insert"] = 1e6 * app / (double(kEntries) * vueltas);
    state.counters["raw_us_per_insert"] = 1e6 * crudo / (double(kEntries) * vueltas);
    state.counters["ratio_vs_raw_sqlite"] = app / crudo;
}

BENCHMARK(BM_DrainOutbox)->UseManualTime()->Iterations(banco::vueltas(4))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnqueueLatency)->UseManualTime()->Iterations(banco::vueltas(3))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    banco::preparar(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The database resumes its callers and the network replies arrive through this thread's event loop.
    QCoreApplication app(argc, argv);
    // Each fresh file announces itself; only warnings belong between the result rows.
    QLoggingCategory::setFilterRules(QStringLiteral("fogonaro.*.info=false"));
    Entorno entorno;
    g_entorno = &entorno;
    const int codigo = banco::correr();
    g_entorno = nullptr;
    return codigo;
}
