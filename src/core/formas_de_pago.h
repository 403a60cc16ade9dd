#pragma once
#include <QString>
#include <QVariant>

// The Spanish label of a payment-method code ("CASH" -> "Efectivo"); any other value, a
// lower-case code or none included, reads "Otro".
[[nodiscard]] QString nombreDeFormaDePago(const QVariant &codigo);
// True for "CORTESIA" and "NO_PAGO", the two methods that close a bill without collecting money.
[[nodiscard]] bool esSinCobro(const QVariant &codigo);
