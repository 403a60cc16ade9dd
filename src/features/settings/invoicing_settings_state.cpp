/*
 * Loads the electronic invoicing configuration into editable fields and sends the edited fields
 * back. A load fills both m_config, the last configuration received, and the working fields; the
 * setters touch only the working fields, so the card's text and the secret's hint follow the
 * received configuration and not what is being typed. A save needs a successful load first, and
 * cargar() and guardar() check m_carga and m_guardado so that they do not overlap.
 */
#include "features/settings/invoicing_settings_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "features/invoicing/invoice_provider.h"

#include <QCoro/QCoroTask>

InvoicingSettingsState::InvoicingSettingsState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("la facturación electrónica")) {
    // What m_carga starts goes through cargar(), so it meets the same guards as a call from the
    // page.
    m_carga.alCargar([this] { cargar(); });
    m_carga.esperarLaPrimera();
    connect(&m_carga, &EstadoDeCarga::changed, this, &InvoicingSettingsState::changed);
    // ocupado is notified by changed: without this forwarding, a binding to it would miss the
    // start and end of a save.
    connect(&m_guardado, &Envio::changed, this, &InvoicingSettingsState::changed);
}

InvoicingSettingsState::InvoicingSettingsState(InvoiceProvider &facturas, QObject *parent)
    : InvoicingSettingsState(parent) {
    m_facturas = &facturas;
}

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

namespace {

// As this is a coroutine, the throw does not leave the call: it is kept in the task and comes out
// where the task is awaited, so a missing provider ends like any other failed load.
QCoro::Task<InvoicingConfigModel> leerFacturacion(QPointer<InvoiceProvider> facturas) {
    if (!facturas) throw AppException(QStringLiteral("La facturación no está disponible."));
    co_return co_await facturas->getConfig();
}

QCoro::Task<InvoicingConfigModel> guardarFacturacion(QPointer<InvoiceProvider> facturas,
                                                     CambioDeFacturacion cambio) {
    if (!facturas) throw AppException(QStringLiteral("La facturación no está disponible."));
    co_return co_await facturas->updateConfig(std::move(cambio));
}

} // namespace

QCoro::Task<void> InvoicingSettingsState::leer() {
    // The fields take the configuration before the page says it is loaded and shows them.
    auto lectura = m_carga.correr<InvoicingConfigModel>(
        leerFacturacion(m_facturas), [this](const InvoicingConfigModel &c) {
            m_config = c;
            m_sandbox = c.sandbox();
            m_activa = c.active();
            m_clientId = c.factusClientId().value_or(QString());
            m_rango = c.factusNumberingRangeId().value_or(QString());
        });
    co_await std::move(lectura);
}

QCoro::Task<void> InvoicingSettingsState::enviar(CambioDeFacturacion cambio) {
    auto guardado = m_guardado.correr(guardarFacturacion(m_facturas, std::move(cambio)));
    const Respuesta<InvoicingConfigModel> r = co_await std::move(guardado);
    // Logged before the check for a current reply, so a failure that nobody is shown still leaves
    // a trace.
    if (r.fallo()) qCInfo(lcUi).noquote() << "No se guardó la facturación electrónica:" << r.error();
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        emit aviso(r.error());
        co_return;
    }
    // Only m_config is replaced; the fields keep what was typed. A client id typed as " 123 " was
    // sent as "123" and still shows its spaces.
    m_config = *r.siVigente();
    emit changed();
    emit secretoGuardado();
    emit aviso(QStringLiteral("Configuración guardada"));
}

void InvoicingSettingsState::cargar() {
    // A second load would overwrite edits not yet saved, so a success closes this path.
    if (m_carga.laUltimaCorre() || m_carga.cargado() || m_guardado.ocupado()) return;
    // The task can be dropped: a QCoro task starts when called and runs on after its handle is
    // gone.
    leer();
}

void InvoicingSettingsState::guardar(const QString &secreto) {
    if (!m_carga.cargado() || m_guardado.ocupado()) return;
    // The request copies the fields now, so edits made while it runs are not part of it.
    CambioDeFacturacion cambio;
    cambio.active = m_activa;
    cambio.sandbox = m_sandbox;
    cambio.factusClientId = m_clientId.trimmed();
    cambio.factusNumberingRangeId = m_rango.trimmed();
    const QString secretoRecortado = secreto.trimmed();
    if (!secretoRecortado.isEmpty()) cambio.factusClientSecret = secretoRecortado;
    enviar(std::move(cambio));
}
