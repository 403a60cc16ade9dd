// The day bounds of a date filter: both come from the local calendar day, so they follow the zone the
// machine is in, and a day with a clock change spans what that day really lasted.
#include "core/limites_del_dia.h"
#include "support/grupo_de_pruebas.h"

#include <QDateTime>
#include <QTest>
#include <ctime>

namespace {
void zona(const QByteArray &tz) {
    qputenv("TZ", tz);
    tzset();
}
} // namespace

class TestLimitesDelDia : public QObject {
    Q_OBJECT
    QByteArray m_tzAntes;

private slots:
    void initTestCase() { m_tzAntes = qgetenv("TZ"); }
    void cleanupTestCase() {
        if (m_tzAntes.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_tzAntes);
        tzset();
    }

    void boundsOfOneLocalDay_data() {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fin");
        // What the day lasts in UTC, less one millisecond.
        QTest::addColumn<int>("horas");
        QTest::newRow("five hours behind UTC")
            << QByteArray("America/Bogota") << QDate(2024, 5, 1) << "2024-05-01T05:00:00.000Z"
            << "2024-05-02T04:59:59.999Z" << 24;
        QTest::newRow("New York, an ordinary winter day")
            << QByteArray("America/New_York") << QDate(2024, 1, 15) << "2024-01-15T05:00:00.000Z"
            << "2024-01-16T04:59:59.999Z" << 24;
        QTest::newRow("New York, clocks forward")
            << QByteArray("America/New_York") << QDate(2024, 3, 10) << "2024-03-10T05:00:00.000Z"
            << "2024-03-11T03:59:59.999Z" << 23;
        QTest::newRow("New York, clocks back")
            << QByteArray("America/New_York") << QDate(2024, 11, 3) << "2024-11-03T04:00:00.000Z"
            << "2024-11-04T04:59:59.999Z" << 25;
        // Local midnight does not exist that day: the day starts at its first instant, 01:00.
        QTest::newRow("Santiago, midnight skipped")
            << QByteArray("America/Santiago") << QDate(2024, 9, 8) << "2024-09-08T04:00:00.000Z"
            << "2024-09-09T02:59:59.999Z" << 23;
        QTest::newRow("UTC, the year's last day")
            << QByteArray("UTC") << QDate(2024, 12, 31) << "2024-12-31T00:00:00.000Z"
            << "2024-12-31T23:59:59.999Z" << 24;
    }
    void boundsOfOneLocalDay() {
        QFETCH(QByteArray, tz);
        QFETCH(QDate, dia);
        QFETCH(QString, inicio);
        QFETCH(QString, fin);
        QFETCH(int, horas);
        zona(tz);
        QCOMPARE(startOfDayUtc(dia), inicio);
        QCOMPARE(endOfDayUtc(dia), fin);
        const QDateTime a = QDateTime::fromString(inicio, Qt::ISODateWithMs);
        const QDateTime b = QDateTime::fromString(fin, Qt::ISODateWithMs);
        QCOMPARE(a.msecsTo(b), qint64(horas) * 3'600'000 - 1);
    }

    void anInvalidDateGivesNoBound() {
        zona("America/Bogota");
        QCOMPARE(startOfDayUtc(QDate()), QString());
        QCOMPARE(endOfDayUtc(QDate(2024, 2, 30)), QString());
    }
};

FOG_QTEST_GUILESS_MAIN(TestLimitesDelDia)
#include "tst_limites_del_dia.moc"
