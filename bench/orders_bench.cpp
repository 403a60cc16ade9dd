// Realtime events against the open orders, measured against copying the order list once in the same
// run: 10,000 events (line status changes, added lines, new orders and closings, as a busy service
// sends them) applied to 500 open orders of four lines each, one at a time, through the same entry the
// root uses. A change touches one row of the list model; copying the list is what a holder that
// replaced its whole list on every event would pay at least, once per event.
#include "banco.h"
#include "core/net/api_client.h"
#include "data/local_db/app_database.h"
#include "data/sync/sync_engine.h"
#include "features/auth/auth_provider.h"
#include "features/orders/orders_provider.h"
#include "support/almacen_en_memoria.h"
#include "support/canal_grabador.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kAbiertas = 500;
// A tenth of the events in the short run.
const int kEventos = banco::breve() ? 1000 : 10000;
constexpr int kLineas = 4;
// The script draws an index below 4 into this table, so a change in its length must be matched
// there.
const char *const kEstados[] = {"PENDING", "PREPARING", "READY", "DELIVERED"};

QJsonObject linea(const QString &id, int n) {
    return {{"id", id},
            {"productId", "prod-ajiaco"},
            {"product", QJsonObject{{"name", "Ajiaco santafereño"}, {"station", "KITCHEN"}}},
            {"quantity", 1 + n % 3},
            {"unitPrice", "28000.00"},
            {"lineDiscount", 0},
            {"notes", n % 2 ? QJsonValue("sin cilantro") : QJsonValue()},
            {"status", "PENDING"},
            {"modifiers", QJsonArray{QJsonObject{{"name", "Aguacate"}, {"priceDelta", 3500}}}},
            {"clientRequestId", QStringLiteral("crid-") + id}};
}

// Everything varies with n alone: order 45 sits at table-5, and as a multiple of 5 it is a TAKEOUT
// for Ana, with lines order-45-l0 to order-45-l3. Many open orders share a table, since only 40
// table ids exist.
QJsonObject pedido(int n) {
    const QString id = QStringLiteral("order-%1").arg(n);
    QJsonArray lineas;
    for (int i = 0; i < kLineas; ++i)
        lineas << linea(QStringLiteral("%1-l%2").arg(id).arg(i), i);
    return {{"id", id},
            {"orderNumber", n},
            {"branchId", "branch-centro"},
            {"tableId", QStringLiteral("table-%1").arg(n % 40)},
            {"table",
             QJsonObject{{"id", QStringLiteral("table-%1").arg(n % 40)}, {"name", QString::number(n % 40)}}},
            {"channel", n % 5 ? "DINE_IN" : "TAKEOUT"},
            {"customerName", n % 5 ? QJsonValue() : QJsonValue("Ana")},
            {"status", "OPEN"},
            {"clientRequestId", QStringLiteral("crid-") + id},
            {"createdAt", "2024-03-05T19:03:09.120Z"},
            {"lines", lineas},
            {"payments", QJsonArray{}}};
}

// The events make sense only when applied in order on top of exactly these open orders, because
// later ones name orders and lines that earlier ones created.
struct Guion {
    std::vector<QJsonObject> abiertas;
    std::vector<QJsonObject> eventos;
};

// The events of a service, drawn with a fixed seed over the orders open at each moment.
Guion guion() {
    Guion g;
    QRandomGenerator azar(20240305);
    std::vector<int> abiertas;
    // Number of lines per order, which is also the index of the next line to add. Entries of
    // closed orders may stay, since order numbers are not reused.
    QHash<int, int> lineasDe;
    for (int n = 0; n < kAbiertas; ++n) {
        g.abiertas.push_back(pedido(n));
        abiertas.push_back(n);
        lineasDe.insert(n, kLineas);
    }
    int siguiente = kAbiertas;
    for (int e = 0; e < kEventos; ++e) {
        const int tirada = int(azar.bounded(100));
        // Drawn for every event, even a new order that has no use for it. It needs at least one
        // open order; starting from 500, with creations and closings equally likely, the list
        // stays well stocked.
        const int cual = int(azar.bounded(int(abiertas.size())));
        const int n = abiertas[cual];
        const QString id = QStringLiteral("order-%1").arg(n);
        const QString tipo = QStringLiteral("type");
        if (tirada < 60) {
            // The line index is drawn below the order's current count, so the event names a line
            // that exists by then, including lines added earlier in the script.
            g.eventos.push_back(
                {{tipo, "order.line.status_changed"},
                 {"orderId", id},
                 {"orderLineId", QStringLiteral("%1-l%2").arg(id).arg(azar.bounded(lineasDe.value(n)))},
                 {"status", kEstados[azar.bounded(4)]},
                 {"branchId", "branch-centro"}});
        } else if (tirada < 80) {
            // An order that still has its first four lines gets index 4 here, so the new id ends
            // in -l4 and follows on from -l3.
            const int i = lineasDe.value(n);
            lineasDe[n] = i + 1;
            g.eventos.push_back({{tipo, "order.line.added"},
                                 {"orderId", id},
                                 {"branchId", "branch-centro"},
                                 {"lines", QJsonArray{linea(QStringLiteral("%1-l%2").arg(id).arg(i), i)}}});
        } else if (tirada < 90) {
            const int nuevo = siguiente++;
            abiertas.push_back(nuevo);
            lineasDe.insert(nuevo, kLineas);
            QJsonObject creado = pedido(nuevo);
            g.eventos.push_back({{tipo, "order.created"}, {"order", creado}, {"orderId", creado["id"]}});
        } else {
            // Once out of this list the order can't be drawn again, so no later event refers to a
            // closed order.
            abiertas.erase(abiertas.begin() + cual);
            g.eventos.push_back({{tipo, "order.closed"}, {"orderId", id}, {"status", "CLOSED"}});
        }
    }
    return g;
}

// Members are destroyed in reverse order, so the database is gone before the temporary folder that
// holds its file, and the objects built from api and db go before those two. The script is
// generated once here and replayed in every iteration.
struct Entorno {
    QTemporaryDir dir;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SyncEngine> sync;
    std::unique_ptr<AuthProvider> auth;
    Guion g = guion();

    Entorno() {
        db = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("fogonaro_db.sqlite")));
        sync = std::make_unique<SyncEngine>(api, *db);
        auth = std::make_unique<AuthProvider>(api, canal, almacen);
    }
};
// Benchmark functions receive only the state, so main hands them the environment through this
// pointer, which is valid only while the benchmarks run.
Entorno *g_entorno = nullptr;

void BM_EventosEnVivo(benchmark::State &state) {
    Entorno &env = *g_entorno;
    double eventos = 0, copias = 0;
    int vueltas = 0;
    for (auto _ : state) {
        // A fresh provider per iteration puts the script back at its starting point; replaying it
        // over the previous result would meet orders already closed or already created.
        OrdersProvider orders(env.api, *env.db, *env.sync, *env.auth);
        for (const QJsonObject &o : env.g.abiertas)
            orders.applyRealtimeEvent({{"type", "order.created"}, {"order", o}});
        if (orders.orders().size() != kAbiertas) {
            state.SkipWithError("the open orders did not load");
            return;
        }

        // The baseline first and last, its mean taken: a deep copy of the list (every order value copied).
        const auto copiar = [&] {
            constexpr int kCopias = 200;
            QElapsedTimer t;
            t.start();
            qsizetype guardia = 0;
            for (int i = 0; i < kCopias; ++i) {
                // Built from iterators on purpose: a plain QList copy would only share the data
                // and bump a reference count, and the baseline would cost next to nothing.
                QList<OrderModel> copia(orders.orders().cbegin(), orders.orders().cend());
                guardia += copia.size();
                benchmark::DoNotOptimize(copia.data());
            }
            benchmark::DoNotOptimize(guardia);
            return double(t.nsecsElapsed()) / kCopias;
        };
        const double antes = copiar();

        QElapsedTimer reloj;
        reloj.start();
        for (const QJsonObject &e : env.g.eventos)
            orders.applyRealtimeEvent(e);
        // Nanoseconds per event, the same unit copiar returns per copy, so the two can be divided
        // directly.
        const double porEvento = double(reloj.nsecsElapsed()) / kEventos;

        const double despues = copiar();
        // Back to seconds for the whole script: 2,000 ns per event over 10,000 events is 0.02 s.
        // Loading the orders and copying the list stay out of it.
        state.SetIterationTime(porEvento * kEventos / 1e9);
        eventos += porEvento;
        // The list changes size during the script, so the mean of both ends stands for the list
        // the events worked on.
        copias += (antes + despues) / 2;
        ++vueltas;
        // Had the list shrunk below 250 orders, the events would have run against a much smaller
        // list than the one the benchmark claims to measure.
        if (orders.orders().size() < kAbiertas / 2) {
            state.SkipWithError("the events did not keep the orders open");
            return;
        }
    }
    // With no completed iteration the averages below would divide by zero.
    if (vueltas == 0) return;
    state.counters["us_per_event"] = eventos / vueltas / 1e3;
    state.counters["us_per_list_copy"] = copias / vueltas / 1e3;
    // Both sums cover the same iterations, so their count cancels out; a value below 1 means an
    // event costs less than one copy of the list.
    state.counters["ratio_vs_list_copy"] = eventos / copias;
}

BENCHMARK(BM_EventosEnVivo)->UseManualTime()->Iterations(banco::vueltas(5))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    banco::preparar(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QCoreApplication app(argc, argv);
    // Silences info messages of the categories starting with fogonaro. and is set before the
    // environment exists, so those from its construction are dropped too.
    QLoggingCategory::setFilterRules(QStringLiteral("fogonaro.*.info=false"));
    // Declared after the application object, so it is destroyed first and its Qt members never
    // outlive the application.
    Entorno entorno;
    g_entorno = &entorno;
    const int codigo = banco::correr();
    g_entorno = nullptr;
    return codigo;
}
