#include "core/net/server_address.h"

#include <QHostAddress>
#include <QUrl>

#ifndef FOGONARO_SERVER_ADDRESS
#define FOGONARO_SERVER_ADDRESS "http://127.0.0.1:3210/api"
#endif

namespace {
QString &current() {
    static QString address = QStringLiteral(FOGONARO_SERVER_ADDRESS);
    return address;
}
} // namespace

namespace ServerAddress {
QString value() {
    return current();
}
void set(const QString &address) {
    current() = address;
}
bool esValida(const QString &address) {
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}
bool esSegura(const QString &address) {
    if (!esValida(address)) return false;
    const QUrl url(address, QUrl::StrictMode);
    if (url.scheme() == QLatin1String("https")) return true;
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}
} // namespace ServerAddress

QString kSitioBaseUrl() {
    const QString address = ServerAddress::value();
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.authority().isEmpty()) return address;
    return url.scheme() + QStringLiteral("://") + url.authority(QUrl::FullyEncoded);
}

QString urlDeArchivo(const QString &path) {
    if (path.startsWith(QLatin1String("http"))) return path;
    return kSitioBaseUrl() + path;
}
