#include "features/audit/audit_provider.h"

#include "app/fogonaro_app.h"
#include "core/app_exceptions.h"
#include "core/fechas.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/net/api_client.h"
#include "features/auth/auth_provider.h"

#include <QPointer>
#include <exception>
#include <utility>

namespace {
QCoro::Task<void> soltar(QCoro::Task<void> tarea) {
    try {
        co_await std::move(tarea);
    } catch (const std::exception &e) {
        qCWarning(lcApi) << "la auditoría falló:" << mensajeDeError(e);
    } catch (...) {
        qCWarning(lcApi) << "la auditoría falló";
    }
}

QString sinPrefijo(QString texto) {
    static const QString kPrefijo = QStringLiteral("Exception: ");
    if (texto.startsWith(kPrefijo)) texto.remove(0, kPrefijo.size());
    return texto;
}
} // namespace

AuditEntry AuditEntry::fromJson(const QJsonValue &json) {
    const LectorJson l(json, QStringLiteral("acción de la auditoría"));
    (void)l.texto("id");
    (void)l.textoOpcional("ip");
    const QString cuando = l.texto("createdAt");
    const QDateTime instante = QDateTime::fromString(cuando.trimmed(), Qt::ISODateWithMs);
    if (!instante.isValid()) l.fallar(QStringLiteral("\"createdAt\" no es una fecha ISO-8601"));
    return AuditEntry(instante.toLocalTime(), l.textoOpcional("userEmail").value_or(QString()),
                      l.textoOpcional("action").value_or(QString()),
                      l.textoOpcional("summary").value_or(QString()));
}

QString AuditEntry::subtitulo() const {
    return m_userEmail + QStringLiteral(" · ") + fecha(m_createdAt);
}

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
    : QObject(parent), m_api(api), m_ahora(std::move(ahora)) {
    rangoInicial();
    connect(&auth, &AuthProvider::sesionCerrada, this, &AuditProvider::limpiar);
}

AuditProvider::~AuditProvider() = default;

AuditProvider *AuditProvider::create(QQmlEngine *, QJSEngine *) {
    return holderParaQml<AuditProvider>();
}

void AuditProvider::rangoInicial() {
    const QDateTime ya = ahora();
    m_rangeEnd = ya;
    m_rangeStart = QDateTime(QDate(ya.date().year(), ya.date().month(), 1), QTime(0, 0));
}

QString AuditProvider::dateOnly(const QDateTime &dia) {
    return claveDelDia(dia.date());
}

QString AuditProvider::rutaDeCarga() const {
    return QStringLiteral("/audit-log?from=") + dateOnly(m_rangeStart) + QStringLiteral("&to=") +
           dateOnly(m_rangeEnd);
}

QCoro::Task<void> AuditProvider::load() {
    QPointer<AuditProvider> self(this);
    ApiClient &api = m_api;
    const quint64 sesion = m_sesion;
    const QString ruta = rutaDeCarga();
    ++m_cargas;
    m_error.reset();
    emit changed();

    std::optional<QString> fallo;
    QList<AuditEntry> nuevas;
    try {
        const QJsonValue reply = co_await api.get(ruta);
        nuevas = leerLista<AuditEntry>(reply, QStringLiteral("auditoría"), &AuditEntry::fromJson);
    } catch (const std::exception &e) {
        fallo = sinPrefijo(mensajeDeError(e));
    } catch (...) {
        fallo = QStringLiteral("Error desconocido");
    }

    if (!self || sesion != self->m_sesion) co_return;
    // Any load that ends turns the indicator off; the reply that arrives last fills the list.
    m_cargas = 0;
    if (fallo) {
        m_error = fallo;
        m_entries.clear();
    } else {
        m_entries = std::move(nuevas);
    }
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
    soltar(load());
}

void AuditProvider::hoyDesdeQml() {
    soltar(hoy());
}

void AuditProvider::elegirRango(const QDateTime &desde, const QDateTime &hasta) {
    if (!desde.isValid() || !hasta.isValid()) return;
    soltar(setRange(QDateTime(desde.toLocalTime().date(), QTime(0, 0)),
                    QDateTime(hasta.toLocalTime().date(), QTime(0, 0))));
}

QVariantList AuditProvider::entriesParaQml() const {
    QVariantList out;
    out.reserve(m_entries.size());
    for (const AuditEntry &e : m_entries)
        out.push_back(QVariant::fromValue(e));
    return out;
}

void AuditProvider::limpiar() {
    ++m_sesion;
    m_entries.clear();
    m_cargas = 0;
    m_error.reset();
    rangoInicial();
    emit changed();
}
