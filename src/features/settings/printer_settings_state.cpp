/*
 * Links the printer cards to the settings kept on this computer and to the printing service.
 * PrinterSettingsState builds a store and a service over the same preferences and offers them to
 * the cards. Each card copies its saved setting into its fields, asks for the installed printers
 * and counts as loaded when that listing ends; saving writes the fields back through the page.
 * Loading waits until QML has completed the card and the page has its preferences. Listings and
 * test prints report through m_pasos, and a result that is no longer current leaves the card
 * untouched.
 */
#include "features/settings/printer_settings_state.h"

#include "core/app_exceptions.h"
#include "core/carga.h"
#include "core/logging.h"
#include "core/platform/preferencias_del_equipo.h"
#include "core/printing/printer_service.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Completes log messages, as in "No se guardó la impresora de cocina".
QString cualEs(PrinterSettingsState::Impresora cual) {
    return cual == PrinterSettingsState::Cocina ? QStringLiteral("de cocina") : QStringLiteral("de recibos");
}

} // namespace

PrinterSettingsState::PrinterSettingsState(QObject *parent) : QObject(parent) {}

PrinterSettingsState::PrinterSettingsState(Preferencias &preferencias, QObject *parent) : QObject(parent) {
    usar(preferencias);
}

PrinterSettingsState::~PrinterSettingsState() = default;

PreferenciasDelEquipo *PrinterSettingsState::preferencias() const {
    return m_preferenciasQml;
}

void PrinterSettingsState::setPreferencias(PreferenciasDelEquipo *preferencias) {
    if (m_preferenciasQml == preferencias) return;
    m_preferenciasQml = preferencias;
    // The store and service are ready before changed is emitted, so whoever reacts to it already
    // finds listo() true.
    if (preferencias) usar(preferencias->preferencias());
    emit changed();
}

// Both are replaced together so that they read the same preferences. A listing in progress holds
// the former service and finishes with it.
void PrinterSettingsState::usar(Preferencias &preferencias) {
    m_store = std::make_unique<PrinterConfigStore>(preferencias);
    m_servicio = std::make_shared<PrinterService>(preferencias);
}

std::optional<PrinterConfig> PrinterSettingsState::cargar(Impresora cual) const {
    if (!m_store) return std::nullopt;
    // Only AppException means a damaged value here; any other exception passes on to the caller.
    try {
        return cual == Cocina ? m_store->loadKitchenConfig() : m_store->loadReceiptConfig();
    } catch (const AppException &e) {
        // A damaged value must not leave the card loading for ever: it opens with the defaults, and
        // saving it writes a readable setting over the damaged one.
        qCWarning(lcPrinting).noquote() << "Impresora" << cualEs(cual) << "ilegible:" << e.message();
        return std::nullopt;
    }
}

void PrinterSettingsState::guardar(Impresora cual, const PrinterConfig &config) {
    // Throws instead of returning quietly, because the card says "Guardado" whenever this call
    // returns normally.
    if (!m_store) throw AppException(QStringLiteral("Las preferencias de este equipo no están disponibles."));
    if (cual == Cocina)
        m_store->saveKitchenConfig(config);
    else
        m_store->saveReceiptConfig(config);
}

QCoro::Task<void> PrinterSettingsState::probar(Impresora cual) {
    // This is not a coroutine, as it returns the service's task without awaiting it. The exception
    // therefore leaves the call at once and is not stored in a task; the card's probar() wraps the
    // call for that reason.
    if (!m_servicio)
        throw PrinterException(QStringLiteral("Las preferencias de este equipo no están disponibles."));
    if (cual == Cocina) return m_servicio->printKitchenTicket({}, 0, QStringLiteral("PRUEBA"));
    const QJsonObject recibo{{QStringLiteral("orderNumber"), 0},
                             {QStringLiteral("tableName"), QStringLiteral("PRUEBA")},
                             {QStringLiteral("waiterName"), QStringLiteral("-")},
                             {QStringLiteral("lines"), QJsonArray()},
                             {QStringLiteral("total"), QStringLiteral("0.00")},
                             {QStringLiteral("payments"), QJsonArray()}};
    return m_servicio->printReceipt(recibo);
}

QCoro::Task<QStringList> PrinterSettingsState::instaladas() {
    if (!m_servicio) co_return QStringList();
    // The service is held for the listing's length: the page may close while the system answers.
    const std::shared_ptr<PrinterService> servicio = m_servicio;
    co_return co_await servicio->listInstalledPrinters();
}

// A listing that fails leaves the choice empty: the card is still shown and can be saved.
QCoro::Task<void> PrinterConfigCardState::listar(QCoro::Task<QStringList> lista) {
    auto listado = m_pasos.enLaMismaSesion(std::move(lista));
    const Respuesta<QStringList> r = co_await std::move(listado);
    if (r.fallo()) qCWarning(lcPrinting).noquote() << "No se listaron las impresoras:" << r.error();
    if (!r.vigente()) co_return;
    // A failed listing has no value to take, so the list is emptied and the card still becomes
    // loaded.
    m_instaladas = r.siVigente() ? *r.siVigente() : QStringList();
    m_cargada = true;
    emit changed();
}

QCoro::Task<void> PrinterConfigCardState::imprimirPrueba(QCoro::Task<void> impresion) {
    auto prueba = m_pasos.correr(std::move(impresion));
    const Respuesta<void> r = co_await std::move(prueba);
    if (r.fallo()) qCInfo(lcPrinting).noquote() << "La prueba de impresión falló:" << r.error();
    // The notice needs a current result, while the log line above is written for a stale failure
    // too.
    if (r.vigente()) emit aviso(r.fallo() ? r.error() : QStringLiteral("Prueba enviada"));
}

PrinterConfigCardState::PrinterConfigCardState(QObject *parent) : QObject(parent), m_pasos(this) {}

// No load starts here. The QML engine calls componentComplete() only on objects it creates, so
// whoever builds a card in C++ calls cargar().
PrinterConfigCardState::PrinterConfigCardState(PrinterSettingsState &ajustes,
                                               PrinterSettingsState::Impresora impresora, QObject *parent)
    : QObject(parent), m_ajustes(&ajustes), m_impresora(impresora), m_pasos(this) {}

PrinterConfigCardState::~PrinterConfigCardState() = default;

void PrinterConfigCardState::setAjustes(PrinterSettingsState *ajustes) {
    if (m_ajustes == ajustes) return;
    m_ajustes = ajustes;
    emit changed();
    // A page handed over after creation still loads its card.
    if (m_completa) cargar();
}

// QML promises no order for setting properties, so loading waits until all have their values.
// Sooner, a receipts card could read the kitchen's setting, since Cocina is the initial value of
// m_impresora.
void PrinterConfigCardState::componentComplete() {
    m_completa = true;
    cargar();
}

// To be set before the load: a later change moves the texts, saves and tests to the other printer,
// while the fields keep what was loaded.
void PrinterConfigCardState::setImpresora(PrinterSettingsState::Impresora impresora) {
    if (m_impresora == impresora) return;
    m_impresora = impresora;
    emit changed();
}

QString PrinterConfigCardState::titulo() const {
    return m_impresora == PrinterSettingsState::Cocina ? QStringLiteral("Impresora de cocina")
                                                       : QStringLiteral("Impresora de recibos");
}

QString PrinterConfigCardState::descripcion() const {
    return m_impresora == PrinterSettingsState::Cocina
               ? QStringLiteral("La comanda: qué preparar, sin precios. Sale sola cuando entra un pedido, en "
                                "el equipo que tenga abierta la pantalla de Cocina.")
               : QStringLiteral(
                     "El recibo del cliente, con precios y total. Sale solo al terminar de cobrar, "
                     "en el equipo donde se cobra.");
}

QStringList PrinterConfigCardState::transportes() {
    return {QStringLiteral("Red (WiFi/LAN)"), QStringLiteral("USB (Windows)")};
}

void PrinterConfigCardState::setTransporte(int indice) {
    // Without this check, -1, the index of a ComboBox with nothing chosen, would count as network.
    if (indice != 0 && indice != 1) return;
    const PrinterTransportType tipo =
        indice == 1 ? PrinterTransportType::windowsUsb : PrinterTransportType::network;
    if (m_transporte == tipo) return;
    m_transporte = tipo;
    emit changed();
}

void PrinterConfigCardState::setHost(const QString &host) {
    if (m_host == host) return;
    m_host = host;
    emit changed();
}

// Kept as typed and turned into a number only by configuracion(), so a half-written port is not
// corrected under the user's hands.
void PrinterConfigCardState::setPuerto(const QString &puerto) {
    if (m_puerto == puerto) return;
    m_puerto = puerto;
    emit changed();
}

void PrinterConfigCardState::setPapel(int papel) {
    if ((papel != 58 && papel != 80) || m_papel == papel) return;
    m_papel = papel;
    emit changed();
}

int PrinterConfigCardState::indiceDeInstalada() const {
    // The name must match exactly. A saved printer that is no longer installed gives -1, yet its
    // name stays in m_nombre and is saved again until another is chosen.
    return m_nombre ? int(m_instaladas.indexOf(*m_nombre)) : -1;
}

// " 631 " gives 631; an empty text fails to parse and gives 9100; "70000" parses but is out of
// range and also gives 9100.
int PrinterConfigCardState::puertoDe(const QString &texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok, 10);
    // Outside the range of TCP ports a number is a typo: it must not reach the printer truncated into
    // some other port.
    return ok && n >= 1 && n <= 65535 ? n : 9100;
}

PrinterConfig PrinterConfigCardState::configuracion() const {
    // The values go by position, so they must follow the order PrinterConfig declares.
    return PrinterConfig{m_transporte, m_host.trimmed(), puertoDe(m_puerto), m_nombre, m_papel};
}

void PrinterConfigCardState::cargar() {
    if (m_empezada) return;
    // Checked before m_empezada is set, so an attempt without preferences does not use up the only
    // load and a later one can succeed.
    if (!m_ajustes || !m_ajustes->listo()) {
        qCWarning(lcPrinting) << "Tarjeta de impresora sin preferencias del equipo";
        return;
    }
    m_empezada = true;
    // With no saved setting the fields keep their initial values: network, port 9100 and 80 mm
    // paper.
    if (const std::optional<PrinterConfig> guardada = m_ajustes->cargar(m_impresora)) {
        // The members are assigned directly, not through the setters, so changed is emitted once,
        // when the whole setting is in place.
        m_transporte = guardada->transport;
        m_host = guardada->host.value_or(QString());
        m_puerto = QString::number(guardada->port);
        // Any width but 58 prints on 80 mm paper, so that is what the choice shows.
        m_papel = guardada->paperWidthMm == 58 ? 58 : 80;
        m_nombre = guardada->windowsPrinterName;
        emit changed();
    }
    // Asked for even when nothing was saved, because the end of the listing is what sets
    // m_cargada.
    listar(m_ajustes->instaladas());
}

void PrinterConfigCardState::elegirInstalada(int indice) {
    if (indice < 0 || indice >= m_instaladas.size()) return;
    m_nombre = m_instaladas.at(indice);
    emit changed();
}

void PrinterConfigCardState::guardar() {
    QString aviso = QStringLiteral("Guardado");
    // Every failure becomes a notice: Qt does not support exceptions that escape into its event
    // handling, and this method is called from QML.
    try {
        if (!m_ajustes)
            throw AppException(QStringLiteral("Las preferencias de este equipo no están disponibles."));
        m_ajustes->guardar(m_impresora, configuracion());
    } catch (...) {
        aviso = mensajeDeError(std::current_exception());
        qCWarning(lcPrinting).noquote() << "No se guardó la impresora" << cualEs(m_impresora) << aviso;
    }
    // The local text hides the signal of the same name, hence the explicit this.
    emit this->aviso(aviso);
}

void PrinterConfigCardState::probar() {
    if (!m_ajustes) {
        emit aviso(QStringLiteral("Las preferencias de este equipo no están disponibles."));
        return;
    }
    // The page and printer are passed as parameters, which are copied into the coroutine, and not
    // captured: captures live in the lambda object, which is gone after this statement while the
    // print may still run. The wrapper also turns an exception thrown directly by the page's
    // probar() into a failed task, so imprimirPrueba() reports it like a printing error.
    QCoro::Task<void> impresion = [](QPointer<PrinterSettingsState> ajustes,
                                     PrinterSettingsState::Impresora cual) -> QCoro::Task<void> {
        co_await ajustes->probar(cual);
    }(m_ajustes, m_impresora);
    imprimirPrueba(std::move(impresion));
}
