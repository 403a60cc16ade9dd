#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// How instants are written for the server: UTC ISO-8601 with milliseconds and "Z"
// (2024-03-05T19:03:09.120Z). Years outside 0..9999 get a sign and six digits, as the server's
// own dates do. An invalid date-time gives an empty text.
[[nodiscard]] QString instanteParaElServidor(const QDateTime &instante);

// The seconds of a day as a clock counts them, for spans and picker bounds ("a year ahead").
inline constexpr qint64 kSegundosDelDia = 24 * 3600;

// `dia` at 12:00 local time: a bare date reaches QML as a UTC midnight, the day before west of
// Greenwich, and a noon stays on its day in every zone.
[[nodiscard]] QDateTime mediodia(QDate dia);

// "07": a number of at most two digits with a leading zero.
[[nodiscard]] QString dosCifras(int valor);

// The kitchen working day that holds `instante`, for a day that starts at `horaInicio` (0-23, an hour
// outside that range is brought into it) instead of midnight. Both bounds are local date-times and
// both belong to the day: the end is one millisecond before the next day's start.
[[nodiscard]] std::pair<QDateTime, QDateTime> diaDeTrabajo(const QDateTime &instante, int horaInicio);

// Whole days from today's local date to the local date of `fecha`: negative once it has passed, 0 for
// any hour of today. Counted in hours and rounded, so a daylight-saving change does not shift it.
[[nodiscard]] int diasHasta(const QDateTime &fecha);
// The same from a given local date instead of today.
[[nodiscard]] int diasHasta(const QDateTime &fecha, QDate hoy);

// Days as people here read them: Spanish names, weeks from Monday, comparisons by calendar day only.
// An invalid bound leaves that side open.

// Whether `dia` lies within [primero, ultimo].
[[nodiscard]] bool diaDentro(QDate dia, QDate primero, QDate ultimo);
// `dia` itself, or the nearest bound when it lies outside them.
[[nodiscard]] QDate acotarDia(QDate dia, QDate primero, QDate ultimo);
[[nodiscard]] QDate primeroDelMes(QDate dia);
// The first day of the month `meses` months after the month of `dia` (before it when negative).
[[nodiscard]] QDate sumarMeses(QDate dia, int meses);
// 0 for Monday ... 6 for Sunday.
[[nodiscard]] int diaDeLaSemana(QDate dia);
// Whether a month before that of `mes` is still on or after the month of `primero`, and the same
// forwards up to the month of `ultimo`: what a month view's arrows allow.
[[nodiscard]] bool hayMesAnterior(QDate mes, QDate primero);
[[nodiscard]] bool hayMesSiguiente(QDate mes, QDate ultimo);

// One day of a month view.
struct CeldaDelCalendario {
    QDate dia;
    bool delMes = false;     // it belongs to the month shown, not to a neighbour filling the grid
    bool habilitado = false; // within the bounds
    bool hoy = false;
};
// The 42 days of a six-week grid holding the month of `mes`, from the Monday on or before its first day.
[[nodiscard]] QList<CeldaDelCalendario> celdasDelMes(QDate mes, QDate primero, QDate ultimo, QDate hoy);

[[nodiscard]] QString textoDelMes(QDate dia); // "Mayo de 2024"
[[nodiscard]] QString textoCorto(QDate dia);  // "12 may"
[[nodiscard]] QString textoConDia(QDate dia); // "dom, 12 may"
[[nodiscard]] QString textoLargo(QDate dia);  // "domingo, 12 de mayo de 2024", what a screen reader says
[[nodiscard]] QString claveDelDia(QDate dia); // "2024-05-12", a stable name for a day
[[nodiscard]] QString conMayuscula(const QString &texto);
// "L", "M", "M", "J", "V", "S", "D": the heads of a week's columns, Monday first.
[[nodiscard]] QStringList inicialesDeLaSemana();

// Every other way a date or an hour is written. Days are taken as given; a date-time is read
// in local time. An invalid day, date-time or weekday gives an empty text.

// "jueves", "jue" for 1 (Monday) ... 7 (Sunday).
[[nodiscard]] QString nombreDelDia(int diaDeLaSemana);
[[nodiscard]] QString nombreCortoDelDia(int diaDeLaSemana);
[[nodiscard]] QString diaDeLaSemanaConMes(QDate dia); // "jueves 7 de marzo"
// Lists, headings and pickers abbreviate a month to its first three letters ("7 sep").
[[nodiscard]] QString diaConMes(QDate dia);                          // "7 mar"
[[nodiscard]] QString diaConMesYAnio(QDate dia);                     // "7 mar 2024"
[[nodiscard]] QString diaYMes(QDate dia);                            // "7/3"
[[nodiscard]] QString diaMesYAnio(QDate dia);                        // "7/3/2024"
[[nodiscard]] QString diaMesYAnioConCeros(QDate dia);                // "07/03/2024"
[[nodiscard]] QString horaYMinutos(const QDateTime &instante);       // "19:05"
[[nodiscard]] QString horaDoce(const QDateTime &instante);           // "7:05 p. m.", "12:15 a. m."
[[nodiscard]] QString diaYMesConHora(const QDateTime &instante);     // "7/3 19:05"
[[nodiscard]] QString diaYMesConHoraDoce(const QDateTime &instante); // "7/3 7:05 p. m."
// "7/3/2024  7:05 p. m.", with two blanks between the day and the hour.
[[nodiscard]] QString diaMesYAnioConHoraDoce(const QDateTime &instante);
[[nodiscard]] QString diaMesYAnioConCerosYHora(const QDateTime &instante); // "07/03/2024 19:05"
[[nodiscard]] QString claveDelDiaConHora(const QDateTime &instante);       // "2024-03-07 19:05"
[[nodiscard]] QString claveDelDiaConSegundos(const QDateTime &instante);   // "2024-03-07 19:05:09"
// "2024-03-07" with the year in four digits or more ("0987-12-03", where claveDelDia writes "987-12-03").
[[nodiscard]] QString fechaIso(QDate dia);
// "2024-03-07T19:05:09.120": the local wall-clock time with no zone, for a server field read that way.
[[nodiscard]] QString instanteLocalSinZona(const QDateTime &instante);
