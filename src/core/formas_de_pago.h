#pragma once
#include <QString>
#include <QVariant>

// The codes more than one screen or holder compares against.
namespace formas_de_pago {
inline const QString kEfectivo = QStringLiteral("CASH");
// What the customer's account pays.
inline const QString kSaldo = QStringLiteral("SALDO");
} // namespace formas_de_pago

// The Spanish label of a payment-method code ("CASH" -> "Efectivo"); any other value, a
// lower-case code or none included, reads "Otro".
[[nodiscard]] QString nombreDeFormaDePago(const QVariant &codigo);
// True for "CORTESIA" and "NO_PAGO", the two methods that close a bill without collecting money.
[[nodiscard]] bool esSinCobro(const QVariant &codigo);
