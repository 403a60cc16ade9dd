#include "features/payments/reparto_de_pago.h"

#include "core/formas_de_pago.h"
#include "core/money.h"

namespace {
const QString kEfectivo = QStringLiteral("CASH");
const QString kSaldo = QStringLiteral("SALDO");

QString enMinusculas(const QString &metodo) {
    return nombreDeFormaDePago(metodo).toLower();
}
} // namespace

ParteDelPago ParteDelPago::deTextos(QString id, QString metodo, const QString &monto, const QString &recibido,
                                    QString nota) {
    ParteDelPago p;
    p.id = std::move(id);
    p.metodo = std::move(metodo);
    p.monto = Money::parse(monto);
    if (p.metodo == kEfectivo) p.recibido = Money::parse(recibido);
    p.nota = std::move(nota);
    return p;
}

RepartoDePago::RepartoDePago(double pendiente, QList<ParteDelPago> partes, double saldoDisponible)
    : m_pendiente(pendiente), m_partes(std::move(partes)), m_saldoDisponible(saldoDisponible) {}

QList<double> RepartoDePago::montos() const {
    QList<double> out;
    if (m_partes.isEmpty()) return out;
    double otros = 0;
    for (qsizetype i = 1; i < m_partes.size(); ++i)
        otros += m_partes[i].monto.value_or(0);
    out.reserve(m_partes.size());
    out << m_pendiente - otros;
    for (qsizetype i = 1; i < m_partes.size(); ++i)
        out << m_partes[i].monto.value_or(0);
    return out;
}

std::optional<QString> RepartoDePago::error() const {
    if (m_pendiente <= kTolerancia) return QStringLiteral("Esta cuenta no tiene nada pendiente por cobrar.");
    if (m_partes.isEmpty()) return QStringLiteral("Elige una forma de pago.");
    for (qsizetype i = 1; i < m_partes.size(); ++i) {
        const std::optional<double> &m = m_partes[i].monto;
        if (!m || *m <= kTolerancia)
            return QStringLiteral("Escribe cuánto se paga con ") + enMinusculas(m_partes[i].metodo) +
                   QStringLiteral(".");
    }
    const QList<double> montos = this->montos();
    if (m_partes.size() >= 2) {
        if (montos[0] < -kTolerancia) {
            double otros = 0;
            for (qsizetype i = 1; i < montos.size(); ++i)
                otros += montos[i];
            return QStringLiteral("Los montos suman ") + Money::format(otros) +
                   QStringLiteral(" y la cuenta es de ") + Money::format(m_pendiente) + QStringLiteral(".");
        }
        if (montos[0] <= kTolerancia)
            return QStringLiteral("No queda nada para ") + enMinusculas(m_partes[0].metodo) +
                   QStringLiteral(": quítala o baja los montos de las otras.");
    }
    double conSaldo = 0;
    for (qsizetype i = 0; i < m_partes.size(); ++i)
        if (m_partes[i].metodo == kSaldo) conSaldo += montos[i];
    if (conSaldo > m_saldoDisponible + kTolerancia)
        return QStringLiteral("El saldo a favor del cliente es de ") + Money::format(m_saldoDisponible) +
               QStringLiteral(".");
    for (qsizetype i = 0; i < m_partes.size(); ++i) {
        const ParteDelPago &p = m_partes[i];
        if (p.metodo != kEfectivo || !p.recibido) continue;
        if (*p.recibido + kTolerancia < montos[i])
            return QStringLiteral("Lo recibido en efectivo (") + Money::format(*p.recibido) +
                   QStringLiteral(") es menos que ") + Money::format(montos[i]) + QStringLiteral(".");
    }
    return std::nullopt;
}

double RepartoDePago::vuelto() const {
    const QList<double> montos = this->montos();
    double out = 0;
    for (qsizetype i = 0; i < m_partes.size(); ++i) {
        const ParteDelPago &p = m_partes[i];
        if (p.metodo == kEfectivo && p.recibido && *p.recibido > montos[i]) out += *p.recibido - montos[i];
    }
    return out;
}

bool RepartoDePago::todoSinCobro() const {
    if (m_partes.isEmpty()) return false;
    for (const ParteDelPago &p : m_partes)
        if (!esSinCobro(p.metodo)) return false;
    return true;
}

QList<PagoAEnviar> RepartoDePago::pagos() const {
    const QList<double> montos = this->montos();
    QList<PagoAEnviar> out;
    out.reserve(m_partes.size());
    for (qsizetype i = 0; i < m_partes.size(); ++i) {
        const ParteDelPago &p = m_partes[i];
        PagoAEnviar pago;
        pago.clientRequestId = p.id;
        pago.method = p.metodo;
        pago.amount = montos[i];
        if (p.metodo == kEfectivo) pago.tenderedAmount = p.recibido;
        if (esSinCobro(p.metodo)) pago.nota = p.nota.trimmed();
        out << pago;
    }
    return out;
}
