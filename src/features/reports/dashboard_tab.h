#pragma once
// The dashboard of the reports screen: tiles of figures and panels of charts over the period the
// screen has loaded. Every rule that is not drawing (which tiles and panels show, their texts and
// colours, the slices of each pie, the scales and labels of the sales line, the widths of the
// columns) is worked out here; DashboardTab.qml only lays it out.
#include "core/modelo_de_lista.h"
#include "features/reports/report_models.h"
#include "features/reports/reports_provider.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One figure tile. `color` is "" for the theme's text colour, else "ok" or "alerta".
class TileDelTablero {
    Q_GADGET
    QML_VALUE_TYPE(tileDelTablero)
    Q_PROPERTY(QString clave MEMBER clave)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString icono MEMBER icono)
    Q_PROPERTY(QString color MEMBER color)

public:
    QString clave;
    QString label;
    QString value;
    QString icono;
    QString color;
    friend bool operator==(const TileDelTablero &, const TileDelTablero &) = default;
};

// One slice of a pie with its legend's texts.
class PorcionDelTablero {
    Q_GADGET
    QML_VALUE_TYPE(porcionDelTablero)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(double value MEMBER value)
    Q_PROPERTY(QString valueText MEMBER valueText)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QString porcentaje MEMBER porcentaje)
    Q_PROPERTY(bool conTitulo MEMBER conTitulo)

public:
    QString label;
    double value = 0;
    QString valueText;
    QColor color;
    QString porcentaje;
    bool conTitulo = false;
    friend bool operator==(const PorcionDelTablero &, const PorcionDelTablero &) = default;
};

// One row of a bar panel; `fraccion` is the share of the free width its bar fills.
class BarraDelTablero {
    Q_GADGET
    QML_VALUE_TYPE(barraDelTablero)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(double value MEMBER value)
    Q_PROPERTY(QString valueText MEMBER valueText)
    Q_PROPERTY(QString secondary MEMBER secondary)
    Q_PROPERTY(double fraccion MEMBER fraccion)

public:
    QString label;
    double value = 0;
    QString valueText;
    QString secondary;
    double fraccion = 0;
    friend bool operator==(const BarraDelTablero &, const BarraDelTablero &) = default;
};

// One chart panel: `tipo` is "linea", "torta" or "barras"; `color`, for bars, "serie" or "egresos".
class PanelDelTablero {
    Q_GADGET
    QML_VALUE_TYPE(panelDelTablero)
    Q_PROPERTY(QString clave MEMBER clave)
    Q_PROPERTY(QString titulo MEMBER titulo)
    Q_PROPERTY(QString icono MEMBER icono)
    Q_PROPERTY(bool vacio MEMBER vacio)
    Q_PROPERTY(QString tipo MEMBER tipo)
    Q_PROPERTY(QString color MEMBER color)
    // BarraDelTablero values.
    Q_PROPERTY(QVariantList barras MEMBER barras)
    // PorcionDelTablero values.
    Q_PROPERTY(QVariantList porciones MEMBER porciones)
    // The sum of the slices.
    Q_PROPERTY(double total MEMBER total)

public:
    QString clave;
    QString titulo;
    QString icono;
    bool vacio = false;
    QString tipo;
    QString color;
    QVariantList barras;
    QVariantList porciones;
    double total = 0;
    friend bool operator==(const PanelDelTablero &, const PanelDelTablero &) = default;
};

// One day of the sales line: `etiqueta` is the bottom label's text.
class PuntoDeVentas {
    Q_GADGET
    QML_VALUE_TYPE(puntoDeVentas)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(QString dia MEMBER dia)
    Q_PROPERTY(QString etiqueta MEMBER etiqueta)
    Q_PROPERTY(QString monto MEMBER monto)

public:
    double x = 0;
    double y = 0;
    QString dia;
    QString etiqueta;
    QString monto;
    friend bool operator==(const PuntoDeVentas &, const PuntoDeVentas &) = default;
};

// A label of the sales line's left scale, at `valor`.
class MarcaIzquierda {
    Q_GADGET
    QML_VALUE_TYPE(marcaIzquierda)
    Q_PROPERTY(double valor MEMBER valor)
    Q_PROPERTY(QString texto MEMBER texto)

public:
    double valor = 0;
    QString texto;
    friend bool operator==(const MarcaIzquierda &, const MarcaIzquierda &) = default;
};

// A label under the sales line, at the point `posicion`.
class MarcaInferior {
    Q_GADGET
    QML_VALUE_TYPE(marcaInferior)
    Q_PROPERTY(double posicion MEMBER posicion)
    Q_PROPERTY(QString texto MEMBER texto)

public:
    double posicion = 0;
    QString texto;
    friend bool operator==(const MarcaInferior &, const MarcaInferior &) = default;
};

// The sales line: its points, the top of its scale, its labels and the last point's index (-1
// without points). The lists hold PuntoDeVentas, MarcaIzquierda and MarcaInferior values.
class LineaDeVentas {
    Q_GADGET
    QML_VALUE_TYPE(lineaDeVentas)
    Q_PROPERTY(QVariantList puntos MEMBER puntos)
    Q_PROPERTY(double tope MEMBER tope)
    Q_PROPERTY(QVariantList marcasIzquierdas MEMBER marcasIzquierdas)
    Q_PROPERTY(QVariantList marcasInferiores MEMBER marcasInferiores)
    Q_PROPERTY(int ultimo MEMBER ultimo)

public:
    QVariantList puntos;
    double tope = 1;
    QVariantList marcasIzquierdas;
    QVariantList marcasInferiores;
    int ultimo = -1;
    friend bool operator==(const LineaDeVentas &, const LineaDeVentas &) = default;
};

namespace tablero {

// Tiles and panels per line for the width the tab is given, and the width of each.
struct Columnas {
    int tiles = 2;
    int paneles = 1;
    double anchoDeTile = 0;
    double anchoDePanel = 0;
    friend bool operator==(const Columnas &, const Columnas &) = default;
};
[[nodiscard]] Columnas columnas(double ancho);

// The slice palette; the entry is taken modulo its size, so any position has a colour.
[[nodiscard]] QColor colorDePaleta(qsizetype indice);
// The slice that gathers the products past the sixth.
inline constexpr QRgb kColorDeOtros = 0xFF8A817A;
// Bar tracks and the sales line's grid.
inline constexpr QRgb kColorDePista = 0xFFE4E1DA;
// The track in force: the light one, or in the dark theme its outline colour, since the light
// track there is as bright as the bars drawn over it and hides them.
[[nodiscard]] QColor colorDePista(bool oscuro, const QColor &contorno);

struct Porcion {
    QString label;
    double value = 0;
    QColor color;
};
// One slice per method, in the given order; the four common methods keep their colours from one
// period to the next, any other takes the colour of its position.
[[nodiscard]] QList<Porcion> porcionesDePago(const QList<PaymentMethodAmount> &metodos);
// The products with revenue: the first six, then "Otros (n)" with the rest summed in minor units
// when that sum is above zero. Products without revenue are dropped first.
[[nodiscard]] QList<Porcion> porcionesDeProductos(const QList<ProductSales> &productos);
// The products whose revenue is above zero, in the server's order: the only ones the charts read.
[[nodiscard]] QList<ProductSales> conIngreso(const QList<ProductSales> &productos);

// The sum of a pie's slices, in minor units so that a long legend adds up to what it shows.
[[nodiscard]] double totalDe(const QList<Porcion> &porciones);
// "12%" from ten per cent up (rounded, halves away from zero), "7.5%" below.
[[nodiscard]] QString textoDePorcentaje(double valor, double total);
// Whether the slice carries its percentage on the pie: a share of 12 % or more.
[[nodiscard]] bool muestraTitulo(double valor, double total);

// The top of the sales line's vertical scale: 1.2 times the best day, or 1 when no day sold.
[[nodiscard]] double topeVertical(const QList<DayAmount> &dias);
// "1.5M" from a million up, else thousands rounded ("250k", "0k").
[[nodiscard]] QString etiquetaIzquierda(double valor);
// Where the left labels and grid lines fall: the bottom, the top and three evenly between.
[[nodiscard]] QList<double> marcasIzquierdas(double tope);
// Every point below seven days, else every ceil(days / 6) points.
[[nodiscard]] int pasoInferior(qsizetype dias);
// The day of a position ("2025-03-07" reads "03-07"); "" outside the list.
[[nodiscard]] QString etiquetaInferior(const QList<DayAmount> &dias, qsizetype posicion);

// The share of the free width a bar fills: its value over the largest (never below 0), within 0..1.
[[nodiscard]] double fraccionDeBarra(double valor, double mayor);

struct Tile {
    QString clave;
    QString label;
    QString value;
    QString icono;
    // "" for the theme's text colour, else "ok" or "alerta" (the status colours).
    QString color;
};
// The tiles shown, in order: sales, orders and average ticket always; the rest when their report is
// loaded and has something to say.
[[nodiscard]] QList<Tile> tiles(const SalesSummary &ventas, const std::optional<ProfitAndLoss> &balance,
                                const std::optional<InventoryValuation> &inventario);
// The payables tile's label: the overdue accounts named when there are any.
[[nodiscard]] QString etiquetaPorPagar(int vencidas);

struct BarRow {
    QString label;
    double value = 0;
    QString secondary;
};

struct Panel {
    QString clave;
    QString titulo;
    QString icono;
    bool vacio = false;
    // "linea", "torta" or "barras".
    QString tipo;
    // For bars: "serie" (the theme's text colour) or "egresos" (Estados.aviso).
    QString color;
    QList<BarRow> barras;
    QList<Porcion> porciones;
};
// The panels shown, in order. The line's points are read from `ventas` by the QML through linea().
[[nodiscard]] QList<Panel> paneles(const SalesSummary &ventas, const QList<ProductSales> &productos,
                                   const std::optional<ExpensesSummary> &gastos,
                                   const std::optional<ProfitAndLoss> &balance,
                                   const std::optional<InventoryValuation> &inventario);

// What QML reads of each part: PorcionDelTablero and BarraDelTablero values.
[[nodiscard]] QVariantList aVariantes(const QList<Porcion> &porciones);
[[nodiscard]] QVariantList aVariantes(const QList<BarRow> &barras);
[[nodiscard]] LineaDeVentas linea(const QList<DayAmount> &dias);

} // namespace tablero

// What the dashboard shows of the reports holder, recomputed whenever it notifies. `ancho` is the
// width the tab is given; the column counts and widths follow it.
class DashboardTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReportsProvider *provider READ provider WRITE setProvider NOTIFY providerChanged REQUIRED)
    Q_PROPERTY(double ancho READ ancho WRITE setAncho NOTIFY anchoChanged)
    Q_PROPERTY(bool cargado READ cargado NOTIFY changed)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(int columnasDeTiles READ columnasDeTiles NOTIFY anchoChanged)
    Q_PROPERTY(int columnasDePaneles READ columnasDePaneles NOTIFY anchoChanged)
    Q_PROPERTY(double anchoDeTile READ anchoDeTile NOTIFY anchoChanged)
    Q_PROPERTY(double anchoDePanel READ anchoDePanel NOTIFY anchoChanged)
    // TileDelTablero values, replaced whole as the holder changes.
    Q_PROPERTY(ModeloDeListaBase *tiles READ modeloDeTiles CONSTANT)
    // PanelDelTablero values, as the tiles.
    Q_PROPERTY(ModeloDeListaBase *paneles READ modeloDePaneles CONSTANT)
    Q_PROPERTY(LineaDeVentas linea READ linea NOTIFY changed)

public:
    explicit DashboardTabState(QObject *parent = nullptr);
    ~DashboardTabState() override;

    [[nodiscard]] ReportsProvider *provider() const { return m_provider; }
    void setProvider(ReportsProvider *provider);
    [[nodiscard]] double ancho() const { return m_ancho; }
    void setAncho(double ancho);

    [[nodiscard]] bool cargado() const { return m_cargado; }
    [[nodiscard]] bool ocupado() const { return m_ocupado; }
    [[nodiscard]] int columnasDeTiles() const { return m_columnas.tiles; }
    [[nodiscard]] int columnasDePaneles() const { return m_columnas.paneles; }
    [[nodiscard]] double anchoDeTile() const { return m_columnas.anchoDeTile; }
    [[nodiscard]] double anchoDePanel() const { return m_columnas.anchoDePanel; }
    [[nodiscard]] const QList<TileDelTablero> &tiles() const { return m_tiles.valores(); }
    [[nodiscard]] const QList<PanelDelTablero> &paneles() const { return m_paneles.valores(); }
    [[nodiscard]] const LineaDeVentas &linea() const { return m_linea; }

    Q_INVOKABLE QColor colorDePista(bool oscuro, const QColor &contorno) const {
        return tablero::colorDePista(oscuro, contorno);
    }

signals:
    void providerChanged();
    void anchoChanged();
    void changed();

private:
    void recalcular();
    [[nodiscard]] ModeloDeListaBase *modeloDeTiles() { return &m_tiles; }
    [[nodiscard]] ModeloDeListaBase *modeloDePaneles() { return &m_paneles; }

    QPointer<ReportsProvider> m_provider;
    QMetaObject::Connection m_conexion;
    double m_ancho = 0;
    tablero::Columnas m_columnas;
    bool m_cargado = false;
    bool m_ocupado = false;
    ModeloDeFilas<TileDelTablero> m_tiles;
    ModeloDeFilas<PanelDelTablero> m_paneles;
    LineaDeVentas m_linea;
};
