/*
 * Turns the provider's payables into the texts, groups and totals that the payables page shows,
 * and sends payments and voids back through that same provider. The functions in `cuentas` do the
 * arithmetic and wording; the page state runs them again on each provider change and hands the
 * finished groups to its list model. Loads, voids and payments run as coroutines, and an answer
 * that is no longer current is dropped before it changes anything. The payment dialog works on one
 * payable of its own, checks the typed amount first and only then sends it.
 */
#include "features/expenses/cuentas_por_pagar_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/formas_de_pago.h"
#include "core/money.h"
#include "core/reloj.h"
#include "features/expenses/expenses_provider.h"

#include <QUuid>
#include <algorithm>

namespace cuentas {
namespace {
// Both the grouping and the supplier count use this key, so the two agree. A missing name and an
// empty one land in the same group, and payables whose supplier names are equal merge, whatever
// supplier they came from.
QString grupoDe(const CuentaPorPagar &c) {
    return c.supplierName() && !c.supplierName()->isEmpty() ? *c.supplierName()
                                                            : QStringLiteral("Sin proveedor");
}
} // namespace

// The day is taken in local time: 03:00 UTC on 2 May is still 1 May at UTC-5. An invalid instant
// gives an empty string.
QString dia(const QDateTime &instante, QDate hoy) {
    const QDate d = instante.toLocalTime().date();
    if (!d.isValid()) return {};
    return d.year() != hoy.year() ? diaConMesYAnio(d) : diaConMes(d);
}

// The first check guards both dereferences below. The day count is signed: -3 reads "Venció hace 3
// días" and 5 reads "(en 5 días)". Since -1, 0 and 1 have their own wording, the plural "días"
// fits every number that is left.
QString plazo(const CuentaPorPagar &cuenta, QDate hoy) {
    const std::optional<int> d = cuenta.diasParaVencer();
    if (!cuenta.venceEl() || !d) return QStringLiteral("Sin fecha de pago");
    if (*d < -1) return QStringLiteral("Venció hace ") + QString::number(-*d) + QStringLiteral(" días");
    if (*d == -1) return QStringLiteral("Venció ayer");
    if (*d == 0) return QStringLiteral("Vence hoy");
    if (*d == 1) return QStringLiteral("Vence mañana");
    return QStringLiteral("Vence el ") + dia(*cuenta.venceEl(), hoy) + QStringLiteral(" (en ") +
           QString::number(*d) + QStringLiteral(" días)");
}

// Being settled is tested first, so a paid payable is "ok" whatever its due date says.
QString tono(const CuentaPorPagar &cuenta) {
    if (!cuenta.pendiente()) return QStringLiteral("ok");
    return cuenta.vencida() ? QStringLiteral("alerta") : QStringLiteral("aviso");
}

// Groups are created in the order their names first appear, which is the order the stable sort
// keeps for ties. Balances A 300, B 500, A 300 give A 600, then B 500. Settled payables in the
// list get a card here too, unlike in `resumir`.
QList<Grupo> agrupar(const QList<CuentaPorPagar> &lista) {
    QList<Grupo> grupos;
    for (const CuentaPorPagar &c : lista) {
        const QString nombre = grupoDe(c);
        auto g =
            std::find_if(grupos.begin(), grupos.end(), [&](const Grupo &x) { return x.nombre == nombre; });
        if (g == grupos.end()) {
            grupos.append(Grupo{nombre, 0, {}});
            // Appending may move the list's storage, so the iterator has to be taken again before
            // it is used.
            g = std::prev(grupos.end());
        }
        // Each balance is converted before it is added, so no floating-point error builds up
        // across the sum.
        g->saldo += Money::aUnidadesMenores(c.saldo());
        g->cuentas.append(c);
    }
    std::stable_sort(grupos.begin(), grupos.end(),
                     [](const Grupo &a, const Grupo &b) { return a.saldo > b.saldo; });
    return grupos;
}

// Settled payables are skipped before anything is counted, so a supplier with only paid ones is
// not included. One supplier with pending balances of 100 (overdue) and 50 gives debe 150,
// pendientes 2, proveedores 1, vencido 100 and vencidas 1.
Resumen resumir(const QList<CuentaPorPagar> &lista) {
    Resumen r;
    QStringList conDeuda;
    for (const CuentaPorPagar &c : lista) {
        if (!c.pendiente()) continue;
        const qint64 saldo = Money::aUnidadesMenores(c.saldo());
        r.debe += saldo;
        ++r.pendientes;
        const QString nombre = grupoDe(c);
        if (!conDeuda.contains(nombre)) conDeuda << nombre;
        if (c.vencida()) {
            r.vencido += saldo;
            ++r.vencidas;
        }
    }
    r.proveedores = int(conDeuda.size());
    return r;
}

// With two decimals, a balance of 10.004 and a typed 10 both become 1000 minor units, so the
// result is 10.004 and no fraction stays owed. A typed 10.01 becomes 1001 and is refused with a
// message.
std::variant<double, QString> montoDelPago(const QString &texto, double saldo) {
    const std::optional<double> monto = Money::parse(texto);
    // An amount that rounds to nothing in this currency pays nothing.
    if (!monto || *monto <= 0 || Money::aUnidadesMenores(*monto) <= 0)
        return QStringLiteral("Escribe cuánto se pagó.");
    const qint64 pedido = Money::aUnidadesMenores(*monto);
    const qint64 debe = Money::aUnidadesMenores(saldo);
    if (pedido > debe)
        return QStringLiteral("De esta cuenta se deben ") + Money::format(saldo) + QLatin1Char('.');
    // The balance as shown pays the balance as the server keeps it, to the last fraction.
    return pedido == debe ? saldo : *monto;
}
} // namespace cuentas

namespace {
// The card's texts are fixed here for the given day and permission, so a change to either needs
// the cards built again.
TarjetaDeCuenta tarjeta(const CuentaPorPagar &c, bool puedeAnular, QDate hoy) {
    QStringList partes{QStringLiteral("Llegó el ") + cuentas::dia(c.expenseDate(), hoy)};
    if (c.invoiceNumber() && !c.invoiceNumber()->isEmpty())
        partes << QStringLiteral("Factura ") + *c.invoiceNumber();
    partes << c.categoryName();
    TarjetaDeCuenta t;
    for (const AbonoModel &a : c.abonos()) {
        // Voided payments keep their line, marked by this prefix, instead of disappearing from the
        // history.
        QString texto = a.anulado() ? QStringLiteral("Anulado: ") : QString();
        texto += QStringLiteral("Pagó ") + Money::format(a.amount()) + QStringLiteral(" el ") +
                 cuentas::dia(a.pagadoEl(), hoy);
        if (a.paymentMethod()) texto += QStringLiteral(" · ") + nombreDeFormaDePago(*a.paymentMethod());
        if (a.paidFromCash()) texto += QStringLiteral(" · de la caja");
        t.abonos.push_back(
            LineaDeAbono{a.id(), texto, a.anulado(), puedeAnular && !a.anulado(), Money::format(a.amount())});
    }
    const bool pendiente = c.pendiente();
    t.id = c.id();
    t.description = c.description();
    t.detalle = partes.join(QStringLiteral(" · "));
    t.estado = pendiente ? cuentas::plazo(c, hoy) : QStringLiteral("Pagada");
    t.tono = cuentas::tono(c);
    t.pendiente = pendiente;
    // With an amount of 480, 180 paid and a balance of 300, the card shows 300 "de" 480. With
    // nothing paid yet the second text is empty, and once settled the full amount stands alone.
    t.monto = Money::format(pendiente ? c.saldo() : c.amount());
    t.deMonto = pendiente && c.abonado() > 0 ? QStringLiteral("de ") + Money::format(c.amount()) : QString();
    t.cuenta = c;
    return t;
}

// Only exactly 1 takes the singular, so zero reads as plural.
QString contar(qsizetype n, const char *uno, const char *varios) {
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? uno : varios);
}

// What the person at the counter is told of a failure: a refusal or no answer, with its message;
// anything else stays in the debug console.
std::optional<QString> paraLaPersona(const std::exception_ptr &fallo) {
    // The empty optional lets callers tell "nothing to say" from a message: `leer` then keeps the
    // text already shown, while `abonar` clears it.
    if (esFalloDe<ApiException>(fallo) || esFalloDe<NetworkException>(fallo)) return mensajeDeError(fallo);
    return std::nullopt;
}
} // namespace

CuentasPorPagarState::CuentasPorPagarState(QObject *parent) : QObject(parent) {}
CuentasPorPagarState::~CuentasPorPagarState() = default;

// The old connection is dropped before the pointer changes, so a replaced provider no longer
// triggers rebuilds. Setting the same provider again returns early, which avoids connecting twice.
void CuentasPorPagarState::setExpenses(ExpensesProvider *valor) {
    if (m_expenses == valor) return;
    disconnect(m_conGastos);
    m_expenses = valor;
    if (m_expenses) {
        m_conGastos = connect(m_expenses, &ExpensesProvider::changed, this, &CuentasPorPagarState::avisar);
        // Opening the page loads the branch's payables under the stored switch.
        m_expenses->cargaDeCuentas()->alCargar(this, [this] { cargar(); });
    }
    // `carga` notifies through this signal, so bindings pick up the new provider's load. The
    // rebuild after it also empties the groups when the provider is null.
    emit serviciosCambiaron();
    avisar();
}

EstadoDeCarga *CuentasPorPagarState::carga() const {
    return m_expenses ? m_expenses->cargaDeCuentas() : nullptr;
}

// The day is read once per rebuild, so all cards agree even around midnight. The model is replaced
// before the signal, so handlers of `changed` already see the new groups.
void CuentasPorPagarState::avisar() {
    QList<GrupoDeCuentas> grupos;
    if (m_expenses) {
        const QDate hoy = reloj::ahora().date();
        for (const cuentas::Grupo &g : cuentas::agrupar(m_expenses->cuentasPorPagar())) {
            GrupoDeCuentas grupo{g.nombre, Money::format(Money::deUnidadesMenores(g.saldo)), {}};
            for (const CuentaPorPagar &c : g.cuentas)
                grupo.cuentas.push_back(tarjeta(c, m_puedeAnular, hoy));
            grupos.push_back(std::move(grupo));
        }
    }
    m_grupos.reemplazar(std::move(grupos));
    emit changed();
}

// Changing the branch does not load anything by itself; the next `cargar` uses the new id.
void CuentasPorPagarState::setBranchId(const QString &valor) {
    if (m_branchId == valor) return;
    m_branchId = valor;
    emit changed();
}

// The permission is baked into each payment line, so the groups must be rebuilt; `changed` alone
// would leave the old lines in place.
void CuentasPorPagarState::setPuedeAnular(bool valor) {
    if (m_puedeAnular == valor) return;
    m_puedeAnular = valor;
    avisar();
}

// Worked out from the provider's list on each read, with nothing cached. Without a provider the
// list is empty and the card says nothing is owed.
ResumenDeCuentas CuentasPorPagarState::resumen() const {
    const cuentas::Resumen r =
        cuentas::resumir(m_expenses ? m_expenses->cuentasPorPagar() : QList<CuentaPorPagar>());
    ResumenDeCuentas out;
    if (r.debe > 0) {
        out.titulo = QStringLiteral("Debes ") + Money::format(Money::deUnidadesMenores(r.debe));
        out.detalle = contar(r.pendientes, "cuenta", "cuentas") + QStringLiteral(" con ") +
                      contar(r.proveedores, "proveedor", "proveedores");
    } else {
        out.titulo = QStringLiteral("No debes nada");
        out.detalle = QStringLiteral("Las compras que quedan debiéndose aparecen aquí. Se registran desde "
                                     "Gastos o desde una entrada de inventario, eligiendo \"No, queda "
                                     "debiendo\".");
    }
    out.vencido = r.vencido > 0
                      ? QStringLiteral("Vencido: ") + Money::format(Money::deUnidadesMenores(r.vencido)) +
                            QStringLiteral(" en ") + contar(r.vencidas, "cuenta", "cuentas")
                      : QString();
    // Overdue debt outranks plain debt, so one overdue balance sets the tone for the whole card.
    out.tono = r.vencido > 0 ? QStringLiteral("alerta")
               : r.debe > 0  ? QStringLiteral("aviso")
                             : QStringLiteral("ok");
    return out;
}

// Only a real bool counts as a choice. The default argument is an invalid QVariant, so a plain
// `cargar()` passes no value on, and a string or number is not converted.
void CuentasPorPagarState::cargar(const QVariant &verPagadas) {
    if (m_branchId.isEmpty() || !m_expenses) return;
    const std::optional<bool> switche = verPagadas.metaType().id() == QMetaType::Bool
                                            ? std::optional<bool>(verPagadas.toBool())
                                            : std::nullopt;
    leer(switche);
}

// Relies on `cargar` having checked the provider and the branch.
QCoro::Task<void> CuentasPorPagarState::leer(std::optional<bool> verPagadas) {
    auto carga = m_lecturas.enLaMismaSesion(m_expenses->cargarCuentasPorPagar(m_branchId, verPagadas));
    const Respuesta<void> r = co_await std::move(carga);
    if (!r.vigente()) co_return;
    // Anything but a refusal or no answer is no message for the person; the list stays as it was.
    const std::optional<QString> fallo = r.fallo() ? paraLaPersona(r.fallo()) : QString();
    // A load that went well yields an empty string here, not an empty optional, so it goes on and
    // clears an earlier error.
    if (!fallo) co_return;
    m_error = *fallo;
    emit changed();
}

void CuentasPorPagarState::anularAbono(const QString &expenseId, const QString &abonoId) {
    if (m_branchId.isEmpty() || !m_expenses) return;
    anularEnElServidor(expenseId, abonoId);
}

// The ids are taken by value because the coroutine outlives the call; references could dangle once
// it suspends. A success can still carry a text, which goes to the page's error, while a failed
// void is announced through `aviso`.
QCoro::Task<void> CuentasPorPagarState::anularEnElServidor(QString expenseId, QString abonoId) {
    auto anulacion = m_anulaciones.correr(m_expenses->anularAbono(m_branchId, expenseId, abonoId));
    const Respuesta<std::optional<QString>> r = co_await std::move(anulacion);
    if (!r.vigente()) co_return;
    // A void without an answer is said too: nobody can tell from the list whether it happened.
    if (r.fallo())
        emit aviso(r.error());
    else if (*r.siVigente())
        mostrarFallo(**r.siVigente());
}

void CuentasPorPagarState::mostrarFallo(const QString &mensaje) {
    if (m_error == mensaje) return;
    m_error = mensaje;
    emit changed();
}

// --- the payment dialog ---

DialogoDePagoState::DialogoDePagoState(QObject *parent)
    : QObject(parent), m_requestId(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    // `ocupado` is read from this object, so its changes must be passed on for bindings to follow.
    connect(&m_guardado, &Envio::changed, this, &DialogoDePagoState::changed);
}
DialogoDePagoState::~DialogoDePagoState() = default;

void DialogoDePagoState::setExpenses(ExpensesProvider *valor) {
    if (m_expenses == valor) return;
    m_expenses = valor;
    emit changed();
}

// A value that does not hold a payable is ignored and the previous one stays.
void DialogoDePagoState::setCuenta(const QVariant &valor) {
    if (valor.canConvert<CuentaPorPagar>()) ponerCuenta(valor.value<CuentaPorPagar>());
}

// Only the payable is replaced: method, error text and request id carry over.
void DialogoDePagoState::ponerCuenta(const CuentaPorPagar &cuenta) {
    m_cuenta = cuenta;
    emit changed();
}

QString DialogoDePagoState::encabezado() const {
    const QString proveedor = m_cuenta.supplierName() && !m_cuenta.supplierName()->isEmpty()
                                  ? *m_cuenta.supplierName()
                                  : QStringLiteral("Sin proveedor");
    return proveedor + QStringLiteral(" · ") + m_cuenta.description();
}

QString DialogoDePagoState::seDeben() const {
    return QStringLiteral("Se deben ") + Money::format(m_cuenta.saldo());
}

QString DialogoDePagoState::montoInicial() const {
    return Money::textoParaCampo(m_cuenta.saldo());
}

// There is no check for an equal value, so choosing CASH again turns the drawer switch back on.
// Set the method before `setDeLaCaja`, which drops a true while the method is not cash.
void DialogoDePagoState::setMetodo(const QString &valor) {
    m_metodo = valor;
    m_deLaCaja = valor == QLatin1String("CASH");
    emit changed();
}

void DialogoDePagoState::setDeLaCaja(bool valor) {
    // Only cash leaves a drawer.
    const bool nuevo = valor && m_metodo == QLatin1String("CASH");
    if (m_deLaCaja == nuevo) return;
    m_deLaCaja = nuevo;
    emit changed();
}

void DialogoDePagoState::setError(const QString &valor) {
    if (m_error == valor) return;
    m_error = valor;
    emit changed();
}

// A call while a payment is running is ignored. A bad amount stops here with its message, before
// any request is made.
void DialogoDePagoState::guardar(const QString &monto) {
    if (ocupado() || !m_expenses) return;
    const std::variant<double, QString> leido = cuentas::montoDelPago(monto, m_cuenta.saldo());
    if (const QString *falla = std::get_if<QString>(&leido)) {
        setError(*falla);
        return;
    }
    // The old message is removed before sending, so it does not stay on screen while the new
    // attempt runs.
    m_error.clear();
    emit changed();
    abonar(std::get<double>(leido));
}

// The request id stays the same across attempts, and the drawer flag is tied to cash once more as
// it is sent.
QCoro::Task<void> DialogoDePagoState::abonar(double monto) {
    auto envio =
        m_guardado.correr(m_expenses->abonar(m_branchId, m_requestId, m_cuenta.id(), m_metodo,
                                             m_deLaCaja && m_metodo == QLatin1String("CASH"), monto));
    const Respuesta<std::optional<QString>> r = co_await std::move(envio);
    if (!r.vigente()) co_return;
    // Anything but a refusal or no answer clears the message and leaves the dialog open.
    if (r.fallo()) m_error = paraLaPersona(r.fallo()).value_or(QString());
    // Bindings get the final error text before `guardado` goes out. That signal fires only when
    // the payment was stored, with an empty string if the reload worked too.
    emit changed();
    if (!r.fallo()) emit guardado(r.siVigente()->value_or(QString()));
}
