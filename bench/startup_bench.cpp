// Time from process start to the first frame, and peak memory, of the application against a bare
// Qt Quick window started the same way in the same run. Each iteration starts both, alternating,
// so machine noise hits both alike. Goal: ratio_vs_bare <= 1.5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {
struct Medida {
    double segundos = 0;
    double picoMb = 0;
    bool ok = false;
};

Medida correr(const char *programa, std::vector<const char *> args) {
    args.insert(args.begin(), programa);
    args.push_back(nullptr);
    const auto inicio = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, programa, nullptr, nullptr, const_cast<char *const *>(args.data()), environ) != 0)
        return {};
    int status = 0;
    rusage uso{};
    if (wait4(pid, &status, 0, &uso) < 0) return {};
    const auto fin = std::chrono::steady_clock::now();
    Medida m;
    m.segundos = std::chrono::duration<double>(fin - inicio).count();
    m.picoMb = double(uso.ru_maxrss) / 1024.0;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

void BM_PrimerCuadro(benchmark::State &state) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    double app = 0, bare = 0, appMb = 0, bareMb = 0;
    int n = 0;
    for (auto _ : state) {
        const Medida b = correr(BARE_WINDOW_BIN, {});
        const Medida a = correr(FOGONARO_BIN, {"--salir-tras-primer-cuadro"});
        if (!a.ok || !b.ok) {
            state.SkipWithError("a program did not reach its first frame");
            return;
        }
        state.SetIterationTime(a.segundos);
        app += a.segundos;
        bare += b.segundos;
        appMb = std::max(appMb, a.picoMb);
        bareMb = std::max(bareMb, b.picoMb);
        ++n;
    }
    if (n == 0) return;
    state.counters["app_ms"] = 1000 * app / n;
    state.counters["bare_ms"] = 1000 * bare / n;
    state.counters["ratio_vs_bare"] = app / bare;
    state.counters["app_peak_mb"] = appMb;
    state.counters["bare_peak_mb"] = bareMb;
    state.counters["mem_ratio_vs_bare"] = appMb / bareMb;
}
BENCHMARK(BM_PrimerCuadro)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
