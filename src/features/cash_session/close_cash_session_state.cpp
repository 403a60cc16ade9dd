/*
 * Reads the drawer's summary, sends the close and settles what happened when the send fails.
 * cargarResumen notes the session id in m_sesion and leerResumen fills m_resumen; cerrar then
 * takes the amount from m_conteo and hands that same id to enviar as the expected drawer. cerrada
 * is emitted either from the reply or when m_incierto reports that its check found the drawer
 * closed. Changes in the load, the send, the count and m_incierto are forwarded as changed,
 * because the page's properties are computed from them.
 */
#include "features/cash_session/close_cash_session_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "core/money.h"
#include "features/cash_session/cash_session_provider.h"
#include "features/cash_session/conteo_de_caja.h"
#include "features/cash_session/open_cash_session_state.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>

namespace {

QCoro::Task<CashSessionSummaryModel> leerElCuadre(QPointer<CashSessionProvider> cajas, QString id) {
    if (!cajas) throw AppException(QStringLiteral("La caja ya no está disponible"));
    co_return co_await cajas->getSummary(std::move(id));
}

QCoro::Task<CashSessionProvider::Cierre> cerrarLaCaja(QPointer<CashSessionProvider> cajas,
                                                      std::optional<DesgloseDeCaja> breakdown,
                                                      std::optional<double> amount, QString esperada) {
    if (!cajas) throw AppException(QStringLiteral("La caja ya no está disponible"));
    co_return co_await cajas->close(std::move(breakdown), amount, std::move(esperada));
}

// The drawer is closed when the branch's drawer, reloaded, is no longer that one.
QCoro::Task<bool> cerradaEnElServidor(QPointer<CashSessionProvider> cajas, QString branchId,
                                      QString sessionId) {
    // An empty id would differ from the id of any drawer held after the reload and so pass for a
    // closed one.
    if (!cajas || sessionId.isEmpty()) throw AppException(QStringLiteral("La caja ya no está disponible"));
    // An exception from this reload goes on to the caller, so a failed check is not mistaken for
    // an answer.
    QCoro::Task<void> carga = cajas->loadCurrent(branchId);
    co_await std::move(carga);
    // If the provider was destroyed or moved to another branch during the reload, the answer is
    // false: its current id would then say nothing about this drawer.
    co_return cajas && cajas->branchId() == branchId && cajas->currentId() != sessionId;
}

} // namespace

QCoro::Task<void> CloseCashSessionState::leerResumen(QString id) {
    auto lectura = m_carga.correr(leerElCuadre(m_cajas, std::move(id)));
    Respuesta<CashSessionSummaryModel> r = co_await std::move(lectura);
    // A reading that is not ok leaves a summary already held in place.
    if (!r.ok()) co_return;
    m_resumen = std::move(*r.siVigente());
    emit changed();
}

QCoro::Task<void> CloseCashSessionState::enviar(std::optional<DesgloseDeCaja> breakdown,
                                                std::optional<double> amount, QString esperada) {
    // The drawer being closed, to look for after a lost reply.
    const QString abierta = m_cajas->currentId();
    // Taken before the send, so a later check reloads the branch of this close even if the
    // provider has changed branch by then.
    const QString branchId = m_cajas->branchId();
    auto envio = m_envio.correr(cerrarLaCaja(m_cajas, std::move(breakdown), amount, std::move(esperada)));
    const Respuesta<CashSessionProvider::Cierre> r = co_await std::move(envio);
    if (r.fallo()) qCInfo(lcApi).noquote() << "No se pudo cerrar la caja:" << r.error();
    if (!r.vigente()) co_return;
    // Set before trasFallo, because the hallado handler emits cerrada with this id.
    m_cerrandoId = abierta;
    ResultadoIncierto::Comprobacion comprobar = [cajas = m_cajas, branchId, abierta]() {
        return cerradaEnElServidor(cajas, branchId, abierta);
    };
    // When trasFallo returns true it has taken charge of the failure, and m_error stays empty as
    // cerrar left it; otherwise the error is shown as it came.
    if (r.fallo() && !m_incierto->trasFallo(r.fallo(), std::move(comprobar))) m_error = r.error();
    emit changed();
    if (!r.fallo()) emit cerrada(r.siVigente()->sessionId);
}

CloseCashSessionState::CloseCashSessionState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("el cuadre de caja")), m_incierto(new ResultadoIncierto(this)) {
    m_carga.alCargar([this] { cargarResumen(); });
    connect(&m_carga, &EstadoDeCarga::changed, this, &CloseCashSessionState::changed);
    connect(&m_envio, &Envio::changed, this, &CloseCashSessionState::changed);
    connect(m_incierto, &ResultadoIncierto::changed, this, &CloseCashSessionState::changed);
    connect(m_incierto, &ResultadoIncierto::hallado, this, [this] { emit cerrada(m_cerrandoId); });
}
CloseCashSessionState::~CloseCashSessionState() = default;

QString CloseCashSessionState::textoSinMonto() {
    return OpenCashSessionState::textoSinMonto();
}

void CloseCashSessionState::setCajas(CashSessionProvider *cajas) {
    if (m_cajas == cajas) return;
    m_cajas = cajas;
    emit changed();
}

void CloseCashSessionState::setConteo(ConteoDeCajaState *conteo) {
    if (m_conteo == conteo) return;
    // Without this, a replaced count would go on raising changed here.
    disconnect(m_deConteo);
    m_conteo = conteo;
    if (conteo)
        m_deConteo = connect(conteo, &ConteoDeCajaState::changed, this, &CloseCashSessionState::changed);
    emit changed();
}

QVariantList CloseCashSessionState::filasDelResumen() const {
    QVariantList out;
    if (!m_resumen) return out;
    auto fila = [&out](const QString &etiqueta, double monto) {
        out.push_back(QVariantMap{{QStringLiteral("etiqueta"), etiqueta},
                                  {QStringLiteral("monto"), Money::format(monto)}});
    };
    fila(QStringLiteral("Apertura"), m_resumen->openingAmount);
    for (const CashSessionMethodAmount &m : m_resumen->byMethod)
        fila(QStringLiteral("Ventas ") + m.method, m.amount);
    return out;
}

QString CloseCashSessionState::totalVentas() const {
    return m_resumen ? Money::format(m_resumen->totalSales) : QString();
}

QString CloseCashSessionState::esperado() const {
    return m_resumen ? Money::format(m_resumen->expectedCash) : QString();
}

bool CloseCashSessionState::hayTotal() const {
    return m_conteo && m_conteo->monto().total().has_value();
}

void CloseCashSessionState::cargarResumen() {
    if (!m_cajas || !m_cajas->current()) return;
    m_sesion = m_cajas->current()->id();
    leerResumen(m_sesion);
}

void CloseCashSessionState::cerrar() {
    // puedeCerrar includes hayTotal, which is false without a count, so m_conteo can be used
    // below.
    if (!puedeCerrar() || !m_cajas) return;
    const MontoDeCaja monto = m_conteo->monto();
    std::optional<DesgloseDeCaja> breakdown;
    std::optional<double> amount;
    // Just one of the two is sent: with a breakdown, amount stays empty even though monto also has
    // a total.
    if (monto.breakdown())
        breakdown = monto.breakdown();
    else
        amount = monto.total();
    // The drawer this page was opened for; without a summary load, the one held now.
    const QString esperada = m_sesion.isEmpty() && m_cajas->current() ? m_cajas->current()->id() : m_sesion;
    // The previous attempt is cleared before enviar, which starts running at the call; clearing
    // afterwards could wipe its outcome.
    m_error.clear();
    m_incierto->olvidar();
    emit changed();
    enviar(std::move(breakdown), amount, esperada);
}
