/*
 * Shows the current currency with a sample amount and sends a confirmed change. The currency
 * itself lives in the tenant settings; this object keeps only the running change and the last
 * error. cambiarA checks and clears, enviar runs cambiarMoneda through m_cambio and records a
 * failure.
 */
#include "features/settings/currency_settings_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "core/money.h"
#include "features/settings/tenant_settings_provider.h"

#include <QCoro/QCoroTask>

CurrencySettingsState::CurrencySettingsState(QObject *parent) : QObject(parent) {
    connect(&m_cambio, &Envio::changed, this, &CurrencySettingsState::changed);
}

CurrencySettingsState::CurrencySettingsState(TenantSettingsProvider &settings, QObject *parent)
    : CurrencySettingsState(parent) {
    setSettings(&settings);
}

CurrencySettingsState::~CurrencySettingsState() = default;

void CurrencySettingsState::setSettings(TenantSettingsProvider *settings) {
    if (m_settings == settings) return;
    // Otherwise the former settings would go on triggering changed here.
    disconnect(m_conexion);
    m_settings = settings;
    // The settings notify after Money has taken the new symbol and decimals.
    if (settings)
        m_conexion =
            connect(settings, &TenantSettingsProvider::changed, this, &CurrencySettingsState::changed);
    emit changed();
}

QString CurrencySettingsState::actual() const {
    // Without settings the text starts at the separator; the sample still comes from Money.
    const QString code = m_settings ? m_settings->currencyCode() : QString();
    return code + QStringLiteral(" · ejemplo: ") + Money::format(1234567);
}

bool CurrencySettingsState::pideConfirmacion(const QString &code) const {
    // False without settings too, so cambiarA then does nothing.
    return m_settings && !m_cambio.ocupado() && code != m_settings->currencyCode();
}

namespace {

QCoro::Task<void> cambiarMoneda(QPointer<TenantSettingsProvider> settings, QString code) {
    if (!settings) throw AppException(QStringLiteral("La configuración no está disponible."));
    co_await settings->setCurrency(code);
}

} // namespace

QCoro::Task<void> CurrencySettingsState::enviar(QString code) {
    auto cambio = m_cambio.correr(cambiarMoneda(m_settings, std::move(code)));
    const Respuesta<void> r = co_await std::move(cambio);
    // Logged before the check below, so a failure leaves a trace even when its answer no longer
    // counts.
    if (r.fallo()) qCInfo(lcUi).noquote() << "No se cambió la moneda:" << r.error();
    if (!r.vigente()) co_return;
    if (r.fallo()) m_error = r.error();
    emit changed();
}

void CurrencySettingsState::cambiarA(const QString &code) {
    if (!pideConfirmacion(code)) return;
    // Cleared first, so an earlier failure is not shown during the new attempt.
    m_error.reset();
    enviar(code);
}
