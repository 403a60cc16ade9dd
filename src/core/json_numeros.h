#pragma once
#include <QJsonValue>
#include <QString>
#include <optional>

// Numbers in replies come as JSON numbers or as decimal texts ("12.50", " 7 ", "1e-7"), depending on
// how the server stores them. Anything else (missing, null, a word, "NaN", an object) is unreadable.

// The number, or `porDefecto` when the value is not a readable number.
[[nodiscard]] std::optional<double> leerNumero(const QJsonValue &valor,
                                               std::optional<double> porDefecto = std::nullopt);
// The number; throws DecodingException naming `campo` when the value is missing or unreadable.
[[nodiscard]] double leerNumeroEstricto(const QJsonValue &valor, const QString &campo = QString());
