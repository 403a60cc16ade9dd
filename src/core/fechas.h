#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <utility>

// How instants are written for the server: UTC ISO-8601 with milliseconds and "Z"
// (2024-03-05T19:03:09.120Z). Years outside 0..9999 get a sign and six digits, as the server's
// own dates do. An invalid date-time gives an empty text.
[[nodiscard]] QString instanteParaElServidor(const QDateTime &instante);

// The kitchen working day that holds `instante`, for a day that starts at `horaInicio` (0-23, an hour
// outside that range is brought into it) instead of midnight. Both bounds are local date-times and
// both belong to the day: the end is one millisecond before the next day's start.
[[nodiscard]] std::pair<QDateTime, QDateTime> diaDeTrabajo(const QDateTime &instante, int horaInicio);

// Whole days from today's local date to the local date of `fecha`: negative once it has passed, 0 for
// any hour of today. Counted in hours and rounded, so a daylight-saving change does not shift it.
[[nodiscard]] int diasHasta(const QDateTime &fecha);
// The same from a given local date instead of today.
[[nodiscard]] int diasHasta(const QDateTime &fecha, QDate hoy);
