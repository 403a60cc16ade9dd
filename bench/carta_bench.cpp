// The order-taking catalogue's model over a 5,000-dish menu in 50 categories under 200 promotions:
// one whole rebuild (the grouping, and the price and offer of every row it prepares, into the rows the
// views follow) and one search keystroke (a letter added to "plato 1", then taken away again), each
// against a plain loop that reads every dish's name and price, in the same run. Each iteration runs
// the sides in turn, the order alternating, so machine noise hits them alike.
#include "banco.h"
#include "core/net/api_client.h"
#include "data/local_db/app_database.h"
#include "features/auth/auth_provider.h"
#include "features/branch/branch_provider.h"
#include "features/menu/menu_provider.h"
#include "features/orders/carta_para_pedir_state.h"
#include "features/promotions/promotions_provider.h"
#include "menu_grande.h"
#include "support/almacen_en_memoria.h"
#include "support/canal_grabador.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

struct Entorno {
    QTemporaryDir carpeta;
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    AuthProvider auth{api, canal, almacen};
    AppDatabase db{carpeta.filePath(QStringLiteral("fogonaro_db.sqlite"))};
    BranchProvider sedes{api, auth};
    MenuProvider menu{api, db, auth, sedes};
    PromotionsProvider promos{api, auth};
    std::unique_ptr<CartaParaPedirState> estado;

    Entorno() {
        menu.aplicar(menu_grande::categorias(), menu_grande::platos());
        promos.aplicar(menu_grande::promociones());
        estado = std::make_unique<CartaParaPedirState>(menu, promos);
    }
};
Entorno *g_entorno = nullptr;

double medir(const std::function<double()> &pasada) {
    QElapsedTimer reloj;
    reloj.start();
    const double suma = pasada();
    const double s = double(reloj.nsecsElapsed()) / 1e9;
    benchmark::DoNotOptimize(suma);
    return s;
}

// Every dish's name and price, read once: what any drawing of the menu must at least do.
double leerLaCarta() {
    double suma = 0;
    for (const Product &p : g_entorno->menu.products())
        suma += p.name().size() + p.price();
    return suma;
}

double filasDe(const CartaParaPedirState &e) {
    double n = double(e.coincidencias().size());
    for (const auto &g : e.grupos())
        n += double(g->filas().size());
    return n;
}

void comparar(benchmark::State &state, const std::function<double()> &medida, const char *nombre) {
    double suyo = 0, base = 0;
    int vueltas = 0;
    for (auto _ : state) {
        double t = 0, b = 0;
        if (vueltas % 2 == 0) {
            t = medir(medida);
            b = medir(leerLaCarta);
        } else {
            b = medir(leerLaCarta);
            t = medir(medida);
        }
        state.SetIterationTime(t);
        suyo += t;
        base += b;
        ++vueltas;
    }
    state.counters[std::string("ms_per_") + nombre] = 1e3 * suyo / vueltas;
    state.counters["ms_per_plain_read"] = 1e3 * base / vueltas;
    state.counters["ratio_vs_plain_read"] = suyo / base;
    state.counters["frames_of_16ms"] = 1e3 * suyo / vueltas / 16.0;
}

void BM_RebuildingTheCatalogue(benchmark::State &state) {
    Entorno &env = *g_entorno;
    env.estado->setBusqueda(QString());
    if (env.menu.products().size() != menu_grande::kProductos ||
        filasDe(*env.estado) != menu_grande::kProductos || env.estado->grupos().size() < 2) {
        state.SkipWithError("the catalogue was not built whole");
        return;
    }
    comparar(
        state,
        [&] {
            env.estado->reconstruir();
            return filasDe(*env.estado);
        },
        "rebuild");
}

// The first build, as when an order screen opens: every section and row made anew.
void BM_BuildingTheCatalogueAnew(benchmark::State &state) {
    Entorno &env = *g_entorno;
    comparar(
        state,
        [&] {
            CartaParaPedirState nuevo(env.menu, env.promos);
            return filasDe(nuevo);
        },
        "first_build");
}

void BM_OneSearchKeystroke(benchmark::State &state) {
    Entorno &env = *g_entorno;
    env.estado->setBusqueda(QStringLiteral("plato 1"));
    const double antes = filasDe(*env.estado);
    env.estado->setBusqueda(QStringLiteral("plato 12"));
    if (antes < 1000 || filasDe(*env.estado) >= antes) {
        state.SkipWithError("the search does not narrow as typed");
        return;
    }
    int tecla = 0;
    comparar(
        state,
        [&] {
            // One keystroke each time: a letter typed, then taken back.
            env.estado->setBusqueda(++tecla % 2 ? QStringLiteral("plato 1") : QStringLiteral("plato 12"));
            return filasDe(*env.estado);
        },
        "keystroke");
    env.estado->setBusqueda(QString());
}

BENCHMARK(BM_RebuildingTheCatalogue)
    ->UseManualTime()
    ->Iterations(banco::vueltas(40))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildingTheCatalogueAnew)
    ->UseManualTime()
    ->Iterations(banco::vueltas(40))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneSearchKeystroke)
    ->UseManualTime()
    ->Iterations(banco::vueltas(40))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    banco::preparar(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QCoreApplication app(argc, argv);
    Entorno entorno;
    g_entorno = &entorno;
    const int codigo = banco::correr();
    g_entorno = nullptr;
    return codigo;
}
