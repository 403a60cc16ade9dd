// Re-pricing the whole order-taking catalogue: PromotionsProvider::lineaDe for every product of a
// 5,000-product menu under 200 promotions (quantities 1 to 3, the clock read once per line, as the
// screens do on every rebuild), against a plain loop over the same products that only reads each
// price. Also measured, for the record, the same lines through the engine's walk over the whole list
// (what resolverLinea does), which the provider's index replaces. Each iteration runs the sides in turn, the
// order alternating, so machine noise hits them alike.
#include "core/net/api_client.h"
#include "features/auth/auth_provider.h"
#include "features/menu/menu_models.h"
#include "features/promotions/promotions_provider.h"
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

constexpr int kProductos = 5000;
constexpr int kPromociones = 200;
constexpr int kCategorias = 50;

QString idDeProducto(int i) {
    return QStringLiteral("prod-%1").arg(i, 5, 10, QLatin1Char('0'));
}
QString idDeCategoria(int i) {
    return QStringLiteral("cat-%1").arg(i);
}

// A menu shaped like a large restaurant's: prices with odd cents, one product in 25 without a category.
QList<Product> catalogo() {
    QList<Product> out;
    out.reserve(kProductos);
    for (int i = 0; i < kProductos; ++i) {
        QJsonObject o{{"id", idDeProducto(i)},
                      {"name", QStringLiteral("Plato %1").arg(i)},
                      {"price", QString::number(1000 + (i * 7919) % 49000 + (i % 100) / 100.0, 'f', 2)},
                      {"station", i % 3 ? "KITCHEN" : "BAR"}};
        if (i % 25) o.insert("categoryId", idDeCategoria(i % kCategorias));
        out << Product::fromJson(o);
    }
    return out;
}

// Every kind of promotion and target, with days, dates and switched-off ones among them.
QJsonArray promociones() {
    const QDateTime ahora = QDateTime::currentDateTime();
    QJsonArray out;
    for (int i = 0; i < kPromociones; ++i) {
        QJsonObject o{{"id", QStringLiteral("promo-%1").arg(i)}, {"name", QStringLiteral("Promo %1").arg(i)}};
        QJsonArray productos;
        const int cuantos = 1 + i % 5;
        for (int k = 0; k < cuantos; ++k)
            productos.append(QJsonObject{{"productId", idDeProducto((i * 97 + k * 1013) % kProductos)},
                                         {"product", QJsonObject{{"name", QStringLiteral("Plato")}}}});
        switch (i % 4) {
        case 0:
            o.insert("discountType", "PERCENTAGE");
            o.insert("discountValue", QString::number(5 + i % 30) + QStringLiteral(".00"));
            o.insert("categoryId", idDeCategoria(i % kCategorias));
            o.insert("category", QJsonObject{{"name", QStringLiteral("Categoría")}});
            break;
        case 1:
            o.insert("discountType", "FIXED");
            o.insert("discountValue", 500 + 250 * (i % 7));
            o.insert("products", productos);
            break;
        case 2:
            o.insert("discountType", "BUY_X_PAY_Y");
            o.insert("discountValue", QJsonValue(QJsonValue::Null));
            o.insert("buyQuantity", 2 + i % 2);
            o.insert("payQuantity", 1 + i % 2);
            o.insert("products", productos);
            break;
        default:
            o.insert("discountType", "PERCENTAGE");
            o.insert("discountValue", 10);
            o.insert("products", productos);
            o.insert("weekdays", QJsonArray{1, 2, 3, 4, 5, 6, 7});
            o.insert("startsAt", ahora.addDays(-30).toUTC().toString(Qt::ISODateWithMs));
            o.insert("endsAt", ahora.addDays(30).toUTC().toString(Qt::ISODateWithMs));
            break;
        }
        if (i % 10 == 9) o.insert("active", false);
        out.append(o);
    }
    return out;
}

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

BENCHMARK(BM_RepricingTheCatalogue)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QCoreApplication app(argc, argv);
    Entorno entorno;
    g_entorno = &entorno;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_entorno = nullptr;
    return 0;
}
