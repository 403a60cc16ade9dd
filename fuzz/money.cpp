// Amounts as people read and type them. The first byte sets the number of decimals ('0' is none,
// '2' two, ...), the second the currency symbol ('$', 'U' "US$", 'E' "€", 'B' "Bs.", 'C' "COP ", '_'
// none); the rest is a typed text, and also, read by the C library or as raw bits, an amount to write.
// A written amount is never "nan" or "inf", always has the shape people read, and reads back as the
// same amount to the configured decimals.
#include "core/money.h"
#include "propiedad.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const QString &simboloPara(uint8_t b) {
    static const QString simbolos[] = {QStringLiteral("$"),   QStringLiteral("US$"),  QStringLiteral("€"),
                                       QStringLiteral("Bs."), QStringLiteral("COP "), QString()};
    switch (b) {
    case '$':
        return simbolos[0];
    case 'U':
        return simbolos[1];
    case 'E':
        return simbolos[2];
    case 'B':
        return simbolos[3];
    case 'C':
        return simbolos[4];
    case '_':
        return simbolos[5];
    default:
        return simbolos[b % std::size(simbolos)];
    }
}

// "-", the symbol, the integer digits grouped by "." in threes (no leading zero but for zero itself),
// then "," and exactly the configured decimals.
QRegularExpression forma() {
    const QString decimales =
        Money::decimales() > 0 ? QStringLiteral(",[0-9]{%1}").arg(Money::decimales()) : QString();
    return QRegularExpression(QStringLiteral("^-?") + QRegularExpression::escape(Money::simbolo()) +
                              QStringLiteral("(0|[1-9][0-9]{0,2}(\\.[0-9]{3})*)") + decimales +
                              QStringLiteral("$"));
}

QString numero(double x) {
    return QString::number(x, 'g', 17);
}

// Amounts a restaurant handles, with room to spare; beyond this a double cannot hold the decimals.
constexpr double kMayorMonto = 1e15;

void comprobarFormato(double x) {
    const QString escrito = Money::format(x);
    const QString detalle = numero(x) + QStringLiteral(" -> ") + escrito;
    const QString minusculas = escrito.toLower();
    exigir(!minusculas.contains(QStringLiteral("nan")) && !minusculas.contains(QStringLiteral("inf")),
           "un monto escrito nunca es nan ni inf", detalle);
    exigir(forma().match(escrito).hasMatch(), "un monto escrito tiene la forma de un monto", detalle);
    if (!std::isfinite(x)) {
        exigir(escrito == Money::format(0.0), "un monto no finito se escribe como cero", detalle);
        return;
    }
    exigir(escrito.startsWith(u'-') == (x < 0), "el signo es el del monto sin redondear", detalle);
    if (std::fabs(x) > kMayorMonto) return;

    const std::optional<double> leido = Money::parse(escrito);
    exigir(leido.has_value(), "un monto escrito se vuelve a leer", detalle);
    // With no decimals an amount field takes digits only, so the sign does not come back.
    const double esperado = Money::decimales() == 0 ? std::fabs(x) : x;
    const double media = 0.5 * std::pow(10.0, -Money::decimales());
    const double ulp = std::nextafter(std::fabs(esperado), INFINITY) - std::fabs(esperado);
    exigir(std::fabs(*leido - esperado) <= media * (1 + 1e-9) + ulp,
           "leer lo escrito da el monto a los decimales configurados",
           detalle + QStringLiteral(" -> ") + numero(*leido));

    // Reading back and writing again shows the same text; a negative amount that rounds to zero keeps
    // its "-" only while it is the unrounded amount.
    QString sinSigno = escrito;
    if (Money::decimales() == 0 || *leido == 0) sinSigno.remove(0, escrito.startsWith(u'-') ? 1 : 0);
    exigir(Money::format(*leido) == sinSigno, "escribir lo leído repite el texto",
           detalle + QStringLiteral(" -> ") + Money::format(*leido));
}

void comprobarLectura(const QString &texto) {
    const std::optional<double> leido = Money::parse(texto);
    if (!leido) return;
    const QString detalle = visible(texto) + QStringLiteral(" -> ") + numero(*leido);
    exigir(std::isfinite(*leido), "un monto leído es finito", detalle);
    if (Money::decimales() == 0)
        exigir(*leido >= 0 && *leido == std::floor(*leido), "sin decimales se leen solo cifras", detalle);
    comprobarFormato(*leido);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    int decimales = (int(data[0]) - '0') % (Money::maxDecimales + 1);
    if (decimales < 0) decimales += Money::maxDecimales + 1;
    Money::setDecimales(decimales);
    Money::setSimbolo(simboloPara(data[1]));
    data += 2;
    size -= 2;

    const std::string crudo(reinterpret_cast<const char *>(data), size);
    comprobarLectura(QString::fromUtf8(crudo.data(), qsizetype(crudo.size())));

    // The same text as the C library reads it: "1e309" is infinite, "nan" is not a number.
    const std::string texto(crudo.c_str());
    char *fin = nullptr;
    const double comoC = std::strtod(texto.c_str(), &fin);
    if (fin != texto.c_str()) comprobarFormato(comoC);

    if (size >= sizeof(double)) {
        double bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        comprobarFormato(bits);
    }
    return 0;
}
