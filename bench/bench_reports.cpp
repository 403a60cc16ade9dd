// Reading the reports: the ten reply bodies of a month and of a year of two branches (see
// datos_de_reportes.h) read and assigned through ReportsProvider's own path, as loadAll does once the
// last reply is in (every reply checked and read before anything is assigned, the six lists replaced),
// against QJsonDocument::fromJson of the same bytes in the same run. Each iteration runs the two sides
// in turn, the order alternating, so machine noise hits them alike. Laying the page out, against the
// same parse, is in maquetar_reportes.h.
#include "banco.h"
#include "core/net/api_client.h"
#include "datos_de_reportes.h"
#include "features/auth/auth_provider.h"
#include "features/reports/reports_provider.h"
#include "maquetar_reportes.h"
#include "support/almacen_en_memoria.h"
#include "support/canal_grabador.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <functional>
#include <memory>

namespace {

struct Entorno {
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    AuthProvider auth{api, canal, almacen};
    ReportsProvider reportes{api, auth};
};
Entorno *g_entorno = nullptr;

double medir(const std::function<qsizetype()> &pasada) {
    QElapsedTimer reloj;
    reloj.start();
    const qsizetype n = pasada();
    const double s = double(reloj.nsecsElapsed()) / 1e9;
    benchmark::DoNotOptimize(n);
    return s;
}

// The bare parse: what any reading of these bytes must at least do.
qsizetype soloElParse(const ReportsProvider::Cuerpos &cuerpos) {
    qsizetype n = 0;
    for (const QByteArray &c : cuerpos) {
        const QJsonDocument d = QJsonDocument::fromJson(c);
        n += d.isArray() ? d.array().size() : d.object().size();
    }
    return n;
}

qsizetype filas(const ReportsProvider &r) {
    return r.salesByProduct().size() + r.cashSessions().size() + r.cashLedger().size() +
           r.inventoryMovements().size() + r.salesLedger().size() + r.expensesLedger().size() +
           (r.salesSummary() ? r.salesSummary()->byDay().size() : 0);
}

void leer(benchmark::State &state, int dias) {
    const ReportsProvider::Cuerpos cuerpos = datos_de_reportes::cuerpos(dias);
    ReportsProvider &r = g_entorno->reportes;
    qint64 bytes = 0;
    for (const QByteArray &c : cuerpos)
        bytes += c.size();
    try {
        r.aplicarCuerpos(cuerpos);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    if (r.salesLedger().isEmpty() || r.expensesLedger().isEmpty() || r.inventoryMovements().isEmpty() ||
        !r.salesSummary() || r.salesSummary()->byDay().size() != dias) {
        state.SkipWithError("the replies were not read whole");
        return;
    }
    double suyo = 0, base = 0;
    int vueltas = 0;
    for (auto _ : state) {
        const auto nuestro = [&] {
            r.aplicarCuerpos(cuerpos);
            return filas(r);
        };
        const auto parse = [&] { return soloElParse(cuerpos); };
        double t = 0, b = 0;
        if (vueltas % 2 == 0) {
            t = medir(nuestro);
            b = medir(parse);
        } else {
            b = medir(parse);
            t = medir(nuestro);
        }
        state.SetIterationTime(t);
        suyo += t;
        base += b;
        ++vueltas;
    }
    state.counters["ms_per_read"] = 1e3 * suyo / vueltas;
    state.counters["ms_per_parse"] = 1e3 * base / vueltas;
    state.counters["ratio_vs_parse"] = suyo / base;
    state.counters["rows"] = double(filas(r));
    state.counters["MB"] = double(bytes) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    banco::preparar(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // A window to lay out the page in (and the dashboard's charts need widgets).
    QApplication app(argc, argv);
    maquetar_reportes::preparar();
    Entorno entorno;
    g_entorno = &entorno;
    // The short run reads and lays out a quarter for the year: making a year's bodies takes long here.
    const int anio = banco::breve() ? 90 : datos_de_reportes::kDiasDelAnio;
    benchmark::RegisterBenchmark("Read/month", leer, datos_de_reportes::kDiasDelMes)
        ->UseManualTime()
        ->Iterations(banco::vueltas(60))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Read/year", leer, anio)
        ->UseManualTime()
        ->Iterations(banco::vueltas(12))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Layout/month", maquetar_reportes::maquetar, datos_de_reportes::kDiasDelMes)
        ->UseManualTime()
        ->Iterations(banco::vueltas(10))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Layout/year", maquetar_reportes::maquetar, anio)
        ->UseManualTime()
        ->Iterations(banco::vueltas(10))
        ->Unit(benchmark::kMillisecond);
    const int codigo = banco::correr();
    g_entorno = nullptr;
    return codigo;
}
