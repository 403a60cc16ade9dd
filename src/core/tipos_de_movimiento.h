#pragma once
#include <QString>

// The Spanish name of a stock movement type ("SALIDA" -> "Salida por venta"); a code without a name
// reads as it came, and none as "".
[[nodiscard]] QString nombreDeTipoDeMovimiento(const QString &tipo);
