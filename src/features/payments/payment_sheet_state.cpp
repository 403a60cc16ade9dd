/*
 * Runs the charging of one order: rows hold a payment method and the texts typed for it, and the
 * sheet splits the pending amount over them, registers them through OrdersProvider, then reads and
 * prints the receipt. A change that affects the split ends in redibujar(), after which QML reads
 * the derived values again from a fresh reparto(). Payments the server took move from the rows to
 * m_aceptados, which lowers the pending amount. The server steps are coroutines: after a wait they
 * ask vigente() before touching a member, since the sheet may be gone by then.
 */
#include "features/payments/payment_sheet_state.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/formas_de_pago.h"
#include "core/lista_para_qml.h"
#include "core/money.h"
#include "core/tareas.h"
#include "features/auth/auth_provider.h"
#include "features/customers/customers_provider.h"
#include "features/orders/impresora_de_recibos.h"
#include "features/orders/orders_provider.h"
#include "features/orders/recibo_para_imprimir.h"
#include "features/settings/tenant_settings_provider.h"

#include <QLoggingCategory>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <exception>

Q_LOGGING_CATEGORY(lcCobro, "fogonaro.payments")

namespace {
const QString kTarjeta = QStringLiteral("CARD");
const QString kTransferencia = QStringLiteral("TRANSFER");
const QString kOtro = QStringLiteral("OTHER");
const QString kCortesia = QStringLiteral("CORTESIA");
const QString kNoPago = QStringLiteral("NO_PAGO");
const QString kPermisoCortesia = QStringLiteral("payments.courtesy");

// An amount as an amount field holds it: as Money writes it, without the currency symbol.
QString comoSeEscribe(double monto) {
    QString texto = Money::format(monto);
    if (!Money::simbolo().isEmpty()) texto.remove(Money::simbolo());
    // Trimmed because taking the symbol out of "$ 30.000" leaves a leading space.
    return texto.trimmed();
}

// The balance carries its amount in the label, so this text changes with the linked customer;
// codes without a wording of their own fall back to nombreDeFormaDePago().
QString etiquetaEnLaLista(const QString &codigo, double saldo) {
    if (codigo == formas_de_pago::kSaldo)
        return QStringLiteral("Saldo a favor (") + Money::format(saldo) + QStringLiteral(")");
    if (codigo == kCortesia) return QStringLiteral("Cortesía (la casa invita)");
    if (codigo == kNoPago) return QStringLiteral("No pagó (se fue sin pagar)");
    return nombreDeFormaDePago(codigo);
}

} // namespace

// --- rows ---

FilaDePago::FilaDePago(QString metodo, PaymentSheetState *hoja)
    : QObject(hoja), m_id(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_metodo(std::move(metodo)),
      m_hoja(hoja) {}

void FilaDePago::setMontoTexto(const QString &texto) {
    // Writing back the same text stops here, so a field bound both ways does not set off another
    // redraw.
    if (texto == m_monto || !habilitada()) return;
    m_monto = texto;
    emit textosCambiaron();
    if (m_hoja) {
        m_hoja->limpiarError();
        // The whole sheet, not just this row: an amount typed here changes what the other rows are
        // assigned.
        m_hoja->redibujar();
    }
}

void FilaDePago::setRecibidoTexto(const QString &texto) {
    if (texto == m_recibido || !habilitada()) return;
    m_recibido = texto;
    emit textosCambiaron();
    if (m_hoja) {
        m_hoja->limpiarError();
        m_hoja->redibujar();
    }
}

void FilaDePago::setNotaTexto(const QString &texto) {
    // Cut before comparing, so characters past kLargoDelMotivo alone do not count as a change.
    const QString recortada = texto.left(kLargoDelMotivo);
    if (recortada == m_nota || !habilitada()) return;
    // No rule reads the note: the sheet is not redrawn for it.
    m_nota = recortada;
    emit textosCambiaron();
}

// The index in the sheet's list, or -1 once soltarFila() has detached the row. The cast is only
// there because the list holds non-const pointers; nothing is modified.
int FilaDePago::posicion() const {
    return m_hoja ? int(m_hoja->m_filas.indexOf(const_cast<FilaDePago *>(this))) : -1;
}

int FilaDePago::cuantas() const {
    return m_hoja ? int(m_hoja->m_filas.size()) : 0;
}

// Works out the whole split again on each call and takes the entry at this row's index, so
// montos() has to keep the order of the rows. A detached row gets 0.
double FilaDePago::montoAsignado() const {
    if (!m_hoja) return 0;
    const int i = posicion();
    const QList<double> montos = m_hoja->reparto().montos();
    return i >= 0 && i < montos.size() ? montos[i] : 0;
}

// An index into codigosOfrecidos(), which has the same order as the list metodos() gives QML. It
// is -1 when the row's code is no longer offered, for example a courtesy after the permission is
// withdrawn.
int FilaDePago::indiceDelMetodo() const {
    return m_hoja ? int(m_hoja->codigosOfrecidos().indexOf(m_metodo)) : -1;
}

QString FilaDePago::etiquetaDelMetodo() const {
    return cuantas() > 1 ? QStringLiteral("Forma de pago") : QStringLiteral("Método de pago");
}

// With several rows the first one shows its assigned amount as text and the later ones have an
// amount field (conMonto()). A single row has neither.
bool FilaDePago::conResto() const {
    return cuantas() > 1 && posicion() == 0;
}

QString FilaDePago::textoDelResto() const {
    const double monto = montoAsignado();
    return monto > 0 ? Money::format(monto) : QStringLiteral("—");
}

bool FilaDePago::conMonto() const {
    return cuantas() > 1 && posicion() > 0;
}

bool FilaDePago::quitable() const {
    return cuantas() > 1;
}

bool FilaDePago::conRecibido() const {
    return m_metodo == formas_de_pago::kEfectivo;
}

QString FilaDePago::etiquetaDelRecibido() const {
    return cuantas() > 1 ? QStringLiteral("Recibido en efectivo (opcional)")
                         : QStringLiteral("Monto recibido");
}

// The change of a cash row: 50 000 received for 30 000 assigned gives 20 000. It is empty when the
// text is no amount or the cash does not exceed what is assigned, so an exact payment shows
// nothing.
QString FilaDePago::lineaDeVuelto() const {
    if (m_metodo != formas_de_pago::kEfectivo) return {};
    const std::optional<double> recibido = Money::parse(m_recibido);
    if (!recibido) return {};
    // Both amounts become whole charging units before subtracting, so a fraction of a double
    // cannot show up as change.
    const qint64 vuelto =
        Money::restaDeUnidades(Money::aUnidadesDeCobro(*recibido), Money::aUnidadesDeCobro(montoAsignado()));
    if (vuelto <= 0) return {};
    return QStringLiteral("Vuelto: ") + Money::format(Money::deUnidadesDeCobro(vuelto));
}

bool FilaDePago::conMotivo() const {
    return esSinCobro(m_metodo);
}

QString FilaDePago::pistaDelMotivo() const {
    if (m_metodo == kCortesia) return QStringLiteral("Ej.: invitado del dueño");
    if (m_metodo == kNoPago) return QStringLiteral("Ej.: mesa 4 se fue sin pagar");
    return {};
}

bool FilaDePago::habilitada() const {
    return m_hoja && m_hoja->editable();
}

// The row's id travels with the part and comes back as the payment's clientRequestId, which is how
// pagar() finds the row again.
ParteDelPago FilaDePago::parte() const {
    return ParteDelPago::deTextos(m_id, m_metodo, m_monto, m_recibido, m_nota);
}

QVariantList FilaDePago::metodos() const {
    return m_hoja ? m_hoja->metodosParaQml() : QVariantList();
}

void FilaDePago::elegirMetodo(const QString &codigo) {
    if (m_hoja) m_hoja->cambiarMetodo(this, codigo);
}

void FilaDePago::quitar() {
    if (m_hoja) m_hoja->quitarFila(this);
}

// Called when the new row has taken the focus that agregarFila() asked for. The flag is dropped so
// that a later redraw does not take the focus again, and a second call emits nothing.
void FilaDePago::focoAtendido() {
    if (!m_focoPendiente) return;
    m_focoPendiente = false;
    emit changed();
}

// --- the sheet ---

PaymentSheetState::PaymentSheetState(QObject *parent) : QObject(parent) {
    // The sheet starts with one row and keeps at least one: quitarFila() refuses the last, and
    // pagar() adds a cash row if all were accepted.
    nuevaFila(formas_de_pago::kEfectivo);
}

PaymentSheetState::~PaymentSheetState() = default;

void PaymentSheetState::setOrders(OrdersProvider *orders) {
    if (m_orders == orders) return;
    m_orders = orders;
    emit changed();
}

void PaymentSheetState::setCustomers(CustomersProvider *customers) {
    if (m_customers == customers) return;
    // Without this the former provider would go on refilling the customer list.
    if (m_customers) disconnect(m_customers, nullptr, this, nullptr);
    m_customers = customers;
    if (m_customers)
        connect(m_customers, &CustomersProvider::changed, this, &PaymentSheetState::mostrarClientes);
    // Filled at once instead of waiting for the next change; a null provider empties the list.
    mostrarClientes();
    emit changed();
}

void PaymentSheetState::setSettings(TenantSettingsProvider *settings) {
    if (m_settings == settings) return;
    if (m_settings) disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    // The balance is offered by a setting that may change while the sheet is open.
    if (m_settings)
        connect(m_settings, &TenantSettingsProvider::changed, this, &PaymentSheetState::redibujar);
    redibujar();
}

void PaymentSheetState::setAuth(AuthProvider *auth) {
    if (m_auth == auth) return;
    if (m_auth) disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    // The permission for courtesies comes from here, so a change of session or rights changes the
    // methods on offer.
    if (m_auth) connect(m_auth, &AuthProvider::changed, this, &PaymentSheetState::redibujar);
    redibujar();
}

void PaymentSheetState::setImpresora(ImpresoraDeRecibos *impresora) {
    if (m_impresora == impresora) return;
    m_impresora = impresora;
    emit changed();
}

void PaymentSheetState::setOrderId(const QString &orderId) {
    if (m_orderId == orderId) return;
    m_orderId = orderId;
    emit changed();
}

void PaymentSheetState::setTotal(double total) {
    if (m_total == total) return;
    m_total = total;
    redibujar();
}

void PaymentSheetState::setYaPagado(double yaPagado) {
    if (m_yaPagado == yaPagado) return;
    m_yaPagado = yaPagado;
    redibujar();
}

double PaymentSheetState::pendiente() const {
    return Money::deUnidadesDeCobro(pendienteEnUnidades());
}

// Each payment is converted to whole units before it is added, so the sum does not gather the
// rounding errors of doubles.
qint64 PaymentSheetState::cobradoEnUnidades() const {
    qint64 cobrado = 0;
    for (const Aceptado &a : m_aceptados)
        cobrado = Money::sumaDeUnidades(cobrado, Money::aUnidadesDeCobro(a.monto));
    return cobrado;
}

// m_total is what was owed when the sheet was given the order, already without m_yaPagado; only
// what this sheet got accepted is subtracted.
qint64 PaymentSheetState::pendienteEnUnidades() const {
    return Money::restaDeUnidades(Money::aUnidadesDeCobro(m_total), cobradoEnUnidades());
}

QString PaymentSheetState::titulo() const {
    return QStringLiteral("Cobrar ") + Money::format(pendiente());
}

// Earlier payments count on both sides. With 40 000 paid before, a total of 60 000 and 10 000
// accepted here, it reads 50 000 of 100 000, while pendiente() is 50 000.
QString PaymentSheetState::lineaYaPagado() const {
    const qint64 antes = Money::aUnidadesDeCobro(m_yaPagado);
    const qint64 pagado = Money::sumaDeUnidades(antes, cobradoEnUnidades());
    if (pagado <= 0) return {};
    return QStringLiteral("Ya se pagaron ") + Money::format(Money::deUnidadesDeCobro(pagado)) +
           QStringLiteral(" de ") +
           Money::format(
               Money::deUnidadesDeCobro(Money::sumaDeUnidades(antes, Money::aUnidadesDeCobro(m_total)))) +
           QStringLiteral(".");
}

// The balance needs the setting, a linked customer and at least one charging unit in their favour.
// The amount is tested in units, so a tiny remainder that rounds to zero does not offer it.
bool PaymentSheetState::saldoOfrecido() const {
    return m_settings && m_settings->usarSaldoAlCobrar() && m_clienteId &&
           Money::aUnidadesDeCobro(m_saldoDisponible) > 0;
}

// The one source of the methods and their order: the labels, the selected index and the check in
// cambiarMetodo() all come from it.
QStringList PaymentSheetState::codigosOfrecidos() const {
    QStringList out{formas_de_pago::kEfectivo, kTarjeta, kTransferencia, kOtro};
    if (saldoOfrecido()) out << formas_de_pago::kSaldo;
    if (m_auth && m_auth->can(kPermisoCortesia)) out << kCortesia << kNoPago;
    return out;
}

QList<MetodoDeCobro> PaymentSheetState::metodosOfrecidos() const {
    QList<MetodoDeCobro> out;
    for (const QString &codigo : codigosOfrecidos())
        out.push_back({codigo, etiquetaEnLaLista(codigo, m_saldoDisponible)});
    return out;
}

QVariantList PaymentSheetState::metodosParaQml() const {
    return listaParaQml(metodosOfrecidos());
}

QString PaymentSheetState::textoDelBoton() const {
    if (hecho()) return QStringLiteral("Continuar");
    const RepartoDePago r = reparto();
    if (!r.todoSinCobro()) return QStringLiteral("Confirmar pago");
    // Reached only when no part collects money. All courtesies close as a courtesy; a mix of
    // courtesy and unpaid closes as unpaid.
    const bool cortesias = std::all_of(m_filas.begin(), m_filas.end(),
                                       [](const FilaDePago *f) { return f->metodo() == kCortesia; });
    return cortesias ? QStringLiteral("Cerrar como cortesía") : QStringLiteral("Cerrar sin pago");
}

// Built from the rows as they are now against pendiente(), so payments already accepted are not
// split a second time. Nothing is cached, and callers that need one consistent result keep the
// returned value.
RepartoDePago PaymentSheetState::reparto() const {
    QList<ParteDelPago> partes;
    partes.reserve(m_filas.size());
    for (const FilaDePago *f : m_filas)
        partes << f->parte();
    return RepartoDePago(pendiente(), std::move(partes), m_saldoDisponible);
}

// Only count and at are given, so QML can read the rows but not add or remove them. It points
// straight at m_filas, hence filasCambiaron() after the list changes.
QQmlListProperty<FilaDePago> PaymentSheetState::filasParaQml() {
    return QQmlListProperty<FilaDePago>(
        this, &m_filas,
        [](QQmlListProperty<FilaDePago> *p) { return static_cast<QList<FilaDePago *> *>(p->data)->size(); },
        [](QQmlListProperty<FilaDePago> *p, qsizetype i) {
            return static_cast<QList<FilaDePago *> *>(p->data)->at(i);
        });
}

QStringList PaymentSheetState::aceptadosParaQml() const {
    QStringList out;
    for (const Aceptado &a : m_aceptados)
        out << nombreDeFormaDePago(a.metodo) + QStringLiteral(": ") + Money::format(a.monto);
    return out;
}

QString PaymentSheetState::textoDelClienteParaQml() const {
    return QStringLiteral("Cliente: ") + m_textoDelCliente.value_or(QStringLiteral("ninguno"));
}

void PaymentSheetState::mostrarClientes() {
    QList<ClienteDelCobro> filas;
    if (m_customers)
        for (const CustomerModel &c : m_customers->customers())
            filas.push_back({c.id(), c.name(),
                             c.phone() + QStringLiteral(" · ") + QString::number(c.loyaltyPoints()) +
                                 QStringLiteral(" pts")});
    m_clientes.reemplazar(std::move(filas));
}

void PaymentSheetState::redibujar() {
    // Before the signals, so that nothing is drawn with a method that is no longer offered.
    sinSaldoNoOfrecido();
    // Every row announces itself, because its amount, labels and fields depend on how many rows
    // there are and on what the others hold.
    for (FilaDePago *f : std::as_const(m_filas))
        emit f->changed();
    emit changed();
}

// Emits nothing itself; the callers follow it with redibujar().
void PaymentSheetState::limpiarError() {
    m_error.reset();
}

// Rows set to the balance go back to cash when it stops being offered, for instance when the
// setting is turned off. The field is set directly because cambiarMetodo() would call redibujar()
// and come back here.
void PaymentSheetState::sinSaldoNoOfrecido() {
    if (saldoOfrecido()) return;
    for (FilaDePago *f : std::as_const(m_filas))
        if (f->m_metodo == formas_de_pago::kSaldo) f->m_metodo = formas_de_pago::kEfectivo;
}

// Appends the row without a signal, so a caller can finish preparing it before emitting
// filasCambiaron().
FilaDePago *PaymentSheetState::nuevaFila(const QString &metodo) {
    auto *fila = new FilaDePago(metodo, this);
    m_filas << fila;
    return fila;
}

// Takes the row out of the list and cuts its link to the sheet, after which its getters fall back
// to neutral values. The caller emits filasCambiaron().
void PaymentSheetState::soltarFila(FilaDePago *fila) {
    m_filas.removeOne(fila);
    // Its delegate may still be reading it while the list is redrawn.
    fila->m_hoja.clear();
    fila->deleteLater();
}

void PaymentSheetState::agregarFila() {
    if (!editable()) return;
    QSet<QString> usados;
    for (const FilaDePago *f : std::as_const(m_filas))
        usados.insert(f->metodo());
    // The new row takes the first method not yet used, in the order below: next to a single cash
    // row it is a transfer, and a third row is then a card. Card is also the answer when all four
    // are in use.
    QString metodo = kTarjeta;
    for (const QString &c : {formas_de_pago::kEfectivo, kTransferencia, kTarjeta, kOtro}) {
        if (usados.contains(c)) continue;
        metodo = c;
        break;
    }
    // Set before filasCambiaron(), so the row's delegate already finds the request for focus when
    // it is created.
    nuevaFila(metodo)->m_focoPendiente = true;
    limpiarError();
    emit filasCambiaron();
    redibujar();
}

void PaymentSheetState::cambiarMetodo(FilaDePago *fila, const QString &codigo) {
    // The code is checked against the current offer, since the list QML shows may be older than a
    // change of customer, setting or permission.
    if (!editable() || !fila || !m_filas.contains(fila) || !codigosOfrecidos().contains(codigo)) return;
    fila->m_metodo = codigo;
    limpiarError();
    bool nuevas = false;
    if (codigo == formas_de_pago::kSaldo) {
        const qint64 pend = pendienteEnUnidades();
        const qint64 saldo = Money::aUnidadesDeCobro(m_saldoDisponible);
        const int i = fila->posicion();
        // With 50 000 pending and a balance of 20 000, the added cash row is filled in with 30
        // 000, which leaves 20 000 for the balance. A balance that covers everything needs no
        // second row.
        if (i == 0 && m_filas.size() == 1 && saldo < pend) {
            // The balance pays what it can and cash the rest.
            nuevaFila(formas_de_pago::kEfectivo)->m_monto =
                comoSeEscribe(Money::deUnidadesDeCobro(pend - saldo));
            nuevas = true;
        } else if (i > 0 && fila->m_monto.trimmed().isEmpty()) {
            // An amount already typed is kept. An empty one gets the smaller of balance and
            // pending: 15 000 when 20 000 is available and 15 000 is owed.
            fila->m_monto = comoSeEscribe(Money::deUnidadesDeCobro(std::min(saldo, pend)));
            emit fila->textosCambiaron();
        }
    }
    if (nuevas) emit filasCambiaron();
    redibujar();
}

void PaymentSheetState::quitarFila(FilaDePago *fila) {
    if (!editable() || !fila || !m_filas.contains(fila) || m_filas.size() < 2) return;
    soltarFila(fila);
    limpiarError();
    emit filasCambiaron();
    redibujar();
}

// Steps still waiting read m_mostrada when they resume and then show no message. A receipt already
// being fetched by pagar() still prints.
void PaymentSheetState::cerrada() {
    m_mostrada = false;
}

// --- operations started from QML ---

namespace {
// The parameters are taken by value, so the coroutine's frame owns them for the whole wait and
// needs nothing from the sheet. The exception reaches the caller when the task is awaited.
QCoro::Task<ResultadoDelCobro> registrarEn(QPointer<OrdersProvider> orders, QString orderId,
                                           QList<PagoAEnviar> pagos) {
    if (!orders) throw AppException(QStringLiteral("No se pudo registrar el pago."));
    QCoro::Task<ResultadoDelCobro> tarea = orders->registrarPagos(orderId, pagos);
    co_return co_await std::move(tarea);
}

// None without the orders holder.
QCoro::Task<std::optional<QJsonObject>> reciboDe(QPointer<OrdersProvider> orders, QString orderId) {
    if (!orders) co_return std::nullopt;
    QCoro::Task<QJsonObject> tarea = orders->getReceipt(orderId);
    co_return co_await std::move(tarea);
}

QCoro::Task<void> buscarEn(QPointer<CustomersProvider> customers, QString texto) {
    if (!customers) throw AppException(QStringLiteral("No se pueden buscar clientes."));
    QCoro::Task<void> tarea = customers->search(texto);
    co_await std::move(tarea);
}

QCoro::Task<void> vincularEn(QPointer<OrdersProvider> orders, QString orderId, QString customerId) {
    if (!orders) throw AppException(QStringLiteral("No se pudo vincular el cliente."));
    QCoro::Task<void> tarea = orders->linkCustomer(orderId, customerId);
    co_await std::move(tarea);
}
} // namespace

void PaymentSheetState::principal() {
    // A second press while the payments are on their way is dropped here, before it could start
    // another registration.
    if (m_enviando) return;
    if (hecho()) {
        emit cerrar(m_ofrecerFactura);
        return;
    }
    soltar(pagar());
}

void PaymentSheetState::vincular() {
    soltar(abrirVinculo());
}

void PaymentSheetState::buscarClientes(const QString &texto) {
    soltar(buscar(texto));
}

void PaymentSheetState::elegirCliente(const QString &customerId) {
    soltar(vincularCon(customerId));
}

void PaymentSheetState::imprimirRecibo() {
    soltar(imprimir(false));
}

// --- registering the payments ---

QCoro::Task<void> PaymentSheetState::pagar() {
    if (!editable()) co_return;
    const RepartoDePago r = reparto();
    if (const std::optional<QString> regla = r.error()) {
        m_error = regla;
        emit changed();
        co_return;
    }
    // Set before the first wait, so principal() already sees it if the button is pressed again.
    m_enviando = true;
    m_error.reset();
    redibujar();

    // Everything needed after the reply is taken now from the split that passed the rules, since
    // rows and pending amount may differ once the coroutine resumes.
    const QList<PagoAEnviar> pagos = r.pagos();
    const bool sinCobro = r.todoSinCobro();
    const bool cortesias =
        std::all_of(pagos.begin(), pagos.end(), [](const PagoAEnviar &p) { return p.method == kCortesia; });
    const double vuelto = r.vuelto();

    auto registro = m_pasos.enLaMismaSesion(registrarEn(m_orders, m_orderId, pagos));
    const Respuesta<ResultadoDelCobro> registrado = co_await std::move(registro);
    // Closed meanwhile: the registration stands, but nothing more is shown, printed or offered.
    if (!registrado.vigente() || !m_mostrada) co_return;

    if (registrado.fallo()) {
        // Nothing tells which payments reached the server: every row stays, with its id, so confirming
        // again sends the same ids and the server registers each once.
        qCWarning(lcCobro) << "no se pudo registrar el pago:" << registrado.error();
        m_error = registrado.error();
        m_enviando = false;
        redibujar();
        co_return;
    }
    const ResultadoDelCobro &resultado = *registrado.siVigente();

    // Some payments may have got through before the refusal. Those in enviados become accepted and
    // lose their rows, so a retry sends only the rest: of 20 000 by card and 30 000 in cash, with
    // the card accepted, 30 000 stays pending.
    if (resultado.error) {
        for (const PagoAEnviar &p : pagos) {
            if (!resultado.enviados.contains(p.clientRequestId)) continue;
            m_aceptados << Aceptado{p.method, p.amount};
            const auto fila = std::find_if(m_filas.begin(), m_filas.end(),
                                           [&](const FilaDePago *f) { return f->id() == p.clientRequestId; });
            if (fila != m_filas.end()) soltarFila(*fila);
        }
        // Keeps the rule of at least one row, so there is still something to edit and confirm.
        if (m_filas.isEmpty()) nuevaFila(formas_de_pago::kEfectivo);
        m_error = resultado.error;
        m_enviando = false;
        emit filasCambiaron();
        redibujar();
        co_return;
    }

    const QString cambio = vuelto > 0 ? QStringLiteral(" Vuelto: ") + Money::format(vuelto) : QString();
    // The invoice and the receipt are for a bill that is closed, confirmed rather than queued, and
    // paid at least in part with real money.
    const bool ofrecer = resultado.cerrada && !resultado.enCola && !sinCobro;
    std::optional<QString> cierre;
    if (sinCobro)
        cierre = cortesias ? QStringLiteral("Cuenta cerrada como cortesía de la casa.")
                           : QStringLiteral("Cuenta cerrada sin pago.");
    // The wording for closing without payment is used only if the bill really closed; otherwise
    // the waiter is told to charge again, whatever the methods were.
    if (resultado.cerrada)
        m_mensajeFinal = cierre ? *cierre : QStringLiteral("Pago registrado.") + cambio;
    else
        m_mensajeFinal = QStringLiteral("Se registró el pago, pero la cuenta todavía no está completa: "
                                        "alguien le agregó algo mientras se "
                                        "cobraba. Vuelve a cobrarla para ver cuánto falta.");
    m_ofrecerFactura = ofrecer;
    // The charge is done once the server has it: the receipt and its printing follow without holding
    // the sheet, and a printer that fails says so afterwards, with "Reimprimir".
    m_enviando = false;
    redibujar();
    if (!ofrecer) co_return;

    // From here on the sheet may close ("Continuar") and go: the receipt still prints.
    QPointer<ImpresoraDeRecibos> impresora = m_impresora;
    auto lectura = m_pasos.enLaMismaSesion(reciboDe(m_orders, m_orderId));
    const Respuesta<std::optional<QJsonObject>> leido = co_await std::move(lectura);
    // The sheet stays done without a receipt or its button.
    if (leido.fallo()) qCInfo(lcCobro) << "no se pudo leer el recibo:" << leido.error();
    // Also when the sheet has closed meanwhile: the receipt still goes to the printer.
    if (leido.fallo() || !leido.entregar()) co_return;
    const QJsonObject recibo = *leido.entregar();
    // Only a sheet still in its session is written to. Printing below uses locals alone, so it
    // works after the sheet has gone.
    if (leido.vigente()) {
        m_recibo = recibo;
        redibujar();
    }
    if (impresora) {
        QCoro::Task<void> impresion = impresora->imprimirTrasCobrar(reciboParaImprimir(recibo));
        co_await std::move(impresion);
    }
}

// --- the receipt ---

QCoro::Task<void> PaymentSheetState::imprimir(bool automatico) {
    if (!m_recibo) co_return;
    QPointer<ImpresoraDeRecibos> impresora = m_impresora;
    // Copied before any wait, so what is printed does not depend on m_recibo afterwards.
    const QJsonObject copia = reciboParaImprimir(*m_recibo);
    std::optional<QString> fallo;
    if (!impresora) {
        fallo = QStringLiteral("No hay impresora de recibos configurada");
    } else {
        bool imprimir = true;
        // The automatic mode first asks whether there is a printer and stays silent if there is
        // none. A print asked for by hand goes straight ahead, and its failure is reported.
        if (automatico) {
            auto consulta = m_pasos.enLaMismaSesion(impresora->hayImpresoraDeRecibos());
            const Respuesta<bool> hay = co_await std::move(consulta);
            if (!hay.vigente()) co_return;
            if (hay.fallo()) fallo = hay.error();
            imprimir = hay.siVigente() && *hay.siVigente();
        }
        // The printer is tested again because it may have been destroyed during the query, which
        // the QPointer shows as null.
        if (!fallo && imprimir && impresora && m_mostrada) {
            auto impresion = m_pasos.enLaMismaSesion(impresora->printReceipt(copia));
            const Respuesta<void> impreso = co_await std::move(impresion);
            if (!impreso.vigente()) co_return;
            if (impreso.fallo()) fallo = impreso.error();
        }
    }
    if (!fallo || !m_mostrada) co_return;
    qCInfo(lcCobro) << "no se pudo imprimir el recibo:" << *fallo;
    emit aviso((automatico ? QStringLiteral("No se pudo imprimir el recibo: ")
                           : QStringLiteral("No se pudo imprimir: ")) +
               *fallo);
}

// --- linking a customer ---

QCoro::Task<void> PaymentSheetState::abrirVinculo() {
    if (hecho() || m_vinculando) co_return;
    // Keeps a second press from starting another search and opening the dialog twice.
    m_vinculando = true;
    auto busqueda = m_pasos.enLaMismaSesion(buscarEn(m_customers, QString()));
    const Respuesta<void> r = co_await std::move(busqueda);
    if (!r.vigente()) co_return;
    // Reset before looking at m_mostrada, so a sheet closed during the search is not left unable
    // to link a customer.
    m_vinculando = false;
    if (!m_mostrada) co_return;
    if (r.fallo()) {
        emit aviso(QStringLiteral("No se pudo vincular: ") + r.error());
        co_return;
    }
    emit abrirDialogoDeClientes();
}

// Handles only the failure. The customers found arrive through CustomersProvider::changed, which
// refills the list in mostrarClientes().
QCoro::Task<void> PaymentSheetState::buscar(QString texto) {
    auto busqueda = m_pasos.enLaMismaSesion(buscarEn(m_customers, texto));
    const Respuesta<void> r = co_await std::move(busqueda);
    if (r.vigente() && r.fallo() && m_mostrada)
        emit aviso(QStringLiteral("No se pudo vincular: ") + r.error());
}

QCoro::Task<void> PaymentSheetState::vincularCon(QString customerId) {
    if (hecho() || !m_customers) co_return;
    // A copy, because another search may replace the provider's list while the link is being
    // registered. An id that is not in the current list does nothing.
    std::optional<CustomerModel> cliente;
    for (const CustomerModel &c : m_customers->customers())
        if (c.id() == customerId) cliente = c;
    if (!cliente) co_return;
    auto vinculo = m_pasos.enLaMismaSesion(vincularEn(m_orders, m_orderId, customerId));
    const Respuesta<void> r = co_await std::move(vinculo);
    if (!r.vigente() || !m_mostrada) co_return;
    if (r.fallo()) {
        emit aviso(QStringLiteral("No se pudo vincular: ") + r.error());
        co_return;
    }
    // Set only after the link was accepted, so the balance of a customer who was not linked is
    // never offered. The redraw below then adds the balance to the methods, or withdraws it if the
    // new customer has none.
    m_clienteId = cliente->id();
    m_saldoDisponible = cliente->balance();
    QString texto = cliente->name();
    if (m_settings && m_settings->puntosActivos())
        texto += QStringLiteral(" (") + QString::number(cliente->loyaltyPoints()) + QStringLiteral(" pts)");
    m_textoDelCliente = texto;
    redibujar();
}
