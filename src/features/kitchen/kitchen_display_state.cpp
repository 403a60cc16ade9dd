#include "features/kitchen/kitchen_display_state.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/fechas.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/socket_client.h"
#include "core/platform/preferencias_del_equipo.h"
#include "core/printing/printer_service.h"
#include "core/reloj.h"
#include "core/tareas.h"
#include "data/sync/connectivity_provider.h"
#include "features/branch/branch_provider.h"
#include "features/kitchen/linea_de_cocina.h"
#include "features/orders/orders_provider.h"
#include "features/settings/tenant_settings_provider.h"

#include <QJsonArray>
#include <algorithm>
#include <exception>
#include <utility>

namespace {

const QString kCreado = QStringLiteral("order.created");

// What was printed, for the whole run and every display: two displays open at once on this computer
// (the panel's, which lives on while the window is narrow, and one opened as a page from the narrow
// home) print each ticket once on its printer.
struct Impresas {
    RecuerdoDeDosDias lineas;
    // Orders whose creation got a ticket (one without lines counts too).
    RecuerdoDeDosDias pedidos;
};
Impresas &impresas() {
    static Impresas registro;
    return registro;
}
const QString kLineasAgregadas = QStringLiteral("order.line.added");
const QString kCerrado = QStringLiteral("order.closed");

QList<OrderLineModel> lineasDe(const QJsonValue &valor) {
    if (!presente(valor)) return {};
    if (!valor.isArray()) throw DecodingException(QStringLiteral("\"lines\" no es una lista."));
    QList<OrderLineModel> out;
    for (const QJsonValue &v : valor.toArray()) {
        if (!v.isObject()) throw DecodingException(QStringLiteral("Una línea del evento no es un objeto."));
        out << OrderLineModel::fromJson(v.toObject());
    }
    return out;
}

// What the kitchen ticket prints of each line: the dish, its options and its note.
QList<LineaDeComanda> lineasDeComanda(const QList<OrderLineModel> &lineas) {
    QList<LineaDeComanda> out;
    out.reserve(lineas.size());
    for (const OrderLineModel &l : lineas) {
        QStringList opciones;
        for (const OrderLineModifierModel &m : l.modifiers())
            opciones << m.name();
        out << LineaDeComanda{l.quantity(), l.productName(), opciones, l.notes()};
    }
    return out;
}

QString lineasYFecha(const OrderModel &o) {
    return QString::number(o.lines().size()) + QStringLiteral(" plato(s) · abierto el ") +
           KitchenDisplayState::fechaCorta(o.createdAt());
}

QList<FilaDeAnterior> filasDeAnterioresDe(const QList<OrderModel> &pedidos) {
    QList<FilaDeAnterior> out;
    out.reserve(pedidos.size());
    for (const OrderModel &o : pedidos)
        out.push_back({o.id(), QStringLiteral("#") + QString::number(o.orderNumber()), lugarEnCocina(o),
                       lineasYFecha(o)});
    return out;
}

} // namespace

bool RecuerdoDeDosDias::pasarA(const QDateTime &inicio) {
    // Only forwards: a display on an earlier clock (or a start hour moved later) is still within
    // the two days held, and going back and forth would let go of what was just learned.
    if (m_dia.isValid() && inicio <= m_dia) return false;
    const bool vuelta = m_dia.isValid();
    m_ayer = std::exchange(m_hoy, {});
    m_dia = inicio;
    return vuelta;
}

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
    emit serviciosCambiaron();
}

BranchProvider *KitchenDisplayState::branches() const {
    return m_branches;
}

void KitchenDisplayState::setBranches(BranchProvider *valor) {
    m_branches = valor;
    emit serviciosCambiaron();
}

TenantSettingsProvider *KitchenDisplayState::ajustes() const {
    return m_ajustes;
}

void KitchenDisplayState::setAjustes(TenantSettingsProvider *valor) {
    m_ajustes = valor;
    emit serviciosCambiaron();
}

ConnectivityProvider *KitchenDisplayState::conectividad() const {
    return m_conectividad;
}

void KitchenDisplayState::setConectividad(ConnectivityProvider *valor) {
    m_conectividad = valor;
    emit serviciosCambiaron();
}

SocketClient *KitchenDisplayState::socket() const {
    return m_socket;
}

void KitchenDisplayState::setSocket(SocketClient *valor) {
    m_socket = valor;
    emit serviciosCambiaron();
}

PreferenciasDelEquipo *KitchenDisplayState::preferencias() const {
    return m_preferenciasQml;
}

void KitchenDisplayState::setPreferencias(PreferenciasDelEquipo *valor) {
    m_preferenciasQml = valor;
    emit serviciosCambiaron();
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
    return diaActual().first.addSecs(-kSegundosDelDia).date();
}

QDateTime KitchenDisplayState::primerDiaConsultableParaQml() const {
    return mediodia(primerDiaConsultable());
}

QDateTime KitchenDisplayState::ultimoDiaConsultableParaQml() const {
    return mediodia(ultimoDiaConsultable());
}

QDateTime KitchenDisplayState::diaSugeridoParaQml() const {
    return mediodia(diaSugerido());
}

qsizetype KitchenDisplayState::lineasRecordadas() const {
    return m_conocidas.cuantos() + impresas().lineas.cuantos();
}

bool KitchenDisplayState::alDia() {
    const QDateTime inicio = diaActual().first;
    Impresas &registro = impresas();
    registro.lineas.pasarA(inicio);
    registro.pedidos.pasarA(inicio);
    if (!m_conocidas.pasarA(inicio)) return false;
    // The lines of the orders still open stay known whatever their day: a reload that brings one of
    // them back must not print it again.
    const auto mantener = [this](const QList<OrderModel> &pedidos) {
        for (const OrderModel &o : pedidos)
            for (const OrderLineModel &l : o.lines())
                if (m_conocidas.contiene(l.id())) m_conocidas.recordar(l.id());
    };
    mantener(m_anteriores);
    if (m_orders) mantener(m_orders->orders());
    return true;
}

void KitchenDisplayState::anotarPedido(const QString &orderId, const std::optional<QDateTime> &creado,
                                       bool abierto) {
    // A provisional order carries this computer's clock, not the server's stamp.
    if (orderId.isEmpty() || orderId.startsWith(kPrefijoLocal) || !creado || !creado->isValid()) return;
    if (!m_ultimoCreado || *m_ultimoCreado < *creado) m_ultimoCreado = *creado;
    if (abierto) m_abiertas.insert(orderId, *creado);
}

QDateTime KitchenDisplayState::inicioDelDiaAnterior(const QDateTime &inicio) const {
    return diaDeTrabajo(inicio.addSecs(-1), m_ajustes ? m_ajustes->kitchenDayStartHour() : 0).first;
}

QDateTime KitchenDisplayState::oidoHasta(const QDateTime &inicio) const {
    // With no order heard of there is no stamp of the server's to start from: the two days the
    // display remembers are read (what it missed of the day before, an outage over the turn, too).
    if (!m_ultimoCreado) return inicioDelDiaAnterior(inicio);
    return m_ultimoCreado->addSecs(-kMargenDelRepasoSeg);
}

QDateTime KitchenDisplayState::inicioDelRepaso(const QDateTime &inicio, const QList<OrderModel> &tablero,
                                               const QHash<QString, QDateTime> &abiertasAntes,
                                               const std::optional<QList<OrderModel>> &anteriores) {
    const QDateTime inicioDeAyer = inicioDelDiaAnterior(inicio);
    QSet<QString> abiertas;
    for (const OrderModel &o : tablero)
        abiertas.insert(o.id());
    if (anteriores)
        for (const OrderModel &o : *anteriores)
            abiertas.insert(o.id());
    QDateTime desde = oidoHasta(inicio);
    if (m_repasoPendiente) desde = std::min(desde, *m_repasoPendiente);
    for (auto it = abiertasAntes.cbegin(); it != abiertasAntes.cend(); ++it) {
        if (abiertas.contains(it.key())) continue;
        // Without the earlier days' list an older order may well be open still: asked again next time.
        if (!anteriores && it.value() < inicio) continue;
        m_abiertas.remove(it.key());
        desde = std::min(desde, it.value());
    }
    for (auto it = m_abiertas.begin(); it != m_abiertas.end();)
        it = it.value() < inicioDeAyer ? m_abiertas.erase(it) : std::next(it);
    return m_conDiaCompleto ? std::max(desde, inicioDeAyer) : inicio;
}

QString KitchenDisplayState::fechaCorta(const std::optional<QDateTime> &instante) {
    if (!instante || !instante->isValid()) return QStringLiteral("—");
    return diaMesYAnio(instante->toLocalTime().date());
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

// --- the day ---

void KitchenDisplayState::cargarDia() {
    soltar(cargar());
}

QCoro::Task<void> KitchenDisplayState::cargar() {
    QPointer<OrdersProvider> orders = m_orders;
    if (!orders || !m_branches || !m_branches->selectedBranchId()) {
        emit diaCargado();
        co_return;
    }
    alDia();
    const QString branchId = *m_branches->selectedBranchId();
    const std::pair<QDateTime, QDateTime> dia = diaActual();
    const QDateTime inicio = dia.first;
    const QDateTime fin = dia.second;
    // What the channel may have missed starts after the newest order heard of so far; it stays to
    // be read until a read of the closed orders has covered it, whatever this load comes to.
    if (m_conDiaCompleto) {
        const QDateTime desde = oidoHasta(inicio);
        if (!m_repasoPendiente || desde < *m_repasoPendiente) m_repasoPendiente = desde;
    }
    // Those of these that the load does not bring back were closed meanwhile (an event heard during
    // the load removes them from the live set, not from this one).
    const QHash<QString, QDateTime> abiertasAntes = m_abiertas;

    auto carga = m_lecturas.enLaMismaSesion(orders->cargarAbiertas(branchId, inicio, fin));
    const Respuesta<bool> abiertas = co_await std::move(carga);
    if (abiertas.fallo()) {
        // The board keeps what it had; the failure is the load's alone.
        qCInfo(lcKitchen).noquote() << "No se cargó el día:" << abiertas.error();
        if (abiertas.vigente()) emit diaCargado();
        co_return;
    }
    if (!abiertas.vigente()) co_return;
    const bool delServidor = *abiertas.siVigente();
    if (!orders) {
        emit diaCargado();
        co_return;
    }
    // The board as this load brought it: another screen's load may replace the shared list meanwhile.
    const QList<OrderModel> tablero = orders->orders();

    // Read before the day's closed orders: an earlier day's order that is no longer among them was
    // closed, perhaps with lines added while the channel was down.
    auto consulta = m_lecturas.enLaMismaSesion(orders->pendientesAnteriores(branchId, inicio));
    Respuesta<QList<OrderModel>> previas = co_await std::move(consulta);
    if (previas.fallo())
        qCInfo(lcKitchen).noquote() << "No se cargaron los pedidos de días anteriores:" << previas.error();
    if (!previas.vigente()) co_return;
    std::optional<QList<OrderModel>> anteriores;
    if (QList<OrderModel> *leidas = previas.siVigente()) anteriores = std::move(*leidas);

    if (delServidor) {
        // A sale made and charged while the channel was down is no longer on the open board: the
        // orders since the display may have stopped hearing are read too, whatever their status, so
        // its ticket still comes out. The whole day only until one read has shown it.
        const QDateTime desde = inicioDelRepaso(inicio, tablero, abiertasAntes, anteriores);
        auto lectura = m_lecturas.enLaMismaSesion(orders->pedidosDelDia(branchId, desde, fin));
        const Respuesta<QList<OrderModel>> leidos = co_await std::move(lectura);
        if (leidos.fallo())
            qCInfo(lcKitchen).noquote() << "No se leyeron los pedidos cerrados del día:" << leidos.error();
        if (!leidos.vigente()) co_return;
        std::optional<QList<OrderModel>> delDia;
        if (const QList<OrderModel> *delServidorHoy = leidos.siVigente()) delDia = *delServidorHoy;
        if (delDia) {
            if (m_repasoPendiente && desde <= *m_repasoPendiente) m_repasoPendiente.reset();
        } else if (m_conDiaCompleto && (!m_repasoPendiente || desde < *m_repasoPendiente)) {
            m_repasoPendiente = desde;
        }
        repasarLineas(tablero, delDia);
        if (anteriores) repasarAnteriores(*anteriores);
    }
    if (anteriores) {
        m_anteriores = std::move(*anteriores);
        m_filasDeAnteriores.reemplazar(filasDeAnterioresDe(m_anteriores));
        emit changed();
    }
    emit diaCargado();
}

void KitchenDisplayState::repasarLineas(const QList<OrderModel> &tablero,
                                        const std::optional<QList<OrderModel>> &delDia) {
    const bool primera = !m_conLineaBase;
    m_conLineaBase = true;
    // The closed orders of the day are only learned the first time they are read: until then they
    // may be sales from before the display opened, whose tickets came out long ago.
    const bool primerDia = delDia && !m_conDiaCompleto;
    if (delDia) m_conDiaCompleto = true;
    for (const OrderModel &o : tablero)
        repasarPedido(o, !primera, true);
    if (!delDia) return;
    for (const OrderModel &o : *delDia) {
        // Nobody cooks for an order that was cancelled meanwhile.
        const bool cancelado = o.status() == QLatin1String("CANCELLED");
        repasarPedido(o, !primera && !primerDia && !cancelado, false);
    }
}

void KitchenDisplayState::repasarAnteriores(const QList<OrderModel> &anteriores) {
    // A table left open over the day's turn still orders: what was added to it while the channel was
    // down is printed like the day's. The first read only learns, as the board's.
    const bool primera = !m_conAnterioresBase;
    m_conAnterioresBase = true;
    for (const OrderModel &o : anteriores)
        repasarPedido(o, !primera, true);
}

void KitchenDisplayState::repasarPedido(const OrderModel &o, bool imprimir, bool abierto) {
    anotarPedido(o.id(), o.createdAt(), abierto);
    QList<OrderLineModel> nuevas;
    for (const OrderLineModel &l : o.lines()) {
        // A line of this computer that the server has not taken yet is no dish for the kitchen:
        // its ticket comes with the line the server makes of it.
        if (l.id().startsWith(kPrefijoPendiente)) continue;
        const bool conocida = m_conocidas.contiene(l.id());
        m_conocidas.recordar(l.id());
        if (conocida) continue;
        if (imprimir && !impresas().lineas.contiene(l.id())) nuevas << l;
    }
    if (nuevas.isEmpty()) return;
    despachar({o.id(), nuevas, o.orderNumber(),
               channelReceiptLabel(o.channel(), o.customerName(), o.platformName(), o.tableName())});
}

// --- tickets ---

void KitchenDisplayState::alRecibirEvento(const QJsonObject &evento) {
    const bool vuelta = alDia();
    try {
        const QString tipo = evento.value(QLatin1String("type")).toString();
        if (tipo == kCreado) {
            const QJsonObject pedido = evento.value(QLatin1String("order")).toObject();
            anotarPedido(pedido.value(QLatin1String("id")).toString(),
                         instanteTolerante(pedido.value(QLatin1String("createdAt"))), true);
        } else if (tipo == kCerrado) {
            m_abiertas.remove(evento.value(QLatin1String("orderId")).toString());
        }
        if (const std::optional<Comanda> comanda = comandaDe(evento)) despachar(*comanda);
    } catch (...) {
        qCWarning(lcKitchen).noquote()
            << "Evento sin comanda:" << evento.value(QLatin1String("type")).toString() << "-"
            << mensajeDeError(std::current_exception());
    }
    // The board moves to the new day, and what the day before left open to the warning.
    if (vuelta) cargarDia();
}

std::optional<KitchenDisplayState::Comanda> KitchenDisplayState::comandaDe(const QJsonObject &evento) const {
    const QString tipo = evento.value(QLatin1String("type")).toString();
    if (tipo == kCreado) {
        const QJsonValue valor = evento.value(QLatin1String("order"));
        if (!valor.isObject()) throw DecodingException(QStringLiteral("\"order\" no es un objeto."));
        const QJsonObject pedido = valor.toObject();
        // The table as the order itself names it: the nested table first. A name that is not a text
        // is left out rather than losing the ticket over it (the dishes are what the kitchen needs).
        std::optional<QString> mesa;
        if (const QJsonValue t = pedido.value(QLatin1String("table")); t.isObject())
            mesa = textoOpcional(t.toObject().value(QLatin1String("name")));
        else
            mesa = textoOpcional(pedido.value(QLatin1String("tableName")));
        Comanda c;
        if (const QJsonValue id = pedido.value(QLatin1String("id")); id.isString()) c.orderId = id.toString();
        const QJsonValue numero = pedido.value(QLatin1String("orderNumber"));
        c.numero = numero.isDouble() && numero.toDouble() == double(numero.toInt()) ? numero.toInt() : 0;
        c.titulo = channelReceiptLabel(textoOpcional(pedido.value(QLatin1String("channel"))),
                                       textoOpcional(pedido.value(QLatin1String("customerName"))),
                                       textoOpcional(pedido.value(QLatin1String("platformName"))), mesa);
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
        m_conocidas.recordar(l.id());
        if (!registro.lineas.contiene(l.id())) porImprimir << l;
    }
    if (comanda.lineas.isEmpty()) {
        // An order without lines still gets its ticket, once.
        if (comanda.orderId && registro.pedidos.contiene(*comanda.orderId)) return;
    } else if (porImprimir.isEmpty()) {
        return;
    }
    for (const OrderLineModel &l : std::as_const(porImprimir))
        registro.lineas.recordar(l.id());
    if (comanda.orderId) registro.pedidos.recordar(*comanda.orderId);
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
        co_await impresora->printKitchenTicket(lineasDeComanda(comanda.lineas), comanda.numero,
                                               comanda.titulo);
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

QStringList KitchenDisplayState::lineasSinImprimir(int clave) const {
    QStringList ids;
    const auto guardada = m_sinImprimir.constFind(clave);
    if (guardada == m_sinImprimir.cend()) return ids;
    for (const OrderLineModel &l : guardada->lineas)
        ids << l.id();
    return ids;
}

// --- a past day ---

void KitchenDisplayState::verDia(const QDate &fecha) {
    soltar(consultar(fecha));
}

QCoro::Task<void> KitchenDisplayState::consultar(QDate fecha) {
    QPointer<OrdersProvider> orders = m_orders;
    if (!orders || !m_branches || !m_branches->selectedBranchId() || !fecha.isValid()) co_return;
    const std::pair<QDateTime, QDateTime> dia = diaQueEmpieza(fecha);
    const QDateTime inicio = dia.first;
    const QDateTime fin = dia.second;
    auto consulta =
        m_lecturas.enLaMismaSesion(orders->pedidosDelDia(*m_branches->selectedBranchId(), inicio, fin));
    const Respuesta<QList<OrderModel>> r = co_await std::move(consulta);
    if (r.fallo()) {
        // A refusal is the person's to read; anything else goes to the console.
        if (!esFalloDe<ApiException>(r.fallo()))
            qCInfo(lcKitchen).noquote() << "No se consultó el día:" << r.error();
        else if (r.vigente())
            emit aviso(r.error());
        co_return;
    }
    if (!r.vigente()) co_return;
    const QList<OrderModel> &pedidos = *r.siVigente();
    PaginaDeUnDia pagina;
    for (const OrderModel &o : std::as_const(pedidos))
        for (const OrderLineModel &l : o.lines())
            pagina.filas.push_back({QStringLiteral("#") + QString::number(o.orderNumber()),
                                    QString::number(l.quantity()) + QStringLiteral("x ") + l.productName(),
                                    lugarEnCocina(o) + QStringLiteral(" · ") + estadoEnPalabras(l.status())});
    pagina.titulo = tituloDelDia(inicio);
    pagina.vacia = pedidos.isEmpty();
    pagina.textoVacio = QStringLiteral("Ese día no hubo pedidos.");
    emit diaConsultado(pagina);
}

// --- advancing ---

bool KitchenDisplayState::avanzar(const QString &orderId, const QString &lineId, const QString &status) {
    if (!enLinea() || !m_orders) return false;
    // A failure leaves the card in its column; the cook presses again.
    soltar(m_orders->updateLineStatus(orderId, lineId, status), lcKitchen,
           QStringLiteral("La línea ") + lineId + QStringLiteral(" no avanzó:"));
    return true;
}
