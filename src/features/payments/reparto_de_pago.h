#pragma once
#include "core/money.h"
#include "features/orders/orders_provider.h"

#include <QList>
#include <QString>
#include <optional>

// One part of a bill as read from a payment row.
struct ParteDelPago {
    QString id;
    QString metodo;
    // What was typed for this part; none when blank or unreadable. The first part's is never used.
    std::optional<double> monto;
    // The cash handed over, for "CASH" only.
    std::optional<double> recibido;
    QString nota;

    // A row's texts as a person typed them: amounts are read with Money::parse.
    [[nodiscard]] static ParteDelPago deTextos(QString id, QString metodo, const QString &monto,
                                               const QString &recibido, QString nota);

    friend bool operator==(const ParteDelPago &, const ParteDelPago &) = default;
};

// How what is still owed is split over the rows of the charge sheet. A plain value, built again at
// every redraw; nothing is cached, so each value below reads the parts as they are now. Every amount is
// worked in whole units of Money::decimalesDeCobro(): the parts add up to the pending amount exactly,
// the rules compare integers, and each amount sent is rounded to those units (an amount typed with
// finer decimals counts as it rounds).
class RepartoDePago {
public:
    RepartoDePago(double pendiente, QList<ParteDelPago> partes, double saldoDisponible);

    [[nodiscard]] double pendiente() const { return Money::deUnidadesDeCobro(m_pendiente); }
    [[nodiscard]] const QList<ParteDelPago> &partes() const { return m_partes; }
    [[nodiscard]] double saldoDisponible() const { return Money::deUnidadesDeCobro(m_saldoDisponible); }

    // One amount per part: the first takes what the others leave, whatever was typed in it.
    [[nodiscard]] QList<double> montos() const;
    // The same in whole units of Money::decimalesDeCobro(); they add up to the pending amount.
    [[nodiscard]] QList<qint64> montosEnUnidades() const;
    // The first broken rule, in the words the sheet shows; none when the split can be charged.
    [[nodiscard]] std::optional<QString> error() const;
    [[nodiscard]] bool sePuedeCobrar() const { return !error(); }
    // The change due on cash parts handed over above their amount.
    [[nodiscard]] double vuelto() const;
    // Every part closes the bill without money ("CORTESIA" or "NO_PAGO").
    [[nodiscard]] bool todoSinCobro() const;
    // The payments to register, in row order, each amount (and cash handed over) in whole units.
    [[nodiscard]] QList<PagoAEnviar> pagos() const;

private:
    qint64 m_pendiente;
    QList<ParteDelPago> m_partes;
    qint64 m_saldoDisponible;
};
