#include "core/etiqueta_de_mesa.h"
#include "core/fechas.h"
#include "core/formas_de_pago.h"
#include "core/formas_de_pago_qml.h"
#include "core/orden_natural.h"

#include <QJsonValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QtTest>
#include <algorithm>
#include <ctime>
#include <memory>

Q_IMPORT_QML_PLUGIN(FogonaroPlugin)

namespace {
// Runs a test in a given time zone and puts the suite's zone back afterwards.
struct Zona {
    explicit Zona(const char *tz) { poner(tz); }
    ~Zona() { poner("America/Bogota"); }
    static void poner(const char *tz) {
        qputenv("TZ", tz);
        tzset();
    }
};

QDateTime local(int y, int mo, int d, int h, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}
QDateTime utc(int y, int mo, int d, int h, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}
int signo(int v) {
    return (v > 0) - (v < 0);
}
} // namespace

class TestFechas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Five hours behind UTC all year round: no daylight saving to blur the expectations.
        Zona::poner("America/Bogota");
        QCOMPARE(local(2024, 3, 5, 14).offsetFromUtc(), -5 * 3600);
    }

    void instanteParaElServidor_data() {
        QTest::addColumn<QDateTime>("instante");
        QTest::addColumn<QString>("expected");
        QTest::newRow("local to UTC") << local(2024, 3, 5, 14, 3, 9, 120) << "2024-03-05T19:03:09.120Z";
        QTest::newRow("start of a local day") << local(2024, 5, 1, 0) << "2024-05-01T05:00:00.000Z";
        QTest::newRow("last millisecond of a local day")
            << local(2024, 5, 1, 23, 59, 59, 999) << "2024-05-02T04:59:59.999Z";
        QTest::newRow("across the new year") << local(2024, 12, 31, 22, 30) << "2025-01-01T03:30:00.000Z";
        QTest::newRow("already UTC") << utc(2024, 2, 29, 8, 7, 6, 5) << "2024-02-29T08:07:06.005Z";
        QTest::newRow("fixed offset")
            << QDateTime(QDate(2024, 7, 1), QTime(1, 0), Qt::OffsetFromUTC, 2 * 3600)
            << "2024-06-30T23:00:00.000Z";
        QTest::newRow("small year") << utc(5, 1, 2, 3) << "0005-01-02T03:00:00.000Z";
        QTest::newRow("last four-digit year")
            << utc(9999, 12, 31, 23, 59, 59, 999) << "9999-12-31T23:59:59.999Z";
        QTest::newRow("five-digit year") << utc(10000, 1, 1, 0) << "+010000-01-01T00:00:00.000Z";
        QTest::newRow("1 BC is year 0") << utc(-1, 6, 15, 12) << "0000-06-15T12:00:00.000Z";
        QTest::newRow("2 BC is year -1") << utc(-2, 6, 15, 12) << "-000001-06-15T12:00:00.000Z";
        QTest::newRow("invalid") << QDateTime() << "";
    }
    void instanteParaElServidor() {
        QFETCH(QDateTime, instante);
        QFETCH(QString, expected);
        QCOMPARE(::instanteParaElServidor(instante), expected);
    }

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
        QTest::newRow("back across a leap day")
            << local(2024, 3, 1, 2) << 5 << local(2024, 2, 29, 5) << local(2024, 3, 1, 4, 59, 59, 999);
        QTest::newRow("start hour 23")
            << local(2024, 3, 6, 22) << 23 << local(2024, 3, 5, 23) << local(2024, 3, 6, 22, 59, 59, 999);
        QTest::newRow("a UTC instant counts by its local date")
            << utc(2024, 3, 6, 2) << 5 << local(2024, 3, 5, 5) << local(2024, 3, 6, 4, 59, 59, 999);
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
        const auto [a, b] = ::diaDeTrabajo(instante, hora);
        QCOMPARE(a, inicio);
        QCOMPARE(b, fin);
        QCOMPARE(a.timeSpec(), Qt::LocalTime);
        QCOMPARE(b.timeSpec(), Qt::LocalTime);
        QVERIFY(a <= instante && instante <= b);
    }

    void diaDeTrabajoHoldsTheInstantAheadOfUtc() {
        // 20:00 UTC is already 05:00 of the next day in Tokyo: the day must be that one.
        Zona z("Asia/Tokyo");
        const QDateTime instante = utc(2024, 3, 5, 20);
        const auto [a, b] = ::diaDeTrabajo(instante, 5);
        QCOMPARE(a, local(2024, 3, 6, 5));
        QCOMPARE(b, local(2024, 3, 7, 4, 59, 59, 999));
        QVERIFY(a <= instante && instante <= b);
    }

    void diaDeTrabajoAcrossDaylightSaving_data() {
        QTest::addColumn<QDateTime>("instante");
        QTest::addColumn<int>("hora");
        QTest::addColumn<QDateTime>("inicio");
        QTest::newRow("spring forward: yesterday at the same hour")
            << local(2024, 3, 10, 3) << 5 << local(2024, 3, 9, 5);
        QTest::newRow("fall back: yesterday at the same hour")
            << local(2024, 11, 3, 3) << 5 << local(2024, 11, 2, 5);
        QTest::newRow("start hour inside the gap") << local(2024, 3, 10, 12) << 2 << local(2024, 3, 10, 3);
    }
    void diaDeTrabajoAcrossDaylightSaving() {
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
        const auto anterior = ::diaDeTrabajo(a.addMSecs(-1), hora);
        QCOMPARE(anterior.second, a.addMSecs(-1));
    }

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
        QTest::newRow("a year ago") << bogota << local(2023, 3, 6, 8) << QDate(2024, 3, 5) << -365;
        QTest::newRow("UTC instant on the local date")
            << bogota << utc(2024, 3, 6, 2) << QDate(2024, 3, 5) << 0;
        QTest::newRow("23-hour day") << ny << local(2024, 3, 11, 9) << QDate(2024, 3, 10) << 1;
        QTest::newRow("25-hour day") << ny << local(2024, 11, 4, 9) << QDate(2024, 11, 3) << 1;
        QTest::newRow("a month over spring forward") << ny << local(2024, 4, 1, 9) << QDate(2024, 3, 1) << 31;
        QTest::newRow("a month back over spring forward")
            << ny << local(2024, 3, 1, 9) << QDate(2024, 4, 1) << -31;
        // Chile moves its clocks at midnight: 8 September 2024 starts at 01:00.
        QTest::newRow("day that starts at 01:00")
            << QByteArray("America/Santiago") << local(2024, 9, 8, 10) << QDate(2024, 9, 7) << 1;
        QTest::newRow("from a day that starts at 01:00")
            << QByteArray("America/Santiago") << local(2024, 9, 10, 10) << QDate(2024, 9, 8) << 2;
    }
    void diasHasta() {
        QFETCH(QByteArray, zona);
        QFETCH(QDateTime, fecha);
        QFETCH(QDate, hoy);
        QFETCH(int, expected);
        Zona z(zona.constData());
        QCOMPARE(::diasHasta(fecha, hoy), expected);
    }

    void diasHastaCountsFromToday() {
        const QDate hoy = QDate::currentDate();
        QCOMPARE(::diasHasta(QDateTime(hoy.addDays(1), QTime(23, 0))), 1);
        QCOMPARE(::diasHasta(QDateTime(hoy.addDays(-1), QTime(0, 30))), -1);
        QCOMPARE(::diasHasta(QDateTime(hoy, QTime(23, 59))), 0);
        QCOMPARE(::diasHasta(QDateTime(hoy, QTime(0, 0))), 0);
    }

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
        QTest::newRow("lower case") << QVariant(QStringLiteral("cash")) << "Otro" << false;
        QTest::newRow("padded") << QVariant(QStringLiteral(" CORTESIA")) << "Otro" << false;
        QTest::newRow("none") << QVariant() << "Otro" << false;
        QTest::newRow("a number") << QVariant(5) << "Otro" << false;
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

    void compararNatural_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected"); // a sign, or the exact run-count difference
        QTest::addColumn<bool>("exact");
        QTest::newRow("2 before 10") << "Mesa 2"
                                     << "Mesa 10" << -1 << false;
        QTest::newRow("02 and 2 by plain text") << "Mesa 02"
                                                << "Mesa 2" << -1 << false;
        QTest::newRow("fewer runs first") << "A1"
                                          << "A1B" << -1 << true;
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
        QTest::newRow("untrimmed plain text decides") << " Mesa 2"
                                                      << "Mesa 2" << -1 << false;
        QTest::newRow("trimmed before splitting") << "  Mesa 10"
                                                  << "Mesa 9" << 1 << false;
        QTest::newRow("leading zeros ignored for value") << "Mesa 007"
                                                         << "Mesa 8" << -1 << false;
        QTest::newRow("zeros alone") << "000"
                                     << "0" << 1 << false;
        QTest::newRow("longer than any integer") << "Mesa 123456789012345678901234567890"
                                                 << "Mesa 123456789012345678901234567891" << -1 << false;
        QTest::newRow("letters case-insensitive first") << "a"
                                                        << "B" << -1 << false;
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
            QCOMPARE(::compararNatural(b, a), -expected);
        } else {
            QCOMPARE(signo(r), expected);
            QCOMPARE(signo(::compararNatural(b, a)), -expected);
        }
    }

    void sortingTables() {
        QStringList mesas = {"Mesa 10", "terraza", "Mesa 2", "barra 1", "Mesa 02",
                             "Barra",   "Terraza", "Mesa 1", "7"};
        std::sort(mesas.begin(), mesas.end(),
                  [](const QString &a, const QString &b) { return ::compararNatural(a, b) < 0; });
        const QStringList expected = {"7",      "Barra",   "barra 1", "Mesa 1", "Mesa 02",
                                      "Mesa 2", "Mesa 10", "Terraza", "terraza"};
        QCOMPARE(mesas, expected);
    }

    void etiquetaDeMesa_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("number") << "7"
                                << "Mesa 7";
        QTest::newRow("already labelled, trimmed") << "  mesa 7 "
                                                   << "mesa 7";
        QTest::newRow("no space after mesa") << "Mesón"
                                             << "Mesa Mesón";
        QTest::newRow("word alone") << "MESA"
                                    << "MESA";
        QTest::newRow("empty") << ""
                               << "Mesa";
        QTest::newRow("blanks") << "   "
                                << "Mesa";
        QTest::newRow("null") << QString() << "Mesa";
        QTest::newRow("other word") << "Terraza 2"
                                    << "Mesa Terraza 2";
        QTest::newRow("mesa and a tab") << "mesa\t4"
                                        << "Mesa mesa\t4";
    }
    void etiquetaDeMesa() {
        QFETCH(QString, nombre);
        QFETCH(QString, etiqueta);
        QCOMPARE(::etiquetaDeMesa(nombre), etiqueta);
        QCOMPARE(::etiquetaDeMesa(std::optional<QString>(nombre)), etiqueta);
    }

    void etiquetaDeMesaOfNone() {
        QCOMPARE(::etiquetaDeMesa(std::optional<QString>()), QStringLiteral("Mesa"));
    }

    void qmlHelpers() {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent c(&engine);
        c.setData(R"(import QtQml
import Fogonaro
QtObject {
    property string efectivo: Formatos.nombreDeFormaDePago("CASH")
    property string deNada: Formatos.nombreDeFormaDePago(null)
    property bool cortesia: Formatos.esSinCobro("CORTESIA")
    property string mesa: Formatos.etiquetaDeMesa("7")
    property string sinNombre: Formatos.etiquetaDeMesa(undefined)
    property int orden: Formatos.compararNatural("Mesa 2", "Mesa 10")
})",
                  QUrl(QStringLiteral("file:///pruebas/formatos.qml")));
        std::unique_ptr<QObject> o(c.create());
        QVERIFY2(o, qPrintable(c.errorString()));
        QCOMPARE(o->property("efectivo").toString(), QStringLiteral("Efectivo"));
        QCOMPARE(o->property("deNada").toString(), QStringLiteral("Otro"));
        QVERIFY(o->property("cortesia").toBool());
        QCOMPARE(o->property("mesa").toString(), QStringLiteral("Mesa 7"));
        QCOMPARE(o->property("sinNombre").toString(), QStringLiteral("Mesa"));
        QVERIFY(o->property("orden").toInt() < 0);
    }
};

QTEST_GUILESS_MAIN(TestFechas)
#include "tst_fechas.moc"
