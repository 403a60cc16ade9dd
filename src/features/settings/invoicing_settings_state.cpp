#include "features/settings/invoicing_settings_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "features/invoicing/invoice_provider.h"

#include <QCoro/QCoroTask>

InvoicingSettingsState::InvoicingSettingsState(QObject *parent) : QObject(parent) {}

InvoicingSettingsState::InvoicingSettingsState(InvoiceProvider &facturas, QObject *parent)
    : QObject(parent), m_facturas(&facturas) {}

InvoicingSettingsState::~InvoicingSettingsState() = default;

void InvoicingSettingsState::setFacturas(InvoiceProvider *facturas) {
    if (m_facturas == facturas) return;
    m_facturas = facturas;
    emit changed();
}

void InvoicingSettingsState::setSandbox(bool v) {
    if (m_sandbox == v) return;
    m_sandbox = v;
    emit changed();
}
void InvoicingSettingsState::setActiva(bool v) {
    if (m_activa == v) return;
    m_activa = v;
    emit changed();
}
void InvoicingSettingsState::setClientId(const QString &v) {
    if (m_clientId == v) return;
    m_clientId = v;
    emit changed();
}
void InvoicingSettingsState::setRango(const QString &v) {
    if (m_rango == v) return;
    m_rango = v;
    emit changed();
}

QString InvoicingSettingsState::textoDeLaTarjeta() const {
    return tieneCredenciales()
               ? QStringLiteral("Credenciales guardadas. Deja el campo de secreto vacío para conservarlas.")
               : QStringLiteral("Aún no hay credenciales de Factus configuradas — la facturación DIAN no "
                                "estará disponible hasta que se guarden y se active abajo.");
}

QString InvoicingSettingsState::pistaDelSecreto() const {
    return tieneCredenciales() ? QStringLiteral("(sin cambios)") : QString();
}

class InvoicingSettingsTareas {
public:
    static QCoro::Task<void> cargar(QPointer<InvoicingSettingsState> estado,
                                    QPointer<InvoiceProvider> facturas) {
        std::optional<InvoicingConfigModel> config;
        QString error;
        try {
            if (!facturas) throw AppException(QStringLiteral("La facturación no está disponible."));
            config = co_await facturas->getConfig();
        } catch (...) {
            error = mensajeDeError(std::current_exception());
            qCInfo(lcUi).noquote() << "No se pudo cargar la facturación electrónica:" << error;
        }
        if (!estado) co_return;
        estado->m_cargaEnCurso = false;
        estado->m_cargando = false;
        if (config) {
            estado->m_config = config;
            estado->m_sandbox = config->sandbox();
            estado->m_activa = config->active();
            estado->m_clientId = config->factusClientId().value_or(QString());
            estado->m_rango = config->factusNumberingRangeId().value_or(QString());
            estado->m_cargado = true;
        } else {
            estado->m_errorDeCarga = error;
        }
        emit estado->changed();
    }

    static QCoro::Task<void> guardar(QPointer<InvoicingSettingsState> estado,
                                     QPointer<InvoiceProvider> facturas, CambioDeFacturacion cambio) {
        std::optional<InvoicingConfigModel> config;
        QString error;
        try {
            if (!facturas) throw AppException(QStringLiteral("La facturación no está disponible."));
            config = co_await facturas->updateConfig(std::move(cambio));
        } catch (...) {
            error = mensajeDeError(std::current_exception());
            qCInfo(lcUi).noquote() << "No se guardó la facturación electrónica:" << error;
        }
        if (!estado) co_return;
        estado->m_guardando = false;
        if (config) estado->m_config = config;
        emit estado->changed();
        if (config) {
            emit estado->secretoGuardado();
            emit estado->aviso(QStringLiteral("Configuración guardada"));
        } else {
            emit estado->aviso(error);
        }
    }
};

void InvoicingSettingsState::cargar() {
    if (m_cargaEnCurso || m_cargado || m_guardando) return;
    m_cargaEnCurso = true;
    m_cargando = true;
    m_errorDeCarga.reset();
    emit changed();
    InvoicingSettingsTareas::cargar(QPointer<InvoicingSettingsState>(this), m_facturas);
}

void InvoicingSettingsState::guardar(const QString &secreto) {
    if (!m_cargado || m_guardando) return;
    CambioDeFacturacion cambio;
    cambio.active = m_activa;
    cambio.sandbox = m_sandbox;
    cambio.factusClientId = m_clientId.trimmed();
    cambio.factusNumberingRangeId = m_rango.trimmed();
    const QString secretoRecortado = secreto.trimmed();
    if (!secretoRecortado.isEmpty()) cambio.factusClientSecret = secretoRecortado;
    m_guardando = true;
    emit changed();
    InvoicingSettingsTareas::guardar(QPointer<InvoicingSettingsState>(this), m_facturas, std::move(cambio));
}
