#pragma once
#include <QDate>
#include <QString>

// The bounds of a date filter as the server takes them: the first day from local 00:00:00.000 and the
// last day up to local 23:59:59.999 of its calendar day, each in UTC, written as
// instanteParaElServidor writes instants. Both come from the local calendar day, so a day with a
// daylight-saving change spans 23 or 25 hours. An invalid date gives "".
[[nodiscard]] QString startOfDayUtc(QDate dia);
[[nodiscard]] QString endOfDayUtc(QDate dia);
