/*
 * Reads the loyalty settings from the server into editable fields and writes them back. cargar and
 * guardar are the entry points: each returns at once while a load or a save runs, then starts leer
 * or enviar. Those pass a free coroutine to m_carga or m_guardado and deal with its answer. The
 * free coroutines get copies of the pointers and the body, not the form, so a stored change still
 * refreshes the shared settings without it.
 */
#include "features/settings/clientes_settings_state.h"

#include "core/app_exceptions.h"
#include "core/json_ordenado.h"
#include "core/lectura_json.h"
#include "core/logging.h"
#include "core/money.h"
#include "core/net/api_client.h"
#include "features/settings/tenant_settings_provider.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <cmath>

namespace {

const QString kRuta = QStringLiteral("/loyalty-config");
constexpr double kMontoPorDefecto = 1000;
// Beyond this a double no longer holds every whole number, and the text would not be plain digits.
constexpr double kMontoMaximo = 9007199254740992.0;

// Used for amounts from the server and for typed ones, so both follow one rule: 1000.5 gives 1001,
// and a value past the limit gives none, which the callers turn into 1000.
std::optional<double> montoEntero(double x) {
    // Comparisons with NaN are false, so without this test a NaN would pass the limit check below
    // and reach the qint64 cast.
    if (!std::isfinite(x)) return std::nullopt;
    const double redondo = std::round(x); // halves away from zero
    if (std::abs(redondo) > kMontoMaximo) return std::nullopt;
    return redondo;
}

} // namespace

ClientesSettingsState::ClientesSettingsState(QObject *parent)
    : QObject(parent),
      m_carga(QStringLiteral("la configuración de clientes"), QStringLiteral("No se pudo cargar: ")) {
    // m_carga gets cargar, not leer, so a load it starts goes through the same checks as one asked
    // for by the page.
    m_carga.alCargar([this] { cargar(); });
    m_carga.esperarLaPrimera();
    connect(&m_carga, &EstadoDeCarga::changed, this, &ClientesSettingsState::changed);
    connect(&m_carga, &EstadoDeCarga::fallo, this, &ClientesSettingsState::aviso);
    // ocupado reads m_guardado directly, so a binding on it would miss changes there without this
    // forwarding.
    connect(&m_guardado, &Envio::changed, this, &ClientesSettingsState::changed);
}

ClientesSettingsState::ClientesSettingsState(ApiClient &api, TenantSettingsProvider &settings,
                                             QObject *parent)
    : ClientesSettingsState(parent) {
    m_api = &api;
    m_settings = &settings;
}

ClientesSettingsState::~ClientesSettingsState() = default;

void ClientesSettingsState::setApi(ApiClient *api) {
    // Changing the client starts no load, and a request under way keeps the pointer it was given.
    if (m_api == api) return;
    m_api = api;
    emit changed();
}

void ClientesSettingsState::setSettings(TenantSettingsProvider *settings) {
    if (m_settings == settings) return;
    m_settings = settings;
    emit changed();
}

void ClientesSettingsState::setPuntos(bool v) {
    if (m_puntos == v) return;
    m_puntos = v;
    emit changed();
}

void ClientesSettingsState::setSaldo(bool v) {
    if (m_saldo == v) return;
    m_saldo = v;
    emit changed();
}

void ClientesSettingsState::setMonto(const QString &v) {
    if (m_monto == v) return;
    m_monto = v;
    emit changed();
}

QString ClientesSettingsState::montoDesdeElServidor(const QJsonValue &valor) {
    std::optional<double> leido;
    if (!presente(valor))
        leido = kMontoPorDefecto;
    else if (valor.isDouble())
        leido = montoEntero(valor.toDouble());
    else if (valor.isString()) {
        bool ok = false;
        const double x = valor.toString().trimmed().toDouble(&ok);
        if (ok) leido = montoEntero(x);
    }
    // The cast keeps the digits plain: QString::number on the double would write 1500000 as
    // "1.5e+06". montoEntero has already bounded the value, so it fits.
    return QString::number(qint64(leido.value_or(kMontoPorDefecto)));
}

std::optional<double> ClientesSettingsState::montoParaEnviar(const QString &texto) {
    // None means the key is left out of the body, which differs from unreadable text, sent as
    // 1000.
    if (texto.trimmed().isEmpty()) return std::nullopt;
    const std::optional<double> leido = Money::parse(texto);
    const std::optional<double> redondo = leido ? montoEntero(*leido) : std::nullopt;
    return redondo.value_or(kMontoPorDefecto);
}

namespace {

QCoro::Task<QJsonObject> leerConfig(QPointer<ApiClient> api) {
    if (!api) throw AppException(QStringLiteral("El servidor no está disponible."));
    const QJsonValue reply = co_await api->get(kRuta);
    // toObject on another kind of value gives an empty object. That would count as a successful
    // load with both switches off, and guardar could then store it.
    if (!reply.isObject())
        throw DecodingException(
            QStringLiteral("La configuración de clientes que mandó el servidor no es válida."));
    co_return reply.toObject();
}

// The notice of a stored change: "Guardado", also when the settings could not be read again after it.
QCoro::Task<QString> guardarConfig(QPointer<ApiClient> api, QPointer<TenantSettingsProvider> settings,
                                   ObjetoJsonOrdenado body) {
    if (!api) throw AppException(QStringLiteral("El servidor no está disponible."));
    co_await api->putEnOrden(kRuta, body);
    // Also when the page has closed: the charge sheet and the customer screens read these switches
    // from the shared settings. Stored is stored: only the reading of the settings after it failed.
    try {
        // Tested after the PUT because the settings may have been destroyed during the wait; the
        // reload is then skipped and the result is still "Guardado".
        if (settings) co_await settings->load();
    } catch (...) {
        const QString error = mensajeDeError(std::current_exception());
        qCInfo(lcUi).noquote() << "Configuración de clientes:" << error;
        // Returned, not thrown, so enviar does not announce it as a failed save.
        co_return QStringLiteral("Guardado, pero no se pudo recargar la configuración: ") + error;
    }
    co_return QStringLiteral("Guardado");
}

} // namespace

QCoro::Task<void> ClientesSettingsState::leer() {
    auto lectura = m_carga.correr(leerConfig(m_api));
    const Respuesta<QJsonObject> config = co_await std::move(lectura);
    // The fields are written only past this point, so a failed load leaves them as they were.
    if (!config.ok()) co_return;
    // Only a JSON true switches it on: a missing key, null, 1 or the text "true" all read as off.
    m_puntos = config.siVigente()->value(QLatin1String("active")) == QJsonValue(true);
    m_saldo = config.siVigente()->value(QLatin1String("usarSaldoAlCobrar")) == QJsonValue(true);
    m_monto = montoDesdeElServidor(config.siVigente()->value(QLatin1String("amountPerPoint")));
    // Sent once, after all three fields are set, so listeners don't see old and new values mixed.
    emit changed();
}

QCoro::Task<void> ClientesSettingsState::enviar(ObjetoJsonOrdenado body) {
    auto envio = m_guardado.correr(guardarConfig(m_api, m_settings, std::move(body)));
    const Respuesta<QString> r = co_await std::move(envio);
    if (!r.vigente()) co_return;
    if (r.fallo()) qCInfo(lcUi).noquote() << "Configuración de clientes:" << r.error();
    // A success carries the text from guardarConfig, which may itself say that the reload failed.
    emit aviso(r.fallo() ? QStringLiteral("No se pudo guardar: ") + r.error() : *r.siVigente());
}

void ClientesSettingsState::cargar() {
    // A load during a save would replace the fields while their values are being stored.
    if (m_carga.laUltimaCorre() || m_guardado.ocupado()) return;
    leer();
}

void ClientesSettingsState::guardar() {
    if (!m_carga.cargado() || m_guardado.ocupado() || m_carga.laUltimaCorre()) return;
    // The body is filled before anything is sent, so edits made during the save do not alter the
    // request.
    ObjetoJsonOrdenado body;
    body.insert(QStringLiteral("active"), m_puntos);
    body.insert(QStringLiteral("usarSaldoAlCobrar"), m_saldo);
    // Sent whenever the field holds text, also with points off and the field hidden.
    if (const std::optional<double> monto = montoParaEnviar(m_monto))
        body.insert(QStringLiteral("amountPerPoint"), *monto);
    enviar(std::move(body));
}
