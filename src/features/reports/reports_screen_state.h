#pragma once
#include "core/carga.h"
#include "features/branch/branch_provider.h"
#include "features/reports/report_models.h"
#include "features/reports/reports_provider.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// One supplier of the payables card: "vencido" is "" for one with nothing overdue.
class ProveedorPorPagar {
    Q_GADGET
    QML_VALUE_TYPE(proveedorPorPagar)
    Q_PROPERTY(QString nombre MEMBER nombre)
    Q_PROPERTY(QString vencido MEMBER vencido)
    Q_PROPERTY(QString saldo MEMBER saldo)

public:
    QString nombre;
    QString vencido;
    QString saldo;
    friend bool operator==(const ProveedorPorPagar &, const ProveedorPorPagar &) = default;
};

// The payables card: "cuentas" is "" when nothing is owed.
class TarjetaPorPagar {
    Q_GADGET
    QML_VALUE_TYPE(tarjetaPorPagar)
    Q_PROPERTY(QString tono MEMBER tono)
    Q_PROPERTY(QString total MEMBER total)
    Q_PROPERTY(QString cuentas MEMBER cuentas)
    Q_PROPERTY(bool cuentasEnAlerta MEMBER cuentasEnAlerta)
    // ProveedorPorPagar values, the first six.
    Q_PROPERTY(QVariantList proveedores READ proveedoresParaQml)

public:
    QString tono;
    QString total;
    QString cuentas;
    bool cuentasEnAlerta = false;
    QList<ProveedorPorPagar> proveedores;
    [[nodiscard]] QVariantList proveedoresParaQml() const;
    friend bool operator==(const TarjetaPorPagar &, const TarjetaPorPagar &) = default;
};

// One of the two parts of the orders that left without income; `hay` is false when it is not shown.
class ParteSinCobro {
    Q_GADGET
    QML_VALUE_TYPE(parteSinCobro)
    Q_PROPERTY(bool hay MEMBER hay)
    Q_PROPERTY(QString subtitulo MEMBER subtitulo)
    Q_PROPERTY(QString monto MEMBER monto)

public:
    bool hay = false;
    QString subtitulo;
    QString monto;
    friend bool operator==(const ParteSinCobro &, const ParteSinCobro &) = default;
};

// The card of orders that left without income: courtesies and unpaid ones.
class TarjetaSinCobro {
    Q_GADGET
    QML_VALUE_TYPE(tarjetaSinCobro)
    Q_PROPERTY(ParteSinCobro cortesia MEMBER cortesia)
    Q_PROPERTY(ParteSinCobro noPagado MEMBER noPagado)

public:
    ParteSinCobro cortesia;
    ParteSinCobro noPagado;
    // Neither part is shown: no card.
    [[nodiscard]] bool vacia() const { return !cortesia.hay && !noPagado.hay; }
    friend bool operator==(const TarjetaSinCobro &, const TarjetaSinCobro &) = default;
};

// One row of a report tab. `tipo` says how it is drawn, and so which of the other fields it uses:
// "espacio" (alto), "titulo" (icono, texto), "vacio" (texto), "exportar" (cual), "fila" (titulo,
// subtitulo, monto), "total" (tono, monto, detalle), "balance" (tono, ventas, gastos, utilidad),
// "sinCobro" (sinCobro), "porPagar" (porPagar), "sesion" (titulo, subtitulo, monto, tono), "dia"
// (etiqueta, entradas, salidas), "movimiento" (tono, titulo, subtitulo, cantidad, valor) and "libro".
// Colours are named by their state ("ok", "aviso", "alerta", "acento").
class RenglonDeReporte {
    Q_GADGET
    QML_VALUE_TYPE(renglonDeReporte)
    Q_PROPERTY(QString tipo MEMBER tipo)
    Q_PROPERTY(int alto MEMBER alto)
    Q_PROPERTY(QString icono MEMBER icono)
    Q_PROPERTY(QString texto MEMBER texto)
    Q_PROPERTY(QString cual MEMBER cual)
    Q_PROPERTY(QString titulo MEMBER titulo)
    Q_PROPERTY(QString subtitulo MEMBER subtitulo)
    Q_PROPERTY(QString monto MEMBER monto)
    Q_PROPERTY(QString tono MEMBER tono)
    Q_PROPERTY(QString detalle MEMBER detalle)
    Q_PROPERTY(QString ventas MEMBER ventas)
    Q_PROPERTY(QString gastos MEMBER gastos)
    Q_PROPERTY(QString utilidad MEMBER utilidad)
    Q_PROPERTY(QString etiqueta MEMBER etiqueta)
    Q_PROPERTY(QString entradas MEMBER entradas)
    Q_PROPERTY(QString salidas MEMBER salidas)
    Q_PROPERTY(QString cantidad MEMBER cantidad)
    Q_PROPERTY(QString valor MEMBER valor)
    Q_PROPERTY(TarjetaSinCobro sinCobro MEMBER sinCobro)
    Q_PROPERTY(TarjetaPorPagar porPagar MEMBER porPagar)

public:
    QString tipo;
    int alto = 0;
    QString icono;
    QString texto;
    QString cual;
    QString titulo;
    QString subtitulo;
    QString monto;
    QString tono;
    QString detalle;
    QString ventas;
    QString gastos;
    QString utilidad;
    QString etiqueta;
    QString entradas;
    QString salidas;
    QString cantidad;
    QString valor;
    TarjetaSinCobro sinCobro;
    TarjetaPorPagar porPagar;
    friend bool operator==(const RenglonDeReporte &, const RenglonDeReporte &) = default;
};

// What the reports page writes: every text, colour and sum its tabs show, worked out from the
// holder's results so that the page only lays them out. Colours are named by their state ("ok",
// "aviso", "alerta", "acento") and the page turns them into the theme's. Sums are made in minor units,
// so a year of rows adds up to exactly the sum of what each row shows.
namespace reportes {
// 2025-03-07: month and day in two digits, the year as it is.
[[nodiscard]] QString fecha(const QDateTime &instante);
// "2025-03-01 a 2025-03-14".
[[nodiscard]] QString periodo(const QDateTime &desde, const QDateTime &hasta);
// "1 pedido", "3 pedidos".
[[nodiscard]] QString pedidos(int n);
// A closed drawer's difference: "alerta" from a cent either way, "ok" below it.
[[nodiscard]] QString tonoDeDiferencia(double diferencia);
// The card of orders that left without income: a part for each amount above zero; empty when
// neither is, and then no card is shown.
[[nodiscard]] TarjetaSinCobro sinCobro(const SinCobro &cortesias, const SinCobro &noPagado);
[[nodiscard]] TarjetaPorPagar porPagar(const ResumenPorPagar &resumen);

// The expense ledger's fifteen columns.
inline constexpr int kColumnasDelLibro = 15;
[[nodiscard]] QString encabezadoDelLibro(int columna);
[[nodiscard]] bool columnaNumerica(int columna);
[[nodiscard]] QString celdaDelLibro(const ExpenseLedgerEntry &gasto, int columna);
struct TotalesDelLibro {
    qint64 subtotal = 0; // minor units, each
    qint64 taxes = 0;
    qint64 total = 0;
    qint64 saldo = 0;
};
[[nodiscard]] TotalesDelLibro totalesDelLibro(const QList<ExpenseLedgerEntry> &gastos);
// The bold last row: "Total" first, the four sums (also when zero), every other cell empty.
[[nodiscard]] QString celdaDeTotales(const TotalesDelLibro &totales, int columna);

// A movement row.
[[nodiscard]] RenglonDeReporte filaDeMovimiento(const InventoryMovementEntry &movimiento);
// The movements of one local day, in the server's order, with the sums of its entries and of the
// rest in minor units.
struct DiaDeMovimientos {
    QString clave;
    QString etiqueta;
    qint64 entradas = 0;
    qint64 salidas = 0;
    QList<qsizetype> indices;
};
// Latest day first.
[[nodiscard]] QList<DiaDeMovimientos> movimientosPorDia(const QList<InventoryMovementEntry> &movimientos,
                                                        const QDateTime &ahora);
// A day heading: entradas "+$...", salidas "−$...".
[[nodiscard]] RenglonDeReporte encabezadoDeDia(const DiaDeMovimientos &dia);
} // namespace reportes

// The rows of one tab, each a RenglonDeReporte whose "tipo" says how it is drawn. A tab is a few fixed rows
// and long runs (ledgers, movements) whose rows are made only when the list lays them out, so a year of rows
// costs no more to show than a month.
class FilasDeReporte : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Tramo {
        qsizetype n = 0;
        std::function<RenglonDeReporte(qsizetype)> fila;
        // The fixed rows, or for a long run the data it reads: two runs over the same data and of the
        // same length show the same rows, and the list is then left as it is (its scroll too).
        QList<RenglonDeReporte> fijas;
        const void *datos = nullptr;
    };
    [[nodiscard]] static Tramo fijas(QList<RenglonDeReporte> filas);
    [[nodiscard]] static Tramo largo(qsizetype n, const void *datos,
                                     std::function<RenglonDeReporte(qsizetype)> fila);

    using QAbstractListModel::QAbstractListModel;

    // Replaces the rows unless they would be the same.
    void poner(QList<Tramo> tramos);

    [[nodiscard]] int count() const { return rowCount(); }
    [[nodiscard]] int rowCount(const QModelIndex &padre = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &indice, int rol) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    // An empty row (no tipo) outside the list.
    Q_INVOKABLE RenglonDeReporte fila(int i) const;

signals:
    void countChanged();

private:
    QList<Tramo> m_tramos;
    qsizetype m_total = 0;
};

// The expense ledger as a table: one row per expense and the bold totals row, each cell made when the
// table lays it out. Roles: "texto", "numerica", "negrita".
class LibroDeGastos : public QAbstractTableModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QAbstractTableModel::QAbstractTableModel;

    void poner(const QList<ExpenseLedgerEntry> &gastos);

    [[nodiscard]] int rowCount(const QModelIndex &padre = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &padre = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &indice, int rol) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    Q_INVOKABLE QString texto(int fila, int columna) const;
    Q_INVOKABLE static QString encabezado(int columna);
    Q_INVOKABLE static bool numerica(int columna);

private:
    QList<ExpenseLedgerEntry> m_gastos;
    reportes::TotalesDelLibro m_totales;
};

// The reports page: its tabs by name, the period bar's texts and choices, the rows of the five tabs
// beside the dashboard, and the exports, whose message is shown only while their tab still is.
class ReportsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReportsProvider *reports READ reports WRITE setReports NOTIFY serviciosCambiaron REQUIRED)
    Q_PROPERTY(BranchProvider *branches READ branches WRITE setBranches NOTIFY serviciosCambiaron)
    // The tabs' names in the bar's order; each of the page's tabs is found by its name.
    Q_PROPERTY(QStringList pestanas READ pestanas CONSTANT)
    // "2025-03-01 a 2025-03-14".
    Q_PROPERTY(QString periodo READ periodo NOTIFY changed)
    // The "Sucursal" field is there only with more than one branch.
    Q_PROPERTY(bool conSucursales READ conSucursales NOTIFY changed)
    // "Todas", then the branch names, in the holder's order.
    Q_PROPERTY(QStringList sucursales READ sucursales NOTIFY changed)
    // The chosen one among them; 0 ("Todas") for all branches.
    Q_PROPERTY(int sucursalElegida READ sucursalElegida NOTIFY changed)
    // The holder's load: the page starts it, shows it busy and tells its failure with "Reintentar".
    Q_PROPERTY(EstadoDeCarga *carga READ carga NOTIFY serviciosCambiaron)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY changed)
    Q_PROPERTY(bool hayVentas READ hayVentas NOTIFY changed)
    Q_PROPERTY(bool hayGastos READ hayGastos NOTIFY changed)
    Q_PROPERTY(bool hayBalance READ hayBalance NOTIFY changed)
    Q_PROPERTY(bool hayInventario READ hayInventario NOTIFY changed)
    Q_PROPERTY(FilasDeReporte *ventas READ ventas CONSTANT)
    Q_PROPERTY(FilasDeReporte *gastos READ gastos CONSTANT)
    Q_PROPERTY(LibroDeGastos *libroDeGastos READ libroDeGastos CONSTANT)
    Q_PROPERTY(FilasDeReporte *balance READ balance CONSTANT)
    Q_PROPERTY(FilasDeReporte *caja READ caja CONSTANT)
    // The inventory's two columns, and both in one list for a narrow tab.
    Q_PROPERTY(FilasDeReporte *valuacion READ valuacion CONSTANT)
    Q_PROPERTY(FilasDeReporte *movimientos READ movimientos CONSTANT)
    Q_PROPERTY(FilasDeReporte *inventario READ inventario CONSTANT)

public:
    explicit ReportsScreenState(QObject *parent = nullptr);
    ~ReportsScreenState() override;

    [[nodiscard]] ReportsProvider *reports() const { return m_reports; }
    void setReports(ReportsProvider *valor);
    [[nodiscard]] BranchProvider *branches() const { return m_branches; }
    void setBranches(BranchProvider *valor);

    [[nodiscard]] static QStringList pestanas();
    [[nodiscard]] QString periodo() const;
    [[nodiscard]] bool conSucursales() const;
    [[nodiscard]] QStringList sucursales() const;
    [[nodiscard]] int sucursalElegida() const;
    [[nodiscard]] EstadoDeCarga *carga() const { return m_reports ? m_reports->carga() : nullptr; }
    [[nodiscard]] bool ocupado() const;
    [[nodiscard]] bool hayVentas() const;
    [[nodiscard]] bool hayGastos() const;
    [[nodiscard]] bool hayBalance() const;
    [[nodiscard]] bool hayInventario() const;
    [[nodiscard]] FilasDeReporte *ventas() { return &m_ventas; }
    [[nodiscard]] FilasDeReporte *gastos() { return &m_gastos; }
    [[nodiscard]] LibroDeGastos *libroDeGastos() { return &m_libro; }
    [[nodiscard]] FilasDeReporte *balance() { return &m_balance; }
    [[nodiscard]] FilasDeReporte *caja() { return &m_caja; }
    [[nodiscard]] FilasDeReporte *valuacion() { return &m_valuacion; }
    [[nodiscard]] FilasDeReporte *movimientos() { return &m_movimientos; }
    [[nodiscard]] FilasDeReporte *inventario() { return &m_inventario; }

    Q_INVOKABLE void cargar();
    // 0 is "Todas": no branch is sent.
    Q_INVOKABLE void elegirSucursal(int indice);
    Q_INVOKABLE void elegirRango(const QDateTime &desde, const QDateTime &hasta);
    Q_INVOKABLE void elegirDia(const QDateTime &dia);
    Q_INVOKABLE void hoy();
    // The pickers' bounds and start values.
    Q_INVOKABLE QDateTime primerDia() const;
    Q_INVOKABLE QDateTime ahora() const;
    Q_INVOKABLE QDateTime desde() const;
    Q_INVOKABLE QDateTime hasta() const;
    // Runs one of the exports ("ventas", "gastos", "balance", "caja", "inventario"). Its message goes
    // out through aviso only while `pestana` is still shown; the file is saved and opened regardless.
    Q_INVOKABLE void exportar(const QString &cual, QQuickItem *pestana);

signals:
    void changed();
    void serviciosCambiaron();
    void aviso(const QString &mensaje);

private:
    // A tab and the piece that writes its rows again (none for the dashboard, which reads the holder).
    struct Pestana {
        const char *nombre;
        void (ReportsScreenState::*rehacer)();
    };
    static const Pestana kPestanas[];

    // Every tab's rows again, then changed().
    void rehacer();
    void rehacerVentas();
    void rehacerGastos();
    void rehacerBalance();
    void rehacerCaja();
    void rehacerInventario();
    QCoro::Task<void> exportarYAvisar(ReportsProvider::Exportacion cual, QPointer<QQuickItem> pestana);

    QPointer<ReportsProvider> m_reports;
    QPointer<BranchProvider> m_branches;
    // The downloads under way; a press while one runs starts another.
    Envio m_exportaciones;
    QMetaObject::Connection m_conReportes;
    QMetaObject::Connection m_conSucursales;
    FilasDeReporte m_ventas;
    FilasDeReporte m_gastos;
    LibroDeGastos m_libro;
    FilasDeReporte m_balance;
    FilasDeReporte m_caja;
    FilasDeReporte m_valuacion;
    FilasDeReporte m_movimientos;
    FilasDeReporte m_inventario;
    // The day groups of the movements last shown, kept while the holder keeps the same list.
    QList<InventoryMovementEntry> m_movimientosAgrupados;
    QList<reportes::DiaDeMovimientos> m_dias;
    bool m_diasHechos = false;
};
