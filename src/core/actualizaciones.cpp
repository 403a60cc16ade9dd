/*
 * Finds out whether the site publishes a newer version than this build's. buscarVersionNueva
 * downloads the manifest under one time limit, checks the status and the JSON, compares the
 * published version part by part with FOGONARO_VERSION, and only then picks the installer's
 * address. Each check that fails ends the search with nullopt, so a caller cannot tell a failure
 * from being up to date.
 */
#include "core/actualizaciones.h"

#include "core/later_deleter.h"
#include "core/logging.h"
#include "core/net/server_address.h"

#include <QCoro/QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <limits>

#ifndef FOGONARO_VERSION
#error "FOGONARO_VERSION must be the project's version"
#endif

namespace {

// Split keeps empty parts, so "" gives one 0 and "1..2" gives 1, 0, 2. A number too large for
// qint64 fails to convert and counts as 0 too.
QList<qint64> partes(const QString &version) {
    QList<qint64> out;
    for (const QString &parte : version.trimmed().split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 n = parte.trimmed().toLongLong(&ok);
        out << (ok ? n : 0);
    }
    return out;
}

} // namespace

QString versionDeLaApp() {
    return QStringLiteral(FOGONARO_VERSION);
}

int compararVersiones(const QString &publicada, const QString &instalada) {
    const QList<qint64> a = partes(publicada);
    const QList<qint64> b = partes(instalada);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        // The shorter list reads as 0 past its end. For "1.10.0" against "1.9.9" the first parts
        // match and the second give 10 - 9 = 1, where comparing text would put "1.9.9" ahead.
        const qint64 x = a.value(i, 0);
        const qint64 y = b.value(i, 0);
        if (x == y) continue;
        // The difference of the first parts that differ, kept within an int and never 0.
        const long double diferencia = static_cast<long double>(x) - static_cast<long double>(y);
        // Subtracting two qint64 could overflow, hence the wider type; a difference of 5000000000
        // comes out as 2147483647.
        const int r = int(std::clamp(diferencia, static_cast<long double>(std::numeric_limits<int>::min()),
                                     static_cast<long double>(std::numeric_limits<int>::max())));
        // Where long double is no wider than double, two huge neighbouring parts can round to a
        // difference of 0; the sign then comes from the integers.
        return r != 0 ? r : (x > y ? 1 : -1);
    }
    return 0;
}

int compararVersiones(const QString &publicada) {
    return compararVersiones(publicada, versionDeLaApp());
}

QString direccionDelInstalador(const QJsonValue &url) {
    if (url.isString()) {
        const QString texto = url.toString();
        const QUrl direccion(texto, QUrl::StrictMode);
        if (texto.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) && direccion.isValid() &&
            !direccion.host().isEmpty())
            return texto;
    }
    return kSitioBaseUrl() + QStringLiteral("/descargas/FogonaroSetup.exe");
}

QCoro::Task<std::optional<VersionNueva>> buscarVersionNueva(std::chrono::milliseconds limite) {
    const QUrl url(kSitioBaseUrl() + QStringLiteral("/descargas/version.json"));
    if (!url.isValid() || url.host().isEmpty()) co_return std::nullopt;

    // A client of its own, closed with its reply on every path, after the reply's signal is over.
    LaterPtr<QNetworkAccessManager> cliente(new QNetworkAccessManager);
    QNetworkRequest request(url);
    // A redirect is not followed: its 3xx status reaches the check for 200 below and ends the
    // search.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A cached manifest could hide a version published since.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply *reply = cliente->get(request);

    bool agotado = false;
    QTimer reloj;
    reloj.setSingleShot(true);
    reloj.setTimerType(Qt::PreciseTimer);
    // The flag is set before abort(), which itself finishes the reply and so can resume the wait
    // below. With the reply as context, the connection ends when the reply does.
    QObject::connect(&reloj, &QTimer::timeout, reply, [&agotado, reply] {
        agotado = true;
        reply->abort();
    });
    reloj.start(limite);
    // -1 sets no limit on this wait: reloj alone keeps the time.
    if (!reply->isFinished()) co_await qCoro(reply).waitForFinished(std::chrono::milliseconds(-1));
    reloj.stop();

    if (agotado) {
        qCDebug(lcActualizaciones) << "El manifiesto de versiones no llegó a tiempo";
        co_return std::nullopt;
    }
    // With no HTTP answer the attribute is empty and reads as 0, so a connection failure also
    // leaves through this check.
    const int estado = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (estado != 200) {
        qCDebug(lcActualizaciones) << "Manifiesto de versiones sin respuesta válida:" << estado
                                   << reply->errorString();
        co_return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qCDebug(lcActualizaciones) << "El manifiesto de versiones no es un objeto JSON";
        co_return std::nullopt;
    }
    const QJsonObject manifiesto = doc.object();
    const QJsonValue version = manifiesto.value(QLatin1String("version"));
    if (!version.isString() || version.toString().trimmed().isEmpty()) co_return std::nullopt;
    const QString publicada = version.toString().trimmed();
    if (compararVersiones(publicada) <= 0) co_return std::nullopt;
    co_return VersionNueva{publicada, direccionDelInstalador(manifiesto.value(QLatin1String("url")))};
}
