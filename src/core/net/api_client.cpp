#include "core/net/api_client.h"

#include "core/later_deleter.h"
#include "core/logging.h"
#include "core/net/server_address.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QIODevice>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>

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

namespace {

// The body of one request, readable once and never rewound.
//
// When a connection closes before any reply, Qt sends the request again by itself on a new
// connection, whatever the verb: a server that had stored a POST and then lost the connection got it
// twice, and the caller a 2xx. To send again Qt must rewind the body; this device refuses, so the
// second sending fails with ContentReSendError and the caller gets NetworkException. Qt keeps no copy
// of its own only with DoNotBufferUploadDataAttribute and a Content-Length, both set in exchange().
// Requests without a body (GET, DELETE) carry an empty one of these, for Qt re-sends those too.
class CuerpoDeUnSoloEnvio final : public QIODevice {
public:
    explicit CuerpoDeUnSoloEnvio(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }

    [[nodiscard]] bool isSequential() const override { return true; }
    bool reset() override { return false; }
    [[nodiscard]] qint64 bytesAvailable() const override {
        return (m_bytes.size() - m_leidos) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 max) override {
        if (m_leidos >= m_bytes.size()) return -1;
        const qint64 n = std::min<qint64>(max, m_bytes.size() - m_leidos);
        std::memcpy(data, m_bytes.constData() + m_leidos, static_cast<size_t>(n));
        m_leidos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_leidos = 0;
};

// What the user reads when the transport failed. A connection closed before the reply reaches us
// either as the closing itself or as the refused second sending; both read the same.
QString textoDelFallo(const QNetworkReply &reply) {
    switch (reply.error()) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
        return QStringLiteral("El servidor cerró la conexión antes de responder");
    default:
        return reply.errorString().isEmpty() ? QStringLiteral("Error de conexión") : reply.errorString();
    }
}

// One form part holding a file, in the layout Qt's own multipart writer uses.
QByteArray formularioConArchivo(const QByteArray &boundary, const QString &field, const QString &fileName,
                                const QString &mediaType, const QByteArray &bytes) {
    auto quoted = [](QString s) {
        s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        s.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        return s.toUtf8();
    };
    QByteArray form;
    form.reserve(bytes.size() + 256);
    form += "--" + boundary + "\r\n";
    form += "Content-Disposition: form-data; name=\"" + quoted(field) + "\"; filename=\"" + quoted(fileName) +
            "\"\r\n";
    form += "Content-Type: " + mediaType.toLatin1() + "\r\n\r\n";
    form += bytes;
    form += "\r\n--" + boundary + "--\r\n";
    return form;
}

} // namespace

QCoro::Task<ApiClient::RawReply> ApiClient::exchange(QNetworkRequest request, QByteArray verb,
                                                     QByteArray body, Limite limite,
                                                     std::chrono::milliseconds limit,
                                                     QString timeoutMessage) {
    // Each request gets a connection of its own: nothing is pooled between requests.
    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A redirect is a reply like any other: the caller sees its status and message.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // Sent exactly once, body or not: see CuerpoDeUnSoloEnvio. Without a Content-Length Qt would buffer
    // the device and could rewind its own copy.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto *cuerpo = new CuerpoDeUnSoloEnvio(std::move(body));
    LaterPtr<QNetworkReply> reply(m_nam.sendCustomRequest(request, verb, cuerpo));
    cuerpo->setParent(reply.get());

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

    if (timedOut) throw NetworkException::tiempoAgotado(timeoutMessage, limit);
    const QNetworkReply::NetworkError error = raw->error();
    const QVariant statusAttr = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool transportFailure =
        (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
        !statusAttr.isValid();
    if (transportFailure) {
        const QString text = textoDelFallo(*raw);
        qCDebug(lcApi) << verb << request.url().path() << "sin respuesta:" << raw->error() << text;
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
    QByteArray bytes = body ? QJsonDocument(*body).toJson(QJsonDocument::Compact) : QByteArray();
    return textRequest(std::move(verb), std::move(path), std::move(bytes));
}

QCoro::Task<QJsonValue> ApiClient::textRequest(QByteArray verb, QString path, QByteArray body) {
    QNetworkRequest request = peticionPara(path);
    request.setRawHeader("Content-Type", "application/json");
    const RawReply reply = co_await exchange(request, verb, body, Limite::Total, m_requestLimit,
                                             QStringLiteral("Tiempo de espera agotado"));
    co_return ApiReply::decodificar(reply);
}

QCoro::Task<QJsonValue> ApiClient::postEnOrden(QString path, ObjetoJsonOrdenado body) {
    return textRequest("POST", std::move(path), body.toJson());
}

QCoro::Task<QJsonValue> ApiClient::putEnOrden(QString path, ObjetoJsonOrdenado body) {
    return textRequest("PUT", std::move(path), body.toJson());
}

QCoro::Task<QJsonValue> ApiClient::patchEnOrden(QString path, ObjetoJsonOrdenado body) {
    return textRequest("PATCH", std::move(path), body.toJson());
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
    const RawReply reply = co_await exchange(request, "GET", {}, Limite::HastaLaRespuestaLuegoSilencio,
                                             m_requestLimit, QStringLiteral("Tiempo de espera agotado"));
    if (ApiReply::esRespuestaCorrecta(reply.status)) co_return reply.body;
    ApiReply::rechazar(reply);
}

QCoro::Task<QJsonValue> ApiClient::postArchivo(QString path, QByteArray bytes, QString field,
                                               QString fileName) {
    QNetworkRequest request = peticionPara(path);
    // Our own form writer rather than QHttpMultiPart: the body has to go through the same
    // send-once device as every other request.
    quint32 azar[6];
    QRandomGenerator::system()->fillRange(azar);
    const QByteArray boundary = "boundary_.fogonaro._" +
                                QByteArray(reinterpret_cast<const char *>(azar), sizeof azar)
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=\"" + boundary + "\"");
    request.setRawHeader("MIME-Version", "1.0");
    const QByteArray form = formularioConArchivo(boundary, field, fileName, mediaTypeFor(fileName), bytes);

    const RawReply reply = co_await exchange(request, "POST", form, Limite::HastaLaRespuesta, m_uploadLimit,
                                             QStringLiteral("La subida tardó demasiado"));
    co_return ApiReply::decodificar(reply);
}
