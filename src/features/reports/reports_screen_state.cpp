/*
 * Turns the last results held by ReportsProvider into what each tab of the reports screen shows:
 * flat lists of typed rows, plus one table for the expense ledger. The provider's changed signal
 * runs rehacer, which calls one builder per tab; a builder assembles blocks of rows and hands them
 * to its FilasDeReporte, which resets its view only when the blocks differ from those it holds.
 * Short parts are built at once, while long lists carry a function that makes a row when the view
 * asks for it. Choices of period and branch go the other way, to the provider, and come back as
 * another changed signal.
 */
#include "features/reports/reports_screen_state.h"

#include "core/app_exceptions.h"
#include "core/dias_de_gastos.h"
#include "core/fechas.h"
#include "core/formas_de_pago.h"
#include "core/json_numeros.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/reloj.h"
#include "features/branch/branch_provider.h"
#include "features/reports/reports_provider.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
const QString kSeparador = QStringLiteral(" · ");
// The minus sign, not the hyphen: it lines up with "+" in the day headings and movement rows.
const QString kMenos = QStringLiteral("\u2212");

QString monto(double valor) {
    return Money::format(valor);
}
// For sums kept as whole minor units: the conversion back to a decimal amount happens once, here,
// when the sum is written out.
QString montoDeUnidades(qint64 unidades) {
    return Money::format(Money::deUnidadesMenores(unidades));
}

// All rows share one record, and tipo says which of its fields a row uses; the builders below fill
// those and leave the rest at their defaults. Because unused fields stay equal, two rows built
// from the same figures compare equal in FilasDeReporte::poner.
RenglonDeReporte renglonDeTipo(const QString &tipo) {
    RenglonDeReporte r;
    r.tipo = tipo;
    return r;
}
RenglonDeReporte espacio(int alto) {
    RenglonDeReporte r = renglonDeTipo(QStringLiteral("espacio"));
    r.alto = alto;
    return r;
}
RenglonDeReporte titulo(const QString &icono, const QString &texto) {
    RenglonDeReporte r = renglonDeTipo(QStringLiteral("titulo"));
    r.icono = icono;
    r.texto = texto;
    return r;
}
RenglonDeReporte vacio(const QString &texto) {
    RenglonDeReporte r = renglonDeTipo(QStringLiteral("vacio"));
    r.texto = texto;
    return r;
}
// The value of cual must be one of the keys that ReportsScreenState::exportar looks up, since any
// other is logged there and exports nothing.
RenglonDeReporte filaDeExportar(const QString &cual) {
    RenglonDeReporte r = renglonDeTipo(QStringLiteral("exportar"));
    r.cual = cual;
    return r;
}
// A section of a tab: its heading rows, then its list made row by row as it is shown (a year of one
// branch's records is thousands of rows), or the text that says the list is empty.
template <class T, class Fila>
void ponerSeccion(QList<FilasDeReporte::Tramo> &tramos, QList<RenglonDeReporte> cabeza, const QList<T> &lista,
                  const QString &siVacia, Fila fila) {
    // An empty list adds its text to the heading rows, so the section is a single fixed block; a
    // list with records gives two blocks, the headings and then the long one.
    if (lista.isEmpty()) cabeza << vacio(siVacia);
    tramos << FilasDeReporte::fijas(std::move(cabeza));
    // The function captures its own copy of the list, which shares the same buffer. That keeps the
    // records alive for as long as the model holds the block, and also keeps the buffer's address
    // from being given to another list, so comparing addresses in FilasDeReporte::poner is enough
    // to recognise the same data.
    if (!lista.isEmpty())
        tramos << FilasDeReporte::largo(lista.size(), lista.constData(),
                                        [lista, fila](qsizetype i) { return fila(lista.at(i)); });
}
// A list row: title, optional subtitle, the amount at the end.
RenglonDeReporte renglon(const QString &tituloDeFila, const QString &subtitulo, const QString &alFinal) {
    RenglonDeReporte r = renglonDeTipo(QStringLiteral("fila"));
    r.titulo = tituloDeFila;
    r.subtitulo = subtitulo;
    r.monto = alFinal;
    return r;
}
RenglonDeReporte filaDeTotal(const QString &tono, const QString &alFinal, const QString &detalle) {
    RenglonDeReporte r = renglonDeTipo(QStringLiteral("total"));
    r.tono = tono;
    r.monto = alFinal;
    r.detalle = detalle;
    return r;
}
RenglonDeReporte filaSinCobro(const TarjetaSinCobro &tarjeta) {
    RenglonDeReporte r = renglonDeTipo(QStringLiteral("sinCobro"));
    r.sinCobro = tarjeta;
    return r;
}
ParteSinCobro parteSinCobro(const SinCobro &s) {
    // An amount of zero or less gives the default part, whatever the number of orders, so the card
    // shows nothing for it.
    if (s.monto() <= 0) return {};
    return ParteSinCobro{true, reportes::pedidos(s.pedidos()), monto(s.monto())};
}
} // namespace

namespace reportes {
// The instant is moved to local time before its date is taken, so the day is the one on the user's
// calendar: 02:00 UTC on 2 March, read five hours behind UTC, is 1 March.
QString fecha(const QDateTime &instante) {
    return claveDelDia(instante.toLocalTime().date());
}

QString periodo(const QDateTime &desde, const QDateTime &hasta) {
    return fecha(desde) + QStringLiteral(" a ") + fecha(hasta);
}

QString pedidos(int n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" pedido") : QStringLiteral(" pedidos"));
}

// Works on the size of the difference, so a surplus of 5 alerts just as a shortage of 5 does.
// Anything below Money::kCentavo counts as balanced, because subtracting decimal amounts held as
// doubles can leave a tiny remainder that is no real difference.
QString tonoDeDiferencia(double diferencia) {
    return std::fabs(diferencia) >= Money::kCentavo ? QStringLiteral("alerta") : QStringLiteral("ok");
}

TarjetaSinCobro sinCobro(const SinCobro &cortesias, const SinCobro &noPagado) {
    return TarjetaSinCobro{parteSinCobro(cortesias), parteSinCobro(noPagado)};
}

// Builds the card from three cases. With 500 owed in 3 accounts, 200 of it overdue, the text is "3
// cuentas · vencido" plus the 200, and the tone is "alerta"; with nothing overdue the tone is
// "aviso"; with nothing owed the total reads "Nada", the account text stays empty and the tone is
// "ok".
TarjetaPorPagar porPagar(const ResumenPorPagar &r) {
    const bool debe = r.total() > 0;
    const bool vencido = r.vencido() > 0;
    TarjetaPorPagar t;
    if (debe) {
        t.cuentas = QString::number(r.cuentas()) +
                    (r.cuentas() == 1 ? QStringLiteral(" cuenta") : QStringLiteral(" cuentas"));
        if (vencido) t.cuentas += QStringLiteral(" · vencido ") + monto(r.vencido());
    }
    // At most the first six suppliers, in the order the summary gives them. The total and the
    // account count come from the summary itself and are not added up from these rows, so they do
    // not shrink when suppliers are cut off.
    for (const DeudaConProveedor &p : r.porProveedor().mid(0, 6))
        t.proveedores << ProveedorPorPagar{
            p.nombre(), p.vencido() > 0 ? QStringLiteral("vencido ") + monto(p.vencido()) : QString(),
            monto(p.saldo())};
    // Overdue is tested first because an overdue debt also satisfies debe; the other way round the
    // alert tone would be lost.
    t.tono = vencido ? QStringLiteral("alerta") : debe ? QStringLiteral("aviso") : QStringLiteral("ok");
    t.total = debe ? monto(r.total()) : QStringLiteral("Nada");
    t.cuentasEnAlerta = vencido;
    return t;
}

// The column numbers are a contract between this function, columnaNumerica, celdaDelLibro and
// celdaDeTotales: inserting or moving a column means changing all four, or headings, alignment and
// totals stop matching their cells.
QString encabezadoDelLibro(int columna) {
    // The array's size is fixed by kColumnasDelLibro: one heading too many does not compile, but
    // one too few leaves a null pointer at the end, which shows as an empty heading.
    static const char *const kEncabezados[kColumnasDelLibro] = {
        "Fecha Gasto", "Fecha Creación", "N° Recibo",          "Tipo de gasto", "Proveedor",
        "N° Factura",  "Forma de Pago",  "Concepto del gasto", "Subtotal",      "Impuestos",
        "Total",       "Responsable",    "Sale de caja",       "Caja",          "Se debe"};
    if (columna < 0 || columna >= kColumnasDelLibro) return {};
    return QString::fromUtf8(kEncabezados[columna]);
}

// Subtotal, Impuestos, Total and Se debe, the same four columns that celdaDeTotales adds up.
bool columnaNumerica(int columna) {
    return columna == 8 || columna == 9 || columna == 10 || columna == 14;
}

QString celdaDelLibro(const ExpenseLedgerEntry &g, int columna) {
    // An absent optional text becomes an empty cell.
    const auto texto = [](const std::optional<QString> &t) { return t.value_or(QString()); };
    switch (columna) {
    case 0:
        return fecha(g.expenseDate());
    case 1:
        return fecha(g.createdAt());
    case 2:
        return texto(g.receiptNumber());
    case 3:
        return g.categoryName();
    case 4:
        return texto(g.supplierName());
    case 5:
        return texto(g.invoiceNumber());
    case 6:
        // A credit purchase says so even when it also names how it was to be paid.
        if (g.aCredito()) return QStringLiteral("A crédito");
        return g.paymentMethod() ? nombreDeFormaDePago(*g.paymentMethod()) : QString();
    case 7:
        return g.description();
    case 8:
        // A missing subtotal leaves the cell blank, so it can be told apart from a recorded zero;
        // taxes work the same way. In the totals row a missing value counts as 0.
        return g.subtotal() ? monto(*g.subtotal()) : QString();
    case 9:
        return g.taxes() ? monto(*g.taxes()) : QString();
    case 10:
        return monto(g.total());
    case 11:
        return g.createdByName();
    case 12:
        return g.paidFromCash() ? QStringLiteral("Sí") : QStringLiteral("No");
    case 13:
        return texto(g.cashSessionLabel());
    case 14:
        // A settled expense leaves this cell blank, so the amounts still owed stand out in the
        // column.
        return g.saldo() > 0 ? monto(g.saldo()) : QString();
    default:
        return {};
    }
}

// Each amount is turned into whole minor units before it is added, so rounding errors of binary
// decimals do not build up over a long ledger: with cents as the unit, 0.10 and 0.20 add as 10 +
// 20 = 30. An empty list gives the default totals.
TotalesDelLibro totalesDelLibro(const QList<ExpenseLedgerEntry> &gastos) {
    TotalesDelLibro t;
    for (const ExpenseLedgerEntry &g : gastos) {
        t.subtotal += Money::aUnidadesMenores(g.subtotal().value_or(0.0));
        t.taxes += Money::aUnidadesMenores(g.taxes().value_or(0.0));
        t.total += Money::aUnidadesMenores(g.total());
        t.saldo += Money::aUnidadesMenores(g.saldo());
    }
    return t;
}

QString celdaDeTotales(const TotalesDelLibro &t, int columna) {
    switch (columna) {
    case 0:
        return QStringLiteral("Total");
    case 8:
        return montoDeUnidades(t.subtotal);
    case 9:
        return montoDeUnidades(t.taxes);
    case 10:
        return montoDeUnidades(t.total);
    case 14:
        return montoDeUnidades(t.saldo);
    default:
        return {};
    }
}

// The tone follows the type's code, while the sign follows isEntrada, so a type that is neither
// ENTRADA nor SALIDA gets the "aviso" tone and still carries a plus or a minus.
RenglonDeReporte filaDeMovimiento(const InventoryMovementEntry &m) {
    const QString tono = m.type() == QLatin1String("ENTRADA")  ? QStringLiteral("ok")
                         : m.type() == QLatin1String("SALIDA") ? QStringLiteral("alerta")
                                                               : QStringLiteral("aviso");
    QStringList partes{horaYMinutos(m.createdAt()), m.typeLabel()};
    if (m.categoryName()) partes << *m.categoryName();
    if (m.reason() && !m.reason()->isEmpty()) partes << *m.reason();
    const QString signo = m.isEntrada() ? QStringLiteral("+") : kMenos;
    RenglonDeReporte r = renglonDeTipo(QStringLiteral("movimiento"));
    r.tono = tono;
    r.titulo = m.ingredientName();
    r.subtitulo = partes.join(kSeparador);
    // The sign is written from isEntrada, so the quantity loses its own; an outflow stored as -2.5
    // kg reads "−2.50 kg" and not with two minus signs.
    r.cantidad = signo + QString::number(std::fabs(m.quantity()), 'f', 2) + QLatin1Char(' ') + m.unit();
    r.valor = monto(m.value());
    return r;
}

// Groups the movements by local day in one pass. Each group stores positions in movimientos, not
// copies, so the result is meaningful only together with that same list in that same order.
QList<DiaDeMovimientos> movimientosPorDia(const QList<InventoryMovementEntry> &movimientos,
                                          const QDateTime &ahora) {
    QList<DiaDeMovimientos> dias;
    // Keyed by the local date: the day's texts are written once per day, not once per movement.
    QHash<QDate, qsizetype> dondeEsta;
    for (qsizetype i = 0; i < movimientos.size(); ++i) {
        const InventoryMovementEntry &m = movimientos.at(i);
        const QDateTime &cuando = m.createdAt();
        // An instant already in local time gives its date directly, which spares a conversion per
        // movement on long lists.
        const QDate fechaLocal =
            cuando.timeSpec() == Qt::LocalTime ? cuando.date() : cuando.toLocalTime().date();
        auto it = dondeEsta.constFind(fechaLocal);
        // The first movement of a date creates its group and texts; later ones find it. The hash
        // keeps a position and not a pointer, because appending a day may move the whole list in
        // memory. For the same reason the reference to the day is taken after the append.
        if (it == dondeEsta.cend()) {
            it = dondeEsta.insert(fechaLocal, dias.size());
            dias.append(DiaDeMovimientos{dayKey(m.createdAt()), dayLabel(m.createdAt(), ahora), 0, 0, {}});
        }
        DiaDeMovimientos &dia = dias[*it];
        (m.isEntrada() ? dia.entradas : dia.salidas) += Money::aUnidadesMenores(m.value());
        dia.indices.append(i);
    }
    // Puts the day with the highest key first. The positions in dondeEsta no longer match after
    // this, so the sort has to come after the grouping loop. Movements inside a day keep the order
    // they had in the list.
    std::stable_sort(dias.begin(), dias.end(),
                     [](const DiaDeMovimientos &a, const DiaDeMovimientos &b) { return a.clave > b.clave; });
    return dias;
}

RenglonDeReporte encabezadoDeDia(const DiaDeMovimientos &dia) {
    // The values come as the server writes them; a sign it puts on an outflow is already said by "−".
    RenglonDeReporte r = renglonDeTipo(QStringLiteral("dia"));
    r.etiqueta = dia.etiqueta;
    r.entradas = QStringLiteral("+") + montoDeUnidades(dia.entradas);
    // With outflows summing to -1500 units, the heading shows the minus sign followed by the
    // amount for 1500; without the absolute value the sign would appear twice.
    r.salidas = kMenos + montoDeUnidades(std::abs(dia.salidas));
    return r;
}
} // namespace reportes

// --- FilasDeReporte ---

QVariantList TarjetaPorPagar::proveedoresParaQml() const {
    QVariantList out;
    out.reserve(proveedores.size());
    for (const ProveedorPorPagar &p : proveedores)
        out.append(QVariant::fromValue(p));
    return out;
}

// A block whose rows exist already; they are compared by value in poner.
FilasDeReporte::Tramo FilasDeReporte::fijas(QList<RenglonDeReporte> filas) {
    Tramo t;
    t.n = filas.size();
    t.fijas = std::move(filas);
    return t;
}

// A block whose rows are made on request by f, which must answer for positions 0 to n - 1. The
// datos pointer is never read through: it serves as the identity of the data in poner, so f has to
// keep that data alive itself, as the callers do by capturing the list.
FilasDeReporte::Tramo FilasDeReporte::largo(qsizetype n, const void *datos,
                                            std::function<RenglonDeReporte(qsizetype)> f) {
    Tramo t;
    t.n = n;
    t.datos = datos;
    t.fila = std::move(f);
    return t;
}

void FilasDeReporte::poner(QList<Tramo> tramos) {
    // Functions cannot be compared, so for long blocks the length and the data address stand in
    // for their rows. A row function must therefore depend on nothing that can change while both
    // stay the same, or the view would keep the old rows.
    const bool iguales =
        tramos.size() == m_tramos.size() &&
        std::equal(tramos.cbegin(), tramos.cend(), m_tramos.cbegin(), [](const Tramo &a, const Tramo &b) {
            return a.n == b.n && a.datos == b.datos && a.fijas == b.fijas && bool(a.fila) == bool(b.fila);
        });
    // The provider's changed signal also fires when no figure changed, for example as loading
    // starts; stopping here spares the view a reset, which would rebuild its rows and lose its
    // scroll position.
    if (iguales) return;
    const qsizetype antes = m_total;
    beginResetModel();
    m_tramos = std::move(tramos);
    m_total = 0;
    for (const Tramo &t : std::as_const(m_tramos))
        m_total += t.n;
    endResetModel();
    // Sent after the reset has ended, so whoever reads the count in response already gets the new
    // one.
    if (antes != m_total) emit countChanged();
}

int FilasDeReporte::rowCount(const QModelIndex &padre) const {
    return padre.isValid() ? 0 : int(m_total);
}

// Walks the blocks, subtracting each one's length until the position falls inside one. With blocks
// of 3 and 100 rows, position 5 becomes 5 - 3 = 2, the third row of the second block. Empty blocks
// are passed over, and a position outside all of them gives a default row.
RenglonDeReporte FilasDeReporte::fila(int i) const {
    if (i < 0) return {};
    qsizetype resto = i;
    for (const Tramo &t : m_tramos) {
        if (resto < t.n) return t.fila ? t.fila(resto) : t.fijas.at(resto);
        resto -= t.n;
    }
    return {};
}

// One role delivers the whole row record; its number must match the one in roleNames.
QVariant FilasDeReporte::data(const QModelIndex &indice, int rol) const {
    if (!indice.isValid() || rol != Qt::UserRole + 1) return {};
    return QVariant::fromValue(fila(indice.row()));
}

QHash<int, QByteArray> FilasDeReporte::roleNames() const {
    return {{Qt::UserRole + 1, "fila"}};
}

// --- LibroDeGastos ---

namespace {
enum RolDelLibro { kTexto = Qt::UserRole + 1, kNumerica, kNegrita };
}

void LibroDeGastos::poner(const QList<ExpenseLedgerEntry> &gastos) {
    // Same buffer and same size means the same ledger. Since m_gastos shares that buffer, the
    // address cannot have been reused for other data in the meantime. This spares adding up the
    // totals again and resetting the table on each changed signal.
    if (gastos.constData() == m_gastos.constData() && gastos.size() == m_gastos.size()) return;
    beginResetModel();
    m_gastos = gastos;
    m_totales = reportes::totalesDelLibro(m_gastos);
    endResetModel();
}

int LibroDeGastos::rowCount(const QModelIndex &padre) const {
    // The extra row is the totals row; an empty ledger has no rows at all, so the totals never
    // stand alone.
    return padre.isValid() || m_gastos.isEmpty() ? 0 : int(m_gastos.size()) + 1;
}

int LibroDeGastos::columnCount(const QModelIndex &padre) const {
    return padre.isValid() ? 0 : reportes::kColumnasDelLibro;
}

QString LibroDeGastos::texto(int f, int columna) const {
    // Position m_gastos.size() is valid here, unlike in a plain list: with 3 expenses, rows 0 to 2
    // are the expenses and row 3 is the totals.
    if (f < 0 || f > m_gastos.size() || m_gastos.isEmpty()) return {};
    return f == m_gastos.size() ? reportes::celdaDeTotales(m_totales, columna)
                                : reportes::celdaDelLibro(m_gastos.at(f), columna);
}

QString LibroDeGastos::encabezado(int columna) {
    return reportes::encabezadoDelLibro(columna);
}
bool LibroDeGastos::numerica(int columna) {
    return reportes::columnaNumerica(columna);
}

QVariant LibroDeGastos::data(const QModelIndex &indice, int rol) const {
    if (!indice.isValid()) return {};
    switch (rol) {
    case Qt::DisplayRole:
    case kTexto:
        return texto(indice.row(), indice.column());
    case kNumerica:
        return reportes::columnaNumerica(indice.column());
    case kNegrita:
        return indice.row() == m_gastos.size();
    default:
        return {};
    }
}

QHash<int, QByteArray> LibroDeGastos::roleNames() const {
    return {{kTexto, "texto"}, {kNumerica, "numerica"}, {kNegrita, "negrita"}};
}

// --- ReportsScreenState ---

ReportsScreenState::ReportsScreenState(QObject *parent)
    : QObject(parent), m_exportaciones(this), m_ventas(this), m_gastos(this), m_libro(this), m_balance(this),
      m_caja(this), m_valuacion(this), m_movimientos(this), m_inventario(this) {
    // Builds the tabs before any provider is set; "Caja" gets its headings and empty texts this
    // way, and the others start without rows.
    rehacer();
}

ReportsScreenState::~ReportsScreenState() = default;

void ReportsScreenState::setReports(ReportsProvider *valor) {
    if (m_reports == valor) return;
    // Without dropping the earlier provider's connection, its signals would go on rebuilding the
    // tabs. On the first call there is no connection yet, and disconnecting an empty one does
    // nothing.
    disconnect(m_conReportes);
    m_reports = valor;
    if (m_reports)
        m_conReportes = connect(m_reports, &ReportsProvider::changed, this, &ReportsScreenState::rehacer);
    emit serviciosCambiaron();
    rehacer();
}

// A change in the branches only announces changed and rebuilds no rows, because the tabs take
// branch names from the reports themselves; it is the branch selector that depends on this
// provider.
void ReportsScreenState::setBranches(BranchProvider *valor) {
    if (m_branches == valor) return;
    disconnect(m_conSucursales);
    m_branches = valor;
    if (m_branches)
        m_conSucursales = connect(m_branches, &BranchProvider::changed, this, &ReportsScreenState::changed);
    emit serviciosCambiaron();
    emit changed();
}

QString ReportsScreenState::periodo() const {
    return m_reports ? reportes::periodo(m_reports->start(), m_reports->end()) : QString();
}

bool ReportsScreenState::conSucursales() const {
    return m_branches && m_branches->branches().size() > 1;
}

QStringList ReportsScreenState::sucursales() const {
    QStringList out{QStringLiteral("Todas")};
    if (!conSucursales()) return out;
    for (const Branch &b : m_branches->branches())
        out << b.name();
    return out;
}

// Position 0 is "Todas", so the branch at index i of the list is position i + 1, and
// elegirSucursal undoes the same shift. A chosen branch that is not in the list falls back to 0.
int ReportsScreenState::sucursalElegida() const {
    if (!m_reports || !m_reports->branchId() || !m_branches) return 0;
    const QList<Branch> &lista = m_branches->branches();
    for (qsizetype i = 0; i < lista.size(); ++i)
        if (lista.at(i).id() == *m_reports->branchId()) return int(i) + 1;
    return 0;
}

bool ReportsScreenState::ocupado() const {
    return m_reports && m_reports->loading();
}
bool ReportsScreenState::hayVentas() const {
    return m_reports && m_reports->salesSummary().has_value();
}
bool ReportsScreenState::hayGastos() const {
    return m_reports && m_reports->expensesSummary().has_value();
}
bool ReportsScreenState::hayBalance() const {
    return m_reports && m_reports->profitAndLoss().has_value();
}
bool ReportsScreenState::hayInventario() const {
    return m_reports && m_reports->inventoryValuation().has_value();
}

void ReportsScreenState::cargar() {
    if (m_reports) m_reports->cargarTodo();
}

void ReportsScreenState::elegirSucursal(int indice) {
    if (!m_reports) return;
    const QList<Branch> lista = m_branches ? m_branches->branches() : QList<Branch>{};
    // "Todas", or a position the list no longer has, sends no branch.
    m_reports->setBranchId(indice >= 1 && indice <= lista.size() ? lista.at(indice - 1).id() : QString());
}

void ReportsScreenState::elegirRango(const QDateTime &desde, const QDateTime &hasta) {
    if (m_reports) m_reports->setDateRange(desde, hasta);
}

void ReportsScreenState::elegirDia(const QDateTime &dia) {
    if (m_reports) m_reports->setSingleDay(dia);
}

void ReportsScreenState::hoy() {
    elegirDia(reloj::ahora());
}

QDateTime ReportsScreenState::primerDia() const {
    return QDateTime(QDate(2020, 1, 1), QTime(0, 0));
}
QDateTime ReportsScreenState::ahora() const {
    return reloj::ahora();
}
QDateTime ReportsScreenState::desde() const {
    return m_reports ? m_reports->start() : QDateTime();
}
QDateTime ReportsScreenState::hasta() const {
    return m_reports ? m_reports->end() : QDateTime();
}

// Needs m_reports to be set, which exportar checks before calling. The tab is held by QPointer
// because the user may leave the page while the download runs: the pointer then becomes null,
// where a plain one would dangle.
QCoro::Task<void> ReportsScreenState::exportarYAvisar(ReportsProvider::Exportacion cual,
                                                      QPointer<QQuickItem> pestana) {
    auto exportacion = m_exportaciones.correr(m_reports->exportar(cual));
    const Respuesta<QString> r = co_await std::move(exportacion);
    const QString mensaje = r.fallo() ? QStringLiteral("No se pudo exportar: ") + r.error()
                                      : QStringLiteral("Exportado: ") + r.entregar();
    // Said only where it was asked: a tab switched away from, or a page left, hears nothing.
    if (r.vigente() && pestana && pestana->isVisible()) emit aviso(mensaje);
}

void ReportsScreenState::exportar(const QString &cual, QQuickItem *pestana) {
    if (!m_reports) return;
    using E = ReportsProvider::Exportacion;
    // The keys are the texts that the tabs' export rows carry in cual, so a new export needs an
    // entry here and a row in its tab.
    static const QHash<QString, E> kCuales{{QStringLiteral("ventas"), E::SalesSummary},
                                           {QStringLiteral("gastos"), E::ExpensesSummary},
                                           {QStringLiteral("balance"), E::ProfitAndLoss},
                                           {QStringLiteral("caja"), E::CashSessions},
                                           {QStringLiteral("inventario"), E::Inventory}};
    const auto it = kCuales.constFind(cual);
    if (it == kCuales.cend()) {
        qCWarning(lcUi) << "Exportación desconocida:" << cual;
        return;
    }
    // The coroutine starts running at the call and goes on after the task object is dropped, so
    // this returns without waiting and the outcome reaches the screen through the aviso signal.
    auto exportacion = exportarYAvisar(*it, pestana);
    Q_UNUSED(exportacion);
}

// The order here is the order of the tab names given to the screen. "Dashboard" has no builder
// because no row list is made for it, so the pointer must be tested before it is called.
const ReportsScreenState::Pestana ReportsScreenState::kPestanas[] = {
    {"Dashboard", nullptr},
    {"Ventas", &ReportsScreenState::rehacerVentas},
    {"Gastos", &ReportsScreenState::rehacerGastos},
    {"Balance", &ReportsScreenState::rehacerBalance},
    {"Caja", &ReportsScreenState::rehacerCaja},
    {"Inventario", &ReportsScreenState::rehacerInventario},
};

QStringList ReportsScreenState::pestanas() {
    QStringList nombres;
    for (const Pestana &p : kPestanas)
        nombres << QString::fromUtf8(p.nombre);
    return nombres;
}

// All tabs are rebuilt before changed is sent, so whoever reacts to it finds rows and properties
// from the same results. Builders cope with a null provider by leaving their tab without records,
// so this can run at any time.
void ReportsScreenState::rehacer() {
    for (const Pestana &p : kPestanas)
        if (p.rehacer) (this->*p.rehacer)();
    emit changed();
}

// "Ventas".
void ReportsScreenState::rehacerVentas() {
    using Tramo = FilasDeReporte::Tramo;
    ReportsProvider *r = m_reports;
    QList<Tramo> tramos;
    // Without a summary the block list stays empty, and handing it over clears the tab; this is
    // how rows disappear after a sign-out.
    if (r && r->salesSummary()) {
        const SalesSummary &s = *r->salesSummary();
        QList<RenglonDeReporte> filas{filaDeExportar(QStringLiteral("ventas")), espacio(8),
                                      filaDeTotal(QStringLiteral("ok"), monto(s.totalSales()),
                                                  QString::number(s.orderCount()) +
                                                      QStringLiteral(" órdenes · ticket promedio ") +
                                                      monto(s.averageTicket()))};
        if (const TarjetaSinCobro sc = reportes::sinCobro(s.cortesias(), s.noPagado()); !sc.vacia())
            filas << espacio(8) << filaSinCobro(sc);
        filas << espacio(8) << titulo(QStringLiteral("payments"), QStringLiteral("Por método de pago"));
        for (const PaymentMethodAmount &p : s.byPaymentMethod())
            filas << renglon(nombreDeFormaDePago(p.method()), {}, monto(p.amount()));
        // With one branch the section would only repeat the total above, so it needs at least two.
        if (s.byBranch().size() > 1) {
            filas << espacio(8) << titulo(QStringLiteral("store"), QStringLiteral("Por sucursal"));
            for (const BranchSales &b : s.byBranch())
                filas << renglon(b.branchName(), QString::number(b.orderCount()) + QStringLiteral(" órdenes"),
                                 monto(b.totalSales()));
        }
        filas << espacio(8)
              << titulo(QStringLiteral("restaurant_menu"), QStringLiteral("Productos más vendidos"));
        // The first ten in the order the server sent them; nothing is sorted here.
        for (const ProductSales &p : r->salesByProduct().mid(0, 10))
            filas << renglon(p.productName(), QString::number(p.quantity()) + QStringLiteral(" unidades"),
                             monto(p.revenue()));
        filas << espacio(8) << titulo(QStringLiteral("receipt_long"), QStringLiteral("Detalle de ventas"));
        ponerSeccion(tramos, filas, r->salesLedger(), QStringLiteral("Sin ventas en este período"),
                     [](const SalesLedgerEntry &e) {
                         return renglon(e.productName() + QStringLiteral(" × ") +
                                            QString::number(e.quantity()),
                                        QStringLiteral("Orden #") + QString::number(e.orderNumber()) +
                                            kSeparador + e.placeLabel() + kSeparador + e.paymentMethods(),
                                        monto(e.lineTotal()));
                     });
    }
    m_ventas.poner(tramos);
}

// "Gastos": the summary, and the ledger's table.
void ReportsScreenState::rehacerGastos() {
    using Tramo = FilasDeReporte::Tramo;
    ReportsProvider *r = m_reports;
    QList<Tramo> tramos;
    if (r && r->expensesSummary()) {
        const ExpensesSummary &s = *r->expensesSummary();
        QString detalle = QStringLiteral("Total de gastos en el período");
        if (s.porPagar() > 0) detalle += QStringLiteral(" · de estos se deben ") + monto(s.porPagar());
        QList<RenglonDeReporte> filas{filaDeExportar(QStringLiteral("gastos")), espacio(8),
                                      filaDeTotal(QStringLiteral("alerta"), monto(s.total()), detalle),
                                      espacio(8),
                                      titulo(QStringLiteral("category"), QStringLiteral("Por categoría"))};
        for (const CategoryAmount &c : s.byCategory())
            filas << renglon(c.categoryName(), {}, monto(c.amount()));
        if (s.byBranch().size() > 1) {
            filas << espacio(8) << titulo(QStringLiteral("store"), QStringLiteral("Por sucursal"));
            for (const BranchAmount &b : s.byBranch())
                filas << renglon(b.branchName(), {}, monto(b.amount()));
        }
        filas << espacio(16) << titulo(QStringLiteral("fact_check"), QStringLiteral("Detalle de gastos"));
        // The whole ledger takes a single row of this list, of type "libro"; its contents live in
        // m_libro, which is filled separately below.
        filas << (r->expensesLedger().isEmpty() ? vacio(QStringLiteral("Sin gastos en este período"))
                                                : renglonDeTipo(QStringLiteral("libro")));
        tramos << FilasDeReporte::fijas(filas);
    }
    m_gastos.poner(tramos);
    // Done outside the check for a summary, so the table is emptied too when there is no provider.
    m_libro.poner(r ? r->expensesLedger() : QList<ExpenseLedgerEntry>{});
}

// "Balance".
void ReportsScreenState::rehacerBalance() {
    using Tramo = FilasDeReporte::Tramo;
    ReportsProvider *r = m_reports;
    QList<Tramo> tramos;
    if (r && r->profitAndLoss()) {
        const ProfitAndLoss &p = *r->profitAndLoss();
        RenglonDeReporte balance = renglonDeTipo(QStringLiteral("balance"));
        // A result of exactly zero counts as good.
        balance.tono = p.netProfit() >= 0 ? QStringLiteral("ok") : QStringLiteral("alerta");
        balance.ventas = monto(p.sales());
        // Expenses are negated to read as a subtraction between sales and profit; the rows per
        // branch further down show them without that change of sign.
        balance.gastos = monto(-p.expenses());
        balance.utilidad = monto(p.netProfit());
        QList<RenglonDeReporte> filas{filaDeExportar(QStringLiteral("balance")), espacio(8), balance};
        if (const TarjetaSinCobro sc = reportes::sinCobro(p.cortesias(), p.noPagado()); !sc.vacia())
            filas << espacio(8) << filaSinCobro(sc);
        // Unlike the card of uncollected orders, this one is added even when nothing is owed, and
        // then reads "Nada".
        RenglonDeReporte pp = renglonDeTipo(QStringLiteral("porPagar"));
        pp.porPagar = reportes::porPagar(p.porPagar());
        filas << espacio(8) << pp;
        if (p.byBranch().size() > 1) {
            filas << espacio(8) << titulo(QStringLiteral("store"), QStringLiteral("Por sucursal"));
            for (const BranchProfitAndLoss &b : p.byBranch())
                filas << renglon(b.branchName(),
                                 QStringLiteral("Ventas ") + monto(b.sales()) + QStringLiteral(" · Gastos ") +
                                     monto(b.expenses()),
                                 monto(b.netProfit()));
        }
        tramos << FilasDeReporte::fijas(filas);
    }
    m_balance.poner(tramos);
}

// "Caja": shown before the first load too, with its empty texts.
void ReportsScreenState::rehacerCaja() {
    using Tramo = FilasDeReporte::Tramo;
    ReportsProvider *r = m_reports;
    QList<Tramo> tramos;
    // A year of two branches' drawers is hundreds of cards: made as the list shows them.
    ponerSeccion(tramos,
                 {filaDeExportar(QStringLiteral("caja")), espacio(8),
                  titulo(QStringLiteral("point_of_sale"), QStringLiteral("Sesiones de caja"))},
                 r ? r->cashSessions() : QList<CashSessionSummary>{},
                 QStringLiteral("Sin sesiones de caja cerradas en este período"),
                 [](const CashSessionSummary &s) {
                     RenglonDeReporte fila = renglonDeTipo(QStringLiteral("sesion"));
                     fila.titulo = s.branchName();
                     fila.subtitulo = QStringLiteral("Esperado ") + monto(s.expectedClosingAmount()) +
                                      QStringLiteral(" · Contado ") + monto(s.countedClosingAmount());
                     fila.monto = monto(s.difference());
                     fila.tono = reportes::tonoDeDiferencia(s.difference());
                     return fila;
                 });
    ponerSeccion(tramos,
                 {espacio(16), titulo(QStringLiteral("receipt"), QStringLiteral("Libro de caja (pagos)"))},
                 r ? r->cashLedger() : QList<CashLedgerEntry>{},
                 QStringLiteral("Sin pagos registrados en este período"), [](const CashLedgerEntry &e) {
                     QStringList sub{e.branchName(), e.receivedByName()};
                     if (e.nota() && !e.nota()->isEmpty()) sub << *e.nota();
                     return renglon(QStringLiteral("Orden #") + QString::number(e.orderNumber()) +
                                        kSeparador + nombreDeFormaDePago(e.method()),
                                    sub.join(kSeparador), monto(e.amount()));
                 });
    m_caja.poner(tramos);
}

// "Inventario": the valuation column, the movements column, and both in one list.
void ReportsScreenState::rehacerInventario() {
    using Tramo = FilasDeReporte::Tramo;
    ReportsProvider *r = m_reports;
    QList<Tramo> valuacion;
    QList<Tramo> movimientos;
    if (r && r->inventoryValuation()) {
        const InventoryValuation &v = *r->inventoryValuation();
        QList<RenglonDeReporte> filas{
            titulo(QStringLiteral("inventory_2"), QStringLiteral("Valor actual, a hoy")), espacio(4)};
        // The total is left out when there are no items, so the empty text is not preceded by a
        // total of nothing.
        if (!v.items().isEmpty())
            filas << filaDeTotal(QStringLiteral("acento"), monto(v.total()),
                                 QStringLiteral("Valor total de inventario"))
                  << espacio(8);
        ponerSeccion(valuacion, filas, v.items(), QStringLiteral("Sin insumos con stock"),
                     [](const InventoryValuationItem &it) {
                         return renglon(it.ingredientName(),
                                        decimalCorto(it.currentStock()) + QLatin1Char(' ') + it.unit() +
                                            kSeparador + it.branchName(),
                                        monto(it.value()));
                     });

        const QList<InventoryMovementEntry> lista = r->inventoryMovements();
        // Grouping by day goes through the whole list, so its result is kept while the provider
        // holds the same list, recognised by buffer address and size. Keeping a copy in
        // m_movimientosAgrupados holds that buffer, so its address cannot pass to a new list.
        if (!m_diasHechos || lista.constData() != m_movimientosAgrupados.constData() ||
            lista.size() != m_movimientosAgrupados.size()) {
            m_movimientosAgrupados = lista;
            m_dias = reportes::movimientosPorDia(lista, reloj::ahora());
            m_diasHechos = true;
        }
        QList<RenglonDeReporte> cabeza{
            titulo(QStringLiteral("swap_vert"), QStringLiteral("Entradas y salidas del período")),
            espacio(4)};
        if (lista.isEmpty()) cabeza << vacio(QStringLiteral("Sin movimientos de inventario en este período"));
        movimientos << FilasDeReporte::fijas(cabeza);
        if (!lista.isEmpty()) {
            // Each day is its heading and then its movements: one list of positions, -1 for a heading.
            struct Lugar {
                qsizetype dia;
                qsizetype movimiento;
            };
            // Flattens the groups so that a row is found directly by its position. Two days with 2
            // and 1 movements give five places: heading, two movements, heading, one movement,
            // which is the 3 + 2 reserved below.
            QList<Lugar> lugares;
            lugares.reserve(lista.size() + m_dias.size());
            for (qsizetype d = 0; d < m_dias.size(); ++d) {
                lugares.append({d, -1});
                for (qsizetype i : m_dias.at(d).indices)
                    lugares.append({d, i});
            }
            // The row function takes its own copies of the days and the list, since m_dias is
            // replaced when a new list arrives while the model may still be asking for rows of the
            // old one.
            const QList<reportes::DiaDeMovimientos> dias = m_dias;
            movimientos << FilasDeReporte::largo(
                lugares.size(), lista.constData(), [lista, dias, lugares](qsizetype i) {
                    const Lugar &l = lugares.at(i);
                    return l.movimiento < 0 ? reportes::encabezadoDeDia(dias.at(l.dia))
                                            : reportes::filaDeMovimiento(lista.at(l.movimiento));
                });
        }
    }
    m_valuacion.poner(valuacion);
    m_movimientos.poner(movimientos);
    // The single list reuses the blocks of both columns, between an export row and a spacer. The
    // valuation has at least its heading block once the report exists, so an empty valuacion means
    // that nothing has been loaded and the combined list stays empty too.
    QList<Tramo> todo;
    if (!valuacion.isEmpty()) {
        todo << FilasDeReporte::fijas({filaDeExportar(QStringLiteral("inventario")), espacio(8)}) << valuacion
             << FilasDeReporte::fijas({espacio(20)}) << movimientos;
    }
    m_inventario.poner(todo);
}
