#pragma once
#include "core/app_exceptions.h"
#include "core/json_ordenado.h"
#include "core/net/api_reply.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QObject>

#include <chrono>
#include <optional>

class QNetworkRequest;

// The one client of the back end's JSON REST interface. Every failure becomes NetworkException (no
// answer), ApiException (a status outside 200-299) or, for a 2xx body that cannot be read, DecodingException.
class ApiClient : public QObject {
    Q_OBJECT
public:
    explicit ApiClient(QObject *parent = nullptr);

    [[nodiscard]] const std::optional<QString> &accessToken() const { return m_accessToken; }
    void setAccessToken(std::optional<QString> token) { m_accessToken = std::move(token); }

    // `path` follows the server address, starts with "/" and carries its own encoded query.
    QCoro::Task<QJsonValue> get(QString path);
    QCoro::Task<QJsonValue> post(QString path, QJsonObject body);
    QCoro::Task<QJsonValue> put(QString path, QJsonObject body);
    QCoro::Task<QJsonValue> patch(QString path, QJsonObject body);
    QCoro::Task<QJsonValue> del(QString path);
    // For a body whose keys travel in a given order (QJsonObject sorts them).
    QCoro::Task<QJsonValue> postEnOrden(QString path, ObjetoJsonOrdenado body);
    QCoro::Task<QJsonValue> putEnOrden(QString path, ObjetoJsonOrdenado body);
    QCoro::Task<QJsonValue> patchEnOrden(QString path, ObjetoJsonOrdenado body);
    QCoro::Task<QByteArray> getBytes(QString path);
    QCoro::Task<QJsonValue> postArchivo(QString path, QByteArray bytes, QString field, QString fileName);

    [[nodiscard]] static QString mediaTypeFor(const QString &fileName);

    // Tests shorten these; the product keeps 8 s and 60 s.
    void setTimeLimits(std::chrono::milliseconds request, std::chrono::milliseconds upload) {
        m_requestLimit = request;
        m_uploadLimit = upload;
    }

    using RawReply = ApiReply::RawReply;
    // How the time limit is applied to one exchange.
    enum class Limite { Total, HastaLaRespuestaLuegoSilencio, HastaLaRespuesta };

    // Turns a reply into the decoded JSON of a 2xx status, or throws.
    [[nodiscard]] static QJsonValue decodificar(const RawReply &reply) {
        return ApiReply::decodificar(reply);
    }

private:
    QCoro::Task<QJsonValue> jsonRequest(QByteArray verb, QString path, std::optional<QJsonObject> body);
    QCoro::Task<QJsonValue> textRequest(QByteArray verb, QString path, QByteArray body);
    // Sends the request once (never again by Qt's own retry) and reads the reply within the limit.
    QCoro::Task<RawReply> exchange(QNetworkRequest request, QByteArray verb, QByteArray body, Limite limite,
                                   std::chrono::milliseconds limit, QString timeoutMessage);
    // The request for `path` with the session's Authorization; throws NetworkException for an address
    // that cannot be a URL.
    [[nodiscard]] QNetworkRequest peticionPara(const QString &path) const;

    QNetworkAccessManager m_nam;
    std::optional<QString> m_accessToken;
    std::chrono::milliseconds m_requestLimit{8000};
    std::chrono::milliseconds m_uploadLimit{60000};
};
