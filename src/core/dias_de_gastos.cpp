#include "core/dias_de_gastos.h"

namespace {
const char *const kMeses[] = {"ene", "feb", "mar", "abr", "may", "jun",
                              "jul", "ago", "sep", "oct", "nov", "dic"};
}

QString dayKey(const QDateTime &instante) {
    const QDate d = instante.toLocalTime().date();
    if (!d.isValid()) return {};
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString dayLabel(const QDateTime &instante, const QDateTime &ahora) {
    const QDate d = instante.toLocalTime().date();
    if (!d.isValid()) return {};
    const QString texto = QString::number(d.day()) + QLatin1Char(' ') +
                          QString::fromLatin1(kMeses[d.month() - 1]) + QLatin1Char(' ') +
                          QString::number(d.year());
    const QDateTime local = ahora.toLocalTime();
    if (d == local.date()) return QStringLiteral("Hoy · ") + texto;
    if (d == local.addSecs(-24 * 3600).date()) return QStringLiteral("Ayer · ") + texto;
    return texto;
}
