#include "features/settings/currency_settings_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "core/money.h"
#include "features/settings/tenant_settings_provider.h"

#include <QCoro/QCoroTask>

CurrencySettingsState::CurrencySettingsState(QObject *parent) : QObject(parent) {}

CurrencySettingsState::CurrencySettingsState(TenantSettingsProvider &settings, QObject *parent)
    : QObject(parent) {
    setSettings(&settings);
}

CurrencySettingsState::~CurrencySettingsState() = default;

void CurrencySettingsState::setSettings(TenantSettingsProvider *settings) {
    if (m_settings == settings) return;
    disconnect(m_conexion);
    m_settings = settings;
    // The settings notify after Money has taken the new symbol and decimals.
    if (settings)
        m_conexion =
            connect(settings, &TenantSettingsProvider::changed, this, &CurrencySettingsState::changed);
    emit changed();
}

QString CurrencySettingsState::actual() const {
    const QString code = m_settings ? m_settings->currencyCode() : QString();
    return code + QStringLiteral(" · ejemplo: ") + Money::format(1234567);
}

bool CurrencySettingsState::pideConfirmacion(const QString &code) const {
    return m_settings && !m_guardando && code != m_settings->currencyCode();
}

class CurrencySettingsTareas {
public:
    static QCoro::Task<void> cambiar(QPointer<CurrencySettingsState> estado,
                                     QPointer<TenantSettingsProvider> settings, QString code) {
        std::optional<QString> error;
        try {
            if (!settings) throw AppException(QStringLiteral("La configuración no está disponible."));
            co_await settings->setCurrency(code);
        } catch (...) {
            error = mensajeDeError(std::current_exception());
            qCInfo(lcUi).noquote() << "No se cambió la moneda:" << *error;
        }
        if (!estado) co_return;
        estado->m_guardando = false;
        estado->m_error = error;
        emit estado->changed();
    }
};

void CurrencySettingsState::cambiarA(const QString &code) {
    if (!pideConfirmacion(code)) return;
    m_guardando = true;
    m_error.reset();
    emit changed();
    CurrencySettingsTareas::cambiar(QPointer<CurrencySettingsState>(this), m_settings, code);
}
