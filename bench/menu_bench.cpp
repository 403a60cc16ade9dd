// Re-pricing the whole order-taking catalogue: PromotionsProvider::lineaDe for every product of a
// 5,000-product menu under 200 promotions (quantities 1 to 3, the clock read once per line, as the
// screens do on every rebuild), against a plain loop over the same products that only reads each
// price. Also measured, for the record, the same lines through the engine's walk over the whole list
// (what resolverLinea does), which the provider's index replaces. Each iteration runs the sides in turn, the
// order alternating, so machine noise hits them alike.
#include "banco.h"
#include "core/net/api_client.h"
#include "features/auth/auth_provider.h"
#include "features/menu/menu_models.h"
#include "features/promotions/promotions_provider.h"
#include "menu_grande.h"
#include "support/almacen_en_memoria.h"
#include "support/canal_grabador.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <vector>

namespace {

using menu_grande::catalogo;
using menu_grande::kProductos;
using menu_grande::kPromociones;
using menu_grande::promociones;

struct Entorno {
    ApiClient api;
    CanalGrabador canal;
    AlmacenEnMemoria almacen;
    AuthProvider auth{api, canal, almacen};
    PromotionsProvider promos{api, auth};
    QList<Product> productos = catalogo();

    Entorno() { promos.aplicar(promociones()); }
};
Entorno *g_entorno = nullptr;

// Seconds that `pasada` takes over the whole catalogue.
double medir(const std::function<double()> &pasada) {
    QElapsedTimer reloj;
    reloj.start();
    double suma = pasada();
    const double s = double(reloj.nsecsElapsed()) / 1e9;
    benchmark::DoNotOptimize(suma);
    return s;
}

void BM_RepricingTheCatalogue(benchmark::State &state) {
    Entorno &env = *g_entorno;
    const QList<Product> &productos = env.productos;
    const QList<Promotion> &lista = env.promos.promotions();
    if (lista.size() != kPromociones || productos.size() != kProductos) {
        state.SkipWithError("the catalogue or the promotions were not built");
        return;
    }

    const auto conElProveedor = [&] {
        double suma = 0;
        for (qsizetype i = 0; i < productos.size(); ++i) {
            const Product &p = productos.at(i);
            const int q = 1 + int(i % 3);
            const PrecioDeLinea l = env.promos.lineaDe(q, p.categoryId(), p.id(), p.price());
            suma += q * l.unitPrice() - l.lineDiscount();
        }
        return suma;
    };
    const auto soloElPrecio = [&] {
        double suma = 0;
        for (qsizetype i = 0; i < productos.size(); ++i) {
            const Product &p = productos.at(i);
            suma += (1 + int(i % 3)) * p.price();
        }
        return suma;
    };
    const auto recorriendoLaLista = [&] {
        double suma = 0;
        for (qsizetype i = 0; i < productos.size(); ++i) {
            const Product &p = productos.at(i);
            const int q = 1 + int(i % 3);
            const PrecioDeLinea l =
                motorDePrecios::linea(motorDePrecios::sobreLaLista(p.categoryId(), p.id(), lista),
                                      InstanteDeConsulta::ahora(), q, p.price());
            suma += q * l.unitPrice() - l.lineDiscount();
        }
        return suma;
    };

    // The two engines must agree before either is timed.
    if (conElProveedor() != recorriendoLaLista()) {
        state.SkipWithError("the provider and the engine price the catalogue differently");
        return;
    }

    double proveedor = 0, base = 0, lineal = 0;
    int vueltas = 0;
    for (auto _ : state) {
        double tProveedor = 0, tBase = 0, tLineal = 0;
        if (vueltas % 2 == 0) {
            tProveedor = medir(conElProveedor);
            tBase = medir(soloElPrecio);
            tLineal = medir(recorriendoLaLista);
        } else {
            tLineal = medir(recorriendoLaLista);
            tBase = medir(soloElPrecio);
            tProveedor = medir(conElProveedor);
        }
        state.SetIterationTime(tProveedor);
        proveedor += tProveedor;
        base += tBase;
        lineal += tLineal;
        ++vueltas;
    }
    const double lineas = double(kProductos) * vueltas;
    state.counters["ms_per_full_repricing"] = 1e3 * proveedor / vueltas;
    state.counters["ns_per_line"] = 1e9 * proveedor / lineas;
    state.counters["ns_per_price_read"] = 1e9 * base / lineas;
    state.counters["ratio_vs_price_read"] = proveedor / base;
    state.counters["ms_per_full_repricing_walking_the_list"] = 1e3 * lineal / vueltas;
    state.counters["ratio_index_vs_list_walk"] = proveedor / lineal;
}

BENCHMARK(BM_RepricingTheCatalogue)
    ->UseManualTime()
    ->Iterations(banco::vueltas(50))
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
