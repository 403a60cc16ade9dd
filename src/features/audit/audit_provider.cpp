/*
 * Loads the audit log for a range of days and holds its rows and range for QML. A change of range
 * stores the new bounds, signals, and goes through load(), which builds the request path from
 * those bounds, runs it through the shared load state and replaces the rows. A closed session
 * resets rows, load state and range together.
 */
#include "features/audit/audit_provider.h"

#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "features/auth/auth_provider.h"

#include <exception>
#include <utility>

namespace {
// The path is taken by value so the coroutine frame owns it while suspended; the caller passes a
// temporary.
QCoro::Task<QList<AuditEntry>> leerAuditoria(ApiClient &api, QString ruta) {
    try {
        const QJsonValue reply = co_await api.get(ruta);
        co_return leerLista<AuditEntry>(reply, QStringLiteral("auditoría"), &AuditEntry::fromJson);
    } catch (const std::exception &e) {
        // The person reads the server's message without the "Exception: " some replies carry.
        throw AppException(sinPrefijoDeExcepcion(mensajeDeError(e)));
    }
}
} // namespace

AuditEntry AuditEntry::fromJson(const QJsonValue &json) {
    // The id and ip are read only for their checks and then discarded.
    const LectorJson l(json, QStringLiteral("acción de la auditoría"));
    (void)l.texto("id");
    (void)l.textoOpcional("ip");
    return AuditEntry(l.instante("createdAt"), l.textoOpcional("userEmail").value_or(QString()),
                      l.textoOpcional("action").value_or(QString()),
                      l.textoOpcional("summary").value_or(QString()));
}

QString AuditEntry::subtitulo() const {
    return m_userEmail + QStringLiteral(" · ") + fecha(m_createdAt);
}

// The dot is part of each prefix and case counts: "cash.close" gives "aviso", while "cashier" or
// an empty action gives "tinta".
QString AuditEntry::tonoDe(const QString &action) {
    if (action.startsWith(QLatin1String("user."))) return QStringLiteral("alerta");
    for (const char *prefijo : {"cash.", "order.", "expense."})
        if (action.startsWith(QLatin1String(prefijo))) return QStringLiteral("aviso");
    return QStringLiteral("tinta");
}

QString AuditEntry::fecha(const QDateTime &instante) {
    return diaMesYAnioConHoraDoce(instante);
}

AuditProvider::AuditProvider(ApiClient &api, AuthProvider &auth, Reloj ahora, QObject *parent)
    : QObject(parent), m_api(api), m_ahora(std::move(ahora)), m_carga(QStringLiteral("la auditoría")) {
    m_carga.alCargar([this] { load(); });
    rangoInicial();
    connect(&auth, &AuthProvider::sesionCerrada, this, &AuditProvider::limpiar);
}

AuditProvider::~AuditProvider() = default;

void AuditProvider::rangoInicial() {
    // One clock reading serves both bounds, so they cannot straddle a month change: 2025-03-05
    // 14:20 gives 2025-03-01 00:00 to 2025-03-05 14:20.
    const QDateTime ya = ahora();
    m_rangeEnd = ya;
    m_rangeStart = QDateTime(QDate(ya.date().year(), ya.date().month(), 1), QTime(0, 0));
}

QString AuditProvider::dateOnly(const QDateTime &dia) {
    return claveDelDia(dia.date());
}

// Only days are sent, so the time kept in a bound does not narrow the request.
QString AuditProvider::rutaDeCarga() const {
    return QStringLiteral("/audit-log?from=") + dateOnly(m_rangeStart) + QStringLiteral("&to=") +
           dateOnly(m_rangeEnd);
}

QCoro::Task<void> AuditProvider::load() {
    auto lectura = m_carga.correr(leerAuditoria(m_api, rutaDeCarga()));
    emit changed();
    Respuesta<QList<AuditEntry>> r = co_await std::move(lectura);
    // A superseded reply must leave the rows alone, since they now belong to a newer load or
    // session.
    if (!r.vigente()) co_return;
    // A failure does not leave the last range's rows under the new range.
    m_entries.reemplazar(r.siVigente() ? std::move(*r.siVigente()) : QList<AuditEntry>());
    emit changed();
}

QCoro::Task<void> AuditProvider::setRange(QDateTime start, QDateTime end) {
    m_rangeStart = std::move(start);
    m_rangeEnd = std::move(end);
    emit changed();
    co_await load();
}

QCoro::Task<void> AuditProvider::hoy() {
    const QDateTime ya = ahora();
    co_await setRange(QDateTime(ya.date(), QTime(0, 0)), ya);
}

void AuditProvider::cargar() {
    // The returned task is dropped; a QCoro task starts at once and runs on without an awaiter.
    load();
}

void AuditProvider::hoyDesdeQml() {
    hoy();
}

void AuditProvider::elegirRango(const QDateTime &desde, const QDateTime &hasta) {
    if (!desde.isValid() || !hasta.isValid()) return;
    // Converted to local time before taking the date: 03:00 UTC on 5 March is still 4 March at
    // UTC-5.
    setRange(QDateTime(desde.toLocalTime().date(), QTime(0, 0)),
             QDateTime(hasta.toLocalTime().date(), QTime(0, 0)));
}

void AuditProvider::limpiar() {
    m_carga.limpiar();
    m_entries.reemplazar({});
    rangoInicial();
    emit changed();
}
