#include "features/kitchen/kitchen_display_state.h"

#include "app/servicios_qml.h"
#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/socket_client.h"
#include "core/printing/printer_service.h"
#include "core/reloj.h"
#include "data/sync/connectivity_provider.h"
#include "features/branch/branch_provider.h"
#include "features/kitchen/linea_de_cocina.h"
#include "features/orders/orders_provider.h"
#include "features/settings/tenant_settings_provider.h"

#include <QJsonArray>
#include <exception>

namespace {

const QString kCreado = QStringLiteral("order.created");

// What was printed, for the whole run and every display: two displays open at once on this computer
// (the panel's, which lives on while the window is narrow, and one opened as a page from the narrow
// home) print each ticket once on its printer.
struct Impresas {
    QSet<QString> lineas;
    // Orders whose creation got a ticket (one without lines counts too).
    QSet<QString> pedidos;
};
Impresas &impresas() {
    static Impresas registro;
    return registro;
}
const QString kLineasAgregadas = QStringLiteral("order.line.added");

// A task nobody awaits; each one here catches its own failures.
void soltar(QCoro::Task<void> tarea) {
    Q_UNUSED(tarea);
}

// A name on a ticket's title: a value that is not a text is left out rather than losing the ticket
// over it (the dishes are what the kitchen needs).
std::optional<QString> textoOpcionalDeComanda(const QJsonObject &o, QLatin1String clave) {
    const QJsonValue v = o.value(clave);
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

QList<OrderLineModel> lineasDe(const QJsonValue &valor) {
    if (valor.isUndefined() || valor.isNull()) return {};
    if (!valor.isArray()) throw DecodingException(QStringLiteral("\"lines\" no es una lista."));
    QList<OrderLineModel> out;
    for (const QJsonValue &v : valor.toArray()) {
        if (!v.isObject()) throw DecodingException(QStringLiteral("Una línea del evento no es un objeto."));
        out << OrderLineModel::fromJson(v.toObject());
    }
    return out;
}

QString lineasYFecha(const OrderModel &o) {
    return QString::number(o.lines().size()) + QStringLiteral(" plato(s) · abierto el ") +
           KitchenDisplayState::fechaCorta(o.createdAt());
}

} // namespace

KitchenDisplayState::KitchenDisplayState(QObject *parent) : QObject(parent) {}

KitchenDisplayState::KitchenDisplayState(OrdersProvider &orders, BranchProvider &branches,
                                         TenantSettingsProvider &ajustes, ConnectivityProvider &conectividad,
                                         SocketClient &socket, Preferencias &preferencias, QObject *parent)
    : QObject(parent), m_orders(&orders), m_branches(&branches), m_ajustes(&ajustes),
      m_conectividad(&conectividad), m_socket(&socket), m_preferencias(&preferencias) {
    arrancar();
}

KitchenDisplayState::~KitchenDisplayState() = default;

OrdersProvider *KitchenDisplayState::orders() const {
    return m_orders;
}

void KitchenDisplayState::setOrders(OrdersProvider *valor) {
    m_orders = valor;
    emit serviciosChanged();
}

BranchProvider *KitchenDisplayState::branches() const {
    return m_branches;
}

void KitchenDisplayState::setBranches(BranchProvider *valor) {
    m_branches = valor;
    emit serviciosChanged();
}

TenantSettingsProvider *KitchenDisplayState::ajustes() const {
    return m_ajustes;
}

void KitchenDisplayState::setAjustes(TenantSettingsProvider *valor) {
    m_ajustes = valor;
    emit serviciosChanged();
}

ConnectivityProvider *KitchenDisplayState::conectividad() const {
    return m_conectividad;
}

void KitchenDisplayState::setConectividad(ConnectivityProvider *valor) {
    m_conectividad = valor;
    emit serviciosChanged();
}

SocketClient *KitchenDisplayState::socket() const {
    return m_socket;
}

void KitchenDisplayState::setSocket(SocketClient *valor) {
    m_socket = valor;
    emit serviciosChanged();
}

PreferenciasDelEquipo *KitchenDisplayState::preferencias() const {
    return m_preferenciasQml;
}

void KitchenDisplayState::setPreferencias(PreferenciasDelEquipo *valor) {
    m_preferenciasQml = valor;
    emit serviciosChanged();
}

void KitchenDisplayState::componentComplete() {
    if (m_preferenciasQml) m_preferencias = &m_preferenciasQml->preferencias();
    arrancar();
}

void KitchenDisplayState::arrancar() {
    if (m_arrancado) return;
    m_arrancado = true;
    if (m_preferencias) m_impresora = std::make_shared<PrinterService>(*m_preferencias);
    if (m_socket) {
        // The subscription ends with the display: the connections go with this object.
        connect(m_socket, &SocketClient::event, this, &KitchenDisplayState::alRecibirEvento);
        // Whatever the channel missed while it was down is read again.
        connect(m_socket, &SocketClient::connected, this, &KitchenDisplayState::cargarDia);
    }
    if (m_orders) connect(m_orders, &OrdersProvider::changed, this, &KitchenDisplayState::changed);
    if (m_conectividad)
        connect(m_conectividad, &ConnectivityProvider::changed, this, &KitchenDisplayState::changed);
}

QDateTime KitchenDisplayState::ahora() const {
    return m_reloj ? m_reloj() : reloj::ahora();
}

bool KitchenDisplayState::enLinea() const {
    return !m_conectividad || m_conectividad->isOnline();
}

std::pair<QDateTime, QDateTime> KitchenDisplayState::diaActual() const {
    return diaDeTrabajo(ahora(), m_ajustes ? m_ajustes->kitchenDayStartHour() : 0);
}

std::pair<QDateTime, QDateTime> KitchenDisplayState::diaQueEmpieza(QDate fecha) const {
    const int hora = m_ajustes ? m_ajustes->kitchenDayStartHour() : 0;
    // From the start hour of that very date: the day that holds its noon would be the day before
    // for a restaurant whose day starts in the afternoon.
    return diaDeTrabajo(QDateTime(fecha, QTime(std::clamp(hora, 0, 23), 0)), hora);
}

QDate KitchenDisplayState::ultimoDiaConsultable() const {
    return diaActual().first.date();
}

QDate KitchenDisplayState::diaSugerido() const {
    return diaActual().first.addSecs(-86400).date();
}

namespace {
QDateTime mediodia(QDate dia) {
    return QDateTime(dia, QTime(12, 0));
}
} // namespace

QDateTime KitchenDisplayState::primerDiaConsultableParaQml() const {
    return mediodia(primerDiaConsultable());
}

QDateTime KitchenDisplayState::ultimoDiaConsultableParaQml() const {
    return mediodia(ultimoDiaConsultable());
}

QDateTime KitchenDisplayState::diaSugeridoParaQml() const {
    return mediodia(diaSugerido());
}

QString KitchenDisplayState::fechaCorta(const std::optional<QDateTime> &instante) {
    if (!instante || !instante->isValid()) return QStringLiteral("—");
    const QDate d = instante->toLocalTime().date();
    return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

QString KitchenDisplayState::tituloDelDia(const QDateTime &inicio) {
    return QStringLiteral("Cocina del ") + fechaCorta(inicio);
}

QString KitchenDisplayState::textoDeAnteriores() const {
    const qsizetype n = m_anteriores.size();
    if (n == 0) return {};
    if (n == 1) return QStringLiteral("1 pedido de días anteriores quedó sin cerrar. Toca para verlo.");
    return QString::number(n) +
           QStringLiteral(" pedidos de días anteriores quedaron sin cerrar. Toca para verlos.");
}

QVariantList KitchenDisplayState::filasDeAnteriores() const {
    QVariantList out;
    for (const OrderModel &o : m_anteriores)
        out << QVariantMap{{QStringLiteral("numero"), QStringLiteral("#") + QString::number(o.orderNumber())},
                           {QStringLiteral("lugar"), lugarEnCocina(o)},
                           {QStringLiteral("detalle"), lineasYFecha(o)}};
    return out;
}

QVariantList KitchenDisplayState::anterioresParaQml() const {
    QVariantList out;
    for (const OrderModel &o : m_anteriores)
        out << QVariant::fromValue(o);
    return out;
}

// --- the day ---

void KitchenDisplayState::cargarDia() {
    soltar(cargar());
}

QCoro::Task<void> KitchenDisplayState::cargar() {
    QPointer<KitchenDisplayState> self(this);
    QPointer<OrdersProvider> orders = m_orders;
    if (!orders || !m_branches || !m_branches->selectedBranchId()) {
        emit diaCargado();
        co_return;
    }
    const QString branchId = *m_branches->selectedBranchId();
    const std::pair<QDateTime, QDateTime> dia = diaActual();
    const QDateTime inicio = dia.first;
    const QDateTime fin = dia.second;

    bool delServidor = false;
    try {
        QCoro::Task<bool> carga = orders->cargarAbiertas(branchId, inicio, fin);
        delServidor = co_await std::move(carga);
    } catch (...) {
        // The board keeps what it had; the failure is the load's alone.
        qCInfo(lcKitchen).noquote() << "No se cargó el día:" << mensajeDeError(std::current_exception());
        if (self) emit self->diaCargado();
        co_return;
    }
    if (!self) co_return;
    if (delServidor) {
        // A sale made and charged while the channel was down is no longer on the open board: the
        // day's closed orders are read too, so its ticket still comes out.
        std::optional<QList<OrderModel>> delDia;
        if (orders) {
            try {
                QCoro::Task<QList<OrderModel>> consulta = orders->pedidosDelDia(branchId, inicio, fin);
                delDia = co_await std::move(consulta);
            } catch (...) {
                qCInfo(lcKitchen).noquote() << "No se leyeron los pedidos cerrados del día:"
                                            << mensajeDeError(std::current_exception());
            }
            if (!self) co_return;
        }
        repasarLineas(delDia);
    }

    if (orders) {
        try {
            QCoro::Task<QList<OrderModel>> consulta = orders->pendientesAnteriores(branchId, inicio);
            QList<OrderModel> anteriores = co_await std::move(consulta);
            if (!self) co_return;
            m_anteriores = std::move(anteriores);
            emit changed();
        } catch (...) {
            qCInfo(lcKitchen).noquote() << "No se cargaron los pedidos de días anteriores:"
                                        << mensajeDeError(std::current_exception());
        }
    }
    if (self) emit self->diaCargado();
}

void KitchenDisplayState::repasarLineas(const std::optional<QList<OrderModel>> &delDia) {
    if (!m_orders) return;
    const bool primera = !m_conLineaBase;
    m_conLineaBase = true;
    // The closed orders of the day are only learned the first time they are read: until then they
    // may be sales from before the display opened, whose tickets came out long ago.
    const bool primerDia = delDia && !m_conDiaCompleto;
    if (delDia) m_conDiaCompleto = true;
    const auto repasar = [&](const OrderModel &o, bool imprimir) {
        QList<OrderLineModel> nuevas;
        for (const OrderLineModel &l : o.lines()) {
            // A line of this computer that the server has not taken yet is no dish for the kitchen:
            // its ticket comes with the line the server makes of it.
            if (l.id().startsWith(kPrefijoPendiente) || m_conocidas.contains(l.id())) continue;
            m_conocidas.insert(l.id());
            if (imprimir && !impresas().lineas.contains(l.id())) nuevas << l;
        }
        if (nuevas.isEmpty()) return;
        despachar({o.id(), nuevas, o.orderNumber(),
                   channelReceiptLabel(o.channel(), o.customerName(), o.platformName(), o.tableName())});
    };
    for (const OrderModel &o : m_orders->orders())
        repasar(o, !primera);
    if (!delDia) return;
    for (const OrderModel &o : *delDia) {
        // Nobody cooks for an order that was cancelled meanwhile.
        const bool cancelado = o.status() == QLatin1String("CANCELLED");
        repasar(o, !primera && !primerDia && !cancelado);
    }
}

// --- tickets ---

void KitchenDisplayState::alRecibirEvento(const QJsonObject &evento) {
    try {
        if (const std::optional<Comanda> comanda = comandaDe(evento)) despachar(*comanda);
    } catch (...) {
        qCWarning(lcKitchen).noquote()
            << "Evento sin comanda:" << evento.value(QLatin1String("type")).toString() << "-"
            << mensajeDeError(std::current_exception());
    }
}

std::optional<KitchenDisplayState::Comanda> KitchenDisplayState::comandaDe(const QJsonObject &evento) const {
    const QString tipo = evento.value(QLatin1String("type")).toString();
    if (tipo == kCreado) {
        const QJsonValue valor = evento.value(QLatin1String("order"));
        if (!valor.isObject()) throw DecodingException(QStringLiteral("\"order\" no es un objeto."));
        const QJsonObject pedido = valor.toObject();
        // The table as the order itself names it: the nested table first.
        std::optional<QString> mesa;
        if (const QJsonValue t = pedido.value(QLatin1String("table")); t.isObject())
            mesa = textoOpcionalDeComanda(t.toObject(), QLatin1String("name"));
        else
            mesa = textoOpcionalDeComanda(pedido, QLatin1String("tableName"));
        Comanda c;
        if (const QJsonValue id = pedido.value(QLatin1String("id")); id.isString()) c.orderId = id.toString();
        const QJsonValue numero = pedido.value(QLatin1String("orderNumber"));
        c.numero = numero.isDouble() && numero.toDouble() == double(numero.toInt()) ? numero.toInt() : 0;
        c.titulo = channelReceiptLabel(textoOpcionalDeComanda(pedido, QLatin1String("channel")),
                                       textoOpcionalDeComanda(pedido, QLatin1String("customerName")),
                                       textoOpcionalDeComanda(pedido, QLatin1String("platformName")), mesa);
        c.lineas = lineasDe(pedido.value(QLatin1String("lines")));
        return c;
    }
    if (tipo == kLineasAgregadas) {
        const QJsonValue id = evento.value(QLatin1String("orderId"));
        if (!id.isString()) throw DecodingException(QStringLiteral("\"orderId\" no es un texto."));
        Comanda c;
        c.lineas = lineasDe(evento.value(QLatin1String("lines")));
        c.titulo = QStringLiteral("Mesa: ");
        if (m_orders)
            if (const std::optional<OrderModel> o = m_orders->modelo().valor(id.toString())) {
                c.numero = o->orderNumber();
                c.titulo =
                    channelReceiptLabel(o->channel(), o->customerName(), o->platformName(), o->tableName());
            }
        return c;
    }
    return std::nullopt;
}

void KitchenDisplayState::despachar(const Comanda &comanda) {
    Impresas &registro = impresas();
    QList<OrderLineModel> porImprimir;
    for (const OrderLineModel &l : comanda.lineas) {
        m_conocidas.insert(l.id());
        if (!registro.lineas.contains(l.id())) porImprimir << l;
    }
    if (comanda.lineas.isEmpty()) {
        // An order without lines still gets its ticket, once.
        if (comanda.orderId && registro.pedidos.contains(*comanda.orderId)) return;
    } else if (porImprimir.isEmpty()) {
        return;
    }
    for (const OrderLineModel &l : std::as_const(porImprimir))
        registro.lineas.insert(l.id());
    if (comanda.orderId) registro.pedidos.insert(*comanda.orderId);
    if (!m_impresora) {
        emit comandaAtendida(false);
        return;
    }
    Comanda nueva = comanda;
    nueva.lineas = porImprimir;
    soltar(imprimirComanda(m_impresora, this, std::move(nueva), false));
}

// Prints one ticket on the kitchen printer, when there is one (a reprint asked for by the person
// tries whatever the setting says). The service is held by the task, so a display closed meanwhile
// does not take it away from under the print; only what reaches the display is guarded. A stored
// setting that cannot be read counts as no printer. The printer's own limits bound every print, so a
// dead printer costs this ticket its paper and nothing else: the board and the next tickets go on.
QCoro::Task<void> KitchenDisplayState::imprimirComanda(std::shared_ptr<PrinterService> impresora,
                                                       QPointer<KitchenDisplayState> estado, Comanda comanda,
                                                       bool pedida) {
    bool hay = pedida;
    if (!hay) {
        try {
            hay = co_await impresora->hayImpresoraDeCocina();
        } catch (...) {
            qCWarning(lcKitchen).noquote()
                << "El ajuste de la impresora de cocina no se pudo leer; se sigue sin imprimir:"
                << mensajeDeError(std::current_exception());
        }
    }
    if (!hay) {
        if (estado) emit estado->comandaAtendida(false);
        co_return;
    }
    std::optional<QString> fallo;
    try {
        co_await impresora->printKitchenTicket(comanda.lineas, comanda.numero, comanda.titulo);
    } catch (...) {
        fallo = mensajeDeError(std::current_exception());
        qCWarning(lcKitchen).noquote() << "Comanda sin imprimir:" << *fallo;
    }
    if (!estado) co_return;
    if (fallo) {
        // Kept for "Reimprimir"; only the latest few, a notice replaces the one before anyway.
        const int clave = ++estado->m_ultimaSinImprimir;
        estado->m_sinImprimir.insert(clave, std::move(comanda));
        while (estado->m_sinImprimir.size() > kSinImprimirGuardadas)
            estado->m_sinImprimir.erase(estado->m_sinImprimir.begin());
        emit estado->comandaSinImprimir(QStringLiteral("No se pudo imprimir: ") + *fallo, clave);
    }
    emit estado->comandaAtendida(!fallo);
}

void KitchenDisplayState::reimprimir(int clave) {
    const auto guardada = m_sinImprimir.find(clave);
    if (guardada == m_sinImprimir.end() || !m_impresora) return;
    Comanda comanda = std::move(*guardada);
    m_sinImprimir.erase(guardada);
    soltar(imprimirComanda(m_impresora, this, std::move(comanda), true));
}

// --- a past day ---

void KitchenDisplayState::verDia(const QDate &fecha) {
    soltar(consultar(fecha));
}

QCoro::Task<void> KitchenDisplayState::consultar(QDate fecha) {
    QPointer<KitchenDisplayState> self(this);
    QPointer<OrdersProvider> orders = m_orders;
    if (!orders || !m_branches || !m_branches->selectedBranchId() || !fecha.isValid()) co_return;
    const std::pair<QDateTime, QDateTime> dia = diaQueEmpieza(fecha);
    const QDateTime inicio = dia.first;
    const QDateTime fin = dia.second;
    QList<OrderModel> pedidos;
    try {
        QCoro::Task<QList<OrderModel>> consulta =
            orders->pedidosDelDia(*m_branches->selectedBranchId(), inicio, fin);
        pedidos = co_await std::move(consulta);
    } catch (const ApiException &e) {
        if (self) emit self->aviso(e.message());
        co_return;
    } catch (...) {
        qCInfo(lcKitchen).noquote() << "No se consultó el día:" << mensajeDeError(std::current_exception());
        co_return;
    }
    if (!self) co_return;
    QVariantList filas;
    for (const OrderModel &o : std::as_const(pedidos))
        for (const OrderLineModel &l : o.lines())
            filas << QVariantMap{
                {QStringLiteral("numero"), QStringLiteral("#") + QString::number(o.orderNumber())},
                {QStringLiteral("titulo"),
                 QString::number(l.quantity()) + QStringLiteral("x ") + l.productName()},
                {QStringLiteral("detalle"),
                 lugarEnCocina(o) + QStringLiteral(" · ") + estadoEnPalabras(l.status())}};
    emit diaConsultado({{QStringLiteral("titulo"), tituloDelDia(inicio)},
                        {QStringLiteral("filas"), filas},
                        {QStringLiteral("vacia"), pedidos.isEmpty()},
                        {QStringLiteral("textoVacio"), QStringLiteral("Ese día no hubo pedidos.")}});
}

// --- advancing ---

bool KitchenDisplayState::avanzar(const QString &orderId, const QString &lineId, const QString &status) {
    if (!enLinea() || !m_orders) return false;
    soltar(mover(orderId, lineId, status));
    return true;
}

QCoro::Task<void> KitchenDisplayState::mover(QString orderId, QString lineId, QString status) {
    QPointer<OrdersProvider> orders = m_orders;
    try {
        QCoro::Task<void> cambio = orders->updateLineStatus(orderId, lineId, status);
        co_await std::move(cambio);
    } catch (...) {
        // The card stays in its column; the cook presses again.
        qCInfo(lcKitchen).noquote() << "La línea" << lineId
                                    << "no avanzó:" << mensajeDeError(std::current_exception());
    }
}
