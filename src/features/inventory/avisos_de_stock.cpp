/*
 * Turns low-stock events from the socket into cards that close themselves, newest first and at
 * most kMaximo. An event passes the type and permission checks, is parsed, replaces any card of
 * the same ingredient and starts a fresh timer. m_avisos holds the cards, m_tarjetas mirrors them
 * for the view, and m_temporizadores holds the running timer under each ingredient's id, so a card
 * and its timer must be removed together. Closing the session empties all three.
 */
#include "features/inventory/avisos_de_stock.h"

#include "core/json_numeros.h"
#include "core/lectura_json.h"
#include "core/net/socket_client.h"
#include "features/auth/auth_provider.h"

#include <QJsonValue>
#include <QLocale>
#include <QTimer>
#include <cmath>

namespace {

const QString kTipo = QStringLiteral("inventory.low_stock");

} // namespace

std::optional<AvisoDeStock> AvisoDeStock::leer(const QJsonObject &evento) {
    const QJsonValue id = evento.value(QStringLiteral("ingredientId"));
    // The id identifies both card and timer, so an event without one is discarded; a missing name
    // or stock only gets a substitute.
    if (!presente(id)) return std::nullopt;
    const QJsonValue nombre = evento.value(QStringLiteral("ingredientName"));
    const QJsonValue stock = evento.value(QStringLiteral("currentStock"));
    return AvisoDeStock{textoDeJson(id),
                        !presente(nombre) ? QStringLiteral("Un insumo") : textoDeJson(nombre),
                        !presente(stock) ? QString() : textoDeJson(stock)};
}

QString AvisoDeStock::quedan() const {
    return currentStock.isEmpty() ? QString()
                                  : QStringLiteral("Quedan ") + AvisosDeStockState::limpio(currentStock);
}

AvisosDeStockState::AvisosDeStockState(QObject *parent) : QObject(parent) {}

AvisosDeStockState::AvisosDeStockState(SocketClient &socket, AuthProvider &auth, QObject *parent)
    : QObject(parent), m_socket(&socket), m_auth(&auth) {
    // Built from C++, both services are already known and listening starts at once; built without
    // them, it waits for componentComplete, after QML has set the initial properties.
    seguir();
}

AvisosDeStockState::~AvisosDeStockState() = default;

SocketClient *AvisosDeStockState::socket() const {
    return m_socket;
}

void AvisosDeStockState::setSocket(SocketClient *valor) {
    if (valor == m_socket) return;
    // The old socket is released before the pointer changes; otherwise its events would keep
    // arriving alongside the new one's. Before seguir has run there is nothing to disconnect, and
    // seguir will connect whichever socket is set by then.
    if (m_siguiendo && m_socket) disconnect(m_socket, nullptr, this, nullptr);
    m_socket = valor;
    if (m_siguiendo && m_socket)
        connect(m_socket, &SocketClient::event, this, &AvisosDeStockState::alRecibir);
    emit serviciosCambiaron();
}

AuthProvider *AvisosDeStockState::auth() const {
    return m_auth;
}

void AvisosDeStockState::setAuth(AuthProvider *valor) {
    if (valor == m_auth) return;
    if (m_siguiendo && m_auth) disconnect(m_auth, nullptr, this, nullptr);
    m_auth = valor;
    if (m_siguiendo) seguirSesion();
    emit serviciosCambiaron();
}

void AvisosDeStockState::setDuracion(int ms) {
    if (ms == m_duracion) return;
    // Only timers started afterwards use the new value; cards already showing keep theirs.
    m_duracion = ms;
    emit changed();
}

void AvisosDeStockState::componentComplete() {
    seguir();
}

void AvisosDeStockState::seguir() {
    // A second run would connect the same signals again, and each event would be handled twice.
    if (m_siguiendo) return;
    m_siguiendo = true;
    // The connections end with this object, and so does the subscription.
    if (m_socket) connect(m_socket, &SocketClient::event, this, &AvisosDeStockState::alRecibir);
    seguirSesion();
}

void AvisosDeStockState::seguirSesion() {
    if (!m_auth) return;
    connect(m_auth, &AuthProvider::sesionCerrada, this, &AvisosDeStockState::vaciar);
}

bool AvisosDeStockState::leInteresa() const {
    if (!m_auth) return false;
    // Any one of these keys is enough; without a session nobody is interested.
    for (const char *permiso : {"inventory.manage", "inventory.waste", "inventory.produce"})
        if (m_auth->can(QString::fromLatin1(permiso))) return true;
    return false;
}

void AvisosDeStockState::alRecibir(const QJsonObject &evento) {
    // Compared as JSON values, so a missing or non-text type does not match.
    if (evento.value(QStringLiteral("type")) != QJsonValue(kTipo)) return;
    if (!leInteresa()) return;
    const std::optional<Aviso> aviso = Aviso::leer(evento);
    if (!aviso) return;
    const QString id = aviso->ingredientId;

    // The list changes in one step: the ingredient's card moves to the top with the new figures,
    // and what falls beyond the limit goes with its timer.
    QList<Aviso> nuevos{*aviso};
    // Skipping the same id keeps one card per ingredient: with cards B, A and a new event for A,
    // the result is A, B.
    for (const Aviso &a : std::as_const(m_avisos))
        if (a.ingredientId != id) nuevos.append(a);
    while (nuevos.size() > kMaximo) {
        // New cards enter at the front, so the last one is the least recently updated. Its timer
        // goes first, while the id can still be read from the list.
        olvidarTemporizador(nuevos.constLast().ingredientId);
        nuevos.removeLast();
    }
    mostrar(std::move(nuevos));

    // A repeated ingredient may still have a timer from its earlier event, which would close the
    // renewed card too soon.
    olvidarTemporizador(id);
    auto *temporizador = new QTimer(this);
    temporizador->setSingleShot(true);
    temporizador->setInterval(m_duracion);
    // The id is captured by value because it must outlive this call until the timeout.
    connect(temporizador, &QTimer::timeout, this, [this, id] { cerrar(id); });
    temporizador->start();
    m_temporizadores[id] = temporizador;
    emit changed();
}

void AvisosDeStockState::cerrar(const QString &ingredientId) {
    olvidarTemporizador(ingredientId);
    QList<Aviso> quedan = m_avisos;
    quedan.removeIf([&](const Aviso &a) { return a.ingredientId == ingredientId; });
    // No card had that id, so nothing is notified.
    if (quedan.size() == m_avisos.size()) return;
    mostrar(std::move(quedan));
    emit changed();
}

void AvisosDeStockState::olvidarTemporizador(const QString &ingredientId) {
    const auto it = m_temporizadores.find(ingredientId);
    if (it == m_temporizadores.end()) return;
    it->second->stop();
    // cerrar can be running inside this timer's own timeout, with the id held by the connected
    // lambda. Deferred deletion keeps both alive until the signal has finished.
    it->second->deleteLater();
    m_temporizadores.erase(it);
}

void AvisosDeStockState::vaciar() {
    for (const auto &[id, temporizador] : m_temporizadores) {
        temporizador->stop();
        temporizador->deleteLater();
    }
    m_temporizadores.clear();
    // With no cards showing there is no visible change, so changed is not emitted.
    if (m_avisos.isEmpty()) return;
    mostrar({});
    emit changed();
}

QStringList AvisosDeStockState::conTemporizador() const {
    QStringList out;
    for (const auto &[id, temporizador] : m_temporizadores)
        out << id;
    return out;
}

void AvisosDeStockState::mostrar(QList<Aviso> avisos) {
    m_avisos = std::move(avisos);
    // List and model are updated together here; callers emit changed afterwards, when both agree.
    m_tarjetas.reemplazar(m_avisos);
}

// Formats a stock figure without needless decimals: a value read as 12.0 gives "12" and 2.5 stays
// "2.5". Text that leerNumero cannot read is returned as it came.
QString AvisosDeStockState::limpio(const QString &texto) {
    const std::optional<double> numero = leerNumero(QJsonValue(texto));
    if (!numero) return texto;
    // "-0" is a zero like any other.
    const double v = *numero == 0 ? 0.0 : *numero;
    if (std::trunc(v) == v) {
        // Below this bound the conversion to qint64 is exact. Larger whole values skip it, since
        // casting a double beyond the integer's range is undefined, and print with no decimals:
        // 1e20 becomes a 1 and twenty zeros.
        if (std::fabs(v) < 9007199254740992.0) return QString::number(qint64(v));
        return QString::number(v, 'f', 0);
    }
    // Shortest precision writes just the digits needed to read the same double back, and 'f'
    // avoids an exponent: 0.1 prints as "0.1".
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}
