#pragma once
// A broken property stops the run the way a crash does, so libFuzzer keeps the input that broke it.
#include <QString>
#include <cstdio>
#include <cstdlib>

inline void exigir(bool cumple, const char *propiedad, const QString &detalle = QString()) {
    if (cumple) return;
    std::fprintf(stderr, "\npropiedad rota: %s\n%s\n", propiedad, detalle.toUtf8().constData());
    std::abort();
}

// Shows a text with its control characters visible, for the report of a broken property.
inline QString visible(const QString &texto) {
    QString out;
    for (const QChar c : texto) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSurrogate())
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}
