#include "core/orden_natural.h"

#include <QList>
#include <QStringView>

namespace {

bool esCifra(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Maximal runs of ASCII digits and of anything else.
QList<QStringView> tramos(QStringView texto) {
    QList<QStringView> out;
    qsizetype i = 0;
    while (i < texto.size()) {
        const bool digitos = esCifra(texto[i]);
        qsizetype j = i + 1;
        while (j < texto.size() && esCifra(texto[j]) == digitos)
            ++j;
        out.append(texto.mid(i, j - i));
        i = j;
    }
    return out;
}

int signo(int v) {
    return (v > 0) - (v < 0);
}

// Digit runs compare by value without converting (they may be longer than any integer).
int compararNumeros(QStringView a, QStringView b) {
    const auto sinCeros = [](QStringView s) {
        qsizetype k = 0;
        while (k < s.size() - 1 && s[k] == QLatin1Char('0'))
            ++k;
        return s.mid(k);
    };
    a = sinCeros(a);
    b = sinCeros(b);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return signo(a.compare(b, Qt::CaseSensitive));
}

} // namespace

int compararNatural(const QString &a, const QString &b) {
    const QString ta = a.trimmed();
    const QString tb = b.trimmed();
    const QList<QStringView> ra = tramos(ta);
    const QList<QStringView> rb = tramos(tb);
    const qsizetype n = std::min(ra.size(), rb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const bool da = esCifra(ra[i].front());
        const bool db = esCifra(rb[i].front());
        int r = 0;
        if (da && db) {
            r = compararNumeros(ra[i], rb[i]);
        } else if (!da && !db) {
            r = signo(ra[i].toString().toLower().compare(rb[i].toString().toLower(), Qt::CaseSensitive));
        } else {
            r = da ? -1 : 1;
        }
        if (r != 0) return r;
    }
    if (ra.size() == rb.size()) return signo(a.compare(b, Qt::CaseSensitive));
    return int(ra.size() - rb.size());
}
