#pragma once
// What every benchmark's main shares: the short run CTest makes of it (--breve), the offscreen
// platform where there is no display, and an exit code that says whether a benchmark failed.
#include "soak/sin_pantalla.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace banco {

// --breve: every benchmark runs once, the slowest on less data, to show that it still runs; its
// figures mean nothing then. Read from the process's own command line because the iteration counts
// of BENCHMARK(...) are fixed when it registers, before main sees the arguments.
inline bool breve() {
    static const bool pedido = [] {
        std::ifstream linea("/proc/self/cmdline", std::ios::binary);
        std::string arg;
        bool programa = true;
        while (std::getline(linea, arg, '\0')) {
            if (!programa && arg == "--breve") return true;
            programa = false;
        }
        return false;
    }();
    return pedido;
}

// The iterations of a full run, or one in the short run.
inline int vueltas(int completas) {
    return breve() ? 1 : completas;
}

// Before benchmark::Initialize: takes --breve out of the arguments Google Benchmark checks, and the
// offscreen platform when nothing names one and there is no display (as CTest runs them).
inline void preparar(int &argc, char **argv) {
    int quedan = 1;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--breve") != 0) argv[quedan++] = argv[i];
    argc = quedan;
    argv[argc] = nullptr;
    plataformaSinPantalla();
}

// The reporter the flags ask for, noting any run that ended in state.SkipWithError, which Google
// Benchmark reports but does not turn into an exit code.
class Vigia : public benchmark::BenchmarkReporter {
public:
    Vigia() : m_pantalla(benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context &contexto) override { return m_pantalla->ReportContext(contexto); }
    void ReportRuns(const std::vector<Run> &corridas) override {
        for (const Run &r : corridas)
            m_fallo = m_fallo || r.error_occurred;
        m_pantalla->ReportRuns(corridas);
    }
    void Finalize() override { m_pantalla->Finalize(); }
    [[nodiscard]] bool fallo() const { return m_fallo; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_pantalla;
    bool m_fallo = false;
};

// Runs the benchmarks the flags select; the exit code is 1 when one failed or none matched.
inline int correr() {
    Vigia vigia;
    const size_t corridos = benchmark::RunSpecifiedBenchmarks(&vigia);
    benchmark::Shutdown();
    return vigia.fallo() || corridos == 0 ? 1 : 0;
}

} // namespace banco
