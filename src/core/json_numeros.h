#pragma once
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>

// Any one JSON value, scalars included ("5", "\"texto\"", "null"): Qt's document parser only takes
// objects and arrays. nullopt for malformed text, an empty text, or more than one value.
[[nodiscard]] std::optional<QJsonValue> leerValorJson(QStringView texto);

// Numbers in replies come as JSON numbers or as decimal texts ("12.50", " 7 ", "1e-7"), depending on
// how the server stores them. Anything else (missing, null, a word, "NaN", an object) is unreadable.

// The number, or `porDefecto` when the value is not a readable number.
[[nodiscard]] std::optional<double> leerNumero(const QJsonValue &valor,
                                               std::optional<double> porDefecto = std::nullopt);
// The number; throws DecodingException naming `campo` when the value is missing or unreadable.
[[nodiscard]] double leerNumeroEstricto(const QJsonValue &valor, const QString &campo = QString());

// A JSON integer: a number without a fraction that fits in 64 bits; nullopt for 2.5, "2", null or
// anything else. The parser keeps no difference between 2 and 2.0, so both are integers.
[[nodiscard]] std::optional<qint64> leerEnteroJson(const QJsonValue &valor);

// A JSON value as text, the way the server would print it: strings as they are, whole numbers without
// a fraction, true/false/null as words, lists and objects in compact JSON; "" for a missing value.
[[nodiscard]] QString textoDeJson(const QJsonValue &valor);

// A number's shortest decimal text, as a person reads a quantity or pre-fills a field: a whole number
// keeps one decimal zero ("3.0", "2500.0"), large ones are written out, not in exponent form.
[[nodiscard]] QString decimalCorto(double valor);
