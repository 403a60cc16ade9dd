#pragma once
#include <QDateTime>
#include <QString>

// How a list of dated records names its days: the key that groups them (and writes a range), and the
// label of a day heading. Both read the local calendar day.

// 2024-05-01; the year has at least four digits.
[[nodiscard]] QString dayKey(const QDateTime &instante);
// "1 may 2024", with "Hoy · " in front for today's calendar day and "Ayer · " for the calendar day of
// 24 hours before `ahora`.
[[nodiscard]] QString dayLabel(const QDateTime &instante, const QDateTime &ahora);
