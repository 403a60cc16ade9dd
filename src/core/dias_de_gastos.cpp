#include "core/dias_de_gastos.h"

#include "core/fechas.h"

QString dayKey(const QDateTime &instante) {
    return fechaIso(instante.toLocalTime().date());
}

QString dayLabel(const QDateTime &instante, const QDateTime &ahora) {
    const QDate d = instante.toLocalTime().date();
    if (!d.isValid()) return {};
    const QString texto = diaConMesYAnio(d);
    const QDateTime local = ahora.toLocalTime();
    if (d == local.date()) return QStringLiteral("Hoy · ") + texto;
    if (d == local.addSecs(-kSegundosDelDia).date()) return QStringLiteral("Ayer · ") + texto;
    return texto;
}
