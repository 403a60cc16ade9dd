// Start-up of the application against a bare Qt Quick window started the same way in the same run,
// in two figures:
//  - BM_PrimerCuadro: nobody signed in, process start to the first frame that shows the sign-in;
//  - BM_PanelConSesion: a session saved in the protected store, against the fake back end, process
//    start to the first frame of the home panel.
// Each program prints the moment its frame was swapped to the screen on the steady clock, which this
// process shares, so the time to close a window is not counted; peak memory is the program's largest
// resident set over its run. Each iteration starts both programs, the order alternating, so machine
// noise hits both alike; FOGONARO_BANCO_ANTES names another build of the program to measure in the
// same runs, the three in every order. Goals: the sign-in at most 1.5x the bare window, the panel at
// most 2x, its peak memory at most 2x.
//
// The programs run in a temporary profile (home, settings, Documents) of their own. The saved session
// lives in the real protected store: the benchmark runs itself inside a private D-Bus session with a
// throw-away keyring (tests/support/con_llavero.sh) when the tools for one are installed.
#include "banco.h"
#include "core/net/api_client.h"
#include "core/net/server_address.h"
#include "core/platform/almacen_seguro.h"
#include "features/auth/auth_provider.h"
#include "support/await_task.h"
#include "support/test_backend.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace std::chrono_literals;

namespace {

constexpr auto kLimitePorPrograma = 30s;
const int kIteraciones = banco::vueltas(10);

struct Medida {
    double segundos = 0;
    double picoMb = 0;
    // The renderer it drew with, as it printed it ("dibujo <name>").
    std::string dibujo;
    std::string error;
    [[nodiscard]] bool ok() const { return error.empty(); }
};

using Reloj = std::chrono::steady_clock;

// Starts `programa`, reads its "cuadro <ns>" and "dibujo <renderer>" lines and waits for it to end. A program
// that does not report a frame within the limit is killed.
Medida correr(const char *programa, std::vector<const char *> args) {
    args.insert(args.begin(), programa);
    args.push_back(nullptr);
    int tubo[2];
    if (pipe(tubo) != 0) return {.error = "pipe failed"};
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&acciones, tubo[0]);
    posix_spawn_file_actions_addclose(&acciones, tubo[1]);

    const auto inicio = Reloj::now();
    pid_t pid = 0;
    const int lanzado =
        posix_spawn(&pid, programa, &acciones, nullptr, const_cast<char *const *>(args.data()), environ);
    posix_spawn_file_actions_destroy(&acciones);
    close(tubo[1]);
    if (lanzado != 0) {
        close(tubo[0]);
        return {.error = std::string("could not start ") + programa};
    }

    std::string salida;
    bool vencido = false;
    const auto limite = inicio + kLimitePorPrograma;
    for (;;) {
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now());
        if (resta <= 0ms) {
            vencido = true;
            break;
        }
        pollfd p{tubo[0], POLLIN, 0};
        const int listo = poll(&p, 1, int(resta.count()));
        if (listo < 0 && errno == EINTR) continue;
        if (listo <= 0) {
            vencido = listo == 0;
            break;
        }
        char trozo[512];
        const ssize_t leidos = read(tubo[0], trozo, sizeof trozo);
        if (leidos <= 0) break;
        salida.append(trozo, size_t(leidos));
    }
    close(tubo[0]);
    if (vencido) kill(pid, SIGKILL);
    int estado = 0;
    rusage uso{};
    if (wait4(pid, &estado, 0, &uso) < 0) return {.error = "wait4 failed"};

    Medida m;
    m.picoMb = double(uso.ru_maxrss) / 1024.0;
    const std::string marca = "cuadro ";
    const size_t donde = salida.find(marca);
    if (vencido || donde == std::string::npos) {
        m.error = std::string(programa) + " reported no frame" + (vencido ? " in time" : "");
        return m;
    }
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        m.error = std::string(programa) + " did not end cleanly";
        return m;
    }
    const long long cuadro = std::strtoll(salida.c_str() + donde + marca.size(), nullptr, 10);
    const long long desde =
        std::chrono::duration_cast<std::chrono::nanoseconds>(inicio.time_since_epoch()).count();
    m.segundos = double(cuadro - desde) / 1e9;
    if (m.segundos <= 0) m.error = std::string(programa) + " reported a frame before it started";
    const std::string marcaDibujo = "dibujo ";
    const size_t dondeDibujo = salida.find(marcaDibujo);
    if (dondeDibujo != std::string::npos) {
        const size_t desdeNombre = dondeDibujo + marcaDibujo.size();
        m.dibujo = salida.substr(desdeNombre, salida.find('\n', desdeNombre) - desdeNombre);
    }
    return m;
}

double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The fake back end with a restaurant of one branch (so the panel follows the session without a
// branch to pick), its administrator's token, and the temporary profile the programs run in.
struct Entorno {
    QTemporaryDir perfil;
    TestBackend backend;
    QString token;
    QString error;

    bool listo() {
        if (!token.isEmpty() || !error.isEmpty()) return error.isEmpty();
        if (!perfil.isValid()) return fallar(QStringLiteral("no temporary folder"));
        if (!backend.start()) return fallar(backend.error());
        ServerAddress::set(backend.address());
        ApiClient api;
        const auto alta = esperar(api.post(QStringLiteral("/auth/register-tenant"),
                                           QJsonObject{{"businessName", "Banco de arranque"},
                                                       {"adminEmail", "arranque@banco.fogonaro.co"},
                                                       {"adminPassword", "arranque1234"},
                                                       {"adminFullName", "Banco de arranque"}}));
        if (!alta.ok()) return fallar(QStringLiteral("sign-up failed: ") + alta.mensaje());
        const QString emitido = alta.valor->toObject().value(QStringLiteral("accessToken")).toString();
        api.setAccessToken(emitido);
        const auto sucursal = esperar(api.post(QStringLiteral("/branches"), QJsonObject{{"name", "Centro"}}));
        if (!sucursal.ok()) return fallar(QStringLiteral("the branch was refused: ") + sucursal.mensaje());
        token = emitido;
        return true;
    }
    bool fallar(const QString &por) {
        error = por;
        return false;
    }
    // What both programs see: the profile's folders, the fake back end as the server.
    void ponerEntorno() const {
        const QString casa = perfil.path();
        for (const char *carpeta : {"Documents", ".config", ".local/share", ".cache"})
            QDir(casa).mkpath(QString::fromLatin1(carpeta));
        setenv("HOME", qPrintable(casa), 1);
        setenv("XDG_CONFIG_HOME", qPrintable(casa + QStringLiteral("/.config")), 1);
        setenv("XDG_DATA_HOME", qPrintable(casa + QStringLiteral("/.local/share")), 1);
        setenv("XDG_CACHE_HOME", qPrintable(casa + QStringLiteral("/.cache")), 1);
        setenv("FOGONARO_API_URL", qPrintable(backend.address()), 1);
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Only warnings between the result rows.
        if (!std::getenv("QT_LOGGING_RULES"))
            setenv("QT_LOGGING_RULES", "fogonaro.*.info=false;fogonaro.*.debug=false", 1);
    }
};
Entorno *g_entorno = nullptr;

// Keeps the token where the application looks for a saved session, or takes it away.
QString guardarSesion(const std::optional<QString> &token) {
    AlmacenDelSistema almacen;
    const auto r = token ? esperar(almacen.escribir(AuthProvider::kClaveDelToken, *token))
                         : esperar(almacen.borrar(AuthProvider::kClaveDelToken));
    return r.ok() ? QString() : r.mensaje();
}

// Another build of the program to measure in the same runs (FOGONARO_BANCO_ANTES=<its path>), so
// a change is compared with the build before it under the same machine load; null when not asked.
const char *programaDeAntes() {
    const char *ruta = std::getenv("FOGONARO_BANCO_ANTES");
    return ruta && *ruta ? ruta : nullptr;
}

// The application with `opcion` against the bare window (and the build before, when asked for),
// rotating which starts first.
void compararConLaVentana(benchmark::State &state, const char *opcion) {
    const char *antesBin = programaDeAntes();
    std::vector<double> app, bare, antes;
    double appMb = 0, bareMb = 0, antesMb = 0;
    // A first start of each fills what any later start finds ready (the database file, caches).
    std::vector<Medida> primeras{correr(BARE_WINDOW_BIN, {}), correr(FOGONARO_BIN, {opcion})};
    if (antesBin) primeras.push_back(correr(antesBin, {opcion}));
    for (const Medida &m : primeras) {
        if (!m.ok()) {
            state.SkipWithError(m.error.c_str());
            return;
        }
    }
    // A ratio between two renderers measures the renderers: both must draw the same way (the bare
    // window chooses by the program's rule, and both follow QSG_RHI_BACKEND / QT_QUICK_BACKEND). A
    // build before this check names none and is taken as it draws.
    for (size_t i = 1; i < primeras.size(); ++i) {
        const std::string &suyo = primeras[i].dibujo;
        if (suyo != primeras.front().dibujo && !(i == 2 && suyo.empty())) {
            const std::string por = "the bare window drew with " + primeras.front().dibujo + " and " +
                                    (i == 1 ? "the program" : "the build before") + " with " +
                                    (suyo.empty() ? std::string("an unnamed renderer") : suyo);
            state.SkipWithError(por.c_str());
            return;
        }
    }
    state.SetLabel("renderer " + primeras.front().dibujo);
    int vuelta = 0;
    for (auto _ : state) {
        // 0 the bare window, 1 the program, 2 the build before.
        std::vector<int> turnos{0, 1};
        if (antesBin) turnos.push_back(2);
        std::rotate(turnos.begin(), turnos.begin() + (vuelta % int(turnos.size())), turnos.end());
        if ((vuelta++ / int(turnos.size())) % 2 == 1) std::reverse(turnos.begin(), turnos.end());
        Medida medidas[3];
        for (int turno : turnos)
            medidas[turno] = turno == 0   ? correr(BARE_WINDOW_BIN, {})
                             : turno == 1 ? correr(FOGONARO_BIN, {opcion})
                                          : correr(antesBin, {opcion});
        for (int turno : turnos) {
            if (!medidas[turno].ok()) {
                state.SkipWithError(medidas[turno].error.c_str());
                return;
            }
        }
        const Medida &a = medidas[1], &b = medidas[0];
        state.SetIterationTime(a.segundos);
        app.push_back(a.segundos);
        bare.push_back(b.segundos);
        appMb = std::max(appMb, a.picoMb);
        bareMb = std::max(bareMb, b.picoMb);
        if (antesBin) {
            antes.push_back(medidas[2].segundos);
            antesMb = std::max(antesMb, medidas[2].picoMb);
        }
    }
    if (app.empty()) return;
    if (!antes.empty()) {
        state.counters["before_median_ratio"] = mediana(antes) / mediana(bare);
        state.counters["before_peak_mb"] = antesMb;
        state.counters["median_vs_before"] = mediana(app) / mediana(antes);
    }
    double sumaApp = 0, sumaBare = 0;
    for (size_t i = 0; i < app.size(); ++i) {
        sumaApp += app[i];
        sumaBare += bare[i];
    }
    state.counters["app_ms"] = 1000 * sumaApp / double(app.size());
    state.counters["bare_ms"] = 1000 * sumaBare / double(bare.size());
    state.counters["ratio_vs_bare"] = sumaApp / sumaBare;
    state.counters["median_ratio"] = mediana(app) / mediana(bare);
    state.counters["app_peak_mb"] = appMb;
    state.counters["bare_peak_mb"] = bareMb;
    state.counters["mem_ratio_vs_bare"] = appMb / bareMb;
}

void BM_PrimerCuadro(benchmark::State &state) {
    if (!g_entorno->listo()) {
        state.SkipWithError(qPrintable(g_entorno->error));
        return;
    }
    // Nobody signed in: a store that cannot be reached means the same, so its failure is no reason to
    // stop.
    (void)guardarSesion(std::nullopt);
    compararConLaVentana(state, "--salir-con-el-ingreso");
}
BENCHMARK(BM_PrimerCuadro)->UseManualTime()->Iterations(kIteraciones)->Unit(benchmark::kMillisecond);

void BM_PanelConSesion(benchmark::State &state) {
    if (!g_entorno->listo()) {
        state.SkipWithError(qPrintable(g_entorno->error));
        return;
    }
    const QString fallo = guardarSesion(g_entorno->token);
    if (!fallo.isEmpty()) {
        const QString por = QStringLiteral("no protected store for the saved session (it needs "
                                           "dbus-run-session and gnome-keyring-daemon): ") +
                            fallo;
        state.SkipWithError(qPrintable(por));
        return;
    }
    compararConLaVentana(state, "--salir-con-el-panel");
    (void)guardarSesion(std::nullopt);
}
BENCHMARK(BM_PanelConSesion)->UseManualTime()->Iterations(kIteraciones)->Unit(benchmark::kMillisecond);

// Once: into a private D-Bus session with a throw-away keyring, where the saved session can be kept
// without touching this user's own. The script runs the benchmark as it is when it lacks the tools.
void entrarEnUnLlavero(int argc, char **argv) {
    if (std::getenv("FOGONARO_BANCO_EN_LLAVERO")) return;
    setenv("FOGONARO_BANCO_EN_LLAVERO", "1", 1);
    char propio[4096];
    const ssize_t largo = readlink("/proc/self/exe", propio, sizeof propio - 1);
    if (largo <= 0) return;
    propio[largo] = '\0';
    std::vector<char *> args{const_cast<char *>("sh"), const_cast<char *>(CON_LLAVERO_SH), propio};
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execv("/bin/sh", args.data());
    // Still here: the script could not run; the sign-in figure needs no store.
}

} // namespace

int main(int argc, char **argv) {
    entrarEnUnLlavero(argc, argv);
    banco::preparar(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The store's and the network's replies arrive through this thread's event loop.
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("fogonaro.*.info=false"));
    Entorno entorno;
    g_entorno = &entorno;
    if (entorno.listo()) entorno.ponerEntorno();
    const int codigo = banco::correr();
    g_entorno = nullptr;
    return codigo;
}
