/*
 * Turns the counted cash into one request to open the selected branch's drawer, and settles the
 * outcome when the reply does not tell it. abrir() checks the guards, chooses between breakdown
 * and amount and starts enviar(), which runs the request through m_envio and hands a failure to
 * m_incierto with a check that reloads the drawer. abierta() goes out on a direct success or when
 * m_incierto signals hallado.
 */
#include "features/cash_session/open_cash_session_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "features/branch/branch_provider.h"
#include "features/cash_session/cash_session_provider.h"
#include "features/cash_session/conteo_de_caja.h"

#include <QCoro/QCoroTask>

namespace {

// The drawer is open when the branch's drawer, reloaded, is.
QCoro::Task<bool> abiertaEnElServidor(QPointer<CashSessionProvider> cajas, QString branchId) {
    if (!cajas) throw AppException(QStringLiteral("La caja ya no está disponible"));
    QCoro::Task<void> carga = cajas->loadCurrent(branchId);
    co_await std::move(carga);
    // Tested again after the wait: the provider may be gone, or may have moved to another branch,
    // whose open drawer proves nothing about this one.
    co_return cajas && cajas->branchId() == branchId && cajas->abierta();
}

QCoro::Task<void> abrirLaCaja(QPointer<CashSessionProvider> cajas, QString branchId,
                              std::optional<DesgloseDeCaja> breakdown, std::optional<double> amount) {
    if (!cajas) throw AppException(QStringLiteral("La caja ya no está disponible"));
    co_await cajas->open(std::move(branchId), std::move(breakdown), amount);
}

} // namespace

QCoro::Task<void> OpenCashSessionState::enviar(QString branchId, std::optional<DesgloseDeCaja> breakdown,
                                               std::optional<double> amount) {
    // branchId is copied, not moved, because the check below needs it again.
    auto envio = m_envio.correr(abrirLaCaja(m_cajas, branchId, std::move(breakdown), amount));
    const Respuesta<void> r = co_await std::move(envio);
    if (r.fallo()) qCInfo(lcApi).noquote() << "No se pudo abrir la caja:" << r.error();
    if (!r.vigente()) co_return;
    ResultadoIncierto::Comprobacion comprobar = [cajas = m_cajas, branchId]() {
        return abiertaEnElServidor(cajas, branchId);
    };
    // Only a failure that trasFallo() does not take on becomes the error text.
    if (r.fallo() && !m_incierto->trasFallo(r.fallo(), std::move(comprobar))) m_error = r.error();
    emit changed();
    if (!r.fallo()) emit abierta();
}

OpenCashSessionState::OpenCashSessionState(QObject *parent)
    : QObject(parent), m_incierto(new ResultadoIncierto(this)) {
    connect(m_incierto, &ResultadoIncierto::changed, this, &OpenCashSessionState::changed);
    connect(m_incierto, &ResultadoIncierto::hallado, this, &OpenCashSessionState::abierta);
    connect(&m_envio, &Envio::changed, this, &OpenCashSessionState::changed);
}
OpenCashSessionState::~OpenCashSessionState() = default;

QString OpenCashSessionState::textoSinMonto() {
    return QStringLiteral("Escribe cuánto hay en la caja, o cuenta los billetes.");
}

void OpenCashSessionState::setCajas(CashSessionProvider *cajas) {
    if (m_cajas == cajas) return;
    m_cajas = cajas;
    emit changed();
}

void OpenCashSessionState::setBranches(BranchProvider *branches) {
    if (m_branches == branches) return;
    m_branches = branches;
    emit changed();
}

void OpenCashSessionState::setConteo(ConteoDeCajaState *conteo) {
    if (m_conteo == conteo) return;
    m_conteo = conteo;
    emit changed();
}

void OpenCashSessionState::abrir() {
    if (ocupado() || !m_cajas || !m_conteo || m_incierto->bloqueaEnvio()) return;
    if (!m_branches || !m_branches->selectedBranchId()) {
        m_error = QStringLiteral("Elige una sucursal antes de abrir la caja.");
        emit changed();
        return;
    }
    const MontoDeCaja monto = m_conteo->monto();
    std::optional<DesgloseDeCaja> breakdown;
    std::optional<double> amount;
    if (monto.breakdown()) {
        breakdown = monto.breakdown();
    } else {
        // A missing total has two causes: nothing entered, which sends 0, and unreadable text,
        // which stops here. Text left over from typing does not count in count mode, so with no
        // counts 0 is sent.
        const bool escribioAlgo =
            m_conteo->modo() == ModoDeConteo::Escribir && !m_conteo->textoDelTotal().trimmed().isEmpty();
        if (!monto.total() && escribioAlgo) {
            m_error = textoSinMonto();
            emit changed();
            return;
        }
        amount = monto.total().value_or(0.0);
    }
    // The earlier error and uncertain outcome are cleared first, so neither is taken for the
    // result of the new request.
    m_error.clear();
    m_incierto->olvidar();
    emit changed();
    enviar(*m_branches->selectedBranchId(), std::move(breakdown), amount);
}
