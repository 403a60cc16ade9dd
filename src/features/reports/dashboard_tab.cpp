/*
 * Turns the figures of the loaded reports into ready-to-draw tiles, chart panels and a sales line,
 * with their texts, colours and scales already worked out. The functions in the tablero namespace
 * take their input as parameters and keep no state. DashboardTabState holds the current result: a
 * notification from the provider or a currency change runs recalcular(), which builds plain Tile
 * and Panel values, converts them for QML, replaces both models and then emits changed(). Width
 * follows a separate path, since setAncho() works out the columns again without touching the
 * figures. Without a sales summary the dashboard stays empty, even if other reports have loaded.
 */
#include "features/reports/dashboard_tab.h"

#include "core/formas_de_pago.h"
#include "core/money.h"
#include "core/money_qml.h"
#include "core/ui/app_colors.h"
#include "features/reports/reports_provider.h"

#include <algorithm>
#include <cmath>

namespace tablero {
namespace {
constexpr double kMargen = 12;
constexpr qsizetype kPorcionesDeProductos = 6;
// The panel's title spells out "Top 5" as literal text, so a new limit here needs the title in
// paneles() changed with it.
constexpr qsizetype kTopProductos = 5;
constexpr qsizetype kCategorias = 6;
constexpr qsizetype kProveedores = 6;

// A figure that is not a number (a damaged reply) must not poison a scale or a share: it counts as 0.
double finitoOCero(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// Takes off a margin at each side and one between neighbours, then splits the rest evenly: 1180
// wide with 4 columns gives (1180 - 24 - 36) / 4 = 280. The clamp matters before the tab has a
// width, when the subtraction goes negative.
double anchoDe(double ancho, int columnas) {
    return std::max(0.0, (ancho - 2 * kMargen - (columnas - 1) * kMargen) / columnas);
}

BarRow fila(const QString &label, double value, const QString &secondary = {}) {
    return BarRow{label, value, secondary};
}
} // namespace

// The thresholds are tested from the widest down and each includes its own value. Tiles and panels
// do not grow together: from 620 up to 760 there are already three tiles per line but still one
// panel, and at 760 the panels become two, each (760 - 24 - 12) / 2 = 362 wide.
Columnas columnas(double ancho) {
    Columnas c;
    if (ancho >= 1180) {
        c.tiles = 4;
        c.paneles = 3;
    } else if (ancho >= 760) {
        c.tiles = 3;
        c.paneles = 2;
    } else if (ancho >= 620) {
        c.tiles = 3;
        c.paneles = 1;
    } else {
        c.tiles = 2;
        c.paneles = 1;
    }
    c.anchoDeTile = anchoDe(ancho, c.tiles);
    c.anchoDePanel = anchoDe(ancho, c.paneles);
    return c;
}

QColor colorDePaleta(qsizetype indice) {
    const auto n = static_cast<qsizetype>(AppColors::kPaletaDeCategorias.size());
    // In C++ the remainder keeps the sign of the dividend, so n is added and the remainder taken
    // again: -1 becomes n - 1 instead of an index before the start of the palette.
    const qsizetype i = ((indice % n) + n) % n;
    return QColor::fromRgba(AppColors::kPaletaDeCategorias[static_cast<size_t>(i)]);
}

QColor colorDePista(bool oscuro, const QColor &contorno) {
    return oscuro && contorno.isValid() ? contorno : QColor::fromRgba(kColorDePista);
}

QList<Porcion> porcionesDePago(const QList<PaymentMethodAmount> &metodos) {
    QList<Porcion> out;
    out.reserve(metodos.size());
    for (qsizetype i = 0; i < metodos.size(); ++i) {
        const PaymentMethodAmount &m = metodos.at(i);
        const QString &codigo = m.method();
        // The position is the fallback for a code not listed below. The known codes override it,
        // so a period with card payments alone still draws them with entry 1, although they sit at
        // position 0.
        qsizetype indice = i;
        if (codigo == QLatin1String("CASH"))
            indice = 0;
        else if (codigo == QLatin1String("CARD"))
            indice = 1;
        else if (codigo == QLatin1String("TRANSFER"))
            indice = 2;
        else if (codigo == QLatin1String("OTHER"))
            indice = 3;
        out.append(Porcion{nombreDeFormaDePago(codigo), m.amount(), colorDePaleta(indice)});
    }
    return out;
}

QList<ProductSales> conIngreso(const QList<ProductSales> &productos) {
    QList<ProductSales> out;
    // A NaN revenue fails this comparison too, so it is dropped along with zeros and negatives.
    for (const ProductSales &p : productos)
        if (p.revenue() > 0) out.append(p);
    return out;
}

QList<Porcion> porcionesDeProductos(const QList<ProductSales> &todos) {
    // paneles() passes a list that is already filtered, and filtering it again changes nothing;
    // doing it here keeps the result right for a caller that passes the raw list.
    const QList<ProductSales> productos = conIngreso(todos);
    QList<Porcion> out;
    for (qsizetype i = 0; i < productos.size() && i < kPorcionesDeProductos; ++i)
        out.append(Porcion{productos.at(i).productName(), productos.at(i).revenue(), colorDePaleta(i)});
    if (productos.size() > kPorcionesDeProductos) {
        // Amounts are added as whole minor units so that fractions of a double do not pile up. The
        // label counts the products gathered, not their units sold: nine products with revenue
        // give six slices and "Otros (3)".
        qint64 resto = 0;
        for (qsizetype i = kPorcionesDeProductos; i < productos.size(); ++i)
            resto += Money::aUnidadesMenores(productos.at(i).revenue());
        if (resto > 0)
            out.append(Porcion{QStringLiteral("Otros (%1)").arg(productos.size() - kPorcionesDeProductos),
                               Money::deUnidadesMenores(resto), QColor::fromRgba(kColorDeOtros)});
    }
    return out;
}

double totalDe(const QList<Porcion> &porciones) {
    qint64 total = 0;
    for (const Porcion &p : porciones)
        total += Money::aUnidadesMenores(p.value);
    return Money::deUnidadesMenores(total);
}

QString textoDePorcentaje(double valor, double total) {
    // A zero total gives "0.0%" instead of a division by zero. The finite check also has to come
    // before the cast below, because converting a NaN or an infinity to an integer is undefined.
    const double p = total != 0 ? finitoOCero(valor / total * 100) : 0.0;
    // The unrounded share picks the format: 12.5 reads "13%", while 9.96 is still below ten and
    // reads "10.0%".
    if (p >= 10) return QString::number(static_cast<qint64>(std::round(p))) + QLatin1Char('%');
    return QString::number(p, 'f', 1) + QLatin1Char('%');
}

bool muestraTitulo(double valor, double total) {
    // The total is tested first, so an empty or negative pie answers false without dividing.
    return total > 0 && finitoOCero(valor / total) >= 0.12;
}

double topeVertical(const QList<DayAmount> &dias) {
    // Starting from 0 means that days with negative amounts cannot pull the top of the scale below
    // the baseline. A best day of 100,000 gives a top of 120,000, and the fallback of 1 keeps the
    // scale from having no height.
    double mayor = 0;
    for (const DayAmount &d : dias)
        mayor = std::max(mayor, finitoOCero(d.amount()));
    return mayor > 0 ? mayor * 1.2 : 1.0;
}

QString etiquetaIzquierda(double valor) {
    // Cleaned before the cast to an integer, which is undefined for a value that is not finite.
    valor = finitoOCero(valor);
    if (valor >= 1'000'000) return QString::number(valor / 1'000'000, 'f', 1) + QLatin1Char('M');
    return QString::number(static_cast<qint64>(std::round(valor / 1000))) + QLatin1Char('k');
}

QList<double> marcasIzquierdas(double tope) {
    QList<double> out;
    // Five marks, both ends included: a top of 1,200,000 gives 0, 300,000, 600,000, 900,000 and
    // 1,200,000, which etiquetaIzquierda() writes as "0k", "300k", "600k", "900k" and "1.2M".
    for (int i = 0; i <= 4; ++i)
        out.append(tope * i / 4);
    return out;
}

int pasoInferior(qsizetype dias) {
    if (dias < 7) return 1;
    // Adding 5 before the integer division rounds up: 7 days give a step of 2, 30 give 5 and 31
    // give 6, so no more than six labels are drawn. The step is at least 1, which the loop in
    // linea() needs in order to end.
    return static_cast<int>((dias + 5) / 6);
}

QString etiquetaInferior(const QList<DayAmount> &dias, qsizetype posicion) {
    if (posicion < 0 || posicion >= dias.size()) return {};
    const QString &dia = dias.at(posicion).day();
    // Ten characters or more are taken as a date that starts with the year, and the first five
    // ("2025-") are cut. A shorter text is shown as it came.
    return dia.size() > 9 ? dia.mid(5) : dia;
}

double fraccionDeBarra(double valor, double mayor) {
    mayor = finitoOCero(mayor);
    // Returns before dividing when there is no positive maximum. Otherwise 30 against a maximum of
    // 40 fills 0.75, and a negative value is clamped to an empty bar.
    if (mayor <= 0) return 0;
    return std::clamp(finitoOCero(valor) / mayor, 0.0, 1.0);
}

QString etiquetaPorPagar(int vencidas) {
    if (vencidas <= 0) return QStringLiteral("Por pagar a proveedores");
    return QStringLiteral("Por pagar · %1 %2")
        .arg(vencidas)
        .arg(vencidas == 1 ? QStringLiteral("vencida") : QStringLiteral("vencidas"));
}

QList<Tile> tiles(const SalesSummary &ventas, const std::optional<ProfitAndLoss> &balance,
                  const std::optional<InventoryValuation> &inventario) {
    QList<Tile> out;
    out.append({QStringLiteral("ventas"),
                QStringLiteral("Ventas"),
                Money::format(ventas.totalSales()),
                QStringLiteral("point_of_sale"),
                {}});
    out.append({QStringLiteral("pedidos"),
                QStringLiteral("Pedidos"),
                QString::number(ventas.orderCount()),
                QStringLiteral("receipt"),
                {}});
    out.append({QStringLiteral("ticket"),
                QStringLiteral("Ticket promedio"),
                Money::format(ventas.averageTicket()),
                QStringLiteral("confirmation_number"),
                {}});
    // Expenses and profit appear whenever the balance is loaded, even at zero, and a profit of
    // exactly zero counts as "ok". The courtesy, unpaid and payables tiles further down need an
    // amount above zero as well.
    if (balance) {
        out.append({QStringLiteral("gastos"),
                    QStringLiteral("Gastos"),
                    Money::format(balance->expenses()),
                    QStringLiteral("trending_down"),
                    {}});
        out.append({QStringLiteral("utilidad"), QStringLiteral("Utilidad"),
                    Money::format(balance->netProfit()), QStringLiteral("trending_up"),
                    balance->netProfit() >= 0 ? QStringLiteral("ok") : QStringLiteral("alerta")});
    }
    if (inventario)
        out.append({QStringLiteral("inventario"),
                    QStringLiteral("Valor de inventario"),
                    Money::format(inventario->total()),
                    QStringLiteral("inventory"),
                    {}});
    if (ventas.cortesias().monto() > 0)
        out.append({QStringLiteral("cortesias"),
                    QStringLiteral("Cortesías (%1)").arg(ventas.cortesias().pedidos()),
                    Money::format(ventas.cortesias().monto()),
                    QStringLiteral("card_giftcard"),
                    {}});
    if (ventas.noPagado().monto() > 0)
        out.append({QStringLiteral("noPagado"),
                    QStringLiteral("No pagaron (%1)").arg(ventas.noPagado().pedidos()),
                    Money::format(ventas.noPagado().monto()), QStringLiteral("money_off"),
                    QStringLiteral("alerta")});
    if (balance && balance->porPagar().total() > 0) {
        const ResumenPorPagar &deuda = balance->porPagar();
        // The label depends on the number of overdue accounts and the colour on the overdue
        // amount, two separate figures of the same summary.
        out.append({QStringLiteral("porPagar"), etiquetaPorPagar(deuda.vencidas()),
                    Money::format(deuda.total()), QStringLiteral("request_quote"),
                    deuda.vencido() > 0 ? QStringLiteral("alerta") : QString()});
    }
    return out;
}

QList<Panel> paneles(const SalesSummary &ventas, const QList<ProductSales> &productos,
                     const std::optional<ExpensesSummary> &gastos,
                     const std::optional<ProfitAndLoss> &balance,
                     const std::optional<InventoryValuation> &inventario) {
    // Filtered once for both product panels, so they agree on which products count and on when
    // they are empty.
    const QList<ProductSales> vendidos = conIngreso(productos);
    QList<Panel> out;

    // This panel carries neither bars nor slices: recalcular() stores its points apart, in
    // m_linea.
    Panel dia{QStringLiteral("ventasPorDia"), QStringLiteral("Ventas por día"), QStringLiteral("show_chart")};
    dia.vacio = ventas.byDay().isEmpty();
    dia.tipo = QStringLiteral("linea");
    out.append(dia);

    Panel pago{QStringLiteral("ventasPorMetodo"), QStringLiteral("Ventas por método de pago"),
               QStringLiteral("payments")};
    pago.vacio = ventas.byPaymentMethod().isEmpty();
    pago.tipo = QStringLiteral("torta");
    pago.porciones = porcionesDePago(ventas.byPaymentMethod());
    out.append(pago);

    Panel peso{QStringLiteral("pesoDeProductos"), QStringLiteral("Peso de cada producto en la venta"),
               QStringLiteral("pie_chart")};
    peso.vacio = vendidos.isEmpty();
    peso.tipo = QStringLiteral("torta");
    peso.porciones = porcionesDeProductos(vendidos);
    out.append(peso);

    Panel top{QStringLiteral("topProductos"), QStringLiteral("Top 5 productos por ingreso"),
              QStringLiteral("restaurant_menu")};
    top.vacio = vendidos.isEmpty();
    top.tipo = QStringLiteral("barras");
    top.color = QStringLiteral("serie");
    // Takes the first rows in the order received; nothing is sorted here, so the ranking is the
    // one the list arrives with.
    for (qsizetype i = 0; i < vendidos.size() && i < kTopProductos; ++i) {
        const ProductSales &p = vendidos.at(i);
        top.barras.append(
            fila(p.productName(), p.revenue(), QString::number(p.quantity()) + QStringLiteral(" und")));
    }
    out.append(top);

    Panel categorias{QStringLiteral("gastosPorCategoria"), QStringLiteral("Gastos por categoría"),
                     QStringLiteral("receipt_long")};
    categorias.tipo = QStringLiteral("barras");
    categorias.color = QStringLiteral("egresos");
    // The panel is added with or without the expenses report. A report not loaded and a report
    // without categories both end as an empty panel, because vacio is read from the bars once they
    // are filled. Categories past the sixth are left out, with no row that sums them.
    if (gastos) {
        const QList<CategoryAmount> &lista = gastos->byCategory();
        for (qsizetype i = 0; i < lista.size() && i < kCategorias; ++i)
            categorias.barras.append(fila(lista.at(i).categoryName(), lista.at(i).amount()));
    }
    categorias.vacio = categorias.barras.isEmpty();
    out.append(categorias);

    // With a single branch the chart would have nothing to compare, so the panel is left out
    // altogether instead of being marked empty. The profit by branch below follows the same rule.
    if (inventario && inventario->byBranch().size() > 1) {
        Panel stock{QStringLiteral("inventarioPorSucursal"), QStringLiteral("Inventario por sucursal"),
                    QStringLiteral("store")};
        stock.tipo = QStringLiteral("barras");
        stock.color = QStringLiteral("serie");
        for (const BranchAmount &b : inventario->byBranch())
            stock.barras.append(fila(b.branchName(), b.amount()));
        out.append(stock);
    }

    if (balance && !balance->porPagar().porProveedor().isEmpty()) {
        Panel deudas{QStringLiteral("deudaConProveedores"), QStringLiteral("Lo que se debe a proveedores"),
                     QStringLiteral("local_shipping")};
        deudas.tipo = QStringLiteral("barras");
        deudas.color = QStringLiteral("egresos");
        const QList<DeudaConProveedor> &lista = balance->porPagar().porProveedor();
        for (qsizetype i = 0; i < lista.size() && i < kProveedores; ++i) {
            const DeudaConProveedor &d = lista.at(i);
            deudas.barras.append(
                fila(d.nombre(), d.saldo(),
                     d.vencido() > 0 ? QStringLiteral("vencido ") + Money::format(d.vencido()) : QString()));
        }
        out.append(deudas);
    }

    if (balance && balance->byBranch().size() > 1) {
        Panel utilidad{QStringLiteral("utilidadPorSucursal"), QStringLiteral("Utilidad por sucursal"),
                       QStringLiteral("account_balance")};
        utilidad.tipo = QStringLiteral("barras");
        utilidad.color = QStringLiteral("serie");
        // A branch with a loss keeps its row and its amount text, but fraccionDeBarra() gives it
        // an empty bar.
        for (const BranchProfitAndLoss &b : balance->byBranch())
            utilidad.barras.append(fila(b.branchName(), b.netProfit()));
        out.append(utilidad);
    }
    return out;
}

QVariantList aVariantes(const QList<Porcion> &porciones) {
    // Worked out once, before the loop, since each slice's percentage and title depend on the
    // whole pie.
    const double total = totalDe(porciones);
    QVariantList out;
    out.reserve(porciones.size());
    for (const Porcion &p : porciones)
        out.append(QVariant::fromValue(
            PorcionDelTablero{p.label, finitoOCero(p.value), Money::format(p.value), p.color,
                              textoDePorcentaje(p.value, total), muestraTitulo(p.value, total)}));
    return out;
}

QVariantList aVariantes(const QList<BarRow> &barras) {
    // The scale belongs to this panel alone and starts at 0: values of 200, 50 and -30 give
    // fractions of 1, 0.25 and 0, and a panel with nothing above zero has only empty bars.
    double mayor = 0;
    for (const BarRow &b : barras)
        mayor = std::max(mayor, finitoOCero(b.value));
    QVariantList out;
    out.reserve(barras.size());
    for (const BarRow &b : barras)
        out.append(QVariant::fromValue(BarraDelTablero{b.label, finitoOCero(b.value), Money::format(b.value),
                                                       b.secondary, fraccionDeBarra(b.value, mayor)}));
    return out;
}

LineaDeVentas linea(const QList<DayAmount> &dias) {
    LineaDeVentas l;
    l.tope = topeVertical(dias);
    // x is the position in the list and not the date, so the points are evenly spaced even if the
    // days have gaps.
    for (qsizetype i = 0; i < dias.size(); ++i)
        l.puntos.append(QVariant::fromValue(
            PuntoDeVentas{static_cast<double>(i), finitoOCero(dias.at(i).amount()), dias.at(i).day(),
                          etiquetaInferior(dias, i), Money::format(dias.at(i).amount())}));
    for (const double v : marcasIzquierdas(l.tope))
        l.marcasIzquierdas.append(QVariant::fromValue(MarcaIzquierda{v, etiquetaIzquierda(v)}));
    const int paso = pasoInferior(dias.size());
    // Marks fall on the same x as their points: ten days give a step of 2 and labels at 0, 2, 4, 6
    // and 8.
    for (qsizetype i = 0; i < dias.size(); i += paso)
        l.marcasInferiores.append(
            QVariant::fromValue(MarcaInferior{static_cast<double>(i), etiquetaInferior(dias, i)}));
    l.ultimo = static_cast<int>(dias.size()) - 1;
    return l;
}

namespace {
// Filled by position. All five fields are strings, so reordering them in either type would still
// compile and put texts in the wrong place.
TileDelTablero aTile(const Tile &t) {
    return {t.clave, t.label, t.value, t.icono, t.color};
}
// Also filled by position, in the order PanelDelTablero declares its fields. The type of each list
// picks the aVariantes() overload, and the total comes out as 0 for a panel without slices.
PanelDelTablero aPanel(const Panel &p) {
    return {p.clave,
            p.titulo,
            p.icono,
            p.vacio,
            p.tipo,
            p.color,
            aVariantes(p.barras),
            aVariantes(p.porciones),
            totalDe(p.porciones)};
}
} // namespace
} // namespace tablero

DashboardTabState::DashboardTabState(QObject *parent) : QObject(parent), m_tiles(this), m_paneles(this) {
    m_columnas = tablero::columnas(m_ancho);
    // Amount texts are made here; a change of the tenant's currency must reach them too.
    connect(MoneyQml::instancia(), &MoneyQml::cambio, this, &DashboardTabState::recalcular);
}

DashboardTabState::~DashboardTabState() = default;

void DashboardTabState::setProvider(ReportsProvider *provider) {
    if (m_provider == provider) return;
    // Without this the previous provider would go on triggering recalcular(). On the first call
    // the handle is still empty and disconnecting it does nothing.
    disconnect(m_conexion);
    m_provider = provider;
    if (provider)
        m_conexion = connect(provider, &ReportsProvider::changed, this, &DashboardTabState::recalcular);
    // Handlers of providerChanged() still read the old provider's figures; the new ones arrive
    // with the changed() that recalcular() emits. A null provider goes the same way and empties
    // the dashboard.
    emit providerChanged();
    recalcular();
}

void DashboardTabState::setAncho(double ancho) {
    // qFuzzyCompare() is relative and does not work against 0, which is the initial width, so both
    // sides are moved up by 1.
    if (qFuzzyCompare(m_ancho + 1, ancho + 1)) return;
    m_ancho = ancho;
    m_columnas = tablero::columnas(ancho);
    emit anchoChanged();
}

// Builds everything again from the provider on each call; nothing is updated piecemeal. m_provider
// is a QPointer, which turns null if the provider is destroyed, hence the checks before each use.
void DashboardTabState::recalcular() {
    QList<TileDelTablero> tiles;
    QList<PanelDelTablero> paneles;
    // Reset first so that, without a summary, the previous period's line does not stay behind.
    m_linea = {};
    m_ocupado = m_provider && m_provider->loading();
    const std::optional<SalesSummary> ventas = m_provider ? m_provider->salesSummary() : std::nullopt;
    m_cargado = ventas.has_value();
    if (ventas) {
        const auto balance = m_provider->profitAndLoss();
        const auto inventario = m_provider->inventoryValuation();
        // Tiles and panels are gathered in local lists and handed over at the end, so each model
        // is replaced once with a complete list.
        for (const tablero::Tile &t : tablero::tiles(*ventas, balance, inventario))
            tiles.append(tablero::aTile(t));
        for (const tablero::Panel &p : tablero::paneles(*ventas, m_provider->salesByProduct(),
                                                        m_provider->expensesSummary(), balance, inventario))
            paneles.append(tablero::aPanel(p));
        m_linea = tablero::linea(ventas->byDay());
    }
    m_tiles.reemplazar(std::move(tiles));
    m_paneles.reemplazar(std::move(paneles));
    // Comes last, so whoever reacts to it finds the flags, the line and both models already up to
    // date.
    emit changed();
}
