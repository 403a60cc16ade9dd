#include "features/sync/sync_issues_state.h"
#include "core/logging.h"

#include "core/app_exceptions.h"
#include "data/sync/sync_engine.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <exception>

namespace {

const QString kLocal = QStringLiteral("local-");

// Returns once no drain is running: the engine answers a drain asked for while one runs with one
// more pass of that drain, so the retry is over only when the running drain ends. Every change of
// the engine, or its destruction, wakes the wait; the time limit only re-checks.
QCoro::Task<void> finDelEnvio(QPointer<SyncEngine> sync) {
    using namespace std::chrono_literals;
    while (sync && sync->running()) {
        QTimer despertador;
        despertador.setSingleShot(true);
        QObject::connect(sync.data(), &SyncEngine::changed, &despertador,
                         [&despertador] { despertador.start(0); });
        QObject::connect(sync.data(), &QObject::destroyed, &despertador,
                         [&despertador] { despertador.start(0); });
        despertador.start(1s);
        co_await despertador;
    }
}
} // namespace

SyncIssueRow::SyncIssueRow(const OutboxEntry &entry, Espera espera, SyncIssuesState *estado)
    : m_id(entry.id()), m_kind(entry.kind()), m_fallida(entry.status() == OutboxEntry::kFallida),
      m_estado(estado) {
    if (m_fallida) {
        const QString error = entry.lastError().value_or(QString());
        m_subtitulo = error.isEmpty() ? QStringLiteral("Falló") : error;
        return;
    }
    switch (espera) {
    case Espera::SuRestaurante:
        m_subtitulo = QStringLiteral("Espera a que entre alguien de su restaurante");
        break;
    case Espera::SuPedido:
        m_subtitulo = QStringLiteral("Espera al pedido que no se pudo enviar");
        break;
    case Espera::Conexion:
        m_subtitulo = QStringLiteral("Pendiente de conexión");
        break;
    }
}

QString SyncIssueRow::icono() const {
    return m_fallida ? QStringLiteral("error") : QStringLiteral("hourglass_empty");
}

void SyncIssueRow::descartar() const {
    if (m_estado && m_fallida) m_estado->descartar(m_id);
}

void SyncIssueRow::reintentar() const {
    if (m_estado && m_fallida) m_estado->reintentarEntrada(m_id);
}

namespace {

QCoro::Task<QVector<OutboxEntry>> leerLaCola(QPointer<AppDatabase> db) {
    if (!db) throw AppException(QStringLiteral("La cola de cambios no está disponible."));
    QCoro::Task<QVector<OutboxEntry>> tarea = db->allEntries();
    co_return co_await std::move(tarea);
}

QCoro::Task<void> enviarLaCola(QPointer<SyncEngine> sync) {
    if (sync) {
        QCoro::Task<void> envio = sync->drain();
        co_await std::move(envio);
    }
    QCoro::Task<void> fin = finDelEnvio(sync);
    co_await std::move(fin);
}

// With an id, that refused change goes back to the queue first: its failure is the retry's. Then the
// queue is sent, and the retry ends when the sending does.
QCoro::Task<void> reenviar(QPointer<SyncEngine> sync, QPointer<AppDatabase> db, std::optional<QString> id) {
    if (id && db) {
        QCoro::Task<void> tarea = db->retryEntry(*id);
        co_await std::move(tarea);
    }
    QCoro::Task<void> envio = enviarLaCola(sync);
    try {
        co_await std::move(envio);
    } catch (...) {
        // drain() reports its own failures.
        qCWarning(lcSyncPantallas) << "el reintento falló:" << mensajeDeError(std::current_exception());
    }
}

QCoro::Task<void> descartarEntrada(QPointer<AppDatabase> db, QString id) {
    if (!db) co_return;
    QCoro::Task<void> tarea = db->discardEntry(id);
    co_await std::move(tarea);
}

} // namespace

QCoro::Task<void> SyncIssuesState::leer() {
    auto lectura = m_carga.correr(leerLaCola(m_db));
    const Respuesta<QVector<OutboxEntry>> r = co_await std::move(lectura);
    if (!r.ok()) co_return;
    reemplazar(*r.siVigente());
}

QCoro::Task<void> SyncIssuesState::reintentarCola(std::optional<QString> id) {
    auto envio = m_reintentos.correr(reenviar(m_sync, m_db, id));
    const Respuesta<void> r = co_await std::move(envio);
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        qCWarning(lcSyncPantallas) << "no se pudo reintentar" << id.value_or(QString()) << ":" << r.error();
        emit aviso(r.error());
        co_return;
    }
    // The drain may have sent or refused entries even when it stopped early: read them again.
    cargar();
}

QCoro::Task<void> SyncIssuesState::quitar(QString id) {
    auto descarte = m_reintentos.enLaMismaSesion<void>(descartarEntrada(m_db, id));
    const Respuesta<void> r = co_await std::move(descarte);
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        qCWarning(lcSyncPantallas) << "no se pudo descartar" << id << ":" << r.error();
        emit aviso(r.error());
        co_return;
    }
    cargar();
}

SyncIssuesState::SyncIssuesState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("la cola de cambios")) {
    m_carga.alCargar([this] { cargar(); });
    connect(&m_carga, &EstadoDeCarga::fallo, this, &SyncIssuesState::aviso);
    connect(&m_reintentos, &Envio::changed, this, &SyncIssuesState::changed);
}

SyncIssuesState::SyncIssuesState(AppDatabase &database, SyncEngine &sync, QObject *parent)
    : SyncIssuesState(parent) {
    m_db = &database;
    m_sync = &sync;
}

void SyncIssuesState::setDatabase(AppDatabase *database) {
    if (m_db == database) return;
    m_db = database;
    emit changed();
}

void SyncIssuesState::setSync(SyncEngine *sync) {
    if (m_sync == sync) return;
    m_sync = sync;
    emit changed();
}

void SyncIssuesState::reemplazar(QVector<OutboxEntry> entries) {
    m_entries = std::move(entries);
    // What the engine would skip, said the way it decides it: another restaurant's change, and a
    // change of an order created here that the server refused.
    QSet<QString> pedidosFallidos;
    for (const OutboxEntry &entry : std::as_const(m_entries))
        if (entry.status() == OutboxEntry::kFallida && entry.kind() == QLatin1String("createOrder"))
            pedidosFallidos.insert(entry.id());
    // Said only when it is known: a change of a branch waits for this session's branch list, and one
    // of no branch for a tenant the session names.
    const auto deOtroRestaurante = [this](const OutboxEntry &entry) {
        if (!m_sync || !m_sync->usuario() || m_sync->esDeLaSesion(entry)) return false;
        const QString &suyo = m_sync->usuario()->tenantId;
        const QString tenant = entry.tenantId().value_or(QString());
        if (!tenant.isEmpty() && !suyo.isEmpty()) return true;
        return entry.branchId() ? m_sync->sucursales().has_value() : !suyo.isEmpty();
    };
    QList<SyncIssueRow> filas;
    filas.reserve(m_entries.size());
    for (const OutboxEntry &entry : std::as_const(m_entries)) {
        auto espera = SyncIssueRow::Espera::Conexion;
        const std::optional<QString> &target = entry.targetId();
        if (deOtroRestaurante(entry))
            espera = SyncIssueRow::Espera::SuRestaurante;
        else if (target && target->startsWith(kLocal) && pedidosFallidos.contains(target->mid(kLocal.size())))
            espera = SyncIssueRow::Espera::SuPedido;
        filas.push_back(SyncIssueRow(entry, espera, this));
    }
    m_filas.reemplazar(std::move(filas));
    emit changed();
    emit cargada();
}

void SyncIssuesState::cargar() {
    if (!m_db) return;
    leer();
}

void SyncIssuesState::reintentar() {
    reintentarCola(std::nullopt);
}

bool SyncIssuesState::muestraFallida(const QString &id) const {
    const auto it = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                 [&id](const OutboxEntry &entry) { return entry.id() == id; });
    return it != m_entries.cend() && it->status() == OutboxEntry::kFallida;
}

void SyncIssuesState::descartar(const QString &id) {
    // Only what the page shows as refused: a pending change is still on its way to the server.
    if (!muestraFallida(id)) return;
    quitar(id);
}

void SyncIssuesState::reintentarEntrada(const QString &id) {
    if (!muestraFallida(id)) return;
    reintentarCola(id);
}
