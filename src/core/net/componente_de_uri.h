#pragma once
#include <QString>
#include <QUrl>

// One piece of a request path: a path segment or a query value. Everything but the unreserved
// characters (letters, digits, "-", ".", "_", "~") is percent-encoded as UTF-8, so a "/", "?", "&",
// "#" or "%" in an id or a typed text never reaches another resource or another query key.
[[nodiscard]] inline QString componenteDeUri(const QString &texto) {
    return QString::fromLatin1(QUrl::toPercentEncoding(texto));
}
