/*
 * Checks how amounts of money are rounded, written, read back and counted in whole units, together
 * with the readers of JSON numbers and values. Symbol and decimals are state shared by the whole
 * process, so tests that depend on them set them through a Moneda, which restores the defaults
 * when it goes out of scope. Most of the work is in tables whose rows feed one short check. The
 * last tests look at the same state from QML, where bindings must follow changes made in C++ and
 * engines share a single object.
 */
#include "core/money.h"

#include "core/app_exceptions.h"
#include "core/json_numeros.h"
#include "core/money_qml.h"
#include "support/grupo_de_pruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include <cfloat>
#include <limits>
#include <memory>

// The QML module is linked in statically. This reference pulls its plugin into the binary so that
// "import Fogonaro" can be resolved.
Q_IMPORT_QML_PLUGIN(FogonaroPlugin)

using OptDouble = std::optional<double>;
// QTest keeps table columns as meta-types, so an optional has to be declared before addColumn and
// QFETCH can use it. The alias is there because the macro takes a plain type name.
Q_DECLARE_METATYPE(OptDouble)
using OptJson = std::optional<QJsonValue>;
Q_DECLARE_METATYPE(OptJson)

namespace {
// Sets the currency for one test and puts the start-up values back afterwards.
struct Moneda {
    Moneda(const QString &simbolo, int decimales) {
        Money::setSimbolo(simbolo);
        Money::setDecimales(decimales);
    }
    // Runs on a failed QCOMPARE too, since that returns from the test. The values put back are
    // those initialValuesAreTheDemoTenants() expects, not the ones found on construction, so
    // nesting two of these would not restore the outer one.
    ~Moneda() {
        Money::setSimbolo(QStringLiteral("$"));
        Money::setDecimales(0);
    }
};

// Gives null when the QML does not compile, after printing the errors. The caller's engine must
// outlive the object, so tests declare the engine first.
std::unique_ptr<QObject> crear(QQmlEngine &engine, const QByteArray &qml) {
    QQmlComponent c(&engine);
    // The text comes from memory; the address only serves as the base for relative names and
    // appears in error messages.
    c.setData(qml, QUrl(QStringLiteral("file:///pruebas/money.qml")));
    std::unique_ptr<QObject> o(c.create());
    if (!o) qWarning() << c.errors();
    return o;
}
} // namespace

class TestMoney : public QObject {
    Q_OBJECT

private slots:
    void initialValuesAreTheDemoTenants() {
        QCOMPARE(Money::simbolo(), QStringLiteral("$"));
        QCOMPARE(Money::decimales(), 0);
    }

    // Whole minor units round as format() does and come back to the nearest amount; the field's text
    // is format() without the symbol, and parse() reads it back unchanged.
    void minorUnitsAndTheFieldText_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<double>("monto");
        // The amount times ten to the number of decimals, rounded: 1234567.5 with two decimals is
        // 123456750.
        QTest::addColumn<qint64>("unidades");
        QTest::addColumn<QString>("texto");
        QTest::newRow("pesos") << 0 << 150000.0 << qint64(150000) << "150.000";
        QTest::newRow("pesos, half up") << 0 << 2.5 << qint64(3) << "3";
        QTest::newRow("cents") << 2 << 1234567.5 << qint64(123456750) << "1.234.567,50";
        QTest::newRow("a coin") << 2 << 0.05 << qint64(5) << "0,05";
        // The double nearest to 1.005 lies slightly below it, so the hundredths come to just under
        // 100.5 and round to 100. Multiplying first and rounding the product could hide that.
        QTest::newRow("stored below the half") << 2 << 1.005 << qint64(100) << "1,00";
        QTest::newRow("negative") << 2 << -12.3 << qint64(-1230) << "-12,30";
        QTest::newRow("not finite") << 2 << qInf() << qint64(0) << "0,00";
    }
    void minorUnitsAndTheFieldText() {
        QFETCH(int, decimales);
        QFETCH(double, monto);
        QFETCH(qint64, unidades);
        QFETCH(QString, texto);
        Moneda moneda(QStringLiteral("US$"), decimales);
        QCOMPARE(Money::aUnidadesMenores(monto), unidades);
        QCOMPARE(Money::textoParaCampo(monto), texto);
        // The way back is checked for finite amounts from zero up. Infinity has already become 0
        // units by then, so it has no amount to return to.
        if (monto >= 0 && std::isfinite(monto)) {
            // Read back from the text, the amount must be the very double obtained from the units:
            // "0,05" and 5 units both give 0.05.
            QCOMPARE(Money::parse(texto), OptDouble(Money::deUnidadesMenores(unidades)));
            QCOMPARE(Money::aUnidadesMenores(Money::deUnidadesMenores(unidades)), unidades);
        }
    }

    // A bill is worked in hundredths, or in the currency's own decimals when finer; its amounts are
    // whole units of that, so a rest worked out in binary leaves as the cent it stands for.
    void unitsOfABill_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<double>("monto");
        // Two at least, even for a currency shown without decimals, and the currency's own number
        // when that is larger: 0 and 2 give 2, 3 gives 3.
        QTest::addColumn<int>("decimalesDeCobro");
        QTest::addColumn<qint64>("unidades");
        QTest::addColumn<QString>("comoSeEnvia");
        QTest::newRow("pesos are worked in hundredths") << 0 << 11110.5 << 2 << qint64(1111050) << "11110.5";
        QTest::newRow("a rest in binary") << 2 << 0.41 - 0.1 << 2 << qint64(31) << "0.31";
        // In binary 3 * 0.1 is 0.30000000000000004. Rounded to 30 units and divided again it
        // becomes the double that prints as 0.3.
        QTest::newRow("three dimes") << 2 << 3 * 0.1 << 2 << qint64(30) << "0.3";
        // The subtraction leaves 0.19999999999999996, and going through 20 whole units turns it
        // into 0.2.
        QTest::newRow("left over by a split") << 2 << 1.0 - (0.5 + 0.3) << 2 << qint64(20) << "0.2";
        QTest::newRow("a currency of three decimals") << 3 << 1.0 - 0.999 << 3 << qint64(1) << "0.001";
        QTest::newRow("negative") << 2 << 0.1 - 0.41 << 2 << qint64(-31) << "-0.31";
        QTest::newRow("not finite") << 2 << qQNaN() << 2 << qint64(0) << "0";
    }
    void unitsOfABill() {
        QFETCH(int, decimales);
        QFETCH(double, monto);
        QFETCH(int, decimalesDeCobro);
        QFETCH(qint64, unidades);
        QFETCH(QString, comoSeEnvia);
        Moneda moneda(QStringLiteral("US$"), decimales);
        QCOMPARE(Money::decimalesDeCobro(), decimalesDeCobro);
        QCOMPARE(Money::aUnidadesDeCobro(monto), unidades);
        // Both routes must agree: the bill's own conversion and the general one when given the
        // same number of decimals.
        QCOMPARE(Money::aUnidadesMenores(monto, decimalesDeCobro), unidades);
        QCOMPARE(Money::deUnidadesDeCobro(unidades), Money::deUnidadesMenores(unidades, decimalesDeCobro));
        // The amount is put in an array to have a document to print. JSON output writes enough
        // digits to identify the double, so any binary residue would show up in the text.
        const QByteArray json =
            QJsonDocument(QJsonArray{Money::alCobro(monto)}).toJson(QJsonDocument::Compact);
        QCOMPARE(QString::fromLatin1(json), QStringLiteral("[") + comoSeEnvia + QStringLiteral("]"));
    }

    // Thirty typed digits saturate instead of wrapping round when added or multiplied.
    void unitsSaturate() {
        constexpr qint64 tope = std::numeric_limits<qint64>::max();
        constexpr qint64 fondo = std::numeric_limits<qint64>::min();
        Moneda moneda(QStringLiteral("$"), 2);
        // In hundredths this is 1e32, far beyond the largest qint64 of about 9.2e18, so the result
        // stops at the maximum.
        QCOMPARE(Money::aUnidadesDeCobro(1e30), tope);
        QCOMPARE(Money::sumaDeUnidades(tope, tope), tope);
        QCOMPARE(Money::sumaDeUnidades(fondo, -1), fondo);
        QCOMPARE(Money::sumaDeUnidades(41, -10), qint64(31));
        QCOMPARE(Money::restaDeUnidades(fondo, tope), fondo);
        // The lowest value has no positive counterpart in 64 bits, so subtracting it cannot be
        // done by negating it and adding. The true result is above the range and must stop at the
        // maximum.
        QCOMPARE(Money::restaDeUnidades(tope, fondo), tope);
        QCOMPARE(Money::restaDeUnidades(41, 10), qint64(31));
        QCOMPARE(Money::productoDeUnidades(tope, 3), tope);
        // The sign of the true product picks the end of the range: a large positive times -3 stops
        // at the minimum.
        QCOMPARE(Money::productoDeUnidades(tope, -3), fondo);
        QCOMPARE(Money::productoDeUnidades(10, 3), qint64(30));
    }

    void format_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouped") << 0 << 1234567.0 << "$1.234.567";
        QTest::newRow("negative") << 0 << -1500.0 << "-$1.500";
        QTest::newRow("zero") << 0 << 0.0 << "$0";
        // Minus zero compares equal to zero, so no sign is written. The -0.4 row differs: it is
        // below zero before rounding and keeps its sign although the digits shown are 0.
        QTest::newRow("minus zero is not negative") << 0 << -0.0 << "$0";
        QTest::newRow("half up carries into a group") << 0 << 999.5 << "$1.000";
        QTest::newRow("sign from the unrounded amount") << 0 << -0.4 << "-$0";
        QTest::newRow("three digits stay") << 0 << 999.0 << "$999";
        QTest::newRow("four digits") << 0 << 1000.0 << "$1.000";
        QTest::newRow("exact half 2.5") << 0 << 2.5 << "$3";
        QTest::newRow("exact half 0.5") << 0 << 0.5 << "$1";
        QTest::newRow("exact half negative") << 0 << -2.5 << "-$3";
        // The largest double below one half. Adding 0.5 and cutting off the decimals would give 1,
        // because the sum itself rounds up to 1.
        QTest::newRow("just below half") << 0 << 0.49999999999999994 << "$0";
        QTest::newRow("carry adds a digit") << 0 << 999999.5 << "$1.000.000";
        // Larger than a 64-bit integer can hold, so the digits cannot be produced by way of a
        // qint64.
        QTest::newRow("beyond 64-bit integers") << 0 << 1e21 << "$1.000.000.000.000.000.000.000";
        QTest::newRow("two decimals") << 2 << 1234567.5 << "$1.234.567,50";
        // The stored double is slightly above 0.005 and rounds up, while 1.005, 2.675, 0.015 and
        // 0.045 are stored slightly below and round down. The value really held decides, not the
        // decimal as typed.
        QTest::newRow("stored above half") << 2 << 0.005 << "$0,01";
        QTest::newRow("stored below half") << 2 << 1.005 << "$1,00";
        QTest::newRow("2.675 stored below half") << 2 << 2.675 << "$2,67";
        QTest::newRow("0.015 stored below half") << 2 << 0.015 << "$0,01";
        QTest::newRow("0.045 stored below half") << 2 << 0.045 << "$0,04";
        // One eighth is exact in binary, so this is a true half, and it rounds away from zero to
        // 0,13.
        QTest::newRow("exact half with decimals") << 2 << 0.125 << "$0,13";
        QTest::newRow("sum of tenths") << 2 << 0.1 + 0.2 << "$0,30";
        QTest::newRow("negative with decimals") << 2 << -2.0 << "-$2,00";
        QTest::newRow("carry through decimals") << 2 << 9.999 << "$10,00";
        QTest::newRow("smallest double") << 2 << 5e-324 << "$0,00";
        QTest::newRow("one decimal") << 1 << 1234.25 << "$1.234,3";
        QTest::newRow("not a number shows zero") << 2 << qQNaN() << "$0,00";
        QTest::newRow("infinity shows zero") << 0 << qInf() << "$0";
    }
    void format() {
        QFETCH(int, decimales);
        QFETCH(double, amount);
        QFETCH(QString, expected);
        Moneda m(QStringLiteral("$"), decimales);
        QCOMPARE(Money::format(amount), expected);
    }

    void formatOfTheLargestDouble() {
        Moneda m(QStringLiteral("$"), 0);
        const QString s = Money::format(DBL_MAX);
        QVERIFY(s.startsWith(QStringLiteral("$179.769.313.486.231.570.814.527.423.731.704.356.798.070")));
        // The number has 309 digits, which is 103 groups of three and so 102 points between them.
        // The leading 1 is the symbol.
        QCOMPARE(s.size(), 1 + 309 + 102); // symbol, digits, a point every three
    }

    void formatUsesTheSymbolAsSet() {
        Moneda m(QStringLiteral("US$"), 2);
        // The minus goes before the symbol, and the symbol is written as it was set, with no space
        // added.
        QCOMPARE(Money::format(-1234.5), QStringLiteral("-US$1.234,50"));
        Money::setSimbolo(QString());
        QCOMPARE(Money::format(7), QStringLiteral("7,00"));
    }

    void decimalesStayInRange() {
        Moneda m(QStringLiteral("$"), -3);
        QCOMPARE(Money::decimales(), 0);
        Money::setDecimales(100000);
        QCOMPARE(Money::decimales(), Money::maxDecimales);
        // Twenty decimals are written, the upper limit that 100000 was cut down to. At that length
        // the text shows the double actually stored for 0.1.
        QCOMPARE(Money::format(0.1), QStringLiteral("$0,10000000000000000555"));
    }

    void parse_data() {
        // Selects between two ways of reading. With 0 decimals only the digits count, so signs,
        // commas and letters fall away; with decimals the text has to be a well-formed number once
        // symbol, blanks and grouping are removed.
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptDouble>("expected");
        const OptDouble none;
        QTest::newRow("symbol and thousands") << 0 << "$ 12.500" << OptDouble(12500);
        // The comma goes like any other non-digit, so "12,5" becomes 125 and not 12 or 13.
        QTest::newRow("comma dropped without decimals") << 0 << "12,5" << OptDouble(125);
        QTest::newRow("sign dropped without decimals") << 0 << "-300" << OptDouble(300);
        QTest::newRow("word") << 0 << "abc" << none;
        QTest::newRow("empty") << 0 << "" << none;
        QTest::newRow("only the symbol") << 0 << " $ " << none;
        QTest::newRow("digits among letters") << 0 << "12abc" << OptDouble(12);
        QTest::newRow("no-break spaces")
            << 0 << QString::fromUtf8("\u00a0$\u00a01.500\u00a0") << OptDouble(1500);
        // Four hundred nines exceed the largest double, about 1.8e308. The result must be empty,
        // never infinity.
        QTest::newRow("too many digits") << 0 << QString(400, QLatin1Char('9')) << none;
        QTest::newRow("comma decimals") << 2 << "1.234,56" << OptDouble(1234.56);
        // A lone point followed by one or two digits is the decimal mark, so "12.5" is 12.5.
        // Followed by three digits it separates thousands, so "1.234" is 1234.
        QTest::newRow("point with one decimal") << 2 << "12.5" << OptDouble(12.5);
        QTest::newRow("point with two decimals") << 2 << "12.50" << OptDouble(12.5);
        QTest::newRow("three digits after the point") << 2 << "1.234" << OptDouble(1234);
        QTest::newRow("several points") << 2 << "1.2.3" << OptDouble(123);
        QTest::newRow("trailing point") << 2 << "12." << OptDouble(12);
        // Unlike points, commas are never taken as grouping, so more than one makes the text
        // unreadable.
        QTest::newRow("several commas") << 2 << "1,2,3" << none;
        QTest::newRow("negative with comma") << 2 << "-4,5" << OptDouble(-4.5);
        QTest::newRow("formatted text reads back") << 2 << "-$1.234.567,89" << OptDouble(-1234567.89);
        QTest::newRow("blanks inside") << 2 << " 1 234,5 " << OptDouble(1234.5);
        QTest::newRow("leading comma") << 2 << ",5" << OptDouble(0.5);
        QTest::newRow("lone point") << 2 << "." << none;
        QTest::newRow("lone comma") << 2 << "," << none;
        QTest::newRow("exponent is not typed money") << 2 << "1e5" << none;
        QTest::newRow("nan word") << 2 << "nan" << none;
        QTest::newRow("infinity word") << 2 << "Infinity" << none;
        QTest::newRow("double sign") << 2 << "--5" << none;
        // The same text gives 12 when the currency has no decimals. Here the letters make it
        // invalid.
        QTest::newRow("letters") << 2 << "12abc" << none;
        QTest::newRow("too large") << 2 << QString(400, QLatin1Char('9')) + QStringLiteral(",5") << none;
    }
    void parse() {
        QFETCH(int, decimales);
        QFETCH(QString, text);
        QFETCH(OptDouble, expected);
        Moneda m(QStringLiteral("$"), decimales);
        const OptDouble got = Money::parse(text);
        // Presence is compared first, and a failure returns at once, so the next line never reads
        // an empty optional.
        QCOMPARE(got.has_value(), expected.has_value());
        if (expected) QCOMPARE(*got, *expected);
    }

    void parseRemovesALongerSymbol() {
        Moneda m(QStringLiteral("US$"), 2);
        // The symbol has to be removed as a whole. Taking off just the "$" would leave the letters
        // US, which make a text unreadable when decimals are in use.
        QCOMPARE(Money::parse(QStringLiteral("US$ 1.234,56")), OptDouble(1234.56));
        QCOMPARE(Money::parse(QStringLiteral("US$")), OptDouble());
    }

    void leerNumero_data() {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<OptDouble>("expected");
        const OptDouble none;
        QTest::newRow("number") << QJsonValue(12.5) << OptDouble(12.5);
        QTest::newRow("integer") << QJsonValue(7) << OptDouble(7);
        QTest::newRow("decimal text") << QJsonValue(QStringLiteral("12.50")) << OptDouble(12.5);
        QTest::newRow("padded text") << QJsonValue(QStringLiteral(" 7 ")) << OptDouble(7);
        QTest::newRow("negative text") << QJsonValue(QStringLiteral("-0.005")) << OptDouble(-0.005);
        QTest::newRow("exponent text") << QJsonValue(QStringLiteral("1e-7")) << OptDouble(1e-7);
        QTest::newRow("comma is not a JSON decimal") << QJsonValue(QStringLiteral("12,5")) << none;
        QTest::newRow("word") << QJsonValue(QStringLiteral("doce")) << none;
        QTest::newRow("nan word") << QJsonValue(QStringLiteral("NaN")) << none;
        QTest::newRow("infinity word") << QJsonValue(QStringLiteral("Infinity")) << none;
        QTest::newRow("hexadecimal") << QJsonValue(QStringLiteral("0x10")) << none;
        // The text is a proper JSON number but too large for a double, so it counts as unreadable
        // instead of becoming infinity.
        QTest::newRow("overflowing text") << QJsonValue(QStringLiteral("1e400")) << none;
        QTest::newRow("empty text") << QJsonValue(QString()) << none;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << none;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << none;
        QTest::newRow("boolean") << QJsonValue(true) << none;
        QTest::newRow("list") << QJsonValue(QJsonArray{1}) << none;
        QTest::newRow("object") << QJsonValue(QJsonObject{{"v", 1}}) << none;
    }
    void leerNumero() {
        QFETCH(QJsonValue, valor);
        QFETCH(OptDouble, expected);
        // The leading :: is needed because this slot has the same name as the function it tests
        // and would hide it.
        QCOMPARE(::leerNumero(valor), expected);
        // The second argument replaces an unreadable value only: "12,5" gives 3.0, while 7 stays
        // 7.
        QCOMPARE(::leerNumero(valor, 3.0), expected ? expected : OptDouble(3.0));
        if (expected) {
            QCOMPARE(::leerNumeroEstricto(valor, QStringLiteral("total")), *expected);
        } else {
            // The strict form refuses exactly the inputs for which the plain one comes back empty.
            QVERIFY_THROWS_EXCEPTION(DecodingException,
                                     (void)::leerNumeroEstricto(valor, QStringLiteral("total")));
        }
    }

    void leerNumeroEstrictoNamesTheField() {
        try {
            (void)::leerNumeroEstricto(QJsonObject().value(QStringLiteral("total")), QStringLiteral("total"));
            QFAIL("no exception");
        } catch (const DecodingException &e) {
            // A missing key reads as undefined, which carries no name of its own. The name in the
            // message can only come from the second argument.
            QVERIFY2(e.message().contains(QStringLiteral("\"total\"")), qPrintable(e.message()));
        }
    }

    void leerValorJson_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<OptJson>("expected");
        const OptJson none;
        QTest::newRow("object") << R"({"a":1})" << OptJson(QJsonObject{{"a", 1}});
        QTest::newRow("list") << "[1,2]" << OptJson(QJsonArray{1, 2});
        QTest::newRow("number") << "5" << OptJson(5);
        QTest::newRow("text with an escape") << "\"a\\\"b\"" << OptJson(QStringLiteral("a\"b"));
        QTest::newRow("text beyond ASCII") << R"("ñandú")" << OptJson(QStringLiteral("ñandú"));
        // A JSON null is a successful read: the optional is filled and holds null. Only text that
        // is not JSON leaves it empty, and callers must keep the two apart.
        QTest::newRow("null is a value") << "null" << OptJson(QJsonValue(QJsonValue::Null));
        QTest::newRow("padded") << " \n true " << OptJson(true);
        QTest::newRow("empty") << "" << none;
        QTest::newRow("blank") << "  " << none;
        // Put between brackets this would be a valid list of two, so parsing alone does not catch
        // it. Exactly one value is accepted.
        QTest::newRow("two values") << "1,2" << none;
        QTest::newRow("breaking out of the wrapping") << "1],[2" << none;
        QTest::newRow("trailing garbage") << R"({"a":1}x)" << none;
        QTest::newRow("unclosed") << R"({"a":)" << none;
        QTest::newRow("bare word") << "hola" << none;
    }
    void leerValorJson() {
        QFETCH(QString, texto);
        QFETCH(OptJson, expected);
        QCOMPARE(::leerValorJson(texto), expected);
    }

    void qmlSeesTheSameValues() {
        Moneda m(QStringLiteral("$"), 0);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The properties are bindings, which is what lets the later changes reach them. A text
        // that cannot be read must arrive in QML as null, since the check uses ===.
        auto o = crear(engine, R"(import QtQml
import Fogonaro
QtObject {
    property string simbolo: Money.simbolo
    property int decimales: Money.decimales
    property string formateado: Money.format(1234567)
    property bool ninguno: Money.parse("abc") === null
    property var leido: Money.parse("$ 12.500")
})");
        QVERIFY(o);
        QCOMPARE(o->property("formateado").toString(), QStringLiteral("$1.234.567"));
        QVERIFY(o->property("ninguno").toBool());
        QCOMPARE(o->property("leido").toDouble(), 12500.0);
        QCOMPARE(o->property("simbolo").toString(), QStringLiteral("$"));

        // The tenant settings change the currency from C++; bindings follow.
        Money::setSimbolo(QStringLiteral("€"));
        Money::setDecimales(2);
        QCOMPARE(o->property("simbolo").toString(), QStringLiteral("€"));
        QCOMPARE(o->property("decimales").toInt(), 2);
    }

    void changesNotifyOnlyWhenTheyChange() {
        Moneda m(QStringLiteral("$"), 0);
        // Created after the currency is set, so the signals sent by that set-up are not counted.
        QSignalSpy spy(MoneyQml::instancia(), &MoneyQml::cambio);
        Money::setSimbolo(QStringLiteral("$"));
        Money::setDecimales(0);
        QCOMPARE(spy.count(), 0);
        Money::setDecimales(2);
        Money::setSimbolo(QStringLiteral("€"));
        // One signal for each setter that really changed something. Setting the values already in
        // place, as above, sends none.
        QCOMPARE(spy.count(), 2);
    }

    void everyEngineGetsTheOneInstanceAndNoneDeletesIt() {
        // A QPointer turns null when its object is deleted, so it can show whether the engine took
        // the shared object with it.
        QPointer<QObject> primero;
        {
            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            auto o = crear(engine, "import QtQml\nimport Fogonaro\nQtObject { property var m: Money }");
            QVERIFY(o);
            primero = o->property("m").value<QObject *>();
        }
        // The first engine has been destroyed by now. Had it owned the object, this pointer would
        // be null and C++ would be left with a dead instance.
        QVERIFY(primero);
        QCOMPARE(primero.data(), static_cast<QObject *>(MoneyQml::instancia()));

        QQmlEngine otro;
        otro.addImportPath(QStringLiteral("qrc:/qt/qml"));
        auto o = crear(otro, "import QtQml\nimport Fogonaro\nQtObject { property var m: Money }");
        QVERIFY(o);
        // A second engine must hand out the very same object and not build one of its own, or its
        // bindings would miss changes made through Money.
        QCOMPARE(o->property("m").value<QObject *>(), primero.data());
    }
};

FOG_QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
