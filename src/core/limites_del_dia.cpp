#include "core/limites_del_dia.h"

#include "core/fechas.h"

#include <QDateTime>

// startOfDay/endOfDay rather than a QTime of midnight: where a clock change skips local midnight,
// the day starts at its first instant that exists instead of an invalid date-time.
QString startOfDayUtc(QDate dia) {
    if (!dia.isValid()) return {};
    return instanteParaElServidor(dia.startOfDay(Qt::LocalTime));
}

QString endOfDayUtc(QDate dia) {
    if (!dia.isValid()) return {};
    return instanteParaElServidor(dia.endOfDay(Qt::LocalTime));
}
