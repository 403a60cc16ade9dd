#include "core/net/api_client.h"

#include "core/later_deleter.h"
#include "core/logging.h"
#include "core/net/server_address.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

ApiClient::ApiClient(QObject *parent) : QObject(parent) {}

QString ApiClient::mediaTypeFor(const QString &fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
    if (ext == QLatin1String("png")) return QStringLiteral("image/png");
    if (ext == QLatin1String("webp")) return QStringLiteral("image/webp");
    if (ext == QLatin1String("gif")) return QStringLiteral("image/gif");
    if (ext == QLatin1String("bmp")) return QStringLiteral("image/bmp");
    if (ext == QLatin1String("heic") || ext == QLatin1String("heif")) return QStringLiteral("image/heic");
    return QStringLiteral("application/octet-stream");
}

QNetworkRequest ApiClient::peticionPara(const QString &path) const {
    const QUrl url(ServerAddress::value() + path);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw NetworkException(QStringLiteral("Dirección no válida: ") + ServerAddress::value() + path);
    QNetworkRequest request(url);
    if (m_accessToken) request.setRawHeader("Authorization", "Bearer " + m_accessToken->toUtf8());
    return request;
}

QCoro::Task<ApiClient::RawReply> ApiClient::exchange(QNetworkRequest request, QByteArray verb,
                                                     QByteArray body, QHttpMultiPart *multipart,
                                                     Limite limite, std::chrono::milliseconds limit,
                                                     QString timeoutMessage) {
    // Each request gets a connection of its own: nothing is pooled between requests.
    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A redirect is a reply like any other: the caller sees its status and message.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    LaterPtr<QNetworkReply> reply(multipart ? m_nam.post(request, multipart)
                                            : m_nam.sendCustomRequest(request, verb, body));
    if (multipart) multipart->setParent(reply.get());

    // Our own timer: the transfer timeout of QNetworkRequest only measures silence and reports like abort().
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(limit);
    QNetworkReply *raw = reply.get();
    QObject::connect(&timer, &QTimer::timeout, raw, [&timedOut, raw] {
        timedOut = true;
        raw->abort();
    });
    if (limite == Limite::HastaLaRespuesta)
        QObject::connect(raw, &QNetworkReply::metaDataChanged, &timer, &QTimer::stop);
    if (limite == Limite::HastaLaRespuestaLuegoSilencio) {
        QObject::connect(raw, &QNetworkReply::metaDataChanged, &timer, qOverload<>(&QTimer::start));
        QObject::connect(raw, &QNetworkReply::readyRead, &timer, qOverload<>(&QTimer::start));
    }
    timer.start();

    if (!raw->isFinished()) co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(-1));
    timer.stop();

    if (timedOut) throw NetworkException(timeoutMessage);
    const QNetworkReply::NetworkError error = raw->error();
    const QVariant statusAttr = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool transportFailure =
        (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
        !statusAttr.isValid();
    if (transportFailure) {
        const QString text =
            raw->errorString().isEmpty() ? QStringLiteral("Error de conexión") : raw->errorString();
        qCDebug(lcApi) << verb << request.url().path() << "sin respuesta:" << text;
        throw NetworkException(text);
    }
    RawReply result;
    result.status = statusAttr.toInt();
    result.body = raw->readAll();
    result.hasContentType = raw->hasRawHeader("Content-Type");
    result.contentType = raw->rawHeader("Content-Type");
    co_return result;
}

QCoro::Task<QJsonValue> ApiClient::jsonRequest(QByteArray verb, QString path,
                                               std::optional<QJsonObject> body) {
    QNetworkRequest request = peticionPara(path);
    request.setRawHeader("Content-Type", "application/json");
    const QByteArray bytes = body ? QJsonDocument(*body).toJson(QJsonDocument::Compact) : QByteArray();
    const RawReply reply = co_await exchange(request, verb, bytes, nullptr, Limite::Total, m_requestLimit,
                                             QStringLiteral("Tiempo de espera agotado"));
    co_return ApiReply::decodificar(reply);
}

QCoro::Task<QJsonValue> ApiClient::get(QString path) {
    return jsonRequest("GET", std::move(path), std::nullopt);
}
QCoro::Task<QJsonValue> ApiClient::post(QString path, QJsonObject body) {
    return jsonRequest("POST", std::move(path), std::move(body));
}
QCoro::Task<QJsonValue> ApiClient::put(QString path, QJsonObject body) {
    return jsonRequest("PUT", std::move(path), std::move(body));
}
QCoro::Task<QJsonValue> ApiClient::patch(QString path, QJsonObject body) {
    return jsonRequest("PATCH", std::move(path), std::move(body));
}
QCoro::Task<QJsonValue> ApiClient::del(QString path) {
    return jsonRequest("DELETE", std::move(path), std::nullopt);
}

QCoro::Task<QByteArray> ApiClient::getBytes(QString path) {
    QNetworkRequest request = peticionPara(path);
    request.setRawHeader("Content-Type", "application/json");
    // Large files: the limit covers the wait for the reply and each silence, not the whole body.
    const RawReply reply =
        co_await exchange(request, "GET", {}, nullptr, Limite::HastaLaRespuestaLuegoSilencio, m_requestLimit,
                          QStringLiteral("Tiempo de espera agotado"));
    if (ApiReply::esRespuestaCorrecta(reply.status)) co_return reply.body;
    ApiReply::rechazar(reply);
}

QCoro::Task<QJsonValue> ApiClient::postArchivo(QString path, QByteArray bytes, QString field,
                                               QString fileName) {
    QNetworkRequest request = peticionPara(path);

    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    auto quoted = [](QString s) {
        s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        s.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        return s;
    };
    part.setHeader(
        QNetworkRequest::ContentDispositionHeader,
        QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(quoted(field), quoted(fileName)));
    part.setHeader(QNetworkRequest::ContentTypeHeader, mediaTypeFor(fileName));
    part.setBody(bytes);
    multipart->append(part);

    const RawReply reply = co_await exchange(request, "POST", {}, multipart, Limite::HastaLaRespuesta,
                                             m_uploadLimit, QStringLiteral("La subida tardó demasiado"));
    co_return ApiReply::decodificar(reply);
}
