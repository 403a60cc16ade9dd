#include "features/settings/clientes_settings_state.h"

#include "core/app_exceptions.h"
#include "core/json_ordenado.h"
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

std::optional<double> entero(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    const double redondo = std::round(x); // halves away from zero
    if (std::abs(redondo) > kMontoMaximo) return std::nullopt;
    return redondo;
}

} // namespace

ClientesSettingsState::ClientesSettingsState(QObject *parent) : QObject(parent) {}

ClientesSettingsState::ClientesSettingsState(ApiClient &api, TenantSettingsProvider &settings,
                                             QObject *parent)
    : QObject(parent), m_api(&api), m_settings(&settings) {}

ClientesSettingsState::~ClientesSettingsState() = default;

void ClientesSettingsState::setApi(ApiClient *api) {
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
    if (valor.isUndefined() || valor.isNull())
        leido = kMontoPorDefecto;
    else if (valor.isDouble())
        leido = entero(valor.toDouble());
    else if (valor.isString()) {
        bool ok = false;
        const double x = valor.toString().trimmed().toDouble(&ok);
        if (ok) leido = entero(x);
    }
    return QString::number(qint64(leido.value_or(kMontoPorDefecto)));
}

std::optional<double> ClientesSettingsState::montoParaEnviar(const QString &texto) {
    if (texto.trimmed().isEmpty()) return std::nullopt;
    const std::optional<double> leido = Money::parse(texto);
    const std::optional<double> redondo = leido ? entero(*leido) : std::nullopt;
    return redondo.value_or(kMontoPorDefecto);
}

class ClientesSettingsTareas {
public:
    static QCoro::Task<void> cargar(QPointer<ClientesSettingsState> estado, QPointer<ApiClient> api) {
        std::optional<QJsonObject> config;
        QString error;
        try {
            if (!api) throw AppException(QStringLiteral("El servidor no está disponible."));
            const QJsonValue reply = co_await api->get(kRuta);
            if (!reply.isObject())
                throw DecodingException(
                    QStringLiteral("La configuración de clientes que mandó el servidor no es válida."));
            config = reply.toObject();
        } catch (...) {
            error = mensajeDeError(std::current_exception());
            qCInfo(lcUi).noquote() << "No se pudo cargar la configuración de clientes:" << error;
        }
        // The page may have closed while the server answered.
        if (!estado) co_return;
        estado->m_cargaEnCurso = false;
        estado->m_cargando = false;
        if (config) {
            estado->m_puntos = config->value(QLatin1String("active")) == QJsonValue(true);
            estado->m_saldo = config->value(QLatin1String("usarSaldoAlCobrar")) == QJsonValue(true);
            estado->m_monto =
                ClientesSettingsState::montoDesdeElServidor(config->value(QLatin1String("amountPerPoint")));
            estado->m_cargado = true;
            emit estado->changed();
            co_return;
        }
        estado->m_errorDeCarga = QStringLiteral("No se pudo cargar: ") + error;
        emit estado->changed();
        emit estado->aviso(*estado->m_errorDeCarga);
    }

    static QCoro::Task<void> guardar(QPointer<ClientesSettingsState> estado, QPointer<ApiClient> api,
                                     QPointer<TenantSettingsProvider> settings, ObjetoJsonOrdenado body) {
        std::optional<QString> aviso;
        bool guardado = false;
        try {
            if (!api) throw AppException(QStringLiteral("El servidor no está disponible."));
            co_await api->putEnOrden(kRuta, body);
            guardado = true;
            // Also when the page has closed: the charge sheet and the customer screens read these
            // switches from the shared settings.
            if (settings) co_await settings->load();
            aviso = QStringLiteral("Guardado");
        } catch (...) {
            const QString error = mensajeDeError(std::current_exception());
            qCInfo(lcUi).noquote() << "Configuración de clientes:" << error;
            // Stored is stored: only the reading of the settings after it failed.
            aviso = guardado ? QStringLiteral("Guardado, pero no se pudo recargar la configuración: ") + error
                             : QStringLiteral("No se pudo guardar: ") + error;
        }
        if (!estado) co_return;
        estado->m_guardando = false;
        emit estado->changed();
        emit estado->aviso(*aviso);
    }
};

void ClientesSettingsState::cargar() {
    if (m_cargaEnCurso || m_guardando) return;
    m_cargaEnCurso = true;
    m_cargando = true;
    m_errorDeCarga.reset();
    emit changed();
    ClientesSettingsTareas::cargar(QPointer<ClientesSettingsState>(this), m_api);
}

void ClientesSettingsState::guardar() {
    if (!m_cargado || m_guardando || m_cargaEnCurso) return;
    ObjetoJsonOrdenado body;
    body.insert(QStringLiteral("active"), m_puntos);
    body.insert(QStringLiteral("usarSaldoAlCobrar"), m_saldo);
    // Sent whenever the field holds text, also with points off and the field hidden.
    if (const std::optional<double> monto = montoParaEnviar(m_monto))
        body.insert(QStringLiteral("amountPerPoint"), *monto);
    m_guardando = true;
    emit changed();
    ClientesSettingsTareas::guardar(QPointer<ClientesSettingsState>(this), m_api, m_settings,
                                    std::move(body));
}
