/*
 * Drives three customer screens: a list with search, one customer's detail with the account, and
 * the form for a new customer. Each state runs its provider calls as coroutines through a tracker
 * object, which tells whether an answer is still current, and forwards that tracker's changed
 * signal as its own. In the detail the steps are chained: a successful write rereads the customer,
 * and a customer that was read leads to reading the account. Creating a customer adds a search for
 * the record when a failed request may still have gone through.
 */
#include "features/customers/customer_screens_state.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/lista_para_qml.h"
#include "core/logging.h"
#include "core/money.h"
#include "features/auth/auth_provider.h"
#include "features/customers/customers_provider.h"
#include "features/settings/tenant_settings_provider.h"

#include <QCoro/QCoroTask>
#include <cmath>

namespace {
const QString kFaltaMonto = QStringLiteral("Escribe un monto mayor que cero y de qué es");
const QString kFaltanPuntos = QStringLiteral("Ingresa un número de puntos distinto de cero y un motivo");

AppException sinClientes() {
    return AppException(QStringLiteral("Los clientes no están disponibles."));
}
} // namespace

// --- list --------------------------------------------------------------------------------------

namespace {

// Coroutine parameters are taken by value so that they live in its frame and outlast the caller's
// arguments. No customers are returned: the task only reports completion or failure.
QCoro::Task<void> buscarClientes(QPointer<CustomersProvider> customers, QString texto) {
    if (!customers) throw sinClientes();
    co_await customers->search(std::move(texto));
}

} // namespace

CustomersState::CustomersState(QObject *parent) : QObject(parent), m_carga(QStringLiteral("los clientes")) {
    // A reload repeats the last text searched, which is why buscar() stores it before starting the
    // run.
    m_carga.alCargar([this] { buscar(m_ultimo); });
    connect(&m_carga, &EstadoDeCarga::changed, this, &CustomersState::changed);
}
CustomersState::CustomersState(CustomersProvider &customers, QObject *parent) : CustomersState(parent) {
    m_customers = &customers;
}

void CustomersState::setCustomers(CustomersProvider *customers) {
    if (m_customers == customers) return;
    m_customers = customers;
    emit changed();
}

void CustomersState::buscar(const QString &texto) {
    m_ultimo = texto;
    // Only the last search asked speaks for the list.
    m_carga.correr(buscarClientes(m_customers, texto));
}

void CustomersState::reintentar() {
    m_carga.cargar();
}

// --- detail ------------------------------------------------------------------------------------

namespace {

// Both replies travel together, so the screen replaces the customer and the orders in one step, or
// neither when one of the requests fails.
struct ClienteLeido {
    CustomerModel cliente;
    QList<CustomerOrderSummary> compras;
};

QCoro::Task<ClienteLeido> leerCliente(QPointer<CustomersProvider> customers, QString id) {
    if (!customers) throw sinClientes();
    ClienteLeido leido;
    leido.cliente = co_await customers->getOne(id);
    // The provider can be destroyed while the first request is awaited, so the pointer is tested
    // again before its next use.
    if (!customers) throw sinClientes();
    leido.compras = co_await customers->getOrderHistory(id);
    co_return leido;
}

QCoro::Task<HistorialDeSaldo> leerSaldo(QPointer<CustomersProvider> customers, QString id) {
    if (!customers) throw sinClientes();
    co_return co_await customers->historialDeSaldo(std::move(id));
}

// The amount arrives already signed. The reply is dropped because escribir() rereads the customer
// after a success; ajustarLosPuntos() works the same way.
QCoro::Task<void> anotarSaldo(QPointer<CustomersProvider> customers, QString id, QString notas,
                              double monto) {
    if (!customers) throw sinClientes();
    (void)co_await customers->anotarSaldo(std::move(id), std::move(notas), monto);
}

QCoro::Task<void> ajustarLosPuntos(QPointer<CustomersProvider> customers, QString id, int puntos,
                                   QString motivo) {
    if (!customers) throw sinClientes();
    (void)co_await customers->adjustLoyalty(std::move(id), puntos, std::move(motivo));
}

} // namespace

// Common to both constructors. The two loads have separate reload callbacks: m_carga's reads the
// customer, the orders and then the account, while m_cuenta's reads the account alone and leaves
// the customer on screen untouched.
void CustomerDetailState::iniciar() {
    m_carga.alCargar([this] { cargar(); });
    m_carga.esperarLaPrimera();
    m_cuenta.alCargar([this] { cargarCuenta(); });
    connect(&m_carga, &EstadoDeCarga::changed, this, &CustomerDetailState::changed);
    connect(&m_cuenta, &EstadoDeCarga::changed, this, &CustomerDetailState::changed);
    connect(&m_escritura, &Envio::changed, this, &CustomerDetailState::changed);
}

QCoro::Task<void> CustomerDetailState::leer() {
    auto lectura = m_carga.correr(leerCliente(m_customers, m_customerId));
    Respuesta<ClienteLeido> r = co_await std::move(lectura);
    // Without a good answer the customer and orders already shown stay, and the account is not
    // requested. siVigente() is dereferenced only after this test.
    if (!r.ok()) co_return;
    m_cliente = std::move(r.siVigente()->cliente);
    m_compras = std::move(r.siVigente()->compras);
    emit changed();
    // The customer is already announced by now, so a failure in the account leaves the rest of the
    // screen usable.
    co_await leerCuenta();
}

QCoro::Task<void> CustomerDetailState::leerCuenta() {
    auto lectura = m_cuenta.correr(leerSaldo(m_customers, m_customerId));
    Respuesta<HistorialDeSaldo> r = co_await std::move(lectura);
    if (!r.ok()) co_return;
    // From here on textoDelSaldo() and tonoDelSaldo() use the account's balance instead of the one
    // in the customer's record.
    m_cuentaLeida = true;
    m_balance = r.siVigente()->balance;
    m_movimientos = std::move(r.siVigente()->movimientos);
    emit changed();
}

// Common path of both writes: siFalla is the text put before the error in the notice. After a
// success everything is reread, so the balance and points shown come from the server and not from
// local arithmetic.
QCoro::Task<void> CustomerDetailState::escribir(QCoro::Task<void> escritura, QString siFalla) {
    auto envio = m_escritura.correr(std::move(escritura));
    const Respuesta<void> r = co_await std::move(envio);
    // An answer that is no longer current gives no notice and starts no reading.
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        emit aviso(siFalla + r.error());
        co_return;
    }
    co_await leer();
}

CustomerDetailState::CustomerDetailState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("el cliente")),
      m_cuenta(QStringLiteral("la cuenta del cliente"), QStringLiteral("No se pudo cargar la cuenta: ")) {
    iniciar();
}
CustomerDetailState::CustomerDetailState(CustomersProvider &customers, AuthProvider *auth,
                                         TenantSettingsProvider *ajustes, QString customerId, QObject *parent)
    : QObject(parent), m_customers(&customers), m_auth(auth), m_ajustes(ajustes),
      m_customerId(std::move(customerId)), m_carga(QStringLiteral("el cliente")),
      m_cuenta(QStringLiteral("la cuenta del cliente"), QStringLiteral("No se pudo cargar la cuenta: ")) {
    iniciar();
    // This constructor does not go through setAjustes(), so it makes the same connection itself;
    // conPuntos() depends on the settings and must be reread when they change.
    if (m_ajustes) connect(m_ajustes, &TenantSettingsProvider::changed, this, &CustomerDetailState::changed);
}
CustomerDetailState::~CustomerDetailState() = default;

void CustomerDetailState::setCustomers(CustomersProvider *customers) {
    if (m_customers == customers) return;
    m_customers = customers;
    emit changed();
}
void CustomerDetailState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    m_auth = auth;
    emit changed();
}
void CustomerDetailState::setAjustes(TenantSettingsProvider *ajustes) {
    if (m_ajustes == ajustes) return;
    // Cuts all connections from the old settings to this object, so that their later changes no
    // longer refresh this screen.
    if (m_ajustes) disconnect(m_ajustes, nullptr, this, nullptr);
    m_ajustes = ajustes;
    if (m_ajustes) connect(m_ajustes, &TenantSettingsProvider::changed, this, &CustomerDetailState::changed);
    emit changed();
}
// Stores the id without reading anything; a reading uses the id held when it starts.
void CustomerDetailState::setCustomerId(const QString &id) {
    if (m_customerId == id) return;
    m_customerId = id;
    emit changed();
}

// The tenant's settings decide this one, and the user's permission decides conLealtad(). Each is
// false while its provider is not set.
bool CustomerDetailState::conPuntos() const {
    return m_ajustes && m_ajustes->puntosActivos();
}
bool CustomerDetailState::conLealtad() const {
    return m_auth && m_auth->can(QStringLiteral("customers.loyalty"));
}
QString CustomerDetailState::textoDePuntos() const {
    return m_cliente ? QString::number(m_cliente->loyaltyPoints()) + QStringLiteral(" puntos") : QString();
}

QString CustomerDetailState::textoDelSaldo() const {
    // Until the account answers, the customer's own record tells the balance.
    const double saldo = m_cuentaLeida ? m_balance : (m_cliente ? m_cliente->balance() : 0);
    // The words carry the sign, so a debt is negated before formatting: -40 gives "Debe " and the
    // formatted 40, while 15 gives the formatted 15 and " a favor".
    if (saldo > 0) return Money::format(saldo) + QStringLiteral(" a favor");
    if (saldo < 0) return QStringLiteral("Debe ") + Money::format(-saldo);
    return QStringLiteral("Sin saldo pendiente");
}

QString CustomerDetailState::tonoDelSaldo() const {
    // Must choose the balance exactly as textoDelSaldo() does, or the tone could contradict the
    // text.
    const double saldo = m_cuentaLeida ? m_balance : (m_cliente ? m_cliente->balance() : 0);
    return saldo > 0 ? QStringLiteral("ok") : saldo < 0 ? QStringLiteral("alerta") : QStringLiteral("normal");
}

QList<FilaDeMovimientoDeSaldo> CustomerDetailState::movimientos() const {
    QList<FilaDeMovimientoDeSaldo> out;
    // Takes the first kMovimientosVisibles movements in the order received, or fewer when the
    // account has fewer.
    for (qsizetype i = 0; i < m_movimientos.size() && i < kMovimientosVisibles; ++i) {
        const MovimientoDeSaldo &m = m_movimientos[i];
        FilaDeMovimientoDeSaldo fila;
        fila.descripcion = m.descripcion();
        // Converted to local time before the day is taken, since near midnight the UTC date can be
        // a different one.
        fila.detalle = diaMesYAnio(m.createdAt().toLocalTime().date());
        if (m.createdByName()) fila.detalle += QStringLiteral(" · ") + *m.createdByName();
        fila.positivo = m.amount() > 0;
        // The sign is written apart from the number, so the amount is formatted without its own:
        // -30 becomes the minus character U+2212 followed by the formatted 30.
        fila.monto = (fila.positivo ? QStringLiteral("+") : QStringLiteral("\u2212")) +
                     Money::format(std::abs(m.amount()));
        out << fila;
    }
    return out;
}

QList<FilaDeCompra> CustomerDetailState::compras() const {
    QList<FilaDeCompra> out;
    // An order without a closing time keeps its row, with an empty text for the date.
    for (const CustomerOrderSummary &c : m_compras)
        out << FilaDeCompra{QStringLiteral("Pedido #") + QString::number(c.orderNumber()) +
                                QStringLiteral(" · ") + Money::format(c.total()),
                            c.closedAt() ? claveDelDiaConSegundos(*c.closedAt()) : QString()};
    return out;
}

QVariantList CustomerDetailState::movimientosParaQml() const {
    return listaParaQml(movimientos());
}

QVariantList CustomerDetailState::comprasParaQml() const {
    return listaParaQml(compras());
}

void CustomerDetailState::cargar() {
    // Repeated calls start no second reading while the latest one runs. escribir() calls leer()
    // directly and skips this test, so a write is followed by a fresh reading even if an older one
    // is still under way.
    if (m_carga.laUltimaCorre()) return;
    leer();
}

void CustomerDetailState::cargarCuenta() {
    leerCuenta();
}

std::optional<double> CustomerDetailState::montoEscrito(const QString &texto) {
    const std::optional<double> monto = Money::parse(texto.trimmed());
    // Only finite amounts above zero pass, so "0" and "-5" both give none. The direction comes
    // from the caller, not from a typed sign.
    if (!monto || !std::isfinite(*monto) || !(*monto > 0)) return std::nullopt;
    return monto;
}

std::optional<int> CustomerDetailState::puntosEscritos(const QString &texto) {
    bool ok = false;
    const int puntos = texto.trimmed().toInt(&ok);
    // Negative numbers are allowed, unlike in montoEscrito(): "-50" gives -50, while "0", "" and
    // "1.5" give none.
    if (!ok || puntos == 0) return std::nullopt;
    return puntos;
}

void CustomerDetailState::anotar(bool debe, const QString &monto, const QString &deQueEs) {
    // Ignored without a notice while busy or before the customer has been read.
    if (ocupado() || !m_cliente) return;
    const std::optional<double> leido = montoEscrito(monto);
    const QString notas = deQueEs.trimmed();
    if (!leido || notas.isEmpty()) {
        emit aviso(kFaltaMonto);
        return;
    }
    // debe sets the sign: 40 is sent as -40 when the customer owes it, which lowers the balance,
    // and as 40 otherwise.
    escribir(anotarSaldo(m_customers, m_customerId, notas, debe ? -*leido : *leido),
             QStringLiteral("No se pudo anotar: "));
}

void CustomerDetailState::ajustarPuntos(const QString &puntos, const QString &motivo) {
    if (ocupado() || !m_cliente) return;
    const std::optional<int> leidos = puntosEscritos(puntos);
    const QString razon = motivo.trimmed();
    // Both parts are required: "10" with a blank reason only gives the notice and sends nothing.
    if (!leidos || razon.isEmpty()) {
        emit aviso(kFaltanPuntos);
        return;
    }
    escribir(ajustarLosPuntos(m_customers, m_customerId, *leidos, razon),
             QStringLiteral("No se pudo ajustar: "));
}

// --- new customer ------------------------------------------------------------------------------

namespace {

// The customer is there when a search by its phone finds one of the same name and phone.
QCoro::Task<bool> hallarCliente(QPointer<CustomersProvider> customers, ClienteNuevo datos,
                                std::shared_ptr<std::optional<CustomerModel>> hallado) {
    if (!customers) throw sinClientes();
    QCoro::Task<QList<CustomerModel>> busqueda = customers->encontrar(datos.phone);
    const QList<CustomerModel> vistos = co_await std::move(busqueda);
    for (const CustomerModel &c : vistos) {
        // guardar() has already trimmed datos, so only the server's values are trimmed here. The
        // name ignores case but the phone does not tolerate other spacing: "ana ruiz" matches "Ana
        // Ruiz", while "555 1234" does not match "5551234".
        if (c.phone().trimmed() == datos.phone &&
            c.name().trimmed().compare(datos.name, Qt::CaseInsensitive) == 0) {
            *hallado = c;
            // The check can only answer yes or no, so the customer found leaves through the shared
            // optional.
            co_return true;
        }
    }
    co_return false;
}

QCoro::Task<CustomerModel> crearCliente(QPointer<CustomersProvider> customers, ClienteNuevo datos) {
    if (!customers) throw sinClientes();
    co_return co_await customers->create(std::move(datos));
}

} // namespace

QCoro::Task<void> CreateCustomerState::enviar(ClienteNuevo datos) {
    // datos is copied into the request because the check below needs it again after a failure.
    auto envio = m_guardado.correr(crearCliente(m_customers, datos));
    const Respuesta<CustomerModel> r = co_await std::move(envio);
    if (!r.vigente()) co_return;
    if (r.ok()) {
        emit creado(*r.siVigente());
        co_return;
    }
    // The lambda captures no this: it holds a guarded provider pointer, a copy of the data and a
    // share of m_hallado, so it does not depend on this coroutine's frame.
    ResultadoIncierto::Comprobacion comprobar = [customers = m_customers, datos, hallado = m_hallado]() {
        return hallarCliente(customers, datos, hallado);
    };
    if (!m_incierto->trasFallo(r.fallo(), std::move(comprobar)))
        emit aviso(QStringLiteral("No se pudo guardar el cliente: ") + r.error());
}

CreateCustomerState::CreateCustomerState(QObject *parent) : QObject(parent) {
    conectarIncierto();
}
CreateCustomerState::CreateCustomerState(CustomersProvider &customers, QObject *parent)
    : QObject(parent), m_customers(&customers) {
    conectarIncierto();
}

void CreateCustomerState::conectarIncierto() {
    connect(&m_guardado, &Envio::changed, this, &CreateCustomerState::changed);
    m_incierto = new ResultadoIncierto(this);
    connect(m_incierto, &ResultadoIncierto::changed, this, &CreateCustomerState::changed);
    // hallarCliente() fills m_hallado before it answers true, so a customer found by the check is
    // announced through creado just like one returned by the request.
    connect(m_incierto, &ResultadoIncierto::hallado, this, [this] {
        if (*m_hallado) emit creado(**m_hallado);
    });
}

void CreateCustomerState::setCustomers(CustomersProvider *customers) {
    if (m_customers == customers) return;
    m_customers = customers;
    emit changed();
}

void CreateCustomerState::guardar(const QString &nombre, const QString &telefono, const QString &correo,
                                  const QString &notas) {
    // While an earlier outcome is unknown, another save could create the same customer twice.
    if (ocupado() || m_incierto->bloqueaEnvio()) return;
    // Trimming comes before the test for empty fields, so a name made of spaces is refused.
    ClienteNuevo datos{nombre.trimmed(), telefono.trimmed(), correo.trimmed(), notas.trimmed()};
    if (datos.name.isEmpty() || datos.phone.isEmpty()) {
        emit aviso(QStringLiteral("Completa nombre y teléfono"));
        return;
    }
    m_incierto->olvidar();
    // Empties the optional, not the shared pointer, so that a customer found for an earlier
    // attempt is not announced as the result of this one.
    m_hallado->reset();
    emit changed();
    enviar(std::move(datos));
}
