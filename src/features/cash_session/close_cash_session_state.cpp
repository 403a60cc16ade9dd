#include "features/cash_session/close_cash_session_state.h"

#include "core/app_exceptions.h"
#include "core/logging.h"
#include "core/money.h"
#include "features/cash_session/cash_session_provider.h"
#include "features/cash_session/conteo_de_caja.h"
#include "features/cash_session/open_cash_session_state.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>

class CloseCashSessionTareas {
public:
    static QCoro::Task<void> resumen(QPointer<CloseCashSessionState> estado,
                                     QPointer<CashSessionProvider> cajas, QString id) {
        try {
            CashSessionSummaryModel r = co_await cajas->getSummary(std::move(id));
            if (!estado) co_return;
            estado->m_resumen = std::move(r);
            emit estado->changed();
        } catch (...) {
            qCInfo(lcApi).noquote() << "No se pudo leer el cuadre de caja:"
                                    << mensajeDeError(std::current_exception());
        }
    }

    static QCoro::Task<void> cerrar(QPointer<CloseCashSessionState> estado,
                                    QPointer<CashSessionProvider> cajas,
                                    std::optional<DesgloseDeCaja> breakdown, std::optional<double> amount,
                                    QString esperada) {
        std::exception_ptr fallo;
        QString id;
        // The drawer being closed, to look for after a lost reply.
        const QString abierta = cajas->currentId();
        const QString branchId = cajas->branchId();
        try {
            const CashSessionProvider::Cierre cierre =
                co_await cajas->close(std::move(breakdown), amount, std::move(esperada));
            id = cierre.sessionId;
        } catch (...) {
            fallo = std::current_exception();
            qCInfo(lcApi).noquote() << "No se pudo cerrar la caja:" << mensajeDeError(fallo);
        }
        if (!estado) co_return;
        estado->m_ocupado = false;
        estado->m_cerrandoId = abierta;
        ResultadoIncierto::Comprobacion comprobar = [cajas, branchId, abierta]() {
            return cerradaEnElServidor(cajas, branchId, abierta);
        };
        if (fallo && !estado->m_incierto->trasFallo(fallo, std::move(comprobar)))
            estado->m_error = mensajeDeError(fallo);
        emit estado->changed();
        if (!fallo) emit estado->cerrada(id);
    }

    // The drawer is closed when the branch's drawer, reloaded, is no longer that one.
    static QCoro::Task<bool> cerradaEnElServidor(QPointer<CashSessionProvider> cajas, QString branchId,
                                                 QString sessionId) {
        if (!cajas || sessionId.isEmpty())
            throw AppException(QStringLiteral("La caja ya no está disponible"));
        QCoro::Task<void> carga = cajas->loadCurrent(branchId);
        co_await std::move(carga);
        co_return cajas && cajas->branchId() == branchId && cajas->currentId() != sessionId;
    }
};

CloseCashSessionState::CloseCashSessionState(QObject *parent)
    : QObject(parent), m_incierto(new ResultadoIncierto(this)) {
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
    CloseCashSessionTareas::resumen(this, m_cajas, m_sesion);
}

void CloseCashSessionState::cerrar() {
    if (!puedeCerrar() || !m_cajas) return;
    const MontoDeCaja monto = m_conteo->monto();
    std::optional<DesgloseDeCaja> breakdown;
    std::optional<double> amount;
    if (monto.breakdown())
        breakdown = monto.breakdown();
    else
        amount = monto.total();
    // The drawer this page was opened for; without a summary load, the one held now.
    const QString esperada = m_sesion.isEmpty() && m_cajas->current() ? m_cajas->current()->id() : m_sesion;
    m_ocupado = true;
    m_error.clear();
    m_incierto->olvidar();
    emit changed();
    CloseCashSessionTareas::cerrar(this, m_cajas, std::move(breakdown), amount, esperada);
}
