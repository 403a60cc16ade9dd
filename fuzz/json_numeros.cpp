// The readers of numbers in replies, fed the input three ways: as a text value, as the JSON value the
// input spells (when it spells one) and as the raw bits of a double. Neither reader ever returns a
// non-finite value; the strict one returns what the lenient one does and throws exactly when that one
// has nothing; a text reads as the C library reads the same decimal notation; a JSON integer is exactly
// a JSON number without a fraction that fits in 64 bits.
#include "core/json_numeros.h"
#include "core/app_exceptions.h"
#include "propiedad.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool mismoDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QString describir(const QJsonValue &v) {
    return visible(QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)));
}

bool digito(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Decimal notation, checked by hand rather than with the reader's own pattern: an optional sign,
// digits with at most one point and at least one digit, then an optional exponent with digits.
bool esDecimal(const QString &t) {
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
    qsizetype cifras = 0;
    while (i < t.size() && digito(t[i]))
        ++i, ++cifras;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && digito(t[i]))
            ++i, ++cifras;
    }
    if (cifras == 0) return false;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
        const qsizetype inicio = i;
        while (i < t.size() && digito(t[i]))
            ++i;
        if (i == inicio) return false;
    }
    return i == t.size();
}

// What a text should read as: the C library's reading of the same trimmed decimal text. A text that
// overflows is unreadable; so is one with a non-zero digit that still rounds to zero.
std::optional<double> referencia(const QString &texto) {
    const QString t = texto.trimmed();
    if (!esDecimal(t)) return std::nullopt;
    const std::string s = t.toStdString();
    char *fin = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &fin);
    exigir(fin == s.c_str() + s.size(), "strtod lee entero un texto decimal", visible(t));
    if (std::isinf(v)) return std::nullopt;
    if (v == 0) {
        for (const QChar c : t) {
            if (c == u'e' || c == u'E') break;
            if (c >= u'1' && c <= u'9') return std::nullopt;
        }
    }
    return v;
}

void comprobar(const QJsonValue &valor) {
    const std::optional<double> leido = leerNumero(valor);
    const QString detalle = describir(valor) + QStringLiteral(" -> ") +
                            (leido ? QString::number(*leido, 'g', 17) : QStringLiteral("ilegible"));
    exigir(!leido || std::isfinite(*leido), "el lector indulgente nunca da un número no finito", detalle);

    constexpr double kPorDefecto = -42.25;
    const std::optional<double> conDefecto = leerNumero(valor, kPorDefecto);
    exigir(conDefecto && mismoDouble(*conDefecto, leido ? *leido : kPorDefecto),
           "el valor por defecto sale exactamente cuando no hay número", detalle);

    try {
        const double estricto = leerNumeroEstricto(valor, QStringLiteral("total"));
        exigir(leido && mismoDouble(estricto, *leido), "el lector estricto da lo que da el indulgente",
               detalle + QStringLiteral(" / estricto ") + QString::number(estricto, 'g', 17));
    } catch (const DecodingException &e) {
        exigir(!leido, "el lector estricto solo rechaza lo que el indulgente no lee", detalle);
        exigir(e.message().contains(QStringLiteral("\"total\"")), "el rechazo nombra el campo",
               detalle + QStringLiteral(" / ") + e.message());
    } catch (...) {
        exigir(false, "el lector estricto solo lanza DecodingException", detalle);
    }

    if (valor.isDouble()) {
        const double d = valor.toDouble();
        exigir(std::isfinite(d) ? leido && mismoDouble(*leido, d) : !leido,
               "un número JSON finito se lee tal cual, uno no finito no se lee", detalle);
    } else if (valor.isString()) {
        const std::optional<double> esperado = referencia(valor.toString());
        exigir(esperado.has_value() == leido.has_value() && (!esperado || *esperado == *leido),
               "un texto se lee como la notación decimal que escribe",
               detalle + QStringLiteral(" / se esperaba ") +
                   (esperado ? QString::number(*esperado, 'g', 17) : QStringLiteral("ilegible")));
    } else {
        exigir(!leido, "solo números y textos son números", detalle);
    }

    // A JSON integer is a JSON number without a fraction; below 2^53 it is the number itself.
    const std::optional<qint64> entero = leerEnteroJson(valor);
    if (entero) {
        exigir(valor.isDouble() && leido && std::trunc(*leido) == *leido,
               "un entero es un número sin fracción",
               detalle + QStringLiteral(" / entero ") + QString::number(*entero));
        if (std::fabs(*leido) < 9007199254740992.0)
            exigir(double(*entero) == *leido, "un entero pequeño es el número mismo", detalle);
    } else if (valor.isDouble() && leido && std::trunc(*leido) == *leido) {
        exigir(std::fabs(*leido) >= 9223372036854775807.0, "solo un número fuera de 64 bits no es entero",
               detalle);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString texto = QString::fromUtf8(bytes);
    comprobar(QJsonValue(texto));

    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]");
    if (doc.isArray() && doc.array().size() == 1) {
        const QJsonValue json = doc.array().first();
        comprobar(json);
        // A number the server writes as JSON or as the same text in quotes is the same number.
        if (json.isDouble()) {
            const std::optional<double> comoTexto = leerNumero(QJsonValue(texto));
            exigir(comoTexto && *comoTexto == json.toDouble(),
                   "un número JSON y su texto entre comillas coinciden", describir(json));
        }
    }

    if (size >= sizeof(double)) {
        double bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        comprobar(QJsonValue(bits));
    }
    return 0;
}
