/*
 * Turns amounts into text, typed text into amounts, and amounts into whole minor units that add up
 * exactly. Formatting and unit conversion share one decimal rounding routine, so at the same
 * decimals an amount in units agrees with its displayed figure. The symbol and the number of
 * decimals are process-wide and have no lock; format() and parse() read them on each call. The
 * setters notify QML through MoneyQml when a value really changes.
 */
#include "core/money.h"

#include "core/money_qml.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

const QString kSimboloInicial = QStringLiteral("$");
constexpr int kDecimalesIniciales = 0;
QString g_simbolo = kSimboloInicial;
int g_decimales = kDecimalesIniciales;

// The absolute value as decimal digits with exactly `decimales` after the point, rounded on the
// exact binary value with halves up. The expansion asked of to_chars is long enough to be exact
// (a double's fraction has at most 1074 binary, hence decimal, digits), so the digit after the
// last kept one, compared with 5, tells below / at-or-above half without a second rounding.
std::string digitosRedondeados(double absoluto, int decimales) {
    int exponente = 0;
    std::frexp(absoluto, &exponente);
    // frexp gives absoluto = m * 2^exponente with m in [0.5, 1), so its lowest bit is no finer
    // than 2^(exponente - 53): 0.1 has exponente -3 and needs 56 digits, while 1e17 has 57 and
    // needs none.
    const int exactos = std::clamp(53 - exponente, 0, 1100);
    // At least one digit past the kept ones, so the rounding digit exists even for large whole
    // amounts.
    const int precision = std::max(exactos, decimales + 1);
    // The largest double has 309 integer digits; 330 leaves room for them and the point.
    std::string buffer(size_t(precision) + 330, '\0');
    const auto res = std::to_chars(buffer.data(), buffer.data() + buffer.size(), absoluto,
                                   std::chars_format::fixed, precision);
    buffer.resize(size_t(res.ptr - buffer.data()));

    const size_t punto = buffer.find('.');
    std::string entero = buffer.substr(0, punto);
    std::string fraccion = punto == std::string::npos ? std::string() : buffer.substr(punto + 1);
    const bool subir = fraccion.size() > size_t(decimales) && fraccion[size_t(decimales)] >= '5';
    fraccion.resize(size_t(decimales), '0');

    std::string digitos = entero + fraccion;
    // Adds one to the last kept digit and carries through the nines. 9.96 with 1 decimal is "99",
    // becomes "00", then "100" with the inserted 1, which is why the integer length is taken only
    // afterwards: "10.0".
    if (subir) {
        qsizetype i = qsizetype(digitos.size()) - 1;
        for (; i >= 0; --i) {
            if (digitos[size_t(i)] == '9') {
                digitos[size_t(i)] = '0';
            } else {
                ++digitos[size_t(i)];
                break;
            }
        }
        if (i < 0) digitos.insert(digitos.begin(), '1');
    }
    const size_t largoEntero = digitos.size() - size_t(decimales);
    if (decimales == 0) return digitos;
    return digitos.substr(0, largoEntero) + '.' + digitos.substr(largoEntero);
}

QString agrupar(const QString &entero) {
    QString out;
    out.reserve(entero.size() + entero.size() / 3);
    const qsizetype n = entero.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A point goes wherever a multiple of three digits remains: "1234567" gets one at i = 1
        // and i = 4, giving "1.234.567". The i > 0 test keeps "123" from starting with one.
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char('.');
        out += entero[i];
    }
    return out;
}

bool esDigito(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A plain decimal as people type it: optional sign, digits with at most one point. No exponent, no
// "nan"/"inf" words, no hexadecimal: what the amount field can hold and nothing else.
const QRegularExpression &decimalPlano() {
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)$)"));
    return re;
}

std::optional<double> finito(const QString &texto) {
    bool ok = false;
    // Digits beyond the range of a double give nullopt, never infinity.
    const double v = texto.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace

QString Money::format(double amount) {
    // A non-finite amount is a fault upstream; show zero rather than "inf" or a crash.
    if (!std::isfinite(amount)) amount = 0.0;
    const bool negativo = amount < 0;
    const std::string fijo = digitosRedondeados(std::fabs(amount), g_decimales);
    const QString texto = QString::fromLatin1(fijo.data(), qsizetype(fijo.size()));
    const qsizetype punto = texto.indexOf(QLatin1Char('.'));

    // The sign goes before the symbol: -1234.5 with "$" and 2 decimals is "-$1.234,50".
    QString out;
    if (negativo) out += QLatin1Char('-');
    out += g_simbolo;
    out += agrupar(punto < 0 ? texto : texto.left(punto));
    if (punto >= 0) {
        out += QLatin1Char(',');
        out += texto.mid(punto + 1);
    }
    return out;
}

std::optional<double> Money::parse(const QString &text) {
    QString t = text.trimmed();
    // The symbol goes first, while the text is still as typed: its own spaces still match, and a
    // point or comma within it is not taken for a separator below.
    if (!g_simbolo.isEmpty()) t.remove(g_simbolo);
    t.removeIf([](QChar c) { return c.isSpace() || c == QChar(0x00A0); });
    if (t.isEmpty()) return std::nullopt;

    if (g_decimales == 0) {
        // Without decimals a point can only be grouping, so "$1.500" reads as 1500.
        t.removeIf([](QChar c) { return !esDigito(c); });
        if (t.isEmpty()) return std::nullopt;
        return finito(t);
    }

    if (t.contains(QLatin1Char(','))) {
        // With a comma present, points are grouping: "1.234,50" becomes "1234.50". The points must
        // go before the comma turns into one.
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else {
        const qsizetype puntos = t.count(QLatin1Char('.'));
        const qsizetype ultimo = t.lastIndexOf(QLatin1Char('.'));
        const qsizetype despues = ultimo < 0 ? 0 : t.size() - ultimo - 1;
        // Without a comma, a single point is the decimal mark only if the digits after it fit the
        // current decimals. With 2 decimals "12.5" is 12.5, but "1.500" has three digits after the
        // point and is read as 1500.
        const bool esDecimal = puntos == 1 && despues >= 1 && despues <= g_decimales;
        if (!esDecimal) t.remove(QLatin1Char('.'));
    }
    if (!decimalPlano().match(t).hasMatch()) return std::nullopt;
    return finito(t);
}

qint64 Money::aUnidadesMenores(double amount) {
    return aUnidadesMenores(amount, g_decimales);
}

double Money::deUnidadesMenores(qint64 unidades) {
    return deUnidadesMenores(unidades, g_decimales);
}

qint64 Money::aUnidadesMenores(double amount, int decimales) {
    if (!std::isfinite(amount)) return 0;
    decimales = std::clamp(decimales, 0, maxDecimales);
    const std::string fijo = digitosRedondeados(std::fabs(amount), decimales);
    std::string digitos;
    digitos.reserve(fijo.size());
    // Dropping the point scales by 10^decimales without any floating-point multiplication: 12.5
    // with 2 decimals is "12.50", then 1250.
    for (char c : fijo)
        if (c != '.') digitos += c;
    qint64 unidades = 0;
    const auto res = std::from_chars(digitos.data(), digitos.data() + digitos.size(), unidades);
    // from_chars leaves the value untouched when it is out of range, so the limit is set by hand.
    // The sign is applied afterwards, and negating the maximum cannot overflow.
    if (res.ec == std::errc::result_out_of_range) unidades = std::numeric_limits<qint64>::max();
    return amount < 0 ? -unidades : unidades;
}

double Money::deUnidadesMenores(qint64 unidades, int decimales) {
    // Divided by an exact power of ten, so 5 with 2 decimals is the double nearest 0.05.
    decimales = std::clamp(decimales, 0, maxDecimales);
    // Powers of ten are exact in a double up to 10^22, beyond maxDecimales, so the loop adds no
    // rounding error.
    double escala = 1.0;
    for (int i = 0; i < decimales; ++i)
        escala *= 10.0;
    return double(unidades) / escala;
}

qint64 Money::sumaDeUnidades(qint64 a, qint64 b) {
    qint64 out = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    if (__builtin_add_overflow(a, b, &out))
        return b < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return out;
}

qint64 Money::restaDeUnidades(qint64 a, qint64 b) {
    qint64 out = 0;
    // A difference overflows only when the signs differ: taking away a positive b passes the lower
    // end, a negative one the upper.
    if (__builtin_sub_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return out;
}

qint64 Money::productoDeUnidades(qint64 unidades, qint64 veces) {
    qint64 out = 0;
    if (__builtin_mul_overflow(unidades, veces, &out))
        return (unidades < 0) != (veces < 0) ? std::numeric_limits<qint64>::min()
                                             : std::numeric_limits<qint64>::max();
    return out;
}

int Money::decimalesDeCobro() {
    // With 0 decimals on display a bill is still worked in hundredths; a currency with 3 is worked
    // in thousandths.
    return std::max(kDecimalesDePrecios, g_decimales);
}

QString Money::textoParaCampo(double amount) {
    QString texto = format(amount);
    // Only the first occurrence is removed, the one format() wrote: "-$1.500" becomes "-1.500".
    // The trim covers a symbol with a space at its edge.
    if (!g_simbolo.isEmpty()) texto.remove(texto.indexOf(g_simbolo), g_simbolo.size());
    return texto.trimmed();
}

const QString &Money::simbolo() {
    return g_simbolo;
}

void Money::setSimbolo(const QString &simbolo) {
    if (simbolo == g_simbolo) return;
    // Stored before the notice, so a binding that reads the symbol again gets the new one.
    g_simbolo = simbolo;
    MoneyQml::avisarCambio();
}

int Money::decimales() {
    return g_decimales;
}

void Money::setDecimales(int decimales) {
    decimales = std::clamp(decimales, 0, maxDecimales);
    if (decimales == g_decimales) return;
    g_decimales = decimales;
    MoneyQml::avisarCambio();
}

void Money::restablecer() {
    // Each setter notifies on its own, so a listener to the first notice may still see the old
    // decimals.
    setSimbolo(kSimboloInicial);
    setDecimales(kDecimalesIniciales);
}
