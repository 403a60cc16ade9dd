#pragma once
#include <QString>

// Natural order of names such as tables': "Mesa 2" before "Mesa 10". Negative, zero or positive.
// Texts equal run by run fall back to their plain comparison, so the order is total.
[[nodiscard]] int compararNatural(const QString &a, const QString &b);
