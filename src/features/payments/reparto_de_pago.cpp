/*
 * Turns the texts of the charge sheet's rows into a split of the pending amount, checks it and
 * produces the payments to register. Each row becomes a part through deTextos(), and the
 * constructor converts the pending amount and the balance to whole units. montosEnUnidades() is
 * the base of the rest: error(), vuelto(), montos() and pagos() all call it, so what is checked,
 * shown and sent comes from the same integers. pagos() checks nothing itself, so error() has to
 * come back empty first.
 */
#include "features/payments/reparto_de_pago.h"

#include "core/formas_de_pago.h"
#include "core/money.h"

namespace {

// Lowercased because the name lands in the middle of a sentence in error()'s messages.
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
    // Cash handed over is read only for a cash row, so text left in that field after a change of
    // method has no effect.
    if (p.metodo == formas_de_pago::kEfectivo) p.recibido = Money::parse(recibido);
    p.nota = std::move(nota);
    return p;
}

RepartoDePago::RepartoDePago(double pendiente, QList<ParteDelPago> partes, double saldoDisponible)
    : m_pendiente(Money::aUnidadesDeCobro(pendiente)), m_partes(std::move(partes)),
      m_saldoDisponible(Money::aUnidadesDeCobro(saldoDisponible)) {}

namespace {
// A typed amount in whole units; none counts 0.
qint64 unidadesTecleadas(const std::optional<double> &monto) {
    // Counting a blank as 0 lets error() refuse blank, unreadable and zero amounts with one test.
    return monto ? Money::aUnidadesDeCobro(*monto) : 0;
}
} // namespace

// With 100 units pending and later parts of 30 and 20, the result is 50, 30, 20. The first entry
// goes negative when the others exceed the pending amount; it is left so because error() relies on
// the sign.
QList<qint64> RepartoDePago::montosEnUnidades() const {
    QList<qint64> out;
    if (m_partes.isEmpty()) return out;
    qint64 otros = 0;
    for (qsizetype i = 1; i < m_partes.size(); ++i)
        otros = Money::sumaDeUnidades(otros, unidadesTecleadas(m_partes[i].monto));
    out.reserve(m_partes.size());
    out << Money::restaDeUnidades(m_pendiente, otros);
    for (qsizetype i = 1; i < m_partes.size(); ++i)
        out << unidadesTecleadas(m_partes[i].monto);
    return out;
}

QList<double> RepartoDePago::montos() const {
    QList<double> out;
    for (qint64 u : montosEnUnidades())
        out << Money::deUnidadesDeCobro(u);
    return out;
}

// The order matters: the later checks index montos[0], which exists only once an empty list has
// been turned away. A lone part takes the whole pending amount, already known to be positive.
std::optional<QString> RepartoDePago::error() const {
    if (m_pendiente <= 0) return QStringLiteral("Esta cuenta no tiene nada pendiente por cobrar.");
    if (m_partes.isEmpty()) return QStringLiteral("Elige una forma de pago.");
    for (qsizetype i = 1; i < m_partes.size(); ++i) {
        if (unidadesTecleadas(m_partes[i].monto) <= 0)
            return QStringLiteral("Escribe cuánto se paga con ") + enMinusculas(m_partes[i].metodo) +
                   QStringLiteral(".");
    }
    const QList<qint64> montos = montosEnUnidades();
    if (m_partes.size() >= 2) {
        if (montos[0] < 0) {
            qint64 otros = 0;
            for (qsizetype i = 1; i < montos.size(); ++i)
                otros = Money::sumaDeUnidades(otros, montos[i]);
            return QStringLiteral("Los montos suman ") + Money::format(Money::deUnidadesDeCobro(otros)) +
                   QStringLiteral(" y la cuenta es de ") + Money::format(pendiente()) + QStringLiteral(".");
        }
        // Negative was handled above, so this is the exact zero: the other rows cover the whole
        // bill.
        if (montos[0] <= 0)
            return QStringLiteral("No queda nada para ") + enMinusculas(m_partes[0].metodo) +
                   QStringLiteral(": quítala o baja los montos de las otras.");
    }
    // Summed over all balance rows, since two of 60 units would each fit a balance of 100 but
    // together need 120.
    qint64 conSaldo = 0;
    for (qsizetype i = 0; i < m_partes.size(); ++i)
        if (m_partes[i].metodo == formas_de_pago::kSaldo)
            conSaldo = Money::sumaDeUnidades(conSaldo, montos[i]);
    if (conSaldo > m_saldoDisponible)
        return QStringLiteral("El saldo a favor del cliente es de ") + Money::format(saldoDisponible()) +
               QStringLiteral(".");
    for (qsizetype i = 0; i < m_partes.size(); ++i) {
        const ParteDelPago &p = m_partes[i];
        // No readable cash figure means no check here and no change in vuelto().
        if (p.metodo != formas_de_pago::kEfectivo || !p.recibido) continue;
        const qint64 recibido = unidadesTecleadas(p.recibido);
        if (recibido < montos[i])
            return QStringLiteral("Lo recibido en efectivo (") +
                   Money::format(Money::deUnidadesDeCobro(recibido)) + QStringLiteral(") es menos que ") +
                   Money::format(Money::deUnidadesDeCobro(montos[i])) + QStringLiteral(".");
    }
    return std::nullopt;
}

// Each cash part counts alone, and a shortfall never reduces another's change: 50 received for 30
// and 10 for 15 gives 20.
double RepartoDePago::vuelto() const {
    const QList<qint64> montos = montosEnUnidades();
    qint64 out = 0;
    for (qsizetype i = 0; i < m_partes.size(); ++i) {
        const ParteDelPago &p = m_partes[i];
        if (p.metodo != formas_de_pago::kEfectivo || !p.recibido) continue;
        const qint64 recibido = unidadesTecleadas(p.recibido);
        if (recibido > montos[i])
            out = Money::sumaDeUnidades(out, Money::restaDeUnidades(recibido, montos[i]));
    }
    return Money::deUnidadesDeCobro(out);
}

bool RepartoDePago::todoSinCobro() const {
    // Without this an empty split would pass the loop and count as fully closed without money.
    if (m_partes.isEmpty()) return false;
    for (const ParteDelPago &p : m_partes)
        if (!esSinCobro(p.metodo)) return false;
    return true;
}

QList<PagoAEnviar> RepartoDePago::pagos() const {
    const QList<qint64> montos = montosEnUnidades();
    QList<PagoAEnviar> out;
    out.reserve(m_partes.size());
    for (qsizetype i = 0; i < m_partes.size(); ++i) {
        const ParteDelPago &p = m_partes[i];
        PagoAEnviar pago;
        pago.clientRequestId = p.id;
        pago.method = p.metodo;
        pago.amount = Money::deUnidadesDeCobro(montos[i]);
        if (p.metodo == formas_de_pago::kEfectivo && p.recibido)
            pago.tenderedAmount = Money::alCobro(*p.recibido);
        // The note travels only with methods that close the bill without money; on other rows it
        // is dropped.
        if (esSinCobro(p.metodo)) pago.nota = p.nota.trimmed();
        out << pago;
    }
    return out;
}
