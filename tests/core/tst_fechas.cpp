/*
 * Checks the free functions that turn dates, payment codes and table names into what the server
 * and the screens need, and then the same functions as QML reaches them through Calendario and
 * Formatos. A _data slot fills a table, and the slot of the same name runs once per row, fetching
 * columns by name. The process time zone is state shared by the whole suite: initTestCase sets
 * Bogota, and a test that needs another zone holds a Zona while it runs. Local times in the rows
 * are written as wall-clock values and the expectations spell out the result in full, so a changed
 * rule shows up as a failed row.
 */
#include "core/etiqueta_de_mesa.h"
#include "core/fechas.h"
#include "core/fechas_qml.h"
#include "core/formas_de_pago.h"
#include "core/formas_de_pago_qml.h"
#include "core/orden_natural.h"
#include "support/grupo_de_pruebas.h"

#include <QJsonValue>
#include <QMap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QTest>
#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

// Registers the statically linked Fogonaro module. Without it, the import in qmlHelpers finds no
// plugin, although the C++ tests would still pass.
Q_IMPORT_QML_PLUGIN(FogonaroPlugin)

namespace {
// Runs a test in a given time zone and puts the suite's zone back afterwards.
struct Zona {
    explicit Zona(const char *tz) { poner(tz); }
    // Goes back to the fixed suite zone, not to whichever zone was set before. Zona objects
    // therefore must not be nested: the inner one would leave the outer scope running in Bogota
    // time.
    ~Zona() { poner("America/Bogota"); }
    static void poner(const char *tz) {
        // The variable has to be written before tzset(), which reads it. Both act on the whole
        // process, so a Zona affects every local time computed while it lives, not just those of
        // its own test.
        qputenv("TZ", tz);
        tzset();
    }
};

// Builds a wall-clock time with no offset of its own. Data slots run before the test body creates
// its Zona, so rows are built with Bogota active, and the tests rely on 05:00 staying 05:00 when
// the row's zone takes over.
QDateTime local(int y, int mo, int d, int h, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}
// Builds a fixed instant that no Zona can move. Rows use it to show that a function converts to
// local time before it takes the date.
QDateTime utc(int y, int mo, int d, int h, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}
// Reduces a comparison result to -1, 0 or 1: for 5 it is 1 - 0, for -3 it is 0 - 1. Lets a test
// check the order without fixing the size of the number.
int signo(int v) {
    return (v > 0) - (v < 0);
}
} // namespace

// QTest finds the tests through the meta-object, so each one must be a private slot, and a data
// slot must carry the exact name of its test plus _data to be paired with it.
class TestFechas : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every other slot, data slots included, so even the first local() row is
    // built in the suite's zone.
    void initTestCase() {
        // Five hours behind UTC all year round: no daylight saving to blur the expectations.
        Zona::poner("America/Bogota");
        // Stops the run early if the zone did not take effect. QTest skips the remaining tests
        // when initTestCase fails, which beats dozens of rows all off by some hours.
        QCOMPARE(local(2024, 3, 5, 14).offsetFromUtc(), -5 * 3600);
    }

    // Expected form: UTC, exactly three digits of milliseconds and a closing Z. With Bogota at -5,
    // 14:03:09.120 becomes 19:03:09.120Z.
    void instanteParaElServidor_data() {
        QTest::addColumn<QDateTime>("instante");
        QTest::addColumn<QString>("expected");
        // A plain literal streamed into a row is stored as a QString decoded from UTF-8, which is
        // why it fits the QString column, and why accented text in later tables can be written
        // directly.
        QTest::newRow("local to UTC") << local(2024, 3, 5, 14, 3, 9, 120) << "2024-03-05T19:03:09.120Z";
        QTest::newRow("start of a local day") << local(2024, 5, 1, 0) << "2024-05-01T05:00:00.000Z";
        // The date moves on with the hour: 23:59:59.999 plus five hours is 04:59:59.999 of 2 May.
        // Milliseconds must neither round up nor get lost.
        QTest::newRow("last millisecond of a local day")
            << local(2024, 5, 1, 23, 59, 59, 999) << "2024-05-02T04:59:59.999Z";
        QTest::newRow("across the new year") << local(2024, 12, 31, 22, 30) << "2025-01-01T03:30:00.000Z";
        QTest::newRow("already UTC") << utc(2024, 2, 29, 8, 7, 6, 5) << "2024-02-29T08:07:06.005Z";
        // The value carries its own offset, so the suite's zone must play no part: 01:00 at +2 is
        // 23:00 UTC of the day before, here also the month before.
        QTest::newRow("fixed offset")
            << QDateTime(QDate(2024, 7, 1), QTime(1, 0), Qt::OffsetFromUTC, 2 * 3600)
            << "2024-06-30T23:00:00.000Z";
        // Years below 1000 are padded to four digits.
        QTest::newRow("small year") << utc(5, 1, 2, 3) << "0005-01-02T03:00:00.000Z";
        QTest::newRow("last four-digit year")
            << utc(9999, 12, 31, 23, 59, 59, 999) << "9999-12-31T23:59:59.999Z";
        // Past 9999 the year takes a sign and six digits, the expanded ISO 8601 form.
        QTest::newRow("five-digit year") << utc(10000, 1, 1, 0) << "+010000-01-01T00:00:00.000Z";
        // QDate has no year 0: its -1 is 1 BC. The written year counts astronomically, so -1
        // becomes 0000 and -2 becomes -000001, one step apart from QDate's numbering.
        QTest::newRow("1 BC is year 0") << utc(-1, 6, 15, 12) << "0000-06-15T12:00:00.000Z";
        QTest::newRow("2 BC is year -1") << utc(-2, 6, 15, 12) << "-000001-06-15T12:00:00.000Z";
        // An invalid instant gives an empty string, not some default date.
        QTest::newRow("invalid") << QDateTime() << "";
    }
    void instanteParaElServidor() {
        QFETCH(QDateTime, instante);
        QFETCH(QString, expected);
        // The leading :: is needed here and in the other slots that share a function's name:
        // without it the name would find the slot itself, which takes no arguments.
        QCOMPARE(::instanteParaElServidor(instante), expected);
    }

    // A working day runs from hora:00 to one millisecond before the next start, both ends
    // included. An instant earlier than hora belongs to the day that began the previous date: 6
    // March 03:00 with hour 5 falls in the day of 5 March.
    void diaDeTrabajo_data() {
        QTest::addColumn<QDateTime>("instante");
        QTest::addColumn<int>("hora");
        QTest::addColumn<QDateTime>("inicio");
        QTest::addColumn<QDateTime>("fin");
        QTest::newRow("before the start hour belongs to yesterday")
            << local(2024, 3, 6, 3) << 5 << local(2024, 3, 5, 5) << local(2024, 3, 6, 4, 59, 59, 999);
        QTest::newRow("the start hour starts a new day")
            << local(2024, 3, 6, 5) << 5 << local(2024, 3, 6, 5) << local(2024, 3, 7, 4, 59, 59, 999);
        QTest::newRow("last millisecond of the day")
            << local(2024, 3, 6, 4, 59, 59, 999) << 5 << local(2024, 3, 5, 5)
            << local(2024, 3, 6, 4, 59, 59, 999);
        QTest::newRow("start hour 0 is the calendar day")
            << local(2024, 3, 6, 15) << 0 << local(2024, 3, 6, 0) << local(2024, 3, 6, 23, 59, 59, 999);
        // Stepping back from 1 March must land on the 29th in a leap year, so the previous date
        // has to come from the calendar.
        QTest::newRow("back across a leap day")
            << local(2024, 3, 1, 2) << 5 << local(2024, 2, 29, 5) << local(2024, 3, 1, 4, 59, 59, 999);
        // With such a late start nearly the whole calendar date belongs to the day before: 22:00
        // is still under 23, so the day began on 5 March.
        QTest::newRow("start hour 23")
            << local(2024, 3, 6, 22) << 23 << local(2024, 3, 5, 23) << local(2024, 3, 6, 22, 59, 59, 999);
        // 02:00 UTC on the 6th is 21:00 on the 5th in Bogota. That is past 5, so the day starts on
        // the 5th itself with no further step back.
        QTest::newRow("a UTC instant counts by its local date")
            << utc(2024, 3, 6, 2) << 5 << local(2024, 3, 5, 5) << local(2024, 3, 6, 4, 59, 59, 999);
        // Hours out of range are clamped rather than rejected or wrapped: 30 acts as 23, where
        // wrapping by 24 would give 6. Below, -4 acts as 0.
        QTest::newRow("hour above range is 23")
            << local(2024, 3, 6, 23, 30) << 30 << local(2024, 3, 6, 23) << local(2024, 3, 7, 22, 59, 59, 999);
        QTest::newRow("negative hour is 0")
            << local(2024, 3, 6, 1) << -4 << local(2024, 3, 6, 0) << local(2024, 3, 6, 23, 59, 59, 999);
    }
    void diaDeTrabajo() {
        QFETCH(QDateTime, instante);
        QFETCH(int, hora);
        QFETCH(QDateTime, inicio);
        QFETCH(QDateTime, fin);
        // The pair is the first and the last instant of the day, so a search that uses it has to
        // include both ends.
        const auto [a, b] = ::diaDeTrabajo(instante, hora);
        QCOMPARE(a, inicio);
        QCOMPARE(b, fin);
        // QDateTime equality compares instants, so the two comparisons above would also accept the
        // same moments in UTC. The spec is checked apart because callers read local hours and
        // dates from these values.
        QCOMPARE(a.timeSpec(), Qt::LocalTime);
        QCOMPARE(b.timeSpec(), Qt::LocalTime);
        // The property behind every row: whatever the hour, the day returned holds the instant it
        // was asked for.
        QVERIFY(a <= instante && instante <= b);
    }

    void diaDeTrabajoHoldsTheInstantAheadOfUtc() {
        // 20:00 UTC is already 05:00 of the next day in Tokyo: the day must be that one.
        Zona z("Asia/Tokyo");
        const QDateTime instante = utc(2024, 3, 5, 20);
        const auto [a, b] = ::diaDeTrabajo(instante, 5);
        QCOMPARE(a, local(2024, 3, 6, 5));
        QCOMPARE(b, local(2024, 3, 7, 4, 59, 59, 999));
        // Choosing the day from the UTC date would fail here: starting from 5 March, the day would
        // end on 6 March at 04:59:59.999 Tokyo time, one millisecond before this instant.
        QVERIFY(a <= instante && instante <= b);
    }

    // New York changes its clocks at 02:00: on 10 March 2024 it jumps to 03:00, and on 3 November
    // it repeats an hour. The start must keep its wall-clock hour on both sides.
    void diaDeTrabajoAcrossDaylightSaving_data() {
        QTest::addColumn<QDateTime>("instante");
        QTest::addColumn<int>("hora");
        QTest::addColumn<QDateTime>("inicio");
        // Taking 24 hours off 10 March 05:00 would give 04:00 on the 9th, since that stretch lost
        // an hour. The step back has to be one calendar day.
        QTest::newRow("spring forward: yesterday at the same hour")
            << local(2024, 3, 10, 3) << 5 << local(2024, 3, 9, 5);
        // The opposite case: 24 hours before 3 November 05:00 is 06:00 on the 2nd, because an hour
        // was repeated in between.
        QTest::newRow("fall back: yesterday at the same hour")
            << local(2024, 11, 3, 3) << 5 << local(2024, 11, 2, 5);
        // 02:00 does not exist on 10 March, so the day begins at 03:00, the first moment after the
        // gap.
        QTest::newRow("start hour inside the gap") << local(2024, 3, 10, 12) << 2 << local(2024, 3, 10, 3);
    }
    void diaDeTrabajoAcrossDaylightSaving() {
        // Must stand before the call and the comparisons: they all resolve local times with the
        // zone in force at that moment.
        Zona z("America/New_York");
        QFETCH(QDateTime, instante);
        QFETCH(int, hora);
        QFETCH(QDateTime, inicio);
        const auto [a, b] = ::diaDeTrabajo(instante, hora);
        QCOMPARE(a, inicio);
        QVERIFY(a <= instante && instante <= b);
        // Days are contiguous: the millisecond after one day's end starts the next day.
        const auto siguiente = ::diaDeTrabajo(b.addMSecs(1), hora);
        QCOMPARE(siguiente.first, b.addMSecs(1));
        // The same from the other side: one millisecond before the start lies in the preceding day
        // and is exactly its end. Together the two checks rule out both a gap and an overlap, also
        // where a day lasts 23 or 25 hours.
        const auto anterior = ::diaDeTrabajo(a.addMSecs(-1), hora);
        QCOMPARE(anterior.second, a.addMSecs(-1));
    }

    // The result is the difference between two calendar dates, with the hour of fecha ignored:
    // positive ahead, negative behind, 0 for any moment of the same day.
    void diasHasta_data() {
        QTest::addColumn<QByteArray>("zona");
        QTest::addColumn<QDateTime>("fecha");
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<int>("expected");
        const QByteArray bogota = "America/Bogota";
        const QByteArray ny = "America/New_York";
        QTest::newRow("tomorrow late") << bogota << local(2024, 3, 6, 23) << QDate(2024, 3, 5) << 1;
        QTest::newRow("yesterday") << bogota << local(2024, 3, 4, 12) << QDate(2024, 3, 5) << -1;
        QTest::newRow("today at midnight") << bogota << local(2024, 3, 5, 0) << QDate(2024, 3, 5) << 0;
        QTest::newRow("today late") << bogota << local(2024, 3, 5, 23, 59, 59, 999) << QDate(2024, 3, 5) << 0;
        QTest::newRow("a month ahead") << bogota << local(2024, 4, 5, 8) << QDate(2024, 3, 5) << 31;
        // 2024 is a leap year, yet its 29 February lies between 6 March 2023 and 5 March 2024
        // along with one day less than a full year: 366 - 1 = 365.
        QTest::newRow("a year ago") << bogota << local(2023, 3, 6, 8) << QDate(2024, 3, 5) << -365;
        // 02:00 UTC on the 6th is 21:00 on the 5th in Bogota, so it still counts as today.
        QTest::newRow("UTC instant on the local date")
            << bogota << utc(2024, 3, 6, 2) << QDate(2024, 3, 5) << 0;
        // From midnight to midnight this day has only 23 hours. Dividing elapsed hours by 24 and
        // dropping the rest would give 0 instead of 1.
        QTest::newRow("23-hour day") << ny << local(2024, 3, 11, 9) << QDate(2024, 3, 10) << 1;
        QTest::newRow("25-hour day") << ny << local(2024, 11, 4, 9) << QDate(2024, 11, 3) << 1;
        // The month holds 31 dates but an hour less than 31 times 24, so whole days of elapsed
        // time would come to 30. The next row asks the same backwards.
        QTest::newRow("a month over spring forward") << ny << local(2024, 4, 1, 9) << QDate(2024, 3, 1) << 31;
        QTest::newRow("a month back over spring forward")
            << ny << local(2024, 3, 1, 9) << QDate(2024, 4, 1) << -31;
        // Chile moves its clocks at midnight: 8 September 2024 starts at 01:00.
        QTest::newRow("day that starts at 01:00")
            << QByteArray("America/Santiago") << local(2024, 9, 8, 10) << QDate(2024, 9, 7) << 1;
        // Here hoy is the day without a midnight. A count that started at its 00:00 would rest on
        // a time that does not exist.
        QTest::newRow("from a day that starts at 01:00")
            << QByteArray("America/Santiago") << local(2024, 9, 10, 10) << QDate(2024, 9, 8) << 2;
    }
    void diasHasta() {
        QFETCH(QByteArray, zona);
        QFETCH(QDateTime, fecha);
        QFETCH(QDate, hoy);
        QFETCH(int, expected);
        // The zone changes from row to row, so it is set only after the row has been fetched and
        // before fecha is read as a local date.
        Zona z(zona.constData());
        QCOMPARE(::diasHasta(fecha, hoy), expected);
    }

    // Leaves out the second argument to check that it stands for the current date. The late and
    // early hours show that part of a day is never rounded: tomorrow at 23:00 is 1, yesterday at
    // 00:30 is -1.
    void diasHastaCountsFromToday() {
        const QDate hoy = QDate::currentDate();
        QCOMPARE(::diasHasta(QDateTime(hoy.addDays(1), QTime(23, 0))), 1);
        QCOMPARE(::diasHasta(QDateTime(hoy.addDays(-1), QTime(0, 30))), -1);
        QCOMPARE(::diasHasta(QDateTime(hoy, QTime(23, 59))), 0);
        QCOMPARE(::diasHasta(QDateTime(hoy, QTime(0, 0))), 0);
    }

    // Both bounds are inclusive, and an invalid QDate as a bound means that side is open. A day
    // outside is moved to the nearest bound.
    void diaDentroYAcotado_data() {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QDate>("primero");
        QTest::addColumn<QDate>("ultimo");
        QTest::addColumn<bool>("dentro");
        QTest::addColumn<QDate>("acotado");
        const QDate primero(2024, 5, 5), ultimo(2024, 6, 20);
        QTest::newRow("between") << QDate(2024, 5, 12) << primero << ultimo << true << QDate(2024, 5, 12);
        QTest::newRow("on the first") << primero << primero << ultimo << true << primero;
        QTest::newRow("on the last") << ultimo << primero << ultimo << true << ultimo;
        QTest::newRow("the day before the first")
            << QDate(2024, 5, 4) << primero << ultimo << false << primero;
        QTest::newRow("the day after the last") << QDate(2024, 6, 21) << primero << ultimo << false << ultimo;
        QTest::newRow("years before") << QDate(2023, 1, 1) << primero << ultimo << false << primero;
        // The open side really has no limit: a day decades away counts as inside and comes back
        // unchanged.
        QTest::newRow("no first: open before")
            << QDate(1990, 1, 1) << QDate() << ultimo << true << QDate(1990, 1, 1);
        QTest::newRow("no last: open after")
            << QDate(2090, 1, 1) << primero << QDate() << true << QDate(2090, 1, 1);
        // One missing bound must not switch off the other.
        QTest::newRow("no last, before the first")
            << QDate(2024, 1, 1) << primero << QDate() << false << primero;
        QTest::newRow("no bounds") << QDate(2024, 2, 29) << QDate() << QDate() << true << QDate(2024, 2, 29);
    }
    void diaDentroYAcotado() {
        QFETCH(QDate, dia);
        QFETCH(QDate, primero);
        QFETCH(QDate, ultimo);
        QFETCH(bool, dentro);
        QFETCH(QDate, acotado);
        QCOMPARE(::diaDentro(dia, primero, ultimo), dentro);
        QCOMPARE(::acotarDia(dia, primero, ultimo), acotado);
        // Ties the two functions together: a clamped day must pass the inside check with the same
        // bounds. This depends on primero not being after ultimo, as in all these rows.
        QVERIFY(::diaDentro(::acotarDia(dia, primero, ultimo), primero, ultimo));
    }

    // The result is the first day of the target month, whatever the starting day, so callers can
    // move between months without carrying a day number along.
    void sumarMeses_data() {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<int>("meses");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("none: the first of the month") << QDate(2024, 5, 20) << 0 << QDate(2024, 5, 1);
        // Going by the first of the month avoids the problem of a 31 February: 31 January plus one
        // is simply 1 February.
        QTest::newRow("from the 31st into February") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 1);
        QTest::newRow("into the next year") << QDate(2024, 12, 15) << 1 << QDate(2025, 1, 1);
        QTest::newRow("back into the last year") << QDate(2024, 3, 10) << -3 << QDate(2023, 12, 1);
        // From January 2024, twelve months back is January 2023 and the thirteenth is December
        // 2022, so the year changes twice.
        QTest::newRow("more than a year back") << QDate(2024, 1, 1) << -13 << QDate(2022, 12, 1);
        // An invalid date stays invalid, with no month made up for it.
        QTest::newRow("invalid") << QDate() << 1 << QDate();
    }
    void sumarMeses() {
        QFETCH(QDate, dia);
        QFETCH(int, meses);
        QFETCH(QDate, expected);
        QCOMPARE(::sumarMeses(dia, meses), expected);
    }

    // The arrows compare months, not days: there is a previous month if mes lies after the month
    // of primero, and a next one if it lies before the month of ultimo.
    void flechasDelMes_data() {
        QTest::addColumn<QDate>("mes");
        QTest::addColumn<QDate>("primero");
        QTest::addColumn<QDate>("ultimo");
        QTest::addColumn<bool>("anterior");
        QTest::addColumn<bool>("siguiente");
        // The bounds sit at the far ends of May, the first one even later than mes. A comparison
        // by day would get this wrong; by month, all three are equal and both arrows are off.
        QTest::newRow("the month of both bounds")
            << QDate(2024, 5, 20) << QDate(2024, 5, 31) << QDate(2024, 5, 1) << false << false;
        QTest::newRow("between the bounds' months")
            << QDate(2024, 5, 1) << QDate(2024, 4, 30) << QDate(2024, 6, 1) << true << true;
        QTest::newRow("the first bound's month")
            << QDate(2024, 5, 31) << QDate(2024, 5, 5) << QDate(2024, 6, 20) << false << true;
        QTest::newRow("the last bound's month")
            << QDate(2024, 6, 1) << QDate(2024, 5, 5) << QDate(2024, 6, 20) << true << false;
        // The year has to count before the month: January is 1 and December 12, yet December 2024
        // comes earlier, so there is a month to go back to.
        QTest::newRow("across a new year")
            << QDate(2025, 1, 10) << QDate(2024, 12, 31) << QDate(2025, 1, 31) << true << false;
        // An invalid bound leaves its arrow on for good.
        QTest::newRow("no bounds") << QDate(2024, 5, 20) << QDate() << QDate() << true << true;
    }
    void flechasDelMes() {
        QFETCH(QDate, mes);
        QFETCH(QDate, primero);
        QFETCH(QDate, ultimo);
        QFETCH(bool, anterior);
        QFETCH(bool, siguiente);
        QCOMPARE(::hayMesAnterior(mes, primero), anterior);
        QCOMPARE(::hayMesSiguiente(mes, ultimo), siguiente);
    }

    // The grid is six weeks of seven days, starting on the Monday on or before the 1st. The day
    // given within the month makes no difference, so the rows use assorted ones.
    void celdasDelMes_data() {
        QTest::addColumn<QDate>("mes");
        QTest::addColumn<QDate>("primeraCelda");
        QTest::addColumn<QDate>("ultimaCelda");
        // 1 May 2024 is a Wednesday, so two April days come first, and 29 April plus 41 days is 9
        // June.
        QTest::newRow("starts on a Wednesday")
            << QDate(2024, 5, 17) << QDate(2024, 4, 29) << QDate(2024, 6, 9);
        QTest::newRow("starts on a Monday") << QDate(2024, 7, 31) << QDate(2024, 7, 1) << QDate(2024, 8, 11);
        // The longest lead-in: a month that starts on a Sunday needs six days of the month before.
        QTest::newRow("starts on a Sunday") << QDate(2024, 9, 1) << QDate(2024, 8, 26) << QDate(2024, 10, 6);
        // February 2021 starts on a Monday and fills exactly four rows. The grid still has six, so
        // its height does not change from month to month.
        QTest::newRow("four whole weeks") << QDate(2021, 2, 14) << QDate(2021, 2, 1) << QDate(2021, 3, 14);
        QTest::newRow("a leap February") << QDate(2024, 2, 29) << QDate(2024, 1, 29) << QDate(2024, 3, 10);
    }
    void celdasDelMes() {
        QFETCH(QDate, mes);
        QFETCH(QDate, primeraCelda);
        QFETCH(QDate, ultimaCelda);
        // Invalid bounds and an invalid today: every cell should then be enabled and none marked
        // as today, as the loop checks.
        const QList<CeldaDelCalendario> celdas = ::celdasDelMes(mes, QDate(), QDate(), QDate());
        QCOMPARE(celdas.size(), 42);
        QCOMPARE(celdas.first().dia, primeraCelda);
        QCOMPARE(celdas.last().dia, ultimaCelda);
        // diaDeLaSemana counts from 0 for Monday, while nombreDelDia, tested further down, counts
        // from 1. The two numbers are not interchangeable.
        QCOMPARE(::diaDeLaSemana(celdas.first().dia), 0);
        int delMes = 0;
        for (int i = 0; i < celdas.size(); ++i) {
            QCOMPARE(celdas[i].dia, primeraCelda.addDays(i));
            // Comparing the month number without the year is enough, since 42 consecutive days
            // cannot reach the same month of another year.
            QCOMPARE(celdas[i].delMes, celdas[i].dia.month() == mes.month());
            QVERIFY(celdas[i].habilitado);
            QVERIFY(!celdas[i].hoy);
            // A bool adds 0 or 1, so the total is the number of cells marked as belonging to the
            // month. It must match the length of the month, 29 for February 2024.
            delMes += celdas[i].delMes;
        }
        QCOMPARE(delMes, mes.daysInMonth());
    }

    void celdasWithinTheBoundsAndToday() {
        const auto celdas =
            ::celdasDelMes(QDate(2024, 5, 1), QDate(2024, 5, 5), QDate(2024, 5, 20), QDate(2024, 5, 9));
        // Gathers the marked days as keys, so a failure shows which day was wrong rather than just
        // an index.
        QStringList habilitados, hoy;
        for (const CeldaDelCalendario &c : celdas) {
            if (c.habilitado) habilitados << ::claveDelDia(c.dia);
            if (c.hoy) hoy << ::claveDelDia(c.dia);
        }
        // Both bounds are selectable: 20 - 5 + 1 = 16 days.
        QCOMPARE(habilitados.size(), 16);
        QCOMPARE(habilitados.first(), QStringLiteral("2024-05-05"));
        QCOMPARE(habilitados.last(), QStringLiteral("2024-05-20"));
        QCOMPARE(hoy, QStringList{QStringLiteral("2024-05-09")});
        // Without a valid month there is no grid at all, rather than 42 empty cells.
        QVERIFY(::celdasDelMes(QDate(), QDate(), QDate(), QDate()).isEmpty());
    }

    // One row per day with its five written forms. The names are Spanish whatever the machine's
    // language, in lower case except for the month title.
    void textosDelDia_data() {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QString>("mes");
        QTest::addColumn<QString>("corto");
        QTest::addColumn<QString>("conDia");
        QTest::addColumn<QString>("largo");
        QTest::addColumn<QString>("clave");
        QTest::newRow("a Sunday in May") << QDate(2024, 5, 12) << "Mayo de 2024"
                                         << "12 may"
                                         << "dom, 12 may"
                                         << "domingo, 12 de mayo de 2024"
                                         << "2024-05-12";
        // The short month is cut to three letters with no full stop, also for September, where a
        // locale may offer a longer abbreviation.
        QTest::newRow("September, short with three letters") << QDate(2024, 9, 3) << "Septiembre de 2024"
                                                             << "3 sep"
                                                             << "mar, 3 sep"
                                                             << "martes, 3 de septiembre de 2024"
                                                             << "2024-09-03";
        QTest::newRow("accented day names") << QDate(2025, 1, 1) << "Enero de 2025"
                                            << "1 ene"
                                            << "mié, 1 ene"
                                            << "miércoles, 1 de enero de 2025"
                                            << "2025-01-01";
        QTest::newRow("a Saturday in December") << QDate(2023, 12, 30) << "Diciembre de 2023"
                                                << "30 dic"
                                                << "sáb, 30 dic"
                                                << "sábado, 30 de diciembre de 2023"
                                                << "2023-12-30";
        // An invalid day writes nothing in any form, so no stray commas or the word "de" are left
        // behind.
        QTest::newRow("no day") << QDate() << ""
                                << ""
                                << ""
                                << ""
                                << "";
    }
    void textosDelDia() {
        QFETCH(QDate, dia);
        QFETCH(QString, mes);
        QFETCH(QString, corto);
        QFETCH(QString, conDia);
        QFETCH(QString, largo);
        QFETCH(QString, clave);
        QCOMPARE(::textoDelMes(dia), mes);
        QCOMPARE(::textoCorto(dia), corto);
        QCOMPARE(::textoConDia(dia), conDia);
        QCOMPARE(::textoLargo(dia), largo);
        QCOMPARE(::claveDelDia(dia), clave);
    }

    // Every other written form of a date or an hour, each by the name of its function.
    void formatos_data() {
        // The name of the function to call. It must be one of the keys of the map in formatos(),
        // so a new format needs an entry there as well as a row here.
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QDateTime>("instante");
        QTest::addColumn<QString>("texto");
        // A single instant for many rows: its one-digit day, month, minute and second show which
        // forms pad with zeros and which do not.
        const QDateTime tarde = local(2024, 3, 7, 19, 5, 9, 120);
        QTest::newRow("24-hour clock") << "horaYMinutos" << tarde << "19:05";
        QTest::newRow("12-hour clock, evening") << "horaDoce" << tarde << "7:05 p. m.";
        // Hour 0 is written as 12 a. m. and hour 12 as 12 p. m., the two places where subtracting
        // 12 is not enough.
        QTest::newRow("12-hour clock, after midnight")
            << "horaDoce" << local(2024, 3, 7, 0, 30) << "12:30 a. m.";
        QTest::newRow("12-hour clock, noon") << "horaDoce" << local(2024, 3, 7, 12, 5) << "12:05 p. m.";
        QTest::newRow("day and month") << "diaYMes" << tarde << "7/3";
        QTest::newRow("day, month and year") << "diaMesYAnio" << tarde << "7/3/2024";
        QTest::newRow("with leading zeros") << "diaMesYAnioConCeros" << tarde << "07/03/2024";
        QTest::newRow("day and month with the hour") << "diaYMesConHora" << tarde << "7/3 19:05";
        // 00:05 UTC on the 8th is 19:05 on the 7th in Bogota: both the date and the hour must come
        // from the converted time.
        QTest::newRow("a UTC instant reads as local time")
            << "diaYMesConHora" << utc(2024, 3, 8, 0, 5) << "7/3 19:05";
        QTest::newRow("day and month, 12-hour clock") << "diaYMesConHoraDoce" << tarde << "7/3 7:05 p. m.";
        QTest::newRow("a record's date, two blanks")
            << "diaMesYAnioConHoraDoce" << tarde << "7/3/2024  7:05 p. m.";
        QTest::newRow("zeros and the hour") << "diaMesYAnioConCerosYHora" << tarde << "07/03/2024 19:05";
        QTest::newRow("key with the hour") << "claveDelDiaConHora" << tarde << "2024-03-07 19:05";
        QTest::newRow("key with seconds") << "claveDelDiaConSegundos" << tarde << "2024-03-07 19:05:09";
        // Takes a UTC instant and writes the local clock with neither a Z nor an offset. A reader
        // of this text cannot tell the zone from it.
        QTest::newRow("local wall clock, no zone")
            << "instanteLocalSinZona" << utc(2024, 3, 8, 0, 5, 9, 120) << "2024-03-07T19:05:09.120";
        QTest::newRow("three letters for September") << "diaConMes" << local(2024, 9, 3, 8) << "3 sep";
        QTest::newRow("three letters and the year")
            << "diaConMesYAnio" << local(2024, 9, 3, 8) << "3 sep 2024";
        QTest::newRow("weekday and month")
            << "diaDeLaSemanaConMes" << local(2025, 12, 19, 8) << "viernes 19 de diciembre";
        // claveDelDia does not pad the year, unlike fechaIso in the next row, so the two agree
        // only from the year 1000 on. Sorting keys as text is limited in the same way.
        QTest::newRow("a key writes a short year as it is")
            << "claveDelDia" << local(987, 12, 3, 12) << "987-12-03";
        QTest::newRow("ISO pads a short year") << "fechaIso" << local(987, 12, 3, 12) << "0987-12-03";
        QTest::newRow("ISO") << "fechaIso" << tarde << "2024-03-07";
    }
    void formatos() {
        QFETCH(QString, formato);
        QFETCH(QDateTime, instante);
        QFETCH(QString, texto);
        // Some functions take a QDate and others a QDateTime. This wraps the first kind to fit the
        // signature of the map, converting to local time before taking the date, and hands on an
        // invalid QDate for an invalid instant so that the empty check below reaches them too.
        const auto deDia = [](QString (*f)(QDate)) {
            return std::function<QString(const QDateTime &)>(
                [f](const QDateTime &t) { return f(t.isValid() ? t.toLocalTime().date() : QDate()); });
        };
        const QMap<QString, std::function<QString(const QDateTime &)>> formatos{
            {"horaYMinutos", ::horaYMinutos},
            {"horaDoce", ::horaDoce},
            {"diaYMes", deDia(::diaYMes)},
            {"diaMesYAnio", deDia(::diaMesYAnio)},
            {"diaMesYAnioConCeros", deDia(::diaMesYAnioConCeros)},
            {"diaYMesConHora", ::diaYMesConHora},
            {"diaYMesConHoraDoce", ::diaYMesConHoraDoce},
            {"diaMesYAnioConHoraDoce", ::diaMesYAnioConHoraDoce},
            {"diaMesYAnioConCerosYHora", ::diaMesYAnioConCerosYHora},
            {"claveDelDiaConHora", ::claveDelDiaConHora},
            {"claveDelDiaConSegundos", ::claveDelDiaConSegundos},
            {"instanteLocalSinZona", ::instanteLocalSinZona},
            {"diaConMes", deDia(::diaConMes)},
            {"diaConMesYAnio", deDia(::diaConMesYAnio)},
            {"diaDeLaSemanaConMes", deDia(::diaDeLaSemanaConMes)},
            {"claveDelDia", deDia(::claveDelDia)},
            {"fechaIso", deDia(::fechaIso)},
        };
        // Has to come before the call: for an unknown name value() gives an empty std::function,
        // and calling that throws instead of naming the misspelled format.
        QVERIFY2(formatos.contains(formato), qPrintable(formato));
        QCOMPARE(formatos.value(formato)(instante), texto);
        // Nothing to write: nothing written.
        QCOMPARE(formatos.value(formato)(QDateTime()), QString());
    }

    // Numbers follow QDate::dayOfWeek(): 1 for Monday to 7 for Sunday. Anything outside gives an
    // empty name, so 0 does not wrap round to Sunday.
    void nombresDeLosDias_data() {
        QTest::addColumn<int>("dia");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("corto");
        QTest::newRow("Monday is 1") << 1 << "lunes"
                                     << "lun";
        QTest::newRow("accents") << 3 << "miércoles"
                                 << "mié";
        QTest::newRow("Sunday is 7") << 7 << "domingo"
                                     << "dom";
        QTest::newRow("0 is none") << 0 << ""
                                   << "";
        QTest::newRow("8 is none") << 8 << ""
                                   << "";
    }
    void nombresDeLosDias() {
        QFETCH(int, dia);
        QFETCH(QString, nombre);
        QFETCH(QString, corto);
        QCOMPARE(::nombreDelDia(dia), nombre);
        QCOMPARE(::nombreCortoDelDia(dia), corto);
    }

    // Only the first letter changes and the rest stays as it was: "dom, 12 may" keeps its
    // lower-case month.
    void conMayuscula_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first letter") << "dom, 12 may"
                                      << "Dom, 12 may";
        // The letter is outside ASCII, so a capital made by shifting ASCII codes would leave it as
        // it was.
        QTest::newRow("accented first letter") << "él"
                                               << "Él";
        QTest::newRow("already capital") << "Mayo"
                                         << "Mayo";
        QTest::newRow("empty") << ""
                               << "";
    }
    void conMayuscula() {
        QFETCH(QString, texto);
        QFETCH(QString, expected);
        QCOMPARE(::conMayuscula(texto), expected);
    }

    // The pickers hand in instants: each counts by its local calendar day, and days come back as the
    // start of that local day.
    void calendarioCountsLocalDays_data() {
        // The zone is part of the row because the same kind of UTC instant can fall on the day
        // before in Bogota and on the day after in Tokyo.
        QTest::addColumn<QByteArray>("zona");
        QTest::addColumn<QDateTime>("instante");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QDateTime>("inicio");
        const QByteArray bogota = "America/Bogota";
        QTest::newRow("late evening")
            << bogota << local(2024, 5, 12, 23, 59) << "2024-05-12" << local(2024, 5, 12, 0);
        QTest::newRow("a UTC instant still yesterday here")
            << bogota << utc(2024, 3, 6, 2) << "2024-03-05" << local(2024, 3, 5, 0);
        QTest::newRow("a UTC instant already tomorrow in Tokyo")
            << QByteArray("Asia/Tokyo") << utc(2024, 3, 5, 20) << "2024-03-06" << local(2024, 3, 6, 0);
        // Chile moves its clocks at midnight: 8 September 2024 starts at 01:00.
        QTest::newRow("a day without its midnight") << QByteArray("America/Santiago") << local(2024, 9, 8, 15)
                                                    << "2024-09-08" << local(2024, 9, 8, 1);
    }
    void calendarioCountsLocalDays() {
        QFETCH(QByteArray, zona);
        QFETCH(QDateTime, instante);
        QFETCH(QString, clave);
        QFETCH(QDateTime, inicio);
        Zona z(zona.constData());
        // Created directly, with no QML engine. The object is const, so the methods called on it
        // must be const too.
        const Calendario c;
        QCOMPARE(c.clave(instante), clave);
        QCOMPARE(c.soloDia(instante), inicio);
        // Guards against a day start that slips to 23:00 of the day before, the risk where
        // midnight does not exist.
        QCOMPARE(c.soloDia(instante).toLocalTime().date(), instante.toLocalTime().date());
        // comparar looks at days alone: 23:59 and the start of that same day are equal. The lines
        // after it fix the result at exactly -1 or 1, not merely its sign.
        QCOMPARE(c.comparar(instante, inicio), 0);
        QCOMPARE(c.comparar(instante, inicio.addDays(1)), -1);
        QCOMPARE(c.comparar(inicio.addDays(1), instante), 1);
        QVERIFY(c.mismoDia(instante, inicio));
        QCOMPARE(c.primeroDelMes(instante).toLocalTime().date().day(), 1);
    }

    // Bounds come from QML as variants: null arrives as a nullptr value and undefined as an
    // invalid QVariant. Both mean there is no bound on that side.
    void calendarioBoundsFromQml_data() {
        QTest::addColumn<QVariant>("primero");
        QTest::addColumn<QVariant>("ultimo");
        QTest::addColumn<bool>("dentro");
        QTest::addColumn<QString>("acotado");
        const QDateTime dia = local(2024, 5, 12, 10);
        QTest::newRow("null bounds") << QVariant::fromValue(nullptr) << QVariant::fromValue(nullptr) << true
                                     << "2024-05-12";
        QTest::newRow("undefined bounds") << QVariant() << QVariant() << true << "2024-05-12";
        // 12 May lies before the bound of 14 May, so it is outside and gets moved to the 14th.
        QTest::newRow("a first bound after it")
            << QVariant(dia.addDays(2)) << QVariant::fromValue(nullptr) << false << "2024-05-14";
        QTest::newRow("a last bound before it, as a date")
            << QVariant() << QVariant(QDate(2024, 5, 1)) << false << "2024-05-01";
        // The bounds are 11:00 and 12:00 and the day is given at 10:00. It still counts as inside,
        // because bounds apply to whole days and not to hours.
        QTest::newRow("the same day, later")
            << QVariant(dia.addSecs(3600)) << QVariant(dia.addSecs(7200)) << true << "2024-05-12";
        // Text that is no date and a plain number act as missing bounds. They neither fail nor
        // exclude the day.
        QTest::newRow("not a date") << QVariant(QStringLiteral("ayer")) << QVariant(7) << true
                                    << "2024-05-12";
    }
    void calendarioBoundsFromQml() {
        QFETCH(QVariant, primero);
        QFETCH(QVariant, ultimo);
        QFETCH(bool, dentro);
        QFETCH(QString, acotado);
        const Calendario c;
        const QDateTime dia = local(2024, 5, 12, 10);
        QCOMPARE(c.dentro(dia, primero, ultimo), dentro);
        QCOMPARE(c.clave(c.acotar(dia, primero, ultimo)), acotado);
        // A missing value is never the same day as anything, not even as another missing value. An
        // unset selection therefore cannot match an unset cell.
        QVERIFY(!c.mismoDia(primero, QVariant::fromValue(nullptr)));
        QVERIFY(!c.mismoDia(QVariant(), QVariant()));
    }

    // Two answers for one code: the name shown and whether it is a form with no charge. Only
    // CORTESIA and NO_PAGO give true for the second.
    void nombreDeFormaDePago_data() {
        QTest::addColumn<QVariant>("codigo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("sinCobro");
        QTest::newRow("CASH") << QVariant(QStringLiteral("CASH")) << "Efectivo" << false;
        QTest::newRow("CARD") << QVariant(QStringLiteral("CARD")) << "Tarjeta" << false;
        QTest::newRow("TRANSFER") << QVariant(QStringLiteral("TRANSFER")) << "Transferencia" << false;
        QTest::newRow("OTHER") << QVariant(QStringLiteral("OTHER")) << "Otro" << false;
        QTest::newRow("SALDO") << QVariant(QStringLiteral("SALDO")) << "Saldo a favor" << false;
        QTest::newRow("CORTESIA") << QVariant(QStringLiteral("CORTESIA")) << "Cortesía" << true;
        QTest::newRow("NO_PAGO") << QVariant(QStringLiteral("NO_PAGO")) << "No pagó" << true;
        // Codes must match exactly, with no change of case and no trimming. The padded CORTESIA
        // below becomes "Otro" and so also loses its no-charge mark.
        QTest::newRow("lower case") << QVariant(QStringLiteral("cash")) << "Otro" << false;
        QTest::newRow("padded") << QVariant(QStringLiteral(" CORTESIA")) << "Otro" << false;
        QTest::newRow("none") << QVariant() << "Otro" << false;
        QTest::newRow("a number") << QVariant(5) << "Otro" << false;
        // A code taken straight from JSON arrives as a QJsonValue inside the variant and has to be
        // unpacked to be recognised. A JSON null falls back to "Otro" like any unknown code.
        QTest::newRow("JSON text") << QVariant(QJsonValue(QStringLiteral("NO_PAGO"))) << "No pagó" << true;
        QTest::newRow("JSON null") << QVariant(QJsonValue(QJsonValue::Null)) << "Otro" << false;
    }
    void nombreDeFormaDePago() {
        QFETCH(QVariant, codigo);
        QFETCH(QString, nombre);
        QFETCH(bool, sinCobro);
        QCOMPARE(::nombreDeFormaDePago(codigo), nombre);
        QCOMPARE(::esSinCobro(codigo), sinCobro);
    }

    // Names are split into runs of digits and runs of other characters and compared run by run. If
    // one name runs out first the difference in the number of runs decides, and if nothing differs
    // the plain text does.
    void compararNatural_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected"); // a sign, or the exact run-count difference
        QTest::addColumn<bool>("exact");
        QTest::newRow("2 before 10") << "Mesa 2"
                                     << "Mesa 10" << -1 << false;
        // Both numbers are worth 2, so the runs tie and the plain text decides: "0" comes before
        // "2".
        QTest::newRow("02 and 2 by plain text") << "Mesa 02"
                                                << "Mesa 2" << -1 << false;
        QTest::newRow("fewer runs first") << "A1"
                                          << "A1B" << -1 << true;
        // "A" is one run and "A1B2" is four, so the result is 1 - 4 = -3. The exact rows fix this
        // number; the others check the sign alone.
        QTest::newRow("run-count difference") << "A"
                                              << "A1B2" << -3 << true;
        QTest::newRow("empty first") << ""
                                     << "A1B" << -3 << true;
        QTest::newRow("prefix with a space") << "Barra"
                                             << "barra 1" << -1 << false;
        QTest::newRow("digits before letters") << "10"
                                               << "A" << -1 << false;
        QTest::newRow("case by plain text") << "Terraza"
                                            << "terraza" << -1 << false;
        QTest::newRow("identical") << "Mesa 3"
                                   << "Mesa 3" << 0 << true;
        // Trimming makes the two names equal, so the original text decides, and a space sorts
        // before "M". Names that differ only in blanks thus still have a fixed order.
        QTest::newRow("untrimmed plain text decides") << " Mesa 2"
                                                      << "Mesa 2" << -1 << false;
        // If the blanks were kept for the split, they would decide before the numbers were
        // reached. Trimmed, 10 against 9 gives 1.
        QTest::newRow("trimmed before splitting") << "  Mesa 10"
                                                  << "Mesa 9" << 1 << false;
        QTest::newRow("leading zeros ignored for value") << "Mesa 007"
                                                         << "Mesa 8" << -1 << false;
        // Both are worth 0. In plain text "0" is the beginning of "000", so the longer one goes
        // after it.
        QTest::newRow("zeros alone") << "000"
                                     << "0" << 1 << false;
        // Thirty digits do not fit in a 64-bit integer, so the runs cannot be compared by
        // converting them: an overflow would make these two look equal or reversed.
        QTest::newRow("longer than any integer") << "Mesa 123456789012345678901234567890"
                                                 << "Mesa 123456789012345678901234567891" << -1 << false;
        // By character code "B" (66) comes before "a" (97). Ignoring case first puts "a" ahead, as
        // a reader expects.
        QTest::newRow("letters case-insensitive first") << "a"
                                                        << "B" << -1 << false;
        // There is no language collation: "ó" is compared by its code, 243, which is above the 111
        // of "o".
        QTest::newRow("accented letters by code") << "Mesón"
                                                  << "Meson" << 1 << false;
    }
    void compararNatural() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QFETCH(bool, exact);
        const int r = ::compararNatural(a, b);
        if (exact) {
            QCOMPARE(r, expected);
            // Swapping the names must turn the result round. std::sort needs this consistency, and
            // a comparator without it has undefined behaviour there.
            QCOMPARE(::compararNatural(b, a), -expected);
        } else {
            QCOMPARE(signo(r), expected);
            QCOMPARE(signo(::compararNatural(b, a)), -expected);
        }
    }

    void sortingTables() {
        QStringList mesas = {"Mesa 10", "terraza", "Mesa 2", "barra 1", "Mesa 02",
                             "Barra",   "Terraza", "Mesa 1", "7"};
        // std::sort needs a strict "less than", so the comparison is < 0. With <= 0 a name would
        // come before itself, which std::sort does not allow.
        std::sort(mesas.begin(), mesas.end(),
                  [](const QString &a, const QString &b) { return ::compararNatural(a, b) < 0; });
        // Shows the rules together: digits before letters, 02 before 2 and both before 10, and
        // capitals first between names that differ only in case.
        const QStringList expected = {"7",      "Barra",   "barra 1", "Mesa 1", "Mesa 02",
                                      "Mesa 2", "Mesa 10", "Terraza", "terraza"};
        QCOMPARE(mesas, expected);
    }

    // Puts "Mesa" in front of a name unless the trimmed name already is that word or starts with
    // it and a space, in any case.
    void etiquetaDeMesa_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("number") << "7"
                                << "Mesa 7";
        // The outer blanks go, but the lower-case "mesa" stays as it was typed.
        QTest::newRow("already labelled, trimmed") << "  mesa 7 "
                                                   << "mesa 7";
        QTest::newRow("no space after mesa") << "Mesón"
                                             << "Mesa Mesón";
        QTest::newRow("word alone") << "MESA"
                                    << "MESA";
        // With nothing to show after it, the label is the bare word, with no trailing space. Blank
        // and null names end up the same way.
        QTest::newRow("empty") << ""
                               << "Mesa";
        QTest::newRow("blanks") << "   "
                                << "Mesa";
        QTest::newRow("null") << QString() << "Mesa";
        QTest::newRow("other word") << "Terraza 2"
                                    << "Mesa Terraza 2";
        // Only a real space after the word counts as already labelled. With a tab the prefix is
        // added, and the tab inside the name is kept.
        QTest::newRow("mesa and a tab") << "mesa\t4"
                                        << "Mesa mesa\t4";
    }
    void etiquetaDeMesa() {
        QFETCH(QString, nombre);
        QFETCH(QString, etiqueta);
        QCOMPARE(::etiquetaDeMesa(nombre), etiqueta);
        // The optional overload must agree with the plain one whenever there is a value, even an
        // empty or null string.
        QCOMPARE(::etiquetaDeMesa(std::optional<QString>(nombre)), etiqueta);
    }

    void etiquetaDeMesaOfNone() {
        QCOMPARE(::etiquetaDeMesa(std::optional<QString>()), QStringLiteral("Mesa"));
    }

    // Runs the same helpers from real QML, where arguments pass through JavaScript conversions
    // that the direct calls above do not touch.
    void qmlHelpers() {
        QQmlEngine engine;
        // The folder in the resources where Qt 6 places the QML modules built into a program.
        // Without it the engine does not look there for Fogonaro on versions that do not search it
        // by default.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent c(&engine);
        // JavaScript months count from 0, so new Date(2024, 4, 12) is 12 May and month 11 is
        // December. The null and undefined arguments check that a missing value from QML is
        // accepted rather than raising an error.
        c.setData(R"(import QtQml
import Fogonaro
QtObject {
    property string efectivo: Formatos.nombreDeFormaDePago("CASH")
    property string deNada: Formatos.nombreDeFormaDePago(null)
    property bool cortesia: Formatos.esSinCobro("CORTESIA")
    property string mesa: Formatos.etiquetaDeMesa("7")
    property string sinNombre: Formatos.etiquetaDeMesa(undefined)
    property int orden: Formatos.compararNatural("Mesa 2", "Mesa 10")
    property string clave: Calendario.clave(new Date(2024, 4, 12, 23, 59))
    property date soloDia: Calendario.soloDia(new Date(2024, 4, 12, 18, 30))
    property bool antesDelPrimero: Calendario.dentro(new Date(2024, 4, 4), new Date(2024, 4, 5), null)
    property bool sinLimites: Calendario.dentro(new Date(2024, 4, 4), null, undefined)
    property string siguienteMes: Calendario.textoDelMes(Calendario.sumarMeses(new Date(2024, 11, 31), 1))
    property var celdas: Calendario.celdas(new Date(2024, 4, 1), new Date(2024, 4, 5), null)
    property int iniciales: Calendario.iniciales.length
    property string diasCortos: Calendario.diasCortos.join(" ")
})",
                  QUrl(QStringLiteral("file:///pruebas/formatos.qml")));
        // create() hands ownership to the caller, hence the unique_ptr. It is declared after the
        // engine, so the object is destroyed first, while its engine still exists.
        std::unique_ptr<QObject> o(c.create());
        // create() gives null if the text does not compile or a type is missing. Stopping here
        // shows the QML error and keeps the lines below from reading through a null pointer.
        QVERIFY2(o, qPrintable(c.errorString()));
        QCOMPARE(o->property("efectivo").toString(), QStringLiteral("Efectivo"));
        QCOMPARE(o->property("deNada").toString(), QStringLiteral("Otro"));
        QVERIFY(o->property("cortesia").toBool());
        QCOMPARE(o->property("mesa").toString(), QStringLiteral("Mesa 7"));
        QCOMPARE(o->property("sinNombre").toString(), QStringLiteral("Mesa"));
        // Only the sign matters to a caller that sorts, so the exact number is left open.
        QVERIFY(o->property("orden").toInt() < 0);
        QCOMPARE(o->property("clave").toString(), QStringLiteral("2024-05-12"));
        QCOMPARE(o->property("soloDia").toDateTime(), local(2024, 5, 12, 0));
        QVERIFY(!o->property("antesDelPrimero").toBool());
        QVERIFY(o->property("sinLimites").toBool());
        // 31 December plus one month crosses into the next year and lands on 1 January, whose
        // title has a capital letter.
        QCOMPARE(o->property("siguienteMes").toString(), QStringLiteral("Enero de 2025"));
        QCOMPARE(o->property("iniciales").toInt(), 7);
        QCOMPARE(o->property("diasCortos").toString(), QStringLiteral("Lun Mar Mié Jue Vie Sáb Dom"));
        const QVariantList celdas = o->property("celdas").toList();
        QCOMPARE(celdas.size(), 42);
        // 29 April opens the grid; the bound leaves May's first four days out.
        const QVariantMap primera = celdas.first().toMap();
        QCOMPARE(primera.value("clave").toString(), QStringLiteral("2024-04-29"));
        QVERIFY(!primera.value("delMes").toBool());
        // The grid starts on 29 April, so index 5 is 4 May: in the month, but one day before the
        // bound and thus not selectable.
        const QVariantMap cuatro = celdas[5].toMap();
        QCOMPARE(cuatro.value("clave").toString(), QStringLiteral("2024-05-04"));
        QCOMPARE(cuatro.value("numero").toInt(), 4);
        QCOMPARE(cuatro.value("nombre").toString(), QStringLiteral("sábado, 4 de mayo de 2024"));
        QVERIFY(cuatro.value("delMes").toBool());
        QVERIFY(!cuatro.value("habilitado").toBool());
        // Index 6 is 5 May, the bound itself, which is included.
        QVERIFY(celdas[6].toMap().value("habilitado").toBool());
        // The cell hands QML the start of the local day as an instant, the same form that soloDia
        // gives.
        QCOMPARE(celdas[6].toMap().value("dia").toDateTime(), local(2024, 5, 5, 0));
    }
};

// The moc file is included after the class because Q_OBJECT is used in a .cpp file: its generated
// code needs the full class definition in view.
FOG_QTEST_GUILESS_MAIN(TestFechas)
#include "tst_fechas.moc"
